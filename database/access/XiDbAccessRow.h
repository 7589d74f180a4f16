// Access rows: the current record of one table inside a row group.
//
// The row group's first access row stands for the main table of a view or
// query; every further one follows another access row (its master) through
// a foreign key, an expression, a record set or a search. This is the base
// of those kinds: the table and its current row, a saved copy for change
// detection, the fields fixed by expressions with the restriction they make,
// a column selection, and the dependents that follow this row's record.
//
//   row group ──owns──> access row ──holds──> dependents (access rows)
//                           │  table: plain link, the database owns it
//                           └─ row / savedRow / tableRow (the full row while
//                              a column selection replaces `row`)
//
// An access row whose table lies in a placeholder database waits in a
// process-wide list until ResolvePendingAccessRows points it at the real
// database's table of that name.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbSortOrder.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiDbDatabaseImp;
class XiDbTableImp;
class XiDbRowGroupImp;
class XiExprContextImp;
class XiResActionArgument;
class XiResNodeWriter;
class XiVariableList;

class XiDbAccessRowImp;
using XiDbAccessRow = XiHandle<XiDbAccessRowImp>;

class XiDbAccessRowImp : public XiImp, public XiPooled<XiDbAccessRowImp, 200> {
  XI_ROOT_IDENTITY(XiDbAccessRowImp)
public:
  //! Relation kinds the rows report to their tables.
  static constexpr int32_t kRelationBase = 30;
  static constexpr int32_t kRelationMany = 31;

  //! No name, no table (the search row's start).
  XiDbAccessRowImp();
  //! A new row for the table, qualified with the name (the table's name when
  //! the name is empty).
  XiDbAccessRowImp(const XiString& name, XiDbTableImp* table);
  //! No table; the row is a copy of the given one (values included).
  XiDbAccessRowImp(const XiString& name, const XiDbRowImp& row);
  //! Name, table, a copy of the row (a saved row holds the source's current
  //! values), the selection, label, condition and fixed values; no dependents.
  XiDbAccessRowImp(const XiDbAccessRowImp& other);
  XiDbAccessRowImp& operator=(const XiDbAccessRowImp&) = delete;
  ~XiDbAccessRowImp() override;

