/*
 * Converts between form units, interface pixels and window pixels, and runs an interface's
 * scrolling on top of that. The scroll state lives in XI_ITF_DATA: pos, extent and visible are
 * form units, while scroll and fixed are pixels, so pos and scroll must change together. Drawing
 * wrappers shift their coordinates by the scroll offsets before calling the native layer. Native
 * events enter through xi_itf_scroll_event, which turns a bar action into a clamped distance for
 * ScrollBy, or on a resize places the bars again and recomputes the visible part. One pending flag
 * is shared by all interfaces.
 */
#include "xi/XiCoords.h"

#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiDraw.h"
#include "xi/XiEvent.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"

#include <algorithm>
#include <cstring>

namespace {

//! Set while a scroll or invalidation has not been painted yet.
bool g_scrollPending = false;

// Keeps the low 16 bits with their sign, so 40000 becomes -25536.
int32_t Cut16(int32_t value) {
  return int32_t(int16_t(value));
}

//! Eight form units in pixels: the interface's sizes, else the default font's.
void Sizes(XI_OBJ* itf, int32_t* width, int32_t* height) {
  if (XI_ITF_DATA* data = xi_itf_data(itf)) {
    *width = data->fu_width;
    *height = data->fu_height;
    return;
  }
  // Reached for a null or non-interface object as well, so conversions work without an interface.
  XiFont font;
  XiFont::GetDefault(&font);
  *width = xi_font_width(font);
  *height = xi_font_height(font);
}

// Multiplying before dividing keeps the fraction until the end: 12 units at width 7 give 84 / 8 =
// 10 pixels, where dividing first would give 7.
void ToPixels(int32_t width, int32_t height, XinPoint* points, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    points[i].v = Cut16(points[i].v * height / 8);
    points[i].h = Cut16(points[i].h * width / 8);
  }
}

// Null when the window belongs to no interface; callers then treat the coordinates as unscrolled.
XI_ITF_DATA* DataOf(XinWindow* window) {
  return xi_itf_data(xi_itf_from_window(window));
}

// Both directions must pass. With fixed_v 20 and fixed_h 0, a point at v = 10 lies in the fixed
// area and does not scroll sideways either.
bool Beyond(const XI_ITF_DATA* data, int32_t v, int32_t h) {
  return v >= data->fixed_v && h >= data->fixed_h;
}

XinRect WindowRect(XinWindow* window) {
  XinRect rect{};
  XinWindowRectGet(window, &rect);
  return rect;
}

//! Scroll amounts of the bars' actions 1 to 4 in form units.
int32_t Step(bool vertical, int32_t action) {
  // A vertical line step of 8 units is one fu_height; a horizontal one of 32 is four times
  // fu_width. The larger steps are 80 units either way.
  switch (action) {
  case 1: return vertical ? -8 : -32;
  case 2: return vertical ? 8 : 32;
  case 3: return -80;
  case 4: return 80;
  default: return 0;
  }
}

// Taking the maximum with 0 last makes 0 win when everything fits: position 16, extent 80 and
// visible 120 give min(16, -40), then 0.
int32_t Clamp(int32_t position, int32_t extent, int32_t visible) {
  return std::max(0, std::min(position, extent - visible));
}

// Called twice for each scroll, with before = 1 ahead of the move and 0 after it. The handler may
// end the interface, so ScrollBy checks registration after both calls.
void SendScrolled(XI_OBJ* itf, int16_t before, int32_t dh, int32_t dv) {
  XI_EVENT event = xi_event_make(XIE_VIR_PAN, nullptr);
  event.scroll.before = before;
  event.scroll.dh = dh;
  event.scroll.dv = dv;
  // Straight to the handler: the scroll runs inside a delivery already.
  if (XI_ITF_DATA* data = xi_itf_data(itf); data && data->handler)
    data->handler(itf, &event);
}

