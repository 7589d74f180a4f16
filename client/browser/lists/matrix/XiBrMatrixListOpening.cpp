// The matrix list's binding and opening: one data column per record of the
// columns view, kept in step with that view, and the cells key worked out
// from the two foreign keys and the cells condition.
#include "client/browser/lists/matrix/XiBrMatrixList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "client/browser/lists/matrix/XiBrMatrixColumn.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbField.h"
#include "framework/app/XiInterface.h"
#include "framework/control/XiIdList.h"
#include "platform/XinHost.h"

#include <algorithm>

namespace {

//! Whether the foreign key has the field among its own.
bool KeyHasField(const XiDbForeignKey& key, const XiDbFieldImp* field) {
  // Fields are matched by identity, not by name; a null key contains no field.
  if (!key)
    return false;
  const XiDbIndexFieldList& fields = key->GetFields();
  for (int32_t index = 0; index < fields.Count(); ++index) {
    if ((*fields.SlotAt(index))->GetField().Get() == field)
      return true;
  }
  return false;
}

} // namespace

void XiBrMatrixListImp::Bind(XiBrContextImp& context) {
  // This scope becomes the parent of the cells' and the columns' record contexts, so names a
  // record doesn't supply can be looked up in the window.
  const XiResVariableContext scope(&context);
  // The cells' expressions see the window's names.
  if (cellsRowGroup_)
    cellsRowGroup_->GetContext().SetParent(scope);
  if (cellsEditRows_)
    cellsEditRows_->GetContext().SetParent(scope);
  // A title that fails to bind is emptied, so the GetExpression tests in Open and
  // OnMatrixContextChanged skip it.
  if (rowTitle_.GetSourceExpression() && !rowTitle_.Bind(context))
    rowTitle_.SetExpression(XiExpr());
  if (columnsView_ && columnTemplate_ && columnsView_->GetRowGroup()) {
    (void)columnsView_->Bind(scope);
    // Headings are evaluated against this separate row group, so loading a column's record into it
    // leaves the view's own row group alone. The template is bound to its context, which is why a
    // record must be loaded here before ShowHeading is called.
    columnsRecord_ = XiDbRowGroup(new XiDbRowGroupImp(*columnsView_->GetRowGroup()));
    columnsRecord_->GetContext().SetParent(scope);
    columnTemplate_->BindTemplate(columnsRecord_->GetContext());
  }
  // The cell actions run in the cells' record context when there is one, otherwise in the
  // window's.
  XiExprContextImp& actions = cellsRowGroup_ ? static_cast<XiExprContextImp&>(cellsRowGroup_->GetContext())
                                             : static_cast<XiExprContextImp&>(context);
  cellCurrentActions_.BindIfSet(actions);
  cellStoredActions_.BindIfSet(actions);
  XiBrListImp::Bind(context);
}

void XiBrMatrixListImp::Open() {
  XiExprContextImp* context = EvaluationContext();
  XinBeginWaitCursor();
  if (rowTitle_.GetExpression() && context && rowColumn_) {
    const XiValue title = rowTitle_.Evaluate(*context, false);
    rowColumn_->SetText(title ? title.AsString() : XiString());
  }
  // The title is set before this point because it needs only the window's context; a null result
  // gives an empty heading.
  rowKeyPositions_ = KeyPositions(GetView());
  if (cellsTable_ && cellsRowGroup_) {
    if (cellsCondition_.GetSourceExpression() && !cellsCondition_.Bind(cellsRowGroup_->GetContext()))
      cellsCondition_.SetExpression(XiExpr());
    // Must run before CheckCellsKey, which looks up the fields and constants collected here. The
    // result is ignored: a condition that can't be fully split still leaves the pairs found so
    // far, and CheckCellsKey reports key fields that stay unsupplied.
    if (cellsCondition_.GetExpression())
      (void)AnalyseCellsCondition(cellsCondition_.GetExpression());
    cellsClient_ = XiHandle<XiBrMatrixCellsClientImp>(new XiBrMatrixCellsClientImp(this));
    cellsTable_->AddClient(XiDbClient(cellsClient_.Get()), cellsKeyRow_, XiExpr(), 15);
    CheckCellsKey();
  }
  if (columnsView_ && columnTemplate_ && columnsRecord_) {
    columnClient_ = XiHandle<XiBrMatrixColumnClientImp>(new XiBrMatrixColumnClientImp(this));
    columnsView_->AddClient(XiDbClient(columnClient_.Get()));
    columnKeyPositions_ = KeyPositions(columnsView_);
    // The records arrive in the view's order: each new column simply goes last.
    XiDbRowGroup cursor(new XiDbRowGroupImp(*columnsRecord_));
    for (bool found = columnsView_->First(cursor); found; found = columnsView_->Next(cursor, cursor))
      AddColumnForRecord(*cursor->GetMainRow(), true);
  }
  // Comes after the loop above, so the data columns already exist when the fixed columns are set,
  // and before the base class opens the list.
  SetFixedColumns(fixedColumns_);
  XiBrListImp::Open();
  NoteChanged();
}

