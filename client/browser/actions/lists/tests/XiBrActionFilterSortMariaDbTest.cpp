// The filter, sort and SQL actions over an ODBC database of the private
// MariaDB server of the tests: the SELECT text the driver composes for a
// record source, a table's own filter reaching the server's WHERE clause, and
// a table named at run time emptied on the server.
#include "client/browser/actions/lists/XiBrActionFilterSort.h"
#include "client/browser/actions/tests/LedgerActionSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbSortOrder.h"
#include "database/odbc/XiDbODBCTable.h"
#include "script/XiResClassDef.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiBrActionFilterSortMariaDbTest {

namespace {

using odbctest::TypedField;

// Fixture for the tests on a real server: rows are put in and checked with plain SQL through
// admin_, while the actions work on the same table through items_ and the driver. The action
// errors and the stored rows can therefore be checked independently.
class XiBrActionFilterSortMariaDbTest : public ledgertest::LedgerActionTest {
protected:
  void SetUp() override {
    LedgerActionTest::SetUp();
    // A fatal failure in the base SetUp() only returns from that function, so without this test
    // the lines below would go on with a fixture that is only half set up.
    if (HasFatalFailure())
      return;
    XiResScriptClassDefImp::Install(); // row objects show their fields as members, as the program has them
    // The doubled quote is SQL escaping: the stored name is a'b, the value the filter test has to
    // match.
    ASSERT_TRUE(admin_->Run("INSERT INTO `" + catalog_ + "`.Items VALUES (1, 'a''b'), (2, 'c'), (3, 'd')"));
  }
  void DefineTables() override {
    items_ = XiHandle<XiDbODBCTableImp>(new XiDbODBCTableImp(ledger_.Get()));
    items_->SetName("Items");
    ASSERT_TRUE(items_->AddField(TypedField("Id", XiTypeCode::LongInt), true));
    ASSERT_TRUE(items_->AddField(TypedField("Name", XiTypeCode::String, 20), true));
    // The key is also what completes a view's order: sorting by Name alone comes out as
    // "Items.Name DESC,Items.Id".
    ASSERT_TRUE(items_->AddKey(dbtest::PrimaryKey(*items_, {"Id"})));
    ASSERT_TRUE(ledger_->AddTable(XiDbTable(items_.Get())));
  }
  void TearDown() override {
    // The view is let go before the table it was built over, and both before the base class takes
    // down what it set up.
    view_.Clear();
    items_.Clear();
    LedgerActionTest::TearDown();
  }
  //! A record source "Stock" over the items, ordered by the name descending.
  void DeclareStock() {
    const XiDbRowGroup group(new XiDbRowGroupImp(*items_));
    view_ = XiDbView(new XiDbViewImp(group));
    view_->SetName("Stock");
    const XiDbSortOrder sort(new XiDbSortOrderImp());
    // Row 0 of the group, column 1 counted from 0, descending: Id is column 0, so this sorts by
    // Name.
    sort->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
    view_->SetSortOrder(sort);
    window_->GetContext().DeclareVariable(group, view_, nullptr, XiError(), XiResAction());
    (void)view_->Bind(XiResVariableContext(&window_->GetContext()));
  }
  XiResAction Make(const XiResNode& element) {
    reader_ = defs_.ReaderOn(element, readErrors_);
    const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(&window_->GetContext()));
    EXPECT_TRUE(action);
    if (action)
      action->Bind(window_->GetContext());
    return action;
  }
  XiResNode ExprNode(int32_t id, const XiExpr& expression) {
    XiResNode node = XiResNodeImp::Create(defs_.Def(id, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(expression));
    return node;
  }
  // The result starts as "before", so an action that stores nothing can be told from one that
  // stores an empty text.
  std::string TextOf(const XiResAction& action) {
    const XiValue result = XiValue::InitFromText("before");
    (void)action->Execute(window_->GetContext(), result);
    return result->GetText();
  }
  // Builds and binds a new view on each call, so the count reflects the filter the table has at
  // that moment.
  int32_t VisibleItems() {
    const XiDbView view(new XiDbViewImp(*items_));
    (void)view->Bind(XiResVariableContext(&window_->GetContext()));
    return view->GetRowCount();
  }
  // Asks the server directly instead of going through items_, so a filter on the table object
  // cannot make rows look deleted.
  std::vector<std::string> StoredIds() { return admin_->Column("SELECT Id FROM `" + catalog_ + "`.Items ORDER BY Id"); }

  XiHandle<XiDbODBCTableImp> items_;
  XiDbView view_;
};

TEST_F(XiBrActionFilterSortMariaDbTest, TheSqlTextIsTheDriversSelectWithItsOrder) {
  DeclareStock();
  // The lower-case name finds the view declared as "Stock", so the lookup ignores case.
  const std::string text = TextOf(Make(defs_.Name(XiBrActionSQLStatementGetImp::kId, "stock")));
  EXPECT_TRUE(ReadErrors().empty());
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // "starts with" check.
  EXPECT_EQ(text.rfind("SELECT ", 0), 0u) << text;
  EXPECT_NE(text.find("Items"), std::string::npos) << text;
  EXPECT_NE(text.find("ORDER BY"), std::string::npos) << text;
  EXPECT_NE(text.find("DESC"), std::string::npos) << text;
  EXPECT_EQ(TextOf(Make(defs_.Name(XiBrActionSortExpressionGetImp::kId, "Stock"))), "Items.Name DESC,Items.Id") << "the view completes its order with the key";
}

TEST_F(XiBrActionFilterSortMariaDbTest, AGlobalFilterReachesTheServerAndItsTextsStayLiterals) {
  ASSERT_EQ(VisibleItems(), 3);
  // If the quote went into the SQL text unescaped it would end the literal early. Of the three
  // rows only the one with Id 1 matches.
  const XiExpr filter = XiExprBinaryImp::Make(XiExprOperator::Equal, XiExprIdentifierImp::Make("Items.Name"),
                                              Text("a'b"));
  (void)Make(defs_.Composite(XiBrActionGlobalFilterApplyImp::kId,
                             {defs_.Name(XiBrActionGlobalFilterApplyImp::kTableId, "Ledger.Items"),
                              ExprNode(XiBrActionGlobalFilterApplyImp::kFilterId, filter)}))
      ->Execute(window_->GetContext(), XiValue());
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_EQ(VisibleItems(), 1) << "the quote in the text is a literal's";
  // The record source is declared after the filter was applied, so its SELECT is composed over a
  // table that already has one.
  DeclareStock();
  const std::string text = TextOf(Make(defs_.Name(XiBrActionSQLStatementGetImp::kId, "Stock")));
  EXPECT_NE(text.find("WHERE"), std::string::npos) << text;
}

TEST_F(XiBrActionFilterSortMariaDbTest, ATableNamedAtRunTimeIsEmptiedOnTheServer) {
  (void)Make(ExprNode(XiBrActionTableClearByExpressionImp::kId, Text("Ledger.Items")))
      ->Execute(window_->GetContext(), XiValue());
  // The table name is an expression here, so a name that cannot be found would show up among the
  // errors of execution, not of reading.
  EXPECT_TRUE(ActionErrors().empty());
  EXPECT_TRUE(StoredIds().empty());
}

} // namespace

} // namespace XiBrActionFilterSortMariaDbTest
