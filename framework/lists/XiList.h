// The framework list over the interface layer's list manager, its columns,
// and the row and cell controls that stand for one row or one cell of a list
// while an event about it is handled. Rows and cells are no members of the
// object tree: the interface layer builds their records on the stack or in a
// ring, so a row or cell control keeps a copy of the record.
//
// Like every control the list lives in two phases: before creation its
// setters write the XI list definition; afterwards the operations that the
// interface layer can still change go to the created list, and the rest warn
// through XinError and change nothing. Rows exist only after creation.
//
// The list takes part in the two-pass layout of boxes: CalcSize sums or
// bounds its columns' sizes, Layout shares the given width among them and
// ApplyRect hands the widths to the created columns.
#pragma once

#include "framework/control/XiControl.h"
#include "framework/lists/XiListMeasure.h"
#include "xi/XiObject.h"

#include <cstdint>

class XiRowImp;
class XiCellImp;
class XiColumnImp;

//! A framework list: tab kind 2 (a stop among single controls and among containers).
class XiListImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiListImp, XiControlImp)
public:
  //! A list definition at the form-unit position with the height in rows.
  XiListImp(int32_t id, int32_t v, int32_t h, int32_t height);
  ~XiListImp() override = default;

  int32_t GetTabKind() const override { return 2; }
  //! A new row control over the XI row record (a new object on every call).
  virtual void MakeRowControl(XiHandle<XiRowImp>& out, XI_OBJ* row);
  //! Resize with window, which the interface's option 1594 excludes: before creation; after, 18191 and false.
  bool GetResizeWithWindow();
  //! Before creation; after, warning 18195.
  void SetResizeWithWindow(bool on);

  // Sizes and columns, both phases.
  //! Rows when the list is laid out in a box, else the interface's vertical form units.
  void SetHeight(int32_t rows);
  void SetWidth(int32_t characters);
  void SetFixedColumns(int32_t count);
  int32_t GetFixedColumns();
  void SetFirstVisibleColumn(int32_t column);
  //! The first column shown to the right of the fixed columns (the horizontal scroll position);
  //! the fixed-column count before creation.
  int32_t GetLeftColumn();
  //! Scrolls the created list so that the column (kept among the scrolling ones) comes first right of the
  //! fixed columns; nothing before creation.
  void SetLeftColumn(int32_t column);
  //! Before creation: the id of the list whose shown rows follow this list's scrolling (0 for none).
  void SetSyncPartner(int32_t listId);
  void SetFont(const XiFont& font) override;

  // Definition settings: before creation only.
  void SetPixelHeight(int32_t pixels);
  void SetPixelWidth(int32_t pixels);
  void SetHeadingsHidden(bool on);
  void SetSingleRow(bool on);
  void SetVerticalScrollBar(bool on);
  void SetOption1605(bool on);
  void SetOption1606(bool on);
  void SetOption1607(bool on);
  void SetOption1608(bool on);
  void SetOption1609(bool on);
  void SetOption1610(bool on);
  void SetMinimumRowHeight(int32_t pixels);
  void SetHeadingHeight(int32_t pixels);
  void SetOption1796(bool on);
  bool GetOption1796();
  void SetOption1640(bool on);
  void SetColour1641(XiColor colour);
  void SetOption1778(bool on);
  void SetColour1779(XiColor colour);
  void SetColour1750(XiColor colour);
  void SetSelectedTextColour(XiColor colour);
  void SetSelectedBackColour(XiColor colour);
  void SetOption1665(bool on);
  bool GetOption1665() const { return option1665_ != 0; }
  void SetOption1827(bool on);
  //! The locked columns: the id of the last locked column (isId) or their count, a 1-based column
  //! position that resolves once that column is added. Before creation only.
  void SetColumnReference(int32_t value, bool isId);
  int32_t GetColumnReference() const { return columnReference_; }
  bool ColumnReferenceIsId() const { return columnReferenceIsId_ != 0; }
  //! A count n (not 0) becomes the id of child n - 1 once the list has that child; else nothing.
  void ResolveColumnReference();
  //! The number of locked columns: the count, or one past the position of the column the id names
  //! (0 while no child has that id).
  int32_t GetLockedColumnCount() const;
  void SetLinesPerRow(int32_t lines);
  void SetNoSelectionColours(bool on);
  void SetOption1739(bool on);
  void SetOptionK(bool on);
  bool GetOptionK() const { return optionK_ != 0; }
  void SetOptionL(bool on);
  void SetOptionM(bool on);
  bool GetOptionM() const { return optionM_ != 0; }
  void SetMarkedRecordMode(bool on);
  void SetOption1831(bool on);
  void SetOption1726(bool on);
  void SetOptionN();
  void SetOptionValue(int32_t value);
  //! Keeps the current bitmap when the handle holds none.
  void SetBitmap(const XiHandle<XiBitmapImp>& bitmap) override;
  int32_t GetAlternateId() const { return alternateId_; }
  void SetAlternateId(int32_t id) { alternateId_ = id; }

  // Rows: after creation only.
  int32_t GetRowCount();
  //! The record of buffered row i; 0 when there is no such row.
  int32_t GetRowRecord(int32_t row);
  int32_t GetFirstVisibleRow();
  int32_t GetLastVisibleRow();
  int32_t GetFirstVisibleColumn();
  int32_t GetLastVisibleColumn();
  bool IsRowSelected(int32_t row);
  void SetRowSelected(int32_t row, bool on);
  bool ClearSelection();
  //! The new row's index; -1 when the record is already there.
  int32_t InsertRow(int32_t record, int32_t attributes);
  bool DeleteRow(int32_t row);
  //! Moves the row to its record's place in the order; its new index.
  int32_t ResortRow(int32_t row);
  //! A row count or a scroll code 1001 to 1004.
  void Scroll(int32_t code);
  //! The request's words: [1] the record, [2] the attributes, [3] the colour; 0 before creation.
  int32_t ScrollToRecord(const int32_t request[4]);
  int32_t SearchText(const char* text);
  void UpdateScrollBar();
  //! From now on a type-ahead search goes to the first record and selects its row.
  void SetTypeAheadFlag();
  //! Marks the record's row; only in marked-record mode.
  void SetMarkedRecord(int32_t record);
  //! The list manager forgets the mouse gesture under way (the capture itself stays).
  void ResetMouseTrap();
  //! The focus cell's row when it is a shown row of this list; else -1.
  int32_t GetFocusRow();
  //! An empty handle before creation.
  XiHandle<XiRowImp> GetRow(int32_t row);
  //! All zero before creation.
  void FillCellRecord(XI_OBJ& record, int32_t row, int32_t column);
  //! Moves the focus (with its events) to the cell of a loaded row; false when refused or not created.
  bool FocusCell(int32_t row, int32_t column);

  // Layout and the control base.
  XiControl FindControl(int32_t id) override;
  bool IsAncestorOf(const XiControlImp* control) const override;
  void AddChild(const XiControl& child) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  void ApplyRect() override;
  bool OnColumnDelete(const XiControl& control, XiListEvent& event) override;
  void AssignIds(XiIdListImp& list) override;

  //! 1 when the list has a width of its own and its columns scroll inside it (set by CalcSize).
  bool ScrollsHorizontally() const { return scrollsHorizontally_ != 0; }
  int32_t GetOverhead() const { return overhead_; }
  //! The column passes the last Layout took (for the benchmark and the tests).
  int32_t GetLayoutPasses() const { return layoutPasses_; }
  //! The list definition before creation, else null.
  XI_LIST_DEF* ListDef() const;
  //! What measures the list's and its columns' fonts (the real fonts unless replaced).
  const XiListMeasure& Measure() const { return *measure_; }
  void SetMeasure(const XiListMeasure* measure) { measure_ = measure ? measure : &XiListMeasure::Real(); }
  XiColumnImp* ColumnAt(int32_t index) const;

