// Memory tables: tables whose records live only in memory, one sorted list per
// index of the table, each list holding its own copy of every record, filled
// and changed through the table operations and read through ranges like any
// table. The values of an index's fields are unique within its list, whatever
// the index's own unique setting. Text keys may ignore case: they then compare
// by a Windows-1252 case fold and byte order, the same on every machine.
// The columns table of a view's sort dialog is one.
//
// A project's database schema defines memory tables with the table kind 2078:
// the table's own elements (name, fields, keys...), case-insensitive keys, and
// initial rows, each inserted through the table's full insert path (checks,
// integrity rules, notices) inside an internal transaction of its database.
#pragma once

#include "core/BlockPool.h"
#include "core/XiSkipList.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbTable.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiDbContextImp;

namespace xidb {

//! Orders two Windows-1252 texts ignoring case: both folded to lower case
//! (letters of that code page only), then byte order; negative, 0 or positive.
int32_t CompareFolded(const char* left, const char* right);

} // namespace xidb

//! One entry of an index list: the entry's own copy of a record, the index
//! that orders the list and whether text keys compare with case. A search key
//! is an entry too, over a row of the table, of which only the first
//! `fieldCount` index fields count (-1: all of them).
struct XiDbMemoryRowEntry {
  XiDbRow row;
  XiDbIndex index;
  uint8_t caseSensitive = 1;
  int32_t fieldCount = -1;

  //! The skip list comparison of two entries.
  static int32_t Compare(const void* entry, const void* key);
};

class XiDbMemoryTableImp : public XiDbTableImp {
  XI_CHAINED_IDENTITY(XiDbMemoryTableImp, XiDbTableImp)
public:
  //! The table kind of a memory table definition, and its own elements: a
  //! row of one value (an expression), a row of several values (a composite
  //! of such expressions), and the flag that makes the keys ignore case.
  static constexpr int32_t kKindId = 2078;
  static constexpr int32_t kRowValueId = 2043;
  static constexpr int32_t kRowId = 2044;
  static constexpr int32_t kCaseInsensitiveId = 2223;

  //! The table kind's maker: a memory table read from the definition element
  //! the reader stands on, its rows inserted; a row that cannot go in is
  //! reported through the reader and the reading goes on.
  static XiDbTable MakeFromDefinition(XiResNodeReader& reader, XiDbDatabaseImp* database, XiDbContextImp* context);
  //! Registers the maker under kKindId.
  static void RegisterKind();

  //! Refusals of the writes: a duplicate key in any list, a record not stored.
  static constexpr int32_t kCodeDuplicate = 208;
  static constexpr int32_t kCodeMissing = 209;
  static constexpr int32_t kMsgDuplicate = 2045;
  static constexpr int32_t kMsgMissing = 2050;

  //! A table of the name in the database (not added to its list); text keys
  //! ignore case when asked.
  XiDbMemoryTableImp(const XiString& name, XiDbDatabaseImp* database, bool caseInsensitive = false);
  //! Empties every list (the entries and their rows go with them).
  ~XiDbMemoryTableImp() override;

  //! The table base's check, then a new empty list for the index.
  bool AddIndex(const XiDbIndex& index) override;
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  //! The entries of the first list.
  int32_t GetRecordCount() override { return lists_.empty() ? 0 : lists_.front()->Count(); }
  bool CreateStorage() override { return true; }
  bool OpenStorage() override { return true; }
  bool CloseStorage() override { return true; }
  //! Empties every list and tells the clients the table changed whole.
  bool EmptyTable() override;
  bool ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) override;
  //! Numbers a sequential primary key (one above the highest stored, unless
  //! the row keeps a given one), then refuses (208 / 2045) a row that any
  //! list holds already; nothing is stored then.
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  //! 208 / 2045 for index values another record holds, 209 / 2050 for a
  //! record not stored; every list is checked before anything changes.
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  //! 209 / 2050 for a record not stored in every list.
  bool DriverDelete(XiDbRowImp& row) override;
  //! The table's own flag alone: the text order of the owning database
  //! (an ODBC source's) has no say over lists kept in memory.
  bool IsCaseSensitive() const override { return !caseInsensitive_; }
  bool IsWriteProtected() const override { return false; }

  //! Empties every list, without telling the clients.
  void RemoveAllRows();
  //! The list of the index of the name; null when the table has none.
  XiSkipList* IndexListFor(const XiString& name) const;
  //! The list of the index at the position.
  XiSkipList& IndexListAt(int32_t position) const { return *lists_[static_cast<size_t>(position)]; }
  //! The stored record at the position, in the order of the first index.
  XiDbRow RecordAt(int32_t position) const;

