// The line editor dialog ("Line Editor") that the designer's line-properties
// command opens on a detail line: the line's font, its preview header name
// and footer flag, its text colour and its background colour and pattern.
// OK writes every setting into the line; Cancel leaves the line as it was.
#pragma once

#include "reports/engine/XiRwReportLine.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class XiRwReportDetailImp;

class Ui_RWLineEditor {
public:
  QDialogButtonBox* buttonBox = nullptr;
  QGroupBox* FontGroup = nullptr;
  QFontComboBox* fontComboBox = nullptr;
  QLabel* FontFamilyLabel = nullptr;
  QSpinBox* fontSize = nullptr;
  QLabel* PointLabel = nullptr;
  QCheckBox* fontUnderline = nullptr;
  QCheckBox* fontBold = nullptr;
  QCheckBox* fontItalics = nullptr;
  QGroupBox* HeaderFooter = nullptr;
  QLabel* headerLabel = nullptr;
  QLineEdit* headerName = nullptr;
  QCheckBox* isFooter = nullptr;
  QCheckBox* defExpand = nullptr;
  QGroupBox* LineColor = nullptr;
  QLabel* textcolor = nullptr;
  QLabel* label = nullptr;
  QComboBox* BackPatternCombo = nullptr;
  QLabel* label_2 = nullptr;
  QPushButton* LineColorButton = nullptr;
  QPushButton* BackColorButton = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class RWLineEditor : public Ui_RWLineEditor {};
} // namespace Ui

class RWLineEditor : public QDialog, public Ui::RWLineEditor {
  Q_OBJECT
public:
  RWLineEditor(XiRwReportLine line, QWidget* parent);
  ~RWLineEditor() override;

  //! Runs the dialog on the detail line; on OK writes its settings into the
  //! line and returns true; on Cancel (or for a line of another kind)
  //! returns false and the line is unchanged.
  static bool editLine(XiRwReportLine line, QWidget* parent);

private Q_SLOTS:
  void setLineColor();
  void setBackColor();

private:
  void Load(const XiRwReportDetailImp& line);
  void WriteBack(XiRwReportDetailImp& line) const;
};
