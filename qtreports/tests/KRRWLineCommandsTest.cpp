/*
 * Exercises the designer's line commands: preview header and footer marks, line properties, report
 * settings, copied column layouts and query renaming. Making a detail row current opens a row
 * editor in the tree view, and leaving the row writes the editor's panes back to the line. Several
 * tests therefore prepare a line before selecting it, then move to row 0 to force the write-back
 * and show that no stale value returns. Dialog answers are queued before a command is triggered,
 * and the fixture then checks that they were all used. The renaming rules are also tested on plain
 * strings, without a window.
 */
#include "qtreports/KRRW.h"

#include "qtreports/RWLineEditor.h"
#include "qtreports/RWQueryRename.h"
#include "qtreports/RWReportEditor.h"
#include "qtreports/TreeModel.h"
#include "qtreports/tests/DesignerTestSupport.h"
#include "qtreports/tests/QtReportsModalSteps.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportSectionOpen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>

#include <string>
#include <vector>

namespace KRRWLineCommandsTest {

using qtrwtest::ModalSteps;

//! Types the text into the open input dialog and presses Return.
ModalSteps::Act TypeAnswer(const char* text) {
  // Only the pointer is captured and the act runs later, so the text must outlive the step; string
  // literals do. For "" no key is typed, and Return accepts whatever the field holds once its text
  // is selected.
  return [text](QWidget* window) {
    auto* edit = window->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, QLatin1String(text));
    QTest::keyClick(edit, Qt::Key_Return);
  };
}

ModalSteps::Act Answer(QMessageBox::StandardButton button) {
  return [button](QWidget* window) {
    QTest::mouseClick(static_cast<QMessageBox*>(window)->button(button), Qt::LeftButton);
  };
}

//! The open message box with the title; null until it shows.
ModalSteps::Find BoxTitled(const char* title) {
  return [title]() -> QWidget* {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Comparing the title keeps a step from answering a different message box. With no modal
    // widget, or one of another type, the cast gives null and the step does not match yet.
    return box && box->windowTitle() == QLatin1String(title) ? box : nullptr;
  };
}

// A value that is not set reads as "", so these checks cannot tell it from an empty text.
std::string Text(const XiValue& value) { return value ? value.AsString().GetText() : ""; }

class KRRWLineCommandsTest : public qtrwtest::DesignerReportTest {
protected:
  ~KRRWLineCommandsTest() override { delete window.data(); }

  //! A shown full-editing window that opened the script's report through its file dialog.
  KRRW& Open(const std::string& script) {
    EXPECT_TRUE(folder.isValid());
    const QString file = WriteReport("lines.rpt", script);
    // An empty file name gives the full-editing window, and the report then comes in through the
    // Open action. Passing a file to the constructor gives the layout-only mode instead.
    window = new KRRW(QString());
    Show();
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<QFileDialog>, qtrwtest::TypeFileName(file));
    window->actionOpenReport->trigger();
    EXPECT_FALSE(steps.Missed());
    return *window;
  }
  //! The same, with the line of the token current.
  KRRW& OpenAt(const std::string& script, const std::string& current) {
    KRRW& shown = Open(script);
    Select(current);
    return shown;
  }
  void Show() {
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.data()));
  }
  //! Makes the line with the token current (its row editor opens).
  void Select(const std::string& token) {
    const QModelIndex index = qtrwtest::FindLine(*window->view->model(), token);
    ASSERT_TRUE(index.isValid()) << token;
    window->view->setCurrentIndex(index);
  }
  // Searches by the line's current text on each call. After a rename the old token no longer
  // matches, so tests then go by position with At().
  XiRwReportLine Line(const std::string& token) const {
    return TreeModel::lineOf(qtrwtest::FindLine(*window->view->model(), token));
  }
  XiRwReportDetailImp& Detail(const std::string& token) const {
    // The cast is unchecked, so the token must be that of a detail line, such as "D:a".
    return static_cast<XiRwReportDetailImp&>(*Line(token));
  }
  //! The report's line at the position.
  const XiRwReportLine& At(int32_t position) const { return window->report->LineGroup().LineAt(position); }
  // Finds the splitter of the current row, with one pane for each column. The row's editor is a
  // frame whose first child is the splitter; a row without an editor gives null, so select a
  // detail line first.
  QSplitter* Splitter() const {
    const auto* frame = qobject_cast<QFrame*>(window->view->indexWidget(window->view->currentIndex()));
    return frame ? qobject_cast<QSplitter*>(frame->children().value(0)) : nullptr;
  }
  //! Triggers the action; the steps answer what it opens.
  static void Run(QAction* action, ModalSteps& steps) {
    action->trigger();
    EXPECT_FALSE(steps.Missed());
    // Steps left over mean that a dialog the test expected did not open. An empty list counts as
    // done, which suits commands that should ask nothing.
    EXPECT_TRUE(steps.Done());
  }

  // Turns null if the window is destroyed earlier, so the destructor's delete cannot hit a dead
  // window.
  QPointer<KRRW> window;
};

