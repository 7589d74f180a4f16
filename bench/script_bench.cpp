// Script execution, each against the same script as a Lua 5.4 chunk:
//
//   loop   a While loop of a million passes whose body holds a Break, an
//          increment and an If with an increment of its own,
//            While { Break(i >= 1000000); Do(i += 1); If (i % 3 == 0) { Do(n += 1) } }
//          and the same loop with its body inside a Group of its own, which
//          shows what a group costs per pass when nothing in it changes;
//   kinds  a While loop of a million passes of two compound assignments,
//            While { Break(i >= 1000000); Do(i += 1); Do(s += 3) }
//          over each kind of variable a scope holds: the built-in script
//          variable, an application's class derived from the variable class
//          that keeps the value operations, and one that overrides them
//          (which must go through its own GetValue and SetValue), and the
//          members of an object of a script class, o.i += 1 and o.s += 3,
//          the field variables of a database row as a script reads them
//          through the row's variable (Orders.i += 1, as the browser context
//          and the row groups declare an access row), the same fields read in
//          the context of the row group itself (where a view's, list's or
//          report's expressions run), and variables a host's scope declares
//          (an application's scope class, which is asked for pending input
//          before every statement) read from a script's scope below it;
//   fib    Fib(20) by recursion: If (n < 2) Return(n); Return(Fib(n - 1) + Fib(n - 2));
//   calls  100,000 plain calls of Inc(a): Return(a + 1) from a While loop;
//   append a While loop of n passes appending one character to a VarString,
//            While { Break(i >= n); Do(i += 1); Do(t += "x") }, for n of 10,000
//            and 40,000: appends in place keep it linear.
//
// Scripts are read from their node trees and bound once by the script name
// resolver; each iteration runs them once. Figures mean something only in a
// build without sanitizers.
#include "core/XiExpr.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiValueType.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprStartup.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionGroup.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/XiResCallAction.h"
#include "script/XiResClassDef.h"
#include "script/XiResDeclaration.h"
#include "script/XiResExprParser.h"
#include "script/XiResFunctionDef.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"

#include <benchmark/benchmark.h>

#ifdef KR_HAVE_LUA
#include <lua.hpp>
#endif

namespace {

constexpr int32_t kPasses = 1000000;

//! A variable of the script's own class, as a Variable declaration makes it.
XiResVariable LoopVariable(const char* name, XiTypeCode code = XiTypeCode::LongInt) {
  return XiResVariable(new XiResScriptVariableImp(name, XiValueTypeImp::InitOfCode(code)));
}

XiExpr Id(const char* name) { return XiExprFactory::MakeIdentifier(name); }
XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }
XiExpr Binary(XiExprOperator op, const XiExpr& left, const XiExpr& right) {
  return XiExprFactory::MakeBinary(op, left, right);
}

XiResNode LoopScript(bool grouped) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiResActionWhileImp::kId, XiResKind::Composite);
  if (grouped)
    (void)writer.Begin(XiResActionGroupImp::kId, XiResKind::Composite);
  (void)writer.Begin(XiResActionBreakImp::kId, XiResKind::Expression);
  (void)writer.SetExpression(Binary(XiExprOperator::GreaterOrEqual, Id("i"), Number(kPasses)));
  (void)writer.Begin(XiResActionDoImp::kId, XiResKind::Expression);
  (void)writer.SetExpression(Binary(XiExprOperator::AddAssign, Id("i"), Number(1)));
  (void)writer.Begin(XiResActionIfImp::kId, XiResKind::Composite);
  (void)writer.Begin(XiResActionIfImp::kConditionId, XiResKind::Expression);
  (void)writer.SetExpression(Binary(XiExprOperator::Equal,
                                    Binary(XiExprOperator::Modulo, Id("i"), Number(3)), Number(0)));
  (void)writer.Begin(XiResActionIfImp::kThenId, XiResKind::Composite);
  (void)writer.Begin(XiResActionDoImp::kId, XiResKind::Expression);
  (void)writer.SetExpression(Binary(XiExprOperator::AddAssign, Id("n"), Number(1)));
  (void)writer.End(XiResActionIfImp::kThenId);
  (void)writer.End(XiResActionIfImp::kId);
  if (grouped)
    (void)writer.End(XiResActionGroupImp::kId);
  (void)writer.End(XiResActionWhileImp::kId);
  return writer.GetRoot();
}

