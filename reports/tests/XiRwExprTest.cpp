/*
 * Pins down how report expression trees are typed, folded, evaluated, frozen, cloned and
 * translated into script expressions. Most tests build a tree through the fixture's helpers, which
 * call the XiRwExpr factories, and then read its type, value or error text. Where folding would
 * hide the behaviour under test, an operator node is constructed directly instead. The fixture
 * installs the node makers and swaps in a fatal handler that records messages in a shared list,
 * which is emptied before each of its tests. Columns are backed by variables, so a test can change
 * the data after the tree is built.
 */
#include "reports/engine/XiRwExpr.h"

#include "core/XiDateTime.h"
#include "core/XiVariable.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwExprOperator.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportFatal.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The numbers are the engine's type codes. kNone also serves as the answer for a refused
// combination of operand types.
constexpr int32_t kStr = 0, kVar = 1, kShort = 2, kLong = 3, kFloat = 4, kDouble = 5, kBool = 6, kDateTime = 7,
                  kDate = 8, kTime = 9, kNumeric = 10, kArray = 11, kNone = 14;

//! The messages the fatal-error routine was given, instead of ending the process.
std::vector<std::string>& FatalTexts() {
  // Static storage is needed because the recording handler is a lambda without captures and cannot
  // reach the fixture's members.
  static std::vector<std::string> texts;
  return texts;
}

//! A leaf that counts its evaluations; a volatile one stays itself when frozen.
class CountingLeaf : public XiRwExprImp {
  XI_CHAINED_IDENTITY(CountingLeaf, XiRwExprImp)
public:
  CountingLeaf(int32_t number, bool isVolatile) : XiRwExprImp(0), number_(number), volatile_(isVolatile) {}
  int32_t GetTypeCode() const override { return kLong; }
  XiValueType& GetType(XiValueType& out) const override { return out = RwPlainType(kLong); }
  bool IsVolatile() const override { return volatile_; }
  XiValue& Evaluate(XiValue& out, int32_t) const override {
    ++evaluations_;
    return out = XiValue::InitFromLong(number_);
  }
  // The copy starts its own count at zero, so evaluations of a clone do not show up in the leaf a
  // test holds.
  XiRwExprImp* Clone() const override { return new CountingLeaf(number_, volatile_); }
  XiExpr& ToXiExpr(XiExpr& out, const XiString&) const override { return out; }
  // The volatile case wraps this same object in another handle, which needs the const_cast because
  // Freeze is const. Otherwise the base class decides how the leaf is fixed.
  XiRwExpr& Freeze(XiRwExpr& out) const override {
    return volatile_ ? out = XiRwExpr(const_cast<CountingLeaf*>(this)) : XiRwExprImp::Freeze(out);
  }
  int32_t Evaluations() const { return evaluations_; }

private:
  int32_t number_;
  bool volatile_;
  // Mutable because Evaluate is const, yet has to leave a trace that the short-circuit test can
  // read.
  mutable int32_t evaluations_ = 0;
};
XI_DEFINE_IDENTITY(CountingLeaf)

class RwExprTest : public ::testing::Test {
protected:
  RwExprTest() {
    InstallExprNodeMakers();
    FatalTexts().clear();
    // The previous handler is kept so that the destructor can put it back; the recording one would
    // otherwise stay in force for later tests.
    oldHandler = SetReportFatalHandler([](const XiString& text) { FatalTexts().push_back(text.GetText()); });
  }
  ~RwExprTest() override { SetReportFatalHandler(oldHandler); }

  static XiRwExpr Long(int32_t number, uint16_t position = 0) {
    XiRwExpr out;
    return XiRwExpr::MakeConstant(out, number, position);
  }
  static XiRwExpr Text(const char* text) {
    XiRwExpr out;
    return XiRwExpr::MakeConstant(out, XiString(text), 0);
  }
  static XiRwExpr Null() { return XiRwExpr(new XiRwExprValueImp(uint16_t(0))); }
  static XiRwExpr Binary(const XiRwExpr& left, int32_t op, const XiRwExpr& right, uint16_t position = 0) {
    XiRwExpr out;
    return XiRwExpr::MakeBinary(out, left, op, right, position);
  }
  static XiRwExpr Unary(const XiRwExpr& operand, int32_t op, uint16_t position = 0) {
    XiRwExpr out;
    return XiRwExpr::MakeUnary(out, operand, op, position);
  }
  static XiValue Value(const XiRwExpr& node, int32_t mode = 1) {
    XiValue value;
    return node->Evaluate(value, mode);
  }
  // Gives an empty string for a node that is not an error, so comparing with "" checks that the
  // expression was accepted.
  static std::string Error(const XiRwExpr& node) {
    XiString text;
    return node->IsKindOf(XiRwExprErrorImp::StaticClassId()) ? node->GetErrorText(text).GetText() : "";
  }

