/*
 * Draws push buttons, check boxes, radio buttons and tabs, turns mouse and key input on them into
 * button events, and keeps one button checked among the exclusive ones of a container.
 * xi_button_event receives the native events: a mouse press starts tracking, moves switch the
 * pressed look, and a release inside sends XIE_BUTTON through Press. xi_button_redraw passes the
 * current state to xi_draw_button, which picks the text colour and a drawing routine by type.
 * Buttons with a native window take their own path for events and checking. An event handler may
 * remove the button, so code that goes on after Press must look it up again.
 */
#include "xi/ctl/XiButton.h"

#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "host/native/XinThemed.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiDraw.h"
#include "xi/XiErrors.h"
#include "xi/XiEvent.h"
#include "xi/XiFont.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiContainerLayout.h"
#include "xi/ctl/XiDispatch.h"
#include "xi/ctl/XiFocus.h"
#include "xi/ctl/XiPaint.h"
#include "xi/ctl/XiSetters.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// These are indexes to pass to Pref, not the settings themselves.
constexpr int32_t kPrefDoubleAsPress = 42, kPrefInset = 43, kPrefHandOff = 56, kPrefHand = 57;
// The label inset of 18 is the box width of 13 plus the gap of 5, so the three change together.
constexpr int32_t kBoxWidth = 13, kLabelGap = 5, kLabelInset = 18;

//! Set while xi_check unchecks the other radio buttons of a container.
bool g_radioUpdate = false;

int32_t Pref(int32_t index) {
  return int32_t(xi_get_pref(index));
}

// Null when the object is null or belongs to no interface.
XI_ITF_DATA* Data(const XI_OBJ* object) {
  return object && object->itf ? xi_itf_data(object->itf) : nullptr;
}

bool InContainer(const XI_OBJ* button) {
  return button->parent && button->parent->type == XIT_CONTAINER;
}

// Kinds 0, 4 and 5 share DrawPush; kind 3 goes to DrawTab and the others to DrawCheckOrRadio.
bool IsPushLook(int32_t kind) {
  return kind == 0 || kind == 4 || kind == 5;
}

//! The text as drawn: the access-key mark taken out.
std::string Shown(const char* text) {
  std::string shown;
  // "&Save" is shown as "Save", and a null text gives an empty string. The access key reaches the
  // drawing call separately, through the button's mnemonic fields.
  for (const char* at = text; at && *at; ++at)
    if (*at != '&')
      shown += *at;
  return shown;
}

void SolidPen(XinWindow* window, int32_t color) {
  const XinPen pen{1, 1, color};
  XinWindowPenSet(window, &pen);
}

// The pen and brush stay selected in the window afterwards, so later drawing must set its own
// rather than count on an earlier state.
void Fill(XinWindow* window, const XinRect& rect, int32_t color) {
  const XinPen hollow{0, 0, 0xFFFFFF};
  const XinBrush brush{1, color};
  XinWindowPenSet(window, &hollow);
  XinWindowBrushSet(window, &brush);
  xi_rect_draw(window, &rect);
}

void Outline(XinWindow* window, const XinRect& rect, int32_t color) {
  const XinBrush hollow{0, 0};
  SolidPen(window, color);
  XinWindowBrushSet(window, &hollow);
  xi_rect_draw(window, &rect);
}

void HLine(XinWindow* window, int32_t v, int32_t left, int32_t right, int32_t color) {
  SolidPen(window, color);
  xi_move_to(window, XinPoint{v, left});
  xi_line_to(window, XinPoint{v, right});
}

void VLine(XinWindow* window, int32_t h, int32_t top, int32_t bottom, int32_t color) {
  SolidPen(window, color);
  xi_move_to(window, XinPoint{top, h});
  xi_line_to(window, XinPoint{bottom, h});
}

//! The font with bold set: a copy of its own, so that the shared font stays as it is.
XiFont Bold(const XiFont& font) {
  if (font && font->IsBold())
    return font;
  // Without a font of its own the text is drawn in the native default font.
  XinFont* native = nullptr;
  if (XinFont* source = font ? font->GetNativeFont() : nullptr)
    XinFontCopy(&native, source);
  else
    native = XinFontCreate();
  // If no copy can be made, the text is still drawn, in the font that was passed in.
  if (!native)
    return font;
  XinFontBoldSet(native, 1);
  return XiFont(new XiFontImp(native));
}

void Text(XinWindow* window, XI_OBJ* button, const XinRect& rect, int32_t color, int32_t attrib, int32_t h_offset,
          XinRect* drawn, bool bold = false) {
  const XI_BTN_DATA* btn = button->v.btn;
  XiFont font;
  xi_drawing_font(button, &font);
  if (bold)
    font = Bold(font);
  XinWindowTextForeColorSet(window, color);
  // The face is already painted, and a text background would cover it around the letters.
  XinWindowTextOpaqueSet(window, 0);
  const std::string shown = Shown(btn->text);
  xi_draw_text_in_rect(window, font, &rect, shown.c_str(), attrib | XI_ATR_VISIBLE, h_offset, btn->mnemonic,
                       btn->mnemonic_instance, 0, drawn);
}

