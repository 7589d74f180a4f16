// Rows: records in memory, the currency between tables, ranges, views,
// actions and lists.
//
//   row ── column class (shared)   a script class whose member variables name
//    │                             and type the columns; shared by the rows of
//    │                             one table and by copies of one row
//    ├── row object (on first use) an Object value of the column class whose
//    │                             members are the columns' own variables
//    └── columns [0..n)            each: row, index, shared description, variable
//
// A column's variable exists from the start, so expressions built over a
// column stay valid when a script later asks for the row as an object.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbField.h"
#include "script/XiResClassDef.h"

#include <cstdint>

class XiDbTableImp;
class XiDbRowImp;
using XiDbRow = XiHandle<XiDbRowImp>;

//! The column class of rows: a script class marked as a database record class.
class XiDbRecordClassDefImp : public XiResScriptClassDefImp {
  XI_CHAINED_IDENTITY(XiDbRecordClassDefImp, XiResScriptClassDefImp)
public:
  explicit XiDbRecordClassDefImp(const XiString& name) : XiResScriptClassDefImp(name) {}
  ~XiDbRecordClassDefImp() override = default;

  //! Appends a member variable (name and type), without a duplicate test.
  void AddMember(const XiString& name, const XiValueType& type);
  //! The index of the member of the name (case ignored), or -1.
  int32_t FindMemberIndex(const XiString& name) const;

  //! True for the class of a database record.
  static bool IsRecordClass(const XiValueObjectDefImp* classDef) {
    return classDef && classDef->IsKindOf(StaticClassId());
  }
};

using XiDbRecordClassDef = XiHandle<XiDbRecordClassDefImp>;

class XiDbRowImp : public XiImp, public XiPooled<XiDbRowImp, 200> {
  XI_ROOT_IDENTITY(XiDbRowImp)
public:
  //! Construct: a new, empty, unnamed column class; no columns.
  XiDbRowImp();
  //! Lets go of the row object it holds.
  ~XiDbRowImp() override;

  //! ConstructForTable: the table's record class, one column per field.
  static XiDbRow MakeForTable(XiDbTableImp& table);
  //! ConstructCopy: the other row's class, one column per column sharing its
  //! description; the values are not copied (CopyValuesFrom does that).
  static XiDbRow MakeCopy(const XiDbRowImp& other);
  //! MakeCopy followed by CopyValuesFrom.
  static XiDbRow MakeCopyWithValues(const XiDbRowImp& other);

  //! False when the check is on and the class has a variable of the name.
  bool AddColumnForField(const XiDbFieldImp& field, bool skipCheck, bool addVariable);
  //! As AddColumnForField, with a variable always added to the class; an
  //! empty description makes one from the type.
  bool AddColumn(const XiString& name, const XiValueType& type, bool skipCheck,
                 const XiDbColumnInfo& info);
  //! A column like one of another row, sharing its description.
  bool AddColumnLike(const XiDbColumnImp& column, bool skipCheck, bool addVariable);
  //! Moves the other row's column of the name to the end of this row.
  bool TakeColumn(XiDbRowImp& other, const XiString& name);

  //! The column whose name the class's variables find, or null.
  XiDbColumnImp* FindColumn(const XiString& name) const;
  XiDbColumn GetColumn(int32_t index) const {
    return index >= 0 && index < columns_.Count() ? *columns_.SlotAt(index) : XiDbColumn();
  }
  XiDbColumnImp* ColumnAt(int32_t index) const { return columns_.SlotAt(index)->Get(); }
  int32_t GetColumnCount() const { return columns_.Count(); }
  XiTypedArrayIter<XiDbColumn> GetColumnIterator() { return XiTypedArrayIter<XiDbColumn>(columns_); }
  const XiDbRecordClassDef& GetColumnClass() const { return columnClass_; }

  //! The row as an Object value, made on first use; the row holds the
  //! object, so that expressions reach its members while the row lives.
  XiValue GetRowObject();
  //! The member scope of the row object.
  XiResVariableContext GetMemberScope();

  //! Every column takes its initial value, or null.
  void Clear();
  void SetAllNull();
  //! Column by column while the other row has one; the rest become null.
  void CopyValuesFrom(const XiDbRowImp& other);
  //! Copies only the values that compare unequal (nulls first).
  void CopyChangedValuesFrom(const XiDbRowImp& other);
  bool HasSameColumnTypes(const XiDbRowImp& other) const;
  //! The first non-zero comparison of the values in column order (nulls
  //! first), -1, 1 or 2; 0 when all are equal.
  int32_t CompareValues(const XiDbRowImp& other) const;
  //! As CompareValues over the columns the index fields name; descending
  //! fields swap -1 and 1.
  int32_t CompareBySortOrder(const XiDbIndexFieldList& indexFields, const XiDbRowImp& other) const;
  //! Each variable's qualified name becomes prefix "." name.
  void QualifyColumnNames(const XiString& prefix);
  //! "name(value) " for every column, for traces.
  XiString DescribeValues() const;

private:
  explicit XiDbRowImp(const XiDbRecordClassDef& columnClass, int32_t growthStep);

  //! Appends a column with its own variable; the variable joins the row
  //! object when there is one.
  void AppendColumn(const XiString& name, const XiValueType& type, const XiDbColumnInfo& info);
  //! True when the column class has a variable of the name.
  bool HasVariable(const XiString& name) const;

  XiDbRecordClassDef columnClass_;   //!< shared with the table and the copies
  XiValue rowObject_;                //!< empty until first asked for
  XiTypedArray<XiDbColumn> columns_; //!< in column order
};
