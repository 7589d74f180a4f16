/*
 * Builds the report settings dialog and carries the settings between it and a report. editSettings
 * is the way in: it fills the widgets with Load, runs the dialog modally, and calls WriteBack only
 * when the user accepts, so cancelling leaves the report untouched. WriteBack also derives the
 * line width from the chosen orientation and margins through PageWidthOn, then fits the columns.
 */
#include "qtreports/RWReportEditor.h"

#include "qtreports/RWEditorSupport.h"
#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportDetail.h"
#include "host/services/XinModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

using rweditor::Named;
using rweditor::Placed;

// Looks the text up in the translation context RWReportEditor; without a translation Qt gives the
// source text back.
QString Text(const char* text) { return QCoreApplication::translate("RWReportEditor", text); }

//! A margin box of the grid: inches from 0 to 3 in quarter steps.
QDoubleSpinBox* MarginBox(QWidget* parent, QGridLayout* grid, const char* name, int row, double value) {
  // The range is set before the value because a spin box clamps what it is given to the range it
  // has at that moment.
  auto* box = Named<QDoubleSpinBox>(parent, name);
  box->setMinimum(0.0);
  box->setMaximum(3.0);
  box->setSingleStep(0.25);
  box->setValue(value);
  grid->addWidget(box, row, 1, 1, 1);
  return box;
}

QLabel* GridLabel(QWidget* parent, QGridLayout* grid, const char* name, int row) {
  auto* label = Named<QLabel>(parent, name);
  grid->addWidget(label, row, 0, 1, 1);
  return label;
}

//! The page width above which a report counts as landscape, in hundredths of an inch.
constexpr int kLandscapeWidth = 800;

//! Asks whether the new default font goes to every line and column.
bool AskToSetAllFonts() {
  QMessageBox box;
  box.setWindowTitle(QStringLiteral("Set Report Fonts."));
  box.setInformativeText(QStringLiteral("Would you like to set this font for all lines and columns?"));
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  // Anything but Yes, such as dismissing the box, counts as No.
  return box.exec() == QMessageBox::Yes;
}

//! Gives every detail line the family and size (each keeping its own
//! styles), and each of its columns the line's new font.
void SetAllFonts(XiRwReportImp& report, const QString& family, int pointSize) {
  const XiRwReportLineGroupImp& group = report.LineGroup();
  for (int32_t at = 0; at < group.Count(); ++at) {
    const XiRwReportLine& line = group.LineAt(at);
    if (XiRwLineKindOf(line) != XiRwLineKind::Detail)
      continue;
    auto& detail = static_cast<XiRwReportDetailImp&>(*line);
    // Starts from a copy of the line's font, so bold or italic on the line survives the change.
    // The columns then take that whole font, so a column's own styles give way to its line's: an
    // italic column in an upright line becomes upright.
    QFont font = detail.GetFont();
    font.setFamily(family);
    font.setPointSize(pointSize);
    detail.SetFont(font);
    for (int32_t column = 0; column < detail.GetColumnCount(); ++column)
      detail.GetColumnAt(column)->SetFont(font);
  }
}

} // namespace