bool TakesEnter(XI_OBJ* focus) {
  return focus && xi_takes_text(focus) && focus->type != XIT_BTN;
}

// Paints from the back to the front: surroundings, outer frame, face with its bevel, bitmap, text,
// ring and focus frame. Each step may cover part of an earlier one, so their order matters.
void DrawPush(XinWindow* window, XI_OBJ* button, XinRect rect, int16_t enabled, int16_t focused, int16_t down,
              int16_t dflt, int16_t checked, int16_t no_text, int16_t frame, int32_t text_color) {
  XI_BTN_DATA* btn = button->v.btn;
  XI_ITF_DATA* data = Data(button);
  const bool pressed = down || (btn->type == 5 && checked);
  const int32_t behind = xi_color_behind(button->itf, XinPoint{rect.top, rect.left});
  // The first colour that is not 0 wins: the pressed face, the button's own background, what lies
  // behind it, and last the control colour. Type 5 counts as pressed for as long as it is checked.
  int32_t face = pressed && btn->down_face_color ? btn->down_face_color : btn->back_color ? btn->back_color : behind;
  if (!face)
    face = Pref(XI_PREF_COLOR_CTRL);
  // A face equal to the text colour would make the text vanish. The control colour replaces it,
  // or, if the face is already that colour, 0xC0C0C0; a control colour of 0xC0C0C0 turns into
  // 0xFFFFFF.
  if ((enabled && face == text_color) || (!enabled && face == Pref(XI_PREF_COLOR_DISABLED_TEXT)))
    face = face != Pref(XI_PREF_COLOR_CTRL) ? Pref(XI_PREF_COLOR_CTRL) : face == 0xC0C0C0 ? 0xFFFFFF : 0xC0C0C0;
  if (!btn->up_bitmap)
    Fill(window, rect, behind);
  XI_OBJ* focus = data ? data->focus : nullptr;
  // The default button gets the emphasised look only while the focus is on something that is
  // neither a button nor an object taking text; a button with the focus has it in any case.
  const bool default_look = (dflt && focus && focus->type != XIT_BTN && !TakesEnter(focus)) || focused;
  XinRect outer = rect;
  // Two outlines, the second one unit further in, make a frame two units thick.
  if (!btn->no_frame && frame) {
    Outline(window, outer, 0);
    xi_rect_grow(&outer, -1);
    Outline(window, outer, 0);
  }
  XinRect inner = rect;
  // In a container the inset comes from a preference, the same one that xi_button_event takes off
  // the area accepting a press.
  if (InContainer(button))
    xi_rect_grow(&inner, -Pref(kPrefInset));
  else if (IsPushLook(btn->type) && !btn->flat)
    xi_rect_grow(&inner, -3);
  const int32_t dark = Pref(XI_PREF_COLOR_5);
  if (!btn->flat) {
    // Only a button that is neither down nor checked gets the raised bevel; otherwise the face is
    // flat with a plain outline.
    if (!down && !checked) {
      xi_draw_3d_rect(window, &inner, 0, 1, Pref(XI_PREF_COLOR_LIGHT), face, dark, 1);
      HLine(window, inner.bottom - 2, inner.left + 1, inner.right - 1, Pref(XI_PREF_COLOR_DARK));
      VLine(window, inner.right - 2, inner.top + 1, inner.bottom - 1, Pref(XI_PREF_COLOR_DARK));
    } else {
      Fill(window, inner, face);
      Outline(window, inner, default_look ? dark : 0);
    }
  } else {
    Fill(window, inner, face);
  }
  if (btn->up_bitmap) {
    XI_BITMAP* bitmap = btn->up_bitmap;
    // The order of the tests sets the precedence: down or checked first, then disabled, then
    // hover. A button lacking the matching picture falls through to the next test and in the end
    // to up_bitmap.
    if ((down || checked) && btn->down_bitmap)
      bitmap = btn->down_bitmap;
    else if (!enabled && btn->disabled_bitmap)
      bitmap = btn->disabled_bitmap;
    else if (enabled && btn->hover && btn->hover_bitmap)
      bitmap = btn->hover_bitmap;
    XinRect picture = inner;
    xi_rect_grow(&picture, -2);
    // Beneath a transparent picture the ground is painted anew, from the interface's bitmap if
    // there is one, else in the face colour; otherwise the previous picture could show through.
    if (bitmap->transparent_color != -1) {
      if (data && data->bitmap)
        xi_paint_uncovered(button->itf, &picture);
      else
        Fill(window, picture, face);
    }
    // The clip is set again after the bitmap and after the text, so the steps that follow stay
    // within the button whatever clip those calls leave behind.
    xi_bitmap_draw(bitmap, window, &picture, &picture, 0);
    (void)xi_clip_set(window, &rect);
  }
  XinRect drawn{};
  if (btn->text && *btn->text && !no_text) {
    // The text moves 2 units sideways while the button is pressed or checked.
    Text(window, button, inner, text_color, XI_ATR_HCENTER | XI_ATR_VCENTER, pressed || checked ? 2 : 0, &drawn);
    (void)xi_clip_set(window, &rect);
  }
  if (frame && !btn->no_frame) {
    XinRect ring = inner;
    xi_rect_grow(&ring, 1);
    Outline(window, ring, default_look ? dark : face);
  }
  // The dotted frame follows the extent reported for the text, with a margin of 1 above and below
  // and 2 at the sides, but stays 3 units inside the face. Without text the extent is empty and no
  // frame appears.
  if (focused && !btn->icon_rid && !btn->up_bitmap && drawn.right > drawn.left) {
    XinRect dotted{drawn.top - 1, drawn.left - 2, drawn.bottom + 1, drawn.right + 2};
    dotted.top = std::max(dotted.top, inner.top + 3);
    dotted.left = std::max(dotted.left, inner.left + 3);
    dotted.bottom = std::min(dotted.bottom, inner.bottom - 3);
    dotted.right = std::min(dotted.right, inner.right - 3);
    xi_draw_focus_frame(window, &dotted);
  }
}

