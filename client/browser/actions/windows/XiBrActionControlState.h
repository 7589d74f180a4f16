// The actions that ask about or change whether controls of the running window
// can be seen or used:
//
//   ControlIsEnabled   (3459)  the element's value: a control id; Boolean result
//   ControlHide        (3508)  the same; the focus is taken away first (refused: not hidden)
//   ControlShow        (3509)  the same
//   ControlIsVisible   (3510)  the same; Boolean result: its own wish and its parent's showing
//   ControlsVisibleSet (3809)  3004 control ids, 3164 visibility, 3864 shortcut entry ids,
//                              3112 shortcut section ids (each repeatable)
//
// An id that names no control is reported (3002) and answers false.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>
#include <memory>
#include <vector>

//! What the four single-control actions share: the control, the element's own value.
class XiBrActionControlStateImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionControlStateImp, XiResActionImp)
public:
  void Bind(XiExprContextImp& context) override { control_.Bind(context); }

protected:
  XiBrActionControlStateImp() = default;
  //! The control copied unbound.
  XiBrActionControlStateImp(const XiBrActionControlStateImp& other)
      : XiResActionImp(other), control_(other.control_) {}
  //! The action with its control read from the element.
  template <class Action> static XiResAction MakeReading(XiResNodeReader& reader) {
    const XiHandle<Action> action(new Action());
    action->control_.ReadFrom(reader);
    return XiResAction(action.Get());
  }
  //! The control of the id in the running window; empty (3002 reported) when none.
  XiControl FindControl(XiExprContextImp& context);

  XiBrValueArgument control_;
};

class XiBrActionControlIsEnabledImp : public XiBrActionControlStateImp {
  XI_CHAINED_IDENTITY(XiBrActionControlIsEnabledImp, XiBrActionControlStateImp)
public:
  static constexpr int32_t kId = 3459;

  XiBrActionControlIsEnabledImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionControlIsEnabledImp(*this)); }
};

class XiBrActionControlIsVisibleImp : public XiBrActionControlStateImp {
  XI_CHAINED_IDENTITY(XiBrActionControlIsVisibleImp, XiBrActionControlStateImp)
public:
  static constexpr int32_t kId = 3510;

  XiBrActionControlIsVisibleImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionControlIsVisibleImp(*this)); }
};

class XiBrActionControlShowImp : public XiBrActionControlStateImp {
  XI_CHAINED_IDENTITY(XiBrActionControlShowImp, XiBrActionControlStateImp)
public:
  static constexpr int32_t kId = 3509;

  XiBrActionControlShowImp() = default;
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionControlShowImp(*this)); }
};

class XiBrActionControlHideImp : public XiBrActionControlStateImp {
  XI_CHAINED_IDENTITY(XiBrActionControlHideImp, XiBrActionControlStateImp)
public:
  static constexpr int32_t kId = 3508;

  XiBrActionControlHideImp() = default;
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The focus control or its direct parent gives the focus to the interface first.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionControlHideImp(*this)); }
};

class XiBrActionControlsVisibleSetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionControlsVisibleSetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3809;
  static constexpr int32_t kControlId = 3004;
  static constexpr int32_t kVisibleId = 3164;
  static constexpr int32_t kEntryId = 3864;
  static constexpr int32_t kSectionId = 3112;

  XiBrActionControlsVisibleSetImp() = default;
  //! Every argument copied unbound.
  XiBrActionControlsVisibleSetImp(const XiBrActionControlsVisibleSetImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! An entry or section id that fails to bind is dropped.
  void Bind(XiExprContextImp& context) override;
  //! The first id that names no control stops the run.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionControlsVisibleSetImp(*this)); }

private:
  using Arguments = std::vector<std::unique_ptr<XiResActionArgument>>;
  //! Sets the entries and sections of the interface's shortcut bars (direct children only).
  void SetShortcutsVisible(XiControlImp& itf, XiExprContextImp& context, bool visible);
  static void Copy(const Arguments& from, Arguments& to);
  static void BindAll(Arguments& arguments, XiExprContextImp& context);

  std::vector<std::unique_ptr<XiBrValueArgument>> controls_;
  XiResActionArgument visible_;
  Arguments entries_;
  Arguments sections_;
};
