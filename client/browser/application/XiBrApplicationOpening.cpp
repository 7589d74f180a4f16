// Opening the application's databases in their four modes, and bringing an
// older one up to the project: an older storage format (code 213) is
// converted by the database itself, an older schema (code 212) through the
// project's conversion definitions, after the user's answer (and, when asked
// for, the analysis of what the conversion will do, also written to
// "analyze.txt" when it is long).
#include "client/browser/XiBrApplication.h"

#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"

#include "client/browser/XiBrErrorScope.h"
#include "client/browser/application/AnalysisWindow.h"
#include "client/browser/XiBrApplicationDatabases.h"
#include "client/browser/XiBrProgressBar.h"
#include "client/browser/application/XiBrSchemaConversion.h"
#include "client/netdb/XiBrNetworkDatabase.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "platform/XinHost.h"

#include <QCoreApplication>


namespace {

// The error codes a failed open leaves.
constexpr int32_t kCodeNoDatabase = 210;
constexpr int32_t kCodeOlderSchema = 212;
constexpr int32_t kCodeOlderFormat = 213;
constexpr int32_t kCodeTablesFailed = 204;
// The catalogue messages.
constexpr int32_t kMsgOtherUsers = 3291;
constexpr int32_t kMsgNoConversion = 3062;
constexpr int32_t kMsgConverting = 3063;
constexpr int32_t kMsgTablesFailed = 2202;
// The answers of the conversion question.
constexpr int16_t kAnswerCancel = 0;
constexpr int16_t kAnswerAnalyze = 2;

} // namespace

bool XiBrApplication::OpenDatabase(const XiDbDatabase& given, const XiString& first, const XiString& second,
                                   const XiString& third, const XiString& fourth, int32_t mode) {
  if (first.IsEmpty())
    return false;
  const XiDbDatabase database = given ? given : GetContextDatabase();
  if (!database)
    return false;
  const XiString texts[4] = {first, second, third, fourth};
  const XiError& error = database->GetErrorRef();
  XinBeginWaitCursor();
  if (database->Open(first, second, third, fourth)) {
    if (mode == kOpenCreate) {
      (void)xibr::CloseSaving(*database);
      if (Ask("Cancel", "Overwrite", nullptr, "%s", "Database already exists.  Do you want to overwrite?") ==
          kAnswerCancel)
        return false;
      (void)database->RemoveFiles(first);
    }
  } else {
    if (dynamic_cast<XiBrNetworkDatabaseImp*>(database.Get()))
      return false; // databases of the server are never converted here
    if (error->GetCode() == kCodeOlderFormat) {
      const XiString question = error->GetMessage();
      const int16_t answer = Ask("Cancel", "Convert", nullptr, "%s", question.GetText());
      error->Clear();
      if (answer == kAnswerCancel || !ConvertStorageFormat(*database, texts))
        return false;
      (void)database->Open(first, second, third, fourth);
    }
    if (error->GetCode() == kCodeOlderSchema) {
      if (!ConvertSchema(*database, texts, mode))
        return false;
    } else if (error->HasError()) {
      if (error->GetCode() != kCodeNoDatabase || mode == kOpenExisting || mode == kOpenWithoutConversion)
        return false;
      mode = kOpenCreate;
      error->Clear();
    }
  }
  XinBeginWaitCursor();
  if (mode == kOpenCreate && (!database->Create(first, second, third, fourth) || !SaveMadeDatabase(*database, texts)))
    return false;
  PrepareOpenedDatabase(*database);
  return true;
}

bool XiBrApplication::SaveMadeDatabase(XiDbDatabaseImp& database, const XiString texts[4]) {
  // A database worked on in a copy is saved at once with the stores of its tables, which its first
  // use would make in the copy: its making is then no change for the end to ask about.
  if (!database.IsWorkOnCopy())
    return true;
  for (int32_t index = 0; index < database.GetTableCount(); ++index)
    (void)database.TableAt(index)->OpenStorage(); // a table without a store of its own has none to make
  if (!database.IsSchemaChanged())
    return true;
  return database.Close(true) && database.Open(texts[0], texts[1], texts[2], texts[3]);
}

