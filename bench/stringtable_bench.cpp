// GetString through a loaded string table against a QHash lookup of the same
// texts, for tables of 100, 1,000 and 10,000 strings asked in shuffled order.
// A table reads each text again through its origin at every lookup unless
// the origin's source counts its changes:
//
//   BM_GetString_StringTable          origins in memory that never change (and say so):
//                                     the texts read once are kept
//   BM_GetString_UncountedSource      origins in memory that do not count their changes,
//                                     as a text file others may write: every lookup reads
//                                     again (a node made and given its value)
//   BM_ReadAgain_UncountedSource      what every lookup over such a source must do at
//                                     least: read the Text node again through its origin
//                                     and take its value as text, without a table
//   BM_GetString_BinaryProject        the tables stored in a binary project, whose
//                                     container counts its changes
//   BM_GetString_BinaryProjectFirstRead  what reading each text the first time costs
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResOrigin.h"
#include "resources/project/XiResProject.h"
#include "resources/project/XiStringTable.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

//! Reads a Text node for the offset it was sought to from texts in memory.
class MemorySource : public XiResStreamImp {
public:
  MemorySource(const std::vector<std::string>& texts, bool counted) : texts_(texts), counted_(counted) {}

  //! The texts never change: a counted source stays at its first version.
  bool GetContentVersion(uint64_t& version) const override {
    version = 0;
    return counted_;
  }

  bool SeekOrigin(const XiResOffset& origin) override {
    const XiHandle<XiResOffsetTextImp> text = XiHandle<XiResOffsetTextImp>::Cast(origin);
    sought_ = text ? text->GetOffset() : -1;
    return text.IsSet();
  }

  bool ReadNode(const XiResBaseProperty&, const XiResVariableContext&, XiResNode& node) override {
    if (sought_ < 0 || sought_ >= static_cast<int32_t>(texts_.size()))
      return false;
    node = XiResNodeImp::Create(definition_, 1, false);
    return node->SetValue(XiValue::InitFromText(texts_[static_cast<size_t>(sought_)].c_str()));
  }

private:
  const std::vector<std::string>& texts_;
  const bool counted_;
  int32_t sought_ = -1;
  XiResBaseProperty definition_{new XiResPropertyImp("Text", XiStringTable::kTextId, XiResKind::String)};
};

std::vector<std::string> Texts(int32_t count) {
  std::vector<std::string> texts;
  for (int32_t id = 0; id < count; ++id)
    texts.push_back("Message number " + std::to_string(id) + " of the catalogue");
  return texts;
}

std::vector<int32_t> ShuffledIds(int32_t count) {
  std::vector<int32_t> ids(static_cast<size_t>(count));
  std::iota(ids.begin(), ids.end(), 0);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(2024));
  return ids;
}

//! The texts as the tree of a string-table resource, ids 0 .. count - 1; each
//! text's origin is its place in the source when one is given.
XiResNode TableTree(const std::vector<std::string>& texts, const XiResStream& source = XiResStream()) {
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp("Strings", 0)));
  for (int32_t id = 0; id < static_cast<int32_t>(texts.size()); ++id) {
    (void)writer.Begin(XiStringTable::kStringId, XiResKind::Composite);
    (void)writer.Begin(XiStringTable::kIdId, XiResKind::Short);
    (void)writer.AddValue(XiValue::InitFromLong(id));
    (void)writer.Begin(XiStringTable::kTextId, XiResKind::String);
    (void)writer.AddValue(XiValue::InitFromText(texts[static_cast<size_t>(id)].c_str()));
    if (source) {
      const XiResOffset origin(new XiResOffsetTextImp(id));
      origin->SetStream(source);
      writer.GetCurrent()->SetOrigin(origin);
    }
    (void)writer.End(XiStringTable::kStringId);
  }
  return writer.GetRoot();
}

//! Fills the catalogue with one table of the texts, ids 0 .. count - 1.
void LoadCatalogue(const std::vector<std::string>& texts, bool counted) {
  const XiResStream source(new MemorySource(texts, counted));
  const XiResNode tree = TableTree(texts, source);
  ClearStringTables();
  const XiResource reader(new XiResourceImp(tree, XiError(new XiErrorImp())));
  AddStringTable(*reader);
}

void RunMemoryTable(benchmark::State& state, bool counted) {
  const auto count = static_cast<int32_t>(state.range(0));
  const std::vector<std::string> texts = Texts(count);
  LoadCatalogue(texts, counted);
  const std::vector<int32_t> ids = ShuffledIds(count);
  size_t next = 0;
  for (auto _ : state) {
    XiString text;
    GetString(text, ids[next]);
    benchmark::DoNotOptimize(text.GetText());
    next = next + 1 == ids.size() ? 0 : next + 1;
  }
  XiString first;
  if (GetString(first, 0).Compare(XiString(texts[0].c_str()), 0) != 0)
    state.SkipWithError("texts not found");
  ClearStringTables();
  state.SetItemsProcessed(state.iterations());
}

void BM_GetString_StringTable(benchmark::State& state) {
  RunMemoryTable(state, true);
}
BENCHMARK(BM_GetString_StringTable)->Arg(100)->Arg(1000)->Arg(10000);

