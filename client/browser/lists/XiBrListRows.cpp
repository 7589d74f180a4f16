// The run-time list's rows: the list manager's requests for records by
// position and for cells, the row records it holds and frees, the current
// record that follows the focus, and the refill from the view, which also
// drops from the selection table the records the view holds no more.
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/XiBrRow.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrCell.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "database/model/XiDbDatabase.h"
#include "platform/XinHost.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRecordWindow.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

enum class Walk { First, Last, Next, Previous };

//! Finds the record of the selection table's row again in the list's view (shaped as its row group).
bool FindInView(XiDbViewImp& view, const XiDbRowGroup& listShape, const XiDbRowImp& row, XiDbRowGroup& target) {
  const XiDbRowGroup key(new XiDbRowGroupImp(*listShape));
  key->GetMainRow()->CopyValuesFrom(row);
  key->PropagateMainChange();
  target = XiDbRowGroup(new XiDbRowGroupImp(*listShape));
  return view.GoToRecord(key, target);
}

//! The record of a selected-only request: the walk runs over the selection table, from the given record
//! for a step, and the record it reaches is found again in the list's view, so that a print of the
//! selection reads the selected records only.
bool SelectedRecord(XiDbViewImp& view, XiDbTableImp& selection, Walk walk, const XiDbRowGroup& given,
                    XiDbRowGroup& target) {
  const XiDbView selected(new XiDbViewImp(selection));
  const XiDbRowGroup shape = selected->GetRowGroup();
  const XiDbRowGroup listShape = view.GetRowGroup();
  if (!shape || !shape->GetMainRow() || !listShape || !listShape->GetMainRow())
    return false;
  XiDbRowGroup reached(new XiDbRowGroupImp(*shape));
  bool moved = false;
  if (walk == Walk::First || walk == Walk::Last) {
    moved = walk == Walk::First ? selected->First(reached) : selected->Last(reached);
  } else if (given && given->GetMainRow()) {
    const XiDbRowGroup key(new XiDbRowGroupImp(*shape));
    key->GetMainRow()->CopyValuesFrom(*given->GetMainRow());
    XiDbRowGroup at(new XiDbRowGroupImp(*shape));
    moved = selected->GoToRecord(key, at) &&
            (walk == Walk::Next ? selected->Next(at, reached) : selected->Previous(at, reached));
  }
  return moved && FindInView(view, listShape, *reached->GetMainRow(), target);
}

//! Deletes from the selection table the records the view no longer holds (a filter took them out, another
//! party deleted them), in one transaction of the table's database. The records are gathered first: the
//! walk does not run over a table it deletes from.
void DropSelectionOutsideView(XiDbViewImp& view, XiDbTableImp& selection) {
  const XiDbRowGroup listShape = view.GetRowGroup();
  if (!listShape || !listShape->GetMainRow())
    return;
  std::vector<XiDbRow> gone;
  const XiDbRowGroup group(new XiDbRowGroupImp(selection));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = selection.MakeRange(*arguments);
  const XiDbRow row = XiDbRowImp::MakeForTable(selection);
  XiDbRowGroup found;
  for (bool more = range && range->First(*row); more; more = range->Next(*row))
    if (!FindInView(view, listShape, *row, found))
      gone.push_back(XiDbRowImp::MakeCopyWithValues(*row));
  XiDbDatabaseImp* database = selection.GetDatabase();
  const bool begun = database && database->BeginTransaction(false);
  for (const XiDbRow& record : gone)
    (void)selection.DeleteRow(*record, XiHandleBase()); // a refusal is the table's to report; the others still go
  if (begun)
    (void)database->CommitTransaction(true);
}

