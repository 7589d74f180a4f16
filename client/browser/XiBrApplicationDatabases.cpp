#include "client/browser/XiBrApplicationDatabases.h"

#include "client/browser/XiBrCatalogTables.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinGeometry.h"

namespace xibr {

void UpdateSchemasRow(XiBrContextImp& context, const XiString& name) {
  const XiDbDatabase system = context.FindDatabase(XiString(XiBrContextImp::kSystemDatabaseName));
  if (!system)
    return;
  const XiDbTable table = system->FindTable(XiString("DatabaseSchemas"));
  if (auto* schemas = dynamic_cast<XiBrSchemasTableImp*>(table.Get()))
    (void)schemas->UpdateDatabase(name);
}

void UpdateMenuForMainWindow(const XiBrMenu& menuBar) {
  if (!menuBar)
    return;
  const XiWindow window = XiWindowImp::ForNative(XinMainWindowGet());
  if (window)
    menuBar->ApplyRulesToWindow(*window);
}

} // namespace xibr
