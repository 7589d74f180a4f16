// The actions on the main frame's tool bars and docking windows:
//
//   ToolBarConfigure        (3623)  opens the frame's tool bar customisation
//   ToolBarLoadState        (3622)  restores the saved tool bar layout
//   DockingWindowLoadState  (3626)  restores the saved docking layout of the hidden docking windows
//   ToolBarShow             (3661 show, 3665 hide)  the element's value: the tool bar's name
//   ToolBarsVisibleSet      (3806)  3164 visible (Boolean, absent: hide), 1764 a name (repeated)
//   ToolBarControlEnable    (3662)  3003 the command id, 3460 enabled (default true)
//   ToolBarButtonCheck      (3663)  3003 the command id, 3019 checked (default false)
//
// None stores a result; without a main frame they do nothing.
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <memory>
#include <vector>

//! ToolBarConfigure, ToolBarLoadState and DockingWindowLoadState: they read nothing.
class XiBrActionToolBarStateImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionToolBarStateImp)
public:
  static constexpr int32_t kConfigureId = 3623;
  static constexpr int32_t kLoadStateId = 3622;
  static constexpr int32_t kDockingLoadStateId = 3626;

  explicit XiBrActionToolBarStateImp(int32_t id) : id_(id) {}

  static XiResAction MakeConfigure(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeLoadState(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeDockingLoadState(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionToolBarStateImp(*this)); }

private:
  int32_t id_;
};

class XiBrActionToolBarShowImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionToolBarShowImp)
public:
  static constexpr int32_t kShowId = 3661;
  static constexpr int32_t kHideId = 3665;

  XiBrActionToolBarShowImp(XiResNodeReader& reader, bool show);
  //! The name copied unbound.
  XiBrActionToolBarShowImp(const XiBrActionToolBarShowImp& other) = default;

  static XiResAction MakeShow(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeHide(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionToolBarShowImp(*this)); }

private:
  XiResActionArgument name_;
  uint8_t show_ = 1;
};

class XiBrActionToolBarsVisibleSetImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionToolBarsVisibleSetImp)
public:
  static constexpr int32_t kId = 3806;
  static constexpr int32_t kVisibleId = 3164;
  static constexpr int32_t kNameId = 1764;

  explicit XiBrActionToolBarsVisibleSetImp(XiResNodeReader& reader);
  //! Every argument copied unbound, each name into an argument of its own.
  XiBrActionToolBarsVisibleSetImp(const XiBrActionToolBarsVisibleSetImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionToolBarsVisibleSetImp(*this)); }
  size_t GetNameCount() const { return names_.size(); }

private:
  XiResActionArgument visible_;
  std::vector<std::unique_ptr<XiResActionArgument>> names_;
};

//! ToolBarControlEnable and ToolBarButtonCheck: a command id and a flag, fixed when read.
class XiBrActionToolBarButtonImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionToolBarButtonImp)
public:
  static constexpr int32_t kEnableId = 3662;
  static constexpr int32_t kCheckId = 3663;
  static constexpr int32_t kCommandId = 3003;
  static constexpr int32_t kEnabledId = 3460;
  static constexpr int32_t kCheckedId = 3019;

  XiBrActionToolBarButtonImp(XiResNodeReader& reader, bool check);

  static XiResAction MakeEnable(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeCheck(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp&) override {}
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionToolBarButtonImp(*this)); }
  int32_t GetCommand() const { return command_; }
  bool GetFlag() const { return flag_ != 0; }

private:
  bool check_;
  int32_t command_ = 0;
  uint8_t flag_;
};
