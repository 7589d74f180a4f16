// The form of the report designer's main window (KRRW): its 42 actions, the
// central layout tree view, the menu bar with the File, Edit, Lines, Report
// and Tools menus (Tools holding "Morph Query to..."), the status bar and the
// floating dock of the fields tree. Object names equal the member names. Its
// texts are translated in the context "KRRW".
#pragma once

class FieldsTree;
class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTreeView;
class QVBoxLayout;
class QWidget;

class Ui_KRRW {
public:
  QAction* actionExit = nullptr;
  QAction* actionInsertDetail = nullptr;
  QAction* actionDeleteDetail = nullptr;
  QAction* actionShowTableFields = nullptr;
  QAction* actionOpenReport = nullptr;
  QAction* actionNewReport = nullptr;
  QAction* actionExpandReport = nullptr;
  QAction* actionCollapseReport = nullptr;
  QAction* actionInsertQueryOpen_std = nullptr;
  QAction* actionInsertSectionOpen = nullptr;
  QAction* actionInsertQueryClose = nullptr;
  QAction* actionInsertPageBreak = nullptr;
  QAction* actionPreviewReport = nullptr;
  QAction* actionPrintReport = nullptr;
  QAction* actionSaveReport = nullptr;
  QAction* actionSaveAsReport = nullptr;
  QAction* actionInsertClearHeaders = nullptr;
  QAction* actionInsertPageHeader = nullptr;
  QAction* actionInsertPageFooter = nullptr;
  QAction* actionInsertQueryOpen_agg = nullptr;
  QAction* actionInsertQueryOpen_scr = nullptr;
  QAction* actionInsertQueryOpen_tpl = nullptr;
  QAction* actionMorphToStandard = nullptr;
  QAction* actionMorphToTemplate = nullptr;
  QAction* actionMorphToAggregate = nullptr;
  QAction* actionMorphToScript = nullptr;
  QAction* actionSetPreviewHdr = nullptr;
  QAction* actionSetPreviewFtr = nullptr;
  QAction* actionSetLineFont = nullptr;
  QAction* actionReportSettings = nullptr;
  QAction* actionSave_as_Text = nullptr;
  QAction* actionLineProperties = nullptr;
  QAction* actionPrintPDF = nullptr;
  QAction* actionUndo = nullptr;
  QAction* actionRedo = nullptr;
  QAction* actionCut = nullptr;
  QAction* actionCopy = nullptr;
  QAction* actionPaste = nullptr;
  QAction* actionCopyLayout = nullptr;
  QAction* actionPasteLayout = nullptr;
  QAction* actionChangeQueryName = nullptr;
  QAction* actionNewWindow = nullptr;
  QWidget* centralwidget = nullptr;
  QVBoxLayout* vboxLayout = nullptr;
  QTreeView* view = nullptr;
  QMenuBar* menubar = nullptr;
  QMenu* fileMenu = nullptr;
  QMenu* linesMenu = nullptr;
  QMenu* menuTools = nullptr;
  QMenu* menuMorph_Query_to = nullptr;
  QMenu* menuReport = nullptr;
  QMenu* menuEdit = nullptr;
  QStatusBar* statusbar = nullptr;
  QDockWidget* TableFields = nullptr;
  QWidget* dockWidgetContents = nullptr;
  FieldsTree* rptFields = nullptr;

  //! Builds everything on the window, then sets the texts.
  void setupUi(QMainWindow* window);
  void retranslateUi(QMainWindow* window);
};

namespace Ui {
class KRRW : public Ui_KRRW {};
} // namespace Ui
