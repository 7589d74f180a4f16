#include "client/browser/controls/XiBrLeaveCheck.h"

#include "framework/resdef/XiResControls.h"

namespace {

constexpr int32_t kActionsId = 3294;
constexpr int32_t kVariableId = 3495;

} // namespace

void XiBrLeaveCheck::ConstructFromNode(XiResNodeReader& reader, const XiResVariableContext& scope) {
  ReadResElement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kActionsId: XiResActionGroup::Create(actions_, reader, scope); return true;
    case kVariableId:
      variable_.ReadFrom(reader);
      hasVariable_ = 1;
      return true;
    default: return false;
    }
  });
}

XiBrLeaveCheck::XiBrLeaveCheck(const XiBrLeaveCheck& other)
    : actions_(other.actions_.CloneGroup()), hasVariable_(other.hasVariable_), variable_(other.variable_) {}

void XiBrLeaveCheck::Bind(XiExprContextImp& context) {
  actions_.BindIfSet(context);
  if (hasVariable_ && !variable_.Bind(context))
    variable_.SetExpression(XiExpr());
}

bool XiBrLeaveCheck::Run(const LeaveEvent& event, XiExprContextImp& context) {
  if (!actions_)
    return true;
  if (hasVariable_ && variable_.GetExpression())
    (void)variable_.EvaluateInto(context, XiValue::InitFromShort(static_cast<int16_t>(event.code)));
  return XiBrActionsLetGo(actions_, context);
}

bool XiBrActionsLetGo(const XiResActionGroup& actions, XiExprContextImp& context) {
  const XiValue result = XiValue::InitFromBool(1);
  switch (actions->Execute(context, result)) {
  case XiResActionStatus::Return: return result.AsBool();
  case XiResActionStatus::Abort: return false;
  default: return true;
  }
}
