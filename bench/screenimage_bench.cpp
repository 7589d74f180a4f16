// The screen-image comparison of a playback over a 1280 x 1024 image of 24 bits:
// the pixel walk that marks the differing pixels, against memcmp of the pixel
// rows, for alike images and for images that differ in one pixel.
#include "recorder/XiBrTestBitmap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 1024;

std::vector<uint8_t> MakeImage() {
  const int32_t stride = XiBrTestBitmap::RowStride(kWidth, 24);
  std::vector<uint8_t> bytes(54 + static_cast<size_t>(stride) * kHeight, 0);
  const auto put = [&bytes](size_t at, uint32_t value) {
    for (int index = 0; index < 4; ++index)
      bytes[at + index] = static_cast<uint8_t>(value >> (8 * index));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, static_cast<uint32_t>(bytes.size()));
  put(10, 54);
  put(14, 40);
  put(18, kWidth);
  put(22, kHeight);
  bytes[28] = 24;
  for (size_t index = 54; index < bytes.size(); ++index)
    bytes[index] = static_cast<uint8_t>(index * 31);
  return bytes;
}

void Images(XiBrTestBitmap& saved, XiBrTestBitmap& taken, bool differ) {
  std::vector<uint8_t> bytes = MakeImage();
  (void)saved.Parse(bytes);
  if (differ)
    bytes[bytes.size() / 2] ^= 1;
  (void)taken.Parse(bytes);
}

void BM_MarkDifferences(benchmark::State& state) {
  XiBrTestBitmap saved;
  XiBrTestBitmap taken;
  Images(saved, taken, state.range(0) != 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(XiBrTestBitmap::MarkDifferences(saved, taken, 0xFF0000, 0x00FF00));
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_MarkDifferences)->Arg(0)->Arg(1);

void BM_Memcmp(benchmark::State& state) {
  XiBrTestBitmap saved;
  XiBrTestBitmap taken;
  Images(saved, taken, state.range(0) != 0);
  const size_t size = static_cast<size_t>(XiBrTestBitmap::RowStride(kWidth, 24)) * kHeight;
  for (auto _ : state)
    benchmark::DoNotOptimize(std::memcmp(saved.Pixels(), taken.Pixels(), size));
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_Memcmp)->Arg(0)->Arg(1);

} // namespace
