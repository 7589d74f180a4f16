/*
 * Keeps the columns of several lists in step through one flat table of column ids, with a row per
 * list and a slot per column position. A column event is turned from the reporting list's id into
 * a position, and that position into the matching id in each other list's row. The order of calls
 * matters: the constructor reads the references, Bind resolves them and makes ListCount nonzero,
 * and BindColumns fills the table from the column definitions. Resync refills it later from the
 * columns the lists then show. Until the table is filled, a synchronising set refuses column
 * events that need a position.
 */
#include "client/browser/lists/XiBrSyncListSet.h"

#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/matrix/XiBrMatrixList.h"
#include "core/XiStringTableList.h"
#include "script/actions/XiResAction.h"

#include <algorithm>

namespace {

XiBrListImp* AsList(const XiBrListArgument& reference) { return static_cast<XiBrListImp*>(reference.GetList()); }

//! The shown column of the list at the child index; null for another kind of child.
XiColumnImp* ShownColumn(const XiBrListImp& list, int32_t index) {
  const XiControl child = list.GetChild(index);
  return child && child->IsKindOf(XiColumnImp::StaticClassId()) ? static_cast<XiColumnImp*>(child.Get()) : nullptr;
}

//! The column's width in pixels; the set sizes every column itself, so nobody else is told.
void SetPixels(XiColumnImp& column, int32_t pixels) {
  if (column.IsKindOf(XiBrAbstractColumnImp::StaticClassId()))
    static_cast<XiBrAbstractColumnImp&>(column).SetPixelWidth(pixels);
  else
    column.SetPixelWidth(pixels);
}

//! Gives the column the other's width in pixels (widths in units would round to whole characters).
void TakePixelWidth(XiColumnImp& column, XiColumnImp& model) {
  // Only the browser's abstract columns are asked for pixels here; another kind of model hands
  // over its width in units.
  if (!model.IsKindOf(XiBrAbstractColumnImp::StaticClassId()))
    return column.SetWidth(model.GetWidth());
  SetPixels(column, static_cast<XiBrAbstractColumnImp&>(model).GetPixelWidth());
}

} // namespace

XiBrSyncListSetImp::XiBrSyncListSetImp(XiResNodeReader& reader) : errorRef_(reader.MakeError()) {
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      if (!ReadProperty(reader))
        (void)reader.ReportUnexpectedProperty(); // reading goes on
    }
  }
  // This counts the references as read, whether or not their lists exist; Bind counts again once
  // the unresolved ones are gone.
  if (lists_.size() < 2) {
    XiString text;
    (void)reader.ReportError(GetString(text, kMsgTooFewLists));
  }
}

bool XiBrSyncListSetImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kListId: {
    auto reference = std::make_unique<XiBrListArgument>();
    reference->ReadFromNode(reader);
    lists_.push_back(std::move(reference));
    return true;
  }
  case kSyncColumnsId: syncColumns_ = reader.GetBool() ? 1 : 0; return true;
  case kKeepRowsId: keepRows_ = reader.GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

XiBrListImp* XiBrSyncListSetImp::ListAt(int32_t index) const {
  // Before Bind the count is 0, so every index gives null.
  return index >= 0 && index < ListCount() ? AsList(*lists_[size_t(index)]) : nullptr;
}

void XiBrSyncListSetImp::Report(int32_t messageId, int32_t code, int32_t id) const {
  XiString text;
  if (errorRef_)
    (void)errorRef_->Report(code, GetString(text, messageId, static_cast<int>(id)));
}

void XiBrSyncListSetImp::ReportColumnError(int32_t messageId) const { Report(messageId, kColumnErrorCode); }

void XiBrSyncListSetImp::Bind(XiBrInterfaceImp& itf) {
  for (const auto& reference : lists_)
    reference->Bind(&itf);
  // Every later loop dereferences ListAt without a test, so no unresolved reference may stay. The
  // index in lists_ is also the row in the id table: with the second of three references dropped,
  // the third list becomes row 1.
  std::erase_if(lists_, [](const auto& reference) { return !reference->GetList(); });
  // Set even when too few lists remain; the later passes test the count themselves.
  bound_ = 1;
  if (lists_.size() < 2) {
    Report(kMsgTooFewLists, kScriptReadErrorCode);
    return;
  }
  if (!keepRows_)
    return;
  for (size_t index = 1; index < lists_.size(); ++index)
    AsList(*lists_[index])->SetSyncPartner(AsList(*lists_[index - 1])->GetId());
}

bool XiBrSyncListSetImp::ContainsList(const XiBrListImp* list) const {
  // The null test comes first because an unresolved reference also gives a null list and would
  // match.
  return list && std::any_of(lists_.begin(), lists_.end(), [list](const auto& reference) {
           return reference->GetList() == list;
         });
}

int32_t XiBrSyncListSetImp::RowOfList(int32_t listId) const {
  for (int32_t index = 0; index < ListCount(); ++index) {
    if (ListAt(index)->GetId() == listId)
      return index;
  }
  return -1;
}

