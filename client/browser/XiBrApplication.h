// The browser application object: the one application of the process
// (XiBrApplication::Instance), which keeps the project, the browser context in
// which the application's actions run, the error routing and the start-up
// settings of the command line. The client's application object
// (DemoApplication) derives it and puts the server link in place of the
// gateway operations, which here answer that no link exists. While it lives
// it is the current server link of the network database and the server files.
//
// Error routing: ReportError goes to the current sink. At construction that
// is the collecting group, so every error of the start is collected; the
// outermost error scope switches to the collecting group on entry and back to
// the normal sink on exit, and FlushCollectedErrors hands what was collected
// to the normal sink.
#pragma once

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrTestController.h"
#include "client/browser/XiBrWatchedFile.h"
#include "client/browser/XiBrDatabaseStateRule.h"
#include "client/browser/XiBrMenu.h"
#include "client/browser/XiBrPopupMenu.h"
#include "client/netdb/XiBrServerLink.h"
#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiErrorGroup.h"
#include "core/XiString.h"
#include "core/XiVariableList.h"
#include "framework/app/XiApplication.h"
#include "framework/control/XiBitmap.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "host/contract/XinContract.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiGeometry.h"
#include "xi/XiFont.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class XiBrReportEnvironment;

class XiBrApplication : public QObject, public XiApplication, public XiBrServerLink {
  Q_OBJECT
public:
  //! The title of the application when the project sets none.
  static constexpr const char* kDefaultTitle = "Kestravane Corvel";
  //! The kind and name of the application definition resource.
  static constexpr int32_t kApplicationKind = 3594;
  static constexpr const char* kApplicationResource = "Application";

  XiBrApplication();
  ~XiBrApplication() override;
  XiBrApplication(const XiBrApplication&) = delete;
  XiBrApplication& operator=(const XiBrApplication&) = delete;

  //! The one application; null before it is made and after it went.
  static XiBrApplication* Instance();

  // ---- the browser operations
  //! Installs the native error hook, the PDF printer and the project reader's
  //! wait cursor, makes the start-up interface, opens the project named by
  //! projectName from disk unless the client put one in place (clientMode),
  //! reads its application resource (and in test mode the test suite),
  //! registers a PDF printer of another name, and prepares the host's
  //! start-up record (the framework's PrepareSystemSetup).
  virtual void Start(XinSystemSetup* setup);
  //! The host's switches of the main frame from the application definition
  //! (system menu, minimize box, tabbed windows, legacy frame, painted
  //! background, status bar, each widened to 16 bits) and its tab setting.
  void FillSystemSetup(XinSystemSetup& setup) const;
  //! Whether Begin runs the start actions (the start-up record's switch).
  bool RunsStartActions() const { return runStartActions != 0; }
  virtual bool AllowsTextProjects() { return true; }
  //! Sends the message without waiting; nothing without a link.
  virtual void PostMessage(const XiResNode& message) {}
  //! The next message the server pushed; empty without a link.
  virtual XiResource TakePushedMessage() { return XiResource(); }
  //! Sends the request and waits for its reply; the empty handle means failure.
  XiResource RoundTrip(const XiResNode& request) override { return XiResource(); }
  bool IsConnected() override { return false; }
  //! A link option as the hello set it; empty without a link.
  virtual XiString GetLinkText(const XiString& name) { return XiString(); }
  //! Brings a file package of the server into a folder; the error text, empty on success.
  virtual XiString TransferFile(const XiString& package, const XiString& folder);
  virtual bool ContinueStartup() { return true; }
  virtual void SignalDatabaseChange() {}
  //! The main project's resource "Application" of kind 3594; empty without one.
  virtual XiResource GetApplicationResource();
  //! One element of the application definition; false when it is not one of
  //! its elements (the caller reports it as unexpected).
  virtual bool ReadApplicationProperty(XiResource& reader);
  //! Opens the project of the name (numbered project files first, when they
  //! are on; the file dialog when it is missing). The sink's earlier errors
  //! stay ahead of those of opening. Empty when no project was opened.
  virtual XiResProject OpenProject(const XiString& name, const XiString& version, const XiString& expectedVersion,
                                   const XiError& sink);
  //! The newest of the numbered project files "<name>NN.krb" (1 to 99, probed
  //! while fewer than 20 in a row are missing) becomes "<name>.krb" once the
  //! plain and the older numbered files are deleted, and the name is the
  //! answer; when a deletion fails, removedAll is false and the newest file's
  //! own path is the answer. Without numbered files the name.
  static XiString ResolveNumberedProjectFile(const XiString& name, bool& removedAll);
  //! The full paths of the ";"-separated folders, relative ones in the program's
  //! folder, up to the first that cannot be entered, joined by ";".
  static XiString ResolveSearchFolders(const XiString& path, const XiString& programFolder);
  bool OlderProjectFilesRemoved() const { return olderProjectFilesRemoved != 0; }
  const XiResProject& GetTestSuiteProject() const { return testSuiteProject; }
  const XiString& GetTestSuiteMenuBarName() const { return testSuiteMenuBarName; }
  //! The framework's begin operation, once the main window exists: opens the
  //! first window the application definition names; false ends the start.
  virtual bool Begin();
  bool OnTaskCreate() override { return Begin(); }

