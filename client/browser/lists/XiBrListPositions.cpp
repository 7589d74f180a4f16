// The run-time list's positions, with its new-row line: an empty row at the
// top or the bottom of the list, not in the view, into which the user types a
// new record. The list manager walks the list through these, the loaded row
// of a position is found by halving, and a row the user leaves is stored:
// a new record from the line (which empties again), else an update recorded
// with the interface so that it can be undone.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDelta.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "database/model/XiDbDatabase.h"
#include "platform/XinHost.h"
#include "xi/XiInterface.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/lm/LmRecord.h"

#include <algorithm>

void ReportTableError(XiDbTableImp* table) {
  const XiError error = table ? table->GetErrorRef() : XiError();
  if (!error || error->GetCode() == 0)
    return;
  if (XiBrApplication* application = XiBrApplication::Instance())
    (void)application->ReportErrorObject(error);
  error->Clear();
}

void ListProcessPending() {
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->Refresh();
}

// ---- the new-row line

namespace {

//! The group's main row emptied, its dependent rows following, the empty values saved as its originals.
void EmptyGroup(XiDbRowGroupImp& group) {
  if (const XiDbRow row = group.GetMainRow())
    row->Clear();
  group.PropagateMainChange();
  group.EnsureSavedRows();
  group.SaveOriginalValues();
}

} // namespace

bool XiBrListImp::IsNewRowPosition(const XiDbRowGroup& position) const {
  if (newRowMode_ == NewRowMode::None || !view_ || !newRowGroup_ || !position)
    return false;
  return position.Get() == newRowGroup_.Get() || view_->ComparePositions(position, newRowGroup_) == 0;
}

bool XiBrListImp::NewRowInto(XiDbRowGroup& out) const {
  if (!out)
    out = CopyOfViewGroup();
  out->CopyValuesFrom(*newRowGroup_);
  return true;
}

void XiBrListImp::MakeNewRowGroup() {
  if (!view_ || newRowMode_ == NewRowMode::None || newRowGroup_)
    return;
  newRowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*view_->GetRowGroup()));
  EmptyGroup(*newRowGroup_);
}

void XiBrListImp::ClearNewRow() {
  for (XiDbRowGroupImp* group : {newRowGroup_.Get(), currentRowGroup_.Get()}) {
    if (group)
      EmptyGroup(*group);
  }
}

// ---- positions

int32_t XiBrListImp::RowCount() const {
  if (!view_)
    return 0;
  return view_->GetRowCount() + (newRowMode_ == NewRowMode::None ? 0 : 1);
}

int32_t XiBrListImp::IndexOfPosition(const XiDbRowGroup& position) const {
  if (!view_ || !position)
    return 0;
  if (IsNewRowPosition(position))
    return newRowMode_ == NewRowMode::Top ? 0 : view_->GetRowCount();
  return view_->GetRowIndex(position) + (newRowMode_ == NewRowMode::Top ? 1 : 0);
}

bool XiBrListImp::PositionAt(int32_t index, XiDbRowGroup& out) const {
  if (!view_)
    return false;
  if ((newRowMode_ == NewRowMode::Top && index == 0) ||
      (newRowMode_ == NewRowMode::Bottom && index == view_->GetRowCount()))
    return NewRowInto(out);
  if (!out)
    out = CopyOfViewGroup();
  return view_->GoToIndex(newRowMode_ == NewRowMode::Top ? index - 1 : index, out);
}

bool XiBrListImp::ReportViewError() const {
  XiDbTableImp* main = view_ && view_->GetRowGroup() ? view_->GetRowGroup()->GetMainTable() : nullptr;
  // A database being closed answers no rows: while its windows go there is nothing to tell the user.
  if (main && main->GetDatabase() && !main->GetDatabase()->IsOpen()) {
    main->GetErrorRef()->Clear();
    return false;
  }
  ReportTableError(main);
  return false;
}

bool XiBrListImp::MainTableFailed() const {
  XiDbTableImp* main = view_ && view_->GetRowGroup() ? view_->GetRowGroup()->GetMainTable() : nullptr;
  const XiError error = main ? main->GetErrorRef() : XiError();
  return error && error->GetCode() != 0;
}

bool XiBrListImp::FirstPosition(XiDbRowGroup& out) const {
  if (!view_)
    return false;
  if (newRowMode_ == NewRowMode::Top)
    return NewRowInto(out);
  if (!out)
    out = CopyOfViewGroup();
  if (view_->First(out))
    return true;
  // A view without rows leads to the line; one whose main table failed reports it and answers none.
  return newRowMode_ == NewRowMode::Bottom && !MainTableFailed() ? NewRowInto(out) : ReportViewError();
}

