/*
 * Exercises the folder change notifier against a real temporary directory. The tests register
 * watches whose callback counts into a Calls object, wait until the notifier's thread has taken
 * them, change the folder and poll for the count. Registering, removing and touching files happen
 * on the main thread while callbacks come from the notifier's thread, so the counters are atomic.
 * A change made before its registration has been taken may go unreported, so tests wait for the
 * folder count first or hold the thread on purpose. Teardown removes what is still registered and
 * ends the thread before the next test.
 */
#include "host/services/XinChangeNotification.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinHostState.h"
#include "host/services/XinTrace.h"
#include "host/tests/XinTestHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Written in the callback and polled from the main thread, so both members are atomic.
struct Calls {
  std::atomic<int> count{0};
  std::atomic<bool> off_main_thread{false};
};

// A plain variable is enough: SetUp writes it before the test registers anything, and the callback
// only reads it.
Qt::HANDLE g_mainThread = nullptr;

// The flag is stored before the count goes up, so a test that has seen the count rise also sees
// the flag of that call.
void Count(XinChangeNotificationImp*, intptr_t data) {
  auto* calls = reinterpret_cast<Calls*>(data);
  if (QThread::currentThreadId() != g_mainThread)
    calls->off_main_thread = true;
  ++calls->count;
}

//! While set, the notification thread stops just before its next wait.
std::atomic<bool> g_held{false};

// Returns at once when the flag is already false, so the hook may stay installed after a release
// without delaying the thread.
void WaitWhileHeld() {
  g_held.wait(true);
}

// Polls about every 10 ms, testing the condition before the deadline: one that already holds gives
// true even with a limit of 0 ms.
template <class Condition>
bool WaitFor(Condition condition, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    // Tests that build no host may run without an application object, and then there are no events
    // to process.
    if (QCoreApplication::instance())
      QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return true;
}

class XinChangeNotificationTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_mainThread = QThread::currentThreadId();
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("sub")));
  }
  // The hold is released first, even when a failed assertion left the test early: a thread parked
  // in the hook could neither take the removals nor end.
  void TearDown() override {
    ReleaseTheWait();
    XinChangeNotificationSetWaitHook(nullptr);
    for (XinChangeNotificationImp* registration : registrations_)
      XinChangeNotificationRemove(registration);
    XinChangeNotificationStop();
    EXPECT_FALSE(XinChangeNotificationRunning());
  }

  // Registers with Count and passes the address of the counters as its data. As the tests below
  // use them, subtree 0 covers the folder alone and 1 the folders below it too, while filter 1
  // reports new files and 2 new folders.
  XinChangeNotificationImp* Watch(const QString& path, int16_t subtree, int32_t filter, Calls& calls) {
    XinChangeNotificationImp* registration =
        XinChangeNotificationCreate(path.toLocal8Bit().constData(), subtree, filter, intptr_t(&calls), Count);
    registrations_.push_back(registration);
    return registration;
  }
  // Forgets the registration as well, so that TearDown does not remove it a second time.
  void Unwatch(XinChangeNotificationImp* registration) {
    std::erase(registrations_, registration);
    XinChangeNotificationRemove(registration);
  }
  // Creates the file when the name is new, which is the change filter 1 reports. A failed open
  // returns from this helper only; the test itself goes on.
  void Touch(const QString& name) {
    QFile file(folder_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write("x");
  }
  //! The folder count the thread reaches once it has taken the queued changes. The count alone
  //! can be reached with a registration still queued (the first one taken alone, say), whose
  //! folder then is not yet watched.
  static bool Folders(int32_t count) {
    return WaitFor([&] { return !XinChangeNotificationPending() && XinChangeNotificationFolderCount() == count; });
  }
  //! The thread stops before its next wait until ReleaseTheWait: what the main thread queues and
  //! changes meanwhile reaches it in one wake-up.
  static void HoldTheWait() {
    // The flag goes up before the hook is installed, so the hook's first call already stops.
    g_held = true;
    XinChangeNotificationSetWaitHook(&WaitWhileHeld);
  }
  static void ReleaseTheWait() {
    // The value has to change before the notification: a woken waiter reads the flag again and
    // would go back to sleep on true.
    g_held = false;
    g_held.notify_all();
  }

  QTemporaryDir folder_;
  // What TearDown still has to remove.
  std::vector<XinChangeNotificationImp*> registrations_;
};

