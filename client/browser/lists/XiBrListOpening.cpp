// The run-time list's opening steps beyond its rows: the focus request that
// waits for the list to open, the row count given to a variable, and the move
// to the record that the preselection keys name.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "database/model/XiDbColumn.h"
#include "xi/XiList.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/XiIntRecordWindow.h"

#include <algorithm>

namespace {

//! Value comparisons in which two nulls are equal.
constexpr int32_t kKeyNullsEqual = 1;

//! Whether the bound key names a variable (a field or a script variable) that holds no object: a
//! preselection writes the found record's key back into it.
bool NamesPlainVariable(const XiResActionArgument& key) {
  const XiExpr& expression = key.GetExpression();
  return expression && expression->IsVariable() && expression->GetTypeCode() != XiExprType::Object;
}

} // namespace

// ---- the focus request

bool XiBrListImp::FocusCell(const XiDbRowGroup& record, const XiHandle<XiBrColumnImp>& column) {
  if (!isOpen_) {
    pendingFocusRecord_ = record;
    pendingFocusColumn_ = column;
    return true;
  }
  if (!IsShown())
    return false;
  // The column asked for is a definition or its shown copy: the copy shares its id.
  const XiControl shown = column ? FindChildById(column->GetId()) : XiControl();
  const auto* asked = shown && shown->IsKindOf(XiBrColumnImp::StaticClassId())
                          ? static_cast<const XiBrColumnImp*>(shown.Get())
                          : nullptr;
  const int32_t columnIndex = UsableFocusColumn(asked);
  if (columnIndex < 0 || !record || !GetMainTable())
    return false;
  XiDbRowGroup found = CopyOfViewGroup();
  if (!view_->GoToRecord(record, found))
    return false;
  return XiListImp::FocusCell(ScrollToRecord(record, 0), columnIndex);
}

void XiBrListImp::FocusPendingCell() {
  if (!pendingFocusRecord_ || !isOpen_ || !IsShown())
    return;
  const XiDbRowGroup record = pendingFocusRecord_;
  const XiHandle<XiBrColumnImp> column = pendingFocusColumn_;
  pendingFocusRecord_.Clear();
  pendingFocusColumn_.Clear();
  (void)FocusCell(record, column);
}

// ---- the row count

void XiBrListImp::AssignRowCount(bool onlyWhenChanged) {
  if (!rowCountTarget_.GetExpression() || !context_)
    return;
  const int32_t count = RowCount() - (newRowMode_ != NewRowMode::None && view_ ? 1 : 0);
  if (onlyWhenChanged) {
    const XiValue current = rowCountTarget_.Evaluate(*context_, false);
    if (current && !current->IsNull() && current.AsLong() == count)
      return;
  }
  (void)rowCountTarget_.EvaluateInto(*context_, XiValue::InitFromLong(count));
  NotifyTargetChanged(rowCountTarget_);
}

void XiBrListImp::NotifyTargetChanged(XiResActionArgument& target) {
  XiBrInterfaceImp* itf = GetBrInterface();
  const XiExprVariable variable = itf && target.GetExpression() ? target.GetExpression()->GetVariable(*context_)
                                                                : XiExprVariable();
  if (!variable)
    return;
  XiVariableList changes;
  changes.Append(XiVariable(variable.Get()));
  itf->Refresh(changes);
}

// ---- preselection

void XiBrListImp::CheckPreselectionKeys(XiBrContextImp& context) {
  preselectionUnusable_ = 0;
  for (XiResActionArgument& key : preselectionKeys_) {
    if (!key.GetSourceExpression() || !key.Bind(context) || !NamesPlainVariable(key))
      preselectionUnusable_ = 1;
  }
}

int32_t XiBrListImp::ScrollListTo(const XiDbRowGroup& found, uint32_t attributes) {
  LM_RECORD* lm = ListManagerOf(*this);
  if (!lm)
    return -1;
  lm->recwin->Clear();
  const int32_t marked = MarkedAttributes(static_cast<int32_t>(attributes), IsNewRowPosition(found));
  return std::max(0, xi_scroll_rec(GetXiObject(), TakeRecord(found), 0, marked));
}

void XiBrListImp::AimFirstFocusAtCurrentRow() {
  XI_OBJ* object = GetXiObject();
  XI_LIST_DATA* data = object ? object->v.list : nullptr;
  LM_RECORD* lm = ListManagerOf(*this);
  if (!data || !data->cell_ring || !lm || !currentRecord_ || lm_focus_cell_obj(lm))
    return;
  // The interface layer takes the focus into a list at the row of the list's latest cell record.
  for (int32_t row = 0; row < lm_get_nbr_rows(lm); ++row) {
    if (RecordAtRow(row) != currentRecord_)
      continue;
    xi_list_cell_next(data)->v.cell = XI_CELL_PART{row, 0, 0};
    return;
  }
}

