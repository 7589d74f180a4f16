// The compiled integer form of statements over object members (o.i += 1,
// o.i >= n): it reads and stores the member the nodes would find, keeps what
// it found only while that still holds, and leaves to the nodes every case in
// which they would find another member, report, convert or type anew.
#include "script/actions/XiResActionArgument.h"

#include "core/XiResScopeChanges.h"
#include "script/tests/ClassTestSupport.h"

#include <gtest/gtest.h>

namespace xiresscalarprogrammembertest {

using namespace classtest;

namespace {

XiExpr MemberOf(const char* object, const char* member) {
  return Binary(XiExprOperator::Member, Id(object), Id(member));
}

XiExpr AddToMember(const char* object, const char* member, int32_t step) {
  return Binary(XiExprOperator::AddAssign, MemberOf(object, member),
                XiExpr::MakeLiteral(XiValue::InitFromLong(step)));
}

//! A member variable of the application's own that sees every store.
class StoreCountingMember : public XiResScriptVariableImp {
public:
  using XiResScriptVariableImp::XiResScriptVariableImp;
  XiValue SetValue(const XiValue& value) override {
    ++stores;
    return XiResScriptVariableImp::SetValue(value);
  }
  int32_t stores = 0;
};

//! Classes Pair { i s }, Other { i } and Tally { i of the type Count, a
//! LongInt type of its own }, with o holding a Pair.
class ScalarMemberTest : public ClassTest {
protected:
  void SetUp() override {
    ClassTest::SetUp();
    ASSERT_TRUE(root_->AddType(XiValueTypeImp::InitNamed("Count", XiTypeCode::LongInt, 0)));
    Define(ClassBuilder()
               .Open("Pair").Member("i").Member("s").Close()
               .Open("Other").Member("i").Close()
               .Open("Tally").Member("i", "Count").Close());
    pair_ = &Hold("o", "Pair");
    SetMember(*pair_, "i", 40);
  }
  static void SetMember(const XiResScriptObjectImp& object, const char* name, int32_t number) {
    Member(object, name)->CopyFrom(*XiValue::InitFromLong(number));
  }
  static int32_t MemberNumber(const XiResScriptObjectImp& object, const char* name) {
    return Member(object, name).AsLong();
  }
  void Bind(XiResActionArgument& argument, const XiExpr& expression) {
    argument.SetExpression(expression);
    ASSERT_TRUE(argument.Bind(*root_));
    ASSERT_TRUE(argument.IsCompiled());
  }

  XiResScriptObjectImp* pair_ = nullptr;
};

} // namespace

TEST_F(ScalarMemberTest, ACompoundAssignmentStoresInTheMemberInPlaceWithoutTheGeneralRun) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 2));
  const XiValue own = Member(*pair_, "i");
  EXPECT_TRUE(argument.RunCompiled(*root_));
  const uint64_t generalRuns = actionGeneralRuns;
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(actionGeneralRuns, generalRuns); // the member found stands
  EXPECT_EQ(MemberNumber(*pair_, "i"), 44);
  EXPECT_EQ(Member(*pair_, "i").Get(), own.Get());
  EXPECT_EQ(MemberNumber(*pair_, "s"), 0);
}

TEST_F(ScalarMemberTest, AConditionReadsTheMemberAndLeavesANullToTheNodes) {
  XiResActionArgument condition;
  Bind(condition, Binary(XiExprOperator::GreaterOrEqual, MemberOf("o", "i"), XiExpr::MakeLiteral(XiValue::InitFromLong(40))));
  bool flag = false;
  EXPECT_TRUE(condition.RunCompiledCondition(flag));
  EXPECT_TRUE(flag);
  Member(*pair_, "i")->SetNull(true);
  EXPECT_FALSE(condition.RunCompiledCondition(flag)); // nulls compare by the context's null mode
}

TEST_F(ScalarMemberTest, ANullMemberCountsAsZeroAsThroughTheNodes) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 3));
  Member(*pair_, "i")->SetNull(true);
  EXPECT_TRUE(argument.RunCompiled(*root_));
  const int32_t compiled = MemberNumber(*pair_, "i");
  const bool compiledNull = Member(*pair_, "i")->IsNull();
  Member(*pair_, "i")->SetNull(true);
  (void)argument.Evaluate(*root_, false);
  EXPECT_EQ(compiled, MemberNumber(*pair_, "i"));
  EXPECT_EQ(compiledNull, Member(*pair_, "i")->IsNull());
}

