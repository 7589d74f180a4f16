// The list's selection: which records are selected lives in a memory table
// keyed like the view's main table (table mode), in a Boolean field of each
// record (field mode), or nowhere (link mode: the one record whose key equals
// the link values shows selected). A click on a row selects it alone, adds it
// to or takes it from the selection, or selects the range from the anchor.
// A single-selection list runs its default actions on a double click on a row.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDelta.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "client/browser/lists/XiDbSelectionTable.h"
#include "framework/app/XiWindow.h"
#include "database/memory/XiDbMemoryTable.h"
#include "framework/resdef/XiResProperties.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/views/XiBrListSelectionView.h"
#include "platform/XinHost.h"

namespace {

// Properties of the list's selection.
constexpr int32_t kSelectionFieldId = 3407;
constexpr int32_t kSelectionInTableId = 3625;
//! The framework list's single-selection option: one record at a time is chosen, by its default actions.
constexpr int32_t kSingleSelectionId = 1665;
constexpr int32_t kSelectionActionsId = 3470;
constexpr int32_t kSelectedCountId = 3674;
constexpr int32_t kSelectionNameId = 3770;
constexpr int32_t kPreselectionKeysId = 3499;
constexpr int32_t kPreselectionKeyId = 3495;
//! Null mode of value comparisons: two nulls are equal, a null differs from any value.
constexpr int32_t kNullsEqual = 1;

//! The selection table: the main table's fields, each of its own, and its primary key over them.
XiDbTable MakeSelectionTable(XiDbTableImp& main) {
  const XiDbKey primary = main.GetPrimaryKey();
  // Without a primary key there is none: a selected record is found again in the selection by that key.
  if (!primary || primary->FieldCount() == 0)
    return XiDbTable();
  // Outside the main table's database, as the keyed selection table is (XiDbSelectionTable.cpp says why).
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(main.GetName(), nullptr));
  std::vector<XiDbField> fields;
  for (int32_t index = 0; index < main.GetFieldCount(); ++index) {
    const XiDbFieldImp& field = *main.FieldAt(index);
    fields.emplace_back(new XiDbFieldImp(field.GetName(), field.GetType()));
    (void)table->AddField(fields.back(), false);
  }
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  for (int32_t index = 0; index < primary->FieldCount(); ++index) {
    const int32_t position = main.FindFieldIndex(primary->FieldAt(index)->GetName());
    if (position < 0)
      return XiDbTable();
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(fields[static_cast<size_t>(position)], false)));
  }
  if (!table->AddKey(key))
    return XiDbTable();
  return XiDbTable(table.Get());
}

//! A row of the selection table holding the values of a main row (the fields stand in the same order).
XiDbRow SelectionRowOf(XiDbTableImp& selection, const XiDbRowImp& row) {
  const XiDbRow copy = XiDbRowImp::MakeForTable(selection);
  copy->CopyValuesFrom(row);
  return copy;
}

} // namespace

// ---- set-up

bool XiBrListImp::ReadSelectionProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kSelectionFieldId: ReadSelectionField(reader); return true;
  case kSingleSelectionId: SetOption1665(reader.GetBool()); return true;
  case kSelectionInTableId: ReadSelectionInTable(reader); return true;
  case kSelectionActionsId: XiResActionGroup::Create(selectionActions_, reader, readingScope_); return true;
  case kSelectedCountId: selectedCountTarget_.ReadFrom(reader); return true;
  case kSelectionNameId: selectionName_ = reader.GetName(); return true;
  case kPreselectionKeysId: ReadPreselectionKeys(reader); return true;
  default: return false;
  }
}

void XiBrListImp::ReadSelectionField(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  if (!view_) {
    ReportResMessage(reader, kMsgSelectionWithoutView);
    return;
  }
  const XiDbRowGroup group = view_->GetRowGroup();
  const XiDbArrayPosition position = group ? group->ResolveColumnName(name, false, XiError()) : XiDbArrayPosition();
  XiString text;
  if (!position) {
    const XiDbTable main = GetMainTable();
    (void)reader.ReportError(
        GetString(text, kMsgNoSelectionColumn, name.GetText(), main ? main->GetName().GetText() : ""));
    return;
  }
  if (position->GetRowIndex() != 0) {
    ReportResMessage(reader, kMsgSelectionOutsideMain);
    return;
  }
  if (!SetSelectionField(name))
    (void)reader.ReportInvalidValue(); // no Boolean field of the main table: the list keeps no marks there
}

