// The columns of the matrix list and the cell of its data columns.
//
// The column template (XiBrMatrixColumnImp read from the list's 3617) is
// never shown: every data column is a copy of it made for one record of the
// columns view, which the copy keeps as its key row. The template carries the
// expressions of the data columns' headings, heading bitmaps and tooltips
// (evaluated on each column's own record) and the cells' properties (the
// cells table's field shown, formats, colour, font and bitmap items); a data
// column's cells show that field of the cells record of their row and column,
// and its items are tested on that record.
//
// Template properties (inside 3617): 3619 the column's own properties (1065
// the heading expression, 1754 the tooltip expression, 3606 a heading bitmap
// rule, any other a browser column property); any other id defines the
// columns view. Row-heading column (inside 3616): 3619 browser column
// properties; any other id defines the row view.
//
// A 3022 that names no field of the cells table is an expression: the data
// cells show it evaluated on their cells record (nothing of them is stored).
//
// The data cell edits the cells record: entering it makes the record current,
// leaving it stores the record, and the clear key (335) stores null into the
// cells' field of a stored record.
#pragma once

#include "client/browser/lists/XiBrCell.h"
#include "client/browser/lists/XiBrCellItems.h"
#include "client/browser/lists/XiBrColumn.h"

#include <cstdint>
#include <vector>

class XiBrMatrixListImp;

class XiBrMatrixColumnImp : public XiBrColumnImp {
  XI_CHAINED_IDENTITY(XiBrMatrixColumnImp, XiBrColumnImp)
public:
  static constexpr int32_t kOwnPropertiesId = 3619;
  static constexpr int32_t kHeadingId = 1065;
  static constexpr int32_t kTooltipId = 1754;
  static constexpr int32_t kHeadingBitmapId = 3606;
  static constexpr int32_t kCellFieldId = 3022;
  //! Message (code 101): the cells show a field of the cells table's primary key.
  static constexpr int32_t kMsgKeyFieldShown = 3135;

  XiBrMatrixColumnImp() = default;
  ~XiBrMatrixColumnImp() override = default;

  //! The template from the reader's composite: own properties, else the list's columns view.
  static XiHandle<XiBrMatrixColumnImp> ReadTemplate(XiResNodeReader& reader, XiBrMatrixListImp& list,
                                                    const XiHandle<XiImp>& itf, const XiResVariableContext& scope);
  //! One cell property of the cells definition (3123): 3022 the cells' field, bound in the list's cells
  //! row group (3135 for a primary-key field); another the browser column's. False for an unknown id.
  bool ReadCellProperty(XiResNodeReader& reader, XiBrMatrixListImp& list, const XiResVariableContext& scope);
  XiBrColumnImp* MakeEmpty() const override { return new XiBrMatrixColumnImp(); }
  //! The field position lies in the list's cells row group.
  XiDbRowGroup FieldRowGroup() const override;
  //! A data column copied from the template for the columns-view row (its copy becomes the key row).
  XiHandle<XiBrMatrixColumnImp> MakeDataColumn(const XiDbRowImp& row);

