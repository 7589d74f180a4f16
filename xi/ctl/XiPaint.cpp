/*
 * Paints an interface's background, rectangles, lines and static texts, and draws and tracks the
 * small buttons of fields and lists. The background painter cuts the window along the edges of the
 * opaque objects and paints the pieces between them, so it does not draw over those objects. The
 * two button handlers turn native events into XIE_BUTTON events; a field's press is kept in one
 * static record, a list's press in the list's own data. Drawing uses the window's current clip,
 * pen and brush, which the helpers leave changed, so xi_paint_uncovered without a bitmap depends
 * on what its caller has set.
 */
#include "xi/ctl/XiPaint.h"

#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "host/native/XinThemed.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiDraw.h"
#include "xi/XiEvent.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiDispatch.h"
#include "xi/ctl/XiFocus.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kPrefAltDown = 32;

//! The one field button a press can track at a time.
struct FieldButtonState {
  // Compared with other pointers but not followed, so a field deleted during a press is not read
  // through it.
  XI_OBJ* field = nullptr;
  // pressed: drawn down, which needs the pointer inside the button. tracking: a press is under
  // way, from mouse down to mouse up, even while the pointer is outside. hot: the pointer was
  // found over the button while no press was tracked.
  int16_t pressed = 0, tracking = 0, hot = 0;
};

FieldButtonState& FieldButton() {
  static FieldButtonState state;
  return state;
}

int32_t Pref(int32_t index) {
  return int32_t(xi_get_pref(index));
}

// Decides whether the background under the object may be left unpainted. A rectangle whose bitmap
// has a transparent colour lets the background through and does not count; -1 means that the
// bitmap has no such colour.
bool Opaque(XI_OBJ* object) {
  switch (object->type) {
  case XIT_RECT: return !(object->v.rect->bitmap && object->v.rect->bitmap->transparent_color != -1);
  case XIT_LIST:
  case XIT_SELF_DRAWN: return true;
  default: return false;
  }
}

void CollectOpaque(XI_OBJ* object, std::vector<XinRect>* rects) {
  for (int16_t i = 0; i < object->nbr_children; ++i) {
    XI_OBJ* child = object->children[i];
    // A hidden object is dropped together with its children, but containers and forms are walked
    // even when not visible, and their children are then tested one by one.
    if (!xi_obj_visible(child) && child->type != XIT_CONTAINER && child->type != XIT_FORM)
      continue;
    switch (child->type) {
    case XIT_GROUP:
    case XIT_LINE:
    case XIT_TEXT:
    case XIT_COLUMN: continue;
    default: break;
    }
    if (Opaque(child)) {
      XinRect rect{};
      if (xi_get_rect(child, &rect))
        rects->push_back(rect);
    }
    // A list's own rectangle already stands for its contents, so the walk stops there.
    if (child->type != XIT_LIST)
      CollectOpaque(child, rects);
  }
}

void SortedUnique(std::vector<int32_t>* edges) {
  std::sort(edges->begin(), edges->end());
  edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
}

// Paints one piece of background. Without a bitmap this is a plain rectangle in the pen and brush
// the window has at that moment.
void PaintCell(XI_OBJ* itf, const XinRect& cell, bool* first_bitmap) {
  XI_ITF_DATA* data = itf->v.itf;
  if (!data->bitmap) {
    XinWindowRectDraw(data->window, &cell);
    return;
  }
  if (*first_bitmap) {
    *first_bitmap = false;
    // Done once per paint, at the first piece. A background colour of 0 counts as not set and is
    // taken from the interface's colour, else the 3D face colour, else system colour 1. The value
    // stays in the bitmap, so a later paint finds it set.
    if (data->bitmap->background_color == 0)
      data->bitmap->background_color = data->back_color          ? data->back_color
                                       : Pref(XI_PREF_3D_LOOK) ? Pref(XI_PREF_ITF_FACE_COLOR)
                                                               : XinColorSystemGet(1);
  }
  XinRect window{};
  XinWindowRectGet(data->window, &window);
  // The window rectangle is the same for every piece and only the cell differs, so the pieces
  // belong to one layout of the bitmap instead of each starting its own.
  xi_bitmap_draw(data->bitmap, data->window, &window, &cell, 0);
}

