// Views: the program's query object over one record layout.
//
// A view holds a row group (main table first, joined tables after), a fixed
// condition and a replaceable filter, a sort order, an optional aggregation
// (group columns and aggregates over a result row) and a record limit. At its
// first use it opens a range on its main table's driver and works in one of
// three ways:
//
//   cached              records come from the range and are kept as keys in a
//                       record cache in the view's order, fetched lazily;
//   positioning range   the range positions by itself: every move goes to it;
//   under the lock      opened while the update lock was set and delivering
//                       the view's own order: read straight, forward only.
//
// The view hears of its tables' changes through its own change client and
// passes them on to its clients (lists, trees, other views).
//
// Units: XiDbView.cpp (construction and small operations), XiDbViewOpen.cpp
// (binding and opening), XiDbViewCache.cpp (cache keys, fetching, seeking),
// XiDbViewPosition.cpp (positioning), XiDbViewChanges.cpp (change handling),
// XiDbViewColumns.cpp (the columns table), XiDbViewDefinition.cpp (creation
// from definitions, view makers, reading, writing and copying definitions).
// XiDbForeignKeyView.h and XiDbSetView.h restrict a view to a master's records.
//
// The ranges of the object model read one record into a row: the view hands
// them its own row group's main row (the range's arguments name that group,
// so the dependent rows follow), or an aggregate view's result row, and
// copies the record into the caller's group.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiVariableList.h"
#include "database/access/XiDbRecordCache.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbSortOrder.h"
#include "database/model/XiDbTable.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

class XiDbNoRecordsImp;
class XiDbViewImp;
class XiResNodeWriter;
using XiDbView = XiHandle<XiDbViewImp>;

//! A maker of a view kind: given the view being defined, the view of its kind.
using XiDbViewMakerFunction = XiDbView (*)(XiDbViewImp& definition);

//! Registers a maker of the view kind; kinds are looked up in registration
//! order, so makers are registered in ascending kind order.
void RegisterViewMaker(int32_t kind, XiDbViewMakerFunction maker);
//! Whether a maker of the view kind is registered.
bool HasViewMaker(int32_t kind);
//! Forgets every maker (application shutdown).
void ClearViewMakers();

//! What the report engine gives for an aggregate view.
class XiDbAggregateViewArgsImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbAggregateViewArgsImp)
public:
  ~XiDbAggregateViewArgsImp() override = default;

  XiDbSortOrder groupOrder;
  XiDbAggregateList aggregates;
  XiString name;
  XiString databaseName;
  XiDbRowGroup rowGroup;
};

using XiDbAggregateViewArgs = XiHandle<XiDbAggregateViewArgsImp>;

class XiDbViewImp : public XiImp, public XiPooled<XiDbViewImp, 25> {
  XI_ROOT_IDENTITY(XiDbViewImp)
public:
  //! Key modes: what a record-cache key holds.
  static constexpr int32_t kKeyPrimary = 0; //!< the primary-key and sort columns
  static constexpr int32_t kKeyMainRow = 1; //!< a copy of the main access row
  static constexpr int32_t kKeyAll = 2;     //!< a copy of the whole row group

  //! ConstructDefault: an empty view.
  XiDbViewImp();
  //! ConstructForTable: a view over the table, its client registered.
  explicit XiDbViewImp(XiDbTableImp& table);
  //! ConstructForRowGroup: a view over the (shared) group, its client registered.
  explicit XiDbViewImp(const XiDbRowGroup& rowGroup);
  //! ConstructFromDefinition: the source's row group (shared), condition,
  //! active filter (as this view's filter as read), order and limits; the
  //! client is not registered.
  explicit XiDbViewImp(const XiDbViewImp& source);
  //! ConstructAggregate: the groups and aggregates over the arguments' row
  //! group, with a result row; the context looks up the database name.
  XiDbViewImp(const XiDbAggregateViewArgsImp& arguments, XiDbDatabaseImp* lookup, XiExprContextImp* context);
  XiDbViewImp& operator=(const XiDbViewImp&) = delete;
  //! Unregisters the client and deletes the cache.
  ~XiDbViewImp() override;

