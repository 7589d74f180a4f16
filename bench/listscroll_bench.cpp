// Scrolling and searching a run-time list over 100,000 records of a file
// database table, against the bare view walks that give it its rows.
//
//   BM_ListScrollDown   the list shows its first rows, then scrolls down one
//                       row at a time 30 times, painting (so asking for the
//                       cells of) each new row; counter: time per step
//   BM_ListThumbJumps   the scroll thumb dragged to 10 %, 20 %, ... 90 %: each
//                       jump fetches its record by position and paints the
//                       rows below it; counter: time per jump
//   BM_ViewWalkSteps    the baseline of the scroll: the view's First and 30
//                       Next into one row group; counter: time per step
//   BM_ListScrollViewWalk         the view's First and Next over all 100,000 records;
//                       counter: time per record
//   BM_SearchRecord     the list's search for the text of the last record:
//                       every record formatted as its column shows it and
//                       matched; counter: time per record
//   BM_FnmatchCasefold  the baseline of the search: fnmatch with
//                       FNM_CASEFOLD over the same 100,000 texts
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "client/browser/lists/XiBrColumn.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/XiIntRecordWindow.h"

#include <benchmark/benchmark.h>

#include <fnmatch.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kRecords = 100000;
constexpr int32_t kSteps = 30;
constexpr const char* kLastText = "700000"; //!< the value 7 N of the last record

//! Window { List { Table Column { Value } } }
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = listbench::WindowWithListSchema([](const XiResCompositeProperty& list) {
    const XiResCompositeProperty column = browsertest::AddCompositeProperty(list, "Column", 3123);
    browsertest::AddValueProperty(column, "Id", 1050, XiResKind::Short);
    browsertest::AddValueProperty(column, "Value", 3022, XiResKind::Expression);
  });
  return root;
}

listbench::NumbersList& TheList() {
  // Kept for the program's life: the host outlives every benchmark.
  static auto* list = new listbench::NumbersList(
      "bench_listscroll", "KrListScrollBench", kRecords,
      "Window { Top( 0 ) Left( 0 ) Bottom( 800 ) Right( 400 ) List { Id( 20 ) Top( 0 ) Left( 0 ) Bottom( 700 ) "
      "Right( 380 ) Table( Rows.Numbers ) Column { Id( 31 ) Value( Numbers.M ) } Column { Value( Numbers.N ) } } }",
      Schema());
  return *list;
}

void BM_ListScrollDown(benchmark::State& state) {
  LM_RECORD* lm = TheList().Lm();
  for (auto _ : state) {
    (void)lm->recwin->First();
    lm_paint(lm, 0);
    for (int32_t step = 0; step < kSteps; ++step) {
      (void)lm->recwin->Scroll(1);
      lm_paint(lm, 0);
    }
  }
  state.counters["time_per_step"] = benchmark::Counter(double(kSteps + 1), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListScrollDown)->Unit(benchmark::kMillisecond);

void BM_ListThumbJumps(benchmark::State& state) {
  LM_RECORD* lm = TheList().Lm();
  for (auto _ : state) {
    for (int32_t percent = 10; percent <= 90; percent += 10) {
      (void)lm->recwin->Percent(percent);
      lm_paint(lm, 0);
    }
  }
  state.counters["time_per_jump"] =
      benchmark::Counter(9.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListThumbJumps)->Unit(benchmark::kMillisecond);

void BM_ViewWalkSteps(benchmark::State& state) {
  const XiDbView& view = TheList().List().GetView();
  XiDbRowGroup group(new XiDbRowGroupImp(*view->GetRowGroup()));
  for (auto _ : state) {
    bool found = view->First(group);
    for (int32_t step = 0; step < kSteps && found; ++step)
      found = view->Next(group, group);
    benchmark::DoNotOptimize(found);
  }
  state.counters["time_per_step"] = benchmark::Counter(double(kSteps + 1), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ViewWalkSteps)->Unit(benchmark::kMicrosecond);

void BM_ListScrollViewWalk(benchmark::State& state) {
  const XiDbView& view = TheList().List().GetView();
  XiDbRowGroup group(new XiDbRowGroupImp(*view->GetRowGroup()));
  int64_t records = 0;
  for (auto _ : state) {
    for (bool found = view->First(group); found; found = view->Next(group, group))
      ++records;
  }
  state.counters["time_per_record"] =
      benchmark::Counter(double(records), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListScrollViewWalk)->Unit(benchmark::kMillisecond);

void BM_SearchRecord(benchmark::State& state) {
  XiBrListImp& list = TheList().List();
  auto& column = static_cast<XiBrColumnImp&>(*list.FindChildById(31));
  for (auto _ : state) {
    XiBrListRow record(XiDbRowGroup{});
    if (!list.SearchRecord(column, record, XiString(kLastText), false, nullptr))
      state.SkipWithError("the last record was not found");
  }
  state.counters["time_per_record"] = benchmark::Counter(
      double(kRecords), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchRecord)->Unit(benchmark::kMillisecond);

void BM_FnmatchCasefold(benchmark::State& state) {
  std::vector<std::string> texts;
  texts.reserve(kRecords);
  for (int32_t record = 1; record <= kRecords; ++record)
    texts.push_back(std::to_string(record * 7));
  for (auto _ : state) {
    size_t at = 0;
    while (at < texts.size() && fnmatch(kLastText, texts[at].c_str(), FNM_CASEFOLD) != 0)
      ++at;
    benchmark::DoNotOptimize(at);
  }
  state.counters["time_per_record"] = benchmark::Counter(
      double(kRecords), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FnmatchCasefold)->Unit(benchmark::kMillisecond);

} // namespace