//! The record the list manager offers for a row (its number, 0 for none) when it stands at the target's
//! position, the target's values copied into it; null otherwise.
XiBrListRow* ReuseOffered(const XiBrListImp& list, int32_t offered, const XiDbRowGroup& target) {
  XiBrListRow* record = offered ? list.RecordOf(offered) : nullptr;
  const XiDbView& view = list.GetView();
  // Any answer but 0 (2 while the view's update lock is set) keeps the offered record as it is.
  if (!record || !record->position || !view || view->ComparePositions(target, record->position) != 0)
    return nullptr;
  record->position->CopyValuesFrom(*target);
  return record;
}

} // namespace


// ---- row records

int32_t XiBrListImp::TakeRecord(const XiDbRowGroup& position) {
  std::unique_ptr<XiBrListRow> row = AllocateRecord();
  row->position = position;
  // Record numbers run from 1 (0 names no record); a number still held is skipped when they wrap.
  do {
    if (nextRecord_ <= 0 || nextRecord_ == std::numeric_limits<int32_t>::max())
      nextRecord_ = 1;
  } while (records_.count(nextRecord_) && ++nextRecord_);
  const int32_t record = nextRecord_++;
  records_[record] = std::move(row);
  return record;
}

XiBrListRow* XiBrListImp::RecordOf(int32_t record) const {
  const auto found = records_.find(record);
  return found == records_.end() ? nullptr : found->second.get();
}

XiBrListRow* XiBrListImp::RecordAtRow(int32_t row) const {
  XI_OBJ* object = GetXiObject();
  if (!ListManagerOf(*this) || row < 0 || row >= lm_get_nbr_rows(ListManagerOf(*this)))
    return nullptr;
  return RecordOf(xi_list_rec_get(object, row));
}

void XiBrListImp::OnRowAllocate(const XiControl&, XiRowAllocateEvent& event) {
  const auto found = records_.find(event.word);
  if (found == records_.end())
    return;
  // The list manager shows the current record by its row's selected bit, which went with the row: it holds
  // nothing more to be told.
  if (found->second.get() == currentRecord_)
    currentRecord_ = nullptr; // the values stay in the current row
  if (found->second.get() == newRowRecord_)
    newRowRecord_ = nullptr;
  found->second->position.Clear();
  freeRecords_.push_back(std::move(found->second));
  records_.erase(found);
}

void XiBrListImp::OnRowFree(XiRowFreeEvent& event) {
  // The list manager compares a record it holds (first) with one it seeks (second):
  // 0 the sought one comes before, 1 after, 2 they stand for the same record.
  const XiBrListRow* held = RecordOf(event.first);
  const XiBrListRow* sought = RecordOf(event.second);
  // The new-row line stands before every record at the top, after every one at the bottom.
  if (held && sought && (IsNewRowRecord(held) || IsNewRowRecord(sought))) {
    const bool top = newRowMode_ == NewRowMode::Top;
    event.answer = held == sought ? 2 : IsNewRowRecord(held) == top ? 1 : 0;
    return;
  }
  if (!view_)
    return; // the answer stays: the same position
  if (!held || !sought || !held->position || !sought->position) {
    event.answer = event.first == event.second ? 2 : 1;
    return;
  }
  // Any answer but -1, 0 and 1 (2 while the view's update lock is set) leaves the two at the same position.
  switch (view_->ComparePositions(held->position, sought->position)) {
  case -1: event.answer = 1; return;
  case 0: event.answer = 2; return;
  case 1: event.answer = 0; return;
  default: event.answer = 2; return;
  }
}

