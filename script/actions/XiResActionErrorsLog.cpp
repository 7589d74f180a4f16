#include "script/actions/XiResActionErrorsLog.h"

#include "core/XiErrorLog.h"
#include "core/XiPath.h"
#include "script/actions/XiResActionRegistry.h"

#include <QDir>

XI_DEFINE_IDENTITY(XiResActionErrorsLogImp)

namespace {

bool IsAbsolutePath(const XiString& path) {
  const char* text = path.GetText();
  if (text[0] == '/' || text[0] == '\\')
    return true;
  return text[0] != '\0' && text[1] == ':';
}

} // namespace

XiResActionErrorsLogImp::XiResActionErrorsLogImp(const XiResActionErrorsLogImp& other) : XiResActionImp(other) {
  file_.InitCopy(other.file_);
}

void XiResActionErrorsLogImp::Bind(XiExprContextImp& context) {
  if (!file_.Bind(context))
    file_.SetExpression(XiExpr());
}

XiString XiResActionErrorsLogImp::AbsoluteLogPath(const XiString& path) {
  if (IsAbsolutePath(path))
    return JoinPath(path);
  XiString absolute(QDir::currentPath());
  absolute.AppendChar('/');
  absolute += path;
  return JoinPath(absolute);
}

XiResActionStatus XiResActionErrorsLogImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!file_.GetExpression() || !file_.IsValid())
    return XiResActionStatus::Normal;
  const XiValue value = file_.Evaluate(context, false);
  if (!value || value->IsNull())
    return XiResActionStatus::Normal;
  XiErrorImp::SetGlobalSink(XiError(new XiErrorLogImp(AbsoluteLogPath(value.AsString()))));
  return XiResActionStatus::Normal;
}

XiResAction XiResActionErrorsLogImp::Clone() const { return XiResAction(new XiResActionErrorsLogImp(*this)); }

XiResAction MakeErrorsLogAction(XiResNodeReader& reader, const XiResVariableContext&) {
  auto* action = new XiResActionErrorsLogImp();
  const XiResAction handle(action);
  action->ReadFrom(reader);
  return handle;
}

void RegisterErrorsLogAction(int32_t id) { RegisterActionMaker(id, &MakeErrorsLogAction); }
