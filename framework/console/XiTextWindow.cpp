/*
 * Keeps a process-wide list of console windows and, for each one, a heap record of its lines,
 * fonts and scroll offsets, held as the window's application data. Public calls find the record
 * through the list, change it, then scroll, invalidate or move the scroll-bar thumbs; the text
 * itself is drawn later, when an update event arrives. Lines are placed in text pixels, and
 * subtracting the scroll offsets gives window pixels. A record leaves the list before it is freed,
 * so an event that comes late finds nothing to work on.
 */
#include "framework/console/XiTextWindow.h"

#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The unmarked segment at the start of a line counts too, so at most 19 markers in one line take
// effect.
constexpr int32_t kMaxSegments = 20;
//! Lines this far above or below the view are still drawn (tall glyphs reach into the view).
constexpr int32_t kDrawMargin = 80;
//! The vertical flag of a scroll-bar control window in the native scroll-bar calls.
constexpr int16_t kControlBar = 2;
constexpr int32_t kTopLevelBorder = 2;
constexpr int32_t kChildBorder = 0;
constexpr int32_t kArrowCursor = 0;

// The values are compared directly with the action numbers in scroll and control events, so they
// must not be renumbered. Both axes share them: across, up means left and down means right.
enum ScrollAction : int32_t {
  kLineUp = 1,
  kLineDown = 2,
  kPageUp = 3,
  kPageDown = 4,
  kThumbPosition = 5,
  kThumbTrack = 6,
};

//! The open consoles; reallocated to the exact count on every change.
std::vector<XinWindow*>& Windows() {
  static std::vector<XinWindow*> windows;
  return windows;
}

//! The record of a console under creation: its window is not known until XinWindowCreate returns.
XiTextWindowRecord*& Creating() {
  static XiTextWindowRecord* creating = nullptr;
  return creating;
}

// The list is searched by pointer value before the window is touched, so a null, foreign or
// already destroyed window gives null without its application data being read.
XiTextWindowRecord* RecordOf(XinWindow* window) {
  auto& windows = Windows();
  if (!window || std::find(windows.begin(), windows.end(), window) == windows.end())
    return nullptr;
  return reinterpret_cast<XiTextWindowRecord*>(XinWindowAppDataGet(window));
}

void ListRemove(XinWindow* window) {
  auto& windows = Windows();
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
  windows.shrink_to_fit();
}

// A leading of 0 is raised to 1, which keeps at least one pixel between lines and feeds into every
// line height computed from these values.
void Metrics(XinFont* font, int32_t& leading, int32_t& ascent, int32_t& descent) {
  XinFontMetricsGet(font, &leading, &ascent, &descent);
  if (leading == 0)
    leading = 1;
}

// A top-level console is its own scroll bar, so the flag has to say which of its two bars is
// meant; a separate control needs only the control flag.
int16_t WhichBar(const XiTextWindowRecord& record, XinWindow* bar, bool vertical) {
  if (bar == record.window)
    return vertical ? 1 : 0;
  return kControlBar;
}

// Negative while the text is shorter than the view; callers treat anything below 1 as nothing to
// scroll.
int32_t VerticalRange(const XiTextWindowRecord& record) {
  return record.textHeight - record.visibleHeight;
}

int32_t HorizontalRange(const XiTextWindowRecord& record) {
  return record.textWidth - record.visibleWidth;
}

// Turns a pixel offset into a percentage, rounded down: offset 50 in a range of 200 gives 25. The
// product is taken in 64 bits because offset * 100 can overflow 32 bits in a long console, and a
// range below 1 gives 0 instead of a division by zero.
int32_t ThumbOf(int32_t offset, int32_t range) {
  return range < 1 ? 0 : int32_t(int64_t(offset) * 100 / range);
}

void UpdateVerticalThumb(const XiTextWindowRecord& record) {
  if (record.vBar)
    XinScrollBarPositionSet(record.vBar, WhichBar(record, record.vBar, true),
                            ThumbOf(record.vOffset, VerticalRange(record)));
}

void UpdateHorizontalThumb(const XiTextWindowRecord& record) {
  if (record.hBar)
    XinScrollBarPositionSet(record.hBar, WhichBar(record, record.hBar, false),
                            ThumbOf(record.hOffset, HorizontalRange(record)));
}

void InitBar(const XiTextWindowRecord& record, XinWindow* bar, bool vertical) {
  if (bar)
    XinScrollBarSet(bar, WhichBar(record, bar, vertical), 0, 100, 0, 0);
}

