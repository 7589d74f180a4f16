// Shared pieces of the class and object tests: message texts for the class
// messages, builders of class nodes and a fixture that reads classes into the
// root scope with the function definitions, calls and class hooks installed.
#pragma once

#include "core/XiStringTableList.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/actions/XiResActionValueAssign.h"
#include "script/XiResArgument.h"
#include "script/XiResCallAction.h"
#include "script/XiResClassDef.h"
#include "script/XiResFunctionDef.h"
#include "script/XiResObject.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace classtest {

using namespace actiontest;

using Class = XiResScriptClassDefImp;

//! Texts "<number> <argument>" of the class messages.
class ClassMessages : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {575, "575"},    {651, "651 %s"}, {657, "657 %s"}, {658, "658 %s"}, {659, "659 %s"},
        {660, "660 %s"}, {699, "699 %s"}, {762, "762"},    {763, "763"},
    };
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

//! Builds class nodes element by element.
class ClassBuilder {
public:
  ClassBuilder& Open(const char* name, const char* base = nullptr) {
    script_.Open(Class::kId).Name(Class::kNameId, name);
    if (base)
      script_.Name(Class::kBaseClassId, base);
    return *this;
  }
  ClassBuilder& Close() {
    script_.Close(Class::kId);
    return *this;
  }
  //! A member of a named type (LongInt by default).
  ClassBuilder& Member(const char* name, const char* type = "LongInt") {
    script_.Open(Class::kMemberId)
        .Name(XiResScriptVariableImp::kNameId, name)
        .Name(XiResScriptVariableImp::kTypeNameId, type)
        .Close(Class::kMemberId);
    return *this;
  }
  //! A member declared with a class: it holds no object of its own.
  ClassBuilder& ObjectMember(const char* name, const char* className) {
    script_.Open(Class::kMemberId)
        .Name(XiResScriptVariableImp::kNameId, name)
        .Name(XiResScriptVariableImp::kClassNameId, className)
        .Close(Class::kMemberId);
    return *this;
  }
  //! A method whose body adds one to the root variable named by counter.
  ClassBuilder& Method(const char* name, const char* counter = "calls", const char* result = nullptr) {
    script_.Open(Class::kMethodId).Name(XiResFunctionDefBaseImp::kNameId, name);
    if (result) {
      script_.Open(XiResFunctionDefBaseImp::kResultTypeId)
          .Name(XiResFunctionDefBaseImp::kTypeNameId, result)
          .Close(XiResFunctionDefBaseImp::kResultTypeId);
    }
    Body(counter);
    script_.Close(Class::kMethodId);
    return *this;
  }
  //! A method whose result type element names each of the types (none, one or more).
  ClassBuilder& MethodOfResultTypes(const char* name, std::initializer_list<const char*> types) {
    script_.Open(Class::kMethodId).Name(XiResFunctionDefBaseImp::kNameId, name);
    script_.Open(XiResFunctionDefBaseImp::kResultTypeId);
    for (const char* type : types)
      script_.Name(XiResFunctionDefBaseImp::kTypeNameId, type);
    script_.Close(XiResFunctionDefBaseImp::kResultTypeId);
    Body("calls");
    script_.Close(Class::kMethodId);
    return *this;
  }
  //! A constructor of LongInt parameters whose body adds one to the counter.
  ClassBuilder& Constructor(std::initializer_list<const char*> parameters, const char* counter = "built") {
    script_.Open(Class::kConstructorId);
    for (const char* parameter : parameters)
      Parameter(parameter, "LongInt", nullptr, false);
    Body(counter);
    script_.Close(Class::kConstructorId);
    return *this;
  }
  //! A constructor of one parameter of the class (a copy constructor).
  ClassBuilder& CopyConstructor(const char* className, bool byReference, const char* counter = "copied") {
    script_.Open(Class::kConstructorId);
    Parameter(className, nullptr, className, byReference);
    Body(counter);
    script_.Close(Class::kConstructorId);
    return *this;
  }
  ClassBuilder& Destructor(const char* counter = "destroyed") {
    script_.Open(Class::kDestructorId);
    Body(counter);
    script_.Close(Class::kDestructorId);
    return *this;
  }
  //! A destructor whose body runs the expressions in order, each as a Do action.
  ClassBuilder& DestructorRunning(std::initializer_list<XiExpr> steps) {
    script_.Open(Class::kDestructorId).Open(XiResFunctionDefBaseImp::kBodyId);
    for (const XiExpr& step : steps)
      script_.Expr(XiResActionDoImp::kId, step);
    script_.Close(XiResFunctionDefBaseImp::kBodyId).Close(Class::kDestructorId);
    return *this;
  }

