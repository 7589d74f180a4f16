// What the two B-tree files of a store hold and how they are ordered.
//
// Index entry (index file), little-endian:
//   +0  i32  record number in the data file
//   +4  i16  table number
//   +6  u8   key number: 0-239 the single-field index of that field,
//            240 + k composite key k
//   +7  u8   key data length D
//   +8  D    key data; the entry is 8 + D rounded up to even
// Single-field key data is the field's value bytes (a counted field without
// its count byte). Composite key data is, per component, a length byte and
// the value bytes; a component left out of a search has length 0.
// The end marker is FF FF FF FF FF 7F (table 32767), 6 bytes.
//
// Definition entry (definition file), ordered by table number alone:
//   +0  u32  0, or 0xFFFFFFFF for tables made with extended keys (not read)
//   +4  i16  table number
//   +6  u16  field count (at most 256)
//   +8  u8   base table number, 0
//   +9  u8   composite-key count K
//   +10 2 x fields  the field-type table
//   then K bytes, one per key: bit 7 unique, bits 0-6 component count
//   then 2 bytes per component of key 0, key 1, ...: bits 0-14 field number
#pragma once

#include "database/store/CdmBtreeFile.h"
#include "database/store/CdmRecordFormat.h"
#include "database/store/CdmVec.h"

#include <cstdint>
#include <vector>

namespace cdm {

constexpr int kCompositeBase = 240;

//! The current table definition, decoded from its stored entry.
struct TableDefinition {
  struct Key {
    bool unique = false;
    std::vector<int> fields;  //!< component field numbers
  };
  std::vector<uint8_t> bytes;  //!< the stored entry
  int16_t table = 0;
  int fieldCount = 0;
  std::vector<Key> keys;

  //! Decodes a stored entry; false when it is damaged (counts past the entry, fields out of range).
  [[nodiscard]] bool Decode(const uint8_t* entry, int size);
  FieldLayout Layout() const { return FieldLayout{std::span<const uint8_t>(bytes.data() + 10, 2 * fieldCount)}; }
  uint8_t Type(int field) const { return bytes[10 + 2 * field]; }
  uint8_t Flags(int field) const { return bytes[11 + 2 * field]; }
};

//! Size of a definition entry (6 for the end marker).
int DefinitionEntrySize(const uint8_t* entry);
//! Size of an index entry (6 for the end marker).
int IndexEntrySize(const uint8_t* entry);
//! Definition entries by table number alone.
int CompareDefinitions(const uint8_t* a, const uint8_t* b, int components);

//! The order of two stored doubles: a NaN sorts below every number and equals any other NaN, so an
//! index holding NaN keys keeps one total order and finds each of its entries again.
int CompareDoubles(double a, double b);
//! Locale-aware, case-sensitive text order for text keys, with the collation
//! pinned so the order on disk does not change with the user's locale.
int CompareText(const char* a, int aBytes, const char* b, int bBytes);

enum class SearchOp { Less = 1, LessEqual = 2, Equal = 3, GreaterEqual = 4, Greater = 5, Prefix = 6 };

//! The index layer of one store: table selection, index entries and their order, and the search operators.
class IndexLayer {
public:
  IndexLayer(BtreeFile& index, BtreeFile& definitions) : index_(index), definitions_(definitions) {}

  //! The index file's compare function; it reads the current table definition.
  BtreeCompare IndexCompare() const { return BtreeCompare(CompareEntries, this); }

  [[nodiscard]] bool SelectTable(int16_t table);
  const TableDefinition& Current() const { return current_; }
  bool HasSelection() const { return selected_; }

  std::vector<uint8_t> SingleEntry(int16_t table, int field, const CdmVec* value, int32_t record) const;
  //! SingleEntry written into entry, which holds kCompositeEntryBytes; answers its size.
  static int WriteSingleEntry(int16_t table, int field, const CdmVec* value, int32_t record, uint8_t* entry);
  std::vector<uint8_t> CompositeEntry(int16_t table, int key, CdmVec* const* values, int32_t record, int n) const;
  //! The most bytes a composite entry takes: its 8-byte head, 255 bytes of key data and the byte
  //! that rounds it to an even size.
  static constexpr int kCompositeEntryBytes = 264;
  //! CompositeEntry written into entry, which holds kCompositeEntryBytes; answers its size.
  int WriteCompositeEntry(int16_t table, int key, CdmVec* const* values, int32_t record, int n,
                          uint8_t* entry) const;
  int Compare(const uint8_t* a, const uint8_t* b, int n) const;

  //! Cursor on the first (last) entry of (table, key), whose value goes into value when not null.
  [[nodiscard]] bool First(int16_t table, int key, CdmVec* value);
  [[nodiscard]] bool Last(int16_t table, int key, CdmVec* value);
  //! The entry under the cursor; 0 on the end marker or an unknown table.
  int CurrentEntry(int16_t* table, int* key, CdmVec* value, int32_t* record);
  //! Appends the starts of matching entries to result; 0 when the start cannot be found.
  int Collect(SearchOp op, const uint8_t* entry, CdmVec* result, int n);
  int Search(int16_t table, SearchOp op, int key, CdmVec* const* values, CdmVec* result, int n);
  //! A bound of a range walk: an entry compared on its first n components.
  struct Bound {
    const uint8_t* entry = nullptr; //!< null: the start (end) of the key's entries
    int n = 0;
    bool inclusive = true;
  };
  //! Appends, in ascending order, the starts of the entries of the key of
  //! lower's (or upper's) table between the two bounds: one walk from the
  //! first entry not below lower to the first past upper, so the cost is the
  //! result's. 0 when the start cannot be found.
  int CollectBetween(int16_t table, int key, const Bound& lower, const Bound& upper, CdmVec* result);
  int SearchField(int16_t table, SearchOp op, int field, const CdmVec* value, CdmVec* result);
  //! The number of entries of composite key k of the table, by one walk that
  //! keeps none of them; 0 when the key has none or its first cannot be read.
  int32_t CountKey(int16_t table, int key);

private:
  //! Compare of the layer given as context, the index file's order.
  static int CompareEntries(const void* layer, const uint8_t* a, const uint8_t* b, int n);
  int CompareValue(int field, const uint8_t* a, int aBytes, const uint8_t* b, int bBytes) const;
  bool Position(int16_t table, int key, bool last, CdmVec* value);
  bool Matches(SearchOp op, const uint8_t* current, const uint8_t* entry, int n) const;
  bool IsTextKey(int key) const;
  //! Whether a search of the composite key byte over n components (0: all) names one whole key of a unique key.
  bool IsWholeUniqueKey(int key, int n) const;
  //! True while a prefix scan may still meet entries with the search entry's text as prefix.
  bool InPrefixRange(const uint8_t* current, const uint8_t* entry) const;

  BtreeFile& index_;
  BtreeFile& definitions_;
  TableDefinition current_;
  bool selected_ = false;
  //! Definitions selected before and decoded already, for a switch back
  //! without reading the definition file; valid while it has not changed.
  std::vector<TableDefinition> parked_;
  uint64_t parkedChanges_ = 0;  //!< the definition file's change number the parked ones hold for
  uint64_t currentChanges_ = 0; //!< the same for the current definition
};

} // namespace cdm