//! Moves the interface's scroll positions by the form-unit distances and scrolls the window.
void ScrollBy(XI_OBJ* itf, int32_t dh_fu, int32_t dv_fu) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  XinWindow* window = data->window;
  // Runs before the offsets change, so painting done here still uses the old scroll position.
  XinWindowUpdate(window);
  XinPoint distance{dv_fu, dh_fu};
  xi_fu_to_pixel(itf, &distance, 1);
  xi_caret_suspend(window);
  SendScrolled(itf, 1, distance.h, distance.v);
  // After the handler has ended the interface, data and window may no longer be used, not even to
  // restore the caret.
  if (!xi_itf_is_registered(itf))
    return;
  // The distance is added in both units. Multiples of 8 convert without a remainder, such as 32
  // units at fu_width 7 to 28 pixels, which keeps pos and scroll in step.
  data->pos_h += dh_fu;
  data->pos_v += dv_fu;
  data->scroll_h += distance.h;
  data->scroll_v += distance.v;
  XinRect area = WindowRect(window);
  // Only the part beyond the fixed area moves. The picture goes against the position: scrolling
  // down by 15 pixels shifts it by -15.
  area.top = data->fixed_v;
  area.left = data->fixed_h;
  XinWindowRectScroll(window, &area, -distance.h, -distance.v);
  g_scrollPending = distance.h != 0 || distance.v != 0;
  xi_itf_scroll_bars_set(itf);
  // Needs the new offsets, because the native controls are positioned from them.
  xi_itf_native_children_place(itf);
  SendScrolled(itf, 0, distance.h, distance.v);
  if (xi_itf_is_registered(itf))
    xi_caret_restore(window);
}

// Creates, moves or destroys one bar as needed. The caller must store the result over its old
// handle, which is dead once the bar was destroyed; null means no bar, also when creation fails.
XinWindow* PlaceBar(XI_OBJ* itf, XinWindow* bar, bool wanted, const XinRect& rect, bool vertical) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!wanted) {
    if (bar)
      XinWindowDestroy(bar);
    return nullptr;
  }
  if (bar) {
    XinWindowRectSet(bar, &rect);
    return bar;
  }
  XinWindowDef def;
  std::memset(&def, 0, sizeof def);
  XinRect place = rect;
  def.kind = vertical ? XinDefVScrollBar : XinDefHScrollBar;
  // xi_itf_scroll_event tells the two bars apart from other controls by these ids.
  def.id = vertical ? kXiItfVScrollCid : kXiItfHScrollCid;
  def.rect = &place;
  def.visible = 1;
  def.enabled = 1;
  def.parent = data->window;
  XinWindow* made = nullptr;
  return XinWindowCreate(&made, &def) ? made : nullptr;
}

void PlaceBars(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  const XinRect window = WindowRect(data->window);
  const int32_t barWidth = int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH));
  const int32_t barHeight = int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT));
  // Each bar stops short of the other when both are wanted, leaving the corner free. In a window
  // 300 wide and 200 high with bars of 16, the vertical one spans columns 284 to 300 and ends at
  // row 184. The want flags decide, since the handles are only being made here.
  const XinRect vertical{data->fixed_v, window.right - barWidth,
                         window.bottom - (data->want_hscroll ? barHeight : 0), window.right};
  const XinRect horizontal{window.bottom - barHeight, data->fixed_h, window.bottom,
                           window.right - (data->want_vscroll ? barWidth : 0)};
  data->vscroll_bar = PlaceBar(itf, data->vscroll_bar, data->want_vscroll, vertical, true);
  data->hscroll_bar = PlaceBar(itf, data->hscroll_bar, data->want_hscroll, horizontal, false);
}

} // namespace

void xi_fu_to_pixel(XI_OBJ* itf, XinPoint* points, int32_t count) {
  int32_t width = 0, height = 0;
  Sizes(itf, &width, &height);
  ToPixels(width, height, points, count);
}

void xi_pixel_to_fu(XI_OBJ* itf, XinPoint* points, int32_t count) {
  int32_t width = 0, height = 0;
  Sizes(itf, &width, &height);
  for (int32_t i = 0; i < count; ++i) {
    // Truncation makes a round trip lossy: 12 units at width 7 are 10 pixels, and those come back
    // as 80 / 7 = 11 units. A size of zero yields 0 instead of a division by zero.
    points[i].v = height ? Cut16(points[i].v * 8 / height) : 0;
    points[i].h = width ? Cut16(points[i].h * 8 / width) : 0;
  }
}

void xi_fu_to_pixel_font(const XiFont& font, XinPoint* points, int32_t count) {
  ToPixels(xi_font_width(font), xi_font_height(font), points, count);
}

