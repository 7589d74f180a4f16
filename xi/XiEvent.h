// XI events: the record every interface's handler receives, its numbered
// types, their delivery (xi_event_send) and xi_event, the event function of
// every interface window, which wraps each native event for the handler and
// then does the layer's own handling.
//
// XI_EVENT, 64 bytes on a 64-bit build:
//
//   offset  size  field
//   0       4     type      XI event type (XiEventType)
//   4       2     refused   the handler writes non-zero to refuse the event
//   8       48    payload   the native event record whole (types 10, 11, 37),
//                           or an object pointer with the type's values,
//                           a menu command, or the scroll distances
//
// Every payload byte the variant does not use is zero.
#pragma once

#include "host/contract/XinContract.h"

#include <cstddef>
#include <cstdint>

struct XI_OBJ;

enum XiEventType : int32_t {
  XIE_CHAR_FIELD = 0,
  XIE_DBL_FIELD = 1,
  XIE_CHG_FIELD = 2,
  XIE_OFF_FIELD = 3,
  XIE_ON_FIELD = 4,
  XIE_OFF_GROUP = 5,
  XIE_ON_GROUP = 6,
  XIE_OFF_FORM = 7,
  XIE_ON_FORM = 8,
  XIE_VIR_PAN = 9,
  XIE_XIN_EVENT = 10,
  XIE_XIN_POST_EVENT = 11,
  XIE_INIT = 12,
  XIE_BUTTON = 13,
  XIE_CHAR_CELL = 14,
  XIE_CLEANUP = 15,
  XIE_CLOSE = 16,
  XIE_COMMAND = 17,
  XIE_GET_FIRST = 19,
  XIE_GET_LAST = 20,
  XIE_GET_NEXT = 21,
  XIE_GET_PERCENT = 22,
  XIE_GET_PREV = 23,
  XIE_CELL_REQUEST = 24,
  XIE_CHG_CELL = 25,
  XIE_OFF_CELL = 26,
  XIE_ON_CELL = 27,
  XIE_OFF_ROW = 28,
  XIE_ON_ROW = 29,
  XIE_OFF_COLUMN = 30,
  XIE_ON_COLUMN = 31,
  XIE_OFF_LIST = 32,
  XIE_ON_LIST = 33,
  XIE_ROW_DELETE = 34,
  XIE_SELECT = 36,
  XIE_UPDATE = 37,
  XIE_RBUTTON = 42,
  XIE_ON_SELF_DRAWN = 43,
  XIE_OFF_SELF_DRAWN = 44,
  XIE_LIST_SEARCH = 45,
  XIE_RECT_CHANGED = 46,
  XIE_FOCUS_DONE = 49,
};

//! Field character (type 0).
struct XiCharPayload {
  int32_t key;
  int16_t shift, control, alt;
  int16_t zero;
};

struct LM_CALLBACK_RECORD;

//! List events: the callback's row, column and record, and the callback record to answer.
struct XiListPayload {
  int32_t row;
  int32_t column;
  int32_t record;
  LM_CALLBACK_RECORD* callback;
};

//! The payload of object events: the object and the type's values.
struct XiObjectPayload {
  XI_OBJ* obj;
  union {
    int32_t reason;          //!< focus events: why the focus moved
    XiCharPayload chr;       //!< field character
    XinPoint point;          //!< context click: v, h in interface pixels
    XinRect rect;            //!< rectangle changed: the new pixel rectangle
    XiListPayload list;      //!< list events
  };
};

struct XiCommandPayload {
  int32_t tag;
  int16_t shift, control;
};

struct XiScrollPayload {
  int16_t before;            //!< 1 before the window scrolls, 0 after
  int32_t dh, dv;            //!< pixels
};

struct XI_EVENT {
  int32_t type;              //!< XiEventType
  int16_t refused;
  union {
    XinEvent native;
    XiObjectPayload object;
    XiCommandPayload command;
    XiScrollPayload scroll;
  };
};
static_assert(offsetof(XI_EVENT, native) == 8);
static_assert(sizeof(XI_EVENT) == 56);

//! The event function of every interface window (a null window: the active window).
void xi_event(XinWindow* window, XinEvent* native);
//! Delivers one event; false only when the interface was destroyed at the end of this delivery.
bool xi_event_send(XI_OBJ* itf, XI_EVENT* event);
//! The closing step: an unconsumed native event goes to the handler once more as event 11.
void xi_post_native_event(XI_OBJ* itf, XinEvent* native);
//! A zeroed event of the type for the object.
XI_EVENT xi_event_make(int32_t type, XI_OBJ* object);