void XiBrListImp::Answer(bool found, const XiDbRowGroup& target, int32_t rowNumber, XiRowRequest& request) {
  if (!found || !target) {
    request.refused = 1;
    return;
  }
  const bool line = IsNewRowPosition(target);
  // The record the list manager offers for the row stands for the answer when it is at the same position:
  // it takes the values read, and the list manager keeps its row instead of holding a second record.
  XiBrListRow* record = ReuseOffered(*this, request.row, target);
  if (!record) {
    request.row = TakeRecord(target);
    record = RecordOf(request.row);
  }
  record->index = rowNumber;
  if (line)
    newRowRecord_ = record;
  else if (newRowRecord_ == record)
    newRowRecord_ = nullptr;
  request.data = MarkedAttributes(request.data, line);
  // A loaded record shows whether it is selected: by the list's selection or by the preselection keys.
  // A list without either leaves the bit as the list manager holds it: there it shows the current row.
  const bool marks = GetSelectionMode() != SelectionMode::None || HasPreselectionKeys();
  const XiDbRow main = line || !marks ? XiDbRow() : target->GetMainRow();
  if (!main)
    return;
  const bool selected = IsMainRowSelected(*main);
  request.data = selected ? request.data | XI_ATR_SELECTED : request.data & ~XI_ATR_SELECTED;
  // The preselected record becomes current when it is first loaded, unless a record is current already.
  if (selected && HasPreselectionKeys() && !currentRecord_) {
    SetCurrentRecord(RecordOf(request.row));
    positionedByPreselection_ = 1;
  }
}

// ---- the list manager's requests

void XiBrListImp::OnListFirst(const XiControl&, XiRowRequest& request) {
  // Until the list is open its columns show nothing: it holds no rows before (Open reads them).
  if (!view_ || !isOpen_) {
    request.refused = 1;
    return;
  }
  XinBeginWaitCursor();
  XiDbRowGroup target = CopyOfViewGroup();
  if (WalksSelection(request)) {
    Answer(SelectedRecord(*view_, *selectionTable_, Walk::First, XiDbRowGroup(), target), target, 1, request);
    return;
  }
  // A first request with a percentage asks for the record that far down the list.
  if (request.first > 0) {
    const int32_t count = RowCount();
    const int32_t index = int32_t(int64_t(request.first) * count / 100);
    Answer(count > 0 && PositionAt(index, target), target, index + 1, request);
  } else {
    Answer(FirstPosition(target), target, 1, request);
  }
  ClearCurrentRowWhenEmpty(request);
}

void XiBrListImp::ClearCurrentRowWhenEmpty(const XiRowRequest& request) {
  // A list without rows shows an empty current row: no values of a record it held before stay.
  if (!request.refused || RowCount() != 0 || !currentRowGroup_)
    return;
  if (const XiDbRow row = currentRowGroup_->GetMainRow())
    row->Clear();
  currentRowGroup_->SaveOriginalValues();
}

void XiBrListImp::OnListLast(const XiControl&, XiRowRequest& request) {
  if (!view_ || !isOpen_) {
    request.refused = 1;
    return;
  }
  XinBeginWaitCursor();
  XiDbRowGroup target = CopyOfViewGroup();
  if (WalksSelection(request)) {
    // The last selected record is numbered by the selection's own count.
    const int32_t selected = XiDbView(new XiDbViewImp(*selectionTable_))->GetRowCount();
    Answer(SelectedRecord(*view_, *selectionTable_, Walk::Last, XiDbRowGroup(), target), target, selected, request);
    return;
  }
  Answer(LastPosition(target), target, RowCount(), request);
  ClearCurrentRowWhenEmpty(request);
}

void XiBrListImp::AnswerStep(XiRowRequest& request,
                             bool (XiBrListImp::*step)(const XiDbRowGroup&, XiDbRowGroup&) const) {
  XiBrListRow* reference = RecordOf(request.referenceRow);
  if (!view_ || !reference || !reference->position) {
    request.refused = 1;
    return;
  }
  XinBeginWaitCursor();
  XiDbRowGroup target = CopyOfViewGroup();
  const int32_t offset = step == &XiBrListImp::NextPosition ? 1 : -1;
  if (WalksSelection(request)) {
    const Walk walk = offset > 0 ? Walk::Next : Walk::Previous;
    Answer(SelectedRecord(*view_, *selectionTable_, walk, reference->position, target), target,
           reference->index + offset, request);
    return;
  }
  // A given record not numbered yet is numbered from its place in the view first.
  if (reference->index == -1)
    reference->index = IndexOfRecord(*reference) + 1;
  Answer((this->*step)(reference->position, target), target, reference->index + offset, request);
}

