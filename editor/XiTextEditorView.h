// The text editor's view record: caret, selection, margins, font metrics and
// the table of the visible rows' starts, with the layout pass that fills the
// table and the mapping between buffer positions, rows, columns and pixels.
//
//   lineStarts  [ s0 | s1 | ... | s(n-2) | close ]      n = lineStartCount
//   row r spans [lineStarts[r], lineStarts[r+1]), its newline included
//   close       the length when the text ends with a newline, else length + 1
//               (a virtual newline after the last character), or the start of
//               the first row at or below the text area's bottom
//
// Columns count characters, a tab counting one. The layout finds the top
// line's start in the buffer's index of line feeds (no character reads), then
// lays out only from there; the table is the one a walk from position 0 gives.
// A caret above or below the visible rows finds its row the same way.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>
#include <string>
#include <vector>

class XiEditBufferImp;

//! The metrics of the editor's font that the layout needs.
struct XiTextMetrics {
  int32_t leading = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  //! The width of "X".
  int32_t charWidth = 1;
};

struct XiTextEditorView {
  //! 0x00RRGGBB of the text area (the system window colour until set).
  uint32_t backgroundColor = 0xFFFFFFu;
  int32_t topMargin = 4;
  int32_t leftMargin = 4;
  int32_t bottomMargin = 0;
  int32_t rightMargin = 0;
  //! The active pane's text area as last computed.
  XinRect textRect{0, 0, 0, 0};
  int32_t caretPos = 0;
  int32_t caretColumn = 0;
  //! Counted from the active pane's first visible line; negative above it.
  int32_t caretRow = 0;
  int32_t goalColumn = 0;
  int32_t selAnchor = -1;
  int32_t selStart = -1;
  int32_t selEnd = -1;
  bool caretWanted = false;
  bool caretShown = false;
  bool caretAllowed = false;
  bool statusReadOnly = false;
  int32_t penX = 0;
  int32_t lineStartX = 0;
  int32_t penY = 0;
  int32_t penPos = 0;
  int32_t leading = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t lineHeight = 1;
  int32_t charWidth = 1;
  int32_t lineStartCount = 0;
  //! Its size is the table's capacity.
  std::vector<int32_t> lineStarts;

  //! Makes room for n entries when there is less (the contents are not kept).
  void ReserveLineStarts(int32_t count);
  //! Appends penPos unless the last entry already equals it or the table is full.
  void RecordLineStart();
  //! Starts a layout pass with the line `topLine` at the text area's top.
  void BeginLayout(int32_t topLine, int32_t leftColumn, const XiTextMetrics& metrics);
  //! Moves the pen to the next line; true while that line's top lies inside the text area.
  bool NextLine();
  void AdvanceX(int32_t pixels) { penX += pixels; }
  //! The start of the row (the last entry at or beyond the count; 0 without a table).
  int32_t LineStartOfRow(int32_t row) const;
  //! The visible row holding the position, or -1 (the closing entry is in none).
  int32_t RowOfPosition(int32_t position) const;

  //! Lays the text out from the top line (BeginLayout, then the text up to the
  //! first row at or below the text area's bottom, then the closing entry).
  //! False when the top line lies past the last line: the table then holds the
  //! closing entry alone.
  bool Layout(XiEditBufferImp& buffer, int32_t topLine, int32_t leftColumn, const XiTextMetrics& metrics);

  void SetCaret(int32_t position, int32_t row, int32_t column, int32_t goal);
  //! Places the caret at the position, also above or below the visible rows;
  //! the goal column becomes its column.
  void MoveCaretToPosition(XiEditBufferImp& buffer, int32_t position);
  //! Sets the column from the visible row holding the position; nothing when none does.
  void SetCaretFromVisible(int32_t position);
  //! The position nearest the point (x already includes the horizontal scroll),
  //! with its column and row.
  int32_t PositionFromPoint(XiEditBufferImp& buffer, int32_t x, int32_t y, int32_t* column, int32_t* row) const;
  //! "Line %d, Col %d" of the caret, with "  READONLY" when that is shown.
  std::string StatusText(int32_t topLine) const;
  //! Stores the flag; true when it changed.
  bool SetReadOnlyShown(bool flag);
  //! The point below the caret, inside the text area.
  XinPoint PointBelowCaret(int32_t leftColumn) const;
  //! "\n", then "%d\t" for each entry, then "\n".
  std::string DumpLineStarts() const;
};

//! The start of the line (0-based) and whether the text has it: a line past the
//! last one gives false and the length (XiEditBufferImp::FindLineStart).
bool XiFindLineStart(XiEditBufferImp& buffer, int32_t line, int32_t* start);