  //! The value of the record's cell: the edited record's field while the cell is edited, else the field
  //! of the cells record located for the record's row and this column (a blank one when none exists).
  XiDbColumn GetFieldColumn(const XiBrListRow& row) const override;
  //! The value goes into the edited cells record.
  void StoreValue(const XiBrListRow& row, const XiValue& value) override;
  //! A click on a data cell of a column with a value list: the cell's record takes the list's next value
  //! (the first after the last, or when none matches) and is stored at once (the value before it back in
  //! the edited record when that fails); the cell-stored actions run either way. True (nothing done) when
  //! not enabled, without a field or a value list; false otherwise.
  bool StepValue(int32_t row, const XiBrListRow* record, bool enabled) override;
  //! The column of the cells' field in the list's cells row group.
  XiDbColumn GetCurrentValueColumn() const;
  //! The cells' scope is the list's cells row group: the cell's record is located there when its value is
  //! asked for (before the cell's items are tested); the cell being edited puts the edited record there.
  bool LoadCellScope(XiBrListRow& row) override;
  //! The 3022 names no field of the cells table: the cells show it evaluated on the cells record located
  //! for the cell (the list locates it first), bound in the cells row group with the column's expressions.
  bool ShowsExpression() const { return !IsBoundToField() && bool(GetValueArgument().GetSourceExpression()); }
  //! The check actions before an edit of the cell is accepted, in the window's context: the value before
  //! the edit into the value variable, a Boolean result true; an abort, or a return with the result false,
  //! refuses the edit. True without check actions.
  bool ValidateValue(int32_t row, const XiValue& previous) override;
  //! The window's values changed: the cells whose expressions (the shown value, the second text, the colour
  //! and font items, the validation) read them are asked for again (every cell of the column, or only the
  //! cell being edited when only the edited record's values read them).
  void OnContextChanged(const XiVariableList& changes);
  void MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) override;
  //! On the heading of a column with a heading menu the focus goes into this column first (the focus cell's
  //! row, else the list's focus row; a beep, and no menu, when the cell refuses it); then the menu. A
  //! disabled column, or one whose cells take no focus, shows no menu unless the focus is already in it.
  void OnContextClick(XiPointEvent& event) override;
  //! A data column resized by the user gives its width to the others when the list shares one width.
  bool OnColumnEvent(const XiControl& control, XiColumnEvent& event) override;

  XiString EvaluateHeading(XiExprContextImp& context);
  //! The bitmap of the first heading rule that holds; empty when none does.
  XiBitmap PickHeadingBitmap(XiExprContextImp& context);
  XiString EvaluateTooltip(XiExprContextImp& context);
  void BindTemplate(XiExprContextImp& context);
  //! Whether the heading or the tooltip reads one of the changed variables.
  bool HeadingDependsOn(const XiVariableList& changes, XiExprContextImp& context);
  const XiDbRow& GetKeyRow() const { return keyRow_; }
  XiBrMatrixListImp* GetMatrixList() const;

private:
  //! A child of the template's own properties (3619).
  bool ReadOwnProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiString EvaluateText(XiResActionArgument& argument, XiExprContextImp& context);

  XiResActionArgument headingExpression_;
  XiDbRow keyRow_;
  std::vector<XiHandle<XiBrCellExpressionBitmapImp>> headingBitmaps_;
  XiResActionArgument tooltipExpression_;
};

//! The matrix list's first column: a browser column over the row view whose cells take no focus.
class XiBrMatrixRowColumnImp : public XiBrColumnImp {
  XI_CHAINED_IDENTITY(XiBrMatrixRowColumnImp, XiBrColumnImp)
public:
  XiBrMatrixRowColumnImp() = default;
  ~XiBrMatrixRowColumnImp() override = default;

  //! The column from the reader's composite: own properties (3619), else the list's row view.
  static XiHandle<XiBrMatrixRowColumnImp> Read(XiResNodeReader& reader, XiBrMatrixListImp& list,
                                               const XiHandle<XiImp>& itf, const XiResVariableContext& scope);
  XiBrColumnImp* MakeEmpty() const override { return new XiBrMatrixRowColumnImp(); }
  //! The row's own record, also for the current row.
  XiDbColumn GetFieldColumn(const XiBrListRow& row) const override;
  //! On a row heading with a cell menu the focus goes into a data cell of that row first (its column the
  //! focus cell's, else the first data column in view that takes the focus); then the menu.
  void OnContextClick(XiPointEvent& event) override;
};

//! The in-place cell of a data column.
class XiBrMatrixCellImp : public XiBrCellImp {
  XI_CHAINED_IDENTITY(XiBrMatrixCellImp, XiBrCellImp)
public:
  explicit XiBrMatrixCellImp(const XI_OBJ& cell) : XiBrCellImp(cell) {}
  ~XiBrMatrixCellImp() override = default;

  //! The cell's cells record becomes the list's edited record, then the browser cell shows it. When the
  //! focus-enter is refused, the cell that keeps the focus is the edited cell again, with its own record.
  bool OnFocusEnter(const XiControl& control) override;
  //! The cell's record is the edited one again before the browser cell takes up its edit.
  void ResumeEdit() override;
  //! The typed text goes into the edited record, which is stored; false (the focus stays, the text kept)
  //! when the store fails.
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;
  //! The clear key stores null into a nullable field of the cell's record; other keys are the browser
  //! cell's.
  bool OnChar(const XiControl& control, XiCharEvent& event) override;

private:
  XiBrMatrixColumnImp* DataColumn() const;
  XiBrMatrixListImp* MatrixList() const;
  //! The cell's cells record (located, or the blank one of its key) becomes the list's edited record and
  //! the cell the edited cell.
  void MakeRecordEdited();
};
