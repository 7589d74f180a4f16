#include "client/browser/actions/system/XiBrActionSystem.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "host/native/XinBitmaps.h"
#include "host/services/XinProcess.h"

XI_DEFINE_IDENTITY(XiBrActionSystemImp)
XI_DEFINE_IDENTITY(XiBrActionCopyExpressionToClipboardImp)

// ---- System

XiBrActionSystemImp::XiBrActionSystemImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionSystemImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionSystemImp> action(new XiBrActionSystemImp());
  action->command_.ReadFrom(reader);
  return XiResAction(action.Get());
}

void XiBrActionSystemImp::Bind(XiExprContextImp& context) { BindOptionalArgument(command_, context); }

XiResActionStatus XiBrActionSystemImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // A field holding input it does not accept keeps the focus, and nothing runs.
  const bool ok = brdbaction::AcceptFocusInput(context) &&
                  XinCommandLineRun(brdbaction::EvaluateText(command_, context).GetText());
  StoreBooleanResult(result, ok);
  return XiResActionStatus::Normal;
}

// ---- CopyExpressionToClipboard

XiResAction XiBrActionCopyExpressionToClipboardImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionCopyExpressionToClipboardImp> action(new XiBrActionCopyExpressionToClipboardImp());
  action->expression_.ReadFrom(reader);
  return XiResAction(action.Get());
}

void XiBrActionCopyExpressionToClipboardImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(expression_, context);
}

XiResActionStatus XiBrActionCopyExpressionToClipboardImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!expression_.GetExpression())
    return XiResActionStatus::Normal;
  // An empty text is put too: it empties the clipboard's text.
  const XiString text = brdbaction::EvaluateText(expression_, context);
  XinClipboardPut(0, int32_t(text.GetLength()), text.GetText());
  return XiResActionStatus::Normal;
}
