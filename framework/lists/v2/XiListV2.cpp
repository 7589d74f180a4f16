/*
 * Shows records from a source as rows, drawing everything but the native scroll bars itself. The
 * Fetch methods put rows into a cache kept in the source's order. AssignIds has to run before
 * AttachXiObject, which creates the bars with those ids, lays out the viewports and goes to the
 * first row. Keys and mouse events are passed to the row viewport's cell editor; scroll bar events
 * become commands for the viewports, after which the bar is set again and the list repainted.
 */
#include "framework/lists/v2/XiListV2.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiDrawContext.h"
#include "framework/control/XiIdList.h"
#include "framework/lists/v2/XiLineEdit.h"
#include "framework/lists/v2/XiListV2Draw.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "xi/XiPrefs.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiListV2Imp)

namespace {

constexpr int32_t kHorizontalBarKind = 7;
constexpr int32_t kVerticalBarKind = 8;
constexpr int16_t kScrollControl = 2;
//! The most a 16-bit scroll position counts; larger sources scale the vertical bar down.
constexpr int32_t kBarLimit = 32767;

XiColor SystemColour(int32_t index) {
  return XiColor(uint32_t(XinColorSystemGet(index)));
}

bool IsEmptyRect(const XiRect& rect) {
  return rect.Width() <= 0 || rect.Height() <= 0;
}

} // namespace

XiListV2Imp::XiListV2Imp(int32_t id, const XiRect& rect)
    : XiSelfDrawnImp(id, rect), inactiveBackColour(SystemColour(2)), inactiveTextColour(SystemColour(6)),
      cellBackColour(SystemColour(1)), fillerColour(SystemColour(2)), selectedTextColour(SystemColour(1)) {
  ResetScrollBars();
}

XiListV2Imp::~XiListV2Imp() = default;

void XiListV2Imp::ResetScrollBars() {
  // An id of -1 means that none has been given out yet. The lookups test for id > 0, so a search
  // for -1 does not match a missing bar.
  horizontalBarId_ = verticalBarId_ = -1;
  horizontalBarBuilt_ = verticalBarBuilt_ = 0;
  maximumRowHeight_ = kMaximumRowHeight;
}

// ---- data ----

XiFont XiListV2Imp::GetListFont() {
  return font_ ? font_ : GetFont();
}

void XiListV2Imp::AddColumn(const XiCellSource& column) {
  if (!column)
    return;
  // The position in this vector is the column's cell index, hidden columns included. The visible
  // flag is read here, when the column is added, to fill the second vector.
  allColumns_.push_back(column);
  if (column->visible)
    visibleColumns_.push_back(column);
}

XiCellSourceImp* XiListV2Imp::ColumnAt(int32_t index) const {
  return index >= 0 && index < ColumnCount() ? allColumns_[size_t(index)].Get() : nullptr;
}

XiCellSourceImp* XiListV2Imp::VisibleColumnAt(int32_t index) const {
  return index >= 0 && index < VisibleColumnCount() ? visibleColumns_[size_t(index)].Get() : nullptr;
}

// Rows get their cells from all columns, so an index among the visible ones has to be translated.
// With columns A, B and C and B hidden, visible index 1 is C and gives cell index 2. An index out
// of range gives -1.
int32_t XiListV2Imp::CellIndexOfVisible(int32_t visibleIndex) const {
  const XiCellSourceImp* column = VisibleColumnAt(visibleIndex);
  for (int32_t i = 0; column && i < ColumnCount(); ++i)
    if (allColumns_[size_t(i)].Get() == column)
      return i;
  return -1;
}

XiRowV2 XiListV2Imp::GetRow(int32_t index) const {
  return index >= 0 && index < RowCount() ? rows_[size_t(index)] : XiRowV2();
}

int32_t XiListV2Imp::FindRowIndex(const XiRowV2Imp* row) const {
  for (int32_t i = 0; i < RowCount(); ++i)
    if (rows_[size_t(i)].Get() == row)
      return i;
  return -1;
}

// Gets a record and makes it ready, but leaves putting it into the cache to the caller. The cells
// are created before the row is measured. Without a source or a record the answer is false and the
// cache stays as it was.
bool XiListV2Imp::Fetch(int32_t kind, const XiRowV2& relative, int32_t position, XiRowV2& row) {
  if (!source_)
    return false;
  row = source_->GetRecord(kind, relative, position);
  if (!row)
    return false;
  row->CreateCells(allColumns_);
  row->Measure(GetWindow(), *this, maximumRowHeight_);
  return true;
}

