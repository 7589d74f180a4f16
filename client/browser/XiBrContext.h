// The browser evaluation context: the scope in which the application's
// actions run and its expressions resolve names. The application owns the
// outermost one; every window interface owns one whose parent scope is the
// application's; scripts add child scopes below.
//
//   application context (databases, definitions, the tree's two flags)
//        ^ parent
//   window context (owner: the window interface; rows, views, copies)
//        ^ parent
//   script scopes (plain variable scopes, or browser contexts of calls)
//
// Beside the database context's part it keeps the window's rows (row
// entries: a row group with its view, view client and change action), its
// plain views, the databases open in its scope with the definitions they
// were made from, the snapshot of its variables from which the change cycle
// reports what changed, and the copy and accept items of copy definitions.
//
// Code that holds any evaluation context reaches the browser context and its
// databases through the chain walkers (FromContext, FindForContext,
// FindDatabase, FindDomain, ResolveDottedName, GetFirstDatabase,
// GetContextDatabase). Names of rows, access rows and databases compare
// without regard to case; the system database's name "VARivaza" exactly.
#pragma once

#include "client/browser/XiBrContextRow.h"
#include "client/browser/XiBrCopy.h"
#include "client/browser/XiBrDatabaseDefinition.h"
#include "client/browser/XiBrInsertMenu.h"
#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiVariableList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class XiBrApplication;
class XiDbExpressionAccessRowImp;
class XiMenuItemImp;
class XiBrInterfaceImp;
using XiBrInterface = XiHandle<XiBrInterfaceImp>;
class XiBrContextImp;
using XiBrContext = XiHandle<XiBrContextImp>;

class XiBrContextImp : public XiDbContextImp {
  XI_CHAINED_IDENTITY(XiBrContextImp, XiDbContextImp)
public:
  //! The system database's name (compared exactly).
  static constexpr const char* kSystemDatabaseName = "VARivaza";
  //! Messages of the context (code 101 unless said otherwise).
  static constexpr int32_t kMsgVariableTaken = 3080;   //!< %s: the access row's name
  static constexpr int32_t kMsgNoMasterRow = 3084;     //!< %s: the master table's name
  static constexpr int32_t kMsgMasterMismatch = 3085;  //!< %s %s: the master name twice
  static constexpr int32_t kMsgNoDatabaseMade = 3086;  //!< code 206
  static constexpr int32_t kMsgUnresolvedDatabase = 3156; //!< %s: the database, code 106

  XiBrContextImp() = default;
  //! The Clone copy: the scope's variables shared, the owner copied, and one
  //! row entry per source entry sharing its row group, view and calculated
  //! flag without client or change action; nothing else is copied.
  XiBrContextImp(const XiBrContextImp& other);
  XiBrContextImp& operator=(const XiBrContextImp&) = delete;
  ~XiBrContextImp() override;

  XiHandle<XiExprContextImp> Clone() const override;

  // ---- chain walkers: any context in, the browser context's answer out
  //! The first browser context of the chain of parent scopes, the given one first.
  static XiBrContext FromContext(XiExprContextImp* context);
  //! Along the outer links: the owner of the first browser context that has one.
  static XiBrInterface FindForContext(XiExprContextImp* context);
  static XiDbDatabase FindDatabase(XiExprContextImp* context, const XiString& name);
  static XiDbDomain FindDomain(XiExprContextImp* context, const XiString& name, XiDbDatabaseImp* database);
  //! A table of a plain or a "database.table" name.
  static XiDbTable ResolveDottedName(XiExprContextImp* context, const XiString& name, XiDbDatabaseImp* database);
  static XiDbDatabase GetFirstDatabase(XiExprContextImp* context);
  static XiDbDatabase GetContextDatabase(XiExprContextImp* context);

  // ---- lookups in this context only
  XiDbRowGroup FindRowGroupByName(const XiString& name) const;
  XiDbAccessRow FindFieldByName(const XiString& name) const;
  XiDbView FindRowByName(const XiString& name) const;
  //! The view of the current row whose main access row has the name (case ignored); empty when none.
  XiDbView FindViewOfRow(const XiString& name) const;
  //! "accessrow.column" split at the last "."; the column of that access row's current row.
  XiDbColumn ResolveFieldPath(const XiString& path) const;
  //! Whether the value is the very value object of a column of a current row here.
  bool HoldsValue(const XiValueImp& value) const;
  //! A row entry that is not calculated holds unsaved changes.
  bool HasModifiedRows() const;
  using XiResVariableContextImp::FindVariableIndex;
  //! With the alias flag, an access row whose second name (label) equals the
  //! name redirects the lookup to that access row's name.
  int32_t FindVariableIndex(const XiString& name, bool alias) const override;

