// The dialog that a double click on a filter or script edit opens: the same
// text in a larger editor ("Filter / Script:"), copied back on Ok.
#pragma once

#include <QDialog>

class QContextMenuEvent;
class QDialogButtonBox;
class QLabel;
class QTextEdit;

class Ui_RWFilterEditor {
public:
  QDialogButtonBox* buttonBox = nullptr;
  QLabel* label_3 = nullptr;
  QTextEdit* filterText = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class RWFilterEditor : public Ui_RWFilterEditor {};
} // namespace Ui

class RWFilterEditor : public QDialog, public Ui::RWFilterEditor {
  Q_OBJECT
public:
  RWFilterEditor(QTextEdit* source, QWidget* parent);
  ~RWFilterEditor() override;

  //! Runs the dialog on the edit's text; Ok replaces the edit's text with
  //! the dialog's, Cancel keeps it. Always true.
  static bool editFilter(QTextEdit* edit, QWidget* parent);

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

private Q_SLOTS:
  void openTableFields();
};
