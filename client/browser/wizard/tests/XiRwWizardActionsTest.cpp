// The report tools' script actions, read from the text form and run in the
// contexts of windows on the offscreen host: the wizard window's actions
// (base table and filter with their answers, a table added below the current
// node, the tables list filled, a report conjured from the fields table, each
// doing nothing outside a wizard window; 3224, 3225, 3226, 2007), the view
// wizard (by name, the only row, a missing view: 3100; window-list mode in a
// form window: 3222; 3229 and 3223 at reading), the generic wizard without a
// parent, and the designer opened twice.
#include "client/browser/wizard/XiRwWizardActions.h"

#include "client/browser/wizard/tests/ViewTreeTestSupport.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "qtreports/KRRW.h"
#include "script/actions/XiResActionRegistry.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace XiRwWizardActionsTest {

using viewtreetest::Rows;

// Runs script actions the way a script would and checks what they leave behind. Each test writes
// an action as text, ReadAction parses it, Bind resolves it against a context and Execute runs it.
// The outcome is read from the view tree, the tables list, the open windows and the reported
// errors. The context passed decides which window an action works on, not which windows happen to
// be open, so tests often keep a wizard and a form window side by side.
class XiRwWizardActionsTest : public viewtreetest::ViewTreeTest {
protected:
  void TearDown() override {
    // The fixture has no handle on a designer, so those still open are found among the
    // application's top-level widgets. They are closed and the events pumped before the base class
    // takes down what it set up.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* designer = qobject_cast<KRRW*>(widget))
        designer->close();
    browsertest::Pump();
    ViewTreeTest::TearDown();
  }

  //! The action of the statement's text, read in the root scope.
  XiResAction ReadAction(const std::string& text) {
    reader_ = ParseText(viewtreetest::WizardScriptRoot(), text.c_str());
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. After
    // a failed read the caller may therefore get an empty action, which RunIn checks for before it
    // binds.
    EXPECT_TRUE(reader_->Next()) << text;
    const XiResAction action = FindActionMaker(*reader_, root_);
    EXPECT_TRUE(action) << text;
    return action;
  }
  //! Read, bound and run in the context; the result preset to the flag.
  XiValue RunIn(const std::string& text, XiExprContextImp& context, bool preset = false) {
    const XiResAction action = ReadAction(text);
    // The preset makes a written answer distinguishable from an untouched one. With a preset of
    // true, a false afterwards proves that the action wrote its answer, while a true shows at most
    // that nothing was changed.
    const XiValue result = XiValue::InitFromBool(preset ? 1 : 0);
    if (!action)
      return result;
    action->Bind(context);
    // An action that refuses its work must still end with Normal: the runs that report 2007, 3222
    // or 3224 pass through here too. Refusals are seen in the result or in Reported, not in the
    // status.
    EXPECT_EQ(action->Execute(context, result), XiResActionStatus::Normal);
    browsertest::Pump();
    return result;
  }
  // Needs an open wizard window in opened. Tests that open the wizard through an action have to
  // set opened themselves.
  XiBrContextImp& WizardContext() { return opened->GetContext(); }
  //! The message texts reported through a reader's error objects and the action error sink.
  Rows Reported() const {
    // Read errors come first and action errors after them, whatever order they occurred in.
    // Entries accumulate over a whole test, so a second run adds to the first one's. A read
    // message is cut at its first " (", and without one it stays whole, since substr accepts npos
    // as the length.
    Rows texts;
    for (const actiontest::Report& report : ReadErrors())
      texts.push_back(std::to_string(report.code) + " " + report.message.substr(0, report.message.find(" (")));
    for (const actiontest::Report& report : ActionErrors())
      texts.push_back(std::to_string(report.code) + " " + report.message);
    return texts;
  }
  //! An ordinary window over Shop.Customers, open.
  XiBrWindow FormWindow() {
    const XiBrWindow form = OpenWindow("Form", "Window { TableReference( Shop.Customers ) }");
    // The row shows a view of its own, as a row defined with a view does.
    form->GetContext().SetRowView(XiString("Customers"), XiDbView(new XiDbViewImp(*customers)));
    return form;
  }
  static int32_t DesignerCount() {
    int32_t count = 0;
    // Only visible designers count, because a closed widget can remain among the top-level widgets
    // until it is deleted.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<KRRW*>(widget) && widget->isVisible())
        ++count;
    return count;
  }
};

// ---- the wizard window's actions

