// The preview consumer: hands every output line of a report run to its
// preview window, which keeps and shows it. The preview command makes it
// (which prepares the run), makes and opens the window, tells the consumer
// its window, and then runs the report into it with RunPreview.
#pragma once

#include "core/XiHandle.h"
#include "reports/engine/XiRwReportConsumer.h"

class XiRwReportPreviewWindowImp;

class XiRwReportPreviewImp : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(XiRwReportPreviewImp, XiRwReportConsumerImp)
public:
  explicit XiRwReportPreviewImp(const XiRwReport& report) : XiRwReportConsumerImp(report) {}
  ~XiRwReportPreviewImp() override;

  //! The window's answer; false (the run stops) without a window.
  bool ConsumeLine(const XiRwOutputLine& line) override;
  //! Runs the whole report into the window and puts the view at its end; a
  //! run that did not start closes the window. A close the user asked for
  //! while a line was being taken happens once the run has stopped.
  void RunPreview();

  void SetWindow(XiRwReportPreviewWindowImp* window) { previewWindow_ = window; }
  //! A new handle to the window the consumer feeds; empty before it has one.
  XiHandle<XiRwReportPreviewWindowImp> GetWindow() const;

private:
  XiRwReportPreviewWindowImp* previewWindow_ = nullptr; //!< not counted: the command holds the window
};

using XiRwReportPreview = XiHandle<XiRwReportPreviewImp>;
