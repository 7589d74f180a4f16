// What a schema conversion hands the file database: one step per table
// (XiDbCvtTableImp) with its field conversions (XiDbCvtFieldImp), the
// conversion itself (XiDbConversionImp: its steps in definition order and the
// table names it maps between the old and the new definition by its steps), and the
// progress interface of long database operations.
#pragma once

#include "core/XiExpr.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

#include <cstdint>
#include <vector>

//! The progress of a long database operation, an import or an export; every
//! operation is the caller's.
class XiDbProgressBarImp {
public:
  virtual ~XiDbProgressBarImp() = default;
  virtual bool IsCancelled() = 0;
  //! The current maximum of the bar; a reporter that keeps none answers 0.
  virtual int32_t GetRange() { return 0; }
  virtual void SetPosition(int32_t position) = 0;
  //! The bar redraws when the position divided by the step changes.
  virtual void SetStep(int32_t step) = 0;
  virtual void SetMaximum(int32_t maximum) = 0;
  virtual void SetText(const XiString& text) = 0;
  //! The detail below the message and the title; an operation without them shows neither.
  virtual void SetDetail(const XiString&) {}
  virtual void SetTitle(const XiString&) {}
  //! A third text; no run sets it.
  virtual void SetHeading(const XiString&) {}
};

//! One field's conversion: kind 0 converted, 1 dropped, 2 added, 3 new name.
struct XiDbCvtFieldImp {
  int32_t kind = 0;
  XiDbField source;  //!< a field of the old table
  XiDbField target;  //!< a field of the new table
  XiExpr expression; //!< may be empty
  std::vector<XiString> statements; //!< SQL statements of the field's own, run instead where they all succeed

  //! Runs the statements in order on the database: false when there are none or at the first
  //! that fails (those after it do not run); true when all succeed.
  bool ExecuteStatements(XiDbDatabaseImp& database) const;
};

//! A key, index or foreign-key change: kind 0 definition changed, 1 dropped, 2 added, 3 new name.
template <typename Object> struct XiDbCvtObjectImp {
  int32_t kind = 0;
  Object source; //!< of the old table (empty when added)
  Object target; //!< of the new table (empty when dropped)
};
using XiDbCvtKeyImp = XiDbCvtObjectImp<XiDbKey>;
using XiDbCvtIndexImp = XiDbCvtObjectImp<XiDbIndex>;
using XiDbCvtForeignKeyImp = XiDbCvtObjectImp<XiDbForeignKey>;

//! One table's step: kind 0 rebuild the records, 1 drop, 2 added, 3 rename.
struct XiDbCvtTableImp {
  static constexpr int32_t kRebuild = 0;
  static constexpr int32_t kDrop = 1;
  static constexpr int32_t kAdded = 2;
  static constexpr int32_t kRename = 3;

  int32_t kind = kRebuild;
  XiDbTable oldTable; //!< the table of the stored schema the step converts
  XiDbTable newTable; //!< the table with the new definition (for a rename: the new name)
  XiDbRow oldRow;     //!< a row of the old table: the values of the record being moved
  XiDbRow newRow;     //!< a row of the new table: the record being made
  XiDbRowGroup oldGroup; //!< one access row over the old table, named after it; its row is oldRow
  XiDbRowGroup newGroup; //!< the same over the new table; its row is newRow
  std::vector<XiDbCvtFieldImp> fields;
  uint8_t recreateView = 0; //!< the creation statements differ: the old view or table is dropped, nothing else
  std::vector<XiDbCvtKeyImp> keys;
  std::vector<XiDbCvtIndexImp> indexes;
  std::vector<XiDbCvtForeignKeyImp> foreignKeys;
};

//! One schema conversion from an old to a new database definition.
class XiDbConversionImp {
public:
  void AddStep(XiDbCvtTableImp step) { steps_.push_back(std::move(step)); }
  //! The current name of an old table (names compared without regard to
  //! case): the first step of the old table gives its new table's name, or
  //! nothing when it is dropped; a table without a step keeps its name.
  XiString MapOldTableName(const XiString& oldName) const;
  //! The old name of a current table: the last step of it gives its old
  //! table's name, or nothing when it is added (or recreated); a table
  //! without a step keeps its name.
  XiString MapNewTableName(const XiString& newName) const;
  //! The first step that converts the table, or null.
  XiDbCvtTableImp* FindStep(const XiDbTableImp& table);
  const std::vector<XiDbCvtTableImp>& GetSteps() const { return steps_; }

private:
  std::vector<XiDbCvtTableImp> steps_;
};

//! One conversion definition: the database definition of a stored schema version.
struct XiDbConversionDefImp {
  XiString version;
  XiDbDatabase definition;
};

//! The conversion definitions of an application, in the order they were read.
class XiDbConversionDefListImp {
public:
  void Add(XiDbConversionDefImp definition) { definitions_.push_back(std::move(definition)); }
  //! Tries the definitions from the last to the first: the first made for the
  //! stored version is answered and its database put into definition; null when none is.
  const XiDbConversionDefImp* FindForVersion(const XiString& storedVersion, XiDbDatabase& definition) const;

private:
  std::vector<XiDbConversionDefImp> definitions_;
};
