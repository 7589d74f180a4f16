// A column of a framework list, and the row and cell controls over copies of
// the interface layer's row and cell records. The column holds its XI column
// definition before creation and goes to the created XI column afterwards; it
// sizes itself from its heading, its character or pixel widths and the list's
// font, and the list gives it its width in the layout.
#pragma once

#include "framework/control/XiControl.h"
#include "xi/XiObject.h"

#include <cstdint>

class XiListImp;
class XiCellImp;

//! A column of a framework list.
class XiColumnImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiColumnImp, XiControlImp)
public:
  //! The width in characters, the second width (characters + 1) and the heading text.
  XiColumnImp(int32_t id, int32_t width, int32_t secondWidth, const char* heading);
  //! A detached copy of another column's settings (its definition only while it is not created).
  explicit XiColumnImp(const XiColumnImp& other);
  ~XiColumnImp() override = default;

  //! A new cell control holding a copy of the XI cell record (a new object on every call).
  virtual void MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell);
  //! A cell of this column in the row; an empty handle when the column belongs to no created list.
  XiHandle<XiCellImp> GetCell(int32_t row);

  //! Clamped to the minimum and maximum pixel widths when given.
  virtual void SetWidth(int32_t width);
  //! Moves the created column to the position among its list's columns (fixed: among the fixed ones).
  void MoveTo(int32_t position, bool fixed);
  int32_t GetWidth();
  //! Clamped to 1..32766 (warning 18245 outside).
  void SetWidthInCharacters(int32_t characters);
  void SetPixelWidth(int32_t pixels);
  //! Preferred n, minimum n / 2, maximum n + n / 2 characters.
  void SetCharacterWidths(int32_t characters);
  void SetMinimumWidth(int32_t pixels);
  void SetMaximumWidth(int32_t pixels);
  void SetPosition(int32_t position, bool flag);
  //! 0 once created.
  int32_t GetPosition();
  void SetFont(const XiFont& font) override;
  void SetIcon(int32_t resourceId) override;
  //! Keeps the current bitmap when the handle holds none.
  void SetBitmap(const XiHandle<XiBitmapImp>& bitmap) override;
  void SetHeadingCentred(bool on);
  void SetColour1653(XiColor colour);
  void SetColour1654(XiColor colour);
  void SetOption1620(bool on);
  //! Kind 0 (0, 0), 1 (1, 0), else (0, 1).
  void SetOption1551(int32_t kind);
  void SetOption1622(int32_t kind);
  void SetValue1538(int32_t value);
  void SetValue1539(int32_t value);
  void SetOption1657(bool on);
  bool GetOption1657();
  //! 0 to 3; other values are ignored.
  void SetHeadingBitmapPlacement(int32_t placement);
  int32_t GetHeadingBitmapPlacement() const { return headingPlacement_; }
  void SetOption1852(int32_t value);
  int32_t GetOption1852() const { return option1852_; }
  void SetMultiLine(bool on);
  //! True once created.
  bool IsMultiLine();
  void SetOption1740(bool on);
  void SetOption1741(bool on);
  //! 0 top, 1 bottom, 2 centre; others leave it.
  void SetVerticalAlignment(int32_t kind);
  void SetOptionP(bool on);
  virtual void SetOption1548(bool on);
  XiRect GetRect() override;

  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  void ApplyRect() override;
  //! The user resized the column to the event's second word: true when taken (or nothing to do).
  bool OnColumnEvent(const XiControl& control, XiColumnEvent& event) override;
  //! The heading's width and height in the font (headings of several lines split at line feeds).
  void MeasureHeading(const XiFont& font, int32_t& width, int32_t& height);

  int32_t GetAdornmentKind() const { return adornment_; }
  int32_t GetExtraPixels() const { return extra_; }
  int32_t PreferredCharacters() const { return charPreferred_; }
  int32_t MinimumCharacters() const { return charMinimum_; }
  int32_t MaximumCharacters() const { return charMaximum_; }
  int32_t MinimumPixels() const { return minPixels_; }
  int32_t MaximumPixels() const { return maxPixels_; }
  int32_t WidthCap() const { return widthCap_; }
  //! The column definition before creation, else null.
  XI_COLUMN_DEF* ColumnDef() const;

protected:
  //! Subclasses that draw an adornment in their cells: 1, 2 or 3.
  void SetAdornmentKind(int32_t kind) { adornment_ = kind; }

private:
  XI_COLUMN_DEF* DefOrWarn(int32_t code);
  //! Runs the write on the definition before creation; else warns with the code.
  template <typename Write> void WriteDef(int32_t code, Write write) {
    if (XI_COLUMN_DEF* def = DefOrWarn(code))
      write(*def);
  }
  XiListImp* List() const;

  uint8_t optionP_ = 0;
  int32_t adornment_ = 0;
  int32_t charPreferred_ = -1, charMinimum_ = -1, charMaximum_ = -1;
  int32_t pixelWidth_ = 0;
  int32_t minPixels_ = -1, maxPixels_ = -1;
  int32_t extra_ = 0;
  int32_t widthCap_ = 0;
  int32_t headingPlacement_ = 0;
  int32_t option1852_ = 0;
};

//! One row of a list, over a copy of its XI row record.
class XiRowImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiRowImp, XiControlImp)
public:
  //! Copies the record and stands for it: the control's XI object is the copy.
  explicit XiRowImp(const XI_OBJ& row);
  //! Lets go of the copy first, so the interface layer is never asked to delete it.
  ~XiRowImp() override { ForgetXiObject(); }

  //! The row number; -1 when the record names no row.
  int32_t GetRowNumber() const { return row_.type == XIT_ROW ? row_.v.row.row : -1; }
  const XI_OBJ& GetRecord() const { return row_; }
  //! The list the row belongs to (its record's parent).
  XiControl GetList() const { return XiControl(OfObject(row_.parent)); }

private:
  XI_OBJ row_;
};

//! One cell of a list, over a copy of its XI cell record.
class XiCellImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiCellImp, XiControlImp)
public:
  //! Copies the record and stands for it: the control's XI object is the copy.
  explicit XiCellImp(const XI_OBJ& cell);
  //! Lets go of the copy first, so the interface layer is never asked to delete it.
  ~XiCellImp() override { ForgetXiObject(); }

  int32_t GetRowNumber() const { return cell_.v.cell.row; }
  int32_t GetColumnNumber() const { return cell_.v.cell.column; }
  bool IsRowOutside() const { return cell_.v.cell.row_outside != 0; }
  const XI_OBJ& GetRecord() const { return cell_; }
  //! The list that owns the cell.
  XiControl GetListHandle() const { return XiControl(OfObject(cell_.parent)); }
  //! The list's column at the cell's column number.
  XiControl GetColumn() const;
  void SetIcon(int32_t resourceId) override;
  void SetBitmap(const XiHandle<XiBitmapImp>& bitmap) override;

private:
  XI_OBJ cell_;
};
