/*
 * Draws bevels, frames, text and the caret on a native window, mostly through a helper that moves
 * to one point and strokes to another. The caret functions keep place, height, clip and a
 * suspension count in the interface's data, so drawing can hide the caret and bring it back from
 * what was remembered. Each suspend needs its restore, because the pair also opens and closes
 * native drawing. Text passes through one process-wide buffer that the next prepared text
 * overwrites.
 */
#include "xi/XiDraw.h"

#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "xi/XiCoords.h"
#include "xi/XiFont.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kNativeDefault = int32_t(0x80000000u);

char g_text[kXiTextBufferSize];

int32_t Pref(int32_t index) {
  return int32_t(xi_get_pref(index));
}

int32_t Or(int32_t colour, int32_t index) {
  // Zero means "not given", so a colour whose value is 0 cannot be asked for here.
  return colour ? colour : Pref(index);
}

void SolidPen(XinWindow* window, int32_t colour) {
  const XinPen pen{1, 1, colour};
  XinWindowPenSet(window, &pen);
}

void Line(XinWindow* window, int32_t v1, int32_t h1, int32_t v2, int32_t h2) {
  xi_move_to(window, XinPoint{v1, h1});
  xi_line_to(window, XinPoint{v2, h2});
}

XI_ITF_DATA* DataOf(XinWindow* window) {
  return xi_itf_data(xi_itf_from_window(window));
}

// The remembered place is in interface coordinates and is converted at each showing, so scrolling
// since then is taken into account.
void ShowCaret(XinWindow* window, const XI_ITF_DATA* data) {
  XinPoint place{data->caret_v, data->caret_h};
  xi_itf_to_window_point(window, &place);
  XinRect clip = data->caret_clip;
  xi_itf_to_window_rect(window, &clip);
  XinDrawTools tools{};
  XinWindowDrawToolsGet(window, &tools);
  XinWindowCaretOn(window, place.h, place.v, data->caret_height, tools.fore_color, &clip);
}

//! Whether the remembered caret place is still shown after scrolling.
bool CaretShowable(XinWindow* window, const XI_ITF_DATA* data) {
  if (!data->scrollable)
    return true;
  if (data->caret_v < data->fixed_v || data->caret_h < data->fixed_h)
    return true;
  XinPoint place{data->caret_v, data->caret_h};
  xi_itf_to_window_point(window, &place);
  XinRect area{};
  XinWindowRectGet(window, &area);
  // The fixed strips cut the visible area: with fixed_v 20 and height 12, a caret converted to v
  // 30 would start at 18 and stays hidden.
  area.top = data->fixed_v;
  area.left = data->fixed_h;
  return place.v - data->caret_height >= area.top && place.v <= area.bottom && place.h >= area.left &&
         place.h < area.right;
}

void DiamondRing(XinWindow* window, const XinRect& rect, int16_t sunk, int16_t dark, int16_t fill, int32_t colour) {
  // Only the height counts, forced to an odd size so that there is a single middle row: heights 10
  // and 11 both give 11, with the middle at top + 5.
  const int32_t size = (rect.bottom - rect.top) / 2 * 2 + 1;
  const int32_t half = size / 2 + 1;
  const int32_t top = rect.top, left = rect.left;
  const int32_t middleV = top + half - 1, middleH = left + half - 1;
  // Later choices override earlier ones: sunk orders the pair, dark replaces both, and a nonzero
  // colour replaces even dark.
  int32_t first = sunk ? Pref(XI_PREF_COLOR_DARK) : Pref(XI_PREF_COLOR_LIGHT);
  int32_t second = sunk ? Pref(XI_PREF_COLOR_LIGHT) : Pref(XI_PREF_COLOR_DARK);
  if (dark)
    first = second = kNativeDefault;
  if (colour)
    first = second = colour;
  if (fill) {
    SolidPen(window, Pref(XI_PREF_COLOR_CTRL));
    for (int32_t row = 1; row < size - 1; ++row) {
      // The reach widens to the middle row and narrows again: for size 11, row 1 reaches 1, row 5
      // reaches 5 and row 6 reaches 4. The outline is stroked afterwards, over the fill's ends.
      const int32_t reach = row < half ? row : size - 1 - row;
      Line(window, top + row, middleH - reach + 1, top + row, middleH + reach);
    }
  }
  SolidPen(window, first);
  Line(window, middleV, left, top, middleH);
  Line(window, top, middleH, middleV, left + size - 1);
  SolidPen(window, second);
  Line(window, middleV, left + size - 1, top + size - 1, middleH);
  Line(window, top + size - 1, middleH, middleV, left);
}

} // namespace

