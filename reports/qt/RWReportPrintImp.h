// The Qt print consumer: lays the output lines of a report run out on the
// pages of a Qt printer (a paper printer or a PDF file) and paints them.
//
// Detail lines wait until the pass, page or report they belong to ends and
// are then placed together: a pass that does not fit in what is left of a
// page starts the next page; a pass taller than a whole page breaks at line
// boundaries over as many pages as it needs. The lines of the levels
// still open stay pending, so the headings of the open groups repeat at the
// top of every page until a Clear Headers line at their level or above. Each
// drawn page shows the last page header received, its lines, then the last
// page footer directly below them. Outside the printer's page range pages are
// laid out but not drawn; the run stops at the first page past its end.
//
// Two ways to print, each doing all its work while the consumer is made:
// - Direct: XiRwReportConsumerImp::Make<RWReportPrintImp>(report, printer)
//   runs the whole report; the report's expand level leaves out the lines
//   under preview header lines that are not expanded by it.
// - From a preview: the four-argument constructor lets the preview fetch the
//   rest of its run, then prints the rows of the preview's tree, descending
//   only into expanded rows; it neither runs the report itself nor resets it.
//
// Widths are hundredths of an inch in the report; they become pixels only when
// drawn. Lines are drawn from the corner of the page's paintable area, whose
// origin is the painter's (0, 0) inside the margins.
#pragma once

#include "core/XiHandle.h"
#include "reports/engine/XiRwReportConsumer.h"

#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <vector>

class QAbstractItemModel;
class QModelIndex;
class QPrinter;
class QTreeView;

class RWReportPrintImp : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(RWReportPrintImp, XiRwReportConsumerImp)
public:
  //! Direct printing; made through XiRwReportConsumerImp::Make, which prepares the run.
  RWReportPrintImp(const XiRwReport& report, QPrinter* printer);
  //! Printing the rows of the preview's view (its model holds output lines);
  //! the preview consumer's run must have started, and its page number
  //! follows the pages laid out. Prints at once; not made through Make.
  RWReportPrintImp(const XiRwReport& report, QPrinter* printer, QTreeView* view,
                   const XiRwReportConsumer& previewConsumer);
  ~RWReportPrintImp() override;

  //! Line widths above this many hundredths of an inch print across landscape paper.
  static constexpr uint16_t kLandscapeWidth = 800;
  //! Whether the report prints across landscape paper: wide, or set to landscape.
  static bool PrintsAcross(const XiRwReportImp& report);
  //! Begins the painter on the printer; when it cannot begin, says so (the
  //! file that cannot be written, or the printer that does not start) and
  //! answers false.
  static bool BeginOn(QPainter& painter, QPrinter& printer);

  //! False (the run stops) when a page cannot be opened or the page range has ended.
  bool ConsumeLine(const XiRwOutputLine& line) override;
  //! The sheets drawn so far (a report without output draws the one blank sheet).
  int32_t GetSheetCount() const { return sheets_; }
  //! Whether the painter could start on the printer.
  bool IsPainting() const { return painting_; }

protected:
  void OnRunStarted() override;

private:
  //! Orientation, margins, the page rectangle and the painter; false (reported) when it cannot begin.
  bool BeginPainting();
  void EndPainting();
  //! Fetches the rows of the preview's run that the model does not hold yet.
  static void FetchAll(QAbstractItemModel& model);
  void FeedFromView(QTreeView* view, const QModelIndex& parent);
  //! Whether the direct run's expand level keeps the detail line.
  bool KeepsByExpandLevel(const XiRwOutputLineImp& line);
  void PlaceLine(const XiRwOutputLine& line);
  //! Places the pending lines not placed yet, breaking the page before a line
  //! that does not fit; false when a page could not be emitted.
  bool PlacePending();
  //! The height a page gives its body: the page less its header and footer.
  double BodyRoom() const;
  //! Whether the page holds a line not drawn before, besides the headings
  //! repeated after a break.
  bool HoldsNewLines() const;
  //! Whether the unplaced pending lines from the index on are all blank.
  bool OnlyBlankFrom(size_t index) const;
  //! Emits the page before the pending line at the index and places the open
  //! group headings above it on the next page.
  bool BreakPageBefore(size_t index);
  void DropPendingFrom(int16_t level);
  bool KeepTogether();
  bool EndPage();
  bool EmitPage();
  void DrawLine(const XiRwOutputLineImp& line);
  bool InRange(int32_t page) const;

  bool fromPreview_ = false;
  XiRwOutputLine headerLine_;
  XiRwOutputLine footerLine_;
  int32_t usedHeight_ = 0;
  QRectF pageRect_;
  QRectF cursorRect_;
  int32_t fromPage_ = 0;
  int32_t toPage_ = 0;
  int32_t headerHeight_ = 0;
  int32_t footerHeight_ = 0;
  QPainter painter_;
  QPrinter* printer_; //!< not owned
  //! True while the open sheet is still blank: the next drawn page goes on it.
  bool pageStarted_ = false;
  bool painting_ = false;
  int32_t cutLevel_ = -1;
  int32_t sheets_ = 0;
  XiRwReportConsumer previewConsumer_;
  std::vector<XiRwOutputLine> pendingLines_;
  std::vector<XiRwOutputLine> pageLines_;
  //! The headings at the top of the page placed again by a break.
  size_t repeatedLines_ = 0;
};

using RWReportPrint = XiHandle<RWReportPrintImp>;