// Gives the places of the main table's primary key fields within the view's row group, in key
// order. A missing view, group, table or key gives an empty list, and a field without a column is
// left out, so the result can be shorter than the key.
std::vector<XiDbArrayPosition> XiBrMatrixListImp::KeyPositions(const XiDbView& view) {
  std::vector<XiDbArrayPosition> positions;
  const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
  XiDbTableImp* table = group ? group->GetMainTable() : nullptr;
  const XiDbKey key = table ? table->GetPrimaryKey() : XiDbKey();
  const XiDbRow main = group ? group->GetMainRow() : XiDbRow();
  for (int32_t index = 0; key && main && index < key->FieldCount(); ++index) {
    const XiDbArrayPosition position = group->GetPositionOfColumn(main->FindColumn(key->FieldAt(index)->GetName()));
    if (position)
      positions.push_back(position);
  }
  return positions;
}

// Checks that every field of the chosen cells key gets a value from the row key, the column key or
// a constant in the condition. For a key of Row, Col and Year, with Row and Col in the foreign
// keys, the condition "Year = 2020" supplies the last one; without it, Year is reported.
void XiBrMatrixListImp::CheckCellsKey() {
  if (cellsKeyIndex_ >= cellsTable_->GetKeyCount())
    return;
  const XiDbKey key = cellsTable_->KeyAt(cellsKeyIndex_);
  for (int32_t index = 0; index < key->FieldCount(); ++index) {
    XiDbFieldImp* field = key->FieldAt(index);
    if (KeyHasField(rowKey_, field) || KeyHasField(columnKey_, field))
      continue;
    const int32_t position = cellsTable_->FindFieldIndex(field->GetName());
    const XiValue value = position >= 0 ? cellsKeyRow_->ColumnAt(position)->GetValue() : XiValue();
    size_t constant = 0;
    // The search compares value objects, not contents: AnalyseCellsCondition stored the key row's
    // own value for the field, so the same object turns up here.
    while (constant < conditionFields_.size() && conditionFields_[constant].Get() != value.Get())
      ++constant;
    if (value && constant < conditionFields_.size()) {
      // Constants are collected only when the first key is used, in the order of that key's fields
      // rather than that of the condition.
      if (cellsKeyIndex_ == 0)
        keyConstants_.push_back(conditionConstants_[constant]);
      continue;
    }
    XiString text;
    if (definitionErrors_)
      definitionErrors_->Report(101, GetString(text, kMsgKeyFieldNotSupplied, field->GetName().GetText()));
  }
}

// Compares variables by identity; a null variable or a missing key row gives false.
bool XiBrMatrixListImp::IsCellsKeyVariable(const XiVariableImp* variable) const {
  for (int32_t index = 0; variable && cellsKeyRow_ && index < cellsKeyRow_->GetColumnCount(); ++index) {
    if (cellsKeyRow_->ColumnAt(index)->GetVariable().Get() == variable)
      return true;
  }
  return false;
}