//! A raised 3-D circle in the square: a bevel of the width, light on the upper left and shadow on
//! the lower right, around an inside filled with the colour.
void Circle3d(XinWindow* window, XinRect square, int32_t bevel, int32_t fill) {
  // The oval and arc calls take window coordinates; the square is converted once here, and the
  // rings are derived from the converted one.
  xi_itf_to_window_rect(window, &square);
  const XinPen hollowPen{0, 0, 0xFFFFFF};
  const XinBrush brush{1, fill};
  XinWindowPenSet(window, &hollowPen);
  XinWindowBrushSet(window, &brush);
  XinWindowOvalDraw(window, &square);
  // Arcs run counter-clockwise: from the upper right to the lower left is the upper-left half.
  // Each inner ring is drawn once more half a step out, so that no gap opens between rings.
  auto half = [window](const XinRect& ring, int32_t color, bool upperLeft) {
    const XinPoint upperRight{ring.top, ring.right}, lowerLeft{ring.bottom, ring.left};
    SolidPen(window, color);
    XinWindowArcDraw(window, &ring, upperLeft ? &upperRight : &lowerLeft, upperLeft ? &lowerLeft : &upperRight);
  };
  const XinBrush hollow{0, 0xFFFFFF};
  XinWindowBrushSet(window, &hollow);
  for (int32_t i = 0; i < bevel; ++i) {
    // Each ring lies one unit further in: a square of 0, 0, 12, 12 with a bevel of 2 gives 0, 0,
    // 12, 12 and then 1, 1, 11, 11. A square too small for the bevel ends the loop early.
    const XinRect ring{square.top + i, square.left + i, square.bottom - i, square.right - i};
    if (xi_rect_empty(ring))
      break;
    half(ring, Pref(XI_PREF_COLOR_LIGHT), true);
    half(ring, Pref(XI_PREF_COLOR_DARK), false);
    if (i == 0)
      continue;
    half(XinRect{ring.top, ring.left, ring.bottom + 1, ring.right + 1}, Pref(XI_PREF_COLOR_LIGHT), true);
    half(XinRect{ring.top - 1, ring.left - 1, ring.bottom, ring.right}, Pref(XI_PREF_COLOR_DARK), false);
  }
}

