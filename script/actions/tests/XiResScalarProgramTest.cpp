// The compiled integer form of bound arguments: it answers as the nodes do,
// stands aside (changing nothing) where the nodes must answer, and is dropped
// when the argument is bound again or given another expression.
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResScalarProgram.h"

#include "script/tests/ActionTestSupport.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace xiresscalarprogramtest {

using namespace actiontest;

namespace {

class ScalarProgramTest : public ActionTest {
protected:
  void BindTo(XiResActionArgument& argument, const XiExpr& expression) {
    argument.SetExpression(expression);
    EXPECT_TRUE(argument.Bind(*root_));
  }
  XiResVariable Variable(const char* name) const { return root_->FindVariable(name); }
  //! A LongInt variable of the variable class itself (what a declaration makes) in the root scope.
  XiResVariable DeclareScriptVariable(const char* name, int32_t number) {
    const XiResVariable variable(new XiResScriptVariableImp(name, TypeOfCode(XiTypeCode::LongInt)));
    (void)variable->SetValue(XiValue::InitFromLong(number));
    EXPECT_TRUE(root_->AddVariable(variable));
    return variable;
  }
};

//! A variable class of the application's own that sees every store: it
//! derives from the built-in class and keeps its identity, so only its
//! dynamic type tells it apart.
class StoreCountingVariable : public XiResScriptVariableImp {
public:
  StoreCountingVariable(const char* name, const XiValueType& type) : XiResScriptVariableImp(name, type) {}
  XiValue SetValue(const XiValue& value) override {
    ++stores;
    return XiResScriptVariableImp::SetValue(value);
  }
  int32_t stores = 0;
};

//! a op b for the values of a and b, compiled and through the nodes.
struct OperatorCase {
  XiExprOperator op;
  int32_t a;
  int32_t b;
};

class ScalarOperatorTest : public ScalarProgramTest, public ::testing::WithParamInterface<OperatorCase> {};

const OperatorCase kOperatorCases[] = {
    {XiExprOperator::Add, 2, 3},
    {XiExprOperator::Add, INT_MAX, 1},           // wraps
    {XiExprOperator::Subtract, INT_MIN, 1},      // wraps
    {XiExprOperator::Subtract, 10, 3},
    {XiExprOperator::Times, 65536, 65536},       // wraps to 0
    {XiExprOperator::Times, -7, 6},
    {XiExprOperator::Modulo, -7, 3},
    {XiExprOperator::Modulo, INT_MIN, -1},
    {XiExprOperator::Less, 1, 2},
    {XiExprOperator::Less, 2, 2},
    {XiExprOperator::LessOrEqual, 2, 2},
    {XiExprOperator::Greater, -1, -2},
    {XiExprOperator::Greater, -2, -1},
    {XiExprOperator::GreaterOrEqual, -3, -2},
    {XiExprOperator::Equal, 5, 5},
    {XiExprOperator::NotEqual, 5, 5},
};

TEST_P(ScalarOperatorTest, AnswersAsTheNodes) {
  const OperatorCase& test = GetParam();
  Declare("a", test.a);
  Declare("b", test.b);
  // Two variables, and a variable and a literal on either side: the operands
  // of every operator in the order the compiled run reads them.
  const XiExpr trees[] = {Binary(test.op, Id("a"), Id("b")), Binary(test.op, Id("a"), Long(test.b)),
                          Binary(test.op, Long(test.a), Id("b"))};
  for (const XiExpr& tree : trees) {
    XiResActionArgument argument;
    BindTo(argument, tree);
    ASSERT_TRUE(argument.IsCompiled());
    const XiValue nodes = argument.Evaluate(*root_, false);
    ASSERT_TRUE(nodes);
    bool flag = false;
    if (nodes->GetTypeCode() == XiTypeCode::Boolean) {
      ASSERT_TRUE(argument.RunCompiledCondition(flag));
      EXPECT_EQ(flag, nodes.AsBool());
      continue;
    }
    EXPECT_FALSE(argument.RunCompiledCondition(flag)); // a condition's root must compare
    EXPECT_TRUE(argument.RunCompiled(*root_));
    int32_t number = 0;
    bool hasValue = false;
    ASSERT_TRUE(argument.RunCompiledNumber(*root_, number, hasValue));
    EXPECT_TRUE(hasValue);
    EXPECT_EQ(number, nodes.AsLong());
  }
}

INSTANTIATE_TEST_SUITE_P(Operators, ScalarOperatorTest, ::testing::ValuesIn(kOperatorCases));

//! A deeper tree over a = 7, b = -3, c = 5, compiled and through the nodes.
struct TreeCase {
  const char* name;
  XiExpr (*make)();
};

class ScalarTreeTest : public ScalarProgramTest, public ::testing::WithParamInterface<TreeCase> {};

XiExpr RemainderCompared() {
  return Binary(XiExprOperator::Equal, Binary(XiExprOperator::Modulo, Id("a"), Long(3)), Long(1));
}
XiExpr ProductOnTheRight() {
  return Binary(XiExprOperator::Add, Id("a"), Binary(XiExprOperator::Times, Id("b"), Id("c")));
}
XiExpr ProductOnTheLeft() {
  return Binary(XiExprOperator::Add, Binary(XiExprOperator::Times, Id("a"), Id("b")), Id("c"));
}
XiExpr DifferenceOfDifference() {
  return Binary(XiExprOperator::Subtract, Binary(XiExprOperator::Subtract, Id("a"), Id("b")), Id("c"));
}
XiExpr ThreeLevels() {
  const XiExpr product = Binary(XiExprOperator::Times, Id("a"), Id("b"));
  return Binary(XiExprOperator::Less, Binary(XiExprOperator::Add, Long(1), product), Id("c"));
}
XiExpr TwoSubtrees() {
  return Binary(XiExprOperator::Times, Binary(XiExprOperator::Add, Id("a"), Id("b")),
                Binary(XiExprOperator::Subtract, Id("c"), Id("a")));
}

const TreeCase kTreeCases[] = {
    {"RemainderCompared", &RemainderCompared},     {"ProductOnTheRight", &ProductOnTheRight},
    {"ProductOnTheLeft", &ProductOnTheLeft},       {"DifferenceOfDifference", &DifferenceOfDifference},
    {"ThreeLevels", &ThreeLevels},                 {"TwoSubtrees", &TwoSubtrees},
};

TEST_P(ScalarTreeTest, AnswersAsTheNodes) {
  Declare("a", 7);
  Declare("b", -3);
  Declare("c", 5);
  XiResActionArgument argument;
  BindTo(argument, GetParam().make());
  ASSERT_TRUE(argument.IsCompiled());
  const XiValue nodes = argument.Evaluate(*root_, false);
  ASSERT_TRUE(nodes);
  if (nodes->GetTypeCode() == XiTypeCode::Boolean) {
    bool flag = !nodes.AsBool();
    ASSERT_TRUE(argument.RunCompiledCondition(flag));
    EXPECT_EQ(flag, nodes.AsBool());
    return;
  }
  int32_t number = 0;
  bool hasValue = false;
  ASSERT_TRUE(argument.RunCompiledNumber(*root_, number, hasValue));
  EXPECT_TRUE(hasValue);
  EXPECT_EQ(number, nodes.AsLong());
}

INSTANTIATE_TEST_SUITE_P(Trees, ScalarTreeTest, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

//! a op= b, compiled, against the nodes' store of the same assignment.
class ScalarCompoundTest : public ScalarProgramTest, public ::testing::WithParamInterface<OperatorCase> {};

const OperatorCase kCompoundCases[] = {
    {XiExprOperator::AddAssign, 40, 2},
    {XiExprOperator::AddAssign, INT_MAX, 1}, // wraps
    {XiExprOperator::SubtractAssign, 10, 3},
    {XiExprOperator::SubtractAssign, INT_MIN, 1},
    {XiExprOperator::TimesAssign, -7, 6},
    {XiExprOperator::TimesAssign, 65536, 65536},
};

TEST_P(ScalarCompoundTest, StoresWhatTheNodesStore) {
  const OperatorCase& test = GetParam();
  const XiResVariable a = DeclareScriptVariable("a", test.a); // stored into its own value
  Declare("b", test.b);
  // The variable and a literal on the right, each stored twice.
  const XiExpr trees[] = {Binary(test.op, Id("a"), Id("b")), Binary(test.op, Id("a"), Long(test.b))};
  for (const XiExpr& tree : trees) {
    XiResActionArgument argument;
    BindTo(argument, tree);
    ASSERT_TRUE(argument.IsCompiled());
    (void)a->SetValue(XiValue::InitFromLong(test.a));
    ASSERT_TRUE(argument.Evaluate(*root_, false));
    ASSERT_TRUE(argument.Evaluate(*root_, false));
    const int32_t nodes = ValueOf("a");
    (void)a->SetValue(XiValue::InitFromLong(test.a));
    int32_t answer = 0;
    ASSERT_TRUE(argument.RunCompiledWithoutCalls(answer));
    ASSERT_TRUE(argument.RunCompiledWithoutCalls(answer));
    EXPECT_EQ(ValueOf("a"), nodes);
    EXPECT_EQ(answer, nodes);
  }
}

INSTANTIATE_TEST_SUITE_P(Operators, ScalarCompoundTest, ::testing::ValuesIn(kCompoundCases));

TEST_F(ScalarProgramTest, AZeroDivisorInsideATreeChangesNothing) {
  Declare("k", 7);
  Declare("z", 0);
  XiResActionArgument argument;
  // k += 1 + 5 % z: the remainder stands aside before anything is stored.
  BindTo(argument, Binary(XiExprOperator::AddAssign, Id("k"),
                          Binary(XiExprOperator::Add, Long(1), Binary(XiExprOperator::Modulo, Long(5), Id("z")))));
  ASSERT_TRUE(argument.IsCompiled());
  EXPECT_FALSE(argument.RunCompiled(*root_));
  EXPECT_EQ(ValueOf("k"), 7);
}

TEST_F(ScalarProgramTest, ACompoundAssignmentStoresThroughTheVariable) {
  Declare("i", 40);
  Declare("j", 2);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::AddAssign, Id("i"), Binary(XiExprOperator::Times, Id("j"), Long(1))));
  ASSERT_TRUE(argument.IsCompiled());
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(ValueOf("i"), 42);
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(ValueOf("i"), 44);
}

