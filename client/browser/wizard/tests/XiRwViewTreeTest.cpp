// The report wizard's view tree in its wizard window on the offscreen host:
// made from the window resource (3878) with its "Add Tables" group (3879),
// registered with its window when the window opens; the base table (its
// node's line, the wizard's view, the fields list; a name that denotes
// nothing: 2007, no view); "Add Tables" pressed with the mouse (the tables
// list filled, the group run; 3230 when nothing is left to join), tables
// added below the pressed node (the alias prompt answered, asked again and
// cancelled; a table or key that is not there), "Remove" pressed (the rows
// below go too, the node tables were added below moves to the parent), and
// the base filter (the main table's columns only: 3232 and 3233 and parse
// errors keep the old filter; an empty text removes it).
#include "client/browser/wizard/XiRwViewTree.h"

#include "client/browser/wizard/tests/ViewTreeTestSupport.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

namespace XiRwViewTreeTest {

using viewtreetest::Rows;

class XiRwViewTreeTest : public viewtreetest::ViewTreeTest {
protected:
  //! The tree with Orders as its base table and Customers joined by "Buyer".
  XiRwViewTreeImp* OrdersWithCustomers(const std::string& group = "") {
    XiRwViewTreeImp* tree = OpenTree(group);
    if (!tree || !tree->SetBaseTable(XiString("Orders")))
      return nullptr;
    tree->OnAddTables(NodeOf(*tree, "Orders"));
    tree->AddTable(XiString("Customers"), XiString("Buyer"));
    return tree;
  }
  std::string FilterText(const XiRwViewTreeImp& tree) const {
    const XiExpr& filter = tree.GetView()->GetFilter();
    return filter ? filter->GetTextInStyle(XiExprStyle::Script).GetText() : "";
  }
};

TEST_F(XiRwViewTreeTest, TheWindowMakesTheTreeWhichRegistersWhenTheWindowOpens) {
  XiRwViewTreeImp* tree = OpenTree("Do( Count = Count + 1 )");
  ASSERT_NE(tree, nullptr) << "the wizard window has no view tree";
  EXPECT_EQ(opened->GetInterface()->FindControl(20).Get(), tree);
  EXPECT_TRUE(tree->GetActions());
  EXPECT_TRUE(tree->HasNoRangeSelection());
  EXPECT_FALSE(tree->GetView());
  EXPECT_TRUE(tree->GetRoot()->Children().empty());
}

TEST_F(XiRwViewTreeTest, AnUnknownPropertyOfTheTreeIsReportedAndTheTreeStillMade) {
  project = XiHandle<viewtreetest::WizardProject>(new viewtreetest::WizardProject(
      "ReportWizard", 3880,
      "ReportWizard { Title( \"ReportWizard\" ) TableReference( Wizard.Fields ) TablesList( Wizard.Tables ) "
      "ViewTree { Id( 20 ) Unknown( 3 ) Inset( -4 ) } }"));
  windowtest::MainProjectSetter::Set(*application_, XiResProject(project.Get()));
  const XiRwReportWizard made(new XiRwReportWizardImp());
  made->Run(XiWindow());
  browsertest::Pump();
  // A resource that read with an error opens no window; the tree's reading reported it.
  EXPECT_FALSE(OpenWindowNamed("ReportWizard"));
  EXPECT_TRUE(project->sink->HasError());
}

TEST_F(XiRwViewTreeTest, TheBaseTableStartsTheViewWithOneNodeAndListsItsFields) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SetBaseTable(XiString("Orders")));
  ASSERT_TRUE(tree->GetView());
  EXPECT_EQ(wizard->GetView().Get(), tree->GetView().Get()) << "the wizard's view is the tree's";
  EXPECT_EQ(Nodes(*tree), (Rows{"Orders"}));
  EXPECT_EQ(LineOf(*NodeOf(*tree, "Orders")), (Rows{"box", "bitmap", "Orders", "[Add Tables]"}))
      << "the main table's node has no Remove button";
  EXPECT_EQ(FieldTables(), (Rows{"Orders"}));
  EXPECT_EQ(RowsOf(*fields).size(), 4U);
  // A second base table starts over.
  ASSERT_TRUE(tree->SetBaseTable(XiString("Shop.Cities")));
  EXPECT_EQ(Nodes(*tree), (Rows{"Cities"}));
  EXPECT_EQ(LineOf(*NodeOf(*tree, "Cities")), (Rows{"box", "bitmap", "Cities"})) << "no foreign key, no Add Tables";
  EXPECT_EQ(FieldTables(), (Rows{"Cities"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(XiRwViewTreeTest, ABaseTableThatIsNotThereLeavesNoNodesAndNoView) {
  XiRwViewTreeImp* tree = OrdersWithCustomers();
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(tree->SetBaseTable(XiString("Nowhere")));
  EXPECT_EQ(Messages(), (Rows{"2007 no Nowhere"}));
  EXPECT_TRUE(tree->GetRoot()->Children().empty());
  EXPECT_FALSE(tree->GetView());
  EXPECT_FALSE(wizard->GetView());
  EXPECT_FALSE(tree->GetAddingNode()) << "the node tables were added below went with the others";
  tree->AddTable(XiString("Customers"), XiString("Buyer"));
  EXPECT_TRUE(tree->GetRoot()->Children().empty());
}

TEST_F(XiRwViewTreeTest, PressingAddTablesListsTheKeysAndRunsTheGroup) {
  XiRwViewTreeImp* tree = OpenTree("Do( Count = Count + 1 )");
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SetBaseTable(XiString("Orders")));
  const XiRwViewTreeNode top = NodeOf(*tree, "Orders");
  ClickElement(*tree, *top, XiRwViewNodeTextAddButtonElementImp::StaticClassId());
  EXPECT_EQ(tree->GetAddingNode().Get(), top.Get());
  EXPECT_EQ(Number("Count"), 1);
  EXPECT_EQ(RowsOf(*tables), (Rows{"Shop|Customers|Customers|Buyer", "Shop|Cities|Cities|Ship"}));
  // The group's add joins below the pressed node.
  tree->AddTable(XiString("Customers"), XiString("Buyer"));
  EXPECT_EQ(Nodes(*tree), (Rows{"Orders", "  Customers"}));
  EXPECT_EQ(LineOf(*top), (Rows{"box+", "bitmap", "Orders", "[Add Tables]"}));
  EXPECT_EQ(LineOf(*NodeOf(*tree, "Customers")), (Rows{"box", "bitmap", "Customers", "[Remove]"}));
  EXPECT_EQ(AccessRows(*tree), (Rows{"Orders", "Customers"}));
  EXPECT_EQ(FieldTables(), (Rows{"Orders", "Customers"}));
  // Only the key not followed yet is listed now.
  ClickElement(*tree, *top, XiRwViewNodeTextAddButtonElementImp::StaticClassId());
  EXPECT_EQ(RowsOf(*tables), (Rows{"Shop|Cities|Cities|Ship"}));
  EXPECT_EQ(Number("Count"), 2);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(XiRwViewTreeTest, AddTablesWithNothingLeftToJoinSays3230AndKeepsTheCurrentNode) {
  XiRwViewTreeImp* tree = OrdersWithCustomers();
  ASSERT_NE(tree, nullptr);
  tree->OnAddTables(NodeOf(*tree, "Orders"));
  tree->AddTable(XiString("Cities"), XiString("Ship"));
  const XiRwViewTreeNode top = NodeOf(*tree, "Orders");
  tree->OnAddTables(top);
  EXPECT_EQ(Messages(), (Rows{"3230 no keys"}));
  EXPECT_EQ(tree->GetAddingNode().Get(), top.Get());
  // A table without foreign keys has no button, and pressing it in code changes nothing either.
  tree->OnAddTables(NodeOf(*tree, "Cities"));
  EXPECT_EQ(Messages().size(), 2U);
  EXPECT_EQ(tree->GetAddingNode().Get(), top.Get());
}

TEST_F(XiRwViewTreeTest, TheSameTableUnderAnotherMasterAsksForANameUntilItIsFree) {
  wizardtest::Link(*lines, "Order", *customers, "Client");
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SetBaseTable(XiString("Lines")));
  tree->OnAddTables(NodeOf(*tree, "Lines"));
  tree->AddTable(XiString("Orders"), XiString("OrderOf"));
  tree->AddTable(XiString("Customers"), XiString("Client"));
  EXPECT_TRUE(prompts.empty());
  tree->OnAddTables(NodeOf(*tree, "Orders"));
  // A taken answer and an empty one are asked again.
  AnswerPrompts({"orders", "", "Buyers"});
  tree->AddTable(XiString("Customers"), XiString("Buyer"));
  EXPECT_EQ(prompts, (Rows{"Customers|500", "orders|500", "|500"}));
  EXPECT_EQ(AccessRows(*tree), (Rows{"Lines", "Orders", "Customers", "Buyers"}));
  EXPECT_EQ(Nodes(*tree), (Rows{"Lines", "  Orders", "    Buyers", "  Customers"}));
  EXPECT_EQ(LineOf(*NodeOf(*tree, "Buyers")), (Rows{"box", "bitmap", "Customers", "[Remove]"}))
      << "the line shows the table, not the row's name";
  EXPECT_EQ(FieldTables(), (Rows{"Lines", "Orders", "Customers", "Buyers"}));
}

TEST_F(XiRwViewTreeTest, ACancelledPromptAddsNothing) {
  XiRwViewTreeImp* tree = OrdersWithCustomers();
  ASSERT_NE(tree, nullptr);
  AnswerPrompts({nullptr});
  tree->AddTable(XiString("Customers"), XiString("Buyer"));
  EXPECT_EQ(prompts, (Rows{"Customers|500"}));
  EXPECT_EQ(AccessRows(*tree), (Rows{"Orders", "Customers"}));
  EXPECT_EQ(Nodes(*tree), (Rows{"Orders", "  Customers"}));
}

TEST_F(XiRwViewTreeTest, ATableOrKeyThatIsNotThereAddsNothing) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  tree->AddTable(XiString("Customers"), XiString("Buyer"));
  EXPECT_TRUE(Messages().empty()) << "before Add Tables there is nothing to add below";
  ASSERT_TRUE(tree->SetBaseTable(XiString("Orders")));
  tree->OnAddTables(NodeOf(*tree, "Orders"));
  tree->AddTable(XiString("Nowhere"), XiString("Buyer"));
  EXPECT_EQ(Messages(), (Rows{"2007 no Nowhere"}));
  tree->AddTable(XiString("Customers"), XiString("buyer"));
  tree->AddTable(XiString("Customers"), XiString("OrderOf"));
  EXPECT_EQ(Messages().size(), 1U) << "a key the master's table lacks is passed over silently";
  EXPECT_EQ(AccessRows(*tree), (Rows{"Orders"}));
  EXPECT_EQ(Nodes(*tree), (Rows{"Orders"}));
}

TEST_F(XiRwViewTreeTest, RemoveDropsTheNodeAndEverythingJoinedBelowIt) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SetBaseTable(XiString("Lines")));
  tree->OnAddTables(NodeOf(*tree, "Lines"));
  tree->AddTable(XiString("Orders"), XiString("OrderOf"));
  tree->OnAddTables(NodeOf(*tree, "Orders"));
  tree->AddTable(XiString("Customers"), XiString("Buyer"));
  tree->AddTable(XiString("Cities"), XiString("Ship"));
  EXPECT_EQ(FieldTables(), (Rows{"Lines", "Orders", "Customers", "Cities"}));
  const XiRwViewTreeNode orders = NodeOf(*tree, "Orders");
  ClickElement(*tree, *orders, XiRwViewNodeTextRemoveButtonElementImp::StaticClassId());
  EXPECT_EQ(Nodes(*tree), (Rows{"Lines"}));
  EXPECT_EQ(AccessRows(*tree), (Rows{"Lines"}));
  EXPECT_EQ(FieldTables(), (Rows{"Lines"}));
  EXPECT_EQ(LineOf(*NodeOf(*tree, "Lines")), (Rows{"box", "bitmap", "Lines", "[Add Tables]"}));
  // The node tables were added below went: its parent takes its place.
  EXPECT_EQ(tree->GetAddingNode().Get(), NodeOf(*tree, "Lines").Get());
  tree->AddTable(XiString("Orders"), XiString("OrderOf"));
  EXPECT_EQ(Nodes(*tree), (Rows{"Lines", "  Orders"}));
  EXPECT_EQ(AccessRows(*tree), (Rows{"Lines", "Orders"}));
}

