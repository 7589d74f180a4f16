#include "client/browser/actions/system/XiBrActionResourceAdd.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "core/XiStringTableList.h"
#include "resources/project/XiResProject.h"

#include <QFileInfo>

XI_DEFINE_IDENTITY(XiBrActionResourceAddImp)

namespace {

//! The argument's value as text; empty without one.
XiString TextOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = argument.Evaluate(context, false);
  return value ? value.AsString() : XiString();
}

} // namespace

XiBrActionResourceAddImp::XiBrActionResourceAddImp() { SetResultType(BooleanResultType()); }

XiBrActionResourceAddImp::XiBrActionResourceAddImp(const XiBrActionResourceAddImp& other)
    : XiResActionImp(other), name_(other.name_), fileName_(other.fileName_), typeName_(other.typeName_),
      permanentArgument_(other.permanentArgument_), permanent_(other.permanent_) {}

XiResAction XiBrActionResourceAddImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionResourceAddImp> action(new XiBrActionResourceAddImp());
  ReadArguments(reader, {{kNameId, &action->name_},
                         {kFileNameId, &action->fileName_},
                         {kTypeNameId, &action->typeName_},
                         {kPermanentId, &action->permanentArgument_}});
  return XiResAction(action.Get());
}

void XiBrActionResourceAddImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&name_, &fileName_, &typeName_, &permanentArgument_})
    BindOptionalArgument(*argument, context);
  // A constant permanence is taken now, once.
  const XiExpr& permanent = permanentArgument_.GetExpression();
  if (permanent && permanent->IsConstant()) {
    const XiValue value = permanentArgument_.Evaluate(context, false);
    permanent_ = value && value.AsBool() ? 1 : 0;
    permanentArgument_.SetExpression(XiExpr());
  }
}

XiResActionStatus XiBrActionResourceAddImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (permanentArgument_.GetExpression()) {
    const XiValue value = permanentArgument_.Evaluate(context, false);
    permanent_ = value && value.AsBool() ? 1 : 0;
  }
  XiBrApplication* application = XiBrApplication::Instance();
  const XiResProject project = application ? application->FindProjectForName(XiString()) : XiResProject();
  if (!project) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  const bool wasModified = project->IsModified();
  const QFileInfo file(QString::fromUtf8(project->GetFileName().GetText()));
  if (permanent_ && file.exists() && !file.isWritable()) {
    XiString text;
    ReportActionError(kReadOnlyCode, GetString(text, kMsgProjectReadOnly, project->GetFileName().GetText()));
  }
  bool added = false;
  if (name_.GetExpression() && fileName_.GetExpression() && typeName_.GetExpression()) {
    const XiString typeName = TextOf(typeName_, context);
    const XiString fileName = TextOf(fileName_, context);
    const XiString name = TextOf(name_, context);
    added = project->AddResource(name, fileName, typeName, false, XiString(), XiString());
  }
  // The project's refusal goes to the script, once.
  if (const XiError& sink = project->GetErrorSink(); sink && sink->HasError()) {
    ReportActionError(sink->GetCode(), sink->GetMessage());
    sink->Clear();
  }
  // An entry for this run only is not written back with the project.
  if (!wasModified && !permanent_)
    project->ClearModified();
  StoreBooleanResult(result, added);
  return XiResActionStatus::Normal;
}
