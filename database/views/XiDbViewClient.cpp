/*
 * Forwards table events to the owning view, whose handlers decide between patching the cache and a
 * full refresh; a refresh notice passes on the table but not the row, so the view answers it as a
 * change of the whole table.
 */
#include "database/views/XiDbViewClient.h"

#include "database/views/XiDbView.h"

XI_DEFINE_IDENTITY(XiDbViewClientImp)

void XiDbViewClientImp::RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) { view_->OnRowInserted(table, newRow); }

void XiDbViewClientImp::RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  view_->OnRowUpdated(table, oldRow, newRow);
}

void XiDbViewClientImp::RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) { view_->OnRowDeleted(table, oldRow); }

void XiDbViewClientImp::TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) { view_->OnTableChanged(table); }

void XiDbViewClientImp::TableClosed() { view_->OnTableReset(); }

void XiDbViewClientImp::BeforeConditionCheck() {
  const XiDbRowGroup group = view_->GetRowGroup();
  if (group)
    group->PropagateMainChange();
}