void DrawCheckOrRadio(XinWindow* window, XI_OBJ* button, XinRect rect, int16_t enabled, int16_t focused,
                      int16_t down, int16_t checked, int16_t no_text, int32_t text_color) {
  XI_BTN_DATA* btn = button->v.btn;
  // The mark is a centred square 4 units less than the height, but at least 4. A height of 13
  // gives a side of 9, placed 2 below the top.
  const int32_t side = std::max<int32_t>(rect.bottom - rect.top - 4, 4);
  const int32_t top = rect.top + (rect.bottom - rect.top - side) / 2;
  const XinRect mark{top, rect.left + 2, top + side, rect.left + 2 + side};
  const int32_t disabled = Pref(XI_PREF_COLOR_DISABLED_TEXT);
  const int32_t behind = xi_color_behind(button->itf, XinPoint{rect.top, rect.left});
  Fill(window, rect, behind);
  if (btn->type == 1) {
    if (down) {
      Fill(window, mark, 0xFFFFFF);
      Outline(window, mark, 0);
      XinRect inside = mark;
      xi_rect_grow(&inside, -1);
      Outline(window, inside, 0);
    } else {
      xi_draw_3d_rect(window, &mark, 0, 1, 0, 0xFFFFFF, 0, 1);
    }
    if (checked) {
      const int32_t color = !enabled ? disabled : btn->color_9 ? btn->color_9 : XinColorSystemGet(5);
      const int32_t h = mark.left + side / 4, v = mark.top + side / 2;
      // Three passes, each one unit lower, thicken the tick. With a side of 9 the first runs from
      // v 3, h 2 down to v 5, h 4 and up to v 1, h 8, counted from the mark's corner.
      for (int32_t i = 0; i < 3; ++i) {
        SolidPen(window, color);
        xi_move_to(window, XinPoint{v + i - 1, h});
        xi_line_to(window, XinPoint{v + i + 1, h + 2});
        xi_line_to(window, XinPoint{v + i - 3, h + side / 2 + 2});
      }
    }
  } else {
    Circle3d(window, mark, down ? 2 : 1, down ? btn->fore_color : 0xFFFFFF);
    if (checked) {
      const int32_t color = enabled ? btn->fore_color : disabled;
      const XinPen pen{1, 1, color};
      const XinBrush dot{1, color};
      XinWindowPenSet(window, &pen);
      XinWindowBrushSet(window, &dot);
      XinRect inside = mark;
      xi_rect_grow(&inside, -4);
      xi_itf_to_window_rect(window, &inside);
      XinWindowOvalDraw(window, &inside);
    }
  }
  if (no_text || !btn->text)
    return;
  XinRect label = rect;
  label.left = mark.right + 4;
  XinRect drawn{};
  Text(window, button, label, text_color, XI_ATR_VCENTER, 0, &drawn);
  (void)xi_clip_set(window, &rect);
  if (focused && drawn.right > drawn.left) {
    XinRect dotted{drawn.top - 1, drawn.left - 1, drawn.bottom + 1, drawn.right + 1};
    xi_draw_focus_frame(window, &dotted);
  }
}

//! Whether the button beside this one in its container (offset -1 before, 1 after) is checked.
bool NeighbourChecked(XI_OBJ* button, int32_t offset) {
  const XI_OBJ* parent = button->parent;
  if (!parent || parent->type != XIT_CONTAINER)
    return false;
  // The first child has nothing before it and the last nothing after it; both cases count as not
  // checked.
  const int32_t at = xi_child_index(button) + offset;
  if (at < 0 || at >= parent->nbr_children)
    return false;
  const XI_OBJ* neighbour = parent->children[at];
  return neighbour->type == XIT_BTN && neighbour->v.btn && neighbour->v.btn->checked;
}

void DrawTab(XinWindow* window, XI_OBJ* button, XinRect rect, int16_t enabled, int16_t focused, int16_t checked,
             int32_t text_color) {
  XI_BTN_DATA* btn = button->v.btn;
  const std::string shown = Shown(btn->text);
  const int32_t index = button->parent ? xi_child_index(button) : 0;
  int32_t flags = (enabled ? 0 : 0x20) | (checked ? 0x02 : 0) | (enabled && btn->hover ? 0x04 : 0);
  XinRect native = rect;
  xi_itf_to_window_rect(window, &native);
  // When the themed call succeeds, the tab is complete and nothing may be drawn over it; the rest
  // of the method is the fallback.
  if (XinDrawThemedTab(window, index, shown.c_str(), &native, flags))
    return;
  XinRect tab = rect;
  // An unselected tab starts 3 units lower, so the selected one stands out above its neighbours.
  if (!checked)
    tab.top += 3;
  Fill(window, tab, Pref(XI_PREF_COLOR_CTRL));
  HLine(window, tab.top, tab.left, tab.right - 1, Pref(XI_PREF_COLOR_LIGHT));
  // An unselected tab leaves the edges it shares with a selected neighbour to that neighbour.
  if (checked || !NeighbourChecked(button, -1))
    VLine(window, tab.left, tab.top, tab.bottom, Pref(XI_PREF_COLOR_LIGHT));
  if (checked || !NeighbourChecked(button, 1))
    VLine(window, tab.right - 1, tab.top, tab.bottom, Pref(XI_PREF_COLOR_DARK));
  // Only an unselected tab is closed by a line at the bottom; the selected one stays open there.
  if (!checked)
    HLine(window, tab.bottom - 1, tab.left, tab.right, Pref(XI_PREF_COLOR_LIGHT));
  XinRect drawn{};
  Text(window, button, tab, enabled ? text_color : Pref(XI_PREF_COLOR_DISABLED_TEXT), XI_ATR_HCENTER | XI_ATR_VCENTER, 0,
       &drawn, checked != 0);
  if (focused && drawn.right > drawn.left) {
    XinRect dotted{drawn.top - 1, drawn.left - 2, drawn.bottom + 1, drawn.right + 2};
    xi_draw_focus_frame(window, &dotted);
  }
}