void SolidPen(XinWindow* window, int32_t color) {
  const XinPen pen{1, 1, color};
  XinWindowPenSet(window, &pen);
}

void DrawLine(XI_OBJ* line) {
  XI_LINE_DATA* data = line->v.line;
  XinWindow* window = xi_get_window(line);
  if (!xi_obj_visible(line) || !window)
    return;
  xi_clip_set(window, nullptr);
  // In the 3D look the line's own colours are not used; data->well alone selects the kind of line.
  if (Pref(XI_PREF_3D_LOOK)) {
    xi_draw_3d_line(window, data->points[0], data->points[1], data->well);
    return;
  }
  SolidPen(window, data->fore_color ? data->fore_color : 0);
  if (data->back_color)
    XinWindowTextBackColorSet(window, data->back_color);
  xi_move_to(window, data->points[0]);
  xi_line_to(window, data->points[1]);
}

void DrawRect(XI_OBJ* object) {
  XI_RECT_DATA* data = object->v.rect;
  XinWindow* window = xi_get_window(object);
  // The clip is narrowed to the rectangle here, and nothing is drawn when that fails. From this
  // point on, the function must reach the reset at its end.
  if (!xi_obj_visible(object) || !window || !xi_clip_set(window, &data->rect))
    return;
  const XinRect& rect = data->rect;
  switch (data->style) {
  case 0:
  case 5: {
    // Matches Opaque: such a rectangle is not counted as covering, so the background has been
    // painted beneath it, and a fill here would hide that background behind the transparent parts.
    const bool see_through = data->bitmap && data->bitmap->transparent_color != -1;
    if (!see_through) {
      const XinBrush brush{1, data->back_color ? data->back_color : XinColorSystemGet(1)};
      XinWindowBrushSet(window, &brush);
      if (data->style == 0)
        SolidPen(window, data->fore_color ? data->fore_color : 0);
      else {
        // Style 5 is the fill of style 0 without its outline, hence the pen of width 0.
        const XinPen hollow{0, 0, 0xFFFFFF};
        XinWindowPenSet(window, &hollow);
      }
      xi_rect_draw(window, &rect);
    }
    break;
  }
  case 1:
  case 2:
    xi_draw_3d_rect(window, &rect, data->style == 1 ? 1 : 0, 1, data->light_color, data->back_color,
                    data->shadow_color, 1);
    break;
  case 3:
  case 4: {
    // Styles 3 and 4 draw two bevels, the second one pixel further in and with the opposite
    // direction flag. Style 4 passes 1 outside and 0 inside, style 3 the reverse, which gives a
    // ridge or groove instead of a step.
    xi_draw_3d_rect(window, &rect, data->style == 4 ? 1 : 0, 1, data->light_color, data->back_color,
                    data->shadow_color, 0);
    XinRect inner = rect;
    xi_rect_grow(&inner, -1);
    xi_draw_3d_rect(window, &inner, data->style == 4 ? 0 : 1, 1, data->light_color, data->back_color,
                    data->shadow_color, 0);
    break;
  }
  case 6: {
    XinRect shown = rect;
    xi_itf_to_window_rect(window, &shown);
    // The themed call gets window coordinates, so it works on a converted copy; the 3D fallback
    // takes the unconverted rectangle.
    if (!XinDrawThemedTab(window, -1, nullptr, &shown, 1))
      xi_draw_3d_rect(window, &rect, 0, 1, data->light_color, data->back_color, data->shadow_color, 1);
    break;
  }
  default: break;
  }
  if (data->bitmap) {
    XinRect inside = rect;
    // Keeps the bitmap off the one-pixel border. Style 5 has no border, so its bitmap fills the
    // whole rectangle.
    if (data->style != 5)
      xi_rect_grow(&inside, -1);
    xi_bitmap_draw(data->bitmap, window, &inside, &inside, 0);
  }
  xi_clip_set(window, nullptr);
}

