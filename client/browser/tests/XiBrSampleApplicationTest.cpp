// The bundled sample application (samples/orders) opens from disk: its
// application definition names the title, the first window and the file
// database of its customers, which the start makes in the working folder
// from the project's schema; the first window's resource builds into a
// browser window whose fields show the first customer. The client's class
// registration is the one the program runs.
#include "client/app/RegisterAllClasses.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/actions/system/XiBrActionExit.h"
#include "client/browser/actions/system/XiBrActionReport.h"
#include "client/browser/actions/system/XiBrActionServer.h"
#include "client/browser/actions/trees/XiBrActionTreeQuery.h"
#include "client/browser/actions/windows/XiBrActionArrange.h"
#include "client/browser/actions/windows/XiBrActionBoxes.h"
#include "client/browser/actions/windows/XiBrActionCloseWindow.h"
#include "client/browser/actions/windows/XiBrActionFocus.h"
#include "client/browser/actions/windows/XiBrActionWindow.h"
#include "client/browser/browse/XiBrActionBrowserWindow.h"
#include "client/browser/controls/XiBrButton.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/XiBrForm.h"
#include "client/browser/controls/XiBrShortcutBar.h"
#include "client/browser/files/XiBrFileList.h"
#include "client/browser/graphs/XiBrGraph.h"
#include "client/browser/graphs/XiBrGraphActions.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/XiBrMenu.h"
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/wizard/XiRwWizardActions.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "client/browser/XiBrWindow.h"
#include "resources/project/XiResProject.h"

#include "core/XiStringTableList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbRow.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/lists/XiColumn.h"
#include "framework/lists/XiList.h"
#include "framework/print/tests/PrintTestSupport.h"
#include "graphs/XiBgDraw.h"
#include "graphs/XiBgLabel.h"
#include "graphs/XiBgObject.h"
#include "editor/XiTextEditorControl.h"
#include "editor/resfiles/XiResEditBuffer.h"
#include "client/browser/editor/XiBrActionEditResource.h"
#include "client/browser/editor/XiBrResourceEditor.h"
#include "framework/resdef/XiResWindow.h"
#include "script/XiResClassDef.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/expr/XiExprStartup.h"
#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/frame/XinWCore.h"
#include "host/menus/XinMenuBar.h"
#include "host/menus/XinShortcutBar.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmSelect.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Opens the given project and replaces the question box, so that a test does not stop and wait for
// an answer. The project name must be set before Start, hence in the constructor.
class SampleApplication : public XiBrApplication {
public:
  explicit SampleApplication(const char* project) { projectName = XiString(project); }
  //! Every question is noted and answered with the first button.
  int16_t Ask(const char*, const char*, const char*, const char* format, ...) override {
    // Only the format text is kept, without its arguments filled in. Most tests that look at the
    // list just want it empty.
    questions.emplace_back(format);
    return 0;
  }
  std::vector<std::string> questions;
};

// One line for each entry, as "code: message", for the text printed when an expectation fails.
std::string Messages(const XiErrorGroup& group) {
  std::string text;
  for (int32_t index = 0; index < group->EntryCount(); ++index)
    text += std::to_string(group->EntryAt(index)->GetCode()) + ": " +
            group->EntryAt(index)->GetMessage().GetText() + "\n";
  return text;
}

//! On a started offscreen host, in a working folder of its own (where the
//! sample's database is made), with the client's classes registered.
void Click(QWidget* widget, QPoint at);
// Declared ahead because the fixture's helpers use it; it is defined further down, beside the
// tests of the menu bar.
QAction* SampleBarEntry(QMenu* menu, const QString& text);

// Each test gets a fresh host, folder, registry content and application. A test starts the
// application in one of two ways: OpenFirstWindow builds just the window from its resource, while
// Begin also runs the start action and sets up the frame's menu bar. Either way the test keeps the
// window in window_, so that TearDown can close it.
class XiBrSampleApplicationTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InstallExprNodeMakers(); }
  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    ASSERT_TRUE(folder_.isValid());
    previous_ = QDir::currentPath();
    // The application names its database without a folder, so the temporary folder has to be the
    // current one before Start. Otherwise customers.dat would be made wherever the tests were
    // launched.
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    // These registries belong to the process and not to a test. They are emptied first, so that
    // what other tests registered neither stays in force nor keeps the client's own kinds out.
    ClearStringTables();
    ClearDatabaseKinds();
    ClearResClassFactories();
    ClearActionMakers(); // the client's registration then installs the whole script layer
    RegisterClientClasses(); // the database kinds and the control kinds as the client registers them
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    // Script tests may have replaced these: the definition declares a variable, the window names it.
    XiResScriptVariableImp::InstallDeclarationReader();
    XiResExprParserImp::InstallAsNameResolver();
    const std::string project = ProjectPath();
    ASSERT_FALSE(project.empty());
    application_ = std::make_unique<SampleApplication>(project.c_str());
    application_->Start(nullptr);
    // As the begin does before the first window opens: the definition's database opens, made where it is missing.
    (void)application_->GetContext()->PrepareDatabases(application_->GetCollectedErrors());
  }
  //! The project the application opens: the sample's text project.
  virtual std::string ProjectPath() { return KR_SAMPLES_FOLDER "/orders/orders"; }
  void TearDown() override {
    // The forced close asks nothing, even after a test that failed halfway with typed text in a
    // field. The order then runs from the inside out: window, application, registries, working
    // folder, and the host last, because windows and pumping need it. The old working folder is
    // restored before the temporary one is removed with the fixture.
    if (window_)
      (void)window_->Close(true);
    browsertest::Pump();
    window_.Clear();
    application_.reset();
    SetGlobalDatabaseScope(XiDbDatabase());
    ClearResClassFactories();
    ClearDatabaseKinds();
    ClearStringTables();
    QDir::setCurrent(previous_);
    browsertest::StopHost(host_);
  }

  //! The database of the application definition's database element (in the folder's "customers").
  XiDbDatabase Database() const {
    // Looks the database up by the name in its definition, not by position, so further definitions
    // in the sample do not disturb it. An empty handle comes back when none matches; the helpers
    // that store rows assert on that.
    XiBrContextImp& context = *application_->GetContext();
    for (int32_t index = 0; index < context.GetDefinitionCount(); ++index) {
      if (context.DefinitionAt(index).firstText == XiString("customers"))
        return context.DefinitionAt(index).database;
    }
    return XiDbDatabase();
  }
  //! Stores a customer as the build's tool does.
  void AddCustomer(int32_t id, const char* name, const char* city) const {
    // ConvertValue fits the number or text to the type the column has, so the helper need not know
    // the schema's types. The insert sits in a transaction of its own and is committed at once,
    // which makes the row visible to windows opened later. A failed assertion here leaves only
    // this helper, not the calling test.
    const XiDbDatabase database = Database();
    ASSERT_TRUE(database && database->IsOpen());
    const XiDbTable table = database->FindTable(XiString("Customers"));
    ASSERT_TRUE(table);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    ASSERT_TRUE(ConvertValue(XiValue::InitFromLong(id), row->FindColumn(XiString("Id"))->GetValue()));
    ASSERT_TRUE(ConvertValue(XiValue::InitFromText(name), row->FindColumn(XiString("Name"))->GetValue()));
    ASSERT_TRUE(ConvertValue(XiValue::InitFromText(city), row->FindColumn(XiString("City"))->GetValue()));
    ASSERT_TRUE(database->BeginTransaction(false));
    ASSERT_TRUE(table->InsertRow(*row, true)) << database->GetErrorRef()->GetMessage().GetText();
    ASSERT_TRUE(database->CommitTransaction(true));
  }
  //! Stores an order of a customer as the build's tool does.
  void AddOrder(int32_t id, int32_t customer, const char* item, int32_t quantity = 1) const {
    // Works like AddCustomer. The default quantity of 1 is what the graph and value list tests
    // count on when they leave it out. Nothing here checks that the customer number exists.
    const XiDbDatabase database = Database();
    ASSERT_TRUE(database && database->IsOpen());
    const XiDbTable table = database->FindTable(XiString("Orders"));
    ASSERT_TRUE(table);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    ASSERT_TRUE(ConvertValue(XiValue::InitFromLong(id), row->FindColumn(XiString("Id"))->GetValue()));
    ASSERT_TRUE(ConvertValue(XiValue::InitFromLong(customer), row->FindColumn(XiString("CustomerId"))->GetValue()));
    ASSERT_TRUE(ConvertValue(XiValue::InitFromText(item), row->FindColumn(XiString("Item"))->GetValue()));
    ASSERT_TRUE(ConvertValue(XiValue::InitFromLong(quantity), row->FindColumn(XiString("Quantity"))->GetValue()));
    ASSERT_TRUE(database->BeginTransaction(false));
    ASSERT_TRUE(table->InsertRow(*row, true)) << database->GetErrorRef()->GetMessage().GetText();
    ASSERT_TRUE(database->CommitTransaction(true));
  }
  //! The first cells of the list's shown rows, joined by "|".
  std::string ListTexts(int32_t id) const {
    // Reads what the list record shows rather than what the table holds, so a row scrolled out of
    // view is missing from the result. A window without the list gives "<no list>", which no test
    // expects and which cannot be mistaken for an empty list.
    const XiControl list = window_->GetInterface()->FindControl(id);
    if (!list || !list->GetXiObject())
      return "<no list>";
    LM_RECORD* lm = list->GetXiObject()->v.list->lm;
    std::string rows;
    // With these starting values the loop below runs zero times if the call finds no visible rows
    // and leaves them alone.
    int32_t first = 0, last = -1;
    (void)lm_get_visible_rows(lm, &first, &last);
    for (int32_t row = first; row <= last; ++row) {
      char text[64];
      const char* shown = lm_get_text(lm, text, sizeof text, row, 0, 0);
      if (shown) // an empty list shows no row
        rows += (rows.empty() ? "" : "|") + std::string(shown);
    }
    return rows;
  }
  //! Builds and opens the application's first window, as the begin does (no message collected).
  void OpenFirstWindow() {
    // Goes from the resource straight to an open window without Begin, so there is no start action
    // and no change to the application's own first window. Rows to be shown must be stored before
    // this call. Callers wrap it in ASSERT_NO_FATAL_FAILURE, since a fatal failure in here would
    // otherwise let them go on with an empty window_.
    const XiResource resource =
        application_->GetMainProject()->GetResource(application_->GetFirstWindowName(), 0, XiString(), true);
    ASSERT_TRUE(resource);
    window_ = XiBrInterfaceImp::BuildWindow(*resource);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_)) << Messages(application_->GetCollectedErrors());
    browsertest::Pump();
    EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  }
  //! The first three customers stored, then the application begun as the program does, its first
  //! window open.
  void BeginWithThreeCustomers() {
    // The customers are stored before Begin, so the window finds them as it opens. Keys and names
    // sort the same way, which lets the tests take row index = key - 1: the third customer is row
    // 2.
    AddCustomer(1, "Ada Lovelace", "London");
    AddCustomer(2, "Blaise Pascal", "Clermont");
    AddCustomer(3, "Carl Gauss", "Brunswick");
    ASSERT_TRUE(application_->Begin());
    browsertest::Pump();
    window_ = XiResWindow::Cast(application_->GetFirstWindow());
    ASSERT_TRUE(window_) << "the first window opened";
  }
  //! The search text set, and the refresh that follows a change run.
  void SetSearch(const char* text) const {
    // Sets the variable behind the search, not the text in the field. Refresh then carries the
    // change to the open window, where the customers list is cut down, and the pump lets what was
    // posted run.
    const XiResVariable search = application_->GetContext()->FindVariable(XiString("Search"));
    ASSERT_TRUE(search);
    ASSERT_TRUE(ConvertValue(XiValue::InitFromText(text), search->GetValue()));
    application_->Refresh();
    browsertest::Pump();
  }
  //! Begins the application and chooses View > Notes source on the frame's bar, with the notes
  //! window's resource text in the working folder; the resource editor's window, or none.
  XiResWindow OpenTheNotesSource() {
    // The maker of the window action is registered before Begin, ahead of the menu bar being used.
    // Copying fails when the target exists, so this can be called once for each working folder.
    RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
    const QString notes = QStringLiteral(KR_SAMPLES_FOLDER "/orders/notes.res");
    if (!QFile::copy(notes, folder_.filePath(QStringLiteral("notes.res"))) || !application_->Begin())
      return XiResWindow();
    browsertest::Pump();
    window_ = XiResWindow::Cast(application_->GetFirstWindow());
    // The text is compared as it stands, with the ampersand that marks the access key; "Notes
    // source" without it would find nothing.
    QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("Notes &source"));
    if (!window_ || !item)
      return XiResWindow();
    item->trigger();
    browsertest::Pump();
    return XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("NotesSource")));
  }
  //! Begins the application and chooses View > Order quantities on the frame's bar; the window
  //! of the graphs, or none.
  XiResWindow OpenTheOrderGraph() {
    if (!application_->Begin())
      return XiResWindow();
    browsertest::Pump();
    window_ = XiResWindow::Cast(application_->GetFirstWindow());
    // The makers needed for the menu's actions are left to the caller. An empty handle comes back
    // both when the entry is absent and when no window of that title opened, so callers assert on
    // the result.
    QAction* item =
        SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("&Order quantities"));
    if (!window_ || !item)
      return XiResWindow();
    item->trigger();
    browsertest::Pump();
    return XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("OrderGraph")));
  }
  //! The customers list's record (list 8 of the window); null when the window shows none.
  LM_RECORD* CustomersList() {
    // The record belongs to the list control and is gone once the window closes; callers must not
    // keep the pointer past that.
    const XiControl list = window_->GetInterface()->FindControl(8);
    return list && list->GetXiObject() ? list->GetXiObject()->v.list->lm : nullptr;
  }
  //! A click into the customers list's first cell of the row, as the window system delivers it.
  void ClickCustomerRow(int32_t row) {
    // Asks for the rectangle at the moment of the click, because a search moves rows about, and
    // aims at the middle of the cell. Going through real mouse events, rather than setting the
    // current row, brings in focus, selection and the refresh that follows a change.
    XinRect cell{};
    (void)lm_get_cell_rect(&cell, CustomersList(), row, 0, 0, 1);
    Click(XinWCoreOf(window_->GetNativeWindow()->host)->Surface(),
          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    browsertest::Pump();
  }
  XiString FieldText(int32_t id) const {
    // A missing control yields a text of its own, so it fails a comparison with "" instead of
    // passing for an empty field.
    const XiControl field = window_->GetInterface()->FindControl(id);
    return field ? field->GetText() : XiString("<no field>");
  }

  // Members go in reverse order, so should a test end early the window handle is dropped before
  // the application, and both before the folder and the host. After a normal TearDown the window
  // and application are already empty.
  std::unique_ptr<CROVEDOApp> host_;
  QTemporaryDir folder_;
  QString previous_;
  std::unique_ptr<SampleApplication> application_;
  XiResWindow window_;
};

