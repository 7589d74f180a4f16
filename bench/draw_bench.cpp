// Native drawing on a 1280 x 1024 surface against bare QPainter on a QImage.
//
//   BM_NativeRectangles  100,000 rectangles drawn with XinWindowRectDraw into a
//                        bitmap window of 1280 x 1024 (pen and brush of the
//                        drawing tools, the platform's pixel rules), inside one
//                        XinWindowDrawBegin / XinWindowDrawEnd bracket
//   BM_BareRectangles    the baseline: the same rectangles with QPainter::drawRect
//                        on a 1280 x 1024 QImage
//   BM_NativeTexts       10,000 texts drawn with XinWindowTextDraw in a mapped
//                        10-point Arial font (baseline placement, Windows-1252 text)
//   BM_BareTexts         the baseline: QPainter::drawText of the same texts
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "host/native/XinBitmapWindow.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRectangles = 100000;
constexpr int kTexts = 10000;
constexpr int kWidth = 1280, kHeight = 1024;

QApplication& Application() { return widgetbench::Application("bench_draw"); }

//! The rectangle of draw number i: spread over the surface, of varying size.
XinRect RectangleOf(int i) {
  const int left = (i * 37) % (kWidth - 64), top = (i * 53) % (kHeight - 64);
  return XinRect{top, left, top + 8 + i % 56, left + 8 + (i * 7) % 56};
}

void BM_NativeRectangles(benchmark::State& state) {
  Application();
  XinWindow* window = XinBitmapWindowCreate(kWidth, kHeight);
  const XinBrush brush{1, 0x3060A0};
  XinWindowBrushSet(window, &brush);
  for (auto _ : state) {
    XinWindowDrawBegin(window);
    for (int i = 0; i < kRectangles; ++i) {
      const XinRect rect = RectangleOf(i);
      XinWindowRectDraw(window, &rect);
    }
    XinWindowDrawEnd(window);
  }
  state.SetItemsProcessed(state.iterations() * kRectangles);
  XinBitmapWindowDestroy(window);
  QCoreApplication::sendPostedEvents();
}
BENCHMARK(BM_NativeRectangles)->Unit(benchmark::kMillisecond);

void BM_BareRectangles(benchmark::State& state) {
  Application();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(0x30, 0x60, 0xA0));
    for (int i = 0; i < kRectangles; ++i) {
      const XinRect rect = RectangleOf(i);
      painter.drawRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRectangles);
}
BENCHMARK(BM_BareRectangles)->Unit(benchmark::kMillisecond);

const char* const kWords[] = {"Customer", "Invoice 10432", "Total: 1,250.00", "caf\xE9 \x95 ready", "Quantity"};

void BM_NativeTexts(benchmark::State& state) {
  Application();
  XinWindow* window = XinBitmapWindowCreate(kWidth, kHeight);
  XinFont* font = XinFontCreate();
  XinFontFamilySet(font, 3);
  XinFontSizeSet(font, 10);
  XinWindowFontMap(window, font);
  for (auto _ : state) {
    XinWindowDrawBegin(window);
    for (int i = 0; i < kTexts; ++i)
      XinWindowTextDraw(window, font, (i * 37) % (kWidth - 120), 20 + (i * 53) % (kHeight - 40), kWords[i % 5], -1);
    XinWindowDrawEnd(window);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
  XinFontDestroy(font);
  XinBitmapWindowDestroy(window);
  QCoreApplication::sendPostedEvents();
}
BENCHMARK(BM_NativeTexts)->Unit(benchmark::kMillisecond);

void BM_BareTexts(benchmark::State& state) {
  Application();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(13);
  QStringList words;
  for (const char* word : kWords)
    words.append(QString::fromLatin1(word));
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < kTexts; ++i)
      painter.drawText((i * 37) % (kWidth - 120), 20 + (i * 53) % (kHeight - 40), words[i % 5]);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_BareTexts)->Unit(benchmark::kMillisecond);

} // namespace
