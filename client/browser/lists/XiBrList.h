// The run-time list: a resource list that shows the records of a database
// view through the interface layer's list manager, one row per record, with
// the columns that its resource defines. The list manager asks for records by
// position (first, last, next, previous, a percentage) and for the cells of
// the rows it shows; the list answers from its view, and keeps one row record
// per row the list manager holds, given back when the row is freed. The
// record of the row under the focus is the list's current record: its values
// are copied into the list's current row.
//
// The list is bound and opened through its browser hook when the window
// opens; the view's changes (through the list's database client) and the
// hook's refresh refill it, keeping the record shown at the top where the view
// still holds it.
//
// Resource properties: 3008 the name of a table (a view over it); 3152 an
// inline view definition; 3350 the record name; 3026, 3163, 3456, 3457 action
// groups of the list base; 3627 pop-up menu name; 3685 the target of the
// clicked column's index; 3973 a plain list's new-row line (1513 top, 1515
// bottom, 3629 none); 3295, 3296, 3314 the leave-row, enter-row and
// changed-row action groups; 3407, 3625, 3470, 3674, 3770 the selection; 3499 the preselection
// keys (3495 each); the columns (3123, through
// the column kinds of the browser lists) and the common control properties,
// 1515 and 1516 giving the list's height and width.
//
// One name for each operation that is known by two: a record is taken from
// the pool by AllocateRecord (TakeRecord also numbers it for the list
// manager, whose record word is 32 bits wide: the list keeps the records by
// number, never by address); a record's row in the list is IndexOfRecord (its
// row number, counted from 1, is IndexOfRecord + 1). The change rules' base
// (client/browser/XiBrMenuRules.h) says the same of its operations.
#pragma once

#include "client/browser/XiBrRowArgument.h"
#include "client/browser/controls/XiBrDropInfo.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/XiBrMenuRules.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRange.h"
#include "database/views/XiDbView.h"
#include "framework/lists/XiList.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class XiBrColumnImp;
class XiBrContextImp;
class XiBrDeltaRowGroupImp;
class XiBrSelectedCells;
class XiBrInterfaceImp;
class XiBrListImp;
class XiBrDragRowSet;
class XiResNodeWriter;

//! Passes the table's error, when it holds one, to the application once and clears it.
void ReportTableError(XiDbTableImp* table);

//! A row record of a list: the index of the record in the list (-1 until known).
class XiBrAbstractRow {
public:
  virtual ~XiBrAbstractRow() = default;
  int32_t index = -1;
};

//! The row record of a data-bound list: the view position of the record it stands for.
class XiBrListRow : public XiBrAbstractRow {
public:
  explicit XiBrListRow(const XiDbRowGroup& rowGroup) : position(rowGroup) {}
  //! The record's main row takes the row's values; the rows that hang on it follow. Nothing without a position.
  void SetMainRowValues(const XiDbRowImp& row) {
    if (position)
      position->SetMainRowValues(row);
  }
  XiDbRowGroup position;
};

//! What every browser list shares: its event action groups, its pop-up menu and its part in the hook protocol.
class XiBrAbstractListImp : public XiListImp {
  XI_CHAINED_IDENTITY(XiBrAbstractListImp, XiListImp)
public:
  XiBrAbstractListImp(int32_t id, int32_t v, int32_t h, int32_t height) : XiListImp(id, v, h, height) {}
  ~XiBrAbstractListImp() override = default;

  //! The action groups (3026, 3163, 3456, 3457) and the pop-up menu name (3627); false for another id.
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! Runs the double-click actions; flag set for a double click in a cell (the flag is the list's to read).
  virtual void OnDoubleClick(bool flag);
  virtual int32_t IndexOfRecord(const XiBrAbstractRow&) { return 0; }
  virtual void Open();
  virtual void Bind(XiBrContextImp& context);

  //! Hides the list while it is rebuilt; EndUpdate shows it again, or once it is open.
  void BeginUpdate();
  void EndUpdate();
  //! The list's pop-up menu 5 pixels inside its top-left corner, else the interface's context menu.
  bool ShowPopupMenu() override;
  //! The list's pop-up menu at the point, else the interface's context click.
  void OnContextClick(XiPointEvent& event) override;
  //! Runs the activate actions, then passes the event on to the parent.
  void OnButton(const XiControl& control) override;
  //! Redraws the row; while a cell's text is being typed, every other cell of the row, so the typing stays.
  virtual void RefreshRow(XiRowImp& row);
  //! Set when a cell's text is changed, cleared when a cell is entered.
  void SetCellTextModified(bool modified) { cellTextModified_ = modified ? 1 : 0; }
  bool IsCellTextModified() const { return cellTextModified_ != 0; }
  void SetSaving(bool saving) { saving_ = saving ? 1 : 0; }
  bool IsSaving() const { return saving_ != 0; }
  bool IsOpen() const { return isOpen_ != 0; }
  bool IsBound() const { return isBound_ != 0; }
  const XiString& GetPopupMenuName() const { return popupMenuName_; }

protected:
  XiResActionGroup doubleClickActions_;
  XiResActionGroup activateActions_;
  XiResActionGroup linkActions_;
  XiResActionGroup selectActions_;
  XiResActionGroup deselectActions_;
  uint8_t cellTextModified_ = 0;
  uint8_t saving_ = 0;
  XiString popupMenuName_;
  uint8_t isOpen_ = 0;
  uint8_t showPending_ = 0;
  uint8_t wasShown_ = 0;
  uint8_t isBound_ = 0;
};

//! The list's database client: the view's record and table changes reach the list.
class XiBrListClientImp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiBrListClientImp)
public:
  explicit XiBrListClientImp(XiBrListImp* list) : list_(list) {}
  void RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) override;
  void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  void RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) override;
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) override;
  //! The list goes: no later change reaches it.
  void Detach() { list_ = nullptr; }

private:
  XiBrListImp* list_;
};

//! A row click as the list reads it: byte 0 select (else deselect), byte 2 range from the anchor, byte 3 add
//! to the selection, byte 8 the default-action flag.
struct XiRowClick {
  static constexpr int32_t kSize = 9;
  static XiRowClick FromBytes(const uint8_t (&bytes)[kSize]) {
    return {bytes[0] != 0, bytes[2] != 0, bytes[3] != 0, bytes[8] != 0};
  }
  //! The click as the interface layer's row-selection event holds it (the same bytes, in its fields).
  static XiRowClick FromEvent(const XiRowSelectEvent& event) {
    return {event.flag1 != 0, event.flag3 != 0, event.flag4 != 0, event.flag5 != 0};
  }
  bool select = true;
  bool range = false;
  bool add = false;
  bool defaultFlag = false;
};

class XiBrListImp : public XiBrAbstractListImp {
  XI_CHAINED_IDENTITY(XiBrListImp, XiBrAbstractListImp)
public:
  //! The list's resource type.
  static constexpr int32_t kTypeId = 3121;
  //! Messages (code 101, on the reader).
  static constexpr int32_t kMsgNoView = 2038;
  static constexpr int32_t kMsgSecondView = 3050;
  static constexpr int32_t kMsgPreselectionKeys = 3262; //!< %s view, %d its key fields, %d keys given
  static constexpr int32_t kMsgPreselectionNewRow = 3277;
  static constexpr int32_t kMsgNoSelectionColumn = 2028; //!< %s the column, %s the main table
  static constexpr int32_t kMsgSelectionWithoutView = 3034;
  static constexpr int32_t kMsgSelectionOutsideMain = 3056;
  //! Keeping the selection in a table (3625) refused: the list has the single-selection option (1665).
  static constexpr int32_t kMsgSelectionInTableRefused = 3236;
  //! The list manager's restart: the rows are read again from the first record.
  static constexpr int32_t kRestart = 1003;

