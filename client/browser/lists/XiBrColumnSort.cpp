// A column's part in sorting: its heading as a sort button (ascending on the
// first click, then alternating with descending when the column has a
// descending image), the image that shows its direction, and its sort key (its
// sort fields, else its own field) that the list adds to the sort order.
#include "client/browser/lists/XiBrColumn.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/lists/XiBrList.h"
#include "framework/resdef/XiResProperties.h"
#include "script/actions/XiResAction.h"

namespace {

// The sort images: icon ids and bitmaps of the unsorted, ascending and descending states.
constexpr int32_t kSortIconIds[] = {3435, 3436, 3437};
constexpr int32_t kSortBitmapIds[] = {3453, 3454, 3455};

int32_t IndexOf(const int32_t (&ids)[3], int32_t id) {
  for (int32_t index = 0; index < 3; ++index)
    if (ids[index] == id)
      return index;
  return -1;
}

bool SamePlace(const XiDbArrayPosition& a, const XiDbArrayPosition& b) {
  return a && b && a->GetRowIndex() == b->GetRowIndex() && a->GetColumnIndex() == b->GetColumnIndex();
}

} // namespace

bool XiBrColumnImp::ReadSortImage(XiResNodeReader& reader) {
  const int32_t id = reader.GetPropertyId();
  if (const int32_t icon = IndexOf(kSortIconIds, id); icon >= 0) {
    sortIcons_[icon] = reader.GetLong();
    return true;
  }
  const int32_t bitmap = IndexOf(kSortBitmapIds, id);
  if (bitmap < 0)
    return false;
  ReadResBitmap(reader, ResApplicationName(), sortBitmaps_[bitmap], true);
  return true;
}

bool XiBrColumnImp::HasDescendingImage() const {
  const auto descending = size_t(SortState::Descending);
  return bool(sortBitmaps_[descending]) || sortIcons_[descending] != 0;
}

void XiBrColumnImp::ShowSortState(SortState state) {
  const auto index = size_t(state);
  if (sortBitmaps_[index])
    SetBitmap(sortBitmaps_[index]);
  else
    SetIcon(sortIcons_[index]);
  sortState_ = state;
}

bool XiBrColumnImp::OnHeadingClick(bool clicked) {
  XiBrListImp* list = GetList();
  if (sortable_) {
    // The list's answer is not asked: image and state follow the click in either case.
    if (sortState_ != SortState::Ascending && HasSortKey()) {
      if (list)
        list->SortByColumn(*this, false);
      ShowSortState(SortState::Ascending);
    } else if (sortState_ == SortState::Ascending && HasDescendingImage() && HasSortKey()) {
      if (list)
        list->SortByColumn(*this, true);
      ShowSortState(SortState::Descending);
    }
    if (!headingActions_)
      return false;
  }
  const XiHandle<XiBrColumnImp> before = list ? list->GetClickedColumn() : XiHandle<XiBrColumnImp>();
  if (list)
    list->SetClickedColumn(clicked ? XiHandle<XiBrColumnImp>(this) : XiHandle<XiBrColumnImp>());
  if (!headingActions_ || !list || !list->GetContext())
    return true;
  const XiValue result = XiValue::InitFromBool(1);
  const XiResActionStatus status = headingActions_.ExecuteIfSet(*list->GetContext(), result);
  if (status == XiResActionStatus::Abort || (status == XiResActionStatus::Return && !result.AsBool())) {
    list->SetClickedColumn(before);
    return false;
  }
  return true;
}

bool XiBrColumnImp::OnRowSelect(const XiControl& control, XiRowSelectEvent& event) {
  if (control.Get() != this)
    return XiBrAbstractColumnImp::OnRowSelect(control, event);
  return OnHeadingClick(event.flag1 != 0);
}

void XiBrColumnImp::ResetSortIndicator() {
  if (sortable_)
    ShowSortState(SortState::Unsorted);
}

bool XiBrColumnImp::SyncSortIndicator(const XiDbSortOrderImp* order) {
  if (!order)
    return false;
  if (!sortFields_.empty()) {
    if (order->ColumnCount() < int32_t(sortFields_.size()))
      return false;
    for (size_t index = 0; index < sortFields_.size(); ++index)
      if (!SamePlace(order->ColumnAt(int32_t(index))->GetPosition(), sortFields_[index]))
        return false;
  } else if (!fieldPosition_ || order->ColumnCount() < 1 ||
             !SamePlace(order->ColumnAt(0)->GetPosition(), fieldPosition_)) {
    return false;
  }
  if (!order->ColumnAt(0)->IsDescending())
    ShowSortState(SortState::Ascending);
  else if (HasDescendingImage())
    ShowSortState(SortState::Descending);
  return true;
}

void XiBrColumnImp::AddToSortOrder(XiDbSortOrderImp& order, bool descending) const {
  if (sortFields_.empty()) {
    if (fieldPosition_)
      order.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(fieldPosition_, descending)));
    return;
  }
  for (const XiDbArrayPosition& field : sortFields_)
    order.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(field, descending)));
}
