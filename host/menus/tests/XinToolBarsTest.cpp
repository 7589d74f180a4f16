/*
 * Checks that the toolbar records, the Qt bars of the main frame and the window menus stay in
 * step. A toolbar is found by its name and a button by its command, and the same command number
 * links the button to a menu item and to the event that the window receives. The tests change one
 * side, through a function call, a triggered action or a change of active window, and then read
 * the other. Owned toolbars follow the active window, while the others are listed in the Toolbars
 * popup and can be saved with the layout.
 */
#include "host/menus/XinToolBars.h"

#include "host/frame/CMainFrame.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps one bitmap file and one settings folder per test, and tracks the toolbars that were made.
// The host is the first member and so is destroyed last, after the folder and the lists.
class XinToolBarsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    QImage image(16, 15, QImage::Format_RGB32);
    image.fill(qRgb(0x40, 0x80, 0xC0));
    ASSERT_TRUE(image.save(folder_.filePath(QStringLiteral("tool.png"))));
    // The profile settings of these tests live in their own folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    // Kept as a member because Add passes a bare pointer into these bytes.
    folder8_ = folder_.path().toLocal8Bit();
  }
  // Runs while the host member is still alive. A toolbar that a test removed with XinToolBarDelete
  // is still in the list, so its record is passed to XinToolBarFree here as well.
  void TearDown() override {
    for (XinToolBar* toolbar : made_)
      XinToolBarFree(toolbar);
    XinMenuCacheClear();
  }

  // A refused creation returns null and is not tracked, so tests can call this for names that must
  // fail.
  XinToolBar* Make(const char* name, int32_t position = 1, int16_t owned = 0) {
    XinToolBar* toolbar = XinToolBarCreate(name, position, 1, 0, 0, owned);
    if (toolbar)
      made_.push_back(toolbar);
    return toolbar;
  }
  // A separator gets no bitmap; the other kinds load the image written in SetUp. The result is 1
  // for an added button and 0 for a refused one.
  int16_t Add(XinToolBar* toolbar, int32_t command, int32_t kind, const char* tooltip = "Tip") {
    const char* bitmap = kind == kXinButtonSeparator ? nullptr : "tool.png";
    return XinToolBarButtonAdd(toolbar, command, kind, bitmap, nullptr, folder8_.constData(), tooltip, "Prompt", 0, 1,
                               0);
  }
  // Needs a living main frame, so it must not be called after a test has destroyed the frame.
  CXinFrameToolbars& Frame() { return *XinFrameToolbars(XinHost().main_frame); }
  // Only for toolbars the frame knows: GetToolbar answers null for other names, and this reads
  // through the result.
  QToolBar* Bar(const char* name) { return Frame().GetToolbar(name)->bar; }

  XinTestHost host_;
  QTemporaryDir folder_;
  QByteArray folder8_;
  std::vector<XinToolBar*> made_;
};

// Keeps the order of arrival, so comparing the whole list checks both which commands came and that
// none came twice.
std::vector<int32_t> MenuCommands() {
  std::vector<int32_t> commands;
  for (const XinEvent& event : XinRecordedOf(XinMainWindowGet()))
    if (event.type == XinEventMenuCommand)
      commands.push_back(event.command.command);
  return commands;
}

TEST_F(XinToolBarsTest, CreateRecordsTheRecordAndFindsItInAnyCase) {
  XinToolBar* toolbar = Make("Standard", -5);
  ASSERT_NE(toolbar, nullptr);
  // The position -5 is not a usable side and is stored as 16.
  EXPECT_EQ(toolbar->position, 16);
  EXPECT_EQ(toolbar->listed, 1);
  EXPECT_EQ(XinToolBarGet("STANDARD"), toolbar);
  // Names are compared without regard to case, so this is a duplicate and is refused, as is a null
  // name.
  EXPECT_EQ(Make("standard"), nullptr);
  EXPECT_EQ(Make(nullptr), nullptr);
  EXPECT_EQ(Frame().GetToolbar("Standard")->id, CXinFrameToolbars::kFirstToolbarId);
  EXPECT_EQ(Make("Second")->persistent, 0); // made after start-up
  // The two refused creations above used up no id, so the second toolbar follows the first
  // directly.
  EXPECT_EQ(Frame().GetToolbar("Second")->id, CXinFrameToolbars::kFirstToolbarId + 1);
}