void XiBrSyncListSetImp::ResetIds(int32_t columns) {
  columnCount_ = columns;
  // columnCount_ is the stride IdAt uses, so it changes only together with the table's size. Three
  // lists of 4 columns make 12 slots, and list 2, position 1 is slot 2 * 4 + 1 = 9. A slot left at
  // 0 means no column is known there.
  ids_.assign(size_t(ListCount()) * size_t(columns), 0);
}

void XiBrSyncListSetImp::FollowFirstColumn(XiBrListImp& first, XiBrListImp& list, int32_t position) {
  XiBrColumnImp& model = first.ColumnDefinitionAt(position);
  XiBrColumnImp& column = list.ColumnDefinitionAt(position);
  // The definition and the shown column are separate objects, the shown one being a clone, so the
  // width has to be set on both.
  const int32_t width = model.GetPixelWidth();
  column.SetPixelWidth(width);
  const bool shown = model.IsVisible();
  if (shown == column.IsVisible()) {
    if (!shown)
      return;
    if (const XiControl child = list.FindChildById(column.GetId()); child && child->IsKindOf(XiColumnImp::StaticClassId()))
      SetPixels(static_cast<XiColumnImp&>(*child), width);
    return;
  }
  column.SetShown(shown);
  if (!shown) {
    // Only the shown column leaves the list; its definition stays and can be cloned again.
    if (const XiControl child = list.FindChildById(column.GetId()))
      XiBrListImp::RemoveShownColumn(child);
    return;
  }
  const XiHandle<XiBrColumnImp> copy = column.Clone();
  copy->SetPixelWidth(width);
  list.AddChild(XiControl(copy.Get()));
  // Added at the end, the column goes back to its place among the list's shown columns.
  copy->MoveTo(position, false);
}

void XiBrSyncListSetImp::BindColumns(XiBrInterfaceImp&) {
  if (syncColumns_ && ListCount() > 1) {
    XiBrListImp& first = *ListAt(0);
    // A matrix list makes its columns from its data: it keeps its columns in step only with other matrix lists.
    const bool matrix = first.IsKindOf(XiBrMatrixListImp::StaticClassId());
    // Kinds and counts are checked for all lists before any column is touched, so a refused set
    // changes no widths and fills no table. The return also skips the row checks below.
    for (int32_t index = 1; index < ListCount(); ++index) {
      if (ListAt(index)->IsKindOf(XiBrMatrixListImp::StaticClassId()) != matrix) {
        ReportColumnError(kMsgListKinds);
        return;
      }
    }
    const int32_t columns = first.ColumnDefinitionCount();
    for (int32_t index = 1; index < ListCount(); ++index) {
      if (ListAt(index)->ColumnDefinitionCount() != columns) {
        ReportColumnError(kMsgColumnCounts);
        return;
      }
    }
    ResetIds(columns);
    const int32_t left = first.GetLeftColumn();
    for (int32_t index = 0; index < ListCount(); ++index) {
      XiBrListImp& list = *ListAt(index);
      for (int32_t position = 0; position < columns; ++position) {
        IdAt(index, position) = list.ColumnDefinitionAt(position).GetId();
        if (index > 0)
          FollowFirstColumn(first, list, position);
      }
      if (index > 0)
        list.SetLeftColumn(left);
    }
  }
  if (!keepRows_ || ListCount() < 2)
    return;
  const XiBrListImp& first = *ListAt(0);
  const XiDbView& view = first.GetView();
  for (int32_t index = 1; index < ListCount(); ++index) {
    const XiBrListImp& list = *ListAt(index);
    // The table objects themselves are compared, not their names.
    if (list.GetMainTable().Get() != first.GetMainTable().Get()) {
      Report(kMsgOtherTable, kScriptReadErrorCode, list.GetId());
      return;
    }
    // A list without a view counts as having no filter. Two missing filters agree, one missing
    // filter is a mismatch, and two present ones must be equal.
    const XiExpr mine = view ? view->GetFilterRef() : XiExpr();
    const XiExpr theirs = list.GetView() ? list.GetView()->GetFilterRef() : XiExpr();
    if (bool(mine) != bool(theirs) || (mine && !mine->Equals(theirs))) {
      Report(kMsgOtherFilter, kScriptReadErrorCode, list.GetId());
      return;
    }
  }
}

void XiBrSyncListSetImp::Resync(XiBrInterfaceImp& itf) {
  if (!syncColumns_ || ListCount() < 2)
    return;
  XiBrListImp& first = *ListAt(0);
  // At least one slot per list is kept, since a column count of 0 means to PositionOf that no
  // table exists.
  ResetIds(std::max(1, first.ChildCount()));
  const int32_t left = first.GetLeftColumn();
  for (int32_t index = 0; index < ListCount(); ++index) {
    XiBrListImp& list = *ListAt(index);
    // A differing count must not reach the loop below: if the first list shows 4 columns, position
    // 4 of list 1 would be slot 1 * 4 + 4 = 8, which belongs to list 2. The skipped list's row
    // stays 0, so its column ids are not found until a later resync.
    if (index > 0 && list.ChildCount() != columnCount_) {
      itf.RequestSync(list);
      continue;
    }
    for (int32_t position = 0; position < list.ChildCount(); ++position) {
      const XiControl child = list.GetChild(position);
      IdAt(index, position) = child ? child->GetId() : 0;
      // The first list has no model: its ids are recorded and its widths stay as they are.
      XiColumnImp* model = index > 0 ? ShownColumn(first, position) : nullptr;
      if (XiColumnImp* column = model ? ShownColumn(list, position) : nullptr)
        TakePixelWidth(*column, *model);
    }
    if (index > 0 && list.ChildCount() > left)
      list.SetLeftColumn(left);
  }
}