// Splits the condition at each And and records one field and constant pair per equality. "Year =
// 2020 And Kind = 3" gives two pairs. Any other operator gives false, and a false left side keeps
// the right side from being looked at, but pairs already recorded stay.
bool XiBrMatrixListImp::AnalyseCellsCondition(const XiExpr& expression) {
  if (!expression || !cellsRowGroup_)
    return false;
  if (expression->GetOperator() == XiExprOperator::And)
    return AnalyseCellsCondition(expression->GetOperand(0)) && AnalyseCellsCondition(expression->GetOperand(1));
  // A resource's condition writes its equalities with one "=", which reads as an assignment node.
  if (expression->GetOperator() != XiExprOperator::Equal && expression->GetOperator() != XiExprOperator::Assign)
    return false;
  XiExprContextImp& scope = cellsRowGroup_->GetContext();
  // The side that names a field of the cells key row is the constrained one; the other gives its constant.
  const auto keyValue = [&](const XiExpr& side) -> XiValue {
    if (!side || !(side->IsVariable() || side->GetOperator() == XiExprOperator::Member))
      return XiValue();
    const XiExprVariable variable = side->GetVariable(scope);
    if (variable && IsCellsKeyVariable(variable.Get()))
      return variable->GetValue();
    // A field reached through the record's class evaluates to the value its column holds.
    const XiValue value = side->Evaluate(scope);
    // Identity again: an equal value held by some other object doesn't make this side a key field.
    for (int32_t index = 0; value && index < cellsKeyRow_->GetColumnCount(); ++index) {
      if (cellsKeyRow_->ColumnAt(index)->GetValue().Get() == value.Get())
        return value;
    }
    return XiValue();
  };
  // Tries operand 0 as the field and then operand 1, so "2020 = Year" is understood like "Year =
  // 2020".
  for (const auto& [field, constant] : {std::pair{0, 1}, {1, 0}}) {
    const XiValue target = keyValue(expression->GetOperand(field));
    if (!target)
      continue;
    const XiValue value = expression->GetOperand(constant)->Evaluate(scope);
    if (!value)
      return false;
    // The field side keeps the key row's own value object, which CheckCellsKey needs for its
    // identity search; only the constant is copied. The two lists grow together, so one index
    // serves both.
    conditionFields_.push_back(target);
    conditionConstants_.push_back(XiValue::InitCopy(*value));
    return true;
  }
  return false;
}

// ---- the data columns

void XiBrMatrixListImp::ShowHeading(XiBrMatrixColumnImp& column) {
  // The caller must have loaded the column's record into columnsRecord_, since all three heading
  // parts are evaluated in its context.
  if (!columnsRecord_ || !columnTemplate_)
    return;
  XiExprContextImp& context = columnsRecord_->GetContext();
  column.SetText(columnTemplate_->EvaluateHeading(context));
  if (const XiBitmap bitmap = columnTemplate_->PickHeadingBitmap(context))
    column.SetBitmap(bitmap);
  column.SetToolTip(columnTemplate_->EvaluateTooltip(context));
}

// Makes the column for one record of the columns view. With noPlacement the column stays last,
// which suits Open because it walks the records in view order; otherwise PlaceColumn moves it to
// its place.
void XiBrMatrixListImp::AddColumnForRecord(const XiDbRowImp& row, bool noPlacement) {
  if (!columnTemplate_ || !columnsRecord_)
    return;
  const XiHandle<XiBrMatrixColumnImp> column = columnTemplate_->MakeDataColumn(row);
  column->SetList(this);
  // A new id of the window's, free again so that the column registers it as it is created.
  if (const XiHandle<XiInterfaceImp> itf = GetInterface()) {
    const int32_t id = itf->GetIdList().TakeNextId();
    (void)itf->GetIdList().Release(id);
    column->SetId(id);
  }
  // Has to precede ShowHeading, which would otherwise evaluate the heading for the record loaded
  // before.
  columnsRecord_->SetMainRowValues(row);
  ShowHeading(*column);
  // The interface layer places a column by its sort number: a new one goes after the others.
  if (XI_OBJ_DEF* definition = column->GetDefinition())
    static_cast<XI_COLUMN_DEF*>(definition->v)->sort_number = int16_t((ChildCount() + 1) * 10);
  // The cells' items and expressions read the cell's record: the record located for a cell, and for the
  // dependency tests the edited one.
  if (XiBrContextImp* context = GetContext())
    column->BindExpressions(*context, cellsRowGroup_.Get(), cellsEditRows_.Get());
  // Added only after the sort number is worked out from the child count: with three children
  // present, the new column gets (3 + 1) * 10 = 40.
  AddChild(XiControl(column.Get()));
  if (!noPlacement)
    PlaceColumn(*column);
  NoteChanged();
}