TEST_F(XiBrSampleApplicationTest, TheOrdersSampleOpensWithItsDefinitionAndFirstWindow) {
  ASSERT_TRUE(application_->GetMainProject());
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  EXPECT_STREQ(application_->GetTitle().GetText(), "Orders");
  EXPECT_STREQ(application_->GetFirstWindowName().GetText(), "Customers");
  const XiResource resource =
      application_->GetMainProject()->GetResource(application_->GetFirstWindowName(), 0, XiString(), true);
  ASSERT_TRUE(resource) << Messages(application_->GetCollectedErrors());
  // The window is built but not opened here: the point is what the resource reads into, and
  // whether reading it reported anything.
  window_ = XiBrInterfaceImp::BuildWindow(*resource);
  ASSERT_TRUE(window_);
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  EXPECT_STREQ(window_->ResInterface().InterfaceDefinition()->title, "Customers");
  const XiControl field = window_->GetInterface()->FindControl(6);
  // A plain framework field would also answer to id 6. Checking the class shows that the client's
  // registration supplied the control, which the binding to the customer's row depends on.
  EXPECT_TRUE(field && field->IsKindOf(XiBrFieldImp::StaticClassId())) << "the browser's field kind is the one made";
}

TEST_F(XiBrSampleApplicationTest, TheOrdersSampleMenuBarHasAFileMenuThatEndsTheApplication) {
  // The menu is read below with these makers in place, one for each kind of action the sample's
  // bar names. A new entry in the sample with another kind of action needs its maker added here,
  // along with the counts further down.
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  RegisterActionMaker(XiBrActionNoteImp::kId, &XiBrActionNoteImp::Make);
  RegisterActionMaker(XiBrActionExitImp::kId, &XiBrActionExitImp::Make);
  RegisterReportActions();
  RegisterActionMaker(XiRwActionDesignImp::kId, &XiRwActionDesignImp::Make);
  RegisterActionMaker(XiBrActionServerFileTransferImp::kId, &XiBrActionServerFileTransferImp::Make);
  RegisterActionMaker(XiBrActionFrameCommandImp::kCascadeId, &XiBrActionFrameCommandImp::MakeCascade);
  RegisterActionMaker(XiBrActionTileWindowImp::kId, &XiBrActionTileWindowImp::Make);
  RegisterActionMaker(XiBrActionBrowserWindowImp::kId, &XiBrActionBrowserWindowImp::Make);
  RegisterActionMaker(XiBrActionEditResourceImp::kId, &XiBrActionEditResourceImp::Make);
  ASSERT_TRUE(application_->GetMainProject());
  ASSERT_STREQ(application_->GetMenuBarName().GetText(), "MainMenu");
  const XiResource reader = application_->GetMainProject()->GetResource(application_->GetMenuBarName(), 3010,
                                                                       XiString("MenuBar"), true);
  ASSERT_TRUE(reader);
  const XiBrMenu menu(new XiBrMenuImp(application_->GetMenuBarName(), *reader,
                                      XiResVariableContext(application_->GetContext().Get()),
                                      XiBrMenuImp::kWindowFirstId));
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  ASSERT_EQ(menu->GetNative()->count, 5);
  // The entries are compared in order and with their access keys, because other tests find them by
  // exactly these texts.
  EXPECT_STREQ(menu->GetNative()->items[0].text, "&File");
  ASSERT_EQ(menu->GetNative()->items[0].child_count, 2);
  EXPECT_STREQ(menu->GetNative()->items[0].children[0].text, "&Fetch forms");
  EXPECT_STREQ(menu->GetNative()->items[0].children[1].text, "E&xit");
  EXPECT_STREQ(menu->GetNative()->items[1].text, "&View");
  ASSERT_EQ(menu->GetNative()->items[1].child_count, 10);
  EXPECT_STREQ(menu->GetNative()->items[1].children[0].text, "&Order quantities");
  EXPECT_STREQ(menu->GetNative()->items[1].children[1].text, "&Files");
  EXPECT_STREQ(menu->GetNative()->items[1].children[2].text, "&Browse customers");
  EXPECT_STREQ(menu->GetNative()->items[1].children[3].text, "&Notes");
  EXPECT_STREQ(menu->GetNative()->items[1].children[4].text, "Customer &tree");
  EXPECT_STREQ(menu->GetNative()->items[1].children[5].text, "Notes &source");
  EXPECT_STREQ(menu->GetNative()->items[1].children[6].text, "Mar&ker");
  EXPECT_STREQ(menu->GetNative()->items[1].children[7].text, "Sales &matrix");
  EXPECT_STREQ(menu->GetNative()->items[1].children[8].text, "Order &explorer");
  EXPECT_STREQ(menu->GetNative()->items[1].children[9].text, "Short&cuts");
  EXPECT_STREQ(menu->GetNative()->items[2].text, "&Report");
  ASSERT_EQ(menu->GetNative()->items[2].child_count, 3);
  EXPECT_STREQ(menu->GetNative()->items[2].children[0].text, "&Orders as PDF");
  EXPECT_STREQ(menu->GetNative()->items[2].children[1].text, "&Preview orders");
  EXPECT_STREQ(menu->GetNative()->items[2].children[2].text, "Report &designer");
  EXPECT_STREQ(menu->GetNative()->items[3].text, "&Window");
  ASSERT_EQ(menu->GetNative()->items[3].child_count, 2);
  EXPECT_STREQ(menu->GetNative()->items[3].children[0].text, "&Cascade");
  EXPECT_STREQ(menu->GetNative()->items[3].children[1].text, "&Tile");
  EXPECT_STREQ(menu->GetNative()->items[4].text, "&Help");
  ASSERT_EQ(menu->GetNative()->items[4].child_count, 1);
  EXPECT_STREQ(menu->GetNative()->items[4].children[0].text, "&About the sample");
  // Eighteen is the sum over the submenus: 2 under File, 10 under View, 3 under Report, 2 under
  // Window and 1 under Help. The headings themselves carry no action.
  ASSERT_EQ(menu->ActionCount(), 18);
  for (int32_t index = 0; index < menu->ActionCount(); ++index) {
    ASSERT_TRUE(menu->ActionAt(index)->GetGroup());
    // Notes source, the eighth, chooses the resource, then opens the window.
    EXPECT_EQ(menu->ActionAt(index)->GetGroup()->ActionCount(), index == 7 ? 2 : 1) << index;
  }
  // The makers are shared by the whole process; the test takes its own out again so that later
  // ones start from what they register themselves.
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, TheStartMakesTheCustomersDatabaseInTheWorkingFolder) {
  const XiDbDatabase database = Database();
  ASSERT_TRUE(database) << Messages(application_->GetCollectedErrors());
  EXPECT_TRUE(database->IsOpen());
  EXPECT_TRUE(database->FindTable(XiString("Customers")));
  // Finding the file by the temporary folder's path, and not by the current folder, shows where
  // the database really went.
  EXPECT_TRUE(QDir(folder_.path()).exists("customers.dat"));
}

TEST_F(XiBrSampleApplicationTest, TheDatabaseMadeAtTheStartIsSavedWithoutAQuestion) {
  ASSERT_NO_FATAL_FAILURE(OpenFirstWindow()); // its list makes the table's store in the database
  const XiDbDatabase database = Database();
  ASSERT_TRUE(database && database->IsOpen());
  // Opening the window touches the new database, and that must not count as a change to its
  // schema, or closing would ask the user about something they did not do.
  EXPECT_FALSE(database->IsSchemaChanged()) << "the made database holds changes nobody made";
  EXPECT_TRUE(application_->CloseDatabase(database, true));
  // questions.front() is evaluated only when the expectation fails, that is, when the list is not
  // empty.
  EXPECT_TRUE(application_->questions.empty()) << "asked: " << application_->questions.front();
  EXPECT_FALSE(database->IsOpen());
}

TEST_F(XiBrSampleApplicationTest, TheCustomersWindowShowsTheFirstCustomer) {
  // Stored in the wrong order on purpose: a window that showed the rows as they were inserted
  // would start with customer 2.
  AddCustomer(2, "Blaise Pascal", "Clermont");
  AddCustomer(1, "Ada Lovelace", "London");
  ASSERT_NO_FATAL_FAILURE(OpenFirstWindow());
  EXPECT_STREQ(FieldText(6).GetText(), "Ada Lovelace"); // the first in key order
  EXPECT_STREQ(FieldText(7).GetText(), "London");
}

