/*
 * Drives the designer window's PDF, print and preview commands and checks the files and dialogs
 * that come of them. The fixture saves a generated report, opens it through the window's own file
 * dialog and leaves freshly typed text in the detail line's editor, so that the results show
 * whether a command takes open edits in first. A modal dialog blocks the call that triggers it, so
 * the answers are queued in a ModalSteps beforehand, and Missed() is asked afterwards.
 */
#include "qtreports/KRRW.h"

#include "framework/print/tests/PrintTestSupport.h"
#include "qtreports/RWDtlEdit.h"
#include "qtreports/RWPreview.h"
#include "qtreports/TreeModel.h"
#include "qtreports/tests/DesignerTestSupport.h"
#include "qtreports/tests/QtReportsModalSteps.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTest>

#include <string>

namespace KRRWOutputTest {

using qtrwtest::ModalSteps;

//! A designer window on a report listing the orders (several pages) whose
//! detail line is current, with its editor open and a change typed into it.
class KRRWOutputTest : public qtrwtest::DesignerReportTest {
protected:
  // The order matters: the file must exist before the dialog names it, the report must be loaded
  // before its detail line can be found, and that line must be current before its editor pane can
  // be fetched and typed into.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    Build("Q:Orders D:{Orders.Id} C");
    const QString file = folder.filePath(QStringLiteral("orders.rpt"));
    ASSERT_TRUE(xirwtextform::WriteTextForm(*report, XiString(file.toLocal8Bit().constData())));
    window = new KRRW(QString());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<QFileDialog>, qtrwtest::TypeFileName(file));
    window->actionOpenReport->trigger();
    ASSERT_FALSE(steps.Missed());
    window->view->setCurrentIndex(qtrwtest::FindLine(*window->view->model(), "D:{Orders.Id}"));
    pane = CurrentFirstPane(*window);
    ASSERT_NE(pane, nullptr);
    pane->setPlainText(QStringLiteral("Order {Orders.Id}"));
    // With the flag cleared the window counts as unmodified although its pane holds new text, so a
    // command cannot rely on the flag to notice the edit.
    window->reportChanged = false;
  }
  // The QPointer is null if SetUp stopped before making the window, and deleting null does
  // nothing.
  void TearDown() override { delete window.data(); }
  //! The detail line's text as the report holds it.
  std::string DetailText() const {
    return qtrwtest::LineToken(TreeModel::lineOf(window->view->currentIndex()));
  }
  //! Writes the PDF through the command, its file dialog answered with the name.
  void WritePdf(const QString& file) {
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<QFileDialog>, [&file](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PDF File Name"));
      qtrwtest::TypeFileName(file)(dialog);
    });
    window->actionPrintPDF->trigger();
    EXPECT_FALSE(steps.Missed());
  }
  QString Pdf(const char* name = "out.pdf") const { return folder.filePath(QString::fromLatin1(name)); }

  QPointer<KRRW> window;
  RWDtlEdit* pane = nullptr;
};

// "Order 1" can appear on the page only if the pane's text was taken into the line, as the saved
// file holds the bare {Orders.Id}.
TEST_F(KRRWOutputTest, APdfShowsTheOpenEditorsTextOnLetterPages) {
  WritePdf(Pdf());
  ASSERT_TRUE(QFile::exists(Pdf()));
  EXPECT_GT(print_test::PdfPages(Pdf()), 1);
  const std::string text = print_test::PdfText(Pdf(), 1);
  EXPECT_NE(text.find("Order 1"), std::string::npos) << text;
  const std::string info = print_test::Poppler(QStringLiteral("pdfinfo"), {Pdf()});
  // At 72 points to the inch, 612 x 792 is 8.5 x 11 inches.
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
  EXPECT_EQ(DetailText(), "D:Order {Orders.Id}");
  EXPECT_NE(window->view->indexWidget(window->view->currentIndex()), nullptr) << "the editor stays open";
  EXPECT_EQ(window->fileName, folder.filePath(QStringLiteral("orders.rpt")));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(KRRWOutputTest, ACancelledPdfDialogWritesNothing) {
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QFileDialog>, [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  window->actionPrintPDF->trigger();
  EXPECT_FALSE(steps.Missed());
  // Comparing the whole listing catches a stray file under whatever name it was written.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("orders.rpt")});
  EXPECT_TRUE(boxes.errors.empty());
}

// Guards against an ending being added to the name: "plain" must not turn into "plain.pdf".
TEST_F(KRRWOutputTest, APdfNameWithoutItsEndingIsWrittenAsItStands) {
  WritePdf(Pdf("plain"));
  EXPECT_TRUE(QFile::exists(Pdf("plain")));
  EXPECT_FALSE(QFile::exists(Pdf("plain.pdf")));
}

TEST_F(KRRWOutputTest, PrintingPrintsWhatThePrintDialogConfirms) {
  QString title;
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QPrintDialog>, [&](QWidget* shown) {
    auto* dialog = static_cast<QPrintDialog*>(shown);
    title = dialog->windowTitle();
    EXPECT_EQ(dialog->printer()->pageLayout().pageSize().id(), QPageSize::Letter);
    // A print queue of the machine may be the dialog's default: the file entry is chosen,
    // or accepting would print on that queue and write no file.
    if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
      printers->setCurrentIndex(printers->findText(QPrintDialog::tr("Print to File (PDF)")));
    // The path goes to the printer and, where the dialog has such a field, into the field as well,
    // so that accept() finds the same name in both places.
    dialog->printer()->setOutputFileName(Pdf());
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
      name->setText(Pdf());
    dialog->accept();
  });
  window->actionPrintReport->trigger();
  EXPECT_FALSE(steps.Missed());
  EXPECT_EQ(title, QStringLiteral("Print Report"));
  ASSERT_TRUE(QFile::exists(Pdf()));
  EXPECT_NE(print_test::PdfText(Pdf(), 1).find("Order 1"), std::string::npos);
}

TEST_F(KRRWOutputTest, ACancelledPrintDialogPrintsNothing) {
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QPrintDialog>, [this](QWidget* shown) {
    // Output is pointed at a file first, so a print run that went ahead despite the cancel would
    // leave something for the check below to find.
    static_cast<QPrintDialog*>(shown)->printer()->setOutputFileName(Pdf());
    static_cast<QDialog*>(shown)->reject();
  });
  window->actionPrintReport->trigger();
  EXPECT_FALSE(steps.Missed());
  EXPECT_FALSE(QFile::exists(Pdf()));
}

// The line is read while the dialog is still open, which proves that the edit was committed before
// the preview appeared. The second run shows that the command works again after a dialog was
// dismissed.
TEST_F(KRRWOutputTest, EachPreviewIsANewDialogOnTheReportAsEdited) {
  for (int run = 0; run < 2; ++run) {
    std::string shown;
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<RWPreview>, [&](QWidget* dialog) {
      EXPECT_EQ(dialog->parentWidget(), window.data());
      EXPECT_TRUE(dialog->isVisible());
      shown = DetailText();
      static_cast<QDialog*>(dialog)->reject();
    });
    window->actionPreviewReport->trigger();
    EXPECT_FALSE(steps.Missed()) << run;
    EXPECT_EQ(shown, "D:Order {Orders.Id}") << "the editor's text is committed first";
  }
  EXPECT_EQ(window->fileName, folder.filePath(QStringLiteral("orders.rpt")));
  EXPECT_EQ(qtrwtest::ReportText(*window->report), "< Q:Orders D:Order {Orders.Id} C >");
}

} // namespace KRRWOutputTest
