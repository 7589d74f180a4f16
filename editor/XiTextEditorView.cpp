/*
 * Lays out the visible part of a text by walking the buffer's pieces from the top line and storing
 * where each row starts, then answers row, column and pixel questions from that table. Layout
 * resets pen and table through BeginLayout, calls NextLine at each newline and ends with the
 * closing entry. The position and point lookups read the table without refreshing it, so they need
 * a layout of the current text first. The caret's row counts from the first visible line, which is
 * why StatusText needs the top line as well.
 */
#include "editor/XiTextEditorView.h"

#include "editor/XiEditBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

//! Calls visit(text, length, start) for each piece of the current list, in order,
//! from the one holding `from` on, until it returns false.
template <typename Visit>
void ForEachPiece(XiEditBufferImp& buffer, int32_t from, Visit visit) {
  const XiDescriptorListInfo* list = buffer.GetCurrentList();
  if (!list || !list->IsInitialized())
    return;
  // The search record's level 0: the last piece ending at or before `from`, and its start.
  const XiEditDescriptor* record = buffer.Locate(from);
  const XiEditDescriptor* before = record->GetForward(0);
  // The preceding piece's start plus its width is where the next piece begins, so visitors get
  // buffer positions although the walk does not start at zero.
  int32_t start = record->GetWidth(0) + before->GetWidth(0);
  for (const XiEditDescriptor* piece = before->GetNext(); piece; piece = piece->GetNext()) {
    if (piece->GetLength() == 0)
      continue;
    if (!visit(piece->GetTextPointer(buffer), piece->GetLength(), start))
      return;
    start += piece->GetLength();
  }
}

} // namespace

bool XiFindLineStart(XiEditBufferImp& buffer, int32_t line, int32_t* start) {
  return buffer.FindLineStart(line, start);
}

void XiTextEditorView::ReserveLineStarts(int32_t count) {
  // Growing zeroes the whole table, so it has to happen before a pass records its first row;
  // BeginLayout calls it with the count already reset.
  if (count > static_cast<int32_t>(lineStarts.size()))
    lineStarts.assign(static_cast<size_t>(count), 0);
}

void XiTextEditorView::RecordLineStart() {
  if (lineStartCount >= static_cast<int32_t>(lineStarts.size()))
    return;
  // Keeps the closing entry from making an empty row: "a\n" records 0 and 2, and the closing
  // entry, again 2, is dropped.
  if (lineStartCount > 0 && lineStarts[static_cast<size_t>(lineStartCount - 1)] == penPos)
    return;
  lineStarts[static_cast<size_t>(lineStartCount++)] = penPos;
}

void XiTextEditorView::BeginLayout(int32_t topLine, int32_t leftColumn, const XiTextMetrics& metrics) {
  penX = textRect.left;
  penY = textRect.top;
  penPos = 0;
  leading = metrics.leading;
  ascent = metrics.ascent;
  descent = metrics.descent;
  lineHeight = std::max(1, leading + ascent + descent);
  charWidth = std::max(1, metrics.charWidth);
  lineStartCount = 0;
  penY -= topLine * lineHeight;
  penX -= leftColumn * charWidth;
  lineStartX = penX;
  // The two extra entries are for a partly visible row and the closing entry. A height of 100 with
  // lines of 16 gives 6 + 2 = 8: seven rows begin inside the area, and the eighth entry closes the
  // last.
  ReserveLineStarts(std::max(0, (textRect.bottom - textRect.top) / lineHeight) + 2);
  if (penY >= textRect.top)
    RecordLineStart();
}

bool XiTextEditorView::NextLine() {
  penX = lineStartX;
  penY += lineHeight;
  if (penY >= textRect.top)
    RecordLineStart();
  return penY < textRect.bottom;
}

int32_t XiTextEditorView::LineStartOfRow(int32_t row) const {
  if (lineStarts.empty())
    return 0;
  const int32_t capacity = static_cast<int32_t>(lineStarts.size());
  row = std::min(std::max(row, 0), capacity - 1);
  if (row >= lineStartCount)
    return lineStartCount > 0 ? lineStarts[static_cast<size_t>(lineStartCount - 1)] : 0;
  return lineStarts[static_cast<size_t>(row)];
}

int32_t XiTextEditorView::RowOfPosition(int32_t position) const {
  if (lineStartCount == 0 || position < lineStarts[0] ||
      position > lineStarts[static_cast<size_t>(lineStartCount - 1)])
    return -1;
  for (int32_t row = 0; row < lineStartCount - 1; ++row) {
    if (position < lineStarts[static_cast<size_t>(row + 1)])
      return row;
  }
  // Reached when the position equals the closing entry, which ends the last row and begins none.
  return -1;
}

bool XiTextEditorView::Layout(XiEditBufferImp& buffer, int32_t topLine, int32_t leftColumn,
                              const XiTextMetrics& metrics) {
  BeginLayout(topLine, leftColumn, metrics);
  int32_t from = 0;
  bool walk = true;
  if (topLine > 0) {
    // The rows above the text area record nothing: start at the top line itself.
    walk = XiFindLineStart(buffer, topLine, &from);
    // When the line does not exist, this is the text's length, from which the closing entry is
    // still worked out below.
    penPos = from;
    if (walk) {
      penY = textRect.top;
      RecordLineStart();
    }
  }
  if (walk) {
    ForEachPiece(buffer, from, [&](const char* text, int32_t length, int32_t pieceStart) {
      if (pieceStart + length <= from)
        return true;
      const char* at = text + std::max(0, from - pieceStart);
      const char* end = text + length;
      while (at < end) {
        const char* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        if (!newline) {
          penPos += static_cast<int32_t>(end - at);
          return true;
        }
        // The added one counts the newline into the row it ends, so the next row starts right
        // behind it.
        penPos += static_cast<int32_t>(newline - at) + 1;
        at = newline + 1;
        if (!NextLine())
          return false;
      }
      return true;
    });
  }
  const int32_t length = buffer.GetLength();
  // Without a final newline the last row is given a virtual one: "abc" records 0 and 4, so the
  // caret position 3 behind the "c" still falls in row 0.
  if (penPos == length && (length == 0 || buffer.GetChar(length - 1) != '\n'))
    ++penPos;
  RecordLineStart();
  return walk;
}

