// The Qt print consumer: lays the output lines of a report run out on the
// pages of a Qt printer (a paper printer or a PDF file) and paints them. Each
// page shows the page header in force at its top, the page footer at its
// bottom, and the detail lines between; a detail line that does not fit
// starts a new page, and a page break ends the page. It does all its work
// while it is made (Make): it runs the whole report onto the printer.
#pragma once

#include "core/XiHandle.h"
#include "reports/engine/XiRwReportConsumer.h"

#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <memory>

class QPrinter;

class RWReportPrintImp : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(RWReportPrintImp, XiRwReportConsumerImp)
public:
  RWReportPrintImp(const XiRwReport& report, QPrinter* printer);
  ~RWReportPrintImp() override;

  //! False (the run stops) when no page can be painted.
  bool ConsumeLine(const XiRwOutputLine& line) override;
  //! The pages painted so far.
  int32_t GetPageCount() const { return pages_; }
  //! Whether the painter could start on the printer.
  bool IsPainting() const { return painter_ != nullptr; }

protected:
  void OnRunStarted() override;

private:
  bool StartPage();
  //! Paints the bands and ends the page; the next body line starts a new one.
  void EndPage();
  double Height(const XiRwOutputLine& line) const;

  QPrinter* printer_; //!< not owned
  std::unique_ptr<QPainter> painter_;
  XiRwOutputLine header_;
  XiRwOutputLine footer_;
  QRectF page_;
  double y_ = 0;
  bool pageOpen_ = false;
  int32_t pages_ = 0;
};

using RWReportPrint = XiHandle<RWReportPrintImp>;
