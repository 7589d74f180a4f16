// The matrix list's cells: locating the cells record of a cell (one keyed
// read per cell asked for), answering the list manager's cell requests,
// following the cells table's changes, and editing a cell's record: making it
// current, storing it (update, else insert), clearing its field, and the
// shared width of the data columns.
#include "client/browser/lists/matrix/XiBrMatrixList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDelta.h"
#include "client/browser/controls/XiBrTypedText.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "client/browser/lists/XiBrSelectedCells.h"
#include "client/browser/lists/matrix/XiBrMatrixColumn.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbTextControl.h"
#include "database/model/XiDbValidateDef.h"
#include "framework/app/XiInterface.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbMessages.h"
#include "host/native/XinApp.h"
#include "platform/XinHost.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"

#include <algorithm>

namespace {

//! The code of the paste's messages.
constexpr int32_t kPasteErrorCode = 106;

//! The index of the foreign key's field in its owning table; -1 when unknown.
int32_t ForeignFieldIndex(const XiDbForeignKeyImp& key, int32_t index) {
  const XiDbField& field = (*key.GetFields().SlotAt(index))->GetField();
  XiDbTableImp* table = key.GetOwningTable();
  return field && table ? table->FindFieldIndex(field->GetName()) : -1;
}

void CopyValue(const XiDbRowImp& source, int32_t from, XiDbRowImp& target, int32_t to) {
  if (from < 0 || to < 0 || from >= source.GetColumnCount() || to >= target.GetColumnCount())
    return;
  XiValue value = target.ColumnAt(to)->GetValue();
  value.CopyFrom(source.ColumnAt(from)->GetValue());
}

//! A table without a database takes no write: the table's error (made when it holds none) is reported; false.
bool ReportNoDatabase(XiDbTableImp& table) {
  if (!table.GetErrorRef()->HasError())
    table.ReportError(xidb::kCodeRefusedWrite, xidb::Message(xidb::kMsgNoTransaction));
  ReportTableError(&table);
  return false;
}

//! Writes the change in a transaction of the table's database; the table's error is reported when it fails.
template <class Write>
bool WriteInTransaction(XiDbTableImp& table, Write write) {
  XiDbDatabaseImp* database = table.GetDatabase();
  if (!database)
    return ReportNoDatabase(table);
  if (!database->BeginTransaction(false)) {
    ReportTableError(&table);
    return false;
  }
  const bool written = write();
  if (written) {
    (void)database->CommitTransaction(true);
  } else {
    (void)database->RollbackTransaction();
    ReportTableError(&table);
  }
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  return written;
}

} // namespace

// ---- locating cells records

void XiBrMatrixListImp::CopyKeyValues(const XiDbForeignKey& key, XiDbRowImp& target, const XiDbRowImp& source,
                                      const std::vector<XiDbArrayPosition>& positions) {
  if (!key)
    return;
  const int32_t count = std::min(key->FieldCount(), static_cast<int32_t>(positions.size()));
  for (int32_t index = 0; index < count; ++index)
    CopyValue(source, positions[size_t(index)]->GetColumnIndex(), target, ForeignFieldIndex(*key, index));
}

void XiBrMatrixListImp::ApplyConditionValues() {
  for (size_t index = 0; index < conditionFields_.size(); ++index) {
    XiValue field = conditionFields_[index];
    field.CopyFrom(conditionConstants_[index]);
  }
}

XiDbIndexImp* XiBrMatrixListImp::CellsIndex() const {
  if (!cellsTable_ || cellsKeyIndex_ >= cellsTable_->GetKeyCount())
    return nullptr;
  const XiString& name = cellsTable_->KeyAt(cellsKeyIndex_)->GetName();
  for (int32_t index = 0; index < cellsTable_->GetIndexCount(); ++index) {
    if (cellsTable_->IndexAt(index)->GetName() == name)
      return cellsTable_->IndexAt(index).Get();
  }
  return cellsKeyIndex_ < cellsTable_->GetIndexCount() ? cellsTable_->IndexAt(cellsKeyIndex_).Get() : nullptr;
}