void XiBrListImp::ReadPreselectionKeys(XiResNodeReader& reader) {
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      if (reader.GetPropertyId() != kPreselectionKeyId) {
        (void)reader.ReportUnexpectedProperty(); // reading goes on
        continue;
      }
      XiResActionArgument key;
      key.ReadFrom(reader);
      AddPreselectionKey(key);
    }
  }
  if (preselectionKeys_.empty() || !view_)
    return;
  // The keys name a record only when there is one for every key field of the view; else they are kept
  // but the list does not preselect by key.
  const int32_t fields = view_->GetKeyFieldCount();
  const int32_t keys = static_cast<int32_t>(preselectionKeys_.size());
  if (keys == fields) {
    preselectByKey_ = 1;
    return;
  }
  XiString text;
  (void)reader.ReportError(GetString(text, kMsgPreselectionKeys, view_->GetName().GetText(), fields, keys));
}

// The current row is declared without the list's view: the list binds its view and reads its records itself,
// and a row entry with a view would be bound again and read again by the window's context. No row carries a
// published mark, since nothing reads one. The bound flag is set when the list is bound, not here: a column
// added before that would be bound (once only) without the list's row scope.
bool XiBrListImp::SetUpRowSources(const XiError& errorSink) {
  if (view_ && context_)
    // The current row is known in the window's context under the record name (else the table's).
    context_->DeclareVariable(currentRowGroup_, XiDbView(), nullptr, errorSink, XiResAction());
  if (selectionInTable_ && !SetSelectionInTable())
    return false;
  // A named selection is a view of the window's context: the list view's selected rows, under the view's
  // name followed by the selection's.
  if (!selectionName_.IsEmpty() && selectionTable_ && view_ && context_)
    context_->AddViewEntry(XiDbView(new XiBrListSelectionViewImp(view_, selectionTable_, selectionName_)));
  return true;
}

bool XiBrListImp::IsKeyPreselected(const XiDbRowImp& row) {
  return !preselectionKeys_.empty() && KeyHoldsValuesOf(preselectionKeys_, row);
}

bool XiBrListImp::KeyHoldsValuesOf(std::vector<XiResActionArgument>& arguments, const XiDbRowImp& row) {
  const XiDbTable main = GetMainTable();
  if (!context_ || !view_ || !main)
    return false;
  const std::vector<int32_t> columns = KeyColumns(*view_, *main);
  for (size_t pair = 0; pair < columns.size() && pair < arguments.size(); ++pair) {
    const int32_t column = columns[pair];
    const XiValue value = arguments[pair].Evaluate(*context_, false);
    if (column < 0 || column >= row.GetColumnCount() || !value ||
        value->Compare(*row.ColumnAt(column)->GetValue(), kNullsEqual) != 0)
      return false;
  }
  return true;
}

XiBrListImp::SelectionMode XiBrListImp::GetSelectionMode() const {
  if (selectionTable_)
    return SelectionMode::Table;
  if (selectionColumn_ >= 0)
    return SelectionMode::Field;
  if (HasLinkArguments())
    return SelectionMode::Link;
  return SelectionMode::None;
}

bool XiBrListImp::SetSelectionField(const XiString& name) {
  const XiDbTable main = GetMainTable();
  const int32_t index = main ? main->FindFieldIndex(name) : -1;
  if (index < 0 || main->FieldAt(index)->GetType()->GetTypeCode() != XiTypeCode::Boolean)
    return false;
  selectionColumn_ = index;
  return true;
}

bool XiBrListImp::SetSelectionInTable() {
  const XiDbTable main = GetMainTable();
  // A view with a key of its own keeps its selected rows as it shows them; else the main table's are kept.
  if (view_ && view_->KeyFieldCount() > 0)
    selectionTable_ = XiDbTable(new XiDbSelectionTableImp(*view_));
  else
    selectionTable_ = main ? MakeSelectionTable(*main) : XiDbTable();
  // A record keeps its own key in the selection: no new key numbers are given.
  if (selectionTable_)
    selectionTable_->SetNumberKeysOnInsert(false);
  return static_cast<bool>(selectionTable_);
}

void XiBrListImp::AddLinkArgument(const XiResActionArgument& argument) { linkArguments_.emplace_back(argument); }