TEST_F(KRRWLineCommandsTest, SetAsPreviewHeaderAsksForANameAndAgainClearsItWithoutAsking) {
  KRRW& shown = OpenAt("D:a", "D:a");
  ModalSteps steps;
  steps.Then(
      [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->windowTitle() == QLatin1String("Preview Line Name") ? dialog : nullptr;
      },
      [](QWidget* window) {
        EXPECT_EQ(static_cast<QInputDialog*>(window)->labelText(), QStringLiteral("Name:"));
        TypeAnswer("Region")(window);
      });
  Run(shown.actionSetPreviewHdr, steps);
  EXPECT_EQ(Detail("D:a").GetHeaderName(), QStringLiteral("Region"));
  EXPECT_TRUE(shown.reportChanged);
  EXPECT_TRUE(shown.actionSetPreviewHdr->isChecked());
  // Reset by hand so that the check after the second trigger proves that clearing the name marks
  // the report too.
  shown.reportChanged = false;
  ModalSteps none;
  // The line has a header name now, so the same action removes it and opens no dialog.
  Run(shown.actionSetPreviewHdr, none);
  EXPECT_TRUE(Detail("D:a").GetHeaderName().isEmpty());
  EXPECT_TRUE(shown.reportChanged);
  EXPECT_FALSE(shown.actionSetPreviewHdr->isChecked());
}

TEST_F(KRRWLineCommandsTest, ACancelledOrEmptyHeaderNameLeavesTheLineAndTheReportUnchanged) {
  KRRW& shown = OpenAt("D:a", "D:a");
  // Escape rejects the dialog and "" accepts it with no name; both must end the same way. The
  // explicit Act gives the two list elements one type, which the loop needs to deduce the list.
  for (const ModalSteps::Act& act : {ModalSteps::Act(qtrwtest::PressEscape), TypeAnswer("")}) {
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<QInputDialog>, act);
    Run(shown.actionSetPreviewHdr, steps);
    EXPECT_TRUE(Detail("D:a").GetHeaderName().isEmpty());
    EXPECT_FALSE(shown.reportChanged);
    // Qt flips a checkable action before its handler runs, so the window has to put the check mark
    // back when no name was given.
    EXPECT_FALSE(shown.actionSetPreviewHdr->isChecked());
  }
}

TEST_F(KRRWLineCommandsTest, SetAsPreviewFooterTogglesTheFlagAndMarksTheReportChanged) {
  KRRW& shown = OpenAt("D:a", "D:a");
  ModalSteps none;
  Run(shown.actionSetPreviewFtr, none);
  EXPECT_TRUE(Detail("D:a").IsFooter());
  EXPECT_TRUE(shown.reportChanged);
  EXPECT_TRUE(shown.actionSetPreviewFtr->isChecked());
  shown.reportChanged = false;
  Run(shown.actionSetPreviewFtr, none);
  EXPECT_FALSE(Detail("D:a").IsFooter());
  EXPECT_TRUE(shown.reportChanged);
}