  // The operations the kinds of access row override.
  //! The fixed values as column == value, ANDed in field order, then the
  //! condition ANDed on the right; empty when there is neither.
  virtual XiExpr GetRestriction();
  //! The restriction's script text; empty without one.
  virtual XiString GetRestrictionText();
  virtual bool DependsOn(const XiDbAccessRowImp& other) const { return false; }
  virtual bool IsSearchRow() const { return false; }
  virtual XiString GetSearchText() const { return XiString(); }
  virtual XiString GetSearchConditionText() const { return XiString(); }
  virtual XiDbAccessRow GetMaster() const { return XiDbAccessRow(); }
  virtual int32_t GetRelationKind() const { return kRelationBase; }
  virtual void AddOrderColumns(XiDbSortOrderImp& order, int32_t rowIndex) {}
  //! A new row (and saved row, when there was one) for the table.
  virtual void SetTable(XiDbTableImp* table);
  //! A plain access row with a copy of the row, the table, label and
  //! selection, added to the group; the kinds attach the clone to the master.
  virtual XiDbAccessRowImp* CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group);
  //! OnMasterChanged of every dependent but those on tables of the class in
  //! the database.
  virtual void PropagateChangeExcept(const XiDbDatabaseImp* database, XiClassId tableClass);
  virtual void PropagateChange();
  virtual void OnMasterChanged() {}
  virtual void CollectChanges(XiVariableList& changed);
  //! Binds the fixed-value arguments in the context, keeping the lists parallel.
  virtual void BindValues(XiExprContextImp& context);
  //! Evaluates every bound fixed value into its field's column.
  virtual void AssignFixedValues(XiExprContextImp& context);
  virtual void CopyKeyToMaster(XiExprContextImp& context) {}
  //! Points the row at the resolved database's table of its name when its
  //! table is the placeholder's; false while it still waits.
  virtual bool ResolveTable(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved);
  //! The row's definition: 2011 name, 2033 table, then the common tail
  //! (XiDbAccessRowDefinition.cpp); the kinds write their own head.
  virtual bool WriteProperties(XiResNodeWriter& writer);

  //! The common tail of every definition: the fixed values as read (2203)
  //! and each dependent's definition (2130).
  bool WriteDefinitionTail(XiResNodeWriter& writer);
  //! The value expression of fixed value i as read (bound when read none).
  XiExpr FixedSourceAt(int32_t index) const;

  //! Qualifies the row with the new name; false without a row.
  bool SetName(const XiString& name);
  //! The saved row becomes a copy of the current row.
  void EnsureSavedRow();
  //! A fixed value read from the reader's current property.
  void AddFixedValue(const XiDbField& field, XiResNodeReader& reader);
  //! A fixed value given as an expression, bound as it stands.
  void AddFixedExpression(const XiDbField& field, const XiExpr& value);
  //! Selects a column of the table (only where the database selects columns):
  //! the first selection brings the primary-key fields first.
  void AddSelectedField(const XiDbField& field);
  //! The column of the field in `row`: the field index without a selection,
  //! its place in the selection with one, -1 when not selected.
  int32_t SelectedFieldPosition(int32_t fieldIndex) const;
  bool HasSelectedFields() const { return selectedFields_.Count() > 0; }

  //! Copies the row's values: column by column for the same layout, by field
  //! from a full table row into a selection, else by name.
  void SetRowValues(const XiDbRowImp& source);
  //! Takes over the other row's current values.
  void AssignFrom(const XiDbAccessRowImp& other);
  //! The other's saved values into this saved row.
  void AssignSavedFrom(const XiDbAccessRowImp& other);
  //! The other's saved values into this current row.
  void RestoreFrom(const XiDbAccessRowImp& other);
  //! Same table, or rows of the same column types.
  bool IsCompatibleWith(const XiDbAccessRowImp& other) const;

  bool ContainsDependent(const XiDbAccessRowImp* row) const;
  void AddDependent(const XiDbAccessRow& row) { dependents_.Append(row); }
  void RemoveDependent(const XiDbAccessRowImp* row);

  //! Re-points every pending access row that the resolution answers for.
  static void ResolvePendingAccessRows(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved);
  //! The number of access rows waiting for a database (for tests).
  static int32_t PendingCount();

  const XiString& GetName() const { return name_; }
  XiDbTableImp* GetTable() const { return table_; }
  const XiDbRow& GetRow() const { return row_; }
  const XiDbRow& GetSavedRow() const { return savedRow_; }
  const XiDbRow& GetTableRow() const { return tableRow_; }
  //! Whether the row clears itself instead of failing when its record vanished.
  bool GetClearOnVanish() const { return clearOnVanish_ != 0; }
  void SetClearOnVanish(bool flag) { clearOnVanish_ = flag ? 1 : 0; }
  const XiString& GetLabel() const { return label_; }
  void SetLabel(const XiString& label) { label_ = label; }
  const XiExpr& GetCondition() const { return condition_; }
  void SetCondition(const XiExpr& condition) { condition_ = condition; }
  int32_t DependentCount() const { return dependents_.Count(); }
  const XiDbAccessRow& DependentAt(int32_t index) const { return *dependents_.SlotAt(index); }
  int32_t FixedFieldCount() const { return fixedFields_.Count(); }
  const XiDbField& FixedFieldAt(int32_t index) const { return *fixedFields_.SlotAt(index); }
  int32_t FixedValueCount() const { return fixedValues_.Count(); }
  const XiExpr& FixedValueAt(int32_t index) const { return *fixedValues_.SlotAt(index); }
  int32_t FixedArgumentCount() const { return static_cast<int32_t>(fixedArguments_.size()); }
  int32_t SelectedFieldCount() const { return selectedFields_.Count(); }
  const XiDbField& SelectedFieldAt(int32_t index) const { return *selectedFields_.SlotAt(index); }

protected:
  //! Puts the row at the front of the pending list (once: a row is never
  //! listed twice, so its destruction leaves no entry behind).
  void NotePendingFirst();
  //! Enters the pending list when the table's database is a placeholder.
  void NotePending();

private:
  void LeavePending();
  //! SetRowValues into another row of this access row (current or saved).
  void SetValuesOf(XiDbRowImp& target, const XiDbRowImp& source);
  //! AssignFrom's algorithm from one of the other's rows into one of this.
  void AssignRow(XiDbRowImp& target, const XiDbAccessRowImp& other, const XiDbRowImp& source);
  //! Adds the field's column of tableRow_ to row_, with its value; false when
  //! tableRow_ has none or row_ has it already.
  bool SelectColumn(const XiDbFieldImp& field);
  //! Copies the key of the other's selected row into the full row and reads
  //! the record by it there.
  void ReadByKeyInto(XiDbRowImp& full, const XiDbRowImp& selected);
  //! Reads the record whose key the other's selected row holds into a full row.
  XiDbRow ReadFullRow(const XiDbRowImp& selected);

  XiString name_;
  XiDbTableImp* table_ = nullptr; //!< not counted: the database owns its tables
  XiDbRow row_;
  XiDbRow savedRow_;
  XiDbRow tableRow_; //!< the full row while a selection replaces row_
  //! Property 2194 of a row element; copied with the row. Off by default: a
  //! window whose record vanished closes (message 3012) unless its row asks to be cleared.
  uint8_t clearOnVanish_ = 0;
  XiString label_;
  XiExpr condition_;
  XiTypedArray<XiDbAccessRow> dependents_{10};
  XiTypedArray<XiDbField> fixedFields_{10};
  XiTypedArray<XiExpr> fixedValues_{10};
  std::vector<std::unique_ptr<XiResActionArgument>> fixedArguments_; //!< parallel to fixedFields_ until bound
  XiTypedArray<XiDbField> selectedFields_{10};
};
