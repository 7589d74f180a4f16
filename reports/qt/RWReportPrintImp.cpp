#include "reports/qt/RWReportPrintImp.h"

#include "reports/qt/XiRwOutputLineMetaType.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTreeView>

XI_DEFINE_IDENTITY(RWReportPrintImp)

namespace {

//! A device of the screen's density: page header and footer heights are
//! reserved with screen metrics. It lives as long as the program, so the
//! height a line keeps for it stays valid.
QPaintDevice* ScreenMetrics() {
  static QImage screen(1, 1, QImage::Format_RGB32);
  return &screen;
}

XiRwOutputLine EmptyLine(int32_t kind) { return XiRwOutputLine(new XiRwOutputLineImp(kind, 0, QFont(), QBrush())); }

} // namespace

RWReportPrintImp::RWReportPrintImp(const XiRwReport& report, QPrinter* printer)
    : XiRwReportConsumerImp(report), printer_(printer) {}

RWReportPrintImp::RWReportPrintImp(const XiRwReport& report, QPrinter* printer, QTreeView* view,
                                   const XiRwReportConsumer& previewConsumer)
    : XiRwReportConsumerImp(report), fromPreview_(true), printer_(printer), previewConsumer_(previewConsumer) {
  if (!report || !previewConsumer_ || !previewConsumer_->IsRunStarted() || !BeginPainting())
    return;
  if (view && qobject_cast<QStandardItemModel*>(view->model())) {
    FetchAll(*view->model());
    FeedFromView(view, QModelIndex());
  }
  (void)ConsumeLine(EmptyLine(XiRwOutputLineImp::kEndOfReport));
  EndPainting();
}

RWReportPrintImp::~RWReportPrintImp() = default;

void RWReportPrintImp::OnRunStarted() {
  if (!BeginPainting())
    return;
  GetReport()->RunAll(XiRwReportConsumer(this));
  GetReport()->EndRun();
  EndPainting();
}

bool RWReportPrintImp::PrintsAcross(const XiRwReportImp& report) {
  return report.GetLineWidth() > kLandscapeWidth || report.GetOrientation() == 1;
}

bool RWReportPrintImp::BeginOn(QPainter& painter, QPrinter& printer) {
  if (painter.begin(&printer))
    return true;
  const QString file = printer.outputFileName();
  const QString text = file.isEmpty() ? QStringLiteral("The report cannot be printed: the printer does not start.")
                                      : QStringLiteral("The report cannot be written to %1.").arg(file);
  XiRwReportImp::ReportErrorMessage(XiString(text.toLocal8Bit().constData()));
  return false;
}

bool RWReportPrintImp::BeginPainting() {
  if (!printer_)
    return false;
  const XiRwReportImp& report = *GetReport();
  if (PrintsAcross(report))
    printer_->setPageOrientation(QPageLayout::Landscape);
  printer_->setPageMargins(QMarginsF(report.GetLeftMargin(), report.GetTopMargin(), report.GetRightMargin(),
                                     report.GetBottomMargin()),
                           QPageLayout::Inch);
  // The painter's origin is the paintable area's corner: the page is drawn from (0, 0).
  pageRect_ = QRectF(QPointF(0, 0), QSizeF(printer_->pageLayout().paintRectPixels(printer_->resolution()).size()));
  cursorRect_ = pageRect_;
  if (!BeginOn(painter_, *printer_))
    return false;
  painting_ = true;
  pageStarted_ = true;
  sheets_ = 1;
  SetPageNumberCount(1);
  usedHeight_ = 0;
  fromPage_ = printer_->fromPage();
  toPage_ = printer_->toPage();
  headerLine_ = EmptyLine(XiRwOutputLineImp::kPageHeader);
  footerLine_ = EmptyLine(XiRwOutputLineImp::kPageFooter);
  headerHeight_ = 0;
  footerHeight_ = 0;
  cutLevel_ = -1;
  return true;
}

void RWReportPrintImp::EndPainting() {
  (void)painter_.end();
  painting_ = false;
}

