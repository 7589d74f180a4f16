#include "reports/qt/XiRwPreviewOpener.h"

#include "framework/tests/XiFrameworkTestHost.h"
#include "host/tests/XinDialogWindowProbe.h"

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
  const XinDialogWindowProbe probe(
      parent, [](QDialog* dialog) { return dialog->windowTitle() == QStringLiteral("Report Preview"); }, 10000);
  XiRwOpenPreview(XiRwReport(), parent);
  EXPECT_TRUE(probe.WindowGone()) << "no preview came up, or it outlived the deadline";
  EXPECT_TRUE(probe.DialogEndedWithIt()) << "the preview outlived its window";
}

} // namespace
