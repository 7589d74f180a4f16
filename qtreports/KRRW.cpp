/*
 * Runs the report designer window: the report's lines appear as a tree whose current row carries
 * an open editor, and the commands change the report's line group and the tree model side by side.
 * The row editor can hold input the report does not have yet, so saving, previewing and printing
 * write it back first. Starting or opening a report and closing the window pass through
 * SettleChanges, which asks about unsaved changes. The window can be destroyed while one of its
 * modal dialogs is up, so handlers check that it still exists before they touch it again.
 */
#include "qtreports/KRRW.h"

#include "qtreports/FieldsTree.h"
#include "qtreports/RWCloseGuard.h"
#include "qtreports/RWDtlEdit.h"
#include "qtreports/RWEditorSupport.h"
#include "qtreports/RWLineEditor.h"
#include "qtreports/RWModalDialogs.h"
#include "qtreports/RWQueryRename.h"
#include "qtreports/RWReportEditor.h"
#include "qtreports/RWDelegate.h"
#include "qtreports/RWPreview.h"
#include "qtreports/TreeModel.h"
#include "qtreports/XiRwReportLineMetaType.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbTable.h"
#include "framework/menus/XiMenu.h"
#include "host/services/XinModalDialog.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportEnvironment.h"
#include "reports/engine/XiRwReportFile.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/qt/RWReportPrintImp.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QFont>
#include <QFrame>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSplitter>
#include <QStandardItem>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWhatsThis>

#include <iterator>
#include <memory>

namespace {

// The background of rows that are not details; updateActions paints the current row yellow
// instead.
QBrush GreyBrush() { return QBrush(Qt::lightGray, Qt::Dense6Pattern); }

//! The style a query action's object name asks for; -1 for another name.
int StyleOfAction(const QString& name, const char* const (&names)[4]) {
  for (int style = 0; style < 4; ++style) {
    if (name == QLatin1String(names[style]))
      return style;
  }
  return -1;
}

// An action's position here is the style number stored in the query line: 0 standard, 1 aggregate,
// 2 script, 3 template. Both arrays have to keep this same order, because StyleOfAction returns
// the position.
const char* const kInsertQueryActions[4] = {"actionInsertQueryOpen_std", "actionInsertQueryOpen_agg",
                                            "actionInsertQueryOpen_scr", "actionInsertQueryOpen_tpl"};
const char* const kMorphActions[4] = {"actionMorphToStandard", "actionMorphToAggregate", "actionMorphToScript",
                                      "actionMorphToTemplate"};

//! The report functions the fields dock lists, in their order.
const char* const kFunctionNames[] = {"Page()", "Date()", "Time()",  "Filter( )", "Min()",
                                      "Max()",  "Total()", "Count()", "Last()",    "Average()"};

//! The names of the value type codes 0 to 10 in field tool tips.
const char* const kTypeNames[] = {"String",   "VarString", "Short Integer", "Integer", "Float",  "Double",
                                  "Yes/No",   "DateTime",  "Date",          "Time",    "Numeric"};

// A field without a type, or with a code outside the table, gives an empty text: code 3 gives
// "Integer", code 11 nothing.
QString TypeNameOf(const XiDbFieldImp& field) {
  const int code = field.GetType() ? static_cast<int>(field.GetType()->GetTypeCode()) : -1;
  return code >= 0 && code < int(std::size(kTypeNames)) ? QString::fromLatin1(kTypeNames[code]) : QString();
}

// A null item, a null native part and a null text each give an empty string, so callers need no
// checks of their own.
QString MenuTextOf(const XiMenuItem& item) {
  const char* text = item && item->GetNative() ? item->GetNative()->text : nullptr;
  return text ? QString::fromLatin1(text) : QString();
}

//! The table of the name in the database, else the first of exactly that name.
XiDbTable FindTableNamed(const XiDbDatabaseImp& database, const XiString& name) {
  if (XiDbTable table = database.FindTable(name))
    return table;
  for (int32_t at = 0; at < database.GetTableCount(); ++at) {
    const XiDbTable table = database.TableAt(at);
    if (table && table->GetName() == name)
      return table;
  }
  return XiDbTable();
}

//! The items of the tree in pre-order.
void CollectItems(QStandardItem* parent, QList<QStandardItem*>& items) {
  for (int row = 0; row < parent->rowCount(); ++row) {
    if (QStandardItem* child = parent->child(row)) {
      items.append(child);
      CollectItems(child, items);
    }
  }
}

} // namespace

