// The report wizard's window on the offscreen host, read from a project's
// "ReportWizard" resource (element 3880) that names its tables list (3038)
// and refers to the "Fields" memory table: opened by the wizard's Run (the
// resource missing, of another element, or the report names missing: no
// window; a window that cannot be made: 3128), the view wizard's look (control 12 hidden, section "fields"
// shown, the fields filled at once), the tables list filled from a table's
// foreign keys, from every database, and from the keys an access row does not
// follow yet, a tables list that names nothing (2007, code 109, nothing
// filled), hidden fields, tables and databases left out of the lists, and
// the window's handle on its wizard released when it closes.
#include "client/browser/wizard/XiRwWizardWindow.h"

#include "client/browser/XiBrSection.h"
#include "client/browser/wizard/XiRwReportWizard.h"
#include "client/browser/wizard/tests/ViewTreeTestSupport.h"
#include "client/browser/wizard/tests/WizardTestSupport.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "core/XiErrorGroup.h"
#include "framework/control/XiControl.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace XiRwWizardWindowTest {

using Rows = std::vector<std::string>;

//! The window: control 12 and a section "fields" holding control 13, over Wizard.Fields.
std::string WizardText(const char* tablesList = "Wizard.Tables") {
  return std::string("ReportWizard { Title( \"ReportWizard\" ) Top( 10 ) Left( 10 ) Bottom( 300 ) Right( 500 ) "
                     "TableReference( Wizard.Fields ) TablesList( ") +
         tablesList +
         " ) Field { Id( 12 ) Top( 1 ) Left( 1 ) Width( 10 ) } "
         "Section { Name( \"fields\" ) Layer( 1 ) Field { Id( 13 ) Top( 2 ) Left( 1 ) Width( 10 ) } } "
         "Section { Name( \"tables\" ) Layer( 1 ) Field { Id( 14 ) Top( 2 ) Left( 1 ) Width( 10 ) } } }";
}

//! The view tree tests' application, tables and project; a view over Orders; the wizard run as given.
class XiRwWizardWindowTest : public viewtreetest::ViewTreeTest {
protected:
  void TearDown() override {
    view.Clear();
    ViewTreeTest::TearDown();
  }

  //! A view over Orders, Customers joined to it by "Buyer".
  XiDbView OrdersView(bool joined = true) {
    view = XiDbView(new XiDbViewImp(*orders));
    if (joined) {
      XiDbRowGroupImp& group = *view->GetRowGroup();
      const XiDbAccessRow master = group.AccessRowAt(0);
      const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp(XiString("Customers"), master, orders->ForeignKeyAt(0)));
      EXPECT_TRUE(group.AddAccessRow(row, XiError(new XiErrorImp())));
      // A search row reads no records: the fields list leaves it out.
      wizardtest::AddSearchRow(group, "Orders", "Search { Table( Lines ) ForeignKey( OrderOf ) }",
                               application_->GetContext().Get());
    }
    return view;
  }
  //! Runs the wizard; the window it opened (kept for the teardown), null when none opened.
  XiRwWizardWindowImp* Run(const XiRwReportWizard& wizard) {
    wizard->Run(XiWindow());
    browsertest::Pump();
    XiRwWizardWindowImp* window = XiRwWizardWindowOf(OpenWindowNamed("ReportWizard"));
    if (window)
      opened = XiRwWizardWindow(window);
    return window;
  }
  std::string Notes() const {
    std::string text;
    for (const std::string& note : application_->notes)
      text += note + "\n";
    return text;
  }

  XiDbView view;
};

