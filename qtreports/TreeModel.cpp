/*
 * Turns the report's flat list of lines into a tree of items and keeps the two in step while lines
 * are dragged about. buildTree derives the nesting from the opening and closing lines, and each
 * item carries its line in the edit role, from which its position in the line group is looked up
 * when needed. A drag writes line positions into the mime data; dropMimeData settles the target
 * row and reads the lines back, and DropLine then moves a line's run in the group before copying
 * its items to the new place.
 */
#include "qtreports/TreeModel.h"

#include "qtreports/XiRwReportLineMetaType.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportFile.h"

#include <QBrush>
#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeData>
#include <QStandardItem>

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

QBrush GreyBrush() { return QBrush(Qt::lightGray, Qt::Dense6Pattern); }

bool IsOpening(XiRwLineKind kind) { return kind == XiRwLineKind::QueryOpen || kind == XiRwLineKind::SectionOpen; }

//! The item's parent, the root item for a top-level item.
QStandardItem* ParentOf(const QStandardItem* item, QStandardItem* root) {
  return item->parent() ? item->parent() : root;
}

// An item counts as within itself, so DropLine refuses a drop into the dragged item as well as
// into its nested ones.
bool IsWithin(const QStandardItem* item, const QStandardItem* ancestor) {
  for (; item; item = item->parent()) {
    if (item == ancestor)
      return true;
  }
  return false;
}

//! Reverses the lines from first to last - 1 in place.
void ReverseLines(XiRwReportLineGroupImp& group, int32_t first, int32_t last) {
  // The slots' contents are swapped, so the group keeps its length. An empty range does nothing,
  // since last has then dropped below first.
  for (--last; first < last; ++first, --last)
    std::swap(*group.LineSlotAt(first), *group.LineSlotAt(last));
}

//! Moves the run of lines from first to last (inclusive) so that it starts at
//! the position `to` counted before the move (not inside the run); the run's
//! new first position.
int32_t MoveRun(XiRwReportLineGroupImp& group, int32_t first, int32_t last, int32_t to) {
  const int32_t length = last - first + 1;
  // Reversing two neighbouring runs and then both together swaps their places and keeps the order
  // inside each. With lines A B C D E, moving 1 to 2 to position 4 gives A D B C E and returns 2;
  // moving 3 to 4 to position 1 gives A D E B C and returns 1.
  const auto rotate = [&group](int32_t from, int32_t middle, int32_t end) {
    ReverseLines(group, from, middle);
    ReverseLines(group, middle, end);
    ReverseLines(group, from, end);
  };
  if (to <= first) {
    rotate(to, first, last + 1);
    return to;
  }
  rotate(first, last + 1, to);
  return to - length;
}

//! The lines of the items under the parent and their nested items, in tree order.
void CollectLines(const QStandardItem* parent, std::vector<XiRwReportLine>& lines) {
  for (int row = 0; row < parent->rowCount(); ++row) {
    const QStandardItem* child = parent->child(row);
    if (!child)
      continue;
    if (XiRwReportLine line = TreeModel::lineOf(child))
      lines.push_back(line);
    CollectLines(child, lines);
  }
}

//! The first item of the subtree (the item itself included) whose line is the object.
QStandardItem* FindItem(QStandardItem* item, const XiRwReportLineImp* line) {
  // Objects are compared, not contents, so two lines with equal values stay apart.
  if (TreeModel::lineOf(item).Get() == line)
    return item;
  for (int row = 0; row < item->rowCount(); ++row) {
    if (QStandardItem* child = item->child(row)) {
      if (QStandardItem* found = FindItem(child, line))
        return found;
    }
  }
  return nullptr;
}

bool HoldsKind(const QStandardItem* item, XiRwLineKind kind) {
  if (XiRwLineKindOf(TreeModel::lineOf(item)) == kind)
    return true;
  for (int row = 0; row < item->rowCount(); ++row) {
    if (item->child(row) && HoldsKind(item->child(row), kind))
      return true;
  }
  return false;
}

} // namespace

XiRwLineKind XiRwLineKindOf(const XiRwReportLine& line) {
  return line ? static_cast<XiRwLineKind>(line->GetKind()) : static_cast<XiRwLineKind>(-1);
}

