// Choosing a path in a shown file dialog from a test, as a user's typing would: a
// shown dialog whose name field has the keyboard focus keeps that field's text
// through selectFile (it will not write over what the user may be typing), so the
// dialog would then accept its starting folder or file instead of the choice. The
// focus leaves the dialog's fields first.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QWidget>

inline void XinChooseInFileDialog(QFileDialog* dialog, const QString& path) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && dialog->isAncestorOf(focus))
    focus->clearFocus();
  dialog->selectFile(path);
}
