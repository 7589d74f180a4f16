// The column editor dialog ("Column Editor") that a double click on a detail
// line's column pane opens: the column's text in a larger field, its
// alignment, font family, point size, bold, italic and underline. OK writes
// them back into the pane, not into the report line.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QContextMenuEvent;
class QDialogButtonBox;
class QFontComboBox;
class QLabel;
class QSpinBox;
class QTextEdit;

class Ui_RWColumnEditor {
public:
  QDialogButtonBox* buttonBox = nullptr;
  QLabel* label_2 = nullptr;
  QLabel* label_3 = nullptr;
  QTextEdit* columnText = nullptr;
  QCheckBox* fontBold = nullptr;
  QComboBox* colAlign = nullptr;
  QLabel* label = nullptr;
  QFontComboBox* fontComboBox = nullptr;
  QCheckBox* fontItalics = nullptr;
  QCheckBox* fontUnderline = nullptr;
  QSpinBox* fontSize = nullptr;
  QLabel* label_4 = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class RWColumnEditor : public Ui_RWColumnEditor {};
} // namespace Ui

class RWColumnEditor : public QDialog, public Ui::RWColumnEditor {
  Q_OBJECT
public:
  RWColumnEditor(QTextEdit* source, QWidget* parent);
  ~RWColumnEditor() override;

  //! Runs the dialog on the pane; on OK writes its settings into the pane
  //! and returns true, on cancel leaves the pane as it was.
  static bool editColumn(QTextEdit* column, QWidget* parent);

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

private Q_SLOTS:
  void openTableFields();

private:
  void Load(const QTextEdit& column);
  void WriteBack(QTextEdit& column) const;
};