bool XiBrListImp::LastPosition(XiDbRowGroup& out) const {
  if (!view_)
    return false;
  if (newRowMode_ == NewRowMode::Bottom)
    return NewRowInto(out);
  if (!out)
    out = CopyOfViewGroup();
  if (view_->Last(out))
    return true;
  return newRowMode_ == NewRowMode::Top ? NewRowInto(out) : false;
}

bool XiBrListImp::NextPosition(const XiDbRowGroup& position, XiDbRowGroup& out) const {
  if (!view_ || !position)
    return false;
  const bool line = IsNewRowPosition(position);
  if (!out)
    out = CopyOfViewGroup();
  if (newRowMode_ == NewRowMode::Top && line) {
    if (view_->First(out))
      return true;
    return ReportViewError();
  }
  if (newRowMode_ == NewRowMode::Bottom) {
    if (line)
      return false;
    if (view_->Next(position, out))
      return true;
    return MainTableFailed() ? ReportViewError() : NewRowInto(out);
  }
  return view_->Next(position, out) || ReportViewError();
}

bool XiBrListImp::PreviousPosition(const XiDbRowGroup& position, XiDbRowGroup& out) const {
  if (!view_ || !position)
    return false;
  const bool line = IsNewRowPosition(position);
  if (!out)
    out = CopyOfViewGroup();
  if (newRowMode_ == NewRowMode::Bottom && line)
    return view_->Last(out);
  if (newRowMode_ == NewRowMode::Top) {
    if (line)
      return false;
    return view_->Previous(position, out) || NewRowInto(out);
  }
  return view_->Previous(position, out);
}

// ---- row records and loaded rows

std::unique_ptr<XiBrListRow> XiBrListImp::NewListRow() { return std::make_unique<XiBrListRow>(XiDbRowGroup()); }

std::unique_ptr<XiBrListRow> XiBrListImp::AllocateRecord() {
  if (freeRecords_.empty())
    return NewListRow();
  std::unique_ptr<XiBrListRow> row = std::move(freeRecords_.back());
  freeRecords_.pop_back();
  row->index = -1;
  return row;
}

int32_t XiBrListImp::RowNumberOfRecord(const XiBrListRow* record) const {
  LM_RECORD* lm = ListManagerOf(*this);
  for (int32_t row = 0; lm && record && row < lm_get_nbr_rows(lm); ++row) {
    if (RecordAtRow(row) == record)
      return row;
  }
  return -1;
}

int32_t XiBrListImp::FindRowIndex(const XiDbRowGroup& position, int64_t* compares) const {
  int32_t index = 0;
  if (FindVisibleRecord(position, index, compares))
    return index;
  if (!newRowRecord_ || !newRowRecord_->position || !position || !IsNewRowPosition(position))
    return -1;
  // The line's own loaded row rather than a fixed first or last one: a line scrolled out of the loaded
  // rows is shown by none, and the last loaded row would be another record's.
  return RowNumberOfRecord(newRowRecord_);
}

bool XiBrListImp::HasFocusInList() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  return focus && focus->IsKindOf(XiCellImp::StaticClassId()) &&
         static_cast<XiCellImp&>(*focus).GetListHandle().Get() == this;
}

bool XiBrListImp::IsFocusMovingIn() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  XI_OBJ* object = itf && itf->IsFocusChanging() ? itf->GetXiObject() : nullptr;
  const XI_ITF_DATA* data = object ? xi_itf_data(object) : nullptr;
  const XI_OBJ* receiving = data && data->focus_busy ? data->focus_busy_obj : nullptr;
  XI_OBJ* list = GetXiObject();
  return receiving && list && (receiving == list || (receiving->type == XIT_CELL && receiving->parent == list));
}

void XiBrListImp::RedrawCurrentRow() {
  const int32_t row = RowNumberOfRecord(currentRecord_);
  if (const XiHandle<XiRowImp> object = row >= 0 ? GetRow(row) : XiHandle<XiRowImp>())
    // A cell being edited keeps its typing, the others show the new values. The focus is not taken off the
    // list and given back: the row would be left, and stored, in the middle of the change being shown.
    RefreshRow(*object);
}

// ---- row entry

