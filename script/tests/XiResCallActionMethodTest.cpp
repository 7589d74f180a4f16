// Method calls through objects, with the fake classes and objects of the
// runtime fakes: methods are found when the call runs, in the object's own
// class first, and calls on missing or destroyed objects are reported.
#include "script/XiResCallAction.h"

#include "core/XiExactClass.h"
#include "script/XiResScriptVariable.h"
#include "script/actions/XiResActionFlow.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/tests/ScriptRuntimeFakes.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace xirescallactionmethodtest {

namespace {

using namespace scripttext;
using scripttest::AsClass;
using scripttest::AsObject;
using scripttest::TestClass;
using scripttest::TestObject;
using Texts = std::vector<std::string>;

// Builds the Object type that ties a variable, a method's owner or a construction to one class.
// The type code alone would not say which class is meant.
XiValueType ObjectType(TestClass* classDef) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  type->SetClass(XiValueObjectDef(classDef));
  return type;
}

// Fixture with two fake classes, A and B derived from A, whose methods are read from script text.
// The hook installed here is what lets a call on an object reach those methods.
class MethodCallTest : public ScriptTextTest {
protected:
  void SetUp() override {
    ScriptTextTest::SetUp();
    // A class's methods are the functions of its member scope.
    XiResScriptHooks::Installed().findMethod = [](const XiValueObjectDefImp* classDef, const XiString& name) {
      // Asks the member scope anew at each lookup, so a function that DefineMethod adds after a
      // script was loaded can still be found.
      return AsClass(classDef)->members->FindFunction(name);
    };
    // With the root scope as parent, a method body can use the script's own variables, such as
    // touched in the Touch methods below.
    a_.members->SetParent(root_);
    b_.members->SetParent(root_);
  }
  void TearDown() override {
    // The hook table is shared state reached through a reference, so it is set back to an empty
    // table. Otherwise the hooks of this fixture would stay installed for the next test.
    XiResScriptHooks::Installed() = XiResScriptHooks::Table();
    ScriptTextTest::TearDown();
  }

  //! Reads the method from the text into the class's member scope.
  void DefineMethod(TestClass& classDef, const char* text) {
    const XiResource reader = Parse(text);
    // Moves the reader onto the Function entry, which the definition's constructor then reads
    // from.
    ASSERT_TRUE(reader->Next());
    const XiResScriptFunctionDef method(
        new XiResScriptFunctionDefImp(*reader, classDef.members, ObjectType(&classDef)));
    ASSERT_TRUE(classDef.members->AddFunction(method));
    method->SetScopeParent(classDef.members);
    // A method text must read without messages, so this helper suits valid declarations only.
    // Texts that are meant to fail go through Load instead.
    ASSERT_EQ(ReadMessages(), Texts());
  }
  //! A variable of the declared class holding a new object of the class given (held once).
  TestObject& DeclareObject(const char* name, TestClass& declared, TestClass& actual) {
    // The declared class sets the variable's type and the actual class makes the object. Keeping
    // the two apart lets a variable of class A hold a B.
    const XiResScriptVariable variable(new XiResScriptVariableImp(name, ObjectType(&declared)));
    // EXPECT is used because an ASSERT returns without a value and so cannot stand in a function
    // that returns a reference.
    EXPECT_TRUE(root_->AddVariable(variable));
    const XiValueObject object = actual.CreateInstance();
    // An object counts as alive while it has a holder. Setting this back to 0 later is how a test
    // destroys the object under the variable.
    AsObject(*object).holders = 1;
    variable->GetValue()->SetObjectValue(object);
    return AsObject(*object);
  }

  scripttest::TestHooks hooks_;
  // Members are initialised in the order of their declaration: a_ has to come before b_, which
  // takes its address as the base class, and both before the handles that hold them.
  TestClass& a_ = *new TestClass("A");
  TestClass& b_ = *new TestClass("B", &a_);
  XiValueObjectDef holdA_{&a_};
  XiValueObjectDef holdB_{&b_};
};

