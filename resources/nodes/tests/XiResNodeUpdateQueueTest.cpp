/*
 * Checks the indexed notice queue against a slow model that applies the merge rules by walking its
 * whole queue for every notice. Random steps move nodes about a tree of 24, take notices off the
 * front or merge new ones into both queues, and after each merge the two must hold the same
 * notices in the same order. The model reads parent links at the moment of merging, so the queue
 * under test has to follow nodes that move while their notices wait. Two fixed cases cover notices
 * without a node and a node moved while queued.
 */
#include "resources/nodes/XiResNodeUpdateQueue.h"

#include "resources/nodes/XiResNode.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace {

// The node goes in twice, first as the node concerned and last as node2.
XiResNodeUpdate Notice(int32_t code, XiResNodeImp* node, XiResNodeImp* other = nullptr) {
  return XiResNodeUpdate(new XiResNodeUpdateImp(code, XiResNode(node), XiResNode(other), XiResNode(node)));
}

XiResNodeImp* Parent(const XiResNodeImp* node) { return node ? node->GetParentPointer() : nullptr; }

//! True when the walk from start up through the parents meets target.
bool Reaches(const XiResNodeImp* start, const XiResNodeImp* target) {
  // Start itself counts, so callers pass a parent to ask about proper ancestors. A null start
  // gives false.
  for (const XiResNodeImp* node = start; node; node = node->GetParentPointer()) {
    if (node == target)
      return true;
  }
  return false;
}

// The merge rules applied literally: one walk over the whole queue for every
// notice. The indexed queue must leave exactly the same notices behind.
class ReferenceQueue {
public:
  // A rule hands back nothing when the notice was queued or dropped, or else a change notice that
  // must be merged from the start, since a change of the parent may meet notices of that parent's
  // own siblings. The loop ends because a replacement is made only after at least one entry was
  // erased, so each further round works on a shorter queue.
  void Merge(XiResNodeUpdate update) {
    while (update) {
      switch (update->GetCode()) {
      case kResChildInserted:
        update = Insertion(update);
        break;
      case kResChildRemoved:
        update = Removal(update);
        break;
      case kResNodeChanged:
        update = Change(update);
        break;
      // Other codes are queued without absorbing anything, though a later notice may still absorb
      // them.
      default:
        queue.push_back(update);
        update.Clear();
      }
    }
  }

  std::vector<XiResNodeUpdate> queue;

private:
  XiResNodeUpdate Appended(const XiResNodeUpdate& update) {
    queue.push_back(update);
    return XiResNodeUpdate();
  }
  static XiResNodeUpdate ChangeOf(XiResNodeImp* node) { return Notice(kResNodeChanged, node); }

