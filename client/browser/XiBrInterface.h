// The browser interface: the root control of one window's content. It owns
// the window's evaluation context (a browser context whose parent scope is
// the application's), in which every action, expression and data-bound
// control of the window runs; it reads the window resource's table
// references and row definitions into that context, makes browser forms for
// the fields placed on it, and walks its controls through the browser hook
// tree: the context to every control once the resource is read, then Bind
// and Open when the window opens, and Refresh with every change.
//
// The browser context calls only the four operations of the first group.
#pragma once

#include "client/browser/XiBrMenuRules.h"
#include "client/browser/XiBrPopupMenu.h"
#include "core/XiHandle.h"
#include "core/XiValue.h"
#include "core/XiVariableList.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"
#include "framework/print/XiPrint.h"
#include "framework/resdef/XiResWindow.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <array>
#include <memory>
#include <vector>

class XiBrContextImp;
class XiBrDefineCopy;
class XiBrHookImp;
class XiBrSectionImp;
class XiBrListImp;
class XiBrSyncListSetImp;
class XiDbRowImp;
class XiDbViewListImp;
class XiResElementWriter;

//! What a detail button shows of the detail window it opens: registered with its interface
//! while it lives, it learns whether a detail window of its name is open.
class XiBrDetailButton {
public:
  virtual ~XiBrDetailButton() = default;
  virtual const XiString& GetDetailWindowName() const = 0;
  virtual void SetDetailWindowOpen(bool open) = 0;
  //! The interface the button registered with is going: the button must not reach it any more.
  virtual void ForgetInterface() = 0;
};

class XiBrInterfaceImp : public XiResInterfaceImp {
  XI_CHAINED_IDENTITY(XiBrInterfaceImp, XiResInterfaceImp)
public:
  //! Messages of the reading (code 101, on the reader).
  static constexpr int32_t kMsgNoTable = 2007;   //!< %s: the table's name
  static constexpr int32_t kMsgTableTaken = 3047; //!< %s: the table's name
  static constexpr int32_t kMsgTableDefined = 3242; //!< %s: the table's name
  static constexpr int32_t kMsgHideGroupKind = 3266; //!< a hide group outside a window of kind 5
  //! Notes of the data updates.
  static constexpr int32_t kMsgRecordDeleted = 3012;
  static constexpr int32_t kMsgRecordConflict = 3013;
  //! The property of a set of lists kept in step (lists/XiBrSyncListSet.h).
  static constexpr int32_t kSyncListSetId = 3866;
  //! The window kind whose windows may have a hide group.
  static constexpr int32_t kHideGroupWindowKind = 5;
  //! The interface's action groups, by the point at which the window runs them.
  enum GroupSlot { kPendingChanges, kBeforeCopy, kOpen, kAfterOpen, kRecord, kClose, kFocusChange, kHide, kGroupSlots };

  //! Makes the context; its parent is the application's context when there is an application.
  XiBrInterfaceImp();
  ~XiBrInterfaceImp() override;

  // ---- what the browser context asks of its owner
  //! Whether the focused control's pending input is acceptable: a focused field takes what was
  //! typed into its value first, a focused list cell into its row (its leave checks run).
  //! True without asking while the focus is moving.
  virtual bool CheckPendingInput();
  //! Runs the interface's change action when its context has modified rows.
  virtual void RunPendingChangeAction() {}
  //! Whether the interface refreshes its controls after a copy into it.
  virtual bool HasCopyRefreshHandler() const { return false; }
  //! Brings the controls up to date after a copy into the window.
  virtual void CopyRefresh() {}

