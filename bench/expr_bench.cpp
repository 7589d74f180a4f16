// Expression evaluation and printing.
//
// Evaluation: the 15-node filter
//   (x * 3 + y + 1 > z - 10) && name LIKE "ab*"
// over a million variable bindings (x, y, z LongInt, name one of 64 texts),
// one evaluation per iteration, against the same filter as a Lua 5.4 function
// and, without its LIKE (muparser has no text operators), as a muparser
// expression. Counters: heap allocations per evaluation (operator new for this
// system and muparser, the Lua allocator for Lua).
//
// Printing: the filter as script text and as SQL text for databases, 100,000
// times, against snprintf of the same SQL text.
//
// Figures mean something only in a build without sanitizers. The counting
// operator new serves the whole benchmark program; the address sanitizer
// keeps its own, and there the counts stay 0.
#include "core/XiExpr.h"
#include "core/XiVariable.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#ifdef KR_HAVE_LUA
#include <lua.hpp>
#endif
#ifdef KR_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

// Heap allocations through operator new, counted while `counting` is set.
bool counting = false;
// Reset by each benchmark just before it sets counting.
int64_t allocations = 0;

} // namespace

#ifndef __SANITIZE_ADDRESS__
// Replaces the global operator for the whole program; the default array form calls it too, so
// arrays are counted. A size of 0 becomes 1 because malloc(0) may return null, which would look
// like exhausted memory. Running out ends the program instead of throwing.
void* operator new(std::size_t size) {
  if (counting)
    ++allocations;
  void* block = std::malloc(size ? size : 1);
  if (!block)
    std::abort();
  return block;
}
// Blocks come from malloc above, so both forms of delete must give them back with free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif

namespace {

// Has to stay a power of two: the loops wrap their row with the mask kBindings - 1.
constexpr int32_t kBindings = 1 << 20;
constexpr int32_t kNames = 64;

//! The rows the filter runs over.
struct Bindings {
  // Parallel columns: one index gives one row across x, y, z and name. The entry in name is itself
  // an index into names.
  std::vector<int32_t> x, y, z;
  std::vector<std::string> names;
  std::vector<int32_t> name;

  Bindings() {
    // The fixed seed gives every evaluator the same rows.
    std::mt19937 random(20040228);
    std::uniform_int_distribution<int32_t> number(-1000, 1000);
    std::uniform_int_distribution<int32_t> pick(0, kNames - 1);
    const char* stems[] = {"ab", "AB", "Ab", "ba", "xy", "abc", "a", "b"};
    // The eight stems take turns and the index makes each text unique: ab0, AB1, Ab2, ba3, xy4,
    // abc5, a6, b7, ab8 and so on.
    for (int32_t index = 0; index < kNames; ++index)
      names.push_back(std::string(stems[index % 8]) + std::to_string(index));
    for (int32_t index = 0; index < kBindings; ++index) {
      x.push_back(number(random));
      y.push_back(number(random));
      z.push_back(number(random));
      name.push_back(pick(random));
    }
  }
};

const Bindings& Rows() {
  static const Bindings rows;
  return rows;
}

//! A variable leaf: answers its variable's own value, as variable nodes do.
class VariableLeaf : public XiExprImp {
public:
  // The leaf holds the same variable as the filter, so a new binding shows at the next evaluation
  // without rebuilding the tree.
  VariableLeaf(const char* name, const XiVariable& variable) : name_(name), variable_(variable) {}

  // Type code and type are asked of the current value each time, so they follow whatever is bound.
  XiExprType GetTypeCode() const override { return ToExprType(variable_->GetValue()->GetTypeCode()); }
  XiValueType GetType() const override { return variable_->GetValue()->GetType(); }
  XiString BuildText(XiExprTextInfoImp&) override { return name_; }
  bool IsVariable() const override { return true; }
  // Compares by identity, so even a clone over the same variable is not equal to its original.
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp&) override { return variable_->GetValue(); }
  XiExpr Clone() const override { return XiExpr(new VariableLeaf(name_.GetText(), variable_)); }

private:
  XiString name_;
  XiVariable variable_;
};

XiExpr Leaf(const char* name, const XiVariable& variable) {
  return XiExpr(new VariableLeaf(name, variable));
}
XiExpr Number(int32_t number) { return XiExprValueImp::Make(XiValue::InitFromLong(number)); }
XiExpr Binary(XiExprOperator op, const XiExpr& left, const XiExpr& right) {
  return XiExprBinaryImp::Make(op, left, right);
}