int32_t XiBrSyncListSetImp::PositionOf(int32_t listId, int32_t columnId) const {
  const int32_t row = RowOfList(listId);
  if (row < 0 || columnCount_ == 0)
    return -1;
  // The search stays inside the list's own row, as another list may use the same id. With 4
  // columns, row 1 covers slots 4 to 7, and an id found in slot 6 is position 2.
  const auto begin = ids_.begin() + ptrdiff_t(row) * columnCount_;
  const auto found = std::find(begin, begin + columnCount_, columnId);
  return found == begin + columnCount_ ? -1 : int32_t(found - begin);
}

template <class Visit>
bool XiBrSyncListSetImp::ForOtherColumns(const XiBrListImp& list, int32_t columnId, Visit visit) const {
  if (!syncColumns_)
    return true;
  const int32_t at = PositionOf(list.GetId(), columnId);
  if (at < 0)
    return false;
  for (int32_t index = 0; index < ListCount(); ++index) {
    // Columns are found by id, not by their present place. A list that lacks the column is passed
    // over, and the event still counts as taken.
    const XiControl child = ListAt(index) == &list ? XiControl() : ListAt(index)->FindChildById(IdAt(index, at));
    if (child && child->IsKindOf(XiColumnImp::StaticClassId()))
      visit(static_cast<XiColumnImp&>(*child));
  }
  return true;
}

// The id table is not reordered by a move. With rows {1, 2, 3} and {11, 12, 13}, moving 3 to the
// front moves 13 as well, and slot 2 still pairs them for the next event.
bool XiBrSyncListSetImp::OnColumnMoved(const XiBrListImp& list, int32_t columnId, int32_t position, bool fixed) {
  return ForOtherColumns(list, columnId, [&](XiColumnImp& column) { column.MoveTo(position, fixed); });
}

bool XiBrSyncListSetImp::OnColumnRemoved(const XiBrListImp& list, int32_t columnId) {
  // The id goes free with the column: a column shown again later registers under it once more.
  return ForOtherColumns(list, columnId,
                         [](XiColumnImp& column) { XiBrListImp::RemoveShownColumn(XiControl(&column)); });
}

// Depends on OnColumnRemoved leaving the ids in the table, which is how a removed column's
// partners are found again. After a Resync the table holds just the columns shown at that time,
// and an id outside it gives false.
bool XiBrSyncListSetImp::OnColumnAdded(const XiBrListImp& list, int32_t columnId) {
  if (!syncColumns_)
    return true;
  const int32_t at = PositionOf(list.GetId(), columnId);
  if (at < 0)
    return false;
  for (int32_t index = 0; index < ListCount(); ++index) {
    XiBrListImp& other = *ListAt(index);
    const int32_t id = IdAt(index, at);
    if (&other == &list || id == 0 || other.FindChildById(id))
      continue;
    const XiHandle<XiBrColumnImp> definition = other.FindColumnById(id);
    if (!definition)
      continue;
    definition->SetShown(true);
    const XiHandle<XiBrColumnImp> copy = definition->Clone();
    other.AddChild(XiControl(copy.Get()));
  }
  return true;
}

bool XiBrSyncListSetImp::OnColumnSized(int32_t listId, int32_t columnId, int32_t width) {
  if (!syncColumns_)
    return true;
  const int32_t position = PositionOf(listId, columnId);
  if (position < 0)
    return false;
  // Unlike the other column events, this one also sets the width in the reporting list.
  for (int32_t index = 0; index < ListCount(); ++index) {
    const XiControl child = ListAt(index)->FindChildById(IdAt(index, position));
    if (child && child->IsKindOf(XiColumnImp::StaticClassId()))
      SetPixels(static_cast<XiColumnImp&>(*child), width);
  }
  return true;
}

bool XiBrSyncListSetImp::OnLeftColumnChanged(const XiBrListImp& list, int32_t leftColumn) {
  // Membership in the set is enough here: no column id is involved, so this works before the id
  // table is filled.
  if (!syncColumns_ || RowOfList(list.GetId()) < 0)
    return false;
  for (int32_t index = 0; index < ListCount(); ++index) {
    XiBrListImp& other = *ListAt(index);
    // The left column is an index from 0: a list showing 4 columns follows to 3 but stays where it
    // is for 4.
    if (&other != &list && other.ChildCount() > leftColumn)
      other.SetLeftColumn(leftColumn);
  }
  return true;
}
