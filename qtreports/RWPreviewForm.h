// The form of the report preview dialog (RWPreview): the expand-level row
// with the "Report Layout" button, the tree of output rows, and the button
// box, laid out top to bottom. Its texts are translated in the context
// "RWPreview".
#pragma once

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QTreeView;
class QVBoxLayout;

class Ui_RWPreview {
public:
  //! The file of the window icon, looked up in the current folder whatever the case of its letters.
  static constexpr const char* kIconFile = "KRLogo.ICO";

  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout_3 = nullptr;
  QLabel* ExpandLabel = nullptr;
  QComboBox* expand_select = nullptr;
  QSpacerItem* horizontalSpacer = nullptr;
  QPushButton* layoutButton = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QTreeView* rpt_view = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  //! Builds the widgets on the dialog, connects the button box to accept and
  //! reject, and the dialog's slots by name.
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class RWPreview : public Ui_RWPreview {};
} // namespace Ui
