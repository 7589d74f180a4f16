// The print consumer: prints a report on a printer through the native print
// layer, in one print job named "Database Report". It lays the output lines
// out on pages: a page header at the very top and a page footer at the very
// bottom of every page, the body from half an inch down, body lines kept
// together in groups (a group that does not fit the room left goes to a new
// page; a group taller than the room of a page breaks at line boundaries
// over as many pages as it needs), the open group headers repeated at the
// top of each new page, and one page ejected on every page break and at the
// end. Pages start lazily, with the first header, footer or body line or the
// first page printed.
//
// The native print calls go through a table (XiRwPrintLayer) so that a job
// can be followed call by call; the native table prints for real.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "host/contract/XinContract.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReportConsumer.h"

#include <cstdint>

struct XinPrintJob;

//! An array of output lines, growth step 100.
class XiRwOutputLineArray {
public:
  const XiRwOutputLine& At(int32_t index) const { return *lines_.SlotAt(index); }
  int32_t Count() const { return lines_.Count(); }
  void Append(const XiRwOutputLine& line) { lines_.Append(line); }
  //! The element at Count - 1.
  const XiRwOutputLine& Last() const { return *lines_.SlotAt(lines_.Count() - 1); }
  //! Removes the last element and gives it.
  XiRwOutputLine PopLast();
  void RemoveAll() { lines_.RemoveAll(); }

private:
  XiTypedArray<XiRwOutputLine> lines_{100};
};

//! A line of the preview's page index: its line number and its marker.
struct XiRwPreviewIndexEntry {
  XiRwPreviewIndexEntry(int16_t line, int32_t marker) : line(line), marker(marker) {}
  int16_t line;
  int32_t marker;
};

//! The native print calls the print consumer makes.
struct XiRwPrintLayer {
  void (*pageSize)(XinPrintJob* job, int32_t* height, int32_t* width, int32_t* dpiY, int32_t* dpiX);
  XinWindow* (*createWindow)(XinPrintJob* job, const char* document);
  void (*destroyWindow)(XinWindow* window);
  int16_t (*startPage)(XinPrintJob* job, XinWindow** window);
  //! The next band of the page to draw, null once the page is drawn.
  XinRect* (*nextBand)();
  int16_t (*endPage)(XinPrintJob* job);
  //! Maps the line's font to the window and stores its metrics in the line.
  void (*mapLine)(XiRwOutputLineImp& line, XinWindow* window);
  void (*drawLine)(const XiRwOutputLineImp& line, XinWindow* window, int32_t unitsPerInch, int32_t left, int32_t top,
                   int32_t background);

  //! The table of the native print layer.
  static const XiRwPrintLayer& Native();
};

class XiRwReportPrintImp : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(XiRwReportPrintImp, XiRwReportConsumerImp)
public:
  //! The print job's document name.
  static constexpr const char* kDocumentName = "Database Report";
  //! The code of a page that could not be started or ended.
  static constexpr int32_t kPageFailedCode = 106;
  //! A native colour that stands for no background.
  static constexpr int32_t kNoBackground = 0xFFFFFF;

  //! The consumer of a job; every other body line of a page gets the
  //! alternate background. Make it with Make, which runs the whole job.
  XiRwReportPrintImp(const XiRwReport& report, XinPrintJob* record, int32_t alternateBackground = kNoBackground,
                     const XiRwPrintLayer& layer = XiRwPrintLayer::Native());
  ~XiRwReportPrintImp() override;

  //! False (the run stops) when a page could not be started or ended.
  bool ConsumeLine(const XiRwOutputLine& line) override;
  //! The job: opens the print window, runs the report into this consumer,
  //! closes the window. Data is the consumer; 1 when every page printed.
  static intptr_t PrintJob(intptr_t data);

  //! Whether the job ran and printed every page.
  bool GetJobResult() const { return jobResult_ != 0; }
  //! Code 106 when a page failed.
  const XiError& GetError() const { return error_; }
  //! Device units still free on the current page: one inch stays free.
  int32_t RoomLeft() const { return pageHeight_ - usedHeight_ - dpiY_; }
  int32_t GetUsedHeight() const { return usedHeight_; }

protected:
  void OnRunStarted() override;

private:
  bool StartPage();
  void PlaceLine(const XiRwOutputLine& line);
  //! Places the pending lines not placed yet, breaking the page at a line
  //! that does not fit the room left; false when a page failed.
  bool PlacePending();
  //! Whether the page holds a line not printed on an earlier page.
  bool HasNewLines() const;
  //! Whether the unplaced pending lines from the index on are all blank.
  bool OnlyBlankFrom(int32_t index) const;
  //! Prints the page before the pending line at the index and places the
  //! open group headers above it on the next page.
  bool BreakPageBefore(int32_t index);
  void PopToLevel(int16_t level);
  int32_t HeightToPrint() const;
  bool EjectPage();
  bool PrintPage();
  void DrawPage();
  bool Fail();

  XinPrintJob* record_; //!< not owned
  const XiRwPrintLayer& layer_;
  int32_t usedHeight_ = 0;
  XiRwOutputLine header_;
  XiRwOutputLine footer_;
  XiRwOutputLineArray pending_;
  XiRwOutputLineArray pageLines_;
  XinWindow* window_ = nullptr;
  uint8_t pageStarted_ = 0;
  uint8_t jobResult_ = 0;
  uint8_t failed_ = 0;
  int32_t pageHeight_ = 0;
  int32_t pageWidth_ = 0;
  int32_t dpiX_ = 0;
  int32_t dpiY_ = 0;
  int32_t alternate_;
  XiError error_{new XiErrorImp()};
};

using XiRwReportPrint = XiHandle<XiRwReportPrintImp>;