TEST_F(ScalarProgramTest, ABuiltInVariableTakesTheNumberInItsOwnValue) {
  const XiResVariable i = DeclareScriptVariable("i", 40);
  const XiValue own = i->GetValue();
  XiResActionArgument argument;
  BindTo(argument, Increment("i", 2));
  ASSERT_TRUE(argument.IsCompiled());
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(i->GetValue().Get(), own.Get()); // stored in place, as SetValue copies
  EXPECT_EQ(i->GetValue().AsLong(), 42);
  // A null counts as 0 and the stored number is not null, as through SetValue.
  own->SetNull(true);
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_FALSE(own->IsNull());
  EXPECT_EQ(own.AsLong(), 2);
}

// A class derived from the variable class that overrides neither GetValue nor
// SetValue is read and stored in its own value, as a built-in variable is,
// with the same answers: wrap-around, a null counted as 0, a value of another
// type or a null compared left to the nodes.
TEST_F(ScalarProgramTest, ADerivedVariableKeepingTheValueOperationsTakesTheNumberInItsOwnValue) {
  TestVariable& i = Declare("i", INT_MAX);
  const XiValue own = i.GetValue();
  const uint64_t generalRuns = actionGeneralRuns;
  XiResActionArgument argument;
  BindTo(argument, Increment("i"));
  ASSERT_TRUE(argument.IsCompiled());
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(i.GetValue().Get(), own.Get()); // stored in place, as SetValue copies
  EXPECT_EQ(own.AsLong(), INT_MIN);         // wraps
  EXPECT_EQ(actionGeneralRuns, generalRuns);
  own->SetNull(true);
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_FALSE(own->IsNull());
  EXPECT_EQ(own.AsLong(), 1);
  XiResActionArgument comparison;
  BindTo(comparison, Binary(XiExprOperator::Less, Id("i"), Long(5)));
  bool flag = false;
  ASSERT_TRUE(comparison.RunCompiledCondition(flag));
  EXPECT_TRUE(flag);
  own->SetNull(true);
  EXPECT_FALSE(comparison.RunCompiledCondition(flag));
  i.SetValueHandle(XiValue::InitFromText("two"));
  EXPECT_FALSE(comparison.RunCompiledCondition(flag));
}

