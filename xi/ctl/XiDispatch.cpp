/*
 * Routes events through the tree of interface objects. An event goes to the object's own step
 * first, then, if unanswered, down to its children, and what the step left over goes up to the
 * parent, which does not walk its children again. A non-zero answer ends the routing. Event
 * handlers may close the interface or delete objects, so the code keeps the pointers it needs
 * beforehand and checks that they are alive afterwards. Focus, hover and Enter navigation state
 * are shared through the interface's data, while wheel and native control events have their own
 * entry points.
 */
#include "xi/ctl/XiDispatch.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiButton.h"
#include "xi/ctl/XiFieldHooks.h"
#include "xi/ctl/XiFocus.h"
#include "xi/ctl/XiPaint.h"
#include "xi/ctl/XiSetters.h"
#include "xi/lm/LmEvent.h"
#include "xi/lm/LmRecord.h"

#include <cctype>

namespace {

// Added above the key code, so a key with its modifiers compares as one number with the key
// preferences.
constexpr int32_t kShift = 0x10000000, kControl = 0x20000000, kAlt = 0x40000000;

//! The interface whose Enter key-down was already turned into a move: its character follows and
//! must not move the focus a second time.
XI_OBJ* g_enterConverted = nullptr;

int32_t Pref(int32_t index) {
  return int32_t(xi_get_pref(index));
}

XI_ITF_DATA* Data(XI_OBJ* object) {
  return object && object->itf ? xi_itf_data(object->itf) : nullptr;
}

// Asked again after calls that can run a handler, before the interface or its data is used.
bool Alive(XI_OBJ* itf) {
  return itf && xi_itf_is_registered(itf);
}

bool IsEnter(int32_t key) {
  return key == 13 || key == 10;
}

void SendButton(XI_OBJ* itf, XI_OBJ* object) {
  XI_EVENT event = xi_event_make(XIE_BUTTON, object);
  (void)xi_event_send(itf, &event); // callers look the interface up again
}

//! Depth-first search for the first button (or field) that passes the test; groups, cells and rows
//! are not searched.
template <class Test>
XI_OBJ* FindControl(XI_OBJ* object, Test test) {
  for (int16_t i = 0; i < object->nbr_children; ++i) {
    XI_OBJ* child = object->children[i];
    // The test runs before the type check, so an object of an excluded type can match itself; only
    // its children are passed over, those of a list included.
    if (test(child))
      return child;
    if (child->type == XIT_GROUP || child->type == XIT_CELL || child->type == XIT_ROW || child->type == XIT_LIST)
      continue;
    if (XI_OBJ* found = FindControl(child, test))
      return found;
  }
  return nullptr;
}

//! After a move: the default button shows its look again when the focus changed its kind.
void AfterMove(XI_OBJ* itf, XI_OBJ* old) {
  if (!Alive(itf))
    return;
  // The move may have deleted the old focus, and its kind can only be asked while it lives.
  if (old && !xi_obj_alive(itf, old))
    return;
  XI_OBJ* focus = itf->v.itf->focus;
  if (xi_takes_text(old) != xi_takes_text(focus))
    xi_default_button_redraw(itf);
}

enum class Keys { Form, Button, SelfDrawn };

// Moves the focus for the forward, backward and arrow keys. The mode sets what Enter does: a form
// also takes its key-down, a button never has it turned into a move, and a self-drawn object takes
// only its character.
int16_t NavigationKeys(XI_OBJ* object, XinEvent* native, Keys mode) {
  XI_OBJ* itf = object->itf;
  XI_ITF_DATA* data = Data(object);
  if (!data)
    return 0;
  // Works on a copy: the key-down is rewritten as a character below, and other steps must still
  // see the native event as it came.
  XinEvent event = *native;
  if (event.type == XinEventKey) {
    XI_OBJ* focus = data->focus;
    // A focused button keeps its Enter, which presses it instead of moving on.
    if (mode != Keys::Form || !data->enter_as_tab || !IsEnter(event.key.key) || (focus && focus->type == XIT_BTN))
      return 0;
    event.type = XinEventChar;
    event.key.key = XinKeyEnter;
  } else if (event.type != XinEventChar) {
    return 0;
  }
  int32_t key = xi_key_with_modifiers(&event);
  int32_t reason = 0;
  // Enter becomes the forward key, but reason 4 is set first and kept below, so the move can be
  // told from one made with the forward key itself (reason 1).
  if (mode != Keys::Button && data->enter_as_tab && IsEnter(key)) {
    key = Pref(XI_PREF_FORWARD_KEY);
    reason = 4;
  }
  XI_OBJ* focus = data->focus;
  XI_OBJ* target = nullptr;
  int32_t direction = 0;
  if (key == Pref(XI_PREF_FORWARD_KEY) || key == XinKeyDown) {
    target = xi_tab_next(focus, XI_TAB_NEXT, key);
    direction = 1;
    reason = reason ? reason : 1;
  } else if (key == Pref(XI_PREF_BACKWARD_KEY) || key == XinKeyUp) {
    target = xi_tab_next(focus, XI_TAB_PREV, key);
    // Going backward, forms and containers are stepped over as targets. The walk ends on coming
    // back to the focus, or after 1000 steps if the order never does.
    for (int guard = 0; target && target != focus && guard < 1000 &&
                        (target->type == XIT_FORM || target->type == XIT_CONTAINER);
         ++guard)
      target = xi_tab_next(target, XI_TAB_PREV, key);
    direction = 2;
    reason = reason ? reason : 2;
  }
  if (!target)
    return 0;
  // The key-down's character is still to come; xi_dispatch swallows it when it finds this
  // interface here.
  if (native->type == XinEventKey)
    g_enterConverted = itf;
  const int16_t moved = xi_focus_move(target, 1, 1, direction, reason);
  // Enter navigation lasts while the focus stays between first and end and has not reached the
  // target. With first 10, end 20 and target 15, cid 12 keeps it on, while 25 or 15 ends it.
  if (moved && mode != Keys::SelfDrawn && Alive(itf) && data->enter_nav_on) {
    const int32_t cid = data->focus ? data->focus->cid : 0;
    if (cid < data->enter_nav_first || cid > data->enter_nav_end || cid == data->enter_nav_target)
      data->enter_nav_on = 0;
  }
  AfterMove(itf, focus);
  // The key counts as handled even when the move was refused.
  return 1;
}

//! Enter navigation marks of a field; true when the step ended the dispatch.
bool EnterMarks(XI_OBJ* field, XinEvent* native) {
  XI_OBJ* itf = field->itf;
  XI_ITF_DATA* data = Data(field);
  if (!data || (!data->enter_nav_on && !data->enter_target) || field->mark == 0 || field->cid == data->enter_target)
    return false;
  const int32_t key = native->key.key;
  // The mark tracks what is typed into a fresh field: 1 waits for the first character, 2 is "-", 3
  // is "." and 4 is "..", and Enter then completes it. Any other character drops the mark to 0.
  // Typing "..", then Enter, goes 1, 3, 4 and gives reason 16. Returning false lets the field have
  // the character as well.
  if (field->mark == 1) {
    field->mark = key == '-' ? 2 : key == '.' ? 3 : 0;
    return false;
  }
  if (field->mark == 3 && key == '.') {
    field->mark = 4;
    return false;
  }
  if (key != 13) {
    field->mark = 0;
    return false;
  }
  const int32_t reason = field->mark == 2 ? 12 : field->mark == 3 ? 15 : 16;
  // The field gets an Escape in place of the Enter before the focus leaves it. This runs the whole
  // dispatch, so the interface may be gone afterwards.
  XinEvent escape = *native;
  escape.key.key = XinKeyEscape;
  (void)xi_dispatch(field, &escape, true);
  if (!Alive(itf))
    return true;
  // The target must be read before the flag is cleared, because the flag tells which of the two
  // targets applies.
  const int32_t cid = data->enter_nav_on ? data->enter_nav_target : data->enter_target;
  data->enter_nav_on = 0;
  field->mark = 0;
  data->enter_nav_used = 1;
  XI_OBJ* target = xi_get_obj(itf, cid);
  (void)xi_focus_move(target && xi_obj_focusable(target) ? target : itf, 1, 1, 0, reason);
  return true;
}

int16_t InterfaceKeys(XI_OBJ* itf, XinEvent* native) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (native->type == XinEventSize) {
    // Only a centred or resized bitmap depends on the window's size, so only then is the whole
    // window redrawn. The event stays unanswered and goes on to the children.
    if (data->bitmap && ((data->bitmap->hcenter || data->bitmap->vcenter) || data->bitmap->mode == XI_BITMAP_RESIZE))
      XinWindowRectInvalidate(data->window, nullptr);
    return 0;
  }
  if (native->type != XinEventChar || !data->focus)
    return 0;
  XI_OBJ* focus = data->focus;
  // The focus must be the interface itself or one of its own objects; anything else raises an
  // error and the key is not handled.
  if (focus != itf && focus->itf != itf) {
    xi_raise(20030, 1);
    return 0;
  }
  const int32_t key = xi_key_with_modifiers(native);
  XI_OBJ* target = nullptr;
  int32_t reason = 0;
  // The preference keys are compared before Enter, Escape and the access keys, so they win if they
  // are set to one of these.
  if (key == Pref(36)) {
    target = xi_tab_next(focus, XI_TAB_NEXT_OUTSIDE, key);
    reason = 5;
  } else if (key == Pref(37)) {
    target = xi_tab_next(focus, XI_TAB_PREV_OUTSIDE, key);
    reason = 6;
  } else if (key == Pref(XI_PREF_FORWARD_KEY) && focus == itf) {
    // Only for an interface that has the focus itself: there is no current control to step from,
    // so the search starts at the first target.
    target = xi_obj_search(itf, XI_SEARCH_FIRST_TARGET, 0);
    reason = 1;
  } else if (IsEnter(native->key.key)) {
    // A focused button takes Enter ahead of the default button. The key counts as handled even
    // when no button is found or it cannot be focused.
    XI_OBJ* button = focus->type == XIT_BTN
                         ? focus
                         : FindControl(itf, [](XI_OBJ* o) { return o->type == XIT_BTN && o->v.btn->is_default; });
    if (button && xi_obj_focusable(button))
      SendButton(itf, button);
    return 1;
  } else if (native->key.key == XinKeyEscape) {
    XI_OBJ* button = FindControl(itf, [](XI_OBJ* o) { return o->type == XIT_BTN && o->v.btn->cancel; });
    if (button && xi_obj_focusable(button))
      SendButton(itf, button);
    return 1;
  } else if (native->key.alt) {
    // Letters match in either case, and a mnemonic of 0 matches nothing. The first match in
    // depth-first order wins, even if it is disabled, in which case the key is not handled.
    const int wanted = std::toupper(native->key.key & 0xFF);
    XI_OBJ* control = FindControl(itf, [wanted](XI_OBJ* o) {
      const uint8_t mnemonic = o->type == XIT_BTN ? o->v.btn->mnemonic : o->type == XIT_FIELD ? o->v.field->mnemonic : 0;
      return mnemonic && std::toupper(mnemonic) == wanted;
    });
    if (!control)
      return 0;
    if (control->type == XIT_BTN) {
      if (!(xi_obj_attrib(control) & XI_ATR_ENABLED))
        return 0;
      // These types take the focus before the press is sent. The focus change can run handlers, so
      // the button is checked again before it is pressed.
      if (control->v.btn->type == 1 || control->v.btn->type == 2)
        (void)xi_focus_set(control, 9);
      if (xi_obj_alive(itf, control))
        SendButton(itf, control);
    } else {
      (void)xi_focus_set(control, 9);
    }
    // Written to the caller's event, so the caller can see that the character was used up.
    native->key.access_key_used = 1;
    return 1;
  }
  if (!target)
    return 0;
  (void)xi_focus_move(target, 1, 0, 0, reason);
  if (Alive(itf))
    AfterMove(itf, focus);
  return 1;
}

