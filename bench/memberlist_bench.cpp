// Filling a member list: a source list over a file database table of 5,000
// records of which 2,500 (every second one) are chosen, against a plain list
// of the same table in the same window.
//
//   BM_SourceListFill     the source list filled again, then every row it
//                         shows reached by index (as the list manager's
//                         scrolling asks for them), one after the other
//   BM_PlainListFill      the baseline: the plain list filled again, then its
//                         view walked to the same number of rows
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "client/browser/browse/XiBrMemberList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kRecords = 5000;
constexpr int32_t kShown = kRecords / 2;

const auto Value = &browsertest::AddValueProperty;
const auto Composite = &browsertest::AddCompositeProperty;

//! Window { List { Table Column { Value } } MemberList { Table SourceList ChosenList AddButton RemoveButton } }
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top = listbench::WindowWithListSchema(
        [](const XiResCompositeProperty& list) { Value(Composite(list, "Column", 3123), "Value", 3022, XiResKind::Expression); });
    int32_t position = 0;
    const XiResCompositeProperty window(
        static_cast<XiResCompositePropertyImp*>(top->FindChild(XiString("Window"), &position).Get()));
    const XiResCompositeProperty members = Composite(window, "MemberList", XiBrMemberListImp::kTypeId);
    Value(members, "Table", XiBrMemberListImp::kTableId, XiResKind::Name);
    for (const auto& [name, id] : {std::pair{"SourceList", XiBrMemberListImp::kSourceListId},
                                   {"ChosenList", XiBrMemberListImp::kChosenListId},
                                   {"AddButton", XiBrMemberListImp::kAddButtonId},
                                   {"RemoveButton", XiBrMemberListImp::kRemoveButtonId}}) {
      const XiResCompositeProperty part = Composite(members, name, id);
      for (const auto& [property, number] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514},
                                             {"Bottom", 1515}, {"Right", 1516}})
        Value(part, property, number, XiResKind::Short);
      Value(part, "RecordName", 3350, XiResKind::Name);
      Value(Composite(part, "Column", 3123), "Value", 3022, XiResKind::Expression);
    }
    return top;
  }();
  return root;
}

//! The table "Rows.Numbers" (N 1 to 5,000, M 7 N), a plain list (20) and a member list whose source list
//! (40) shows the records not chosen: every second one is.
class Members : public listbench::NumbersList {
public:
  Members()
      : NumbersList("bench_memberlist", "KrMemberListBench", kRecords,
                    "Window { Top( 0 ) Left( 0 ) Bottom( 900 ) Right( 1200 ) List { Id( 20 ) Top( 0 ) Left( 0 ) "
                    "Bottom( 400 ) Right( 300 ) Table( Rows.Numbers ) Column { Value( Numbers.N ) } } "
                    "MemberList { Table( Rows.Numbers ) SourceList { Id( 40 ) Top( 0 ) Left( 320 ) Bottom( 400 ) "
                    "Right( 600 ) RecordName( Available ) Column { Value( Available.N ) } } ChosenList { Id( 42 ) "
                    "Top( 0 ) Left( 620 ) Bottom( 400 ) Right( 900 ) RecordName( Chosen ) Column { Value( Chosen.N ) } } "
                    "AddButton { Id( 44 ) Top( 420 ) Left( 320 ) Bottom( 440 ) Right( 400 ) } "
                    "RemoveButton { Id( 45 ) Top( 420 ) Left( 420 ) Bottom( 440 ) Right( 500 ) } } }",
                    Schema()) {
    const XiControl control = List().GetInterface()->FindControl(40);
    source_ = control && control->IsKindOf(XiBrSourceListImp::StaticClassId()) ? static_cast<XiBrSourceListImp*>(control.Get())
                                                                             : nullptr;
    XiBrListImp* chosen = ChosenList();
    if (!source_ || !chosen || !chosen->GetMainTable()) {
      std::fprintf(stderr, "the member list did not open\n");
      std::exit(1);
    }
    // Every second record is chosen.
    XiDbTableImp& table = *chosen->GetMainTable();
    const XiDbRow row = XiDbRowImp::MakeForTable(table);
    for (int32_t record = 1; record <= kRecords; record += 2) {
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(record));
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(record * 7));
      (void)table.InsertRow(*row, false);
    }
    chosen->RefreshData();
    source_->RefreshData();
    browsertest::Pump();
  }
  XiBrSourceListImp& Source() const { return *source_; }

private:
  XiBrListImp* ChosenList() const {
    const XiControl control = List().GetInterface()->FindControl(42);
    return control && control->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(control.Get()) : nullptr;
  }
  XiBrSourceListImp* source_ = nullptr;
};

Members& TheMembers() {
  static Members* members = new Members(); // kept for the program's life: the host outlives every benchmark
  return *members;
}

void BM_SourceListFill(benchmark::State& state) {
  XiBrSourceListImp& source = TheMembers().Source();
  int64_t sum = 0;
  for (auto _ : state) {
    source.Refresh();
    for (int32_t index = 0; index < kShown; ++index) {
      XiDbRowGroup position;
      if (source.PositionAt(index, position))
        sum += position->GetMainRow()->ColumnAt(0)->GetValue().AsLong();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = kShown;
}
BENCHMARK(BM_SourceListFill)->Unit(benchmark::kMillisecond);

void BM_PlainListFill(benchmark::State& state) {
  XiBrListImp& list = TheMembers().List();
  const XiDbView& view = list.GetView();
  int64_t sum = 0;
  for (auto _ : state) {
    list.Refresh();
    XiDbRowGroup position(new XiDbRowGroupImp(*view->GetRowGroup()));
    int32_t index = 0;
    for (bool found = view->First(position); found && index < kShown; found = view->Next(position, position), ++index)
      sum += position->GetMainRow()->ColumnAt(0)->GetValue().AsLong();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = kShown;
}
BENCHMARK(BM_PlainListFill)->Unit(benchmark::kMillisecond);

} // namespace