bool XiBrApplication::ConvertStorageFormat(XiDbDatabaseImp& database, const XiString texts[4]) {
  XiBrProgressBarImp progress(XiString("Convert Database"), true, false, false);
  int32_t kind = 0;
  const XiString definitionName = context->GetDefinitionOfDatabase(&database, kind);
  auto* file = dynamic_cast<XiDbFileDatabaseImp*>(&database);
  if (!file)
    return false; // only the file database has an older storage format
  // The stored schema may be older too: the conversion definitions give its schema.
  XiDbConversionDefListImp definitions;
  const XiResProject project = FindProjectForName(definitionName);
  XiResource resource;
  if (project && !definitionName.IsEmpty()) {
    XiBrErrorScope scope(this);
    resource = project->GetResource(definitionName, XiBrSchemaConversion::kConversionKind,
                                    XiString(XiBrSchemaConversion::kConversionKindName), true);
    collectedErrors->Clear(); // a project without conversion definitions converts the format alone
  }
  XiBrSchemaConversion conversion;
  if (resource)
    conversion.ReadDefinitions(resource);
  XiDbDatabase schema;
  XiString schemaName;
  XiString storedVersion;
  if (file->ReadStoredVersion(texts[0]))
    storedVersion = database.GetStoredVersion();
  if (!storedVersion.IsEmpty())
    schema = conversion.FindSchemaDatabase(project, storedVersion, kind, *context, schemaName, normalErrorSink);
  if (schema)
    definitions.Add({storedVersion, schema});
  const bool converted = file->ConvertDatabase(texts[0], &progress, texts[1], texts[2], &definitions);
  if (schema)
    (void)context->RemoveDatabase(schema.Get());
  return converted;
}

