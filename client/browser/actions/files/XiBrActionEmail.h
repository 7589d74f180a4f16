// The e-mail action of scripts: EmailSend (3448) sends one message over SMTP
// through the e-mail kit and answers whether every step of the kit succeeded.
// It never reports to an error sink: a failure leaves the result false and,
// when asked, the kit's error text and code in two variables.
//
//   3212 server, 3310 user name, 3258 password, 3150 sender ("Name <address>"),
//   3213 subject, 3216 body, 3281 recipients, 3338 copies, 3339 blind copies,
//   3320 attachments, 3686 HTML flag, 3902 embedded images, 3903 alternative
//   text, 3204 error text variable, 3990 error code variable, 3858 port,
//   3862 secure flag (TLS from the first byte), 3863 the folder that must hold
//   the certificate file "stunnel.pem" (the current directory without it)
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionEmailSendImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionEmailSendImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3448;
  static constexpr int32_t kServerId = 3212;
  static constexpr int32_t kUserId = 3310;
  static constexpr int32_t kPasswordId = 3258;
  static constexpr int32_t kSenderId = 3150;
  static constexpr int32_t kSubjectId = 3213;
  static constexpr int32_t kBodyId = 3216;
  static constexpr int32_t kRecipientsId = 3281;
  static constexpr int32_t kCopiesId = 3338;
  static constexpr int32_t kBlindCopiesId = 3339;
  static constexpr int32_t kAttachmentsId = 3320;
  static constexpr int32_t kHtmlId = 3686;
  static constexpr int32_t kImagesId = 3902;
  static constexpr int32_t kAlternativeId = 3903;
  static constexpr int32_t kErrorTextId = 3204;
  static constexpr int32_t kErrorCodeId = 3990;
  static constexpr int32_t kPortId = 3858;
  static constexpr int32_t kSecureId = 3862;
  static constexpr int32_t kFolderId = 3863;

  //! The kit's log, in the current directory, rewritten by every send.
  static constexpr const char* kLogFile = "EmailLog.txt";
  //! The file the secure connection's folder must hold.
  static constexpr const char* kCertificateFile = "stunnel.pem";
  //! The longest wait for a server reply.
  static constexpr int32_t kResponseWait = 60000;

  XiBrActionEmailSendImp();
  XiBrActionEmailSendImp(const XiBrActionEmailSendImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionEmailSendImp(*this)); }

private:
  //! The kit's steps; the first negative code ends them and is answered.
  int32_t Send(XiExprContextImp& context, class XiBrEmailKit& kit);

  XiResActionArgument server_;
  XiResActionArgument user_;
  XiResActionArgument password_;
  XiResActionArgument sender_;
  XiResActionArgument subject_;
  XiResActionArgument body_;
  XiResActionArgument recipients_;
  XiResActionArgument copies_;
  XiResActionArgument blindCopies_;
  XiResActionArgument attachments_;
  XiResActionArgument html_;
  XiResActionArgument images_;
  XiResActionArgument alternative_;
  XiResActionArgument errorText_;
  XiResActionArgument errorCode_;
  XiResActionArgument port_;
  XiResActionArgument secure_;
  XiResActionArgument folder_;
};
