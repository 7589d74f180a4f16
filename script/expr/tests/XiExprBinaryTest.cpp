/*
 * Checks how a binary expression node derives its type from an operator and two operands, what it
 * reports when it rejects them, and how it behaves when the tree is cloned, compared, resolved,
 * folded, bound or frozen. Nodes are built with Binary() over fake variables and constants; the
 * type can be read straight after construction, and Check() then tells whether the node is
 * accepted and writes a report if it gets a sink. The tests change process-wide state: the
 * installed script hooks, the string table catalogue and the global error sink. The fixtures
 * restore the hooks and clear the tables, while a test that sets the global sink or the class
 * pointer has to reset it before it ends.
 */
#include "script/expr/XiExprBinary.h"
#include "script/XiResScriptHooks.h"

#include "core/XiError.h"
#include "core/XiStringTableList.h"
#include "core/tests/FakeValueObject.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/tests/ExprTestNodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace xiexprbinarytest {

namespace {

using Op = XiExprOperator;
using T = XiExprType;
using C = XiTypeCode;

class XiExprBinaryTest : public ::testing::Test {
protected:
  void SetUp() override { InstallExprForTests(); }
  void TearDown() override { XiResScriptHooks::Installed() = saved_; }

  // Copied while the fixture object is constructed, which GoogleTest does before calling SetUp(),
  // so it holds the table as it was before InstallExprForTests() ran. Because TearDown() writes
  // the whole table back, a test may overwrite a single hook such as isDerivedFrom or memberType
  // and leave it.
  const XiResScriptHooks::Table saved_ = XiResScriptHooks::Installed();
};

XiExpr Binary(Op op, const XiExpr& left, const XiExpr& right) {
  return XiExprBinaryImp::Make(op, left, right);
}

//! Three script classes; Derived derives from Base once the test installs the query.
struct ClassFixture {
  XiValueObjectDef base{new FakeValueObjectDef("Base")};
  XiValueObjectDef derived{new FakeValueObjectDef("Derived")};
  XiValueObjectDef other{new FakeValueObjectDef("Other")};
  // Default member initialisers run in declaration order, so the three definitions must stay above
  // the types built from them.
  XiValueType baseType = MakeObjectType(base);
  XiValueType derivedType = MakeObjectType(derived);
  XiValueType otherType = MakeObjectType(other);
};

// One row of the type table. An expected value of Invalid also means that Check() has to fail, so
// no separate flag is kept.
struct TypeCase {
  Op op;
  C left;
  C right;
  T expected;
};

class XiExprBinaryTypeRule : public XiExprBinaryTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(XiExprBinaryTypeRule, GivesResultType) {
  const TypeCase& c = GetParam();
  const XiExpr node = Binary(c.op, VariableNode("a", c.left), VariableNode("b", c.right));
  EXPECT_EQ(node->GetTypeCode(), c.expected);
  // Checked with an empty sink: the verdict must be right even when there is nowhere to report to.
  EXPECT_EQ(node->Check(XiExprErrorSink()), c.expected != T::Invalid);
}

// Operand order matters: Date - Double gives Date, but LongInt - Date is Invalid. In arithmetic a
// Boolean counts as a LongInt, and Divide gives Double even for two LongInts. Compound assignments
// keep the left type instead, so ShortInt /= LongInt stays ShortInt, and String += LongInt stays
// String where a plain Add gives VarString. Adding a number to a Date works from either side, but
// LongInt += Date is Invalid because the result would not fit the left operand. The row that casts
// a number to Op expects Invalid too.
const TypeCase kXiExprBinaryTypeRuleCases[] = {
    TypeCase{Op::Times, C::ShortInt, C::Float, T::Double},
    TypeCase{Op::Times, C::LongInt, C::Boolean, T::LongInt},
    TypeCase{Op::Times, C::VarString, C::LongInt, T::Invalid},
    TypeCase{Op::Divide, C::LongInt, C::LongInt, T::Double},
    TypeCase{Op::Divide, C::Numeric, C::ShortInt, T::Double},
    TypeCase{Op::Modulo, C::LongInt, C::Double, T::Invalid},
    TypeCase{Op::Modulo, C::ShortInt, C::Boolean, T::LongInt},
    TypeCase{Op::ShiftLeft, C::LongInt, C::Double, T::Invalid},
    TypeCase{Op::BitAnd, C::Double, C::LongInt, T::Invalid},
    TypeCase{Op::BitOr, C::LongInt, C::LongInt, T::LongInt},
    TypeCase{Op::Add, C::Boolean, C::LongInt, T::LongInt},
    TypeCase{Op::Add, C::Boolean, C::Boolean, T::LongInt},
    TypeCase{Op::Add, C::Float, C::LongInt, T::Double},
    TypeCase{Op::Add, C::VarString, C::LongInt, T::VarString},
    TypeCase{Op::Add, C::LongInt, C::String, T::VarString},
    TypeCase{Op::Add, C::Object, C::String, T::VarString},
    TypeCase{Op::Subtract, C::VarString, C::LongInt, T::Invalid},
    TypeCase{Op::Subtract, C::String, C::String, T::Invalid},
    TypeCase{Op::Add, C::Date, C::LongInt, T::Date},
    TypeCase{Op::Add, C::LongInt, C::Date, T::Date},
    TypeCase{Op::Add, C::Time, C::LongInt, T::Time},
    TypeCase{Op::Add, C::Date, C::Date, T::Invalid},
    TypeCase{Op::Subtract, C::Date, C::Date, T::LongInt},
    TypeCase{Op::Subtract, C::Time, C::DateTime, T::LongInt},
    TypeCase{Op::Subtract, C::Date, C::Double, T::Date},
    TypeCase{Op::Subtract, C::LongInt, C::Date, T::Invalid},
    TypeCase{Op::Equal, C::Date, C::DateTime, T::Boolean},
    TypeCase{Op::Less, C::Time, C::DateTime, T::Invalid},
    TypeCase{Op::Less, C::Time, C::Time, T::Boolean},
    TypeCase{Op::Equal, C::Boolean, C::LongInt, T::Boolean},
    TypeCase{Op::Less, C::Float, C::ShortInt, T::Boolean},
    TypeCase{Op::Less, C::VarString, C::LongInt, T::Invalid},
    TypeCase{Op::NotEqual, C::String, C::VarString, T::Boolean},
    TypeCase{Op::Equal, C::Object, C::Object, T::Boolean},
    TypeCase{Op::Equal, C::Binary, C::Binary, T::Boolean},
    TypeCase{Op::Equal, C::Binary, C::Object, T::Invalid},
    TypeCase{Op::Like, C::String, C::VarString, T::Boolean},
    TypeCase{Op::Exactly, C::VarString, C::LongInt, T::Invalid},
    TypeCase{Op::And, C::Boolean, C::Boolean, T::Boolean},
    TypeCase{Op::And, C::Boolean, C::LongInt, T::Invalid},
    TypeCase{Op::Or, C::LongInt, C::LongInt, T::Invalid},
    TypeCase{Op::TimesAssign, C::LongInt, C::Double, T::LongInt},
    TypeCase{Op::DivideAssign, C::ShortInt, C::LongInt, T::ShortInt},
    TypeCase{Op::ModuloAssign, C::LongInt, C::Double, T::Invalid},
    TypeCase{Op::ShiftLeftAssign, C::ShortInt, C::LongInt, T::ShortInt},
    TypeCase{Op::AddAssign, C::Date, C::LongInt, T::Date},
    TypeCase{Op::AddAssign, C::String, C::LongInt, T::String},
    TypeCase{Op::AddAssign, C::LongInt, C::Date, T::Invalid},
    TypeCase{Op::SubtractAssign, C::Date, C::LongInt, T::Date},
    TypeCase{Op::SubtractAssign, C::Date, C::Date, T::Invalid},
    TypeCase{Op::Assign, C::LongInt, C::VarString, T::LongInt},
    TypeCase{Op::Assign, C::Boolean, C::Double, T::Invalid},
    TypeCase{Op::ValueAssign, C::LongInt, C::Binary, T::Boolean},
    TypeCase{Op::PostIncrement, C::LongInt, C::LongInt, T::Invalid},
    TypeCase{Op::Conditional, C::Boolean, C::Boolean, T::Invalid},
    TypeCase{static_cast<Op>(77), C::LongInt, C::LongInt, T::Invalid}};

INSTANTIATE_TEST_SUITE_P(
    Operators, XiExprBinaryTypeRule,
    ::testing::ValuesIn(kXiExprBinaryTypeRuleCases));

TEST_F(XiExprBinaryTest, PromotesBooleansEverywhere) {
  // Same rule as the Boolean row of the table, here with constants: true + true is a LongInt, not
  // a Boolean.
  EXPECT_EQ(Binary(Op::Add, Bool(true), Bool(true))->GetTypeCode(), T::LongInt);
}

// An empty handle is accepted by the factory, so GetTypeCode() and Check() must cope with a node
// that lacks an operand.
TEST_F(XiExprBinaryTest, EmptyOperandFailsCheck) {
  const XiExpr node = Binary(Op::Add, XiExpr(), Long(1));
  EXPECT_EQ(node->GetTypeCode(), T::Invalid);
  EXPECT_FALSE(node->Check(XiExprErrorSink()));
}

// A bare identifier that was never resolved fails its own check, and that failure passes up to the
// parent. The type is read after Check(), so the test holds whether the node turns Invalid at
// construction or during the check.
TEST_F(XiExprBinaryTest, OperandThatFailsItsCheckFailsTheNode) {
  const XiExpr node = Binary(Op::Add, XiExprIdentifierImp::Make("x"), Long(1));
  EXPECT_FALSE(node->Check(XiExprErrorSink()));
  EXPECT_EQ(node->GetTypeCode(), T::Invalid);
}

// Deferred wins over the operator's own type rule: the node becomes Deferred and passes Check(),
// which leaves the real type to BindRunTime(), as BindRunTimeRetypesTheNode shows.
TEST_F(XiExprBinaryTest, DeferredOperandDefersTheNode) {
  const XiExpr deferred = VariableNode("d", C::LongInt);
  AsFake(deferred).SetDeclaredType(T::Deferred);
  const XiExpr node = Binary(Op::Like, deferred, Long(1));
  EXPECT_EQ(node->GetTypeCode(), T::Deferred);
  EXPECT_TRUE(node->Check(XiExprErrorSink()));
}

TEST_F(XiExprBinaryTest, NullConstantTakesTheOtherSidesType) {
  // Null has no type that could clash, so it is accepted on either side of a comparison, even for
  // Less beside Object or Binary, and beside another null.
  const C codes[] = {C::String, C::LongInt, C::Boolean, C::Date, C::Time, C::Object, C::Binary};
  for (C code : codes) {
    EXPECT_EQ(Binary(Op::Equal, Null(), VariableNode("x", code))->GetTypeCode(), T::Boolean);
    EXPECT_EQ(Binary(Op::Less, VariableNode("x", code), Null())->GetTypeCode(), T::Boolean);
  }
  EXPECT_EQ(Binary(Op::Equal, Null(), Null())->GetTypeCode(), T::Boolean);
}

TEST_F(XiExprBinaryTest, TextConstantComparedWithDateBecomesDateLiteral) {
  const XiExpr column = VariableNode("d", C::Date);
  const XiExpr node = Binary(Op::Equal, column, Text("2004-02-28"));
  EXPECT_EQ(node->GetTypeCode(), T::Boolean);
  // The operand is read back from the node because construction swaps the text constant for a date
  // literal; the Text node passed in is not what the tree holds. The other side decides the kind:
  // a Date column makes "2004-02-28" a Date, and below a Time variable makes "10:30:00.000" a
  // Time, this time as the left operand.
  const XiExpr right = node->GetOperand(1);
  ASSERT_TRUE(right->IsConstant());
  EXPECT_EQ(right->GetTypeCode(), T::Date);

  const XiExpr leftText = Binary(Op::Less, Text("10:30:00.000"), VariableNode("t", C::Time));
  EXPECT_EQ(leftText->GetTypeCode(), T::Boolean);
  EXPECT_EQ(leftText->GetOperand(0)->GetTypeCode(), T::Time);
}

// When the text cannot be read as a date the operand is left as it was, so the node ends up
// comparing text with a Date, which is Invalid.
TEST_F(XiExprBinaryTest, TextThatIsNoDateStaysTextAndFailsTheCheck) {
  const XiExpr text = Text("no date");
  const XiExpr node = Binary(Op::Equal, VariableNode("d", C::Date), text);
  EXPECT_EQ(node->GetTypeCode(), T::Invalid);
  EXPECT_TRUE(node->GetOperand(1).Equals(text));
}

// Only a date or time on the other side triggers the conversion. Beside a LongInt, "5" stays text
// and is not read as a number either, so the comparison is Invalid.
TEST_F(XiExprBinaryTest, TextConstantBesideNumberIsNotTurnedIntoDate) {
  const XiExpr text = Text("5");
  const XiExpr node = Binary(Op::Less, text, Long(5));
  EXPECT_EQ(node->GetTypeCode(), T::Invalid);
  EXPECT_TRUE(node->GetOperand(0).Equals(text));
}

// Reports -------------------------------------------------------------------------

//! Message formats that show their arguments, so reports can be read back.
class ArgumentTable : public XiStringTableBase {
public:
  // Message 638 shows left type, right type and operator; 654 shows member name and class name.
  // The id is repeated in front so a test can tell which message was chosen, and any other id gets
  // an empty string.
  XiString Lookup(int32_t id) override {
    if (id == 638)
      return "638:%s|%s|%s";
    if (id == 654)
      return "654:%s|%s";
    return XiString();
  }
};

// Adds a readable message table and an error sink to the base fixture. GoogleTest builds a new
// fixture object for each test, so the sink starts without an error every time.
class XiExprBinaryReport : public XiExprBinaryTest {
protected:
  void SetUp() override {
    XiExprBinaryTest::SetUp();
    // The catalogue takes ownership of the table and is shared by the whole process, which is why
    // TearDown() clears it.
    XiStringTableList::Catalogue().Add(std::make_unique<ArgumentTable>());
  }
  void TearDown() override {
    ClearStringTables();
    XiExprBinaryTest::TearDown();
  }

