#include "client/browser/XiBrCatalogTables.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"

XI_DEFINE_IDENTITY(XiBrCatalogTableImp)
XI_DEFINE_IDENTITY(XiBrSchemasTableImp)
XI_DEFINE_IDENTITY(XiBrTablesTableImp)
XI_DEFINE_IDENTITY(XiBrFieldsTableImp)
XI_DEFINE_IDENTITY(XiBrKeysTableImp)
XI_DEFINE_IDENTITY(XiBrIndexesTableImp)
XI_DEFINE_IDENTITY(XiBrForeignKeysTableImp)
XI_DEFINE_IDENTITY(XiBrResourcesTableImp)

namespace {

XiDbField CatalogField(const char* name, XiTypeCode code, int32_t length) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  if (length > 0)
    domain->SetLength(length);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

} // namespace

XiBrSchemasTableImp::XiBrSchemasTableImp(XiDbDatabaseImp& database)
    : XiBrCatalogTableImp("DatabaseSchemas", database) {
  const XiDbField name = CatalogField("DatabaseName", XiTypeCode::VarString, 0);
  (void)AddField(name, true);
  (void)AddField(CatalogField("DomainCount", XiTypeCode::LongInt, 0), true);
  (void)AddField(CatalogField("FileName", XiTypeCode::VarString, 0), true);
  (void)AddField(CatalogField("TableCount", XiTypeCode::LongInt, 0), true);
  (void)AddField(CatalogField("Version", XiTypeCode::VarString, 0), true);
  (void)AddField(CatalogField("Open", XiTypeCode::Boolean, 0), true);
  (void)AddField(CatalogField("Hidden", XiTypeCode::Boolean, 0), true);
  (void)AddField(CatalogField("Default", XiTypeCode::Boolean, 0), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(name, false)));
  (void)AddKey(key);
}

int32_t XiBrSchemasTableImp::FindRecord(const XiString& name) {
  for (int32_t index = 0; index < GetRecordCount(); ++index) {
    const XiValue value = RecordAt(index)->ColumnAt(0)->GetValue();
    if (value && XiString(value->GetText()) == name)
      return index;
  }
  return -1;
}

bool XiBrSchemasTableImp::UpdateDatabase(const XiString& name) {
  XiBrApplication* application = XiBrApplication::Instance();
  const XiDbDatabase database = application ? application->GetContext()->FindDatabase(name) : XiDbDatabase();
  const int32_t stored = FindRecord(name);
  if (!database) {
    if (stored < 0)
      return true;
    const XiDbRow old = RecordAt(stored); // held: the delete drops the table's reference
    return DriverDelete(*old);
  }
  const XiDbRow row = XiDbRowImp::MakeForTable(*this);
  const auto set = [&row](const char* column, const XiValue& value) {
    row->FindColumn(XiString(column))->GetValue()->CopyFrom(*value);
  };
  set("DatabaseName", XiValue::InitFromText(name.GetText()));
  set("DomainCount", XiValue::InitFromLong(database->GetDomainCount()));
  set("FileName", XiValue::InitFromText(database->GetLocation().GetText()));
  set("TableCount", XiValue::InitFromLong(database->GetTableCount()));
  set("Version", XiValue::InitFromText(database->GetVersion().GetText()));
  set("Open", XiValue::InitFromBool(database->IsOpen() ? 1 : 0));
  set("Hidden", XiValue::InitFromBool(database->IsHidden() ? 1 : 0));
  set("Default", XiValue::InitFromBool(database->IsContextDatabase() ? 1 : 0));
  if (stored < 0)
    return DriverInsert(*row, true);
  const XiDbRow old = RecordAt(stored);
  return DriverUpdate(*old, *row);
}

std::vector<XiDbTable> MakeCatalogTables(XiDbDatabaseImp& database) {
  return {XiDbTable(new XiBrSchemasTableImp(database)),   XiDbTable(new XiBrTablesTableImp(database)),
          XiDbTable(new XiBrFieldsTableImp(database)),    XiDbTable(new XiBrKeysTableImp(database)),
          XiDbTable(new XiBrIndexesTableImp(database)),   XiDbTable(new XiBrForeignKeysTableImp(database)),
          XiDbTable(new XiBrResourcesTableImp(database))};
}
