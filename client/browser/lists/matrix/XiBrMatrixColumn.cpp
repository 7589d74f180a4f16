// The matrix list's data columns (the template and its copies), its
// row-heading column and the in-place cell of the data columns.
#include "client/browser/lists/matrix/XiBrMatrixColumn.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/lists/XiBrCellText.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "client/browser/lists/matrix/XiBrMatrixList.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbValidateDef.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"
#include "host/native/XinApp.h"
#include "xi/XiListCalls.h"
#include "xi/lm/LmCallbacks.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrMatrixColumnImp)
XI_DEFINE_IDENTITY(XiBrMatrixRowColumnImp)
XI_DEFINE_IDENTITY(XiBrMatrixCellImp)

namespace {

//! The children of the column's own properties (3619) go to read; what it refuses is reported.
template <class Read>
void ReadOwnProperties(XiResNodeReader& reader, Read read) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!read())
      (void)reader.ReportUnexpectedProperty();
  }
}

//! Whether the row group's main table has the field at the position in its primary key.
bool IsPrimaryKeyField(const XiDbRowGroupImp& group, const XiDbArrayPositionImp& position) {
  XiDbTableImp* table = group.GetMainTable();
  const XiDbKey key = table ? table->GetPrimaryKey() : XiDbKey();
  if (!key || position.GetRowIndex() != 0)
    return false;
  for (int32_t index = 0; index < key->FieldCount(); ++index) {
    if (table->FindFieldIndex(key->FieldAt(index)->GetName()) == position.GetColumnIndex())
      return true;
  }
  return false;
}

} // namespace

// ---- the data column

XiHandle<XiBrMatrixColumnImp> XiBrMatrixColumnImp::ReadTemplate(XiResNodeReader& reader, XiBrMatrixListImp& list,
                                                                 const XiHandle<XiImp>& itf,
                                                                 const XiResVariableContext& scope) {
  const XiHandle<XiBrMatrixColumnImp> column(new XiBrMatrixColumnImp());
  column->SetList(&list);
  if (!reader.ExpectComposite())
    return column;
  while (reader.Next()) {
    if (reader.GetPropertyId() == kOwnPropertiesId)
      ReadOwnProperties(reader, [&] { return column->ReadOwnProperty(reader, scope); });
    else
      list.ReadColumnsView(reader, itf);
  }
  if (column->HasAttribute(kNoFocusAttribute) && column->GetButtonKind() != 0)
    ReportResMessage(reader, kMsgButtonWithoutFocus);
  return column;
}

bool XiBrMatrixColumnImp::ReadOwnProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kHeadingId: headingExpression_.ReadFrom(reader); return true;
  case kTooltipId: tooltipExpression_.ReadFrom(reader); return true;
  case kHeadingBitmapId:
    headingBitmaps_.push_back(XiHandle<XiBrCellExpressionBitmapImp>(new XiBrCellExpressionBitmapImp(reader)));
    return true;
  default: return XiBrColumnImp::ReadProperty(reader, scope) || ReadResCommonProperties(reader, XiControl(this));
  }
}

bool XiBrMatrixColumnImp::ReadCellProperty(XiResNodeReader& reader, XiBrMatrixListImp& list,
                                           const XiResVariableContext& scope) {
  SetList(&list);
  const bool read = XiBrColumnImp::ReadProperty(reader, scope) || ReadResCommonProperties(reader, XiControl(this));
  if (reader.GetPropertyId() != kCellFieldId)
    return read;
  // The field position lies in the cells row group (FieldRowGroup): a key field is the cell's address.
  const XiDbRowGroup& cells = list.GetCellsRowGroup();
  if (cells && GetFieldPosition() && IsPrimaryKeyField(*cells, *GetFieldPosition()))
    ReportResMessage(reader, kMsgKeyFieldShown);
  return true;
}

XiHandle<XiBrMatrixColumnImp> XiBrMatrixColumnImp::MakeDataColumn(const XiDbRowImp& row) {
  const XiHandle<XiBrColumnImp> copy = Clone();
  const XiHandle<XiBrMatrixColumnImp> column(static_cast<XiBrMatrixColumnImp*>(copy.Get()));
  column->keyRow_ = XiDbRowImp::MakeCopyWithValues(row);
  column->headingBitmaps_ = headingBitmaps_;
  // An expression's texts are as long as each value's text is.
  if (column->ShowsExpression())
    column->variableLength_ = 1;
  return column;
}

