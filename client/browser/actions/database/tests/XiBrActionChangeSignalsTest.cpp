// The change signals and the integrity switch over the shop (a file database
// in a temporary folder): the named checks of the named databases' tables, or
// of the contexts' databases, go off and on again; a table's clients hear of
// a refresh, and a name that finds no table is reported when the action is
// made; the database signal refreshes without a server to tell.
#include "client/browser/actions/database/XiBrActionChangeSignals.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"

namespace XiBrActionChangeSignalsTest {

namespace {

using Enable = XiBrActionEnableIntegrityChecksImp;

//! A table client that counts the refreshes it hears.
class RefreshCounter : public XiDbClientImp {
  XI_ROOT_IDENTITY(RefreshCounter)
public:
  // The count belongs to the test, so it must outlive the client's registration with the table.
  explicit RefreshCounter(int32_t* count) : count_(count) {}
  void TableRefreshed(XiDbTableImp&, XiDbRowImp*) override { ++*count_; }

private:
  int32_t* count_;
};

XI_DEFINE_IDENTITY(RefreshCounter)

constexpr int32_t kAuditMaker = 9001;

// Gives each test a shop with the customer Ann and an integrity check named Audit on the customer
// table, held in audit_ so that its enabled state can be read directly.
class XiBrActionChangeSignalsTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    // Each text starts with its own number, so a test can tell from a report which message was
    // raised and with which names.
    dbactiontest::InstallTexts({{2029, "2029 %s"}, {3074, "3074 %s"}, {3075, "3075 %s"}, {3076, "3076 %s %s"},
                                {3077, "3077 %s"}});
    OpenShop({"Ann"});
    // The maker has to be registered before the table reads the property below, since the node's
    // id 9001 is what leads to it.
    RegisterIntegrityMaker(kAuditMaker, [](XiResNodeReader&, XiDbTableImp&, XiExprContextImp*) {
      return XiDbIntegrityCheck(new XiDbIntegrityCheckImp(XiString("Audit")));
    });
    const XiResource reader = defs_.ReaderOn(defs_.Bool(kAuditMaker, true), readErrors_);
    ASSERT_TRUE(Customers()->ReadProperty(*reader, nullptr));
    // The check was made as "Audit" and is found as "AUDIT", so the lookup ignores case; the tests
    // rely on this for their spellings.
    audit_ = Customers()->FindIntegrityCheck(XiString("AUDIT"));
    ASSERT_TRUE(audit_);
  }
  void TearDown() override {
    // The check is let go before the makers are cleared and the base takes down the shop.
    audit_.Clear();
    ClearIntegrityMakers();
    dbactiontest::DatabaseActionTest::TearDown();
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on with its next line.
  void RunAction(const XiResAction& action) {
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Execute(window_->GetContext(), XiValue()), XiResActionStatus::Normal);
  }
  // Builds a switch action that names an unknown check ahead of "audit", so each use also shows
  // that a name without a match does not stop the ones after it. An empty list gives no database
  // child at all.
  XiResAction Switch(bool enable, std::vector<const char*> databases) {
    std::vector<XiResNode> children{defs_.Bool(Enable::kEnableId, enable), defs_.Name(Enable::kCheckId, "Other"),
                                    defs_.Name(Enable::kCheckId, "audit")};
    for (const char* database : databases)
      children.push_back(defs_.Name(Enable::kDatabaseId, database));
    return MakeBound(defs_.Composite(Enable::kId, children));
  }

  // Builds a bound assignment of a text literal. Binding happens here, so a bad field path is
  // already reported when this returns.
  XiResAction Assign(const char* field, const char* value) {
    return MakeBound(defs_.Composite(XiBrActionInitialValueAssignImp::kId,
                                     {defs_.Name(XiBrActionInitialValueAssignImp::kFieldId, field),
                                      ExprNode(XiBrActionInitialValueAssignImp::kValueId,
                                               XiExpr::MakeLiteral(XiValue::InitFromText(value)))}));
  }
  std::string SavedName() const {
    // Reads the saved copy of the group's first access row, not the current record, so the two can
    // be compared.
    return group_->AccessRowAt(0)->GetSavedRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText();
  }

  XiDbIntegrityCheck audit_;
};

TEST_F(XiBrActionChangeSignalsTest, NamedChecksOfNamedDatabasesGoOffAndOn) {
  // "Nowhere" matches no database and is passed over without a report; "shop" after it still finds
  // the database.
  RunAction(Switch(false, {"Nowhere", "shop"}));
  EXPECT_FALSE(audit_->IsEnabled());
  // The clone runs in place of the original, which shows that the flag and both lists of names are
  // copied.
  RunAction(Switch(true, {"Shop"})->Clone());
  EXPECT_TRUE(audit_->IsEnabled());
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionChangeSignalsTest, WithoutDatabaseNamesTheContextsDatabasesAreSwitched) {
  RunAction(Switch(false, {}));
  EXPECT_FALSE(audit_->IsEnabled());
  // Outside a browser context nothing is switched.
  const XiResAction action = Switch(true, {});
  // The context has no browser behind it. The check is still off from the first run, so finding it
  // off afterwards proves that this enabling action did not reach it.
  const XiResVariableContext plain(new XiResVariableContextImp());
  EXPECT_EQ(action->Execute(*plain, XiValue()), XiResActionStatus::Normal);
  EXPECT_FALSE(audit_->IsEnabled());
}

