#include "framework/lists/v2/XiListViewport.h"

#include "framework/lists/v2/XiLineEdit.h"
#include "framework/lists/v2/XiListV2.h"
#include "framework/lists/v2/XiListV2Draw.h"
#include "xi/XiPrefs.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiListViewportImp)
XI_DEFINE_IDENTITY(XiListRowViewportImp)
XI_DEFINE_IDENTITY(XiListHeadingViewportImp)

namespace {

//! The rows or columns that a page command keeps on screen.
int32_t Overlap() {
  return int32_t(xi_get_pref(XI_PREF_FETCH_EXTRA));
}

int32_t ColumnSpan(XiListV2Imp& list, int32_t index) {
  const XiCellSourceImp* column = list.VisibleColumnAt(index);
  return column ? column->width + 1 : 0;
}

int32_t RowSpan(XiListV2Imp& list, int32_t index) {
  const XiRowV2 row = list.GetRow(index);
  return row ? row->height + 1 : 0;
}

bool IsFilled(const XiRect& rect) {
  return rect.Width() > 0 && rect.Height() > 0;
}

} // namespace

// ---- columns ----

void XiViewportColumns::Layout(XiListV2Imp& list, const XiRect& area, int32_t firstColumn, int32_t last,
                               int32_t mode) {
  first = firstColumn;
  lastPartial = 0;
  const int32_t width = area.Width();
  const int32_t count = list.VisibleColumnCount();
  int32_t used = 0;
  for (int32_t i = 0; i < count && i <= last; ++i) {
    if (i < first)
      continue;
    used += ColumnSpan(list, i);
    if (used >= width) {
      last = i;
      break;
    }
  }
  if (mode != XiListViewportImp::kFromBottom)
    for (int32_t next = std::min(last, count - 1) + 1; used < width && next < count; ++next)
      used += ColumnSpan(list, next);
  if (mode != XiListViewportImp::kDownward && first > 0) {
    for (int32_t i = first - 1; i >= 0; --i) {
      const int32_t span = ColumnSpan(list, i);
      if (used + span > width + 1)
        break;
      --first;
      used += span;
    }
    if (mode == XiListViewportImp::kFromBottom) {
      used = 0;
      for (int32_t i = first; i < count; ++i)
        used += ColumnSpan(list, i);
    }
  }
  if (used > width + 1)
    lastPartial = 1;
  used = std::min(used, width);
  rightFiller = XiRect(area.top, area.left + used, area.bottom, area.right);
}

int32_t XiViewportColumns::LastVisible(XiListV2Imp& list, const XiRect& area) const {
  const int32_t count = list.VisibleColumnCount();
  int32_t sum = 0;
  for (int32_t i = std::max(first, 0); i < count; ++i) {
    sum += ColumnSpan(list, i);
    if (sum >= area.Width())
      return i - 1;
  }
  return count - 1;
}

void XiViewportColumns::DrawLines(XiDrawContext& context, XiListV2Imp& list, const XiRect& area, int32_t bottom) const {
  int32_t x = area.left - 1;
  for (int32_t c = first; c < list.VisibleColumnCount(); ++c) {
    x += ColumnSpan(list, c);
    if (x > area.right)
      break;
    xilistv2::Line(context, x, area.top, x, bottom);
  }
}

bool XiViewportColumns::GoToFirst(XiListV2Imp& list, const XiRect& area) {
  first = 0;
  Layout(list, area, 0, 0, XiListViewportImp::kFill);
  return true;
}

bool XiViewportColumns::PageLeft(XiListV2Imp& list, const XiRect& area) {
  const int32_t column = first;
  const int32_t overlap = Overlap();
  if (overlap < 1)
    return false;
  Layout(list, area, column, column + overlap - 1, XiListViewportImp::kFromBottom);
  if (first == column)
    Scroll(list, area, -1);
  return true;
}

bool XiViewportColumns::PageRight(XiListV2Imp& list, const XiRect& area) {
  int32_t last = LastVisible(list, area);
  int32_t next = last - Overlap() + 1;
  if (next > last)
    return false;
  if (next == first)
    ++next;
  last = std::max(last, next);
  Layout(list, area, next, last, XiListViewportImp::kFill);
  return true;
}

bool XiViewportColumns::Show(XiListV2Imp& list, const XiRect& area, int32_t column) {
  Layout(list, area, column, column, XiListViewportImp::kFill);
  return true;
}

