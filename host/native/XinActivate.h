// Window activation, the docked-window focus, carets moved with the focus and
// keyboard hot keys registered for the window that holds the focus.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

class QWidget;

//! The window gains (1) or loses (0) the keyboard focus.
void XinWindowActivate(XinWindow* window, int16_t active);
void XinWindowCaretHide(XinWindow* window);
void XinWindowCaretPaintCheck(XinWindow* window, const XinRect* rect);
//! Makes the window the focused docked window; the previous one is told it lost the focus.
bool XinDockedFocusSet(XinWindow* window);

//! Hot-key ids: Alt+Down, Ctrl+N and Alt with a mark's character.
inline constexpr int kXinHotKeyAltDown = 8192;
inline constexpr int kXinHotKeyCtrlN = 8193;
inline constexpr int kXinHotKeyMarkBase = 4096;

//! The application-wide hot-key table standing in for the platform's.
bool XinHotKeyRegister(QWidget* target, int id, int modifiers, int virtual_key);
bool XinHotKeyUnregister(QWidget* target, int id);
//! The target of a registered hot key of these modifiers and key, or null.
QWidget* XinHotKeyTarget(int modifiers, int virtual_key, int* virtual_key_out = nullptr);
//! Whether the widget has a hot key of that id registered.
bool XinHotKeyRegistered(const QWidget* target, int id);
//! Modifier bits of hot keys.
inline constexpr int kXinModAlt = 1, kXinModControl = 2, kXinModShift = 4;