TEST_F(XiRwViewTreeTest, RemovingAnotherBranchKeepsTheNodeTablesAreAddedBelow) {
  XiRwViewTreeImp* tree = OrdersWithCustomers();
  ASSERT_NE(tree, nullptr);
  tree->AddTable(XiString("Cities"), XiString("Ship"));
  const XiRwViewTreeNode top = NodeOf(*tree, "Orders");
  tree->OnRemoveNode(NodeOf(*tree, "Customers"));
  EXPECT_EQ(Nodes(*tree), (Rows{"Orders", "  Cities"}));
  EXPECT_EQ(AccessRows(*tree), (Rows{"Orders", "Cities"}));
  EXPECT_EQ(tree->GetAddingNode().Get(), top.Get());
}

TEST_F(XiRwViewTreeTest, TheBaseFilterTakesTheMainTablesColumnsOnly) {
  XiRwViewTreeImp* tree = OrdersWithCustomers();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SetBaseFilter(XiString("Orders.Amount > 10")));
  const std::string set = FilterText(*tree);
  EXPECT_NE(set.find("Amount"), std::string::npos) << set;
  EXPECT_FALSE(tree->SetBaseFilter(XiString("Customers.Name = \"Ada\"")));
  EXPECT_EQ(Messages(), (Rows{"3232 filter"}));
  EXPECT_EQ(FilterText(*tree), set) << "the old filter stays";
  EXPECT_FALSE(tree->SetBaseFilter(XiString("Orders.Amount > ")));
  EXPECT_FALSE(tree->SetBaseFilter(XiString("Orders.Nothing = 1")));
  EXPECT_EQ(FilterText(*tree), set);
  // The parser's and the binder's own messages, one for each text, through the application.
  ASSERT_EQ(Messages().size(), 3U);
  EXPECT_NE(Messages()[1], Messages()[0]);
  EXPECT_NE(Messages()[2], Messages()[0]);
  ASSERT_TRUE(tree->SetBaseFilter(XiString()));
  EXPECT_FALSE(tree->GetView()->GetFilter());
}

TEST_F(XiRwViewTreeTest, TheBaseFilterMayUseTheApplicationsNamesButNotTheWindowsOwn) {
  XiRwViewTreeImp* tree = OrdersWithCustomers();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SetBaseFilter(XiString("Orders.Amount > Count")));
  const std::string set = FilterText(*tree);
  EXPECT_NE(set.find("Count"), std::string::npos) << set;
  ASSERT_TRUE(opened->GetContext().AddVariable(
      XiResVariable(new XiResScriptVariableImp(XiString("Local"), XiValue::InitFromLong(3))), true));
  EXPECT_FALSE(tree->SetBaseFilter(XiString("Orders.Amount > Local")));
  EXPECT_EQ(Messages(), (Rows{"3232 filter"}));
  EXPECT_EQ(FilterText(*tree), set);
}

TEST_F(XiRwViewTreeTest, ABaseFilterWithoutAViewSays3233) {
  XiRwViewTreeImp* tree = OpenTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(tree->SetBaseFilter(XiString("Orders.Amount > 10")));
  EXPECT_EQ(Messages(), (Rows{"3233 no view"}));
}

} // namespace XiRwViewTreeTest
