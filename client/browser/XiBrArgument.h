// Browser arguments of script functions: a parameter that, besides the plain
// typed values of the script runtime, can stand for a row of a table (2033)
// or for a view (3152). Such a parameter is declared in the call's browser
// context as a row; the caller names one of its own rows, whose record
// travels into the function's row when the call begins and back when it
// ends. Every other parameter behaves as the script runtime's.
#pragma once

#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"
#include "script/XiResArgument.h"

class XiBrArgumentImp : public XiResArgumentImp {
  XI_CHAINED_IDENTITY(XiBrArgumentImp, XiResArgumentImp)
public:
  static constexpr int32_t kTableId = 2033;
  static constexpr int32_t kViewId = 3152;
  //! Messages.
  static constexpr int32_t kMsgTypeTwice = 700;    //!< %s %s: parameter, the type that is set
  static constexpr int32_t kMsgNoType = 703;       //!< %s: parameter
  static constexpr int32_t kMsgNoTable = 3074;     //!< %s: table
  static constexpr int32_t kMsgNotTheRow = 3278;   //!< %s %s: parameter, table or view (code 1)
  static constexpr int32_t kMsgOtherView = 3279;   //!< %s %s: parameter, view

  //! Reads the parameter's element; every child through ReadProperty.
  XiBrArgumentImp(XiResNodeReader& reader, const XiResVariableContext& scope, XiResFunctionDefImp* owner);
  //! The base's copy; table and view shared.
  XiBrArgumentImp(const XiBrArgumentImp& other);
  ~XiBrArgumentImp() override = default;

  //! The argument maker and the call-scope maker the browser installs.
  static XiResArgument Make(XiResNodeReader& reader, const XiResVariableContext& scope, XiResFunctionDefImp* owner);
  static XiResVariableContext MakeCallScope();
  static void Install();

  XiResArgument Clone() const override;
  void Declare(XiResVariableContextImp& scope) override;
  //! A row or view parameter needs the name of a row of its table or view.
  void BindActual(XiExpr& expression, XiExprContextImp& context) override;
  //! The callee's row takes over the caller's record and its unsaved changes.
  void PassActual(const XiExpr& expression, XiResVariableContextImp* calleeScope, XiExprContextImp& context,
                  int32_t& status) override;
  //! The caller's row takes the callee's record back.
  void RestoreAfterCall(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                        XiExprContextImp& context) override;
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope, XiResFunctionDefImp* owner) override;

  const XiDbTable& GetTable() const { return table_; }
  const XiDbView& GetView() const { return view_; }

private:
  //! The name of the type, table or view already set; empty when none is.
  XiString SetKindName() const;
  //! The name an actual identifier gives; empty for another expression.
  static XiString IdentifierName(const XiExpr& expression);
  //! Reports 3278 to the context's sink.
  void ReportNotTheRow(XiExprContextImp& context) const;
  //! The caller's row of the name (found in the chain of browser contexts)
  //! when it is a row of the parameter's table; else empty.
  XiDbAccessRow FindActualRow(XiExprContextImp& context, const XiString& name) const;
  //! The caller's row group of the name when it has the layout of the parameter's view; else empty.
  XiDbRowGroup FindActualGroup(XiExprContextImp& context, const XiString& name) const;
  //! The callee's row or group takes the caller's records (intoCallee), or the caller's the callee's.
  void ExchangeActual(const XiExpr& expression, XiResVariableContextImp* calleeScope, XiExprContextImp& context,
                      bool intoCallee);

  XiDbTable table_;
  XiDbView view_;
};
