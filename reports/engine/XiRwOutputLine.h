// An output line: what a report run hands to its consumer. Control lines
// (clear headers, page break, end of record, end of report) carry a kind and
// a nesting level alone; page headers, page footers and detail lines carry
// their output columns, font, background, text colour and preview marks.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "reports/engine/XiRwTokenList.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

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

private:
  uint16_t width_;
  XiRwTokenList tokens_;
  int32_t alignment_;
  QFont font_;
  QColor color_;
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

private:
  int32_t kind_;
  int16_t nestingLevel_;
  QFont font_;
  QBrush brush_;
  QString headerName_;
  uint8_t footer_ = 0;
  QColor textColor_{Qt::black};
  XiTypedArray<XiRwOutputColumn> columns_{10};
};

using XiRwOutputLine = XiHandle<XiRwOutputLineImp>;