  //! Property ids of a view definition (XiDbViewDefinition.cpp).
  static constexpr int32_t kDefinitionId = 2145;
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kTableId = 2033;
  static constexpr int32_t kAliasId = 2196;
  static constexpr int32_t kFieldId = 2026;
  static constexpr int32_t kDescendingId = 2031;
  static constexpr int32_t kKeyModeId = 2108;
  static constexpr int32_t kAccessRowId = 2130;
  static constexpr int32_t kSearchRowId = 2200;
  static constexpr int32_t kConditionId = 2076;
  static constexpr int32_t kFilterId = 2197;
  static constexpr int32_t kSortOrderId = 2077;
  static constexpr int32_t kUniqueOrderId = 2117;
  static constexpr int32_t kMaxRowsId = 2146;
  static constexpr int32_t kAggregationId = 2139;
  static constexpr int32_t kGroupColumnId = 2144;
  static constexpr int32_t kNamedGroupColumnId = 2225;
  static constexpr int32_t kNoRecordsId = 2184;
  static constexpr int32_t kBaseViewId = 2067;
  static constexpr int32_t kForeignKeyId = 2042;
  static constexpr int32_t kSetId = 2064;
  static constexpr int32_t kNameSuffixId = 2220;
  static constexpr int32_t kNamePrefixId = 2221;
  //! Keywords of 2108: key modes 0, 1, 2.
  static constexpr int32_t kKeyPrimaryKeyword = 2109;
  static constexpr int32_t kKeyMainRowKeyword = 2110;
  static constexpr int32_t kKeyAllKeyword = 2111;
  //! Messages of definitions.
  static constexpr int32_t kMsgNoTable = 2038;
  static constexpr int32_t kMsgNoDatabase = 2125;
  static constexpr int32_t kMsgNoAggregates = 2133;
  static constexpr int32_t kMsgAggregatesUnsupported = 2134;
  static constexpr int32_t kMsgBaseViewMissing = 2175; //!< %s: the base view's name
  static constexpr int32_t kMsgFixedDefinition = 2176;

  //! A new view read from the reader's current composite in the context;
  //! 2042 and 2064 make it a foreign-key or set view, 2067 a copy of a base
  //! view, and the kinds registered with RegisterViewMaker a view of theirs.
  static XiDbView CreateFromProperties(XiResNodeReader& reader, XiExprContextImp* context,
                                       XiDbDatabaseImp* database);
  //! One property of a definition; false for one views do not know (the
  //! caller reports it), also from inside a composite with a foreign child.
  virtual bool ReadProperty(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database);
  //! The definition as composite 2145.
  virtual void WriteProperties(XiResNodeWriter& writer);
  //! The definition into the target under prefix + name + suffix (access
  //! rows and the names in the expressions renamed alike); the target's
  //! definition is fixed.
  virtual void CopyDefinitionTo(XiDbViewImp& target, const XiString& prefix, const XiString& suffix);
  //! A new view of this class made with CopyDefinitionTo.
  virtual XiDbView Clone(const XiString& prefix, const XiString& suffix);

