// The base of every table: its definition (name, stored name, fields, keys,
// indexes, foreign keys, record sets), its links to the owning database, to
// its integrity rules and post-change processor, and the clients that hear of
// its changes. Drivers override the storage operations and inherit the rest.
//
// Names of fields, keys, indexes, foreign keys and sets compare without
// regard to case; the first key is the primary key and its index is added
// with it, so a primary key added before any index has index 0.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/model/XiDbAccess.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbRow.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class XiDbDatabaseImp;
class XiDbTableImp;
using XiDbTable = XiHandle<XiDbTableImp>;

//! One client registration of a table.
struct XiTableClientRegistration {
  XiDbClient client;   //!< who hears of the changes
  XiDbRow row;         //!< the changed rows' values are copied here before the condition runs
  XiExpr condition;    //!< empty: every change of the kinds
  //! Set only for record registrations; not counted, since the table owns
  //! its registrations and a counted link would keep it alive for ever.
  XiDbTableImp* table = nullptr;
  int32_t kinds = 0;   //!< mask of change kinds
};

//! Makes a table's post-change processor from its definition property.
using XiDbPostProcessingFactory = XiDbPostChangeProcessing (*)(XiResNodeReader& reader,
                                                               XiDbTableImp& table,
                                                               XiExprContextImp* context);

class XiDbTableImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbTableImp)
public:
  //! Property ids of a table element.
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kFieldId = 2026;
  static constexpr int32_t kIndexId = 2030;
  static constexpr int32_t kKeyId = 2041;
  static constexpr int32_t kForeignKeyId = 2042;
  static constexpr int32_t kHiddenId = 2206;
  static constexpr int32_t kStoredNameId = 2207;
  static constexpr int32_t kOwnerId = 2209;
  static constexpr int32_t kCreationStatementId = 2219;
  static constexpr int32_t kPostProcessingId = 2222;
  //! The mask of record registrations: every kind but insert.
  static constexpr int32_t kRecordKinds = kChangeUpdate | kChangeDelete | kChangeRefresh | kChangeClose;

  //! ConstructForDatabase.
  explicit XiDbTableImp(XiDbDatabaseImp* database);
  //! ConstructNamed: the stored name equals the name.
  XiDbTableImp(const XiString& name, XiDbDatabaseImp* database);
  //! Clears the owning link of its foreign keys and frees its registrations.
  ~XiDbTableImp() override;
  XiDbTableImp(const XiDbTableImp&) = delete;
  XiDbTableImp& operator=(const XiDbTableImp&) = delete;

  //! ConstructFromTable: a driver table from a definition table (the
  //! fields, keys, indexes and foreign keys copied, the rules shared).
  void CopyDefinitionFrom(XiDbTableImp& source);
  //! Reads the table element the reader stands on with ReadProperty.
  void ReadDefinition(XiResNodeReader& reader, XiExprContextImp* context);

  virtual XiDbField FindField(const XiString& name) const;
  virtual bool IsOpen() { return true; }
  //! Whether texts order with case (the database's option 2188; true without a database).
  virtual bool IsCaseSensitive() const { return !database_ || GetTableOption(); }
  //! Whether nulls sort before every value whatever the direction. False for
  //! ODBC tables too: their engines sort nulls lowest, so a descending order
  //! puts them last, as the record cache then does (XiDbODBCTableRange compares alike).
  virtual bool NullsSortFirst() const { return false; }
  virtual bool GetTableOption() const;
  virtual bool GetServerOption() const;
  virtual bool HasQueryEngine() const { return false; }
  //! Whether queries may search the table through IN subqueries; false here.
  virtual bool CanSearch() const { return false; }
  virtual bool IsGlobal() const { return true; }
  virtual void SetErrorObject(const XiError& error);
  //! Code 207 / 2041 for a field of another table, 200 / 2042 for a taken name.
  virtual bool AddField(const XiDbField& field, bool checkName);
  //! Code 207 / 2043 for a taken name.
  virtual bool AddIndex(const XiDbIndex& index);
  virtual void PrepareChecks();
  virtual XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) = 0;
  virtual int32_t GetRecordCount() { return 0; }
  virtual bool CreateStorage() { return false; }
  virtual bool OpenStorage() { return false; }
  virtual bool CloseStorage() { return false; }
  virtual bool EmptyTable() { return false; }
  virtual bool ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) {
    return false;
  }
  virtual bool ReadByKeyPrefix(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, int32_t count) {
    return false;
  }
  //! Registers for the row's record: mask 30, a condition on its primary key.
  virtual void AddRecordClient(const XiDbClient& client, const XiDbRowImp& row);
  virtual void AddClient(const XiDbClient& client, const XiDbRow& row, const XiExpr& condition, int32_t kinds);
  virtual void SetClientCondition(const XiDbClientImp* client, const XiExpr& condition);
  virtual void RemoveClient(const XiDbClientImp* client);
  //! Delivers to every registration, the last registered first.
  virtual void NotifyClients(const XiDbTableChange& change);
  virtual void UndoChange(const XiDbTableChange& change);
  //! Registers a row that the owner (a window) shows from this table; the
  //! registrations stay until the owner removes them with UnwatchRows.
  void WatchRow(const XiImp* owner, const XiDbRow& row);
  void UnwatchRows(const XiImp* owner);
  int32_t GetWatchedRowCount(const XiImp* owner) const;
  virtual void NotifyRefresh();
  virtual void MarkDatabaseChanged();
  //! A row of the row's layout (class, columns, their types and descriptions) for the
  //! change log, which never changes it: the one kept from the call before while the
  //! layouts agree, else a new copy, kept from now on.
  const XiDbRow& LogLayoutFor(const XiDbRowImp& row);
  virtual bool HandlesReferentialActions() const { return false; }
  //! Key values present, required fields filled and, unless the database
  //! enforces references itself, parent records present (code 204).
  virtual bool ValidateRow(XiDbRowImp& row, bool forInsert);
  virtual bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) { return false; }
  virtual bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) { return false; }
  virtual bool DriverDelete(XiDbRowImp& row) { return false; }
  virtual bool IsWriteProtected() const;

  //! The record writes of every kind of table: refused outside a
  //! transaction, checked, handed to the driver, the rules applied to
  //! related records, then logged with the transaction. True, with nothing
  //! written, on a write-protected database.
  bool InsertRow(XiDbRowImp& row, bool keepGivenKey);
  bool UpdateRow(XiDbRowImp& oldRow, XiDbRowImp& newRow);
  //! The source (the client on whose behalf the record goes) is not told.
  bool DeleteRow(XiDbRowImp& row, const XiHandleBase& source);
  //! Code 204 / 2123 for the first key field the row leaves empty.
  bool CheckKeyValuesPresent(const XiDbRowImp& row);
  //! The referencing keys' update rules for a changed primary key.
  bool ApplyUpdateRules(const XiDbRowImp& oldRow, const XiDbRowImp& newRow);
  //! The referencing keys' delete rules for a deleted parent.
  bool ApplyDeleteRules(const XiDbRowImp& row);
  //! The delete rules of the record sets the table takes part in.
  bool ApplySetDeleteRules(XiDbRowImp& row);
  //! True when the change needs no row record of its own: no database, or
  //! the transaction keeps one refresh record per table (logged on the
  //! table's first write).
  bool RegisterWithTransaction();

  //! The class of memory tables, which write without promoting logical
  //! transaction levels; none until that table kind installs its id.
  static XiClassId MemoryTableClassId();
  static void SetMemoryTableClassId(XiClassId id);

  //! Applies the definition property the reader stands on; false when no
  //! table reader takes it.
  bool ReadProperty(XiResNodeReader& reader, XiExprContextImp* context);

  void SetName(const XiString& name);
  void SetDatabase(XiDbDatabaseImp* database) { database_ = database; }
  void SetOwnerName(const XiString& name) { ownerName_ = name; }
  //! A condition every record read through the table's views must meet,
  //! written over the table's name; empty for most tables.
  const XiExpr& GetRestriction() const { return restriction_; }
  void SetRestriction(const XiExpr& restriction) { restriction_ = restriction; }
  void MakeDatabaseCurrent();
  XiDbKey GetPrimaryKey() const { return keys_.Count() > 0 ? *keys_.SlotAt(0) : XiDbKey(); }
  //! FindField, then the first field whose stored name matches exactly.
  XiDbField FindFieldOrAlias(const XiString& name) const;
  int32_t FindFieldIndex(const XiString& name) const;
  //! Code 207: 2039 for a key out of order, 2040 for a taken name, and the
  //! index's own refusal (2043).
  bool AddKey(const XiDbKey& key);
  //! Code 207 / 2044 for a taken name; then the key's definition check.
  bool AddForeignKey(const XiDbForeignKey& foreignKey);
  //! False (no report) for a taken name.
  bool AddSet(const XiDbSet& set);
  //! The foreign key, or the record set, of the name (case ignored); empty when none.
  XiDbForeignKey FindForeignKey(const XiString& name) const;
  XiDbSet FindSet(const XiString& name) const;
  void AddReferencingKey(const XiDbForeignKey& foreignKey) { referencingKeys_.Append(foreignKey); }
  void RemoveForeignKey(const XiDbForeignKeyImp* foreignKey);
  XiDbIntegrityCheck FindIntegrityCheck(const XiString& name) const;
  void EnableIntegrityChecks(bool flag);
  //! One variable per field, made on first use and not rebuilt.
  XiDbRecordClassDef GetRecordClass();
  //! The description of the field's column, made on first use and shared by
  //! every row made for the table.
  XiDbColumnInfo GetColumnInfo(int32_t position);
  void ReportError(int32_t code, const XiString& message) { error_->Report(code, message); }
  void NotifyClosed();
  void ReleaseStoredName();
  //! Builds the record registration's condition from the row's key values.
  void BuildRecordCondition(XiTableClientRegistration& registration, const XiDbRowImp& row);
  //! The client filter of NotifyClients for one registration.
  void DeliverChange(XiTableClientRegistration& registration, const XiDbTableChange& change);

  static void SetPostProcessingFactory(XiDbPostProcessingFactory factory);
  //! Empties the process-wide list of table stored names (at shutdown).
  static void ResetTableStoredNameList();
  //! True when the stored-name list holds the name (for tests and drivers).
  static bool IsStoredNameListed(const XiString& name);

  const XiString& GetName() const { return name_; }
  const XiString& GetStoredName() const { return storedName_; }
  const XiString& GetOwnerName() const { return ownerName_; }
  const XiString& GetCreationStatement() const { return creationStatement_; }
  void SetCreationStatement(const XiString& statement) { creationStatement_ = statement; }
  const XiError& GetErrorRef() const { return error_; }
  XiDbDatabaseImp* GetDatabase() const { return database_; }
  bool GetTransactionMark() const { return transactionMark_ != 0; }
  void SetTransactionMark(bool flag) { transactionMark_ = flag ? 1 : 0; }
  bool GetCheckForeignKeys() const { return checkForeignKeys_ != 0; }
  void SetCheckForeignKeys(bool flag) { checkForeignKeys_ = flag ? 1 : 0; }
  bool GetNumberKeysOnInsert() const { return numberKeysOnInsert_ != 0; }
  void SetNumberKeysOnInsert(bool flag) { numberKeysOnInsert_ = flag ? 1 : 0; }
  bool IsHidden() const { return hidden_ != 0; }
  void SetHidden(bool flag) { hidden_ = flag ? 1 : 0; }
  int32_t GetFieldCount() const { return fields_.Count(); }
  XiDbFieldImp* FieldAt(int32_t index) const { return fields_.SlotAt(index)->Get(); }
  int32_t GetKeyCount() const { return keys_.Count(); }
  XiDbKey KeyAt(int32_t index) const { return *keys_.SlotAt(index); }
  int32_t GetIndexCount() const { return indexes_.Count(); }
  XiDbIndex IndexAt(int32_t index) const { return *indexes_.SlotAt(index); }
  int32_t GetForeignKeyCount() const { return foreignKeys_.Count(); }
  XiDbForeignKey ForeignKeyAt(int32_t index) const { return *foreignKeys_.SlotAt(index); }
  int32_t GetReferencingKeyCount() const { return referencingKeys_.Count(); }
  XiDbForeignKey ReferencingKeyAt(int32_t index) const { return *referencingKeys_.SlotAt(index); }
  int32_t GetSetCount() const { return sets_.Count(); }
  XiDbSet SetAt(int32_t index) const { return *sets_.SlotAt(index); }
  int32_t GetClientCount() const { return clients_.Count(); }
  const XiTableClientRegistration& ClientAt(int32_t index) const { return *clients_.ValueAt(index); }
  const XiDbIntegrityCheck& GetIntegrityCheck() const { return integrityCheck_; }
  const XiDbPostChangeProcessing& GetPostProcessing() const { return postProcessing_; }
  //! Replaces the table's post-change processing (the application definition may give one).
  void SetPostChangeProcessing(const XiDbPostChangeProcessing& processing) { postProcessing_ = processing; }
  XiTypedArrayIter<XiDbField> GetFieldIterator() { return XiTypedArrayIter<XiDbField>(fields_); }
  XiTypedArrayIter<XiDbKey> GetKeyIterator() { return XiTypedArrayIter<XiDbKey>(keys_); }
  XiTypedArrayIter<XiDbIndex> GetIndexIterator() { return XiTypedArrayIter<XiDbIndex>(indexes_); }
  XiTypedArrayIter<XiDbForeignKey> GetForeignKeyIterator() {
    return XiTypedArrayIter<XiDbForeignKey>(foreignKeys_);
  }

