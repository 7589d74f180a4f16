// The program's own file database: one file set of the store (B".def",
// B".inf", B".dat", B".idx") holding every table, with the lock file B".lck"
// while it is open. Table 1 is the table directory (name -> table number),
// "CorvelDbInfo" the information table (schema name and version). A first
// creation marks itself with B".new" before it makes any file of the set and
// removes the mark once the set is whole on disk: a set with the mark is the
// leftover of a stopped creation, which no open accepts and the next creation
// removes.
//
// Two builds share one design: build 2 (XiDbCDM2DatabaseImp, database kind 1)
// and build 1 (XiDbCDMDatabaseImp, kind 9). The store works on one current
// file set for the whole process; every database makes its own set current
// before store work (MakeCurrent), and each build remembers the set it made
// current last so that a selection that is already made costs nothing.
//
//   closed --OpenDriver (lock, store, directory, info, checks)--> open
//   open --CloseDriver (tables closed, store closed, lock released)--> closed
#pragma once

#include "database/filedb/XiDbCDM2PlanCache.h"
#include "database/model/XiDbDatabase.h"

#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XiDbConversionDefListImp;
class XiDbConversionImp;
class XiDbOldFormatLibrary;
class XiDbFileTableImp;
class XiDbProgressBarImp;

//! What both builds share.
class XiDbFileDatabaseImp : public XiDbDatabaseImp {
public:
  //! Property id of a table definition.
  static constexpr int32_t kTableElementId = 2033;
  //! Property id of a record-set definition (build 1 only).
  static constexpr int32_t kSetElementId = 2064;

  ~XiDbFileDatabaseImp() override;

  //! The constructor from a definition: the base for "database", the
  //! definition's properties, the alias, the unresolved references.
  void ReadDefinition(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& alias);
  //! Table definitions (2033) become this build's tables; others go to the base.
  bool ReadDefinitionProperty(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode);

  bool AllowsSeveralTables() const override { return true; }
  //! The first free numbered file-set name for the prefix (see MakeUniqueFileName).
  XiString MakeTableFileName(const XiString& prefix, int32_t number) override;
  //! The lock file of an open working copy names the copy; a lock file that nobody holds is the
  //! leftover of an owner that ended without closing: the copy it names goes, and the lock file.
  void RemoveAbandonedWorkingCopy(const XiString& location) override;
  bool CopyFiles(const XiString& from, const XiString& to) override;
  bool RemoveFiles(const XiString& location) override;
  bool RenameFiles(const XiString& from, const XiString& to) override;
  void MakeCurrent() override;
  //! Fills the target table with the databases of the current directory (ListDatabases).
  bool ListTables(XiDbTableImp& target) override;
  //! first: the path (an XiString) whose stored version is read (ReadStoredVersion).
  bool ReadDbInfo(void* first, void* second, void* third) override;
  bool CheckFiles() override;
  bool Compress() override;
  bool BeginDriverTransaction(bool keepLog) override;
  bool CommitDriverTransaction(bool notify) override;
  //! False when an undo failed (its error is the database's).
  bool RollbackDriverTransaction() override;
  bool OpenDriver(const XiString& location, const XiString& user, const XiString& password,
                  const XiString& fourth, bool create) override;
  bool CloseDriver() override;

  //! Checks every file table's stored definition; true when none failed.
  bool CheckDefinitions(const XiError& sink) override;
  //! The file set's version, read without opening the database, into the stored version.
  bool ReadStoredVersion(const XiString& path);
  bool IsDatabaseOfSchema(const std::string& base);

  //! The path without a trailing ".dat", ".def", ".idx" or ".inf" (case-sensitive).
  static XiString StripFileSetExtension(const XiString& path);
  //! prefix + "%.4d" of the first number whose ".dat" is absent; with removal
  //! the numbered sets up to that gap are removed (see the source).
  XiString MakeUniqueFileName(const XiString& prefix, bool removeExisting);
  //! Copies one file, retrying after the waits of CopyRetryWaits.
  bool CopyFileWithRetry(const std::string& source, const std::string& target);
  //! The waits between the attempts of a copy, in milliseconds.
  static std::vector<int32_t>& CopyRetryWaits();

  // The table directory and the information table of the current store.
  //! The table number registered under the name, 0 when none is.
  int16_t FindTableNumber(const char* name, int32_t* record = nullptr);
  bool RegisterTableNumber(const char* name, int16_t number);

  // Conversions of older databases.
  //! Rewrites the closed database's file set from the older file format with
  //! the conversion library "morvex" (false, 209 / 705, when it is missing).
  //! The original set is first copied to base + "Old" beside it, which stays;
  //! a stored schema version other than this database's takes its definition
  //! from the definitions (none: 212).
  bool ConvertDatabase(const XiString& path, XiDbProgressBarImp* progress, const XiString& user,
                       const XiString& password, const XiDbConversionDefListImp* definitions);
  //! Converts the tables of this database, open with the stored schema's
  //! definition, to the new definition; the information record then names it.
  bool ApplySchemaConversion(XiDbConversionImp& conversion, XiDbFileDatabaseImp& newDefinition,
                             XiDbProgressBarImp* progress);
  //! Converts one table, the tables it references first.
  bool ConvertTable(XiDbConversionImp& conversion, XiDbFileDatabaseImp& newDefinition, XiDbFileTableImp& table,
                    XiDbProgressBarImp* progress);
  //! Lets this database's tables work on the file set of the open database other, opening nothing.
  void MarkOpen(const XiDbFileDatabaseImp& other);
  //! Closes the tables and clears the open flag that MarkOpen set.
  void MarkClosed();