void DrawText(XI_OBJ* object) {
  XI_TEXT_DATA* data = object->v.text;
  XinWindow* window = xi_get_window(object);
  if (!xi_obj_visible(object) || !window || !data->text)
    return;
  XiFont font;
  xi_drawing_font(object, &font);
  int32_t color = data->fore_color ? data->fore_color : XinColorSystemGet(8);
  // The disabled colour replaces even a colour set for this text.
  if (!(data->attrib & XI_ATR_ENABLED))
    color = Pref(XI_PREF_COLOR_DISABLED_TEXT);
  XinWindowTextForeColorSet(window, color);
  XinWindowTextOpaqueSet(window, data->back_color ? 1 : 0);
  if (data->back_color)
    XinWindowTextBackColorSet(window, data->back_color);
  XinRect drawn{};
  xi_draw_text_in_rect(window, font, &data->rect, data->text, data->attrib | 0x2000, 0, data->mnemonic,
                       data->mnemonic_instance, 0, &drawn);
  XinWindowTextOpaqueSet(window, 0);
  XI_ITF_DATA* itf = xi_itf_data(object->itf);
  // A label shows the focus of the object it belongs to. The frame follows the text as drawn, not
  // the text's rectangle: drawn at top 10, left 20, bottom 24, right 80, it becomes 8, 18, 26, 84.
  // Text that came out with no width gets no frame.
  if (data->label_of && itf && itf->focus == data->label_of && drawn.right > drawn.left) {
    const XinRect dotted{drawn.top - 2, drawn.left - 2, drawn.bottom + 2, drawn.right + 4};
    xi_draw_focus_frame(window, &dotted);
  }
}

bool FieldButtonShown(XI_OBJ* field) {
  return field && field->type == XIT_FIELD && field->v.field && field->v.field->has_button;
}

} // namespace

// Tries the object, then its interface, then the default font, and stops at the first that yields
// one. The interface is not asked twice when it is the object itself.
void xi_drawing_font(XI_OBJ* object, XiFont* out) {
  xi_get_obj_font(object, out);
  if (*out)
    return;
  if (object->itf && object->itf != object)
    xi_get_obj_font(object->itf, out);
  if (!*out)
    XiFont::GetDefault(out);
}

void xi_paint_background(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data || (!data->back_color && !data->bitmap))
    return;
  XinDrawTools tools;
  XinDrawToolsDefaultInit(&tools);
  // The pen has no width, so neighbouring pieces meet without outlines between them. PaintCell
  // draws with these tools, so they must be set before xi_paint_uncovered is called.
  tools.pen = XinPen{0, 0, 0xFFFFFF};
  if (data->back_color)
    tools.brush = XinBrush{1, data->back_color};
  XinWindowDrawToolsSet(data->window, &tools);
  XinWindowClipSet(data->window, nullptr);
  xi_paint_uncovered(itf, nullptr);
}

// Uses the edges of all opaque rectangles as grid lines, so that each grid cell lies wholly inside
// or wholly outside any one of them. One rectangle at top 10, left 20, bottom 30, right 60 gives
// columns 0-20-60-9999 and rows 0-10-30-9999: nine cells, of which the middle one is covered and
// eight are painted.
void xi_paint_uncovered(XI_OBJ* itf, const XinRect* clip) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return;
  std::vector<XinRect> opaque;
  CollectOpaque(itf, &opaque);
  bool first_bitmap = true;
  if (opaque.empty()) {
    XinRect whole{};
    XinWindowRectGet(data->window, &whole);
    if (clip && !xi_rect_intersect(&whole, whole, *clip))
      return;
    PaintCell(itf, whole, &first_bitmap);
    return;
  }
  // The outer bounds make the grid reach beyond the objects on every side; without them, the area
  // around the outermost edges would have no cells.
  std::vector<int32_t> hs{0, 9999}, vs{0, 9999};
  for (const XinRect& rect : opaque) {
    hs.push_back(rect.left);
    hs.push_back(rect.right);
    vs.push_back(rect.top);
    vs.push_back(rect.bottom);
  }
  // Objects that share an edge would otherwise produce cells of zero width or height. Sorting must
  // come first, as std::unique drops only adjacent duplicates.
  SortedUnique(&hs);
  SortedUnique(&vs);
  for (size_t row = 0; row + 1 < vs.size(); ++row) {
    for (size_t column = 0; column + 1 < hs.size(); ++column) {
      XinRect cell{vs[row], hs[column], vs[row + 1], hs[column + 1]};
      bool covered = false;
      for (const XinRect& rect : opaque) {
        XinRect both{};
        if (xi_rect_intersect(&both, cell, rect)) {
          covered = true;
          break;
        }
      }
      if (covered)
        continue;
      if (clip && !xi_rect_intersect(&cell, cell, *clip))
        continue;
      // The grid is built from unscrolled positions, so a cell that starts beyond the fixed part
      // is moved by the scroll offset: with scroll_v 40, a top of 100 becomes 60. The cover test
      // has to come before this shift.
      if (cell.top >= data->fixed_v && cell.left >= data->fixed_h)
        xi_rect_offset(&cell, -data->scroll_h, -data->scroll_v);
      PaintCell(itf, cell, &first_bitmap);
    }
  }
}