  virtual XiExpr& GetFilterRef() { return filter_; }
  virtual XiDbTable GetMasterTable() { return XiDbTable(); }
  //! condition AND filter, either alone when the other is empty.
  virtual XiExpr GetCondition();
  virtual XiDbRow GetMasterRow() { return XiDbRow(); }
  //! Range arguments for the view in its current state; a literal true
  //! stands for no condition.
  virtual XiDbRangeArguments MakeRangeArguments();
  virtual void SetFilter(const XiExpr& filter);
  virtual void SetSortOrder(const XiDbSortOrder& order);
  //! 0-based index of the record, -1 when not found (or locked).
  virtual int32_t GetRowIndex(const XiDbRowGroup& record);
  virtual int32_t GetRowCount();
  virtual bool First(XiDbRowGroup& target);
  virtual bool Last(XiDbRowGroup& target);
  virtual bool Next(const XiDbRowGroup& current, XiDbRowGroup& target);
  virtual bool Previous(const XiDbRowGroup& current, XiDbRowGroup& target);
  virtual bool GoToIndex(int32_t index, XiDbRowGroup& target);
  //! The record equal to the key.
  virtual bool GoToRecord(const XiDbRowGroup& key, XiDbRowGroup& target);
  //! The record the key leads to, not necessarily equal.
  virtual bool FindRecord(const XiDbRowGroup& key, XiDbRowGroup& target);
  //! -1, 0 or 1 in the view's order; 2 while the update lock is set.
  virtual int32_t ComparePositions(const XiDbRowGroup& a, const XiDbRowGroup& b);
  //! Refreshes and tells the clients; the row is not used here.
  virtual void SetMaster(const XiDbRow& row);
  //! Closes the range and empties the cache.
  virtual void Refresh();
  //! Binds the row group, the condition, the table's restriction and the
  //! filter in the context, then registers the client. False when the main
  //! table's restriction, the condition or the filter does not bind (the
  //! argument reports why into its sink): the view then opens no range, so
  //! it never shows the records the expression would hide.
  virtual bool Bind(const XiResVariableContext& context);
  virtual XiExpr GetClientCondition() { return GetCondition(); }
  //! Opens the range and builds the cache when the view is closed.
  virtual void EnsureOpen();

  // Construction and small operations (XiDbView.cpp).
  //! A new group over the result row for an aggregate view; else the group.
  XiDbRowGroup GetRowGroup() const;
  XiDbRow GetMainRow() const;
  //! EnsureOpen first when no range is open; may still be empty.
  XiDbRange GetRange();
  void AddClient(const XiDbClient& client) { clients_.Append(client); }
  //! Removes the first entry of the client; nothing when absent.
  void RemoveClient(const XiDbClientImp* client);
  void SetName(const XiString& name) { name_ = name; }
  //! Also renames the row group's main access row.
  void Rename(const XiString& name);
  void SetAlias(const XiString& alias) { alias_ = alias; }
  //! Sets the extra condition of the named access row and refreshes.
  void SetAccessRowCondition(const XiString& accessRowName, const XiExpr& condition);
  void ClearAccessRowConditions();
  void SetAutoRegisterClient(bool flag);
  void SetOpenedFlag(bool flag) { openedFlag_ = flag ? 1 : 0; }
  //! Aggregate views always use mode 1.
  void SetKeyMode(int32_t mode);
  void SetMakeOrderUnique(bool flag) { makeOrderUnique_ = flag ? 1 : 0; }
  bool HasAggregates() const { return aggregates_ && aggregates_->Count() > 0; }
  XiDbSortOrder& GetSortOrderRef() { return sortOrder_; }
  //! The fixed condition as read; bound into the condition by Bind.
  XiResActionArgument& GetConditionArgument() { return conditionArgument_; }
  XiResActionArgument& GetFilterArgument() { return filterArgument_; }
  void AddNoRecords(const XiHandle<XiDbNoRecordsImp>& noRecords);
  //! The columns table of the sort dialog of lists: a memory table of the
  //! main table's database with one record per column of the access rows
  //! (access row, column, name, a running number from 200 as key, heading).
  XiDbTable MakeColumnsTable();

  // Binding and opening (XiDbViewOpen.cpp).
  void RegisterClient();
  //! The terms of the expression that need only the main table's columns.
  XiExpr MainTableTerms(const XiExpr& expression) const;
  //! Whether the record meets the view's condition.
  bool MatchesCondition(const XiDbRowGroupImp& record);
  //! The condition and filter as read (not bound).
  XiExpr GetDefinitionCondition() const;
  //! Replaces the filter as read and drops the condition; the next Bind binds it.
  void SetDefinitionFilter(const XiExpr& filter);

