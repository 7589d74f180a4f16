// Typing a key in the middle of a 30,000-character multi-line text.
//
//   BM_EngineTypeKey        the text-edit engine on a bitmap window of the host (560 x 420, so
//                           about 30 lines show): one key typed at the caret in the middle of
//                           the text and taken back with a backspace, each through txt_event:
//                           snapshot, edit, incremental line breaking, paint of the changed
//                           lines; counter: keys
//   BM_PlainTextInsert      the baseline: QPlainTextEdit::insertPlainText of one character at a
//                           cursor in the middle of the same text, then deletePreviousChar
//   BM_PlainTextInsertPaint the baseline with the viewport repainted after each key, as the
//                           engine paints its changed lines before it returns
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "host/native/XinBitmapWindow.h"
#include "xi/XiFont.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtRecord.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kLength = 30000;

QApplication& Application() { return widgetbench::Application("bench_textedit"); }

//! Paragraphs of words, a line feed every eight to twelve words.
std::string Text() {
  static const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  std::string text;
  for (int i = 0; text.size() < size_t(kLength); ++i) {
    text += words[i % 8];
    text += (i % 11 == 10) ? "\n" : " ";
  }
  text.resize(kLength);
  return text;
}

int16_t Send(XI_TEXT* text, int32_t key) {
  XinEvent event{};
  event.type = XinEventChar;
  event.key.key = int16_t(key);
  return txt_event(text, &event, 0, nullptr);
}

void BM_EngineTypeKey(benchmark::State& state) {
  Application();
  xi_pref_defaults_restore();
  XinWindow* window = XinBitmapWindowCreate(560, 420);
  void* parent = XiTreeAlloc(8, nullptr);
  XiFont font;
  XiFont::Get(&font, 3, 10, 0, 0, 0);
  XI_TEXT* text = txt_create(window, 540, font, parent, 1, 0, 0);
  text->growable = 1;
  text->back_color = 0xFFFFFF;
  const XinRect rect{10, 10, 410, 550};
  txt_set_rect(text, &rect);
  text->clip_rect = rect;
  const std::string value = Text();
  txt_set_text(text, value.c_str());
  txt_activate(text);
  txt_set_sel(text, kLength / 2, kLength / 2);
  int64_t keys = 0;
  for (auto _ : state) {
    Send(text, 'x');
    Send(text, 8);
    keys += 2;
  }
  state.counters["keys"] = benchmark::Counter(double(keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["lines"] = double(text->line_count);
  txt_destroy(text);
  XiTreeFree(parent);
  XinBitmapWindowDestroy(window);
}
BENCHMARK(BM_EngineTypeKey)->Unit(benchmark::kMicrosecond);

void PlainText(benchmark::State& state, bool paint) {
  Application();
  QPlainTextEdit edit;
  edit.resize(560, 420);
  edit.setPlainText(QString::fromStdString(Text()));
  edit.show();
  QApplication::processEvents();
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(kLength / 2);
  edit.setTextCursor(cursor);
  edit.ensureCursorVisible();
  QApplication::processEvents();
  int64_t keys = 0;
  for (auto _ : state) {
    edit.insertPlainText(QStringLiteral("x"));
    if (paint)
      edit.viewport()->repaint();
    edit.textCursor().deletePreviousChar();
    if (paint)
      edit.viewport()->repaint();
    keys += 2;
  }
  state.counters["keys"] = benchmark::Counter(double(keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainTextInsert(benchmark::State& state) { PlainText(state, false); }
BENCHMARK(BM_PlainTextInsert)->Unit(benchmark::kMicrosecond);

void BM_PlainTextInsertPaint(benchmark::State& state) { PlainText(state, true); }
BENCHMARK(BM_PlainTextInsertPaint)->Unit(benchmark::kMicrosecond);

} // namespace
