#include "client/browser/actions/trees/XiBrActionTreeTarget.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "core/XiStringTableList.h"

XiBrActionTree XiFindActionTree(XiBrValueArgument& tree, XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf)
    return {};
  const XiControl control = tree.FindControl(XiControl(itf.Get()), context);
  if (!control)
    return {};
  if (control->IsKindOf(XiBrTreeImp::StaticClassId()))
    return {static_cast<XiBrTreeImp*>(control.Get()), nullptr};
  if (control->IsKindOf(XiBrTreeV2Imp::StaticClassId()))
    return {nullptr, static_cast<XiBrTreeV2Imp*>(control.Get())};
  XiString text;
  (void)XiError(new XiErrorImp())->Report(101, GetString(text, xi_tree_action::kMsgNotATree, control->GetId()));
  return {};
}

void XiRestoreActingNode(XiBrTreeImp& tree) {
  if (const XiBrTreeNode acting = tree.ActingNode())
    acting->BindDataContext(true);
}

XiString XiActionArgumentText(XiResActionArgument& argument, XiExprContextImp& context) {
  if (!argument.GetExpression())
    return XiString();
  const XiValue value = argument.Evaluate(context, false);
  return value && !value->IsNull() ? value.AsString() : XiString();
}

bool XiActionArgumentFlag(XiResActionArgument& argument, XiExprContextImp& context) {
  if (!argument.GetExpression())
    return false;
  const XiValue value = argument.Evaluate(context, false);
  return value && !value->IsNull() && value.AsBool();
}
