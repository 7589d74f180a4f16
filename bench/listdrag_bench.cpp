// A run-time list's refill and the container of dragged rows, against their
// baselines.
//
//   BM_ListRefresh         a list over 1,000 records of a file database table
//                          that keeps its selection in a table, refilled from
//                          its view (the record shown first kept)
//   BM_ListDragViewWalk            the baseline of the refill: the view's First and
//                          Next over the same 1,000 records
//   BM_DragContainerWrite  10,000 dragged rows (two LongInt columns) written
//                          as the drag's block container and its text
//   BM_DragContainerRead   those rows read back from the container into a
//                          memory table, as a drop reads them
//   BM_DataStreamWrite     the baseline: the same 20,000 values written with
//                          QDataStream into a byte array
//   BM_DataStreamRead      and read back
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "client/browser/controls/XiBrDragRows.h"
#include "database/memory/XiDbMemoryTable.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kRecords = 1000;
constexpr int32_t kDraggedRows = 10000;

//! Window { List { Table SelectionInTable Column { Value } } }
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = listbench::WindowWithListSchema([](const XiResCompositeProperty& list) {
    browsertest::AddValueProperty(list, "SelectionInTable", 3625, XiResKind::Bool);
    const XiResCompositeProperty column = browsertest::AddCompositeProperty(list, "Column", 3123);
    browsertest::AddValueProperty(column, "Value", 3022, XiResKind::Expression);
  });
  return root;
}

listbench::NumbersList& TheList() {
  // Kept for the program's life: the host outlives every benchmark.
  static auto* list = new listbench::NumbersList(
      "bench_listdrag", "KrListDragBench", kRecords,
      "Window { Top( 0 ) Left( 0 ) Bottom( 800 ) Right( 400 ) List { Id( 20 ) Top( 0 ) Left( 0 ) Bottom( 700 ) "
      "Right( 380 ) Table( Rows.Numbers ) SelectionInTable( True ) Column { Value( Numbers.N ) } "
      "Column { Value( Numbers.M ) } } }",
      Schema());
  return *list;
}

void BM_ListRefresh(benchmark::State& state) {
  XiBrListImp& list = TheList().List();
  for (auto _ : state)
    list.Refresh();
}
BENCHMARK(BM_ListRefresh)->Unit(benchmark::kMicrosecond);

void BM_ListDragViewWalk(benchmark::State& state) {
  const XiDbView& view = TheList().List().GetView();
  XiDbRowGroup group(new XiDbRowGroupImp(*view->GetRowGroup()));
  for (auto _ : state) {
    int32_t records = 0;
    for (bool found = view->First(group); found; found = view->Next(group, group))
      ++records;
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ListDragViewWalk)->Unit(benchmark::kMicrosecond);

//! The dragged rows: N = 1 .. 10,000 and M = 7 N.
XiBrDragRowSet& DraggedRows() {
  static auto* rows = [] {
    const XiDbTable table = TheList().Table();
    auto* set = new XiBrDragRowSet(table);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (int32_t record = 1; record <= kDraggedRows; ++record) {
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(record));
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(record * 7));
      set->AddRow(*row);
    }
    return set;
  }();
  return *rows;
}

void BM_DragContainerWrite(benchmark::State& state) {
  const XiError sink(new XiErrorImp());
  std::vector<uint8_t> container;
  XiString text;
  for (auto _ : state) {
    if (!DraggedRows().MakeMessage(sink, container, text))
      state.SkipWithError("the container was not written");
    benchmark::DoNotOptimize(container.data());
  }
  state.counters["bytes"] = double(container.size());
}
BENCHMARK(BM_DragContainerWrite)->Unit(benchmark::kMillisecond);

void BM_DragContainerRead(benchmark::State& state) {
  const XiError sink(new XiErrorImp());
  std::vector<uint8_t> container;
  XiString text;
  (void)DraggedRows().MakeMessage(sink, container, text);
  const std::vector<uint8_t> message = XiBrFrameDragData(container);
  const XiDbTable numbers = TheList().Table();
  for (auto _ : state) {
    const XiHandle<XiDbMemoryTableImp> rows(new XiDbMemoryTableImp(numbers->GetName(), nullptr));
    for (int32_t index = 0; index < numbers->GetFieldCount(); ++index)
      (void)rows->AddField(XiDbFieldImp::MakeCopy(*numbers->FieldAt(index)), false);
    (void)rows->AddKey(XiDbKeyImp::MakeCopy(*numbers->KeyAt(0), *rows));
    if (ReadDraggedRows(message, sink, *rows) != kDraggedRows)
      state.SkipWithError("the rows were not read back");
  }
}
BENCHMARK(BM_DragContainerRead)->Unit(benchmark::kMillisecond);

void BM_DataStreamWrite(benchmark::State& state) {
  QByteArray bytes;
  for (auto _ : state) {
    bytes.clear();
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (qint32 record = 1; record <= kDraggedRows; ++record)
      stream << record << qint32(record * 7);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_DataStreamWrite)->Unit(benchmark::kMillisecond);

void BM_DataStreamRead(benchmark::State& state) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  for (qint32 record = 1; record <= kDraggedRows; ++record)
    out << record << qint32(record * 7);
  for (auto _ : state) {
    QDataStream stream(bytes);
    std::vector<std::pair<qint32, qint32>> rows;
    rows.reserve(kDraggedRows);
    for (int32_t record = 0; record < kDraggedRows; ++record) {
      qint32 n = 0, m = 0;
      stream >> n >> m;
      rows.emplace_back(n, m);
    }
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_DataStreamRead)->Unit(benchmark::kMillisecond);

} // namespace
