// The actions on the application's set of windows (none reads anything from
// its element):
//
//   CloseAllWindows  (3485)  every window but the main one is asked to close, in chain
//                            order; Boolean result: all closed (the first refusal stops)
//   SetFrontWindow   (3487)  the running window raised and given the keyboard focus
//   AllWindowsUpdate (3506)  the focus control's entry taken over, then the
//                            application's update pass
//   NativeWindowGet  (3593)  LongInt result: the platform's id of the running window
//                            (the main window outside any); -1 when it has none
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

struct XinWindow;

class XiBrActionCloseAllWindowsImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCloseAllWindowsImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3485;

  XiBrActionCloseAllWindowsImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCloseAllWindowsImp(*this)); }
};

class XiBrActionSetFrontWindowImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSetFrontWindowImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3487;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSetFrontWindowImp(*this)); }
};

class XiBrActionAllWindowsUpdateImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAllWindowsUpdateImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3506;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAllWindowsUpdateImp(*this)); }
};

class XiBrActionNativeWindowGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionNativeWindowGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3593;

  XiBrActionNativeWindowGetImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionNativeWindowGetImp(*this)); }
  //! The platform's id of the native window; -1 for none, the screen, or a platform without ids.
  static int32_t HandleOf(XinWindow* window);
};