bool XiViewportColumns::Scroll(XiListV2Imp& list, const XiRect& area, int32_t delta) {
  int32_t column = first + delta;
  if (column < 0)
    column = 0;
  else if (column >= list.VisibleColumnCount())
    column = std::max(0, list.VisibleColumnCount() - 1);
  Layout(list, area, column, column, XiListViewportImp::kFill);
  return true;
}

// ---- row viewport: rows ----

XiRowV2 XiListRowViewportImp::GetFirstVisibleRow(XiListV2Imp& list) {
  return firstRow_ == -1 ? XiRowV2() : list.GetRow(firstRow_);
}

XiRowV2 XiListRowViewportImp::GetLastVisibleRow(XiListV2Imp& list) {
  if (lastRow_ == -1)
    return {};
  return list.GetRow(lastRowPartial_ ? lastRow_ - 1 : lastRow_);
}

void XiListRowViewportImp::HoldRows(XiListV2Imp& list) {
  if (firstRow_ == -1)
    return;
  for (int32_t i = firstRow_; i <= lastRow_; ++i)
    if (const XiRowV2 row = list.GetRow(i))
      ++row->holdCount;
}

void XiListRowViewportImp::ReleaseRows(XiListV2Imp& list) {
  if (firstRow_ == -1)
    return;
  for (int32_t i = firstRow_; i <= lastRow_; ++i)
    if (const XiRowV2 row = list.GetRow(i))
      --row->holdCount;
}

void XiListRowViewportImp::UpdateRightFiller(XiListV2Imp& list) {
  int32_t x = rect_.left;
  for (int32_t i = 0; i < list.VisibleColumnCount() && x <= rect_.right; ++i)
    if (i >= columns_.first)
      x += ColumnSpan(list, i);
  x = std::min(x, rect_.right);
  columns_.rightFiller = XiRect(rect_.top, x, rect_.bottom, rect_.right);
}

bool XiListRowViewportImp::FetchAbove(XiListV2Imp& list, int32_t& oldFirst, int32_t& oldLast) {
  if (!list.FetchPreviousRow(firstRow_))
    return false;
  if (oldFirst >= firstRow_)
    ++oldFirst;
  if (oldLast >= firstRow_)
    ++oldLast;
  ++lastRow_;
  return true;
}

void XiListRowViewportImp::LayoutRows(XiListV2Imp& list, int32_t first, int32_t last, int32_t mode) {
  int32_t oldFirst = firstRow_, oldLast = lastRow_;
  firstRow_ = first;
  lastRow_ = last;
  lastRowPartial_ = 0;
  const int32_t height = rect_.Height();
  int32_t used = 0;
  for (int32_t i = firstRow_; i <= lastRow_; ++i) {
    if (!list.GetRow(i)) {
      lastRow_ = i - 1;
      break;
    }
    used += RowSpan(list, i);
    if (used >= height) {
      lastRow_ = i;
      break;
    }
  }
  bool endReached = false;
  if (mode != kFromBottom) {
    while (used < height) {
      if (!list.FetchNextRow(lastRow_)) {
        endReached = true;
        break;
      }
      ++lastRow_;
      if (lastRow_ >= firstRow_)
        used += RowSpan(list, lastRow_);
    }
  }
  if (mode != kDownward) {
    while (used < height) {
      if ((oldFirst < firstRow_ && firstRow_ <= oldLast) || firstRow_ >= list.RowCount()) {
        if (!list.GetRow(firstRow_ - 1))
          break;
        --firstRow_;
      } else if (!FetchAbove(list, oldFirst, oldLast)) {
        break;
      }
      const int32_t span = RowSpan(list, firstRow_);
      if ((endReached || mode == kFromBottom) && used + span > height + 1) {
        ++firstRow_;
        break;
      }
      used += span;
    }
  }
  if (mode == kFromBottom) {
    while (used < height) {
      if (lastRow_ >= oldLast && !list.FetchNextRow(lastRow_))
        break;
      if (!list.GetRow(lastRow_ + 1))
        break;
      ++lastRow_;
      used += RowSpan(list, lastRow_);
    }
  }
  if (used > height + 1)
    lastRowPartial_ = 1;
  HoldRows(list);
  UpdateRightFiller(list);
  used = std::min(used, height);
  bottomFiller_ = XiRect(rect_.top + used, rect_.left, rect_.bottom, columns_.rightFiller.left);
}

