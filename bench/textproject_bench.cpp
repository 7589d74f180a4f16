// Reading a 10 MB text-form project, generated into a temporary folder:
// tokenising its resource file, parsing that file into a resource tree by the
// chain a project reads it with (file stream, parse stream, resource), and
// opening a project whose descriptor lists 10 MB of resource entries; against
// QJsonDocument::fromJson of JSON of the same structure and size. The figure
// to watch is bytes per second, at 1 MB, 10 MB and 100 MB: it must not fall as
// the text grows. The memory cases parse 10 MB and 100 MB in a child process
// each and give the peak resident memory the parse added (peak_MiB, and
// per_byte of the text), tree and all, against QJsonDocument's for the same rows.
//
// Resource file: "Row" composites, each holding 4 long, 4 string and 4
// double elements, until the text holds the size of the case. The JSON is an array of
// objects with the same keys and values.
#include "core/BlockPool.h"
#include "core/XiErrorGroup.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "resources/project/XiResProject.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprStartup.h"

#include <QByteArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr size_t kTextSize = 10 * 1024 * 1024;
constexpr int32_t kFieldsPerKind = 4;
constexpr int32_t kRowId = 1;
constexpr int32_t kFirstFieldId = 10;

const char* const kPrefixes[] = {"Long", "Text", "Ratio"};
const XiResKind kKinds[] = {XiResKind::Long, XiResKind::String, XiResKind::Double};

std::string FieldName(int32_t kind, int32_t index) {
  return kPrefixes[kind] + std::to_string(index);
}

std::string FieldValue(int32_t kind, int32_t row, int32_t index) {
  switch (kind) {
  case 0: return std::to_string(row * 100 + index);
  case 1: return "\"value \\\"quoted\\\" " + std::to_string(index) + "\"";
  default: return std::to_string(row) + ".125";
  }
}

//! The text of the resource file and the JSON of the same rows.
struct Generated {
  std::string text;
  std::string json;
};

const Generated& TheData(size_t size = kTextSize) {
  static std::map<size_t, Generated> made;
  auto found = made.find(size);
  if (found != made.end())
    return found->second;
  Generated& data = made[size];
  data = [size] {
    Generated result;
    result.json = "[";
    for (int32_t row = 0; result.text.size() < size; ++row) {
      result.text += "Row {\n";
      result.json += row == 0 ? "{" : ",{";
      for (int32_t kind = 0; kind < 3; ++kind) {
        for (int32_t index = 0; index < kFieldsPerKind; ++index) {
          const std::string name = FieldName(kind, index);
          const std::string value = FieldValue(kind, row, index);
          result.text += "  " + name + "( " + value + " )\n";
          result.json += (kind + index == 0 ? "\"" : ",\"") + name + "\":" + value;
        }
      }
      result.text += "}\n";
      result.json += "}";
    }
    result.json += "]";
    return result;
  }();
  return data;
}

constexpr size_t kMiB = 1024 * 1024;

//! The text size of a case: its argument in MB.
size_t CaseSize(const benchmark::State& state) { return static_cast<size_t>(state.range(0)) * kMiB; }

//! A line "Name: <kB> kB" of /proc/self/status, in bytes; 0 when missing.
int64_t StatusBytes(const char* name) {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (!file)
    return 0;
  char line[256];
  int64_t bytes = 0;
  const size_t length = std::strlen(name);
  while (std::fgets(line, sizeof line, file)) {
    if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
      bytes = std::atoll(line + length + 1) * 1024;
      break;
    }
  }
  std::fclose(file);
  return bytes;
}

//! Runs the work in a child process and answers the peak resident memory it
//! added over what the child started with, in bytes; -1 when the child failed.
//! The child first gives back the memory the parent's earlier cases left free
//! (pool chunks, heap pages), so the work cannot hide in it, and resets its
//! peak to what it then holds.
template <class Work>
int64_t PeakAddedMemory(Work work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0)
    return -1;
  const pid_t child = fork();
  if (child == 0) {
    BlockPool::CompactAll();
    (void)malloc_trim(0);
    if (std::FILE* peak = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", peak); // resets the peak to the present size
      std::fclose(peak);
    }
    const int64_t start = StatusBytes("VmRSS");
    work();
    const int64_t added = StatusBytes("VmHWM") - start;
    (void)!write(pipeEnds[1], &added, sizeof added);
    _exit(0);
  }
  close(pipeEnds[1]);
  int64_t added = -1;
  ssize_t got = -1;
  do
    got = child < 0 ? -1 : read(pipeEnds[0], &added, sizeof added);
  while (got < 0 && errno == EINTR);
  if (got != sizeof added)
    added = -1;
  close(pipeEnds[0]);
  if (child > 0)
    (void)waitpid(child, nullptr, 0);
  return added;
}

XiResCompositeProperty Schema() {
  XiResCompositeProperty root(new XiResCompositePropertyImp());
  XiResCompositeProperty row(new XiResCompositePropertyImp(XiString("Row"), kRowId));
  row->SetMultiple(true);
  for (int32_t kind = 0; kind < 3; ++kind) {
    for (int32_t index = 0; index < kFieldsPerKind; ++index) {
      const int32_t id = kFirstFieldId + kind * kFieldsPerKind + index;
      (void)row->AddChild(XiResBaseProperty(new XiResPropertyImp(
                              XiString(FieldName(kind, index).c_str()), id, kKinds[kind])),
                          false);
    }
  }
  (void)root->AddChild(row, false);
  root->Renumber();
  return root;
}

