/*
 * Shows a report's run in a tree view and prints either the visible part or the whole tree. The
 * constructor builds the output menus, fills the expand levels and calls ShowRun, which attaches a
 * preview consumer to the view; reportOpen calls it again for a report loaded from a file. report_
 * is the current report, while shownReport_ and previewConsumer_ belong to what the view displays,
 * so they change only when ShowRun has a run to show. Closing the preview first closes the
 * designers opened from it.
 */
#include "qtreports/RWPreview.h"

#include "qtreports/KRRW.h"
#include "qtreports/RWCloseGuard.h"
#include "qtreports/RWModalDialogs.h"
#include "host/services/XinModalDialog.h"

#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportFile.h"
#include "reports/qt/RWReportPrintImp.h"
#include "reports/qt/XiRwPreviewOpener.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeView>

namespace {

//! The "Visible Page" entries of the two menus; their "Report" entries print the tree.
const QLatin1String kPrintViewport("PrintViewport");
// Both names must equal the object names that MakeOutputButtons gives its actions, since the print
// slots compare them with the sender's name.
const QLatin1String kPdfViewport("PdfViewport");

//! The printer the output commands start from: screen density, Letter paper.
void SetUpPrinter(QPrinter& printer) { printer.setPageSize(QPageSize(QPageSize::Letter)); }

void OpenModally(const XiRwReport& report, QWidget* parent) {
  XinModalDialog<RWPreview> preview(report, parent);
  (void)preview.Exec();
}

} // namespace

RWPreview::RWPreview(const XiRwReport& report, QWidget* parent) : QDialog(parent) {
  setupUi(this);
  MakeOutputButtons();
  layoutButton->setVisible(report && report->GetAllowPreviewEdit());
  connect(layoutButton, &QPushButton::pressed, this, &RWPreview::reportLayout);
  report_ = report;
  // Without a report the dialog is built but shows no run, and the expand box is left unconnected.
  if (!report_)
    return;
  FillExpandLevels();
  // The whole name is matched in any case.
  expand_select->setCurrentIndex(expand_select->findText(report_->GetDefaultExpandHeader(), Qt::MatchFixedString));
  // Connected only now, so that the initial choice changes nothing.
  connect(expand_select, &QComboBox::currentIndexChanged, this,
          [this](int index) { changeExpand(expand_select->itemText(index)); });
  ShowRun();
}

RWPreview::~RWPreview() = default;

void RWPreview::Install() { XiRwSetPreviewOpener(&OpenModally); }

QAction* RWPreview::MakeAction(const char* text, const char* name, void (RWPreview::*slot)()) {
  auto* action = new QAction(tr(text), this);
  action->setObjectName(QLatin1String(name));
  connect(action, &QAction::triggered, this, slot);
  return action;
}

void RWPreview::MakeOutputButtons() {
  QAction* printViewport = MakeAction("Visible Page", "PrintViewport", &RWPreview::reportPrint);
  QAction* printReport = MakeAction("Report", "PrintReport", &RWPreview::reportPrint);
  QAction* pdfViewport = MakeAction("Visible Page", "PdfViewport", &RWPreview::reportPrintPDF);
  QAction* pdfReport = MakeAction("Report", "PdfReport", &RWPreview::reportPrintPDF);
  // QPushButton::setMenu does not take ownership, so the preview holds both menus itself.
  printMenu_ = std::make_unique<QMenu>();
  printMenu_->addAction(printReport);
  printMenu_->addAction(printViewport);
  pdfMenu_ = std::make_unique<QMenu>();
  pdfMenu_->addAction(pdfReport);
  pdfMenu_->addAction(pdfViewport);
  const auto add = [this](const char* text, QMenu* menu) {
    auto* button = new QPushButton(tr(text));
    button->setMenu(menu);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter could then open one of
    // these menus.
    button->setAutoDefault(false);
    buttonBox->addButton(button, QDialogButtonBox::ActionRole);
  };
  add("&Print", printMenu_.get());
  add("&Print PDF", pdfMenu_.get());
}