//! The press on a static text that labels a button presses the button.
int16_t TextStep(XI_OBJ* text, XinEvent* native) {
  if (native->type == XinEventUpdate) {
    xi_draw_simple(text);
    return 0;
  }
  if (native->type != XinEventMouseDown || native->mouse.button != 0)
    return 0;
  XI_OBJ* button = text->v.text->label_of;
  if (!button || !xi_obj_focusable(text))
    return 0;
  XinRect rect{};
  xi_get_rect(text, &rect);
  if (!xi_rect_contains(rect, native->mouse.v, native->mouse.h))
    return 0;
  // Kept before sending, because the handler may delete the text along with its interface.
  XI_OBJ* itf = text->itf;
  SendButton(itf, button);
  if (Alive(itf) && xi_obj_in_live_itf(button, itf))
    (void)xi_focus_set(button, 3);
  return 1;
}

int16_t FieldStep(XI_OBJ* field, XinEvent* native, bool* left_over) {
  XI_OBJ* itf = field->itf;
  // Marks come before the field's own handling, since a completed mark turns the Enter into a move
  // and the field must not see it.
  if (native->type == XinEventChar && EnterMarks(field, native)) {
    *left_over = false;
    return 1;
  }
  int16_t answer = xi_field_button_event(field, native);
  XI_ITF_DATA* data = Data(field);
  if (!answer && Alive(itf) && native->type == XinEventMouseMove && !data->button_down) {
    // Without a press, a move concerns the field only over it: the text beam there, nothing elsewhere.
    XinRect rect{};
    xi_get_rect(field, &rect);
    // Here left_over is still false, so the parent does not get the move either.
    if (!xi_rect_contains(rect, native->mouse.v, native->mouse.h))
      return 0;
    (void)xi_field_hooks().event(field, native);
    // The hook's own answer is not used: over an enabled field the move is handled, over a
    // disabled one it is left over for the parent.
    answer = (xi_obj_attrib(field) & XI_ATR_ENABLED) ? 1 : 0;
  } else if (!answer && Alive(itf)) {
    answer = xi_field_hooks().event(field, native);
  }
  *left_over = answer == 0;
  if (!xi_obj_alive(itf, field))
    return answer; // deleted by a handler of its events
  // Set after the event, so the next character is the first one the mark judges. Only a field
  // whose text is unchanged qualifies, and not the target itself.
  if (data && (data->enter_nav_on || data->enter_target) && field->mark == 0 &&
      field->cid != data->enter_target && xi_field_hooks().text_unchanged(field))
    field->mark = 1;
  return answer;
}