TEST_F(XiRwWizardActionsTest, SetBaseTableAnswersWhetherTheTreeTookTheTable) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(RunIn("SetBaseTable( \"Orders\" )", WizardContext()).AsBool());
  EXPECT_EQ(Nodes(*tree), (Rows{"Orders"}));
  // The preset is true here, so the false answer must have been written by the action.
  EXPECT_FALSE(RunIn("SetBaseTable( \"Nowhere\" )", WizardContext(), true).AsBool());
  EXPECT_EQ(Messages(), (Rows{"2007 no Nowhere"}));
  // A table that is not found does not leave the former base in place: Orders, set two steps
  // before, is gone as well.
  EXPECT_TRUE(Nodes(*tree).empty());
  // Without a result the tree alone changes.
  const XiResAction action = ReadAction("SetBaseTable( \"Cities\" )");
  action->Bind(WizardContext());
  EXPECT_EQ(action->Execute(WizardContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Nodes(*tree), (Rows{"Cities"}));
  EXPECT_EQ(action->GetResultTypeCode(), int32_t(XiTypeCode::Boolean));
}

TEST_F(XiRwWizardActionsTest, TheTreesActionsDoNothingOutsideAWizardWindow) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  const XiBrWindow form = FormWindow();
  EXPECT_TRUE(RunIn("SetBaseTable( \"Orders\" )", form->GetContext(), true).AsBool()) << "the result untouched";
  EXPECT_TRUE(RunIn("SetBaseFilter( \"Orders.Amount > 1\" )", form->GetContext(), true).AsBool());
  (void)RunIn("AddTable { Table( \"Customers\" ) ForeignKey( \"Buyer\" ) }", form->GetContext());
  (void)RunIn("SetBaseTable( \"Orders\" )", *application_->GetContext());
  // The wizard window is open all along, so a tree still without a view shows that none of the
  // four runs reached it from a foreign context.
  EXPECT_FALSE(tree->GetView());
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Reported().empty());
}

TEST_F(XiRwWizardActionsTest, AddTableJoinsBelowTheCurrentNodeThroughTheKey) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SetBaseTable(XiString("Orders")));
  // Makes Orders the current node, the one AddTable joins below.
  tree->OnAddTables(NodeOf(*tree, "Orders"));
  const XiResAction action = ReadAction("AddTable { Table( \"Cities\" ) ForeignKey( \"Buyer\" ) Stray( 1 ) }");
  // The unknown property costs one error but not the action, which is still read with its table
  // and key.
  ASSERT_EQ(ReadErrors().size(), 1U) << "the stray property is reported";
  // Only the clone is bound and run, so the table and key read from the text must have been
  // carried over to it.
  const XiResAction clone = action->Clone();
  clone->Bind(WizardContext());
  EXPECT_EQ(clone->Execute(WizardContext(), XiValue()), XiResActionStatus::Normal);
  // The key decides which table is joined; the table is only checked.
  EXPECT_EQ(Nodes(*tree), (Rows{"Orders", "  Cities"}));
  // The node is named after the Table property, Cities, but its line shows Customers, the table
  // that Orders' key Buyer leads to.
  EXPECT_EQ(LineOf(*NodeOf(*tree, "Cities")), (Rows{"box", "bitmap", "Customers", "[Remove]"}));
}

TEST_F(XiRwWizardActionsTest, TheAddTablesGroupAddsTheTableOfTheChosenListRow) {
  XiRwViewTreeImp* tree = OpenTree("AddTable { Table( \"Cities\" ) ForeignKey( \"Ship\" ) }");
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SetBaseTable(XiString("Orders")));
  // Nothing here runs the action directly. The click on the node's add button has to make Orders
  // current and set off the script given to OpenTree.
  ClickElement(*tree, *NodeOf(*tree, "Orders"), XiRwViewNodeTextAddButtonElementImp::StaticClassId());
  EXPECT_EQ(Nodes(*tree), (Rows{"Orders", "  Cities"}));
  EXPECT_EQ(FieldTables(), (Rows{"Orders", "Cities"}));
}

TEST_F(XiRwWizardActionsTest, SetBaseFilterAnswersWhetherTheFilterWasSet) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  // Without a base table there is no view to filter, so the preset true turns to false and the
  // tree says 3233.
  EXPECT_FALSE(RunIn("SetBaseFilter( \"Orders.Amount > 10\" )", WizardContext(), true).AsBool());
  EXPECT_EQ(Messages(), (Rows{"3233 no view"}));
  ASSERT_TRUE(tree->SetBaseTable(XiString("Orders")));
  EXPECT_TRUE(RunIn("SetBaseFilter( \"Orders.Amount > 10\" )", WizardContext()).AsBool());
  EXPECT_TRUE(tree->GetView()->GetFilter());
  EXPECT_TRUE(RunIn("SetBaseFilter( \"\" )", WizardContext()).AsBool());
  EXPECT_FALSE(tree->GetView()->GetFilter());
}