// Gives the window a new, empty report first and then, when a file is named, opens that file in
// layout-only mode, where the commands that add or morph queries are hidden.
KRRW::KRRW(QString fileName, QWidget* parent) : QMainWindow(parent) {
  // Closing deletes the window, even while a dialog of its own is still running; this is what the
  // QPointer and Alive checks in the handlers guard against.
  setAttribute(Qt::WA_DeleteOnClose);
  setupUi(this);
  TableFields->setWindowTitle(tr("Available Fields"));
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setDragEnabled(true);
  view->setAcceptDrops(true);
  view->viewport()->setAcceptDrops(true);
  view->setDragDropOverwriteMode(false);
  view->setDragDropMode(QAbstractItemView::InternalMove);
  view->setDropIndicatorShown(true);
  view->setEditTriggers(QAbstractItemView::AllEditTriggers);
  // A negative delay turns off the opening of closed branches while a line is dragged over them.
  view->setAutoExpandDelay(-1);
  // Must be set before reportNew, which reads it through SettleChanges and would otherwise put its
  // question to the user during construction.
  reportChanged = false;
  menuBar()->addAction(QWhatsThis::createAction(this));
  InstallDelegate(new RWDelegate(this));
  mode = kFullEditing;
  reportNew();
  // Set after reportNew, because reportNew clears the member. The parameter hides the member here,
  // hence the explicit this.
  this->fileName = fileName;
  if (!this->fileName.isEmpty()) {
    // Switched before reportOpen: in this mode it takes the member's file name and does not ask
    // for one.
    mode = kLayoutOnly;
    reportOpen();
    for (QAction* action : {actionInsertQueryOpen_std, actionInsertQueryOpen_tpl, actionInsertQueryOpen_agg,
                            actionInsertQueryOpen_scr, actionMorphToStandard, actionMorphToTemplate,
                            actionMorphToAggregate, actionMorphToScript})
      action->setVisible(false);
    menuMorph_Query_to->menuAction()->setVisible(false);
    QObject* owner = this->parent();
    // The owner is looked up by slot signature and connected by name, so any parent class with
    // such a slot can be told; one without it is left alone.
    if (owner && owner->metaObject()->indexOfSlot("reportOpen(QString)") >= 0)
      connect(this, SIGNAL(closing(QString)), owner, SLOT(reportOpen(QString)));
  }
  connect(linesMenu, &QMenu::aboutToShow, this, &KRRW::updateActions);
  // Several actions share one slot: insertQueryOpen and morphQuery find out which action was meant
  // from the sender's object name. The table takes slots that return nothing; reportSave,
  // reportSaveAs and close return bool and are connected one by one below it.
  const std::pair<QAction*, void (KRRW::*)()> commands[] = {
      {actionInsertDetail, &KRRW::insertDetail},
      {actionInsertPageHeader, &KRRW::insertHeader},
      {actionInsertPageFooter, &KRRW::insertFooter},
      {actionInsertQueryOpen_std, &KRRW::insertQueryOpen},
      {actionInsertQueryOpen_agg, &KRRW::insertQueryOpen},
      {actionInsertQueryOpen_scr, &KRRW::insertQueryOpen},
      {actionInsertQueryOpen_tpl, &KRRW::insertQueryOpen},
      {actionInsertSectionOpen, &KRRW::insertSectionOpen},
      {actionInsertQueryClose, &KRRW::insertQueryClose},
      {actionInsertPageBreak, &KRRW::insertPageBreak},
      {actionInsertClearHeaders, &KRRW::insertClearHeaders},
      {actionDeleteDetail, &KRRW::deleteDetail},
      {actionLineProperties, &KRRW::lineProperties},
      {actionShowTableFields, &KRRW::openTableFields},
      {actionOpenReport, &KRRW::reportOpen},
      {actionNewReport, &KRRW::reportNew},
      {actionNewWindow, &KRRW::newWindow},
      {actionPreviewReport, &KRRW::reportPreview},
      {actionPrintReport, &KRRW::reportPrint},
      {actionPrintPDF, &KRRW::reportPrintPDF},
      {actionExpandReport, &KRRW::expandAll},
      {actionCollapseReport, &KRRW::collapseAll},
      {actionMorphToStandard, &KRRW::morphQuery},
      {actionMorphToTemplate, &KRRW::morphQuery},
      {actionMorphToAggregate, &KRRW::morphQuery},
      {actionMorphToScript, &KRRW::morphQuery},
      {actionSetPreviewHdr, &KRRW::setPreviewHeader},
      {actionSetPreviewFtr, &KRRW::setPreviewFooter},
      {actionReportSettings, &KRRW::reportSettings},
      {actionCopyLayout, &KRRW::copyLayout},
      {actionPasteLayout, &KRRW::pasteLayout},
      {actionChangeQueryName, &KRRW::changeQueryName},
  };
  for (const auto& [action, slot] : commands)
    connect(action, &QAction::triggered, this, slot);
  connect(actionSaveReport, &QAction::triggered, this, &KRRW::reportSave);
  connect(actionSaveAsReport, &QAction::triggered, this, &KRRW::reportSaveAs);
  connect(actionExit, &QAction::triggered, this, &QWidget::close);
  updateActions();
}

KRRW::~KRRW() {
  DetachFromReport();
  // The open row editor commits when it loses the focus while the window's
  // children go: the window is no longer one to be told then.
  if (delegate_)
    delegate_->disconnect(this);
}

// attachedReport_ is set only when this window has become the group's designer view. In a window
// that came second it stays empty, so ShowLine does nothing there.
void KRRW::AttachToReport() {
  if (attachedReport_.Get() == report.Get())
    return;
  DetachFromReport();
  // A group already shown in another designer stays with that one.
  if (report && !report->LineGroup().GetDesignerView()) {
    report->LineGroup().SetDesignerView(this);
    attachedReport_ = report;
  }
}

// Clears the group's view only if it is still this window, so a view that another designer has set
// since then is kept.
void KRRW::DetachFromReport() {
  if (attachedReport_ && attachedReport_->LineGroup().GetDesignerView() == this)
    attachedReport_->LineGroup().SetDesignerView(nullptr);
  attachedReport_.Clear();
}

// The position counts in the report's line group, not in tree rows. Nothing happens without an
// attached report, outside the group, or for a line that has no row, such as a query close in
// layout-only mode.
void KRRW::ShowLine(int16_t position) {
  TreeModel* model = Model();
  if (!attachedReport_ || !model)
    return;
  XiRwReportLineGroupImp& group = attachedReport_->LineGroup();
  if (position < 0 || position >= group.Count())
    return;
  QStandardItem* item = model->itemOfLine(group.LineAt(position));
  if (!item)
    return;
  view->setCurrentIndex(item->index());
  view->scrollTo(item->index());
}

void KRRW::ShowColumn(int16_t position, uint16_t columnIndex) {
  ShowLine(position);
  const XiRwReportLine current = CurrentLine();
  // ShowLine may have left the current row where it was; without this check the focus would go
  // into a column of some other line.
  if (!current || !attachedReport_ || attachedReport_->LineGroup().IndexOf(current) != position)
    return;
  QSplitter* splitter = CurrentDetailSplitter();
  if (splitter && columnIndex < splitter->count())
    splitter->widget(columnIndex)->setFocus();
}

void KRRW::RebuildLines() {
  // Several requests before the timer fires lead to one rebuild.
  if (rebuildPending_)
    return;
  rebuildPending_ = true;
  // The report reads a file while a model of this window is being built over
  // it: the tree is looked at once that call has returned.
  QTimer::singleShot(0, this, [this] {
    // Cleared first, so a request that arrives during the rebuild is queued and not lost.
    rebuildPending_ = false;
    // When the rows already match the lines, the model stays, and with it the current row and its
    // open editor.
    if (ShowsReportLines())
      return;
    SetModel(new TreeModel(QString(), report, mode, this));
    fillFieldsTree();
    view->expandAll();
  });
}

void KRRW::LayOutLines() {
  if (report)
    view->setColumnWidth(0, report->GetLineWidth());
}

void KRRW::CheckMenuCommand(int32_t, bool) {}

