/*
 * Watches folders through inotify and calls registered callbacks on one detached background
 * thread. Create and Remove queue a registration under g_lock and write to an eventfd; the thread
 * wakes, applies additions before removals, and keeps one XinChangeDirectoryImp for registrations
 * that agree. Each round polls the eventfd and the folders' handles, reads the events, reports
 * matches and drops lost folders. The thread ends, and deletes its own object, when no folder is
 * left or a stop is asked for; a later Create starts a new one. Reference counts are not atomic,
 * so registrations are retained and released under g_lock.
 */
#include "host/services/XinChangeNotification.h"

#include "host/services/XinTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

XI_DEFINE_IDENTITY(XinChangeNotificationImp)
XI_DEFINE_IDENTITY(XinChangeDirectoryImp)

namespace {

using Registration = XiHandle<XinChangeNotificationImp>;
using Folder = XiHandle<XinChangeDirectoryImp>;

constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

//! The inotify events that serve the notify-filter bits.
uint32_t WatchMask(int32_t filter, bool subtree) {
  // IN_ONLYDIR refuses a path that is not a folder, and the two self events tell when the folder
  // itself goes. A subtree watch asks for name events whatever the filter, because TakeChanges
  // needs them to find new subfolders; EventMatches keeps unwanted ones from being reported.
  uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  if (filter & (kXinNotifyFileName | kXinNotifyDirName) || subtree)
    mask |= kNameEvents;
  if (filter & (kXinNotifyAttributes | kXinNotifySecurity))
    mask |= IN_ATTRIB;
  if (filter & (kXinNotifySize | kXinNotifyLastWrite))
    mask |= IN_MODIFY;
  if (filter & kXinNotifyLastWrite)
    mask |= IN_CLOSE_WRITE;
  return mask;
}

// Splits name events by IN_ISDIR: creating a folder with filter 0x001 tests 0x002 & 0x001, which
// is 0, so no report follows.
bool EventMatches(uint32_t mask, int32_t filter) {
  if (mask & kNameEvents)
    if (filter & ((mask & IN_ISDIR) ? kXinNotifyDirName : kXinNotifyFileName))
      return true;
  if ((mask & IN_ATTRIB) && (filter & (kXinNotifyAttributes | kXinNotifySecurity)))
    return true;
  if ((mask & IN_MODIFY) && (filter & (kXinNotifySize | kXinNotifyLastWrite)))
    return true;
  return (mask & IN_CLOSE_WRITE) && (filter & kXinNotifyLastWrite);
}

QByteArray FolderPath(const char* path) {
  QByteArray text(path ? path : "");
  text.replace('\\', '/');
  // The size test keeps "/" itself; "data\logs\" becomes "data/logs".
  while (text.size() > 1 && text.endsWith('/'))
    text.chop(1);
  return text;
}

//! The same folder: equal without regard to case, as the user interface compares
//! paths, and one folder of this case-sensitive file system. The notification
//! thread compares by Unicode case folding, not through the locale's collator,
//! which Qt keeps per thread and which would outlive this detached thread's end.
bool SameFolder(const QByteArray& a, const QByteArray& b) {
  if (QString::compare(QString::fromLocal8Bit(a), QString::fromLocal8Bit(b), Qt::CaseInsensitive) != 0)
    return false;
  if (a == b)
    return true;
  // Paths that differ in case alone, such as /srv/A and /srv/a, are one folder just when both
  // resolve to the same existing path. A missing folder has an empty canonical path and so matches
  // by exact bytes only.
  const QString canonicalA = QFileInfo(QString::fromLocal8Bit(a)).canonicalFilePath();
  return !canonicalA.isEmpty() && canonicalA == QFileInfo(QString::fromLocal8Bit(b)).canonicalFilePath();
}

//! A failure of the thread: formatted into its own buffer, written to the trace by the main thread.
void ThreadFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ThreadFailure(const char* format, ...) {
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  QByteArray line(buffer);
  while (line.endsWith('\n'))
    line.chop(1);
  QCoreApplication* application = QCoreApplication::instance();
  if (!application)
    return;
  // The line is captured by value, since the buffer is gone by the time the main loop runs this.
  // Text past 511 characters is cut by vsnprintf.
  QMetaObject::invokeMethod(application, [line] { XinDebugPrintf("%s", line.constData()); }, Qt::QueuedConnection);
}

class XinChangeNotificationThread;

// The critical section: it guards the pending arrays, the folders' registration lists and
// every count of a registration (counts are not atomic). Recursive, as a critical section is.
std::recursive_mutex g_lock;
std::condition_variable_any g_ended;
XinChangeNotificationThread* g_thread = nullptr;
std::atomic<int32_t> g_folderCount{0};
std::atomic<XinChangeWaitHook> g_waitHook{nullptr};

bool Contains(const std::vector<Registration>& list, const XinChangeNotificationImp* registration) {
  return std::any_of(list.begin(), list.end(), [&](const Registration& r) { return r.Get() == registration; });
}

class XinChangeNotificationThread {
public:
  // The counter starts at 1, so the first poll returns at once. Non-blocking mode keeps the read
  // of it from stalling.
  XinChangeNotificationThread() : wake_(::eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~XinChangeNotificationThread() {
    if (wake_ >= 0)
      ::close(wake_);
  }
  XinChangeNotificationThread(const XinChangeNotificationThread&) = delete;
  XinChangeNotificationThread& operator=(const XinChangeNotificationThread&) = delete;

  //! Under the lock: queues the registration once.
  void Queue(std::vector<Registration>& pending, XinChangeNotificationImp* registration) {
    if (!Contains(pending, registration))
      pending.emplace_back(registration);
  }
  bool Wake() {
    const uint64_t one = 1;
    return wake_ >= 0 && ::write(wake_, &one, sizeof one) == ssize_t(sizeof one);
  }
  bool Start() {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &XinChangeNotificationThread::Main, this) != 0)
      return false;
    pthread_detach(thread);
    return true;
  }

