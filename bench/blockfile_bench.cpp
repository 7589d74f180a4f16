// The binary block container: writing and reading 5,000 chains of small
// payloads (a few records of 5 to 40 bytes each, as the binary project form
// writes them), against one QFile::readAll of the same file; and rewriting
// every chain, as a save of every resource does (the old chains freed once
// the new root is set), against writing them the first time.
#include "core/XiErrorGroup.h"
#include "resources/binary/XiResBinaryFile.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace {

// The writing benchmarks create their file anew in each iteration, while the two reading ones
// share a single file that PreparedChains writes on first use. Record lengths are not kept in a
// list: writer and reader both derive them from RecordLength, so they have to go through chains
// and records with the same numbering. The first block numbers that WriteChains returns are what
// BM_ReadChains opens the chains by, and a list whose size is not kChains tells a caller that
// writing failed.
constexpr int32_t kChains = 5000;
constexpr int32_t kRecordsPerChain = 6;

// The remainder is 0 to 35, so a length fits the 64-byte record buffers. Chain 3, record 2 gives
// 21 + 26 = 47, remainder 11, hence 16 bytes.
uint32_t RecordLength(int32_t chain, int32_t record) {
  return 5 + static_cast<uint32_t>((chain * 7 + record * 13) % 36);
}

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

XiString FileName(const char* name) { return XiString(Folder().filePath(name).toLatin1()); }

//! Writes every chain; their first blocks, or an empty list on failure.
std::vector<uint32_t> WriteChains(XiResBinaryDataImp& data) {
  std::vector<uint32_t> firsts;
  firsts.reserve(kChains);
  uint8_t record[64] = {};
  for (int32_t chain = 0; chain < kChains; ++chain) {
    XiResBinaryBlock writer = data.NewChain();
    for (int32_t index = 0; index < kRecordsPerChain; ++index) {
      // Only the low byte of the chain number is kept, so chain 300 writes 44; the other bytes
      // stay zero.
      record[0] = static_cast<uint8_t>(chain);
      if (!writer->Write(record, RecordLength(chain, index)))
        return {};
    }
    if (!writer->Close())
      return {};
    firsts.push_back(writer->GetFirstBlock());
  }
  return firsts;
}

//! The prepared file that the reading benchmarks share, with its chains.
const std::vector<uint32_t>& PreparedChains() {
  // The lambda runs once, so a failure is remembered as well: the empty list then makes both
  // reading benchmarks skip. The writing handle goes out of scope before a reader gets the list.
  static const std::vector<uint32_t> firsts = [] {
    XiErrorGroup sink(new XiErrorGroupImp(0));
    XiResBinaryFile data(new XiResBinaryFileImp(FileName("read.krb"), XiResBinaryMode::Create, sink, true));
    return data->IsOpen() ? WriteChains(*data) : std::vector<uint32_t>();
  }();
  return firsts;
}

void BM_WriteChains(benchmark::State& state) {
  XiErrorGroup sink(new XiErrorGroupImp(0));
  for (auto _ : state) {
    // Creating the file and letting go of it at the end of the iteration lie inside the timed
    // loop, so both count.
    XiResBinaryFile data(new XiResBinaryFileImp(FileName("write.krb"), XiResBinaryMode::Create, sink, true));
    const std::vector<uint32_t> firsts = WriteChains(*data);
    if (firsts.size() != kChains)
      state.SkipWithError("writing failed");
    benchmark::DoNotOptimize(firsts.data());
  }
  state.SetItemsProcessed(state.iterations() * kChains);
}
BENCHMARK(BM_WriteChains)->Unit(benchmark::kMillisecond);

void BM_RewriteChains(benchmark::State& state) {
  XiErrorGroup sink(new XiErrorGroupImp(0));
  for (auto _ : state) {
    // The file, its first set of chains and the root chain are made with the clock stopped.
    state.PauseTiming();
    XiResBinaryFile data(new XiResBinaryFileImp(FileName("rewrite.krb"), XiResBinaryMode::Create, sink, true));
    const std::vector<uint32_t> old = WriteChains(*data);
    XiResBinaryBlock root = data->NewChain();
    const uint8_t word[4] = {};
    if (old.size() != kChains || !root->Write(word, 4) || !root->Close() || !data->SetRootOffset(*root))
      state.SkipWithError("preparing failed");
    state.ResumeTiming();
    // The second set is written before any old chain is given up for freeing, so both sets are in
    // the file at this point.
    const std::vector<uint32_t> firsts = WriteChains(*data);
    for (const uint32_t first : old)
      (void)data->FreeChainLater(first);
    if (firsts.size() != kChains || !data->SetRootOffset(*root))
      state.SkipWithError("rewriting failed");
    benchmark::DoNotOptimize(firsts.data());
  }
  state.SetItemsProcessed(state.iterations() * kChains);
}
BENCHMARK(BM_RewriteChains)->Unit(benchmark::kMillisecond);

void BM_ReadChains(benchmark::State& state) {
  const std::vector<uint32_t>& firsts = PreparedChains();
  if (firsts.size() != kChains) {
    state.SkipWithError("preparing failed");
    return;
  }
  XiErrorGroup sink(new XiErrorGroupImp(0));
  uint8_t record[64];
  for (auto _ : state) {
    XiResBinaryFile data(new XiResBinaryFileImp(FileName("read.krb"), XiResBinaryMode::Existing, sink, false));
    uint64_t checksum = 0;
    for (int32_t chain = 0; chain < kChains; ++chain) {
      XiResBinaryBlock reader = data->OpenChain(firsts[static_cast<size_t>(chain)]);
      for (int32_t index = 0; index < kRecordsPerChain; ++index) {
        // The null test has to come first, as the handle is dereferenced right after it.
        if (reader.IsNullHandle() || !reader->Read(record, RecordLength(chain, index))) {
          state.SkipWithError("reading failed");
          return;
        }
        checksum += record[0];
      }
    }
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(state.iterations() * kChains);
}
BENCHMARK(BM_ReadChains)->Unit(benchmark::kMillisecond);

void BM_ReadAllOfTheFile(benchmark::State& state) {
  // This call also writes read.krb if no earlier benchmark did, so the baseline can run alone.
  if (PreparedChains().size() != kChains) {
    state.SkipWithError("preparing failed");
    return;
  }
  qsizetype size = 0;
  for (auto _ : state) {
    QFile file(Folder().filePath("read.krb"));
    if (!file.open(QIODevice::ReadOnly)) {
      state.SkipWithError("opening failed");
      return;
    }
    const QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.constData());
    size = bytes.size();
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ReadAllOfTheFile)->Unit(benchmark::kMillisecond);

} // namespace
