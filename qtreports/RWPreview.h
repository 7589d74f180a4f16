// The report preview dialog: shows the output of a report's run as a tree of
// rows (XiQtPreviewImp's model, painted by RWPreviewDelegate) that the view
// fetches as it needs them, lets the user choose how far the tree is
// expanded, and prints or writes a PDF of the whole report as the tree holds
// it (RWReportPrintImp's preview path) or of the part of the view on screen.
//
// The report is shared with the caller, which sees the expand level chosen
// here. A report whose run cannot be prepared leaves the view empty; the
// dialog still opens. Closing the window stops the run: the view fetches no
// more rows, and the next preview runs the report from the start.
//
// "Report Layout" opens the report's file in a designer window of its own,
// which shows the preview again when it closes; the dialog closes only once
// its designer windows have closed, so no unsaved layout is lost with it.
//
// The report commands reach the dialog through the preview opener that
// Install sets (the commands lie in a layer below this one).
#pragma once

#include "qtreports/RWPreviewForm.h"
#include "qtreports/XiQtPreview.h"
#include "reports/engine/XiRwReport.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QPrinter;

class RWPreview : public QDialog, public Ui::RWPreview {
  Q_OBJECT
public:
  //! The expand-level items every report has, before its header names.
  static constexpr const char* kExpandAll = "All";
  static constexpr const char* kExpandNone = "None";
  //! The model role that holds a row's preview header name.
  static constexpr int kHeaderNameRole = Qt::UserRole + 1;

  RWPreview(const XiRwReport& report, QWidget* parent = nullptr);
  ~RWPreview() override;

  //! Makes the report commands show their previews in this dialog.
  static void Install();

  //! Expands each row from start's row to the last under start's parent (in
  //! start's column) whose data for the role is the text, and its parent row;
  //! with Qt::MatchRecursive it searches the children of every row too. It
  //! stops after hits matches (negative: no limit) and answers their number.
  //! Rows not fetched yet are not searched.
  int expandMatching(const QModelIndex& start, int role, const QString& text, int hits, Qt::MatchFlags flags);

  const XiRwReport& GetReport() const { return report_; }
  //! The consumer that fills the view; empty when the run could not be prepared.
  const XiQtPreview& GetPreviewConsumer() const { return previewConsumer_; }
  QMenu* GetPrintMenu() const { return printMenu_.get(); }
  QMenu* GetPdfMenu() const { return pdfMenu_.get(); }

public Q_SLOTS:
  void expandAll();
  void collapseAll();
  //! "All" expands every fetched row, "None" collapses them, a header name
  //! expands only the rows of that name and their parents; the level becomes
  //! the report's expand level.
  void changeExpand(QString level);

private Q_SLOTS:
  //! Shows the report file (the designer's file when it closes) in a new run.
  void reportOpen(QString fileName);
  void reportPrint();
  void reportPrintPDF();
  void reportLayout();

public:
  //! Closes the dialog once every designer window it opened has closed (the
  //! Close button and Escape come here).
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  //! Closes the designer windows opened on the layout (each may ask to save
  //! its changes); false when one of them stays open.
  bool CloseDesigners();
  void MakeOutputButtons();
  QAction* MakeAction(const char* text, const char* name, void (RWPreview::*slot)());
  void FillExpandLevels();
  //! Prepares the report's run and, when it can run, shows it in the view.
  void ShowRun();
  //! Paints the view as it is on screen onto one page of the printer.
  void PrintVisiblePage(QPrinter& printer);
  //! Prints the rows the tree holds, going into expanded rows only.
  void PrintTree(QPrinter& printer);

  XiRwReport report_;
  //! The report whose run the view shows: the consumer and its model point at
  //! it, so it lives as long as they do.
  XiRwReport shownReport_;
  XiQtPreview previewConsumer_;
  std::unique_ptr<QMenu> printMenu_;
  std::unique_ptr<QMenu> pdfMenu_;
};