void XiBrListImp::BindSelection(XiBrContextImp& context) {
  selectionActions_.BindIfSet(context);
  if (selectedCountTarget_.GetSourceExpression() && !selectedCountTarget_.Bind(context))
    selectedCountTarget_.SetExpression(XiExpr());
  for (XiResActionArgument& argument : linkArguments_) {
    if (argument.GetSourceExpression() && !argument.Bind(context))
      argument.SetExpression(XiExpr());
  }
}

void XiBrListImp::FocusFirstCell(int32_t row) {
  if (row < 0)
    return;
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (child && !child->HasAttribute(kListNoFocusColumn) && child->IsEnabled()) {
      (void)FocusCell(row, index);
      return;
    }
  }
}

// ---- marks and link values

bool XiBrListImp::IsRecordSelected(const XiDbRowImp& row) {
  switch (GetSelectionMode()) {
  case SelectionMode::Table: {
    const XiDbRow key = SelectionRowOf(*selectionTable_, row);
    const XiDbRow found = XiDbRowImp::MakeForTable(*selectionTable_);
    return selectionTable_->GetIndexCount() > 0 &&
           selectionTable_->ReadByKey(*selectionTable_->IndexAt(0), *key, *found, false);
  }
  case SelectionMode::Field:
    return selectionColumn_ < row.GetColumnCount() && row.ColumnAt(selectionColumn_)->GetValue().AsBool();
  case SelectionMode::Link: return KeyHoldsValuesOf(linkArguments_, row);
  case SelectionMode::None: break;
  }
  return false;
}

bool XiBrListImp::ApplyLinkValues(const XiDbRowImp& row) {
  if (!HasLinkArguments())
    return false;
  const XiDbTable main = GetMainTable();
  if (context_ && view_ && main) {
    const std::vector<int32_t> columns = KeyColumns(*view_, *main);
    for (size_t pair = 0; pair < columns.size() && pair < linkArguments_.size(); ++pair) {
      const int32_t column = columns[pair];
      if (column >= 0 && column < row.GetColumnCount())
        (void)linkArguments_[pair].EvaluateInto(*context_, row.ColumnAt(column)->GetValue());
    }
  }
  if (context_)
    (void)linkActions_.ExecuteIfSet(*context_, XiValue());
  return true;
}

void XiBrListImp::MakeCurrentRecordRow(XiDbRow& out) {
  const XiDbTable main = GetMainTable();
  if (!main || !view_)
    return;
  const XiDbRow row(new XiDbRowImp());
  out = row;
  linkArguments_.clear();
  XiTypedArrayIter<XiDbIndexField> fields = view_->GetKeyFieldIterator();
  for (bool more = fields.First(); more; more = fields.Next()) {
    const XiDbFieldImp& field = *(*fields.CurrentSlot())->GetField();
    if (!row->AddColumnForField(field, true, true))
      continue;
    linkArguments_.emplace_back();
    linkArguments_.back().SetExpression(row->GetColumn(row->GetColumnCount() - 1).MakeVariableExpression());
  }
  if (!IsCreated())
    SetOption1665(true);
}

bool XiBrListImp::ApplyLinkValuesOfRow(int32_t row) {
  XiDbRow main;
  return GetRowByIndex(row, main) && main && ApplyLinkValues(*main);
}

void XiBrListImp::ClearLinkValues() {
  if (HasLinkArguments() && context_) {
    const XiValue none = XiValue::InitNullOfType(XiValueType(XiValueTypeImp::InitOfCode(XiTypeCode::String)), true);
    for (XiResActionArgument& argument : linkArguments_)
      (void)argument.EvaluateInto(*context_, none);
  }
  linkValuesSet_ = 0;
}

// ---- storing marks

bool XiBrListImp::SetRecordSelected(const XiDbRowImp& row, bool selected) {
  if (GetSelectionMode() == SelectionMode::Table) {
    const XiDbRow copy = SelectionRowOf(*selectionTable_, row);
    const bool stored = selected ? selectionTable_->InsertRow(*copy, true) : selectionTable_->DeleteRow(*copy, XiHandleBase());
    if (!stored)
      ReportTableError(selectionTable_.Get());
    return stored;
  }
  const XiDbTable main = GetMainTable();
  if (GetSelectionMode() != SelectionMode::Field || !main)
    return false;
  // The change as a row group: its saved row holds the record as it was, its main row the new mark.
  const XiDbRowGroup group(new XiDbRowGroupImp(*main));
  group->SetMainRowValues(row);
  group->EnsureSavedRows();
  group->SaveOriginalValues();
  const XiDbRow before = XiDbRowImp::MakeCopyWithValues(row);
  const XiDbRow after = XiDbRowImp::MakeCopyWithValues(row);
  after->ColumnAt(selectionColumn_)->GetValue()->CopyFrom(*XiValue::InitFromBool(selected ? 1 : 0));
  group->SetMainRowValues(*after);
  const XiDelta change(new XiBrDeltaRowChangeImp(*group));
  if (!main->UpdateRow(*before, *after)) {
    ReportTableError(main.Get());
    return false;
  }
  if (XiBrInterfaceImp* itf = GetBrInterface())
    itf->AddChange(change);
  return true;
}