//! A descriptor of about 10 MB listing resource entries.
std::string Descriptor() {
  std::string text = "Version( \"1.0\" )\nApplicationName( \"bench\" )\n";
  for (int32_t entry = 0; text.size() < kTextSize; ++entry) {
    const std::string name = "Resource" + std::to_string(entry);
    text += "Resource {\n  Name( " + name + " )\n  FileName( \"res/" + name +
            ".res\" )\n  Comment( \"generated entry\" )\n}\n";
  }
  return text;
}

//! A temporary folder holding the generated files, removed at the end.
class Folder {
public:
  Folder() {
    path_ = (std::filesystem::temp_directory_path() / "krtextproject-XXXXXX").string();
    if (!mkdtemp(path_.data()))
      path_.clear();
  }
  ~Folder() {
    std::error_code ignored;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  bool IsValid() const { return !path_.empty(); }
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

private:
  std::string path_;
};

void BM_TokenizeTextResource(benchmark::State& state) {
  const Folder folder;
  if (!folder.IsValid()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder.Write("data.res", TheData().text);
  const XiError sink(new XiErrorImp);
  for (auto _ : state) {
    XiResFileStream stream(new XiResFileStreamImp(path.c_str(), "", sink, nullptr, ""));
    int64_t tokens = 0;
    while (stream->GetToken())
      ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(TheData().text.size()));
}
BENCHMARK(BM_TokenizeTextResource)->Unit(benchmark::kMillisecond);

//! The tree of the resource file, read by the chain a project reads it with.
XiResNode ParseFile(const std::string& path, const XiResCompositeProperty& schema, const XiError& sink) {
  XiResCharStream file(new XiResFileStreamImp(path.c_str(), "", sink, nullptr, "data"));
  XiResStream parse(new XiResParseImp(file, sink, false));
  XiResource resource(new XiResourceImp(parse, schema, XiResVariableContext(), sink, nullptr, true, true));
  return resource->GetRoot();
}

void BM_ParseTextResource(benchmark::State& state) {
  InstallExprNodeMakers();
  const Folder folder;
  if (!folder.IsValid()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string& text = TheData(CaseSize(state)).text;
  const std::string path = folder.Write("data.res", text);
  const XiResCompositeProperty schema = Schema();
  const XiError sink(new XiErrorGroupImp(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(ParseFile(path, schema, sink));
  if (sink.HasError())
    state.SkipWithError(sink->GetMessage().GetText());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseTextResource)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ParsedTreeMemory(benchmark::State& state) {
  InstallExprNodeMakers();
  const Folder folder;
  if (!folder.IsValid()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string& text = TheData(CaseSize(state)).text;
  const std::string path = folder.Write("data.res", text);
  const XiResCompositeProperty schema = Schema();
  const XiError sink(new XiErrorGroupImp(0));
  int64_t added = 0;
  for (auto _ : state) {
    added = PeakAddedMemory([&] {
      const XiResNode root = ParseFile(path, schema, sink);
      benchmark::DoNotOptimize(root.Get());
    });
  }
  if (added < 0)
    state.SkipWithError("the child process failed");
  state.counters["peak_MiB"] = static_cast<double>(added) / kMiB;
  state.counters["per_byte"] = static_cast<double>(added) / static_cast<double>(text.size());
}
BENCHMARK(BM_ParsedTreeMemory)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_QJsonMemory(benchmark::State& state) {
  const QByteArray json = QByteArray::fromStdString(TheData(CaseSize(state)).json);
  int64_t added = 0;
  for (auto _ : state) {
    added = PeakAddedMemory([&] {
      const QJsonDocument document = QJsonDocument::fromJson(json);
      benchmark::DoNotOptimize(document.isArray());
    });
  }
  if (added < 0)
    state.SkipWithError("the child process failed");
  state.counters["peak_MiB"] = static_cast<double>(added) / kMiB;
  state.counters["per_byte"] = static_cast<double>(added) / static_cast<double>(json.size());
}
BENCHMARK(BM_QJsonMemory)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenTextProject(benchmark::State& state) {
  InstallExprNodeMakers();
  const Folder folder;
  if (!folder.IsValid()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string descriptor = Descriptor();
  const std::string path = folder.Write("big.krp", descriptor);
  const XiError sink(new XiErrorGroupImp(0));
  for (auto _ : state) {
    const XiResProject project(new XiResProjectImp(XiString(path.c_str()), sink, XiString(),
                                                   XiString(), XiResVariableContext(), false,
                                                   true, false));
    benchmark::DoNotOptimize(project->GetResourceCount());
  }
  if (sink.HasError())
    state.SkipWithError(sink->GetMessage().GetText());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(descriptor.size()));
}
BENCHMARK(BM_OpenTextProject)->Unit(benchmark::kMillisecond);

void BM_QJsonFromJson(benchmark::State& state) {
  const QByteArray json = QByteArray::fromStdString(TheData(CaseSize(state)).json);
  for (auto _ : state) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    benchmark::DoNotOptimize(document.isArray());
    if (error.error != QJsonParseError::NoError) {
      state.SkipWithError("invalid JSON");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_QJsonFromJson)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
