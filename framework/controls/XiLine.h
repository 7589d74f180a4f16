// A horizontal or vertical line over an XI line definition. In a box it
// takes the box's direction, and lies on the top or left edge of its cell.
#pragma once

#include "framework/control/XiControl.h"

class XiLineImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiLineImp, XiControlImp)
public:
  //! The end points are in form units; the line starts visible and not enabled, with option 1.
  XiLineImp(int32_t id, const XiPoint& start, const XiPoint& end);

  //! Definition only (warning 18132 afterwards).
  void SetLineOption(bool on);
  //! Non-zero: vertical. Once created the interface fits itself to its window again.
  void SetVertical(int32_t vertical);
  bool IsVertical() const { return vertical_ != 0; }

  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;

private:
  int32_t vertical_ = 0;
};
