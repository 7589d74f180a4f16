// The item delegate of the designer window's layout tree. Each row shows a
// still picture of its line's editor, or its caption (RWRowPicture). A detail row is edited
// in a frame holding a splitter of column panes (RWDtlEdit), a section-open
// row in a frame holding its nested box, required-children edit and filter
// edit (RWFilterEdit); the frame's widgets are found again by their place in
// its list of children. Committing writes them straight into the line. The
// delegate tells the window when an edit changed the report (setRptChanged)
// and when a query's table was chosen (addTable), and takes the fields dock's
// double-clicked entries (insertText) for the row editor that is open.
//
// Column widths are stored in hundredths of an inch and shown as pixels at
// the screen's resolution; a pane left at the size it was placed at keeps
// its column's stored width, so an unedited commit changes no width.
#pragma once

#include "reports/engine/XiRwReportLine.h"

#include <QStyledItemDelegate>

class QComboBox;
class QTreeWidgetItem;

class RWDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit RWDelegate(QObject* parent = nullptr);
  ~RWDelegate() override;

  //! Draws the row as a still picture of its line's editor, or its caption.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  //! Rows high enough for the pictures: three text lines for a detail or
  //! full query-open row, two for a section-open row.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  //! Puts the frame over the row and its widgets at their places in it.
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  //! Never handles an item's events itself.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
  void addTable(QString& table, QString& query_name);
  void setRptChanged();

public Q_SLOTS:
  //! Inserts the entry's text into the open row editor; without one nothing.
  void insertText(QTreeWidgetItem* item, int col);
  //! Shows a template query's name, prefix + template + suffix, in its name box.
  void setQueryName();
  //! Announces the standard query's table and fills its index box.
  void setIndexList(QString table_name);

private:
  QWidget* MakeQueryEditor(QWidget* parent, const XiRwReportLine& line) const;
  void SetQueryNameOf(QObject* widget) const;
  void IndexListOf(QComboBox* box);
};