void XiBrMatrixListImp::PlaceColumn(XiBrMatrixColumnImp& column) {
  XiDbTableImp* table = columnsView_ && columnsView_->GetRowGroup() ? columnsView_->GetRowGroup()->GetMainTable()
                                                                    : nullptr;
  if (!table || !column.GetKeyRow())
    return;
  // Two row groups of its own let the comparison leave the record in columnsRecord_ untouched.
  const XiDbRowGroup placed(new XiDbRowGroupImp(*columnsRecord_));
  const XiDbRowGroup other(new XiDbRowGroupImp(*columnsRecord_));
  placed->SetMainRowValues(*column.GetKeyRow());
  // Counts from 1 past each data column the new one doesn't precede. With keys 10, 20 and 30 in
  // ascending order and a new 25, it passes two columns, stops at 30 and moves to position 3; if
  // nothing stops the loop, the column goes last.
  int32_t position = 1;
  for (XiBrMatrixColumnImp* existing : DataColumns()) {
    if (existing == &column)
      continue;
    other->SetMainRowValues(*existing->GetKeyRow());
    // Equal keys keep their order of arrival; a locked view (2) puts the new column last.
    if (columnsView_->ComparePositions(placed, other) == -1)
      break;
    ++position;
  }
  column.MoveTo(position, false);
}

// Builds a new vector on each call, so callers can add or delete columns while walking it. The
// pointers hold no reference; a caller that needs a column to outlive its removal takes a handle.
std::vector<XiBrMatrixColumnImp*> XiBrMatrixListImp::DataColumns() const {
  std::vector<XiBrMatrixColumnImp*> columns;
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (child && child->IsKindOf(XiBrMatrixColumnImp::StaticClassId()))
      columns.push_back(static_cast<XiBrMatrixColumnImp*>(child.Get()));
  }
  return columns;
}

// Only the primary key of the columns view's main table counts, not the other fields. Without such
// a key no two records match.
bool XiBrMatrixListImp::SameColumnKey(const XiDbRowImp& a, const XiDbRowImp& b) const {
  XiDbTableImp* table = columnsView_ && columnsView_->GetRowGroup() ? columnsView_->GetRowGroup()->GetMainTable()
                                                                    : nullptr;
  const XiDbKey key = table ? table->GetPrimaryKey() : XiDbKey();
  return key && a.CompareBySortOrder(key->GetFields(), b) == 0;
}

XiHandle<XiBrMatrixColumnImp> XiBrMatrixListImp::FindColumnForKey(const XiDbRowImp& row) const {
  for (XiBrMatrixColumnImp* column : DataColumns()) {
    if (column->GetKeyRow() && SameColumnKey(*column->GetKeyRow(), row))
      return XiHandle<XiBrMatrixColumnImp>(column);
  }
  return XiHandle<XiBrMatrixColumnImp>();
}

void XiBrMatrixListImp::DeleteDataColumn(XiBrMatrixColumnImp& column) {
  // Ends the edited cell first, so that editedColumn_ isn't left pointing at a column that has
  // been removed.
  if (editedColumn_ == &column)
    SetEditedCell(-1, nullptr);
  RemoveShownColumn(XiControl(&column));
}

// Finds the column by the old record, since that is the key it was made with; a record without a
// column is ignored.
void XiBrMatrixListImp::OnColumnRecordChanged(const XiDbRowImp& oldRow, const XiDbRowImp& newRow) {
  const XiHandle<XiBrMatrixColumnImp> column = FindColumnForKey(oldRow);
  if (!column || !columnsRecord_)
    return;
  // The new record stays loaded here for ShowHeading below, while the old one goes into a second
  // group for the comparison.
  columnsRecord_->SetMainRowValues(newRow);
  const XiDbRowGroup old(new XiDbRowGroupImp(*columnsRecord_));
  old->SetMainRowValues(oldRow);
  // A record that moves in the view's order (or a locked view) makes its column again at its new place.
  if (columnsView_->ComparePositions(columnsRecord_, old) != 0) {
    DeleteDataColumn(*column);
    AddColumnForRecord(newRow, false);
    return;
  }
  ShowHeading(*column);
}

