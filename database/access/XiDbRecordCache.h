// The record cache: the ordered, indexable copy of a query result that views
// and the file database's ranges keep while they page through records.
//
// An indexable skip list: every entry has 1 to 16 levels of forward links and
// each link carries its span (how many positions it jumps), so that a search
// by key and a jump to the n-th entry both take expected logarithmic time.
//
//   head ─────────────────────────────► e3 ──────────► null     level 1
//   head ──────► e1 ─────────────────► e3 ──► e4 ──► null       level 0
//          span 2      span 2              span 1  span 1
//
// Entries hold their own row-group copies, in the order of a sort order, and
// a kind: Settled (part of the fetched result, a contiguous run at the
// front), PendingAdded (a change beyond the fetched part) or PendingRemoved
// (a marker: an equal record the range delivers later is dropped). Pending
// entries settle or vanish once fetching reaches them. The cursor stands on
// an entry or rests in a gap, and every change finds it again by key.
//
// Texts compare as the engine of the access row's table orders them: with
// case where the table says so, ignoring case elsewhere.
#pragma once

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbSortOrder.h"

#include <cstdint>
#include <random>
#include <vector>

class XiDbRecordCache {
public:
  //! Entry kinds.
  static constexpr int32_t kHead = 0;
  static constexpr int32_t kSettled = 1;
  static constexpr int32_t kPendingAdded = 2;
  static constexpr int32_t kPendingRemoved = 3;
  static constexpr int32_t kMaxLevels = 16;

  //! The flags apply to columns whose access row has no table.
  XiDbRecordCache(bool caseSensitive, bool nullsFirst);
  ~XiDbRecordCache();
  XiDbRecordCache(const XiDbRecordCache&) = delete;
  XiDbRecordCache& operator=(const XiDbRecordCache&) = delete;

  //! Set before any other operation; entries keep their key values in this
  //! order, so a new order on a filled cache empties it first.
  void SetSortOrder(const XiDbSortOrder& order);
  //! Adds a copy of the key as an entry of the kind; false only when a
  //! Settled entry equal to it exists. The cursor stays where it was.
  bool Add(const XiDbRowGroup& key, int32_t kind);
  //! The kind of the entry equal to the key (0: none; the cursor then rests
  //! in the gap where it would stand). A given target receives the values of
  //! that entry, or of the one after the gap, or is cleared when there is none.
  int32_t Find(const XiDbRowGroup& key, const XiDbRowGroup& target);
  //! False when the cursor is not on an entry; afterwards it is on none.
  bool RemoveCurrent();
  void Clear();

  // Navigation: the kind of the entry reached (0: none); out receives the
  // entry's own row group.
  int32_t First(XiDbRowGroup& out);
  int32_t Last(XiDbRowGroup& out);
  int32_t Next(XiDbRowGroup& out);
  int32_t Previous(XiDbRowGroup& out);
  int32_t GoToIndex(int32_t index, XiDbRowGroup& out);
  int32_t GetCurrent(XiDbRowGroup& out) const;
  //! -1 when the cursor is not on an entry.
  int32_t CurrentIndex() const { return noCurrent_ ? -1 : path_.links[0].span + 1; }

  //! -1, 0 or 1 by the sort order.
  int32_t Compare(const XiDbRowGroupImp& a, const XiDbRowGroupImp& b) const;
  //! Settles or drops the pending entries at the end (the range has delivered all).
  void SettleTail();

  int32_t SettledCount() const { return settledCount_; }
  int32_t PendingCount() const { return pendingCount_; }
  int32_t Count() const { return settledCount_ + pendingCount_; }

private:
  struct Entry;
  struct Link {
    Entry* next = nullptr;
    int32_t span = 1;
  };
  //! One block per record: the entry, its links, then the values of its key
  //! columns with their case flags, so that a search reads a few cache lines
  //! per entry rather than walking the entry's rows.
  struct Entry {
    Entry(Link* storage, int16_t levels, const XiDbRowGroup& rows, int32_t entryKind)
        : links(storage), level(levels), group(rows), kind(entryKind) {}

    Entry* back = nullptr;
    Link* links; //!< `level` links: the block's tail, or the cache's own arrays
    int16_t level;
    int16_t keyCount = 0;
    XiDbRowGroup group;
    int32_t kind;
    XiValue* keys = nullptr;      //!< keyCount values of the group's columns (shared)
    uint8_t* caseless = nullptr;  //!< per key column: texts compare without case
  };
  //! The key of a row group that is not an entry (the one searched for).
  struct KeyBuffer {
    std::vector<XiValue> values;
    std::vector<uint8_t> caseless;
  };

  Entry* MakeEntry(int16_t levels, const XiDbRowGroup& rows, int32_t kind) const;
  static void FreeEntry(Entry* entry);
  //! The group's value and case flag for every order column.
  void FillKeys(const XiDbRowGroupImp& group, XiValue* values, uint8_t* caseless) const;
  KeyBuffer MakeKeys(const XiDbRowGroupImp& group) const;
  int32_t CompareKeys(const XiValue* a, const uint8_t* aCaseless, const XiValue* b) const;
  //! Head and index -1 at every level of the path.
  void ResetPath();
  //! Fills the path before the key; the equal entry, or null.
  Entry* Search(const XiDbRowGroupImp& key);
  //! Search for the remembered row group, or the cursor before the first.
  void Reposition(const XiDbRowGroup& remembered);
  XiDbRowGroup CurrentGroup() const;
  void Insert(const XiDbRowGroup& key, int32_t kind);
  void LinkIn(Entry& entry);
  //! Unlinks and deletes the entry the last search found, with its count.
  void Unlink(Entry* entry);
  void SettleBackward(Entry* entry);
  int16_t RandomLevel();
  void FillTarget(const XiDbRowGroup& target, const Entry* entry) const;
  int32_t Deliver(Entry* entry, XiDbRowGroup& out);

  XiDbSortOrder sortOrder_;
  std::vector<uint8_t> descending_; //!< per order column
  int32_t settledCount_ = 0;
  int32_t pendingCount_ = 0;
  bool noCurrent_ = true;
  Entry* cursor_;       //!< current entry, or the one before the gap; null after Clear
  Link pathLinks_[kMaxLevels];
  Link headLinks_[kMaxLevels];
  Entry path_;          //!< per level: last entry before the search position and its index
  Entry head_;          //!< back: the last entry, null when empty
  int16_t levelCount_ = 0;
  //! Every level of the path names the last entry before one position (a
  //! search, a go-to-index); stepping keeps only level 0 exact.
  bool pathComplete_ = true;
  bool nullsFirst_;
  bool caseSensitive_;
  std::minstd_rand random_; //!< private: levels never depend on other users of rand()
  uint32_t randomBits_ = 0;
  int32_t bitsLeft_ = 0;
};
