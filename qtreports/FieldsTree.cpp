#include "qtreports/FieldsTree.h"

FieldsTree::FieldsTree(QWidget* parent) : QTreeWidget(parent) {}

FieldsTree::~FieldsTree() = default;
