// LookupRecord over the shop's customers (a file database in a temporary
// folder): a key field plain or qualified with the row's name finds the
// record whose field equals the row's value, a condition narrows the search,
// a key field of another row is reported at Bind, and a search that finds
// nothing keeps the row's record, answering as the flag says.
#include "client/browser/actions/database/XiBrActionLookupRecord.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"

namespace XiBrActionLookupRecordTest {

namespace {

using Lookup = XiBrActionLookupRecordImp;

// A search takes its key value from the Customer row and puts the record it finds into that same
// row, so a test types a name, runs the lookup and then reads the row back. Lookups are bound as
// they are built, which means that a bad key field shows up in ReadErrors before anything runs.
// The message for a search that finds nothing arrives separately, in ActionErrors, during the run.
class XiBrActionLookupRecordTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    // Reports are compared as whole strings below, so text 2029 is installed as a pattern: the
    // name "Other" gives "2029 Other".
    dbactiontest::InstallTexts({{2029, "2029 %s"}});
    XiResScriptClassDefImp::Install();
    OpenShop({"Ann", "Bob", "Cid"});
  }
  // Keys become child nodes in the order given, which matters because a bad one ends the list. The
  // condition and the flag get a node only when they differ from the defaults, so a plain call
  // also covers an action whose node has no fail flag.
  XiResAction LookupAction(std::vector<const char*> keys, const XiExpr& condition = XiExpr(), bool fail = true) {
    std::vector<XiResNode> children{defs_.Name(Lookup::kRowId, "Customer")};
    for (const char* key : keys)
      children.push_back(defs_.Name(Lookup::kKeyFieldId, key));
    if (condition)
      children.push_back(ExprNode(Lookup::kConditionId, condition));
    if (!fail)
      children.push_back(defs_.Bool(Lookup::kFailId, false));
    return MakeBound(defs_.Composite(Lookup::kId, children));
  }
  int32_t ShownId() const { return ColumnValue("Id").AsLong(); }
};

TEST_F(XiBrActionLookupRecordTest, PlainAndQualifiedKeyFieldsFindTheRecord) {
  SetColumn("Name", XiValue::InitFromText("Bob"));
  EXPECT_TRUE(Run(LookupAction({"Name"})));
  const int32_t bob = ShownId();
  EXPECT_STREQ(ColumnValue("Name").AsString().GetText(), "Bob");
  SetColumn("Name", XiValue::InitFromText("Cid"));
  // The qualifier is written in lower case while the row is "Customer", so the match must ignore
  // case.
  const XiResAction copy = LookupAction({"customer.Name"})->Clone();
  EXPECT_FALSE(Run(copy)) << "a copy starts unbound";
  copy->Bind(window_->GetContext());
  EXPECT_TRUE(Run(copy));
  EXPECT_STREQ(ColumnValue("Name").AsString().GetText(), "Cid");
  // The test itself typed "Cid" into Name, so only the changed Id shows that a record was really
  // read.
  EXPECT_NE(ShownId(), bob);
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionLookupRecordTest, AConditionNarrowsTheSearch) {
  SetColumn("Name", XiValue::InitFromText("Ann"));
  const XiExpr notAnn = XiExprBinaryImp::Make(XiExprOperator::NotEqual, XiExprIdentifierImp::Make("Customer.Name"),
                                              Text("Ann"));
  // The key asks for Name equal to Ann and the condition for Name other than Ann, so no record can
  // meet both.
  EXPECT_FALSE(Run(LookupAction({"Name"}, notAnn)));
  // Without key fields the condition searches alone. Bob and Cid both satisfy it, and the test
  // accepts either.
  EXPECT_TRUE(Run(LookupAction({}, notAnn)));
  EXPECT_STRNE(ColumnValue("Name").AsString().GetText(), "Ann");
}

TEST_F(XiBrActionLookupRecordTest, AKeyFieldOfAnotherRowIsReportedAndEndsTheKeys) {
  const XiResAction action = LookupAction({"Other.Name", "Name"});
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0], (actiontest::Report{101, "2029 Other"}));
  // The valid key "Name" after the bad one adds nothing either, so the search condition stays
  // empty.
  EXPECT_FALSE(static_cast<const Lookup*>(action.Get())->GetSearchCondition()) << "nothing built before it";
  (void)LookupAction({"Nothing", "Name"});
  // Reports add up within a test. A plain name that is no field is reported under that name
  // itself, once, and the key after it brings no second report.
  ASSERT_EQ(ReadErrors().size(), 2u);
  EXPECT_EQ(ReadErrors()[1], (actiontest::Report{101, "2029 Nothing"}));
}

TEST_F(XiBrActionLookupRecordTest, NothingFoundKeepsTheRecordAndAnswersAsTheFlagSays) {
  SetColumn("Name", XiValue::InitFromText("Bob"));
  ASSERT_TRUE(Run(LookupAction({"Name"})));
  const int32_t bob = ShownId();
  SetColumn("Name", XiValue::InitFromText("Zed"));
  EXPECT_FALSE(Run(LookupAction({"Name"})));
  EXPECT_TRUE(Run(LookupAction({"Name"}, XiExpr(), false)));
  EXPECT_EQ(ShownId(), bob);
}

TEST_F(XiBrActionLookupRecordTest, TheNotFoundMessageIsShownOncePerRunAndNotWhenTheFocusRefuses) {
  SetColumn("Name", XiValue::InitFromText("Zed"));
  // Built by hand because LookupAction has no parameter for a message.
  const XiResAction lookup = MakeBound(defs_.Composite(
      Lookup::kId, {defs_.Name(Lookup::kRowId, "Customer"), defs_.Name(Lookup::kKeyFieldId, "Name"),
                    ExprNode(Lookup::kNotFoundMessageId, Text("No such customer"))}));
  EXPECT_FALSE(Run(lookup));
  ASSERT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(ActionErrors()[0], (actiontest::Report{1, "No such customer"}));
  EXPECT_FALSE(Run(lookup));
  EXPECT_EQ(ActionErrors().size(), 2u) << "once per run";
  focus_->letsGo = false;
  // Ann is in the shop, so a search would succeed and return true; the false below can only come
  // from the focus.
  SetColumn("Name", XiValue::InitFromText("Ann"));
  EXPECT_FALSE(Run(lookup)) << "nothing is searched while the focus refuses";
  EXPECT_EQ(ActionErrors().size(), 2u) << "and nothing is said";
  EXPECT_STREQ(ColumnValue("Name").AsString().GetText(), "Ann");
}

} // namespace

} // namespace XiBrActionLookupRecordTest
