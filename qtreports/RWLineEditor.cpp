/*
 * Runs a modal dialog on one detail line and stores its settings when it is accepted. editLine
 * checks the line's kind, has Load fill the widgets, runs the dialog and has WriteBack copy them
 * into the line. Between those two calls the widgets are the only state: each colour button keeps
 * its colour in its own palette, and each entry of the pattern box keeps a sample brush.
 */
#include "qtreports/RWLineEditor.h"

#include "qtreports/RWEditorSupport.h"
#include "qtreports/RWModalDialogs.h"
#include "qtreports/TreeModel.h"
#include "host/services/XinModalDialog.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>

#include <iterator>

namespace {

using rweditor::Placed;

QString Text(const char* text) { return QCoreApplication::translate("RWLineEditor", text); }

// One entry of the pattern box: the caption before translation, and the brush style of its sample.
struct Pattern {
  const char* text;
  Qt::BrushStyle style;
};

//! The background patterns of the pattern box, in entry order.
constexpr Pattern kPatterns[] = {
    {"Solid", Qt::SolidPattern},           {"Dense5", Qt::Dense5Pattern},
    {"Dense6", Qt::Dense6Pattern},         {"Dense7", Qt::Dense7Pattern},
    {"Back Diagonal", Qt::BDiagPattern},   {"Front Diagonal", Qt::FDiagPattern},
    {"Crosshatch", Qt::DiagCrossPattern},  {"Linear Gradient", Qt::LinearGradientPattern},
};

//! The light grey sample of the pattern. A colour and a style make no
//! gradient: that entry is the empty brush (no pattern, black), made directly
//! rather than through the constructor that warns about it.
QBrush SampleOf(Qt::BrushStyle style) {
  // Load gives the line's brush the same light grey before it compares the two, so the colour must
  // stay the same in both places.
  return style == Qt::LinearGradientPattern ? QBrush() : QBrush(Qt::lightGray, style);
}

QColor ButtonColor(const QPushButton& button) { return button.palette().color(QPalette::Button); }

// Stores the colour where ButtonColor reads it back. Auto-fill paints a widget's background role,
// so that role is set to Button for the colour to be seen.
void SetButtonColor(QPushButton& button, const QColor& color) {
  QPalette palette = button.palette();
  palette.setColor(QPalette::Button, color);
  button.setBackgroundRole(QPalette::Button);
  button.setPalette(palette);
}

//! Lets the user pick the button's colour; a cancelled pick keeps it.
void PickButtonColor(QPushButton& button, QWidget* parent) {
  const QColor chosen = rwdialogs::Color(ButtonColor(button), parent);
  // The colour is also invalid when the parent went while the picker was up. The button went with
  // it then, so this test must come before any use of the button.
  if (chosen.isValid())
    SetButtonColor(button, chosen);
}

//! The family the dialog shows for the line: its own, else the report's default.
QString ShownFamily(const XiRwReportDetailImp& line) {
  const QString family = line.GetFont().family();
  if (!family.isEmpty())
    return family;
  // A line without a report has no default to fall back on, and the family stays empty.
  const XiRwReportImp* report = line.GetReport();
  return report ? report->GetDefaultFontFamily() : QString();
}

} // namespace

