/*
 * Turns a job of one or two page layouts into drawn pages for a printer, a PDF file or a scrolling
 * preview, or writes its list as quoted text. XiPrintEngineCreate picks the list and its columns;
 * a drawing run then measures font and page, places the columns across horizontal pages and fills
 * vertical pages by asking the job's handler for records and cells. Layout is done in printer
 * pixels, which the preview scales while drawing. Metrics must come before columns, and columns
 * before rows. page_starts holds the first record of each known page, so a page can be laid out
 * again.
 */
#include "framework/print/XiPrintEngine.h"

#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "host/native/XinPrint.h"
#include "host/services/XinDialogs.h"
#include "xi/XiDefs.h"
#include "xi/XiEvent.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiText.h"
#include "xi/ctl/XiAttributes.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace {

// Four process-wide numbers shared by all engines: 0 and 1 are the preview window's top and left
// offset, 2 the inset of a text from its item's rectangle, 3 the gap around cell text. Each use
// reads them anew, so changing the gap between placing columns and filling rows would mix two
// spacings.
std::array<int32_t, 4>& Settings() {
  static std::array<int32_t, 4> settings{30, 4, 6, 6};
  return settings;
}

//! The layout's one list object; false when it names two.
bool ListOf(XI_OBJ* itf, const XiPrintLayout& layout, XI_OBJ** list) {
  *list = nullptr;
  for (const XiPrintLayoutItem& item : layout) {
    if (item.kind != XiPrintLayoutItem::kObject)
      continue;
    XI_OBJ* object = itf ? xi_get_obj(itf, item.object_id) : nullptr;
    if (!object || object->type != XIT_LIST)
      continue;
    // A second list object ends the search even when both items name the same list, since an
    // engine keeps one set of rows and columns.
    if (*list)
      return false;
    *list = object;
  }
  return true;
}

} // namespace

// An index outside 0 to 3 reads as 0 here and is ignored by the setter, so callers need no check
// of their own.
int32_t XiPrintEngineSettingGet(int32_t index) {
  return index >= 0 && index < 4 ? Settings()[static_cast<size_t>(index)] : 0;
}

void XiPrintEngineSettingSet(int32_t index, int32_t value) {
  if (index >= 0 && index < 4)
    Settings()[static_cast<size_t>(index)] = value;
}

// Both layouts must lead to the same list object or both to none, so true with a null list means a
// job without a list. A list in one layout and none in the other counts as differing.
// XiPrintEngineCreate copies the first layout into an empty second one beforehand, which lets a
// job with one layout pass.
bool XiPrintEngineLayoutList(XI_OBJ* itf, const XiPrintLayout& first, const XiPrintLayout& other, XI_OBJ** list) {
  XI_OBJ* firstList = nullptr;
  XI_OBJ* otherList = nullptr;
  if (!ListOf(itf, first, &firstList) || !ListOf(itf, other, &otherList)) {
    XinError(kXiPrintTwoLists, 1, __LINE__); // shown, not fatal: the job is refused
    return false;
  }
  if (firstList != otherList) {
    XinError(kXiPrintListsDiffer, 1, __LINE__);
    return false;
  }
  *list = firstList;
  return true;
}

bool XiPrintPreviewMetricsParse(const std::string& text, XiPrintPreviewMetrics& metrics) {
  int32_t values[5] = {};
  // Each number starts where the last one ended, and strtoll skips the white space between. "1123
  // 794 8 22 16" gives a page 1123 high and 794 wide, characters 8 wide, a pitch of 22 and lines
  // of 16. Text after the fifth number is ignored.
  const char* at = text.c_str();
  for (int32_t& value : values) {
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(at, &end, 10);
    // A value out of range or not positive would divide the preview's scaling by nothing sound.
    if (end == at || errno == ERANGE || read <= 0 || read > INT32_MAX)
      return false;
    value = int32_t(read);
    at = end;
  }
  // Assigned only now, so a text that fails at one of the five numbers leaves the caller's metrics
  // untouched.
  metrics = XiPrintPreviewMetrics{values[0], values[1], values[2], values[3], values[4]};
  return true;
}

bool XiPrintPreviewMetricsRead(const XiString& file, XiPrintPreviewMetrics& metrics) {
  std::FILE* in = file.IsEmpty() ? nullptr : std::fopen(file.GetText(), "r");
  if (!in)
    return false;
  std::string text;
  char buffer[256];
  // The five values are short: more than a few hundred bytes is no metrics file.
  const size_t read = std::fread(buffer, 1, sizeof buffer - 1, in);
  std::fclose(in);
  text.assign(buffer, read);
  return XiPrintPreviewMetricsParse(text, metrics);
}

bool XiPrintPreviewMetricsWrite(const XiString& file, const XiPrintPreviewMetrics& metrics) {
  std::FILE* out = file.IsEmpty() ? nullptr : std::fopen(file.GetText(), "w");
  if (!out)
    return false;
  const bool written = std::fprintf(out, "%d %d %d %d %d\n", metrics.page_height, metrics.page_width,
                                    metrics.char_width, metrics.line_pitch, metrics.line_height) > 0;
  // fclose stands first so that the file is closed even after a failed write; it can also report
  // an error that buffering hid until then.
  return std::fclose(out) == 0 && written;
}

// ---------------------------------------------------------------------------
// The engine

namespace {

// These 42 characters are measured as one string, and the width divided by 42 gives the mean
// character width that the layout units rest on. The literal 42 in the measuring calls must follow
// a change of this text.
constexpr char kSample[] = "ABCDEFGHIJKLMNOPabcdefghijklmnopqrstuvwxyz";
constexpr int32_t kLightGrey = 0xC0C0C0;
// The size of a cell's buffer when its list column states none.
constexpr int32_t kCellBuffer = 256;

//! One printed column: where it stands on its horizontal page.
struct Column {
  int32_t index = 0;       //!< the list column's index
  int32_t attrib = 0;
  int32_t width_eighths = 0; //!< the list column's width in eighths of its character width
  int32_t x = 0;           //!< running position (pixels)
  int32_t text_x = 0;
  int32_t width = 0;       //!< pixels
  int32_t end = 0;
  int32_t page = 1;        //!< its horizontal page
};

// The answer for one column of a row. When the list item wraps, FillPage has already put the line
// breaks into the text, so drawing does not wrap again.
struct Cell {
  std::string text;
  int32_t color = 0;
  int32_t back_color = 0;
  XiFont font;
};

// A laid out row in printer pixels. Its cells stand in the order of the engine's columns, those of
// other horizontal pages included, so DrawList can use one index for both.
struct Row {
  int32_t y = 0;
  int32_t height = 0;
  int32_t record = 0;
  std::vector<Cell> cells;
};

//! A record source position: a record of the application, or a loaded row's index.
using Position = int32_t;

} // namespace

//! What the first preview call learns while the preview window's modal loop runs.
struct Opening {
  bool created = false;   //!< the window came
  bool destroyed = false; //!< the engine is gone
  int16_t result = 0;     //!< the first page's answer
  int32_t vpage = 1, hpage = 1;
};

// The whole state of one run, shared by layout, drawing and preview. page_starts, rows and the
// column positions all follow from the metrics, so they have to be worked out again when the
// metrics change. The job and the list are borrowed.
struct XiPrintEngine {
  bool preview = false;
  bool pdf = false;
  XiPrintJobDesc* job = nullptr;
  XI_OBJ* list = nullptr;
  // Null when there is no list; the columns are then empty as well.
  LM_RECORD* lm = nullptr;
  std::vector<Column> columns;
  int32_t hpages = 1;
  // text metrics of the drawing font
  int32_t char_width = 8, line_height = 16, line_pitch = 22;
  // the page
  int32_t page_width = 0, page_height = 0;
  // The page size in layout units: eighths of a character across, eighths of a line pitch down.
  // Negative item coordinates count back from these.
  int32_t extent_width = 0, extent_height = 0;
  XiFont watermark_font;
  XinRect watermark{};
  int32_t third = 0;
  // page bookkeeping
  std::vector<Position> page_starts; //!< the first record of each vertical page
  // The rows of the page named by laid_out; filling another page replaces them.
  std::vector<Row> rows;
  int32_t laid_out = 0;
  int32_t vpage = 1, hpage = 1;
  bool end_reached = false;
  XinWindow* window = nullptr;
  const XiPrintLayout* layout = nullptr;
  int32_t columns_layout = -1; //!< which layout the column positions were computed for
  // preview
  XiPrintCloseCallback close = nullptr;
  XI_OBJ* toolbar = nullptr;
  int32_t toolbar_height = 0;
  int32_t scroll_x = 0, scroll_y = 0;
  int32_t extent_x = 0, extent_y = 0;   //!< the scaled page plus 80 pixels
  // The screen's counterparts of char_width and line_pitch, used by SX and SY for scaling. They
  // start at 1 because they also serve as divisors.
  int32_t screen_char = 1, screen_pitch = 1;
  struct Opening* opening = nullptr;    //!< set while the preview window's modal loop runs
};

