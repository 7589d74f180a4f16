// A list as the source of a drag of its rows and as a drop target. The
// drop rows (a row group over the view's main table) hold the row under the
// pointer, or the row a drag starts on: the drag condition and the drop
// targets of the list's definition read it.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/controls/XiBrDragRows.h"
#include "client/browser/lists/XiBrListInternal.h"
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