//! The node makers, the resolver, the statements and the calls of scripts.
void InstallScriptRuntime() {
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  XiExprGenericFunctionImp::Install();
  InstallFunctionDefinitions();
  ClearActionMakers();
  RegisterActionMaker(XiResActionDoImp::kId, &XiResActionDoImp::Make);
  RegisterActionMaker(XiResActionBreakImp::kId, &XiResActionBreakImp::Make);
  RegisterActionMaker(XiResActionWhileImp::kId, &XiResActionWhileImp::Make);
  RegisterActionMaker(XiResActionIfImp::kId, &XiResActionIfImp::Make);
  RegisterActionMaker(XiResActionGroupImp::kId, &XiResActionGroupImp::Make);
  RegisterCallActions();
}

void RemoveScriptRuntime() {
  ClearActionMakers();
  SetNameResolverMaker(nullptr);
}

//! The loop read from its script and bound in the scope; empty, with the benchmark skipped,
//! when it cannot be read.
XiResAction ReadBoundLoop(const XiResNode& script, const XiResVariableContext& scope, benchmark::State& state) {
  const XiResource reader(new XiResourceImp(script, XiError(new XiErrorImp())));
  (void)reader->Next();
  const XiResAction loop = FindActionMaker(*reader, scope);
  if (!loop) {
    state.SkipWithError("the loop was not read");
    return XiResAction();
  }
  loop->Bind(*scope);
  return loop;
}

void RunLoop(benchmark::State& state, bool grouped) {
  InstallScriptRuntime();

  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResVariable i = LoopVariable("i");
  const XiResVariable n = LoopVariable("n");
  (void)scope->AddVariable(i);
  (void)scope->AddVariable(n);
  const XiResAction loop = ReadBoundLoop(LoopScript(grouped), scope, state);
  if (!loop)
    return;
  for (auto _ : state) {
    i->SetValue(XiValue::InitFromLong(0));
    n->SetValue(XiValue::InitFromLong(0));
    benchmark::DoNotOptimize(loop->Execute(*scope, XiValue()));
  }
  if (n->GetValue().AsLong() != kPasses / 3)
    state.SkipWithError("the loop counted wrongly");
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(kPasses), benchmark::Counter::kIsIterationInvariantRate);
  RemoveScriptRuntime();
}

void BM_WhileLoopWithIf(benchmark::State& state) { RunLoop(state, false); }
BENCHMARK(BM_WhileLoopWithIf)->Unit(benchmark::kMillisecond);

void BM_WhileLoopWithIfInAGroup(benchmark::State& state) { RunLoop(state, true); }
BENCHMARK(BM_WhileLoopWithIfInAGroup)->Unit(benchmark::kMillisecond);

// Functions ------------------------------------------------------------------------

constexpr int32_t kFibArgument = 20;
constexpr int32_t kFibResult = 6765;
constexpr int32_t kCalls = 100000;

using Fn = XiResFunctionDefBaseImp;

//! A call by name with the argument expression named as given.
XiExpr CallOf(const char* name, const char* argument, const XiExpr& expression) {
  const XiResCompositeProperty schema(new XiResCompositePropertyImp(name, 0));
  const XiResNode node = XiResNodeImp::Create(schema, 0, true);
  const XiResProperty definition(new XiResPropertyImp(argument, 1, XiResKind::Expression));
  (void)schema->AddChild(definition, false);
  const XiResNode child = XiResNodeImp::Create(definition, 1, false);
  (void)child->SetExpression(expression);
  (void)node->AddChild(child, true);
  return XiExprFactory::MakeCallByName(name, node, false);
}

