#include "reports/engine/XiRwViewString.h"

#include "core/XiStringTableList.h"
#include "database/model/XiDbContext.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace XiRwViewStringTest {

//! Message 839 by its number.
class NotAView : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override { return id == 839 ? XiString("839") : XiString(); }
};

//! The first column's text of each detail line.
class FirstColumns : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(FirstColumns, XiRwReportConsumerImp)
public:
  explicit FirstColumns(const XiRwReport& report) : XiRwReportConsumerImp(report) {}
  bool ConsumeLine(const XiRwOutputLine& line) override {
    if (line->OutputLineKind() <= XiRwOutputLineImp::kDetail && line->GetColumnCount() > 0)
      texts.emplace_back(line->GetColumnText(0).GetText());
    return true;
  }
  std::vector<std::string> texts;
};
XI_DEFINE_IDENTITY(FirstColumns)

class ViewStringTest : public ::testing::Test {
protected:
  ViewStringTest() {
    InstallExprNodeMakers();
    XiStringTableList::Catalogue().Add(std::make_unique<NotAView>());
    sales->SetName(XiString("sales"));
    environment.databases = {sales};
    context->AddDatabase(*sales);
    environment.context = XiResVariableContext(context.Get());
  }
  ~ViewStringTest() override {
    report = XiRwReport(new XiRwReportImp());
    ClearStringTables();
  }

  //! A script query of the text over a detail line of the field, and its close line.
  XiRwReportQueryOpenImp& ScriptQuery(const char* text, const char* field) {
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine line(new XiRwReportQueryOpenImp(&group));
    group.InsertAt(line, group.Count() - 1);
    auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
    query.SetQueryName(XiString("Orders"));
    query.SetText(XiRwReportQueryOpenImp::kViewString, XiString(text));
    query.SetStyle(XiRwReportQueryOpenImp::kScript);
    XiRwReportLine detail;
    group.InsertDetailAfter(detail, line, XiRwReportDetailImp::kBody);
    detail->SetProperty(0, XiValue::InitFromText(field));
    XiRwReportLine close;
    group.InsertQueryCloseAfter(close, detail);
    return query;
  }
  std::vector<std::string> Run() {
    const auto consumer = XiRwReportConsumerImp::Make<FirstColumns>(report);
    if (!consumer->IsRunStarted())
      return {};
    report->RunAll(XiRwReportConsumer(consumer.Get()));
    return consumer->texts;
  }

  dbtest::MessageTexts texts;
  rwtest::BoxRecorder boxes;
  rwtest::DatabaseEnvironment environment;
  XiDbDatabase sales{new XiDbDatabaseImp()};
  XiDbContext context{new XiDbContextImp()};
  XiHandle<XiDbMemoryTableImp> orders = rwtest::MakeTable(*sales, "Orders", {"Id", "Total"}, {{2, 20}, {1, 10}});
  XiRwReport report{new XiRwReportImp()};
};

TEST_F(ViewStringTest, TheViewOfTheTextNamesTheQueryAndRuns) {
  XiRwReportQueryOpenImp& query =
      ScriptQuery("  View { Name( Big ) Table( Orders ) }  ", "{Big.Id,9}");
  EXPECT_EQ(Run(), (std::vector<std::string>{"1", "2"})) << (boxes.errors.empty() ? "" : boxes.errors[0]);
  EXPECT_STREQ(query.Text(XiRwReportQueryOpenImp::kQueryName).GetText(), "Big");
}

TEST_F(ViewStringTest, TheFilterOfTheTextLimitsTheRecords) {
  (void)ScriptQuery("View { Name( Big ) Table( Orders ) Filter( Big.Total > 15 ) }", "{Big.Id,9}");
  EXPECT_EQ(Run(), (std::vector<std::string>{"2"})) << (boxes.errors.empty() ? "" : boxes.errors[0]);
}