// The file is loaded before the tree is built, so the items show its lines. With an empty name, a
// name that is no file or an empty report, nothing is loaded and the header stays "New Report".
TreeModel::TreeModel(const QString& fileName, XiRwReport& report, int mode, QObject* parent)
    : QStandardItemModel(parent), rootItem(invisibleRootItem()), parentStack{rootItem}, mode_(mode) {
  XiRwRegisterReportLineMetaType();
  QString label = tr("New Report");
  const QFileInfo file(fileName);
  if (!fileName.isEmpty() && file.isFile() && report) {
    // A failed load shows whatever the report then holds.
    (void)xirwfile::Open(*report, XiString(file.path().toLatin1().constData()),
                         XiString(file.fileName().toLatin1().constData()));
    label = fileName;
  }
  setHorizontalHeaderLabels(QStringList{label});
  buildTree(report, parentStack, mode);
}

TreeModel::~TreeModel() = default;

QString TreeModel::lineHelpText(int kind) {
  switch (static_cast<XiRwLineKind>(kind)) {
  case XiRwLineKind::QueryOpen:
    return QStringLiteral(
        "Query Open: describes how to get information from the database. The different query types return data in "
        "different ways. The Standard query processes data from a single table one row at a time, this is the most "
        "common type. Right-click to 'morph' a query to a different type. Detail lines that appear below this line "
        "in the report can refer to any of this line's data. Detail lines that appear within a Query Open/Query "
        "Close bracket repeat for each row returned. Detail lines that appear after a Query Close return the last "
        "line and also summary function (Total, min, max, etc) data.");
  case XiRwLineKind::QueryClose:
    return QStringLiteral(
        "Query Close: terminates a query block. Detail lines that appear between this line and the matching Query "
        "Open in the report repeat for each row returned. Detail lines that appear after a Query Close display the "
        "last line and also summary function (Total, min, max, etc) data.");
  case XiRwLineKind::PageBreak:
    return QStringLiteral("Page Break: Inserts a new page. If you put Page Break just before a Close Query, a new "
                          "page will print for every record in the matching Open Query. ");
  case XiRwLineKind::ClearHeaders:
    return QStringLiteral(
        "Clear Headers: Clears text lines left over from earlier queries and from records that span pages");
  case XiRwLineKind::Detail:
    return QStringLiteral(
        "Detail line: contains the description of text to print in the body of the report. It can be values from "
        "the database or static text. Values from the database are enclosed in {}. Use right-click to display the "
        "Fields list, add or delete columns and set this line as a preview header or footer. Double-click on a "
        "cell to display an editor for setting colors, fonts and formats");
  case XiRwLineKind::SectionOpen:
    return QStringLiteral("Section Open: starts a section block. You can set Required Children to skip printing "
                          "data/headings if there are no records in the child query. ");
  default: return QString();
  }
}

XiRwReportLine TreeModel::lineOf(const QStandardItem* item) {
  return item ? XiRwReportLineFromVariant(item->data(Qt::EditRole)) : XiRwReportLine();
}

XiRwReportLine TreeModel::lineOf(const QModelIndex& index) {
  return index.isValid() ? XiRwReportLineFromVariant(index.data(Qt::EditRole)) : XiRwReportLine();
}

// These are the item's own flags. flags() adds dragging and dropping on top, so leaving them out
// here does not by itself stop a drag or a drop.
Qt::ItemFlags TreeModel::itemFlagsFor(XiRwLineKind kind) {
  switch (kind) {
  case XiRwLineKind::QueryOpen:
  case XiRwLineKind::SectionOpen:
    return Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsSelectable |
           Qt::ItemIsDropEnabled;
  case XiRwLineKind::Detail:
    return Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsSelectable;
  case XiRwLineKind::ReportStart: return Qt::ItemIsEnabled;
  case XiRwLineKind::ReportEnd: return Qt::NoItemFlags;
  default: return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsSelectable;
  }
}

// The caller owns the new item until it is added to the tree. A detail item gets no background
// brush, and the row painting skips its fill for that reason.
QStandardItem* TreeModel::MakeItem(const XiRwReportLine& line, int mode) const {
  const XiRwLineKind kind = XiRwLineKindOf(line);
  auto* item = new QStandardItem();
  item->setData(mode, kModeRole);
  item->setData(lineHelpText(static_cast<int>(kind)), Qt::WhatsThisRole);
  item->setData(XiRwReportLineToVariant(line), Qt::EditRole);
  if (kind != XiRwLineKind::Detail)
    item->setData(GreyBrush(), Qt::BackgroundRole);
  item->setFlags(itemFlagsFor(kind));
  return item;
}

