// The actions on a database as a whole over the shop (a file database in a
// temporary folder) and a placeholder database "Remote" declared beside it:
// resolving the placeholder to a kind named at run time, once; kind names that
// are unknown or name no kind; unregistering, write protection with its refresh,
// and the server message.
#include "client/browser/actions/database/XiBrActionDatabaseRegistry.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbUnresolved.h"


namespace XiBrActionDatabaseRegistryTest {

namespace {

using Resolve = XiBrActionDatabaseResolveImp;
using WriteProtect = XiBrActionDatabaseWriteProtectImp;

class XiBrActionDatabaseRegistryTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    dbactiontest::InstallTexts({{602, "602 %s"}, {2097, "2097 %s"}, {3086, "3086"}, {3155, "3155 %s"}});
  }
  XiResAction ResolveAction(const char* database, const char* kind) {
    return MakeBound(defs_.Composite(Resolve::kId, {defs_.Name(Resolve::kDatabaseId, database),
                                                    ExprNode(Resolve::kKindId, Text(kind))}));
  }
  XiResAction ProtectAction(const char* database, bool protect) {
    return MakeBound(defs_.Composite(WriteProtect::kId, {defs_.Name(WriteProtect::kDatabaseId, database),
                                                         ExprNode(WriteProtect::kProtectId, Bool(protect))}));
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> lines;
    for (int32_t index = 0; index < shop_.shown->EntryCount(); ++index) {
      const XiError entry = shop_.shown->EntryAt(index);
      lines.push_back(std::to_string(entry->GetCode()) + " " + entry->GetMessage().GetText());
    }
    return lines;
  }
};

TEST_F(XiBrActionDatabaseRegistryTest, ResolveMakesThePlaceholderADatabaseOfTheKindOnce) {
  DefineRemote();
  ASSERT_TRUE(Remote());
  ASSERT_TRUE(Remote()->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()));
  const XiResAction action = ResolveAction("Remote", "Kestravane");
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(Run(action));
  ASSERT_TRUE(Remote());
  EXPECT_TRUE(Remote()->IsKindOf(XiDbCDM2DatabaseImp::StaticClassId())) << "kind 1, the file database's second build";
  EXPECT_TRUE(Remote()->FindTable(XiString("Note"))) << "made from the same schema";
  EXPECT_FALSE(Run(action)) << "resolved already";
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionDatabaseRegistryTest, ADatabaseThatIsNoPlaceholderGivesFalseWithoutEvaluatingTheKind) {
  const XiResAction action = ResolveAction("Shop", "no such kind");
  EXPECT_FALSE(Run(action));
  EXPECT_TRUE(ActionErrors().empty()) << "the kind was never looked at";
  EXPECT_EQ(focus_->checks, 0) << "nor the focus asked";
}

TEST_F(XiBrActionDatabaseRegistryTest, WhileTheFocusRefusesToLeaveThePlaceholderStaysAndTheKindIsNotLookedAt) {
  DefineRemote();
  const XiResAction action = ResolveAction("Remote", "no such kind");
  focus_->letsGo = false;
  EXPECT_FALSE(Run(action));
  EXPECT_EQ(focus_->checks, 1);
  EXPECT_TRUE(Remote()->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()));
  EXPECT_TRUE(ActionErrors().empty()) << "refused before the kind was evaluated";
  EXPECT_FALSE(Run(ResolveAction("Remote", "Kestravane")));
  EXPECT_TRUE(Remote()->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()));
  focus_->letsGo = true;
  EXPECT_TRUE(Run(ResolveAction("Remote", "Kestravane")));
  EXPECT_TRUE(Remote()->IsKindOf(XiDbCDM2DatabaseImp::StaticClassId()));
}

struct KindCase {
  const char* kind;
  bool knownName;
};

class XiBrActionDatabaseResolveKindTest : public XiBrActionDatabaseRegistryTest,
                                          public ::testing::WithParamInterface<KindCase> {};