// Checks both ways: each row's line must still be in the group, and each line that should have a
// row must have one. Membership is compared, not order.
bool KRRW::ShowsReportLines() const {
  TreeModel* model = Model();
  if (!model || !report)
    return false;
  const XiRwReportLineGroupImp& group = report->LineGroup();
  QList<QStandardItem*> items;
  CollectItems(model->invisibleRootItem(), items);
  for (QStandardItem* item : items) {
    const XiRwReportLine line = TreeModel::lineOf(item);
    if (line && group.IndexOf(line) < 0)
      return false;
  }
  // The first and the last line of the group are left out: with five lines, 1 to 3 are checked.
  for (int32_t at = 1; at < group.Count() - 1; ++at) {
    const XiRwReportLine& line = group.LineAt(at);
    const XiRwLineKind kind = XiRwLineKindOf(line);
    // Layout-only mode shows no rows for query closes and section opens, so their absence there is
    // not a difference.
    const bool hasRow = mode == kFullEditing || (kind != XiRwLineKind::QueryClose && kind != XiRwLineKind::SectionOpen);
    if (hasRow && !model->itemOfLine(line))
      return false;
  }
  return true;
}

TreeModel* KRRW::Model() const { return qobject_cast<TreeModel*>(view->model()); }

XiRwReportLine KRRW::CurrentLine() const { return TreeModel::lineOf(view->currentIndex()); }

QTreeView* KRRW::getFieldsList() { return TableFields->findChild<QTreeWidget*>(QStringLiteral("rptFields")); }

void KRRW::InstallDelegate(RWDelegate* delegate) {
  // The replaced delegate is cut off from the fields tree; otherwise a double click would insert
  // the text through both the old and the new one.
  if (delegate_)
    disconnect(rptFields, &QTreeWidget::itemDoubleClicked, delegate_, &RWDelegate::insertText);
  delegate_ = delegate;
  view->setItemDelegate(delegate);
  if (auto* fields = qobject_cast<QTreeWidget*>(getFieldsList()))
    connect(fields, &QTreeWidget::itemDoubleClicked, delegate, &RWDelegate::insertText);
  connect(delegate, &RWDelegate::addTable, this, &KRRW::addFieldsTreeTable);
  connect(delegate, &RWDelegate::setRptChanged, this, &KRRW::setReportChanged);
}

// Callers set the report member before they call this, because AttachToReport at the end looks at
// that member.
void KRRW::SetModel(TreeModel* model) {
  // The replaced model (with its selection model) holds the old report: it goes.
  const std::unique_ptr<QAbstractItemModel> replaced(view->model());
  // The replaced model is still alive at this point and is deleted when the function returns,
  // after the view has let go of it.
  view->setModel(model);
  // A dragged line changes the report as much as a command does.
  connect(model, &TreeModel::linesMoved, this, &KRRW::setReportChanged);
  // The selection model belongs to the new model and goes with it, so the connection to
  // updateActions has to be made again for each model.
  auto* selection = new QItemSelectionModel(model, model);
  view->setSelectionModel(selection);
  connect(selection, &QItemSelectionModel::selectionChanged, this, &KRRW::updateActions);
  AttachToReport();
}

// Writes the open editor's input into the model and leaves the editor open; CloseEditor does the
// same and then closes it. Without an editor nothing happens.
void KRRW::CommitEditor() {
  const QModelIndex current = view->currentIndex();
  if (QWidget* editor = current.isValid() ? view->indexWidget(current) : nullptr)
    view->itemDelegate()->setModelData(editor, view->model(), current);
}

// Recolours the rows, sets the line actions to suit the current line and opens its editor afresh.
// It runs on each change of the selection, before the lines menu shows, and after commands that
// alter the current line.
void KRRW::updateActions() {
  const QModelIndex current = view->currentIndex();
  TreeModel* model = Model();
  if (!current.isValid() || !model)
    return;
  // Closed here so that the edit at the end builds a new editor from the line as it now stands.
  view->closePersistentEditor(current);
  QList<QStandardItem*> items;
  CollectItems(model->invisibleRootItem(), items);
  for (QStandardItem* item : items) {
    const XiRwReportLine line = TreeModel::lineOf(item);
    if (!line)
      continue;
    const XiRwLineKind kind = XiRwLineKindOf(line);
    if (item->index() != current) {
      item->setData(kind == XiRwLineKind::Detail ? QBrush(Qt::white, Qt::SolidPattern) : GreyBrush(),
                    Qt::BackgroundRole);
      continue;
    }
    item->setData(QBrush(Qt::yellow, Qt::Dense6Pattern), Qt::BackgroundRole);
    for (QAction* action : {actionMorphToStandard, actionMorphToTemplate, actionMorphToAggregate, actionMorphToScript})
      action->setEnabled(kind == XiRwLineKind::QueryOpen);
    // For other kinds of line the check marks keep their last state, but the two actions are
    // disabled just below.
    if (kind == XiRwLineKind::Detail) {
      const auto& detail = static_cast<const XiRwReportDetailImp&>(*line);
      actionSetPreviewHdr->setChecked(!detail.GetHeaderName().isEmpty());
      actionSetPreviewFtr->setChecked(detail.IsFooter());
    }
    actionSetPreviewHdr->setEnabled(kind == XiRwLineKind::Detail);
    actionSetPreviewFtr->setEnabled(kind == XiRwLineKind::Detail);
  }
  // Expanded first, so that the current row is visible when its editor opens. A collapsed tree
  // therefore opens up again with the next selection.
  view->expandAll();
  view->edit(current);
}

void KRRW::expandAll() { view->expandAll(); }

void KRRW::collapseAll() { view->collapseAll(); }

void KRRW::newWindow() {
  // Has no parent, so it does not depend on this window; nothing keeps the pointer, because the
  // window deletes itself on closing.
  auto* window = new KRRW(QString(), nullptr);
  window->show();
}

void KRRW::setReportChanged() { reportChanged = true; }

void KRRW::reportNew() {
  TableFields->hide();
  // Unsaved changes are neither written over a file nor dropped without the user's word.
  if (!SettleChanges())
    return;
  // Comes before SetModel, so that the designer view moves from the old report to this one.
  report = XiRwReport(new XiRwReportImp());
  // A new report has no file: a save asks for one rather than overwriting the last.
  fileName.clear();
  SetModel(new TreeModel(QString(), report, kFullEditing, this));
  fillFieldsTree();
  // Cleared last, so a change flagged while the model and the fields tree are set up does not
  // count as the user's.
  reportChanged = false;
}