  // ---- what the script actions ask of the window that runs them
  //! Lets the focus control go (its pending input is checked first); false when it refuses.
  bool CheckFocusLeave() { return CheckPendingInput(); }
  //! Shows the first section of the name (letter case ignored) and hides the
  //! other sections of its layer; false when there is none, or when the focus
  //! is in another section of the layer and may not leave it.
  virtual bool ShowSection(const XiString& name);
  //! Accepts the window's selection into the window that opened it: the opening action's accept
  //! script decides (false when it refuses), the accept definitions run, and the caller's focus
  //! control (the opener's, or a detail's master's) takes the accepted value through its hook.
  bool AcceptSelection();
  //! The list control of the action that opened the window; null when it has none.
  virtual XiControlImp* GetOpeningActionList() const;
  //! The views of the filter of the action that opened the window; null when it has none.
  virtual const XiDbViewListImp* GetOpeningActionFilter() const;

  // ---- the interface's own operations
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! A child added to a created interface is opened at once.
  void AddChild(const XiControl& child) override;
  //! A browser form (also the default form the base makes for the fields placed on the interface).
  XiControl NewForm() override;
  //! Table references (3008), row definitions (3148), calculated views (3367) and view
  //! definitions (3955) go to the context; the title (3061), action groups, sections (3112),
  //! copy and accept definitions (3153 to 3156), the pop-up menu name (3627) and table
  //! definitions stay with the interface; the rest goes to the base.
  bool ReadProperty(XiResNodeReader& reader) override;
  //! A section read from the reader: hidden when a section of its layer exists already.
  XiBrSectionImp* ReadSection(XiResNodeReader& reader);
  void AddSection(const XiControl& section);
  //! The first section of the name (letter case ignored); null when none.
  XiBrSectionImp* FindSection(const XiString& name) const;
  int32_t GetSectionCount() const { return static_cast<int32_t>(sections_.size()); }
  //! Sets the text to the title followed by the application's title suffix.
  void SetTitle(const XiString& text);
  //! The title expression's value as the title; nothing without one.
  void EvaluateTitle();
  //! The window's own copy and accept definitions, in order, within its context.
  void ApplyCopyDefinitions();
  //! Detail buttons register here while they live; SetDetailButtons passes a detail window's
  //! state to those of its name (compared exactly).
  void RegisterDetailButton(XiBrDetailButton& button);
  void UnregisterDetailButton(const XiBrDetailButton& button);
  void SetDetailButtons(const XiString& name, bool open);
  int32_t GetDetailButtonCount() const { return static_cast<int32_t>(detailButtons_.size()); }
  //! Adds the table to the context's first database; it leaves that database with the interface.
  XiDbTable AddTable(const XiDbTable& table);
  //! Keeps a table that one of its controls shows and no database holds, until the interface goes.
  void HoldTable(const XiDbTable& table) { tables_.push_back(table); }
  int32_t GetTableCount() const { return static_cast<int32_t>(tables_.size()); }
  //! The table at the index (below GetTableCount), in the order defined.
  const XiDbTable& GetTableAt(int32_t index) const { return tables_[static_cast<size_t>(index)]; }
  //! The access row of the name in the context.
  XiDbAccessRow FindField(const XiString& name) const;
  //! The context's current row of the name, else the first control's answer through its hook.
  XiDbView FindRow(const XiString& name);
  //! The list control of the action that opened the window; null when none.
  XiControlImp* GetTargetList() const { return GetOpeningActionList(); }
  //! The window that owns the interface; null before it is created.
  XiWindowImp* GetWindow() const { return OwnerWindow(); }
  //! The window-opening action that made the window; empty for windows made otherwise.
  void SetOpeningAction(const XiResAction& action) { openingAction_ = action; }
  const XiResAction& GetOpeningAction() const { return openingAction_; }
  //! The window resource's name, for the title suffix.
  void SetResourceName(const XiString& name) { resourceName_ = name; }
  const XiResActionGroup& GetGroup(GroupSlot slot) const { return groups_[static_cast<size_t>(slot)]; }
  const XiString& GetPopupMenuName() const { return popupMenuName_; }
  int32_t GetCopyDefinitionCount() const { return static_cast<int32_t>(copyDefinitions_.size()); }
  const XiBrDefineCopy& CopyDefinitionAt(int32_t index) const { return *copyDefinitions_[static_cast<size_t>(index)]; }
  //! The context's variables start again and its rows are bound (views positioned).
  void UpdateContext(bool full);
  //! With changes, the context takes them (its change cycle, unless ApplyChanges ran it), then the
  //! title (when it depends on them) and the window's rules follow them; then every control takes
  //! the list, with what the context added to it, through the hook tree, the layout deferred to
  //! the end. Nothing once the window is closed or closing.
  virtual void Refresh(const XiVariableList& changes);
  //! The window's enabling rules, read from its resource (fixed enabling and
  //! disabling) or added by actions; bound when the window opens.
  void AddRule(const XiBrChange& rule);
  int32_t GetRuleCount() const { return static_cast<int32_t>(rules_.size()); }
  //! Applies the rules of the window's menu set, then its own, in the context; nothing before the
  //! native window exists.
  void RefreshMenuState();