TEST_F(XinChangeNotificationTest, FileCreationCallsBackOnTheNotificationThread) {
  Calls calls;
  Watch(folder_.path(), 0, 1, calls);
  ASSERT_TRUE(Folders(1));
  Touch(QStringLiteral("new.txt"));
  EXPECT_TRUE(WaitFor([&] { return calls.count > 0; }));
  EXPECT_TRUE(calls.off_main_thread);
}

TEST_F(XinChangeNotificationTest, SpellingsOfOneFolderShareItsHandleAndRemovalKeepsTheOther) {
  Calls first, second;
  // The trailing separator makes a second spelling of the same path. Both registrations end up on
  // one watched folder, so the count settles at 1 and not at 2.
  XinChangeNotificationImp* withSeparator = Watch(folder_.path() + QLatin1Char('\\'), 0, 1, first);
  Watch(folder_.path(), 0, 1, second);
  ASSERT_TRUE(Folders(1));
  Unwatch(withSeparator);
  Touch(QStringLiteral("a.txt"));
  EXPECT_TRUE(WaitFor([&] { return second.count > 0; }));
  // Gives a stray call to the removed registration time to arrive before its count is compared
  // with 0.
  QThread::msleep(200);
  EXPECT_EQ(first.count, 0);
  EXPECT_EQ(XinChangeNotificationFolderCount(), 1);
}

TEST_F(XinChangeNotificationTest, AChangeReadWithAQueuedAdditionAndRemovalReachesTheSpellingThatStays) {
  // Two callers (the second spelling queued before the first's removal) and one caller watching
  // anew (the removal queued first, as a file's watch is restarted).
  for (const bool removedFirst : {false, true}) {
    SCOPED_TRACE(removedFirst ? "removed, then added" : "added, then removed");
    Calls first, second;
    // Installed before the registration below, so the thread it starts is held at its first wait.
    HoldTheWait();
    XinChangeNotificationImp* withSeparator = Watch(folder_.path() + QLatin1Char('\\'), 0, 1, first);
    ASSERT_TRUE(Folders(1));
    // The thread has taken the first spelling alone; the second, the first's removal and the change
    // all wait for its next wake-up, where the change is read before the queued registrations are taken.
    if (removedFirst)
      Unwatch(withSeparator);
    XinChangeNotificationImp* stays = Watch(folder_.path(), 0, 1, second);
    if (!removedFirst)
      Unwatch(withSeparator);
    // The two rounds create a0.txt and a1.txt, so the second one makes a new file too instead of
    // rewriting the first.
    Touch(QStringLiteral("a%1.txt").arg(int(removedFirst)));
    ReleaseTheWait();
    EXPECT_TRUE(WaitFor([&] { return second.count > 0; }));
    EXPECT_EQ(first.count, 0);
    EXPECT_TRUE(Folders(1));
    Unwatch(stays);
    // The next round needs a thread of its own, held from its first wait, so this one must have
    // ended.
    ASSERT_TRUE(WaitFor([] { return !XinChangeNotificationRunning(); }));
  }
}

// One path registered three ways counts as three folders, since depth and filter are part of what
// tells watched folders apart.
TEST_F(XinChangeNotificationTest, OtherFilterOrDepthIsAnotherFolder) {
  Calls a, b, c;
  Watch(folder_.path(), 0, 1, a);
  Watch(folder_.path(), 0, 2, b);
  Watch(folder_.path(), 1, 1, c);
  EXPECT_TRUE(Folders(3));
}