  //! An empty list of the interface (the maker reads its properties), in the interface's context.
  explicit XiBrListImp(const XiHandle<XiImp>& itf);
  ~XiBrListImp() override;

  //! Enters the maker under the type id in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! A property a derived list reads before the list's own reader; false leaves it to that reader.
  using OwnPropertyReader = std::function<bool(XiResNodeReader&)>;
  //! The maker's body for a list made already (a derived list): every property offered to own first,
  //! then to the list's reader; afterReading (when given) runs once every property was read, before the
  //! list's set-up after reading.
  static XiControl& MakeReading(XiControl& result, XiResNodeReader& reader, XiBrListImp* made,
                                const XiHandle<XiImp>& itf, const OwnPropertyReader& own,
                                const std::function<void()>& afterReading = {});
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  //! Whether a list left without a view after reading is a fault of its resource (2038).
  virtual bool NeedsView() const { return true; }

  // ---- view and current row
  //! The view's row group is copied as the current row group, whose errors name the origin.
  void SetView(const XiDbView& view, const XiResErrorReference& origin);
  //! A view over the table becomes the list's view; the list holds the table until that view has gone.
  void ShowTable(const XiDbTable& table, const XiResErrorReference& origin);
  const XiDbView& GetView() const { return view_; }
  void SetRowName(const XiString& name);
  XiDbRowGroup GetRowGroup() const { return view_ ? view_->GetRowGroup() : XiDbRowGroup(); }
  XiDbTable GetMainTable() const;
  //! The context in which the list evaluates: its interface's; null before it was given one.
  XiBrContextImp* GetContext() const { return context_; }
  const XiDbRowGroup& GetCurrentRowGroup() const { return currentRowGroup_; }
  //! The row scope of the columns' expressions (a copy of the view's row group); null before Bind.
  XiDbRowGroupImp* GetCellRows() const { return cellRows_.Get(); }
  XiBrListRow* GetCurrentRecord() const { return currentRecord_; }
  void SetCurrentRecord(XiBrListRow* record);
  void LoadCurrentRecord();
  void SetCurrentRowByIndex(int32_t row);
  //! The visible row whose cell in the shown column of the index holds the point; -1 for none.
  int32_t RowAtPoint(int32_t columnIndex, const XiPoint& point) const;
  //! The row record of a visible row of the list manager; null without one.
  XiBrListRow* RecordAtRow(int32_t row) const;
  //! The row record of a record number of the list manager; null without one.
  XiBrListRow* RecordOf(int32_t record) const;

  // ---- columns
  //! A column made from the list's node: kept in the definitions, a copy shown when it is visible.
  void AddControl(const XiControl& control);
  int32_t ColumnDefinitionCount() const { return static_cast<int32_t>(columnDefinitions_.size()); }
  XiBrColumnImp& ColumnDefinitionAt(int32_t index) const;
  //! What the list's reading does last: when none of its columns is multi-line, the list keeps one line
  //! per row (before the list is created; a created list keeps its rows).
  void KeepOneLinePerRow();
  XiHandle<XiBrColumnImp> FindColumnById(int32_t id) const;
  //! Shows a copy of the column definition after the list's other children: the interface layer places a
  //! column by its sort number, so the shown columns keep the order they were shown in.
  void ShowColumnCopyLast(XiBrColumnImp& definition);
  //! Removes every child (as RemoveShownColumn, so their ids are free again); a child that cannot go ends
  //! the walk rather than the program. The ids of the children the walk took, in their order.
  std::vector<int32_t> RemoveAllChildren();
  //! Ids for the list and every column definition, shown or not; a shown copy takes its definition's id.
  void AssignIds(XiIdListImp& list) override;
  //! Enters the list's id and those of every column definition in the window's id list, hidden ones
  //! too, so that any two of them sharing an id are reported; a hidden one's id is free again afterwards.
  //! The shown copies share their definitions' ids and are not entered again.
  bool RegisterIds(const XiHandle<XiInterfaceImp>& itf) override;
  //! The position of the named field in the view's row group; empty without a view or such a field.
  XiDbArrayPosition FindFieldPosition(const XiString& name) const;
  //! The first shown column of the id; empty when none.
  XiControl FindChildById(int32_t id) const;
  //! Which columns the column table describes: all that have a heading, those but the row-number
  //! columns (the sort dialog's), or only those bound to a field.
  enum class ColumnTableMode : int32_t { All = 0, Sorting = 1, BoundOnly = 2 };
  //! The memory table "Columns" of the column definitions that have a heading (their own, else their
  //! field's name), made in the global database.
  XiDbTable MakeColumnTable(ColumnTableMode mode);
  //! An empty table of the column table's layout under the name, in the database (none: no database).
  static XiDbTable MakeEmptyColumnTable(const char* name, XiDbDatabaseImp* database);
  //! The index of the column's definition into the clicked-column target (3685); a null for no column.
  void SetClickedColumn(const XiHandle<XiBrColumnImp>& column);
  //! The definition whose index the clicked-column target holds; empty for another value.
  XiHandle<XiBrColumnImp> GetClickedColumn();
  //! The main row of the visible row's record; false for a row without one.
  bool GetRowByIndex(int32_t row, XiDbRow& out) const;
  //! The view's filter: the view is read again with the condition.
  virtual void SetFilter(const XiExpr& condition);

  //! A child added to a created list is created with it: it is bound and opened as the list already is.
  void AddChild(const XiControl& child) override;

  // ---- the hook's operations
  void SetContext(XiBrContextImp& context);
  void Bind(XiBrContextImp& context) override;
  void Open() override;
  //! Refills the rows from the view, keeping the record shown first where the view still holds it,
  //! and the current record where it holds that (else the first row becomes current).
  virtual void Refresh();
  //! The view reads its data again, then the list refills.
  void RefreshData();

  // ---- opening steps (XiBrListOpening.cpp)
  //! The row-count target (3375): a variable that holds the number of records, the new-row line left out.
  static constexpr int32_t kRowCountId = 3375;
  using XiListImp::FocusCell;
  //! The focus into the record's cell of the column (a hidden or focus-less column: the first usable one).
  //! Before the list is open the request waits (a later one replaces it) and true is the answer; it is
  //! carried out when the list opens or is shown. False when the list is hidden, has no usable column or
  //! the view does not hold the record.
  bool FocusCell(const XiDbRowGroup& record, const XiHandle<XiBrColumnImp>& column);
  //! Whether a focus request waits for the list to open or to be shown.
  bool HasPendingFocus() const { return static_cast<bool>(pendingFocusRecord_); }
  //! Moves to the record whose key fields hold the preselection keys' values: it shows selected and
  //! becomes current (where keep names a record the view holds, the rows around that one are kept when
  //! the found record shows among them). With select the keys' variables take the record's key values.
  //! A record the view does not hold reads the rows from the first one unless keep was found.
  void PositionOnPreselection(bool select, const XiDbRowGroup& keep);
  //! Whether Bind found a preselection key that does not name a variable of a plain value (Open then
  //! drops the keys).
  bool ArePreselectionKeysUnusable() const { return preselectionUnusable_ != 0; }
  //! The row count into its target: always, or only when it differs from the target's value.
  void AssignRowCount(bool onlyWhenChanged);
  //! The window's values changed: a preselected row that the keys no longer name, or a view whose
  //! condition reads a changed value, refills the list (the selection table emptied first); the
  //! type-ahead text follows its argument.
  void OnContextChanged(const XiVariableList& changes);
  //! Whether a refill is owed to the next change of the window's values.
  bool IsRefreshPending() const { return refreshPending_ != 0; }
  //! Shows the view's record of the position's key first and makes it the current record; false when the
  //! list is not open or the view holds no such record.
  bool GoToRecord(const XiDbRowGroup& position);
  //! The view's table changed: the rows follow (the list client calls it).
  void OnTableChanged();

