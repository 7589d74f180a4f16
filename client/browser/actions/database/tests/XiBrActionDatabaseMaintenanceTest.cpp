// The maintenance actions over the shop, a file database in a temporary
// folder: the file check and the compress of the open shop, of a shop given by
// its path (opened for the run, also when stored under another name, and the
// open shop used when its lock is held), a compress that fails on the working
// copy of a path's shop, paths that differ only in case, the
// schema comparison and the field texts changed at run time.
#include "client/browser/actions/database/XiBrActionDatabaseMaintenance.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "database/model/XiDbField.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>


namespace XiBrActionDatabaseMaintenanceTest {

namespace {

using Adjust = XiBrActionFieldAdjustImp;

class XiBrActionDatabaseMaintenanceTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    dbactiontest::InstallTexts({{2097, "2097 %s"}, {2126, "2126 %s %s %s"}, {2203, "2203 %s %s"}, {3074, "3074 %s"}, {3295, "3295"}, {3296, "3296 %s"}});
  }
  //! The shop stored with customers, then closed.
  void StoreShop() {
    OpenShop({"Ann", "Bob"});
    ASSERT_TRUE(database_->Close(true));
  }
  XiResAction ByPath(int32_t id, const std::string& path) {
    return MakeBound(defs_.Composite(id, {ExprNode(brdbmaintenance::kPathId, Text(path.c_str()))}));
  }
  XiResAction ByName(int32_t id, const char* name) {
    return MakeBound(defs_.Composite(id, {ExprNode(brdbmaintenance::kDatabaseId, Text(name))}));
  }
  std::string ShopPath() const { return shop_.Location().GetText(); }
  XiResAction AdjustAction(std::vector<std::pair<int32_t, const char*>> texts) {
    std::vector<XiResNode> children;
    for (const auto& [id, text] : texts)
      children.push_back(ExprNode(id, Text(text)));
    return MakeBound(defs_.Composite(Adjust::kId, children));
  }
  XiDbField CustomerField(const char* name) const { return Customers()->FindField(XiString(name)); }
  //! The bytes of every file of the stored shop's set, by name.
  std::map<QString, QByteArray> ShopFiles() const {
    std::map<QString, QByteArray> files;
    const QDir folder = QFileInfo(QString::fromStdString(ShopPath())).dir();
    for (const QString& name : folder.entryList({"shop.*"}, QDir::Files)) {
      QFile file(folder.filePath(name));
      EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
      files[name] = file.readAll();
    }
    return files;
  }
};

TEST_F(XiBrActionDatabaseMaintenanceTest, TheOpenShopIsCheckedAndCompressedByName) {
  OpenShop({"Ann", "Bob"});
  EXPECT_TRUE(Run(ByName(XiBrActionDatabaseFileCheckImp::kId, "Shop")));
  EXPECT_TRUE(Run(ByName(XiBrActionDatabaseCompressImp::kId, "shop")));
  EXPECT_TRUE(database_->IsOpen());
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_FALSE(lastError_->HasError());
}

TEST_F(XiBrActionDatabaseMaintenanceTest, APathOpensTheStoreForTheRunWhateverNameItWasStoredUnder) {
  StoreShop();
  EXPECT_TRUE(Run(ByPath(XiBrActionDatabaseFileCheckImp::kId, ShopPath())));
  EXPECT_TRUE(Run(ByPath(XiBrActionDatabaseCompressImp::kId, ShopPath())));
  EXPECT_FALSE(lastError_->HasError()) << lastError_->GetMessage().GetText();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ShopPath()) + ".lck")) << "closed after the run";
  ASSERT_TRUE(shop_.Open(database_, XiBrApplication::kOpenExisting));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob"})) << "the compressed store keeps its records";
}

TEST_F(XiBrActionDatabaseMaintenanceTest, ACompressThatFailsDiscardsOnlyTheWorkingCopyAndKeepsTheStoredShop) {
  StoreShop();
  const std::map<QString, QByteArray> stored = ShopFiles();
  ASSERT_FALSE(stored.empty());
  // The path's database works on a copy, the first free numbered file set of its name in the
  // current folder; a folder where the compress writes the copy's new data file stops it.
  ASSERT_TRUE(QDir().mkdir("shop0000.tmp"));
  EXPECT_FALSE(Run(ByPath(XiBrActionDatabaseCompressImp::kId, ShopPath())));
  EXPECT_FALSE(lastError_->HasError()) << "the open went well; a failed compress reports nothing of its own";
  EXPECT_EQ(ShopFiles(), stored) << "the stored files are as they were";
  EXPECT_TRUE(QDir().entryList({"shop0000.*"}, QDir::Files).isEmpty()) << "the working copy is gone";
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ShopPath()) + ".lck")) << "closed after the run";
  ASSERT_TRUE(shop_.Open(database_, XiBrApplication::kOpenExisting));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(XiBrActionDatabaseMaintenanceTest, WhenTheLockIsHeldTheOpenDatabaseAtThePathIsCheckedAndStaysOpen) {
  OpenShop({"Ann"});
  ASSERT_EQ(database_->GetLocation().GetText(), ShopPath());
  EXPECT_TRUE(Run(ByPath(XiBrActionDatabaseFileCheckImp::kId, ShopPath())));
  EXPECT_TRUE(database_->IsOpen());
  EXPECT_FALSE(lastError_->HasError());
}

