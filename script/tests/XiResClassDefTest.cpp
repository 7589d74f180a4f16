// Class definitions read from class nodes: members, methods, constructors and
// destructors, base classes, the refusals and their messages, choosing
// constructors by argument names, copy constructors and class copies.
#include "script/XiResClassDef.h"

#include "script/expr/XiExprVariable.h"
#include "script/tests/ClassTestSupport.h"

#include <gtest/gtest.h>

namespace xiresclassdeftest {

namespace {

using namespace classtest;

//! A call node whose children are named after the arguments.
XiResNode CallWith(std::initializer_list<const char*> arguments) {
  const XiResCompositeProperty schema(new XiResCompositePropertyImp("Call", 0));
  const XiResNode node = XiResNodeImp::Create(schema, 0, true);
  int32_t id = 0;
  for (const char* argument : arguments) {
    const XiResProperty definition(new XiResPropertyImp(argument, ++id, XiResKind::Expression));
    (void)schema->AddChild(definition, false);
    const XiResNode child = XiResNodeImp::Create(definition, id, false);
    (void)child->SetExpression(Long(id));
    (void)node->AddChild(child, true);
  }
  return node;
}

std::vector<std::string> ParameterNames(const XiResFunctionDefBase& function) {
  std::vector<std::string> names;
  for (int32_t index = 0; index < function->ArgumentListCount(); ++index)
    names.push_back(function->GetArgumentAt(index)->GetName().GetText());
  return names;
}

using ClassDefTest = ClassTest;

TEST_F(ClassDefTest, ReadsMembersMethodsConstructorsAndTheDestructor) {
  ClassBuilder classes;
  classes.Open("Point").Member("x").Member("y").Method("Move", "calls", "LongInt")
      .Constructor({"x", "y"}).Destructor().Close();
  Define(classes);
  EXPECT_TRUE(ReadErrors().empty()) << ReadMessages().front();

  Class& point = ClassNamed("point");
  EXPECT_EQ(std::string(point.GetNameText().GetText()), "Point");
  ASSERT_EQ(point.GetMemberScope()->GetVariableCount(), 2);
  EXPECT_EQ(point.GetMemberScope()->GetOwnerClass(), &point);
  EXPECT_EQ(point.GetMemberScope()->GetParent(), root_.Get());
  EXPECT_TRUE(point.FindMethod("move"));
  ASSERT_EQ(point.GetConstructorCount(), 1);
  EXPECT_EQ(ParameterNames(point.GetConstructorAt(0)), (std::vector<std::string>{"this", "x", "y"}));
  // The call schema's parameters: "this" is id 1 and required, the arguments follow in order,
  // each an expression, required without a default.
  const XiResCompositeProperty& schema = point.GetConstructorAt(0)->GetCallSchema();
  EXPECT_EQ(schema->GetId(), 0);
  EXPECT_EQ(schema->CountChildren(), 3);
  for (const auto& [name, id] : {std::pair{"this", 1}, {"x", 2}, {"y", 3}}) {
    int32_t position = -1;
    const XiResBaseProperty parameter = schema->FindChild(XiString(name), &position);
    ASSERT_TRUE(parameter) << name;
    EXPECT_EQ(parameter->GetId(), id) << name;
    EXPECT_EQ(parameter->GetKind(), XiResKind::Expression) << name;
    EXPECT_TRUE(parameter->IsRequired()) << name;
  }
  EXPECT_EQ(std::string(point.GetConstructorAt(0)->GetName().GetText()), "Constructor");
  ASSERT_TRUE(point.GetDestructor());
  EXPECT_EQ(std::string(point.GetDestructor()->GetName().GetText()), "Destructor");
  EXPECT_FALSE(point.GetCopyConstructor());
  EXPECT_EQ(point.GetMemberType("Y")->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(point.GetMethodResultType("Move")->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(point.GetInstanceSize(), 8);

  // "this" of the this-scope holds the prototype, an object of the class.
  const XiResVariable self = point.GetThisScope()->GetVariableAt(0);
  ASSERT_TRUE(self);
  EXPECT_EQ(std::string(self->GetName().GetText()), "this");
  const XiResScriptObjectImp* prototype = ScriptObjectOf(self->GetValue());
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(prototype->GetClass(), &point);
  EXPECT_FALSE(self->GetValue()->IsNull());
  // Constructors and destructors hang below the this-scope once bound.
  EXPECT_EQ(point.GetDestructor()->GetLocalScope()->GetParent(), point.GetThisScope().Get());
}

TEST_F(ClassDefTest, RefusalsAreReportedAndLeaveTheRestOfTheClass) {
  struct Case {
    const char* label;
    void (*build)(ClassBuilder&);
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"second class of a name", [](ClassBuilder& c) { c.Open("A").Close().Open("a").Close(); }, {"651 a"}},
      {"base declared later",
       [](ClassBuilder& c) { c.Open("D", "B").Close().Open("B").Close(); }, {"657 B"}},
      {"member hiding a member two levels up",
       [](ClassBuilder& c) {
         c.Open("A").Member("x").Close().Open("B", "A").Close().Open("C", "B").Member("X").Close();
       },
       {"635 A::X"}},
      {"member twice", [](ClassBuilder& c) { c.Open("A").Member("x").Member("x").Close(); }, {"635 x"}},
      {"method twice", [](ClassBuilder& c) { c.Open("A").Method("m").Method("M").Close(); }, {"636 M"}},
      {"constructors with the same names in another order",
       [](ClassBuilder& c) { c.Open("A").Constructor({"x", "y"}).Constructor({"y", "x"}).Close(); },
       {"659 A"}},
      {"second destructor", [](ClassBuilder& c) { c.Open("A").Destructor().Destructor("calls").Close(); }, {}},
      {"a result type element naming no type",
       [](ClassBuilder& c) { c.Open("A").MethodOfResultTypes("m", {}).Close(); }, {"575"}},
      {"a result type named twice",
       [](ClassBuilder& c) { c.Open("A").MethodOfResultTypes("m", {"LongInt", "String"}).Close(); }, {"699 m"}},
      {"two parameters of one name",
       [](ClassBuilder& c) { c.Open("A").Constructor({"x", "x"}).Close(); }, {"660 x"}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.label);
    TearDown();
    root_ = XiResVariableContext(new XiResVariableContextImp());
    readErrorsImp_->reports.clear();
    SetUp();
    ClassBuilder classes;
    entry.build(classes);
    Define(classes);
    std::vector<std::string> messages;
    for (const std::string& message : ReadMessages())
      messages.push_back(message.substr(message.find_first_of("0123456789")));
    EXPECT_EQ(messages, entry.messages);
  }
}

TEST_F(ClassDefTest, RefusedPartsAreLeftOutOfTheClass) {
  ClassBuilder classes;
  classes.Open("A").Member("x").Close().Open("D", "Later").Member("x").Member("y").Member("y")
      .Constructor({"a"}).Constructor({"a"}).Destructor().Destructor("calls").Close();
  Define(classes);
  Class& derived = ClassNamed("D");
  EXPECT_EQ(derived.GetBaseClass(), nullptr);
  EXPECT_EQ(derived.GetMemberScope()->GetVariableCount(), 2); // x (no base to hide), y
  EXPECT_EQ(derived.GetConstructorCount(), 1);

  // The second destructor replaced the first: destroying runs its body.
  XiResScriptObjectImp& object = Hold("d", "D");
  object.ReleaseHolder();
  EXPECT_EQ(ValueOf("calls"), 1);
  EXPECT_EQ(ValueOf("destroyed"), 0);
}

TEST_F(ClassDefTest, ConstructorsAreChosenByTheArgumentNames) {
  ClassBuilder classes;
  classes.Open("A").Constructor({"a", "b"}).Constructor({"a"}).Constructor({"b", "c"}).Close()
      .Open("Empty").Close();
  Define(classes);
  Class& a = ClassNamed("A");
  EXPECT_EQ(a.FindConstructor(CallWith({"b", "a"})).Get(), a.GetConstructorAt(0).Get());
  EXPECT_EQ(a.FindConstructor(CallWith({"A"})).Get(), a.GetConstructorAt(1).Get());
  EXPECT_EQ(a.FindConstructor(CallWith({"c", "b"})).Get(), a.GetConstructorAt(2).Get());
  EXPECT_FALSE(a.FindConstructor(CallWith({})));
  EXPECT_FALSE(a.FindConstructor(CallWith({"c"})));
  EXPECT_FALSE(a.FindConstructor(CallWith({"a", "c"})));
  EXPECT_FALSE(a.FindConstructor(CallWith({"this", "a"})));
  EXPECT_FALSE(ClassNamed("Empty").FindConstructor(CallWith({})));
}

TEST_F(ClassDefTest, ACopyConstructorTakesItsClassByReference) {
  ClassBuilder classes;
  classes.Open("A").CopyConstructor("A", true).Close().Open("B").CopyConstructor("B", false).Close()
      .Open("C").Member("x").Constructor({"x"}).Close();
  Define(classes);
  Class& a = ClassNamed("A");
  ASSERT_EQ(a.GetConstructorCount(), 1);
  EXPECT_EQ(a.GetCopyConstructor().Get(), a.GetConstructorAt(0).Get());
  Class& b = ClassNamed("B");
  EXPECT_FALSE(b.GetCopyConstructor());
  EXPECT_EQ(b.GetConstructorCount(), 1); // an ordinary constructor still
  EXPECT_FALSE(ClassNamed("C").GetCopyConstructor());
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("762"), std::string::npos);
  EXPECT_EQ(ReadErrors()[0].code, kScriptReadErrorCode);
}

TEST_F(ClassDefTest, BaseClassesAndTheirMembersAndMethods) {
  ClassBuilder classes;
  classes.Open("B").Member("x").Method("Base", "calls", "LongInt").Close()
      .Open("D", "B").Member("y").Close().Open("Other").Close();
  Define(classes);
  Class& base = ClassNamed("B");
  Class& derived = ClassNamed("D");
  EXPECT_EQ(derived.GetBaseClass(), &base);
  EXPECT_TRUE(derived.IsDerivedFrom(&base));
  EXPECT_TRUE(derived.IsDerivedFrom(&derived));
  EXPECT_FALSE(base.IsDerivedFrom(&derived));
  EXPECT_FALSE(derived.IsDerivedFrom(&ClassNamed("Other")));
  EXPECT_TRUE(derived.GetMemberType("x"));
  EXPECT_FALSE(derived.GetMemberType("z"));
  EXPECT_FALSE(derived.GetMethodResultType("Base"));
  EXPECT_TRUE(base.GetMethodResultType("Base"));
  EXPECT_TRUE(XiResScriptHooks::IsDerivedFrom(&derived, &base));
  EXPECT_EQ(XiResScriptHooks::BaseClass(&derived), &base);
  EXPECT_EQ(XiResScriptHooks::ClassMembers(&derived), derived.GetMemberScope().Get());
}

TEST_F(ClassDefTest, ACopyOfAClassSharesItsScopesButLosesTheBase) {
  ClassBuilder classes;
  classes.Open("B").Close().Open("D", "B").Member("x").CopyConstructor("D", true).Destructor().Close();
  Define(classes);
  Class& derived = ClassNamed("D");
  derived.SetObjectsUncounted();
  const XiResClassDef copy = derived.Copy();
  Class* copied = Class::Of(copy.Get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetMemberScope().Get(), derived.GetMemberScope().Get());
  EXPECT_EQ(copied->GetThisScope().Get(), derived.GetThisScope().Get());
  EXPECT_EQ(copied->GetConstructorCount(), 1);
  EXPECT_NE(copied->GetConstructorAt(0).Get(), derived.GetConstructorAt(0).Get());
  EXPECT_TRUE(copied->GetDestructor());
  EXPECT_EQ(copied->GetBaseClass(), nullptr);
  EXPECT_FALSE(copied->GetCopyConstructor());
  EXPECT_FALSE(copied->AreObjectsUncounted());
}

TEST_F(ClassDefTest, ConstructionOfAClassNameCalledLikeAFunction) {
  ClassBuilder classes;
  classes.Open("A").Member("x").Constructor({"x"}).Close();
  Define(classes);
  const XiExprErrorSink sink(new RecordingSinkImp());
  XiValueType type;
  EXPECT_FALSE(Class::BindConstruction("Missing", CallWith({}), root_, sink, type));
  EXPECT_FALSE(Class::BindConstruction("A", CallWith({"y"}), root_, sink, type));
  const auto& reports = static_cast<RecordingSinkImp&>(*sink).reports;
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], (Report{1, "657 Missing"}));
  EXPECT_EQ(reports[1], (Report{1, "658 A"}));

