// Reading expressions held as text through the parsing entry point: a string
// stream over the text, its tokenizer and preprocessor, the operator-precedence
// parser and the nodes it builds. 100,000 requests per benchmark, each over a
// short text such as a filter typed into a field:
//
//   Simple      Amount > 5
//   Filter      (Price * Quantity >= 100 || Name LIKE "ab*") && !Closed
//   Condition   a ? b + 1 : c[i] - 2          (conditional and subscript)
//   LeadingName > 5 with the leading name Amount (the form of a typed condition)
//   Bound       Amount + 1, bound in a scope that declares Amount
//
// A last case reads one chain of conditionals a ? 1 : a ? 2 : ... of 10,000
// and of 100,000 terms: its bytes per second must not fall with the length.
//
// Counter: bytes of text read per second. Figures mean something only in a
// build without sanitizers.
#include "core/XiErrorGroup.h"
#include "core/XiResVariableContext.h"
#include "script/expr/XiExprStartup.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResTextParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int64_t kRequests = 100000;

void ReadText(benchmark::State& state, const char* text, const char* leadingName) {
  InstallExprNodeMakers();
  const XiError sink(new XiErrorGroupImp(0));
  const XiString source(text);
  const XiString leading(leadingName);
  for (auto _ : state) {
    XiResTextParser request(sink, source, XiExprContext());
    XiExpr expression = leading.IsEmpty() ? request.ParseExpressionUnbound()
                                          : request.ParseExpression(false, leading, 0);
    benchmark::DoNotOptimize(expression);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::strlen(text)));
  if (sink->HasError())
    state.SkipWithError("the text did not parse");
}

void Simple(benchmark::State& state) { ReadText(state, "Amount > 5", ""); }
void Filter(benchmark::State& state) {
  ReadText(state, "(Price * Quantity >= 100 || Name LIKE \"ab*\") && !Closed", "");
}
void Condition(benchmark::State& state) { ReadText(state, "a ? b + 1 : c[i] - 2", ""); }
void LeadingName(benchmark::State& state) { ReadText(state, "> 5", "Amount"); }

void Bound(benchmark::State& state) {
  InstallExprNodeMakers();
  const XiError sink(new XiErrorGroupImp(0));
  const XiResVariableContext scope(new XiResVariableContextImp);
  (void)scope->AddVariable(XiResScriptVariable(
      new XiResScriptVariableImp(XiString("Amount"), XiValueTypeImp::InitOfCode(XiTypeCode::LongInt))));
  const XiString source("Amount + 1");
  for (auto _ : state) {
    XiResTextParser request(sink, source, XiExprContext(scope.Get()));
    XiExpr expression = request.ParseExpression(false, XiString(), 0);
    benchmark::DoNotOptimize(expression);
  }
  state.SetBytesProcessed(state.iterations() * source.GetLength());
  if (sink->HasError())
    state.SkipWithError("the text did not bind");
}

void ConditionalChain(benchmark::State& state) {
  InstallExprNodeMakers();
  std::string text;
  for (int64_t term = 1; term <= state.range(0); ++term)
    text += "a ? " + std::to_string(term) + " : ";
  text += "0";
  const XiString source(text.c_str());
  for (auto _ : state) {
    // Past the depth limit the chain is refused with a message: the figure is the reading.
    const XiError sink(new XiErrorGroupImp(0));
    XiResTextParser request(sink, source, XiExprContext());
    benchmark::DoNotOptimize(request.ParseExpressionUnbound());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

} // namespace

BENCHMARK(ConditionalChain)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Simple)->Iterations(kRequests);
BENCHMARK(Filter)->Iterations(kRequests);
BENCHMARK(Condition)->Iterations(kRequests);
BENCHMARK(LeadingName)->Iterations(kRequests);
BENCHMARK(Bound)->Iterations(kRequests);