  std::vector<Registration> additions;
  std::vector<Registration> removals;
  std::atomic<int16_t> running{1};
  bool stop_requested = false;

private:
  static void* Main(void* self) {
    static_cast<XinChangeNotificationThread*>(self)->Run();
    return nullptr;
  }

  // Needs g_lock. A registration joins the first folder with equal filter, depth and path,
  // otherwise a new folder is made. A folder that could not be watched is stored as well, with
  // handle -1, and the next Rearm drops it.
  void ApplyAdditions() {
    for (const Registration& registration : additions) {
      auto found = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& folder) {
        return folder->filter == registration->filter && folder->subtree == registration->subtree &&
               SameFolder(folder->path, registration->path);
      });
      if (found != folders_.end()) {
        if (!Contains((*found)->registrations, registration.Get()))
          (*found)->registrations.push_back(registration);
        continue;
      }
      Folder folder(new XinChangeDirectoryImp(registration->path, registration->subtree, registration->filter));
      folder->registrations.push_back(registration);
      folders_.push_back(folder);
    }
    additions.clear();
    g_folderCount = int32_t(folders_.size());
  }

  //! Under the lock: the folder's registrations are let go with it.
  void DropFolder(size_t index) {
    // Closed explicitly, because WaitOnce may still hold a reference to this object; its handle
    // becomes -1, so a later TakeChanges in that pass reads nothing.
    folders_[index]->Close();
    folders_[index]->registrations.clear();
    folders_.erase(folders_.begin() + ptrdiff_t(index));
    g_folderCount = int32_t(folders_.size());
  }

  void ApplyRemovals() {
    for (const Registration& registration : removals) {
      for (size_t index = 0; index < folders_.size(); ++index) {
        XinChangeDirectoryImp& folder = *folders_[index];
        auto& list = folder.registrations;
        auto found = std::find_if(list.begin(), list.end(), [&](const Registration& r) { return r.Get() == registration.Get(); });
        if (found == list.end())
          continue;
        list.erase(found);
        if (list.empty()) {
          DropFolder(index);
          if (folders_.empty())
            running = 0;
        }
        // A registration sits in one folder at most, and DropFolder may have destroyed what folder
        // and list refer to, so the search must stop here.
        break;
      }
    }
    removals.clear();
  }

  //! A folder whose handle is missing or lost is dropped; its registrations are no longer called.
  void Rearm() {
    std::lock_guard guard(g_lock);
    for (size_t index = folders_.size(); index > 0; --index)
      if (folders_[index - 1]->handle < 0 || folders_[index - 1]->lost)
        DropFolder(index - 1);
    if (folders_.empty())
      running = 0;
  }

  //! The queued additions go first, as everywhere else: a removal taken alone would drop a folder
  //! that a registration queued before it shares, close its handle with the change unread, and
  //! the addition would then watch the folder anew after the change.
  void Report(const Folder& folder) {
    std::lock_guard guard(g_lock);
    ApplyAdditions();
    ApplyRemovals();
    if (std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.Get() == folder.Get(); }) ==
        folders_.end())
      return;
    for (const Registration& registration : folder->registrations)
      if (XinChangeCallback callback = registration->callback.load())
        callback(registration.Get(), registration->data);
  }

  //! One wait; false when the loop is to end.
  void WaitOnce() {
    for (const Folder& folder : folders_)
      if (folder->handle < 0) {
        ThreadFailure("Wait failed, error %ld\n", long(folder->error));
        return;
      }
    // Slot 0 is the wake-up descriptor and slot i + 1 belongs to order[i]. The copy of the folders
    // is needed because Report can add to and erase from folders_ while the results are walked.
    std::vector<pollfd> waits;
    waits.push_back(pollfd{wake_, POLLIN, 0});
    std::vector<Folder> order(folders_.begin(), folders_.end());
    for (const Folder& folder : order)
      waits.push_back(pollfd{folder->handle, POLLIN, 0});
    if (XinChangeWaitHook hook = g_waitHook.load())
      hook();
    if (::poll(waits.data(), nfds_t(waits.size()), -1) < 0) {
      if (errno != EINTR)
        ThreadFailure("Wait failed, error %ld\n", long(errno));
      return;
    }
    if (waits[0].revents & POLLIN) {
      // Brings the counter back to 0; otherwise each later poll would return at once.
      uint64_t count;
      (void)!::read(wake_, &count, sizeof count);
    }
    if (waits[0].revents & (POLLERR | POLLNVAL))
      ThreadFailure("Wait for signal_handle abandoned.\n");
    for (size_t index = 0; index < order.size(); ++index) {
      const short events = waits[index + 1].revents;
      if (events & (POLLERR | POLLNVAL)) {
        ThreadFailure("Wait for path %s abandoned.\n", order[index]->path.constData());
        order[index]->lost = true;
        continue;
      }
      if ((events & POLLIN) && order[index]->TakeChanges())
        Report(order[index]);
    }
  }

  // The outer loop decides under g_lock whether to live on; the inner one waits. When the last
  // folder goes, running falls to 0, yet an addition queued in the meantime is picked up at the
  // top and running is set again.
  void Run() {
    for (;;) {
      {
        std::lock_guard guard(g_lock);
        ApplyAdditions();
        ApplyRemovals();
        if (folders_.empty() || stop_requested) {
          // Under the lock, so a registration queued from now on starts a new thread.
          End();
          return;
        }
        running = 1;
      }
      while (running) {
        WaitOnce();
        if (!running)
          break;
        Rearm();
        std::lock_guard guard(g_lock);
        ApplyAdditions();
        ApplyRemovals();
      }
    }
  }

  //! Under the lock: forgets the thread and lets its registrations go.
  void End() {
    for (const Folder& folder : folders_)
      folder->Close();
    folders_.clear();
    additions.clear();
    removals.clear();
    g_folderCount = 0;
    g_thread = nullptr;
    g_ended.notify_all();
    // Run must return without touching a member after this. Its guard refers to the global g_lock,
    // which is still valid to release.
    delete this;
  }

  int wake_;
  std::vector<Folder> folders_; //!< touched by this thread only; their lists under the lock
};

} // namespace

