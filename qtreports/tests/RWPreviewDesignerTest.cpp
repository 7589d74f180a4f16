#include "qtreports/KRRW.h"
#include "qtreports/RWPreview.h"

#include "qtreports/tests/DesignerTestSupport.h"
#include "qtreports/tests/QtReportsModalSteps.h"
#include "reports/engine/XiRwReportFile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace RWPreviewDesignerTest {

using qtrwtest::ModalSteps;

class RWPreviewDesignerTest : public qtrwtest::DesignerReportTest {
protected:
  //! A shown preview of the report file of the script.
  std::unique_ptr<RWPreview> Preview(const std::string& script) {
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
    const QList<KRRW*> designers = preview.findChildren<KRRW*>(Qt::FindDirectChildrenOnly);
    return designers.size() == 1 ? designers.front() : nullptr;
  }
  static ModalSteps::Act Answer(QMessageBox::StandardButton button) {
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
  EXPECT_EQ(qtrwtest::LayoutTree(*qobject_cast<QStandardItemModel*>(designer->view->model())), "< Q:A[D:a] D:b >");
  EXPECT_NE(designer->report.Get(), report.Get()) << "the designer edits a report of its own";

  const XiRwReportImp* shown = preview->GetReport().Get();
  EXPECT_TRUE(designer->close());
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

} // namespace RWPreviewDesignerTest
