/*
 * Runs the modal line editor on a report's detail line and checks what it shows on opening and
 * what it writes back. The base fixture builds the report and line; Edit() queues an act that
 * answers the dialog, calls the blocking editLine() and returns whether it was accepted. Tests
 * that also open colour dialogs queue their own steps in the order the dialogs appear.
 * Parameterised fixtures cover point sizes and brush patterns. OK must store the settings, while
 * Cancel must leave the line as it was.
 */
#include "qtreports/RWLineEditor.h"
#include "qtreports/tests/QtReportsModalSteps.h"
#include "qtreports/tests/QtReportsTestSupport.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace RWLineEditorTest {

using qtrwtest::ModalSteps;

// Two different colours, so that swapping the line colour and the background colour would fail a
// test.
const QColor kRed(200, 10, 10);
const QColor kBlue(10, 10, 200);

// The tests take a colour button's current choice from its palette, as the buttons carry no text.
QColor ButtonColor(const QPushButton* button) { return button->palette().color(QPalette::Button); }

void PressOk(QWidget* window) {
  // Clicks the real button, so the dialog's own OK wiring is tested too; the window must be an
  // RWLineEditor.
  QTest::mouseClick(static_cast<RWLineEditor*>(window)->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

//! Picks the colour in the open colour dialog and confirms it.
ModalSteps::Act PickColor(const QColor& color) {
  // The colour is captured by value because the act runs later, when the caller's argument may be
  // gone.
  return [color](QWidget* window) {
    auto* dialog = static_cast<QColorDialog*>(window);
    dialog->setCurrentColor(color);
    // The button box is looked up by type, since QColorDialog has no accessor for it.
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  };
}

//! A report with one detail line (Liberation Sans 10, black on solid white).
class RWLineEditorTest : public ::testing::Test {
protected:
  // The report member is initialised before this body runs, so its line group can be used here.
  RWLineEditorTest() {
    qtrwtest::Application();
    XiRwReportLineGroupImp& group = report->LineGroup();
    // Puts a body detail after the line the report already has and leaves it in the line member,
    // which Detail() relies on from here on.
    group.InsertDetailAfter(line, group.LineAt(0), XiRwReportDetailImp::kBody);
    Detail().SetFont(QFont(QStringLiteral("Liberation Sans"), 10));
  }
  // The unchecked cast holds because the constructor made the line a detail; a test that put
  // another kind into it would break this.
  XiRwReportDetailImp& Detail() const { return static_cast<XiRwReportDetailImp&>(*line); }

  //! Runs the dialog on the line; the act answers it. The opener's result.
  bool Edit(const std::function<void(RWLineEditor&)>& act) {
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<RWLineEditor>, [&act](QWidget* window) { act(*static_cast<RWLineEditor*>(window)); });
    // Blocks until the dialog closes, so the act and whatever it captured by reference are still
    // alive when it runs.
    const bool accepted = RWLineEditor::editLine(line, nullptr);
    EXPECT_FALSE(steps.Missed());
    return accepted;
  }
  //! Opens the dialog and presses OK at once; the opener's result.
  bool EditAndAccept() {
    return Edit([](RWLineEditor& dialog) { PressOk(&dialog); });
  }

  XiRwReport report{new XiRwReportImp()};
  XiRwReportLine line;
};

TEST_F(RWLineEditorTest, TheFormHasItsWidgetsTextsAndPatterns) {
  Edit([](RWLineEditor& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Line Editor"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("RWLineEditor"));
    EXPECT_EQ(dialog.size(), QSize(378, 389));
    EXPECT_EQ(dialog.buttonBox->geometry(), QRect(60, 350, 291, 32));
    EXPECT_EQ(dialog.FontGroup->title(), QStringLiteral("Font Information"));
    EXPECT_EQ(dialog.fontComboBox->parentWidget(), dialog.FontGroup);
    EXPECT_EQ(dialog.FontFamilyLabel->text(), QStringLiteral("Line Font"));
    EXPECT_EQ(dialog.FontFamilyLabel->buddy(), dialog.fontComboBox);
    EXPECT_EQ(dialog.PointLabel->buddy(), dialog.fontSize);
    EXPECT_EQ(dialog.headerLabel->buddy(), dialog.headerName);
    EXPECT_EQ(dialog.HeaderFooter->title(), QStringLiteral("Header/footer"));
    EXPECT_EQ(dialog.HeaderFooter->geometry(), QRect(40, 120, 311, 101));
    EXPECT_EQ(dialog.isFooter->text(), QStringLiteral("Set as Footer"));
    EXPECT_EQ(dialog.defExpand->text(), QStringLiteral("Default Expand Level"));
    EXPECT_EQ(dialog.LineColor->title(), QStringLiteral("Line Color"));
    EXPECT_EQ(dialog.LineColorButton->geometry(), QRect(120, 20, 75, 23));
    EXPECT_EQ(dialog.BackColorButton->geometry(), QRect(120, 50, 75, 23));
    EXPECT_TRUE(dialog.LineColorButton->text().isEmpty());
    EXPECT_TRUE(dialog.BackColorButton->isFlat());
    EXPECT_TRUE(dialog.BackColorButton->autoFillBackground());
    EXPECT_EQ(dialog.fontSize->minimum(), 6);
    EXPECT_EQ(dialog.fontSize->maximum(), 48);
    // The entry order matters to other tests: Down keys count from "Solid" at 0, and index 7 is
    // picked directly as "Linear Gradient".
    const char* const texts[] = {"Solid",         "Dense5",         "Dense6",     "Dense7",
                                 "Back Diagonal", "Front Diagonal", "Crosshatch", "Linear Gradient"};
    // Seven styles for eight texts: the gradient has none, and the comparison below reads this
    // array just for indexes 0 to 6.
    const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::Dense5Pattern, Qt::Dense6Pattern, Qt::Dense7Pattern,
                                     Qt::BDiagPattern, Qt::FDiagPattern,  Qt::DiagCrossPattern};
    ASSERT_EQ(dialog.BackPatternCombo->count(), 8);
    for (int at = 0; at < 8; ++at) {
      EXPECT_EQ(dialog.BackPatternCombo->itemText(at), QLatin1String(texts[at]));
      const QBrush sample = dialog.BackPatternCombo->itemData(at, Qt::BackgroundRole).value<QBrush>();
      // A colour and a style make no gradient: the last sample is the empty brush.
      EXPECT_EQ(sample, at < 7 ? QBrush(Qt::lightGray, styles[at]) : QBrush()) << texts[at];
    }
    // Escape closes the dialog without accepting; the test has no use for the result.
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
}

TEST_F(RWLineEditorTest, OkWritesTheTypedAndPickedSettingsIntoTheLine) {
  // The first act stays active while the two colour dialogs run inside its button clicks. The
  // steps therefore nest, but are still taken in the order queued here: editor, red, blue.
  ModalSteps steps;
  steps
      .Then(qtrwtest::Modal<RWLineEditor>,
            [](QWidget* window) {
              auto& dialog = *static_cast<RWLineEditor*>(window);
              EXPECT_EQ(dialog.fontComboBox->currentText(), QStringLiteral("Liberation Sans"));
              EXPECT_EQ(dialog.fontSize->value(), 10);
              EXPECT_EQ(ButtonColor(dialog.LineColorButton), QColor(Qt::black));
              EXPECT_EQ(ButtonColor(dialog.BackColorButton), QColor(Qt::white));
              EXPECT_EQ(dialog.BackPatternCombo->currentText(), QStringLiteral("Solid"));
              dialog.fontComboBox->setCurrentIndex(dialog.fontComboBox->findText(QStringLiteral("Liberation Serif")));
              // Selecting the old value makes the typed 14 replace the 10 instead of being added
              // to its digits.
              dialog.fontSize->selectAll();
              QTest::keyClicks(dialog.fontSize, QStringLiteral("14"));
              QTest::mouseClick(dialog.fontBold, Qt::LeftButton);
              QTest::mouseClick(dialog.fontUnderline, Qt::LeftButton);
              QTest::keyClicks(dialog.headerName, QStringLiteral("Totals"));
              QTest::mouseClick(dialog.isFooter, Qt::LeftButton);
              dialog.BackPatternCombo->setFocus();
              // Two Down keys move from "Solid" at index 0 to "Dense6" at index 2, the style
              // expected in the stored background.
              QTest::keyClick(dialog.BackPatternCombo, Qt::Key_Down);
              QTest::keyClick(dialog.BackPatternCombo, Qt::Key_Down);
              // Each click runs a colour dialog, answered by the next steps.
              QTest::mouseClick(dialog.LineColorButton, Qt::LeftButton);
              QTest::mouseClick(dialog.BackColorButton, Qt::LeftButton);
              // Both buttons are checked after both picks, so the second pick must not disturb the
              // first.
              EXPECT_EQ(ButtonColor(dialog.LineColorButton), kRed);
              EXPECT_EQ(ButtonColor(dialog.BackColorButton), kBlue);
              PressOk(window);
            })
      .Then(qtrwtest::Modal<QColorDialog>, PickColor(kRed))
      .Then(qtrwtest::Modal<QColorDialog>, PickColor(kBlue));
  ASSERT_TRUE(RWLineEditor::editLine(line, nullptr));
  EXPECT_FALSE(steps.Missed());
  const QFont font = Detail().GetFont();
  EXPECT_EQ(font.family(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(font.pointSize(), 14);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.underline());
  // Italic was not clicked, so it must stay off while bold and underline go on.
  EXPECT_FALSE(font.italic());
  // The detail also hands out its font through a second accessor, which has to agree with the
  // QFont on the new size of 14.
  EXPECT_EQ(Detail().GetFrameworkFont()->GetSize(), 14);
  EXPECT_EQ(Detail().GetHeaderName(), QStringLiteral("Totals"));
  EXPECT_TRUE(Detail().IsFooter());
  EXPECT_EQ(Detail().GetLineColor(), kRed);
  EXPECT_EQ(Detail().GetBackground(), QBrush(kBlue, Qt::Dense6Pattern));
}

// Picking red is confirmed in the colour dialog, yet the change must stay in the editor until its
// own OK. After Cancel the line still has its black colour, empty header, upright font and solid
// white background.
TEST_F(RWLineEditorTest, CancelAfterPickingColoursLeavesTheLine) {
  ModalSteps steps;
  steps
      .Then(qtrwtest::Modal<RWLineEditor>,
            [](QWidget* window) {
              auto& dialog = *static_cast<RWLineEditor*>(window);
              QTest::keyClicks(dialog.headerName, QStringLiteral("Gone"));
              QTest::mouseClick(dialog.fontItalics, Qt::LeftButton);
              QTest::mouseClick(dialog.LineColorButton, Qt::LeftButton);
              QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            })
      .Then(qtrwtest::Modal<QColorDialog>, PickColor(kRed));
  EXPECT_FALSE(RWLineEditor::editLine(line, nullptr));
  EXPECT_FALSE(steps.Missed());
  EXPECT_TRUE(Detail().GetHeaderName().isEmpty());
  EXPECT_FALSE(Detail().GetFont().italic());
  EXPECT_EQ(Detail().GetLineColor(), QColor(Qt::black));
  EXPECT_EQ(Detail().GetBackground(), QBrush(Qt::white, Qt::SolidPattern));
}

// Escape makes a QColorDialog return an invalid colour. The editor must not take that as a choice:
// the button stays white, and the OK that follows stores white again.
TEST_F(RWLineEditorTest, ACancelledColourDialogKeepsTheButtonsColour) {
  ModalSteps steps;
  steps
      .Then(qtrwtest::Modal<RWLineEditor>,
            [](QWidget* window) {
              auto& dialog = *static_cast<RWLineEditor*>(window);
              QTest::mouseClick(dialog.BackColorButton, Qt::LeftButton);
              EXPECT_EQ(ButtonColor(dialog.BackColorButton), QColor(Qt::white));
              PressOk(window);
            })
      .Then(qtrwtest::Modal<QColorDialog>, qtrwtest::PressEscape);
  EXPECT_TRUE(RWLineEditor::editLine(line, nullptr));
  EXPECT_FALSE(steps.Missed());
  EXPECT_EQ(Detail().GetBackground(), QBrush(Qt::white, Qt::SolidPattern));
}

// Header, line colour and background are set to values other than the fixture's, so a field the
// dialog fails to load would come back as a default and be noticed.
TEST_F(RWLineEditorTest, OkWithoutChangesStoresTheSameValues) {
  Detail().SetHeaderName(QStringLiteral("Group"));
  Detail().SetLineColor(kRed);
  Detail().SetBackground(QBrush(kBlue, Qt::BDiagPattern));
  const QFont before = Detail().GetFont();
  EXPECT_TRUE(EditAndAccept());
  EXPECT_EQ(Detail().GetFont(), before);
  EXPECT_EQ(Detail().GetHeaderName(), QStringLiteral("Group"));
  EXPECT_FALSE(Detail().IsFooter());
  EXPECT_EQ(Detail().GetLineColor(), kRed);
  EXPECT_EQ(Detail().GetBackground(), QBrush(kBlue, Qt::BDiagPattern));
}

// Clearing the family leaves the font without a name, so the dialog falls back to the report's
// default, "Liberation Mono". Pressing OK then makes that fallback the line's own family.
TEST_F(RWLineEditorTest, AnEmptyFamilyOpensWithTheReportsDefaultAndStoresIt) {
  report->SetDefaultFontFamily(QStringLiteral("Liberation Mono"));
  QFont font = Detail().GetFont();
  font.setFamily(QString());
  Detail().SetFont(font);
  EXPECT_TRUE(Edit([](RWLineEditor& dialog) {
    EXPECT_EQ(dialog.fontComboBox->currentText(), QStringLiteral("Liberation Mono"));
    PressOk(&dialog);
  }));
  EXPECT_EQ(Detail().GetFont().family(), QStringLiteral("Liberation Mono"));
}

// Index -1 means the box has no entry for the stored family. OK must then keep "Arial" and not
// write an empty or different name. The test needs a machine whose font box does not list Arial.
TEST_F(RWLineEditorTest, AStoredFamilyTheFontBoxLacksIsKept) {
  Detail().SetFont(QFont(QStringLiteral("Arial"), 10));
  EXPECT_TRUE(Edit([](RWLineEditor& dialog) {
    EXPECT_EQ(dialog.fontComboBox->currentIndex(), -1);
    PressOk(&dialog);
  }));
  EXPECT_EQ(Detail().GetFont().family(), QStringLiteral("Arial"));
}

TEST_F(RWLineEditorTest, ALineOfAnotherKindOrNoneOpensNothing) {
  EXPECT_FALSE(RWLineEditor::editLine(report->LineGroup().LineAt(0), nullptr));
  EXPECT_FALSE(RWLineEditor::editLine(XiRwReportLine(), nullptr));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// One point size as stored in the line, and the size the dialog shows for it and writes back.
struct SizeCase {
  int stored;
  int shown;
};

// The values lie below, on, inside and above the range of 6 to 48: 4 is raised to 6 and 60 is
// lowered to 48, while 6, 12 and 48 stay.
const SizeCase kSizes[] = {{4, 6}, {6, 6}, {12, 12}, {48, 48}, {60, 48}};

class RWLineEditorSizeTest : public RWLineEditorTest, public ::testing::WithParamInterface<SizeCase> {};

// OK writes the size shown, even if the user never touched it. A line stored with size 60 is thus
// changed to 48 just by opening the editor and accepting.
TEST_P(RWLineEditorSizeTest, APointSizeOpensAndIsStoredWithinSixToFortyEight) {
  Detail().SetFont(QFont(QStringLiteral("Liberation Sans"), GetParam().stored));
  EXPECT_TRUE(Edit([](RWLineEditor& dialog) {
    EXPECT_EQ(dialog.fontSize->value(), GetParam().shown);
    PressOk(&dialog);
  }));
  EXPECT_EQ(Detail().GetFont().pointSize(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RWLineEditorSizeTest, ::testing::ValuesIn(kSizes));

// One background style, what the pattern box shows for it, and the style left in the line after
// OK.
struct PatternCase {
  Qt::BrushStyle stored;
  const char* shown; //!< The current pattern entry; empty for none.
  const char* chosen; //!< The entry chosen before OK; null to choose none.
  Qt::BrushStyle written;
};

// A style without an entry leaves the box with no selection, and OK then writes NoBrush.
// HorPattern is therefore lost on an untouched OK, while Dense6Pattern survives. "Linear Gradient"
// also ends as NoBrush, and choosing "Front Diagonal" gives a line without a pattern one again.
const PatternCase kPatterns[] = {
    {Qt::Dense6Pattern, "Dense6", nullptr, Qt::Dense6Pattern},
    {Qt::DiagCrossPattern, "Crosshatch", nullptr, Qt::DiagCrossPattern},
    {Qt::NoBrush, "", nullptr, Qt::NoBrush},
    {Qt::HorPattern, "", nullptr, Qt::NoBrush},
    {Qt::SolidPattern, "Solid", "Linear Gradient", Qt::NoBrush},
    {Qt::NoBrush, "", "Front Diagonal", Qt::FDiagPattern},
};

class RWLineEditorPatternTest : public RWLineEditorTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(RWLineEditorPatternTest, ThePatternEntryFollowsTheBrushStyleAndWritesItBack) {
  const PatternCase& pattern = GetParam();
  // Any colour: the entry depends on the style alone.
  Detail().SetBackground(QBrush(kRed, pattern.stored));
  EXPECT_TRUE(Edit([&pattern](RWLineEditor& dialog) {
    // A combo box with no current entry returns an empty text, which matches the table's "".
    EXPECT_EQ(dialog.BackPatternCombo->currentText(), QLatin1String(pattern.shown));
    // A null choice leaves the box as it opened, so OK is tested on the untouched state.
    if (pattern.chosen)
      dialog.BackPatternCombo->setCurrentIndex(dialog.BackPatternCombo->findText(QLatin1String(pattern.chosen)));
    PressOk(&dialog);
  }));
  EXPECT_EQ(Detail().GetBackground().style(), pattern.written);
  // The colour has to survive in all the cases, even where the style becomes NoBrush.
  EXPECT_EQ(Detail().GetBackground().color(), kRed);
}

INSTANTIATE_TEST_SUITE_P(Patterns, RWLineEditorPatternTest, ::testing::ValuesIn(kPatterns));

// Entry 7 is stored as NoBrush, which has no entry of its own, so the choice is not shown again:
// the second opening finds index -1. That opening ends with Escape, hence the expected false.
TEST_F(RWLineEditorTest, AGradientLineReopensWithNoPatternEntry) {
  Detail().SetBackground(QBrush(kBlue, Qt::SolidPattern));
  EXPECT_TRUE(Edit([](RWLineEditor& dialog) {
    dialog.BackPatternCombo->setCurrentIndex(7);
    PressOk(&dialog);
  }));
  EXPECT_FALSE(Edit([](RWLineEditor& dialog) {
    EXPECT_EQ(dialog.BackPatternCombo->currentIndex(), -1);
    QTest::keyClick(&dialog, Qt::Key_Escape);
  }));
}

// Ticking the box makes this line's header name, "Region", the report's default level, and the
// next opening shows it ticked. Unticking it sets the level back to "All" rather than to an empty
// name.
TEST_F(RWLineEditorTest, TheExpandBoxShowsAndSetsTheReportsDefaultExpandLevel) {
  Detail().SetHeaderName(QStringLiteral("Region"));
  EXPECT_TRUE(Edit([](RWLineEditor& dialog) {
    EXPECT_FALSE(dialog.defExpand->isChecked());
    QTest::mouseClick(dialog.defExpand, Qt::LeftButton);
    PressOk(&dialog);
  }));
  EXPECT_EQ(report->GetDefaultExpandHeader(), QStringLiteral("Region"));
  EXPECT_TRUE(Edit([](RWLineEditor& dialog) {
    EXPECT_TRUE(dialog.defExpand->isChecked());
    QTest::mouseClick(dialog.defExpand, Qt::LeftButton);
    PressOk(&dialog);
  }));
  EXPECT_EQ(report->GetDefaultExpandHeader(), QStringLiteral("All"));
}

// The box opens unticked here because the level is "None", not "Region". OK must write the level
// just when the box was changed; treating any unticked box as a reset would turn "None" into
// "All".
TEST_F(RWLineEditorTest, AnUntouchedExpandBoxLeavesTheReportsLevel) {
  report->SetDefaultExpandHeader(QStringLiteral("None"));
  Detail().SetHeaderName(QStringLiteral("Region"));
  EXPECT_TRUE(EditAndAccept());
  EXPECT_EQ(report->GetDefaultExpandHeader(), QStringLiteral("None"));
}

} // namespace RWLineEditorTest
