// The statement that makes an Object variable share another value's object
// (1906): after it the target holds the very object the source holds, with
// one holder more for it and one less for the object the target held before.
//
// Node (1906):
//   1907 source     an Object expression
//   1908 target     an Object variable
//   1909 any class  when true the source may be of any class; otherwise it must
//                   be of the target's class or derive from it
//
// Binding refuses a pair that is not Object on both sides or whose classes do
// not fit (message 763, code 101, with the node's place); a refused statement
// does nothing when it runs.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiResVariableContext.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

//! Message 763: the source cannot be shared into the target.
inline constexpr int32_t kMessageCannotShare = 763;

class XiResActionValueAssignImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionValueAssignImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1906;
  static constexpr int32_t kSourceId = 1907;
  static constexpr int32_t kTargetId = 1908;
  static constexpr int32_t kAnyClassId = 1909;

  XiResActionValueAssignImp() = default;
  //! Reads the children of the node the reader stands on.
  explicit XiResActionValueAssignImp(XiResNodeReader& reader);
  //! Copies the arguments (to be bound again) and the flag; no error
  //! reference and no assignment node.
  XiResActionValueAssignImp(const XiResActionValueAssignImp& other);
  ~XiResActionValueAssignImp() override = default;

  //! The registry's maker for kId.
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Registers the maker under kId.
  static void Register();

  //! Binds both arguments and builds the assignment node of a fitting pair.
  void Bind(XiExprContextImp& context) override;
  //! The target shares the source's object; status 0 always.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  const XiExpr& GetAssignment() const { return assignment_; }
  bool IsAnyClass() const { return anyClass_ != 0; }

private:
  //! True when both sides are Object and the source's class fits the target's.
  bool Fits() const;

  XiResActionArgument source_;  //!< the shared value
  XiResActionArgument target_;  //!< the variable that shares it
  XiError errorReference_;      //!< reports with the node's place; empty in a copy
  XiExpr assignment_;           //!< target ValueAssign source; empty until bound
  uint8_t anyClass_ = 0;        //!< any class may be shared
};
