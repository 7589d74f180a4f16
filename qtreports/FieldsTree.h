// The tree of the designer window's fields dock ("rptFields"): one top-level
// entry per source of names (functions, global variables, each query of the
// report) holding the names a line may refer to. Entries are dragged out of
// it, never dropped into it.
#pragma once

#include <QTreeWidget>

class FieldsTree : public QTreeWidget {
  Q_OBJECT
public:
  explicit FieldsTree(QWidget* parent = nullptr);
  ~FieldsTree() override;
};
