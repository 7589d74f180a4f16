// Watched source files: a change of size or time reaches the application on
// the main thread, a file that goes away is reported once and no longer
// watched, and nothing is watched while the application watches no files.
#include "client/browser/XiBrApplication.h"

#include "client/app/tests/AppTestSupport.h"
#include "host/services/XinChangeNotification.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class XiBrWatchedFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    Write("first");
    // A watch an earlier test let go may still wait for the thread: the count is read once it has gone.
    ASSERT_TRUE(apptest::WaitFor([] { return !XinChangeNotificationPending(); }));
    before = XinChangeNotificationFolderCount();
  }
  //! The application's watch goes on the notification thread after the application: the next
  //! test counts folders only once it has gone.
  void TearDown() override {
    owned.reset();
    EXPECT_TRUE(apptest::WaitFor(
        [this] { return !XinChangeNotificationPending() && XinChangeNotificationFolderCount() <= before; }));
  }
  void Write(const QByteArray& bytes) {
    QFile file(folder.filePath("app.krp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  XiString Folder() const { return XiString(folder.path()); }
  //! Watches the file and waits until the notification thread watches its folder.
  void Watch(const char* name) {
    application.AddWatchedFile(Folder(), XiString(name));
    ASSERT_TRUE(apptest::WaitFor(
        [this] { return !XinChangeNotificationPending() && XinChangeNotificationFolderCount() > before; }));
  }

  QTemporaryDir folder;
  std::unique_ptr<XiBrApplication> owned = std::make_unique<XiBrApplication>();
  XiBrApplication& application = *owned;
  int32_t before = 0; //!< the folders watched before the test
};

TEST_F(XiBrWatchedFileTest, AChangedFileIsNotedOnTheMainThread) {
  Watch("app.krp");
  ASSERT_EQ(application.GetWatchedFileCount(), 1);
  ASSERT_TRUE(application.WatchedFileAt(0).IsWatching());
  EXPECT_EQ(application.WatchedFileAt(0).GetSize(), 5);
  Write("second version");
  ASSERT_TRUE(apptest::WaitFor([&] { return application.IsWatchedFileChanged(); }));
  EXPECT_STREQ(application.GetChangedFileName().GetText(), "app.krp");
  EXPECT_STREQ(application.GetChangedFileFolder().GetText(), folder.path().toLocal8Bit().constData());
  EXPECT_TRUE(application.WatchedFileAt(0).IsWatching());
}

TEST_F(XiBrWatchedFileTest, AFileThatGoesIsReportedOnceAndWatchedNoMore) {
  Watch("app.krp");
  ASSERT_TRUE(QFile::remove(folder.filePath("app.krp")));
  ASSERT_TRUE(apptest::WaitFor([&] { return application.IsWatchedFileChanged(); }));
  EXPECT_FALSE(application.WatchedFileAt(0).IsWatching());
}

TEST_F(XiBrWatchedFileTest, AMissingFileIsNotWatched) {
  application.AddWatchedFile(Folder(), XiString("other.krp"));
  ASSERT_EQ(application.GetWatchedFileCount(), 1);
  EXPECT_FALSE(application.WatchedFileAt(0).IsWatching());
}

TEST_F(XiBrWatchedFileTest, TheSameFileAddedTwiceIsWatchedOnce) {
  application.AddWatchedFile(Folder(), XiString("other.krp"));
  application.AddWatchedFile(Folder(), XiString("other.krp"));
  application.AddWatchedFile(Folder(), XiString("Other.krp")); // names compare exactly
  EXPECT_EQ(application.GetWatchedFileCount(), 2);
}

TEST(XiBrWatchedFileClientTest, AClientRunWatchesNothing) {
  // The client's start turns watching off for a run with a server.
  class Client : public XiBrApplication {
  public:
    Client() { watchFiles = 0; }
  } application;
  application.AddWatchedFile(XiString("/tmp"), XiString("anything"));
  EXPECT_EQ(application.GetWatchedFileCount(), 0);
}

} // namespace