void xi_fu_to_pixel_rect(XI_OBJ* itf, XinRect* rect) {
  // Treats the rectangle as two points, which relies on top, left, bottom, right lying in memory
  // like two v, h pairs.
  xi_fu_to_pixel(itf, reinterpret_cast<XinPoint*>(rect), 2);
}

void xi_pixel_to_fu_rect(XI_OBJ* itf, XinRect* rect) {
  xi_pixel_to_fu(itf, reinterpret_cast<XinPoint*>(rect), 2);
}

void xi_fu_to_pixel_font_rect(const XiFont& font, XinRect* rect) {
  xi_fu_to_pixel_font(font, reinterpret_cast<XinPoint*>(rect), 2);
}

int32_t xi_fu_round(int32_t value) {
  // The sign picks the direction of the added 4 because division truncates toward zero: 11 gives
  // 8, 12 gives 16 and -12 gives -16. Adding 4 to -12 would end at -8.
  return value >= 0 ? (value + 4) / 8 * 8 : (value - 4) / 8 * 8;
}

void xi_fu_point_round(XinPoint* point) {
  point->v = xi_fu_round(point->v);
  point->h = xi_fu_round(point->h);
}

XinRect* xi_itf_fu_rect(XI_OBJ* itf, XinRect* rect) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data || data->fu_height == 0 || data->fu_width == 0)
    return nullptr;
  // Dividing first counts whole cells only: 100 pixels at fu_height 15 are 6 rows, or 48 units,
  // and the partial row is dropped.
  const XinRect window = WindowRect(data->window);
  *rect = XinRect{0, 0, (window.bottom - window.top) / data->fu_height * 8,
                  (window.right - window.left) / data->fu_width * 8};
  return rect;
}

void xi_itf_to_window_point(XinWindow* window, XinPoint* point) {
  const XI_ITF_DATA* data = DataOf(window);
  if (!data || !Beyond(data, point->v, point->h))
    return;
  point->v -= data->scroll_v;
  point->h -= data->scroll_h;
}

void xi_itf_to_window_rect(XinWindow* window, XinRect* rect) {
  const XI_ITF_DATA* data = DataOf(window);
  if (!data || !Beyond(data, rect->top, rect->left))
    return;
  xi_rect_offset(rect, -data->scroll_h, -data->scroll_v);
}

// The fixed-area test here uses the window position, not the interface position. With fixed_v 20
// and scroll_v 30, window row 25 is interface row 55, while row 10 stays 10.
void xi_window_to_itf_point(XinWindow* window, XinPoint* point) {
  const XI_ITF_DATA* data = DataOf(window);
  if (!data || !Beyond(data, point->v, point->h))
    return;
  point->v += data->scroll_v;
  point->h += data->scroll_h;
}

void xi_scroll_offsets_get(XinWindow* window, int32_t* h, int32_t* v) {
  const XI_ITF_DATA* data = DataOf(window);
  *h = data ? data->scroll_h : 0;
  *v = data ? data->scroll_v : 0;
}

// A negative amount shrinks the rectangle and can turn it inside out, which xi_rect_empty reports
// as empty.
void xi_rect_grow(XinRect* rect, int32_t amount) {
  rect->top -= amount;
  rect->left -= amount;
  rect->bottom += amount;
  rect->right += amount;
}

void xi_rect_offset(XinRect* rect, int32_t dh, int32_t dv) {
  rect->top += dv;
  rect->bottom += dv;
  rect->left += dh;
  rect->right += dh;
}

// The top and left edges belong to the rectangle, the bottom and right ones do not, so adjoining
// rectangles never share a point.
bool xi_rect_contains(const XinRect& rect, int32_t v, int32_t h) {
  return rect.top <= v && v < rect.bottom && rect.left <= h && h < rect.right;
}

bool xi_rect_empty(const XinRect& rect) {
  return rect.left >= rect.right || rect.bottom <= rect.top;
}

bool xi_rect_intersect(XinRect* out, const XinRect& a, const XinRect& b) {
  // Computed in full before out is written, so out may be one of the inputs. It is written for an
  // empty result too, possibly with bottom above top.
  const XinRect both{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                     std::min(a.right, b.right)};
  if (out)
    *out = both;
  return !xi_rect_empty(both);
}

