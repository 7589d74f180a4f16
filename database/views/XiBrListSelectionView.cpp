/*
 * Filters the walk of another view by a lookup in a selection table. First, Last, Next and
 * Previous let the source view take one step, then Skip carries on in the same direction until
 * IsSelected accepts the row. The lookups share two scratch rows, made once in the constructor and
 * overwritten by each test. An object built without a source view falls back to the base class in
 * each override.
 */
#include "database/views/XiBrListSelectionView.h"

#include "database/model/XiDbTable.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrListSelectionViewImp)

XiBrListSelectionViewImp::XiBrListSelectionViewImp(const XiDbView& source, const XiDbTable& selection,
                                                   const XiString& suffix)
    : XiDbViewImp(*source), source_(source), selection_(selection), suffix_(suffix) {
  SetName(XiString((std::string(source->GetName().GetText()) + suffix.GetText()).c_str()));
  // Rows of its own under the suffixed names: a walk of the selection leaves the list's rows where they
  // are, and expressions reach the selection's rows apart from the list view's.
  if (const XiDbRowGroup listRows = source->GetRowGroup()) {
    // The base copy constructor took over the source's own row group handle. The group must be
    // copied before the suffix is appended, or the list view's access rows would be renamed as
    // well.
    rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*listRows));
    rowGroup_->AppendToAccessRowNames(suffix);
  }
  // The walks go through the list's view, which hears the tables' changes itself: this view registers
  // no client of its own with them.
  SetAutoRegisterClient(false);
  // Dropped after SetAutoRegisterClient, which passes this client to the row group when there is a
  // registration to undo.
  client_.Clear();
  if (selection_) {
    keyRow_ = XiDbRowImp::MakeForTable(*selection_);
    foundRow_ = XiDbRowImp::MakeForTable(*selection_);
  }
}

// The reference is to the source's own filter, so a caller that writes through it changes the
// filter of the list's view.
XiExpr& XiBrListSelectionViewImp::GetFilterRef() {
  return source_ ? source_->GetFilterRef() : XiDbViewImp::GetFilterRef();
}

XiDbRangeArguments XiBrListSelectionViewImp::MakeRangeArguments() {
  return source_ ? source_->MakeRangeArguments() : XiDbViewImp::MakeRangeArguments();
}

void XiBrListSelectionViewImp::SetSortOrder(const XiDbSortOrder& order) {
  if (!source_)
    XiDbViewImp::SetSortOrder(order);
}

void XiBrListSelectionViewImp::SetFilter(const XiExpr& filter) {
  if (!source_)
    XiDbViewImp::SetFilter(filter);
}

int32_t XiBrListSelectionViewImp::GetRowIndex(const XiDbRowGroup& record) {
  return source_ ? -1 : XiDbViewImp::GetRowIndex(record);
}

int32_t XiBrListSelectionViewImp::GetRowCount() {
  if (!source_)
    return XiDbViewImp::GetRowCount();
  const int32_t rows = source_->GetRowCount();
  // A source count below 1 passes through, so -1 stays -1. Without a selection table, a source of
  // 12 rows gives 0.
  if (rows < 1 || !selection_)
    return std::min(rows, 0);
  // An upper bound rather than an exact count: the selection may hold keys that the list's filter
  // leaves out. With 500 rows in the list and 20 records selected it gives 20.
  return std::min(rows, selection_->GetRecordCount());
}

bool XiBrListSelectionViewImp::IsSelected(const XiDbRowGroup& group) {
  const XiDbRow main = group ? group->GetMainRow() : XiDbRow();
  // A missing part counts as not selected, so a walk without a selection table runs to the end of
  // the source and returns false.
  if (!main || !selection_ || !keyRow_ || selection_->GetIndexCount() < 1)
    return false;
  keyRow_->CopyValuesFrom(*main);
  return selection_->ReadByKey(*selection_->IndexAt(0), *keyRow_, *foundRow_, false);
}

// Tests the row the target stands on before it steps, so callers must move the target first, or
// Next would yield the same row again. With rows A, B, C, D and B and D selected, Next from B
// steps to C, rejects it and stops at D.
bool XiBrListSelectionViewImp::Skip(XiDbRowGroup& target, bool forward) {
  while (!IsSelected(target)) {
    if (!(forward ? source_->Next(target, target) : source_->Previous(target, target)))
      return false;
  }
  return true;
}

bool XiBrListSelectionViewImp::First(XiDbRowGroup& target) {
  if (!source_)
    return XiDbViewImp::First(target);
  return source_->First(target) && Skip(target, true);
}

bool XiBrListSelectionViewImp::Last(XiDbRowGroup& target) {
  if (!source_)
    return XiDbViewImp::Last(target);
  return source_->Last(target) && Skip(target, false);
}

bool XiBrListSelectionViewImp::Next(const XiDbRowGroup& current, XiDbRowGroup& target) {
  if (!source_)
    return XiDbViewImp::Next(current, target);
  return source_->Next(target, target) && Skip(target, true);
}

bool XiBrListSelectionViewImp::Previous(const XiDbRowGroup& current, XiDbRowGroup& target) {
  if (!source_)
    return XiDbViewImp::Previous(current, target);
  return source_->Previous(target, target) && Skip(target, false);
}

bool XiBrListSelectionViewImp::GoToIndex(int32_t index, XiDbRowGroup& target) {
  return source_ ? false : XiDbViewImp::GoToIndex(index, target);
}

bool XiBrListSelectionViewImp::GoToRecord(const XiDbRowGroup& key, XiDbRowGroup& target) {
  if (!source_)
    return XiDbViewImp::GoToRecord(key, target);
  // There is no Skip here: a record that exists but is not selected is a miss, not a start for
  // finding the nearest selected one.
  return source_->GoToRecord(key, target) && IsSelected(target);
}

bool XiBrListSelectionViewImp::FindRecord(const XiDbRowGroup& key, XiDbRowGroup& target) {
  return source_ ? false : XiDbViewImp::FindRecord(key, target);
}

void XiBrListSelectionViewImp::Refresh() {
  if (!source_)
    XiDbViewImp::Refresh();
}

XiDbView XiBrListSelectionViewImp::Clone(const XiString& prefix, const XiString& suffix) {
  if (!source_)
    return XiDbViewImp::Clone(prefix, suffix);
  // The new view appends the suffix to the source's name, not to this view's, so a clone of a
  // clone does not collect suffixes.
  return XiDbView(new XiBrListSelectionViewImp(source_, selection_, suffix_));
}
