// The editor of one column of a detail line: one pane of the detail row
// editor's splitter. Its context menu sets the column's alignment, font and
// text colour, inserts and deletes columns and shows the fields dock; a
// dropped field name goes in braces at the cursor unless the cursor's line
// already holds a "{"; a double click opens the column editor dialog.
// Nothing reaches the report line until the row editor is committed.
#pragma once

#include <QTextEdit>

class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QMouseEvent;

class RWDtlEdit : public QTextEdit {
  Q_OBJECT
public:
  explicit RWDtlEdit(QWidget* parent = nullptr);
  ~RWDtlEdit() override;

  //! Inserts the field name at the cursor, in braces unless the cursor's line
  //! already holds a "{".
  void insertField(const QString& name);

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private Q_SLOTS:
  void setSelFont();
  void setSelColor();
  //! A new empty pane with this pane's font right after it, focused.
  void insertColumn();
  //! Removes this pane, focusing its neighbour; the only pane stays.
  void deleteColumn();
  void openTableFields();
  void leftAlign();
  void rightAlign();
  void wrap();
  void center();
};