//! The filter over its four variables, with the name texts as values to bind.
struct Filter {
  XiVariable x{new XiVariableImp("x", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt))};
  XiVariable y{new XiVariableImp("y", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt))};
  XiVariable z{new XiVariableImp("z", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt))};
  XiVariable name{new XiVariableImp("name", XiValueTypeImp::InitOfCode(XiTypeCode::VarString))};
  // Made once in the constructor, so that Bind needs no new text value for each row.
  std::vector<XiValue> names;
  XiExpr arithmetic;
  XiExpr whole;

  Filter() {
    // Has to come before the trees below are built from nodes.
    InstallExprNodeMakers();
    using Op = XiExprOperator;
    // Builds ((x * 3) + y) + 1, grouped from the left as the text would be read.
    const XiExpr sum = Binary(Op::Add, Binary(Op::Add, Binary(Op::Times, Leaf("x", x), Number(3)),
                                              Leaf("y", y)),
                              Number(1));
    // With x = 2, y = -5 and z = 12 both sides come to 2, so the comparison is false; y = -4 makes
    // it true.
    arithmetic = Binary(Op::Greater, sum, Binary(Op::Subtract, Leaf("z", z), Number(10)));
    const XiExpr like = Binary(Op::Like, Leaf("name", name),
                               XiExprValueImp::Make(XiValue::InitFromText("ab*")));
    // The arithmetic tree is used here as the left side and also evaluated alone. It has 11 nodes;
    // the LIKE with its two leaves and the AND bring the whole to 15.
    whole = Binary(Op::And, arithmetic, like);
    for (const std::string& text : Rows().names)
      names.push_back(XiValue::InitFromText(text.c_str()));
  }

  // The row must lie in 0 to kBindings - 1. Binding runs inside the timed loop, so its cost is
  // part of each evaluation's figure.
  void Bind(int32_t row) {
    const Bindings& rows = Rows();
    (void)x->GetValue()->SetFromTyped(XiTypeCode::LongInt, &rows.x[row]);
    (void)y->GetValue()->SetFromTyped(XiTypeCode::LongInt, &rows.y[row]);
    (void)z->GetValue()->SetFromTyped(XiTypeCode::LongInt, &rows.z[row]);
    // Exchanges the handle for one of the 64 prepared values, where the numbers above are written
    // into the values already there.
    name->SetValueHandle(names[rows.name[row]]);
  }
};