// Rows behind the new one move up by one index, so the row viewport is told in order to keep its
// edit cell on the right row.
void XiListV2Imp::InsertRow(int32_t index, const XiRowV2& row) {
  rows_.insert(rows_.begin() + index, row);
  if (rowViewport_)
    rowViewport_->EditRowInserted(index);
}

bool XiListV2Imp::FetchFirstRow() {
  XiRowV2 row;
  if (!Fetch(XiRecordSourceImp::kFirst, XiRowV2(), 0, row))
    return false;
  InsertRow(0, row);
  return true;
}

// On success the new row is at index + 1 and the given row keeps its index. An index outside the
// cache gives an empty relative row and thus false.
bool XiListV2Imp::FetchNextRow(int32_t index) {
  const XiRowV2 relative = GetRow(index);
  XiRowV2 row;
  if (!relative || !Fetch(XiRecordSourceImp::kNext, relative, 0, row))
    return false;
  InsertRow(index + 1, row);
  return true;
}

// The new row takes over the given index, and the row it was fetched for moves to index + 1. A
// caller that holds on to an index has to allow for that.
bool XiListV2Imp::FetchPreviousRow(int32_t index) {
  const XiRowV2 relative = GetRow(index);
  XiRowV2 row;
  if (!relative || !Fetch(XiRecordSourceImp::kPrevious, relative, 0, row))
    return false;
  InsertRow(index, row);
  return true;
}

int32_t XiListV2Imp::FetchRowAt(int32_t position) {
  XiRowV2 row;
  if (!Fetch(XiRecordSourceImp::kAt, XiRowV2(), position, row))
    return -1;
  int32_t index = 0;
  // If the record is cached already, the new copy is dropped and the cached row's index returned,
  // so the cache does not get the same record twice.
  if (FindRowPosition(row, index))
    return index;
  InsertRow(index, row);
  return index;
}

// Binary search, which relies on the cache being in the source's order. When the record is
// missing, index is where it belongs: for cached records 10, 20, 30 and a new 25, the search looks
// at 20, then at 30, and ends with index 2. With an empty cache or no source, index is 0.
bool XiListV2Imp::FindRowPosition(const XiRowV2& row, int32_t& index) {
  int32_t low = 0, high = RowCount() - 1;
  while (source_ && low <= high) {
    const int32_t middle = (low + high) / 2;
    const int32_t order = source_->Compare(rows_[size_t(middle)], row);
    if (order == XiRecordSourceImp::kSame) {
      index = middle;
      return true;
    }
    if (order == XiRecordSourceImp::kBefore)
      low = middle + 1;
    else
      high = middle - 1;
  }
  index = low;
  return false;
}

void XiListV2Imp::PurgeRows() {
  // Goes from the back, so that erasing a row does not shift those still to be looked at. Rows
  // with a hold count stay; for the others the viewports learn the index that went away.
  for (int32_t i = RowCount() - 1; i >= 0; --i) {
    if (rows_[size_t(i)]->holdCount != 0)
      continue;
    rows_.erase(rows_.begin() + i);
    for (const XiListViewport& viewport : viewports_)
      viewport->RowRemoved(i);
  }
}

// ---- the control ----

XiHandle<XiWindowImp> XiListV2Imp::GetWindow() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  return itf ? itf->GetOwnerWindow() : XiHandle<XiWindowImp>();
}

bool XiListV2Imp::IsControlVisible() {
  return visible_ && IsShown();
}

void XiListV2Imp::Repaint() {
  XinWindow* native = GetNativeWindow();
  if (!native || !GetXiObject())
    return;
  const XiDrawContext context(GetWindow());
  const XiRect shown = context.ToWindow(GetRect());
  // Only marks the area as needing paint; the painting itself happens in Draw.
  XinWindowRectInvalidate(native, &shown);
}

void XiListV2Imp::SetColor(int32_t part, XiColor color) {
  switch (part) {
  case 0: cellTextColour = color; break;
  case 1: cellBackColour = color; break;
  case 5: inactiveTextColour = color; break;
  case 6: inactiveBackColour = color; break;
  case 7: fillerColour = color; break;
  default: return;
  }
  Repaint();
}

void XiListV2Imp::AddChild(const XiControl& child) {
  XiSelfDrawnImp::AddChild(child);
  if (child)
    AddColumn(XiCellSource(new XiCellSourceImp(child->GetId())));
}

