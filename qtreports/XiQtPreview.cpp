/*
 * Builds the preview tree while a report runs. Starting a run makes a fresh model and resets two
 * parallel stacks, the open rows and their levels. Each column or control line then becomes a row
 * under the last open row, and a column line with a header name is pushed as the next open row.
 * Lines of other kinds are taken but leave no row. Groups are expanded only while the view shows
 * this model.
 */
#include "qtreports/XiQtPreview.h"

#include "qtreports/RWPreviewDelegate.h"
#include "reports/qt/XiRwOutputLineMetaType.h"
#include "qtreports/preview_model.h"

#include <QHeaderView>
#include <QStandardItem>

XI_DEFINE_IDENTITY(XiQtPreviewImp)

namespace {

//! The expand level that opens every group.
const QLatin1String kExpandAll("All");

bool IsColumnLine(int32_t kind) {
  return kind == XiRwOutputLineImp::kPageHeader || kind == XiRwOutputLineImp::kPageFooter ||
         kind == XiRwOutputLineImp::kDetail;
}

bool IsControlLine(int32_t kind) {
  return kind == XiRwOutputLineImp::kClearHeaders || kind == XiRwOutputLineImp::kPageBreak ||
         kind == XiRwOutputLineImp::kEndOfRecord || kind == XiRwOutputLineImp::kEndOfReport;
}

//! A row of the line: the line as its data, no flags.
QStandardItem* MakeRow(const XiRwOutputLine& line) {
  auto* item = new QStandardItem();
  item->setData(XiRwOutputLineToVariant(line), Qt::DisplayRole);
  item->setFlags(Qt::NoItemFlags);
  return item;
}

} // namespace

XiQtPreviewImp::XiQtPreviewImp(const XiRwReport& report)
    : XiRwReportConsumerImp(report), expandLevel_(report->GetDefaultExpandHeader()) {
  XiRwRegisterOutputLineMetaType();
}

XiQtPreviewImp::~XiQtPreviewImp() = default;

void XiQtPreviewImp::OnRunStarted() {
  model_ = std::make_unique<preview_model>(GetReport(), this);
  // The stack holds bare pointers into the model, so it has to be reset whenever the model is
  // replaced.
  parentStack_ = {model_->invisibleRootItem()};
  levelStack_ = {0};
}

void XiQtPreviewImp::AttachView() {
  if (!model_ || !view_)
    return;
  // The view owns its delegate, made once however many runs it shows.
  if (!qobject_cast<RWPreviewDelegate*>(view_->itemDelegate()))
    view_->setItemDelegate(new RWPreviewDelegate(view_));
  view_->setModel(model_.get());
  view_->header()->setVisible(true);
  view_->setColumnWidth(0, GetReport()->GetLineWidth());
}

bool XiQtPreviewImp::ConsumeLine(const XiRwOutputLine& line) {
  if (!model_ || !line)
    return true;
  const int32_t kind = line->OutputLineKind();
  // Control lines go under the current group as they are: they close nothing and open nothing.
  if (IsControlLine(kind)) {
    AppendRow(MakeRow(line));
    return true;
  }
  if (!IsColumnLine(kind))
    return true;
  for (int32_t index = 0; index < line->GetColumnCount(); ++index) {
    const XiRwOutputColumn& column = line->GetColumn(index);
    column->SetDisplayText(column->GetText());
  }
  QStandardItem* item = MakeRow(line);
  item->setData(line->GetBrush(), Qt::BackgroundRole);
  // Groups close before the append, so a new header lands beside the group it ends, not inside it.
  CloseGroupsFor(*line);
  AppendRow(item);
  const QString& name = line->GetHeaderName();
  if (name.isEmpty())
    return true;
  item->setData(name, Qt::UserRole + 1);
  levelStack_.append(line->NestingLevel());
  parentStack_.append(item);
  ExpandIfNamed(item, name);
  return true;
}

void XiQtPreviewImp::AppendRow(QStandardItem* item) { parentStack_.last()->appendRow(item); }

void XiQtPreviewImp::CloseGroupsFor(const XiRwOutputLineImp& line) {
  if (line.GetHeaderName().isEmpty() && !line.IsFooter())
    return;
  const int level = line.NestingLevel();
  // With levels 0 (the root), 1 and 2 stacked, a header at level 1 pops 2, then 1, and goes under
  // the root; one at level 3 pops nothing and nests deeper.
  while (parentStack_.size() > 1 && levelStack_.last() != 0 && level <= levelStack_.last()) {
    parentStack_.removeLast();
    levelStack_.removeLast();
  }
}

void XiQtPreviewImp::ExpandIfNamed(QStandardItem* item, const QString& name) {
  if (!view_ || view_->model() != model_.get() || (name != expandLevel_ && expandLevel_ != kExpandAll))
    return;
  const QModelIndex index = item->index();
  view_->setExpanded(index, true);
  // An expanded row stays out of sight under a collapsed parent. A top-level row has an invalid
  // parent index, which the view ignores.
  view_->setExpanded(index.parent(), true);
}