bool XiBrListImp::WalksSelection(const XiRowRequest& request) const {
  return request.selectedOnly && selectionInTable_ && selectionTable_;
}

void XiBrListImp::OnListNext(const XiControl&, XiRowRequest& request) { AnswerStep(request, &XiBrListImp::NextPosition); }

void XiBrListImp::OnListPrevious(const XiControl&, XiRowRequest& request) {
  AnswerStep(request, &XiBrListImp::PreviousPosition);
}

void XiBrListImp::OnListPercent(const XiControl&, XiPercentRequest& request) {
  // A view whose range cannot tell positions leaves the scroll position where it is.
  if (!view_ || view_->ArePositionsUnavailable())
    return;
  const int32_t count = RowCount();
  if (count == 0) {
    request.percent = 0;
    request.result = 0;
    return;
  }
  const XiBrListRow* record = RecordOf(request.reference);
  if (!record || !record->position)
    return;
  // The answer carries the record's row number: lists kept in step scroll each other by the difference.
  // The number shown in a row-number column is left to the list's own upkeep, which follows the view's
  // changes as they are reported.
  const int32_t rowNumber = IndexOfRecord(*record) + 1;
  const int32_t header = request.flag ? 1 : 0;
  request.percent = int16_t(std::clamp<int64_t>(int64_t(rowNumber - header) * 100 / count, 0, 100));
  request.result = rowNumber;
}

void XiBrListImp::OnCellRequest(const XiControl&, XiCellRequest& request) {
  // A print run asks for records it fetched itself, which no row of the list holds.
  XiBrListRow* row = request.record ? RecordOf(request.record) : nullptr;
  if (!row)
    row = RecordAtRow(request.row);
  const XiControl column = GetChild(request.column);
  if (!row || !column || !column->IsKindOf(XiBrColumnImp::StaticClassId()))
    return;
  if (IsNewRowRecord(row))
    request.newRowLine = 1;
  // The column loads the cell rows itself (the current record from the current row, so its cells show
  // the values not stored yet). Whether the cell is the one being edited is not worked out: no column
  // fills a cell differently for it (the matrix list keeps its edited cell itself).
  static_cast<XiBrColumnImp&>(*column).FillCell(request, *row);
  // A text longer than the cell's buffer gets a buffer of its own rather than being cut.
  const int32_t length = request.text.GetLength();
  if (length > request.maximumLength && length <= std::numeric_limits<int16_t>::max())
    request.maximumLength = int16_t(length);
}

int32_t XiBrListImp::RowAtPoint(int32_t columnIndex, const XiPoint& point) const {
  LM_RECORD* lm = ListManagerOf(*this);
  int32_t first = 0, last = -1;
  if (!lm || columnIndex < 0 || lm_get_visible_rows(lm, &first, &last) <= 0)
    return -1;
  for (int32_t row = first; row <= last; ++row) {
    XinRect rect{};
    (void)lm_get_cell_rect(&rect, lm, row, columnIndex, 0, 1);
    // The edges count as inside.
    if (point.h >= rect.left && point.h <= rect.right && point.v >= rect.top && point.v <= rect.bottom)
      return row;
  }
  return -1;
}

int32_t XiBrListImp::IndexOfRecord(const XiBrAbstractRow& record) {
  const auto& row = static_cast<const XiBrListRow&>(record);
  if (IsNewRowRecord(&row))
    return newRowMode_ == NewRowMode::Top ? 0 : view_ ? view_->GetRowCount() : 0;
  return row.position ? std::max(0, IndexOfPosition(row.position)) : 0;
}

// ---- the current record

void XiBrListImp::MakeRowControl(XiHandle<XiRowImp>& out, XI_OBJ* row) {
  out = row ? XiHandle<XiRowImp>(new XiBrRowImp(*row)) : XiHandle<XiRowImp>();
  if (out)
    out->SetOwner(XiControl(this));
}