TEST_F(XiBrSampleApplicationTest, TheCustomersWindowListsEveryCustomerInKeyOrder) {
  AddCustomer(3, "Carl Gauss", "Brunswick");
  AddCustomer(1, "Ada Lovelace", "London");
  AddCustomer(2, "Blaise Pascal", "Clermont");
  ASSERT_NO_FATAL_FAILURE(OpenFirstWindow());
  const XiControl list = window_->GetInterface()->FindControl(8);
  ASSERT_TRUE(list && list->IsKindOf(XiBrListImp::StaticClassId()));
  LM_RECORD* lm = list->GetXiObject()->v.list->lm;
  std::vector<std::string> rows;
  // Reads two columns for each row, which ListTexts does not do. All three rows must be in view
  // for the comparison below to hold, as only the visible range is walked.
  int32_t first = 0, last = -1;
  (void)lm_get_visible_rows(lm, &first, &last);
  for (int32_t row = first; row <= last; ++row) {
    char name[64], city[64];
    rows.push_back(std::string(lm_get_text(lm, name, sizeof name, row, 0, 0)) + "|" +
                   lm_get_text(lm, city, sizeof city, row, 1, 0));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Ada Lovelace|London", "Blaise Pascal|Clermont", "Carl Gauss|Brunswick"}));
  EXPECT_STREQ(FieldText(6).GetText(), "Ada Lovelace"); // the fields keep showing the first customer
}

//! A left click at the point of the widget, as the window system delivers it.
void Click(QWidget* widget, QPoint at) {
  // Delivers both halves of the click directly and in order, so they have been handled by the time
  // this returns; what they post still needs a pump. The release says that the left button caused
  // it while no button is held any more, which is how Qt describes the state after a release.
  const QPointF local(at), global(widget->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

TEST_F(XiBrSampleApplicationTest, TheFieldsFollowTheCustomerClickedInTheListAndItsRowShowsSelected) {
  AddCustomer(1, "Ada Lovelace", "London");
  AddCustomer(2, "Blaise Pascal", "Clermont");
  AddCustomer(3, "Carl Gauss", "Brunswick");
  ASSERT_NO_FATAL_FAILURE(OpenFirstWindow());
  const XiControl list = window_->GetInterface()->FindControl(8);
  ASSERT_TRUE(list && list->GetXiObject());
  LM_RECORD* lm = list->GetXiObject()->v.list->lm;
  EXPECT_TRUE(lm_cell_selected(lm, 0, 0)) << "the first customer's row shows current at the start";
  XinRect cell{};
  (void)lm_get_cell_rect(&cell, lm, 2, 0, 0, 1);
  // The list is drawn on the window's core surface and has no widget of its own, so the click goes
  // to that surface, in the coordinates the list record reports.
  XinWCore* core = XinWCoreOf(window_->GetNativeWindow()->host);
  ASSERT_NE(core, nullptr);
  Click(core->Surface(), QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  browsertest::Pump();
  EXPECT_STREQ(FieldText(6).GetText(), "Carl Gauss");
  EXPECT_STREQ(FieldText(7).GetText(), "Brunswick");
  // The click went into column 0 and the check looks at column 1: the whole row is marked, not
  // just the cell.
  EXPECT_TRUE(lm_cell_selected(lm, 2, 1)) << "the clicked row shows current";
  EXPECT_FALSE(lm_cell_selected(lm, 0, 0)) << "the first row shows current no more";
}

TEST_F(XiBrSampleApplicationTest, TheOrdersListShowsTheOrdersOfTheCustomerClicked) {
  AddCustomer(1, "Ada Lovelace", "London");
  AddCustomer(2, "Blaise Pascal", "Clermont");
  AddCustomer(3, "Carl Gauss", "Brunswick");
  // Customer 3 gets orders 1 and 3, customer 1 gets order 2, and customer 2 gets none. Mixing the
  // keys this way means a list that ignored the customer, or split the orders by position, would
  // show the wrong items.
  AddOrder(1, 3, "Slide rule");
  AddOrder(2, 1, "Punched cards");
  AddOrder(3, 3, "Logarithm tables");
  ASSERT_NO_FATAL_FAILURE(OpenFirstWindow());
  EXPECT_EQ(ListTexts(11), "Punched cards") << "the first customer's orders at the start";
  const XiControl list = window_->GetInterface()->FindControl(8);
  ASSERT_TRUE(list && list->GetXiObject());
  XinRect cell{};
  (void)lm_get_cell_rect(&cell, list->GetXiObject()->v.list->lm, 2, 0, 0, 1);
  XinWCore* core = XinWCoreOf(window_->GetNativeWindow()->host);
  ASSERT_NE(core, nullptr);
  Click(core->Surface(), QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  browsertest::Pump();
  // The first click goes to row 2, customer 3, and shows both orders in key order. The second goes
  // to row 1, whose customer has none, so the list must drop the old rows and not merely leave
  // them standing.
  EXPECT_EQ(ListTexts(11), "Slide rule|Logarithm tables");
  (void)lm_get_cell_rect(&cell, list->GetXiObject()->v.list->lm, 1, 0, 0, 1);
  Click(core->Surface(), QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  browsertest::Pump();
  EXPECT_EQ(ListTexts(11), "") << "a customer without orders shows none";
}

TEST_F(XiBrSampleApplicationTest, TheSearchTextKeepsTheCustomersWhoseNameStartsWithIt) {
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  EXPECT_EQ(ListTexts(8), "Ada Lovelace|Blaise Pascal|Carl Gauss") << "an empty search keeps every customer";
  ASSERT_NO_FATAL_FAILURE(SetSearch("Bl"));
  EXPECT_EQ(ListTexts(8), "Blaise Pascal");
  // No name starts with Z, so the list runs empty. Clearing the text afterwards must bring all
  // three rows back, which shows that the search hides rows and does not discard them.
  ASSERT_NO_FATAL_FAILURE(SetSearch("Z"));
  EXPECT_EQ(ListTexts(8), "");
  ASSERT_NO_FATAL_FAILURE(SetSearch(""));
  EXPECT_EQ(ListTexts(8), "Ada Lovelace|Blaise Pascal|Carl Gauss");
}

TEST_F(XiBrSampleApplicationTest, TheFieldsFollowTheCurrentCustomerThroughASearch) {
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  LM_RECORD* lm = CustomersList();
  ASSERT_NE(lm, nullptr);
  ASSERT_NE(XinWCoreOf(window_->GetNativeWindow()->host), nullptr);
  const XiControl searchField = window_->GetInterface()->FindControl(10);
  ASSERT_TRUE(searchField && searchField->GetXiObject());
  // As the user types into the search field: the focus is there, or (left by Tab) back in the list.
  const auto searchFor = [&](const char* text, bool focusInList = false) {
    // A search can take away the very cell that holds the focus, and the list then has to find the
    // focus a new place. The flag lets one call cover that case by leaving the focus in the list;
    // the other calls put it into the search field first, as typing there would.
    if (!focusInList) {
      ASSERT_EQ(xi_set_focus(searchField->GetXiObject()), 1);
    }
    SetSearch(text);
  };
  // Makes the third customer current, the one that the search for "A" then removes while the first
  // row survives.
  ClickCustomerRow(2);
  ASSERT_STREQ(FieldText(6).GetText(), "Carl Gauss");
  // The first row stays, the current one goes (its cell holding the focus): the first becomes
  // current, and the focus goes to it.
  searchFor("A", true);
  EXPECT_EQ(ListTexts(8), "Ada Lovelace");
  EXPECT_STREQ(FieldText(6).GetText(), "Ada Lovelace");
  EXPECT_STREQ(FieldText(7).GetText(), "London");
  EXPECT_TRUE(lm_cell_selected(lm, 0, 0)) << "its row shows current";
  // The record's own row count is checked beside the visible text, since a row kept in memory but
  // not drawn would pass the text check.
  EXPECT_EQ(lm_get_nbr_rows(lm), 1) << "the row of the customer the search took away is held still";
  // The starting values are ones the test does not accept, so the checks pass only if the call
  // fills them in.
  int32_t focusRow = -1, focusColumn = -1;
  int16_t outside = 1;
  ASSERT_TRUE(lm_focus_cell_get(lm, &focusRow, &focusColumn, &outside));
  EXPECT_EQ(focusRow, 0);
  EXPECT_EQ(outside, 0);
  ClickCustomerRow(0);
  EXPECT_STREQ(FieldText(6).GetText(), "Ada Lovelace");
  // Every row shown before goes: the first of the new ones becomes current.
  searchFor("Bl");
  EXPECT_EQ(ListTexts(8), "Blaise Pascal");
  EXPECT_STREQ(FieldText(6).GetText(), "Blaise Pascal");
  // A current customer the search keeps stays current, though the rows above it come back.
  searchFor("");
  EXPECT_EQ(ListTexts(8), "Ada Lovelace|Blaise Pascal|Carl Gauss");
  // The second customer was at row 0 during the search and stands at row 1 now. Being current
  // follows the customer, not the row number.
  EXPECT_STREQ(FieldText(6).GetText(), "Blaise Pascal");
  EXPECT_TRUE(lm_cell_selected(lm, 1, 0)) << "its row shows current";
  // No customer at all: the fields are empty.
  searchFor("Z");
  EXPECT_EQ(ListTexts(8), "");
  EXPECT_STREQ(FieldText(6).GetText(), "");
  EXPECT_STREQ(FieldText(7).GetText(), "");
  // They come back: the first is current.
  searchFor("");
  // After an empty list there is no current customer left to keep, so the first row is taken, as
  // on opening.
  EXPECT_STREQ(FieldText(6).GetText(), "Ada Lovelace");
  EXPECT_EQ(ListTexts(11), "") << "the orders list follows the customer";
}

TEST_F(XiBrSampleApplicationTest, TheStartActionGreetsInTheCustomersWindowAndARefreshShowsAChange) {
  RegisterActionMaker(XiBrActionExitImp::kId, &XiBrActionExitImp::Make); // the sample's menu bar ends the application
  // Collects what would otherwise be shown to the user. It is installed before Begin so that
  // messages of the start action and of opening the window land in it.
  const XiHandle<browsertest::ReportLines> shown(new browsertest::ReportLines());
  application_->SetErrorSink(XiError(shown.Get()));
  ASSERT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  EXPECT_TRUE(shown->lines.empty()) << shown->lines.front();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_) << "the first window opened";
  EXPECT_STREQ(FieldText(9).GetText(), "Welcome to the orders sample");
  // A change of the application's variable reaches the open window with the next refresh, and what
  // was posted to the window's interface runs with it.
  const XiResVariable greeting = application_->GetContext()->FindVariable(XiString("Greeting"));
  ASSERT_TRUE(greeting);
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Good morning"), greeting->GetValue()));
  // The counter lives in the test body and the operation holds its address, so the operation must
  // run, or be dropped, before the test returns.
  int runs = 0;
  window_->GetInterface()->PostOperation(XiOperation(new browsertest::CountedOperation(&runs)));
  // There is no pump between this and the checks: the variable's new text and the posted operation
  // must both have taken effect when Refresh returns.
  application_->Refresh();
  EXPECT_STREQ(FieldText(9).GetText(), "Good morning");
  EXPECT_EQ(runs, 1);
  EXPECT_STREQ(FieldText(6).GetText(), ""); // the customer fields stay bound: no customer yet
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, TheFramesOwnExitEndsTheApplicationWithItsWindowsClosed) {
  RegisterActionMaker(XiBrActionExitImp::kId, &XiBrActionExitImp::Make);
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  ASSERT_TRUE(application_->GetFirstWindow()) << "the first window opened";
  // As the sample's File > Exit ends the program: the frame ends first, with its window record, and
  // the application's windows are closed after it.
  ASSERT_TRUE(application_->EndWithQuestion(true, XiString(), false));
  application_->RequestApplicationEnd();
  browsertest::Pump();
  ASSERT_EQ(XinHost().main_alive, 0) << "the frame's exit ran";
  // Destroying the application closes its windows after the frame has gone. window_ was not set in
  // this test, so no handle of the test keeps one alive and the list of open windows can be
  // checked for empty.
  application_.reset();
  EXPECT_FALSE(XiFramework().firstWindow) << "a window stays open";
  ClearActionMakers();
}

//! The entry of the menu (or of its submenus) with the text; null when none.
QAction* SampleBarEntry(QMenu* menu, const QString& text) {
  // Searches depth first and compares the whole text, ampersand included. An entry without a
  // submenu passes null to the inner call, which the empty list turns into "nothing found". The
  // action returned belongs to its menu and is gone when the bar changes.
  for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
    if (action->text() == text)
      return action;
    if (QAction* found = SampleBarEntry(action->menu(), text))
      return found;
  }
  return nullptr;
}

TEST_F(XiBrSampleApplicationTest, AfterTheCloseButtonClosesTheWindowFileExitStillEndsTheApplication) {
  RegisterActionMaker(XiBrActionExitImp::kId, &XiBrActionExitImp::Make);
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_) << "the first window opened";
  QMenuBar* bar = XinHost().main_frame->menuBar();
  // The document window shows its own copy of the application's menu bar.
  ASSERT_NE(XinMenuShownBy(bar), nullptr);
  // Each document window brings its own menu; the frame shows that of the active one. This is the
  // state before closing, to be compared with the main window's menu below.
  EXPECT_EQ(XinMenuShownBy(bar), XinWindowPlatformMenuGet(window_->GetNativeWindow()));
  const XiControl close = window_->GetInterface()->FindControl(5);
  ASSERT_TRUE(close && close->IsKindOf(XiBrButtonImp::StaticClassId()));
  // Calls the handler directly with the button as its own sender, in place of a mouse click; the
  // pump then carries out the closing.
  close->OnButton(close); // its CloseWindow action
  browsertest::Pump();
  ASSERT_TRUE(window_->IsClosed());
  // The window is closed already, so the handle is dropped and TearDown has nothing left to close.
  window_.Clear();
  QMenu* shown = XinMenuShownBy(bar);
  ASSERT_NE(shown, nullptr) << "the frame shows no menu bar";
  EXPECT_EQ(shown, XinWindowPlatformMenuGet(XinMainWindowGet())) << "the frame shows the application's bar";
  // Looked up only now: the entries of the closed window's menu are not those on the frame any
  // more.
  QAction* exit = SampleBarEntry(shown, QStringLiteral("E&xit"));
  ASSERT_NE(exit, nullptr) << "File > Exit is not on the frame's bar";
  EXPECT_TRUE(bar->actions().contains(SampleBarEntry(shown, QStringLiteral("&File")))) << "the frame's bar holds File";
  exit->trigger();
  browsertest::Pump();
  EXPECT_EQ(XinHost().main_alive, 0) << "File > Exit did not end the frame";
  application_.reset();
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, TheViewMenusFilesShowTheWorkingFoldersFoldersAndFiles) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  // One folder and one file are made beside the sample's own database file, before the window that
  // lists them opens. The file may stay empty, since only its name is looked for.
  ASSERT_TRUE(QDir(folder_.path()).mkdir("letters"));
  QFile note(QDir(folder_.path()).filePath("note.txt"));
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.close();
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_) << "the first window opened";
  QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("&Files"));
  ASSERT_NE(item, nullptr) << "View > Files is not on the frame's bar";
  item->trigger();
  browsertest::Pump();
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  const XiResWindow files = XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("Files")));
  ASSERT_TRUE(files) << "the files window did not open";
  const XiControl folders = files->GetInterface()->FindControl(40);
  const XiControl plain = files->GetInterface()->FindControl(41);
  ASSERT_TRUE(folders && folders->IsKindOf(XiBrDirListImp::StaticClassId()));
  ASSERT_TRUE(plain && plain->IsKindOf(XiBrFileListImp::StaticClassId()));
  // Walks the table behind the list, so rows out of view count as well. The empty expression sets
  // no condition, one row buffer serves the whole walk, and an empty range handle gives an empty
  // result. Sorting makes the order in which the file system reports the names irrelevant.
  const auto names = [](const XiDbTable& table, int32_t column) {
    std::vector<std::string> found;
    const XiDbRowGroup group(new XiDbRowGroupImp(*table));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = table->MakeRange(*arguments);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (bool more = range && range->First(*row); more; more = range->Next(*row))
      found.emplace_back(row->ColumnAt(column)->GetValue().AsString().GetText());
    std::sort(found.begin(), found.end());
    return found;
  };
  // The name is in column 0 of the folder table but in column 1 of the file table.
  const std::vector<std::string> shownFolders = names(static_cast<XiBrDirListImp&>(*folders).GetTable(), 0);
  EXPECT_NE(std::find(shownFolders.begin(), shownFolders.end(), "letters"), shownFolders.end());
  EXPECT_NE(std::find(shownFolders.begin(), shownFolders.end(), ".."), shownFolders.end());
  const std::vector<std::string> shownFiles = names(static_cast<XiBrFileListImp&>(*plain).GetTable(), 1);
  // The working folder also holds files that the sample itself makes, so the test asks whether a
  // name is among those found and does not compare the whole list.
  EXPECT_NE(std::find(shownFiles.begin(), shownFiles.end(), "note.txt"), shownFiles.end());
  EXPECT_EQ(std::find(shownFiles.begin(), shownFiles.end(), "letters"), shownFiles.end()) << "folders are no files";
  (void)files->Close(true);
  browsertest::Pump();
}