bool XiBrListImp::SelectRange(const XiDbRowGroup& from, const XiDbRowGroup& to, bool clearOthers) {
  if (!view_ || !from || !to)
    return false;
  if (GetSelectionMode() == SelectionMode::Field) {
    // Every record of the view is walked; only those whose mark changes are written. The list refills once,
    // after the walk, not at every record written.
    bool inRange = false, stored = true;
    const uint8_t outer = markingRange_;
    markingRange_ = 1;
    XiDbRowGroup position = CopyOfViewGroup();
    for (bool found = view_->First(position); found && stored; found = view_->Next(position, position)) {
      if (view_->ComparePositions(position, from) == 0)
        inRange = true;
      const XiDbRow main = position->GetMainRow();
      if (main && main->ColumnAt(selectionColumn_)->GetValue().AsBool() != inRange)
        stored = SetRecordSelected(*main, inRange);
      if (view_->ComparePositions(position, to) == 0)
        inRange = false;
    }
    markingRange_ = outer;
    if (!outer && refillPending_) {
      refillPending_ = 0;
      Refresh();
    }
    return stored;
  }
  if (GetSelectionMode() != SelectionMode::Table)
    return false;
  if (clearOthers) {
    if (selectionTable_->IsKindOf(XiDbMemoryTableImp::StaticClassId()))
      static_cast<XiDbMemoryTableImp&>(*selectionTable_).RemoveAllRows();
    selectionTable_->NotifyRefresh();
  }
  XiDbRowGroup position(new XiDbRowGroupImp(*from));
  for (bool found = true; found; found = view_->Next(position, position)) {
    if (const XiDbRow main = position->GetMainRow())
      (void)selectionTable_->InsertRow(*SelectionRowOf(*selectionTable_, *main), true); // a record there stays once
    if (view_->ComparePositions(position, to) == 0)
      break;
  }
  if (selectionTable_->GetErrorRef())
    selectionTable_->GetErrorRef()->Clear(); // the refusals of records already selected are no faults
  return true;
}

void XiBrListImp::MoveAnchor(const XiDbRowGroup& position) {
  if (!selectionAnchor_)
    selectionAnchor_ = XiDbRowGroup(new XiDbRowGroupImp(*position));
  else
    selectionAnchor_->CopyValuesFrom(*position);
}

void XiBrListImp::AssignSelectedCount(bool onlyWhenChanged) {
  if (!selectionTable_ || !selectedCountTarget_.GetExpression() || !context_)
    return;
  const XiValue count = XiValue::InitFromLong(selectionTable_->GetRecordCount());
  if (onlyWhenChanged) {
    const XiValue current = selectedCountTarget_.Evaluate(*context_, false);
    if (current && current->Compare(*count, kNullsEqual) == 0)
      return;
  }
  (void)selectedCountTarget_.EvaluateInto(*context_, count);
}

void XiBrListImp::ReadSelectionInTable(XiResNodeReader& reader) {
  const bool keep = reader.GetBool();
  if (!GetOption1665()) {
    selectionInTable_ = keep ? 1 : 0;
    return;
  }
  XiString text;
  (void)reader.ReportError(GetString(text, kMsgSelectionInTableRefused));
}

