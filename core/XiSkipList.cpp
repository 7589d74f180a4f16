/*
 * Keeps caller-owned entries in order on several levels of forward links, with back links on level
 * 0. Keyed operations go through Search, which leaves the predecessor on each level in use in
 * update_; Insert and Remove splice at those places straight away, so no other search may come
 * between. Iterators hold a pin on their node. Removing a pinned node only unlinks and marks it,
 * and the last iterator to leave frees it.
 */
#include "core/XiSkipList.h"

#include <chrono>
#include <new>
#include <random>
#include <utility>

namespace {

constexpr int32_t kBitsPerWord = 16;

// One generator for every list of the process, seeded once.
struct LevelRandom {
  std::mt19937 generator;
  bool seeded = false;
};

LevelRandom& Random() {
  static LevelRandom random;
  return random;
}

uint32_t NextRandomWord() {
  LevelRandom& random = Random();
  if (!random.seeded) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    random.generator.seed(static_cast<uint32_t>(now));
    random.seeded = true;
  }
  // The mask keeps as many bits as kBitsPerWord counts; change the two together.
  return static_cast<uint32_t>(random.generator()) & 0xFFFFu;
}

} // namespace

XiSkipNode* XiSkipNode::Make(int32_t level, void* entry) {
  const size_t links = static_cast<size_t>(level) + 1;
  void* memory = ::operator new(sizeof(XiSkipNode) + links * sizeof(XiSkipNode*));
  auto* node = new (memory) XiSkipNode;
  node->entry = entry;
  XiSkipNode** link = node->Links();
  for (size_t index = 0; index < links; ++index)
    link[index] = nullptr;
  return node;
}

// The block came from raw operator new, larger than the type, so the destructor and the release
// are separate steps.
void XiSkipNode::Free(XiSkipNode* node) {
  node->~XiSkipNode();
  ::operator delete(node);
}

XiSkipList::XiSkipList(int32_t maxLevel)
    : header_(nullptr), update_(nullptr), maxLevel_(maxLevel < 1 ? 1 : maxLevel) {
  header_ = XiSkipNode::Make(maxLevel_ - 1, nullptr);
  update_ = new XiSkipNode*[static_cast<size_t>(maxLevel_)]();
  RefillRandomBits();
}

XiSkipList::~XiSkipList() {
  Clear();
  delete[] update_;
  XiSkipNode::Free(header_);
}

// A list draws its first word when constructed, so one that already exists still uses up its old
// bits before the new seed shows.
void XiSkipList::SeedRandom(uint32_t seed) {
  LevelRandom& random = Random();
  random.generator.seed(seed);
  random.seeded = true;
}

void XiSkipList::RefillRandomBits() {
  randomBits_ = NextRandomWord();
  randomBitsLeft_ = kBitsPerWord;
}

// Counts the 0 bits below the first 1 bit of the random stream, each bit taken
// shifting the word; so level L or more comes with probability 2^-L.
int32_t XiSkipList::RandomLevel() {
  int32_t level = 0;
  while (level < maxLevel_ - 1) {
    const bool one = (randomBits_ & 1u) != 0;
    randomBits_ >>= 1;
    // Refilling as soon as the sixteenth bit is taken means a draw never starts on a spent word.
    // Low bits 0, 0, 1 give level 2 and use three bits.
    if (--randomBitsLeft_ == 0)
      RefillRandomBits();
    if (one)
      break;
    ++level;
  }
  return level;
}

XiSkipNode* XiSkipList::Search(const void* key, XiSkipCompare compare, XiSkipSeek mode) const {
  // Decides whether the walk stops on an equal entry or just before it. With 10, 20, 30 and key
  // 20, kAtOrBelow and kAbove stop on 20, so kAbove answers 30; the other modes stop on 10.
  const bool passEqual = mode == XiSkipSeek::kAtOrBelow || mode == XiSkipSeek::kAbove;
  XiSkipNode* node = header_;
  // A node met again one level lower is not compared again.
  const XiSkipNode* compared = nullptr;
  // Starts as "entry after key", so an empty list, where nothing is compared, gives no exact
  // match.
  int32_t last = 1;
  for (int32_t index = level_; index >= 0; --index) {
    for (XiSkipNode* next = node->Links()[index]; next; next = node->Links()[index]) {
      // The node one level down is usually the next to be compared: fetch it
      // while this comparison runs.
      if (index > 0)
        __builtin_prefetch(node->Links()[index - 1]);
      if (next != compared) {
        last = compare(next->entry, key);
        compared = next;
      }
      if (last > 0 || (last == 0 && !passEqual))
        break;
      node = next;
    }
    update_[index] = node;
  }
  switch (mode) {
  case XiSkipSeek::kExact:
    // A zero here can only come from the node that stopped the walk, which is the next one on
    // level 0.
    return last == 0 ? node->Next() : nullptr;
  case XiSkipSeek::kBelow:
  case XiSkipSeek::kAtOrBelow:
    return node == header_ ? nullptr : node;
  case XiSkipSeek::kAbove:
  case XiSkipSeek::kAtOrAbove:
    return node->Next();
  default:
    return nullptr;
  }
}

