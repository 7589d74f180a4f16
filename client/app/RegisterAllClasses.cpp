#include "client/app/RegisterAllClasses.h"

#include "client/app/DemoApplication.h"
#include "core/XiStartup.h"
#include "database/dbase/XiDbDBaseDatabase.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbUnresolved.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "host/services/CKRCorvel.h"

namespace {

constexpr int32_t kBaseDatabaseKind = 0;
constexpr int32_t kUnresolvedDatabaseKind = 7;

} // namespace

void RegisterClientClasses() {
  XiStartup::Run();
  RegisterBaseDatabaseKind(kBaseDatabaseKind);
  RegisterUnresolvedDatabaseKind(kUnresolvedDatabaseKind);
  XiDbODBCDatabaseImp::RegisterKind();
  XiDbDBaseDatabaseImp::RegisterKind();
}

void RegisterAllClasses(XinSystemSetup* setup) {
  // A second start (the automation object's StartCorvel) finds the application made.
  if (XiBrApplication::Instance())
    return;
  RegisterClientClasses();
  // The application object lives for the rest of the process: the host's
  // event function and the automation object reach it through Instance.
  auto* application = new DemoApplication();
  application->Start(setup);
  // Without a session bus the client runs on, only without its automation object.
  (void)XinAutomationRegister(&RegisterAllClasses);
}