namespace {

XinFont* Native(const XiFont& font) {
  return font ? font->GetNativeFont() : nullptr;
}

//! The font an item draws in: printing the printer font, PDF the printer font or
//! else the job's screen font.
XinFont* FontOf(const XiPrintEngine& engine, const XiPrintLayoutItem* item) {
  // Measuring, wrapping and drawing all take their font from here unless an own font applies, so a
  // text is wrapped in the font it is later drawn in.
  if (engine.preview)
    return Native(item && item->screen_font ? item->screen_font : engine.job->screen_font);
  if (item && item->printer_font)
    return Native(item->printer_font);
  return Native(engine.pdf ? engine.job->screen_font : engine.job->printer_font);
}

struct LineMetrics {
  int32_t leading = 0, ascent = 0, descent = 0;
  int32_t Height() const { return leading + ascent + descent; }
};

LineMetrics MetricsOf(XinWindow* window, XinFont* font) {
  LineMetrics metrics;
  if (!font)
    return metrics;
  // XinFontMetricsGet takes no window, so the font is mapped to the target window first. A null
  // font has returned zeros by now, which callers raise to 1 where they divide by them.
  XinWindowFontMap(window, font);
  XinFontMetricsGet(font, &metrics.leading, &metrics.ascent, &metrics.descent);
  return metrics;
}

int32_t TextWidth(XinFont* font, const std::string& text, size_t length) {
  return length == 0 ? 0 : XinFontTextWidthGet(font, text.data(), int32_t(length));
}

//! The widest prefix of the word (at least one character) that fits the width.
size_t FittingPrefix(XinFont* font, const std::string& word, int32_t width) {
  // Starting at 1 makes one character the least answer, even if it is wider than the space.
  // XiPrintWrapText relies on this to get ahead. The word must not be empty.
  size_t low = 1, high = word.size();
  while (low < high) {
    // Rounded up, or low = 6 and high = 7 would pick 6 for ever. For ten characters of which six
    // fit, the tries are 6 (fits), 8 and 7 (both too wide), which leaves 6.
    const size_t middle = (low + high + 1) / 2;
    if (TextWidth(font, word, middle) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

//! Sends the record event to the job's interface handler; false when it was refused.
bool SendRecordEvent(XiPrintEngine& engine, int32_t type, LM_CALLBACK_RECORD& callback) {
  XiPrintJobDesc& job = *engine.job;
  // Without a handler or a list no question can be asked, and callers see that as a refusal.
  // Otherwise the handler answers by writing into the callback record the event points at, so
  // callers read the answer there after the call.
  if (!job.handler || !engine.list)
    return false;
  callback.lm = engine.lm;
  XI_EVENT event = xi_event_make(type, engine.list);
  event.object.list.row = callback.record;
  event.object.list.column = callback.column;
  event.object.list.record = callback.record;
  event.object.list.callback = &callback;
  job.handler(job.itf, &event);
  return event.refused == 0;
}

//! Asks for the first record (type 19) or the one after `reference` (type 21).
bool AskRecord(XiPrintEngine& engine, bool first, int32_t reference, int32_t* record, int32_t* attrib) {
  LM_CALLBACK_RECORD callback{};
  callback.type = first ? LM_CB_GET_FIRST : LM_CB_GET_NEXT;
  callback.v.rec.ref_record = reference;
  // The selected-records switch goes along as the request's selected-only flag (a list that keeps its
  // selection in a table walks only that) and as the selected bit of the request's attributes.
  callback.v.rec.selected_only = engine.job->selected_only ? 1 : 0;
  callback.v.rec.row_attrib = engine.job->selected_only ? XI_ATR_SELECTED : 0;
  callback.record = reference;
  // A refusal can come through the event or through the callback record. Either one ends the walk,
  // and the outputs are not written.
  if (!SendRecordEvent(engine, first ? XIE_GET_FIRST : XIE_GET_NEXT, callback) || callback.v.rec.refused)
    return false;
  *record = callback.v.rec.record;
  *attrib = callback.v.rec.row_attrib;
  return true;
}

void ReleaseRecord(XiPrintEngine& engine, int32_t record) {
  // With loaded rows the positions are row indexes, so there is no record to give back. Otherwise
  // a record obtained through NextWanted has to end here once, or stay in page_starts until the
  // engine lets it go.
  if (engine.job->loaded_rows)
    return;
  LM_CALLBACK_RECORD callback{};
  callback.type = LM_CB_REC_FREE;
  callback.record = record;
  callback.v.compare.held_record = record;
  (void)SendRecordEvent(engine, XIE_ROW_DELETE, callback);
}

//! The record at a position.
int32_t RecordAt(const XiPrintEngine& engine, Position position) {
  return engine.job->loaded_rows ? lm_get_rec(engine.lm, position) : position;
}

//! The first wanted position at or after a start; false at the end. With
//! `from` null the list's first record. Skipped records are released.
bool NextWanted(XiPrintEngine& engine, const Position* from, Position* out) {
  const bool selectedOnly = engine.job->selected_only != 0;
  // Loaded rows are walked by index up to the last one, without asking the application for
  // records.
  if (engine.job->loaded_rows) {
    const int32_t count = engine.lm ? lm_get_nbr_rows(engine.lm) : 0;
    for (int32_t row = from ? *from + 1 : 0; row < count; ++row) {
      if (selectedOnly && !(lm_get_attrib(engine.lm, LM_ROW, row, 0) & XI_ATR_SELECTED))
        continue;
      *out = row;
      return true;
    }
    return false;
  }
  int32_t record = 0, attrib = 0;
  bool first = from == nullptr;
  // The search begins behind `from`, and the caller keeps the duty of releasing that record.
  int32_t reference = from ? *from : 0;
  bool skipped = false; // the reference is a record passed over: release it once the next came
  while (AskRecord(engine, first, reference, &record, &attrib)) {
    // The request for the next record refers to the previous one, which may therefore go only
    // afterwards. With selected records wanted and 3 and 4 unselected, 3 is released once 4 has
    // come and 4 once 5 has; record 5 is the caller's.
    if (skipped)
      ReleaseRecord(engine, reference);
    if (!selectedOnly || (attrib & XI_ATR_SELECTED)) {
      *out = record;
      return true;
    }
    skipped = true;
    first = false;
    reference = record;
  }
  // The records ended behind one that was passed over, which still has to be released.
  if (skipped)
    ReleaseRecord(engine, reference);
  return false;
}

const XiPrintLayoutItem* ListItemOf(const XiPrintEngine& engine, const XiPrintLayout& layout) {
  if (!engine.list)
    return nullptr;
  // Compares the resolved object, not the id. The answer points into the job's layout, so it holds
  // as long as that layout is not changed.
  for (const XiPrintLayoutItem& item : layout)
    if (item.kind == XiPrintLayoutItem::kObject && xi_get_obj(engine.job->itf, item.object_id) == engine.list)
      return &item;
  return nullptr;
}

int32_t ToPixelsX(const XiPrintEngine& engine, int32_t eighths) {
  // A negative coordinate counts from the right edge. On a page 800 pixels wide with characters of
  // 10 the extent is 640 eighths, so -16 becomes 624 and then pixel 780, two characters from the
  // edge. One that reaches past the left edge becomes 0.
  if (eighths < 0)
    eighths = std::max(0, engine.extent_width + eighths);
  return int32_t(int64_t(eighths) * engine.char_width / 8);
}

int32_t ToPixelsY(const XiPrintEngine& engine, int32_t eighths) {
  if (eighths < 0)
    eighths = std::max(0, engine.extent_height + eighths);
  // Vertical units are eighths of the line pitch, not of the line height: with a pitch of 22, 12
  // units are 12 * 22 / 8 = 33 pixels. The product is taken in 64 bits so that it cannot overflow.
  return int32_t(int64_t(eighths) * engine.line_pitch / 8);
}

XinRect PixelRect(const XiPrintEngine& engine, const XiPrintLayoutItem& item) {
  return XinRect{ToPixelsY(engine, item.top), ToPixelsX(engine, item.left), ToPixelsY(engine, item.bottom),
                 ToPixelsX(engine, item.right)};
}

//! Printer pixels to the drawing window's: the same on a print window, scaled
//! to the screen and shifted by the margin, the tool bar and the scroll offsets in preview.
int32_t SX(const XiPrintEngine& engine, int32_t x) {
  if (!engine.preview)
    return x;
  // With characters of 40 pixels on the printer and 8 on the screen, x = 400 becomes 80, then 120
  // with the margin, less the scroll offset. PreviewMetrics adds 80 to the scaled page for this
  // margin on both sides.
  return int32_t(int64_t(x) * engine.screen_char / engine.char_width) + 40 - engine.scroll_x;
}

int32_t SY(const XiPrintEngine& engine, int32_t y) {
  if (!engine.preview)
    return y;
  return int32_t(int64_t(y) * engine.screen_pitch / engine.line_pitch) + 40 + engine.toolbar_height - engine.scroll_y;
}

XinRect SRect(const XiPrintEngine& engine, const XinRect& rect) {
  return XinRect{SY(engine, rect.top), SX(engine, rect.left), SY(engine, rect.bottom), SX(engine, rect.right)};
}

//! A width in printer pixels as the drawing font measures it.
int32_t SWidth(const XiPrintEngine& engine, int32_t width) {
  // A width has no margin and no scroll offset, so SX cannot serve here. Wrapping in preview
  // measures with screen fonts and needs the width in the same pixels.
  return engine.preview ? int32_t(int64_t(width) * engine.screen_char / engine.char_width) : width;
}

//! A list column's width in eighths of the list's character width: whole characters when the list
//! counts its widths in characters, else its pixel width in eighths, so that parts of a character count.
int32_t WidthInEighths(const LM_RECORD& lm, const LM_COLUMN_RECORD& column, bool chars) {
  if (chars || lm.char_width <= 0)
    return column.width_chars * 8;
  // A column of 45 pixels with characters of 6 gives 45 * 8 / 6 = 60 eighths, seven and a half
  // characters. A list without a character width has taken the branch above, which keeps the
  // divisor from being zero.
  return int32_t(int64_t(column.width) * 8 / lm.char_width);
}

int32_t Gap() {
  return XiPrintEngineSettingGet(3);
}

//! Places the columns across horizontal pages inside the layout's list item.
void PlaceColumns(XiPrintEngine& engine, const XiPrintLayout& layout) {
  const XiPrintLayoutItem* item = ListItemOf(engine, layout);
  // Set before the item is checked, so a layout without the list still counts one horizontal page.
  engine.hpages = 1;
  if (!item)
    return;
  const XinRect rect = PixelRect(engine, *item);
  const int32_t gap = Gap();
  // A column takes its text width, a gap on both sides and one pixel for the line, 13 pixels more
  // with a gap of 6. In a list from 0 to 500 with columns of 200, the first runs from 1 to 214 and
  // the second to 427; the third moves to page 2 because 427 + 200 passes 500 - 13.
  const int32_t spacing = 2 * gap + 1;
  int32_t x = rect.left + 1;
  int32_t page = 1;
  bool firstOnPage = true;
  for (Column& column : engine.columns) {
    column.width = int32_t(int64_t(column.width_eighths) * engine.char_width / 8);
    // A column wider than the list item stays on a page of its own rather than leaving one empty.
    if (!firstOnPage && x + column.width > rect.right - spacing) {
      ++page;
      x = rect.left + 1;
    }
    column.page = page;
    column.x = x;
    column.text_x = x + gap + 1;
    column.end = x + column.width + spacing;
    x = column.end;
    firstOnPage = false;
  }
  engine.hpages = page;
}

void SelectLayout(XiPrintEngine& engine, int32_t page) {
  const int32_t which = page <= 1 ? 0 : 1;
  engine.layout = which == 0 ? &engine.job->first : &engine.job->other;
  // Column positions are reused while the layout stays the same. ComputeMetrics and PreviewMetrics
  // set columns_layout to -1, because new metrics make the old pixels wrong. hpages changes with
  // the layout too, so callers must read it after this call.
  if (engine.columns_layout != which) {
    PlaceColumns(engine, *engine.layout);
    engine.columns_layout = which;
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  // Begins with one empty line, so the result has at least one entry even for an empty text. A
  // break at the end adds a last empty line: "a\r\nb\n" gives "a", "b" and "".
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      lines.emplace_back();
      continue;
    }
    lines.back() += c;
  }
  return lines;
}

int32_t HeadingLines(const XiPrintEngine& engine) {
  size_t most = 0;
  for (const Column& column : engine.columns) {
    const char* heading = engine.lm->columns[column.index]->heading;
    most = std::max(most, SplitLines(heading ? heading : "").size());
  }
  // Zero when there are no columns, and the text export then writes no heading line.
  return int32_t(most);
}

//! A column's own heading font when the list item asks for own fonts, else null.
XinFont* HeadingFont(const XiPrintEngine& engine, const XiPrintLayoutItem& item, const Column& column) {
  const XiFont* font = engine.lm->columns[column.index]->font;
  return item.own_font && font && *font ? Native(*font) : nullptr;
}

//! The headings' height: the tallest column's heading lines in its own font's line height
//! (measured on the screen in preview, then scaled back) or in the job font's.
int32_t HeadingHeight(const XiPrintEngine& engine, const XiPrintLayoutItem& item) {
  int32_t tallest = 0;
  for (const Column& column : engine.columns) {
    const char* heading = engine.lm->columns[column.index]->heading;
    const int32_t lines = int32_t(SplitLines(heading ? heading : "").size());
    int32_t height = engine.line_height;
    if (XinFont* own = HeadingFont(engine, item, column)) {
      height = std::max(1, MetricsOf(engine.window, own).Height());
      // The own font was measured in screen pixels, while the list is laid out in printer pixels.
      // A height of 16 with pitches of 110 and 22 becomes 80, which the drawing scales back to 16.
      // line_height needs none of this, being in printer pixels already.
      if (engine.preview)
        height = int32_t(int64_t(height) * engine.line_pitch / engine.screen_pitch);
    }
    tallest = std::max(tallest, lines * height);
  }
  return tallest;
}

//! Asks for one cell of a record.
Cell AskCell(XiPrintEngine& engine, int32_t record, const Column& column) {
  Cell cell;
  LM_COLUMN_RECORD* lmColumn = engine.lm->columns[column.index];
  const int32_t size = lmColumn->buffer_size > 0 ? lmColumn->buffer_size : kCellBuffer;
  // Zeroed and two bytes longer than the handler is told, so a text that fills the stated size
  // still ends.
  std::vector<char> buffer(size_t(size) + 2, 0);
  LM_CALLBACK_RECORD callback{};
  callback.type = LM_CB_CELL_REQUEST;
  callback.record = record;
  callback.column = column.index;
  callback.v.cell.text = buffer.data();
  callback.v.cell.buffer_size = size;
  callback.v.cell.font = &cell.font;
  (void)SendRecordEvent(engine, XIE_CELL_REQUEST, callback);
  const char* text = callback.v.cell.text ? callback.v.cell.text : "";
  // The answer may stand in the buffer or behind a pointer the handler put in its place. The
  // buffer's size bounds the first case and the size reported back the second, so strnlen stops
  // even without a terminator. A refusal is not treated apart: if nothing was written, the cell is
  // empty.
  const size_t limit = callback.v.cell.text == buffer.data() ? size_t(size) : size_t(callback.v.cell.buffer_size);
  cell.text.assign(text, strnlen(text, limit));
  cell.color = callback.v.cell.color;
  cell.back_color = callback.v.cell.back_color;
  return cell;
}

XinFont* CellFont(const XiPrintEngine& engine, const XiPrintLayoutItem& item, const Cell& cell) {
  // FillPage wraps with this font and DrawList draws with it, so the line counts match what is
  // drawn.
  if (item.own_font && cell.font)
    return Native(cell.font);
  return FontOf(engine, &item);
}

//! Fills the rows of the page from its first record; the first record of the
//! next page is appended to the page starts unless the records end.
void FillPage(XiPrintEngine& engine, int32_t page) {
  engine.rows.clear();
  // Noted even when nothing can be filled, because MorePages compares it with the number of known
  // page starts.
  engine.laid_out = page;
  const XiPrintLayoutItem* item = ListItemOf(engine, *engine.layout);
  if (!item || page > int32_t(engine.page_starts.size()))
    return;
  const XinRect rect = PixelRect(engine, *item);
  const int32_t gap = Gap();
  // DrawList finds the bottom of the headings with the same sum. The two must change together, or
  // rows and heading lines would overlap.
  int32_t y = rect.top + HeadingHeight(engine, *item) + 24;
  Position position = engine.page_starts[size_t(page - 1)];
  for (;;) {
    const int32_t record = RecordAt(engine, position);
    Row row;
    row.record = record;
    row.y = y;
    int32_t lines = 1;
    for (const Column& column : engine.columns) {
      Cell cell = AskCell(engine, record, column);
      // Wrapping puts the breaks into the cell's text and returns its number of lines; the cell
      // with the most lines sets the height of the row. Without wrapping the row counts as one
      // line.
      if (item->wrap)
        lines = std::max(lines, XiPrintWrapText(CellFont(engine, *item, cell), cell.text, SWidth(engine, column.width)));
      row.cells.push_back(std::move(cell));
    }
    // Two lines of 16 with a gap of 6 give 2 * 16 + 12 = 44 pixels, or 60 with the extra line.
    row.height = lines * engine.line_height + 2 * gap + (item->extra_line ? engine.line_height : 0);
    // A row that passes the list's bottom goes to the next page; a page takes at least one row.
    if (!engine.rows.empty() && y + row.height > rect.bottom) {
      // The record that did not fit has already been fetched. When no later page is known, its
      // position becomes the start of the next page, and page_starts keeps the record held.
      if (int32_t(engine.page_starts.size()) == page)
        engine.page_starts.push_back(position);
      else
        ReleaseRecord(engine, record); // a page laid out again: its successor is held already
      return;
    }
    y += row.height;
    engine.rows.push_back(std::move(row));
    Position next = 0;
    const bool more = NextWanted(engine, &position, &next);
    // Released after the search for the successor, because that request refers to this record. The
    // first record of the page stays held, since page_starts needs it to lay the page out again.
    if (position != engine.page_starts[size_t(page - 1)])
      ReleaseRecord(engine, record);
    if (!more) {
      // True when the records ran out on the last known page. No start is added then, so MorePages
      // answers false.
      engine.end_reached = int32_t(engine.page_starts.size()) == page;
      return;
    }
    position = next;
  }
}

//! Lays out the vertical page (the pages in between first); false when the
//! records end before it.
bool LayOutPage(XiPrintEngine& engine, int32_t page) {
  if (page < 1)
    return false;
  // Without a list there is exactly one page, which shows the other items.
  if (!engine.list)
    return page == 1;
  if (engine.page_starts.empty()) {
    Position first = 0;
    if (!NextWanted(engine, nullptr, &first))
      return false;
    engine.page_starts.push_back(first);
  }
  // The start of a page is found by filling the page before it. With two starts known and page 4
  // wanted, page 2 is filled to find the third start, page 3 to find the fourth, then page 4
  // itself. A page whose start is known is filled directly. If filling adds no start, the next
  // turn finds the page beyond the known ones and gives up.
  for (int32_t known = std::min(page, int32_t(engine.page_starts.size())); known <= page; ++known) {
    if (known > int32_t(engine.page_starts.size()))
      return false;
    // Each page is filled with its own layout, because the list can have another height on page 1
    // than on later pages.
    SelectLayout(engine, known);
    if (known == page || known == int32_t(engine.page_starts.size()))
      FillPage(engine, known);
    if (known == page)
      return true;
  }
  return false;
}

//! True when a page follows the one laid out.
bool MorePages(const XiPrintEngine& engine) {
  // A known start behind the page means that a record is waiting there, so nothing has to be
  // asked. The answer concerns the page filled last, whatever vpage says.
  return engine.list && engine.laid_out < int32_t(engine.page_starts.size());
}

// --- drawing -------------------------------------------------------------

void SetPen(XinWindow* window, int32_t color) {
  const XinPen pen{1, 1, color};
  XinWindowPenSet(window, &pen);
  // With the hollow brush a rectangle is drawn as an outline, so a frame does not cover what lies
  // inside it.
  const XinBrush hollow{0, 0};
  XinWindowBrushSet(window, &hollow);
}

void Line(XiPrintEngine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Points and rectangles take the vertical value first, so y stands before x.
  const XinPoint start{SY(engine, y1), SX(engine, x1)};
  const XinPoint end{SY(engine, y2), SX(engine, x2)};
  XinWindowPenMove(engine.window, &start);
  XinWindowLineDraw(engine.window, &end);
}

void Frame(XiPrintEngine& engine, const XinRect& rect) {
  SetPen(engine.window, int32_t(0x80000000));
  const XinRect shown = SRect(engine, rect);
  XinWindowRectDraw(engine.window, &shown);
}

XinRect Inset(const XinRect& rect, int32_t by) {
  return XinRect{rect.top + by, rect.left + by, rect.bottom - by, rect.right - by};
}

//! Draws the text line by line in the rectangle (printer pixels).
void DrawText(XiPrintEngine& engine, XinFont* font, const XinRect& place, const std::string& text, int32_t attrib,
              bool wrapped) {
  // A password is left out altogether, not masked. Callers whose text must show have to pass the
  // visible bit themselves.
  if (!font || !(attrib & XI_ATR_VISIBLE) || (attrib & XI_ATR_PASSWORD))
    return;
  XinWindow* window = engine.window;
  const XinRect rect = SRect(engine, place);
  const LineMetrics metrics = MetricsOf(window, font);
  const std::vector<std::string> lines = SplitLines(text);
  int32_t top = rect.top;
  const int32_t block = int32_t(lines.size()) * metrics.Height();
  // Only a block lower than the rectangle is centred. A taller one starts at the top edge, so its
  // first line stays in place.
  if ((attrib & XI_ATR_VCENTER) && block < rect.bottom - rect.top)
    top += (rect.bottom - rect.top - block) / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty())
      continue;
    int32_t x = rect.left;
    // Wrapped text stays at the left edge whatever its alignment bits say. If both bits are set,
    // centring wins over right alignment.
    if (!wrapped && (attrib & (XI_ATR_HCENTER | XI_ATR_RJUST))) {
      const int32_t width = TextWidth(font, line, line.size());
      x = (attrib & XI_ATR_HCENTER) ? rect.left + (rect.right - rect.left - width) / 2 : rect.right - width;
    }
    // With leading 2, ascent 12 and descent 4 a line is 18 high, so from a top of 100 the
    // baselines are 114, 132 and so on. Empty lines are not drawn but still count through i, which
    // keeps the lines below them in place.
    const int32_t baseline = top + metrics.leading + metrics.ascent + int32_t(i) * metrics.Height();
    XinWindowTextDraw(window, font, x, baseline, line.data(), int32_t(line.size()));
  }
}

void SetTextColors(XinWindow* window, int32_t fore, int32_t back) {
  // Zero means that no colour is given: as foreground it selects the default, as background it
  // makes the text transparent.
  XinWindowTextForeColorSet(window, fore ? fore : int32_t(0x80000000));
  XinWindowTextBackColorSet(window, back);
  XinWindowTextOpaqueSet(window, back ? 1 : 0);
}

void DefaultTextColors(XinWindow* window) {
  XinWindowTextForeColorSet(window, int32_t(0x80000000));
  XinWindowTextOpaqueSet(window, 0);
}

void DrawList(XiPrintEngine& engine, const XiPrintLayoutItem& item, const XinRect& rect) {
  XinWindow* window = engine.window;
  LM_RECORD* lm = engine.lm;
  if (!xi_obj_visible(engine.list))
    return;
  Frame(engine, rect);
  Frame(engine, Inset(rect, 1));
  XinFont* font = FontOf(engine, &item);
  const int32_t headingBottom = rect.top + HeadingHeight(engine, item) + 24;
  // The column lines end at the last row, not at the bottom of the list; without rows they end
  // below the headings.
  const int32_t rowsBottom = engine.rows.empty() ? headingBottom : engine.rows.back().y + engine.rows.back().height;
  bool any = false;
  int32_t pageRight = rect.left;
  for (size_t c = 0; c < engine.columns.size(); ++c) {
    const Column& column = engine.columns[c];
    if (column.page != engine.hpage)
      continue;
    any = true;
    // The columns are placed from left to right, so the last one on this horizontal page leaves
    // here the right end for the horizontal lines.
    pageRight = column.end;
    if (!lm->no_heading) {
      const char* heading = lm->columns[column.index]->heading;
      const XinRect place{rect.top + 2, column.text_x, headingBottom - 2, column.text_x + column.width};
      DefaultTextColors(window);
      XinFont* own = HeadingFont(engine, item, column);
      DrawText(engine, own ? own : font, place, heading ? heading : "",
               XI_ATR_VISIBLE | XI_ATR_VCENTER | (column.attrib & XI_ATR_HCENTER), false);
    }
    for (const Row& row : engine.rows) {
      const Cell& cell = row.cells[c];
      if (item.colors)
        SetTextColors(window, cell.color, cell.back_color);
      else
        DefaultTextColors(window);
      // The text begins one gap below the top of the row. FillPage counted the gap twice, which
      // leaves the same space under the text.
      const XinRect place{row.y + Gap(), column.text_x, row.y + row.height, column.text_x + column.width};
      DrawText(engine, CellFont(engine, item, cell), place, cell.text,
               XI_ATR_VISIBLE | (column.attrib & (XI_ATR_RJUST | XI_ATR_HCENTER)), item.wrap != 0);
    }
    if (!lm->no_column_lines) {
      SetPen(window, int32_t(0x80000000));
      Line(engine, column.end - 1, rect.top, column.end - 1, rowsBottom);
    }
  }
  if (!any)
    return;
  SetPen(window, int32_t(0x80000000));
  if (!lm->no_heading) {
    Line(engine, rect.left, headingBottom - 3, pageRight, headingBottom - 3);
    Line(engine, rect.left, headingBottom - 1, pageRight, headingBottom - 1);
  }
  // Starts at the second row, because a line above the first would touch the one under the
  // headings.
  if (!lm->no_row_lines)
    for (size_t r = 1; r < engine.rows.size(); ++r)
      Line(engine, rect.left, engine.rows[r].y, pageRight, engine.rows[r].y);
}

//! The text colours of a field or static text: the enabled bit (0x01) chooses between the
//! object's two pairs; a disabled static text is shown on light grey. Zero: the default.
std::pair<int32_t, int32_t> ObjectColors(const XI_OBJ* object, int32_t attrib) {
  const bool enabled = (attrib & XI_ATR_ENABLED) != 0;
  if (object->type == XIT_FIELD && object->v.field && object->v.field->editor) {
    const auto* editor = static_cast<const XI_FIELD_EDITOR*>(object->v.field->editor);
    return enabled ? std::pair{editor->fore_color, editor->back_color}
                   : std::pair{editor->disabled_fore_color, editor->disabled_back_color};
  }
  if (object->type == XIT_TEXT && object->v.text)
    return {object->v.text->fore_color, enabled ? object->v.text->back_color : kLightGrey};
  // A field without an editor record ends here too. SetTextColors turns the zeros into the default
  // colour on a transparent background.
  return {0, 0};
}

void DrawObject(XiPrintEngine& engine, const XiPrintLayoutItem& item, const XinRect& rect, const XinRect& inner) {
  XI_OBJ* object = xi_get_obj(engine.job->itf, item.object_id);
  if (!object)
    return;
  if (object->type == XIT_LIST) {
    DrawList(engine, item, rect);
    return;
  }
  // Fields, interfaces and static texts go on to be printed as text. Another kind of object leaves
  // its place on the page empty.
  if (object->type != XIT_FIELD && object->type != XIT_ITF && object->type != XIT_TEXT)
    return;
  char buffer[4096];
  std::string text = xi_get_text(object, buffer, int32_t(sizeof buffer)) ? buffer : "";
  const int32_t attrib = xi_get_attrib(object);
  XinFont* font = FontOf(engine, &item);
  // An object without a font of its own keeps the font chosen for the item.
  if (item.own_font) {
    XiFont own;
    xi_get_obj_font(object, &own);
    if (own)
      font = Native(own);
  }
  const bool wrapped = item.wrap && font;
  if (wrapped)
    (void)XiPrintWrapText(font, text, SWidth(engine, inner.right - inner.left));
  // The list item's colour switch applies to the whole layout.
  const XiPrintLayoutItem* list_item = ListItemOf(engine, *engine.layout);
  if (list_item && list_item->colors) {
    const auto [fore, back] = ObjectColors(object, attrib);
    SetTextColors(engine.window, fore, back);
  } else {
    DefaultTextColors(engine.window);
  }
  DrawText(engine, font, inner, text, attrib, wrapped);
  if (item.frame && (attrib & 0x20))
    Frame(engine, rect);
}

// Runs once for every band of a printed page and at every repaint of the preview. It must
// therefore draw from the rows already laid out without moving on to other records. Items are
// drawn in layout order, so a later one lies over an earlier one.
void DrawPage(XiPrintEngine& engine) {
  XinWindow* window = engine.window;
  XinDrawTools tools;
  XinDrawToolsDefaultInit(&tools);
  XinWindowDrawToolsSet(window, &tools);
  const int32_t inset = XiPrintEngineSettingGet(2);
  for (const XiPrintLayoutItem& item : *engine.layout) {
    const XinRect rect = PixelRect(engine, item);
    const XinRect inner = Inset(rect, inset);
    switch (item.kind) {
    case XiPrintLayoutItem::kObject: DrawObject(engine, item, rect, inner); break;
    case XiPrintLayoutItem::kRectangle: Frame(engine, rect); break;
    case XiPrintLayoutItem::kFreeText: {
      // The callback gets the engine so that it can ask for the current page, which is why vpage
      // has to be set before drawing. It is called again for each band or repaint. A null answer
      // falls back to the fixed text.
      const char* given = item.text_callback ? item.text_callback(&engine, item.text_argument) : nullptr;
      std::string text = given ? given : item.text.GetText();
      XinFont* font = FontOf(engine, &item);
      const bool wrapped = item.wrap && font;
      if (wrapped)
        (void)XiPrintWrapText(font, text, SWidth(engine, inner.right - inner.left));
      DefaultTextColors(window);
      // A free text is always shown: its attributes carry only its alignment.
      DrawText(engine, font, inner, text, item.attrib | XI_ATR_VISIBLE, wrapped);
      if (item.frame)
        Frame(engine, rect);
      break;
    }
    default: break;
    }
  }
  if (engine.watermark_font) {
    XinWindowTextForeColorSet(window, kLightGrey);
    XinWindowTextOpaqueSet(window, 0);
    // Draws the mark at the top of each third of the page: at 0, 2000 and 4000 on a page 6000
    // high. It comes after the items and has no background, so they stay readable beneath it.
    for (int32_t third = 0; third < 3; ++third) {
      XinRect place = engine.watermark;
      place.top += third * engine.third;
      place.bottom += third * engine.third;
      DrawText(engine, Native(engine.watermark_font), place, engine.job->watermark.GetText(), XI_ATR_VISIBLE,
               false);
    }
  }
}

//! The watermark's font of size 30 and its rectangle: centred, one line high, in printer pixels.
void PlaceWatermark(XiPrintEngine& engine) {
  // Cleared first, because DrawPage takes an empty font as the sign that there is no watermark.
  engine.watermark_font = XiFont();
  if (engine.job->watermark.IsEmpty())
    return;
  const XiFont base = engine.job->printer_font;
  XiFont::Get(&engine.watermark_font, base ? base->GetFamily() : 0, 30, 0, 0, 0);
  XinFont* native = Native(engine.watermark_font);
  const LineMetrics mark = MetricsOf(engine.window, native);
  const std::string text = engine.job->watermark.GetText();
  int32_t width = TextWidth(native, text, text.size());
  int32_t height = mark.Height();
  if (engine.preview) {
    // Measured on the screen: back to printer pixels, which the drawing scales again.
    width = int32_t(int64_t(width) * engine.char_width / engine.screen_char);
    height = int32_t(int64_t(height) * engine.line_pitch / engine.screen_pitch);
  }
  // On a page 5000 wide a text of 1500 spans 1750 to 3250. This needs the page size and the
  // character measures, so both metrics functions call it near their end.
  engine.watermark = XinRect{0, (engine.page_width - width) / 2, height, (engine.page_width + width) / 2};
  engine.third = engine.page_height / 3;
}

//! The text metrics of the drawing font and the page of the print job.
void ComputeMetrics(XiPrintEngine& engine, XinPrintJob* job) {
  XinFont* font = FontOf(engine, nullptr);
  const LineMetrics metrics = MetricsOf(engine.window, font);
  const int32_t sample = font ? XinFontTextWidthGet(font, kSample, 42) : 0;
  // At least 1, even for a null font with a sample width of 0, because the extents below divide by
  // it and by the line pitch.
  engine.char_width = std::max(1, sample / 42);
  engine.line_height = std::max(1, metrics.Height());
  engine.line_pitch = engine.line_height + 6;
  XinPrintPageSizeGet(job, &engine.page_height, &engine.page_width, nullptr, nullptr);
  // A page 4800 pixels wide with characters of 40 is 960 eighths across, which is 120 characters.
  engine.extent_width = engine.page_width * 8 / engine.char_width;
  engine.extent_height = engine.page_height * 8 / engine.line_pitch;
  PlaceWatermark(engine);
  // The column positions were worked out with other metrics, so the next SelectLayout has to place
  // the columns again.
  engine.columns_layout = -1;
}

struct PrintRun {
  XiPrintEngine* engine;
  XinPrintJob* job;
};

// Runs inside the print job: makes the window, measures, then prints the vertical pages, each with
// all its horizontal pages before the next begins. With the columns over two pages the sheets come
// as 1/1, 1/2, 2/1, 2/2. The window exists only during this call, and engine.window is null again
// afterwards.
intptr_t PrintCallback(intptr_t data) {
  auto* run = reinterpret_cast<PrintRun*>(data);
  XiPrintEngine& engine = *run->engine;
  engine.window = XinPrintWindowCreate(run->job, engine.job->title.GetText());
  if (!engine.window) {
    XinDialogError("Failed to initialize XinPrintWindowCreate");
    return 0;
  }
  ComputeMetrics(engine, run->job);
  for (int32_t page = 1; XinPrintPageStart(run->job, &engine.window); ++page) {
    engine.vpage = page;
    if (!LayOutPage(engine, page))
      SelectLayout(engine, page); // without records the page shows its other items
    bool stopped = false;
    for (int32_t hpage = 1; hpage <= engine.hpages; ++hpage) {
      // The outer loop has already started the sheet for the first horizontal page, so only the
      // following ones start their own.
      if (hpage > 1 && !XinPrintPageStart(run->job, &engine.window)) {
        stopped = true;
        break;
      }
      engine.hpage = hpage;
      while (XinPrintBandNext())
        DrawPage(engine);
      if (!XinPrintPageEnd(run->job)) {
        stopped = true;
        break;
      }
    }
    // Asked after all horizontal pages are out. A page that could not be started or ended also
    // leaves by this way, so the window is still destroyed.
    if (stopped || !MorePages(engine))
      break;
  }
  XinPrintWindowDestroy(engine.window);
  engine.window = nullptr;
  return 1;
}

bool RunPrint(XiPrintEngine* engine, XinPrintJob* job) {
  // Lives on this stack frame, so the callback has to be finished by the time XinPrintJobRun
  // returns.
  PrintRun run{engine, job};
  const bool printed = XinPrintJobRun(&PrintCallback, reinterpret_cast<intptr_t>(&run)) != 0;
  if (!printed)
    XinDialogError("Printing failed");
  return printed;
}

// --- preview ------------------------------------------------------------------

//! The engines of the open preview windows.
std::map<XinWindow*, XiPrintEngine*>& PreviewEngines() {
  // Keyed by window. The null key stands for an engine whose window is still being created, so one
  // engine can wait at a time. An entry has to go before its engine is deleted, because events
  // find the engine through this map.
  static std::map<XinWindow*, XiPrintEngine*> engines;
  return engines;
}

XiPrintEngine* PreviewEngineOf(XinWindow* window) {
  const auto found = PreviewEngines().find(window);
  return found == PreviewEngines().end() ? nullptr : found->second;
}

struct DummyRun {
  XiPrintEngine* engine;
  XinPrintJob* job;
  // Tells a measured printer from a run that got no window, since the callback returns 1 in both
  // cases.
  bool measured = false;
};

//! Measures the printer through a print job that is aborted, so nothing prints.
intptr_t DummyCallback(intptr_t data) {
  auto* run = reinterpret_cast<DummyRun*>(data);
  XiPrintEngine& engine = *run->engine;
  XinWindow* window = XinPrintWindowCreate(run->job, "Preview Metrics");
  if (!window) {
    XinDialogError("Failed to initialize dummy print window");
    return 1;
  }
  // Taken straight from the job: the engine is already in preview mode, where FontOf would answer
  // with the screen font.
  XinFont* font = Native(engine.job->printer_font);
  const LineMetrics metrics = MetricsOf(window, font);
  const int32_t sample = font ? XinFontTextWidthGet(font, kSample, 42) : 0;
  engine.char_width = std::max(1, sample / 42);
  engine.line_height = std::max(1, metrics.Height());
  engine.line_pitch = engine.line_height + 6;
  XinPrintPageSizeGet(run->job, &engine.page_height, &engine.page_width, nullptr, nullptr);
  XinPrintJobAbortMark(window);
  XinPrintWindowDestroy(window);
  run->measured = true;
  return 1;
}

//! The printer's measures, from the metrics file when it can be read, else from a dummy print.
bool PrinterMetrics(XiPrintEngine& engine) {
  XiPrintPreviewMetrics read;
  // Numbers that parse are taken as they are, without comparing them with the current printer or
  // font, and no print job is started.
  if (XiPrintPreviewMetricsRead(engine.job->metrics_file, read)) {
    engine.page_height = read.page_height;
    engine.page_width = read.page_width;
    engine.char_width = read.char_width;
    engine.line_pitch = read.line_pitch;
    engine.line_height = read.line_height;
    return true;
  }
  XinPrintRecord own;
  XinPrintRecord* record = engine.job->record;
  if (!record) {
    // Measuring asks nobody: the default printer's measures, without the print dialog.
    XinPrintRecordInit(&own);
    own.show_dialog = 0;
    record = &own;
  }
  XinPrintJob* job = XinPrintRecordCreate(record);
  if (!job)
    return false;
  DummyRun run{&engine, job};
  if (!XinPrintJobRun(&DummyCallback, reinterpret_cast<intptr_t>(&run)))
    XinDialogError("Can't start dummy print thread");
  XinPrintRecordDestroy(job);
  if (!run.measured)
    return false;
  // Kept so that a later preview can measure without a print job. A failed write is ignored,
  // because the engine already has the values.
  if (!engine.job->metrics_file.IsEmpty())
    (void)XiPrintPreviewMetricsWrite(engine.job->metrics_file,
                                     XiPrintPreviewMetrics{engine.page_height, engine.page_width, engine.char_width,
                                                           engine.line_pitch, engine.line_height});
  return true;
}

void PreviewMetrics(XiPrintEngine& engine) {
  XinFont* screen = Native(engine.job->screen_font);
  const LineMetrics metrics = MetricsOf(engine.window, screen);
  const int32_t sample = screen ? XinFontTextWidthGet(screen, kSample, 42) : 0;
  engine.screen_char = std::max(1, sample / 42);
  engine.screen_pitch = std::max(1, metrics.Height()) + 6;
  // The screen's measures have to be known by now, since they stand in for the printer's when
  // those cannot be had.
  if (!PrinterMetrics(engine)) {
    // No printer to measure: the screen's measures on a page of A4 at the screen's resolution.
    engine.char_width = engine.screen_char;
    engine.line_pitch = engine.screen_pitch;
    engine.line_height = std::max(1, metrics.Height());
    engine.page_width = 794;
    engine.page_height = 1123;
  }
  engine.extent_width = engine.page_width * 8 / engine.char_width;
  engine.extent_height = engine.page_height * 8 / engine.line_pitch;
  // A page 5000 pixels wide with characters of 40, shown at 8, becomes 1000, and 1080 with a
  // margin of 40 on both sides. SetScrollRanges and Scroll take their limits from these extents.
  engine.extent_x = int32_t(int64_t(engine.page_width) * engine.screen_char / engine.char_width) + 80;
  engine.extent_y = int32_t(int64_t(engine.page_height) * engine.screen_pitch / engine.line_pitch) + 80;
  PlaceWatermark(engine);
  engine.columns_layout = -1;
}

void ToolbarHandler(XI_OBJ* itf, XI_EVENT* event);

void MakeToolbar(XiPrintEngine& engine) {
  XI_OBJ_DEF* def = xi_create_itf_def(1, ToolbarHandler, nullptr, engine.job->title.GetText(), 0);
  auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
  itf->native_window = engine.window;
  static const struct {
    int32_t id;
    const char* text;
  } kButtons[] = {{kXiPreviewPrev, "Prev"}, {kXiPreviewNext, "Next"}, {kXiPreviewPrint, "Print"},
                  {kXiPreviewClose, "Close"}};
  int32_t left = 4;
  for (const auto& button : kButtons) {
    // Top, left, bottom, right: the buttons start at 4, 76, 148 and 220, each 64 wide with 8
    // between them.
    const XinRect rect{4, left, 16, left + 64};
    xi_add_button_def(def, button.id, &rect, XI_ATR_VISIBLE | XI_ATR_ENABLED, button.text, 0);
    left += 64 + 8;
  }
  engine.toolbar = xi_create(nullptr, def);
  xi_def_free(def);
  // The height is read back from the created buttons below, not assumed from their definition. It
  // stays 0 when no tool bar could be made, and the page then moves up by that much.
  engine.toolbar_height = 0;
  if (!engine.toolbar)
    return;
  for (int32_t i = 0; i < engine.toolbar->nbr_children; ++i) {
    XinRect rect{};
    xi_get_rect(engine.toolbar->children[i], &rect);
    engine.toolbar_height = std::max(engine.toolbar_height, rect.bottom + 4);
  }
}

void SetScrollRanges(XiPrintEngine& engine) {
  XinRect client{};
  XinWindowRectGet(engine.window, &client);
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top - engine.toolbar_height;
  // Bar 0 is the horizontal one and bar 1 the vertical one. The visible sizes are raised to 1
  // because the window can be lower than its tool bar.
  XinScrollBarSet(engine.window, 0, 0, engine.extent_x, std::max(1, width), 0);
  XinScrollBarSet(engine.window, 1, 0, engine.extent_y, std::max(1, height), 0);
}

//! Makes the page current; false, and nothing laid out, when it does not exist.
bool ShowPage(XiPrintEngine& engine, int32_t vpage, int32_t hpage) {
  if (vpage < 1 || hpage < 1)
    return false;
  // Comes first because hpages belongs to the layout of the page asked for, and the two layouts
  // can spread the columns over different numbers of pages.
  SelectLayout(engine, vpage);
  if (hpage > engine.hpages)
    return false;
  if (!LayOutPage(engine, vpage))
    return false;
  // Reached after all checks have passed, so a refused page leaves the current page numbers and
  // the scroll position as they were.
  engine.vpage = vpage;
  engine.hpage = hpage;
  engine.scroll_x = engine.scroll_y = 0;
  XinScrollBarPositionSet(engine.window, 0, 0);
  XinScrollBarPositionSet(engine.window, 1, 0);
  XinWindowRectInvalidate(engine.window, nullptr);
  XinWindowShow(engine.window, 1);
  XinWindowRaise(engine.window);
  return true;
}

void Fill(XinWindow* window, const XinRect& rect, int32_t color) {
  // PaintPreview passes strips that can be empty or reversed when the page is scrolled or larger
  // than the window; they are dropped here.
  if (rect.bottom <= rect.top || rect.right <= rect.left)
    return;
  const XinPen none{1, 0, 0};
  XinWindowPenSet(window, &none);
  const XinBrush brush{1, color};
  XinWindowBrushSet(window, &brush);
  XinWindowRectDraw(window, &rect);
}

void PaintPreview(XiPrintEngine& engine) {
  XinWindow* window = engine.window;
  XinRect client{};
  XinWindowRectGet(window, &client);
  Fill(window, client, 0xFFFFFF);
  const int32_t grey = XinColorSystemGet(2);
  Fill(window, XinRect{client.top, client.left, engine.toolbar_height, client.right}, grey);
  // The window is white by now, and grey strips cover what lies outside the page. With a tool bar
  // of 30 and a scroll offset of 100 the page's top is at 40 + 30 - 100 = -30, so the strips are
  // held at 30 and the one above the page vanishes.
  const XinRect page = SRect(engine, XinRect{0, 0, engine.page_height, engine.page_width});
  const int32_t top = std::max(engine.toolbar_height, client.top);
  Fill(window, XinRect{top, client.left, std::max(top, page.top), client.right}, grey);
  Fill(window, XinRect{std::max(top, page.bottom), client.left, client.bottom, client.right}, grey);
  Fill(window, XinRect{std::max(top, page.top), client.left, page.bottom, page.left}, grey);
  Fill(window, XinRect{std::max(top, page.top), page.right, page.bottom, client.right}, grey);
  DrawPage(engine);
}

void Scroll(XiPrintEngine& engine, bool vertical, const XinScrollPayload& scroll) {
  XinRect client{};
  XinWindowRectGet(engine.window, &client);
  const int32_t visible = vertical ? client.bottom - client.top - engine.toolbar_height : client.right - client.left;
  const int32_t line = vertical ? engine.screen_pitch : engine.screen_char;
  int32_t& offset = vertical ? engine.scroll_y : engine.scroll_x;
  int32_t wanted = offset;
  switch (scroll.action) {
  case 1: wanted -= line; break;
  case 2: wanted += line; break;
  // A page step moves by half of the visible part, so the other half stays in view.
  case 3: wanted -= visible / 2; break;
  case 4: wanted += visible / 2; break;
  case 5:
  case 6: wanted = scroll.position; break;
  default: return;
  }
  const int32_t extent = vertical ? engine.extent_y : engine.extent_x;
  // With an extent of 1080 and 600 visible the offset stays within 0 to 480; a window larger than
  // the page allows only 0. An offset that does not change causes no repaint.
  wanted = std::clamp(wanted, 0, std::max(0, extent - visible));
  if (wanted == offset)
    return;
  offset = wanted;
  XinScrollBarPositionSet(engine.window, vertical ? 1 : 0, offset);
  XinWindowRectInvalidate(engine.window, nullptr);
}

void PreviewEvent(XinWindow* window, XinEvent* event) {
  XiPrintEngine* engine = PreviewEngineOf(window);
  if (!engine && event->type == XinEventCreate && !PreviewEngines().empty()) {
    // The window being made: the engine waiting for its window has none yet.
    for (auto& [known, waiting] : PreviewEngines())
      if (!known && waiting) {
        engine = waiting;
        // The loop has to end right after this, because the erased entry is the one it stands on.
        PreviewEngines().erase(known);
        break;
      }
    if (engine) {
      engine->window = window;
      PreviewEngines()[window] = engine;
      Opening* opening = engine->opening;
      // The order matters from here on: measuring needs the window, the scroll ranges need the
      // metrics and the tool bar's height, and ShowPage needs all of them. It happens inside the
      // creation event because XinWindowCreate does not return until the preview has ended.
      opening->created = true;
      PreviewMetrics(*engine);
      if (engine->job->toolbar)
        MakeToolbar(*engine);
      SetScrollRanges(*engine);
      opening->result = ShowPage(*engine, opening->vpage, opening->hpage) ? 1 : 0;
    }
  }
  if (engine) {
    switch (event->type) {
    case XinEventDestroy:
      PreviewEngines().erase(window);
      // Cleared so that XiPrintEngineDestroy does not destroy a window that is already ending. The
      // engine is gone after this case and is not used below.
      engine->window = nullptr;
      engine->toolbar = nullptr;
      XiPrintEngineDestroy(engine);
      break;
    case XinEventSize:
      // The new size changes the scroll ranges, so the offsets go back to 0.
      engine->scroll_x = engine->scroll_y = 0;
      SetScrollRanges(*engine);
      XinWindowRectInvalidate(window, nullptr);
      break;
    case XinEventUpdate: PaintPreview(*engine); break;
    case XinEventClose:
      // The tool bar's interface closes the window on its frame's close; without a tool bar
      // nothing else would, and the modal preview could never be left.
      if (!engine->toolbar)
        XinWindowDestroy(window);
      break;
    case XinEventVScroll: Scroll(*engine, true, event->scroll); break;
    case XinEventHScroll: Scroll(*engine, false, event->scroll); break;
    default: break;
    }
  }
  // Every event is passed on, including those of a window without an engine. It comes last, so the
  // page is painted before the interface handles an update.
  xi_event(window, event);
}

XiPrintEngine* ToolbarEngine(XI_OBJ* itf) {
  // The handler is given just the interface, so the engine is found through its tool bar. Once an
  // engine's toolbar pointer is cleared, further events of that interface find no engine and are
  // ignored.
  for (const auto& [window, engine] : PreviewEngines())
    if (engine && engine->toolbar == itf)
      return engine;
  return nullptr;
}

void ToolbarHandler(XI_OBJ* itf, XI_EVENT* event) {
  if (event->type != XIE_BUTTON || !event->object.obj)
    return;
  XiPrintEngine* engine = ToolbarEngine(itf);
  if (!engine)
    return;
  const int32_t v = engine->vpage, h = engine->hpage;
  switch (event->object.obj->cid) {
  case kXiPreviewPrev:
    if (h > 1) {
      (void)XiPrintEnginePreview(engine, v, h - 1, engine->close);
    } else if (v > 1) {
      // hpages has to be that of the page before. Going back from page 2 with one horizontal page
      // to page 1 with three must show 1/3, and without this call it would show 1/1.
      SelectLayout(*engine, v - 1);
      (void)XiPrintEnginePreview(engine, v - 1, engine->hpages, engine->close);
    }
    return;
  case kXiPreviewNext:
    // Goes through the horizontal pages first, then to the first one of the next vertical page. On
    // the last page nothing happens.
    if (h < engine->hpages)
      (void)XiPrintEnginePreview(engine, v, h + 1, engine->close);
    else if (MorePages(*engine))
      (void)XiPrintEnginePreview(engine, v + 1, 1, engine->close);
    return;
  case kXiPreviewClose:
    engine->toolbar = nullptr;
    xi_delete(itf); // closes the window, whose destroy event destroys the engine
    return;
  case kXiPreviewPrint: {
    // Unbound from the window first, so that its destroy event leaves the engine alone.
    XinWindow* window = engine->window;
    PreviewEngines().erase(window);
    engine->window = nullptr;
    engine->toolbar = nullptr;
    xi_delete(itf);
    // The page breaks were worked out for the preview, and the print finds its own from the first
    // record on. The held starts must be released before the list is cleared, or nothing would
    // remember them.
    for (Position position : engine->page_starts)
      ReleaseRecord(*engine, RecordAt(*engine, position));
    engine->page_starts.clear();
    engine->rows.clear();
    engine->laid_out = 0;
    engine->end_reached = false;
    // A new print record of its own: the job keeps the record it brought.
    XinPrintRecord fresh;
    XinPrintRecordInit(&fresh);
    (void)XiPrintEnginePrint(engine, &fresh);
    engine->preview = true; // the destroy calls the close callback
    // Also sets the destroyed flag of the opening call, which is still waiting in the window's
    // modal loop and would otherwise touch the engine when it returns.
    XiPrintEngineDestroy(engine);
    return;
  }
  default: return;
  }
}

//! Writes one comma-separated line of quoted texts; a quote inside a text is doubled, so a
//! reader of the file finds the field's end.
bool WriteQuoted(std::FILE* out, const std::vector<std::string>& texts) {
  // The texts a"b and c become "a""b","c". Line breaks inside a text stay as they are, within the
  // quotes. The line is written in one piece, so its length shows whether all of it went out.
  std::string line;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i)
      line += ',';
    line += '"';
    for (const char c : texts[i])
      line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  line += '\n';
  return std::fwrite(line.data(), 1, line.size(), out) == line.size();
}

} // namespace

