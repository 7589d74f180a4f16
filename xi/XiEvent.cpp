#include "xi/XiEvent.h"

#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/services/XinHelp.h"
#include "xi/XiCoords.h"
#include "xi/XiDraw.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"
#include "xi/lm/LmRedraw.h"

#include <cstring>

namespace {

XI_EVENT Native(int32_t type, const XinEvent& native) {
  XI_EVENT event = xi_event_make(type, nullptr);
  event.native = native;
  return event;
}

//! The deepest visible object whose rectangle holds the interface point, else null.
XI_OBJ* ObjectAt(XI_OBJ* object, int32_t v, int32_t h) {
  for (int16_t i = object->nbr_children - 1; i >= 0; --i) {
    XI_OBJ* child = object->children[i];
    if (child->type == XIT_GROUP || !xi_obj_visible(child))
      continue;
    XinRect rect{};
    if (!xi_get_rect(child, &rect) || !xi_rect_contains(rect, v, h))
      continue;
    XI_OBJ* deeper = ObjectAt(child, v, h);
    return deeper ? deeper : child;
  }
  return nullptr;
}

//! Paints the interface's background over the part being repainted.
void PaintBackground(XI_OBJ* itf) {
  XI_ITF_DATA* data = itf->v.itf;
  XinRect rect{};
  XinWindowRectGet(data->window, &rect);
  const XinPen hollow{0, 0, 0xFFFFFF};
  const XinBrush brush{1, data->back_color};
  XinWindowPenSet(data->window, &hollow);
  XinWindowBrushSet(data->window, &brush);
  XinWindowDrawModeSet(data->window, 0);
  XinWindowRectDraw(data->window, &rect);
}

void Help(XI_OBJ* itf, XI_OBJ* object) {
  XI_ITF_DATA* data = itf->v.itf;
  if (object && object->type == XIT_CELL)
    object = object->parent && object->parent->type == XIT_LIST && object->v.cell.column >= 0 &&
                     object->v.cell.column < object->parent->nbr_children
                 ? object->parent->children[object->v.cell.column]
                 : object->parent;
  if (object && object->type == XIT_COLUMN && !object->help_key)
    object = object->parent;
  const char* topic = object && object->help_key ? object->help_key : itf->help_key;
  if (!topic) {
    (void)XinHelpCommand(data->window, 1, 0, data->help_file); // contents: nothing to answer
    return;
  }
  if (data->help_file)
    (void)XinHelpFileShow(data->window, topic, data->help_file);
  else
    (void)XinHelpShow(data->window, topic);
}

//! Cursor of a pointer state the objects report under the mouse.
int32_t CursorFor(int32_t state) {
  switch (state) {
  case 1: return 1;
  case 2: return int32_t(xi_get_pref(XI_PREF_CURSOR_2));
  case 3: return int32_t(xi_get_pref(XI_PREF_CURSOR_3));
  case 4: return 2;
  case 6: return int32_t(xi_get_pref(XI_PREF_CURSOR_6));
  case 7: return int32_t(xi_get_pref(XI_PREF_CURSOR_7));
  default: return 0;
  }
}

void SetCursor(XI_OBJ* itf, int32_t state) {
  XI_ITF_DATA* data = itf->v.itf;
  if (data->cursor_fixed || data->cursor_set)
    return;
  const int32_t cursor = CursorFor(state);
  XinWindowCursorSet(data->window, cursor);
  data->cursor = cursor;
}

//! The interface's record goes with its window.
void Destroyed(XI_OBJ* itf, XinWindow* window, XinEvent* native) {
  XI_ITF_DATA* data = itf->v.itf;
  data->destroyed = 1;
  xi_obj_resources_release(itf);
  XI_EVENT cleanup = xi_event_make(XIE_CLEANUP, itf);
  if (data->handler)
    data->handler(itf, &cleanup);
  xi_itf_unregister(window);
  delete data->operations;
  data->operations = nullptr;
  XiTreeFree(itf);
  (void)xi_itf_scroll_event(window, native); // the window has no interface now: only the flag clears
}

//! The layer's own handling of a native event; false when the post step must not run.
bool Handle(XI_OBJ* itf, XinWindow* window, XinEvent* native) {
  XI_ITF_DATA* data = itf->v.itf;
  switch (native->type) {
  case XinEventDestroy:
    Destroyed(itf, window, native);
    return false;
  case XinEventUpdate:
    if (data->pending_obj) {
      data->pending_obj = nullptr;
      return true;
    }
    data->unpainted = 0;
    xi_caret_suspend(window);
    PaintBackground(itf);
    xi_lists_event(itf, native);
    xi_caret_restore(window);
    return true;
  case XinEventClose: {
    XI_EVENT close = xi_event_make(XIE_CLOSE, itf);
    if (!xi_event_send(itf, &close))
      return false;
    if (xi_itf_is_registered(itf) && !close.refused)
      xi_delete(itf);
    return true;
  }
  case XinEventMouseDown:
  case XinEventMouseDouble: {
    if (native->mouse.button == 0) {
      data->button_down = 1;
      if (!data->prev_focus_frozen)
        data->prev_focus = data->focus;
      return true;
    }
    XI_OBJ* object = ObjectAt(itf, native->mouse.v, native->mouse.h);
    XI_EVENT context = xi_event_make(XIE_RBUTTON, object ? object : itf);
    context.object.point = XinPoint{native->mouse.v, native->mouse.h};
    return xi_event_send(itf, &context);
  }
  case XinEventMouseUp:
    data->button_down = 0;
    data->prev_focus = nullptr;
    data->prev_focus_frozen = 0;
    return true;
  case XinEventMouseMove:
    if (!data->prev_focus && !data->button_down)
      SetCursor(itf, 0);
    return true;
  case XinEventChar:
    data->last_key = native->key.key;
    if (native->key.key == XinKeyBackTab)
      native->key.shift = 0;
    return true;
  case XinEventMenuCommand: {
    XI_EVENT command = xi_event_make(XIE_COMMAND, nullptr);
    command.command.tag = native->command.command;
    command.command.shift = native->command.shift;
    command.command.control = native->command.control;
    return xi_event_send(itf, &command);
  }
  case XinEventQuery:
    if (native->query.ask == 0) {
      XinAppQuit();
      return false;
    }
    XinAppQuitAllow();
    return true;
  case XinEventHelp:
    Help(itf, data->focus);
    return true;
  case XinEventHelpClick:
    if (!native->mouse.shift && !native->mouse.control && !native->mouse.alt) {
      XI_OBJ* object = ObjectAt(itf, native->mouse.v, native->mouse.h);
      Help(itf, object ? object : itf);
    }
    return true;
  case XinEventFocusLost:
    data->closing = 1;
    return true;
  case XinEventSize:
    xi_lists_event(itf, native);
    return true;
  case XinEventControl:
    (void)xi_list_control_event(itf, native); // other controls are the object dispatcher's
    return true;
  case XinEventMouseWheel:
    xi_list_wheel_event(itf, native);
    return true;
  default: return true;
  }
}

} // namespace