void RWReportPrintImp::FetchAll(QAbstractItemModel& model) {
  // The preview fetches its rows as the view needs them; the report printed
  // is the whole report, so the rest of the run is fetched first.
  while (model.canFetchMore(QModelIndex()))
    model.fetchMore(QModelIndex());
}

void RWReportPrintImp::FeedFromView(QTreeView* view, const QModelIndex& parent) {
  const QAbstractItemModel& model = *view->model();
  const int rows = model.rowCount(parent);
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    const XiRwOutputLine line = XiRwOutputLineFromVariant(index.data(Qt::DisplayRole));
    if (line)
      (void)ConsumeLine(line);
    if (view->isExpanded(index) && model.rowCount(index) > 0)
      FeedFromView(view, index);
  }
}

bool RWReportPrintImp::ConsumeLine(const XiRwOutputLine& line) {
  if (!painting_ || !line)
    return painting_;
  switch (line->OutputLineKind()) {
  case XiRwOutputLineImp::kPageHeader:
    headerLine_ = line;
    headerHeight_ = line->MeasureHeight(ScreenMetrics());
    return true;
  case XiRwOutputLineImp::kPageFooter:
    footerLine_ = line;
    footerHeight_ = line->MeasureHeight(ScreenMetrics());
    return true;
  case XiRwOutputLineImp::kDetail:
    line->SetPendingPrinted(false);
    // A preview's rows are printed again by every print of it.
    if (fromPreview_)
      line->ClearPrintedOnPage();
    if (fromPreview_ || KeepsByExpandLevel(*line))
      pendingLines_.push_back(line);
    return true;
  case XiRwOutputLineImp::kClearHeaders: DropPendingFrom(line->NestingLevel()); return true;
  case XiRwOutputLineImp::kPageBreak:
  case XiRwOutputLineImp::kEndOfReport:
    if (!PlacePending() || !EndPage())
      return false;
    DropPendingFrom(line->NestingLevel());
    return true;
  case XiRwOutputLineImp::kEndOfRecord:
    if (!KeepTogether() || !PlacePending())
      return false;
    DropPendingFrom(line->NestingLevel());
    return true;
  default: return true;
  }
}

bool RWReportPrintImp::KeepsByExpandLevel(const XiRwOutputLineImp& line) {
  const QString& level = GetReport()->GetDefaultExpandHeader();
  if (level == QLatin1String("All"))
    return true;
  const QString& name = line.GetHeaderName();
  if (!name.isEmpty() && (level == QLatin1String("None") || name != level)) {
    cutLevel_ = line.NestingLevel();
    return true;
  }
  if (cutLevel_ != -1 && line.NestingLevel() >= cutLevel_ && !line.IsFooter())
    return false;
  cutLevel_ = -1;
  return true;
}

void RWReportPrintImp::PlaceLine(const XiRwOutputLine& line) {
  pageLines_.push_back(line);
  usedHeight_ += line->MeasureHeight(printer_);
}

bool RWReportPrintImp::PlacePending() {
  for (size_t index = 0; index < pendingLines_.size(); ++index) {
    const XiRwOutputLine line = pendingLines_[index];
    if (line->IsPendingPrinted())
      continue;
    // A pass taller than the room left goes on over the next pages instead
    // of running off this one; trailing blank lines need no room of their own.
    const bool fits = usedHeight_ + line->MeasureHeight(printer_) <= BodyRoom();
    if (!fits && HoldsNewLines() && !OnlyBlankFrom(index) && !BreakPageBefore(index))
      return false;
    PlaceLine(line);
    line->SetPendingPrinted(true);
  }
  return true;
}

double RWReportPrintImp::BodyRoom() const {
  // The header and footer are drawn on the printer, so they take the room
  // they have there.
  const double header = headerHeight_ > 0 ? headerLine_->MeasureHeight(printer_) : 0;
  const double footer = footerHeight_ > 0 ? footerLine_->MeasureHeight(printer_) : 0;
  return pageRect_.height() - pageRect_.top() - header - footer;
}

