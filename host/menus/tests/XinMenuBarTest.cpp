/*
 * Checks that menu records become working Qt menus on the main frame's bar, on document and docked
 * windows, and in pop-ups. The tests build a record, set it on a window, then trigger actions or
 * send keys and compare the commands recorded for that window with the expected ones. Events pile
 * up in one shared record, so a test clears it just before the step it measures. The later tests
 * deal with lifetimes: windows destroyed while a menu is open, bars replaced in the title cache,
 * and pop-ups that must survive their own key event.
 */
#include "host/menus/XinMenuBar.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/frame/XinWCore.h"
#include "host/native/XinActivate.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QEventLoop>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Commands by which the tests find items again. They differ from each other, so a recorded number
// names one item; kGrey serves the Back Tab item.
constexpr int32_t kOpen = 100, kSave = 101, kBold = 200, kGrey = 300;

// A bar "&File" (Open with Ctrl+O, a separator, Save disabled) and "&Format"
// (Bold checkable), titled or not.
XinMenu* SampleMenu(const char* title) {
  // A null title keeps the menu apart from the title cache; a test that is about the cache passes
  // "Main".
  XinMenu* menu = XinMenuCreate(title);
  XinMenuItem* file = XinMenuItemCreate("&File", nullptr);
  file->enabled = 1;
  XinMenuItem* open = XinMenuItemCreate("&Open", nullptr);
  open->command = kOpen;
  open->enabled = 1;
  // The 1 asks for Ctrl, as the tests fire this item with Ctrl+O.
  XinMenuItemAcceleratorAdd(open, 'o', 1, 0, 0);
  XinMenuItem* separator = XinMenuItemCreate(nullptr, nullptr);
  separator->separator = 1;
  XinMenuItem* save = XinMenuItemCreate("&Save", nullptr);
  // The enabled field is left as created, and the tests count on Save starting out disabled.
  save->command = kSave;
  XinMenuItemAcceleratorAdd(save, 's', 1, 0, 0);
  XinMenuChildInsert(file, 0, open);
  XinMenuChildInsert(file, 1, separator);
  XinMenuChildInsert(file, 2, save);
  XinMenuItem* format = XinMenuItemCreate("F&ormat", nullptr);
  format->enabled = 1;
  XinMenuItem* bold = XinMenuItemCreate("&Bold", nullptr);
  bold->command = kBold;
  bold->enabled = 1;
  bold->checkable = 1;
  XinMenuChildInsert(format, 0, bold);
  // The submenus are complete before they go into the menu. The inserts copy, so a child added to
  // the loose item afterwards would not reach the menu.
  XinMenuItemInsert(menu, 0, file);
  XinMenuItemInsert(menu, 1, format);
  // The menu holds copies by now, so the loose items are the function's own to free.
  for (XinMenuItem* item : {open, separator, save, file, bold, format})
    XinMenuItemFree(item);
  return menu;
}

// The menu commands recorded for one window since the last clear, in order of arrival. Other event
// types are skipped, so activation or paint events do not disturb a comparison.
std::vector<int32_t> MenuCommands(XinWindow* window) {
  std::vector<int32_t> commands;
  for (const XinEvent& event : XinRecordedOf(window))
    if (event.type == XinEventMenuCommand)
      commands.push_back(event.command.command);
  return commands;
}

// Searches depth first and returns the first action whose data is the command, or null. An action
// that opens a submenu is searched through but is never the result itself, and separators are
// passed over.
QAction* ActionOf(QMenu* menu, int32_t command) {
  for (QAction* action : menu->actions()) {
    if (action->menu())
      if (QAction* found = ActionOf(action->menu(), command))
        return found;
    if (!action->isSeparator() && !action->menu() && action->data().toInt() == command)
      return action;
  }
  return nullptr;
}

class XinMenuBarTest : public ::testing::Test {
protected:
  // Runs while host_ still exists. Bars cached under a title such as "Main" would otherwise still
  // be there for the next test, which uses the same title.
  void TearDown() override { XinMenuCacheClear(); }

  QMenuBar* Bar() { return XinHost().main_frame->menuBar(); }

  // Made anew for each test, as the test framework constructs a new fixture every time.
  XinTestHost host_;
};

// Follows one command from the platform action to the recorded event, then checks what the frame
// added to the bar.
TEST_F(XinMenuBarTest, ChosenItemReachesTheMainWindowAsAMenuCommand) {
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  // The window works from its own copy of the record, so the caller frees its menu straight after
  // setting it.
  XinMenuFree(menu);
  QAction* open = ActionOf(XinWindowPlatformMenuGet(XinMainWindowGet()), kOpen);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), QStringLiteral("&Open"));
  // Drops what the setup recorded, so that only the trigger's effect is compared.
  XinRecorded().clear();
  open->trigger();
  EXPECT_EQ(MenuCommands(XinMainWindowGet()), std::vector<int32_t>{kOpen});
  // The frame's bar shows the menus, with the window menu added after them.
  const QList<QAction*> top = Bar()->actions();
  // Two menus come from the record and the third is the frame's, so a record with two top items
  // gives three actions.
  ASSERT_EQ(top.size(), 3);
  EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(top[2]->text(), QStringLiteral("&Window"));
  ASSERT_NE(top[2]->menu(), nullptr);
  const QList<QAction*> standard = top[2]->menu()->actions();
  // The added menu has five entries, Close All being the last at index 4.
  ASSERT_EQ(standard.size(), 5);
  EXPECT_EQ(standard[4]->text(), QStringLiteral("Close Al&l"));
  EXPECT_EQ(standard[4]->data().toInt(), kXinCloseAllCommand);
}

