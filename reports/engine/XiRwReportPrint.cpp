/*
 * Lays the lines of a running report out on pages and prints them through a table of native calls.
 * The job callback runs the report, which hands its lines to ConsumeLine; body lines wait in
 * pending_ until a control line places them in pageLines_, and PrintPage draws and ends the page.
 * pending_ also works as a stack of open levels, whose remaining lines are repeated on later
 * pages. Two marks on each line steer this: one says it is placed in the current pass, the other
 * that it was drawn on some page. A failed page makes each step answer false, up to the job's
 * result.
 */
#include "reports/engine/XiRwReportPrint.h"

#include "host/native/XinPrint.h"

XI_DEFINE_IDENTITY(XiRwReportPrintImp)

namespace {

void MapNative(XiRwOutputLineImp& line, XinWindow* window) { line.MapToWindow(window); }

void DrawNative(const XiRwOutputLineImp& line, XinWindow* window, int32_t unitsPerInch, int32_t left, int32_t top,
                int32_t background) {
  line.Draw(window, unitsPerInch, left, top, background);
}

// The entries are matched to the fields of XiRwPrintLayer by position, so both must keep the same
// order. The last two are wrappers because a member function does not fit a plain function
// pointer.
const XiRwPrintLayer kNativeLayer{XinPrintPageSizeGet, XinPrintWindowCreate, XinPrintWindowDestroy,
                                  XinPrintPageStart,   XinPrintBandNext,     XinPrintPageEnd,
                                  MapNative,           DrawNative};

// Stands in as header and footer until the report sends its own, so DrawPage can use both handles
// without a null test.
XiRwOutputLine Placeholder() {
  return XiRwOutputLine(new XiRwOutputLineImp(XiRwOutputLineImp::kPageHeader, 0, QFont(), QBrush()));
}

} // namespace

XiRwOutputLine XiRwOutputLineArray::PopLast() {
  // Copies the handle before the slot goes, so the line outlives its removal. The array must not
  // be empty, as Last reads at Count - 1.
  const XiRwOutputLine last = Last();
  lines_.RemoveAt(lines_.Count() - 1);
  return last;
}

const XiRwPrintLayer& XiRwPrintLayer::Native() { return kNativeLayer; }

XiRwReportPrintImp::XiRwReportPrintImp(const XiRwReport& report, XinPrintJob* record, int32_t alternateBackground,
                                       const XiRwPrintLayer& layer)
    : XiRwReportConsumerImp(report), record_(record), layer_(layer), header_(Placeholder()), footer_(Placeholder()),
      alternate_(alternateBackground) {
  // Without a job record the page size and resolutions stay 0; PrintJob then returns before the
  // report runs.
  if (record_)
    layer_.pageSize(record_, &pageHeight_, &pageWidth_, &dpiY_, &dpiX_);
}

XiRwReportPrintImp::~XiRwReportPrintImp() = default;

void XiRwReportPrintImp::OnRunStarted() {
  // The job runner gets this object as an integer and PrintJob turns it back. EndRun follows
  // whatever the result, so a failed job ends its run too.
  jobResult_ = XinPrintJobRun(&XiRwReportPrintImp::PrintJob, reinterpret_cast<intptr_t>(this)) != 0 ? 1 : 0;
  GetReport()->EndRun();
}

intptr_t XiRwReportPrintImp::PrintJob(intptr_t data) {
  auto* self = reinterpret_cast<XiRwReportPrintImp*>(data);
  if (!self || !self->record_)
    return 0;
  self->window_ = self->layer_.createWindow(self->record_, kDocumentName);
  if (!self->window_)
    return 0;
  self->GetReport()->RunAll(XiRwReportConsumer(self));
  self->layer_.destroyWindow(self->window_);
  self->window_ = nullptr;
  // The window is gone, so no page counts as started any more.
  self->pageStarted_ = 0;
  // A page that failed fails the job, though the window closed in order.
  return self->failed_ ? 0 : 1;
}

