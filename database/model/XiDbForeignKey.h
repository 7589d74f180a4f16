// Foreign keys: fields of a child table that name the primary key of a
// parent table, with the rules for child records when the parent's key
// changes (update rule) or the parent is deleted (delete rule).
//
// The foreign key holds plain pointers to both tables: the child (owning)
// table clears its link when it dies; the parent holds a handle to the key in
// its list of referencing keys. A parent named in a definition before it is
// defined stays pending with the database until the table arrives.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/model/XiDbAccess.h"
#include "database/model/XiDbField.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbDatabaseImp;
class XiDbTableImp;

//! Rule codes of foreign keys and record sets.
enum XiDbRule : int32_t {
  kRestrictRule = 0,
  kCascadeRule = 1,
  kSetNullRule = 2,
};

class XiDbForeignKeyImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbForeignKeyImp)
public:
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kNullsAllowedId = 2016;
  static constexpr int32_t kFieldId = 2026;
  static constexpr int32_t kTableId = 2033;
  static constexpr int32_t kDeleteRuleId = 2034;
  static constexpr int32_t kRestrictKeyword = 2035;
  static constexpr int32_t kCascadeKeyword = 2036;
  static constexpr int32_t kSetNullKeyword = 2037;
  static constexpr int32_t kUpdateRuleId = 2038;
  static constexpr int32_t kMissingParentTextId = 2132;
  static constexpr int32_t kRestrictTextId = 2133;

  //! ConstructNamed: the referenced table is set without registering with it.
  XiDbForeignKeyImp(const XiString& name, XiDbTableImp* referencedTable);
  ~XiDbForeignKeyImp() override = default;

  //! ConstructFromReader: the referenced table is found in the database
  //! context of the chain or in the database, else left pending there.
  static XiHandle<XiDbForeignKeyImp> ReadFrom(XiResNodeReader& reader, XiDbTableImp& owningTable,
                                              XiDbDatabaseImp* database, XiExprContextImp* context);
  //! ConstructCopy for the new (owning) table.
  static XiHandle<XiDbForeignKeyImp> MakeCopy(const XiDbForeignKeyImp& source, XiDbTableImp& table);

  //! Sets the parent and enters this key in its referencing keys.
  void SetReferencedTable(XiDbTableImp* table);
  void SetOwningTable(XiDbTableImp* table) { owningTable_ = table; }
  //! Drops the link to an owning table that is going (a key moved to
  //! another database's table keeps its new owner).
  void ForgetOwningTable(const XiDbTableImp* table) {
    if (owningTable_ == table)
      owningTable_ = nullptr;
  }
  //! Drops the link to a parent that is going.
  void ForgetReferencedTable(const XiDbTableImp* table) {
    if (referencedTable_ == table)
      referencedTable_ = nullptr;
  }
  XiDbTableImp* GetReferencedTable() const { return referencedTable_; }
  XiDbTableImp* GetOwningTable() const { return owningTable_; }
  //! The row group over the parent, made on first use and kept.
  XiDbRowGroup GetReferencedRowGroup();
  //! Lets go of the kept row group: it holds the parent, which holds this
  //! key, so the owning table drops it when it goes.
  void DropReferencedRowGroup() { referencedRowGroup_.Clear(); }

  //! Checks the key against the parent's primary key (code 101: 2091, 2084,
  //! 2085, reported into the error object). A pending parent is accepted.
  bool CheckDefinition(const XiError& error);
  //! child column = parent column for each key field, joined with AND;
  //! empty without a parent.
  XiExpr MakeJoinCondition(const XiDbRowImp& parentRow, const XiDbRowImp& childRow) const;
  //! The same over the rows of two access rows, each comparison written
  //! parent = child.
  XiExpr MakeAccessRowJoinCondition(const XiDbAccessRowImp& parent, const XiDbAccessRowImp& child) const;
  XiString GetMissingParentText(const XiDbRowImp& row) const;
  XiString GetRestrictText() const;
  //! Moves the links to tables of the from database to the to database's
  //! tables of the same names (the owning table's fields found again by
  //! name); a link whose table or field the to database lacks stays as it
  //! was. True when every table found was moved and neither linked table
  //! belongs to a placeholder database.
  bool RebindToDatabase(const XiDbDatabaseImp& from, const XiDbDatabaseImp& to);

  void AddField(const XiDbIndexField& field) { fields_.Append(field); }
  void SetRules(int32_t deleteRule, int32_t updateRule) {
    deleteRule_ = deleteRule;
    updateRule_ = updateRule;
  }
  void SetNullsAllowed(bool flag) { nullsAllowed_ = flag ? 1 : 0; }

  const XiString& GetName() const { return name_; }
  bool IsReferencedTableNamed() const { return referencedTableNamed_ != 0; }
  bool GetNullsAllowed() const { return nullsAllowed_ != 0; }
  int32_t GetDeleteRule() const { return deleteRule_; }
  int32_t GetUpdateRule() const { return updateRule_; }
  const XiDbIndexFieldList& GetFields() const { return fields_; }
  int32_t FieldCount() const { return fields_.Count(); }
  const XiString& GetMissingParentTextRaw() const { return missingParentText_; }
  const XiString& GetRestrictTextRaw() const { return restrictText_; }

private:
  //! The comparisons of the key's fields with the parent's primary key, in
  //! the order the flag asks, joined with AND.
  XiExpr MakeCondition(const XiDbRowImp& parentRow, const XiDbRowImp& childRow, bool parentFirst) const;
  bool ReadProperty(XiResNodeReader& reader, XiDbDatabaseImp* database, XiExprContextImp* context);
  void ReadReferencedTable(XiResNodeReader& reader, XiDbDatabaseImp* database, XiExprContextImp* context);
  //! The rule of a rule keyword; false (reported as invalid) for another.
  bool ReadRule(XiResNodeReader& reader, int32_t& rule);

  XiString name_;
  XiString restrictText_;        //!< 2133; empty: the standard text
  XiString missingParentText_;   //!< 2132; empty: the standard text
  XiDbTableImp* referencedTable_ = nullptr; //!< the parent, not counted
  XiDbTableImp* owningTable_ = nullptr;     //!< the child, not counted
  uint8_t referencedTableNamed_ = 0;
  uint8_t nullsAllowed_ = 0;
  int32_t deleteRule_ = kRestrictRule;
  int32_t updateRule_ = kRestrictRule;
  XiDbIndexFieldList fields_{10};
  XiDbRowGroup referencedRowGroup_;
};

using XiDbForeignKey = XiHandle<XiDbForeignKeyImp>;
