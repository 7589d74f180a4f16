#include "client/app/RegisterAllClasses.h"

#include "client/browser/windows/XiBrEditingImportItems.h"
#include "client/browser/files/XiBrFileListView.h"

#include "client/app/DemoApplication.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/netdb/XiBrNetworkDatabase.h"
#include "client/netdb/XiFsServerFile.h"
#include "client/browser/XiBrIntegrityProcess.h"
#include "client/browser/XiBrProcessing.h"
#include "client/browser/registration/XiBrControlKinds.h"
#include "client/browser/editor/XiBrActionEditResource.h"
#include "core/XiStartup.h"
#include "database/dbase/XiDbDBaseDatabase.h"
#include "framework/files/XiFsDiskFile.h"
#include "framework/files/XiFsFtpFile.h"
#include "framework/print/XiResPrint.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/memory/XiDbTextTable.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbUnresolved.h"
#include "database/model/XiDbValidateDef.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/optimizer/XiDbOptOp.h"
#include "dbrules/XiDbInfoActions.h"
#include "dbrules/XiDbIntegrityExpression.h"
#include "dbrules/XiDbIntegrityKinds.h"
#include "dbrules/XiDbValidateDefChar.h"
#include "dbrules/XiDbValidateKinds.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "host/services/CKRCorvel.h"
#include "host/services/XinTrace.h"
#include "impexp/XiDbExportItems.h"
#include "impexp/XiDbImportItems.h"
#include "qtreports/RWPreview.h"
#include "script/XiResClassRegistration.h"
#include "spreadsheet/XiSheetApplication.h"
#include "script/actions/XiResActionRegistry.h"

namespace {

constexpr int32_t kBaseDatabaseKind = 0;
constexpr int32_t kUnresolvedDatabaseKind = 7;
constexpr int32_t kFileDatabaseKind = 9;
constexpr int32_t kFileDatabase2Kind = 1;
constexpr int32_t kOdbcDatabaseKind = 2;
constexpr int32_t kDBaseDatabaseKind = 6;
constexpr int32_t kNetworkDatabaseKind = 5;

//! Registers the kind unless a layer's start-up registration made it already.
void RegisterKindOnce(int32_t kind, void (*registrar)(int32_t)) {
  if (!FindDatabaseKind(kind))
    registrar(kind);
}

} // namespace

void RegisterClientClasses() {
  XiStartup::Run();
  // Naming the script layer's registration here also links it into the program,
  // so that its start-up initialiser exists; it has run by now.
  if (ActionMakerCount() == 0)
    InstallScriptLayer();
  // The browser's actions, each at its place in id order; its group replaces the script layer's.
  RegisterBrowserActions();
  // The action that chooses what the resource editor shows.
  XiBrActionEditResourceImp::Register();
  // The actions that report schema facts of the open databases.
  RegisterDatabaseInfoActions();
  // The spreadsheet that the ad hoc import and export drives as "Excel.Application".
  xisheet::RegisterApplication();
  RegisterKindOnce(kBaseDatabaseKind, &RegisterBaseDatabaseKind);
  RegisterKindOnce(kUnresolvedDatabaseKind, &RegisterUnresolvedDatabaseKind);
  RegisterKindOnce(kFileDatabaseKind, [](int32_t kind) { XiDbCDMDatabaseImp::Register(kind); });
  RegisterKindOnce(kFileDatabase2Kind, [](int32_t kind) { XiDbCDM2DatabaseImp::Register(kind); });
  RegisterKindOnce(kOdbcDatabaseKind, [](int32_t kind) { XiDbODBCDatabaseImp::RegisterKind(kind); });
  RegisterKindOnce(kDBaseDatabaseKind, [](int32_t) { XiDbDBaseDatabaseImp::RegisterKind(); });
  RegisterKindOnce(kNetworkDatabaseKind, [](int32_t kind) { XiBrNetworkDatabaseImp::RegisterKind(kind); });
  // The tables a schema defines in memory.
  if (!FindTableKind(XiDbMemoryTableImp::kKindId))
    XiDbMemoryTableImp::RegisterKind();
  // The tables a schema keeps in comma-separated text files.
  if (!FindTableKind(XiDbTextTableImp::kKindId))
    XiDbTextTableImp::RegisterKind();
  // The views of view definitions that list files, folders or drives.
  XiBrFileListViewImp::RegisterKinds();
  // The controls that window resources place (the start-up made them, unless
  // the lists were emptied since): the browser's forms and data-entry fields
  // first, so that their records are the ones found.
  if (!HasResFactory(XiResFactoryList::Main, xi_res_kinds::kButton)) {
    RegisterBrowserControlKinds();
    RegisterControlKinds();
  }
  // The objects of print pages, registered once.
  XiResPrintClearMakers();
  XiResPrintRegisterMakers();
  // The kinds of validation definitions that schemas, fields and columns read.
  if (!FindValidateMaker(XiDbValidateDefCharImp::kPropertyId))
    RegisterValidateKinds();
  // The items of export definitions (the import items keep a list of their own).
  if (!HasExportMaker(XiDbExportFieldImp::kId))
    RegisterExportKinds();
  if (!HasImportMaker(XiDbImportFieldImp::kId))
    RegisterImportKinds();
  // The import definition editor's items, after the plain kinds.
  if (!HasImportMaker(XiBrEditingImportRecordImp::kId))
    RegisterEditingImportKinds();
  // The integrity rules that table definitions hold.
  if (!FindIntegrityMaker(XiDbIntegrityExpressionImp::kId))
    RegisterIntegrityKinds();
  if (!FindIntegrityMaker(XiBrIntegrityProcessImp::kId))
    XiBrIntegrityProcessImp::Register();
  // The row processing scripts of browser tables: before a change and after it.
  if (!FindIntegrityMaker(XiBrComplexProcessingImp::kId))
    RegisterIntegrityMaker(XiBrComplexProcessingImp::kId, &XiBrComplexProcessingImp::Make);
  XiDbTableImp::SetPostProcessingFactory(&XiBrPostChangeProcessingImp::Make);
  // The query plans and the ODBC statements are traced into the client's trace file.
  XiDbOptSetTraceWriter(&XinDebugLine);
  SetOdbcTraceWriter(&XinDebugLine);
  // Files on disk and over FTP are reached from the start on; files on the
  // server only once the link stands (RegisterAllClasses, after the start).
  XiFsDiskFileImp::RegisterScheme();
  XiFsFtpFileImp::RegisterScheme();
  // The report commands show their previews in the full preview dialog.
  RWPreview::Install();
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
  // Files on the server are reached once the link stands.
  XiFsServerFileImp::RegisterScheme();
}