  std::string Message() const { return sink->GetMessage().GetText(); }

  XiExprErrorSink sink{new XiErrorImp()};
};

// A rejected operand pair with the complete text expected from ArgumentTable: LongInt % Double
// reads "638:LongInt|Double|%".
struct RejectCase {
  Op op;
  C left;
  C right;
  const char* message;
};

class XiExprBinaryRejects : public XiExprBinaryReport, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(XiExprBinaryRejects, ReportsTheOperandTypesAndTheOperator) {
  const RejectCase& c = GetParam();
  const XiExpr node = Binary(c.op, VariableNode("a", c.left), VariableNode("b", c.right));
  EXPECT_FALSE(node->Check(sink));
  // The error code is 1 for these rejections; the message id 638 appears only in the text.
  EXPECT_EQ(sink->GetCode(), 1);
  EXPECT_EQ(Message(), c.message);
}

// Operators are shown as script signs, so Index prints [] and AddAssign prints +=. The operand
// types keep their left-to-right order.
const RejectCase kXiExprBinaryRejectsCases[] = {
    RejectCase{Op::Modulo, C::LongInt, C::Double, "638:LongInt|Double|%"},
    RejectCase{Op::ShiftLeft, C::ShortInt, C::Float, "638:ShortInt|Float|<<"},
    RejectCase{Op::BitAnd, C::Double, C::LongInt, "638:Double|LongInt|&"},
    RejectCase{Op::Index, C::String, C::LongInt, "638:String|LongInt|[]"},
    RejectCase{Op::AddAssign, C::LongInt, C::Date, "638:LongInt|Date|+="},
    RejectCase{Op::And, C::Boolean, C::Numeric, "638:Boolean|Numeric|&&"}};

INSTANTIATE_TEST_SUITE_P(
    Operators, XiExprBinaryRejects,
    ::testing::ValuesIn(kXiExprBinaryRejectsCases));

// For an object the report gives the class name instead of a type name. The pair is rejected
// because the other side is a number; the type table accepts Object + String.
TEST_F(XiExprBinaryReport, NamesTheClassOfAnObjectOperand) {
  XiValueObjectDef classDef(new FakeValueObjectDef("Invoice"));
  const XiExpr node = Binary(Op::Add, VariableNode("o", MakeObjectType(classDef)), Long(1));
  EXPECT_FALSE(node->Check(sink));
  EXPECT_EQ(Message(), "638:Class: Invoice|LongInt|+");
}

// The first error is kept: Check() still returns false, but code 5 and its text stay untouched.
// UnknownMemberIsReportedButAccepted shows the one report here that does replace an earlier error.
TEST_F(XiExprBinaryReport, SinkHoldingAnErrorGetsNoSecondReport) {
  (void)sink->Report(5, "earlier");
  const XiExpr node = Binary(Op::Modulo, Long(1), Real(2.0));
  EXPECT_FALSE(node->Check(sink));
  EXPECT_EQ(node->GetTypeCode(), T::Invalid);
  EXPECT_EQ(sink->GetCode(), 5);
  EXPECT_EQ(Message(), "earlier");
}

TEST_F(XiExprBinaryReport, ConstructionReportsNothing) {
  // The factory takes no sink, so a report made during construction could only show up in the
  // global one. The operands are a pair that Check() would reject.
  XiErrorImp::SetGlobalSink(sink);
  const XiExpr node = Binary(Op::Modulo, Long(1), Real(2.0));
  // The fixtures do not restore the global sink, so the test empties it itself; otherwise later
  // tests would report into this one's sink.
  XiErrorImp::SetGlobalSink(XiError());
  EXPECT_FALSE(sink->HasError());
}

// Both nodes fail without leaving an error, so an empty sink does not prove that a check passed;
// callers have to look at the return value.
TEST_F(XiExprBinaryReport, EmptyOrFailingOperandIsNotReportedByTheNode) {
  EXPECT_FALSE(Binary(Op::Add, XiExpr(), Long(1))->Check(sink));
  EXPECT_FALSE(Binary(Op::Add, XiExprIdentifierImp::Make("x"), Long(1))->Check(sink));
  EXPECT_FALSE(sink->HasError());
}

// Unlike Assign, ValueAssign has no demands on its left side: even a text constant passes, and the
// result is Boolean whatever the operand types are.
TEST_F(XiExprBinaryReport, ValueAssignAcceptsAnyOperands) {
  const XiExpr node = Binary(Op::ValueAssign, Text("a"), Real(1.0));
  EXPECT_TRUE(node->Check(sink));
  EXPECT_EQ(node->GetTypeCode(), T::Boolean);
  EXPECT_FALSE(sink->HasError());
}

// A member the class does not know is only a warning: Check() returns true and the type falls back
// to VarString. The report overwrites the error already in the sink, so code 5 becomes 1.
TEST_F(XiExprBinaryReport, UnknownMemberIsReportedButAccepted) {
  ClassFixture fixture;
  (void)sink->Report(5, "earlier");
  const XiExpr node =
      Binary(Op::Member, VariableNode("obj", fixture.baseType), XiExprIdentifierImp::Make("name"));
  EXPECT_TRUE(node->Check(sink));
  EXPECT_EQ(node->GetTypeCode(), T::VarString);
  EXPECT_EQ(sink->GetCode(), 1);
  EXPECT_EQ(Message(), "654:name|Base");
}

TEST_F(XiExprBinaryReport, TextThatIsNoDateIsReportedOnce) {
  const XiExpr text = Text("no date");
  const XiExpr node = Binary(Op::Equal, VariableNode("d", C::Date), text);
  EXPECT_FALSE(node->Check(sink));
  EXPECT_EQ(sink->GetCode(), 1);
  // The unreadable date is the report, not the type mismatch it leads to.
  EXPECT_EQ(Message().rfind("638:", 0), std::string::npos);
  EXPECT_TRUE(node->GetOperand(1).Equals(text));
}

// Assignment ---------------------------------------------------------------------

TEST_F(XiExprBinaryTest, AssignmentNeedsAnAssignableLeftOperand) {
  // Both operands are LongInt in either order, so only the constant on the left can be what makes
  // the first node Invalid.
  EXPECT_EQ(Binary(Op::Assign, Long(5), VariableNode("x", C::LongInt))->GetTypeCode(), T::Invalid);
  EXPECT_EQ(Binary(Op::Assign, VariableNode("x", C::LongInt), Long(5))->GetTypeCode(), T::LongInt);
}

// The class hook is a plain function and cannot capture a test's local fixture, so it reaches the
// classes through this pointer.
ClassFixture* classes = nullptr;

// A class counts as derived from itself; beyond that only Derived to Base is true, so (Base,
// Derived) gives false. When the two pointers differ, classes is dereferenced and must be set.
bool DerivedFromBase(const XiValueObjectDefImp* derived, const XiValueObjectDefImp* base) {
  return derived == base || (derived == classes->derived.Get() && base == classes->base.Get());
}

// Knows "count" on every class and ignores which one is asked. An empty type is the answer for an
// unknown member.
XiValueType MemberNamedCount(const XiValueObjectDefImp*, const XiString& name) {
  return name.EqualsText("count") ? TypeOfCode(C::ShortInt) : XiValueType();
}

TEST_F(XiExprBinaryTest, ObjectAssignmentFollowsTheClasses) {
  ClassFixture fixture;
  classes = &fixture;
  XiResScriptHooks::Installed().isDerivedFrom = &DerivedFromBase;

  const XiExpr o = VariableNode("o", fixture.baseType);
  // The assignment takes the complete type of its left operand, class included, so even assigning
  // null gives a Base object.
  const XiExpr fromNull = Binary(Op::Assign, o, Null());
  EXPECT_EQ(fromNull->GetTypeCode(), T::Object);
  EXPECT_TRUE(fromNull->GetType().Equals(fixture.baseType));
  // Derived may go into a Base variable. The unrelated class and the reverse direction, Base into
  // Derived, are both refused.
  EXPECT_EQ(Binary(Op::Assign, o, VariableNode("p", fixture.derivedType))->GetTypeCode(), T::Object);
  EXPECT_EQ(Binary(Op::Assign, o, VariableNode("q", fixture.otherType))->GetTypeCode(), T::Invalid);
  EXPECT_EQ(Binary(Op::Assign, VariableNode("p", fixture.derivedType), o)->GetTypeCode(), T::Invalid);
  // The fixture is a local object, so the pointer must not outlive it. The hook itself stays
  // installed until TearDown().
  classes = nullptr;
}

// Element types need not be equal, only convertible: ShortInt elements can go into a LongInt
// array, Object elements cannot. The result has the left array's type.
TEST_F(XiExprBinaryTest, ArrayAssignmentNeedsReadableElements) {
  const XiExpr longs = VariableNode("a", ArrayOf(C::LongInt, 2));
  const XiExpr node = Binary(Op::Assign, longs, VariableNode("b", ArrayOf(C::ShortInt, 2)));
  EXPECT_EQ(node->GetTypeCode(), T::Array);
  EXPECT_TRUE(node->GetType().Equals(longs->GetType()));
  EXPECT_EQ(Binary(Op::Assign, longs, VariableNode("c", ArrayOf(C::Object, 2)))->GetTypeCode(),
            T::Invalid);
}

// Index and member -----------------------------------------------------------------

TEST_F(XiExprBinaryTest, IndexGivesTheElementType) {
  const XiExpr array = VariableNode("arr", ArrayOf(C::Double, 3));
  const XiExpr byLong = Binary(Op::Index, array, Long(1));
  EXPECT_EQ(byLong->GetTypeCode(), T::Double);
  // Compares the full type, not just its code: the node hands on the array's own element type.
  EXPECT_TRUE(byLong->GetType().Equals(array->GetType()->GetElementType()));
  // A Boolean works as an index, as it does in integer arithmetic, while a Double is refused even
  // though it is a number.
  EXPECT_EQ(Binary(Op::Index, array, Bool(true))->GetTypeCode(), T::Double);
  EXPECT_EQ(Binary(Op::Index, array, Real(1.5))->GetTypeCode(), T::Invalid);
  EXPECT_EQ(Binary(Op::Index, VariableNode("s", C::String), Long(1))->GetTypeCode(), T::Invalid);
}

TEST_F(XiExprBinaryTest, MemberTakesTheDeclaredType) {
  ClassFixture fixture;
  XiResScriptHooks::Installed().memberType = &MemberNamedCount;
  const XiExpr object = VariableNode("obj", fixture.baseType);

  const XiExpr known = Binary(Op::Member, object, XiExprIdentifierImp::Make("count"));
  EXPECT_EQ(known->GetTypeCode(), T::ShortInt);
  EXPECT_TRUE(known->Check(XiExprErrorSink()));

  const XiExpr unknown = Binary(Op::Member, object, XiExprIdentifierImp::Make("name"));
  EXPECT_EQ(unknown->GetTypeCode(), T::VarString);
  EXPECT_TRUE(unknown->Check(XiExprErrorSink()));
  // An unknown member has the type code VarString but an empty type object, so code that calls
  // GetType() on a member node must test the handle before using it.
  EXPECT_FALSE(unknown->GetType());
}

TEST_F(XiExprBinaryTest, MemberOfNonObjectIsRejected) {
  const XiExpr node = Binary(Op::Member, VariableNode("n", C::LongInt), XiExprIdentifierImp::Make("m"));
  EXPECT_EQ(node->GetTypeCode(), T::Invalid);
  EXPECT_FALSE(node->Check(XiExprErrorSink()));
}

// Tree operations -------------------------------------------------------------------

TEST_F(XiExprBinaryTest, OperandsByIndex) {
  const XiExpr a = Long(1);
  const XiExpr b = Long(2);
  const XiExpr node = Binary(Op::Add, a, b);
  EXPECT_TRUE(node->GetOperand(0).Equals(a));
  EXPECT_TRUE(node->GetOperand(1).Equals(b));
  // An index outside 0 and 1, negative ones included, yields an empty handle instead of failing.
  EXPECT_FALSE(node->GetOperand(2));
  EXPECT_FALSE(node->GetOperand(-1));
  EXPECT_EQ(node->GetOperator(), Op::Add);
}

TEST_F(XiExprBinaryTest, SetOperandReplacesOnlyValidIndexes) {
  const XiExpr a = Long(1);
  const XiExpr node = Binary(Op::Add, a, Long(2));
  // A refused call returns false and changes nothing. An empty handle is refused here although the
  // factory accepts one.
  EXPECT_FALSE(node->SetOperand(2, Long(3)));
  EXPECT_FALSE(node->SetOperand(0, XiExpr()));
  EXPECT_TRUE(node->GetOperand(0).Equals(a));
  const XiExpr text = Text("x");
  EXPECT_TRUE(node->SetOperand(1, text));
  EXPECT_TRUE(node->GetOperand(1).Equals(text));
  // The type is not recomputed by SetOperand.
  EXPECT_EQ(node->GetTypeCode(), T::LongInt);
}

// The copy compares equal but is a separate node: putting 3 in place of 2.5 in the copy must leave
// the original's operand alone.
TEST_F(XiExprBinaryTest, CloneIsEqualAndIndependent) {
  const XiExpr node = Binary(Op::Times, VariableNode("x", C::LongInt), Real(2.5));
  const XiExpr copy = node->Clone();
  EXPECT_NE(copy.Get(), node.Get());
  EXPECT_TRUE(copy->Equals(node));
  EXPECT_EQ(copy->GetTypeCode(), node->GetTypeCode());
  ASSERT_TRUE(copy->SetOperand(1, Long(3)));
  EXPECT_FALSE(copy->Equals(node));
  EXPECT_TRUE(node->GetOperand(1)->Equals(Real(2.5)));
}

// Equality is structural: separately built nodes match when operator and operands match. Operand
// order counts even for Add, so x + 1 differs from 1 + x. Another kind of node or an empty handle
// compares unequal.
TEST_F(XiExprBinaryTest, EqualsComparesOperatorAndOperands) {
  const XiExpr x = VariableNode("x", C::LongInt);
  EXPECT_TRUE(Binary(Op::Add, x, Long(1))->Equals(Binary(Op::Add, x, Long(1))));
  EXPECT_FALSE(Binary(Op::Add, x, Long(1))->Equals(Binary(Op::Subtract, x, Long(1))));
  EXPECT_FALSE(Binary(Op::Add, x, Long(1))->Equals(Binary(Op::Add, Long(1), x)));
  EXPECT_FALSE(Binary(Op::Add, x, Long(1))->Equals(Long(1)));
  EXPECT_FALSE(Binary(Op::Add, x, Long(1))->Equals(XiExpr()));
}

TEST_F(XiExprBinaryTest, BindSkipsTheMemberName) {
  const XiExprContext context(new XiExprContextImp(1));
  const XiExpr o = VariableNode("o", C::Object);
  const XiExpr m = VariableNode("m", C::LongInt);
  // The right side of Member is a name, not a value, so it must not be bound. A variable node is
  // used there only because it counts its Bind() calls.
  Binary(Op::Member, o, m)->Bind(*context);
  EXPECT_EQ(AsFake(o).BindCount(), 1);
  EXPECT_EQ(AsFake(m).BindCount(), 0);

  const XiExpr a = VariableNode("a", C::LongInt);
  const XiExpr b = VariableNode("b", C::LongInt);
  Binary(Op::Add, a, b)->Bind(*context);
  EXPECT_EQ(AsFake(a).BindCount(), 1);
  EXPECT_EQ(AsFake(b).BindCount(), 1);
}

// Counts the calls a node makes back into the parser and answers with fixed constants. Identifiers
// get 42 and other nodes get 7, so the constant that comes back shows which kind of node was
// handed over.
class RecordingParser : public XiExprParserImp {
public:
  XiExpr ResolveIdentifier(XiExprImp& node) override {
    ++resolved;
    if (node.IsKindOf(XiExprIdentifierImp::StaticClassId()))
      return answer;
    return memberCall;
  }
  void CheckNode(XiExprImp&) override { ++checked; }