int16_t ListStep(XI_OBJ* list, XinEvent* native, bool* left_over) {
  XI_ITF_DATA* data = Data(list);
  LM_RECORD* lm = list->v.list ? list->v.list->lm : nullptr;
  if (data->pending_obj) {
    if (lm)
      (void)lm_event(list->itf, lm, native); // the owed redraw: handled whatever the list answers
    *left_over = false;
    return 1;
  }
  // The button step goes first and may run handlers, so the list is asked only if its interface is
  // still registered and it is visible.
  int16_t answer = xi_list_button_event(list, native);
  if (!answer && lm && xi_itf_is_registered(list->itf) && xi_obj_visible(list))
    answer = int16_t(lm_event(list->itf, lm, native));
  *left_over = answer == 0;
  return answer;
}

//! The object's own step; sets left_over when the parent gets the event.
int16_t ObjectStep(XI_OBJ* object, XinEvent* native, bool* left_over) {
  *left_over = false;
  // Types not named here neither answer nor leave anything over, so an event sent to them does not
  // reach their parent, though it may still reach their children.
  switch (object->type) {
  case XIT_BTN: {
    const int16_t answer = xi_button_event(object, native);
    *left_over = answer == 0;
    return answer;
  }
  case XIT_CONTAINER:
  case XIT_CELL: *left_over = true; return 0;
  case XIT_FORM: {
    const int16_t answer = NavigationKeys(object, native, Keys::Form);
    *left_over = answer == 0;
    return answer;
  }
  case XIT_FIELD: return FieldStep(object, native, left_over);
  case XIT_LINE:
  case XIT_RECT:
    // The interface's own walk paints its rectangles in containment order beforehand and skips
    // them; a rectangle reached here is being repainted alone.
    if (native->type == XinEventUpdate)
      xi_draw_simple(object);
    return 0;
  case XIT_TEXT: return TextStep(object, native);
  case XIT_ITF: {
    const int16_t answer = InterfaceKeys(object, native);
    *left_over = answer == 0;
    return answer;
  }
  case XIT_LIST: return ListStep(object, native, left_over);
  case XIT_SELF_DRAWN: {
    // Left to the parents, so that the interface can look up the access key.
    if (native->type == XinEventChar && native->key.alt) {
      *left_over = true;
      return 0;
    }
    const int16_t answer = NavigationKeys(object, native, Keys::SelfDrawn);
    *left_over = answer == 0;
    return answer;
  }
  default: return 0;
  }
}

} // namespace

