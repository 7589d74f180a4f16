/*
 * Builds binary expression nodes over literals and fake variable nodes, evaluates them and checks
 * type, value, reported errors and the order in which operands are read. Most tests evaluate
 * through the fixture, whose context collects the errors and sets how nulls compare; tests of
 * other null modes make their own context. Fake nodes given the shared log append their names when
 * they are read, so evaluation order and skipped operands show up as text. Two kinds of nothing
 * are kept apart throughout: an empty handle when the node itself is unusable, and a null value
 * when its operands yield no result. The last part nests operator nodes in one another and expects
 * the same answers as with plain operands.
 */
#include "script/expr/XiExprBinary.h"

#include "core/XiError.h"
#include "core/tests/FakeValueObject.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/tests/ExprTestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace xiexprbinaryevaluatetest {

namespace {

using Op = XiExprOperator;
using T = XiExprType;
using C = XiTypeCode;

// The ends of the 32-bit range, used where a result has to wrap or a negation does not fit.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class XiExprBinaryEvaluate : public ::testing::Test {
protected:
  void SetUp() override { InstallExprForTests(); }

  XiValue Run(const XiExpr& node) { return node->Evaluate(*context); }
  // Tells only that some error was reported, not which one; a test that provokes several must
  // clear the sink between them.
  bool Reported() { return ExprSinkHasError(context->GetErrorSink()); }

  // The argument is the null mode. Under mode 1, used by each test that calls Run, a null compares
  // as below 5 and as equal to another null.
  XiExprContext context{new XiExprContextImp(1)};
  std::string log;
};

XiExpr Binary(Op op, const XiExpr& left, const XiExpr& right) {
  return XiExprBinaryImp::Make(op, left, right);
}

//! A date, time or date-time value as "YYYY-MM-DD HH:mm:ss.SSS", with "-" for
//! the part its type does not have.
std::string Stamp(const XiValue& value) {
  // The parts are read only after normalising, so the text shows calendar values. A Date of 28
  // February 2004 gives "2004-02-28 -", and a Time just before midnight gives "- 23:59:59.750".
  XiDateTime dateTime = value.AsDateTime();
  dateTime->Normalise(true);
  const C code = value->GetTypeCode();
  char text[64];
  std::string stamp;
  if (code != C::Time) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", dateTime->GetYear(), dateTime->GetMonth(),
                  dateTime->GetDay());
    stamp += text;
  } else {
    stamp += "-";
  }
  if (code != C::Date) {
    std::snprintf(text, sizeof text, " %02d:%02d:%02d.%03d", dateTime->GetHour(),
                  dateTime->GetMinute(), dateTime->GetSecond(), dateTime->GetMillisecond());
    stamp += text;
  } else {
    stamp += " -";
  }
  return stamp;
}

// Integer arithmetic ---------------------------------------------------------------------

struct IntegerCase {
  Op op;
  int32_t left;
  int32_t right;
  int32_t expected;
};

class XiExprBinaryInteger : public XiExprBinaryEvaluate,
                            public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(XiExprBinaryInteger, WrapsAt32Bits) {
  const IntegerCase& c = GetParam();
  const XiExpr node = Binary(c.op, Long(c.left), Long(c.right));
  // The result type is settled when the node is made, from its operand types, so it can be checked
  // before anything is evaluated.
  ASSERT_EQ(node->GetTypeCode(), T::LongInt);
  const XiValue value = Run(node);
  ASSERT_TRUE(value);
  EXPECT_FALSE(value->IsNull());
  EXPECT_EQ(value.AsLong(), c.expected);
}

// 65536 * 65536 is 2^32 and wraps to 0; kMin * -1 would be 2^31 and wraps back to kMin. Modulo
// takes the sign of the left operand, and kMin modulo -1 must give 0, a case where the plain C++
// operator is undefined. Shifts use the low five bits of the count: 33 shifts by 1, -1 by 31 and
// 40 by 8. Shifting right keeps the sign, so -8 becomes -4.
const IntegerCase kXiExprBinaryIntegerCases[] = {
    IntegerCase{Op::Add, kMax, 1, kMin}, IntegerCase{Op::Subtract, kMin, 1, kMax},
    IntegerCase{Op::Times, 65536, 65536, 0}, IntegerCase{Op::Times, kMin, -1, kMin},
    IntegerCase{Op::Times, -6, 7, -42}, IntegerCase{Op::Modulo, 7, -2, 1},
    IntegerCase{Op::Modulo, -7, 2, -1}, IntegerCase{Op::Modulo, kMin, -1, 0},
    IntegerCase{Op::ShiftLeft, 1, 33, 2}, IntegerCase{Op::ShiftLeft, 1, 31, kMin},
    IntegerCase{Op::ShiftLeft, 3, -1, kMin}, IntegerCase{Op::ShiftRight, -8, 1, -4},
    IntegerCase{Op::ShiftRight, -1, 40, -1}, IntegerCase{Op::ShiftRight, kMin, 31, -1},
    IntegerCase{Op::BitAnd, 6, 3, 2}, IntegerCase{Op::BitXor, 6, 3, 5},
    IntegerCase{Op::BitOr, 6, 3, 7}};

INSTANTIATE_TEST_SUITE_P(
    Operators, XiExprBinaryInteger,
    ::testing::ValuesIn(kXiExprBinaryIntegerCases));

// Two integers still divide to a Double, 7 / 2 being 3.5. In the other operators one Double
// operand is enough to make the result floating.
TEST_F(XiExprBinaryEvaluate, DivisionIsFloating) {
  const XiExpr node = Binary(Op::Divide, Long(7), Long(2));
  const XiValue value = Run(node);
  EXPECT_EQ(value->GetTypeCode(), C::Double);
  EXPECT_DOUBLE_EQ(value.AsDouble(), 3.5);
  EXPECT_DOUBLE_EQ(Run(Binary(Op::Times, Real(1.5), Long(3))).AsDouble(), 4.5);
  EXPECT_DOUBLE_EQ(Run(Binary(Op::Subtract, Real(1.0), Real(0.25))).AsDouble(), 0.75);
}

// 1e309 lies beyond the range of a Double, so the result is infinity and not a null.
TEST_F(XiExprBinaryEvaluate, FloatingOverflowGivesInfinity) {
  const XiValue value = Run(Binary(Op::Times, Real(1e308), Real(10.0)));
  EXPECT_TRUE(std::isinf(value.AsDouble()));
}