TEST_F(XiBrActionDatabaseMaintenanceTest, APathThatDiffersInCaseNamesAnotherFile) {
  OpenShop({"Ann"});
  std::string path = ShopPath();
  path.replace(path.size() - 4, 4, "SHOP");
  EXPECT_FALSE(Run(ByPath(XiBrActionDatabaseFileCheckImp::kId, path)));
  EXPECT_TRUE(lastError_->HasError()) << "the open's own error";
  EXPECT_TRUE(database_->IsOpen());
}

TEST_F(XiBrActionDatabaseMaintenanceTest, APathBesideANameIsReportedAndTheNameIsUsed) {
  OpenShop({});
  const XiResAction action = MakeBound(defs_.Composite(
      XiBrActionDatabaseFileCheckImp::kId, {ExprNode(brdbmaintenance::kPathId, Text("/nowhere/at/all")),
                                            ExprNode(brdbmaintenance::kDatabaseId, Text("Shop"))}));
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0], (actiontest::Report{101, "3295"}));
  EXPECT_TRUE(Run(action));
}

TEST_F(XiBrActionDatabaseMaintenanceTest, AnUnknownNameOrADatabaseOfAnotherKindGivesFalse) {
  EXPECT_FALSE(Run(ByName(XiBrActionDatabaseFileCheckImp::kId, "Nowhere")));
  EXPECT_EQ(lastError_->GetCode(), 106);
  EXPECT_STREQ(lastError_->GetMessage().GetText(), "2097 Nowhere");
  XiDbDatabase plain(new XiDbDatabaseImp());
  plain->ConstructBase(XiString("Plain"), &window_->GetContext(), 0);
  EXPECT_FALSE(Run(MakeBound(ExprNode(XiBrActionDatabaseSchemaCompareImp::kId, Text("Plain")))));
  EXPECT_STREQ(lastError_->GetMessage().GetText(), "3296 Plain");
  EXPECT_FALSE(Run(ByName(XiBrActionDatabaseCompressImp::kId, "Plain")));
}

TEST_F(XiBrActionDatabaseMaintenanceTest, TheStoredDefinitionsOfTheOpenShopMatch) {
  OpenShop({"Ann"});
  EXPECT_TRUE(Run(MakeBound(ExprNode(XiBrActionDatabaseSchemaCompareImp::kId, Text("Shop")))));
  EXPECT_FALSE(lastError_->HasError());
  EXPECT_FALSE(Run(MakeBound(ExprNode(XiBrActionDatabaseSchemaCompareImp::kId, Text("Nowhere")))));
}

TEST_F(XiBrActionDatabaseMaintenanceTest, OnlyTheDescriptionChangesWhenOnlyItIsGiven) {
  const XiString heading = CustomerField("Name")->GetHeading();
  (void)Run(AdjustAction({{Adjust::kTableId, "Customer"}, {Adjust::kFieldId, "Name"}, {Adjust::kDescriptionId, "Who"}}));
  EXPECT_STREQ(CustomerField("Name")->GetDescription().GetText(), "Who");
  EXPECT_TRUE(CustomerField("Name")->GetHeading().Equals(heading));
  EXPECT_TRUE(CustomerField("Name")->GetStoredName().IsEmpty());
  (void)Run(AdjustAction({{brdbmaintenance::kDatabaseId, "Shop"}, {Adjust::kTableId, "Customer"},
                          {Adjust::kFieldId, "Name"}, {Adjust::kAliasId, "FullName"}, {Adjust::kHeadingId, "Full name"}}));
  EXPECT_STREQ(CustomerField("Name")->GetStoredName().GetText(), "FullName");
  EXPECT_STREQ(CustomerField("Name")->GetHeading().GetText(), "Full name");
  EXPECT_FALSE(lastError_->HasError());
}

TEST_F(XiBrActionDatabaseMaintenanceTest, AnAliasTakenByAnotherFieldChangesNothing) {
  (void)Run(AdjustAction({{Adjust::kTableId, "Customer"}, {Adjust::kFieldId, "Name"}, {Adjust::kAliasId, "Id"},
                          {Adjust::kHeadingId, "Never"}}));
  EXPECT_STREQ(lastError_->GetMessage().GetText(), "2126 Id Name Customer");
  EXPECT_TRUE(CustomerField("Name")->GetStoredName().IsEmpty());
  EXPECT_STRNE(CustomerField("Name")->GetHeading().GetText(), "Never") << "the later steps do not run";
}

struct MissingCase {
  const char* table;
  const char* field;
  const char* message;
};

class XiBrActionFieldAdjustMissingTest : public XiBrActionDatabaseMaintenanceTest,
                                         public ::testing::WithParamInterface<MissingCase> {};

const MissingCase kMissing[] = {{"Orders", "Name", "3074 Orders"}, {"Customer", "Phone", "2203 Phone Customer"}};

TEST_P(XiBrActionFieldAdjustMissingTest, AMissingTableOrFieldIsReported) {
  (void)Run(AdjustAction({{Adjust::kTableId, GetParam().table}, {Adjust::kFieldId, GetParam().field},
                          {Adjust::kHeadingId, "Never"}}));
  EXPECT_EQ(lastError_->GetCode(), 106);
  EXPECT_STREQ(lastError_->GetMessage().GetText(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Missing, XiBrActionFieldAdjustMissingTest, ::testing::ValuesIn(kMissing));

} // namespace

} // namespace XiBrActionDatabaseMaintenanceTest