TEST_F(XiRwWizardWindowTest, RunOpensTheWindowOfTheResourceForItsWizard) {
  Install(WizardText());
  const XiRwReportWizard wizard(new XiRwReportWizardImp());
  XiRwWizardWindowImp* window = Run(wizard);
  ASSERT_NE(window, nullptr) << Notes();
  EXPECT_EQ(window->GetWizard().Get(), wizard.Get());
  EXPECT_STREQ(window->GetTablesListName().GetText(), "Wizard.Tables");
  EXPECT_EQ(window->GetTablesList().Get(), tables.Get());
  // Without a view the window keeps its look and fills nothing.
  EXPECT_TRUE(window->GetInterface()->FindControl(12)->IsShown());
  EXPECT_TRUE(RowsOf(*fields).empty());
  EXPECT_FALSE(window->GetViewTree());
  const XiHandle<XiImp> tree(new XiRwReportWizardImp());
  window->SetViewTree(tree);
  EXPECT_EQ(window->GetViewTree().Get(), tree.Get());
}

TEST_F(XiRwWizardWindowTest, AViewWizardHidesControl12ShowsTheFieldsSectionAndListsTheFields) {
  Install(WizardText());
  XiRwWizardWindowImp* window = Run(XiRwReportWizard(new XiRwReportWizardImp(OrdersView())));
  ASSERT_NE(window, nullptr) << Notes();
  EXPECT_FALSE(window->GetInterface()->FindControl(12)->IsShown());
  XiBrSectionImp* section = window->BrInterface().FindSection(XiString("fields"));
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(section->IsShown());
  EXPECT_FALSE(window->BrInterface().FindSection(XiString("tables"))->IsShown());
  EXPECT_EQ(RowsOf(*fields), (Rows{"Orders|Id|", "Orders|Buyer|", "Orders|Port|", "Orders|Amount|", "Customers|Id|",
                                   "Customers|Name|", "Customers|City|", "Customers|Credit|", "Customers|Since|"}));
  // A refill starts afresh, after the view changed.
  view->GetRowGroup()->RemoveAccessRow(view->GetRowGroup()->AccessRowAt(2));
  view->GetRowGroup()->RemoveAccessRow(view->GetRowGroup()->AccessRowAt(1));
  window->FillFieldList();
  EXPECT_EQ(RowsOf(*fields), (Rows{"Orders|Id|", "Orders|Buyer|", "Orders|Port|", "Orders|Amount|"}));
}

TEST_F(XiRwWizardWindowTest, TheTablesListHoldsWhatATableReferencesOrEveryTable) {
  Install(WizardText());
  XiRwWizardWindowImp* window = Run(XiRwReportWizard(new XiRwReportWizardImp()));
  ASSERT_NE(window, nullptr) << Notes();
  window->FillTableList(XiDbTable(orders.Get()));
  EXPECT_EQ(RowsOf(*tables), (Rows{"Shop|Customers|Customers|Buyer", "Shop|Cities|Cities|Ship"}));
  window->FillTableList(XiDbTable(cities.Get())); // no foreign keys: nothing
  EXPECT_TRUE(RowsOf(*tables).empty());
  window->FillTableList(XiDbTable());
  EXPECT_EQ(RowsOf(*tables), (Rows{"Shop|Customers|Customers|None", "Shop|Cities|Cities|None",
                                   "Shop|Orders|Orders|None", "Shop|Lines|Lines|None", "Wizard|Fields|Fields|None",
                                   "Wizard|Tables|Tables|None"}));
}