void XiTextEditorView::SetCaret(int32_t position, int32_t row, int32_t column, int32_t goal) {
  caretPos = position;
  caretRow = row;
  caretColumn = column;
  goalColumn = goal;
}

namespace {

//! The characters from position - 1 back to (not counting) the newline before it.
int32_t ColumnBackFrom(XiEditBufferImp& buffer, int32_t position) {
  int32_t column = 0;
  for (int32_t p = position - 1; p >= 0 && buffer.GetChar(p) != '\n'; --p)
    ++column;
  return column;
}

} // namespace

void XiTextEditorView::MoveCaretToPosition(XiEditBufferImp& buffer, int32_t position) {
  caretPos = position;
  caretRow = RowOfPosition(position);
  if (caretRow >= 0) {
    caretColumn = position - lineStarts[static_cast<size_t>(caretRow)];
  } else if (lineStartCount == 0) {
    caretRow = 0;
    caretColumn = ColumnBackFrom(buffer, position);
  } else if (position < lineStarts[0]) {
    // Every newline from the position up to the top row's start is a row further up.
    caretRow = -buffer.CountNewlinesBetween(position, lineStarts[0]);
    caretColumn = ColumnBackFrom(buffer, position);
  } else {
    // Every newline from the closing entry up to the position is a row further down; the
    // column counts from the last of them (or from the closing entry).
    const int32_t last = lineStarts[static_cast<size_t>(lineStartCount - 1)];
    caretRow = lineStartCount - 1 + buffer.CountNewlinesBetween(last, position);
    caretColumn = 0;
    // The walk back stops at the closing entry because a row starts there. With entries 0 and 2
    // for "a\n", a caret at 2 gets row 1 and column 0.
    for (int32_t p = position - 1; p >= last && buffer.GetChar(p) != '\n'; --p)
      ++caretColumn;
  }
  goalColumn = caretColumn;
}

void XiTextEditorView::SetCaretFromVisible(int32_t position) {
  // The caret's position, row and goal column stay as they are; a position outside the visible
  // rows changes nothing.
  const int32_t row = RowOfPosition(position);
  if (row >= 0)
    caretColumn = position - lineStarts[static_cast<size_t>(row)];
}

int32_t XiTextEditorView::PositionFromPoint(XiEditBufferImp& buffer, int32_t x, int32_t y, int32_t* column,
                                            int32_t* row) const {
  const int32_t length = buffer.GetLength();
  *row = std::max(0, (y - textRect.top) / lineHeight);
  if (*row + 1 < lineStartCount) {
    // Half a character width is added so that the column goes to the nearer edge: with a width of
    // 8, an offset of 11 gives column 1 and 12 gives column 2.
    const int32_t start = lineStarts[static_cast<size_t>(*row)];
    const int32_t rowLength = lineStarts[static_cast<size_t>(*row + 1)] - start;
    *column = std::clamp((x - textRect.left + charWidth / 2) / charWidth, 0, rowLength);
    const int32_t before = start + *column - 1;
    // Past the end of a row the caret stays in front of its newline. The test against the length
    // covers the virtual newline, which has no character to read.
    if (*column > 0 && (before >= length || buffer.GetChar(before) == '\n'))
      --*column;
    return start + *column;
  }
  // Below the last row the caret goes to the end of the text shown: behind the last character, or
  // to column 0 of the row after a final newline.
  if (lineStartCount > 1) {
    *row = lineStartCount - 2;
    const int32_t start = lineStarts[static_cast<size_t>(*row)];
    const int32_t next = lineStarts[static_cast<size_t>(*row + 1)];
    *column = next - start;
    if (next - 1 >= length) {
      --*column;
    } else if (buffer.GetChar(next - 1) == '\n') {
      ++*row;
      *column = 0;
      return next;
    }
    return start + *column;
  }
  // No whole row is visible (the pane shows the empty line after a final newline):
  // the start of the top line, not the start of the text.
  *row = 0;
  *column = 0;
  return lineStartCount > 0 ? std::min(lineStarts[0], length) : 0;
}

std::string XiTextEditorView::StatusText(int32_t topLine) const {
  char text[64];
  std::snprintf(text, sizeof text, "Line %d, Col %d", caretRow + topLine + 1, caretColumn);
  std::string status = text;
  if (statusReadOnly)
    status += "  READONLY";
  return status;
}

bool XiTextEditorView::SetReadOnlyShown(bool flag) {
  if (statusReadOnly == flag)
    return false;
  statusReadOnly = flag;
  return true;
}

XinPoint XiTextEditorView::PointBelowCaret(int32_t leftColumn) const {
  const int32_t h = textRect.left + (caretColumn - leftColumn) * charWidth;
  const int32_t v = textRect.top + (caretRow + 1) * lineHeight;
  return XinPoint{std::min(v, textRect.bottom), std::min(h, textRect.right)};
}

std::string XiTextEditorView::DumpLineStarts() const {
  std::string dump = "\n";
  for (int32_t index = 0; index < lineStartCount; ++index)
    dump += std::to_string(lineStarts[static_cast<size_t>(index)]) + "\t";
  return dump + "\n";
}
