/*
 * Keeps the caret, the selection, the scroll positions and the text area in step with an edit
 * buffer, and asks for painting, scrolling and status display through callbacks that may be empty.
 * The buffer calls back into the editor to lay out, move the caret or repaint, so Attach releases
 * the old buffer before it registers with the next. Scrolling and caret moves run Relayout first,
 * so that the view's rows match before the caret is placed. Top lines belong to the active pane,
 * while leftColumn serves both.
 */
#include "editor/XiTextEditorCore.h"

#include "host/native/XinApp.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <sstream>

XiTextEditorCore::XiTextEditorCore() { Attach(XiEditBuffer(new XiEditBufferImp())); }

XiTextEditorCore::~XiTextEditorCore() {
  if (buffer)
    buffer->SetEditor(nullptr);
}

// The buffer handed in must not be null. The old one lets go first, so that it no longer reports
// to this editor.
void XiTextEditorCore::Attach(const XiEditBuffer& newBuffer) {
  if (buffer)
    buffer->SetEditor(nullptr);
  buffer = newBuffer;
  if (buffer->GetCurrentList() == nullptr)
    buffer->Reset();
  buffer->SetEditor(this);
  buffer->SetEditorEditing(false);
}

void XiTextEditorCore::RecomputeLayout() {
  UpdateContentMetrics();
  Relayout();
}

// Clearing the selection comes before Relayout, because its rows are looked up in the layout still
// on screen. A position past the end is pulled back: 50 in a text of 20 characters becomes 20.
void XiTextEditorCore::MoveCaretTo(int32_t position) {
  ClearSelection();
  Relayout();
  view.MoveCaretToPosition(*buffer, std::clamp(position, 0, buffer->GetLength()));
  EnsureCaretVisible();
  ShowStatus();
  CaretOn();
}

void XiTextEditorCore::RepaintAll() {
  contentDirty = true;
  Invalidate(GetRect());
}

void XiTextEditorCore::Invalidate(const XinRect& area) {
  ++repaintCount;
  if (onInvalidate && area.top < area.bottom && area.left < area.right)
    onInvalidate(area);
}

// With rows 10 pixels high and a text area starting at 5, rows 2 to 3 give 25 to 45. Rows below
// the area give an empty rectangle, which Invalidate counts but does not pass on.
void XiTextEditorCore::InvalidateRows(int32_t first, int32_t last) {
  XinRect area = view.textRect;
  const int32_t lineHeight = std::max(1, view.lineHeight);
  if (first >= 0)
    area.top = std::max(area.top, view.textRect.top + first * lineHeight);
  if (last >= 0)
    area.bottom = std::min(area.bottom, view.textRect.top + (last + 1) * lineHeight);
  Invalidate(area);
}

void XiTextEditorCore::SetReadOnly(bool flag) {
  readOnly = flag;
  if (view.SetReadOnlyShown(flag))
    ShowStatus();
}

void XiTextEditorCore::SetBuffer(const XiEditBuffer& newBuffer) {
  Attach(newBuffer);
  upperTopLine = lowerTopLine = leftColumn = 0;
  view.SetCaret(0, 0, 0, 0);
  ShowStatus();
  UpdateContentMetrics();
  RepaintAll();
}

void XiTextEditorCore::Clear() {
  Attach(XiEditBuffer(new XiEditBufferImp()));
  view.SetCaret(0, 0, 0, 0);
  ShowStatus();
  RepaintAll();
}

void XiTextEditorCore::AppendText(const XiString& text) {
  // Asked before appending, while the length still marks the old end.
  const bool endVisible = view.RowOfPosition(buffer->GetLength()) != -1;
  buffer->AppendText(text);
  contentDirty = true;
  if (endVisible)
    RepaintAll();
}

bool XiTextEditorCore::LoadFile(const XiString& path) {
  std::ifstream stream(QFile::encodeName(path.ToQString()).toStdString(), std::ios::binary);
  if (!stream || !buffer->LoadFile(stream, true))
    return false;
  // Set only after a successful read, so a failed load leaves the name that SaveFile writes to.
  fileName = path;
  contentDirty = true;
  return true;
}

