/*
 * Starts the host application and checks how the main frame begins, idles, routes commands, finds
 * menu prompts, resizes its windows and ends. Most tests share a fixture that holds a running
 * host; they send a command or message to the frame and then read the recorded events to see which
 * window received it. Document makes and activates an MDI child, because routing and prompts
 * depend on the active child and on whether it has a menu of its own. The tests of CROVEDOApp's
 * own start and end build the application themselves after resetting the host state. The stretch
 * tests use a host without workbook tabs.
 */
#include "host/frame/CMainFrame.h"

#include "host/frame/CROVEDOApp.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinWindowRecord.h"
#include "host/services/XinDialogs.h"
#include "host/services/XinFiles.h"
#include "host/services/XinHelp.h"
#include "host/menus/XinMenuBar.h"
#include "host/menus/XinMenus.h"
#include "host/tests/XinTestHost.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the order of delivery and repeats, so comparing with a one-element list also proves that
// the command came only once. A window that received none gives an empty list.
std::vector<int32_t> CommandsOf(XinWindow* window) {
  std::vector<int32_t> commands;
  for (const XinEvent& event : XinRecordedOf(window))
    if (event.type == XinEventMenuCommand)
      commands.push_back(event.command.command);
  return commands;
}

// The host lives as long as the fixture object, which GoogleTest makes anew for each test.
class CMainFrameTest : public ::testing::Test {
protected:
  CMainFrame* Frame() { return XinHost().main_frame.data(); }
  // Makes a document window (border 3) 200 wide and 100 high and makes it the active child. With a
  // null menu the window uses the main window's menu; with a non-null one it counts as having its
  // own.
  XinWindow* Document(XinMenu* menu = nullptr) {
    XinRect rect{10, 10, 110, 210};
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
    def.menu = menu;
    XinWindow* window = nullptr;
    EXPECT_TRUE(XinWindowCreate(&window, &def));
    // Commands are routed by the active subwindow, so the activation is made explicit rather than
    // left to creation. The cast relies on border 3 giving a frame that is a QMdiSubWindow.
    if (window)
      XinHost().main_frame->MdiClient()->setActiveSubWindow(static_cast<QMdiSubWindow*>(XinHostFrameOf(window)));
    // Empties the record for all windows, not just the new one, so a test that needs earlier
    // events must read them before it calls Document.
    XinRecorded().clear();
    return window;
  }
  XinTestHost host_;
};

TEST_F(CMainFrameTest, StartUpMakesTheMainAndScreenRecordsAndDeliversTheFirstEvent) {
  XinWindow* main = XinMainWindowGet();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->kind, XinNativeKind::Main);
  EXPECT_EQ(main->tag, kXinWindowTag);
  ASSERT_NE(XinScreenWindowGet(), nullptr);
  EXPECT_EQ(XinScreenWindowGet()->kind, XinNativeKind::Screen);
  EXPECT_EQ(XinHost().main_alive, 1);
  // The first event has already returned by now; while it runs, the main window's OnClose does
  // nothing.
  EXPECT_EQ(XinHost().first_event_running, 0);
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Host test"));
  EXPECT_EQ(Frame()->MdiClient()->viewMode(), QMdiArea::TabbedView);
  // No idle round has run yet, so the first repaint and the end of the wait cursor are both still
  // to come. The next test runs that round.
  EXPECT_EQ(Frame()->needs_first_repaint, 1);
  EXPECT_EQ(XinHost().wait_cursor_shown, 1);
}

TEST_F(CMainFrameTest, FirstIdleEndsTheWaitCursorAndRepaintsOnce) {
  XinHost().application->OnIdle(0);
  EXPECT_EQ(XinHost().wait_cursor_shown, 0);
  EXPECT_EQ(Frame()->needs_first_repaint, 0);
}

