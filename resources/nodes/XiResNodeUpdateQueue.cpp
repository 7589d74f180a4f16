#include "resources/nodes/XiResNodeUpdateQueue.h"

#include "resources/nodes/XiResNode.h"

#include <algorithm>

namespace {

//! The coarse notice that replaces merged ones: a change of the node.
XiResNodeUpdate ChangeNotice(XiResNodeImp* node) {
  const XiResNode handle(node);
  return XiResNodeUpdate(new XiResNodeUpdateImp(kResNodeChanged, handle, XiResNode(), handle));
}

void InsertInto(std::unordered_map<const XiResNodeImp*, std::map<uint64_t, XiResQueuedUpdate*>>& index,
                const XiResNodeImp* key, XiResQueuedUpdate* entry) {
  index[key].emplace(entry->sequence, entry);
}

void EraseFrom(std::unordered_map<const XiResNodeImp*, std::map<uint64_t, XiResQueuedUpdate*>>& index,
               const XiResNodeImp* key, const XiResQueuedUpdate* entry) {
  auto found = index.find(key);
  if (found == index.end())
    return;
  found->second.erase(entry->sequence);
  if (found->second.empty())
    index.erase(found);
}

} // namespace

XiResNodeUpdateQueue::~XiResNodeUpdateQueue() {
  while (!order_.empty())
    Remove(order_.begin()->second.get());
}

void XiResNodeUpdateQueue::Merge(XiResNodeUpdate update) {
  while (update) {
    switch (update->GetCode()) {
    case kResChildInserted:
      update = MergeInsertion(update);
      break;
    case kResChildRemoved:
      update = MergeRemoval(update);
      break;
    case kResNodeChanged:
      update = MergeChange(update);
      break;
    default:
      Append(update);
      update.Clear();
      break;
    }
  }
}

XiResNodeUpdate XiResNodeUpdateQueue::TakeFirst() {
  if (order_.empty())
    return XiResNodeUpdate();
  Entry* entry = order_.begin()->second.get();
  XiResNodeUpdate update = entry->update;
  Remove(entry);
  return update;
}

XiResNodeUpdate XiResNodeUpdateQueue::At(int32_t index) const {
  auto at = order_.begin();
  std::advance(at, index);
  return at->second->update;
}

// An insertion of X under p. Walking the queue: a notice about p swallows it;
// a notice about a sibling of X (p not a root) is absorbed and the two become
// one change of p; an insertion of p or of any node above p swallows it.
XiResNodeUpdate XiResNodeUpdateQueue::MergeInsertion(const XiResNodeUpdate& update) {
  XiResNodeImp* node = update->GetNode().Get();
  XiResNodeImp* parent = node ? node->GetParentPointer() : nullptr;
  if (!parent) {
    Append(update);
    return XiResNodeUpdate();
  }
  Entry* stop = Earlier(First(byNode_, parent), FirstInsertionAbove(parent));
  Ordered absorbed;
  if (!parent->IsRoot())
    Before(byParent_, parent, stop, absorbed);
  for (auto& [sequence, entry] : absorbed)
    Remove(entry);
  if (stop)
    return XiResNodeUpdate();
  if (!absorbed.empty())
    return ChangeNotice(parent);
  Append(update);
  return XiResNodeUpdate();
}

// A removal of X from F. Walking the queue: notices about X go (an insertion
// of X cancels the removal too); a notice about F swallows it; notices about
// other children of F are absorbed, turning the removal into a change of F;
// notices inside X's subtree go.
XiResNodeUpdate XiResNodeUpdateQueue::MergeRemoval(const XiResNodeUpdate& update) {
  XiResNodeImp* node = update->GetNode().Get();
  XiResNodeImp* from = update->GetOther().Get();
  if (!node) {
    Append(update);
    return XiResNodeUpdate();
  }
  Entry* cancel = First(code1_, node);
  // Notices about X itself go by the first rule even when F is X.
  Entry* swallow = from && from != node ? First(byNode_, from) : nullptr;
  Entry* stop = Earlier(cancel, swallow);

  Ordered removed;
  Before(byNode_, node, stop, removed);
  if (stop && stop == cancel)
    removed.emplace(cancel->sequence, cancel);
  Ordered siblings;
  if (from)
    Before(byParent_, from, stop, siblings);
  // A notice about X itself that still names F as parent was handled above.
  for (auto it = siblings.begin(); it != siblings.end();) {
    if (it->second->node.Get() == node)
      it = siblings.erase(it);
    else
      ++it;
  }
  Ordered inside;
  SubtreeBefore(*node, stop, inside);
  // A notice about a child of F is absorbed as a sibling's, even when F lies
  // inside the removed subtree.
  for (auto& [sequence, entry] : inside) {
    if (!siblings.contains(sequence))
      removed.emplace(sequence, entry);
  }

  for (auto& [sequence, entry] : removed)
    Remove(entry);
  const bool absorbed = !siblings.empty();
  for (auto& [sequence, entry] : siblings)
    Remove(entry);
  if (stop)
    return XiResNodeUpdate();
  if (absorbed)
    return ChangeNotice(from);
  Append(update);
  return XiResNodeUpdate();
}