// Returns false so that callers can pass the failure straight on. failed_ is not cleared again, so
// one bad page decides the result of the job.
bool XiRwReportPrintImp::Fail() {
  failed_ = 1;
  (void)error_->Report(kPageFailedCode, XiString("The page could not be printed"));
  return false;
}

bool XiRwReportPrintImp::StartPage() {
  if (pageStarted_)
    return true;
  if (!layer_.startPage(record_, &window_))
    return Fail();
  pageStarted_ = 1;
  return true;
}

bool XiRwReportPrintImp::ConsumeLine(const XiRwOutputLine& line) {
  if (!line)
    return true;
  const int32_t kind = line->OutputLineKind();
  const int16_t level = line->NestingLevel();
  // The range test needs the header, footer and detail kinds to be neighbours in value. These
  // lines are mapped on arrival because their heights are needed for the layout, long before they
  // are drawn.
  if (kind >= XiRwOutputLineImp::kPageHeader && kind <= XiRwOutputLineImp::kDetail) {
    if (!StartPage())
      return false;
    layer_.mapLine(*line, window_);
  } else if (kind == XiRwOutputLineImp::kClearHeaders) {
    line->SetMetrics(0, 0, 0);
    line->SetPendingPrinted(false);
  }
  switch (kind) {
  case XiRwOutputLineImp::kPageHeader: header_ = line; return true;
  case XiRwOutputLineImp::kPageFooter: footer_ = line; return true;
  case XiRwOutputLineImp::kDetail:
    line->SetPendingPrinted(false);
    pending_.Append(line);
    return true;
  case XiRwOutputLineImp::kClearHeaders: PopToLevel(level); return true;
  case XiRwOutputLineImp::kPageBreak:
  // What is still pending goes on the page before it is ejected; popping first would lose lines
  // not placed yet.
  case XiRwOutputLineImp::kEndOfReport:
    if (!PlacePending() || !EjectPage())
      return false;
    PopToLevel(level);
    return true;
  case XiRwOutputLineImp::kEndOfRecord:
    // The height is compared before anything is placed, so a group that does not fit moves on as a
    // whole. EjectPage clears the placed marks, and PlacePending then puts the open headers on the
    // new page again, ahead of the group.
    if (RoomLeft() < HeightToPrint() && !EjectPage())
      return false;
    if (!PlacePending())
      return false;
    PopToLevel(level);
    return true;
  default: return true;
  }
}

int32_t XiRwReportPrintImp::HeightToPrint() const {
  int32_t height = 0;
  bool metNonBlank = false;
  // Walks backwards so that blank lines at the end are left out while blank lines between others
  // count. Text, blank, text, blank at 20 units each gives 60.
  for (int32_t index = pending_.Count() - 1; index >= 0; --index) {
    const XiRwOutputLine& line = pending_.At(index);
    if (line->IsPendingPrinted())
      continue;
    if (!metNonBlank && line->IsBlank())
      continue;
    metNonBlank = true;
    height += line->GetLineHeight(dpiX_);
  }
  return height;
}

bool XiRwReportPrintImp::PlacePending() {
  for (int32_t index = 0; index < pending_.Count(); ++index) {
    const XiRwOutputLine line = pending_.At(index);
    if (line->IsPendingPrinted())
      continue;
    // A pass taller than the room left goes on over the next pages instead
    // of running off this one; trailing blank lines need no room of their own.
    if (line->GetLineHeight(dpiX_) > RoomLeft() && HasNewLines() && !OnlyBlankFrom(index) && !BreakPageBefore(index))
      return false;
    PlaceLine(line);
    line->SetPendingPrinted(true);
  }
  return true;
}

bool XiRwReportPrintImp::HasNewLines() const {
  for (int32_t index = 0; index < pageLines_.Count(); ++index)
    if (!pageLines_.At(index)->IsPrintedOnPage())
      return true;
  return false;
}

bool XiRwReportPrintImp::OnlyBlankFrom(int32_t index) const {
  for (; index < pending_.Count(); ++index)
    if (!pending_.At(index)->IsPendingPrinted() && !pending_.At(index)->IsBlank())
      return false;
  return true;
}

