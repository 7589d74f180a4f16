/*
 * Checks the application-wide calls: memory, error handling, the event pump, the wait display and
 * quitting. Error handlers and text tables stay set after a call, so tests that set them in this
 * process put null back at their end. Tests of modal boxes queue the button press before the call
 * that blocks. The quit tests run inside a XinTestHost, whose frame shows the wait text on its
 * status bar; the plain wait test resets the host first and so gets a dialog.
 */
#include "host/native/XinApp.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinHostState.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrivateEvent.h"
#include "host/tests/XinTestHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// An error handler whose zero answer lets the program go on, even after a fatal error.
int16_t Refuse(int32_t, int32_t, int32_t) {
  return 0;
}

// The opposite answer: nonzero ends the program, even for a warning.
int16_t Agree(int32_t, int32_t, int32_t) {
  return 1;
}

TEST(XinMemoryTest, ReallocOfNullAllocatesNothingAndFreeOfNullIsHarmless) {
  EXPECT_EQ(XinMemoryRealloc(nullptr, 64), nullptr);
  XinMemoryFree(nullptr);
  auto* block = static_cast<unsigned char*>(XinMemoryZeroAlloc(16));
  ASSERT_NE(block, nullptr);
  for (int index = 0; index < 16; ++index)
    EXPECT_EQ(block[index], 0);
  block = static_cast<unsigned char*>(XinMemoryRealloc(block, 4096));
  ASSERT_NE(block, nullptr);
  XinMemoryFree(block);
}

// The block runs in a child process, so neither the exit nor the handler set there reaches the
// tests that follow.
TEST(XinErrorDeathTest, FatalErrorWithoutHandlerEndsWithFailureCode) {
  EXPECT_EXIT(
      {
        XinErrorHandlerSet(nullptr);
        XinError(20001, 1, 0);
      },
      ::testing::ExitedWithCode(kXinFatalExitCode), "");
}

TEST(XinErrorDeathTest, HandlerThatAsksToEndEndsEvenAWarning) {
  EXPECT_EXIT(
      {
        XinErrorHandlerSet(Agree);
        XinError(18042, 0, 0);
      },
      ::testing::ExitedWithCode(kXinFatalExitCode), "");
}

TEST(XinErrorTest, HandlerDecidesAlsoForFatalErrors) {
  XinErrorHandlerSet(Refuse);
  XinError(20001, 1, 0);
  XinErrorHandlerSet(nullptr);
  XinError(18042, 0, 0); // a warning without handler goes on
  SUCCEED();
}

TEST(XinErrorTest, CodeWithoutTextReadsXinError) {
  static const XinErrorText table[] = {{20001, "Invalid object"}, {0, nullptr}};
  XinErrorTextTableSet(table);
  EXPECT_STREQ(XinErrorTextGet(20001), "Invalid object");
  EXPECT_STREQ(XinErrorTextGet(30301), "XIN Error 30301");
  XinErrorTextTableSet(nullptr);
}

TEST(XinAppTest, TemporaryFileNameIsCreatedWithPrefix) {
  char* name = XinTempFileNameGet();
  ASSERT_NE(name, nullptr);
  const QFileInfo info(QString::fromLocal8Bit(name));
  EXPECT_TRUE(info.exists());
  EXPECT_TRUE(info.fileName().startsWith(QLatin1String("KR")));
  // The call makes the file as well as its name, so the file is removed and the returned buffer
  // freed.
  QFile::remove(info.filePath());
  XinMemoryFree(name);
}

TEST(XinAppTest, MessageBufferHoldsThirtyTwoHundredBytes) {
  char* buffer = XinMessageBuffer();
  ASSERT_NE(buffer, nullptr);
  buffer[kXinMessageBufferSize - 1] = 'x';
  // The pointer taken before the cleanup is not used again; the buffer is asked for anew.
  XinAppCleanup();
  EXPECT_NE(XinMessageBuffer(), nullptr);
}

TEST(XinAppTest, PendingEventsBusyOnlyWhileProcessing) {
  XinTestApplication();
  bool busyInside = false;
  // A zero timer fires when events are next processed, so the flag is sampled from inside the
  // pump. A check before or after the pump could not see it set.
  QTimer::singleShot(0, [&] { busyInside = XinPendingEventsBusy(); });
  EXPECT_FALSE(XinPendingEventsBusy());
  XinPendingEventsProcess();
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(XinPendingEventsBusy());
}

// Ends the modal message box that opens next by pressing its button with that text.
void PressLater(const QString& text) {
  // The timer fires in the box's own event loop. It has to be queued before the call that opens
  // the box, because that call returns only once a button was pressed.
  QTimer::singleShot(0, [text] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
      if (button->text() == text) {
        button->click();
        return;
      }
    FAIL() << "no button " << text.toStdString();
  });
}

