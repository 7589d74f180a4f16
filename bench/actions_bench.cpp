// The browser's action frame:
//
//   while   100,000 passes of a While loop over a browser block holding an If,
//             While { Break(i >= 100000); Do(i += 1); Block { If (i % 3 == 0) { Do(n += 1) } } }
//           with every block a browser group (a browser context as its scope,
//           entering the application's active contexts while it runs), once as
//           it stands and once with the block declaring a row of a memory table
//           (its view refreshed and its variable started and cleared at every
//           pass), against the same four expressions evaluated in a C++ loop
//           through the expression layer's Evaluate;
//   resource 10,000 ExecuteResource calls of an "Actions" resource holding
//           Do(n += 1), read, bound and run anew at every call, against one
//           group read and bound once and run 10,000 times.
//
// Figures mean something only in a build without sanitizers.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/actions/XiBrActionGroup.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "core/XiExpr.h"
#include "core/XiResVariableContext.h"
#include "core/XiValueType.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptVariable.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionGroup.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// Bounds the loop through BreakCondition and fixes the expected count: the If sees i from 1 to
// 100000, so n must end at 100000 / 3 = 33333, the whole-number division the checks use.
constexpr int32_t kPasses = 100000;
// Calls in one benchmark iteration. Each adds 1 to n, so n must end at exactly this number.
constexpr int32_t kCalls = 10000;

XiResVariable LongVariable(const char* name) {
  return XiResVariable(new XiResScriptVariableImp(name, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
}
XiExpr Id(const char* name) { return XiExprFactory::MakeIdentifier(name); }
XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }
XiExpr Binary(XiExprOperator op, const XiExpr& left, const XiExpr& right) {
  return XiExprFactory::MakeBinary(op, left, right);
}
XiExpr BreakCondition() { return Binary(XiExprOperator::GreaterOrEqual, Id("i"), Number(kPasses)); }
XiExpr StepI() { return Binary(XiExprOperator::AddAssign, Id("i"), Number(1)); }
XiExpr IfCondition() {
  return Binary(XiExprOperator::Equal, Binary(XiExprOperator::Modulo, Id("i"), Number(3)), Number(0));
}
XiExpr StepN() { return Binary(XiExprOperator::AddAssign, Id("n"), Number(1)); }

// Writes one expression node under the node that is open in the writer. No End follows, unlike for
// the composite and name nodes: the callers go straight on to the next sibling.
void Statement(XiResNodeWriter& writer, int32_t id, const XiExpr& expression) {
  (void)writer.Begin(id, XiResKind::Expression);
  (void)writer.SetExpression(expression);
}

//! The row element of the table "Orders".
constexpr int32_t kRowTableId = 2033;

// Builds the While as a node tree, without any resource text. The Begin and End calls must nest
// exactly, since a node begun while another is open becomes its child; the ids decide which action
// is made of each node when the tree is read.
XiResNode LoopScript(bool declaresRow) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiResActionWhileImp::kId, XiResKind::Composite);
  // The Break stands before the step, so i is tested at 0, 1 .. 100000 and the last test leaves
  // the loop: 100,000 full passes.
  Statement(writer, XiResActionBreakImp::kId, BreakCondition());
  Statement(writer, XiResActionDoImp::kId, StepI());
  (void)writer.Begin(XiBrActionGroupImp::kId, XiResKind::Composite);
  // The row goes inside the block, ahead of its statements, so it belongs to the block's scope and
  // is set up again at each pass instead of once for the loop.
  if (declaresRow) {
    (void)writer.Begin(XiBrActionGroupImp::kRowId, XiResKind::Composite);
    (void)writer.Begin(kRowTableId, XiResKind::Name);
    (void)writer.AddValue(XiValue::InitFromText("Orders"));
    (void)writer.End(XiBrActionGroupImp::kRowId);
  }
  (void)writer.Begin(XiResActionIfImp::kId, XiResKind::Composite);
  Statement(writer, XiResActionIfImp::kConditionId, IfCondition());
  (void)writer.Begin(XiResActionIfImp::kThenId, XiResKind::Composite);
  Statement(writer, XiResActionDoImp::kId, StepN());
  (void)writer.End(XiResActionIfImp::kThenId);
  (void)writer.End(XiResActionIfImp::kId);
  (void)writer.End(XiBrActionGroupImp::kId);
  (void)writer.End(XiResActionWhileImp::kId);
  // The root is a nameless composite around the While, which is why a reader on it must step once
  // to reach the action.
  return writer.GetRoot();
}

// The smallest browser block with a visible effect: one Do that adds 1 to n, so n counts the
// executions.
XiResNode CountingBlock() {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiBrActionGroupImp::kId, XiResKind::Composite);
  Statement(writer, XiResActionDoImp::kId, StepN());
  (void)writer.End(XiBrActionGroupImp::kId);
  return writer.GetRoot();
}