XinChangeDirectoryImp::XinChangeDirectoryImp(const QByteArray& folder, int16_t deep, int32_t kinds)
    : path(folder), subtree(deep), filter(kinds) {
  handle = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (handle < 0) {
    error = errno;
    return;
  }
  root_ = ::inotify_add_watch(handle, path.isEmpty() ? "." : path.constData(), WatchMask(filter, subtree));
  if (root_ < 0) {
    error = errno;
    Close();
    return;
  }
  watches_.emplace_back(root_, path.isEmpty() ? QByteArray(".") : path);
  if (subtree)
    WatchTree(watches_.front().second);
}

XinChangeDirectoryImp::~XinChangeDirectoryImp() {
  Close();
}

// Can be called repeatedly. Closing the inotify instance removes its watches in the kernel, so no
// inotify_rm_watch is needed.
void XinChangeDirectoryImp::Close() {
  if (handle >= 0)
    ::close(handle);
  handle = -1;
  watches_.clear();
}

// Symbolic links are left out, so a link back up the tree cannot cause endless recursion. Each
// subfolder is watched before it is listed, so one made in between shows up in the listing or as
// an event. One that cannot be watched is skipped with all below it.
void XinChangeDirectoryImp::WatchTree(const QByteArray& folder) {
  const QDir dir(QString::fromLocal8Bit(folder));
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
    const QByteArray below = folder + '/' + name.toLocal8Bit();
    const int watch = ::inotify_add_watch(handle, below.constData(), WatchMask(filter, subtree));
    if (watch < 0)
      continue;
    watches_.emplace_back(watch, below);
    WatchTree(below);
  }
}

