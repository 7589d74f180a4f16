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
//   classes     Class { Name(C) Base(B)
//                       Member { Name(m) Type(LongInt) | Class(D) | Construction(D { a( 1 ) }) }
//                       Method { as Function }
//                       Constructor { Argument { ... } Construction(B { ... }) Body { ... } }
//                       Destructor { Body { ... } } }
//               Object { Name(o) Class(C) | Construction(C { a( 1 ) }) }  a variable
//               Share { Source(e) Target(e) AnyClass(TRUE) }              objects shared
//   libraries   Library { Path('file.so') Function { ScriptName(f) Entry(e)
//                         Argument { Name(a) Type(Long) ByRef(TRUE) } Result { Type(Long) } } }
//
// A function is called in an expression with its arguments by name:
// f { a( 1 ) b( 2 ) }. The root scope declares the types LongInt, Double,
// Boolean and VarString; Var declares a LongInt variable.
#pragma once

#include "script/expr/XiExprFunctionCall.h"
#include "script/XiResCallAction.h"
#include "script/XiResFunctionDef.h"
#include "script/XiResScriptVariable.h"
#include "script/tests/ActionTestSupport.h"

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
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
    AddStatement(FunctionDefinition("Function"));
    AddStatement(ClassDefinition());
    AddStatement(VariableDefinition("Object"));
    AddStatement(ShareStatement());
    AddStatement(LibraryDefinition());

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
  XiResCompositeProperty FunctionDefinition(const char* name) {
    const XiResCompositeProperty argument = Argument();
    const XiResCompositeProperty result(new XiResCompositePropertyImp("Result", Fn::kResultTypeId));
    (void)result->AddChild(Simple("Type", Fn::kTypeNameId, XiResKind::Name), false);
    (void)result->AddChild(Simple("Class", Fn::kClassNameId, XiResKind::Name), false);

    const XiResCompositeProperty function(new XiResCompositePropertyImp(name, Fn::kId));
    (void)function->AddChild(Simple("Name", Fn::kNameId, XiResKind::Name), false);
    (void)function->AddChild(Simple("Class", Fn::kClassNameId, XiResKind::Name), false);
    (void)function->AddChild(Simple("Construction", kConstructionId, XiResKind::Expression), false);
    (void)function->AddChild(argument, false);
    (void)function->AddChild(result, false);
    (void)function->AddChild(HoldingStatements("Body", Fn::kBodyId), false);
    return function;
  }
  XiResCompositeProperty Argument() {
    const XiResCompositeProperty argument(new XiResCompositePropertyImp("Argument", Fn::kArgumentId));
    argument->SetMultiple(true);
    (void)argument->AddChild(Simple("Name", XiResArgumentImp::kNameId, XiResKind::Name), false);
    (void)argument->AddChild(Simple("Type", XiResArgumentImp::kTypeNameId, XiResKind::Name), false);
    (void)argument->AddChild(Simple("Class", XiResArgumentImp::kClassNameId, XiResKind::Name), false);
    (void)argument->AddChild(Simple("ByRef", XiResArgumentImp::kByReferenceId, XiResKind::Bool), false);
    (void)argument->AddChild(Simple("Optional", XiResArgumentImp::kOptionalId, XiResKind::Bool), false);
    (void)argument->AddChild(Simple("Default", XiResArgumentImp::kDefaultId, XiResKind::Expression), false);
    return argument;
  }
  //! A variable declaration (1003) of a type, a class or a construction; a
  //! construction is read before the class.
  static XiResCompositeProperty VariableDefinition(const char* name) {
    const XiResCompositeProperty variable(new XiResCompositePropertyImp(name, 1003));
    (void)variable->AddChild(Simple("Name", 1004, XiResKind::Name), false);
    (void)variable->AddChild(Simple("Construction", kConstructionId, XiResKind::Expression), false);
    (void)variable->AddChild(Simple("Type", 1040, XiResKind::Name), false);
    (void)variable->AddChild(Simple("Class", 1042, XiResKind::Name), false);
    return variable;
  }
  //! A constructor (1043) or destructor (1044): arguments, construction, body.
  XiResCompositeProperty Structor(const char* name, int32_t id) {
    const XiResCompositeProperty structor(new XiResCompositePropertyImp(name, id));
    structor->SetMultiple(true);
    (void)structor->AddChild(Argument(), false);
    (void)structor->AddChild(Simple("Construction", kConstructionId, XiResKind::Expression), false);
    (void)structor->AddChild(HoldingStatements("Body", Fn::kBodyId), false);
    return structor;
  }
  XiResCompositeProperty ClassDefinition() {
    const XiResCompositeProperty classDef(new XiResCompositePropertyImp("Class", 1042));
    (void)classDef->AddChild(Simple("Name", 1004, XiResKind::Name), false);
    (void)classDef->AddChild(Simple("Base", 1089, XiResKind::Name), false);
    const XiResCompositeProperty member = VariableDefinition("Member");
    member->SetMultiple(true);
    (void)classDef->AddChild(member, false);
    const XiResCompositeProperty method = FunctionDefinition("Method");
    method->SetMultiple(true);
    (void)classDef->AddChild(method, false);
    (void)classDef->AddChild(Structor("Constructor", 1043), false);
    (void)classDef->AddChild(Structor("Destructor", 1044), false);
    return classDef;
  }
  static XiResCompositeProperty ShareStatement() {
    const XiResCompositeProperty share(new XiResCompositePropertyImp("Share", 1906));
    (void)share->AddChild(Expression("Source", 1907, false), false);
    (void)share->AddChild(Expression("Target", 1908, false), false);
    (void)share->AddChild(Simple("AnyClass", 1909, XiResKind::Bool), false);
    return share;
  }
  //! The type keywords of library declarations.
  static XiResBaseProperty LibraryType() {
    const XiResKeywordProperty type(new XiResKeywordPropertyImp("Type", 1005));
    for (const auto& [name, number] : std::vector<std::pair<const char*, int32_t>>{
             {"Short", 1008}, {"Long", 1009}, {"Double", 1011}, {"Boolean", 1016}, {"Text", 1017}}) {
      (void)type->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString(name), number)));
    }
    return type;
  }
  static XiResCompositeProperty LibraryDefinition() {
    const XiResCompositeProperty argument(new XiResCompositePropertyImp("Argument", Fn::kArgumentId));
    argument->SetMultiple(true);
    (void)argument->AddChild(Simple("Name", 1004, XiResKind::Name), false);
    (void)argument->AddChild(LibraryType(), false);
    (void)argument->AddChild(Simple("ByRef", 1038, XiResKind::Bool), false);
    const XiResCompositeProperty result(new XiResCompositePropertyImp("Result", Fn::kResultTypeId));
    (void)result->AddChild(LibraryType(), false);
    const XiResCompositeProperty function(new XiResCompositePropertyImp("Function", 1034));
    function->SetMultiple(true);
    (void)function->AddChild(Simple("ScriptName", 1075, XiResKind::Name), false);
    (void)function->AddChild(Simple("Entry", 1074, XiResKind::Name), false);
    (void)function->AddChild(argument, false);
    (void)function->AddChild(result, false);
    const XiResCompositeProperty library(new XiResCompositePropertyImp("Library", 1073));
    (void)library->AddChild(Simple("Path", 1046, XiResKind::String), false);
    (void)library->AddChild(function, false);
    return library;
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
    DeclarationReaders().variable = &ReadVariable;
    for (const auto& [name, code] : std::vector<std::pair<const char*, XiTypeCode>>{
             {"LongInt", XiTypeCode::LongInt}, {"Double", XiTypeCode::Double},
             {"Boolean", XiTypeCode::Boolean}, {"VarString", XiTypeCode::VarString}}) {
      ASSERT_TRUE(root_->AddType(XiValueTypeImp::InitNamed(name, code, 0)));
    }
  }

  //! Var(name) is a LongInt test variable, a composite a script variable.
  static XiResVariable ReadVariable(XiResNodeReader& reader, const XiResVariableContext& scope) {
    if (reader.IsComposite())
      return XiResVariable(XiResScriptVariableImp::ReadDefinition(reader, scope).Get());
    return ReadTestVariable(reader, scope);
  }

  //! A reader over the node tree of the script text, before its first element.
  XiResource Parse(const char* text) {
    static const ScriptTextDefinition definition;
    return ParseText(definition.Root(), text);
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
    root_->PropagateToChildren(root_); // functions and classes bind in the root scope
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

  //! Loads the script, starts the root scope's variables (objects are
  //! constructed then) and runs the statements; false, the read messages
  //! failing the test, when the text holds errors (nothing runs then).
  bool LoadStartAndRun(const std::string& script) {
    const bool loaded = Load(script.c_str());
    EXPECT_TRUE(loaded) << ::testing::PrintToString(ReadMessages());
    if (!loaded)
      return false;
    root_->InitialiseVariables();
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

//! The function Inc: its LongInt argument a plus one.
inline constexpr const char* kIncFunction =
    "Function { Name( Inc )\n"
    "  Argument { Name( a ) Type( LongInt ) }\n"
    "  Result { Type( LongInt ) }\n"
    "  Body { Return( a + 1 ) }\n"
    "}\n";

//! The function OrOne: its LongInt argument a plus its optional argument b, which a call may leave out.
inline constexpr const char* kOrOneFunction =
    "Function { Name( OrOne )\n"
    "  Argument { Name( a ) Type( LongInt ) }\n"
    "  Argument { Name( b ) Type( LongInt ) Optional( TRUE ) }\n"
    "  Result { Type( LongInt ) }\n"
    "  Body { Return( a + b ) }\n"
    "}\n";

//! The function Fib: the Fibonacci number of its LongInt argument n, by recursion.
inline constexpr const char* kFibFunction =
    "Function { Name( Fib )\n"
    "  Argument { Name( n ) Type( LongInt ) }\n"
    "  Result { Type( LongInt ) }\n"
    "  Body {\n"
    "    If { Condition( n < 2 ) Then { Return( n ) } }\n"
    "    Return( Fib { n( n - 1 ) } + Fib { n( n - 2 ) } )\n"
    "  }\n"
    "}\n";

//! What a script left: its variables (in the order named) and its messages.
struct ScriptOutcome {
  std::vector<int32_t> values;
  std::vector<std::string> messages;
  bool operator==(const ScriptOutcome&) const = default;
};

inline void PrintTo(const ScriptOutcome& outcome, std::ostream* out) {
  *out << ::testing::PrintToString(outcome.values) << " " << ::testing::PrintToString(outcome.messages);
}

//! Runs one script in a fresh root scope with a run-time switch of the script layer on or
//! off, and sets the switch back on; a script the read refuses gives "not read" and the
//! read's messages.
class SwitchedScriptRun : public ScriptTextTest {
public:
  void TestBody() override {}

  ScriptOutcome RunWith(void (*setSwitch)(bool), bool on, const std::string& script,
                        const std::vector<const char*>& names) {
    SetUp();
    setSwitch(on);
    ScriptOutcome outcome;
    if (RunScript(script.c_str())) {
      for (const char* name : names)
        outcome.values.push_back(ValueOf(name));
      outcome.messages = ActionMessages();
    } else {
      outcome.messages = ReadMessages();
      outcome.messages.insert(outcome.messages.begin(), "not read");
    }
    setSwitch(true);
    TearDown();
    return outcome;
  }
};

//! The script run with the switch on, then with it off, each in a fresh root scope.
inline std::pair<ScriptOutcome, ScriptOutcome> RunBothWays(void (*setSwitch)(bool), const std::string& script,
                                                          const std::vector<const char*>& names) {
  ScriptOutcome on;
  ScriptOutcome off;
  {
    SwitchedScriptRun run;
    on = run.RunWith(setSwitch, true, script, names);
  }
  {
    SwitchedScriptRun run;
    off = run.RunWith(setSwitch, false, script, names);
  }
  return {on, off};
}

//! A script run with a switch on and off: the variables read back, what they
//! hold and how many messages the run reports, the same either way.
struct SwitchedCase {
  const char* name;
  std::string script;
  std::vector<const char*> variables;
  std::vector<int32_t> expected; //!< the variables' values, either way
  size_t messages = 0;           //!< how many messages the run reports, either way
};

inline void PrintTo(const SwitchedCase& test, std::ostream* out) { *out << test.name; }

//! The case gives the same outcome with the switch on and off, with the values
//! and the number of messages it expects.
inline void ExpectSameBothWays(void (*setSwitch)(bool), const SwitchedCase& test) {
  const auto [on, off] = RunBothWays(setSwitch, test.script, test.variables);
  EXPECT_EQ(on, off);
  EXPECT_EQ(on.values, test.expected) << ::testing::PrintToString(on.messages);
  EXPECT_EQ(on.messages.size(), test.messages) << ::testing::PrintToString(on.messages);
}

inline std::string SwitchedCaseName(const ::testing::TestParamInfo<SwitchedCase>& info) { return info.param.name; }

} // namespace scripttext
