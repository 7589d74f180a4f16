// ControlCreate (3087): adds one control to the form of a running window. The
// control is written inside the action's element as in a window resource;
// the arguments give it an id, an item number, a prompt or text, a section of
// the form that receives it, its place in the focus chain and the group
// controls it joins:
//
//   3088 position (the id it enters the focus chain in front of; without one,
//   the first focus control, so that it ends up last), 3089 section name,
//   1050 id, 1795 item number, 3000 text, 3090 group id (once per element)
//
// The action is read in a window's script: the window's interface is taken
// then (3281 when there is none). Each action object places its control once
// (3284 after that); a control definition that already has a parent (a clone
// sharing it placed it) is never attached a second time. A field arrives
// inside a new form of its own; the section is looked up before that form is
// made, so a section that is not there (3283) leaves the definition free for
// a later run.
#pragma once

#include "core/XiError.h"
#include "framework/control/XiControl.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <vector>

class XiBrInterfaceImp;

class XiBrActionControlCreateImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionControlCreateImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3087;
  static constexpr int32_t kPositionId = 3088;
  static constexpr int32_t kSectionId = 3089;
  static constexpr int32_t kControlId = 1050;
  static constexpr int32_t kItemNumberId = 1795;
  static constexpr int32_t kTextId = 3000;
  static constexpr int32_t kGroupId = 3090;
  static constexpr int32_t kMsgNoWindow = 3281;     //!< code 101
  static constexpr int32_t kMsgSecondControl = 3282; //!< code 101
  static constexpr int32_t kMsgNoSection = 3283;    //!< %s: the section, code 106
  static constexpr int32_t kMsgPlaced = 3284;       //!< code 106
  static constexpr int32_t kMsgIdTaken = 3285;      //!< %d: the id, code 109
  static constexpr int32_t kMsgIdTakenAtBind = 3286; //!< %d: the id, code 109
  static constexpr int32_t kIdTakenCode = 109;

  XiBrActionControlCreateImp(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiBrActionControlCreateImp(const XiBrActionControlCreateImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionControlCreateImp(*this)); }

  const XiControl& GetControl() const { return control_; }
  bool IsPlaced() const { return placed_ != 0; }

private:
  //! One child of the element: an argument, else the control (once).
  bool ReadChild(XiResNodeReader& reader);
  //! Whether the argument is there and its bound expression checks.
  static bool Counts(const XiResActionArgument& argument);
  //! The id of the control that takes the focus first; 0 when none is known.
  int32_t InitialFocusId() const;
  //! Links the control into the focus chain in front of the control before.
  void LinkFocusChain(int32_t before);
  void Report(int32_t code, const XiString& text) const;

  XiBrInterfaceImp* interface_ = nullptr; //!< not counted: the action lives in the window's scripts
  XiControl control_;
  XiResActionArgument position_, section_, id_, itemNumber_, text_;
  uint8_t placed_ = 0;
  XiError errorReference_;
  std::vector<XiResActionArgument> groups_;
};
