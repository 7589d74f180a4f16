// Native windows: the creation of every kind of native window from a window
// definition, their teardown, the modal loop of modal popups, and the child
// and scroll-bar links of window records.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

class QWidget;

//! The description of a method or property of an ActiveX control; no control,
//! and so no member table, exists on this platform.
struct XinActiveXMember;

//! True with the handle stored: the window exists; true without: its event
//! function destroyed it during creation; false: nothing was created (also
//! after a modal popup's loop ended).
int16_t XinWindowCreate(XinWindow** out, XinWindowDef* definition);
void XinWindowDestroy(XinWindow* window);
QWidget* XinWindowHostGet(XinWindow* window, XinNativeKind* kind);
int32_t XinWindowKindGet(XinWindow* window);
void XinWindowChildAdd(XinWindow* parent, XinWindow* child);
void XinWindowChildRemove(XinWindow* parent, XinWindow* child);
void XinWindowOwnScrollBarSet(XinWindow* parent, XinWindow* bar);
void XinWindowChildrenDestroy(XinWindow* window);
void XinWindowPendingTitleSet(XinWindow* window, const char* text);
//! The kept title (empty when none), which is then forgotten.
const char* XinWindowPendingTitleTake(XinWindow* window);
bool XinActiveWindowSwitch(XinWindow* window);
QWidget* XinDialogOwnerGet();
void XinPrintWindowEvent(XinWindow* window, XinEvent* event);
bool XinHostIsScrollBar(const QWidget* host);
bool XinHostIsButton(const QWidget* host);
//! The member of that name of an ActiveX window's control; null for every
//! window here, since no ActiveX class is registered and no such window exists.
const XinActiveXMember* XinActiveXMemberFind(XinWindow* window, const char* name);
//! Ends the innermost modal loop (the main frame's handling of the modal-end message).
void XinModalLoopEnd();
//! Rewrites a frame window's rectangle to its outer rectangle (rectangle adjustment).
void XinWindowRectAdjust(XinWindowDef* definition, XinRect* rect);
