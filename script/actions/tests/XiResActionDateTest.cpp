// The date functions: the current date from a fixed clock, and the parts of
// a date by kind, run into result holders and through call nodes.
#include "script/actions/XiResActionDate.h"

#include "core/XiClock.h"
#include "core/XiVariableList.h"
#include "script/tests/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using actiontest::Binary;
using actiontest::Failing;
using actiontest::Id;
using builtintest::BuiltinTest;
using builtintest::ScriptBuilder;

constexpr int32_t kMonth = XiResActionDateInfoImp::kMonthId;
constexpr int32_t kDay = XiResActionDateInfoImp::kDayId;
constexpr int32_t kYear = XiResActionDateInfoImp::kYearId;
constexpr int32_t kWeekDay = XiResActionDateInfoImp::kWeekDayId;
constexpr int32_t kYearDay = XiResActionDateInfoImp::kYearDayId;

// The fixed clock: any moment is 2024-02-29 13:45:30 local time.
constexpr int64_t kFixedMoment = 1709214330;
int64_t FixedNow() { return kFixedMoment; }
bool FixedLocal(int64_t seconds, XiLocalTime& local) {
  if (seconds != kFixedMoment)
    return false;
  local = XiLocalTime{2024, 2, 29, 13, 45, 30};
  return true;
}

class DateFunctionTest : public BuiltinTest {
protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    XiClock::SetNowFunction(&FixedNow);
    XiClock::SetLocalFunction(&FixedLocal);
  }
  void TearDown() override {
    XiClock::SetNowFunction(nullptr);
    XiClock::SetLocalFunction(nullptr);
    BuiltinTest::TearDown();
  }

  XiResAction Part(int32_t id, const XiExpr& date) {
    ScriptBuilder script;
    script.Expr(id, date);
    return Make(script);
  }
  static ScriptBuilder NowScript() {
    ScriptBuilder script;
    script.Expr(XiResActionCurrentDateImp::kId, XiExpr());
    return script;
  }
};

TEST_F(DateFunctionTest, CurrentDateIsTheLocalDateAndTime) {
  const XiValue value = RunInto(Make(NowScript()));
  ASSERT_EQ(value->GetTypeCode(), XiTypeCode::DateTime);
  EXPECT_FALSE(value->IsNull());
  const XiDateTime now = value.AsDateTime();
  EXPECT_EQ(now->Compare(*XiDateTime::InitFromParts(2024, 2, 29, 13, 45, 30, 0)), 0);
}

TEST_F(DateFunctionTest, CurrentDateAsAStatementStoresNothing) {
  const XiResAction action = Make(NowScript());
  RunAsStatement(action);
}

struct PartCase {
  const char* name;
  int32_t year, month, day;
  int32_t hour; //!< -1: a Date without time
  int32_t expected[5]; //!< month, day, year, day of the week, day of the year
};

class DatePartTest : public DateFunctionTest, public ::testing::WithParamInterface<PartCase> {};

TEST_P(DatePartTest, TakesThePartOfTheDate) {
  const PartCase& c = GetParam();
  const XiDateTime date = XiDateTime::InitFromParts(c.year, c.month, c.day, c.hour,
                                                    c.hour < 0 ? -1 : 59, c.hour < 0 ? -1 : 59,
                                                    c.hour < 0 ? -1 : 999);
  const int32_t ids[5] = {kMonth, kDay, kYear, kWeekDay, kYearDay};
  for (int32_t index = 0; index < 5; ++index) {
    const XiValue value = RunInto(Part(ids[index], Literal(XiValue::InitFromDateTime(date))));
    EXPECT_EQ(value->GetTypeCode(), XiTypeCode::ShortInt);
    EXPECT_FALSE(value->IsNull());
    EXPECT_EQ(value.AsLong(), c.expected[index]) << "part " << ids[index];
  }
}

