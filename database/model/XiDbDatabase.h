// The root of every database: one database of a project (or one opened at
// run time) with its tables, domains and record sets, its error object and
// its connection state, and the protocol all drivers share: create, open,
// close, reopen and save under another location, optionally through a
// working copy of the database's files.
//
//   closed (location "Database") --Open/Create--> open
//   open --Close/CloseDiscard--> closed;  SaveAs and Reopen pass through closed
//
// With work on copy the files at the location are copied to a working
// location when the database opens; closing keeps the copy as the database
// when the schema changed (the original is renamed aside, the copy moved in,
// and only then the original removed) and deletes it otherwise.
//
// Transactions come in two levels. A logical level only counts and logs the
// changes tables make; a driver level is the storage's own (the base only
// counts). While a driver level is open the logical operations pass to it.
// Every level remembers where the change log stood when it began, so a
// rollback takes back only the changes of its own level and the levels
// around it keep theirs; when the outermost level commits with
// notification the logged changes reach the tables' clients in order.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiSkipList.h"
#include "core/XiString.h"
#include "database/model/XiDbAccess.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbTrackedPointer.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiDbContextImp;
struct XiDbContextSettings;
class XiDbTableImp;
using XiDbTable = XiHandle<XiDbTableImp>;
class XiDbDatabaseImp;
using XiDbDatabase = XiHandle<XiDbDatabaseImp>;

//! A foreign key waiting for the table it refers to.
struct XiDbPendingReference {
  XiDbForeignKey foreignKey;
  XiString tableName;
  XiResErrorReference origin; //!< where the key was defined
  XiError sink;               //!< receives the key's checks
};

class XiDbDatabaseImp : public XiImp, public XiDynamicObject<XiDbDatabaseImp> {
  XI_ROOT_IDENTITY(XiDbDatabaseImp)
public:
  //! Property ids of a database element.
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kDomainId = 2039;
  static constexpr int32_t kVersionId = 2171;
  static constexpr int32_t kTraceDefinitionId = 2187;
  static constexpr int32_t kTableOptionId = 2188;
  static constexpr int32_t kCreateSystemTablesId = 2218;
  //! The location of a closed database.
  static constexpr const char* kClosedLocation = "Database";

  //! An unregistered database named "" (the constructors register it).
  XiDbDatabaseImp();
  //! Closes the base's way when still open; pending references are freed;
  //! the tracked pointers become null last.
  ~XiDbDatabaseImp() override;
  XiDbDatabaseImp(const XiDbDatabaseImp&) = delete;
  XiDbDatabaseImp& operator=(const XiDbDatabaseImp&) = delete;

  //! The context's own default database.
  void ConstructDefault(XiDbContextImp* context);
  //! The start of every driver's constructor.
  void ConstructBase(const XiString& name, XiDbContextImp* context, int32_t mode);
  //! A kind-0 database read from its definition element.
  void ConstructFromDefinition(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                               const XiString& name);

