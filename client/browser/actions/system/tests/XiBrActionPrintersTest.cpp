// The printer actions: raw printing of a PostScript file onto the private
// CUPS PDF queue (and an empty file, a missing file, an unknown printer,
// the print dialog cancelled), PrinterGet with the dialog cancelled and
// confirmed (its choice handed back into the variables), and the PDF
// printer's set-up: a bare name placed in the current folder, landscape, and
// the reset, which wins over a file name.
#include "client/browser/actions/system/XiBrActionPrinters.h"

#include "client/browser/XiBrPdfPrinter.h"
#include "client/browser/actions/tests/ControlActionSupport.h"
#include "framework/print/tests/PrintTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace xibractionprinterstest {

namespace {

// Runs the printer statements in the application's context and checks what they leave behind: a
// result value, variables, the stored PDF settings or a PDF from the queue. Run parses a text
// against the tree built here and executes it with a value that the action overwrites with its
// answer. The tests preset that value to the opposite of the answer they expect, so an action that
// writes nothing fails. A statement that opens a dialog waits for it, so EndDialogSoon must be
// armed before Run.
const XiResCompositeProperty& PrinterStatements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty statements(new XiResCompositePropertyImp("Script", -1));
    // FilePrintRaw takes the file alone and has no place for a printer, which is why it can lead
    // to the print dialog; the Ex form names both.
    browsertest::AddValueProperty(statements, "FilePrintRaw", 3920, XiResKind::Expression);
    const XiResCompositeProperty raw = browsertest::AddCompositeProperty(statements, "FilePrintRawEx", 3030);
    browsertest::AddValueProperty(raw, "File", 3058, XiResKind::Expression);
    browsertest::AddValueProperty(raw, "Printer", 3936, XiResKind::Expression);
    const XiResCompositeProperty get = browsertest::AddCompositeProperty(statements, "PrinterGet", 3085);
    // These are expressions, but PrinterGet also writes to them: a variable given here receives
    // the choice made in the dialog.
    for (const auto& [name, id] : {std::pair{"Printer", 3086}, std::pair{"Orientation", 3482},
                                   std::pair{"Copies", 3579}, std::pair{"Source", 4017}, std::pair{"Duplex", 4018}})
      browsertest::AddValueProperty(get, name, id, XiResKind::Expression);
    const XiResCompositeProperty pdf = browsertest::AddCompositeProperty(statements, "PDFPrinterSetup", 3084);
    browsertest::AddValueProperty(pdf, "File", 3058, XiResKind::Expression);
    browsertest::AddValueProperty(pdf, "Orientation", 3482, XiResKind::Expression);
    browsertest::AddValueProperty(pdf, "Reset", 3083, XiResKind::Bool);
    return statements;
  }();
  return root;
}

//! The first modal dialog that shows, ended from a timer (accepted or rejected).
void EndDialogSoon(bool accept, bool& seen) {
  // On the heap because it must outlast this function and fire while the dialog is open. The
  // caller's flag is held by reference and has to live as long.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, accept, &seen] {
    // The cast gives null when there is no modal window or it is not a QDialog; the timer then
    // tries again 20 ms later.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    // Stopped before the dialog ends, so that no later tick ends a second one; deleted later
    // because this runs inside its own signal.
    timer->stop();
    timer->deleteLater();
    seen = true;
    dialog->done(accept ? QDialog::Accepted : QDialog::Rejected);
  });
  timer->start();
}

// The PDF settings are reached through free functions and outlive a test, so they are reset both
// before and after each one. The files go into a temporary folder that disappears with the
// fixture.
class XiBrActionPrintersTest : public controlactiontest::ControlActionTest {
protected:
  void SetUp() override {
    ControlActionTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    XiBrPdfDriverReset();
  }
  void TearDown() override {
    XiBrPdfDriverReset();
    ControlActionTest::TearDown();
  }
  void AddVariable(const char* name, const XiValue& value) { AddApplicationVariable(name, value); }
  XiValue Variable(const char* name) const { return ApplicationVariable(name); }
  // The result is passed as a const reference, yet the action's answer arrives in it: callers read
  // it back from the very XiValue they handed in.
  XiResActionStatus Run(const std::string& text, const XiValue& result = XiValue()) {
    return RunStatementIn(PrinterStatements(), *application_->GetContext(), text, result);
  }
  std::string Path(const char* name) const { return folder_.filePath(QLatin1String(name)).toStdString(); }
  //! A one-page PostScript file showing the text.
  std::string PostScript(const char* name, const std::string& text) const {
    // The text goes between PostScript parentheses as it is, so it should hold no parentheses or
    // backslashes; the callers pass plain letters and digits. The stream closes on return, so the
    // file is complete before the statement that names it runs.
    std::ofstream out(Path(name), std::ios::binary);
    out << "%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (" << text << ") show showpage\n";
    return Path(name);
  }

