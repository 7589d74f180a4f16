/*
 * Drives the report settings dialog through real mouse and key events and checks what it writes
 * back to the report. Each test prepares the fixture's report, then hands Edit an act that works
 * the open dialog and, where a font question is expected, a second act that answers the message
 * box. Edit queues those acts before opening the dialog, because the opener returns only once the
 * dialog is closed; the test then reads the stored settings, line width and column widths. Two
 * parameterised suites cover the font question and the page width, the latter by calling the width
 * calculation directly without a dialog.
 */
#include "qtreports/RWReportEditor.h"
#include "qtreports/tests/QtReportsModalSteps.h"
#include "qtreports/tests/QtReportsTestSupport.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace RWReportEditorTest {

using qtrwtest::ModalSteps;

// Clicks the real button, so OK runs the same path as for a user. It has the signature Edit
// expects and can be passed as an act by itself when nothing is to be changed first.
void PressOk(RWReportEditor& dialog) {
  QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

//! Replaces the spin box's text by typing.
void Type(QAbstractSpinBox* box, const char* text) {
  box->setFocus();
  // The old text has to be selected first, or the typed digits would be added to it instead of
  // taking its place.
  box->selectAll();
  QTest::keyClicks(box, QLatin1String(text));
}

// Builds an act that runs later, when the message box is up; the button is therefore captured by
// value. The cast is unchecked and relies on Edit pairing this act with a step that waits for a
// QMessageBox.
ModalSteps::Act Answer(QMessageBox::StandardButton button) {
  return [button](QWidget* window) {
    QTest::mouseClick(static_cast<QMessageBox*>(window)->button(button), Qt::LeftButton);
  };
}

// Copies the combo box's entries in order, duplicates included, so a test can compare the whole
// list at once.
std::vector<std::string> ExpandEntries(const RWReportEditor& dialog) {
  std::vector<std::string> entries;
  for (int at = 0; at < dialog.defExpandLevel->count(); ++at)
    entries.push_back(dialog.defExpandLevel->itemText(at).toStdString());
  return entries;
}

//! A report as it is made: the default settings, a query line and the
//! detail lines the test adds.
class RWReportEditorTest : public ::testing::Test {
protected:
  RWReportEditorTest() {
    // The application object has to exist before a test creates a widget or a font.
    qtrwtest::Application();
    XiRwReportLine query;
    // The query line goes straight after the group's first line; Detail later counts from the
    // other end, so its position is not disturbed.
    Group().InsertQueryOpenAfter(query, Group().LineAt(0));
  }
  XiRwReportLineGroupImp& Group() const { return report->LineGroup(); }
  //! A detail line before "Report End" with columns of the widths.
  XiRwReportDetailImp& Detail(const char* name, std::vector<uint16_t> widths = {100}) {
    XiRwReportLine line;
    // Count() - 2 is the line just before the last one, so the new line lands between it and
    // "Report End". Repeated calls therefore keep the order in which the test makes them.
    Group().InsertDetailAfter(line, Group().LineAt(Group().Count() - 2), XiRwReportDetailImp::kBody);
    // The cast is unchecked: it holds because the insert has just filled the handle with a detail
    // line. The returned reference is used after this local handle is gone, so it must not outlive
    // the report.
    auto& detail = static_cast<XiRwReportDetailImp&>(*line);
    detail.SetHeaderName(QLatin1String(name));
    QFont font(QStringLiteral("Liberation Sans"), 10);
    // Italic marks the line's own style, so a test can tell a changed family and size from a font
    // replaced outright.
    font.setItalic(true);
    detail.SetFont(font);
    // A new line has one column: the others follow it.
    for (size_t at = 0; at < widths.size(); ++at) {
      // For {100, 200} the first pass only sets the width of the column already there, and the
      // second appends one and sets it to 200.
      if (at > 0)
        detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString("x"), 0, 0)));
      detail.GetColumnAt(static_cast<int32_t>(at))->SetWidth(widths[at]);
    }
    return detail;
  }
  static std::vector<int> Widths(const XiRwReportDetailImp& line) {
    std::vector<int> widths;
    for (int32_t at = 0; at < line.GetColumnCount(); ++at)
      widths.push_back(line.GetColumnAt(at)->GetWidth());
    return widths;
  }

  //! Runs the dialog on the report; the act answers it, the further steps
  //! what it opens. The opener's result.
  bool Edit(const std::function<void(RWReportEditor&)>& act, ModalSteps::Act question = nullptr) {
    // The steps must be queued before the dialog opens, since editSettings blocks until it closes.
    // Capturing the act by reference works because this call outlasts the dialog.
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<RWReportEditor>,
               [&act](QWidget* window) { act(*static_cast<RWReportEditor*>(window)); });
    // An empty question queues no message box step, which is how a test states that it expects
    // none.
    if (question)
      steps.Then(qtrwtest::Modal<QMessageBox>, question);
    const bool accepted = RWReportEditor::editSettings(report, nullptr);
    EXPECT_FALSE(steps.Missed());
    // Done guards against a test that passes without its acts having run, for instance when an
    // expected question never came up.
    EXPECT_TRUE(steps.Done());
    return accepted;
  }

  // Googletest builds a new fixture for each test, so changes to this report do not carry over
  // into the next one.
  XiRwReport report{new XiRwReportImp()};
};

