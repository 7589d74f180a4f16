// The literal node: a leaf holding a constant value. Parsers and builders make
// it, and constant folding (Normalize) turns constant subtrees into it.
//
// The node shares its value object with whoever handed it in; evaluating it
// answers that very object, so callers copy before they change a result.
//
// Field: value_  the constant (an XiValue handle; may be a null value of any type)
#pragma once

#include "core/BlockPool.h"
#include "core/XiExpr.h"
#include "core/XiValue.h"

class XiExprValueImp : public XiExprImp, public XiPooled<XiExprValueImp, 100> {
  XI_CHAINED_IDENTITY(XiExprValueImp, XiExprImp)
public:
  explicit XiExprValueImp(const XiValue& value);
  ~XiExprValueImp() override = default;

  //! A new literal in a new handle; the factory's literal maker.
  static XiExpr Make(const XiValue& value);

  const XiValue& GetValue() const { return value_; }

  //! The value's type code; Invalid for a literal without a value object.
  XiExprType GetTypeCode() const override;
  XiValueType GetType() const override;
  //! The text info formats the value (quotes, escapes, NULL) for its style.
  XiString GetText(XiExprTextInfoImp& textInfo) override;
  //! The value's own text conversion, unquoted.
  XiString BuildText(XiExprTextInfoImp& textInfo) override;
  bool IsConstant() const override { return true; }
  //! Another literal whose value compares equal, two nulls being equal.
  bool Equals(const XiExpr& other) const override;
  bool Check(const XiExprErrorSink& sink) override { return true; }
  //! The literal's own value object.
  XiValue Evaluate(XiExprContextImp& context) override { return value_; }
  bool Write(XiResOutputImp& output) const override;
  //! A new literal sharing the value object.
  XiExpr Clone() const override;

private:
  XiValue value_;
};