bool XiBrMatrixColumnImp::ValidateValue(int32_t, const XiValue& previous) {
  XiBrListImp* list = GetList();
  if (!validationActions_ || !list || !list->GetContext())
    return true;
  // The edit is the cells record's: the row's own record stays as it is.
  return RunValidationActions(*list->GetContext(), previous);
}

void XiBrMatrixColumnImp::OnContextChanged(const XiVariableList& changes) {
  XiBrMatrixListImp* list = GetMatrixList();
  XiBrContextImp* context = list ? list->GetContext() : nullptr;
  LM_RECORD* lm = list && IsCreated() ? ListManagerOf(*list) : nullptr;
  if (!context || !lm || !list->GetCellsEditRows())
    return;
  // 2: every cell reads the changed values; 1: only the current record's, the cell being edited.
  XiResVariableContextImp* current = &list->GetCellsEditRows()->GetContext();
  const int32_t reach = CellReach(changes, *context, current);
  if (reach == 0)
    return;
  int32_t index = 0;
  while (index < list->ChildCount() && list->GetChild(index).Get() != this)
    ++index;
  if (reach == 2) {
    lm_cell_request(lm, LM_COLUMN, index, 0);
    return;
  }
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  const auto* cell = focus && focus->IsKindOf(XiCellImp::StaticClassId()) ? static_cast<const XiCellImp*>(focus.Get())
                                                                           : nullptr;
  if (reach == 1 && cell && cell->GetListHandle().Get() == list && cell->GetColumnNumber() == index)
    lm_cell_request(lm, LM_CELL, cell->GetRowNumber(), index);
}

XiBrMatrixListImp* XiBrMatrixColumnImp::GetMatrixList() const {
  XiBrListImp* list = GetList();
  return list && list->IsKindOf(XiBrMatrixListImp::StaticClassId()) ? static_cast<XiBrMatrixListImp*>(list) : nullptr;
}

XiDbRowGroup XiBrMatrixColumnImp::FieldRowGroup() const {
  XiBrMatrixListImp* list = GetMatrixList();
  return list ? list->GetCellsRowGroup() : XiDbRowGroup();
}

XiDbColumn XiBrMatrixColumnImp::GetFieldColumn(const XiBrListRow& row) const {
  XiBrMatrixListImp* list = GetMatrixList();
  const XiDbArrayPosition& position = GetFieldPosition();
  if (!list || !position || !keyRow_ || !list->GetCellsRowGroup())
    return XiDbColumn();
  // The cell being edited shows the edited record. The cell is known by the list's edited-cell mark,
  // not by the interface's focus control: the control becomes the focus only after its focus-enter,
  // and that focus-enter names the field typing goes into, which must already be the edited record's.
  if (list->IsEditedCell(list->RowNumberOfRecord(&row), *this))
    return list->GetCellsEditRows()->GetColumn(*position);
  const XiDbRow main = row.position ? row.position->GetMainRow() : XiDbRow();
  if (!main)
    return XiDbColumn();
  if (!list->LocateCellRecord(*main, *keyRow_))
    (void)list->MakeCellRecordTemplate(*main, *keyRow_);
  return list->GetCellsRowGroup()->GetColumn(*position);
}

void XiBrMatrixColumnImp::StoreValue(const XiBrListRow&, const XiValue& value) {
  XiBrMatrixListImp* list = GetMatrixList();
  if (!list || !GetFieldPosition() || !list->GetCellsEditRows() || !value)
    return;
  const XiDbColumn column = list->GetCellsEditRows()->GetColumn(*GetFieldPosition());
  if (column) {
    XiValue target = column->GetValue();
    target.CopyFrom(value);
  }
}

