/*
 * Checks what clients hear when nodes of a small tree change, gain or lose children, or close.
 * Each test attaches recording clients, acts on the tree and compares what was told: the node the
 * client watches, the two codes, the node concerned, the former parent on a removal, and node2.
 * Notices climb from the node concerned to the clients above it. An open batch on a node holds
 * them back and merges them until its outermost end, while a suspension replaces them all with a
 * single notice.
 */
#include "resources/nodes/XiResNodeUpdate.h"

#include "resources/nodes/XiResNode.h"
#include "resources/tests/ResTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using restest::RecordingClient;
using restest::Told;

// A tree of root (or plain top), two composites a and b, and value leaves a1,
// a2 under a and b1 under b; clients may watch any node.
class NoticeTree : public ::testing::Test {
protected:
  // A second call replaces the whole tree, so a test that wants a root on top must call it before
  // attaching clients.
  void Build(bool topIsRoot) {
    top = XiResNodeImp::Create(composite, 0, topIsRoot);
    a = Node(composite);
    b = Node(composite);
    a1 = Node(value);
    a2 = Node(value);
    b1 = Node(value);
    ASSERT_TRUE(top->AddChild(a, true));
    ASSERT_TRUE(top->AddChild(b, true));
    ASSERT_TRUE(a->AddChild(a1, true));
    ASSERT_TRUE(a->AddChild(a2, true));
    ASSERT_TRUE(b->AddChild(b1, true));
  }
  void SetUp() override { Build(false); }

  XiResNode Node(const XiResBaseProperty& definition) { return XiResNodeImp::Create(definition, 1, false); }
  // The returned handle lets the test read what the client heard, even after the node has dropped
  // it.
  XiHandle<RecordingClient> Watch(const XiResNode& node, int32_t mode = 1) {
    XiHandle<RecordingClient> client(new RecordingClient(mode));
    node->AddClient(XiResNodeClient(client.Get()));
    return client;
  }
  // ASSERT_TRUE returns from the enclosing function, which therefore has to be void.
  static void Change(const XiResNode& node, int32_t number) {
    ASSERT_TRUE(node->SetValue(XiValue::InitFromLong(number)));
  }

  XiResCompositeProperty composite{new XiResCompositePropertyImp("Group", 10)};
  XiResProperty value{new XiResPropertyImp("Value", 11, XiResKind::Long)};
  XiResNode top, a, b, a1, a2, b1;
};

TEST_F(NoticeTree, AGrandparentClientLearnsOfEveryChangeBelowIt) {
  const auto client = Watch(top);
  Change(a1, 5);
  const XiResNode added = Node(value);
  ASSERT_TRUE(b->AddChild(added, true));
  ASSERT_TRUE(a->RemoveChild(a2));
  ASSERT_EQ(client->told.size(), 3u);
  // A client two levels up hears code 3 each time, while the second code keeps what really
  // happened: 3 for the change, 1 for the insertion, 2 for the removal. The last value is the
  // child of top through which the notice came, a or b.
  EXPECT_EQ(client->told[0], (Told{top.Get(), 3, 3, a1.Get(), nullptr, a.Get()}));
  EXPECT_EQ(client->told[1], (Told{top.Get(), 3, 1, added.Get(), nullptr, b.Get()}));
  EXPECT_EQ(client->told[2], (Told{top.Get(), 3, 2, a2.Get(), a.Get(), a.Get()}));
}

TEST_F(NoticeTree, TheNodeConcernedHearsTheCodeItself) {
  const auto client = Watch(a);
  const XiResNode added = Node(value);
  ASSERT_TRUE(a->AddChild(added, true));
  ASSERT_TRUE(a->RemoveChild(added));
  Change(a1, 2);
  ASSERT_EQ(client->told.size(), 3u);
  // At the parent itself both codes agree, and node2 is the child concerned.
  EXPECT_EQ(client->told[0], (Told{a.Get(), 1, 1, added.Get(), nullptr, added.Get()}));
  EXPECT_EQ(client->told[1], (Told{a.Get(), 2, 2, added.Get(), a.Get(), added.Get()}));
  EXPECT_EQ(client->told[2], (Told{a.Get(), 3, 3, a1.Get(), nullptr, a1.Get()}));
}

