// Row groups: one record of a view or query as its access rows, the main
// table's first, each later one reached from an earlier one (its master
// stands before it). The group owns a name context in which every access
// row is a variable holding its current row as an object, so that
// expressions such as Orders.Total read the current record, and it resolves
// column names ("Total", "Orders.Total", "o.Total" through a label) into
// positions.
//
// Values, change detection, saving and client registration are in
// XiDbRowGroupValues.cpp.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbSortOrder.h"

#include <cstdint>

class XiDbClientImp;
class XiExprContextImp;
class XiResNodeWriter;
class XiDbDatabaseImp;
class XiDbTableImp;
class XiDbRowGroupImp;
using XiDbRowGroup = XiHandle<XiDbRowGroupImp>;

//! The name context of a row group; the group owns it.
class XiDbRowGroupContextImp : public XiResVariableContextImp {
  XI_CHAINED_IDENTITY(XiDbRowGroupContextImp, XiResVariableContextImp)
public:
  explicit XiDbRowGroupContextImp(XiDbRowGroupImp* rowGroup) : rowGroup_(rowGroup) {}
  XiDbRowGroupContextImp(const XiDbRowGroupContextImp& other) = default;
  ~XiDbRowGroupContextImp() override = default;

  XiHandle<XiExprContextImp> Clone() const override;
  using XiResVariableContextImp::FindVariableIndex;
  //! With labels, an access row whose label equals the name exactly stands
  //! for its own name; otherwise the scope's own lookup.
  int32_t FindVariableIndex(const XiString& name, bool useLabels) const override;

  XiDbRowGroupImp* GetRowGroup() const { return rowGroup_; }

private:
  XiDbRowGroupImp* rowGroup_; //!< not counted: the group owns the context
};

using XiDbRowGroupContext = XiHandle<XiDbRowGroupContextImp>;

//! A column of an access row's current row, by index.
class XiDbAccessColumnImp : public XiImp, public XiPooled<XiDbAccessColumnImp, 25> {
  XI_ROOT_IDENTITY(XiDbAccessColumnImp)
public:
  XiDbAccessColumnImp(XiDbAccessRowImp* accessRow, int32_t columnIndex)
      : accessRow_(accessRow), columnIndex_(columnIndex) {}
  ~XiDbAccessColumnImp() override = default;

  XiDbColumn GetColumn() const;
  //! "row.column".
  XiString GetQualifiedName() const;
  XiDbAccessRowImp* GetAccessRow() const { return accessRow_; }
  int32_t GetColumnIndex() const { return columnIndex_; }

private:
  XiDbAccessRowImp* accessRow_; //!< not counted
  int32_t columnIndex_;
};

using XiDbAccessColumn = XiHandle<XiDbAccessColumnImp>;

class XiDbRowGroupImp : public XiImp, public XiPooled<XiDbRowGroupImp, 200> {
  XI_ROOT_IDENTITY(XiDbRowGroupImp)
public:
  //! Messages of name resolution (code 106) and of refused access rows (101).
  static constexpr int32_t kMsgNoColumn = 2028;     //!< %s %s: column, access row
  static constexpr int32_t kMsgNoAccessRow = 2115;  //!< %s: access-row name
  static constexpr int32_t kMsgNoRows = 2160;       //!< %s: access-row name
  static constexpr int32_t kMsgNoCurrentRow = 2161;
  static constexpr int32_t kMsgOtherDatabase = 2172; //!< %s: access-row name

  //! No access rows and no context.
  XiDbRowGroupImp();
  //! ConstructForTable: one new access row over the table, named after it.
  explicit XiDbRowGroupImp(XiDbTableImp& table);
  //! ConstructWithAccessRow.
  explicit XiDbRowGroupImp(const XiDbAccessRow& accessRow);
  //! ConstructCopy: every access row cloned, masters first, then the values.
  XiDbRowGroupImp(const XiDbRowGroupImp& other);
  XiDbRowGroupImp& operator=(const XiDbRowGroupImp&) = delete;
  ~XiDbRowGroupImp() override;

  //! Appends the access row and declares it in the context (a taken name is
  //! not declared again). A search row over another database than the main
  //! table's is refused (2172 to the sink).
  bool AddAccessRow(const XiDbAccessRow& accessRow, const XiError& sink);
  //! Removes the access row with its dependents, from its master's list and
  //! from the context.
  void RemoveAccessRow(const XiDbAccessRow& accessRow);