TEST_F(CMainFrameTest, IdleRepostsAPendingExit) {
  XinHost().exit_requested = 1;
  XinHost().first_event_running = 1; // the frame ignores the exit meanwhile
  // Idle posts the exit message and the next line delivers it, to no effect while the first event
  // is marked as running. The request itself must survive that.
  XinHost().application->OnIdle(0);
  QCoreApplication::sendPostedEvents(Frame());
  EXPECT_EQ(XinHost().main_alive, 1);
  XinHost().first_event_running = 0;
  // exit_requested is not set again here: the second idle round finds the request still standing
  // and posts the exit once more, and this time it goes through.
  XinHost().application->OnIdle(0);
  QCoreApplication::sendPostedEvents(Frame());
  EXPECT_EQ(XinHost().main_alive, 0);
}

TEST_F(CMainFrameTest, AnEndBySignalDismissesTheOpenDialogAndClosesTheDocumentsWithoutAQuestion) {
  XinWindow* document = Document();
  ASSERT_NE(document, nullptr);
  XinHost().application_started = 1;
  // The signal comes while a question waits for its answer in a loop of its own.
  QTimer::singleShot(0, Frame(), [] { XinHost().application->EndOnSignal(); });
  QDialog question(Frame());
  // exec runs its own event loop, in which the timer fires. Rejected shows that the end dismissed
  // the dialog; without that the call would not return.
  EXPECT_EQ(question.exec(), QDialog::Rejected);
  // The end takes further turns of the event loop. The wait stops as soon as the main window is
  // gone, and after 200 rounds of 10 ms, about two seconds, at the latest.
  for (int round = 0; round < 200 && XinHost().main_alive; ++round)
    QTest::qWait(10);
  EXPECT_EQ(XinHost().main_alive, 0);
  EXPECT_TRUE(Frame()->MdiChildren().isEmpty());
  bool asked = false;
  bool destroyed = false;
  // The document may be gone by now, so its pointer is only compared with the recorded ones and
  // not followed.
  for (const XinRecordedEvent& recorded : XinRecorded()) {
    if (recorded.window == document)
      asked = asked || recorded.event.type == XinEventClose;
    destroyed = destroyed || (recorded.window == document && recorded.event.type == XinEventDestroy);
  }
  EXPECT_FALSE(asked) << "the document window was asked whether it may close";
  EXPECT_TRUE(destroyed);
  // A question asked during the end answers its Cancel button, which keeps everything as it is; a
  // note ends by its OK.
  EXPECT_EQ(XinDialogAsk("Save", "Cancel", "Discard", "Save Changes?"), 1);
  // Has no result to compare: that the call returns at all, with nobody there to press OK, is what
  // is tested.
  XinDialogNote("The end goes on.");
}

TEST_F(CMainFrameTest, StartWithoutApplicationNameFails) {
  // The registration function below fills in nothing, so InitInstance finds no application name
  // and must report failure.
  CROVEDOApp second;
  char name[] = "second";
  char* argv[] = {name, nullptr};
  EXPECT_FALSE(second.InitInstance(1, argv, [](XinSystemSetup*) {}));
}

TEST(CROVEDOAppTest, SecondInstanceBringsTheFirstForwardAndEnds) {
  XinTestApplication();
  // No fixture host stands here, so the test clears the shared host state before it starts its own
  // application.
  XinHostReset();
  auto registration = [](XinSystemSetup* setup) {
    setup->app_name = "KrSingleInstanceTest";
    setup->title = "First";
    setup->event_handler = XinRecordEvent;
    // Turns on the search for an earlier instance, which goes by the application name.
    setup->single_instance = 1;
  };
  char name[] = "first";
  char* argv[] = {name, nullptr};
  auto first = std::make_unique<CROVEDOApp>();
  ASSERT_TRUE(first->InitInstance(1, argv, registration));
  // Minimized first, so that being brought forward has an effect that can be seen.
  XinHost().main_frame->showMinimized();
  // A second instance of the same name (here in this process) finds the first one.
  EXPECT_FALSE(first->ActivatePreviousInstance());
  // The request to come forward is handled in the event loop, so the test gives it up to 50 rounds
  // of 10 ms, about half a second.
  for (int round = 0; round < 50 && XinHost().main_frame->isMinimized(); ++round)
    QTest::qWait(10);
  EXPECT_FALSE(XinHost().main_frame->isMinimized());
  first.reset();
}