  // Example: with an insertion of n1 under a plain p queued, inserting n2 under p erases that
  // entry and yields a change of p. Under a root p both insertions stay.
  XiResNodeUpdate Insertion(const XiResNodeUpdate& update) {
    XiResNodeImp* x = update->GetNode().Get();
    XiResNodeImp* p = Parent(x);
    if (!p)
      return Appended(update);
    bool absorbed = false;
    for (size_t i = 0; i < queue.size();) {
      XiResNodeImp* q = queue[i]->GetNode().Get();
      // A queued notice about the parent covers the new child, whatever its code.
      if (q == p)
        return XiResNodeUpdate();
      if (q && Parent(q) == p && !p->IsRoot()) {
        absorbed = true;
        // The next entry slides into slot i, so i must not advance after an erase.
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      // An insertion queued for an ancestor covers its whole subtree, so nothing below it needs a
      // notice of its own.
      if (queue[i]->GetCode() == kResChildInserted && q && Reaches(p, q))
        return XiResNodeUpdate();
      ++i;
    }
    return absorbed ? ChangeOf(p) : Appended(update);
  }

  XiResNodeUpdate Removal(const XiResNodeUpdate& update) {
    XiResNodeImp* x = update->GetNode().Get();
    // The node may have left its parent already, so the former parent comes from the notice and
    // not from the parent link.
    XiResNodeImp* from = update->GetOther().Get();
    if (!x)
      return Appended(update);
    XiResNodeImp* sibling = nullptr;
    for (size_t i = 0; i < queue.size();) {
      XiResNodeImp* q = queue[i]->GetNode().Get();
      const auto erase = [&] { queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i)); };
      // A queued insertion of x and this removal cancel out. Any other queued notice about x is
      // dropped, and the removal still has to find its place.
      if (q == x) {
        const bool insertion = queue[i]->GetCode() == kResChildInserted;
        erase();
        if (insertion)
          return XiResNodeUpdate();
        continue;
      }
      if (from && q == from)
        return XiResNodeUpdate();
      // Unlike an insertion, a removal merges with siblings under a root parent too.
      if (from && q && Parent(q) == from) {
        sibling = q;
        erase();
        continue;
      }
      // The walk starts at q's parent, so this drops notices from strictly inside the subtree of
      // x.
      if (q && Reaches(Parent(q), x)) {
        erase();
        continue;
      }
      ++i;
    }
    return sibling ? ChangeOf(Parent(sibling)) : Appended(update);
  }

  // Example: with a change of a1 queued, a change of its sibling a2 erases it and yields a change
  // of their parent. A further change of a1 then finds its parent queued and is dropped.
  XiResNodeUpdate Change(const XiResNodeUpdate& update) {
    XiResNodeImp* x = update->GetNode().Get();
    if (!x)
      return Appended(update);
    XiResNodeImp* p = Parent(x);
    XiResNodeImp* target = nullptr;
    for (size_t i = 0; i < queue.size();) {
      XiResNodeImp* q = queue[i]->GetNode().Get();
      if (q == x || (p && q == p))
        return XiResNodeUpdate();
      if (q && Parent(q) == x) {
        target = x;
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      // Siblings need a real parent: two detached nodes are not siblings.
      if (!q || !p || Parent(q) != p) {
        if (queue[i]->GetCode() == kResChildInserted && p && q && Reaches(p, q))
          return XiResNodeUpdate();
        ++i;
        continue;
      }
      target = p;
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return target ? ChangeOf(target) : Appended(update);
  }
};

using Shape = std::tuple<int32_t, int32_t, XiResNodeImp*, XiResNodeImp*, XiResNodeImp*>;

// Nodes are compared by address, so two notices match only when they concern the very same node
// objects.
Shape ShapeOf(const XiResNodeUpdate& update) {
  return {update->GetCode(), update->GetCode2(), update->GetNode().Get(), update->GetOther().Get(),
          update->GetNode2().Get()};
}

std::vector<Shape> Shapes(const XiResNodeUpdateQueue& queue) {
  std::vector<Shape> shapes;
  for (int32_t index = 0; index < queue.Count(); ++index)
    shapes.push_back(ShapeOf(queue.At(index)));
  return shapes;
}

std::vector<Shape> Shapes(const ReferenceQueue& reference) {
  std::vector<Shape> shapes;
  for (const XiResNodeUpdate& update : reference.queue)
    shapes.push_back(ShapeOf(update));
  return shapes;
}

class QueueAgainstReference : public ::testing::TestWithParam<uint32_t> {
protected:
  void BuildTree(std::mt19937& random, bool rootOnTop) {
    nodes.push_back(XiResNodeImp::Create(composite, 0, rootOnTop));
    for (int32_t index = 1; index < 24; ++index) {
      // Nodes 5, 10, 15 and 20 are flagged as roots although they hang below others, so the
      // exception for roots is met inside the tree too.
      nodes.push_back(XiResNodeImp::Create(composite, index % 3, index % 5 == 0));
      // The new node is already last in the list; size() - 2 leaves it out, so it cannot become
      // its own parent.
      const XiResNode& parent = nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 2)(random)];
      ASSERT_TRUE(parent->AddChild(nodes.back(), true));
    }
  }

  XiResNodeImp* Pick(std::mt19937& random) {
    return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random)].Get();
  }

  //! Moves a node under another one outside its subtree, or detaches it.
  void Move(std::mt19937& random) {
    XiResNodeImp* node = Pick(random);
    XiResNodeImp* target = Pick(random);
    const XiResNode handle(node);
    if (XiResNodeImp* parent = node->GetParentPointer()) {
      ASSERT_TRUE(parent->RemoveChild(handle));
    }
    // A target inside the node's own subtree would close a cycle. One draw in four leaves the node
    // detached even when the target would do.
    if (target != node && !node->Contains(XiResNode(target)) && random() % 4 != 0) {
      ASSERT_TRUE(target->AddChild(handle, true));
    }
  }

  XiResCompositeProperty composite{new XiResCompositePropertyImp("Group", 10)};
  std::vector<XiResNode> nodes;
};