void XiBrListImp::SetCurrentRecord(XiBrListRow* record) {
  if (record == currentRecord_)
    return;
  Highlight(currentRecord_, false);
  currentRecord_ = record;
  Highlight(record, true);
  if (record)
    LoadCurrentRecord();
}

void XiBrListImp::Highlight(const XiBrListRow* record, bool shown) {
  LM_RECORD* lm = ListManagerOf(*this);
  if (!lm || !record)
    return;
  for (int32_t row = 0; row < lm_get_nbr_rows(lm); ++row) {
    if (RecordAtRow(row) != record)
      continue;
    const int32_t attrib = lm_get_attrib(lm, 1, row, 0);
    lm_set_attrib(lm, 1, row, 0, shown ? attrib | kLmSelected : attrib & ~kLmSelected, 0);
    return;
  }
}

void XiBrListImp::LoadCurrentRecord() {
  if (!currentRecord_ || !currentRecord_->position || !currentRowGroup_)
    return;
  currentRowGroup_->CopyValuesFrom(*currentRecord_->position);
  currentRowGroup_->SaveOriginalValues();
  RefreshRowControls();
}

void XiBrListImp::RefreshRowControls() {
  // The controls that show the current row follow it.
  XiBrInterfaceImp* itf = context_ ? context_->GetOwnerPointer() : nullptr;
  const XiDbAccessRow& main = currentRowGroup_->AccessRowCount() > 0 ? currentRowGroup_->AccessRowAt(0) : XiDbAccessRow();
  const XiResVariable variable = itf && main ? context_->FindVariable(main->GetName()) : XiResVariable();
  if (!variable)
    return;
  XiVariableList changes;
  changes.Append(XiVariable(variable.Get()));
  itf->Refresh(changes);
}

void XiBrListImp::SetCurrentRowByIndex(int32_t row) { SetCurrentRecord(RecordAtRow(row)); }

bool XiBrListImp::OnFocusEnter(const XiControl& control) {
  // Those above the list are asked first: a refused entry makes no row current and runs no row actions.
  if (!XiBrAbstractListImp::OnFocusEnter(control)) {
    ResumeFocusCell(control);
    return false;
  }
  if (control && control->IsKindOf(XiCellImp::StaticClassId()))
    SetCurrentRowByIndex(static_cast<XiCellImp&>(*control).GetRowNumber());
  else if (control && control->IsKindOf(XiRowImp::StaticClassId()))
    (void)OnRowEnter(static_cast<XiRowImp&>(*control).GetRowNumber());
  return true;
}

void XiBrListImp::ResumeFocusCell(const XiControl& refused) {
  // The interface layer leaves the focus in the cell it was in, which has been left (its edit stored,
  // its editor dropped) and is not entered again.
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  if (!focus || focus.Get() == refused.Get() || !focus->IsKindOf(XiBrCellImp::StaticClassId()))
    return;
  auto& kept = static_cast<XiBrCellImp&>(*focus);
  if (kept.GetListHandle().Get() != this)
    return;
  if (refused && refused->IsKindOf(XiCellImp::StaticClassId())) {
    const auto& cell = static_cast<const XiCellImp&>(*refused);
    if (cell.GetRowNumber() == kept.GetRowNumber() && cell.GetColumnNumber() == kept.GetColumnNumber())
      return; // the cell itself, told again that it keeps the focus
  }
  kept.ResumeEdit();
}

void XiBrListImp::OnSecondClick(const XiControl& control) {
  if (!control || !control->IsKindOf(XiCellImp::StaticClassId())) {
    XiBrAbstractListImp::OnSecondClick(control);
    return;
  }
  SetCurrentRowByIndex(static_cast<XiCellImp&>(*control).GetRowNumber());
  OnDoubleClick(true);
}