  //! The searches of queries its ranges may open again.
  XiDbCDM2PlanCache& GetPlanCache() { return planCache_; }

  //! Tells the rollback that an undo failed.
  void NoteUndoFailed() { undoFailed_ = true; }
  const std::string& GetLockPath() const { return lockPath_; }

  //! Whether the table is one of this build's file tables.
  virtual bool IsOwnTable(const XiDbTableImp& table) const = 0;

protected:
  XiDbFileDatabaseImp() = default;
  //! The base path this build made current in the store last.
  virtual std::string& CurrentName() = 0;
  virtual XiDbTable MakeOwnTable(XiResNodeReader& reader, XiDbContextImp* context) = 0;
  virtual bool IsBuildOne() const = 0;

private:
  //! The database's own file name: the location, or the original's when the location is its working copy.
  std::string FileName(const XiString& location) const;
  //! The lock file's path for the database's file name (beside it, or in the opening folder).
  std::string LockPathOf(const std::string& fileName) const;
  bool TakeLock(const std::string& fileName);
  //! Writes the working copy's absolute path into the held lock file, for RemoveAbandonedWorkingCopy.
  void RecordWorkingCopy(const XiString& location);
  //! Whether the path is a working copy this database makes: a numbered set of its prefix in the opening folder.
  bool IsOwnWorkingCopy(const QString& path) const;
  //! Opens the file set in the store and makes it current: false (reported) when it cannot.
  bool OpenStore(const XiString& base, const std::string& fileName, bool create);
  //! The table directory and the information table, made when missing, and the information record's checks.
  bool ReadInfoTables(const std::string& fileName);
  //! Every own table's keys fit an index entry.
  bool CheckTables();
  void ReleaseLock();
  bool FlushStore();
  //! Creates table 1 when the store has none: false when it cannot.
  bool EnsureDirectory();
  //! Finds or creates the information table: its number, 0 on failure.
  int16_t EnsureInfoTable();
  bool CheckInfoRecord(const std::string& fileName);
  void ReadInfoRecord(std::string& name, std::string& version);
  //! Opens a private copy of base's file set in the store, so that the probe
  //! writes nothing into the set; false (reported) when it cannot.
  bool OpenProbe(const std::string& base, const std::string& fileName);
  //! Closes the probe's store and removes its copy: false when the close failed.
  bool CloseProbe();
  bool FailConnect(int32_t code, const XiString& message);
  bool SameSchemaName(const std::string& name) const;
  //! Copies the old table of the table's name into the table, open in the new file set: false on a
  //! failure. path names the database in the message of a record the library cannot read.
  bool CopyOldTable(XiDbOldFormatLibrary& library, XiDbFileTableImp& table, const XiString& path);

  //! Sets base_; the store noted as made current no longer counts.
  void SetBase(std::string base);

  std::string base_;      //!< the file set open in the store, empty while closed; set through SetBase
  uint64_t madeCurrent_ = 0; //!< the Serial() of the store MakeCurrent last found or made current for base_
  std::unique_ptr<QTemporaryDir> probe_; //!< the copy a probe works on
  int lockFd_ = -1;       //!< the open lock file, -1 when no lock is held
  std::string lockPath_;
  bool undoFailed_ = false;
  std::vector<XiDbFileTableImp*> workList_; //!< the tables a schema conversion has still to convert
  XiDbCDM2PlanCache planCache_;
};

//! Build 2, database kind 1.
class XiDbCDM2DatabaseImp : public XiDbFileDatabaseImp {
  XI_ROOT_IDENTITY(XiDbCDM2DatabaseImp)
public:
  static constexpr int32_t kKind = 1;

  XiDbCDM2DatabaseImp() = default;
  //! Construct (name, context).
  XiDbCDM2DatabaseImp(const XiString& name, XiDbContextImp* context);
  ~XiDbCDM2DatabaseImp() override;

  bool IsOwnTable(const XiDbTableImp& table) const override;
  static void Register(int32_t kind = kKind);
  static XiDbDatabase Make(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& alias);
  //! Forgets the selection made last (at shutdown).
  static void ResetStatics();

protected:
  std::string& CurrentName() override;
  XiDbTable MakeOwnTable(XiResNodeReader& reader, XiDbContextImp* context) override;
  bool IsBuildOne() const override { return false; }
};

//! Build 1, database kind 9.
class XiDbCDMDatabaseImp : public XiDbFileDatabaseImp {
  XI_ROOT_IDENTITY(XiDbCDMDatabaseImp)
public:
  static constexpr int32_t kKind = 9;

  XiDbCDMDatabaseImp() = default;
  XiDbCDMDatabaseImp(const XiString& name, XiDbContextImp* context);
  ~XiDbCDMDatabaseImp() override;

  bool IsOwnTable(const XiDbTableImp& table) const override;
  static void Register(int32_t kind = kKind);
  static XiDbDatabase Make(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& alias);
  static void ResetStatics();

protected:
  std::string& CurrentName() override;
  XiDbTable MakeOwnTable(XiResNodeReader& reader, XiDbContextImp* context) override;
  bool IsBuildOne() const override { return true; }
};
