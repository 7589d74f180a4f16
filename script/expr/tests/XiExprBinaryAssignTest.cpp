// Assignment, value assignment, indexing and member access of binary nodes,
// on script variables and on the fake objects of the runtime fakes.
#include "script/expr/XiExprBinary.h"
#include "script/XiResScriptHooks.h"

#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprVariable.h"
#include "script/tests/ScriptRuntimeFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xiexprbinaryassigntest {

namespace {

using namespace scripttest;
using Op = XiExprOperator;

//! "<number>" and the arguments, for the messages of this operator family.
class AccessMessages : public XiStringTableBase {
public:
  // Each template carries its own number, so a test's expected text shows which message was chosen
  // and with which arguments. An id outside the list gives an empty string.
  XiString Lookup(int32_t id) override {
    switch (id) {
    case 650: return "650";
    case 709: return "709";
    case 766: return "766 %s";
    // Both ids share one template with two inserts, first the member name and then the object's
    // name: 769 for "y" on "o" comes out as "769 y o".
    case 769:
    case 775: return XiString(std::to_string(id).c_str()) + " %s %s";
    default: return XiString();
    }
  }
};

// Gives a declared type that names its class, so that a member access on a variable of this type
// can be typed as well as evaluated.
XiValueType ObjectType(TestClass* classDef) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  type->SetClass(XiValueObjectDef(classDef));
  return type;
}

//! Member types as the fake classes declare them.
XiValueType FakeMemberType(const XiValueObjectDefImp* classDef, const XiString& name) {
  // The type is read from the class's own member variable, so no object has to exist. A name the
  // class does not declare gives an empty type instead of failing.
  const XiResVariable member = AsClass(classDef)->members->FindVariable(name);
  return member ? member->GetValue()->GetType() : XiValueType();
}

class AssignAccessTest : public ::testing::Test {
protected:
  // A copy taken while the fixture is constructed, before SetUp changes the installed table.
  // TearDown writes it back, which also undoes hooks that a single test replaces.
  const XiResScriptHooks::Table saved_ = XiResScriptHooks::Installed();

  // The string tables are cleared after InstallExprForTests and before AccessMessages is added, so
  // message lookups in these tests are answered from that one table.
  void SetUp() override {
    InstallExprForTests();
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<AccessMessages>());
    XiResScriptHooks::Installed().memberType = &FakeMemberType;
    // The member must be declared before DeclareObject creates instances, because it sets "x" on
    // each new object.
    a_.AddMember("x", TypeOfCode(XiTypeCode::LongInt));
  }
  void TearDown() override {
    ClearStringTables();
    XiResScriptHooks::Installed() = saved_;
  }

  //! A variable of the scope and a node naming it.
  XiExpr Declare(const char* name, const XiValueType& type) {
    // The scope and the returned node refer to the same variable, so what evaluating the node
    // writes can be read back through ValueOf.
    const XiResScriptVariable variable(new XiResScriptVariableImp(name, type));
    EXPECT_TRUE(scope_->AddVariable(variable));
    return XiExprVariableImp::Make(XiVariable(variable.Get()), XiExprVariableImp::kNamed);
  }
  // The name must have been declared before, as the lookup's result is used without a test.
  XiValue ValueOf(const char* name) const { return scope_->FindVariable(name)->GetValue(); }
  //! An object variable holding a new object of class A with x = number.
  XiExpr DeclareObject(const char* name, int32_t number) {
    const XiExpr node = Declare(name, ObjectType(&a_));
    const XiValueObject object = a_.CreateInstance();
    // The holder count is set by hand to stand for the variable that is about to hold the object.
    // Later expectations count from this 1, and a count of 0 makes the object read as destroyed.
    AsObject(*object).holders = 1;
    (void)AsObject(*object).Member("x")->SetFromTyped(XiTypeCode::LongInt, &number);
    ValueOf(name)->SetObjectValue(object);
    return node;
  }
  //! An object variable that holds no object.
  XiExpr DeclareEmpty(const char* name) {
    const XiExpr node = Declare(name, ObjectType(&a_));
    // An empty object handle leaves the value null while the variable keeps its declared class, so
    // "o.x" still has a type but finds no object at evaluation.
    ValueOf(name)->SetObjectValue(XiValueObject());
    return node;
  }
  TestObject& ObjectOf(const char* name) const { return AsObject(*ValueOf(name)->GetObjectValue()); }

  XiValue Run(const XiExpr& node) { return node->Evaluate(*scope_); }
  // The form is "code: message", such as "106: 766 o", and the text is empty when nothing was
  // reported.
  std::string Error() { return LastError(*scope_); }

  static XiExpr Make(Op op, const XiExpr& left, const XiExpr& right) {
    return XiExprBinaryImp::Make(op, left, right);
  }
  // The right operand stays a bare identifier: it names a member to be found in the object on the
  // left, not a variable of the scope.
  static XiExpr Member(const XiExpr& object, const char* name) {
    return Make(Op::Member, object, XiExprFactory::MakeIdentifier(name));
  }

  // The order of these members matters. The class must exist before classHold_ takes it, and
  // scope_ comes last so that it is destroyed first, while the class its objects belong to is
  // still held.
  TestHooks hooks_;
  TestClass& a_ = *new TestClass("A");
  XiValueObjectDef classHold_{&a_}; //!< the class lives as long as the fixture
  XiResVariableContext scope_{new XiResVariableContextImp()};
};