bool XiBrMatrixColumnImp::StepValue(int32_t, const XiBrListRow* record, bool enabled) {
  XiBrMatrixListImp* list = GetMatrixList();
  if (!enabled || !IsBoundToField() || valueList_.empty() || !list || !list->GetCellsEditRows())
    return true;
  if (HasAttribute(kReadOnlyAttribute) || !record || !record->position || !keyRow_)
    return false;
  const XiDbRow main = record->position->GetMainRow();
  if (!main)
    return false;
  // The cell's record (or the blank one of its key) is located before it becomes the edited record, and
  // the value stepped from is the one it holds: the cells row group holds whichever cell was drawn last, so
  // making it current unlocated would step and store another cell's record.
  if (!list->LocateCellRecord(*main, *keyRow_))
    (void)list->MakeCellRecordTemplate(*main, *keyRow_);
  list->MakeCellRecordCurrent();
  const XiDbColumn field = list->GetCellsEditRows()->GetColumn(*GetFieldPosition());
  if (!field)
    return false;
  const XiValue old = XiValue::InitCopy(*field->GetValue());
  const auto match = std::find_if(valueList_.begin(), valueList_.end(),
                                  [&](const XiHandle<XiBrCellIconImp>& item) { return item->Matches(old); });
  const auto next = match == valueList_.end() || match + 1 == valueList_.end() ? valueList_.begin() : match + 1;
  if (!(*next)->GetValue())
    return false;
  StoreValue(*record, XiValue::InitCopy(*(*next)->GetValue()));
  if (!list->StoreCellRecord())
    StoreValue(*record, old);
  list->RunCellStoredActions();
  return false;
}

XiDbColumn XiBrMatrixColumnImp::GetCurrentValueColumn() const {
  XiBrMatrixListImp* list = GetMatrixList();
  return list && GetFieldPosition() && list->GetCellsRowGroup() ? list->GetCellsRowGroup()->GetColumn(*GetFieldPosition())
                                                                : XiDbColumn();
}

bool XiBrMatrixColumnImp::LoadCellScope(XiBrListRow& row) {
  XiBrMatrixListImp* list = GetMatrixList();
  if (!list || !CellRows() || CellRows() != list->GetCellsRowGroup().Get())
    return false;
  // The edited record holds what is typed into the cell, not stored yet.
  if (list->IsEditedCell(list->RowNumberOfRecord(&row), *this) && list->GetCellsEditRows())
    CellRows()->CopyValuesFrom(*list->GetCellsEditRows());
  return true;
}

void XiBrMatrixColumnImp::MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) {
  out = cell ? XiHandle<XiCellImp>(new XiBrMatrixCellImp(*cell)) : XiHandle<XiCellImp>();
  if (out && GetList())
    out->SetOwner(XiControl(GetList()));
}

void XiBrMatrixColumnImp::OnContextClick(XiPointEvent& event) {
  XiBrMatrixListImp* list = GetMatrixList();
  XI_OBJ* object = IsCreated() ? GetXiObject() : nullptr;
  XinRect heading{};
  if (object)
    xi_column_heading_rect(object, &heading);
  const bool onHeading = object && event.point.h >= heading.left && event.point.h <= heading.right &&
                         event.point.v >= heading.top && event.point.v <= heading.bottom;
  if (!list || !onHeading) {
    XiBrColumnImp::OnContextClick(event);
    return;
  }
  // A data column's heading is no place for the list's own menu: without a heading menu nothing happens.
  if (GetHeadingMenuName().IsEmpty())
    return;
  int32_t index = 0;
  while (index < list->ChildCount() && list->GetChild(index).Get() != this)
    ++index;
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  const auto* cell = focus && focus->IsKindOf(XiCellImp::StaticClassId()) ? static_cast<const XiCellImp*>(focus.Get())
                                                                           : nullptr;
  // A cell of another list has a row number of that list: the list's own focus row is taken then.
  const bool inList = cell && cell->GetListHandle().Get() == list;
  const bool inColumn = inList && cell->GetColumnNumber() == index;
  if (!inColumn) {
    // The menu works on a cell of the column: a column whose cells take no focus shows none.
    if (!TakesFocus())
      return;
    const int32_t row = inList ? cell->GetRowNumber() : list->GetFocusRow();
    if (row < 0 || !list->FocusCell(row, index)) {
      XinBeep();
      return;
    }
    // The window shows what the focus move changed before the menu holds the user.
    ListProcessPending();
  }
  (void)XiBrShowContextMenu(*this, GetHeadingMenuName(), &event.point);
}

bool XiBrMatrixColumnImp::OnColumnEvent(const XiControl& control, XiColumnEvent& event) {
  if (XiBrMatrixListImp* list = GetMatrixList())
    list->ApplySharedWidth(event.first, this);
  return XiBrColumnImp::OnColumnEvent(control, event);
}