TEST_F(ScalarMemberTest, AnotherObjectHeldByTheVariableIsTheOneStoredInto) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  XiResScriptObjectImp& second = Hold("p", "Pair");
  SetMember(second, "i", 7);
  const XiValueObject first(pair_);
  ASSERT_TRUE(ShareObjectValue(*ValueNamed("o"), *ValueNamed("p"))); // the first object loses its last holder
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(MemberNumber(second, "i"), 8);
}

TEST_F(ScalarMemberTest, AHeldObjectOfAnotherClassIsReadAndStoredThroughItsOwnMember) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  XiResScriptObjectImp& other = Hold("q", "Other");
  SetMember(other, "i", 5);
  const XiValueObject first(pair_);
  ASSERT_TRUE(ShareObjectValue(*ValueNamed("o"), *ValueNamed("q")));
  // Other declares i with the very type Pair does: the check stands, the member is Other's.
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(MemberNumber(other, "i"), 6);
}

TEST_F(ScalarMemberTest, AHeldObjectWhoseClassDeclaresTheMemberWithAnotherTypeIsLeftToTheNodes) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  XiResScriptObjectImp& tally = Hold("t", "Tally");
  SetMember(tally, "i", 5);
  const XiValueObject first(pair_);
  ASSERT_TRUE(ShareObjectValue(*ValueNamed("o"), *ValueNamed("t")));
  // The member rule types o.i by the held object's class: the check is the nodes' again.
  EXPECT_FALSE(argument.RunCompiled(*root_));
  EXPECT_EQ(MemberNumber(tally, "i"), 5);
  (void)argument.Evaluate(*root_, false);
  EXPECT_EQ(MemberNumber(tally, "i"), 6);
}

TEST_F(ScalarMemberTest, AMemberDeclaredWithAnotherTypeIsLeftToTheNodes) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  const XiResVariable declared = ClassNamed("Pair").GetMemberScope()->FindVariable("i");
  ASSERT_TRUE(declared);
  declared->SetValueHandle(XiValue::InitFromText("text"));
  EXPECT_FALSE(argument.RunCompiled(*root_));
  EXPECT_EQ(MemberNumber(*pair_, "i"), 41);
}

TEST_F(ScalarMemberTest, AMemberHoldingAnotherTypeIsConvertedByTheNodes) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  pair_->FindMember("i")->SetValueHandle(XiValue::InitFromDouble(2.5));
  EXPECT_FALSE(argument.RunCompiled(*root_));
  EXPECT_DOUBLE_EQ(Member(*pair_, "i").AsDouble(), 2.5);
}

TEST_F(ScalarMemberTest, ARemovedMemberIsLeftToTheNodesWhichReportIt) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  const uint64_t changes = shapeChanges;
  pair_->GetMembers()->RemoveVariable("i");
  EXPECT_NE(shapeChanges, changes);
  EXPECT_FALSE(argument.RunCompiled(*root_));
}

TEST_F(ScalarMemberTest, AMemberReplacedInTheObjectIsTheOneStoredInto) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  // A member of an application's class in its place: its SetValue sees the store.
  const XiValueType type = Member(*pair_, "i")->GetType();
  pair_->GetMembers()->RemoveVariable("i");
  auto* counting = new StoreCountingMember("i", type);
  ASSERT_TRUE(pair_->GetMembers()->AddVariable(XiResVariable(counting)));
  (void)counting->XiVariableImp::SetValue(XiValue::InitFromLong(10));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(counting->stores, 1);
  EXPECT_EQ(counting->GetValue().AsLong(), 11);
}

TEST_F(ScalarMemberTest, ADestroyedObjectIsLeftToTheNodes) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  pair_->ReleaseHolder(); // the last holder: the object is destroyed
  EXPECT_FALSE(argument.RunCompiled(*root_));
}

TEST_F(ScalarMemberTest, OtherObjectHooksAreLeftToTheNodes) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  XiResScriptHooks::Installed().objectMembers = [](const XiValueObjectImp&) -> XiResVariableContextImp* {
    return nullptr;
  };
  EXPECT_FALSE(argument.RunCompiled(*root_)); // no member is found any more: the nodes report it
  EXPECT_EQ(MemberNumber(*pair_, "i"), 41);
}