TEST_F(XinToolBarsTest, TheDockingSideIsAlwaysAllowedAndSideSixteenAllowsAll) {
  // The second argument gives the allowed sides and the third the side to dock at, with 1 for top,
  // 2 for bottom, 4 for left and 8 for right. Here 4 and 1 allow left and top, and the bar starts
  // at the top.
  XinToolBar* left = XinToolBarCreate("LeftOnly", 4, 1, 0, 0, 0);
  ASSERT_NE(left, nullptr);
  made_.push_back(left);
  EXPECT_EQ(Bar("LeftOnly")->allowedAreas(), Qt::LeftToolBarArea | Qt::TopToolBarArea);
  EXPECT_EQ(XinHost().main_frame->toolBarArea(Bar("LeftOnly")), Qt::TopToolBarArea);
  // 16 as the docking side opens all areas, whatever the second argument says, and the bar itself
  // goes to the top.
  XinToolBar* any = XinToolBarCreate("Any", 2, 16, 0, 0, 0);
  ASSERT_NE(any, nullptr);
  made_.push_back(any);
  EXPECT_EQ(Bar("Any")->allowedAreas(), Qt::AllToolBarAreas);
  EXPECT_EQ(XinHost().main_frame->toolBarArea(Bar("Any")), Qt::TopToolBarArea);
  XinToolBar* right = XinToolBarCreate("Right", 2, 8, 0, 0, 0);
  ASSERT_NE(right, nullptr);
  made_.push_back(right);
  EXPECT_EQ(Bar("Right")->allowedAreas(), Qt::BottomToolBarArea | Qt::RightToolBarArea);
  EXPECT_EQ(XinHost().main_frame->toolBarArea(Bar("Right")), Qt::RightToolBarArea);
}

TEST_F(XinToolBarsTest, ButtonsAreAddedByKindAndBadOnesRefused) {
  XinToolBar* toolbar = Make("Standard");
  EXPECT_EQ(Add(toolbar, 10, kXinButtonPlain), 1);
  EXPECT_EQ(Add(toolbar, 0, kXinButtonSeparator), 1);
  EXPECT_EQ(toolbar->buttons[1].bitmap, nullptr);
  // Without a second bitmap name, the second pointer refers to the first bitmap.
  EXPECT_EQ(toolbar->buttons[0].bitmap2, toolbar->buttons[0].bitmap);
  // An unknown kind, a negative command, a bitmap that cannot be found and a null toolbar each
  // give 0. The count of 2 afterwards shows that no half-made button is left behind.
  EXPECT_EQ(Add(toolbar, 11, 7), 0);
  EXPECT_EQ(Add(toolbar, -1, kXinButtonPlain), 0);
  EXPECT_EQ(XinToolBarButtonAdd(toolbar, 12, kXinButtonPlain, "missing.png", nullptr, folder8_.constData(), "", "", 0,
                                1, 0),
            0);
  EXPECT_EQ(XinToolBarButtonAdd(nullptr, 12, kXinButtonPlain, "tool.png", nullptr, folder8_.constData(), "", "", 0, 1,
                                0),
            0);
  EXPECT_EQ(toolbar->button_count, 2);
  ASSERT_EQ(Bar("Standard")->actions().size(), 2);
  EXPECT_TRUE(Bar("Standard")->actions()[1]->isSeparator());
  EXPECT_EQ(XinToolBarButtonExists(10), 1);
  EXPECT_EQ(XinToolBarButtonExists(11), 0);
}

TEST_F(XinToolBarsTest, PressedButtonRoutesItsCommandAndTogglesACheckButton) {
  XinToolBar* toolbar = Make("Standard");
  Add(toolbar, 20, kXinButtonCheck);
  XinRecorded().clear();
  // Triggering the action takes the route of a real press: the command goes to the main window and
  // the check state flips from 0 to 1. It must flip once per press, since a second flip on the way
  // would bring it back to 0.
  Bar("Standard")->actions()[0]->trigger();
  EXPECT_EQ(MenuCommands(), std::vector<int32_t>{20});
  EXPECT_EQ(toolbar->buttons[0].checked, 1);
  EXPECT_TRUE(Bar("Standard")->actions()[0]->isChecked());
  Bar("Standard")->actions()[0]->trigger();
  EXPECT_EQ(toolbar->buttons[0].checked, 0);
}

TEST_F(XinToolBarsTest, AMenuCommandTogglesTheCheckButtonOfItsCommand) {
  XinToolBar* toolbar = Make("Standard");
  Add(toolbar, 20, kXinButtonCheck);
  Add(toolbar, 21, kXinButtonPlain);
  XinRecorded().clear();
  // No button is pressed here, so the toggle has to come from the routing of the command itself.
  XinHost().main_frame->RouteCommand(20); // as a menu item or an accelerator routes it
  EXPECT_EQ(MenuCommands(), std::vector<int32_t>{20});
  EXPECT_EQ(toolbar->buttons[0].checked, 1);
  EXPECT_TRUE(Bar("Standard")->actions()[0]->isChecked());
  XinHost().main_frame->RouteCommand(20);
  EXPECT_EQ(toolbar->buttons[0].checked, 0);
  XinHost().main_frame->RouteCommand(21);
  EXPECT_EQ(toolbar->buttons[1].checked, 0) << "a plain button has no checked state";
}

