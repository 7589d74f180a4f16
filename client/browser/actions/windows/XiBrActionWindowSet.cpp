/*
 * Closes, raises, updates or identifies the application's windows on behalf of a script. The
 * actions hold no settings: Make skips the element and returns a fresh object, and all the work is
 * in Execute. Raising and identifying start from RunningNativeWindow, which goes from the script
 * context over its interface to the native window. Execute returns Normal in every case, so only
 * the result value, where an action has one, tells how it went.
 */
#include "client/browser/actions/windows/XiBrActionWindowSet.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"

#include <QGuiApplication>
#include <QWidget>

XI_DEFINE_IDENTITY(XiBrActionCloseAllWindowsImp)
XI_DEFINE_IDENTITY(XiBrActionSetFrontWindowImp)
XI_DEFINE_IDENTITY(XiBrActionAllWindowsUpdateImp)
XI_DEFINE_IDENTITY(XiBrActionNativeWindowGetImp)

namespace {

//! The native window of the running window; null outside any.
XinWindow* RunningNativeWindow(XiExprContextImp& context) {
  // A context without an interface, or an interface without a window, gives null instead of
  // failing. The pointer returned is borrowed: callers use it at once and do not destroy it.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  XiWindowImp* window = itf ? itf->GetWindow() : nullptr;
  return window ? window->GetNativeWindow() : nullptr;
}

} // namespace

// ---- CloseAllWindows

XiBrActionCloseAllWindowsImp::XiBrActionCloseAllWindowsImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionCloseAllWindowsImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionCloseAllWindowsImp());
}

// The context is not used, so it makes no difference which window the script runs in, or whether
// it runs in one.
XiResActionStatus XiBrActionCloseAllWindowsImp::Execute(XiExprContextImp&, const XiValue& result) {
  StoreBooleanResult(result, XiWindowImp::CloseAllWindows(nullptr));
  return XiResActionStatus::Normal;
}

// ---- SetFrontWindow

XiResAction XiBrActionSetFrontWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionSetFrontWindowImp());
}

// Outside any window this does nothing and tells nobody, as the action has no result. The window
// is raised before it is given the focus.
XiResActionStatus XiBrActionSetFrontWindowImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (XinWindow* native = RunningNativeWindow(context)) {
    XinWindowRaise(native);
    XinWindowFocusSet(native);
  }
  return XiResActionStatus::Normal;
}

// ---- AllWindowsUpdate

XiResAction XiBrActionAllWindowsUpdateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionAllWindowsUpdateImp());
}

// The two halves are independent: without an interface the update still runs, and without an
// application the focus check is still made.
XiResActionStatus XiBrActionAllWindowsUpdateImp::Execute(XiExprContextImp& context, const XiValue&) {
  // An entry being typed is taken over first; the update runs whether it was or not.
  if (const XiBrInterface itf = XiBrContextImp::FindForContext(&context))
    (void)itf->CheckFocusLeave();
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->Refresh();
  return XiResActionStatus::Normal;
}

// ---- NativeWindowGet

XiBrActionNativeWindowGetImp::XiBrActionNativeWindowGetImp() {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
}

XiResAction XiBrActionNativeWindowGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionNativeWindowGetImp());
}

int32_t XiBrActionNativeWindowGetImp::HandleOf(XinWindow* window) {
  XinNativeKind kind = XinNativeKind::Main;
  // The kind starts as Main, so a call that leaves it unset is not taken for the screen.
  QWidget* host = XinWindowHostGet(window, &kind);
  // Only a windowing system with window ids of its own has a handle to give (offscreen has none).
  if (!host || kind == XinNativeKind::Screen || QGuiApplication::platformName() != QStringLiteral("xcb"))
    return -1;
  // The id is that of the top-level widget around the host, so document windows inside the same
  // frame share one number. X11 ids use no more than 29 bits, so the cast loses nothing and a real
  // id cannot be mistaken for -1.
  return static_cast<int32_t>(host->window()->winId());
}

XiResActionStatus XiBrActionNativeWindowGetImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XinWindow* native = RunningNativeWindow(context);
  // The main window stands in only when no native window is running; a running window without a
  // handle still answers -1.
  const int32_t handle = HandleOf(native ? native : XinMainWindowGet());
  // The number is copied into the value object that the caller already holds, so the caller sees
  // it there. A caller that wants no result passes an empty handle, and nothing is written.
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromInt(handle));
  return XiResActionStatus::Normal;
}