//! Draws the button at once or, for the buttons that redraw through invalidation, invalidates it.
void TrackRedraw(XI_OBJ* button) {
  XI_BTN_DATA* btn = button->v.btn;
  // Type 3 goes through invalidation in any case, types 0, 2 and 4 only when invalidate_redraw is
  // set, and the other types are drawn directly.
  if ((btn->invalidate_redraw && (btn->type == 0 || btn->type == 2 || btn->type == 4)) || btn->type == 3) {
    XinRect rect = btn->rect;
    xi_rect_grow(&rect, -4);
    xi_invalidate(xi_get_window(button), &rect);
    XinWindowUpdate(xi_get_window(button));
    return;
  }
  xi_button_redraw(button);
}

bool StillThere(XI_OBJ* itf, XI_OBJ* button, int32_t cid) {
  // The interface is tested first, because a handler may have closed it and it must not be
  // searched then. Comparing the pointer also catches a cid that now belongs to another object.
  return xi_itf_is_registered(itf) && xi_get_obj(itf, cid) == button;
}

// Only sends the event and leaves checked alone; that changes through xi_check. Neither the button
// nor its interface may be used after this call without StillThere, so a caller that goes on saves
// the cid beforehand.
int16_t Press(XI_OBJ* button) {
  XI_OBJ* itf = button->itf;
  XI_EVENT event = xi_event_make(XIE_BUTTON, button);
  (void)xi_event_send(itf, &event); // the interface is looked up again by the caller
  return 1;
}

//! Space, and 1 and 0 on check boxes, press a focused button.
bool PressKey(XI_OBJ* button, int32_t key) {
  const XI_BTN_DATA* btn = button->v.btn;
  if (key == ' ')
    return true;
  // The digits ask for a state rather than a toggle: 1 does nothing on a box already checked, and
  // 0 nothing on an unchecked one.
  return btn->type == 1 && ((key == '1' && !btn->checked) || (key == '0' && btn->checked));
}

int16_t NativeStep(XI_OBJ* button, XinEvent* native) {
  XI_BTN_DATA* btn = button->v.btn;
  XI_OBJ* itf = button->itf;
  const bool enabled = xi_obj_attrib(button) & XI_ATR_ENABLED;
  if (native->type == XinEventMouseDown && enabled && btn->label && native->mouse.button == 0) {
    const XinRect& full = btn->full_rect;
    const bool in_full = xi_rect_contains(full, native->mouse.v, native->mouse.h);
    // Only the part of full_rect outside the box, the label and the gap, is handled here as a
    // press; a click on the box itself is not turned into an event at this point.
    if (in_full && !xi_rect_contains(btn->rect, native->mouse.v, native->mouse.h)) {
      const int32_t cid = button->cid;
      Press(button);
      // The focus is set after the event, and only if the handler left the button in place.
      if (StillThere(itf, button, cid))
        (void)xi_focus_set(button, 3);
      return 1;
    }
  }
  XI_ITF_DATA* data = Data(button);
  if (native->type == XinEventKey && data && data->focus == button && btn->type == 1 &&
      (native->key.key == '1' || native->key.key == '0') && PressKey(button, native->key.key))
    return Press(button);
  return xi_form_keys_for_button(button, native);
}

} // namespace

bool xi_button_is_native(const XI_OBJ* object) {
  if (object && object->type == XIT_BTN && object->v.btn) {
    const XI_BTN_DATA* btn = object->v.btn;
    // These exclusions come first, so a button of type 4 or 5 is not native even with draw mode 2.
    // When neither mode decides, or the object is no button, the preference does.
    if (btn->type == 4 || btn->type == 5 || btn->draw_mode == 1)
      return false;
    if (btn->draw_mode == 2)
      return true;
  }
  return xi_get_pref(XI_PREF_NATIVE_BUTTONS) != 0;
}

void xi_button_rect_compute(XI_OBJ* button, int32_t index) {
  XI_BTN_DATA* btn = button->v.btn;
  XI_OBJ* parent = button->parent;
  if (parent && parent->type == XIT_CONTAINER && parent->v.container && parent->v.container->layout) {
    xi_container_button_rect(parent->v.container->layout, &btn->rect, index);
    // The layout places the buttons in cells and draws no frame around them, so none is framed.
    btn->in_frame = 0;
  } else {
    // Equal top and bottom stand for the default height: with a preference of 20, a top and bottom
    // of 40 give a bottom of 60.
    if (btn->rect.top == btn->rect.bottom)
      btn->rect.bottom = btn->rect.top + Pref(XI_PREF_EMPTY_HEIGHT);
    btn->in_frame = 0;
  }
  // Must come last, since it splits the rectangle that was just worked out.
  if (btn->label_def || btn->label)
    xi_button_label_place(button);
}

