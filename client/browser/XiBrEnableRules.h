// The enabling rules: change rules that enable or grey a set of targets
// (menu items, menu groups, controls) of a window, either to a fixed state
// or to the value of a Boolean condition evaluated at each refresh.
//
//   XiBrEnableImp               the targets, in reading order
//     XiBrFixedEnableImp        the fixed state (window properties 3013 and 3014)
//     XiBrExprEnableImp         the condition (3022 or 3460; a later one replaces an earlier)
//   XiBrEnableItemImp           one target, by id
//     XiBrEnableMenuItemImp     a menu item tag (3003)
//     XiBrEnableControlImp      a control id (3004)
//     XiBrEnableMenuGroupImp    a menu group id (3035)
//
// Reader messages: 618 for a child the rule does not know, 602 for a menu tag
// that the given menu lacks (no target is added for it). A copy shares the
// targets of the rule it copies (they never change once read); the copy of a
// condition must be bound again. Main thread only.
#pragma once

#include "client/browser/XiBrMenuRules.h"

#include <cstdint>
#include <vector>

class XiBrEnableItemImp;
using XiBrEnableItem = XiHandle<XiBrEnableItemImp>;

//! One target of an enabling rule.
class XiBrEnableItemImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrEnableItemImp)
public:
  explicit XiBrEnableItemImp(int32_t id) : id_(id) {}
  ~XiBrEnableItemImp() override = default;

  //! Gives the target the state in the window (may be null: then only what needs no window).
  virtual void Apply(XiWindowImp* window, bool enabled) = 0;
  int32_t GetId() const { return id_; }

protected:
  int32_t id_;
};

//! A menu item: in the window's menu object when it has one, else in its native menu bar.
class XiBrEnableMenuItemImp : public XiBrEnableItemImp {
  XI_CHAINED_IDENTITY(XiBrEnableMenuItemImp, XiBrEnableItemImp)
public:
  using XiBrEnableItemImp::XiBrEnableItemImp;
  void Apply(XiWindowImp* window, bool enabled) override;
};

//! A menu group: a group the application declares changes everywhere, any other in the window's menu.
class XiBrEnableMenuGroupImp : public XiBrEnableItemImp {
  XI_CHAINED_IDENTITY(XiBrEnableMenuGroupImp, XiBrEnableItemImp)
public:
  using XiBrEnableItemImp::XiBrEnableItemImp;
  void Apply(XiWindowImp* window, bool enabled) override;
};

//! A control of the window's interface, looked up through its whole tree.
class XiBrEnableControlImp : public XiBrEnableItemImp {
  XI_CHAINED_IDENTITY(XiBrEnableControlImp, XiBrEnableItemImp)
public:
  using XiBrEnableItemImp::XiBrEnableItemImp;
  //! Disabling the control that holds the focus (or, for a list or a column,
  //! a cell of its list) first gives the focus to the interface; a changed
  //! state repaints the control when it is shown.
  void Apply(XiWindowImp* window, bool enabled) override;
};

class XiBrEnableImp : public XiBrChangeImp {
  XI_CHAINED_IDENTITY(XiBrEnableImp, XiBrChangeImp)
public:
  //! Property ids of the targets.
  static constexpr int32_t kMenuTagId = 3003;
  static constexpr int32_t kControlId = 3004;
  static constexpr int32_t kMenuGroupId = 3035;

  const std::vector<XiBrEnableItem>& GetTargets() const { return targets_; }
  //! Every target, in the order read, gets the state.
  void ApplyToTargets(XiWindowImp* window, bool enabled);

protected:
  XiBrEnableImp() = default;
  XiBrEnableImp(const XiBrEnableImp& other) = default;
  //! Takes the reader's current child as a target; false for an id that names none.
  bool ReadTarget(XiResNodeReader& reader, XiMenuImp* menu);

private:
  std::vector<XiBrEnableItem> targets_;
};

//! Gives its targets a fixed state.
class XiBrFixedEnableImp : public XiBrEnableImp {
  XI_CHAINED_IDENTITY(XiBrFixedEnableImp, XiBrEnableImp)
public:
  //! Reads the rule's element (the reader stands on it); menu may be null.
  XiBrFixedEnableImp(XiResNodeReader& reader, XiMenuImp* menu, bool enabled);
  XiBrFixedEnableImp(const XiBrFixedEnableImp& other) = default;
  void ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) override;
  XiBrChange Clone() const override { return XiBrChange(new XiBrFixedEnableImp(*this)); }
  bool IsEnabling() const { return enabled_ != 0; }

private:
  uint8_t enabled_;
};

//! Gives its targets the value of a Boolean condition; no value leaves them as they are.
class XiBrExprEnableImp : public XiBrEnableImp {
  XI_CHAINED_IDENTITY(XiBrExprEnableImp, XiBrEnableImp)
public:
  //! Property ids of the condition.
  static constexpr int32_t kConditionId = 3022;
  static constexpr int32_t kOtherConditionId = 3460;

  //! Reads the rule's element (the reader stands on it); menu may be null.
  XiBrExprEnableImp(XiResNodeReader& reader, XiMenuImp* menu);
  XiBrExprEnableImp(const XiBrExprEnableImp& other) = default;
  void ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) override;
  XiBrChange Clone() const override { return XiBrChange(new XiBrExprEnableImp(*this)); }
  void Bind(XiExprContextImp& context) override { BindArgument(condition_, context); }
  const XiResActionArgument& GetCondition() const { return condition_; }

private:
  XiResActionArgument condition_;
};
