// The run-time group: the resource group (ids of member controls that stand
// elsewhere in the interface) with actions run when the focus enters the
// group (3267) and when it leaves it (3110), and a leave binding (3810: actions
// and a variable for the notice's number) that runs after the leave actions.
// Each may refuse the move: an abort, or a return with a false result. At every opening refresh the group reports the
// members whose ids name no control (3112, code 101, at the member's place in
// the resource). Its hook binds it and checks its members; value changes,
// layout and description writing and the context reach none of the members
// through the group (they are reached through the tree that holds them).
#pragma once

#include "client/browser/XiBrHook.h"
#include "client/browser/controls/XiBrEventBinding.h"
#include "framework/resdef/XiResControls.h"

#include <cstdint>
#include <memory>

class XiBrGroupImp : public XiResGroupImp {
  XI_CHAINED_IDENTITY(XiBrGroupImp, XiResGroupImp)
public:
  static constexpr int32_t kTypeId = 3035;

  XiBrGroupImp() = default;
  ~XiBrGroupImp() override = default;

  //! Enters the maker under the type id in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The leave actions, then the leave binding; false keeps the focus.
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;
  //! The enter actions; false keeps the focus where it was.
  bool OnFocusEnter(const XiControl& control) override;

  // ---- the hook's operations
  void Bind(XiBrContextImp& context);
  //! 3112 (code 101) through the origin of every member whose id names no control.
  void CheckMembers();

private:
  //! The actions, then (given a leave notice) the binding with the notice's number, in the interface's
  //! context; whether they let the move go.
  bool RunFocusActions(const XiResActionGroup& actions, const XiFocusLeaveEvent* leave);

  XiResActionGroup enterActions_;
  XiResActionGroup leaveActions_;
  std::unique_ptr<XiBrEventBinding> leaveBinding_;
};

class XiBrGroupHookImp : public XiBrKindHookImp<XiBrGroupImp> {
  XI_CHAINED_IDENTITY(XiBrGroupHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().Bind(context); }
  void Open() override { Owner().CheckMembers(); }
  void Refresh(const XiVariableList&) override {}
  void SaveState(XiResElementWriter&) override {}
  void RestoreState(XiResNodeReader&, int32_t) override {}
  void WriteDescription(XiResElementWriter&) override {}
  void SetContext(XiBrContextImp&) override {}
};
