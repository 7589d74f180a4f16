/*
 * Each route into this row ends in Refetch, which clears it or fills it with the first linked
 * record and lists the columns that differ. OnMasterChanged drops that list and tells the
 * dependents, while CollectChanges adds to the caller's list and then hands on to the base class.
 * CloneInto repeats the definition under another master and enters the clone in the given group.
 */
#include "database/access/XiDbSetAccessRow.h"

#include "core/XiVariableList.h"
#include "database/access/XiDbAccessInternal.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRange.h"

XI_DEFINE_IDENTITY(XiDbSetAccessRowImp)

XiDbSetAccessRowImp::XiDbSetAccessRowImp(const XiString& name, const XiDbAccessRow& master, const XiDbSet& set,
                                         XiDbTableImp* table)
    : XiDbAccessRowImp(name, table), set_(set), master_(master.Get()) {
  if (master_)
    master_->AddDependent(XiDbAccessRow(this));
}

bool XiDbSetAccessRowImp::DependsOn(const XiDbAccessRowImp& other) const {
  // Climbs from master to master, so indirect masters count too; a row without a master depends on
  // nothing.
  return master_ && (&other == master_ || master_->DependsOn(other));
}

XiDbAccessRowImp* XiDbSetAccessRowImp::CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) {
  const XiDbAccessRow clone(new XiDbSetAccessRowImp(GetName(), master, set_, GetTable()));
  group.AddAccessRow(clone, XiError());
  return clone.Get();
}

void XiDbSetAccessRowImp::Refetch(XiVariableList& changed) {
  const XiDbRow& current = GetRow();
  if (!current)
    return;
  // The copy has to be taken before the range reads, because First writes into this same row; the
  // last comparison needs the old values.
  const XiDbRow kept = XiDbRowImp::MakeCopyWithValues(*current);
  // The range starts from the master's record: the set links records of the
  // master's table to records of this row's table.
  XiDbRange range;
  if (set_ && master_ && master_->GetRow())
    range = set_->MakeRelatedRange(*master_->GetRow(), master_->GetTable() == set_->GetSecondTable());
  const bool found = range && range->First(*current);
  if (!found) {
    current->Clear();
  } else if (GetSavedRow()) {
    xiaccess::ListDifferences(*current, *GetSavedRow(), changed);
    GetSavedRow()->CopyValuesFrom(*current);
  }
  xiaccess::ListDifferences(*current, *kept, changed);
}

void XiDbSetAccessRowImp::OnMasterChanged() {
  XiVariableList changed;
  Refetch(changed);
  PropagateChange();
}

void XiDbSetAccessRowImp::CollectChanges(XiVariableList& changed) {
  const XiDbRow masterRow = master_ ? master_->GetRow() : XiDbRow();
  bool concerned = false;
  // A master without a row ends the loop at once, and nothing is read.
  for (int32_t index = 0; masterRow && index < masterRow->GetColumnCount() && !concerned; ++index)
    concerned = changed.ContainsValueOf(masterRow->ColumnAt(index)->GetValue());
  if (!concerned)
    return;
  Refetch(changed);
  const XiDbRow& current = GetRow();
  const XiDbRow& saved = GetSavedRow();
  for (int32_t index = 0; current && index < current->GetColumnCount(); ++index) {
    const XiValue value = current->ColumnAt(index)->GetValue();
    // Without a saved row each column is listed; a column the saved row lacks is compared with an
    // empty value.
    if (!saved || xiaccess::Differ(value, saved->GetColumn(index) ? saved->ColumnAt(index)->GetValue() : XiValue()))
      changed.Append(current->ColumnAt(index)->GetVariable());
  }
  XiDbAccessRowImp::CollectChanges(changed);
}
