// The self-drawn list over an in-memory source of 1,000,000 records (three
// columns, rows of one text line) against a QTableView over a model of
// 1,000,000 rows of the same three columns.
//
//   BM_ListV2PageDowns       1,000 Page Down commands from the first record, each
//                            repainting the control; counters: GetRecord calls per
//                            page and rows cached at the end
//   BM_ListV2ThumbJumps      1,000 thumb moves to spread-out record positions
//   BM_QTableViewPageDowns   the baseline: 1,000 page steps of the vertical bar,
//                            each repainting the viewport
//
// A page fetches only the rows that come into view (the rows kept from the
// previous page stay cached) and the purge drops the rows that left, so the
// cache stays at one page whatever the source's size.
// Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/lists/v2/XiListV2.h"
#include "host/native/XinApp.h"
#include "xi/XiFontUse.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kRecords = 1000000;
constexpr int kPages = 1000;

int16_t CountWarning(int32_t, int32_t, int32_t) {
  return 0;
}

void StartHost() {
  static bool started = [] {
    widgetbench::StartHost("bench_listv2", "KrListV2Bench");
    xi_init_once();
    XinErrorHandlerSet(&CountWarning);
    new XiApplication();
    widgetbench::Pump();
    return true;
  }();
  (void)started;
}

class BenchRowImp : public XiRowV2Imp {
public:
  explicit BenchRowImp(int32_t record) : record_(record) {}
  void FetchCell(int32_t index, XiCellSourceImp& column) override {
    if (XiCellV2Imp* cell = CellAt(index)) {
      cell->text = XiString(("Record " + std::to_string(record_) + "/" + std::to_string(column.id)).c_str());
      cell->fetched = 1;
    }
  }
  int32_t Record() const { return record_; }

private:
  int32_t record_;
};

//! Records 0 to kRecords - 1, counting GetRecord calls.
class BenchSourceImp : public XiRecordSourceImp {
public:
  XiRowV2 GetRecord(int32_t kind, const XiRowV2& relative, int32_t position) override {
    ++calls;
    int32_t record = -1;
    switch (kind) {
    case kFirst: record = 0; break;
    case kLast: record = kRecords - 1; break;
    case kNext: record = relative ? Of(relative) + 1 : -1; break;
    case kPrevious: record = relative ? Of(relative) - 1 : -1; break;
    case kAt: record = position; break;
    default: break;
    }
    if (record < 0 || record >= kRecords)
      return {};
    return XiRowV2(new BenchRowImp(record));
  }
  int32_t Compare(const XiRowV2& a, const XiRowV2& b) override {
    return Of(a) == Of(b) ? kSame : (Of(a) < Of(b) ? kBefore : kAfter);
  }
  int32_t GetCount() override { return kRecords; }
  int32_t GetPosition(const XiRowV2& row) override { return Of(row); }
  static int32_t Of(const XiRowV2& row) { return static_cast<BenchRowImp*>(row.Get())->Record(); }
  int64_t calls = 0;
};

class BenchInterfaceImp : public XiInterfaceImp {
public:
  BenchInterfaceImp() : XiInterfaceImp(100) {}
  void CalcSize(const XiHandle<XiWindowImp>& reference) override {
    XiInterfaceImp::CalcSize(reference);
    preferredHeight = 600;
    preferredWidth = 400;
  }
};

//! A created window with a 300 x 400 list that has a vertical bar.
struct ListWindow {
  ListWindow() {
    StartHost();
    const XiHandle<XiInterfaceImp> itf(new BenchInterfaceImp());
    list = XiHandle<XiListV2Imp>(new XiListV2Imp(5, XiRect(10, 10, 410, 310)));
    list->SetPixelRect(XiRect(10, 10, 410, 310));
    list->verticalScrollBar = 1;
    list->SetRecordSource(XiRecordSource(source.Get()));
    for (int32_t id = 1; id <= 3; ++id)
      list->AddColumn(XiCellSource(new XiCellSourceImp(id)));
    itf->AddChild(XiControl(list.Get()));
    window = XiHandle<XiWindowImp>(new XiWindowImp(itf));
    (void)window->Create();
    widgetbench::Pump();
  }
  ~ListWindow() {
    (void)window->Close(true);
    widgetbench::Pump();
  }
  XiHandle<BenchSourceImp> source{new BenchSourceImp()};
  XiHandle<XiListV2Imp> list;
  XiHandle<XiWindowImp> window;
};

void BM_ListV2PageDowns(benchmark::State& state) {
  ListWindow view;
  int64_t calls = 0, pages = 0;
  for (auto _ : state) {
    (void)view.list->GetRowViewport()->GoToFirstRow(*view.list);
    const int64_t before = view.source->calls;
    for (int i = 0; i < kPages; ++i) {
      view.list->ScrollVertically(XiListV2Imp::kPageForward, 0);
      view.list->Draw(view.list->GetRect());
    }
    calls += view.source->calls - before;
    pages += kPages;
    benchmark::DoNotOptimize(view.list->RowCount());
  }
  state.counters["GetRecordPerPage"] = double(calls) / double(pages);
  state.counters["CachedRows"] = double(view.list->RowCount());
  state.SetItemsProcessed(pages);
}
BENCHMARK(BM_ListV2PageDowns)->Unit(benchmark::kMillisecond);

void BM_ListV2ThumbJumps(benchmark::State& state) {
  ListWindow view;
  int64_t calls = 0, jumps = 0;
  for (auto _ : state) {
    const int64_t before = view.source->calls;
    for (int i = 0; i < kPages; ++i)
      view.list->ScrollVertically(XiListV2Imp::kThumb, int32_t((int64_t(i) * 7919 * 131) % kRecords));
    calls += view.source->calls - before;
    jumps += kPages;
  }
  state.counters["GetRecordPerJump"] = double(calls) / double(jumps);
  state.SetItemsProcessed(jumps);
}
BENCHMARK(BM_ListV2ThumbJumps)->Unit(benchmark::kMillisecond);

//! A table model of kRecords rows and three columns that makes its texts on demand.
class BenchModel : public QAbstractTableModel {
public:
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRecords; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole)
      return {};
    return QString("Record %1/%2").arg(index.row()).arg(index.column() + 1);
  }
};

void BM_QTableViewPageDowns(benchmark::State& state) {
  widgetbench::Application("bench_listv2");
  BenchModel model;
  QTableView view;
  view.setModel(&model);
  view.resize(400, 300);
  view.show();
  widgetbench::Pump();
  QScrollBar* bar = view.verticalScrollBar();
  for (auto _ : state) {
    bar->setValue(0);
    for (int i = 0; i < kPages; ++i) {
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      view.viewport()->repaint();
    }
    benchmark::DoNotOptimize(bar->value());
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_QTableViewPageDowns)->Unit(benchmark::kMillisecond);

} // namespace