// Enabling has to reach three places: the action, the window's record and the accelerator table.
// The test looks at each of them before or after the change.
TEST_F(XinMenuBarTest, DisabledItemIsGreyedAndWorksOnceEnabled) {
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  QAction* save = ActionOf(XinWindowPlatformMenuGet(XinMainWindowGet()), kSave);
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->isEnabled());
  // Its shortcut is left out of the table while the item is disabled.
  QWidget* viewport = XinHost().main_frame->MdiClient()->viewport();
  // The shortcut is looked up from the widget that has the focus, so the key is sent to the
  // focused document area.
  viewport->setFocus();
  XinRecorded().clear();
  QTest::keyPress(viewport, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(MenuCommands(XinMainWindowGet()).empty());

  XinMenuItemEnable(XinMainWindowGet(), kSave, 1);
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(XinWindowMenuItemGet(XinMainWindowGet(), kSave)->enabled, 1);
  XinRecorded().clear();
  save->trigger();
  QTest::keyPress(viewport, Qt::Key_S, Qt::ControlModifier);
  // One command comes from the trigger and one from Ctrl+S, hence two equal entries. A single
  // entry would mean that the table was not renewed when the item was enabled.
  EXPECT_EQ(MenuCommands(XinMainWindowGet()), (std::vector<int32_t>{kSave, kSave}));
}

// The key goes to the document area and not to the bar, so this covers the accelerator path alone,
// without an action being triggered.
TEST_F(XinMenuBarTest, AcceleratorOfTheBarFiresItsCommand) {
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  QWidget* viewport = XinHost().main_frame->MdiClient()->viewport();
  viewport->setFocus();
  XinRecorded().clear();
  QTest::keyPress(viewport, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(MenuCommands(XinMainWindowGet()), std::vector<int32_t>{kOpen});
}

// Back Tab and Backspace are easily mixed up when keys are translated, so the test sends both and
// expects a command from only one of them.
TEST_F(XinMenuBarTest, BackTabAcceleratorFiresOnShiftTabNotOnBackspace) {
  XinMenu* menu = XinMenuCreate(nullptr);
  XinMenuItem* item = XinMenuItemCreate("&Back", nullptr);
  item->command = kGrey;
  item->enabled = 1;
  XinMenuItemAcceleratorAdd(item, XinKeyBackTab, 0, 0, 0);
  XinMenuItemInsert(menu, 0, item);
  XinMenuItemFree(item);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  QWidget* viewport = XinHost().main_frame->MdiClient()->viewport();
  viewport->setFocus();
  XinRecorded().clear();
  QTest::keyPress(viewport, Qt::Key_Backspace);
  EXPECT_TRUE(MenuCommands(XinMainWindowGet()).empty());
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier set.
  QTest::keyPress(viewport, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(MenuCommands(XinMainWindowGet()), std::vector<int32_t>{kGrey});
}

// A check on a checkable item changes record and action together. On Open, which is not checkable,
// the same call must leave both unchecked, or the two would drift apart.
TEST_F(XinMenuBarTest, CheckChangesOnlyCheckableItems) {
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  QMenu* platform = XinWindowPlatformMenuGet(XinMainWindowGet());
  XinMenuItemCheck(XinMainWindowGet(), kBold, 1);
  EXPECT_TRUE(ActionOf(platform, kBold)->isChecked());
  EXPECT_EQ(XinWindowMenuItemGet(XinMainWindowGet(), kBold)->checked, 1);
  XinMenuItemCheck(XinMainWindowGet(), kOpen, 1);
  EXPECT_EQ(XinWindowMenuItemGet(XinMainWindowGet(), kOpen)->checked, 0);
  EXPECT_FALSE(ActionOf(platform, kOpen)->isChecked());
}

// The same three changes as on the main window, made through a docked window. Each is checked
// twice, in the window's record and on its platform action, since a change could reach one without
// the other.
TEST_F(XinMenuBarTest, ADockedWindowsItemsAreCheckedEnabledAndRenamed) {
  XinWindow* docked = XinTestHost::CreateDocked(4);
  ASSERT_NE(docked, nullptr);
  ASSERT_EQ(docked->kind, XinNativeKind::DockView);
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(docked, menu, 0);
  XinMenuFree(menu);
  QMenu* platform = XinWindowPlatformMenuGet(docked);
  ASSERT_NE(platform, nullptr);
  ASSERT_NE(XinWindowMenuItemGet(docked, kBold), nullptr);
  XinMenuItemCheck(docked, kBold, 1);
  EXPECT_EQ(XinWindowMenuItemGet(docked, kBold)->checked, 1);
  EXPECT_TRUE(ActionOf(platform, kBold)->isChecked());
  XinMenuItemEnable(docked, kSave, 1);
  EXPECT_EQ(XinWindowMenuItemGet(docked, kSave)->enabled, 1);
  EXPECT_TRUE(ActionOf(platform, kSave)->isEnabled());
  XinWindowMenuItemTextSet(docked, kOpen, "&Open...");
  EXPECT_STREQ(XinWindowMenuItemGet(docked, kOpen)->text, "&Open...");
  EXPECT_EQ(ActionOf(platform, kOpen)->text(), QStringLiteral("&Open..."));
  XinWindowDestroy(docked);
  // Delivers what the destruction posted while the host still exists.
  QCoreApplication::sendPostedEvents();
}

// A docked window takes its shortcuts from its own core's table, so setting the menu has to fill
// that table.
TEST_F(XinMenuBarTest, ADockedWindowsMenuGivesItsViewTheAccelerators) {
  XinWindow* docked = XinTestHost::CreateDocked(4);
  ASSERT_NE(docked, nullptr);
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(docked, menu, 0);
  XinMenuFree(menu);
  // Ctrl+O of Open (virtual key 'O', control and virtual flags); Save is disabled, so not in the table.
  const std::vector<XinAcceleratorEntry>& table = docked->core->Accelerators();
  // Of the two accelerators in the sample only Ctrl+O is entered, so the size is 1.
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].command, kOpen);
  EXPECT_EQ(table[0].key, 'O');
  // Control is 8 and virtual key is 1, together 9. The key is the capital 'O' although the item
  // was given 'o'.
  EXPECT_EQ(table[0].flags, 8 | 1);
  XinWindowDestroy(docked);
  QCoreApplication::sendPostedEvents();
}