void xi_move_to(XinWindow* window, XinPoint point) {
  xi_itf_to_window_point(window, &point);
  XinWindowPenMove(window, &point);
}

void xi_line_to(XinWindow* window, XinPoint point) {
  xi_itf_to_window_point(window, &point);
  XinWindowLineDraw(window, &point);
}

void xi_rect_draw(XinWindow* window, const XinRect* rect) {
  if (!rect || xi_rect_empty(*rect))
    return;
  // Shifting a copy leaves the caller's rectangle in interface coordinates.
  XinRect shown = *rect;
  xi_itf_to_window_rect(window, &shown);
  XinWindowRectDraw(window, &shown);
}

void xi_text_draw(XinWindow* window, const XiFont& font, int32_t h, int32_t v, const char* text, int32_t length) {
  // The baseline decides: a text is scrolled only when its baseline lies strictly below the fixed area.
  const XI_ITF_DATA* data = DataOf(window);
  if (data && v > data->fixed_v && h >= data->fixed_h) {
    v -= data->scroll_v;
    h -= data->scroll_h;
  }
  XinWindowTextDraw(window, font ? font->GetNativeFont() : nullptr, h, v, text, length);
}

void xi_icon_draw(XinWindow* window, int32_t h, int32_t v, int32_t icon_id) {
  if (icon_id == 0)
    return;
  XinPoint point{v, h};
  xi_itf_to_window_point(window, &point);
  XinWindowIconDraw(window, point.h, point.v, icon_id);
}

void xi_invalidate(XinWindow* window, const XinRect* rect) {
  if (!rect) {
    XinWindowRectInvalidate(window, nullptr);
    return;
  }
  if (xi_rect_empty(*rect))
    return;
  XinRect shown = *rect;
  xi_itf_to_window_rect(window, &shown);
  XinRect clipped{};
  // A rectangle scrolled out of the window leaves the pending flag as it was.
  if (!xi_rect_intersect(&clipped, shown, WindowRect(window)))
    return;
  XinWindowRectInvalidate(window, &clipped);
  // Until the next update or destroy event, xi_itf_scroll_event drops the up and down keys.
  g_scrollPending = true;
}

void xi_scroll_rect(XinWindow* window, const XinRect* rect, int32_t dh, int32_t dv) {
  XinRect shown = *rect;
  xi_itf_to_window_rect(window, &shown);
  // The distances go to the native call unchanged, so they are the movement of the picture;
  // ScrollBy negates its own because those are changes of position.
  XinWindowRectScroll(window, &shown, dh, dv);
  g_scrollPending = dh != 0 || dv != 0;
}

int16_t xi_paint_needed(XinWindow* window, const XinRect* rect) {
  XinRect shown = *rect;
  xi_itf_to_window_rect(window, &shown);
  return XinWindowPaintNeeds(window, &shown);
}

// Changes the rectangle in place, even when it returns false, so callers pass a copy if they still
// need the original. For a window without an interface only the parts above row 0 and left of
// column 0 are cut off.
bool xi_visible_rect(XinWindow* window, XinRect* rect) {
  xi_itf_to_window_rect(window, rect);
  const XI_ITF_DATA* data = DataOf(window);
  const int32_t fixedV = data ? data->fixed_v : 0;
  const int32_t fixedH = data ? data->fixed_h : 0;
  if (rect->bottom <= fixedV || rect->right <= fixedH)
    return false;
  rect->top = std::max(rect->top, fixedV);
  rect->left = std::max(rect->left, fixedH);
  const XinRect window_rect = WindowRect(window);
  if (data && data->vscroll_bar) {
    const int32_t edge = window_rect.right - int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH));
    // A rectangle starting exactly at the edge passes and comes out with zero width.
    if (rect->left > edge)
      return false;
    rect->right = std::min(rect->right, edge);
  }
  if (data && data->hscroll_bar) {
    const int32_t edge = window_rect.bottom - int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT));
    if (rect->top > edge)
      return false;
    rect->bottom = std::min(rect->bottom, edge);
  }
  return true;
}

