// A list as the source of a drag of its rows and as a drop target. The
// drop rows (a row group over the view's main table) hold the row under the
// pointer, or the row a drag starts on: the drag condition and the drop
// targets of the list's definition read it. Rows dragged and dropped inside
// the list manager go into the rows and targets the list names for them.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/controls/XiBrDragRows.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "core/XiStringTableList.h"
#include "framework/resdef/XiResControls.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"

void XiBrListImp::BindDropInfo(XiBrContextImp& context) {
  XiDbTableImp* main = view_ ? view_->GetRowGroup() ? view_->GetRowGroup()->GetMainTable() : nullptr : nullptr;
  if (!dropInfo_ || !main)
    return;
  dropRows_ = XiDbRowGroup(new XiDbRowGroupImp(*main));
  if (!view_->GetName().IsEmpty())
    dropRows_->RenameMainRow(view_->GetName());
  dropRows_->GetContext().SetParent(XiResVariableContext(&context));
  dropInfo_->Bind(dropRows_->GetContext());
}

bool XiBrListImp::CollectDragRows(int32_t row, XiBrDragRowSet& rows) {
  const XiBrListRow* record = RecordAtRow(row);
  if (!record || !record->position || IsNewRowRecord(record) || !dropInfo_ || !dropRows_)
    return false;
  dropRows_->CopyValuesFrom(*record->position);
  const XiExpr condition = dropInfo_->GetDragCondition();
  if (!condition)
    return false;
  const XiValue allowed = condition->Evaluate(dropRows_->GetContext());
  if (!allowed || !allowed.AsBool())
    return false;
  if (KeepsSelection() && selectionTable_) {
    // Every selected row goes, in the selection table's order, whichever row the drag started on.
    const XiDbView selected(new XiDbViewImp(*selectionTable_));
    selected->SetUpdateLock(true);
    XiDbRowGroup walk = selected->GetRowGroup() ? XiDbRowGroup(new XiDbRowGroupImp(*selected->GetRowGroup()))
                                                : XiDbRowGroup();
    for (bool found = walk && selected->First(walk); found; found = selected->Next(walk, walk))
      rows.AddRow(*walk->GetMainRow());
  } else if (PreselectsByKey()) {
    rows.AddRow(*dropRows_->GetMainRow());
  }
  return rows.GetRowCount() > 0;
}

void XiBrListImp::OnRowDragStart(int32_t row) {
  XiBrDragRowSet rows{GetMainTable()};
  if (CollectDragRows(row, rows))
    (void)rows.StartDrag();
}

bool XiBrListImp::PlaceDrag(const XiDragEvent& event, bool& upperHalf) {
  const XiRect area = GetRect();
  if (!dropInfo_ || !dropRows_ || !context_ || !IsShown() || !IsEnabled() || !area.ContainsPoint(event.point))
    return false;
  // The rectangle tried last decides the half: the row's under the pointer, else the last visible
  // row's, else with no visible rows the list's own.
  int32_t top = area.top, bottom = area.bottom;
  const XiBrListRow* found = nullptr;
  LM_RECORD* lm = ListManagerOf(*this);
  int32_t first = 0, last = -1;
  if (lm && lm->nbr_columns > 0 && lm_get_visible_rows(lm, &first, &last) > 0) {
    for (int32_t row = first; row <= last; ++row) {
      XinRect rect{};
      if (!lm_get_cell_rect(&rect, lm, row, 0, 0, 1))
        break;
      top = rect.top;
      bottom = rect.bottom;
      if (event.point.v >= rect.top && event.point.v <= rect.bottom) {
        found = RecordAtRow(row);
        break;
      }
    }
  }
  if (found && found->position && !IsNewRowRecord(found) && found->position->AccessRowCount() > 0)
    dropRows_->AssignMainFrom(*found->position->AccessRowAt(0));
  else if (const XiDbRow main = dropRows_->GetMainRow())
    main->Clear(); // below the rows the targets see an empty row
  upperHalf = event.point.v < (top + bottom) / 2;
  return true;
}

bool XiBrListImp::OnDragOver(XiDragEvent& event) {
  bool upperHalf = false;
  if (!PlaceDrag(event, upperHalf))
    return false;
  event.answer = dropInfo_->DragOver(event, dropRows_->GetContext(), true) ? 1 : 0;
  event.answer3 = upperHalf ? 1 : 0;
  return true;
}

bool XiBrListImp::OnDrop(XiDragEvent& event) {
  bool upperHalf = false;
  if (!PlaceDrag(event, upperHalf))
    return false;
  event.answer3 = upperHalf ? 1 : 0;
  dropInfo_->Drop(event, dropRows_->GetContext(), !upperHalf);
  return true;
}

void XiBrListImp::OnDragLeave() {
  if (dropInfo_)
    XiBrDropInfoImp::ClearCurrentDrop();
  XiBrAbstractListImp::OnDragLeave();
}

// ---- rows dropped inside the list manager