// The divisor is evaluated first. Once it proves to be zero the answer is a null value with an
// error, and the empty log shows that the left operand was not read.
TEST_F(XiExprBinaryEvaluate, ZeroDivisorReportsAndSkipsTheLeftOperand) {
  const XiExpr call = VariableNode("f", C::LongInt, &log);
  const XiValue value = Run(Binary(Op::Divide, call, Long(0)));
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsNull());
  EXPECT_TRUE(Reported());
  EXPECT_EQ(log, "");
}

TEST_F(XiExprBinaryEvaluate, ModuloByZeroReports) {
  const XiValue value = Run(Binary(Op::Modulo, Long(5), Long(0)));
  EXPECT_TRUE(value->IsNull());
  EXPECT_TRUE(Reported());
}

// NaN is not equal to zero, so it passes the test for a zero divisor and the quotient simply
// becomes NaN, without a report.
TEST_F(XiExprBinaryEvaluate, NaNDivisorIsNotZero) {
  const XiValue value = Run(Binary(Op::Divide, Long(1), Real(std::nan(""))));
  EXPECT_FALSE(Reported());
  EXPECT_TRUE(std::isnan(value.AsDouble()));
}

// These variables have a value that is null. Arithmetic reads it as 0 and joining reads it as
// empty text, so the results are not null; an operand that has no value object at all behaves
// differently.
TEST_F(XiExprBinaryEvaluate, NullOperandsReadAsZeroOrEmpty) {
  const XiExpr x = VariableNode("x", C::LongInt);
  const XiValue sum = Run(Binary(Op::Add, x, Long(1)));
  EXPECT_FALSE(sum->IsNull());
  EXPECT_EQ(sum.AsLong(), 1);
  EXPECT_EQ(Run(Binary(Op::Times, x, Long(5))).AsLong(), 0);
  const XiExpr s = VariableNode("s", C::VarString);
  EXPECT_EQ(std::string(Run(Binary(Op::Add, s, Text("t"))).AsString().GetText()), "t");
}

// One text operand turns the addition into joining, and the number is converted to its text "12".
TEST_F(XiExprBinaryEvaluate, AddConcatenatesTexts) {
  const XiValue value = Run(Binary(Op::Add, Text("ab"), Long(12)));
  EXPECT_EQ(value->GetTypeCode(), C::VarString);
  EXPECT_EQ(std::string(value.AsString().GetText()), "ab12");
}

// Compound assignments ----------------------------------------------------------------------

TEST_F(XiExprBinaryEvaluate, CompoundAssignmentWritesTheTarget) {
  // The new value must show up twice, in the answer and in the variable itself: 4 + 3 gives 7 in
  // both.
  const XiExpr x = ValueNode("x", XiValue::InitFromLong(4));
  const XiValue answer = Run(Binary(Op::AddAssign, x, Long(3)));
  EXPECT_EQ(answer.AsLong(), 7);
  EXPECT_EQ(AsFake(x).Variable()->GetValue().AsLong(), 7);
}

// The node has the type of its target and not that of the division: 3.5 is converted into the
// LongInt variable, and both the answer and the variable hold 3.
TEST_F(XiExprBinaryEvaluate, CompoundDivisionConvertsIntoTheVariable) {
  const XiExpr x = ValueNode("x", XiValue::InitFromLong(7));
  const XiExpr node = Binary(Op::DivideAssign, x, Long(2));
  EXPECT_EQ(node->GetTypeCode(), T::LongInt);
  const XiValue answer = Run(node);
  EXPECT_EQ(answer->GetTypeCode(), C::LongInt);
  EXPECT_EQ(answer.AsLong(), 3);
  EXPECT_EQ(AsFake(x).Variable()->GetValue().AsLong(), 3);
}

// The divisor is tested before anything is written, so the null answer does not reach the
// variable, which keeps its 7 through both operators.
TEST_F(XiExprBinaryEvaluate, CompoundByZeroLeavesTheTarget) {
  const XiExpr x = ValueNode("x", XiValue::InitFromLong(7));
  EXPECT_TRUE(Run(Binary(Op::DivideAssign, x, Long(0)))->IsNull());
  EXPECT_TRUE(Reported());
  EXPECT_EQ(AsFake(x).Variable()->GetValue().AsLong(), 7);
  EXPECT_TRUE(Run(Binary(Op::ModuloAssign, x, Long(0)))->IsNull());
  EXPECT_EQ(AsFake(x).Variable()->GetValue().AsLong(), 7);
}

TEST_F(XiExprBinaryEvaluate, CompoundIntegerOperators) {
  // Each line works on what the one before it left in x: 6 shifted by 2 is 24, xor 1 is 25, modulo
  // 7 is 4, times 2 is 8, minus 11 is -3. Changing the order changes every number that follows.
  const XiExpr x = ValueNode("x", XiValue::InitFromLong(6));
  EXPECT_EQ(Run(Binary(Op::ShiftLeftAssign, x, Long(2))).AsLong(), 24);
  EXPECT_EQ(Run(Binary(Op::BitXorAssign, x, Long(1))).AsLong(), 25);
  EXPECT_EQ(Run(Binary(Op::ModuloAssign, x, Long(7))).AsLong(), 4);
  // A LongInt-typed node multiplies LongInt readings: 2.6 reads as 2.
  EXPECT_EQ(Run(Binary(Op::TimesAssign, x, Real(2.6))).AsLong(), 8);
  EXPECT_EQ(Run(Binary(Op::SubtractAssign, x, Long(11))).AsLong(), -3);
  EXPECT_EQ(AsFake(x).Variable()->GetValue().AsLong(), -3);
}

// The operand types suit an addition, so the node is typed as LongInt; only evaluation finds that
// a literal has no variable to write to, and the answer is null instead of 3.
TEST_F(XiExprBinaryEvaluate, CompoundAssignmentWithoutTargetAssignsNothing) {
  const XiExpr node = Binary(Op::AddAssign, Long(1), Long(2));
  ASSERT_EQ(node->GetTypeCode(), T::LongInt);
  const XiValue value = Run(node);
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsNull());
}

// 2004 is a leap year, so three days after 28 February is 2 March. The second assignment starts
// from that stored date, and two days back is 29 February.
TEST_F(XiExprBinaryEvaluate, CompoundDateAssignment) {
  const XiExpr d = ValueNode("d", XiValue::InitFromDateTime(DateOf(2004, 2, 28)));
  const XiValue answer = Run(Binary(Op::AddAssign, d, Long(3)));
  EXPECT_EQ(Stamp(answer), "2004-03-02 -");
  EXPECT_EQ(Stamp(AsFake(d).Variable()->GetValue()), "2004-03-02 -");
  EXPECT_EQ(Stamp(Run(Binary(Op::SubtractAssign, d, Long(2)))), "2004-02-29 -");
}

