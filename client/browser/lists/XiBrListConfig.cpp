// A list's configuration as a node tree: its id, its view's sort order and
// filter and its fixed columns, written and read back (a sort column that
// does not fit the view's rows is dropped; a column to add copies a column of
// the list). The list's state: its view's order, filter and rows, which of
// them are selected, each column's own state and the list manager's cell selection.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "client/browser/lists/XiBrSelectedCells.h"
#include "core/XiResElementWriter.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"
#include "framework/app/XiInterface.h"
#include "framework/lists/XiColumn.h"
#include "framework/resdef/XiResProperties.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmSelect.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

void WriteShort(XiResNodeWriter& writer, int32_t id, int32_t number) {
  if (writer.Begin(id, XiResKind::Short))
    (void)writer.AddValue(XiValue::InitFromShort(static_cast<int16_t>(number)));
}

// Elements of the state.
constexpr int32_t kStateViewId = 2145;
constexpr int32_t kStateSortColumnId = 3434;
constexpr int32_t kStateNameId = 1004;
constexpr int32_t kStateRowId = 3842;
constexpr int32_t kStateRowSelectedId = 3638;
constexpr int32_t kStateValueId = 1028;
constexpr int32_t kStateSelectionId = 3840;
constexpr int32_t kStateSelectedRowId = 3123;
constexpr int32_t kStateSelectedColumnId = 3148;
constexpr int32_t kStateCellId = 3841;
constexpr int32_t kStateCellNumberId = 3579;

//! An element holding the value (an element without one when the value is empty).
void WriteElement(XiResElementWriter& writer, int32_t id, const XiValue& value) {
  if (writer.BeginById(id) && value)
    (void)writer.AddValue(value);
}

//! The list manager's selected cells as (column, row), column by column and within one row by row; every
//! loaded row of a selected whole column counts.
std::vector<std::pair<int32_t, int32_t>> SelectedCellsByColumn(XiBrSelectedCells& cells, int32_t rowCount) {
  std::vector<std::pair<int32_t, int32_t>> selected;
  if (cells.ByColumns()) {
    cells.ColumnsReset();
    for (int32_t column = cells.NextColumn(); column >= 0; column = cells.NextColumn())
      for (int32_t row = 0; row < rowCount; ++row)
        selected.emplace_back(column, row);
    return selected;
  }
  cells.RowsReset();
  for (int32_t row = cells.NextRow(); row >= 0; row = cells.NextRow()) {
    cells.StandOnRow(row);
    cells.ColumnsReset();
    for (int32_t column = cells.NextColumn(); column >= 0; column = cells.NextColumn())
      selected.emplace_back(column, row);
    cells.StandOnRow(row);
  }
  std::sort(selected.begin(), selected.end());
  return selected;
}

//! Each child's hook writes its own elements; the list wraps them in a column element.
void WriteChildStates(XiResElementWriter& writer, XiControlImp& list) {
  for (int32_t index = 0; index < list.ChildCount(); ++index) {
    const XiControl child = list.GetChild(index);
    const XiBrHook hook = child ? XiBrHookImp::Of(*child) : XiBrHook();
    if (!hook)
      continue;
    (void)writer.BeginById(XiBrColumnImp::kTypeId);
    hook->WriteDescription(writer);
    (void)writer.End(XiBrColumnImp::kTypeId);
  }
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
  // The columns' layouts, in their order; a list without a view has nothing to lay out. A configuration
  // stored with the filter and the fixed columns before the layouts reads back alike: its elements are
  // taken by their ids.
  for (int32_t index = 0; view_ && index < ChildCount(); ++index)
    if (const XiControl child = GetChild(index); child && child->IsKindOf(XiBrColumnImp::StaticClassId()))
      static_cast<XiBrColumnImp&>(*child).SaveState(writer);
  if (view_ && view_->GetFilterRef() && writer.Begin(kConfigFilterId, XiResKind::Expression))
    (void)writer.SetExpression(view_->GetFilterRef());
  WriteShort(writer, kConfigFixedColumnsId, GetFixedColumns());
  (void)writer.End(kConfigId);
}

void XiBrListImp::ReadConfig(XiResNodeReader& reader, const ConfigOptions& options) {
  if (reader.ExpectComposite())
    ReadConfigEntries(reader, options);
}