// Type classes of the application's for the number a store hands on: one
// derived without an identity of its own answers the built-in class's and is
// plain as it is; one with an identity of its own is not.
class NumberInDerivedType : public XiValueTypeImp {
public:
  using XiValueTypeImp::XiValueTypeImp;
};

class NumberInIdentifiedType : public XiValueTypeImp {
  XI_CHAINED_IDENTITY(NumberInIdentifiedType, XiValueTypeImp)
public:
  using XiValueTypeImp::XiValueTypeImp;
};
XI_DEFINE_IDENTITY(NumberInIdentifiedType)

struct NumberInCase {
  const char* kind;
  XiValueTypeImp* (*make)();
  bool reused;
};

const NumberInCase kNumberInCases[] = {
    {"built-in", [] { return new XiValueTypeImp(XiTypeCode::LongInt); }, true},
    {"derived without identity", []() -> XiValueTypeImp* { return new NumberInDerivedType(XiTypeCode::LongInt); }, true},
    {"derived with identity", []() -> XiValueTypeImp* { return new NumberInIdentifiedType(XiTypeCode::LongInt); }, false},
};

// The slot's value takes the number while nothing else holds it or its type
// and the type is the plain LongInt one; otherwise the number is a fresh value
// of the built-in type. Twice, as the second store asks the same record again.
TEST(ScalarProgramNumberIn, ReusesTheSlotsValueOnlyForAPlainTypeOfTheBuiltInClassId) {
  for (const NumberInCase& test : kNumberInCases) {
    SCOPED_TRACE(test.kind);
    XiValue slot = XiValue::InitOfType(XiValueType(test.make()));
    const XiValueImp* before = slot.Get();
    for (const int32_t number : {7, -9}) {
      const XiValue stored = XiResScalarProgram::NumberIn(slot, number);
      EXPECT_EQ(stored.Get() == before, test.reused);
      EXPECT_FALSE(stored->IsNull());
      EXPECT_EQ(stored.AsLong(), number);
      EXPECT_EQ(stored->GetType()->GetTypeCode(), XiTypeCode::LongInt);
      EXPECT_TRUE(stored->GetType()->ClassId() == XiValueTypeImp::StaticClassId());
    }
  }
}

