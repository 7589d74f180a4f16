// The matrix list: a run-time list that shows a cross table. Its rows are the
// records of its own view (the row view), its first column (the row-heading
// column) shows fields of the row's record, and to the right of it stands one
// data column for each record of a second view, the columns view. Each data
// cell shows one field of the record of the cells table that refers to the
// row's record through one foreign key (the row key) and to the column's
// record through another (the column key); the other key fields of that
// record may be fixed to constants by the cells condition, a conjunction of
// equalities ("Sale.Year = 2026"). Leaving an edited cell stores its record on
// its own: updated when it exists, inserted when it does not.
//
// Resource properties: 3615 the row-heading title (an expression); 3616 the
// row-heading column with the row view; 3617 the column template with the
// columns view; 3618 the cells definition; 3759 one width for every data
// column; 1611 the fixed columns (1 by default: the row-heading column); 3295
// the actions after a cell was stored, 3296 after a cell's record became
// current. The cells definition: 3614 the cells condition; 3123 the cells'
// column properties (given to the column template); 3612 and 3613 the names of
// the row and column foreign keys; 3664 the name under which expressions reach
// the cells record; 3923 the name of the cells key to read by; 2033 a table by
// name ("Database.Table"); any other id an inline table definition. Every
// other property is the browser list's.
//
// The cells record being edited lives in the list's cells edit rows, a row
// group over the cells table; the inherited current row keeps holding the row
// view's record, so that the row machinery of the browser list (row entry,
// links) works on rows as in any list.
#pragma once

#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/matrix/XiBrMatrixColumn.h"
#include "database/model/XiDbForeignKey.h"

#include <cstdint>
#include <vector>

class XiBrMatrixListImp;

//! The columns view's observer: its record changes add, move and remove data columns.
class XiBrMatrixColumnClientImp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiBrMatrixColumnClientImp)
public:
  explicit XiBrMatrixColumnClientImp(XiBrMatrixListImp* list) : list_(list) {}
  void RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) override;
  void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  void RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) override;
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) override;
  //! The list goes: no later change reaches it.
  void Detach() { list_ = nullptr; }

private:
  XiBrMatrixListImp* list_;
};

//! The cells table's observer: a stored cells record redraws its cell.
class XiBrMatrixCellsClientImp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiBrMatrixCellsClientImp)
public:
  explicit XiBrMatrixCellsClientImp(XiBrMatrixListImp* list) : list_(list) {}
  void RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) override;
  void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  void RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) override;
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) override;
  void Detach() { list_ = nullptr; }

private:
  XiBrMatrixListImp* list_;
};

//! The matrix list's hook: the window's layout holds the matrix list's own configuration.
class XiBrMatrixListHookImp : public XiBrListHookImp {
  XI_CHAINED_IDENTITY(XiBrMatrixListHookImp, XiBrListHookImp)
public:
  explicit XiBrMatrixListHookImp(XiBrMatrixListImp* list);
  void SaveState(XiResElementWriter& writer) override;
  void RestoreState(XiResNodeReader& reader, int32_t options) override;
  //! A change of the window's values: the browser list's reaction, then the matrix list's own.
  void Refresh(const XiVariableList& changes) override;

private:
  XiBrMatrixListImp* matrix_;
};

class XiBrMatrixListImp : public XiBrListImp {
  XI_CHAINED_IDENTITY(XiBrMatrixListImp, XiBrListImp)
public:
  static constexpr int32_t kTypeId = 3620;
  // Properties of the list.
  static constexpr int32_t kRowTitleId = 3615;
  static constexpr int32_t kRowColumnId = 3616;
  static constexpr int32_t kColumnTemplateId = 3617;
  static constexpr int32_t kCellsId = 3618;
  static constexpr int32_t kSharedWidthId = 3759;
  static constexpr int32_t kFixedColumnsId = 1611;
  static constexpr int32_t kCellStoredActionsId = 3295;
  static constexpr int32_t kCellCurrentActionsId = 3296;
  // Properties of the cells definition.
  static constexpr int32_t kCellsConditionId = 3614;
  static constexpr int32_t kCellPropertiesId = 3123;
  static constexpr int32_t kRowKeyId = 3612;
  static constexpr int32_t kColumnKeyId = 3613;
  static constexpr int32_t kCellsNameId = 3664;
  static constexpr int32_t kCellsKeyNameId = 3923;
  static constexpr int32_t kTableNameId = 2033;
  static constexpr int32_t kViewDefinitionId = 3152;
  //! Messages (code 101): %s a name that names no table or foreign key; a foreign key named before the
  //! table; %s a cells key field that neither foreign key nor the cells condition supplies.
  static constexpr int32_t kMsgNotFound = 2029;
  static constexpr int32_t kMsgKeyBeforeTable = 2091;
  static constexpr int32_t kMsgKeyFieldNotSupplied = 3134;

