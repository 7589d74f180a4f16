/*
 * Builds and runs a modal dialog that holds a larger copy of a text edit's contents. editFilter is
 * the way in: it makes the dialog, whose constructor lays out the widgets and copies the text in,
 * then runs it and copies the text back unless it was rejected. The source edit is not touched
 * while the dialog is up.
 */
#include "qtreports/RWFilterEditor.h"

#include "qtreports/RWEditorSupport.h"
#include "host/services/XinModalDialog.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>


namespace {

//! The designer window is six parents above the dialog: the filter edit,
//! then the edit's five.
constexpr int kDialogToMainWindow = 6;

// Looks the text up under the dialog's class name, because Ui_RWFilterEditor is not a QObject and
// has no tr of its own.
QString Text(const char* text) { return QCoreApplication::translate("RWFilterEditor", text); }

} // namespace

void Ui_RWFilterEditor::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("RWFilterEditor"));
  dialog->resize(455, 316);
  buttonBox = new QDialogButtonBox(dialog);
  buttonBox->setObjectName(QStringLiteral("buttonBox"));
  buttonBox->setGeometry(90, 280, 341, 32);
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  label_3 = new QLabel(dialog);
  label_3->setObjectName(QStringLiteral("label_3"));
  label_3->setGeometry(20, 10, 91, 16);
  filterText = new QTextEdit(dialog);
  filterText->setObjectName(QStringLiteral("filterText"));
  filterText->setGeometry(30, 30, 401, 241);
  label_3->setBuddy(filterText);
  retranslateUi(dialog);
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QMetaObject::connectSlotsByName(dialog);
}

void Ui_RWFilterEditor::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(Text("Column Editor"));
  label_3->setText(Text("Filter / Script:"));
}

RWFilterEditor::RWFilterEditor(QTextEdit* source, QWidget* parent) : QDialog(parent) {
  setupUi(this);
  // Plain text both ways: a filter such as "a<b>c" is not taken for markup.
  if (source)
    filterText->setPlainText(source->toPlainText());
}

RWFilterEditor::~RWFilterEditor() = default;

bool RWFilterEditor::editFilter(QTextEdit* edit, QWidget* parent) {
  if (!edit)
    return true;
  // The edit is held too: it may go with the same window as the dialog.
  const QPointer<QTextEdit> target(edit);
  XinModalDialog<RWFilterEditor> dialog(edit, parent);
  // Exec runs an event loop in which either window may be destroyed, so Alive is asked before the
  // dialog is read and target before the edit is written.
  if (dialog.Exec() != QDialog::Rejected && dialog.Alive() && target)
    target->setPlainText(dialog->filterText->toPlainText());
  return true;
}

void RWFilterEditor::contextMenuEvent(QContextMenuEvent* event) {
  // The menu is made by filterText, but its entry calls the dialog's own slot, since the six steps
  // to the designer window are counted from the dialog.
  rweditor::ExecWithFieldsEntry(filterText->createStandardContextMenu(event->globalPos()), tr("&Fields"),
                                tr("Show table fields"), this, &RWFilterEditor::openTableFields, event->globalPos());
}

void RWFilterEditor::openTableFields() { rweditor::OpenTableFieldsAbove(this, kDialogToMainWindow); }
