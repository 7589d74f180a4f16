/*
 * Runs one edit box: it draws the frame, background and button, and leaves the text itself to an
 * XI_TEXT engine. Creation copies the definition, splits the box with Layout and then makes the
 * engine. Native events arrive at xi_field_editor_event, and clicks that bring focus and most
 * typed keys are put to the owner through the callback before the engine sees them. The engine
 * keeps its own colours, attributes and rectangles, so a change in the editor has to be carried
 * over by EngineColors, EngineAttributes or EngineGeometry. The functions at the end work on the
 * engine directly, inserting text, scrolling and comparing strings.
 */
#include "xi/XiFieldEditor.h"

#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/services/XinStringCompare.h"
#include "xi/XiCoords.h"
#include "xi/XiDraw.h"
#include "xi/XiErrors.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiPaint.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtPaint.h"

#include <algorithm>
#include <cstring>

namespace {

// Non-zero lets the click that brings the focus keep the whole text selected in a field with
// attribute 0x04; read-only fields do so without it.
constexpr int32_t kPrefSelectOnClick = 6;
// Only the value 2 gives a bevel two pixels wide; any other value counts as 1.
constexpr int32_t kPrefBevelWidth = 58;
// An insert that would bring the text to 32768 bytes or more is refused, so 32767 is the longest
// result.
constexpr int32_t kPasteLimit = 0x8000;

int32_t Pref(int32_t index) {
  return int32_t(xi_get_pref(index));
}

bool AnySet(const XinRect& rect) {
  return rect.top || rect.left || rect.bottom || rect.right;
}

// Null at any step, whether pointer or font, gives null, and InnerHeight then counts the frame
// alone.
XinFont* NativeOf(const XI_FIELD_EDITOR* editor) {
  return editor->font && *editor->font ? (*editor->font)->GetNativeFont() : nullptr;
}

bool Visible(const XI_FIELD_EDITOR* editor) {
  return editor->attrib & XI_ATR_VISIBLE;
}

bool Enabled(const XI_FIELD_EDITOR* editor) {
  return editor->attrib & XI_ATR_ENABLED;
}

// Focus wins over the disabled state when the colours are chosen. Nothing is drawn here, so
// callers repaint where the change must show.
void EngineColors(XI_FIELD_EDITOR* editor) {
  XI_TEXT* engine = editor->engine;
  if (!engine)
    return;
  if (editor->focused) {
    engine->fore_color = editor->focus_fore_color;
    engine->back_color = editor->focus_back_color;
  } else if (Enabled(editor)) {
    engine->fore_color = editor->fore_color;
    engine->back_color = editor->back_color;
  } else {
    engine->fore_color = editor->disabled_fore_color;
    engine->back_color = editor->disabled_back_color;
  }
}

void EngineAttributes(XI_FIELD_EDITOR* editor) {
  XI_TEXT* engine = editor->engine;
  if (!engine)
    return;
  txt_set_right_justify(engine, (editor->attrib & XI_ATR_RJUST) ? 1 : 0);
  // The bit 0x100 means read-only; the tests for selecting on a click use the same bit.
  engine->read_only = (editor->attrib & 0x100) ? 1 : 0;
  engine->password = (editor->attrib & XI_ATR_PASSWORD) ? 1 : 0;
  txt_set_visible(engine, Visible(editor) ? 1 : 0);
}

// Pixels on each side. InnerHeight adds twice this amount, 6 or 4, so the two must change
// together.
int32_t FrameInset(const XI_FIELD_EDITOR* editor) {
  return editor->three_d ? 3 : 2;
}

//! The text and button rectangles from the field rectangle.
void Layout(XI_FIELD_EDITOR* editor) {
  // A flat box of 20 by 100 at the origin gives a text rectangle from 2,2 to 18,98. A right button
  // without a set width is as wide as the box is high, 20, so it spans 80 to 100 and the text then
  // ends at 80.
  editor->text_rect = editor->field_rect;
  xi_rect_grow(&editor->text_rect, -FrameInset(editor));
  // Emptied first, because an empty rectangle is how DrawButton knows that there is no button
  // inside.
  editor->button_rect = XinRect{};
  // Kind 1 shows the button, kind 0 leaves it to a preference, and other kinds hide it.
  const bool shown = editor->button && (editor->button_kind == 1 || (editor->button_kind == 0 && Pref(54)));
  if (!shown)
    return;
  XinRect span = editor->field_rect;
  if (editor->three_d)
    xi_rect_grow(&span, -FrameInset(editor));
  // In 3-D the height is taken inside the frame, so a box 20 high gets a button 14 wide.
  const int32_t width = editor->button_width > 0 ? editor->button_width : span.bottom - span.top;
  if (editor->button_left) {
    editor->button_rect = XinRect{span.top, editor->field_rect.left, span.bottom, editor->field_rect.left + width};
    editor->text_rect.left = editor->button_rect.right;
  } else {
    editor->button_rect = XinRect{span.top, editor->field_rect.right - width, span.bottom, editor->field_rect.right};
    editor->text_rect.right = editor->button_rect.left;
  }
}

// Has to follow each Layout, as the engine works from its own text and clip rectangles.
void EngineGeometry(XI_FIELD_EDITOR* editor) {
  XI_TEXT* engine = editor->engine;
  if (!engine)
    return;
  txt_set_rect(engine, &editor->text_rect);
  engine->clip_rect = editor->text_rect;
}

int32_t InnerHeight(XI_FIELD_EDITOR* editor, XinWindow* window) {
  XinFont* font = NativeOf(editor);
  int32_t leading = 0, ascent = 0, descent = 0;
  if (font) {
    XinWindowFontMap(window, font);
    XinFontMetricsGet(font, &leading, &ascent, &descent);
  }
  // With metrics 1, 12 and 3 the result is 20 flat and 22 in 3-D. A new field without a set height
  // gets the same sum, so its box is not taller than this and counts as single-line.
  return leading + ascent + descent + (editor->three_d ? 6 : 4);
}

//! A button inside the box is drawn again over the box, in the looks and pressed state the field button keeps.
void DrawButton(XI_FIELD_EDITOR* editor) {
  if (!xi_rect_empty(editor->button_rect) && editor->field)
    xi_field_button_draw(editor->field);
}

void Frame(XI_FIELD_EDITOR* editor) {
  XinWindow* window = editor->window;
  const XinBrush none{0, 0};
  // The empty brush keeps the frame from painting over the background that was filled before it.
  XinWindowBrushSet(window, &none);
  if (!editor->three_d) {
    XinRect frame = editor->field_rect;
    // The flat frame sits one pixel inside the box, and the text rectangle starts one pixel
    // further in.
    xi_rect_grow(&frame, -1);
    const XinPen pen{1, 1, editor->focused ? editor->focus_fore_color : editor->fore_color};
    XinWindowPenSet(window, &pen);
    xi_rect_draw(window, &frame);
    return;
  }
  const int32_t bevel = Pref(kPrefBevelWidth) == 2 ? 2 : 1;
  xi_draw_3d_rect(window, &editor->field_rect, editor->three_d_style == 0 ? 1 : 0, bevel, editor->light_color, 0,
                  editor->shadow_color, 0);
  XinRect inner = editor->field_rect;
  xi_rect_grow(&inner, -bevel);
  // A frame colour of zero means none was given, and the preference colour is used.
  const XinPen pen{1, 1, editor->frame_color ? editor->frame_color : Pref(XI_PREF_COLOR_CTRL)};
  XinWindowPenSet(window, &pen);
  XinWindowBrushSet(window, &none);
  xi_rect_draw(window, &inner);
}

// The hollow pen leaves no outline round the area. Pen and brush stay set in the window
// afterwards, so later drawing must choose its own, as Frame does.
void Fill(XinWindow* window, const XinRect& rect, int32_t color) {
  const XinPen hollow{0, 0, 0xFFFFFF};
  const XinBrush brush{1, color};
  XinWindowPenSet(window, &hollow);
  XinWindowBrushSet(window, &brush);
  xi_rect_draw(window, &rect);
}

//! Deactivates any other engine of the window that still edits.
void OtherEngineOff(XI_FIELD_EDITOR* editor) {
  // A window has one current engine; it is switched off before another editor takes the focus, so
  // that two do not edit at once.
  XI_TEXT* other = txt_current(editor->window);
  if (other && other != editor->engine && other->active)
    txt_deactivate(other, 0);
}

//! Mouse points reach the objects in interface coordinates (the layer converts them first).
bool Inside(const XI_FIELD_EDITOR* editor, const XinEvent& event) {
  return xi_rect_contains(editor->field_rect, event.mouse.v, event.mouse.h);
}

int16_t MouseEvent(XI_FIELD_EDITOR* editor, XinEvent* event) {
  if (!Enabled(editor) || !Visible(editor) || !Inside(editor, *event))
    return 0;
  // Set before the focus is requested, because xi_field_editor_focus_on runs inside that request
  // and reads it to decide whether to place the selection itself.
  editor->click = 1;
  const bool was_focused = editor->focused;
  // A refused click still returns 1: it fell on this field and counts as used, though nothing
  // changes.
  if (!editor->focused && !xi_field_editor_callback(editor, 3, nullptr)) {
    editor->click = 0;
    return 1;
  }
  // The request can be granted without the focus arriving here, so the state is read again before
  // the engine gets the click.
  if (!editor->focused) {
    editor->click = 0;
    return 1;
  }
  // A click that brought the focus with the whole text selected keeps that selection.
  const bool all = !was_focused && (editor->attrib & 0x04) && ((editor->attrib & 0x100) || Pref(kPrefSelectOnClick));
  if (!all)
    txt_event(editor->engine, event, was_focused ? 0 : 1, nullptr);
  // For any button other than 1 the mouse is trapped, so that a drag goes on reaching the field;
  // the mouse-up event releases it and clears click.
  if (event->mouse.button == 1)
    editor->click = 0;
  else
    XinWindowMouseTrap(editor->window, 1);
  // Reported after the engine has had the event, and the answer is ignored.
  if (event->type == XinEventMouseDouble)
    xi_field_editor_callback(editor, 2, nullptr);
  return 1;
}

//! Whether a key goes to the application first (callback type 0).
bool KeyAsked(const XI_FIELD_EDITOR* editor, int32_t key) {
  // Printable keys and backspace are asked about, as is Escape in a single-line field. So 65 goes
  // to the handler first, while 13 goes straight to the engine.
  if (key == 301 || key == 302)
    return false;
  if (key == 27)
    return !editor->multi_line;
  return key > 31 || key == 8;
}

//! The character of Control+A, which selects the field's whole text as in any edit field.
constexpr int32_t kControlA = 1;

int16_t CharEvent(XI_FIELD_EDITOR* editor, XinEvent* event) {
  const int32_t key = event->key.key;
  // Tab, key 315 and Alt combinations are returned as unused, which leaves them to the caller.
  if (key == 9 || key == 315 || event->key.alt)
    return 0;
  // A refused key is also returned as unused, and the text stays as it is. The local key was read
  // before the question, so a key put in its place by the handler reaches the engine through the
  // event without passing the tests here again.
  if (KeyAsked(editor, key) && !xi_field_editor_callback(editor, 0, event))
    return 0;
  if (key == kControlA) {
    txt_select(editor->engine, 0, txt_length(editor->engine), 0, 1, 1, 1);
    return 1;
  }
  int16_t changed = 0;
  const int16_t used = txt_event(editor->engine, event, 0, &changed);
  // Sent after the engine has finished, so the handler finds the new text when it asks for it.
  if (changed)
    xi_field_editor_callback(editor, 1, nullptr);
  return used;
}

} // namespace

