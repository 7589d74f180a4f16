// The tables of the file database: a table's schema bound to one table of
// the store. Every record is read and written through the table's record
// buffer, one value vector per stored field (the fields in order, then the
// link field of the record sets when the table takes part in one); its
// contents hold only until the next operation on the table.
//
//   closed (table number 0, no buffer) --OpenStorage--> open
//   open --CloseStorage--> closed
//
// Index k of the table's index list is composite key k of the stored table;
// index 0, the primary key's, identifies a record. Build 2 (XiDbCDM2TableImp)
// keeps a record count once counted; build 1 (XiDbCDMTableImp) counts every time.
#pragma once

#include "database/model/XiDbTable.h"
#include "database/store/CdmVec.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiDbFileDatabaseImp;
struct XiDbCvtTableImp;

class XiDbFileTableImp : public XiDbTableImp {
public:
  ~XiDbFileTableImp() override;

  //! Reads the definition; a table of more than 256 fields is reported (206 / 2155) and made all the same.
  void ReadTableDefinition(XiResNodeReader& reader, XiExprContextImp* context);

  bool IsOpen() override;
  //! Ranges come with the query layer; until then none is made.
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  int32_t GetRecordCount() override;
  bool CreateStorage() override;
  bool OpenStorage() override;
  bool CloseStorage() override;
  bool EmptyTable() override;
  bool ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) override;
  bool ReadByKeyPrefix(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, int32_t count) override;
  void UndoChange(const XiDbTableChange& change) override;
  //! Tells the clients; a refresh (kind 8) says the records may have changed
  //! by other means, so the kept count is counted again when next asked.
  void NotifyClients(const XiDbTableChange& change) override;
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool DriverDelete(XiDbRowImp& row) override;

  //! Compares the stored definition with the schema, reporting each finding (204) into the sink.
  bool CheckStoredDefinition(const XiError& sink);
  //! False (215 / 2142) when a key's values would exceed 250 bytes; with no
  //! row a VarString counts 2.
  bool CheckKeyLengths(const XiDbRowImp* row);
  bool FindRecordNumberByPrimaryKey(const XiDbRowImp& row, int32_t* record);
  //! Deletes the records whose mandatory references are missing and nulls the optional ones.
  void RepairForeignKeys();

  //! One step of a schema conversion on this table in its stored form: rebuild
  //! its records into the step's new table, drop it or rename it; other kinds need nothing.
  bool ApplyConversionStep(XiDbCvtTableImp& step);
  //! Moves every record into the new stored table with the step's field conversions.
  bool RebuildRecords(XiDbCvtTableImp& step);

  //! The store's table number, 0 while closed.
  int16_t GetTableNumber() const { return tableNumber_; }
  int32_t GetStoredFieldCount() const { return storedFieldCount_; }
  //! The record buffer, null while closed. Whoever asks for it may write it, so the table
  //! forgets which record the buffer holds and the next ReadRecord reads again.
  CdmVec* const* GetRecordBuffer() const {
    bufferRecord_ = -1;
    return buffer_.empty() ? nullptr : buffer_.data();
  }
  //! The record buffer as the last ReadRecord left it, only to be read: a write through it
  //! would go unnoticed by the next ReadRecord.
  CdmVec* const* GetReadBuffer() const { return buffer_.empty() ? nullptr : buffer_.data(); }
  //! Reads a record into the record buffer: false when the store cannot. The record the buffer
  //! holds already is not read again while the data file has not changed since and nobody
  //! has asked for the buffer to write it.
  bool ReadRecord(int32_t record);
  //! The record numbers a scan of index k collected, kept while neither the index entries of
  //! the table's records nor the store's definition file have changed since (a change of
  //! another table's records leaves them); null when none is kept.
  std::shared_ptr<const CdmVec> KeptScan(int32_t k);
  //! Keeps a scan's complete list of index k for later scans of the same index.
  void KeepScan(int32_t k, std::shared_ptr<const CdmVec> list);
  //! The record count kept by build 2, -1 while unknown.
  int32_t GetCachedCount() const { return cachedCount_; }
  XiDbFileDatabaseImp* GetFileDatabase() const;