// The statement o.i += 1 run as the Do statement runs it (compiled, else
// through the nodes), once before the members change and once after: the
// second run must store where the nodes would, whatever the first one found.
struct MemberShapeChange {
  const char* name;
  //! Changes the members of the object o holds after the first run; answers
  //! the variable the second run must store into (empty: none, as the nodes
  //! then store into a detached variable after reporting 769).
  XiResVariable (*change)(XiResScriptObjectImp& pair);
  int32_t expected; //!< the number the answered variable holds after the second run
};

void PrintTo(const MemberShapeChange& change, std::ostream* out) { *out << change.name; }

class ScalarMemberShapeTest : public ScalarMemberTest, public ::testing::WithParamInterface<MemberShapeChange> {
protected:
  void RunStatement(XiResActionArgument& argument) {
    if (!argument.RunCompiled(*root_))
      (void)argument.Evaluate(*root_, false);
  }
};

//! A LongInt member i holding the number, added to the object's members.
XiResVariable AddMemberI(XiResScriptObjectImp& pair, int32_t number) {
  const XiResVariable added(new XiResScriptVariableImp("i", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
  (void)added->SetValue(XiValue::InitFromLong(number));
  EXPECT_TRUE(pair.GetMembers()->AddVariable(added));
  return added;
}

const MemberShapeChange kMemberShapeChanges[] = {
    {"TheMemberRemoved",
     [](XiResScriptObjectImp& pair) {
       pair.GetMembers()->RemoveVariable("i");
       return XiResVariable();
     },
     0},
    {"TheMemberRemovedAndAnotherOfTheNameAdded",
     [](XiResScriptObjectImp& pair) {
       pair.GetMembers()->RemoveVariable("i");
       return AddMemberI(pair, 100);
     },
     101},
    {"TheMembersRebuiltWithANewMemberInTheOldPlace",
     [](XiResScriptObjectImp& pair) {
       // Both removed, then a new i first and a new s after it, as the class lists them.
       pair.GetMembers()->RemoveVariable("s");
       pair.GetMembers()->RemoveVariable("i");
       const XiResVariable added = AddMemberI(pair, -5);
       EXPECT_TRUE(pair.GetMembers()->AddVariable(
           XiResVariable(new XiResScriptVariableImp("s", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)))));
       return added;
     },
     -4},
};

TEST_P(ScalarMemberShapeTest, TheSecondRunStoresWhereTheNodesFindTheMember) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  const XiResVariable first = pair_->FindMember("i");
  RunStatement(argument);
  ASSERT_EQ(first->GetValue().AsLong(), 41);
  const XiResVariable now = GetParam().change(*pair_);
  RunStatement(argument);
  EXPECT_EQ(first->GetValue().AsLong(), 41); // the member found first is no longer the object's
  if (now) {
    EXPECT_EQ(now->GetValue().AsLong(), GetParam().expected);
  }
  RunStatement(argument); // and the run after stands on the member found again
  if (now) {
    EXPECT_EQ(now->GetValue().AsLong(), GetParam().expected + 1);
  }
  EXPECT_EQ(first->GetValue().AsLong(), 41);
}

INSTANTIATE_TEST_SUITE_P(Changes, ScalarMemberShapeTest, ::testing::ValuesIn(kMemberShapeChanges),
                         [](const ::testing::TestParamInfo<MemberShapeChange>& info) { return info.param.name; });

// Changes the compiled member access stands on without testing them on each
// read: each raises the shape count, so the run after it looks the member up
// again and stores where the nodes store, or leaves the statement to them.
class ScalarMemberWatchTest;

struct WatchedChange {
  const char* name;
  //! Makes the change after the first run in the fixture, where p holds a
  //! second Pair of o's type record whose i is 7.
  void (*change)(ScalarMemberWatchTest& test);
  bool compiled;        //!< the run after the change still runs compiled
  int32_t pairNumber;   //!< o's first object's i after that run (41 after the first)
  int32_t secondNumber; //!< p's object's i after that run
};

void PrintTo(const WatchedChange& change, std::ostream* out) { *out << change.name; }