  // Record-cache keys, fetching and seeking (XiDbViewCache.cpp).
  void BuildRecordCache();
  //! The columns that make the existing order unique, into out.
  void CompleteSortOrder(const XiDbSortOrderImp* existing, XiDbSortOrderImp& out) const;
  //! The key group filled from the record; every key shares it.
  XiDbRowGroup MakeCacheKey(const XiDbRowGroupImp& record);
  //! Rebuilds a full record from a cache key into the target (made when empty).
  bool ReadRecordForKey(const XiDbRowGroupImp& key, XiDbRowGroup& target);
  void FetchAll();
  bool FetchFirst();
  //! Puts the cache on the record; mode 1 accepts the nearest position and
  //! fills the target with the record there.
  bool Seek(const XiDbRowGroupImp& record, int32_t mode, const XiDbRowGroup& target);

  // Positioning (XiDbViewPosition.cpp).
  void SetUpdateLock(bool flag);
  //! True when records were cut.
  bool SetMaxRows(int32_t maxRows);
  bool ApplyMaxRows();

  // Change handling (XiDbViewChanges.cpp).
  //! Refreshes when the condition, or the restriction of an access row,
  //! depends on an item of the change list; true when it did.
  virtual bool RefreshIfAffected(const XiVariableList& changes, XiExprContextImp& context);
  //! The fields that identify a record: the group columns of an aggregate
  //! view, else the main table's primary key (none without a key).
  XiTypedArrayIter<XiDbIndexField> GetKeyFieldIterator();
  int32_t GetKeyFieldCount() const;
  //! The entries of the view's own key (an aggregate view's group columns); 0 when it defines none.
  int32_t KeyFieldCount() const { return HasAggregates() ? resultIndexFields_.Count() : 0; }
  //! Whether the open range cannot tell the positions of its records; false without a range.
  bool ArePositionsUnavailable() const { return range_ && range_->PositionsUnavailable(); }
  //! Reads the record again by its primary key when the sort order is made of
  //! main-table key columns only; a record that is gone leaves an empty main row.
  //! True when the record was read again and found; false when the order
  //! allows no re-read (nothing changes) or the record is gone.
  bool RereadCurrent(XiDbRowGroupImp& record);
  void OnRowInserted(XiDbTableImp& table, XiDbRowImp& row);
  void OnRowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow);
  void OnRowDeleted(XiDbTableImp& table, XiDbRowImp& row);
  void OnTableChanged(XiDbTableImp& table);
  void OnTableReset();
  void NotifyInserted(XiDbTableImp& table, XiDbRowImp& row);
  void NotifyUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow);
  void NotifyDeleted(XiDbTableImp& table, XiDbRowImp& row);
  //! Tells every client that the table changed as a whole. The flag (1 for a
  //! change an update caused) has no place in the clients' notification.
  void NotifyChanged(XiDbTableImp* table, bool flag);

  const XiString& GetName() const { return name_; }
  const XiString& GetResultName() const { return resultName_; }
  bool IsDefinitionFixed() const { return definitionFixed_ != 0; }
  const XiString& GetNamePrefixSource() const { return namePrefixSource_; }
  const XiString& GetNameSuffixSource() const { return nameSuffixSource_; }
  int32_t OwnTableCount() const { return ownTables_.Count(); }
  const XiString& GetAlias() const { return alias_; }
  const XiDbClient& GetClient() const { return client_; }
  int32_t GetClientCount() const { return clients_.Count(); }
  const XiDbClient& ClientAt(int32_t index) const { return *clients_.SlotAt(index); }
  const XiDbSortOrder& GetSortOrder() const { return sortOrder_; }
  bool HasSortOrder() const { return hasSortOrder_ != 0; }
  const XiDbSortOrder& GetGroupOrder() const { return groupOrder_; }
  const XiDbAggregateList& GetAggregates() const { return aggregates_; }
  const XiDbRow& GetResultRow() const { return resultRow_; }
  const XiExpr& GetBoundCondition() const { return condition_; }
  const XiExpr& GetFilter() const { return filter_; }
  XiDbRecordCache* GetCache() const { return cache_.get(); }
  const XiDbRowGroup& GetKeyGroup() const { return keyGroup_; }
  int32_t GetKeyMode() const { return keyMode_; }
  int32_t GetMaxRows() const { return maxRows_; }
  bool IsFetchComplete() const { return fetchComplete_ != 0; }
  bool IsBound() const { return bound_ != 0; }
  bool IsClientRegistered() const { return clientRegistered_ != 0; }
  bool IsOpenedUnderLock() const { return openedUnderLock_ != 0; }
  bool IsUpdateLocked() const { return updateLocked_ != 0; }
  bool RangePositions() const { return rangePositions_ != 0; }
  bool MakesOrderUnique() const { return makeOrderUnique_ != 0; }
  int32_t ResultIndexFieldCount() const { return resultIndexFields_.Count(); }
  const XiDbIndexField& ResultIndexFieldAt(int32_t index) const { return *resultIndexFields_.SlotAt(index); }
  int32_t NoRecordsCount() const { return noRecords_.Count(); }

