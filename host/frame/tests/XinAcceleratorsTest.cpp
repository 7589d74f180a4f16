/*
 * Checks how a list of menu shortcuts becomes a table and how key presses are looked up in it.
 * MakeList builds the list, XinAcceleratorTableBuild picks its enabled items, and
 * XinAcceleratorTranslate returns the command for a key event. The last test hands a list to the
 * main frame and follows a simulated key press to the recorded menu command.
 */
#include "host/frame/XinAccelerators.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/tests/XinTestHost.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

CXinMenuAcceleratorList MakeList(std::initializer_list<CXinMenuAcceleratorImp*> items) {
  CXinMenuAcceleratorList list(new CXinMenuAcceleratorListImp);
  // Each raw pointer goes straight into a handle, so callers pass freshly created objects and do
  // not delete them.
  for (CXinMenuAcceleratorImp* item : items)
    list->Add(CXinMenuAccelerator(item));
  return list;
}

TEST(XinAcceleratorTableTest, AllDisabledGivesNoTable) {
  CXinMenuAcceleratorList list = MakeList({new CXinMenuAcceleratorImp(100, 0, 'S', kXinAccelVirtKey | kXinAccelControl)});
  // The second constructor argument, 0 here, is the enabled state. A list with nothing enabled
  // gives the same empty table as no list at all.
  EXPECT_TRUE(XinAcceleratorTableBuild(list.Get()).empty());
  EXPECT_TRUE(XinAcceleratorTableBuild(nullptr).empty());
}

TEST(XinAcceleratorTableTest, DisablingRemovesTheShortcutAndEnablingBringsItBack) {
  CXinMenuAcceleratorList list = MakeList({new CXinMenuAcceleratorImp(100, 1, 'S', kXinAccelVirtKey | kXinAccelControl),
                                           new CXinMenuAcceleratorImp(200, 1, 'O', kXinAccelVirtKey | kXinAccelControl)});
  EXPECT_EQ(XinAcceleratorTableBuild(list.Get()).size(), 2u);
  // This changes the list, not a table already built, so the table is built again after each
  // change. Command 100 drops out and 200 is left as the single entry.
  list->FindAndEnable(100, 0);
  std::vector<XinAcceleratorEntry> table = XinAcceleratorTableBuild(list.Get());
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].command, 200);
  list->FindAndEnable(100, 1);
  EXPECT_EQ(XinAcceleratorTableBuild(list.Get()).size(), 2u);
  list->FindAndEnable(999, 0); // no such command: nothing changes
  EXPECT_EQ(XinAcceleratorTableBuild(list.Get()).size(), 2u);
}

TEST(XinAcceleratorTableTest, TwoShortcutsOfOneItemGiveTwoEntries) {
  // The command is not a unique key: folding entries by command would lose one of the two
  // shortcuts.
  CXinMenuAcceleratorList list = MakeList({new CXinMenuAcceleratorImp(300, 1, 0x2E, kXinAccelVirtKey),
                                           new CXinMenuAcceleratorImp(300, 1, 'X', kXinAccelVirtKey | kXinAccelControl)});
  std::vector<XinAcceleratorEntry> table = XinAcceleratorTableBuild(list.Get());
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].command, 300);
  EXPECT_EQ(table[1].command, 300);
}

TEST(XinAcceleratorTableTest, TranslatesByKeyAndModifiers) {
  XinTestApplication();
  CXinMenuAcceleratorList list = MakeList({new CXinMenuAcceleratorImp(100, 1, 'S', kXinAccelVirtKey | kXinAccelControl),
                                           new CXinMenuAcceleratorImp(110, 1, '+', 0)});
  const std::vector<XinAcceleratorEntry> table = XinAcceleratorTableBuild(list.Get());
  QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
  QKeyEvent plainS(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier, QStringLiteral("+"));
  EXPECT_EQ(XinAcceleratorTranslate(table, ctrlS), 100);
  EXPECT_EQ(XinAcceleratorTranslate(table, plainS), -1);
  EXPECT_EQ(XinAcceleratorTranslate(table, plus), 110);
}

TEST(XinAcceleratorHostTest, ShortcutOfTheMainMenuFiresAsAMenuCommand) {
  XinTestHost host;
  CXinMenuAcceleratorList list = MakeList({new CXinMenuAcceleratorImp(4242, 1, 'K', kXinAccelVirtKey | kXinAccelControl)});
  XinHost().main_frame->Core()->RebuildAccelerators(list.Get());
  QWidget* viewport = XinHost().main_frame->MdiClient()->viewport();
  viewport->setFocus();
  // Drops what was recorded while the host and the focus were set up, so the commands found below
  // stem from the key press.
  XinRecorded().clear();
  QTest::keyPress(viewport, Qt::Key_K, Qt::ControlModifier);
  std::vector<int32_t> commands;
  for (const XinEvent& event : XinRecordedOf(XinMainWindowGet()))
    if (event.type == XinEventMenuCommand)
      commands.push_back(event.command.command);
  // Comparing the whole list also catches a single press that fires the command twice.
  EXPECT_EQ(commands, std::vector<int32_t>{4242});
}

} // namespace