// The two Number methods differ in their result alone, so 7 or 8 tells whether the method of A or
// of B ran.
constexpr const char* kNumberA =
    "Function { Name( Number ) Result { Type( LongInt ) } Body { Return( 7 ) } }";
constexpr const char* kNumberB =
    "Function { Name( Number ) Result { Type( LongInt ) } Body { Return( 8 ) } }";

// Both variables are declared as A, but derived holds a B. The result 8 shows that the object's
// class decides, not the declared one, and the call written as "number" shows that case does not
// matter in the name.
TEST_F(MethodCallTest, TheMethodOfTheObjectsOwnClassRuns) {
  DefineMethod(a_, kNumberA);
  DefineMethod(b_, kNumberB);
  DeclareObject("plain", a_, a_);
  DeclareObject("derived", a_, b_);
  ASSERT_TRUE(RunScript("Var( r )\nVar( s )\n"
                        "Do( r = plain.Number { } )\n"
                        "Do( s = derived.number { } )\n"))
      << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("r"), 7);
  EXPECT_EQ(ValueOf("s"), 8);
  EXPECT_EQ(ActionMessages(), Texts());
}

// B has no Number of its own here, so the lookup has to go on to its base class A and give 7.
TEST_F(MethodCallTest, AnInheritedMethodIsFoundInTheBaseClass) {
  DefineMethod(a_, kNumberA);
  DeclareObject("derived", b_, b_);
  ASSERT_TRUE(RunScript("Var( r )\nDo( r = derived.Number { } )\n"))
      << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("r"), 7);
}

// One call statement run again and again: the method it found last must not
// outlive a change of the object's class or of the methods declared since.
TEST_F(MethodCallTest, ARepeatedCallFollowsTheObjectsClassAndLaterMethods) {
  DefineMethod(a_, kNumberA);
  DeclareObject("o", a_, a_);
  // The text is loaded once and then run four times, so every run uses the same call statement and
  // whatever that statement remembers from the run before.
  ASSERT_TRUE(Load("Var( r )\nDo( r = o.Number { } )\n")) << ::testing::PrintToString(ReadMessages());
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 7);
  const XiValueObject derived = b_.CreateInstance();
  AsObject(*derived).holders = 1;
  // Swaps the object inside the existing variable. Declaring o again would not test the statement
  // that is already bound to it.
  root_->FindVariable("o")->GetValue()->SetObjectValue(derived);
  (void)RunLoaded(); // B inherits A's method
  EXPECT_EQ(ValueOf("r"), 7);
  // The run before has just resolved Number for class B to A's method. That result must be dropped
  // now, or r would stay 7.
  DefineMethod(b_, kNumberB); // now B has a method of its own
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 8);
  const XiValueObject plain = a_.CreateInstance();
  AsObject(*plain).holders = 1;
  // Back to an object of class A: the method last found was B's, so a stale result would show as
  // 8.
  root_->FindVariable("o")->GetValue()->SetObjectValue(plain);
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 7);
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(MethodCallTest, ACallOnNoObjectReports766AndRunsNoBody) {
  Declare("touched", 0);
  DefineMethod(a_, "Function { Name( Touch ) Body { Do( touched = 1 ) } }");
  DeclareObject("o", a_, a_);
  ASSERT_TRUE(Load("Do( o.Touch { } )\n")) << ::testing::PrintToString(ReadMessages());
  // The object is taken away after loading. The variable keeps its declared class A, so the call
  // can be bound first and meets the empty object only when it runs.
  root_->FindVariable("o")->GetValue()->SetObjectValue(XiValueObject());
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("touched"), 0);
  ASSERT_EQ(ActionMessages().size(), 1u);
  // Searching backwards from position 0 matches at the start alone, so this checks the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(ActionMessages().front().rfind("106: 766 o", 0), 0u) << ActionMessages().front();
}

