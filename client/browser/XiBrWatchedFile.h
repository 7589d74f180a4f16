// One source file of the project that the application watches: its size and
// modification time as last seen, and a change notification on its folder.
// The notification calls back on the change-notification thread; the
// callback only compares the file's status (by its full path, so the
// process's working folder is never touched from that thread) and hands a
// change to the main thread as a queued call, where the application notes the
// changed file and asks the main window for an idle refresh. A file that can
// no longer be read is reported once and watched no more.
#pragma once

#include "core/XiString.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class XinChangeNotificationImp;

class XiBrWatchedFile {
public:
  //! Called on the main thread with the folder and the file name of a change.
  using Report = std::function<void(const XiString& folder, const XiString& file)>;

  //! Reads the file's status and, when it can be read, watches its folder
  //! (file names, folder names, size and last write); the reports are queued
  //! calls on the receiver's thread.
  XiBrWatchedFile(const XiString& folder, const XiString& file, QObject* receiver, Report report);
  //! Stops the notification; no callback runs after it.
  ~XiBrWatchedFile();
  XiBrWatchedFile(const XiBrWatchedFile&) = delete;
  XiBrWatchedFile& operator=(const XiBrWatchedFile&) = delete;

  bool IsWatching() const { return watching_.load(); }
  const XiString& GetFolder() const { return folder_; }
  const XiString& GetFileName() const { return file_; }
  int32_t GetSize() const { return size_.load(); }
  uint32_t GetTime() const { return time_.load(); }

private:
  static void OnFolderChanged(XinChangeNotificationImp* registration, intptr_t data);
  //! On the notification thread: compares the status and reports a change.
  void CheckFile();
  //! Reads size and time; false when the file cannot be read.
  bool ReadStatus(int32_t& size, uint32_t& time) const;

  XiString folder_;
  XiString file_;
  std::string path_;          //!< folder and file, read by both threads, never changed
  std::string folderText_;    //!< copies the notification thread hands over
  std::string fileText_;
  QObject* receiver_;
  Report report_;
  std::atomic<int32_t> size_{0};
  std::atomic<uint32_t> time_{0};
  std::atomic<bool> watching_{false};
  XinChangeNotificationImp* notification_ = nullptr; //!< owned: removed by the destructor
};

//! Set, from the change-notification thread, when a watch of a directory or file list or of a file-list
//! view saw a change; the application's next refresh takes it and has every window check its lists and
//! views.
std::atomic<bool>& XiBrDirectoryChangeSeen();