bool XiBrListImp::SelectRow(int32_t row, const XiRowClick& click) {
  // The actions may close the window, which lets its controls go: the list stays until the click is handled.
  const XiControl self(this);
  if (context_)
    (void)(click.select ? selectActions_ : deselectActions_).ExecuteIfSet(*context_, XiValue());
  if (click.select && click.defaultFlag && defaultActions_ && GetOption1665())
    RunDefaultActions();
  if (HasLinkArguments())
    return true; // the link values are written when the row is entered; no mark is stored
  const SelectionMode mode = GetSelectionMode();
  const XiBrListRow* record = RecordAtRow(row);
  if ((mode != SelectionMode::Table && mode != SelectionMode::Field) || !view_ || !record || !record->position)
    return false;
  const XiDbRowGroup position = record->position;
  bool answer = true, refill = false;
  XiDbTableImp* main = GetMainTable().Get();
  XiDbDatabaseImp* database = mode == SelectionMode::Field ? (main ? main->GetDatabase() : nullptr)
                                                          : selectionTable_->GetDatabase();
  saving_ = 1;
  markingRange_ = 1; // the list refills once, after every store of the click
  XinBeginWaitCursor();
  // The click's stores form one batch: one transaction, committed with its log handed to the clients.
  const bool begun = database && database->BeginTransaction(false);
  if (click.range && selectionAnchor_) {
    if (view_->ComparePositions(selectionAnchor_, position) < 0)
      (void)SelectRange(selectionAnchor_, position, !click.add);
    else
      (void)SelectRange(position, selectionAnchor_, !click.add);
    refill = true;
    answer = click.select;
  } else if (!click.add) {
    (void)SelectRange(position, position, true); // this row alone is selected
    refill = true;
    answer = click.select;
    MoveAnchor(position);
  } else {
    if (const XiDbRow mainRow = position->GetMainRow())
      (void)SetRecordSelected(*mainRow, click.select);
    MoveAnchor(position);
  }
  // The marks stored so far stay: a refusal stopped the walk and was reported.
  if (begun)
    (void)database->CommitTransaction(true);
  markingRange_ = 0;
  if (mode == SelectionMode::Table)
    AssignSelectedCount(true);
  if (context_)
    (void)selectionActions_.ExecuteIfSet(*context_, XiValue());
  if (mode == SelectionMode::Field && answer)
    if (XiBrApplication* application = XiBrApplication::Instance())
      application->SyncDatabaseState();
  saving_ = 0;
  const bool changed = refillPending_ != 0;
  refillPending_ = 0;
  if (refill || changed)
    Refresh();
  return refill ? false : answer;
}

// ---- the default action

void XiBrListImp::OnDoubleClick(bool flag) {
  XiBrAbstractListImp::OnDoubleClick(flag);
  if (!flag && defaultActions_ && GetOption1665())
    RunDefaultActions();
}

void XiBrListImp::RunDefaultActions() {
  if (!context_ || !defaultActions_)
    return;
  // Held for the whole run: the actions, or the close after them, may end the window and the list.
  const XiControl self(this);
  const XiBrContext context(context_);
  const XiBrInterface owner(GetBrInterface());
  const XiWindow window(owner ? owner->GetWindow() : nullptr);
  const bool outside = defaultActionsOutsideWindow_ != 0;
  const bool closeAfter = closeWindowAfterDefault_ != 0;
  // Run outside the window, the actions reach the interface of an outer scope, if any, not this one.
  if (outside)
    context->SetOwner(nullptr);
  // The actions may move the focus or close the window: no focus check of the window stands in their way.
  const XiBrInterface itf = XiBrContextImp::FindForContext(context.Get());
  if (itf)
    itf->SetFocusCheck(false);
  (void)defaultActions_.ExecuteIfSet(*context, XiValue());
  if (itf)
    itf->SetFocusCheck(true);
  if (outside)
    context->SetOwner(owner.Get());
  if (closeAfter && window && !window->IsClosed())
    (void)window->Close(false);
}

bool XiBrListImp::SelectRecord(const XiDbRowGroup& position, bool selected) {
  if (GetSelectionMode() != SelectionMode::Table || !view_ || !position)
    return false;
  // The record must stand in the view (a filter may have taken it out).
  const XiDbRowGroup copy(new XiDbRowGroupImp(*position));
  XiDbRowGroup found = CopyOfViewGroup();
  if (!view_->GoToRecord(copy, found))
    return false;
  XiDbDatabaseImp* database = selectionTable_->GetDatabase();
  const bool begun = database && database->BeginTransaction(false);
  const XiDbRow main = found->GetMainRow();
  const bool answer = main && SetRecordSelected(*main, selected);
  if (answer) {
    const int32_t row = FindRowIndex(found);
    if (row >= 0 && IsCreated())
      SetRowSelected(row, selected);
  }
  if (begun)
    (void)database->CommitTransaction(true);
  AssignSelectedCount(false);
  return answer;
}