  XiExpr answer = Long(42);
  XiExpr memberCall = Long(7);
  int32_t resolved = 0;
  int32_t checked = 0;
};

TEST_F(XiExprBinaryTest, ResolveNamesReplacesOperands) {
  RecordingParser parser;
  const XiExpr node = Binary(Op::Add, XiExprIdentifierImp::Make("a"), XiExprIdentifierImp::Make("b"));
  const XiExpr resolved = node->ResolveNames(parser);
  // Operands are replaced in place and the same node is returned. The parser is then asked to
  // check the node once, not once for each operand.
  EXPECT_EQ(resolved.Get(), node.Get());
  EXPECT_EQ(parser.checked, 1);
  EXPECT_TRUE(node->GetOperand(0).Equals(parser.answer));
  EXPECT_TRUE(node->GetOperand(1).Equals(parser.answer));
}

TEST_F(XiExprBinaryTest, ResolveNamesKeepsMemberNamesAndHandsMemberCallsToTheParser) {
  RecordingParser parser;
  const XiExpr name = XiExprIdentifierImp::Make("m");
  const XiExpr member = Binary(Op::Member, XiExprIdentifierImp::Make("o"), name);
  EXPECT_EQ(member->ResolveNames(parser).Get(), member.Get());
  EXPECT_TRUE(member->GetOperand(1).Equals(name));
  // Only "o" went to the parser. Resolving "m" as well would have replaced the member name with
  // the parser's answer.
  EXPECT_EQ(parser.resolved, 1);

  // With something other than an identifier on the right, the Member node itself goes to the
  // parser, and the parser's answer takes the place of the whole node.
  const XiExpr call = Binary(Op::Member, XiExprIdentifierImp::Make("o"), Long(1));
  EXPECT_TRUE(call->ResolveNames(parser).Equals(parser.memberCall));
}

TEST_F(XiExprBinaryTest, NormalizeFoldsConstantSubtrees) {
  const XiExpr x = VariableNode("x", C::LongInt);
  // (2 * 3) + x becomes 6 + x: the constant part is folded even though the node above it cannot
  // be.
  const XiExpr folded = Binary(Op::Add, Binary(Op::Times, Long(2), Long(3)), x)->Normalize();
  ASSERT_EQ(folded->GetOperator(), Op::Add);
  EXPECT_TRUE(folded->GetOperand(0)->IsConstant());
  EXPECT_TRUE(folded->GetOperand(0)->Equals(Long(6)));
  EXPECT_TRUE(folded->GetOperand(1)->Equals(x));
}

// One constant side is enough to simplify: false && x is false whatever x holds, true && x is just
// x, and Or mirrors this with the values swapped.
TEST_F(XiExprBinaryTest, NormalizeDropsConstantSidesOfAndAndOr) {
  const XiExpr x = VariableNode("x", C::Boolean);
  const XiExpr y = VariableNode("y", C::Boolean);
  EXPECT_TRUE(Binary(Op::And, Bool(false), x)->Normalize()->Equals(Bool(false)));
  EXPECT_TRUE(Binary(Op::And, Bool(true), x)->Normalize()->Equals(x));
  EXPECT_TRUE(Binary(Op::And, x, Bool(true))->Normalize()->Equals(x));
  EXPECT_TRUE(Binary(Op::Or, x, Bool(true))->Normalize()->Equals(Bool(true)));
  EXPECT_TRUE(Binary(Op::Or, Bool(false), x)->Normalize()->Equals(x));

  const XiExpr plain = Binary(Op::And, x, y);
  const XiExpr normalized = plain->Normalize();
  // With nothing to simplify, Normalize() still returns a new, equal node, so callers must use the
  // result and not expect the same pointer.
  EXPECT_NE(normalized.Get(), plain.Get());
  EXPECT_TRUE(normalized->Equals(plain));
}

// The text was already turned into a Date when the node was built, so both sides are constants and
// are compared as dates: 28 February is before 1 March, which folds to true.
TEST_F(XiExprBinaryTest, NormalizeFoldsDateComparedWithText) {
  const XiExpr folded = Binary(Op::Less, DateLiteral(2004, 2, 28), Text("2004-03-01"))->Normalize();
  ASSERT_TRUE(folded->IsConstant());
  EXPECT_EQ(folded->GetTypeCode(), T::Boolean);
  EXPECT_TRUE(folded->Equals(Bool(true)));
}

// 1 / 0 has constant operands but no value to fold to, so the division must survive unchanged
// instead of failing while the tree is normalized.
TEST_F(XiExprBinaryTest, NormalizeKeepsDivisionByZeroForRunTime) {
  const XiExpr node = Binary(Op::Divide, Long(1), Long(0));
  const XiExpr normalized = node->Normalize();
  EXPECT_EQ(normalized->GetOperator(), Op::Divide);
  EXPECT_TRUE(normalized->Equals(node));
}

TEST_F(XiExprBinaryTest, BindRunTimeStopsAtTheFirstFailure) {
  const XiExprContext context(new XiExprContextImp(1));
  const XiExpr left = VariableNode("a", C::LongInt);
  const XiExpr right = VariableNode("b", C::LongInt);
  // The left operand's binding is set to fail and the right one's to succeed. The right one must
  // not even be tried, which its count of 0 shows.
  AsFake(left).SetRunTimeBinding(false);
  AsFake(right).SetRunTimeBinding(true);
  const XiExpr node = Binary(Op::Add, left, right);
  EXPECT_TRUE(node->HasRunTimeBinding());
  EXPECT_FALSE(node->BindRunTime(*context));
  EXPECT_EQ(AsFake(right).RunTimeBindCount(), 0);
}

TEST_F(XiExprBinaryTest, BindRunTimeRetypesTheNode) {
  const XiExprContext context(new XiExprContextImp(1));
  const XiExpr late = VariableNode("late", C::Double);
  // The variable is a Double that claims to be Deferred until it is bound. Binding then reveals
  // Double, and the node has to work out its type again: Double + LongInt gives Double.
  // SetOperand(), by contrast, leaves the type alone.
  AsFake(late).SetDeclaredType(T::Deferred);
  AsFake(late).SetRunTimeBinding(true);
  const XiExpr node = Binary(Op::Add, late, Long(1));
  EXPECT_EQ(node->GetTypeCode(), T::Deferred);
  EXPECT_TRUE(node->BindRunTime(*context));
  EXPECT_EQ(node->GetTypeCode(), T::Double);
}

// Freezing gives a new tree that is equal to the old one, and the original node is not handed out.
TEST_F(XiExprBinaryTest, FreezeRebuildsOverFrozenOperands) {
  const XiExprContext context(new XiExprContextImp(1));
  const XiExpr node = Binary(Op::Subtract, VariableNode("x", C::LongInt), Long(1));
  const XiExpr frozen = node->Freeze(nullptr, *context);
  EXPECT_NE(frozen.Get(), node.Get());
  EXPECT_TRUE(frozen->Equals(node));
}

// Elements and members are places that can be written to, so these two operators count as
// variables, while a sum does not.
TEST_F(XiExprBinaryTest, IndexAndMemberAreAssignable) {
  EXPECT_TRUE(Binary(Op::Index, VariableNode("a", ArrayOf(C::LongInt, 1)), Long(0))->IsVariable());
  EXPECT_TRUE(Binary(Op::Member, VariableNode("o", C::Object), XiExprIdentifierImp::Make("m"))
                  ->IsVariable());
  EXPECT_FALSE(Binary(Op::Add, Long(1), Long(2))->IsVariable());
}

TEST_F(XiExprBinaryTest, NodesComeFromTheirPool) {
  // A node is made first so that the test does not depend on the pool having been set up earlier.
  // The chunk size is pinned below, so changing it means changing this test.
  const XiExpr node = Binary(Op::Add, Long(1), Long(2));
  const BlockPool* pool = XiExprBinaryImp::Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->BlocksPerChunk(), 100);
}

TEST_F(XiExprBinaryTest, FactoryMakesBinaryNodes) {
  // Goes through the operand's own factory method instead of Binary(). The result must identify
  // itself both as the binary class and as the general expression class.
  const XiExpr node = Long(1).MakeAdd(Long(2));
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->IsKindOf(XiExprBinaryImp::StaticClassId()));
  EXPECT_TRUE(node->IsKindOf(XiExprImp::StaticClassId()));
  EXPECT_EQ(node->GetTypeCode(), T::LongInt);
}

} // namespace

}  // namespace xiexprbinarytest