// Builds a drawing order from the direct children that are rectangles, then draws it from front to
// back of the list. A rectangle goes before the first one already placed that lies wholly inside
// it, otherwise to the end, so an outer rectangle cannot paint over an inner one.
void xi_paint_rects_in_order(XI_OBJ* itf) {
  std::vector<XI_OBJ*> order;
  for (int16_t i = 0; i < itf->nbr_children; ++i) {
    XI_OBJ* rect = itf->children[i];
    if (rect->type != XIT_RECT)
      continue;
    auto place = order.end();
    for (auto at = order.begin(); at != order.end(); ++at) {
      XinRect both{};
      const XinRect& inner = (*at)->v.rect->rect;
      // The intersection equals the placed rectangle only when that one is fully contained; a
      // partial overlap does not count. Of two identical rectangles the later child is drawn
      // first, so the earlier one ends up on top.
      if (xi_rect_intersect(&both, inner, rect->v.rect->rect) && both.top == inner.top && both.left == inner.left &&
          both.bottom == inner.bottom && both.right == inner.right) {
        place = at;
        break;
      }
    }
    order.insert(place, rect);
  }
  for (XI_OBJ* rect : order)
    DrawRect(rect);
}

void xi_draw_simple(XI_OBJ* object) {
  switch (object->type) {
  case XIT_LINE: DrawLine(object); break;
  case XIT_RECT: DrawRect(object); break;
  case XIT_TEXT: DrawText(object); break;
  default: break;
  }
}

void xi_field_button_draw(XI_OBJ* field) {
  if (!FieldButtonShown(field) || !xi_obj_visible(field))
    return;
  XinWindow* window = xi_get_window(field);
  XI_FIELD_DATA* data = field->v.field;
  const FieldButtonState& state = FieldButton();
  // The static record may belong to another field, so its pressed and hot flags count only for the
  // field it names.
  const bool mine = state.field == field;
  // Every path after this must reach xi_caret_restore; the early return stands above it for that
  // reason.
  xi_caret_suspend(window);
  XinWindowDrawModeSet(window, 0);
  xi_clip_set(window, nullptr);
  XinRect themed = data->button_rect;
  xi_rect_grow(&themed, 1);
  xi_itf_to_window_rect(window, &themed);
  XinRect place = data->button_rect;
  const bool disabled = !(xi_obj_attrib(field) & XI_ATR_ENABLED);
  // Theme drawing comes first, on a copy one pixel larger and in window coordinates. When it
  // reports failure, the 3D bevel is drawn one pixel inside the button instead.
  if (!XinDrawThemedButton(window, nullptr, &themed, nullptr, mine && state.pressed, 0, disabled, 0, mine && state.hot,
                           nullptr)) {
    xi_rect_grow(&place, -1);
    xi_draw_3d_rect(window, &place, mine && state.pressed, 1, 0, 0, 0, 1);
  }
  XI_BITMAP* bitmap = data->button_bitmap ? data->button_bitmap : xi_drop_bitmap_get();
  if (bitmap) {
    int16_t width = 0, height = 0;
    xi_bitmap_size_get(bitmap, &width, &height);
    // Centres the bitmap at its own size: an 8 by 8 bitmap in a place 20 high and 16 wide starts 6
    // down and 4 across. The place itself is passed as the other rectangle.
    XinRect at{place.top + (place.bottom - place.top - height) / 2, place.left + (place.right - place.left - width) / 2,
               0, 0};
    at.bottom = at.top + height;
    at.right = at.left + width;
    xi_bitmap_draw(bitmap, window, &at, &place, 0);
  }
  xi_caret_restore(window);
}

