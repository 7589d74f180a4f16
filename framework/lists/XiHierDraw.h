// Drawing steps and measures shared by the hierarchy control, its nodes and elements.
#pragma once

#include "framework/control/XiDrawContext.h"

//! The rectangle filled with the brush colour inside a one-pixel frame in the pen colour (pattern solid).
void XiHierFillRect(XiDrawContext& context, const XiRect& rect, XiColor brush, XiColor pen);
//! A solid pen of the colour and width.
void XiHierSetPen(XiDrawContext& context, XiColor color, int16_t width, int32_t pattern = 1);
void XiHierSetBrush(XiDrawContext& context, XiColor color, int32_t pattern);
//! XI preference 17 with a floor of 16: the vertical scroll bar's width.
int32_t XiHierVerticalBarWidth();
//! XI preference 18: the horizontal scroll bar's height.
int32_t XiHierHorizontalBarHeight();