protected:
  XiDbTableImp* MainTable() const { return rowGroup_ ? rowGroup_->GetMainTable() : nullptr; }
  //! The properties of a view class, written after the row group, so that
  //! the definition reads back as a view of that class; none here.
  virtual void WriteClassProperties(XiResNodeWriter& writer) {}
  //! A fixed definition takes only the properties of the list (message 2176
  //! for another); true when the property may be read.
  bool AcceptsOnFixed(XiResNodeReader& reader, std::initializer_list<int32_t> allowed);
  //! Range arguments over the condition: the row group, the sort order, the grouping of a
  //! result row and the no-records lists.
  XiDbRangeArguments RangeArgumentsFor(const XiExpr& condition) const;

private:
  //! The last step of every constructor.
  void InitCommon();
  //! condition AND filter as the range gets it; empty when both are.
  XiExpr CombinedCondition() const;
  //! Range arguments; the flag puts a literal true in place of no condition.
  XiDbRangeArguments BuildRangeArguments(bool literalTrue) const;
  //! A new group copied from the view's when the target is empty.
  void MakeTarget(XiDbRowGroup& target) const;
  //! The group the range reads records into: the view's own, or, for an
  //! aggregate view, one over its result row.
  const XiDbRowGroup& RecordGroup();
  //! The range's first (or next) record into the target; false at the end.
  bool ReadFromRange(bool first, const XiDbRowGroup& target);
  //! First when the range has not started yet, else Next.
  bool ReadNextFromRange(const XiDbRowGroup& target);
  //! The view's order is one the range delivers and unique, so records may
  //! be fetched lazily.
  bool FetchesLazily();
  //! Tells the clients to reload when the positioning range failed.
  void NotifyWhenStale();
  //! A fetched record into the cache as settled.
  bool AddSettled(const XiDbRowGroupImp& record);
  //! Marks the end of the range.
  void CompleteFetch();
  //! The cache's entry into the target when settled.
  bool Deliver(int32_t kind, const XiDbRowGroup& entry, XiDbRowGroup& target);
  //! Steps 3 to 8 of First on a cached view.
  bool FirstCached(XiDbRowGroup& target);
  bool NextPositioning(const XiDbRowGroup& current, XiDbRowGroup& target, bool forward);
  bool NextCached(const XiDbRowGroup& current, XiDbRowGroup& target);
  //! A key column layout over the access rows for modes 0 and 1.
  void AddKeyColumns();
  void BuildKeyGroup();
  bool ReadByPrimaryKey(const XiDbRowGroupImp& key, XiDbRowGroup& target);
  //! Steps of Seek: fetching forward to the key.
  bool SeekForward(const XiDbRowGroup& key, int32_t mode, const XiDbRowGroup& target);
  //! Binds the fixed condition, the table's restriction and the filter
  //! (into the out handle).
  void BindExpressions(XiExpr& filter);
  //! Steps 1 to 6 of the three record events; true when the event goes on.
  bool StartRecordEvent(XiDbTableImp& table, bool update);
  //! Adds the key of the row group's current record with the kind of a new entry.
  void AddChangedKey();
  //! Removes the key of the current record, or marks it pending removed.
  void RemoveChangedKey();
  // Definition reading (XiDbViewDefinition.cpp).
  void ReadTable(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database);
  bool ReadSortOrder(XiResNodeReader& reader);
  bool ReadAggregation(XiResNodeReader& reader);
  //! A group column of 2144 or 2225; false for a foreign child of 2225.
  bool ReadGroupColumn(XiResNodeReader& reader, bool named);
  bool ReadInlineTable(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database);
  //! Makes the row group over the definition's table, under the definition's variable
  //! context, and names the main row after the view (the view after the table when unnamed).
  void AdoptDefinitionTable(XiDbTableImp& table, XiExprContextImp* context);
  //! The position of a sort or group column's name; empty with a report.
  XiDbArrayPosition ResolveDefinitionColumn(XiResNodeReader& reader, const XiString& name);
  //! The result row's columns and index fields after the group order, as
  //! the aggregation and the copies build them.
  void BuildResultRow();
  //! What a copy of the definition leaves out but the definition read so
  //! far holds, taken over when the view being defined changes its class.
  void TakeDefinitionFrom(const XiDbViewImp& source);
  //! The "row.column" name of a sort column as the definition names it.
  XiString SortColumnName(const XiDbArrayPositionImp& position) const;