// The bars are not controls of their own, so the id of either one leads to the list.
XiHandle<XiImp> XiListV2Imp::FindPart(int32_t id) {
  if (id > 0 && (id == horizontalBarId_ || id == verticalBarId_))
    return XiHandle<XiImp>(this);
  return {};
}

XiControl XiListV2Imp::FindControl(int32_t id) {
  if (id > 0 && (id == horizontalBarId_ || id == verticalBarId_))
    return XiControl(this);
  return XiSelfDrawnImp::FindControl(id);
}

void XiListV2Imp::AssignIds(XiIdListImp& list) {
  XiSelfDrawnImp::AssignIds(list);
  // Takes an id only for a bar that is switched on and has none yet, so a second call keeps the
  // ids given before.
  if (horizontalScrollBar != 0 && horizontalBarId_ < 1)
    horizontalBarId_ = list.TakeNextId();
  if (verticalScrollBar && verticalBarId_ <= 0)
    verticalBarId_ = list.TakeNextId();
}

void XiListV2Imp::SetVisible(bool visible) {
  XiSelfDrawnImp::SetVisible(visible);
  visible_ = visible;
  // The bars are native windows of their own and do not follow the list's visibility by
  // themselves.
  if (verticalBar_)
    XinWindowShow(verticalBar_, visible ? 1 : 0);
  if (horizontalBar_)
    XinWindowShow(horizontalBar_, visible ? 1 : 0);
}

void XiListV2Imp::AttachXiObject(XI_OBJ* object) {
  XiSelfDrawnImp::AttachXiObject(object);
  // Attaching starts afresh: old viewports and cached rows are dropped before new ones are made.
  viewports_.clear();
  rows_.clear();
  const XiRect r = GetRect();
  // The rectangles take top, left, bottom, right and keep a border of 2. For a list of 0, 0, 100,
  // 200 with both bars 16 thick, the vertical bar is 2, 182, 82, 198, the horizontal one 82, 2,
  // 98, 182, the corner 82, 182, 98, 198, and 2, 2, 82, 182 is left for the viewports.
  XiRect area = r.Inflated(-2);
  const int32_t barWidth = int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH));
  const int32_t barHeight = int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT));
  const bool horizontal = horizontalScrollBar != 0;
  int32_t bottom = r.bottom - 2;
  const int32_t right = r.right - 2;
  cornerRect_ = XiRect();
  if (verticalScrollBar) {
    area.right -= barWidth;
    if (horizontal) {
      bottom -= barHeight;
      cornerRect_ = XiRect(bottom, right - barWidth, r.bottom - 2, right);
    }
    verticalBar_ = MakeScrollBar(verticalBarId_, kVerticalBarKind, XiRect(r.top + 2, right - barWidth, bottom, right),
                                 IsControlVisible());
    verticalBarBuilt_ = 1;
  }
  if (horizontal) {
    area.bottom -= barHeight;
    const XiRect place(r.bottom - 2 - barHeight, r.left + 2, r.bottom - 2,
                       r.right - 2 - (verticalScrollBar ? barWidth : 0));
    horizontalBar_ = MakeScrollBar(horizontalBarId_, kHorizontalBarKind, place, IsControlVisible());
    horizontalBarBuilt_ = 1;
  }
  rowViewport_ = XiHandle<XiListRowViewportImp>(new XiListRowViewportImp());
  if (!headingsHidden) {
    int32_t tallest = 0;
    for (const XiCellSource& column : visibleColumns_)
      tallest = std::max(tallest, column->headingHeight);
    const XiListViewport heading(new XiListHeadingViewportImp());
    // The heading is as high as the tallest visible column heading plus 2, and the rows begin
    // right below it. With a tallest heading of 20, an area that started at 2 gives the rows a top
    // of 24.
    heading->SetRect(XiRect(area.top, area.left, area.top + tallest + 2, area.right));
    area.top += tallest + 2;
    viewports_.push_back(heading);
    (void)heading->GoToFirstColumn(*this);
  }
  rowViewport_->SetRect(area);
  viewports_.push_back(XiListViewport(rowViewport_.Get()));
  (void)rowViewport_->GoToFirstRow(*this);
  // Comes last because the bars take their range and position from the rows and columns the
  // viewports now show.
  UpdateScrollBars();
}

