// Test doubles of the access-row, row-group and record-cache tests: a
// database that selects columns, an access row that follows a master (as the
// joined kinds do) and counts the changes it hears of, and value helpers.
#pragma once

#include "database/access/XiDbRowGroup.h"
#include "database/model/tests/DbStoreSupport.h"

#include <string>
#include <vector>

namespace dbtest {

//! A database whose access rows may read a selection of columns.
class SelectingDatabase : public XiDbDatabaseImp {
  XI_CHAINED_IDENTITY(SelectingDatabase, XiDbDatabaseImp)
public:
  bool SupportsColumnSelection() const override { return true; }
};

//! An access row that follows its master: it hears of the master's changes
//! and is cloned under the clone of its master.
class FollowingRow : public XiDbAccessRowImp {
  XI_CHAINED_IDENTITY(FollowingRow, XiDbAccessRowImp)
public:
  FollowingRow(const XiString& name, XiDbTableImp* table, const XiDbAccessRow& master)
      : XiDbAccessRowImp(name, table), master_(master.Get()) {
    if (master)
      master->AddDependent(XiDbAccessRow(this));
  }

  XiDbAccessRow GetMaster() const override { return XiDbAccessRow(master_); }
  int32_t GetRelationKind() const override { return kRelationMany; }
  void OnMasterChanged() override {
    ++heard;
    PropagateChange();
  }
  XiDbAccessRowImp* CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) override {
    XiDbAccessRow clone(new FollowingRow(GetName(), GetTable(), master));
    group.AddAccessRow(clone, XiError());
    return clone.Get();
  }

  int32_t heard = 0;

private:
  XiDbAccessRowImp* master_; //!< not counted: the master holds this row
};

inline XiValue LongValue(int32_t number) { return XiValue::InitFromLong(number); }

//! Sets column i of the row (nullptr: null).
inline void SetText(XiDbRowImp& row, int32_t index, const char* text) {
  XiValueImp& value = *row.ColumnAt(index)->GetValue();
  if (!text)
    value.SetNull(true);
  else
    value.CopyFrom(*XiValue::InitFromText(text));
}

inline void SetLong(XiDbRowImp& row, int32_t index, const char* number) {
  XiValueImp& value = *row.ColumnAt(index)->GetValue();
  if (!number)
    value.SetNull(true);
  else
    value.CopyFrom(*XiValue::InitFromLong(std::stoi(number)));
}

} // namespace dbtest