// The bar follows activation, not the setting of a menu: giving an inactive docked window a menu
// leaves the main bar shown.
TEST_F(XinMenuBarTest, TheFrameShowsADockedDocumentsMenuWhileItsViewIsActive) {
  XinMenu* main = SampleMenu("Main");
  XinWindowMenuSet(XinMainWindowGet(), main, 0);
  XinMenuFree(main);
  QMenu* mainBar = XinWindowPlatformMenuGet(XinMainWindowGet());
  XinWindow* docked = XinTestHost::CreateDocked(4);
  ASSERT_NE(docked, nullptr);
  // Deactivated first, so that the menu set next belongs to a window that is not the active one.
  XinWindowActivate(docked, 0);
  XinMenu* own = XinMenuCreate(nullptr);
  XinMenuItem* edit = XinMenuItemCreate("&Edit", nullptr);
  edit->enabled = 1;
  XinMenuItemInsert(own, 0, edit);
  XinMenuItemFree(edit);
  XinWindowMenuSet(docked, own, 0);
  XinMenuFree(own);
  EXPECT_EQ(XinMenuShownBy(Bar()), mainBar);
  XinWindowActivate(docked, 1);
  EXPECT_EQ(XinMenuShownBy(Bar()), XinWindowPlatformMenuGet(docked));
  ASSERT_FALSE(Bar()->actions().isEmpty());
  EXPECT_EQ(Bar()->actions()[0]->text(), QStringLiteral("&Edit"));
  XinWindowActivate(docked, 0);
  EXPECT_EQ(XinMenuShownBy(Bar()), mainBar);
  // Made active again so that the window is destroyed while its menu is on the bar; the frame then
  // has to go back to the main window's menu by itself.
  XinWindowActivate(docked, 1);
  XinWindowDestroy(docked);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(XinMenuShownBy(Bar()), mainBar) << "the main window's menu once the docked document is gone";
}

// Positions count every entry of the submenu: Open is 0, the separator 1 and Save 2. The position
// must therefore work directly as an index into the submenu's actions.
TEST_F(XinMenuBarTest, LocateGivesTheSubmenuAndPosition) {
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  XinMenuItem* item = nullptr;
  QMenu* submenu = nullptr;
  int32_t position = -1;
  ASSERT_TRUE(XinWindowMenuItemFind(XinMainWindowGet(), kSave, &item, &submenu, &position));
  EXPECT_STREQ(item->text, "&Save");
  EXPECT_EQ(position, 2); // the separator holds a place
  EXPECT_EQ(submenu->actions().at(position)->data().toInt(), kSave);
  // A command that no item has makes the search fail.
  EXPECT_FALSE(XinWindowMenuItemFind(XinMainWindowGet(), 999, &item, &submenu, &position));
  EXPECT_EQ(XinMenuBarOffsetGet(XinMainWindowGet()), 0);
}

// Bars are cached by title alone. A different record with the title "Main" still shows the old bar
// until the rebuild argument is 1.
TEST_F(XinMenuBarTest, CachedTitleShowsTheCachedBarUntilRebuilt) {
  XinMenu* first = SampleMenu("Main");
  XinWindowMenuSet(XinMainWindowGet(), first, 0);
  XinMenuFree(first);
  XinMenu* second = XinMenuCreate("Main");
  XinMenuItem* only = XinMenuItemCreate("&Only", nullptr);
  only->command = 7;
  only->enabled = 1;
  XinMenuItemInsert(second, 0, only);
  XinMenuItemFree(only);
  CXinMenuAcceleratorList accelerators;
  QMenuBar other;
  ASSERT_TRUE(XinMenuBarBuild(second, &other, accelerators, 0, nullptr));
  EXPECT_EQ(other.actions().size(), 3); // the cached bar: File, Format, Window
  // The accelerators come from the cached bar too: the second record has none, so a set list can
  // only hold those of the first.
  EXPECT_TRUE(accelerators.IsSet());
  ASSERT_TRUE(XinMenuBarBuild(second, &other, accelerators, 1, nullptr));
  ASSERT_EQ(other.actions().size(), 2); // Only, Window
  EXPECT_EQ(other.actions()[0]->text(), QStringLiteral("&Only"));
  // After the rebuild the list must be emptied, not left with the shortcuts of the bar it
  // replaced.
  EXPECT_FALSE(accelerators.IsSet());
  XinMenuFree(second);
  EXPECT_FALSE(XinMenuBarBuild(nullptr, &other, accelerators, 0, nullptr));
}

