// The lists of the file system that a window shows: the directory list
// (control kind 3217) shows the sub-directories of the process's current
// directory and makes the one the user chooses current; the drive list (3218)
// shows the drives and makes the chosen one current. The file list
// (client/browser/files/XiBrFileList.h) shows the current directory's files.
// Each builds its own memory table and the view over it while it is read;
// property 3340 names the table when it is the definition's first child.
//
// The lists cooperate only through the current directory: the directory and
// file lists compare it with the directory they show at every change check
// (the window's refresh pass, a directory change told to every window) and
// read it again when it differs. A watch on the shown directory sets an
// atomic flag on the change-notification thread, marks every context for the
// next refresh pass (the list's window may be gone meanwhile, so its context
// is not touched there) and posts the main window's user event; all reading
// happens on the main thread.
#pragma once

#include "client/browser/lists/XiBrList.h"
#include "database/memory/XiDbMemoryTable.h"

#include <atomic>
#include <cstdint>

class XiBrInterfaceImp;
class XinChangeNotificationImp;

//! What the three lists share: the table name, the hook through which the window's refresh pass and
//! opening reach them, and choosing a row by a double click.
class XiBrFileSystemListImp : public XiBrListImp {
  XI_CHAINED_IDENTITY(XiBrFileSystemListImp, XiBrListImp)
public:
  //! The arguments name the chosen directory or file: no row's key goes into them.
  bool KeysAreLinkArguments() const override { return false; }
  //! The table name, read only as the definition's first child.
  static constexpr int32_t kTableNameId = 3340;

  XiBrFileSystemListImp(const XiHandle<XiImp>& itf, const char* tableName);
  //! Ends the watch; the view goes before the table it shows.
  ~XiBrFileSystemListImp() override;

  //! The first fill when the window opens: the list's own reading, then the list base's opening.
  virtual void OpenList() { XiBrListImp::Open(); }
  //! The window's change check: nothing more than the list base's here.
  virtual void CheckChange(const XiVariableList&) {}
  //! The rows read again from the view.
  virtual void RefillList() { XiBrListImp::Refresh(); }
  //! The user chose the visible row: the values of its shown columns go into the arguments, in order,
  //! and the link actions (3211) run; false.
  virtual bool ChooseRow(int32_t row);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! A double click in a cell chooses its row, after the list's double-click actions.
  void OnSecondClick(const XiControl& control) override;

  const XiString& GetTableName() const { return tableName_; }
  const XiDbTable& GetTable() const { return table_; }
  //! Whether a watch of any list saw a change since the last call (the refresh pass then lets every
  //! window's lists check their directory); the mark is cleared.
  static bool TakeWatchedChange();

  const XiString& GetShownDirectory() const { return shownDirectory_; }
  bool IsRefreshForced() const { return refreshForced_.load(); }
  bool IsWatching() const { return watch_ != nullptr; }

protected:
  //! Makes the list: the first child may name the table; the table and view are built before any other
  //! child is read; own reads the list's further properties.
  static XiControl& MakeList(XiControl& result, XiResNodeReader& reader, XiBrFileSystemListImp* made,
                             const XiHandle<XiImp>& itf, const OwnPropertyReader& own,
                             const std::function<void()>& afterReading = {});
  //! Stops the list manager's tracking of a pressed row (the rows are about to be replaced).
  void EndPendingRowPress();
  //! Builds the table and the view over it, made the list's view.
  virtual void BuildTable(const XiResErrorReference& origin) = 0;
  //! A memory table of the name with one column of the domain keyed "Primary".
  static XiDbTable MakeNameTable(const XiString& name, const XiValueType& domain, bool caseInsensitive);
  //! The window's interface keeps the table (in no database) while it lives.
  void HoldTable();
  //! The table's rows go, without telling its clients.
  void EmptyTable();
  //! Inserts a row whose first column holds the text.
  void InsertName(const char* name);
  //! The text of the first column of the visible row's record; false without one.
  bool NameOfRow(int32_t row, XiString& name) const;
  //! The window's context is marked for the next refresh pass.
  void MarkContextForRefresh();
  //! Ends the old watch and watches the shown directory, without sub-directories, for the changes of the
  //! filter; the change forces the next check to read the directory.
  void WatchShownDirectory(int32_t filter);
  void EndWatch();

  XiString tableName_;
  XiDbTable table_;
  XiBrInterfaceImp* interface_ = nullptr; //!< not counted: the interface the list was made for
  XiString shownDirectory_;
  bool busy_ = false;
  std::atomic<bool> refreshForced_{false};

private:
  static std::atomic<bool>& WatchedChange();
  //! On the change-notification thread: the forced flag, the mark of every window and the user event only.
  static void OnWatchedChange(XinChangeNotificationImp* registration, intptr_t data);

  XinChangeNotificationImp* watch_ = nullptr; //!< owned: ended by EndWatch
};

class XiBrDirListImp : public XiBrFileSystemListImp {
  XI_CHAINED_IDENTITY(XiBrDirListImp, XiBrFileSystemListImp)
public:
  static constexpr int32_t kKindId = 3217;

  explicit XiBrDirListImp(const XiHandle<XiImp>& itf);

  static void Register();
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);

  void OpenList() override;
  void CheckChange(const XiVariableList& changes) override;
  void RefillList() override;
  //! The chosen directory becomes current (after the link actions); when it does, the list reads it at its
  //! next check, the first argument's target takes its name and the context is marked. In every case the
  //! pending row press ends, since the pressed row goes with the refill; false.
  bool ChooseRow(int32_t row) override;
  //! The window-wide refresh walk and a directory change told to the window refill the list.
  //! An entered (accepted) row reads nothing more here: the only action that changes the directory tells
  //! every window at once, and a watched change is read by the refresh pass its user event wakes, so a
  //! read after the entry would find nothing new, and it would replace the rows inside the row's own event.
  void BroadcastRefresh() override { RefillList(); }
  void OnDirectoryChanged() override { RefillList(); }
  //! No row is preselected from the arguments.
  bool IsKeyPreselected(const XiDbRowImp&) override { return false; }

private:
  void BuildTable(const XiResErrorReference& origin) override;
  //! Reads the current directory into the table when it is forced or is another than the one shown.
  void ReadDirectory();
  //! The row's directory made current after the link actions; false when it was not.
  bool ChangeToRow(int32_t row);
};

class XiBrDriveListImp : public XiBrFileSystemListImp {
  XI_CHAINED_IDENTITY(XiBrDriveListImp, XiBrFileSystemListImp)
public:
  static constexpr int32_t kKindId = 3218;
  //! The length of the drive column's text.
  static constexpr int32_t kDriveNameLength = 5;

  explicit XiBrDriveListImp(const XiHandle<XiImp>& itf);

  static void Register();
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);

  //! The chosen drive becomes current; when that fails, false and nothing else; else the shared choice.
  bool ChooseRow(int32_t row) override;

private:
  //! The table, its view and its rows: the drives, read once.
  void BuildTable(const XiResErrorReference& origin) override;
};

//! The current directory, with forward slashes; empty when it cannot be read.
XiString CurrentDirectoryText();