XiDbRow XiBrMatrixListImp::LocateCellRecord(const XiDbRowImp& row, const XiDbRowImp& columnKeyRow) {
  if (!cellsKeyRow_ || !rowKey_ || !columnKey_)
    return XiDbRow();
  CopyKeyValues(rowKey_, *cellsKeyRow_, row, rowKeyPositions_);
  CopyKeyValues(columnKey_, *cellsKeyRow_, columnKeyRow, columnKeyPositions_);
  ApplyConditionValues();
  XiDbIndexImp* index = CellsIndex();
  if (!index)
    return XiDbRow();
  // The key is read from a copy: the read fills the cells key row.
  if (!lookupKey_)
    lookupKey_ = XiDbRowImp::MakeCopy(*cellsKeyRow_);
  lookupKey_->CopyValuesFrom(*cellsKeyRow_);
  if (!cellsTable_->ReadByKey(*index, *lookupKey_, *cellsKeyRow_, false)) {
    // The record is missing: the key row keeps the key, and no missing record counts as an error.
    cellsKeyRow_->CopyValuesFrom(*lookupKey_);
    cellsTable_->GetErrorRef()->Clear();
    return XiDbRow();
  }
  return cellsKeyRow_;
}

XiDbRow XiBrMatrixListImp::MakeCellRecordTemplate(const XiDbRowImp& row, const XiDbRowImp& columnKeyRow) {
  if (!cellsKeyRow_)
    return XiDbRow();
  cellsKeyRow_->Clear();
  CopyKeyValues(rowKey_, *cellsKeyRow_, row, rowKeyPositions_);
  CopyKeyValues(columnKey_, *cellsKeyRow_, columnKeyRow, columnKeyPositions_);
  ApplyConditionValues();
  return cellsKeyRow_;
}

void XiBrMatrixListImp::OnCellRequest(const XiControl& control, XiCellRequest& request) {
  const XiControl child = GetChild(request.column);
  if (!child || !child->IsKindOf(XiBrMatrixColumnImp::StaticClassId())) {
    XiBrListImp::OnCellRequest(control, request);
    return;
  }
  XiBrListRow* row = request.record ? RecordOf(request.record) : nullptr;
  if (!row)
    row = RecordAtRow(request.row);
  if (!row)
    return;
  auto& column = static_cast<XiBrMatrixColumnImp&>(*child);
  // A column of a field reads its cell's record (one keyed read) when it is asked for the value; an
  // expression is evaluated on the record located here.
  const XiDbRow main = row->position ? row->position->GetMainRow() : XiDbRow();
  if (column.ShowsExpression() && main && column.GetKeyRow() && !LocateCellRecord(*main, *column.GetKeyRow()))
    (void)MakeCellRecordTemplate(*main, *column.GetKeyRow());
  column.FillCell(request, *row);
}

bool XiBrMatrixListImp::IsEditedCell(int32_t row, const XiBrMatrixColumnImp& column) const {
  return editedColumn_ == &column && row >= 0 && row == editedRow_;
}

void XiBrMatrixListImp::SetEditedCell(int32_t row, const XiBrMatrixColumnImp* column) {
  editedRow_ = column ? row : -1;
  editedColumn_ = column;
}

void XiBrMatrixListImp::RequestAllCells() {
  if (LM_RECORD* lm = ListManagerOf(*this))
    lm_cell_request(lm, LM_LIST, 0, 0);
}

