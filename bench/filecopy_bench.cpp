// Copying a 16 MB disk file through the file layer's generic copy (chunks of
// 64,000 bytes read from the source and written to the target, every write
// checked), against std::filesystem::copy_file of the same file.
#include "framework/files/XiFsDiskFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr size_t kBytes = 16u << 20;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

std::string PathOf(const char* name) { return Folder().filePath(name).toStdString(); }

//! The source file, written once.
const std::string& Source() {
  static const std::string path = [] {
    std::string bytes(kBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>(i * 131 + (i >> 9));
    std::ofstream(PathOf("source.bin"), std::ios::binary) << bytes;
    return PathOf("source.bin");
  }();
  return path;
}

void BM_GenericCopy(benchmark::State& state) {
  const XiFsFile source(new XiFsDiskFileImp(Source().c_str()));
  const XiHandle<XiFsDiskFileImp> target(new XiFsDiskFileImp(PathOf("generic.bin").c_str()));
  for (auto _ : state) {
    // The base class's copy: the chunk loop, not the system's copy of two disk files.
    if (!target->XiFsFileImp::CopyFrom(source, true))
      state.SkipWithError("the copy failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_GenericCopy)->Unit(benchmark::kMillisecond);

void BM_StdCopyFile(benchmark::State& state) {
  const std::string target = PathOf("std.bin");
  for (auto _ : state) {
    if (!std::filesystem::copy_file(Source(), target, std::filesystem::copy_options::overwrite_existing))
      state.SkipWithError("the copy failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_StdCopyFile)->Unit(benchmark::kMillisecond);

} // namespace