XI_FIELD_EDITOR* xi_field_editor_create(XinWindow* window, const XI_FIELD_EDITOR_DEF* def, XinRect* button_rect) {
  XI_OBJ* field = def->field;
  auto* editor = static_cast<XI_FIELD_EDITOR*>(XiTreeAlloc(sizeof(XI_FIELD_EDITOR), field));
  if (!editor)
    return nullptr;
  editor->cid = def->cid;
  editor->window = window;
  editor->field = field;
  // The editor owns this font object until xi_field_editor_delete releases it.
  editor->font = def->font ? new XiFont(*def->font) : new XiFont();
  if (!*editor->font)
    XiFont::GetDefault(editor->font);
  editor->three_d = def->three_d;
  editor->three_d_style = def->three_d_style;
  // InnerHeight reads the font and three_d, so both must be set by now.
  const int32_t inner = InnerHeight(editor, window);
  if (AnySet(def->rect_fu)) {
    XinRect rect = def->rect_fu;
    xi_fu_to_pixel_rect(field ? field->itf : nullptr, &rect);
    // Nine form units or more make the field multi-line: a height of 8 is one line, 16 is two. A
    // single-line box then drops its converted bottom edge and takes the exact height of a line.
    editor->multi_line = def->rect_fu.bottom - def->rect_fu.top >= 9 ? 1 : 0;
    if (!editor->multi_line)
      rect.bottom = rect.top + inner;
    editor->field_rect = rect;
  } else {
    editor->field_rect = def->pixel_rect;
    editor->multi_line = def->pixel_rect.bottom - def->pixel_rect.top > inner ? 1 : 0;
  }
  editor->attrib = def->attrib;
  // Zero means "not given", so a black background cannot be asked for and turns white. The normal
  // colours are set first because the focus colours and the disabled background fall back on them.
  editor->back_color = def->back_color ? def->back_color : 0xFFFFFF;
  editor->fore_color = def->fore_color;
  editor->disabled_back_color = def->disabled_back_color ? def->disabled_back_color : editor->back_color;
  editor->disabled_fore_color = def->disabled_fore_color ? def->disabled_fore_color
                                                         : Pref(XI_PREF_COLOR_DISABLED_TEXT);
  editor->focus_back_color = def->focus_back_color ? def->focus_back_color : editor->back_color;
  editor->focus_fore_color = def->focus_fore_color ? def->focus_fore_color : editor->fore_color;
  editor->light_color = def->light_color;
  editor->shadow_color = def->shadow_color;
  editor->frame_color = def->frame_color;
  editor->callback = def->callback;
  editor->buffer_size = std::max<int16_t>(1, def->buffer_size);
  editor->app_data = def->app_data;
  editor->button = def->button;
  editor->button_left = def->button_left;
  editor->button_kind = def->button_kind;
  editor->button_width = def->button_width;
  std::memcpy(editor->options, def->options, sizeof editor->options);
  editor->option_1 = def->option_1;
  editor->option_2 = def->option_2;
  // Comes before the engine is made, which needs the width left over once the button has its
  // share.
  Layout(editor);
  if (button_rect)
    *button_rect = editor->button_rect;
  const int32_t width = editor->text_rect.right - editor->text_rect.left;
  editor->engine = txt_create(window, width, *editor->font, editor, editor->multi_line, 0, 0);
  // An editor without an engine is still returned; it can draw its frame and button, which is why
  // other functions test the engine.
  if (!editor->engine)
    return editor;
  editor->engine->owner = field;
  editor->engine->buffer_size = editor->buffer_size;
  EngineAttributes(editor);
  EngineColors(editor);
  EngineGeometry(editor);
  txt_set_text_width(editor->engine, "", width, 0);
  return editor;
}

