// The filter, sort and SQL actions over the shop, a file database in a
// temporary folder: the sort order of a record source as text, the SQL text
// refused for a table that is not an SQL table, a table's own filter applied
// and replaced as every new view over the table sees it, and tables cleared by
// a name given at run time.
#include "client/browser/actions/lists/XiBrActionFilterSort.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbSortOrder.h"
#include "script/XiResClassDef.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"


namespace XiBrActionFilterSortTest {

namespace {

using Filter = XiBrActionGlobalFilterApplyImp;

// Fixture over a file database with three customers. Errors found while an action is read and
// bound are checked through ReadErrors(), those of execution through ActionErrors().
class XiBrActionFilterSortTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    // Each text carries its own number, so a report shows which message was chosen: 3100 with the
    // name Sellers reads "3100 Sellers".
    dbactiontest::InstallTexts({{602, "602 %s"}, {2007, "2007 %s"}, {3100, "3100 %s"}, {3101, "3101 %s"}});
    XiResScriptClassDefImp::Install(); // row objects show their fields as members, as the program has them
    // The filter tests count on these rows having one customer with Id 1 and two with a greater
    // Id.
    OpenShop({"Ann", "Bob", "Cid"});
  }
  void TearDown() override {
    view_.Clear();
    dbactiontest::DatabaseActionTest::TearDown();
  }
  //! A record source "Buyers" over the customers, declared in the window, ordered by the columns.
  void DeclareBuyers(std::vector<std::pair<int32_t, bool>> order, const char* label = "") {
    const XiDbRowGroup group(new XiDbRowGroupImp(*Customers()));
    // This name qualifies the fields in the sort text as long as the label set next is empty; a
    // label such as "C" takes its place and gives "C.Id".
    group->RenameMainRow(XiString("Customer"));
    group->AccessRowAt(0)->SetLabel(XiString(label));
    view_ = XiDbView(new XiDbViewImp(group));
    view_->SetName("Buyers");
    // An empty list leaves the view with no sort order object at all, which is the case the
    // empty-text test needs.
    if (!order.empty()) {
      const XiDbSortOrder sort(new XiDbSortOrderImp());
      for (const auto& [column, descending] : order)
        sort->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, column, descending)));
      view_->SetSortOrder(sort);
    }
    window_->GetContext().DeclareVariable(group, view_, nullptr, XiError(), XiResAction());
  }
  XiString TextOf(const XiResAction& action) {
    const XiValue result = XiValue::InitFromText("before");
    // Normal status is expected even of an action whose record source was not found; what differs
    // is the text left in the result.
    EXPECT_EQ(action->Execute(window_->GetContext(), result), XiResActionStatus::Normal);
    return XiString(result->GetText());
  }
  //! The customers a new view over the table shows, the table's filter included.
  int32_t VisibleCustomers() {
    const XiDbView view(new XiDbViewImp(*Customers()));
    (void)view->Bind(XiResVariableContext(&window_->GetContext()));
    return view->GetRowCount();
  }
  XiResAction FilterAction(const char* table, const XiExpr& filter) {
    std::vector<XiResNode> children = {defs_.Name(Filter::kTableId, table)};
    // A null filter adds no filter child to the statement, and an action without that child
    // removes the table's filter.
    if (filter)
      children.push_back(ExprNode(Filter::kFilterId, filter));
    return MakeBound(defs_.Composite(Filter::kId, children));
  }
  XiResAction ClearAction(const char* table) {
    // The name is handed over as an expression, so the table is looked up when the action
    // executes, not when it is bound.
    return MakeBound(ExprNode(XiBrActionTableClearByExpressionImp::kId, Text(table)));
  }
  //! Customer.Id compared with the number.
  static XiExpr IdIs(XiExprOperator op, int32_t id, const char* name = "Customer.Id") {
    return XiExprBinaryImp::Make(op, XiExprIdentifierImp::Make(name), Long(id));
  }

  XiDbView view_;
};

TEST_F(XiBrActionFilterSortTest, TheSortOrderIsTheQualifiedFieldsJoinedWithoutSpacesAndDescMarked) {
  // Column 1 is Name, ascending and unmarked; column 0 is Id, descending. The text keeps the order
  // in which the columns were added.
  DeclareBuyers({{1, false}, {0, true}});
  EXPECT_STREQ(TextOf(MakeBound(defs_.Name(XiBrActionSortExpressionGetImp::kId, "buyers"))).GetText(),
               "Customer.Name,Customer.Id DESC");
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionFilterSortTest, TheAccessRowsLabelQualifiesTheFieldsWhenItHasOne) {
  DeclareBuyers({{0, false}}, "C");
  EXPECT_STREQ(TextOf(MakeBound(defs_.Name(XiBrActionSortExpressionGetImp::kId, "Buyers"))).GetText(), "C.Id");
}