int32_t XiPrintWrapText(XinFont* font, std::string& text, int32_t width) {
  // Without a font or a width nothing can be measured. The text is left unchanged and only the
  // lines it already has are counted.
  if (!font || width <= 0)
    return int32_t(SplitLines(text).size());
  // Blanks at the end are not measured, so a word that just fits is not pushed to the next line by
  // the blank behind it. A piece made of blanks alone fits everywhere.
  auto fits = [&](const std::string& piece) {
    const size_t shown = piece.find_last_not_of(' ');
    return shown == std::string::npos || TextWidth(font, piece, shown + 1) <= width;
  };
  std::string wrapped;
  int32_t lines = 0;
  auto emit = [&](const std::string& line) {
    // Tests the count before raising it, so the first line gets no break in front of it.
    if (lines++)
      wrapped += '\n';
    wrapped += line;
  };
  for (const std::string& source : SplitLines(text)) {
    std::string line;
    size_t at = 0;
    while (at < source.size()) {
      // A word takes along one blank behind it; further blanks are words of their own. With room
      // for nine characters of equal width, "one two three" gives "one two " and "three", since 13
      // characters do not fit: the text becomes "one two \nthree" and the answer is 2.
      const size_t blank = source.find_first_of(' ', at);
      const size_t end = blank == std::string::npos ? source.size() : blank + 1;
      const std::string word = source.substr(at, end - at);
      at = end;
      if (fits(line + word)) {
        line += word;
        continue;
      }
      if (!line.empty())
        emit(line); // the blank stays at the end of the line it closes
      const size_t shown = word.find_last_not_of(' ');
      std::string bare = word.substr(0, shown == std::string::npos ? 0 : shown + 1);
      const std::string trail = word.substr(bare.size());
      // A word wider than a whole line is cut into pieces that fit. Each cut takes at least one
      // character, so the loop ends however narrow the width is. The rest, with its blank, begins
      // the next line.
      while (!bare.empty() && !fits(bare)) {
        const size_t prefix = FittingPrefix(font, bare, width);
        emit(bare.substr(0, prefix));
        bare.erase(0, prefix);
      }
      line = bare + trail;
    }
    emit(line);
  }
  text = wrapped;
  return std::max(1, lines);
}