protected:
  //! One element of a definition: the table's own, else the table base's.
  bool ReadDefinitionProperty(XiResNodeReader& reader, XiDbContextImp* context);
  //! A table read from a definition must have an index to keep its rows:
  //! false, reported (207, message 2032) through the reader, when it has none.
  bool CheckDefinitionHasKey(XiResNodeReader& reader);

private:
  //! A row of one value (2043) or of several (2044); false when it did not go in.
  bool ReadRow(XiResNodeReader& reader, XiDbContextImp* context, bool severalValues);
  //! The value of the reader's current expression element, bound in the context.
  static XiValue ReadRowValue(XiResNodeReader& reader, XiDbContextImp* context);
  //! Inserts a row read from the definition inside an internal transaction.
  bool InsertDefinitionRow(XiResNodeReader& reader, XiDbRowImp& row);

  //! A search key over the row for the list at the position.
  XiDbMemoryRowEntry KeyFor(int32_t position, XiDbRowImp& row) const;
  //! The stored entry of the row's key in the list at the position, or null.
  XiDbMemoryRowEntry* FindEntry(int32_t position, XiDbRowImp& row) const;
  //! Numbers the primary key's first field of the row.
  void NumberKey(XiDbRowImp& row, bool keepGivenKey);
  void Refuse(int32_t code, int32_t message);
  //! The case flag of new entries and search keys: the table's own keys
  //! flag, which a text table's case-sensitive ranges do not override.
  uint8_t KeysCaseFlag() const { return caseInsensitive_ ? 0 : 1; }

  std::vector<std::unique_ptr<XiSkipList>> lists_; //!< one per index, in the table's index order
  uint8_t caseInsensitive_ = 0; //!< the keys ignore case (element 2223)
};

//! A cursor over one memory table: the index whose bounds the condition
//! fixes best chooses the list; the scan seeks its start there, stops past the
//! end values and checks the rest of the condition on each record. A scan
//! with only an upper bound runs backwards from it. The cursor survives the
//! removal of the record it stands on and goes on after it.
class XiDbMemoryTableRangeImp : public XiDbRangeImp, public XiPooled<XiDbMemoryTableRangeImp, 25> {
  XI_ROOT_IDENTITY(XiDbMemoryTableRangeImp)
public:
  XiDbMemoryTableRangeImp(XiDbMemoryTableImp& table, XiDbRangeArgumentsImp& arguments);
  ~XiDbMemoryTableRangeImp() override;

  //! The chosen index's order; none for a backward scan.
  XiDbSortOrder GetSortOrder() override;
  //! The table's count for a range without bounds or condition; else -1
  //! when only an estimate is asked for, or the records counted.
  int32_t Count(bool quick) override;
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp& row) override;
  bool Next(XiDbRowImp& row) override;

  //! True when the condition can hold for no record: an AND of which one
  //! side cannot hold, an OR of which neither can, or a condition on no
  //! record of the range that is false.
  bool ConditionNeverTrue(const XiExpr& condition);

private:
  //! A key row of the chosen index from the bound values.
  XiDbMemoryRowEntry KeyFrom(bool lower);
  //! Stands on the first entry of the scan; false when there is none.
  bool Position();
  //! Loads the current entry into the main row; the answer tells whether
  //! the scan ends (past the end values).
  bool LoadAndCheckEnd();
  bool Qualifies();
  //! Delivers the current entry or the next qualifying one after it.
  bool Deliver(XiDbRowImp& row, bool first);

  XiHandle<XiDbMemoryTableImp> table_; //!< counted: a caller may keep the range longer
  XiDbRowGroup rowGroup_;
  std::unique_ptr<XiDbIndexBounds> bounds_;
  std::unique_ptr<XiSkipListIter> position_;
  uint8_t bounded_ = 0;
  uint8_t descending_ = 0;
  uint8_t caseSensitive_ = 1;
};