  // ---- change rules and filling options (XiBrListChangeRules.cpp)
  //! An empty-list rule enabling its targets while the view is empty (3179), or while it holds rows (3180).
  static constexpr int32_t kEmptyRuleId = 3179;
  static constexpr int32_t kNotEmptyRuleId = 3180;
  //! The default actions (3591): an action group bound with the list's other groups.
  static constexpr int32_t kDefaultActionsId = 3591;
  //! A refill starts from the first record instead of keeping the record shown first (3891).
  static constexpr int32_t kNoPositionKeepingId = 3891;
  //! After a refill from the first record, the first row becomes current (3893).
  static constexpr int32_t kFirstRowCurrentId = 3893;
  //! The change-rule and filling properties; false for another id.
  bool ReadChangeRuleProperty(XiResNodeReader& reader);
  //! The rules the list owns, in reading order.
  const std::vector<XiBrChange>& GetChangeRules() const { return changeRules_; }
  //! Applies the list's change rules to its window; nothing before the list is open.
  void UpdateChangeRules();
  bool KeepsNoPosition() const { return noPositionKeeping_ != 0; }
  bool MakesFirstRowCurrent() const { return firstRowCurrent_ != 0; }
  const XiResActionGroup& GetDefaultActions() const { return defaultActions_; }
  //! The double-click actions; then, for a double click on a row (flag clear), the default actions of a
  //! single-selection list.
  void OnDoubleClick(bool flag) override;
  //! The default actions in the window's context, the window's focus check off while they run; with the
  //! options below, run detached from the window's interface, and followed by closing the window.
  void RunDefaultActions();
  //! The default actions run with the window's context detached from its interface.
  void SetDefaultActionsOutsideWindow(bool on) { defaultActionsOutsideWindow_ = on ? 1 : 0; }
  //! The window is closed (its interfaces asked first) after the default actions, unless they closed it.
  void SetCloseWindowAfterDefault(bool on) { closeWindowAfterDefault_ = on ? 1 : 0; }
  // For a list built in code (the drop-down selection window), in the order they are given:
  //! An unbound copy of the group becomes the default actions (the pick actions); nothing for an empty one.
  void SetPickActions(const XiResActionGroup& group);
  //! The type-ahead column: by id, or by its position counted from 1, known by id once ids are assigned.
  void SetSearchColumn(int32_t value, bool isId);
  //! The list's reading ends: its current row is declared in the interface's context (errors to the sink).
  void AttachToInterface(const XiError& errorSink);
  //! Appends a copy of the argument to the preselection keys; once there is one per key field of the view
  //! the list opens on the record whose key holds their values.
  void AddKeyValue(const XiResActionArgument& argument);

  // ---- reactions to database changes (XiBrListChanges.cpp)
  //! A record of the view's tables was inserted: it joins the loaded rows where the view orders it.
  virtual void OnRecordInserted(XiDbTableImp& table, const XiDbRowImp& row);
  //! A record was changed: its loaded row follows; when it is the current record with unsaved edits, the
  //! change is merged into them (MergeConcurrentChange). A change of a joined table re-reads the list.
  virtual void OnRecordChanged(XiDbTableImp& table, const XiDbRowImp& oldRow, const XiDbRowImp& newRow);
  //! A record was deleted: its loaded row goes.
  virtual void OnRecordDeleted(XiDbTableImp& table, const XiDbRowImp& row);
  //! A table was read again: the list empties its selection table and refills. While the focus moves
  //! the refill is owed instead: the next change of the window's values carries it out.
  virtual void OnTableRefreshed(XiDbTableImp& table);
  //! The current record's row group; empty without a current record.
  XiDbRowGroup GetCurrentRecordRowGroup() const;
  //! Merges another party's stored change into the user's edits of the current row: per column of the
  //! changed row, by name, MergeColumnChange over the values as stored before (saved) and as edited.
  //! Whether a value of the other party's was taken over.
  bool MergeConcurrentChange(const XiDbRowImp& changed, const XiDbRowImp& saved);
  //! One column of the merge: a value only the other party changed is taken, one only the user changed is
  //! kept, and when both changed it differently the user is asked as a field asks (3009; a dismissed
  //! question keeps the user's value).
  //! Whether current took the changed value.
  static bool MergeColumnChange(const XiValueImp& changed, const XiValueImp& saved, XiValueImp& current);
  int32_t IndexOfRecord(const XiBrAbstractRow& record) override;
  //! The number of records of the view, plus one for the new-row line; 0 without a view.
  virtual int32_t RowCount() const;

  // ---- positions and the new-row line (XiBrListPositions.cpp)
  //! Where the list keeps an empty row for a new record (property 3973).
  enum class NewRowMode : int32_t { None = 0, Top = 1, Bottom = 2 };
  static constexpr int32_t kNewRowModeId = 3973;
  NewRowMode GetNewRowMode() const { return newRowMode_; }
  void SetNewRowMode(NewRowMode mode) {
    newRowMode_ = mode;
    MakeNewRowGroup();
  }
  //! The position of the new-row line (not in the view); empty without a view.
  const XiDbRowGroup& GetNewRowGroup() const { return newRowGroup_; }
  //! Whether the position compares equal to the new-row line's (false without a line).
  bool IsNewRowPosition(const XiDbRowGroup& position) const;
  //! Whether the record stands for the new-row line.
  bool IsNewRowRecord(const XiBrListRow* record) const { return record && record == newRowRecord_; }
  //! The index of the position's row in the list (the line counted where it stands); 0 without a view.
  virtual int32_t IndexOfPosition(const XiDbRowGroup& position) const;
  //! The position of the index into out (made as a copy of the view's row group when empty).
  //! The navigation is virtual: a derived list may show fewer of its view's records.
  virtual bool PositionAt(int32_t index, XiDbRowGroup& out) const;
  virtual bool FirstPosition(XiDbRowGroup& out) const;
  virtual bool LastPosition(XiDbRowGroup& out) const;
  virtual bool NextPosition(const XiDbRowGroup& position, XiDbRowGroup& out) const;
  virtual bool PreviousPosition(const XiDbRowGroup& position, XiDbRowGroup& out) const;
  //! A row record with an empty position.
  static std::unique_ptr<XiBrListRow> NewListRow();
  //! A record for a row being loaded: the last freed one (its index -1), else a new one.
  std::unique_ptr<XiBrListRow> AllocateRecord();
  //! The loaded row that shows the record; -1 when none.
  int32_t RowNumberOfRecord(const XiBrListRow* record) const;
  //! The loaded row that shows the position, found by halving (the loaded rows are in view order);
  //! -1 when none or when the view cannot order positions. The comparisons made are added to compares.
  int32_t FindRowIndex(const XiDbRowGroup& position, int64_t* compares = nullptr) const;
  //! Whether the interface's focus is a cell of this list.
  bool HasFocusInList();
  //! Whether the interface is moving the focus into the list (to the list or one of its cells).
  bool IsFocusMovingIn();
  //! Redraws the current record's row; a focus cell of the list gets the focus back to show the new value.
  void RedrawCurrentRow();