TEST_F(XiRwWizardActionsTest, FillTablesListsEveryVisibleTableOrTheTablesAKeyReaches) {
  ASSERT_NE(OpenTree(), nullptr);
  (void)RunIn("FillTables { }", WizardContext());
  // Without a Table property the list spans the databases, here Shop and Wizard, and the last
  // column reads None because no key leads to the rows. Only one row of each database is looked
  // up, so further tables do not disturb the test.
  const Rows all = RowsOf(*tables);
  EXPECT_NE(std::find(all.begin(), all.end(), "Shop|Orders|Orders|None"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "Wizard|Fields|Fields|None"), all.end());
  (void)RunIn("FillTables { Table( \"Shop.Orders\" ) }", WizardContext());
  // Now the last column names the key of Orders that reaches each table: Buyer leads to Customers
  // and Ship to Cities.
  EXPECT_EQ(RowsOf(*tables), (Rows{"Shop|Customers|Customers|Buyer", "Shop|Cities|Cities|Ship"}));
  (void)RunIn("FillTables { Table( \"Nowhere\" ) }", WizardContext());
  EXPECT_EQ(Reported(), (Rows{"106 2007 no Nowhere"}));
  // The two rows are those of the previous run. An unknown table is refused before the list is
  // emptied.
  EXPECT_EQ(RowsOf(*tables).size(), 2U) << "the list is not filled";
}

TEST_F(XiRwWizardActionsTest, ConjureAndFillTablesBoundOutsideAWizardWindowSay3224) {
  ASSERT_NE(OpenTree(), nullptr);
  const XiBrWindow form = FormWindow();
  (void)RunIn("FillTables { }", form->GetContext());
  (void)RunIn("Conjure { Fields( \"Fields\" ) Style( 1 ) File( \"x.rpt\" ) }", form->GetContext());
  EXPECT_EQ(Reported(), (Rows{"109 3224 not wizard", "109 3224 not wizard"}));
  EXPECT_TRUE(RowsOf(*tables).empty());
}

TEST_F(XiRwWizardActionsTest, ConjureWritesTheReportOfTheFieldsTable) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SetBaseTable(XiString("Orders")));
  const QTemporaryDir folder;
  const std::string file = folder.filePath("conjured.rpt").toStdString();
  const XiResAction action =
      ReadAction("Conjure { Fields( \"Fields\" ) Narrow( TRUE ) File( \"" + file + "\" ) Style( 2 ) Headings( TRUE ) }");
  action->Bind(WizardContext());
  // Checked between binding and running, so that a table that was not found shows up here and not
  // as a missing file. The static_cast is unchecked and relies on the text naming a Conjure
  // action.
  ASSERT_TRUE(static_cast<XiRwActionConjureImp&>(*action).GetFieldsTable());
  EXPECT_EQ(action->Execute(WizardContext(), XiValue()), XiResActionStatus::Normal);
  browsertest::Pump();
  EXPECT_TRUE(std::filesystem::exists(file)) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty());
}

TEST_F(XiRwWizardActionsTest, ConjureChecksItsFieldsTableWhenBoundAndItsStyleWhenRun) {
  ASSERT_NE(OpenTree("", "Field { Id( 30 ) Top( 3 ) Left( 1 ) Width( 10 ) } "), nullptr);
  (void)RunIn("Conjure { Fields( \"\" ) Style( 1 ) }", WizardContext());
  (void)RunIn("Conjure { Fields( \"Nothing\" ) Style( 1 ) }", WizardContext());
  EXPECT_EQ(Reported(), (Rows{"109 2007 no ", "109 2007 no Nothing"}));
  const XiBrWindow form = FormWindow();
  (void)form;
  (void)RunIn("Conjure { Fields( \"Fields\" ) Style( 0 ) }", WizardContext());
  // The two binding errors from above are still in the list, so only the last entry belongs to
  // this run.
  EXPECT_EQ(Reported().back(), "109 3226 style") << "the binding passed; the run refuses the style";
}