//! A main window whose command 20 deletes the toolbar "Standard".
void DeleteStandardOnCommand(XinWindow* window, XinEvent* event) {
  // Recorded before the deletion, so the test can still see that the command arrived.
  XinRecordEvent(window, event);
  if (event->type == XinEventMenuCommand && event->command.command == 20)
    (void)XinToolBarDelete("Standard");
}

TEST_F(XinToolBarsTest, AButtonWhoseCommandDeletesItsToolbarOutlivesItsClick) {
  XinToolBar* toolbar = Make("Standard");
  Add(toolbar, 20, kXinButtonPlain);
  // From here on the deletion happens inside the handling of the button's own click.
  XinMainWindowGet()->event_function = DeleteStandardOnCommand;
  // The frame is shown so that the button is a visible widget that can take a mouse click.
  XinHost().main_frame->show();
  // These pointers turn null when their widget is destroyed, which lets the test tell a removed
  // toolbar from a freed one.
  QPointer<QToolBar> bar = Bar("Standard");
  QPointer<QWidget> button = bar->widgetForAction(bar->actions()[0]);
  ASSERT_NE(button, nullptr);
  XinRecorded().clear();
  QTest::mouseClick(button.data(), Qt::LeftButton);
  EXPECT_EQ(MenuCommands(), std::vector<int32_t>{20});
  EXPECT_TRUE(button) << "the button was freed under its own click";
  EXPECT_EQ(Frame().GetToolbar("Standard"), nullptr);
  // Deferred deletions wait for the event loop, which does not run here, so they are sent by hand.
  // Up to this point the frame has forgotten the toolbar while its widgets still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(bar) << "the removed toolbar stays once the click has returned";
}

TEST_F(XinToolBarsTest, RadioButtonClearsOnlyItsContiguousGroup) {
  XinToolBar* toolbar = Make("Align");
  Add(toolbar, 31, kXinButtonRadio);
  Add(toolbar, 32, kXinButtonRadio);
  // The plain button ends the first radio group, so 31 and 32 form one group and 34 stands alone.
  Add(toolbar, 33, kXinButtonPlain);
  Add(toolbar, 34, kXinButtonRadio);
  XinToolBarButtonCheck(31, 1);
  XinToolBarButtonCheck(34, 1);
  // Clears 31, its neighbour in the group, but the search stops at the plain button and leaves 34
  // checked.
  XinToolBarButtonCheck(32, 1);
  EXPECT_EQ(toolbar->buttons[0].checked, 0);
  EXPECT_EQ(toolbar->buttons[1].checked, 1);
  EXPECT_EQ(toolbar->buttons[3].checked, 1); // alone behind a plain button
  // A radio button can also be unchecked directly, which leaves its group with none checked.
  XinToolBarButtonCheck(32, 0);
  EXPECT_EQ(toolbar->buttons[1].checked, 0);
}

TEST_F(XinToolBarsTest, EnablingACommandUpdatesButtonAndMenuItem) {
  XinMenu* menu = XinMenuCreate(nullptr);
  XinMenuItem* item = XinMenuItemCreate("&Print", nullptr);
  item->command = 40;
  item->enabled = 1;
  XinMenuItem* other = XinMenuItemCreate("&Only menu", nullptr);
  other->command = 41;
  other->enabled = 1;
  XinMenuItemInsert(menu, 0, item);
  XinMenuItemInsert(menu, 1, other);
  // The items and the menu are freed once handed over, so the checks below fetch the window's own
  // items by command and do not use these pointers.
  XinMenuItemFree(item);
  XinMenuItemFree(other);
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  XinToolBar* toolbar = Make("Standard");
  Add(toolbar, 40, kXinButtonPlain);
  // One call by command number has to reach the button record, the Qt action and the menu item.
  XinToolBarControlEnable(40, 0);
  EXPECT_EQ(toolbar->buttons[0].enabled, 0);
  EXPECT_FALSE(Bar("Standard")->actions()[0]->isEnabled());
  EXPECT_EQ(XinWindowMenuItemGet(XinMainWindowGet(), 40)->enabled, 0);
  XinToolBarControlEnable(41, 0); // a command only the menu carries
  EXPECT_EQ(XinWindowMenuItemGet(XinMainWindowGet(), 41)->enabled, 0);
  // Command 41 was inserted at position 1, hence the second action.
  EXPECT_FALSE(XinWindowPlatformMenuGet(XinMainWindowGet())->actions()[1]->isEnabled());
  XinMenuItemEnable(XinMainWindowGet(), 40, 1); // the menu operation updates the button too
  EXPECT_EQ(toolbar->buttons[0].enabled, 1);
}