TEST(CROVEDOAppTest, GoingFreesTheHelpFileNameAndTheFileList) {
  XinTestApplication();
  XinHostReset();
  auto application = std::make_unique<CROVEDOApp>();
  XinHelpFileSet("guide.chm");
  const XinFileListSpec request{nullptr, 1, 0, 0};
  const XinFileList* list = XinFileListGet(&request);
  // An empty list would make the zero expected after the end meaningless.
  ASSERT_GT(list->count, 0);
  application.reset();
  EXPECT_STREQ(XinHelpFileGet(), "");
  // The list is read through the pointer taken before the application went. The structure must
  // therefore outlive the application, while its count and names are cleared.
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(list->names, nullptr);
}

TEST_F(CMainFrameTest, AutomationSwitchStartsWithoutWindows) {
  CROVEDOApp automation;
  char name[] = "krcorvel";
  char flag[] = "/automation";
  char* argv[] = {name, flag, nullptr};
  // No registration function is passed, so a start with the switch has to succeed without one.
  EXPECT_TRUE(automation.InitInstance(2, argv, nullptr));
  EXPECT_TRUE(automation.automation_only);
}

TEST_F(CMainFrameTest, CommandWithoutActiveChildGoesOnlyToTheMainWindow) {
  XinRecorded().clear();
  Frame()->RouteCommand(500);
  EXPECT_EQ(CommandsOf(XinMainWindowGet()), std::vector<int32_t>{500});
}

TEST_F(CMainFrameTest, ChildWithoutItsOwnMenuNeverReceivesCommands) {
  XinWindow* child = Document();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->uses_main_menu, 1);
  // The child is active but uses the main window's menu, so the command must end at the main
  // window, once, and leave no trace at the child.
  Frame()->RouteCommand(501);
  EXPECT_TRUE(CommandsOf(child).empty());
  EXPECT_EQ(CommandsOf(XinMainWindowGet()), std::vector<int32_t>{501});
}

TEST_F(CMainFrameTest, ChildWithItsOwnMenuReceivesCommandsFirst) {
  // The 1 is not a menu and must not be followed; it only makes def.menu non-null, which yields
  // uses_main_menu 0.
  XinWindow* child = Document(reinterpret_cast<XinMenu*>(1));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->uses_main_menu, 0);
  Frame()->RouteCommand(502);
  EXPECT_EQ(CommandsOf(child), std::vector<int32_t>{502});
  // The command stops at the child that took it; the main window is the next in line only for
  // commands the child leaves.
  EXPECT_TRUE(CommandsOf(XinMainWindowGet()).empty());
}

TEST_F(CMainFrameTest, ExitMessagePostedTwiceExitsOnce) {
  XinMessagePost(Frame(), XinMessage::DestroyRequest);
  // Both messages are in the queue before either is handled, so the second arrives after the first
  // has ended the main window and must do no harm.
  XinMessagePost(Frame(), XinMessage::DestroyRequest);
  QCoreApplication::sendPostedEvents(Frame());
  EXPECT_EQ(XinHost().main_alive, 0);
  EXPECT_EQ(XinScreenWindowGet(), nullptr);
}

TEST_F(CMainFrameTest, ExitStopsWhenAChildRefusesToClose) {
  XinWindow* child = Document();
  ASSERT_NE(child, nullptr); // its event function keeps it open on a close request
  XinAppQuit();
  EXPECT_EQ(XinHost().exit_requested, 1);
  // Sent rather than posted, so the outcome can be checked on the next line without running the
  // event loop.
  XinMessageSend(Frame(), XinMessage::DestroyRequest);
  EXPECT_EQ(XinHost().main_alive, 1);
  // The refusal withdraws the request as well. Were it left standing, the next idle round would
  // post the exit again.
  EXPECT_EQ(XinHost().exit_requested, 0);
  EXPECT_TRUE(Frame()->isVisible());
  EXPECT_NE(child->host.data(), nullptr);
  bool asked = false;
  for (const XinEvent& event : XinRecordedOf(child))
    asked = asked || event.type == XinEventClose;
  EXPECT_TRUE(asked);
}