protected:
  XiString name_;
  XiString alias_;
  XiDbRowGroup rowGroup_;
  uint8_t clientRegistered_ = 0;
  uint8_t autoRegisterClient_ = 1;
  XiResActionArgument conditionArgument_;
  XiResActionArgument filterArgument_;
  XiExpr filter_;
  XiExpr condition_;
  XiDbClient client_;
  XiTypedArray<XiDbClient> clients_{10};
  uint8_t makeOrderUnique_ = 1;
  int32_t maxRows_ = 0;
  uint8_t hasSortOrder_ = 0;
  XiDbSortOrder sortOrder_;
  uint8_t notifyingSortChange_ = 0;
  XiDbSortOrder groupOrder_;
  XiDbAggregateList aggregates_;
  XiString resultName_;
  XiDbRow resultRow_;
  XiTypedArray<XiDbIndexField> resultIndexFields_{10};
  XiDbRange range_;
  std::unique_ptr<XiDbRecordCache> cache_;
  uint8_t fetchComplete_ = 0;
  uint8_t openedUnderLock_ = 0;
  uint8_t updateLocked_ = 0;
  XiDbRowGroup keyGroup_;
  int32_t keyMode_ = kKeyAll;
  uint8_t bound_ = 0;
  uint8_t rangeStarted_ = 0;
  uint8_t rangePositions_ = 0;
  uint8_t openedFlag_ = 0;
  XiTypedArray<XiDbArrayPosition> keySourcePositions_{10};
  XiTypedArray<XiDbArrayPosition> keyPositions_{10};
  XiArray noRecords_{10};
  XiDbRowGroup recordGroup_; //!< an aggregate view's group over its result row
  //! The main table's restriction did not bind: no range is opened.
  uint8_t restrictionFailed_ = 0;
  //! The view's condition or filter did not bind (its argument reported
  //! why): no range is opened, rather than one without the condition.
  uint8_t conditionFailed_ = 0;
  //! A record event came while the update lock was set: the release refreshes.
  uint8_t changedWhileLocked_ = 0;
  uint8_t definitionFixed_ = 0;
  //! The order as defined, before it was made unique: the one written back.
  XiDbSortOrder definedOrder_;
  XiString nameSuffixSource_;
  XiString namePrefixSource_;
  XiTypedArray<XiDbTable> ownTables_{10};
};