TEST_F(NoticeTree, TwoNewChildrenOfABatchedNodeBecomeOneChangeOfIt) {
  const auto client = Watch(a);
  a->BeginBatch();
  ASSERT_TRUE(a->AddChild(Node(value), true));
  ASSERT_TRUE(a->AddChild(Node(value), true));
  EXPECT_TRUE(client->told.empty());
  // Merging happens as notices arrive and not at the end of the batch: the second insertion has
  // already absorbed the first and turned into a change of a.
  EXPECT_EQ(a->PendingCount(), 1);
  a->EndBatch();
  ASSERT_EQ(client->told.size(), 1u);
  EXPECT_EQ(client->told[0], (Told{a.Get(), 3, 3, a.Get(), nullptr, a.Get()}));
}

TEST_F(NoticeTree, ABatchedRootKeepsEveryInsertion) {
  // The exception for roots is what this case is about; under a plain top the two insertions would
  // become one change of top.
  Build(true);
  const auto client = Watch(top);
  top->BeginBatch();
  const XiResNode first = Node(value);
  const XiResNode second = Node(value);
  ASSERT_TRUE(top->AddChild(first, true));
  ASSERT_TRUE(top->AddChild(second, true));
  top->EndBatch();
  ASSERT_EQ(client->told.size(), 2u);
  EXPECT_EQ(client->told[0], (Told{top.Get(), 1, 1, first.Get(), nullptr, first.Get()}));
  EXPECT_EQ(client->told[1], (Told{top.Get(), 1, 1, second.Get(), nullptr, second.Get()}));
}

TEST_F(NoticeTree, SiblingChangesReachABatchedAncestorAsOneChangeOfTheirParent) {
  // Being a root makes no difference here, because the changes merge under a, which is a plain
  // node.
  for (bool topIsRoot : {false, true}) {
    Build(topIsRoot);
    const auto client = Watch(top);
    top->BeginBatch();
    Change(a1, 1);
    Change(a2, 2);
    // The queue already holds a change of a by now, made from the first two, so this third change
    // is covered by it and dropped.
    Change(a1, 3);
    top->EndBatch();
    ASSERT_EQ(client->told.size(), 1u) << topIsRoot;
    EXPECT_EQ(client->told[0], (Told{top.Get(), 3, 3, a.Get(), nullptr, a.Get()})) << topIsRoot;
  }
}

TEST_F(NoticeTree, AnInsertionAndItsRemovalInOneBatchCancel) {
  const auto client = Watch(top);
  top->BeginBatch();
  const XiResNode added = Node(value);
  ASSERT_TRUE(top->AddChild(added, true));
  // The removal finds the queued insertion of the same node and takes it away, leaving nothing to
  // deliver.
  ASSERT_TRUE(top->RemoveChild(added));
  top->EndBatch();
  EXPECT_TRUE(client->told.empty());
}

TEST_F(NoticeTree, AChangeInsideANewChildIsCoveredByTheInsertion) {
  const auto client = Watch(top);
  top->BeginBatch();
  const XiResNode added = Node(composite);
  const XiResNode leaf = Node(value);
  // Added is not yet part of the tree, so this insertion does not reach top.
  ASSERT_TRUE(added->AddChild(leaf, true));
  ASSERT_TRUE(top->AddChild(added, true));
  Change(leaf, 4);
  // Leaf is the only child of added, so this changes the same node a second time.
  Change(added->ChildAt(0), 5);
  top->EndBatch();
  ASSERT_EQ(client->told.size(), 1u);
  EXPECT_EQ(client->told[0], (Told{top.Get(), 1, 1, added.Get(), nullptr, added.Get()}));
}

TEST_F(NoticeTree, ARemovalDropsTheNoticesInsideTheRemovedSubtree) {
  const auto client = Watch(top);
  top->BeginBatch();
  // This change waits in the queue of top until the removal of b, which erases it because b1 lies
  // inside b.
  Change(b1, 1);
  ASSERT_TRUE(top->RemoveChild(b));
  top->EndBatch();
  ASSERT_EQ(client->told.size(), 1u);
  EXPECT_EQ(client->told[0], (Told{top.Get(), 2, 2, b.Get(), top.Get(), b.Get()}));
}

