// Script objects: method calls and the release of linked objects.
//
//   BM_MethodCalls        100,000 calls of counter.Tick(), a script method whose
//                         body is Do(calls += 1), through one bound call node
//   BM_MethodCallsWithAnArgument
//                         100,000 calls of counter.Add { by( 1 ) }, whose body is
//                         Do(calls += by)
//   BM_ReleaseLinkedArray an array of n Counter objects, element i's member
//                         "next" sharing element i + 1, released element by
//                         element as clearing the array variable does
//   BM_ReleaseLinkedRing  the same array with the last element's "next" sharing
//                         the first, so that the objects form one ring
//
// against a Lua 5.4 method on a table (with and without an argument) and the
// collection of a linked table chain and ring.
// Figures mean something only in a build without sanitizers.
#include "core/XiExpr.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprVariable.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionGroup.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/XiResClassDef.h"
#include "script/XiResExprParser.h"
#include "script/XiResFunctionDef.h"
#include "script/XiResObject.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"

#include <benchmark/benchmark.h>

#ifdef KR_HAVE_LUA
#include <lua.hpp>
#endif

namespace {

constexpr int32_t kCalls = 100000;

XiExpr Id(const char* name) { return XiExprFactory::MakeIdentifier(name); }

void Name(XiResNodeWriter& writer, int32_t id, const char* name) {
  (void)writer.Begin(id, XiResKind::Name);
  (void)writer.AddValue(XiValue::InitFromText(name));
}

//! Counter { Counter next; Tick() { Do(calls += 1) } Add(LongInt by) { Do(calls += by) } }
XiResNode CounterClass() {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiResScriptClassDefImp::kId, XiResKind::Composite);
  Name(writer, XiResScriptClassDefImp::kNameId, "Counter");
  (void)writer.Begin(XiResScriptClassDefImp::kMemberId, XiResKind::Composite);
  Name(writer, XiResScriptVariableImp::kNameId, "next");
  Name(writer, XiResScriptVariableImp::kClassNameId, "Counter");
  (void)writer.End(XiResScriptClassDefImp::kMemberId);
  (void)writer.Begin(XiResScriptClassDefImp::kMethodId, XiResKind::Composite);
  Name(writer, XiResFunctionDefBaseImp::kNameId, "Tick");
  (void)writer.Begin(XiResFunctionDefBaseImp::kBodyId, XiResKind::Composite);
  (void)writer.Begin(XiResActionDoImp::kId, XiResKind::Expression);
  (void)writer.SetExpression(XiExprFactory::MakeBinary(
      XiExprOperator::AddAssign, Id("calls"), XiExpr::MakeLiteral(XiValue::InitFromLong(1))));
  (void)writer.End(XiResFunctionDefBaseImp::kBodyId);
  (void)writer.End(XiResScriptClassDefImp::kMethodId);
  (void)writer.Begin(XiResScriptClassDefImp::kMethodId, XiResKind::Composite);
  Name(writer, XiResFunctionDefBaseImp::kNameId, "Add");
  (void)writer.Begin(XiResFunctionDefBaseImp::kArgumentId, XiResKind::Composite);
  Name(writer, XiResArgumentImp::kNameId, "by");
  Name(writer, XiResArgumentImp::kTypeNameId, "LongInt");
  (void)writer.End(XiResFunctionDefBaseImp::kArgumentId);
  (void)writer.Begin(XiResFunctionDefBaseImp::kBodyId, XiResKind::Composite);
  (void)writer.Begin(XiResActionDoImp::kId, XiResKind::Expression);
  (void)writer.SetExpression(XiExprFactory::MakeBinary(XiExprOperator::AddAssign, Id("calls"), Id("by")));
  (void)writer.End(XiResFunctionDefBaseImp::kBodyId);
  (void)writer.End(XiResScriptClassDefImp::kMethodId);
  (void)writer.End(XiResScriptClassDefImp::kId);
  return writer.GetRoot();
}