TEST_F(XinToolBarsTest, ControlEnableUpdatesActiveDockViewMenu) {
  // Gives a window a menu with the single enabled command 40. Both windows carry the same command,
  // so the test can tell which of the two menus was changed.
  const auto menuOfCommand40 = [](XinWindow* window) {
    XinMenu* menu = XinMenuCreate(nullptr);
    XinMenuItem* item = XinMenuItemCreate("&Print", nullptr);
    item->command = 40;
    item->enabled = 1;
    XinMenuItemInsert(menu, 0, item);
    XinMenuItemFree(item);
    XinWindowMenuSet(window, menu, 0);
    XinMenuFree(menu);
  };
  menuOfCommand40(XinMainWindowGet());
  XinWindow* docked = XinTestHost::CreateDocked(4);
  ASSERT_NE(docked, nullptr);
  ASSERT_EQ(docked->kind, XinNativeKind::DockView);
  menuOfCommand40(docked);
  XinHost().active_docked_window = docked;

  XinToolBarControlEnable(40, 0);
  EXPECT_EQ(XinWindowMenuItemGet(docked, 40)->enabled, 0);
  EXPECT_FALSE(XinWindowPlatformMenuGet(docked)->actions()[0]->isEnabled());
  // The active docking view decided, so the same command in the main window's menu is untouched.
  EXPECT_EQ(XinWindowMenuItemGet(XinMainWindowGet(), 40)->enabled, 1);
  XinWindowDestroy(docked);
  // Lets the work posted by the destruction run before the next call looks for the deciding
  // window.
  QCoreApplication::sendPostedEvents();
  XinToolBarControlEnable(40, 0); // the docking view is gone: the main window's menu decides
  EXPECT_EQ(XinWindowMenuItemGet(XinMainWindowGet(), 40)->enabled, 0);
}

TEST_F(XinToolBarsTest, ToolBarShowAtPositionDocksThere) {
  ASSERT_NE(Make("Standard"), nullptr);
  ASSERT_EQ(XinHost().main_frame->toolBarArea(Bar("Standard")), Qt::TopToolBarArea);
  XinToolBarShow("Standard", 1, 8); // shown already: it keeps its place
  EXPECT_EQ(XinHost().main_frame->toolBarArea(Bar("Standard")), Qt::TopToolBarArea);
  // The position counts only when a hidden toolbar is shown, so it has to be hidden before it can
  // move.
  XinToolBarShow("Standard", 0, 8);
  XinToolBarShow("Standard", 1, 8);
  EXPECT_FALSE(Bar("Standard")->isHidden());
  EXPECT_EQ(XinHost().main_frame->toolBarArea(Bar("Standard")), Qt::RightToolBarArea);
  // The toolbar was made with the top as its only allowed side, so showing it on the right has to
  // widen the allowed areas too.
  EXPECT_TRUE(Bar("Standard")->allowedAreas() & Qt::RightToolBarArea);
  XinToolBarShow("Standard", 0, 2);
  XinToolBarShow("Standard", 1, 2);
  EXPECT_EQ(XinHost().main_frame->toolBarArea(Bar("Standard")), Qt::BottomToolBarArea);
}

TEST_F(XinToolBarsTest, OwnedToolbarIsHiddenAtOnceAndOnlyItsOwnerHidesIt) {
  // The last argument makes it an owned toolbar, which starts hidden and stays out of the toolbar
  // list.
  XinToolBar* toolbar = Make("Tools", 1, 1);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->listed, 0);
  EXPECT_TRUE(Bar("Tools")->isHidden());
  XinWindow* owner = XinMainWindowGet();
  XinWindow* stranger = XinScreenWindowGet();
  // The window that shows an owned toolbar is recorded as its owner.
  Frame().ShowToolbar("Tools", true, owner, false);
  EXPECT_FALSE(Bar("Tools")->isHidden());
  EXPECT_EQ(toolbar->owner, owner);
  // A hide request from another window is ignored, so one window cannot take away the toolbar of
  // another.
  Frame().ShowToolbar("Tools", false, stranger, false);
  EXPECT_FALSE(Bar("Tools")->isHidden());
  Frame().ShowToolbar("Tools", false, owner, true);
  EXPECT_TRUE(Bar("Tools")->isHidden());
  EXPECT_EQ(Frame().GetToolbar("Tools")->visible, 0);
}

TEST_F(XinToolBarsTest, ToolTipIsCutTo79Characters) {
  XinToolBar* toolbar = Make("Standard");
  const std::string tip(100, 'x');
  Add(toolbar, 50, kXinButtonPlain, tip.c_str());
  // The 100 characters are cut to 79 both in the frame's lookup and on the action itself.
  EXPECT_EQ(Frame().ToolTip(50).size(), 79);
  EXPECT_EQ(Bar("Standard")->actions()[0]->toolTip().size(), 79);
  // No button has command 51, so the text is empty.
  EXPECT_TRUE(Frame().ToolTip(51).isEmpty());
  QString prompt;
  EXPECT_EQ(Frame().GetButtonPrompt(50, &prompt), 1);
  EXPECT_EQ(prompt, QStringLiteral("Prompt"));
}

