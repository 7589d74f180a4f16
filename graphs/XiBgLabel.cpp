/*
 * Fills and draws the axis labels. The position given to Set is only stored for callers to read
 * back; Draw and DrawRightAligned place the text by their arguments alone, so moving a label with
 * Set does not move what they draw.
 */
#include "graphs/XiBgLabel.h"

#include "graphs/XiBgDraw.h"

XI_DEFINE_IDENTITY(XiBgXLabelImp)
XI_DEFINE_IDENTITY(XiBgYLabelImp)

void XiBgXLabelImp::Set(const XiString& line1, const XiString& line2, const XiString& line3, int32_t x,
                        int32_t y) {
  line1_ = line1;
  line2_ = line2;
  line3_ = line3;
  x_ = x;
  y_ = y;
}

namespace {

//! Draws one line centred in the width when it is narrower, else from x.
void DrawXLabelLine(XiDrawContext& context, const XiFont& font, const XiString& line, int32_t width, int32_t x,
                    int32_t row) {
  const int32_t textWidth = XiFontTextWidth(font, line.GetText(), -1);
  // Text 40 wide in a width of 100 at x = 10 starts at 10 + 60 / 2 = 40; text 100 or wider starts
  // at 10.
  const int32_t left = textWidth < width ? x + (width - textWidth) / 2 : x;
  context.DrawText(font, XiBgPoint(left, row), line.GetText(), -1);
}

} // namespace

void XiBgXLabelImp::Draw(XiDrawContext& context, const XiFont& font, int32_t width, int32_t x, int32_t row1,
                         int32_t row2, int32_t row3) const {
  DrawXLabelLine(context, font, line1_, width, x, row1);
  if (!line2_.IsEmpty())
    DrawXLabelLine(context, font, line2_, width, x, row2);
  if (!line3_.IsEmpty())
    DrawXLabelLine(context, font, line3_, width, x, row3);
}

void XiBgXLabelImp::DrawRightAligned(XiDrawContext& context, const XiFont& font, int32_t width, int32_t x,
                                     int32_t row) const {
  const int32_t textWidth = XiFontTextWidth(font, line1_.GetText(), -1);
  // Text wider than the width starts width pixels left of x and runs on past x.
  context.DrawText(font, XiBgPoint(textWidth < width ? x - textWidth : x - width, row), line1_.GetText(), -1);
}

void XiBgYLabelImp::Set(const XiString& text, int32_t x, int32_t y) {
  text_ = text;
  x_ = x;
  y_ = y;
}

void XiBgYLabelImp::Get(XiString& text, int32_t& x, int32_t& y) const {
  text = text_;
  x = x_;
  y = y_;
}
