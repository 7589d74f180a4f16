// The list's search and positioning: where a record stands among the rows the
// list manager shows, scrolling a record into the list, and finding the first
// record whose text in a column matches a pattern the user typed.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "database/model/XiDbKey.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"

#include <algorithm>

namespace {

bool IsUsableForFocus(XiControlImp& column) {
  return column.IsShown() && !column.HasAttribute(kListNoFocusColumn);
}

} // namespace

XiDbView XiBrListImp::FindViewByName(const XiString& name) const {
  return view_ && !view_->GetName().NotEquals(name) ? view_ : XiDbView();
}

int32_t XiBrListImp::ScrollToRecord(const XiDbRowGroup& position, uint32_t attributes) {
  const XiDbTable main = GetMainTable();
  XI_OBJ* object = GetXiObject();
  LM_RECORD* lm = ListManagerOf(*this);
  if (!main || !position || !lm)
    return 0;
  XiDbRowGroup found = CopyOfViewGroup();
  if (!view_->GoToRecord(position, found))
    return 0;
  // A shown row that holds the record is the answer: nothing moves, the current record stays.
  const XiDbKey key = main->GetPrimaryKey();
  const XiDbRow sought = found->GetMainRow();
  int32_t first = 0, last = -1;
  if (key && sought && lm_get_visible_rows(lm, &first, &last) > 0 && first >= 0) {
    for (int32_t row = first; row <= last; ++row) {
      const XiBrListRow* record = RecordAtRow(row);
      const XiDbRow shown = record && record->position && !IsNewRowRecord(record) ? record->position->GetMainRow()
                                                                                 : XiDbRow();
      if (shown && shown->CompareBySortOrder(key->GetFields(), *sought) == 0)
        return row;
    }
  }
  // The rows are read again from the record on; it becomes the current record.
  SetCurrentRecord(nullptr);
  lm->recwin->Clear();
  const int32_t marked = MarkedAttributes(static_cast<int32_t>(attributes), IsNewRowPosition(found));
  const int32_t index = std::max(0, xi_scroll_rec(object, TakeRecord(found), 0, marked));
  SetCurrentRecord(RecordAtRow(index));
  positionedByPreselection_ = 1;
  return index;
}

int32_t XiBrListImp::UsableFocusColumn(const XiBrColumnImp* column) const {
  int32_t firstUsable = -1;
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (!child || !child->IsKindOf(XiBrColumnImp::StaticClassId()) || !IsUsableForFocus(*child))
      continue;
    if (child.Get() == column)
      return index;
    if (firstUsable < 0)
      firstUsable = index;
  }
  return firstUsable;
}

bool XiBrListImp::SearchRecord(XiBrColumnImp& column, XiBrListRow& record, const XiString& pattern, bool fromCurrent,
                               XiBrColumnImp* focusColumn) {
  if (!view_)
    return false;
  if (!record.position)
    record.position = CopyOfViewGroup();
  bool found = false;
  if (fromCurrent) {
    // After the row of the focus cell, else after the first row the list holds.
    XiBrInterfaceImp* itf = GetBrInterface();
    const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
    const int32_t start =
        focus && focus->IsKindOf(XiCellImp::StaticClassId()) ? static_cast<XiCellImp&>(*focus).GetRowNumber() : 0;
    const XiBrListRow* from = RecordAtRow(start);
    found = from && from->position && !IsNewRowRecord(from) && view_->Next(from->position, record.position);
  } else {
    found = view_->First(record.position);
  }
  const int32_t target = UsableFocusColumn(focusColumn ? focusColumn : &column);
  for (; found; found = view_->Next(record.position, record.position)) {
    // The record's text as the column shows it.
    XiCellRequest cell;
    cell.textWanted = 1;
    record.index = -1;
    column.FillCell(cell, record);
    if (cell.text.MatchesPattern(pattern, 1))
      break;
  }
  if (!found)
    return false;
  const int32_t row = ScrollToRecord(record.position, 0);
  if (row != -1 && target >= 0)
    (void)FocusCell(row, target);
  return true;
}

bool XiBrListImp::SearchAndFocus(XiBrColumnImp* column, const XiString& pattern, bool fromCurrent,
                                 XiBrColumnImp* focusColumn) {
  if (!column)
    return false;
  XiBrListRow record(XiDbRowGroup{});
  return SearchRecord(*column, record, pattern, fromCurrent, focusColumn);
}