void RWPreview::FillExpandLevels() {
  expand_select->addItem(QLatin1String(kExpandAll));
  expand_select->addItem(QLatin1String(kExpandNone));
  XiRwReportLineGroup group;
  report_->GetLineGroup(group);
  for (int32_t index = 0; index < group->Count(); ++index) {
    const XiRwReportLine& line = group->LineAt(index);
    // The kind test is also what makes the cast below valid.
    if (!line || line->GetKind() != XiRwReportLineImp::kDetail)
      continue;
    const QString& name = static_cast<const XiRwReportDetailImp&>(*line).GetHeaderName();
    // A name shared by two lines is listed twice; both entries have the same effect, because
    // changeExpand goes by the text.
    if (!name.isEmpty())
      expand_select->addItem(name);
  }
}

void RWPreview::ShowRun() {
  // A temporary consumer is made only to ask whether the report's run has started. If not, the
  // view and both shown members stay as they are.
  if (!XiRwReportConsumerImp::Make<XiRwReportNullImp>(report_)->IsRunStarted())
    return;
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report_);
  consumer->SetView(rpt_view);
  consumer->AttachView();
  // The view shows the new model before the old consumer (and its model) goes.
  previewConsumer_ = consumer;
  // closeEvent needs the report of the model on show, and reportOpen can replace report_ without a
  // new run being shown.
  shownReport_ = report_;
}

void RWPreview::expandAll() { rpt_view->expandAll(); }

void RWPreview::collapseAll() { rpt_view->collapseAll(); }

void RWPreview::changeExpand(QString level) {
  if (level == QLatin1String(kExpandAll)) {
    expandAll();
  } else if (level == QLatin1String(kExpandNone)) {
    collapseAll();
  } else {
    // Any other level is a header name. Folding everything first keeps rows opened by an earlier
    // choice from staying open. An empty model gives an invalid start index, for which
    // expandMatching returns 0.
    collapseAll();
    if (QAbstractItemModel* model = rpt_view->model())
      (void)expandMatching(model->index(0, 0, rpt_view->rootIndex()), kHeaderNameRole, level, -1, Qt::MatchRecursive);
  }
  // The constructor reads this value, so a later preview of the same report starts at the level
  // chosen last.
  if (report_)
    report_->SetDefaultExpandHeader(level);
}

// Walks the start row and the siblings after it, going into children when MatchRecursive is set,
// and returns the number of matches. The comparison is exact, with case. A negative hits means no
// limit; otherwise a recursive call gets what is left, so with a limit of 5 and 2 found the
// children may add 3. A remainder of 0 ends the call at once.
int RWPreview::expandMatching(const QModelIndex& start, int role, const QString& text, int hits,
                              Qt::MatchFlags flags) {
  if (!start.isValid())
    return 0;
  const QAbstractItemModel& model = *start.model();
  const QModelIndex parent = start.parent();
  int found = 0;
  for (int row = start.row(); row < model.rowCount(parent) && (hits < 0 || found < hits); ++row) {
    const QModelIndex index = model.index(row, start.column(), parent);
    if (!index.isValid())
      continue;
    if (model.data(index, role).toString() == text) {
      rpt_view->expand(index);
      if (parent.isValid())
        rpt_view->expand(parent);
      ++found;
    }
    if (flags.testFlag(Qt::MatchRecursive) && model.hasChildren(index))
      found += expandMatching(model.index(0, start.column(), index), role, text, hits < 0 ? -1 : hits - found, flags);
  }
  return found;
}

