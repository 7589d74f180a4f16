/*
 * Builds the debugger statements from their elements, so that a script holding them still reads
 * and binds, and answers whether script errors are shown as they happen. Each Make takes what its
 * statement needs from the reader and returns a new action; expressions and row names wait there
 * for Bind. The errors query derives its answer from the type of the shared last script error, so
 * it keeps no flag of its own.
 */
#include "client/browser/actions/XiBrActionDebugger.h"

#include "client/browser/XiBrErrorDialog.h"
#include "client/browser/actions/XiBrActionCommon.h"

XI_DEFINE_IDENTITY(XiBrActionDebuggerImp)
XI_DEFINE_IDENTITY(XiBrActionDebuggerContinueImp)
XI_DEFINE_IDENTITY(XiBrActionEndOfBlockImp)
XI_DEFINE_IDENTITY(XiBrActionDebuggerResourceOpenImp)
XI_DEFINE_IDENTITY(XiBrActionDebugStackChangeImp)
XI_DEFINE_IDENTITY(XiBrActionDebugVariablesExpandImp)
XI_DEFINE_IDENTITY(XiBrActionErrorsDisplayAlwaysGetImp)

XiResAction XiBrActionDebuggerImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionDebuggerImp());
}

XiResAction XiBrActionEndOfBlockImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionEndOfBlockImp());
}

XiResAction XiBrActionDebuggerContinueImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDebuggerContinueImp(reader.GetShort()));
}

//! The action with the element's own expression.
template <class Action>
XiResAction MakeWithArgument(XiResNodeReader& reader) {
  // The handle keeps the action alive while its argument is read, until the returned XiResAction
  // holds it. The private argument_ is reachable because its class declares this template a
  // friend.
  const XiHandle<Action> action(new Action());
  action->argument_.ReadFrom(reader);
  return XiResAction(action.Get());
}

XiResAction XiBrActionDebuggerResourceOpenImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeWithArgument<XiBrActionDebuggerResourceOpenImp>(reader);
}

XiResAction XiBrActionDebugStackChangeImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeWithArgument<XiBrActionDebugStackChangeImp>(reader);
}

// XiBrActionDebugStackChangeImp inherits this, so both statements bind their expression the same
// way.
void XiBrActionDebuggerResourceOpenImp::Bind(XiExprContextImp& context) { BindOptionalArgument(argument_, context); }

XiResAction XiBrActionDebugVariablesExpandImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionDebugVariablesExpandImp> action(new XiBrActionDebugVariablesExpandImp());
  action->row_.ReadFromNode(reader);
  return XiResAction(action.Get());
}

XiBrActionErrorsDisplayAlwaysGetImp::XiBrActionErrorsDisplayAlwaysGetImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionErrorsDisplayAlwaysGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionErrorsDisplayAlwaysGetImp());
}

XiResActionStatus XiBrActionErrorsDisplayAlwaysGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  if (!result)
    return XiResActionStatus::Normal;
  const XiError last = GetLastScriptError();
  // After ErrorsDisplayAlways with true the last error is a XiBrErrorNoteImp and this stores true;
  // with false it is a plain XiErrorImp and this stores false, as it does with no last error at
  // all.
  StoreBooleanResult(result, last && last->IsKindOf(XiBrErrorNoteImp::StaticClassId()));
  return XiResActionStatus::Normal;
}