// Places the widgets at fixed pixel positions, except for the margin boxes, which sit in a grid
// with the rows top, right, bottom, left. The values given here are only starting values; Load
// replaces them with the report's.
void Ui_RWReportEditor::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("RWReportEditor"));
  dialog->resize(400, 352);
  buttonBox = Placed<QDialogButtonBox>(dialog, "buttonBox", 40, 310, 341, 32);
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  defaultFontLabel = Placed<QLabel>(dialog, "defaultFontLabel", 11, 21, 60, 16);
  fontComboBox = Placed<QFontComboBox>(dialog, "fontComboBox", 119, 21, 131, 20);
  exportCPILabel = Placed<QLabel>(dialog, "exportCPILabel", 11, 47, 88, 16);
  exportCPI = Placed<QSpinBox>(dialog, "exportCPI", 119, 47, 51, 20);
  defExpandLevel = Placed<QComboBox>(dialog, "defExpandLevel", 119, 73, 121, 20);
  expandLabel = Placed<QLabel>(dialog, "expandLabel", 11, 73, 102, 16);
  groupBox = Placed<QGroupBox>(dialog, "groupBox", 10, 130, 171, 61);
  // Both radio buttons have the group box as parent, which is what makes them exclusive: checking
  // one clears the other.
  buttonPortrait = Placed<QRadioButton>(groupBox, "buttonPortrait", 70, 20, 82, 17);
  buttonLandscape = Placed<QRadioButton>(groupBox, "buttonLandscape", 70, 40, 82, 17);
  layoutWidget = Placed<QWidget>(dialog, "layoutWidget", 20, 200, 171, 100);
  gridLayout_2 = new QGridLayout(layoutWidget);
  gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
  gridLayout_2->setContentsMargins(12, 0, 0, 0);
  label_3 = GridLabel(layoutWidget, gridLayout_2, "label_3", 3);
  RightMargin = MarginBox(layoutWidget, gridLayout_2, "RightMargin", 1, 0.25);
  BottomMargin = MarginBox(layoutWidget, gridLayout_2, "BottomMargin", 2, 0.3);
  label_2 = GridLabel(layoutWidget, gridLayout_2, "label_2", 2);
  TopMargin = MarginBox(layoutWidget, gridLayout_2, "TopMargin", 0, 0.25);
  RightMarginLabel = GridLabel(layoutWidget, gridLayout_2, "RightMarginLabel", 1);
  TopMarginLabel = GridLabel(layoutWidget, gridLayout_2, "TopMarginLabel", 0);
  LeftMargin = MarginBox(layoutWidget, gridLayout_2, "LeftMargin", 3, 0.25);
  AllowEdit = Placed<QCheckBox>(dialog, "AllowEdit", 120, 100, 121, 17);
  fontSize = Placed<QSpinBox>(dialog, "fontSize", 320, 20, 41, 22);
  fontSize->setMinimum(6);
  fontSize->setMaximum(48);
  fontSize->setValue(10);
  label = Placed<QLabel>(dialog, "label", 270, 20, 46, 13);
  retranslateUi(dialog);
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QMetaObject::connectSlotsByName(dialog);
}

void Ui_RWReportEditor::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(Text("Report Settings"));
  buttonBox->setToolTip(Text("Characters per inch for export"));
  defaultFontLabel->setText(Text("Default Font"));
  fontComboBox->setToolTip(Text("Report-wide default font; overrides available at both line and column levels"));
  exportCPILabel->setText(Text("Export Characters"));
  // Clearing first lets the texts be set again without doubling All and None. It also drops the
  // header names that Load adds, so a call after Load would lose them from the list.
  defExpandLevel->clear();
  defExpandLevel->insertItems(0, {Text("All"), Text("None")});
  expandLabel->setText(Text("Default Expand Level"));
  groupBox->setTitle(Text("Report Orientation"));
  buttonPortrait->setText(Text("Portrait"));
  buttonLandscape->setText(Text("Landscape"));
  label_3->setText(Text("Left Margin"));
  RightMargin->setToolTip(Text("Right Margin in inches"));
  BottomMargin->setToolTip(Text("Bottom Margin in inches"));
  label_2->setText(Text("Bottom Margin"));
  TopMargin->setToolTip(Text("Top margin in inches"));
  RightMarginLabel->setText(Text("Right Margin"));
  TopMarginLabel->setText(Text("Top Margin"));
  LeftMargin->setToolTip(Text("Left Margin in inches"));
  AllowEdit->setText(Text("Allow Preview Edit"));
  fontSize->setToolTip(Text("Enter the point size for the default report font"));
  label->setText(Text("Point Size"));
}

RWReportEditor::RWReportEditor(XiRwReport, QWidget* parent) : QDialog(parent) { setupUi(this); }

RWReportEditor::~RWReportEditor() = default;

// Changes the report in place and answers whether it did so. A null report, a cancelled dialog and
// a dialog destroyed while it ran all give false.
bool RWReportEditor::editSettings(XiRwReport report, QWidget* parent) {
  if (!report)
    return false;
  XinModalDialog<RWReportEditor> dialog(report, parent);
  // Load has to come before Exec, since the constructor only builds the form.
  dialog->Load(*report);
  // A dialog that went with its parent leaves the settings as they were.
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return false;
  dialog->WriteBack(*report);
  return true;
}