TEST_F(ViewStringTest, AnInnerScriptQueryFollowsTheRecordOfItsOuterOne) {
  (void)rwtest::MakeTable(*sales, "Lines", {"Id", "OrderId"}, {{10, 1}, {11, 1}, {20, 2}, {30, 9}});
  XiRwReportQueryOpenImp& outer = ScriptQuery("View { Name( Outer ) Table( Orders ) }", "{Outer.Id,9}");
  XiRwReportLineGroupImp& group = report->LineGroup();
  // The inner block goes inside the outer one, after its detail line.
  XiRwReportLine inner(new XiRwReportQueryOpenImp(&group));
  group.InsertAt(inner, group.IndexOf(XiRwReportLine(&outer)) + 2);
  auto& query = static_cast<XiRwReportQueryOpenImp&>(*inner);
  query.SetQueryName(XiString("Inner"));
  query.SetStyle(XiRwReportQueryOpenImp::kScript);
  query.SetText(XiRwReportQueryOpenImp::kViewString,
                XiString("View { Name( Inner ) Table( Lines ) Filter( Inner.OrderId == Outer.Id ) }"));
  XiRwReportLine detail;
  group.InsertDetailAfter(detail, inner, XiRwReportDetailImp::kBody);
  detail->SetProperty(0, XiValue::InitFromText("{Inner.Id,99}"));
  XiRwReportLine close;
  group.InsertQueryCloseAfter(close, detail);
  EXPECT_EQ(Run(), (std::vector<std::string>{"1", "10", "11", "2", "20"}))
      << (boxes.errors.empty() ? "" : boxes.errors[0]);
}

struct BadText {
  const char* name;
  const char* text;
};

const BadText kBadTexts[] = {
    {"SyntaxError", "View { Table( Orders ) "},
    {"SecondTable", "View { Table( Orders ) Table( Orders ) }"},
    {"UnknownTable", "View { Table( Missing ) }"},
    {"FilterOfAnUnknownName", "View { Table( Orders ) Filter( Nowhere.Id = 1 ) }"},
    {"FilterOfAnUnknownField", "View { Name( Big ) Table( Orders ) Filter( Big.Nope = 1 ) }"},
    // "=" assigns: read as a selection it would print every record.
    {"FilterThatAssigns", "View { Name( Big ) Table( Orders ) Filter( Big.Total = 15 ) }"},
};

TEST_F(ViewStringTest, ABlankTextGivesNoViewAndNoMessage) {
  XiRwReportQueryOpenImp& query = ScriptQuery(" \t ", "{Big.Id,9}");
  const XiErrorGroup errors(new XiErrorGroupImp(0));
  EXPECT_FALSE(xirwviewstring::BuildScriptView(query, environment.context, errors));
  EXPECT_TRUE(query.GetErrorText().IsEmpty());
}

TEST_F(ViewStringTest, ATextWithoutAViewElementGives839) {
  XiRwReportQueryOpenImp& query = ScriptQuery("// a comment alone", "{Big.Id,9}");
  const XiErrorGroup errors(new XiErrorGroupImp(0));
  EXPECT_FALSE(xirwviewstring::BuildScriptView(query, environment.context, errors));
  EXPECT_STREQ(query.GetErrorText().GetText(), "839");
}

class ViewStringBadTextTest : public ViewStringTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(ViewStringBadTextTest, StopsTheRunWithTheReadersMessage) {
  XiRwReportQueryOpenImp& query = ScriptQuery(GetParam().text, "{Orders.Id,9}");
  EXPECT_TRUE(Run().empty());
  EXPECT_FALSE(query.GetErrorText().IsEmpty());
  EXPECT_NE(std::string(query.GetErrorText().GetText()), "839");
}

INSTANTIATE_TEST_SUITE_P(Texts, ViewStringBadTextTest, ::testing::ValuesIn(kBadTexts),
                         [](const ::testing::TestParamInfo<BadText>& info) { return std::string(info.param.name); });

TEST(ViewStringSchema, SharesTheTableAndKeepsTheSortGroupsInOrder) {
  const XiResCompositeProperty root = xirwviewstring::BuildViewStringSchema();
  EXPECT_STREQ(root->GetName().GetText(), "AList");
  const XiResBaseProperty view = root->FindChildById(2145, nullptr);
  ASSERT_TRUE(view);
  int32_t tablePosition = 0;
  int32_t relatedPosition = 0;
  const XiResBaseProperty table = view->FindChildById(2033, &tablePosition);
  const XiResBaseProperty related = view->FindChildById(2130, &relatedPosition);
  EXPECT_EQ(tablePosition, relatedPosition);
  EXPECT_EQ(related->FindChildById(2033, nullptr).Get(), table.Get());
  EXPECT_TRUE(related->IsMultiple());
  const XiResBaseProperty match = view->FindChildById(2200, nullptr)->FindChildById(2203, nullptr);
  EXPECT_TRUE(match->FindChildById(2201, nullptr)->IsRequired());
}

} // namespace XiRwViewStringTest