// Comparisons ----------------------------------------------------------------------------------

enum Answer { kNull, kFalse, kTrue };

// A missing value and a null value both become kNull here, so a test that has to tell them apart
// must look at the value itself.
Answer AnswerOf(const XiValue& value) {
  if (!value || value->IsNull())
    return kNull;
  return value.AsBool() ? kTrue : kFalse;
}

// The left operand is null in each row; rightNull chooses whether it meets another null or the
// number 5.
struct NullCompareCase {
  int32_t mode;
  Op op;
  bool rightNull;
  Answer expected;
};

class XiExprBinaryNullCompare : public XiExprBinaryEvaluate,
                                public ::testing::WithParamInterface<NullCompareCase> {};

TEST_P(XiExprBinaryNullCompare, FollowsTheContextsNullMode) {
  const NullCompareCase& c = GetParam();
  // The row's mode needs its own context, because the one of the fixture is fixed at mode 1.
  const XiExprContext modeContext(new XiExprContextImp(c.mode));
  const XiExpr right = c.rightNull ? VariableNode("y", C::LongInt) : Long(5);
  const XiExpr node = Binary(c.op, VariableNode("x", C::LongInt), right);
  EXPECT_EQ(AnswerOf(node->Evaluate(*modeContext)), c.expected);
}

// In mode 0 a comparison that meets a null answers null. In mode 1 a null orders below 5, so
// "less" is true. In mode 2 it orders above 5, so "less" is false and "greater or equal" is true.
// Modes 1 and 2 both take two nulls as equal.
const NullCompareCase kModesCases[] = {
    NullCompareCase{1, Op::Equal, true, kTrue},
    NullCompareCase{1, Op::Less, false, kTrue},
    NullCompareCase{1, Op::Greater, false, kFalse},
    NullCompareCase{1, Op::NotEqual, false, kTrue},
    NullCompareCase{0, Op::Equal, true, kNull},
    NullCompareCase{0, Op::Less, false, kNull},
    NullCompareCase{0, Op::Greater, false, kNull},
    NullCompareCase{2, Op::Less, false, kFalse},
    NullCompareCase{2, Op::GreaterOrEqual, false, kTrue},
    NullCompareCase{2, Op::Equal, true, kTrue}};

INSTANTIATE_TEST_SUITE_P(
    Modes, XiExprBinaryNullCompare,
    ::testing::ValuesIn(kModesCases));

struct CompareCase {
  Op op;
  int32_t left;
  int32_t right;
  bool expected;
};

class XiExprBinaryCompare : public XiExprBinaryEvaluate,
                            public ::testing::WithParamInterface<CompareCase> {};

TEST_P(XiExprBinaryCompare, GivesBoolean) {
  const CompareCase& c = GetParam();
  const XiValue value = Run(Binary(c.op, Long(c.left), Long(c.right)));
  ASSERT_EQ(value->GetTypeCode(), C::Boolean);
  EXPECT_EQ(AnswerOf(value), c.expected ? kTrue : kFalse);
}

// Each operator has one row that holds and one that does not, and equal operands separate "less"
// from "less or equal": 2 against 2 is false for the first and true for the second.
const CompareCase kXiExprBinaryCompareCases[] = {
    CompareCase{Op::LessOrEqual, 2, 2, true}, CompareCase{Op::LessOrEqual, 3, 2, false},
    CompareCase{Op::GreaterOrEqual, 2, 3, false}, CompareCase{Op::GreaterOrEqual, 2, 2, true},
    CompareCase{Op::Less, 1, 2, true}, CompareCase{Op::Less, 2, 2, false},
    CompareCase{Op::Greater, 3, 2, true}, CompareCase{Op::Greater, 2, 3, false},
    CompareCase{Op::Equal, 2, 2, true}, CompareCase{Op::Equal, 2, 3, false},
    CompareCase{Op::NotEqual, 2, 3, true}, CompareCase{Op::NotEqual, 2, 2, false}};

INSTANTIATE_TEST_SUITE_P(
    Operators, XiExprBinaryCompare,
    ::testing::ValuesIn(kXiExprBinaryCompareCases));

// Neither case nor a trailing blank is ignored, so "abc " and "abc" are different texts.
TEST_F(XiExprBinaryEvaluate, TextsCompareCaseSensitivelyWithBlanks) {
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Equal, Text("abc"), Text("abc")))), kTrue);
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Equal, Text("abc"), Text("ABC")))), kFalse);
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Equal, Text("abc "), Text("abc")))), kFalse);
}

TEST_F(XiExprBinaryEvaluate, PairWithoutComparisonIsNullInEveryMode) {
  for (int32_t mode = 0; mode <= 2; ++mode) {
    const XiExprContext modeContext(new XiExprContextImp(mode));
    const XiExpr flag = ValueNode("flag", XiValue::InitFromBool(true));
    const XiExpr text = ValueNode("text", XiValue::InitFromText("x"));
    // The declared types let the node pass typing as a comparison of two LongInts, while the
    // values are really a Boolean and a text. The mismatch therefore appears only at evaluation,
    // where no null mode gives it an answer.
    AsFake(flag).SetDeclaredType(T::LongInt);
    AsFake(text).SetDeclaredType(T::LongInt);
    const XiExpr node = Binary(Op::Equal, flag, text);
    ASSERT_EQ(node->GetTypeCode(), T::Boolean);
    EXPECT_EQ(AnswerOf(node->Evaluate(*modeContext)), kNull) << "mode " << mode;
  }
}

// Two object operands have no comparison and answer null, even in mode 1. Against the null literal
// the answer is a real Boolean, and it turns true once the variable has been given an empty
// object.
TEST_F(XiExprBinaryEvaluate, ObjectsCompareOnlyWithNull) {
  XiValueObjectDef classDef(new FakeValueObjectDef("Thing"));
  const XiValueType type = MakeObjectType(classDef);
  const XiExpr first = VariableNode("o1", type);
  const XiExpr second = VariableNode("o2", type);
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Equal, first, second))), kNull);
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Equal, first, Null()))), kFalse);
  AsFake(first).Variable()->GetValue()->SetObjectValue(XiValueObject());
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Equal, first, Null()))), kTrue);
}

TEST_F(XiExprBinaryEvaluate, DatesCompare) {
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Less, DateLiteral(2004, 2, 28), DateLiteral(2004, 3, 1)))), kTrue);
  // The variable d has no date yet. In mode 1 a null against a value is plainly unequal, so the
  // answer is false and not null.
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Equal, VariableNode("d", C::Date), Text("2004-02-28")))), kFalse);
}