// Walks the lines once with two stacks that grow and shrink together: parents.last() receives the
// next item, and levels.last() is the depth belonging to that parent. In mode 0, Report Start,
// Query Open, Detail, Query Close, Report End give a top level of start, query and end, with the
// detail and the close under the query. Surplus closes cannot take the depth below 0, so they
// stand at the top level.
void TreeModel::buildTree(XiRwReport report, QList<QStandardItem*> parents, int mode) {
  report_ = report;
  if (!report_)
    return;
  const XiRwReportLineGroupImp& group = report_->LineGroup();
  const auto count = static_cast<int16_t>(group.Count());
  int depth = 0;
  QList<int> levels{0};
  const auto closeLevels = [&]() {
    while (levels.size() > 1 && depth < levels.last()) {
      parents.removeLast();
      levels.removeLast();
    }
  };
  for (int16_t position = 0; position < count; ++position) {
    const XiRwReportLine& line = group.LineAt(position);
    const XiRwLineKind kind = XiRwLineKindOf(line);
    if (kind == XiRwLineKind::QueryClose || kind == XiRwLineKind::ReportEnd)
      depth = std::max(depth - 1, 0);
    // The target is taken before closeLevels pops, which is what makes a close line the last child
    // of the line it closes; BlockEndOf counts on that.
    QStandardItem* target = parents.last();
    // Mode 1 gives a query close no item, but its level still has to end here, or the lines after
    // it would land inside the query.
    if (mode == 1 && kind == XiRwLineKind::QueryClose) {
      closeLevels();
      continue;
    }
    if (mode == 1 && kind == XiRwLineKind::SectionOpen) {
      // A hidden section still opens a level, shown at the section's own
      // level, so that its close ends the section and not the block around it.
      parents.append(target);
      levels.append(++depth);
      continue;
    }
    target->appendRow(MakeItem(line, mode));
    closeLevels();
    if (IsOpening(kind))
      ++depth;
    // After an opening line the depth is above the top of the stack, so the item just added
    // becomes the parent of what follows.
    if (depth > levels.last() && parents.last()->rowCount() > 0) {
      parents.append(parents.last()->child(parents.last()->rowCount() - 1));
      levels.append(depth);
    }
  }
}

QStandardItem* TreeModel::itemOfLine(int position) const {
  if (!report_ || position < 0 || position >= report_->LineGroup().Count())
    return nullptr;
  return itemOfLine(report_->LineGroup().LineAt(position));
}

// Lines that mode 1 gives no item come back as nullptr. An empty line is turned away first,
// because it would match an item that holds no line.
QStandardItem* TreeModel::itemOfLine(const XiRwReportLine& line) const {
  if (!line)
    return nullptr;
  for (int row = 0; row < rootItem->rowCount(); ++row) {
    if (QStandardItem* found = rootItem->child(row) ? FindItem(rootItem->child(row), line.Get()) : nullptr)
      return found;
  }
  return nullptr;
}

// Looked up afresh at each call because a move shifts the positions. Callers take a negative
// result as not in the report.
int32_t TreeModel::PositionOf(const QStandardItem* item) const {
  const XiRwReportLine line = lineOf(item);
  return report_ && line ? report_->LineGroup().IndexOf(line) : -1;
}

// The last nested item normally ends the block, the close line being the last child. In mode 1 a
// query's close has no item, so the report is asked for it: with the query at 1, a detail at 2 and
// the close at 3, the items alone would give 2 and a move would leave the close behind.
int32_t TreeModel::BlockEndOf(const QStandardItem* item) const {
  const QStandardItem* last = item;
  while (last->rowCount() > 0 && last->child(last->rowCount() - 1))
    last = last->child(last->rowCount() - 1);
  const int32_t position = PositionOf(item);
  int32_t end = std::max(position, PositionOf(last));
  if (mode_ == 1 && position >= 0 && XiRwLineKindOf(lineOf(item)) == XiRwLineKind::QueryOpen) {
    const XiRwReportLine close = report_->FindCloseLineAfter(static_cast<int16_t>(position));
    end = std::max(end, close ? report_->LineGroup().IndexOf(close) : -1);
  }
  return end;
}