// Layout-only mode opens the file already named by the member; full editing asks for one.
void KRRW::reportOpen() {
  // As for a new report: the user decides what becomes of unsaved changes.
  if (!SettleChanges())
    return;
  const QPointer<KRRW> alive(this);
  QString chosen = fileName;
  if (mode == kFullEditing)
    chosen = rwdialogs::OpenFileName(this, tr("Find Report File"), tr("Reports(*.rpt)"));
  if (!alive)
    return;
  // A cancelled dialog also ends here. The present report, its file name and its changed flag stay
  // as they were.
  if (chosen.isEmpty()) {
    rwdialogs::Inform(this, tr("File Not Found"), tr("Sorry, this is not a valid file."));
    return;
  }
  fileName = chosen;
  auto* model = new TreeModel(fileName, report, mode, this);
  InstallDelegate(new RWDelegate(this));
  // Narrower than the AllEditTriggers of the constructor: the edit key and typing no longer open
  // an editor, while moving to a row and clicking it still do.
  view->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::SelectedClicked);
  SetModel(model);
  fillFieldsTree();
  // Read after the model has been built over the file, so the width is that of the opened report.
  view->setColumnWidth(0, report->GetLineWidth());
  reportChanged = false;
  view->expandAll();
}

// True means that the report has been saved. SettleChanges passes this answer on, so a save that
// fails keeps the window and its report.
bool KRRW::reportSave() {
  CommitEditor();
  if (fileName.isEmpty() && !AskFileName(tr("Find Report File")))
    return false;
  return SaveAsFileName();
}

bool KRRW::reportSaveAs() {
  if (!AskFileName(tr("Save Report As")))
    return false;
  CommitEditor();
  return SaveAsFileName();
}

// False means that the window is gone and must not be touched. After a cancel the result is still
// true with an empty name, which SaveAsFileName passes on to the engine.
bool KRRW::AskFileName(const QString& caption) {
  const QPointer<KRRW> alive(this);
  const QString chosen = rwdialogs::SaveFileName(this, caption, tr("Reports(*.rpt)"));
  if (!alive)
    return false; // the window went while the dialog was up
  fileName = chosen;
  return true;
}

bool KRRW::SaveAsFileName() {
  // Splits the name for the engine: "/a/b.rpt" becomes the directory "/a" and the file "b.rpt".
  const QFileInfo file(fileName);
  const bool saved = xirwfile::Save(*report, XiString(file.path().toLatin1().constData()),
                                    XiString(file.fileName().toLatin1().constData()));
  // A failed save leaves the changed flag set, so the question is put again before the report is
  // dropped.
  if (!saved)
    return false;
  // The engine's own dialog may have named the file.
  if (fileName.isEmpty())
    fileName = QString::fromLatin1(report->GetFullPath().GetText());
  reportChanged = false;
  return true;
}

// True means that the caller may drop the report: it was unchanged, has been saved, or was given
// up by the user. After Discard the flag stays set until the caller clears it.
bool KRRW::SettleChanges() {
  if (!reportChanged)
    return true;
  // The question belongs to the window: a window that goes while it is up ends it, as Cancel.
  XinModalDialog<QMessageBox> box(this);
  box->setText(QStringLiteral("The report has been modified."));
  box->setInformativeText(QStringLiteral("Do you want to save your changes?"));
  box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  box->setDefaultButton(QMessageBox::Save);
  const int answer = box.Exec();
  // The window no longer exists: no member may be read, and false makes the callers return at
  // once.
  if (!box.Alive())
    return false;
  switch (answer) {
  case QMessageBox::Save: return reportSave();
  case QMessageBox::Discard: return true;
  default: return false;
  }
}

void KRRW::closeEvent(QCloseEvent* event) {
  // While the question about the changes is up, this close alone decides.
  const RWCloseGuard guard(this);
  if (!SettleChanges()) {
    event->ignore();
    return;
  }
  // The preview that opened the layout shows the file as it now stands.
  if (mode == kLayoutOnly)
    Q_EMIT closing(fileName);
  // Accepting leads to the deletion of the window, so the closing signal is sent before it.
  event->accept();
}

// Rebuilds the tree of names from nothing: the report functions, the global variables with their
// fields, then one entry per query in the order of the lines.
void KRRW::fillFieldsTree() {
  auto* tree = qobject_cast<QTreeWidget*>(getFieldsList());
  if (!tree)
    return;
  tree->clear();
  const bool sorting = tree->isSortingEnabled();
  // Off while the entries are made, so that the tree does not reorder them as they arrive; the
  // former setting is restored at the end.
  tree->setSortingEnabled(false);
  auto* functions = new QTreeWidgetItem(tree, QStringList{QStringLiteral("Functions")});
  functions->setToolTip(0, QStringLiteral("Built-in"));
  for (const char* name : kFunctionNames)
    (void)new QTreeWidgetItem(functions, QStringList{tr(name)});
  auto* variables = new QTreeWidgetItem(tree, QStringList{QStringLiteral("Global Variables")});
  variables->setToolTip(0, QStringLiteral("Application"));
  const XiMenuItem menu(new XiMenuItemImp(XiString("Global Variables"), XiString(), 100, true, false, false));
  int32_t next = 100;
  XiRwReportEnvironment* environment = GetReportEnvironment();
  if (environment && report && environment->BuildVariablesMenu(report->IsDesignerContext(), *menu, next, 500)) {
    // The menu is never shown here; it merely carries the names. Its rows become entries under the
    // variables, and the rows inside each of them become that entry's children.
    for (XiMenuIterImp rows(menu); rows.IsValid(); (void)rows.Next()) {
      const XiMenuItem row = rows.Current();
      auto* entry = new QTreeWidgetItem(variables, QStringList{MenuTextOf(row)});
      for (XiMenuIterImp fields(row); fields.IsValid(); (void)fields.Next())
        (void)new QTreeWidgetItem(entry, QStringList{MenuTextOf(fields.Current())});
    }
  }
  if (report) {
    const XiRwReportLineGroupImp& group = report->LineGroup();
    for (int32_t at = 0; at < group.Count(); ++at) {
      const XiRwReportLine& line = group.LineAt(at);
      if (XiRwLineKindOf(line) != XiRwLineKind::QueryOpen)
        continue;
      // Both are plain variables rather than constants because addFieldsTreeTable takes its
      // arguments by non-const reference.
      QString table = QString::fromLatin1(line->GetProperty(XiRwReportQueryOpenImp::kTableName).AsString().GetText());
      QString name = QString::fromLatin1(line->GetName().GetText());
      addFieldsTreeTable(table, name);
    }
  }
  tree->setSortingEnabled(sorting);
  TableFields->setGeometry(30, 30, 200, 750);
}

