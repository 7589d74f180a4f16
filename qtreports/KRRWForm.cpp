/*
 * Builds the report designer's main window from plain Qt calls and gives it its texts. setupUi
 * creates the actions, the central tree, the menus, the status bar and the dock, and fills the
 * menus last, because a menu takes the action pointers as they are at that moment. It then calls
 * retranslateUi, which dereferences the members just made and so cannot run first. The object
 * names set on the way serve lookups: connectSlotsByName matches them with the window's slots, and
 * RWDelegate::insertText finds the tree by its name. The objects hang on Qt parents under the
 * window, so the member pointers own nothing.
 */
#include "qtreports/KRRWForm.h"

#include "qtreports/FieldsTree.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// The context must stay the literal "KRRW", the one the texts are filed under. A text with no
// translation comes back as it was passed.
QString Text(const char* text) { return QCoreApplication::translate("KRRW", text); }

// The window is the action's parent and deletes it. The name is set at creation so that
// connectSlotsByName can find the action at the end of setupUi.
QAction* MakeAction(QMainWindow* window, const char* name) {
  auto* action = new QAction(window);
  action->setObjectName(QLatin1String(name));
  return action;
}

//! Adds the actions to the menu in order; a null entry is a separator.
void Fill(QMenu* menu, std::initializer_list<QAction*> actions) {
  // The list holds copies of the pointers, so an action must exist before the call: a member still
  // null would turn into a separator without any error.
  for (QAction* action : actions) {
    if (action)
      menu->addAction(action);
    else
      menu->addSeparator();
  }
}

} // namespace