// With linePosition -1 only items move, for a caller that has already dealt with the lines.
// Otherwise the lines of the nested items move too; linePosition then counts the lines left after
// taking them out, and the result is the position just after them. With S Q D1 D2 E, moving Q's
// children D1 and D2 to 1 gives S D1 D2 Q E and returns 3.
int TreeModel::moveChildren(QStandardItem* source, QStandardItem* destination, int linePosition, int firstRow) {
  if (!source || !destination)
    return linePosition;
  if (linePosition != -1 && report_) {
    std::vector<XiRwReportLine> moved;
    CollectLines(source, moved);
    XiRwReportLineGroupImp& group = report_->LineGroup();
    std::unordered_set<const XiRwReportLineImp*> taken;
    for (const XiRwReportLine& line : moved)
      taken.insert(line.Get());
    std::vector<XiRwReportLine> order;
    order.reserve(static_cast<size_t>(group.Count()));
    for (int32_t at = 0; at < group.Count(); ++at) {
      if (!taken.count(group.LineAt(at).Get()))
        order.push_back(group.LineAt(at));
    }
    const auto place = static_cast<size_t>(std::clamp<int>(linePosition, 0, static_cast<int>(order.size())));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(place), moved.begin(), moved.end());
    // Lines of items that had left the report come back: the group grows by them.
    for (size_t at = 0; at < order.size(); ++at) {
      if (static_cast<int32_t>(at) < group.Count())
        *group.LineSlotAt(static_cast<int32_t>(at)) = order[at];
      else
        group.InsertAt(order[at], -1);
    }
    linePosition = static_cast<int>(place + moved.size());
  }
  const int count = source->rowCount();
  for (int row = 0; row < count; ++row) {
    QStandardItem* child = source->child(row);
    if (!child)
      continue;
    // clone copies an item without its children, so the recursion below rebuilds the nested ones.
    QStandardItem* copy = child->clone();
    copy->setData(XiRwReportLineToVariant(lineOf(child)), Qt::EditRole);
    if (child->rowCount() > 0)
      (void)moveChildren(child, copy, -1, 0);
    destination->insertRow(firstRow + row, copy);
  }
  // This deletes the old items, so no pointer to an item below source may be used afterwards.
  source->removeRows(0, count);
  return linePosition;
}

// Drag and drop are added for each valid index whatever its kind; refusing is left to dropMimeData
// and DropLine. The empty area takes drops too.
Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
  const Qt::ItemFlags base = QStandardItemModel::flags(index);
  if (!index.isValid())
    return base | Qt::ItemIsDropEnabled;
  return base | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions TreeModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList TreeModel::mimeTypes() const { return QStringList{QLatin1String(kMimeType)}; }

// The positions hold for the report as it stands, so its lines must not change places between drag
// and drop. Indexes that lead to the same line are written once.
QMimeData* TreeModel::mimeData(const QModelIndexList& indexes) const {
  auto* data = new QMimeData();
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  QList<int32_t> written;
  for (const QModelIndex& index : indexes) {
    if (!index.isValid() || !report_)
      continue;
    const int32_t position = report_->LineGroup().IndexOf(lineOf(index));
    if (position < 0 || written.contains(position))
      continue;
    written.append(position);
    stream << QString::number(position);
  }
  data->setData(QLatin1String(kMimeType), bytes);
  return data;
}

// The first top-level item keeps its place, hence at least row 1 there. With top-level rows start,
// query and end, a drop at row 3 becomes row 2.
int TreeModel::ClampDropRow(QStandardItem* parent, int row) const {
  if (parent == rootItem)
    row = std::max(row, 1);
  if (!report_)
    return row;
  const XiRwReportLineGroupImp& group = report_->LineGroup();
  // "Report End" (and a block left open that holds it) stays after every drop.
  for (const QStandardItem* item = itemOfLine(group.LineAt(group.Count() - 1)); item; item = item->parent()) {
    if (ParentOf(item, rootItem) == parent)
      row = std::min(row, item->row());
  }
  return row;
}

// Turns a tree row into a line position counted before the move: after the whole block of the item
// above, or after the parent's own line for row 0. With a query at 1 and its detail at 2, row 0
// gives 2 and row 1 gives 3. The clamp keeps the first and last lines in place; its bounds need at
// least two lines, which DropLine's check on first ensures.
int32_t TreeModel::DropPosition(QStandardItem* parent, int row) const {
  int32_t position = 0;
  if (row > 0 && parent->child(row - 1))
    position = BlockEndOf(parent->child(row - 1)) + 1;
  else if (parent != rootItem)
    position = PositionOf(parent) + 1;
  return std::clamp<int32_t>(position, 1, report_->LineGroup().Count() - 1);
}