void XiBrListImp::SetShown(bool shown) {
  // A hidden list hears no changes of its view; shown again, it reads the view again. A list whose row
  // count a variable holds stays connected, so the count follows.
  const bool staysConnected = static_cast<bool>(rowCountTarget_.GetExpression());
  if (view_ && !shown && !clientHidden_ && !staysConnected) {
    view_->RemoveClient(listClient_.Get());
    clientHidden_ = 1;
  }
  const bool reconnect = view_ && shown && clientHidden_;
  if (reconnect) {
    view_->AddClient(XiDbClient(listClient_.Get()));
    clientHidden_ = 0;
  }
  XiBrAbstractListImp::SetShown(shown);
  if (reconnect)
    view_->Refresh();
  if (!shown)
    return;
  Refresh();
  FocusPendingCell();
}

XiBrInterfaceImp* XiBrListImp::GetBrInterface() const { return context_ ? context_->GetOwnerPointer() : nullptr; }

void XiBrListImp::OnXi48(XiFortyEightEvent& event) {
  XiBrAbstractListImp::OnXi48(event);
  if (XiBrInterfaceImp* itf = GetBrInterface())
    itf->SyncLeftColumn(*this, GetLeftColumn());
}

bool XiBrListImp::OnListEvent39(const XiControl& control, XiListEvent& event) {
  const XiControl column = GetChild(event.second);
  if (XiBrInterfaceImp* itf = column ? GetBrInterface() : nullptr)
    itf->SyncColumnMoved(*this, column->GetId(), event.first, false);
  return XiBrAbstractListImp::OnListEvent39(control, event);
}

bool XiBrListImp::OnColumnDelete(const XiControl& control, XiListEvent& event) {
  const XiControl column = GetChild(event.first);
  const int32_t id = column ? column->GetId() : 0;
  const bool accepted = XiBrAbstractListImp::OnColumnDelete(control, event);
  if (XiBrInterfaceImp* itf = accepted && column ? GetBrInterface() : nullptr)
    itf->SyncColumnRemoved(*this, id);
  return accepted;
}

// ---- refill

void XiBrListImp::Restart() {
  if (XI_OBJ* object = ListManagerOf(*this) ? GetXiObject() : nullptr)
    (void)xi_scroll(object, kRestart);
}

void XiBrListImp::OnTableChanged() {
  if (markingRange_) {
    refillPending_ = 1;
    return;
  }
  Refresh();
}

void XiBrListImp::RefreshData() {
  if (!view_ || !GetMainTable())
    return;
  view_->Refresh();
  Refresh();
}

bool XiBrListImp::GoToRecord(const XiDbRowGroup& position) {
  LM_RECORD* lm = ListManagerOf(*this);
  if (!isOpen_ || !lm || !view_ || !position)
    return false;
  XiDbRowGroup found = CopyOfViewGroup();
  if (!view_->GoToRecord(position, found))
    return false;
  // The rows are read again from the record on: the ones the list manager holds are given back first.
  SetCurrentRecord(nullptr);
  lm->recwin->Clear();
  const int32_t index = xi_scroll_rec(GetXiObject(), TakeRecord(found), 0, MarkedAttributes(0, false));
  SetCurrentRecord(RecordAtRow(std::max(0, index)));
  return currentRecord_ != nullptr;
}

namespace {

//! The values of the current row that are not stored yet (a value stepped by a click, a store that failed):
//! a refill reads the current record again from the view, and these values go back into the current row
//! when the same record is current after it. They are stored when the row is left.
class UnsavedCurrentRow {
public:
  explicit UnsavedCurrentRow(XiBrListImp& list) : list_(list) {
    const XiDbRowGroup& current = list.GetCurrentRowGroup();
    if (!current || !current->HasChanges() || !list.GetCurrentRecord())
      return;
    values_ = XiDbRowGroup(new XiDbRowGroupImp(*current));
    values_->CopyValuesFrom(*current);
  }
  ~UnsavedCurrentRow() {
    const XiDbRowGroup& current = list_.GetCurrentRowGroup();
    const XiDbTable main = list_.GetMainTable();
    if (!values_ || !current || !main || !list_.GetCurrentRecord())
      return;
    const XiDbRow before = values_->GetMainRow(), now = current->GetMainRow();
    if (!before || !now || !ListSameRecord(*main, *before, *now))
      return;
    current->CopyValuesFrom(*values_);
    list_.RedrawCurrentRow();
  }
  UnsavedCurrentRow(const UnsavedCurrentRow&) = delete;
  UnsavedCurrentRow& operator=(const UnsavedCurrentRow&) = delete;

private:
  XiBrListImp& list_;
  XiDbRowGroup values_;
};

//! Whether the window of the list's interface is closed: a window being closed tears its controls down,
//! and its lists read no rows any more.
bool IsWindowClosed(const XiBrListImp& list) {
  XiBrInterfaceImp* itf = list.GetBrInterface();
  const XiWindowImp* window = itf ? itf->GetWindow() : nullptr;
  return window && window->IsClosed();
}

} // namespace