const KindCase kRefusedKinds[] = {{"kestravane", false}, {"KESTRAVANE1", false}, {"Odbc", false}, {"", false},
                                  {"Kestravane ", false}, {"Watcom", true},     {"IMS", true}};

TEST_P(XiBrActionDatabaseResolveKindTest, AKindNameOutsideTheTableOrWithoutAKindGivesFalse) {
  DefineRemote();
  EXPECT_FALSE(Run(ResolveAction("Remote", GetParam().kind)));
  EXPECT_TRUE(Remote()->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId())) << "still a placeholder";
  if (GetParam().knownName) {
    EXPECT_TRUE(ActionErrors().empty());
    EXPECT_EQ(Shown(), std::vector<std::string>{"206 3086"}) << "no database kind has that number";
  } else {
    ASSERT_EQ(ActionErrors().size(), 1u);
    EXPECT_EQ(ActionErrors()[0], (actiontest::Report{106, std::string("3155 ") + GetParam().kind}));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, XiBrActionDatabaseResolveKindTest, ::testing::ValuesIn(kRefusedKinds));

TEST_F(XiBrActionDatabaseRegistryTest, AnUnknownDatabaseNameIsReportedWhenTheActionIsMade) {
  EXPECT_FALSE(Run(ResolveAction("Nowhere", "Kestravane")));
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_FALSE(Run(MakeBound(defs_.Name(XiBrActionDatabaseUnregisterImp::kId, "Nowhere"))));
  EXPECT_EQ(ReadErrors().size(), 2u);
}

TEST_F(XiBrActionDatabaseRegistryTest, UnregisteringADatabaseThatIsNotOpenGivesTrue) {
  EXPECT_TRUE(Run(MakeBound(defs_.Name(XiBrActionDatabaseUnregisterImp::kId, "Shop"))));
  OpenShop({});
  EXPECT_FALSE(Run(MakeBound(defs_.Name(XiBrActionDatabaseUnregisterImp::kId, "Shop"))))
      << "a file database has no data source";
}

TEST_F(XiBrActionDatabaseRegistryTest, WriteProtectSetsTheFlagAndTablesFollowIt) {
  OpenShop({"Ann"});
  const XiResAction protect = ProtectAction("Shop", true);
  EXPECT_TRUE(ReadErrors().empty());
  (void)Run(protect);
  EXPECT_TRUE(database_->IsWriteProtected());
  EXPECT_TRUE(Customers()->IsWriteProtected());
  (void)Run(protect);
  EXPECT_TRUE(database_->IsWriteProtected()) << "the same state again changes nothing";
  (void)Run(ProtectAction("Shop", false));
  EXPECT_FALSE(database_->IsWriteProtected());
}

TEST_F(XiBrActionDatabaseRegistryTest, WriteProtectOfAnUnknownDatabaseIsReportedAtBindAndDoesNothing) {
  const XiResAction protect = ProtectAction("Nowhere", true);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0], (actiontest::Report{101, "2097 Nowhere"}));
  (void)Run(protect);
  EXPECT_FALSE(database_->IsWriteProtected());
  const XiResAction copy = protect->Clone();
  copy->Bind(window_->GetContext());
  EXPECT_EQ(ReadErrors().size(), 2u) << "the copy shares the reference and binds again";
}

TEST_F(XiBrActionDatabaseRegistryTest, TheServerMessageIsAnEmptyTextAndNullWithoutAMessage) {
  const XiValue result = XiValue::InitFromText("before");
  (void)MakeBound(ExprNode(XiBrActionDatabaseServerMessageImp::kId, Text("hello")))->Execute(window_->GetContext(), result);
  EXPECT_FALSE(result->IsNull());
  EXPECT_STREQ(result->GetText(), "");
  const XiResAction unbound = MakeBound(ExprNode(XiBrActionDatabaseServerMessageImp::kId, actiontest::Id("noSuchVariable")));
  (void)unbound->Execute(window_->GetContext(), result);
  EXPECT_TRUE(result->IsNull()) << "a message that did not bind is none";
}

} // namespace

} // namespace XiBrActionDatabaseRegistryTest
