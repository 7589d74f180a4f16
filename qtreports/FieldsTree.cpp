#include "qtreports/FieldsTree.h"

#include <QMimeData>

FieldsTree::FieldsTree(QWidget* parent) : QTreeWidget(parent) {}

FieldsTree::~FieldsTree() = default;

QString FieldsTree::referenceOf(const QTreeWidgetItem& item) {
  const QTreeWidgetItem* parent = item.parent();
  // Functions and global variables are known to the report by their own names.
  if (!parent || parent->parent() || parent->text(0) == QLatin1String("Functions") ||
      parent->text(0) == QLatin1String("Global Variables"))
    return item.text(0);
  return parent->text(0) + QLatin1Char('.') + item.text(0);
}

QStringList FieldsTree::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData* FieldsTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
  QString text;
  for (const QTreeWidgetItem* item : items) {
    if (item)
      text = referenceOf(*item);
  }
  auto* data = new QMimeData();
  // As text, so that the editors that take the drop read the very names.
  data->setText(text);
  return data;
}

Qt::DropActions FieldsTree::supportedDropActions() const { return Qt::CopyAction; }
