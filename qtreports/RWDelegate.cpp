#include "qtreports/RWDelegate.h"

#include "qtreports/RWDtlEdit.h"
#include "qtreports/RWFilterEdit.h"
#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <cmath>
#include <iterator>

namespace {

const char kNestedHelp[] =
    "Specifies that this section is nested within previous sections. Nested sections are processed from the "
    "inside-out, rather than sequentially.";
const char kRequiredHelp[] =
    "Requires that child queries return data for this query to complete. Used to supress printing if a child data "
    "record set is empty.";
const char kSectionFilterHelp[] =
    "Sets a filter for the section as a whole. Filter fields must be set earlier in the report using one of the "
    "query types.";
const char kSplitterHelp[] =
    "Report columns are inserted in a splitter control. Use the splitter handles to move the widths of the columns. "
    "Right-click for column options.";

// A pane's stored column width (hundredths of an inch) and the size it was
// first placed at, to tell an unmoved pane at the commit.
const char kStoredWidth[] = "krStoredWidth";
const char kPlacedSize[] = "krPlacedSize";

//! The section-open line's properties.
enum SectionProperty : int32_t { kSectionFilter = 0, kSectionRequired = 1, kSectionNested = 2 };

//! The pane alignments of the column alignment codes 0 to 3.
constexpr Qt::Alignment kColumnAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignCenter, Qt::AlignJustify};

int PixelsOf(int hundredths, int dpi) { return int(std::lround(hundredths * double(dpi) / 100.0)); }

int HundredthsOf(int pixels, int dpi) { return int(std::lround(pixels * 100.0 / double(dpi))); }

XiRwReportLine LineOf(const QModelIndex& index) {
  const QAbstractItemModel* model = index.model();
  if (!model || !model->data(index, Qt::EditRole).canConvert<XiRwReportLine>())
    return XiRwReportLine();
  return TreeModel::lineOf(index);
}

QString TextOf(const XiRwReportLine& line, int32_t property) {
  return QString::fromLatin1(line->GetProperty(property).AsString().GetText());
}

//! The widget's text as the line stores it: Latin-1, other characters as "?".
XiValue ValueOf(const QString& text) {
  return XiValue::InitFromString(XiString(text.toLatin1().constData()));
}

XiValue FlagOf(const QCheckBox& box) { return XiValue::InitFromLong(box.isChecked() ? 1 : 0); }

//! The frame's child at the position as the widget type; null for another.
template <class Widget>
Widget* ChildAt(const QFrame& frame, int position) {
  const QObjectList& children = frame.children();
  return position < children.size() ? qobject_cast<Widget*>(children.at(position)) : nullptr;
}

template <class Widget>
Widget* MakeChild(QFrame* frame, const char* help) {
  auto* widget = new Widget(frame);
  widget->setWhatsThis(QCoreApplication::translate("RWDelegate", help));
  return widget;
}

int LineWidthPixels(const XiRwReportLineImp& line, int dpi) {
  const XiRwReportImp* report = line.GetReport();
  return report ? PixelsOf(report->GetLineWidth(), dpi) : 0;
}

void LoadSplitter(QSplitter& splitter, const XiRwReportDetailImp& detail) {
  const int dpi = splitter.logicalDpiX();
  const int width = LineWidthPixels(detail, dpi);
  splitter.setMaximumWidth(width + 1);
  splitter.setMinimumWidth(width);
  splitter.setHandleWidth(3);
  QList<int> sizes;
  for (int32_t at = 0; at < detail.GetColumnCount(); ++at) {
    const XiRwReportColumnImp& column = *detail.GetColumnAt(at);
    auto* pane = new RWDtlEdit();
    pane->setCurrentFont(column.GetFont());
    pane->setTextColor(column.GetColor());
    // Plain text: a column that looks like markup stays as typed.
    const QString text = QString::fromLatin1(column.GetTextString().GetText());
    pane->setPlainText(text);
    pane->setToolTip(text);
    if (column.GetAlignment() >= 0 && column.GetAlignment() < int32_t(std::size(kColumnAlignments)))
      pane->setAlignment(kColumnAlignments[column.GetAlignment()]);
    pane->setAcceptDrops(true);
    pane->setMinimumWidth(1);
    pane->setProperty(kStoredWidth, int(column.GetWidth()));
    sizes.append(PixelsOf(column.GetWidth(), dpi));
    splitter.addWidget(pane);
  }
  splitter.setSizes(sizes);
}