private:
  void ReadMember(XiResNodeReader& reader, XiExprContextImp* context, int32_t propertyId);
  void ReadStoredName(XiResNodeReader& reader);
  void ReadPostProcessing(XiResNodeReader& reader, XiExprContextImp* context);
  bool ReadIntegrityRule(XiResNodeReader& reader, XiExprContextImp* context);
  //! Evaluates the registration's condition on the row's values.
  bool Matches(XiTableClientRegistration& registration, const XiDbRowImp& row);
  void Deliver(XiTableClientRegistration& registration, const XiDbTableChange& change, int32_t kind);
  //! Opening of the three writes: the database must be in a transaction.
  bool EnsureTransaction();
  //! Step 3 of an update on a shared database: the stored record is read
  //! again and the clients hear of what another user changed.
  bool RefreshBeforeUpdate(XiDbRowImp& oldRow);
  //! Marks the database changed and logs the change unless the transaction
  //! keeps refresh records.
  void FinishWrite(int32_t kind, const XiDbRowImp* oldRow, const XiDbRowImp* newRow, const XiHandleBase& source);
  //! Takes back a write whose rules failed: the transaction level it ran in
  //! is rolled back with this table's own change; when a rule rolled the
  //! level back already, only the own change is undone.
  void TakeBackWrite(const XiDbTableChange* ownChange, int32_t level);
  //! The child's report, replayed here, so the caller finds it with the parent.
  void TakeOverError(const XiDbTableImp& child);
  //! Applies one rule (cascade or set null) of a referencing key to the
  //! child records of the parent row; the first failure ends it.
  bool ApplyReferencingRule(XiDbForeignKeyImp& foreignKey, int32_t rule, const XiDbRowImp& parentRow,
                            const XiDbRowImp* newParentRow);

  XiString name_;
  XiString storedName_;
  XiError error_;
  std::vector<std::pair<const XiImp*, XiDbRow>> watchedRows_;
  uint8_t transactionMark_ = 0;
  uint8_t checkForeignKeys_ = 1;
  uint8_t numberKeysOnInsert_ = 1;
  uint8_t hidden_ = 0;
  XiString ownerName_;
  XiExpr restriction_;
  XiString creationStatement_;
  XiTypedArray<XiDbField> fields_{10};
  XiTypedArray<XiDbKey> keys_{10};
  XiTypedArray<XiDbIndex> indexes_{10};
  XiTypedArray<XiDbForeignKey> foreignKeys_{10};
  XiTypedArray<XiDbForeignKey> referencingKeys_{10};
  XiTypedArray<XiDbSet> sets_{10};
  XiTypedPtrArray<XiTableClientRegistration> clients_{10}; //!< owned
  XiDbIntegrityCheck integrityCheck_;
  XiDbDatabaseImp* database_ = nullptr; //!< not counted
  XiDbPostChangeProcessing postProcessing_;
  XiDbRecordClassDef recordClass_;
  XiDbRow logLayout_; //!< LogLayoutFor's last row
  XiTypedArray<XiDbColumnInfo> columnInfos_{10}; //!< by field position, made on first use
};