  // ---- row entry
  //! The row becomes current and the enter-row actions run; true.
  virtual bool OnRowEnter(int32_t row);
  //! The leave-row and (for a changed row) changed-row actions run, then the row is stored; false keeps
  //! the focus in the row.
  virtual bool OnRowLeave(int32_t row);
  //! The focus goes to the first usable column's cell of the row (a row without one is entered); false
  //! when the move is refused.
  bool FocusRow(int32_t row);
  //! Stores the current row when it changed (a new record from the new-row line, which empties again;
  //! else an update recorded as a row change); false, the error reported once and nothing written, when
  //! storing fails.
  bool SaveCurrentRow(int32_t row);
  //! Stores one row group a column changed directly, as SaveCurrentRow stores an ordinary row.
  bool SaveRowChanges(XiDbRowGroupImp& group);
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;

  // ---- selection and link values (XiBrListSelection.cpp)
  //! Where the list keeps which records are selected.
  enum class SelectionMode : int32_t { None = 0, Table = 1, Field = 2, Link = 3 };
  SelectionMode GetSelectionMode() const;
  //! The Boolean field of the main table that holds a record's mark (field mode); false for no such field.
  bool SetSelectionField(const XiString& name);
  //! The selection lives in a memory table keyed like the view's main table (table mode); false without one.
  bool SetSelectionInTable();
  const XiDbTable& GetSelectionTable() const { return selectionTable_; }
  //! Whether the list keeps its selection in a table (3625).
  bool KeepsSelection() const { return selectionInTable_ != 0; }
  //! The name of the list's selection (3770); empty when none.
  const XiString& GetSelectionName() const { return selectionName_; }
  //! After reading: the current row known in the list's context under the row name (else the main
  //! table's), and the selection table made when the list keeps one; false when that cannot be made.
  bool SetUpRowSources(const XiError& errorSink);
  //! Preselection keys (3499): one argument per key field of the view; the record whose key fields
  //! hold their values shows selected and becomes current when it is first loaded.
  void AddPreselectionKey(const XiResActionArgument& key) { preselectionKeys_.emplace_back(key); }
  bool HasPreselectionKeys() const { return !preselectionKeys_.empty(); }
  //! Whether as many keys were given as the view has key fields (the list then preselects by key).
  bool PreselectsByKey() const { return preselectByKey_ != 0; }
  //! Whether the row's key fields hold the preselection keys' values (pairs taken while both last);
  //! a list that never preselects from its arguments answers false.
  virtual bool IsKeyPreselected(const XiDbRowImp& row);
  //! Whether the preselection keys (3499) are the list's link arguments as well (bound with the list): a
  //! row entered writes its key into them. A list that reads its arguments its own way answers false.
  virtual bool KeysAreLinkArguments() const { return true; }
  //! The list's arguments: the preselection keys (3499), in order.
  std::vector<XiResActionArgument>& GetPreselectionKeys() { return preselectionKeys_; }
  //! Whether the current record was made current by a preselection or a scroll to it.
  bool IsPositionedByPreselection() const { return positionedByPreselection_ != 0; }
  //! Appends a link argument: the target of the key field of the same number.
  void AddLinkArgument(const XiResActionArgument& argument);
  bool HasLinkArguments() const { return !linkArguments_.empty(); }
  bool AreLinkValuesSet() const { return linkValuesSet_ != 0; }
  void SetLinkValuesSet(bool set) { linkValuesSet_ = set ? 1 : 0; }
  //! Whether the record of the main row shows selected.
  virtual bool IsRecordSelected(const XiDbRowImp& row);
  //! The row's key into the link targets, then the link actions; false without link arguments.
  virtual bool ApplyLinkValues(const XiDbRowImp& row);
  bool ApplyLinkValuesOfRow(int32_t row);
  //! Null values into the link targets; the link values count as not set.
  void ClearLinkValues();
  //! A click on a row (the click record: select, range, add and default flags); the list manager's answer.
  //! A selecting click with the default flag runs the default actions of a single-selection list.
  bool SelectRow(int32_t row, const XiRowClick& click);
  //! Stores one record's mark; false, the table's error reported once, when storing fails.
  bool SetRecordSelected(const XiDbRowImp& row, bool selected);
  //! Selects the records from one position to the other (from first in view order); field mode marks every
  //! other record off, table mode only when clearOthers. False when a store fails (the walk stops there).
  bool SelectRange(const XiDbRowGroup& from, const XiDbRowGroup& to, bool clearOthers);
  //! Marks the position's record in table mode; false in another mode or for a record outside the view.
  bool SelectRecord(const XiDbRowGroup& position, bool selected);
  //! The focus into the row's cell of the first shown column that is enabled and takes the focus (no
  //! attribute 0x4000); nothing for a negative row or without such a column.
  void FocusFirstCell(int32_t row);
  //! The list becomes a chooser of its own current record: the link arguments name the columns of a new
  //! row (one per key field of the view) that is handed out, and, before the list is created, it takes the
  //! single-selection option. From then on entering a row copies its key into that row, and the record of
  //! that key shows selected. Nothing without a main table (the row stays as it was).
  void MakeCurrentRecordRow(XiDbRow& out);
  //! The copy of the position from which range selections extend; empty before the first click.
  const XiDbRowGroup& GetSelectionAnchor() const { return selectionAnchor_; }

  // ---- the rows shown, patched without a refill (XiBrListUpkeep.cpp)
  //! The loaded row that shows the position, found by halving (the line left out); false, with the index
  //! where it would stand, when none does or when the view cannot order positions now. The comparisons
  //! made are added to compares.
  bool FindVisibleRecord(const XiDbRowGroup& position, int32_t& index, int64_t* compares = nullptr) const;
  //! A record for the inserted row joins the loaded rows where the view orders it (nothing when it falls
  //! outside them); the rows are numbered again. When the current row was what was inserted, the new
  //! record becomes the current one.
  void AppendInsertedRow(const XiDbRowImp& row);
  //! The inserted row is the record the current row holds, and the current record stands for another.
  bool InsertedFromCurrentRow(const XiDbRowImp& row) const;
  //! The loaded record of the old values takes the new ones: redrawn in place, or moved where the view now
  //! orders it and the rows numbered again. The current row follows a change of its record.
  void UpdateChangedRow(const XiDbRowImp& oldRow, const XiDbRowImp& newRow);
  //! The loaded record of the deleted row goes (the current row emptied when it showed that record); else
  //! the numbers of the rows after it are put right.
  void RemoveDeletedRow(const XiDbRowImp& row);
  //! The loaded row at the index goes and the rows after it are numbered one less. When it held the
  //! preselected record, the row now at its place (else the last) becomes current, or the current row
  //! empties when none is left.
  void RemoveVisibleRecord(int32_t index);
  //! The known numbers of the loaded rows from the index on change by delta; the row-number columns redraw.
  void ShiftRowNumbers(int32_t from, int32_t delta);
  //! The loaded rows shown get consecutive numbers from the first shown row's; the others their own.
  void RenumberVisibleRecords();

