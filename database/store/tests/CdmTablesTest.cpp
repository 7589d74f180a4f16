// Tables and records of a store with their index entries and unique keys.
#include "database/store/CdmTables.h"

#include "database/store/CdmBytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace cdmtablestest {

namespace {

using namespace cdm;

// Read as an index entry, bytes 4 and 5 hold the little-endian table number 0x7FFF. IndexEntries
// stops its walk on that number, so the marker has to sort behind the entries of real tables.
const std::vector<uint8_t> kEndMarker = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};

// Fixture with one store in a temporary directory and table 1 already created. The tests work on
// two levels: they change records through tables, then check the effect on index, definitions or
// layer directly.
class CdmTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.filePath("B").toStdString();
    // Both B-tree files are created with the end marker in them before they are opened, so even an
    // index without records has one entry to read.
    ASSERT_EQ(BtreeFile::Create(base + ".idx", kEndMarker), 0);
    ASSERT_EQ(BtreeFile::Create(base + ".def", kEndMarker), 0);
    ASSERT_EQ(index.Open(base + ".idx", layer.IndexCompare(), IndexEntrySize), 0);
    ASSERT_EQ(definitions.Open(base + ".def", CompareDefinitions, DefinitionEntrySize), 0);
    ASSERT_TRUE(data.Open(base + ".dat", base + ".inf"));
    // Fields: 0 long, unique index; 1 text, plain index; 2 text, no index.
    // Composite key 0, unique: (text 1, text 2).
    const uint8_t header[] = {3, 0, 0, 1};
    // Two bytes per field, the type and then the flags. Both indexed fields have 0x40 set, and the
    // unique one has 0x80 as well.
    const uint8_t types[] = {2, 0xC4, 4, 0x40, 4, 0};
    // One byte per composite key: 0x80 makes it unique and the rest is the number of its
    // components, here 2.
    const uint8_t counts[] = {0x82};
    const uint8_t components[] = {1, 0, 2, 0};
    // The first table gets number 1, which Insert and most tests use as a constant.
    ASSERT_EQ(tables.CreateTable(header, types, counts, components), 1);
  }
  // Owns one vector per field of table 1 and frees them in its destructor. The pointers may be
  // lent to a store call, but a Row must not be copied, as both copies would free the same
  // vectors.
  struct Row {
    std::vector<CdmVec*> values;
    Row(int32_t number, const std::string& a, const std::string& b) {
      values = {cdm_vec_new(1, 4), cdm_vec_new(1, 4), cdm_vec_new(1, 4)};
      uint8_t bytes[4];
      PutI32(bytes, number);
      EXPECT_EQ(cdm_vec_append(values[0], 4, bytes), 1);
      // The length counts the terminating zero, so "a" is stored as 2 bytes. Text depends on that
      // zero to find the end of the string.
      EXPECT_EQ(cdm_vec_append(values[1], static_cast<int32_t>(a.size() + 1), a.c_str()), 1);
      EXPECT_EQ(cdm_vec_append(values[2], static_cast<int32_t>(b.size() + 1), b.c_str()), 1);
    }
    ~Row() {
      for (CdmVec* vector : values) cdm_vec_free(vector);
    }
    std::string Text(int field) const { return reinterpret_cast<const char*>(values[static_cast<size_t>(field)]->data); }
  };
  // Builds the values for a single insert into table 1 and frees them on return. The result code
  // goes back unchecked, so that tests can expect a refusal too.
  int Insert(int32_t number, const std::string& a, const std::string& b, int32_t* record) {
    Row row(number, a, b);
    return tables.InsertRecord(1, row.values.data(), record);
  }
  // Walks the whole index from its first entry to the end marker, so entries of all tables are
  // counted. A record of table 1 adds three: field 0, field 1 and the composite key. With no
  // records the first entry read is the marker and the count is 0.
  int IndexEntries() {
    int count = 0;
    std::vector<uint8_t> entry(1100);
    EXPECT_TRUE(index.Rewind());
    EXPECT_TRUE(index.ReadCurrent(entry.data()));
    while (GetI16(entry.data() + 4) != kEndTable) {
      ++count;
      if (index.Next(entry.data()) != 0) break;
    }
    return count;
  }

  // Members are destroyed in reverse order, so tables and layer go before the files they refer to,
  // and the directory is removed last. Keep this order when adding members.
  QTemporaryDir dir;
  DataFile data;
  BtreeFile index;
  BtreeFile definitions;
  IndexLayer layer{index, definitions};
  StoreTables tables{data, index, definitions, layer};
};

