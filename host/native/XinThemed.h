// Themed button and tab drawing: push-button faces and tabs (or the tab
// pane) in the look of the platform's style, for self-drawn controls. Tabs at
// the bottom and vertical tabs are drawn as top tabs into an off-screen image
// that is then mirrored top to bottom or turned (its rows become columns).
//
// Button states: 1 normal, 2 hot, 3 pressed, 4 disabled, 5 default (or focused).
// Tab flags: 1 the pane, 2 selected, 4 hot, 8 at the bottom, 16 vertical, 32 disabled.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

class QPainter;

//! Whether the style draws themed controls (always on this platform, unless switched off).
bool XinVisualStylesAvailable();
//! Switches the themed look off (the classic look is drawn) or back on.
void XinVisualStylesAvailableSet(bool available);

//! The button state: pressed, else disabled, else hot, else focused or default, else normal.
int32_t XinThemedButtonState(uint8_t pressed, uint8_t focused, uint8_t disabled, uint8_t is_default, uint8_t hot);
//! Draws a push-button face into the painter given (null: the window's drawing context);
//! true when the themed look drew it, false for the classic look.
int16_t XinDrawThemedButton(XinWindow* window, QPainter* painter, const XinRect* rect, const char* text,
                            uint8_t pressed, uint8_t focused, uint8_t disabled, uint8_t is_default, uint8_t hot,
                            XinRect* content);
//! Draws a tab (or the pane) with its text when the index is not negative; false without
//! a drawing context or without the themed look (nothing is drawn then).
int16_t XinDrawThemedTab(XinWindow* window, int32_t index, const char* text, const XinRect* rect, int32_t flags);
