/*
 * Passes column kinds on to the shared control factory under its Columns list, and holds the
 * selection tables in one vector made on first use.
 */
#include "client/browser/lists/XiBrListMakers.h"

#include "client/browser/XiBrEndHooks.h"

#include <vector>

namespace {

std::vector<XiDbTable>& SelectionTables() {
  // Released with the browser's globals, after the global database scope.
  static std::vector<XiDbTable> tables = [] {
    // Runs once, when the vector is first reached, even by a mere count; later calls add no second
    // hook.
    XiBrAddEndHook(XiBrEndStage::kGlobalTables, &ReleaseSelectionTables);
    return std::vector<XiDbTable>();
  }();
  return tables;
}

} // namespace

void RegisterListColumnMaker(int32_t columnTypeId, XiResControlMaker maker) {
  RegisterMakeInfo(XiResFactoryList::Columns, columnTypeId, maker);
}

XiControl MakeListColumn(int32_t columnTypeId, XiResNodeReader& reader, const XiHandle<XiImp>& list,
                         const XiHandle<XiImp>& itf) {
  return MakeByType(XiResFactoryList::Columns, columnTypeId, reader, list, itf);
}

bool HasListColumnMaker(int32_t columnTypeId) { return HasResFactory(XiResFactoryList::Columns, columnTypeId); }

void ClearListColumnMakers() { ClearResFactoryList(XiResFactoryList::Columns); }

// An empty handle is skipped; a table added twice is held and counted twice.
void AddSelectionTable(const XiDbTable& table) {
  if (table)
    SelectionTables().push_back(table);
}

int32_t SelectionTableCount() { return static_cast<int32_t>(SelectionTables().size()); }

void ReleaseSelectionTables() {
  // Swapped out first: a table's destructor may reach the list again.
  std::vector<XiDbTable> tables;
  // While the local vector is destroyed, SelectionTableCount already gives 0, and a table added
  // then waits for another release.
  tables.swap(SelectionTables());
}
