// Scripts for tests, written in the text form as users write them: a script
// definition with functions, and a fixture that reads a script text into its
// root scope (functions declared there, statements kept in order), binds it
// and runs it.
//
//   statements  Do(e) Abort(e) Break(e) Continue(e) Return(e) Var(name)
//               While { statements }  Group { statements }
//               If { Condition(e) Then { statements } Else { statements } }
//   functions   Function { Name(f) Class(C) Construction(Base { a( 1 ) })
//                          Argument { Name(a) Type(LongInt) ByRef(TRUE) Optional(TRUE) }
//                          Result { Type(LongInt) }
//                          Body { statements } }
//
// A function is called in an expression with its arguments by name:
// f { a( 1 ) b( 2 ) }. The root scope declares the types LongInt, Double,
// Boolean and VarString; Var declares a LongInt variable.
#pragma once

#include "script/XiExprFunctionCall.h"
#include "script/XiResCallAction.h"
#include "script/XiResFunctionDef.h"
#include "script/tests/ActionTestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scripttext {

using namespace actiontest;

class ScriptTextDefinition {
public:
  ScriptTextDefinition() {
    AddStatement(Expression("Do", XiResActionDoImp::kId, true));
    AddStatement(Expression("Abort", XiResActionAbortImp::kId, true));
    AddStatement(Expression("Break", XiResActionBreakImp::kId, true));
    AddStatement(Expression("Continue", XiResActionContinueImp::kId, true));
    AddStatement(Expression("Return", XiResActionReturnImp::kId, true));
    AddStatement(Simple("Var", 1003, XiResKind::Name));
    AddStatement(HoldingStatements("While", XiResActionWhileImp::kId));
    AddStatement(HoldingStatements("Group", XiResActionGroupImp::kId));

    const XiResCompositeProperty ifStatement(new XiResCompositePropertyImp("If", XiResActionIfImp::kId));
    (void)ifStatement->AddChild(Expression("Condition", XiResActionIfImp::kConditionId, false), false);
    (void)ifStatement->AddChild(HoldingStatements("Then", XiResActionIfImp::kThenId), false);
    (void)ifStatement->AddChild(HoldingStatements("Else", XiResActionIfImp::kElseId), false);
    AddStatement(ifStatement);
    AddStatement(FunctionDefinition());

    (void)root_->AddInclude(statements_, 0);
  }

  const XiResCompositeProperty& Root() const { return root_; }

private:
  using Fn = XiResFunctionDefBaseImp;
  static constexpr int32_t kConstructionId = 1045;

  static XiResProperty Simple(const char* name, int32_t id, XiResKind kind) {
    return XiResProperty(new XiResPropertyImp(name, id, kind));
  }
  static XiResProperty Expression(const char* name, int32_t id, bool mayBeEmpty) {
    const XiResProperty definition = Simple(name, id, XiResKind::Expression);
    definition->SetMultiple(true);
    definition->SetExpressionMayBeEmpty(mayBeEmpty);
    return definition;
  }
  XiResCompositeProperty HoldingStatements(const char* name, int32_t id) {
    const XiResCompositeProperty definition(new XiResCompositePropertyImp(name, id));
    definition->SetMultiple(true);
    (void)definition->AddInclude(statements_, 0);
    return definition;
  }
  XiResCompositeProperty FunctionDefinition() {
    const XiResCompositeProperty argument(new XiResCompositePropertyImp("Argument", Fn::kArgumentId));
    argument->SetMultiple(true);
    (void)argument->AddChild(Simple("Name", XiResArgumentImp::kNameId, XiResKind::Name), false);
    (void)argument->AddChild(Simple("Type", XiResArgumentImp::kTypeNameId, XiResKind::Name), false);
    (void)argument->AddChild(Simple("ByRef", XiResArgumentImp::kByReferenceId, XiResKind::Bool), false);
    (void)argument->AddChild(Simple("Optional", XiResArgumentImp::kOptionalId, XiResKind::Bool), false);
    const XiResCompositeProperty result(new XiResCompositePropertyImp("Result", Fn::kResultTypeId));
    (void)result->AddChild(Simple("Type", Fn::kTypeNameId, XiResKind::Name), false);

    const XiResCompositeProperty function(new XiResCompositePropertyImp("Function", Fn::kId));
    (void)function->AddChild(Simple("Name", Fn::kNameId, XiResKind::Name), false);
    (void)function->AddChild(Simple("Class", Fn::kClassNameId, XiResKind::Name), false);
    (void)function->AddChild(Simple("Construction", kConstructionId, XiResKind::Expression), false);
    (void)function->AddChild(argument, false);
    (void)function->AddChild(result, false);
    (void)function->AddChild(HoldingStatements("Body", Fn::kBodyId), false);
    return function;
  }
  void AddStatement(const XiResBaseProperty& definition) {
    definition->SetMultiple(true);
    // Shared from the first: every statement takes the composite's first
    // position, so statements keep the order in which they are written.
    (void)statements_->AddChild(definition, true);
  }