void XiBrMatrixListImp::OnCellsRecordChanged(const XiDbRowImp& cellsRow, bool removed) {
  const XiDbRowGroup rows = GetRowGroup();
  XiDbTableImp* rowTable = rows ? rows->GetMainTable() : nullptr;
  LM_RECORD* lm = ListManagerOf(*this);
  if (!rowTable || !rowKey_ || !columnKey_ || !columnsRecord_ || !lm || rowTable->GetIndexCount() == 0)
    return;
  // The row's record, from the cells record's row key.
  const XiDbRowGroup position(new XiDbRowGroupImp(*rows));
  const XiDbRow main = position->GetMainRow();
  const int32_t rowCount = std::min(rowKey_->FieldCount(), static_cast<int32_t>(rowKeyPositions_.size()));
  for (int32_t index = 0; index < rowCount; ++index)
    CopyValue(cellsRow, ForeignFieldIndex(*rowKey_, index), *main, rowKeyPositions_[size_t(index)]->GetColumnIndex());
  const XiDbRow key = XiDbRowImp::MakeCopyWithValues(*main);
  if (!rowTable->ReadByKey(*rowTable->IndexAt(0), *key, *main, false)) {
    rowTable->GetErrorRef()->Clear();
    return;
  }
  const int32_t rowIndex = FindRowIndex(position);
  if (rowIndex < 0)
    return;
  // The column's record, from the cells record's column key.
  const XiDbRow columnRow = XiDbRowImp::MakeCopy(*columnsRecord_->GetMainRow());
  const int32_t columnCount = std::min(columnKey_->FieldCount(), static_cast<int32_t>(columnKeyPositions_.size()));
  for (int32_t index = 0; index < columnCount; ++index)
    CopyValue(cellsRow, ForeignFieldIndex(*columnKey_, index), *columnRow,
              columnKeyPositions_[size_t(index)]->GetColumnIndex());
  const XiHandle<XiBrMatrixColumnImp> column = FindColumnForKey(*columnRow);
  if (!column)
    return;
  // The cell being edited shows the values as stored; a record that left the cell leaves its key alone.
  if (IsEditedCell(rowIndex, *column) && cellsEditRows_)
    cellsEditRows_->SetMainRowValues(removed ? *KeyOnly(cellsRow) : cellsRow);
  for (int32_t index = 0; index < ChildCount(); ++index) {
    if (GetChild(index).Get() == column.Get())
      lm_cell_request(lm, LM_CELL, rowIndex, index);
  }
}

XiDbRow XiBrMatrixListImp::KeyOnly(const XiDbRowImp& cellsRow) const {
  const XiDbRow blank = XiDbRowImp::MakeCopy(cellsRow);
  const XiDbKey key = cellsTable_ ? cellsTable_->GetPrimaryKey() : XiDbKey();
  for (int32_t index = 0; key && index < key->FieldCount(); ++index) {
    const int32_t field = cellsTable_->FindFieldIndex(key->FieldAt(index)->GetName());
    CopyValue(cellsRow, field, *blank, field);
  }
  return blank;
}

// ---- editing

void XiBrMatrixListImp::MakeCellRecordCurrent() {
  if (cellsEditRows_ && cellsRowGroup_) {
    cellsEditRows_->CopyValuesFrom(*cellsRowGroup_);
    cellsEditRows_->EnsureSavedRows();
    cellsEditRows_->SaveOriginalValues();
    // What the window takes from the cells record follows the cell that became current.
    if (GetContext() && cellsEditRows_->AccessRowCount() > 0)
      GetContext()->BroadcastToControls(cellsEditRows_->AccessRowAt(0)->GetName());
  }
  // Without a cells row group the actions run in the window's context.
  XiExprContextImp* scope =
      cellsRowGroup_ ? static_cast<XiExprContextImp*>(&cellsRowGroup_->GetContext()) : GetContext();
  if (scope)
    (void)cellCurrentActions_.ExecuteIfSet(*scope, XiValue());
}

bool XiBrMatrixListImp::HasNullKeyConstant() const {
  return std::any_of(keyConstants_.begin(), keyConstants_.end(),
                     [](const XiValue& value) { return value && value->IsNull(); });
}

