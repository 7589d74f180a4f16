#include "qtreports/RWColumnEditor.h"

#include "qtreports/RWEditorSupport.h"
#include "host/services/XinModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTextEdit>

#include <iterator>

namespace {

using rweditor::Placed;

//! The designer window is seven parents above the dialog: the pane, then the
//! pane's six.
constexpr int kDialogToMainWindow = 7;

//! The pane alignments of the alignment box's entries, by index.
constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignCenter, Qt::AlignJustify};

QString Text(const char* text) { return QCoreApplication::translate("RWColumnEditor", text); }

} // namespace

void Ui_RWColumnEditor::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("RWColumnEditor"));
  dialog->resize(455, 316);
  buttonBox = Placed<QDialogButtonBox>(dialog, "buttonBox", 90, 280, 341, 32);
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  label_2 = Placed<QLabel>(dialog, "label_2", 30, 50, 81, 16);
  label_3 = Placed<QLabel>(dialog, "label_3", 30, 130, 91, 16);
  columnText = Placed<QTextEdit>(dialog, "columnText", 30, 150, 401, 121);
  fontBold = Placed<QCheckBox>(dialog, "fontBold", 130, 110, 72, 18);
  colAlign = Placed<QComboBox>(dialog, "colAlign", 130, 20, 121, 20);
  label = Placed<QLabel>(dialog, "label", 31, 21, 91, 16);
  fontComboBox = Placed<QFontComboBox>(dialog, "fontComboBox", 130, 50, 151, 20);
  fontItalics = Placed<QCheckBox>(dialog, "fontItalics", 190, 110, 72, 18);
  fontUnderline = Placed<QCheckBox>(dialog, "fontUnderline", 260, 110, 72, 18);
  fontSize = Placed<QSpinBox>(dialog, "fontSize", 180, 80, 42, 22);
  fontSize->setMinimum(6);
  fontSize->setMaximum(48);
  label_4 = Placed<QLabel>(dialog, "label_4", 130, 80, 46, 14);
  label_2->setBuddy(fontComboBox);
  label_3->setBuddy(columnText);
  label->setBuddy(colAlign);
  label_4->setBuddy(fontSize);
  retranslateUi(dialog);
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QMetaObject::connectSlotsByName(dialog);
}

void Ui_RWColumnEditor::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(Text("Column Editor"));
  label_2->setText(Text("Column Font"));
  label_3->setText(Text("Report Column:"));
  fontBold->setText(Text("Bold"));
  colAlign->clear();
  colAlign->insertItems(0, {Text("Left"), Text("Right"), Text("Center"), Text("Wrap")});
  label->setText(Text("Column Alignment"));
  fontItalics->setText(Text("Italics"));
  fontUnderline->setText(Text("Underline"));
  label_4->setText(Text("Point Size"));
}

RWColumnEditor::RWColumnEditor(QTextEdit* source, QWidget* parent) : QDialog(parent) {
  setupUi(this);
  // Plain text both ways: a column text that looks like markup stays as typed.
  if (source)
    columnText->setPlainText(source->toPlainText());
}

RWColumnEditor::~RWColumnEditor() = default;

bool RWColumnEditor::editColumn(QTextEdit* column, QWidget* parent) {
  if (!column)
    return false;
  XinModalDialog<RWColumnEditor> dialog(column, parent);
  dialog->Load(*column);
  // A dialog that went with its parent leaves the column as it was.
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return false;
  dialog->WriteBack(*column);
  return true;
}

void RWColumnEditor::Load(const QTextEdit& column) {
  columnText->setPlainText(column.toPlainText());
  // The family the pane shows and its commit stores: its current font's, which falls back to the
  // pane's own font where the character format names none.
  fontComboBox->setCurrentIndex(fontComboBox->findText(column.currentFont().family()));
  const Qt::Alignment alignment = column.alignment();
  colAlign->setCurrentIndex(-1);
  for (int at = 0; at < colAlign->count() && at < int(std::size(kAlignments)); ++at)
    if (alignment == kAlignments[at])
      colAlign->setCurrentIndex(at);
  const QFont font = column.currentFont();
  fontBold->setChecked(font.bold());
  fontItalics->setChecked(font.italic());
  fontUnderline->setChecked(font.underline());
  fontSize->setValue(font.pointSize());
}

void RWColumnEditor::WriteBack(QTextEdit& column) const {
  // The pane's family before the text is replaced: the new text takes the
  // character format at the cursor.
  const QString storedFamily = column.currentFont().family();
  column.setPlainText(columnText->toPlainText());
  // A stored family the font box does not list leaves the box empty: the
  // column keeps its family then rather than losing it.
  const QString family = fontComboBox->currentText();
  column.setFontFamily(family.isEmpty() ? storedFamily : family);
  const int at = colAlign->currentIndex();
  if (at >= 0 && at < int(std::size(kAlignments)))
    column.setAlignment(kAlignments[at]);
  column.setFontWeight(fontBold->isChecked() ? QFont::Bold : QFont::Normal);
  column.setFontItalic(fontItalics->isChecked());
  column.setFontUnderline(fontUnderline->isChecked());
  column.setFontPointSize(fontSize->value());
}

void RWColumnEditor::contextMenuEvent(QContextMenuEvent* event) {
  rweditor::ExecWithFieldsEntry(columnText->createStandardContextMenu(event->globalPos()), tr("&Fields"),
                                tr("Show table fields"), this, &RWColumnEditor::openTableFields, event->globalPos());
}

void RWColumnEditor::openTableFields() { rweditor::OpenTableFieldsAbove(this, kDialogToMainWindow); }