  explicit XiBrMatrixListImp(const XiHandle<XiImp>& itf);
  ~XiBrMatrixListImp() override;

  static void Register(int32_t typeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! The matrix list's own properties; false for another id (the browser list reads it).
  bool ReadMatrixProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  //! The row view is read inside the row-heading column's element: the list is never without one there.
  bool NeedsView() const override { return false; }

  // ---- definition
  void ReadCellsDefinition(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  //! 2033: a table by name (2029 when none); another id: an inline table of a registered kind, kept by the
  //! interface. False for an id that is no table at all.
  bool ReadTable(XiResNodeReader& reader, XiDbTable& table, const XiHandle<XiImp>& itf);
  //! The cells table's foreign key of the element's name; 2091 before any cells table, 2029 for no such key.
  XiDbForeignKey FindForeignKey(XiResNodeReader& reader);
  //! 3152: a view defined from properties; another id: a view over the table that ReadTable gives.
  void ReadView(XiResNodeReader& reader, const XiHandle<XiImp>& itf, XiDbView& view);
  void ReadColumnsView(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  void ReadRowsView(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  void SetColumnTemplate(const XiHandle<XiBrMatrixColumnImp>& column) { columnTemplate_ = column; }
  const XiHandle<XiBrMatrixColumnImp>& GetColumnTemplate() const { return columnTemplate_; }
  //! The scope in which the cells' expressions are bound; its main row is the cells key row.
  const XiDbRowGroup& GetCellsRowGroup() const { return cellsRowGroup_; }
  //! The row group over the cells table holding the cells record being edited.
  const XiDbRowGroup& GetCellsEditRows() const { return cellsEditRows_; }
  const XiDbTable& GetCellsTable() const { return cellsTable_; }
  const XiDbView& GetColumnsView() const { return columnsView_; }
  const XiDbForeignKey& GetRowKey() const { return rowKey_; }
  const XiDbForeignKey& GetColumnKey() const { return columnKey_; }
  int32_t GetCellsKeyIndex() const { return cellsKeyIndex_; }
  int32_t GetFixedColumnCount() const { return fixedColumns_; }
  bool SharesColumnWidth() const { return sharedWidth_ != 0; }
  XiBrMatrixRowColumnImp* GetRowColumn() const { return rowColumn_.Get(); }
  //! The current record of the columns view: the data columns' headings are evaluated in its context.
  const XiDbRowGroup& GetColumnsRecord() const { return columnsRecord_; }

  // ---- opening and the data columns (XiBrMatrixListOpening.cpp)
  void Bind(XiBrContextImp& context) override;
  void Open() override;
  //! Whether the condition is a conjunction of equalities between a cells key row field and a value; the
  //! usable equalities met before an unusable part are recorded.
  bool AnalyseCellsCondition(const XiExpr& expression);
  //! Whether the variable is the very variable of one of the cells key row's columns.
  bool IsCellsKeyVariable(const XiVariableImp* variable) const;
  //! A data column for the columns-view row; placed by the view's order unless noPlacement.
  void AddColumnForRecord(const XiDbRowImp& row, bool noPlacement);
  //! Moves the data column after the data columns that come before it or compare equal to it.
  void PlaceColumn(XiBrMatrixColumnImp& column);
  //! The data column whose key row holds the row's primary-key values of the columns view's first table.
  XiHandle<XiBrMatrixColumnImp> FindColumnForKey(const XiDbRowImp& row) const;
  void OnColumnRecordChanged(const XiDbRowImp& oldRow, const XiDbRowImp& newRow);
  void OnColumnRecordDeleted(const XiDbRowImp& row);
  //! After the columns view was read again: the columns of records still there stay, new ones come, the
  //! rest go.
  void ResyncColumns();
  //! The window's values changed: the row-heading title, a columns view whose condition reads them (read
  //! again, the columns following), the data columns' headings and the cells of a cells condition that reads
  //! them follow. The condition's constants stay as the list opened with them.
  void OnMatrixContextChanged(const XiVariableList& changes);
  //! The data columns, in the order the list shows them.
  std::vector<XiBrMatrixColumnImp*> DataColumns() const;

  // ---- cells (XiBrMatrixCells.cpp)
  //! Fills the cells key row with the key of the cell (the row's record, the column's key row, the
  //! condition's constants) and reads the cells record into it; the cells key row when one was found.
  XiDbRow LocateCellRecord(const XiDbRowImp& row, const XiDbRowImp& columnKeyRow);
  //! The cells key row emptied and given the key of the cell: the record a store would insert.
  XiDbRow MakeCellRecordTemplate(const XiDbRowImp& row, const XiDbRowImp& columnKeyRow);
  //! Copies the source's fields at the positions into the target's foreign-key fields, pair by pair while
  //! both last.
  static void CopyKeyValues(const XiDbForeignKey& key, XiDbRowImp& target, const XiDbRowImp& source,
                            const std::vector<XiDbArrayPosition>& positions);
  void ApplyConditionValues();
  void OnCellRequest(const XiControl& control, XiCellRequest& request) override;
  //! A cells record was written or (removed) has left its cell: the cell, when shown, is asked for again.
  void OnCellsRecordChanged(const XiDbRowImp& cellsRow, bool removed = false);
  //! Every cell of the list is asked for again.
  void RequestAllCells();
  //! Whether the cell at the row and data column is the one being edited.
  bool IsEditedCell(int32_t row, const XiBrMatrixColumnImp& column) const;

  // ---- rows: the row view's records are never edited, each cell stores its own record
  //! True; the row's record is not made current and no row actions run.
  bool OnRowEnter(int32_t) override { return true; }
  //! True; there is no row record to store.
  bool OnRowLeave(int32_t) override { return true; }
  //! Nothing: the cells are asked for again as their records change (OnCellsRecordChanged).
  void RefreshRow(XiRowImp&) override {}

  // ---- editing (XiBrMatrixCells.cpp)
  //! The cells key row's record becomes the edited record (its values as read saved), the window's
  //! controls hear of it, the cell-current actions run.
  void MakeCellRecordCurrent();
  //! Stores the edited record when it changed: update, else insert, in a transaction. True also when
  //! there was nothing to store; false (the table's error reported) when the store failed.
  bool StoreCellRecord();
  void RunCellStoredActions();
  bool HasNullKeyConstant() const;
  //! The cell's stored record takes null in the cells' field; nothing when the cell has no record.
  void ClearCellValue(const XiCellImp& cell);
  //! The cell being edited (row, data column), or none.
  void SetEditedCell(int32_t row, const XiBrMatrixColumnImp* column);
  //! One line of a paste over the row of the group's record: each selected data column's cells record
  //! takes its text (updated when it exists, inserted when the text is not empty), in a transaction of the
  //! cells table's database; the changes go into the deltas. A cells table without a database is reported
  //! and nothing is stored.
  void SetRecordFromTexts(XiDbRowGroupImp& group, XiBrDeltaRowGroupImp& deltas, const std::vector<XiString>& cells,
                          XiBrSelectedCells& selection) override;
  //! Message (code 106): no data column in view takes the focus.
  static constexpr int32_t kMsgNoFocusColumn = 3121;
  //! The focus into a data cell of the loaded row, unless a cell of that row has it: the focus cell's
  //! column, else the first data column in view that takes the focus. False (with 3121 when there is no
  //! such column, with a beep when the cell refuses) when the focus did not get there.
  bool FocusDataCellInRow(int32_t row);
  //! With the shared width on, every data column but the resized one takes the width.
  void ApplySharedWidth(int32_t width, const XiBrMatrixColumnImp* resized);

  // ---- configuration (XiBrMatrixListConfig.cpp)
  //! Elements of the configuration: the row-heading column's (3945) and the data columns' shared width
  //! (3944), each holding a width (1555).
  static constexpr int32_t kConfigRowColumnId = 3945;
  static constexpr int32_t kConfigSharedWidthId = 3944;
  static constexpr int32_t kConfigWidthId = 1555;
  //! The hook that writes and reads the matrix list's configuration.
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! Writes 3170 { 1050 the id, 3945 { 1555 the row-heading width }, 3944 { 1555 the first data column's
  //! width } with the shared width on }.
  void WriteConfig(XiResNodeWriter& writer);
  //! Applies the configuration composite the reader stands on.
  void ReadConfig(XiResNodeReader& reader, const ConfigOptions& options);
  //! ReadConfig inside the composite: what follows the reader's current element. A data-column width
  //! read with the shared width off is passed over; what else it does not take is reported (618, 602).
  void ReadConfigEntries(XiResNodeReader& reader, const ConfigOptions& options);

private:
  //! The array positions of the primary-key fields of the view's first table in access row 0.
  static std::vector<XiDbArrayPosition> KeyPositions(const XiDbView& view);
  //! Reports to the definition errors each cells key field that no foreign key nor constant supplies.
  void CheckCellsKey();
  //! The columns record's heading, bitmap and tooltip for the column, evaluated on the columns record.
  void ShowHeading(XiBrMatrixColumnImp& column);
  //! The interface's evaluation context; null before the list has one.
  XiExprContextImp* EvaluationContext() const;
  void DeleteDataColumn(XiBrMatrixColumnImp& column);
  //! Tells the interface that the list changed, so that its change rules are applied again.
  void NoteChanged();
  //! Whether two rows of the columns view's first table hold the same primary key.
  bool SameColumnKey(const XiDbRowImp& a, const XiDbRowImp& b) const;
  //! The index of the cells key in the cells table's indexes.
  XiDbIndexImp* CellsIndex() const;
  //! A blank cells record holding the row's primary-key values.
  XiDbRow KeyOnly(const XiDbRowImp& cellsRow) const;
  //! Writes the edited record (update, else insert) in a transaction of the cells table's database.
  bool WriteEditedRecord();

  XiDbTable cellsTable_;
  XiDbView columnsView_;
  XiDbRowGroup cellsRowGroup_;
  XiDbRow cellsKeyRow_;
  XiDbRow lookupKey_; //!< the key of a lookup, read from while the cells key row is filled
  XiDbRowGroup cellsEditRows_;
  XiDbForeignKey columnKey_;
  XiDbForeignKey rowKey_;
  XiHandle<XiBrMatrixColumnImp> columnTemplate_;
  XiResActionArgument rowTitle_;
  XiResActionGroup cellCurrentActions_;
  XiResActionGroup cellStoredActions_;
  XiResActionArgument cellsCondition_;
  XiHandle<XiBrMatrixColumnClientImp> columnClient_;
  XiHandle<XiBrMatrixCellsClientImp> cellsClient_;
  XiHandle<XiBrMatrixRowColumnImp> rowColumn_;
  XiDbRowGroup columnsRecord_;
  int32_t fixedColumns_ = 1;
  uint8_t sharedWidth_ = 0;
  XiError definitionErrors_;
  int32_t cellsKeyIndex_ = 0;
  std::vector<XiValue> conditionConstants_;
  std::vector<XiValue> conditionFields_;
  std::vector<XiValue> keyConstants_;
  std::vector<XiDbArrayPosition> columnKeyPositions_;
  std::vector<XiDbArrayPosition> rowKeyPositions_;
  XiResVariableContext readingScope_; //!< while the list is read: the scope of its action groups
  int32_t editedRow_ = -1;
  const XiBrMatrixColumnImp* editedColumn_ = nullptr;
};