// An item with the window menu's command becomes the window menu itself: it receives the five
// standard entries, and no second one is added, so the bar has one action instead of two.
TEST_F(XinMenuBarTest, OwnWindowMenuGetsNoAddedPopup) {
  XinMenu* menu = XinMenuCreate(nullptr);
  XinMenuItem* windows = XinMenuItemCreate("&Windows", nullptr);
  windows->command = kXinWindowMenuCommand;
  windows->enabled = 1;
  XinMenuItemInsert(menu, 0, windows);
  XinMenuItemFree(windows);
  CXinMenuAcceleratorList accelerators;
  QMenuBar bar;
  ASSERT_TRUE(XinMenuBarBuild(menu, &bar, accelerators, 0, nullptr));
  ASSERT_EQ(bar.actions().size(), 1);
  ASSERT_NE(bar.actions()[0]->menu(), nullptr);
  EXPECT_EQ(bar.actions()[0]->menu()->actions().size(), 5);
  XinMenuFree(menu);
}

// Command 0 asks for the whole menu. The result is a copy that the caller frees, and the window's
// own record must still be there afterwards.
TEST_F(XinMenuBarTest, MenuGetCopiesTheWholeMenuOrASubmenu) {
  XinMenu* menu = SampleMenu("Main");
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  XinMenu* whole = XinWindowMenuGet(XinMainWindowGet(), 0);
  ASSERT_NE(whole, nullptr);
  // Counts the record's own top items, File and Format; the window menu that the frame adds is not
  // part of it.
  EXPECT_EQ(whole->count, 2);
  XinMenuFree(whole);
  EXPECT_NE(XinWindowMenuRecordGet(XinMainWindowGet()), nullptr);
  EXPECT_EQ(XinWindowMenuGet(XinMainWindowGet(), kOpen), nullptr); // no children
  EXPECT_EQ(XinWindowMenuGet(nullptr, 0), nullptr);
}

// Text and status text are separate: the first goes to the action's label, the second to its
// status tip. Both are compared in the record as well.
TEST_F(XinMenuBarTest, TextSetChangesTheItemAndItsEntry) {
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  XinWindowMenuItemTextSet(XinMainWindowGet(), kOpen, "&Open...");
  EXPECT_STREQ(XinWindowMenuItemGet(XinMainWindowGet(), kOpen)->text, "&Open...");
  EXPECT_EQ(ActionOf(XinWindowPlatformMenuGet(XinMainWindowGet()), kOpen)->text(), QStringLiteral("&Open..."));
  XinWindowMenuItemText2Set(XinMainWindowGet(), kOpen, "Opens a file");
  EXPECT_STREQ(XinWindowMenuItemGet(XinMainWindowGet(), kOpen)->text2, "Opens a file");
  EXPECT_EQ(ActionOf(XinWindowPlatformMenuGet(XinMainWindowGet()), kOpen)->statusTip(), QStringLiteral("Opens a file"));
}

//! A pop-up menu of enabled items of the texts and commands.
XinMenu* PopupOf(std::initializer_list<std::pair<const char*, int32_t>> items) {
  // Inserting at the current count appends, so the items keep the order of the list, and the index
  // given to ChooseInNextPopup is the position in that list.
  XinMenu* menu = XinMenuCreate(nullptr);
  for (const auto& [text, command] : items) {
    XinMenuItem* item = XinMenuItemCreate(text, nullptr);
    item->command = command;
    item->enabled = 1;
    XinMenuItemInsert(menu, menu->count, item);
    XinMenuItemFree(item);
  }
  return menu;
}

//! The next pop-up shown chooses its item of the index.
void ChooseInNextPopup(int32_t index) {
  // XinWindowPopupMenu does not return until the menu ends, so the choice is queued beforehand.
  // The timer fires inside the pop-up's own event loop, when the tracked menu exists.
  QTimer::singleShot(0, [index] {
    QMenu* tracked = XinMenuTrackedGet();
    ASSERT_NE(tracked, nullptr);
    tracked->setActiveAction(tracked->actions().at(index));
    QTest::keyClick(tracked, Qt::Key_Return);
  });
}

// Index 1 is the second item, so 12 is both returned and delivered. The same record then serves
// for a second pop-up that is closed without a choice and returns 0.
TEST_F(XinMenuBarTest, PopupReturnsAndDeliversTheChosenCommand) {
  XinMenu* menu = PopupOf({{"&One", 11}, {"&Two", 12}});
  ChooseInNextPopup(1);
  XinRecorded().clear();
  EXPECT_EQ(XinWindowPopupMenu(XinMainWindowGet(), menu, XinPoint{100, 100}), 12);
  // The tracked menu is cleared as soon as the call returns; a pointer left there would lead to a
  // menu that is gone.
  EXPECT_EQ(XinMenuTrackedGet(), nullptr);
  EXPECT_EQ(MenuCommands(XinMainWindowGet()), std::vector<int32_t>{12});
  QTimer::singleShot(0, [] { XinMenuTrackedGet()->close(); });
  EXPECT_EQ(XinWindowPopupMenu(XinMainWindowGet(), menu, XinPoint{100, 100}), 0);
  XinMenuFree(menu);
}