TEST_F(NoticeTree, ASuspensionEndsWithExactlyOneNotice) {
  const auto client = Watch(top);
  top->Suspend();
  Change(a1, 1);
  ASSERT_TRUE(top->AddChild(Node(value), true));
  ASSERT_TRUE(b->RemoveChild(b1));
  top->Delete();
  EXPECT_TRUE(client->told.empty());
  // A suspension is closed by EndBatch, the same call that closes a batch. The one notice then has
  // code 6 and names top itself, with no trace of the four operations before it.
  top->EndBatch();
  ASSERT_EQ(client->told.size(), 1u);
  EXPECT_EQ(client->told[0], (Told{top.Get(), 6, 6, top.Get(), nullptr, top.Get()}));
  EXPECT_EQ(top->GetBatchDepth(), 0);
  EXPECT_FALSE(top->IsSuppressed());
}

TEST_F(NoticeTree, AClientThatLeavesDuringItsNoticeDoesNotStopTheOthers) {
  const auto first = Watch(a1);
  const auto second = Watch(a1);
  first->onNotice = [this, &first](const XiResNode&, const XiResNodeUpdate&) {
    // The client takes itself off the list while that list is being served. The handle built here
    // is a new one, so the node has to recognise the client behind it and not the handle.
    a1->RemoveClient(XiResNodeClient(first.Get()));
  };
  Change(a1, 1);
  Change(a1, 2);
  EXPECT_EQ(first->told.size(), 1u);
  EXPECT_EQ(second->told.size(), 2u);
  EXPECT_EQ(a1->ClientCount(), 1);
}

TEST_F(NoticeTree, ChangesMadeDuringDeliveryFollowInTheSameRun) {
  const auto client = Watch(a1);
  // Without this flag every delivery would cause another change, and the run would never end.
  bool changedAgain = false;
  client->onNotice = [&](const XiResNode&, const XiResNodeUpdate&) {
    if (changedAgain)
      return;
    changedAgain = true;
    Change(a1, 99);
    EXPECT_EQ(client->told.size(), 1u) << "held back while the first notice is delivered";
  };
  Change(a1, 1);
  // Both notices arrive before the outer Change returns, and the batch depth is back at zero.
  ASSERT_EQ(client->told.size(), 2u);
  EXPECT_EQ(a1->GetValue().AsLong(), 99);
  EXPECT_EQ(a1->GetBatchDepth(), 0);
}

TEST_F(NoticeTree, NestedBatchesDeliverAtTheOutermostEnd) {
  const auto client = Watch(top);
  top->BeginBatch();
  top->BeginBatch();
  Change(b1, 1);
  top->EndBatch();
  EXPECT_TRUE(client->told.empty());
  top->EndBatch();
  EXPECT_EQ(client->told.size(), 1u);
  // If this end took the depth to -1, the next begin would only bring it back to 0 and the change
  // of b1 would be delivered at once. The checks below rule that out.
  top->EndBatch();
  EXPECT_EQ(top->GetBatchDepth(), 0) << "an unpaired end stays at zero";
  top->BeginBatch();
  Change(b1, 2);
  EXPECT_EQ(client->told.size(), 1u) << "the next batch still holds back";
  top->EndBatch();
  EXPECT_EQ(client->told.size(), 2u);
}

// A client may let go of the last handle of the node whose batch ends, while
// the held notices are delivered: the node lasts until its end is done.
TEST_F(NoticeTree, ANodeDroppedByItsClientAtTheEndOfItsBatchGoesAfterTheEnd) {
  const auto client = Watch(top);
  client->onNotice = [this](const XiResNode&, const XiResNodeUpdate&) { top.Clear(); };
  // The callback clears top, so the batch has to be driven through a plain pointer. After EndBatch
  // the node is gone and the pointer must not be used again.
  XiResNodeImp* const node = top.Get();
  node->BeginBatch();
  Change(b1, 1);
  node->EndBatch();
  EXPECT_EQ(client->told.size(), 1u);
  // The client is told of the node's end once, and b, still held by the fixture, has lost its
  // parent link.
  EXPECT_EQ(client->destroyedCalls, 1);
  EXPECT_EQ(b->GetParentPointer(), nullptr);
}