TEST_F(XinToolBarsTest, ToolbarsPopupListsToolbarsAndTheStatusBar) {
  // A plain menu stands in for the menu bar, and the popup is added to it as a submenu.
  QMenu bar;
  Make("Hidden", 1, 1); // owned toolbars are not listed
  ASSERT_TRUE(Frame().BuildToolbarsMenu(&bar)); // the status bar alone is listed
  QMenu* popup = bar.actions()[0]->menu();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(bar.actions()[0]->text(), QStringLiteral("&Toolbars"));
  QAction* customize = popup->actions().last();
  EXPECT_EQ(customize->data().toInt(), CXinFrameToolbars::kCustomizeCommand);
  // With only an owned toolbar present there is nothing to customize. Once "Standard" exists, the
  // same entry is enabled below.
  EXPECT_FALSE(customize->isEnabled());

  Make("Standard");
  QMenu second;
  ASSERT_TRUE(Frame().BuildToolbarsMenu(&second));
  const QList<QAction*> items = second.actions()[0]->menu()->actions();
  ASSERT_GE(items.size(), 5);
  EXPECT_EQ(items[0]->text(), QStringLiteral("Standard"));
  EXPECT_EQ(items[0]->data().toInt(), CXinFrameToolbars::kToolbarCommand);
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_EQ(items[2]->data().toInt(), CXinFrameToolbars::kStatusBarCommand);
  EXPECT_TRUE(items.last()->isEnabled());
  // Choosing the toolbar's entry hides it.
  items[0]->trigger();
  EXPECT_TRUE(Bar("Standard")->isHidden());
  EXPECT_EQ(Frame().GetToolbar("Standard")->visible, 0);
}

TEST_F(XinToolBarsTest, LayoutIsSavedUnderTheProfileAndRestored) {
  // Only a toolbar made while the host is starting becomes persistent, so the flag is set around
  // the first creation and cleared before the second.
  XinHost().starting = 1;
  XinToolBar* kept = Make("Standard");
  XinHost().starting = 0;
  XinToolBar* later = Make("Later");
  ASSERT_EQ(kept->persistent, 1);
  ASSERT_EQ(later->persistent, 0);
  // Hidden and large buttons are the states to be saved, chosen so that they differ from what is
  // set before loading.
  XinToolBarShow("Standard", 0, 1);
  Frame().large_buttons = true;
  XinDockStateSave();
  EXPECT_TRUE(Bar("Later")->isHidden()); // made after start-up: left out of the layout

  {
    // The two places are separate: the bar layout is a key under the profile name, and the options
    // are a group of their own.
    QSettings settings;
    EXPECT_TRUE(settings.contains(QStringLiteral("KrHostTest/ControlBars")));
    settings.beginGroup(QStringLiteral("KrHostTest-ToolBarManager"));
    EXPECT_TRUE(settings.contains(QStringLiteral("ToolTips")));
    EXPECT_TRUE(settings.contains(QStringLiteral("CoolLook")));
    EXPECT_TRUE(settings.value(QStringLiteral("LargeButtons")).toBool());
  }
  // Turns both saved states around, so that the checks after the load can pass only if the stored
  // values were really applied.
  XinToolBarShow("Standard", 1, 1);
  Frame().large_buttons = false;
  EXPECT_FALSE(Bar("Standard")->isHidden());
  XinToolBarStateLoad();
  EXPECT_TRUE(Bar("Standard")->isHidden());
  EXPECT_EQ(Frame().GetToolbar("Standard")->visible, 0);
  EXPECT_TRUE(Frame().large_buttons);
}

TEST_F(XinToolBarsTest, CustomizeShowsAndHidesToolbars) {
  Make("Standard");
  // The dialog is modal and the routed command returns only when it closes. The timer therefore
  // fires inside the dialog's own event loop, unchecks the first toolbar and accepts.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Customize"));
    auto* tree = dialog->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    dialog->accept();
  });
  XinHost().main_frame->RouteCommand(CXinFrameToolbars::kCustomizeCommand);
  EXPECT_TRUE(Bar("Standard")->isHidden());
}

