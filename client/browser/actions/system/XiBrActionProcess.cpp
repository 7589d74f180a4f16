#include "client/browser/actions/system/XiBrActionProcess.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "core/XiStringTableList.h"
#include "host/services/XinProcess.h"

#include <QFileInfo>

XI_DEFINE_IDENTITY(XiBrActionLaunchImp)
XI_DEFINE_IDENTITY(XiBrActionProcessStateChangeImp)
XI_DEFINE_IDENTITY(XiBrActionProcessCloseImp)

namespace {

//! Whether the started program can be given the folder as its current one.
bool CanEnter(const XiString& folder) {
  const QFileInfo info(QString::fromLocal8Bit(folder.GetText()));
  return info.isDir() && info.isExecutable();
}

} // namespace

// ---- Launch

XiBrActionLaunchImp::XiBrActionLaunchImp(XiResNodeReader& reader) {
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kProgramId: program_.ReadFrom(reader); break;
    case kDirectoryId: directory_.ReadFrom(reader); break;
    case kArgumentsId: arguments_.ReadFrom(reader); break;
    case kProcessId: processId_.ReadFrom(reader); break;
    case kWindowStateId:
      switch (reader.GetKeyword()) {
      case kMaximisedKeyword: windowState_ = 2; break;
      case kMinimisedKeyword: windowState_ = 1; break;
      case kNormalKeyword: windowState_ = 0; break;
      default: (void)reader.ReportInvalidValue(); break; // the state stays as it was
      }
      break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiResAction XiBrActionLaunchImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionLaunchImp(reader));
}

void XiBrActionLaunchImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(directory_, context);
  BindOptionalArgument(program_, context);
  BindOptionalArgument(processId_, context);
  BindOptionalArgument(arguments_, context);
}

uint32_t XiBrActionLaunchImp::Start(const XiString& program, XiExprContextImp& context) {
  XiString folder;
  if (directory_.GetExpression()) {
    folder = brdbaction::EvaluateText(directory_, context);
    if (!CanEnter(folder)) {
      XiString text;
      ReportActionError(kStartErrorCode, GetStringDefault(text, kMsgBadDirectory, "Could not change to directory \"%s\".",
                                                          folder.GetText()));
      folder = XiString(); // started in the client's current folder
    }
  }
  const XiString arguments = brdbaction::EvaluateText(arguments_, context);
  std::string line = program.GetText();
  if (!arguments.IsEmpty())
    line.append(" ").append(arguments.GetText());
  const int32_t id = XinProcessLaunchCommandLine(line.c_str(), folder.GetText(), windowState_);
  if (id > 0)
    return uint32_t(id);
  XiString text;
  ReportActionError(kStartErrorCode, GetStringDefault(text, kMsgCannotStart, "Could not open file \"%s\".", program.GetText()));
  return 0;
}

XiResActionStatus XiBrActionLaunchImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!program_.GetExpression()) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  (void)brdbaction::AcceptFocusInput(context); // a field being edited finishes its input
  const XiString program = brdbaction::EvaluateText(program_, context);
  brdbaction::BeginWait();
  const uint32_t id = Start(program, context);
  if (id != 0 && processId_.GetExpression() && processId_.IsValid())
    (void)processId_.EvaluateInto(context, XiValue::InitFromUInt(id));
  StoreBooleanResult(result, id != 0);
  return XiResActionStatus::Normal;
}

// ---- ProcessStateChange and ProcessClose

XiBrActionProcessStateChangeImp::XiBrActionProcessStateChangeImp(int32_t command) : windowCommand_(command) {
  SetResultType(BooleanResultType());
}

XiResAction XiBrActionProcessStateChangeImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionProcessStateChangeImp> action(new XiBrActionProcessStateChangeImp(0));
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    if (reader.GetPropertyId() == kProcessId) {
      action->processId_.ReadFrom(reader);
      continue;
    }
    if (reader.GetPropertyId() != kCommandId) {
      (void)reader.ReportUnexpectedProperty();
      continue;
    }
    switch (reader.GetKeyword()) {
    case kRestoreKeyword: action->windowCommand_ = 3; break;
    case XiBrActionLaunchImp::kMaximisedKeyword: action->windowCommand_ = 2; break;
    case XiBrActionLaunchImp::kMinimisedKeyword: action->windowCommand_ = 1; break;
    case XiBrActionLaunchImp::kNormalKeyword: action->windowCommand_ = 0; break;
    default: (void)reader.ReportInvalidValue(); break; // the command stays as it was
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionProcessStateChangeImp::Bind(XiExprContextImp& context) { BindOptionalArgument(processId_, context); }

XiResActionStatus XiBrActionProcessStateChangeImp::Execute(XiExprContextImp& context, const XiValue& result) {
  StoreBooleanResult(result, false);
  if (!processId_.GetExpression())
    return XiResActionStatus::Normal;
  const XiValue id = processId_.Evaluate(context, false);
  if (id && XinProcessWindowShow(id.AsLong(), windowCommand_) == 1)
    StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionProcessCloseImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionProcessCloseImp> action(new XiBrActionProcessCloseImp());
  action->processId_.ReadFrom(reader);
  return XiResAction(action.Get());
}

void XiBrActionProcessCloseImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(processId_, context);
  // The value is still read as a number at Execute: the report only warns the script's author.
  if (const XiExpr& expression = processId_.GetExpression(); expression && expression->GetTypeCode() != XiExprType::LongInt) {
    XiString text;
    processId_.ReportError(GetStringDefault(text, kMsgNotLongInt, "A process id must be a LongInt value."));
  }
}