void Ui_KRRW::setupUi(QMainWindow* window) {
  if (window->objectName().isEmpty())
    window->setObjectName(QStringLiteral("KRRW"));
  window->resize(1235, 787);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHorizontalStretch(0);
  policy.setVerticalStretch(0);
  // The rest of the policy is replaced, but whether the height depends on the width is carried
  // over from the policy the window has had so far.
  policy.setHeightForWidth(window->sizePolicy().hasHeightForWidth());
  window->setSizePolicy(policy);
  window->setAutoFillBackground(true);

  // These are the addresses of the members, not their values, so that the loop below can fill them
  // in. An action at a position here gets the name at the same position of the second list,
  // position 0 being actionExit in both.
  QAction** const actions[] = {
      &actionExit, &actionInsertDetail, &actionDeleteDetail, &actionShowTableFields, &actionOpenReport,
      &actionNewReport, &actionExpandReport, &actionCollapseReport, &actionInsertQueryOpen_std,
      &actionInsertSectionOpen, &actionInsertQueryClose, &actionInsertPageBreak, &actionPreviewReport,
      &actionPrintReport, &actionSaveReport, &actionSaveAsReport, &actionInsertClearHeaders, &actionInsertPageHeader,
      &actionInsertPageFooter, &actionInsertQueryOpen_agg, &actionInsertQueryOpen_scr, &actionInsertQueryOpen_tpl,
      &actionMorphToStandard, &actionMorphToTemplate, &actionMorphToAggregate, &actionMorphToScript,
      &actionSetPreviewHdr, &actionSetPreviewFtr, &actionSetLineFont, &actionReportSettings, &actionSave_as_Text,
      &actionLineProperties, &actionPrintPDF, &actionUndo, &actionRedo, &actionCut, &actionCopy, &actionPaste,
      &actionCopyLayout, &actionPasteLayout, &actionChangeQueryName, &actionNewWindow};
  const char* const names[] = {
      "actionExit", "actionInsertDetail", "actionDeleteDetail", "actionShowTableFields", "actionOpenReport",
      "actionNewReport", "actionExpandReport", "actionCollapseReport", "actionInsertQueryOpen_std",
      "actionInsertSectionOpen", "actionInsertQueryClose", "actionInsertPageBreak", "actionPreviewReport",
      "actionPrintReport", "actionSaveReport", "actionSaveAsReport", "actionInsertClearHeaders",
      "actionInsertPageHeader", "actionInsertPageFooter", "actionInsertQueryOpen_agg", "actionInsertQueryOpen_scr",
      "actionInsertQueryOpen_tpl", "actionMorphToStandard", "actionMorphToTemplate", "actionMorphToAggregate",
      "actionMorphToScript", "actionSetPreviewHdr", "actionSetPreviewFtr", "actionSetLineFont",
      "actionReportSettings", "actionSave_as_Text", "actionLineProperties", "actionPrintPDF", "actionUndo",
      "actionRedo", "actionCut", "actionCopy", "actionPaste", "actionCopyLayout", "actionPasteLayout",
      "actionChangeQueryName", "actionNewWindow"};
  // This checks the lengths only. Two names in the wrong order would still build, and
  // connectSlotsByName would then bind a slot such as on_actionCopy_triggered to the wrong action.
  // A new action therefore goes into both lists at the same place and raises both numbers.
  static_assert(std::size(actions) == 42 && std::size(names) == 42);
  for (size_t at = 0; at < std::size(actions); ++at)
    *actions[at] = MakeAction(window, names[at]);
  actionSetPreviewHdr->setCheckable(true);
  actionSetPreviewFtr->setCheckable(true);
  // The default scope of a shortcut is its own window; this one spans the windows of the whole
  // application.
  actionCut->setShortcutContext(Qt::ApplicationShortcut);

  centralwidget = new QWidget(window);
  centralwidget->setObjectName(QStringLiteral("centralwidget"));
  centralwidget->setAcceptDrops(true);
  vboxLayout = new QVBoxLayout(centralwidget);
  vboxLayout->setSpacing(0);
  vboxLayout->setContentsMargins(0, 0, 0, 0);
  vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
  view = new QTreeView(centralwidget);
  // RWDelegate::insertText looks the tree up by this name, so a rename here alone stops fields
  // from being inserted.
  view->setObjectName(QStringLiteral("view"));
  QSizePolicy viewPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  viewPolicy.setHeightForWidth(view->sizePolicy().hasHeightForWidth());
  view->setSizePolicy(viewPolicy);
  // The rules have no selector, so they also reach the tree's child widgets, among them the
  // editors opened in its rows.
  view->setStyleSheet(
      QStringLiteral("selection-background-color: rgb(222, 252, 209);\nselection-color: rgb(85, 170, 0);"));
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setAlternatingRowColors(false);
  view->setSelectionBehavior(QAbstractItemView::SelectItems);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The delay is in milliseconds: a branch hovered over during a drag opens almost at once.
  view->setAutoExpandDelay(6);
  view->setAnimated(false);
  view->setAllColumnsShowFocus(true);
  vboxLayout->addWidget(view);
  window->setCentralWidget(centralwidget);

  menubar = new QMenuBar(window);
  menubar->setObjectName(QStringLiteral("menubar"));
  menubar->setGeometry(QRect(0, 0, 1235, 21));
  const auto menu = [](QWidget* parent, const char* name) {
    auto* made = new QMenu(parent);
    made->setObjectName(QLatin1String(name));
    return made;
  };
  fileMenu = menu(menubar, "fileMenu");
  linesMenu = menu(menubar, "linesMenu");
  menuTools = menu(menubar, "menuTools");
  // This is a child of the Tools menu, not of the bar; it shows up there through its menuAction()
  // in the Fill call below.
  menuMorph_Query_to = menu(menuTools, "menuMorph_Query_to");
  menuReport = menu(menubar, "menuReport");
  menuEdit = menu(menubar, "menuEdit");
  window->setMenuBar(menubar);

  statusbar = new QStatusBar(window);
  statusbar->setObjectName(QStringLiteral("statusbar"));
  window->setStatusBar(statusbar);

  TableFields = new QDockWidget(window);
  TableFields->setObjectName(QStringLiteral("TableFields"));
  TableFields->setFloating(true);
  // Made without a parent: setWidget below hands it to the dock, which then owns it together with
  // the fields tree.
  dockWidgetContents = new QWidget();
  dockWidgetContents->setObjectName(QStringLiteral("dockWidgetContents"));
  rptFields = new FieldsTree(dockWidgetContents);
  rptFields->setObjectName(QStringLiteral("rptFields"));
  // The contents have no layout, so the tree keeps this place and size when the dock is resized.
  rptFields->setGeometry(QRect(10, 11, 161, 711));
  rptFields->setDragEnabled(true);
  rptFields->setDragDropMode(QAbstractItemView::DragOnly);
  rptFields->setAlternatingRowColors(true);
  rptFields->setHeaderHidden(true);
  TableFields->setWidget(dockWidgetContents);
  // The fields tree now reaches the window in three steps up: contents, dock, window.
  // RWDelegate::insertText climbs these three steps, so another container in between would make it
  // miss the window.
  window->addDockWidget(Qt::LeftDockWidgetArea, TableFields);

  // The order of these calls is the order in the bar: File, Edit, Lines, Report, Tools. The order
  // in which the menus were made plays no part.
  menubar->addAction(fileMenu->menuAction());
  menubar->addAction(menuEdit->menuAction());
  menubar->addAction(linesMenu->menuAction());
  menubar->addAction(menuReport->menuAction());
  menubar->addAction(menuTools->menuAction());
  Fill(fileMenu, {actionNewReport, actionOpenReport, actionSaveReport, actionSaveAsReport, nullptr, actionNewWindow,
                  nullptr, actionExpandReport, actionCollapseReport, nullptr, actionPreviewReport, actionPrintPDF,
                  actionPrintReport, nullptr, actionExit});
  // The closing separator stays hidden while nothing follows it, since a QMenu collapses
  // separators at its ends by default.
  Fill(menuEdit, {actionUndo, actionRedo, nullptr});
  Fill(linesMenu, {actionInsertDetail, actionInsertPageHeader, actionInsertPageFooter, nullptr,
                   actionInsertQueryOpen_std, actionInsertQueryOpen_agg, actionInsertQueryOpen_scr,
                   actionInsertQueryOpen_tpl, actionInsertSectionOpen, actionInsertQueryClose, nullptr,
                   actionInsertPageBreak, actionInsertClearHeaders, nullptr, actionLineProperties, nullptr,
                   actionDeleteDetail});
  Fill(menuReport, {actionReportSettings, actionSave_as_Text});
  Fill(menuTools, {actionShowTableFields, nullptr, menuMorph_Query_to->menuAction(), nullptr, actionSetPreviewHdr,
                   actionSetPreviewFtr, actionCopyLayout, actionPasteLayout, actionChangeQueryName});
  Fill(menuMorph_Query_to, {actionMorphToStandard, actionMorphToTemplate, actionMorphToAggregate,
                            actionMorphToScript});

  retranslateUi(window);
  // This comes last because it searches the window's children by object name: a slot called
  // on_actionExit_triggered is connected only if actionExit exists and has its name by now.
  QMetaObject::connectSlotsByName(window);
}

