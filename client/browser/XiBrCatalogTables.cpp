#include "client/browser/XiBrCatalogTables.h"

#include "database/model/XiDbKey.h"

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

std::vector<XiDbTable> MakeCatalogTables(XiDbDatabaseImp& database) {
  return {XiDbTable(new XiBrSchemasTableImp(database)),   XiDbTable(new XiBrTablesTableImp(database)),
          XiDbTable(new XiBrFieldsTableImp(database)),    XiDbTable(new XiBrKeysTableImp(database)),
          XiDbTable(new XiBrIndexesTableImp(database)),   XiDbTable(new XiBrForeignKeysTableImp(database)),
          XiDbTable(new XiBrResourcesTableImp(database))};
}
