/*
 * Creates field objects from their definitions, lays them out again later, and joins each one to
 * the editor that draws it and takes its input. Creation turns form units or pixels into a box,
 * lets ButtonLayout claim room for a button, and then makes the editor on the interface's window.
 * Events and focus changes come in through the hook table and are passed to the editor; the editor
 * answers through xi_field_callback, which turns its reports into events for the interface's
 * handler. Attributes and rectangles are held both in the field's data and in the editor, so a
 * change has to reach both. A field can exist without an editor, and the hooks therefore look the
 * editor up on each call.
 */
#include "xi/XiField.h"

#include "host/native/XinFocus.h"
#include "host/native/XinFonts.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiDefs.h"
#include "xi/XiErrors.h"
#include "xi/XiEvent.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiText.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiFieldHooks.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmFocus.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtRecord.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// All four sides zero stands for "not given"; one non-zero side is enough to make a rectangle
// count.
bool AnySet(const XinRect& rect) {
  return rect.top || rect.left || rect.bottom || rect.right;
}

//! Pixels of eight form units across and down: the interface's, else the default font's.
void Units(XI_OBJ* itf, int32_t* across, int32_t* down) {
  // Both cell sizes must be positive before the interface's values are used. Otherwise the default
  // font is measured, with at least 1 pixel each way, so that callers can divide by the result.
  XI_ITF_DATA* data = itf ? xi_itf_data(itf) : nullptr;
  if (data && data->fu_width > 0 && data->fu_height > 0) {
    *across = data->fu_width;
    *down = data->fu_height;
    return;
  }
  XiFont font;
  XiFont::GetDefault(&font);
  *across = std::max(1, xi_font_width(font));
  *down = std::max(1, xi_font_height(font));
}

// Multiplies before dividing to keep precision, then truncates: with 7 pixels to eight units, 12
// units give 84 / 8 = 10 pixels.
int32_t FuToPixelH(XI_OBJ* itf, int32_t fu) {
  int32_t across = 8, down = 8;
  Units(itf, &across, &down);
  return fu * across / 8;
}

// Truncates as well, so a round trip can lose a unit: at 7 pixels to eight units, 10 pixels come
// back as 80 / 7 = 11 units, not 12.
int32_t PixelToFuH(XI_OBJ* itf, int32_t pixels) {
  int32_t across = 8, down = 8;
  Units(itf, &across, &down);
  return pixels * 8 / std::max(1, across);
}

int32_t LineHeight(XI_OBJ* itf, const XiFont& font) {
  XinFont* native = font ? font->GetNativeFont() : nullptr;
  XinWindow* window = itf ? xi_get_window(itf) : nullptr;
  // The font is mapped to the window before it is measured, so the metrics belong to that window.
  // Without a native font or a window the XI font's own metrics stand in.
  if (native && window)
    XinWindowFontMap(window, native);
  int32_t leading = 0, ascent = 0, descent = 0;
  if (native && window)
    XinFontMetricsGet(native, &leading, &ascent, &descent);
  else
    xi_font_metrics(font, &leading, &ascent, &descent);
  return leading + ascent + descent;
}

//! The layout shared by new and existing fields.
struct ButtonSettings {
  int16_t has_button;
  int16_t left;             //!< the button stands at the left end and the entry box moves aside
  int32_t pixel_width;      //!< from the definition; below 1 computed
  // Pixels between button and entry box; zero selects the placement on the character grid instead.
  int16_t gap;
};