// The frame is destroyed while its Customize dialog is up (the end of the
// program): the dialog ends with it, and nothing of the frame is touched after.
TEST_F(XinToolBarsTest, CustomizeEndsWithAFrameDestroyedWhileItRuns) {
  Make("Standard");
  bool endedWithIt = false;
  QTimer::singleShot(0, [&endedWithIt] {
    const QPointer<QWidget> dialog(QApplication::activeModalWidget());
    ASSERT_FALSE(dialog.isNull());
    // Deletes the frame while its Customize call is still on the stack. The guarded dialog pointer
    // tells right afterwards whether the dialog went with it.
    delete XinHost().main_frame.data();
    endedWithIt = dialog.isNull();
  });
  Frame().Customize();
  // The frame and its toolbars are gone here, so only the host's guarded pointer is asked.
  EXPECT_TRUE(XinHost().main_frame.isNull());
  EXPECT_TRUE(endedWithIt) << "the dialog outlived its frame";
}

TEST_F(XinToolBarsTest, DeleteRemovesTheToolbar) {
  Make("Standard");
  // The name is matched in any case. A second deletion finds nothing and answers 0.
  EXPECT_EQ(XinToolBarDelete("standard"), 1);
  EXPECT_EQ(XinToolBarGet("Standard"), nullptr);
  EXPECT_EQ(XinToolBarDelete("Standard"), 0);
}

TEST_F(XinToolBarsTest, StatusTextIsKeptOrOnlyShown) {
  XinStatusBarTextSet("Ready to go");
  EXPECT_STREQ(XinStatusBarTextGet(), "Ready to go");
  EXPECT_EQ(XinHost().main_frame->StatusText(), QStringLiteral("Ready to go"));
  // Changes what the frame displays but not the kept text, which is still "Ready to go"
  // afterwards.
  XinStatusBarTextShow("Passing");
  EXPECT_EQ(XinHost().main_frame->StatusText(), QStringLiteral("Passing"));
  EXPECT_STREQ(XinStatusBarTextGet(), "Ready to go");
  char* owned = nullptr;
  XinStatusPaneTextSet(&owned, "pane");
  EXPECT_STREQ(owned, "pane");
  // A null text clears the pane and sets the caller's pointer back to null.
  XinStatusPaneTextSet(&owned, nullptr);
  EXPECT_EQ(owned, nullptr);
}

TEST_F(XinToolBarsTest, ActiveWindowShowsItsOwnToolbarsAndHidesThemWhenLeft) {
  Make("Tools", 1, 1);
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  def.toolbars = "Tools";
  XinWindow* owner = nullptr;
  ASSERT_TRUE(XinWindowCreate(&owner, &def));
  // The second window names no toolbars, so making it active has to hide those of the first.
  def.toolbars = nullptr;
  XinWindow* other = nullptr;
  ASSERT_TRUE(XinWindowCreate(&other, &def));
  // Activation shows the toolbars named in the window's definition and makes that window their
  // owner.
  XinHost().main_frame->SetActiveCore(owner->core);
  EXPECT_FALSE(Bar("Tools")->isHidden());
  EXPECT_EQ(XinToolBarGet("Tools")->owner, owner);
  XinHost().main_frame->SetActiveCore(other->core);
  EXPECT_TRUE(Bar("Tools")->isHidden());
}

TEST_F(XinToolBarsTest, AToolbarNameTheFrameDoesNotKnowShowsNothing) {
  XinToolBar* known = Make("Tools", 1, 1);
  Add(known, 70, kXinButtonCheck);
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  // Names are separated by line breaks. The unknown one comes first, to show that it does not stop
  // the one after it.
  def.toolbars = "Nowhere\nTools";
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  const int before = int(XinHost().main_frame->findChildren<QToolBar*>().size());
  XinHost().main_frame->SetActiveCore(window->core);
  EXPECT_FALSE(Bar("Tools")->isHidden());
  EXPECT_EQ(Frame().GetToolbar("Nowhere"), nullptr);
  // An equal count shows that no empty bar was made for the unknown name.
  EXPECT_EQ(int(XinHost().main_frame->findChildren<QToolBar*>().size()), before);
  // With no active window the owned toolbar is hidden, just as when another window takes over.
  XinHost().main_frame->SetActiveCore(nullptr);
  EXPECT_TRUE(Bar("Tools")->isHidden());
}