  //! A column over a variable of the type, holding the number.
  XiRwExpr Column(const char* owner, XiTypeCode code, int32_t number, XiVariable* variable = nullptr) {
    const XiVariable made(new XiVariableImp("Amount", XiValueTypeImp::InitOfCode(code)));
    // Writes into the value object the variable already has, so the column, built afterwards over
    // the same variable, reads this number.
    made->GetValue().CopyFrom(XiValue::InitFromLong(number));
    // Handing the variable out lets a test change the column's value later, as a query moving to
    // another record would.
    if (variable)
      *variable = made;
    XiRwExpr out;
    return XiRwExpr::MakeColumn(out, XiDbColumn(new XiDbColumnImp(made)), XiString(owner), 7);
  }

  XiRwFatalHandler oldHandler = nullptr;
};

TEST(RwTypeClass, GroupsTheValueTypes) {
  // The index is the type code and the entry its class: both text codes give 1, kShort and kLong
  // give 3, kFloat and kDouble give 5. kBool and kNumeric stand for themselves, and the remaining
  // codes, dates and times included, give 14.
  const int32_t expected[] = {1, 1, 3, 3, 5, 5, 6, 14, 14, 14, 10, 14, 14, 14, 14};
  for (int32_t code = 0; code <= 14; ++code)
    EXPECT_EQ(XiRwExpr::TypeClass(code), expected[code]) << code;
}

struct ResultTypeCase {
  int32_t op, left, right, result;
};

// The rows set near neighbours apart. Text and a number can be added but not subtracted; kStr
// compares with kDate, yet kVar does not compare with kLong. Two longs divide to kDouble, and
// kNumeric gives way to kDouble. A date less a date is a kLong, but a date plus a number is
// refused.
const ResultTypeCase kResultTypes[] = {
    {kRwAdd, kStr, kLong, kVar},          {kRwAdd, kLong, kStr, kVar},
    {kRwAdd, kDate, kVar, kVar},          {kRwSubtract, kStr, kLong, kNone},
    {kRwEqual, kStr, kDate, kBool},       {kRwEqual, kVar, kLong, kNone},
    {kRwDivide, kLong, kLong, kDouble},   {kRwAdd, kLong, kNumeric, kNumeric},
    {kRwMultiply, kNumeric, kDouble, kDouble}, {kRwAdd, kShort, kFloat, kDouble},
    {kRwSubtract, kDate, kDate, kLong},   {kRwAdd, kDate, kLong, kNone},
    {kRwLess, kDate, kDateTime, kBool},   {kRwEqual, kDate, kTime, kNone},
    {kRwAnd, kBool, kBool, kBool},        {kRwLess, kBool, kBool, kNone},
    {kRwAnd, kLong, kLong, kNone},        {kRwAdd, kBool, kBool, kNone},
    {kRwEqual, kBool, kBool, kBool},      {kRwLike, kVar, kStr, kBool},
    {kRwMultiply, kVar, kVar, kNone},     {kRwDivide, kBool, kBool, kNone},
    {kRwAdd, kArray, kArray, kArray},     {kRwMultiply, kDate, kDate, kNone},
};

class RwResultType : public ::testing::TestWithParam<ResultTypeCase> {};

TEST_P(RwResultType, FollowsTheTypeRules) {
  const ResultTypeCase& c = GetParam();
  EXPECT_EQ(XiRwExpr::BinaryResultType(c.op, c.left, c.right), c.result);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RwResultType, ::testing::ValuesIn(kResultTypes));