// Makes every widget before retranslateUi runs, because that method uses the pointers without a
// test. Coordinates are relative to the parent passed to Placed, so widgets of a group box are
// placed within the box.
void Ui_RWLineEditor::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("RWLineEditor"));
  dialog->resize(378, 389);
  buttonBox = Placed<QDialogButtonBox>(dialog, "buttonBox", 60, 350, 291, 32);
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  FontGroup = Placed<QGroupBox>(dialog, "FontGroup", 40, 10, 311, 101);
  fontComboBox = Placed<QFontComboBox>(FontGroup, "fontComboBox", 90, 20, 151, 20);
  FontFamilyLabel = Placed<QLabel>(FontGroup, "FontFamilyLabel", 30, 20, 61, 20);
  fontSize = Placed<QSpinBox>(FontGroup, "fontSize", 90, 50, 42, 22);
  // The spin box holds any value to this range: a line with a 4 point font shows 6, and OK then
  // stores 6.
  fontSize->setMinimum(6);
  fontSize->setMaximum(48);
  PointLabel = Placed<QLabel>(FontGroup, "PointLabel", 30, 50, 46, 14);
  fontUnderline = Placed<QCheckBox>(FontGroup, "fontUnderline", 220, 80, 72, 18);
  fontBold = Placed<QCheckBox>(FontGroup, "fontBold", 90, 80, 72, 18);
  fontItalics = Placed<QCheckBox>(FontGroup, "fontItalics", 150, 80, 72, 18);
  HeaderFooter = Placed<QGroupBox>(dialog, "HeaderFooter", 40, 120, 311, 101);
  headerLabel = Placed<QLabel>(HeaderFooter, "headerLabel", 20, 20, 71, 20);
  headerName = Placed<QLineEdit>(HeaderFooter, "headerName", 100, 20, 191, 20);
  isFooter = Placed<QCheckBox>(HeaderFooter, "isFooter", 20, 70, 101, 17);
  defExpand = Placed<QCheckBox>(HeaderFooter, "defExpand", 100, 50, 141, 17);
  LineColor = Placed<QGroupBox>(dialog, "LineColor", 40, 230, 311, 111);
  textcolor = Placed<QLabel>(LineColor, "textcolor", 50, 20, 51, 20);
  label = Placed<QLabel>(LineColor, "label", 20, 50, 91, 20);
  BackPatternCombo = Placed<QComboBox>(LineColor, "BackPatternCombo", 120, 80, 161, 22);
  label_2 = Placed<QLabel>(LineColor, "label_2", 10, 80, 101, 20);
  // The two buttons differ only in name and height in the box: y is 20 for the text colour and 50
  // for the background. Auto-fill and the flat look make each one a plain swatch of its palette
  // colour.
  for (QPushButton** button : {&LineColorButton, &BackColorButton}) {
    const bool text = button == &LineColorButton;
    *button = Placed<QPushButton>(LineColor, text ? "LineColorButton" : "BackColorButton", 120, text ? 20 : 50, 75, 23);
    (*button)->setAutoFillBackground(true);
    (*button)->setFlat(true);
  }
  FontFamilyLabel->setBuddy(fontComboBox);
  PointLabel->setBuddy(fontSize);
  headerLabel->setBuddy(headerName);
  retranslateUi(dialog);
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QMetaObject::connectSlotsByName(dialog);
}

void Ui_RWLineEditor::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(Text("Line Editor"));
  FontGroup->setTitle(Text("Font Information"));
  FontFamilyLabel->setText(Text("Line Font"));
  PointLabel->setText(Text("Point Size"));
  fontUnderline->setText(Text("Underline"));
  fontBold->setText(Text("Bold"));
  fontItalics->setText(Text("Italics"));
  HeaderFooter->setTitle(Text("Header/footer"));
  headerLabel->setText(Text("Header Name"));
  isFooter->setText(Text("Set as Footer"));
  defExpand->setText(Text("Default Expand Level"));
  LineColor->setTitle(Text("Line Color"));
  textcolor->setText(Text("Text Color"));
  label->setText(Text("Background Color"));
  label_2->setText(Text("Background Pattern"));
  LineColorButton->setText(QString());
  BackColorButton->setText(QString());
}

// The line is not read here; editLine calls Load once the widgets exist.
RWLineEditor::RWLineEditor(XiRwReportLine, QWidget* parent) : QDialog(parent) {
  setupUi(this);
  connect(LineColorButton, &QPushButton::clicked, this, &RWLineEditor::setLineColor);
  connect(BackColorButton, &QPushButton::clicked, this, &RWLineEditor::setBackColor);
}

RWLineEditor::~RWLineEditor() = default;

bool RWLineEditor::editLine(XiRwReportLine line, QWidget* parent) {
  if (XiRwLineKindOf(line) != XiRwLineKind::Detail)
    return false;
  // The cast relies on the kind test just above.
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  XinModalDialog<RWLineEditor> dialog(line, parent);
  dialog->Load(detail);
  // A dialog that went with its parent leaves the line as it was.
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return false;
  dialog->WriteBack(detail);
  return true;
}