void xi_field_editor_set_rect(XinWindow*, XI_FIELD_EDITOR* editor, const XinRect* rect, XinRect* button_rect) {
  // Marked once with the old rectangle and again with the new one, so the area the field leaves is
  // repainted too. The window argument is not used.
  xi_invalidate(editor->window, &editor->field_rect);
  editor->field_rect = *rect;
  Layout(editor);
  if (button_rect)
    *button_rect = editor->button_rect;
  EngineGeometry(editor);
  xi_invalidate(editor->window, &editor->field_rect);
}

void xi_field_editor_focus_on(XI_FIELD_EDITOR* editor) {
  // Set first, because both the colours and the frame depend on it.
  editor->focused = 1;
  EngineColors(editor);
  xi_field_editor_draw(editor, 0);
  XI_TEXT* engine = editor->engine;
  if (!engine)
    return;
  txt_activate(engine);
  const bool select_all = editor->attrib & 0x04;
  const int32_t length = txt_length(engine);
  // Focus that came without a click selects everything with attribute 0x04 and otherwise puts the
  // caret at the start.
  if (!editor->click) {
    if (select_all)
      txt_select(engine, 0, length, 0, 1, 1, 1);
    else
      txt_select(engine, 0, 0, 0, 1, 1, 1);
    return;
  }
  // After a click the selection is set only under the condition MouseEvent also tests; in other
  // cases the engine places the caret from the click. The two conditions must stay alike, or the
  // click would undo the selection.
  if (select_all && ((editor->attrib & 0x100) || Pref(kPrefSelectOnClick)))
    txt_select(engine, 0, length, 0, 1, 1, 1);
}