// Leaves both rectangles untouched when there is no button. A right button only fills in
// button_rect; a left one also moves the left edge of field_rect, so callers must store the box
// after this call.
void ButtonLayout(const ButtonSettings& settings, XI_OBJ* itf, XinRect* field_rect, const XiFont& font,
                  XinRect* button_rect, int32_t field_width) {
  if (!settings.has_button)
    return;
  int32_t across = 8, down = 8;
  Units(itf, &across, &down);
  int32_t width_fu = 0, width = 0;
  if (settings.pixel_width >= 1) {
    width = std::max(6, settings.pixel_width);
    width_fu = PixelToFuH(itf, width);
  } else {
    // The computed width is 83 percent of the line height, expressed in form units. With a cell 8
    // wide and 16 high this is 16 * 83 / 100 = 13 units, or 13 pixels.
    width_fu = (down * 8 / std::max(1, across)) * 83 / 100;
    width = FuToPixelH(itf, width_fu);
  }
  // Adds a sixth of the width and goes up to a multiple of eight units: 13 units become (13 + 2 +
  // 8) / 8 * 8 = 16.
  const int32_t spacing = FuToPixelH(itf, (width_fu + width_fu / 6 + 8) / 8 * 8);
  // The button is one line high whatever the height of the box, so a multi-line field gets a
  // button at its top.
  const int32_t height = LineHeight(itf, font) + 4;
  XinRect button{field_rect->top, 0, field_rect->top + height, 0};
  if (!settings.left) {
    if (settings.gap) {
      button.left = field_rect->left + field_width + settings.gap;
      button.right = button.left + width;
    } else {
      // The right edge keeps to the character grid.
      const int32_t edge_fu = PixelToFuH(itf, field_rect->left + field_width + spacing) / 8 * 8;
      // With 8 pixels to eight units, a box at 10, 100 wide, with spacing 16 reaches 126, which is
      // cut to 120. A button 13 wide then stands from 107 to 120.
      button.right = FuToPixelH(itf, edge_fu);
      button.left = button.right - width;
    }
  } else {
    // The button takes the old left edge of the box, so it must be placed before that edge is
    // moved. The right edge stays, which makes the entry box narrower by the button and its
    // spacing.
    button.left = field_rect->left;
    button.right = button.left + width;
    field_rect->left = settings.gap ? button.right + settings.gap : field_rect->left + spacing;
  }
  *button_rect = button;
}

// For an inside button, button_side 2 means left whatever the preference says, 0 means left only
// while XI_PREF_BUTTON_INSIDE is zero, and other values keep it at the right.
ButtonSettings SettingsOf(const XI_FIELD_DEF* in) {
  ButtonSettings settings{};
  settings.has_button = in->button;
  // The definition's meanings decide, as they do for the field's rectangle query: a left button is an
  // inside one that button_side sends to the left end, and the entry box always moves aside for it, so
  // no button ever covers the text the user types.
  settings.left = in->button && in->button_inside &&
                  (in->button_side == 2 || (in->button_side == 0 && !xi_get_pref(XI_PREF_BUTTON_INSIDE)));
  settings.pixel_width = in->button_width;
  settings.gap = in->button_space;
  return settings;
}

// Takes the side that was settled at creation, so a preference changed since then does not move
// the button of a live field.
ButtonSettings SettingsOf(const XI_FIELD_DATA* field) {
  ButtonSettings settings{};
  settings.has_button = field->has_button;
  settings.left = field->button_left;
  settings.pixel_width = field->button_width;
  settings.gap = field->button_gap;
  return settings;
}

//! The editor's own button is the one inside the entry box at its right; a left button has moved the
//! box aside and stands before it.
void EditorButton(XI_FIELD_EDITOR_DEF* def, const XI_FIELD_DATA* field) {
  def->button = field->has_button && field->button_inside && !field->button_left ? 1 : 0;
  def->button_left = field->button_left;
  def->button_kind = 1;
  // A width that was not defined is read from button_rect, so ButtonLayout must have run before
  // this.
  def->button_width = field->button_width > 0 ? field->button_width
                                              : field->button_rect.right - field->button_rect.left;
}

// A field without an interface drops the event; its refused member then keeps the zero it was made
// with, which counts as consent.
void Send(XI_OBJ* field, XI_EVENT* event) {
  if (field && field->itf)
    xi_event_send(field->itf, event);
}


// The entries through which dispatch, focus, attributes, setters and the edit commands reach the editor.

int16_t HookEvent(XI_OBJ* field, XinEvent* native) {
  return xi_field_editor_event(xi_field_editor_of(field), native);
}

// xi_field_editor_set_focus raises an error when asked for the state it already has. Both sides
// are compared as zero or non-zero, so differing non-zero values do not count as a change.
void HookFocus(XI_OBJ* field, int16_t on) {
  XI_FIELD_EDITOR* editor = xi_field_editor_of(field);
  // The focus code shows the look again on moves that keep the field: only a change of state reaches the editor.
  if (editor && (on != 0) != (editor->focused != 0))
    xi_field_editor_set_focus(editor, on);
}

