// Window geometry, state and scroll bars: client and outer rectangles by
// window kind, moving, showing, raising and enabling, minimum sizes, titles,
// translating points, rectangle arithmetic, repaint requests, scrolling,
// timers, scroll bars, and the main, screen and frame windows.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

class QMdiSubWindow;
class QRect;

XinWindow* XinScreenWindowGet();
XinWindow* XinTaskWindowGet();
XinWindow* XinMainWindowGet();
XinWindow* XinWindowFrameGet(XinWindow* window);
//! The host's platform handle as a number; -1 for null or the screen window.
intptr_t XinWindowHwndGet(XinWindow* window);
intptr_t XinWindowAppDataGet(XinWindow* window);
void XinWindowAppDataSet(XinWindow* window, intptr_t data);
void XinWindowUpdateSuspend(XinWindow* window, int16_t suspend);
//! The client rectangle; null (false) for a window without host.
XinRect* XinWindowRectGet(XinWindow* window, XinRect* rect);
XinRect* XinWindowOuterRectGet(XinWindow* window, XinRect* rect);
void XinWindowRectSet(XinWindow* window, const XinRect* rect);
//! Puts a document window's frame at the place given. A place narrower or lower than what its title
//! bar asks for stays as given: the frame's own minimum becomes no larger than the place, as otherwise
//! the frame grows back to its title bar's size, over its neighbours and past the document area,
//! whenever its style is applied again.
void XinMdiFramePlace(QMdiSubWindow& frame, const QRect& place);
void XinWindowShow(XinWindow* window, int16_t show);
void XinWindowRaise(XinWindow* window);
void XinWindowEnable(XinWindow* window, int16_t enable);
void XinWindowMinSizeSet(XinWindow* window, XinPoint size);
//! The title in the shared message buffer (at most 99 characters).
const char* XinWindowTitleGet(XinWindow* window);
void XinWindowTitleSet(XinWindow* window, const char* title);
//! Keeps the text with the window and shows it in the main frame's status bar.
void XinWindowStatusTextSet(XinWindow* window, const char* text);
//! The text last kept with the window; "" without one.
const char* XinWindowStatusTextGet(XinWindow* window);
void XinWindowIconSet(XinWindow* window, const char* name, int16_t on_window, int16_t on_tab);
void XinAppWindowStateSet(int32_t state);
//! Show states of a window's frame.
enum XinShowState : int32_t { XinShowNormal = 0, XinShowMinimized = 1, XinShowMaximized = 2 };
//! The show state of the window's frame (the main frame for the main window); normal without one.
int32_t XinWindowShowStateGet(XinWindow* window);
//! Shows the window's frame normal, minimised or maximised; other states do nothing.
void XinWindowShowStateSet(XinWindow* window, int32_t state);
void XinWindowPointsTranslate(XinWindow* from, XinWindow* to, XinPoint* points, int32_t count);
void XinWindowRectTranslate(XinWindow* from, XinWindow* to, XinRect* rect);
int16_t XinRectEmpty(const XinRect& rect);
XinRect* XinRectIntersect(XinRect* out, const XinRect* a, const XinRect* b);
XinRect* XinRectUnion(XinRect* out, const XinRect* a, const XinRect* b);
int16_t XinRectPointContained(const XinRect* rect, const XinPoint* point);
void XinWindowUpdate(XinWindow* window);
//! Paints now only what is invalid in the window (XinWindowUpdate repaints the whole window);
//! used before the window's pixels are moved, so that what moves is drawn.
void XinWindowPaintPending(XinWindow* window);
void XinWindowRectInvalidate(XinWindow* window, const XinRect* rect);
int16_t XinWindowPaintNeeds(XinWindow* window, const XinRect* rect);
void XinWindowRectScroll(XinWindow* window, const XinRect* rect, int32_t dx, int32_t dy);
int32_t XinWindowTimerSet(XinWindow* window, int32_t milliseconds);
void XinWindowTimerKill(XinWindow* window, int32_t id);
void XinScrollBarSet(XinWindow* window, int16_t vertical, int32_t minimum, int32_t maximum, int32_t proportion,
                     int32_t position);
void XinScrollBarPositionSet(XinWindow* window, int16_t vertical, int32_t position);
int32_t XinScrollBarPositionGet(XinWindow* window, int16_t vertical);
void XinScrollBarRangeGet(XinWindow* window, int16_t vertical, int32_t* minimum, int32_t* maximum);
int32_t XinScrollBarProportionGet(XinWindow* window, int16_t vertical);

//! The system metric of an index (frame sizes 6-9, caption heights 15 and 16,
//! scroll-bar sizes 2 and 3); 0 for others.
int32_t XinMetricGet(int32_t index);
//! A value passed through 16 signed bits, as rectangles leave this layer.
inline int32_t XinWrap16(int32_t value) {
  return int16_t(uint16_t(uint32_t(value)));
}