// "=" on plain values -------------------------------------------------------------------

struct AssignCase {
  const char* name;
  XiExpr value;
  // Compared only when isNull is false; a null row leaves it at 0.
  int32_t stored;
  bool isNull;
  std::string error;
};

class AssignValueTest : public AssignAccessTest, public ::testing::WithParamInterface<AssignCase> {};

// Both the answer and the variable are checked, since an assignment has to store the converted
// value and also hand it on. Text "34" must arrive in both as the number 34.
TEST_P(AssignValueTest, ConvertsIntoTheTargetAndReportsWhatDoesNotConvert) {
  const XiExpr x = Declare("x", TypeOfCode(XiTypeCode::LongInt));
  const XiValue answer = Run(Make(Op::Assign, x, GetParam().value));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->IsNull(), GetParam().isNull);
  EXPECT_EQ(ValueOf("x")->IsNull(), GetParam().isNull);
  if (!GetParam().isNull) {
    EXPECT_EQ(answer.AsLong(), GetParam().stored);
    EXPECT_EQ(ValueOf("x").AsLong(), GetParam().stored);
  }
  EXPECT_EQ(Error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AssignValueTest,
    ::testing::Values(AssignCase{"Number", Long(12), 12, false, ""},
                      AssignCase{"DoubleTruncates", Real(7.0), 7, false, ""},
                      AssignCase{"ConvertibleText", Text("34"), 34, false, ""},
                      AssignCase{"NullStaysNull", Null(), 0, true, ""}),
    [](const auto& info) { return info.param.name; });

// A failed conversion still answers a value, but a null one, and the target becomes null too. The
// sink holds code 1 with message 709.
TEST_F(AssignAccessTest, ValueThatDoesNotConvertReports709Once) {
  const XiExpr day = Declare("day", TypeOfCode(XiTypeCode::Date));
  const XiValue answer = Run(Make(Op::Assign, day, Text("no date")));
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->IsNull());
  EXPECT_TRUE(ValueOf("day")->IsNull());
  EXPECT_EQ(Error(), "1: 709");
  EXPECT_EQ(scope_->GetErrorSink()->GetCode(), 1);
}

// The inner assignment stores 5 in x and answers 5, the sum makes 6 of it, and the outer
// assignment stores that in y.
TEST_F(AssignAccessTest, AssignmentIsAnExpressionWhoseAnswerIsTheStoredValue) {
  const XiExpr x = Declare("x", TypeOfCode(XiTypeCode::LongInt));
  const XiExpr y = Declare("y", TypeOfCode(XiTypeCode::LongInt));
  // y = (x = 5) + 1
  const XiValue answer = Run(Make(Op::Assign, y, Make(Op::Add, Make(Op::Assign, x, Long(5)), Long(1))));
  ASSERT_TRUE(answer);
  EXPECT_EQ(ValueOf("x").AsLong(), 5);
  EXPECT_EQ(ValueOf("y").AsLong(), 6);
}

// The refusal comes from typing: the node's type is Invalid, and evaluating it gives no value at
// all, which differs from a null value.
TEST_F(AssignAccessTest, AssignmentToAConstantIsRefusedWhenTyped) {
  const XiExpr node = Make(Op::Assign, Long(1), Long(2));
  EXPECT_EQ(node->GetTypeCode(), XiExprType::Invalid);
  EXPECT_FALSE(Run(node));
}

// "[" -------------------------------------------------------------------------------------

