// Foreign-key access rows: a table of a row group reached from another access
// row of the group (its master) through a foreign key.
//
//   parent direction    the master's table holds the key; the row stands on
//                       the referenced table and shows the record the master
//                       refers to (an order line shows its order)
//   children direction  the master stands on the referenced table; the row
//                       stands on the key's own table and shows a record that
//                       refers to the master (an order shows one of its lines)
//
// The row follows its master: when the master's record changes it compares
// the key values and reads its own record again only when they differ. Its
// restriction joins it to its master, so a query over the group relates the
// two tables without anything else.
#pragma once

#include "core/BlockPool.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbForeignKey.h"

#include <cstdint>

class XiDbForeignKeyAccessRowImp : public XiDbAccessRowImp, public XiPooled<XiDbForeignKeyAccessRowImp, 50> {
  XI_CHAINED_IDENTITY(XiDbForeignKeyAccessRowImp, XiDbAccessRowImp)
public:
  using XiPooled<XiDbForeignKeyAccessRowImp, 50>::operator new;
  using XiPooled<XiDbForeignKeyAccessRowImp, 50>::operator delete;

  //! A row following the master through the key, entered among the master's
  //! dependents; an empty name in the children direction takes the table's.
  XiDbForeignKeyAccessRowImp(const XiString& name, const XiDbAccessRow& master, const XiDbForeignKey& foreignKey);
  //! The copy of a row group's copy, following the new master (when given).
  XiDbForeignKeyAccessRowImp(const XiDbForeignKeyAccessRowImp& source, const XiDbAccessRow& newMaster);
  ~XiDbForeignKeyAccessRowImp() override = default;

  //! The join condition AND the base restriction; the join condition itself
  //! when there is no base restriction.
  XiExpr GetRestriction() override;
  //! True for the master and for every row the master depends on.
  bool DependsOn(const XiDbAccessRowImp& other) const override;
  XiDbAccessRow GetMaster() const override { return XiDbAccessRow(master_); }
  int32_t GetRelationKind() const override { return childDirection_ ? kRelationMany : kRelationBase; }
  //! Children direction: the rest of the primary key, ascending.
  void AddOrderColumns(XiDbSortOrderImp& order, int32_t rowIndex) override;
  XiDbAccessRowImp* CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) override;
  //! Reads the record again when a key value or a fixed value no longer
  //! matches, then tells the dependents.
  void OnMasterChanged() override;
  //! Reads the record again when one of the master's key columns in the list
  //! changed, and lists the columns that changed with it.
  void CollectChanges(XiVariableList& changed) override;
  //! Children direction: a new child also takes its master's key.
  void AssignFixedValues(XiExprContextImp& context) override;
  //! Parent direction: the master comes to refer to this row's record.
  void CopyKeyToMaster(XiExprContextImp& context) override;
  //! The base resolution and the key's; true when both are done.
  bool ResolveTable(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved) override;
  bool WriteProperties(XiResNodeWriter& writer) override;

  //! The join condition for the direction, over the master's and this row's columns.
  void BuildJoinCondition();
  //! Reads the record the restriction finds (none: the row empties, unless
  //! it showed none already) and lists the columns whose values changed.
  void Refetch(XiVariableList& changed);

  const XiDbForeignKey& GetForeignKey() const { return foreignKey_; }
  const XiExpr& GetJoinCondition() const { return joinCondition_; }
  bool IsChildDirection() const { return childDirection_ != 0; }

private:
  //! Direction, table, join condition and the place among the master's dependents.
  void Attach(bool takeTableName);
  //! Puts the row first in the pending list when the key's tables wait for a database.
  void NoteKeyPending();
  int32_t KeyPairCount() const;
  //! The values of key pair i: the foreign-key field's and the parent index field's.
  XiValue ChildSide(int32_t pair) const;
  XiValue ParentSide(int32_t pair) const;
  //! The value of the field in the access row's current row.
  static XiValue ValueOf(const XiDbAccessRowImp& accessRow, const XiDbFieldImp* field);
  bool FixedValuesChanged();

  XiDbForeignKey foreignKey_;
  XiExpr joinCondition_;
  XiDbAccessRowImp* master_; //!< not counted: the master holds this row among its dependents
  uint8_t childDirection_ = 0;
};