// Adds a query with the fields of its table, for fillFieldsTree and for the row editor's
// announcement of a table. If the database or the table is not found, no entry is made.
void KRRW::addFieldsTreeTable(QString& table, QString& query_name) {
  auto* tree = qobject_cast<QTreeWidget*>(getFieldsList());
  // The comparison ignores letter case, so a query that is announced again, or under another
  // spelling, does not get a second entry.
  if (!tree || !report || query_name.isEmpty() || !tree->findItems(query_name, Qt::MatchFixedString, 0).isEmpty())
    return;
  // "sales.orders" means table "orders" in database "sales". A name without a dot, or with the dot
  // in first place, is taken whole and looked up in the report's default database.
  const qsizetype dot = table.indexOf(QLatin1Char('.'));
  const QString databaseName = dot >= 1 ? table.left(dot) : QString();
  const QString tableName = dot >= 1 ? table.mid(dot + 1) : table;
  const XiResVariableContext context = report->GetContext();
  const XiDbDatabase database =
      databaseName.isEmpty()
          ? report->GetDefaultDatabase()
          : FindDatabaseInContext(context.Get(), XiString(databaseName.toLatin1().constData()));
  if (!database)
    return;
  const XiDbTable found = FindTableNamed(*database, XiString(tableName.toLatin1().constData()));
  if (!found)
    return;
  auto* entry = new QTreeWidgetItem(QStringList{query_name});
  entry->setToolTip(0, tableName);
  tree->addTopLevelItem(entry);
  for (int32_t at = 0; at < found->GetFieldCount(); ++at) {
    const XiDbFieldImp* field = found->FieldAt(at);
    if (!field || field->IsHidden())
      continue;
    // The stored name is preferred, and the field's own name stands in when that is empty. The
    // tool tip joins heading and type, as in "Amount: Double".
    const XiString& shown = !field->GetStoredName().IsEmpty() ? field->GetStoredName() : field->GetName();
    auto* child = new QTreeWidgetItem(entry, QStringList{QString::fromLatin1(shown.GetText())});
    child->setToolTip(0, QString::fromLatin1(field->GetHeading().GetText()) + QStringLiteral(": ") +
                             TypeNameOf(*field));
  }
}

void KRRW::reportPreview() {
  // The preview reads the report, so input still in the row editor has to be written back first.
  CommitEditor();
  XinModalDialog<RWPreview> preview(report, this);
  (void)preview.Exec();
}

void KRRW::reportPrint() {
  CommitEditor();
  // Declared before the dialog, which holds its address, so it outlives the dialog.
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  XinModalDialog<QPrintDialog> dialog(&printer, this);
  dialog->setWindowTitle(tr("Print Report"));
  // The choice counts only while the window exists; if it went during the dialog, nothing is
  // printed.
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return;
  (void)XiRwReportConsumerImp::Make<RWReportPrintImp>(report, &printer);
}

void KRRW::reportPrintPDF() {
  CommitEditor();
  QPrinter printer(QPrinter::ScreenResolution);
  const QString name = rwdialogs::SaveFileName(this, tr("PDF File Name"), tr("PDF Files(*.pdf)"));
  if (name.isEmpty())
    return; // cancelled, or the window went while the dialog was up
  // Qt switches the printer to PDF output by itself when the name ends in ".pdf".
  printer.setOutputFileName(name);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  (void)XiRwReportConsumerImp::Make<RWReportPrintImp>(report, &printer);
}