// The nesting count is narrow: begins past its top leave it there instead of
// wrapping it to zero, where nothing would be held back any more.
TEST_F(NoticeTree, BatchesNestedPastTheDeepestCountStillHoldBack) {
  const auto client = Watch(top);
  // The bound is inclusive, so this begins one batch more than the count can hold.
  for (int32_t begun = 0; begun <= XiResNodeImp::kMaxBatchDepth; ++begun)
    top->BeginBatch();
  EXPECT_EQ(top->GetBatchDepth(), XiResNodeImp::kMaxBatchDepth);
  Change(b1, 1);
  EXPECT_TRUE(client->told.empty());
  // Ends are counted by the depth and not by the begins, since the extra begin left the depth as
  // it was.
  while (top->GetBatchDepth() > 0)
    top->EndBatch();
  EXPECT_EQ(client->told.size(), 1u);
}

TEST_F(NoticeTree, AnnounceCloseTellsTheWholeSubtreeDirectly) {
  const auto atTop = Watch(top);
  const auto atLeaf = Watch(a1);
  const auto quiet = Watch(a2, 0);
  std::vector<XiResNodeImp*> order;
  atTop->onNotice = [&order](const XiResNode& node, const XiResNodeUpdate&) { order.push_back(node.Get()); };
  atLeaf->onNotice = [&order](const XiResNode& node, const XiResNodeUpdate&) { order.push_back(node.Get()); };
  top->BeginBatch();
  // Closing a reaches the client at a1 although top has an open batch, and nothing is queued for
  // top, as the empty list after EndBatch shows.
  a->AnnounceClose();
  EXPECT_TRUE(atTop->told.empty()) << "not passed up";
  top->EndBatch();
  EXPECT_TRUE(atTop->told.empty());
  top->AnnounceClose();
  ASSERT_EQ(atTop->told.size(), 1u);
  EXPECT_EQ(atTop->told[0], (Told{top.Get(), 4, 4, nullptr, nullptr, nullptr}));
  // One notice came from closing a and one from closing top, so the order recorded is a1, a1, top.
  EXPECT_EQ(atLeaf->told.size(), 2u);
  EXPECT_TRUE(quiet->told.empty()) << "a client of mode 0 hears only notices that carry node2";
  EXPECT_EQ(order.back(), top.Get()) << "children first";
}

TEST_F(NoticeTree, AModeZeroClientHearsNoticesThatCarryNode2) {
  const auto quiet = Watch(a1, 0);
  Change(a1, 3);
  EXPECT_EQ(quiet->told.size(), 1u);
  // A notice built without arguments has an empty node2, so the client of mode 0 stays at one
  // notice while the client of mode 1 added below hears the same kind.
  a1->Notify(XiResNodeUpdate(new XiResNodeUpdateImp()));
  EXPECT_EQ(quiet->told.size(), 1u);
  const auto all = Watch(a1, 1);
  a1->Notify(XiResNodeUpdate(new XiResNodeUpdateImp()));
  EXPECT_EQ(all->told.size(), 1u);
}

// Both flags start at one, unlike the codes, and all three node handles start empty.
TEST(XiResNodeUpdate, ANewNoticeStartsWithCodeZeroAndFlagsOne) {
  const XiResNodeUpdate update(new XiResNodeUpdateImp());
  EXPECT_EQ(update->GetCode(), 0);
  EXPECT_EQ(update->GetCode2(), 0);
  EXPECT_EQ(update->GetFlag(), 1);
  EXPECT_EQ(update->GetFlag2(), 1);
  EXPECT_FALSE(update->GetNode());
  EXPECT_FALSE(update->GetOther());
  EXPECT_FALSE(update->GetNode2());
}

} // namespace