TEST_F(CMainFrameTest, CloseAllChildrenClosesThemOneAfterTheOther) {
  XinWindow* first = Document();
  XinWindow* second = Document();
  ASSERT_TRUE(first && second);
  // Destroys the window from inside its own close event, so closing all children has to cope with
  // each one vanishing while it is being asked. OnDestroy keeps the record while the window is
  // busy.
  auto closing = [](XinWindow* window, XinEvent* event) {
    if (event->type == XinEventClose)
      XinWindowDestroy(window);
  };
  // Replaces the recording function, so neither window leaves further events in the record.
  first->event_function = closing;
  second->event_function = closing;
  EXPECT_TRUE(Frame()->CloseAllChildren());
  EXPECT_TRUE(Frame()->MdiClient()->subWindowList().isEmpty());
}

TEST_F(CMainFrameTest, MainWindowCloseRequestReachesTheMainWindow) {
  XinRecorded().clear();
  Frame()->close();
  // Closing the frame only asks the main window; as its handler does not quit, the frame stays
  // visible.
  EXPECT_TRUE(Frame()->isVisible());
  std::vector<XinEvent> events = XinRecordedOf(XinMainWindowGet());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().type, XinEventClose);
}

TEST_F(CMainFrameTest, EditCommandsBecomeTheirMenuCommands) {
  XinRecorded().clear();
  Frame()->RouteCommand(57635);
  Frame()->RouteCommand(57644);
  // XinEditCommandOf turns 57635 (cut) into 32027 and 57644 (redo) into 32031, so the window sees
  // its own menu commands and not the platform's ids.
  EXPECT_EQ(CommandsOf(XinMainWindowGet()), (std::vector<int32_t>{32027, 32031}));
}

TEST_F(CMainFrameTest, CloseCommandAsksTheActiveDocument) {
  XinWindow* child = Document();
  ASSERT_NE(child, nullptr);
  // 61536 is 0xF060, the system command for closing, which OnSysCommand knows as kClose.
  Frame()->RouteCommand(61536);
  const std::vector<XinEvent> events = XinRecordedOf(child);
  ASSERT_FALSE(events.empty());
  // Only the last event is checked, since the routing may deliver others to the child before it.
  EXPECT_EQ(events.back().type, XinEventClose);
}

TEST_F(CMainFrameTest, SaveReachesADocumentAsTheCharacter115) {
  XinWindow* child = Document();
  ASSERT_NE(child, nullptr);
  // Goes straight to the document's core. OnCommand returns from its Save branch with OnChar(115,
  // 0), before any menu command is made, and 115 is the character s.
  child->core->OnCommand(kXinSaveCommand);
  const std::vector<XinEvent> events = XinRecordedOf(child);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].type, XinEventChar);
  EXPECT_EQ(events[0].key.key, 115);
}

TEST_F(CMainFrameTest, PromptsWithoutMenus) {
  EXPECT_EQ(Frame()->GetMessageString(57345), QStringLiteral("Press F1 for help"));
  EXPECT_EQ(Frame()->GetMessageString(64010), QStringLiteral("Hide/Show this toolbar"));
  // An id that no menu item carries falls back to the general prompt.
  EXPECT_EQ(Frame()->GetMessageString(1234), QStringLiteral("Press F1 for help"));
}

//! A bar "&File" whose items carry the commands and prompts given (a null prompt: none).
XinMenu* PromptMenu(std::initializer_list<std::pair<int32_t, const char*>> items) {
  XinMenu* menu = XinMenuCreate(nullptr);
  XinMenuItem* file = XinMenuItemCreate("&File", nullptr);
  file->enabled = 1;
  int32_t position = 0;
  for (const auto& [command, prompt] : items) {
    XinMenuItem* item = XinMenuItemCreate("Item", prompt);
    item->command = command;
    item->enabled = 1;
    // Counting up from 0 keeps the order given: for the commands 700 and 701, 700 lands at
    // position 0 and 701 at position 1.
    XinMenuChildInsert(file, position++, item);
    // The item made here is freed once it has been inserted, as is the File item below. The bar is
    // left to the caller, who frees it after XinWindowMenuSet.
    XinMenuItemFree(item);
  }
  XinMenuItemInsert(menu, 0, file);
  XinMenuItemFree(file);
  return menu;
}