  const XiExpr construction = Class::BindConstruction("a", CallWith({"x"}), root_, sink, type);
  ASSERT_TRUE(construction);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetClassDefPointer(), &ClassNamed("A"));

  // Constructing runs the constructor with the object bound to "this".
  const XiValueObject object = ClassNamed("A").CreateInstance();
  XiResScriptHooks::Construct(*object, construction, XiString());
  EXPECT_EQ(ValueOf("built"), 1);
  EXPECT_EQ(XiResScriptHooks::HolderCount(*object), 1);
}

TEST_F(ClassDefTest, MethodsRunOnTheObjectTheyAreCalledOn) {
  ClassBuilder classes;
  classes.Open("Counter").Member("n").Method("Tick").Close();
  Define(classes);
  Class& counter = ClassNamed("Counter");
  XiResScriptObjectImp& object = Hold("c", "Counter");
  const XiResVariable variable = root_->FindVariable("c");
  const XiExpr self = XiExprVariableImp::Make(XiVariable(variable.Get()), XiExprVariableImp::kNamed);

  // Bound by name against the class's members, as "c.Tick()" is.
  const XiExpr call = XiExprFactory::MakeCallByName("Tick", CallWith({}), false);
  const XiExprErrorSink sink(new RecordingSinkImp());
  const XiExpr bound = XiResScriptHooks::BindByName(*call, counter.GetMemberScope(), sink, self);
  ASSERT_TRUE(bound);
  (void)bound->Evaluate(*root_);
  (void)bound->Evaluate(*root_);
  EXPECT_EQ(ValueOf("calls"), 2);

  // Made by the class from a call node of the method's schema.
  auto& tick = static_cast<XiResFunctionDefBaseImp&>(*counter.FindMethod("Tick"));
  const XiResNode node = BuildCallNode(tick, CallWith({}), self, sink);
  ASSERT_TRUE(node);
  const XiResource reader(new XiResourceImp(node, sink));
  const XiExpr made = counter.MakeMethodCall(tick, *reader, root_, XiResCallKind::Method);
  ASSERT_TRUE(made);
  made->Bind(*root_);
  (void)made->Evaluate(*root_);
  EXPECT_EQ(ValueOf("calls"), 3);
  EXPECT_EQ(object.GetHolderCount(), 1); // "this" is shared, not copied
  EXPECT_TRUE(static_cast<RecordingSinkImp&>(*sink).reports.empty());
}

} // namespace

}  // namespace xiresclassdeftest
