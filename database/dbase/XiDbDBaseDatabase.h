// The dBase driver (database kind 6): a database of exactly one table kept in
// the two dBase files of one base name (the location handed to the open), the
// table over those files and its ranges (XiDbDBaseRange.h).
//
// One process-wide pointer names the current dBase file: every table and
// range operation first makes its database current, then works on that file.
// Records are read by key and through ranges, appended and rewritten; they
// are never deleted, and the table is never emptied.
#pragma once

#include "database/dbase/XiDbDBaseFile.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"

#include <memory>
#include <string>

namespace xidb {

inline constexpr int32_t kMsgDBaseOpenFailed = 2027;  //!< %s: the data file's name
inline constexpr int32_t kMsgDBaseRangeClosed = 2122; //!< a range of a closed database
inline constexpr int32_t kMsgDBaseSecondTable = 2147; //!< a second table definition
inline constexpr int32_t kCodeDBaseChange = 209;      //!< an update or delete refused
inline constexpr int32_t kMsgDBaseDuplicate = 2045;   //!< the first index holds the key already
inline constexpr int32_t kMsgDBaseInsertFailed = 2053;
inline constexpr int32_t kMsgDBaseUpdateFailed = 2050;
inline constexpr int32_t kMsgDBaseDeleteFailed = 2033;

} // namespace xidb

class XiDbDBaseDatabaseImp : public XiDbDatabaseImp {
  XI_ROOT_IDENTITY(XiDbDBaseDatabaseImp)
public:
  static constexpr int32_t kKind = 6;
  static constexpr int32_t kTableElementId = 2033;

  XiDbDBaseDatabaseImp() = default;
  //! Closes an open database first, so that the index file is written.
  ~XiDbDBaseDatabaseImp() override;

  //! Reads the definition element the reader stands on: one table element
  //! (a second is dropped with 2147) and the database's own properties.
  void ReadDefinition(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& name);

  bool AllowsSeveralTables() const override { return false; }
  bool SupportsAggregates() const override { return false; }
  void MakeCurrent() override;
  //! Opens the files of the base name; with the create flag a missing data
  //! file is created from the table's fields (an existing one is never
  //! overwritten). Failure: 2027 with the data file's name, code 210.
  bool OpenDriver(const XiString& location, const XiString& user, const XiString& password,
                  const XiString& fourth, bool create) override;
  bool CloseDriver() override;

  XiDbDBaseFile* GetFile() const { return file_.get(); }
  //! Why the last open of the files failed ("" when it did not).
  const std::string& GetOpenReason() const { return openReason_; }

  //! The file of the database made current last; null while it is closed.
  static XiDbDBaseFile* CurrentFile();
  //! Registers the driver's maker for database kind 6.
  static void RegisterKind();

private:
  std::unique_ptr<XiDbDBaseFile> file_;
  std::string openReason_;
};

class XiDbDBaseTableImp : public XiDbTableImp {
  XI_CHAINED_IDENTITY(XiDbDBaseTableImp, XiDbTableImp)
public:
  explicit XiDbDBaseTableImp(XiDbDatabaseImp* database) : XiDbTableImp(database) {}
  ~XiDbDBaseTableImp() override;

  //! Reads the table element the reader stands on.
  void ReadTableDefinition(XiResNodeReader& reader, XiExprContextImp* context) { ReadDefinition(reader, context); }

  bool IsOpen() override;
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  int32_t GetRecordCount() override;
  bool OpenStorage() override { return IsOpen(); }
  bool CloseStorage() override;
  bool EmptyTable() override { return false; }
  //! The record whose key the key row gives at the index fields' positions;
  //! false for a null key value or no such record.
  bool ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) override;
  bool ReadByKeyPrefix(XiDbIndexImp&, XiDbRowImp&, XiDbRowImp&, int32_t) override { return false; }
  //! A refused insert reports code 204 with message 2045 (the first index
  //! holds the key) or 2053 (a number that does not fit its field, a closed
  //! database, a failed write); a refused update code 209 with 2045 or 2050.
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  //! Records are never deleted: code 209, message 2033, false.
  bool DriverDelete(XiDbRowImp&) override;

  //! Makes the database current; its file when it is open, else null.
  XiDbDBaseFile* CurrentOpenFile();
};