// Patterns ---------------------------------------------------------------------------------------

struct MatchCase {
  Op op;
  const char* subject;
  const char* pattern;
  bool expected;
};

class XiExprBinaryMatch : public XiExprBinaryEvaluate, public ::testing::WithParamInterface<MatchCase> {};

// The pattern must cover the whole subject: "a" does not match "ab", and "a?" does not match
// "abc".
TEST_P(XiExprBinaryMatch, MatchesWholeSubject) {
  const MatchCase& c = GetParam();
  const XiValue value = Run(Binary(c.op, Text(c.subject), Text(c.pattern)));
  EXPECT_EQ(AnswerOf(value), c.expected ? kTrue : kFalse);
}

// A star stands for any run of characters, including none, and a question mark for exactly one.
// Like ignores case, while Exactly respects it: "A*" matches "abc" only under Like. A star inside
// the subject is an ordinary character, and a trailing blank in it counts.
const MatchCase kPatternsCases[] = {
    MatchCase{Op::Like, "abc", "A*", true}, MatchCase{Op::Like, "abc", "?B?", true},
    MatchCase{Op::Like, "", "*", true}, MatchCase{Op::Like, "ab", "a", false},
    MatchCase{Op::Like, "a*c", "a*", true}, MatchCase{Op::Like, "abc ", "abc", false},
    MatchCase{Op::Like, "abc", "a?", false}, MatchCase{Op::Exactly, "abc", "A*", false},
    MatchCase{Op::Exactly, "abc", "a*", true}};

INSTANTIATE_TEST_SUITE_P(
    Patterns, XiExprBinaryMatch,
    ::testing::ValuesIn(kPatternsCases));

// Logic --------------------------------------------------------------------------------------------

TEST_F(XiExprBinaryEvaluate, LogicalOperatorsShortCircuit) {
  // This variable is null and logs its name when read, so the log shows whether the right side was
  // reached.
  const XiExpr f = VariableNode("f", C::Boolean, &log);
  const XiValue andValue = Run(Binary(Op::And, Bool(false), f));
  EXPECT_EQ(andValue->GetTypeCode(), C::Boolean);
  EXPECT_EQ(AnswerOf(andValue), kFalse);
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Or, Bool(true), f))), kTrue);
  EXPECT_EQ(log, "");
  // Now the left side does not decide the answer, so f is read; its null counts as false. The log
  // must then hold this one reading and none from the two lines above.
  EXPECT_EQ(AnswerOf(Run(Binary(Op::And, Bool(true), f))), kFalse);
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Or, Bool(false), Bool(true)))), kTrue);
  EXPECT_EQ(log, "f");
}

// Evaluation order ----------------------------------------------------------------------------------

struct OrderCase {
  Op op;
  C left;
  C right;
  const char* order;
};

class XiExprBinaryOrder : public XiExprBinaryEvaluate, public ::testing::WithParamInterface<OrderCase> {};

// The operands are variables whose values are null, which decides some rows: a null divisor counts
// as zero and stops the division after "r", and a null left side ends And but lets Or go on to
// "r".
TEST_P(XiExprBinaryOrder, EvaluatesOperandsInTheOperatorsOrder) {
  const OrderCase& c = GetParam();
  const XiExpr node = Binary(c.op, VariableNode("l", c.left, &log), VariableNode("r", c.right, &log));
  // An Invalid node would evaluate nothing and leave the log empty, so this check keeps a typing
  // problem from looking like a wrong order.
  ASSERT_NE(node->GetTypeCode(), T::Invalid);
  (void)Run(node);
  EXPECT_EQ(log, c.order);
}

// Arithmetic, joining, bit and pattern operators read the right operand first; comparisons read
// the left first. When a number is added to a date, the date is read first on whichever side it
// stands. The entry "&l" belongs to a compound assignment, which takes its target before it reads
// the right operand.
const OrderCase kXiExprBinaryOrderCases[] = {
    OrderCase{Op::Add, C::LongInt, C::LongInt, "r,l"},
    OrderCase{Op::Subtract, C::Double, C::LongInt, "r,l"},
    OrderCase{Op::Add, C::VarString, C::VarString, "r,l"},
    OrderCase{Op::Times, C::LongInt, C::LongInt, "r,l"},
    OrderCase{Op::Divide, C::LongInt, C::LongInt, "r"}, // null divisor: zero
    OrderCase{Op::ShiftLeft, C::LongInt, C::LongInt, "r,l"},
    OrderCase{Op::BitAnd, C::LongInt, C::LongInt, "r,l"},
    OrderCase{Op::Like, C::VarString, C::VarString, "r,l"},
    OrderCase{Op::Exactly, C::VarString, C::VarString, "r,l"},
    OrderCase{Op::Less, C::LongInt, C::LongInt, "l,r"},
    OrderCase{Op::Equal, C::VarString, C::VarString, "l,r"},
    OrderCase{Op::Add, C::Date, C::LongInt, "l,r"},
    OrderCase{Op::Add, C::LongInt, C::Date, "r,l"},
    OrderCase{Op::Add, C::Time, C::LongInt, "l,r"},
    OrderCase{Op::Subtract, C::Date, C::LongInt, "l,r"},
    OrderCase{Op::Subtract, C::Date, C::Date, "l,r"},
    OrderCase{Op::Subtract, C::Time, C::Time, "l,r"},
    OrderCase{Op::And, C::Boolean, C::Boolean, "l"},
    OrderCase{Op::Or, C::Boolean, C::Boolean, "l,r"},
    OrderCase{Op::AddAssign, C::LongInt, C::LongInt, "&l,r"}};

INSTANTIATE_TEST_SUITE_P(
    Operators, XiExprBinaryOrder,
    ::testing::ValuesIn(kXiExprBinaryOrderCases));

// Dates and times ------------------------------------------------------------------------------------

TEST_F(XiExprBinaryEvaluate, DatePlusAndMinusDays) {
  // 28 February is day 59 of the year, so going back 59 days lands on 31 December of the year
  // before, and going back 30 on 29 January. The number may stand on either side of the plus sign.
  const XiExpr d = DateLiteral(2004, 2, 28);
  const XiValue later = Run(Binary(Op::Add, d, Long(1)));
  EXPECT_EQ(later->GetTypeCode(), C::Date);
  EXPECT_EQ(Stamp(later), "2004-02-29 -");
  EXPECT_EQ(Stamp(Run(Binary(Op::Add, Long(1), d))), "2004-02-29 -");
  EXPECT_EQ(Stamp(Run(Binary(Op::Subtract, d, Long(30)))), "2004-01-29 -");
  EXPECT_EQ(Stamp(Run(Binary(Op::Add, d, Long(-59)))), "2003-12-31 -");
}

