// The schema conversion of an ODBC database against the MariaDB test server:
// the current definition's version written to the version row (a value with
// quotes goes in as it stands), read back by the next open, and a conversion
// that would change a stored table refused before anything runs.
#include "database/filedb/XiDbConversion.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCTable.h"

#include "database/model/tests/DbStoreSupport.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/tests/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Progress : public XiDbProgressBarImp {
public:
  bool IsCancelled() override { return false; }
  void SetPosition(int32_t position) override { positions.push_back(position); }
  void SetStep(int32_t) override {}
  void SetMaximum(int32_t) override {}
  void SetText(const XiString&) override {}
  std::vector<int32_t> positions;
};

class OdbcConversionTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsValid());
    admin = std::make_unique<odbctest::Session>(server);
    ASSERT_TRUE(admin->IsConnected());
    catalog = odbctest::FreshDatabaseName();
    ASSERT_TRUE(admin->Run("CREATE DATABASE `" + catalog + "`"));
  }
  void TearDown() override {
    if (admin && admin->IsConnected())
      (void)admin->Run("DROP DATABASE IF EXISTS `" + catalog + "`");
  }

  bool Open(XiDbODBCDatabaseImp& database) {
    return database.Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(), catalog.c_str());
  }
  std::vector<std::string> Versions() {
    return admin->Column("SELECT version FROM `" + catalog + "`.KestravaneInformation ORDER BY id");
  }
  std::string ErrorLine(const XiDbDatabaseImp& database) { return dbtest::ErrorLine(database.GetErrorRef()); }

  odbctest::MessageTexts messages;
  odbctest::Server server = odbctest::Server::FromEnvironment();
  odbctest::Maker maker;
  std::unique_ptr<odbctest::Session> admin;
  std::string catalog;
};

TEST_F(OdbcConversionTest, WrittenVersionIsWhatTheNextOpenReadsBack) {
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  ASSERT_TRUE(Open(*older)) << ErrorLine(*older);
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2'0 \\"});
  XiDbConversionImp conversion;
  Progress progress;
  ASSERT_TRUE(older->WriteDbInfo(&conversion, current.Get(), &progress)) << ErrorLine(*older);
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{0}));
  EXPECT_EQ(Versions(), (std::vector<std::string>{"2'0 \\"}));
  ASSERT_TRUE(older->Close(false));

  ASSERT_TRUE(Open(*current)) << ErrorLine(*current);
  EXPECT_STREQ(current->GetStoredVersion().GetText(), "2'0 \\");
  ASSERT_TRUE(current->Close(false));
  XiHandle<XiDbODBCDatabaseImp> stale = maker.Make({"Orders", "1.0"});
  EXPECT_FALSE(Open(*stale));
  EXPECT_EQ(ErrorLine(*stale), "212: 2101 " + server.dataSource + " 2'0 \\ 1.0");
}

TEST_F(OdbcConversionTest, ConversionOfAStoredTableIsRefusedBeforeAnythingRuns) {
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  XiHandle<XiDbODBCTableImp> items(new XiDbODBCTableImp(older.Get()));
  items->SetName("Items");
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  ASSERT_TRUE(items->AddField(XiDbField(new XiDbFieldImp("Id", XiValueType(domain.Get()))), true));
  ASSERT_TRUE(items->AddKey(dbtest::PrimaryKey(*items, {"Id"})));
  ASSERT_TRUE(older->AddTable(XiDbTable(items.Get())));
  ASSERT_TRUE(Open(*older)) << ErrorLine(*older);
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2.0"});
  XiDbConversionImp conversion;
  XiDbCvtTableImp step;
  step.kind = XiDbCvtTableImp::kDrop;
  step.oldTable = XiDbTable(items.Get());
  conversion.AddStep(step);
  EXPECT_FALSE(older->WriteDbInfo(&conversion, current.Get(), nullptr));
  EXPECT_EQ(ErrorLine(*older), "210: 2165");
  EXPECT_EQ(Versions(), (std::vector<std::string>{"1.0"}));
  EXPECT_TRUE(older->Close(false));
}

TEST_F(OdbcConversionTest, ClosedDatabaseWritesNothing) {
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2.0"});
  XiDbConversionImp conversion;
  EXPECT_FALSE(older->WriteDbInfo(&conversion, current.Get(), nullptr));
  EXPECT_EQ(ErrorLine(*older), "210: 2122");
}

} // namespace
