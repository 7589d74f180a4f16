// The list actions on a run-time list of two columns over a file database
// table of 100,000 records (N the key, M = 7 N), each against the plain work
// it cannot do with less:
//
//   BM_CopyListAction       CopyList: the records' cells as tab-ended lines, up to
//                           the clipboard limit of 65,000 characters (some
//                           5,600 records here)
//   BM_FirstNextWalk        the baseline: the view walked by First/Next, the
//                           two values of each record read as text
//   BM_ListFocusSearchLast  ListFocusSearch for the last record's M, exact
//                           (every record is compared), the focus moved there
//   BM_FnmatchWalk          the baseline: fnmatch (FNM_CASEFOLD) over the
//                           texts of M, held in memory
//   BM_ChangeSortToggle     ChangeSort by "M DESC", then by "M", in turns
//   BM_StdSortKeys          the baseline: std::sort of the 100,000 keys, down
//                           and up in turns
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/actions/lists/XiBrActionListSearch.h"
#include "client/browser/actions/lists/XiBrActionListSort.h"
#include "client/browser/actions/database/XiBrActionRows.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/model/XiDbColumn.h"

#include <benchmark/benchmark.h>

#include <fnmatch.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRecords = 100000;

const auto Value = &browsertest::AddValueProperty;
const auto Composite = &browsertest::AddCompositeProperty;

//! Window { List { Table Column { Id Value } } }
const XiResCompositeProperty& WindowSchema() {
  static const XiResCompositeProperty root = listbench::WindowWithListSchema([](const XiResCompositeProperty& list) {
    const XiResCompositeProperty column = Composite(list, "Column", 3123);
    Value(column, "Id", 1050, XiResKind::Short);
    Value(column, "Value", 3022, XiResKind::Expression);
  });
  return root;
}

//! The three statements.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    (void)top->AddChild(XiResProperty(new XiResPropertyImp("CopyList", XiBrActionCopyListImp::kId, XiResKind::Short)),
                        true);
    const XiResCompositeProperty search = Composite(top, "ListFocusSearch", XiBrActionListFocusSearchImp::kId);
    Value(search, "List", XiBrListArgument::kListId, XiResKind::Short);
    Value(search, "Column", XiBrActionListFocusSearchImp::kSearchColumnId, XiResKind::Expression);
    Value(search, "Exact", XiBrActionListFocusSearchImp::kExactId, XiResKind::Expression);
    Value(search, "Text", XiBrActionListFocusSearchImp::kTextId, XiResKind::Expression);
    const XiResCompositeProperty sort = Composite(top, "ChangeSort", XiBrActionChangeSortImp::kId);
    Value(sort, "RecordName", XiBrActionChangeSortImp::kViewNameId, XiResKind::Name);
    Value(sort, "SortText", XiBrActionChangeSortImp::kSortTextId, XiResKind::Expression);
    return top;
  }();
  return root;
}

class Numbers : public listbench::NumbersList {
public:
  Numbers()
      : NumbersList("bench_listactions", "KrListActionsBench", kRecords,
                    "Window { Top( 0 ) Left( 0 ) Bottom( 600 ) Right( 500 ) List { Id( 20 ) Top( 0 ) Left( 0 ) "
                    "Bottom( 560 ) Right( 480 ) Table( Rows.Numbers ) Column { Id( 41 ) Value( Numbers.N ) } "
                    "Column { Id( 42 ) Value( Numbers.M ) } } }",
                    WindowSchema()) {}

  XiBrContextImp& Context() const { return *List().GetContext(); }
  //! The statement of the text, made and bound in the window's context; ends the program when it is not.
  XiResAction Make(const std::string& text,
                   XiResAction (*make)(XiResNodeReader&, const XiResVariableContext&)) const {
    const XiResource reader = resnodebench::ReadText(Statements(), text); // on the statement
    if (!reader) {
      std::fprintf(stderr, "the statement %s was not read\n", text.c_str());
      std::exit(1);
    }
    const XiResAction action = make(*reader, XiResVariableContext(&Context()));
    action->Bind(Context());
    return action;
  }
  bool Run(const XiResAction& action) const {
    const XiValue result = XiValue::InitFromBool(0);
    (void)action->Execute(Context(), result);
    return result.AsBool();
  }
};