TEST_F(XiBrActionChangeSignalsTest, TableChangeReachesTheTablesClients) {
  int32_t refreshes = 0;
  const XiDbClient counter(new RefreshCounter(&refreshes));
  Customers()->AddClient(counter, XiDbRow(), XiExpr(), 31);
  // The table is named once with its database and once without; each run adds one refresh, which
  // makes 2.
  RunAction(MakeBound(defs_.Name(XiBrActionSignalTableChangeImp::kId, "Shop.Customer")));
  RunAction(MakeBound(defs_.Name(XiBrActionSignalTableChangeImp::kId, "Customer")));
  EXPECT_EQ(refreshes, 2);
  // Removed before the test ends, because the client points at the local count.
  Customers()->RemoveClient(counter.Get());
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionChangeSignalsTest, TableChangeOfAnUnknownTableIsReportedAndDoesNothing) {
  const XiResAction action = MakeBound(defs_.Name(XiBrActionSignalTableChangeImp::kId, "Shop.Nothing"));
  // The one report is there before the action has run, so it comes from making or binding it.
  // Running the action afterwards must still return Normal.
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0], (actiontest::Report{101, "3074 Shop.Nothing"}));
  RunAction(action);
}

TEST_F(XiBrActionChangeSignalsTest, DatabaseChangeWithoutAServerRefreshesAndGoesOn) {
  // An empty node is enough, as the action needs no children; the test then asks only that no
  // action error was shown.
  RunAction(MakeBound(defs_.Composite(XiBrActionSignalDbChangeImp::kId, {})));
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionChangeSignalsTest, InitialValueGoesIntoTheRowAndItsSavedRow) {
  // The row is written "customer" here and "Customer" in other tests, and both spellings find it.
  RunAction(Assign("customer.Name", "Zed"));
  EXPECT_STREQ(ColumnValue("Name").AsString().GetText(), "Zed");
  // The saved copy must change along with the record. With "Zed" in both, the group sees no
  // difference and reports no changes.
  EXPECT_EQ(SavedName(), "Zed");
  EXPECT_FALSE(group_->HasChanges()) << "the record holds the value as read";
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionChangeSignalsTest, AFocusThatRefusesToLeaveKeepsTheInitialValueOut) {
  const XiString before = ColumnValue("Name").AsString();
  // Makes the focus control refuse. The action has to ask it exactly once and then leave the
  // record alone, without a report.
  focus_->letsGo = false;
  RunAction(Assign("Customer.Name", "Zed"));
  EXPECT_EQ(focus_->checks, 1);
  EXPECT_STREQ(ColumnValue("Name").AsString().GetText(), before.GetText());
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionChangeSignalsTest, WithoutTheEnableChildTheChecksGoOn) {
  // Switched off first, so that finding the check on afterwards can only come from the action.
  audit_->SetEnabled(false);
  RunAction(MakeBound(defs_.Composite(Enable::kId, {defs_.Name(Enable::kCheckId, "AUDIT")})));
  EXPECT_TRUE(audit_->IsEnabled());
}

// One field path that cannot be assigned, with the messages expected for it in the order they are
// raised.
struct BadFieldCase {
  const char* field;
  std::vector<std::string> reports; //!< at Bind (when the path finds no field), then at Execute
};

// Inherits the whole fixture, so every case starts with a new shop and no reports from the case
// before.
class XiBrActionInitialValueBadTest : public XiBrActionChangeSignalsTest,
                                      public ::testing::WithParamInterface<BadFieldCase> {};

// The lists are compared whole, so order and number count: "Nobody.Name" must give 3077 from the
// path first and then 3075 from the run, and nothing more.
const BadFieldCase kBadFields[] = {
    {"Name", {"3077 Name"}}, // the field path finds it, the run needs the row name
    {"Nobody.Name", {"3077 Nobody.Name", "3075 Nobody"}},
    {"Customer.Nothing", {"3077 Customer.Nothing", "3076 Nothing Customer"}},
};

TEST_P(XiBrActionInitialValueBadTest, ReportedAndTheRecordStaysUntouched) {
  const XiString before = ColumnValue("Name").AsString();
  const XiResAction action = Assign(GetParam().field, "Zed");
  RunAction(action);
  std::vector<std::string> reports;
  // Splits each report: the code must be 101 in every case, and only the messages are gathered for
  // the comparison.
  for (const actiontest::Report& report : ReadErrors()) {
    EXPECT_EQ(report.code, 101);
    reports.push_back(report.message);
  }
  EXPECT_EQ(reports, GetParam().reports);
  EXPECT_STREQ(ColumnValue("Name").AsString().GetText(), before.GetText());
}

INSTANTIATE_TEST_SUITE_P(Names, XiBrActionInitialValueBadTest, ::testing::ValuesIn(kBadFields));

TEST_F(XiBrActionChangeSignalsTest, RelatedRowsReadRunsOnABoundRowAndAnUnboundOneDoesNothing) {
  RunAction(MakeBound(defs_.Name(XiBrActionRelatedRowsReadImp::kId, "Customer")));
  EXPECT_TRUE(ReadErrors().empty());
  // The unknown row is reported once, while the action is made and bound; the run that follows
  // must still end with Normal.
  const XiResAction unbound = MakeBound(defs_.Name(XiBrActionRelatedRowsReadImp::kId, "Nobody"));
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].message, "2029 Nobody");
  RunAction(unbound);
}

} // namespace

} // namespace XiBrActionChangeSignalsTest
