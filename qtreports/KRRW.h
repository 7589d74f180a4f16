// The report designer's main window: edits one report as a tree of its lines
// (TreeModel, drawn and edited by RWDelegate) with a floating dock of the
// fields the lines may refer to.
//
// Made with an empty file name it edits a new report in full; made with a
// file name (by the preview dialog, its parent) it edits that file's layout
// only: close and section-open lines have no rows, query lines cannot be
// made or morphed, and closing hands the file name to the parent's
// reportOpen(QString) slot so that the preview shows the file again.
//
// Structural commands change the report's line group and the tree each
// directly, so that the tree's items keep the report's order. A command with
// no current line does nothing. The window deletes itself when it closes.
//
// While it shows a report the window is the designer of the report's line
// group (unless another designer showed it first): a run that cannot start
// makes the failing line current here, and a report that replaced its lines
// has its tree rebuilt.
#pragma once

#include "qtreports/KRRWForm.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportLine.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class QContextMenuEvent;
class QCloseEvent;
class QMenu;
class QModelIndex;
class QStandardItem;
class QSplitter;
class QTreeView;
class XiRwReportDetailImp;
class RWDelegate;
class TreeModel;

class KRRW : public QMainWindow, public Ui::KRRW, public XiRwReportDesignerView {
  Q_OBJECT
public:
  //! The window mode values.
  static constexpr int kFullEditing = 0;
  static constexpr int kLayoutOnly = 1;

  KRRW(QString fileName, QWidget* parent = nullptr);
  ~KRRW() override;

  //! Inserts a detail line of the detail type (0 page header, 1 page footer,
  //! 2 detail) after the current line, in the report's default font.
  void insertDetailLine(int type);
  //! Rebuilds the fields dock from the report: the functions, the global
  //! variables and the fields of each query's table.
  void fillFieldsTree();
  //! Removes the entries of the query from the fields dock.
  void removeFieldsTreeTable(const QString& queryName);
  //! The context menu of the current line, as a right click shows it.
  QMenu* makeContextMenu();

  // The designer of the report's line group.
  //! Makes the line's row current and scrolls it into view.
  void ShowLine(int16_t position) override;
  //! Rebuilds the tree, once the report's own call has returned, when it no
  //! longer shows the report's lines.
  void RebuildLines() override;
  //! Gives the tree's column the report's new width.
  void LayOutLines() override;
  //! The window has no menu command that shows the report's text form.
  void CheckMenuCommand(int32_t command, bool checked) override;
  //! Makes the line's row current and puts the focus on the column's pane.
  void ShowColumn(int16_t position, uint16_t columnIndex) override;

  XiRwReport report;
  QString fileName;
  int mode = kFullEditing;
  QList<int> layoutClipboard;
  bool reportChanged = false;

Q_SIGNALS:
  void closing(QString retFileName);

public Q_SLOTS:
  //! Colours the rows for the current line, enables the actions it allows,
  //! expands the tree and reopens the current line's editor.
  void updateActions();
  //! Shows the dock with the tables of the queries up to the current line.
  void openTableFields();
  //! Adds the query's entry with the visible fields of its table ("database.table"
  //! or a table of the current database); nothing for an empty or known name
  //! (ignoring case) or a table not found.
  void addFieldsTreeTable(QString& table, QString& query_name);
  QTreeView* getFieldsList();

private Q_SLOTS:
  void insertDetail();
  void insertHeader();
  void insertFooter();
  void insertQueryOpen();
  void insertSectionOpen();
  void insertQueryClose();
  void insertPageBreak();
  void insertClearHeaders();
  void deleteDetail();
  void reportOpen();
  bool reportSave();
  bool reportSaveAs();
  void reportPreview();
  void reportPrint();
  void newWindow();
  void reportPrintPDF();
  void reportNew();
  void expandAll();
  void collapseAll();
  void setPreviewHeader();
  void setPreviewFooter();
  void morphQuery();
  void lineProperties();
  void reportSettings();
  void copyLayout();
  void pasteLayout();
  void changeQueryName();
  void setReportChanged();

protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  TreeModel* Model() const;
  XiRwReportLine CurrentLine() const;
  //! Lets the delegate write the open row editor back into its line.
  void CommitEditor();
  //! Saves the report under fileName (an empty name lets the report engine
  //! ask for one); the changed flag is cleared only when the save succeeds.
  bool SaveAsFileName();
  //! Sets fileName to the file the user names (empty when cancelled); false
  //! when the window went while the dialog was up: nothing of it may be touched then.
  bool AskFileName(const QString& caption);
  //! Asks whether unsaved changes are to be saved (and saves them): true
  //! when the command may go on, false for Cancel or a failed save.
  bool SettleChanges();
  //! Makes the view use the delegate, connected to the window and the dock.
  void InstallDelegate(RWDelegate* delegate);
  //! Shows the model (with a new selection model connected to updateActions;
  //! its drops mark the report changed) in place of the one before, which goes.
  void SetModel(TreeModel* model);
  //! The empty tree row of a new line next to (or, for a container, under)
  //! the current item; null when no row can be made.
  QStandardItem* MakeRow(const QModelIndex& current, bool intoContainer);
  //! Makes the row and the line after the current line (the maker's line)
  //! and fills the row; null when there is no current line or no row.
  template <class Maker>
  QStandardItem* InsertLine(bool intoContainer, bool editable, bool container, Maker make);

  //! Writes the open row editor back into its line and closes it, so that a
  //! command may change the line under it; ReopenEditor shows the line anew.
  void CloseEditor();
  void ReopenEditor();
  //! Warns when the line is both a preview header and a preview footer.
  void WarnOnBothPreviewMarks(const XiRwReportDetailImp& line);
  //! Checks the preview actions from the line and repaints its row.
  void ShowPreviewMarks(const XiRwReportDetailImp& line);
  //! Asks whether the line's font or colour goes to all its columns.
  bool AskForAllColumns(const QString& title, const QString& text);
  //! The column splitter of the current row's detail editor (opened when
  //! none is open); null when the editor is not a detail editor.
  QSplitter* CurrentDetailSplitter();

  //! Becomes the designer of the shown report's line group, leaving the one before.
  void AttachToReport();
  void DetachFromReport();
  //! True when every row shows a line of the report and every line of the
  //! report that the mode shows has its row.
  bool ShowsReportLines() const;

  RWDelegate* delegate_ = nullptr;
  //! The report whose line group this window is the designer of (counted, so
  //! that the group outlives the window's hold on it); empty when none.
  XiRwReport attachedReport_;
  bool rebuildPending_ = false;
};