// Expects btn->rect to be the full rectangle and replaces it with the box alone. A second call
// without a newly computed rectangle would take the box for the whole and leave the label no room.
void xi_button_label_place(XI_OBJ* button) {
  XI_BTN_DATA* btn = button->v.btn;
  if (btn->type != 1 && btn->type != 2 && btn->type != 3)
    return;
  const XinRect full = btn->rect;
  // For type 1, a rectangle of top 10, left 20, bottom 30, right 120 gives a box from 13 to 26 and
  // from 20 to 33, with the label starting at 38. With right_box the two sides are mirrored.
  const int32_t height = btn->type == 1 ? 13 : 12;
  XinRect box{};
  box.top = full.top + (full.bottom - full.top - height) / 2;
  box.bottom = box.top + height;
  XinRect label = full;
  if (!btn->right_box) {
    box.left = full.left;
    box.right = full.left + kBoxWidth;
    label.left += kLabelInset;
  } else {
    box.right = full.right;
    box.left = full.right - kBoxWidth;
    label.right -= kLabelInset;
  }
  // Presses on the label's part of the full rectangle count as presses of the button.
  btn->full_rect = full;
  if (!btn->right_box)
    btn->full_rect.right = std::max(full.right, box.right + kLabelGap);
  else
    btn->full_rect.left = std::min(full.left, box.left - kLabelGap);
  btn->rect = box;
  // The native window covers the box only, so it is moved there in window coordinates.
  if (btn->native) {
    XinRect shown = box;
    xi_itf_to_window_rect(xi_get_window(button), &shown);
    XinWindowRectSet(btn->native, &shown);
  }
  // A label that is still a definition gets its rectangle written into it; an existing label
  // object is moved through xi_set_rect.
  if (btn->label_def) {
    auto* text = static_cast<XI_TEXT_DEF*>(btn->label_def->v);
    text->pixel_rect = label;
  } else if (btn->label) {
    xi_set_rect(btn->label, &label, 1);
  }
}

int16_t xi_is_checked(const XI_OBJ* object) {
  return object && object->type == XIT_BTN && object->v.btn ? object->v.btn->checked : 0;
}

void xi_check(XI_OBJ* button, int16_t state) {
  if (!button || button->type != XIT_BTN)
    return;
  XI_BTN_DATA* btn = button->v.btn;
  // Any nonzero state becomes 1, so that the comparison with checked below holds.
  state = state ? 1 : 0;
  const bool native = btn->native != nullptr;
  // An unchanged state ends the call only for buttons drawn here; a native window is still brought
  // into line with it.
  if (!native && btn->checked == state)
    return;
  btn->checked = state;
  XI_OBJ* parent = button->parent;
  const bool in_container = parent && parent->type == XIT_CONTAINER;
  if (!native) {
    if (btn->type == 0) {
      xi_obj_invalidate(button);
    } else if (!btn->invalidate_redraw && !(btn->type == 3 && !state)) {
      XinWindow* window = xi_get_window(button);
      xi_caret_suspend(window);
      xi_button_redraw(button);
      xi_caret_restore(window);
    } else if (xi_obj_visible(button)) {
      XinRect rect = btn->rect;
      if (btn->type == 3)
        rect.bottom += 1;
      xi_invalidate(xi_get_window(button), &rect);
    }
  } else if (btn->type == 1) {
    XinButtonCheckSet(btn->native, state);
  } else if ((btn->type == 2 || btn->type == 3) && in_container) {
    // The limit applies to all children of the container, not just to its buttons.
    if (parent->nbr_children > 30) {
      xi_raise(20089, 1);
      return;
    }
    std::vector<XinWindow*> windows;
    for (int16_t i = 0; i < parent->nbr_children; ++i)
      if (XI_OBJ* child = parent->children[i]; child->type == XIT_BTN && child->v.btn->native)
        windows.push_back(child->v.btn->native);
    XinRadioButtonsCheck(state ? btn->native : nullptr, windows.data(), int32_t(windows.size()));
  } else if (btn->type == 2 || btn->type == 3) {
    XinButtonCheckSet(btn->native, state);
  }
  // Exclusion covers types 2, 3 and 5 in a container, and only when one is being checked. Checking
  // B while A is checked clears A; clearing A alone leaves none checked.
  if (g_radioUpdate || !in_container || (btn->type != 2 && btn->type != 3 && btn->type != 5) || !state)
    return;
  g_radioUpdate = true;
  for (int16_t i = 0; i < parent->nbr_children; ++i) {
    XI_OBJ* other = parent->children[i];
    if (other != button && other->type == XIT_BTN && other->v.btn->checked)
      xi_check(other, 0);
  }
  g_radioUpdate = false;
}

