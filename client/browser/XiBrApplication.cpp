#include "client/browser/XiBrApplication.h"

#include "client/browser/XiBrArgument.h"
#include "client/browser/XiBrErrorDialog.h"
#include "client/browser/XiBrPdfPrinter.h"
#include "client/browser/XiBrProductVersion.h"
#include "client/browser/XiBrReportEnvironment.h"
#include "client/browser/XiBrEndHooks.h"
#include "script/XiResFunctionDef.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/XiDbImportExportDefinition.h"
#include "impexp/XiDbDefinitionSet.h"
#include "impexp/XiDbExportItem.h"
#include "core/BlockPool.h"
#include "core/XiDateTime.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbTable.h"
#include "database/model/XiDbValidateDef.h"
#include "database/views/XiDbView.h"
#include "framework/XiResControlFactory.h"
#include "framework/console/XiTextWindow.h"
#include "framework/files/XiFsFile.h"
#include "framework/print/XiResPrint.h"
#include "host/bitmap/XinBitmapCache.h"
#include "host/native/XinApp.h"
#include "host/native/XinSystem.h"
#include "host/services/CAboutDlg.h"
#include "host/services/XinDialogs.h"
#include "host/services/XinFiles.h"
#include "platform/XinHost.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "resources/project/XiResWaitCursor.h"
#include "script/XiResBuiltinClass.h"
#include "script/XiResTextParser.h"
#include "xi/XiEvent.h"
#include "script/actions/XiResActionRegistry.h"
#include "xi/XiPrefs.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

XiBrApplication* theApplication = nullptr;

//! Each error of the group as one line on the standard error, after the program's name.
void WriteErrorLines(const XiErrorGroupImp& group) {
  const QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit();
  for (int32_t index = 0; index < group.EntryCount(); ++index) {
    QString text = group.EntryAt(index)->GetMessage().ToQString();
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", program.constData(), text.toLocal8Bit().constData());
  }
  std::fflush(stderr);
}

//! The start-up interface: its class id and its title (the product's name and the version).
constexpr int32_t kStartupInterfaceClass = 1;
constexpr const char* kProductName = "Kestravane Corvel";
constexpr const char* kStartupTitle = "Kestravane Corvel Version 2012-1 build 828a";
//! The interface layer's preferences that the start switches on before the definition is read.
constexpr int32_t kStartPreferenceFirst = 35;
constexpr int32_t kStartPreferenceSecond = 11;

//! The catalogue message of a package fetch without a server.
constexpr int32_t kNoServerMessage = 3164;
// The native layer's errors.
constexpr int32_t kFatalSeverity = 1;
constexpr int32_t kFatalErrorMessage = 3071;
constexpr int32_t kNativeErrorMessage = 3072;
constexpr int32_t kNativeErrorCode = 110;
constexpr int32_t kLayerErrorFirst = 18000;
constexpr int32_t kLayerErrorLast = 18999;
constexpr int32_t kLayerErrorOffset = 13000;

//! The note this application installed as the action error sink; null when it found another installed.
const XiErrorImp* installedActionNote = nullptr;

} // namespace

XiBrApplication::XiBrApplication()
    : context(new XiBrContextImp()), normalErrorSink(new XiBrErrorDialogImp()),
      collectedErrors(new XiErrorGroupImp(0)), currentErrorSink(collectedErrors) {
  theApplication = this;
  XiBrServerLink::SetCurrent(this);
  backgroundColour = XinColorSystemGet(0);
  // Script functions take rows and views as parameters, and every call runs in a browser context.
  XiBrArgumentImp::Install();
  // The failures script actions leave behind are kept until a script shows them.
  SetLastScriptError(XiError(new XiErrorImp()));
  // What script actions report while they run is shown to the user as a note;
  // a sink installed before (a test's recorder) stays.
  if (!GetActionErrorSink()) {
    SetActionErrorSink(XiError(new XiBrErrorNoteImp()));
    installedActionNote = GetActionErrorSink().Get();
  }
  reportEnvironment_ = std::make_unique<XiBrReportEnvironment>(*this);
}

