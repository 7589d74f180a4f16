/*
 * Watches one file through a change notification on its folder. The constructor stores the file's
 * size and time as a baseline; each callback reads them again and, if either differs or the read
 * fails, queues a report to the receiver's thread.
 */
#include "client/browser/XiBrWatchedFile.h"

#include "host/services/XinChangeNotification.h"

#include <QMetaObject>

#include <sys/stat.h>

namespace {

//! File names, folder names, size and last-write changes.
constexpr int32_t kWatchFilter = 27;

} // namespace

XiBrWatchedFile::XiBrWatchedFile(const XiString& folder, const XiString& file, QObject* receiver, Report report)
    : folder_(folder), file_(file), folderText_(folder.GetText()), fileText_(file.GetText()), receiver_(receiver),
      report_(std::move(report)) {
  path_ = folderText_.empty() ? fileText_ : folderText_ + "/" + fileText_;
  int32_t size = 0;
  uint32_t time = 0;
  if (!ReadStatus(size, time))
    return;
  // The baseline and the flag must be set before the notification is created: a callback can
  // arrive on the other thread at once, and CheckFile returns early while the flag is false.
  size_ = size;
  time_ = time;
  watching_ = true;
  notification_ = XinChangeNotificationCreate(folderText_.empty() ? "." : folderText_.c_str(), 0,
                                              XinChangeFilterMap(kWatchFilter), reinterpret_cast<intptr_t>(this),
                                              &XiBrWatchedFile::OnFolderChanged);
}

XiBrWatchedFile::~XiBrWatchedFile() {
  // Clearing the flag first makes a callback that starts during the removal return at its first
  // test.
  watching_ = false;
  if (notification_)
    XinChangeNotificationRemove(notification_);
}

void XiBrWatchedFile::OnFolderChanged(XinChangeNotificationImp* registration, intptr_t data) {
  reinterpret_cast<XiBrWatchedFile*>(data)->CheckFile();
}

bool XiBrWatchedFile::ReadStatus(int32_t& size, uint32_t& time) const {
  struct stat status{};
  if (::stat(path_.c_str(), &status) != 0)
    return false;
  size = static_cast<int32_t>(status.st_size);
  time = static_cast<uint32_t>(status.st_mtime);
  return true;
}

void XiBrWatchedFile::CheckFile() {
  if (!watching_.load())
    return;
  int32_t size = 0;
  uint32_t time = 0;
  if (ReadStatus(size, time)) {
    if (size == size_.load() && time == time_.load())
      return;
    size_ = size;
    time_ = time;
  } else {
    // A failed read still falls through to the report below, and the cleared flag makes later
    // callbacks return early.
    watching_ = false;
  }
  // The texts travel as plain copies: the strings of the record are the main thread's.
  QMetaObject::invokeMethod(
      receiver_,
      [report = report_, folder = folderText_, file = fileText_] {
        report(XiString(folder.c_str()), XiString(file.c_str()));
      },
      Qt::QueuedConnection);
}

std::atomic<bool>& XiBrDirectoryChangeSeen() {
  static std::atomic<bool> changed{false};
  return changed;
}