void XiListRowViewportImp::Relayout(XiListV2Imp& list, int32_t first, int32_t last, int32_t mode) {
  ReleaseRows(list);
  LayoutRows(list, first, last, mode);
  list.PurgeRows();
}

bool XiListRowViewportImp::GoToFirstRow(XiListV2Imp& list) {
  ReleaseRows(list);
  if (list.FetchFirstRow()) {
    list.GetRow(0)->Measure(list.GetWindow(), list, list.GetMaximumRowHeight());
    LayoutRows(list, 0, 0, kDownward);
  } else {
    firstRow_ = lastRow_ = -1;
  }
  list.PurgeRows();
  return true;
}

bool XiListRowViewportImp::PageUp(XiListV2Imp& list) {
  const int32_t overlap = Overlap();
  if (overlap < 1)
    return false;
  if (firstRow_ == -1)
    return true;
  const XiRowV2 before = list.GetRow(firstRow_);
  Relayout(list, firstRow_, firstRow_ + overlap - 1, kFromBottom);
  if (list.GetRow(firstRow_).Get() == before.Get())
    (void)ScrollRows(list, -1);
  return true;
}

bool XiListRowViewportImp::PageDown(XiListV2Imp& list) {
  const int32_t overlap = Overlap();
  if (overlap < 1)
    return false;
  if (firstRow_ == -1)
    return true;
  const int32_t last = lastRowPartial_ ? lastRow_ - 1 : lastRow_;
  int32_t first = last - overlap + 1;
  if (first == firstRow_)
    ++first;
  Relayout(list, first, lastRow_, kFill);
  return true;
}

bool XiListRowViewportImp::GoToPosition(XiListV2Imp& list, int32_t position) {
  ReleaseRows(list);
  const int32_t index = list.FetchRowAt(position);
  if (index == -1) {
    HoldRows(list);
    return false;
  }
  LayoutRows(list, index, index, kFill);
  list.PurgeRows();
  return true;
}

int32_t XiListRowViewportImp::ScrollRows(XiListV2Imp& list, int32_t delta) {
  if (firstRow_ == -1)
    return 0;
  ReleaseRows(list);
  int32_t oldFirst = firstRow_, oldLast = lastRow_;
  const XiRowV2 before = list.GetRow(firstRow_);
  if (delta > 0) {
    LayoutRows(list, firstRow_ + delta, lastRow_, kFill);
  } else {
    for (int32_t i = 0; i < -delta; ++i)
      if (!FetchAbove(list, oldFirst, oldLast))
        break;
    LayoutRows(list, firstRow_, lastRow_, kFill);
  }
  if (list.GetRow(oldFirst).Get() != before.Get())
    oldFirst = list.FindRowIndex(before.Get());
  int32_t moved = 0;
  if (oldFirst >= 0 && firstRow_ > oldFirst) {
    for (int32_t i = oldFirst; i < firstRow_; ++i)
      moved += RowSpan(list, i);
    moved -= 1;
  } else if (oldFirst >= 0 && firstRow_ < oldFirst) {
    for (int32_t i = firstRow_; i < oldFirst; ++i)
      moved += RowSpan(list, i);
    moved = 1 - moved;
  }
  list.PurgeRows();
  return moved;
}

void XiListRowViewportImp::RowRemoved(int32_t index) {
  if (firstRow_ > index)
    --firstRow_;
  if (lastRow_ > index)
    --lastRow_;
  if (editRow_ == index)
    editRow_ = -1;
  else if (editRow_ > index)
    --editRow_;
}

void XiListRowViewportImp::RowInserted(int32_t index) {
  if (firstRow_ >= index)
    ++firstRow_;
  if (lastRow_ >= index)
    ++lastRow_;
}

void XiListRowViewportImp::EditRowInserted(int32_t index) {
  if (editRow_ >= index)
    ++editRow_;
}

// ---- row viewport: columns ----

void XiListRowViewportImp::LayoutColumns(XiListV2Imp& list, int32_t first, int32_t last, int32_t mode) {
  columns_.Layout(list, rect_, first, last, mode);
  // The strip below the rows ends where the columns end.
  bottomFiller_.right = columns_.rightFiller.left;
}

// ---- row viewport: drawing ----