bool XiTextEditorCore::SaveFile() {
  if (fileName.IsEmpty())
    return false;
  QSaveFile file(fileName.ToQString());
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const std::string text = buffer->GetText(0, buffer->GetLength());
  // A short or failed write returns before commit, and QSaveFile then discards its temporary file.
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !file.commit())
    return false;
  // Only now is the text on disk: the buffer notes it as saved.
  std::ostringstream saved;
  return buffer->SaveFile(saved);
}

// The upper pane stops at the splitter only when splitPos is positive and inside the rectangle;
// otherwise it takes the full height. With top 0, splitPos 100 and a pane bottom of 180, the upper
// pane ends at 100 and the lower one runs from 107 to 180.
XinRect XiTextEditorCore::GetTextRect() const {
  const XinRect r = GetRect();
  XinRect text{0, r.left + view.leftMargin, 0, r.right - kScrollBarWidth - 1 - view.rightMargin};
  const int32_t paneBottom = r.bottom - hScrollHeight - 1 - view.bottomMargin;
  if (activePane == kUpperPane) {
    text.top = r.top + view.topMargin + 1;
    text.bottom = splitPos > 0 && r.top + splitPos < r.bottom ? r.top + splitPos : paneBottom;
  } else {
    text.top = r.top + splitPos + 7;
    text.bottom = paneBottom;
  }
  return text;
}

void XiTextEditorCore::SetRect(const XinRect& rectangle) {
  // Stored first, because SetBottom and SetRight measure their minimum from rect.top and
  // rect.left.
  rect = rectangle;
  SetBottom(rectangle.bottom);
  SetRight(rectangle.right);
}

void XiTextEditorCore::SetBottom(int32_t y) {
  y = std::max(y, rect.top + 40);
  if (y == bottom)
    return;
  bottom = y;
  metricsStale = true;
}

void XiTextEditorCore::SetRight(int32_t x) {
  // With left 0 and a kept minimumRight of 300, 250 becomes 300; without the flag, 50 becomes 100.
  if (keepMinimumRight && x < minimumRight)
    x = minimumRight;
  else
    x = std::max(x, rect.left + 100);
  if (x == right)
    return;
  right = x;
  metricsStale = true;
}

void XiTextEditorCore::SetMinimumRight(int32_t x) {
  minimumRight = x;
  if (right < x)
    SetRight(x);
}

void XiTextEditorCore::ComputeSize(int32_t* width, int32_t* height) const {
  const int32_t lineHeight = std::max(1, metrics.leading + metrics.ascent + metrics.descent);
  *width = std::max(1, metrics.charWidth) * columns;
  *height = lineHeight * rows;
}

void XiTextEditorCore::Relayout() {
  view.textRect = GetTextRect();
  // An edit may have taken away the lines the pane stood on: it shows the last one then.
  if (!view.Layout(*buffer, GetTopLine(), leftColumn, metrics)) {
    SetTopLine(buffer->CountNewlines());
    view.Layout(*buffer, GetTopLine(), leftColumn, metrics);
  }
  metricsStale = false;
}

// The width is a fixed range, not measured from the text. Ten newlines at 12 pixels a row give a
// height of 168, from which VerticalBar divides back 14 lines.
void XiTextEditorCore::UpdateContentMetrics() {
  const int32_t lineHeight = std::max(1, metrics.leading + metrics.ascent + metrics.descent);
  contentColumns = 1024;
  contentHeight = (buffer->CountNewlines() + 4) * lineHeight;
  contentDirty = false;
}

void XiTextEditorCore::ShowStatus() {
  status = view.StatusText(GetTopLine());
  if (onStatus)
    onStatus(status);
}

int32_t XiTextEditorCore::VisibleRows() const {
  return std::max(1, (view.textRect.bottom - view.textRect.top) / std::max(1, view.lineHeight));
}

void XiTextEditorCore::EnsureCaretVisible() {
  if (view.caretRow < 0 || view.caretRow >= VisibleRows())
    CenterCaretLine();
  // Columns move in steps of 12 so that typing along a long line does not scroll
  // at every character; a half-shown last column counts as shown.
  constexpr int32_t kStep = 12;
  const int32_t charWidth = std::max(1, metrics.charWidth);
  const XinRect r = GetRect();
  const int32_t width = r.right - r.left - (view.leftMargin + view.rightMargin + kScrollBarWidth);
  // With 804 pixels and 8 to a character this gives 101, one more than VisibleColumns, because the
  // last column is half shown. A caret at column 101 then moves start from 0 to 12.
  const int32_t shown = (width + charWidth / 2) / charWidth;
  int32_t start = leftColumn;
  while (view.caretColumn < start)
    start = std::max(0, start - kStep);
  while (view.caretColumn >= start + shown)
    start += kStep;
  if (start != leftColumn)
    ScrollHorizontal(4, start);
}