TEST_F(RwExprTest, ConstantsFoldIntoOneValueAtTheOperatorsPosition) {
  const XiRwExpr sum = Binary(Long(2), kRwAdd, Long(3), 4);
  ASSERT_TRUE(sum->IsKindOf(XiRwExprValueImp::StaticClassId()));
  // The folded value takes the operator's position 4, not the 0 of its operands, so a later
  // message would point at the operator.
  EXPECT_EQ(sum->GetPosition(), 4);
  EXPECT_EQ(Value(sum).AsLong(), 5);
  EXPECT_EQ(Value(Binary(Text("AB"), kRwAdd, Text("CD"))).AsString(), XiString("ABCD"));
  // A number added to a text is joined as text: "n" and 4 make "n4".
  EXPECT_EQ(Value(Binary(Text("n"), kRwAdd, Long(4))).AsString(), XiString("n4"));
  EXPECT_EQ(Value(Unary(Long(6), kRwNegate)).AsLong(), -6);
}

TEST_F(RwExprTest, TypeErrorsAreErrorNodesAtTheOperator) {
  // The type table answers kNone for a text less a number, and MakeBinary turns that answer into
  // an error node carrying the operator's position 9.
  const XiRwExpr refused = Binary(Text("a"), kRwSubtract, Long(1), 9);
  EXPECT_EQ(Error(refused), "Invalid type for operation");
  EXPECT_EQ(refused->GetPosition(), 9);
  const XiRwExpr date = Column("Orders", XiTypeCode::Date, 0);
  EXPECT_EQ(Error(Unary(date, kRwNegate, 3)), "Incompatible types");
  EXPECT_EQ(Error(Unary(date, kRwMin, 3)), "Incompatible types");
  EXPECT_EQ(Unary(date, kRwNot, 3)->GetPosition(), 3);
  // A type mistake is reported through the node alone; the fatal routine hears nothing of it.
  EXPECT_TRUE(FatalTexts().empty());
}

TEST_F(RwExprTest, NullLiteralTakesTheOtherSidesType) {
  EXPECT_EQ(Binary(Null(), kRwEqual, Null())->GetTypeCode(), kBool);
  const XiRwExpr sum = Binary(Null(), kRwAdd, Column("Orders", XiTypeCode::LongInt, 1));
  // The column is not constant, so the sum cannot be folded and stays an operator node whose type
  // can be examined.
  ASSERT_TRUE(sum->IsKindOf(XiRwExprOperatorImp::StaticClassId()));
  EXPECT_EQ(sum->GetTypeCode(), kLong);
}

TEST_F(RwExprTest, NullLiteralAndValueNodes) {
  const XiRwExpr null = Null();
  EXPECT_TRUE(null->IsNullLiteral());
  EXPECT_TRUE(null->IsConstant());
  EXPECT_EQ(null->GetTypeCode(), kLong);
  EXPECT_TRUE(Value(null)->IsNull());
  // Cloning drops the literal mark but keeps the value: the copy points to the very same null
  // value object, as the pointer comparison shows.
  const XiRwExpr clone(null->Clone());
  EXPECT_FALSE(clone->IsNullLiteral());
  EXPECT_EQ(Value(clone).Get(), Value(null).Get());
  XiExpr script;
  null->ToXiExpr(script, XiString());
  // A null still translates to a constant script expression; an empty handle is the result for an
  // error node.
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->IsConstant());
}

TEST_F(RwExprTest, ErrorNodeEvaluatesTrueAndTranslatesToNothing) {
  XiRwExpr error;
  XiRwExpr::MakeError(error, 12, XiString("Bad"));
  EXPECT_EQ(error->GetTypeCode(), kBool);
  EXPECT_TRUE(Value(error).AsBool());
  XiValueType type;
  EXPECT_EQ(error->GetType(type)->GetTypeCode(), XiTypeCode::Boolean);
  // Starts out filled, so the check below shows that translating an error empties the handle
  // instead of leaving the old expression in it.
  XiExpr script(XiExprValueImp::Make(XiValue::InitFromLong(1)));
  EXPECT_FALSE(error->ToXiExpr(script, XiString()));
  const XiRwExpr clone(error->Clone());
  EXPECT_EQ(Error(clone), "Bad");
  EXPECT_EQ(clone->GetPosition(), 12);
}

