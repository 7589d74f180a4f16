// Drawing steps and measures shared by the hierarchy control, its nodes and elements.
#pragma once

#include "framework/control/XiDrawContext.h"
#include "framework/lists/XiHierControl.h"

//! The rectangle filled with the brush colour inside a one-pixel frame in the pen colour (pattern solid).
void XiHierFillRect(XiDrawContext& context, const XiRect& rect, XiColor brush, XiColor pen);
//! A solid pen of the colour and width.
void XiHierSetPen(XiDrawContext& context, XiColor color, int16_t width, int32_t pattern = 1);
void XiHierSetBrush(XiDrawContext& context, XiColor color, int32_t pattern);
//! XI preference 17 with a floor of 16: the vertical scroll bar's width.
int32_t XiHierVerticalBarWidth();
//! XI preference 18: the horizontal scroll bar's height.
int32_t XiHierHorizontalBarHeight();

//! Saves the control's current pane and puts it back when it goes out of scope.
class XiHierPaneKeeper {
public:
  explicit XiHierPaneKeeper(XiHierControlImp& control) : control_(control), saved_(control.GetCurrentPane()) {}
  ~XiHierPaneKeeper() { control_.SetCurrentPane(saved_); }
  XiHierPaneKeeper(const XiHierPaneKeeper&) = delete;
  XiHierPaneKeeper& operator=(const XiHierPaneKeeper&) = delete;

private:
  XiHierControlImp& control_;
  int32_t saved_;
};

//! Where the splitter lies: a handle over the vertical bar's top when not split, else a bar across.
XiRect XiHierSplitterRect(const XiRect& control, int32_t splitPosition, int32_t barWidth);
