// The actions that reach outside the application with one expression, the
// element's own value:
//
//   System                     (3379)  a command line for the command interpreter ("/bin/sh -c"),
//                                      which the action waits for; Boolean result: status 0
//   CopyExpressionToClipboard  (3406)  the expression's text onto the clipboard
//
// System's job is to run the script's command line, so the interpreter reads it whole.
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionSystemImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSystemImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3379;

  XiBrActionSystemImp();
  //! The command copied unbound.
  XiBrActionSystemImp(const XiBrActionSystemImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSystemImp(*this)); }
  const XiResActionArgument& GetCommand() const { return command_; }

private:
  XiResActionArgument command_;
};

class XiBrActionCopyExpressionToClipboardImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCopyExpressionToClipboardImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3406;

  XiBrActionCopyExpressionToClipboardImp() = default;
  //! The expression copied unbound.
  XiBrActionCopyExpressionToClipboardImp(const XiBrActionCopyExpressionToClipboardImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCopyExpressionToClipboardImp(*this)); }

private:
  XiResActionArgument expression_;
};
