// An output line: what a report run hands to its consumer. Control lines
// (clear headers, page break, end of record, end of report) carry a kind and
// a nesting level alone; page headers, page footers and detail lines carry
// their output columns, font, background, text colour and preview marks.
//
// A line measures and draws itself three ways: its height on a paint device
// and its painting with a painter (a column text holding "<!DOCTYPE html" is
// laid out as rich text), and its drawing on a native window (the print
// window of a print job). Column widths are hundredths of an inch; every way
// scales them by the resolution of the device it draws on.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "host/contract/XinContract.h"
#include "reports/engine/XiRwTokenList.h"
#include "xi/XiFont.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <utility>

#include <cstdint>

class QPaintDevice;
class QPainter;

//! Hundredths of an inch in device units at the density (truncating); the
//! product is taken in 32 bits, printer densities overflow 16.
int32_t XiRwScaleHundredths(int32_t unitsPerInch, int32_t hundredths);

//! One printed column: its width in hundredths of an inch, the texts of its
//! tokens for the record it was made for, its alignment, font and colour.
class XiRwOutputColumnImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwOutputColumnImp)
public:
  XiRwOutputColumnImp(uint16_t width, const XiRwTokenList& tokens, int32_t alignment, const QFont& font,
                      const QColor& color)
      : width_(width), tokens_(tokens), alignment_(alignment), font_(font), color_(color) {}

  uint16_t GetWidth() const { return width_; }
  int32_t GetAlignment() const { return alignment_; }
  const QFont& GetFont() const { return font_; }
  const QColor& GetColor() const { return color_; }
  XiString GetText() const { return tokens_ ? tokens_->GetText() : XiString(); }
  //! True when the column holds no token.
  bool IsEmpty() const { return !tokens_ || tokens_->Count() == 0; }
  //! The text a preview shows: the column's text as it was when the preview
  //! took the line (empty until then), so that painting later never reads the
  //! report's fields again.
  const XiString& GetDisplayText() const { return displayText_; }
  void SetDisplayText(const XiString& text) { displayText_ = text; }

private:
  uint16_t width_;
  XiRwTokenList tokens_;
  int32_t alignment_;
  QFont font_;
  QColor color_;
  XiString displayText_;
};

using XiRwOutputColumn = XiHandle<XiRwOutputColumnImp>;

class XiRwOutputLineImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwOutputLineImp)
public:
  enum OutputLineKind : int32_t {
    kPageHeader = 0,
    kPageFooter = 1,
    kDetail = 2,
    kClearHeaders = 3,
    kPageBreak = 4,
    kEndOfRecord = 5,
    kEndOfReport = 6,
  };

  //! A line of the kind and level with the default font, an empty brush and no columns.
  XiRwOutputLineImp(int32_t kind, int16_t nestingLevel) : kind_(kind), nestingLevel_(nestingLevel) {}
  XiRwOutputLineImp(int32_t kind, int16_t nestingLevel, const QFont& font, const QBrush& brush)
      : kind_(kind), nestingLevel_(nestingLevel), font_(font), brush_(brush) {}

  int32_t OutputLineKind() const { return kind_; }
  int16_t NestingLevel() const { return nestingLevel_; }
  const QFont& GetFont() const { return font_; }
  void SetFont(const QFont& font) { font_ = font; }
  const QBrush& GetBrush() const { return brush_; }
  void SetBrush(const QBrush& brush) { brush_ = brush; }
  const QString& GetHeaderName() const { return headerName_; }
  void SetHeaderName(const QString& name) { headerName_ = name; }
  bool IsFooter() const { return footer_ != 0; }
  void SetFooter(bool flag) { footer_ = flag ? 1 : 0; }
  const QColor& GetTextColor() const { return textColor_; }
  void SetTextColor(const QColor& color) { textColor_ = color; }
  int32_t GetColumnCount() const { return columns_.Count(); }
  const XiRwOutputColumn& GetColumn(int32_t index) const { return *columns_.SlotAt(index); }
  XiString GetColumnText(int32_t index) const { return (*columns_.SlotAt(index))->GetText(); }
  void AppendColumn(const XiRwOutputColumn& column) { columns_.Append(column); }

  //! The font metrics of the device the line is drawn on.
  void SetMetrics(int16_t leading, int16_t ascent, int16_t descent);
  //! Maps the native font to the window and takes its metrics there; text
  //! widths are then measured on the window's device.
  void MapToWindow(XinWindow* window);
  int16_t GetLeading() const { return leading_; }
  int16_t GetAscent() const { return ascent_; }
  int16_t GetDescent() const { return descent_; }
  bool IsPendingPrinted() const { return pendingPrinted_ != 0; }
  void SetPendingPrinted(bool flag) { pendingPrinted_ = flag ? 1 : 0; }
  //! The preview's names of the same flag: a detail line done with its record.
  void MarkDone() { pendingPrinted_ = 1; }
  void ClearDone() { pendingPrinted_ = 0; }
  bool IsDone() const { return pendingPrinted_ != 0; }
  void MarkPrintedOnPage() { printedOnPage_ = 1; }
  bool IsPrintedOnPage() const { return printedOnPage_ != 0; }
  void ClearPrintedOnPage() { printedOnPage_ = 0; }
  void SetPreviewRow(int16_t row) { previewRow_ = row; }
  int16_t GetPreviewRow() const { return previewRow_; }
  //! The native font of the line font's size and styles in the default
  //! family, made on first use.
  const XiFont& GetNativeFont() const;

  //! True when every column is empty (also without columns).
  bool IsBlank() const;
  //! The height of the line font.
  int32_t GetFontHeight() const;
  //! The line's height in the units of the device its metrics came from: one
  //! line of the font (leading, ascent and descent once set, else the font
  //! height), times the most lines a word-wrapped column needs at the
  //! density (its text width over its width, rounded up).
  int32_t GetLineHeight(int32_t unitsPerInch) const;
  //! The height the line takes painted on the device; kept per device.
  int32_t MeasureHeight(QPaintDevice* device) const;
  //! Paints the line at the top of the rectangle, its band filled with the
  //! brush; the rectangle's top moves below the line.
  void Paint(QPainter& painter, QRectF& rect) const;
  //! Draws a header, footer or body line on the window at the density, from
  //! the left and top; a background other than white (0xFFFFFF) fills its band.
  void Draw(XinWindow* window, int32_t unitsPerInch, int32_t left, int32_t top, int32_t background) const;

  // The designer's printing names for the same measures and drawing.
  int32_t GetHeight(QPaintDevice* device) const { return MeasureHeight(device); }
  bool IsEmpty() const { return IsBlank(); }
  void Draw(QPainter& painter, QRectF& rect) const { Paint(painter, rect); }

private:
  int32_t DeviceLineHeight() const;
  int32_t TextWidth(const XiString& text) const;

  int32_t kind_;
  int16_t nestingLevel_;
  QFont font_;
  QBrush brush_;
  QString headerName_;
  uint8_t footer_ = 0;
  QColor textColor_{Qt::black};
  XiTypedArray<XiRwOutputColumn> columns_{10};
  uint8_t pendingPrinted_ = 0;
  uint8_t printedOnPage_ = 0;
  int16_t leading_ = 0;
  int16_t ascent_ = 0;
  int16_t descent_ = 0;
  int16_t previewRow_ = 0;
  uint8_t mapped_ = 0;
  mutable XiFont nativeFont_;
  //! The last measured device (its address and densities) and height.
  mutable const QPaintDevice* measuredDevice_ = nullptr;
  mutable std::pair<int32_t, int32_t> measuredDensity_{0, 0};
  mutable int32_t measuredHeight_ = 0;
};

using XiRwOutputLine = XiHandle<XiRwOutputLineImp>;
