/*
 * Pairs numbers with maker functions in two process-wide lists, and builds a database by looking
 * up the maker of its kind and calling it. Registration appends, lookup scans from the front, and
 * clearing empties a list for all callers at once. A maker must therefore be registered before the
 * first lookup of its number and is gone after a clear.
 */
#include "database/model/XiDbKinds.h"

#include "database/model/XiDbDatabase.h"

#include <utility>
#include <vector>

namespace {

template <class Maker>
struct KindList {
  std::vector<std::pair<int32_t, Maker>> entries;

  Maker Find(int32_t number) const {
    for (const auto& [key, maker] : entries) {
      if (key == number)
        return maker;
    }
    return nullptr;
  }
};

// The list is a local static, built on the first call, so a registration made from another file's
// static initializer already finds it constructed.
KindList<XiDbDatabaseMaker>& DatabaseKinds() {
  static KindList<XiDbDatabaseMaker> kinds;
  return kinds;
}

KindList<XiDbTableMaker>& TableKinds() {
  static KindList<XiDbTableMaker> kinds;
  return kinds;
}

XiDbDatabase MakeBaseDatabase(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& name) {
  XiDbDatabase database(new XiDbDatabaseImp());
  database->ConstructFromDefinition(reader, context, mode, name);
  return database;
}

} // namespace

void RegisterDatabaseKind(int32_t kind, XiDbDatabaseMaker maker) { DatabaseKinds().entries.emplace_back(kind, maker); }

void RegisterTableKind(int32_t propertyId, XiDbTableMaker maker) {
  TableKinds().entries.emplace_back(propertyId, maker);
}

void ClearDatabaseKinds() { DatabaseKinds().entries.clear(); }

void ClearTableKinds() { TableKinds().entries.clear(); }

XiDbDatabaseMaker FindDatabaseKind(int32_t kind) { return DatabaseKinds().Find(kind); }

XiDbTableMaker FindTableKind(int32_t propertyId) { return TableKinds().Find(propertyId); }

XiDbDatabase MakeDatabase(int32_t kind, XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                          const XiString& name) {
  const XiDbDatabaseMaker maker = FindDatabaseKind(kind);
  return maker ? maker(reader, context, mode, name) : XiDbDatabase();
}

void RegisterBaseDatabaseKind(int32_t kind) { RegisterDatabaseKind(kind, &MakeBaseDatabase); }
