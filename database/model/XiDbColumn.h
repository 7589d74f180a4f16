// Columns of database rows and their shared descriptions.
//
// A column holds the variable through which the column's value is read and
// written; the same variable is a member of the row's object once a script
// asks for it, so expressions over rows (key conditions, filters) and scripts
// see one value. The description (heading, texts, initial value, stored name)
// is shared by the columns of the rows made for one table or copied from one row.
#pragma once

#include "core/BlockPool.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiVariable.h"

#include <cstdint>

class XiDbRowImp;

class XiDbColumnInfoImp : public XiImp, public XiPooled<XiDbColumnInfoImp, 1000> {
  XI_ROOT_IDENTITY(XiDbColumnInfoImp)
public:
  //! The initial value is kept as a private copy; none for an empty handle.
  XiDbColumnInfoImp(const XiString& heading, const XiString& description, bool allowNull,
                    const XiValue& initialValue, const XiString& storedName);
  ~XiDbColumnInfoImp() override = default;

  //! Copies the initial value into the value, or makes it null without one.
  void InitValue(const XiValue& value) const;

  const XiString& GetHeading() const { return heading_; }
  const XiString& GetDescription() const { return description_; }
  bool GetAllowNull() const { return allowNull_ != 0; }
  const XiValue& GetInitialValue() const { return initialValue_; }
  const XiString& GetStoredName() const { return storedName_; }

private:
  XiString heading_;
  XiString description_;
  uint8_t allowNull_;
  XiValue initialValue_; //!< private copy; empty when none
  XiString storedName_;
};

using XiDbColumnInfo = XiHandle<XiDbColumnInfoImp>;

class XiDbColumnImp : public XiImp, public XiPooled<XiDbColumnImp, 1000> {
  XI_ROOT_IDENTITY(XiDbColumnImp)
public:
  //! A column of no row, over the variable.
  explicit XiDbColumnImp(const XiVariable& variable) : variable_(variable) {}
  XiDbColumnImp(XiDbRowImp* row, int32_t index, const XiDbColumnInfo& info, const XiVariable& variable)
      : row_(row), index_(index), info_(info), variable_(variable) {}
  ~XiDbColumnImp() override = default;

  const XiVariable& GetVariable() const { return variable_; }
  //! The value the variable holds: writing into it changes the row.
  XiValue GetValue() const { return variable_ ? variable_->GetValue() : XiValue(); }
  XiString GetName() const { return variable_ ? variable_->GetName() : XiString(); }
  const XiDbColumnInfo& GetInfo() const { return info_; }
  int32_t GetIndex() const { return index_; }
  XiDbRowImp* GetRow() const { return row_; }
  //! Moves the column to another row (TakeColumn).
  void Repoint(XiDbRowImp* row, int32_t index) {
    row_ = row;
    index_ = index;
  }

  //! Evaluates the expression in the context into the column's value; a
  //! DateTime, Date or Time column reads the result as compact digits (an
  //! empty text makes it null).
  void AssignFromExpression(const XiExpr& expression, XiExprContextImp& context);

private:
  XiDbRowImp* row_ = nullptr; //!< the owning row, which outlives its columns
  int32_t index_ = 0;         //!< position in the row
  XiDbColumnInfo info_;       //!< shared description
  XiVariable variable_;       //!< holds the column's value
};

class XiDbColumn : public XiHandle<XiDbColumnImp> {
public:
  using XiHandle<XiDbColumnImp>::XiHandle;

  //! A variable node over the column's variable, of a scope's kind, so that
  //! releasing the tree leaves the variable to the column; empty for an
  //! empty handle or a column without a variable.
  XiExpr MakeVariableExpression() const;
};