  // ---- search and positioning (XiBrListSearch.cpp)
  //! The list's view when its name is the name (case counts); empty otherwise.
  XiDbView FindViewByName(const XiString& name) const;
  //! The row at which the view's record of the position stands: a shown row that holds it (by the main
  //! table's primary key) without moving anything; else the list is read again from the record, which
  //! becomes current with the attributes. 0 when the view does not hold it.
  int32_t ScrollToRecord(const XiDbRowGroup& position, uint32_t attributes);
  //! The first record, from the first (or after the focus cell's row), whose text in the column matches the
  //! pattern ("*" any run, "?" any character, case ignored; the whole text); it is scrolled to and the focus
  //! goes to its cell in the focus column (null: the search column; else the first usable column).
  //! The record found is left in record; false when none matches.
  virtual bool SearchRecord(XiBrColumnImp& column, XiBrListRow& record, const XiString& pattern, bool fromCurrent,
                            XiBrColumnImp* focusColumn);
  //! SearchRecord with a record of its own; false for no column.
  bool SearchAndFocus(XiBrColumnImp* column, const XiString& pattern, bool fromCurrent, XiBrColumnImp* focusColumn);

  // ---- clipboard, type-ahead and sorting (XiBrListClipboard.cpp)
  //! The edit commands the list answers: copy and paste of its selection as text.
  static constexpr int32_t kCopyCommand = 32028;
  static constexpr int32_t kPasteCommand = 32029;
  //! What CopySelectionAsText copies of the selection.
  enum class CopyMode : int32_t { All = 1, FirstRow = 2, LastRow = 3, LastColumn = 4, FirstColumn = 5 };
  //! Messages (code 106): a paste text without cells or with uneven lines; a block that does not divide
  //! the selection; a cell text the field cannot take.
  static constexpr int32_t kMsgPasteNoCells = 3119;
  static constexpr int32_t kMsgPasteUneven = 3120;
  static constexpr int32_t kMsgCellNotConverted = 602;
  //! The type-ahead composite (1723): the search column by id (1724) or position (1725), type-ahead on
  //! (3119), the target of the typed text (3763, which turns type-ahead on too).
  static constexpr int32_t kSearchId = 1723;
  //! 32028 copies the selection to the clipboard, 32029 pastes the clipboard's text over it; true for
  //! these two (the list took the command), false for another.
  bool OnCommand(int32_t command);
  //! The selected cells as lines of tab-separated texts; empty without a view or a selection.
  XiString CopySelectionAsText(CopyMode mode);
  //! Writes the lines and cells of the text over the selection, repeating a block that divides it, in
  //! one transaction and one undo step.
  void PasteText(const XiString& text);
  //! The lines of the text (a carriage return before a line feed dropped); the cells a line holds, 0 for
  //! an empty text, -1 when two lines hold different numbers.
  static int32_t SplitLines(const XiString& text, std::vector<XiString>& lines);
  //! The texts between the tabs of the line, empty ones included.
  static void SplitCells(const XiString& line, std::vector<XiString>& cells);
  //! Writes the cells into the selected columns of the group's record (one line of a paste); the row
  //! change goes into the deltas when the record is stored.
  virtual void SetRecordFromTexts(XiDbRowGroupImp& group, XiBrDeltaRowGroupImp& deltas,
                                  const std::vector<XiString>& cells, XiBrSelectedCells& selection);
  //! The list manager's search text: the first record at or after it in the view's order becomes
  //! current when it begins with the text; the answer goes back to the list manager.
  bool OnSearchText(const XiString& text, bool flag);
  bool OnXi45(XiFortyFiveEvent& event) override { return OnSearchText(event.text, event.flag != 0); }
  const XiString& GetTypeAheadText() const { return typeAheadText_; }
  bool IsTypeAheadEnabled() const { return typeAheadEnabled_ != 0; }
  //! The id of the column type-ahead searches (0 for none); the list manager takes it when it exists.
  int32_t GetSearchColumnId() const { return searchColumnId_; }
  void SetSearchColumnId(int32_t id);
  //! Makes the column the first key of the list's sort (the earlier ones follow) and sorts the view.
  void SortByColumn(XiBrColumnImp& column, bool descending);
  bool IsSorting() const { return sorting_ != 0; }
  //! The sortable columns show whether the view's order begins with their sort key (the sort marks,
  //! brought up to date when the list opens and when a configuration was read).
  void RefreshSortIndicators();

  // ---- the list manager's requests and events
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! A row control whose events the list hears (its owner is the list).
  void MakeRowControl(XiHandle<XiRowImp>& out, XI_OBJ* row) override;
  void OnListFirst(const XiControl& control, XiRowRequest& request) override;
  void OnListLast(const XiControl& control, XiRowRequest& request) override;
  void OnListNext(const XiControl& control, XiRowRequest& request) override;
  void OnListPrevious(const XiControl& control, XiRowRequest& request) override;
  void OnListPercent(const XiControl& control, XiPercentRequest& request) override;
  void OnCellRequest(const XiControl& control, XiCellRequest& request) override;
  //! The list manager freed a record: it is kept for reuse.
  void OnRowAllocate(const XiControl& control, XiRowAllocateEvent& event) override;
  //! The list manager's comparison of two records by their order in the view.
  void OnRowFree(XiRowFreeEvent& event) override;
  //! Asks those above the list first; when they accept, a cell's or a row's entry makes its row current.
  bool OnFocusEnter(const XiControl& control) override;
  //! A double click in a cell makes its row current and runs the double-click actions.
  void OnSecondClick(const XiControl& control) override;
  //! A hidden list leaves its view's clients; shown again, it rejoins them and reads the view again.
  void SetShown(bool shown) override;
  //! The list scrolled horizontally: the other lists of its synchronised set follow its left column.
  void OnXi48(XiFortyEightEvent& event) override;
  //! The user moved a column (the new position, then the column's index): the synchronised lists follow.
  bool OnListEvent39(const XiControl& control, XiListEvent& event) override;
  //! The user dragged a column off the list: the synchronised lists drop theirs too.
  bool OnColumnDelete(const XiControl& control, XiListEvent& event) override;
  //! The list's interface; null before the list was given its context.
  XiBrInterfaceImp* GetBrInterface() const;

