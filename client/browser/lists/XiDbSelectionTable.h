// The selection table of a list over a view with a key of its own (the
// grouping key of an aggregate view): a memory table named after the view's
// main table, in its database, with a field for every column of the view's
// row (named like the column, typed by the column's domain, else a new domain
// of its type code), keyed "Primary" on the first fields, as many as the
// view's own key has. It stores the rows the list shows selected, so it takes
// every row without the checks a table of the database makes (required
// fields, references): only its key decides whether a row goes in.
#pragma once

#include "database/memory/XiDbMemoryTable.h"

#include <cstdint>

class XiDbViewImp;

class XiDbSelectionTableImp : public XiDbMemoryTableImp {
  XI_CHAINED_IDENTITY(XiDbSelectionTableImp, XiDbMemoryTableImp)
public:
  //! The table of the view's row (its result row when it has one), keyed on the view's own key.
  explicit XiDbSelectionTableImp(XiDbViewImp& view);
  //! The table of the row's columns, keyed on the first keyCount of them.
  XiDbSelectionTableImp(const XiString& name, XiDbDatabaseImp* database, const XiDbRowImp& row, int32_t keyCount);
  ~XiDbSelectionTableImp() override = default;

  //! Every row passes: a selected row is stored as the list shows it.
  bool ValidateRow(XiDbRowImp&, bool) override { return true; }

private:
  void Shape(const XiDbRowImp& row, int32_t keyCount);
};
