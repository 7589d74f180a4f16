#include "client/browser/controls/XiBrQueryField.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "core/XiError.h"
#include "core/XiResElementWriter.h"
#include "framework/XiResControlFactory.h"
#include "script/actions/XiResActionArgument.h"
#include "script/expr/XiExprIdentifier.h"

XI_DEFINE_IDENTITY(XiBrQueryFieldImp)
XI_DEFINE_IDENTITY(XiBrQueryFieldHookImp)

void XiBrQueryFieldImp::Register(int32_t controlTypeId) {
  RegisterResFieldFactory(controlTypeId, &Make);
  RegisterResClassFactory(controlTypeId, &Make);
}

XiControl& XiBrQueryFieldImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                   const XiHandle<XiImp>& itf) {
  return MakeInto(result, reader, new XiBrQueryFieldImp(), itf);
}

bool XiBrQueryFieldImp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kQueryNameId)
    return XiBrFieldImp::ReadProperty(reader);
  queryName_ = reader.GetName();
  queryNameOrigin_ = reader.GetOrigin();
  return true;
}

void XiBrQueryFieldImp::Bind(XiBrContextImp& context) {
  XiBrFieldImp::Bind(context);
  // The name is bound only to be checked: a failed binding leaves its message in the error object.
  const XiError errors(new XiErrorImp());
  XiResActionArgument name;
  name.SetExpression(XiExprIdentifierImp::Make(queryName_));
  name.SetErrorSink(errors);
  if (name.Bind(context))
    return;
  const XiString message = errors->GetMessage();
  (void)errors->Report(kCodeUnknownName, queryNameOrigin_ ? queryNameOrigin_->Describe(message) : message);
  if (XiBrApplication* application = XiBrApplication::Instance())
    (void)errors->ReportTo(application->GetCurrentErrorSink());
}

XiHandle<XiHookImp> XiBrQueryFieldImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrQueryFieldHookImp(this));
  return XiBrFieldImp::MakeHook(hookClass);
}

bool XiBrQueryFieldImp::ShowsNullBackground(const XiValue&) {
  return EmptyIsNull() && GetText().IsEmpty();
}

bool XiBrQueryFieldImp::WriteDescription(XiResElementWriter& writer) {
  return WriteDescribed(writer, kTypeId, XiValue::InitFromText(GetText().GetText()));
}