void BM_GetString_UncountedSource(benchmark::State& state) {
  RunMemoryTable(state, false);
}
BENCHMARK(BM_GetString_UncountedSource)->Arg(100)->Arg(10000);

//! The origins of the texts in an uncounted source read again in shuffled
//! order, each node's value taken as text: the floor of an uncounted lookup.
void BM_ReadAgain_UncountedSource(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const std::vector<std::string> texts = Texts(count);
  const XiResStream source(new MemorySource(texts, false));
  std::vector<XiResOffset> origins;
  for (int32_t id = 0; id < count; ++id) {
    origins.emplace_back(new XiResOffsetTextImp(id));
    origins.back()->SetStream(source);
  }
  const std::vector<int32_t> ids = ShuffledIds(count);
  size_t next = 0;
  for (auto _ : state) {
    const XiResNode node = origins[static_cast<size_t>(ids[next])]->ReadNode();
    const XiString text = node ? node->GetValue().AsString() : XiString();
    benchmark::DoNotOptimize(text.GetText());
    next = next + 1 == ids.size() ? 0 : next + 1;
  }
  if (origins[0]->ReadNode()->GetValue().AsString().Compare(XiString(texts[0].c_str()), 0) != 0)
    state.SkipWithError("texts not read");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAgain_UncountedSource)->Arg(100)->Arg(10000);

//! Writes the texts as the string table of a binary project in the folder
//! and answers the project opened for reading; an empty handle on failure.
XiResProject BinaryProject(const std::vector<std::string>& texts, const QTemporaryDir& folder,
                           const XiError& sink) {
  const XiString path((folder.path() + "/strings.krb").toLatin1());
  {
    const XiResProject project(new XiResProjectImp(path, sink, XiString(), XiString(), XiString(),
                                                   XiString("1.0"), 1));
    if (!project->AddResourceById(XiString("Strings"), XiString(), 0, true, XiString(), XiString()) ||
        !project->WriteResource(XiString("Strings"), TableTree(texts), XiString(), false) ||
        !project->Save())
      return XiResProject();
  }
  return XiResProject(new XiResProjectImp(path, sink, XiString(), XiString("1.0"), XiResVariableContext(),
                                          false, false, false));
}

//! The texts of ids 0 .. count - 1 in a binary project of a temporary folder,
//! opened for reading (an empty project handle when it was not written).
struct BinaryTable {
  explicit BinaryTable(int32_t count) : texts(Texts(count)), project(BinaryProject(texts, folder, sink)) {}
  const std::vector<std::string> texts;
  const QTemporaryDir folder;
  const XiError sink{new XiErrorGroupImp(0)};
  const XiResProject project;
};

//! Lookups in a table that keeps what it read: every text is read once from
//! the file before the timing starts (BM_GetString_BinaryProjectFirstRead
//! gives what those first reads cost).
void BM_GetString_BinaryProject(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const BinaryTable table(count);
  const std::vector<std::string>& texts = table.texts;
  const XiError& sink = table.sink;
  const XiResProject& project = table.project;
  if (!project) {
    state.SkipWithError("project not written");
    return;
  }
  ClearStringTables();
  project->AddProjectStringTables();
  const std::vector<int32_t> ids = ShuffledIds(count);
  for (const int32_t id : ids) {
    XiString text;
    GetString(text, id);
  }
  size_t next = 0;
  for (auto _ : state) {
    XiString text;
    GetString(text, ids[next]);
    benchmark::DoNotOptimize(text.GetText());
    next = next + 1 == ids.size() ? 0 : next + 1;
  }
  XiString first;
  if (sink.HasError() || GetString(first, 0).Compare(XiString(texts[0].c_str()), 0) != 0)
    state.SkipWithError("texts not found");
  ClearStringTables();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetString_BinaryProject)->Arg(100)->Arg(1000)->Arg(10000);

//! The first lookup of every text of a freshly added table, which reads the
//! text's node from the file: the time is per text.
void BM_GetString_BinaryProjectFirstRead(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const BinaryTable table(count);
  const XiError& sink = table.sink;
  const XiResProject& project = table.project;
  if (!project) {
    state.SkipWithError("project not written");
    return;
  }
  const std::vector<int32_t> ids = ShuffledIds(count);
  for (auto _ : state) {
    state.PauseTiming();
    ClearStringTables();
    project->AddProjectStringTables();
    state.ResumeTiming();
    for (const int32_t id : ids) {
      XiString text;
      GetString(text, id);
      benchmark::DoNotOptimize(text.GetText());
    }
  }
  if (sink.HasError())
    state.SkipWithError("texts not found");
  ClearStringTables();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GetString_BinaryProjectFirstRead)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Lookup_QHash(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const std::vector<std::string> texts = Texts(count);
  QHash<int32_t, QByteArray> hash;
  for (int32_t id = 0; id < count; ++id)
    hash.insert(id, QByteArray(texts[static_cast<size_t>(id)].c_str()));
  const std::vector<int32_t> ids = ShuffledIds(count);
  size_t next = 0;
  for (auto _ : state) {
    const QByteArray text = hash.value(ids[next]);
    benchmark::DoNotOptimize(text.constData());
    next = next + 1 == ids.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lookup_QHash)->Arg(100)->Arg(1000)->Arg(10000);

} // namespace
