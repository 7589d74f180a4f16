// String tables: the message catalogue's texts, read from string-table
// resources. A table keeps, for every id, the origin of the Text node in the
// resource's source and reads that node again at every lookup, so a text may
// give a different value each time. Only a source that counts its changes
// (a binary container, which others may not write while it is open) lets the
// table keep the node it read until the count moves on. Strings are found
// through an index hashed by their ids, at most half full, whose places hold
// what a lookup of a kept text reads, so finding one costs the same in a
// table of any size.
//
// A string-table resource, as the node reader delivers it:
//
//   String (14) { Id (3, short)  Text (28, string or expression) }
//   String (14) { ... }
//
// Bad definitions are reported through the reader ("Incomplete string
// property.", "Duplicate string ID: %d", "Invalid property in string
// definition.") and skipped. A lookup made while the table is loading, or
// from inside a lookup in the same table (a report made while a text is read
// again asks the catalogue for its message), answers the empty text, so that
// the catalogue falls through to the next table or to "String #<id>".
#pragma once

#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResOrigin.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <vector>

//! What a lookup of a string reads first, kept in the table's id index
//! itself: the id and, once its Text was read from a source that counts its
//! changes, the text kept with the count it was read at. Two to a cache line,
//! so a lookup of a kept text touches one line of the table.
struct XiStringSlot {
  int32_t id = 0;
  bool used = false;      //!< the place holds a string
  bool kept = false;      //!< the entry's Text was read at keptVersion of keptStream
  bool keptValue = false; //!< the kept Text has a value, whose text is `text`
  bool keptPlain = false; //!< that text is not empty and, used as a format, gives its own bytes
  const XiResStreamImp* keptStream = nullptr; //!< the origin's stream, which the origin holds
  uint64_t keptVersion = 0; //!< the stream's content version when the Text was kept
  XiString text;            //!< a kept Text's value as text, when it has a value
};

//! The rest of a string: where its Text node can be read again, or what was
//! read and kept of it.
struct XiStringEntry {
  bool detached = false; //!< the Text was read once and is kept below instead of the origin
  XiValue value;         //!< a detached or kept Text's value
  XiExpr expression;     //!< a detached or kept Text's expression, evaluated at every lookup
  XiResOffset origin;    //!< the origin of the Text node; empty when the source kept none
};

class XiStringTable : public XiStringTableBase {
public:
  //! Property ids of a string-table resource.
  static constexpr int32_t kStringId = 14;
  static constexpr int32_t kIdId = 3;
  static constexpr int32_t kTextId = 28;
  static constexpr int32_t kMaxLevel = 16;

  XiStringTable();
  ~XiStringTable() override;
  XiStringTable(const XiStringTable&) = delete;
  XiStringTable& operator=(const XiStringTable&) = delete;

  //! Reads every element the reader yields: String elements become entries,
  //! any other element is reported as unexpected (618).
  void Load(XiResNodeReader& reader);
  //! Reads the String element that is the reader's current element into an
  //! entry; an incomplete or repeated definition is reported and dropped.
  void ParseString(XiResNodeReader& reader);
  //! The id's text, read again from its origin; empty without an entry, for
  //! a text that cannot be read again, while loading and inside a lookup.
  XiString Lookup(int32_t id) override;
  //! Lookup; a kept text's format check was made when it was kept.
  XiString LookupPlain(int32_t id, bool& formatsToItself) override;

  //! Reads every text once and keeps it in place of its origin, so that the
  //! table no longer holds its source (a closed project's file) open.
  void Detach();

  int32_t Count() const { return count_; }
  bool IsLoading() const { return loading_; }
  bool IsInLookup() const { return inLookup_; }

private:
  //! Runs read over the kept place of id while this table is in a lookup; an empty text while the
  //! table loads, is already in a lookup, or has no such id.
  template <typename Read>
  XiString LookupWith(int32_t id, Read read);
  //! Reads the Text node again, or gives the one kept while its source has
  //! not changed; the empty text when that fails.
  static XiString ReadText(XiStringSlot& slot, XiStringEntry& entry);
  //! ReadText, telling whether the text is not empty and formats to itself.
  static XiString ReadTextPlain(XiStringSlot& slot, XiStringEntry& entry, bool& formatsToItself);
  //! Reads the Text node from its origin and keeps it when the origin's
  //! stream counts its changes; empty when that fails.
  static XiResNode ReadAgain(XiStringSlot& slot, XiStringEntry& entry);
  //! True when the slot keeps a Text read at its stream's present version.
  static bool IsKeptCurrent(const XiStringSlot& slot) {
    uint64_t version = 0;
    return slot.kept && slot.keptStream->GetContentVersion(version) && version == slot.keptVersion;
  }
  //! The text of a value, or else of an expression evaluated now.
  static XiString TextOf(const XiValue& value, const XiExpr& expression);

  //! The place of the id, or the free place where it would go; the index
  //! has places.
  size_t PlaceOf(int32_t id) const {
    // A multiplicative hash, whose high bits every bit of the id reaches,
    // spreads ids that share their low bits; the index is never full, so the
    // probe ends at the id or at a free place.
    const size_t mask = slots_.size() - 1;
    size_t at = static_cast<size_t>((static_cast<uint32_t>(id) * 0x9E3779B1u) >> shift_);
    while (slots_[at].used && slots_[at].id != id)
      at = (at + 1) & mask;
    return at;
  }
  //! The place of the id, or -1.
  int64_t Find(int32_t id) const;
  //! Adds the string, growing the index to keep it at most half full.
  void Insert(int32_t id, XiStringEntry&& entry);

  std::vector<XiStringSlot> slots_;    //!< open addressing by id, a power of two long
  std::vector<XiStringEntry> entries_; //!< the rest of each string, at its slot's place
  int32_t count_ = 0;                  //!< strings held
  int32_t shift_ = 32;                 //!< 32 less the bits of a place's number
  bool loading_ = false;          //!< set while Load runs
  bool inLookup_ = false;         //!< set while a lookup in this table runs
};

//! Makes a table from the string-table resource the reader walks and appends
//! it at the end of the message catalogue; answers the table, which the
//! catalogue owns.
XiStringTable* AddStringTable(XiResNodeReader& reader);