void Name(XiResNodeWriter& writer, int32_t id, const char* name) {
  (void)writer.Begin(id, XiResKind::Name);
  (void)writer.AddValue(XiValue::InitFromText(name));
}

//! Opens a function of one LongInt argument with a LongInt result at its body.
void OpenFunction(XiResNodeWriter& writer, const char* name, const char* argument) {
  (void)writer.Begin(Fn::kId, XiResKind::Composite);
  Name(writer, Fn::kNameId, name);
  (void)writer.Begin(Fn::kArgumentId, XiResKind::Composite);
  Name(writer, XiResArgumentImp::kNameId, argument);
  Name(writer, XiResArgumentImp::kTypeNameId, "LongInt");
  (void)writer.End(Fn::kArgumentId);
  (void)writer.Begin(Fn::kResultTypeId, XiResKind::Composite);
  Name(writer, Fn::kTypeNameId, "LongInt");
  (void)writer.End(Fn::kResultTypeId);
  (void)writer.Begin(Fn::kBodyId, XiResKind::Composite);
}

void CloseFunction(XiResNodeWriter& writer) {
  (void)writer.End(Fn::kBodyId);
  (void)writer.End(Fn::kId);
}

void Statement(XiResNodeWriter& writer, int32_t id, const XiExpr& expression) {
  (void)writer.Begin(id, XiResKind::Expression);
  (void)writer.SetExpression(expression);
}

XiResNode FibScript() {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  OpenFunction(writer, "Fib", "n");
  (void)writer.Begin(XiResActionIfImp::kId, XiResKind::Composite);
  Statement(writer, XiResActionIfImp::kConditionId, Binary(XiExprOperator::Less, Id("n"), Number(2)));
  (void)writer.Begin(XiResActionIfImp::kThenId, XiResKind::Composite);
  Statement(writer, XiResActionReturnImp::kId, Id("n"));
  (void)writer.End(XiResActionIfImp::kThenId);
  (void)writer.End(XiResActionIfImp::kId);
  Statement(writer, XiResActionReturnImp::kId,
            Binary(XiExprOperator::Add,
                   CallOf("Fib", "n", Binary(XiExprOperator::Subtract, Id("n"), Number(1))),
                   CallOf("Fib", "n", Binary(XiExprOperator::Subtract, Id("n"), Number(2)))));
  CloseFunction(writer);
  return writer.GetRoot();
}

XiResNode IncScript() {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  OpenFunction(writer, "Inc", "a");
  Statement(writer, XiResActionReturnImp::kId, Binary(XiExprOperator::Add, Id("a"), Number(1)));
  CloseFunction(writer);
  return writer.GetRoot();
}

//! A root scope declaring LongInt, with the function of the script declared and bound in it.
XiResVariableContext ScopeWithFunction(const XiResNode& script) {
  const XiResVariableContext scope(new XiResVariableContextImp());
  (void)scope->AddType(XiValueTypeImp::InitNamed("LongInt", XiTypeCode::LongInt, 0));
  const XiResource reader(new XiResourceImp(script, XiError(new XiErrorImp())));
  (void)reader->Next();
  const XiResScriptFunctionDef function(new XiResScriptFunctionDefImp(*reader, scope, XiValueType()));
  (void)scope->AddFunction(function);
  function->SetScopeParent(scope);
  return scope;
}

void BM_FibonacciByRecursion(benchmark::State& state) {
  InstallScriptRuntime();
  const XiResVariableContext scope = ScopeWithFunction(FibScript());
  const XiExpr call = XiResScriptHooks::BindByName(*CallOf("Fib", "n", Number(kFibArgument)), scope,
                                                   XiExprErrorSink(new XiErrorImp()), XiExpr());
  if (!call) {
    state.SkipWithError("the call was not bound");
    return;
  }
  int32_t answer = 0;
  for (auto _ : state)
    answer = call->Evaluate(*scope).AsLong();
  if (answer != kFibResult)
    state.SkipWithError("Fib computed wrongly");
  RemoveScriptRuntime();
}
BENCHMARK(BM_FibonacciByRecursion)->Unit(benchmark::kMillisecond);