// A change of X under p. Walking the queue: a notice about X or p swallows it;
// notices about children of X are absorbed into a change of X, notices about
// siblings of X into a change of p (the later absorption decides which); an
// insertion of a node above p swallows it.
XiResNodeUpdate XiResNodeUpdateQueue::MergeChange(const XiResNodeUpdate& update) {
  XiResNodeImp* node = update->GetNode().Get();
  if (!node) {
    Append(update);
    return XiResNodeUpdate();
  }
  XiResNodeImp* parent = node->GetParentPointer();
  Entry* stop = First(byNode_, node);
  if (parent) {
    stop = Earlier(stop, First(byNode_, parent));
    stop = Earlier(stop, FirstInsertionAbove(parent->GetParentPointer()));
  }
  Ordered children;
  Before(byParent_, node, stop, children);
  Ordered siblings;
  if (parent)
    Before(byParent_, parent, stop, siblings);

  uint64_t lastChild = 0;
  uint64_t lastSibling = 0;
  if (!children.empty())
    lastChild = children.rbegin()->first + 1;
  if (!siblings.empty())
    lastSibling = siblings.rbegin()->first + 1;
  for (auto& [sequence, entry] : children)
    Remove(entry);
  for (auto& [sequence, entry] : siblings)
    Remove(entry);
  if (stop)
    return XiResNodeUpdate();
  if (lastChild == 0 && lastSibling == 0) {
    Append(update);
    return XiResNodeUpdate();
  }
  return ChangeNotice(lastChild > lastSibling ? node : parent);
}

void XiResNodeUpdateQueue::Append(const XiResNodeUpdate& update) {
  auto owned = std::make_unique<Entry>();
  Entry* entry = owned.get();
  entry->update = update;
  entry->node = update->GetNode();
  entry->sequence = nextSequence_++;
  entry->code = update->GetCode();
  entry->queue = this;
  order_.emplace(entry->sequence, std::move(owned));
  XiResNodeImp* node = entry->node.Get();
  InsertInto(byNode_, node, entry);
  if (entry->code == kResChildInserted)
    InsertInto(code1_, node, entry);
  if (!node)
    return;
  node->Watched().queuedIn.push_back(entry);
  Rekey(entry, node->GetParentPointer());
}

void XiResNodeUpdateQueue::Remove(Entry* entry) {
  XiResNodeImp* node = entry->node.Get();
  EraseFrom(byNode_, node, entry);
  EraseFrom(code1_, node, entry);
  Rekey(entry, nullptr);
  if (node) {
    auto& queued = node->Watched().queuedIn;
    queued.erase(std::find(queued.begin(), queued.end(), entry));
  }
  // The entry owns the last handles that may keep the node alive: the index
  // bookkeeping is done before it goes.
  auto found = order_.find(entry->sequence);
  std::unique_ptr<Entry> owned = std::move(found->second);
  order_.erase(found);
}

void XiResNodeUpdateQueue::Rekey(Entry* entry, XiResNodeImp* parent) {
  if (entry->parentKey == parent)
    return;
  if (entry->parentKey)
    EraseFrom(byParent_, entry->parentKey, entry);
  entry->parentKey = parent;
  if (parent)
    InsertInto(byParent_, parent, entry);
}

void XiResNodeUpdateQueue::ParentChanged(XiResNodeImp& node) {
  if (!node.watch_)
    return;
  for (Entry* entry : node.watch_->queuedIn)
    entry->queue->Rekey(entry, node.GetParentPointer());
}

XiResNodeUpdateQueue::Entry* XiResNodeUpdateQueue::First(const Index& index, const XiResNodeImp* key) {
  auto found = index.find(key);
  if (found == index.end() || found->second.empty())
    return nullptr;
  return found->second.begin()->second;
}

XiResNodeUpdateQueue::Entry* XiResNodeUpdateQueue::Earlier(Entry* left, Entry* right) {
  if (!left)
    return right;
  if (!right)
    return left;
  return left->sequence < right->sequence ? left : right;
}

XiResNodeUpdateQueue::Entry* XiResNodeUpdateQueue::FirstInsertionAbove(const XiResNodeImp* start) const {
  Entry* first = nullptr;
  if (code1_.empty())
    return nullptr;
  for (const XiResNodeImp* node = start; node; node = node->GetParentPointer())
    first = Earlier(first, First(code1_, node));
  return first;
}

void XiResNodeUpdateQueue::Before(const Index& index, const XiResNodeImp* key, const Entry* limit,
                                  Ordered& out) {
  auto found = index.find(key);
  if (found == index.end())
    return;
  for (auto& [sequence, entry] : found->second) {
    if (limit && sequence >= limit->sequence)
      break;
    out.emplace(sequence, entry);
  }
}

void XiResNodeUpdateQueue::SubtreeBefore(const XiResNodeImp& root, const Entry* limit, Ordered& out) const {
  if (byNode_.empty())
    return;
  std::vector<const XiResNodeImp*> stack{&root};
  while (!stack.empty()) {
    const XiResNodeImp* node = stack.back();
    stack.pop_back();
    for (int32_t index = 0; index < node->ChildCount(); ++index) {
      const XiResNodeImp* child = node->Child(index);
      // Only children that still name this node as parent lie below it.
      if (child->GetParentPointer() != node)
        continue;
      Before(byNode_, child, limit, out);
      stack.push_back(child);
    }
  }
}
