// The convert-to-variable node (operator 45, "ConvertToVariable"): turns a
// text computed at run time into the variable the text names. At each use the
// node evaluates its operand (a String or VarString), parses the text as a
// script expression in the running context, resolves its names there, and
// when the result is a variable node stands for that variable: it yields the
// variable's own value and is an assignment target.
//
// The variable is known only at run time, so the node's type is Deferred (15)
// until one is bound, which makes every enclosing operator Deferred too. A
// binding lasts from BindRunTime to the next evaluation or dependency
// question, which drop it: the operand's text is parsed again at every use.
//
// The node keeps the unary node's operand handling, text, name resolution,
// binding and value release; its identity is that of an expression node, so
// it does not answer IsKindOf for the unary node: code that rebuilds unary
// nodes from their operator (filter translation) would otherwise make a plain
// unary node of operator 45, which cannot stand for a variable.
// Fields after the unary ones:
//   variable_  the variable of the last run-time binding; empty between uses
//   ownType_   a value type of code 15 (Deferred), made at construction
#pragma once

#include "core/BlockPool.h"
#include "core/XiExpr.h"
#include "core/XiValueType.h"
#include "script/expr/XiExprUnary.h"

class XiExprConvertToVariableImp : public XiExprUnaryImp,
                                   public XiPooled<XiExprConvertToVariableImp, 100> {
  XI_CHAINED_IDENTITY(XiExprConvertToVariableImp, XiExprImp)
public:
  using XiPooled<XiExprConvertToVariableImp, 100>::operator new;
  using XiPooled<XiExprConvertToVariableImp, 100>::operator delete;

  //! Operator 45 over the operand, type Deferred; then the node's own Check
  //! with an empty sink.
  explicit XiExprConvertToVariableImp(const XiExpr& operand);
  ~XiExprConvertToVariableImp() override = default;

  //! A new node in a new handle; the factory's convert-to-variable maker.
  static XiExpr Make(const XiExpr& operand);

  //! With a bound variable, its value's type code; else Deferred.
  XiExprType GetTypeCode() const override;
  XiValueType GetType() const override;
  XiValueObjectDef GetClass() const override;
  XiExprVariable GetVariable(XiExprContextImp& context) override { return variable_; }
  bool IsVariable() const override { return true; }
  bool HasRunTimeBinding() const override { return true; }
  //! The operand's answer; when that is 0, 2 if the variable the text names
  //! now is listed. The binding is dropped afterwards.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  //! Another convert-to-variable node over an equal operand.
  bool Equals(const XiExpr& other) const override;
  //! The operand must check and be a text or Deferred; else message 778
  //! (code 1) with the operand's type name.
  bool Check(const XiExprErrorSink& sink) override;
  XiExpr Normalize() override;
  //! The bound variable's own value (binding first when none is bound); the
  //! binding is dropped. Empty when the text names no variable.
  XiValue Evaluate(XiExprContextImp& context) override;
  XiExpr Clone() const override;
  //! Parses and resolves the operand's current text; true when it names a
  //! variable. Parse and name errors go to the context's sink.
  bool BindRunTime(XiExprContextImp& context) override;
  //! Always a literal of a copy of the current value.
  XiExpr Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) override;

private:
  //! The variable the text names in the context; empty when it names none.
  static XiExprVariable VariableNamed(const XiString& name, XiExprContextImp& context);

  XiExprVariable variable_;
  XiValueType ownType_;
};