void BM_PlainCalls(benchmark::State& state) {
  InstallScriptRuntime();
  const XiResVariableContext scope = ScopeWithFunction(IncScript());
  const XiResVariable i = LoopVariable("i");
  (void)scope->AddVariable(i);
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiResActionWhileImp::kId, XiResKind::Composite);
  Statement(writer, XiResActionBreakImp::kId, Binary(XiExprOperator::GreaterOrEqual, Id("i"), Number(kCalls)));
  Statement(writer, XiResActionDoImp::kId,
            Binary(XiExprOperator::Assign, Id("i"), CallOf("Inc", "a", Id("i"))));
  (void)writer.End(XiResActionWhileImp::kId);
  const XiResAction loop = ReadBoundLoop(writer.GetRoot(), scope, state);
  if (!loop)
    return;
  for (auto _ : state) {
    i->SetValue(XiValue::InitFromLong(0));
    benchmark::DoNotOptimize(loop->Execute(*scope, XiValue()));
  }
  if (i->GetValue().AsLong() != kCalls)
    state.SkipWithError("the calls counted wrongly");
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(kCalls), benchmark::Counter::kIsIterationInvariantRate);
  RemoveScriptRuntime();
}
BENCHMARK(BM_PlainCalls)->Unit(benchmark::kMillisecond);

// Appending to a text ----------------------------------------------------------------

void BM_VarStringAppend(benchmark::State& state) {
  InstallScriptRuntime();
  const auto passes = static_cast<int32_t>(state.range(0));
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResVariable i = LoopVariable("i");
  const XiResVariable t = LoopVariable("t", XiTypeCode::VarString);
  (void)scope->AddVariable(i);
  (void)scope->AddVariable(t);
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiResActionWhileImp::kId, XiResKind::Composite);
  Statement(writer, XiResActionBreakImp::kId, Binary(XiExprOperator::GreaterOrEqual, Id("i"), Number(passes)));
  Statement(writer, XiResActionDoImp::kId, Binary(XiExprOperator::AddAssign, Id("i"), Number(1)));
  Statement(writer, XiResActionDoImp::kId,
            Binary(XiExprOperator::AddAssign, Id("t"), XiExpr::MakeLiteral(XiValue::InitFromText("x"))));
  (void)writer.End(XiResActionWhileImp::kId);
  const XiResAction loop = ReadBoundLoop(writer.GetRoot(), scope, state);
  if (!loop)
    return;
  for (auto _ : state) {
    i->SetValue(XiValue::InitFromLong(0));
    t->SetValue(XiValue::InitFromText(""));
    benchmark::DoNotOptimize(loop->Execute(*scope, XiValue()));
  }
  if (t->GetValue().AsString().GetLength() != passes)
    state.SkipWithError("the text has a wrong length");
  state.SetComplexityN(passes);
  RemoveScriptRuntime();
}
BENCHMARK(BM_VarStringAppend)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Kinds of variables ---------------------------------------------------------------

//! An application's variable class: it derives the variable class and keeps its value operations.
class DerivedVariable : public XiResVariableImp {
public:
  using XiResVariableImp::XiResVariableImp;
  void Initialise(XiResVariableContextImp&) override {}
};

//! An application's variable class that reads and stores through its own value operations.
class OverridingVariable : public DerivedVariable {
public:
  using DerivedVariable::DerivedVariable;
  XiValue GetValue() const override { return DerivedVariable::GetValue(); }
  XiValue SetValue(const XiValue& value) override { return DerivedVariable::SetValue(value); }
};