TEST_F(XiBrSampleApplicationTest, TheViewMenusNotesOpenAWindowWhoseTextEditorTakesTypedKeys) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_) << "the first window opened";
  QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("&Notes"));
  ASSERT_NE(item, nullptr) << "View > Notes is not on the frame's bar";
  item->trigger();
  browsertest::Pump();
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  const XiResWindow notes = XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("Notes")));
  ASSERT_TRUE(notes) << "the notes window did not open";
  const XiControl control = notes->GetInterface()->FindControl(50);
  ASSERT_TRUE(control && control->IsKindOf(XiTextEditorControlImp::StaticClassId())) << "no live text editor";
  auto& editor = static_cast<XiTextEditorControlImp&>(*control);
  EXPECT_TRUE(editor.IsCreated());
  // The editor stands above the Close button, with room for its text.
  const XiRect rect = editor.GetRect();
  // The sizes are lower limits for a usable editor, more than 40 high and 100 wide, and not the
  // exact layout, which may change with the resource.
  EXPECT_GT(rect.bottom, rect.top + 40);
  EXPECT_GT(rect.right, rect.left + 100);
  const XiControl close = notes->GetInterface()->FindControl(51);
  ASSERT_TRUE(close) << "the window has no Close button";
  EXPECT_LE(rect.bottom, close->GetRect().top) << "the editor covers the Close button";
  // With the Close button holding the keyboard, a click into the editor takes it: a space typed
  // then is the editor's, and does not press the button.
  XI_OBJ* button = close->GetXiObject();
  ASSERT_TRUE(button && button->v.btn->native) << "the Close button is not a native one";
  // Gives the keyboard to the button first, so that the click has something to take it from.
  // Without this the editor might hold the focus anyway and the typed spaces would prove nothing.
  XinWindowFocusSet(button->v.btn->native);
  browsertest::Pump();
  QWidget* input = XinInputWidget(notes->GetNativeWindow());
  ASSERT_NE(input, nullptr);
  ASSERT_NE(input->window()->focusWidget(), input);
  QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint((rect.left + rect.right) / 2, rect.top + 5));
  browsertest::Pump();
  ASSERT_EQ(input->window()->focusWidget(), input) << "the click left the keyboard with the button";
  QWidget* keys = input->window()->focusWidget();
  QTest::keyClicks(keys, "Call Ada");
  QTest::keyClick(keys, Qt::Key_Return);
  QTest::keyClicks(keys, "at ten");
  browsertest::Pump();
  // "Call Ada" and "at ten" both contain a blank. Had the focus stayed on the button, the first
  // blank would have pressed it and the window would be gone.
  ASSERT_TRUE(XiWindowImp::FindByTitle(XiString("Notes"))) << "a typed space pressed the Close button";
  EXPECT_STREQ(editor.GetText().GetText(), "Call Ada\nat ten") << "the typed keys did not reach the editor";
  EXPECT_STREQ(XinWindowStatusTextGet(notes->GetNativeWindow()), "Line 2, Col 6");
  (void)notes->Close(true);
  browsertest::Pump();
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, TheViewMenuOpensTheGraphOfTheOrdersQuantities) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  AddCustomer(1, "Ada Lovelace", "London");
  AddCustomer(3, "Carl Gauss", "Brunswick");
  AddOrder(1, 3, "Slide rule");
  AddOrder(2, 1, "Punched cards");
  const XiResWindow graphs = OpenTheOrderGraph();
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  ASSERT_TRUE(graphs) << "View > Order quantities did not open the graphs window";
  const XiControl control = graphs->GetInterface()->FindControl(30);
  ASSERT_TRUE(control && control->IsKindOf(XiBrGraphImp::StaticClassId()));
  const auto& graph = static_cast<const XiBrGraphImp&>(*control);
  EXPECT_EQ(graph.GetGraphType(), 7) << "bars";
  ASSERT_TRUE(graph.GetGraph()) << "no graph was made";
  EXPECT_STREQ(graph.GetGraph()->title.GetText(), "Quantities of the orders");
  // A bar per order, in key order, labelled by its item.
  const XiBgDataSet& set = graph.GetFilledDataSet();
  ASSERT_TRUE(set);
  std::vector<std::string> points;
  for (int32_t index = 0; index < set->GetCount(); ++index)
    points.push_back(std::string(set->GetPoint(index)->LabelText().GetText()) + ":" +
                     std::to_string(int32_t(set->GetPoint(index)->Value())));
  EXPECT_EQ(points, (std::vector<std::string>{"Slide rule:1", "Punched cards:1"}));
  // The graph is drawn: its rectangle holds more than its background.
  QWidget* host = XinWindowHostGet(xi_get_window(graphs->GetInterface()->GetXiObject()), nullptr);
  ASSERT_NE(host, nullptr);
  const XiRect rect = control->GetRect();
  // Grabs just the control's rectangle from the host widget, so that colours of the buttons around
  // it are not counted.
  const QImage shown = host->grab(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)).toImage();
  std::set<QRgb> colours;
  for (int32_t v = 0; v < shown.height(); ++v)
    for (int32_t h = 0; h < shown.width(); ++h)
      colours.insert(shown.pixel(h, v));
  // A blank rectangle with a border would have two colours at most; more than two means that bars,
  // axes or text were painted.
  EXPECT_GT(colours.size(), 2u) << "the graph's rectangle is blank";
  (void)graphs->Close(true);
  browsertest::Pump();
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, TheReportMenuWritesTheOrdersIntoAPdfFile) {
  RegisterReportActions();
  AddCustomer(3, "Carl Gauss", "Brunswick");
  AddOrder(1, 3, "Slide rule");
  AddOrder(2, 3, "Logarithm tables");
  // The report file stands in the working folder, as the client's run finds it.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KR_SAMPLES_FOLDER "/orders/orders.rpt"), folder_.filePath("orders.rpt")));
  // A message box would wait for an answer: each one is counted and closed.
  int boxes = 0;
  // A modal box runs an event loop of its own inside the trigger below, and the test would hang
  // there. The timer keeps firing in that loop, closes the box and counts it, so the test fails on
  // the count and not by standing still.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&boxes] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++boxes;
      modal->close();
    }
  });
  closer.start(20);
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_) << "the first window opened";
  QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("&Orders as PDF"));
  ASSERT_NE(item, nullptr) << "Report > Orders as PDF is not on the frame's bar";
  item->trigger();
  browsertest::Pump();
  closer.stop();
  EXPECT_EQ(boxes, 0);
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  const QString pdf = folder_.filePath("orders.pdf");
  // The page count is read from the finished file, which shows both that it was written and that
  // it is a whole PDF.
  EXPECT_EQ(print_test::PdfPages(pdf), 1);
  const std::string text = print_test::Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  EXPECT_NE(text.find("Orders of the sample"), std::string::npos) << text;
  // If the first item were missing, find would give npos, the largest value, and the comparison
  // would fail. A missing second item would pass here, however, which is what the next check is
  // for.
  EXPECT_LT(text.find("Slide rule"), text.find("Logarithm tables")) << text;
  EXPECT_NE(text.find("Logarithm tables"), std::string::npos) << text;
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, TabWalksEveryControlOfTheCustomersWindowTheButtonsIncluded) {
  ASSERT_NO_FATAL_FAILURE(OpenFirstWindow());
  // Starts at the interface itself, so the first step leads to the first control in the tab order.
  XI_OBJ* at = window_->GetInterface()->GetXiObject();
  std::vector<int32_t> walked;
  for (int step = 0; step < 18 && at; ++step) {
    // Inside a list the walk lands on a cell, and the cell's parent gives the list's id. When
    // there is no next object, -1 is noted and the loop ends.
    at = xi_tab_next(at, 0, 9);
    walked.push_back(at ? (at->type == XIT_CELL ? at->parent->cid : at->cid) : -1);
  }
  // The buttons, the field of the section shown (not the hidden one's), the greeting, the customer's
  // fields, the search field, the city filter, the customers' list, the orders list, and round again.
  EXPECT_EQ(walked, (std::vector<int32_t>{5, 13, 14, 15, 16, 17, 75, 74, 18, 9, 6, 7, 12, 10, 73, 8, 11, 5}));
}

TEST_F(XiBrSampleApplicationTest, TheCustomersListShowsBothColumnsWithoutAHorizontalScrollBar) {
  ASSERT_NO_FATAL_FAILURE(OpenFirstWindow());
  XI_OBJ* list = window_->GetInterface()->FindControl(8)->GetXiObject();
  LM_RECORD* lm = list->v.list->lm;
  // Tabbing into the second column then keeps the first in view.
  EXPECT_EQ(lm->last_visible_column, 1) << "the city column shows whole beside the name";
  ASSERT_TRUE(list->v.list->hscroll && list->v.list->hscroll->host);
  EXPECT_TRUE(list->v.list->hscroll->host->isHidden()) << "the columns fit: no scroll bar";
}

