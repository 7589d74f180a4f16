#include "client/browser/controls/XiBrGroup.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrGroupImp)
XI_DEFINE_IDENTITY(XiBrGroupHookImp)
static_assert(sizeof(XiBrGroupHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

namespace {

constexpr int32_t kLeaveActionsId = 3110;
constexpr int32_t kEnterActionsId = 3267;
constexpr int32_t kLeaveBindingId = 3810;
constexpr int32_t kMsgMissingMember = 3112;
constexpr int32_t kMissingMemberCode = 101;

} // namespace

void XiBrGroupImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrGroupImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                              const XiHandle<XiImp>& itf) {
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
  return MakeResRead(result, reader, new XiBrGroupImp(),
                     [&](XiBrGroupImp& group) { return group.ReadProperty(reader, scope); });
}

bool XiBrGroupImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kLeaveActionsId: XiResActionGroup::Create(leaveActions_, reader, scope); return true;
  case kEnterActionsId: XiResActionGroup::Create(enterActions_, reader, scope); return true;
  case kLeaveBindingId:
    leaveBinding_ = std::make_unique<XiBrEventBinding>();
    leaveBinding_->ReadFrom(reader, scope);
    return true;
  default: return XiResGroupImp::ReadProperty(reader);
  }
}

XiHandle<XiHookImp> XiBrGroupImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrGroupHookImp(this));
  return XiResGroupImp::MakeHook(hookClass);
}

bool XiBrGroupImp::OnFocusLeave(XiFocusLeaveEvent& event) { return RunFocusActions(leaveActions_, &event); }

bool XiBrGroupImp::OnFocusEnter(const XiControl&) { return RunFocusActions(enterActions_, nullptr); }

bool XiBrGroupImp::RunFocusActions(const XiResActionGroup& actions, const XiFocusLeaveEvent* leave) {
  XiBrInterfaceImp* itf = XiBrInterfaceOf(*this);
  if (!itf)
    return true;
  // Held while the actions run: they may close the window.
  const XiHandle<XiImp> keepInterface(itf);
  const XiWindow keepWindow(itf->GetWindow());
  XiBrContextImp& context = itf->GetContext();
  if (actions && !XiBrActionsLetGo(actions, context))
    return false;
  return !leave || !leaveBinding_ ||
         leaveBinding_->Run(XiBrEventBinding::Event{XiHandle<XiImp>(this), leave->code}, context);
}

void XiBrGroupImp::Bind(XiBrContextImp& context) {
  enterActions_.BindIfSet(context);
  leaveActions_.BindIfSet(context);
  if (leaveBinding_)
    leaveBinding_->Bind(context);
}

void XiBrGroupImp::CheckMembers() {
  const XiTypedArray<XiError>& origins = MemberOrigins();
  const int32_t count = std::min(ChildCount(), origins.Count());
  for (int32_t index = 0; index < count; ++index) {
    const XiError& origin = *origins.SlotAt(index);
    if (GetChild(index) || !origin)
      continue;
    XiString text;
    (void)origin->Report(kMissingMemberCode, GetString(text, kMsgMissingMember, MemberId(index)));
  }
}