// An editor can lack its engine when that could not be made, so both are checked before the
// read-only flag.
int16_t HookTakesText(XI_OBJ* field) {
  XI_FIELD_EDITOR* editor = xi_field_editor_of(field);
  return editor && editor->engine && !editor->engine->read_only ? 1 : 0;
}

// Compares contents, not a record of edits: typing a letter and deleting it again counts as
// unchanged. If either text is missing the answer is also 1.
int16_t HookTextUnchanged(XI_OBJ* field) {
  XI_TEXT* engine = xi_field_editor_engine(xi_field_editor_of(field));
  if (!engine || !engine->text || !engine->saved_text)
    return 1;
  return std::strcmp(engine->text, engine->saved_text) == 0 ? 1 : 0;
}

// Both ends are zeroed first, so an object without an editor reports an empty selection at the
// start.
void HookSelection(XI_OBJ* object, int32_t* start, int32_t* end) {
  *start = *end = 0;
  if (object && object->type == XIT_CELL) {
    xi_get_sel(object, start, end); // the focus cell's editor, through its list
    return;
  }
  if (XI_FIELD_EDITOR* editor = xi_field_editor_of(object))
    xi_field_editor_get_sel(editor, start, end);
}

// For a field the result points into the engine's own buffer, so it should not be kept across an
// edit. Null means there is no editor; an editor without an engine gives an empty string.
const char* HookText(XI_OBJ* object) {
  if (object && object->type == XIT_CELL)
    return xi_get_text(object, nullptr, 0);
  XI_FIELD_EDITOR* editor = xi_field_editor_of(object);
  return editor ? xi_field_editor_text(editor, nullptr, 0) : nullptr;
}

// The field's copy is what xi_field_def_from_object reads back, while the editor's copy drives
// colours, visibility and input. The first is stored even when there is no editor.
void HookSetAttrib(XI_OBJ* field, int32_t attrib) {
  if (!field || field->type != XIT_FIELD || !field->v.field)
    return;
  field->v.field->attrib = attrib;
  if (XI_FIELD_EDITOR* editor = xi_field_editor_of(field))
    xi_field_editor_set_attrib(editor, attrib);
}

//! The engine that edits the object's text: the field's own, or the one of the cell being edited.
XI_TEXT* EngineOf(XI_OBJ* object) {
  if (!object || object->type != XIT_CELL)
    return xi_field_editor_engine(xi_field_editor_of(object));
  XI_OBJ* list = object->parent;
  // Each link from the cell to its list is tested, so a cell outside a filled list gives null and
  // HookInsertMultiLine answers 0.
  LM_RECORD* lm = list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
  return lm ? lm_focus_editor(lm) : nullptr;
}

int16_t HookInsertMultiLine(XI_OBJ* object, const char* text, int32_t length) {
  XI_TEXT* engine = EngineOf(object);
  if (!engine || !engine->multi_line || !text)
    return 0;
  // The copy supplies a terminator that the caller's text may lack. A negative length becomes an
  // empty insert, and a zero byte inside the text ends it early.
  const std::string inserted(text, size_t(std::max(0, length)));
  return txt_insert_text(engine, inserted.c_str()) ? 1 : 0;
}

// Goes straight to the engine, without the focus check and the key question of
// xi_field_editor_event, but still reports a change as typing does.
int16_t HookTextEvent(XI_OBJ* object, XinEvent* native) {
  XI_FIELD_EDITOR* editor = xi_field_editor_of(object);
  if (!editor || !editor->engine)
    return 0;
  int16_t changed = 0;
  const int16_t used = txt_event(editor->engine, native, 0, &changed);
  if (changed)
    xi_field_editor_callback(editor, 1, nullptr);
  return used;
}

int16_t HookSetColor(XI_OBJ* field, int32_t part, int32_t color) {
  XI_FIELD_EDITOR* editor = xi_field_editor_of(field);
  return editor ? xi_field_editor_set_color(editor, part, color) : 0;
}