XiBrApplication::~XiBrApplication() {
  // The progress windows that scripts left open close before the other windows are asked.
  XiBrRunEndHooks(XiBrEndStage::kBeforeWindows);
  // The windows go first: their close handlers may still reach the application and its context.
  (void)XiWindowImp::CloseAllWindows(nullptr);
  menuBar.Clear();
  testSuiteMenuBar.Clear();
  testSuitePopupMenu.Clear();
  XiBrMenuImp::ClearCurrentMenu(XiBrMenu());
  // A drop's rows and table go before the databases they belong to.
  XiBrRunEndHooks(XiBrEndStage::kAfterMenus);
  watchedFiles.clear();
  // The actions and rules go while the context they run in still stands.
  startActions.Clear();
  exitAction.Clear();
  testSuiteActions.Clear();
  databaseStateRules.clear();
  if (XinErrorHandlerGet() == &XiBrApplication::HandleNativeError)
    XinErrorHandlerSet(nullptr);
  if (XinBitmapCache::FileHook() == &XiBrApplication::FindBitmapResourceHook)
    XinFileResolverSet(nullptr);
  if (context)
    context->ClearVariables();
  context.Clear();
  if (theApplication == this) {
    theApplication = nullptr;
    XiBrServerLink::SetCurrent(nullptr);
    // The PDF printers that the start registered go with the application: a later application in
    // the same process would otherwise print through them on a printer of that name.
    XiBrPdfPrinterNamesRelease();
    SetArgumentMaker(nullptr);
    SetScopeMaker(nullptr);
    SetLastScriptError(XiError());
    if (installedActionNote && GetActionErrorSink().Get() == installedActionNote)
      SetActionErrorSink(XiError());
    installedActionNote = nullptr;
  }
}

XiBrApplication* XiBrApplication::Instance() { return theApplication; }

void XiBrApplication::Start(XinSystemSetup* setup) {
  // The client's start may have taken the arguments already (without its own steps).
  if (setup && arguments.Count() == 0) {
    for (int32_t index = 0; index < setup->argc; ++index)
      arguments.Append(XiString(setup->argv[index]));
  }
  XinErrorHandlerSet(&XiBrApplication::HandleNativeError);
  XinAboutBoxProductSet(QString::fromLatin1(kProductName), QString::fromLatin1(kXiBrProductVersion));
  XiBrPdfPrinterRegister(XiString(kXiBrPdfPrinterName));
  XinSetWaitCursorHook(&XinBeginWaitCursor);
  XinFileResolverSet(&XiBrApplication::FindBitmapResourceHook);
  title = XiString(kDefaultTitle);
  startupInterface = XiHandle<XiInterfaceImp>(new XiInterfaceImp(kStartupInterfaceClass));
  startupInterface->SetTitle(XiString(kStartupTitle));
  xi_set_pref(kStartPreferenceFirst, 1);
  xi_set_pref(kStartPreferenceSecond, 1);
  if (setup)
    runStartActions = setup->start_actions;
  context->AddSystemDatabase();
  // No script-definition version is imposed: projectVersion names this
  // browser, not a definition, and every project's definition carries its own
  // (the bundled sample's says "1.0"), so imposing it would report 617 at
  // every start for a project the browser reads just the same. The sink is the
  // one the start reports into, collectedErrors unless a caller redirected it.
  if (!clientMode)
    mainProject = OpenProject(projectName, XiString(), expectedProjectVersion, currentErrorSink);
  if (mainProject)
    PrepareMainProject();
  if (mainProject) {
    applicationResource_ = GetApplicationResource();
    if (applicationResource_) {
      WatchResourceFiles(applicationResource_, mainProject);
      // A fetched project's definition may carry elements of a newer server:
      // only a definition read from disk has its unknown elements reported.
      XiResource reader = applicationResource_;
      while (reader->Next()) {
        if (!ReadApplicationProperty(reader) && !clientMode)
          (void)reader->ReportUnexpectedProperty();
      }
    }
    openProjects.Append(mainProject);
  }
  if (testMode)
    OpenTestSuite();
  context->ResolveDeferred();
  // A PDF printer of another name prints through the same routines.
  if (!(settings_.pdfPrinterName == kXiBrPdfPrinterName)) {
    XiBrPdfPrinterNameSet(settings_.pdfPrinterName);
    XiBrPdfPrinterRegister(settings_.pdfPrinterName);
  }
  if (!setup)
    return;
  XiProjectSettings settings;
  settings.title = title.GetText();
  // The record keeps pointing at the title, which lives as long as the application.
  PrepareSystemSetup(setup, title, settings, frameOption != 0);
  FillSystemSetup(*setup);
}

