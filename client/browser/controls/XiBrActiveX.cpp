/*
 * Connects a hosted ActiveX control to the scripts of its window. Make reads the object variable,
 * the change actions and the event handlers from the resource, and Bind ties the actions and
 * handlers to the window's context. AttachXiObject settles the control's class before the control
 * is made, and AttachEvents then checks the handlers and hands the control's automation interface
 * to the object variable. From then on OnActiveXProperty and OnActiveXEvent turn notices from the
 * control into script runs. Questions about the native control go through
 * XiBrActiveXNative::Current, whose answer depends on the layer installed at that moment.
 */
#include "client/browser/controls/XiBrActiveX.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"
#include "script/XiResCallAction.h"
#include "script/com/XiResCOMClass.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrActiveXImp)
XI_DEFINE_IDENTITY(XiBrActiveXHookImp)
static_assert(sizeof(XiBrActiveXHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

namespace {

constexpr int32_t kObjectId = 3698;
constexpr int32_t kChangeId = 3700;
constexpr int32_t kChangeArgumentId = 3699;
constexpr int32_t kActionsId = 3294;
constexpr int32_t kHandlerId = 3941;
constexpr int32_t kMsgNoSuchEvent = 3259;
constexpr int32_t kMsgNoSuchParameter = 3260;
constexpr int32_t kReportCode = 101;

// A plain pointer that owns nothing: an installed layer has to outlive its use, until another one
// or null is installed.
const XiBrActiveXNative* installedLayer = nullptr;

// Without an application there is nobody to report to and the message is dropped. The second text
// stays empty for a message that names one thing, such as an unknown event.
void Report(int32_t message, const char* first, const char* second = "") {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  XiString text;
  (void)application->ReportError(kReportCode, GetString(text, message, first, second));
}

//! The event handler's parameters: the variables of its scope, from the first until one is missing.
template <class Visit>
void ForEachParameter(const XiResVariableContextImp& scope, Visit visit) {
  for (int32_t index = 0; index < scope.GetVariableCount(); ++index) {
    const XiResVariable variable = scope.GetVariableAt(index);
    if (!variable)
      return;
    visit(*variable);
  }
}

} // namespace

// ---- the platform's layer: no ActiveX class is registered, so nothing is hosted

bool XiBrActiveXNative::HostsControl(const XiActiveXImp& control) const { return control.GetContainerWindow(); }

// CheckHandler would take this answer as an unknown event for each handler; AttachEvents keeps it
// from getting that far by asking HostsControl first.
bool XiBrActiveXNative::GetEventParameters(const XiActiveXImp&, const XiString&, std::vector<XiString>&) const {
  return false;
}

XinDispatch* XiBrActiveXNative::GetDispatch(const XiActiveXImp&) const { return nullptr; }

const XiBrActiveXNative& XiBrActiveXNative::Current() {
  static const XiBrActiveXNative platform;
  return installedLayer ? *installedLayer : platform;
}

void XiBrActiveXNative::Install(const XiBrActiveXNative* layer) { installedLayer = layer; }

// ---- the control

void XiBrActiveXImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrActiveXImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                const XiHandle<XiImp>& itf) {
  // The scope is fetched before reading starts because the change actions and the handlers are
  // read within it, and the framework's ReadProperty takes no scope to pass on.
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
  return MakeResRead(result, reader, new XiBrActiveXImp(),
                     [&](XiBrActiveXImp& made) { return made.ReadProperty(reader, scope); });
}

bool XiBrActiveXImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kObjectId: object_.ReadFrom(reader); return true;
  case kChangeId: ReadPropertyChange(reader, scope); return true;
  // Handlers are kept in the order of the resource, and duplicates of a name stay in the list; the
  // search in OnActiveXEvent relies on that order.
  case kHandlerId: handlers_.emplace_back(new XiResScriptFunctionDefImp(reader, scope, XiValueType())); return true;
  default: return XiResActiveXImp::ReadProperty(reader);
  }
}

void XiBrActiveXImp::ReadPropertyChange(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // Anything else inside is skipped without a report; a value instead of the composite reads nothing.
  if (!reader.IsComposite())
    return;
  ReadResElement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kActionsId: XiResActionGroup::Create(changeActions_, reader, scope); break;
    case kChangeArgumentId: changeArgument_.ReadFrom(reader); break;
    default: break;
    }
    // True is returned for unknown ids as well, and that is what keeps them from being reported.
    return true;
  });
}

XiHandle<XiHookImp> XiBrActiveXImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrActiveXHookImp(this));
  return XiResActiveXImp::MakeHook(hookClass);
}

// The object variable is bound here and not in Bind, because its class has to be known before the
// framework's call at the end makes the control. When there is no context, no expression or no COM
// object behind it, the class from the resource stays in force.
void XiBrActiveXImp::AttachXiObject(XI_OBJ* object) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (context && object_.GetSourceExpression()) {
    XiBrBindArgument(object_, *context);
    if (object_.GetExpression()) {
      if (const XiResCOMObjectImp* com = COMObjectOf(object_.Evaluate(*context, false)))
        SetProgId(com->GetIdentity());
    }
  }
  XiResActiveXImp::AttachXiObject(object);
}

