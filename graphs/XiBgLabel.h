// The label objects of a graph's two axes: one X label per visible position
// on the category axis (up to three text lines), one Y label per step of the
// value axis.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "xi/XiFont.h"

#include <cstdint>

class XiDrawContext;

class XiBgXLabelImp : public XiImp {
  XI_ROOT_IDENTITY(XiBgXLabelImp)
public:
  void Set(const XiString& line1, const XiString& line2, const XiString& line3, int32_t x, int32_t y);
  //! Line 1 at row1, lines 2 and 3 (when not empty) at row2 and row3; a line narrower than
  //! the width is centred in it, a wider one starts at x.
  void Draw(XiDrawContext& context, const XiFont& font, int32_t width, int32_t x, int32_t row1, int32_t row2,
            int32_t row3) const;
  //! Line 1 ending at column x (at most width to the left of it).
  void DrawRightAligned(XiDrawContext& context, const XiFont& font, int32_t width, int32_t x, int32_t row) const;
  const XiString& Line(int32_t index) const { return index == 0 ? line1_ : index == 1 ? line2_ : line3_; }
  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }

private:
  XiString line1_;
  XiString line2_;
  XiString line3_;
  int32_t x_ = 0;
  int32_t y_ = 0;
};

using XiBgXLabel = XiHandle<XiBgXLabelImp>;

class XiBgYLabelImp : public XiImp {
  XI_ROOT_IDENTITY(XiBgYLabelImp)
public:
  void Set(const XiString& text, int32_t x, int32_t y);
  void Get(XiString& text, int32_t& x, int32_t& y) const;
  const XiString& Text() const { return text_; }
  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }

private:
  XiString text_;
  int32_t x_ = 0;
  int32_t y_ = 0;
};

using XiBgYLabel = XiHandle<XiBgYLabelImp>;