void XiBrListImp::Refresh() {
  XinBeginWaitCursor();
  LM_RECORD* lm = ListManagerOf(*this);
  if (!isOpen_ || !lm || refreshing_ || IsWindowClosed(*this))
    return;
  if (context_ && IsFocusMovingIn()) {
    // The refill waits while the focus moves into the list: the next change of the window's values
    // carries it out.
    OweRefresh();
    return;
  }
  const UnsavedCurrentRow unsaved(*this);
  refreshing_ = 1;
  if (selectionInTable_ && selectionTable_ && view_) {
    DropSelectionOutsideView(*view_, *selectionTable_);
    AssignSelectedCount(false);
  }
  int32_t first = 0, last = 0;
  (void)lm_get_visible_rows(lm, &first, &last);
  const XiBrListRow* top = RecordAtRow(std::max(0, first));
  const XiDbRowGroup shownFirst = view_ && top ? top->position : XiDbRowGroup();
  // A list that has the focus keeps its place by its current record, else by the record shown first. The
  // focus stays in the list meanwhile (the list manager holds the focus cell's row through the refill):
  // taken off, the row would be left and stored before the refill, over the other party's change that
  // the refill merges the user's edits with.
  XiDbRowGroup anchor = shownFirst;
  if (HasFocusOutsideMove())
    anchor = view_ && currentRecord_ ? currentRecord_->position : XiDbRowGroup();
  // Without position keeping every refill starts from the first record.
  if (noPositionKeeping_)
    anchor.Clear();
  // Preselection keys with a value name the record to show: the list moves to it.
  if (PreselectionKeysHoldValues()) {
    const XiDbRowGroup keep = anchor ? XiDbRowGroup(new XiDbRowGroupImp(*anchor)) : XiDbRowGroup();
    const bool select = selectOnNextPositioning_ != 0;
    selectOnNextPositioning_ = 0;
    SetCurrentRecord(nullptr);
    PositionOnPreselection(select, keep);
    FollowRefill();
    AssignRowCount(true);
    refreshing_ = 0;
    UpdateChangeRules();
    return;
  }
  // The row that moves to the top takes the focus's part when the current record stood there.
  const bool currentAtTop = currentRecord_ && currentRecord_ == RecordAtRow(0);
  // The current record's row is let go (a row shown current is held through a refill); the current
  // row keeps its values, by which the record is found again after the refill.
  SetCurrentRecord(nullptr);
  const auto restart = [&] {
    Restart();
    if (firstRowCurrent_)
      SetCurrentRowByIndex(0);
  };
  XiDbRowGroup found = anchor ? CopyOfViewGroup() : XiDbRowGroup();
  // The focused record kept below the first row only proves that the place holds: the record shown
  // first is sought again and stays first.
  const bool byShownFirst = anchor && anchor.Get() != shownFirst.Get() && !currentAtTop;
  // The view positions on the anchor's key whether it keeps a record cache or its range positions itself.
  // A kept new-row line is not found (it is no record of the view): taken as found, its row would be read
  // again as the empty line and lose what the user typed into it; the rows start at the top instead, and
  // the current row keeps its typing.
  if (!anchor || !view_->GoToRecord(anchor, found) ||
      (byShownFirst && (!shownFirst || !view_->GoToRecord(shownFirst, found)))) {
    // Nothing to keep, or the record kept is gone: the rows start again at the top.
    restart();
  } else {
    // The record kept stays first, read again with the rows below it: the rows the list manager
    // holds are given back first, since they may show what the view holds no more.
    lm->recwin->Clear();
    const int32_t index =
        xi_scroll_rec(GetXiObject(), TakeRecord(found), 0, MarkedAttributes(0, IsNewRowPosition(found)));
    if (currentAtTop)
      SetCurrentRecord(RecordAtRow(std::max(0, index)));
  }
  MoveFocusOffDroppedRow();
  FollowRefill();
  AssignRowCount(true);
  refreshing_ = 0;
  UpdateChangeRules();
}