void XiListRowViewportImp::Draw(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, const XiRect&) {
  XiDrawContext context(window);
  const XiRect remembered = context.GetClipRect();
  if (!xilistv2::ClipWithin(context, rect_, remembered))
    return;
  const XiRect& rightFiller = columns_.rightFiller;
  if (IsFilled(rightFiller) || IsFilled(bottomFiller_)) {
    xilistv2::SetPen(context, 0, XiColor::kDefault);
    xilistv2::SetBrush(context, 1, list.fillerColour);
    if (IsFilled(rightFiller))
      xilistv2::FillRect(context, rightFiller);
    if (IsFilled(bottomFiller_))
      xilistv2::FillRect(context, bottomFiller_);
  }
  xilistv2::SetPen(context, 1, XiColor::kDefault);
  if (firstRow_ != -1) {
    int32_t y = rect_.top - 1;
    for (int32_t r = firstRow_; r <= lastRow_; ++r) {
      y += RowSpan(list, r);
      if (y > rect_.bottom)
        break;
      xilistv2::Line(context, rect_.left, y, rightFiller.left, y);
    }
  }
  columns_.DrawLines(context, list, rect_, bottomFiller_.top);
  const int32_t count = list.VisibleColumnCount();
  int32_t x = rect_.left;
  for (int32_t c = columns_.first; c < count && x < rect_.right; ++c) {
    XiCellSourceImp& column = *list.VisibleColumnAt(c);
    const int32_t cellIndex = list.CellIndexOfVisible(c);
    int32_t y = rect_.top;
    for (int32_t r = firstRow_; firstRow_ != -1 && r <= lastRow_ && y < rect_.bottom; ++r) {
      const XiRowV2 row = list.GetRow(r);
      if (!row)
        break;
      const XiRect cellRect(y, x, y + row->height, x + column.width);
      if (XiCellV2Imp* cell = row->CellAt(cellIndex)) {
        if (!cell->fetched)
          row->FetchCell(cellIndex, column);
        if (editor_ && r == editRow_ && c == editColumn_)
          editor_->Draw();
        else
          cell->Draw(window, list, cellRect);
      }
      y = cellRect.bottom + 1;
    }
    x += column.width + 1;
  }
  context.SetClipRect(remembered);
}

// ---- row viewport: editing ----

// A move off either end of the row cache brings the next or previous record into it, and a
// move past the first or last record is refused and undone: an edit cell on a row that is not
// in the cache would have no cell to edit, and the list opens the editor right after each move.
bool XiListRowViewportImp::BoundEditRow(XiListV2Imp& list) {
  if (editRow_ >= list.RowCount()) {
    if (!list.FetchNextRow(list.RowCount() - 1))
      return false;
    editRow_ = list.RowCount() - 1;
    return true;
  }
  if (editRow_ >= 0)
    return true;
  if (!list.FetchPreviousRow(0))
    return false;
  for (const XiListViewport& viewport : list.GetViewports())
    viewport->RowInserted(0);
  editRow_ = 0;
  return true;
}

bool XiListRowViewportImp::MoveEditCell(XiListV2Imp& list, int32_t direction) {
  if (list.RowCount() == 0)
    return false;
  const int32_t oldRow = editRow_, oldColumn = editColumn_;
  if (editRow_ == -1)
    editRow_ = 0;
  const int32_t lastColumn = list.VisibleColumnCount() - 1;
  switch (direction) {
  case kNext:
    if (++editColumn_ > lastColumn) {
      editColumn_ = 0;
      ++editRow_;
    }
    break;
  case kPrevious:
    if (--editColumn_ < 0) {
      editColumn_ = lastColumn;
      --editRow_;
    }
    break;
  case kLeftInRow:
    if (--editColumn_ < 0)
      editColumn_ = lastColumn;
    break;
  case kRightInRow:
    if (++editColumn_ > lastColumn)
      editColumn_ = 0;
    break;
  case kUp: --editRow_; break;
  case kDown: ++editRow_; break;
  default: break;
  }
  if (!BoundEditRow(list)) {
    editRow_ = oldRow;
    editColumn_ = oldColumn;
    return false;
  }
  return true;
}

