// The binary project form: writing 5,000 resources of a few nodes each (a
// title, a size, a flag, a nested composite and an expression) into one block
// container file through the binary writer, reading them all back through the
// binary reader and the reading loop, and both in one go.
#include "core/XiErrorGroup.h"
#include "resources/binary/XiResBinaryFile.h"
#include "resources/binary/XiResBinaryStream.h"
#include "resources/binary/XiResOutputBinary.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace {

// Builds a fixed set of resource trees in memory once and moves them through a block file in a
// temporary folder. WriteResources gives each tree a chain of its own and returns the chains'
// first block numbers, which are all that ReadResources needs to find them again. Reading is
// checked by counting top-level elements, five for each resource. The benchmarks differ in which
// half is inside the timed loop, and each uses its own file name.
constexpr int32_t kResources = 5000;

// Made on first use and removed at program exit, so the files of all three benchmarks last for the
// whole run.
QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

XiString FileName(const char* name) { return XiString(Folder().filePath(name).toLatin1()); }

// The name is left empty, so a property is told apart by its id and kind alone.
XiResBaseProperty Unnamed(int32_t id, XiResKind kind) {
  return XiResBaseProperty(new XiResPropertyImp(XiString(), id, kind));
}

// Children are numbered from 1 in the order added: the first gets ChildCount() + 1 = 1, the second
// 2. The node is returned so that the caller can set its value or add children below it.
XiResNode Add(const XiResNode& parent, const XiResBaseProperty& definition) {
  const XiResNode node = XiResNodeImp::Create(definition, parent->ChildCount() + 1, false);
  (void)parent->AddChild(node, true); // a new node is always taken
  return node;
}

//! Title, Width, Visible, Frame { Left, Top }, Filter: five elements at the top.
XiResNode MakeResource(int32_t index) {
  // The values vary with the index. For 1000 they are "Window number 1000", 3000, false, a frame
  // of 360 (1000 % 640) and 40 (1000 % 480), and the filter Customer.Total > 1000.
  const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  XiString title;
  title.Format("Window number %d", index);
  (void)Add(root, Unnamed(10, XiResKind::String))->SetValue(XiValue::InitFromString(title));
  (void)Add(root, Unnamed(11, XiResKind::Long))->SetValue(XiValue::InitFromLong(index * 3));
  (void)Add(root, Unnamed(12, XiResKind::Bool))->SetValue(XiValue::InitFromBool(index % 2));
  // Left and Top hang below this node and not below the root, so the frame counts as one top-level
  // element.
  const XiResNode frame = Add(root, XiResBaseProperty(new XiResCompositePropertyImp(XiString(), 13)));
  (void)Add(frame, Unnamed(14, XiResKind::Short))->SetValue(XiValue::InitFromShort(static_cast<int16_t>(index % 640)));
  (void)Add(frame, Unnamed(15, XiResKind::Short))->SetValue(XiValue::InitFromShort(static_cast<int16_t>(index % 480)));
  // The expression is only written and read, never evaluated, so Customer.Total need not exist
  // anywhere.
  const XiExpr filter = XiExprBinaryImp::Make(XiExprOperator::Greater,
                                              XiExprIdentifierImp::Make(XiString("Customer.Total")),
                                              XiExprValueImp::Make(XiValue::InitFromLong(index)));
  (void)Add(root, Unnamed(16, XiResKind::Expression))->SetExpression(filter);
  return root;
}

const std::vector<XiResNode>& Resources() {
  static const std::vector<XiResNode> resources = [] {
    // Runs before the first tree is built. As writing also goes through Resources, the makers are
    // in place before anything is read back.
    InstallExprNodeMakers();
    std::vector<XiResNode> made;
    made.reserve(kResources);
    for (int32_t index = 0; index < kResources; ++index)
      made.push_back(MakeResource(index));
    return made;
  }();
  return resources;
}

