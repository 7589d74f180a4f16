// The Switch statement (id 1026): a selector (child 1023), cases (1027) tried
// in reading order and a default group (1029).
//
// A case holds values (1028, repeatable) and a body group (1030). The selector
// is evaluated once; the first case with a value equal to it (nulls equal,
// null mode 1) runs its body, and without a match the default group runs. The
// Switch answers the status of what ran: a Break is not consumed here and
// leaves the enclosing loop.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <vector>

//! One case of a Switch, owned by it.
class XiResActionSwitchCase {
public:
  static constexpr int32_t kValueId = 1028;
  static constexpr int32_t kBodyId = 1030;

  XiResActionSwitchCase() = default;
  //! Clones each value and the body; shares the error sink and the reference.
  XiResActionSwitchCase(const XiResActionSwitchCase& other);
  XiResActionSwitchCase& operator=(const XiResActionSwitchCase&) = delete;
  XiResActionSwitchCase(XiResActionSwitchCase&&) noexcept = default;
  XiResActionSwitchCase& operator=(XiResActionSwitchCase&&) noexcept = default;
  ~XiResActionSwitchCase() = default;

  //! Reads the case composite (else 600): 1028 values, 1030 the body; any
  //! other child is reported (618).
  void ReadFrom(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Binds the body, then resolves each value's names in the context and
  //! normalises it; nothing about the values is tested or reported here.
  void Bind(XiExprContextImp& context);
  //! True when a usable value equals the selector value. When none matched
  //! and an evaluation failed, the error goes to the case's sink (code 106).
  bool Matches(const XiValue& selector, XiExprContextImp& context);
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) const;

  int32_t ValueCount() const { return values_.Count(); }
  const XiExpr& ValueAt(int32_t index) const { return *values_.SlotAt(index); }
  void AppendValue(const XiExpr& value) { values_.Append(value); }
  const XiResActionGroup& GetBody() const { return body_; }
  void SetBody(const XiResActionGroup& body) { body_ = body; }

private:
  XiTypedArray<XiExpr> values_{10}; //!< in reading order
  XiResActionGroup body_;           //!< may be empty
  XiError errorSink_;               //!< the sink of the reader the case was read from
  XiResErrorReference reference_;   //!< where the case's node came from
};

class XiResActionSwitchImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionSwitchImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1026;
  static constexpr int32_t kSelectorId = 1023;
  static constexpr int32_t kCaseId = 1027;
  static constexpr int32_t kDefaultId = 1029;

  XiResActionSwitchImp() = default;
  //! Copies the selector for a clone and clones every case and the default group.
  XiResActionSwitchImp(const XiResActionSwitchImp& other);
  ~XiResActionSwitchImp() override = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! Reads the composite's children 1023, 1027 and 1029; any other is reported (618).
  void ReadFrom(XiResNodeReader& reader, const XiResVariableContext& scope);
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  const XiResActionArgument& GetSelector() const { return selector_; }
  int32_t CaseCount() const { return static_cast<int32_t>(cases_.size()); }
  const XiResActionSwitchCase& CaseAt(int32_t index) const { return cases_[index]; }
  const XiResActionGroup& GetDefault() const { return default_; }

private:
  XiResActionArgument selector_;             //!< 1023
  std::vector<XiResActionSwitchCase> cases_; //!< 1027, in reading order
  XiResActionGroup default_;                 //!< 1029, may be empty
};