TEST_F(XinToolBarsTest, DockingWindowsAreListedAndLeftOutOfTheLayoutWhenMadeLater) {
  XinRect rect{0, 0, 300, 180};
  XinWindowDef def = XinTestHost::Definition(5, 0, &rect);
  def.dock_side = 4;
  def.title = "";
  XinWindow* untitled = nullptr;
  ASSERT_TRUE(XinWindowCreate(&untitled, &def));
  def.title = "Explorer";
  XinWindow* explorer = nullptr;
  ASSERT_TRUE(XinWindowCreate(&explorer, &def));
  QMenu bar;
  ASSERT_TRUE(Frame().BuildToolbarsMenu(&bar));
  const QList<QAction*> items = bar.actions()[0]->menu()->actions();
  ASSERT_FALSE(items.isEmpty());
  // The untitled window gets no item and does not shift the next one's command.
  EXPECT_EQ(items[0]->text(), QStringLiteral("Explorer"));
  // "Explorer" was made second but still carries the first docking command, because the untitled
  // window uses none.
  EXPECT_EQ(items[0]->data().toInt(), CXinFrameToolbars::kDockingCommand);
  XinRecorded().clear();
  items[0]->trigger();
  // The window's host sits somewhere inside the dock widget, so the parents are climbed until one
  // is found.
  QWidget* dock = explorer->host->parentWidget();
  while (dock && !qobject_cast<QDockWidget*>(dock))
    dock = dock->parentWidget();
  ASSERT_NE(dock, nullptr);
  EXPECT_TRUE(dock->isHidden());
  // The same entry works as a toggle: the first trigger hid the dock, this one shows it again.
  items[0]->trigger();
  EXPECT_FALSE(dock->isHidden());
  XinDockStateSave();
  EXPECT_TRUE(dock->isHidden()); // made after start-up
}

TEST_F(XinToolBarsTest, ConfigurePostsTheCustomisationToTheFrame) {
  Make("Standard");
  bool shown = false;
  QTimer watcher;
  // The moment the dialog appears is not known in advance, so the timer looks for it every 5
  // milliseconds and cancels it once found.
  watcher.setInterval(5);
  QObject::connect(&watcher, &QTimer::timeout, [&shown] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = dialog->windowTitle() == QStringLiteral("Customize");
      dialog->reject();
    }
  });
  watcher.start();
  XinToolBarConfigure();
  EXPECT_FALSE(shown); // posted: nothing runs before the event loop
  EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 5000));
  EXPECT_FALSE(Bar("Standard")->isHidden()); // cancelled: nothing changes
}

TEST_F(XinToolBarsTest, WindowsSharingAToolbarKeepTheirOwnButtonStates) {
  XinToolBar* toolbar = Make("Shared", 1, 1);
  Add(toolbar, 60, kXinButtonCheck);
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  def.toolbars = "Shared";
  XinWindow* first = nullptr;
  XinWindow* second = nullptr;
  ASSERT_TRUE(XinWindowCreate(&first, &def));
  ASSERT_TRUE(XinWindowCreate(&second, &def));
  CMainFrame* frame = XinHost().main_frame;
  frame->SetActiveCore(first->core);
  // Both windows use the same toolbar record, so each one's button states have to be put away when
  // it is left and brought back when it returns. The first leaves with 1, the second with 0, and
  // switching back gives 1 and then 0 again.
  XinToolBarButtonCheck(60, 1);
  frame->SetActiveCore(second->core);
  XinToolBarButtonCheck(60, 0);
  frame->SetActiveCore(first->core);
  EXPECT_EQ(toolbar->buttons[0].checked, 1);
  EXPECT_TRUE(Bar("Shared")->actions()[0]->isChecked());
  frame->SetActiveCore(second->core);
  EXPECT_EQ(toolbar->buttons[0].checked, 0);
}

// A menu of items with these commands, enabled and checkable as given.
XinMenu* MenuOf(std::initializer_list<std::pair<int32_t, int16_t>> items) {
  XinMenu* menu = XinMenuCreate(nullptr);
  int32_t position = 0;
  for (const auto& [command, enabled] : items) {
    XinMenuItem* item = XinMenuItemCreate("&Item", nullptr);
    item->command = command;
    item->enabled = enabled;
    // Lets the item carry a check mark, which the state update passes on to the button.
    item->checkable = 1;
    XinMenuItemInsert(menu, position++, item);
    XinMenuItemFree(item);
  }
  return menu;
}

TEST_F(XinToolBarsTest, ButtonsTakeTheStateOfTheDecidingWindowsMenuItemElseTheirOwn) {
  XinMenu* menu = MenuOf({{40, 0}});
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  XinToolBar* toolbar = Make("Standard");
  Add(toolbar, 40, kXinButtonCheck);
  Add(toolbar, 41, kXinButtonPlain);
  Add(toolbar, 56000, kXinButtonPlain); // above the commands the update covers
  // Written straight into the record, so the Qt action does not change until the next state
  // update.
  toolbar->buttons[1].enabled = 0;
  QList<QAction*> actions = Bar("Standard")->actions();
  // The button's record is still enabled, so if the update covered this command it would switch
  // the action back on. Staying disabled shows that it was passed over.
  actions[2]->setEnabled(false);
  Frame().UpdateCommandStates();
  EXPECT_FALSE(actions[0]->isEnabled()); // the menu item's word, not the button's
  EXPECT_FALSE(actions[0]->isChecked());
  EXPECT_FALSE(actions[1]->isEnabled()); // no item: the button's own word
  EXPECT_FALSE(actions[2]->isEnabled());
  // The update changes only the Qt action. The button's own record keeps its value for windows
  // whose menu lacks the command.
  EXPECT_EQ(toolbar->buttons[0].enabled, 1);

  // This is the window's own item, so writing its fields changes the menu that the next update
  // reads.
  XinMenuItem* item = XinWindowMenuItemGet(XinMainWindowGet(), 40);
  item->enabled = 1;
  item->checked = 1;
  host_.App().OnIdle(0); // the host's idle time runs the update
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_TRUE(actions[0]->isChecked());
  // The check mark on the action comes from the menu item, while the button's record still says
  // unchecked.
  EXPECT_EQ(toolbar->buttons[0].checked, 0);
}