// A push button inside a document window opens the pop-up. The caller still learns the choice, 11,
// but no window is sent a command.
TEST_F(XinMenuBarTest, APopupOnAWindowWithoutCommandsReturnsTheChoiceAndDeliversNothing) {
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  XinRect place{10, 10, 40, 90};
  XinWindowDef buttonDef = XinTestHost::Definition(6, 0, &place);
  buttonDef.kind = XinDefPushButton;
  buttonDef.id = 7;
  buttonDef.parent = document;
  XinWindow* button = nullptr;
  ASSERT_TRUE(XinWindowCreate(&button, &buttonDef));
  ASSERT_EQ(button->kind, XinNativeKind::PushButton);
  XinMenu* menu = PopupOf({{"&One", 11}, {"&Two", 12}});
  ChooseInNextPopup(0);
  XinRecorded().clear();
  EXPECT_EQ(XinWindowPopupMenu(button, menu, XinPoint{100, 100}), 11);
  XinMenuFree(menu);
  EXPECT_TRUE(MenuCommands(button).empty());
  EXPECT_TRUE(MenuCommands(document).empty());
  // Goes through the events of all windows, since a command sent to the main window by mistake
  // would escape the two checks above.
  for (const XinRecordedEvent& recorded : XinRecorded())
    EXPECT_NE(recorded.event.type, XinEventMenuCommand) << "a button window's pop-up delivers no command";
  XinWindowDestroy(document);
  QCoreApplication::sendPostedEvents();
}

//! A document window's event function that lets its window close when asked.
void DestroyOnClose(XinWindow* window, XinEvent* event) {
  // Without this a close request would leave the window alive, and a test could not tell a request
  // that was never sent from one that was ignored.
  if (event->type == XinEventClose)
    XinWindowDestroy(window);
}

TEST_F(XinMenuBarTest, APopupCommandThatClosesItsWindowLeavesNoMenuBehind) {
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  def.handler = DestroyOnClose;
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  // The frame's command that closes every document window.
  XinMenu* menu = PopupOf({{"&Close all", kXinCloseAllCommand}});
  ChooseInNextPopup(0);
  // The menu was a child of the window's widget: it must be gone before the command destroys that.
  EXPECT_EQ(XinWindowPopupMenu(document, menu, XinPoint{100, 100}), kXinCloseAllCommand);
  EXPECT_EQ(XinMenuTrackedGet(), nullptr);
  // From here on the pointer is used only to ask whether the record lives.
  EXPECT_FALSE(XinWindowRecordAlive(document));
  XinMenuFree(menu);
}

// The window is destroyed while its pop-up menu is open (a timer's action, the
// end of the program): the menu ends with it and nothing is chosen.
TEST_F(XinMenuBarTest, APopupWhoseWindowIsDestroyedWhileItIsOpenEndsWithIt) {
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  XinMenu* menu = PopupOf({{"&One", 11}});
  bool endedWithIt = false;
  // Runs inside the pop-up's loop, so the window goes while XinWindowPopupMenu is still waiting on
  // the stack.
  QTimer::singleShot(0, [document, &endedWithIt] {
    // A QPointer turns null when its object is deleted, which makes the end of the menu visible
    // without touching freed memory.
    const QPointer<QMenu> tracked(XinMenuTrackedGet());
    ASSERT_FALSE(tracked.isNull());
    XinWindowDestroy(document);
    // Read straight after the destruction, so the menu has to go together with the window and not
    // some time later.
    endedWithIt = tracked.isNull();
  });
  // An ended menu counts as no choice, so the result is 0 although the item's command is 11.
  EXPECT_EQ(XinWindowPopupMenu(document, menu, XinPoint{100, 100}), 0);
  EXPECT_FALSE(XinWindowRecordAlive(document));
  EXPECT_TRUE(endedWithIt) << "the menu outlived its window";
  EXPECT_EQ(XinMenuTrackedGet(), nullptr);
  XinMenuFree(menu);
}

// A new document is the active one, so the menu set on it takes the place of the main window's on
// the bar. Its command 555 is found through the document only and is delivered to the document.
TEST_F(XinMenuBarTest, ActiveDocumentShowsItsOwnMenuAndReceivesItsCommands) {
  XinMenu* main = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), main, 0);
  XinMenuFree(main);
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  XinMenu* own = XinMenuCreate(nullptr);
  XinMenuItem* edit = XinMenuItemCreate("&Edit", nullptr);
  edit->enabled = 1;
  XinMenuItem* undo = XinMenuItemCreate("&Undo it", nullptr);
  undo->command = 555;
  undo->enabled = 1;
  XinMenuChildInsert(edit, 0, undo);
  XinMenuItemInsert(own, 0, edit);
  XinMenuItemFree(undo);
  XinMenuItemFree(edit);
  XinWindowMenuSet(document, own, 0);
  XinMenuFree(own);
  ASSERT_EQ(XinHost().main_frame->ActiveMDIChildHost(), document->host.data());
  ASSERT_FALSE(Bar()->actions().isEmpty());
  EXPECT_EQ(Bar()->actions()[0]->text(), QStringLiteral("&Edit"));
  EXPECT_NE(XinWindowMenuItemGet(document, 555), nullptr);
  // The lookup is bound to the window it is given and does not fall back to the active document's
  // menu.
  EXPECT_EQ(XinWindowMenuItemGet(XinMainWindowGet(), 555), nullptr);
  XinRecorded().clear();
  ActionOf(XinWindowPlatformMenuGet(document), 555)->trigger();
  std::vector<int32_t> commands;
  for (const XinEvent& event : XinRecordedOf(document))
    if (event.type == XinEventMenuCommand)
      commands.push_back(event.command.command);
  EXPECT_EQ(commands, std::vector<int32_t>{555});
  XinWindowDestroy(document);
  QCoreApplication::sendPostedEvents();
  // Lets the frame take notice that its active document is gone; the bar is compared only after
  // that.
  QCoreApplication::processEvents();
  ASSERT_FALSE(Bar()->actions().isEmpty());
  EXPECT_EQ(Bar()->actions()[0]->text(), QStringLiteral("&File")); // the main window's menu again
}

