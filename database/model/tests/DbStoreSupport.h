// Test doubles of the record-write and transaction tests: a table that keeps
// its records in memory, keyed by its first field (a LongInt), and records
// every driver call and undo in a shared call list; ranges over it that
// evaluate the range condition on each record; a record set that relates
// records by a field; a client that writes down what it hears.
#pragma once

#include "database/model/tests/DbTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dbtest {

using Calls = std::vector<std::string>;

inline int32_t KeyOf(const XiDbRowImp& row) {
  const XiDbColumn column = row.GetColumn(0);
  return column && column->GetValue() && !column->GetValue()->IsNull() ? column->GetValue().AsLong() : -1;
}

//! The row's values as "1/7/null".
inline std::string Describe(const XiDbRowImp& row) {
  std::string text;
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    const XiValue value = row.ColumnAt(index)->GetValue();
    text += index == 0 ? "" : "/";
    text += !value || value->IsNull() ? "null" : value->ToString().GetText();
  }
  return text;
}

class StoredTable;

//! The records of a stored table that match a condition, taken when the
//! range is first asked, so writes while it is walked change nothing of it.
class StoredRange : public XiDbRangeImp {
  XI_ROOT_IDENTITY(StoredRange)
public:
  StoredRange(std::vector<XiDbRow> records, const XiExpr& condition, const XiDbRowGroup& group)
      : records_(std::move(records)), condition_(condition), group_(group) {}

  int32_t Count(bool) override { return static_cast<int32_t>(Matching().size()); }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp& row) override {
    Matching();
    position_ = 0;
    return Deliver(row);
  }
  bool Next(XiDbRowImp& row) override {
    ++position_;
    return Deliver(row);
  }

private:
  const std::vector<XiDbRow>& Matching() {
    if (taken_)
      return matching_;
    taken_ = true;
    const XiDbRow main = group_ ? group_->GetMainRow() : XiDbRow();
    for (const XiDbRow& record : records_) {
      if (!condition_ || !main) {
        matching_.push_back(record);
        continue;
      }
      main->CopyValuesFrom(*record);
      const XiValue result = condition_->Evaluate(group_->GetContext());
      if (result && !result->IsNull() && result.AsBool())
        matching_.push_back(record);
    }
    return matching_;
  }
  bool Deliver(XiDbRowImp& row) {
    if (position_ >= matching_.size())
      return false;
    row.CopyValuesFrom(*matching_[position_]);
    return true;
  }

  std::vector<XiDbRow> records_;
  XiExpr condition_;
  XiDbRowGroup group_;
  std::vector<XiDbRow> matching_;
  size_t position_ = 0;
  bool taken_ = false;
};

//! Records in memory keyed by the first field; driver calls and undos go to
//! the call list as "insert T 1/2", "update T 1/2 -> 1/3", "undo delete T 1/2".
class StoredTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(StoredTable, XiDbTableImp)
public:
  StoredTable(const char* name, XiDbDatabaseImp* database, Calls* calls)
      : XiDbTableImp(name, database), calls_(calls) {}

  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override {
    return XiDbRange(new StoredRange(Copies(), arguments.GetCondition(), arguments.GetRowGroup()));
  }
  bool DriverInsert(XiDbRowImp& row, bool) override {
    Record("insert", Describe(row));
    if (KeyOf(row) == failKey || Find(KeyOf(row)) != records_.end())
      return Refuse("insert refused");
    records_.push_back(XiDbRowImp::MakeCopyWithValues(row));
    return true;
  }
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override {
    Record("update", Describe(oldRow) + " -> " + Describe(newRow));
    const auto found = Find(KeyOf(oldRow));
    if (KeyOf(oldRow) == failKey || found == records_.end())
      return Refuse("update refused");
    *found = XiDbRowImp::MakeCopyWithValues(newRow);
    return true;
  }
  bool DriverDelete(XiDbRowImp& row) override {
    Record("delete", Describe(row));
    const auto found = Find(KeyOf(row));
    if (KeyOf(row) == failKey || found == records_.end())
      return Refuse("delete refused");
    records_.erase(found);
    return true;
  }
  bool ReadByKey(XiDbIndexImp&, XiDbRowImp& keyRow, XiDbRowImp& result, bool) override {
    const auto found = Find(KeyOf(keyRow));
    if (found == records_.end())
      return false;
    result.CopyValuesFrom(**found);
    return true;
  }
  //! Takes a logged change back in the records, as a driver that keeps its
  //! own changes does.
  void UndoChange(const XiDbTableChange& change) override {
    XiDbTableImp::UndoChange(change);
    const XiDbRowImp* oldRow = change.GetOldRow().Get();
    const XiDbRowImp* newRow = change.GetNewRow().Get();
    switch (change.GetKind()) {
    case kChangeInsert:
      Record("undo insert", Describe(*newRow));
      records_.erase(Find(KeyOf(*newRow)));
      break;
    case kChangeUpdate:
      Record("undo update", Describe(*newRow) + " -> " + Describe(*oldRow));
      *Find(KeyOf(*newRow)) = XiDbRowImp::MakeCopyWithValues(*oldRow);
      break;
    case kChangeDelete:
      Record("undo delete", Describe(*oldRow));
      records_.push_back(XiDbRowImp::MakeCopyWithValues(*oldRow));
      break;
    default: Record("undo refresh", ""); break;
    }
  }

  //! A new row of the table with the values (nullptr gives a null).
  XiDbRow Row(std::vector<const char*> values) {
    XiDbRow row = XiDbRowImp::MakeForTable(*this);
    for (size_t index = 0; index < values.size(); ++index) {
      XiValueImp& value = *row->ColumnAt(static_cast<int32_t>(index))->GetValue();
      if (!values[index])
        value.SetNull(true);
      else
        value.CopyFrom(*XiValue::InitFromLong(std::stoi(values[index])));
    }
    return row;
  }
  //! Stores the record without any check or call.
  void Put(std::vector<const char*> values) { records_.push_back(Row(std::move(values))); }
  //! The records, in key order, as "1/7 2/null".
  std::string Contents() const {
    std::vector<XiDbRow> sorted = Copies();
    std::sort(sorted.begin(), sorted.end(), [](const XiDbRow& a, const XiDbRow& b) { return KeyOf(*a) < KeyOf(*b); });
    std::string text;
    for (const XiDbRow& record : sorted)
      text += (text.empty() ? "" : " ") + Describe(*record);
    return text;
  }
  int32_t Size() const { return static_cast<int32_t>(records_.size()); }

  int32_t failKey = -2; //!< the driver refuses every write of the record with this key
  bool logDepth = false; //!< calls end with " @" and the database's transaction level