void XiBrListImp::ReadConfigEntries(XiResNodeReader& reader, const ConfigOptions& options) {
  const int32_t currentRow = currentRecord_ ? RowNumberOfRecord(currentRecord_) : -1;
  // A cell being edited gives its entry up before the rows it stands on are read again, and the focus
  // comes back to the current row's cell in that column once they are. A control outside the list that
  // held the focus takes it back as it was: the read does not change it.
  const int32_t focusColumn = currentRow >= 0 ? FocusCellColumn() : -1;
  XiControl focusElsewhere;
  if (const XiHandle<XiInterfaceImp> itf = currentRow >= 0 ? GetInterface() : XiHandle<XiInterfaceImp>()) {
    if (focusColumn < 0 && !HasFocusInList())
      focusElsewhere = itf->GetFocusControl();
    (void)itf->SetFocus(0); // a refusal leaves the focus where it is; the configuration is read all the same
  }
  BeginUpdate();
  KeepEnabledInDefinitions();
  const XiExpr filterBefore = view_ ? view_->GetFilterRef() : XiExpr();
  const XiDbSortOrder orderBefore = view_ ? view_->GetSortOrderRef() : XiDbSortOrder();
  std::vector<int32_t> laidOut;
  while (reader.Next()) {
    if (reader.GetPropertyId() == xi_br_props::kId)
      continue; // the id that named this list
    if (reader.GetPropertyId() == kConfigAddColumnId) {
      if (const int32_t id = ReadAddedColumn(reader, options))
        laidOut.push_back(id);
      continue;
    }
    if (!ReadConfigProperty(reader, options))
      (void)reader.ReportUnexpectedProperty();
  }
  bool moved = false;
  if (!laidOut.empty()) {
    KeepShownColumns(laidOut);
    moved = OrderShownColumns(laidOut);
  }
  // A changed sort order or filter, or moved columns, read the rows again.
  if (view_ && (moved || view_->GetFilterRef().Get() != filterBefore.Get() ||
                view_->GetSortOrderRef().Get() != orderBefore.Get()))
    Refresh();
  EndUpdate();
  RefreshSortIndicators();
  if (currentRow >= 0)
    SetCurrentRowByIndex(currentRow);
  if (focusColumn >= 0 && ChildCount() > 0)
    (void)FocusCell(currentRow, std::min(focusColumn, ChildCount() - 1));
  else if (focusElsewhere)
    (void)focusElsewhere->SetFocus(0);
}

int32_t XiBrListImp::FocusCellColumn() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  if (!focus || !focus->IsKindOf(XiCellImp::StaticClassId()) || focus->GetParent().Get() != this)
    return -1;
  return static_cast<XiCellImp&>(*focus).GetColumnNumber();
}

void XiBrListImp::KeepEnabledInDefinitions() {
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (const XiHandle<XiBrColumnImp> definition = child ? FindColumnById(child->GetId()) : XiHandle<XiBrColumnImp>())
      definition->SetAttribute(XI_ATR_ENABLED, child->HasAttribute(XI_ATR_ENABLED));
  }
}