void XiListV2Imp::Draw(const XiRect&) {
  if (!IsControlVisible())
    return;
  const XiHandle<XiWindowImp> window = GetWindow();
  XiDrawContext context(window);
  if (!context.GetNativeWindow())
    return;
  const XiRect r = GetRect();
  xilistv2::SetPen(context, 1, XiColor::kDefault);
  xilistv2::SetBrush(context, 0, XiColor::kDefault);
  xilistv2::FillRect(context, r);
  xilistv2::FillRect(context, r.Inflated(-1));
  if (!IsEmptyRect(cornerRect_))
    xilistv2::Fill(context, cornerRect_, fillerColour);
  for (const XiListViewport& viewport : viewports_)
    viewport->Draw(window, *this, r);
}

// ---- events ----

bool XiListV2Imp::OnFocusLeave(XiFocusLeaveEvent&) {
  if (rowViewport_) {
    rowViewport_->EndEdit(*this);
    Repaint();
  }
  return true;
}

bool XiListV2Imp::OnFocusEnter(const XiControl&) {
  if (!rowViewport_)
    return true;
  // At the last cell the move fails and the edit cell stays put; the editor still
  // opens there (BeginEdit itself refuses a cell outside the cached rows).
  (void)rowViewport_->MoveEditCell(*this, XiListViewportImp::kNext);
  rowViewport_->BeginEdit(*this);
  UpdateScrollBars();
  return true;
}

bool XiListV2Imp::OnChar(const XiControl&, XiCharEvent& event) {
  if (!rowViewport_)
    return false;
  if (event.code == XinKeyTab || event.code == XinKeyBackTab) {
    // Editing has to end while the edit cell is still the one the text was typed in. Only then
    // does the edit cell move, and a new editor opens on it.
    rowViewport_->EndEdit(*this);
    const int32_t direction = event.code == XinKeyTab ? XiListViewportImp::kNext : XiListViewportImp::kPrevious;
    (void)rowViewport_->MoveEditCell(*this, direction);
    rowViewport_->BeginEdit(*this);
    UpdateScrollBars();
    return false;
  }
  if (const XiLineEdit editor = rowViewport_->GetEditor())
    (void)editor->KeyPressed(event);
  return false;
}

bool XiListV2Imp::OnNativeControl(XiControlEvent& event) {
  const bool vertical = event.id == verticalBarId_ && verticalBarBuilt_;
  const bool horizontal = event.id == horizontalBarId_ && horizontalBarBuilt_;
  if (!vertical && !horizontal)
    return true;
  int32_t command = -1;
  // Actions 5 and 6 are both treated as a move of the thumb. An action not listed here leaves the
  // list as it is.
  switch (event.scrollAction) {
  case 1: command = kLineBack; break;
  case 2: command = kLineForward; break;
  case 3: command = kPageBack; break;
  case 4: command = kPageForward; break;
  case 5:
  case 6: command = kThumb; break;
  default: return true;
  }
  // The position is read as an unsigned 16-bit number, so -25536 counts as 40000. Only the thumb
  // command makes use of it.
  const int32_t position = int32_t(uint16_t(event.scrollPosition));
  if (vertical)
    ScrollVertically(command, ThumbToPosition(position));
  else
    ScrollHorizontally(command, position);
  return true;
}

namespace {

// Passes the event on if an editor is open. The editor's own answer is dropped, so the result is
// true with or without one.
template <class Call> bool ToEditor(XiListRowViewportImp* viewport, Call call) {
  if (viewport)
    if (const XiLineEdit editor = viewport->GetEditor())
      (void)call(*editor);
  return true;
}

} // namespace

bool XiListV2Imp::OnMouseUp(XiMouseEvent& event) {
  return ToEditor(rowViewport_.Get(), [&](XiLineEditImp& editor) { return editor.OnMouseUp(event); });
}

bool XiListV2Imp::OnMouseDown(XiMouseEvent& event) {
  return ToEditor(rowViewport_.Get(), [&](XiLineEditImp& editor) { return editor.OnMouseDown(event); });
}

bool XiListV2Imp::OnMouseDouble(XiMouseEvent& event) {
  return ToEditor(rowViewport_.Get(), [&](XiLineEditImp& editor) { return editor.OnMouseDoubleClick(event); });
}

bool XiListV2Imp::OnMouseMove(XiMouseEvent& event) {
  return ToEditor(rowViewport_.Get(), [&](XiLineEditImp& editor) { return editor.OnMouseMove(event); });
}

void XiListV2Imp::OnSize(XiSizeEvent& event) {
  if (event.minimized || (!followBottom && !followRight))
    return;
  XiRect r = GetRect();
  // The window's new height and width serve directly as the bottom and right edges; top and left
  // stay, so the list stretches and does not move.
  if (followBottom)
    r.bottom = event.height;
  if (followRight)
    r.right = event.width;
  // The base SetBottom/SetRight only raise warning 18107 once the control is created.
  XiSelfDrawnImp::SetRect(r, true);
}