// Writes the editor back and then closes it; NoHint keeps the view from moving on to another row.
// Commands that change the line behind the editor call this first and ReopenEditor afterwards, so
// a stale editor cannot overwrite their work.
void KRRW::CloseEditor() {
  const QModelIndex current = view->currentIndex();
  QWidget* editor = current.isValid() ? view->indexWidget(current) : nullptr;
  if (!editor)
    return;
  view->itemDelegate()->setModelData(editor, view->model(), current);
  Q_EMIT view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void KRRW::ReopenEditor() {
  const QModelIndex current = view->currentIndex();
  // An editor that is already open stays; edit is called for a row without one.
  if (current.isValid() && !view->indexWidget(current))
    view->edit(current);
  view->viewport()->update();
}

// Informs and changes nothing: both marks stay on the line until the user clears one.
void KRRW::WarnOnBothPreviewMarks(const XiRwReportDetailImp& line) {
  if (line.GetHeaderName().isEmpty() || !line.IsFooter())
    return;
  XinModalDialog<QMessageBox> box(
      QMessageBox::Warning, tr("QMessageBox::warning()"),
      QStringLiteral("Preview Header and Preview Footer options are both checked for this line. Please "
                     "select one option for preview display"),
      QMessageBox::NoButton, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  box->addButton(tr("Ok"), QMessageBox::AcceptRole);
  (void)box.Exec(); // one button: nothing to answer
}

// Sets the menu's check marks from the line. setChecked does not emit triggered, so this does not
// run the preview commands again.
void KRRW::ShowPreviewMarks(const XiRwReportDetailImp& line) {
  actionSetPreviewHdr->setChecked(!line.GetHeaderName().isEmpty());
  actionSetPreviewFtr->setChecked(line.IsFooter());
  view->viewport()->update();
}

// Works as a switch: a line with a header name loses it, and a line without one gets the name the
// user enters.
void KRRW::setPreviewHeader() {
  const XiRwReportLine line = CurrentLine();
  if (XiRwLineKindOf(line) != XiRwLineKind::Detail)
    return;
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  if (!detail.GetHeaderName().isEmpty()) {
    detail.SetHeaderName(QString());
  } else {
    bool confirmed = false;
    const QPointer<KRRW> alive(this);
    const QString name = QInputDialog::getText(this, tr("Preview Line Name"), tr("Name:"), QLineEdit::Normal,
                                               detail.GetHeaderName(), &confirmed);
    if (!alive)
      return;
    // The click has already flipped the action's check mark, so it is set back to what the line
    // says.
    if (!confirmed || name.isEmpty())
      return ShowPreviewMarks(detail);
    detail.SetHeaderName(name);
  }
  // The preview marks are saved with the report.
  reportChanged = true;
  ShowPreviewMarks(detail);
  WarnOnBothPreviewMarks(detail);
}

void KRRW::setPreviewFooter() {
  const XiRwReportLine line = CurrentLine();
  if (XiRwLineKindOf(line) != XiRwLineKind::Detail)
    return;
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  detail.SetFooter(!detail.IsFooter());
  reportChanged = true;
  ShowPreviewMarks(detail);
  WarnOnBothPreviewMarks(detail);
}

// True only for Yes with the window still there. False does not tell a No from a lost window, so
// lineProperties checks for itself after each question.
bool KRRW::AskForAllColumns(const QString& title, const QString& text) {
  XinModalDialog<QMessageBox> box(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No, this);
  return box.Exec() == QMessageBox::Yes && box.Alive();
}

void KRRW::lineProperties() {
  const XiRwReportLine line = CurrentLine();
  if (XiRwLineKindOf(line) != XiRwLineKind::Detail)
    return;
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  // Font and colour are noted before the dialog, because the questions about the columns come up
  // only when they have changed.
  const QFont font = detail.GetFont();
  const QColor color = detail.GetLineColor();
  const QPointer<KRRW> alive(this);
  if (!RWLineEditor::editLine(line, this))
    return;
  // The open row editor holds the columns' fonts and colours: it is written
  // back first, so that what follows is not overwritten by it. It writes a
  // column without a colour of its own in the line's colour: the one it showed.
  const QColor chosen = detail.GetLineColor();
  // If a black line was just made blue, it is black again while the editor writes its columns
  // back, and turns blue only after that.
  detail.SetLineColor(color);
  CloseEditor();
  detail.SetLineColor(chosen);
  const int32_t columns = detail.GetColumnCount();
  // The question comes last in the condition, so it is put only for a changed font that has a
  // family and for a line with columns.
  if (detail.GetFont() != font && !detail.GetFont().family().isEmpty() && columns > 0 &&
      AskForAllColumns(tr("Set Column Fonts"), QStringLiteral("Would you like to set this font for all columns?"))) {
    for (int32_t at = 0; at < columns; ++at)
      detail.GetColumnAt(at)->SetFont(detail.GetFont());
  }
  if (!alive)
    return;
  // Compared by name, which is "#rrggbb": a difference in transparency alone does not count as a
  // change.
  if (detail.GetLineColor().name() != color.name() && columns > 0 &&
      AskForAllColumns(tr("Set Column Color"), QStringLiteral("Would you like to set this color for all columns?"))) {
    for (int32_t at = 0; at < columns; ++at)
      detail.GetColumnAt(at)->SetColor(detail.GetLineColor());
  }
  if (!alive)
    return;
  // The row shows the line's own background until updateActions next colours the rows.
  if (QStandardItem* item = Model() ? Model()->itemFromIndex(view->currentIndex()) : nullptr)
    item->setData(detail.GetBackground(), Qt::BackgroundRole);
  reportChanged = true;
  ReopenEditor();
}

void KRRW::reportSettings() {
  if (!report)
    return;
  // The dialog may narrow columns and set their fonts: the open row editor
  // is written back first and shows the lines as they then stand.
  CloseEditor();
  const QPointer<KRRW> alive(this);
  const bool changed = RWReportEditor::editSettings(report, this);
  if (!alive)
    return;
  // A cancelled dialog leaves the report as it was: there is nothing new to save.
  if (changed)
    reportChanged = true;
  ReopenEditor();
}

// The panes of the current line's editor, one per column; the editor is opened if it is not open
// yet. It relies on the editor being a frame whose first child object is the splitter, and gives
// null for anything else.
QSplitter* KRRW::CurrentDetailSplitter() {
  const QModelIndex current = view->currentIndex();
  QWidget* editor = current.isValid() ? view->indexWidget(current) : nullptr;
  if (!editor && current.isValid()) {
    view->edit(current);
    editor = view->indexWidget(current);
  }
  auto* frame = qobject_cast<QFrame*>(editor);
  return frame ? qobject_cast<QSplitter*>(frame->children().value(0)) : nullptr;
}

void KRRW::copyLayout() {
  if (XiRwLineKindOf(CurrentLine()) == XiRwLineKind::Detail) {
    QSplitter* splitter = CurrentDetailSplitter();
    if (!splitter)
      return;
    // One width per pane, so the length of the list also tells pasteLayout how many panes to
    // provide.
    layoutClipboard = splitter->sizes();
  }
  reportChanged = true;
}

// Adds missing panes but removes none: three copied widths give a line with two panes a third one,
// while a line with five keeps all five.
void KRRW::pasteLayout() {
  if (XiRwLineKindOf(CurrentLine()) == XiRwLineKind::Detail) {
    QSplitter* splitter = CurrentDetailSplitter();
    if (!splitter)
      return;
    // New panes become the line's columns when the editor is written back.
    for (qsizetype at = splitter->count(); at < layoutClipboard.size(); ++at) {
      auto* pane = new RWDtlEdit();
      pane->setAcceptDrops(true);
      pane->setMinimumWidth(1);
      splitter->addWidget(pane);
    }
    if (!layoutClipboard.isEmpty())
      splitter->setSizes(layoutClipboard);
  }
  reportChanged = true;
}

// The query is named by typing, not taken from the current row, so the command works from any
// line.
void KRRW::changeQueryName() {
  bool oldConfirmed = false;
  bool newConfirmed = false;
  const QPointer<KRRW> alive(this);
  const QString oldName = QInputDialog::getText(this, QStringLiteral("Enter Old Query Name"),
                                                QStringLiteral("Old Query Name"), QLineEdit::Normal, QString(),
                                                &oldConfirmed);
  if (!alive)
    return;
  const QString newName = QInputDialog::getText(this, QStringLiteral("Enter New Query Name"),
                                                QStringLiteral("New Query Name"), QLineEdit::Normal, QString(),
                                                &newConfirmed);
  if (!alive)
    return;
  // An empty name names no query and would leave its references nameless.
  if (!oldConfirmed || !newConfirmed || oldName.isEmpty() || newName.isEmpty() || !report)
    return;
  // The open row editor may show a reference: written back first, then shown renamed.
  CloseEditor();
  (void)rwrename::RenameQuery(report->LineGroup(), oldName.toLatin1().toStdString(),
                              newName.toLatin1().toStdString());
  reportChanged = true;
  ReopenEditor();
}

void KRRW::removeFieldsTreeTable(const QString& queryName) {
  // Deleting an entry takes it out of the tree together with its fields. The search ignores letter
  // case, as addFieldsTreeTable does when it looks for an existing entry.
  for (QTreeWidgetItem* entry : rptFields->findItems(queryName, Qt::MatchFixedString, 0))
    delete entry;
}

// Makes the empty row for a line that is to follow the current one, and gives null when there is
// no such item or the model refuses. A current row 2 without children, and not to be entered, gets
// its new neighbour at row 3 under the same parent.
QStandardItem* KRRW::MakeRow(const QModelIndex& current, bool intoContainer) {
  TreeModel* model = Model();
  QStandardItem* item = model ? model->itemFromIndex(current) : nullptr;
  if (!item)
    return nullptr;
  // Beside an item with nested lines the new line follows it in the report,
  // before those lines, so its row goes first among them to keep the order.
  if ((intoContainer && item->isDropEnabled()) || item->rowCount() > 0) {
    item->insertRow(0, new QStandardItem());
    return item->child(0);
  }
  if (!model->insertRow(current.row() + 1, current.parent()))
    return nullptr;
  return model->itemFromIndex(model->index(current.row() + 1, 0, current.parent()));
}

// Shared by the insert commands: makes the row, lets the maker create the line in the group after
// the current one, and ties the two together. intoContainer lets the row go inside a current row
// that accepts drops; container says whether the new row accepts them itself. Null means that
// nothing was inserted.
template <class Maker>
QStandardItem* KRRW::InsertLine(bool intoContainer, bool editable, bool container, Maker make) {
  const QModelIndex current = view->currentIndex();
  const XiRwReportLine after = CurrentLine();
  if (!current.isValid() || !after || !report)
    return nullptr;
  // The row comes before the line: if no row can be made, the report is still untouched.
  QStandardItem* item = MakeRow(current, intoContainer);
  if (!item)
    return nullptr;
  XiRwReportLine line;
  make(report->LineGroup(), line, after);
  // The row carries its line under the edit role, which is where openTableFields reads it from.
  item->setData(XiRwReportLineToVariant(line), Qt::EditRole);
  item->setDragEnabled(true);
  item->setDropEnabled(container);
  item->setEditable(editable);
  item->setSelectable(true);
  if (XiRwLineKindOf(line) != XiRwLineKind::Detail)
    item->setData(GreyBrush(), Qt::BackgroundRole);
  return item;
}

void KRRW::insertDetailLine(int type) {
  // Input still in the current row's editor is written back before the rows change around it.
  CommitEditor();
  const auto made = InsertLine(true, true, false, [this, type](XiRwReportLineGroupImp& group, XiRwReportLine& line,
                                                                 const XiRwReportLine& after) {
    group.InsertDetailAfter(line, after, type);
    // The new line starts in the report's default font.
    static_cast<XiRwReportDetailImp&>(*line).SetFont(
        QFont(report->GetDefaultFontFamily(), report->GetDefaultFontSize()));
  });
  if (!made)
    return;
  openTableFields();
  reportChanged = true;
}

void KRRW::insertDetail() { insertDetailLine(XiRwReportDetailImp::kBody); }

void KRRW::insertHeader() { insertDetailLine(XiRwReportDetailImp::kPageHeader); }

void KRRW::insertFooter() { insertDetailLine(XiRwReportDetailImp::kPageFooter); }

void KRRW::insertQueryOpen() {
  CommitEditor();
  // Called other than by one of the four actions, the style is -1 and the new query keeps the
  // style it was made with.
  const int style = StyleOfAction(sender() ? sender()->objectName() : QString(), kInsertQueryActions);
  (void)InsertLine(true, true, true, [style](XiRwReportLineGroupImp& group, XiRwReportLine& line,
                                             const XiRwReportLine& after) {
    group.InsertQueryOpenAfter(line, after);
    if (style >= 0)
      line->SetProperty(XiRwReportQueryOpenImp::kStyleFlag, XiValue::InitFromLong(style));
  });
}

void KRRW::insertSectionOpen() {
  (void)InsertLine(true, true, true, [](XiRwReportLineGroupImp& group, XiRwReportLine& line,
                                        const XiRwReportLine& after) { group.InsertSectionOpenAfter(line, after); });
}

void KRRW::insertQueryClose() {
  (void)InsertLine(false, false, false, [](XiRwReportLineGroupImp& group, XiRwReportLine& line,
                                           const XiRwReportLine& after) { group.InsertQueryCloseAfter(line, after); });
}

void KRRW::insertPageBreak() {
  // The flag is set only when a row was really made, not when there is no current line.
  if (InsertLine(false, false, false, [](XiRwReportLineGroupImp& group, XiRwReportLine& line,
                                         const XiRwReportLine& after) { group.InsertPageBreakAfter(line, after); }))
    reportChanged = true;
}

void KRRW::insertClearHeaders() {
  (void)InsertLine(false, false, false,
                   [](XiRwReportLineGroupImp& group, XiRwReportLine& line, const XiRwReportLine& after) {
                     group.InsertClearHeadersAfter(line, after);
                   });
}

// Does not check the kind of line itself: it relies on updateActions enabling the morph actions
// for query opens only.
void KRRW::morphQuery() {
  const XiRwReportLine line = CurrentLine();
  if (!line)
    return;
  const int style = StyleOfAction(sender() ? sender()->objectName() : QString(), kMorphActions);
  if (style >= 0)
    line->SetProperty(XiRwReportQueryOpenImp::kStyleFlag, XiValue::InitFromLong(style));
  reportChanged = true;
  // Opens the editor anew, so that it is built from the query with its new style.
  updateActions();
}

// Deletes the current line. For a query its closing line goes too, while the lines nested in it
// are kept and move up to its parent. The order matters: names and positions are read first, then
// the lines leave the group, and the rows follow.
void KRRW::deleteDetail() {
  TreeModel* model = Model();
  const QModelIndex current = view->currentIndex();
  const XiRwReportLine line = CurrentLine();
  QStandardItem* item = model ? model->itemFromIndex(current) : nullptr;
  const XiRwLineKind kind = XiRwLineKindOf(line);
  // The report always runs from "Report Start" to "Report End".
  if (!item || !line || !report || kind == XiRwLineKind::ReportStart || kind == XiRwLineKind::ReportEnd)
    return;
  reportChanged = true;
  // A top-level item has no parent item, so the invisible root stands in for it.
  QStandardItem* parentItem = item->parent() ? item->parent() : model->invisibleRootItem();
  // Persistent, because removing the closing line's row can shift the rows that a plain index
  // refers to.
  const QPersistentModelIndex parentIndex(current.parent());
  const int row = current.row();
  XiRwReportLineGroupImp& group = report->LineGroup();
  const int32_t position = group.IndexOf(line);
  // Read while the line is still in the report; it is needed at the very end to take the query out
  // of the fields tree.
  const QString queryName = kind == XiRwLineKind::QueryOpen ? QString::fromLatin1(line->GetName().GetText()) : QString();
  if (kind == XiRwLineKind::QueryOpen) {
    const XiRwReportLine close =
        position >= 0 ? report->FindCloseLineAfter(static_cast<int16_t>(position)) : XiRwReportLine();
    if (close) {
      // Can be null: in layout-only mode a closing line has no row, and then it leaves the group
      // alone.
      QStandardItem* closeItem = model->itemOfLine(close);
      group.RemoveLine(close);
      if (closeItem)
        (closeItem->parent() ? closeItem->parent() : model->invisibleRootItem())->removeRow(closeItem->row());
    }
  }
  group.RemoveLine(line);
  // Without this move the nested rows would vanish with their parent's row although their lines
  // stay in the report.
  if (item->rowCount() > 0)
    (void)model->moveChildren(item, parentItem, -1, item->row());
  const QModelIndex at = model->index(row, 0, parentIndex);
  // The next current row is the first of these that exists and can be selected: the first child of
  // the row now at this place, the row above, the parent. For row 0 the row above is -1, which is
  // no valid index, so the parent comes next.
  for (const QModelIndex& next : {at.isValid() ? model->index(0, 0, at) : QModelIndex(),
                                  model->index(row - 1, 0, parentIndex),
                                  static_cast<QModelIndex>(parentIndex)}) {
    // "Report Start" is never made current: it cannot be selected.
    if (next.isValid() && (next.flags() & Qt::ItemIsSelectable)) {
      view->selectionModel()->setCurrentIndex(next, QItemSelectionModel::SelectCurrent);
      break;
    }
  }
  // The item is asked for its row again, because the nested rows moved out beside it may have
  // shifted it.
  if (model->removeRow(item->row(), item->index().parent()))
    updateActions();
  // Only now: the query's open editor announces its table again while its row goes.
  if (!queryName.isEmpty())
    removeFieldsTreeTable(queryName);
}

// Shows the fields dock for details and query opens and hides it for other kinds of line. Without
// a line in the current row it leaves the dock as it is.
void KRRW::openTableFields() {
  const QVariant value = view->currentIndex().data(Qt::EditRole);
  if (!value.canConvert<XiRwReportLine>() || !report)
    return;
  const XiRwReportLine line = XiRwReportLineFromVariant(value);
  const XiRwLineKind kind = XiRwLineKindOf(line);
  if (kind != XiRwLineKind::Detail && kind != XiRwLineKind::QueryOpen) {
    TableFields->hide();
    return;
  }
  const XiRwReportLineGroupImp& group = report->LineGroup();
  const int32_t position = group.IndexOf(line);
  // A line can refer to its own query and to queries opened above it. For a line at position 5,
  // the query opened at 3 is listed and one opened at 8 is hidden.
  for (int32_t at = 1; at < group.Count(); ++at) {
    const XiRwReportLine& other = group.LineAt(at);
    if (XiRwLineKindOf(other) != XiRwLineKind::QueryOpen)
      continue;
    for (QTreeWidgetItem* entry :
         rptFields->findItems(QString::fromLatin1(other->GetName().GetText()), Qt::MatchFixedString, 0))
      entry->setHidden(at > position);
  }
  // A dock that is already visible is not activated again, so it does not take the focus from the
  // row editor each time.
  if (TableFields->isHidden()) {
    TableFields->show();
    TableFields->activateWindow();
  }
}

// Builds a new menu for each request, to suit the mode and the current line. The menu only refers
// to the window's actions, so releasing it leaves them in place.
QMenu* KRRW::makeContextMenu() {
  auto* menu = new QMenu(this);
  menu->addActions({actionInsertDetail, actionInsertPageHeader, actionInsertPageFooter});
  // Layout-only mode offers no commands that change which queries and sections the report has.
  if (mode == kFullEditing) {
    menu->addSeparator();
    menu->addActions({actionInsertQueryOpen_std, actionInsertQueryOpen_agg, actionInsertQueryOpen_scr,
                      actionInsertQueryOpen_tpl, actionInsertSectionOpen, actionInsertQueryClose});
  }
  menu->addSeparator();
  menu->addActions({actionInsertPageBreak, actionInsertClearHeaders});
  menu->addSeparator();
  menu->addAction(actionDeleteDetail);
  menu->addSeparator();
  const XiRwReportLine line = CurrentLine();
  const XiRwLineKind kind = XiRwLineKindOf(line);
  if (kind == XiRwLineKind::Detail) {
    const auto& detail = static_cast<const XiRwReportDetailImp&>(*line);
    // Set from the line here as well, so the menu opens with the right marks even if the line has
    // changed since updateActions ran.
    actionSetPreviewHdr->setChecked(!detail.GetHeaderName().isEmpty());
    actionSetPreviewFtr->setChecked(detail.IsFooter());
    menu->addActions({actionSetPreviewHdr, actionSetPreviewFtr, actionLineProperties, actionCopyLayout,
                      actionPasteLayout});
  } else if (kind == XiRwLineKind::QueryOpen && mode == kFullEditing) {
    QMenu* morph = menu->addMenu(tr("Morph Query to..."));
    morph->addActions({actionMorphToStandard, actionMorphToTemplate, actionMorphToScript, actionMorphToAggregate});
  }
  return menu;
}

void KRRW::contextMenuEvent(QContextMenuEvent* event) {
  rweditor::ExecAndRelease(makeContextMenu(), event->globalPos());
}
