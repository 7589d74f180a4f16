/*
 * Wraps a column's variable in an expression node, testing the handle before reading through it.
 */
#include "database/XiDbColumn.h"

#include "script/expr/XiExprVariable.h"

XI_DEFINE_IDENTITY(XiDbColumnImp)

XiExpr XiDbColumn::MakeVariableExpression() const {
  if (IsNullHandle() || !Get()->GetVariable())
    return XiExpr();
  return XiExprVariableImp::Make(Get()->GetVariable(), XiExprVariableImp::kNamed);
}