// XinRect is filled in the order top, left, bottom, right, so the height comes before the width.
// The space reserved for asked scroll bars is left out, so scrolling the pixels does not drag the
// bars along.
XinRect VisibleArea(const XiTextWindowRecord& record) {
  return XinRect{0, 0, record.visibleHeight, record.visibleWidth};
}

void Invalidate(const XiTextWindowRecord& record, XinRect rect) {
  if (record.window)
    XinWindowRectInvalidate(record.window, &rect);
}

void InvalidateAll(const XiTextWindowRecord& record) {
  XinRect client{};
  if (record.window && XinWindowRectGet(record.window, &client))
    XinWindowRectInvalidate(record.window, &client);
}

//! Places the scroll-bar controls of a console inside a window along its bottom and right edges.
void PlaceBarControls(const XiTextWindowRecord& record, const XinRect& client) {
  if (!record.parent)
    return;
  // Each bar stops where the other begins, leaving the corner free. With a client area 200 high
  // and 300 wide and both bars 16 thick, the horizontal one gets top 184, left 0, bottom 200,
  // right 284, and the vertical one top 0, left 284, bottom 184, right 300.
  const int32_t hHeight = record.askedHBar ? record.hBarHeight : 0;
  const int32_t vWidth = record.askedVBar ? record.vBarWidth : 0;
  if (record.askedHBar && record.hBar) {
    const XinRect bar{client.bottom - hHeight, client.left, client.bottom, client.right - vWidth};
    XinWindowRectSet(record.hBar, &bar);
  }
  if (record.askedVBar && record.vBar) {
    const XinRect bar{client.top, client.right - vWidth, client.bottom - hHeight, client.right};
    XinWindowRectSet(record.vBar, &bar);
  }
}

XinWindow* MakeBarControl(XiTextWindowRecord& record, int32_t id, bool vertical) {
  // The control starts with an empty rectangle and gets its real place from PlaceBarControls. If
  // it cannot be made the result is null, which the thumb and placement code skips.
  XinRect rect{0, 0, 0, 0};
  XinWindowDef def{};
  def.id = id;
  def.kind = vertical ? XinDefVScrollBar : XinDefHScrollBar;
  def.rect = &rect;
  def.title = "";
  def.border = 6;
  def.parent = record.window;
  def.visible = 1;
  def.enabled = 1;
  XinWindow* bar = nullptr;
  if (!XinWindowCreate(&bar, &def))
    return nullptr;
  return bar;
}

// Space is subtracted for the bars asked for at creation, whether or not their controls exist.
// When the client rectangle cannot be read, the old sizes stay.
void Resize(XiTextWindowRecord& record) {
  XinRect client{};
  if (!record.window || !XinWindowRectGet(record.window, &client))
    return;
  record.visibleHeight = client.bottom - client.top - (record.askedHBar ? record.hBarHeight : 0);
  record.visibleWidth = client.right - client.left - (record.askedVBar ? record.vBarWidth : 0);
}

// ---- drawing ----

void DrawLine(const XiTextWindowRecord& record, const XiTextLine& line) {
  XinFont* normal = line.font ? line.font : record.font;
  const int32_t descent = line.font ? line.descent : record.descent;
  // The baseline is measured up from the line's bottom edge. A line with top 40, height 16 and
  // descent 3, seen at a vertical offset of 20, gets 40 - 20 + 16 - 3 - 1 = 32.
  const int32_t baseline = line.top - record.vOffset + line.height - descent - 1;
  XinFont* bold = nullptr;
  int32_t x = 8 - record.hOffset;
  for (const XiTextSegment& segment : TextWindowSegments(line.text)) {
    // A line that begins with a marker has an empty first segment, and two markers in a row leave
    // one between them.
    if (segment.text.empty())
      continue;
    XinFont* font = normal;
    if (segment.bold) {
      // The bold copy is made at the first bold segment, reused for the rest of the line and
      // destroyed at the end, so lines without bold text create no font.
      if (!bold) {
        XinFontCopy(&bold, normal);
        XinFontBoldSet(bold, 1);
        XinWindowFontMap(record.window, bold);
      }
      font = bold;
    }
    const int32_t length = int32_t(segment.text.size());
    XinWindowTextDraw(record.window, font, x, baseline, segment.text.c_str(), length);
    // The width is measured in the font just used, because bold and normal text advance
    // differently.
    x += XinFontTextWidthGet(font, segment.text.c_str(), length);
  }
  if (bold)
    XinFontDestroy(bold);
}