TEST_F(XiBrSampleApplicationTest, TheViewMenusNotesSourceEditsTheNotesWindowsResourceText) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  // The editor opens the resource file from the working folder, so a copy is put there; the
  // sample's own file stays as it is.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KR_SAMPLES_FOLDER "/orders/notes.res"), folder_.filePath(QStringLiteral("notes.res"))));
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_) << "the first window opened";
  // What the opening reports is kept: a window that cannot be read does not open.
  const XiErrorGroup shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("Notes &source"));
  ASSERT_NE(item, nullptr) << "View > Notes source is not on the frame's bar";
  item->trigger();
  browsertest::Pump();
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  const XiResWindow source = XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("NotesSource")));
  ASSERT_TRUE(source) << "the resource editor's window did not open: " << Messages(shown);
  const XiControl control = source->GetInterface()->FindControl(60);
  ASSERT_TRUE(control && control->IsKindOf(XiBrResourceEditorImp::StaticClassId())) << "no resource editor";
  auto& editor = static_cast<XiBrResourceEditorImp&>(*control);
  // Searching backwards from position 0 can match only at the very start, so 0 means that the text
  // begins with this title line.
  EXPECT_EQ(std::string(editor.GetText().GetText()).rfind("Title( \"Notes\" )", 0), 0U) << editor.GetText().GetText();
  EXPECT_STREQ(editor.GetResourceName().GetText(), "Notes");
  EXPECT_FALSE(editor.Core().readOnly);
  // The opening published the caption that the Static above the editor shows.
  const XiResVariable caption = application_->GetContext()->FindVariable(XiString("res_name"));
  ASSERT_TRUE(caption);
  // Only the end of the caption is compared, since what stands before the file name depends on the
  // temporary folder.
  EXPECT_TRUE(std::string(caption->GetValue().AsString().GetText()).ends_with("notes.res - Notes"))
      << caption->GetValue().AsString().GetText();
  // F8 at the start of the second line opens the sample's choice list with the properties a window still takes.
  editor.Core().MoveCaretTo(int32_t(std::string(editor.GetText().GetText()).find('\n') + 1));
  XiCharEvent f8;
  f8.code = XiBrResourceEditorImp::kChoiceKey;
  (void)editor.OnChar(control, f8);
  browsertest::Pump();
  ASSERT_NE(editor.GetChoiceWindow(), nullptr) << Messages(shown);
  EXPECT_FALSE(editor.GetChoiceWindow()->GetEntries().empty());
  editor.CloseChoiceList();
  // Nothing changed: the window closes as the user closes it, asking nothing.
  EXPECT_TRUE(source->Close(false));
  EXPECT_TRUE(application_->questions.empty());
  browsertest::Pump();
  // The current resource is held by the editor class, not by the window, and so outlives this
  // test's project. It is emptied here so that the next test does not begin with it.
  XiBrResourceEditorImp::SetCurrentResource(XiResFile(), XiString(), XiResProject());
  ClearActionMakers();
}

// F8 where no word fits opens no list and says so in the status line, rather than nothing at all.
TEST_F(XiBrSampleApplicationTest, TheChoiceKeyWhereNoWordFitsSaysWhyInTheStatusLine) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  ASSERT_TRUE(QFile::copy(QStringLiteral(KR_SAMPLES_FOLDER "/orders/notes.res"), folder_.filePath(QStringLiteral("notes.res"))));
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_);
  QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("Notes &source"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  browsertest::Pump();
  const XiResWindow source = XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("NotesSource")));
  ASSERT_TRUE(source);
  auto& editor = static_cast<XiBrResourceEditorImp&>(*source->GetInterface()->FindControl(60));
  // Inside the title's text, where any word may stand.
  const std::string text = editor.GetText().GetText();
  ASSERT_NE(text.find("\"Notes\""), std::string::npos) << text;
  // Three past the opening quotation mark puts the caret between the second and third letter of
  // the title, well inside the quoted text.
  editor.Core().MoveCaretTo(int32_t(text.find("\"Notes\"") + 3));
  XiCharEvent f8;
  f8.code = XiBrResourceEditorImp::kChoiceKey;
  (void)editor.OnChar(XiControl(&editor), f8);
  browsertest::Pump();
  // The missing window alone could also mean that the key was ignored; the status line below is
  // what tells the two apart.
  EXPECT_EQ(editor.GetChoiceWindow(), nullptr);
  const std::string status = XinWindowStatusTextGet(source->GetNativeWindow());
  EXPECT_FALSE(status.empty());
  // After a caret move the status line begins with "Line ", as the notes editor shows. Any other
  // beginning means that a message has taken its place.
  EXPECT_NE(status.rfind("Line ", 0), 0u) << "the status line says nothing of the choice list: " << status;
  EXPECT_TRUE(source->Close(false));
  browsertest::Pump();
  XiBrResourceEditorImp::SetCurrentResource(XiResFile(), XiString(), XiResProject());
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, TheViewMenusMarkerShowsAMenuBarOfItsOwnWhoseItemsSwitchTheirGroup) {
  // The marker window needs four kinds of action: opening it, enabling and disabling the group,
  // and closing.
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  RegisterActionMaker(XiBrActionEnableImp::kEnableId, &XiBrActionEnableImp::MakeEnabling);
  RegisterActionMaker(XiBrActionEnableImp::kDisableId, &XiBrActionEnableImp::MakeDisabling);
  RegisterActionMaker(XiBrActionCloseWindowImp::kId, &XiBrActionCloseWindowImp::Make);
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_) << "the first window opened";
  QMenuBar* bar = XinHost().main_frame->menuBar();
  QAction* open = SampleBarEntry(XinMenuShownBy(bar), QStringLiteral("Mar&ker"));
  ASSERT_NE(open, nullptr) << "View > Marker is not on the frame's bar";
  open->trigger();
  browsertest::Pump();
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  const XiResWindow marker = XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("Marker")));
  ASSERT_TRUE(marker) << "the marker window did not open";
  // The frame shows the menu of the active document window, so the marker is made active
  // explicitly and does not depend on the order in which the windows opened.
  XinHost().main_frame->MdiClient()->setActiveSubWindow(
      static_cast<QMdiSubWindow*>(XinHostFrameOf(marker->GetNativeWindow())));
  browsertest::Pump();
  // The frame shows the marker's own bar; its first item is the window's command (tag 32768).
  ASSERT_EQ(XinMenuShownBy(bar), XinWindowPlatformMenuGet(marker->GetNativeWindow()));
  QAction* mark = SampleBarEntry(XinMenuShownBy(bar), QStringLiteral("&Mark"));
  QAction* unmark = SampleBarEntry(XinMenuShownBy(bar), QStringLiteral("&Unmark"));
  ASSERT_TRUE(mark && unmark) << "the marker's bar lacks its items";
  // Tags are given out in reading order, headings included: the Marks menu takes the first id and
  // its first item, Mark, the one after it.
  EXPECT_EQ(mark->data().toInt(), XiBrMenuImp::kWindowFirstId + 1) << "the Marks menu itself takes the first tag";
  EXPECT_FALSE(unmark->isEnabled()) << "Unmark starts greyed";
  // Finds the field anew on each call and returns a copy of its text, so the result stays good
  // across the pumps between the checks.
  const auto markText = [&] {
    const XiControl field = marker->GetInterface()->FindControl(60);
    return std::string(field ? field->GetText().GetText() : "<no field>");
  };
  mark->trigger();
  browsertest::Pump();
  EXPECT_EQ(markText(), "Marked");
  // Mark and Unmark act on the window's own menu object, and the change has to reach the native
  // entry the frame shows. Unmark then greys itself again, so the pair can be used over and over.
  EXPECT_TRUE(unmark->isEnabled()) << "Mark enables the group of Unmark in the window's own menu";
  EXPECT_FALSE(window_->IsClosed());
  unmark->trigger();
  browsertest::Pump();
  EXPECT_EQ(markText(), "");
  EXPECT_FALSE(unmark->isEnabled());
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  (void)marker->Close(true);
  browsertest::Pump();
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, TheCityFilterKeepsTheCustomersOfTheCityTypedIntoIt) {
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  const XiControl query = window_->GetInterface()->FindControl(73);
  const XiControl filter = window_->GetInterface()->FindControl(74);
  ASSERT_TRUE(query && filter && filter->IsKindOf(XiBrButtonImp::StaticClassId()));
  // Sets the text of the filter field without typing; the button's action reads it from there.
  // "Cl" matches one of the three cities by its beginning.
  query->SetText(XiString("Cl"));
  filter->OnButton(filter); // its FormFilter action
  browsertest::Pump();
  EXPECT_EQ(ListTexts(8), "Blaise Pascal") << "the customers of the city that starts so";
  query->SetText(XiString());
  filter->OnButton(filter);
  // The empty text must lift the filter and not look for customers with an empty city, of which
  // there are none.
  browsertest::Pump();
  EXPECT_EQ(ListTexts(8), "Ada Lovelace|Blaise Pascal|Carl Gauss") << "an empty filter keeps every customer";
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
}

TEST_F(XiBrSampleApplicationTest, ThePickButtonsDropDownListSearchesForTheCustomerPicked) {
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  const XiControl pick = window_->GetInterface()->FindControl(75);
  ASSERT_TRUE(pick && pick->IsKindOf(XiBrButtonImp::StaticClassId()));
  pick->OnButton(pick); // its DropDownList action
  browsertest::Pump();
  // The drop-down has an empty title, so windows without a title are taken one by one, counting
  // from 1, until there are none left. The one wanted is a browser window whose parent is the
  // customers window and which is not closed yet; other untitled windows are passed over.
  XiBrWindowImp* drop = nullptr;
  for (int32_t n = 1; !drop; ++n) {
    const XiWindow window = XiWindowImp::FindByTitleN(XiString(), n);
    if (!window)
      break;
    XiBrWindowImp* browser = XiBrWindowOf(window.Get());
    if (browser && browser->GetParentWindow().Get() == window_.Get() && !browser->IsClosed())
      drop = browser;
  }
  ASSERT_NE(drop, nullptr) << "no drop-down window opened";
  const XiControl control = drop->GetInterface()->GetChild(0);
  ASSERT_TRUE(control && control->IsKindOf(XiBrListImp::StaticClassId()));
  auto& list = static_cast<XiBrListImp&>(*control);
  // Making the row current is not yet a choice; the double click is what hands the name back and
  // closes the drop-down. Index 2 is the third customer, who is not current at the start, so the
  // result cannot come about by chance.
  list.SetCurrentRowByIndex(2); // the third customer's row
  browsertest::Pump();
  list.OnDoubleClick(false); // a double click on a row picks it
  browsertest::Pump();
  EXPECT_STREQ(FieldText(10).GetText(), "Carl Gauss") << "the search field shows the customer picked";
  // The name picked also acts as the search text, so the list behind is cut down to that customer.
  EXPECT_EQ(ListTexts(8), "Carl Gauss");
}

//! The open drop-down window of the Customers window; null when none is open.
XiBrWindowImp* OpenDropDown(const XiResWindow& opener) {
  // The same walk as in the test above: untitled windows by number, until none is left or the
  // opener's own turns up. The window found is not kept alive by the plain pointer, so the caller
  // wraps it in a handle.
  for (int32_t n = 1;; ++n) {
    const XiWindow window = XiWindowImp::FindByTitleN(XiString(), n);
    if (!window)
      return nullptr;
    XiBrWindowImp* browser = XiBrWindowOf(window.Get());
    if (browser && browser->GetParentWindow().Get() == opener.Get() && !browser->IsClosed())
      return browser;
  }
}

// The Pick drop-down is a pop-up: no frame of the window manager, and Escape or a click outside
// it closes it, as any drop-down list.
TEST_F(XiBrSampleApplicationTest, ThePickDropDownIsAPopUpThatEscapeAndAClickOutsideClose) {
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  const XiControl pick = window_->GetInterface()->FindControl(75);
  ASSERT_TRUE(pick);
  // Both ways of closing run in the same window, so the second round also shows that the button
  // opens a new drop-down after the first was closed.
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "a click outside");
    pick->OnButton(pick);
    browsertest::Pump();
    // The handle keeps the window object alive after it closes, which the IsClosed checks below
    // depend on.
    const XiWindow drop(OpenDropDown(window_));
    ASSERT_TRUE(drop) << "no drop-down window opened";
    QWidget* host = drop->GetNativeWindow() ? drop->GetNativeWindow()->host.data() : nullptr;
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->windowType(), Qt::Popup) << "the drop-down is a framed top-level window";
    if (escape) {
      QTest::keyClick(host, Qt::Key_Escape);
    } else {
      // The pop-up holds the mouse: a press anywhere comes to it, here above its left corner.
      ASSERT_NE(host->windowHandle(), nullptr);
      // Sent to the native window and not to a widget, because the point lies outside the widget:
      // -20, -20 is up and to the left of its corner.
      QTest::mouseClick(host->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    }
    browsertest::Pump();
    // Closing may take place after the event has been handled, so the test gives it up to a
    // second. If it still fails, the drop-down is closed by force, so that the next round does not
    // find it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return drop->IsClosed(); }, 1000)) << "the drop-down stays open";
    if (!drop->IsClosed())
      (void)drop->Close(true);
    browsertest::Pump();
  }
}

// Control+A in a field selects its whole text: what is typed then replaces it.
TEST_F(XiBrSampleApplicationTest, ControlAInAFieldSelectsItsWholeText) {
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  const XiControl name = window_->GetInterface()->FindControl(6);
  ASSERT_TRUE(name && name->SetFocus(0));
  browsertest::Pump();
  QWidget* keys = XinInputWidget(window_->GetNativeWindow());
  ASSERT_NE(keys, nullptr);
  // End leaves the caret behind the last letter with nothing selected. If Control+A then did
  // nothing, the field would show the old name with Ida added, and the comparison would fail.
  QTest::keyClick(keys, Qt::Key_End);
  QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(keys, "Ida");
  browsertest::Pump();
  EXPECT_STREQ(name->GetText().GetText(), "Ida") << "Control+A did not select the field's text";
}