//! A root scope with the counter "calls" and the class Counter, read and bound.
struct World {
  World() {
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    XiExprGenericFunctionImp::Install();
    InstallFunctionDefinitions();
    XiResScriptClassDefImp::Install();
    ClearActionMakers();
    RegisterActionMaker(XiResActionDoImp::kId, &XiResActionDoImp::Make);
    RegisterActionMaker(XiResActionGroupImp::kId, &XiResActionGroupImp::Make);
    (void)scope->AddVariable(calls);
    (void)scope->AddType(XiValueTypeImp::InitNamed("LongInt", XiTypeCode::LongInt, 0));
    const XiResource reader(new XiResourceImp(CounterClass(), XiError(new XiErrorImp())));
    (void)reader->Next();
    counter = XiResScriptClassDefImp::Read(*reader, scope);
    scope->PropagateToChildren(scope);
  }
  ~World() {
    ClearActionMakers();
    SetNameResolverMaker(nullptr);
  }

  XiResVariableContext scope{new XiResVariableContextImp()};
  XiResScriptVariable calls{new XiResScriptVariableImp("calls", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt))};
  XiResScriptClassDef counter;
};

//! The calls of the method through one call node bound on the variable
//! "counter"; with an actual, the call passes the number 1 as the method's "by".
void RunMethodCalls(benchmark::State& state, const char* method, bool actual) {
  World world; // installs the node makers the literal needs
  const XiResScriptVariable object(new XiResScriptVariableImp("counter", world.counter->MakeObjectType()));
  (void)world.scope->AddVariable(XiResVariable(object.Get()));
  object->Initialise(*world.scope);
  const XiResCompositeProperty schema(new XiResCompositePropertyImp(method, 0));
  const XiResProperty definition(new XiResPropertyImp("by", 1, XiResKind::Expression));
  if (actual)
    (void)schema->AddChild(definition, false);
  const XiResNode arguments = XiResNodeImp::Create(schema, 0, true);
  if (actual) {
    const XiResNode child = XiResNodeImp::Create(definition, 1, false);
    (void)child->SetExpression(XiExpr::MakeLiteral(XiValue::InitFromLong(1)));
    (void)arguments->AddChild(child, true);
  }
  const XiExpr call = XiExprFactory::MakeCallByName(method, arguments, false);
  const XiExprErrorSink sink(new XiErrorImp());
  const XiExpr bound = XiResScriptHooks::BindByName(
      *call, world.counter->GetMemberScope(), sink,
      XiExprVariableImp::Make(XiVariable(object.Get()), XiExprVariableImp::kNamed));
  if (!bound) {
    state.SkipWithError("the method call did not bind");
    return;
  }
  for (auto _ : state) {
    world.calls->SetValue(XiValue::InitFromLong(0));
    for (int32_t index = 0; index < kCalls; ++index)
      benchmark::DoNotOptimize(bound->Evaluate(*world.scope));
  }
  if (world.calls->GetValue().AsLong() != kCalls)
    state.SkipWithError("the method ran a wrong number of times");
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(kCalls), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MethodCalls(benchmark::State& state) { RunMethodCalls(state, "Tick", false); }
BENCHMARK(BM_MethodCalls)->Unit(benchmark::kMillisecond);

void BM_MethodCallsWithAnArgument(benchmark::State& state) { RunMethodCalls(state, "Add", true); }
BENCHMARK(BM_MethodCallsWithAnArgument)->Unit(benchmark::kMillisecond);

//! An array variable of n constructed Counter objects, each element's "next"
//! sharing the element after it.
XiResScriptVariable LinkedArray(World& world, int32_t count) {
  const XiValueType arrayType = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
  arrayType->SetElementType(world.counter->MakeObjectType());
  arrayType->SetLength(count);
  const XiResScriptVariable nodes(new XiResScriptVariableImp("nodes", arrayType));
  const XiValue array = nodes->GetValue();
  for (int32_t index = 0; index < count; ++index)
    ScriptObjectOf(array->GetArrayElement(index))->Construct(XiExpr(), XiString());
  for (int32_t index = 0; index + 1 < count; ++index) {
    XiResScriptObjectImp* node = ScriptObjectOf(array->GetArrayElement(index));
    ShareObjectValue(*node->FindMember("next")->GetValue(), *array->GetArrayElement(index + 1));
  }
  return nodes;
}

void BM_ReleaseLinkedArray(benchmark::State& state) {
  World world;
  const auto count = static_cast<int32_t>(state.range(0));
  XiResScriptVariable nodes;
  for (auto _ : state) {
    state.PauseTiming();
    nodes = LinkedArray(world, count); // the last array's memory goes untimed
    XiResScriptObjectImp* last = ScriptObjectOf(nodes->GetValue()->GetArrayElement(count - 1));
    state.ResumeTiming();
    nodes->Clear();
    if (last->GetHolderCount() != 0)
      state.SkipWithError("an object outlived the release");
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_ReleaseLinkedArray)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ReleaseLinkedRing(benchmark::State& state) {
  World world;
  const auto count = static_cast<int32_t>(state.range(0));
  XiResScriptVariable nodes;
  for (auto _ : state) {
    state.PauseTiming();
    nodes = LinkedArray(world, count);
    const XiValue array = nodes->GetValue();
    XiResScriptObjectImp* last = ScriptObjectOf(array->GetArrayElement(count - 1));
    ShareObjectValue(*last->FindMember("next")->GetValue(), *array->GetArrayElement(0));
    state.ResumeTiming();
    nodes->Clear();
    if (last->GetHolderCount() != 0)
      state.SkipWithError("an object of the ring outlived the release");
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_ReleaseLinkedRing)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

#ifdef KR_HAVE_LUA
lua_State* NewLua(const char* source, benchmark::State& state) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  if (luaL_loadstring(lua, source) != LUA_OK) {
    state.SkipWithError(lua_tostring(lua, -1));
    lua_close(lua);
    return nullptr;
  }
  return lua;
}

//! Runs the chunk, which calls a method kCalls times and returns the count, once a pass.
void RunMethodCallsLua(const char* chunk, benchmark::State& state) {
  lua_State* lua = NewLua(chunk, state);
  if (!lua)
    return;
  lua_Integer counted = 0;
  for (auto _ : state) {
    lua_pushvalue(lua, -1);
    lua_call(lua, 0, 1);
    counted = lua_tointeger(lua, -1);
    lua_pop(lua, 1);
  }
  if (counted != kCalls)
    state.SkipWithError("the method ran a wrong number of times");
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(kCalls), benchmark::Counter::kIsIterationInvariantRate);
  lua_close(lua);
}

void BM_MethodCallsLua(benchmark::State& state) {
  RunMethodCallsLua("local counter = { n = 0 }\n"
                    "function counter:tick() self.n = self.n + 1 end\n"
                    "for i = 1, 100000 do counter:tick() end\n"
                    "return counter.n\n",
                    state);
}
BENCHMARK(BM_MethodCallsLua)->Unit(benchmark::kMillisecond);

void BM_MethodCallsWithAnArgumentLua(benchmark::State& state) {
  RunMethodCallsLua("local counter = { n = 0 }\n"
                    "function counter:add(by) self.n = self.n + by end\n"
                    "for i = 1, 100000 do counter:add(1) end\n"
                    "return counter.n\n",
                    state);
}
BENCHMARK(BM_MethodCallsWithAnArgumentLua)->Unit(benchmark::kMillisecond);

//! Builds the tables the source returns for n (not timed), then drops them and collects.
void ReleaseLuaTables(benchmark::State& state, const char* source) {
  lua_State* lua = NewLua(source, state);
  if (!lua)
    return;
  const auto count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    lua_pushvalue(lua, -1);
    lua_pushinteger(lua, count);
    lua_call(lua, 1, 1);
    lua_gc(lua, LUA_GCCOLLECT);
    state.ResumeTiming();
    lua_pop(lua, 1);
    lua_gc(lua, LUA_GCCOLLECT);
  }
  state.SetComplexityN(count);
  lua_close(lua);
}

//! A linked chain of tables.
void BM_ReleaseLinkedArrayLua(benchmark::State& state) {
  ReleaseLuaTables(state, "local n = ...\n"
                          "local nodes = {}\n"
                          "for i = 1, n do nodes[i] = {} end\n"
                          "for i = 1, n - 1 do nodes[i].next = nodes[i + 1] end\n"
                          "return nodes\n");
}
BENCHMARK(BM_ReleaseLinkedArrayLua)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity();

//! The same chain closed into a ring (the last table's next is the first).
void BM_ReleaseLinkedRingLua(benchmark::State& state) {
  ReleaseLuaTables(state, "local n = ...\n"
                          "local nodes = {}\n"
                          "for i = 1, n do nodes[i] = {} end\n"
                          "for i = 1, n do nodes[i].next = nodes[i % n + 1] end\n"
                          "return nodes\n");
}
BENCHMARK(BM_ReleaseLinkedRingLua)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
#endif

} // namespace