TEST_F(XiRwWizardWindowTest, TheForeignKeyListLeavesOutTheKeysThatAreFollowed) {
  Install(WizardText());
  XiRwWizardWindowImp* window = Run(XiRwReportWizard(new XiRwReportWizardImp(OrdersView(false))));
  ASSERT_NE(window, nullptr) << Notes();
  XiDbRowGroupImp& group = *view->GetRowGroup();
  const XiDbAccessRow main = group.AccessRowAt(0);
  EXPECT_TRUE(window->FillForeignKeyList(main));
  EXPECT_EQ(RowsOf(*tables), (Rows{"Shop|Customers|Customers|Buyer", "Shop|Cities|Cities|Ship"}));
  ASSERT_TRUE(group.AddAccessRow(
      XiDbAccessRow(new XiDbForeignKeyAccessRowImp(XiString("Customers"), main, orders->ForeignKeyAt(0))),
      XiError(new XiErrorImp())));
  EXPECT_TRUE(window->FillForeignKeyList(main));
  EXPECT_EQ(RowsOf(*tables), (Rows{"Shop|Cities|Cities|Ship"}));
  ASSERT_TRUE(group.AddAccessRow(
      XiDbAccessRow(new XiDbForeignKeyAccessRowImp(XiString("Cities"), main, orders->ForeignKeyAt(1))),
      XiError(new XiErrorImp())));
  EXPECT_FALSE(window->FillForeignKeyList(main));
  EXPECT_TRUE(RowsOf(*tables).empty());
  // A table without foreign keys lists nothing.
  EXPECT_FALSE(window->FillForeignKeyList(group.AccessRowAt(2)));
}

//! What is hidden, and what the lists show then: the view's fields, the tables Orders references,
//! the tables of every database (only the hidden one left out in each).
struct HiddenCase {
  const char* name;
  void (*hide)(XiRwWizardWindowTest& test);
  Rows fields;
  Rows referenced;
  Rows every;
};

class XiRwWizardWindowHiddenTest : public XiRwWizardWindowTest, public ::testing::WithParamInterface<HiddenCase> {
public:
  //! Orders gets a field "Secret" that its definition marks hidden.
  static void HideField(XiRwWizardWindowTest& test) {
    dbtest::Definitions defs;
    const XiError sink(new XiErrorImp());
    const XiResource reader = defs.ReaderOn(
        defs.Composite(2026, {defs.Name(XiDbFieldImp::kNameId, "Secret"), defs.Keyword(XiDbFieldImp::kTypeId, 2002),
                              defs.Bool(XiDbFieldImp::kHiddenId, true)}),
        sink);
    const XiDbField secret = XiDbFieldImp::ReadFrom(*reader, nullptr, nullptr, XiString("Orders"), true);
    ASSERT_TRUE(secret && secret->IsHidden());
    ASSERT_TRUE(static_cast<XiRwWizardWindowHiddenTest&>(test).orders->AddField(secret, true));
  }
  static void HideTable(XiRwWizardWindowTest& test) {
    static_cast<XiRwWizardWindowHiddenTest&>(test).cities->SetHidden(true);
  }
  //! A further database "Attic" with a table, hidden.
  static void HideDatabase(XiRwWizardWindowTest& test) {
    const XiDbDatabase attic =
        wizardtest::MakeDatabase(*static_cast<XiRwWizardWindowHiddenTest&>(test).application_->GetContext(), "Attic");
    (void)wizardtest::MakeMemoryTable(*attic, "Boxes", {{"Id", XiTypeCode::LongInt}});
    attic->SetHidden(true);
  }
};

const Rows kViewFields{"Orders|Id|",      "Orders|Buyer|",     "Orders|Port|",      "Orders|Amount|", "Customers|Id|",
                       "Customers|Name|", "Customers|City|",   "Customers|Credit|", "Customers|Since|"};
const Rows kEveryTable{"Shop|Customers|Customers|None", "Shop|Cities|Cities|None", "Shop|Orders|Orders|None",
                       "Shop|Lines|Lines|None",         "Wizard|Fields|Fields|None", "Wizard|Tables|Tables|None"};

