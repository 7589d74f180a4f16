// Expression access rows: a table of a row group whose record is the first
// one for which a condition over the group's columns holds (a customer found
// by Customers.Id == Orders.CustomerId && Customers.Active). The row follows
// its master's changes and, through the client the browser context attaches,
// the changes of its own table.
#pragma once

#include "core/BlockPool.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbRange.h"

#include <cstdint>

class XiDbExpressionAccessRowImp : public XiDbAccessRowImp, public XiPooled<XiDbExpressionAccessRowImp, 50> {
  XI_CHAINED_IDENTITY(XiDbExpressionAccessRowImp, XiDbAccessRowImp)
public:
  using XiPooled<XiDbExpressionAccessRowImp, 50>::operator new;
  using XiPooled<XiDbExpressionAccessRowImp, 50>::operator delete;

  //! A row of the table following the master, entered among its dependents.
  XiDbExpressionAccessRowImp(const XiString& name, XiDbTableImp* table, const XiDbAccessRow& master);
  //! The copy of a row group's copy: the conditions shared, no client.
  XiDbExpressionAccessRowImp(const XiDbExpressionAccessRowImp& source, const XiDbAccessRow& newMaster);
  //! Removes the client's registrations from the table.
  ~XiDbExpressionAccessRowImp() override;

  //! The bound condition AND the base restriction; the bound condition itself
  //! when there is no base restriction.
  XiExpr GetRestriction() override;
  bool DependsOn(const XiDbAccessRowImp& other) const override;
  XiDbAccessRow GetMaster() const override { return XiDbAccessRow(master_); }
  int32_t GetRelationKind() const override { return kRelationMany; }
  //! The primary-key fields the condition does not fix by equality, ascending.
  void AddOrderColumns(XiDbSortOrderImp& order, int32_t rowIndex) override;
  //! Leaves the old table with the client's registrations.
  void SetTable(XiDbTableImp* table) override;
  XiDbAccessRowImp* CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) override;
  void OnMasterChanged() override;
  void CollectChanges(XiVariableList& changed) override;
  //! True only once the row's own table is the resolved database's.
  bool ResolveTable(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved) override;
  bool WriteProperties(XiResNodeWriter& writer) override;

  //! Binds the condition in the context with the filter parser; a condition
  //! that does not bind leaves the bound one as it was (reported to the
  //! context's error sink).
  void SetCondition(const XiExpr& condition, XiExprContextImp& context);
  //! Replaces the client, removing the previous one's registrations.
  void SetClient(const XiDbClient& client);
  //! The table changed: read the record again and tell the dependents.
  void OnSourceChanged();
  //! Reads the first record the restriction finds (none: the row empties
  //! unless it showed none already) and lists the columns whose values changed.
  void Refetch(XiVariableList& changed);
  //! True when the expression is false whatever the scope's variables hold.
  static bool IsSurelyFalse(const XiExpr& expression, XiResVariableContextImp& scope);

  const XiExpr& GetConditionSource() const { return conditionSource_; }
  const XiExpr& GetBoundCondition() const { return boundCondition_; }
  const XiDbClient& GetClient() const { return client_; }

private:
  //! The bound condition holds now (an unbound one counts as holding).
  bool ConditionHolds() const;
  bool FixedValuesChanged();
  void LeaveTable();

  XiExpr conditionSource_;
  XiExpr boundCondition_;
  XiDbAccessRowImp* master_; //!< not counted: the master holds this row among its dependents
  XiDbClient client_;
  XiDbRow previousValues_;
};

//! The change client of an expression access row: every record change of
//! the row's table makes the row read again.
class XiDbExpressionAccessRowClientImp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiDbExpressionAccessRowClientImp)
public:
  //! Serves the row when it is an expression access row; otherwise nothing.
  explicit XiDbExpressionAccessRowClientImp(XiDbAccessRowImp* row);
  ~XiDbExpressionAccessRowClientImp() override = default;

  void RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) override { Changed(); }
  void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override { Changed(); }
  void RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) override { Changed(); }
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) override { Changed(); }

  XiDbExpressionAccessRowImp* GetRow() const { return row_; }

private:
  void Changed() {
    if (row_)
      row_->OnSourceChanged();
  }

  XiDbExpressionAccessRowImp* row_; //!< not counted: the row holds its client
};