TEST_F(XinChangeNotificationTest, FilterChoosesTheKindsOfChange) {
  Calls names, folders;
  Watch(folder_.path(), 0, 2, folders);
  Watch(folder_.path(), 0, 1, names);
  ASSERT_TRUE(Folders(2));
  Touch(QStringLiteral("file.txt"));
  ASSERT_TRUE(WaitFor([&] { return names.count > 0; }));
  // The other callback has already come; the pause leaves time for a wrong one on the folder
  // filter before its count is checked.
  QThread::msleep(200);
  EXPECT_EQ(folders.count, 0);
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("made")));
  EXPECT_TRUE(WaitFor([&] { return folders.count > 0; }));
}

TEST_F(XinChangeNotificationTest, SubtreeSeesFoldersBelowAlsoOnesMadeLater) {
  Calls deep, flat;
  Watch(folder_.path(), 1, 1, deep);
  Watch(folder_.path(), 0, 1, flat);
  ASSERT_TRUE(Folders(2));
  Touch(QStringLiteral("sub/below.txt"));
  ASSERT_TRUE(WaitFor([&] { return deep.count > 0; }));
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("later")));
  // The new folder's watch is added when its creation is read: files keep coming until one is seen.
  const int before = deep.count;
  int made = 0;
  // The condition has a side effect: each poll creates another file, inside0.txt, inside1.txt and
  // so on, until the deep watch reports again.
  EXPECT_TRUE(WaitFor([&] {
    Touch(QStringLiteral("later/inside%1.txt").arg(made++));
    return deep.count > before;
  }));
  // The flat watch stays at 0: the files were all made below its folder, and its filter does not
  // report the new folder itself.
  EXPECT_EQ(flat.count, 0);
}

TEST_F(XinChangeNotificationTest, RemovingTheLastRegistrationEndsTheThreadAndANewOneStartsAnother) {
  Calls calls;
  XinChangeNotificationImp* registration = Watch(folder_.path(), 0, 1, calls);
  ASSERT_TRUE(Folders(1));
  EXPECT_TRUE(XinChangeNotificationRunning());
  Unwatch(registration);
  EXPECT_TRUE(WaitFor([] { return !XinChangeNotificationRunning(); }));
  Watch(folder_.path(), 0, 1, calls);
  // Checked without waiting, because the thread counts as running as soon as the registration
  // returns; that the folder is watched takes the wait below.
  EXPECT_TRUE(XinChangeNotificationRunning());
  ASSERT_TRUE(Folders(1));
  Touch(QStringLiteral("again.txt"));
  EXPECT_TRUE(WaitFor([&] { return calls.count > 0; }));
}

// Nothing waits between the removal and the new registration, so the thread may be on its way out
// when the second one is queued. The rounds repeat this to vary the timing.
TEST_F(XinChangeNotificationTest, RegistrationRightAfterTheLastRemovalIsStillWatched) {
  for (int round = 0; round < 20; ++round) {
    Calls calls;
    XinChangeNotificationImp* old = Watch(folder_.path(), 0, 1, calls);
    Unwatch(old);
    Watch(folder_.path(), 0, 1, calls);
    ASSERT_TRUE(Folders(1)) << round;
    // The old registration has left the list, so the last entry is the one just added.
    Unwatch(registrations_.back());
    ASSERT_TRUE(WaitFor([] { return !XinChangeNotificationRunning(); })) << round;
  }
}

