#include "qtreports/RWDelegate.h"

#include "qtreports/TreeModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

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

QWidget* RWDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const { return nullptr; }

void RWDelegate::insertText(QTreeWidgetItem*, int) {}
