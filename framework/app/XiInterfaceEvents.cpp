// InterfaceEventHandler: every event of the portable interface layer reaches
// the framework's windows here. Each event becomes one call of a virtual
// operation of the interface's owner window, with a small record built on the
// stack; the answer goes back through the event's refused word and the fields
// that carry answers.
//
// The XI layer's event record carries the native event whole for types 10, 11
// and 37 (the draw request's rectangle is the native update's), an object with
// a focus reason (not the object that receives the focus) for focus events,
// and its list events as the list manager's callback row, column and record.
#include "framework/app/XiApplication.h"
#include "framework/app/XiFrameworkState.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiEventRecords.h"
#include "framework/lists/XiList.h"
#include "host/native/XinGeometry.h"
#include "xi/XiEvent.h"
#include "xi/XiBitmap.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"

#include <cstring>

namespace {

//! The control of an XI object; a cell or a row becomes a new control of its own.
XiControl ControlOf(XI_OBJ* object) {
  return XiControlOfObject(object);
}

XiControl CellOf(XI_OBJ* object) {
  return XiControlOfObject(object);
}

//! The cell whose text changed: the list manager names only the list, and a text changes by typing
//! into the list's focus cell.
XiControl ChangedCellOf(XI_OBJ* itf, XI_OBJ* object) {
  XI_OBJ* focus = object && object->type == XIT_LIST ? xi_get_focus(itf) : nullptr;
  return CellOf(focus && focus->type == XIT_CELL && focus->parent == object ? focus : object);
}

void Refuse(XI_EVENT& event, bool accepted) {
  event.refused = accepted ? 0 : 1;
}

XiMouseEvent MouseOf(const XinEvent& native) {
  XiMouseEvent mouse;
  mouse.point = XiPoint(XinPoint{native.mouse.v, native.mouse.h});
  mouse.shift = uint8_t(native.mouse.shift);
  mouse.control = uint8_t(native.mouse.control);
  mouse.button = native.mouse.button;
  return mouse;
}

XiDragEvent DragOf(const XinEvent& native) {
  XiDragEvent drag;
  drag.point = XiPoint(XinPoint{native.drag.v, native.drag.h});
  drag.word = uint32_t(reinterpret_cast<uintptr_t>(native.drag.data));
  drag.data = native.drag.data;
  drag.text = native.drag.text ? XiString(native.drag.text) : XiString();
  drag.copy = uint8_t(native.drag.copy);
  drag.list = native.drag.list;
  drag.index = native.drag.index;
  return drag;
}

void AnswerDrag(XinEvent& native, const XiDragEvent& drag) {
  native.drag.answer = drag.answer;
  native.drag.answer2 = drag.answer2;
  native.drag.answer3 = drag.answer3;
}

//! Type 10: by the native event's type.
void DispatchNative(XiWindowImp& window, XI_OBJ* itf, XI_EVENT& event) {
  XinEvent& native = event.native;
  switch (native.type) {
  case XinEventFocus: window.Activate(native.focus.active != 0); return;
  case XinEventMove: {
    XiMoveEvent move{native.move.x, native.move.y};
    (void)window.OnMove(move); // not refusable
    return;
  }
  case XinEventSize: {
    XiSizeEvent size{native.size.width, native.size.height, uint8_t(native.size.minimized),
                     uint8_t(native.size.maximized)};
    (void)window.OnSize(size); // not refusable
    return;
  }
  case XinEventUpdate: {
    XiUpdateEvent update{XiRect(native.update.top, native.update.left, native.update.bottom, native.update.right)};
    window.OnUpdate(update);
    return;
  }
  case XinEventMouseDown: {
    XiMouseEvent mouse = MouseOf(native);
    Refuse(event, window.OnMouseDown(mouse));
    return;
  }
  case XinEventMouseUp: {
    XiMouseEvent mouse = MouseOf(native);
    Refuse(event, window.OnMouseUp(mouse));
    return;
  }
  case XinEventMouseMove: {
    XiMouseEvent mouse = MouseOf(native);
    window.OnMouseMove(mouse);
    const XiString& status = XiStatusText();
    native.mouse.status_text = status.GetText()[0] ? status.GetText() : nullptr;
    return;
  }
  case XinEventMouseDouble: {
    XiMouseEvent mouse = MouseOf(native);
    Refuse(event, window.OnMouseDouble(mouse));
    return;
  }
  case XinEventChar: {
    XiCharEvent character{int32_t(native.key.key), uint8_t(native.key.shift), uint8_t(native.key.control),
                          uint8_t(native.key.alt), 0};
    Refuse(event, window.OnWindowChar(character));
    return;
  }
  case XinEventVScroll:
  case XinEventHScroll: {
    XiScrollEvent scroll{native.scroll.action, uint16_t(native.scroll.position)};
    if (native.type == XinEventVScroll)
      window.OnVScroll(scroll);
    else
      window.OnHScroll(scroll);
    return;
  }
  case XinEventControl: {
    XiControlEvent control;
    control.id = native.control.id;
    control.kind = native.control.control_kind;
    control.window = native.control.control_window;
    if (control.kind == 7 || control.kind == 8) {
      control.scrollPosition = native.control.position;
      control.scrollAction = native.control.action;
    } else if (control.kind == 13) {
      control.tabIndex = native.control.action;
      control.tabChanging = uint8_t(native.control.position);
    }
    XiControl target;
    if (control.id == 31000) {
      target = window.GetFocusControl();
      if (target && !target->WantsNativeEvents())
        target = XiControl();
    } else if (window.HasInterface()) {
      target = window.GetInterface()->FindControl(control.id);
    }
    Refuse(event, window.OnNativeControl(target, control));
    if (control.kind == 13)
      native.control.refuse = control.refuse;
    return;
  }
  case XinEventTimer: {
    XiTimerEvent timer{native.timer.id};
    window.OnTimer(timer);
    return;
  }
  case XinEventHelp: Refuse(event, window.OnHelp()); return;
  case XinEventMouseWheel: {
    XiMouseEvent mouse;
    XinPoint point{native.wheel.y, native.wheel.x};
    XinWindowPointsTranslate(XinScreenWindowGet(), xi_get_window(itf), &point, 1);
    mouse.point = XiPoint(point);
    mouse.shift = uint8_t(native.wheel.shift);
    mouse.control = uint8_t(native.wheel.control);
    mouse.button = 2;
    mouse.extra = int16_t(uint16_t(uint32_t(native.wheel.delta)));
    Refuse(event, window.OnMouseWheel(mouse));
    return;
  }
  case XinEventPair: {
    XiNative24Event pair{native.pair.a, native.pair.b};
    window.OnNative24(pair);
    return;
  }
  case XinEventDockShow: window.OnDockShow(native.dock.shown != 0); return;
  case XinEventDragEnter: native.drag.answer = 1; return;
  case XinEventDragOver:
  case XinEventDrop: {
    if (!native.drag.data && !native.drag.text) {
      native.drag.answer = 0;
      return;
    }
    XiDragEvent drag = DragOf(native);
    const bool taken = native.type == XinEventDragOver ? window.OnDragOver(drag) : window.OnDrop(drag);
    Refuse(event, taken);
    AnswerDrag(native, drag);
    return;
  }
  case XinEventDragLeave: window.OnDragLeave(); return;
  case XinEventNotify: window.OnNotify(int32_t(native.notify.word)); return;
  case XinEventShortcut: {
    XiShortcutEvent shortcut{XiPoint(XinPoint{native.shortcut.v, native.shortcut.h}), native.shortcut.list,
                             native.shortcut.entry};
    window.OnShortcut(shortcut);
    return;
  }
  case 41: window.OnNative41(); return;
  case XinEventButtonDrawQuery: event.refused = 0; return;
  case XinEventDeferredUpdate: {
    XiDeferredUpdateEvent update{
        XiRect(native.update.top, native.update.left, native.update.bottom, native.update.right), native.update.id};
    window.OnDeferredUpdate(update);
    return;
  }
  default: return;
  }
}

void DispatchChar(XiWindowImp& window, const XiControl& control, XI_EVENT& event) {
  // A list's cell character comes in the list manager's callback record.
  if (LM_CALLBACK_RECORD* callback = event.type == XIE_CHAR_CELL ? event.object.list.callback : nullptr) {
    LmCharData& payload = callback->v.chr;
    XiCharEvent character{payload.character, uint8_t(payload.shift), uint8_t(payload.control), uint8_t(payload.alt),
                          0};
    Refuse(event, window.OnChar(control, character));
    payload.character = character.code;
    return;
  }
  XiCharPayload& payload = event.object.chr;
  XiCharEvent character{payload.key, uint8_t(payload.shift), uint8_t(payload.control), uint8_t(payload.alt), 0};
  Refuse(event, window.OnChar(control, character));
  payload.key = character.code; // delivered back even when refused
}

//! The cell request's answers go into the list manager's record of the cell.
void AnswerCell(XI_OBJ* itf, LmCellRequestData& cell, const XiCellRequest& request, int32_t offered) {
  const char* text = request.text.GetText();
  if (request.maximumLength != offered - 1) {
    // A changed size: a new block of exactly the text, owned by the interface.
    cell.text = xi_tree_strdup(text, itf);
    cell.buffer_size = int32_t(std::strlen(text)) + 1;
  } else if (request.maximumLength >= 0 && cell.text) {
    std::strncpy(cell.text, text, size_t(request.maximumLength));
    cell.text[request.maximumLength] = 0;
  }
  cell.attrib = request.attributes;
  cell.bitmap = request.bitmap && request.bitmap->GetXiBitmap() ? request.bitmap->GetXiBitmap()->bitmap : nullptr;
  cell.color = int32_t(request.color.Value());
  cell.back_color = int32_t(request.backColor.Value());
  if (request.secondBitmap && request.secondBitmap->GetXiBitmap())
    cell.button_bitmap = request.secondBitmap->GetXiBitmap()->bitmap;
  if (request.fontGiven && cell.font)
    *cell.font = XiCellFont();
  switch (request.alignment) {
  case 1: cell.button = 1; break;
  case 2: cell.button = cell.button_side = 1; break;
  case 3: cell.button = cell.full_button = 1; break;
  default: break;
  }
  cell.flag_byte = request.flag;
  cell.tooltip = request.toolTip.GetText()[0] ? xi_tree_strdup(request.toolTip.GetText(), itf) : nullptr;
}

XiRowRequest RowRequestOf(const XI_EVENT& event, bool withReference) {
  XiRowRequest request;
  if (const LM_CALLBACK_RECORD* callback = event.object.list.callback) {
    const LmRecordData& record = callback->v.rec;
    request.referenceRow = withReference ? record.ref_record : 0;
    request.row = record.record;
    request.data = record.row_attrib;
    request.color = XiColor(uint32_t(record.row_color));
    request.first = uint8_t(record.percent);
    request.selectedOnly = record.selected_only ? 1 : 0;
    return request;
  }
  request.referenceRow = withReference ? event.object.list.record : 0;
  request.row = event.object.list.row;
  return request;
}

void AnswerRow(XI_EVENT& event, const XiRowRequest& request) {
  if (LM_CALLBACK_RECORD* callback = event.object.list.callback) {
    callback->v.rec.record = request.row;
    callback->v.rec.row_attrib = request.data;
    callback->v.rec.row_color = int32_t(request.color.Value());
    return;
  }
  event.object.list.row = request.row;
  event.object.list.record = request.data;
}

void Dispatch(XiWindowImp& window, XI_OBJ* itf, XI_EVENT& event) {
  XI_OBJ* object = event.object.obj;
  switch (event.type) {
  case XIE_CHAR_FIELD: DispatchChar(window, ControlOf(object), event); return;
  case XIE_CHAR_CELL: DispatchChar(window, CellOf(object), event); return;
  case XIE_DBL_FIELD: (void)window.OnSecondClick(ControlOf(object)); return;
  case 18: (void)window.OnSecondClick(CellOf(object)); return;
  case XIE_CHG_FIELD: (void)window.OnChanged(ControlOf(object)); return;
  case XIE_CHG_CELL: (void)window.OnChanged(ChangedCellOf(itf, object)); return;
  case XIE_OFF_FIELD:
  case XIE_OFF_GROUP:
  case XIE_OFF_FORM:
  case XIE_OFF_COLUMN:
  case XIE_OFF_LIST:
  case XIE_OFF_SELF_DRAWN:
  case XIE_OFF_CELL:
  case XIE_OFF_ROW: {
    const XiControl control = event.type == XIE_OFF_CELL ? CellOf(object) : ControlOf(object);
    XiFocusLeaveEvent leave{control, nullptr, event.object.reason};
    Refuse(event, window.OnFocusLeave(leave));
    return;
  }
  case XIE_ON_FIELD:
  case XIE_ON_GROUP:
  case XIE_ON_FORM:
  case XIE_ON_COLUMN:
  case XIE_ON_LIST:
  case XIE_ON_SELF_DRAWN:
  case XIE_ON_ROW:
    Refuse(event, window.OnFocusEnter(ControlOf(object)));
    return;
  case XIE_ON_CELL: Refuse(event, window.OnFocusEnter(CellOf(object))); return;
  case XIE_VIR_PAN: {
    XiNineEvent nine{uint8_t(event.scroll.before), event.scroll.dh, event.scroll.dv};
    window.OnXi9(nine);
    return;
  }
  case XIE_XIN_EVENT: DispatchNative(window, itf, event); return;
  case XIE_XIN_POST_EVENT: window.OnXiEvent(event); return;
  case XIE_INIT:
    if (!window.GetNativeWindow() && window.HasInterface())
      window.SetNativeWindow(window.GetInterface()->GetNativeWindow());
    window.OnCreated();
    return;
  case XIE_BUTTON: (void)window.OnButton(CellOf(object)); return;
  case XIE_CLEANUP:
    window.OnXiEvent(event);
    window.OnDestroy();
    return;
  case XIE_CLOSE: {
    const bool closes = window.CanClose(false);
    if (closes)
      window.OnClose();
    Refuse(event, closes);
    return;
  }
  case XIE_COMMAND: {
    XiMenuEvent menu{event.command.tag, uint8_t(event.command.shift), uint8_t(event.command.control)};
    (void)window.OnMenuCommand(menu); // not refusable
    // A command a control took (a list's copy) is not also applied to the focus object's text.
    event.refused = menu.handled;
    return;
  }
  case XIE_GET_FIRST:
  case XIE_GET_LAST:
  case XIE_GET_NEXT:
  case XIE_GET_PREV: {
    const bool reference = event.type == XIE_GET_NEXT || event.type == XIE_GET_PREV;
    XiRowRequest request = RowRequestOf(event, reference);
    const XiControl list = ControlOf(object);
    bool accepted = true;
    switch (event.type) {
    case XIE_GET_FIRST: accepted = window.OnListFirst(list, request); break;
    case XIE_GET_LAST: accepted = window.OnListLast(list, request); break;
    case XIE_GET_NEXT: accepted = window.OnListNext(list, request); break;
    default: accepted = window.OnListPrevious(list, request); break;
    }
    Refuse(event, accepted);
    AnswerRow(event, request);
    return;
  }
  case XIE_GET_PERCENT: {
    XiPercentRequest request;
    LM_CALLBACK_RECORD* callback = event.object.list.callback;
    request.reference = callback ? callback->record : event.object.list.record;
    request.flag = callback ? uint8_t(callback->v.percent.first) : 0;
    window.OnListPercent(ControlOf(object), request);
    if (callback) {
      callback->v.percent.percent = request.percent;
      callback->v.percent.second = request.result;
    } else {
      event.object.list.row = request.percent;
    }
    return;
  }
  case XIE_CELL_REQUEST: {
    LM_CALLBACK_RECORD* callback = event.object.list.callback;
    XiCellRequest request;
    request.row = event.object.list.row;
    request.record = callback ? callback->record : event.object.list.record;
    request.column = uint16_t(event.object.list.column);
    const int32_t offered = callback ? callback->v.cell.buffer_size : 0;
    request.maximumLength = int16_t(offered - 1);
    if (callback) {
      request.attributes = callback->v.cell.attrib;
      request.color = XiColor(uint32_t(callback->v.cell.color));
      request.backColor = XiColor(uint32_t(callback->v.cell.back_color));
    }
    window.OnCellRequest(ControlOf(object), request);
    if (callback)
      AnswerCell(itf, callback->v.cell, request, offered);
    return;
  }
  case XIE_ROW_DELETE: {
    LM_CALLBACK_RECORD* callback = event.object.list.callback;
    XiRowAllocateEvent allocate{callback ? callback->v.compare.held_record : event.object.list.record};
    window.OnRowAllocate(ControlOf(object), allocate);
    return;
  }
  case 35: {
    LM_CALLBACK_RECORD* callback = event.object.list.callback;
    XiRowFreeEvent release{callback ? callback->v.compare.held_record : event.object.list.row,
                           callback ? callback->v.compare.sought_record : event.object.list.record, 2};
    window.OnRowFree(ControlOf(object), release);
    if (callback)
      callback->v.compare.answer = release.answer;
    return;
  }
  case XIE_SELECT: {
    // The record a row click reads: select, double click, range (shift), add (control), the clicked column.
    XiRowSelectEvent select;
    select.word = event.object.list.column;
    if (const LM_CALLBACK_RECORD* callback = event.object.list.callback) {
      select.flag1 = uint8_t(callback->v.select.selected != 0); // for a heading: the click selects it
      select.flag2 = uint8_t(callback->v.select.dbl_click != 0); // a double click on the row, or a key that picks it
      select.flag3 = uint8_t(callback->v.select.shift != 0);
      select.flag4 = uint8_t(callback->v.select.control != 0);
      // The list manager's last flag, set on a click that the row takes: the clicked column steps its
      // value only with it. A double click carries it clear, so that it runs the list's default action
      // (the list manager sets the flag on every click, which would keep a double click from ever doing so).
      select.flag5 = uint8_t(callback->v.select.flag != 0 && callback->v.select.dbl_click == 0);
    }
    Refuse(event, window.OnRowSelect(ControlOf(object), select));
    return;
  }
  case XIE_UPDATE: {
    XiUpdateEvent update{XiRect(event.native.update.top, event.native.update.left, event.native.update.bottom,
                                event.native.update.right)};
    window.OnDraw(update);
    return;
  }
  case 38: {
    XiListEvent deleted{event.object.list.column, 0, 1};
    Refuse(event, window.OnColumnDelete(ControlOf(object), deleted));
    return;
  }
  case 39: {
    // The list manager's notice carries no flag, so the record's third word is always true.
    XiListEvent notice{event.object.list.row, event.object.list.column, 1};
    Refuse(event, window.OnListEvent39(ControlOf(object), notice));
    return;
  }
  case 40: {
    const XiControl list = ControlOf(object);
    XiColumnEvent notice{event.object.list.row, event.object.list.record};
    Refuse(event, window.OnColumnEvent(list ? list->GetChild(event.object.list.column) : XiControl(), notice));
    return;
  }
  case 41: {
    // Rows dropped on a list: the list the drop landed on hears it. The event names the list the rows
    // came from, the record dragged (its number in that list), the record dropped on (0 below the
    // rows) and four flags: below the rows, right of the columns, shift and control.
    const LM_CALLBACK_RECORD* callback = event.object.list.callback;
    XiFortyOneEvent notice{ControlOf(object), event.object.list.row, event.object.list.column, 0, 0, 0, 0};
    XI_OBJ* target = object;
    if (callback) {
      const LmObjectData& drop = callback->v.object;
      notice.first = drop.pressed_record;
      notice.second = callback->record;
      notice.flag1 = uint8_t(drop.beyond_rows != 0);
      notice.flag2 = uint8_t(drop.beyond_columns != 0);
      notice.flag3 = uint8_t(drop.shift != 0);
      notice.flag4 = uint8_t(drop.control != 0);
      if (XI_OBJ* list = lm_get_list_obj(callback->lm))
        target = list;
    }
    window.OnXi41(ControlOf(target), notice);
    return;
  }
  case XIE_RBUTTON: {
    XiPointEvent point{XiPoint(event.object.point)};
    window.OnContextClick(ControlOf(object), point);
    return;
  }
  case XIE_LIST_SEARCH: {
    const XiControl control = ControlOf(object);
    XiFortyFiveEvent notice;
    notice.word = event.object.list.row;
    if (const LM_CALLBACK_RECORD* callback = event.object.list.callback) {
      // The list manager's search text and its flag (set when the text is only reported).
      notice.text = XiString(callback->v.search.text ? callback->v.search.text : "");
      notice.flag = uint8_t(callback->v.search.flag);
    }
    event.refused = control && control->OnXi45(notice) ? 1 : 0;
    return;
  }
  case XIE_RECT_CHANGED: window.OnObjectPlaced(ControlOf(object), XiRect(event.object.rect)); return;
  case 47: window.OnXi47(ControlOf(object), event.object.list.row); return;
  case 48: {
    XiFortyEightEvent notice{event.object.list.row, 0};
    window.OnXi48(ControlOf(object), notice);
    return;
  }
  case XIE_FOCUS_DONE: window.OnXi49(); return;
  default: return;
  }
}

//! Whether the event may complete a pending window: anything but XI 11 and a native focus event.
bool CompletesCreation(const XI_EVENT& event) {
  if (event.type == XIE_XIN_POST_EVENT)
    return false;
  return !(event.type == XIE_XIN_EVENT && event.native.type == XinEventFocus);
}

} // namespace

void InterfaceEventHandler(XI_OBJ* itf, XI_EVENT* event) {
  if (!itf || !event || event->type < 0 || event->type > 49)
    return;
  auto* control = XiControlImp::OfObject(itf);
  if (!control || !control->IsKindOf(XiInterfaceImp::StaticClassId()))
    return;
  auto* interface = static_cast<XiInterfaceImp*>(control);
  const XiWindow window = interface->GetOwnerWindow();
  if (!window)
    return;
  XiFrameworkState& state = XiFramework();
  if (state.pendingWindow.Get() == window.Get() && event->type == XIE_CLEANUP) {
    // The interface layer gave up the interface before its window existed: the window never
    // opened, so there is nothing to destroy, and its Create answers false.
    return;
  }
  if (state.pendingWindow.Get() == window.Get() && CompletesCreation(*event)) {
    // Cleared before the interface is told, so the window is completed once.
    state.pendingWindow = XiWindow();
    interface->OnXiInterfaceCreated(itf);
  }
  if (XiApplication* application = XiApplication::Instance())
    application->OnInterfaceEvent(window, *event);
  Dispatch(*window, itf, *event);
}