TEST_F(CdmTablesTest, TablesAreNumberedFromOneAndReadBack) {
  const uint8_t header[] = {1, 0, 0, 0};
  const uint8_t types[] = {1, 2};
  EXPECT_EQ(tables.CreateTableEx(header, types), 2);
  EXPECT_EQ(tables.CreateTableEx(header, types), 3);
  // Both ways of creating a table draw from the same sequence of numbers, so this one follows 3
  // with 4.
  EXPECT_EQ(tables.CreateTable(header, types, nullptr, nullptr), 4);
  uint8_t readHeader[4] = {};
  uint8_t readTypes[6] = {};
  ASSERT_EQ(tables.ReadTableDef(1, readHeader, readTypes), 1);
  // The header is the field count in two little-endian bytes, the base table byte and the number
  // of composite keys.
  EXPECT_EQ(std::vector<uint8_t>(readHeader, readHeader + 4), (std::vector<uint8_t>{3, 0, 0, 1}));
  EXPECT_EQ(std::vector<uint8_t>(readTypes, readTypes + 6), (std::vector<uint8_t>{2, 0xC4, 4, 0x40, 4, 0}));
  EXPECT_EQ(tables.ReadTableDef(9, readHeader, readTypes), 0);
  // Byte 2 is the base table. CreateTable refuses the 1 given here, while CreateTableEx accepts a
  // nonzero base, as the next test shows with 5.
  const uint8_t badBase[] = {1, 0, 1, 0};
  EXPECT_EQ(tables.CreateTable(badBase, types, nullptr, nullptr), 0);
  const uint8_t tooMany[] = {0x01, 0x01, 0, 0};  // 257 fields
  // Two bytes for each of the 257 fields, so the array matches the header and the refusal is due
  // to the field count.
  std::vector<uint8_t> manyTypes(514, 0);
  EXPECT_EQ(tables.CreateTableEx(tooMany, manyTypes.data()), 0);
}

TEST_F(CdmTablesTest, ATableWithoutKeysKeepsTheBaseByteGivenAndMarksItsDefinition) {
  // Mended: the base table byte was stored as 0 whatever the header gave.
  const uint8_t header[] = {1, 0, 5, 3};
  const uint8_t types[] = {2, 0x44};
  ASSERT_EQ(tables.CreateTableEx(header, types), 2);
  uint8_t readHeader[4] = {};
  uint8_t readTypes[2] = {};
  ASSERT_EQ(tables.ReadTableDef(2, readHeader, readTypes), 1);
  // The header asked for 3 composite keys, but CreateTableEx receives no key arrays, so the count
  // reads back as 0 while the base byte 5 is kept.
  EXPECT_EQ(std::vector<uint8_t>(readHeader, readHeader + 4), (std::vector<uint8_t>{1, 0, 5, 0}));
  EXPECT_EQ(std::vector<uint8_t>(readTypes, readTypes + 2), (std::vector<uint8_t>{2, 0x44}));
  std::vector<uint8_t> entry(1100, 0);
  // The table number at offset 4 is all that the lookup needs here. Find positions the file on the
  // entry, and ReadCurrent then fetches it whole into the same buffer.
  PutI16(entry.data() + 4, 2);
  ASSERT_EQ(definitions.Find(entry.data()), 0);
  ASSERT_TRUE(definitions.ReadCurrent(entry.data()));
  // Layout of a definition: four 0xFF bytes, the table number 2, the four header bytes with base 5
  // and no keys, then the type and flags of the single field.
  EXPECT_EQ(std::vector<uint8_t>(entry.begin(), entry.begin() + 12),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 1, 0, 5, 0, 2, 0x44}));
}