  // ---- the scope's operations
  //! Rows travel as rows: a row variable becomes a new row of the target.
  void CopyInto(XiResVariableContextImp& target) const override;
  //! The views of the rows refresh, then the variables start.
  void InitialiseVariables() override;
  //! The owner's pending-input check, else the parent's, else true.
  bool AskOutermost() const override;
  //! The variables, then one 3148 element per access row of every row.
  bool WriteVariables(XiResElementWriter& writer) const override;
  void Attach() override;
  void Detach() override;
  void CollectNames(XiContextContentsList& list) const override;
  bool CheckPendingInput() const { return AskOutermost(); }

  // ---- databases (XiBrContextDatabases.cpp)
  XiDbDatabase GetDatabaseAt(int32_t index) const;
  XiDbDatabase FindDatabase(const XiString& name) const;
  XiDbDomain FindDomain(const XiString& name, XiDbDatabaseImp* database);
  XiDbTable FindTable(const XiString& name, XiDbDatabaseImp* database);
  void AddDomain(const XiDbDomain& domain) override;
  void AddTable(const XiDbTable& table);
  bool ContainsTable(const XiDbTable& table);
  void AddDatabase(XiDbDatabaseImp& database) override;
  bool RemoveDatabase(const XiDbDatabaseImp* database) override;
  void CloseDatabases() override;
  //! Closes every database (keeping what it saved) and empties the list;
  //! true when every close succeeded.
  bool CloseAndRemoveDatabases();
  bool IsDeferringResolution() const;
  void SetDeferringResolution(bool flag);
  void ReportUnresolved();
  static XiDbTable MakeDatabasesTable();
  void SetTrimTextValues(bool flag);
  uint8_t* GetTrimTextValuesFlag();
  XiDbDatabase GetFirstDatabase() override;
  XiDbDatabase GetContextDatabase() override;
  // The database context's hooks, answered with the operations above.
  bool DefersReferences() const override { return IsDeferringResolution(); }
  XiDbTable LookupTable(const XiString& name, XiDbDatabaseImp* database) override { return FindTable(name, database); }
  XiDbDomain FindDomain(const XiString& name) override { return FindDomain(name, nullptr); }
  void AddTableToDatabase(const XiDbTable& table) override { AddTable(table); }
  void ReleaseDatabases() override { (void)CloseAndRemoveDatabases(); }
  void SetFlagB(bool flag) override { SetTrimTextValues(flag); }
  uint8_t* GetFlagBRef() override { return GetTrimTextValuesFlag(); }
  XiDbTable GetDatabasesTable() override { return MakeDatabasesTable(); }

  // ---- database definitions
  //! Reads a database element into a new definition, keeps it and opens it.
  void AddDatabaseDefinition(XiResNodeReader& reader);
  //! As AddDatabaseDefinition; the definition may become the context definition.
  void AddContextDatabaseDefinition(XiResNodeReader& reader);
  void AddSystemDatabase();
  void ResolveDeferred();
  //! The second name of the definition holding the database, and its kind.
  XiString GetDefinitionOfDatabase(const XiDbDatabaseImp* database, int32_t& kind) const;
  bool ReopenDatabase(const XiDbDatabaseImp* database, int32_t kind);
  bool MayCloseDatabases();
  bool PrepareDatabases(const XiError& sink);
  void ReportUnresolvedDatabases(const XiError& sink);
  int32_t GetDefinitionCount() const { return static_cast<int32_t>(definitions_.size()); }
  XiBrDatabaseDefinition& DefinitionAt(int32_t index) const { return *definitions_[static_cast<size_t>(index)]; }
  const XiBrDatabaseDefinition* GetContextDefinition() const { return contextDefinition_; }