TEST(XinErrorReportTest, WarningAsksContinueOrTerminate) {
  XinTestApplication();
  static const XinErrorText table[] = {{20005, "Object not found"}, {0, nullptr}};
  XinErrorTextTableSet(table);
  PressLater(QStringLiteral("Terminate"));
  EXPECT_EQ(XinErrorReport(20005, 0, 0), 1);
  PressLater(QStringLiteral("Continue"));
  EXPECT_EQ(XinErrorReport(20005, 0, 0), 0);
  XinErrorTextTableSet(nullptr);
}

TEST(XinErrorReportTest, FatalErrorIsShownAndEnds) {
  XinTestApplication();
  PressLater(QStringLiteral("OK"));
  EXPECT_EQ(XinErrorReport(30301, 1, 0), 1);
}

TEST(XinWaitTest, WithoutAStatusBarTheWaitDialogShowsTextAndProgress) {
  XinTestApplication();
  XinHostReset();
  // Begins are counted: after two of them the first end leaves the dialog up and the second closes
  // it.
  XinWaitBegin();
  XinWaitBegin();
  EXPECT_TRUE(XinWaitDialogShown());
  XinWaitTextSet("Fetching");
  // Bytes are shown as kilobytes: 2048 / 1024 is 2 and 10240 / 1024 is 10, the label looked for
  // below.
  XinWaitProgressSet(2048, 10240);
  QWidget* dialog = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Network Transfer In Progress"))
      dialog = widget;
  ASSERT_NE(dialog, nullptr);
  bool progressText = false;
  for (QLabel* label : dialog->findChildren<QLabel*>())
    progressText = progressText || label->text() == QStringLiteral("2 of 10 kilobytes");
  EXPECT_TRUE(progressText);
  XinWaitEnd();
  EXPECT_TRUE(XinWaitDialogShown());
  XinWaitEnd();
  EXPECT_FALSE(XinWaitDialogShown());
  XinWaitEnd(); // an unmatched end changes nothing
  EXPECT_FALSE(XinWaitDialogShown());
}

// Each test gets a new fixture object and with it a new host, so flags such as exit_requested do
// not carry over.
class XinQuitTest : public ::testing::Test {
protected:
  XinTestHost host_;
};

TEST_F(XinQuitTest, QuitWithoutChildrenPostsTheExit) {
  XinAppQuit();
  EXPECT_EQ(XinHost().exit_requested, 1);
  // The exit is only posted by the quit; main_alive falls when the frame's posted events are sent.
  QCoreApplication::sendPostedEvents(XinHost().main_frame);
  EXPECT_EQ(XinHost().main_alive, 0);
}

TEST_F(XinQuitTest, QuitWithAChildOnlySetsTheFlag) {
  XinRect rect{10, 10, 110, 210};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* child = nullptr;
  ASSERT_TRUE(XinWindowCreate(&child, &def));
  XinAppQuit();
  EXPECT_EQ(XinHost().exit_requested, 1);
  EXPECT_EQ(XinHost().main_alive, 1);
}

TEST_F(XinQuitTest, QuitInsideANestedLoopOnlySetsTheFlag) {
  ++XinHost().modal_depth; // a modal box's loop runs
  XinAppQuit();
  QCoreApplication::sendPostedEvents(XinHost().main_frame);
  // Lowered again before the checks, so that the fixture is torn down with the depth it started
  // with.
  --XinHost().modal_depth;
  EXPECT_EQ(XinHost().exit_requested, 1);
  EXPECT_EQ(XinHost().main_alive, 1);
}

TEST_F(XinQuitTest, QuitAllowClearsTheQueryMark) {
  XinHost().main_frame->quit_query_pending = 1;
  XinAppQuitAllow();
  EXPECT_EQ(XinHost().main_frame->quit_query_pending, 0);
}

TEST_F(XinQuitTest, WaitTextGoesToTheStatusBarAndEndRestoresIdleText) {
  XinWaitBegin();
  XinWaitBegin();
  EXPECT_FALSE(XinWaitDialogShown()); // the frame has a status bar
  XinWaitTextSet("Loading");
  EXPECT_EQ(XinHost().main_frame->StatusText(), QStringLiteral("Loading"));
  XinWaitEnd();
  // One begin is still open, so the text stays; only the last end brings the idle text back.
  EXPECT_EQ(XinHost().main_frame->StatusText(), QStringLiteral("Loading"));
  XinWaitEnd();
  EXPECT_EQ(XinHost().main_frame->StatusText(), QStringLiteral("Press F1 for help"));
}

TEST_F(XinQuitTest, PostedMainWindowEventsArriveAsNativeEvents) {
  XinMainWindowEvent38Post();
  XinMainWindowEvent39Post();
  XinMainWindowUserEventPost();
  // Nothing arrives until the posted events are sent. They come in the order of posting, so the
  // types are compared as an ordered list.
  QCoreApplication::sendPostedEvents(XinHost().main_frame);
  std::vector<int32_t> types;
  for (const XinEvent& event : XinRecordedOf(XinMainWindowGet(), true))
    types.push_back(event.type);
  EXPECT_EQ(types, (std::vector<int32_t>{XinEventLinkClosed, XinEventLinkMessage, XinEventUser}));
}

} // namespace
