#include "dbrules/XiDbValidateDefMask.h"

#include "resources/nodes/XiResErrorReference.h"

XI_DEFINE_IDENTITY(XiDbValidateDefMaskImp)

void XiDbValidateDefMaskImp::Bind(XiExprContextImp& context) {
  if (!argument_.GetSourceExpression())
    return;
  argument_.SetErrorSink(GetErrorRef());
  argument_.SetSourceReference(XiResErrorReference());
  if (!argument_.Bind(context) || !argument_.GetExpression())
    return;
  SetText(argument_.Evaluate(context, false).AsString());
}

bool XiDbValidateDefMaskImp::TestExpression(XiExprContextImp& context) {
  return argument_.GetExpression() && argument_.Evaluate(context, false).AsBool();
}