// The filter must be the one whose variables the expression's leaves hold; otherwise Bind would
// not reach them. The context is made before counting starts, so its allocations stay out of the
// figure.
void RunFilter(benchmark::State& state, const XiExpr& expression, Filter& filter) {
  const XiExprContext context(new XiExprContextImp(1));
  int32_t row = 0;
  int64_t matches = 0;
  allocations = 0;
  counting = true;
  for (auto _ : state) {
    filter.Bind(row);
    matches += expression->Evaluate(*context).AsBool();
    // Wraps without a division: 1,048,575 + 1 masked with 1,048,575 is 0.
    row = (row + 1) & (kBindings - 1);
  }
  // Switched off before the counter is stored, because adding an entry to the counters map
  // allocates as well.
  counting = false;
  benchmark::DoNotOptimize(matches);
  // The library divides the total by the iterations: 3,000,000 allocations in 1,000,000
  // evaluations show as 3.
  state.counters["allocs/eval"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_EvaluateFilter(benchmark::State& state) {
  // Static because the library calls the function several times while it settles the iteration
  // count; the tree is built only once.
  static Filter filter;
  RunFilter(state, filter.whole, filter);
}
BENCHMARK(BM_EvaluateFilter);

void BM_EvaluateArithmeticPart(benchmark::State& state) {
  static Filter filter;
  RunFilter(state, filter.arithmetic, filter);
}
BENCHMARK(BM_EvaluateArithmeticPart);

#ifdef KR_HAVE_LUA
int64_t luaAllocations = 0;

// Follows Lua's allocator contract: a new size of 0 frees and returns null. For a null block the
// old size is not a size but a kind of object, so the block is tested first. Growing counts as an
// allocation, shrinking does not.
void* CountingLuaAlloc(void*, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  if (!block || newSize > oldSize)
    ++luaAllocations;
  return std::realloc(block, newSize);
}

void BM_EvaluateFilterLua(benchmark::State& state) {
  lua_State* lua = lua_newstate(&CountingLuaAlloc, nullptr);
  luaL_openlibs(lua);
  // The pattern accepts the stems ab, AB, Ab and abc, half of the names. Comparing with nil turns
  // the match into a boolean.
  const char* source =
      "return function(x, y, z, name)\n"
      "  return x * 3 + y + 1 > z - 10 and string.match(name, '^[Aa][Bb]') ~= nil\n"
      "end\n";
  if (luaL_dostring(lua, source) != LUA_OK) {
    // The message belongs to the Lua state, so it is handed over before the state is closed.
    state.SkipWithError(lua_tostring(lua, -1));
    lua_close(lua);
    return;
  }
  // Takes the function the chunk returned off the stack and keeps it in the registry, which also
  // protects it from collection.
  const int function = luaL_ref(lua, LUA_REGISTRYINDEX);
  const Bindings& rows = Rows();
  int32_t row = 0;
  int64_t matches = 0;
  luaAllocations = 0;
  for (auto _ : state) {
    // The call consumes the function and its four arguments and leaves one result, which is popped
    // after reading. The stack is thus level again at the end of each iteration.
    lua_rawgeti(lua, LUA_REGISTRYINDEX, function);
    lua_pushinteger(lua, rows.x[row]);
    lua_pushinteger(lua, rows.y[row]);
    lua_pushinteger(lua, rows.z[row]);
    const std::string& text = rows.names[rows.name[row]];
    lua_pushlstring(lua, text.data(), text.size());
    lua_call(lua, 4, 1);
    matches += lua_toboolean(lua, -1);
    lua_pop(lua, 1);
    row = (row + 1) & (kBindings - 1);
  }
  benchmark::DoNotOptimize(matches);
  state.counters["allocs/eval"] =
      benchmark::Counter(static_cast<double>(luaAllocations), benchmark::Counter::kAvgIterations);
  lua_close(lua);
}
BENCHMARK(BM_EvaluateFilterLua);
#endif

#ifdef KR_HAVE_MUPARSER
void BM_EvaluateArithmeticPartMuparser(benchmark::State& state) {
  // The parser keeps the addresses of these variables, so they are declared first and outlive it.
  // Assigning to them is all the binding it needs.
  double x = 0, y = 0, z = 0;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.DefineVar("y", &y);
  parser.DefineVar("z", &z);
  // Evaluated once before the loop, because the first evaluation parses the text and later ones
  // run the prepared form.
  parser.SetExpr("x * 3 + y + 1 > z - 10");
  (void)parser.Eval();
  const Bindings& rows = Rows();
  int32_t row = 0;
  double matches = 0;
  allocations = 0;
  counting = true;
  for (auto _ : state) {
    x = rows.x[row];
    y = rows.y[row];
    z = rows.z[row];
    // The comparison yields 1 or 0 as a double, so the sum counts the matching rows.
    matches += parser.Eval();
    row = (row + 1) & (kBindings - 1);
  }
  counting = false;
  benchmark::DoNotOptimize(matches);
  state.counters["allocs/eval"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EvaluateArithmeticPartMuparser);
#endif

// Printing ---------------------------------------------------------------------------

constexpr int64_t kPrinted = 100000;

void Print(benchmark::State& state, XiExprStyle style) {
  static Filter filter;
  // One binding is enough: the leaves print their names, not their values, so the text is the same
  // in every iteration.
  filter.Bind(0);
  int64_t length = 0;
  allocations = 0;
  counting = true;
  for (auto _ : state)
    length += filter.whole->GetTextInStyle(style).GetLength();
  counting = false;
  benchmark::DoNotOptimize(length);
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/text"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_PrintScript(benchmark::State& state) { Print(state, XiExprStyle::Script); }
BENCHMARK(BM_PrintScript)->Iterations(kPrinted);

void BM_PrintDatabaseSql(benchmark::State& state) { Print(state, XiExprStyle::DatabaseSql); }
BENCHMARK(BM_PrintDatabaseSql)->Iterations(kPrinted);

void BM_PrintSnprintf(benchmark::State& state) {
  char text[256];
  int64_t length = 0;
  for (auto _ : state) {
    // The pattern goes in as an argument, so its % is not read as a conversion. The result is 46
    // characters long and fits the buffer easily.
    length += std::snprintf(text, sizeof text, "%s * %d + %s + %d > %s - %d  AND  %s  LIKE  '%s'",
                            "x", 3, "y", 1, "z", 10, "name", "ab%");
    benchmark::DoNotOptimize(text);
  }
  benchmark::DoNotOptimize(length);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintSnprintf)->Iterations(kPrinted);

} // namespace
