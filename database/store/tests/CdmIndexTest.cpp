// Index entries, their order by field type, table selection and the six
// search operators over a real index file and definition file.
#include "database/store/CdmIndex.h"

#include "database/store/CdmBytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace cdmindextest {

namespace {

using namespace cdm;

// Builds a real index file and a real definition file in a temporary directory and runs the index
// layer over them. The definition entries tell the layer the field types and composite keys of a
// table, so a table must be defined and selected before records are added. Adding a record writes
// one entry per field and one composite entry; searches then return record numbers, whose order is
// checked as well as their presence. Layer and tests share the index file's current position,
// which some tests move or read directly.
const std::vector<uint8_t> kEndMarker = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};

// Table 1: field 0 a fixed 4-byte long with an index, field 1 an indexed
// text; composite key 0 is (text, long).
const std::vector<uint8_t> kDefinition = {0, 0, 0, 0, 1, 0, 2, 0, 0, 1, 2, 0x44, 4, 0x40, 0x02, 1, 0, 0, 0};

// Owns a vector of one-byte elements and frees it at the end of the scope. A copy would hold the
// same pointer and free it a second time, so helpers take it by reference.
struct Vec {
  // Open to the tests, which free it and put in a vector of four-byte elements when they need a
  // list of record numbers.
  CdmVec* vector = cdm_vec_new(1, 1);
  Vec() = default;
  // Uses EXPECT_EQ because the ASSERT macros return from the function and cannot be used in a
  // constructor.
  explicit Vec(const std::vector<uint8_t>& bytes) { EXPECT_EQ(cdm_vec_append(vector, static_cast<int32_t>(bytes.size()), bytes.data()), 1); }
  // Stores the closing zero as part of the key, so "ab" gives three bytes.
  explicit Vec(const std::string& text) { EXPECT_EQ(cdm_vec_append(vector, static_cast<int32_t>(text.size() + 1), text.c_str()), 1); }
  ~Vec() { cdm_vec_free(vector); }
};

// Four bytes, low byte first: 7 becomes 07 00 00 00.
std::vector<uint8_t> Long(int32_t value) {
  std::vector<uint8_t> bytes(4);
  PutI32(bytes.data(), value);
  return bytes;
}

class CdmIndexTest : public ::testing::Test {
protected:
  // The definition has to be in its file before the table can be selected, and the selection has
  // to stand before a test adds entries.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const std::string idx = dir.filePath("B.idx").toStdString();
    const std::string def = dir.filePath("B.def").toStdString();
    // Both new files get the end marker as their closing entry. Its table number, in bytes 4 and
    // 5, is 7FFF, the largest a signed 16-bit number can hold.
    ASSERT_EQ(BtreeFile::Create(idx, kEndMarker), 0);
    ASSERT_EQ(BtreeFile::Create(def, kEndMarker), 0);
    // The order of index entries depends on field types, so the comparison comes from the layer;
    // definitions have a comparison of their own.
    ASSERT_EQ(index.Open(idx, layer.IndexCompare(), IndexEntrySize), 0);
    ASSERT_EQ(definitions.Open(def, CompareDefinitions, DefinitionEntrySize), 0);
    AddDefinition(kDefinition);
    ASSERT_TRUE(layer.SelectTable(1));
  }
  void AddDefinition(std::vector<uint8_t> entry) {
    // Find runs for the position it leaves, not for its result. It gets a longer copy, so the
    // entry to be inserted stays untouched whatever is written to the buffer.
    std::vector<uint8_t> probe = entry;
    probe.resize(1100);
    (void)definitions.Find(probe.data());
    ASSERT_EQ(definitions.Insert(entry.data()), 0);
  }
  // Writes the three entries of a record under table 1: the number as field 0, the text as field
  // 1, and composite key 0, which puts the text before the number.
  void Add(int32_t record, int32_t number, const std::string& text) {
    Vec value0(Long(number));
    Vec value1(text);
    // Ordered by field number, not by key component; the key's definition picks text first.
    CdmVec* values[] = {value0.vector, value1.vector};
    for (std::vector<uint8_t> entry : {layer.SingleEntry(1, 0, value0.vector, record), layer.SingleEntry(1, 1, value1.vector, record),
                                       layer.CompositeEntry(1, 0, values, record, 0)}) {
      std::vector<uint8_t> probe = entry;
      probe.resize(1100);
      (void)index.Find(probe.data());
      ASSERT_EQ(index.Insert(entry.data()), 0);
    }
  }
  // The count is in elements of four bytes, so record i starts at byte 4 * i.
  std::vector<int32_t> Records(const Vec& result) {
    std::vector<int32_t> records;
    for (int32_t i = 0; i < result.vector->count; ++i) records.push_back(GetI32(result.vector->data + 4 * i));
    return records;
  }
  // Drops the search's return code, so a search that finds nothing and one that is refused both
  // give an empty list.
  std::vector<int32_t> SearchField(SearchOp op, int field, const Vec& value) {
    Vec result;
    result.vector->elementSize = 4;
    result.vector->count = 0;
    cdm_vec_free(result.vector);
    // Record numbers take four bytes, so the one-byte vector that Vec starts with is exchanged.
    result.vector = cdm_vec_new(4, 1);
    (void)layer.SearchField(1, op, field, value.vector, result.vector);
    return Records(result);
  }

  QTemporaryDir dir;
  BtreeFile index;
  BtreeFile definitions;
  // Declared after the two files because it is built on them. Members are destroyed in reverse
  // order, so the layer goes before the files, and the files before their directory.
  IndexLayer layer{index, definitions};
};

