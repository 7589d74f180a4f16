// Report queries over the MariaDB test server: the filter of a query-open
// line, and the filter of an inner query that follows the outer record, go to
// the server as SQL conditions and give the records a direct query gives.
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/tests/OdbcTestSupport.h"
#include "database/sql/tests/SqlTestSupport.h"
#include "framework/app/XiApplication.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/XiResClassDef.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace XiRwReportOdbcTest {

using sqltest::TypedField;

//! The detail lines' first column texts.
class DetailTexts : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(DetailTexts, XiRwReportConsumerImp)
public:
  explicit DetailTexts(const XiRwReport& report) : XiRwReportConsumerImp(report) {}
  bool ConsumeLine(const XiRwOutputLine& line) override {
    // Lines of other kinds are passed over, so the expected lists hold detail texts alone.
    if (line->OutputLineKind() == XiRwOutputLineImp::kDetail)
      texts.emplace_back(line->GetColumnText(0).GetText());
    return true;
  }
  std::vector<std::string> texts;
};
XI_DEFINE_IDENTITY(DetailTexts)

class ReportOdbcTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExprNodeMakers();
    XiResScriptClassDefImp::Install();
    ASSERT_TRUE(server.IsValid());
    // This session works beside the database object under test: it creates, fills and drops the
    // catalog and fetches the rows to compare with.
    admin = std::make_unique<odbctest::Session>(server);
    ASSERT_TRUE(admin->IsConnected());
    catalog = odbctest::FreshDatabaseName();
    ASSERT_TRUE(admin->Run("CREATE DATABASE `" + catalog + "`"));
    database = maker.Make({"Shop"});
    orders = Table("Orders", {TypedField("Id", XiTypeCode::LongInt), TypedField("Total", XiTypeCode::LongInt)});
    lines = Table("Lines", {TypedField("Id", XiTypeCode::LongInt), TypedField("OrderId", XiTypeCode::LongInt)});
    ASSERT_TRUE(database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(),
                               catalog.c_str()))
        << dbtest::ErrorLine(database->GetErrorRef());
    ASSERT_TRUE(orders->Open());
    ASSERT_TRUE(lines->Open());
    ASSERT_TRUE(admin->Run("INSERT INTO " + In("Orders") + " VALUES (1, 10), (2, 20), (3, 30)"));
    ASSERT_TRUE(admin->Run("INSERT INTO " + In("Lines") + " VALUES (10, 1), (11, 1), (20, 2), (30, 9)"));
    environment.databases = {XiDbDatabase(database.Get())};
  }
  void TearDown() override {
    // An empty report replaces the one the test built, so the fixture lets go of its query lines
    // before the database closes.
    report = XiRwReport(new XiRwReportImp());
    // TearDown also runs when an assertion has stopped SetUp early, so database and admin may
    // still be null here.
    if (database)
      (void)database->Close(false);
    if (admin && admin->IsConnected())
      (void)admin->Run("DROP DATABASE IF EXISTS `" + catalog + "`");
  }

  XiHandle<XiDbODBCTableImp> Table(const char* name, std::vector<XiDbField> fields) {
    XiHandle<XiDbODBCTableImp> table(new XiDbODBCTableImp(database.Get()));
    table->SetName(name);
    for (const XiDbField& field : fields)
      EXPECT_TRUE(table->AddField(field, true));
    // The first field becomes the primary key, so the field list must not be empty.
    const XiDbKey key = dbtest::PrimaryKey(*table, {fields.front()->GetName().GetText()});
    EXPECT_TRUE(table->AddKey(key));
    // An index is made from the key only if the table has none yet, which avoids a second one over
    // the same key.
    if (table->GetIndexCount() == 0) {
      EXPECT_TRUE(table->AddIndex(XiDbIndexImp::MakeFromKey(*key)));
    }
    EXPECT_TRUE(database->AddTable(XiDbTable(table.Get())));
    return table;
  }
  std::string In(const std::string& name) const { return "`" + catalog + "`.`" + name + "`"; }

  // Inserts a query-open line behind the given one and returns it, so that calls chain in report
  // order. The query takes the table's name, which is the name that field references such as
  // Orders.Id begin with.
  XiRwReportLine AddQuery(const XiRwReportLine& after, const char* table, const char* filter) {
    XiRwReportLine line;
    report->LineGroup().InsertQueryOpenAfter(line, after);
    auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
    query.SetTableName(XiString(table));
    query.SetText(XiRwReportQueryOpenImp::kIndexName, XiString("Primary"));
    query.SetQueryName(XiString(table));
    query.SetFilterString(XiString(filter));
    return line;
  }
  XiRwReportLine AddDetail(const XiRwReportLine& after, const char* text) {
    XiRwReportLine line;
    report->LineGroup().InsertDetailAfter(line, after, XiRwReportDetailImp::kBody);
    static_cast<XiRwReportDetailImp&>(*line).SetProperty(0, XiValue::InitFromText(text));
    return line;
  }
  XiRwReportLine AddClose(const XiRwReportLine& after) {
    XiRwReportLine line;
    report->LineGroup().InsertQueryCloseAfter(line, after);
    return line;
  }
  // Runs the report and returns its detail texts. If the run cannot start, the recorded error
  // texts come back instead, so the failed comparison prints the reason.
  std::vector<std::string> Run() {
    const auto consumer = XiRwReportConsumerImp::Make<DetailTexts>(report);
    if (!consumer->IsRunStarted())
      return boxes.errors;
    report->RunAll(XiRwReportConsumer(consumer.Get()));
    return consumer->texts;
  }

  dbtest::MessageTexts texts;
  odbctest::MessageTexts messages;
  rwtest::BoxRecorder boxes;
  odbctest::Server server = odbctest::Server::FromEnvironment();
  odbctest::Maker maker;
  std::unique_ptr<odbctest::Session> admin;
  std::string catalog;
  XiHandle<XiDbODBCDatabaseImp> database;
  XiHandle<XiDbODBCTableImp> orders;
  XiHandle<XiDbODBCTableImp> lines;
  rwtest::DatabaseEnvironment environment;
  // Members are destroyed in reverse order, so this handle goes before the environment, the tables
  // and the database, and the recorders at the top go last.
  XiRwReport report{new XiRwReportImp()};
};

// Of the totals 10, 20 and 30 the condition keeps 20 and 30, which belong to Ids 2 and 3.
TEST_F(ReportOdbcTest, TheQueryFilterSelectsOnTheServer) {
  XiRwReportLine line = AddQuery(report->LineGroup().LineAt(0), "Orders", "Orders.Total > 15");
  line = AddDetail(line, "{Orders.Id,9}");
  (void)AddClose(line);
  EXPECT_EQ(Run(), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(admin->Column("SELECT Id FROM " + In("Orders") + " WHERE Total > 15 ORDER BY Id"),
            (std::vector<std::string>{"2", "3"}));
}

TEST_F(ReportOdbcTest, AnInnerQueryFollowsTheOuterRecordOnTheServer) {
  XiRwReportLine line = AddQuery(report->LineGroup().LineAt(0), "Orders", "");
  line = AddDetail(line, "order {Orders.Id,9}");
  line = AddQuery(line, "Lines", "Lines.OrderId = Orders.Id");
  line = AddDetail(line, "line {Lines.Id,99}");
  // The first close ends the Lines query and the second the Orders query, which keeps the inner
  // query inside the outer one.
  line = AddClose(line);
  (void)AddClose(line);
  EXPECT_EQ(Run(), (std::vector<std::string>{"order 1", "line 10", "line 11", "order 2", "line 20", "order 3"}));
}

} // namespace XiRwReportOdbcTest