TEST_F(AssignAccessTest, IndexAnswersTheElementItselfAndAssignsInPlace) {
  // Element 1 of three is written through the index node, so the node must work as an assignment
  // target and not only as a reading.
  const XiExpr arr = Declare("arr", ArrayOf(XiTypeCode::LongInt, 3));
  (void)Run(Make(Op::Assign, Make(Op::Index, arr, Long(1)), Long(7)));
  EXPECT_EQ(ValueOf("arr")->GetArrayElement(1).AsLong(), 7);

  const XiValue first = Run(Make(Op::Index, arr, Long(0)));
  ASSERT_TRUE(first);
  // The same value object is expected, not an equal copy. That identity is what lets the increment
  // below turn the stored 7 into 8.
  EXPECT_EQ(first.Get(), ValueOf("arr")->GetArrayElement(0).Get());

  (void)Run(XiExprFactory::MakeUnary(Op::PreIncrement, Make(Op::Index, arr, Long(1))));
  EXPECT_EQ(ValueOf("arr")->GetArrayElement(1).AsLong(), 8);
  EXPECT_EQ(Error(), "");
}

TEST_F(AssignAccessTest, IndexOutsideTheArrayReports650) {
  const XiExpr arr = Declare("arr", ArrayOf(XiTypeCode::LongInt, 3));
  // Valid positions are 0 to 2, so 3 is the first one past the end. The sink is cleared in each
  // round, otherwise an earlier report could satisfy the check for a later index.
  for (const int32_t index : {3, -1, 1000}) {
    scope_->GetErrorSink()->Clear();
    const XiValue answer = Run(Make(Op::Index, arr, Long(index)));
    ASSERT_TRUE(answer) << index;
    EXPECT_TRUE(answer->IsNull()) << index;
    EXPECT_EQ(Error(), "106: 650") << index;
  }
  scope_->GetErrorSink()->Clear();
  (void)Run(Make(Op::Assign, Make(Op::Index, arr, Long(3)), Long(1)));
  EXPECT_EQ(Error(), "106: 650");
}

// "." -------------------------------------------------------------------------------------

TEST_F(AssignAccessTest, MemberAnswersTheMemberValueAndAssignsThroughIt) {
  const XiExpr o = DeclareObject("o", 4);
  const XiValue x = Run(Member(o, "x"));
  ASSERT_TRUE(x);
  EXPECT_EQ(x.AsLong(), 4);
  // The answer is the object's own member value, which is why assigning 9 and then adding 1
  // through the same access leaves 10 in the object.
  EXPECT_EQ(x.Get(), ObjectOf("o").Member("x").Get());

  (void)Run(Make(Op::Assign, Member(o, "x"), Long(9)));
  EXPECT_EQ(ObjectOf("o").Member("x").AsLong(), 9);
  (void)Run(Make(Op::AddAssign, Member(o, "x"), Long(1)));
  EXPECT_EQ(ObjectOf("o").Member("x").AsLong(), 10);
  EXPECT_EQ(Error(), "");
}

TEST_F(AssignAccessTest, MemberOfNoObjectReports766) {
  // Only the object's name goes into this message, because the access fails before any member is
  // looked for.
  const XiExpr o = DeclareEmpty("o");
  (void)Run(Member(o, "x"));
  EXPECT_EQ(Error(), "106: 766 o");
}

TEST_F(AssignAccessTest, MemberOfADestroyedObjectReports775) {
  const XiExpr o = DeclareObject("o", 1);
  // With no holders left the object counts as destroyed although the variable still refers to it,
  // so the report is 775 with member and object, not 766.
  ObjectOf("o").holders = 0;
  (void)Run(Member(o, "x"));
  EXPECT_EQ(Error(), "106: 775 x o");
}

TEST_F(AssignAccessTest, AnObjectRunningItsDestructorKeepsItsMembers) {
  // The hook claims that every object is running its destructor. That exempts the object from the
  // test for zero holders, so its code can still read x. TearDown restores the hook.
  XiResScriptHooks::Installed().isRunningDestructor = [](const XiValueObjectImp&) { return true; };
  const XiExpr o = DeclareObject("o", 3);
  ObjectOf("o").holders = 0;
  const XiValue x = Run(Member(o, "x"));
  ASSERT_TRUE(x);
  EXPECT_EQ(x.AsLong(), 3);
  EXPECT_EQ(Error(), "");
}

