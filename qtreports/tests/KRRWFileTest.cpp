/*
 * Drives a designer window through New, Open, Save, Save As and close, then checks the window's
 * file name and changed flag, the report in memory and the file read back from disk. A test
 * usually opens a scripted report through the file dialog and inserts a page break so that the
 * report counts as changed. Answers to the modal prompts are queued before the action is
 * triggered, because the call does not return until its dialogs have been dealt with. A page break
 * reads as B in the line text, so the B's in an expected string show which edits arrived there.
 */
#include "qtreports/KRRW.h"

#include "qtreports/TreeModel.h"
#include "qtreports/tests/DesignerTestSupport.h"
#include "qtreports/tests/QtReportsModalSteps.h"
#include "reports/engine/XiRwReportFile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

namespace KRRWFileTest {

using qtrwtest::ModalSteps;
using qtrwtest::ReportText;

//! Runs the window's save slot of the name; its result.
bool Invoke(KRRW& window, const char* slot) {
  // Stays false when no slot of that name can be invoked, so the caller then sees a failed save as
  // well. The connection has to be direct: a queued call cannot hand back a return value.
  bool saved = false;
  EXPECT_TRUE(QMetaObject::invokeMethod(&window, slot, Qt::DirectConnection, Q_RETURN_ARG(bool, saved)));
  return saved;
}
bool Save(KRRW& window) { return Invoke(window, "reportSave"); }
bool SaveAs(KRRW& window) { return Invoke(window, "reportSaveAs"); }

//! Clicks the message box's button.
ModalSteps::Act Answer(QMessageBox::StandardButton button) {
  // button() is null for a button the box does not have, so the answer must be one that the prompt
  // offers.
  return [button](QWidget* box) { static_cast<QMessageBox*>(box)->button(button)->click(); };
}

//! Designer windows on report files in the test's folder, their prompts
//! answered from a timer.
class KRRWFileTest : public qtrwtest::DesignerReportTest {
protected:
  ~KRRWFileTest() override {
    // A window with a parent may already be gone, deleted along with that parent when the test
    // body ended. Its QPointer is null by then, and deleting null does nothing.
    for (const QPointer<KRRW>& window : windows)
      delete window.data();
  }
  KRRW& Window(const QString& file = QString(), QWidget* parent = nullptr) {
    auto* window = new KRRW(file, parent);
    windows.push_back(window);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return *window;
  }
  //! A full window that opened the script's report, written as the file, through its dialog.
  KRRW& Opened(const std::string& script, const char* name = "opened.rpt") {
    const QString file = WriteReport(name, script);
    KRRW& window = Window();
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<QFileDialog>, qtrwtest::TypeFileName(file));
    window.actionOpenReport->trigger();
    EXPECT_FALSE(steps.Missed());
    return window;
  }
  //! Adds a page break after the line with the token, which marks the report changed.
  static void AddPageBreak(KRRW& window, const std::string& token) {
    const QModelIndex index = qtrwtest::FindLine(*window.view->model(), token);
    // A failed ASSERT leaves only this helper; the calling test runs on with the report unchanged.
    ASSERT_TRUE(index.isValid()) << token;
    window.view->setCurrentIndex(index);
    window.actionInsertPageBreak->trigger();
    ASSERT_TRUE(window.reportChanged);
  }
  //! The lines of the report file; "none" when it cannot be opened.
  static std::string FileText(const QString& file) {
    // Reads into a fresh report, so the text shows what is on disk and not what a window holds in
    // memory.
    XiRwReportImp reread;
    const QFileInfo info(file);
    if (!xirwfile::Open(reread, XiString(info.path().toLatin1().constData()),
                        XiString(info.fileName().toLatin1().constData())))
      return "none";
    return ReportText(reread);
  }
  // No test creates the folder "missing", so a file in it cannot be written. Tests assign this
  // path to fileName to make a save fail.
  QString Missing() const { return folder.filePath(QStringLiteral("missing/lost.rpt")); }

  std::vector<QPointer<KRRW>> windows;
};

