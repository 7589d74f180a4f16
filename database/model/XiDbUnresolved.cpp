#include "database/model/XiDbUnresolved.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"

XI_DEFINE_IDENTITY(XiDbUnresolvedDatabaseImp)
XI_DEFINE_IDENTITY(XiDbUnresolvedTableImp)
XI_DEFINE_IDENTITY(XiDbUnresolvedRangeImp)

namespace {

//! The element of a driver's own table.
constexpr int32_t kTableElementId = 2033;

XiDbDatabase MakeUnresolvedDatabase(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                                    const XiString& name) {
  XiHandle<XiDbUnresolvedDatabaseImp> database(new XiDbUnresolvedDatabaseImp());
  database->Construct(reader, context, mode, name);
  return XiDbDatabase(database.Get());
}

} // namespace

void RegisterUnresolvedDatabaseKind(int32_t kind) { RegisterDatabaseKind(kind, &MakeUnresolvedDatabase); }

void XiDbUnresolvedDatabaseImp::Construct(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                                          const XiString& name) {
  ConstructDefault(context);
  Reset("database");
  (void)GetFromDatabaseContext(context); // so that the context's default database exists
  (void)xidb::ReadComposite(reader, [&] { return ReadProperty(reader, context, mode); });
  if (!name.IsEmpty()) {
    const XiString read = GetName();
    SetName(name);
    SetDefinitionName(read);
  }
  if (!context || !context->DefersReferences())
    ReportUnresolvedReferences();
}

bool XiDbUnresolvedDatabaseImp::ReadProperty(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode) {
  if (reader.GetPropertyId() != kTableElementId)
    return XiDbDatabaseImp::ReadProperty(reader, context, 0);
  (void)AddTable(XiDbTable(XiDbUnresolvedTableImp::ReadFrom(reader, this, context).Get())); // a duplicate is dropped
  return true;
}

bool XiDbUnresolvedDatabaseImp::OpenDriver(const XiString& location, const XiString& user,
                                           const XiString& password, const XiString& fourth, bool create) {
  ReportError(xidb::kCodePlaceholder, xidb::Message(xidb::kMsgUnresolvedDatabase));
  return false;
}

XiDbUnresolvedTable XiDbUnresolvedTableImp::ReadFrom(XiResNodeReader& reader, XiDbDatabaseImp* database,
                                                     XiExprContextImp* context) {
  // The handle holds the table while its members take and drop handles to it.
  XiDbUnresolvedTable table(new XiDbUnresolvedTableImp(database));
  table->ReadDefinition(reader, context);
  return table;
}

XiDbRange XiDbUnresolvedTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  return XiDbRange(new XiDbUnresolvedRangeImp(*this));
}

bool XiDbUnresolvedRangeImp::Refuse() {
  const XiString message = xidb::Message(xidb::kMsgUnresolvedDatabase);
  table_->ReportError(xidb::kCodeDriver, message);
  if (XiDbDatabaseImp* database = table_->GetDatabase())
    database->ReportError(xidb::kCodeDriver, message);
  return false;
}
