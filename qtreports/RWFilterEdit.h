// The text editor of a query's or section's free-text properties in the
// layout tree's row editors (filters, group-by, sort-by, aggregates, script):
// dropped text goes in at the caret, the context menu adds "&Fields" (the
// fields dock), and a double click edits the text in a larger dialog.
#pragma once

#include <QTextEdit>

class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QMouseEvent;

class RWFilterEdit : public QTextEdit {
  Q_OBJECT
public:
  explicit RWFilterEdit(QWidget* parent = nullptr);
  ~RWFilterEdit() override;

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private Q_SLOTS:
  void openTableFields();
};