bool RWReportPrintImp::HoldsNewLines() const {
  for (size_t index = repeatedLines_; index < pageLines_.size(); ++index)
    if (!pageLines_[index]->IsPrintedOnPage())
      return true;
  return false;
}

bool RWReportPrintImp::OnlyBlankFrom(size_t index) const {
  for (; index < pendingLines_.size(); ++index)
    if (!pendingLines_[index]->IsPendingPrinted() && !pendingLines_[index]->IsBlank())
      return false;
  return true;
}

bool RWReportPrintImp::BreakPageBefore(size_t index) {
  if (!EmitPage())
    return false;
  // The lines of the pass placed so far stay on the page emitted; the open
  // group headings above the pass head the next page.
  const int16_t level = pendingLines_[index]->NestingLevel();
  for (size_t before = 0; before < index; ++before)
    if (pendingLines_[before]->NestingLevel() < level)
      PlaceLine(pendingLines_[before]);
  repeatedLines_ = pageLines_.size();
  return true;
}

void RWReportPrintImp::DropPendingFrom(int16_t level) {
  while (!pendingLines_.empty() && pendingLines_.back()->NestingLevel() >= level)
    pendingLines_.pop_back();
}

bool RWReportPrintImp::KeepTogether() {
  double need = 0;
  bool counting = false;
  for (auto line = pendingLines_.rbegin(); line != pendingLines_.rend(); ++line) {
    if ((*line)->IsPendingPrinted())
      continue;
    // Trailing blank lines of a pass are drawn but need no room of their own.
    counting = counting || !(*line)->IsBlank();
    if (counting)
      need += (*line)->MeasureHeight(printer_);
  }
  // A page that holds nothing yet is not ended for a pass taller than it:
  // the pass breaks over the pages it needs.
  return !pageLines_.empty() && BodyRoom() - usedHeight_ < need ? EndPage() : true;
}

bool RWReportPrintImp::EndPage() {
  if (!EmitPage())
    return false;
  for (const XiRwOutputLine& line : pendingLines_)
    line->SetPendingPrinted(false);
  return true;
}

bool RWReportPrintImp::InRange(int32_t page) const {
  return (fromPage_ <= 0 || page >= fromPage_) && (toPage_ <= 0 || page <= toPage_);
}

bool RWReportPrintImp::EmitPage() {
  const int32_t page = GetPageNumberCount();
  if (!InRange(page) && toPage_ > 0 && page > toPage_)
    return false;
  if (InRange(page) && !pageLines_.empty()) {
    // A page of nothing but lines already printed (headings with nothing under them) is dropped.
    if (pageLines_.back()->IsPrintedOnPage()) {
      pageLines_.clear();
      repeatedLines_ = 0;
      usedHeight_ = 0;
      return true;
    }
    if (!pageStarted_) {
      if (!printer_->newPage())
        return false;
      ++sheets_;
      cursorRect_ = pageRect_;
    }
    if (headerHeight_ > 0)
      DrawLine(*headerLine_);
    for (const XiRwOutputLine& line : pageLines_) {
      DrawLine(*line);
      line->MarkPrintedOnPage();
    }
    if (footerHeight_ > 0)
      DrawLine(*footerLine_);
    // Only a drawn sheet is finished: a page left out of the range keeps the open sheet blank.
    pageStarted_ = false;
  }
  NextPage();
  if (fromPreview_)
    previewConsumer_->SetPageNumberCount(GetPageNumberCount());
  pageLines_.clear();
  repeatedLines_ = 0;
  usedHeight_ = 0;
  return true;
}

void RWReportPrintImp::DrawLine(const XiRwOutputLineImp& line) {
  // The line fills only its own band, then the cursor moves below it.
  QRectF band(cursorRect_.left(), cursorRect_.top(), cursorRect_.width(), line.MeasureHeight(printer_));
  line.Paint(painter_, band);
  cursorRect_.setTop(band.top());
}
