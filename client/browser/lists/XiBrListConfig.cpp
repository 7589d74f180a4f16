// A list's configuration as a node tree: its id, its view's sort order and
// filter and its fixed columns, written and read back (a sort column that
// does not fit the view's rows is dropped).
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "resources/nodes/XiResNodeWriter.h"

namespace {

void WriteShort(XiResNodeWriter& writer, int32_t id, int32_t number) {
  if (writer.Begin(id, XiResKind::Short))
    (void)writer.AddValue(XiValue::InitFromShort(static_cast<int16_t>(number)));
}

} // namespace

void XiBrListImp::WriteConfig(XiResNodeWriter& writer) {
  (void)writer.Begin(kConfigId, XiResKind::Composite);
  WriteShort(writer, xi_br_props::kId, GetId());
  const XiDbSortOrder order = view_ ? view_->GetSortOrderRef() : XiDbSortOrder();
  if (order && order->ColumnCount() > 0) {
    (void)writer.Begin(kConfigSortOrderId, XiResKind::Composite);
    for (int32_t index = 0; index < order->ColumnCount(); ++index) {
      const XiDbOrderColumn& column = order->ColumnAt(index);
      (void)writer.Begin(kConfigSortColumnId, XiResKind::Composite);
      WriteShort(writer, kConfigRowIndexId, column->GetPosition()->GetRowIndex());
      WriteShort(writer, kConfigColumnIndexId, column->GetPosition()->GetColumnIndex());
      if (writer.Begin(kConfigDescendingId, XiResKind::Bool))
        (void)writer.AddValue(XiValue::InitFromBool(column->IsDescending() ? 1 : 0));
      (void)writer.End(kConfigSortColumnId);
    }
    (void)writer.End(kConfigSortOrderId);
  }
  if (view_ && view_->GetFilterRef() && writer.Begin(kConfigFilterId, XiResKind::Expression))
    (void)writer.SetExpression(view_->GetFilterRef());
  WriteShort(writer, kConfigFixedColumnsId, GetFixedColumns());
  (void)writer.End(kConfigId);
}

void XiBrListImp::ReadConfig(XiResNodeReader& reader, const ConfigOptions& options) {
  if (!reader.ExpectComposite())
    return;
  const int32_t currentRow = currentRecord_ ? RowNumberOfRecord(currentRecord_) : -1;
  const XiExpr filterBefore = view_ ? view_->GetFilterRef() : XiExpr();
  const XiDbSortOrder orderBefore = view_ ? view_->GetSortOrderRef() : XiDbSortOrder();
  while (reader.Next()) {
    if (reader.GetPropertyId() == xi_br_props::kId)
      continue; // the id that named this list
    if (!ReadConfigProperty(reader, options))
      (void)reader.ReportUnexpectedProperty();
  }
  // A changed sort order or filter reads the rows again.
  if (view_ && (view_->GetFilterRef().Get() != filterBefore.Get() ||
                view_->GetSortOrderRef().Get() != orderBefore.Get())) {
    Refresh();
    RefreshSortIndicators();
  }
  if (currentRow >= 0)
    SetCurrentRowByIndex(currentRow);
}

bool XiBrListImp::ReadConfigProperty(XiResNodeReader& reader, const ConfigOptions& options) {
  switch (reader.GetPropertyId()) {
  case kConfigSortOrderId: ReadSortOrder(reader, options); return true;
  case kConfigFixedColumnsId: SetFixedColumns(reader.GetShort()); return true;
  case kConfigFilterId: {
    XiResActionArgument filter;
    filter.ReadFrom(reader);
    if (context_ && filter.GetExpression() && filter.Bind(*context_))
      SetFilter(filter.GetExpression());
    return true;
  }
  default: return false;
  }
}

void XiBrListImp::ReadSortOrder(XiResNodeReader& reader, const ConfigOptions& options) {
  if (!reader.ExpectComposite())
    return;
  const XiDbSortOrder order(new XiDbSortOrderImp());
  const XiDbRowGroup group = GetRowGroup();
  while (reader.Next()) {
    if (reader.GetPropertyId() != kConfigSortColumnId || !reader.IsComposite()) {
      (void)reader.ReportUnexpectedProperty();
      continue;
    }
    int32_t row = -1, column = -1;
    bool descending = false;
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kConfigRowIndexId: row = reader.GetShort(); break;
      case kConfigColumnIndexId: column = reader.GetShort(); break;
      case kConfigDescendingId: descending = reader.GetBool(); break;
      default: (void)reader.ReportInvalidValue(); break;
      }
    }
    // A column outside the view's rows is dropped.
    const XiDbRow rowOf = group && row >= 0 && row < group->AccessRowCount() ? group->AccessRowAt(row)->GetRow()
                                                                            : XiDbRow();
    if (rowOf && column >= 0 && column < rowOf->GetColumnCount())
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(row, column, descending)));
  }
  if (view_ && options.applySortOrder)
    view_->SetSortOrder(order);
}