private:
  //! The definition before creation; else warns with the code and answers null.
  XI_LIST_DEF* DefOrWarn(int32_t code);
  //! Runs the write on the definition before creation; else warns with the code.
  template <typename Write> void WriteDef(int32_t code, Write write) {
    if (XI_LIST_DEF* def = DefOrWarn(code))
      write(*def);
  }
  LM_RECORD* Lm() const;
  //! A height given to SetHeight as the list manager's pixels.
  int32_t HeightInPixels(const LM_RECORD& lm, int32_t height) const;
  bool CreatedOrWarn(int32_t code);
  void FillRowRecord(XI_OBJ& record, int32_t row) const;
  void LayoutScrolling(int32_t width);
  void LayoutShared(int32_t width);

  uint8_t option1665_ = 0;
  uint8_t columnReferenceIsId_ = 1;
  int32_t columnReference_ = 0;
  uint8_t markedRecordMode_ = 0;
  int32_t alternateId_ = -1;
  uint8_t optionK_ = 0;
  uint8_t optionM_ = 0;
  int32_t overhead_ = 0;
  uint8_t scrollsHorizontally_ = 0;
  int32_t layoutPasses_ = 0;
  const XiListMeasure* measure_ = &XiListMeasure::Real();
};

#include "framework/lists/XiColumn.h"

//! The control of an XI object for the event dispatch: a cell (type 8) becomes a new cell control
//! of its list's column, a row (type 12) a new row control of its list; others their own control.
XiControl XiControlOfObject(XI_OBJ* object);