TEST_F(CMainFrameTest, PromptsComeFromTheMainWindowsMenuItems) {
  XinMenu* menu = PromptMenu({{700, "Opens an order"}, {701, nullptr}});
  XinWindowMenuSet(XinMainWindowGet(), menu, 0);
  XinMenuFree(menu);
  EXPECT_EQ(Frame()->GetMessageString(700), QStringLiteral("Opens an order"));
  EXPECT_EQ(Frame()->GetMessageString(701), QStringLiteral("Press F1 for help")) << "an empty prompt";
  EXPECT_EQ(Frame()->GetMessageString(702), QStringLiteral("Press F1 for help")) << "no such item";
}

TEST_F(CMainFrameTest, PromptsOfADocumentWithItsOwnMenuComeFromThatMenu) {
  // Both menus carry command 700 with different prompts, so the text found tells which menu was
  // searched.
  XinMenu* main = PromptMenu({{700, "The main window's"}});
  XinWindowMenuSet(XinMainWindowGet(), main, 0);
  XinMenuFree(main);
  XinWindow* child = Document(reinterpret_cast<XinMenu*>(1)); // made with a menu of its own
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(child->uses_main_menu, 0);
  XinMenu* own = PromptMenu({{700, "The document's"}});
  // Puts a real menu in place of the pointer value 1 before any prompt is looked up, as the lookup
  // has to read the menu's items.
  XinWindowMenuSet(child, own, 0);
  XinMenuFree(own);
  EXPECT_EQ(Frame()->GetMessageString(700), QStringLiteral("The document's"));
}

// The pointer on an item of the active document's own menu shows that item's prompt in the main
// window's status bar.
TEST_F(CMainFrameTest, ADocumentsMenuPromptReachesTheStatusBar) {
  XinMenu* main = PromptMenu({{700, "The main window's"}});
  XinWindowMenuSet(XinMainWindowGet(), main, 0);
  XinMenuFree(main);
  XinWindow* child = Document(reinterpret_cast<XinMenu*>(1));
  ASSERT_NE(child, nullptr);
  XinMenu* own = PromptMenu({{700, "The document's"}});
  XinWindowMenuSet(child, own, 0);
  XinMenuFree(own);
  // Gives the frame a turn of the event loop to bring its menu bar in line with the document's new
  // menu.
  QCoreApplication::processEvents();
  QMenuBar* bar = Frame()->menuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(bar->actions().isEmpty());
  QMenu* file = bar->actions().first()->menu();
  ASSERT_NE(file, nullptr);
  ASSERT_FALSE(file->actions().isEmpty());
  bar->setActiveAction(bar->actions().first()); // opens the menu as a click on the bar does
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  // Highlights the item as the pointer would, without depending on where the real mouse is.
  file->setActiveAction(file->actions().first());
  QCoreApplication::processEvents();
  auto* status = Frame()->findChild<QStatusBar*>();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->currentMessage(), QStringLiteral("The document's"));
  // An open popup menu takes the mouse and keyboard input, so it is closed before the test ends.
  file->close();
}

TEST_F(CMainFrameTest, FrameCommandPromptsKeepTheGivenMessage) {
  // The same id is asked with and without a message: a given message is kept, and without one the
  // general prompt comes back.
  EXPECT_EQ(Frame()->GetMessageString(61440, QStringLiteral("Arranges the windows")),
            QStringLiteral("Arranges the windows"));
  EXPECT_EQ(Frame()->GetMessageString(61440), QStringLiteral("Press F1 for help"));
}

TEST_F(CMainFrameTest, EditCommandsSendTheirKeyToTheFocusedWidget) {
  // A window of its own with no native window record, so the edit commands have to reach it as a
  // plain Qt widget.
  QLineEdit edit;
  edit.setText(QStringLiteral("order 12"));
  edit.show();
  edit.activateWindow();
  // QApplication::focusWidget() names a widget only in the active window, so the edit must be
  // active before it can be the target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  edit.setFocus(Qt::OtherFocusReason);
  // Cut removes only what is selected; with everything selected the text must become empty.
  edit.selectAll();
  Frame()->RouteCommand(57635); // cut
  EXPECT_TRUE(edit.text().isEmpty());
  // Undo has to act on the same widget as the cut, so the full text coming back shows that both
  // keys arrived there.
  Frame()->RouteCommand(57643); // undo
  EXPECT_EQ(edit.text(), QStringLiteral("order 12"));
}

