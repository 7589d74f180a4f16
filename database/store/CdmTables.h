// Whole tables and records of a store: definitions in the definition file,
// records in the data file, and every record's index entries kept with it,
// unique keys staying unique.
//
// Table header (4 bytes, given by callers and read back):
//   +0  u16  field count, at most 256
//   +2  u8   base table number, 0
//   +3  u8   composite-key count
// Index entries of a record: one single-field entry per field with flag bit 6
// (key number = field number) and one composite entry per composite key k
// (key number 240 + k), each carrying the record number.
//
// Link field value (type 6): groups sorted by (link number, other table):
//   +0  u16  group size, 6 + 4n
//   +2  i16  link number (the reverse direction of L is -L)
//   +4  i16  other table number
//   +6  4n   record numbers in the other table, ascending, no duplicates
// A group with no numbers is removed.
#pragma once

#include "database/store/CdmBtreeFile.h"
#include "database/store/CdmDataFile.h"
#include "database/store/CdmIndex.h"
#include "database/store/CdmVec.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace cdm {

//! Results of the record operations.
constexpr int kStoreFailed = 0;
constexpr int kStoreDone = 1;
constexpr int kStoreDuplicate = 3;

class StoreTables {
public:
  StoreTables(DataFile& data, BtreeFile& index, BtreeFile& definitions, IndexLayer& layer)
      : data_(data), index_(index), definitions_(definitions), layer_(layer) {}

  //! The new table's number, or 0 (cdm_create_table).
  int16_t CreateTable(const uint8_t* header, const uint8_t* types, const uint8_t* keyCounts,
                      const uint8_t* components);
  //! A table without composite keys (cdm_create_table_ex).
  int16_t CreateTableEx(const uint8_t* header, const uint8_t* types);
  //! Copies the 4-byte header and the field types (cdm_read_table_def): 1 or 0.
  int ReadTableDef(int16_t table, uint8_t* header, uint8_t* types);

  //! 1 stored, 3 a unique key would be duplicated (nothing stored), 0 failure.
  int InsertRecord(int16_t table, CdmVec* const* values, int32_t* record);
  //! The same for a caller holding only valueCount value slots: a table of more fields (a damaged
  //! file's table definition) is refused rather than read past the caller's slots.
  int InsertRecord(int16_t table, CdmVec* const* values, int32_t* record, int valueCount);
  int ReadRecord(int16_t table, int32_t record, CdmVec* const* values);
  //! The data file's Changes(): a record read under one number holds while it stays.
  uint64_t DataChanges() const;
  //! The same for a caller holding only valueCount value slots: a table of more fields (a damaged
  //! file's table definition) is refused rather than read past the caller's slots.
  int ReadRecord(int16_t table, int32_t record, CdmVec* const* values, int valueCount);
  //! A null vector keeps that field's stored value. 1, 3 or 0.
  int UpdateRecord(int16_t table, int32_t record, CdmVec* const* values);
  //! values null makes the store read them. 1 or 0.
  int DeleteRecord(int16_t table, int32_t record, CdmVec* const* values);

  //! Adds (mode 1) or removes (mode 2) links L from record a of table A to the
  //! records b of table B, and the reverse links -L from each b to a (cdm_link). 1 or 0.
  int Link(int mode, int16_t link, int16_t tableA, int32_t a, int16_t tableB, const CdmVec* b);
  //! Finds group (link, other) in a link field value; its numbers go to out
  //! (4-byte elements) when given, its offset or the insertion place to position.
  static int FindLinkGroup(int16_t link, int16_t other, const CdmVec* value, CdmVec* out, int* position);

  //! A number that stays while the index entries of the table's records stay: an insert, update or
  //! delete of one of its records changes it, and so does every change of the index file that no
  //! record operation of one table made (an open, a close, a check's repair), but a record
  //! operation of another table does not. No two states share one, so what was read of the
  //! table's entries under one number holds while the number stays.
  uint64_t KeyChanges(int16_t table);

private:
  //! Puts the index file's changes since they were last accounted for down to every table.
  void AccountToEveryTable();
  //! Puts the index file's changes made while it lives down to one table's record operation.
  class OwnChanges {
  public:
    OwnChanges(StoreTables& tables, int16_t table) : tables_(tables), table_(table) { tables_.AccountToEveryTable(); }
    ~OwnChanges();
    OwnChanges(const OwnChanges&) = delete;
    OwnChanges& operator=(const OwnChanges&) = delete;

  private:
    StoreTables& tables_;
    int16_t table_;
  };

  bool ChangeLinks(int16_t table, int32_t record, int mode, int16_t link, int16_t other,
                   const std::vector<int32_t>& numbers);
  int16_t Create(const std::vector<uint8_t>& definition);
  //! Writes the index entries of a record of the current table into the pending slots: their count.
  size_t MakePendingEntries(int16_t table, CdmVec* const* values, int32_t record);
  uint8_t* PendingEntry(size_t index);
  //! Inserts the first count pending entries, each after its uniqueness check; inserted gets how
  //! many went in, for the undo of a refused or failed record.
  int InsertEntries(size_t count, size_t* inserted);
  bool Changed(int field, const CdmVec* before, const CdmVec* after) const;

  DataFile& data_;
  BtreeFile& index_;
  BtreeFile& definitions_;
  IndexLayer& layer_;
  std::unordered_map<int16_t, uint64_t> keyChanges_; //!< by table: drawn at its last own change
  uint64_t everyTable_ = 0;                           //!< drawn at the last change put down to every table
  uint64_t accounted_ = 0;                            //!< the index file's Changes() when last accounted for
  //! The index entries of the record being inserted, one slot of IndexLayer::kCompositeEntryBytes
  //! each, and whether each one's key is unique: kept for the next record, so an insert allocates nothing.
  std::vector<uint8_t> pendingEntries_;
  std::vector<uint8_t> pendingUnique_;
};

} // namespace cdm