// Each handler's scope gets the window's context as its parent. RunHandler passes that parent on
// when it needs a second scope, so this has to happen before events arrive.
void XiBrActiveXImp::Bind(XiBrContextImp& context) {
  XiBrBindArgument(changeArgument_, context);
  changeActions_.BindIfSet(context);
  const XiResVariableContext scope(&context);
  for (const XiResScriptFunctionDef& handler : handlers_)
    handler->SetScopeParent(scope);
}

void XiBrActiveXImp::AttachEvents() {
  const XiBrActiveXNative& layer = XiBrActiveXNative::Current();
  // With no native control there are no events to compare with and no interface to connect, so
  // nothing is reported either.
  if (!layer.HostsControl(*this))
    return;
  for (const XiResScriptFunctionDef& handler : handlers_)
    CheckHandler(*this, *handler);
  // Only the connection needs the context; the handlers are checked even without one.
  if (XiBrContextImp* context = XiBrContextOf(*this))
    ConnectObject(*context);
}

// The check goes one way: a handler may leave out parameters of the event, but may not name
// others. For an event with X and Y, a handler with X and Z gets one report, for Z, and none for
// the missing Y.
void XiBrActiveXImp::CheckHandler(const XiActiveXImp& self, const XiResScriptFunctionDefImp& handler) {
  const XiString name = handler.GetName();
  std::vector<XiString> names;
  if (!XiBrActiveXNative::Current().GetEventParameters(self, name, names)) {
    Report(kMsgNoSuchEvent, name.GetText());
    // With no parameter names to compare, going on would add a report for each parameter of a
    // handler already reported.
    return;
  }
  ForEachParameter(*handler.GetLocalScope(), [&](const XiResVariableImp& parameter) {
    const auto same = [&](const XiString& known) { return known.Compare(parameter.GetName(), 0) == 0; };
    if (std::none_of(names.begin(), names.end(), same))
      Report(kMsgNoSuchParameter, name.GetText(), parameter.GetName().GetText());
  });
}

void XiBrActiveXImp::ConnectObject(XiBrContextImp& context) {
  if (!object_.GetExpression())
    return;
  XiResCOMObjectImp* com = COMObjectOf(object_.Evaluate(context, false));
  // The interface is asked for only once there is an object to take it, because GetDispatch
  // returns it with a reference that somebody has to hold.
  if (com)
    com->AttachInterface(XiBrActiveXNative::Current().GetDispatch(*this), true);
}

void XiBrActiveXImp::OnActiveXProperty(void* notice) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context || !notice)
    return;
  const auto& changed = *static_cast<const XiActiveXPropertyNotice*>(notice);
  // Set before the actions run, so that they can read which property changed. Either part may be
  // missing: the actions run without a variable, and the variable is set without actions.
  if (changeArgument_.GetExpression())
    (void)changeArgument_.EvaluateInto(*context, XiValue::InitFromLong(changed.dispatchId));
  if (changeActions_)
    (void)changeActions_->Execute(*context, XiValue());
}

void XiBrActiveXImp::OnActiveXEvent(void* event) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context || !event)
    return;
  const auto& fired = *static_cast<const XiActiveXEventRecord*>(event);
  const auto named = [&](const XiResScriptFunctionDef& handler) { return handler->GetName().Compare(fired.name, 0) == 0; };
  const auto found = std::find_if(handlers_.begin(), handlers_.end(), named);
  // An event without a handler ends here and causes no refresh. Once a handler is found the
  // refresh below follows, even if its body is empty.
  if (found == handlers_.end())
    return;
  // Held for the call: the handler may close the window.
  const XiResScriptFunctionDef handler = *found;
  // The copied handle above keeps the script function alive, and this one keeps the control, whose
  // member function is still running when the handler returns.
  const XiHandle<XiImp> keep(this);
  RunHandler(*handler, fired, *context);
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->Refresh();
}

void XiBrActiveXImp::RunHandler(XiResScriptFunctionDefImp& handler, const XiActiveXEventRecord& event,
                                XiBrContextImp& context) {
  XiResAction body = handler.GetBody();
  if (!body)
    return;
  XiResVariableContext scope = handler.GetLocalScope();
  // A handler whose body runs already (the event fired again from inside it) runs in a copy of its
  // variables, with its body read again there, so the running call keeps its own.
  if (body->IsRunning()) {
    // If an event passes 1 and fires again with 2 from inside its handler, the 2 is written into
    // this new scope, and the outer call still finds 1 in its own when it goes on.
    const XiResVariableContext fresh = MakeScope();
    scope->CopyInto(*fresh);
    // The parent is set separately from the copied variables, and before the body is read, so that
    // the new scope is complete when the body is read in it.
    if (XiResVariableContextImp* parent = scope->GetParent())
      fresh->SetParent(XiResVariableContext(parent));
    body = XiResActionUserFunctionImp::ReadBody(handler.GetBodyNode(), fresh, context);
    if (!body)
      return;
    scope = fresh;
  }
  // Each argument goes to the parameter of its name; an Object argument is held by the
  // parameter's value, so a variable the handler keeps never points at a released object.
  ForEachParameter(*scope, [&](XiResVariableImp& parameter) { event.parameters.CopyToVariable(parameter); });
  (void)body->Execute(context, XiValue());
}