//! Paints the part of the window being repainted (the whole client area for an empty rectangle): the
//! light grey face and every line near enough to reach into it.
void Paint(const XiTextWindowRecord& record, const XinRect& update) {
  XinWindow* window = record.window;
  XinRect client{};
  if (!window || !XinWindowRectGet(window, &client))
    return;
  XinRect area = client;
  // An update outside the client area is cut to it; an empty one leaves the area at the whole
  // client rectangle.
  if (!XinRectEmpty(update))
    XinRectIntersect(&area, &client, &update);
  XinWindowClipSet(window, nullptr);
  const XinPen pen{1, 1, int32_t(0x80000000u)};
  const XinBrush brush{1, kXiTextWindowBackground};
  XinWindowPenSet(window, &pen);
  XinWindowBrushSet(window, &brush);
  XinWindowRectDraw(window, &area);
  XinWindowTextOpaqueSet(window, 0);
  // Lines are kept in top order: the first one to draw is found by its top.
  const int32_t from = std::max(area.top, -kDrawMargin) + record.vOffset - kDrawMargin;
  // The search compares bottoms, so a line that starts above the limit but reaches it is still
  // found. It relies on bottoms never decreasing, which holds because each line is appended at the
  // bottom of the one before. For a repaint of rows 100 to 120 at offset 500 the limit is 100 +
  // 500 - 80 = 520.
  auto line = std::lower_bound(record.lines.begin(), record.lines.end(), from,
                               [](const XiTextLine& held, int32_t top) { return held.top + held.height < top; });
  for (; line != record.lines.end(); ++line) {
    const int32_t top = line->top - record.vOffset;
    // Tops only grow from here on, so the first line beyond the margin ends the loop.
    if (top >= std::min(area.bottom, record.visibleHeight) + kDrawMargin)
      break;
    if (top > -kDrawMargin && top < record.visibleHeight + kDrawMargin)
      DrawLine(record, *line);
  }
}

// ---- scrolling ----

void ScrollBy(XiTextWindowRecord& record, int32_t dx, int32_t dy) {
  if ((dx != 0 || dy != 0) && record.window) {
    const XinRect area = VisibleArea(record);
    XinWindowRectScroll(record.window, &area, dx, dy);
  }
}

// The range comes from the fixed text width of 120 average characters, not from the lines held. An
// unknown action leaves the offset alone apart from the clamp.
void ScrollHorizontally(XiTextWindowRecord& record, int32_t action, int32_t position) {
  const int32_t range = HorizontalRange(record);
  const int32_t before = record.hOffset;
  if (range < 1) {
    record.hOffset = 0;
  } else {
    int32_t offset = record.hOffset;
    switch (action) {
    case kLineUp: offset -= record.averageWidth; break;
    case kLineDown: offset += record.averageWidth; break;
    case kPageUp: offset -= 10 * record.averageWidth; break;
    case kPageDown: offset += 10 * record.averageWidth; break;
    case kThumbPosition:
    // The position is a percentage: 50 in a range of 300 gives offset 150. The 64-bit product
    // avoids overflow.
    case kThumbTrack: offset = int32_t(int64_t(range) * position / 100); break;
    default: break;
    }
    record.hOffset = std::clamp(offset, 0, range);
  }
  UpdateHorizontalThumb(record);
  // Pixels move against the offset: going from 0 to 8 shifts the picture by -8, to the left.
  // Taking the difference after the clamp means that a step cut short at an end moves the picture
  // only as far as the offset really went.
  ScrollBy(record, before - record.hOffset, 0);
}

//! The height of the first line whose top is at or below the view's top; the window's line height without one.
int32_t LineStep(const XiTextWindowRecord& record) {
  for (const XiTextLine& line : record.lines)
    if (line.top >= record.vOffset)
      return line.height;
  return record.lineHeight;
}