// The caller gets an engine to own, or null for a null job or for layouts whose lists do not
// agree. The job can be changed here and is kept by pointer, with the layouts inside it, so it
// must stay in place while the engine lives. No device is touched yet; metrics come with a run.
XiPrintEngine* XiPrintEngineCreate(XiPrintJobDesc* job) {
  if (!job)
    return nullptr;
  if (job->other.empty())
    job->other = job->first;
  XI_OBJ* list = nullptr;
  if (!XiPrintEngineLayoutList(job->itf, job->first, job->other, &list))
    return nullptr;
  auto engine = std::make_unique<XiPrintEngine>();
  engine->job = job;
  engine->list = list;
  engine->lm = list && list->v.list ? list->v.list->lm : nullptr;
  // A list object without its record cannot be asked for rows, so the engine goes on as if there
  // were no list.
  if (list && !engine->lm)
    engine->list = nullptr;
  if (engine->lm) {
    LM_RECORD* lm = engine->lm;
    bool anyMarked = false;
    for (int32_t i = 0; i < lm->nbr_columns; ++i)
      anyMarked = anyMarked || (lm->columns[i]->attrib & XI_ATR_SELECTED);
    // With no column marked, the switch is cleared in the job itself, and all columns remain
    // candidates instead of none.
    if (job->marked_columns && !anyMarked)
      job->marked_columns = 0;
    const XI_ITF_DATA* itf = lm->itf_obj ? xi_itf_data(lm->itf_obj) : nullptr;
    const bool chars = xi_get_pref(XI_PREF_CHAR_WIDTHS) || (itf && itf->char_widths);
    for (int32_t i = 0; i < lm->nbr_columns; ++i) {
      const LM_COLUMN_RECORD* column = lm->columns[i];
      if (job->marked_columns && !(column->attrib & XI_ATR_SELECTED))
        continue;
      // Fixed columns are kept wherever the list is scrolled. With one fixed column and columns 4
      // to 6 in view, columns 0, 4, 5 and 6 are printed.
      if (job->visible_columns && i >= lm->fixed_columns &&
          (i < lm->first_visible_column || i > lm->last_visible_column))
        continue;
      Column entry;
      entry.index = i;
      entry.attrib = column->attrib;
      entry.width_eighths = WidthInEighths(*lm, *column, chars);
      engine->columns.push_back(entry);
    }
  }
  engine->layout = &job->first;
  return engine.release();
}

