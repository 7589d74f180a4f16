// Parsing report expression texts (the formulas, conditions and filters of
// report lines) into report expression trees, beside the text-form
// expression parser of scripts reading the same texts. 10,000 requests per
// benchmark, each over a short text of the kinds report lines hold:
//
//   Formula     n * 2 + 1 - (n / 4)
//   Filter      (n >= 100 || s LIKE "ab*") && !b
//   Condition   b ? n + 1 : n - 2
//
// Names are variables of the report's context (the script parser reads them
// unbound). A last case reads one sum 1 + 1 + ... of 1,000 and of 8,000
// terms (the script parser refuses a chain that long): each token is read
// once, so its bytes per second must not fall with the length.
//
// Counter: bytes of text read per second. Figures mean something only in a
// build without sanitizers.
#include "core/XiErrorGroup.h"
#include "core/XiResVariableContext.h"
#include "reports/engine/XiRwExprParser.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportEnvironment.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResTextParser.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int64_t kRequests = 10000;

constexpr const char* kFormula = "n * 2 + 1 - (n / 4)";
constexpr const char* kFilter = "(n >= 100 || s LIKE \"ab*\") && !b";
constexpr const char* kCondition = "b ? n + 1 : n - 2";

//! A report context holding the variables n, s and b.
class VariablesEnvironment : public XiRwReportEnvironment {
public:
  VariablesEnvironment() {
    Add("n", XiTypeCode::LongInt);
    Add("s", XiTypeCode::VarString);
    Add("b", XiTypeCode::Boolean);
    previous_ = SetReportEnvironment(this);
  }
  ~VariablesEnvironment() override { (void)SetReportEnvironment(previous_); }
  VariablesEnvironment(const VariablesEnvironment&) = delete;
  VariablesEnvironment& operator=(const VariablesEnvironment&) = delete;

  XiResVariableContext GetContext(bool) override { return context_; }
  int32_t GetDatabaseCount(bool) override { return 0; }
  XiDbDatabase GetDatabase(bool, int32_t) override { return XiDbDatabase(); }
  XiDbDatabase GetDefaultDatabase(bool) override { return XiDbDatabase(); }
  XiString GetSearchPath(bool) override { return XiString(); }

private:
  void Add(const char* name, XiTypeCode code) {
    (void)context_->AddVariable(
        XiResScriptVariable(new XiResScriptVariableImp(XiString(name), XiValueTypeImp::InitOfCode(code))));
  }
  XiResVariableContext context_{new XiResVariableContextImp()};
  XiRwReportEnvironment* previous_ = nullptr;
};

void ReportParse(benchmark::State& state, const std::string& text) {
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  VariablesEnvironment environment;
  const XiRwReport report(new XiRwReportImp());
  const XiString source(text.c_str());
  bool failed = false;
  for (auto _ : state) {
    const XiRwExpr node = XiRwExpr::Parse(source, report.Get(), XiRwReportConsumer(), 1);
    failed = failed || IsReportExpressionError(node);
    benchmark::DoNotOptimize(node);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  if (failed)
    state.SkipWithError("the text did not parse");
}

void ScriptParse(benchmark::State& state, const std::string& text) {
  InstallExprNodeMakers();
  const XiError sink(new XiErrorGroupImp(0));
  const XiString source(text.c_str());
  for (auto _ : state) {
    XiResTextParser request(sink, source, XiExprContext());
    benchmark::DoNotOptimize(request.ParseExpressionUnbound());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  if (sink->HasError())
    state.SkipWithError("the text did not parse");
}

std::string Sum(int64_t terms) {
  std::string text = "1";
  for (int64_t term = 1; term < terms; ++term)
    text += " + 1";
  return text;
}

void ReportFormula(benchmark::State& state) { ReportParse(state, kFormula); }
void ReportFilter(benchmark::State& state) { ReportParse(state, kFilter); }
void ReportCondition(benchmark::State& state) { ReportParse(state, kCondition); }
void ReportLongSum(benchmark::State& state) { ReportParse(state, Sum(state.range(0))); }
void ScriptFormula(benchmark::State& state) { ScriptParse(state, kFormula); }
void ScriptFilter(benchmark::State& state) { ScriptParse(state, kFilter); }
void ScriptCondition(benchmark::State& state) { ScriptParse(state, kCondition); }

} // namespace

BENCHMARK(ReportFormula)->Iterations(kRequests);
BENCHMARK(ScriptFormula)->Iterations(kRequests);
BENCHMARK(ReportFilter)->Iterations(kRequests);
BENCHMARK(ScriptFilter)->Iterations(kRequests);
BENCHMARK(ReportCondition)->Iterations(kRequests);
BENCHMARK(ScriptCondition)->Iterations(kRequests);
BENCHMARK(ReportLongSum)->Arg(1'000)->Arg(8'000)->Unit(benchmark::kMillisecond);