TEST_F(CdmTablesTest, DuplicateUniqueKeysLeaveNothingBehind) {
  int32_t first = 0;
  ASSERT_EQ(Insert(1, "a", "x", &first), kStoreDone);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(IndexEntries(), 3);
  int32_t record = 0;
  // The texts are new, but number 1 is taken. The record number comes back as -1, not as the slot
  // that was tried.
  EXPECT_EQ(Insert(1, "b", "y", &record), kStoreDuplicate);  // unique field 0
  EXPECT_EQ(record, -1);
  EXPECT_EQ(Insert(2, "a", "x", &record), kStoreDuplicate);  // unique composite key
  // Number 2 was free in field 0 when the composite key clashed, so a count still at 3 shows that
  // no entry of the refused record remains.
  EXPECT_EQ(IndexEntries(), 3);
  // Text "a" occurs a second time, which the plain index of field 1 allows; only the pair ("a",
  // "y") has to be new.
  ASSERT_EQ(Insert(2, "a", "y", &record), kStoreDone);
  EXPECT_EQ(record, 2);  // the slots freed by the refused inserts are reused
  EXPECT_EQ(IndexEntries(), 6);
}

TEST_F(CdmTablesTest, UpdateKeepsNullFieldsAndReindexesChangedKeys) {
  int32_t record = 0;
  ASSERT_EQ(Insert(1, "a", "x", &record), kStoreDone);
  int32_t other = 0;
  ASSERT_EQ(Insert(2, "b", "y", &other), kStoreDone);
  Row change(0, "c", "");
  // A null slot means that the stored value stays. Only the text of field 1 changes, which affects
  // its own index and the composite key.
  CdmVec* values[] = {nullptr, change.values[1], nullptr};
  ASSERT_EQ(tables.UpdateRecord(1, record, values), kStoreDone);
  Row back(0, "", "");
  ASSERT_EQ(tables.ReadRecord(1, record, back.values.data()), kStoreDone);
  EXPECT_EQ(GetI32(back.values[0]->data), 1);
  EXPECT_EQ(back.Text(1), "c");
  EXPECT_EQ(back.Text(2), "x");
  CdmVec* result = cdm_vec_new(4, 1);
  // Searching the index for the new text proves that the entry was moved, which reading the record
  // alone would not show.
  EXPECT_EQ(layer.SearchField(1, SearchOp::Equal, 1, change.values[1], result), 1);
  EXPECT_EQ(GetI32(result->data), record);
  cdm_vec_free(result);
  // The entries for "a" and ("a", "x") were replaced by those for "c" and ("c", "x"), so two
  // records still have six.
  EXPECT_EQ(IndexEntries(), 6);
  // Number 2 belongs to the other record, so the update must fail and leave the stored 1 in place.
  Row clash(2, "", "");
  CdmVec* clashing[] = {clash.values[0], nullptr, nullptr};
  EXPECT_EQ(tables.UpdateRecord(1, record, clashing), kStoreDuplicate);
  ASSERT_EQ(tables.ReadRecord(1, record, back.values.data()), kStoreDone);
  EXPECT_EQ(GetI32(back.values[0]->data), 1);
  CdmVec* same[] = {nullptr, nullptr, nullptr};
  EXPECT_EQ(tables.UpdateRecord(1, record, same), kStoreDone);
  EXPECT_EQ(IndexEntries(), 6);
}