//! The resolver, the flow statements and the browser's actions in id order.
void InstallActions() {
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  // The makers are global, so the table is emptied before the registrations below fill it.
  ClearActionMakers();
  RegisterActionMaker(XiResActionDoImp::kId, &XiResActionDoImp::Make);
  RegisterActionMaker(XiResActionBreakImp::kId, &XiResActionBreakImp::Make);
  RegisterActionMaker(XiResActionWhileImp::kId, &XiResActionWhileImp::Make);
  RegisterActionMaker(XiResActionIfImp::kId, &XiResActionIfImp::Make);
  RegisterBrowserActions();
}

// Ends what InstallActions began, so that one benchmark's global makers do not reach into the
// next. The expression node makers stay installed. Call it once the actions and the application
// are gone.
void RemoveActions() {
  ClearActionMakers();
  SetActionGroupFactory(nullptr);
  SetNameResolverMaker(nullptr);
}

// Makes the action of the script's first element; the names in it are read against the scope. The
// result can be empty. Without a sink of the caller's, errors go to a new one that is dropped with
// the call, so a caller that wants to check them must pass its own.
XiResAction ReadFirst(const XiResNode& script, const XiResVariableContext& scope,
                      const XiError& sink = XiError(new XiErrorImp())) {
  const XiResource reader(new XiResourceImp(script, sink));
  (void)reader->Next();
  return FindActionMaker(*reader, scope);
}

//! The scope of the runs: the application's context's child with i and n.
struct Scope {
  // The variables i and n are made by their member initializers before this body runs, so they can
  // be added here. The application must outlive the scope, whose parent is its context.
  explicit Scope(XiBrApplication& application) : scope(new XiResVariableContextImp()) {
    scope->SetParent(XiResVariableContext(application.GetContext().Get()));
    (void)scope->AddVariable(i);
    (void)scope->AddVariable(n);
  }
  // Needed before every run: with i left at 100000 the next loop would break at its first test,
  // and n would add up over the iterations and fail the final check. The variables themselves stay
  // the same, so expressions bound to them remain valid.
  void Reset() {
    i->SetValue(XiValue::InitFromLong(0));
    n->SetValue(XiValue::InitFromLong(0));
  }
  XiResVariableContext scope;
  XiResVariable i = LongVariable("i");
  XiResVariable n = LongVariable("n");
};

//! The application's database "Shop" with the memory table Orders (Id, keyed), the tables' default scope.
struct Shop {
  // Orders gets its field before its key, because the key looks the field up by name. No record is
  // added, so a row declared over the table works on an empty one.
  explicit Shop(XiBrApplication& application) {
    database->ConstructBase(XiString("Shop"), application.GetContext().Get(), 0);
    const XiHandle<XiDbMemoryTableImp> orders(new XiDbMemoryTableImp(XiString("Orders"), database.Get()));
    const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
    domain->SetTypeCode(XiTypeCode::LongInt);
    (void)orders->AddField(XiDbField(new XiDbFieldImp("Id", XiValueType(domain.Get()))), true);
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("Id"), false)));
    (void)orders->AddKey(key);
    (void)database->AddTable(XiDbTable(orders.Get()));
    // Lets the script name the table as plain "Orders", without its database.
    SetGlobalDatabaseScope(database);
  }
  // Takes the database out of the global scope, which would otherwise keep it after the
  // application whose context it was built on.
  ~Shop() { SetGlobalDatabaseScope(XiDbDatabase()); }
  // A copy's destructor would clear the global scope while the first shop is still in use.
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  XiDbDatabase database{new XiDbDatabaseImp()};
};

// Runs both variants. The shop is made for either, so the two differ only in the script's row.
void RunWhileOverABrowserBlock(benchmark::State& state, bool declaresRow) {
  InstallActions();
  {
    // The inner block destroys the loop, the scope, the shop and the application, in that order,
    // before RemoveActions takes the makers away.
    XiBrApplication application;
    const Shop shop(application);
    Scope run(application);
    const XiError errors(new XiErrorImp());
    const XiResAction loop = ReadFirst(LoopScript(declaresRow), run.scope, errors);
    // A script can yield an action and still report errors, so both are checked before anything is
    // timed.
    if (!loop || errors->HasError()) {
      state.SkipWithError("the loop was not read");
    } else {
      // Bound once, outside the timing, in the same scope it is executed in; the figure covers
      // execution alone.
      loop->Bind(*run.scope);
      for (auto _ : state) {
        run.Reset();
        benchmark::DoNotOptimize(loop->Execute(*run.scope, XiValue()));
      }
      // Looks at the last iteration only, as Reset clears n before each. The last hit is i =
      // 99999, the 33,333rd multiple of 3.
      if (run.n->GetValue().AsLong() != kPasses / 3)
        state.SkipWithError("the loop counted wrongly");
    }
    // The rate multiplies the passes by the iterations and divides by the time: 10 iterations in
    // 0.5 s give 2,000,000 passes/s.
    state.counters["passes/s"] = benchmark::Counter(kPasses, benchmark::Counter::kIsIterationInvariantRate);
  }
  RemoveActions();
}