  // ---- changes of the tables that the context's rows show
  //! Another update stored a record that a row shows: the columns the user left alone take
  //! the stored values, the saved row follows the record (3013 when a control objects).
  void OnRowUpdated(XiDbTableImp& table, XiDbRowImp& old, XiDbRowImp& stored);
  //! A shown record was deleted: the rows that may be cleared are, else 3012 and the window closes.
  void OnRowDeleted(XiDbTableImp& table, XiDbRowImp& old);
  //! The table was read again: every shown record is read again (or handled as deleted).
  void OnTableReloaded(XiDbTableImp& table);
  //! The context's change cycle over the changes (its rows' change actions,
  //! the dependent rows, the views), then the controls take them (Refresh).
  void ApplyChanges(XiVariableList& changes);
  //! Runs the operations posted to the interface, round by round, once; a
  //! call while they run does nothing (the running pass takes what is posted).
  void RunPendingUpdates();
  //! Gives the context to every control of the tree.
  void BindHookContext();
  //! Binds every control in the context, then opens them; the context joins the application's open contexts.
  void BindAndOpen();
  //! While off, leaving a control asks no checks (fields switch it off while their change actions run).
  void SetFocusCheck(bool on) { focusCheck_ = on ? 1 : 0; }
  bool GetFocusCheck() const { return focusCheck_ != 0; }
  bool IsBound() const { return bound_ != 0; }
  //! The control whose event actions are running (empty clears it).
  void SetEventControl(const XiControl& control) { eventControl_ = control; }
  const XiControl& GetEventControl() const { return eventControl_; }
  //! The control whose event actions are running, else the one that holds the focus; empty when none.
  XiControl GetCurrentControl() { return eventControl_ ? eventControl_ : GetFocusControl(); }
  //! A control's context menu: the "PopupMenu" resource of the name, read in the context and
  //! bound (errors on the way are reported and show nothing), with the test suite's pop-up menu
  //! appended while a test of a window option 1 or 3 is recorded, opened for the caller's id,
  //! its rules applied, and shown at the point (window coordinates) in a nested loop; a chosen
  //! command runs its actions. False when no menu was shown.
  virtual bool ShowPopupMenu(const XiString& name, const XiPoint& point, int32_t callerId);
  //! The pop-up menu while it is shown; empty otherwise.
  const XiBrPopupMenu& GetPopupMenuInUse() const { return popupInUse_; }

