#include "client/browser/actions/files/XiBrActionEmail.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrActionZip.h"
#include "client/browser/actions/files/XiBrEmailKit.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"

#include <QDir>

#include <string>

XI_DEFINE_IDENTITY(XiBrActionEmailSendImp)

using brfileaction::TextOf;
using brfileaction::ValueOf;

namespace xibractionemail {

std::string Text(XiResActionArgument& argument, XiExprContextImp& context) {
  return TextOf(argument, context).GetText();
}

bool Flag(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  return value && !value->IsNull() && value.AsBool();
}

} // namespace xibractionemail

XiBrActionEmailSendImp::XiBrActionEmailSendImp() { SetResultType(BooleanResultType()); }

XiBrActionEmailSendImp::XiBrActionEmailSendImp(const XiBrActionEmailSendImp& other)
    : XiResActionImp(other), server_(other.server_), user_(other.user_), password_(other.password_),
      sender_(other.sender_), subject_(other.subject_), body_(other.body_), recipients_(other.recipients_),
      copies_(other.copies_), blindCopies_(other.blindCopies_), attachments_(other.attachments_),
      html_(other.html_), images_(other.images_), alternative_(other.alternative_), errorText_(other.errorText_),
      errorCode_(other.errorCode_), port_(other.port_), secure_(other.secure_), folder_(other.folder_) {}

XiResAction XiBrActionEmailSendImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionEmailSendImp> action(new XiBrActionEmailSendImp());
  XiBrActionEmailSendImp& a = *action;
  ReadArguments(reader, {{kServerId, &a.server_},           {kUserId, &a.user_},
                         {kPasswordId, &a.password_},       {kSenderId, &a.sender_},
                         {kSubjectId, &a.subject_},         {kBodyId, &a.body_},
                         {kRecipientsId, &a.recipients_},   {kCopiesId, &a.copies_},
                         {kBlindCopiesId, &a.blindCopies_}, {kAttachmentsId, &a.attachments_},
                         {kHtmlId, &a.html_},               {kImagesId, &a.images_},
                         {kAlternativeId, &a.alternative_}, {kErrorTextId, &a.errorText_},
                         {kErrorCodeId, &a.errorCode_},     {kPortId, &a.port_},
                         {kSecureId, &a.secure_},           {kFolderId, &a.folder_}});
  return XiResAction(action.Get());
}

void XiBrActionEmailSendImp::Bind(XiExprContextImp& context) {
  // The server, the sender, the subject, the body and the recipients are bound even when absent,
  // so that a required one is reported.
  for (XiResActionArgument* argument : {&server_, &sender_, &subject_, &body_, &recipients_})
    if (!argument->Bind(context))
      argument->SetExpression(XiExpr());
  for (XiResActionArgument* argument : {&user_, &password_, &copies_, &blindCopies_, &attachments_, &html_,
                                        &images_, &alternative_, &errorText_, &errorCode_, &port_, &secure_,
                                        &folder_})
    BindOptionalArgument(*argument, context);
}

int32_t XiBrActionEmailSendImp::Send(XiExprContextImp& context, XiBrEmailKit& kit) {
  using xibractionemail::Text;
  const std::string server = Text(server_, context);
  const std::string password = Text(password_, context);
  const std::string sender = Text(sender_, context);
  const std::string subject = Text(subject_, context);
  const std::string recipients = Text(recipients_, context);
  const std::string body = Text(body_, context);
  const std::string copies = Text(copies_, context);
  const std::string blindCopies = Text(blindCopies_, context);
  const std::string attachments = Text(attachments_, context);
  const bool html = xibractionemail::Flag(html_, context);
  const int32_t port = brfileaction::Checks(port_) ? brfileaction::NumberOf(port_, context, -1) : -1;
  const bool secure = xibractionemail::Flag(secure_, context);
  const std::string folder = folder_.GetExpression() ? ZipActionAbsolutePath(TextOf(folder_, context))
                                                     : QDir::currentPath().toStdString();

  (void)kit.SetLogFile(kLogFile);
  if (const int32_t code = kit.CheckSender(sender); code < 0)
    return code;
  // The login: the user name argument, else the sender's text after its first "<" less its last
  // character (the bare address when the text ends with ">").
  std::string givenUser;
  if (!password.empty()) {
    std::string user;
    if (user_.GetExpression()) {
      givenUser = Text(user_, context);
      user = givenUser;
    } else {
      const size_t open = sender.find('<');
      user = sender.substr(open + 1, sender.size() - open - 2);
    }
    kit.SetLogin(user, password);
  }
  if (port > 0)
    kit.SetPort(port);
  if (secure) {
    if (const int32_t code = kit.SetTunnel(folder, kCertificateFile); code < 0)
      return code;
    if (const int32_t code = kit.ConnectSecure(port, server, givenUser, password, sender); code < 0)
      return code;
  } else if (const int32_t code = kit.Connect(server, sender); code < 0) {
    return code;
  }
  kit.SetResponseWait(kResponseWait);
  if (!html)
    return kit.SendText(recipients, copies, blindCopies, subject, body, attachments);
  const std::string images = Text(images_, context);
  const std::string alternative = Text(alternative_, context);
  return kit.SendHtml(recipients, copies, blindCopies, subject, body, images, alternative, attachments);
}

XiResActionStatus XiBrActionEmailSendImp::Execute(XiExprContextImp& context, const XiValue& result) {
  int32_t code = 0;
  {
    XiBrEmailKit kit;
    code = Send(context, kit);
    if (code < 0) {
      brfileaction::Assign(errorText_, context, XiValue::InitFromText(kit.ErrorText(code).c_str()));
      brfileaction::Assign(errorCode_, context, XiValue::InitFromLong(code));
    }
  }
  StoreBooleanResult(result, code >= 0);
  return XiResActionStatus::Normal;
}
