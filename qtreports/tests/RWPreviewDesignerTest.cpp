/*
 * Runs the report preview together with the designer window that its layout button opens, on a
 * report file written by the test. The designer edits a report of its own; closing it makes the
 * preview load the file again, and closing the preview first has the designer close. Answers to
 * the save question are queued in ModalSteps before the action that brings the box up, because
 * that action does not return until the box is answered. The designer is deleted later, not at
 * once, so tests send the deferred deletes before they check that it is gone.
 */
#include "qtreports/KRRW.h"
#include "qtreports/RWPreview.h"

#include "qtreports/tests/DesignerTestSupport.h"
#include "qtreports/tests/QtReportsModalSteps.h"
#include "reports/engine/XiRwReportFile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

namespace RWPreviewDesignerTest {

using qtrwtest::ModalSteps;

class RWPreviewDesignerTest : public qtrwtest::DesignerReportTest {
protected:
  //! A shown preview of the report file of the script.
  std::unique_ptr<RWPreview> Preview(const std::string& script) {
    // The opener takes folder and file name apart, so the written path is split through QFileInfo.
    const QFileInfo file(WriteReport("shown.rpt", script));
    EXPECT_TRUE(xirwfile::Open(*report, XiString(file.path().toLatin1().constData()),
                               XiString(file.fileName().toLatin1().constData())));
    auto preview = std::make_unique<RWPreview>(report);
    preview->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    return preview;
  }
  //! Presses "Report Layout"; the designer window it opened.
  static KRRW* OpenLayout(RWPreview& preview) {
    QTest::mouseClick(preview.layoutButton, Qt::LeftButton);
    // The designer is found as a direct child of the preview. None or more than one gives null,
    // which the callers assert against.
    const QList<KRRW*> designers = preview.findChildren<KRRW*>(Qt::FindDirectChildrenOnly);
    return designers.size() == 1 ? designers.front() : nullptr;
  }
  static ModalSteps::Act Answer(QMessageBox::StandardButton button) {
    // The cast holds because the callers pair this answer with the step that waits for a modal
    // QMessageBox.
    return [button](QWidget* box) { static_cast<QMessageBox*>(box)->button(button)->click(); };
  }
};

TEST_F(RWPreviewDesignerTest, TheLayoutButtonOpensTheFileInALayoutOnlyDesignerThatReloadsThePreview) {
  ASSERT_TRUE(folder.isValid());
  const std::unique_ptr<RWPreview> preview = Preview("Q:A D:a C D:b");
  const QPointer<KRRW> designer = OpenLayout(*preview);
  ASSERT_NE(designer, nullptr);
  EXPECT_TRUE(designer->isVisible());
  EXPECT_TRUE(designer->isWindow());
  EXPECT_EQ(designer->mode, KRRW::kLayoutOnly);
  EXPECT_EQ(designer->fileName, folder.filePath(QStringLiteral("shown.rpt")));
  // The script reads as a query A holding the detail a, its close, and a detail b after it, so b
  // must stand outside the brackets of A.
  EXPECT_EQ(qtrwtest::LayoutTree(*qobject_cast<QStandardItemModel*>(designer->view->model())), "< Q:A[D:a] D:b >");
  EXPECT_NE(designer->report.Get(), report.Get()) << "the designer edits a report of its own";

  // Kept only as an address to compare with after the reload; it is not dereferenced.
  const XiRwReportImp* shown = preview->GetReport().Get();
  EXPECT_TRUE(designer->close());
  // Outside an event loop a deferred delete stays pending, so it is sent explicitly before the
  // pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(designer.isNull());
  EXPECT_NE(preview->GetReport().Get(), shown) << "the preview shows the file again";
  EXPECT_STREQ(preview->GetReport()->GetReportFileName().GetText(), "shown.rpt");
  EXPECT_TRUE(preview->isVisible());
}

TEST_F(RWPreviewDesignerTest, ThePreviewClosesOnlyOnceItsDesignerHasClosed) {
  ASSERT_TRUE(folder.isValid());
  const std::unique_ptr<RWPreview> preview = Preview("D:a");
  const QPointer<KRRW> designer = OpenLayout(*preview);
  ASSERT_NE(designer, nullptr);
  // Marking the report as changed is what makes the designer ask when it is closed; without it the
  // queued answers would be missed.
  designer->reportChanged = true;

  ModalSteps cancel;
  cancel.Then(qtrwtest::Modal<QMessageBox>, Answer(QMessageBox::Cancel));
  preview->buttonBox->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(cancel.Missed());
  EXPECT_TRUE(preview->isVisible()) << "the designer kept its changes open";
  ASSERT_FALSE(designer.isNull());
  EXPECT_TRUE(designer->isVisible());

  ModalSteps escape;
  escape.Then(qtrwtest::Modal<QMessageBox>, Answer(QMessageBox::Cancel));
  // The same refusal through QWidget::close(), which returns false when the close event is
  // ignored, where the step above came through the Close button.
  EXPECT_FALSE(preview->close());
  EXPECT_FALSE(escape.Missed());
  EXPECT_TRUE(preview->isVisible());

  ModalSteps discard;
  discard.Then(qtrwtest::Modal<QMessageBox>, Answer(QMessageBox::Discard));
  preview->buttonBox->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(discard.Missed());
  EXPECT_FALSE(preview->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(designer.isNull());
}

// While the designer asks about its changes from inside the preview's close,
// the window system may close a window again (its close box pressed once more):
// that close is refused, the window stays on the screen, and the preview and
// the designer close once the question is answered so.
struct ClosedAgain {
  const char* name;
  bool preview; //!< the preview's window is closed again, else the designer's
};

class RWPreviewClosedAgainTest : public RWPreviewDesignerTest, public ::testing::WithParamInterface<ClosedAgain> {};

TEST_P(RWPreviewClosedAgainTest, WhileTheDesignerAsksTheWindowStaysAndClosesLater) {
  ASSERT_TRUE(folder.isValid());
  const std::unique_ptr<RWPreview> preview = Preview("D:a");
  const QPointer<KRRW> designer = OpenLayout(*preview);
  ASSERT_NE(designer, nullptr);
  // The later steps use the native windows behind both widgets, so the designer must be on the
  // screen as well.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.data()));
  designer->reportChanged = true;
  QWidget* again = GetParam().preview ? static_cast<QWidget*>(preview.get()) : designer.data();

  ModalSteps cancel;
  cancel.Then(qtrwtest::Modal<QMessageBox>, [again](QWidget* box) {
    // What the window system delivers for a close box pressed while the window is closing.
    QCloseEvent close;
    // The event goes to the QWindow and not to the widget, so it takes the route of a close coming
    // from the window system while the first close is still waiting for its answer.
    QCoreApplication::sendEvent(again->windowHandle(), &close);
    static_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click();
  });
  EXPECT_FALSE(preview->windowHandle()->close()) << "the designer kept its changes open";
  EXPECT_FALSE(cancel.Missed());
  ASSERT_FALSE(designer.isNull());
  EXPECT_TRUE(preview->isVisible());
  EXPECT_TRUE(designer->isVisible());
  // A widget can still count as visible after its platform window was destroyed, so the platform
  // handle is checked besides isVisible().
  EXPECT_NE(preview->windowHandle()->handle(), nullptr) << "the preview's window is still on the screen";
  EXPECT_NE(designer->windowHandle()->handle(), nullptr) << "the designer's window is still on the screen";

  ModalSteps discard;
  discard.Then(qtrwtest::Modal<QMessageBox>, Answer(QMessageBox::Discard));
  // The key is sent to the window too, which shows that it still receives input after the refused
  // closes.
  QTest::keyClick(preview->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(discard.Missed()) << "the designer asked about its changes again";
  EXPECT_FALSE(preview->isVisible()) << "Escape closes the preview";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(designer.isNull());
}

INSTANTIATE_TEST_SUITE_P(Windows, RWPreviewClosedAgainTest,
                         ::testing::Values(ClosedAgain{"Designer", false}, ClosedAgain{"Preview", true}),
                         [](const ::testing::TestParamInfo<ClosedAgain>& info) { return std::string(info.param.name); });

} // namespace RWPreviewDesignerTest