void RWPreview::reportOpen(QString fileName) {
  const XiRwReport old = report_;
  // The new report takes its views and designer flag from the one it replaces, which old holds
  // until the function returns.
  report_ = XiRwReport(new XiRwReportImp(old->GetViews(), old->IsDesignerContext()));
  const QFileInfo file(fileName);
  if (!file.exists())
    return;
  (void)xirwfile::Open(*report_, XiString(file.path().toLatin1().constData()),
                       XiString(file.fileName().toLatin1().constData()));
  // The result of Open is not used: the test in ShowRun decides whether the view changes.
  ShowRun();
}

void RWPreview::reportPrint() {
  QPrinter printer(QPrinter::ScreenResolution);
  SetUpPrinter(printer);
  // Copied before the dialog runs, since the preview may be gone afterwards. Without a sender the
  // name is empty and the whole tree is printed.
  const QString source = sender() ? sender()->objectName() : QString();
  XinModalDialog<QPrintDialog> dialog(&printer, this);
  dialog->setWindowTitle(tr("Print Report"));
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return; // cancelled, or the preview went while the dialog was up
  if (source == kPrintViewport)
    PrintVisiblePage(printer);
  else
    PrintTree(printer);
}

void RWPreview::reportPrintPDF() {
  QPrinter printer(QPrinter::ScreenResolution);
  SetUpPrinter(printer);
  const QString source = sender() ? sender()->objectName() : QString();
  const QString name = rwdialogs::SaveFileName(this, tr("PDF File Name"), tr("PDF Files(*.pdf)"));
  if (name.isEmpty())
    return; // cancelled, or the preview went while the dialog was up
  // QPrinter switches to PDF output when the name ends in .pdf.
  printer.setOutputFileName(name);
  if (source != kPdfViewport) {
    PrintTree(printer);
    return;
  }
  // The orientation is set before PrintVisiblePage begins painting, so that the page starts out
  // with it.
  if (report_ && RWReportPrintImp::PrintsAcross(*report_))
    printer.setPageOrientation(QPageLayout::Landscape);
  PrintVisiblePage(printer);
}

void RWPreview::reportLayout() {
  if (!report_)
    return;
  // Its closing reloads the preview through reportOpen.
  auto* designer = new KRRW(QString::fromLatin1(report_->GetFullPath().GetText()), this);
  // show does not block, so several designers can be open at once; CloseDesigners finds them as
  // direct children of the preview.
  designer->show();
}

bool RWPreview::CloseDesigners() {
  // A designer may ask about its changes: meanwhile this close alone decides.
  const RWCloseGuard guard(this);
  for (KRRW* designer : findChildren<KRRW*>(Qt::FindDirectChildrenOnly)) {
    // The first designer that refuses ends the loop, and those closed before it stay closed.
    if (designer->isVisible() && !designer->close())
      return false;
  }
  return true;
}

// QDialog calls this on Escape, so a designer that stays open keeps the preview open here as well.
void RWPreview::reject() {
  if (CloseDesigners())
    QDialog::reject();
}

void RWPreview::PrintVisiblePage(QPrinter& printer) {
  QPainter painter;
  if (!RWReportPrintImp::BeginOn(painter, printer))
    return;
  // render draws the widget as it stands, so only the rows scrolled into view reach the page.
  rpt_view->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void RWPreview::PrintTree(QPrinter& printer) {
  // The print object gets the printer and the view as plain pointers; both outlive it, as it is
  // held only for this call.
  const RWReportPrint print(new RWReportPrintImp(report_, &printer, rpt_view, XiRwReportConsumer(previewConsumer_.Get())));
}

void RWPreview::closeEvent(QCloseEvent* event) {
  // A refused close returns before the run is touched, so the preview goes on with it.
  if (!CloseDesigners()) {
    event->ignore();
    return;
  }
  // The run to end is the one on show; report_ takes its place when nothing has been shown.
  XiRwReportImp* running = shownReport_ ? shownReport_.Get() : report_.Get();
  if (running) {
    running->EndRun();
    running->MarkRunFinished();
  }
  event->accept();
}