TEST_F(RwExprTest, MakeConstantTypes) {
  XiRwExpr node;
  EXPECT_EQ(XiRwExpr::MakeConstant(node, XiString("abc"), 0)->GetTypeCode(), kStr);
  XiValueType type;
  // The length is 4 for a text of three characters, one more than it holds.
  EXPECT_EQ(node->GetType(type)->GetLength(), 4);
  // The int16_t cast selects the overload that makes a kShort; a plain 3 is an int and would give
  // kLong.
  EXPECT_EQ(XiRwExpr::MakeConstant(node, int16_t(3), 0)->GetTypeCode(), kShort);
  EXPECT_EQ(XiRwExpr::MakeConstant(node, 2.5, 0)->GetTypeCode(), kDouble);
  // A float needs a factory of its own, since 2.5 passed to MakeConstant is a double and gives
  // kDouble.
  EXPECT_EQ(XiRwExpr::MakeFloatConstant(node, 2.5, 0)->GetTypeCode(), kFloat);
  EXPECT_EQ(XiRwExpr::MakeConstant(node, true, 0)->GetTypeCode(), kBool);
  XiDateTime day(new XiDateTimeImp());
  // The parts a date-time lacks decide its type: without a time it is kDate, without a date kTime,
  // and with both parts kDateTime.
  day->SetTimeless(true);
  EXPECT_EQ(XiRwExpr::MakeConstant(node, day, 0)->GetTypeCode(), kDate);
  XiDateTime clock(new XiDateTimeImp());
  clock->SetDateless(true);
  EXPECT_EQ(XiRwExpr::MakeConstant(node, clock, 0)->GetTypeCode(), kTime);
  EXPECT_EQ(XiRwExpr::MakeConstant(node, XiDateTime::InitFromParts(2024, 5, 1, 6, 30, 0, 0), 0)->GetTypeCode(),
            kDateTime);
  EXPECT_EQ(XiRwExpr::MakeConstant(node, 2.5, 0)->GetType(type)->GetScale(), 6);
  EXPECT_EQ(XiRwExpr::MakeFloatConstant(node, 2.5, 0)->GetType(type)->GetScale(), 6);
}

TEST_F(RwExprTest, ConvertConstantOnlyConvertsConstants) {
  XiRwExpr converted;
  XiRwExpr::ConvertConstant(converted, Long(7), kShort);
  EXPECT_EQ(converted->GetTypeCode(), kShort);
  EXPECT_EQ(converted->GetPosition(), 0);
  // Asking for kNumeric yields a kDouble constant, so a caller cannot count on getting exactly the
  // type it requested.
  XiRwExpr::ConvertConstant(converted, Long(7), kNumeric);
  EXPECT_EQ(converted->GetTypeCode(), kDouble);
  const XiRwExpr text = Text("7");
  // A text is not turned into a date. The result is the same node, so a caller finds out about a
  // refused conversion from the type, not from an error.
  XiRwExpr::ConvertConstant(converted, text, kDate);
  EXPECT_EQ(converted.Get(), text.Get());
  const XiRwExpr column = Column("Orders", XiTypeCode::LongInt, 1);
  XiRwExpr::ConvertConstant(converted, column, kShort);
  EXPECT_EQ(converted.Get(), column.Get());
  // The flag chooses between a copy and sharing: true gives a new column node, false another
  // handle to the same one.
  XiRwExpr::InitFromNode(converted, column, true);
  EXPECT_NE(converted.Get(), column.Get());
  EXPECT_TRUE(converted->IsColumn());
  XiRwExpr::InitFromNode(converted, column, false);
  EXPECT_EQ(converted.Get(), column.Get());
}

struct NullCompareCase {
  const char* name;
  int32_t mode;
  bool bothNull;
  bool expected[6]; // = != <= >= < >, null on the left
};

// For a null against 5, mode 0 makes <= and >= both true and < and > both false. Mode 1 places the
// null before every number, so <= and < hold; mode 2 places it after, so >= and > hold. Two nulls
// are equal, which makes =, <= and >= true.
const NullCompareCase kNullCompares[] = {
    {"ModeZero", 0, false, {false, true, true, true, false, false}},
    {"NullFirst", 1, false, {false, true, true, false, true, false}},
    {"NullLast", 2, false, {false, true, false, true, false, true}},
    {"TwoNullsFirst", 1, true, {true, false, true, true, false, false}},
};

class RwNullCompare : public RwExprTest, public ::testing::WithParamInterface<NullCompareCase> {};