bool XinChangeDirectoryImp::TakeChanges() {
  bool changed = false;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t length = ::read(handle, buffer, sizeof buffer);
    if (length <= 0)
      break;
    for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      // Records vary in length: the 16-byte header plus 16 name bytes puts the next record 32
      // bytes on. The offset moves here, before any continue below.
      offset += ssize_t(sizeof(inotify_event) + event->len);
      // The folder counts as lost when its root goes; a deleted subfolder merely loses its entry.
      if (event->wd == root_ && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)))
        lost = true;
      if (event->mask & IN_IGNORED)
        std::erase_if(watches_, [&](const auto& w) { return w.first == event->wd; });
      // The kernel dropped events, so a change is assumed rather than missed.
      if (event->mask & IN_Q_OVERFLOW)
        changed = true;
      if (EventMatches(event->mask, filter))
        changed = true;
      if (!subtree || !(event->mask & IN_ISDIR) || !(event->mask & (IN_CREATE | IN_MOVED_TO)) || event->len == 0)
        continue;
      auto parent = std::find_if(watches_.begin(), watches_.end(), [&](const auto& w) { return w.first == event->wd; });
      if (parent == watches_.end())
        continue;
      // The event names the entry relative to its parent: "b" under /srv/a gives /srv/a/b.
      // WatchTree follows because the new folder may already hold subfolders.
      const QByteArray below = parent->second + '/' + QByteArray(event->name);
      const int watch = ::inotify_add_watch(handle, below.constData(), WatchMask(filter, subtree));
      if (watch >= 0) {
        watches_.emplace_back(watch, below);
        WatchTree(below);
      }
    }
  }
  return changed;
}

// The low five bits pass unchanged, bit 32 moves to 0x100 and the rest are dropped: 49 (1 + 16 +
// 32) gives 0x11 | 0x100 = 0x111.
int32_t XinChangeFilterMap(int32_t bits) {
  int32_t filter = bits & 0x1F;
  if (bits & 32)
    filter |= kXinNotifySecurity;
  return filter;
}

XinChangeNotificationImp* XinChangeNotificationCreate(const char* path, int16_t subtree, int32_t filter,
                                                      intptr_t data, XinChangeCallback callback) {
  auto* registration = new XinChangeNotificationImp;
  registration->path = FolderPath(path);
  registration->subtree = subtree ? 1 : 0;
  registration->filter = XinChangeFilterMap(filter);
  registration->data = data;
  registration->callback = callback;
  // The fields are complete before the thread can see them. A new thread's Run waits for this lock
  // until Create returns, so it finds the queue filled and g_thread set.
  std::lock_guard guard(g_lock);
  XiImp::AddRef(registration);
  if (!g_thread) {
    auto* thread = new XinChangeNotificationThread;
    thread->Queue(thread->additions, registration);
    g_thread = thread;
    if (!thread->Start()) {
      // No thread: the registration stays the caller's and is never called.
      thread->additions.clear();
      g_thread = nullptr;
      delete thread;
      ThreadFailure("The change-notification thread could not be started.\n");
    }
    return registration;
  }
  g_thread->Queue(g_thread->additions, registration);
  if (!g_thread->Wake())
    XinMessageFormat("SetEvent failed, error %ld.\n", long(errno));
  return registration;
}

void XinChangeNotificationRemove(XinChangeNotificationImp* registration) {
  if (!registration)
    return;
  std::lock_guard guard(g_lock);
  // Report holds g_lock while it calls, so a running callback finishes before this line and later
  // passes read null. With a thread present, the removal queue keeps its own reference, so the
  // registration outlives the Release below until the thread has let it go.
  registration->callback = nullptr;
  if (g_thread) {
    g_thread->Queue(g_thread->removals, registration);
    if (!g_thread->Wake())
      XinMessageFormat("SetEvent failed, error %ld.\n", long(errno));
  }
  XiImp::Release(registration);
}

void XinChangeNotificationStop() {
  std::unique_lock guard(g_lock);
  if (!g_thread)
    return;
  g_thread->running = 0;
  g_thread->stop_requested = true;
  g_thread->Wake();
  // The wait releases g_lock, which End needs. The caller must not hold the lock already: it is
  // recursive, and the wait gives up a single level.
  g_ended.wait_for(guard, std::chrono::milliseconds(2000), [] { return g_thread == nullptr; });
}

bool XinChangeNotificationRunning() {
  std::lock_guard guard(g_lock);
  return g_thread != nullptr;
}

// Reads the atomic copy without g_lock, so it does not wait behind a running callback.
int32_t XinChangeNotificationFolderCount() {
  return g_folderCount.load();
}

bool XinChangeNotificationPending() {
  std::lock_guard guard(g_lock);
  return g_thread && (!g_thread->additions.empty() || !g_thread->removals.empty());
}

void XinChangeNotificationSetWaitHook(XinChangeWaitHook hook) {
  g_waitHook = hook;
}