//! Filled in once, when the program starts, so that anyone may later replace single entries.
const bool g_hooks_installed = [] {
  // The lambda runs to give the constant its value; the true it returns carries no information.
  XiFieldHooks& hooks = xi_field_hooks();
  hooks.event = HookEvent;
  hooks.focus = HookFocus;
  hooks.takes_text = HookTakesText;
  hooks.text_unchanged = HookTextUnchanged;
  hooks.selection = HookSelection;
  hooks.text = HookText;
  hooks.set_attrib = HookSetAttrib;
  hooks.insert_multi_line = HookInsertMultiLine;
  hooks.text_event = HookTextEvent;
  hooks.set_color = HookSetColor;
  return true;
}();

} // namespace

// The type is checked before v.field is read, because v holds different data for other object
// types. Null is the normal answer for such objects and for a field without an editor.
XI_FIELD_EDITOR* xi_field_editor_of(XI_OBJ* field) {
  if (!field || field->type != XIT_FIELD || !field->v.field)
    return nullptr;
  return static_cast<XI_FIELD_EDITOR*>(field->v.field->editor);
}

void xi_field_button_layout(const XI_OBJ_DEF* def, XI_OBJ* itf, XinRect* field_rect, const XiFont& font,
                            XinRect* button_rect, int32_t field_width) {
  if (!def || def->type != XIT_FIELD)
    return;
  ButtonLayout(SettingsOf(static_cast<const XI_FIELD_DEF*>(def->v)), itf, field_rect, font, button_rect,
               field_width);
}

void xi_field_create(XI_OBJ* object, const XI_OBJ_DEF* def) {
  const auto* in = static_cast<const XI_FIELD_DEF*>(def->v);
  auto* field = static_cast<XI_FIELD_DATA*>(XiTreeAlloc(sizeof(XI_FIELD_DATA), object));
  if (!field)
    return;
  object->v.field = field;
  XI_OBJ* itf = object->itf;
  XinPoint corner{in->pixel_v, in->pixel_h};
  // A pixel corner of 0,0 counts as not given, and the form-unit position is converted in its
  // place.
  if (!corner.v && !corner.h) {
    corner = XinPoint{in->pos_v, in->pos_h};
    xi_fu_to_pixel(itf, &corner, 1);
  }
  int32_t across = 8, down = 8;
  Units(itf, &across, &down);
  // A width of 80 units with 7 pixels to eight units gives 80 * 7 / 8 = 70 pixels.
  const int32_t width = in->pixel_width ? in->pixel_width : in->width * across / 8;
  XiFont font;
  xi_def_font(&font, def);
  // The box holds one line inside its frame: the 3-D frame takes a pixel more on each side.
  const int32_t frame = xi_get_pref(XI_PREF_3D_LOOK) ? 6 : 4;
  const int32_t height = in->pixel_height ? in->pixel_height : LineHeight(itf, font) + frame;
  XinRect box{corner.v, corner.h, corner.v + height, corner.h + width};
  if (AnySet(in->field_rect)) {
    box = in->field_rect;
    xi_fu_to_pixel_rect(itf, &box);
  }
  field->tab_cid = in->tab_cid;
  // Position, width and rectangle are kept in form units so that xi_field_relayout can work out
  // new pixels when the units change.
  field->rect_fu = in->field_rect;
  field->pos_v = in->pos_v;
  field->pos_h = in->pos_h;
  field->width_fu = in->width;
  field->attrib = in->attrib;
  field->has_button = in->button;
  field->button_inside = in->button_inside;
  const ButtonSettings settings = SettingsOf(in);
  // The settled side is stored next to the raw button_side in button_mode, so a definition read
  // back from the field repeats the original request.
  field->button_left = settings.left;
  field->button_mode = in->button_side;
  field->field_value_1 = in->field_value_1;
  field->button_bitmap = xi_bitmap_copy(in->field_bitmap);
  field->button_width = in->button_width;
  field->button_values[0] = in->button_values[0];
  field->button_values[1] = in->button_values[1];
  field->mnemonic = in->mnemonic;
  field->button_gap = in->button_space;
  field->font = new XiFont(font);
  // The font is recorded but not marked as the field's own, so a relayout takes the interface's
  // font while this stays zero.
  field->font_set = 0;
  // Must come before the box is stored, since a left button moves it, and before EditorButton,
  // which may need button_rect.
  ButtonLayout(settings, itf, &box, font, &field->button_rect, width);
  field->field_rect = box;

  XI_FIELD_EDITOR_DEF editor{};
  editor.cid = object->cid;
  editor.field = object;
  editor.pixel_rect = box;
  editor.rect_fu = in->field_rect;
  editor.attrib = in->attrib;
  // Pointing at a local is enough here: the editor makes its own XiFont from it during creation.
  editor.font = &font;
  // These numbered colours are read back in the same order by xi_field_def_from_object; the two
  // lists must change together.
  editor.back_color = in->color_1;
  editor.fore_color = in->color_2;
  editor.disabled_fore_color = in->color_3;
  editor.disabled_back_color = in->color_4;
  editor.focus_fore_color = in->color_5;
  editor.focus_back_color = in->color_6;
  editor.light_color = in->color_7;
  editor.shadow_color = in->color_8;
  editor.callback = xi_field_callback;
  editor.buffer_size = in->buffer_size;
  editor.app_data = object->user_data;
  EditorButton(&editor, field);
  editor.three_d = xi_get_pref(XI_PREF_3D_LOOK) ? 1 : 0;
  // Values 0 and 1 stay with the field; 2 to 5 become the editor's options 0 to 3.
  for (int i = 0; i < 4; ++i)
    editor.options[i] = in->button_values[2 + i];
  editor.option_1 = int16_t(in->field_value_2);
  editor.option_2 = in->field_value_3;
  XinWindow* window = xi_get_window(object);
  XinRect inside{};
  field->editor = window ? xi_field_editor_create(window, &editor, &inside) : nullptr;
  // For a button inside the box, the editor's own layout replaces the rectangle computed above, so
  // both sides agree on where it is.
  if (field->editor && editor.button)
    field->button_rect = inside;
  if (in->mnemonic && window)
    XinWindowHotKeyRegister(window, in->mnemonic);
  xi_child_insert(object, -1);
  // Child definitions raise an error, but the field itself has been made and inserted by then and
  // stays.
  if (def->child_count != 0)
    xi_raise(20053, 1);
}

