// DatabaseExecute and the transaction actions over an ODBC database of the
// private MariaDB server of the tests: statements reach the server as
// written, a refused one gives false and leaves its error with the database
// (not in the script's last error), and the transaction levels open and end.
#include "client/browser/actions/database/XiBrActionTransactions.h"
#include "client/browser/actions/tests/LedgerActionSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiBrActionTransactionsMariaDbTest {

namespace {

class XiBrActionTransactionsMariaDbTest : public ledgertest::LedgerActionTest {
protected:
  //! The action of the id on the ledger with further children, run in the window; its result.
  bool Run(int32_t id, std::vector<XiResNode> more = {}) {
    std::vector<XiResNode> children = {defs_.Name(brdbaction::kDatabaseNameId, "Ledger")};
    children.insert(children.end(), more.begin(), more.end());
    reader_ = defs_.ReaderOn(defs_.Composite(id, children), readErrors_);
    const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(&window_->GetContext()));
    EXPECT_TRUE(action);
    if (!action)
      return false;
    action->Bind(window_->GetContext());
    const XiValue result = XiValue::InitFromBool(0);
    (void)action->Execute(window_->GetContext(), result);
    return result.AsBool();
  }
  bool Execute(const char* statement) {
    XiResNode node = XiResNodeImp::Create(defs_.Def(XiBrActionDatabaseExecuteImp::kStatementId, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(Text(statement)));
    return Run(XiBrActionDatabaseExecuteImp::kId, {node});
  }
};

TEST_F(XiBrActionTransactionsMariaDbTest, StatementsReachTheServerAndARefusalStaysWithTheDatabase) {
  EXPECT_TRUE(Execute("CREATE TABLE items (n INTEGER)"));
  EXPECT_TRUE(Execute("INSERT INTO items VALUES (4), (2)"));
  EXPECT_EQ(admin_->Column("SELECT n FROM `" + catalog_ + "`.items ORDER BY n"), (std::vector<std::string>{"2", "4"}));
  EXPECT_FALSE(Execute("CREATE TABLE items (n INTEGER)")) << "the table is there already";
  EXPECT_TRUE(ledger_->GetErrorRef()->HasError());
  EXPECT_FALSE(lastError_->HasError()) << "a failed statement is not recorded for the script";
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionTransactionsMariaDbTest, TransactionLevelsOpenAndEnd) {
  EXPECT_TRUE(Run(XiBrActionBeginTransactionImp::kId, {defs_.Bool(XiBrActionBeginTransactionImp::kCollectId, true)}));
  EXPECT_TRUE(Run(XiBrActionBeginTransactionImp::kId));
  EXPECT_TRUE(ledger_->IsInTransaction(false));
  EXPECT_TRUE(Run(XiBrActionEndTransactionImp::kId));
  EXPECT_TRUE(Run(XiBrActionAbortTransactionImp::kId));
  EXPECT_FALSE(ledger_->IsInTransaction(false));
  EXPECT_FALSE(Run(XiBrActionEndTransactionImp::kId)) << "no level is open";
}

} // namespace

} // namespace XiBrActionTransactionsMariaDbTest
