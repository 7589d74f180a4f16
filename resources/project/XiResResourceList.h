// The project's resource directory: one ResourceEntry per resource or string
// table a project descriptor lists, in descriptor order, and one BitmapEntry
// per bitmap of the binary container. XiResResourceList keeps its entries in
// one array, in list order (a project of many resources makes and frees them
// without an allocation each), and a name index beside the order, so that
// finding an entry by name (ignoring letter case, the first in list order
// among equal names) costs a hash lookup instead of a walk through the list.
// An entry is reached by its index: a reference to one holds until the list
// next changes.
//
//   entries_   [e0][e1][e2] ...            list order
//   slots_     [h(e2),2][ ][h(e0),0][h(e1),1][ ] ...
//
// The index is one open-addressed table of (hash, entry index) slots, probed
// linearly from the hash of the name folded as the comparison ignoring case
// folds it; it stays at most half full, tombstones included. Entries of equal
// names have slots of their own: a lookup takes the lowest index among the
// slots whose names compare equal. Nothing of a name is copied into the
// index, so a project of many resources pays no allocation per entry for it.
#pragma once

#include "core/XiString.h"
#include "resources/binary/XiResRetainedBlocks.h"
#include "resources/nodes/XiResSchema.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

//! One resource of a project: where its data lies and which definition types it.
struct ResourceEntry {
  ResourceEntry(bool stringTable) : isStringTable(stringTable ? 1 : 0) {}
  //! A new entry whose texts all share the empty string given: the entries
  //! of a large directory are made without a call per text.
  ResourceEntry(bool stringTable, const XiString& empty)
      : isStringTable(stringTable ? 1 : 0), name(empty), fileName(empty), timestamp(empty),
        comment(empty), resultType(empty), generatedBy(empty), directory(empty),
        descriptorFileName(empty) {}
  //! An entry made by the project when it adds a resource.
  ResourceEntry(const XiString& entryName, const XiString& entryFileName,
                const XiResBaseProperty& entryDefinition, bool stringTable,
                const XiString& entryGeneratedBy)
      : isStringTable(stringTable ? 1 : 0), name(entryName), fileName(entryFileName),
        definition(entryDefinition), generatedBy(entryGeneratedBy) {}

  uint8_t isStringTable = 0;     //!< came from a StringResource element
  XiString name;                 //!< element 2
  XiString fileName;             //!< element 26; after a read, the bare name of the file opened
  XiString timestamp;            //!< element 38
  XiResBaseProperty definition;  //!< types the resource's root
  XiString comment;              //!< element 46
  XiString resultType;           //!< element 47
  XiString generatedBy;          //!< element 48
  int32_t offset = -1;           //!< first block of the chain in the container; -1 = no data
  XiString directory;            //!< where the text file was found last, with its separator
  XiString descriptorFileName;   //!< the file name the descriptor is to carry, when set
};

//! One bitmap of the binary container.
struct BitmapEntry {
  XiString name;        //!< compared letter case counting
  int32_t offset = 0;   //!< first block of the bitmap's chain
  int32_t size = 0;     //!< bytes of the bitmap
  XiString timestamp;   //!< as stored
};

class XiResResourceList {
public:
  XiResResourceList() = default;
  XiResResourceList(const XiResResourceList&) = delete;
  XiResResourceList& operator=(const XiResResourceList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(entries_.size() - staged_); }
  //! The entry at the index; the caller keeps it below the count.
  ResourceEntry& At(int32_t index) const {
    return const_cast<ResourceEntry&>(entries_[static_cast<size_t>(index)]);
  }

