// The notices a batched node holds back, merged as they arrive, so that a large
// edit gives a few coarse notices instead of many fine ones.
//
// The merge rules look, for each new notice, at the queued notices in order:
// those about the same node, about its parent, about its siblings or children,
// about its ancestors, or (for a removal) about its subtree. Walking the whole
// queue for every notice would make a batch of n changes cost n * n, so every
// queued notice is also indexed three ways, each index ordered by arrival:
//
//   byNode    node concerned            -> queued notices about that node
//   code1     node concerned            -> the insertions among them
//   byParent  parent of node concerned  -> queued notices about its children
//
// A merge asks the indexes for the few notices that can match a rule and
// visits them in arrival order, exactly as a walk over the queue would meet
// them; every other queued notice stays, as the walk would leave it. Parents
// change while notices wait, so a node tells the queues that hold notices
// about it whenever its parent changes (ParentChanged), and byParent follows.
#pragma once

#include "resources/nodes/XiResNodeUpdate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

class XiResNodeImp;
class XiResNodeUpdateQueue;

//! One queued notice with its index keys.
struct XiResQueuedUpdate {
  XiResNodeUpdate update;              //!< the notice, as it will be delivered
  XiResNode node;                      //!< the node concerned, held for the keys
  uint64_t sequence = 0;               //!< arrival number within the queue
  int32_t code = 0;                    //!< the notice's code on arrival
  XiResNodeImp* parentKey = nullptr;   //!< the byParent key; null when not indexed
  XiResNodeUpdateQueue* queue = nullptr;
};

class XiResNodeUpdateQueue {
public:
  XiResNodeUpdateQueue() = default;
  ~XiResNodeUpdateQueue();
  XiResNodeUpdateQueue(const XiResNodeUpdateQueue&) = delete;
  XiResNodeUpdateQueue& operator=(const XiResNodeUpdateQueue&) = delete;

  //! Merges the notice into the queue: it is dropped, appended, or replaced by
  //! a coarser notice about a parent, which is merged in turn.
  void Merge(XiResNodeUpdate update);
  bool IsEmpty() const { return order_.empty(); }
  int32_t Count() const { return static_cast<int32_t>(order_.size()); }
  //! Takes the oldest notice off the queue.
  XiResNodeUpdate TakeFirst();
  //! The queued notices in order (for inspection).
  XiResNodeUpdate At(int32_t index) const;

  //! The node's parent has changed: its queued notices move to the new key.
  static void ParentChanged(XiResNodeImp& node);

private:
  using Entry = XiResQueuedUpdate;
  using Ordered = std::map<uint64_t, Entry*>;
  using Index = std::unordered_map<const XiResNodeImp*, Ordered>;

  //! The merge of one notice; answers the notice that replaces it, if any.
  XiResNodeUpdate MergeInsertion(const XiResNodeUpdate& update);
  XiResNodeUpdate MergeRemoval(const XiResNodeUpdate& update);
  XiResNodeUpdate MergeChange(const XiResNodeUpdate& update);

  void Append(const XiResNodeUpdate& update);
  void Remove(Entry* entry);
  void Rekey(Entry* entry, XiResNodeImp* parent);

  static Entry* First(const Index& index, const XiResNodeImp* key);
  //! The earliest of two entries; either may be null.
  static Entry* Earlier(Entry* left, Entry* right);
  //! The earliest insertion about any node on the walk from start to the top.
  Entry* FirstInsertionAbove(const XiResNodeImp* start) const;
  //! The entries of the key older than the limit (all without a limit).
  static void Before(const Index& index, const XiResNodeImp* key, const Entry* limit, Ordered& out);
  //! The entries older than the limit about nodes in the subtree below root.
  void SubtreeBefore(const XiResNodeImp& root, const Entry* limit, Ordered& out) const;

  std::map<uint64_t, std::unique_ptr<Entry>> order_; //!< the queue, oldest first
  Index byNode_;
  Index code1_;
  Index byParent_;
  uint64_t nextSequence_ = 0;
};