const HiddenCase kHiddenCases[] = {
    {"AHiddenFieldIsNotAmongTheFields", XiRwWizardWindowHiddenTest::HideField, kViewFields,
     Rows{"Shop|Customers|Customers|Buyer", "Shop|Cities|Cities|Ship"}, kEveryTable},
    {"AHiddenTableIsNotAmongTheTables", XiRwWizardWindowHiddenTest::HideTable, kViewFields,
     Rows{"Shop|Customers|Customers|Buyer"},
     Rows{"Shop|Customers|Customers|None", "Shop|Orders|Orders|None", "Shop|Lines|Lines|None",
          "Wizard|Fields|Fields|None", "Wizard|Tables|Tables|None"}},
    {"AHiddenDatabaseListsNoneOfItsTables", XiRwWizardWindowHiddenTest::HideDatabase, kViewFields,
     Rows{"Shop|Customers|Customers|Buyer", "Shop|Cities|Cities|Ship"}, kEveryTable},
};

TEST_P(XiRwWizardWindowHiddenTest, IsLeftOutOfTheLists) {
  GetParam().hide(*this);
  Install(WizardText());
  XiRwWizardWindowImp* window = Run(XiRwReportWizard(new XiRwReportWizardImp(OrdersView())));
  ASSERT_NE(window, nullptr) << Notes();
  EXPECT_EQ(RowsOf(*fields), GetParam().fields);
  window->FillTableList(XiDbTable(orders.Get()));
  EXPECT_EQ(RowsOf(*tables), GetParam().referenced);
  // The view follows Buyer already: what is left of the referenced tables.
  Rows unfollowed = GetParam().referenced;
  unfollowed.erase(unfollowed.begin());
  EXPECT_EQ(window->FillForeignKeyList(view->GetRowGroup()->AccessRowAt(0)), !unfollowed.empty());
  EXPECT_EQ(RowsOf(*tables), unfollowed);
  window->FillTableList(XiDbTable());
  EXPECT_EQ(RowsOf(*tables), GetParam().every);
}

INSTANTIATE_TEST_SUITE_P(Hidden, XiRwWizardWindowHiddenTest, ::testing::ValuesIn(kHiddenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiRwWizardWindowTest, ATablesListThatNamesNothingIsReportedAtItsPropertyAndFillsNothing) {
  Install(WizardText("Wizard.Missing"));
  XiRwWizardWindowImp* window = Run(XiRwReportWizard(new XiRwReportWizardImp()));
  ASSERT_NE(window, nullptr) << Notes();
  EXPECT_FALSE(window->GetTablesList());
  EXPECT_EQ(project->sink->GetCode(), XiRwWizardWindowImp::kCodeScriptInput);
  EXPECT_NE(std::string(project->sink->GetMessage().GetText()).find("2007 no Wizard.Missing"), std::string::npos)
      << project->sink->GetMessage().GetText();
  window->FillTableList(XiDbTable());
  EXPECT_FALSE(window->FillForeignKeyList(XiDbAccessRow()));
  EXPECT_TRUE(RowsOf(*tables).empty());
}

TEST_F(XiRwWizardWindowTest, ClosingTheWindowLetsGoOfTheWizard) {
  Install(WizardText());
  const XiRwReportWizard wizard(new XiRwReportWizardImp());
  XiRwWizardWindowImp* window = Run(wizard);
  ASSERT_NE(window, nullptr) << Notes();
  EXPECT_TRUE(window->Close(false));
  browsertest::Pump();
  EXPECT_FALSE(window->GetWizard());
}

TEST_F(XiRwWizardWindowTest, GeneratingFromTheWindowClosesIt) {
  Install(WizardText());
  const XiRwReportWizard wizard(new XiRwReportWizardImp(OrdersView(false)));
  XiRwWizardWindowImp* window = Run(wizard);
  ASSERT_NE(window, nullptr) << Notes();
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/made.rpt").toStdString();
  EXPECT_TRUE(wizard->GenerateReport(XiDbTable(fields.Get()), true, XiString(path.c_str()), 2, true, false,
                                     XiWindow(window)));
  browsertest::Pump();
  EXPECT_TRUE(window->IsClosed());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(XiRwWizardWindowTest, GeneratingWithThePreviewShowsTheReportAndAFailedFileShowsNone) {
  Install(WizardText());
  const XiRwReportWizard wizard(new XiRwReportWizardImp(OrdersView(false)));
  XiRwWizardWindowImp* window = Run(wizard);
  ASSERT_NE(window, nullptr) << Notes();
  ASSERT_TRUE(wizardBase->BeginTransaction(false));
  ASSERT_TRUE(fields->InsertRow(*dbtest::Row(*fields, {wizardtest::NullLong(), dbtest::Text("Orders"),
                                                       dbtest::Text("Id"), XiValue::InitFromBool(1)}),
                                false));
  ASSERT_TRUE(wizardBase->CommitTransaction(true));
  std::vector<std::string> modals;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&modals] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modals.emplace_back(modal->metaObject()->className());
      modal->close();
    }
  });
  closer.start(20);
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/shown.rpt").toStdString();
  EXPECT_TRUE(wizard->GenerateReport(XiDbTable(fields.Get()), true, XiString(path.c_str()), 2, true, true,
                                     XiWindow(window)));
  ASSERT_EQ(modals.size(), 1U);
  EXPECT_NE(modals[0], "QMessageBox") << "the preview, not an error";
  // A file that cannot be written is reported (the error dialog asks) and not previewed.
  modals.clear();
  EXPECT_FALSE(wizard->GenerateReport(XiDbTable(fields.Get()), true,
                                      XiString((dir.path() + "/none/x.rpt").toStdString().c_str()), 2, true, true,
                                      XiWindow()));
  closer.stop();
  EXPECT_TRUE(modals.empty());
  ASSERT_FALSE(application_->questions.empty());
  EXPECT_NE(application_->questions.back().find("x.rpt"), std::string::npos) << application_->questions.back();
}

