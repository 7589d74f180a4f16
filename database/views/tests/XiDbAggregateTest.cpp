// Aggregates: their SQL text, reading and writing their definitions, their
// result types and result columns.
#include "database/model/XiDbAggregate.h"

#include "core/XiExprTextInfo.h"
#include "core/XiStartup.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/model/tests/DbTestSupport.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

namespace xidbaggregatetest {

namespace {

using namespace dbtest;

XiExpr Name(const char* name) { return XiExprIdentifierImp::Make(name); }
XiExpr Literal(const XiValue& value) { return XiExprValueImp::Make(value); }

XiString SqlText(const XiDbAggregateImp& aggregate) {
  XiExprTextInfoImp textInfo(XiExprStyle::DatabaseSql, true);
  return aggregate.GetSqlText(textInfo);
}

struct SqlCase {
  const char* label;
  int32_t kind;
  bool hasArgument;
  bool distinct;
  const char* argumentText;
  const char* expected;
};

const SqlCase kSqlCases[] = {
    {"Sum", XiDbAggregateImp::kSum, true, false, "", "SUM(price * qty)"},
    {"SumWithText", XiDbAggregateImp::kSum, true, false, "x", "SUM(x)"},
    {"Average", XiDbAggregateImp::kAverage, true, false, "", "AVG(price * qty)"},
    {"Minimum", XiDbAggregateImp::kMinimum, true, false, "", "MIN(price * qty)"},
    {"Maximum", XiDbAggregateImp::kMaximum, true, false, "", "MAX(price * qty)"},
    {"CountDistinct", XiDbAggregateImp::kCount, true, true, "", "COUNT(DISTINCT price * qty)"},
    {"CountAll", XiDbAggregateImp::kCount, true, false, "", "COUNT(*)"},
    {"CountWithoutArgument", XiDbAggregateImp::kCount, false, false, "", ""},
    {"SumWithoutArgument", XiDbAggregateImp::kSum, false, false, "x", ""},
    // Only COUNT keeps a distinct flag.
    {"SumIgnoresDistinct", XiDbAggregateImp::kSum, true, true, "", "SUM(price * qty)"},
};

class XiDbAggregateSqlTest : public ::testing::TestWithParam<SqlCase> {
protected:
  MessageTexts texts;
};

TEST_P(XiDbAggregateSqlTest, WritesTheSelectItem) {
  const SqlCase& c = GetParam();
  const XiExpr argument = c.hasArgument ? XiExprBinaryImp::Make(XiExprOperator::Times, Name("price"), Name("qty")) : XiExpr();
  XiDbAggregateImp aggregate("Total", c.kind, argument, argument, c.distinct);
  aggregate.SetArgumentText(c.argumentText);
  EXPECT_STREQ(SqlText(aggregate).GetText(), c.expected);
  EXPECT_EQ(aggregate.IsDistinct(), c.distinct && c.kind == XiDbAggregateImp::kCount);
}

INSTANTIATE_TEST_SUITE_P(Kinds, XiDbAggregateSqlTest, ::testing::ValuesIn(kSqlCases),
                         [](const auto& info) { return std::string(info.param.label); });

class XiDbAggregateTest : public ::testing::Test {
protected:
  XiDbAggregateTest() {
    XiResExprParserImp::InstallAsNameResolver();
    EXPECT_TRUE(orders->AddField(Field("Qty"), true));
    EXPECT_TRUE(orders->AddField(Field("Price", XiTypeCode::Double), true));
    group = XiDbRowGroup(new XiDbRowGroupImp(*orders));
  }
  ~XiDbAggregateTest() override { SetNameResolverMaker(nullptr); }

