// The run-time form of a "PopupMenu" resource: the context menu that an
// interface shows for a control. A run-time menu with two additions: a
// value target (3640), an expression naming the variable that receives the
// caller's integer (the id of the control that asks for the menu) just before
// the menu opens, and open actions (3074) that run at that moment. Its rules
// go to the menu object itself (ApplyRulesToMenu), not to a window's menu bar.
#pragma once

#include "client/browser/XiBrMenu.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrPopupMenuImp : public XiBrMenuImp {
  XI_CHAINED_IDENTITY(XiBrPopupMenuImp, XiBrMenuImp)
public:
  static constexpr int32_t kOpenActionsId = 3074;
  static constexpr int32_t kValueTargetId = 3640;

  //! Reads the menu from the reader's current composite; its tags start at
  //! firstId when that is above 32768, and its context's parent is the parent given.
  XiBrPopupMenuImp(const XiString& name, XiResNodeReader& reader, const XiResVariableContext& parent,
                   int32_t firstId);
  XiBrPopupMenuImp() = default;
  //! The run-time menu's copy and a copy of the value target; no open actions.
  XiBrPopupMenuImp(const XiBrPopupMenuImp& other);

  //! The run-time menu's binding, then the value target's (a failure leaves
  //! it unbound) and the open actions'.
  void Bind(const XiResVariableContext& parent) override;
  XiBrMenu Clone() const override { return XiBrMenu(new XiBrPopupMenuImp(*this)); }
  //! The variable the value target names receives the value; then the open actions run.
  void Open(int32_t value);

  const XiResActionArgument& GetValueTarget() const { return valueTarget_; }
  const XiResActionGroup& GetOpenActions() const { return openActions_; }

private:
  bool ReadPopupChild(XiResNodeReader& reader);

  XiResActionArgument valueTarget_;
  XiResActionGroup openActions_;
};
using XiBrPopupMenu = XiHandle<XiBrPopupMenuImp>;
