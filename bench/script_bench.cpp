// Script execution: a While loop of a million passes whose body holds a Break,
// an increment and an If with an increment of its own,
//
//   While { Break(i >= 1000000); Do(i += 1); If (i % 3 == 0) { Do(n += 1) } }
//
// read from its node tree, bound once by the script name resolver and run once
// per iteration, against the same loop as a Lua 5.4 chunk with local variables.
//
// Figures mean something only in a build without sanitizers.
#include "core/XiExpr.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiValueType.h"
#include "resources/XiResNodeWriter.h"
#include "resources/XiResSchema.h"
#include "resources/XiResource.h"
#include "script/XiExprStartup.h"
#include "script/XiResActionArgument.h"
#include "script/XiResActionFlow.h"
#include "script/XiResActionGroup.h"
#include "script/XiResActionRegistry.h"
#include "script/XiResExprParser.h"

#include <benchmark/benchmark.h>

#ifdef KR_HAVE_LUA
#include <lua.hpp>
#endif

namespace {

constexpr int32_t kPasses = 1000000;

class LoopVariable : public XiResVariableImp {
public:
  explicit LoopVariable(const char* name)
      : XiResVariableImp(name, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)) {}
  void Initialise(XiResVariableContextImp&) override {}
};

XiExpr Id(const char* name) { return XiExprFactory::MakeIdentifier(name); }
XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }
XiExpr Binary(XiExprOperator op, const XiExpr& left, const XiExpr& right) {
  return XiExprFactory::MakeBinary(op, left, right);
}

XiResNode LoopScript() {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiResActionWhileImp::kId, XiResKind::Composite);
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
  (void)writer.End(XiResActionWhileImp::kId);
  return writer.GetRoot();
}

void BM_WhileLoopWithIf(benchmark::State& state) {
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  ClearActionMakers();
  RegisterActionMaker(XiResActionDoImp::kId, &XiResActionDoImp::Make);
  RegisterActionMaker(XiResActionBreakImp::kId, &XiResActionBreakImp::Make);
  RegisterActionMaker(XiResActionWhileImp::kId, &XiResActionWhileImp::Make);
  RegisterActionMaker(XiResActionIfImp::kId, &XiResActionIfImp::Make);

  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResVariable i(new LoopVariable("i"));
  const XiResVariable n(new LoopVariable("n"));
  (void)scope->AddVariable(i);
  (void)scope->AddVariable(n);
  const XiResource reader(new XiResourceImp(LoopScript(), XiError(new XiErrorImp())));
  (void)reader->Next();
  const XiResAction loop = FindActionMaker(*reader, scope);
  if (!loop) {
    state.SkipWithError("the loop was not read");
    return;
  }
  loop->Bind(*scope);
  for (auto _ : state) {
    i->SetValue(XiValue::InitFromLong(0));
    n->SetValue(XiValue::InitFromLong(0));
    benchmark::DoNotOptimize(loop->Execute(*scope, XiValue()));
  }
  if (n->GetValue().AsLong() != kPasses / 3)
    state.SkipWithError("the loop counted wrongly");
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(kPasses), benchmark::Counter::kIsIterationInvariantRate);
  ClearActionMakers();
  SetNameResolverMaker(nullptr);
}
BENCHMARK(BM_WhileLoopWithIf)->Unit(benchmark::kMillisecond);

#ifdef KR_HAVE_LUA
void BM_WhileLoopWithIfLua(benchmark::State& state) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  const char* source = "local i, n = 0, 0\n"
                       "while true do\n"
                       "  if i >= 1000000 then break end\n"
                       "  i = i + 1\n"
                       "  if i % 3 == 0 then n = n + 1 end\n"
                       "end\n"
                       "return n\n";
  if (luaL_loadstring(lua, source) != LUA_OK) {
    state.SkipWithError(lua_tostring(lua, -1));
    lua_close(lua);
    return;
  }
  lua_Integer counted = 0;
  for (auto _ : state) {
    lua_pushvalue(lua, -1);
    lua_call(lua, 0, 1);
    counted = lua_tointeger(lua, -1);
    lua_pop(lua, 1);
  }
  if (counted != kPasses / 3)
    state.SkipWithError("the loop counted wrongly");
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(kPasses), benchmark::Counter::kIsIterationInvariantRate);
  lua_close(lua);
}
BENCHMARK(BM_WhileLoopWithIfLua)->Unit(benchmark::kMillisecond);
#endif

} // namespace