void xi_field_relayout(XI_OBJ* object, const XinRect* rect, int16_t from_definition) {
  XI_FIELD_DATA* field = object && object->type == XIT_FIELD ? object->v.field : nullptr;
  if (!field)
    return;
  XI_OBJ* itf = object->itf;
  XiFont font;
  // If neither the field nor the interface supplies a font, this one stays empty and the editor
  // keeps the font it has.
  if (field->font_set && field->font)
    font = *field->font;
  else if (XI_ITF_DATA* data = xi_itf_data(itf); data && data->font)
    font = *data->font;
  XinRect box{};
  if (rect) {
    // A rectangle passed in is already in pixels and is not converted.
    box = *rect;
  } else {
    // Without a form-unit rectangle the box is eight units high, one line: a pos_v of 16 gives 16
    // to 24 before conversion.
    box = AnySet(field->rect_fu)
              ? field->rect_fu
              : XinRect{field->pos_v, field->pos_h, field->pos_v + 8, field->pos_h + field->width_fu};
    xi_fu_to_pixel_rect(itf, &box);
  }
  // Both roads store the laid-out box: a field relaid after a font change would otherwise keep the old
  // rectangle, which hit tests and rectangle queries read, while its editor shows the new one.
  (void)from_definition;
  ButtonLayout(SettingsOf(field), itf, &box, font, &field->button_rect, box.right - box.left);
  field->field_rect = box;
  XI_FIELD_EDITOR* editor = xi_field_editor_of(object);
  if (!editor)
    return;
  // The font goes in before the rectangle, so the engine gets its new box with the new font in
  // place.
  if (font)
    xi_field_editor_set_font(editor, font);
  XinRect inside{};
  xi_field_editor_set_rect(editor->window, editor, &box, &inside);
  // The same condition as in EditorButton; only then does the editor lay out a button whose
  // rectangle can be taken over.
  if (field->has_button && field->button_inside && !field->button_left)
    field->button_rect = inside;
}