void CommitSplitter(const QSplitter& splitter, XiRwReportDetailImp& detail) {
  const int panes = splitter.count();
  const QList<int> sizes = splitter.sizes();
  const QColor lineColor = detail.GetLineColor();
  const int columns = detail.GetColumnCount();
  for (int at = 0; at < panes - columns; ++at)
    detail.AddColumn(true, at);
  for (int at = 0; at < columns - panes; ++at)
    detail.RemoveColumn(at);
  const int dpi = splitter.logicalDpiX();
  for (int at = 0; at < panes && at < detail.GetColumnCount(); ++at) {
    const auto* pane = qobject_cast<const QTextEdit*>(splitter.widget(at));
    if (!pane)
      continue;
    detail.SetProperty(at, ValueOf(pane->toPlainText()));
    XiRwReportColumnImp& column = *detail.GetColumnAt(at);
    const QVariant stored = pane->property(kStoredWidth);
    const QVariant placed = pane->property(kPlacedSize);
    const bool unmoved = stored.isValid() && placed.isValid() && placed.toInt() == sizes.value(at);
    column.SetWidth(uint16_t(unmoved ? stored.toInt() : HundredthsOf(sizes.value(at), dpi)));
    for (int code = 0; code < int(std::size(kColumnAlignments)); ++code)
      if (pane->alignment() == kColumnAlignments[code])
        column.SetAlignment(code);
    column.SetFont(pane->currentFont());
    column.SetColor(pane->textColor().isValid() ? pane->textColor() : lineColor);
  }
}

} // namespace

RWDelegate::RWDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

RWDelegate::~RWDelegate() = default;

void RWDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem caption(option);
  initStyleOption(&caption, index);
  caption.features |= QStyleOptionViewItem::HasDisplay;
  const XiRwReportLine line = TreeModel::lineOf(index);
  caption.text = line ? QString::fromLatin1(line->GetCaption().GetText()) : QString();
  const QStyle* style = caption.widget ? caption.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &caption, painter, caption.widget);
}

QWidget* RWDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const XiRwReportLine line = LineOf(index);
  if (!line)
    return QStyledItemDelegate::createEditor(parent, option, index);
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::Detail: {
    auto* frame = new QFrame(parent);
    MakeChild<QSplitter>(frame, kSplitterHelp);
    return frame;
  }
  case XiRwLineKind::SectionOpen: {
    auto* frame = new QFrame(parent);
    MakeChild<QCheckBox>(frame, kNestedHelp);
    MakeChild<QLineEdit>(frame, kRequiredHelp);
    MakeChild<RWFilterEdit>(frame, kSectionFilterHelp)->setAcceptDrops(true);
    return frame;
  }
  case XiRwLineKind::QueryOpen: return nullptr;
  default: return QStyledItemDelegate::createEditor(parent, option, index);
  }
}

void RWDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const XiRwReportLine line = LineOf(index);
  const auto* frame = qobject_cast<QFrame*>(editor);
  if (!line || !frame)
    return;
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::Detail:
    if (auto* splitter = ChildAt<QSplitter>(*frame, 0))
      LoadSplitter(*splitter, static_cast<const XiRwReportDetailImp&>(*line));
    return;
  case XiRwLineKind::SectionOpen:
    if (auto* nested = ChildAt<QCheckBox>(*frame, 0))
      nested->setChecked(line->GetProperty(kSectionNested).AsBool());
    if (auto* required = ChildAt<QLineEdit>(*frame, 1))
      required->setText(TextOf(line, kSectionRequired));
    if (auto* filter = ChildAt<RWFilterEdit>(*frame, 2))
      filter->setPlainText(TextOf(line, kSectionFilter));
    return;
  default: return;
  }
}

void RWDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  const XiRwReportLine line = LineOf(index);
  if (!line)
    return;
  Q_EMIT const_cast<RWDelegate*>(this)->setRptChanged();
  const auto* frame = qobject_cast<QFrame*>(editor);
  if (!frame)
    return;
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::Detail:
    if (const auto* splitter = ChildAt<QSplitter>(*frame, 0))
      CommitSplitter(*splitter, static_cast<XiRwReportDetailImp&>(*line));
    return;
  case XiRwLineKind::SectionOpen:
    if (const auto* nested = ChildAt<QCheckBox>(*frame, 0))
      line->SetProperty(kSectionNested, FlagOf(*nested));
    if (const auto* required = ChildAt<QLineEdit>(*frame, 1))
      line->SetProperty(kSectionRequired, ValueOf(required->text()));
    if (const auto* filter = ChildAt<RWFilterEdit>(*frame, 2))
      line->SetProperty(kSectionFilter, ValueOf(filter->toPlainText()));
    return;
  default: return;
  }
}

void RWDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  const XiRwReportLine line = LineOf(index);
  if (!line || !editor)
    return;
  const auto* frame = qobject_cast<QFrame*>(editor);
  const XiRwLineKind kind = XiRwLineKindOf(line);
  if (!frame || (kind != XiRwLineKind::Detail && kind != XiRwLineKind::SectionOpen)) {
    editor->setGeometry(option.rect);
    return;
  }
  // The frame covers the row only, so the rows around it stay reachable; its
  // widgets are placed at their offsets from the row's corner.
  editor->setGeometry(option.rect);
  const int height = option.rect.height();
  if (kind == XiRwLineKind::Detail) {
    auto* splitter = ChildAt<QSplitter>(*frame, 0);
    if (!splitter)
      return;
    splitter->setGeometry(0, 10, LineWidthPixels(*line, splitter->logicalDpiX()), height - 10);
    const QList<int> sizes = splitter->sizes();
    for (int at = 0; at < splitter->count(); ++at)
      if (QWidget* pane = splitter->widget(at); !pane->property(kPlacedSize).isValid())
        pane->setProperty(kPlacedSize, sizes.value(at));
    return;
  }
  const int half = height / 2;
  const QRect places[] = {{132, 4, 25, half - 4}, {290, 4, 450, half - 4}, {290, half + 4, 450, half - 4}};
  for (int at = 0; at < int(std::size(places)); ++at)
    if (auto* child = ChildAt<QWidget>(*frame, at))
      child->setGeometry(places[at]);
}

bool RWDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) {
  return false;
}

void RWDelegate::insertText(QTreeWidgetItem* item, int col) {
  if (!item)
    return;
  const QTreeWidgetItem* parentItem = item->parent();
  const QString text = parentItem ? parentItem->text(col) + QLatin1Char('.') + item->text(col) : QString();
  // The fields tree sits in the dock's contents, in the dock, in the window.
  QObject* window = sender();
  for (int level = 0; window && level < 3; ++level)
    window = window->parent();
  const auto* view = window ? window->findChild<QTreeView*>(QStringLiteral("view")) : nullptr;
  if (!view)
    return;
  const QModelIndex current = view->currentIndex();
  const XiRwReportLine line = LineOf(current);
  const auto* frame = qobject_cast<QFrame*>(view->indexWidget(current));
  if (!line || !frame)
    return;
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::QueryOpen:
    if (auto* box = ChildAt<RWFilterEdit>(*frame, 4))
      box->insertPlainText(text);
    return;
  case XiRwLineKind::Detail:
    if (const auto* splitter = ChildAt<QSplitter>(*frame, 0))
      if (auto* pane = qobject_cast<RWDtlEdit*>(splitter->focusWidget()))
        pane->insertField(text);
    return;
  default: return;
  }
}