  QTemporaryDir folder_;
};

TEST_F(XiBrActionPrintersTest, ARawFileGoesToTheNamedPrinterUnchanged) {
  ASSERT_TRUE(print_test::QueueRunning());
  // A raw file carries no print title to search by, so the PDF is recognised by this word on its
  // page; the process id keeps other runs apart.
  const std::string marker = "krrawaction" + std::to_string(QCoreApplication::applicationPid());
  const XiValue printed = XiValue::InitFromBool(0);
  EXPECT_EQ(Run("FilePrintRawEx { File( \"" + PostScript("page.ps", marker) + "\" ) Printer( \"KrPdf\" ) }", printed),
            XiResActionStatus::Normal);
  EXPECT_TRUE(printed.AsBool());
  const QDir out(qEnvironmentVariable("KR_CUPS_PDF_OUT"));
  QString found;
  // The queue works on after the action has returned, so its folder is searched about every 200 ms
  // for up to 60 seconds, until a PDF holding the marker turns up.
  for (QDeadlineTimer deadline(60000); found.isEmpty() && !deadline.hasExpired(); QThread::msleep(200)) {
    for (const QString& name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files))
      if (print_test::PdfText(out.filePath(name)).find(marker) != std::string::npos)
        found = out.filePath(name);
  }
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF holding " << marker;
  QFile::remove(found);
}

TEST_F(XiBrActionPrintersTest, AnEmptyFileAnswersTrueWithoutADialog) {
  { std::ofstream(Path("empty")); }
  const XiValue printed = XiValue::InitFromBool(0);
  (void)Run("FilePrintRaw( \"" + Path("empty") + "\" )", printed);
  EXPECT_TRUE(printed.AsBool());
}

// A missing file is answered with False and no message, while the unknown printer in the next test
// also gives False but reports 106.
TEST_F(XiBrActionPrintersTest, AMissingFileAnswersFalseSilently) {
  const XiValue printed = XiValue::InitFromBool(1);
  (void)Run("FilePrintRawEx { File( \"" + Path("missing.ps") + "\" ) Printer( \"KrPdf\" ) }", printed);
  EXPECT_FALSE(printed.AsBool());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionPrintersTest, AnUnknownPrinterIsReported) {
  const XiValue printed = XiValue::InitFromBool(1);
  (void)Run("FilePrintRawEx { File( \"" + PostScript("page.ps", "x") + "\" ) Printer( \"NoSuchQueue\" ) }", printed);
  EXPECT_FALSE(printed.AsBool());
  ASSERT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(ActionErrors()[0].code, 106);
}

// Cancelling counts as True here, unlike in PrinterGet below, where it answers False.
TEST_F(XiBrActionPrintersTest, WithoutAPrinterTheDialogAsksAndCancellingAnswersTrue) {
  ASSERT_TRUE(print_test::QueueRunning());
  bool seen = false;
  EndDialogSoon(false, seen);
  const XiValue printed = XiValue::InitFromBool(0);
  (void)Run("FilePrintRaw( \"" + PostScript("page.ps", "x") + "\" )", printed);
  EXPECT_TRUE(seen) << "no print dialog";
  EXPECT_TRUE(printed.AsBool());
}