TEST_F(KRRWLineCommandsTest, BothPreviewMarksOnALineWarnOnceAndKeepBoth) {
  KRRW& shown = OpenAt("D:a", "D:a");
  // Set on the line directly, so that naming the header is the step that brings both marks
  // together and causes the warning.
  Detail("D:a").SetFooter(true);
  int warnings = 0;
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<QInputDialog>, TypeAnswer("Totals"))
      .Then(BoxTitled("QMessageBox::warning()"), [&warnings](QWidget* window) {
        auto* box = static_cast<QMessageBox*>(window);
        ++warnings;
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->text(), QStringLiteral("Preview Header and Preview Footer options are both checked for this "
                                              "line. Please select one option for preview display"));
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().front()->text(), QStringLiteral("Ok"));
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
      });
  Run(shown.actionSetPreviewHdr, steps);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Detail("D:a").GetHeaderName(), QStringLiteral("Totals"));
  EXPECT_TRUE(Detail("D:a").IsFooter());
  // Setting the footer flag again on the named line: cleared, so no warning.
  ModalSteps none;
  // The footer flag is on from the setup, so this trigger turns it off and leaves the header name
  // alone on the line.
  Run(shown.actionSetPreviewFtr, none);
  EXPECT_FALSE(Detail("D:a").IsFooter());
  ModalSteps again;
  again.Then(BoxTitled("QMessageBox::warning()"), [&warnings](QWidget* window) {
    ++warnings;
    QTest::keyClick(window, Qt::Key_Return);
  });
  // Turning the footer on again restores both marks, this time from the footer side, and warns a
  // second time. The warning only informs: the flag stays set.
  Run(shown.actionSetPreviewFtr, again);
  EXPECT_EQ(warnings, 2);
  EXPECT_TRUE(Detail("D:a").IsFooter());
}