private:
  std::vector<XiDbRow>::iterator Find(int32_t key) {
    return std::find_if(records_.begin(), records_.end(), [&](const XiDbRow& record) { return KeyOf(*record) == key; });
  }
  std::vector<XiDbRow> Copies() const {
    std::vector<XiDbRow> copies;
    for (const XiDbRow& record : records_)
      copies.push_back(XiDbRowImp::MakeCopyWithValues(*record));
    return copies;
  }
  bool Refuse(const char* message) {
    ReportError(210, message);
    return false;
  }
  void Record(const std::string& what, const std::string& values) {
    if (!calls_)
      return;
    std::string call = what + " " + GetName().GetText() + (values.empty() ? "" : " " + values);
    if (logDepth && GetDatabase())
      call += " @" + std::to_string(GetDatabase()->GetTransactionLevel());
    calls_->push_back(call);
  }

  std::vector<XiDbRow> records_;
  Calls* calls_;
};

//! A table of LongInt fields, the first the primary key, in the database.
inline XiHandle<StoredTable> MakeStoredTable(const char* name, std::vector<const char*> fields,
                                             XiDbDatabaseImp* database, Calls* calls) {
  XiHandle<StoredTable> table(new StoredTable(name, database, calls));
  for (const char* field : fields)
    EXPECT_TRUE(table->AddField(Field(field), true));
  EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {fields.front()})));
  if (database) {
    EXPECT_TRUE(database->AddTable(XiDbTable(table.Get())));
  }
  return table;
}

//! A foreign key of the child's field to the parent's primary key, with its rules.
inline XiDbForeignKey LinkTables(StoredTable& child, const char* field, StoredTable& parent, int32_t deleteRule,
                                 int32_t updateRule, const char* name = "Parent") {
  XiDbForeignKey key(new XiDbForeignKeyImp(name, nullptr));
  key->SetOwningTable(&child);
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child.FindField(field), false)));
  key->SetRules(deleteRule, updateRule);
  key->SetReferencedTable(&parent);
  EXPECT_TRUE(child.AddForeignKey(key));
  return key;
}

//! A client that writes "name kind values" for what it hears.
class ListeningClient : public XiDbClientImp {
  XI_ROOT_IDENTITY(ListeningClient)
public:
  ListeningClient(const char* name, Calls* heard) : name_(name), heard_(heard) {}
  void RowInserted(XiDbTableImp&, XiDbRowImp& newRow) override { Hear("insert " + Describe(newRow)); }
  void RowUpdated(XiDbTableImp&, XiDbRowImp& oldRow, XiDbRowImp& newRow) override {
    Hear("update " + Describe(oldRow) + " -> " + Describe(newRow));
  }
  void RowDeleted(XiDbTableImp&, XiDbRowImp& oldRow) override { Hear("delete " + Describe(oldRow)); }
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp*) override {
    Hear(std::string("refresh ") + table.GetName().GetText());
  }

private:
  void Hear(const std::string& text) { heard_->push_back(name_ + " " + text); }

  std::string name_;
  Calls* heard_;
};

} // namespace dbtest
