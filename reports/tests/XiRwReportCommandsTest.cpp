/*
 * Sends command numbers to a report object and checks the result: files in a temporary folder,
 * recorded error boxes and preview windows. A scripted dialog object plays the user, so a test
 * adds body lines and fills in the answers first, then calls HandleRequest and reads back the
 * titles, proposals and errors. The last tests save a report to disk and run it from a second
 * report object through RunReportFile, which is given its output path directly. The fixture is new
 * for each test, and its destructor checks that the current directory is unchanged.
 */
#include "reports/commands/XiRwReportCommands.h"

#include "framework/print/tests/PrintTestSupport.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/services/XinFileDialogs.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportFile.h"
#include "reports/preview/XiRwReportPreviewWindow.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/tests/ResTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace XiRwReportCommandsTest {

//! Error boxes recorded; the save dialog answers from a script of choices
//! (an empty name cancels).
class CommandDialogs : public rwtest::BoxRecorder {
public:
  // The title, proposed name and folder are recorded before an answer is looked up, so a cancelled
  // call counts in titles.size() too.
  int16_t ChooseFile(const char* title, XinFileSpec* file, int16_t) override {
    titles.emplace_back(title);
    proposed.emplace_back(file->name);
    startFolders.emplace_back(file->directory);
    currentAtDialog = QDir::currentPath().toStdString();
    // A script that has run out cancels just as an empty name does, so a command that asks again
    // after a failure still comes to an end. Only the empty name has an entry to remove.
    if (answers.empty() || answers.front().empty()) {
      if (!answers.empty())
        answers.erase(answers.begin());
      return kXinDialogCancelled;
    }
    // snprintf cuts an overlong path to the field and still terminates it. This relies on the
    // fields being arrays, because sizeof would not give the capacity of a pointer's target.
    std::snprintf(file->directory, sizeof file->directory, "%s", folder.c_str());
    std::snprintf(file->name, sizeof file->name, "%s", answers.front().c_str());
    // Erase comes after the copy, since it destroys the string that c_str() pointed into.
    answers.erase(answers.begin());
    return kXinDialogChosen;
  }

  // Handed back with each chosen name; the fixture fills it in with a trailing slash.
  std::string folder;
  std::vector<std::string> answers;
  std::vector<std::string> titles, proposed, startFolders;
  std::string currentAtDialog;
};

// Members are built in declaration order and destroyed in reverse, so the host comes up first and
// goes last, and the report handle goes before the temporary folder is deleted. Keep that order
// when adding members.
class ReportCommandsTest : public ::testing::Test {
protected:
  ReportCommandsTest() : started_(QDir::currentPath()) {
    rwtest::ReportApplication();
    InstallExprNodeMakers();
    dialogs.folder = folder.path().toStdString() + "/";
    report->SetTextForm(false);
  }
  // The body runs while the members are still alive, so a preview window that a test left open is
  // closed before the report and the host are destroyed.
  ~ReportCommandsTest() override {
    EXPECT_EQ(QDir::currentPath(), started_) << "every command restores the current directory";
    for (const char* title : {"Report Preview"})
      XiWindowImp::CloseByTitle(XiString(title), true);
    XiFrameworkTestHost::Pump();
  }

  // Adds a body line just before the last line of the group, so repeated calls keep their order.
  // With Count() at 4, the line goes in after slot 2 and the closing line moves from slot 3 to
  // slot 4. Property 0 sets the text of the first column.
  void AddBody(const char* text) {
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine line;
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), XiRwReportDetailImp::kBody);
    static_cast<XiRwReportDetailImp&>(*line).SetProperty(0, XiValue::InitFromText(text));
  }
  // Binary mode keeps line ends as they were written. A missing file gives an empty string, so a
  // comparison fails instead of throwing.
  std::string Contents(const QString& path) const {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The final "-" makes pdftotext write to standard output instead of to a file.
  std::string PdfText(const QString& path) const {
    return print_test::Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  }
  QString Path(const char* name) const { return folder.filePath(name); }

  XiFrameworkTestHost host;
  CommandDialogs dialogs;
  // Fixed message texts by number, so that the tests can match on known words; %s takes the file
  // name.
  restest::CatalogueTexts texts{{{781, "no pdf"}, {782, "no pdf: %s"}, {783, "cannot write %s"}, {812, "no file %s"}}};
  QTemporaryDir folder;
  XiRwReport report{new XiRwReportImp()};

private:
  QString started_;
};