void xi_draw_3d_rect(XinWindow* window, const XinRect* rect, int16_t sunk, int32_t width, int32_t light,
                     int32_t face, int32_t shadow, int16_t fill) {
  light = Or(light, XI_PREF_COLOR_LIGHT);
  face = Or(face, XI_PREF_COLOR_CTRL);
  shadow = Or(shadow, XI_PREF_COLOR_DARK);
  const XinRect r = *rect;
  XinWindowDrawModeSet(window, 0);
  SolidPen(window, sunk ? shadow : light);
  Line(window, r.top, r.left, r.top, r.right - 1);
  Line(window, r.top, r.left, r.bottom - 1, r.left);
  if (width == 2) {
    Line(window, r.top + 1, r.left + 1, r.top + 1, r.right - 2);
    Line(window, r.top + 1, r.left + 1, r.bottom - 2, r.left + 1);
  }
  // Drawn second, so the top-right and bottom-left corners take this colour.
  SolidPen(window, sunk ? light : shadow);
  Line(window, r.top, r.right - 1, r.bottom - 1, r.right - 1);
  Line(window, r.bottom - 1, r.left, r.bottom - 1, r.right);
  if (width == 2) {
    Line(window, r.top + 1, r.right - 2, r.bottom - 2, r.right - 2);
    Line(window, r.bottom - 2, r.left + 1, r.bottom - 2, r.right - 1);
  }
  if (!fill)
    return;
  // Filling leaves this pen and brush set on the window; later drawing must set its own.
  const XinPen hollow{0, 0, 0xFFFFFF};
  const XinBrush brush{1, face};
  XinWindowPenSet(window, &hollow);
  XinWindowBrushSet(window, &brush);
  XinRect inside = r;
  xi_rect_grow(&inside, -width);
  xi_rect_draw(window, &inside);
}

void xi_draw_3d_line(XinWindow* window, XinPoint from, XinPoint to, int16_t sunk) {
  const int32_t light = Pref(XI_PREF_COLOR_LIGHT), shadow = Pref(XI_PREF_COLOR_DARK);
  SolidPen(window, sunk ? shadow : light);
  xi_move_to(window, from);
  xi_line_to(window, to);
  // A horizontal line gets its second stroke one row lower; any other line, slanted ones included,
  // gets it one column to the right.
  const bool flat = from.v == to.v;
  SolidPen(window, sunk ? light : shadow);
  xi_move_to(window, XinPoint{from.v + (flat ? 1 : 0), from.h + (flat ? 0 : 1)});
  xi_line_to(window, XinPoint{to.v + (flat ? 1 : 0), to.h + (flat ? 0 : 1)});
}

// The rings use whatever pen the window already has. Shrinking stops at an empty rectangle, so
// thickness 5 on a 6 by 6 rectangle draws three rings.
void xi_draw_frame(XinWindow* window, const XinRect* rect, int32_t thickness) {
  XinRect ring = *rect;
  const XinBrush hollow{0, 0xFFFFFF};
  XinWindowBrushSet(window, &hollow);
  for (int32_t i = 0; i < thickness && !xi_rect_empty(ring); ++i) {
    xi_rect_draw(window, &ring);
    xi_rect_grow(&ring, -1);
  }
}