//! The file database "Depot" in a temporary folder, holding Senders and Parcels joined to it by "From".
class XiRwWizardActionsFileTest : public XiRwWizardActionsTest {
protected:
  void SetUp() override {
    XiRwWizardActionsTest::SetUp();
    XiBrContextImp& context = *application_->GetContext();
    // The database is given the application's context, and scripts can then name its tables as
    // Depot.Parcels. Both tables and the key between them are defined before Create makes the
    // files.
    depot = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Depot"), &context));
    senders = filedbtest::MakeTable<XiDbCDM2TableImp>(*depot, "Senders",
                                                      {{"Id", XiTypeCode::LongInt}, {"Town", XiTypeCode::VarString, 16}});
    parcels = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *depot, "Parcels", {{"Id", XiTypeCode::LongInt}, {"Sender", XiTypeCode::LongInt}, {"Label", XiTypeCode::VarString, 16}});
    // The field Sender of Parcels refers to Senders, and "From" is the name of the key, not of a
    // field.
    wizardtest::Link(*parcels, "Sender", *senders, "From");
    ASSERT_TRUE(depot->Create(XiString((folder.path() + "/depot").toUtf8().constData()), "", "", ""))
        << dbtest::ErrorLine(depot->GetErrorRef());
  }
  void TearDown() override {
    XiRwWizardActionsTest::TearDown();
    // TearDown also runs when SetUp failed at Create, so the database may be missing or not open.
    if (depot && depot->IsOpen())
      (void)depot->Close(false);
    senders.Clear();
    parcels.Clear();
    depot.Clear();
  }

  // Declared before the handles and so destroyed after them: the directory is removed only once
  // the database and its tables have been let go.
  QTemporaryDir folder;
  XiHandle<XiDbCDM2DatabaseImp> depot;
  XiHandle<XiDbCDM2TableImp> senders, parcels;
};

TEST_F(XiRwWizardActionsFileTest, ConjureRefusesAFieldsTableOverADatabaseTable) {
  // The reference goes in right after the opening brace, which gives the wizard window a row named
  // Senders. Conjure thus finds its fields table by name and refuses it for its kind, with 3225
  // instead of 2007.
  Install(viewtreetest::WizardText().insert(std::string("ReportWizard {").size(), " TableReference( Depot.Senders )"));
  ASSERT_NE(Run(), nullptr);
  const XiResAction action = ReadAction("Conjure { Fields( \"Senders\" ) Style( 1 ) }");
  action->Bind(WizardContext());
  EXPECT_EQ(Reported(), (Rows{"109 3225 Senders not memory"}));
  EXPECT_FALSE(static_cast<XiRwActionConjureImp&>(*action).GetFieldsTable());
}

TEST_F(XiRwWizardActionsFileTest, TheScriptBuildsTheViewOverTheFileDatabase) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(RunIn("SetBaseTable( \"Depot.Parcels\" )", WizardContext()).AsBool());
  tree->OnAddTables(NodeOf(*tree, "Parcels"));
  EXPECT_EQ(RowsOf(*tables), (Rows{"Depot|Senders|Senders|From"}));
  (void)RunIn("AddTable { Table( \"Depot.Senders\" ) ForeignKey( \"From\" ) }", WizardContext());
  EXPECT_TRUE(RunIn("SetBaseFilter( \"Parcels.Id > 1\" )", WizardContext()).AsBool());
  // The escapes leave \"Lyon\" in the script text, a quoted string within a quoted string. The
  // filter names a field of the joined table Senders and is refused with 3232, whereas the one on
  // the base table Parcels was accepted.
  EXPECT_FALSE(RunIn("SetBaseFilter( \"Senders.Town = \\\"Lyon\\\"\" )", WizardContext(), true).AsBool());
  EXPECT_EQ(Nodes(*tree), (Rows{"Parcels", "  Senders"}));
  EXPECT_EQ(FieldTables(), (Rows{"Parcels", "Senders"}));
  EXPECT_EQ(Messages(), (Rows{"3232 filter"}));
}

// ---- opening the tools

TEST_F(XiRwWizardActionsTest, TheViewWizardOpensTheWizardOnTheNamedRow) {
  Install(viewtreetest::WizardText());
  const XiBrWindow form = FormWindow();
  // The name is written in lower case while the row is called Customers, so the lookup must ignore
  // case.
  const XiResAction action = ReadAction("ViewWizard { View( \"customers\" ) }");
  action->Bind(form->GetContext());
  const auto& wizardAction = static_cast<XiRwActionViewWizardImp&>(*action);
  ASSERT_TRUE(wizardAction.GetView());
  // Cloned after binding and run without a Bind of its own, so the clone has to bring the view
  // along.
  const XiResAction clone = action->Clone();
  EXPECT_EQ(static_cast<XiRwActionViewWizardImp&>(*clone).GetView().Get(), wizardAction.GetView().Get());
  EXPECT_EQ(clone->Execute(form->GetContext(), XiValue()), XiResActionStatus::Normal);
  browsertest::Pump();
  XiRwWizardWindowImp* window = XiRwWizardWindowOf(OpenWindowNamed("ReportWizard"));
  ASSERT_NE(window, nullptr);
  opened = XiRwWizardWindow(window);
  // The wizard works on the very view of the form's row, not on a copy, so changes made in the
  // wizard reach that view.
  EXPECT_EQ(window->GetWizard()->GetView().Get(), wizardAction.GetView().Get());
  EXPECT_FALSE(window->GetWizard()->GetFlag());
  EXPECT_EQ(FieldTables(), (Rows{"Customers"}));
}

