// The report settings dialog ("Report Settings") that the designer's
// report-settings command opens on its report: the default font, the page
// orientation and margins (inches), the preview's default expand level, the
// preview edit flag and the export characters per inch. OK stores them,
// offers to give a changed default font to every detail line and column,
// measures the printable page width anew and narrows detail lines that no
// longer fit; Cancel leaves the report as it was.
#pragma once

#include "reports/engine/XiRwReport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPrinter;
class QRadioButton;
class QSpinBox;

class Ui_RWReportEditor {
public:
  QDialogButtonBox* buttonBox = nullptr;
  QLabel* defaultFontLabel = nullptr;
  QFontComboBox* fontComboBox = nullptr;
  QLabel* exportCPILabel = nullptr;
  QSpinBox* exportCPI = nullptr;
  QComboBox* defExpandLevel = nullptr;
  QLabel* expandLabel = nullptr;
  QGroupBox* groupBox = nullptr;
  QRadioButton* buttonPortrait = nullptr;
  QRadioButton* buttonLandscape = nullptr;
  QWidget* layoutWidget = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  QLabel* label_3 = nullptr;
  QDoubleSpinBox* RightMargin = nullptr;
  QDoubleSpinBox* BottomMargin = nullptr;
  QLabel* label_2 = nullptr;
  QDoubleSpinBox* TopMargin = nullptr;
  QLabel* RightMarginLabel = nullptr;
  QLabel* TopMarginLabel = nullptr;
  QDoubleSpinBox* LeftMargin = nullptr;
  QCheckBox* AllowEdit = nullptr;
  QSpinBox* fontSize = nullptr;
  QLabel* label = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class RWReportEditor : public Ui_RWReportEditor {};
} // namespace Ui

class RWReportEditor : public QDialog, public Ui::RWReportEditor {
  Q_OBJECT
public:
  RWReportEditor(XiRwReport report, QWidget* parent);
  ~RWReportEditor() override;

  //! Runs the dialog on the report; true when the user accepted (everything
  //! stored), false for Cancel (the report unchanged).
  static bool editSettings(XiRwReport report, QWidget* parent);
  //! The printable width of the report's page on the printer, in hundredths
  //! of an inch: the paper less the report's margins, in its orientation.
  static int PageWidthOn(QPrinter& printer, const XiRwReportImp& report);

private:
  void Load(const XiRwReportImp& report);
  void WriteBack(XiRwReportImp& report) const;
  //! The family the font box chose; the report's own when the box lists none.
  QString ChosenFamily(const XiRwReportImp& report) const;
};
