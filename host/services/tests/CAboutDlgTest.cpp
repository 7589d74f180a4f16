/*
 * Tests the about box through its child widgets, found by object name, and through the settings it
 * reads. The fixture sends the user settings to a temporary folder and clears the About group, so
 * each test sees the values it wrote itself. Boxes are built directly except in the last test,
 * where a frame command runs the modal box and a queued timer reads and closes it.
 */
#include "host/services/CAboutDlg.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinHostState.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CAboutDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // The path applies to settings objects made afterwards, so this has to come before the remove
    // below, which would otherwise work on the user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    QSettings().remove(QStringLiteral("About"));
  }

  // Members are built before SetUp runs, so the test host is already up when the settings are
  // redirected.
  XinTestHost host_;
  QTemporaryDir folder_;
};

TEST_F(CAboutDlgTest, ShowsTheVersionSettingAndTheFixedSizePicture) {
  QSettings().setValue(QStringLiteral("About/Version"), QStringLiteral("Version 4.2"));
  CAboutDlg box(false, nullptr);
  EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("6699"))->text(), QStringLiteral("Version 4.2"));
  EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("2003"))->size(), QSize(348, 100));
  EXPECT_FALSE(box.isVisible()); // a modal box waits for its run
  EXPECT_FALSE(box.OpenWebPage()); // no address set: nothing opens
}

TEST_F(CAboutDlgTest, NamesTheProductAndVersionTheProgramSetAndGreysTheWebPageWithoutAnAddress) {
  XinAboutBoxProductSet(QStringLiteral("Kestravane Corvel"), QStringLiteral("Version 2012-1"));
  CAboutDlg box(false, nullptr);
  // The product texts are shared by the whole process, so they are reset for later tests. The
  // checks below also show that the box took them when it was built.
  XinAboutBoxProductSet(QString(), QString());
  EXPECT_EQ(box.windowTitle(), QStringLiteral("About Kestravane Corvel"));
  EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("product"))->text().contains(QStringLiteral("Kestravane Corvel")));
  EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("6699"))->text(), QStringLiteral("Version 2012-1"));
  EXPECT_FALSE(box.findChild<QPushButton*>(QStringLiteral("1006"))->isEnabled());
}

TEST_F(CAboutDlgTest, AModelessBoxShowsAtOnceWithoutItsOkButton) {
  CAboutDlg box(true, nullptr);
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(box.modeless, 1);
  // isHidden asks about the button's own state, whereas isVisible would also depend on its
  // parents.
  EXPECT_TRUE(box.findChild<QPushButton*>(QStringLiteral("1"))->isHidden());
  EXPECT_FALSE(box.findChild<QPushButton*>(QStringLiteral("1006"))->isHidden());
}

TEST_F(CAboutDlgTest, TheAboutCommandRunsTheModalBoxOverTheFrame) {
  QSettings().setValue(QStringLiteral("About/Address"), QStringLiteral("https://example.org/"));
  QString version;
  QString address;
  // RouteCommand below does not return until the box closes, so the checks are queued first and
  // run inside the box's own event loop. The click at their end lets the command return.
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    // Has to pass before the static_cast, which checks nothing at run time.
    ASSERT_NE(modal->findChild<QLabel*>(QStringLiteral("6699")), nullptr); // it is the about box
    auto* box = static_cast<CAboutDlg*>(modal);
    version = box->findChild<QLabel*>(QStringLiteral("6699"))->text();
    address = box->Address();
    box->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
  XinHost().main_frame->RouteCommand(kXinAboutCommand);
  // No About/Version is set here, so the box falls back to the application's version.
  EXPECT_EQ(version, QCoreApplication::applicationVersion());
  EXPECT_EQ(address, QStringLiteral("https://example.org/"));
}

} // namespace