TEST_F(KRRWFileTest, SavedChangesReadBackFromTheFile) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = Opened("Q:A D:a C");
  AddPageBreak(window, "D:a");
  EXPECT_TRUE(Save(window));
  EXPECT_FALSE(window.reportChanged);
  EXPECT_EQ(FileText(window.fileName), "< Q:A D:a B C >");

  const QString other = folder.filePath(QStringLiteral("other.rpt"));
  // The new break goes directly after D:a, ahead of the first one, which gives "D:a B B C". Only
  // other.rpt may get the second B; opened.rpt keeps the single B from the earlier save.
  AddPageBreak(window, "D:a");
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QFileDialog>, [&other](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Report As"));
    qtrwtest::TypeFileName(other)(dialog);
  });
  EXPECT_TRUE(SaveAs(window));
  EXPECT_FALSE(steps.Missed());
  EXPECT_EQ(window.fileName, other);
  EXPECT_FALSE(window.reportChanged);
  EXPECT_EQ(FileText(other), "< Q:A D:a B B C >");
  EXPECT_EQ(FileText(folder.filePath(QStringLiteral("opened.rpt"))), "< Q:A D:a B C >");
}

TEST_F(KRRWFileTest, AFailedSaveShowsTheEnginesMessageAndKeepsTheChangedFlag) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = Opened("D:a");
  AddPageBreak(window, "D:a");
  // Redirects the next save without going through a dialog. The report was opened from a good
  // path, so only the write can fail.
  window.fileName = Missing();
  EXPECT_FALSE(Save(window));
  EXPECT_TRUE(window.reportChanged);
  EXPECT_EQ(boxes.errors.size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(Missing()));
}

TEST_F(KRRWFileTest, ClosingKeepsTheWindowOpenWhenTheSaveFails) {
  ASSERT_TRUE(folder.isValid());
  // Owns the window and is declared before the spy, so the spy is destroyed first and the window
  // after it, at the end of the test.
  QWidget parent;
  KRRW& window = Window(WriteReport("layout.rpt", "D:a"), &parent);
  QSignalSpy closing(&window, &KRRW::closing);
  AddPageBreak(window, "D:a");
  window.fileName = Missing();
  ModalSteps save;
  save.Then(qtrwtest::Modal<QMessageBox>, Answer(QMessageBox::Save));
  // close() returns false when the window refuses the close event. Answering Save does not settle
  // it by itself: the save must succeed before the window may go.
  EXPECT_FALSE(window.close());
  EXPECT_FALSE(save.Missed());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.reportChanged);
  EXPECT_EQ(closing.count(), 0) << "the preview would show a file the save did not write";
}

struct NewCase {
  const char* name;
  QMessageBox::StandardButton answer;
  // Points the window at the missing folder before New is triggered.
  bool saveFails;
  // Whether an empty report takes the place of the edited one.
  bool replaced;
  const char* file; // the file's lines afterwards
};

// The last row expects "< D:a >" because its save is aimed at the missing folder: the opened file
// never receives the B, while the window still holds it.
const NewCase kNewCases[] = {
    {"CancelKeepsTheReport", QMessageBox::Cancel, false, false, "< D:a >"},
    {"DiscardStartsANewReport", QMessageBox::Discard, false, true, "< D:a >"},
    {"SaveWritesTheChangesFirst", QMessageBox::Save, false, true, "< D:a B >"},
    {"AFailedSaveKeepsTheReport", QMessageBox::Save, true, false, "< D:a >"},
};

// The file fixture already brings in the test base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class KRRWNewTest : public KRRWFileTest, public ::testing::WithParamInterface<NewCase> {};

TEST_P(KRRWNewTest, AsksBeforeLeavingAChangedReport) {
  ASSERT_TRUE(folder.isValid());
  const NewCase& test = GetParam();
  KRRW& window = Opened("D:a");
  const QString file = window.fileName;
  AddPageBreak(window, "D:a");
  if (test.saveFails)
    window.fileName = Missing();
  const QString before = window.fileName;
  // Shares the window's report object, so comparing the pointers afterwards tells a replaced
  // report from one that was kept.
  const XiRwReport edited = window.report;
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QMessageBox>, Answer(test.answer));
  window.actionNewReport->trigger();
  EXPECT_FALSE(steps.Missed());
  EXPECT_EQ(window.report.Get() != edited.Get(), test.replaced);
  EXPECT_EQ(window.reportChanged, !test.replaced);
  EXPECT_EQ(window.fileName, test.replaced ? QString() : before) << "a new report has no file";
  EXPECT_EQ(ReportText(*window.report), test.replaced ? "< >" : "< D:a B >");
  EXPECT_EQ(FileText(file), test.file);
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, KRRWNewTest, ::testing::ValuesIn(kNewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KRRWFileTest, SaveAfterNewAsksForANameInsteadOfOverwritingTheOpenedFile) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = Opened("D:a");
  const QString opened = window.fileName;
  // The report is unchanged here, so New asks nothing and no answers are queued. It clears the
  // file name, which is why the save below needs a dialog.
  window.actionNewReport->trigger();
  const QString named = folder.filePath(QStringLiteral("new.rpt"));
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QFileDialog>, [&named](QWidget* dialog) {
    // Save without a file name uses this title, whereas Save As uses "Save Report As".
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Find Report File"));
    qtrwtest::TypeFileName(named)(dialog);
  });
  EXPECT_TRUE(Save(window));
  EXPECT_FALSE(steps.Missed());
  EXPECT_EQ(FileText(named), "< >");
  EXPECT_EQ(FileText(opened), "< D:a >");
}

