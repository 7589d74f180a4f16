// The file table: the entries of one directory, its sub-directories only, or
// the machine's drives, read through the database layer as the rows of a
// table. The table stores no rows: every cursor opened on it lists the
// directory afresh and reads the status of each name, so a view over it shows
// the directory as it is when the view opens its cursor. Writes through the
// table succeed, change nothing on disk and tell the table's clients that the
// whole table changed. Names are keyed with case: two names that differ only
// in case are two entries on a case-sensitive file system.
#pragma once

#include "core/XiDateTime.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbTable.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiBrFileTableRangeImp;

//! One listed name with its status; the status fields stay null when the
//! status of the name cannot be read or a time has no local form.
struct XiBrFileEntry {
  XiString name;
  XiDateTime modificationTime;
  bool directory = false;
  bool sizeKnown = false;
  int32_t size = 0;
  XiDateTime accessTime;
  XiDateTime createTime;
  bool readOnly = false;
  bool statusKnown = false;
};

class XiBrFileTableImp : public XiDbTableImp {
  XI_ROOT_IDENTITY(XiBrFileTableImp)
public:
  //! The column positions of the listings of files and directories.
  enum Column : int32_t {
    kName = 0,
    kModificationTime = 1,
    kDirectory = 2,
    kSize = 3,
    kAccessTime = 4,
    kCreateTime = 5,
    kReadOnly = 6,
  };

  //! A table of the name over the database with the columns and key
  //! "Primary" of the listing kind: 0 plain files (with the sub-directories
  //! when asked), 1 sub-directories only, 2 the drives (column "Name" only);
  //! a kind outside 0 to 2 gets neither.
  XiBrFileTableImp(const XiString& name, XiDbDatabaseImp* database, int32_t kind);
  ~XiBrFileTableImp() override;

  //! The directory to list; a cursor made already lists it at its next opening.
  void SetPath(const XiString& path);
  const XiString& GetPath() const { return path_; }
  //! With kind 0, sub-directories are listed too (cursors made from now on).
  void SetIncludeDirectories(bool include) { includeDirectories_ = include; }
  bool GetIncludeDirectories() const { return includeDirectories_; }
  int32_t GetKind() const { return kind_; }

  bool IsCaseSensitive() const override { return true; }
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  bool CreateStorage() override { return true; }
  bool OpenStorage() override { return true; }
  bool CloseStorage() override { return true; }
  bool IsWriteProtected() const override { return false; }
  //! The three writes change nothing and announce a change of the whole table.
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool DriverDelete(XiDbRowImp& row) override;

  //! The entries of the path for the listing kind, in the listing's order
  //! (by name); none when the path is not a readable directory.
  static std::vector<std::unique_ptr<XiBrFileEntry>> ListEntries(int32_t kind, const XiString& path,
                                                                 bool includeDirectories);
  //! A cursor going away: the table no longer passes its path changes on to it.
  void ForgetRange(const XiBrFileTableRangeImp& range);

private:
  void DefineColumns();
  bool AnnounceChange();

  int32_t kind_ = 0;
  XiString path_;
  bool includeDirectories_ = false;
  //! Not counted: the cursor holds the table, and forgets itself here when it goes.
  XiBrFileTableRangeImp* currentRange_ = nullptr;
};

//! A cursor over a file table: the entries listed at its opening, walked in
//! order; the range's condition is tried on each of them.
class XiBrFileTableRangeImp : public XiDbRangeImp {
  XI_ROOT_IDENTITY(XiBrFileTableRangeImp)
public:
  XiBrFileTableRangeImp(XiBrFileTableImp& table, XiDbRangeArgumentsImp& arguments, int32_t kind,
                        const XiString& path, bool includeDirectories);
  ~XiBrFileTableRangeImp() override;

  //! Lists the directory again: the entries of an earlier opening go.
  void Open(XiDbRangeArgumentsImp& arguments) override;
  //! The entries listed, without the condition.
  int32_t Count(bool quick) override { return static_cast<int32_t>(entries_.size()); }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp& row) override;
  bool Next(XiDbRowImp& row) override;
  int32_t GetPosition() override { return position_; }

  void SetPath(const XiString& path) { path_ = path; }

private:
  //! Writes the entry at the position into the main row of the range's row group.
  void WriteEntry(const XiBrFileEntry& entry);
  bool Accepted();
  //! From the position on: the first accepted entry into the row.
  bool Deliver(XiDbRowImp& row);

  int32_t kind_ = 0;
  XiString path_;
  bool includeDirectories_ = false;
  std::vector<std::unique_ptr<XiBrFileEntry>> entries_;
  int32_t position_ = -1;
  XiExpr filter_;
  XiDbRowGroup rowGroup_;
  XiHandle<XiBrFileTableImp> table_; //!< counted: the row group is made over it
};
