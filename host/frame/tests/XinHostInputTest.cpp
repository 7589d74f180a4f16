// Keys typed into the main window: Alt with a letter and F10 open the frame's
// menus, as the platform's default handling of system keys does, while other
// keys stay the window's.
#include "host/frame/XinHostInput.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinWCore.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/tests/XinTestHost.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class XinHostInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A bar "&File" with "E&xit".
    XinMenu* menu = XinMenuCreate(nullptr);
    XinMenuItem* file = XinMenuItemCreate("&File", nullptr);
    file->enabled = 1;
    XinMenuItem* exit = XinMenuItemCreate("E&xit", nullptr);
    exit->command = 100;
    exit->enabled = 1;
    XinMenuChildInsert(file, 0, exit);
    XinMenuItemInsert(menu, 0, file);
    XinMenuItemFree(exit);
    XinMenuItemFree(file);
    XinWindowMenuSet(XinMainWindowGet(), menu, 0);
    XinMenuFree(menu);
    CMainFrame* frame = XinHost().main_frame.data();
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QCoreApplication::processEvents(); // the frame shows the bar made for the menu
    surface_ = frame->Core()->Surface();
    surface_->setFocus(Qt::OtherFocusReason);
  }
  void TearDown() override {
    if (QMenu* open = FileMenu(); open && open->isVisible())
      open->close();
    XinMenuCacheClear();
  }

  //! Whether the File menu opens within a second.
  bool FileMenuOpens() {
    for (int tries = 0; tries < 100 && !FileMenu()->isVisible(); ++tries)
      QTest::qWait(10);
    return FileMenu()->isVisible();
  }
  QMenuBar* Bar() { return XinHost().main_frame->menuBar(); }
  QMenu* FileMenu() {
    const QList<QAction*> top = Bar()->actions();
    return top.isEmpty() ? nullptr : top[0]->menu();
  }

  XinTestHost host_;
  QWidget* surface_ = nullptr;
};

TEST_F(XinHostInputTest, AltWithTheUnderlinedLetterOpensTheFileMenu) {
  ASSERT_NE(FileMenu(), nullptr);
  QTest::keyClick(surface_, Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(FileMenuOpens());
}

TEST_F(XinHostInputTest, F10OpensTheFirstMenu) {
  ASSERT_NE(FileMenu(), nullptr);
  QTest::keyClick(surface_, Qt::Key_F10);
  EXPECT_TRUE(FileMenuOpens());
}

TEST_F(XinHostInputTest, TheLetterAloneIsTheWindowsCharacter) {
  XinRecorded().clear();
  QTest::keyClick(surface_, Qt::Key_F);
  EXPECT_FALSE(FileMenu()->isVisible());
  bool typed = false;
  for (const XinEvent& event : XinRecordedOf(XinMainWindowGet()))
    typed = typed || (event.type == XinEventChar && event.key.key == 'f');
  EXPECT_TRUE(typed);
}

} // namespace
