// Paging through 100,000 records in a list of 30 rows and 10 columns.
//
//   BM_ListManagerPaging  the list manager on a bitmap window of the host: from the first
//                         record, page down until the last record shows; each page is fetched
//                         through the record callbacks and painted (every shown cell asked for
//                         once through the cell request callback); counters: pages, cell
//                         requests per page
//   BM_QTableViewPaging   the baseline: a QTableView over a QAbstractTableModel of the same data,
//                         paged with its vertical scroll bar and repainted; counters: pages,
//                         display-role data() calls per page
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/ListBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "host/native/XinBitmapWindow.h"
#include "xi/XiFont.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/XiIntRecordWindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int32_t kRecords = 100000;
constexpr int32_t kRows = 30;
constexpr int32_t kColumns = 10;

int64_t g_requests = 0;

QApplication& Application() { return widgetbench::Application("bench_xilist"); }

void Source(LM_CALLBACK_RECORD* record) {
  if (widgetbench::AnswerNumberedRecord(record, kRecords))
    return;
  switch (record->type) {
  case LM_CB_CELL_REQUEST:
    ++g_requests;
    std::snprintf(record->v.cell.text, size_t(record->v.cell.buffer_size) + 1, "%d/%d", record->record,
                  record->column);
    break;
  default: break;
  }
}

void BM_ListManagerPaging(benchmark::State& state) {
  Application();
  XinWindow* window = XinBitmapWindowCreate(900, 700);
  XiFont font;
  XiFont::Get(&font, 3, 9, 0, 0, 0);
  xi_font_default_set(font);
  int64_t pages = 0, requests = 0;
  for (auto _ : state) {
    void* parent = XiTreeAlloc(8, nullptr);
    LM_SETUP setup{};
    setup.callback = Source;
    setup.top = 4;
    setup.left = 4;
    setup.max_rows = kRows;
    setup.attrib = 0x41;
    setup.font = font;
    for (int32_t i = 0; i < 10; ++i)
      setup.colors[i] = i == 1 ? 0xFFFFFF : 0;
    LM_RECORD* lm = lm_create(window, &setup, parent);
    for (int16_t c = 0; c < kColumns; ++c) {
      LM_COLUMN_SETUP column{};
      column.position = c;
      column.width = 80;
      column.buffer_size = 16;
      column.heading = "Column";
      lm_create_column(lm, &column);
    }
    g_requests = 0;
    LM_SCROLL_ARG arg{};
    arg.lm = lm;
    arg.nbr_lines = LM_SCROLL_FIRST;
    lm_scroll(&arg);
    lm_paint(lm, 0);
    ++pages;
    while (lm_get_rec(lm, lm->recwin->last) < kRecords) {
      arg = LM_SCROLL_ARG{};
      arg.lm = lm;
      arg.nbr_lines = LM_SCROLL_PAGE_DOWN;
      lm_scroll(&arg);
      lm_paint(lm, 0);
      ++pages;
    }
    requests += g_requests;
    lm_delete(lm);
    XiTreeFree(parent);
  }
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
  state.counters["requests_per_page"] = double(requests) / double(pages);
  state.counters["time_per_page"] =
      benchmark::Counter(double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  xi_font_default_clear();
  XinBitmapWindowDestroy(window);
}
BENCHMARK(BM_ListManagerPaging)->Unit(benchmark::kMillisecond);

class Model : public QAbstractTableModel {
public:
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRecords; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole)
      return QVariant();
    ++calls;
    return QStringLiteral("%1/%2").arg(index.row() + 1).arg(index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
      return QVariant();
    return QStringLiteral("Column %1").arg(section);
  }
  mutable int64_t calls = 0;
};

void BM_QTableViewPaging(benchmark::State& state) {
  Application();
  Model model;
  QTableView view;
  view.setModel(&model);
  view.verticalHeader()->hide();
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.horizontalHeader()->setDefaultSectionSize(80);
  view.resize(900, 700);
  view.show();
  const int rowHeight = view.verticalHeader()->defaultSectionSize();
  view.resize(10 * 80 + 40, view.horizontalHeader()->height() + kRows * rowHeight + 4);
  QApplication::processEvents();
  int64_t pages = 0, calls = 0;
  for (auto _ : state) {
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(0);
    model.calls = 0;
    view.viewport()->repaint();
    ++pages;
    while (bar->value() < bar->maximum()) {
      bar->setValue(bar->value() + bar->pageStep());
      view.viewport()->repaint();
      ++pages;
    }
    calls += model.calls;
  }
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
  state.counters["requests_per_page"] = double(calls) / double(pages);
  state.counters["time_per_page"] =
      benchmark::Counter(double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QTableViewPaging)->Unit(benchmark::kMillisecond);

} // namespace