void XiTextEditorCore::CaretOn() {
  CaretOff();
  view.caretShown = true;
}

// While the caret is not allowed, caretShown is left as it is, so allowing it again brings back a
// caret that was on.
void XiTextEditorCore::CaretOff() {
  if (view.caretShown && view.caretAllowed)
    view.caretShown = false;
}

void XiTextEditorCore::SetCaretWanted(bool flag) {
  if (view.caretWanted == flag)
    return;
  view.caretWanted = flag;
  if (flag)
    CaretOn();
  else
    CaretOff();
}

void XiTextEditorCore::SetCaretAllowed(bool flag) { view.caretAllowed = flag; }

// The anchor argument counts only while none is set. From anchor 5, position 9 selects [5, 9) and
// a later position 2 selects [2, 5), whatever anchor comes with it.
void XiTextEditorCore::SetSelection(int32_t anchor, int32_t position) {
  if (view.selAnchor < 0)
    view.selAnchor = anchor;
  if (view.selAnchor == position) {
    ClearSelection();
    return;
  }
  const int32_t oldStart = view.selStart;
  const int32_t oldEnd = view.selEnd;
  view.selStart = std::min(view.selAnchor, position);
  view.selEnd = std::max(view.selAnchor, position);
  if (oldStart == view.selStart && oldEnd == view.selEnd)
    return;
  // Only the rows whose selection changed are painted again: between the old and
  // the new start, and between the old and the new end.
  int32_t low = oldStart < 0 ? view.selStart : std::numeric_limits<int32_t>::max();
  int32_t high = oldStart < 0 ? view.selEnd : -1;
  // Growing [5, 9) to [5, 14) repaints from 9 to 14. Crossing the anchor to [2, 5) moves both
  // ends, and the two spans merge into 2 to 9.
  if (oldStart >= 0 && oldStart != view.selStart) {
    low = std::min(oldStart, view.selStart);
    high = std::max(oldStart, view.selStart);
  }
  if (oldStart >= 0 && oldEnd != view.selEnd) {
    low = std::min({low, oldEnd, view.selEnd});
    high = std::max({high, oldEnd, view.selEnd});
  }
  InvalidateRows(view.RowOfPosition(low), view.RowOfPosition(high));
}

void XiTextEditorCore::ClearSelection() {
  if (view.selStart >= 0)
    InvalidateRows(view.RowOfPosition(view.selStart), view.RowOfPosition(view.selEnd));
  else if (view.selAnchor >= 0)
    ++repaintCount;
  view.selAnchor = view.selStart = view.selEnd = -1;
}

bool XiTextEditorCore::DeleteSelection() {
  if (!HasSelection())
    return false;
  const int32_t start = view.selStart;
  (void)buffer->Delete(start, view.selEnd - start, true);
  ClearSelection();
  PlaceCaret(start, -1);
  RepaintAll();
  return true;
}

// Unlike MoveCaretTo it keeps the selection and does not turn the caret on. The goal column is set
// after the move so that the move cannot replace it.
void XiTextEditorCore::PlaceCaret(int32_t position, int32_t goal) {
  Relayout();
  view.MoveCaretToPosition(*buffer, std::clamp(position, 0, buffer->GetLength()));
  EnsureCaretVisible();
  if (goal >= 0)
    view.goalColumn = goal;
  ShowStatus();
}

void XiTextEditorCore::Beep() {
  if (onBeep)
    onBeep();
  else
    XinBeep();
}