void XiBrMatrixListImp::OnColumnRecordDeleted(const XiDbRowImp& row) {
  if (const XiHandle<XiBrMatrixColumnImp> column = FindColumnForKey(row))
    DeleteDataColumn(*column);
  NoteChanged();
}

// Matches the shown columns with the refreshed view by key. With A, B and C shown and B, C and D
// now in the view, B and C are updated, D is added, and A, still in "left" at the end, is deleted.
void XiBrMatrixListImp::ResyncColumns() {
  if (!columnsView_ || !columnsRecord_)
    return;
  std::vector<XiHandle<XiBrMatrixColumnImp>> left;
  for (XiBrMatrixColumnImp* column : DataColumns())
    left.emplace_back(column);
  XiDbRowGroup cursor(new XiDbRowGroupImp(*columnsRecord_));
  for (bool found = columnsView_->First(cursor); found; found = columnsView_->Next(cursor, cursor)) {
    const XiDbRow row = XiDbRowImp::MakeCopyWithValues(*cursor->GetMainRow());
    const auto kept = std::find_if(left.begin(), left.end(), [&](const XiHandle<XiBrMatrixColumnImp>& column) {
      return SameColumnKey(*column->GetKeyRow(), *row);
    });
    if (kept == left.end()) {
      // Unlike in Open, other columns may already stand after this one's place, so it has to be
      // placed.
      AddColumnForRecord(*row, false);
      continue;
    }
    // The handle keeps the key row alive: erasing the entry drops its hold on the column, and
    // OnColumnRecordChanged may delete that column while still using the row.
    const XiDbRow keyRow = (*kept)->GetKeyRow();
    left.erase(kept);
    OnColumnRecordChanged(*keyRow, *row);
  }
  for (const XiHandle<XiBrMatrixColumnImp>& column : left)
    DeleteDataColumn(*column);
  NoteChanged();
}

void XiBrMatrixListImp::NoteChanged() {
  if (XiBrInterfaceImp* itf = GetBrInterface())
    itf->NoteChangedControl(*this);
}

// Works from the outside in: the row title, then the columns, then the cells. Each part is redone
// only if the changed variables affect it.
void XiBrMatrixListImp::OnMatrixContextChanged(const XiVariableList& changes) {
  XiExprContextImp* context = EvaluationContext();
  if (!context)
    return;
  if (rowTitle_.GetExpression() && rowColumn_ && rowTitle_.DependsOn(changes, *context, nullptr) != 0) {
    const XiValue title = rowTitle_.Evaluate(*context, false);
    rowColumn_->SetText(title ? title.AsString() : XiString());
  }
  // ResyncColumns already renews the headings of the columns it keeps, so the heading test is
  // needed only when the view wasn't refreshed.
  if (columnsView_ && columnsRecord_ && columnsView_->RefreshIfAffected(changes, *context)) {
    ResyncColumns();
  } else if (columnTemplate_ && columnsRecord_ &&
             columnTemplate_->HeadingDependsOn(changes, columnsRecord_->GetContext())) {
    for (XiBrMatrixColumnImp* column : DataColumns()) {
      // Each column's own record is loaded before its heading is evaluated; afterwards
      // columnsRecord_ holds that of the last column.
      columnsRecord_->SetMainRowValues(*column->GetKeyRow());
      ShowHeading(*column);
    }
  }
  if (cellsCondition_.GetExpression() && cellsRowGroup_ &&
      cellsCondition_.DependsOn(changes, cellsRowGroup_->GetContext(), nullptr) != 0) {
    // Every cell is requested again, so the columns aren't asked one by one for their
    // dependencies.
    RequestAllCells();
    return;
  }
  for (XiBrMatrixColumnImp* column : DataColumns())
    column->OnContextChanged(changes);
}
