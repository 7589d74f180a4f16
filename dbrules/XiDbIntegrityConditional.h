// The conditional rule (2128): a condition on the changed record hands the
// change to the then rules when it holds and to the else rules when it does
// not. Each branch is a rule or a group of rules read through the registry.
// Without a condition, or disabled, the rule lets every change pass.
#pragma once

#include "core/XiExpr.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDomain.h"

#include <cstdint>

class XiDbIntegrityConditionalImp : public XiDbIntegrityCheckImp {
  XI_CHAINED_IDENTITY(XiDbIntegrityConditionalImp, XiDbIntegrityCheckImp)
public:
  static constexpr int32_t kId = 2128;
  static constexpr int32_t kConditionId = 2102;
  static constexpr int32_t kThenId = 2123;
  static constexpr int32_t kElseId = 2124;
  static constexpr int32_t kNameId = 2011;

  XiDbIntegrityConditionalImp(XiDbTableImp& table, XiExprContextImp* context);
  ~XiDbIntegrityConditionalImp() override = default;

  //! The maker registered under kId; a condition that does not bind is reported and left out.
  static XiDbIntegrityCheck Make(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);

  void SetErrorObject(const XiError& error) override;
  //! This rule when its name equals the given one exactly (case counts), else the branches' answer.
  XiDbIntegrityCheck FindByName(const XiString& name) override;
  bool Prepare() override;
  bool CheckInsert(XiDbTableImp& table, XiDbRowImp& row) override;
  bool CheckUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool CheckDelete(XiDbTableImp& table, XiDbRowImp& row) override;
  //! The branch that the condition chooses for the row takes its own change back.
  bool UndoInsert(XiDbTableImp& table, XiDbRowImp& row) override;
  bool UndoUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool UndoDelete(XiDbTableImp& table, XiDbRowImp& row) override;

  const XiExpr& GetCondition() const { return condition_; }
  const XiDbIntegrityCheck& GetThenRules() const { return then_; }
  const XiDbIntegrityCheck& GetElseRules() const { return else_; }

private:
  //! False only when the element is not a composite.
  bool ReadDefinition(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);
  //! The branch for the row; null when the rule lets the change pass.
  XiDbIntegrityCheckImp* Choose(const XiDbRowImp& row, bool& passes);

  XiDbRowGroup rowGroup_;
  XiExpr condition_; //!< bound; empty: every change passes
  XiDbIntegrityCheck then_;
  XiDbIntegrityCheck else_;
};