void xi_field_editor_focus_off(XI_FIELD_EDITOR* editor) {
  editor->focused = 0;
  EngineColors(editor);
  if (editor->engine)
    txt_deactivate(editor->engine, 0);
  // Drawn last, so the repaint shows the unfocused colours and an inactive engine.
  xi_field_editor_draw(editor, 0);
}

void xi_field_editor_set_focus(XI_FIELD_EDITOR* editor, int16_t on) {
  if (!editor)
    return;
  // Asking for the present state raises an error and changes nothing, so callers compare first.
  if ((on != 0) == (editor->focused != 0)) {
    xi_raise(30101, 1);
    return;
  }
  if (on) {
    OtherEngineOff(editor);
    xi_field_editor_focus_on(editor);
  } else {
    xi_field_editor_focus_off(editor);
  }
}

void xi_field_editor_draw(XI_FIELD_EDITOR* editor, int16_t paint_only) {
  XinWindow* window = editor->window;
  if (!window || !Visible(editor))
    return;
  // During an update event, a field outside the area that needs painting is skipped. Other callers
  // pass 0 and draw at once.
  if (paint_only && !xi_paint_needed(window, &editor->field_rect))
    return;
  // The caret is hidden while drawing goes on. All early returns stand above this line, so each
  // suspend meets its restore below.
  xi_caret_suspend(window);
  // If both bits are set, 0x20 wins and the field's own back colour fills the box. With 0x80
  // alone, an unfocused field takes the interface's back colour, or grey when there is none.
  if (editor->attrib & 0x20) {
    Fill(window, editor->field_rect, editor->back_color);
  } else if (editor->attrib & 0x80) {
    int32_t color = editor->focus_back_color;
    if (!editor->focused) {
      XI_ITF_DATA* data = editor->field ? xi_itf_data(editor->field->itf) : nullptr;
      color = data && data->back_color ? data->back_color : 0x808080;
    }
    Fill(window, editor->field_rect, color);
  }
  Frame(editor);
  if (editor->engine) {
    XinRect text = editor->text_rect;
    editor->engine->clip_rect = text;
    // The engine's draw fills only behind its lines; the inset between frame and text takes the same back colour.
    XinRect inset = editor->field_rect;
    xi_rect_grow(&inset, editor->three_d ? -3 : -2);
    Fill(window, inset, editor->engine->back_color);
    txt_paint(editor->engine, 0, 0, 1);
  }
  // Drawn after the fills, which would otherwise cover it.
  DrawButton(editor);
  xi_caret_restore(window);
}