TEST_F(ReportCommandsTest, ExportAsksForItsFileAndWritesTheRows) {
  AddBody("Exported row");
  dialogs.answers = {"rows.txt"};
  report->HandleRequest(1010, nullptr);
  ASSERT_EQ(dialogs.titles.size(), 1u);
  EXPECT_EQ(dialogs.titles[0], "Export as...");
  // Twelve characters is the length of "Exported row"; comparing the start alone leaves out any
  // padding and line end after it.
  EXPECT_EQ(Contents(Path("rows.txt")).substr(0, 12), "Exported row");
}

TEST_F(ReportCommandsTest, WritePdfWritesTheChosenFile) {
  AddBody("Inside the PDF");
  dialogs.answers = {"out.pdf"};
  report->HandleRequest(1021, nullptr);
  ASSERT_EQ(dialogs.titles.size(), 1u);
  EXPECT_EQ(dialogs.titles[0], "Save report as...");
  EXPECT_EQ(dialogs.proposed[0], "report.pdf");
  // The dialog has to open in the current directory, not in the folder that the scripted answer
  // then picks.
  EXPECT_EQ(dialogs.startFolders[0], QDir::currentPath().toStdString() + "/");
  EXPECT_EQ(print_test::PdfPages(Path("out.pdf")), 1);
  EXPECT_NE(PdfText(Path("out.pdf")).find("Inside the PDF"), std::string::npos);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ReportCommandsTest, APdfFileThatCannotBeWrittenIsReportedAndTheDialogAsksAgain) {
  AddBody("x");
  // A directory that already has the chosen name cannot be opened as a file, so the write fails
  // without any change of permissions.
  ASSERT_TRUE(QDir(folder.path()).mkpath("taken.pdf"));
  // The second, empty answer cancels the repeated dialog and so ends the command, without adding
  // another error box.
  dialogs.answers = {"taken.pdf", ""};
  report->HandleRequest(1021, nullptr);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("cannot write " + Path("taken.pdf").toStdString()), std::string::npos)
      << dialogs.errors[0];
  EXPECT_NE(dialogs.errors[0].find("106"), std::string::npos);
  ASSERT_EQ(dialogs.proposed.size(), 2u);
  // The second round starts afresh with the default name and folder; the rejected "taken.pdf" is
  // not offered again.
  EXPECT_EQ(dialogs.proposed[1], "report.pdf");
  EXPECT_EQ(dialogs.startFolders[1], dialogs.startFolders[0]);
}

TEST_F(ReportCommandsTest, ACancelledPdfDialogWritesNothing) {
  AddBody("x");
  report->HandleRequest(1021, nullptr);
  EXPECT_EQ(dialogs.titles.size(), 1u);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ReportCommandsTest, PreviewOfAReportThatCannotPrepareShowsOneMessageAndNoWindow) {
  // Braces enclose an expression, and this one lacks its right operand, so preparing the report
  // fails before a window is opened.
  AddBody("{1 +}");
  report->HandleRequest(1009, nullptr);
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_FALSE(XiWindowImp::FindByTitle(XiString("Report Preview")));
}

TEST_F(ReportCommandsTest, PreviewOpensAWindowWithTheWholeReport) {
  for (int32_t at = 0; at < 5; ++at)
    AddBody("Previewed");
  report->HandleRequest(1009, nullptr);
  const XiWindow found = XiWindowImp::FindByTitle(XiString("Report Preview"));
  // ASSERT stops the test here, because the next line dereferences the window.
  ASSERT_TRUE(found);
  // The cast is unchecked and rests on the title belonging to a preview window.
  auto& preview = static_cast<XiRwReportPreviewWindowImp&>(*found);
  EXPECT_EQ(preview.GetDataManager()->GetLineCount(), 5);
  // Nothing is pumped between the command and this check, so the run must be finished when
  // HandleRequest returns.
  EXPECT_FALSE(preview.GetDataManager()->IsRunning());
  EXPECT_TRUE(dialogs.errors.empty());
}

// Adds the parameter to the same fixture, so the TEST_F cases can go on using the base class
// without one.
class ReportCommandsIgnoredTest : public ReportCommandsTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ReportCommandsIgnoredTest, OtherCommandsDoNothing) {
  AddBody("x");
  report->HandleRequest(GetParam(), nullptr);
  EXPECT_TRUE(dialogs.titles.empty());
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_FALSE(XiWindowImp::FindByTitle(XiString("Report Preview")));
}