bool TreeModel::DropLine(const XiRwReportLine& line, QStandardItem* parent, int row) {
  XiRwReportLineGroupImp& group = report_->LineGroup();
  const int32_t first = group.IndexOf(line);
  QStandardItem* source = itemOfLine(line);
  // The first and last lines stay put. IsWithin also guards the target pointer: moving a block
  // into itself would have moveChildren delete the item being inserted into.
  if (first <= 0 || first >= group.Count() - 1 || !source || IsWithin(parent, source) ||
      HoldsKind(source, XiRwLineKind::ReportEnd))
    return false;
  // Both ends are read while tree and group still agree, so this has to come before MoveRun.
  const int32_t last = BlockEndOf(source);
  const int32_t to = DropPosition(parent, row);
  if (last >= group.Count() - 1 || (to > first && to <= last))
    return false;
  // The group gets a clone in place of the dragged line, while the source item keeps the old
  // object. A search by line then finds the new item, even with the old one still in the tree.
  const XiRwReportLine moved = line->Clone();
  const int32_t start = MoveRun(group, first, last, to);
  *group.LineSlotAt(start) = moved;

  QStandardItem* copy = source->clone();
  copy->setData(XiRwReportLineToVariant(moved), Qt::EditRole);
  const XiRwLineKind kind = XiRwLineKindOf(moved);
  const bool editable = kind == XiRwLineKind::Detail || IsOpening(kind);
  copy->setEditable(editable);
  copy->setDragEnabled(true);
  copy->setSelectable(true);
  copy->setDropEnabled(IsOpening(kind));
  if (source->rowCount() > 0)
    (void)moveChildren(source, copy, -1, 0);
  // The source item is left in the tree without its children; a Qt view removes the dragged rows
  // itself once a move drag succeeds. Until then the row numbers dropMimeData works with still
  // hold.
  parent->insertRow(row, copy);
  return true;
}

bool TreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                             const QModelIndex& parent) {
  if (action == Qt::IgnoreAction)
    return true;
  if (column > 0)
    return false;
  if (!data || !data->hasFormat(QLatin1String(kMimeType)) || !report_)
    return true;
  QStandardItem* target = parent.isValid() ? itemFromIndex(parent) : rootItem;
  if (!target)
    return false;
  // Qt passes row -1 for a drop directly on an item. The lines then go in as its next siblings,
  // not its children; with no item under the drop they go towards the end of the top level.
  if (row == -1 && parent.isValid()) {
    row = parent.row() + 1;
    target = ParentOf(target, rootItem);
  } else if (row == -1) {
    row = rootItem->rowCount();
  }
  // Nothing goes under "Report End": a drop there goes before it.
  if (target != rootItem && XiRwLineKindOf(lineOf(target)) == XiRwLineKind::ReportEnd) {
    row = target->row();
    target = ParentOf(target, rootItem);
  }
  row = ClampDropRow(target, std::clamp(row, 0, target->rowCount()));
  // The positions name the lines as the report stood before the drop.
  const XiRwReportLineGroupImp& group = report_->LineGroup();
  std::vector<XiRwReportLine> lines;
  QByteArray bytes = data->data(QLatin1String(kMimeType));
  QDataStream stream(&bytes, QIODevice::ReadOnly);
  while (!stream.atEnd()) {
    QString text;
    stream >> text;
    // A damaged stream ends the reading, and the lines read so far are still moved. Text that is
    // no number reads as 0, the first line, which DropLine refuses.
    if (stream.status() != QDataStream::Ok)
      break;
    const int position = text.toInt(nullptr, 10);
    if (position >= 0 && position < group.Count())
      lines.push_back(group.LineAt(position));
  }
  bool moved = false;
  for (const XiRwReportLine& line : lines) {
    // Each moved line goes below the one before, which keeps the order of the drag; a refused line
    // uses up no row.
    if (DropLine(line, target, row)) {
      ++row;
      moved = true;
    }
  }
  if (moved)
    Q_EMIT linesMoved();
  return moved;
}
