#include "client/browser/XiBrContext.h"

XI_DEFINE_IDENTITY(XiBrContextImp)

XiDbDatabase XiBrContextImp::FindDatabase(const XiString& name) const {
  for (const XiDbContextImp* context = this; context; context = context->GetEnclosing()) {
    for (int32_t index = 0; index < context->GetDatabaseCount(); ++index) {
      const XiDbDatabase database = context->DatabaseAt(index);
      if (database && database->GetName().Compare(name, 1) == 0)
        return database;
    }
  }
  return XiDbDatabase();
}

bool XiBrContextImp::CloseAndRemoveDatabases() {
  bool closed = true;
  while (GetDatabaseCount() > 0) {
    const XiDbDatabase database = DatabaseAt(GetDatabaseCount() - 1);
    if (database->IsOpen() && !database->Close(false))
      closed = false;
    (void)RemoveDatabase(database.Get());
  }
  return closed;
}
