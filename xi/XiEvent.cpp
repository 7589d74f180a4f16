#include "xi/XiEvent.h"

#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/services/XinHelp.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiDraw.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiButton.h"
#include "xi/ctl/XiDispatch.h"
#include "xi/ctl/XiEditCommands.h"
#include "xi/ctl/XiPaint.h"
#include "xi/lm/LmEvent.h"
#include "xi/lm/LmRedraw.h"

#include <cstring>

namespace {

//! The list of this interface that holds the mouse. A list gets its moves and its release straight
//! from here, hidden or not, so that its drag always ends; the events of another window carry that
//! window's coordinates and are not given to it.
XI_OBJ* MouseList(XI_OBJ* itf) {
  XI_OBJ* list = xi_mouse_list_get();
  return list && list->itf == itf && list->v.list && list->v.list->lm ? list : nullptr;
}

XI_EVENT Native(int32_t type, const XinEvent& native) {
  XI_EVENT event = xi_event_make(type, nullptr);
  event.native = native;
  return event;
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
    // The help contents: of the interface's own help file, else of the application's.
    if (data->help_file)
      (void)XinHelpCommand(data->window, kXinHelpContents, 0, data->help_file); // nothing to answer
    else
      (void)XinHelpShow(data->window, nullptr);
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
  xi_itf_tree_freed(itf);
  XiTreeFree(itf);
  (void)xi_itf_scroll_event(window, native); // the window has no interface now: only the flag clears
}

//! A native button's picture request, two 32-bit words: the cid, and the answer. A 32-bit word
//! cannot hold a native bitmap here, so a button that has a picture answers 1: the native layer
//! then lets the layer draw the whole button, picture included.
void ButtonPicture(XI_OBJ* itf, XinEvent* native) {
  auto* request = static_cast<int32_t*>(native->draw_query.record);
  if (!request)
    return;
  XI_OBJ* button = xi_get_obj(itf, request[0]);
  if (button && button->type == XIT_BTN && button->v.btn->up_bitmap && button->v.btn->up_bitmap->bitmap)
    request[1] = 1;
}

void ButtonDraw(XI_OBJ* itf, XinEvent* native) {
  XI_OBJ* button = xi_get_obj(itf, native->button_draw.id);
  if (!button || button->type != XIT_BTN)
    return;
  const XinButtonDrawPayload& draw = native->button_draw;
  const XinRect rect{draw.top, draw.left, draw.bottom, draw.right};
  XI_BTN_DATA* btn = button->v.btn;
  xi_draw_button(button, &rect, draw.enabled, 1, draw.focused, draw.pressed, btn->is_default, btn->checked, 0, 1);
}

//! The layer's own handling of a native event; false when the post step must not run.
bool Handle(XI_OBJ* itf, XinWindow* window, XinEvent* native) {
  XI_ITF_DATA* data = itf->v.itf;
  switch (native->type) {
  case XinEventCreate:
    xi_update_edit_menu();
    return true;
  case XinEventDestroy:
    Destroyed(itf, window, native);
    return false;
  case XinEventFocus:
    if (native->focus.active)
      xi_update_edit_menu();
    return true;
  case XinEventMove:
  case XinEventSize:
  case XinEventTimer:
  case XinEventDragOver:
  case XinEventDrop:
  case XinEventDragLeave:
    (void)xi_dispatch(itf, native, true);
    return true;
  case XinEventUpdate:
    if (XI_OBJ* pending = data->pending_obj) {
      (void)xi_dispatch(pending, native, false);
      if (xi_itf_is_registered(itf))
        data->pending_obj = nullptr;
      return true;
    }
    data->unpainted = 0;
    xi_caret_suspend(window);
    xi_paint_background(itf);
    (void)xi_dispatch(itf, native, true);
    if (xi_itf_is_registered(itf))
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
      // A press starts a new gesture: a drag whose release went elsewhere (a drag out of the
      // window) holds the mouse no longer; a list that starts a drag now takes it anew.
      xi_mouse_list_set(nullptr);
      data->button_down = 1;
      if (!data->prev_focus_frozen)
        data->prev_focus = data->focus;
      (void)xi_dispatch(itf, native, true);
      return true;
    }
    XI_OBJ* object = xi_obj_at_point(itf, XinPoint{native->mouse.v, native->mouse.h});
    if (object && (object->type == XIT_FIELD || object->type == XIT_COLUMN)) {
      (void)xi_dispatch(itf, native, true);
      if (!xi_itf_is_registered(itf))
        return false;
    }
    XI_EVENT context = xi_event_make(XIE_RBUTTON, object ? object : itf);
    context.object.point = XinPoint{native->mouse.v, native->mouse.h};
    return xi_event_send(itf, &context);
  }
  case XinEventMouseUp:
    data->button_down = 0;
    if (XI_OBJ* list = MouseList(itf)) {
      // The release ends the drag, and with it the hold, whatever the handlers of the drag's end do.
      xi_mouse_list_set(nullptr);
      (void)lm_event(itf, list->v.list->lm, native);
    } else if (data->prev_focus) {
      (void)xi_dispatch(data->prev_focus, native, false);
    }
    if (!xi_itf_is_registered(itf))
      return false;
    data->prev_focus = nullptr;
    data->prev_focus_frozen = 0;
    xi_update_edit_menu();
    return true;
  case XinEventMouseMove:
    if (XI_OBJ* list = MouseList(itf)) {
      (void)lm_event(itf, list->v.list->lm, native);
    } else if (data->prev_focus) {
      (void)xi_dispatch(data->prev_focus, native, false);
    } else if (!data->button_down) {
      const int16_t answer = xi_dispatch(itf, native, true);
      if (xi_itf_is_registered(itf))
        SetCursor(itf, answer);
    }
    return true;
  case XinEventChar:
    data->last_key = native->key.key;
    if (native->key.key == XinKeyBackTab)
      native->key.shift = 0;
    if (data->focus)
      (void)xi_dispatch(data->focus, native, false);
    xi_update_edit_menu();
    return true;
  case XinEventKey:
    if (data->focus)
      (void)xi_dispatch(data->focus, native, false);
    xi_update_edit_menu();
    return true;
  case XinEventMenuCommand: {
    XI_EVENT command = xi_event_make(XIE_COMMAND, nullptr);
    command.command.tag = native->command.command;
    command.command.shift = native->command.shift;
    command.command.control = native->command.control;
    if (!xi_event_send(itf, &command))
      return false;
    // A refusal says the application ran the command itself (a list's copy of its selected
    // rows): the focus object's own edit would undo that (copy its one cell over the rows).
    if (command.refused)
      return true;
    if (xi_itf_is_registered(itf) && data->focus)
      (void)xi_dispatch(data->focus, native, false);
    if (xi_itf_is_registered(itf))
      xi_edit_command(itf, native);
    return true;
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
      XI_OBJ* object = xi_obj_at_point(itf, XinPoint{native->mouse.v, native->mouse.h});
      Help(itf, object ? object : itf);
    }
    return true;
  case XinEventFocusLost:
    data->closing = 1;
    return true;
  case XinEventControl:
    xi_control_event(itf, native);
    if (xi_itf_is_registered(itf))
      xi_update_edit_menu();
    return true;
  case XinEventMouseWheel:
    xi_wheel_event(itf, native);
    return true;
  case XinEventButtonDrawQuery:
    ButtonPicture(itf, native);
    return true;
  case XinEventButtonDraw:
    ButtonDraw(itf, native);
    return true;
  case XinEventButtonHot:
    if (XI_OBJ* object = xi_get_obj(itf, native->hot.id))
      xi_button_hover_set(object, native->hot.entered);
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
