/*
 * Runs the report file commands Save, SaveAs, Open, OpenWithDialog and NewReport against real
 * files in a temporary folder. DialogScript plays the user: it records questions and dialog titles
 * and answers from fields that a test sets before it calls a command. SearchPathEnvironment
 * supplies the folders searched when Open gets no directory. ReportFileTest joins these with a
 * fresh report, and its destructor checks that the process is back in its starting directory. The
 * usual pattern saves a report, opens it into a second one and compares line counts, where an
 * empty report already counts two lines.
 */
#include "reports/engine/XiRwReportFile.h"

#include "host/services/XinFileDialogs.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportBinaryForm.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/tests/ResTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace XiRwReportFileTest {

using namespace xirwfile;

//! Error boxes recorded, questions and file dialogs answered from the script.
class DialogScript : public rwtest::BoxRecorder {
public:
  int16_t Ask(const char*, const char*, const char*, const char* format, ...) override {
    // vsnprintf cuts a question longer than 511 characters to fit and still ends it with a null,
    // so the recorded text may be shortened but is a valid string.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    questions.emplace_back(text);
    return answer;
  }
  int16_t ChooseFile(const char* title, XinFileSpec* file, int16_t save) override {
    titles.emplace_back(title);
    // The flag is copied at the moment the dialog opens, because by the time the command returns
    // it could have changed and would prove nothing about the order.
    if (watched)
      watchedAtDialog = *watched;
    // The proposal has to be read here, since the chosen directory and name are written into the
    // same struct below. On cancel the struct keeps the proposal.
    proposedDirectory = file->directory;
    proposedName = file->name;
    if (cancel)
      return kXinDialogCancelled;
    std::snprintf(file->directory, sizeof file->directory, "%s", chosenDirectory.c_str());
    std::snprintf(file->name, sizeof file->name, "%s", chosenName.c_str());
    return kXinDialogChosen;
  }

  // With this default a test that doesn't care about the save question goes on without saving.
  // Tests about the question set kCancel first.
  int16_t answer = kDiscard;
  bool cancel = false;
  std::string chosenDirectory;
  std::string chosenName;
  std::string proposedDirectory;
  std::string proposedName;
  std::vector<std::string> questions;
  std::vector<std::string> titles;
  const bool* watched = nullptr; //!< a flag whose value the next dialog records
  bool watchedAtDialog = false;
};

//! The report environment with a search path.
class SearchPathEnvironment : public rwtest::DatabaseEnvironment {
public:
  XiString GetSearchPath(bool) override { return XiString(searchPath.c_str()); }
  std::string searchPath;
};

class ReportFileTest : public ::testing::Test {
protected:
  // The report member is already built when this body runs, so the German locale counts only for
  // page sizes worked out afterwards.
  ReportFileTest() : started_(QDir::currentPath()) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // the default page is A4
    report->SetTextForm(false);
  }
  ~ReportFileTest() override {
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(QDir::currentPath(), started_); // every operation restores it
  }

  std::string Folder(const char* name) const {
    (void)QDir(dir.path()).mkpath(name);
    return dir.filePath(name).toStdString();
  }
  std::string Contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void AddPageBreak(XiRwReportImp& into) {
    XiRwReportLine line;
    into.LineGroup().InsertPageBreakAfter(line, *into.LineGroup().LineSlotAt(0));
  }

  DialogScript dialogs;
  restest::CatalogueTexts texts{{{803, "not found %s"}, {804, "no folder %s"}, {812, "cannot write %s"}}};
  SearchPathEnvironment environment;
  QTemporaryDir dir;
  XiRwReport report{new XiRwReportImp()};

private:
  QString started_;
};

TEST_F(ReportFileTest, SavedFileOpensWithItsNameAndDirectory) {
  const std::string folder = Folder("a");
  AddPageBreak(*report);
  report->SetChanged();
  ASSERT_TRUE(Save(*report, XiString(folder.c_str()), XiString("one.rpt")));
  EXPECT_FALSE(report->IsChanged());
  EXPECT_STREQ(report->GetReportFileName().GetText(), "one.rpt");
  EXPECT_EQ(Contents(folder + "/one.rpt").substr(0, 7), "ZJRT200");

  const XiRwReport copy(new XiRwReportImp());
  ASSERT_TRUE(Open(*copy, XiString(folder.c_str()), XiString("one.rpt")));
  // Three lines are the fixed start and end plus the page break, so the break went through the
  // file.
  EXPECT_EQ(copy->LineGroup().Count(), 3);
  EXPECT_STREQ(copy->GetReportDirectory().GetText(), folder.c_str());
  EXPECT_FALSE(copy->IsChanged());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ReportFileTest, FileInTheSecondSearchEntryIsFound) {
  const std::string first = Folder("first");
  const std::string second = Folder("second");
  ASSERT_TRUE(Save(*report, XiString(second.c_str()), XiString("found.rpt")));
  // The blank and the tab after the semicolon must be stripped from the entry. The file lies only
  // in the second folder, so a search that stopped after the first would fail.
  environment.searchPath = first + "; \t" + second;
  const XiRwReport copy(new XiRwReportImp());
  ASSERT_TRUE(Open(*copy, XiString(), XiString("found.rpt")));
  EXPECT_STREQ(copy->GetReportDirectory().GetText(), second.c_str());
}

