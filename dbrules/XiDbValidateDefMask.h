// The base of the definitions that lay the text out themselves (entry
// templates and numeric pictures): the mask's text, given in code or by an
// expression that Bind evaluates.
#pragma once

#include "database/model/XiDbValidateDef.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiDbValidateDefMaskImp : public XiDbValidateDefImp {
  XI_CHAINED_IDENTITY(XiDbValidateDefMaskImp, XiDbValidateDefImp)
public:
  ~XiDbValidateDefMaskImp() override = default;

  virtual void SetText(const XiString& text) { text_ = text; }
  const XiString& GetText() const { return text_; }
  void SetExpression(const XiExpr& expression) { argument_.SetExpression(expression); }

  int32_t GetDisplayLength() const override { return text_.GetLength(); }
  bool IsMask() const override { return true; }
  //! The text becomes the text of the expression's value in the context; the
  //! expression reports into this definition's error object.
  void Bind(XiExprContextImp& context) override;
  //! True when the bound expression uses one of the changed variables.
  bool DependsOn(const XiVariableList& changes, XiExprContextImp& context) override;
  //! The expression's value in the context as a condition; false without one.
  bool TestExpression(XiExprContextImp& context) override;
  //! True when the expression, or an operand of it, is a variable that stands
  //! for the field: the variable has the field's name (case ignored) and its
  //! value is of the field's very type, as the columns of the field's rows
  //! are. The bound expression is tested, else the one as read; false
  //! without an expression. Arguments of function calls are not searched.
  bool RefersToField(XiExprContextImp& context, XiDbFieldImp& field) override;

protected:
  XiDbValidateDefMaskImp() = default;
  //! The reader's current child as the expression.
  void ReadExpression(XiResNodeReader& reader) { argument_.ReadFrom(reader); }

private:
  XiString text_;
  XiResActionArgument argument_;
};