void xi_field_editor_delete(XI_FIELD_EDITOR* editor) {
  if (!editor)
    return;
  // Leaving the focus needs a live engine, so it comes before the engine is destroyed.
  if (editor->focused)
    xi_field_editor_focus_off(editor);
  txt_destroy(editor->engine);
  editor->engine = nullptr;
  delete editor->font;
  editor->font = nullptr;
  // The rectangle is read here, while the editor still exists; freeing it is the last step. The
  // field's pointer to it is cleared by xi_field_destroy.
  if (editor->window)
    xi_invalidate(editor->window, &editor->field_rect);
  XiTreeFree(editor);
}

// Returns 1 when the event was used. Updates and timers return 0 even when handled.
int16_t xi_field_editor_event(XI_FIELD_EDITOR* editor, XinEvent* event) {
  if (!editor || !event)
    return 0;
  switch (event->type) {
  case XinEventUpdate:
    if (Visible(editor))
      xi_field_editor_draw(editor, 1);
    return 0;
  case XinEventMouseDown:
  case XinEventMouseDouble: return MouseEvent(editor, event);
  case XinEventMouseUp:
    // A release counts only for the focused editor, which is the one that could have trapped the
    // mouse.
    if (!editor->focused)
      return 0;
    {
      int16_t changed = 0;
      txt_event(editor->engine, event, 0, &changed);
    }
    XinWindowMouseRelease();
    editor->click = 0;
    return 1;
  case XinEventMouseMove:
    if (editor->focused)
      txt_event(editor->engine, event, 0, nullptr);
    // Over the field the answer is the I-beam cursor.
    return Visible(editor) && Inside(editor, *event) ? 1 : 0;
  case XinEventChar: return editor->focused ? CharEvent(editor, event) : 0;
  // Timer events reach the engine whether or not the editor has the focus.
  case XinEventTimer: txt_event(editor->engine, event, 0, nullptr); return 0;
  default: return 0;
  }
}