void XiBrListImp::PositionOnPreselection(bool select, const XiDbRowGroup& keep) {
  const XiDbRowGroup group = GetRowGroup();
  const XiDbTable main = GetMainTable();
  if (!group || !main || !context_ || !ListManagerOf(*this))
    return;
  XiDbRowGroup target = CopyOfViewGroup();
  XiDbRowGroup held = keep ? CopyOfViewGroup() : XiDbRowGroup();
  for (int32_t row = 0; row < GetRowCount(); ++row)
    SetRowSelected(row, false);
  // The rows around the kept record are loaded first, so a preselected record among them stays in place.
  if (held && view_->GoToRecord(keep, held)) {
    held->PropagateMainChange();
    (void)ScrollListTo(XiDbRowGroup(new XiDbRowGroupImp(*held)), 0);
  } else {
    held.Clear();
  }
  const XiDbRow key = target->GetMainRow();
  const std::vector<int32_t> columns = KeyColumns(*view_, *main);
  for (size_t pair = 0; pair < columns.size() && pair < preselectionKeys_.size(); ++pair) {
    const XiValue value = preselectionKeys_[pair].Evaluate(*context_, false);
    if (key && value && columns[pair] >= 0 && columns[pair] < key->GetColumnCount())
      (void)key->ColumnAt(columns[pair])->GetValue()->AssignFrom(*value);
  }
  XiDbRowGroup found = CopyOfViewGroup();
  if (!view_->GoToRecord(target, found)) {
    if (!held)
      Restart();
    return;
  }
  found->PropagateMainChange();
  int32_t index = -1;
  const bool shownAlready = held && FindVisibleRecord(found, index) && index >= GetFirstVisibleRow() &&
                            index <= GetLastVisibleRow();
  if (shownAlready) {
    SetRowSelected(index, true);
  } else {
    SetCurrentRecord(nullptr);
    index = ScrollListTo(XiDbRowGroup(new XiDbRowGroupImp(*found)), XI_ATR_SELECTED);
  }
  SetCurrentRecord(RecordAtRow(index));
  positionedByPreselection_ = 1;
  if (!select)
    return;
  // The keys' variables take the found record's key values.
  const XiDbRow row = found->GetMainRow();
  for (size_t pair = 0; row && pair < columns.size() && pair < preselectionKeys_.size(); ++pair) {
    if (columns[pair] < 0 || columns[pair] >= row->GetColumnCount())
      continue;
    const XiValue held = preselectionKeys_[pair].Evaluate(*context_, false);
    if (held && held->Compare(*row->ColumnAt(columns[pair])->GetValue(), kKeyNullsEqual) == 0)
      continue;
    (void)preselectionKeys_[pair].EvaluateInto(*context_, row->ColumnAt(columns[pair])->GetValue());
    NotifyTargetChanged(preselectionKeys_[pair]);
  }
}

bool XiBrListImp::PreselectionKeysHoldValues() {
  if (!view_ || !context_ || preselectionKeys_.empty())
    return false;
  return std::all_of(preselectionKeys_.begin(), preselectionKeys_.end(), [&](XiResActionArgument& key) {
    const XiValue value = key.GetExpression() ? key.Evaluate(*context_, false) : XiValue();
    return value && !value->IsNull();
  });
}

// ---- changes of the window's values

bool XiBrListImp::PreselectedRowDiffers(const XiVariableList& changes) {
  // Only the keys that read a changed value are compared; a change that none reads changes nothing.
  std::vector<size_t> compared;
  for (size_t pair = 0; pair < preselectionKeys_.size(); ++pair) {
    if (preselectionKeys_[pair].DependsOn(changes, *context_, context_) != 0)
      compared.push_back(pair);
  }
  const XiDbTable main = GetMainTable();
  LM_RECORD* lm = ListManagerOf(*this);
  int32_t first = 0, last = -1;
  if (compared.empty() || !main)
    return false;
  if (!lm || lm_get_visible_rows(lm, &first, &last) <= 0)
    return true;
  // The row the keys named still shows when a visible row holds their values. (The current row shows
  // selected too, so the keys' own row is sought rather than the first row shown selected.)
  const std::vector<int32_t> columns = KeyColumns(*view_, *main);
  const auto holds = [&](const XiDbRowImp& row) {
    return std::all_of(compared.begin(), compared.end(), [&](size_t pair) {
      if (pair >= columns.size() || columns[pair] < 0 || columns[pair] >= row.GetColumnCount())
        return true;
      const XiValue value = preselectionKeys_[pair].Evaluate(*context_, false);
      return value && value->Compare(*row.ColumnAt(columns[pair])->GetValue(), kKeyNullsEqual) == 0;
    });
  };
  for (int32_t row = std::max(0, first); row <= last; ++row) {
    XiDbRow shown;
    if (GetRowByIndex(row, shown) && holds(*shown))
      return false;
  }
  return true;
}

void XiBrListImp::OnContextChanged(const XiVariableList& changes) {
  if (!context_ || !isOpen_)
    return;
  if (!refreshPending_ && view_ && !preselectionKeys_.empty() && PreselectedRowDiffers(changes)) {
    selectOnNextPositioning_ = 1;
    refreshPending_ = 1;
  }
  const bool affected = view_ && view_->RefreshIfAffected(changes, *context_);
  if (affected || refreshPending_) {
    refreshPending_ = 0;
    if (selectionTable_ && selectionInTable_)
      (void)selectionTable_->EmptyTable();
    Refresh();
  }
  // The type-ahead text follows its argument when that reads a changed value.
  if (searchArgument_.GetExpression() && searchArgument_.DependsOn(changes, *context_, context_) != 0) {
    const XiValue value = searchArgument_.Evaluate(*context_, false);
    const XiString text = value ? value.AsString() : XiString();
    if (text.NotEquals(typeAheadText_) && IsCreated()) {
      typeAheadText_ = text;
      (void)SearchText(text.GetText());
    }
  }
}
