#include "database/filedb/XiDbCDM2PlanCache.h"

#include "database/access/XiDbAccessRow.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/store/CdmStore.h"

#include <algorithm>
#include <cstring>

namespace {

//! The constants of two trees, place by place.
struct Constants {
  std::vector<XiValue> kept;
  std::vector<XiValue> asked;
};

//! Constants whose comparisons the search may make are set apart from each
//! other only this far: past it the constants must be those of the kept search.
constexpr size_t kMaxMappedConstants = 16;

//! Constants of one type whose texts are the same: the memo's own test of
//! values compares texts without regard to case, which would take 'abc' for 'ABC'.
bool SameValue(const XiValue& mine, const XiValue& theirs) {
  if (!mine || !theirs)
    return !mine && !theirs;
  return mine->GetTypeCode() == theirs->GetTypeCode() && mine->Compare(*theirs, kNullsFirst) == 0 &&
         std::strcmp(mine->ToString().GetText(), theirs->ToString().GetText()) == 0;
}

bool SameType(const XiValue& mine, const XiValue& theirs) {
  if (!mine || !theirs)
    return !mine && !theirs;
  return mine->GetTypeCode() == theirs->GetTypeCode();
}

//! The same operators in the same places, constants of the same types (collected in tree order).
bool SameShape(const XiDbOptExprImp& a, const XiDbOptExprImp& b, Constants& constants) {
  const XiDbOptOpImp& mine = *a.GetOp();
  const XiDbOptOpImp& theirs = *b.GetOp();
  if (!mine.ClassId().Equals(theirs.ClassId()) || mine.GetArity() != theirs.GetArity() ||
      a.InputCount() != b.InputCount())
    return false;
  if (mine.IsKindOf(XiDbOptValueOpImp::StaticClassId())) {
    const XiValue& kept = static_cast<const XiDbOptValueOpImp&>(mine).GetValue();
    const XiValue& asked = static_cast<const XiDbOptValueOpImp&>(theirs).GetValue();
    if (!SameType(kept, asked))
      return false;
    constants.kept.push_back(kept);
    constants.asked.push_back(asked);
  } else if (!mine.Equals(theirs)) {
    return false;
  }
  for (int32_t index = 0; index < a.InputCount(); ++index) {
    if (!SameShape(*a.InputAt(index), *b.InputAt(index), constants))
      return false;
  }
  return true;
}

int32_t CompareConstants(const XiValue& a, const XiValue& b) {
  if (!a || !b)
    return a ? 1 : (b ? -1 : 0);
  return a->Compare(*b, kNullsFirst);
}

//! Whether the search of the asked constants is the kept one's. The search
//! reads a constant only by its type (the memo's estimates rest on the
//! operators alone) and by comparing it with another constant of the query:
//! the memo's duplicate test, and the bounds of an index range, where one
//! comparison may narrow or empty the range. When every pair of the asked
//! constants compares as the kept pair does, every step of the search goes
//! the same way, and the winner's plan is the one a new search would choose,
//! with the asked constants in the kept ones' places.
bool SameComparisons(const Constants& constants) {
  const size_t count = constants.kept.size();
  if (count > kMaxMappedConstants) {
    for (size_t index = 0; index < count; ++index) {
      if (!SameValue(constants.kept[index], constants.asked[index]))
        return false;
    }
    return true;
  }
  for (size_t first = 0; first < count; ++first) {
    for (size_t second = first + 1; second < count; ++second) {
      if (CompareConstants(constants.kept[first], constants.kept[second]) !=
          CompareConstants(constants.asked[first], constants.asked[second]))
        return false;
    }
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

bool XiDbCDM2PlanCache::Matches(const Entry& entry, const Entry& state, const Query& query,
                                XiDbOptValueMap& values) {
  if (entry.table != state.table || entry.columnCount != ColumnCountOf(**query.rowGroup) ||
      entry.keyChanges != state.keyChanges || entry.definitionChanges != state.definitionChanges ||
      entry.taskLimit != state.taskLimit || entry.indexes.size() != state.indexes.size())
    return false;
  for (size_t index = 0; index < entry.indexes.size(); ++index) {
    if (entry.indexes[index].Get() != state.indexes[index].Get())
      return false;
  }
  Constants constants;
  if (!entry.required->Equals(**query.required) || !SameShape(*entry.tree, **query.tree, constants) ||
      !SameComparisons(constants))
    return false;
  values.Clear();
  for (size_t index = 0; index < constants.kept.size(); ++index) {
    if (constants.kept[index].Get() != constants.asked[index].Get())
      values.Add(constants.kept[index], constants.asked[index]);
  }
  return true;
}

XiDbOptSearchSpace XiDbCDM2PlanCache::Find(XiDbFileTableImp& table, const Query& query, XiDbOptValueMap& values) {
  Entry state;
  if (entries_.empty() || !TableState(table, state))
    return XiDbOptSearchSpace();
  // A change of the table makes every kept search of it stale at once.
  std::erase_if(entries_, [&state](const Entry& entry) {
    return entry.table == state.table &&
           (entry.keyChanges != state.keyChanges || entry.definitionChanges != state.definitionChanges);
  });
  values.Clear();
  for (const Entry& entry : entries_) {
    if (Matches(entry, state, query, values))
      return entry.space;
  }
  values.Clear();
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
