// Text tables: memory tables whose rows stay in a comma-separated text file
// between uses. The file is read the first time the table is used and written
// back on close when anything changed.
//
// File format: one line per row, no header; the table's fields in order,
// separated by one comma. Texts, dates and times stand between double quotes,
// everything else as its plain text. Lines end with CR LF when written and
// with CR LF or LF when read; a last line without an end is read as well.
// There is no escape: a row whose text would not read back (a double quote or
// a line end in a text, a comma or a line end in an unquoted value) is refused.
//
// Only a missing file means an empty table; a file that exists but cannot be
// read is reported and left alone. The file is written to a temporary file
// first and moved over the old one, so a failed write loses nothing.
#pragma once

#include "database/memory/XiDbMemoryTable.h"

#include <QByteArray>

#include <cstdint>

class XiDbTextTableImp : public XiDbMemoryTableImp {
  XI_CHAINED_IDENTITY(XiDbTextTableImp, XiDbMemoryTableImp)
public:
  static constexpr int32_t kKindId = 2069;
  static constexpr int32_t kFileNameId = 2045;
  //! A file that does not read to its end, one that cannot be opened or
  //! created, one that cannot be written, and a row the format cannot hold.
  static constexpr int32_t kCodeMalformed = 206;
  static constexpr int32_t kCodeNoFile = 102;
  static constexpr int32_t kCodeNotWritten = 211;
  static constexpr int32_t kMsgNotLoaded = 2046;
  static constexpr int32_t kMsgNotWritten = 2047;
  static constexpr int32_t kMsgNoFile = 2051;

  //! The table kind's maker: the file name (2045) and the memory table's elements.
  static XiDbTable MakeFromDefinition(XiResNodeReader& reader, XiDbDatabaseImp* database, XiDbContextImp* context);
  //! Registers the maker under kKindId.
  static void RegisterKind();

  XiDbTextTableImp(const XiString& name, XiDbDatabaseImp* database, const XiString& fileName);
  ~XiDbTextTableImp() override = default;

  bool IsOpen() override { return open_ != 0; }
  bool IsCaseSensitive() const override { return true; }
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  int32_t GetRecordCount() override;
  //! Removes the file; the table is open and empty.
  bool CreateStorage() override;
  //! Loads the file unless the rows are in memory.
  bool OpenStorage() override;
  //! Writes the file when anything changed, then lets the rows go.
  bool CloseStorage() override;
  //! Removes the file and the rows.
  bool EmptyTable() override;
  bool ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) override;
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool DriverDelete(XiDbRowImp& row) override;

  //! Adds the rows of the file's bytes, line by line; a malformed line keeps
  //! the fields read before the fault, a refused row is left out.
  void LoadFrom(const QByteArray& bytes);
  //! The file's bytes for the rows in memory.
  QByteArray Serialize();

  const XiString& GetFileName() const { return fileName_; }
  bool IsModified() const { return modified_ != 0; }

private:
  bool ReadDefinitionProperty(XiResNodeReader& reader, XiDbContextImp* context);
  //! Reads one line into the row, up to a fault of the format.
  void ReadLine(const char* at, const char* end, XiDbRowImp& row);
  //! False (211) for a row whose texts the format cannot hold.
  bool CheckWritable(const XiDbRowImp& row);
  void Report(int32_t code, int32_t message);

  XiString fileName_;
  uint8_t modified_ = 0;
  uint8_t open_ = 0;
};
