// An output line: what a report run hands to its consumer. Control lines
// (clear headers, page break, end of record, end of report) carry a kind and
// a nesting level alone; page headers, page footers and detail lines carry
// their column texts, font and background as well.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <QBrush>
#include <QFont>

#include <cstdint>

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

  int32_t OutputLineKind() const { return kind_; }
  int16_t NestingLevel() const { return nestingLevel_; }
  const QFont& GetFont() const { return font_; }
  void SetFont(const QFont& font) { font_ = font; }
  const QBrush& GetBrush() const { return brush_; }
  void SetBrush(const QBrush& brush) { brush_ = brush; }
  int32_t GetColumnCount() const { return columns_.Count(); }
  const XiString& GetColumnText(int32_t index) const { return *columns_.SlotAt(index); }
  void AppendColumn(const XiString& text) { columns_.Append(text); }

private:
  int32_t kind_;
  int16_t nestingLevel_;
  QFont font_;
  QBrush brush_;
  XiStringArray columns_{10};
};

using XiRwOutputLine = XiHandle<XiRwOutputLineImp>;
