// The object dispatcher: after the application has seen a native event (XI
// event 10) and let it pass, the event is offered to the objects of the
// interface. Each object type reacts in its own way; what an object leaves
// over goes to its parent. Forms, self-drawn areas and the interface turn the
// keys their focus object left over into keyboard navigation: next and
// previous field, the default and cancel buttons, access keys and the Enter
// navigation marks of fields.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;

//! Offers the event to the object (and, with children, its subtree); non-zero when handled,
//! for a mouse move the cursor code.
int16_t xi_dispatch(XI_OBJ* object, XinEvent* native, bool with_children);
//! The deepest visible object under the interface point, or null.
XI_OBJ* xi_obj_at_point(XI_OBJ* object, XinPoint point);
//! The key of a character event with 0x10000000 for shift, 0x20000000 control, 0x40000000 alt.
int32_t xi_key_with_modifiers(const XinEvent* native);
//! A control that starts tracking a press takes the moves and the release of the press.
void xi_mouse_take(XI_OBJ* object);
//! The wheel step: fields of forms under the point get it through their engine, lists scroll.
void xi_wheel_event(XI_OBJ* itf, XinEvent* native);
//! Control events of native scroll bars and native buttons.
void xi_control_event(XI_OBJ* itf, XinEvent* native);
//! The form keys on behalf of a button (Enter is not turned into the next-field key).
int16_t xi_form_keys_for_button(XI_OBJ* button, XinEvent* native);