// Sets the report's orientation and margins on the printer and answers the width left between the
// margins, in hundredths of an inch. The caller chooses the paper size beforehand. On Letter with
// side margins of 0.25 inch, portrait gives 8.5 - 0.5 = 8.0 inches, so 800, and landscape gives 11
// - 0.5 = 10.5 inches, so 1050.
int RWReportEditor::PageWidthOn(QPrinter& printer, const XiRwReportImp& report) {
  printer.setPageOrientation(report.GetOrientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(
      QMarginsF(report.GetLeftMargin(), report.GetTopMargin(), report.GetRightMargin(), report.GetBottomMargin()),
      QPageLayout::Inch);
  // Hundredths of an inch, the unit of the report's widths, from the paint
  // rectangle in inches: printer pixels would depend on the resolution.
  return int(std::lround(printer.pageLayout().paintRect(QPageLayout::Inch).width() * 100.0));
}

void RWReportEditor::Load(const XiRwReportImp& report) {
  // When the family is not listed, findText gives -1, which leaves the editable box empty;
  // ChosenFamily relies on that empty text.
  fontComboBox->setCurrentIndex(
      fontComboBox->findText(report.GetDefaultFontFamily(), Qt::MatchExactly | Qt::MatchCaseSensitive));
  fontSize->setValue(report.GetDefaultFontSize());
  // A report wider than the limit is shown as landscape even when its orientation is not 1. The
  // comparison is strict, so a width of exactly 800, portrait Letter with quarter-inch side
  // margins, stays portrait.
  const bool landscape = report.GetOrientation() == 1 || report.GetLineWidth() > kLandscapeWidth;
  (landscape ? buttonLandscape : buttonPortrait)->setChecked(true);
  AllowEdit->setChecked(report.GetAllowPreviewEdit());
  exportCPI->setValue(report.GetExportCpi());
  TopMargin->setValue(report.GetTopMargin());
  BottomMargin->setValue(report.GetBottomMargin());
  LeftMargin->setValue(report.GetLeftMargin());
  RightMargin->setValue(report.GetRightMargin());
  const XiRwReportLineGroupImp& group = report.LineGroup();
  // Adds the header names after All and None, in line order. A name used by two detail lines is
  // listed twice, and the lookup below settles on the first.
  for (int32_t at = 0; at < group.Count(); ++at) {
    const XiRwReportLine& line = group.LineAt(at);
    if (XiRwLineKindOf(line) != XiRwLineKind::Detail)
      continue;
    const QString& name = static_cast<const XiRwReportDetailImp&>(*line).GetHeaderName();
    if (!name.isEmpty())
      defExpandLevel->addItem(name, QVariant());
  }
  // The lookup has to follow the loop, because a header name can be selected only once it is an
  // item of the list.
  defExpandLevel->setCurrentIndex(
      defExpandLevel->findText(report.GetDefaultExpandHeader(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString RWReportEditor::ChosenFamily(const XiRwReportImp& report) const {
  // A family the font box does not list leaves the box empty: the report
  // keeps its family rather than losing it.
  const QString family = fontComboBox->currentText();
  return family.isEmpty() ? report.GetDefaultFontFamily() : family;
}

// Stores the widgets' values in the report. The order matters: the font check needs the old
// defaults, and the page width at the end needs the new orientation and margins.
void RWReportEditor::WriteBack(XiRwReportImp& report) const {
  report.SetOrientation(buttonLandscape->isChecked() ? 1 : 0);
  report.SetDefaultExpandHeader(defExpandLevel->currentText());
  const QString family = ChosenFamily(report);
  const int pointSize = fontSize->value();
  // Compares with the old defaults, so it must run before they are replaced below. The question is
  // asked only when the family or size differs; after a No the defaults still change, but the
  // lines and columns keep their fonts.
  if ((family != report.GetDefaultFontFamily() || pointSize != report.GetDefaultFontSize()) && AskToSetAllFonts())
    SetAllFonts(report, family, pointSize);
  report.SetDefaultFontFamily(family);
  report.SetDefaultFontSize(static_cast<uint16_t>(pointSize));
  // The margins go in as top, bottom, left, right, unlike the left, top, right, bottom of
  // QMarginsF in PageWidthOn.
  report.SetMargins(TopMargin->value(), BottomMargin->value(), LeftMargin->value(), RightMargin->value());
  report.SetAllowPreviewEdit(AllowEdit->isChecked());
  // The export density the text form saves, when the user changed it (the
  // box shows a density above its range clamped) to one a report can have.
  const int shownCpi = std::clamp(int(report.GetExportCpi()), exportCPI->minimum(), exportCPI->maximum());
  // With the spin box's usual range of 0 to 99, a stored density of 120 is shown as 99. Left
  // alone, 99 equals the clamped value and the report keeps 120; changed to 80, it is stored as
  // 80. A 0 is not stored.
  if (exportCPI->value() != shownCpi && exportCPI->value() >= 1)
    report.SetExportCpi(exportCPI->value());
  // The page the designer prints on: Letter, at the screen's resolution.
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  // PageWidthOn reads the orientation and margins from the report, not from the widgets, so both
  // must have been stored by now.
  report.SetLineWidth(static_cast<uint16_t>(PageWidthOn(printer, report)));
  // Comes last, once the new line width and any new fonts are in the report.
  report.FitColumnsToWidth();
}
