// The actions that close browser windows:
//
//   CloseWindow       (3128)  asks the running window to close; Boolean result: closed
//   CancelWindow      (3184)  closes the running window without asking (no close
//                             scripts) and abandons the script: Abort, always
//   CloseWindowByName (3758)  3024 name, 3485 close-all switch (default true):
//                             closes the open windows of the name (letter case
//                             ignored), or only the first with the switch off
//
// A refused close is no failure: none of them reports anything.
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionCloseWindowImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCloseWindowImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3128;

  XiBrActionCloseWindowImp();
  XiBrActionCloseWindowImp(const XiBrActionCloseWindowImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCloseWindowImp(*this)); }
};

class XiBrActionCancelWindowImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCancelWindowImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3184;

  XiBrActionCancelWindowImp() = default;
  XiBrActionCancelWindowImp(const XiBrActionCancelWindowImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCancelWindowImp(*this)); }
};

class XiBrActionCloseWindowByNameImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCloseWindowByNameImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3758;
  static constexpr int32_t kNameId = 3024;
  static constexpr int32_t kCloseAllId = 3485;

  XiBrActionCloseWindowByNameImp() = default;
  XiBrActionCloseWindowByNameImp(const XiBrActionCloseWindowByNameImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCloseWindowByNameImp(*this)); }

  const XiString& GetWindowName() const { return name_; }
  bool ClosesAll() const { return closeAll_ != 0; }

private:
  XiString name_;
  uint8_t closeAll_ = 1;
};