  XiResNode ExpressionNode(int32_t id, const XiExpr& expression) {
    XiResNode node = XiResNodeImp::Create(defs.Def(id, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(expression));
    return node;
  }
  XiDbAggregate Read(int32_t kind, std::vector<XiResNode> children) {
    const XiResource reader = defs.ReaderOn(defs.Composite(XiDbAggregateImp::ElementIdOf(kind), children), XiError(sink.Get()));
    return XiDbAggregateImp::ReadFrom(kind, *reader, group->GetContext());
  }

  MessageTexts texts;
  Definitions defs;
  XiErrorGroup sink = NewGroup();
  XiHandle<FakeTable> orders = MakeTable("Orders", {"Id"});
  XiDbRowGroup group;
};

TEST_F(XiDbAggregateTest, ReadingBindsTheArgumentInTheContext) {
  const XiDbAggregate sum = Read(XiDbAggregateImp::kSum, {defs.Name(2011, "Total"), ExpressionNode(2102, Name("Orders.Qty")),
                                                           defs.Text(2191, "qty_sum")});
  EXPECT_STREQ(sum->GetName().GetText(), "Total");
  ASSERT_TRUE(sum->GetArgument());
  EXPECT_EQ(sum->GetArgument()->GetTypeCode(), XiExprType::LongInt);
  ASSERT_TRUE(sum->GetArgumentSource());
  EXPECT_FALSE(sum->GetArgumentSource()->Equals(sum->GetArgument())); // the source stays unbound
  EXPECT_STREQ(sum->GetArgumentText().GetText(), "qty_sum");
  EXPECT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
}

TEST_F(XiDbAggregateTest, AnArgumentThatDoesNotBindLeavesTheAggregateEmpty) {
  const XiDbAggregate sum = Read(XiDbAggregateImp::kSum, {defs.Name(2011, "Total"), ExpressionNode(2102, Name("Orders.Nothing"))});
  EXPECT_FALSE(sum->GetArgument());
  EXPECT_TRUE(sum->GetArgumentSource());
  EXPECT_STREQ(SqlText(*sum).GetText(), "");
  const XiDbRow row(new XiDbRowImp());
  sum->AddResultColumn(*row);
  EXPECT_EQ(row->GetColumnCount(), 0);
}

TEST_F(XiDbAggregateTest, DistinctBelongsToCountOnly) {
  const XiDbAggregate sum = Read(XiDbAggregateImp::kSum, {defs.Name(2011, "Total"), defs.Bool(2186, true), defs.Long(2300, 1)});
  EXPECT_FALSE(sum->IsDistinct());
  ASSERT_EQ(sink->EntryCount(), 2);
  EXPECT_EQ(Entries(sink)[0].substr(0, 8), "101: 618");
  EXPECT_EQ(Entries(sink)[1].substr(0, 8), "101: 618");
  const XiDbAggregate count = Read(XiDbAggregateImp::kCount, {defs.Name(2011, "N"), ExpressionNode(2102, Name("Orders.Id")),
                                                               defs.Bool(2186, true)});
  EXPECT_TRUE(count->IsDistinct());
  EXPECT_EQ(sink->EntryCount(), 2);
}

TEST_F(XiDbAggregateTest, ADefinitionThatIsNoCompositeReadsNothing) {
  const XiResource reader = defs.ReaderOn(defs.Name(2140, "Total"), XiError(sink.Get()));
  const XiDbAggregate sum = XiDbAggregateImp::ReadFrom(XiDbAggregateImp::kSum, *reader, group->GetContext());
  EXPECT_TRUE(sum->GetName().IsEmpty());
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(Entries(sink)[0].substr(0, 8), "101: 600");
}

//! The element's children as "id" or "id=value" texts.
std::vector<std::string> Children(const XiResNode& element) {
  std::vector<std::string> texts;
  for (int32_t index = 0; index < element->ChildCount(); ++index) {
    const XiResNode child = element->ChildAt(index);
    std::string text = std::to_string(child->GetDefinition()->GetId());
    if (child->GetValue())
      text += "=" + std::string(child->GetValue()->ToString().GetText());
    texts.push_back(text);
  }
  return texts;
}

TEST_F(XiDbAggregateTest, WritingEmitsNameArgumentAndDistinctOnlyWhenSet) {
  XiResNodeWriter writer(defs.Def(1, XiResKind::Composite));
  XiDbAggregateListImp list;
  list.Add(XiDbAggregate(new XiDbAggregateImp("N", XiDbAggregateImp::kCount, Name("a"), Name("a"), false)));
  list.Add(XiDbAggregate(new XiDbAggregateImp("D", XiDbAggregateImp::kCount, Name("a"), Name("a"), true)));
  list.Add(XiDbAggregate(new XiDbAggregateImp("Odd", 9, Name("a"), Name("a"), false)));
  list.WriteProperties(writer);
  const XiResNode& root = writer.GetRoot();
  ASSERT_EQ(root->ChildCount(), 2);
  EXPECT_EQ(root->ChildAt(0)->GetDefinition()->GetId(), 2143);
  EXPECT_EQ(Children(root->ChildAt(0)), (std::vector<std::string>{"2011=N", "2102"}));
  EXPECT_EQ(Children(root->ChildAt(1)), (std::vector<std::string>{"2011=D", "2102", "2186=TRUE"}));
  EXPECT_TRUE(root->ChildAt(0)->ChildAt(1)->GetExpression());
}

TEST_F(XiDbAggregateTest, TheOptimizerReadsAggregateListsWithoutAHook) {
  const XiDbAggregateList list(new XiDbAggregateListImp());
  list->Add(XiDbAggregate(new XiDbAggregateImp("N", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  list->Add(XiDbAggregate(new XiDbAggregateImp("Top", XiDbAggregateImp::kMaximum, Name("a"), Name("a"), false)));
  EXPECT_EQ(XiDbOptAggregateCount(list), 2);
  EXPECT_EQ(XiDbOptAggregateCount(XiDbAggregateList()), 0);
  const std::string text = XiDbOptAggregateText(XiDbSortOrder(), list).GetText();
  EXPECT_EQ(text.rfind("COUNT() MAX(", 0), 0u) << text;
}

TEST_F(XiDbAggregateTest, ResultColumnsAreTyped) {
  const XiDbRow row(new XiDbRowImp());
  const XiExpr qty = group->GetMainRow()->GetColumn(1).MakeVariableExpression(); // a typed LongInt
  const XiExpr product = XiExprBinaryImp::Make(XiExprOperator::Times, Literal(XiValue::InitFromDouble(1.5)),
                                               Literal(XiValue::InitFromDouble(2.0)));
  ASSERT_TRUE(product->Check(XiExprErrorSink()));
  XiDbAggregateImp("Sum", XiDbAggregateImp::kSum, qty, qty, false).AddResultColumn(*row);
  XiDbAggregateImp("Avg", XiDbAggregateImp::kAverage, qty, qty, false).AddResultColumn(*row);
  XiDbAggregateImp("Max", XiDbAggregateImp::kMaximum, product, product, false).AddResultColumn(*row);
  XiDbAggregateImp("Count", XiDbAggregateImp::kCount, qty, qty, false).AddResultColumn(*row);
  XiDbAggregateImp("Sum", XiDbAggregateImp::kSum, product, product, false).AddResultColumn(*row); // taken name
  ASSERT_EQ(row->GetColumnCount(), 4);
  EXPECT_EQ(row->ColumnAt(0)->GetValue()->GetTypeCode(), XiTypeCode::LongInt);
  // The average of whole numbers is a Double, so that it keeps its fraction.
  EXPECT_EQ(row->ColumnAt(1)->GetValue()->GetTypeCode(), XiTypeCode::Double);
  EXPECT_TRUE(row->ColumnAt(1)->GetValue()->GetType()->IsKindOf(XiDbDomainImp::StaticClassId()));
  EXPECT_EQ(row->ColumnAt(2)->GetValue()->GetTypeCode(), XiTypeCode::Double);
  EXPECT_EQ(row->ColumnAt(3)->GetValue()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(XiDbAggregateImp("Avg", XiDbAggregateImp::kAverage, qty, qty, false).GetResultTypeCode(), XiTypeCode::Double);
  EXPECT_EQ(XiDbAggregateImp("Min", XiDbAggregateImp::kMinimum, qty, qty, false).GetResultTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(XiDbAggregateImp("Sum", XiDbAggregateImp::kSum, XiExpr(), XiExpr(), false).GetResultTypeCode(),
            XiTypeCode::LongInt);
}

} // namespace

}  // namespace xidbaggregatetest