  // ---- the window's events (XiBrInterfaceEvents.cpp)
  //! What RestoreState applies of a saved rectangle.
  struct StateOptions {
    uint8_t size = 1;
    uint8_t position = 1;
    uint8_t controls = 1; //!< the controls' saved states too
  };
  //! Messages of the events (code 101).
  static constexpr int32_t kMsgNoControlOfId = 3017; //!< %d: the saved id
  static constexpr int32_t kMsgDuplicateId = 3065;   //!< %d
  static constexpr int32_t kMsgTabNextUnknown = 3093; //!< %d %d
  static constexpr int32_t kMsgTabNextIsRoot = 3105;  //!< %d %d
  //! The same messages naming the window that the opening window action names.
  static constexpr int32_t kMsgDuplicateIdNamed = 3073;   //!< %d %s
  static constexpr int32_t kMsgTabNextUnknownNamed = 3092; //!< %d %d %s
  static constexpr int32_t kMsgTabNextIsRootNamed = 3106;  //!< %d %d %s
  //! Binds the title (dropped when it does not bind), the action groups, the rules, the prints,
  //! every control through the hook tree, then the synchronised list sets (a set left with fewer
  //! than two lists goes); the focus-change group runs only from then on.
  void Bind();
  //! The title, the open group, every control's Open, the after-open group; an abort that
  //! closed the window ends it.
  void Open();
  //! Whether the window may close: the pending-changes group (when the context has
  //! modified rows), then the close group, whose abort or false return refuses; force asks nothing.
  bool QueryClose(bool force);
  bool CanClose(bool force) override { return QueryClose(force); }
  //! The focus moved: the focus-change group runs; a move while any interface runs its group
  //! makes that run once more when it ends.
  void OnFocusChanged() override;
  //! Whether the focus may leave its control: the interface layer's leave check, asked only
  //! while the focus check is on and the focus control's hook wants it.
  bool CheckFocus() override;
  //! Stores the focus control's edit by moving the focus to the interface and back; true
  //! without an edit (a cell's list stands for the cell).
  bool BounceFocus() override;
  //! Runs the record group.
  void OnRecordLoaded();
  //! The pending-changes group, when the context has modified rows.
  void RunPendingChangesGroup();
  //! The before-copy group, when the context has modified rows.
  void RunBeforeCopyGroup();
  //! The native window was shown or hidden: on hiding the hide group runs, then the application refreshes.
  void RunHideGroup(bool shown);
  //! Writes the client rectangle in the main window's coordinates (1513 to 1516, short values),
  //! then every control's state.
  void SaveState(XiResElementWriter& writer);
  //! Reads the sides and the controls' states (3170) of the reader's composite; the rectangle
  //! applies, as the options ask, when its right side is read.
  void RestoreState(XiResNodeReader& reader, const StateOptions& options);
  //! One saved side into the rectangle; false for any other property.
  bool RestoreStateProperty(XiResNodeReader& reader, XiRect& rect, const StateOptions& options);
  //! The window's name, option, kind and title, the context's description and every control's.
  bool WriteDescription(XiResElementWriter& writer);
  //! The context-menu key: the window's pop-up menu at (5, 5) when one is due.
  bool ShowPopupMenu() override;
  //! A context click: the window's pop-up menu at the event's point when one is due.
  void OnContextClick(XiPointEvent& event) override;
  //! While the layout is deferred (a refresh, a change of many controls), the layout waits for its end.
  void FitToWindow() override;
  //! Defers the layout: the layouts asked for until the matching EndDeferLayout make one, at its end.
  void DeferLayout() { ++layoutDeferred_; }
  //! Ends one DeferLayout; the last one lays the window out when a layout was asked for meanwhile.
  void EndDeferLayout();
  //! A layout asked for during a refresh waits for its end.
  bool IsLayoutPending() const { return layoutPending_ != 0; }
  void OnDuplicateId(int32_t id) override;
  void OnTabNextUnknown(int32_t id, int32_t next) override;
  void OnTabNextIsRoot(int32_t id, int32_t next) override;
  //! Whether a pop-up menu of the window is due (a name, or a test being recorded).
  bool IsPopupMenuDue() const;
  //! The pop-up menu resource of the name, read and bound in the context; empty when it is
  //! missing or errors were reported while it was built.
  XiBrPopupMenu ReadPopupMenu(const XiString& name);
  //! The menu that the window's commands reach: the window's own menu object, else the
  //! application's menu bar (null without one).
  XiBrMenuImp* CommandMenu() const;