  // ---- configuration (XiBrListConfig.cpp)
  //! Property ids of the configuration element.
  static constexpr int32_t kConfigId = 3170;
  static constexpr int32_t kConfigSortOrderId = 3052;
  static constexpr int32_t kConfigSortColumnId = 3123;
  static constexpr int32_t kConfigRowIndexId = 3037;
  static constexpr int32_t kConfigColumnIndexId = 3172;
  static constexpr int32_t kConfigDescendingId = 2031;
  static constexpr int32_t kConfigFilterId = 3142;
  static constexpr int32_t kConfigFixedColumnsId = 1611;
  //! A column to add to the list: a copy of one of its columns, which reads its own settings.
  static constexpr int32_t kConfigAddColumnId = 1637;
  //! Message (code 101, on the reader): %d the id of a column that cannot read its settings.
  static constexpr int32_t kMsgColumnNotAdded = 3126;
  //! How a configuration is read: whether a sort order read is given to the view.
  struct ConfigOptions {
    bool applySortOrder = false;
  };
  //! Writes 3170 { 1050 the id, 3052 the view's sort order (when it has columns), 3142 the view's filter
  //! (when it has one), 1611 the fixed columns, a column layout (1637) per shown column in its order }.
  void WriteConfig(XiResNodeWriter& writer);
  //! Applies the configuration composite the reader stands on; what it does not take is reported as
  //! unexpected. The current row stays current.
  void ReadConfig(XiResNodeReader& reader, const ConfigOptions& options);
  //! ReadConfig inside the composite: the properties that follow the reader's current one. When column
  //! layouts were read, the shown columns none of them names are removed.
  void ReadConfigEntries(XiResNodeReader& reader, const ConfigOptions& options);
  //! Applies one property of a configuration; false for an id it does not take.
  bool ReadConfigProperty(XiResNodeReader& reader, const ConfigOptions& options);
  //! Reads a sort order (3123 entries of access-row index, column index and direction); an entry outside
  //! the view's row group is dropped. The view takes it when the options ask for it.
  void ReadSortOrder(XiResNodeReader& reader, const ConfigOptions& options);
  //! A column layout (1637): an expression (passed over), the id (a long) of the column, then the column's
  //! own settings, which its hook reads: a shown column of the id takes them, else a copy of the column
  //! definition of the id is shown with them. An id of no column is passed over (0); a copy that makes no
  //! hook is reported (3126) and no column is added. The id of the column laid out.
  int32_t ReadAddedColumn(XiResNodeReader& reader, const ConfigOptions& options);
  //! Each column definition takes the enabled attribute of the shown column of its id.
  void KeepEnabledInDefinitions();
  //! The column number of the list's cell that holds the interface's focus; -1 when none does.
  int32_t FocusCellColumn();
  //! Removes the shown columns whose ids are not among the ids.
  void KeepShownColumns(const std::vector<int32_t>& ids);
  //! Moves the shown columns of the created list into the order of the ids; the fixed columns stay as
  //! many as they were. True when a column moved. Before creation nothing moves: the order is kept and
  //! the list takes it once it is created.
  bool OrderShownColumns(const std::vector<int32_t>& ids);
  //! Once created, the list takes the column order a layout read before its creation gave.
  void AttachXiObject(XI_OBJ* object) override;
  //! Removes a shown column; its id is free again, so that the column can be shown again under it.
  static void RemoveShownColumn(const XiControl& column);
  //! Writes the state: 3121 { 1050 the id, 2145 the view (its sort order, filter and rows, which of them
  //! the selection table holds) when there is one, 3123 { the child's own elements } for each child
  //! with a hook, 3840 the list manager's selected rows, columns or cells when there are any }.
  void WriteState(XiResElementWriter& writer);

  // ---- drag and drop (XiBrListDragDrop.cpp)
  //! The drag-and-drop definition (3687); empty when the list takes no part in drag and drop.
  const XiBrDropInfo& GetDropInfo() const { return dropInfo_; }
  //! The row under a drag, or being dragged: the drop targets and the drag condition read it.
  const XiDbRowGroup& GetDropRows() const { return dropRows_; }
  //! The rows a drag started on the visible row takes: those of the selection table when the list
  //! keeps one, else the row itself in key-preselection mode; false when nothing is to be dragged
  //! (no such row, the new-row line, no definition, or the drag condition does not hold).
  bool CollectDragRows(int32_t row, XiBrDragRowSet& rows);
  //! The user starts dragging the visible row: its rows are handed to the native drag.
  void OnRowDragStart(int32_t row);
  //! The list manager's drag-start notice for the visible row (a marked row dragged out of the list).
  void OnXi47(int32_t row) override { OnRowDragStart(row); }
  //! Something is dragged over the list: the answer goes in the event (acceptance, drop effect, and
  //! whether the pointer is in the upper half of the row under it).
  bool OnDragOver(XiDragEvent& event) override;
  bool OnDrop(XiDragEvent& event) override;
  //! The drag left the window: what it carried is no longer the current drop.
  void OnDragLeave() override;

  // ---- rows dropped inside the list manager (XiBrListDragDrop.cpp)
  //! The row-drop definition (3408): the first and the second row (3409, 3411), the targets of the control
  //! id (3410) and of the four flags (3412, 3413, 3170, 3416), clear the first row (3414), the drop actions
  //! (3415).
  static constexpr int32_t kRowDropId = 3408;
  //! Message: the first record is of another table than the first row.
  static constexpr int32_t kMsgRowDropOtherTable = 3057;
  //! A row drop as the list manager reports it: the control it names, the two records, four flags.
  struct RowDrop {
    XiControl control;
    const XiBrListRow* first = nullptr;
    const XiBrListRow* second = nullptr;
    std::array<uint8_t, 4> flags{};
  };
  //! The first record goes into the first row (or the row is cleared), the control's id and the flags
  //! into their targets, the second record into the second row unless the first or second flag is set
  //! (then it is cleared), and the drop actions run. A first record of another table than the first
  //! row's is refused with a note (3057): nothing is set and nothing runs.
  void OnRowDrop(const RowDrop& drop);
  //! The list manager's report of rows dropped on this list: the dragged record is one of the list the
  //! event names (this list or another browser list), the record dropped on one of this list.
  void OnXi41(const XiControl& control, XiFortyOneEvent& event) override;

  //! The row attribute of a marked row.
  static constexpr int32_t kMarkedRow = 0x80000;
  //! Whether the list marks the rows it hands to the list manager (a row-drop or drag-and-drop
  //! definition switches it on): marked rows can be dragged.
  bool IsRowMarking() const { return GetOptionK() || GetOptionM(); }
  //! The attributes with the marked bit added when the list marks its rows (never for the new-row line).
  int32_t MarkedAttributes(int32_t attributes, bool newRowLine) const {
    return IsRowMarking() && !newRowLine ? attributes | kMarkedRow : attributes;
  }
  //! The number of row records that the list manager holds.
  int32_t HeldRecordCount() const { return static_cast<int32_t>(records_.size()); }

protected:
  //! Reads the text into the column's field of the group: through its validation, else by the field's
  //! type; false, the cell reported, when the text does not convert.
  bool StoreCellText(XiBrColumnImp& column, XiDbRowGroupImp& group, const XiString& text);