TEST_F(CdmIndexTest, EntriesHoldTheExactBytes) {
  Vec number(Long(7));
  // Record 5, table 1, key 0 and the length 4 make an eight-byte head; the key data follows.
  EXPECT_EQ(layer.SingleEntry(1, 0, number.vector, 5), (std::vector<uint8_t>{5, 0, 0, 0, 1, 0, 0, 4, 7, 0, 0, 0}));
  Vec text(std::string("ab"));
  CdmVec* values[] = {number.vector, text.vector};
  // Composite key 0 is numbered 240. Its length 9 counts a length byte and three bytes of text,
  // then a length byte and four bytes of number. Head and data make 17 bytes, so a zero rounds the
  // entry to 18.
  EXPECT_EQ(layer.CompositeEntry(1, 0, values, 9, 0),
            (std::vector<uint8_t>{9, 0, 0, 0, 1, 0, 240, 9, 3, 'a', 'b', 0, 4, 7, 0, 0, 0, 0}));
  // With one component asked for, the number is left out and a zero byte follows the text. That
  // zero is counted, giving length 5; the 13 bytes are then rounded to 14.
  EXPECT_EQ(layer.CompositeEntry(1, 0, values, -1, 1),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 240, 5, 3, 'a', 'b', 0, 0, 0}));
  EXPECT_EQ(IndexEntrySize(kEndMarker.data()), 6);
  // Ten bytes, two for each of two fields, one for the component count and two for each of two
  // components make 19; definitions are not rounded to an even size.
  EXPECT_EQ(DefinitionEntrySize(kDefinition.data()), 19);
}

TEST_F(CdmIndexTest, AKeyPastItsByteLimitIsCutAfterItsLastWholeComponentAndStillFound) {
  // 1 + 252 bytes of text leave no room for the 1 + 4 of the number: the entry ends after the
  // text and takes a zero byte to an even size, as the search's own entry does.
  const std::string text(251, 'k');
  Vec number(Long(3));
  Vec value(text);
  CdmVec* values[] = {number.vector, value.vector};
  const std::vector<uint8_t> entry = layer.CompositeEntry(1, 0, values, 4, 0);
  // Eight bytes of head and 253 of key data make 261, rounded to 262. With the number the data
  // would be 258 bytes, more than the one-byte length can express.
  ASSERT_EQ(entry.size(), 262u);
  EXPECT_EQ(entry[7], 253);
  EXPECT_EQ(entry[8], 252);
  EXPECT_EQ(entry[261], 0);
  Add(4, 3, text);
  Add(5, 3, "kk");
  Vec result;
  cdm_vec_free(result.vector);
  result.vector = cdm_vec_new(4, 1);
  // The search builds its entry by the same cut, so it still equals the stored one although the
  // number is in neither.
  ASSERT_EQ(layer.Search(1, SearchOp::Equal, 0, values, result.vector, 0), 1);
  EXPECT_EQ(Records(result), (std::vector<int32_t>{4}));
}