template <class Variable>
XiResVariable VariableOfKind(const char* name) {
  return XiResVariable(new Variable(name, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
}

//! The loop with the targets the maker gives for i and s, run in the scope; i and s are the
//! variables it counts in.
void RunTwoAssignmentsIn(benchmark::State& state, const XiResVariableContext& scope, XiExpr (*target)(const char*),
                         const XiResVariable& i, const XiResVariable& s) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiResActionWhileImp::kId, XiResKind::Composite);
  Statement(writer, XiResActionBreakImp::kId, Binary(XiExprOperator::GreaterOrEqual, target("i"), Number(kPasses)));
  Statement(writer, XiResActionDoImp::kId, Binary(XiExprOperator::AddAssign, target("i"), Number(1)));
  Statement(writer, XiResActionDoImp::kId, Binary(XiExprOperator::AddAssign, target("s"), Number(3)));
  (void)writer.End(XiResActionWhileImp::kId);
  const XiResAction loop = ReadBoundLoop(writer.GetRoot(), scope, state);
  if (!loop)
    return;
  for (auto _ : state) {
    i->SetValue(XiValue::InitFromLong(0));
    s->SetValue(XiValue::InitFromLong(0));
    benchmark::DoNotOptimize(loop->Execute(*scope, XiValue()));
  }
  if (s->GetValue().AsLong() != 3 * kPasses)
    state.SkipWithError("the loop summed wrongly");
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(kPasses), benchmark::Counter::kIsIterationInvariantRate);
}

void RunTwoAssignments(benchmark::State& state, XiResVariable (*make)(const char*)) {
  InstallScriptRuntime();
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResVariable i = make("i");
  const XiResVariable s = make("s");
  (void)scope->AddVariable(i);
  (void)scope->AddVariable(s);
  RunTwoAssignmentsIn(state, scope, &Id, i, s);
  RemoveScriptRuntime();
}

void BM_TwoAssignmentsScriptVariables(benchmark::State& state) {
  RunTwoAssignments(state, &VariableOfKind<XiResScriptVariableImp>);
}
BENCHMARK(BM_TwoAssignmentsScriptVariables)->Unit(benchmark::kMillisecond);

void BM_TwoAssignmentsDerivedVariables(benchmark::State& state) {
  RunTwoAssignments(state, &VariableOfKind<DerivedVariable>);
}
BENCHMARK(BM_TwoAssignmentsDerivedVariables)->Unit(benchmark::kMillisecond);

void BM_TwoAssignmentsOverridingVariables(benchmark::State& state) {
  RunTwoAssignments(state, &VariableOfKind<OverridingVariable>);
}
BENCHMARK(BM_TwoAssignmentsOverridingVariables)->Unit(benchmark::kMillisecond);

XiExpr MemberOfO(const char* member) { return Binary(XiExprOperator::Member, Id("o"), Id(member)); }

//! Class { Name( Pair ) Member { Name( i ) Type( LongInt ) } Member { Name( s ) Type( LongInt ) } }
XiResNode PairClass() {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiResScriptClassDefImp::kId, XiResKind::Composite);
  Name(writer, XiResScriptClassDefImp::kNameId, "Pair");
  for (const char* member : {"i", "s"}) {
    (void)writer.Begin(XiResScriptClassDefImp::kMemberId, XiResKind::Composite);
    Name(writer, XiResScriptVariableImp::kNameId, member);
    Name(writer, XiResScriptVariableImp::kTypeNameId, "LongInt");
    (void)writer.End(XiResScriptClassDefImp::kMemberId);
  }
  (void)writer.End(XiResScriptClassDefImp::kId);
  return writer.GetRoot();
}

