// A report column: one column of a detail line, whose text holds literal
// text and "{expression,picture}" pieces side by side. For a run the column
// parses its text into tokens (Prepare); each time its line runs it makes an
// output column with the tokens' texts for the current record, its width in
// hundredths of an inch, its alignment, font and colour (MakeOutputColumn).
//
// Also the cuts of a text into pieces that fit a width, by characters (the
// text export) or by measured width (output columns), the trimming the
// report lines share, and the font element both columns and detail lines
// read and write.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResElementWriter.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwTokenList.h"
#include "resources/nodes/XiResource.h"

#include <QColor>
#include <QFont>

#include <cstdint>
#include <istream>
#include <ostream>

class XiRwReportDetailImp;
class XiRwReportConsumerImp;
using XiRwReportConsumer = XiHandle<XiRwReportConsumerImp>;

class XiRwReportColumnImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwReportColumnImp)
public:
  enum Alignment : int32_t { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignWrap = 3 };

  //! A new column of the line: as wide as the report's line, the line's font.
  explicit XiRwReportColumnImp(XiRwReportDetailImp* ownerLine);
  //! A column of the line read from the column element under the reader;
  //! children it does not take are reported as unexpected.
  XiRwReportColumnImp(XiRwReportDetailImp* ownerLine, XiResNodeReader& reader);
  //! A copy of every setting of the source, owned by the new line; no tokens.
  XiRwReportColumnImp(const XiRwReportColumnImp& source, XiRwReportDetailImp* ownerLine);
  //! A column of the text, width and alignment, not yet in a line.
  XiRwReportColumnImp(const XiString& text, uint16_t width, int32_t alignment);
  XiRwReportColumnImp& operator=(const XiRwReportColumnImp&) = delete;

  //! The column's text value itself (not a copy).
  const XiValue& GetText() const { return text_; }
  //! Copies the value into the text value.
  void SetText(const XiValue& value);
  XiString GetTextString() const { return text_ ? text_.AsString() : XiString(); }
  uint16_t GetWidth() const { return width_; }
  void SetWidth(uint16_t width) {
    if (width != width_)
      width_ = width;
  }
  int32_t GetAlignment() const { return alignment_; }
  void SetAlignment(int32_t alignment) { alignment_ = alignment; }
  uint16_t GetColumnIndex() const { return columnIndex_; }
  void SetColumnIndex(uint16_t index) { columnIndex_ = index; }
  const QFont& GetFont() const { return font_; }
  void SetFont(const QFont& font) { font_ = font; }
  const QColor& GetColor() const { return color_; }
  void SetColor(const QColor& color) { color_ = color; }
  XiRwReportDetailImp* GetOwnerLine() const { return ownerLine_; }
  void SetOwnerLine(XiRwReportDetailImp* line) { ownerLine_ = line; }
  const XiString& GetErrorText() const { return errorText_; }
  int32_t GetErrorPosition() const { return errorPosition_; }
  const XiRwTokenList& GetTokens() const { return tokens_; }

  //! Parse, then CheckTokens; false with the error text and position set.
  bool Prepare(const XiRwReportConsumer& consumer);
  //! The text into literal and expression tokens.
  bool Parse(const XiRwReportConsumer& consumer);
  //! Binds the aggregates of every expression token to their lines.
  bool CheckTokens();
  //! Empties the tokens.
  void Reset() { tokens_->RemoveAll(); }
  //! The output column for the current record.
  XiRwOutputColumn MakeOutputColumn() const;

  //! The column record: the text with its zero byte, the width, the
  //! alignment; a report older than version 107 has its pictures upgraded.
  bool ReadBinary(std::istream& in);
  bool WriteBinary(std::ostream& out) const;
  //! Element 5027 with the text, width, colour, alignment and font.
  bool WriteText(XiResElementWriter& writer) const;
  //! One child of the column element; false for one the column does not take.
  bool ReadTextChild(XiResNodeReader& reader);

  //! The old picture form "0.00" of the first brace turned into "ZZZZZZZZZZ9.99".
  static XiString UpgradePicture(const XiString& text);

private:
  XiRwReportDetailImp* ownerLine_; //!< not counted: the line owns the column
  uint16_t columnIndex_ = 0;
  uint16_t width_ = 0;
  QFont font_;
  QColor color_;
  int32_t alignment_ = AlignLeft;
  XiValue text_;
  XiRwTokenList tokens_;
  XiString errorText_;
  int32_t errorPosition_ = 0;
};

using XiRwReportColumn = XiHandle<XiRwReportColumnImp>;

//! The text without leading and trailing white space.
XiString TrimSpaces(const XiString& text);
//! The next piece of the text no longer than the width in characters; the
//! text keeps the rest.
XiString NextPieceByCharacters(XiString& text, int32_t width);
//! The next piece of the text no wider than the width in pixels drawn in the
//! font; the text keeps the rest. A piece holds one character at least.
XiString NextPieceByWidth(XiString& text, int32_t width, const QFont& font);

//! The font element 5026's children into the font; false (font unchanged)
//! when the family comes out empty. "Helvetica" reads as "Arial".
bool ReadReportFontElement(XiResNodeReader& reader, QFont& font);
//! Element 5026 of the font; nothing (and true) for an empty family.
bool WriteReportFontElement(XiResElementWriter& writer, const QFont& font);