Numbers& TheNumbers() {
  static Numbers* numbers = new Numbers(); // kept for the program's life: the host outlives every benchmark
  return *numbers;
}

void BM_CopyListAction(benchmark::State& state) {
  Numbers& numbers = TheNumbers();
  const XiResAction copy = numbers.Make("CopyList( 20 )", &XiBrActionCopyListImp::Make);
  for (auto _ : state)
    benchmark::DoNotOptimize(numbers.Run(copy));
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_CopyListAction)->Unit(benchmark::kMillisecond);

void BM_FirstNextWalk(benchmark::State& state) {
  Numbers& numbers = TheNumbers();
  const XiDbView& view = numbers.List().GetView();
  for (auto _ : state) {
    std::string text;
    XiDbRowGroup position(new XiDbRowGroupImp(*view->GetRowGroup()));
    for (bool found = view->First(position); found; found = view->Next(position, position)) {
      const XiDbRow row = position->GetMainRow();
      for (int32_t column = 0; column < 2; ++column) {
        text += row->ColumnAt(column)->GetValue().AsString().GetText();
        text += '\t';
      }
      text += '\n';
    }
    benchmark::DoNotOptimize(text.size());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_FirstNextWalk)->Unit(benchmark::kMillisecond);

void BM_ListFocusSearchLast(benchmark::State& state) {
  Numbers& numbers = TheNumbers();
  const std::string last = std::to_string(kRecords * 7);
  const XiResAction search = numbers.Make(
      "ListFocusSearch { List( 20 ) Column( 42 ) Exact( TRUE ) Text( \"" + last + "\" ) }",
      &XiBrActionListFocusSearchImp::Make);
  const XiResAction first =
      numbers.Make("ListFocusSearch { List( 20 ) Column( 42 ) Exact( TRUE ) Text( \"7\" ) }",
                   &XiBrActionListFocusSearchImp::Make);
  bool found = false;
  for (auto _ : state) {
    found = numbers.Run(search);
    state.PauseTiming();
    (void)numbers.Run(first); // the next search starts at the top again
    state.ResumeTiming();
  }
  if (!found)
    state.SkipWithError("the last record was not found");
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_ListFocusSearchLast)->Unit(benchmark::kMillisecond);

void BM_FnmatchWalk(benchmark::State& state) {
  std::vector<std::string> texts;
  texts.reserve(kRecords);
  for (int32_t n = 1; n <= kRecords; ++n)
    texts.push_back(std::to_string(n * 7));
  const std::string pattern = std::to_string(kRecords * 7);
  for (auto _ : state) {
    size_t index = 0;
    while (index < texts.size() && fnmatch(pattern.c_str(), texts[index].c_str(), FNM_CASEFOLD) != 0)
      ++index;
    benchmark::DoNotOptimize(index);
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_FnmatchWalk)->Unit(benchmark::kMillisecond);

void BM_ChangeSortToggle(benchmark::State& state) {
  Numbers& numbers = TheNumbers();
  const XiResAction down =
      numbers.Make("ChangeSort { RecordName( Numbers ) SortText( \"M DESC\" ) }", &XiBrActionChangeSortImp::Make);
  const XiResAction up =
      numbers.Make("ChangeSort { RecordName( Numbers ) SortText( \"M\" ) }", &XiBrActionChangeSortImp::Make);
  bool descending = false;
  for (auto _ : state) {
    descending = !descending;
    (void)numbers.Run(descending ? down : up);
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_ChangeSortToggle)->Unit(benchmark::kMillisecond);

void BM_StdSortKeys(benchmark::State& state) {
  std::vector<int32_t> keys(kRecords);
  for (int32_t n = 0; n < kRecords; ++n)
    keys[static_cast<size_t>(n)] = (n + 1) * 7;
  bool descending = false;
  for (auto _ : state) {
    descending = !descending;
    if (descending)
      std::sort(keys.begin(), keys.end(), std::greater<int32_t>());
    else
      std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_StdSortKeys)->Unit(benchmark::kMillisecond);

} // namespace