// Returns 1 for consent. The record starts zeroed, so without a callback, or with one that leaves
// refused alone, the action goes ahead.
int16_t xi_field_editor_callback(XI_FIELD_EDITOR* editor, int32_t type, XinEvent* event) {
  XI_FIELD_CALLBACK record{};
  record.editor = editor;
  record.type = type;
  record.cid = editor->cid;
  record.window = editor->window;
  if (type == 0 && event) {
    record.key = event->key.key;
    record.shift = event->key.shift;
    record.control = event->key.control;
    record.alt = event->key.alt;
  }
  if (editor->callback)
    editor->callback(&record);
  // The key is copied back even when it was refused; CharEvent then stops before the engine sees
  // it.
  if (type == 0 && event)
    event->key.key = record.key;
  return record.refused ? 0 : 1;
}

void xi_field_editor_set_attrib(XI_FIELD_EDITOR* editor, int32_t attrib) {
  // Keeps just the bits that differ: going from 0x41 to 0x01 leaves 0x40, one of the four bits
  // that call for a repaint.
  const int32_t changed = editor->attrib ^ attrib;
  editor->attrib = attrib;
  if (!editor->focused)
    EngineColors(editor);
  EngineAttributes(editor);
  if (changed & (0x01 | 0x10 | 0x40 | 0x800))
    xi_invalidate(editor->window, &editor->field_rect);
}

void xi_field_editor_set_text(XI_FIELD_EDITOR* editor, const char* text) {
  if (!editor->engine)
    return;
  txt_set_text(editor->engine, text);
  XI_ITF_DATA* data = editor->field ? xi_itf_data(editor->field->itf) : nullptr;
  // While the interface is marked unpainted, the new text is stored but not drawn.
  if (Visible(editor) && !(data && data->unpainted)) {
    xi_caret_suspend(editor->window);
    xi_field_editor_draw(editor, 0);
    xi_caret_restore(editor->window);
  }
}

// Returns 1 only for a real change. Colours that were filled in from others at creation are
// separate by now: a new fore colour leaves the focus fore colour as it was.
int16_t xi_field_editor_set_color(XI_FIELD_EDITOR* editor, int32_t part, int32_t color) {
  int32_t* slot = nullptr;
  switch (part) {
  case 0: slot = &editor->fore_color; break;
  case 1: slot = &editor->back_color; break;
  case 2: slot = &editor->disabled_fore_color; break;
  case 3: slot = &editor->disabled_back_color; break;
  case 4: slot = &editor->focus_fore_color; break;
  case 5: slot = &editor->focus_back_color; break;
  case 6: slot = &editor->light_color; break;
  case 8: slot = &editor->shadow_color; break;
  default: return 0;
  }
  if (*slot == color)
    return 0;
  *slot = color;
  EngineColors(editor);
  xi_field_editor_draw(editor, 0);
  return 1;
}

int32_t xi_field_editor_attrib(const XI_FIELD_EDITOR* editor) {
  return editor->attrib;
}

void xi_field_editor_get_sel(const XI_FIELD_EDITOR* editor, int32_t* start, int32_t* end) {
  // An inactive engine reports 0,0, whatever range it may still hold.
  if (!editor->engine || !editor->engine->active) {
    *start = *end = 0;
    return;
  }
  txt_get_sel(editor->engine, start, end);
}

void xi_field_editor_rect(const XI_FIELD_EDITOR* editor, XinRect* rect) {
  *rect = editor->field_rect;
}

const char* xi_field_editor_text(const XI_FIELD_EDITOR* editor, char* buffer, int32_t size) {
  const char* text = editor->engine && editor->engine->text ? editor->engine->text : "";
  // The buffer gets a copy limited to size, but the return value still points to the engine's own
  // text.
  if (buffer && size > 0)
    xi_strlcpy(buffer, text, size);
  return text;
}

XI_TEXT* xi_field_editor_engine(const XI_FIELD_EDITOR* editor) {
  return editor ? editor->engine : nullptr;
}

intptr_t xi_field_editor_app_data(const XI_FIELD_EDITOR* editor) {
  return editor->app_data;
}

int16_t xi_field_editor_option(const XI_FIELD_EDITOR* editor, int32_t index) {
  return index >= 0 && index < 4 ? editor->options[index] : 0;
}

void xi_field_editor_set_buffer_size(XI_FIELD_EDITOR* editor, int16_t size) {
  // The size is kept at 1 or more, as in creation.
  editor->buffer_size = std::max<int16_t>(1, size);
  if (editor->engine)
    txt_set_buffer_size(editor->engine, editor->buffer_size);
}

