// The actions on a database as a whole over the shop, a file database in a
// temporary folder: opening in the three modes, the exclusive flag handed over
// for one open only, saving, closing, deleting with its files, the version
// stored at a location, and the reports of names and children that are wrong.
#include "client/browser/actions/database/XiBrActionDatabaseLifecycle.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"

#include <QFileInfo>

namespace XiBrActionDatabaseLifecycleTest {

namespace {

using Open = XiBrActionOpenDatabaseImp;

class XiBrActionDatabaseLifecycleTest : public dbactiontest::DatabaseActionTest {
protected:
  //! OpenDatabase (or another action of its node) over the shop at its location, with more children.
  XiResAction OpenAction(std::vector<XiResNode> more = {}, int32_t id = Open::kId, const char* name = "Shop") {
    std::vector<XiResNode> children = {defs_.Name(Open::kDatabaseId, name),
                                       ExprNode(Open::kLocationId, Text(shop_.Location().GetText()))};
    children.insert(children.end(), more.begin(), more.end());
    return MakeBound(defs_.Composite(id, children));
  }
  XiResAction NamedAction(int32_t id, const char* name = "Shop") { return MakeBound(defs_.Name(id, name)); }
  bool StoredFilesExist() const { return QFileInfo::exists(shop_.dir.path() + "/shop.dat"); }
};

TEST_F(XiBrActionDatabaseLifecycleTest, OpenCloseReopenAndDeleteTheShop) {
  EXPECT_TRUE(Run(OpenAction())) << "the default mode creates a missing database";
  EXPECT_TRUE(database_->IsOpen());
  EXPECT_TRUE(StoredFilesExist());
  EXPECT_TRUE(Run(NamedAction(XiBrActionCloseDatabaseImp::kId)));
  EXPECT_FALSE(database_->IsOpen());
  EXPECT_TRUE(Run(OpenAction({defs_.Keyword(Open::kModeId, Open::kExistingKeyword)})));
  EXPECT_TRUE(Run(NamedAction(XiBrActionDeleteDatabaseImp::kId)));
  EXPECT_FALSE(database_->IsOpen());
  EXPECT_FALSE(StoredFilesExist()) << "the stored files went with it";
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionDatabaseLifecycleTest, AFailedOpenShowsTheDatabasesErrorOrRecordsIt) {
  EXPECT_FALSE(Run(OpenAction({defs_.Keyword(Open::kModeId, Open::kExistingKeyword)})));
  ASSERT_EQ(ActionErrors().size(), 1u) << "shown at once";
  EXPECT_EQ(ActionErrors()[0].code, 210);
  EXPECT_FALSE(lastError_->HasError());
  EXPECT_FALSE(Run(OpenAction({defs_.Keyword(Open::kModeId, Open::kExistingKeyword), defs_.Bool(Open::kRecordOnlyId, true)})));
  EXPECT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(lastError_->GetCode(), 210) << "kept for the script";
  EXPECT_FALSE(StoredFilesExist());
}

TEST_F(XiBrActionDatabaseLifecycleTest, CreateOverAnExistingDatabaseAsksAndCancelKeepsIt) {
  OpenShop({"Ann"});
  shop_.application.Answer({0}); // Cancel
  EXPECT_FALSE(Run(OpenAction({defs_.Keyword(Open::kModeId, Open::kCreateKeyword)})))
      << "the open database is closed first, then the create asks";
  ASSERT_EQ(shop_.application.questions.size(), 1u);
  EXPECT_NE(shop_.application.questions[0].find("Do you want to overwrite?"), std::string::npos);
  ASSERT_TRUE(Run(OpenAction()));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann"}));
}

TEST_F(XiBrActionDatabaseLifecycleTest, TheOpenOptionsReachTheDatabaseAndStay) {
  ASSERT_TRUE(database_->GetOpenOptionA());
  EXPECT_TRUE(Run(OpenAction({defs_.Bool(Open::kOptionAId, false), ExprNode(Open::kOptionBId, Bool(true))})));
  EXPECT_FALSE(database_->GetOpenOptionA());
  EXPECT_FALSE(database_->ChecksStoredTables()) << "option A is the check of the stored tables";
  EXPECT_TRUE(database_->GetOpenOptionB());
  EXPECT_TRUE(database_->IgnoresServerForeignKeys()) << "option B leaves a SQL Server's foreign keys alone";
  ASSERT_TRUE(Run(NamedAction(XiBrActionCloseDatabaseImp::kId)));
  EXPECT_TRUE(database_->GetOpenOptionB()) << "they stay set in the database";
}

TEST_F(XiBrActionDatabaseLifecycleTest, TheExclusiveFlagHoldsForThatOpenOnly) {
  ASSERT_FALSE(database_->IsWorkOnCopy());
  EXPECT_TRUE(Run(OpenAction({ExprNode(Open::kExclusiveId, Bool(true))})));
  EXPECT_TRUE(database_->IsWorkOnCopy()) << "opened for exclusive use";
  ASSERT_TRUE(Run(NamedAction(XiBrActionCloseDatabaseImp::kId)));
  EXPECT_FALSE(database_->IsWorkOnCopy()) << "the request is back to what it was";
  EXPECT_TRUE(Run(OpenAction()));
  EXPECT_FALSE(database_->IsWorkOnCopy());
}

TEST_F(XiBrActionDatabaseLifecycleTest, SaveWritesTheDatabaseAndAWrongDatabaseGivesFalse) {
  OpenShop({"Ann"});
  EXPECT_TRUE(Run(OpenAction({}, XiBrActionSaveDatabaseImp::kId))) << "saved under the location it names";
  const XiResAction unknown = OpenAction({}, XiBrActionSaveDatabaseImp::kId, "Nowhere");
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_FALSE(Run(unknown));
  EXPECT_FALSE(Run(NamedAction(XiBrActionCloseDatabaseImp::kId, "Nowhere")));
  EXPECT_FALSE(Run(NamedAction(XiBrActionDeleteDatabaseImp::kId, "Nowhere")));
  EXPECT_EQ(ReadErrors().size(), 3u) << "each name reported once, when the action is made";
  EXPECT_TRUE(database_->IsOpen());
}

TEST_F(XiBrActionDatabaseLifecycleTest, DeletingADatabaseThatIsNotOpenRemovesNothing) {
  OpenShop({"Ann"});
  ASSERT_TRUE(Run(NamedAction(XiBrActionCloseDatabaseImp::kId)));
  EXPECT_TRUE(Run(NamedAction(XiBrActionDeleteDatabaseImp::kId)));
  EXPECT_TRUE(StoredFilesExist()) << "a closed database names no files";
}

TEST_F(XiBrActionDatabaseLifecycleTest, ADeleteWhoseCloseTheUserCancelsRemovesNothing) {
  OpenShop({"Ann"});
  ASSERT_TRUE(Run(NamedAction(XiBrActionCloseDatabaseImp::kId)));
  ASSERT_TRUE(StoredFilesExist());
  ASSERT_TRUE(Run(OpenAction({ExprNode(Open::kExclusiveId, Bool(true))})));
  ASSERT_TRUE(database_->IsWorkOnCopy());
  database_->SetSchemaChanged(true); // the close asks whether to save
  shop_.application.Answer({1});     // Cancel
  EXPECT_FALSE(Run(NamedAction(XiBrActionDeleteDatabaseImp::kId)));
  ASSERT_EQ(shop_.application.questions.size(), 1u);
  EXPECT_TRUE(database_->IsOpen()) << "the close was refused";
  EXPECT_TRUE(StoredFilesExist()) << "and nothing was removed";
  database_->SetSchemaChanged(false);
}

TEST_F(XiBrActionDatabaseLifecycleTest, TheVersionStoredAtALocationIsReadWithoutOpening) {
  OpenShop({});
  ASSERT_TRUE(Run(NamedAction(XiBrActionCloseDatabaseImp::kId)));
  const XiResAction version = OpenAction({}, XiBrActionDatabaseVersionGetImp::kId);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->GetResultTypeCode(), static_cast<int32_t>(XiTypeCode::VarString));
  const XiValue result = XiValue::InitFromText("before");
  (void)version->Execute(window_->GetContext(), result);
  EXPECT_EQ(std::string(result.AsString().GetText()), "2");
  EXPECT_FALSE(database_->IsOpen());
  const XiResAction elsewhere = MakeBound(defs_.Composite(
      XiBrActionDatabaseVersionGetImp::kId,
      {defs_.Name(Open::kDatabaseId, "Shop"), ExprNode(Open::kLocationId, Text((shop_.Location().GetText() + std::string("x")).c_str()))}));
  (void)elsewhere->Execute(window_->GetContext(), result);
  EXPECT_TRUE(result->IsNull());
  EXPECT_TRUE(lastError_->HasError()) << "the failed read is kept for the script";
}

TEST_F(XiBrActionDatabaseLifecycleTest, ChildrenAreReadInOrderAndWrongOnesReported) {
  const XiResAction action = OpenAction({defs_.Keyword(Open::kModeId, 4711), defs_.Bool(Open::kOptionAId, false),
                                         defs_.Long(9999, 1), defs_.Keyword(Open::kModeId, Open::kCreateKeyword)});
  ASSERT_TRUE(action && action->IsKindOf(Open::StaticClassId()));
  const auto& open = static_cast<const Open&>(*action);
  EXPECT_EQ(open.GetMode(), 1);
  EXPECT_FALSE(open.GetOptionA());
  ASSERT_EQ(ReadErrors().size(), 2u);
  EXPECT_EQ(ReadErrors()[0].message.find("618"), std::string::npos) << "an unknown keyword";
  EXPECT_NE(ReadErrors()[1].message.find("618"), std::string::npos) << "a child not allowed";
  const XiResAction copy = action->Clone();
  EXPECT_EQ(static_cast<const Open&>(*copy).GetDatabase(), database_.Get());
  EXPECT_EQ(static_cast<const Open&>(*copy).GetMode(), 1);
}

} // namespace

} // namespace XiBrActionDatabaseLifecycleTest