void XiPrintEngineDestroy(XiPrintEngine* engine) {
  if (!engine)
    return;
  // Done first, because a release goes through the job's handler and needs both the list and the
  // job.
  for (Position position : engine->page_starts)
    ReleaseRecord(*engine, RecordAt(*engine, position));
  if (engine->window) {
    XinWindow* window = engine->window;
    engine->window = nullptr;
    if (engine->preview) {
      // Removed before the window goes, or its destroy event would find the engine and destroy it
      // a second time.
      PreviewEngines().erase(window);
      XinWindowDestroy(window);
    } else {
      // Destroyed while its print still runs: the print would go on with a freed engine.
      XinError(kXiPrintWindowOpen, 1, __LINE__);
      XinPrintWindowDestroy(window);
    }
  }
  // Drops each entry that still names the engine, the one under the null key included. erase
  // returns the next position, which keeps the walk valid.
  for (auto it = PreviewEngines().begin(); it != PreviewEngines().end();)
    it = it->second == engine ? PreviewEngines().erase(it) : std::next(it);
  if (engine->opening)
    engine->opening->destroyed = true;
  // Comes after everything that reads the job, since the callback may free it.
  if (engine->preview && engine->close)
    engine->close(engine->job);
  delete engine;
}

// The first call opens a modal window and returns when the preview is over. From then on the
// preview owns the engine, so the caller must not use it after the return. A call while the window
// is open, as from the tool bar, just changes the page.
int16_t XiPrintEnginePreview(XiPrintEngine* engine, int32_t vpage, int32_t hpage, XiPrintCloseCallback close) {
  if (!engine)
    return 0;
  engine->preview = true;
  engine->pdf = false;
  engine->close = close;
  if (engine->window)
    return ShowPage(*engine, vpage, hpage) ? 1 : 0;
  XinWindow* main = XinTaskWindowGet();
  XinRect frame{0, 0, 600, 800};
  if (main)
    XinWindowRectGet(main, &frame);
  const int32_t top = XiPrintEngineSettingGet(0), left = XiPrintEngineSettingGet(1);
  // Lies inside the main window by the two offsets. At least 16 pixels remain in each direction,
  // for a main window smaller than the offsets and scroll bars together.
  XinRect rect{top, left,
               std::max(top + 16, frame.bottom - top - int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT))),
               std::max(left + 16, frame.right - left - int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)))};
  XinWindowDef def{};
  def.kind = XinDefDocument;
  def.mode = 2;
  def.rect = &rect;
  def.title = engine->job->title.GetText();
  def.parent = main;
  def.handler = PreviewEvent;
  def.app_data = reinterpret_cast<intptr_t>(engine);
  def.border = 2;
  def.caption = 1;
  def.close_box = 1;
  def.visible = 1;
  def.enabled = 1;
  def.vertical_scroll_bar = 1;
  def.horizontal_scroll_bar = 1;
  Opening opening;
  opening.vpage = vpage;
  opening.hpage = hpage;
  // Points into this call's stack frame. The creation event writes its result there, and the
  // pointer must be cleared before returning unless the engine is gone.
  engine->opening = &opening;
  PreviewEngines()[nullptr] = engine; // waits for its window's creation event
  XinWindow* made = nullptr;
  // The window is modal: this returns once the preview has ended (or failed to open).
  const int16_t open = XinWindowCreate(&made, &def);
  PreviewEngines().erase(nullptr);
  if (!opening.created) {
    XinDialogError("Preview window create failure %d", int(open));
    engine->opening = nullptr;
    // The preview owns the engine from here on, as its window's end would: freeing it also runs
    // the close callback, which lets the caller free the job.
    XiPrintEngineDestroy(engine);
    return 0;
  }
  if (!opening.destroyed)
    engine->opening = nullptr;
  // The answer for the page first asked for, noted while the window was created. It is 0 when that
  // page did not exist, even though the window was open.
  return opening.result;
}

