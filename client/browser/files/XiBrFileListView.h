// The file-list view: a view whose rows are the entries of a directory, its
// sub-directories or the machine's drives. A view definition holding one of
// the elements 2226 (files), 2229 (directories) or 2230 (drives) gets this
// view; it owns a private database with one file table "Files", evaluates
// its path expression to know which directory to list, watches that
// directory and refreshes when the directory changes on disk or the path
// expression names another directory.
//
// The watch's callback runs on the change-notification thread: it only sets
// the view's atomic flag and the mark that lets the next refresh pass check
// every window, and posts the main window's user event; the application's
// refresh pass then asks the view on the main thread (RefreshIfAffected),
// where everything else happens.
#pragma once

#include "client/browser/files/XiBrFileTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/views/XiDbView.h"

#include <atomic>
#include <cstdint>

class XinChangeNotificationImp;

class XiBrFileListViewImp : public XiDbViewImp, public XiPooled<XiBrFileListViewImp, 25> {
  XI_ROOT_IDENTITY(XiBrFileListViewImp)
public:
  using XiPooled<XiBrFileListViewImp, 25>::operator new;
  using XiPooled<XiBrFileListViewImp, 25>::operator delete;

  //! The elements of a view definition, one per listing kind, and their children.
  static constexpr int32_t kFilesId = 2226;
  static constexpr int32_t kPathId = 2227;
  static constexpr int32_t kIncludeDirectoriesId = 2228;
  static constexpr int32_t kDirectoriesId = 2229;
  static constexpr int32_t kDrivesId = 2230;
  //! Unknown properties by listing kind: by id (%d), or by name (%s) when it has one.
  static constexpr int32_t kMsgUnknownFilesProperty = 2190;
  static constexpr int32_t kMsgUnknownDirectoriesProperty = 2192;
  static constexpr int32_t kMsgUnknownDrivesProperty = 2194;

  //! Registers the makers of the three elements once.
  static void RegisterKinds();

  //! An empty view of kind 0 (the target of a clone).
  XiBrFileListViewImp() = default;
  //! The view being defined becomes a file-list view of the kind.
  XiBrFileListViewImp(const XiDbViewImp& definition, int32_t kind);
  //! Ends the watch.
  ~XiBrFileListViewImp() override;

  bool ReadProperty(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database) override;
  //! The view base's binding, then the path (".", when the expression does
  //! not bind) handed to the table, and the watch on it.
  bool Bind(const XiResVariableContext& context) override;
  //! The path expression's change switches the listed directory and the
  //! watch; a change on disk refreshes the view; the clients then hear that
  //! the table changed.
  bool RefreshIfAffected(const XiVariableList& changes, XiExprContextImp& context) override;
  //! The path brought up to date before the range opens.
  void EnsureOpen() override;
  void CopyDefinitionTo(XiDbViewImp& target, const XiString& prefix, const XiString& suffix) override;
  XiDbView Clone(const XiString& prefix, const XiString& suffix) override;

  int32_t GetKind() const { return kind_; }
  const XiString& GetPath() const { return path_; }
  bool GetIncludeDirectories() const { return includeDirectories_; }
  const XiDbDatabase& GetDatabase() const { return database_; }
  const XiHandle<XiBrFileTableImp>& GetTable() const { return table_; }
  const XiResActionArgument& GetPathArgument() const { return pathArgument_; }
  bool IsWatching() const { return watch_ != nullptr; }
  bool IsChangedOnDisk() const { return changedOnDisk_.load(); }

private:
  static void OnDirectoryChanged(XinChangeNotificationImp* registration, intptr_t data);
  //! The children of 2226 and 2229.
  void ReadChildren(XiResNodeReader& reader);
  //! The private database, the table "Files" and the row group over it.
  void MakeTable(XiExprContextImp* context);
  void ReportUnknown(XiResNodeReader& reader) const;
  //! The path expression's value as text in the context; false when it has none.
  bool EvaluatePath(XiExprContextImp& context, XiString& text);
  void Watch();
  void EndWatch();

  int32_t kind_ = 0;
  XiDbDatabase database_;
  XiHandle<XiBrFileTableImp> table_;
  XiResActionArgument pathArgument_;
  bool includeDirectories_ = false;
  XiString path_;
  XinChangeNotificationImp* watch_ = nullptr; //!< owned: ended by EndWatch
  XiExprContextImp* boundContext_ = nullptr;  //!< not counted
  std::atomic<bool> changedOnDisk_{false};
};
