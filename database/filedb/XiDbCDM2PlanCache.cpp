#include "database/filedb/XiDbCDM2PlanCache.h"

#include "database/access/XiDbAccessRow.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/store/CdmStore.h"

#include <algorithm>
#include <cstring>

namespace {

//! The constants of two trees, place by place, and their aggregate nodes.
struct Constants {
  std::vector<XiValue> kept;
  std::vector<XiValue> asked;
  std::vector<std::pair<const XiDbOptAggregateOpImp*, const XiDbOptAggregateOpImp*>> groupings; //!< kept, asked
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

int32_t GroupCount(const XiDbSortOrder& order) { return order ? order->ColumnCount() : 0; }

//! Groupings the search treats alike: the same group columns in the same
//! order and the same aggregates, kind by kind, reading the same columns. The
//! search reads a grouping only by these (and by the count of aggregates);
//! the aggregates' argument expressions and the result names are read by the
//! pipes alone, which take the asked query's own.
bool SameGrouping(const XiDbOptAggregateOpImp& kept, const XiDbOptAggregateOpImp& asked) {
  const XiDbSortOrder& keptOrder = kept.GetGroupOrder();
  const XiDbSortOrder& askedOrder = asked.GetGroupOrder();
  if (GroupCount(keptOrder) != GroupCount(askedOrder) ||
      XiDbOptAggregateCount(kept.GetAggregates()) != XiDbOptAggregateCount(asked.GetAggregates()) ||
      !xidbopt::PositionsEqual(kept.GetAggregateColumns(), asked.GetAggregateColumns()))
    return false;
  for (int32_t index = 0; index < GroupCount(keptOrder); ++index) {
    const XiDbOrderColumnImp& mine = *keptOrder->ColumnAt(index);
    const XiDbOrderColumnImp& theirs = *askedOrder->ColumnAt(index);
    if (!mine.GetPosition()->SamePlace(*theirs.GetPosition()) || mine.IsDescending() != theirs.IsDescending())
      return false;
  }
  for (int32_t index = 0; index < XiDbOptAggregateCount(kept.GetAggregates()); ++index) {
    const XiDbAggregate& mine = kept.GetAggregates()->At(index);
    const XiDbAggregate& theirs = asked.GetAggregates()->At(index);
    if (static_cast<bool>(mine) != static_cast<bool>(theirs))
      return false;
    if (mine && (mine->GetKind() != theirs->GetKind() || mine->IsDistinct() != theirs->IsDistinct()))
      return false;
  }
  return true;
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
  } else if (mine.IsKindOf(XiDbOptAggregateOpImp::StaticClassId())) {
    const auto& kept = static_cast<const XiDbOptAggregateOpImp&>(mine);
    const auto& asked = static_cast<const XiDbOptAggregateOpImp&>(theirs);
    if (!SameGrouping(kept, asked))
      return false;
    constants.groupings.emplace_back(&kept, &asked);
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

int32_t ColumnCountOf(const XiDbAccessRowImp& accessRow) {
  const XiDbRow& row = accessRow.GetRow();
  return row ? row->GetColumnCount() : -1;
}

//! The build-2 table of the file database that the access row reads; null for any other.
XiDbFileTableImp* FileTableOf(const XiDbAccessRowImp& accessRow, const XiDbDatabaseImp* database) {
  XiDbTableImp* table = accessRow.GetTable();
  if (!table || table->GetDatabase() != database || !table->IsKindOf(XiDbCDM2TableImp::StaticClassId()))
    return nullptr;
  return static_cast<XiDbCDM2TableImp*>(table);
}

} // namespace

bool XiDbCDM2PlanCache::MayKeep(const XiDbFileTableImp& table, const Query& query) {
  const XiDbRowGroup& group = *query.rowGroup;
  if (!group || group->AccessRowCount() == 0 || group->AccessRowAt(0)->GetTable() != &table ||
      !*query.tree || !*query.required)
    return false;
  for (int32_t row = 0; row < group->AccessRowCount(); ++row) {
    if (!FileTableOf(*group->AccessRowAt(row), table.GetDatabase()))
      return false;
  }
  return true;
}

bool XiDbCDM2PlanCache::TableState(const XiDbRowGroupImp& group, Entry& state) {
  state.tables.clear();
  for (int32_t row = 0; row < group.AccessRowCount(); ++row) {
    const XiDbAccessRowImp& accessRow = *group.AccessRowAt(row);
    XiDbFileTableImp* table = FileTableOf(accessRow, group.AccessRowAt(0)->GetTable()->GetDatabase());
    if (!table || !table->OpenStorage())
      return false;
    cdm::Store* store = cdm::cdm_current_store();
    if (!store || table->GetTableNumber() == 0)
      return false;
    Table& read = state.tables.emplace_back();
    read.table = table;
    read.columnCount = ColumnCountOf(accessRow);
    read.keyChanges = store->Tables().KeyChanges(table->GetTableNumber());
    for (int32_t index = 0; index < table->GetIndexCount(); ++index)
      read.indexes.push_back(table->IndexAt(index));
    state.definitionChanges = store->Definitions().Changes();
  }
  state.taskLimit = XiDbOptSearchSpaceImp::GetTaskLimit();
  return !state.tables.empty();
}

bool XiDbCDM2PlanCache::SameTables(const Entry& entry, const Entry& state) {
  if (entry.tables.size() != state.tables.size() || entry.definitionChanges != state.definitionChanges ||
      entry.taskLimit != state.taskLimit)
    return false;
  for (size_t row = 0; row < entry.tables.size(); ++row) {
    const Table& kept = entry.tables[row];
    const Table& now = state.tables[row];
    if (kept.table != now.table || kept.columnCount != now.columnCount || kept.keyChanges != now.keyChanges ||
        kept.indexes.size() != now.indexes.size())
      return false;
    for (size_t index = 0; index < kept.indexes.size(); ++index) {
      if (kept.indexes[index].Get() != now.indexes[index].Get())
        return false;
    }
  }
  return true;
}

bool XiDbCDM2PlanCache::IsStale(const Entry& entry, const Entry& state) {
  if (entry.definitionChanges != state.definitionChanges)
    return true;
  for (const Table& kept : entry.tables) {
    for (const Table& now : state.tables) {
      if (kept.table == now.table && kept.keyChanges != now.keyChanges)
        return true;
    }
  }
  return false;
}

bool XiDbCDM2PlanCache::Matches(const Entry& entry, const Entry& state, const Query& query,
                                XiDbOptValueMap& values) {
  if (!SameTables(entry, state))
    return false;
  Constants constants;
  if (!entry.required->Equals(**query.required) || !SameShape(*entry.tree, **query.tree, constants) ||
      !SameComparisons(constants))
    return false;
  values.Clear();
  for (size_t index = 0; index < constants.kept.size(); ++index) {
    if (constants.kept[index].Get() != constants.asked[index].Get())
      values.Add(constants.kept[index], constants.asked[index]);
  }
  for (const auto& [kept, asked] : constants.groupings) {
    if (kept->GetAggregates().Get() != asked->GetAggregates().Get())
      values.AddAggregates(kept->GetAggregates(), asked->GetAggregates());
    if (kept->GetGroupOrder().Get() != asked->GetGroupOrder().Get())
      values.AddGroupOrder(kept->GetGroupOrder(), asked->GetGroupOrder());
  }
  return true;
}

XiDbOptSearchSpace XiDbCDM2PlanCache::Find(const Query& query, XiDbOptValueMap& values) {
  Entry state;
  values.Clear();
  if (entries_.empty() || !TableState(**query.rowGroup, state))
    return XiDbOptSearchSpace();
  // A change of a table makes every kept search that reads it stale at once.
  std::erase_if(entries_, [&state](const Entry& entry) { return IsStale(entry, state); });
  for (const Entry& entry : entries_) {
    if (Matches(entry, state, query, values))
      return entry.space;
  }
  values.Clear();
  return XiDbOptSearchSpace();
}

void XiDbCDM2PlanCache::Forget(const XiDbFileTableImp& table) {
  std::erase_if(entries_, [&table](const Entry& entry) {
    return std::any_of(entry.tables.begin(), entry.tables.end(),
                       [&table](const Table& read) { return read.table == &table; });
  });
}

void XiDbCDM2PlanCache::Keep(const Query& query, const XiDbOptSearchSpace& space) {
  Entry entry;
  if (!space || !TableState(**query.rowGroup, entry))
    return;
  entry.tree = *query.tree;
  entry.required = *query.required;
  entry.space = space;
  if (entries_.size() >= kKept)
    entries_.erase(entries_.begin());
  entries_.push_back(std::move(entry));
}
