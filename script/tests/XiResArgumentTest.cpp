#include "script/XiResArgument.h"

#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprVariable.h"
#include "script/tests/ScriptRuntimeFakes.h"

#include <gtest/gtest.h>

namespace xiresargumenttest {

namespace {

using namespace scripttest;
using A = XiResArgumentImp;

constexpr int32_t kLongKeyword = 1009;
constexpr int32_t kStringKeyword = 1007;
constexpr int32_t kVarStringKeyword = 1017;

XiValueType ObjectType(TestClass* classDef) { return A::ObjectTypeOf(classDef); }

//! A function definition that only has a name, for message 700.
class NamedFunction : public XiResFunctionDefImp {
public:
  XiClassId ClassId() const override { return XiClassId(); }
  bool IsKindOf(XiClassId) const override { return false; }
  XiString GetName() const override { return "Total"; }
  XiResFunctionDef Clone() const override { return XiResFunctionDef(); }
  void SetScopeParent(const XiResVariableContext&) override {}
};

class XiResArgumentTest : public ::testing::Test {
protected:
  XiResArgumentTest() {
    InstallExprForTests();
    EXPECT_TRUE(caller->AddClass(XiResClassDef(base.Get())));
    EXPECT_TRUE(caller->AddClass(XiResClassDef(derived.Get())));
    EXPECT_TRUE(caller->AddClass(XiResClassDef(other.Get())));
    base->AddMember("total", TypeOfCode(XiTypeCode::LongInt));
  }

  XiResArgument Read(const std::vector<Property>& properties) {
    DefinitionReader reader(properties, errors);
    return XiResArgument(new A(*reader, caller, function.Get()));
  }

  //! A declared argument of the type in the callee scope.
  XiResArgument Declared(const char* name, const XiValueType& type, bool byReference) {
    XiResArgument argument(new A(name, type, XiResScriptVariable(), byReference, true));
    argument->Declare(*callee);
    EXPECT_TRUE(argument->GetVariable());
    return argument;
  }

  //! A variable of the caller's scope.
  XiResScriptVariable CallerVariable(const char* name, const XiValueType& type) {
    XiResScriptVariable variable(new XiResScriptVariableImp(name, type));
    EXPECT_TRUE(caller->AddVariable(variable));
    return variable;
  }

  //! BindActual of the expression; the bound expression.
  XiExpr Bind(const XiResArgument& argument, const XiExpr& expression) {
    XiExpr bound = expression;
    argument->BindActual(bound, *caller);
    return bound;
  }

  int32_t Pass(const XiResArgument& argument, const XiExpr& expression) {
    int32_t status = 0;
    argument->PassActual(expression, callee.Get(), *caller, status);
    return status;
  }

