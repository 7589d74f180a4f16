// The integrity rules of one expression over the changed record: a condition
// (2113) that an inserted or updated record must meet, and an assignment
// (2114) that writes the expression's value into a field of the record before
// it is stored. Both read the record through a row group over their table,
// whose variable context has the construction context as parent.
//
// The expression is bound when the table is prepared, once the schema is read;
// one that does not bind is reported by the binding and the rule lets every
// change pass. An assignment whose target is no field of the table is reported
// when the definition is read (with the node's place) and is not made.
#pragma once

#include "core/XiExpr.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDomain.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiDbIntegrityExpressionImp : public XiDbIntegrityCheckImp {
  XI_CHAINED_IDENTITY(XiDbIntegrityExpressionImp, XiDbIntegrityCheckImp)
public:
  static constexpr int32_t kId = 2113;
  //! Properties of the rule's element.
  static constexpr int32_t kExpressionId = 2102;
  static constexpr int32_t kMessageId = 2115;
  static constexpr int32_t kWhenId = 2210;
  static constexpr int32_t kNameId = 2011;
  //! The keywords of when and the codes they give.
  static constexpr int32_t kInsertKeyword = 2147;
  static constexpr int32_t kUpdateKeyword = 2131;
  static constexpr int32_t kBothKeyword = 2211;
  static constexpr int32_t kInsertOnly = 0;
  static constexpr int32_t kUpdateOnly = 1;
  static constexpr int32_t kBoth = 2;
  //! The code a failed condition reports with its message.
  static constexpr int32_t kCodeRefused = 204;

  XiDbIntegrityExpressionImp(XiDbTableImp& table, XiExprContextImp* context);
  ~XiDbIntegrityExpressionImp() override = default;

  //! The maker registered under kId.
  static XiDbIntegrityCheck Make(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);

  //! Binds the expression again; a failure keeps the earlier binding.
  bool Prepare() override;
  bool CheckInsert(XiDbTableImp& table, XiDbRowImp& row) override;
  bool CheckUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  //! The rule changes only the caller's row, so there is nothing to take back
  //! (a condition run on the old row would report a refusal that is none).
  bool UndoInsert(XiDbTableImp&, XiDbRowImp&) override { return true; }
  bool UndoUpdate(XiDbTableImp&, XiDbRowImp&, XiDbRowImp&) override { return true; }
  bool UndoDelete(XiDbTableImp&, XiDbRowImp&) override { return true; }

  const XiExpr& GetBoundExpression() const { return bound_; }
  const XiString& GetMessage() const { return message_; }
  int32_t GetWhen() const { return when_; }

  //! Reads the rule's composite; false, reported, when the rule is not whole.
  bool ReadDefinition(XiResNodeReader& reader);

protected:
  //! One property of the composite; false for one it does not know.
  virtual bool ReadProperty(XiResNodeReader& reader);
  //! Whether the rule is whole once its properties are read.
  virtual bool IsWhole(XiResNodeReader& reader);
  //! Whether the rule runs on an insert (else on an update).
  virtual bool AppliesTo(bool insert) const;
  //! Runs the rule on the row about to be stored.
  virtual bool Apply(XiDbRowImp& row);
  //! The expression's value with the row in the row group; empty when unbound.
  XiValue EvaluateOn(const XiDbRowImp& row);

  XiDbTableImp& Table() const { return *table_; }

private:
  XiDbRowGroup rowGroup_;
  XiResActionArgument expression_; //!< as read
  XiExpr bound_;                   //!< empty until bound
  XiString message_;
  int32_t when_ = kBoth;
  XiDbTableImp* table_; //!< not counted: the table owns its rule
};

//! An assignment: the expression's value, converted, goes into the target
//! field of the inserted (and, unless insert-only, updated) record. It never
//! refuses a change.
class XiDbAssignImp : public XiDbIntegrityExpressionImp {
  XI_CHAINED_IDENTITY(XiDbAssignImp, XiDbIntegrityExpressionImp)
public:
  static constexpr int32_t kId = 2114;
  static constexpr int32_t kTargetId = 2026;
  static constexpr int32_t kInsertOnlyId = 2147;
  //! Message of a target that is no field of the table: field, table.
  static constexpr int32_t kMsgNoField = 2028;

  using XiDbIntegrityExpressionImp::XiDbIntegrityExpressionImp;
  ~XiDbAssignImp() override = default;

  static XiDbIntegrityCheck Make(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);

  int32_t GetTargetPosition() const { return target_; }
  bool IsInsertOnly() const { return insertOnly_ != 0; }

protected:
  bool ReadProperty(XiResNodeReader& reader) override;
  bool IsWhole(XiResNodeReader& reader) override;
  bool AppliesTo(bool insert) const override { return insert || insertOnly_ == 0; }
  bool Apply(XiDbRowImp& row) override;

private:
  int32_t target_ = -1;
  int32_t insertOnly_ = 0;
  XiString targetName_; //!< as read, for the report of a missing field
};