void XiBrApplication::FillSystemSetup(XinSystemSetup& setup) const {
  setup.workbook_mode = settings_.tabbedWindows;
  setup.custom_caption = settings_.legacyFrameOption;
  setup.paint_background = paintBackground;
  setup.status_bar = settings_.statusBar;
  setup.has_minimize_box = settings_.minimizeBox;
  setup.has_system_menu = settings_.systemMenu;
  setup.workbook_tab_limit = settings_.tabSetting;
}

XiResource XiBrApplication::GetApplicationResource() {
  if (!mainProject)
    return XiResource();
  return mainProject->GetResource(XiString(kApplicationResource), kApplicationKind, XiString(kApplicationResource), true);
}

XiString XiBrApplication::TransferFile(const XiString& package, const XiString& folder) {
  XiString text;
  return GetString(text, kNoServerMessage);
}

bool XiBrApplication::End() {
  // The menu that ran the last command is released before the windows and databases go.
  XiBrMenuImp::ClearCurrentMenu(XiBrMenu());
  XiApplication::OnTaskDestroy();
  return context->CloseAndRemoveDatabases();
}

int16_t XiBrApplication::HandleNativeError(int32_t code, int32_t severity, int32_t line) {
  XiBrApplication* application = Instance();
  if (!application)
    return 0;
  XiString text;
  if (severity == kFatalSeverity) {
    application->ShowError("%s", GetStringDefault(text, kFatalErrorMessage, "Fatal error %d.", code).GetText());
    return 1;
  }
  if (code >= kLayerErrorFirst && code <= kLayerErrorLast)
    (void)application->ReportError(kNativeErrorCode, GetString(text, code - kLayerErrorOffset));
  else
    (void)application->ReportError(kNativeErrorCode, GetStringDefault(text, kNativeErrorMessage, "Error %d.", code));
  return 0;
}

std::optional<QByteArray> XiBrApplication::FindBitmapResource(const XiString& name) const {
  for (const XiResProject* project : {&mainProject, &testSuiteProject, &extraBitmapProject}) {
    if (!*project)
      continue;
    const std::optional<std::vector<uint8_t>> bytes = (*project)->LoadBitmap(name);
    if (bytes)
      return QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
  }
  return std::nullopt;
}

std::optional<QByteArray> XiBrApplication::FindBitmapResourceHook(const QString& name) {
  const XiBrApplication* application = Instance();
  if (!application)
    return std::nullopt;
  return application->FindBitmapResource(XiString(name));
}

bool XiBrApplication::EvaluateScriptText(const XiString& text) {
  EnterErrorScope();
  const XiResVariableContext scope(new XiResVariableContextImp());
  scope->SetParent(XiResVariableContext(context.Get()));
  XiResTextParser parser(collectedErrors, text, XiExprContext(scope.Get()));
  const XiExpr expression = parser.ParseExpression(false, XiString(), 0);
  bool answer = FlushCollectedErrors();
  if (answer)
    answer = expression && expression->Evaluate(*scope.Get()).AsBool();
  answer = FlushCollectedErrors() && answer;
  LeaveErrorScope();
  return answer;
}

void XiBrApplication::SetDefaultFont(const XiFont& font) { xi_font_default_set(font); }

bool XiBrApplication::ReportErrorObject(const XiError& error) {
  return ReportError(error->GetCode(), error->GetMessage());
}

void ShutdownBrowserGlobals() {
  // The resource being edited holds its file and the project: they go before the registries.
  XiBrRunEndHooks(XiBrEndStage::kFirstGlobal);
  ReleasePdfPrinterLibrary();
  XiBrPdfPrinterNamesRelease();
  XinSetWaitCursorHook(nullptr);
  ReleaseReportWriterStatics();
  ClearActionMakers();
  ClearResClassFactories();
  ClearResFactoryList(XiResFactoryList::Columns); // the lists' column makers
  ClearIntegrityMakers();
  ClearValidateMakers();
  XiDbValidateDefImp::SetNullAsEmpty(false);
  XiDbTableImp::SetPostProcessingFactory(nullptr);
  ClearTableKinds();
  ClearDatabaseKinds();
  XiResPrintClearMakers();
  ClearViewMakers();
  ClearClassMakers();
  ClearStringTables();
  SetGlobalDatabaseScope(XiDbDatabase());
  XiBrRunEndHooks(XiBrEndStage::kGlobalTables);
  ReleaseImportExportDefinitions();
  ClearDefinitionSets();
  ClearImportMakers();
  ClearExportMakers();
  XiDateTimeImp::ClearPictures();
  // The file-name schemes ("file", "ftp", "server") go with the run.
  XiFsClearSchemes();
  XiBrPdfPrinterNameSet(XiString());
  // Last: the pools no object of the run still uses go; the others go with their last block.
  BlockPool::TearDownAll();
}

