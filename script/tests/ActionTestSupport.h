// Shared pieces of the action tests: message texts that show their numbers and
// arguments, a sink that records what it is told, a script variable, an
// expression node whose evaluation fails, the script definition of text-form test scripts,
// a builder of script node trees and a fixture that installs all of them with
// the flow statements registered and the name resolver of scripts.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/text/XiResFileStream.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/text/XiResParse.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionGroup.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/actions/XiResActionSwitch.h"
#include "script/XiResDeclaration.h"
#include "script/XiResExprParser.h"
#include "script/tests/ExprTestNodes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace actiontest {

//! Catalogue texts "<number> <arguments>" for the messages the tests meet.
class MessageTexts {
public:
  MessageTexts() {
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<Table>());
  }
  ~MessageTexts() { ClearStringTables(); }
  MessageTexts(const MessageTexts&) = delete;
  MessageTexts& operator=(const MessageTexts&) = delete;

private:
  class Table : public XiStringTableBase {
  public:
    XiString Lookup(int32_t id) override {
      static const std::map<int32_t, const char*> texts = {
          {600, "600 %s"},        {610, "line %ld of %s: %s"}, {618, "618 %s in %s"},
          {635, "635 %s"},        {636, "636 %s"},             {644, "644 %s"},
          {649, "649 zero divisor"}, {701, "701 %s"},          {743, "743 variable required"},
          {2029, "2029 %s"},      {3002, "3002 %d"},           {3017, "3017 %d"},
          {3018, "3018 %d"},      {3039, "3039"},              {3040, "3040"},
      };
      const auto found = texts.find(id);
      return found == texts.end() ? XiString() : XiString(found->second);
    }
  };
};

struct Report {
  int32_t code;
  std::string message;
  bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, const Report& report) {
  return stream << report.code << " '" << report.message << "'";
}

//! Records every report.
class RecordingSinkImp : public XiErrorImp {
public:
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    reports.push_back({code, message.GetText()});
    return true;
  }
  std::vector<actiontest::Report> reports;
};

//! A script variable: it starts each execution null and counts its clears.
class TestVariable : public XiResVariableImp {
public:
  TestVariable(const XiString& name, const XiValueType& type) : XiResVariableImp(name, type) {}

  void Initialise(XiResVariableContextImp&) override { GetValue()->SetNull(true); }
  void Clear() override {
    ++clears;
    GetValue()->SetNull(true);
  }

  int32_t clears = 0;
};

//! A Boolean node whose evaluation fails: it reports into the context's sink
//! and yields no value.
class FailingNode : public XiExprImp {
public:
  XiClassId ClassId() const override { return XiExprImp::StaticClassId(); }
  bool IsKindOf(XiClassId id) const override { return XiExprImp::IsKindOf(id); }

  XiExprType GetTypeCode() const override { return XiExprType::Boolean; }
  XiString BuildText(XiExprTextInfoImp&) override { return "failing"; }
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp& context) override {
    ReportToExprSink(context.GetErrorSink(), 1, "evaluation failed");
    return XiValue();
  }
  XiExpr Clone() const override { return XiExpr(new FailingNode()); }
};

inline XiExpr Failing() { return XiExpr(new FailingNode()); }

//! Builds a script node tree under an unnamed root, element by element.
class ScriptBuilder {
public:
  ScriptBuilder() : writer_(XiResBaseProperty(new XiResCompositePropertyImp())) {}

  ScriptBuilder& Open(int32_t id) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Composite));
    return *this;
  }
  ScriptBuilder& Close(int32_t id) {
    (void)writer_.End(id);
    return *this;
  }
  //! An expression element; an empty expression gives an element without one.
  ScriptBuilder& Expr(int32_t id, const XiExpr& expression) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Expression));
    if (expression) {
      EXPECT_TRUE(writer_.SetExpression(expression));
    }
    return *this;
  }
  //! Marks the element just begun as one whose expression must be a variable.
  ScriptBuilder& VariableRequired() {
    const XiResProperty definition = XiResProperty::Cast(writer_.GetCurrent()->GetDefinition());
    EXPECT_TRUE(definition);
    definition->SetArgumentRequired(true);
    return *this;
  }
  //! Gives the element just begun a place in a text file.
  ScriptBuilder& At(int32_t line) {
    writer_.GetCurrent()->SetErrorReference(
        XiResErrorReference(new XiResFileReferenceImp("script.krp", line, XiString())));
    return *this;
  }
  //! Gives the open composite a place in a text file.
  ScriptBuilder& OpenAt(int32_t line) {
    writer_.GetOpen()->SetErrorReference(
        XiResErrorReference(new XiResFileReferenceImp("script.krp", line, XiString())));
    return *this;
  }
  //! A name element (a variable declaration in these tests).
  ScriptBuilder& Name(int32_t id, const char* name) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Name));
    EXPECT_TRUE(writer_.AddValue(XiValue::InitFromText(name)));
    return *this;
  }

  const XiResNode& Root() const { return writer_.GetRoot(); }