// Only the calendar part moves: the day rolls over into the next month and year while 22:15 stays
// as it was.
TEST_F(XiExprBinaryEvaluate, DateTimePlusDaysKeepsTheTime) {
  const XiExpr stamp = Literal(XiValue::InitFromDateTime(XiDateTime::InitFromParts(2004, 12, 31, 22, 15, 0, 0)));
  const XiValue value = Run(Binary(Op::Add, stamp, Long(1)));
  EXPECT_EQ(value->GetTypeCode(), C::DateTime);
  EXPECT_EQ(Stamp(value), "2005-01-01 22:15:00.000");
}

// The result is left minus right in whole days. It is 2 because 29 February lies between the
// dates, and swapping the operands changes the sign.
TEST_F(XiExprBinaryEvaluate, DateDifferenceInDays) {
  const XiValue value = Run(Binary(Op::Subtract, DateLiteral(2004, 3, 1), DateLiteral(2004, 2, 28)));
  EXPECT_EQ(value->GetTypeCode(), C::LongInt);
  EXPECT_EQ(value.AsLong(), 2);
  EXPECT_EQ(Run(Binary(Op::Subtract, DateLiteral(2004, 2, 28), DateLiteral(2004, 3, 1))).AsLong(), -2);
}

// From 9:59:59.000 to 10:00:01.500 is two and a half seconds, counted across the full hour.
TEST_F(XiExprBinaryEvaluate, TimeDifferenceInMilliseconds) {
  const XiValue value =
      Run(Binary(Op::Subtract, TimeLiteral(10, 0, 1, 500), TimeLiteral(9, 59, 59, 0)));
  EXPECT_EQ(value.AsLong(), 2500);
}

// The first four numbers make up the starting time; the field milliseconds is the amount that gets
// added or subtracted.
struct TimeCase {
  Op op;
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t millisecond;
  int32_t milliseconds;
  const char* expected;
};

class XiExprBinaryTime : public XiExprBinaryEvaluate, public ::testing::WithParamInterface<TimeCase> {};

// The result stays a Time and carries no day, so passing midnight in either direction wraps
// around.
TEST_P(XiExprBinaryTime, MovesWithinTheDay) {
  const TimeCase& c = GetParam();
  const XiExpr time = TimeLiteral(c.hour, c.minute, c.second, c.millisecond);
  const XiValue value = Run(Binary(c.op, time, Long(c.milliseconds)));
  ASSERT_EQ(value->GetTypeCode(), C::Time);
  EXPECT_FALSE(value->IsNull());
  EXPECT_EQ(Stamp(value), c.expected);
}

// Results are taken modulo 86,400,000 ms, one day, so a whole day changes nothing and 01:00 less
// two hours is 23:00. Subtracting kMin means adding 2,147,483,648 ms, which is 24 days and
// 20:31:23.648. That amount does not fit in 32 bits: if negating kMin wrapped back to kMin, the
// result would be 03:28:36.352.
const TimeCase kXiExprBinaryTimeCases[] = {
    TimeCase{Op::Add, 23, 59, 59, 500, 250, "- 23:59:59.750"},
    TimeCase{Op::Add, 23, 59, 59, 900, 200, "- 00:00:00.100"},
    TimeCase{Op::Subtract, 0, 0, 0, 100, 200, "- 23:59:59.900"},
    TimeCase{Op::Subtract, 12, 0, 0, 0, 86400000, "- 12:00:00.000"},
    TimeCase{Op::Add, 1, 0, 0, 0, -7200000, "- 23:00:00.000"},
    TimeCase{Op::Subtract, 0, 0, 0, 0, kMin, "- 20:31:23.648"},
    TimeCase{Op::Add, 0, 0, 0, 0, kMax, "- 20:31:23.647"}};

INSTANTIATE_TEST_SUITE_P(
    Operators, XiExprBinaryTime,
    ::testing::ValuesIn(kXiExprBinaryTimeCases));

TEST_F(XiExprBinaryEvaluate, NumberPlusTime) {
  EXPECT_EQ(Stamp(Run(Binary(Op::Add, Long(1000), TimeLiteral(8, 0, 0, 0)))), "- 08:00:01.000");
}

// Operands that give nothing -----------------------------------------------------------------------

TEST_F(XiExprBinaryEvaluate, InvalidNodeAnswersNoValue) {
  // A missing operand, a pattern match on two numbers and an operator that is not binary each
  // leave the node without a type. Evaluation then gives an empty handle, not a null value.
  EXPECT_FALSE(Run(Binary(Op::Add, XiExpr(), Long(1))));
  EXPECT_FALSE(Run(Binary(Op::Like, Long(1), Long(2))));
  EXPECT_FALSE(Run(Binary(Op::Conditional, Long(1), Long(2))));
}

TEST_F(XiExprBinaryEvaluate, OperandWithoutValueGivesNullAnswer) {
  // The variable exists but has no value object, and the declared type is set by hand so that the
  // node still passes typing. This is a different case from a null value, which arithmetic would
  // read as 0.
  const XiExpr empty(new FakeVariableNode("v", XiVariable(new XiVariableImp()), nullptr));
  AsFake(empty).SetDeclaredType(T::LongInt);
  const Op operators[] = {Op::Add,   Op::Subtract, Op::Times, Op::Divide,   Op::Modulo,
                          Op::ShiftLeft, Op::BitOr, Op::Less, Op::Equal, Op::AddAssign};
  for (Op op : operators) {
    // Both sides are tried because the operators read their operands in different orders, and a
    // missing value must give the same null answer whether it is met first or second.
    for (bool emptyOnLeft : {true, false}) {
      const XiExpr left = emptyOnLeft ? empty : Long(1);
      const XiExpr right = emptyOnLeft ? Long(1) : empty;
      const XiExpr node = Binary(op, left, right);
      ASSERT_NE(node->GetTypeCode(), T::Invalid) << static_cast<int>(op);
      const XiValue value = Run(node);
      ASSERT_TRUE(value) << static_cast<int>(op);
      EXPECT_TRUE(value->IsNull()) << static_cast<int>(op);
    }
  }
}

