/*
 * Tests the wait dialog by itself and then CXinWaitThread, which keeps values until its dialog
 * exists. Three helpers read the dialog's widgets by object name. Updates made on the main thread
 * must show at once, while those from another thread must wait until the main thread delivers its
 * posted events. Values given to CXinWaitThread before InitInstance must appear once the dialog is
 * up, the last one winning.
 */
#include "host/services/CXinWaitDialog.h"

#include "host/tests/XinTestHost.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Relies on the dialog naming its edit "1004"; findChild returns null for a name it does not find.
QString Text(const CXinWaitDialog* dialog) {
  return dialog->findChild<QPlainTextEdit*>(QStringLiteral("1004"))->toPlainText();
}

QProgressBar* Bar(const CXinWaitDialog* dialog) {
  return dialog->findChild<QProgressBar*>(QStringLiteral("1011"));
}

QLabel* Amount(const CXinWaitDialog* dialog) {
  return dialog->findChild<QLabel*>(QStringLiteral("1012"));
}

TEST(CXinWaitDialogTest, ShowsItselfWithTheTransferTitleAndHiddenProgress) {
  XinTestApplication();
  CXinWaitDialog dialog;
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Network Transfer In Progress"));
  // The dialog itself is visible, so a false here means that the bar is hidden in its own right.
  EXPECT_FALSE(Bar(&dialog)->isVisible());
  EXPECT_FALSE(Amount(&dialog)->isVisible());
  dialog.SetProgress(-1, 4096); // no amount done: still nothing to show
  EXPECT_FALSE(Bar(&dialog)->isVisible());
}

TEST(CXinWaitDialogTest, OnTheMainThreadTextAndProgressApplyAtOnce) {
  XinTestApplication();
  CXinWaitDialog dialog;
  dialog.SetText("Fetching project");
  dialog.SetProgress(2048, 10240);
  EXPECT_EQ(Text(&dialog), QStringLiteral("Fetching project"));
  EXPECT_TRUE(Bar(&dialog)->isVisible());
  EXPECT_EQ(Bar(&dialog)->maximum(), 10240);
  // The bar keeps the raw amounts while the label divides them by 1024: 2048 of 10240 reads "2 of
  // 10 kilobytes".
  EXPECT_EQ(Bar(&dialog)->value(), 2048);
  EXPECT_EQ(Amount(&dialog)->text(), QStringLiteral("2 of 10 kilobytes"));
}

TEST(CXinWaitDialogTest, AnUnchangedTotalKeepsTheRangeAsItIs) {
  XinTestApplication();
  CXinWaitDialog dialog;
  dialog.SetProgress(1024, 8192);
  Bar(&dialog)->setVisible(false); // stands for a range that only a new total sets again
  // Same total, new amount: value and label move on, but the bar hidden by hand is not shown
  // again.
  dialog.SetProgress(4096, 8192);
  EXPECT_FALSE(Bar(&dialog)->isVisible());
  EXPECT_EQ(Bar(&dialog)->value(), 4096);
  EXPECT_EQ(Amount(&dialog)->text(), QStringLiteral("4 of 8 kilobytes"));
  // A total of 16384 instead of 8192 sets the range anew and shows the bar again.
  dialog.SetProgress(4096, 16384);
  EXPECT_TRUE(Bar(&dialog)->isVisible());
  EXPECT_EQ(Bar(&dialog)->maximum(), 16384);
}

TEST(CXinWaitDialogTest, AnotherThreadsUpdatesWaitForTheMainThreadsLoop) {
  XinTestApplication();
  CXinWaitDialog dialog;
  std::thread worker([&dialog] {
    dialog.SetText("From the link");
    dialog.SetProgress(3072, 6144);
  });
  // Joining first makes sure both updates were made, so the empty text below proves that they wait
  // and not that the worker is late.
  worker.join();
  EXPECT_EQ(Text(&dialog), QString());
  // Delivers events addressed to the dialog and no others, so the updates have to be posted to the
  // dialog object itself.
  QCoreApplication::sendPostedEvents(&dialog);
  EXPECT_EQ(Text(&dialog), QStringLiteral("From the link"));
  EXPECT_EQ(Amount(&dialog)->text(), QStringLiteral("3 of 6 kilobytes"));
}

TEST(CXinWaitThreadTest, ValuesGivenBeforeTheDialogShowOnceItIsUpAndOnlyTheLastText) {
  XinTestApplication();
  CXinWaitThread wait;
  wait.SetText("first");
  wait.SetText("second");
  wait.SetProgress(1024, 2048);
  wait.SetProgress(2048, 4096);
  EXPECT_EQ(wait.Dialog(), nullptr);
  wait.InitInstance();
  ASSERT_NE(wait.Dialog(), nullptr);
  EXPECT_EQ(Text(wait.Dialog()), QStringLiteral("second"));
  // The last pair, 2048 of 4096, gives "2 of 4"; the first pair would have given "1 of 2".
  EXPECT_EQ(Amount(wait.Dialog())->text(), QStringLiteral("2 of 4 kilobytes"));
  wait.SetText("third"); // now straight to the dialog
  EXPECT_EQ(Text(wait.Dialog()), QStringLiteral("third"));
  wait.ExitInstance();
  // Leaving must also clear the pointer, so that no caller reaches the closed dialog.
  EXPECT_EQ(wait.Dialog(), nullptr);
}

TEST(CXinWaitThreadTest, WithoutEarlyProgressTheBarStaysHidden) {
  XinTestApplication();
  CXinWaitThread wait;
  wait.SetText("only text");
  wait.InitInstance();
  // Progress that was never given must not be applied as a zero amount, which would bring up the
  // bar.
  EXPECT_FALSE(Bar(wait.Dialog())->isVisible());
}

} // namespace