  virtual XiDbDomain FindDomain(const XiString& name) const;
  virtual XiDbTable FindTable(const XiString& name) const;
  virtual bool IsShared() const { return false; }
  virtual bool AllowsSeveralTables() const { return true; }
  virtual bool EnforcesReferences() const { return false; }
  virtual XiString FormatDateTimeLiteral(int32_t typeCode, bool literal) const { return XiString(); }
  virtual char GetQuoteChar() const { return '"'; }
  //! Whether access rows may read a selection of a table's columns.
  virtual bool SupportsColumnSelection() const { return false; }
  //! Whether queries may group and aggregate (not on dBase files).
  virtual bool SupportsAggregates() const { return true; }
  //! The engine an ODBC database speaks (its dialect code); 0 for every other database.
  virtual int32_t GetDialect() const { return 0; }
  virtual void SetDialect(int32_t code) {}
  virtual bool Create(const XiString& location, const XiString& user, const XiString& password,
                      const XiString& fourth);
  virtual bool Open(const XiString& location, const XiString& user, const XiString& password,
                    const XiString& fourth);
  virtual bool Close(bool flag);
  virtual bool CloseDiscard(bool flag);
  virtual bool Reopen();
  virtual bool SaveAs(const XiString& target);
  virtual XiString MakeTableFileName(const XiString& prefix, int32_t number) { return prefix; }
  //! Before a working copy of the location is made: removes the copy that an owner which ended
  //! without closing (killed, crashed) left there, so that its name is free again. A copy whose
  //! owner still runs stays.
  virtual void RemoveAbandonedWorkingCopy(const XiString& location) {}
  virtual XiString GetServerName() { return XiString(); }
  virtual bool CopyFiles(const XiString& from, const XiString& to) { return false; }
  virtual bool RemoveFiles(const XiString& location) { return false; }
  virtual bool RenameFiles(const XiString& from, const XiString& to) { return false; }
  virtual void MakeCurrent() {}
  virtual bool ListTables(XiDbTableImp& target) { return false; }
  virtual bool ExecuteStatement(const XiString& text) { return false; }
  virtual bool ReadDbInfo(void* first, void* second, void* third) { return false; }
  virtual bool WriteDbInfo(void* conversion, XiDbDatabaseImp* current, void* progress) { return false; }
  virtual void PrepareTables();
  virtual bool RemoveDataSource() { return false; }
  virtual XiString ServerMessage(const XiString& text) { return XiString(); }
  virtual bool IdentifiesRowsByKey() const { return false; }
  virtual bool CheckFiles() { return true; }
  virtual bool Compress() { return true; }
  //! Compares each table's stored schema with its definition, every
  //! difference reported to the sink; true when none differs. Only the file
  //! database stores schemas of its own: the others have nothing to differ.
  virtual bool CheckDefinitions(const XiError& sink) { return true; }
  //! Without promote: whether a level is open. With promote, the open
  //! logical levels first become driver levels.
  virtual bool IsInTransaction(bool promote);
  virtual bool BeginTransaction(bool keepLog);
  //! The outermost commit hands the log to the clients when asked to.
  virtual bool CommitTransaction(bool notify);
  //! Takes back the changes logged since the innermost level began.
  virtual bool RollbackTransaction();
  virtual bool BeginDriverTransaction(bool keepLog);
  virtual bool CommitDriverTransaction(bool notify);
  //! As RollbackTransaction; the clients of the tables taken back are told
  //! to read again (one refresh per table).
  virtual bool RollbackDriverTransaction();
  virtual bool BeginLocalTransaction(bool flag);
  virtual bool EndLocalTransaction(bool flag);
  //! The driver's own connect or file open; true here.
  virtual bool OpenDriver(const XiString& location, const XiString& user, const XiString& password,
                          const XiString& fourth, bool create);
  //! Closes every table's storage; a failing table's error is replayed here.
  virtual bool CloseDriver();

  void Reset(const XiString& name);
  //! One element of the definition; false for one no reader takes.
  virtual bool ReadProperty(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode);
  //! Makes a table of the element's registered kind; empty for an unknown
  //! kind. Reports the unresolved references afterwards when asked.
  XiDbTable MakeTable(XiResNodeReader& reader, XiDbContextImp* context, bool reportUnresolved);
  //! False, nothing kept, for a taken name (case ignored); resolves the
  //! pending references to the new table's exact name.
  bool AddTable(const XiDbTable& table);
  //! Refuses a table with an error (reported through the reader) or without
  //! a primary key (2082).
  bool AddTableFromDefinition(XiResNodeReader& reader, const XiDbTable& table);
  bool RemoveTable(const XiDbTableImp* table);
  bool AddDomain(const XiDbDomain& domain);
  //! Also adds the set to both of its tables.
  bool AddSet(const XiDbSet& set);
  void AddPendingReference(const XiDbForeignKey& foreignKey, const XiString& tableName,
                           const XiResErrorReference& origin, const XiError& sink);
  void ResolvePendingThroughContext(XiExprContextImp* context);
  //! 2083 for every pending reference, which is freed.
  void ReportUnresolvedReferences();
  void ReleaseStoredNames();
  void ResetAfterClose();
  void ReportError(int32_t code, const XiString& message) { error_->Report(code, message); }