  // ---- the framework application's side
  //! The host's native event 38: the link to the server closed.
  virtual void ConnectionLost() {}
  //! The host's native event 39: requests the server pushed are waiting.
  virtual void RunServerCommands() {}
  void OnMain38() override { ConnectionLost(); }
  void OnMain39() override { RunServerCommands(); }
  //! The framework asks before the application ends: MayEnd.
  bool QueryQuit() override { return MayEnd(); }

  // ---- dialogs: through the test controller while a test is recorded or played back
  //! The longest formatted message of a dialog; a longer one is cut there.
  static constexpr int32_t kDialogTextSize = 3200;
  int16_t Ask(const char* first, const char* second, const char* third, const char* format, ...) override
      __attribute__((format(printf, 5, 6)));
  void ShowError(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  int16_t ChooseFile(const char* title, XinFileSpec* file, int16_t save) override;
  int16_t ChooseFolder(const char* title, XinFileSpec* file) override;
  void ShowNote(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  char* Prompt(const char* message, char* buffer, int32_t size) override;
  bool ChooseColor(int32_t color, int32_t* out) override;
  //! The interface test recorder's controller, made on first use.
  const XiBrTestController& GetTestController();
  //! In test mode, a native event of an interface (an interface event of type 10) goes to the
  //! recorder with the interface's window.
  void OnInterfaceEvent(const XiHandle<XiWindowImp>& window, XI_EVENT& event) override;
  //! In test mode, every native event of the main window goes to the recorder.
  void OnTaskEvent(XinWindow* window, XinEvent& event) override;

  // ---- the end of the application
  //! Whether the application may end: the exit action (a return with a false
  //! result or an abort keeps it running), the framework's own check that
  //! closes the windows, then PrepareEnd. False at once while an end is
  //! being prepared.
  bool MayEnd();
  //! As MayEnd for the Exit action: the exit action runs only when asked, and
  //! PrepareEnd gets the immediate flag and the question.
  bool EndWithQuestion(bool immediate, const XiString& question, bool runExitAction);
  //! Inside an error scope: flushes; an immediate end closes the context's
  //! database (saving its changes when saveOnImmediateEnd is set, else
  //! discarding them) and may always go; else the question (the argument,
  //! else exitQuestion) is asked with "OK" and "Cancel", "Cancel" keeps the
  //! application running, and then every database must agree to close.
  bool PrepareEnd(bool immediate, const XiString& question);
  void SetExitAction(const XiResAction& action) { exitAction = action; }
  void SetExitQuestion(const XiString& question) { exitQuestion = question; }

  // ---- contexts and refresh
  //! Lists a browser context in use once.
  void AddOpenContext(const XiBrContext& openContext);
  //! Removes the first entry of the context.
  void RemoveOpenContext(const XiBrContextImp* openContext);
  int32_t GetOpenContextCount() const { return openContexts.Count(); }
  //! While a Refresh runs, marks that it must run once more; else nothing.
  void RequestRefresh();
  //! After every user event: offers the restart when a watched file changed,
  //! then runs the change cycle of the application's context and of every
  //! open context, again for as long as a refresh was asked for meanwhile.
  virtual void Refresh();
  //! The framework's idle request (a watched file's notification): Refresh.
  void OnMainUser() override { Refresh(); }
  //! Starts the program again with the arguments of this run, each passed
  //! unchanged as one argument; the new program starts once this process
  //! ended. False (the error shown, the change still pending) when it cannot start.
  bool Restart();
  //! Arranges that the program starts with the argument vector when this
  //! process ends; false with the system's error code when it cannot.
  virtual bool StartProgramAtExit(const QString& program, const QStringList& programArguments, int& error);
  //! Asks the host to end the application (after a restart).
  virtual void RequestApplicationEnd();
  bool IsRefreshRequested() const { return refreshAgain != 0; }

  // ---- the application's databases
  // (client/browser/application/: XiBrApplicationOpening.cpp, XiBrApplicationSaving.cpp)
  //! Open modes of OpenDatabase.
  static constexpr int32_t kOpenExisting = 0;
  static constexpr int32_t kOpenCreate = 1;
  static constexpr int32_t kOpenOrCreate = 2;
  static constexpr int32_t kOpenWithoutConversion = 3;
  //! Opens the database (empty: the context database) with its four open
  //! texts in one of the four modes, converting an older storage format or
  //! schema when the user agrees; then prepares the application for it.
  //! False, the reason in the database's error object or the normal sink,
  //! when it does not stand open at the end.
  virtual bool OpenDatabase(const XiDbDatabase& database, const XiString& first, const XiString& second,
                            const XiString& third, const XiString& fourth, int32_t mode);
  //! Closes an open database, asking whether to keep the changes of an
  //! exclusive one when asked to ask; false only when the user cancelled.
  virtual bool CloseDatabase(const XiDbDatabase& database, bool ask);
  //! Saves the database: an empty name commits its working copy, another saves it under that name.
  bool SaveDatabase(const XiDbDatabase& database, const XiString& name);
  //! Removes the database's data-source registration; false when it has none.
  bool UnregisterDatabase(const XiDbDatabase& database);
  //! The database's definition gets a new database object of the kind.
  bool ResolveDatabase(const XiDbDatabase& database, int32_t kind);
  //! Runs the first database-state rule for the name and the when-open switch.
  void RunDatabaseStateAction(const XiString& name, bool whenOpen);
  //! Brings menu groups 0 and 1 in step with the context database's changed flag.
  void SyncDatabaseState();
  //! Enables or disables a menu group in the application's menus.
  virtual void UpdateMenuEnabling(int32_t group, bool enable);
  void AddDatabaseStateRule(const XiBrDatabaseStateRule& rule) { databaseStateRules.push_back(rule); }
  const std::vector<XiBrDatabaseStateRule>& GetDatabaseStateRules() const { return databaseStateRules; }
  //! The context database of the application's context; empty without one.
  XiDbDatabase GetContextDatabase() const;
  //! Whether every older copy of the project went (set by the project's opening).
  void SetOlderProjectFilesRemoved(bool removed) { olderProjectFilesRemoved = removed ? 1 : 0; }
  //! Runs the analysis window on the text until it closes; true for "Continue".
  virtual bool RunAnalysisWindow(const XiString& text);

  // ---- menus and the main window (client/browser/application/XiBrApplicationMenus.cpp)
  //! A command of the main window's menu: the menu bar runs it, then Refresh.
  void RunMenuCommand(int32_t command);
  //! An empty handle changes nothing; else the menu bar becomes it and is attached to the main window.
  void SetMenuBar(const XiBrMenu& menu);
  const XiBrMenu& GetMenuBar() const { return menuBar; }
  const XiBrMenu& GetTestSuiteMenuBar() const { return testSuiteMenuBar; }
  const XiBrPopupMenu& GetTestSuitePopupMenu() const { return testSuitePopupMenu; }
  //! The menus of the start: the test suite's menu and pop-up menu, then the
  //! application's menu bar (the test suite's menu merged into it in test
  //! mode), bound to the context and attached to the main window. A missing
  //! resource leaves its menu empty; false (that menu emptied) when the
  //! errors collected meanwhile stop the start.
  bool BuildMenus();
  //! The suffix " [name]", " [file]" or " [name-file]" of a window's title, by the title switches.
  XiString FormatTitleSuffix(const XiString& resourceName) const;
  void SetTitleSwitches(bool names, bool files) {
    showWindowNames = names ? 1 : 0;
    showWindowFiles = files ? 1 : 0;
  }
  //! One title switch at a time: titles set from now on carry the window's name, or its file's.
  void SetShowWindowName(bool on) { showWindowNames = on ? 1 : 0; }
  void SetShowWindowFile(bool on) { showWindowFiles = on ? 1 : 0; }
  //! Paints the main window's background: the bitmap, else the background colour.
  void PaintMainWindow();
  //! Repaints the whole main window when the bitmap's drawing depends on the window's size.
  void OnMainWindowSized();
  void OnMenuCommand(XiMenuEvent& event) override { RunMenuCommand(event.tag); }
  void OnTaskUpdate(XiUpdateEvent& event) override {
    XiApplication::OnTaskUpdate(event);
    PaintMainWindow();
  }
  void OnTaskSize(XiSizeEvent& event) override {
    XiApplication::OnTaskSize(event);
    OnMainWindowSized();
  }
  //! While watching is on, watches the source file a resource was read from
  //! (a name without folder is a file of the project's folder) and the files it includes.
  virtual void WatchResourceFiles(const XiResource& resource, const XiResProject& project);

  // ---- watched source files
  //! Watches a source file of the project (nothing while watchFiles is off).
  void AddWatchedFile(const XiString& folder, const XiString& file);
  int32_t GetWatchedFileCount() const { return static_cast<int32_t>(watchedFiles.size()); }
  const XiBrWatchedFile& WatchedFileAt(int32_t index) const { return *watchedFiles[static_cast<size_t>(index)]; }
  //! A watched file changed: noted for the next Refresh.
  void NoteWatchedFileChanged(const XiString& folder, const XiString& file);
  bool IsWatchedFileChanged() const { return watchedFileChanged != 0; }
  const XiString& GetChangedFileName() const { return changedFileName; }
  const XiString& GetChangedFileFolder() const { return changedFileFolder; }
  //! The end of the run: the menu that ran the last command is released, the
  //! framework's own end runs, then the context closes and drops its
  //! databases; false when one of them did not close.
  virtual bool End();
  //! The framework's end operation (the main window goes): End.
  void OnTaskDestroy() override { (void)End(); }

  //! The native layer's error hook that Start installs: a fatal error shows
  //! message 3071 and answers 1 (the native layer ends the process); codes
  //! 18000 to 18999 are reported with code 110 and the text of message
  //! (code - 13000), any other with code 110 and message 3072; these answer 0.
  static int16_t HandleNativeError(int32_t code, int32_t severity, int32_t line);
  //! The bytes of the bitmap file of the name embedded in the main project's
  //! binary form, else in the test suite's project, else in the project of
  //! further bitmaps (each only when set); nothing when none holds it.
  std::optional<QByteArray> FindBitmapResource(const XiString& name) const;
  //! The native layer's hook for bitmaps by name, which Start installs: the
  //! instance's FindBitmapResource; nothing without an instance.
  static std::optional<QByteArray> FindBitmapResourceHook(const QString& name);

  //! Parses the text as an expression in a new scope below the application's
  //! context and answers its Boolean value; false when it does not parse or
  //! the user stops at the errors (the automation method "ProcessCorvelScript").
  bool EvaluateScriptText(const XiString& text);

  // ---- error routing
  bool ReportError(int32_t code, const XiString& text);
  //! Reports the error object's code and text to the current sink.
  bool ReportErrorObject(const XiError& error);
  void SetErrorSink(const XiError& sink);
  void EnterErrorScope();
  void LeaveErrorScope();
  //! Hands every collected error to the normal sink; false when the user chose to stop.
  //! While Begin runs they are start errors, each also written as one line on the
  //! standard error, so that a terminal user and a script see why a start failed.
  bool FlushCollectedErrors();

  //! The main project for an empty name or a name without "."; otherwise the
  //! open project whose name (its qualifier) is the text before the first ".", else the main project.
  XiResProject FindProjectForName(const XiString& name) const;

  const XiBrContext& GetContext() const { return context; }
  const XiErrorGroup& GetCollectedErrors() const { return collectedErrors; }
  const XiError& GetCurrentErrorSink() const { return currentErrorSink; }
  //! Where errors go outside error scopes (the error dialog).
  const XiError& GetNormalErrorSink() const { return normalErrorSink; }
  const XiResProject& GetMainProject() const { return mainProject; }
  //! The application definition resource the start read; empty without one.
  const XiResource& GetStartApplicationResource() const { return applicationResource_; }
  //! The start-up interface from Start until Begin; empty before and after.
  const XiHandle<XiInterfaceImp>& GetStartupInterface() const { return startupInterface; }
  const XiString& GetProjectName() const { return projectName; }
  const XiString& GetTitle() const { return title; }
  const XiString& GetFirstWindowName() const { return firstWindowName; }
  const XiString& GetMenuBarName() const { return menuBarName; }
  const XiString& GetExitQuestion() const { return exitQuestion; }
  const XiString& GetWindowCloseQuestion() const { return windowCloseQuestion; }
  //! The settings the application definition reads, for whoever consumes them.
  struct DefinitionSettings {
    uint8_t tabbedWindows = 0;
    uint8_t legacyFrameOption = 0;
    uint8_t statusBar = 0;
    uint8_t minimizeBox = 1;
    uint8_t systemMenu = 1;
    int32_t fieldKeyCode = 335;
    int32_t windowKeyCode = 332;
    int32_t tabSetting = 0;
    uint8_t cellOption = 0;
    uint8_t fieldOption = 1;
    uint8_t fieldOption2 = 0;
    uint8_t reportOption = 0;
    //! The start-up interface's title and its definition switches of interface properties 1581 to 1586.
    XiString startupTitle;
    uint8_t startupSwitches[6] = {0, 0, 0, 0, 0, 0};
    // The framework application's settings, kept until the framework reads them.
    uint8_t resourceFieldSwitch = 1;
    int32_t fieldEntryMode = 2;
    uint8_t startupHostSwitch = 0;
    uint8_t interfaceSwitch = 0;
    // Program-wide values of other subsystems.
    int32_t radioStyle = 1745;
    int32_t checkBoxStyle = 1745;
    uint8_t radixPrefix = 1;     //!< texts with a leading 0 read as octal or hexadecimal
    uint8_t nullAsEmptyText = 0;
    int32_t importMode = 1;
    XiString pdfPrinterName{"Kestravane PDF Generator"};
    XiString iconName;
    XiString paletteFile;        //!< the located palette file
    XiString dateFormat;
    XiString timeFormat;
  };
  const DefinitionSettings& GetDefinitionSettings() const { return settings_; }
  //! Whether data-entry fields limit typing to their text size unless their own definition says
  //! otherwise: the definition's second field switch (3094, the property fields read for themselves).
  bool GetTypingLimit() const { return settings_.fieldOption2 != 0; }
  //! Whether a data-entry field sounds the beep when it refuses what was typed: the definition's
  //! field switch (3885, on unless the definition turns it off).
  bool GetFieldBeepsOnError() const { return settings_.fieldOption != 0; }
  //! Whether a list cell sounds the beep when it refuses what was typed: the definition's cell
  //! switch (3458, off unless the definition turns it on).
  bool GetCellBeepsOnError() const { return settings_.cellOption != 0; }
  uint8_t GetPaintBackground() const { return paintBackground; }
  uint8_t GetFrameOption() const { return frameOption; }
  const XiResActionGroup& GetStartActions() const { return startActions; }
  const XiResAction& GetExitAction() const { return exitAction; }
  const XiResActionArgument& GetHelpFile() const { return helpFile; }
  const XiStringArray& GetStartDefinitionNames() const { return startDefinitionNames; }
  //! The ids of the menu groups the definition declares, in order (duplicates kept).
  const std::vector<int16_t>& GetMenuGroupIds() const { return menuGroupIds; }
  //! The main window's background colour when no bitmap is set (packed colour value).
  int32_t GetBackgroundColour() const { return backgroundColour; }
  //! Whether the application definition declared a menu group of the id.
  bool IsMenuGroupDeclared(int32_t id) const;
  const XiBitmap& GetBackgroundBitmap() const { return backgroundBitmap; }
  const XiBitmap& GetExtraBitmap(int32_t index) const { return extraBitmaps[index]; }
  //! Hands the font to the interface layer as its default font (the framework's end releases it).
  static void SetDefaultFont(const XiFont& font);
  //! The main project's search path; empty without a project.
  XiString GetProjectSearchPath() const;
  //! The first window Begin opened; empty before or without one.
  const XiWindow& GetFirstWindow() const { return firstWindow_; }
  const XiStringArray& GetArguments() const { return arguments; }
  const XiStringArray& GetActionTexts() const { return actionTexts; }
  bool IsClientMode() const { return clientMode != 0; }
  bool IsTestMode() const { return testMode != 0; }
  bool IsQuitRequested() const { return quitRequested != 0; }
  bool HasNumberedProjectFiles() const { return numberedProjectFiles != 0; }
  bool WatchesFiles() const { return watchFiles != 0; }

protected:
  // The groups of the application definition's elements; each answers whether it took the element.
  bool ReadSwitch(XiResource& reader);
  bool ReadPreference(XiResource& reader);
  bool ReadProgramSetting(XiResource& reader);
  bool ReadContextProperty(XiResource& reader);
  void ReadPalette(XiResource& reader);
  //! Element 2222: the table its first child names gets the post-change
  //! processing of the rest; an unknown table is reported and the rest skipped.
  void ReadPostChangeProcessing(XiResource& reader);
  //! A date (or time) format; "system" in any case gives the regional one.
  static void ReadFormat(XiResource& reader, XiString& format, bool date);
  //! Watches a text project's source files; a binary project switches watching off.
  void WatchProjectFiles(XiResProjectImp& project);
  //! Watches the source file (a name without folder is one of the project's
  //! folder) and every file it includes along the project's search path.
  void WatchSourceFile(const XiString& path, XiResProjectImp& project);
  //! The main project's keywords, the window-close question and the
  //! "KestravaneDefinitions" resource, its errors ahead of the earlier ones.
  void PrepareMainProject();
  //! An element of "KestravaneDefinitions"; false when it is not taken.
  virtual bool ReadDefinitionsProperty(XiResource& reader);
  //! Opens the test suite of the program's folder (test mode only).
  void OpenTestSuite();
  //! The test suite's search folders join the main project's (not counted as a change).
  void MergeTestSuiteSearchPath(const char* programFolder);
  //! An element of the test suite's "Application" resource; false when it is not taken.
  virtual bool ReadTestSuiteProperty(XiResource& reader);
  XiString testSuiteMenuBarName;
  XiString testSuitePopupMenuName;
  XiResActionGroup testSuiteActions;
  // The steps of Begin; each false ends the start.
  bool RunBegin();
  //! Flushes, asks for the end of the application and answers false.
  bool QuitStart();
  //! Loads the definition's bitmaps; one without a native bitmap is reported (719) and dropped.
  bool LoadDefinitionBitmaps();
  //! Finds, watches and declares the start definitions; false when one is missing.
  bool DeclareStartDefinitions();
  void OpenFirstWindow();
  //! The command line's action texts go before the start actions, which run once bound.
  bool RunStartActions();
  void SetHelpFileFromDefinition();
  //! The help file again when its expression uses a changed variable.
  void RefreshHelpFile(const XiVariableList& changed);
  //! Every open browser window: its context's changes join a copy of the
  //! list; when either changed, its interface applies the copy; then its
  //! posted updates run.
  void RefreshBrowserWindows(const XiVariableList& changed, bool applicationChanged);
  uint8_t runStartActions = 1;
  //! Runs the exit action unless it runs already; false when it keeps the application running.
  bool RunExitAction(uint8_t& running);
  //! After a close or an unregistration: the context database's menu groups and the menu bar's items.
  void ShowContextDatabaseClosed(const XiDbDatabaseImp& database);
  //! After a successful open: the write protection, the global filters, the on-open rule and the menus.
  void PrepareOpenedDatabase(XiDbDatabaseImp& database);
  //! The schema conversion of an open that failed with an older schema (code 212);
  //! true when the database then stands open.
  bool ConvertSchema(XiDbDatabaseImp& database, const XiString texts[4], int32_t mode);
  //! The storage-format conversion of an open that failed with code 213; true when it converted.
  //! Saves a database just made at once, with the stores of its tables; false when that fails.
  bool SaveMadeDatabase(XiDbDatabaseImp& database, const XiString texts[4]);
  bool ConvertStorageFormat(XiDbDatabaseImp& database, const XiString texts[4]);

  XiString exitQuestion;
  XiString title{kDefaultTitle};
  XiString projectName{"project"};
  uint8_t numberedProjectFiles = 0;
  XiResProject mainProject;
  XiString projectVersion{"0.30"};
  XiString expectedProjectVersion;
  XiBrContext context;
  XiError normalErrorSink;
  XiErrorGroup collectedErrors;
  XiError currentErrorSink;
  int32_t errorScopeDepth = 0;
  bool beginning_ = false; //!< Begin runs: what is flushed is an error of the start
  uint8_t clientMode = 0;
  uint8_t quitRequested = 0;
  uint8_t watchFiles = 1;
  XiStringArray arguments{10};
  XiStringArray actionTexts{10};
  uint8_t testMode = 0;
  XiTypedArray<XiResProject> openProjects{10};
  uint8_t frameOption = 1;  //!< handed to the framework's start-up record
  XiResAction exitAction;
  uint8_t refreshing = 0;
  uint8_t refreshAgain = 0;
  uint8_t ending = 0;       //!< an end is being prepared
  XiTypedArray<XiBrContext> openContexts{10};
  std::vector<std::unique_ptr<XiBrWatchedFile>> watchedFiles;
  uint8_t watchedFileChanged = 0;
  XiString changedFileName;
  XiString changedFileFolder;
  uint8_t mayEndExitRunning_ = 0;    //!< MayEnd's exit action runs
  uint8_t questionExitRunning_ = 0;  //!< EndWithQuestion's exit action runs
  XiResource applicationResource_; //!< the application definition the start read
  XiString firstWindowName;
  XiString menuBarName;
  XiString windowCloseQuestion;
  uint8_t paintBackground = 1;
  XiBitmap backgroundBitmap;
  int32_t backgroundColour = 0; //!< packed colour value; the native layer's system colour 0 from construction
  uint8_t olderProjectFilesRemoved = 1;
  uint8_t contextDatabaseChanged = 0;
  std::vector<XiBrDatabaseStateRule> databaseStateRules;
  XiBrMenu menuBar;
  XiBrMenu testSuiteMenuBar;
  XiBrPopupMenu testSuitePopupMenu;
  uint8_t showWindowNames = 0;
  uint8_t showWindowFiles = 0;
  XiWindow firstWindow_;
  //! The main window's interface while the start reads the definition; dropped by Begin.
  XiHandle<XiInterfaceImp> startupInterface;
  // The application definition's settings (ReadApplicationProperty).
  DefinitionSettings settings_;
  XiResActionGroup startActions;
  XiResActionArgument helpFile;
  XiStringArray startDefinitionNames{10};
  std::vector<int16_t> menuGroupIds;
  XiBitmap extraBitmaps[3];
  XiBrTestController testController_;
  uint8_t saveOnImmediateEnd = 1; //!< an immediate end saves the context's database
  XiResProject testSuiteProject;  //!< the test suite's project, opened in test mode
  XiResProject extraBitmapProject; //!< a further project bitmaps are sought in
  //! What reports ask of the application, installed while it lives.
  std::unique_ptr<XiBrReportEnvironment> reportEnvironment_;
};

//! Empties the program-wide registries at the very end of the run, after the
//! application object went: the PDF printer's driver and registered names,
//! the project reader's wait-cursor hook, the report writer's shared data,
//! the action makers, the resource
//! makers and the lists' column makers, the integrity makers and the maker of
//! the tables' post-change processing, the table and database kinds, the print
//! and view makers, the class makers, the message catalogue, the global
//! database scope, the lists' selection tables and the file-name schemes.
void ShutdownBrowserGlobals();