// On true the clip stays set for the drawing that follows; on false the window's clip has not been
// touched.
bool xi_draw_begin(XinWindow* window, const XinRect* rect, bool only_if_needed) {
  XinRect shown = *rect;
  if (!xi_visible_rect(window, &shown))
    return false;
  if (only_if_needed && !XinWindowPaintNeeds(window, &shown))
    return false;
  XinWindowClipSet(window, &shown);
  return true;
}

bool xi_clip_set(XinWindow* window, const XinRect* rect) {
  if (!rect) {
    XinWindowClipSet(window, nullptr);
    return true;
  }
  XinRect clip = *rect;
  if (!xi_visible_rect(window, &clip))
    return false;
  // Covers the zero width that xi_visible_rect lets through at the vertical bar's edge: the clip
  // becomes one pixel wide rather than empty.
  if (clip.right <= clip.left)
    clip.right = clip.left + 1;
  if (clip.top > clip.bottom)
    clip.top = clip.bottom;
  XinWindowClipSet(window, &clip);
  return true;
}

// Remembers the object only while its scrolled rectangle meets the window; one without a
// rectangle, or out of view, clears the entry. Nothing changes while the interface is marked
// unpainted.
void xi_pending_obj_set(XI_OBJ* object) {
  XI_ITF_DATA* data = object ? xi_itf_data(object->itf) : nullptr;
  if (!data || data->unpainted)
    return;
  XinRect rect{};
  if (!xi_get_rect(object, &rect)) {
    data->pending_obj = nullptr;
    return;
  }
  xi_itf_to_window_rect(data->window, &rect);
  data->pending_obj = xi_rect_intersect(nullptr, rect, WindowRect(data->window)) ? object : nullptr;
}

bool xi_scroll_pending() {
  return g_scrollPending;
}

void xi_itf_scroll_setup(XI_OBJ* itf, int32_t fixed_v, int32_t fixed_h, int16_t want_v, int16_t want_h) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return;
  // Must be set before the update call below, which does nothing for an interface that is not
  // scrollable.
  data->scrollable = 1;
  XinPoint fixed{fixed_v, fixed_h};
  xi_fu_to_pixel(itf, &fixed, 1);
  data->fixed_v = fixed.v;
  data->fixed_h = fixed.h;
  data->pos_v = data->pos_h = 0;
  data->scroll_v = data->scroll_h = 0;
  data->want_vscroll = want_v;
  data->want_hscroll = want_h;
  XinRect content{};
  xi_get_rect(itf, &content);
  // Only the content beyond the fixed area scrolls, so fixed_v and fixed_h have to be converted to
  // pixels before this.
  XinPoint extent{content.bottom - data->fixed_v, content.right - data->fixed_h};
  xi_pixel_to_fu(itf, &extent, 1);
  xi_fu_point_round(&extent);
  // Set up before the children exist, the interface's rectangle is still empty: keep the extent the
  // definition's rectangle and the children already gave.
  data->extent_v = std::max(data->extent_v, extent.v);
  data->extent_h = std::max(data->extent_h, extent.h);
  // The bars come before the update, which subtracts a bar's size only if its handle exists.
  PlaceBars(itf);
  xi_itf_scroll_update(data->window, itf);
  xi_invalidate(data->window, nullptr);
}

void xi_itf_scroll_update(XinWindow* window, XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data || !data->scrollable)
    return;
  const XinRect rect = WindowRect(window);
  XinPoint visible{rect.bottom - rect.top - data->fixed_v -
                       (data->hscroll_bar ? int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)) : 0),
                   rect.right - rect.left - data->fixed_h -
                       (data->vscroll_bar ? int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)) : 0)};
  // Rounds to the nearest 8 units, so the visible size can come out slightly larger than the real
  // one: 12 units count as 16.
  xi_pixel_to_fu(itf, &visible, 1);
  xi_fu_point_round(&visible);
  data->visible_v = visible.v;
  data->visible_h = visible.h;
  // True when the view reaches past the end of the content, as after the window grew. With extent
  // 400, position 200 and visible 240, the position drops to 160.
  if (data->extent_v < data->pos_v + data->visible_v || data->extent_h < data->pos_h + data->visible_h) {
    data->pos_v = Clamp(data->pos_v, data->extent_v, data->visible_v);
    data->pos_h = Clamp(data->pos_h, data->extent_h, data->visible_h);
    XinPoint offsets{data->pos_v, data->pos_h};
    xi_fu_to_pixel(itf, &offsets, 1);
    // When the content is smaller than the window the outer test holds on every call; this one
    // avoids a full repaint if the offsets did not move.
    if (offsets.v != data->scroll_v || offsets.h != data->scroll_h) {
      xi_caret_suspend(window);
      data->scroll_v = offsets.v;
      data->scroll_h = offsets.h;
      xi_invalidate(window, nullptr);
      xi_itf_native_children_place(itf);
      xi_caret_restore(window);
    }
  }
  xi_itf_scroll_bars_set(itf);
}

