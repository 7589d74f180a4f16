// Directory change notification: callers register a folder with the kinds of
// change they care about and a callback; one background thread waits on the
// change handles of all watched folders and on a wake-up descriptor, and calls
// the callbacks of a folder whenever the file system reports such a change.
//
// The main thread hands additions, removals and the stop to the thread through
// two pending arrays under one lock; the thread owns the folders. Registrations
// that agree on folder, filter and depth share one folder (one change handle).
// A change handle is an inotify instance with one watch on the folder and, for
// a subtree, one on each folder below it (folders made later are added as they
// appear). Callbacks run on the change-notification thread with the lock held:
// they must hand their work to the main thread and never create or remove
// registrations. The thread's own failures go to the trace file.
//
// Caller's filter bits and the notify-filter form the registrations keep:
//   1 file names   -> 0x001    create, delete, rename of files
//   2 folder names -> 0x002    create, delete, rename of folders
//   4 attributes   -> 0x004    attribute changes
//   8 size         -> 0x008    writes
//   16 last write  -> 0x010    writes and the close after writing
//   32 security    -> 0x100    permission and owner changes
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <vector>

class XinChangeNotificationImp;
//! Called on the change-notification thread with the registration and its data.
using XinChangeCallback = void (*)(XinChangeNotificationImp* registration, intptr_t data);

//! Notify-filter bits of the registrations (the caller's bits are mapped to them).
inline constexpr int32_t kXinNotifyFileName = 0x001;
inline constexpr int32_t kXinNotifyDirName = 0x002;
inline constexpr int32_t kXinNotifyAttributes = 0x004;
inline constexpr int32_t kXinNotifySize = 0x008;
inline constexpr int32_t kXinNotifyLastWrite = 0x010;
inline constexpr int32_t kXinNotifySecurity = 0x100;

//! One caller's registration.
class XinChangeNotificationImp : public XiImp {
  XI_ROOT_IDENTITY(XinChangeNotificationImp)
public:
  QByteArray path;      //!< the folder, "/" separators, no trailing separator
  int16_t subtree = 0;  //!< the whole subtree is watched
  int32_t filter = 0;   //!< notify-filter bits
  intptr_t data = 0;    //!< the caller's value, passed back
  std::atomic<XinChangeCallback> callback{nullptr}; //!< cleared as soon as removal is asked for
};

//! One watched folder, shared by the registrations that agree on path, filter and depth.
class XinChangeDirectoryImp : public XiImp {
  XI_ROOT_IDENTITY(XinChangeDirectoryImp)
public:
  XinChangeDirectoryImp(const QByteArray& path, int16_t subtree, int32_t filter);
  ~XinChangeDirectoryImp() override;
  XinChangeDirectoryImp(const XinChangeDirectoryImp&) = delete;
  XinChangeDirectoryImp& operator=(const XinChangeDirectoryImp&) = delete;

  QByteArray path;
  int16_t subtree = 0;
  int32_t filter = 0;
  std::vector<XiHandle<XinChangeNotificationImp>> registrations;
  int handle = -1;      //!< the inotify instance; -1 when the folder could not be watched
  int error = 0;        //!< the error of the failed watch
  bool lost = false;    //!< the folder itself went away: its next re-arming fails

  //! Reads what is waiting; true when a change of the filter's kinds was among it.
  bool TakeChanges();
  void Close();

private:
  void WatchTree(const QByteArray& folder);
  std::vector<std::pair<int, QByteArray>> watches_; //!< watch descriptor and its folder
  int root_ = -1;
};

//! Registers a folder; the answer carries one reference that the caller owns.
XinChangeNotificationImp* XinChangeNotificationCreate(const char* path, int16_t subtree, int32_t filter,
                                                      intptr_t data, XinChangeCallback callback);
//! Asks for the removal (no call starts after it returns) and drops the caller's reference.
void XinChangeNotificationRemove(XinChangeNotificationImp* registration);
//! Ends the thread at exit: waits for it at most 2,000 ms.
void XinChangeNotificationStop();
//! Whether a change-notification thread runs.
bool XinChangeNotificationRunning();
//! The folders the thread watches now.
int32_t XinChangeNotificationFolderCount();
//! Whether queued additions or removals wait for the thread: once none does, every folder
//! registered before is watched and every removed one let go.
bool XinChangeNotificationPending();
//! Called on the change-notification thread, outside the lock, just before each wait:
//! tests use it to hold the thread while the main thread queues changes and makes them.
using XinChangeWaitHook = void (*)();
void XinChangeNotificationSetWaitHook(XinChangeWaitHook hook);
//! The caller's filter bits in the notify-filter form.
int32_t XinChangeFilterMap(int32_t caller_bits);
