// Tables and records of a store with their index entries and unique keys.
#include "database/store/CdmTables.h"

#include "database/store/CdmBytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using namespace cdm;

const std::vector<uint8_t> kEndMarker = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};

class CdmTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.filePath("B").toStdString();
    ASSERT_EQ(BtreeFile::Create(base + ".idx", kEndMarker), 0);
    ASSERT_EQ(BtreeFile::Create(base + ".def", kEndMarker), 0);
    ASSERT_EQ(index.Open(base + ".idx", layer.IndexCompare(), IndexEntrySize), 0);
    ASSERT_EQ(definitions.Open(base + ".def", CompareDefinitions, DefinitionEntrySize), 0);
    ASSERT_TRUE(data.Open(base + ".dat", base + ".inf"));
    // Fields: 0 long, unique index; 1 text, plain index; 2 text, no index.
    // Composite key 0, unique: (text 1, text 2).
    const uint8_t header[] = {3, 0, 0, 1};
    const uint8_t types[] = {2, 0xC4, 4, 0x40, 4, 0};
    const uint8_t counts[] = {0x82};
    const uint8_t components[] = {1, 0, 2, 0};
    ASSERT_EQ(tables.CreateTable(header, types, counts, components), 1);
  }
  struct Row {
    std::vector<CdmVec*> values;
    Row(int32_t number, const std::string& a, const std::string& b) {
      values = {cdm_vec_new(1, 4), cdm_vec_new(1, 4), cdm_vec_new(1, 4)};
      uint8_t bytes[4];
      PutI32(bytes, number);
      EXPECT_EQ(cdm_vec_append(values[0], 4, bytes), 1);
      EXPECT_EQ(cdm_vec_append(values[1], static_cast<int32_t>(a.size() + 1), a.c_str()), 1);
      EXPECT_EQ(cdm_vec_append(values[2], static_cast<int32_t>(b.size() + 1), b.c_str()), 1);
    }
    ~Row() {
      for (CdmVec* vector : values) cdm_vec_free(vector);
    }
    std::string Text(int field) const { return reinterpret_cast<const char*>(values[static_cast<size_t>(field)]->data); }
  };
  int Insert(int32_t number, const std::string& a, const std::string& b, int32_t* record) {
    Row row(number, a, b);
    return tables.InsertRecord(1, row.values.data(), record);
  }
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
  EXPECT_EQ(tables.CreateTable(header, types, nullptr, nullptr), 4);
  uint8_t readHeader[4] = {};
  uint8_t readTypes[6] = {};
  ASSERT_EQ(tables.ReadTableDef(1, readHeader, readTypes), 1);
  EXPECT_EQ(std::vector<uint8_t>(readHeader, readHeader + 4), (std::vector<uint8_t>{3, 0, 0, 1}));
  EXPECT_EQ(std::vector<uint8_t>(readTypes, readTypes + 6), (std::vector<uint8_t>{2, 0xC4, 4, 0x40, 4, 0}));
  EXPECT_EQ(tables.ReadTableDef(9, readHeader, readTypes), 0);
  const uint8_t badBase[] = {1, 0, 1, 0};
  EXPECT_EQ(tables.CreateTable(badBase, types, nullptr, nullptr), 0);
  const uint8_t tooMany[] = {0x01, 0x01, 0, 0};  // 257 fields
  std::vector<uint8_t> manyTypes(514, 0);
  EXPECT_EQ(tables.CreateTableEx(tooMany, manyTypes.data()), 0);
}

TEST_F(CdmTablesTest, DuplicateUniqueKeysLeaveNothingBehind) {
  int32_t first = 0;
  ASSERT_EQ(Insert(1, "a", "x", &first), kStoreDone);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(IndexEntries(), 3);
  int32_t record = 0;
  EXPECT_EQ(Insert(1, "b", "y", &record), kStoreDuplicate);  // unique field 0
  EXPECT_EQ(record, -1);
  EXPECT_EQ(Insert(2, "a", "x", &record), kStoreDuplicate);  // unique composite key
  EXPECT_EQ(IndexEntries(), 3);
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
  CdmVec* values[] = {nullptr, change.values[1], nullptr};
  ASSERT_EQ(tables.UpdateRecord(1, record, values), kStoreDone);
  Row back(0, "", "");
  ASSERT_EQ(tables.ReadRecord(1, record, back.values.data()), kStoreDone);
  EXPECT_EQ(GetI32(back.values[0]->data), 1);
  EXPECT_EQ(back.Text(1), "c");
  EXPECT_EQ(back.Text(2), "x");
  CdmVec* result = cdm_vec_new(4, 1);
  EXPECT_EQ(layer.SearchField(1, SearchOp::Equal, 1, change.values[1], result), 1);
  EXPECT_EQ(GetI32(result->data), record);
  cdm_vec_free(result);
  EXPECT_EQ(IndexEntries(), 6);
  Row clash(2, "", "");
  CdmVec* clashing[] = {clash.values[0], nullptr, nullptr};
  EXPECT_EQ(tables.UpdateRecord(1, record, clashing), kStoreDuplicate);
  ASSERT_EQ(tables.ReadRecord(1, record, back.values.data()), kStoreDone);
  EXPECT_EQ(GetI32(back.values[0]->data), 1);
  CdmVec* same[] = {nullptr, nullptr, nullptr};
  EXPECT_EQ(tables.UpdateRecord(1, record, same), kStoreDone);
  EXPECT_EQ(IndexEntries(), 6);
}

TEST_F(CdmTablesTest, DeleteRemovesEntriesAndRefusesWrongValues) {
  int32_t record = 0;
  ASSERT_EQ(Insert(1, "a", "x", &record), kStoreDone);
  Row wrong(5, "a", "x");
  EXPECT_EQ(tables.DeleteRecord(1, record, wrong.values.data()), kStoreFailed);
  Row back(0, "", "");
  EXPECT_EQ(tables.ReadRecord(1, record, back.values.data()), kStoreDone);
  ASSERT_EQ(tables.DeleteRecord(1, record, nullptr), kStoreDone);
  EXPECT_EQ(IndexEntries(), 0);
  EXPECT_EQ(tables.ReadRecord(1, record, back.values.data()), kStoreFailed);
  EXPECT_EQ(tables.DeleteRecord(7, record, nullptr), kStoreFailed);
}

} // namespace
