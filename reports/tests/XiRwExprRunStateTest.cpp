/*
 * Evaluates report expression nodes whose result depends on a branch, a text range or the state of
 * a run, and compares the values. The fixture builds small trees from constants and evaluates them
 * directly, so no report has to run. Where run state is needed, a null consumer is made on the
 * fixture's report and its handle is passed to the node. The node makers are installed in the
 * fixture's constructor, before a test builds its first tree. Tables drive the tests of result
 * types and text ranges.
 */
#include "reports/engine/XiRwExprRunState.h"

#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportFatal.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiRwExprRunStateTest {

constexpr int32_t kStr = 0, kShort = 2, kLong = 3, kDouble = 5, kBool = 6, kDate = 8, kTime = 9, kBinary = 13;

//! A leaf of a type with no value of its own.
class TypedLeaf : public XiRwExprImp {
  XI_CHAINED_IDENTITY(TypedLeaf, XiRwExprImp)
public:
  explicit TypedLeaf(int32_t typeCode) : XiRwExprImp(0), typeCode_(typeCode) {}
  int32_t GetTypeCode() const override { return typeCode_; }
  XiValueType& GetType(XiValueType& out) const override { return out = RwPlainType(typeCode_); }
  // Gives an empty value handle, so this leaf serves type questions only; a test must not read a
  // value through it.
  XiValue& Evaluate(XiValue& out, int32_t) const override { return out = XiValue(); }
  XiRwExprImp* Clone() const override { return new TypedLeaf(typeCode_); }
  XiExpr& ToXiExpr(XiExpr& out, const XiString&) const override { return out; }

private:
  int32_t typeCode_;
};
XI_DEFINE_IDENTITY(TypedLeaf)

class ReportRunStateTest : public ::testing::Test {
protected:
  ReportRunStateTest() { InstallExprNodeMakers(); }

  static XiRwExpr Text(const char* text) {
    XiRwExpr out;
    return XiRwExpr::MakeConstant(out, XiString(text), 0);
  }
  static XiRwExpr Long(int32_t number) {
    XiRwExpr out;
    return XiRwExpr::MakeConstant(out, number, 0);
  }
  static XiRwExpr Bool(bool flag) {
    XiRwExpr out;
    return XiRwExpr::MakeConstant(out, flag, 0);
  }
  static XiValue Value(const XiRwExpr& node) {
    XiValue value;
    return node->Evaluate(value, 1);
  }
  static std::string TextOf(const XiRwExpr& node) { return Value(node).AsString().GetText(); }
  // The fixed position 3 is what the clone test reads back from the copy.
  static XiRwExpr Conditional(const XiRwExpr& condition, const XiRwExpr& then, const XiRwExpr& other) {
    return XiRwExpr(new XiRwExprConditionalImp(condition, then, other, 3));
  }

  rwtest::BoxRecorder boxes;
  XiRwReport report{new XiRwReportImp()};
};

struct TypeCase {
  int32_t then;
  int32_t other; //!< -1: no else part
  int32_t result;
};

// Equal types are kept, except that two binaries give kStr. Numbers widen, so kLong with kDouble
// is kDouble, while kShort with kBool stays kShort. Pairs without a common type, such as kDate
// with kTime, fall back to kStr, and so does a missing else part, whatever the other branch is.
const TypeCase kTypeCases[] = {
    {kDate, kTime, kStr},   {kDate, kDate, kDate},     {kLong, kDouble, kDouble}, {kShort, kBool, kShort},
    {kLong, -1, kStr},      {kStr, kLong, kStr},       {kBinary, kBinary, kStr},  {kBool, kBool, kBool},
};

class ReportConditionalTypeTest : public ReportRunStateTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ReportConditionalTypeTest, TheBranchesDecideTheType) {
  const TypeCase& item = GetParam();
  // An empty handle, not a null literal node, is how a conditional is told that it has no else
  // part.
  const XiRwExpr node = Conditional(Bool(true), XiRwExpr(new TypedLeaf(item.then)),
                                    item.other < 0 ? XiRwExpr() : XiRwExpr(new TypedLeaf(item.other)));
  EXPECT_EQ(node->GetTypeCode(), item.result);
}

INSTANTIATE_TEST_SUITE_P(Branches, ReportConditionalTypeTest, ::testing::ValuesIn(kTypeCases));

TEST_F(ReportRunStateTest, AConditionHoldsAsABooleanOrAsTheExactTextTrue) {
  EXPECT_EQ(TextOf(Conditional(Bool(true), Text("yes"), Text("no"))), "yes");
  EXPECT_EQ(TextOf(Conditional(Bool(false), Text("yes"), Text("no"))), "no");
  EXPECT_EQ(TextOf(Conditional(Text("TRUE"), Text("yes"), Text("no"))), "yes");
  EXPECT_EQ(TextOf(Conditional(Text("True"), Text("yes"), Text("no"))), "no") << "mixed case is false";
  EXPECT_EQ(TextOf(Conditional(Long(1), Text("yes"), Text("no"))), "no") << "a number is false";
  EXPECT_EQ(TextOf(Conditional(Bool(false), Long(5), XiRwExpr())), "") << "no else part";
  // The absent else part matters only when the condition fails; here the chosen branch still reads
  // as 5.
  EXPECT_EQ(Value(Conditional(Bool(true), Long(5), XiRwExpr())).AsLong(), 5);
  const XiRwExpr clone(Conditional(Bool(true), Long(5), Long(6))->Clone());
  EXPECT_EQ(Value(clone).AsLong(), 5);
  EXPECT_EQ(clone->GetPosition(), 3);
}

