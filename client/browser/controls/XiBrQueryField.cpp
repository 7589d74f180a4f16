#include "client/browser/controls/XiBrQueryField.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrOpeningAction.h"
#include "core/XiError.h"
#include "core/XiResElementWriter.h"
#include "database/access/XiDbRowGroup.h"
#include "database/views/XiDbView.h"
#include "framework/XiResControlFactory.h"
#include "script/XiResExprParser.h"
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

namespace {

//! Binds the name in the row group of each view of the action that opened the context's window, until
//! one takes it: a search window opened over a browse window searches the browse window's views.
bool BindsInOpeningViews(XiResActionArgument& name, XiBrContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  const auto* found = itf ? dynamic_cast<const XiBrOpeningAction*>(itf->GetOpeningAction().Get()) : nullptr;
  if (!found)
    return false;
  const XiBrOpeningAction& opening = *found;
  for (int32_t index = 0; index < opening.GetFilterViewCount(); ++index) {
    const XiDbView view = opening.GetFilterView(index);
    const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
    if (!group)
      continue;
    const XiResNameResolver resolver(new XiResExprParserImp(XiResVariableContext(&group->GetContext()), 1));
    if (name.Bind(group->GetContext(), resolver))
      return true;
  }
  return false;
}

} // namespace

void XiBrQueryFieldImp::Bind(XiBrContextImp& context) {
  XiBrFieldImp::Bind(context);
  // The name is bound only to be checked: a failed binding leaves its message in the error object.
  const XiError errors(new XiErrorImp());
  XiResActionArgument name;
  name.SetExpression(XiExprIdentifierImp::Make(queryName_));
  name.SetErrorSink(errors);
  // As a filter's names, the name may name an access row by its label (lookup flag 1).
  const XiResNameResolver resolver(new XiResExprParserImp(XiResVariableContext(&context), 1));
  if (name.Bind(context, resolver) || BindsInOpeningViews(name, context))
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