TEST_F(CdmTablesTest, AnUpdateWithEveryValueUnchangedTouchesNoIndexEntryAndKeepsTheNumber) {
  int32_t record = 0;
  ASSERT_EQ(Insert(1, "a", "x", &record), kStoreDone);
  // The change counter also catches an entry that is removed and put back unchanged, which a count
  // of entries would miss.
  const uint64_t before = index.Changes();
  Row same(1, "a", "x");
  ASSERT_EQ(tables.UpdateRecord(1, record, same.values.data()), kStoreDone);
  EXPECT_EQ(index.Changes(), before);
  Row back(0, "", "");
  ASSERT_EQ(tables.ReadRecord(1, record, back.values.data()), kStoreDone);
  EXPECT_EQ(GetI32(back.values[0]->data), 1);
  EXPECT_EQ(back.Text(2), "x");
}

TEST_F(CdmTablesTest, NaNKeysSortBelowEveryNumberAndAreFoundUpdatedAndDeleted) {
  // Mended: a NaN compared below every key, itself included, so it was never found again (its
  // update and delete failed, a second one passed a unique index), and a halving that met it sent
  // the next key in front of it, out of order.
  const uint8_t header[] = {1, 0, 0, 0};
  const uint8_t types[] = {3, 0xC8};  // a double with a unique index
  ASSERT_EQ(tables.CreateTableEx(header, types), 2);
  // Packs the bits of a double into an 8-byte vector, low word first. The caller has to free the
  // vector.
  auto valueOf = [](double number) {
    CdmVec* vector = cdm_vec_new(1, 8);
    uint8_t bytes[8];
    const uint64_t bits = std::bit_cast<uint64_t>(number);
    PutU32(bytes, static_cast<uint32_t>(bits));
    PutU32(bytes + 4, static_cast<uint32_t>(bits >> 32));
    EXPECT_EQ(cdm_vec_append(vector, 8, bytes), 1);
    return vector;
  };
  auto insert = [&](double number, int32_t* record) {
    CdmVec* values[] = {valueOf(number)};
    const int result = tables.InsertRecord(2, values, record);
    cdm_vec_free(values[0]);
    return result;
  };
  // Returns the record numbers in the order the search delivers them. The result code is dropped,
  // so a search without a match simply gives an empty list.
  auto search = [&](SearchOp op, double number) {
    CdmVec* value = valueOf(number);
    CdmVec* result = cdm_vec_new(4, 1);
    (void)layer.SearchField(2, op, 0, value, result);
    std::vector<int32_t> records;
    for (int32_t i = 0; i < result->count; ++i) records.push_back(GetI32(result->data + 4 * i));
    cdm_vec_free(value);
    cdm_vec_free(result);
    return records;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  int32_t nanRecord = -1;
  ASSERT_EQ(insert(nan, &nanRecord), kStoreDone);
  // 400 numbers in a scattered order, enough for the index to split.
  std::map<double, int32_t> records;
  for (int i = 0; i < 400; ++i) {
    // 263 and 400 have no common factor, so each remainder from 0 to 399 occurs once and no key
    // repeats. The numbers run from -200.5 to 198.5 and start with -200.5, 62.5, -74.5.
    const double number = (i * 263 % 400) - 200.5;
    ASSERT_EQ(insert(number, &records[number]), kStoreDone);
  }
  int32_t refused = 0;
  // The negated NaN has other bits but counts as the same key, so the unique index refuses it.
  EXPECT_EQ(insert(-nan, &refused), kStoreDuplicate);
  for (const auto& [number, record] : records) EXPECT_EQ(search(SearchOp::Equal, number), std::vector<int32_t>{record}) << number;
  EXPECT_EQ(search(SearchOp::Equal, nan), std::vector<int32_t>{nanRecord});
  // Nothing but the NaN lies below the smallest number inserted.
  EXPECT_EQ(search(SearchOp::Less, -200.5), std::vector<int32_t>{nanRecord});
  std::vector<int32_t> descending;
  // A search for greater keys delivers the largest first, so the ascending map is read backwards.
  // The NaN record is held outside the map, because a NaN key would break the ordering of
  // std::map.
  for (auto at = records.rbegin(); at != records.rend(); ++at) descending.push_back(at->second);
  EXPECT_EQ(search(SearchOp::Greater, nan), descending);
  const uint64_t before = index.Changes();
  CdmVec* same[] = {valueOf(nan)};
  EXPECT_EQ(tables.UpdateRecord(2, nanRecord, same), kStoreDone);
  cdm_vec_free(same[0]);
  // The NaN must compare equal to its stored self here, or the update would remove and insert its
  // entry again.
  EXPECT_EQ(index.Changes(), before);
  ASSERT_EQ(tables.DeleteRecord(2, nanRecord, nullptr), kStoreDone);
  EXPECT_TRUE(search(SearchOp::Equal, nan).empty());
  EXPECT_EQ(IndexEntries(), 400);
}

TEST_F(CdmTablesTest, DeleteRemovesEntriesAndRefusesWrongValues) {
  int32_t record = 0;
  ASSERT_EQ(Insert(1, "a", "x", &record), kStoreDone);
  Row wrong(5, "a", "x");
  // Values passed to a delete are compared with the stored record. The 5 does not match the stored
  // 1, so the record stays; a null pointer, as used below, skips the comparison.
  EXPECT_EQ(tables.DeleteRecord(1, record, wrong.values.data()), kStoreFailed);
  Row back(0, "", "");
  EXPECT_EQ(tables.ReadRecord(1, record, back.values.data()), kStoreDone);
  ASSERT_EQ(tables.DeleteRecord(1, record, nullptr), kStoreDone);
  EXPECT_EQ(IndexEntries(), 0);
  EXPECT_EQ(tables.ReadRecord(1, record, back.values.data()), kStoreFailed);
  EXPECT_EQ(tables.DeleteRecord(7, record, nullptr), kStoreFailed);
}

// Records sharing a value of a plain index: a new record's entry goes in front
// of its equals, a record updated into the value goes behind them, whatever
// their numbers (numbers freed by deletes are given out again); every delete
// and update takes exactly its own record's entry.
TEST_F(CdmTablesTest, EqualKeysKeepTheOrderOfTheirChangesAndEachRecordIsTakenByItsNumber) {
  std::vector<int32_t> model;  // the records of text "k" in field 1, in index order
  // Expects success and mirrors the insert in the model. Pass front as false when the text is not
  // "k", since such a record is not part of the run.
  const auto insert = [this, &model](int32_t number, const std::string& text, bool front) {
    int32_t record = 0;
    // The second text is built from the number, so the composite key stays unique although
    // hundreds of records share "k".
    EXPECT_EQ(Insert(number, text, "b" + std::to_string(number), &record), kStoreDone);
    if (front) model.insert(model.begin(), record);
    return record;
  };
  const auto remove = [this, &model](int32_t record) {
    // ASSERT_EQ returns from the enclosing function without a value, so it works in this void
    // lambda but not in insert, which returns a record number.
    ASSERT_EQ(tables.DeleteRecord(1, record, nullptr), kStoreDone) << record;
    model.erase(std::find(model.begin(), model.end(), record));
  };
  const auto equalRecords = [this]() {
    Row key(0, "k", "");
    CdmVec* result = cdm_vec_new(4, 1);
    std::vector<int32_t> records;
    if (layer.SearchField(1, SearchOp::Equal, 1, key.values[1], result) == 1) {
      for (int32_t i = 0; i < result->count; ++i) records.push_back(GetI32(result->data + 4 * i));
    }
    cdm_vec_free(result);
    return records;
  };
  for (int32_t number = 0; number < 300; ++number) insert(number, "k", true);
  std::vector<int32_t> freed;
  // The records are collected before any is removed, because remove shortens the model and would
  // shift the positions. Every third of 300 gives 100 records.
  for (size_t i = 0; i < model.size(); i += 3) freed.push_back(model[i]);
  for (int32_t record : freed) remove(record);
  std::vector<int32_t> reused;
  for (int32_t number = 300; number < 400; ++number) {
    const int32_t record = insert(number, "k", true);
    if (std::find(freed.begin(), freed.end(), record) != freed.end()) reused.push_back(record);
  }
  // Without a reused number the test would miss its point, and reused.front() below would be
  // undefined.
  ASSERT_FALSE(reused.empty());
  Row moved(0, "k", "");
  CdmVec* values[] = {nullptr, moved.values[1], nullptr};
  std::vector<int32_t> updated;
  for (int32_t number = 400; number < 450; ++number) updated.push_back(insert(number, "j", false));
  // Runs from the last record to the first, so the order of the updates is the reverse of the
  // order of insertion. Each update puts its record at the end of the run.
  for (size_t i = updated.size(); i-- > 0;) {
    ASSERT_EQ(tables.UpdateRecord(1, updated[i], values), kStoreDone);
    model.push_back(updated[i]);
  }
  // By now the run has 300 - 100 + 100 + 50 = 350 records.
  ASSERT_EQ(equalRecords(), model);
  // The first and last of the run, a reused number, an updated record, one from the middle.
  std::vector<int32_t> deleted = {model.front(), model.back(), reused.front(), updated[20], model[model.size() / 2]};
  // The picks may coincide, for instance when the first of the run also has a reused number.
  // Removing a record twice would fail, so duplicates are dropped first.
  std::sort(deleted.begin(), deleted.end());
  deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
  for (int32_t record : deleted) remove(record);
  EXPECT_EQ(equalRecords(), model);
  // The records moved from "j" are in the model too, so it covers the whole table and three
  // entries per record account for the entire index.
  EXPECT_EQ(IndexEntries(), 3 * static_cast<int>(model.size()));
}

// What a reader kept of one table's index entries holds while its number stays: another table's
// record operations leave it, the table's own and any other change of the index file change it.
TEST_F(CdmTablesTest, KeyChangesFollowTheTablesOwnRecordsAndEveryOtherChangeOfTheIndex) {
  const uint8_t header[] = {3, 0, 0, 1};
  const uint8_t types[] = {2, 0xC4, 4, 0x40, 4, 0};
  const uint8_t counts[] = {0x82};
  const uint8_t components[] = {1, 0, 2, 0};
  // Table 2 has the same fields and keys as table 1, so only the table number tells their index
  // entries apart.
  ASSERT_EQ(tables.CreateTable(header, types, counts, components), 2);
  int32_t record = 0;
  ASSERT_EQ(Insert(1, "a", "x", &record), kStoreDone);
  const uint64_t first = tables.KeyChanges(1);
  EXPECT_EQ(tables.KeyChanges(1), first);
  uint64_t second = tables.KeyChanges(2);
  Row other(1, "b", "y");
  int32_t otherRecord = 0;
  ASSERT_EQ(tables.InsertRecord(2, other.values.data(), &otherRecord), kStoreDone);
  EXPECT_NE(tables.KeyChanges(2), second);
  Row moved(0, "c", "");
  CdmVec* values[] = {nullptr, moved.values[1], nullptr};
  ASSERT_EQ(tables.UpdateRecord(2, otherRecord, values), kStoreDone);
  ASSERT_EQ(tables.DeleteRecord(2, otherRecord, nullptr), kStoreDone);
  // An insert, an update and a delete in table 2 have passed without touching the number of table
  // 1.
  EXPECT_EQ(tables.KeyChanges(1), first);
  second = tables.KeyChanges(2);
  ASSERT_EQ(tables.UpdateRecord(1, record, values), kStoreDone);
  const uint64_t updated = tables.KeyChanges(1);
  EXPECT_NE(updated, first);
  EXPECT_EQ(tables.KeyChanges(2), second);
  ASSERT_EQ(index.Flush(), 0);
  ASSERT_EQ(index.Close(), 0);
  // Reopening changes no record, yet the numbers of both tables must differ afterwards, so that
  // nothing kept from before the close is taken as current.
  ASSERT_EQ(index.Open(dir.filePath("B").toStdString() + ".idx", layer.IndexCompare(), IndexEntrySize), 0);
  EXPECT_NE(tables.KeyChanges(1), updated);
  EXPECT_NE(tables.KeyChanges(2), second);
  const uint64_t reopened = tables.KeyChanges(1);
  ASSERT_EQ(tables.DeleteRecord(1, record, nullptr), kStoreDone);
  EXPECT_NE(tables.KeyChanges(1), reopened);
}

// A caller holding fewer value slots than the table has fields is refused, and the record and its
// index entries stay as they were.
TEST_F(CdmTablesTest, ACallerWithFewerSlotsThanFieldsIsRefused) {
  int32_t record = 0;
  ASSERT_EQ(Insert(1, "a", "x", &record), kStoreDone);
  Row row(2, "b", "y");
  int32_t refused = 0;
  // The last argument is the number of slots the caller holds. Table 1 has three fields, so 2 is
  // refused before anything is stored, and 3 is accepted further down.
  EXPECT_EQ(tables.InsertRecord(1, row.values.data(), &refused, 2), kStoreFailed);
  EXPECT_EQ(refused, -1);
  EXPECT_EQ(IndexEntries(), 3);
  Row back(0, "", "");
  EXPECT_EQ(tables.ReadRecord(1, record, back.values.data(), 2), kStoreFailed);
  // The refused read left the slots alone: field 1 still holds the empty text from the
  // constructor, not "a".
  EXPECT_EQ(back.Text(1), "");
  ASSERT_EQ(tables.ReadRecord(1, record, back.values.data(), 3), kStoreDone);
  EXPECT_EQ(back.Text(2), "x");
  ASSERT_EQ(tables.InsertRecord(1, row.values.data(), &refused, 3), kStoreDone);
  EXPECT_EQ(IndexEntries(), 6);
}

} // namespace