int32_t xi_key_with_modifiers(const XinEvent* native) {
  // Key 65 with shift and control gives 0x30000041.
  int32_t key = native->key.key;
  if (native->key.shift)
    key += kShift;
  if (native->key.control)
    key += kControl;
  if (native->key.alt)
    key += kAlt;
  return key;
}

void xi_mouse_take(XI_OBJ* object) {
  XI_ITF_DATA* data = Data(object);
  if (!data)
    return;
  data->prev_focus = object;
  data->prev_focus_frozen = 1;
}

// In this mode Enter is not turned into the forward key and key-downs are ignored, so only
// characters move the focus.
int16_t xi_form_keys_for_button(XI_OBJ* button, XinEvent* native) {
  return NavigationKeys(button, native, Keys::Button);
}

int16_t xi_dispatch(XI_OBJ* object, XinEvent* native, bool with_children) {
  if (!object)
    return 0;
  XI_OBJ* itf = object->itf;
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return 0;
  // The character of an Enter whose key-down already moved the focus: the new focus must not
  // take it as well.
  if (native->type == XinEventChar && IsEnter(native->key.key) && g_enterConverted == itf) {
    // The mark works once. Any other character clears it too, otherwise a later Enter typed by the
    // user would be lost.
    g_enterConverted = nullptr;
    return 1;
  }
  if (native->type == XinEventChar)
    g_enterConverted = nullptr;
  XI_OBJ* hovered = nullptr;
  // The hovered button is taken out before the walk. A button still under the mouse can enter
  // itself again on the way; if it does not, its hover look is removed after the walk.
  if (object->type == XIT_ITF && with_children && native->type == XinEventMouseMove) {
    hovered = data->hover_button;
    data->hover_button = nullptr;
  }
  bool left_over = false;
  // Read before the step, because the object may be gone when it returns.
  XI_OBJ* parent = object->parent;
  int16_t answer = ObjectStep(object, native, &left_over);
  if (!Alive(itf))
    return answer;
  // A handler may have deleted the object (and with it its subtree) while it had the event.
  if (!xi_obj_alive(itf, object)) {
    // The event outlives the object: if it was left over, a living parent still gets it.
    if (!answer && left_over && native->type != XinEventUpdate && xi_obj_alive(itf, parent))
      answer = xi_dispatch(parent, native, false);
    return answer;
  }
  // While pasting, characters a field or list did not take stay there; passed up, they could act
  // as navigation or access keys.
  if (native->type == XinEventChar && (object->type == XIT_FIELD || object->type == XIT_LIST) && data->pasting)
    left_over = false;
  // Groups and lists do not pass events to their children here; a list deals with its own cells in
  // its step.
  const bool walk = with_children && object->type != XIT_GROUP && object->type != XIT_LIST && !answer;
  if (walk) {
    if (object->type == XIT_ITF && native->type == XinEventUpdate)
      xi_paint_rects_in_order(itf);
    int32_t count = 0;
    XI_OBJ** children = xi_children_get(object, &count);
    for (int32_t i = 0; i < count && Alive(itf) && xi_obj_alive(itf, object); ++i) {
      // Rectangles of the interface were painted in containment order above.
      if (object->type == XIT_ITF && native->type == XinEventUpdate && children[i]->type == XIT_RECT)
        continue;
      const int16_t child = xi_dispatch(children[i], native, true);
      if (child) {
        answer = child;
        break;
      }
      // Fetched again after each child, because its handlers may have changed the list.
      children = xi_children_get(object, &count);
    }
    if (!Alive(itf) || !xi_obj_alive(itf, object))
      return answer;
    // Comes after the children have painted, so that the default look is not drawn over.
    if (object->type == XIT_ITF && native->type == XinEventUpdate)
      xi_default_button_redraw(itf);
  }
  if (object->type == XIT_ITF && with_children && native->type == XinEventMouseMove && hovered &&
      hovered != data->hover_button && xi_obj_in_live_itf(hovered, itf)) {
    // Reached only when another button, or none, has entered itself since, and the old one still
    // exists.
    hovered->v.btn->hover = 0;
    xi_button_redraw(hovered);
  }
  // Updates are not passed up, since painting runs from parent to child. Passing false keeps the
  // parent from walking back down into this object.
  if (!answer && native->type != XinEventUpdate && left_over && Alive(itf) && parent)
    answer = xi_dispatch(parent, native, false);
  return answer;
}