TEST_F(XiRwWizardWindowTest, AWindowThatCannotBeMadeIsReportedWith3128) {
  // A dependent window belongs to a document window; run without one, its native window cannot be made.
  std::string text = WizardText();
  text.insert(std::string("ReportWizard {").size(), " Option( Dependent )");
  Install(text);
  const XiErrorGroup shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  EXPECT_EQ(Run(XiRwReportWizard(new XiRwReportWizardImp())), nullptr);
  EXPECT_EQ(CountOpen("ReportWizard"), 0);
  ASSERT_EQ(shown->EntryCount(), 1);
  EXPECT_EQ(shown->EntryAt(0)->GetCode(), XiRwReportWizardImp::kCodeCannotUse);
  EXPECT_STREQ(shown->EntryAt(0)->GetMessage().GetText(), "3128 not opened");
  EXPECT_FALSE(project->sink->HasError()) << "the resource itself read well";
}

//! Resources that give no window.
struct MissingCase {
  const char* name;
  const char* resourceName;
  int32_t element;
  const char* extra; //!< a child placed in the window element
};

const MissingCase kMissingCases[] = {
    {"NoResourceOfTheName", "Other", 3880, ""},
    {"AResourceOfAnotherElement", "ReportWizard", 4000, ""},
    {"AResourceThatReadsWithAnError", "ReportWizard", 3880, " SingleDetail( True )"}, // a master window's switch
};

class XiRwWizardWindowMissingTest : public XiRwWizardWindowTest,
                                    public ::testing::WithParamInterface<MissingCase> {};

TEST_P(XiRwWizardWindowMissingTest, NoWindowOpens) {
  std::string text = WizardText();
  text.insert(std::string("ReportWizard {").size(), GetParam().extra);
  Install(text, GetParam().element, GetParam().resourceName);
  EXPECT_EQ(Run(XiRwReportWizard(new XiRwReportWizardImp())), nullptr);
  EXPECT_EQ(CountOpen("ReportWizard"), 0);
}

INSTANTIATE_TEST_SUITE_P(Resources, XiRwWizardWindowMissingTest, ::testing::ValuesIn(kMissingCases),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

} // namespace XiRwWizardWindowTest