// The two "greater" operators start at the highest key and go down to the bound, so 40, 30, 20
// give records 13, 10, 12. The "less" operators start at the lowest key and go up.
TEST_F(CdmIndexTest, OperatorsDeliverInKeyOrder) {
  Add(10, 30, "c");
  Add(11, 10, "a");
  Add(12, 20, "b");
  Add(13, 40, "d");
  Vec twenty(Long(20));
  EXPECT_EQ(SearchField(SearchOp::GreaterEqual, 0, twenty), (std::vector<int32_t>{13, 10, 12}));
  EXPECT_EQ(SearchField(SearchOp::Greater, 0, twenty), (std::vector<int32_t>{13, 10}));
  EXPECT_EQ(SearchField(SearchOp::Less, 0, twenty), (std::vector<int32_t>{11}));
  EXPECT_EQ(SearchField(SearchOp::LessEqual, 0, twenty), (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(SearchField(SearchOp::Equal, 0, twenty), (std::vector<int32_t>{12}));
  Vec five(Long(5));
  EXPECT_TRUE(SearchField(SearchOp::Less, 0, five).empty());
}

TEST_F(CdmIndexTest, CompositeSearchOnTheFirstComponentMatchesAll) {
  Add(1, 1, "same");
  Add(2, 2, "same");
  Add(3, 3, "other");
  Vec number(Long(0));
  Vec text(std::string("same"));
  CdmVec* values[] = {number.vector, text.vector};
  CdmVec* result = cdm_vec_new(4, 1);
  // The last argument limits the comparison to one component, the text, so the number 0 plays no
  // part and both records match. With 0 below, all components count and no record has the number
  // 0.
  EXPECT_EQ(layer.Search(1, SearchOp::Equal, 0, values, result, 1), 1);
  EXPECT_EQ(result->count, 2);
  result->count = 0;
  EXPECT_EQ(layer.Search(1, SearchOp::Equal, 0, values, result, 0), 0);
  cdm_vec_free(result);
}

// Stored low byte first, -5 begins with FB and 7 with 07, so comparing plain bytes would put them
// the wrong way round. The components must be compared by field type.
TEST_F(CdmIndexTest, CompositeNumbersOrderAsSignedNumbers) {
  Add(1, -5, "k");
  Add(2, 7, "k");
  Add(3, std::numeric_limits<int32_t>::max(), "k");
  // One above the minimum, because the minimum itself is the null marker of a long.
  Add(4, std::numeric_limits<int32_t>::min() + 1, "k");
  Add(5, 0, "j");
  Vec number(Long(-5));
  Vec text(std::string("k"));
  CdmVec* values[] = {number.vector, text.vector};
  Vec result;
  cdm_vec_free(result.vector);
  result.vector = cdm_vec_new(4, 1);
  ASSERT_EQ(layer.Search(1, SearchOp::GreaterEqual, 0, values, result.vector, 0), 1);
  EXPECT_EQ(Records(result), (std::vector<int32_t>{3, 2, 1}));
  result.vector->count = 0;
  ASSERT_EQ(layer.Search(1, SearchOp::Less, 0, values, result.vector, 0), 1);
  // Record 5 comes first although its number 0 is the larger one: its text "j" sorts before "k",
  // and numbers decide only between equal texts.
  EXPECT_EQ(Records(result), (std::vector<int32_t>{5, 4}));
  result.vector->count = 0;
  // The values array points at this vector, so changing its bytes changes the key of the next
  // search.
  PutI32(number.vector->data, 7);
  ASSERT_EQ(layer.Search(1, SearchOp::Equal, 0, values, result.vector, 0), 1);
  EXPECT_EQ(Records(result), (std::vector<int32_t>{2}));
}

TEST_F(CdmIndexTest, TextKeysKeepCaseAndMatchPrefixes) {
  Add(1, 1, "abc");
  Add(2, 2, "ABC");
  Add(3, 3, "abd");
  Add(4, 4, "b");
  EXPECT_EQ(SearchField(SearchOp::Equal, 1, Vec(std::string("abc"))), (std::vector<int32_t>{1}));
  EXPECT_EQ(SearchField(SearchOp::Equal, 1, Vec(std::string("ABC"))), (std::vector<int32_t>{2}));
  EXPECT_EQ(SearchField(SearchOp::Prefix, 1, Vec(std::string("b"))), (std::vector<int32_t>{4}));
  EXPECT_EQ(SearchField(SearchOp::Prefix, 1, Vec(std::string("abc"))), (std::vector<int32_t>{1}));
  // The lengths include the closing zero. Case decides only when the letters are otherwise equal,
  // so "ABC" still comes before "abd" below.
  EXPECT_LT(CompareText("abc", 4, "ABC", 4), 0);
  EXPECT_LT(CompareText("ABC", 4, "abd", 4), 0);
}

// Keys that differ from each other only in letter case or accent sort
// together: "abc" < "Abc" < "ABC" < "abd" < "ABD" < "ábe" < "abz". A prefix
// search returns every key with the prefix in its own case, in key order,
// however many keys of another case or accent lie between them.
struct PrefixCase {
  const char* prefix;
  // In the key order the search must deliver, not in order of number.
  std::vector<int32_t> records;
};

// GoogleTest finds this by the type's namespace and uses it to show a failing case; without it the
// raw bytes of the struct would be printed.
void PrintTo(const PrefixCase& item, std::ostream* out) { *out << '"' << item.prefix << '"'; }

// Records are numbered by their place in the fixture's key list. For "ab" the matches 2, 4, 7 and
// 10 are broken up by AB, Abc, ABC, ABD and the accented key, so a walk that ended at the first
// key without the prefix would lose some of them. The empty prefix returns all twelve and so shows
// the whole order, with Abc (6) before ABC (5).
const PrefixCase kPrefixCases[] = {
    {"ab", {2, 4, 7, 10}},
    {"AB", {3, 5, 8}},
    {"Ab", {6}},
    {"a", {1, 2, 4, 7, 10, 11}},
    {"\xc3\xa1", {9}},
    {"abd", {7}},
    {"ABD", {8}},
    {"b", {12}},
    {"", {1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12}},
    {"abx", {}},
    {"c", {}},
};

// Takes the parameter interface alone, since TestWithParam would bring in the test base class a
// second time.
class CdmIndexPrefixTest : public CdmIndexTest, public ::testing::WithParamInterface<PrefixCase> {
protected:
  void SetUp() override {
    CdmIndexTest::SetUp();
    // The accented literal is split because b and e are hex digits and would otherwise be read as
    // part of the escape before them.
    const char* keys[] = {"aa", "ab", "AB", "abc", "ABC", "Abc", "abd", "ABD", ("\xc3\xa1" "be"), "abz", "ac", "b"};
    for (int32_t record = 1; record <= 12; ++record) Add(record, record, keys[record - 1]);
  }
};

TEST_P(CdmIndexPrefixTest, ReturnsEveryKeyWithThePrefixInItsCase) {
  // The prefix vector carries a closing zero like any text, yet "ab" has to match "abc", so that
  // zero must not take part in the comparison.
  EXPECT_EQ(SearchField(SearchOp::Prefix, 1, Vec(std::string(GetParam().prefix))), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(CaseAndAccentNeighbours, CdmIndexPrefixTest, ::testing::ValuesIn(kPrefixCases));

TEST_F(CdmIndexTest, CountKeyCountsTheCompositeKeysEntriesAcrossLeaves) {
  EXPECT_EQ(layer.CountKey(1, 0), 0);
  // Every record also has two single-field entries, which sort before the composite key's.
  for (int32_t record = 1; record <= 1000; ++record) Add(record, record * 7 % 1000, "text " + std::to_string(record));
  // Makes sure the index has grown past a single leaf; otherwise the count would not cross from
  // one leaf to the next.
  ASSERT_GT(index.LevelCount(), 1);
  EXPECT_EQ(layer.CountKey(1, 0), 1000);
  EXPECT_EQ(layer.CountKey(1, 1), 0);
  EXPECT_EQ(layer.CountKey(2, 0), 0);
}

// Texts rise with the record number while numbers fall, so the composite key delivers records
// upwards and field 0 delivers them downwards.
TEST_F(CdmIndexTest, LongCollectionsKeepEveryRecordInKeyOrderAfterWhatTheListHeld) {
  constexpr int32_t kRecords = 3000;
  for (int32_t record = 1; record <= kRecords; ++record) {
    char text[16];
    // The leading zeros make text order agree with number order.
    std::snprintf(text, sizeof text, "t%05d", record);
    Add(record, -record, text);
  }
  ASSERT_GT(index.LevelCount(), 1);
  // The list's own element stays first; the collected records follow it, its room growing as they come.
  Vec all;
  cdm_vec_free(all.vector);
  all.vector = cdm_vec_new(4, 1);
  ASSERT_EQ(cdm_vec_append(all.vector, 1, Long(77).data()), 1);
  // Bounds without an entry leave both ends open, so the whole key is collected.
  ASSERT_EQ(layer.CollectBetween(1, 0, IndexLayer::Bound{}, IndexLayer::Bound{}, all.vector), 1);
  // With 77 at position 0, position n holds record n, which the slice further down uses.
  std::vector<int32_t> expected{77};
  for (int32_t record = 1; record <= kRecords; ++record) expected.push_back(record);
  EXPECT_EQ(Records(all), expected);
  // A bounded walk and an operator search deliver the records between their bounds, nothing more.
  Vec from(std::string("t01000"));
  Vec to(std::string("t02000"));
  Vec none(Long(0));
  CdmVec* lowValues[] = {none.vector, from.vector};
  CdmVec* highValues[] = {none.vector, to.vector};
  // One component and record -1 give an entry for the text alone; the number in the first slot is
  // not used.
  const std::vector<uint8_t> low = layer.CompositeEntry(1, 0, lowValues, -1, 1);
  const std::vector<uint8_t> high = layer.CompositeEntry(1, 0, highValues, -1, 1);
  Vec between;
  cdm_vec_free(between.vector);
  between.vector = cdm_vec_new(4, 1);
  // The lower bound is included and the upper one is not, so the walk gives records 1000 to 1999.
  ASSERT_EQ(layer.CollectBetween(1, 0, IndexLayer::Bound{low.data(), 1, true}, IndexLayer::Bound{high.data(), 1, false},
                                 between.vector),
            1);
  const std::vector<int32_t> middle(expected.begin() + 1000, expected.begin() + 2000);
  EXPECT_EQ(Records(between), middle);
  Vec below(Long(-2001));
  std::vector<int32_t> lowest;
  // The lowest number is -3000, so the walk begins at record 3000 and ends at 2001.
  for (int32_t record = kRecords; record >= 2001; --record) lowest.push_back(record);
  EXPECT_EQ(SearchField(SearchOp::LessEqual, 0, below), lowest);
}

TEST_F(CdmIndexTest, FirstLastAndCurrentEntry) {
  Add(1, 5, "x");
  Add(2, 9, "y");
  Vec value;
  ASSERT_TRUE(layer.First(1, 0, value.vector));
  EXPECT_EQ(GetI32(value.vector->data), 5);
  ASSERT_TRUE(layer.Last(1, 0, value.vector));
  EXPECT_EQ(GetI32(value.vector->data), 9);
  int16_t table = 0;
  int key = -1;
  int32_t record = 0;
  // Last left the index at the final entry of field 0, which is what this call describes. The key
  // value is not wanted, so null is passed for it.
  EXPECT_EQ(layer.CurrentEntry(&table, &key, nullptr, &record), 1);
  EXPECT_EQ(table, 1);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(record, 2);
  // At the end marker there is no entry to describe, so the call gives 0.
  ASSERT_TRUE(index.ToEnd());
  EXPECT_EQ(layer.CurrentEntry(&table, &key, nullptr, &record), 0);
  EXPECT_FALSE(layer.First(1, 7, nullptr));
}

TEST_F(CdmIndexTest, AnEmptyKeyIsTheFirstEntryOfItsKeyAndFirstPositioningFindsIt) {
  Add(1, 5, "b");
  // An entry of field 1 with no key data, as a record whose text vector is empty gives.
  Vec empty;
  // The entry is built by hand because Add stores at least the closing zero of a text. Without key
  // data it is just the eight-byte head with length 0.
  std::vector<uint8_t> entry = layer.SingleEntry(1, 1, empty.vector, 2);
  ASSERT_EQ(entry, (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 1, 0}));
  std::vector<uint8_t> probe = entry;
  probe.resize(1100);
  (void)index.Find(probe.data());
  ASSERT_EQ(index.Insert(entry.data()), 0);
  Add(3, 6, "a");
  // Starts with content, so the count of 0 below shows that First emptied it.
  Vec value(std::string("z"));
  ASSERT_TRUE(layer.First(1, 1, value.vector));
  EXPECT_EQ(value.vector->count, 0);
  int32_t record = 0;
  ASSERT_EQ(layer.CurrentEntry(nullptr, nullptr, nullptr, &record), 1);
  EXPECT_EQ(record, 2);
  // The empty key sorts below every key of field 1, so a search for keys below "a" finds only it.
  EXPECT_EQ(SearchField(SearchOp::Less, 1, Vec(std::string("a"))), (std::vector<int32_t>{2}));
}

TEST_F(CdmIndexTest, UnknownOrDamagedTablesAreNotSelected) {
  EXPECT_FALSE(layer.SelectTable(2));
  // The failed selection also drops table 1, which SetUp had selected.
  EXPECT_FALSE(layer.HasSelection());
  CdmVec* result = cdm_vec_new(4, 1);
  Vec number(Long(1));
  EXPECT_EQ(layer.SearchField(2, SearchOp::Equal, 0, number.vector, result), 0);
  EXPECT_EQ(layer.SearchField(1, SearchOp::Equal, 0, number.vector, nullptr), 0);
  cdm_vec_free(result);
  // A key component naming field 9 of a two-field table.
  AddDefinition({0, 0, 0, 0, 3, 0, 2, 0, 0, 1, 2, 4, 4, 0, 0x01, 9, 0});
  // The entry could be inserted; the field number is checked against the field count when the
  // table is selected.
  EXPECT_FALSE(layer.SelectTable(3));
  EXPECT_TRUE(layer.SelectTable(1));
}

// Table 2 with one key of one field: field 0, or field 1 once rewritten.
const std::vector<uint8_t> kSecondTable = {0, 0, 0, 0, 2, 0, 2, 0, 0, 1, 2, 0x44, 4, 0x40, 0x01, 0, 0};
// Differs from kSecondTable in the key's field number alone. The size is the same, so one can
// overwrite the other in place.
const std::vector<uint8_t> kSecondTableRekeyed = {0, 0, 0, 0, 2, 0, 2, 0, 0, 1, 2, 0x44, 4, 0x40, 0x01, 1, 0};

// Joins the fields of all keys of the selected table in component order; for table 1 that is 1, 0.
std::vector<int> KeyFields(const IndexLayer& layer) {
  std::vector<int> fields;
  for (const TableDefinition::Key& key : layer.Current().keys)
    fields.insert(fields.end(), key.fields.begin(), key.fields.end());
  return fields;
}

TEST_F(CdmIndexTest, SwitchingTablesGivesEachItsOwnDefinitionUntilOneIsRewritten) {
  AddDefinition(kSecondTable);
  // Repeats the switch so that later rounds select tables that were already read once.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(layer.SelectTable(2));
    EXPECT_EQ(KeyFields(layer), std::vector<int>{0});
    ASSERT_TRUE(layer.SelectTable(1));
    EXPECT_EQ(layer.Current().table, 1);
    EXPECT_EQ(KeyFields(layer), (std::vector<int>{1, 0}));
  }
  // Table 2 rewritten in place while another is selected, then while it is.
  for (const bool whileSelected : {false, true}) {
    ASSERT_TRUE(layer.SelectTable(whileSelected ? 2 : 1));
    // The probe holds the new key field while the file still holds the old one. It is found all
    // the same, so the key fields take no part in the definitions' order.
    std::vector<uint8_t> probe = whileSelected ? kSecondTable : kSecondTableRekeyed;
    probe.resize(1100);
    ASSERT_EQ(definitions.Find(probe.data()), 0);
    ASSERT_TRUE(definitions.WriteCurrent((whileSelected ? kSecondTable : kSecondTableRekeyed).data()));
    ASSERT_TRUE(layer.SelectTable(1));
    ASSERT_TRUE(layer.SelectTable(2));
    // The first pass moves the key to field 1 and the second moves it back to field 0. A
    // definition kept from before the rewrite would show the other number.
    EXPECT_EQ(KeyFields(layer), std::vector<int>{whileSelected ? 0 : 1}) << whileSelected;
  }
}

} // namespace

}  // namespace cdmindextest