  //! Keeps the record while a level is open and no rollback replays the
  //! log; drops it otherwise.
  void LogChange(std::unique_ptr<XiDbTableChange> change);
  //! Tables log one refresh record per transaction instead of row records.
  bool WantsTableRefreshRecords() const;
  //! Hands the log to the clients (notify) or drops it.
  void FinishDriverTransaction(bool notify);
  //! Open levels of both kinds: a rollback lowers it.
  int32_t GetTransactionLevel() const { return logicalDepth_ + driverDepth_; }
  int32_t GetLogicalDepth() const { return logicalDepth_; }
  int32_t GetDriverDepth() const { return driverDepth_; }
  bool IsReplaying() const { return replaying_ != 0; }
  bool IsLocalTransaction() const { return localTransaction_ != 0; }
  int32_t GetLoggedCount() const { return static_cast<int32_t>(changeLog_.size()); }
  const XiDbTableChange& LoggedAt(int32_t index) const { return *changeLog_[static_cast<size_t>(index)]; }

  void SetWorkOnCopy(bool flag);
  XiString GetDefinitionName() const { return definitionName_.IsEmpty() ? name_ : definitionName_; }
  void SetDefinitionName(const XiString& name) { definitionName_ = name; }
  XiString GetUserName() const { return open_ ? user_ : XiString(); }
  bool GetTrimBlanksOption() const;
  void SetContextLink(XiDbContextSettings* settings) { contextLink_ = settings; }
  //! Drops the link when it is to these settings (their context is going).
  void UnlinkContext(const XiDbContextSettings* settings) {
    if (contextLink_ == settings)
      contextLink_ = nullptr;
  }

