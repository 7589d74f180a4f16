#include "client/browser/controls/XiBrHook.h"

XI_DEFINE_IDENTITY(XiBrHookImp)

template <class Call>
void XiBrHookImp::ForEachChild(Call call) const {
  if (!control_)
    return;
  // The control is held for the walk: a child's operation may drop the last other handle.
  const XiControl hold(control_);
  for (int32_t index = 0; index < control_->ChildCount(); ++index) {
    const XiControl child = control_->GetChild(index);
    if (!child)
      continue;
    const XiBrHook hook = Of(*child);
    if (hook)
      call(*hook);
  }
}

XiBrHook XiBrHookImp::Of(XiControlImp& control) {
  const XiHandle<XiHookImp> hook = control.MakeHook(StaticClassId());
  if (!hook || !hook->IsKindOf(StaticClassId()))
    return XiBrHook();
  return XiBrHook(static_cast<XiBrHookImp*>(hook.Get()));
}

XiDbView XiBrHookImp::FindRow(const XiString& name) {
  XiDbView found;
  ForEachChild([&](XiBrHookImp& hook) {
    if (!found)
      found = hook.FindRow(name);
  });
  return found;
}

void XiBrHookImp::Bind(XiBrContextImp& context) {
  ForEachChild([&](XiBrHookImp& hook) { hook.Bind(context); });
}

void XiBrHookImp::Open() {
  ForEachChild([](XiBrHookImp& hook) { hook.Open(); });
}

void XiBrHookImp::Refresh(const XiVariableList& changes) {
  ForEachChild([&](XiBrHookImp& hook) { hook.Refresh(changes); });
}

void XiBrHookImp::SetContext(XiBrContextImp& context) {
  ForEachChild([&](XiBrHookImp& hook) { hook.SetContext(context); });
}

bool XiBrHookImp::CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) {
  bool conflict = false;
  ForEachChild([&](XiBrHookImp& hook) {
    if (hook.CheckRowConflict(current, read, stored))
      conflict = true;
  });
  return conflict;
}
