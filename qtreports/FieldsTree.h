// The tree of the designer window's fields dock ("rptFields"): one top-level
// entry per source of names (functions, global variables, each query of the
// report) holding the names a line may refer to. Entries are dragged out of
// it as plain text, never dropped into it.
#pragma once

#include <QTreeWidget>

class FieldsTree : public QTreeWidget {
  Q_OBJECT
public:
  explicit FieldsTree(QWidget* parent = nullptr);
  ~FieldsTree() override;

  //! The text an entry stands for in a line: a query's field as the query's
  //! name, "." and the field's name; any other entry (a function, a global
  //! variable, a top-level entry) as its own text.
  static QString referenceOf(const QTreeWidgetItem& item);

  //! "text/plain" alone.
  QStringList mimeTypes() const override;
  //! The reference of the last item as "text/plain".
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  Qt::DropActions supportedDropActions() const override;
};