void BM_TwoAssignmentsObjectMembers(benchmark::State& state) {
  InstallScriptRuntime();
  XiResScriptVariableImp::InstallDeclarationReader();
  XiResScriptClassDefImp::Install();
  const XiResVariableContext scope(new XiResVariableContextImp());
  (void)scope->AddType(XiValueTypeImp::InitNamed("LongInt", XiTypeCode::LongInt, 0));
  const XiResource reader(new XiResourceImp(PairClass(), XiError(new XiErrorImp())));
  (void)reader->Next();
  (void)DeclareScriptDefinition(*reader, scope);
  XiResScriptClassDefImp* pair = XiResScriptClassDefImp::Of(scope->FindClass("Pair").Get());
  if (!pair) {
    state.SkipWithError("the class was not read");
    return;
  }
  scope->PropagateToChildren(scope);
  const XiResVariable o(new XiResScriptVariableImp("o", pair->MakeObjectType()));
  (void)scope->AddVariable(o);
  o->Initialise(*scope);
  const XiValueObject object = o->GetValue()->GetObjectValue();
  const XiResVariable i = object ? XiResScriptHooks::FindMember(*object, "i") : XiResVariable();
  const XiResVariable s = object ? XiResScriptHooks::FindMember(*object, "s") : XiResVariable();
  if (!i || !s) {
    state.SkipWithError("the object has no members");
    return;
  }
  RunTwoAssignmentsIn(state, scope, &MemberOfO, i, s);
  RemoveScriptRuntime();
}
BENCHMARK(BM_TwoAssignmentsObjectMembers)->Unit(benchmark::kMillisecond);

//! A table of two LongInt fields, i and s, whose storage the benchmark never touches.
class PairTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(PairTable, XiDbTableImp)
public:
  PairTable() : XiDbTableImp("Orders", nullptr) {
    for (const char* name : {"i", "s"}) {
      const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(XiTypeCode::LongInt);
      (void)AddField(XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get()))), true);
    }
  }
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(); }
};

XI_DEFINE_IDENTITY(PairTable)

XiExpr FieldOfOrders(const char* field) { return Binary(XiExprOperator::Member, Id("Orders"), Id(field)); }

//! The loop over the fields of the row group's main row, bound in the scope
//! the maker gives for the group.
void RunRowFields(benchmark::State& state, XiResVariableContext (*scopeFor)(XiDbRowGroupImp& group)) {
  InstallScriptRuntime();
  XiResScriptClassDefImp::Install();
  const XiHandle<PairTable> table(new PairTable());
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  const XiDbRow row = group->GetMainRow();
  if (!row || row->GetColumnCount() != 2) {
    state.SkipWithError("the row has no fields");
    return;
  }
  const XiResVariableContext scope = scopeFor(*group);
  const XiResVariable i = XiResVariable::Cast(row->ColumnAt(0)->GetVariable());
  const XiResVariable s = XiResVariable::Cast(row->ColumnAt(1)->GetVariable());
  RunTwoAssignmentsIn(state, scope, &FieldOfOrders, i, s);
  RemoveScriptRuntime();
}

//! A script's scope holding the access row's variable, as the browser context declares it.
XiResVariableContext ScopeWithRowVariable(XiDbRowGroupImp& group) {
  const XiResVariableContext scope(new XiResVariableContextImp());
  (void)scope->AddVariable(group.GetContext().FindVariable("Orders"));
  return scope;
}

//! The row group's own context, in which views, lists and reports evaluate.
XiResVariableContext RowGroupContext(XiDbRowGroupImp& group) {
  return XiResVariableContext(&group.GetContext());
}

void BM_TwoAssignmentsRowFields(benchmark::State& state) { RunRowFields(state, &ScopeWithRowVariable); }
BENCHMARK(BM_TwoAssignmentsRowFields)->Unit(benchmark::kMillisecond);

void BM_TwoAssignmentsRowFieldsInRowGroup(benchmark::State& state) { RunRowFields(state, &RowGroupContext); }
BENCHMARK(BM_TwoAssignmentsRowFieldsInRowGroup)->Unit(benchmark::kMillisecond);

//! A host's scope: an application's scope class, as the browser context is,
//! which the runtime asks for pending input before every statement.
class HostScope : public XiResVariableContextImp {
public:
  bool AskOutermost() const override {
    benchmark::ClobberMemory();
    return true;
  }
};