void ScrollVertically(XiTextWindowRecord& record, int32_t action, int32_t position) {
  const int32_t range = VerticalRange(record);
  const int32_t before = record.vOffset;
  if (range < 1) {
    record.vOffset = 0;
  } else {
    int32_t offset = record.vOffset;
    const int32_t page = record.visibleHeight;
    switch (action) {
    case kLineUp: offset -= LineStep(record); break;
    case kLineDown: offset += LineStep(record); break;
    case kPageUp: offset -= page; break;
    case kPageDown: offset += page; break;
    case kThumbPosition:
    case kThumbTrack: {
      // The percentage is rounded down to a multiple of the window's line height: range 1000 at 50
      // percent with lines of 16 gives 500, then 500 - 4 = 496. The std::max keeps the remainder
      // from dividing by zero.
      const int32_t wanted = int32_t(int64_t(range) * position / 100);
      offset = wanted - wanted % std::max(record.lineHeight, 1);
      break;
    }
    default: break;
    }
    record.vOffset = std::clamp(offset, 0, range);
  }
  UpdateVerticalThumb(record);
  ScrollBy(record, 0, before - record.vOffset);
}

// A resize sends the view back to the top left corner, so an offset that was valid for the old
// size cannot outlive it. The sizes are refreshed first because the thumbs are computed from them.
void OnSize(XiTextWindowRecord& record) {
  Resize(record);
  record.hOffset = 0;
  record.vOffset = 0;
  UpdateHorizontalThumb(record);
  UpdateVerticalThumb(record);
  InvalidateAll(record);
  XinRect client{};
  if (record.window && XinWindowRectGet(record.window, &client))
    PlaceBarControls(record, client);
}

void FreeLine(XiTextLine& line) {
  if (line.font)
    XinFontDestroy(line.font);
  // Clearing the pointer means that a second call on the same line does not destroy the font
  // twice.
  line.font = nullptr;
}

// Releases the fonts and the record only. The native window and the scroll bars are left alone,
// and the caller must already have taken the window off the list.
void FreeRecord(XiTextWindowRecord* record) {
  for (XiTextLine& line : record->lines)
    FreeLine(line);
  if (record->font)
    XinFontDestroy(record->font);
  delete record;
}

void EventHandler(XinWindow* window, XinEvent* event) {
  TextWindowEvent(window, event);
}

} // namespace

std::deque<XiTextSegment> TextWindowSegments(const std::string& text) {
  std::deque<XiTextSegment> segments(1);
  for (size_t at = 0; at < text.size(); ++at) {
    // The length is checked before the two characters ahead are read. The cast matters because
    // std::isalpha is undefined for negative char values, which bytes above 127 can be.
    const bool marker = text[at] == '{' && at + 2 < text.size() && text[at + 2] == '}' &&
                        std::isalpha(static_cast<unsigned char>(text[at + 1]));
    // Once the limit is reached, markers are kept as ordinary text, braces included, so no
    // characters are lost.
    if (!marker || segments.size() >= size_t(kMaxSegments)) {
      segments.back().text += text[at];
      continue;
    }
    const char letter = text[at + 1];
    const bool bold = letter == 'b' ? true : letter == 'n' ? false : segments.back().bold;
    segments.push_back(XiTextSegment{std::string(), bold});
    // Together with the loop's own increment this skips all three characters of the marker.
    at += 2;
  }
  return segments;
}

