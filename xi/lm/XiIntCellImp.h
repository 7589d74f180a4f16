// A cell of a held list row: what the application answered in the cell's
// last request (attributes, colours, font, bitmap, button, tooltip) and the
// cell's text in a buffer of its column's size. Rows make one cell per column.
//
// A cell keeps its text in that buffer rather than in a text-edit engine of its own: only the
// focus cell is ever edited, so the list manager keeps one engine (LmFocus) that takes the cell's
// text, font, colours, alignment and flags when editing starts and hands the text back when it
// stops; a list of many held rows then carries no line tables and carets for cells nobody edits.
// A cell of a column that wraps breaks its text into lines with a text-edit engine made for the
// measure or the paint and let go at once, so its shown lines always start at the text's first.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "host/contract/XinContract.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <string>
#include <vector>

struct LM_RECORD;
struct LM_COLUMN_RECORD;
struct LM_CALLBACK_RECORD;
struct XI_BITMAP;
class XiIntRowImp;

class XiIntCellImp : public XiImp {
  XI_ROOT_IDENTITY(XiIntCellImp)

public:
  XiIntCellImp(XiIntRowImp* row, LM_COLUMN_RECORD* column);
  ~XiIntCellImp() override;
  //! A copy would drop the held bitmap use twice.
  XiIntCellImp(const XiIntCellImp&) = delete;
  XiIntCellImp& operator=(const XiIntCellImp&) = delete;

  int32_t attrib = 0;
  XiFont font;                      //!< empty: the list's font
  int32_t line_height = 0;          //!< computed when first needed
  int32_t fore_color = 0, back_color = 0;
  XinBitmap* bitmap = nullptr;      //!< the native bitmap the cell shows
  XI_BITMAP* bitmap_use = nullptr;  //!< a use of the XI bitmap set on the cell, whose native bitmap it shows
  XinBitmap* button_bitmap = nullptr;
  //! 0 none, 1 and 2 at a side, 3 the whole cell. Kind 3 alone makes a full-button cell: no list
  //! or column definition carries a flag that makes every cell of a column a button.
  int32_t button_kind = 0;
  uint8_t flag_byte = 0;
  int32_t cell_word = 0;
  uint8_t requested = 0;
  XiIntRowImp* row;
  LM_COLUMN_RECORD* column;
  std::string tooltip_text;
  int32_t tooltip_id = 0;

  //! The text, terminated.
  const char* Text() const { return buffer_.data(); }
  //! Replaces the text, cut to the buffer size.
  void SetText(const char* text);
  int32_t BufferSize() const { return int32_t(buffer_.size()) - 1; }
  //! Resizes the buffer, keeping a terminated prefix of the text.
  void SetBufferSize(int32_t size);
  //! The height in pixels the cell needs, at least the row pitch: one line of its font plus 5; in a
  //! column that wraps, the lines its text breaks into (at most the list's minimum rows) times the
  //! line height plus 5, the cell asked for first (without redraw) when held at the row index given.
  int32_t Height(LM_RECORD* lm, int32_t row_index, int32_t column_index);
  //! The width a wrapping column breaks the cell's text at: the column's, less the room of a side
  //! button (its inset from the cell's end included, so that the lines fit the editor's text area)
  //! and of a bitmap drawn beside the text.
  int32_t WrapWidth(const LM_RECORD* lm, int32_t column_index) const;
  //! The lines the text breaks into at the width (1 without a window to measure in).
  int32_t WrappedLines(LM_RECORD* lm, int32_t width) const;
  //! Paints the text broken into lines at the rectangle's width, as many lines as the list's minimum
  //! rows from the first, the rest of the rectangle in the back colour; clipped to the clip.
  void PaintWrapped(LM_RECORD* lm, const XinRect& rect, const XinRect& clip, int32_t fore, int32_t back) const;
  //! Shows the record's native bitmap, holding a use of the record so that it lives as long as
  //! the cell shows it; the use held before is dropped.
  void SetBitmap(XI_BITMAP* record);
  //! The cell's side of a cell request: fills the record, runs the callback, takes the answer.
  void ApplyRequest(LM_RECORD* lm, LM_CALLBACK_RECORD* request);

  //! Places or moves the native tooltip in the list's window; false when no id could be had.
  bool TooltipPlace(LM_RECORD* lm, const XinRect& rect);
  void TooltipRemove(XinWindow* window);

private:
  std::vector<char> buffer_;        //!< buffer size + 1, always terminated
};
using XiIntCell = XiHandle<XiIntCellImp>;