XiRect XiListRowViewportImp::GetCellRect(XiListV2Imp& list, int32_t row, int32_t column) {
  int32_t left = rect_.left;
  for (int32_t c = columns_.first; c < column; ++c)
    left += ColumnSpan(list, c);
  int32_t top = rect_.top;
  for (int32_t r = std::max(firstRow_, 0); r < row; ++r)
    top += RowSpan(list, r);
  const XiCellSourceImp* source = list.VisibleColumnAt(column);
  const XiRowV2 shown = list.GetRow(row);
  return XiRect(top, left, top + (shown ? shown->height : 0), left + (source ? source->width : 0));
}

void XiListRowViewportImp::StartEditor(XiListV2Imp& list, int32_t row, int32_t column) {
  EndEdit(list);
  const XiRowV2 shown = list.GetRow(row);
  XiCellSourceImp* source = list.VisibleColumnAt(column);
  const int32_t cellIndex = list.CellIndexOfVisible(column);
  XiCellV2Imp* cell = shown ? shown->CellAt(cellIndex) : nullptr;
  if (!cell || !source)
    return;
  if (!cell->fetched)
    shown->FetchCell(cellIndex, *source);
  editor_ = cell->MakeEditor(list, GetCellRect(list, row, column).Inflated(-2));
  editCell_ = XiCellV2(cell);
  if (source->selectOnEdit)
    editor_->SelectAll();
}

// The edit cell is scrolled into view before its editor opens: a Tab past the shown rows or
// columns would otherwise open the editor outside the viewport, where nobody sees the typing.
void XiListRowViewportImp::ShowEditCell(XiListV2Imp& list) {
  const int32_t lastWhole = lastRowPartial_ ? lastRow_ - 1 : lastRow_;
  if (firstRow_ != -1 && (editRow_ < firstRow_ || editRow_ > lastWhole)) {
    int32_t first = editRow_, last = std::max(lastRow_, editRow_);
    if (editRow_ > lastWhole) {
      // The edit row ends the page: as many cached rows above it as fit whole.
      int32_t used = RowSpan(list, editRow_);
      while (first > 0 && used + RowSpan(list, first - 1) <= rect_.Height() + 1)
        used += RowSpan(list, --first);
      last = editRow_;
    }
    Relayout(list, first, last, kFill);
  }
  if (editColumn_ < columns_.first || editColumn_ > columns_.LastVisible(list, rect_))
    for (const XiListViewport& viewport : list.GetViewports())
      (void)viewport->ShowColumn(list, editColumn_);
}

void XiListRowViewportImp::BeginEdit(XiListV2Imp& list) {
  if (editRow_ < 0 || editRow_ >= list.RowCount() || editColumn_ < 0 || editColumn_ >= list.VisibleColumnCount())
    return;
  ShowEditCell(list);
  StartEditor(list, editRow_, editColumn_);
  if (editor_)
    (void)editor_->Activate();
}

void XiListRowViewportImp::EndEdit(XiListV2Imp&) {
  if (!editor_)
    return;
  (void)editor_->Deactivate();
  // The typed text stays in the cell, so that a move back to it (Shift+Tab) finds what was
  // typed: dropping it with the editor would throw the user's input away unseen.
  if (editCell_)
    editCell_->text = editor_->GetText();
  editor_ = XiLineEdit();
  editCell_ = XiCellV2();
}

// ---- heading viewport ----

void XiListHeadingViewportImp::Draw(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, const XiRect&) {
  XiDrawContext context(window);
  const XiRect remembered = context.GetClipRect();
  if (!xilistv2::ClipWithin(context, rect_, remembered))
    return;
  const XiRect& rightFiller = columns_.rightFiller;
  if (IsFilled(rightFiller))
    xilistv2::Fill(context, rightFiller, list.fillerColour);
  xilistv2::SetPen(context, 1, XiColor::kDefault);
  xilistv2::Line(context, rect_.left, rect_.bottom - 2, rightFiller.left, rect_.bottom - 2);
  xilistv2::Line(context, rect_.left, rect_.bottom - 1, rightFiller.left, rect_.bottom - 1);
  columns_.DrawLines(context, list, rect_, rect_.bottom);
  const int32_t count = list.VisibleColumnCount();
  int32_t x = rect_.left;
  for (int32_t c = columns_.first; c < count && x < rect_.right; ++c) {
    XiCellSourceImp& column = *list.VisibleColumnAt(c);
    const XiRect headingRect(rect_.top, x, rect_.bottom - 2, x + column.width);
    column.DrawHeading(window, list, headingRect);
    x = headingRect.right + 1;
  }
  context.SetClipRect(remembered);
}