bool XiBrMatrixListImp::StoreCellRecord() {
  if (!cellsEditRows_ || !cellsTable_)
    return true;
  SetSaving(true);
  // A cell without both foreign keys has no address in the cells table: nothing of it is stored.
  const bool store = cellsEditRows_->HasChanges() && !HasNullKeyConstant() && rowKey_ && columnKey_;
  const bool stored = !store || WriteEditedRecord();
  SetSaving(false);
  return stored;
}

bool XiBrMatrixListImp::WriteEditedRecord() {
  XinBeginWaitCursor();
  const XiDbAccessRow& access = cellsEditRows_->AccessRowAt(0);
  const XiDbRow saved = access->GetSavedRow();
  const XiDbRow current = access->GetRow();
  XiDbTableImp& table = *cellsTable_;
  const bool stored = WriteInTransaction(table, [&] {
    if (saved && table.UpdateRow(*saved, *current))
      return true;
    // No record to update (a new cell, or one removed meanwhile): it is inserted; when that fails too the
    // update's reason is the one kept.
    const XiError& error = table.GetErrorRef();
    const int32_t code = error ? error->GetCode() : 0;
    const XiString message = error ? error->GetMessage() : XiString();
    if (error)
      error->Clear();
    if (table.InsertRow(*current, false))
      return true;
    if (error && code != 0) {
      error->Clear();
      (void)error->Report(code, message);
    }
    return false;
  });
  if (stored)
    cellsEditRows_->SaveOriginalValues();
  return stored;
}

void XiBrMatrixListImp::RunCellStoredActions() {
  XiExprContextImp* context = cellsRowGroup_ ? &cellsRowGroup_->GetContext() : EvaluationContext();
  if (context)
    (void)cellStoredActions_.ExecuteIfSet(*context, XiValue());
}

void XiBrMatrixListImp::ClearCellValue(const XiCellImp& cell) {
  if (!columnTemplate_ || !columnTemplate_->GetFieldPosition() || !cellsTable_)
    return;
  const XiControl control = cell.GetColumn();
  if (!control || !control->IsKindOf(XiBrMatrixColumnImp::StaticClassId()))
    return;
  const auto& column = static_cast<const XiBrMatrixColumnImp&>(*control);
  const XiBrListRow* record = RecordAtRow(cell.GetRowNumber());
  const XiDbRow main = record && record->position ? record->position->GetMainRow() : XiDbRow();
  if (!main || !column.GetKeyRow() || !LocateCellRecord(*main, *column.GetKeyRow()))
    return; // a cell without a record has nothing to clear
  const XiDbRowGroup change(new XiDbRowGroupImp(*cellsTable_));
  change->SetMainRowValues(*cellsKeyRow_);
  change->GetColumn(*columnTemplate_->GetFieldPosition())->GetValue()->SetNull(true);
  const XiDbRow old = XiDbRowImp::MakeCopyWithValues(*cellsKeyRow_);
  const XiDbRow changed = change->GetMainRow();
  const bool cleared = WriteInTransaction(*cellsTable_, [&] { return cellsTable_->UpdateRow(*old, *changed); });
  // The edited record takes the stored state: leaving the cell stores nothing more.
  if (cleared && IsEditedCell(cell.GetRowNumber(), column) && cellsEditRows_) {
    cellsEditRows_->SetMainRowValues(*changed);
    cellsEditRows_->SaveOriginalValues();
    SetCellTextModified(false);
  }
}

void XiBrMatrixListImp::ApplySharedWidth(int32_t width, const XiBrMatrixColumnImp* resized) {
  if (!sharedWidth_)
    return;
  for (XiBrMatrixColumnImp* column : DataColumns()) {
    if (column != resized)
      column->SetWidth(width);
  }
}

// ---- pasting

