// The report line group: the ordered list of a report's lines, always from a
// "Report Start" line to a "Report End" line. It makes new lines of each kind
// at a place, inserts, finds and removes lines, reads its lines from both
// report file forms and writes them back, fits the columns of its detail
// lines to the report width, and gives the lines their report's width and
// databases.
//
// Binary form of the line list (little-endian): a signed 16-bit count of the
// lines less the start and end lines, then each line's record (its 16-bit
// kind, for a detail its 16-bit detail kind 0 to 2, then its fields). A read
// is all or nothing: a failure leaves the group as it was.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResElementWriter.h"
#include "database/model/XiDbDatabase.h"
#include "reports/engine/XiRwReportLine.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <istream>
#include <ostream>

class XiRwReportImp;

//! What a report designer window showing the group does for the report.
class XiRwReportDesignerView {
public:
  virtual ~XiRwReportDesignerView() = default;
  //! Makes the editor line of the position current and scrolls it into view.
  virtual void ShowLine(int16_t position) = 0;
  //! Builds the editor's line list afresh.
  virtual void RebuildLines() = 0;
  //! Lays the lines out again for a new report width.
  virtual void LayOutLines() = 0;
  //! Sets the check mark of the window's menu command.
  virtual void CheckMenuCommand(int32_t command, bool checked) = 0;
  //! Makes the editor line of the position current (without moving the
  //! window's focus first) and puts the focus on the field of the column.
  virtual void ShowColumn(int16_t position, uint16_t columnIndex) {}
};

class XiRwReportLineGroupImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwReportLineGroupImp)
public:
  //! The group of the report (not counted: the report holds the group),
  //! holding [Report Start, Report End].
  explicit XiRwReportLineGroupImp(XiRwReportImp* report);
  ~XiRwReportLineGroupImp() override;
  XiRwReportLineGroupImp(const XiRwReportLineGroupImp&) = delete;
  XiRwReportLineGroupImp& operator=(const XiRwReportLineGroupImp&) = delete;

  // The line list.
  //! Inserts at the index; -1 or past the end appends.
  void InsertAt(const XiRwReportLine& line, int32_t index);
  //! The position of the line, or -1 when it is not in the group.
  int32_t IndexOf(const XiRwReportLine& line) const;
  //! Removes the line; nothing for a line not in the group.
  void RemoveLine(const XiRwReportLine& line);
  //! Removes every line but the first and the last; the count left.
  int32_t RemoveInnerLines();
  int32_t Count() const { return lines_.Count(); }
  //! The address of the index-th line; the index is not checked.
  XiRwReportLine* LineSlotAt(int32_t index) { return lines_.SlotAt(index); }
  const XiRwReportLine& LineAt(int32_t index) const { return *lines_.SlotAt(index); }

  // New lines right after `after` (at 0 for a line not in the group).
  XiRwReportLine& InsertQueryOpenAfter(XiRwReportLine& result, const XiRwReportLine& after);
  XiRwReportLine& InsertSectionOpenAfter(XiRwReportLine& result, const XiRwReportLine& after);
  XiRwReportLine& InsertQueryCloseAfter(XiRwReportLine& result, const XiRwReportLine& after);
  XiRwReportLine& InsertPageBreakAfter(XiRwReportLine& result, const XiRwReportLine& after);
  XiRwReportLine& InsertClearHeadersAfter(XiRwReportLine& result, const XiRwReportLine& after);
  XiRwReportLine& InsertDetailAfter(XiRwReportLine& result, const XiRwReportLine& after, int32_t detailKind);

  // The report.
  XiRwReportImp* GetReport() const { return report_; }
  //! The report's line width (a 16-bit count) in 32 bits, for sums and products.
  int32_t GetReportWidth() const;
  XiDbDatabase& GetDatabaseAt(XiDbDatabase& result, int32_t index) const;
  //! The names of the blocks open at the current point of a run.
  XiStringArray& GetOpenNames() { return openNames_; }

  //! The designer window showing the group (not owned), or null.
  XiRwReportDesignerView* GetDesignerView() const { return designerView_; }
  void SetDesignerView(XiRwReportDesignerView* view) { designerView_ = view; }

  // The report file forms.
  bool ReadBinary(std::istream& in);
  bool WriteBinary(std::ostream& out) const;
  //! Makes the line of the reader's current element and puts it before
  //! "Report End"; an element of no line kind is reported as unexpected
  //! (message 618) and refused.
  bool ReadTextElement(XiResNodeReader& reader);
  bool WriteText(XiResElementWriter& writer) const;

  //! Scales the columns of every detail line down to the report width.
  void FitDetailColumnsToWidth();

private:
  XiRwReportLine& InsertNewAfter(XiRwReportLine& result, const XiRwReportLine& after, XiRwReportLineImp* line);
  //! The line of a binary record after its kind; empty for a refused record.
  XiRwReportLine ReadBinaryRecord(std::istream& in);

  XiRwReportImp* report_;
  XiRwReportDesignerView* designerView_ = nullptr;
  XiStringArray openNames_{10};
  XiTypedArray<XiRwReportLine> lines_{10};
};

//! The stream's fail state (failbit or badbit).
bool IsStreamFailed(const std::ios& stream);