bool XiBrApplication::ReportError(int32_t code, const XiString& text) {
  return currentErrorSink->Report(code, text);
}

void XiBrApplication::SetErrorSink(const XiError& sink) {
  normalErrorSink = sink;
  currentErrorSink = sink;
}

void XiBrApplication::EnterErrorScope() {
  if (++errorScopeDepth == 1)
    currentErrorSink = collectedErrors;
}

void XiBrApplication::LeaveErrorScope() {
  if (--errorScopeDepth == 0)
    currentErrorSink = normalErrorSink;
}

bool XiBrApplication::FlushCollectedErrors() {
  if (!collectedErrors->HasError())
    return true;
  if (beginning_)
    WriteErrorLines(*collectedErrors);
  // The group itself, also after the scope closed: the current sink is then the normal one.
  const bool result = collectedErrors->ReportTo(normalErrorSink);
  collectedErrors->Clear();
  return result;
}

XiResProject XiBrApplication::FindProjectForName(const XiString& name) const {
  const char* dot = std::strchr(name.GetText(), '.');
  if (!dot)
    return mainProject;
  const XiString prefix = name.Mid(0, static_cast<int32_t>(dot - name.GetText()) - 1);
  for (int32_t index = 0; index < openProjects.Count(); ++index) {
    const XiResProject& project = *openProjects.SlotAt(index);
    if (project && project->GetQualifierName() == prefix)
      return project;
  }
  return mainProject;
}

bool XiBrApplication::MayEnd() {
  if (ending)
    return false;
  ending = 1;
  const bool may = RunExitAction(mayEndExitRunning_) && XiApplication::QueryQuit() && PrepareEnd(false, XiString());
  ending = 0;
  return may;
}

bool XiBrApplication::EndWithQuestion(bool immediate, const XiString& question, bool runExitAction) {
  if (ending)
    return false;
  ending = 1;
  const bool may = (!runExitAction || RunExitAction(questionExitRunning_)) && XiApplication::QueryQuit() &&
                   PrepareEnd(immediate, question);
  ending = 0;
  return may;
}

bool XiBrApplication::RunExitAction(uint8_t& running) {
  if (!exitAction || running)
    return true;
  running = 1;
  const XiValue result = XiValue::InitFromBool(1);
  const XiResActionStatus status = exitAction->Execute(*context.Get(), result);
  running = 0;
  return status != XiResActionStatus::Abort && !(status == XiResActionStatus::Return && !result.AsBool());
}

bool XiBrApplication::PrepareEnd(bool immediate, const XiString& question) {
  EnterErrorScope();
  (void)FlushCollectedErrors(); // what was collected is shown; the end is decided below
  bool may = true;
  if (immediate) {
    const XiDbDatabase database = GetContextDatabase();
    if (database && database->IsOpen())
      (void)(saveOnImmediateEnd ? database->Close(false) : database->CloseDiscard(false));
  } else {
    const XiString& asked = question.IsEmpty() ? exitQuestion : question;
    // Escape or the close box keeps the application: the question answers Cancel.
    const XinDismissAnswersLast cancelLast;
    may = asked.IsEmpty() || Ask("OK", "Cancel", nullptr, "%s", asked.GetText()) != 1;
    may = may && context->MayCloseDatabases();
  }
  // The consoles scripts opened survive every window: they go once the end is certain.
  if (may) {
    XiBrRunEndHooks(XiBrEndStage::kEndCertain);
    CloseAllConsoles();
  }
  LeaveErrorScope();
  return may;
}

void XiBrApplication::AddOpenContext(const XiBrContext& openContext) {
  for (int32_t index = 0; index < openContexts.Count(); ++index) {
    if (openContexts.SlotAt(index)->Get() == openContext.Get())
      return;
  }
  openContexts.Append(openContext);
}

void XiBrApplication::RemoveOpenContext(const XiBrContextImp* openContext) {
  for (int32_t index = 0; index < openContexts.Count(); ++index) {
    if (openContexts.SlotAt(index)->Get() == openContext) {
      openContexts.RemoveAt(index);
      return;
    }
  }
}

void XiBrApplication::RequestRefresh() {
  if (refreshing)
    refreshAgain = 1;
}

