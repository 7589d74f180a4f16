#include "database/filedb/XiDbCDM2PlanCache.h"

#include "database/access/XiDbAccessRow.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/store/CdmStore.h"

#include <algorithm>
#include <cstring>

namespace {

//! Constants of one type whose texts are the same: the memo's own test of
//! values compares texts without regard to case, which would take 'abc' for 'ABC'.
bool SameValue(const XiDbOptValueOpImp& a, const XiDbOptValueOpImp& b) {
  const XiValue& mine = a.GetValue();
  const XiValue& theirs = b.GetValue();
  if (!mine || !theirs)
    return !mine && !theirs;
  return mine->GetTypeCode() == theirs->GetTypeCode() && mine->Compare(*theirs, kNullsFirst) == 0 &&
         std::strcmp(mine->ToString().GetText(), theirs->ToString().GetText()) == 0;
}

bool SameTree(const XiDbOptExprImp& a, const XiDbOptExprImp& b) {
  const XiDbOptOpImp& mine = *a.GetOp();
  const XiDbOptOpImp& theirs = *b.GetOp();
  if (!mine.ClassId().Equals(theirs.ClassId()) || mine.GetArity() != theirs.GetArity() ||
      a.InputCount() != b.InputCount())
    return false;
  if (mine.IsKindOf(XiDbOptValueOpImp::StaticClassId())) {
    if (!SameValue(static_cast<const XiDbOptValueOpImp&>(mine), static_cast<const XiDbOptValueOpImp&>(theirs)))
      return false;
  } else if (!mine.Equals(theirs)) {
    return false;
  }
  for (int32_t index = 0; index < a.InputCount(); ++index) {
    if (!SameTree(*a.InputAt(index), *b.InputAt(index)))
      return false;
  }
  return true;
}

} // namespace

namespace {

int32_t ColumnCountOf(const XiDbRowGroupImp& group) {
  const XiDbRow& row = group.AccessRowAt(0)->GetRow();
  return row ? row->GetColumnCount() : -1;
}

} // namespace

bool XiDbCDM2PlanCache::MayKeep(const XiDbFileTableImp& table, const Query& query, bool grouped) {
  const XiDbRowGroup& group = *query.rowGroup;
  return !grouped && group && group->AccessRowCount() == 1 && group->AccessRowAt(0)->GetTable() == &table &&
         *query.tree && *query.required;
}

bool XiDbCDM2PlanCache::TableState(XiDbFileTableImp& table, Entry& state) {
  if (!table.OpenStorage())
    return false;
  cdm::Store* store = cdm::cdm_current_store();
  if (!store || table.GetTableNumber() == 0)
    return false;
  state.table = &table;
  state.keyChanges = store->Tables().KeyChanges(table.GetTableNumber());
  state.definitionChanges = store->Definitions().Changes();
  state.taskLimit = XiDbOptSearchSpaceImp::GetTaskLimit();
  for (int32_t index = 0; index < table.GetIndexCount(); ++index)
    state.indexes.push_back(table.IndexAt(index));
  return true;
}

bool XiDbCDM2PlanCache::Matches(const Entry& entry, const Entry& state, const Query& query) {
  if (entry.table != state.table || entry.columnCount != ColumnCountOf(**query.rowGroup) ||
      entry.keyChanges != state.keyChanges || entry.definitionChanges != state.definitionChanges ||
      entry.taskLimit != state.taskLimit || entry.indexes.size() != state.indexes.size())
    return false;
  for (size_t index = 0; index < entry.indexes.size(); ++index) {
    if (entry.indexes[index].Get() != state.indexes[index].Get())
      return false;
  }
  return entry.required->Equals(**query.required) && SameTree(*entry.tree, **query.tree);
}

XiDbOptSearchSpace XiDbCDM2PlanCache::Find(XiDbFileTableImp& table, const Query& query) {
  Entry state;
  if (entries_.empty() || !TableState(table, state))
    return XiDbOptSearchSpace();
  // A change of the table makes every kept search of it stale at once.
  std::erase_if(entries_, [&state](const Entry& entry) {
    return entry.table == state.table &&
           (entry.keyChanges != state.keyChanges || entry.definitionChanges != state.definitionChanges);
  });
  for (const Entry& entry : entries_) {
    if (Matches(entry, state, query))
      return entry.space;
  }
  return XiDbOptSearchSpace();
}

void XiDbCDM2PlanCache::Forget(const XiDbFileTableImp& table) {
  std::erase_if(entries_, [&table](const Entry& entry) { return entry.table == &table; });
}

void XiDbCDM2PlanCache::Keep(XiDbFileTableImp& table, const Query& query, const XiDbOptSearchSpace& space) {
  Entry entry;
  if (!space || !TableState(table, entry))
    return;
  entry.columnCount = ColumnCountOf(**query.rowGroup);
  entry.tree = *query.tree;
  entry.required = *query.required;
  entry.space = space;
  if (entries_.size() >= kKept)
    entries_.erase(entries_.begin());
  entries_.push_back(std::move(entry));
}