// Returns the deepest visible object under the point; among overlapping children the later one
// wins, except that a rectangle never replaces another kind of object.
XI_OBJ* xi_obj_at_point(XI_OBJ* object, XinPoint point) {
  XI_OBJ* result = nullptr;
  if (!object)
    return nullptr;
  LM_RECORD* lm = object->type == XIT_LIST && object->v.list ? object->v.list->lm : nullptr;
  for (int16_t i = 0; i < object->nbr_children; ++i) {
    XI_OBJ* child = object->children[i];
    if (child->type == XIT_GROUP || !xi_obj_visible(child))
      continue;
    // Columns scrolled out of the list's view are not under any point.
    if (lm && i >= lm->fixed_columns && (i < lm->first_visible_column || i > lm->last_visible_column))
      continue;
    XinRect rect{};
    if (!xi_get_rect(child, &rect) || !xi_rect_contains(rect, point.v, point.h))
      continue;
    XI_OBJ* hit = xi_obj_at_point(child, point);
    if (!hit)
      hit = child;
    // Forms and containers only lead to what lies in them: a point on their empty area does not
    // hit them.
    if (hit->type == XIT_FORM || hit->type == XIT_CONTAINER)
      continue;
    if (result && result->type != XIT_RECT && hit->type == XIT_RECT)
      continue;
    result = hit;
  }
  return result;
}