//! A variable class of the application's own that answers reads and stores
//! itself, from a value of its own apart from the one the base keeps.
class ShadowVariable : public TestVariable {
public:
  ShadowVariable(const char* name, const XiValueType& type)
      : TestVariable(name, type), shadow_(XiValue::InitFromLong(100)) {}
  XiValue GetValue() const override { return shadow_; }
  XiValue SetValue(const XiValue& value) override {
    ++stores;
    return shadow_.CopyFrom(value);
  }
  int32_t stores = 0;

private:
  XiValue shadow_;
};

TEST_F(ScalarProgramTest, AVariableClassOverridingBothValueOperationsIsReadAndStoredThroughThem) {
  auto* shadow = new ShadowVariable("i", TypeOfCode(XiTypeCode::LongInt));
  ASSERT_TRUE(root_->AddVariable(XiResVariable(shadow)));
  const XiValue own = shadow->GetOwnValue();
  const bool wasNull = own->IsNull();
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::AddAssign, Id("i"), Long(3)));
  ASSERT_TRUE(argument.IsCompiled());
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(shadow->GetValue().AsLong(), 106);
  EXPECT_EQ(shadow->stores, 2);
  EXPECT_EQ(own->IsNull(), wasNull); // the base's value is never touched
  EXPECT_EQ(shadow->GetOwnValue().Get(), own.Get());
}

TEST_F(ScalarProgramTest, AVariableClassOfTheApplicationIsStoredThroughItsSetValue) {
  auto* counting = new StoreCountingVariable("i", TypeOfCode(XiTypeCode::LongInt));
  const XiResVariable i(counting);
  (void)i->SetValue(XiValue::InitFromLong(1));
  ASSERT_TRUE(root_->AddVariable(i));
  counting->stores = 0;
  XiResActionArgument argument;
  BindTo(argument, Increment("i"));
  ASSERT_TRUE(argument.IsCompiled());
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(counting->stores, 2);
  EXPECT_EQ(i->GetValue().AsLong(), 3);
}

//! A variable class of the application's own that answers reads itself.
class ReadCountingVariable : public XiResScriptVariableImp {
public:
  ReadCountingVariable(const char* name, const XiValueType& type) : XiResScriptVariableImp(name, type) {}
  XiValue GetValue() const override {
    ++reads;
    return XiResScriptVariableImp::GetValue();
  }
  mutable int32_t reads = 0;
};