TEST_F(XiBrActionPrintersTest, PrinterGetCancelledAnswersFalseAndKeepsTheVariables) {
  ASSERT_TRUE(print_test::QueueRunning());
  // Values that are easy to recognise, so that a write after the cancelled dialog would show.
  AddVariable("printer", XiValue::InitFromText("before"));
  AddVariable("copies", XiValue::InitFromLong(3));
  bool seen = false;
  EndDialogSoon(false, seen);
  const XiValue chosen = XiValue::InitFromBool(1);
  (void)Run("PrinterGet { Printer( printer ) Copies( copies ) }", chosen);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(chosen.AsBool());
  EXPECT_STREQ(Variable("printer").AsString().GetText(), "before");
  EXPECT_EQ(Variable("copies").AsLong(), 3);
}

// The dialog is accepted untouched, so the values that come back are those it was preset with:
// KrPdf, 2 for landscape and 2 copies. Source and Duplex get constants, which have no variable to
// hand a choice back to.
TEST_F(XiBrActionPrintersTest, PrinterGetConfirmedHandsTheChoiceBack) {
  ASSERT_TRUE(print_test::QueueRunning());
  AddVariable("printer", XiValue::InitFromText("KrPdf"));
  AddVariable("orientation", XiValue::InitFromLong(2));
  AddVariable("copies", XiValue::InitFromLong(2));
  bool seen = false;
  EndDialogSoon(true, seen);
  const XiValue chosen = XiValue::InitFromBool(0);
  (void)Run("PrinterGet { Printer( printer ) Orientation( orientation ) Copies( copies ) Source( 1 ) Duplex( 2 ) }",
            chosen);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(chosen.AsBool());
  EXPECT_STREQ(Variable("printer").AsString().GetText(), "KrPdf");
  EXPECT_EQ(Variable("orientation").AsLong(), 2) << "preset landscape, confirmed";
  EXPECT_EQ(Variable("copies").AsLong(), 2);
}

// Nothing is printed; only the stored settings are read. A bare next.pdf gains the current folder,
// while a full path is kept as it is. Orientation 2 is stored as 1 for landscape, and the second
// statement's 1 brings it back to 0.
TEST_F(XiBrActionPrintersTest, PDFPrinterSetupPlacesABareNameInTheCurrentFolder) {
  (void)Run("PDFPrinterSetup { File( \"next.pdf\" ) Orientation( 2 ) }");
  EXPECT_EQ(std::string(XiBrPdfOutputFile().GetText()), QDir::currentPath().toStdString() + "/next.pdf");
  EXPECT_EQ(XiBrPdfLandscape(), 1);
  (void)Run("PDFPrinterSetup { File( \"" + Path("folder.pdf") + "\" ) Orientation( 1 ) }");
  EXPECT_EQ(std::string(XiBrPdfOutputFile().GetText()), Path("folder.pdf"));
  EXPECT_EQ(XiBrPdfLandscape(), 0);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionPrintersTest, TheResetWinsOverAFileName) {
  (void)Run("PDFPrinterSetup { File( \"" + Path("first.pdf") + "\" ) }");
  // Makes sure that a name was stored first, so that the empty name at the end is the work of the
  // second statement.
  ASSERT_FALSE(XiBrPdfOutputFile().IsEmpty());
  (void)Run("PDFPrinterSetup { File( \"" + Path("second.pdf") + "\" ) Reset( False ) }");
  EXPECT_TRUE(XiBrPdfOutputFile().IsEmpty());
}

TEST_F(XiBrActionPrintersTest, ACloneOfPrintRawExKeepsItsPrinter) {
  reader_ = ParseText(PrinterStatements(), ("FilePrintRawEx { File( \"" + Path("missing") + "\" ) Printer( \"NoSuchQueue\" ) }").c_str());
  ASSERT_TRUE(reader_->Next());
  // Read by hand because Run does not give the action out. The clone is taken before any binding
  // and then bound by itself, so copying must not rely on a bound original.
  const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  ASSERT_TRUE(action);
  const XiResAction clone = action->Clone();
  ASSERT_TRUE(clone->IsKindOf(XiBrActionFilePrintRawExImp::StaticClassId()));
  clone->Bind(*application_->GetContext());
  const XiValue printed = XiValue::InitFromBool(1);
  (void)clone->Execute(*application_->GetContext(), printed);
  EXPECT_FALSE(printed.AsBool());
}

} // namespace

} // namespace xibractionprinterstest
