// ProcessItemToChange (3711): keyboard-only data entry on a form. Run from the
// actions of a command field, it reads what the user typed there:
//
//   "7", "4-9" (blanks around)   the focus goes to the item of the first number,
//                                the items up to the second one form the focus
//                                range, which leads back to the command field
//   ".2"                         page 2 of the folder tabs, or radio button 2 of
//                                the button container, the choice control names
//   "-"                          the window closes, when closing is allowed
//
//   3170 the command field's id, 3713 the choice control's id, 3712 closing allowed;
//   Boolean result: done
//
// Items are the window's data-entry fields and lists, found by their item
// number (1795), depth-first in the order of the controls. Any other text
// beeps and does nothing else.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "framework/control/XiControl.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionProcessItemToChangeImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionProcessItemToChangeImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3711;
  static constexpr int32_t kCommandFieldId = 3170;
  static constexpr int32_t kCloseAllowedId = 3712;
  static constexpr int32_t kChoiceControlId = 3713;
  //! The leave code under which a field's typed minus is its own business, not a close request.
  static constexpr int32_t kFieldOwnLeave = 7;

  XiBrActionProcessItemToChangeImp();
  //! The arguments copied unbound, the flag with them.
  XiBrActionProcessItemToChangeImp(const XiBrActionProcessItemToChangeImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionProcessItemToChangeImp(*this)); }
  bool IsCloseAllowed() const { return closeAllowed_ != 0; }

private:
  XiResActionStatus Close(XiControlImp& commandField, const XiHandle<XiInterfaceImp>& itf, const char* rest,
                          const XiValue& result);
  static void Choose(XiControlImp& choice, const XiHandle<XiInterfaceImp>& itf, const XiControl& focus,
                     const char* rest, const XiValue& result);
  static void FocusRange(const XiHandle<XiInterfaceImp>& itf, XiControl focus, const char* text,
                         const XiValue& result);

  XiBrValueArgument commandField_;
  XiBrValueArgument choiceControl_;
  uint8_t closeAllowed_ = 0;
};

//! The first data-entry field or list under the control, depth-first, that carries the item number.
XiControl FindByItemNumber(XiControlImp& root, int32_t number);