  const ScriptBuilder& Script() const { return script_; }

private:
  void Parameter(const char* name, const char* type, const char* className, bool byReference) {
    script_.Open(XiResFunctionDefBaseImp::kArgumentId).Name(XiResArgumentImp::kNameId, name);
    if (type)
      script_.Name(XiResArgumentImp::kTypeNameId, type);
    if (className)
      script_.Name(XiResArgumentImp::kClassNameId, className);
    if (byReference)
      Bool(XiResArgumentImp::kByReferenceId);
    script_.Close(XiResFunctionDefBaseImp::kArgumentId);
  }
  void Bool(int32_t id);
  void Body(const char* counter) {
    script_.Open(XiResFunctionDefBaseImp::kBodyId)
        .Expr(XiResActionDoImp::kId, Increment(counter))
        .Close(XiResFunctionDefBaseImp::kBodyId);
  }

  ScriptBuilder script_;
};

inline void ClassBuilder::Bool(int32_t id) {
  // Written as a name and turned into a Boolean element by AsBooleans.
  script_.Name(id, "1");
}

//! Replaces every name element of the ids below the node by a true Boolean element.
inline void AsBooleans(const XiResNode& node, std::initializer_list<int32_t> ids) {
  for (int32_t index = 0; index < node->ChildCount(); ++index) {
    const XiResNode child = node->ChildAt(index);
    const int32_t id = child->GetDefinition()->GetId();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
      AsBooleans(child, ids);
      continue;
    }
    const XiResProperty definition(new XiResPropertyImp("Flag", id, XiResKind::Bool));
    const XiResNode flag = XiResNodeImp::Create(definition, child->GetPosition(), false);
    (void)flag->SetValue(XiValue::InitFromBool(1));
    (void)node->RemoveChild(child);
    (void)node->AddChild(flag, true);
  }
}

//! Reads classes into the root scope; root counters built, copied, destroyed
//! and calls count constructor, copy constructor, destructor and method runs.
class ClassTest : public ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<ClassMessages>());
    XiExprGenericFunctionImp::Install();
    InstallFunctionDefinitions();
    RegisterCallActions();
    XiResActionValueAssignImp::Register();
    Class::Install();
    ASSERT_TRUE(root_->AddType(XiValueTypeImp::InitNamed("LongInt", XiTypeCode::LongInt, 0)));
    for (const char* counter : {"built", "copied", "destroyed", "calls"})
      Declare(counter, 0);
  }
  void TearDown() override {
    read_.clear();
    XiResScriptHooks::Installed() = XiResScriptHooks::Table();
    ActionTest::TearDown();
  }

  //! Reads every class of the builder, in order, and binds them.
  void Define(const ClassBuilder& classes) {
    AsBooleans(classes.Script().Root(), {XiResArgumentImp::kByReferenceId});
    reader_ = XiResource(new XiResourceImp(classes.Script().Root(), readErrors_));
    while (reader_->Next()) {
      EXPECT_EQ(reader_->GetPropertyId(), Class::kId);
      read_.push_back(Class::Read(*reader_, root_));
    }
    root_->PropagateToChildren(root_);
  }
  Class& ClassNamed(const char* name) {
    const XiResClassDef found = root_->FindClass(name);
    EXPECT_TRUE(found) << name;
    return *Class::Of(found.Get());
  }
  //! A new object of the class, constructed without a constructor call and
  //! held by a root variable of the name.
  XiResScriptObjectImp& Hold(const char* name, const char* className) {
    Class& classDef = ClassNamed(className);
    const XiResScriptVariable variable(new XiResScriptVariableImp(name, classDef.MakeObjectType()));
    EXPECT_TRUE(root_->AddVariable(XiResVariable(variable.Get())));
    XiResScriptObjectImp* object = ScriptObjectOf(variable->GetValue());
    object->Construct(XiExpr(), XiString());
    return *object;
  }
  //! The Object value of a root variable.
  XiValue ValueNamed(const char* name) const { return root_->FindVariable(name)->GetValue(); }
  //! The member's value of the object.
  static XiValue Member(const XiResScriptObjectImp& object, const char* name) {
    const XiResVariable member = object.FindMember(name);
    return member ? member->GetValue() : XiValue();
  }
  //! object.member now shares what the value holds.
  static void Link(const XiResScriptObjectImp& object, const char* member, const XiValue& value) {
    ShareObjectValue(*Member(object, member), *value);
  }
  std::vector<std::string> ReadMessages() const {
    std::vector<std::string> messages;
    for (const Report& report : ReadErrors())
      messages.push_back(report.message);
    return messages;
  }

  std::vector<XiResScriptClassDef> read_;
};

} // namespace classtest