// The bars work in form units, which is why the position in a control event can be used as a new
// pos without conversion.
void xi_itf_scroll_bars_set(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return;
  if (data->vscroll_bar)
    XinScrollBarSet(data->vscroll_bar, 1, 0, data->extent_v, data->visible_v, data->pos_v);
  if (data->hscroll_bar)
    XinScrollBarSet(data->hscroll_bar, 0, 0, data->extent_h, data->visible_h, data->pos_h);
}

// Walks the object and its descendants after the offsets changed: native buttons and list bars are
// moved, while rectangles and self-drawn objects get an event with their new window rectangle.
void xi_itf_native_children_place(XI_OBJ* object) {
  if (!object)
    return;
  XI_ITF_DATA* data = xi_itf_data(object->itf);
  if (!data)
    return;
  switch (object->type) {
  case XIT_BTN:
    if (XinWindow* native = object->v.btn->native; native && Beyond(data, object->v.btn->rect.top,
                                                                    object->v.btn->rect.left)) {
      XinRect rect = object->v.btn->rect;
      xi_rect_offset(&rect, -data->scroll_h, -data->scroll_v);
      XinWindowRectSet(native, &rect);
    }
    break;
  case XIT_RECT:
  case XIT_SELF_DRAWN: {
    XI_EVENT event = xi_event_make(XIE_RECT_CHANGED, object);
    XinRect rect{};
    xi_get_rect(object, &rect);
    xi_itf_to_window_rect(data->window, &rect);
    event.object.rect = rect;
    xi_event_send(object->itf, &event);
    break;
  }
  case XIT_ITF:
    // Paints what is outstanding at the interface itself, before its children are handled.
    if (!data->unpainted)
      XinWindowUpdate(data->window);
    break;
  case XIT_LIST: {
    XinRect rect{};
    if (xi_get_rect(object, &rect) && Beyond(data, rect.top, rect.left)) {
      xi_list_vscroll_place(object);
      xi_list_hscroll_place(object);
    }
    break;
  }
  default: break;
  }
  int32_t count = 0;
  // Groups are not descended into.
  XI_OBJ** children = object->type == XIT_GROUP ? nullptr : xi_children_get(object, &count);
  // A handler called for one child may end the interface, so registration is tested again before
  // the next.
  for (int32_t i = 0; i < count && xi_itf_is_registered(object->itf); ++i)
    xi_itf_native_children_place(children[i]);
  // Clears the clip once, after the whole tree; a walk started at a lower object leaves it alone.
  if (object->type == XIT_ITF && xi_itf_is_registered(object))
    XinWindowClipSet(data->window, nullptr);
}

