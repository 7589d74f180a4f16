/*
 * Keeps a native ActiveX host window in step with a control's rectangle, visibility and focus.
 * Attaching the XI object makes the window and stores the control's address in it; the window's
 * event function reads that address back and passes focus, fired events and property changes to
 * the control. Rectangle changes reach the window only while both it and the XI object exist.
 * Removal destroys the window and clears the pointer, so that a later attach can make a new one.
 */
#include "framework/widgets/XiActiveX.h"

#include "framework/app/XiInterface.h"
#include "framework/controls/XiControlsLayout.h"
#include "framework/widgets/XiWidgetWindows.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"

XI_DEFINE_IDENTITY(XiActiveXImp)

namespace {

//! The warning of a programmatic id changed after creation.
constexpr int32_t kProgIdAfterCreation = 18234;

} // namespace

XiActiveXImp::XiActiveXImp(int32_t id, const XiRect& rect, const XiString& progId)
    : XiSelfDrawnImp(id, rect), progId_(progId) {}

XiActiveXImp::~XiActiveXImp() {
  if (nativeWindow_)
    XinWindowDestroy(nativeWindow_);
}

bool XiActiveXImp::WantsNativeEvents() const {
  return true;
}

int32_t XiActiveXImp::GetTabKind() const {
  return 0;
}

void XiActiveXImp::SetRect(const XiRect& rect, bool redraw) {
  XiSelfDrawnImp::SetRect(rect, redraw);
  if (HasWindow())
    XinWindowRectSet(nativeWindow_, &rect);
}

void XiActiveXImp::Remove() {
  XiSelfDrawnImp::Remove();
  if (nativeWindow_)
    XinWindowDestroy(nativeWindow_);
  nativeWindow_ = nullptr;
}

void XiActiveXImp::CalcSize(const XiHandle<XiWindowImp>&) {
  preferredWidth = minWidth = 50;
  preferredHeight = minHeight = 50;
  maxWidth = maxHeight = 0;
}

void XiActiveXImp::Layout(const XiRect& rect, bool) {
  SetLayoutRect(rect);
}

// Gives the native focus back to the window that holds the control, since the container window
// would otherwise keep the keyboard.
bool XiActiveXImp::OnFocusLeave(XiFocusLeaveEvent&) {
  if (XinWindow* window = GetNativeWindow())
    XinWindowFocusSet(window);
  return true;
}

bool XiActiveXImp::OnFocusEnter(const XiControl&) {
  if (nativeWindow_)
    XinWindowFocusSet(nativeWindow_);
  return true;
}

void XiActiveXImp::OnXi46(const XiRect&) {
  if (!HasWindow())
    return;
  // The rectangle passed in is not used; the control's own one decides. The whole container is
  // then invalidated so that its content is painted again at the new place.
  const XiRect rect = GetRect();
  XinWindowRectSet(nativeWindow_, &rect);
  XinRect whole{};
  if (XinWindowRectGet(nativeWindow_, &whole))
    XinWindowRectInvalidate(nativeWindow_, &whole);
}

void XiActiveXImp::OnWindowActivate(bool active) {
  if (!active || !nativeWindow_)
    return;
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  // The native focus is taken back only if the interface still counts this control as its focus
  // control; otherwise activation would steal it from another one.
  if (itf && itf->GetFocusControl().Get() == this)
    XinWindowFocusSet(nativeWindow_);
}

void XiActiveXImp::SetVisible(bool show) {
  XiWidgetWindowShow(nativeWindow_, HasWindow(), shown_, show);
  XiSelfDrawnImp::SetVisible(show);
}

void XiActiveXImp::AttachXiObject(XI_OBJ* object) {
  XiSelfDrawnImp::AttachXiObject(object);
  // A window that already exists is kept, so attaching again does not make a second one.
  if (nativeWindow_)
    return;
  XiRect rect = GetRect();
  XinWindowDef def = XiWidgetWindowDef(*this, XinDefActiveX, rect, shown_);
  def.control_class = progId_.GetText();
  def.handler = &XiActiveXImp::NativeEvent;
  // NativeEvent casts this value back to the control, so the window must not outlive it; the
  // destructor sees to that.
  def.app_data = reinterpret_cast<intptr_t>(this);
  if (!XinWindowCreate(&nativeWindow_, &def))
    nativeWindow_ = nullptr;
}

void XiActiveXImp::SetProgId(const XiString& progId) {
  // The id is read once, when the window is made, so a later change could not reach the window.
  if (GetXiObject()) {
    xi_controls::Warn(kProgIdAfterCreation, this);
    return;
  }
  progId_ = progId;
}

void XiActiveXImp::NativeEvent(XinWindow* window, XinEvent* event) {
  auto* control = reinterpret_cast<XiActiveXImp*>(XinWindowAppDataGet(window));
  if (!control || !event)
    return;
  switch (event->type) {
  case XinEventFocus:
    // If the control refuses the focus, the native focus goes back to the holding window, so that
    // the two do not disagree.
    if (event->focus.active && !control->SetFocus(0))
      if (XinWindow* holder = control->GetNativeWindow())
        XinWindowFocusSet(holder);
    break;
  case XinEventActiveX: {
    // The record lives on the stack for this one call, so a handler that needs it later has to
    // copy it.
    XiActiveXEventRecord record{XiActiveXParams(event->activex), XiString(event->activex.name)};
    control->OnActiveXEvent(&record);
    break;
  }
  case XinEventPropertyChanged: {
    XiActiveXPropertyNotice notice{event->property.dispatch_id};
    control->OnActiveXProperty(&notice);
    break;
  }
  default: break;
  }
}