void BM_WhileOverABrowserBlock(benchmark::State& state) { RunWhileOverABrowserBlock(state, false); }
BENCHMARK(BM_WhileOverABrowserBlock)->Unit(benchmark::kMillisecond);

void BM_WhileOverABrowserBlockWithARow(benchmark::State& state) { RunWhileOverABrowserBlock(state, true); }
BENCHMARK(BM_WhileOverABrowserBlockWithARow)->Unit(benchmark::kMillisecond);

//! The loop's four expressions bound in the scope and evaluated in C++.
void BM_WhileOverABrowserBlockBaselineEvaluate(benchmark::State& state) {
  InstallActions();
  {
    XiBrApplication application;
    Scope run(application);
    // The loop below picks these by position: 0 the break test, 1 the step of i, 2 the If's test,
    // 3 the step of n.
    const std::array<XiExpr, 4> sources = {BreakCondition(), StepI(), IfCondition(), StepN()};
    std::array<XiResActionArgument, 4> arguments;
    for (size_t index = 0; index < sources.size(); ++index) {
      arguments[index].SetExpression(sources[index]);
      (void)arguments[index].Bind(*run.scope);
    }
    for (auto _ : state) {
      run.Reset();
      XiExprContextImp& context = *run.scope;
      // The negated break test keeps the script's order of test, step, If, so each expression is
      // evaluated as often as in the script and the difference in time is the cost of the action
      // frame.
      while (!arguments[0].GetExpression()->Evaluate(context).AsBool()) {
        benchmark::DoNotOptimize(arguments[1].GetExpression()->Evaluate(context));
        if (arguments[2].GetExpression()->Evaluate(context).AsBool())
          benchmark::DoNotOptimize(arguments[3].GetExpression()->Evaluate(context));
      }
    }
    if (run.n->GetValue().AsLong() != kPasses / 3)
      state.SkipWithError("the loop counted wrongly");
    state.counters["passes/s"] = benchmark::Counter(kPasses, benchmark::Counter::kIsIterationInvariantRate);
  }
  RemoveActions();
}
BENCHMARK(BM_WhileOverABrowserBlockBaselineEvaluate)->Unit(benchmark::kMillisecond);

//! A project whose one "Actions" resource is the counting block.
class BlockProject : public XiResProjectImp {
public:
  explicit BlockProject(const XiError& sink)
      : XiResProjectImp(XiString("memory/bench"), sink, XiString(), XiString(), XiString(), XiString()) {}
  // Ignores the name and the other arguments: any request gets the block. Each call returns a new
  // reader, already stepped onto the block, over the same node tree.
  XiResource GetResource(const XiString&, int32_t, const XiString&, bool) override {
    const XiResource reader(new XiResourceImp(block_, GetErrorSink()));
    (void)reader->Next();
    return reader;
  }

private:
  // Built once with the project, so building the tree is not part of the measured calls.
  XiResNode block_ = CountingBlock();
};

class BenchApplication : public XiBrApplication {
public:
  // Sets the project directly, so none has to be opened from a file.
  void UseProject(const XiResProject& project) { mainProject = project; }
};

void BM_ExecuteResource(benchmark::State& state) {
  InstallActions();
  {
    BenchApplication application;
    application.UseProject(XiResProject(new BlockProject(XiError(application.GetCollectedErrors().Get()))));
    Scope run(application);
    // The action holds only the resource's name and is not bound here; the block is fetched from
    // the project during Execute.
    const XiResAction action(new XiBrActionExecuteResourceImp(XiString("Count")));
    for (auto _ : state) {
      run.Reset();
      for (int32_t call = 0; call < kCalls; ++call)
        benchmark::DoNotOptimize(action->Execute(*run.scope, XiValue()));
    }
    // A call that failed to find or run the block would leave n below 10000.
    if (run.n->GetValue().AsLong() != kCalls)
      state.SkipWithError("the resource ran wrongly");
    state.counters["calls/s"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate);
  }
  RemoveActions();
}
BENCHMARK(BM_ExecuteResource)->Unit(benchmark::kMillisecond);

void BM_ExecuteResourceBaselineBoundGroup(benchmark::State& state) {
  InstallActions();
  {
    XiBrApplication application;
    Scope run(application);
    // The same block as the project hands out, but read and bound before the timing starts, so the
    // gap between the two benchmarks is the price of fetching, reading and binding at every call.
    const XiResAction group = ReadFirst(CountingBlock(), run.scope);
    group->Bind(*run.scope);
    for (auto _ : state) {
      run.Reset();
      for (int32_t call = 0; call < kCalls; ++call)
        benchmark::DoNotOptimize(group->Execute(*run.scope, XiValue()));
    }
    if (run.n->GetValue().AsLong() != kCalls)
      state.SkipWithError("the group ran wrongly");
    state.counters["calls/s"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate);
  }
  RemoveActions();
}
BENCHMARK(BM_ExecuteResourceBaselineBoundGroup)->Unit(benchmark::kMillisecond);

} // namespace