TEST_F(RWReportEditorTest, TheFormHasItsWidgetsTextsAndRanges) {
  Edit([](RWReportEditor& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Report Settings"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("RWReportEditor"));
    EXPECT_EQ(dialog.size(), QSize(400, 352));
    EXPECT_EQ(dialog.buttonBox->toolTip(), QStringLiteral("Characters per inch for export"));
    EXPECT_EQ(dialog.fontComboBox->geometry(), QRect(119, 21, 131, 20));
    EXPECT_EQ(dialog.groupBox->title(), QStringLiteral("Report Orientation"));
    EXPECT_EQ(dialog.buttonLandscape->parentWidget(), dialog.groupBox);
    EXPECT_EQ(dialog.AllowEdit->text(), QStringLiteral("Allow Preview Edit"));
    EXPECT_EQ(dialog.fontSize->minimum(), 6);
    EXPECT_EQ(dialog.fontSize->maximum(), 48);
    EXPECT_EQ(dialog.exportCPI->maximum(), 99);
    // Pairs each margin label and box with its grid cell: labels in column 0, boxes in column 1,
    // in the order top, right, bottom, left.
    const struct {
      QWidget* widget;
      int row;
      int column;
    } cells[] = {{dialog.TopMarginLabel, 0, 0}, {dialog.TopMargin, 0, 1},    {dialog.RightMarginLabel, 1, 0},
                 {dialog.RightMargin, 1, 1},    {dialog.label_2, 2, 0},      {dialog.BottomMargin, 2, 1},
                 {dialog.label_3, 3, 0},        {dialog.LeftMargin, 3, 1}};
    for (const auto& cell : cells) {
      ASSERT_NE(dialog.gridLayout_2->itemAtPosition(cell.row, cell.column), nullptr);
      EXPECT_EQ(dialog.gridLayout_2->itemAtPosition(cell.row, cell.column)->widget(), cell.widget);
    }
    for (QDoubleSpinBox* margin : {dialog.TopMargin, dialog.BottomMargin, dialog.LeftMargin, dialog.RightMargin}) {
      EXPECT_EQ(margin->maximum(), 3.0);
      EXPECT_EQ(margin->singleStep(), 0.25);
      EXPECT_EQ(margin->decimals(), 2);
    }
    EXPECT_EQ(dialog.TopMargin->toolTip(), QStringLiteral("Top margin in inches"));
    EXPECT_EQ(dialog.gridLayout_2->contentsMargins(), QMargins(12, 0, 0, 0));
    // Escape closes the dialog so that Edit can return; the result is not checked here.
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
}

TEST_F(RWReportEditorTest, ANewReportOpensWithItsSettingsAndOkKeepsThemOnALetterPage) {
  // "Arial" is not among the pinned fonts: the box shows none and the family stays.
  EXPECT_TRUE(Edit([](RWReportEditor& dialog) {
    EXPECT_EQ(dialog.fontComboBox->currentIndex(), -1);
    EXPECT_EQ(dialog.fontSize->value(), 10);
    EXPECT_TRUE(dialog.buttonPortrait->isChecked());
    EXPECT_EQ(dialog.TopMargin->value(), 0.5);
    EXPECT_EQ(dialog.BottomMargin->value(), 0.5);
    EXPECT_EQ(dialog.LeftMargin->value(), 0.25);
    EXPECT_EQ(dialog.RightMargin->value(), 0.25);
    EXPECT_EQ(dialog.exportCPI->value(), 10);
    EXPECT_TRUE(dialog.AllowEdit->isChecked());
    EXPECT_EQ(dialog.defExpandLevel->currentText(), QStringLiteral("All"));
    PressOk(dialog);
  }));
  EXPECT_EQ(report->GetDefaultFontFamily(), QStringLiteral("Arial"));
  EXPECT_EQ(report->GetDefaultFontSize(), 10);
  EXPECT_EQ(report->GetOrientation(), 0);
  EXPECT_EQ(report->GetDefaultExpandHeader(), QStringLiteral("All"));
  EXPECT_EQ(report->GetExportCpi(), 10);
  // 8.5 inches less a quarter inch each side, in hundredths of an inch: not
  // above 800, so the report opens again in portrait.
  EXPECT_EQ(report->GetLineWidth(), 800);
  EXPECT_TRUE(Edit([](RWReportEditor& dialog) {
    EXPECT_TRUE(dialog.buttonPortrait->isChecked());
    PressOk(dialog);
  }));
  EXPECT_EQ(report->GetOrientation(), 0);
}

TEST_F(RWReportEditorTest, OkStoresTheTypedAndChosenSettings) {
  Detail("Totals");
  EXPECT_TRUE(Edit([](RWReportEditor& dialog) {
    QTest::mouseClick(dialog.buttonLandscape, Qt::LeftButton);
    Type(dialog.TopMargin, "1.5");
    Type(dialog.BottomMargin, "0.75");
    Type(dialog.LeftMargin, "1");
    Type(dialog.RightMargin, "0.5");
    Type(dialog.exportCPI, "12");
    // The box starts out checked, so one click clears it.
    QTest::mouseClick(dialog.AllowEdit, Qt::LeftButton);
    EXPECT_EQ(ExpandEntries(dialog), (std::vector<std::string>{"All", "None", "Totals"}));
    dialog.defExpandLevel->setFocus();
    // End picks the last entry, which is "Totals" because line names follow the two fixed entries.
    QTest::keyClick(dialog.defExpandLevel, Qt::Key_End);
    PressOk(dialog);
  }));
  EXPECT_EQ(report->GetOrientation(), 1);
  EXPECT_EQ(report->GetTopMargin(), 1.5);
  EXPECT_EQ(report->GetBottomMargin(), 0.75);
  EXPECT_EQ(report->GetLeftMargin(), 1.0);
  EXPECT_EQ(report->GetRightMargin(), 0.5);
  EXPECT_EQ(report->GetExportCpi(), 12);
  EXPECT_FALSE(report->GetAllowPreviewEdit());
  EXPECT_EQ(report->GetDefaultExpandHeader(), QStringLiteral("Totals"));
  // Letter across: 11 inches less 1 and 0.5.
  EXPECT_EQ(report->GetLineWidth(), 950);
}

TEST_F(RWReportEditorTest, AWidthAboveEightInchesOpensAsLandscape) {
  // One hundredth above the 800 limit. The orientation is left as it was, so it is the width that
  // selects the landscape button.
  report->SetLineWidth(801);
  EXPECT_TRUE(Edit([](RWReportEditor& dialog) {
    EXPECT_TRUE(dialog.buttonLandscape->isChecked());
    PressOk(dialog);
  }));
  EXPECT_EQ(report->GetOrientation(), 1);
  // The stored width is worked out anew from the page, 11 inches less 0.25 on each side, and does
  // not stay at 801.
  EXPECT_EQ(report->GetLineWidth(), 1050);
}

TEST_F(RWReportEditorTest, MarginsAboveThreeInchesOpenAndAreStoredAsThree) {
  // The order is top, bottom, left, right, so the two margins beyond the boxes' maximum are top
  // and left.
  report->SetMargins(4.0, 0.5, 3.5, 0.25);
  EXPECT_TRUE(Edit([](RWReportEditor& dialog) {
    EXPECT_EQ(dialog.TopMargin->value(), 3.0);
    EXPECT_EQ(dialog.LeftMargin->value(), 3.0);
    PressOk(dialog);
  }));
  EXPECT_EQ(report->GetTopMargin(), 3.0);
  EXPECT_EQ(report->GetLeftMargin(), 3.0);
  // Uses the clamped left margin: 8.5 less 3 and 0.25 is 5.25 inches.
  EXPECT_EQ(report->GetLineWidth(), 525);
}

TEST_F(RWReportEditorTest, TheExpandListHoldsNamedLinesAsTheyComeAndALostNameStoresNone) {
  Detail("Region");
  Detail("");
  Detail("Region");
  // No line bears this name, so the combo box opens with nothing selected and OK stores an empty
  // string, not the text "None". The unnamed line adds no entry, while the repeated name is listed
  // twice.
  report->SetDefaultExpandHeader(QStringLiteral("Customer"));
  EXPECT_TRUE(Edit([](RWReportEditor& dialog) {
    EXPECT_EQ(ExpandEntries(dialog), (std::vector<std::string>{"All", "None", "Region", "Region"}));
    EXPECT_EQ(dialog.defExpandLevel->currentIndex(), -1);
    PressOk(dialog);
  }));
  EXPECT_TRUE(report->GetDefaultExpandHeader().isEmpty());
}

TEST_F(RWReportEditorTest, CancelAfterChangesLeavesTheReport) {
  // With the 3 added per column the line takes 906. Landscape with a left margin of 2 leaves 875,
  // so accepting these changes would narrow the columns and the width check below would notice.
  XiRwReportDetailImp& line = Detail("Totals", {500, 400});
  report->SetDefaultFontFamily(QStringLiteral("Liberation Sans"));
  EXPECT_FALSE(Edit([](RWReportEditor& dialog) {
    dialog.fontComboBox->setCurrentIndex(dialog.fontComboBox->findText(QStringLiteral("Liberation Serif")));
    Type(dialog.fontSize, "20");
    QTest::mouseClick(dialog.buttonLandscape, Qt::LeftButton);
    Type(dialog.LeftMargin, "2");
    QTest::mouseClick(dialog.AllowEdit, Qt::LeftButton);
    QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  }));
  EXPECT_EQ(report->GetDefaultFontFamily(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(report->GetDefaultFontSize(), 10);
  EXPECT_EQ(report->GetOrientation(), 0);
  EXPECT_EQ(report->GetLeftMargin(), 0.25);
  EXPECT_TRUE(report->GetAllowPreviewEdit());
  // This is the width the report came with; OK would have replaced it with one computed from the
  // page.
  EXPECT_EQ(report->GetLineWidth(), 750);
  EXPECT_EQ(Widths(line), (std::vector<int>{500, 400}));
}

TEST_F(RWReportEditorTest, PortraitNarrowsWideLinesAndLandscapeDoesNotWidenThem) {
  report->SetOrientation(1);
  report->SetLineWidth(1050);
  // This line needs 1006 and fits the landscape width of 1050 but not the portrait 800, whereas
  // the 300 line fits both and must stay untouched.
  XiRwReportDetailImp& wide = Detail("", {600, 400});
  XiRwReportDetailImp& narrow = Detail("", {300});
  EXPECT_TRUE(Edit([](RWReportEditor& dialog) {
    QTest::mouseClick(dialog.buttonPortrait, Qt::LeftButton);
    PressOk(dialog);
  }));
  EXPECT_EQ(report->GetLineWidth(), 800);
  // Scaled by 800 / (600 + 3 + 400 + 3), truncated.
  EXPECT_EQ(Widths(wide), (std::vector<int>{477, 318}));
  EXPECT_EQ(Widths(narrow), (std::vector<int>{300}));
  EXPECT_TRUE(Edit([](RWReportEditor& dialog) {
    QTest::mouseClick(dialog.buttonLandscape, Qt::LeftButton);
    PressOk(dialog);
  }));
  EXPECT_EQ(report->GetLineWidth(), 1050);
  EXPECT_EQ(Widths(wide), (std::vector<int>{477, 318}));
}

TEST_F(RWReportEditorTest, YesGivesTheNewFontToEveryDetailLineAndColumnKeepingTheirStyles) {
  report->SetDefaultFontFamily(QStringLiteral("Liberation Sans"));
  XiRwReportDetailImp& first = Detail("", {100, 200});
  XiRwReportDetailImp& second = Detail("Totals", {300});
  EXPECT_TRUE(Edit(
      [](RWReportEditor& dialog) {
        dialog.fontComboBox->setCurrentIndex(dialog.fontComboBox->findText(QStringLiteral("Liberation Serif")));
        Type(dialog.fontSize, "14");
        PressOk(dialog);
      },
      Answer(QMessageBox::Yes)));
  EXPECT_EQ(report->GetDefaultFontFamily(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(report->GetDefaultFontSize(), 14);
  for (const XiRwReportDetailImp* line : {&first, &second}) {
    EXPECT_EQ(line->GetFont().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(line->GetFont().pointSize(), 14);
    EXPECT_TRUE(line->GetFont().italic());
    for (int32_t at = 0; at < line->GetColumnCount(); ++at)
      EXPECT_EQ(line->GetColumnAt(at)->GetFont(), line->GetFont());
  }
}

TEST_F(RWReportEditorTest, NoStoresTheDefaultFontAndChangesNoLine) {
  report->SetDefaultFontFamily(QStringLiteral("Liberation Sans"));
  XiRwReportDetailImp& line = Detail("", {100});
  // Copied before the dialog runs, to have the untouched font to compare with.
  const QFont columnFont = line.GetColumnAt(0)->GetFont();
  EXPECT_TRUE(Edit([](RWReportEditor& dialog) {
    Type(dialog.fontSize, "12");
    PressOk(dialog);
  },
                   Answer(QMessageBox::No)));
  // The answer decides only about the lines; the new default size is stored either way.
  EXPECT_EQ(report->GetDefaultFontSize(), 12);
  EXPECT_EQ(line.GetFont().pointSize(), 10);
  EXPECT_EQ(line.GetColumnAt(0)->GetFont(), columnFont);
}

// One starting font and what OK alone does with it. For example, size 4 opens as 6, the box's
// minimum, which counts as a change, so the question comes up and 6 is stored.
struct FontCase {
  const char* family; //!< The report's default family.
  int size;           //!< The report's default point size.
  bool asked;         //!< Whether OK without touching the font asks.
  int stored;         //!< The point size stored.
};

// A family the box lacks is kept, so it counts as no change; a clamped size does.
const FontCase kFonts[] = {
    {"Liberation Sans", 10, false, 10},
    {"Arial", 10, false, 10},
    {"Liberation Sans", 4, true, 6},
    {"Arial", 72, true, 48},
};

class RWReportEditorFontTest : public RWReportEditorTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(RWReportEditorFontTest, OkAsksAboutTheFontOnlyWhenItChanged) {
  const FontCase& font = GetParam();
  report->SetDefaultFontFamily(QLatin1String(font.family));
  report->SetDefaultFontSize(static_cast<uint16_t>(font.size));
  // Answering No keeps the lines out of it; when no question is expected, the empty act makes Edit
  // wait for the dialog alone.
  EXPECT_TRUE(Edit(PressOk, font.asked ? Answer(QMessageBox::No) : ModalSteps::Act()));
  EXPECT_EQ(report->GetDefaultFontFamily(), QLatin1String(font.family));
  EXPECT_EQ(report->GetDefaultFontSize(), font.stored);
}

INSTANTIATE_TEST_SUITE_P(Fonts, RWReportEditorFontTest, ::testing::ValuesIn(kFonts));

struct PageCase {
  QPageSize::PageSizeId paper;
  int orientation;
  double left;
  double right;
  int width; //!< Hundredths of an inch.
};

// The A4 rows show rounding to the nearest hundredth: 210 mm is about 8.268 inches, less 0.5 gives
// 7.768 and so 777, while 297 mm less 1 inch gives about 10.693 and so 1069.
const PageCase kPages[] = {
    {QPageSize::Letter, 0, 0.25, 0.25, 800}, {QPageSize::Letter, 1, 0.25, 0.25, 1050},
    {QPageSize::Letter, 0, 0.0, 0.0, 850},   {QPageSize::Letter, 0, 3.0, 3.0, 250},
    {QPageSize::A4, 0, 0.25, 0.25, 777},     {QPageSize::A4, 1, 0.5, 0.5, 1069},
};

class RWReportEditorPageTest : public RWReportEditorTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(RWReportEditorPageTest, ThePageWidthIsTheLinesRoomInHundredthsOfAnInch) {
  const PageCase& page = GetParam();
  report->SetOrientation(page.orientation);
  // Top and bottom stay fixed because only left and right reduce the width, in landscape too,
  // where they come off the long side.
  report->SetMargins(0.5, 0.5, page.left, page.right);
  QPrinter printer(QPrinter::ScreenResolution);
  // The paper is set explicitly so that the result does not depend on the machine's default page
  // size.
  printer.setPageSize(QPageSize(page.paper));
  EXPECT_EQ(RWReportEditor::PageWidthOn(printer, *report), page.width);
}

INSTANTIATE_TEST_SUITE_P(Pages, RWReportEditorPageTest, ::testing::ValuesIn(kPages));

} // namespace RWReportEditorTest
