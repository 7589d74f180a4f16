// The running total (2121): totals kept in the parent record of one of the
// table's foreign keys. Every inserted child adds its items' amounts to the
// parent's target fields, every deleted child subtracts them, and an update
// moves them (from the old parent to the new one when the key changed). The
// parent is written through the full table path, so its own rules run; a
// parent that refuses the write refuses the child's change with its error.
//
// The rule does not consult its own enabled flag: only an enclosing group's
// flag stops it.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbForeignKey.h"

#include <cstdint>
#include <memory>
#include <vector>

//! One total of the rule: an amount of the child added to a field of the parent.
class XiDbTotalItem {
public:
  static constexpr int32_t kTargetId = 2026;
  static constexpr int32_t kAmountId = 2102;
  //! Messages (code 101): no such field (field, table); an amount that does not add (field, table).
  static constexpr int32_t kMsgNoField = 2028;
  static constexpr int32_t kMsgCannotAdd = 2037;

  XiDbTotalItem() = default;
  virtual ~XiDbTotalItem() = default;
  XiDbTotalItem(const XiDbTotalItem&) = delete;
  XiDbTotalItem& operator=(const XiDbTotalItem&) = delete;

  //! Reads the item's composite; the amount is bound at once in the child context.
  void ReadFrom(XiResNodeReader& reader, XiExprContextImp& childContext);
  //! Finds the target in the parent table and checks that the amount adds to
  //! it; false, reported, when the item cannot work (it then does nothing).
  bool Resolve(XiDbTableImp& parent);
  //! Makes the expressions that add and subtract the amount on the parent row.
  void Attach(const XiDbRowImp& parentRow);
  //! Adds (or subtracts) the amount, evaluated in the child context, to the parent row.
  void Apply(XiDbRowImp& parentRow, XiExprContextImp& childContext, bool subtract) const;

  bool HasAmount() const { return static_cast<bool>(amount_); }
  int32_t GetTargetPosition() const { return target_; }
  const XiString& GetTargetName() const { return targetName_; }

private:
  void Report(int32_t message, const XiDbTableImp& parent);

  XiExpr amount_;     //!< empty when absent or unusable
  int32_t target_ = -1;
  XiString targetName_;
  XiError error_;     //!< reports to the resource's sink
  XiExpr addition_;   //!< target + amount over the parent row
  XiExpr subtraction_; //!< target - amount over the parent row
};

class XiDbRunningTotalImp : public XiDbIntegrityCheckImp {
  XI_CHAINED_IDENTITY(XiDbRunningTotalImp, XiDbIntegrityCheckImp)
public:
  static constexpr int32_t kId = 2121;
  static constexpr int32_t kForeignKeyId = 2042;
  static constexpr int32_t kItemId = 2122;
  static constexpr int32_t kNameId = 2011;
  //! Message of a foreign key the table does not have: its name.
  static constexpr int32_t kMsgNoForeignKey = 2029;

  XiDbRunningTotalImp(XiDbTableImp& table, XiExprContextImp* context);
  ~XiDbRunningTotalImp() override = default;

  //! The maker registered under kId; without a foreign key (reported) it has no items.
  static XiDbIntegrityCheck Make(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);

  //! Makes the parent row group and condition and resolves the items again.
  bool Prepare() override;
  bool CheckInsert(XiDbTableImp& table, XiDbRowImp& row) override;
  bool CheckUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool CheckDelete(XiDbTableImp& table, XiDbRowImp& row) override;

  const XiDbForeignKey& GetForeignKey() const { return foreignKey_; }
  int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }
  const XiDbTotalItem& ItemAt(int32_t index) const { return *items_[static_cast<size_t>(index)]; }

private:
  //! Reads the composite; false only when the element is not a composite.
  bool ReadDefinition(XiResNodeReader& reader);
  //! Whether the child row has a parent; it is then the parent group's main row.
  bool FindParent(const XiDbRowImp& child);
  //! Adds or subtracts the child's amounts on its parent and writes the
  //! parent; false with the parent's error when the parent refuses.
  bool ApplyToParent(const XiDbRowImp& child, bool subtract);
  //! Both: the old row's amounts out, the new row's in, on one parent.
  bool MoveWithinParent(const XiDbRowImp& oldRow, const XiDbRowImp& newRow);
  bool WriteParent(XiDbRowImp& before);

  XiDbRowGroup parentGroup_; //!< made by Prepare
  XiDbRowGroup childGroup_;
  XiExpr parentCondition_;   //!< made by Prepare
  XiDbForeignKey foreignKey_;
  std::vector<std::unique_ptr<XiDbTotalItem>> items_;
};
