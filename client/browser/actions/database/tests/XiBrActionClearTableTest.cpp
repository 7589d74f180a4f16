// ClearTable over the shop (a file database in a temporary folder) and a
// placeholder database "Remote" declared beside it: the records of a table of
// a plain or dotted name go, a name that finds no table is reported when the
// action is made and does nothing, and a table of a placeholder is bound at
// the first run after the placeholder was resolved.
#include "client/browser/actions/database/XiBrActionClearTable.h"
#include "client/browser/actions/database/XiBrActionDatabaseRegistry.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbUnresolved.h"

namespace XiBrActionClearTableTest {

namespace {

using Clear = XiBrActionClearTableImp;
using Resolve = XiBrActionDatabaseResolveImp;

class XiBrActionClearTableTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    dbactiontest::InstallTexts({{602, "602 %s"}});
  }
  XiResAction ClearAction(const char* table) { return MakeBound(defs_.Name(Clear::kId, table)); }
  void RunClear(const XiResAction& action) {
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Execute(window_->GetContext(), XiValue()), XiResActionStatus::Normal);
  }
};

TEST_F(XiBrActionClearTableTest, PlainAndDottedNamesClearTheTable) {
  OpenShop({"Ann", "Bob"});
  const XiResAction plain = ClearAction("Customer");
  EXPECT_TRUE(ReadErrors().empty());
  RunClear(plain);
  EXPECT_TRUE(StoredNames().empty());
  dbactiontest::ShopSetting::AddCustomers(*database_, {"Cid"});
  const XiResAction dotted = ClearAction("Shop.Customer");
  RunClear(dotted->Clone()); // a copy shares the table
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionClearTableTest, ANameThatFindsNoTableIsReportedOnceAndDoesNothing) {
  OpenShop({"Ann"});
  const XiResAction missing = ClearAction("Shop.Customers");
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  RunClear(missing);
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"Ann"});
  EXPECT_EQ(ReadErrors().size(), 1u) << "nothing more at run time";
}

TEST_F(XiBrActionClearTableTest, ATableOfAPlaceholderIsBoundAtTheFirstRunAfterResolution) {
  DefineRemote();
  ASSERT_TRUE(Remote()->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()));
  const XiResAction action = ClearAction("Remote.Note");
  EXPECT_TRUE(ReadErrors().empty()) << "the placeholder knows the table";
  const auto* clear = static_cast<const Clear*>(action.Get());
  EXPECT_FALSE(clear->GetTable());
  RunClear(action);
  EXPECT_FALSE(clear->GetTable()) << "still a placeholder";
  EXPECT_TRUE(Run(MakeBound(defs_.Composite(Resolve::kId, {defs_.Name(Resolve::kDatabaseId, "Remote"),
                                                           ExprNode(Resolve::kKindId, Text("Kestravane"))}))));
  RunClear(action);
  ASSERT_TRUE(clear->GetTable());
  EXPECT_EQ(clear->GetTable()->GetDatabase(), Remote().Get());
}

} // namespace

} // namespace XiBrActionClearTableTest