bool XiBrApplication::ConvertSchema(XiDbDatabaseImp& database, const XiString texts[4], int32_t mode) {
  const XiError& error = database.GetErrorRef();
  while (error->GetCode() == kCodeOlderSchema) {
    if (mode == kOpenWithoutConversion)
      return false;
    XiString text;
    if (!olderProjectFilesRemoved) {
      error->Clear();
      database.ReportError(kCodeNoDatabase,
                           GetStringDefault(text, kMsgOtherUsers,
                                            "A database conversion is required, but other users are currently "
                                            "running with an older project.  The conversion cannot be performed "
                                            "until all other users are disconnected."));
      return false;
    }
    int32_t kind = 0;
    const XiString definitionName = context->GetDefinitionOfDatabase(&database, kind);
    if (definitionName.IsEmpty())
      return false;
    const XiString question = error->GetMessage();
    const int16_t answer = Ask("Cancel", "Convert", "Analyze", "%s", question.GetText());
    error->Clear();
    if (answer == kAnswerCancel)
      return false;
    XinBeginWaitCursor();
    const XiResProject project = FindProjectForName(definitionName);
    XiBrSchemaConversion definitions;
    {
      XiBrErrorScope scope(this);
      XiResource resource = project ? project->GetResource(definitionName, XiBrSchemaConversion::kConversionKind,
                                                           XiString(XiBrSchemaConversion::kConversionKindName), true)
                                    : XiResource();
      (void)FlushCollectedErrors();
      if (!resource)
        return false;
      definitions.ReadDefinitions(resource);
    }
    XiString schemaName;
    // A definition skipped for its missing schema is shown, and another that serves still converts.
    const XiDbDatabase stored = definitions.FindSchemaDatabase(project, database.GetStoredVersion(), kind, *context,
                                                               schemaName, normalErrorSink);
    if (!stored) {
      ShowError("%s", GetStringDefault(text, kMsgNoConversion, "No database conversion applies to version %s.",
                                       database.GetStoredVersion().GetText())
                          .GetText());
      return false;
    }
    // The database of the stored schema opens the stored files and converts them.
    const auto drop = [this, &stored](bool close) {
      if (close)
        (void)xibr::CloseSaving(*stored);
      (void)context->RemoveDatabase(stored.Get());
    };
    stored->SetWorkOnCopy(database.IsWorkOnCopy());
    stored->SetDebugging(database.IsDebugging());
    if (!stored->Open(texts[0], texts[1], texts[2], texts[3])) {
      (void)stored->GetErrorRef()->ReportTo(normalErrorSink);
      drop(false);
      return false;
    }
    const XiErrorGroup group(new XiErrorGroupImp(0));
    if (!stored->CheckDefinitions(group)) {
      (void)normalErrorSink->Report(kCodeTablesFailed,
                                    GetStringDefault(text, kMsgTablesFailed,
                                                     "The tables of database %s (version %s, conversion %s, %s) "
                                                     "do not match their stored definitions.",
                                                     stored->GetName().GetText(), database.GetStoredVersion().GetText(),
                                                     schemaName.GetText(), texts[0].GetText()));
      (void)group->ReportTo(normalErrorSink);
      drop(true);
      return false;
    }
    XiDbConversionImp conversion;
    {
      XiBrErrorScope scope(this);
      const XiErrorGroup conflicts(new XiErrorGroupImp(0));
      XiBrSchemaConversion::Prepare(*stored, database, conversion, definitions.RenamesOf(schemaName),
                                    XiError(conflicts.Get()), definitions.TablesOf(schemaName));
      (void)conflicts->ReportTo(normalErrorSink);
      (void)FlushCollectedErrors();
      if (project->GetErrorSink()->HasError() || conflicts->HasError()) {
        drop(true);
        return false;
      }
    }
    if (answer == kAnswerAnalyze) {
      const XiString analysis = XiBrSchemaConversion::ReportText(conversion);
      (void)XiBrSchemaConversion::WriteLongAnalysis(analysis);
      if (!RunAnalysisWindow(analysis)) {
        drop(true);
        return false;
      }
    }
    XinBeginWaitCursor();
    XiBrProgressBarImp progress(GetStringDefault(text, kMsgConverting, "Converting database from version %s to %s",
                                                 stored->GetVersion().GetText(), database.GetVersion().GetText()),
                                false, false, false);
    if (!XiBrSchemaConversion::Convert(*stored, conversion, database, &progress)) {
      if (stored->GetErrorRef()->HasError())
        (void)stored->GetErrorRef()->ReportTo(normalErrorSink);
      if (error->HasError())
        (void)error->ReportTo(normalErrorSink);
      drop(true);
      return false;
    }
    drop(true);
    database.SetOpenOnStart(true);
    (void)database.Open(texts[0], texts[1], texts[2], texts[3]);
  }
  return !error->HasError();
}

void XiBrApplication::PrepareOpenedDatabase(XiDbDatabaseImp& database) {
  xibr::UpdateSchemasRow(*context, database.GetName());
  if (database.IsWriteProtected()) {
    database.SetWriteProtected(false);
    // The controls of every open window take the database's new state.
    XiApplicationWindowIter windows;
    for (bool more = windows.First(); more; more = windows.Next()) {
      if (const XiHandle<XiInterfaceImp>& itf = windows.Current()->GetInterface())
        itf->BroadcastRefresh();
    }
  }
  // A global filter set while the database was open earlier does not outlive its reopening.
  for (int32_t index = 0; index < database.GetTableCount(); ++index)
    database.TableAt(index)->SetRestriction(XiExpr());
  RunDatabaseStateAction(database.GetName(), true);
  if (menuBar) {
    if (&database == GetContextDatabase().Get()) {
      UpdateMenuEnabling(2, true);
      UpdateMenuEnabling(3, false);
    }
    xibr::UpdateMenuForMainWindow(menuBar);
  }
  contextDatabaseChanged = 0;
}

bool XiBrApplication::RunAnalysisWindow(const XiString& text) {
  const XiHandle<AnalysisWindowImp> window(new AnalysisWindowImp(text));
  if (!window->Create())
    return false;
  // The conversion waits for the window: its buttons or its frame close it.
  while (!window->IsClosed())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return !window->IsCancelled();
}