bool XiRwReportPrintImp::BreakPageBefore(int32_t index) {
  if (!PrintPage())
    return false;
  // The lines of the pass placed so far stay on the page printed; the open
  // group headers above the pass head the next page.
  const int16_t level = pending_.At(index)->NestingLevel();
  // Unlike EjectPage this leaves the placed marks alone, so the lines already printed in this pass
  // are not placed twice. With pending levels 1, 2, 2, 2 and a break before the last, only the
  // line of level 1 is repeated.
  for (int32_t before = 0; before < index; ++before)
    if (pending_.At(before)->NestingLevel() < level)
      PlaceLine(pending_.At(before));
  return true;
}

// Pops from the end and stops at the first lower level. Levels 1, 2, 3, 3 popped to 2 leave only
// the 1. Lines already placed are still held by pageLines_ and get drawn later.
void XiRwReportPrintImp::PopToLevel(int16_t level) {
  while (pending_.Count() > 0 && pending_.Last()->NestingLevel() >= level)
    (void)pending_.PopLast();
}

// Nothing is drawn yet. The list and usedHeight_ must change together, because RoomLeft works from
// the height alone: a page of 6600 units at 600 per inch with 5000 used has 1000 left.
void XiRwReportPrintImp::PlaceLine(const XiRwOutputLine& line) {
  pageLines_.Append(line);
  usedHeight_ += line->GetLineHeight(dpiX_);
}

bool XiRwReportPrintImp::EjectPage() {
  if (!PrintPage())
    return false;
  // Clearing the marks makes the lines that stay open count as not placed, so the next
  // PlacePending repeats them at the top of the new page.
  for (int32_t index = 0; index < pending_.Count(); ++index)
    pending_.At(index)->SetPendingPrinted(false);
  return true;
}

bool XiRwReportPrintImp::PrintPage() {
  // With nothing placed there is no page to end, so a page break right after another gives no
  // empty page.
  if (pageLines_.Count() == 0)
    return true;
  // Testing the last line is enough: repeated headers are placed ahead of new lines, so if the
  // last was printed before, so were all the others.
  if (pageLines_.Last()->IsPrintedOnPage()) {
    // Only lines printed before (repeated group headers): no page of its own;
    // the room they took is free again.
    pageLines_.RemoveAll();
    usedHeight_ = 0;
    return true;
  }
  if (!StartPage())
    return false;
  DrawPage();
  if (!layer_.endPage(record_))
    return Fail();
  // Cleared only after the page has ended, so that the next StartPage opens a new one.
  pageStarted_ = 0;
  pageLines_.RemoveAll();
  NextPage();
  usedHeight_ = 0;
  return true;
}

void XiRwReportPrintImp::DrawPage() {
  // A report carries no page bitmap (no setting holds one), so nothing is drawn beneath the lines.
  while (layer_.nextBand()) {
    layer_.mapLine(*header_, window_);
    layer_.drawLine(*header_, window_, dpiX_, 0, 0, kNoBackground);
    layer_.mapLine(*footer_, window_);
    layer_.drawLine(*footer_, window_, dpiX_, 0, pageHeight_ - footer_->GetLineHeight(dpiX_), kNoBackground);
    // Half an inch, 300 units at 600 per inch. RoomLeft keeps a full inch free, which leaves the
    // other half for the bottom of the page.
    int32_t y = XiRwScaleHundredths(dpiY_, 50);
    for (int32_t index = 0; index < pageLines_.Count(); ++index) {
      const XiRwOutputLine& line = pageLines_.At(index);
      layer_.mapLine(*line, window_);
      // Lines at even positions, the first included, get the alternate background. Repeated
      // headers count in the position.
      layer_.drawLine(*line, window_, dpiX_, 0, y, index % 2 == 0 ? alternate_ : kNoBackground);
      y += line->GetLineHeight(dpiX_);
      // PrintPage and HasNewLines read this mark later to tell repeated headers from new lines.
      line->MarkPrintedOnPage();
    }
  }
}
