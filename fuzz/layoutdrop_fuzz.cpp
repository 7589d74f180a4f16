// Reads its input as a drop on the report designer's layout tree: the first
// bytes make a report of up to 24 lines (each byte a line kind), the next
// pick the mode, the dragged row, the row dropped on and the drop row, and
// the rest is the payload, taken as it stands or, when the mode byte says
// so, replaced by the tree's own payload for the dragged row. A refused drop
// must change neither the tree nor the report; a taken one (with the dragged
// row then removed, as the view does) must keep every line once, "Report
// Start" first and "Report End" last, and the tree's items in report order.
#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"

#include <QMimeData>
#include <QPersistentModelIndex>
#include <QStandardItem>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void AddLine(XiRwReportLineGroupImp& group, uint8_t code) {
  const XiRwReportLine& before = group.LineAt(group.Count() - 2);
  XiRwReportLine line;
  switch (code % 6) {
  case 0: group.InsertQueryOpenAfter(line, before); break;
  case 1: group.InsertSectionOpenAfter(line, before); break;
  case 2: group.InsertQueryCloseAfter(line, before); break;
  case 3: group.InsertPageBreakAfter(line, before); break;
  case 4: group.InsertClearHeadersAfter(line, before); break;
  default: group.InsertDetailAfter(line, before, 2); break;
  }
}

void PreOrder(const QStandardItem& parent, std::vector<const XiRwReportLineImp*>& lines) {
  for (int row = 0; row < parent.rowCount(); ++row) {
    lines.push_back(TreeModel::lineOf(parent.child(row)).Get());
    PreOrder(*parent.child(row), lines);
  }
}

//! The report's lines that have items in the mode.
std::vector<const XiRwReportLineImp*> Shown(const XiRwReportImp& report, int mode) {
  std::vector<const XiRwReportLineImp*> lines;
  const XiRwReportLineGroupImp& group = report.LineGroup();
  for (int32_t at = 0; at < group.Count(); ++at) {
    const XiRwLineKind kind = XiRwLineKindOf(group.LineAt(at));
    if (mode == 0 || (kind != XiRwLineKind::QueryClose && kind != XiRwLineKind::SectionOpen))
      lines.push_back(group.LineAt(at).Get());
  }
  return lines;
}

std::vector<QModelIndex> Indexes(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex()) {
  std::vector<QModelIndex> indexes;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    indexes.push_back(model.index(row, 0, parent));
    for (const QModelIndex& index : Indexes(model, indexes.back()))
      indexes.push_back(index);
  }
  return indexes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5)
    return 0;
  const size_t lines = data[0] % 25;
  if (size < 5 + lines)
    return 0;
  XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  for (size_t at = 0; at < lines; ++at)
    AddLine(group, data[1 + at]);
  const uint8_t* choice = data + 1 + lines;
  const int mode = choice[0] & 1;
  TreeModel model(QString(), report, mode);
  const std::vector<QModelIndex> indexes = Indexes(model);
  const QModelIndex dragged = indexes[choice[1] % indexes.size()];
  const size_t on = choice[2] % (indexes.size() + 1);
  const QModelIndex parent = on < indexes.size() ? indexes[on] : QModelIndex();
  const int row = static_cast<int8_t>(choice[3]);

  std::unique_ptr<QMimeData> payload;
  if (choice[0] & 2) {
    payload.reset(model.mimeData({dragged}));
  } else {
    payload = std::make_unique<QMimeData>();
    payload->setData(QString::fromLatin1(TreeModel::kMimeType),
                     QByteArray(reinterpret_cast<const char*>(choice + 4), static_cast<qsizetype>(size - lines - 5)));
  }
  std::vector<const XiRwReportLineImp*> before;
  PreOrder(*model.invisibleRootItem(), before);
  const std::vector<const XiRwReportLineImp*> reportBefore = Shown(*report, 0);
  const QPersistentModelIndex source(dragged);
  if (!model.dropMimeData(payload.get(), Qt::MoveAction, row, 0, parent)) {
    std::vector<const XiRwReportLineImp*> after;
    PreOrder(*model.invisibleRootItem(), after);
    if (after != before || Shown(*report, 0) != reportBefore)
      std::abort();
    return 0;
  }
  if (choice[0] & 2)
    (void)model.removeRow(source.row(), source.parent());
  std::vector<const XiRwReportLineImp*> after;
  PreOrder(*model.invisibleRootItem(), after);
  if (group.Count() != static_cast<int32_t>(reportBefore.size()) ||
      XiRwLineKindOf(group.LineAt(0)) != XiRwLineKind::ReportStart ||
      XiRwLineKindOf(group.LineAt(group.Count() - 1)) != XiRwLineKind::ReportEnd)
    std::abort();
  // A payload of the tree's own moves the dragged block; any other payload
  // names lines whose rows stay where they were too.
  if ((choice[0] & 2) && after != Shown(*report, mode))
    std::abort();
  return 0;
}
