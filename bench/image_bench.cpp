// A 4000 x 3000 picture through the image control against a QImage BMP round trip.
//
//   BM_ImageStoreAndShow  the control's picture in its device-independent form
//                         stored into a Binary value (what storing a loaded or
//                         pasted picture does), then that value shown again
//                         (what a change of the bound value does)
//   BM_RunTimeImageStoreAndShow the same through the run-time image of an open
//                         window: the picture the user gave stored into the
//                         bound Binary variable, then the variable's change
//                         shown again
//   BM_QImageBmpRoundTrip the baseline: the same picture written as BMP into a
//                         buffer by QImage and read back
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "client/browser/controls/XiBrImage.h"
#include "core/XiBlob.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "framework/widgets/XiImage.h"
#include "script/XiResScriptVariable.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int32_t kWidth = 4000, kHeight = 3000;
constexpr int32_t kHeaderSize = 40;
constexpr int32_t kRowBytes = kWidth * 3; // 12,000: a multiple of four

void Put32(uint8_t* at, uint32_t number) {
  for (int32_t i = 0; i < 4; ++i)
    at[i] = static_cast<uint8_t>(number >> (8 * i));
}

//! The picture as a 24-bit device-independent bitmap, with a gradient in its pixels.
XiBlob Picture() {
  XiBlob blob(new XiBlobImp);
  blob->Resize(kHeaderSize + kRowBytes * kHeight);
  uint8_t* bytes = blob->GetData();
  std::memset(bytes, 0, kHeaderSize);
  Put32(bytes, kHeaderSize);
  Put32(bytes + 4, kWidth);
  Put32(bytes + 8, kHeight);
  bytes[12] = 1;
  bytes[14] = 24;
  Put32(bytes + 20, kRowBytes * kHeight);
  for (int32_t row = 0; row < kHeight; ++row) {
    uint8_t* line = bytes + kHeaderSize + row * kRowBytes;
    for (int32_t at = 0; at < kRowBytes; ++at)
      line[at] = static_cast<uint8_t>(row + at);
  }
  return blob;
}

void BM_ImageStoreAndShow(benchmark::State& state) {
  widgetbench::StartHost("bench_image", "ImageBench");
  XiImageImp image(1, XiRect());
  image.SetPicture(Picture());
  const XiValue value = XiValue::InitNullOfType(XiValueType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary)), true);
  for (auto _ : state) {
    value->SetBlob(image.GetPicture());
    image.SetPicture(value->GetBlob());
    benchmark::DoNotOptimize(image.GetBitmap());
  }
  if (!image.GetBitmap())
    state.SkipWithError("the picture was not shown");
}

//! Root { Window { Image { Id Value } } } with the window's rectangle.
XiResCompositeProperty WindowWithImageSchema() {
  const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
  const XiResCompositeProperty window = browsertest::AddCompositeProperty(top, "Window", 4000);
  for (const auto& [name, id] : {std::pair{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
    browsertest::AddValueProperty(window, name, id, XiResKind::Short);
  const XiResCompositeProperty image = browsertest::AddCompositeProperty(window, "Image", XiBrImageImp::kTypeId);
  browsertest::AddValueProperty(image, "Id", 1050, XiResKind::Short);
  browsertest::AddValueProperty(image, "Value", 3495, XiResKind::Expression);
  return top;
}

void BM_RunTimeImageStoreAndShow(benchmark::State& state) {
  const std::unique_ptr<XiBrApplication> application = listbench::StartBrowserApplication("bench_image", "ImageBench");
  XiBrImageImp::Register(XiBrImageImp::kTypeId);
  const XiResVariable photo(new XiResScriptVariableImp(
      XiString("Photo"), XiValue::InitNullOfType(XiValueType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary)), true)));
  if (!application->GetContext()->AddVariable(photo, true)) {
    state.SkipWithError("the variable was not added");
    return;
  }
  const XiResWindow window = listbench::OpenTextWindow(
      "Window { Top( 10 ) Left( 10 ) Bottom( 300 ) Right( 400 ) Image { Id( 5 ) Value( Photo ) } }",
      WindowWithImageSchema());
  if (!window) {
    state.SkipWithError("the window did not open");
    return;
  }
  auto& image = static_cast<XiBrImageImp&>(*window->GetInterface()->FindControl(5));
  XiVariableList changes;
  changes.Append(XiVariable(photo.Get()));
  image.SetPicture(Picture()); // the picture the user loaded
  for (auto _ : state) {
    image.PictureChanged(); // what a loaded or pasted picture does: stored into the variable
    image.ValueChanged(changes);
    benchmark::DoNotOptimize(image.GetBitmap());
  }
  const bool shown = image.GetBitmap() != nullptr && !photo->GetValue()->IsNull();
  (void)window->Close(true);
  browsertest::Pump();
  if (!shown)
    state.SkipWithError("the picture was not stored and shown");
}

void BM_QImageBmpRoundTrip(benchmark::State& state) {
  widgetbench::Application("bench_image");
  QImage picture(kWidth, kHeight, QImage::Format_RGB888);
  for (int32_t row = 0; row < kHeight; ++row)
    for (int32_t at = 0; at < kRowBytes; ++at)
      picture.scanLine(row)[at] = static_cast<uchar>(row + at);
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    QImage back;
    benchmark::DoNotOptimize(back.loadFromData(bytes, "BMP"));
  }
}

BENCHMARK(BM_ImageStoreAndShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunTimeImageStoreAndShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QImageBmpRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
