// Resource node trees: batched change notices, and building and walking a tree
// of 100,000 nodes against a QJsonObject of the same shape.
#include "resources/nodes/XiResNode.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <vector>

namespace {

// Measures what it costs to change resource node trees while a watcher may be listening, and to
// build and walk a large tree. The batched runs put their changes between BeginBatch and EndBatch
// on the root, in patterns that either keep every notice apart or let them merge; an unbatched run
// does the same insertions for comparison. The last pair builds a tree of 100,000 nodes and sums
// its leaves, once with nodes and once with Qt's JSON classes. Runs taking an argument use two
// sizes, so that growth in the cost per change shows.
constexpr int32_t kNotices = 10000;
constexpr int32_t kGroups = 100;
// The root is extra and is not counted in the items processed.
constexpr int32_t kLeavesPerGroup = 999; // 100 groups of 1 + 999 nodes: 100,000 nodes

// Counts the notices a node's watcher is told of.
class CountingClient : public XiResNodeClientImp {
  XI_ROOT_IDENTITY(CountingClient)
public:
  // Counts calls, not single changes: where a batch has merged several changes, one call can stand
  // for all of them. The client stores nothing about the node, so the two callbacks below have
  // nothing to release.
  CountingClient() : XiResNodeClientImp(1) {}
  void NodeChanged(const XiResNode&, const XiResNodeUpdate&) override { ++told; }
  void Detach() override {}
  void NodeDestroyed() override {}
  int64_t told = 0;
};

XI_DEFINE_IDENTITY(CountingClient)

struct Schema {
  // One composite property serves both the root and the groups under it, so groups are nested
  // within a node of their own kind.
  XiResCompositeProperty group{new XiResCompositePropertyImp("Group", 1)};
  XiResProperty leaf{new XiResPropertyImp("Leaf", 2, XiResKind::Long)};
};

// 10,000 insertions into a batched root: every one is kept, so the queue
// grows to 10,000 and each merge must not walk it.
void BM_BatchedRootInsertions(benchmark::State& state) {
  Schema schema;
  for (auto _ : state) {
    // A new tree for every pass, because the insertions would otherwise pile up from one pass to
    // the next. Creating and releasing it is part of the measured time.
    const XiResNode root = XiResNodeImp::Create(schema.group, 0, true);
    const XiHandle<CountingClient> client(new CountingClient());
    // Added before the batch opens, so that the watcher is in place for all of the insertions. The
    // local handle keeps the client alive for reading its count afterwards.
    root->AddClient(XiResNodeClient(client.Get()));
    root->BeginBatch();
    for (int64_t index = 0; index < state.range(0); ++index)
      (void)root->AddChild(XiResNodeImp::Create(schema.leaf, 1, false), true);
    root->EndBatch();
    benchmark::DoNotOptimize(client->told);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The second size is four times the first. If the cost per insertion is constant, items per second
// stay level; if each merge walked the queue, they would drop to about a quarter.
BENCHMARK(BM_BatchedRootInsertions)->Arg(kNotices)->Arg(4 * kNotices)->Unit(benchmark::kMillisecond);

// The same insertions delivered one by one, for comparison.
void BM_DirectRootInsertions(benchmark::State& state) {
  Schema schema;
  for (auto _ : state) {
    const XiResNode root = XiResNodeImp::Create(schema.group, 0, true);
    const XiHandle<CountingClient> client(new CountingClient());
    root->AddClient(XiResNodeClient(client.Get()));
    for (int64_t index = 0; index < state.range(0); ++index)
      (void)root->AddChild(XiResNodeImp::Create(schema.leaf, 1, false), true);
    benchmark::DoNotOptimize(client->told);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectRootInsertions)->Arg(kNotices)->Arg(4 * kNotices)->Unit(benchmark::kMillisecond);

// 10,000 value changes of leaves under 10,000 different groups of a batched
// root: no two are siblings, so none merge and the queue grows to 10,000.
void BM_BatchedCousinChanges(benchmark::State& state) {
  Schema schema;
  const XiResNode root = XiResNodeImp::Create(schema.group, 0, true);
  // Handles to the leaves are kept aside so that the timed loop reaches them directly, without
  // searching the tree.
  std::vector<XiResNode> leaves;
  for (int64_t index = 0; index < state.range(0); ++index) {
    const XiResNode group = XiResNodeImp::Create(schema.group, 1, false);
    leaves.push_back(XiResNodeImp::Create(schema.leaf, 1, false));
    (void)group->AddChild(leaves.back(), true);
    (void)root->AddChild(group, true);
  }
  // Attached once the tree is complete, so the building above does not add to its count.
  const XiHandle<CountingClient> client(new CountingClient());
  root->AddClient(XiResNodeClient(client.Get()));
  // Raised before each pass, so that a leaf never receives the value it already holds: the first
  // pass writes 1, the second 2.
  int32_t round = 0;
  for (auto _ : state) {
    ++round;
    root->BeginBatch();
    for (const XiResNode& leaf : leaves)
      (void)leaf->SetValue(XiValue::InitFromLong(round));
    root->EndBatch();
  }
  benchmark::DoNotOptimize(client->told);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BatchedCousinChanges)->Arg(kNotices)->Arg(4 * kNotices)->Unit(benchmark::kMillisecond);

// 10,000 value changes of siblings under a batched node: they merge into one.
void BM_BatchedSiblingChanges(benchmark::State& state) {
  Schema schema;
  // No client is added in this run, so its time includes no watcher's callback, unlike the cousin
  // run above.
  const XiResNode root = XiResNodeImp::Create(schema.group, 0, true);
  const XiResNode group = XiResNodeImp::Create(schema.group, 1, false);
  (void)root->AddChild(group, true);
  std::vector<XiResNode> leaves;
  for (int32_t index = 0; index < kNotices; ++index) {
    leaves.push_back(XiResNodeImp::Create(schema.leaf, 1, false));
    (void)group->AddChild(leaves.back(), true);
  }
  int32_t round = 0;
  for (auto _ : state) {
    ++round;
    root->BeginBatch();
    for (const XiResNode& leaf : leaves)
      (void)leaf->SetValue(XiValue::InitFromLong(round));
    root->EndBatch();
  }
  state.SetItemsProcessed(state.iterations() * kNotices);
}
BENCHMARK(BM_BatchedSiblingChanges)->Unit(benchmark::kMillisecond);

// Depth first, with a node lacking a value counted as 0, so groups and leaves go through the same
// code. The leaves of one group hold 0 to 998 and add up to 498,501; 100 groups give 49,850,100.
int64_t SumLeaves(const XiResNodeImp& node) {
  int64_t sum = node.GetValue() ? node.GetValue().AsLong() : 0;
  for (int32_t index = 0; index < node.ChildCount(); ++index)
    sum += SumLeaves(*node.ChildAt(index));
  return sum;
}

void BM_BuildAndWalkNodeTree(benchmark::State& state) {
  Schema schema;
  for (auto _ : state) {
    const XiResNode root = XiResNodeImp::Create(schema.group, 0, true);
    for (int32_t group = 0; group < kGroups; ++group) {
      const XiResNode node = XiResNodeImp::Create(schema.group, 1, false);
      for (int32_t leaf = 0; leaf < kLeavesPerGroup; ++leaf) {
        const XiResNode child = XiResNodeImp::Create(schema.leaf, 1, false);
        (void)child->SetValue(XiValue::InitFromLong(leaf));
        (void)node->AddChild(child, true);
      }
      (void)root->AddChild(node, true);
    }
    benchmark::DoNotOptimize(SumLeaves(*root));
  }
  state.SetItemsProcessed(state.iterations() * kGroups * (kLeavesPerGroup + 1));
}
BENCHMARK(BM_BuildAndWalkNodeTree)->Unit(benchmark::kMillisecond);

// A group has no "Leaf" and a leaf no "children". Qt reads a missing key as an undefined value,
// which converts to 0 or to an empty array, so the recursion ends at the leaves without a test.
int64_t SumJson(const QJsonObject& object) {
  int64_t sum = object.value(QStringLiteral("Leaf")).toInteger();
  const QJsonArray children = object.value(QStringLiteral("children")).toArray();
  for (const QJsonValue& child : children)
    sum += SumJson(child.toObject());
  return sum;
}

void BM_BuildAndWalkJson(benchmark::State& state) {
  for (auto _ : state) {
    QJsonArray groups;
    for (int32_t group = 0; group < kGroups; ++group) {
      // Filled from the inside out: Qt's JSON containers hold values, so an array changed after it
      // was appended would leave the stored copy as it was.
      QJsonArray leaves;
      for (int32_t leaf = 0; leaf < kLeavesPerGroup; ++leaf)
        leaves.append(QJsonObject{{QStringLiteral("Leaf"), leaf}});
      groups.append(QJsonObject{{QStringLiteral("children"), leaves}});
    }
    const QJsonObject root{{QStringLiteral("children"), groups}};
    benchmark::DoNotOptimize(SumJson(root));
  }
  state.SetItemsProcessed(state.iterations() * kGroups * (kLeavesPerGroup + 1));
}
BENCHMARK(BM_BuildAndWalkJson)->Unit(benchmark::kMillisecond);

} // namespace