void xi_button_hover_set(XI_OBJ* object, int16_t hover) {
  if (!object || object->type != XIT_BTN)
    return;
  XI_BTN_DATA* btn = object->v.btn;
  // The sound plays only on entering, when hover goes from 0 to nonzero, not on each move inside.
  // Repainting is left to the caller.
  if (hover && !btn->hover && btn->hover_sound && *btn->hover_sound)
    XinSoundPlay(btn->hover_sound, 0);
  btn->hover = hover;
}

void xi_button_redraw(XI_OBJ* button) {
  XI_BTN_DATA* btn = button->v.btn;
  if (btn->native)
    return;
  XI_ITF_DATA* data = Data(button);
  const int32_t attrib = xi_obj_attrib(button);
  xi_draw_button(button, &btn->rect, attrib & XI_ATR_ENABLED ? 1 : 0, attrib & XI_ATR_VISIBLE ? 1 : 0,
                 data && data->focus == button ? 1 : 0, btn->down, btn->is_default, btn->checked, 0, 1);
}

void xi_draw_button(XI_OBJ* button, const XinRect* rect, int16_t enabled, int16_t visible, int16_t focused,
                    int16_t down, int16_t dflt, int16_t checked, int16_t no_text, int16_t frame) {
  XI_ITF_DATA* data = Data(button);
  // An interface marked unpainted is skipped, as is an invisible button or one without interface
  // data.
  if (!visible || !data || data->unpainted)
    return;
  XI_BTN_DATA* btn = button->v.btn;
  // A caller may also draw a native button through this method; the output then goes to the
  // button's own window.
  XinWindow* window = btn->native ? btn->native : data->window;
  XinRect r = *rect;
  if (btn->type == 3)
    r.bottom += 1;
  if (!xi_clip_set(window, &r))
    return;
  XinWindowDrawModeSet(window, 0);
  const bool pressed = down || (btn->type == 5 && checked);
  // The colours are tried in order: pressed text colour, fore colour, system colour 8. Being
  // disabled overrides them all.
  int32_t text_color = pressed && btn->down_text_color ? btn->down_text_color
                       : btn->fore_color                ? btn->fore_color
                                                        : XinColorSystemGet(8);
  if (!enabled)
    text_color = Pref(XI_PREF_COLOR_DISABLED_TEXT);
  if (IsPushLook(btn->type))
    DrawPush(window, button, r, enabled, focused, down, dflt, checked, no_text, frame, text_color);
  else if (btn->type == 3)
    DrawTab(window, button, r, enabled, focused, checked, text_color);
  else
    DrawCheckOrRadio(window, button, r, enabled, focused, down, checked, no_text, text_color);
  // The drawing routines all return to this point, even when they stop early, so the clip never
  // outlasts the button.
  xi_clip_set(window, nullptr);
}