// The same rule for dates: where the date operand has no value, the answer is a null and no date
// is computed.
TEST_F(XiExprBinaryEvaluate, DateOperatorsWithoutValue) {
  const XiExpr empty(new FakeVariableNode("v", XiVariable(new XiVariableImp()), nullptr));
  AsFake(empty).SetDeclaredType(T::Date);
  EXPECT_TRUE(Run(Binary(Op::Add, empty, Long(1)))->IsNull());
  EXPECT_TRUE(Run(Binary(Op::Subtract, empty, DateLiteral(2004, 1, 1)))->IsNull());
  EXPECT_TRUE(Run(Binary(Op::Add, Long(1), empty))->IsNull());
}

TEST_F(XiExprBinaryEvaluate, OperandOfUnexpectedTypeIsReadByConversion) {
  const XiExpr text = ValueNode("t", XiValue::InitFromText("12"));
  // The declared type says LongInt while the value is a text, so evaluation has to convert what it
  // really finds: "12" reads as 12, and the sum is 13.
  AsFake(text).SetDeclaredType(T::LongInt);
  EXPECT_EQ(Run(Binary(Op::Add, text, Long(1))).AsLong(), 13);
  const XiExpr date = ValueNode("d", XiValue::InitFromDateTime(DateOf(2004, 1, 1)));
  AsFake(date).SetDeclaredType(T::LongInt);
  // Only the presence of an answer is checked here; what number a date reads as is left open.
  EXPECT_TRUE(Run(Binary(Op::ShiftLeft, date, Long(1))));
}

TEST_F(XiExprBinaryEvaluate, FailedRunTimeBindingAnswersNoValue) {
  const XiExpr late = VariableNode("late", C::LongInt, &log);
  AsFake(late).SetDeclaredType(T::Deferred);
  // Binding is set to fail. The node then stops before reading its operand, so there is no value,
  // no log entry and no error from the node itself.
  AsFake(late).SetRunTimeBinding(false);
  EXPECT_FALSE(Run(Binary(Op::Add, late, Long(1))));
  EXPECT_EQ(log, "");
  EXPECT_FALSE(Reported());
}

// The type of the sum is not known until the name is bound. Binding finds a Double, so the node
// must be typed after it and before the addition, or 1.5 + 1 would not come out as 2.5.
TEST_F(XiExprBinaryEvaluate, RunTimeBindingTypesBeforeEvaluation) {
  const XiExpr late = ValueNode("late", XiValue::InitFromDouble(1.5));
  AsFake(late).SetDeclaredType(T::Deferred);
  AsFake(late).SetRunTimeBinding(true);
  const XiValue value = Run(Binary(Op::Add, late, Long(1)));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetTypeCode(), C::Double);
  EXPECT_DOUBLE_EQ(value.AsDouble(), 2.5);
}

// A bare identifier that was not bound to a variable has nothing to evaluate, so the whole sum
// gives an empty handle.
TEST_F(XiExprBinaryEvaluate, IdentifierOperandGivesNoValue) {
  const XiExpr node = Binary(Op::Add, XiExprIdentifierImp::Make("x"), Long(1));
  EXPECT_FALSE(Run(node));
}

// This checks only that each operator on variables passes typing and survives evaluation with
// unset operands. The answers are dropped, so a wrong result would not show here.
TEST_F(XiExprBinaryEvaluate, VariableOperatorsEvaluateWithoutFailing) {
  const XiExpr array = VariableNode("arr", ArrayOf(C::LongInt, 3));
  const XiExpr other = VariableNode("other", ArrayOf(C::LongInt, 3));
  const XiExpr nodes[] = {
      Binary(Op::Index, array, Long(1)),
      Binary(Op::Assign, array, other),
      Binary(Op::Assign, VariableNode("x", C::LongInt), Long(1)),
      Binary(Op::ValueAssign, VariableNode("o", C::Object), VariableNode("p", C::Object)),
      Binary(Op::Member, VariableNode("o", C::Object), XiExprIdentifierImp::Make("m")),
  };
  for (const XiExpr& node : nodes) {
    ASSERT_NE(node->GetTypeCode(), T::Invalid);
    (void)Run(node);
  }
}

// Both answers are held at the same time, so they must be separate value objects; otherwise the
// second evaluation would overwrite what the first caller still holds.
TEST_F(XiExprBinaryEvaluate, EachEvaluationMakesItsOwnResult) {
  const XiExpr node = Binary(Op::Add, Long(1), Long(2));
  const XiValue first = Run(node);
  const XiValue second = Run(node);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(first.AsLong(), 3);
  EXPECT_EQ(second.AsLong(), 3);
}

// A result that nothing holds any more is handed out again, reset: numeric
// operations make no new value, and what a caller holds never changes.
TEST_F(XiExprBinaryEvaluate, AResultLetGoIsReusedAndAHeldOneIsKept) {
  const XiExpr x = ValueNode("x", XiValue::InitFromLong(4));
  const XiExpr node = Binary(Op::Add, x, Long(1));
  // The temporary answer is let go at the end of this statement, which makes its value free for
  // reuse. The pointer is kept for comparing addresses and must not be read through.
  const XiValueImp* made = Run(node).Get();
  EXPECT_EQ(Run(node).Get(), made);
  // While this handle lives, the next evaluation has to take another value object. With x raised
  // to 10 that one gets 11, and the held one must still read 5.
  const XiValue held = Run(node);
  (void)AsFake(x).Variable()->SetValue(XiValue::InitFromLong(10));
  const XiValue next = Run(node);
  EXPECT_NE(next.Get(), held.Get());
  EXPECT_EQ(held.AsLong(), 5);
  EXPECT_EQ(next.AsLong(), 11);
}

TEST_F(XiExprBinaryEvaluate, AReusedResultStartsNullAgain) {
  const XiExpr x = ValueNode("x", XiValue::InitFromLong(4));
  const XiExpr node = Binary(Op::Equal, x, Long(4));
  // The answer is true and is let go at once, so the evaluation below may receive the same value
  // object. Without a reset, that old true would show through where no comparison is made.
  EXPECT_TRUE(Run(node).AsBool());
  // Null against a value does not compare in mode 0: the answer stays null.
  AsFake(x).Variable()->GetValue()->SetNull(true);
  const XiExprContext strict(new XiExprContextImp(0));
  const XiValue answer = node->Evaluate(*strict);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->IsNull());
}