// A City saved shows in every field bound to the customer's city: the Place field too.
TEST_F(XiBrSampleApplicationTest, AfterSaveEveryFieldOfTheChangedCityShowsIt) {
  RegisterActionMaker(XiBrActionSectionImp::kId, &XiBrActionSectionImp::Make);
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  const XiControl place = window_->GetInterface()->FindControl(16);
  ASSERT_TRUE(place);
  // Switches to the section that holds field 18, the second field bound to the city. It must
  // already be showing the old city, or the check at the end would prove nothing about a change.
  place->OnButton(place);
  browsertest::Pump();
  ASSERT_STREQ(FieldText(18).GetText(), "London");
  const XiControl city = window_->GetInterface()->FindControl(7);
  ASSERT_TRUE(city && city->SetFocus(0));
  browsertest::Pump();
  QWidget* keys = XinInputWidget(window_->GetNativeWindow());
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_End);
  // Ten is more than the six letters of London; a backspace in an empty field changes nothing, so
  // the surplus does no harm.
  for (int index = 0; index < 10; ++index)
    QTest::keyClick(keys, Qt::Key_Backspace);
  QTest::keyClicks(keys, "Paris");
  browsertest::Pump();
  const XiControl save = window_->GetInterface()->FindControl(14);
  ASSERT_TRUE(save);
  save->OnButton(save);
  // The button's handler is called directly, past the event handling that would refresh the
  // windows, so the refresh is made by hand.
  application_->Refresh(); // as after every event of the user
  browsertest::Pump();
  EXPECT_STREQ(FieldText(7).GetText(), "Paris");
  EXPECT_STREQ(FieldText(18).GetText(), "Paris") << "the Place field keeps the old city";
}

// One click on a cell of the customers list puts its editor there, typing goes into the cell, and
// Escape gives the cell back the text it had before the typing: nothing of it is stored.
TEST_F(XiBrSampleApplicationTest, AClickOnACustomersCellEditsItAndEscapeTakesTheTypingBack) {
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  LM_RECORD* lm = CustomersList();
  ASSERT_NE(lm, nullptr);
  ASSERT_NE(XinWCoreOf(window_->GetNativeWindow()->host), nullptr);
  // Reads the cell through the list record, which includes text still being edited; the stored row
  // is looked at only at the end.
  const auto cellText = [&](int32_t row) {
    char text[64];
    return std::string(lm_get_text(lm, text, sizeof text, row, 0, 0));
  };
  ClickCustomerRow(1);
  int32_t row = -1, column = -1;
  int16_t outside = 1;
  ASSERT_TRUE(lm_focus_cell_get(lm, &row, &column, &outside)) << "the click gave the cell no focus";
  EXPECT_EQ(std::pair(row, column), std::pair(1, 0));
  // The click alone must leave a live editor in the cell, since the keys below are sent without a
  // second click or any other step to begin editing.
  EXPECT_EQ(lm_edit_state(lm), int32_t(LM_EDIT_LIVE)) << "one click opens no editor";
  QWidget* keys = XinInputWidget(window_->GetNativeWindow());
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_End);
  QTest::keyClicks(keys, "xyz");
  browsertest::Pump();
  EXPECT_EQ(cellText(1), "Blaise Pascalxyz") << "the typing did not reach the cell";
  QTest::keyClick(keys, Qt::Key_Escape);
  browsertest::Pump();
  EXPECT_EQ(cellText(1), "Blaise Pascal") << "Escape kept the typing";
  // Moving to another row is the moment at which an edited cell would be stored. The list is
  // compared after it, so typing that Escape had hidden but not dropped would show up here.
  ClickCustomerRow(2);
  EXPECT_STREQ(FieldText(6).GetText(), "Carl Gauss");
  EXPECT_EQ(ListTexts(8), "Ada Lovelace|Blaise Pascal|Carl Gauss") << "what Escape took back was stored";
}

// Add stores the customer the fields show as a new one: the list shows its row as the current one,
// and the orders list follows it.
TEST_F(XiBrSampleApplicationTest, AfterAddTheNewCustomersRowShowsCurrent) {
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  QWidget* keys = XinInputWidget(window_->GetNativeWindow());
  ASSERT_NE(keys, nullptr);
  // Field 6 takes the name and field 12 the number 9, which no stored customer has; the city is
  // left as it was. Both are typed, since Add works on what the fields hold.
  for (const auto& [id, text] : {std::pair{6, "Grace Hopper"}, {12, "9"}}) {
    const XiControl field = window_->GetInterface()->FindControl(id);
    ASSERT_TRUE(field && field->SetFocus(0));
    browsertest::Pump();
    QTest::keyClick(keys, Qt::Key_End);
    // Fifteen is enough for the longest old content, a name of twelve characters.
    for (int index = 0; index < 15; ++index)
      QTest::keyClick(keys, Qt::Key_Backspace);
    QTest::keyClicks(keys, text);
  }
  const XiControl add = window_->GetInterface()->FindControl(13);
  ASSERT_TRUE(add);
  add->OnButton(add);
  application_->Refresh(); // as after every event of the user
  browsertest::Pump();
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  // The new row comes last, at index 3, behind the keys 1 to 3. That it shows current means the
  // selection moved off row 0 to a row that did not exist when the list was opened.
  ASSERT_EQ(ListTexts(8), "Ada Lovelace|Blaise Pascal|Carl Gauss|Grace Hopper");
  EXPECT_STREQ(FieldText(6).GetText(), "Grace Hopper");
  const XiControl list = window_->GetInterface()->FindControl(8);
  ASSERT_TRUE(list && list->GetXiObject());
  LM_RECORD* lm = list->GetXiObject()->v.list->lm;
  EXPECT_TRUE(lm_cell_selected(lm, 3, 0)) << "the new customer's row does not show current";
  EXPECT_FALSE(lm_cell_selected(lm, 0, 0)) << "the customer shown before still shows current";
  EXPECT_EQ(ListTexts(11), "") << "the orders list shows the orders of the customer shown before";
}

//! Where the shown controls of the parent and of its forms lie outside the client rectangle, as
//! "id: rect " (the columns of a list are left to ColumnsOutside).
std::string ControlsOutside(XiControlImp& parent, const QRect& client) {
  std::string outside;
  // Goes down into forms with the same client rectangle, as the controls' rectangles are all
  // measured from the window. Hidden controls are passed over together with all they contain, and
  // a control without width counts as not drawn.
  for (int32_t index = 0; index < parent.ChildCount(); ++index) {
    const XiControl control = parent.GetChild(index);
    if (!control || !control->IsShown())
      continue;
    const XiRect r = control->GetRect();
    if (r.right > r.left && !client.contains(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)))
      outside += std::to_string(control->GetId()) + ": " + std::to_string(r.left) + "," + std::to_string(r.top) +
                 "-" + std::to_string(r.right) + "," + std::to_string(r.bottom) + " ";
    if (control->IsKindOf(XiFormImp::StaticClassId()))
      outside += ControlsOutside(*control, client);
  }
  return outside;
}

//! Where the window's shown controls lie outside the part of its client area that the frame's
//! document area shows.
std::string ControlsOutside(const XiWindow& window) {
  // The rectangle to stay within is the overlap of two areas: the window's own client area, and
  // the frame's document area carried over into the window's coordinates. A window may be large
  // enough for its controls and still stick out of the frame. "<no host>" makes a comparison with
  // the empty text fail when there is nothing to measure.
  QWidget* host = XinWindowHostGet(window->GetNativeWindow(), nullptr);
  if (!host)
    return "<no host>";
  const QWidget* area = XinHost().main_frame->MdiClient()->viewport();
  const QRect shown = host->rect() & QRect(host->mapFromGlobal(area->mapToGlobal(QPoint(0, 0))), area->size());
  const std::string outside = ControlsOutside(*window->GetInterface(), shown);
  // The area shown is added only when something lies outside it, so an empty result still means
  // that everything fits.
  return outside.empty() ? outside
                         : outside + "(shown " + std::to_string(shown.left()) + "," + std::to_string(shown.top()) +
                               " " + std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + ")";
}

//! The columns of the parent's shown lists (and of its forms' lists) that reach past their list's
//! right edge as it opens, as "list id/column index: left-right of list left-right ".
std::string ColumnsOutside(XiControlImp& parent) {
  std::string outside;
  for (int32_t index = 0; index < parent.ChildCount(); ++index) {
    const XiControl control = parent.GetChild(index);
    if (!control || !control->IsShown())
      continue;
    // Forms are searched for lists of their own, in the same way as ControlsOutside does. Only
    // left and right edges are compared, as the rows scroll but a column past the edge is cut off.
    if (control->IsKindOf(XiFormImp::StaticClassId()))
      outside += ColumnsOutside(*control);
    if (!control->IsKindOf(XiListImp::StaticClassId()))
      continue;
    auto& list = static_cast<XiListImp&>(*control);
    const XiRect edge = list.GetRect();
    for (int32_t column = 0; column < list.ChildCount(); ++column) {
      XiColumnImp* shown = list.ColumnAt(column);
      const XiRect r = shown ? shown->GetRect() : XiRect();
      if (r.right > edge.right || r.left < edge.left)
        outside += std::to_string(list.GetId()) + "/" + std::to_string(column) + ": " + std::to_string(r.left) +
                   "-" + std::to_string(r.right) + " of " + std::to_string(edge.left) + "-" +
                   std::to_string(edge.right) + " ";
    }
  }
  return outside;
}

// In the frame as it opens on a screen of 1280 x 1024 (without a rectangle of its own it takes two
// thirds of the screen, 853 x 682), the sample's windows open whole: every control inside the part
// of the window that the frame shows, and every column of a list inside the list.
TEST_F(XiBrSampleApplicationTest, TheSamplesWindowsOpenWithEveryControlInside) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  RegisterActionMaker(XiBrActionCloseWindowImp::kId, &XiBrActionCloseWindowImp::Make);
  // The sample's windows are windows of the document area, not its tabs.
  XinHost().main_frame->MdiClient()->setViewMode(QMdiArea::SubWindowView);
  // The numbers are two thirds of the screen, rounded down: 1280 * 2 / 3 = 853 and 1024 * 2 / 3 =
  // 682. The size is set before any window opens, because the windows are placed by the room they
  // find then.
  XinHost().main_frame->setGeometry(0, 0, 853, 682);
  browsertest::Pump();
  // The shortcut bar's pictures are looked for in the working folder, so they must be there before
  // the Shortcuts window is opened further down.
  for (const char* name : {"shortcut-large.png", "shortcut-small.png"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(KR_SAMPLES_FOLDER "/orders/") + QLatin1String(name), folder_.filePath(name)));
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  EXPECT_EQ(ControlsOutside(window_), "") << "Customers";
  EXPECT_EQ(ColumnsOutside(*window_->GetInterface()), "") << "Customers";
  // Place and Number show their field with its label.
  RegisterActionMaker(XiBrActionSectionImp::kId, &XiBrActionSectionImp::Make);
  // Each button brings up the section with its own field: 16 shows field 18, and 17 shows field
  // 19. The layout is checked after each switch, because a section that is hidden is not measured.
  for (const auto& [button, field, label] : {std::tuple{16, 18, "Lives in"}, {17, 19, "Number"}}) {
    SCOPED_TRACE(label);
    const XiControl press = window_->GetInterface()->FindControl(button);
    ASSERT_TRUE(press);
    press->OnButton(press);
    browsertest::Pump();
    const XiControl shown = window_->GetInterface()->FindControl(field);
    ASSERT_TRUE(shown && shown->IsKindOf(XiBrFieldImp::StaticClassId()));
    const XiControl& prompt = static_cast<XiBrFieldImp&>(*shown).GetLabel();
    ASSERT_TRUE(prompt) << "the field has no label";
    EXPECT_STREQ(prompt->GetText().GetText(), label);
    EXPECT_TRUE(prompt->IsShown()) << "the label is not drawn";
    const XiRect rect = prompt->GetRect();
    EXPECT_GT(rect.right, rect.left);
    EXPECT_EQ(ControlsOutside(window_), "");
  }
  // The menu text and the window's title are two different names, so both are listed. Each window
  // is closed before the next opens, so every one finds the same empty room and a lookup by title
  // meets only the new window.
  for (const auto& [entry, title] :
       {std::pair{"Short&cuts", "Shortcuts"}, {"&Order quantities", "OrderGraph"}, {"&Notes", "Notes"},
        {"Customer &tree", "CustomerTree"}, {"Mar&ker", "Marker"}, {"Sales &matrix", "SalesMatrix"},
        {"Order &explorer", "OrderExplorer"}, {"&Files", "Files"}}) {
    SCOPED_TRACE(title);
    QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QString::fromLatin1(entry));
    ASSERT_NE(item, nullptr);
    item->trigger();
    browsertest::Pump();
    const XiWindow opened = XiWindowImp::FindByTitle(XiString(title));
    ASSERT_TRUE(opened) << "the window did not open";
    EXPECT_EQ(ControlsOutside(opened), "");
    EXPECT_EQ(ColumnsOutside(*opened->GetInterface()), "");
    (void)opened->Close(true);
    browsertest::Pump();
  }
  // The browse window is opened by another kind of action than the ones in the loop, and its maker
  // is added just before it is needed.
  RegisterActionMaker(XiBrActionBrowserWindowImp::kId, &XiBrActionBrowserWindowImp::Make);
  QAction* browse = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("&Browse customers"));
  ASSERT_NE(browse, nullptr);
  browse->trigger();
  browsertest::Pump();
  const XiWindow browser = XiWindowImp::FindByTitle(XiString("CustomerBrowse"));
  ASSERT_TRUE(browser) << "the browse window did not open";
  EXPECT_EQ(ControlsOutside(browser), "");
  EXPECT_EQ(ColumnsOutside(*browser->GetInterface()), "") << "the column list and the result table";
  (void)browser->Close(true);
  browsertest::Pump();
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, TheCustomersWindowKeepsItsLayoutInTheWorkingFolderWhenItCloses) {
  ASSERT_NO_FATAL_FAILURE(BeginWithThreeCustomers());
  auto& list = static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(8));
  // Fixing the first column is a change of layout that can be read back as a number, and it
  // differs from how the window opens.
  list.SetFixedColumns(1);
  EXPECT_FALSE(QFile::exists(QStringLiteral("layout.krb")));
  // A forced close is not used here, since writing the layout is one of the window's close
  // actions.
  ASSERT_TRUE(window_->Close(false)); // as the user closes it: its close actions run
  browsertest::Pump();
  window_.Clear();
  ASSERT_TRUE(QFile::exists(QStringLiteral("layout.krb"))) << "the layout is written on closing";
  {
    const XiError sink(new XiErrorImp());
    // The file is opened as a project of its own, independent of the application, to see what was
    // written. The scope lets go of it before the window opens again and reads the same file.
    const XiResProject written(new XiResProjectImp(XiString("layout.krb"), sink, XiString(), XiString(),
                                                   XiResVariableContext(), false, false, false));
    ASSERT_EQ(written->GetResourceCount(), 1) << sink->GetMessage().GetText();
    XiString name;
    bool table = false;
    (void)written->OpenResourceAt(0, name, table);
    EXPECT_STREQ(name.GetText(), "Customers") << "the window's resource, under its name";
  }
  // Opened again as the application opens its windows: under the window's name.
  const XiResource resource = application_->GetMainProject()->GetResource(XiString("Customers"), 0, XiString(), true);
  ASSERT_TRUE(resource);
  // Read is called directly so that the window gets its name; the layout in the file is kept under
  // that name, and a window built without one could not be matched with it. The new handle also
  // gives TearDown a window to close.
  window_ = XiResWindow(XiBrWindowImp::Read(*resource, XiWindow(), XiString("Customers"), XiResAction(), XiResAction()).Get());
  ASSERT_TRUE(window_ && XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  auto& again = static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(8));
  EXPECT_EQ(again.GetFixedColumns(), 1) << "the layout is read back on opening"
                                        << Messages(application_->GetCollectedErrors());
}

