#include "client/browser/actions/database/XiBrActionDatabaseSettings.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbMessages.h"
#include "host/services/XinTrace.h"

XI_DEFINE_IDENTITY(XiBrActionDatabaseDebugImp)
XI_DEFINE_IDENTITY(XiBrActionDomainStringAsNumberImp)

// ---- DatabaseDebug

XiResAction XiBrActionDatabaseDebugImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseDebugImp(reader));
}

XiResActionStatus XiBrActionDatabaseDebugImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!context.IsKindOf(XiBrContextImp::StaticClassId()))
    return XiResActionStatus::Normal;
  if (flag_)
    (void)XinTraceFileCreate(); // the trace goes on only while its file exists
  for (XiBrContext browser(static_cast<XiBrContextImp*>(&context)); browser;) {
    for (int32_t index = browser->GetDatabaseCount() - 1; index >= 0; --index)
      if (const XiDbDatabase database = browser->GetDatabaseAt(index))
        database->SetDebug(flag_ != 0);
    XiExprContextImp* enclosing = browser->GetParent();
    browser = enclosing ? XiBrContextImp::FromContext(enclosing) : XiBrContext();
  }
  return XiResActionStatus::Normal;
}

// ---- DomainStringAsNumber

XiBrActionDomainStringAsNumberImp::XiBrActionDomainStringAsNumberImp(XiResNodeReader& reader)
    : errorReference_(reader.MakeError()) {
  ReadArguments(reader, {{kDomainId, &domain_}, {kFillId, &fill_}});
}

XiBrActionDomainStringAsNumberImp::XiBrActionDomainStringAsNumberImp(const XiBrActionDomainStringAsNumberImp& other)
    : XiResActionImp(other), domain_(other.domain_), fill_(other.fill_), errorReference_(other.errorReference_) {}

XiResAction XiBrActionDomainStringAsNumberImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDomainStringAsNumberImp(reader));
}

void XiBrActionDomainStringAsNumberImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(domain_, context);
  BindOptionalArgument(fill_, context);
}

XiResActionStatus XiBrActionDomainStringAsNumberImp::Execute(XiExprContextImp& context, const XiValue&) {
  char fill = '0';
  if (fill_.GetExpression()) {
    const XiString text = brdbaction::EvaluateText(fill_, context);
    if (!text.IsEmpty())
      fill = text.GetText()[0];
  }
  const XiString name = brdbaction::EvaluateText(domain_, context);
  if (name.IsEmpty())
    return XiResActionStatus::Normal;
  const XiDbDomain domain = XiBrContextImp::FindDomain(&context, name, nullptr);
  if (!domain) {
    if (errorReference_)
      (void)errorReference_->Report(kScriptRunErrorCode, xidb::Message(kMsgNoDomain, name.GetText()));
    return XiResActionStatus::Normal;
  }
  // The fill is a signed byte: NUL and codes of 128 and above change nothing, on every platform.
  if (static_cast<signed char>(fill) >= 1)
    domain->ConvertToNumber(fill);
  return XiResActionStatus::Normal;
}
