// The records of call nodes in the binary form: tag 11 and the call node's own
// records, or tag 10, the function's name and its arguments by name.
#include "script/expr/XiExprFunctionCall.h"

#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResOutput.h"
#include "script/XiResCallAction.h"

namespace {

bool WriteInline(XiResOutputImp& output, const XiResNode& call) {
  if (!call || !WriteExprRecordItem(output, XiResExprTag::InlineCall, XiResRecordBytes()))
    return false;
  // A handle on a writer that no handle holds would destroy it when released.
  if (output.ReferenceCount() == 0)
    return false;
  return call->Write(XiResOutput(&output), true, false);
}

bool WriteArgumentList(XiResOutputImp& output, const XiString& name, const XiResNode& arguments) {
  XiResRecordBytes item;
  if (!arguments || !item.AppendText(name, output.GetErrorSink()))
    return false;
  return WriteExprRecordItem(output, XiResExprTag::Call, item) && output.WriteExprList(arguments);
}

} // namespace

bool XiExprGenericFunctionImp::Write(XiResOutputImp& output) const {
  if (statementForm_)
    return WriteInline(output, call_);
  return WriteArgumentList(output, name_, call_);
}

bool XiExprFunctionImp::Write(XiResOutputImp& output) const {
  if (!action_ || !action_->IsKindOf(XiResActionUserFunctionImp::StaticClassId()))
    return WriteInline(output, call_);
  const XiString name = call_ ? call_->GetDefinition()->GetName() : XiString();
  return WriteArgumentList(output, name, call_);
}