void XiBrApplication::AddWatchedFile(const XiString& folder, const XiString& file) {
  if (!watchFiles)
    return;
  for (const auto& watched : watchedFiles) {
    if (watched->GetFolder() == folder && watched->GetFileName() == file)
      return;
  }
  watchedFiles.push_back(std::make_unique<XiBrWatchedFile>(
      folder, file, this, [this](const XiString& changedFolder, const XiString& changedFile) {
        NoteWatchedFileChanged(changedFolder, changedFile);
        XinMainWindowUserEventPost();
      }));
}

void XiBrApplication::NoteWatchedFileChanged(const XiString& folder, const XiString& file) {
  // While a change is pending later ones are not recorded.
  if (!watchFiles || watchedFileChanged)
    return;
  watchedFileChanged = 1;
  changedFileName = file;
  changedFileFolder = folder;
}

const XiBrTestController& XiBrApplication::GetTestController() {
  if (!testController_)
    testController_ = XiBrTestControllerImp::Make(*this);
  return testController_;
}

void XiBrApplication::OnInterfaceEvent(const XiHandle<XiWindowImp>& window, XI_EVENT& event) {
  if (testMode && event.type == XIE_XIN_EVENT)
    GetTestController()->RecordNativeEvent(window ? window->GetNativeWindow() : nullptr, event.native);
}

void XiBrApplication::OnTaskEvent(XinWindow* window, XinEvent& event) {
  if (testMode)
    GetTestController()->RecordNativeEvent(window, event);
}

namespace {

//! The message formatted into a text of at most the dialogs' size (a longer one is cut).
std::string FormatDialogText(const char* format, va_list arguments) {
  char text[XiBrApplication::kDialogTextSize];
  std::vsnprintf(text, sizeof text, format, arguments);
  return text;
}

} // namespace

int16_t XiBrApplication::Ask(const char* first, const char* second, const char* third, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = FormatDialogText(format, arguments);
  va_end(arguments);
  XiBrTestControllerImp& controller = *GetTestController();
  if (controller.IsPlayingBack())
    return controller.ReplayAsk(first, second, third, text.c_str());
  if (controller.IsRecording())
    return controller.RecordAsk(first, second, third, text.c_str());
  return XiApplication::Ask(first, second, third, "%s", text.c_str());
}

void XiBrApplication::ShowError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = FormatDialogText(format, arguments);
  va_end(arguments);
  XiBrTestControllerImp& controller = *GetTestController();
  if (controller.IsPlayingBack())
    controller.ReplayErrorBox(text.c_str());
  else if (controller.IsRecording())
    controller.RecordError(text.c_str());
  else
    XiApplication::ShowError("%s", text.c_str());
}

void XiBrApplication::ShowNote(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = FormatDialogText(format, arguments);
  va_end(arguments);
  XiBrTestControllerImp& controller = *GetTestController();
  if (controller.IsPlayingBack())
    controller.ReplayNote(text.c_str());
  else if (controller.IsRecording())
    controller.RecordNote(text.c_str());
  else
    XiApplication::ShowNote("%s", text.c_str());
}

int16_t XiBrApplication::ChooseFile(const char* title, XinFileSpec* file, int16_t save) {
  XiBrTestControllerImp& controller = *GetTestController();
  if (controller.IsPlayingBack())
    return controller.ReplayFileDialog(title, file, save);
  if (controller.IsRecording())
    return controller.RecordFile(title, file, save);
  return XiApplication::ChooseFile(title, file, save);
}

int16_t XiBrApplication::ChooseFolder(const char* title, XinFileSpec* file) {
  XiBrTestControllerImp& controller = *GetTestController();
  if (controller.IsPlayingBack())
    return controller.ReplayFolderDialog(title, file);
  if (controller.IsRecording())
    return controller.RecordFolder(title, file);
  return XiApplication::ChooseFolder(title, file);
}

char* XiBrApplication::Prompt(const char* message, char* buffer, int32_t size) {
  XiBrTestControllerImp& controller = *GetTestController();
  if (controller.IsPlayingBack())
    return controller.ReplayPrompt(message, buffer, size);
  if (controller.IsRecording())
    return controller.RecordPrompt(message, buffer, size);
  return XiApplication::Prompt(message, buffer, size);
}

bool XiBrApplication::ChooseColor(int32_t color, int32_t* out) {
  XiBrTestControllerImp& controller = *GetTestController();
  if (controller.IsPlayingBack())
    return controller.ReplayColorDialog(color, out);
  if (controller.IsRecording())
    return controller.RecordColour(color, out);
  return XiApplication::ChooseColor(color, out);
}