  //! Takes the entry over and puts it last.
  void Append(std::unique_ptr<ResourceEntry> entry);
  //! A new entry of the switch, made in place behind the last one for the
  //! caller to fill (it does not count yet); ListStaged or DropStaged ends
  //! it, and nothing else may change the list before that.
  ResourceEntry& Stage(bool stringTable);
  //! Lists the staged entry last, as Append would (unique false), or only
  //! while no entry of its name ignoring case is there (unique true: one
  //! probe of the index does both); false when it is dropped for that.
  bool ListStaged(bool unique) { return ListStaged(unique, NameHash(entries_.back().name)); }
  //! The same with the NameHash of the staged entry's name, taken where its
  //! bytes were at hand, so that listing hashes no name again.
  bool ListStaged(bool unique, uint32_t nameHash);
  //! Drops the staged entry.
  void DropStaged();
  //! Makes room for this many entries in all, list and index, so that adding
  //! up to them grows neither.
  void Reserve(size_t count);
  //! Takes the entry over and puts it at the index (at most the count);
  //! later entries move down by one.
  void Insert(int32_t index, std::unique_ptr<ResourceEntry> entry);
  //! Destroys the entry at the index; later entries move up by one.
  void RemoveAt(int32_t index);
  //! Gives the entry at the index a new name and keeps the index in step.
  void Rename(int32_t index, const XiString& name);
  //! Destroys every entry.
  void Clear();

  //! The index of the first entry of the name ignoring case, -1 when none.
  int32_t IndexOf(const XiString& name) const;
  //! The first entry of the name ignoring case, null when none.
  ResourceEntry* Find(const XiString& name) const;
  //! True when an entry's name equals the name, letter case counting.
  bool ContainsExactly(const XiString& name) const;

  //! The index's hash of a name: its characters up to the first zero byte
  //! (where the comparison stops), folded as the comparison ignoring case
  //! folds them, so names that compare equal hash equal.
  static uint32_t NameHash(std::string_view name);
  static uint32_t NameHash(const XiString& name) {
    return NameHash(std::string_view(name.GetText(), static_cast<size_t>(name.GetLength())));
  }

  //! Whether the index is too large to stay in the cache while a directory
  //! is listed: only then is PrefetchSlot worth calling.
  bool IndexOutgrowsCache() const { return slots_.size() * sizeof(Slot) > kCachedIndexBytes; }
  //! Brings the index's home slot of the name hash into the cache: a large
  //! directory lists entries whose slots lie far apart, and listing each
  //! would otherwise wait for memory. Only a hint: nothing of the list changes.
  void PrefetchSlot(uint32_t nameHash) const {
    if (!slots_.empty())
      __builtin_prefetch(&slots_[nameHash & (slots_.size() - 1)]);
  }

private:
  //! One place of the index: the name's hash and the entry's index, or
  //! kEmpty (never used) or kRemoved (used, now free).
  struct Slot {
    uint32_t hash = 0;
    int32_t index = kEmpty;
  };
  static constexpr int32_t kEmpty = -1;
  static constexpr int32_t kRemoved = -2;
  //! An index up to this size stays in a core's cache while it is filled.
  static constexpr size_t kCachedIndexBytes = 512 * 1024;

  //! Calls visit(slot) for every used slot whose hash is the name's, in probe
  //! order, until visit answers false.
  template <class Visit>
  void Probe(const XiString& name, Visit visit) const;
  //! Enters the entry at the index under its name (of the hash), growing the
  //! table first when needed.
  void IndexEntry(int32_t index, uint32_t hash);
  //! Enters the last entry (its name of the hash) unless an earlier one has
  //! its name ignoring case (then false, and the index is left as it was):
  //! one probe does both.
  bool IndexLastIfNew(uint32_t hash);
  //! Takes the entry at the index out of the table.
  void Unindex(int32_t index);
  //! Builds the table again for the entries, with room for twice as many
  //! (or for twice the count, when larger).
  void Rebuild(size_t count = 0);

  //! List order, then the staged entry when there is one; the list's
  //! blocks, and the index's, are kept for the next project's list.
  std::vector<ResourceEntry, XiResRetainedAllocator<ResourceEntry>> entries_;
  const XiString empty_;               //!< the texts of a staged entry, until it is filled
  size_t staged_ = 0;                  //!< 1 while an entry is staged
  std::vector<Slot, XiResRetainedAllocator<Slot>> slots_; //!< a power of two of them, or none
  size_t usedSlots_ = 0;    //!< slots holding an entry or removed
};