private:
  XiResNodeWriter writer_;
};

inline XiExpr Id(const char* name) { return XiExprFactory::MakeIdentifier(name); }
inline XiExpr Binary(XiExprOperator op, const XiExpr& left, const XiExpr& right) {
  return XiExprFactory::MakeBinary(op, left, right);
}
//! name += step
inline XiExpr Increment(const char* name, int32_t step = 1) {
  return Binary(XiExprOperator::AddAssign, Id(name), Long(step));
}

//! Reads a 1003 name element as a LongInt test variable of that name.
inline XiResVariable ReadTestVariable(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResVariable(new TestVariable(reader.GetName(), TypeOfCode(XiTypeCode::LongInt)));
}

//! An action that answers a fixed status and counts its executions; read from
//! a node whose value is the status number.
class StatusActionImp : public XiResActionImp {
public:
  //! Below every action id of the system, so it registers first and leaves the
  //! real ids to the tests that register their actions after the flow statements.
  static constexpr int32_t kId = 1001;

  explicit StatusActionImp(XiResActionStatus status) : status_(status) {}

  static XiClassId StaticClassId() {
    static const XiClassId id = XiClassId::InitNext();
    return id;
  }
  XiClassId ClassId() const override { return StaticClassId(); }
  bool IsKindOf(XiClassId id) const override {
    return id.Equals(StaticClassId()) || XiResActionImp::IsKindOf(id);
  }

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext&) {
    const XiExpr expression = reader.GetExpression();
    const XiExprContext context(new XiExprContextImp(kNullsFirst));
    const int32_t number = expression ? expression->Evaluate(*context).AsLong() : 0;
    return XiResAction(new StatusActionImp(static_cast<XiResActionStatus>(number)));
  }
  //! Executions of every status action since the count was last reset.
  static int32_t& Executions() {
    static int32_t count = 0;
    return count;
  }

  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override {
    ++Executions();
    return status_;
  }
  XiResAction Clone() const override { return XiResAction(new StatusActionImp(*this)); }

private:
  XiResActionStatus status_;
};

//! The script definition of the text-form scripts of the tests. Statements
//! share one position in every composite that holds them, so they keep their
//! order as written; the composites that hold statements include them.
//!
//!   statements  Do(e) Abort(e) Break(e) Continue(e) Status(e) Var(name)
//!               While { statements }  Group { statements }
//!               If { Condition(e) Then { statements } Else { statements } }
//!               Switch { Selector(e) Case { Value(e) Body { statements } }
//!                        Default { statements } }
class ScriptDefinition {
public:
  ScriptDefinition() {
    AddStatement(Expression("Do", XiResActionDoImp::kId, true));
    AddStatement(Expression("Abort", XiResActionAbortImp::kId, true));
    AddStatement(Expression("Break", XiResActionBreakImp::kId, true));
    AddStatement(Expression("Continue", XiResActionContinueImp::kId, true));
    AddStatement(Expression("Status", StatusActionImp::kId, false));
    const XiResProperty variable(new XiResPropertyImp("Var", 1003, XiResKind::Name));
    AddStatement(variable);
    AddStatement(HoldingStatements("While", XiResActionWhileImp::kId));
    AddStatement(HoldingStatements("Group", XiResActionGroupImp::kId));

    const XiResCompositeProperty ifStatement(new XiResCompositePropertyImp("If", XiResActionIfImp::kId));
    (void)ifStatement->AddChild(Expression("Condition", XiResActionIfImp::kConditionId, false), false);
    (void)ifStatement->AddChild(HoldingStatements("Then", XiResActionIfImp::kThenId), false);
    (void)ifStatement->AddChild(HoldingStatements("Else", XiResActionIfImp::kElseId), false);
    AddStatement(ifStatement);

    const XiResCompositeProperty caseEntry(new XiResCompositePropertyImp("Case", XiResActionSwitchImp::kCaseId));
    caseEntry->SetMultiple(true);
    (void)caseEntry->AddChild(Expression("Value", XiResActionSwitchCase::kValueId, false), false);
    (void)caseEntry->AddChild(HoldingStatements("Body", XiResActionSwitchCase::kBodyId), false);
    const XiResCompositeProperty switchStatement(
        new XiResCompositePropertyImp("Switch", XiResActionSwitchImp::kId));
    (void)switchStatement->AddChild(Expression("Selector", XiResActionSwitchImp::kSelectorId, false), false);
    (void)switchStatement->AddChild(caseEntry, false);
    (void)switchStatement->AddChild(HoldingStatements("Default", XiResActionSwitchImp::kDefaultId), false);
    AddStatement(switchStatement);

    (void)root_->AddInclude(statements_, 0);
  }