class ScalarMemberWatchTest : public ScalarMemberTest, public ::testing::WithParamInterface<WatchedChange> {
public:
  XiResVariable Variable(const char* name) const { return root_->FindVariable(name); }
  XiValue Value(const char* name) const { return ValueNamed(name); }
  Class& ClassOf(const char* name) { return ClassNamed(name); }
  XiResScriptObjectImp& pair() { return *pair_; }
  //! The class Pair's own member i, whose value's type is the declared type.
  XiResVariable DeclaredI() { return ClassNamed("Pair").GetMemberScope()->FindVariable("i"); }

protected:
  void SetUp() override {
    ScalarMemberTest::SetUp();
    // A second Pair of o's very type record: only the object differs.
    const XiResScriptVariable p(new XiResScriptVariableImp("p", ValueNamed("o")->GetType()));
    ASSERT_TRUE(root_->AddVariable(XiResVariable(p.Get())));
    second_ = ScriptObjectOf(p->GetValue());
    ASSERT_NE(second_, nullptr);
    second_->Construct(XiExpr(), XiString());
    SetMember(*second_, "i", 7);
  }

  XiResScriptObjectImp* second_ = nullptr;
};

const WatchedChange kWatchedChanges[] = {
    {"TheVariableGivenTheValueOfAnotherObject",
     [](ScalarMemberWatchTest& test) { test.Variable("o")->SetValueHandle(test.Value("p")); }, true, 41, 8},
    {"TheValueSharingAnotherObject",
     [](ScalarMemberWatchTest& test) {
       test.pair().AddHolder(); // kept alive: only the object the value holds changes
       ASSERT_TRUE(ShareObjectValue(*test.Value("o"), *test.Value("p")));
     },
     true, 41, 8},
    {"TheValueGivenAnotherTypeRecordOfTheClass",
     [](ScalarMemberWatchTest& test) { test.Value("o")->SetTypeHandle(test.ClassOf("Pair").MakeObjectType()); },
     false, 42, 7},
    {"TheDeclaredValueGivenAnotherTypeInPlace",
     [](ScalarMemberWatchTest& test) {
       test.DeclaredI()->GetOwnValue()->SetTypeHandle(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
     },
     false, 41, 7},
    // The member's own value is read and stored in place: another value
    // object (of the very type record) is the one read and stored from then on.
    {"TheMemberGivenAnotherValueObject",
     [](ScalarMemberWatchTest& test) {
       const XiResVariable member = test.pair().FindMember("i");
       const XiValue other = XiValue::InitOfType(member->GetOwnValue()->GetType());
       ASSERT_TRUE(other->StorePlainLong(20));
       member->SetValueHandle(other);
     },
     true, 21, 7},
    {"TheObjectLosingItsLastHolder", [](ScalarMemberWatchTest& test) { test.pair().AdjustHolders(false); }, false, 41,
     7},
};

TEST_P(ScalarMemberWatchTest, TheRunAfterTheChangeLeavesTheMemberFoundBefore) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  ASSERT_TRUE(argument.RunCompiled(*root_));
  ASSERT_EQ(MemberNumber(*pair_, "i"), 41);
  const XiValueObject first(pair_); // the change may drop o's hold on it
  GetParam().change(*this);
  const bool compiled = argument.RunCompiled(*root_);
  EXPECT_EQ(compiled, GetParam().compiled);
  if (!compiled && GetParam().pairNumber != 41)
    (void)argument.Evaluate(*root_, false);
  EXPECT_EQ(MemberNumber(*pair_, "i"), GetParam().pairNumber);
  EXPECT_EQ(MemberNumber(*second_, "i"), GetParam().secondNumber);
}

INSTANTIATE_TEST_SUITE_P(Changes, ScalarMemberWatchTest, ::testing::ValuesIn(kWatchedChanges),
                         [](const ::testing::TestParamInfo<WatchedChange>& info) { return info.param.name; });

// A type record whose code changes under a compiled access: the access rested
// on the record being an Object record, so the run after leaves it to the nodes.
TEST_F(ScalarMemberTest, AnObjectTypeRecordGivenAnotherCodeIsLeftToTheNodes) {
  XiResActionArgument argument;
  Bind(argument, AddToMember("o", "i", 1));
  ASSERT_TRUE(argument.RunCompiled(*root_));
  const XiValueType type = ValueNamed("o")->GetType();
  type->SetTypeCode(XiTypeCode::LongInt);
  EXPECT_FALSE(argument.RunCompiled(*root_));
  type->SetTypeCode(XiTypeCode::Object);
  EXPECT_EQ(MemberNumber(*pair_, "i"), 41);
}

} // namespace xiresscalarprogrammembertest
