#include "reports/qt/XiRwPreviewOpener.h"

#include "framework/tests/XiFrameworkTestHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// The window a preview was opened over is destroyed while the preview runs (a
// posted close, the end of the program): the preview ends with it.
TEST(XiRwPreviewOpenerTest, APreviewWhoseWindowIsDestroyedWhileItRunsEndsWithIt) {
  (void)XiFrameworkTestApplication();
  ASSERT_EQ(XiRwGetPreviewOpener(), nullptr) << "the least preview is the one shown";
  QPointer<QWidget> parent(new QWidget());
  parent->show();
  bool endedWithIt = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&parent, &endedWithIt] {
    auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!parent || !preview || preview->windowTitle() != QStringLiteral("Report Preview"))
      return;
    const QPointer<QDialog> shown(preview);
    delete parent.data();
    endedWithIt = shown.isNull();
  });
  poll.start(10);
  // A preview still up after the deadline is closed, and the test fails on it.
  QTimer::singleShot(10000, &poll, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      dialog->reject();
  });
  XiRwOpenPreview(XiRwReport(), parent);
  EXPECT_TRUE(parent.isNull()) << "no preview came up, or it outlived the deadline";
  EXPECT_TRUE(endedWithIt) << "the preview outlived its window";
}

} // namespace