  // ---- rows (XiBrContextRows.cpp)
  //! Appends a row entry for the group and declares each access row that has
  //! a current row as a variable (a taken name: 3080 to the sink).
  void DeclareVariable(const XiDbRowGroup& group, const XiDbView& view, XiImp* owner, const XiError& sink,
                       const XiResAction& changeAction);
  //! As DeclareVariable, for a row whose view its owner binds in a scope of its own (a tree level
  //! bound below the row of its parent node): binding the context's rows passes over that view.
  void DeclareOwnerBoundRow(const XiDbRowGroup& group, const XiDbView& view, const XiError& sink);
  void AddAccessRowEntry(const XiDbAccessRow& accessRow, const XiDbView& view, bool calculated,
                         const XiDbClient& client);
  void AddTableRow(XiDbTableImp* table, XiImp* owner);
  void AddViewEntry(const XiDbView& view);
  //! Reads a row element (table, view, joined rows, change action) and adds the row.
  void ReadRowDefinition(XiResNodeReader& reader, XiImp* owner);
  //! Reads a calculated-row element: a row recomputed from its view (3053 without one).
  void ReadCalculatedRow(XiResNodeReader& reader, XiImp* owner);
  //! The view of the row entry of the name (exact; empty: the first) made
  //! from the definition and bound here; an empty definition clears it.
  void SetRowView(const XiString& name, const XiDbView& definition);
  bool RemoveRow(const XiDbRowGroupImp* group, XiImp* owner);
  //! Every table of the rows forgets the rows registered on behalf of the owner.
  void UnwatchRows(const XiImp* owner);
  void BindRows();
  //! The rows that show the record of the key re-read or clear it; false when
  //! one could do neither.
  bool OnRecordChanged(const XiDbTableImp* table, const XiDbRowImp& keyRow);
  //! Appends the names a report may use to the menu item: a sub-menu per
  //! access row of the current rows holding its table's field names (second
  //! text "row.field"), then an item per variable that is not an array, an
  //! object or an open value. Items are numbered from next on; past limit - 1
  //! entries a level goes on in a "More Fields" (or "More Variables") sub-menu
  //! that becomes its first entry. True when anything was added.
  bool BuildVariablesMenu(XiMenuItemImp& menu, int32_t& next, int32_t limit) const;
  int32_t GetRowCount() const { return static_cast<int32_t>(rows_.size()); }
  XiBrContextRow& RowAt(int32_t index) const { return *rows_[static_cast<size_t>(index)]; }
  int32_t GetViewEntryCount() const { return static_cast<int32_t>(views_.size()); }
  XiBrContextRow& ViewEntryAt(int32_t index) const { return *views_[static_cast<size_t>(index)]; }

  // ---- change tracking (XiBrContextChanges.cpp)
  //! The variable the focus field edits (empty when none): its changes are reported with the next collection.
  void SetEditField(const XiResVariable& variable);
  const XiResVariable& GetEditField() const { return currentField_; }
  //! Appends what changed since the last snapshot; true when anything did
  //! (or the force-change byte was set).
  bool CollectChanges(XiVariableList& changed);
  void RunChangeActions(const XiVariableList& changed);
  void NotifyDependentRows(XiVariableList& changed);
  void RefreshViews(XiVariableList& changed);
  //! The change cycle over the change list: change actions, dependent rows, then views.
  void RunChangeCycle(XiVariableList& changed);
  //! After rows and fields were copied into a new window's context: what they changed is collected
  //! into the list and runs the change cycle, so the window opens on the copied values with what
  //! depends on them, and they count as its starting values. True when anything changed.
  bool CompleteSetUp(XiVariableList& changed);
  void SetForceChange(bool flag) { forceChange_ = flag ? 1 : 0; }
  bool IsForceChange() const { return forceChange_ != 0; }
  int32_t GetSnapshotCount() const { return snapshot_.Count(); }
  //! Marks the context for the next refresh pass even when none of its values changed (a list of the
  //! current directory saw the directory change); safe from any thread.
  void SetRefreshPending() { refreshPending_.store(true); }
  //! Whether the context was marked; the mark is cleared.
  bool TakeRefreshPending() { return refreshPending_.exchange(false); }
  //! A window's layout was asked for while it was deferred; a full update of the context takes the mark.
  void MarkLayoutPending() { layoutPending_ = 1; }
  //! Whether the layout mark is set; the mark is cleared.
  bool TakeLayoutPending() { return std::exchange(layoutPending_, uint8_t(0)) != 0; }

  //! Offers every access row with its fields and every variable that is no
  //! array or object; false when it offers nothing.
  bool BuildInsertMenu(XiBrMenuItem& menu, int32_t& counter, int32_t limit);
  bool AddVariableMenuItem(const XiResVariableImp& variable, XiBrMenuChain& menu, int32_t& counter);