  //! The position of "column" (main row) or "row.column"; empty with a report
  //! to the sink when the name does not resolve.
  XiDbArrayPosition ResolveColumnName(const XiString& name, bool useLabels, const XiError& sink);
  XiDbColumn GetColumnByName(const XiString& name, bool useLabels);
  XiDbAccessColumn GetAccessColumnByName(const XiString& name);
  XiDbColumn GetColumn(const XiDbArrayPositionImp& position) const;
  XiDbArrayPosition GetPositionOfColumn(const XiDbColumnImp* column) const;
  XiDbAccessRow FindAccessRowOfColumn(const XiDbColumnImp* column) const;
  void RenameMainRow(const XiString& name);
  //! Every access row, and the variable of the group's scope that stands for it, takes its name
  //! followed by the suffix (the access row's row is qualified with the new name).
  void AppendToAccessRowNames(const XiString& suffix);
  //! The first access row whose name equals the text ignoring case; empty when none.
  XiDbAccessRow FindAccessRow(const XiString& name) const;
  // Definitions (XiDbAccessRowDefinition.cpp).
  //! Message numbers of access-row definitions.
  static constexpr int32_t kMsgChildrenIncomplete = 2087;
  static constexpr int32_t kMsgNoSuchChildKey = 2088; //!< %s %s: foreign key, table
  static constexpr int32_t kMsgExpressionWithoutTable = 2091;
  static constexpr int32_t kMsgNoAccessRowDefined = 2140;
  //! Reads one access-row definition (the reader's current composite) that
  //! follows the master (empty: only nested rows can be made), adding each
  //! row it makes to this group.
  void ReadAccessRow(XiResNodeReader& reader, const XiDbAccessRow& master, XiExprContextImp* context);
  //! The main access row's definition with its dependents, then the searches
  //! that follow the main row (2200).
  void WriteProperties(XiResNodeWriter& writer);
  //! Declares the main row again after a column selection replaced it.
  void DeclareMainRowVariable();
  //! The context takes the scope as parent; every access row binds its values.
  void Bind(const XiResVariableContext& scope);
  //! False for another main table; true otherwise, with the flag set when
  //! the access rows differ in number or tables.
  bool HasSameLayout(const XiDbRowGroupImp* other, bool* layoutChanged) const;

  // Values, changes and saving (XiDbRowGroupValues.cpp).
  void CopyValuesFrom(const XiDbRowGroupImp& other);
  void CopyChangedValuesFrom(const XiDbRowGroupImp& other);
  void CopySavedValuesFrom(const XiDbRowGroupImp& other);
  void SetMainRowValues(const XiDbRowImp& row);
  void AssignMainFrom(const XiDbAccessRowImp& accessRow);
  void PropagateMainChange();
  void PropagateMainChangeExcept(const XiDbDatabaseImp* database, XiClassId tableClass);
  void CollectMainChanges(XiVariableList& changed);
  void EnsureSavedRows();
  void SaveOriginalValues();
  //! False without a saved main row; else whether a saved access row changed.
  bool HasChanges() const;
  bool HasChangesInAnyRow() const;
  //! Writes the changed access rows, the last first, in one transaction per
  //! database that commits only when every write succeeded. A row without
  //! a key value or a table without a key is refused. False with the reason
  //! in the main table's error object.
  bool SaveChanges();
  //! Registers the client with every table of the group, once per table.
  void AddClient(const XiHandle<XiDbClientImp>& client);
  void RemoveClient(const XiDbClientImp* client);
  //! Whether the restriction of some access row holds in the context.
  bool IsAffectedBy(XiExprContextImp& context);

  int32_t AccessRowCount() const { return accessRows_.Count(); }
  const XiDbAccessRow& AccessRowAt(int32_t index) const { return *accessRows_.SlotAt(index); }
  XiDbRow GetMainRow() const;
  XiDbTableImp* GetMainTable() const;
  //! The context the group's expressions are evaluated in.
  XiDbRowGroupContextImp& GetContext() { return *context_; }
  const XiDbRowGroupContext& GetContextHandle() const { return context_; }

private:
  void Declare(const XiDbAccessRowImp& accessRow);
  int32_t IndexOf(const XiDbAccessRowImp* accessRow) const;
  //! Inserts or updates one changed access row; false with the reason in its table.
  bool WriteAccessRow(XiDbAccessRowImp& accessRow);

  XiTypedArray<XiDbAccessRow> accessRows_{10};
  XiDbRowGroupContext context_;
};