void XiTextEditorCore::ScrollVertical(int32_t kind, int32_t line) {
  const int32_t page = VisibleRows();
  const int32_t lines[] = {-1, 1, -page, page, 0};
  if (kind < 0 || kind > 4)
    return;
  // At top 30 with 20 visible rows, a page up gives 10; a page down in a text with 35 newlines
  // stops at 35.
  const int32_t wanted = kind == 4 ? line : GetTopLine() + lines[kind];
  const int32_t top = std::clamp(wanted, 0, buffer->CountNewlines());
  const int32_t before = GetTopLine();
  if (top == before)
    return;
  SetTopLine(top);
  Relayout();
  const int32_t goal = view.goalColumn;
  view.MoveCaretToPosition(*buffer, view.caretPos);
  view.goalColumn = goal;
  ShowStatus();
  ScrollTextArea(0, (before - top) * view.lineHeight);
}

void XiTextEditorCore::ScrollTextArea(int32_t dx, int32_t dy) {
  const XinRect& area = view.textRect;
  if (!onScroll || std::abs(dx) >= area.right - area.left || std::abs(dy) >= area.bottom - area.top) {
    RepaintAll();
    return;
  }
  ++repaintCount;
  onScroll(area, dx, dy);
}

int32_t XiTextEditorCore::VisibleColumns() const {
  const XinRect r = GetRect();
  const int32_t width = r.right - r.left - (view.leftMargin + view.rightMargin + kScrollBarWidth);
  return std::max(0, width / std::max(1, metrics.charWidth));
}

void XiTextEditorCore::ScrollHorizontal(int32_t kind, int32_t column) {
  const int32_t visible = VisibleColumns();
  const int32_t last = std::max(0, contentColumns - visible);
  int32_t wanted = leftColumn;
  switch (kind) {
  case 0: wanted = std::max(0, leftColumn - 1); break;
  case 1: wanted = leftColumn + visible < contentColumns ? leftColumn + 1 : std::min(leftColumn, last); break;
  case 2: wanted = std::max(0, leftColumn - (visible - 3)); break;
  case 3: wanted = std::min(leftColumn + (visible - 3), last); break;
  case 4: wanted = std::clamp(column, 0, last); break;
  default: return;
  }
  wanted = std::max(0, wanted);
  if (wanted == leftColumn)
    return;
  const int32_t before = leftColumn;
  leftColumn = wanted;
  // The caret goes off before the pixels move; MoveCaretTo turns it on again after scrolling.
  CaretOff();
  Relayout();
  ScrollTextArea((before - wanted) * view.charWidth, 0);
}

void XiTextEditorCore::CenterCaretLine() {
  const int32_t visible = VisibleRows();
  const int32_t row = view.caretRow;
  if (row >= 0 && row < visible)
    return;
  const int32_t top = GetTopLine();
  // Top 100, 20 visible rows and caret row 25 give a new top of 115 and row 10. Near the start,
  // top 3 with row -2 would give -9, so 0 is used and the row becomes 1.
  int32_t newTop = top + row - visible / 2;
  if (row < 0)
    newTop = std::max(0, newTop);
  SetTopLine(newTop);
  view.caretRow = row - (newTop - top);
  ShowStatus();
  Relayout();
  RepaintAll();
}

// Asking can change state: a top line out of range is moved and the control repainted. GetTextRect
// and GetTopLine work on the active pane, so the asked pane is made active for the calculation and
// the former one restored before Relayout.
XiTextEditorBar XiTextEditorCore::VerticalBar(int32_t pane) {
  const int32_t active = activePane;
  activePane = pane;
  const XinRect text = GetTextRect();
  const int32_t lineHeight = std::max(1, metrics.leading + metrics.ascent + metrics.descent);
  const int32_t visible = std::max(0, (text.bottom - text.top) / lineHeight);
  const int32_t lines = contentHeight / lineHeight;
  const int32_t before = GetTopLine();
  if (GetTopLine() >= lines)
    SetTopLine(std::max(0, lines - visible));
  XiTextEditorBar bar{lines, visible, GetTopLine()};
  if (lines < visible) {
    SetTopLine(0);
    bar = XiTextEditorBar{100, 100, 0};
  }
  const bool moved = GetTopLine() != before;
  activePane = active;
  if (moved) {
    if (pane == activePane)
      Relayout();
    RepaintAll();
  }
  return bar;
}

XiTextEditorBar XiTextEditorCore::HorizontalBar() const {
  return XiTextEditorBar{contentColumns, VisibleColumns(), leftColumn};
}
