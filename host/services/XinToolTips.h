// Tooltips of native windows: each window's drawing-context owner keeps a
// tooltip control whose tools are an id, a rectangle in the window's client
// pixels and a text of at most 80 characters; the text shows while the mouse
// rests in the rectangle. The main window's tools live on its MDI client.
// Scroll bars, the screen window, animation, ActiveX and tab-control windows
// have no tooltip control. Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

//! Longest tooltip text shown; longer texts are cut for the control only.
inline constexpr int kXinTooltipLength = 80;

//! 1 when the tool was added (an existing tool of that id is replaced), 0 without a control.
int32_t XinWindowTooltipAdd(XinWindow* window, int32_t id, const XinRect* rect, const char* text);
//! Moves the tool's rectangle and replaces its text.
void XinWindowTooltipUpdate(XinWindow* window, int32_t id, const XinRect* rect, const char* text);
void XinWindowTooltipRemove(XinWindow* window, int32_t id);
//! The text the control shows at a point of the window's client area (empty when none).
const char* XinWindowTooltipAt(XinWindow* window, int32_t v, int32_t h);