void BM_TwoAssignmentsHostVariables(benchmark::State& state) {
  InstallScriptRuntime();
  const XiResVariableContext host(new HostScope());
  const XiResVariable i = LoopVariable("i");
  const XiResVariable s = LoopVariable("s");
  (void)host->AddVariable(i);
  (void)host->AddVariable(s);
  const XiResVariableContext scope(new XiResVariableContextImp());
  scope->SetParent(host);
  RunTwoAssignmentsIn(state, scope, &Id, i, s);
  RemoveScriptRuntime();
}
BENCHMARK(BM_TwoAssignmentsHostVariables)->Unit(benchmark::kMillisecond);

#ifdef KR_HAVE_LUA
//! Runs the chunk once per iteration; false (reported) when the answer differs.
void RunLua(benchmark::State& state, const char* source, lua_Integer expected) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  if (luaL_loadstring(lua, source) != LUA_OK) {
    state.SkipWithError(lua_tostring(lua, -1));
    lua_close(lua);
    return;
  }
  lua_Integer answer = 0;
  for (auto _ : state) {
    lua_pushvalue(lua, -1);
    lua_call(lua, 0, 1);
    answer = lua_tointeger(lua, -1);
    lua_pop(lua, 1);
  }
  if (answer != expected)
    state.SkipWithError("the chunk computed wrongly");
  lua_close(lua);
}

void BM_WhileLoopWithIfLua(benchmark::State& state) {
  RunLua(state,
         "local i, n = 0, 0\n"
         "while true do\n"
         "  if i >= 1000000 then break end\n"
         "  i = i + 1\n"
         "  if i % 3 == 0 then n = n + 1 end\n"
         "end\n"
         "return n\n",
         kPasses / 3);
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(kPasses), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WhileLoopWithIfLua)->Unit(benchmark::kMillisecond);

void BM_TwoAssignmentsLua(benchmark::State& state) {
  RunLua(state,
         "local i, s = 0, 0\n"
         "while true do\n"
         "  if i >= 1000000 then break end\n"
         "  i = i + 1\n"
         "  s = s + 3\n"
         "end\n"
         "return s\n",
         3 * kPasses);
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(kPasses), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TwoAssignmentsLua)->Unit(benchmark::kMillisecond);

void BM_FibonacciByRecursionLua(benchmark::State& state) {
  RunLua(state,
         "local function fib(n)\n"
         "  if n < 2 then return n end\n"
         "  return fib(n - 1) + fib(n - 2)\n"
         "end\n"
         "return fib(20)\n",
         kFibResult);
}
BENCHMARK(BM_FibonacciByRecursionLua)->Unit(benchmark::kMillisecond);

void BM_PlainCallsLua(benchmark::State& state) {
  RunLua(state,
         "local function inc(a) return a + 1 end\n"
         "local i = 0\n"
         "while true do\n"
         "  if i >= 100000 then break end\n"
         "  i = inc(i)\n"
         "end\n"
         "return i\n",
         kCalls);
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(kCalls), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainCallsLua)->Unit(benchmark::kMillisecond);

void BM_VarStringAppendLua(benchmark::State& state) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  const char* source = "local n = ...\n"
                       "local t = ''\n"
                       "local i = 0\n"
                       "while true do\n"
                       "  if i >= n then break end\n"
                       "  i = i + 1\n"
                       "  t = t .. 'x'\n"
                       "end\n"
                       "return #t\n";
  if (luaL_loadstring(lua, source) != LUA_OK) {
    state.SkipWithError(lua_tostring(lua, -1));
    lua_close(lua);
    return;
  }
  const lua_Integer passes = state.range(0);
  lua_Integer answer = 0;
  for (auto _ : state) {
    lua_pushvalue(lua, -1);
    lua_pushinteger(lua, passes);
    lua_call(lua, 1, 1);
    answer = lua_tointeger(lua, -1);
    lua_pop(lua, 1);
  }
  if (answer != passes)
    state.SkipWithError("the chunk computed wrongly");
  state.SetComplexityN(passes);
  lua_close(lua);
}
BENCHMARK(BM_VarStringAppendLua)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
#endif

} // namespace