protected:
  explicit XiDbFileTableImp(XiDbDatabaseImp* database) : XiDbTableImp(database) {}
  XiDbFileTableImp(const XiString& name, XiDbDatabaseImp* database) : XiDbTableImp(name, database) {}
  //! Build 2 keeps its record count; build 1 does not.
  virtual bool KeepsCount() const = 0;

private:
  //! Opens the table when needed; false (210 / 2122) when it cannot.
  bool EnsureOpen();
  bool AllocateBuffer();
  void FreeBuffer();
  int32_t CountStoredFields() const;
  //! The two type bytes of every stored field.
  std::vector<uint8_t> StoredFieldTypes() const;
  //! The count byte and the components of every index; false (215 / 2141) for a key past 250 bytes.
  bool StoredKeys(std::vector<uint8_t>& counts, std::vector<uint8_t>& components);
  //! The new number of an automatically numbered key, 0 when it cannot be made.
  bool NextKeyNumber(int32_t position, int32_t* number);
  //! Encodes the first n fields of index k into their vectors, empties the rest.
  bool EncodeIndexKey(int32_t k, const XiDbRowImp& row, int32_t n);
  bool FindIndex(const XiDbIndexImp& index, int32_t* k) const;
  //! One expression per field of the step's new table; empty where the field keeps its initial value.
  std::vector<XiExpr> FieldExpressions(XiDbCvtTableImp& step) const;
  //! The records of the rebuild, one at a time, inside its transaction.
  bool MoveRecords(XiDbCvtTableImp& step);
  //! False when the value's domain rejects it (204 / 2139 when the validation says why).
  bool PassesValidation(XiValue value, const XiString& column);
  //! Build 2 drops a record whose insert failed when the new table holds it with equal values.
  bool KeepsEqualRecord(XiDbFileTableImp& target, XiDbRowImp& row);
  //! Checks the row's references: a missing mandatory one sets remove, a
  //! missing optional one is emptied in the row and sets rewrite. False when a
  //! foreign key has no row group over its parent: the repair stops.
  bool CheckReferences(XiDbRowImp& row, bool* remove, bool* rewrite);

  int16_t tableNumber_ = 0;
  int32_t storedFieldCount_ = 0;
  std::vector<CdmVec*> buffer_; //!< owned; empty while closed
  //! The record the buffer holds as ReadRecord read it, -1 when none, and the data file's
  //! change number it was read under.
  mutable int32_t bufferRecord_ = -1;
  uint64_t bufferChanges_ = 0;
  int32_t cachedCount_ = -1;
  //! A kept scan: its list and the change numbers of the table's index entries and of the
  //! definition file it was collected under.
  struct KeptScanList {
    uint64_t keyChanges = 0;
    uint64_t definitionChanges = 0;
    std::shared_ptr<const CdmVec> list;
  };
  std::vector<KeptScanList> keptScans_; //!< by index number; empty while closed
};

//! Build 2's table.
class XiDbCDM2TableImp : public XiDbFileTableImp {
  XI_CHAINED_IDENTITY(XiDbCDM2TableImp, XiDbTableImp)
public:
  explicit XiDbCDM2TableImp(XiDbDatabaseImp* database) : XiDbFileTableImp(database) {}
  XiDbCDM2TableImp(const XiString& name, XiDbDatabaseImp* database) : XiDbFileTableImp(name, database) {}
  ~XiDbCDM2TableImp() override = default;

  bool HasQueryEngine() const override { return true; }
  //! The query builder joins a search row's records by its field pairs.
  bool CanSearch() const override { return true; }
  //! A range whose records the optimizer's plan delivers.
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;

protected:
  bool KeepsCount() const override { return true; }
};

//! Build 1's table.
class XiDbCDMTableImp : public XiDbFileTableImp {
  XI_CHAINED_IDENTITY(XiDbCDMTableImp, XiDbTableImp)
public:
  explicit XiDbCDMTableImp(XiDbDatabaseImp* database) : XiDbFileTableImp(database) {}
  XiDbCDMTableImp(const XiString& name, XiDbDatabaseImp* database) : XiDbFileTableImp(name, database) {}
  ~XiDbCDMTableImp() override = default;

  //! A forward-only range over one chosen index (XiDbCDMTableRangeImp).
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;

protected:
  bool KeepsCount() const override { return false; }
};