XI_EVENT xi_event_make(int32_t type, XI_OBJ* object) {
  XI_EVENT event;
  std::memset(&event, 0, sizeof event);
  event.type = type;
  event.object.obj = object;
  return event;
}

bool xi_event_send(XI_OBJ* itf, XI_EVENT* event) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data || !data->handler)
    return true;
  XinWindow* window = data->window;
  ++data->handler_depth;
  XinWindowUpdateSuspend(window, 1);
  data->handler(itf, event);
  if (!xi_itf_is_registered(itf))
    return true;
  XinWindowUpdateSuspend(window, 0);
  --data->handler_depth;
  if (data->handler_depth == 0 && data->closing) {
    data->closing = 0;
    xi_itf_destroy(itf);
    return false;
  }
  return true;
}

void xi_post_native_event(XI_OBJ* itf, XinEvent* native) {
  if (!xi_itf_is_registered(itf) || native->refused != 0)
    return;
  XI_EVENT post = Native(XIE_XIN_POST_EVENT, *native);
  (void)xi_event_send(itf, &post); // the native event is used up whatever became of the interface
  native->refused = 1;
}

void xi_event(XinWindow* window, XinEvent* native) {
  if (!window)
    window = XinActiveWindowGet();
  if (!window)
    return;
  XI_OBJ* itf = xi_itf_from_window(window);
  if (!itf) {
    if (native->type != XinEventCreate || !xi_itf_creation_pending())
      return;
    xi_itf_window_created(window);
    itf = xi_itf_from_window(window);
    if (!itf)
      return;
    XI_ITF_DATA* data = itf->v.itf;
    if (data->state == 0 && data->modal) {
      xi_deferred_flush();
      if (!xi_itf_is_registered(itf))
        return;
      data->state = 1;
    }
  }
  XI_ITF_DATA* data = itf->v.itf;
  XI_EVENT first = Native(XIE_XIN_EVENT, *native);
  if (native->type == XinEventMouseMove)
    data->cursor_set = 0;
  if (!xi_event_send(itf, &first))
    return;
  if (first.refused && native->type == XinEventDestroy) {
    // The window is gone whatever the handler answers: keeping the interface would leave the
    // registry naming a freed window.
    Destroyed(itf, window, native);
    return;
  }
  if (first.refused) {
    xi_post_native_event(itf, native);
    if (native->type == XinEventDragEnter || native->type == XinEventDragOver)
      *native = first.native;
    return;
  }
  *native = first.native;
  if (native->type == XinEventMouseUp)
    XinWindowMouseRelease();
  if (!xi_itf_scroll_event(window, native)) {
    xi_post_native_event(itf, native);
    return;
  }
  if (data->state == 2 && !data->modal) {
    xi_deferred_flush();
    if (!xi_itf_is_registered(itf))
      return;
    data->state = 1;
    if (data->invalidate_once)
      XinWindowRectInvalidate(window, nullptr);
  }
  if (native->type == XinEventUpdate && data->state != 1) {
    // Painted once the creation event was delivered.
    data->invalidate_once = 1;
    xi_post_native_event(itf, native);
    return;
  }
  if (!Handle(itf, window, native))
    return;
  if (!xi_itf_is_registered(itf))
    return;
  if (native->type == XinEventUpdate) {
    XI_EVENT painted = Native(XIE_UPDATE, *native);
    if (!xi_event_send(itf, &painted))
      return;
    XinWindowClipSet(window, nullptr);
  }
  xi_post_native_event(itf, native);
  // What the event changed in lists is drawn once, now.
  xi_redraw_flush(nullptr, 0);
}
