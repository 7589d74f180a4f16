// The call of a library function at one call site (the DllFunction action).
//
// A DLL function makes one action per call node. The action keeps the
// argument expressions by position (parameter n is element n - 1; empty where
// the call gives none) and shares the function's local scope, whose variable n
// stands for parameter n. Executing evaluates each argument into its
// variable (a by-reference variable holds the caller's very value, so what
// the library writes reaches the caller's variable), calls the function and
// lets the variables go again. The status is always Normal.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiResVariableContext.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/XiResDllFunctionDef.h"

#include <cstdint>

//! Message numbers of binding a by-reference argument.
inline constexpr int32_t kMessageDllWrongPlaceType = 662;
inline constexpr int32_t kMessageDllNotAPlace = 663;

class XiResActionDllFunctionImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionDllFunctionImp, XiResActionImp)
public:
  //! Reads the argument expressions from the children of the node the reader
  //! is positioned on (property id n goes to element n - 1). The function is
  //! kept only when the definition is a DLL function.
  XiResActionDllFunctionImp(XiResNodeReader& reader, const XiValueType& resultType,
                            const XiResVariableContext& localScope, XiResFunctionDefBaseImp* definition,
                            int32_t argumentCount);
  //! Clones the expressions; shares the local scope and the function.
  XiResActionDllFunctionImp(const XiResActionDllFunctionImp& other);
  ~XiResActionDllFunctionImp() override = default;

  //! Resolves, normalises and checks every argument in the context; a
  //! resolution error ends binding. A by-reference parameter needs a place of
  //! its own type: 662 and 663 (code 1) to the context's sink otherwise.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  int32_t ExpressionCount() const { return expressions_.Count(); }
  //! The argument expression at the index; empty outside or where none is given.
  XiExpr GetExpressionAt(int32_t index) const;
  const XiResDllFunctionDef& GetFunction() const { return function_; }
  int32_t GetArgumentCount() const { return argumentCount_; }

private:
  void CheckPlace(const XiExpr& expression, int32_t index, XiExprContextImp& context) const;
  //! Puts the argument at the index into its variable, or resets the variable.
  void PassArgument(int32_t index, XiExprContextImp& context);
  //! A by-reference variable lets the caller's value go for a new one of its
  //! declared type, so no later call writes into it.
  void Detach(int32_t index);

  XiTypedArray<XiExpr> expressions_{10}; //!< by argument position; empty where not given
  XiResVariableContext localScope_;      //!< the function's local scope, shared
  int32_t argumentCount_;                //!< the function's
  XiResDllFunctionDef function_;         //!< empty when the definition is not a DLL function
};