XinWindow* TextWindowCreate(const char* title, const XinFont* font, int32_t capacity, XinWindow* parent,
                            const XinRect* rect, int16_t closeDestroys, int16_t horizontalBar, int16_t verticalBar,
                            int16_t keep) {
  auto* record = new XiTextWindowRecord;
  record->capacity = capacity;
  record->hBarHeight = XinMetricGet(2);
  record->vBarWidth = XinMetricGet(3);
  if (font)
    XinFontCopy(&record->font, font);
  else
    record->font = XinFontCreate();
  // A console lives in the main frame, so without a main window none is made: no stand-in window to measure on.
  if (XinWindow* main = XinMainWindowGet())
    XinWindowFontMap(main, record->font);
  Metrics(record->font, record->leading, record->ascent, record->descent);
  // Integer division over the 52 letters: a total width of 364 gives 7, and so a text width of
  // 840. The floor of 1 keeps horizontal steps from becoming zero.
  record->averageWidth = std::max(1, XinFontTextWidthGet(record->font, kAlphabet, 52) / 52);
  record->lineHeight = record->leading + record->ascent + record->descent;
  record->textWidth = 120 * record->averageWidth;
  record->parent = parent;
  record->askedHBar = horizontalBar != 0;
  record->askedVBar = verticalBar != 0;
  record->closeDestroys = closeDestroys;
  record->keep = keep;

  XinRect place = rect ? *rect : XinRect{0, 0, 200, 300};
  // Child windows live in the main frame's client area: a console inside a window is placed over
  // the parent's rectangle in the main window's coordinates.
  if (parent)
    XinWindowRectTranslate(parent, XinMainWindowGet(), &place);
  XinWindowDef def{};
  def.kind = XinDefDocument;
  def.border = parent ? kChildBorder : kTopLevelBorder;
  def.rect = &place;
  def.title = title ? title : "";
  def.parent = parent ? parent : XinMainWindowGet();
  def.visible = 1;
  def.enabled = 1;
  def.caption = parent ? 0 : 1;
  def.close_box = parent ? 0 : 1;
  // Only a top-level console gets bars on its own window; inside a parent they are made below as
  // separate controls, once the window exists to hold them.
  def.vertical_scroll_bar = !parent && verticalBar ? 1 : 0;
  def.horizontal_scroll_bar = !parent && horizontalBar ? 1 : 0;
  def.handler = &EventHandler;
  def.app_data = reinterpret_cast<intptr_t>(record);
  // From here until XinWindowCreate returns, an event can reach the handler before the window is
  // in the list. The handler recognises it by comparing its application data with this pointer.
  Creating() = record;
  XinWindow* window = nullptr;
  const bool made = XinWindowCreate(&window, &def) && window;
  Creating() = nullptr;
  if (!made) {
    // The window never entered the list, so no other path frees the record.
    FreeRecord(record);
    return nullptr;
  }
  record->window = window;
  // From this point RecordOf finds the console, and the public functions act on it.
  Windows().push_back(window);
  Windows().shrink_to_fit();
  if (!parent) {
    record->hBar = horizontalBar ? window : nullptr;
    record->vBar = verticalBar ? window : nullptr;
  } else {
    record->hBar = horizontalBar ? MakeBarControl(*record, kXiTextWindowHBarId, false) : nullptr;
    record->vBar = verticalBar ? MakeBarControl(*record, kXiTextWindowVBarId, true) : nullptr;
  }
  // A size event during creation would have run before the bar controls existed, so sizes and bar
  // places are worked out again here.
  Resize(*record);
  XinRect client{};
  if (XinWindowRectGet(window, &client))
    PlaceBarControls(*record, client);
  InitBar(*record, record->hBar, false);
  InitBar(*record, record->vBar, true);
  return window;
}

void TextWindowAddLine(XinWindow* window, const char* text, const XinFont* font) {
  XiTextWindowRecord* record = RecordOf(window);
  if (!record)
    return;
  // A full console drops its oldest line first. With a capacity of 0 there is nothing to drop and
  // the new line is discarded.
  if (record->capacity != -1 && int32_t(record->lines.size()) >= record->capacity) {
    if (record->lines.empty())
      return;
    FreeLine(record->lines.front());
    record->lines.pop_front();
  }
  XiTextLine line;
  line.text = text ? text : "";
  // Placed under the last line rather than by line count, since heights can differ and dropped
  // lines leave their space behind.
  line.top = record->lines.empty() ? 0 : record->lines.back().top + record->lines.back().height;
  if (font) {
    XinFontCopy(&line.font, font);
    XinWindowFontMap(window, line.font);
    Metrics(line.font, line.leading, line.ascent, line.descent);
    line.height = line.leading + line.ascent + line.descent;
  } else {
    line.height = record->lineHeight;
  }
  record->textHeight = line.top + line.height;
  const int32_t top = line.top, height = line.height;
  record->lines.push_back(std::move(line));
  bool moved = false;
  if (record->textHeight > record->visibleHeight) {
    // The view moves by the height of the new line, also during a hold. With a view of 64 and
    // lines of 16, the fifth line ends at 80, the offset becomes 16 and the line shows at 64 - 16
    // = 48.
    record->vOffset += height;
    moved = true;
  }
  // A hold skips the thumb, the pixel scroll and the invalidation; TextWindowRelease makes up for
  // them with one full repaint.
  if (record->hold)
    return;
  UpdateVerticalThumb(*record);
  const int32_t shownTop = top - record->vOffset;
  if (moved) {
    // Only the rows above the new line are shifted up. The std::max keeps the rectangle from
    // having a negative height when the line starts above the view.
    XinRect above{0, 0, std::max(0, shownTop), record->visibleWidth};
    XinWindowRectScroll(window, &above, 0, -height);
  }
  Invalidate(*record, XinRect{shownTop - 1, 0, shownTop + height, record->visibleWidth});
}