TEST_F(KRRWLineCommandsTest, LineCommandsOnALineOfAnotherKindDoNothing) {
  KRRW& shown = OpenAt("Q:inv D:a C", "Q:inv");
  // The current line is a query, not a detail line. The three actions run with no answers queued,
  // so they must return without opening a dialog.
  for (QAction* action : {shown.actionSetPreviewHdr, shown.actionSetPreviewFtr, shown.actionLineProperties}) {
    ModalSteps none;
    Run(action, none);
  }
  EXPECT_FALSE(shown.reportChanged);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(KRRWLineCommandsTest, LinePropertiesAsksToSpreadANewFontAndColourOverTheColumns) {
  KRRW& shown = Open("D:a");
  // Added before the row is selected, so that the editor opens with two panes. An editor opened
  // earlier would have one pane and would write that back on leaving.
  Detail("D:a").AddColumn(true, 0);
  Select("D:a");
  ModalSteps steps;
  steps
      .Then(qtrwtest::Modal<RWLineEditor>,
            [](QWidget* window) {
              auto& dialog = *static_cast<RWLineEditor*>(window);
              dialog.fontSize->selectAll();
              QTest::keyClicks(dialog.fontSize, QStringLiteral("16"));
              QTest::mouseClick(dialog.fontBold, Qt::LeftButton);
              // The colour dialog opens from this click and is answered by the next step before Ok
              // is clicked here, so the line editor is accepted with the new colour already
              // chosen.
              QTest::mouseClick(dialog.LineColorButton, Qt::LeftButton);
              QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
            })
      .Then(qtrwtest::Modal<QColorDialog>,
            [](QWidget* window) {
              static_cast<QColorDialog*>(window)->setCurrentColor(QColor(0, 128, 0));
              QTest::mouseClick(window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            })
      .Then(BoxTitled("Set Column Fonts"),
            [](QWidget* window) {
              auto* box = static_cast<QMessageBox*>(window);
              EXPECT_EQ(box->icon(), QMessageBox::Information);
              EXPECT_EQ(box->text(), QStringLiteral("Would you like to set this font for all columns?"));
              Answer(QMessageBox::Yes)(window);
            })
      .Then(BoxTitled("Set Column Color"), Answer(QMessageBox::No));
  Run(shown.actionLineProperties, steps);
  const XiRwReportDetailImp& line = Detail("D:a");
  ASSERT_EQ(line.GetColumnCount(), 2);
  // The answers were Yes for the font and No for the colour. Both columns therefore take 16 points
  // and bold but not the green, which goes to the line alone.
  for (int32_t at = 0; at < 2; ++at) {
    EXPECT_EQ(line.GetColumnAt(at)->GetFont().pointSize(), 16);
    EXPECT_TRUE(line.GetColumnAt(at)->GetFont().bold());
    EXPECT_NE(line.GetColumnAt(at)->GetColor(), QColor(0, 128, 0));
  }
  EXPECT_EQ(line.GetLineColor(), QColor(0, 128, 0));
  EXPECT_TRUE(shown.reportChanged);
  // The row editor shows the line as it now stands, and writes that back.
  shown.view->setCurrentIndex(shown.view->model()->index(0, 0));
  Select("D:a");
  // An editor still holding the old font would have overwritten the 16 points when the row was
  // left.
  EXPECT_EQ(Detail("D:a").GetColumnAt(0)->GetFont().pointSize(), 16);
}

TEST_F(KRRWLineCommandsTest, LinePropertiesThatChangeOnlyTheBackgroundAskNothingAndRepaintTheRow) {
  KRRW& shown = OpenAt("D:a", "D:a");
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<RWLineEditor>, [](QWidget* window) {
    auto& dialog = *static_cast<RWLineEditor*>(window);
    dialog.BackPatternCombo->setFocus();
    // End goes to the last pattern and Up to the one before it, expected to be DiagCrossPattern.
    // Reordering or extending the combo's entries changes what this picks.
    QTest::keyClick(dialog.BackPatternCombo, Qt::Key_End);
    QTest::keyClick(dialog.BackPatternCombo, Qt::Key_Up);
    QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  Run(shown.actionLineProperties, steps);
  EXPECT_EQ(Detail("D:a").GetBackground().style(), Qt::DiagCrossPattern);
  // Asks the model for the brush that the view paints, so the row must follow the line's new
  // background at once.
  EXPECT_EQ(shown.view->currentIndex().data(Qt::BackgroundRole).value<QBrush>(), Detail("D:a").GetBackground());
  EXPECT_TRUE(shown.reportChanged);
}

TEST_F(KRRWLineCommandsTest, ACancelledLineEditorChangesNothing) {
  KRRW& shown = OpenAt("D:a", "D:a");
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<RWLineEditor>, [](QWidget* window) {
    auto& dialog = *static_cast<RWLineEditor*>(window);
    QTest::keyClicks(dialog.headerName, QStringLiteral("Lost"));
    // Leaves the dialog with text already typed, so the checks below show that typing alone does
    // not reach the line.
    QTest::keyClick(window, Qt::Key_Escape);
  });
  Run(shown.actionLineProperties, steps);
  EXPECT_TRUE(Detail("D:a").GetHeaderName().isEmpty());
  EXPECT_FALSE(shown.reportChanged);
}

TEST_F(KRRWLineCommandsTest, ReportSettingsMarkTheReportChangedOnlyWhenAccepted) {
  KRRW& shown = Open("D:a B");
  // A page break has no row editor to write back.
  Select("B");
  ModalSteps cancelled;
  cancelled.Then(qtrwtest::Modal<RWReportEditor>, qtrwtest::PressEscape);
  Run(shown.actionReportSettings, cancelled);
  EXPECT_FALSE(shown.reportChanged);
  ModalSteps accepted;
  accepted.Then(qtrwtest::Modal<RWReportEditor>, [](QWidget* window) {
    auto& dialog = *static_cast<RWReportEditor*>(window);
    QTest::mouseClick(dialog.buttonLandscape, Qt::LeftButton);
    QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  Run(shown.actionReportSettings, accepted);
  EXPECT_TRUE(shown.reportChanged);
  EXPECT_EQ(shown.report->GetOrientation(), 1);
  // Choosing landscape, orientation 1, changes the line width along with it; the test does not
  // enter a width itself.
  EXPECT_EQ(shown.report->GetLineWidth(), 1050);
}

TEST_F(KRRWLineCommandsTest, ReportSettingsNarrowColumnsTheOpenRowEditorWouldOtherwiseRestore) {
  KRRW& shown = Open("D:a");
  // Sets up a landscape report and a 1000-wide column directly, before the row is selected, so
  // that the open editor starts out with the wide column.
  shown.report->SetOrientation(1);
  shown.report->SetLineWidth(1050);
  Detail("D:a").GetColumnAt(0)->SetWidth(1000);
  Select("D:a");
  ModalSteps steps;
  steps.Then(qtrwtest::Modal<RWReportEditor>, [](QWidget* window) {
    auto& dialog = *static_cast<RWReportEditor*>(window);
    QTest::mouseClick(dialog.buttonPortrait, Qt::LeftButton);
    QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  // Going to portrait scales the column: 1000 × 800 = 800000, divided by 1003 is 797.6, and the
  // fraction is dropped to give 797.
  Run(shown.actionReportSettings, steps);
  // 1000 × 800 / 1003, and the reopened editor writes that back.
  EXPECT_EQ(Detail("D:a").GetColumnAt(0)->GetWidth(), 797);
  // Leaving the row writes the editor's widths back. One that still showed 1000 would undo the
  // narrowing here.
  shown.view->setCurrentIndex(shown.view->model()->index(0, 0));
  EXPECT_EQ(Detail("D:a").GetColumnAt(0)->GetWidth(), 797);
}

TEST_F(KRRWLineCommandsTest, APastedLayoutAddsPanesAndSizesThemAsCopied) {
  KRRW& shown = Open("D:a D:b");
  XiRwReportDetailImp& source = Detail("D:a");
  source.AddColumn(true, 0);
  source.AddColumn(true, 1);
  // Gives the widths 125, 250 and 375. As they all differ, a paste that evened out the panes or
  // changed their order would not match.
  for (int32_t at = 0; at < 3; ++at)
    source.GetColumnAt(at)->SetWidth(static_cast<uint16_t>(125 * (at + 1)));
  Select("D:a");
  ModalSteps none;
  Run(shown.actionCopyLayout, none);
  const QList<int> copied = Splitter()->sizes();
  ASSERT_EQ(copied.size(), 3);
  EXPECT_EQ(shown.layoutClipboard, copied);
  // Copying leaves the line as it was but still sets the changed flag.
  EXPECT_TRUE(shown.reportChanged);
  Select("D:b");
  // Starts from a single pane, so the paste has to add two before the three copied sizes can
  // apply.
  ASSERT_EQ(Splitter()->count(), 1);
  Run(shown.actionPasteLayout, none);
  EXPECT_EQ(Splitter()->count(), 3);
  EXPECT_EQ(Splitter()->sizes(), copied);
  // Leaving the row writes the panes back as the line's columns.
  shown.view->setCurrentIndex(shown.view->model()->index(0, 0));
  // The paste changes only the editor's panes; the line gets its three columns when the row is
  // left.
  EXPECT_EQ(Detail("D:b").GetColumnCount(), 3);
}

TEST_F(KRRWLineCommandsTest, LeavingADetailRowKeepsItsColumnsAndWhatWasTypedInThem) {
  (void)Open("D:a D:b");
  // The second column must exist before the row is selected, since the panes are made from the
  // line's columns.
  Detail("D:a").AddColumn(true, 0);
  Select("D:a");
  ASSERT_EQ(Splitter()->count(), 2);
  auto* pane = qobject_cast<QTextEdit*>(Splitter()->widget(1));
  ASSERT_NE(pane, nullptr);
  // Selects the pane's text first, so that the typed word replaces it and is not added to it.
  pane->selectAll();
  QTest::keyClicks(pane, QStringLiteral("typed"));
  // The rows are recoloured before the editor is written back.
  Select("D:b");
  ASSERT_EQ(Detail("D:a").GetColumnCount(), 2);
  // Properties of a detail line go by column position, so 1 is the text of the second column, the
  // pane typed into.
  EXPECT_EQ(Text(Detail("D:a").GetProperty(1)), "typed");
  Select("D:a");
  EXPECT_EQ(Splitter()->count(), 2);
}

TEST_F(KRRWLineCommandsTest, PastingAnEmptyClipboardLeavesThePanesButMarksTheReportChanged) {
  KRRW& shown = OpenAt("D:a", "D:a");
  const QList<int> before = Splitter()->sizes();
  ModalSteps none;
  // The layout clipboard belongs to the window, and nothing has been copied in this one, so the
  // paste has no sizes to apply.
  Run(shown.actionPasteLayout, none);
  EXPECT_EQ(Splitter()->count(), 1);
  EXPECT_EQ(Splitter()->sizes(), before);
  EXPECT_TRUE(shown.reportChanged);
}

//! A report with two queries, inv and invoice, and texts that refer to each.
class KRRWRenameTest : public KRRWLineCommandsTest {
protected:
  // Puts references where the script's tokens do not show them. "invoice" begins with "inv", so a
  // plain text replacement of inv would damage it, and the filter of Q:invoice shows that
  // references on other queries' lines are followed too.
  void Prepare() {
    Line("Q:inv")->SetProperty(XiRwReportQueryOpenImp::kFilterString, XiValue::InitFromText("inv.Total > invoice.Id"));
    Line("Q:inv")->SetProperty(XiRwReportQueryOpenImp::kRequiredChildren, XiValue::InitFromText("invoice"));
    Line("Q:invoice")->SetProperty(XiRwReportQueryOpenImp::kFilterString, XiValue::InitFromText("inv.Id == 3"));
  }
  //! Answers the two name dialogs.
  void Rename(KRRW& shown, const ModalSteps::Act& oldName, const ModalSteps::Act& newName) {
    ModalSteps steps;
    // Both prompts are input dialogs, so their titles tell them apart; without that, the new name
    // could be typed into the first dialog.
    steps
        .Then(
            [] {
              auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
              return dialog && dialog->windowTitle() == QLatin1String("Enter Old Query Name") ? dialog : nullptr;
            },
            oldName)
        .Then(
            [] {
              auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
              return dialog && dialog->windowTitle() == QLatin1String("Enter New Query Name") ? dialog : nullptr;
            },
            newName);
    Run(shown.actionChangeQueryName, steps);
  }
};

TEST_F(KRRWRenameTest, RenamingAQueryRenamesItsLineAndWholeReferencesOnly) {
  KRRW& shown = Open("Q:inv D:{inv.Amount}x{invoice.Total} Q:invoice D:inv{inv.Id} C C");
  Prepare();
  // Selects the line whose text is about to change, so that its row editor is open during the
  // rename.
  Select("D:{inv.Amount}x{invoice.Total}");
  Rename(shown, TypeAnswer("inv"), TypeAnswer("sales"));
  EXPECT_EQ(qtrwtest::ReportText(*shown.report),
            "< Q:sales D:{sales.Amount}x{invoice.Total} Q:invoice D:inv{sales.Id} C C >");
  // Position 0 is the report's opening line, so Q:inv is at 1, its detail line at 2 and Q:invoice
  // at 3.
  EXPECT_EQ(Text(At(1)->GetProperty(XiRwReportQueryOpenImp::kFilterString)), "sales.Total > invoice.Id");
  EXPECT_EQ(Text(At(1)->GetProperty(XiRwReportQueryOpenImp::kRequiredChildren)), "invoice");
  EXPECT_EQ(Text(At(3)->GetProperty(XiRwReportQueryOpenImp::kFilterString)), "sales.Id == 3");
  EXPECT_TRUE(shown.reportChanged);
  // The row editor that was open shows the new name and writes it back.
  shown.view->setCurrentIndex(shown.view->model()->index(0, 0));
  // An editor still holding {inv.Amount} would have put the old name back when the row was left.
  EXPECT_EQ(Text(At(2)->GetProperty(0)), "{sales.Amount}x{invoice.Total}");
}

TEST_F(KRRWRenameTest, InLayoutOnlyModeSectionFiltersAreRenamedToo) {
  const QString file = WriteReport("sections.rpt", "Q:inv S D:{inv.Id} C C");
  // The file goes to the constructor, which selects the layout-only mode, so no file dialog needs
  // answering.
  window = new KRRW(file);
  Show();
  KRRW& shown = *window;
  XiRwReportLineGroupImp& group = shown.report->LineGroup();
  // After the opening line at 0 and Q:inv at 1, the section line S is at 2. Its token carries no
  // name, so it is reached by position.
  group.LineAt(2)->SetProperty(XiRwReportSectionOpenImp::kFilter, XiValue::InitFromText("inv.Total > 5"));
  group.LineAt(2)->SetProperty(XiRwReportSectionOpenImp::kRequiredChildren, XiValue::InitFromText("inv"));
  Rename(shown, TypeAnswer("inv"), TypeAnswer("sales"));
  EXPECT_EQ(Text(group.LineAt(2)->GetProperty(XiRwReportSectionOpenImp::kFilter)), "sales.Total > 5");
  EXPECT_EQ(Text(group.LineAt(2)->GetProperty(XiRwReportSectionOpenImp::kRequiredChildren)), "sales");
  EXPECT_EQ(qtrwtest::ReportText(*shown.report), "< Q:sales S D:{sales.Id} C C >");
}

TEST_F(KRRWRenameTest, ACancelledOrEmptyNameRenamesNothing) {
  KRRW& shown = Open("Q:inv D:{inv.Amount} C");
  const struct {
    ModalSteps::Act oldName;
    ModalSteps::Act newName;
  } answers[] = {{qtrwtest::PressEscape, TypeAnswer("sales")},
                 {TypeAnswer("inv"), qtrwtest::PressEscape},
                 {TypeAnswer(""), TypeAnswer("sales")},
                 {TypeAnswer("inv"), TypeAnswer("")}};
  // Both dialogs are answered in each round, the first two included: the prompt for the new name
  // follows even when the old name was cancelled. One window serves all rounds, so a change in one
  // would show in the next.
  for (const auto& answer : answers) {
    Rename(shown, answer.oldName, answer.newName);
    EXPECT_EQ(qtrwtest::ReportText(*shown.report), "< Q:inv D:{inv.Amount} C >");
    EXPECT_FALSE(shown.reportChanged);
  }
}

struct RenameCase {
  const char* text;
  // Limits renaming to text inside braces, for texts where a word outside them is plain wording
  // and not a reference.
  bool bracedOnly;
  const char* renamed;
};

// A reference counts only as a whole name. In "my_inv inv2 inv" the underscore and the digit
// belong to longer names, so just the last word changes; in "orders.inv + inv" the first inv
// follows a dot and is kept. With bracedOnly, "Total inv: {inv.Total}" changes inside the braces
// alone, and an unclosed brace as in "{inv.A" still opens a reference.
const RenameCase kRenames[] = {
    {"inv.Total > 5", false, "sales.Total > 5"},
    {"invoice.Total", false, "invoice.Total"},
    {"orders.inv + inv", false, "orders.inv + sales"},
    {"inv,invoice,inv", false, "sales,invoice,sales"},
    {"my_inv inv2 inv", false, "my_inv inv2 sales"},
    {"Total inv: {inv.Total}", true, "Total inv: {sales.Total}"},
    {"{Sum(inv.A) + inv.B} inv", true, "{Sum(sales.A) + sales.B} inv"},
    {"{inv.A", true, "{sales.A"},
    {"", false, ""},
    {"inv", false, "sales"},
};

class KRRWRenameTextTest : public ::testing::TestWithParam<RenameCase> {};

TEST_P(KRRWRenameTextTest, OnlyWholeReferencesAreRenamed) {
  EXPECT_EQ(rwrename::RenameReferences(GetParam().text, "inv", "sales", GetParam().bracedOnly), GetParam().renamed);
}

// No name generator is given, so the cases are numbered from 0 in table order; a row inserted in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Texts, KRRWRenameTextTest, ::testing::ValuesIn(kRenames));

// An empty name would match at every position of a text, so it has to be treated as nothing to
// rename.
TEST(KRRWRenameNameTest, AnEmptyOldNameLeavesEveryTextAsItIs) {
  EXPECT_EQ(rwrename::RenameReferences("abc {d}", "", "x", false), "abc {d}");
}

} // namespace KRRWLineCommandsTest
