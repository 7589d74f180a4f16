// Type-ahead search over 100,000 rows of a row-select list, against std::lower_bound.
//
//   BM_ListTypeAhead     the list manager on a bitmap window of the host, its rows sorted on the
//                        searched column ("K000000" to "K099999"): each search starts from the
//                        first record (the text is emptied first, as a backspace to nothing does)
//                        and sets a whole key as the search text; the list walks the records
//                        through its record and cell request callbacks, selects the hit and
//                        shows it; counters: rows visited per search
//   BM_LowerBound        the baseline: std::lower_bound over the same keys in a sorted vector,
//                        with the same upper-case prefix comparison
//
// The targets are spread over the whole list by a fixed stride. Runs offscreen. Figures mean
// something only in a build without sanitizers.
#include "bench/ListBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "host/native/XinBitmapWindow.h"
#include "xi/XiFont.h"
#include "xi/XiTree.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmKeys.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRecordWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRecords = 100000;
constexpr int32_t kSearchCid = 7;

int64_t g_requests = 0;

std::string Key(int32_t record) {
  char text[16];
  std::snprintf(text, sizeof text, "K%06d", record - 1);
  return text;
}

//! The targets of the searches: keys spread over the list.
std::vector<std::string> Targets() {
  std::vector<std::string> targets;
  for (int32_t i = 0; i < 64; ++i)
    targets.push_back(Key(1 + int32_t((int64_t(i) * 7919 * 13) % kRecords)));
  return targets;
}

void Source(LM_CALLBACK_RECORD* record) {
  if (widgetbench::AnswerNumberedRecord(record, kRecords))
    return;
  switch (record->type) {
  case LM_CB_CELL_REQUEST: {
    ++g_requests;
    const std::string key = Key(record->record);
    std::snprintf(record->v.cell.text, size_t(record->v.cell.buffer_size) + 1, "%s", key.c_str());
    break;
  }
  default: break;
  }
}

void BM_ListTypeAhead(benchmark::State& state) {
  widgetbench::Application("bench_typeahead");
  XinWindow* window = XinBitmapWindowCreate(600, 700);
  XiFont font;
  XiFont::Get(&font, 3, 9, 0, 0, 0);
  xi_font_default_set(font);
  void* parent = XiTreeAlloc(8, nullptr);
  LM_SETUP setup{};
  setup.callback = Source;
  setup.top = 4;
  setup.left = 4;
  setup.max_rows = 30;
  setup.attrib = 0x41;
  setup.font = font;
  setup.row_select_mode = 1;
  LM_RECORD* lm = lm_create(window, &setup, parent);
  LM_COLUMN_SETUP column{};
  column.width = 120;
  column.buffer_size = 16;
  column.heading = "Key";
  column.cid = kSearchCid;
  lm_create_column(lm, &column);
  lm->search_column = kSearchCid;
  lm->internal_search = 1;
  lm->recwin->First();
  const std::vector<std::string> targets = Targets();
  size_t next = 0;
  int64_t searches = 0, found = 0;
  g_requests = 0;
  for (auto _ : state) {
    const std::string& target = targets[next++ % targets.size()];
    lm_search_text_set(lm, "");
    lm_search_text_set(lm, target.c_str());
    const int32_t row = lm_first_selected_row(lm);
    found += row >= 0 && Key(lm_get_rec(lm, row)) == target;
    ++searches;
  }
  state.counters["rows_per_search"] = benchmark::Counter(double(g_requests) / double(std::max<int64_t>(searches, 1)));
  state.counters["found"] = benchmark::Counter(double(found) / double(std::max<int64_t>(searches, 1)));
  lm_delete(lm);
  XiTreeFree(parent);
  xi_font_default_clear();
  XinBitmapWindowDestroy(window);
}
BENCHMARK(BM_ListTypeAhead)->Unit(benchmark::kMillisecond);

//! The list's comparison: the row's text upper-cased against the search text, over the search text.
bool Before(const std::string& row, const std::string& search) {
  const size_t shorter = std::min(row.size(), search.size());
  for (size_t i = 0; i < shorter; ++i) {
    const char c = row[i] >= 'a' && row[i] <= 'z' ? char(row[i] - 'a' + 'A') : row[i];
    if (c != search[i])
      return c < search[i];
  }
  return row.size() < search.size();
}

void BM_LowerBound(benchmark::State& state) {
  std::vector<std::string> keys;
  keys.reserve(kRecords);
  for (int32_t record = 1; record <= kRecords; ++record)
    keys.push_back(Key(record));
  const std::vector<std::string> targets = Targets();
  size_t next = 0;
  int64_t found = 0, searches = 0;
  for (auto _ : state) {
    const std::string& target = targets[next++ % targets.size()];
    const auto at = std::lower_bound(keys.begin(), keys.end(), target, Before);
    found += at != keys.end() && *at == target;
    benchmark::DoNotOptimize(at);
    ++searches;
  }
  state.counters["found"] = benchmark::Counter(double(found) / double(std::max<int64_t>(searches, 1)));
}
BENCHMARK(BM_LowerBound)->Unit(benchmark::kMicrosecond);

} // namespace
