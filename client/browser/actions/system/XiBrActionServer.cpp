#include "client/browser/actions/system/XiBrActionServer.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrProductVersion.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "client/link/KRMessageNodes.h"
#include "client/link/KRWaitLevel.h"
#include "client/netdb/XiBrNetworkRequest.h"
#include "core/XiStringTableList.h"

XI_DEFINE_IDENTITY(XiBrActionServerFileTransferImp)
XI_DEFINE_IDENTITY(XiBrActionServerUpdateImp)
XI_DEFINE_IDENTITY(XiBrActionUsersUpdateImp)
XI_DEFINE_IDENTITY(XiBrActionVersionImp)

using brfileaction::Checks;
using brfileaction::TextOf;

namespace xibractionserver {

constexpr int32_t kServerErrorCode = 109;
constexpr int32_t kMsgNoServer = 3164;
constexpr const char* kNoAnswerText = "The application server did not answer the request.";

//! Whether the application has a link to the server; message 3164 is reported when not.
bool IsLinked() {
  XiBrApplication* application = XiBrApplication::Instance();
  if (application && application->IsConnected())
    return true;
  XiString text;
  ReportActionError(kServerErrorCode, GetString(text, kMsgNoServer));
  return false;
}

//! Whether the server blocks the update requests of scripts: the hello's reply
//! clears the framework switch to allow them (it is on until then).
bool UpdatesBlocked() {
  const XiBrApplication* application = XiBrApplication::Instance();
  return !application || application->GetStartupFlag();
}

//! Sends the request under the wait text; a refusal in the reply, or no reply at all, is reported.
void SendUpdateRequest(netdb::Request& request, const char* waitText) {
  XiResNode reply;
  {
    const KRWaitLevel wait(waitText);
    reply = request.Send();
  }
  if (!reply) {
    ReportActionError(kServerErrorCode, XiString(kNoAnswerText));
    return;
  }
  const XiResNode refusal = krlink::ChildWithId(reply, netdb::kErrorId);
  if (refusal)
    ReportActionError(kServerErrorCode, krlink::TextOf(refusal));
}

} // namespace xibractionserver

// ---- ServerFileTransfer

XiBrActionServerFileTransferImp::XiBrActionServerFileTransferImp(const XiBrActionServerFileTransferImp& other)
    : XiResActionImp(other), package_(other.package_), destination_(other.destination_) {}

XiResAction XiBrActionServerFileTransferImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionServerFileTransferImp> action(new XiBrActionServerFileTransferImp());
  ReadArguments(reader, {{kPackageId, &action->package_}, {kDestinationId, &action->destination_}});
  return XiResAction(action.Get());
}

void XiBrActionServerFileTransferImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(package_, context);
  BindOptionalArgument(destination_, context);
}

XiResActionStatus XiBrActionServerFileTransferImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!package_.GetExpression())
    return XiResActionStatus::Normal;
  const XiString destination = brfileaction::FileLayerName(TextOf(destination_, context));
  if (!xibractionserver::IsLinked())
    return XiResActionStatus::Normal;
  const XiString error = XiBrApplication::Instance()->TransferFile(TextOf(package_, context), destination);
  if (!error.IsEmpty())
    ReportActionError(xibractionserver::kServerErrorCode, error);
  return XiResActionStatus::Normal;
}

// ---- ServerUpdate

XiBrActionServerUpdateImp::XiBrActionServerUpdateImp(const XiBrActionServerUpdateImp& other)
    : XiResActionImp(other), first_(other.first_), second_(other.second_) {}

XiResAction XiBrActionServerUpdateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionServerUpdateImp> action(new XiBrActionServerUpdateImp());
  ReadArguments(reader, {{kFirstTextId, &action->first_}, {kSecondTextId, &action->second_}});
  return XiResAction(action.Get());
}

void XiBrActionServerUpdateImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(first_, context);
  BindOptionalArgument(second_, context);
}

XiResActionStatus XiBrActionServerUpdateImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (xibractionserver::UpdatesBlocked())
    return XiResActionStatus::Normal;
  if (!xibractionserver::IsLinked())
    return XiResActionStatus::Normal;
  // The second text is evaluated first, as scripts have always seen it.
  const XiString second = Checks(second_) ? TextOf(second_, context) : XiString();
  const XiString first = Checks(first_) ? TextOf(first_, context) : XiString();
  netdb::Request request(kRequestId);
  if (!first.IsEmpty())
    request.String(kFirstElementId, first);
  if (!second.IsEmpty())
    request.String(kSecondElementId, second);
  xibractionserver::SendUpdateRequest(request, "Updating server applications.");
  return XiResActionStatus::Normal;
}

// ---- UsersUpdate

XiResAction XiBrActionUsersUpdateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionUsersUpdateImp());
}

XiResActionStatus XiBrActionUsersUpdateImp::Execute(XiExprContextImp&, const XiValue&) {
  if (xibractionserver::UpdatesBlocked())
    return XiResActionStatus::Normal;
  if (!xibractionserver::IsLinked())
    return XiResActionStatus::Normal;
  netdb::Request request(kRequestId);
  xibractionserver::SendUpdateRequest(request, "Updating password information.");
  return XiResActionStatus::Normal;
}

// ---- Version

XiBrActionVersionImp::XiBrActionVersionImp() { SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString)); }

XiResAction XiBrActionVersionImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionVersionImp());
}

XiResActionStatus XiBrActionVersionImp::Execute(XiExprContextImp&, const XiValue& result) {
  StoreTextResult(result, XiString(kXiBrProductVersion));
  return XiResActionStatus::Normal;
}