// Returns 1 to let the event continue and 0 to drop it. Mouse positions are rewritten in the
// event, so later handling sees interface coordinates.
int16_t xi_itf_scroll_event(XinWindow* window, XinEvent* native) {
  XI_OBJ* itf = xi_itf_from_window(window);
  XI_ITF_DATA* data = xi_itf_data(itf);
  switch (native->type) {
  case XinEventDestroy:
  case XinEventUpdate:
    g_scrollPending = false;
    return 1;
  case XinEventSize:
    if (data && data->scrollable) {
      // Bars first, because the update reads their handles to work out the visible size.
      PlaceBars(itf);
      xi_itf_scroll_update(window, itf);
      xi_invalidate(window, nullptr);
    }
    return 1;
  case XinEventMouseDown:
  case XinEventMouseUp:
  case XinEventMouseMove:
  case XinEventMouseDouble: {
    XinPoint point{native->mouse.v, native->mouse.h};
    xi_window_to_itf_point(window, &point);
    native->mouse.v = point.v;
    native->mouse.h = point.h;
    return 1;
  }
  case XinEventChar:
    // Holds back cursor-key scrolling until the last scroll has been painted.
    return g_scrollPending && (native->key.key == XinKeyUp || native->key.key == XinKeyDown) ? 0 : 1;
  case XinEventControl: {
    if (!data || !data->scrollable)
      return 1;
    const int16_t id = native->control.id;
    if (id != kXiItfVScrollCid && id != kXiItfHScrollCid)
      return 1;
    const bool vertical = id == kXiItfVScrollCid;
    const int32_t action = native->control.action;
    const int32_t before = vertical ? data->pos_v : data->pos_h;
    int32_t after = before + Step(vertical, action);
    // This action carries an absolute position instead of a step, brought to a multiple of 8.
    if (action == 5)
      after = xi_fu_round(native->control.position);
    // With extent 400, visible 160 and position 200, a step of 80 aims at 280 but is held at 240,
    // so ScrollBy receives 40.
    after = vertical ? Clamp(after, data->extent_v, data->visible_v) : Clamp(after, data->extent_h, data->visible_h);
    if (after != before)
      ScrollBy(itf, vertical ? 0 : after - before, vertical ? after - before : 0);
    return 1;
  }
  default: return 1;
  }
}

void xi_itf_scroll_into_view(XI_OBJ* object) {
  if (!object)
    return;
  // These types are never scrolled to; the request is ignored.
  switch (object->type) {
  case XIT_CONTAINER:
  case XIT_FORM:
  case XIT_GROUP:
  case XIT_COLUMN:
  case XIT_ITF:
  case XIT_LIST: return;
  default: break;
  }
  XI_OBJ* itf = object->itf;
  XI_ITF_DATA* data = xi_itf_data(itf);
  XinRect rect{};
  if (!data || !data->scrollable || !xi_get_rect(object, &rect) || !Beyond(data, rect.top, rect.left))
    return;
  XinRect visible = WindowRect(data->window);
  // The visible area is expressed in interface pixels, the unit of the object's rectangle, by
  // adding the scroll offsets to the window's edges.
  visible.top = data->fixed_v + data->scroll_v;
  visible.left = data->fixed_h + data->scroll_h;
  visible.bottom += data->scroll_v - (data->hscroll_bar ? int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)) : 0);
  visible.right += data->scroll_h - (data->vscroll_bar ? int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)) : 0);
  // The end of the whole content in pixels, fixed area included; it limits the margins below.
  XinPoint extent{data->extent_v, data->extent_h};
  xi_fu_to_pixel(itf, &extent, 1);
  extent.v += data->fixed_v;
  extent.h += data->fixed_h;
  // The margin keeps some space around the object. ScrollBy does not clamp, so the limits 0 and
  // content end are applied here.
  rect.left = std::max(0, rect.left - int32_t(xi_get_pref(XI_PREF_VIEW_MARGIN_H)));
  rect.right = std::min(extent.h, rect.right + int32_t(xi_get_pref(XI_PREF_VIEW_MARGIN_H)));
  rect.top = std::max(0, rect.top - int32_t(xi_get_pref(XI_PREF_VIEW_MARGIN_V)));
  rect.bottom = std::min(extent.v, rect.bottom + int32_t(xi_get_pref(XI_PREF_VIEW_MARGIN_V)));
  auto distance = [](int32_t low, int32_t high, int32_t shownLow, int32_t shownHigh) {
    if (low < shownLow)
      return low - shownLow; // the top or left wins when both sides stick out
    if (high > shownHigh)
      return high - shownHigh;
    return 0;
  };
  // With rows 100 to 300 shown, an object at 290 to 330 gives 30 and one at 80 to 400 gives -20.
  XinPoint move{distance(rect.top, rect.bottom, visible.top, visible.bottom),
                distance(rect.left, rect.right, visible.left, visible.right)};
  xi_pixel_to_fu(itf, &move, 1);
  // Whole steps only: at fu_height 15, 30 pixels become 16 units, while 7 pixels become 3 and
  // round to 0, so a small overhang causes no scroll.
  xi_fu_point_round(&move);
  if (move.v == 0 && move.h == 0)
    return;
  ScrollBy(itf, move.h, move.v);
}
