// How the failures that script actions leave behind reach the user. Actions
// that fail without stopping the script (the record actions, say) leave their
// error in the script's last error (GetLastScriptError, installed by the
// browser application); ErrorDisplay (3586) shows what it holds, and
// ErrorsDisplayAlways (3587) chooses whether every failure left there is shown
// at once (a note) or only kept.
//
//   3586 { }      show the last error, when there is one (it stays)
//   3587 bool     true: show every later failure at once; false: keep them only
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionErrorDisplayImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionErrorDisplayImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3586;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionErrorDisplayImp(*this)); }
};

class XiBrActionErrorsDisplayAlwaysImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionErrorsDisplayAlwaysImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3587;

  explicit XiBrActionErrorsDisplayAlwaysImp(bool showAtOnce) : showAtOnce_(showAtOnce ? 1 : 0) {}
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The error kept so far is dropped either way.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionErrorsDisplayAlwaysImp(*this)); }
  bool ShowsAtOnce() const { return showAtOnce_ != 0; }

private:
  uint8_t showAtOnce_ = 0;
};