void xi_draw_3d_diamond(XinWindow* window, const XinRect* rect, int16_t sunk, int16_t dark, int16_t fill,
                        int32_t color) {
  DiamondRing(window, *rect, sunk, dark, fill, color);
}

void xi_draw_3d_diamonds(XinWindow* window, const XinRect* rect, int16_t sunk, int16_t dark, int32_t rings,
                         int32_t color) {
  XinRect ring = *rect;
  for (int32_t i = 0; i < rings && !xi_rect_empty(ring); ++i) {
    XinRect next = ring;
    xi_rect_grow(&next, -1);
    // Only the last ring drawn is filled, whether the count ran out or the next one would be
    // empty; filling an outer ring is needless, as the inner ones cover it.
    const bool innermost = i == rings - 1 || xi_rect_empty(next);
    DiamondRing(window, ring, sunk, dark, innermost ? 1 : 0, color);
    ring = next;
  }
}

void xi_draw_focus_frame(XinWindow* window, const XinRect* rect) {
  const XinRect r = *rect;
  XinDrawTools tools{};
  XinWindowDrawToolsGet(window, &tools);
  SolidPen(window, tools.fore_color);
  auto dot = [&](int32_t v, int32_t h) { Line(window, v, h, v, h + 1); };
  for (int32_t h = r.left + 1; h < r.right - 1; h += 2) {
    dot(r.top, h);
    dot(r.bottom - 1, h);
  }
  for (int32_t v = r.top + 1; v < r.bottom - 1; v += 2) {
    dot(v, r.left + 1);
    dot(v, r.right - 2);
  }
}

// Null gives an empty string and skips the copy. A password keeps its length, so its width is
// measured on the mask characters.
const char* xi_text_prepare(const char* text, int32_t attrib) {
  const size_t length = text ? std::min(std::strlen(text), size_t(kXiTextBufferSize - 1)) : 0;
  if (attrib & XI_ATR_PASSWORD)
    std::memset(g_text, int(Pref(XI_PREF_PASSWORD_CHAR)), length);
  else if (length)
    std::memcpy(g_text, text, length);
  g_text[length] = 0;
  return g_text;
}

void xi_draw_mnemonic(XinWindow* window, const XiFont& font, const char* text, uint8_t mnemonic,
                      int16_t instance, int32_t h, int32_t baseline, int32_t h_offset) {
  if (!text || !mnemonic || !font)
    return;
  // Instance 0 counts as 1. Matching is by exact byte: in "Save as", 'a' with instance 2 finds
  // index 5. Too few matches draw nothing.
  const int16_t wanted = instance ? instance : 1;
  const char* at = nullptr;
  int16_t seen = 0;
  for (const char* c = text; *c; ++c)
    if (uint8_t(*c) == mnemonic && ++seen == wanted) {
      at = c;
      break;
    }
  if (!at)
    return;
  XinFont* native = font->GetNativeFont();
  // The underline spans the difference of two prefix widths: 8 before and 15 through give columns
  // 8 to 15 from the text's start.
  const int32_t before = XinFontTextWidthGet(native, text, int32_t(at - text));
  const int32_t through = XinFontTextWidthGet(native, text, int32_t(at - text) + 1);
  XinDrawTools tools{};
  XinWindowDrawToolsGet(window, &tools);
  SolidPen(window, tools.fore_color);
  Line(window, baseline + 1, h + h_offset + before, baseline + 1, h + h_offset + through);
}

