// The actions of scripts that talk to the application server through the
// browser application (which owns the link, its transport and the replies),
// and the client's version text.
//
//   ServerFileTransfer (3859)  3860 package name, 3861 destination folder
//                              ("\" read as a separator; without it the
//                              working folder): brings the package's files
//                              that are missing or older there (the
//                              application's TransferFile, which makes the
//                              folder and refuses a server's name that leaves
//                              it); its error text is reported
//   ServerUpdate       (3884)  3062 text sent as 4547, 3896 text sent as 4575:
//                              asks the server to update its applications
//                              (message 4553)
//   UsersUpdate        (2993)  asks the server to update its password
//                              information (message 4595)
//   Version            (3871)  VarString result "Version 2012-1 build 828a"
//
// The three server actions report code 109 with message 3164 when there is
// no link. ServerUpdate and UsersUpdate do nothing at all while the server
// blocks updates (the framework switch of the hello's reply, which is on
// until the server clears it). Their reply is read: a refusal (4711) is
// reported with its text, and so is a request the server did not answer, so
// that neither passes for success. Every path lets the script go on.
#pragma once

#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionServerFileTransferImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionServerFileTransferImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3859;
  static constexpr int32_t kPackageId = 3860;
  static constexpr int32_t kDestinationId = 3861;

  XiBrActionServerFileTransferImp() = default;
  XiBrActionServerFileTransferImp(const XiBrActionServerFileTransferImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionServerFileTransferImp(*this)); }

private:
  XiResActionArgument package_;
  XiResActionArgument destination_;
};

class XiBrActionServerUpdateImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionServerUpdateImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3884;
  static constexpr int32_t kFirstTextId = 3062;
  static constexpr int32_t kSecondTextId = 3896;
  //! The request and the elements that carry the two texts.
  static constexpr int32_t kRequestId = 4553;
  static constexpr int32_t kFirstElementId = 4547;
  static constexpr int32_t kSecondElementId = 4575;

  XiBrActionServerUpdateImp() = default;
  XiBrActionServerUpdateImp(const XiBrActionServerUpdateImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionServerUpdateImp(*this)); }

private:
  XiResActionArgument first_;
  XiResActionArgument second_;
};

class XiBrActionUsersUpdateImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionUsersUpdateImp, XiResActionImp)
public:
  static constexpr int32_t kId = 2993;
  static constexpr int32_t kRequestId = 4595;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionUsersUpdateImp(*this)); }
};

class XiBrActionVersionImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionVersionImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3871;

  XiBrActionVersionImp();

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionVersionImp(*this)); }
};