XinWindow* XiPrintEnginePreviewWindow(const XiPrintEngine* engine) {
  return engine && engine->preview ? engine->window : nullptr;
}

XI_OBJ* XiPrintEnginePreviewToolbar(const XiPrintEngine* engine) {
  return engine ? engine->toolbar : nullptr;
}

bool XiPrintEnginePrint(XiPrintEngine* engine, XinPrintRecord* record) {
  if (!engine)
    return false;
  // Both flags steer the choice of fonts and the scaling. They have to be reset because the tool
  // bar's print button arrives here with an engine still in preview mode.
  engine->pdf = false;
  engine->preview = false;
  XinPrintRecord own;
  // The record passed in wins over the job's, and a fresh one serves when both are missing.
  XinPrintRecord* used = record ? record : engine->job->record;
  if (!used) {
    XinPrintRecordInit(&own);
    used = &own;
  }
  XinPrintJob* job = XinPrintRecordCreate(used);
  if (!job) {
    // A cancelled choice of printer ends the job quietly; a printer that cannot be had is a failure.
    if (used->status != 1)
      XinDialogError("Printing failed");
    return false;
  }
  const bool printed = RunPrint(engine, job);
  XinPrintRecordDestroy(job);
  return printed;
}

bool XiPrintEnginePrintPdf(XiPrintEngine* engine, const char* file) {
  if (!engine || !file)
    return false;
  engine->pdf = true;
  engine->preview = false;
  char* error = nullptr;
  XinPrintJob* job = XinPrintFileJobCreate(nullptr, file, &error);
  if (!job || !XinPrintJobValid(job)) {
    if (error)
      XinDialogError("Error connecting to PDF generation DLL 'PDFCreatorPilot2.dll': %s", error);
    // The message is for the caller to free, after the dialog has shown it. free accepts null, so
    // the call needs no check.
    std::free(error);
    XinPrintRecordDestroy(job);
    return false;
  }
  std::free(error);
  const bool printed = RunPrint(engine, job);
  XinPrintRecordDestroy(job);
  return printed;
}