bool XiBrListImp::OnRowEnter(int32_t row) {
  XiBrListRow* record = RecordAtRow(row);
  SetCurrentRecord(record);
  // A chooser writes the entered row's key into its link targets (the new-row line names no record).
  if (HasLinkArguments() && record && !IsNewRowRecord(record)) {
    if (IsCreated())
      SetRowSelected(row, true);
    (void)ApplyLinkValuesOfRow(row);
  }
  if (!enterRowActions_ || !context_)
    return true;
  // The actions see the window as the entered row left it: the application's pending work (the window's
  // refresh, the lists' resyncs) is done first.
  ListProcessPending();
  (void)enterRowActions_.ExecuteIfSet(*context_, XiValue());
  return true;
}

bool XiBrListImp::OnRowLeave(int32_t row) {
  if (context_) {
    (void)leaveRowActions_.ExecuteIfSet(*context_, XiValue());
    if (changedRowActions_ && currentRowGroup_ && currentRowGroup_->HasChanges())
      (void)changedRowActions_.ExecuteIfSet(*context_, XiValue());
  }
  return saving_ ? true : SaveCurrentRow(row);
}

bool XiBrListImp::OnFocusLeave(XiFocusLeaveEvent& event) {
  const XiControl& control = event.control;
  if (control && control->IsKindOf(XiRowImp::StaticClassId()) && control->GetOwner().Get() == this &&
      !OnRowLeave(static_cast<XiRowImp&>(*control).GetRowNumber()))
    return false;
  return XiBrAbstractListImp::OnFocusLeave(event);
}

bool XiBrListImp::FocusRow(int32_t row) {
  const int32_t fixed = GetFixedColumns();
  int32_t first = 0, last = -1;
  if (LM_RECORD* lm = ListManagerOf(*this))
    lm_get_visible_columns(lm, &first, &last);
  // The first usable column in view (or fixed); else the last usable one scrolled out to the left.
  int32_t target = -1, leftOfView = -1;
  for (int32_t index = 0; index < ChildCount() && target < 0; ++index) {
    const XiControl child = GetChild(index);
    if (!child || !child->IsKindOf(XiColumnImp::StaticClassId()) || !child->IsEnabled() ||
        child->HasAttribute(kListNoFocusColumn))
      continue;
    if (index < fixed || (index >= first && index <= last))
      target = index;
    else if (index < first)
      leftOfView = index;
  }
  if (target < 0)
    target = leftOfView;
  if (target < 0)
    return OnRowEnter(row);
  if (!FocusCell(row, target))
    return false;
  // The window follows the row just entered before the caller goes on.
  ListProcessPending();
  return true;
}

bool XiBrListImp::StoreRowGroup(XiDbRowGroupImp& group, bool newRow) {
  XinBeginWaitCursor();
  XiDbTableImp* main = group.GetMainTable();
  XiDbDatabaseImp* database = main ? main->GetDatabase() : nullptr;
  const bool begun = database && database->BeginTransaction(false);
  // The change as it stands before the store: its saved rows hold the values before it.
  const XiDelta change = newRow ? XiDelta() : XiDelta(new XiBrDeltaRowChangeImp(group));
  const bool stored = group.SaveChanges();
  if (!stored) {
    // Nothing of the row lands: what was begun here is taken back, the row keeps its values.
    if (begun)
      (void)database->RollbackTransaction();
    ReportTableError(main);
  } else {
    XiBrInterfaceImp* itf = GetBrInterface();
    if (change && itf)
      itf->AddChange(change);
    if (!newRow)
      group.SaveOriginalValues();
    if (begun)
      (void)database->CommitTransaction(true);
  }
  return stored;
}

bool XiBrListImp::SaveCurrentRow(int32_t) {
  if (!currentRowGroup_ || !currentRowGroup_->HasChanges())
    return true;
  saving_ = 1;
  const bool newRow = newRowMode_ != NewRowMode::None && IsNewRowRecord(currentRecord_);
  const bool stored = StoreRowGroup(*currentRowGroup_, newRow);
  if (stored && newRow) {
    ClearNewRow();
    RedrawCurrentRow();
  }
  if (stored && currentRecord_ && currentRecord_->position) {
    currentRecord_->position->CopyValuesFrom(*currentRowGroup_);
    LoadCurrentRecord();
  }
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  saving_ = 0;
  return stored;
}

bool XiBrListImp::SaveRowChanges(XiDbRowGroupImp& group) {
  if (!group.HasChanges())
    return true;
  // The group is not the current row's (a step of a row nobody edits): the current record stays as it is,
  // and the stored record reaches the loaded rows through the view's change notice.
  saving_ = 1;
  const bool stored = StoreRowGroup(group, false);
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  saving_ = 0;
  return stored;
}