  // ---- synchronised list sets (property 3866)
  //! Binds the sets' lists before the native objects are made (the lists kept in step are linked).
  void OnBeforeCreate() override;
  //! A list's column was resized: offered to the sets in order; false when a set took it (the
  //! set sized the columns itself), else true.
  bool OnColumnSized(const XiBrListImp& list, int32_t columnId, int32_t width);
  //! A list scrolled horizontally to the left column: offered to the sets until one takes it.
  void SyncLeftColumn(const XiBrListImp& list, int32_t leftColumn);
  //! A list's column was moved or removed: offered to the sets until one takes it.
  void SyncColumnMoved(const XiBrListImp& list, int32_t columnId, int32_t position, bool fixed);
  void SyncColumnRemoved(const XiBrListImp& list, int32_t columnId);
  //! A column was added to a created list: the other lists of its set show theirs at that position again.
  void SyncColumnAdded(const XiBrListImp& list, int32_t columnId);
  //! The list's columns changed: its sets resync at the next pending work (once per list).
  void RequestSync(XiBrListImp& list);
  //! Resyncs the sets of the lists that asked for it, each set once.
  void ProcessPendingSyncs();
  //! The list changed (it opened, its columns came or went): its change rules are applied again
  //! when the changed controls are processed, once however often it was noted.
  void NoteChangedControl(XiBrListImp& list);
  //! Applies the change rules of every list noted since the last time, in the order noted.
  void ProcessChangedControls();
  //! The window's print definitions, in definition order.
  int32_t GetPrintCount() const { return static_cast<int32_t>(prints_.size()); }
  const XiPrint& PrintAt(int32_t index) const { return prints_[static_cast<size_t>(index)]; }
  //! The print definition of the name, case ignored; empty without one.
  XiPrint FindPrint(const XiString& name) const;
  int32_t GetSyncSetCount() const { return static_cast<int32_t>(syncSets_.size()); }
  const XiBrSyncListSetImp& SyncSetAt(int32_t index) const { return *syncSets_[static_cast<size_t>(index)]; }
  int32_t GetPendingSyncCount() const { return static_cast<int32_t>(pendingSyncs_.size()); }

  XiBrContextImp& GetContext() const { return *context_; }
  //! The object on whose behalf the interface's own deletes run: its data client, which the
  //! table then does not tell of them (empty before the interface watches any table).
  const XiHandleBase& GetChangeOrigin() const { return client_; }
  //! The interface's evaluation context, in which its controls run their actions.
  XiExprContextImp* GetActionContext() override;