//! Writes every resource as a chain; their first blocks, or an empty list on failure.
std::vector<uint32_t> WriteResources(const XiResBinaryData& data, const XiError& sink) {
  std::vector<uint32_t> firsts;
  firsts.reserve(kResources);
  for (const XiResNode& resource : Resources()) {
    const XiResBinaryBlock chain = data->NewChain();
    const XiResOutput writer(new XiResOutputBinaryImp(chain, sink));
    // The chain must be closed after the write and before its first block is taken. One failure
    // drops the whole list, which callers notice because its size is not kResources.
    if (!resource->Write(writer, false, false) || !chain->Close())
      return {};
    firsts.push_back(chain->GetFirstBlock());
  }
  return firsts;
}

//! Reads every chain into a resource; the elements read in all.
int64_t ReadResources(const XiResBinaryData& data, const std::vector<uint32_t>& firsts,
                      const XiError& sink) {
  const XiResBaseProperty rootDefinition(new XiResCompositePropertyImp());
  int64_t elements = 0;
  for (uint32_t first : firsts) {
    // Each chain gets its own stream, while the root definition and the error sink are shared by
    // all of them.
    const XiResStream stream(new XiResBinaryStreamImp(data, data->OpenChain(first), sink, false, false));
    // Constructing the resource does the reading; the root is used right afterwards with no
    // further call.
    const XiResource resource(new XiResourceImp(stream, rootDefinition, XiResVariableContext(), sink,
                                                nullptr, false, true));
    // Counts direct children only: 5 for each resource, 25,000 for the full set.
    elements += resource->GetRoot()->ChildCount();
  }
  return elements;
}

// The resources are built before the loop, so the first iteration does not pay for them.
void BM_WriteResources(benchmark::State& state) {
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  (void)Resources();
  for (auto _ : state) {
    // The file is created anew in each iteration, and the handle is released at the end of the
    // loop body, so both fall within the measured time.
    const XiResBinaryFile data(new XiResBinaryFileImp(FileName("write.krb"), XiResBinaryMode::Create, sink, true));
    const std::vector<uint32_t> firsts = WriteResources(data, sink);
    if (firsts.size() != kResources)
      state.SkipWithError("writing failed");
    benchmark::DoNotOptimize(firsts.data());
  }
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_WriteResources)->Unit(benchmark::kMillisecond);

void BM_ReadResources(benchmark::State& state) {
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  // Written once, untimed, and then read through the same object, which stays open for the whole
  // benchmark.
  const XiResBinaryFile data(new XiResBinaryFileImp(FileName("read.krb"), XiResBinaryMode::Create, sink, true));
  const std::vector<uint32_t> firsts = WriteResources(data, sink);
  if (firsts.size() != kResources) {
    state.SkipWithError("preparing failed");
    return;
  }
  for (auto _ : state) {
    const int64_t elements = ReadResources(data, firsts, sink);
    // The sink is checked as well as the count, so an error reported along the way fails the run
    // even when 25,000 elements arrive.
    if (elements != int64_t{kResources} * 5 || sink->HasError())
      state.SkipWithError("reading failed");
    benchmark::DoNotOptimize(elements);
  }
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_ReadResources)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadBack(benchmark::State& state) {
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  (void)Resources();
  for (auto _ : state) {
    const XiResBinaryFile data(new XiResBinaryFileImp(FileName("both.krb"), XiResBinaryMode::Create, sink, true));
    const std::vector<uint32_t> firsts = WriteResources(data, sink);
    const int64_t elements = ReadResources(data, firsts, sink);
    // One check covers both halves: a failed write returns no blocks, so nothing is read and the
    // count is 0 instead of 25,000.
    if (elements != int64_t{kResources} * 5)
      state.SkipWithError("round trip failed");
    benchmark::DoNotOptimize(elements);
  }
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_WriteAndReadBack)->Unit(benchmark::kMillisecond);

} // namespace