void XiListV2Imp::OnDestroy() {
  // The edit is ended first, while the bars and the base control are still in place. Clearing the
  // bar pointers and flags then keeps later updates from using windows that are gone.
  if (rowViewport_)
    rowViewport_->EndEdit(*this);
  verticalBar_ = horizontalBar_ = nullptr;
  verticalBarBuilt_ = horizontalBarBuilt_ = 0;
  XiSelfDrawnImp::OnDestroy();
}

// ---- scrolling ----

void XiListV2Imp::UpdateScrollBars() {
  UpdateVerticalScrollBar();
  UpdateHorizontalScrollBar();
  Repaint();
}

void XiListV2Imp::ScrollVertically(int32_t command, int32_t position) {
  for (const XiListViewport& viewport : viewports_) {
    switch (command) {
    case kLineBack: (void)viewport->ScrollRows(*this, -1); break;
    case kLineForward: (void)viewport->ScrollRows(*this, 1); break;
    case kPageBack: (void)viewport->PageUp(*this); break;
    case kPageForward: (void)viewport->PageDown(*this); break;
    case kThumb: (void)viewport->GoToPosition(*this, position); break;
    default: break;
    }
  }
  UpdateVerticalScrollBar();
  Repaint();
}

void XiListV2Imp::ScrollHorizontally(int32_t command, int32_t position) {
  // All viewports get the same command, so the headings stay above their columns.
  for (const XiListViewport& viewport : viewports_) {
    switch (command) {
    case kLineBack: (void)viewport->ScrollColumns(*this, -1); break;
    case kLineForward: (void)viewport->ScrollColumns(*this, 1); break;
    case kPageBack: (void)viewport->PageLeft(*this); break;
    case kPageForward: (void)viewport->PageRight(*this); break;
    case kThumb: (void)viewport->ShowColumn(*this, position); break;
    default: break;
    }
  }
  UpdateHorizontalScrollBar();
  Repaint();
}

int32_t XiListV2Imp::ThumbToPosition(int32_t thumb) {
  // Reverses the scaling of the vertical bar. With a scale of 4, thumb 12500 means position 50000;
  // positions between two multiples of 4 cannot be reached by the thumb.
  return thumb * verticalBarScale_;
}

void XiListV2Imp::UpdateVerticalScrollBar() {
  if (!verticalBarBuilt_ || !verticalBar_ || !source_)
    return;
  const int32_t count = source_->GetCount();
  // The first viewport that has a first row decides the bar's state; those without one are passed
  // over.
  for (const XiListViewport& viewport : viewports_) {
    const XiRowV2 firstRow = viewport->GetFirstVisibleRow(*this);
    if (!firstRow)
      continue;
    const XiRowV2 lastRow = viewport->GetLastVisibleRow(*this);
    if (!lastRow)
      return;
    const int32_t first = source_->GetPosition(firstRow);
    const int32_t last = source_->GetPosition(lastRow);
    const int32_t maximum = std::max(count - 1, 0);
    // Rounds the division up so that the scaled maximum does not exceed the limit. For 100001
    // records the maximum is 100000, the scale 4 and the bar's range 0 to 25000; a first row at
    // 50000 puts the thumb at 12500. Up to a maximum of 32767 the scale is 1.
    verticalBarScale_ = maximum > kBarLimit ? (maximum + kBarLimit - 1) / kBarLimit : 1;
    XinScrollBarSet(verticalBar_, kScrollControl, 0, maximum / verticalBarScale_, (last - first) / verticalBarScale_,
                    first / verticalBarScale_);
    return;
  }
}

void XiListV2Imp::UpdateHorizontalScrollBar() {
  if (!horizontalBarBuilt_ || !horizontalBar_ || viewports_.empty())
    return;
  // The front viewport is the heading if there is one, otherwise the rows; both scroll sideways
  // together, so either can answer.
  const XiListViewport& viewport = viewports_.front();
  const int32_t first = viewport->GetFirstVisibleColumn(*this);
  if (first == -1)
    return;
  const int32_t last = viewport->GetLastVisibleColumn(*this);
  // Counts in visible columns and needs no scaling. With six of them and 2 to 4 showing, the range
  // is 0 to 5, the page size 2 and the position 2.
  XinScrollBarSet(horizontalBar_, kScrollControl, 0, VisibleColumnCount() - 1, last - first, first);
}
