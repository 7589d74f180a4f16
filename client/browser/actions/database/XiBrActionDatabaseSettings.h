// Two actions that change settings of open database objects:
// DatabaseDebug switches the statement trace of every open database of the
// browser contexts around the running script (the trace file is made, owner
// only, when the trace goes on); DomainStringAsNumber turns a named value
// domain into a LongInt domain whose number template is a run of one fill
// character, as long as the domain was (at most 10).
//
//   3370 DatabaseDebug         flag (bool)
//   3092 DomainStringAsNumber  { 2039 domain name (expr, "database.domain" too)  3093 fill (expr, '0') }
#pragma once

#include "core/XiError.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionDatabaseDebugImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseDebugImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3370;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Nothing outside a browser context.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseDebugImp(*this)); }
  bool GetFlag() const { return flag_ != 0; }

private:
  explicit XiBrActionDatabaseDebugImp(XiResNodeReader& reader) : flag_(reader.GetBool() ? 1 : 0) {}
  XiBrActionDatabaseDebugImp(const XiBrActionDatabaseDebugImp& other) = default;

  uint8_t flag_;
};

class XiBrActionDomainStringAsNumberImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDomainStringAsNumberImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3092;
  static constexpr int32_t kDomainId = 2039;
  static constexpr int32_t kFillId = 3093;
  //! No domain of the name (code 106; %s: the name).
  static constexpr int32_t kMsgNoDomain = 646;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDomainStringAsNumberImp(*this)); }

private:
  explicit XiBrActionDomainStringAsNumberImp(XiResNodeReader& reader);
  XiBrActionDomainStringAsNumberImp(const XiBrActionDomainStringAsNumberImp& other);

  XiResActionArgument domain_;
  XiResActionArgument fill_;
  XiError errorReference_;
};