// "+=" on a VarString appends to the variable's own text.
TEST_F(XiExprBinaryEvaluate, AddAssignAppendsToAVarStringInPlace) {
  const XiExpr t = ValueNode("t", XiValue::InitFromText("ab"));
  // The address of the variable's value is noted before the loop, to show that appending extends
  // this object and does not replace it.
  const XiValueImp* own = AsFake(t).Variable()->GetValue().Get();
  const XiExpr node = Binary(Op::AddAssign, t, Long(7));
  std::string expected = "ab";
  // Many rounds make the text grow well past its first size, to 502 characters, and each answer is
  // checked against a text built separately.
  for (int32_t round = 0; round < 500; ++round) {
    const XiValue answer = Run(node);
    expected += "7";
    ASSERT_EQ(std::string(answer.AsString().GetText()), expected);
  }
  EXPECT_EQ(AsFake(t).Variable()->GetValue().Get(), own);
  EXPECT_EQ(std::string(AsFake(t).Variable()->GetValue()->GetText()), expected);
  EXPECT_FALSE(Reported());
}

class XiExprBinaryTextLimit : public XiExprBinaryEvaluate {
protected:
  // The limit is shared by code outside this fixture, so it must be lifted again even when a test
  // stops early; a leftover limit of 8 would break other tests that join texts.
  void TearDown() override { SetTextLengthLimit(std::numeric_limits<int32_t>::max()); }
};

// A text that would pass the limit is refused with an error; the target keeps its text.
TEST_F(XiExprBinaryTextLimit, JoiningPastTheLimitReportsAndChangesNothing) {
  // The limit itself is still allowed: 4 + 4 characters make 8 and pass, while 6 + 3 and 5 + 4
  // make 9 and are refused. The sink is cleared between the steps so that each report is seen on
  // its own.
  SetTextLengthLimit(8);
  const XiExpr t = ValueNode("t", XiValue::InitFromText("abcdef"));
  EXPECT_TRUE(Run(Binary(Op::AddAssign, t, Text("xyz")))->IsNull());
  EXPECT_TRUE(Reported());
  EXPECT_EQ(std::string(AsFake(t).Variable()->GetValue()->GetText()), "abcdef");
  context->GetErrorSink()->Clear();
  EXPECT_TRUE(Run(Binary(Op::Add, Text("abcde"), Text("wxyz")))->IsNull());
  EXPECT_TRUE(Reported());
  context->GetErrorSink()->Clear();
  EXPECT_EQ(std::string(Run(Binary(Op::Add, Text("abcd"), Text("wxyz"))).AsString().GetText()), "abcdwxyz");
  EXPECT_FALSE(Reported());
}

// Nested operators -----------------------------------------------------------------------------

//! A LongInt sum whose left operand gives no value: it answers a null LongInt.
XiExpr NullSum() {
  const XiExpr empty(new FakeVariableNode("v", XiVariable(new XiVariableImp()), nullptr));
  AsFake(empty).SetDeclaredType(T::LongInt);
  return Binary(Op::Add, empty, Long(1));
}

// Gives an operand that is itself an operator node, where a literal of the same number would not
// exercise nesting.
XiExpr Sum(int32_t left, int32_t right) { return Binary(Op::Add, Long(left), Long(right)); }

// The operand that is not null is 2 + 3, so expected follows from putting 0 on the named side: 0 -
// 5 is -5 and 5 - 0 is 5.
struct NestedNullCase {
  Op op;
  bool nullOnLeft;
  int32_t expected;
};

class XiExprBinaryNestedNull : public XiExprBinaryEvaluate,
                               public ::testing::WithParamInterface<NestedNullCase> {};

// An operand node's null answer reads as 0, as its value does.
TEST_P(XiExprBinaryNestedNull, CountsAsZeroInArithmetic) {
  // The inner sum answers null because its operand has no value, but the outer node meets an
  // ordinary null and reads it as 0. A missing value thus makes only the node directly above it
  // null.
  const NestedNullCase& c = GetParam();
  const XiExpr node = c.nullOnLeft ? Binary(c.op, NullSum(), Sum(2, 3)) : Binary(c.op, Sum(2, 3), NullSum());
  ASSERT_EQ(node->GetTypeCode(), T::LongInt);
  const XiValue value = Run(node);
  ASSERT_TRUE(value);
  EXPECT_FALSE(value->IsNull());
  EXPECT_EQ(value.AsLong(), c.expected);
}

const NestedNullCase kNestedNullCases[] = {
    NestedNullCase{Op::Add, true, 5},       NestedNullCase{Op::Add, false, 5},
    NestedNullCase{Op::Subtract, true, -5}, NestedNullCase{Op::Subtract, false, 5},
    NestedNullCase{Op::Times, true, 0},     NestedNullCase{Op::Times, false, 0}};

INSTANTIATE_TEST_SUITE_P(Operators, XiExprBinaryNestedNull, ::testing::ValuesIn(kNestedNullCases));

// Comparing an operand node's null answer follows the null mode, as comparing a null value does.
TEST_F(XiExprBinaryEvaluate, NestedNullAnswerComparesAsANullValue) {
  // No expected answers are written out. Each nested comparison must agree with the same
  // comparison on a plain null variable and the literal 5, for six operators, three modes and both
  // sides.
  const Op operators[] = {Op::LessOrEqual, Op::GreaterOrEqual, Op::Less,
                          Op::Greater,     Op::Equal,          Op::NotEqual};
  for (int32_t mode = 0; mode <= 2; ++mode) {
    const XiExprContext modeContext(new XiExprContextImp(mode));
    for (Op op : operators) {
      for (bool nullOnLeft : {true, false}) {
        const XiExpr nullValue = VariableNode("n", C::LongInt);
        const XiExpr plain = nullOnLeft ? Binary(op, nullValue, Long(5)) : Binary(op, Long(5), nullValue);
        const XiExpr nested = nullOnLeft ? Binary(op, NullSum(), Sum(2, 3)) : Binary(op, Sum(2, 3), NullSum());
        EXPECT_EQ(AnswerOf(nested->Evaluate(*modeContext)), AnswerOf(plain->Evaluate(*modeContext)))
            << "mode " << mode << " operator " << static_cast<int>(op) << " null on left " << nullOnLeft;
      }
    }
  }
  // With nulls on both sides the context is in mode 1, where two nulls are equal.
  const XiExpr bothNull = Binary(Op::Equal, NullSum(), NullSum());
  EXPECT_EQ(AnswerOf(Run(bothNull)), kTrue);
}