void* XiSkipList::Find(const void* key, XiSkipCompare compare) const {
  XiSkipNode* node = Search(key, compare, XiSkipSeek::kExact);
  return node ? node->entry : nullptr;
}

XiSkipNode* XiSkipList::FindNode(const void* key, XiSkipCompare compare, XiSkipSeek mode) const {
  return Search(key, compare, mode);
}

bool XiSkipList::Insert(void* entry, XiSkipCompare compare) {
  if (Search(entry, compare, XiSkipSeek::kExact))
    return false;
  int32_t level = RandomLevel();
  // Search filled update_ only up to the old level_, so the new top level gets the header as
  // predecessor. In a list of level 1, a draw of 5 is cut to 2.
  if (level > level_) {
    level = ++level_;
    update_[level] = header_;
  }
  XiSkipNode* node = XiSkipNode::Make(level, entry);
  for (int32_t index = level; index >= 0; --index) {
    node->Links()[index] = update_[index]->Links()[index];
    update_[index]->Links()[index] = node;
  }
  XiSkipNode* after = node->Next();
  (after ? after : header_)->back = node;
  node->back = update_[0];
  ++count_;
  return true;
}

void* XiSkipList::Remove(const void* key, XiSkipCompare compare) {
  XiSkipNode* node = Search(key, compare, XiSkipSeek::kExact);
  if (!node)
    return nullptr;
  // Stops at the first level the node does not reach; its block has no link to read beyond that.
  for (int32_t index = 0; index <= level_ && update_[index]->Links()[index] == node; ++index)
    update_[index]->Links()[index] = node->Links()[index];
  XiSkipNode* after = node->Next();
  (after ? after : header_)->back = node->back;
  void* entry = node->entry;
  Discard(node);
  // Removing a tall node can empty several levels at once: if the rest reach only level 1, level_
  // falls from 3 to 1.
  while (level_ >= 1 && !header_->Links()[level_])
    --level_;
  --count_;
  return entry;
}

void XiSkipList::Clear() {
  XiSkipNode* node = First();
  while (node) {
    // Read before Discard, which frees the node or cuts this link.
    XiSkipNode* next = node->Next();
    Discard(node);
    node = next;
  }
  XiSkipNode** link = header_->Links();
  for (int32_t index = 0; index < maxLevel_; ++index)
    link[index] = nullptr;
  header_->back = nullptr;
  count_ = 0;
  level_ = 0;
}

// A pinned node loses its neighbours as well: they may be freed right after,
// and an iterator standing on it must find no way back into the list.
void XiSkipList::Discard(XiSkipNode* node) {
  if (node->pins == 0) {
    XiSkipNode::Free(node);
    return;
  }
  node->deleted = true;
  node->back = nullptr;
  // Link 0 is enough, since iterators step only by it and the back link.
  node->Links()[0] = nullptr;
}

XiSkipListIter::XiSkipListIter(XiSkipList& list) : list_(&list) {
  StandOn(list.First());
}

XiSkipListIter::XiSkipListIter(const XiSkipListIter& other) : list_(other.list_) {
  StandOn(other.node_);
}

XiSkipListIter& XiSkipListIter::operator=(const XiSkipListIter& other) {
  list_ = other.list_;
  StandOn(other.node_);
  return *this;
}

XiSkipListIter::~XiSkipListIter() {
  Unpin(node_);
}

void XiSkipListIter::Pin(XiSkipNode* node) {
  if (node)
    ++node->pins;
}

void XiSkipListIter::Unpin(XiSkipNode* node) {
  // An unpinned node that is not marked deleted still belongs to the list and stays.
  if (node && --node->pins == 0 && node->deleted)
    XiSkipNode::Free(node);
}

// Pins the new node before letting go of the old, so standing on the same node
// again never frees it.
void XiSkipListIter::StandOn(XiSkipNode* node) {
  Pin(node);
  Unpin(std::exchange(node_, node));
}

bool XiSkipListIter::First() {
  StandOn(list_->First());
  return node_ != nullptr;
}

bool XiSkipListIter::Last() {
  StandOn(list_->Last());
  return node_ != nullptr;
}

bool XiSkipListIter::Next() {
  if (!node_)
    return false;
  StandOn(node_->Next());
  return node_ != nullptr;
}

bool XiSkipListIter::Previous() {
  XiSkipNode* target = node_ ? node_->back : list_->Last();
  // The first node's back link is the header, which holds no entry, so reaching it means standing
  // nowhere.
  if (target == list_->header_)
    target = nullptr;
  StandOn(target);
  return node_ != nullptr;
}

bool XiSkipListIter::Seek(const void* key, XiSkipCompare compare, XiSkipSeek mode) {
  // When nothing is found the iterator gives up its old place and stands nowhere.
  StandOn(list_->FindNode(key, compare, mode));
  return IsValid();
}

void* XiSkipListIter::RemoveCurrent(XiSkipCompare compare) {
  if (!IsValid())
    return nullptr;
  void* entry = node_->entry;
  // Must come before the removal, which would cut or free the link to the next node.
  Next();
  return list_->Remove(entry, compare);
}