  const XiResCompositeProperty& Root() const { return root_; }

private:
  static XiResProperty Expression(const char* name, int32_t id, bool mayBeEmpty) {
    const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::Expression));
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
  void AddStatement(const XiResBaseProperty& definition) {
    definition->SetMultiple(true);
    // Shared from the first: every statement takes the composite's first position.
    (void)statements_->AddChild(definition, true);
  }

  XiResCompositeProperty root_{new XiResCompositePropertyImp("Script", -1)};
  XiResCompositeProperty statements_{new XiResCompositePropertyImp("Statements", -1)};
};

//! The status action, the flow statements and the plain group, in ascending id order.
inline void RegisterFlowActions() {
  RegisterActionMaker(StatusActionImp::kId, &StatusActionImp::Make);
  RegisterActionMaker(XiResActionDoImp::kId, &XiResActionDoImp::Make);
  RegisterActionMaker(XiResActionAbortImp::kId, &XiResActionAbortImp::Make);
  RegisterActionMaker(XiResActionBreakImp::kId, &XiResActionBreakImp::Make);
  RegisterActionMaker(XiResActionContinueImp::kId, &XiResActionContinueImp::Make);
  RegisterActionMaker(XiResActionWhileImp::kId, &XiResActionWhileImp::Make);
  RegisterActionMaker(XiResActionIfImp::kId, &XiResActionIfImp::Make);
  RegisterActionMaker(XiResActionSwitchImp::kId, &XiResActionSwitchImp::Make);
  RegisterActionMaker(XiResActionGroupImp::kId, &XiResActionGroupImp::Make);
}

//! Installs the node makers, the resolver, the flow statements, the variable
//! reader, message texts and recording sinks; a root scope to run in.
class ActionTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExprForTests();
    XiResExprParserImp::InstallAsNameResolver();
    ClearActionMakers();
    RegisterFlowActions();
    DeclarationReaders() = XiResDeclarationReaders();
    DeclarationReaders().variable = &ReadTestVariable;
    SetActionErrorSink(actionErrors_);
    SetLastScriptError(lastError_);
    SetActionGroupFactory(nullptr);
    StatusActionImp::Executions() = 0;
  }
  void TearDown() override {
    SetActionErrorSink(XiError());
    SetLastScriptError(XiError());
    ClearActionMakers();
    DeclarationReaders() = XiResDeclarationReaders();
    SetNameResolverMaker(nullptr);
  }

  //! A LongInt variable of the root scope holding the number.
  TestVariable& Declare(const char* name, int32_t number) {
    auto* variable = new TestVariable(name, TypeOfCode(XiTypeCode::LongInt));
    variable->SetValue(XiValue::InitFromLong(number));
    EXPECT_TRUE(root_->AddVariable(XiResVariable(variable)));
    return *variable;
  }
  int32_t ValueOf(const char* name) const {
    const XiResVariable variable = root_->FindVariable(name);
    return variable ? variable->GetValue().AsLong() : -1;
  }

  //! The action made from the root's first element, read in the root scope.
  XiResAction Read(const ScriptBuilder& script) {
    reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
    EXPECT_TRUE(reader_->Next());
    return FindActionMaker(*reader_, root_);
  }
  //! A reader over the node tree of a text in the text form, read against the
  //! definition tree in the root scope, before its first element.
  XiResource ParseText(const XiResCompositeProperty& definition, const char* text) {
    const XiResCharStream chars(new XiResStringStreamImp(text, readErrors_));
    const XiResStream stream(new XiResParseImp(chars, readErrors_, false));
    const XiResource resource(new XiResourceImp(stream, definition, root_, readErrors_, nullptr, true, true));
    return XiResource(new XiResourceImp(resource->GetRoot(), readErrors_));
  }
  //! The action made from the first statement of a script in the text form,
  //! read in the root scope.
  XiResAction ReadText(const char* text) {
    static const ScriptDefinition definition;
    reader_ = ParseText(definition.Root(), text);
    EXPECT_TRUE(reader_->Next()) << "the script holds no statement";
    return FindActionMaker(*reader_, root_);
  }
  //! ReadText, bound in the root scope.
  XiResAction ReadTextBound(const char* text) {
    const XiResAction action = ReadText(text);
    if (action)
      action->Bind(*root_);
    return action;
  }
  //! Read and bound in the root scope.
  XiResAction ReadBound(const ScriptBuilder& script) {
    const XiResAction action = Read(script);
    if (action)
      action->Bind(*root_);
    return action;
  }
  XiResActionStatus Run(const XiResAction& action) { return action->Execute(*root_, XiValue()); }

  const std::vector<Report>& ReadErrors() const { return readErrorsImp_->reports; }
  const std::vector<Report>& ActionErrors() const { return actionErrorsImp_->reports; }

  MessageTexts texts_;
  XiResVariableContext root_{new XiResVariableContextImp()};
  RecordingSinkImp* readErrorsImp_ = new RecordingSinkImp();
  XiError readErrors_{readErrorsImp_};
  RecordingSinkImp* actionErrorsImp_ = new RecordingSinkImp();
  XiError actionErrors_{actionErrorsImp_};
  XiError lastError_{new XiErrorImp()};
  XiResource reader_;
};

} // namespace actiontest