void xi_field_callback(XI_FIELD_CALLBACK* record) {
  XI_OBJ* field = record->editor ? record->editor->field : nullptr;
  // The numbers are those passed to xi_field_editor_callback. Types 0 and 3 are questions answered
  // through refused; 1 and 2 only report.
  switch (record->type) {
  case 0: {
    XI_EVENT event = xi_event_make(XIE_CHAR_FIELD, field);
    event.object.chr.key = record->key;
    event.object.chr.shift = record->shift;
    event.object.chr.control = record->control;
    event.object.chr.alt = record->alt;
    Send(field, &event);
    record->refused = event.refused;
    // The handler may put another key in the event: if it changes 97 to 65, the editor enters the
    // capital letter.
    record->key = int16_t(event.object.chr.key);
    return;
  }
  case 1: {
    XI_EVENT event = xi_event_make(XIE_CHG_FIELD, field);
    Send(field, &event);
    return;
  }
  case 2: {
    XI_EVENT event = xi_event_make(XIE_DBL_FIELD, field);
    Send(field, &event);
    return;
  }
  // A focus move that fails, or a missing field, is reported as refused, and the editor then drops
  // the click that asked for it.
  case 3: record->refused = field && xi_focus_move(field, 1, 1, 0, 3) ? 0 : 1; return;
  default: xi_raise(20008, 1); return;
  }
}

XI_OBJ_DEF* xi_field_def_from_object(XI_OBJ* object) {
  XI_FIELD_DATA* field = object && object->type == XIT_FIELD ? object->v.field : nullptr;
  if (!field)
    return nullptr;
  auto* def = static_cast<XI_OBJ_DEF*>(XiTreeAlloc(sizeof(XI_OBJ_DEF), nullptr));
  if (!def)
    return nullptr;
  // Allocated under def, so the field part belongs to the definition that is returned.
  auto* out = static_cast<XI_FIELD_DEF*>(XiTreeAlloc(sizeof(XI_FIELD_DEF), def));
  if (!out) {
    XiTreeFree(def);
    return nullptr;
  }
  def->type = XIT_FIELD;
  def->cid = object->cid;
  def->user_data = object->user_data;
  def->v = out;
  // The geometry in form units only: the pixel variants stay zero.
  out->pos_v = field->pos_v;
  out->pos_h = field->pos_h;
  out->width = int16_t(field->width_fu);
  out->field_rect = field->rect_fu;
  out->attrib = field->attrib;
  out->tab_cid = field->tab_cid;
  out->button = field->has_button;
  out->button_inside = field->button_inside;
  out->button_side = field->button_mode;
  out->button_width = field->button_width;
  out->button_space = field->button_gap;
  out->field_value_1 = field->field_value_1;
  out->field_bitmap = xi_bitmap_copy(field->button_bitmap);
  out->button_values[0] = field->button_values[0];
  out->button_values[1] = field->button_values[1];
  out->mnemonic = field->mnemonic;
  // An empty font says that the field has none of its own, where copying the font in use would pin
  // it.
  out->font = field->font_set && field->font ? new XiFont(*field->font) : new XiFont();
  // Colours and sizes come back from the editor.
  if (const XI_FIELD_EDITOR* editor = xi_field_editor_of(object)) {
    // These are the editor's working values, not the original ones: a back colour given as zero
    // comes back as 0xFFFFFF, the default the editor filled in.
    out->buffer_size = editor->buffer_size;
    out->color_1 = editor->back_color;
    out->color_2 = editor->fore_color;
    out->color_3 = editor->disabled_fore_color;
    out->color_4 = editor->disabled_back_color;
    out->color_5 = editor->focus_fore_color;
    out->color_6 = editor->focus_back_color;
    out->color_7 = editor->light_color;
    out->color_8 = editor->shadow_color;
    for (int i = 0; i < 4; ++i)
      out->button_values[2 + i] = editor->options[i];
    out->field_value_2 = editor->option_1;
    out->field_value_3 = editor->option_2;
  }
  return def;
}

void xi_field_destroy(XI_OBJ* field) {
  XI_FIELD_EDITOR* editor = xi_field_editor_of(field);
  if (!editor)
    return;
  XI_ITF_DATA* data = xi_itf_data(field->itf);
  // The focus goes back to the interface itself before the editor is deleted, so it does not rest
  // on a field that can no longer edit.
  if (data && data->focus == field)
    data->focus = field->itf;
  xi_field_editor_delete(editor);
  // With the pointer cleared, the hooks find no editor and a second call returns early.
  field->v.field->editor = nullptr;
}