TEST_F(XiRwWizardActionsTest, AnEmptyViewNameFindsTheOnlyRow) {
  const XiBrWindow form = FormWindow();
  const XiResAction action = ReadAction("ViewWizard { View( \"\" ) }");
  action->Bind(form->GetContext());
  EXPECT_TRUE(static_cast<XiRwActionViewWizardImp&>(*action).GetView());
}

TEST_F(XiRwWizardActionsTest, AViewOnlyAnEnclosingContextHasIsFoundThere) {
  const XiBrWindow form = FormWindow();
  const XiBrContext inner(new XiBrContextImp());
  // The inner context has no view of its own. Binding finds Customers only by going up to the
  // form's context.
  inner->SetParent(XiResVariableContext(&form->GetContext()));
  const XiResAction action = ReadAction("ViewWizard { View( \"Customers\" ) }");
  action->Bind(*inner);
  EXPECT_TRUE(static_cast<XiRwActionViewWizardImp&>(*action).GetView());
  EXPECT_TRUE(Reported().empty());
  // The link to the form's context is undone while both contexts still exist.
  inner->SetParent(XiResVariableContext());
}

TEST_F(XiRwWizardActionsTest, AViewNoContextHasSays3100AndOpensNothing) {
  Install(viewtreetest::WizardText());
  const XiBrWindow form = FormWindow();
  (void)RunIn("ViewWizard { View( \"Nowhere\" ) }", form->GetContext());
  EXPECT_EQ(Reported(), (Rows{"109 3100 no view Nowhere"}));
  EXPECT_FALSE(OpenWindowNamed("ReportWizard"));
}

TEST_F(XiRwWizardActionsTest, TheWindowListModeInAFormWindowSays3222) {
  Install(viewtreetest::WizardText());
  const XiBrWindow form = FormWindow();
  (void)RunIn("ViewWizard { WindowList( TRUE ) }", form->GetContext());
  (void)RunIn("ViewWizard { WindowList( TRUE ) }", *application_->GetContext());
  // Both contexts lack a window list: the form is no list window, and the application's context is
  // not that of a window at all.
  EXPECT_EQ(Reported(), (Rows{"109 3222 no list", "109 3222 no list"}));
  EXPECT_FALSE(OpenWindowNamed("ReportWizard"));
}

TEST_F(XiRwWizardActionsTest, AViewWizardWithNeitherOrBothIsReportedWhenRead) {
  const XiResAction neither = ReadAction("ViewWizard { }");
  EXPECT_TRUE(neither);
  const XiResAction both = ReadAction("ViewWizard { WindowList( TRUE ) View( \"Customers\" ) }");
  // With both properties given, the error is reported but the action remains usable, and the
  // window list mode wins over the view. Neither action is bound or run, so both errors come from
  // reading alone.
  EXPECT_TRUE(static_cast<XiRwActionViewWizardImp&>(*both).IsWindowListMode());
  EXPECT_EQ(Reported(), (Rows{"109 3229 no view given", "109 3223 both"}));
}

TEST_F(XiRwWizardActionsTest, TheReportWizardOpensWithoutAViewWhereNoInterfaceIsCurrent) {
  Install(viewtreetest::WizardText());
  (void)RunIn("ReportWizard { }", *application_->GetContext());
  XiRwWizardWindowImp* window = XiRwWizardWindowOf(OpenWindowNamed("ReportWizard"));
  ASSERT_NE(window, nullptr);
  opened = XiRwWizardWindow(window);
  EXPECT_FALSE(window->GetWizard()->GetView());
}

TEST_F(XiRwWizardActionsTest, TheDesignActionOpensANewDesignerEachTime) {
  (void)RunIn("Design { }", *application_->GetContext());
  EXPECT_EQ(DesignerCount(), 1);
  (void)RunIn("Design { }", *application_->GetContext());
  EXPECT_EQ(DesignerCount(), 2);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* designer = qobject_cast<KRRW*>(widget)) {
      // A modal designer would keep the user from the other windows, and from a second designer
      // too.
      EXPECT_FALSE(designer->isModal());
    }
  }
}

} // namespace XiRwWizardActionsTest