// Several of these sit right beside handled numbers, such as 1008 between 1007 and 1009, so a
// handler that matched a range would be caught.
const int32_t kIgnored[] = {1008, 1012, 1015, 1020, 2000, 2002, 3999};
INSTANTIATE_TEST_SUITE_P(Ignored, ReportCommandsIgnoredTest, ::testing::ValuesIn(kIgnored));

TEST_F(ReportCommandsTest, TextFormCommandSwitchesTheForm) {
  // The starting form is read, not assumed; two switches must lead back to it.
  const bool before = report->IsTextForm();
  report->HandleRequest(XiRwReportImp::kTextFormCommand, nullptr);
  EXPECT_NE(report->IsTextForm(), before);
  report->HandleRequest(XiRwReportImp::kTextFormCommand, nullptr);
  EXPECT_EQ(report->IsTextForm(), before);
}

TEST_F(ReportCommandsTest, PrintWithACancelledDialogPrintsNothing) {
  AddBody("x");
  // The print dialog is cancelled as soon as it shows.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    // Null until the dialog is up; such a tick does nothing and the next one tries again.
    if (QWidget* modal = QApplication::activeModalWidget())
      modal->close();
  });
  // The timer has to run before the command starts, because the command waits in the dialog's own
  // event loop and the tick must arrive there. It repeats every 20 ms until it is stopped.
  closer.start(20);
  report->HandleRequest(1007, nullptr);
  closer.stop();
  EXPECT_TRUE(dialogs.titles.empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

//! A saved report file of the body lines in the folder.
void SaveReport(XiRwReportImp& report, const QString& folder, std::initializer_list<const char*> bodies) {
  XiRwReportLineGroupImp& group = report.LineGroup();
  for (const char* text : bodies) {
    XiRwReportLine line;
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), XiRwReportDetailImp::kBody);
    static_cast<XiRwReportDetailImp&>(*line).SetProperty(0, XiValue::InitFromText(text));
  }
  // ASSERT needs a function that returns void, and on failure it leaves this function only; the
  // calling test carries on.
  ASSERT_TRUE(xirwfile::Save(report, XiString(folder.toLocal8Bit().constData()), XiString("run.rpt")));
}

TEST_F(ReportCommandsTest, RunReportFileExportsAndWritesPdfThroughQt) {
  SaveReport(*report, folder.path(), {"First row", "Second row"});
  // A separate, empty report runs the file, so the rows found in the output must have come from
  // disk and not from the fixture's report.
  const XiRwReport run(new XiRwReportImp());
  const XiString directory(folder.path().toLocal8Bit().constData());
  EXPECT_TRUE(run->RunReportFile(directory, XiString("run.rpt"), 1,
                                 XiString(Path("run.txt").toLocal8Bit().constData()), nullptr));
  EXPECT_EQ(Contents(Path("run.txt")).substr(0, 9), "First row");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  // The third argument selects the output: 1 wrote a text file without a printer, while 3 goes
  // through the printer passed in. The same object is run twice, so a second run must not depend
  // on a fresh report.
  EXPECT_TRUE(run->RunReportFile(directory, XiString("run.rpt"), 3,
                                 XiString(Path("run.pdf").toLocal8Bit().constData()), &printer));
  EXPECT_EQ(print_test::PdfPages(Path("run.pdf")), 1);
  const std::string text = PdfText(Path("run.pdf"));
  EXPECT_NE(text.find("First row"), std::string::npos) << text;
  EXPECT_LT(text.find("First row"), text.find("Second row"));
  EXPECT_TRUE(dialogs.errors.empty());
}

// Covers two ways to fail: a report file that does not exist, and one that loads an expression
// that cannot be prepared. Neither may leave an output file behind.
TEST_F(ReportCommandsTest, RunReportFileAnswersFalseWhenNothingRan) {
  const XiRwReport run(new XiRwReportImp());
  const XiString directory(folder.path().toLocal8Bit().constData());
  EXPECT_FALSE(run->RunReportFile(directory, XiString("missing.rpt"), 1, XiString(Path("no.txt").toLocal8Bit().constData()),
                                  nullptr));
  SaveReport(*report, folder.path(), {"{1 +}"});
  EXPECT_FALSE(run->RunReportFile(directory, XiString("run.rpt"), 1, XiString(Path("no.txt").toLocal8Bit().constData()),
                                  nullptr));
  EXPECT_FALSE(QFile::exists(Path("no.txt")));
}

} // namespace XiRwReportCommandsTest