TEST_F(MethodCallTest, AnArgumentAfterTheObjectThatDoesNotFitSkipsTheBodySilentlyWithStatus0) {
  // The argument names its class as text, Class( B ), so B has to be known in the root scope
  // before the method is read.
  ASSERT_TRUE(root_->AddClass(XiResClassDef(&b_)));
  Declare("touched", 0);
  DefineMethod(a_, "Function { Name( Touch ) Argument { Name( other ) Class( B ) } Body { Do( touched = 1 ) } }");
  DeclareObject("o", a_, a_);
  DeclareObject("q", b_, b_);
  ASSERT_TRUE(Load("Do( o.Touch { other( q ) } )\n")) << ::testing::PrintToString(ReadMessages());
  // Once bound, q comes to hold an A, which does not fit the argument when the call runs.
  const XiValueObject plain = a_.CreateInstance();
  AsObject(*plain).holders = 1;
  // q is still declared as B, which is why the call passed the check at loading. The object of
  // base class A is not a B, so the mismatch appears at the run.
  root_->FindVariable("q")->GetValue()->SetObjectValue(plain);
  ASSERT_EQ(statements_.size(), 1u);
  // Running the script would hide the status of the call, so the test digs out the action itself:
  // the Do statement holds an expression, and that expression holds the call action. The exact
  // class is checked before the second cast, which relies on it.
  const XiExpr& call = static_cast<const XiResActionConditionalImp&>(*statements_.front()).GetArgument().GetExpression();
  ASSERT_TRUE(call && XiIsOfExactClass<XiExprFunctionImp>(*call));
  const XiResAction& action = static_cast<const XiExprFunctionImp&>(*call).GetAction();
  // Only the failures that are reported (766, 769, 771, 775) end a method call with status 3.
  EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  // The body would have set touched to 1, so 0 proves that it was skipped, and the empty message
  // list below proves that nothing was reported.
  EXPECT_EQ(ValueOf("touched"), 0);
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(MethodCallTest, ACallOnADestroyedObjectReports775) {
  DefineMethod(a_, kNumberA);
  TestObject& object = DeclareObject("o", a_, a_);
  ASSERT_TRUE(Load("Var( r )\nDo( r = o.Number { } )\n"));
  // The variable still refers to the object, but without a holder it counts as destroyed. This
  // differs from the empty variable that gives 766.
  object.holders = 0;
  (void)RunLoaded();
  // The failed call assigns no result of the method, so r keeps its initial 0 and not 7.
  EXPECT_EQ(ValueOf("r"), 0);
  ASSERT_FALSE(ActionMessages().empty());
  EXPECT_EQ(ActionMessages().front().rfind("106: 775 Number o", 0), 0u) << ActionMessages().front();
}

TEST_F(MethodCallTest, AMethodWithoutBodyIsReportedOncePerCall) {
  DefineMethod(a_, "Function { Name( Nothing ) }");
  DeclareObject("o", a_, a_);
  ASSERT_TRUE(Load("Var( i )\n"
                   "While { Break( i >= 2 ) Do( i += 1 ) Do( o.Nothing { } ) }\n"))
      << ::testing::PrintToString(ReadMessages());
  (void)RunLoaded();
  // The loop runs the call with i at 1 and at 2, yet one message is expected: the report is made
  // once for the call statement, not once for each run.
  ASSERT_EQ(ActionMessages().size(), 1u) << ::testing::PrintToString(ActionMessages());
  EXPECT_EQ(ActionMessages().front().rfind("106: 771 Nothing::A", 0), 0u) << ActionMessages().front();
}


// Method bodies written outside their class ------------------------------------------------

class OutOfClassTest : public MethodCallTest {
protected:
  // Declares Scaled in class A with its argument and result but no Body, which leaves the body to
  // be given by a function outside the class. A is added to the root scope so that Class( A ) can
  // be resolved by name.
  void SetUp() override {
    MethodCallTest::SetUp();
    ASSERT_TRUE(root_->AddClass(XiResClassDef(&a_)));
    DefineMethod(a_, "Function { Name( Scaled )\n"
                     "  Argument { Name( by ) Type( LongInt ) }\n"
                     "  Result { Type( LongInt ) } }");
    DeclareObject("o", a_, a_);
  }
};

// The call goes through the object o and gives 5 * 3 = 15, so the body read outside the class has
// been joined to the method declared inside it.
TEST_F(OutOfClassTest, TheBodyGoesToTheClassesDeclaration) {
  ASSERT_TRUE(RunScript("Function { Name( Scaled ) Class( A )\n"
                        "  Argument { Name( by ) Type( LongInt ) }\n"
                        "  Result { Type( LongInt ) }\n"
                        "  Body { Return( by * 3 ) } }\n"
                        "Var( r )\n"
                        "Do( r = o.Scaled { by( 5 ) } )\n"))
      << ::testing::PrintToString(ReadMessages());
  EXPECT_FALSE(root_->FindFunction("Scaled")); // not a free function
  EXPECT_EQ(ValueOf("r"), 15);
  EXPECT_EQ(ActionMessages(), Texts());
}

// One faulty function text and the messages it must give, in order. The name becomes part of the
// test's name, so it has to consist of letters and digits.
struct OutOfClassCase {
  const char* name;
  const char* script;
  Texts messages;
};

class OutOfClassErrorTest : public OutOfClassTest, public ::testing::WithParamInterface<OutOfClassCase> {};

TEST_P(OutOfClassErrorTest, IsReportedWhileReading) {
  (void)Load(GetParam().script);
  Texts messages;
  // Keeps what follows the last ": " of each message, so the cases need not repeat the leading
  // position and number. An expected text must therefore not contain ": " itself.
  for (const std::string& message : ReadMessages())
    messages.push_back(message.substr(message.rfind(": ") + 2));
  EXPECT_EQ(messages, GetParam().messages);
}

// Each text is read against the declaration from the fixture, Scaled with the LongInt argument by.
// In SecondBody the first function is accepted and only the second gives 772. The argument cases
// have no Body, so the check of arguments does not depend on one.
const OutOfClassCase kOutOfClassErrorCases[] = {
    OutOfClassCase{"UnknownClass", "Function { Name( Scaled ) Class( Nowhere ) }", {"Bad class name."}},
    OutOfClassCase{"UndeclaredMethod",
                   "Function { Name( Other ) Class( A ) Body { Return( 1 ) } }", {"774 Other A"}},
    OutOfClassCase{"SecondBody",
                   "Function { Name( Scaled ) Class( A ) Argument { Name( by ) Type( LongInt ) }\n"
                   "  Result { Type( LongInt ) } Body { Return( 1 ) } }\n"
                   "Function { Name( Scaled ) Class( A ) Argument { Name( by ) Type( LongInt ) }\n"
                   "  Result { Type( LongInt ) } Body { Return( 2 ) } }\n",
                   {"772 Scaled A"}},
    OutOfClassCase{"UndeclaredArgument",
                   "Function { Name( Scaled ) Class( A ) Argument { Name( times ) Type( LongInt ) } }",
                   {"643 times Scaled"}},
    OutOfClassCase{"ArgumentOfAnotherType",
                   "Function { Name( Scaled ) Class( A ) Argument { Name( by ) Type( Double ) } }",
                   {"773 by"}},
    OutOfClassCase{"ArgumentPassedOtherwise",
                   "Function { Name( Scaled ) Class( A )\n"
                   "  Argument { Name( by ) Type( LongInt ) ByRef( TRUE ) } }",
                   {"773 by"}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfClassErrorTest,
    ::testing::ValuesIn(kOutOfClassErrorCases),
    [](const auto& info) { return info.param.name; });

// Constructors and destructors of derived classes ------------------------------------------

//! Constructors and destructors of the fake classes, read in their this-scopes.
class StructorTest : public MethodCallTest {
protected:
  void SetUp() override {
    MethodCallTest::SetUp();
    // Each class gets a "this" variable of its own type. It is the first variable in the
    // this-scope, which RunOn relies on when it takes index 0. The root scope as parent lets the
    // bodies reach variables such as order.
    for (TestClass* classDef : {&a_, &b_}) {
      const XiResScriptVariable self(new XiResScriptVariableImp("this", ObjectType(classDef)));
      self->SetByReference(true);
      ASSERT_TRUE(classDef->thisScope->AddVariable(self));
      classDef->thisScope->SetParent(root_);
    }
    XiResScriptHooks::Installed().findConstructor = [](const XiValueObjectDefImp* classDef, const XiResNode& call) {
      // Indexing the map adds an empty entry for a class without a constructor, so the hook then
      // answers with an empty definition.
      const XiResFunctionDef& constructor = Constructors()[classDef];
      // The fake constructors take no arguments, so a call with any child matches none: A { }
      // finds the constructor and A { x( 1 ) } does not.
      return call->ChildCount() == 0 ? constructor : XiResFunctionDef();
    };
    XiResScriptHooks::Installed().destructorOf = [](const XiValueObjectDefImp* classDef) {
      return Destructors()[classDef];
    };
    XiResScriptHooks::Installed().classConstruction = &BindConstruction;
  }
  //! The construction as script classes bind it: the class by name (657),
  //! its constructor (658), a method call of the constructor on "this".
  static XiExpr BindConstruction(const XiString& className, const XiResNode& call,
                                 const XiResVariableContext& scope, const XiExprErrorSink& sink,
                                 XiValueType& type) {
    const XiResClassDef classDef = XiResArgumentImp::FindClassInScopes(className, scope.Get());
    if (!classDef) {
      ReportToExprSink(sink, 1, XiString("657 ") + className);
      return XiExpr();
    }
    // Goes through the installed hook rather than the table, so the rule about arguments applies
    // here as well.
    const XiResFunctionDef constructor = XiResScriptHooks::Installed().findConstructor(classDef.Get(), call);
    if (!constructor) {
      ReportToExprSink(sink, 1, XiString("658 ") + className);
      return XiExpr();
    }
    // The type is set once both class and constructor are found; on the two error returns above,
    // the caller's type stays untouched. The cast relies on the classes of these tests being
    // TestClass objects.
    type = ObjectType(static_cast<TestClass*>(classDef.Get()));
    auto& definition = static_cast<XiResFunctionDefBaseImp&>(*constructor);
    // Turns the constructor call into a method call with "this" as its object, so that the
    // constructor works on the object under construction.
    const XiResNode node = BuildCallNode(definition, call, XiExprFactory::MakeIdentifier("this"), sink);
    if (!node)
      return XiExpr();
    const XiResource reader(new XiResourceImp(node, sink));
    const XiResAction action = definition.MakeCallAction(*reader, scope, XiResCallKind::Method);
    return action ? XiExpr(new XiExprFunctionImp(action, node)) : XiExpr();
  }
  void TearDown() override {
    // The tables are static and outlive the fixture. Their definitions and keys refer to this
    // test's classes, so they are emptied before the base fixture is taken down.
    Constructors().clear();
    Destructors().clear();
    MethodCallTest::TearDown();
  }

  // A static table, because the hooks are plain functions and lambdas without captures and have no
  // fixture object to ask.
  static std::map<const XiValueObjectDefImp*, XiResFunctionDef>& Constructors() {
    static std::map<const XiValueObjectDefImp*, XiResFunctionDef> table;
    return table;
  }
  static std::map<const XiValueObjectDefImp*, XiResFunctionDef>& Destructors() {
    static std::map<const XiValueObjectDefImp*, XiResFunctionDef> table;
    return table;
  }

  //! Reads the structor of the class from the text and binds it in the this-scope.
  XiResScriptFunctionDef Read(const char* name, TestClass& classDef, const char* text) {
    const XiResource reader = Parse(text);
    EXPECT_TRUE(reader->Next());
    // The texts carry no Name entry, so the name is passed in. The call for the base part is added
    // while reading, so the base's structor must be in its table before the derived one is read.
    const XiResScriptFunctionDef structor(
        new XiResScriptFunctionDefImp(name, *reader, classDef.thisScope, ObjectType(&classDef)));
    structor->SetScopeParent(classDef.thisScope);
    return structor;
  }
  static XiResActionGroupImp& BodyOf(const XiResScriptFunctionDef& structor) {
    // Valid only where a base call was added and the body became a group. Tests that expect no
    // such call look at GetBody() directly.
    return static_cast<XiResActionGroupImp&>(*structor->GetBody());
  }
  static bool IsConstruct(const XiResAction& action) {
    return action && action->IsKindOf(XiResActionConstructImp::StaticClassId());
  }
  //! Runs the structor's body with a new object of the class as "this".
  void RunOn(const XiResScriptFunctionDef& structor, TestClass& classDef) {
    const XiValueObject object = classDef.CreateInstance();
    AsObject(*object).holders = 1;
    // Index 0 is the "this" variable added in SetUp. The body then runs directly, without a call
    // action around it.
    classDef.thisScope->GetVariableAt(0)->GetValue()->SetObjectValue(object);
    structor->RunBody(*classDef.thisScope);
  }
};

// Each body appends its digit to order: the base makes 0 * 10 + 1 = 1, then the derived body makes
// 1 * 10 + 2 = 12. The other order would give 21.
TEST_F(StructorTest, AConstructorFirstConstructsTheBasePart) {
  Declare("order", 0);
  Constructors()[&a_] = Read("Constructor", a_, "Function { Body { Do( order = order * 10 + 1 ) } }");
  const XiResScriptFunctionDef derived =
      Read("Constructor", b_, "Function { Body { Do( order = order * 10 + 2 ) } }");
  EXPECT_EQ(ReadMessages(), Texts());
  ASSERT_TRUE(derived->GetBody());
  EXPECT_TRUE(IsConstruct(BodyOf(derived).GetActionAt(0)));
  RunOn(derived, b_);
  EXPECT_EQ(ValueOf("order"), 12);
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(StructorTest, ABaseWithoutArgumentlessConstructorReports761) {
  // Nothing was entered for A, so the implicit base call finds no constructor. This is reported
  // while reading, and the body is kept without a construct action.
  const XiResScriptFunctionDef derived = Read("Constructor", b_, "Function { Body { Do( 1 ) } }");
  ASSERT_EQ(ReadMessages().size(), 1u);
  EXPECT_EQ(ReadMessages().front().rfind("101: ", 0), 0u);
  EXPECT_NE(ReadMessages().front().find("761"), std::string::npos) << ReadMessages().front();
  ASSERT_TRUE(derived->GetBody());
  EXPECT_FALSE(IsConstruct(derived->GetBody()));
}

TEST_F(StructorTest, ADestructorFinallyDestroysTheBasePart) {
  Declare("order", 0);
  Destructors()[&a_] = Read("Destructor", a_, "Function { Body { Do( order = order * 10 + 1 ) } }");
  const XiResScriptFunctionDef derived =
      Read("Destructor", b_, "Function { Body { Do( order = order * 10 + 2 ) } }");
  ASSERT_TRUE(derived->GetBody());
  // In a destructor the base call comes after the body's own statement, so it is at index 1. The
  // digits follow: 2 first, then 2 * 10 + 1 = 21.
  EXPECT_TRUE(IsConstruct(BodyOf(derived).GetActionAt(1)));
  RunOn(derived, b_);
  EXPECT_EQ(ValueOf("order"), 21);
}

// Unlike a missing base constructor, a missing base destructor is no error and gives no message.
TEST_F(StructorTest, ADestructorWithoutBaseDestructorAppendsNothing) {
  const XiResScriptFunctionDef derived = Read("Destructor", b_, "Function { Body { Do( 1 ) } }");
  ASSERT_TRUE(derived->GetBody());
  EXPECT_FALSE(IsConstruct(derived->GetBody()));
  EXPECT_EQ(ReadMessages(), Texts());
}

TEST_F(StructorTest, AConstructionExpressionConstructsTheBasePartInstead) {
  Declare("order", 0);
  ASSERT_TRUE(root_->AddClass(XiResClassDef(&a_)));
  Constructors()[&a_] = Read("Constructor", a_, "Function { Body { Do( order = order * 10 + 1 ) } }");
  const XiResScriptFunctionDef derived = Read(
      "Constructor", b_, "Function { Construction( A { } ) Body { Do( order = order * 10 + 2 ) } }");
  EXPECT_EQ(ReadMessages(), Texts());
  ASSERT_TRUE(derived->GetBody());
  EXPECT_TRUE(IsConstruct(BodyOf(derived).GetActionAt(0)));
  // The explicit construction takes the place of the implicit one. If both ran, order would go 1,
  // 11, 112 instead of 1, 12.
  EXPECT_FALSE(IsConstruct(BodyOf(derived).GetActionAt(1)));
  RunOn(derived, b_);
  EXPECT_EQ(ValueOf("order"), 12);
}

// One Construction expression that must fail. The message is a fragment looked for anywhere in the
// report, not the whole text.
struct ConstructionCase {
  const char* name;
  const char* construction;
  std::string message;
};

class ConstructionErrorTest : public StructorTest, public ::testing::WithParamInterface<ConstructionCase> {};

TEST_P(ConstructionErrorTest, IsReportedAndNothingIsConstructed) {
  TestClass& other = *new TestClass("C");
  const XiValueObjectDef holdOther(&other);
  // SetUp prepares A and B only, so C needs its own "this" before its constructor can be read.
  const XiResScriptVariable self(new XiResScriptVariableImp("this", ObjectType(&other)));
  ASSERT_TRUE(other.thisScope->AddVariable(self));
  ASSERT_TRUE(root_->AddClass(XiResClassDef(&a_)));
  ASSERT_TRUE(root_->AddClass(XiResClassDef(&other)));
  Constructors()[&a_] = Read("Constructor", a_, "Function { Body { Do( 1 ) } }");
  // C has a fitting constructor, so the NotTheBaseClass case can fail only because C is not the
  // base of B.
  Constructors()[&other] = Read("Constructor", other, "Function { Body { Do( 1 ) } }");
  const std::string text =
      std::string("Function { Construction( ") + GetParam().construction + " ) Body { Do( 2 ) } }";
  const XiResScriptFunctionDef derived = Read("Constructor", b_, text.c_str());
  // Exactly one message: a faulty construction must not also bring the 761 for the implicit base
  // call.
  ASSERT_EQ(ReadMessages().size(), 1u) << ::testing::PrintToString(ReadMessages());
  EXPECT_NE(ReadMessages().front().find(GetParam().message), std::string::npos) << ReadMessages().front();
  ASSERT_TRUE(derived->GetBody());
  EXPECT_FALSE(IsConstruct(derived->GetBody()));
  // Emptied here and not just in TearDown, because the handle to C ends with this function while
  // the table would still hold C's constructor.
  Constructors().clear();
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstructionErrorTest,
                         ::testing::Values(ConstructionCase{"NotACall", "5", "653 Constructor"},
                                           ConstructionCase{"NotTheBaseClass", "C { }", "764"},
                                           ConstructionCase{"UnknownClass", "Nowhere { }", "657 Nowhere"},
                                           ConstructionCase{"NoMatchingConstructor", "A { x( 1 ) }", "658 A"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(StructorTest, AClassCalledLikeAFunctionConstructsAnObject) {
  ASSERT_TRUE(root_->AddClass(XiResClassDef(&a_)));
  Constructors()[&a_] = Read("Constructor", a_, "Function { Body { Do( 1 ) } }");
  // Drops what the fakes logged during setup, so that the log holds the entries of this script
  // alone.
  scripttest::Log().clear();
  ASSERT_TRUE(RunScript("Do( A { } )\n")) << ::testing::PrintToString(ReadMessages());
  // The new object is not stored anywhere, so its release has to follow its construction.
  EXPECT_EQ(scripttest::Log(), (Texts{"construct A with", "release A"}));
}

} // namespace

}  // namespace xirescallactionmethodtest