XiString XiBrMatrixColumnImp::EvaluateText(XiResActionArgument& argument, XiExprContextImp& context) {
  if (!argument.GetExpression())
    return XiString();
  const XiValue value = argument.Evaluate(context, false);
  return value ? value.AsString() : XiString();
}

XiString XiBrMatrixColumnImp::EvaluateHeading(XiExprContextImp& context) {
  return EvaluateText(headingExpression_, context);
}

XiString XiBrMatrixColumnImp::EvaluateTooltip(XiExprContextImp& context) {
  return EvaluateText(tooltipExpression_, context);
}

XiBitmap XiBrMatrixColumnImp::PickHeadingBitmap(XiExprContextImp& context) {
  for (const XiHandle<XiBrCellExpressionBitmapImp>& rule : headingBitmaps_) {
    if (rule->Test(context))
      return rule->GetBitmap();
  }
  return XiBitmap();
}

void XiBrMatrixColumnImp::BindTemplate(XiExprContextImp& context) {
  const auto bindOrDrop = [&](XiResActionArgument& argument) {
    if (argument.GetSourceExpression() && !argument.Bind(context))
      argument.SetExpression(XiExpr());
  };
  bindOrDrop(headingExpression_);
  for (const XiHandle<XiBrCellExpressionBitmapImp>& rule : headingBitmaps_)
    rule->Bind(context);
  bindOrDrop(tooltipExpression_);
}

bool XiBrMatrixColumnImp::HeadingDependsOn(const XiVariableList& changes, XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&headingExpression_, &tooltipExpression_}) {
    if (argument->GetExpression() && argument->DependsOn(changes, context, nullptr) != 0)
      return true;
  }
  return false;
}

// ---- the row-heading column

XiHandle<XiBrMatrixRowColumnImp> XiBrMatrixRowColumnImp::Read(XiResNodeReader& reader, XiBrMatrixListImp& list,
                                                              const XiHandle<XiImp>& itf,
                                                              const XiResVariableContext& scope) {
  const XiHandle<XiBrMatrixRowColumnImp> column(new XiBrMatrixRowColumnImp());
  column->SetList(&list);
  // The row headings take no focus: the cells of the data columns do.
  column->SetAttribute(kNoFocusAttribute, true);
  if (!reader.ExpectComposite())
    return column;
  while (reader.Next()) {
    if (reader.GetPropertyId() == XiBrMatrixColumnImp::kOwnPropertiesId)
      ReadOwnProperties(reader, [&] {
        return column->ReadProperty(reader, scope) || ReadResCommonProperties(reader, XiControl(column.Get()));
      });
    else
      list.ReadRowsView(reader, itf);
  }
  if (column->GetButtonKind() != 0)
    ReportResMessage(reader, kMsgButtonWithoutFocus);
  return column;
}

XiDbColumn XiBrMatrixRowColumnImp::GetFieldColumn(const XiBrListRow& row) const {
  const XiDbArrayPosition& position = GetFieldPosition();
  return position && row.position ? row.position->GetColumn(*position) : XiDbColumn();
}

void XiBrMatrixRowColumnImp::OnContextClick(XiPointEvent& event) {
  XiBrListImp* list = GetList();
  auto* matrix = list && list->IsKindOf(XiBrMatrixListImp::StaticClassId()) ? static_cast<XiBrMatrixListImp*>(list)
                                                                            : nullptr;
  int32_t index = 0;
  while (matrix && index < matrix->ChildCount() && matrix->GetChild(index).Get() != this)
    ++index;
  // The heading, and the room below the rows, are the browser column's.
  const int32_t row = matrix && !GetCellMenuName().IsEmpty() ? matrix->RowAtPoint(index, event.point) : -1;
  if (row >= 0) {
    if (!matrix->FocusDataCellInRow(row))
      return;
    // The window shows what the focus move changed before the menu holds the user.
    ListProcessPending();
  }
  XiBrColumnImp::OnContextClick(event);
}

// ---- the data cell

XiBrMatrixColumnImp* XiBrMatrixCellImp::DataColumn() const {
  const XiControl column = GetColumn();
  return column && column->IsKindOf(XiBrMatrixColumnImp::StaticClassId())
             ? static_cast<XiBrMatrixColumnImp*>(column.Get())
             : nullptr;
}