void xi_draw_text_in_rect(XinWindow* window, const XiFont& font, const XinRect* rect, const char* text,
                          int32_t attrib, int32_t h_offset, uint8_t mnemonic, int16_t mnemonic_instance,
                          int32_t v_offset, XinRect* text_rect) {
  if (!(attrib & XI_ATR_VISIBLE) || !font)
    return;
  XinFont* native = font->GetNativeFont();
  XinWindowFontMap(window, native);
  int32_t leading = 0, ascent = 0, descent = 0;
  XinFontMetricsGet(native, &leading, &ascent, &descent);
  XinRect clip = *rect;
  clip.right -= 2;
  // On this return, as on the one above, text_rect is left untouched.
  if (!xi_clip_set(window, &clip))
    return;
  const char* shown = xi_text_prepare(text, attrib);
  int32_t baseline = rect->top + leading + ascent - 1 + v_offset;
  // With top 10, leading 2 and ascent 11 the baseline is 22; centring in height 30 with descent 3
  // adds 7.
  if (attrib & XI_ATR_VCENTER)
    baseline += (rect->bottom - rect->top - leading - ascent - descent) / 2;
  const int32_t width = XinFontTextWidthGet(native, shown, -1);
  // Right alignment wins over centring. Centred text that is too wide starts at the left edge,
  // while right-aligned text may start before it.
  int32_t h = rect->left;
  // A right-aligned text ends where the clip does, so that its last letter is not cut.
  if (attrib & XI_ATR_RJUST)
    h = clip.right - width;
  else if (attrib & XI_ATR_HCENTER)
    h = std::max(rect->left, rect->left + (rect->right - rect->left - width) / 2);
  h += h_offset;
  xi_text_draw(window, font, h, baseline, shown, -1);
  xi_draw_mnemonic(window, font, shown, mnemonic, mnemonic_instance, h, baseline, 0);
  // Reports the whole text's extent, even where the clip cut it.
  if (text_rect)
    *text_rect = XinRect{baseline - ascent, h, baseline + descent, h + width};
  xi_clip_set(window, nullptr);
}

// Writes no terminator when the source has n or more characters, and does not pad with zeros.
void xi_strncpy(char* destination, const char* source, int32_t n) {
  int32_t i = 0;
  for (; i < n && source[i]; ++i)
    destination[i] = source[i];
  if (i < n)
    destination[i] = 0;
}

void xi_strlcpy(char* destination, const char* source, int32_t n) {
  if (n <= 0)
    return;
  xi_strncpy(destination, source, n);
  // Overwrites the last byte when the copy filled the buffer: "abcdef" with n 4 becomes "abc".
  destination[n - 1] = 0;
}

void xi_caret_on(XinWindow* window, int32_t h, int32_t v, int32_t height, const XinRect* clip) {
  XI_ITF_DATA* data = DataOf(window);
  if (!data)
    return;
  data->caret_h = h;
  data->caret_v = v;
  data->caret_height = height;
  // The default clip is one column wide and ends at v: h 5, v 40, height 12 give rows 28 to 40.
  data->caret_clip = clip ? *clip : XinRect{v - height, h, v, h + 1};
  // Recorded even while suspended; the last restore then shows it.
  data->caret_on = 1;
  if (data->caret_suspend == 0)
    ShowCaret(window, data);
}

void xi_caret_off(XinWindow* window) {
  XI_ITF_DATA* data = DataOf(window);
  if (!data || !data->caret_on)
    return;
  // Cleared under suspension too, so that the restore does not bring the caret back.
  data->caret_on = 0;
  if (data->caret_suspend == 0)
    XinWindowCaretOff(window);
}

void xi_caret_suspend(XinWindow* window) {
  XI_ITF_DATA* data = DataOf(window);
  if (!data)
    return;
  (void)XinWindowDrawBegin(window); // drawing goes on without a context when none can be had
  // Suspensions nest, and only the outermost one hides the caret.
  if (data->caret_suspend++ == 0 && data->caret_on)
    XinWindowCaretOff(window);
}

void xi_caret_restore(XinWindow* window) {
  XI_ITF_DATA* data = DataOf(window);
  // An unmatched restore is ignored, which keeps the count from going negative and drawing from
  // being ended twice.
  if (!data || data->caret_suspend == 0)
    return;
  XinWindowDrawEnd(window);
  // A caret scrolled out of view keeps caret_on, so a later restore can show it again.
  if (--data->caret_suspend == 0 && data->caret_on && CaretShowable(window, data))
    ShowCaret(window, data);
}