TEST_F(ScalarProgramTest, AVariableClassOfTheApplicationIsReadThroughItsGetValue) {
  auto* counting = new ReadCountingVariable("i", TypeOfCode(XiTypeCode::LongInt));
  const XiResVariable i(counting);
  (void)i->SetValue(XiValue::InitFromLong(2));
  ASSERT_TRUE(root_->AddVariable(i));
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Less, Id("i"), Long(3)));
  ASSERT_TRUE(argument.IsCompiled());
  counting->reads = 0;
  bool flag = false;
  ASSERT_TRUE(argument.RunCompiledCondition(flag));
  EXPECT_TRUE(flag);
  EXPECT_EQ(counting->reads, 1);
}

//! A variable class of the application's own that notes every read and
//! store, in order, in a log the test keeps.
class LoggingVariable : public XiResScriptVariableImp {
public:
  LoggingVariable(const char* name, const XiValueType& type, std::string& log)
      : XiResScriptVariableImp(name, type), log_(log) {}
  XiValue GetValue() const override {
    log_ += 'g';
    return XiResScriptVariableImp::GetValue();
  }
  XiValue SetValue(const XiValue& value) override {
    log_ += 's';
    return XiResScriptVariableImp::SetValue(value);
  }

private:
  std::string& log_;
};

TEST_F(ScalarProgramTest, AnApplicationsVariableClassMetAfterTheBuiltInOneIsStillReadAndStoredThroughIt) {
  // The built-in classes run first, so their kind is known when the application's class comes.
  DeclareScriptVariable("p", 1);
  XiResActionArgument plain;
  BindTo(plain, Increment("p"));
  ASSERT_TRUE(plain.RunCompiled(*root_));
  ASSERT_TRUE(plain.RunCompiled(*root_));
  EXPECT_EQ(Variable("p")->GetValue().AsLong(), 3);
  std::string log;
  const XiResVariable i(new LoggingVariable("i", TypeOfCode(XiTypeCode::LongInt), log));
  (void)i->SetValue(XiValue::InitFromLong(1));
  ASSERT_TRUE(root_->AddVariable(i));
  XiResActionArgument argument;
  BindTo(argument, Increment("i"));
  ASSERT_TRUE(argument.IsCompiled());
  log.clear();
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_TRUE(argument.RunCompiled(*root_));
  EXPECT_EQ(log, "gsgs"); // each run reads, then stores
  log.clear();
  EXPECT_EQ(i->GetValue().AsLong(), 3);
  // The built-in variable goes on without either operation of the application's class.
  ASSERT_TRUE(plain.RunCompiled(*root_));
  EXPECT_EQ(Variable("p")->GetValue().AsLong(), 4);
  EXPECT_EQ(log, "g"); // only the read just above
}

//! A variable class of the application's own that notes every read with the
//! number it answers and every store with the number it is given, in order.
class RecordingVariable : public XiResScriptVariableImp {
public:
  RecordingVariable(const char* name, std::string& log)
      : XiResScriptVariableImp(name, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)), log_(log) {}
  XiValue GetValue() const override {
    const XiValue value = XiResScriptVariableImp::GetValue();
    Note('g', value);
    return value;
  }
  XiValue SetValue(const XiValue& value) override {
    Note('s', value);
    return XiResScriptVariableImp::SetValue(value);
  }
  //! The number as a store the application does not see.
  void Reset(int32_t number) { (void)XiResScriptVariableImp::SetValue(XiValue::InitFromLong(number)); }

private:
  void Note(char operation, const XiValue& value) const {
    log_ += std::string(GetName().GetText()) + operation + std::to_string(value.AsLong()) + ' ';
  }
  std::string& log_;
};

//! A statement over i (1) and s (5) of the recording class, and what it
//! reads and stores, in order: the same compiled as through the nodes; null
//! where the compiled form would read otherwise and the statement does not compile.
struct RecordedCase {
  const char* text;
  XiExpr (*make)();
  const char* log;
};