void xi_field_editor_set_sel(XI_FIELD_EDITOR* editor, int32_t start, int32_t end) {
  // Focus comes first, because gaining it sets a selection of its own that would replace the one
  // asked for.
  if (!editor->focused)
    xi_field_editor_set_focus(editor, 1);
  if (editor->engine)
    txt_set_sel(editor->engine, start, end);
}

// Changes the font only; the box keeps its size until xi_field_editor_set_rect is called, as
// xi_field_relayout does next.
void xi_field_editor_set_font(XI_FIELD_EDITOR* editor, const XiFont& font) {
  *editor->font = font;
  if (editor->engine)
    txt_set_font(editor->engine, font);
}

char* txt_copy_without_cr(const char* bytes, int32_t length, void* parent) {
  // Room for the full length plus a terminator, enough even if nothing is dropped. "a\r\nb" takes
  // 5 bytes and ends up as three characters; a length of zero or less gives an empty string.
  auto* copy = static_cast<char*>(XiTreeAlloc(size_t(std::max(0, length)) + 1, parent));
  if (!copy)
    return nullptr;
  int32_t out = 0;
  for (int32_t i = 0; i < length; ++i)
    if (bytes[i] != '\r')
      copy[out++] = bytes[i];
  copy[out] = '\0';
  return copy;
}

bool txt_insert_text(XI_TEXT* text, const char* inserted) {
  if (!text || !text->text || text->read_only || !inserted)
    return false;
  char* clean = txt_copy_without_cr(inserted, int32_t(std::strlen(inserted)), nullptr);
  if (!clean)
    return false;
  const int32_t length = txt_length(text);
  const int32_t start = text->sel_start, end = text->sel_end;
  const int32_t added = int32_t(std::strlen(clean));
  // The selection is replaced: 10 characters with 2 to 5 selected and 4 inserted make 10 - 3 + 4 =
  // 11.
  const int32_t total = length - (end - start) + added;
  if (total >= kPasteLimit) {
    XiTreeFree(clean);
    return false;
  }
  // Before, inserted, rest: assembled apart, then handed to the buffer, cut to its size.
  auto* joined = static_cast<char*>(XiTreeAlloc(size_t(total) + 1, nullptr));
  if (!joined) {
    XiTreeFree(clean);
    return false;
  }
  std::memcpy(joined, text->text, size_t(start));
  std::memcpy(joined + start, clean, size_t(added));
  // The extra byte carries the terminator over from the old text.
  std::memcpy(joined + start + added, text->text + end, size_t(length - end) + 1);
  XiTreeFree(clean);
  // The buffer may grant less than was asked. With room for 8 bytes, 7 characters are kept and the
  // rest is cut off.
  const int32_t room = txt_buffer_resize(text, total + 1, 0);
  const int32_t kept = std::max(0, std::min(total, room - 1));
  std::memcpy(text->text, joined, size_t(kept));
  text->text[kept] = '\0';
  XiTreeFree(joined);
  // The caret goes behind the inserted text, here 2 + 4 = 6, or to the end if the cut came
  // earlier.
  const int32_t caret = std::min(start + added, kept);
  text->sel_start = text->sel_end = text->anchor = caret;
  txt_break_lines(text, 0, 0, 0, 0);
  // An inactive engine has its text and line breaks brought up to date, but the snapshot and
  // update steps are left out.
  if (!text->active)
    return true;
  txt_snapshot_take(text);
  txt_update(text, 1, 0, 0, 0, 0);
  return true;
}

void txt_set_right_justify(XI_TEXT* text, int16_t on) {
  // Multi-line text stays left-aligned whatever is asked, so multi_line must be set before this is
  // called.
  text->right_justify = text->multi_line ? 0 : on;
}

void txt_set_scroll_offset(XI_TEXT* text, int32_t offset) {
  // An offset out of range goes back to the start, not to the nearest end: with 10 characters, 11
  // becomes 0.
  if (offset < 0 || offset > txt_length(text))
    offset = 0;
  if (offset == text->scroll_offset)
    return;
  text->scroll_offset = offset;
  txt_paint(text, 0, 0, 0);
}

bool txt_strings_equal(const char* a, const char* b) {
  // Two nulls are equal, and a null differs from an empty string.
  if (!a || !b)
    return !a && !b;
  return XinStringCompare(a, b) == 0;
}
