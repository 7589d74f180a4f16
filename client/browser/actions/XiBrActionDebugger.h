// The script debugger's statements and the block-end marker: read, bound and
// run so that every project using them works, though the client carries no
// debugger, so their Execute does nothing (no argument is evaluated).
//
//   Debugger (3834), DebuggerContinue (3835, the element's number), DebuggerResourceOpen (3867)
//   and DebugStackChange (3837, the element's expression), DebugVariablesExpand (3838, the
//   element's row name), EndOfBlock (1837)
//   ErrorsDisplayAlwaysGet (3846)  Boolean result: script errors are shown as they happen
#pragma once

#include "client/browser/XiBrRowArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

//! Nothing read, nothing done.
class XiBrActionDebuggerImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDebuggerImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3834;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override { return XiResActionStatus::Normal; }
  XiResAction Clone() const override { return XiResAction(new XiBrActionDebuggerImp(*this)); }
};

class XiBrActionEndOfBlockImp : public XiBrActionDebuggerImp {
  XI_CHAINED_IDENTITY(XiBrActionEndOfBlockImp, XiBrActionDebuggerImp)
public:
  static constexpr int32_t kId = 1837;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResAction Clone() const override { return XiResAction(new XiBrActionEndOfBlockImp(*this)); }
};

class XiBrActionDebuggerContinueImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDebuggerContinueImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3835;

  explicit XiBrActionDebuggerContinueImp(int32_t mode) : mode_(mode) {}

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override { return XiResActionStatus::Normal; }
  XiResAction Clone() const override { return XiResAction(new XiBrActionDebuggerContinueImp(*this)); }
  int32_t GetMode() const { return mode_; }

private:
  int32_t mode_;
};

//! DebuggerResourceOpen and DebugStackChange: one expression, bound but never evaluated.
class XiBrActionDebuggerResourceOpenImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDebuggerResourceOpenImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3867;

  XiBrActionDebuggerResourceOpenImp() = default;
  //! The expression copied unbound.
  XiBrActionDebuggerResourceOpenImp(const XiBrActionDebuggerResourceOpenImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override { return XiResActionStatus::Normal; }
  XiResAction Clone() const override { return XiResAction(new XiBrActionDebuggerResourceOpenImp(*this)); }
  const XiResActionArgument& GetArgument() const { return argument_; }

private:
  XiResActionArgument argument_;

  template <class Action>
  friend XiResAction MakeWithArgument(XiResNodeReader& reader);
};

class XiBrActionDebugStackChangeImp : public XiBrActionDebuggerResourceOpenImp {
  XI_CHAINED_IDENTITY(XiBrActionDebugStackChangeImp, XiBrActionDebuggerResourceOpenImp)
public:
  static constexpr int32_t kId = 3837;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResAction Clone() const override { return XiResAction(new XiBrActionDebugStackChangeImp(*this)); }
};

class XiBrActionDebugVariablesExpandImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDebugVariablesExpandImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3838;

  XiBrActionDebugVariablesExpandImp() = default;
  //! The row name copied unbound.
  XiBrActionDebugVariablesExpandImp(const XiBrActionDebugVariablesExpandImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A name of no row group is reported (2029).
  void Bind(XiExprContextImp& context) override { row_.Bind(context, true); }
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override { return XiResActionStatus::Normal; }
  XiResAction Clone() const override { return XiResAction(new XiBrActionDebugVariablesExpandImp(*this)); }

private:
  XiBrRowArgument row_;
};

class XiBrActionErrorsDisplayAlwaysGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionErrorsDisplayAlwaysGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3846;

  XiBrActionErrorsDisplayAlwaysGetImp();

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! True while the last-error sink shows errors as notes (ErrorsDisplayAlways with true).
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionErrorsDisplayAlwaysGetImp(*this)); }
};