void RWLineEditor::Load(const XiRwReportDetailImp& line) {
  const QFont& font = line.GetFont();
  // findText gives -1 for a family that is not listed, and index -1 empties the box, which
  // WriteBack takes as the sign to keep the family.
  fontComboBox->setCurrentIndex(fontComboBox->findText(ShownFamily(line), Qt::MatchExactly | Qt::MatchCaseSensitive));
  fontBold->setChecked(font.bold());
  fontItalics->setChecked(font.italic());
  fontUnderline->setChecked(font.underline());
  fontSize->setValue(font.pointSize());
  headerName->setText(line.GetHeaderName());
  isFooter->setChecked(line.IsFooter());
  defExpand->setChecked(line.IsDefaultExpandHeader());
  SetButtonColor(*LineColorButton, line.GetLineColor());
  SetButtonColor(*BackColorButton, line.GetBackground().color());
  for (const Pattern& pattern : kPatterns)
    BackPatternCombo->addItem(Text(pattern.text), QVariant());
  // Under the background role the drop-down paints the sample behind the entry's text, and the
  // search below and WriteBack read the brush from the same place.
  for (int at = 0; at < int(std::size(kPatterns)); ++at)
    BackPatternCombo->setItemData(at, SampleOf(kPatterns[at].style), Qt::BackgroundRole);
  // The pattern entry follows the brush's style alone: its sample is the
  // line's brush in light grey.
  QBrush sample = line.GetBackground();
  sample.setColor(Qt::lightGray);
  // addItem has already selected the first entry, so the choice is cleared for a line that matches
  // no sample. A line without a pattern is such a case: its brush is light grey here, while the
  // empty sample is black. A Dense6 line stops at entry 2.
  BackPatternCombo->setCurrentIndex(-1);
  for (int at = 0; at < BackPatternCombo->count(); ++at) {
    if (BackPatternCombo->itemData(at, Qt::BackgroundRole).value<QBrush>() == sample) {
      BackPatternCombo->setCurrentIndex(at);
      break;
    }
  }
}

void RWLineEditor::WriteBack(XiRwReportDetailImp& line) const {
  // Read before anything is written, so that it tells the state the dialog was opened on and not
  // one under the new header name.
  const bool wasDefaultExpand = line.IsDefaultExpandHeader();
  // Starting from a copy of the line's font keeps the attributes that have no widget here, such as
  // strike-out.
  QFont font = line.GetFont();
  // A family the font box does not list leaves the box empty: the line keeps
  // the family it showed rather than losing it.
  const QString family = fontComboBox->currentText();
  font.setFamily(family.isEmpty() ? ShownFamily(line) : family);
  font.setBold(fontBold->isChecked());
  font.setItalic(fontItalics->isChecked());
  font.setUnderline(fontUnderline->isChecked());
  font.setPointSize(fontSize->value());
  line.SetFont(font);
  line.SetHeaderName(headerName->text());
  line.SetFooter(isFooter->isChecked());
  line.SetLineColor(ButtonColor(*LineColorButton));
  // With nothing chosen the text is empty, findText gives -1 and the brush has no pattern.
  // Otherwise the sample supplies the style and the button replaces its light grey: Dense6 with a
  // red button gives a red Dense6 brush.
  const int entry = BackPatternCombo->findText(BackPatternCombo->currentText(), Qt::MatchExactly);
  QBrush brush = entry >= 0 ? BackPatternCombo->itemData(entry, Qt::BackgroundRole).value<QBrush>() : QBrush();
  brush.setColor(ButtonColor(*BackColorButton));
  line.SetBackground(brush);
  // The expand box makes this named line the preview's default expand level;
  // clearing it on the line that was the default gives the level back to "All".
  XiRwReportImp* report = line.GetReport();
  // The line's own settings are stored by now; only the default expand level needs the report.
  if (!report)
    return;
  // A ticked box on a line without a header name changes nothing, as there is no name to expand
  // to. An unticked box on a line that was not the default changes nothing either, so another
  // line's default survives.
  if (defExpand->isChecked() && !line.GetHeaderName().isEmpty())
    report->SetDefaultExpandHeader(line.GetHeaderName());
  else if (!defExpand->isChecked() && wasDefaultExpand)
    report->SetDefaultExpandHeader(QStringLiteral("All"));
}

// Only the button changes here; the line gets the colour in WriteBack.
void RWLineEditor::setLineColor() { PickButtonColor(*LineColorButton, this); }

void RWLineEditor::setBackColor() { PickButtonColor(*BackColorButton, this); }