  // ---- copy and accept items
  void AddCopyDefinition(const XiBrCopy& item) { copyDefinitions_.Append(item); }
  void AddAcceptDefinition(const XiBrCopy& item) { acceptDefinitions_.Append(item); }
  void RemoveCopyDefinition(const XiBrCopyImp* item);
  //! Removes every foreign copy of this context from the context's copy definitions.
  void RemoveForeignCopies(XiBrContextImp& context);
  void AddForeignCopy(const XiBrCopy& item, const XiBrContext& context);
  bool AcceptsItem(const XiValue& value) const;
  void RunAcceptDefinitions();
  //! Runs the copy items of the source row's name (empty: all) and lets the
  //! target windows refresh their controls.
  void BroadcastToControls(const XiString& name);
  int32_t GetCopyDefinitionCount() const { return copyDefinitions_.Count(); }
  int32_t GetForeignCopyCount() const { return foreignCopies_.Count(); }
  int32_t GetAcceptDefinitionCount() const { return acceptDefinitions_.Count(); }

  // ---- accessors
  XiBrInterface GetOwner() const;
  XiBrInterfaceImp* GetOwnerPointer() const { return owner_; }
  void SetOwner(XiBrInterfaceImp* owner) { owner_ = owner; }
  XiResVariableContext GetOuterLink() const;

private:
  std::atomic<bool> refreshPending_{false};
  uint8_t layoutPending_ = 0;
  //! The script-object event of a context that goes.
  static constexpr int32_t kEventContextEnds = 6;
  //! Sends the end event to the script objects that the snapshot's Object variables hold.
  void TellObjectsOfTheEnd();
  //! The changes of its table that an expression row follows: insert, update, delete, refresh.
  static constexpr int32_t kExpressionRowChanges = 15;
  //! Attaches a change client to the expression row and registers it with the row's table.
  void WatchExpressionRow(XiDbExpressionAccessRowImp& row);
  //! The browser context that encloses this one (through the parent scope).
  XiBrContextImp* EnclosingBrowserContext() const;
  XiBrContextImp& OutermostBrowserContext();
  const XiBrContextImp& OutermostBrowserContext() const;
  //! A new database of the kind made with the schema, or empty (3086 reported).
  XiDbDatabase MakeDatabaseOfKind(int32_t kind, XiResNodeReader& schema, const XiString& name);
  //! Unlinks the databases of this scope's subtree from the tree's settings.
  void UnlinkTreeSettings(XiResVariableContextImp& scope);
  //! Extends the snapshot to the variable list and copies every value into it.
  void TakeSnapshot();
  //! The current field's value and value object become the ones its changed mark is seen against.
  void ClearCurrentFieldMark();

  std::vector<std::unique_ptr<XiBrContextRow>> rows_;
  std::vector<std::unique_ptr<XiBrContextRow>> views_;
  XiBrInterfaceImp* owner_ = nullptr; //!< not counted: the interface outlives its context
  XiTypedArray<XiBrCopy> copyDefinitions_{10};
  XiTypedArray<XiBrCopy> foreignCopies_{10};
  XiTypedArray<XiBrCopy> acceptDefinitions_{10};
  XiBrContext foreignCopyContext_;
  XiTypedArray<XiResVariable> snapshot_{10};
  std::vector<XiDbRow> snapshotRows_; //!< per snapshot position: the row of a row variable, else empty
  uint8_t forceChange_ = 0;
  // A field's changed mark: set when its variable holds another value object than when the mark was
  // last cleared (a new value was made for it), or when that value differs from a copy taken then.
  XiResVariable currentField_;
  XiValue currentFieldValue_;   //!< a copy of the current field's value when its mark was last cleared
  XiValue currentFieldObject_;  //!< the value object the current field held then
  XiResVariable previousField_;
  XiValue previousFieldValue_;
  XiValue previousFieldObject_;
  uint8_t deferringResolution_ = 0; //!< meaningful in the outermost browser context
  std::vector<std::unique_ptr<XiBrDatabaseDefinition>> definitions_;
  XiBrDatabaseDefinition* contextDefinition_ = nullptr;
  //! The settings each database of the list was linked to when it was added
  //! (only compared, never read: the outermost context may have gone).
  std::vector<std::pair<XiDbDatabaseImp*, const XiDbContextSettings*>> trimLinks_;
};