int16_t xi_field_button_event(XI_OBJ* field, XinEvent* native) {
  if (!FieldButtonShown(field))
    return 0;
  XI_FIELD_DATA* data = field->v.field;
  FieldButtonState& state = FieldButton();
  XI_OBJ* itf = field->itf;
  XinWindow* window = xi_get_window(field);
  const XinRect& rect = data->button_rect;
  switch (native->type) {
  // Returns 0 although it has drawn, so the caller still treats the update as unhandled.
  case XinEventUpdate: xi_field_button_draw(field); return 0;
  case XinEventMouseDown:
    if (native->mouse.button != 0 || !xi_obj_focusable(field) || !xi_rect_contains(rect, native->mouse.v, native->mouse.h))
      return 0;
    // Takes the record over from whichever field held it. The hot flag survives only if this field
    // already owned it.
    state = FieldButtonState{field, 1, 1, state.field == field ? state.hot : int16_t(0)};
    xi_field_button_draw(field);
    xi_mouse_take(field);
    XinWindowMouseTrap(window, 0);
    return 1;
  case XinEventMouseMove: {
    const int16_t inside = xi_rect_contains(rect, native->mouse.v, native->mouse.h) ? 1 : 0;
    // During a press the button goes up and down as the pointer leaves and enters. Moves outside
    // it are still reported as handled, because the press continues until mouse up.
    if (state.field == field && state.tracking) {
      if (state.pressed != inside) {
        state.pressed = inside;
        xi_field_button_draw(field);
      }
      return 1;
    }
    const int16_t hot = state.field == field ? state.hot : 0;
    // Acts only on a change. The mouse is trapped while the pointer is over the button, so that
    // the move that leaves it also arrives here and can clear the hot look.
    if (hot != inside) {
      state = FieldButtonState{field, 0, 0, inside};
      xi_field_button_draw(field);
      if (inside)
        XinWindowMouseTrap(window, 0);
      else
        XinWindowMouseRelease();
    }
    return inside;
  }
  case XinEventMouseUp: {
    if (state.field != field || !state.tracking)
      return 0;
    XinWindowMouseRelease();
    // The press is closed and redrawn before the application is called, so code run by its events
    // finds no press under way.
    state.pressed = state.tracking = 0;
    xi_field_button_draw(field);
    // The event goes out only when the release is inside and the field gets the focus. Moving the
    // focus runs application code that may refuse it or delete the field, hence the check that the
    // field still exists; itf was read beforehand so that this check does not touch the field.
    if (xi_rect_contains(rect, native->mouse.v, native->mouse.h) && xi_focus_set(field, 3) &&
        xi_obj_alive(itf, field)) {
      XI_EVENT event = xi_event_make(XIE_BUTTON, field);
      (void)xi_event_send(itf, &event); // nothing follows the press here
    }
    return 1;
  }
  case XinEventChar:
    // The key set in the preferences has the effect of a click, but moves no focus here.
    if (xi_key_with_modifiers(native) == Pref(kPrefAltDown)) {
      XI_EVENT event = xi_event_make(XIE_BUTTON, field);
      (void)xi_event_send(itf, &event); // nothing follows the press here
      return 1;
    }
    return 0;
  default: return 0;
  }
}