bool XiBrListImp::HasFocusOutsideMove() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  return itf && !itf->IsFocusChanging() && HasFocusInList();
}

void XiBrListImp::MoveFocusOffDroppedRow() {
  LM_RECORD* lm = ListManagerOf(*this);
  int32_t row = 0, column = 0;
  int16_t outside = 0;
  if (!lm || !view_ || !lm_focus_cell_get(lm, &row, &column, &outside))
    return;
  // The row of the focus cell is held through a refill: when the view holds its record no more, the
  // focus goes to the first row shown (or to no row), and the row goes.
  const XiBrListRow* held = RecordAtRow(row);
  XiDbRowGroup found = CopyOfViewGroup();
  if (!held || !held->position || view_->GoToRecord(held->position, found))
    return;
  lm_focus_cell_remove(lm, row, column, 0);
  lm->recwin->Tidy();
  const int32_t first = lm->recwin->first;
  if (first < 0) {
    lm_focus_cell_set(lm, 0, column, 1);
    return;
  }
  lm_focus_cell_set(lm, first, column, 0);
  lm_focus_cell_take(lm, first, column, 0, 1);
  lm_start_edit(lm, 1);
}

void XiBrListImp::FollowRefill() {
  if (currentRecord_ || !view_ || !currentRowGroup_)
    return;
  // The record of the current row, where the view still holds it, stays current, read again as
  // the view now has it; its row shows current again when the list holds it.
  XiDbRowGroup found = CopyOfViewGroup();
  if (currentRowGroup_->GetMainRow() && view_->GoToRecord(currentRowGroup_, found)) {
    LM_RECORD* lm = ListManagerOf(*this);
    for (int32_t row = 0; lm && row < lm_get_nbr_rows(lm); ++row) {
      XiBrListRow* record = RecordAtRow(row);
      if (record && record->position && view_->ComparePositions(found, record->position) == 0) {
        SetCurrentRecord(record);
        return;
      }
    }
    currentRowGroup_->CopyValuesFrom(*found);
    currentRowGroup_->SaveOriginalValues();
    RefreshRowControls();
    return;
  }
  // It is gone: the first row becomes current, and the controls that showed it show that one. This holds
  // whether or not the list makes its first row current on a restart: the window's controls then show a
  // record the list holds rather than the values of one that no longer exists, and a list that was read
  // again for a new search offers its first hit as the current row at once.
  if (XiBrListRow* first = RecordAtRow(0)) {
    SetCurrentRecord(first);
    return;
  }
  // No row at all: they show the emptied current row.
  ResetCurrentRow();
}

void XiBrListImp::ResetCurrentRow() {
  SetCurrentRecord(nullptr);
  if (!currentRowGroup_)
    return;
  if (const XiDbRow row = currentRowGroup_->GetMainRow())
    row->Clear();
  currentRowGroup_->SaveOriginalValues();
  RefreshRowControls();
}

bool XiBrListImp::IsMainRowSelected(const XiDbRowImp& row) {
  return (GetSelectionMode() != SelectionMode::None && IsRecordSelected(row)) || IsKeyPreselected(row);
}