// A document window's menu may be a copy of the main window's, title and all: building it with
// rebuild replaces the cache's bar of that title, which the main window showed.
TEST_F(XinMenuBarTest, TheMainWindowsBarComesBackAfterADocumentWithACopyOfItsTitledMenuGoes) {
  XinMenu* main = SampleMenu("Main");
  // The 1 asks for a rebuild, so the bar is made new and stored under its title.
  XinWindowMenuSet(XinMainWindowGet(), main, 1);
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  // Same title with rebuild: the new bar takes the place in the cache that the main window's bar
  // had until now.
  XinWindowMenuSet(document, main, 1);
  XinMenuFree(main);
  ASSERT_EQ(XinHost().main_frame->ActiveMDIChildHost(), document->host.data());
  EXPECT_EQ(XinMenuShownBy(Bar()), XinWindowPlatformMenuGet(document));
  XinWindowDestroy(document);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  // The main window's former bar is no longer in the cache, so this must be a bar that belongs to
  // the main window now. Null is tested first, as the comparison below would accept two nulls.
  QMenu* shown = XinMenuShownBy(Bar());
  ASSERT_NE(shown, nullptr) << "the frame shows no bar";
  EXPECT_EQ(shown, XinWindowPlatformMenuGet(XinMainWindowGet()));
  ASSERT_FALSE(Bar()->actions().isEmpty());
  EXPECT_EQ(Bar()->actions()[0]->text(), QStringLiteral("&File"));
  XinRecorded().clear();
  QAction* open = ActionOf(shown, kOpen);
  ASSERT_NE(open, nullptr);
  open->trigger();
  // The right labels are not enough: a bar still tied to the destroyed document would look the
  // same, and only the delivered command tells them apart.
  EXPECT_EQ(MenuCommands(XinMainWindowGet()), std::vector<int32_t>{kOpen}) << "the command reaches the main window";
}

// Three windows share the title "Main", while the cache holds one bar for it. Switching between
// the documents must show a bar that belongs to the window just activated, not merely one with the
// same labels.
TEST_F(XinMenuBarTest, TwoDocumentsWithCopiesOfOneTitledMenuEachShowTheirOwnWhenActivated) {
  XinMenu* main = SampleMenu("Main");
  XinWindowMenuSet(XinMainWindowGet(), main, 1);
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* first = nullptr;
  XinWindow* second = nullptr;
  ASSERT_TRUE(XinWindowCreate(&first, &def));
  XinWindowMenuSet(first, main, 1);
  ASSERT_TRUE(XinWindowCreate(&second, &def));
  XinWindowMenuSet(second, main, 1); // the first window's bar goes from the cache
  XinMenuFree(main);
  // The first document lost its bar when the second one was given its menu, so activating it has
  // to build a new one.
  XinHost().main_frame->MdiClient()->setActiveSubWindow(static_cast<QMdiSubWindow*>(XinHostFrameOf(first)));
  ASSERT_EQ(XinHost().main_frame->ActiveMDIChildHost(), first->host.data());
  QMenu* shown = XinMenuShownBy(Bar());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, XinWindowPlatformMenuGet(first)) << "the first window's bar is built again";
  XinRecorded().clear();
  QAction* open = ActionOf(shown, kOpen);
  ASSERT_NE(open, nullptr);
  open->trigger();
  // All three menus have an Open item with the same command, so the receiving window is what
  // proves whose bar is shown.
  EXPECT_EQ(MenuCommands(first), std::vector<int32_t>{kOpen});
  XinHost().main_frame->MdiClient()->setActiveSubWindow(static_cast<QMdiSubWindow*>(XinHostFrameOf(second)));
  EXPECT_EQ(XinMenuShownBy(Bar()), XinWindowPlatformMenuGet(second));
  // The comparison above would also hold if both sides were null, so the bar is checked on its
  // own.
  EXPECT_NE(XinMenuShownBy(Bar()), nullptr);
  XinWindowDestroy(first);
  XinWindowDestroy(second);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(XinMenuShownBy(Bar()), XinWindowPlatformMenuGet(XinMainWindowGet()));
  EXPECT_NE(XinMenuShownBy(Bar()), nullptr);
}

//! The document window the main window's Open command opened last.
XinWindow* g_opened = nullptr;

//! A main window whose Open command opens a document window showing a copy of the main
//! window's titled menu, built again: the bar of that title, whose pop-up chose Open, goes.
void OpenDocumentOnOpen(XinWindow* window, XinEvent* event) {
  // Recorded before the filter, so every event of the main window appears in the record, those
  // that open nothing included.
  XinRecordEvent(window, event);
  if (event->type != XinEventMenuCommand || event->command.command != kOpen)
    return;
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  if (!XinWindowCreate(&g_opened, &def))
    return;
  // The function gets a copy of its own to free once the new window has been given the menu.
  XinMenu* copy = XinWindowMenuGet(XinMainWindowGet(), 0);
  // The rebuild replaces the bar whose pop-up is still handling the key that led here.
  XinWindowMenuSet(g_opened, copy, 1);
  XinMenuFree(copy);
}

