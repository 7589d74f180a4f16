/*
 * Runs Qt's file, message, colour and font dialogs under XinModalDialog. The functions that return
 * a choice share one pattern: run the dialog, read the choice only if it was accepted and is still
 * alive, and otherwise return the empty value of their type.
 */
#include "qtreports/RWModalDialogs.h"

#include "host/services/XinModalDialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace rwdialogs {

namespace {

QString FileName(QWidget* parent, const QString& caption, const QString& filter, QFileDialog::AcceptMode mode) {
  XinModalDialog<QFileDialog> dialog(parent, caption, QDir::currentPath(), filter);
  dialog->setAcceptMode(mode);
  // Opening asks for a file that exists, while saving takes a name that need not exist yet.
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return QString();
  // value(0) of an empty list is an empty string, so an accepted dialog without a file reads as a
  // cancel.
  return dialog->selectedFiles().value(0);
}

} // namespace

QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
  return FileName(parent, caption, filter, QFileDialog::AcceptOpen);
}

QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter) {
  return FileName(parent, caption, filter, QFileDialog::AcceptSave);
}

void Inform(QWidget* parent, const QString& title, const QString& text) {
  XinModalDialog<QMessageBox> box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  (void)box.Exec(); // one button: nothing to answer
}

QColor Color(const QColor& initial, QWidget* parent) {
  XinModalDialog<QColorDialog> dialog(initial, parent);
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return QColor();
  return dialog->selectedColor();
}

std::optional<QFont> Font(const QFont& initial, QWidget* parent) {
  XinModalDialog<QFontDialog> dialog(initial, parent);
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return std::nullopt;
  return dialog->selectedFont();
}

} // namespace rwdialogs