  const XiString& GetName() const { return name_; }
  void SetName(const XiString& name) { name_ = name; }
  const XiString& GetVersion() const { return version_; }
  void SetVersion(const XiString& version) { version_ = version; }
  //! The check option: set by the file check and compress so that any file set opens.
  bool GetCheckOption() const { return checkOption_ != 0; }
  void SetCheckOption(bool flag) { checkOption_ = flag ? 1 : 0; }
  const XiString& GetLocation() const { return location_; }
  const XiString& GetOpenedLocation() const { return openedLocation_; }
  bool IsOpen() const { return open_ != 0; }
  bool IsSchemaChanged() const { return schemaChanged_ != 0; }
  void SetSchemaChanged(bool flag) { schemaChanged_ = flag ? 1 : 0; }
  bool IsWorkOnCopy() const { return workOnCopy_ != 0; }
  bool IsWriteProtected() const { return writeProtected_ != 0; }
  void SetWriteProtected(bool flag) { writeProtected_ = flag ? 1 : 0; }
  bool GetClosingFlag() const { return closingFlag_ != 0; }
  bool GetTableOption() const { return tableOption_ != 0; }
  bool GetServerOption() const { return serverOption_ != 0; }
  bool IsDefinitionModeTwo() const { return definitionModeTwo_ != 0; }
  bool ReadsTables() const { return readsTables_ != 0; }
  bool IsDefaultDatabase() const { return defaultDatabase_ != 0; }
  //! The Default flag: the database is its context's database.
  bool IsContextDatabase() const { return contextDatabase_ != 0; }
  void SetContextDatabase(bool flag) { contextDatabase_ = flag ? 1 : 0; }
  //! The Hidden flag: the database is the system's own (set on the default database).
  bool IsHidden() const { return hidden_ != 0; }
  void SetHidden(bool flag) { hidden_ = flag ? 1 : 0; }
  //! The open flag of the database's definition, given before it is opened.
  bool GetOpenOnStart() const { return openOnStart_ != 0; }
  void SetOpenOnStart(bool flag) { openOnStart_ = flag ? 1 : 0; }
  //! The flag of definition property 3921, kept for the drivers.
  bool GetFlag3921() const { return flag3921_ != 0; }
  void SetFlag3921(bool flag) { flag3921_ = flag ? 1 : 0; }
  //! The two option flags an open action hands over before the database opens: A is the check of
  //! the stored tables, B tells a SQL Server database to leave the server's foreign keys alone.
  bool GetOpenOptionA() const { return ChecksStoredTables(); }
  void SetOpenOptionA(bool flag) { SetChecksStoredTables(flag); }
  bool GetOpenOptionB() const { return IgnoresServerForeignKeys(); }
  void SetOpenOptionB(bool flag) { ignoreServerForeignKeys_ = flag ? 1 : 0; }
  bool GetTraceDefinition() const { return traceDefinition_ != 0; }
  bool GetCreateSystemTables() const { return createSystemTables_ != 0; }
  const XiString& GetSequenceTableName() const { return sequenceTableName_; }
  const XiString& GetStoredVersion() const { return storedVersion_; }
  const XiString& GetInfoTableName() const { return infoTableName_; }
  const XiString& GetOpenDirectory() const { return openDirectory_; }
  bool GetTraceStatements() const { return traceStatements_ != 0; }
  //! The statement trace: while it is on, the SQL drivers write every statement they send to the trace.
  void SetDebug(bool flag) { SetTraceStatements(flag); }
  //! The debug flag: queries over the database write their query and plan to the trace.
  bool IsDebugging() const { return debugging_ != 0; }
  void SetDebugging(bool flag) { debugging_ = flag ? 1 : 0; }
  bool ChecksStoredTables() const { return checkStoredTables_ != 0; }
  void SetChecksStoredTables(bool flag) { checkStoredTables_ = flag ? 1 : 0; }
  bool IgnoresServerForeignKeys() const { return ignoreServerForeignKeys_ != 0; }
  bool GetDriverKeepLog() const { return driverKeepLog_ != 0; }
  const XiError& GetErrorRef() const { return error_; }
  int32_t GetTableCount() const { return tables_.Count(); }
  XiDbTable TableAt(int32_t index) const { return *tables_.SlotAt(index); }
  XiTypedArrayIter<XiDbTable> GetTableIterator() { return XiTypedArrayIter<XiDbTable>(tables_); }
  int32_t GetDomainCount() const { return domains_.Count(); }
  XiNamedSkipList<XiDbDomain>& GetDomains() { return domains_; }
  XiDbSet FindSet(const XiString& name) const { return sets_.FindByName(name); }
  int32_t GetPendingCount() const { return static_cast<int32_t>(pending_.size()); }

protected:
  // The state a driver keeps in the base while it opens and closes.
  void SetOpenFlag(bool flag) { open_ = flag ? 1 : 0; }
  //! For drivers whose open does not go through Open: the location and user it was given.
  void SetLocation(const XiString& location) { location_ = location; }
  void SetOpenedLocation(const XiString& location) { openedLocation_ = location; }
  void SetUser(const XiString& user) { user_ = user; }
  void SetTraceStatements(bool flag) { traceStatements_ = flag ? 1 : 0; }
  void SetStoredVersion(const XiString& version) { storedVersion_ = version; }
  void SetInfoTableName(const XiString& name) { infoTableName_ = name; }
  void SetSequenceTableName(const XiString& name) { sequenceTableName_ = name; }
  void SetTableOption(bool flag) { tableOption_ = flag ? 1 : 0; }
  void SetServerOption(bool flag) { serverOption_ = flag ? 1 : 0; }
  //! A driver's open starts with no close under way.
  void ClearClosingFlag() { closingFlag_ = 0; }
  //! The base's driver-level rollback; with wholeLog every logged change is
  //! taken back, the outer levels' too (for storages whose rollback ends the
  //! whole transaction), and the open levels start afresh on an empty log.
  bool RollbackDriverLevel(bool wholeLog);
  //! Ends a level whose rollback the storage refused: the depth is lowered
  //! and no change is logged any more, but the log keeps what it holds.
  void AbandonDriverLevel();
  //! The working copy's file-set prefix: the name's first four characters.
  XiString WorkingPrefix() const;

private:
  //! Links the pending reference to the table; a key refused against the
  //! table's primary key leaves its own table.
  void LinkPending(XiDbPendingReference& reference, XiDbTableImp& table);
  //! Registers with the context, holding one reference meanwhile.
  void Register(XiDbContextImp* context);
  //! Puts the files at `from` in place of those at `to`: the old ones are
  //! renamed aside, the new ones moved in, and only then the old ones removed.
  bool ReplaceFiles(const XiString& from, const XiString& to);
  //! Keeps one log mark per open level: a level that began pushes the
  //! log's length, one that ended drops its mark.
  void SyncLevelMarks();
  //! Where the log stood when the innermost level began.
  size_t InnermostMark() const { return levelMarks_.empty() ? 0 : levelMarks_.back(); }
  //! Hands the records past the mark to their tables' undo, last first, and
  //! drops them; with refreshes, the refresh records of this database's
  //! tables taken back (one per table) are returned.
  std::vector<std::unique_ptr<XiDbTableChange>> UndoSince(size_t mark, bool refreshes);
  //! Queues the records for the clients; the pass that found the queue
  //! empty delivers everything queued, also what the deliveries add.
  void Notify(std::vector<std::unique_ptr<XiDbTableChange>> records);