const RecordedCase kRecordedCases[] = {
    {"i += 1", [] { return Increment("i"); }, "ig1 is2 "},
    {"s += 3", [] { return Increment("s", 3); }, "sg5 ss8 "},
    {"s *= 2", [] { return Binary(XiExprOperator::TimesAssign, Id("s"), Long(2)); }, "sg5 ss10 "},
    {"i >= 3", [] { return Binary(XiExprOperator::GreaterOrEqual, Id("i"), Long(3)); }, "ig1 "},
    {"i < s", [] { return Binary(XiExprOperator::Less, Id("i"), Id("s")); }, "ig1 sg5 "},
    {"s % 3", [] { return Binary(XiExprOperator::Modulo, Id("s"), Long(3)); }, "sg5 "},
    {"i * 2 + s", [] { return Binary(XiExprOperator::Add, Binary(XiExprOperator::Times, Id("i"), Long(2)), Id("s")); },
     "sg5 ig1 "},
    {"s + i < 9", [] { return Binary(XiExprOperator::Less, Binary(XiExprOperator::Add, Id("s"), Id("i")), Long(9)); },
     "ig1 sg5 "},
    // The nodes read the right operand before the target, and a difference's
    // left operand once more for its type: these are left to them.
    {"s += i", [] { return Binary(XiExprOperator::AddAssign, Id("s"), Id("i")); }, nullptr},
    {"s *= i", [] { return Binary(XiExprOperator::TimesAssign, Id("s"), Id("i")); }, nullptr},
    {"s += i * 2",
     [] { return Binary(XiExprOperator::AddAssign, Id("s"), Binary(XiExprOperator::Times, Id("i"), Long(2))); },
     nullptr},
    {"s -= i", [] { return Binary(XiExprOperator::SubtractAssign, Id("s"), Id("i")); }, nullptr},
    {"s -= 3", [] { return Binary(XiExprOperator::SubtractAssign, Id("s"), Long(3)); }, nullptr},
    {"s - i", [] { return Binary(XiExprOperator::Subtract, Id("s"), Id("i")); }, nullptr},
};

class ScalarRecordedTest : public ScalarProgramTest, public ::testing::WithParamInterface<RecordedCase> {};

// An application's class sees each read and store the nodes make, in their
// order and with their numbers, when the statement runs compiled.
TEST_P(ScalarRecordedTest, AnOverridingVariableSeesTheNodesReadsAndStores) {
  const RecordedCase& test = GetParam();
  std::string log;
  auto* i = new RecordingVariable("i", log);
  auto* s = new RecordingVariable("s", log);
  ASSERT_TRUE(root_->AddVariable(XiResVariable(i)));
  ASSERT_TRUE(root_->AddVariable(XiResVariable(s)));
  i->Reset(1);
  s->Reset(5);
  XiResActionArgument argument;
  const XiExpr expression = test.make();
  BindTo(argument, expression);
  ASSERT_EQ(argument.IsCompiled(), test.log != nullptr) << test.text;
  if (!argument.IsCompiled())
    return;
  log.clear();
  int32_t answer = 0;
  ASSERT_TRUE(argument.RunCompiledWithoutCalls(answer));
  EXPECT_EQ(log, test.log);
  const std::string compiled = log;
  i->Reset(1);
  s->Reset(5);
  ASSERT_TRUE(argument.IsValid()); // the check's own reads come before
  log.clear();
  const XiValue nodes = argument.EvaluateValid(*root_, false);
  EXPECT_EQ(log, compiled); // the nodes' own reads and stores
  EXPECT_EQ(nodes.AsLong(), answer);
}

INSTANTIATE_TEST_SUITE_P(Statements, ScalarRecordedTest, ::testing::ValuesIn(kRecordedCases),
                         [](const ::testing::TestParamInfo<RecordedCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(ScalarProgramTest, ANullComparesOnlyThroughTheNodes) {
  Declare("i", 1);
  Declare("k", 0);
  Variable("i")->GetValue()->SetNull(true);
  XiResActionArgument comparison;
  BindTo(comparison, Binary(XiExprOperator::Less, Id("i"), Long(5)));
  bool flag = false;
  EXPECT_FALSE(comparison.RunCompiledCondition(flag));
  // In arithmetic a null counts as 0, in both forms.
  XiResActionArgument sum;
  BindTo(sum, Binary(XiExprOperator::AddAssign, Id("k"), Binary(XiExprOperator::Add, Id("i"), Long(5))));
  EXPECT_TRUE(sum.RunCompiled(*root_));
  EXPECT_EQ(ValueOf("k"), 5);
}

TEST_F(ScalarProgramTest, AZeroDivisorChangesNothingAndLeavesTheReportToTheNodes) {
  Declare("k", 7);
  Declare("z", 0);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::AddAssign, Id("k"), Binary(XiExprOperator::Modulo, Long(5), Id("z"))));
  ASSERT_TRUE(argument.IsCompiled());
  EXPECT_FALSE(argument.RunCompiled(*root_));
  EXPECT_EQ(ValueOf("k"), 7);
}