TEST_P(QueueAgainstReference, MergesExactlyAsTheWalkOverTheWholeQueue) {
  std::mt19937 random(GetParam());
  BuildTree(random, GetParam() % 2 == 0);
  XiResNodeUpdateQueue queue;
  ReferenceQueue reference;
  for (int32_t step = 0; step < 3000; ++step) {
    // Out of 16 draws, 0 and 1 move a node, 2 takes the first notice, 3 to 6 insert, 7 to 9
    // remove, 10 to 14 change and 15 resumes. A 2 drawn on an empty queue counts as an insertion.
    const uint32_t choice = random() % 16;
    if (choice < 2) {
      Move(random);
      continue;
    }
    if (choice == 2 && !queue.IsEmpty()) {
      EXPECT_EQ(ShapeOf(queue.TakeFirst()), ShapeOf(reference.queue.front()));
      reference.queue.erase(reference.queue.begin());
      continue;
    }
    XiResNodeUpdate update;
    XiResNodeImp* node = Pick(random);
    if (choice < 7)
      update = Notice(kResChildInserted, node);
    else if (choice < 10)
      update = Notice(kResChildRemoved, node, random() % 3 == 0 ? nullptr : Pick(random));
    else if (choice < 15)
      update = Notice(kResNodeChanged, node);
    else
      update = Notice(kResNoticesResumed, node);
    queue.Merge(update);
    reference.Merge(update);
    // Comparing after every merge stops the run at the first step where the queues part.
    ASSERT_EQ(Shapes(queue), Shapes(reference)) << "step " << step;
  }
  // The queue holds handles to nodes of the tree: empty it before the tree goes.
  while (!queue.IsEmpty())
    (void)queue.TakeFirst();
}

// Even seeds build the tree with a root on top, odd ones with a plain node.
INSTANTIATE_TEST_SUITE_P(Seeds, QueueAgainstReference, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

TEST(XiResNodeUpdateQueue, ANoticeWithoutNodeIsKeptAsItIs) {
  XiResNodeUpdateQueue queue;
  // With no node there is no parent or sibling to match, so none of the four may absorb another.
  for (int32_t code : {1, 2, 3, 0})
    queue.Merge(Notice(code, nullptr));
  EXPECT_EQ(queue.Count(), 4);
}

TEST(XiResNodeUpdateQueue, AMovedNodeIsFoundUnderItsNewParent) {
  const XiResCompositeProperty composite(new XiResCompositePropertyImp("Group", 10));
  const XiResNode top = XiResNodeImp::Create(composite, 0, false);
  const XiResNode first = XiResNodeImp::Create(composite, 0, false);
  const XiResNode second = XiResNodeImp::Create(composite, 0, false);
  const XiResNode leaf = XiResNodeImp::Create(composite, 0, false);
  const XiResNode other = XiResNodeImp::Create(composite, 0, false);
  ASSERT_TRUE(top->AddChild(first, true));
  ASSERT_TRUE(top->AddChild(second, true));
  ASSERT_TRUE(first->AddChild(leaf, true));
  ASSERT_TRUE(second->AddChild(other, true));
  XiResNodeUpdateQueue queue;
  queue.Merge(Notice(kResNodeChanged, leaf.Get()));
  // The move sends nothing to this queue, so its entry for leaf was made while leaf was still
  // under first.
  ASSERT_TRUE(first->RemoveChild(leaf));
  ASSERT_TRUE(second->AddChild(leaf, true));
  // leaf now is other's sibling: the two changes become one change of second.
  queue.Merge(Notice(kResNodeChanged, other.Get()));
  ASSERT_EQ(queue.Count(), 1);
  EXPECT_EQ(ShapeOf(queue.At(0)), (Shape{3, 3, second.Get(), nullptr, second.Get()}));
}

} // namespace