//! Chooses Open by Return in the first pop-up of the main window's sample bar, whose events go to
//! the handler; the pop-up, null once it is freed.
QPointer<QMenu> ChooseOpenFromTheMainBar(XinEventHandler handler) {
  XinMenu* main = SampleMenu("Main");
  XinWindowMenuSet(XinMainWindowGet(), main, 1);
  XinMenuFree(main);
  // Set after the menu, so the handler sees no events of the setup.
  XinMainWindowGet()->event_function = handler;
  // The variable outlives a test, so a window left from an earlier one must not pass for the new
  // one.
  g_opened = nullptr;
  const QList<QAction*> top = XinHost().main_frame->menuBar()->actions();
  if (top.isEmpty() || !top[0]->menu())
    return nullptr;
  QPointer<QMenu> popup = top[0]->menu();
  // Unlike exec, popup returns at once, which lets the key be sent from here.
  popup->popup(QPoint(20, 20));
  popup->setActiveAction(ActionOf(popup, kOpen));
  // The command runs within this call, so whatever the handler does to the bar happens while the
  // pop-up is still handling its key.
  QTest::keyPress(popup.data(), Qt::Key_Return);
  // If the pop-up was deleted during the key event the QPointer is null by now, and the caller
  // checks for that.
  return popup;
}

// Two moments matter: directly after the key event the replaced pop-up must still exist, and once
// pending deletions have run it must be gone. Failing the first would mean use after free, failing
// the second a leak.
TEST_F(XinMenuBarTest, AnItemThatOpensADocumentLeavesItsPopupAliveUntilItsKeyEventReturns) {
  QPointer<QMenu> popup = ChooseOpenFromTheMainBar(OpenDocumentOnOpen);
  EXPECT_TRUE(popup) << "the pop-up was freed under its own key event";
  ASSERT_NE(g_opened, nullptr);
  QCoreApplication::processEvents();
  // Deferred deletions are asked for by type, because processEvents does not carry them out when
  // no event loop is running.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(popup) << "the replaced bar stays once the event has returned";
  ASSERT_EQ(XinHost().main_frame->ActiveMDIChildHost(), g_opened->host.data());
  QMenu* shown = XinMenuShownBy(Bar());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, XinWindowPlatformMenuGet(g_opened));
  // File, Format and the added window menu: the document's bar is complete and no leftover of the
  // replaced one is mixed in.
  ASSERT_EQ(Bar()->actions().size(), 3);
  EXPECT_EQ(Bar()->actions()[0]->text(), QStringLiteral("&File"));
  XinRecorded().clear();
  ActionOf(shown, kBold)->trigger();
  EXPECT_EQ(MenuCommands(g_opened), std::vector<int32_t>{kBold}) << "the rebuilt bar reaches the document";
}

//! The command runs a modal loop, as the report preview does, and a document window opens inside
//! it: the bar is rebuilt from the inner loop, while the pop-up's key event waits below it.
void OpenDocumentInAModalLoopOnOpen(XinWindow* window, XinEvent* event) {
  // Open is not recorded here, since OpenDocumentOnOpen records it when it is called below; each
  // event is thus recorded once.
  if (event->type != XinEventMenuCommand || event->command.command != kOpen) {
    XinRecordEvent(window, event);
    return;
  }
  // A local copy for the timer's call. It stays valid because exec returns only at the quit, 100
  // ms on, long after the call queued with 0.
  XinEvent chosen = *event;
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [window, &chosen] { OpenDocumentOnOpen(window, &chosen); });
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
}

// The harder case of the test above. Qt may carry out a deletion posted inside a nested loop in
// that same loop, so posting it is not enough to keep the pop-up alive until the key event below
// has returned.
TEST_F(XinMenuBarTest, AnItemWhoseCommandRunsAModalLoopLeavesItsPopupAliveUntilItsKeyEventReturns) {
  QPointer<QMenu> popup = ChooseOpenFromTheMainBar(OpenDocumentInAModalLoopOnOpen);
  EXPECT_TRUE(popup) << "the pop-up was freed by the modal loop under its own key event";
  ASSERT_NE(g_opened, nullptr);
  // The key event and the nested loop have both returned, so the old bar may go now.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(popup) << "the replaced bar goes once the event has returned";
  EXPECT_EQ(XinWindowPlatformMenuGet(g_opened), XinMenuShownBy(Bar()));
}

// The record and the window disagree on purpose: the record has Open enabled and Bold unchecked,
// the window has the opposite. The window argument decides which states a newly built bar takes.
TEST_F(XinMenuBarTest, WindowGivesItsCurrentStatesToItemsOfTheSameCommand) {
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  // Changes the window's copy only; the local record keeps its first states, which the second half
  // of the test relies on.
  XinMenuItemEnable(XinMainWindowGet(), kOpen, 0);
  XinMenuItemCheck(XinMainWindowGet(), kBold, 1);
  CXinMenuAcceleratorList accelerators;
  QMenuBar bar;
  ASSERT_TRUE(XinMenuBarBuild(menu, &bar, accelerators, 0, XinMainWindowGet()));
  QMenu* shown = XinMenuShownBy(&bar);
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(ActionOf(shown, kOpen)->isEnabled());
  EXPECT_TRUE(ActionOf(shown, kBold)->isChecked());
  // Without the window the record's own states apply.
  QMenuBar plain;
  ASSERT_TRUE(XinMenuBarBuild(menu, &plain, accelerators, 0, nullptr));
  EXPECT_TRUE(ActionOf(XinMenuShownBy(&plain), kOpen)->isEnabled());
  EXPECT_FALSE(ActionOf(XinMenuShownBy(&plain), kBold)->isChecked());
  XinMenuFree(menu);
}

} // namespace

