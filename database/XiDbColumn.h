// A column of a database row: it holds the variable through which the
// column's value is read and written. Expressions over rows (key conditions,
// filters) are built on variable nodes over those variables.
#pragma once

#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiVariable.h"

class XiDbColumnImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbColumnImp)
public:
  explicit XiDbColumnImp(const XiVariable& variable) : variable_(variable) {}
  ~XiDbColumnImp() override = default;

  const XiVariable& GetVariable() const { return variable_; }

private:
  XiVariable variable_; //!< the column's value
};

class XiDbColumn : public XiHandle<XiDbColumnImp> {
public:
  using XiHandle<XiDbColumnImp>::XiHandle;

  //! A variable node over the column's variable, of a scope's kind, so that
  //! releasing the tree leaves the variable to the column; empty for an
  //! empty handle or a column without a variable.
  XiExpr MakeVariableExpression() const;
};