// kMax + 1 wraps to kMin, doubling that wraps to 0, and less 3 gives -3. The comparison is the
// stricter check: an inner sum kept in a wider type would be 2,147,483,648 and not below 0.
TEST_F(XiExprBinaryEvaluate, NestedIntegerArithmeticWrapsAt32Bits) {
  const XiExpr node = Binary(Op::Subtract, Binary(Op::Times, Sum(kMax, 1), Long(2)), Long(3));
  EXPECT_EQ(Run(node).AsLong(), -3);
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Less, Sum(kMax, 1), Sum(0, 0)))), kTrue);
}

// Arithmetic reads the right operand first, comparisons the left; && stops at a false left side.
TEST_F(XiExprBinaryEvaluate, NestedOperandsAreReadInOperatorOrder) {
  // The values make the sum 2 * 3 + 1 = 7 and the difference 5 - 1 = 4, so "greater" holds and
  // "less" does not, which decides whether the pattern on the right is reached.
  const XiExpr a = ValueNode("a", XiValue::InitFromLong(2), &log);
  const XiExpr b = ValueNode("b", XiValue::InitFromLong(3), &log);
  const XiExpr c = ValueNode("c", XiValue::InitFromLong(1), &log);
  const XiExpr d = ValueNode("d", XiValue::InitFromLong(5), &log);
  const XiExpr e = ValueNode("e", XiValue::InitFromLong(1), &log);
  const XiExpr name = ValueNode("name", XiValue::InitFromText("Abc"), &log);
  const XiExpr sum = Binary(Op::Add, Binary(Op::Times, a, b), c);
  const XiExpr like = Binary(Op::Like, name, Text("ab*"));
  EXPECT_EQ(AnswerOf(Run(Binary(Op::And, Binary(Op::Greater, sum, Binary(Op::Subtract, d, e)), like))), kTrue);
  // The comparison takes its left side first, and within that sum the right operand comes first:
  // c, then b and a, then e before d. The name is read last, because And needs it only after a
  // true left side.
  EXPECT_EQ(log, "c,b,a,e,d,name");
  log.clear();
  EXPECT_EQ(AnswerOf(Run(Binary(Op::And, Binary(Op::Less, sum, Binary(Op::Subtract, d, e)), like))), kFalse);
  // The comparison is false this time, so And ends without reading the name; Or below, given the
  // same false, goes on to read it.
  EXPECT_EQ(log, "c,b,a,e,d");
  log.clear();
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Or, Binary(Op::Less, sum, Binary(Op::Subtract, d, e)), like))), kTrue);
  EXPECT_EQ(log, "c,b,a,e,d,name");
}

// A null comparison answer reads as false on either side of && and ||.
TEST_F(XiExprBinaryEvaluate, NestedNullTruthReadsAsFalse) {
  // Mode 0 is needed here, because in mode 1 comparing the null sum with 5 would give a real
  // answer instead of a null.
  const XiExprContext strict(new XiExprContextImp(0));
  const XiExpr unknown = Binary(Op::Less, NullSum(), Sum(2, 3));
  const XiExpr right = ValueNode("r", XiValue::InitFromBool(true), &log);
  EXPECT_EQ(AnswerOf(Binary(Op::And, unknown, right)->Evaluate(*strict)), kFalse);
  EXPECT_EQ(log, "");
  EXPECT_EQ(AnswerOf(Binary(Op::Or, unknown, right)->Evaluate(*strict)), kTrue);
  EXPECT_EQ(log, "r");
  // The answer is false and not null: a logical operator turns an unknown operand into a definite
  // Boolean.
  EXPECT_EQ(AnswerOf(Binary(Op::Or, Bool(false), unknown)->Evaluate(*strict)), kFalse);
}

TEST_F(XiExprBinaryEvaluate, NestedDateOrTimeDifferenceCountsDaysOrMilliseconds) {
  // The inner difference is 10 days, and the node around it uses it as an ordinary LongInt: plus 1
  // is 11, and 10 is greater than 4 + 5. The time difference below counts milliseconds instead,
  // 500 plus 1.
  const XiExpr days = Binary(Op::Subtract, DateLiteral(2004, 1, 11), DateLiteral(2004, 1, 1));
  ASSERT_EQ(days->GetTypeCode(), T::LongInt);
  EXPECT_EQ(Run(Binary(Op::Add, days, Long(1))).AsLong(), 11);
  EXPECT_EQ(AnswerOf(Run(Binary(Op::Greater, days, Sum(4, 5)))), kTrue);
  const XiExpr milliseconds = Binary(Op::Subtract, TimeLiteral(0, 0, 1, 500), TimeLiteral(0, 0, 1, 0));
  ASSERT_EQ(milliseconds->GetTypeCode(), T::LongInt);
  EXPECT_EQ(Run(Binary(Op::Add, milliseconds, Long(1))).AsLong(), 501);
}

// A replaced operand is the one evaluated, whether it or the one it replaces is an operator node.
TEST_F(XiExprBinaryEvaluate, ReplacedOperandIsEvaluated) {
  // Position 0 is the left operand and 1 the right. The node is evaluated between the
  // replacements, so nothing remembered from an earlier operand may survive: 6 + 1 is 7, then 10 +
  // 1 is 11, and at the end 6 + 50 is 56.
  const XiExpr node = Binary(Op::Add, Binary(Op::Times, Long(2), Long(3)), Long(1));
  EXPECT_EQ(Run(node).AsLong(), 7);
  ASSERT_TRUE(node->SetOperand(0, Long(10)));
  EXPECT_EQ(Run(node).AsLong(), 11);
  ASSERT_TRUE(node->SetOperand(0, Binary(Op::Subtract, Long(10), Long(4))));
  ASSERT_TRUE(node->SetOperand(1, Sum(20, 30)));
  EXPECT_EQ(Run(node).AsLong(), 56);
}

// A name bound at run time deep in a tree is bound again by each operator node above it.
TEST_F(XiExprBinaryEvaluate, NestedRunTimeBindingBindsAtEveryLevel) {
  // The left side comes to 4 + 1 + 2 = 7, which is greater than 6. The count of 3 stands for the
  // two additions and the comparison above the name; the sum on the right does not contain it and
  // adds nothing.
  const XiExpr late = ValueNode("late", XiValue::InitFromLong(4));
  AsFake(late).SetDeclaredType(T::Deferred);
  AsFake(late).SetRunTimeBinding(true);
  const XiExpr node = Binary(Op::Greater, Binary(Op::Add, Binary(Op::Add, late, Long(1)), Long(2)), Sum(3, 3));
  EXPECT_EQ(AnswerOf(Run(node)), kTrue);
  EXPECT_EQ(AsFake(late).RunTimeBindCount(), 3);
}

} // namespace

}  // namespace xiexprbinaryevaluatetest