TEST_F(ReportFileTest, FileInTheCurrentDirectoryIsRecordedWithADot) {
  const std::string folder = Folder("here");
  ASSERT_TRUE(Save(*report, XiString(folder.c_str()), XiString("here.rpt")));
  const QString back = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder)));
  const XiRwReport copy(new XiRwReportImp());
  const bool opened = Open(*copy, XiString(), XiString("here.rpt"));
  EXPECT_EQ(QDir::currentPath().toStdString(), folder);
  // The old directory is restored before the result of Open is asserted. A failing ASSERT leaves
  // the test at once and would otherwise strand the process in the temporary folder.
  ASSERT_TRUE(QDir::setCurrent(back));
  ASSERT_TRUE(opened);
  EXPECT_STREQ(copy->GetReportDirectory().GetText(), ".");
}

TEST_F(ReportFileTest, MissingFileOrFolderIsReportedAndClearsTheReport) {
  AddPageBreak(*report);
  EXPECT_FALSE(Open(*report, XiString(Folder("empty").c_str()), XiString("none.rpt")));
  // The report had three lines. The failed Open still dropped the page break, which leaves the two
  // fixed lines.
  EXPECT_EQ(report->LineGroup().Count(), 2);
  EXPECT_FALSE(Open(*report, XiString((dir.path() + "/absent").toLocal8Bit().constData()), XiString("x.rpt")));
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_EQ(dialogs.errors[0], "not found none.rpt");
  EXPECT_EQ(dialogs.errors[1].rfind("no folder ", 0), 0u);
}

TEST_F(ReportFileTest, SaveWithoutANameAsksAndAddsTheExtension) {
  const std::string folder = Folder("chosen");
  dialogs.chosenDirectory = folder + "/";
  dialogs.chosenName = "picked";
  ASSERT_TRUE(Save(*report, XiString(), XiString()));
  EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Save as..."});
  EXPECT_EQ(dialogs.proposedName, "unknown.rpt");
  EXPECT_EQ(dialogs.proposedDirectory, QDir::currentPath().toStdString() + "/");
  // "picked" has no extension and becomes "picked.rpt", while "other.txt" below keeps the one it
  // has.
  EXPECT_STREQ(report->GetReportFileName().GetText(), "picked.rpt");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "/picked.rpt")));

  dialogs.chosenName = "other.txt";
  ASSERT_TRUE(SaveAs(*report, XiString(folder.c_str()), XiString("picked.rpt")));
  EXPECT_STREQ(report->GetReportFileName().GetText(), "other.txt");
  dialogs.cancel = true;
  EXPECT_FALSE(SaveAs(*report, XiString(), XiString()));
  EXPECT_STREQ(report->GetReportFileName().GetText(), "other.txt");
}

TEST_F(ReportFileTest, SaveAsWithAnEmptyChosenNameWritesNothing) {
  const std::string folder = Folder("unnamed");
  dialogs.chosenDirectory = folder + "/";
  dialogs.chosenName = "";
  report->SetChanged();
  EXPECT_FALSE(SaveAs(*report, XiString(folder.c_str()), XiString("kept.rpt")));
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"not found "});
  EXPECT_TRUE(report->GetReportFileName().IsEmpty());
  EXPECT_TRUE(report->IsChanged());
  // Joining an empty name and the extension to the folder's path could give "unnamed.rpt" beside
  // the folder, so that place is checked as well as the folder itself.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + ".rpt")));
  EXPECT_TRUE(QDir(QString::fromStdString(folder)).isEmpty());
}

