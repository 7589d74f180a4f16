// What the tests of previews over real runs share: a report over the memory
// table "Orders" of the database "sales" (198 records of Id and Total = 10 ×
// Id), with the lines built one after the other before its end line, and the
// settling of a view that fetches as it shows.
#pragma once

#include "core/XiStringTableList.h"
#include "database/model/XiDbContext.h"
#include "qtreports/tests/QtReportsTestSupport.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/tests/ResTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTreeView>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qtrwtest {

//! The catalogue texts of the run's messages: their number.
class MessageNumbers : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    XiString text;
    return id >= 801 && id <= 839 ? text.Format("%d", static_cast<int>(id)) : XiString();
  }
};

//! Element names "Rnnn" for the report schema's name numbers.
inline std::map<int32_t, std::string> ReportNames() {
  std::map<int32_t, std::string> names{{521, "R521"}};
  for (int32_t id = 850; id <= 918; ++id)
    names[id] = "R" + std::to_string(id);
  return names;
}

//! Serves the events the view posts itself: its layout, then its fetch.
inline void Settle() {
  for (int round = 0; round < 5; ++round)
    QCoreApplication::processEvents();
}

//! Lets the view fetch and scroll to its end until the run has finished.
inline void ScrollToTheEnd(QTreeView& view) {
  for (int round = 0; round < 50 && view.model()->canFetchMore(QModelIndex()); ++round) {
    Settle();
    view.scrollToBottom();
    Settle();
  }
}

class SalesReportTest : public ::testing::Test {
protected:
  SalesReportTest() {
    Application();
    InstallExprNodeMakers();
    XiStringTableList::Catalogue().Add(std::make_unique<MessageNumbers>());
    sales->SetName(XiString("sales"));
    environment.databases = {sales};
    context->AddDatabase(*sales);
    environment.context = XiResVariableContext(context.Get());
    for (int32_t id = 1; id <= 198; ++id)
      AddRow(*orders, {id, 10 * id});
  }
  //! The views go before the tables they read.
  ~SalesReportTest() override {
    report = XiRwReport(new XiRwReportImp());
    ClearStringTables();
  }

  void AddRow(XiDbMemoryTableImp& table, std::vector<int32_t> values) {
    XiDbRow row = XiDbRowImp::MakeForTable(table);
    for (size_t at = 0; at < values.size(); ++at)
      row->ColumnAt(static_cast<int32_t>(at))->GetValue()->CopyFrom(*XiValue::InitFromLong(values[at]));
    EXPECT_TRUE(sales->BeginTransaction(false));
    EXPECT_TRUE(table.InsertRow(*row, true));
    EXPECT_TRUE(sales->CommitTransaction(true));
  }
  XiRwReportLineGroupImp& Group() { return report->LineGroup(); }
  const XiRwReportLine& BeforeEnd() { return *Group().LineSlotAt(Group().Count() - 2); }
  void Query(const char* table) {
    XiRwReportLine line;
    Group().InsertQueryOpenAfter(line, BeforeEnd());
    auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
    query.SetTableName(XiString(table));
    query.SetText(XiRwReportQueryOpenImp::kIndexName, XiString("Primary"));
    query.SetQueryName(XiString(table));
  }
  XiRwReportDetailImp& Detail(const char* text, const char* header = "", bool footer = false) {
    XiRwReportLine line;
    Group().InsertDetailAfter(line, BeforeEnd(), XiRwReportDetailImp::kBody);
    auto& detail = static_cast<XiRwReportDetailImp&>(*line);
    detail.SetProperty(0, XiValue::InitFromText(text));
    detail.SetHeaderName(QString::fromLatin1(header));
    detail.SetFooter(footer);
    return detail;
  }
  void Close() {
    XiRwReportLine line;
    Group().InsertQueryCloseAfter(line, BeforeEnd());
  }

  dbtest::MessageTexts texts;
  rwtest::BoxRecorder boxes;
  rwtest::DatabaseEnvironment environment;
  XiDbDatabase sales{new XiDbDatabaseImp()};
  XiDbContext context{new XiDbContextImp()};
  XiHandle<XiDbMemoryTableImp> orders = rwtest::MakeTable(*sales, "Orders", {"Id", "Total"}, {});
  XiRwReport report{new XiRwReportImp()};
};

} // namespace qtrwtest
