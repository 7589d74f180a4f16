/*
 * Makes forms from resources and hands out their browser hooks. AddChild brings a late control up
 * to the state of its siblings by sending Open through that control's hook.
 */
#include "client/browser/XiBrForm.h"

#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrFormImp)
XI_DEFINE_IDENTITY(XiBrFormHookImp)

bool XiBrAddCreatesChild(const XiControlImp& parent, const XiControl& child) {
  return child && parent.IsCreated() && !child->IsCreated();
}

void XiBrOpenAddedChild(const XiControl& child) {
  // The child must not be null here; XiBrAddCreatesChild has ruled that out for AddChild.
  if (const XiBrHook hook = XiBrHookImp::Of(*child))
    hook->Open();
}

void XiBrFormImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrFormImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                             const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiBrFormImp(),
                     [&](XiBrFormImp& form) { return form.ReadProperty(reader, itf); });
}

XiHandle<XiHookImp> XiBrFormImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrFormHookImp(this));
  // Other hook classes stay with the resource form.
  return XiResFormImp::MakeHook(hookClass);
}

void XiBrFormImp::AddChild(const XiControl& child) {
  // Asked before the add, which creates the child: asked afterwards, the answer would be false and
  // Open would never be sent.
  const bool due = XiBrAddCreatesChild(*this, child);
  XiResFormImp::AddChild(child);
  if (due)
    XiBrOpenAddedChild(child);
}