namespace {

constexpr int32_t kRowDropFirstId = 3409;
constexpr int32_t kRowDropSecondId = 3411;
constexpr int32_t kRowDropControlId = 3410;
constexpr int32_t kRowDropFlagIds[] = {3412, 3413, 3170, 3416};
constexpr int32_t kRowDropClearFirstId = 3414;
constexpr int32_t kRowDropActionsId = 3415;

//! The access row 0 of the record's position; empty without one.
XiDbAccessRow FirstAccessRow(const XiBrListRow* record) {
  const XiDbRowGroup& group = record ? record->position : XiDbRowGroup();
  return group && group->AccessRowCount() > 0 ? group->AccessRowAt(0) : XiDbAccessRow();
}

//! Whether the dropped record may go into the row: the same table, or rows of the same shape without one.
bool FitsRow(const XiDbAccessRowImp& row, const XiDbAccessRowImp& dropped) {
  if (row.GetTable() && dropped.GetTable())
    return row.GetTable() == dropped.GetTable();
  return row.IsCompatibleWith(dropped);
}

} // namespace

void XiBrListImp::ReadRowDrop(XiResNodeReader& reader) {
  ReadResElement(reader, [&] {
    const int32_t id = reader.GetPropertyId();
    for (size_t flag = 0; flag < rowDropFlagTargets_.size(); ++flag) {
      if (id == kRowDropFlagIds[flag]) {
        rowDropFlagTargets_[flag].ReadFrom(reader);
        return true;
      }
    }
    switch (id) {
    case kRowDropFirstId: rowDropFirst_.ReadFromNode(reader); return true;
    case kRowDropSecondId: rowDropSecond_.ReadFromNode(reader); return true;
    case kRowDropControlId: rowDropControlTarget_.ReadFrom(reader); return true;
    case kRowDropClearFirstId: rowDropClearsFirst_ = reader.GetBool() ? 1 : 0; return true;
    case kRowDropActionsId: XiResActionGroup::Create(rowDropActions_, reader, readingScope_); return true;
    default: return false;
    }
  });
}

void XiBrListImp::BindRowDrop(XiBrContextImp& context) {
  for (XiBrRowArgument* row : {&rowDropFirst_, &rowDropSecond_}) {
    if (!row->GetName().IsEmpty())
      row->Bind(context, true);
  }
  if (rowDropControlTarget_.GetSourceExpression() && !rowDropControlTarget_.Bind(context))
    rowDropControlTarget_.SetExpression(XiExpr());
  for (XiResActionArgument& target : rowDropFlagTargets_) {
    if (target.GetSourceExpression() && !target.Bind(context))
      target.SetExpression(XiExpr());
  }
  rowDropActions_.BindIfSet(context);
}

void XiBrListImp::OnXi41(const XiControl&, XiFortyOneEvent& event) {
  XiControlImp* named = event.control.Get();
  const XiBrListImp* source =
      named && named->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(named) : nullptr;
  RowDrop drop;
  drop.control = event.control;
  drop.first = source ? source->RecordOf(event.first) : nullptr;
  drop.second = RecordOf(event.second);
  drop.flags = {event.flag1, event.flag2, event.flag3, event.flag4};
  OnRowDrop(drop);
}

void XiBrListImp::OnRowDrop(const RowDrop& drop) {
  if (!context_)
    return;
  if (rowDropClearsFirst_) {
    if (const XiDbRow row = rowDropFirst_.GetMainRow())
      row->Clear();
  } else if (const XiDbAccessRow dropped = FirstAccessRow(drop.first)) {
    const XiDbAccessRow row = rowDropFirst_.GetFirstRow();
    if (row && !FitsRow(*row, *dropped)) {
      XiString text;
      if (XiBrApplication* application = XiBrApplication::Instance())
        application->ShowNote("%s", GetString(text, kMsgRowDropOtherTable).GetText());
      return;
    }
    rowDropFirst_.AssignAccessRow(*dropped);
  }
  const int32_t controlId = drop.control ? drop.control->GetId() : 0;
  if (rowDropControlTarget_.GetExpression())
    (void)rowDropControlTarget_.EvaluateInto(*context_, XiValue::InitFromLong(controlId));
  // The targets take the first, second, fourth and third flag, in their order.
  constexpr size_t kFlagOfTarget[] = {0, 1, 3, 2};
  for (size_t target = 0; target < rowDropFlagTargets_.size(); ++target) {
    if (rowDropFlagTargets_[target].GetExpression())
      (void)rowDropFlagTargets_[target].EvaluateInto(
          *context_, XiValue::InitFromBool(drop.flags[kFlagOfTarget[target]] ? 1 : 0));
  }
  if (!drop.flags[0] && !drop.flags[1]) {
    if (const XiDbAccessRow second = FirstAccessRow(drop.second))
      rowDropSecond_.AssignAccessRow(*second);
  } else if (const XiDbRow row = rowDropSecond_.GetMainRow()) {
    row->Clear();
  }
  (void)rowDropActions_.ExecuteIfSet(*context_, XiValue());
}