namespace {

// Index of the preference handed to xi_draw_3d_rect for list buttons, in the place where the other
// calls pass 1.
constexpr int32_t kPrefButtonBevel = 58;
constexpr int32_t kFlatGrey = 0xC0C0C0;
constexpr int32_t kWhite = 0xFFFFFF;

//! The list's data when the list shows its button, else null.
XI_LIST_DATA* ListButton(XI_OBJ* list) {
  if (!list || list->type != XIT_LIST || !list->v.list || !list->v.list->has_button)
    return nullptr;
  return list->v.list;
}

void DrawListButton(XI_OBJ* list) {
  XinWindow* window = xi_get_window(list);
  if (!window || !xi_obj_visible(list))
    return;
  const XI_LIST_DATA* data = list->v.list;
  xi_list_button_draw(window, &data->button_rect, data->button_down, data->button_bitmap);
}

// Fills without an outline and leaves its pen and brush set in the window.
void FillRect(XinWindow* window, const XinRect& rect, int32_t color) {
  const XinPen hollow{0, 0, kWhite};
  const XinBrush brush{1, color};
  XinWindowPenSet(window, &hollow);
  XinWindowBrushSet(window, &brush);
  xi_rect_draw(window, &rect);
}

//! Two 2-pixel-thick strokes crossing at the button's centre, half its smaller side long.
void DrawPlus(XinWindow* window, const XinRect& rect, int16_t down) {
  const int32_t shift = down ? 1 : 0;
  const int32_t v = (rect.top + rect.bottom) / 2 + shift;
  const int32_t h = (rect.left + rect.right) / 2 + shift;
  // A quarter of the smaller side, to each side of the centre, but at least 1. A button 20 high
  // and 16 wide at 0, 0 has its centre at 10, 8 and an arm of 4, so the horizontal stroke is 9, 4,
  // 11, 12. A pressed button moves both strokes by one pixel down and right.
  const int32_t arm = std::max<int32_t>(1, std::min(rect.bottom - rect.top, rect.right - rect.left) / 4);
  FillRect(window, XinRect{v - 1, h - arm, v + 1, h + arm}, 0);
  FillRect(window, XinRect{v - arm, h - 1, v + arm, h + 1}, 0);
}

} // namespace

// Layers the button from the outside in: a black outline with white fill, the bevel or grey face
// one pixel inside, then the bitmap or the plus. It needs no list, so visibility is left to the
// caller.
void xi_list_button_draw(XinWindow* window, const XinRect* rect, int16_t down, XI_BITMAP* bitmap) {
  if (!window || !rect)
    return;
  xi_clip_set(window, nullptr);
  XinWindowDrawModeSet(window, 0);
  SolidPen(window, 0);
  const XinBrush white{1, kWhite};
  XinWindowBrushSet(window, &white);
  xi_rect_draw(window, rect);
  XinRect inside = *rect;
  xi_rect_grow(&inside, -1);
  if (Pref(XI_PREF_3D_LOOK))
    xi_draw_3d_rect(window, &inside, down, Pref(kPrefButtonBevel), 0, 0, 0, 1);
  else
    FillRect(window, inside, kFlatGrey);
  if (!bitmap) {
    DrawPlus(window, *rect, down);
    return;
  }
  XinRect picture = *rect;
  xi_rect_grow(&picture, -2);
  xi_bitmap_draw(bitmap, window, &picture, &picture, 0);
}

// Runs a press like the field button's, but with the flags in the list's data, without a hot state
// and without moving the focus.
int16_t xi_list_button_event(XI_OBJ* list, XinEvent* native) {
  XI_LIST_DATA* data = ListButton(list);
  if (!data)
    return 0;
  const XinRect& rect = data->button_rect;
  switch (native->type) {
  case XinEventUpdate: DrawListButton(list); return 0; // the list paints itself as well
  case XinEventMouseDown:
    if (native->mouse.button != 0 || !xi_rect_contains(rect, native->mouse.v, native->mouse.h))
      return 0;
    data->button_down = data->button_tracking = 1;
    DrawListButton(list);
    xi_mouse_take(list);
    XinWindowMouseTrap(xi_get_window(list), 0);
    return 1;
  case XinEventMouseMove: {
    // Moves and releases belong to the button only after a press that began on it; others are left
    // unhandled.
    if (!data->button_tracking)
      return 0;
    const int16_t inside = xi_rect_contains(rect, native->mouse.v, native->mouse.h) ? 1 : 0;
    if (inside != data->button_down) {
      data->button_down = inside;
      DrawListButton(list);
    }
    return 1;
  }
  case XinEventMouseUp: {
    if (!data->button_tracking)
      return 0;
    XinWindowMouseRelease();
    data->button_down = data->button_tracking = 0;
    DrawListButton(list);
    if (xi_rect_contains(rect, native->mouse.v, native->mouse.h)) {
      // Sent last: the flags are cleared and the button redrawn, and the list is not used again
      // once the handler has run.
      XI_EVENT event = xi_event_make(XIE_BUTTON, list);
      (void)xi_event_send(list->itf, &event); // nothing follows the press here
    }
    return 1;
  }
  default: return 0;
  }
}