TEST_F(AssignAccessTest, UnknownMemberReports769) {
  const XiExpr o = DeclareObject("o", 1);
  (void)Run(Member(o, "y"));
  EXPECT_EQ(Error(), "106: 769 y o");
}

// Reading a member of no object reports 766, but assigning to one reports 769. The assignment
// still answers 5, while o stays null and no object is created for it.
TEST_F(AssignAccessTest, AssigningToAMissingMemberReports769AndWritesADetachedVariable) {
  const XiExpr o = DeclareEmpty("o");
  const XiValue answer = Run(Make(Op::Assign, Member(o, "x"), Long(5)));
  EXPECT_EQ(Error(), "106: 769 x o");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer.AsLong(), 5);
  EXPECT_TRUE(ValueOf("o")->IsNull());
}

// Object "=" and ValueAssign ---------------------------------------------------------------

TEST_F(AssignAccessTest, AssigningAnObjectGivesTheTargetACopy) {
  const XiExpr a = DeclareObject("a", 1);
  const XiExpr b = DeclareObject("b", 2);
  // This handle keeps the replaced object alive, so that its holder count and members can still be
  // read through the plain pointer after the assignment.
  const XiValueObject held = ValueOf("a")->GetObjectValue();
  const TestObject* before = &AsObject(*held);
  Log().clear();

  const XiValue answer = Run(Make(Op::Assign, a, b));
  ASSERT_TRUE(answer);
  EXPECT_NE(&ObjectOf("a"), &ObjectOf("b"));
  EXPECT_NE(&ObjectOf("a"), before);
  EXPECT_EQ(ObjectOf("a").Member("x").AsLong(), 2);
  // The copy is made and adopted before the old object is released, and the old one's count drops
  // from 1 to 0.
  EXPECT_EQ(Log(), (std::vector<std::string>{"copy A adopt", "release A"}));
  EXPECT_EQ(before->holders, 0);
  // The copy hangs below the members of the object it replaced.
  EXPECT_EQ(ObjectOf("a").members->GetParent(), before->members.Get());

  (void)Run(Make(Op::Assign, Member(a, "x"), Long(8)));
  EXPECT_EQ(ObjectOf("b").Member("x").AsLong(), 2);
}

TEST_F(AssignAccessTest, AssigningNoObjectEmptiesTheTarget) {
  const XiExpr a = DeclareObject("a", 1);
  const XiExpr none = DeclareEmpty("none");
  // Clearing the log here drops the entries of the set-up, so the single release expected below
  // belongs to the assignment; nothing is copied.
  Log().clear();
  (void)Run(Make(Op::Assign, a, none));
  EXPECT_FALSE(ValueOf("a")->GetObjectValue());
  EXPECT_TRUE(ValueOf("a")->IsNull());
  EXPECT_EQ(Log(), std::vector<std::string>{"release A"});
}

TEST_F(AssignAccessTest, ValueAssignSharesTheObjectOnce) {
  const XiExpr a = DeclareObject("a", 1);
  const XiExpr b = DeclareObject("b", 2);
  const XiExpr none = DeclareEmpty("none");
  const XiValueObject held = ValueOf("a")->GetObjectValue();
  const TestObject* old = &AsObject(*held);
  Log().clear();

  // The answer tells whether the target changed. Here both variables end up with one object, whose
  // count rises from 1 to 2. The new object is held before the old one is released.
  const XiValue first = Run(Make(Op::ValueAssign, a, b));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first.AsBool());
  EXPECT_EQ(&ObjectOf("a"), &ObjectOf("b"));
  EXPECT_EQ(ObjectOf("b").holders, 2);
  EXPECT_EQ(old->holders, 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"hold A", "release A"}));

  // Assigning the object that is already held answers false and must not count it a second time,
  // so holders stays at 2.
  const XiValue again = Run(Make(Op::ValueAssign, a, b));
  ASSERT_TRUE(again);
  EXPECT_FALSE(again.AsBool());
  EXPECT_EQ(ObjectOf("b").holders, 2);

  // Taking the object away from a counts as a change and lowers the count from 2 to 1, which
  // leaves b as its only holder.
  const XiValue emptied = Run(Make(Op::ValueAssign, a, none));
  ASSERT_TRUE(emptied);
  EXPECT_TRUE(emptied.AsBool());
  EXPECT_TRUE(ValueOf("a")->IsNull());
  EXPECT_EQ(ObjectOf("b").holders, 1);
}

} // namespace

}  // namespace xiexprbinaryassigntest