void xi_wheel_event(XI_OBJ* itf, XinEvent* native) {
  const XinWheelPayload& wheel = native->wheel;
  // A wheel turn with shift, control or a mouse button held is ignored altogether.
  if (wheel.shift || wheel.control || wheel.left_down || wheel.middle_down || wheel.right_down)
    return;
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return;
  // The wheel comes in screen coordinates. Point and field rectangles are both brought to window
  // coordinates before they are compared.
  XinPoint point{wheel.y, wheel.x};
  XinWindowPointsTranslate(XinScreenWindowGet(), data->window, &point, 1);
  for (int16_t i = 0; i < itf->nbr_children && Alive(itf); ++i) {
    XI_OBJ* form = itf->children[i];
    if (form->type != XIT_FORM || !xi_obj_visible(form))
      continue;
    for (int16_t j = 0; j < form->nbr_children && Alive(itf); ++j) {
      XI_OBJ* field = form->children[j];
      XinRect rect{};
      if (field->type != XIT_FIELD || !xi_obj_visible(field) || !xi_get_rect(field, &rect))
        continue;
      xi_itf_to_window_rect(data->window, &rect);
      if (xi_rect_contains(rect, point.v, point.h))
        (void)xi_field_hooks().text_event(field, native);
    }
  }
  // Lists are offered the wheel whether or not a field was under the point.
  if (Alive(itf))
    xi_list_wheel_event(itf, native);
}

void xi_control_event(XI_OBJ* itf, XinEvent* native) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return;
  const int32_t cid = native->control.id;
  // This id stands for whatever has the focus, so it is handled before the lookup by cid.
  if (cid == 31000) {
    if (data->focus && data->focus != itf)
      (void)xi_field_hooks().text_event(data->focus, native);
    return;
  }
  XI_OBJ* object = xi_get_obj(itf, cid);
  if (object && object->type == XIT_FIELD) {
    (void)xi_field_hooks().text_event(object, native);
    return;
  }
  if (object && object->type == XIT_BTN) {
    if (!(xi_obj_attrib(object) & XI_ATR_ENABLED))
      return;
    // Type 0 is pressed without taking the focus. Other types must get it first, and if the focus
    // change is refused no press is sent. The move may also delete the button, hence the check
    // before sending.
    if (object->v.btn->type == 0 || xi_focus_set(object, 3))
      if (xi_obj_alive(itf, object))
        SendButton(itf, object);
    return;
  }
  (void)xi_list_control_event(itf, native); // lists and their horizontal bars; other cids are no one's
}