namespace {

using namespace cdm;

// Adds tables 2 and 3, each with a number and a link field and eight records. The record at
// position i of records[table] holds the number i.
class CdmLinksTest : public CdmTablesTest {
protected:
  void SetUp() override {
    // The base has to run first: it opens the files and creates table 1, so the tables made here
    // get the numbers 2 and 3.
    CdmTablesTest::SetUp();
    const uint8_t header[] = {2, 0, 0, 0};
    const uint8_t types[] = {2, 4, 6, 0};  // a number and the link field
    ASSERT_EQ(tables.CreateTableEx(header, types), 2);
    ASSERT_EQ(tables.CreateTableEx(header, types), 3);
    for (int16_t table : {2, 3}) {
      for (int32_t i = 0; i < 8; ++i) {
        CdmVec* number = cdm_vec_new(1, 4);
        // Stays empty, so the records start without any link group.
        CdmVec* links = cdm_vec_new(1, 4);
        uint8_t bytes[4];
        PutI32(bytes, i);
        EXPECT_EQ(cdm_vec_append(number, 4, bytes), 1);
        CdmVec* values[] = {number, links};
        int32_t record = 0;
        EXPECT_EQ(tables.InsertRecord(table, values, &record), kStoreDone);
        records[table].push_back(record);
        cdm_vec_free(number);
        cdm_vec_free(links);
      }
    }
  }
  // Reads a record and returns the raw bytes of its link field, copied before the vectors are
  // freed. Empty means that the record has no links.
  std::vector<uint8_t> LinkField(int16_t table, int32_t record) {
    CdmVec* number = cdm_vec_new(1, 4);
    CdmVec* links = cdm_vec_new(1, 4);
    CdmVec* values[] = {number, links};
    EXPECT_EQ(tables.ReadRecord(table, record, values), kStoreDone);
    std::vector<uint8_t> bytes(links->data, links->data + links->count);
    cdm_vec_free(number);
    cdm_vec_free(links);
    return bytes;
  }
  std::map<int16_t, std::vector<int32_t>> records;
};

TEST_F(CdmLinksTest, LinkingMakesSortedGroupsBothWaysAndUnlinkingRemovesThem) {
  const int32_t a = records[2][0];
  const int32_t seven = records[3][7];
  const int32_t three = records[3][3];
  CdmVec* b = cdm_vec_new(4, 2);
  uint8_t bytes[8];
  // The two records are passed as 7 and then 3, so the expected group has to come from sorting and
  // not from the order of the input.
  PutI32(bytes, seven);
  PutI32(bytes + 4, three);
  ASSERT_EQ(cdm_vec_append(b, 2, bytes), 1);
  // Operation 1 links and operation 2, used below, unlinks. Link type 5 joins record a of table 2
  // to both records of table 3.
  ASSERT_EQ(tables.Link(1, 5, 2, a, 3, b), 1);
  // A group is its own length, the link type and the other table, two bytes each, then four bytes
  // per record: 6 + 2 * 4 = 14.
  std::vector<uint8_t> group(14);
  PutU16(group.data(), 14);
  PutI16(group.data() + 2, 5);
  PutI16(group.data() + 4, 3);
  PutI32(group.data() + 6, std::min(three, seven));
  PutI32(group.data() + 10, std::max(three, seven));
  EXPECT_EQ(LinkField(2, a), group);
  std::vector<uint8_t> reverse(10);
  PutU16(reverse.data(), 10);
  // The linked side stores the type negated, here -5, with table 2 and the single record a, which
  // makes 6 + 4 = 10 bytes.
  PutI16(reverse.data() + 2, -5);
  PutI16(reverse.data() + 4, 2);
  PutI32(reverse.data() + 6, a);
  EXPECT_EQ(LinkField(3, seven), reverse);
  CdmVec* value = cdm_vec_new(1, 16);
  const std::vector<uint8_t> field = LinkField(2, a);
  ASSERT_EQ(cdm_vec_append(value, static_cast<int32_t>(field.size()), field.data()), 1);
  CdmVec* found = cdm_vec_new(4, 1);
  int position = -1;
  EXPECT_EQ(StoreTables::FindLinkGroup(5, 3, value, found, &position), 1);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(found->count, 2);
  EXPECT_EQ(StoreTables::FindLinkGroup(6, 3, value, nullptr, &position), 0);
  // When no group matches, the position is the end of the field, behind the one group of 14 bytes.
  EXPECT_EQ(position, 14);
  // The group exists, but with neither a result vector nor a position to fill the call returns 0.
  EXPECT_EQ(StoreTables::FindLinkGroup(5, 3, value, nullptr, nullptr), 0);
  ASSERT_EQ(tables.Link(2, 5, 2, a, 3, b), 1);
  // Removing the last record of a group removes its six leading bytes too, so the field is empty
  // again on both sides.
  EXPECT_TRUE(LinkField(2, a).empty());
  EXPECT_TRUE(LinkField(3, three).empty());
  EXPECT_EQ(tables.Link(2, 5, 2, a, 3, b), 0);  // no such group any more
  EXPECT_EQ(tables.Link(1, 5, 1, 1, 3, b), 0);  // table 1 has no link field
  EXPECT_EQ(tables.Link(1, 5, 2, a, 3, nullptr), 0);
  cdm_vec_free(found);
  cdm_vec_free(value);
  cdm_vec_free(b);
}

} // namespace

}  // namespace cdmtablestest