  TestHooks hooks;
  MessageTexts texts;
  XiErrorGroup errors = NewGroup();
  XiHandle<NamedFunction> function{new NamedFunction};
  XiResVariableContext caller{new XiResVariableContextImp};
  XiResVariableContext callee{new XiResVariableContextImp};
  XiHandle<TestClass> base{new TestClass("Base")};
  XiHandle<TestClass> derived{new TestClass("Derived", base.Get())};
  XiHandle<TestClass> other{new TestClass("Other")};
};

TEST_F(XiResArgumentTest, AnswersKindForItsOwnClassOnly) {
  const XiResArgument argument(new A);
  EXPECT_TRUE(argument->IsKindOf(A::StaticClassId()));

  class Browser : public A {
  public:
    static XiClassId StaticClassId() {
      static const XiClassId id = XiClassId::InitNext();
      return id;
    }
    XiClassId ClassId() const override { return StaticClassId(); }
    bool IsKindOf(XiClassId id) const override { return id.Equals(StaticClassId()); }
  };
  const XiHandle<Browser> browser(new Browser);
  EXPECT_FALSE(browser->IsKindOf(A::StaticClassId()));
}

TEST_F(XiResArgumentTest, RequiredFlagFollowsTheLastOfDefaultAndOptional) {
  struct Case {
    const char* label;
    std::vector<Property> properties;
    bool required;
  };
  const std::vector<Case> cases = {
      {"neither", {Name(1004, "a"), Keyword(kLongKeyword)}, true},
      {"default", {Name(1004, "a"), Keyword(kLongKeyword), Expression(1759, Long(3))}, false},
      {"optional false after default",
       {Name(1004, "a"), Keyword(kLongKeyword), Expression(1759, Long(3)), Flag(1789, false)},
       true},
      {"default after optional false",
       {Name(1004, "a"), Keyword(kLongKeyword), Flag(1789, false), Expression(1759, Long(3))},
       false},
      {"optional", {Name(1004, "a"), Keyword(kLongKeyword), Flag(1789, true)}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(c.properties)->IsRequired(), c.required) << c.label;
}

TEST_F(XiResArgumentTest, DefaultIsAConstantOfTheArgumentsType) {
  const XiResArgument constant =
      Read({Name(1004, "a"), Keyword(kLongKeyword), Expression(1759, Text("12"))});
  ASSERT_TRUE(constant->GetDefault());
  EXPECT_EQ(constant->GetDefault()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(constant->GetDefault().AsLong(), 12);

  const XiResArgument beforeType =
      Read({Name(1004, "a"), Expression(1759, Long(3)), Keyword(kLongKeyword)});
  EXPECT_FALSE(beforeType->GetDefault());
  EXPECT_FALSE(beforeType->IsRequired());

  errors->Clear();
  const XiResArgument naming =
      Read({Name(1004, "a"), Keyword(kLongKeyword),
            Expression(1759, XiExprIdentifierImp::Make("limit"))});
  EXPECT_FALSE(naming->GetDefault());
  EXPECT_FALSE(naming->IsRequired());
  EXPECT_EQ(Lines(errors), std::vector<std::string>({"101: 644 limit"}));
}

TEST_F(XiResArgumentTest, ReportsDefinitionProblems) {
  struct Case {
    const char* label;
    std::vector<Property> properties;
    std::vector<std::string> reports;
  };
  ASSERT_TRUE(caller->AddType(XiValueTypeImp::InitNamed("Money", XiTypeCode::Double, 2)));
  const std::vector<Case> cases = {
      {"type name twice", {Name(1004, "a"), Name(1040, "Money"), Name(1040, "Money")}, {"101: 700 a Total"}},
      {"class after type", {Name(1004, "a"), Keyword(kLongKeyword), Name(1042, "Base")}, {"101: 700 a Total"}},
      {"no type", {Name(1004, "a")}, {"101: 703 a"}},
      {"unknown type name", {Name(1004, "a"), Name(1040, "Nothing")}, {"101: 646 Nothing", "101: 703 a"}},
      {"unknown class is deferred", {Name(1004, "a"), Name(1042, "Later")}, {}},
      {"string without length", {Name(1004, "a"), Keyword(kStringKeyword)}, {"101: 682"}},
      {"variable string with length", {Name(1004, "a"), Keyword(kVarStringKeyword), Length(4)}, {"101: 687"}},
      {"unknown child", {Name(1004, "a"), Keyword(kLongKeyword), Name(1999, "x")}, {"101: 618 P1999 Variable"}},
  };
  for (const Case& c : cases) {
    errors->Clear();
    (void)Read(c.properties);
    EXPECT_EQ(Lines(errors), c.reports) << c.label;
  }
}

TEST_F(XiResArgumentTest, ReadsClassesNowOrDefersThem) {
  const XiResArgument known = Read({Name(1004, "a"), Name(1042, "Base"), Flag(1038, true)});
  ASSERT_TRUE(known->GetType());
  EXPECT_EQ(known->GetType()->GetClassDefPointer(), base.Get());
  EXPECT_TRUE(known->GetDeferredClass().IsEmpty());
  EXPECT_TRUE(known->IsByReference());

  const XiResArgument later = Read({Name(1004, "a"), Name(1042, "Later")});
  EXPECT_FALSE(later->GetType());
  EXPECT_EQ(later->GetDeferredClass(), "Later");
}

TEST_F(XiResArgumentTest, DeclareBindsAnExistingVariableOrMakesOne) {
  const XiResScriptVariable existing(new XiResScriptVariableImp("count", TypeOfCode(XiTypeCode::LongInt)));
  ASSERT_TRUE(callee->AddVariable(existing));
  const XiResArgument bound = Declared("COUNT", TypeOfCode(XiTypeCode::Double), false);
  EXPECT_EQ(bound->GetVariable().Get(), existing.Get());
  EXPECT_EQ(callee->GetVariableCount(), 1);

  const XiResArgument made =
      Read({Name(1004, "limit"), Keyword(kLongKeyword), Flag(1038, true), Expression(1759, Long(5))});
  made->Declare(*callee);
  ASSERT_TRUE(made->GetVariable());
  EXPECT_EQ(callee->FindVariable("limit").Get(), made->GetVariable().Get());
  EXPECT_TRUE(made->GetVariable()->IsByReference());
  EXPECT_EQ(made->GetVariable()->GetDefault().AsLong(), 5);

  const XiResArgument untyped(new A);
  untyped->Declare(*callee);
  EXPECT_FALSE(untyped->GetVariable());
}

TEST_F(XiResArgumentTest, DeclareDeferredFindsTheClassWhenTheCallIsBound) {
  const XiResArgument empty = Read({Name(1004, "a"), Name(1042, "")});
  empty->DeclareDeferred(*caller);
  EXPECT_EQ(LastError(*caller), "1: 657 ");

  caller->GetErrorSink()->Clear();
  const XiResArgument missing = Read({Name(1004, "a"), Name(1042, "Later")});
  missing->DeclareDeferred(*caller);
  EXPECT_EQ(LastError(*caller), "1: 657 Later");
  EXPECT_FALSE(missing->GetVariable());

  caller->GetErrorSink()->Clear();
  const XiHandle<TestClass> later(new TestClass("Later"));
  ASSERT_TRUE(caller->AddClass(XiResClassDef(later.Get())));
  missing->DeclareDeferred(*caller);
  EXPECT_EQ(LastError(*caller), "");
  ASSERT_TRUE(missing->GetVariable());
  EXPECT_EQ(missing->GetType()->GetClassDefPointer(), later.Get());
}

TEST_F(XiResArgumentTest, BindingChecksTheActual) {
  (void)CallerVariable("count", TypeOfCode(XiTypeCode::LongInt));
  (void)CallerVariable("name", TypeOfCode(XiTypeCode::VarString));
  (void)CallerVariable("when", TypeOfCode(XiTypeCode::Date));
  (void)CallerVariable("b", ObjectType(base.Get()));
  (void)CallerVariable("d", ObjectType(derived.Get()));
  (void)CallerVariable("o", ObjectType(other.Get()));
  struct Case {
    const char* label;
    XiValueType type;
    bool byReference;
    XiExpr actual;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"constant by reference", TypeOfCode(XiTypeCode::LongInt), true, Long(1), "1: 663 p"},
      {"other type by reference", TypeOfCode(XiTypeCode::Double), true, XiExprIdentifierImp::Make("count"),
       "1: 662 p"},
      {"same type by reference", TypeOfCode(XiTypeCode::LongInt), true, XiExprIdentifierImp::Make("count"), ""},
      {"derived object by reference", ObjectType(base.Get()), true, XiExprIdentifierImp::Make("d"), ""},
      {"base object by reference", ObjectType(derived.Get()), true, XiExprIdentifierImp::Make("b"), "1: 662 p"},
      {"convertible by value", TypeOfCode(XiTypeCode::Double), false, XiExprIdentifierImp::Make("name"), ""},
      {"not convertible by value", TypeOfCode(XiTypeCode::ShortInt), false, XiExprIdentifierImp::Make("when"),
       "1: 741 p"},
      {"unrelated object by value", ObjectType(base.Get()), false, XiExprIdentifierImp::Make("o"), "1: 741 p"},
      {"derived object by value", ObjectType(base.Get()), false, XiExprIdentifierImp::Make("d"), ""},
  };
  for (const Case& c : cases) {
    callee = XiResVariableContext(new XiResVariableContextImp);
    caller->GetErrorSink()->Clear();
    const XiResArgument argument = Declared("p", c.type, c.byReference);
    (void)Bind(argument, c.actual);
    EXPECT_EQ(LastError(*caller), c.report) << c.label;
  }
}

TEST_F(XiResArgumentTest, BindingReplacesTheActualByItsResolvedForm) {
  const XiResScriptVariable count = CallerVariable("count", TypeOfCode(XiTypeCode::LongInt));
  const XiResArgument argument = Declared("p", TypeOfCode(XiTypeCode::LongInt), true);
  const XiExpr bound = Bind(argument, XiExprIdentifierImp::Make("count"));
  const auto node = XiHandle<XiExprVariableImp>::Cast(bound);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->Variable().Get(), count.Get());
}

TEST_F(XiResArgumentTest, BindingStopsAtAnUnresolvedName) {
  const XiResArgument argument = Declared("p", TypeOfCode(XiTypeCode::LongInt), true);
  const XiExpr actual = XiExprIdentifierImp::Make("missing");
  const XiExpr bound = Bind(argument, actual);
  EXPECT_EQ(bound.Get(), actual.Get());
  EXPECT_EQ(LastError(*caller), "1: 644 missing");
}

TEST_F(XiResArgumentTest, LeftOutArgumentTakesItsDefaultOrNull) {
  const XiResArgument withDefault =
      Read({Name(1004, "a"), Keyword(kLongKeyword), Expression(1759, Long(5))});
  withDefault->Declare(*callee);
  (void)withDefault->GetVariable()->SetValue(XiValue::InitFromLong(1));
  EXPECT_EQ(Pass(withDefault, XiExpr()), 0);
  EXPECT_EQ(withDefault->GetVariable()->GetValue().AsLong(), 5);

  const XiResArgument plain = Declared("b", TypeOfCode(XiTypeCode::LongInt), false);
  (void)plain->GetVariable()->SetValue(XiValue::InitFromLong(1));
  EXPECT_EQ(Pass(plain, XiExpr()), 0);
  EXPECT_TRUE(plain->GetVariable()->GetValue()->IsNull());
}

TEST_F(XiResArgumentTest, FailedPassesSetTheirStatusAndLeaveNull) {
  struct Case {
    const char* label;
    XiExpr actual;
    int32_t status;
  };
  const XiResScriptVariable when = CallerVariable("when", TypeOfCode(XiTypeCode::Date));
  const Case cases[] = {
      {"fails its check", XiExprIdentifierImp::Make("unbound"), A::kPassFailedCheck},
      {"does not fit", XiExprVariableImp::Make(XiVariable(when.Get()), 0), A::kPassIncompatible},
  };
  for (const Case& c : cases) {
    const XiResArgument argument = Declared(c.label, TypeOfCode(XiTypeCode::ShortInt), false);
    (void)argument->GetVariable()->SetValue(XiValue::InitFromLong(1));
    EXPECT_EQ(Pass(argument, c.actual), c.status) << c.label;
    EXPECT_TRUE(argument->GetVariable()->GetValue()->IsNull()) << c.label;
  }
  const XiResArgument unbound(new A("u", TypeOfCode(XiTypeCode::LongInt), XiResScriptVariable(), false, true));
  EXPECT_EQ(Pass(unbound, Long(1)), A::kPassFailedCheck);
}

TEST_F(XiResArgumentTest, PassWithoutAValueIsStatusTwo) {
  // A member node outside every scope of its class checks but yields nothing.
  const XiResScriptVariable declaration(new XiResScriptVariableImp("total", TypeOfCode(XiTypeCode::LongInt)));
  const XiExpr member = XiExprMemberImp::Make(base.Get(), 0, XiVariable(declaration.Get()));
  const XiResArgument argument = Declared("p", TypeOfCode(XiTypeCode::LongInt), false);
  EXPECT_EQ(Pass(argument, member), A::kPassNoValue);
}

TEST_F(XiResArgumentTest, ByReferenceSharesThePlaceAndRestoresTheOwnValue) {
  const XiResScriptVariable count = CallerVariable("count", TypeOfCode(XiTypeCode::LongInt));
  (void)count->SetValue(XiValue::InitFromLong(4));
  const XiResArgument argument = Declared("p", TypeOfCode(XiTypeCode::LongInt), true);
  const XiValue own = argument->GetVariable()->GetValue();
  const XiExpr actual = Bind(argument, XiExprIdentifierImp::Make("count"));
  EXPECT_EQ(Pass(argument, actual), 0);
  (void)argument->GetVariable()->SetValue(XiValue::InitFromLong(9));
  EXPECT_EQ(count->GetValue().AsLong(), 9);
  argument->RestoreAfterCall(actual, callee.Get(), *caller);
  EXPECT_EQ(argument->GetVariable()->GetValue().Get(), own.Get());
  EXPECT_FALSE(argument->GetSavedValue());
}

TEST_F(XiResArgumentTest, ByReferenceConstantIsPassedAsACopy) {
  const XiResArgument argument = Declared("p", TypeOfCode(XiTypeCode::LongInt), true);
  XiExpr constant = Long(1);
  argument->BindActual(constant, *caller);
  EXPECT_EQ(LastError(*caller), "1: 663 p");
  // The call runs anyway; the callee's assignment must not reach the constant.
  for (int32_t run = 0; run < 2; ++run) {
    EXPECT_EQ(Pass(argument, constant), 0);
    EXPECT_EQ(argument->GetVariable()->GetValue().AsLong(), 1) << run;
    (void)argument->GetVariable()->SetValue(XiValue::InitFromLong(7));
    argument->RestoreAfterCall(constant, callee.Get(), *caller);
  }
  EXPECT_EQ(constant->Evaluate(*caller).AsLong(), 1);
}

TEST_F(XiResArgumentTest, ByValueCopiesWithConversion) {
  const XiResScriptVariable name = CallerVariable("name", TypeOfCode(XiTypeCode::VarString));
  (void)name->SetValue(XiValue::InitFromText("42"));
  const XiResArgument argument = Declared("p", TypeOfCode(XiTypeCode::LongInt), false);
  const XiExpr actual = Bind(argument, XiExprIdentifierImp::Make("name"));
  EXPECT_EQ(Pass(argument, actual), 0);
  EXPECT_EQ(argument->GetVariable()->GetValue()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(argument->GetVariable()->GetValue().AsLong(), 42);
  (void)argument->GetVariable()->SetValue(XiValue::InitFromLong(1));
  EXPECT_EQ(name->GetValue().AsLong(), 42);
}

TEST_F(XiResArgumentTest, ByValueObjectIsCopiedIntoAnObjectOfItsOwn) {
  const XiResScriptVariable order = CallerVariable("order", ObjectType(derived.Get()));
  const XiResArgument argument = Declared("p", ObjectType(base.Get()), false);
  const XiValueObject held = argument->GetVariable()->GetValue()->GetObjectValue();
  AsObject(*held).holders = 1;
  const XiExpr actual = Bind(argument, XiExprIdentifierImp::Make("order"));
  EXPECT_EQ(Pass(argument, actual), 0);
  EXPECT_EQ(Log(), std::vector<std::string>({"clone Base", "copy Derived adopt"}));
  const XiValueObject passed = argument->GetVariable()->GetValue()->GetObjectValue();
  EXPECT_NE(passed.Get(), held.Get());
  EXPECT_NE(passed.Get(), order->GetValue()->GetObjectValue().Get());

  order->GetValue()->SetObjectValue(XiValueObject());
  EXPECT_EQ(Pass(argument, actual), 0);
  EXPECT_FALSE(argument->GetVariable()->GetValue()->GetObjectValue());
}

TEST_F(XiResArgumentTest, CloneCopiesTheDefaultButNotTheSavedValue) {
  const XiResScriptVariable count = CallerVariable("count", TypeOfCode(XiTypeCode::LongInt));
  const XiResArgument argument =
      Read({Name(1004, "p"), Keyword(kLongKeyword), Flag(1038, true), Expression(1759, Long(5))});
  argument->Declare(*callee);
  EXPECT_EQ(Pass(argument, Bind(argument, XiExprIdentifierImp::Make("count"))), 0);
  ASSERT_TRUE(argument->GetSavedValue());
  const XiResArgument clone = argument->Clone();
  EXPECT_EQ(clone->GetName(), "p");
  EXPECT_EQ(clone->GetType().Get(), argument->GetType().Get());
  EXPECT_EQ(clone->GetVariable().Get(), argument->GetVariable().Get());
  EXPECT_TRUE(clone->IsByReference());
  EXPECT_FALSE(clone->IsRequired());
  ASSERT_TRUE(clone->GetDefault());
  EXPECT_NE(clone->GetDefault().Get(), argument->GetDefault().Get());
  EXPECT_EQ(clone->GetDefault().AsLong(), 5);
  EXPECT_FALSE(clone->GetSavedValue());
}

} // namespace

}  // namespace xiresargumenttest