TEST_F(CMainFrameTest, ShowStatusBarRecordsTheShownFlag) {
  EXPECT_EQ(Frame()->status_bar_shown, 1);
  Frame()->ShowStatusBar(false);
  EXPECT_EQ(Frame()->status_bar_shown, 0);
  Frame()->ShowStatusBar(true);
  EXPECT_EQ(Frame()->status_bar_shown, 1);
}

TEST_F(CMainFrameTest, ExtraPaneAndStatusTexts) {
  Frame()->SetStatusText("Ready");
  EXPECT_EQ(Frame()->StatusText(), QStringLiteral("Ready"));
  // Null means no change and does not clear the text.
  Frame()->SetStatusText(nullptr);
  EXPECT_EQ(Frame()->StatusText(), QStringLiteral("Ready"));
}

} // namespace

// Without workbook tabs, so that MDI children keep the sizes they are given.
class CMainFrameStretchTest : public ::testing::Test {
protected:
  // Passes follows on as host_value: 1 lets the window grow and shrink with the client area, 0
  // leaves its size alone.
  XinWindow* Make(int32_t border, int16_t follows) {
    XinRect rect{10, 10, 110, 210};
    XinWindowDef def = XinTestHost::Definition(border, 0, &rect);
    def.host_value = follows;
    XinWindow* window = nullptr;
    EXPECT_TRUE(XinWindowCreate(&window, &def));
    return window;
  }
  XinTestHost host_{false};
};

TEST_F(CMainFrameStretchTest, WindowsThatFollowTheClientGrowAndShrinkWithIt) {
  CMainFrame* frame = XinHost().main_frame.data();
  ASSERT_NE(frame, nullptr);
  frame->show();
  frame->resize(700, 500);
  QCoreApplication::processEvents();
  // Three windows under one resize: a document that follows, a document that does not, and a child
  // window (border 0) that follows.
  XinWindow* follows = Make(3, 1);
  XinWindow* stays = Make(3, 0);
  XinWindow* child = Make(0, 1);
  ASSERT_TRUE(follows && stays && child);
  QWidget* followsFrame = XinHostFrameOf(follows);
  QWidget* staysFrame = XinHostFrameOf(stays);
  QWidget* childFrame = XinHostFrameOf(child);
  const QRect followsBefore = followsFrame->geometry(), staysBefore = staysFrame->geometry();
  const QRect childBefore = childFrame->geometry();
  // The MDI viewport is measured and not the frame, because the frame's size also includes its
  // bars.
  const QSize clientBefore = frame->MdiClient()->viewport()->size();
  EXPECT_EQ(frame->client_width, clientBefore.width());

  frame->resize(740, 530);
  QCoreApplication::processEvents();
  const QSize delta = frame->MdiClient()->viewport()->size() - clientBefore;
  // The frame grows from 700 by 500 to 740 by 530, so the client must gain exactly 40 and 30.
  // Otherwise the sums below would compare against the wrong growth.
  ASSERT_EQ(delta, QSize(40, 30));
  // Only the right and bottom edges move: the top left corner stays, and a window 200 wide would
  // become 240 wide.
  EXPECT_EQ(followsFrame->geometry(), followsBefore.adjusted(0, 0, 40, 30));
  EXPECT_EQ(childFrame->geometry(), childBefore.adjusted(0, 0, 40, 30));
  EXPECT_EQ(staysFrame->geometry(), staysBefore);

  frame->resize(700, 500);
  QCoreApplication::processEvents();
  // Shrinking by the same amount must lead back to the exact starting geometry, so that repeated
  // resizing does not make the windows drift.
  EXPECT_EQ(followsFrame->geometry(), followsBefore);
  EXPECT_EQ(childFrame->geometry(), childBefore);
  // The frame's remembered client size must follow the shrinking too, or the next resize would be
  // measured from an outdated size.
  EXPECT_EQ(frame->client_width, clientBefore.width());
  EXPECT_EQ(frame->client_height, clientBefore.height());
}
