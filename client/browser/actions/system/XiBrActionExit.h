// The Exit action (3126): asks the application to end and, when it may, ends
// it and abandons the rest of the script.
//
//   3053 bool  force: close the context database without asking (default false)
//   3073 expr  the question to ask, evaluated as a text (default: the application's own)
//   3392 bool  run the application's exit action first (default true)
#pragma once

#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionExitImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionExitImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3126;
  static constexpr int32_t kForceId = 3053;
  static constexpr int32_t kMessageId = 3073;
  static constexpr int32_t kRunExitActionId = 3392;

  XiBrActionExitImp() = default;
  XiBrActionExitImp(const XiBrActionExitImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A question that does not bind is dropped: the application's own is asked then.
  void Bind(XiExprContextImp& context) override;
  //! Abort when the application agreed to end (its end is requested), else Normal.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionExitImp(*this)); }

  bool IsForced() const { return force_ != 0; }
  bool RunsExitAction() const { return runExitAction_ != 0; }

private:
  uint8_t force_ = 0;
  XiResActionArgument message_;
  uint8_t runExitAction_ = 1;
};