struct SubstringCase {
  int32_t start;
  int32_t end;
  const char* result;
};

// Positions count from 0 and both ends are included: 1 to 3 of "abcdef" is "bcd". An end past the
// text is cut to its last character, and a negative start is raised to 0, so -2 to 1 gives "ab". A
// start after the end, or a range wholly outside the text, gives an empty text.
const SubstringCase kSubstringCases[] = {
    {1, 3, "bcd"}, {4, 99, "ef"}, {3, 2, ""}, {0, 0, "a"}, {-2, 1, "ab"}, {-5, -1, ""}, {6, 9, ""},
};

class ReportSubstringTest : public ReportRunStateTest, public ::testing::WithParamInterface<SubstringCase> {};

TEST_P(ReportSubstringTest, CutsInsideTheText) {
  const SubstringCase& item = GetParam();
  const XiRwExpr node(new XiRwExprSubstringImp(Text("abcdef"), Long(item.start), Long(item.end), 0));
  EXPECT_EQ(TextOf(node), item.result);
  // A substring reports type code 1, not the 0 of kStr.
  EXPECT_EQ(node->GetTypeCode(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ReportSubstringTest, ::testing::ValuesIn(kSubstringCases));

TEST_F(ReportRunStateTest, PageDateAndTimeComeFromTheConsumerOfTheRun) {
  const auto consumer = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
  const XiRwReportConsumer handle(consumer.Get());
  const XiRwExpr page(new XiRwExprConsumerImp(XiRwExprConsumerImp::kPage, handle, 0));
  const XiRwExpr date(new XiRwExprConsumerImp(XiRwExprConsumerImp::kDate, handle, 0));
  const XiRwExpr time(new XiRwExprConsumerImp(XiRwExprConsumerImp::kTime, handle, 0));
  EXPECT_EQ(page->GetTypeCode(), kShort);
  EXPECT_EQ(date->GetTypeCode(), kDate);
  EXPECT_EQ(time->GetTypeCode(), kTime);
  EXPECT_EQ(Value(page).AsLong(), 1);
  // Comparing the pointers proves that the node hands out the consumer's own value object, not an
  // equal copy or a newly read clock.
  EXPECT_EQ(Value(date).Get(), consumer->GetRunDate().Get()) << "the creation moment, shared";
  EXPECT_EQ(Value(time).Get(), consumer->GetRunTime().Get());
  EXPECT_TRUE(page->IsVolatile());
  XiRwExpr frozen;
  EXPECT_EQ(page->Freeze(frozen).Get(), page.Get()) << "a frozen page node stays live";
}

TEST_F(ReportRunStateTest, FreezingRebuildsAroundLiveNodesAndFoldsTheRest) {
  const auto consumer = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
  const XiRwExpr page(new XiRwExprConsumerImp(XiRwExprConsumerImp::kPage, XiRwReportConsumer(consumer.Get()), 0));
  XiRwExpr frozen;
  // The condition is volatile, so the choice cannot be made yet and the conditional has to survive
  // the freeze, although both branches are constant.
  Conditional(page, Text("a"), Text("b"))->Freeze(frozen);
  EXPECT_TRUE(frozen->IsKindOf(XiRwExprConditionalImp::StaticClassId()));
  Conditional(Bool(true), Text("a"), Text("b"))->Freeze(frozen);
  EXPECT_TRUE(frozen->IsConstant());
  EXPECT_EQ(TextOf(frozen), "a");
  // One volatile operand is enough to keep the whole substring; folding it would fix the start at
  // the current page.
  XiRwExpr(new XiRwExprSubstringImp(Text("abc"), page, Long(2), 0))->Freeze(frozen);
  EXPECT_TRUE(frozen->IsKindOf(XiRwExprSubstringImp::StaticClassId()));
}

TEST_F(ReportRunStateTest, FilterAndLastOfAMissingQueryGiveEmptyAndFalse) {
  const XiRwExpr missing(new XiRwExprQueryImp(XiString("Nowhere"), report.Get(), 0));
  // Three references without a query behind them: a name no line carries, a node that is not a
  // query reference, and an empty handle. The consumer handle is empty too, and evaluation still
  // has to give a plain result.
  for (const XiRwExpr& reference : {missing, Long(3), XiRwExpr()}) {
    const XiRwExpr filter(new XiRwExprFilterStringImp(reference, XiRwReportConsumer(), 0));
    const XiRwExpr last(new XiRwExprLastImp(reference, XiRwReportConsumer(), 0));
    EXPECT_EQ(TextOf(filter), "");
    EXPECT_FALSE(Value(last).AsBool());
    EXPECT_TRUE(filter->IsVolatile());
    XiString name;
    EXPECT_STREQ(last->GetFunctionName(name).GetText(), "Last");
  }
}

} // namespace XiRwExprRunStateTest