TEST_F(KRRWFileTest, OpeningAChangedReportAsksFirstAndCancelChangesNothing) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = Opened("D:a");
  AddPageBreak(window, "D:a");
  const XiRwReport edited = window.report;
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QMessageBox>, Answer(QMessageBox::Cancel));
  window.actionOpenReport->trigger();
  EXPECT_FALSE(steps.Missed());
  EXPECT_TRUE(steps.Done()) << "no file dialog follows";
  EXPECT_EQ(ReportText(*window.report), "< D:a B >");
  EXPECT_TRUE(window.reportChanged);

  // The cancelled attempt left the report changed, so the second one asks again. Discard must be
  // answered before the file dialog appears, hence the order of the two steps.
  const QString next = WriteReport("next.rpt", "D:n");
  ModalSteps discard;
  discard.Then(qtrwtest::Modal<QMessageBox>, Answer(QMessageBox::Discard))
      .Then(qtrwtest::Modal<QFileDialog>, qtrwtest::TypeFileName(next));
  window.actionOpenReport->trigger();
  EXPECT_FALSE(discard.Missed());
  EXPECT_EQ(window.fileName, next);
  EXPECT_EQ(ReportText(*window.report), "< D:n >");
  EXPECT_FALSE(window.reportChanged);
}

TEST_F(KRRWFileTest, ACancelledOpenSaysSoAndKeepsTheReportAndItsFile) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = Opened("D:a");
  const QString file = window.fileName;
  ModalSteps steps;
  // Rejecting the file dialog brings up a message box, and both must be answered before trigger()
  // returns.
  steps.Then(qtrwtest::Modal<QFileDialog>, [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); })
      .Then(qtrwtest::Modal<QMessageBox>, [](QWidget* box) {
        auto* message = static_cast<QMessageBox*>(box);
        EXPECT_EQ(message->windowTitle(), QStringLiteral("File Not Found"));
        EXPECT_EQ(message->text(), QStringLiteral("Sorry, this is not a valid file."));
        message->button(QMessageBox::Ok)->click();
      });
  window.actionOpenReport->trigger();
  EXPECT_FALSE(steps.Missed());
  EXPECT_EQ(window.fileName, file);
  EXPECT_EQ(ReportText(*window.report), "< D:a >");
  AddPageBreak(window, "D:a");
  EXPECT_TRUE(Save(window)) << "saved to the file still open, without a question";
  EXPECT_EQ(FileText(file), "< D:a B >");
}

TEST_F(KRRWFileTest, AnOpenedReportIsExpandedAndItsDelegateMarksChanges) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = Opened("Q:A D:a C");
  EXPECT_TRUE(window.view->isExpanded(qtrwtest::FindLine(*window.view->model(), "Q:A")));
  // The new delegate reaches the window: a commit marks the report changed.
  window.view->setCurrentIndex(qtrwtest::FindLine(*window.view->model(), "D:a"));
  // Making the row current opened its editor. The commit is called by hand with nothing typed, and
  // that alone is enough to mark the report changed.
  QWidget* editor = window.view->indexWidget(window.view->currentIndex());
  ASSERT_NE(editor, nullptr);
  window.view->itemDelegate()->setModelData(editor, window.view->model(), window.view->currentIndex());
  EXPECT_TRUE(window.reportChanged);
}

} // namespace KRRWFileTest