TEST_F(ScalarProgramTest, AVariableGivenAValueOfAnotherTypeIsLeftToTheNodes) {
  Declare("i", 2);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Less, Id("i"), Long(3)));
  bool flag = false;
  ASSERT_TRUE(argument.RunCompiledCondition(flag));
  EXPECT_TRUE(flag);
  Variable("i")->SetValueHandle(XiValue::InitFromText("two"));
  EXPECT_FALSE(argument.RunCompiledCondition(flag));
}

TEST_F(ScalarProgramTest, BindingAgainCompilesForTheNewScope) {
  Declare("x", 4);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Greater, Id("x"), Long(3)));
  bool flag = false;
  ASSERT_TRUE(argument.RunCompiledCondition(flag));
  EXPECT_TRUE(flag);
  // The same name in another scope: the program reads that scope's variable.
  const XiResVariableContext other(new XiResVariableContextImp());
  const XiResVariable x(new TestVariable("x", TypeOfCode(XiTypeCode::LongInt)));
  (void)x->SetValue(XiValue::InitFromLong(1));
  ASSERT_TRUE(other->AddVariable(x));
  ASSERT_TRUE(argument.Bind(*other));
  ASSERT_TRUE(argument.RunCompiledCondition(flag));
  EXPECT_FALSE(flag);
  // A text of that name is refused by the check: nothing stays compiled.
  const XiResVariableContext texts(new XiResVariableContextImp());
  ASSERT_TRUE(texts->AddVariable(XiResVariable(new TestVariable("x", TypeOfCode(XiTypeCode::VarString)))));
  EXPECT_FALSE(argument.Bind(*texts));
  EXPECT_FALSE(argument.IsCompiled());
}

TEST_F(ScalarProgramTest, AVariableAloneGivesItsNumberButNotItsNull) {
  Declare("n", 6);
  XiResActionArgument argument;
  BindTo(argument, Id("n"));
  int32_t number = 0;
  bool hasValue = true;
  ASSERT_TRUE(argument.RunCompiledNumber(*root_, number, hasValue));
  EXPECT_EQ(number, 6);
  // A null passed or returned stays null: only the nodes carry it.
  Variable("n")->GetValue()->SetNull(true);
  EXPECT_FALSE(argument.RunCompiledNumber(*root_, number, hasValue));
  bool flag = false;
  EXPECT_FALSE(argument.RunCompiledCondition(flag)); // a condition's root must compare
}

TEST_F(ScalarProgramTest, AnAssignmentGivesNoNumber) {
  Declare("i", 1);
  XiResActionArgument argument;
  BindTo(argument, Increment("i"));
  int32_t number = 0;
  bool hasValue = true;
  EXPECT_FALSE(argument.RunCompiledNumber(*root_, number, hasValue));
  EXPECT_EQ(ValueOf("i"), 1);
}

TEST_F(ScalarProgramTest, OnlyIntegerTreesOfPlainOperatorsCompile) {
  Declare("i", 2);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Less, Id("i"), Long(3)));
  EXPECT_TRUE(argument.IsCompiled());
  BindTo(argument, Binary(XiExprOperator::Less, Id("i"), XiExpr::MakeLiteral(XiValue::InitFromDouble(2.5))));
  EXPECT_FALSE(argument.IsCompiled());
  BindTo(argument, Binary(XiExprOperator::Assign, Id("i"), Long(3)));
  EXPECT_FALSE(argument.IsCompiled());
  BindTo(argument, Binary(XiExprOperator::Add, Increment("i"), Long(3))); // an assignment below the root
  EXPECT_FALSE(argument.IsCompiled());
  argument.SetExpression(Binary(XiExprOperator::Less, Id("i"), Long(3)));
  EXPECT_FALSE(argument.IsCompiled());
}

} // namespace

}  // namespace xiresscalarprogramtest