bool XiBrListImp::ReadConfigProperty(XiResNodeReader& reader, const ConfigOptions& options) {
  switch (reader.GetPropertyId()) {
  case kConfigSortOrderId: ReadSortOrder(reader, options); return true;
  case kConfigFixedColumnsId: SetFixedColumns(reader.GetShort()); return true;
  case kConfigAddColumnId: ReadAddedColumn(reader, options); return true;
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

int32_t XiBrListImp::ReadAddedColumn(XiResNodeReader& reader, const ConfigOptions&) {
  if (!reader.IsComposite() || !reader.ExpectComposite()) {
    (void)reader.ReportInvalidValue();
    return 0;
  }
  // An expression first (passed over), then the id of the column laid out.
  int32_t id = 0;
  if (reader.Next())
    SkipResElement(reader);
  if (reader.Next())
    id = reader.GetLong();
  const XiControl shown = id ? FindChildById(id) : XiControl();
  XiHandle<XiBrColumnImp> column;
  if (shown && shown->IsKindOf(XiBrColumnImp::StaticClassId())) {
    column = XiHandle<XiBrColumnImp>(static_cast<XiBrColumnImp*>(shown.Get()));
  } else if (const XiHandle<XiBrColumnImp> definition = id ? FindColumnById(id) : XiHandle<XiBrColumnImp>()) {
    // A column not shown now is shown again, at the end.
    column = definition->Clone();
    if (column && XiBrHookImp::Of(*column)) {
      AddChild(XiControl(column.Get()));
      if (const XiControl added = FindChildById(id); added && added->IsKindOf(XiBrColumnImp::StaticClassId()))
        static_cast<XiBrColumnImp&>(*added).ResetSortIndicator();
    } else {
      // Only a column that reads its own settings can be added.
      XiString text;
      (void)reader.ReportError(GetString(text, kMsgColumnNotAdded, id));
      column.Clear();
    }
  }
  // The hook reads the element to its end; without one the rest is passed over.
  if (const XiBrHook hook = column ? XiBrHookImp::Of(*column) : XiBrHook()) {
    hook->RestoreState(reader, 0);
    return id;
  }
  while (reader.Next())
    SkipResElement(reader);
  return 0;
}

void XiBrListImp::KeepShownColumns(const std::vector<int32_t>& ids) {
  std::vector<XiControl> dropped;
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (child && child->IsKindOf(XiBrColumnImp::StaticClassId()) &&
        std::find(ids.begin(), ids.end(), child->GetId()) == ids.end())
      dropped.push_back(child);
  }
  for (const XiControl& column : dropped)
    RemoveShownColumn(column);
}

bool XiBrListImp::OrderShownColumns(const std::vector<int32_t>& ids) {
  if (!GetXiObject()) {
    // The shown copies take their ids from the definitions by place while the list is created.
    pendingColumnOrder_ = ids;
    return false;
  }
  const int32_t fixed = GetFixedColumns();
  bool moved = false;
  int32_t position = 0;
  for (const int32_t id : ids) {
    int32_t index = position;
    while (index < ChildCount() && (!GetChild(index) || GetChild(index)->GetId() != id))
      ++index;
    if (index == ChildCount())
      continue; // a column the layout names twice, or one not shown
    if (const XiControl child = GetChild(index); index != position && child->IsKindOf(XiColumnImp::StaticClassId())) {
      static_cast<XiColumnImp&>(*child).MoveTo(position, false);
      moved = true;
    }
    ++position;
  }
  if (GetFixedColumns() != fixed)
    SetFixedColumns(fixed);
  return moved;
}

void XiBrListImp::AttachXiObject(XI_OBJ* object) {
  XiBrAbstractListImp::AttachXiObject(object);
  if (!object || pendingColumnOrder_.empty())
    return;
  const std::vector<int32_t> ids = std::move(pendingColumnOrder_);
  pendingColumnOrder_.clear();
  (void)OrderShownColumns(ids);
}

void XiBrListImp::RemoveShownColumn(const XiControl& column) {
  const int32_t id = column->GetId();
  const XiHandle<XiInterfaceImp> owner = column->GetInterface();
  column->Remove();
  if (owner)
    (void)owner->GetIdList().Release(id);
}

void XiBrListImp::WriteState(XiResElementWriter& writer) {
  // A writer that refuses an element leaves it out; the list has nothing to add to that.
  (void)writer.BeginById(kTypeId);
  WriteElement(writer, xi_br_props::kId, XiValue::InitFromLong(GetId()));
  if (view_)
    WriteViewState(writer);
  WriteChildStates(writer, *this);
  WriteSelectionState(writer);
  (void)writer.End(kTypeId);
}

void XiBrListImp::WriteViewState(XiResElementWriter& writer) {
  (void)writer.BeginById(kStateViewId);
  const XiDbRowGroup group = GetRowGroup();
  const XiDbSortOrder order = view_->GetSortOrderRef();
  (void)writer.BeginById(kConfigSortOrderId);
  for (int32_t index = 0; order && index < order->ColumnCount(); ++index) {
    const XiDbOrderColumn& column = order->ColumnAt(index);
    const int32_t rowIndex = column->GetPosition()->GetRowIndex();
    const int32_t columnIndex = column->GetPosition()->GetColumnIndex();
    const XiDbRow row = group && rowIndex >= 0 && rowIndex < group->AccessRowCount()
                            ? group->AccessRowAt(rowIndex)->GetRow()
                            : XiDbRow();
    (void)writer.BeginById(kStateSortColumnId);
    if (row && columnIndex >= 0 && columnIndex < row->GetColumnCount())
      WriteElement(writer, kStateNameId, XiValue::InitFromText(row->ColumnAt(columnIndex)->GetName().GetText()));
    WriteElement(writer, kConfigRowIndexId, XiValue::InitFromLong(rowIndex));
    WriteElement(writer, kConfigColumnIndexId, XiValue::InitFromLong(columnIndex));
    WriteElement(writer, kConfigDescendingId, XiValue::InitFromBool(column->IsDescending() ? 1 : 0));
    (void)writer.End(kStateSortColumnId);
  }
  (void)writer.End(kConfigSortOrderId);
  if (const XiExpr& filter = view_->GetFilterRef())
    WriteElement(writer, kConfigFilterId,
                 XiValue::InitFromText(filter->GetTextInStyle(XiExprStyle::Description).GetText()));
  XiDbRowGroup position = CopyOfViewGroup();
  int32_t number = 0;
  for (bool more = position && view_->First(position); more; more = view_->Next(position, position)) {
    const XiDbRow row = position->GetMainRow();
    (void)writer.BeginById(kStateRowId);
    WriteElement(writer, kConfigRowIndexId, XiValue::InitFromLong(++number));
    if (row && selectionTable_ && IsRecordSelected(*row))
      (void)writer.BeginById(kStateRowSelectedId);
    for (int32_t column = 0; row && column < row->GetColumnCount(); ++column)
      WriteElement(writer, kStateValueId, row->ColumnAt(column)->GetValue());
    (void)writer.End(kStateRowId);
  }
  (void)writer.End(kStateViewId);
}

void XiBrListImp::WriteSelectionState(XiResElementWriter& writer) {
  XiBrSelectedCells cells(*this);
  LM_RECORD* lm = ListManagerOf(*this);
  if (!cells.IsValid() || !lm)
    return;
  if (lm->selection_kind == LM_SEL_ROWS) {
    std::vector<int32_t> rows;
    cells.RowsReset();
    for (int32_t row = cells.NextRow(); row >= 0; row = cells.NextRow())
      rows.push_back(row);
    if (rows.empty())
      return;
    std::sort(rows.begin(), rows.end());
    (void)writer.BeginById(kStateSelectionId);
    for (const int32_t row : rows)
      WriteElement(writer, kStateSelectedRowId, XiValue::InitFromLong(row));
    (void)writer.End(kStateSelectionId);
    return;
  }
  if (lm->selection_kind != LM_SEL_CELLS && lm->selection_kind != LM_SEL_COLUMNS)
    return;
  const std::vector<std::pair<int32_t, int32_t>> selected = SelectedCellsByColumn(cells, lm_get_nbr_rows(lm));
  if (selected.empty())
    return;
  // Whole columns when the first selected column's rows run from the first loaded row through the last.
  const int32_t firstColumn = selected.front().first;
  int32_t run = 0;
  for (const auto& [column, row] : selected)
    if (column == firstColumn && row == run)
      ++run;
  const bool wholeColumns = run == lm_get_nbr_rows(lm);
  (void)writer.BeginById(kStateSelectionId);
  int32_t number = 0, lastColumn = -1;
  for (const auto& [column, row] : selected) {
    if (wholeColumns) {
      if (column != lastColumn)
        WriteElement(writer, kStateSelectedColumnId, XiValue::InitFromLong(column));
      lastColumn = column;
      continue;
    }
    (void)writer.BeginById(kStateCellId);
    WriteElement(writer, kStateCellNumberId, XiValue::InitFromLong(++number));
    WriteElement(writer, kStateSelectedRowId, XiValue::InitFromLong(row));
    WriteElement(writer, kStateSelectedColumnId, XiValue::InitFromLong(column));
    (void)writer.End(kStateCellId);
  }
  (void)writer.End(kStateSelectionId);
}

void XiBrListHookImp::SaveState(XiResElementWriter& writer) {
  // The configuration holds a filter expression, which only a node writer takes.
  if (auto* nodes = dynamic_cast<XiResNodeWriter*>(&writer))
    list_->WriteConfig(*nodes);
}

void XiBrListHookImp::RestoreState(XiResNodeReader& reader, int32_t) {
  list_->ReadConfigEntries(reader, XiBrListImp::ConfigOptions{true});
}