TEST_F(XiBrSampleApplicationTest, TheShortcutsWindowsEntriesOpenTheirWindowsOnARealClick) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  // The entries' pictures lie in the working folder, as the sample's run puts them there.
  for (const char* name : {"shortcut-large.png", "shortcut-small.png"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(KR_SAMPLES_FOLDER "/orders/") + QLatin1String(name), folder_.filePath(name)));
  // One customer with one order gives the graph something to show when the entry opens it.
  AddCustomer(1, "Ada Lovelace", "London");
  AddOrder(1, 1, "Slide rule");
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("Short&cuts"));
  ASSERT_NE(item, nullptr) << "View > Shortcuts is not on the frame's bar";
  item->trigger();
  browsertest::Pump();
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  const XiResWindow shortcuts = XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("Shortcuts")));
  ASSERT_TRUE(shortcuts) << "the shortcuts window did not open";
  const XiControl control = shortcuts->GetInterface()->FindControl(70);
  ASSERT_TRUE(control && control->IsKindOf(XiBrShortcutBarImp::StaticClassId())) << "no shortcut bar";
  auto& bar = static_cast<XiBrShortcutBarImp&>(*control);
  ASSERT_EQ(bar.SectionCount(), 1);
  XinShortcutGroup* group = bar.SectionAt(0)->nativeSection;
  ASSERT_TRUE(group && group->list) << "the section has no native list";
  // Two entries in the resource must give two items in the native list. The order is checked as
  // well, because the click below goes by position.
  ASSERT_EQ(group->list->count(), 2) << "an entry without its pictures has no native item";
  EXPECT_EQ(group->list->item(0)->text().toStdString(), "Order quantities");
  EXPECT_EQ(group->list->item(1)->text().toStdString(), "Customer tree");
  // The native list places its items after it is shown. Until then the rectangle is not valid and
  // its centre would not be a point on the entry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return group->list->visualItemRect(group->list->item(0)).isValid(); }));
  QTest::mouseClick(group->list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    group->list->visualItemRect(group->list->item(0)).center());
  // Waits for the window and does not expect it at once, as the entry's action may run after the
  // click has been handled.
  EXPECT_TRUE(QTest::qWaitFor([] { return bool(XiWindowImp::FindByTitle(XiString("OrderGraph"))); }))
      << "a click on Order quantities did not open the graph";
  for (const char* title : {"OrderGraph", "Shortcuts"})
    if (const XiWindow open = XiWindowImp::FindByTitle(XiString(title)))
      (void)open->Close(true);
  browsertest::Pump();
  ClearActionMakers();
}

//! Presses the button of the id in the set-up window once it is open (its modal loop runs meanwhile), the file
//! and the orientation typed first; the presses go to presses.
void AnswerPdfSetupWhenOpen(QObject* guard, const char* file, int32_t orientation, int32_t button, int32_t* presses,
                            int32_t waits = 0) {
  // Has to be called before the button that opens the set-up window, because that window's modal
  // loop keeps the caller from going on. The timer fires inside that loop. The values are captured
  // by copy, as this function has returned by then, while guard and presses must live until the
  // press; destroying guard cancels a pending call.
  QTimer::singleShot(10, guard, [=] {
    const XiResWindow setup = XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("PDFPrinterSetup")));
    if (!setup) {
      // Tries again every 10 milliseconds, up to 300 times, which makes about three seconds. After
      // that it gives up without a press, and the caller sees it in the count.
      if (waits < 300)
        AnswerPdfSetupWhenOpen(guard, file, orientation, button, presses, waits + 1);
      return;
    }
    // The answers go into the variables, and the fields that show them follow, as typing would leave them.
    auto& itf = static_cast<XiBrInterfaceImp&>(*setup->GetInterface());
    // Collects the variables that were set, so that one refresh brings all the fields into line
    // before the button is pressed.
    XiVariableList changes;
    for (const auto& [name, value] : {std::pair{"output_file", XiValue::InitFromText(file)},
                                      {"orientation", XiValue::InitFromLong(orientation)}}) {
      const XiResVariable variable = itf.GetContext().FindVariable(XiString(name));
      if (!variable)
        return;
      (void)variable->SetValue(value);
      changes.Append(XiVariable(variable.Get()));
    }
    itf.Refresh(changes);
    const XiControl pressed = setup->GetInterface()->FindControl(button);
    if (!pressed)
      return;
    // Counted before the handler runs, since that handler ends the modal loop and the caller may
    // look at the count soon after.
    ++*presses;
    pressed->OnButton(pressed);
  });
}

// The graph of the sample's orders shows what it is about: a number at each step of the Quantity
// axis, in the room left of the plot, and every line of an item's label whole in its place.
TEST_F(XiBrSampleApplicationTest, TheOrderGraphShowsItsAxisNumbersAndWholeItemLabels) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  RegisterActionMaker(XiBrActionZoomGraphImp::kId, &XiBrActionZoomGraphImp::Make);
  XinHost().main_frame->MdiClient()->setViewMode(QMdiArea::SubWindowView);
  XinHost().main_frame->setGeometry(0, 0, 853, 682);
  AddCustomer(1, "Ada Lovelace", "London");
  AddCustomer(3, "Carl Gauss", "Brunswick");
  // The orders the sample's database holds.
  AddOrder(1, 1, "Punched cards", 200);
  AddOrder(2, 1, "Gear wheels", 12);
  AddOrder(3, 3, "Slide rule", 1);
  AddOrder(4, 3, "Logarithm tables", 2);
  AddOrder(5, 1, "Punched tape", 40);
  const XiResWindow graphs = OpenTheOrderGraph();
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  ASSERT_TRUE(graphs) << "the graphs window did not open";
  const XiControl control = graphs->GetInterface()->FindControl(30);
  ASSERT_TRUE(control && control->IsKindOf(XiBrGraphImp::StaticClassId()));
  const XiBgObject& graph = static_cast<const XiBrGraphImp&>(*control).GetGraph();
  ASSERT_TRUE(graph && graph->layoutValid) << "no graph was laid out";
  ASSERT_EQ(graph->visibleCount, 5) << "every order's bar is in view";
  // The scale's minimum at the bottom is never written; every other step is, in the room left of the plot.
  ASSERT_GT(graph->yLabels.Count(), 2);
  std::string unreadable;
  for (int32_t index = 1; index < graph->yLabels.Count(); ++index) {
    const XiBgYLabelImp& label = **graph->yLabels.SlotAt(index);
    // Works out where the number's left edge falls: the label's position, less half a digit, less
    // the width of the text and 2 pixels. A number that would begin left of yLabelLeft has no room
    // and counts as unreadable, as does an empty one.
    const int32_t column = label.X() - graph->labelDigitWidth / 2 - (GraphTextWidth(graph->labelFont, label.Text()) + 2);
    if (label.Text().IsEmpty() || column < graph->yLabelLeft)
      unreadable += std::to_string(index) + ": \"" + label.Text().GetText() + "\" ";
  }
  EXPECT_EQ(unreadable, "") << "steps of the Quantity axis without their whole number";
  // An item's label is broken into lines at blanks, each line as wide as a position at most.
  std::string cut;
  for (int32_t index = 0; index < graph->xLabels.Count(); ++index) {
    const XiBgXLabelImp& label = **graph->xLabels.SlotAt(index);
    // A label has three lines at most, and lines not used are empty with no width. Each line is
    // measured by itself, since a name of two words may be wider than its bar as a whole and still
    // fit when broken.
    for (int32_t line = 0; line < 3; ++line)
      if (GraphTextWidth(graph->labelFont, label.Line(line)) > graph->categoryWidth)
        cut += std::string("\"") + label.Line(line).GetText() + "\" ";
  }
  EXPECT_EQ(cut, "") << "item labels wider than their place (" << graph->categoryWidth << " pixels)";
  EXPECT_EQ(ControlsOutside(graphs), "") << "the graph reaches out of the window";
  (void)graphs->Close(true);
  browsertest::Pump();
  ClearActionMakers();
}

TEST_F(XiBrSampleApplicationTest, PrintingTheGraphOnThePdfPrinterAsksForTheFileInTheSetUpWindow) {
  // Printing needs a print server. Without one the test fails at once with the way to start it,
  // and does not stop later for a reason that is hard to trace.
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("CUPS_SERVER"))
      << "no CUPS server: start one with eval \"$(scripts/cups-pdf-queue)\" (scripts/test does)";
  AddCustomer(1, "Ada Lovelace", "London");
  AddOrder(1, 1, "Slide rule");
  const XiResWindow graphs = OpenTheOrderGraph();
  ASSERT_TRUE(graphs) << "the graphs window did not open";
  const XiControl print = graphs->GetInterface()->FindControl(31);
  ASSERT_TRUE(print) << "the graphs window has no Print button";
  // The queue of the test server is the default printer, which the sample names its PDF printer.
  QObject guard;
  int32_t presses = 0;
  // The answer is scheduled before the button is pressed, because OnButton returns only once the
  // set-up window has closed. Button 83 accepts and writes the file; 84, used further down,
  // cancels.
  AnswerPdfSetupWhenOpen(&guard, "graph.pdf", 2, 83, &presses);
  print->OnButton(print);
  browsertest::Pump();
  EXPECT_EQ(presses, 1) << "the set-up window did not open: " << Messages(application_->GetCollectedErrors());
  const QString pdf = folder_.filePath("graph.pdf");
  ASSERT_TRUE(QFileInfo::exists(pdf)) << "the graph was not written into the file the set-up window named"
                                      << QDir(folder_.path()).entryList().join(QLatin1Char(' ')).toStdString()
                                      << Messages(application_->GetCollectedErrors()) << "|" << application_->questions.size();
  EXPECT_EQ(print_test::PdfPages(pdf), 1);
  const std::string info = print_test::Poppler(QStringLiteral("pdfinfo"), {pdf});
  double width = 0, height = 0;
  const size_t size = info.find("Page size:");
  ASSERT_NE(size, std::string::npos) << info;
  // Both numbers must be read, hence the 2; the page is then compared by its shape alone, so the
  // paper size does not matter. Wider than high is what orientation 2 asked for.
  ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &width, &height), 2) << info;
  EXPECT_GT(width, height) << "the page is not landscape: " << info;
  // Cancel hands nothing back: no file is written.
  AnswerPdfSetupWhenOpen(&guard, "cancelled.pdf", 1, 84, &presses);
  print->OnButton(print);
  browsertest::Pump();
  // The count has to go up for the second round too; otherwise a set-up window that never opened
  // would pass for a cancelled one.
  EXPECT_EQ(presses, 2);
  EXPECT_FALSE(QFileInfo::exists(folder_.filePath("cancelled.pdf")));
  (void)graphs->Close(true);
  browsertest::Pump();
}

