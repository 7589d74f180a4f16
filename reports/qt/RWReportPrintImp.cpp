#include "reports/qt/RWReportPrintImp.h"

#include <QPrinter>

XI_DEFINE_IDENTITY(RWReportPrintImp)

RWReportPrintImp::RWReportPrintImp(const XiRwReport& report, QPrinter* printer)
    : XiRwReportConsumerImp(report), printer_(printer) {}

RWReportPrintImp::~RWReportPrintImp() = default;

void RWReportPrintImp::OnRunStarted() {
  if (printer_) {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_))
      painter_.reset();
  }
  if (painter_) {
    page_ = QRectF(QPointF(0, 0), QSizeF(printer_->pageLayout().paintRectPixels(printer_->resolution()).size()));
    GetReport()->RunAll(XiRwReportConsumer(this));
  }
  GetReport()->EndRun();
  if (painter_) {
    if (pageOpen_)
      EndPage();
    (void)painter_->end();
    painter_.reset();
  }
}

double RWReportPrintImp::Height(const XiRwOutputLine& line) const {
  return line ? line->MeasureHeight(printer_) : 0;
}

bool RWReportPrintImp::StartPage() {
  if (pageOpen_)
    return true;
  if (pages_ > 0 && !printer_->newPage())
    return false;
  pageOpen_ = true;
  y_ = page_.top() + Height(header_);
  return true;
}

void RWReportPrintImp::EndPage() {
  if (header_) {
    QRectF band(page_.left(), page_.top(), page_.width(), Height(header_));
    header_->Paint(*painter_, band);
  }
  if (footer_) {
    const double height = Height(footer_);
    QRectF band(page_.left(), page_.bottom() - height, page_.width(), height);
    footer_->Paint(*painter_, band);
  }
  pageOpen_ = false;
  ++pages_;
  NextPage();
}

bool RWReportPrintImp::ConsumeLine(const XiRwOutputLine& line) {
  if (!painter_ || !line)
    return painter_ != nullptr;
  switch (line->OutputLineKind()) {
  case XiRwOutputLineImp::kPageHeader: header_ = line; return true;
  case XiRwOutputLineImp::kPageFooter: footer_ = line; return true;
  case XiRwOutputLineImp::kPageBreak:
    if (pageOpen_)
      EndPage();
    return true;
  case XiRwOutputLineImp::kDetail: {
    if (!StartPage())
      return false;
    const double height = Height(line);
    const double bottom = page_.bottom() - Height(footer_);
    // A line that does not fit goes to the next page, unless the page holds nothing yet.
    if (y_ + height > bottom && y_ > page_.top() + Height(header_)) {
      EndPage();
      if (!StartPage())
        return false;
    }
    QRectF rect(page_.left(), y_, page_.width(), height);
    line->Paint(*painter_, rect);
    y_ += height;
    return true;
  }
  default: return true;
  }
}
