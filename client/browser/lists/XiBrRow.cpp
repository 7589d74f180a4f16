#include "client/browser/lists/XiBrRow.h"

#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"

#include <algorithm>
#include <cstddef>

XI_DEFINE_IDENTITY(XiBrRowImp)

// The click record: four flag bytes (select, double click, range, add), the column at offset 4, the
// default-action flag at offset 8.
static_assert(offsetof(XiRowSelectEvent, word) == 4 && offsetof(XiRowSelectEvent, flag5) == 8);

XiBrListImp* XiBrRowImp::List() const {
  const XiControl list = GetList();
  return list && list->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(list.Get()) : nullptr;
}

bool XiBrRowImp::OnRowSelect(const XiControl& control, XiRowSelectEvent& event) {
  if (control.Get() != this || !List())
    return XiRowImp::OnRowSelect(control, event);
  return OnClick(event);
}

bool XiBrRowImp::OnClick(const XiRowSelectEvent& event) {
  XiBrListImp* list = List();
  if (!list)
    return true;
  // The list's actions may close the window: the list and this row stay until the click is handled.
  const XiControl self(this);
  const XiControl keepList(list);
  const int32_t row = std::max(0, GetRowNumber());
  const XiControl column = list->GetChild(event.word);
  // The clicked column may take the click (a value stepped, or refused): the focus then stays where it is.
  const bool taken = column && column->IsKindOf(XiBrAbstractColumnImp::StaticClassId()) &&
                     !static_cast<XiBrAbstractColumnImp&>(*column).StepValue(row, list->RecordAtRow(row),
                                                                             event.flag5 != 0);
  if (!taken && !list->FocusRow(row))
    return false;
  if (event.flag2 != 0) {
    list->OnDoubleClick(event.flag5 != 0);
    return false;
  }
  if (taken)
    return false;
  // A list that keeps no selection of its own leaves the click's marks to the list manager: the rows the
  // user marks there are those the list's clipboard copies.
  return list->SelectRow(row, XiRowClick::FromEvent(event)) ||
         list->GetSelectionMode() == XiBrListImp::SelectionMode::None;
}