TEST_F(XiBrSampleApplicationTest, AClickOnAnOrdersQuantityStepsItThroughItsValueListAndStoresIt) {
  AddCustomer(1, "Ada Lovelace", "London");
  AddOrder(1, 1, "Punched cards");
  ASSERT_NO_FATAL_FAILURE(OpenFirstWindow());
  const XiControl list = window_->GetInterface()->FindControl(11);
  ASSERT_TRUE(list && list->GetXiObject());
  LM_RECORD* lm = list->GetXiObject()->v.list->lm;
  // Reads row 0, column 1, the quantity of the one order, afresh on each call.
  auto quantity = [lm] {
    char text[64];
    const char* shown = lm_get_text(lm, text, sizeof text, 0, 1, 0);
    return std::string(shown ? shown : "<none>");
  };
  ASSERT_EQ(quantity(), "1");
  // The cell is clicked once and nothing is typed: for a column with a value list the click itself
  // moves on to the next value, here from 1 to 2.
  XinRect cell{};
  (void)lm_get_cell_rect(&cell, lm, 0, 1, 0, 1);
  XinWCore* core = XinWCoreOf(window_->GetNativeWindow()->host);
  ASSERT_NE(core, nullptr);
  Click(core->Surface(), QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  browsertest::Pump();
  EXPECT_EQ(quantity(), "2") << "the quantities step 1, 2, 5, 10 and on";
  const XiDbTable orders = Database()->FindTable(XiString("Orders"));
  ASSERT_TRUE(orders);
  // Reads the order back through a range of its own, not through the list, so a value changed only
  // on the screen would still be 1 here.
  const XiDbRowGroup group(new XiDbRowGroupImp(*orders));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = orders->MakeRange(*arguments);
  const XiDbRow row = XiDbRowImp::MakeForTable(*orders);
  ASSERT_TRUE(range && range->First(*row)) << "the order is stored";
  EXPECT_EQ(row->FindColumn(XiString("Quantity"))->GetValue().AsLong(), 2) << "the step is stored at once";
}

} // namespace

namespace {

//! The tree's node lines, below the node: "text" for a node without an expand box, "text+" with one.
std::string TreeLines(const XiHierNodeImp& node) {
  // Covers the direct children only, in their order; deeper levels need a call with the child.
  // Every child must be a tree line of the browser, as the cast is not checked. A line without a
  // text element appears as "?".
  std::string lines;
  for (const XiHierNode& child : node.Children()) {
    const auto& line = static_cast<const XiBrTreeAbstractNodeImp&>(*child);
    const XiNodeTextElementImp* text = line.FindTextElement();
    lines += (lines.empty() ? "" : "|") + std::string(text ? text->GetText().GetText() : "?") +
             (line.LineControl()->HasChildren() ? "+" : "");
  }
  return lines;
}

} // namespace

TEST_F(XiBrSampleApplicationTest, TheViewMenusCustomerTreeShowsEachCustomersOrdersBelowIt) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  AddCustomer(1, "Ada Lovelace", "London");
  AddCustomer(2, "Blaise Pascal", "Clermont");
  AddCustomer(3, "Carl Gauss", "Brunswick");
  AddOrder(1, 3, "Slide rule");
  AddOrder(2, 1, "Punched cards");
  AddOrder(3, 3, "Compass");
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_) << "the first window opened";
  QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("Customer &tree"));
  ASSERT_NE(item, nullptr) << "View > Customer tree is not on the frame's bar";
  item->trigger();
  browsertest::Pump();
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  const XiResWindow trees = XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("CustomerTree")));
  ASSERT_TRUE(trees) << "the tree window did not open";
  const XiControl control = trees->GetInterface()->FindControl(40);
  ASSERT_TRUE(control && control->IsKindOf(XiBrTreeImp::StaticClassId()));
  auto& tree = static_cast<XiBrTreeImp&>(*control);
  // Before any click each customer shows an expand box exactly when it has orders.
  EXPECT_EQ(TreeLines(tree.Root()), "Ada Lovelace+|Blaise Pascal|Carl Gauss+");
  auto& carl = static_cast<XiBrTreeAbstractNodeImp&>(*tree.Root().Children().at(2));
  // The orders are read below the node on expanding, limited to this customer: orders 1 and 3, but
  // not order 2.
  carl.SetExpanded(true);
  EXPECT_EQ(TreeLines(carl), "Slide rule|Compass");
  auto& blaise = static_cast<XiBrTreeAbstractNodeImp&>(*tree.Root().Children().at(1));
  // Expanding a customer without orders must do nothing but leave the node empty.
  blaise.SetExpanded(true);
  EXPECT_EQ(TreeLines(blaise), "");
  // A click on a customer shows its city beside the tree.
  tree.RecomputeLayout();
  const XiRect pane = tree.GetPaneRect();
  const XiNodeTextElementImp* text = carl.FindTextElement();
  ASSERT_NE(text, nullptr);
  size_t at = 0;
  // ElementRect takes an index and FindTextElement gives a pointer, so the index is looked for
  // here.
  while (at < carl.Elements().size() && carl.Elements()[at].Get() != text)
    ++at;
  const XiRect onText = carl.ElementRect(at);
  // The rectangle is relative to the tree's content. Adding the pane's corner and taking off both
  // scroll positions gives the point in the window, and 4 pixels more put it inside the text and
  // off its border.
  QTest::mouseClick(XinInputWidget(tree.GetNativeWindow()), Qt::LeftButton, {},
                    QPoint(pane.left + onText.left + 4 - tree.GetHorizontalScrollPos(),
                           pane.top + onText.top + 4 - tree.GetScrollPos()));
  browsertest::Pump();
  const XiControl city = trees->GetInterface()->FindControl(41);
  ASSERT_TRUE(city);
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::string(city->GetText().GetText()) == "Brunswick"; }, 2000))
      << "the city field shows \"" << city->GetText().GetText() << "\"";
  (void)trees->Close(true);
  browsertest::Pump();
  ClearActionMakers();
}

// Find Emmy gives her the focus and the selection: the focus frame and the highlight stand on her row.
TEST_F(XiBrSampleApplicationTest, FindInTheCustomerTreeSelectsTheNodeItFocuses) {
  RegisterActionMaker(XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make);
  RegisterActionMaker(XiBrActionTreeNodeFocusSetImp::kId, &XiBrActionTreeNodeFocusSetImp::Make);
  AddCustomer(1, "Ada Lovelace", "London");
  AddCustomer(2, "Emmy Noether", "Erlangen");
  ASSERT_TRUE(application_->Begin());
  browsertest::Pump();
  window_ = XiResWindow::Cast(application_->GetFirstWindow());
  ASSERT_TRUE(window_);
  QAction* item = SampleBarEntry(XinMenuShownBy(XinHost().main_frame->menuBar()), QStringLiteral("Customer &tree"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  browsertest::Pump();
  const XiResWindow trees = XiResWindow::Cast(XiWindowImp::FindByTitle(XiString("CustomerTree")));
  ASSERT_TRUE(trees);
  auto& tree = static_cast<XiBrTreeImp&>(*trees->GetInterface()->FindControl(40));
  auto& ada = static_cast<XiBrTreeAbstractNodeImp&>(*tree.Root().Children().at(0));
  // Another node is selected first, so that Find has a selection to take away and not just an
  // empty tree to select in.
  ada.SetSelected(true, false, true); // the user's earlier choice
  tree.SelectionChanged();
  const XiControl find = trees->GetInterface()->FindControl(44);
  ASSERT_TRUE(find);
  find->OnButton(find);
  browsertest::Pump();
  const XiHierNode current = tree.GetCurrentNode();
  ASSERT_TRUE(current) << "Find gave no node the focus";
  const XiNodeTextElementImp* text = static_cast<XiBrTreeAbstractNodeImp&>(*current).FindTextElement();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetText().GetText(), "Emmy Noether");
  // Focus and selection are two states of the tree that can differ. The node with the focus must
  // be the first selected one, and the earlier choice must be gone.
  EXPECT_EQ(tree.FirstSelected().Get(), current.Get()) << "the highlight stands on another row than the focus";
  EXPECT_FALSE(ada.IsSelected());
  (void)trees->Close(true);
  browsertest::Pump();
  ClearActionMakers();
}

namespace {

//! The sample as the build writes it into the binary form, opened from disk: a copy of it in the working
//! folder's "app", beside the script definition it names, as the build leaves them.
class XiBrSampleBinaryProjectTest : public XiBrSampleApplicationTest {
protected:
  std::string ProjectPath() override {
    // SetUp calls this after the working folder is in place and before the application is made. An
    // empty path tells it that a copy failed, and the assertion there then stops the test.
    const QDir app(folder_.filePath(QStringLiteral("app")));
    if (!app.mkpath(QStringLiteral(".")))
      return std::string();
    for (const char* name : {"orders.krb", "orders.krr"}) {
      const QString from = QStringLiteral(KR_SAMPLE_BINARY_FOLDER "/") + QLatin1String(name);
      if (!QFile::copy(from, app.filePath(QLatin1String(name))))
        return std::string();
    }
    return app.filePath(QStringLiteral("orders.krb")).toStdString();
  }
};

} // namespace

// The binary project's resources are typed by their ids: the resource editor takes their definitions, with
// the properties' names, from the script definition, so that the text is read as the properties it names
// (not as errors) and F8 offers the words that fit.
TEST_F(XiBrSampleBinaryProjectTest, TheNotesSourceReadsItsTextAndOffersTheWordsOfTheProjectsDefinition) {
  // Makes sure that the test runs on the binary form; with the text project the checks below would
  // pass without touching the script definition.
  ASSERT_TRUE(application_->GetMainProject()->IsBinary());
  EXPECT_FALSE(application_->GetCollectedErrors()->HasError()) << Messages(application_->GetCollectedErrors());
  const XiResWindow source = OpenTheNotesSource();
  ASSERT_TRUE(source) << "the resource editor's window did not open";
  auto& editor = static_cast<XiBrResourceEditorImp&>(*source->GetInterface()->FindControl(60));
  // Refers to the current resource that the editor class holds, which Notes source set before the
  // window opened. It is emptied at the end of the test, so the reference is used only before
  // that.
  const XiResFile& file = XiBrResourceEditorImp::GetCurrentResourceFile();
  ASSERT_TRUE(file && file->GetEditBuffer());
  // Descriptor 0 is the first piece of the text, the property name Title. Its token type decides
  // how it is drawn, so a name the definition does not know would show up here.
  const XiResEditDescriptor* title = file->GetEditBuffer()->DescriptorAt(0);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->tokenType, kResTokenText) << "the title is drawn as an error";
  // At the start of the second line, where a window's property names stand.
  editor.Core().MoveCaretTo(int32_t(std::string(editor.GetText().GetText()).find('\n') + 1));
  XiCharEvent f8;
  f8.code = XiBrResourceEditorImp::kChoiceKey;
  (void)editor.OnChar(XiControl(&editor), f8);
  browsertest::Pump();
  // With the caret where a property name may stand, the list can open only if the definition
  // supplied names; the status line is printed on failure because the editor gives its reason
  // there.
  ASSERT_NE(editor.GetChoiceWindow(), nullptr) << XinWindowStatusTextGet(source->GetNativeWindow());
  EXPECT_FALSE(editor.GetChoiceWindow()->GetEntries().empty());
  editor.CloseChoiceList();
  EXPECT_TRUE(source->Close(false));
  browsertest::Pump();
  XiBrResourceEditorImp::SetCurrentResource(XiResFile(), XiString(), XiResProject());
  ClearActionMakers();
}