XiBrMatrixListImp* XiBrMatrixCellImp::MatrixList() const {
  const XiControl list = GetListHandle();
  return list && list->IsKindOf(XiBrMatrixListImp::StaticClassId()) ? static_cast<XiBrMatrixListImp*>(list.Get())
                                                                     : nullptr;
}

bool XiBrMatrixCellImp::OnFocusEnter(const XiControl& control) {
  // The cell's record is made current before the browser cell's own focus-enter, which shows the cell's value
  // and names the field that typing goes into: entered first, it would show and edit the cells row group,
  // which holds whichever cell was drawn last, and the typed value would land outside the edited record.
  MakeRecordEdited();
  if (XiBrCellImp::OnFocusEnter(control))
    return true;
  // Refused: the focus stays in the cell it was in, which has been left (its record stored) and is not
  // entered again. A data cell of this list takes up its edit again, its record the edited one once more
  // (the list resumes it, ResumeEdit), so that what is typed there is stored into it and not into this
  // cell's record; without one, no cell is edited.
  XiBrMatrixListImp* list = MatrixList();
  if (!list)
    return false;
  const XiHandle<XiInterfaceImp> itf = list->GetInterface();
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  auto* kept = focus && focus->IsKindOf(XiBrMatrixCellImp::StaticClassId())
                   ? static_cast<XiBrMatrixCellImp*>(focus.Get())
                   : nullptr;
  if (!kept || kept->MatrixList() != list)
    list->SetEditedCell(-1, nullptr);
  return false;
}

void XiBrMatrixCellImp::ResumeEdit() {
  MakeRecordEdited();
  XiBrCellImp::ResumeEdit();
}

void XiBrMatrixCellImp::MakeRecordEdited() {
  XiBrMatrixColumnImp* column = DataColumn();
  XiBrMatrixListImp* list = MatrixList();
  XiBrListRow* record = list && !IsRowOutside() ? list->RecordAtRow(GetRowNumber()) : nullptr;
  const XiDbRow main = record && record->position ? record->position->GetMainRow() : XiDbRow();
  if (!column || !list || !main || !column->GetKeyRow() || !list->GetCellsRowGroup())
    return;
  // The cells key row holds the cell's record (or its key, when there is none yet) before it becomes current.
  if (!list->LocateCellRecord(*main, *column->GetKeyRow()))
    (void)list->MakeCellRecordTemplate(*main, *column->GetKeyRow());
  list->MakeCellRecordCurrent();
  list->SetEditedCell(GetRowNumber(), column);
}

bool XiBrMatrixCellImp::OnFocusLeave(XiFocusLeaveEvent& event) {
  XiBrMatrixListImp* list = MatrixList();
  if (!list || !DataColumn())
    return XiBrCellImp::OnFocusLeave(event);
  // A null key constant leaves the cell without a record to store: the shown edit is dropped.
  if (list->HasNullKeyConstant())
    list->SetCellTextModified(false);
  if (!XiBrCellImp::OnFocusLeave(event))
    return false;
  if (!list->StoreCellRecord())
    return false;
  list->SetEditedCell(-1, nullptr);
  list->RunCellStoredActions();
  return true;
}

bool XiBrMatrixCellImp::OnChar(const XiControl& control, XiCharEvent& event) {
  XiBrMatrixColumnImp* column = DataColumn();
  XiBrMatrixListImp* list = MatrixList();
  if (!column || !list || event.code != XiBrNullKey() || column->IsReadOnly())
    return XiBrCellImp::OnChar(control, event);
  const XiDbColumn field = column->GetCurrentValueColumn();
  if (!field || !field->GetInfo() || !field->GetInfo()->GetAllowNull())
    return false;
  list->ClearCellValue(*this);
  // The cell shows the edited record's value as now stored.
  const XiDbColumn edited = list->IsEditedCell(GetRowNumber(), *column) && column->GetFieldPosition()
                                ? list->GetCellsEditRows()->GetColumn(*column->GetFieldPosition())
                                : XiDbColumn();
  if (const XiDbValidate& editor = column->GetCurrentEditor(); editor && edited) {
    editor->SetControl(XiDbTextControl(new XiBrCellTextImp(XiHandle<XiCellImp>(this))));
    editor->ShowValue(edited->GetValue());
  } else if (edited) {
    SetText(XiString());
  }
  list->SetCellTextModified(false);
  return false;
}