TEST_F(XinToolBarsTest, AnActiveDocumentWindowDecidesWithItsOwnMenu) {
  // The main window's menu disables 40 and the child's menu disables only 42. Whichever button
  // ends up disabled shows which menu was asked.
  XinMenu* mainMenu = MenuOf({{40, 0}});
  XinWindowMenuSet(XinMainWindowGet(), mainMenu, 0);
  XinMenuFree(mainMenu);
  XinToolBar* toolbar = Make("Standard");
  Add(toolbar, 40, kXinButtonPlain);
  Add(toolbar, 42, kXinButtonPlain);
  XinRect rect{10, 10, 210, 310};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinMenu* childMenu = MenuOf({{42, 0}});
  def.menu = childMenu;
  XinWindow* child = nullptr;
  ASSERT_TRUE(XinWindowCreate(&child, &def));
  XinWindowMenuSet(child, childMenu, 0);
  XinMenuFree(childMenu);
  // The update can follow the child's menu only if the new window is the active one.
  ASSERT_NE(XinHost().main_frame->ActiveMDIChildHost(), nullptr);
  Frame().UpdateCommandStates();
  const QList<QAction*> actions = Bar("Standard")->actions();
  EXPECT_TRUE(actions[0]->isEnabled()); // the child's menu has no 40: the button's own word
  EXPECT_FALSE(actions[1]->isEnabled());
}

TEST_F(XinToolBarsTest, RightClickOnAToolbarOrTheMenuBarOffersTheToolbarsPopup) {
  Make("Standard");
  CMainFrame* frame = XinHost().main_frame;
  XinMenu* menu = MenuOf({{40, 1}});
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  frame->show();
  // Lets the layout settle, as the click positions below are taken from the widgets' sizes.
  QApplication::processEvents();
  for (QWidget* target : {static_cast<QWidget*>(Bar("Standard")), static_cast<QWidget*>(frame->menuBar())}) {
    ASSERT_TRUE(target->isVisible());
    // Aims 2 pixels inside the right edge, beyond the buttons and menu items, and converts to
    // frame coordinates because the event is sent to the frame, which has to work out what lies
    // under it.
    const QPoint at = target->mapTo(frame, QPoint(target->width() - 2, target->height() / 2));
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, frame->mapToGlobal(at));
    QCoreApplication::sendEvent(frame, &click);
    // The popup does not block: sendEvent has returned and the menu is still open, so it can be
    // inspected here.
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr) << target->metaObject()->className();
    ASSERT_EQ(popup->actions().size(), 1);
    EXPECT_EQ(popup->actions()[0]->text(), QStringLiteral("&Toolbars"));
    EXPECT_EQ(popup->actions()[0]->menu()->actions()[0]->text(), QStringLiteral("Standard"));
    // Closed before the next round, or the menu bar's turn could find the popup left by the
    // toolbar.
    popup->close();
    QApplication::processEvents();
  }
}

} // namespace

namespace {

TEST_F(XinToolBarsTest, ASecondBitmapOfTheSameNameHoldsNoUseOfItsOwn) {
  XinToolBar* toolbar = Make("Same");
  ASSERT_NE(toolbar, nullptr);
  ASSERT_TRUE(XinToolBarButtonAdd(toolbar, 71, kXinButtonPlain, "tool.png", nullptr, folder8_.constData(), "", "", 0, 1,
                                  0));
  // Button 71 already uses the cached image, so this count is the baseline that the second button
  // is measured against.
  const int32_t uses = toolbar->buttons[0].bitmap->cached->uses;
  // Gives the same name for both bitmaps. The two pointers end up equal and the count rises by
  // one, not two, which matches the single use given back when the button is freed.
  ASSERT_TRUE(XinToolBarButtonAdd(toolbar, 72, kXinButtonPlain, "tool.png", "tool.png", folder8_.constData(), "", "",
                                  0, 1, 0));
  EXPECT_EQ(toolbar->buttons[1].bitmap, toolbar->buttons[1].bitmap2);
  EXPECT_EQ(toolbar->buttons[1].bitmap->cached->uses, uses + 1) << "one use for the button, as it frees one";
}

} // namespace
