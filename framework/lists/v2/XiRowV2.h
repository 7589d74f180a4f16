// The data of the self-drawn list: a row stands for one record and holds one
// cell per column of the list (hidden columns included); a cell keeps its
// text, colours and font metrics and measures, draws and edits itself; a
// cell source is one column: its settings, its heading and the maker of its
// cells. Rows come from a record source (XiRecordSource.h); the list keeps
// only the rows that some viewport shows.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiGeometry.h"
#include "xi/XiFont.h"

#include <array>
#include <cstdint>
#include <vector>

class XiListV2Imp;
class XiLineEditImp;
class XiWindowImp;
class XiBitmapImp;
class XiRowV2Imp;
class XiCellV2Imp;
class XiCellSourceImp;
using XiRowV2 = XiHandle<XiRowV2Imp>;
using XiCellV2 = XiHandle<XiCellV2Imp>;
using XiCellSource = XiHandle<XiCellSourceImp>;
using XiLineEdit = XiHandle<XiLineEditImp>;

//! One column. The fields marked kept are read from resources for the run-time columns; the
//! list itself uses the width, heading, fonts, flags of visibility, activity, centring,
//! wrapping and select-on-edit, and the vertical alignment.
class XiCellSourceImp : public XiImp {
  XI_ROOT_IDENTITY(XiCellSourceImp)
public:
  explicit XiCellSourceImp(int32_t columnId) : id(columnId) {}

  //! A new cell of the row, made with this column.
  XiCellV2 MakeCell(XiRowV2Imp& row);
  //! Paints the heading into the rectangle (window coordinates of the list's interface).
  void DrawHeading(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, const XiRect& rect);

  int32_t id;
  int32_t width = 100;               //!< pixels, without the separator that follows the column
  int32_t headingHeight = 30;
  uint8_t visible = 1;
  uint8_t active = 1;
  uint8_t selectOnEdit = 1;
  uint8_t centredHeading = 1;
  uint8_t wordWrap = 0;
  int32_t verticalAlignment = 0;     //!< 0 top, 1 bottom, 2 centre (single-line cells)
  XiString heading;
  XiFont headingFont;                //!< empty: the list's font
  // Kept: settings 1 to 6, flags 1 to 10, choices 0 to 3, texts and colours 1 and 2 (index 0 unused).
  std::array<int32_t, 7> setting{0, 1, 0, 0, 0, 100, 1};
  std::array<uint8_t, 11> flag{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  std::array<int32_t, 4> choice{0, 0, 2, 0};
  std::array<XiString, 3> text;
  std::array<XiColor, 3> colour{};
  XiFont cellFont;
  XiHandle<XiBitmapImp> bitmap;
};

//! One cell of one row. Colours of 0 mean none: the list's colours apply.
class XiCellV2Imp : public XiImp {
  XI_ROOT_IDENTITY(XiCellV2Imp)
public:
  XiCellV2Imp(XiRowV2Imp* row, const XiCellSource& column) : row_(row), column_(column) {}

  //! The height in pixels; fetches the content first when the row has not supplied it yet.
  int32_t Measure(XiListV2Imp& list, int32_t index);
  void Draw(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, const XiRect& rect);
  //! A new editor over the rectangle with the cell's text, font and colours.
  XiLineEdit MakeEditor(XiListV2Imp& list, const XiRect& rect);

  XiRowV2Imp* GetRow() const { return row_; }
  XiCellSourceImp& GetColumn() const { return *column_; }
  //! The font the cell is drawn in: its own, else the list's.
  XiFont EffectiveFont(XiListV2Imp& list) const;
  int32_t GetHeight() const { return height_; }
  int32_t GetTextHeight() const { return textHeight_; }

  uint8_t inactive = 0;
  uint8_t selected = 0;
  uint8_t fetched = 0;
  XiString text;
  XiColor colourA;                   //!< text colour (background when selected)
  XiColor colourB;                   //!< background colour (text when selected)
  XiFont font;

private:
  void ReadMetrics(const XiFont& font);

  XiRowV2Imp* row_;
  XiCellSource column_;
  int32_t height_ = 0;
  int32_t textHeight_ = 0;
  int32_t ascent_ = 0;
  int32_t leading_ = 0;
};

//! One record of the source.
class XiRowV2Imp : public XiImp {
  XI_ROOT_IDENTITY(XiRowV2Imp)
public:
  //! Fills the cell with that index from the record; the base writes "Dummy".
  virtual void FetchCell(int32_t index, XiCellSourceImp& column);
  //! The row height: its tallest cell, cut to the maximum. The window is not used.
  virtual void Measure(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, int32_t maximum);

  //! Asks each column, in order, for this row's cell.
  void CreateCells(const std::vector<XiCellSource>& columns);
  //! The cell at the index, or null.
  XiCellV2Imp* CellAt(int32_t index) const;

  int32_t holdCount = 0;             //!< viewports that show the row; 0 lets the purge remove it
  int32_t height = 0;
  std::vector<XiCellV2> cells;
};
