// Buttons: push buttons, check boxes, radio buttons (also drawn as folder tabs
// or as push buttons). A button is a native button window, drawn by asking the
// layer, or drawn and tracked by the layer on the interface itself. This unit
// holds the button step of the dispatcher, the hover state, the checked state
// with the exclusivity of radio buttons in a container, the placement of
// labelled check boxes and radio buttons, and the painter both kinds share.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;

//! Whether the button is a native window (kinds 4 and 5 and draw mode 1 never are).
bool xi_button_is_native(const XI_OBJ* object);
//! The button's pixel rectangle: from its container's layout at the index, else its own.
void xi_button_rect_compute(XI_OBJ* button, int32_t index);
//! Places a labelled check box or radio button's box and its label.
void xi_button_label_place(XI_OBJ* button);
//! Sets the checked state (any state but 0 counts as 1); radio buttons of a container stay exclusive.
void xi_check(XI_OBJ* button, int16_t state);
int16_t xi_is_checked(const XI_OBJ* object);
//! The dispatcher's button step; non-zero when handled (7: the hand cursor).
int16_t xi_button_event(XI_OBJ* button, XinEvent* native);
//! Stores the hover state; entering plays the button's hover sound once.
void xi_button_hover_set(XI_OBJ* object, int16_t hover);
//! Redraws the default button, and a focused self-drawn button as focused.
void xi_default_button_redraw(XI_OBJ* itf);
//! Redraws a self-drawn button with its current state.
void xi_button_redraw(XI_OBJ* button);
//! The painter of every button look.
void xi_draw_button(XI_OBJ* button, const XinRect* rect, int16_t enabled, int16_t visible, int16_t focused,
                    int16_t down, int16_t dflt, int16_t checked, int16_t no_text, int16_t frame);
//! The back colour of the innermost rectangle under the point that has one, else the interface's.
int32_t xi_color_behind(XI_OBJ* itf, XinPoint point);

// The names the framework classes use for the checked state.
inline int16_t xi_get_checked(const XI_OBJ* object) {
  return xi_is_checked(object);
}
inline void xi_set_checked(XI_OBJ* object, int16_t flag) {
  xi_check(object, flag);
}