  XiResCompositeProperty root_{new XiResCompositePropertyImp("Script", -1)};
  XiResCompositeProperty statements_{new XiResCompositePropertyImp("Statements", -1)};
};

//! Message texts "<number>" followed by their arguments, for the messages of
//! calls, assignments and member access.
class CallMessageTable : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {642, "642 %s"},     {643, "643 %s %s"}, {650, "650 no element"}, {653, "653 %s"}, {657, "657 %s"}, {658, "658 %s"}, {663, "663 %s"}, {626, "626 %s %s"}, {741, "741 %s"},
        {706, "706 return value"}, {707, "707 %s"}, {709, "709 not converted"},
        {766, "766 %s"},     {769, "769 %s %s"}, {771, "771 %s"}, {772, "772 %s %s"}, {773, "773 %s"}, {774, "774 %s %s"}, {775, "775 %s %s"},    
    };
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

//! Reads, binds and runs text-form scripts in the root scope.
class ScriptTextTest : public ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<CallMessageTable>());
    XiExprGenericFunctionImp::Install();
    InstallFunctionDefinitions();
    RegisterCallActions();
    for (const auto& [name, code] : std::vector<std::pair<const char*, XiTypeCode>>{
             {"LongInt", XiTypeCode::LongInt}, {"Double", XiTypeCode::Double},
             {"Boolean", XiTypeCode::Boolean}, {"VarString", XiTypeCode::VarString}}) {
      ASSERT_TRUE(root_->AddType(XiValueTypeImp::InitNamed(name, code, 0)));
    }
  }

  //! A reader over the node tree of the script text, before its first element.
  XiResource Parse(const char* text) {
    static const ScriptTextDefinition definition;
    const XiResCharStream chars(new XiResStringStreamImp(text, readErrors_));
    const XiResStream stream(new XiResParseImp(chars, readErrors_, false));
    const XiResource resource(
        new XiResourceImp(stream, definition.Root(), root_, readErrors_, nullptr, true, true));
    return XiResource(new XiResourceImp(resource->GetRoot(), readErrors_));
  }

  //! Reads the script: its functions enter the root scope and are bound
  //! there, its statements are kept. False when the text holds errors.
  bool Load(const char* text) {
    reader_ = Parse(text);
    while (reader_->Next()) {
      if (DeclareScriptDefinition(*reader_, root_))
        continue;
      const XiResAction action = FindActionMaker(*reader_, root_);
      if (action)
        statements_.push_back(action);
    }
    for (int32_t index = 0; index < root_->GetFunctionCount(); ++index)
      root_->GetFunctionAt(index)->SetScopeParent(root_);
    for (const XiResAction& action : statements_)
      action->Bind(*root_);
    return ReadErrors().empty();
  }

  //! Runs the loaded statements in order; the status of the last one run.
  XiResActionStatus RunLoaded() {
    XiResActionStatus status = XiResActionStatus::Normal;
    for (const XiResAction& action : statements_) {
      status = action->Execute(*root_, XiValue());
      if (status != XiResActionStatus::Normal)
        break;
    }
    return status;
  }

  //! Load and RunLoaded; false when the text holds errors (nothing runs then).
  bool RunScript(const char* text) {
    if (!Load(text))
      return false;
    (void)RunLoaded();
    return true;
  }

  //! The messages of the action error sink, oldest first.
  std::vector<std::string> ActionMessages() const {
    std::vector<std::string> messages;
    for (const Report& report : ActionErrors())
      messages.push_back(std::to_string(report.code) + ": " + report.message);
    return messages;
  }
  std::vector<std::string> ReadMessages() const {
    std::vector<std::string> messages;
    for (const Report& report : ReadErrors())
      messages.push_back(std::to_string(report.code) + ": " + report.message);
    return messages;
  }

  std::vector<XiResAction> statements_;
};

} // namespace scripttext