// A flag and not a counter: one release ends any number of holds.
void TextWindowHold(XinWindow* window) {
  if (XiTextWindowRecord* record = RecordOf(window))
    record->hold = 1;
}

void TextWindowRelease(XinWindow* window) {
  XiTextWindowRecord* record = RecordOf(window);
  if (!record)
    return;
  record->hold = 0;
  record->vOffset = 0;
  InvalidateAll(*record);
  UpdateVerticalThumb(*record);
}

// The bar may be null, which leaves the console without one. The asked flag does not change, so a
// bar handed in here takes no space from the view, and the console does not destroy it in its own
// cleanup.
void TextWindowSetHScrollBar(XinWindow* window, XinWindow* bar) {
  XiTextWindowRecord* record = RecordOf(window);
  if (!record)
    return;
  record->hBar = bar;
  InitBar(*record, bar, false);
  UpdateHorizontalThumb(*record);
}

void TextWindowSetVScrollBar(XinWindow* window, XinWindow* bar) {
  XiTextWindowRecord* record = RecordOf(window);
  if (!record)
    return;
  record->vBar = bar;
  InitBar(*record, bar, true);
  UpdateVerticalThumb(*record);
}

void TextWindowDestroy(XinWindow* window) {
  XiTextWindowRecord* record = RecordOf(window);
  if (!record)
    return;
  // A kept console stays in the list with its record, so lines can still be added while it is
  // hidden.
  if (record->keep) {
    XinWindowShow(window, 0);
    return;
  }
  // The order matters: the window leaves the list and the record is freed before XinWindowDestroy,
  // so a destroy event raised by that call finds no record and cannot free it again.
  ListRemove(window);
  XinWindowAppDataSet(window, 0);
  FreeRecord(record);
  XinWindowDestroy(window);
}

void TextWindowForceDestroy(XinWindow* window) {
  if (XiTextWindowRecord* record = RecordOf(window)) {
    record->keep = 0;
    TextWindowDestroy(window);
  }
}

void TextWindowEvent(XinWindow* window, XinEvent* event) {
  XiTextWindowRecord* record = RecordOf(window);
  // Accepts a window only while its own creation is running; any other unlisted window is ignored.
  if (!record && Creating() && reinterpret_cast<XiTextWindowRecord*>(XinWindowAppDataGet(window)) == Creating())
    record = Creating();
  if (!record || !event)
    return;
  // Creation has not stored the window yet when its first events arrive, and painting and sizing
  // need it.
  if (!record->window)
    record->window = window;
  XinWindowCursorSet(window, kArrowCursor);
  switch (event->type) {
  case XinEventUpdate:
    Paint(*record, XinRect{event->update.top, event->update.left, event->update.bottom, event->update.right});
    break;
  case XinEventSize: OnSize(*record); break;
  case XinEventHScroll: ScrollHorizontally(*record, event->scroll.action, event->scroll.position); break;
  case XinEventVScroll: ScrollVertically(*record, event->scroll.action, event->scroll.position); break;
  case XinEventControl:
    if (event->control.id == kXiTextWindowHBarId)
      ScrollHorizontally(*record, event->control.action, event->control.position);
    else if (event->control.id == kXiTextWindowVBarId)
      ScrollVertically(*record, event->control.action, event->control.position);
    break;
  case XinEventClose:
    // The record may be freed by this call, so nothing may use it afterwards.
    if (record->closeDestroys)
      TextWindowDestroy(window);
    break;
  case XinEventDestroy:
    // The host took the window down (with its parent or at exit): the console goes with it.
    if (RecordOf(window) == record) {
      ListRemove(window);
      XinWindowAppDataSet(window, 0);
      FreeRecord(record);
    }
    break;
  case XinEventMenuCommand:
    if (event->command.command == kXiTextWindowQuitCommand)
      XinAppQuit();
    break;
  default: break;
  }
}

XiTextWindowRecord* TextWindowRecordGet(XinWindow* window) {
  return RecordOf(window);
}

int32_t TextWindowCount() {
  return int32_t(Windows().size());
}

void CloseAllConsoles() {
  // Destroying a console changes the list: walk a copy.
  const std::vector<XinWindow*> windows = Windows();
  for (XinWindow* window : windows) {
    // Looked up anew on each step, because destroying one console may already have removed a later
    // one.
    const XiTextWindowRecord* record = RecordOf(window);
    if (record && record->keep)
      TextWindowForceDestroy(window);
  }
}
