// The browser's action groups and the actions that change a script's flow at
// a larger scale.
//
//   XiBrActionGroupImp (1030)        every block of a browser script: a group
//       whose scope is a browser context, so that rows (3148) and views (3955)
//       can be declared inside it; it enters the application's active
//       contexts while it runs. Registering it makes it the group factory.
//   XiBrActionParentGroupImp (3319)  a block run in the context of the window
//       that opened the running window; nothing runs without one.
//   XiBrActionExecuteResourceImp (3337)  reads the "Actions" resource of the
//       name anew, binds and runs it; the errors of the run are collected and
//       shown together.
#pragma once

#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrContextImp;

class XiBrActionGroupImp : public XiResActionGroupImp {
  XI_CHAINED_IDENTITY(XiBrActionGroupImp, XiResActionGroupImp)
public:
  static constexpr int32_t kRowId = 3148;
  static constexpr int32_t kViewId = 3955;

  //! No actions; a browser context as the scope, its parent the reading scope.
  explicit XiBrActionGroupImp(const XiResVariableContext& parent);
  XiBrActionGroupImp(const XiBrActionGroupImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResActionGroup MakeGroup(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Takes the block's id in the registry and becomes the group factory.
  static void Register();

  //! Rows and views go to the scope; the rest as the group base reads it.
  void ReadItem(XiResNodeReader& reader) override;
  //! The declared rows and views resolve, then the base binds.
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionGroupImp(*this)); }

private:
  XiBrContextImp& Context() const;
};

class XiBrActionParentGroupImp : public XiResActionGroupImp {
  XI_CHAINED_IDENTITY(XiBrActionParentGroupImp, XiResActionGroupImp)
public:
  static constexpr int32_t kId = 3319;

  explicit XiBrActionParentGroupImp(const XiResVariableContext& parent) : XiResActionGroupImp(parent) {}
  XiBrActionParentGroupImp(const XiBrActionParentGroupImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Binds in the opener's context; nothing without one.
  void Bind(XiExprContextImp& context) override;
  //! Runs in the opener's context; Normal, nothing run, without one.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionParentGroupImp(*this)); }

  //! The evaluation context of the window that opened the context's window; null when none.
  static XiBrContextImp* FindParentContext(XiExprContextImp& context);
};

class XiBrActionExecuteResourceImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionExecuteResourceImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3337;
  static constexpr int32_t kActionsKind = 1030;
  static constexpr const char* kActionsKindName = "Actions";

  explicit XiBrActionExecuteResourceImp(const XiString& name) : name_(name) {}
  XiBrActionExecuteResourceImp(const XiBrActionExecuteResourceImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The resource's status (0 when it did not run); the caller's result is not passed on.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionExecuteResourceImp(*this)); }
  const XiString& GetName() const { return name_; }

private:
  XiString name_;
};
