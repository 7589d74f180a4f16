// A list of variables whose values changed, and the question the database,
// browser and validation layers ask of it: does this expression depend on one
// of them, so that it must be evaluated again?
//
// Variables match as the very object, or (ContainsValueOf) by the value
// object they hold, so a variable and a copy that shares its value match.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiVariable.h"

#include <cstdint>

class XiResVariableContextImp;

class XiVariableList {
public:
  static constexpr int32_t kGrowthStep = 10;

  XiVariableList() : variables_(kGrowthStep) {}
  //! A new list holding the same variables.
  XiVariableList(const XiVariableList& other);
  XiVariableList& operator=(const XiVariableList&) = delete;

  void Append(const XiVariable& variable) { variables_.Append(variable); }
  int32_t Count() const { return variables_.Count(); }
  //! The variable at the index; the index must be below Count.
  const XiVariable& At(int32_t index) const { return *variables_.SlotAt(index); }
  void RemoveAll() { variables_.RemoveAll(); }

  //! True when the list holds that very variable object.
  bool Contains(const XiVariableImp* variable) const;
  bool Contains(const XiVariable& variable) const { return Contains(variable.Get()); }
  //! True when a variable of the list holds that very value object.
  bool ContainsValueOf(const XiValueImp* value) const;
  bool ContainsValueOf(const XiValue& value) const { return ContainsValueOf(value.Get()); }

  //! False for an empty expression; otherwise whether its DependsOn with this
  //! list, the context and no scope is not 0. Nothing is evaluated.
  bool IsReferencedBy(const XiExpr& expression, XiExprContextImp& context) const;
  //! 0 for an empty expression; otherwise its DependsOn with the list, the
  //! context and the scope (0 none, 1 through the scope's own variable, 2 used).
  static int32_t ReferenceKind(const XiVariableList& list, const XiExpr& expression,
                               XiExprContextImp& context, XiResVariableContextImp* scope);

private:
  XiTypedArray<XiVariable> variables_;
};