// Sets texts only and makes no objects, so it can be called again after a language change; menus,
// check marks and connections stay. setupUi must have run, as the members start out null and are
// used unchecked here.
void Ui_KRRW::retranslateUi(QMainWindow* window) {
  window->setWindowTitle(Text("Report Writer"));
  window->setStatusTip(Text("Press F1 for help"));
  actionExit->setText(Text("E&xit"));
  // Shortcuts go through the translation as well, so a translation can change the keys, but it has
  // to be a text that QKeySequence can parse.
  actionExit->setShortcut(QKeySequence(Text("Ctrl+Q")));
  actionInsertDetail->setText(Text("Insert Detail"));
  actionInsertDetail->setShortcut(QKeySequence(Text("Ctrl+I, R")));
  actionDeleteDetail->setText(Text("Delete Line"));
  actionDeleteDetail->setShortcut(QKeySequence(Text("Ctrl+R, R")));
  actionShowTableFields->setText(Text("Show/Hide Table -Fields"));
  actionOpenReport->setText(Text("Open Report..."));
  actionNewReport->setText(Text("New Report..."));
  actionExpandReport->setText(Text("Expand Report"));
  actionCollapseReport->setText(Text("Collapse Report"));
  actionInsertQueryOpen_std->setText(Text("Insert Standard Query"));
  actionInsertSectionOpen->setText(Text("Insert Section"));
  actionInsertSectionOpen->setToolTip(Text("Insert a new section for grouping lines together"));
  actionInsertSectionOpen->setWhatsThis(
      Text("Sections allow you to group lines together. You can control visibility of lines inside a section using "
           "the 'Required Children' field"));
  actionInsertQueryClose->setText(Text("Insert Close Query/Section"));
  actionInsertPageBreak->setText(Text("Insert Page Break"));
  actionPreviewReport->setText(Text("Preview Report"));
  actionPrintReport->setText(Text("Print Report"));
  actionSaveReport->setText(Text("Save Report.."));
  actionSaveAsReport->setText(Text("Save As..."));
  actionInsertClearHeaders->setText(Text("Insert Clear Headers"));
  actionInsertPageHeader->setText(Text("Insert Page Header"));
  actionInsertPageFooter->setText(Text("Insert Page Footer"));
  actionInsertQueryOpen_agg->setText(Text("Insert Aggregate Query"));
  actionInsertQueryOpen_scr->setText(Text("Insert Script Query"));
  actionInsertQueryOpen_tpl->setText(Text("Insert Template Query"));
  actionInsertQueryOpen_tpl->setToolTip(Text("Insert a new query based on an application Template"));
  actionMorphToStandard->setText(Text("Morph Query to Standard"));
  actionMorphToTemplate->setText(Text("Morph Query to Template"));
  actionMorphToAggregate->setText(Text("Morph Query to Aggregate"));
  actionMorphToScript->setText(Text("Morph Query to Script"));
  actionSetPreviewHdr->setText(Text("Set as Preview Header"));
  actionSetPreviewHdr->setWhatsThis(
      Text("A preview header is used to identify a group of lines that can be compacted. You assign a name to the "
           "header, and you can expand/compact lines under the header. You can expand/compact individual blocks "
           "using the triangle icon or double-clicking."));
  actionSetPreviewFtr->setText(Text("Set as Preview Footer"));
  actionSetPreviewFtr->setWhatsThis(
      Text("Set this line as a preview footer. When the line block is compacted, this line will continue to "
           "display. Used for showing totals and subtotal lines when the detail is compacted."));
  actionSetLineFont->setText(Text("Set Line Font"));
  actionReportSettings->setText(Text("Report Settings"));
  actionSave_as_Text->setText(Text("Save as Text"));
  actionLineProperties->setText(Text("Line Properties"));
  actionPrintPDF->setText(Text("Print to PDF"));
  actionUndo->setText(Text("Undo"));
  actionUndo->setShortcut(QKeySequence(Text("Ctrl+Z")));
  actionRedo->setText(Text("Redo"));
  actionRedo->setShortcut(QKeySequence(Text("Ctrl+Y")));
  actionCut->setText(Text("Cut"));
  actionCut->setToolTip(Text("Cut selected text"));
  actionCut->setShortcut(QKeySequence(Text("Ctrl+X")));
  actionCopy->setText(Text("Copy"));
  actionCopy->setToolTip(Text("Copy select text to the clipboard"));
  actionCopy->setShortcut(QKeySequence(Text("Ctrl+C")));
  actionPaste->setText(Text("Paste"));
  actionPaste->setToolTip(Text("Paste text on the clipboard at the cursor location"));
  actionPaste->setShortcut(QKeySequence(Text("Ctrl+V")));
  actionCopyLayout->setText(Text("Copy Layout"));
  actionCopyLayout->setToolTip(Text("Copy detail line layout for applying to another detail line"));
  actionCopyLayout->setStatusTip(Text("Copy detail line layout"));
  actionPasteLayout->setText(Text("Paste Layout"));
  actionPasteLayout->setToolTip(Text("Paste a layout copied from another detail line to the current line"));
  actionPasteLayout->setWhatsThis(
      Text("Use Copy Layout to copy column widths from one line to another. Use Paste Layout to apply the same "
           "layout to another line. Useful for making heading and detail lines the same layout."));
  actionChangeQueryName->setText(Text("Change Query Name"));
  actionChangeQueryName->setToolTip(Text("Changes a query name and all fields that refer to the query name"));
  actionNewWindow->setText(Text("New Window..."));
  fileMenu->setTitle(Text("&File"));
  linesMenu->setTitle(Text("&Lines"));
  menuTools->setTitle(Text("Tools"));
  menuMorph_Query_to->setTitle(Text("Morph Query to..."));
  menuReport->setTitle(Text("Report"));
  menuEdit->setTitle(Text("Edit"));
  rptFields->headerItem()->setText(0, Text("1"));
}