// The platform entries are brought up to date when a pop-up is about to open, so code may change
// the record directly. The test changes all three File items, each in a different way, and expects
// the actions to follow.
TEST_F(XinMenuBarTest, OpeningPopupRemakesItsItemsFromTheDescription) {
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  QMenu* bar = XinWindowPlatformMenuGet(XinMainWindowGet());
  ASSERT_NE(bar, nullptr);
  QMenu* file = bar->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  // The description itself changes: Save is renamed, enabled and given another
  // command; the separator becomes an item; Open becomes a separator.
  XinMenuItem* items = XinWindowMenuRecordGet(XinMainWindowGet())->items[0].children;
  // Indexes follow the sample: 0 is Open, 1 the separator and 2 Save.
  items[0].separator = 1;
  items[1].separator = 0;
  items[1].command = 610;
  items[1].enabled = 1;
  XinMenuItemTextSet(&items[1], "&Print");
  items[2].command = 611;
  items[2].enabled = 1;
  XinMenuItemTextSet(&items[2], "Save &As");
  // Sends the signal that Qt emits before a menu opens, so the refresh runs without showing
  // anything.
  Q_EMIT file->aboutToShow();
  const QList<QAction*> actions = file->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(actions[0]->isSeparator());
  EXPECT_FALSE(actions[1]->isSeparator());
  EXPECT_EQ(actions[1]->text(), QStringLiteral("&Print"));
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Save &As"));
  EXPECT_TRUE(actions[2]->isEnabled());
  XinRecorded().clear();
  actions[2]->trigger();
  actions[1]->trigger();
  // Triggered in reverse order, so the list also shows that each action carries its own new
  // command.
  EXPECT_EQ(MenuCommands(XinMainWindowGet()), (std::vector<int32_t>{611, 610}));
  // A checked mark set in a nested submenu's description shows as it opens.
  QMenu* format = bar->actions()[1]->menu();
  XinWindowMenuRecordGet(XinMainWindowGet())->items[1].children[0].checked = 1;
  Q_EMIT format->aboutToShow();
  EXPECT_TRUE(format->actions()[0]->isChecked());
}

// The entry's state is worked out as the window menu opens, not when documents come and go. It
// therefore starts enabled and turns grey only at the first aboutToShow.
TEST_F(XinMenuBarTest, CloseAllIsGreyedWhileNoDocumentIsActive) {
  XinMenu* menu = SampleMenu(nullptr);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  const QList<QAction*> top = Bar()->actions();
  ASSERT_EQ(top.size(), 3);
  QMenu* window = top[2]->menu();
  ASSERT_NE(window, nullptr);
  QAction* closeAll = ActionOf(window, kXinCloseAllCommand);
  ASSERT_NE(closeAll, nullptr);
  EXPECT_TRUE(closeAll->isEnabled());
  Q_EMIT window->aboutToShow();
  EXPECT_FALSE(closeAll->isEnabled());
  XinRect rect{10, 10, 110, 210};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  // Makes the document the active one, since that, and not its mere existence, is what the entry
  // depends on.
  XinHost().main_frame->MdiClient()->setActiveSubWindow(static_cast<QMdiSubWindow*>(XinHostFrameOf(document)));
  Q_EMIT window->aboutToShow();
  EXPECT_TRUE(closeAll->isEnabled());
}

// The applications number their menu items from 32768 up: their first item is a command of
// theirs, chosen from the bar or sent by a document window, and never the frame's Close All.
TEST_F(XinMenuBarTest, AnApplicationsFirstItemIsItsOwnCommandAndClosesNoDocument) {
  constexpr int32_t kFirstApplicationTag = 32768;
  XinMenu* menu = XinMenuCreate(nullptr);
  XinMenuItem* refresh = XinMenuItemCreate("&Refresh", nullptr);
  refresh->command = kFirstApplicationTag;
  refresh->enabled = 1;
  XinMenuItemInsert(menu, 0, refresh);
  XinMenuItemFree(refresh);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  // With this handler a close request does destroy the document, so its survival below proves that
  // no request was sent.
  def.handler = DestroyOnClose;
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  XinHost().main_frame->MdiClient()->setActiveSubWindow(static_cast<QMdiSubWindow*>(XinHostFrameOf(document)));
  // The item is looked up by 32768 in the main window's menu; with no title and no children the
  // record has this single item.
  QAction* item = ActionOf(XinWindowPlatformMenuGet(XinMainWindowGet()), kFirstApplicationTag);
  ASSERT_NE(item, nullptr);
  XinRecorded().clear();
  item->trigger();
  EXPECT_TRUE(XinWindowRecordAlive(document)) << "the item is the application's, not the frame's Close All";
  // The application receives its own number unchanged.
  EXPECT_EQ(MenuCommands(XinMainWindowGet()), std::vector<int32_t>{kFirstApplicationTag});
  ASSERT_NE(document->core, nullptr);
  (void)document->core->OnCommand(kFirstApplicationTag); // as a document's shortcut sends it
  EXPECT_TRUE(XinWindowRecordAlive(document));
  // The frame's own Close All still closes the document.
  const QList<QAction*> top = Bar()->actions();
  ASSERT_FALSE(top.isEmpty());
  // The frame adds its window menu after the application's items, so it is the last one on the
  // bar.
  QAction* closeAll = top.back()->menu() ? ActionOf(top.back()->menu(), kXinCloseAllCommand) : nullptr;
  ASSERT_NE(closeAll, nullptr);
  // The counterpart to the checks above: the same document, which outlived both uses of 32768,
  // goes with the frame's own command.
  closeAll->trigger();
  EXPECT_FALSE(XinWindowRecordAlive(document));
}
