// The actions that move and query the keyboard focus among the controls of
// the running window, and that enable or grey menu items, menu groups and
// controls through the browser's enabling rules:
//
//   SetFocus        (3220)  the element's value: a control id; the focus given directly
//   MoveFocus       (3221)  the same, through the interface (an enabled control only);
//                           Boolean result: moved
//   GetFocus        (3395)  ShortInt result: the focus control's id (a cell's column), else null
//   Enable/Disable  (3013/3014)  3003 menu tags, 3004 control ids, 3035 menu groups
//   ItemsEnableSet  (3808)  the same targets and 3022 or 3460, the condition
//
// Outside any window the enabling actions work on the main window's menus.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/XiBrEnableRules.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionSetFocusImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSetFocusImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3220;

  XiBrActionSetFocusImp() = default;
  //! The control copied unbound.
  XiBrActionSetFocusImp(const XiBrActionSetFocusImp& other) : XiResActionImp(other), control_(other.control_) {}

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { control_.Bind(context); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSetFocusImp(*this)); }

protected:
  //! The control of the id in the running window; empty (3002 reported) when none.
  XiControl FindControl(XiExprContextImp& context);

  XiBrValueArgument control_;
};

class XiBrActionMoveFocusImp : public XiBrActionSetFocusImp {
  XI_CHAINED_IDENTITY(XiBrActionMoveFocusImp, XiBrActionSetFocusImp)
public:
  static constexpr int32_t kId = 3221;

  XiBrActionMoveFocusImp();
  XiBrActionMoveFocusImp(const XiBrActionMoveFocusImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionMoveFocusImp(*this)); }
};

class XiBrActionGetFocusImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionGetFocusImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3395;

  XiBrActionGetFocusImp();

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionGetFocusImp(*this)); }
};

//! Enable (3013) and Disable (3014): a fixed enabling rule.
class XiBrActionEnableImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionEnableImp, XiResActionImp)
public:
  static constexpr int32_t kEnableId = 3013;
  static constexpr int32_t kDisableId = 3014;

  //! Reads the rule from the element with the sense.
  XiBrActionEnableImp(XiResNodeReader& reader, bool enable);
  //! Shares the rule.
  XiBrActionEnableImp(const XiBrActionEnableImp& other) = default;

  static XiResAction MakeEnabling(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeDisabling(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { rule_->Bind(context); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionEnableImp(*this)); }
  const XiBrChange& GetRule() const { return rule_; }

private:
  XiBrChange rule_;
};

//! ItemsEnableSet (3808): an enabling rule on the value of a condition.
class XiBrActionItemsEnableSet : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionItemsEnableSet, XiResActionImp)
public:
  static constexpr int32_t kId = 3808;

  explicit XiBrActionItemsEnableSet(XiResNodeReader& reader);
  //! Shares the rule: binding the copy rebinds the condition both use.
  XiBrActionItemsEnableSet(const XiBrActionItemsEnableSet& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { rule_->Bind(context); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionItemsEnableSet(*this)); }
  const XiBrChange& GetRule() const { return rule_; }

private:
  XiBrChange rule_;
};