TEST_F(XinChangeNotificationTest, StopWithoutRegistrationsReturnsAtOnceAndEndsARunningThread) {
  QElapsedTimer timer;
  timer.start();
  XinChangeNotificationStop();
  EXPECT_LT(timer.elapsed(), 500);
  Calls calls;
  Watch(folder_.path(), 0, 1, calls);
  ASSERT_TRUE(Folders(1));
  timer.restart();
  // The registration is still in place here: stopping ends the thread regardless, and TearDown
  // removes the registration afterwards.
  XinChangeNotificationStop();
  EXPECT_FALSE(XinChangeNotificationRunning());
  EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(XinChangeNotificationTest, MissingFolderIsDroppedAfterOneFailedWaitWrittenToTheTrace) {
  XinTestHost host;
  XinTraceReset();
  XinHost().main_frame->program_folder = folder_.path() + QLatin1Char('/');
  {
    // The inner scope closes the empty file before the notifier's trace is read from it.
    QFile trace(folder_.filePath(QStringLiteral("DEBUG.TXT")));
    ASSERT_TRUE(trace.open(QIODevice::WriteOnly));
  }
  Calls missing, present;
  Watch(folder_.filePath(QStringLiteral("no such folder")), 0, 1, missing);
  Watch(folder_.filePath(QStringLiteral("sub")), 0, 1, present);
  // Two folders are registered, but the missing one is dropped, so the count comes down to 1.
  ASSERT_TRUE(Folders(1));
  QByteArray trace;
  EXPECT_TRUE(WaitFor([&] {
    QFile file(folder_.filePath(QStringLiteral("DEBUG.TXT")));
    trace = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return !trace.isEmpty();
  }));
  // The whole content is compared, so a second failed wait written by then would show as an extra
  // line.
  EXPECT_EQ(trace, QByteArray("Wait failed, error 2\r\n"));
  Touch(QStringLiteral("sub/x.txt"));
  EXPECT_TRUE(WaitFor([&] { return present.count > 0; }));
  EXPECT_EQ(missing.count, 0);
  XinTraceReset();
}

TEST_F(XinChangeNotificationTest, TheHostsExitStopsTheThread) {
  XinTestHost host;
  Calls calls;
  Watch(folder_.path(), 0, 1, calls);
  ASSERT_TRUE(Folders(1));
  // The watch is still registered, and the thread has to be gone when this call returns, without
  // any polling.
  host.App().ExitInstance();
  EXPECT_FALSE(XinChangeNotificationRunning());
}

TEST_F(XinChangeNotificationTest, ARegistrationRemovedDuringAReportIsNotCalledAfterwards) {
  Calls slow, removed;
  // The first callback of the folder holds the report while the main thread asks for the removal.
  static std::atomic<bool> inside{false};
  // Only a lambda without captures converts to the plain callback pointer, so the flag is static
  // and has to be reset in case the test runs again.
  inside = false;
  auto hold = [](XinChangeNotificationImp*, intptr_t data) {
    inside = true;
    QThread::msleep(150);
    ++reinterpret_cast<Calls*>(data)->count;
  };
  // Registered directly because Watch passes Count; adding it to the list leaves the removal to
  // TearDown.
  registrations_.push_back(XinChangeNotificationCreate(folder_.path().toLocal8Bit().constData(), 0, 1,
                                                       intptr_t(&slow), hold));
  XinChangeNotificationImp* late = Watch(folder_.path(), 0, 1, removed);
  ASSERT_TRUE(Folders(1));
  Touch(QStringLiteral("one.txt"));
  ASSERT_TRUE(WaitFor([&] { return inside.load(); }));
  Unwatch(late);
  // Read after the removal has returned. The report under way may have reached this registration
  // before that, so later calls are measured against this value and not against 0.
  const int after = removed.count;
  Touch(QStringLiteral("two.txt"));
  ASSERT_TRUE(WaitFor([&] { return slow.count >= 2; }));
  QThread::msleep(200);
  EXPECT_EQ(removed.count, after);
}

// The five lowest bits keep their places (31 is 0x1F), 32 moves to 0x100, and 64 and 128 are
// dropped, so that 64, 128 and 1 together give 1.
TEST(XinChangeFilterTest, CallerBitsMapToTheNotifyFilter) {
  EXPECT_EQ(XinChangeFilterMap(1 | 2 | 4 | 8 | 16), 0x1F);
  EXPECT_EQ(XinChangeFilterMap(32), 0x100);
  EXPECT_EQ(XinChangeFilterMap(64 | 128 | 1), 0x1);
}

} // namespace