  //! The scope in which a control's action groups are read: the interface's context when the
  //! control is read for a browser interface, else the application's, else a plain scope of its own.
  static XiResVariableContext ReadingScopeFor(const XiHandle<XiImp>& itf);
  //! Builds a window from a window resource into a new browser interface:
  //! the resource read, the context given to the controls and updated. The
  //! window's name is the one given (the resource's name), else the reader's source.
  static XiResWindow BuildWindow(XiResNodeReader& reader, const XiString& name = XiString());
  //! Creates the built window, then binds and opens its controls; false when the window was not created.
  static bool OpenWindow(const XiResWindow& window);

private:
  //! Deletes a set of lists kept in step where its kind is known (lists/XiBrInterfaceSync.cpp).
  struct SyncSetDelete {
    void operator()(XiBrSyncListSetImp* set) const;
  };
  //! Offers a column event to the sets in order until one takes it; nothing while a sync dispatch runs.
  template <class Offer>
  void OfferToSyncSets(Offer offer);
  //! Reads a set of lists kept in step (kSyncListSetId).
  void ReadSyncSet(XiResNodeReader& reader);
  //! Binds the sets' columns, then drops the sets left with fewer than two lists.
  void BindSyncSets();
  //! The hook that walks the interface's controls (the interface's own hook answers for the interface).
  XiHandle<XiBrHookImp> WalkControls();
  //! Runs the group of the slot in the context (Normal without one).
  XiResActionStatus RunGroup(GroupSlot slot, const XiValue& result = XiValue());
  //! Reports a message of this window through the application (code 101): the named form, the window
  //! name last, when the opening window action names the window, else the short form.
  void ReportWindowMessage(int32_t id, int32_t namedId, int32_t first, int32_t second, int32_t count);
  //! The window name the opening window action holds; empty without one.
  XiString OpeningWindowName() const;
  //! The window's client rectangle in the main window's coordinates.
  XiRect StateRect() const;
  void ApplyStateRect(const XiRect& current, const XiRect& wanted, const StateOptions& options);
  void ReadTableReference(XiResNodeReader& reader);
  void ReadGroup(XiResNodeReader& reader, GroupSlot slot);
  //! A table definition: false when the property is none.
  bool ReadTableDefinition(XiResNodeReader& reader);
  //! Asks the controls about the record's new state and merges it; true when a control objects.
  bool MergeRecord(XiDbAccessRowImp& accessRow, XiDbRowImp& stored);
  //! Note 3012 and an ordinary close of the window.
  void CloseForDeletedRecord();
  //! Keeps the access rows of the context's row entries from the given one on as the interface's
  //! own (rows of other owners, such as lists, follow their tables themselves).
  void NoteOwnRows(int32_t firstEntry);
  //! Calls visit with every own access row that shows a record of the table.
  template <class Visit>
  void ForEachTableRow(const XiDbTableImp& table, Visit visit);
  //! A shown record that is gone: the access row is cleared when it may be; false when not.
  static bool DropDeletedRecord(XiDbAccessRowImp& accessRow);
  //! Registers the interface's data client with every table of the context's rows (once each).
  void WatchTables();
  void UnwatchTables();

  XiHandle<XiBrContextImp> context_;
  XiResActionArgument titleArgument_;
  std::vector<XiControl> sections_;
  std::vector<XiBrDetailButton*> detailButtons_; //!< not counted: each leaves the list when it goes
  std::vector<XiDbTable> tables_;
  std::vector<std::unique_ptr<XiBrDefineCopy>> copyDefinitions_;
  std::array<XiResActionGroup, kGroupSlots> groups_;
  std::vector<XiBrChange> rules_;
  XiString popupMenuName_;
  XiString resourceName_; //!< the window resource's name, for the title suffix
  XiResAction openingAction_;
  XiDbClient client_;                //!< the data client of the shown tables
  std::vector<XiDbTable> watched_;   //!< the tables the client is registered with
  std::vector<XiDbAccessRow> ownRows_; //!< the rows of the window's resource that no view feeds
  XiControl eventControl_;
  XiBrPopupMenu popupInUse_;
  std::vector<std::unique_ptr<XiBrSyncListSetImp, SyncSetDelete>> syncSets_;
  std::vector<XiPrint> prints_;
  std::vector<XiBrListImp*> pendingSyncs_; //!< not counted: lists of the window, which outlive the requests
  std::vector<XiControl> changedControls_; //!< counted: a list removed meanwhile is still safe to ask
  uint8_t focusChangeBound_ = 0;
  uint8_t layoutDeferred_ = 0; //!< how many deferrals are open
  uint8_t layoutPending_ = 0;
  uint8_t focusCheck_ = 1;
  uint8_t bound_ = 0;
  uint8_t attached_ = 0;
  uint8_t runningUpdates_ = 0;
  uint8_t syncBusy_ = 0; //!< a sync dispatch runs: what it causes in other lists is not dispatched again
  uint8_t changesApplied_ = 0; //!< the next Refresh's changes went through the context's cycle already
};

using XiBrInterface = XiHandle<XiBrInterfaceImp>;

//! A value as the user reads it (fields, columns and lists): formatted by the validation of its
//! domain when it has one, else the value read as a string (a null value gives the empty text).
XiString FormatValueForDisplay(const XiValue& value);