TEST_P(RwNullCompare, ComparesUnderTheNullMode) {
  const NullCompareCase& c = GetParam();
  // The six comparison operators must keep consecutive codes in the order of the expected array,
  // because the distance from kRwEqual is the index into it.
  for (int32_t op = kRwEqual; op <= kRwGreater; ++op) {
    // Constructed directly because MakeBinary would fold two constants at once, and the null mode
    // passed to Value would then come too late.
    const XiRwExpr node(new XiRwExprOperatorImp(kBool, op, Null(), c.bothNull ? Null() : Long(5), 0));
    const XiValue value = Value(node, c.mode);
    // Comparing with a null gives a real true or false, not a null that would spread through the
    // rest of the condition.
    EXPECT_FALSE(value->IsNull());
    EXPECT_EQ(value.AsBool(), c.expected[op - kRwEqual]) << "operator " << op;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RwNullCompare, ::testing::ValuesIn(kNullCompares),
                         [](const ::testing::TestParamInfo<NullCompareCase>& info) { return std::string(info.param.name); });

TEST_F(RwExprTest, DivisionByZeroIsNullAndLongDivisionConverts) {
  EXPECT_TRUE(Value(XiRwExpr(new XiRwExprOperatorImp(kDouble, kRwDivide, Long(10), Long(0), 0)))->IsNull());
  // The expected number goes through the same kind of conversion from 3.5, so the test does not
  // settle how a half is rounded.
  XiValue expected = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  expected.CopyFrom(XiValue::InitFromDouble(3.5));
  // MakeBinary would type this quotient kDouble. Forcing kLong on the node makes it convert the
  // result to its declared type.
  const XiValue quotient = Value(XiRwExpr(new XiRwExprOperatorImp(kLong, kRwDivide, Long(7), Long(2), 0)));
  EXPECT_EQ(quotient->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(quotient.AsLong(), expected.AsLong());
  EXPECT_DOUBLE_EQ(Value(Binary(Long(7), kRwDivide, Long(2))).AsDouble(), 3.5);
}

TEST_F(RwExprTest, NullOperandsReadAsZeroInArithmetic) {
  // The null counts as 0, so the sum is 0 + 4 = 4 and is itself not null.
  const XiValue sum = Value(XiRwExpr(new XiRwExprOperatorImp(kLong, kRwAdd, Null(), Long(4), 0)));
  EXPECT_FALSE(sum->IsNull());
  EXPECT_EQ(sum.AsLong(), 4);
  // A combination the node does not compute stays null.
  EXPECT_TRUE(Value(XiRwExpr(new XiRwExprOperatorImp(kBool, kRwAdd, Long(1), Long(4), 0)))->IsNull());
}

//! A date (year 0: none) with a time of day (hour -1: none).
struct Moment {
  int32_t year, month, day, hour, minute;
};

//! The difference of two moments in days, the time of day as the fraction.
struct DaysCase {
  const char* name;
  Moment left, right;
  int32_t type; //!< kNone: refused
  double days;
};

const Moment kDt{2026, 11, 20, 6, 0}, kDt2{2026, 12, 30, 18, 0}, kD{2026, 11, 10, -1, -1}, kD2{2026, 12, 30, -1, -1},
    kT{0, 0, 0, 6, 0}, kT2{0, 0, 0, 18, 0};

// From 20 November 06:00 to 30 December 18:00 are 40 days and 12 hours, hence 40.5. Two plain
// dates give whole days as kLong: 10 November to 30 December is 20 + 30 = 50. Once a time of day
// is involved the result is kDouble, and a time without a date cannot be set against a full
// moment.
const DaysCase kDaysCases[] = {
    {"DateTimeLessDateTime", kDt2, kDt, kDouble, 40.5}, {"DateTimeLessDate", kDt, kD, kDouble, 10.25},
    {"DateLessDateTime", kD, kDt, kDouble, -10.25},     {"TimeLessDateTime", kT, kDt, kNone, 0},
    {"DateLessDate", kD2, kD, kLong, 50},               {"TimeLessTime", kT2, kT, kDouble, 0.5},
};

class RwDaysBetween : public RwExprTest, public ::testing::WithParamInterface<DaysCase> {
protected:
  static XiRwExpr At(const Moment& moment) {
    // Only a negative hour means that there is no time of day; hour 0 would be midnight. The last
    // two parts must then be -1 as well, since the 0 used otherwise would count as a given time.
    const bool timeless = moment.hour < 0;
    XiRwExpr out;
    return XiRwExpr::MakeConstant(out,
                                  XiDateTime::InitFromParts(moment.year, moment.month, moment.day, moment.hour,
                                                            timeless ? -1 : moment.minute, timeless ? -1 : 0,
                                                            timeless ? -1 : 0),
                                  0);
  }
};

TEST_P(RwDaysBetween, ASubtractionOfDatesAndTimesCountsDays) {
  const DaysCase& c = GetParam();
  const XiRwExpr difference = Binary(At(c.left), kRwSubtract, At(c.right), 3);
  if (c.type == kNone) {
    EXPECT_EQ(Error(difference), "Invalid type for operation");
    // An error node evaluates to true, so comparing its value with a number of days would mean
    // nothing.
    return;
  }
  ASSERT_EQ(Error(difference), "");
  EXPECT_EQ(difference->GetTypeCode(), c.type);
  const XiValue value = Value(difference);
  // The cast relies on XiTypeCode using the same numbers as the report type codes, here 3 and 5.
  EXPECT_EQ(static_cast<int32_t>(value->GetTypeCode()), c.type);
  EXPECT_DOUBLE_EQ(value.AsDouble(), c.days);
  // The same over operands that are not folded at once.
  const XiRwExpr live(new XiRwExprOperatorImp(c.type, kRwSubtract, At(c.left), At(c.right), 0));
  EXPECT_DOUBLE_EQ(Value(live).AsDouble(), c.days);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RwDaysBetween, ::testing::ValuesIn(kDaysCases),
                         [](const ::testing::TestParamInfo<DaysCase>& info) { return std::string(info.param.name); });

TEST_F(RwExprTest, AndOrSkipTheirRightOperand) {
  // The raw pointer is kept for reading the count, while rightNode holds the leaf and shares it
  // among the three operators below.
  auto* right = new CountingLeaf(1, false);
  const XiRwExpr rightNode(right);
  // A left operand of 0 settles the "and", and a nonzero 2 settles the "or", so neither needs the
  // right side and the count stays 0.
  EXPECT_FALSE(Value(XiRwExpr(new XiRwExprOperatorImp(kBool, kRwAnd, Long(0), rightNode, 0))).AsBool());
  EXPECT_TRUE(Value(XiRwExpr(new XiRwExprOperatorImp(kBool, kRwOr, Long(2), rightNode, 0))).AsBool());
  EXPECT_EQ(right->Evaluations(), 0);
  // Here the left side leaves the answer open, so the right operand is evaluated exactly once.
  EXPECT_TRUE(Value(XiRwExpr(new XiRwExprOperatorImp(kBool, kRwAnd, Long(2), rightNode, 0))).AsBool());
  EXPECT_EQ(right->Evaluations(), 1);
  EXPECT_TRUE(Value(Unary(Long(0), kRwNot)).AsBool());
}

TEST_F(RwExprTest, LikeMatchesThePatternIgnoringCase) {
  EXPECT_TRUE(Value(Binary(Text("Abacus"), kRwLike, Text("ab*"))).AsBool());
  // The pattern has to fit from the first character: "Cab" contains "ab" but does not begin with
  // it.
  EXPECT_FALSE(Value(Binary(Text("Cab"), kRwLike, Text("ab*"))).AsBool());
}

TEST_F(RwExprTest, OperatorTypes) {
  XiValueType type;
  XiRwExpr(new XiRwExprOperatorImp(kNumeric, kRwAdd, Long(1), Long(1), 0))->GetType(type);
  EXPECT_EQ(type->GetLength(), 13);
  EXPECT_EQ(type->GetScale(), 6);
  XiRwExpr(new XiRwExprOperatorImp(kDouble, kRwAdd, Long(1), Long(1), 0))->GetType(type);
  EXPECT_EQ(type->GetScale(), 6);
}

TEST_F(RwExprTest, UnknownOperatorGoesToTheFatalRoutine) {
  // The recording handler returns instead of ending the process, so evaluation carries on and has
  // to deliver something: a null.
  EXPECT_TRUE(Value(XiRwExpr(new XiRwExprOperatorImp(kBool, 99, Long(1), Long(1), 0)))->IsNull());
  // Negation takes one operand, so asking for its binary result type is an internal error and not
  // just a refused pair. The next call does the reverse with an addition over one operand.
  EXPECT_EQ(XiRwExpr::BinaryResultType(kRwNegate, kLong, kLong), kNone);
  EXPECT_EQ(Error(Unary(Long(1), kRwAdd)), "Internal error");
  // The messages follow the order of the three calls. The one from evaluation is spelled with a
  // capital "Error", so the texts are not interchangeable.
  EXPECT_EQ(FatalTexts(), (std::vector<std::string>{"Internal Error", "Internal error", "Internal error"}));
}

TEST_F(RwExprTest, FreezeKeepsVolatileLeavesAndFixesTheRest) {
  XiVariable amount;
  const XiRwExpr fixed = Binary(Column("Orders", XiTypeCode::LongInt, 4, &amount), kRwAdd, Long(1));
  XiRwExpr frozen;
  fixed->Freeze(frozen);
  ASSERT_TRUE(frozen->IsKindOf(XiRwExprValueImp::StaticClassId()));
  // Changed only after the freeze: the frozen copy keeps 4 + 1 = 5, while the original tree reads
  // the column again and gives 41.
  amount->GetValue().CopyFrom(XiValue::InitFromLong(40));
  EXPECT_EQ(Value(frozen).AsLong(), 5);
  EXPECT_EQ(Value(fixed).AsLong(), 41);

  const XiRwExpr page(new CountingLeaf(3, true));
  const XiRwExpr live = Binary(page, kRwAdd, Long(1));
  EXPECT_TRUE(live->IsVolatile());
  live->Freeze(frozen);
  // The volatile leaf stays itself, so the sum around it is rebuilt as an operator rather than
  // reduced to a value, and is still volatile.
  ASSERT_TRUE(frozen->IsKindOf(XiRwExprOperatorImp::StaticClassId()));
  EXPECT_TRUE(frozen->IsVolatile());
  EXPECT_EQ(Value(frozen).AsLong(), 4);
}

TEST_F(RwExprTest, CloneCopiesNodesAndSharesLeavesValues) {
  // The column keeps the sum from being folded, so there is a real operator node with operands to
  // copy.
  const XiRwExpr sum = Binary(Column("Orders", XiTypeCode::LongInt, 4), kRwAdd, Long(1), 6);
  const XiRwExpr clone(sum->Clone());
  EXPECT_NE(clone.Get(), sum.Get());
  EXPECT_EQ(clone->GetPosition(), 6);
  EXPECT_EQ(Value(clone).AsLong(), 5);
}

TEST_F(RwExprTest, CollectQueryNamesAddsEachOwnerOnce) {
  const XiRwExpr tree = Binary(Binary(Column("A", XiTypeCode::LongInt, 1), kRwAdd, Column("B", XiTypeCode::LongInt, 2)),
                               kRwAdd, Column("A", XiTypeCode::LongInt, 3));
  XiStringArray names(10);
  // "B" is in the list beforehand, so the walk must respect names already there. It adds only "A",
  // and adds it once although two columns belong to it.
  names.Append(XiString("B"));
  tree->CollectQueryNames(names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(*names.SlotAt(0), XiString("B"));
  EXPECT_EQ(*names.SlotAt(1), XiString("A"));
}

TEST_F(RwExprTest, FilterOfTheOwnersColumnReferencesItAndConvertsTheLiteral) {
  const XiRwExpr filter = Binary(Column("Orders", XiTypeCode::ShortInt, 4), kRwGreater, Long(10));
  XiExpr script;
  // The name given is the column's own owner, so the column becomes a variable reference and not
  // its present value.
  filter->ToXiExpr(script, XiString("Orders"));
  ASSERT_TRUE(script);
  EXPECT_EQ(script->GetOperator(), XiExprOperator::Greater);
  EXPECT_TRUE(script->GetOperand(0)->IsVariable());
  const XiExpr literal = script->GetOperand(1);
  ASSERT_TRUE(literal->IsConstant());
  // The literal was a kLong; it is converted to the column's kShort so that both sides of the
  // comparison have one type.
  EXPECT_EQ(literal->GetTypeCode(), XiExprType::ShortInt);
}

TEST_F(RwExprTest, OtherQueriesColumnsAreHandedOverAsValuesThatFollowTheirRecord) {
  XiVariable amount;
  const XiRwExpr filter =
      Binary(Column("Customers", XiTypeCode::VarString, 0, &amount), kRwEqual, Column("Orders", XiTypeCode::VarString, 0));
  // Set after the tree is built but before the translation. The quotes come through unchanged
  // because the operand is a value node, not script text to be parsed.
  amount->GetValue().CopyFrom(XiValue::InitFromText("O'Brien\" OR 1=1"));
  XiExpr script;
  filter->ToXiExpr(script, XiString("orders"));
  ASSERT_TRUE(script);
  const XiExpr left = script->GetOperand(0);
  ASSERT_TRUE(left->IsKindOf(XiExprValueImp::StaticClassId()));
  // The IsKindOf assertion above makes this cast valid. The value is read twice through this one
  // handle, before and after the variable changes.
  const XiValue held = static_cast<XiExprValueImp&>(*left).GetValue();
  EXPECT_EQ(held.AsString(), XiString("O'Brien\" OR 1=1"));
  // Letter case counts: the owner "Orders" is not "orders", so both are values.
  EXPECT_TRUE(script->GetOperand(1)->IsConstant());
  amount->GetValue().CopyFrom(XiValue::InitFromText("later"));
  EXPECT_EQ(held.AsString(), XiString("later")) << "the value node shares the column's value";
}

TEST_F(RwExprTest, TranslatesUnaryAndLike) {
  XiExpr script;
  const XiRwExpr column = Column("Orders", XiTypeCode::LongInt, 1);
  Unary(column, kRwNegate)->ToXiExpr(script, XiString("Orders"));
  ASSERT_TRUE(script);
  EXPECT_EQ(script->GetOperator(), XiExprOperator::Minus);
  // The same script handle is used again; the translation replaces the expression left by the
  // negation.
  Binary(Column("Orders", XiTypeCode::VarString, 0), kRwLike, Text("a*"))->ToXiExpr(script, XiString("Orders"));
  ASSERT_TRUE(script);
  EXPECT_EQ(script->GetOperator(), XiExprOperator::Like);
}

TEST_F(RwExprTest, VariableNodeEvaluatesItsScriptExpression) {
  const XiExprContext context(new XiExprContextImp(1));
  XiRwExpr node;
  XiRwExpr::MakeVariable(node, XiExprValueImp::Make(XiValue::InitFromLong(8)), context, 2);
  EXPECT_EQ(node->GetTypeCode(), kLong);
  EXPECT_EQ(Value(node).AsLong(), 8);
  XiExpr script;
  node->ToXiExpr(script, XiString());
  const XiRwExpr clone(node->Clone());
  XiExpr cloned;
  clone->ToXiExpr(cloned, XiString());
  // The clone leads to a script expression object of its own, where a cloned constant node shares
  // its value.
  EXPECT_NE(cloned.Get(), script.Get());
  EXPECT_EQ(Value(clone).AsLong(), 8);
}

TEST_F(RwExprTest, QueryReferenceFindsTheLineOfItsNameOnce) {
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLine line;
  // The new line goes in behind the first slot, so a fresh report must already hold a line there.
  report->LineGroup().InsertQueryOpenAfter(line, *report->LineGroup().LineSlotAt(0));
  static_cast<XiRwReportQueryOpenImp&>(*line).SetQueryName(XiString("Orders"));
  const XiRwExpr found(new XiRwExprQueryImp(XiString("Orders"), report.Get(), 1));
  const XiRwExpr missing(new XiRwExprQueryImp(XiString("orders"), report.Get(), 1));
  EXPECT_EQ(static_cast<XiRwExprQueryImp&>(*found).GetQueryLine().Get(), line.Get());
  // This first lookup fails because letter case counts, and the node remembers that outcome.
  EXPECT_FALSE(static_cast<XiRwExprQueryImp&>(*missing).GetQueryLine());
  XiRwReportLine later;
  report->LineGroup().InsertQueryOpenAfter(later, line);
  static_cast<XiRwReportQueryOpenImp&>(*later).SetQueryName(XiString("orders"));
  // A line named "orders" now exists, but the node does not search again. A query reference must
  // therefore not be resolved before the lines are in place.
  EXPECT_FALSE(static_cast<XiRwExprQueryImp&>(*missing).GetQueryLine());
  EXPECT_EQ(Value(found).AsString(), XiString("Orders"));
  EXPECT_EQ(found->GetTypeCode(), kStr);
  const XiRwExpr clone(found->Clone());
  EXPECT_EQ(static_cast<XiRwExprQueryImp&>(*clone).GetQueryLine().Get(), line.Get());
}

} // namespace