TEST_F(ReportFileTest, OpenWithDialogOpensTheChosenFile) {
  const std::string folder = Folder("dialog");
  AddPageBreak(*report);
  ASSERT_TRUE(Save(*report, XiString(folder.c_str()), XiString("d.rpt")));
  dialogs.chosenDirectory = folder + "/";
  // The name carries the full path although the directory is set too, so the command must cope
  // with a name that already includes its folder.
  dialogs.chosenName = folder + "/d.rpt";
  const XiRwReport copy(new XiRwReportImp());
  // An event posted before the command has been handled when the dialog opens.
  const auto handled = std::make_shared<bool>(false);
  // A queued call runs only when pending events are processed, so a true flag at the dialog proves
  // that the command did so first. The lambda shares ownership of the flag, which therefore
  // outlives this test if the event is handled late.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [handled] { *handled = true; }, Qt::QueuedConnection);
  dialogs.watched = handled.get();
  ASSERT_TRUE(OpenWithDialog(*copy));
  EXPECT_TRUE(dialogs.watchedAtDialog);
  // The script belongs to the fixture and outlives the local flag, so the raw pointer is cleared
  // before it can dangle.
  dialogs.watched = nullptr;
  EXPECT_EQ(dialogs.titles.back(), "Select a report file...");
  EXPECT_EQ(dialogs.proposedName, "*.rpt");
  EXPECT_EQ(copy->LineGroup().Count(), 3);
}

TEST_F(ReportFileTest, TheSaveQuestionDecidesWhatANewReportKeeps) {
  AddPageBreak(*report);
  report->SetChanged();
  dialogs.answer = kCancel;
  EXPECT_FALSE(NewReport(*report));
  EXPECT_FALSE(Open(*report, XiString(Folder("q").c_str()), XiString("q.rpt")));
  // Both commands asked, got kCancel and stopped before they touched the lines, so the page break
  // and the changed mark are still there.
  EXPECT_EQ(report->LineGroup().Count(), 3);
  EXPECT_TRUE(report->IsChanged());
  ASSERT_EQ(dialogs.questions.size(), 2u);
  EXPECT_EQ(dialogs.questions[0], std::string("Save Changes to ") + report->GetDisplayName().GetText() + "?");
  dialogs.answer = kDiscard;
  EXPECT_TRUE(NewReport(*report));
  EXPECT_EQ(report->LineGroup().Count(), 2);
  EXPECT_FALSE(report->IsChanged());
}

TEST_F(ReportFileTest, OldBinaryFileIsUpgradedAndWrittenAgain) {
  const std::string folder = Folder("old");
  const std::string path = folder + "/old.rpt";
  // The two zero bytes are added by count, because a plain literal would end at its first null.
  // The header's first pair, 0x84 0x03, is low byte first: 0x0384 = 900. The upgrade replaces that
  // width with the page default checked below.
  std::string bytes = std::string("ZJRT150") + std::string(2, '\0');
  const char header[] = {static_cast<char>(0x84), 0x03, 0, 0, 10, 0, 0, 0, 0, 0}; // width 900, density 10, no lines
  bytes.append(header, sizeof header);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before Open
  // reads them.
  std::ofstream(path, std::ios::binary) << bytes;
  ASSERT_TRUE(Open(*report, XiString(folder.c_str()), XiString("old.rpt")));
  EXPECT_EQ(report->GetOrientation(), 1);
  // A4 is 8.27 inches wide, less the quarter-inch side margins.
  EXPECT_EQ(report->GetLineWidth(), 777);
  EXPECT_EQ(DefaultPageLineWidth(*report), 777);
  const std::string written = Contents(path);
  EXPECT_EQ(written.substr(0, 7), "ZJRT200");
  // The sum is 19 bytes, the same length as the old file, so the size alone doesn't show the
  // upgrade; the changed signature does.
  EXPECT_EQ(written.size(), 7 + 2 + 2 + 2 + 4 + 2u);
}

TEST_F(ReportFileTest, FailedSaveKeepsTheOldFileAndTheName) {
  const std::string folder = Folder("keep");
  AddPageBreak(*report);
  ASSERT_TRUE(Save(*report, XiString(folder.c_str()), XiString("keep.rpt")));
  const std::string before = Contents(folder + "/keep.rpt");
  // The text form cannot be written while the project lacks its report names.
  ReleaseReportSchema();
  report->SetTextForm(true);
  report->SetChanged();
  EXPECT_FALSE(Save(*report, XiString(folder.c_str()), XiString("keep.rpt")));
  // Equal bytes show that a failed save neither empties nor partly overwrites the existing file.
  // The changed mark also stays, so the user's edits still count as unsaved.
  EXPECT_EQ(Contents(folder + "/keep.rpt"), before);
  EXPECT_TRUE(report->IsChanged());
  EXPECT_EQ(dialogs.errors.back(), "cannot write keep.rpt");
  EXPECT_FALSE(Save(*report, XiString((dir.path() + "/absent").toLocal8Bit().constData()), XiString("k.rpt")));
  EXPECT_EQ(dialogs.errors.back().rfind("no folder ", 0), 0u);
  ReleaseReportSchema();
}

} // namespace XiRwReportFileTest