const PartCase kDatesCases[] = {
    PartCase{"NewYear2024", 2024, 1, 1, -1, {1, 1, 2024, 1, 1}},
    PartCase{"LastDayOfALeapYear", 2024, 12, 31, -1, {12, 31, 2024, 2, 366}},
    PartCase{"LastDayOfACommonYear", 2023, 12, 31, -1, {12, 31, 2023, 0, 365}},
    PartCase{"FirstDayNumber", 1, 1, 1, -1, {1, 1, 1, 1, 1}},
    PartCase{"LeapDayWithItsTimeIgnored", 2024, 2, 29, 23, {2, 29, 2024, 4, 60}},
    PartCase{"CenturyNotLeap", 1900, 3, 1, -1, {3, 1, 1900, 4, 60}},
    PartCase{"OutOfRangeIsNormalised", 2023, 13, 1, -1, {1, 1, 2024, 1, 1}}};

INSTANTIATE_TEST_SUITE_P(
    Dates, DatePartTest,
    ::testing::ValuesIn(kDatesCases),
    [](const ::testing::TestParamInfo<PartCase>& info) { return info.param.name; });

TEST_F(DateFunctionTest, ADateTextIsReadAsADate) {
  EXPECT_EQ(RunInto(Part(kYearDay, Text("2024-03-01"))).AsLong(), 61);
}

TEST_F(DateFunctionTest, AnArgumentWithoutValueMakesTheHolderNull) {
  const std::vector<XiExpr> arguments{XiExpr(), Id("missing"), Failing()};
  for (const XiExpr& argument : arguments) {
    const XiValue value = RunIntoSet(Part(kMonth, argument), XiValue::InitFromShort(5));
    EXPECT_TRUE(value->IsNull());
  }
}

TEST_F(DateFunctionTest, ADefaultActionHasNoKindAndNoArgument) {
  const XiResAction action(new XiResActionDateInfoImp());
  EXPECT_EQ(static_cast<XiResActionDateInfoImp&>(*action).GetKind(), -1);
  EXPECT_TRUE(RunIntoSet(action, XiValue::InitFromShort(5))->IsNull()) << "no argument";
}

TEST_F(DateFunctionTest, ACloneKeepsTheKind) {
  const XiResAction copy = Part(kYear, DateLiteral(1999, 5, 6))->Clone();
  EXPECT_EQ(static_cast<XiResActionDateInfoImp&>(*copy).GetKind(), kYear);
  copy->Bind(*root_);
  EXPECT_EQ(RunInto(copy).AsLong(), 1999);
}

TEST_F(DateFunctionTest, DateFunctionsSkipThePendingInputCheck) {
  const std::vector<XiResAction> actions{Make(NowScript()), Part(kDay, DateLiteral(2024, 1, 1))};
  for (const XiResAction& action : actions) {
    builtintest::CountingScope scope;
    EXPECT_EQ(action->Execute(scope, XiValue::InitOfType(action->GetResultType())),
              XiResActionStatus::Normal);
    EXPECT_EQ(scope.asked, 0);
  }
}

TEST_F(DateFunctionTest, CallNodesRunTheFunctionsInsideExpressions) {
  const XiExpr now = CallNode(NowScript());
  ASSERT_TRUE(now);
  EXPECT_EQ(now->GetTypeCode(), XiExprType::DateTime);
  EXPECT_EQ(now->DependsOn(XiVariableList(), *root_, root_.Get()), 2);
  EXPECT_EQ(Evaluate(now).AsDateTime()->GetDayOfYear(), 60);

  ScriptBuilder year;
  year.Expr(kYear, DateLiteral(2024, 1, 1));
  const XiExpr yearCall = CallNode(year);
  ASSERT_TRUE(yearCall);
  EXPECT_EQ(Evaluate(Binary(XiExprOperator::Add, yearCall, Long(1))).AsLong(), 2025);
  EXPECT_EQ(yearCall->DependsOn(XiVariableList(), *root_, root_.Get()), 0);
}

} // namespace