  XiString name_;
  XiString version_;
  XiString storedVersion_;
  XiString location_;
  XiString openedLocation_;
  XiString user_;
  XiString definitionName_;
  XiString openDirectory_;
  XiNamedSkipList<XiDbDomain> domains_;
  XiTypedArray<XiDbTable> tables_{10};
  XiNamedSkipList<XiDbSet> sets_;
  std::vector<std::unique_ptr<XiDbPendingReference>> pending_;
  uint8_t schemaChanged_ = 0;
  uint8_t workOnCopy_ = 0;
  uint8_t workOnCopyRequested_ = 0;
  uint8_t open_ = 0;
  XiError error_;
  uint8_t traceStatements_ = 0;
  uint8_t debugging_ = 0;
  uint8_t traceDefinition_ = 0;
  uint8_t checkStoredTables_ = 1;
  uint8_t tableOption_ = 1;
  uint8_t serverOption_ = 0;
  uint8_t defaultDatabase_ = 0;
  XiString sequenceTableName_;
  XiString infoTableName_;
  uint8_t closingFlag_ = 0;
  uint8_t contextDatabase_ = 0;
  uint8_t hidden_ = 0;
  uint8_t openOnStart_ = 1;
  uint8_t flag3921_ = 0;
  uint8_t networkOption_ = 0;
  XiDbContextSettings* contextLink_ = nullptr; //!< the context's settings, not owned
  uint8_t createSystemTables_ = 1;
  uint8_t definitionModeTwo_ = 0;
  uint8_t readsTables_ = 1;
  uint8_t writeProtected_ = 0;
  uint8_t ignoreServerForeignKeys_ = 0;
  uint8_t checkOption_ = 0;
  uint8_t logicalKeepLog_ = 0;
  int32_t logicalDepth_ = 0;
  uint8_t localTransaction_ = 0;
  int32_t driverDepth_ = 0;
  uint8_t replaying_ = 0;
  uint8_t driverKeepLog_ = 0;
  std::vector<std::unique_ptr<XiDbTableChange>> changeLog_;
  std::vector<std::unique_ptr<XiDbTableChange>> notificationQueue_;
  std::vector<size_t> levelMarks_; //!< the log's length when each open level began, outermost first
};