// Gives 1 for input used up here and 7 for a hover whose cursor preference is on. What the switch
// leaves over goes to xi_form_keys_for_button, whose answer is returned.
int16_t xi_button_event(XI_OBJ* button, XinEvent* native) {
  XI_BTN_DATA* btn = button->v.btn;
  if (!btn)
    return 0;
  if (btn->native)
    return NativeStep(button, native);
  XI_OBJ* itf = button->itf;
  XI_ITF_DATA* data = Data(button);
  const int32_t attrib = xi_obj_attrib(button);
  const bool enabled = attrib & XI_ATR_ENABLED, visible = attrib & XI_ATR_VISIBLE;
  const bool focused = data->focus == button;
  XinRect rect = btn->rect;
  XinWindow* window = data->window;
  switch (native->type) {
  case XinEventUpdate:
    xi_draw_button(button, &rect, enabled, visible, focused, btn->down, btn->is_default, btn->checked, 0, 1);
    return 0;
  case XinEventMouseDouble:
    // With the preference off, a double click does not start tracking; with it on, it is treated
    // like a first press.
    if (!Pref(kPrefDoubleAsPress))
      break;
    [[fallthrough]];
  case XinEventMouseDown: {
    XinRect hit = rect;
    if (InContainer(button))
      xi_rect_grow(&hit, -Pref(kPrefInset));
    if (native->mouse.button != 0 || !enabled || !visible || !xi_rect_contains(hit, native->mouse.v, native->mouse.h))
      break;
    // tracking lasts until the mouse button is released, while down follows the pointer in and out
    // of the button. The caret stays suspended and the mouse trapped for the same time, and the
    // release undoes both.
    btn->down = btn->tracking = 1;
    xi_caret_suspend(window);
    TrackRedraw(button);
    xi_mouse_take(button);
    XinWindowMouseTrap(window, 1);
    return 1;
  }
  case XinEventMouseUp: {
    // A release counts only if the press began on this button.
    if (!btn->tracking)
      break;
    btn->tracking = 0;
    if (btn->down) {
      btn->down = 0;
      TrackRedraw(button);
    }
    // The mouse and the caret are given back before the event goes out, because the handler may
    // close the interface along with its window.
    XinWindowMouseRelease();
    xi_caret_restore(window);
    // Letting go outside the button cancels the press without an event.
    if (xi_rect_contains(rect, native->mouse.v, native->mouse.h)) {
      const int32_t cid = button->cid;
      Press(button);
      if (!StillThere(itf, button, cid))
        return 1;
    }
    return 1;
  }
  case XinEventMouseMove: {
    const bool inside = xi_rect_contains(rect, native->mouse.v, native->mouse.h);
    if (btn->tracking) {
      // Repaints only when the pointer crosses the edge, not on every move.
      if (inside != (btn->down != 0)) {
        btn->down = btn->hover = inside ? 1 : 0;
        TrackRedraw(button);
      }
      return 1;
    }
    const bool shows_hover = btn->hover_bitmap || btn->type == 3;
    if (inside != (btn->hover != 0)) {
      xi_button_hover_set(button, inside ? 1 : 0);
      if (shows_hover)
        xi_button_redraw(button);
    }
    // Only buttons whose look depends on the pointer are remembered as the interface's hover
    // button.
    if (btn->hover && shows_hover)
      data->hover_button = button;
    // Which preference counts depends on the button: kPrefHand if it has hand_cursor set,
    // kPrefHandOff if it does not.
    if (btn->hover && enabled && visible &&
        ((btn->hand_cursor && Pref(kPrefHand)) || (!btn->hand_cursor && Pref(kPrefHandOff))))
      return 7;
    break;
  }
  case XinEventChar:
    if (focused && PressKey(button, native->key.key)) {
      Press(button);
      return 1;
    }
    break;
  case XinEventTimer: return 0;
  default: break;
  }
  return xi_form_keys_for_button(button, native);
}

void xi_default_button_redraw(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data || !data->window)
    return;
  XinWindow* window = data->window;
  xi_caret_suspend(window);
  std::vector<XI_OBJ*> stack{itf};
  XI_OBJ* found = nullptr;
  while (!stack.empty() && !found) {
    XI_OBJ* object = stack.back();
    stack.pop_back();
    // Children are pushed last to first, so they come off the stack in their own order and the
    // first default button in tree order is found.
    for (int16_t i = object->nbr_children - 1; i >= 0; --i) {
      XI_OBJ* child = object->children[i];
      if (child->type == XIT_GROUP || child->type == XIT_CELL || child->type == XIT_ROW || child->type == XIT_LIST)
        continue;
      stack.push_back(child);
    }
    if (object->type == XIT_BTN && object->v.btn->is_default)
      found = object;
  }
  if (found && !found->v.btn->native)
    xi_button_redraw(found);
  // A focused button is drawn as well, since its emphasis depends on the focus; the comparison
  // with found avoids drawing the same one twice.
  XI_OBJ* focus = data->focus;
  if (focus && focus != found && focus->type == XIT_BTN && !focus->v.btn->native)
    xi_button_redraw(focus);
  xi_caret_restore(window);
}

// The smallest visible filled rectangle around the point wins: one of 50 by 40, area 2000, beats
// one of 200 by 100, area 20000. With equal areas the first one met stays. Where no rectangle
// matches, the interface's own background is the answer; a result of 0 makes DrawPush fall back to
// the control colour.
int32_t xi_color_behind(XI_OBJ* itf, XinPoint point) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return 0;
  int32_t color = data->back_color;
  int64_t best = INT64_MAX;
  std::vector<XI_OBJ*> stack{itf};
  while (!stack.empty()) {
    XI_OBJ* object = stack.back();
    stack.pop_back();
    for (int16_t i = 0; i < object->nbr_children; ++i) {
      XI_OBJ* child = object->children[i];
      if (child->type == XIT_RECT && child->v.rect->back_color && xi_obj_visible(child)) {
        const XinRect& r = child->v.rect->rect;
        // Widened before multiplying, so the area of a very large rectangle does not overflow 32
        // bits.
        const int64_t area = int64_t(r.bottom - r.top) * (r.right - r.left);
        if (xi_rect_contains(r, point.v, point.h) && area < best) {
          best = area;
          color = child->v.rect->back_color;
        }
      } else if (child->type == XIT_FORM || child->type == XIT_CONTAINER) {
        // Only forms and containers are searched further, so rectangles inside other kinds of
        // object do not count.
        stack.push_back(child);
      }
    }
  }
  return color;
}