void XiBrMatrixListImp::SetRecordFromTexts(XiDbRowGroupImp& group, XiBrDeltaRowGroupImp& deltas,
                                           const std::vector<XiString>& cells, XiBrSelectedCells& selection) {
  const XiDbRow main = group.GetMainRow();
  if (!cellsTable_ || !main || cells.empty())
    return;
  XiDbDatabaseImp* database = cellsTable_->GetDatabase();
  if (!database) {
    (void)ReportNoDatabase(*cellsTable_); // nothing of the line is stored
    return;
  }
  const XiDbRowGroup change(new XiDbRowGroupImp(*cellsTable_));
  change->EnsureSavedRows();
  const bool begun = database->BeginTransaction(false);
  size_t cell = 0;
  selection.ColumnsReset();
  for (int32_t index = selection.NextColumn(); index >= 0; index = selection.NextColumn()) {
    const XiString& text = cells[cell];
    cell = (cell + 1) % cells.size(); // a shorter line repeats over the selected columns
    const XiControl child = GetChild(index);
    if (!child || !child->IsKindOf(XiBrMatrixColumnImp::StaticClassId()))
      continue;
    auto& column = static_cast<XiBrMatrixColumnImp&>(*child);
    if (!column.GetFieldPosition() || !column.GetKeyRow() || column.IsReadOnly())
      continue;
    const bool exists = bool(LocateCellRecord(*main, *column.GetKeyRow()));
    if (!exists && (text.IsEmpty() || !rowKey_ || !columnKey_ || HasNullKeyConstant()))
      continue; // an empty text makes no new record
    if (!exists)
      (void)MakeCellRecordTemplate(*main, *column.GetKeyRow());
    change->SetMainRowValues(*cellsKeyRow_);
    change->SaveOriginalValues();
    if (!StoreCellText(column, *change, text) || !change->HasChanges())
      continue;
    const XiDbRow saved = change->AccessRowAt(0)->GetSavedRow();
    const XiDbRow current = change->GetMainRow();
    if (exists) {
      const XiDelta delta(new XiBrDeltaRowChangeImp(*change));
      if (cellsTable_->UpdateRow(*saved, *current))
        deltas.Add(delta);
    } else if (cellsTable_->InsertRow(*current, false)) {
      deltas.Add(XiDelta(new XiBrDeltaRowInsertImp(*change)));
    }
  }
  if (begun)
    (void)database->CommitTransaction(true);
}

// ---- the focus for a row heading's menu

bool XiBrMatrixListImp::FocusDataCellInRow(int32_t row) {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  LM_RECORD* lm = ListManagerOf(*this);
  if (!itf || !lm)
    return false;
  const XiControl focus = itf->GetFocusControl();
  const auto* cell = focus && focus->IsKindOf(XiCellImp::StaticClassId()) ? static_cast<const XiCellImp*>(focus.Get())
                                                                           : nullptr;
  if (cell && cell->GetListHandle().Get() != this)
    cell = nullptr;
  if (cell && cell->GetRowNumber() == row)
    return true;
  const auto takesFocus = [this](int32_t index) {
    const XiControl child = GetChild(index);
    return child && child->IsKindOf(XiBrMatrixColumnImp::StaticClassId()) && child->IsEnabled() &&
           !child->HasAttribute(kListNoFocusColumn);
  };
  int32_t target = cell && takesFocus(cell->GetColumnNumber()) ? cell->GetColumnNumber() : -1;
  int32_t first = 0, last = -1;
  lm_get_visible_columns(lm, &first, &last);
  const int32_t fixed = GetFixedColumns();
  for (int32_t index = 0; target < 0 && index < ChildCount(); ++index) {
    if ((index < fixed || (index >= first && index <= last)) && takesFocus(index))
      target = index;
  }
  if (target < 0) {
    XiString text;
    if (XiBrApplication* application = XiBrApplication::Instance())
      (void)application->ReportError(kPasteErrorCode, GetString(text, kMsgNoFocusColumn));
    return false;
  }
  if (!FocusCell(row, target)) {
    XinBeep();
    return false;
  }
  return true;
}