TEST_F(XiBrActionFilterSortTest, ARecordSourceWithoutASortOrderOrNoneAtAllGivesAnEmptyText) {
  DeclareBuyers({});
  EXPECT_STREQ(TextOf(MakeBound(defs_.Name(XiBrActionSortExpressionGetImp::kId, "Buyers"))).GetText(), "");
  // An unknown record source still yields an action that can be executed and copied; the error is
  // reported once, at binding.
  const XiResAction missing = MakeBound(defs_.Name(XiBrActionSortExpressionGetImp::kId, "Sellers"));
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0], (actiontest::Report{101, "3100 Sellers"}));
  EXPECT_STREQ(TextOf(missing).GetText(), "");
  EXPECT_STREQ(TextOf(missing->Clone()).GetText(), "") << "a copy starts unbound";
}

TEST_F(XiBrActionFilterSortTest, TheSqlTextOfAFileDatabaseSourceIsRefusedAtBindAndNothingIsStored) {
  DeclareBuyers({{0, false}});
  const XiResAction action = MakeBound(defs_.Name(XiBrActionSQLStatementGetImp::kId, "Buyers"));
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0], (actiontest::Report{101, "3101 Buyers"}));
  // Unlike the sort order action, which stores an empty text when it has no source, this one
  // leaves the result untouched.
  EXPECT_STREQ(TextOf(action).GetText(), "before") << "the result keeps what it held";
  (void)MakeBound(defs_.Name(XiBrActionSQLStatementGetImp::kId, "Sellers"));
  // The reports add up, so the second entry belongs to this action: 3100 for a source that is not
  // found, against 3101 for one that is found but has no SQL text.
  ASSERT_EQ(ReadErrors().size(), 2u);
  EXPECT_EQ(ReadErrors()[1], (actiontest::Report{101, "3100 Sellers"}));
}

TEST_F(XiBrActionFilterSortTest, AGlobalFilterIsReplacedByTheNextAndAnAbsentOneRemovesIt) {
  ASSERT_EQ(VisibleCustomers(), 3);
  (void)Run(FilterAction("Customer", IdIs(XiExprOperator::Greater, 1)));
  EXPECT_EQ(VisibleCustomers(), 2);
  (void)Run(FilterAction("Shop.Customer", IdIs(XiExprOperator::Equal, 1)));
  // The count tells replacing from combining: Id > 1 and Id == 1 together would match no row,
  // either of them would match all three, and the second alone matches one. The qualified name
  // reaches the same table as the plain one.
  EXPECT_EQ(VisibleCustomers(), 1) << "the second filter replaces the first";
  (void)Run(FilterAction("Customer", XiExpr()));
  EXPECT_EQ(VisibleCustomers(), 3);
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionFilterSortTest, AFilterOnAnUnknownTableIsReportedOnceAndDoesNothing) {
  const XiResAction action = FilterAction("Nowhere", IdIs(XiExprOperator::Equal, 1));
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  (void)Run(action);
  // Executing the action that failed to bind adds no second report and leaves the customers
  // unfiltered.
  EXPECT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(VisibleCustomers(), 3);
}

TEST_F(XiBrActionFilterSortTest, ATableNamedAtRunTimeIsClearedAndAnUnknownNameReported) {
  (void)Run(ClearAction("Customer"));
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_TRUE(ActionErrors().empty());
  (void)Run(ClearAction("Customers'; DROP TABLE Customer; --"));
  // The whole text, quote and semicolons included, is looked up as one table name and comes back
  // unchanged in the message.
  ASSERT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(ActionErrors()[0], (actiontest::Report{106, "2007 Customers'; DROP TABLE Customer; --"}));
}

TEST_F(XiBrActionFilterSortTest, WhileTheFocusRefusesToLeaveNoTableIsCleared) {
  focus_->letsGo = false;
  (void)Run(ClearAction("Customer"));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
  (void)Run(ClearAction("Nowhere"));
  // The focus is asked before the name is resolved, so an unknown table goes unreported while the
  // focus stays.
  EXPECT_TRUE(ActionErrors().empty()) << "the name is not even looked up";
  // One check for each of the two refused runs.
  EXPECT_EQ(focus_->checks, 2);
  focus_->letsGo = true;
  (void)Run(ClearAction("Customer"));
  // The same statement clears the table once the focus lets go, so the refusal alone had held it
  // back.
  EXPECT_TRUE(StoredNames().empty());
}

} // namespace

} // namespace XiBrActionFilterSortTest