  // ---- for a list that makes its view and columns while it runs
  //! The column definitions go (the shown copies stay children until they are removed).
  void ClearColumnDefinitions() { columnDefinitions_.clear(); }
  //! Appends a column definition as it stands (no field is looked up for it).
  void AppendColumnDefinition(const XiHandle<XiBrColumnImp>& column) { columnDefinitions_.push_back(column); }
  //! The row records kept for reuse go.
  void DropFreeRecords() { freeRecords_.clear(); }
  //! The row scope of the columns' expressions becomes the group (empty: none).
  void SetCellRows(const XiDbRowGroup& rows) { cellRows_ = rows; }
  //! For a list being destroyed: the view goes (before what the list made it over) without the window's
  //! context being told, which may be gone already.
  void LeaveViewAtDestruction();

private:
  //! After a refused entry: the list's cell that keeps the focus takes up its edit again.
  void ResumeFocusCell(const XiControl& refused);
  //! Gives the current row group's scope a sink that names the origin before its errors.
  void NameErrorsAfter(const XiResErrorReference& origin);
  //! Shows the row of the record as the current one, or no more; nothing when no held row shows it.
  void Highlight(const XiBrListRow* record, bool shown);
  //! A record number for a row record holding the position (reusing a freed record when there is one).
  int32_t TakeRecord(const XiDbRowGroup& position);
  //! Answers a request with the record offered at the target's position, else a new record of it, numbered
  //! rowNumber (counted from 1); refuses it when the view gave none.
  void Answer(bool found, const XiDbRowGroup& target, int32_t rowNumber, XiRowRequest& request);
  //! Whether the request walks the selection table: it asks for selected records only, and the list keeps them there.
  bool WalksSelection(const XiRowRequest& request) const;
  //! A refused first or last request of a list without rows empties the current row.
  void ClearCurrentRowWhenEmpty(const XiRowRequest& request);
  //! Answers a request for the record after or before the request's reference record.
  void AnswerStep(XiRowRequest& request, bool (XiBrListImp::*step)(const XiDbRowGroup&, XiDbRowGroup&) const);
  //! The line's values into out (made first when empty); true.
  bool NewRowInto(XiDbRowGroup& out) const;
  //! Passes the main table's error, when it has one, to the application; false.
  bool ReportViewError() const;
  //! Whether the view's main table holds an error (a read that failed rather than found no row).
  bool MainTableFailed() const;
  //! Stores the group (a transaction of its database around it): steps shared by SaveCurrentRow and
  //! SaveRowChanges; the change is recorded with the interface unless it is the new-row line's.
  bool StoreRowGroup(XiDbRowGroupImp& group, bool newRow);
  //! Empties the new-row line after its record was stored.
  void ClearNewRow();
  //! The line's position, made empty from the view's row group when the list has a view and a line.
  void MakeNewRowGroup();
  //! The scope in which the list's table and view names are resolved while it is read.
  XiExprContextImp* NameScope() const;
  void ReadTableName(XiResNodeReader& reader);
  void ReadViewDefinition(XiResNodeReader& reader);
  void ReadNewRowMode(XiResNodeReader& reader);
  //! A table defined in the list's element (a registered table kind), shown by the list; false for
  //! another id.
  bool ReadInlineTable(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
  //! The selection properties (3407, 3625, 3470, 3674); false for another id.
  bool ReadSelectionProperty(XiResNodeReader& reader);
  //! Whether the view's key fields of the row hold the arguments' values, in turn (pairs taken while
  //! both last).
  bool KeyHoldsValuesOf(std::vector<XiResActionArgument>& arguments, const XiDbRowImp& row);
  //! The selection field (3407): a Boolean column of the view's main row.
  void ReadSelectionField(XiResNodeReader& reader);
  //! 3625, refused (3236) when the list has the single-selection option.
  void ReadSelectionInTable(XiResNodeReader& reader);
  //! The preselection keys (3499 with 3495 children), checked against the view's key fields.
  void ReadPreselectionKeys(XiResNodeReader& reader);
  //! Sends the restart to the list manager when the list is created.
  void Restart();
  //! After a refill: a focus cell on a row whose record the view holds no more moves to the first
  //! row shown (or to no row), and the row is given back.
  void MoveFocusOffDroppedRow();
  //! After a refill: the view's record of the current row stays current (read again), else the first
  //! row becomes current, else the current row is emptied; the controls that show it follow.
  void FollowRefill();
  //! A refill is owed: the next change of the window's values carries it out.
  void OweRefresh();
  //! Whether a cell of the list has the focus and the interface is not moving it.
  bool HasFocusOutsideMove();
  //! Lets the window's controls re-evaluate what depends on the current row.
  void RefreshRowControls();
  XiDbRowGroup CopyOfViewGroup() const;
  //! Stores the selection count into its target, when it changed or always (table mode).
  void AssignSelectedCount(bool onlyWhenChanged);
  //! The preselection keys bind; one that does not name a variable of a plain value makes them unusable.
  void CheckPreselectionKeys(XiBrContextImp& context);
  //! Whether the list has a view and preselection keys, and every key gives a value that is not null.
  bool PreselectionKeysHoldValues();
  //! Whether a preselection key reads a changed value and no visible row holds the values of the keys
  //! that read one.
  bool PreselectedRowDiffers(const XiVariableList& changes);
  //! The view's part of the state (2145).
  void WriteViewState(XiResElementWriter& writer);
  //! The list manager's selection in the state (3840), when it holds a row, a column or a cell.
  void WriteSelectionState(XiResElementWriter& writer);
  //! The window's first focus into the list goes to the current record's row (the preselected one at open)
  //! instead of the first row; nothing while a cell of the list has the focus.
  void AimFirstFocusAtCurrentRow();
  //! Carries out the waiting focus request when the list is open and shown; it is cleared then.
  void FocusPendingCell();
  //! The interface's controls that show the argument's variable follow its new value.
  void NotifyTargetChanged(XiResActionArgument& target);
  //! The rows are read again from the view's record on (the ones held given back first), the record with
  //! the attributes; the row index at which it stands.
  int32_t ScrollListTo(const XiDbRowGroup& found, uint32_t attributes);
  //! Binds the link arguments and the count target; one that does not bind loses its expression.
  void BindSelection(XiBrContextImp& context);
  //! The child index of the column when it shows and takes the focus, else of the first child column that
  //! does; -1 for none.
  int32_t UsableFocusColumn(const XiBrColumnImp* column) const;
  //! Whether the main row shows selected: by the list's selection or by the preselection keys.
  bool IsMainRowSelected(const XiDbRowImp& row);
  //! The current record goes and the current row is emptied; the controls that show it follow.
  void ResetCurrentRow();
  //! The loaded row asks for its cells again (a row being typed into keeps its typing).
  void RedrawLoadedRow(int32_t row);
  //! Redraws the cells of the row-number columns.
  void RedrawRowNumbers();
  //! A record taken for the list manager that it did not keep: it goes.
  void DropRecord(int32_t record) { records_.erase(record); }
  //! Sets the anchor to the position's values (made on the first selection).
  void MoveAnchor(const XiDbRowGroup& position);
  XiString ColumnTableHeading(XiBrColumnImp& column) const;
  //! The type-ahead composite (1723).
  void ReadSearchSettings(XiResNodeReader& reader);
  //! The drag step both drag events share: the row under the pointer into the drop rows; whether
  //! the pointer is in its upper half. False when the list takes no part in the event.
  bool PlaceDrag(const XiDragEvent& event, bool& upperHalf);
  //! Whether a change notification must wait (a range being marked or a merge running): it is noted for
  //! one refill afterwards.
  bool HoldsChangesBack();
  //! Whether the current row holds edits the list has not stored (and is not storing them now).
  bool HasUnsavedEdits() const;
  //! A copy of the current row as it was read, before the user's edits.
  XiDbRow SavedCurrentRow() const;
  //! The current row becomes the stored record with the user's edits merged over it.
  void KeepEditsOver(const XiDbRowImp& stored, const XiDbRowImp& saved, const XiDbRowImp& user);
  //! The current row's cells show its values as merged (its record holds them while its cells are asked
  //! for); a cell still being typed into keeps its typing.
  void ShowMergedCurrentRow();
  //! The record the user is on changed elsewhere: the merge, with the cell being typed into handing
  //! its text to the row first and taking it back, merged, afterwards.
  void MergeIntoCurrentRecord(const XiDbRowImp& oldRow, const XiDbRowImp& newRow);
  //! The list refilled; the user's edits of the current row are merged into its record as now stored.
  void RefillKeepingEdits();
  //! Runs the merge with the change reactions held back, the cell being typed into (when handOff) left
  //! before it and entered again after it; a change held back meanwhile reads the list again afterwards.
  void WithEditedCellHandedOff(bool handOff, const std::function<void()>& merge);
  //! The cell of this list being typed into stores its text and gives the focus to the window; its
  //! column, or empty when no cell is edited or the cell keeps the focus (its text is refused).
  XiControl LeaveEditedCell();
  //! The column's cell in the current row shows the row's value again and takes the focus back.
  void ReturnToEditedCell(XiControlImp& column);
  //! Makes the drop rows over the view's main table and binds the definition in their context.
  void BindDropInfo(XiBrContextImp& context);
  //! The row-drop definition (3408).
  void ReadRowDrop(XiResNodeReader& reader);
  //! Binds the row-drop rows, targets and actions; a target that does not bind loses its expression.
  void BindRowDrop(XiBrContextImp& context);
  //! What a search for a typed text came to.
  enum class SearchOutcome { Unsearchable, NoRecord, NoMatch, Found };
  //! The record the text leads to in the search column's field; Found when it begins with the text.
  SearchOutcome FindSearchRecord(const XiString& text, XiDbRowGroup& found);
  //! The loaded row of the position (scrolled into view when it is not shown) becomes selected and
  //! current, and its key goes into the link targets.
  void ShowSearchRecord(const XiDbRowGroup& found);

  XiBrContextImp* context_ = nullptr; //!< not counted: the interface owns it and outlives the list's use
  XiResVariableContext readingScope_; //!< while the maker reads: the scope its action groups are read in
  XiDbRowGroup currentRowGroup_;
  XiDbRowGroup cellRows_; //!< the row scope of the columns' expressions: a copy of the view's row group
  XiBrListRow* currentRecord_ = nullptr;
  int32_t currentRecordNumber_ = 0;
  //! A table defined in the list's element: held until the view over it has gone (declared before it).
  XiDbTable inlineTable_;
  XiDbView view_;
  XiString rowName_;
  XiHandle<XiBrListClientImp> listClient_;
  std::vector<XiHandle<XiBrColumnImp>> columnDefinitions_;
  //! The ids of the shown columns in the order a layout read before creation gave (empty: none).
  std::vector<int32_t> pendingColumnOrder_;
  XiResActionGroup enterRowActions_;
  XiResActionGroup leaveRowActions_;
  XiResActionGroup changedRowActions_;
  XiResActionArgument clickedColumnTarget_;
  //! The row records that the list manager holds, by record number (its record word is 32 bits wide).
  std::map<int32_t, std::unique_ptr<XiBrListRow>> records_;
  std::vector<std::unique_ptr<XiBrListRow>> freeRecords_;
  int32_t nextRecord_ = 1;
  NewRowMode newRowMode_ = NewRowMode::None;
  XiDbRowGroup newRowGroup_;
  XiBrListRow* newRowRecord_ = nullptr; //!< the record of the new-row line while the list manager holds it
  int32_t selectionColumn_ = -1; //!< the main-table field holding the mark in field mode; -1 none
  XiDbTable selectionTable_;      //!< table mode: a record per selected record
  XiDbRowGroup selectionAnchor_;
  std::vector<XiResActionArgument> linkArguments_;
  XiDbRow currentRecordRow_; //!< the row the link arguments write when the list chooses its current record
  XiResActionArgument selectedCountTarget_;
  std::vector<XiResActionArgument> preselectionKeys_;
  XiString selectionName_;
  XiResActionGroup selectionActions_;
  uint8_t linkValuesSet_ = 0;
  uint8_t selectionInTable_ = 0;
  uint8_t preselectByKey_ = 0;
  uint8_t positionedByPreselection_ = 0;
  uint8_t markingRange_ = 0;  //!< while a range's marks are stored: the list refills once, after them
  uint8_t refillPending_ = 0; //!< a change came in while markingRange_ held the refill back
  uint8_t refreshing_ = 0;
  uint8_t changing_ = 0; //!< while a concurrent change is merged: later changes wait for one refill
  uint8_t clientHidden_ = 0; //!< the list is hidden: its client has left the view's clients
  //! The columns the user sorted by, the latest first, each with its direction.
  struct SortEntry {
    XiHandle<XiBrColumnImp> column;
    uint8_t descending = 0;
  };
  std::vector<SortEntry> sortColumns_;
  uint8_t sorting_ = 0;
  uint8_t typeAheadEnabled_ = 0;
  int32_t searchColumnId_ = 0;
  int32_t searchColumnPosition_ = 0; //!< 1-based position given by 1725, replaced by the id at AssignIds
  uint8_t idsChecked_ = 0;            //!< RegisterIds found no duplicate before
  XiString typeAheadText_;
  XiResActionArgument searchArgument_;
  uint8_t viewDefinitionRead_ = 0; //!< an inline view definition was read (it reports its own faults)
  XiResActionArgument rowCountTarget_;
  uint8_t preselectionUnusable_ = 0;
  uint8_t refreshPending_ = 0;          //!< a context change found the preselected row changed: refill once
  uint8_t selectOnNextPositioning_ = 0; //!< the next move to the preselected record writes its key back
  //! A focus request made before the list was open, or while it was hidden.
  XiDbRowGroup pendingFocusRecord_;
  XiHandle<XiBrColumnImp> pendingFocusColumn_;
  XiBrDropInfo dropInfo_;
  XiDbRowGroup dropRows_; //!< over the view's main table, made at bind when there is a definition
  XiBrRowArgument rowDropFirst_;
  XiBrRowArgument rowDropSecond_;
  XiResActionArgument rowDropControlTarget_;
  std::array<XiResActionArgument, 4> rowDropFlagTargets_;
  uint8_t rowDropClearsFirst_ = 0;
  XiResActionGroup rowDropActions_;
  std::vector<XiBrChange> changeRules_;
  XiResActionGroup defaultActions_;
  uint8_t defaultActionsOutsideWindow_ = 0;
  uint8_t closeWindowAfterDefault_ = 0;
  uint8_t noPositionKeeping_ = 0;
  uint8_t firstRowCurrent_ = 0;
};

class XiBrListHookImp : public XiBrHookImp {
  XI_CHAINED_IDENTITY(XiBrListHookImp, XiBrHookImp)
public:
  explicit XiBrListHookImp(XiBrListImp* list) : XiBrHookImp(list), list_(list) {}

  void SetContext(XiBrContextImp& context) override { list_->SetContext(context); }
  //! The list's view when it bears the name (case counts): a script reaches the view under its own name.
  XiDbView FindRow(const XiString& name) override { return list_->FindViewByName(name); }
  void Bind(XiBrContextImp& context) override { list_->Bind(context); }
  void Open() override { list_->Open(); }
  bool Command(int32_t command) override { return list_->OnCommand(command); }
  void WriteDescription(XiResElementWriter& writer) override { list_->WriteState(writer); }
  //! The window's layout is saved: the list writes its configuration into a node writer.
  void SaveState(XiResElementWriter& writer) override;
  //! The window's layout is restored: the list reads the rest of its configuration element (after its
  //! id), its sort order applied to the view.
  void RestoreState(XiResNodeReader& reader, int32_t options) override;
  //! A change of the window's values: the list's rows are read again.
  void Refresh(const XiVariableList& changes) override;

private:
  XiBrListImp* list_;
};
