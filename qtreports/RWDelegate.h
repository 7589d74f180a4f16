// The item delegate of the designer window's layout tree. Each row shows its
// report line's caption over the row's background. The delegate tells the
// window when an edit changed the report (setRptChanged) and when a query's
// table was chosen (addTable), and takes the fields dock's double-clicked
// entries (insertText) for the row editor that is open.
#pragma once

#include <QStyledItemDelegate>

class QTreeWidgetItem;

class RWDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit RWDelegate(QObject* parent = nullptr);
  ~RWDelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  //! No row editor yet: rows are not edited in place.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
  void addTable(QString& table, QString& query_name);
  void setRptChanged();

public Q_SLOTS:
  //! Inserts the entry's text into the open row editor; without one nothing.
  void insertText(QTreeWidgetItem* item, int col);
};