bool XiPrintEngineExportText(XiPrintEngine* engine, const char* file) {
  if (!engine || !file)
    return false;
  std::FILE* out = std::fopen(file, "w");
  if (!out) {
    XinDialogError("Could not open file '%s'.", file);
    return false;
  }
  bool written = true;
  if (!engine->job->export_title.IsEmpty())
    written = std::fprintf(out, "%s\n", engine->job->export_title.GetText()) >= 0;
  if (engine->lm && !engine->lm->no_heading) {
    const int32_t lines = HeadingLines(*engine);
    for (int32_t line = 0; line < lines; ++line) {
      std::vector<std::string> texts;
      for (const Column& column : engine->columns) {
        const char* heading = engine->lm->columns[column.index]->heading;
        const std::vector<std::string> parts = SplitLines(heading ? heading : "");
        // Headings of different heights are filled up with empty texts, so each line has as many
        // fields as there are columns. "Unit\nprice" beside "Name" gives "Unit","Name" and then
        // "price","".
        texts.push_back(size_t(line) < parts.size() ? parts[size_t(line)] : std::string());
      }
      // The write stands before `written`, so later lines still go out after a failure while the
      // result stays false.
      written = WriteQuoted(out, texts) && written;
    }
  }
  if (engine->lm) {
    // Walks the records directly, without pages or metrics, so the export needs no window. The
    // selected-records and loaded-rows switches still apply, because NextWanted honours them.
    Position position = 0;
    bool more = NextWanted(*engine, nullptr, &position);
    while (more) {
      const int32_t record = RecordAt(*engine, position);
      std::vector<std::string> texts;
      for (const Column& column : engine->columns)
        texts.push_back(AskCell(*engine, record, column).text);
      written = WriteQuoted(out, texts) && written;
      Position next = 0;
      more = NextWanted(*engine, &position, &next);
      // Released after the successor was sought, because that request refers to this record.
      ReleaseRecord(*engine, record);
      position = next;
    }
  }
  return std::fclose(out) == 0 && written;
}

// Serves print runs as well, where PrintCallback keeps vpage up to date. A null engine gives 0.
int32_t XiPrintEnginePreviewPage(const XiPrintEngine* engine) {
  return engine ? engine->vpage : 0;
}

int32_t XiPrintEnginePreviewColumnPage(const XiPrintEngine* engine) {
  return engine ? engine->hpage : 0;
}

// The horizontal pages are those of the layout placed last; before columns are placed, each one
// reads 1.
std::vector<std::pair<int32_t, int32_t>> XiPrintEngineColumns(const XiPrintEngine* engine) {
  std::vector<std::pair<int32_t, int32_t>> out;
  if (engine)
    for (const Column& column : engine->columns)
      out.emplace_back(column.index, column.page);
  return out;
}

// Widths in printer pixels from the last placing, and 0 before the first one.
std::vector<int32_t> XiPrintEngineColumnWidths(const XiPrintEngine* engine) {
  std::vector<int32_t> out;
  if (engine)
    for (const Column& column : engine->columns)
      out.push_back(column.width);
  return out;
}
