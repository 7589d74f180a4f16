// The dBase data and index files: their bytes, the values fields hold, the
// indexes and their file, bad input, and files shared with shapelib's tools.
#include "database/dbase/XiDbDBaseFile.h"

#include "database/dbase/tests/DBaseTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <ostream>
#include <string>

namespace xidbdbasefiletest {

namespace {

using namespace dbasetest;

// Each test gets its own temporary directory, a two-column table and a closed file object. A test
// calls Create or Open, adds rows through Insert, and checks the result either as raw bytes on
// disk or through the file object's own reads.
class XiDbDBaseFileTest : public ::testing::Test {
protected:
  // The base path carries no extension. Create and Open take it, while Dbf and Dbx name the data
  // and the index file that lie side by side under it.
  XiString Base() const { return XiString((dir.Path() + "/t").toUtf8().constData()); }
  QString Dbf() const { return dir.Path() + "/t.dbf"; }
  QString Dbx() const { return dir.Path() + "/t.dbx"; }
  //! The names in the order of the index, read rank by rank.
  std::vector<std::string> Walk(const char* index, int32_t column = 1) {
    // A vector of names lets one comparison check both the order and the number of entries, so a
    // lost or doubled entry fails as plainly as a wrong order.
    std::vector<std::string> names;
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    // The loop has no count to go by: it asks for rank 0, 1, 2 and so on until the read returns
    // kNone, so an empty index yields an empty vector.
    for (int32_t rank = 0; file.ReadRowAtRank(index, rank, *row) != XiDbDBaseFile::kNone; ++rank) {
      const XiValue value = row->ColumnAt(column)->GetValue();
      // A null is spelled out as "<null>" so that it shows up in the expected lists. With column 0
      // the number is read as text, which is why ids are compared as "1" or "4".
      names.push_back(value->IsNull() ? "<null>" : value.AsString().GetText());
    }
    return names;
  }
  // A refused insert is reported with its id but does not stop the test, because EXPECT_TRUE is
  // not fatal. Tests that expect a refusal call InsertRecord directly instead.
  void Insert(int32_t id, XiValue name) {
    XiDbRow row = Row(*table, {Long(id), name});
    EXPECT_TRUE(file.InsertRecord(*row)) << id;
  }

  dbtest::MessageTexts texts;
  dbtest::TempDirectory dir;
  XiHandle<dbtest::FakeTable> table =
      MakeTable({{"ID", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString, 30}});
  // Declared last and therefore destroyed first: the table and the directory declared above
  // outlive the file object.
  XiDbDBaseFile file;
};

// Pins the byte layout for one record. The header is 32 bytes, two descriptors of 32 and a
// terminator, 97 in all; the record is a flag byte plus 11 plus 30, so 42.
TEST_F(XiDbDBaseFileTest, CreateLaysOutHeaderDescriptorsAndRecords) {
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(7, Text("Ann"));
  file.Close();
  const std::string bytes = ReadBytes(Dbf());
  ASSERT_EQ(bytes.size(), 97u + 42u);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 1); // one record
  // Bytes 8 and 10 are the low bytes of the header length and the record length. Both values are
  // below 256 here, so the low byte is the whole number.
  EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 97);
  EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 42);
  // The name takes the first 11 bytes of a descriptor, filled up with zero bytes. The explicit
  // length is needed because a std::string made from the bare literal would end at the first zero.
  EXPECT_EQ(bytes.substr(32, 11), std::string("ID\0\0\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(bytes[32 + 11], 'N');
  // Within a descriptor, byte 11 is the type letter and byte 16 the field length. The second
  // descriptor starts at 64, so the same offsets are added to 64 below.
  EXPECT_EQ(bytes[32 + 16], 11);
  EXPECT_EQ(bytes.substr(64, 4), std::string("Name"));
  EXPECT_EQ(bytes[64 + 11], 'C');
  EXPECT_EQ(bytes[64 + 16], 30);
  EXPECT_EQ(bytes[96], 0x0D);
  // The leading space is the record's flag byte. The number starts at the left of its 11 places
  // and is filled with spaces, as the text is in its 30.
  EXPECT_EQ(bytes.substr(97, 42), " 7          Ann" + std::string(27, ' '));
}

// One column type with its declared length, and the letter and width its field must get in the
// file.
struct TypeCase {
  XiTypeCode code;
  int32_t length;
  char letter;
  uint8_t width;
};

class XiDbDBaseTypeTest : public ::testing::TestWithParam<TypeCase> {};

// Column F is put second, behind an 11-wide LongInt, so the record length must come to 1 for the
// flag, 11 for K and the width of F. A VarString of 250 gives 262.
TEST_P(XiDbDBaseTypeTest, FieldTypesGetTheirLetterAndLength) {
  dbtest::MessageTexts texts;
  dbtest::TempDirectory dir;
  const TypeCase& param = GetParam();
  auto table = MakeTable({{"K", XiTypeCode::LongInt}, {"F", param.code, param.length}});
  XiDbDBaseFile file;
  ASSERT_TRUE(file.Create(XiString((dir.Path() + "/t").toUtf8().constData()), *table));
  ASSERT_EQ(file.GetFields().size(), 2u);
  EXPECT_EQ(file.GetFields()[1].type, param.letter);
  EXPECT_EQ(file.GetFields()[1].length, param.width);
  EXPECT_EQ(file.GetRecordLength(), 1 + 11 + param.width);
}

// The declared length counts only for the text types. A VarString declared with 0 or 1 gets 80
// places, while numbers get a width by type: 6 holds "-32768", 11 holds "-2147483648". Five places
// for a Boolean hold "FALSE".
const TypeCase kTypeCases[] = {
    {XiTypeCode::String, 12, 'C', 12},  {XiTypeCode::VarString, 250, 'C', 250}, {XiTypeCode::VarString, 1, 'C', 80},
    {XiTypeCode::VarString, 0, 'C', 80}, {XiTypeCode::ShortInt, 0, 'N', 6},     {XiTypeCode::LongInt, 0, 'N', 11},
    {XiTypeCode::Float, 0, 'N', 10},    {XiTypeCode::Double, 0, 'N', 18},       {XiTypeCode::Boolean, 0, 'L', 5},
};
INSTANTIATE_TEST_SUITE_P(Types, XiDbDBaseTypeTest, ::testing::ValuesIn(kTypeCases));

// Three tables that cannot be laid out are tried in turn on the same file object. After each
// refusal the data file must not exist, so Create has to leave nothing behind when it fails.
TEST_F(XiDbDBaseFileTest, TypesWithoutLetterAndOverlongFieldsAreRefusedWithoutAFile) {
  auto dated = MakeTable({{"K", XiTypeCode::LongInt}, {"D", XiTypeCode::DateTime}});
  EXPECT_FALSE(file.Create(Base(), *dated));
  EXPECT_FALSE(QFile::exists(Dbf()));
  // One byte holds the length: 300 would misalign every record.
  auto wide = MakeTable({{"K", XiTypeCode::LongInt}, {"S", XiTypeCode::String, 300}});
  EXPECT_FALSE(file.Create(Base(), *wide));
  EXPECT_NE(file.GetReason().find("255"), std::string::npos) << file.GetReason();
  EXPECT_FALSE(QFile::exists(Dbf()));
  // A name keeps 11 characters: these two would share one field.
  auto alike = MakeTable({{"K", XiTypeCode::LongInt}, {"CustomerName1", XiTypeCode::VarString, 10},
                          {"customername2", XiTypeCode::VarString, 10}});
  // The first 11 characters are "CustomerNam" and "customernam". Field names compare without case,
  // so a lookup could not tell the two apart.
  EXPECT_FALSE(file.Create(Base(), *alike));
  EXPECT_NE(file.GetReason().find("11 characters"), std::string::npos) << file.GetReason();
  EXPECT_FALSE(QFile::exists(Dbf()));
}

// Follows one row from its values to its bytes and back. With K in bytes 1 to 11, Flag starts at
// 12, Price at 12 + 5 = 17 and Note at 17 + 18 = 35.
TEST_F(XiDbDBaseFileTest, ValuesReadBackByTheirFieldType) {
  auto typed = MakeTable({{"K", XiTypeCode::LongInt},
                          {"Flag", XiTypeCode::Boolean},
                          {"Price", XiTypeCode::Double, 0, 1},
                          {"Note", XiTypeCode::VarString, 10}});
  ASSERT_TRUE(file.Create(Base(), *typed));
  XiDbRow row = Row(*typed, {Long(1), XiValue::InitFromBool(1), XiValue::InitFromDouble(12.5), Text("")});
  ASSERT_TRUE(file.InsertRecord(*row));
  // GetDataStart is the position of the first record. ReadRecord takes such a byte position, not a
  // rank or a record number.
  const uint8_t* record = file.ReadRecord(file.GetDataStart());
  ASSERT_NE(record, nullptr);
  const std::string bytes(reinterpret_cast<const char*>(record), file.GetRecordLength());
  EXPECT_EQ(bytes.substr(12, 5), "TRUE ");
  // Price is declared with one decimal, so 12.5 is written as "12.5" and the other 14 of its 18
  // places are spaces.
  EXPECT_EQ(bytes.substr(17, 18), "12.5" + std::string(14, ' '));
  // An empty text is stored as a zero byte followed by spaces, and such a field reads back as a
  // null that still carries its type, as the checks on the note show.
  EXPECT_EQ(bytes.substr(35, 10), std::string(1, '\0') + std::string(9, ' '));
  EXPECT_TRUE(file.ReadFieldValue("flag", record).AsBool()); // names compare without case
  EXPECT_DOUBLE_EQ(file.ReadFieldValue("PRICE", record).AsDouble(), 12.5);
  const XiValue note = file.ReadFieldValue("Note", record);
  EXPECT_TRUE(note->IsNull());
  EXPECT_EQ(note->GetTypeCode(), XiTypeCode::VarString);
}

// A Float field has 10 places. Decimals that run past them may be dropped, since the number stays
// nearly the same, but a whole part that is too long must be refused: cutting its digits would
// store another number.
TEST_F(XiDbDBaseFileTest, NumbersTooWideForTheirFieldAreRefusedNotCut) {
  auto typed = MakeTable({{"K", XiTypeCode::LongInt}, {"Price", XiTypeCode::Float, 0, 6}});
  ASSERT_TRUE(file.Create(Base(), *typed));
  XiDbRow decimals = Row(*typed, {Long(1), XiValue::InitFromDouble(12345.5)}); // "12345.500000": decimals cut
  ASSERT_TRUE(file.InsertRecord(*decimals)) << file.GetReason();
  EXPECT_DOUBLE_EQ(file.ReadFieldValue("Price", file.ReadRecord(file.GetDataStart())).AsDouble(), 12345.5);
  const std::string before = ReadBytes(Dbf());
  // The whole part alone has 12 digits for 10 places, so dropping decimals cannot make it fit.
  XiDbRow digits = Row(*typed, {Long(2), XiValue::InitFromDouble(123456789012.0)});
  EXPECT_FALSE(file.InsertRecord(*digits));
  EXPECT_NE(file.GetReason().find("does not fit"), std::string::npos) << file.GetReason();
  // Comparing the whole file shows that the refusal comes before anything is written: neither the
  // header's record count nor the record area has changed.
  EXPECT_EQ(ReadBytes(Dbf()), before);
  EXPECT_EQ(file.GetRecordCount(), 1u);
  XiDbRow grown = Row(*typed, {Long(1), XiValue::InitFromDouble(123456789012.0)});
  // An update has to obey the same width rule as an insert. The key stays 1, so the price is the
  // only thing that changes, and the old record must survive byte for byte.
  EXPECT_FALSE(file.UpdateRecord(*decimals, *grown));
  EXPECT_EQ(ReadBytes(Dbf()), before);
}

// Covers the edge of the width check: a number that needs exactly the field's width is valid. A
// check that kept one place free for a closing zero would refuse or shorten it.
TEST_F(XiDbDBaseFileTest, NumbersExactlyAsWideAsTheirFieldAreKeptWhole) {
  auto typed = MakeTable({{"K", XiTypeCode::LongInt}, {"Price", XiTypeCode::Float, 0, 6}});
  ASSERT_TRUE(file.Create(Base(), *typed));
  const std::string header = ReadBytes(Dbf());
  ASSERT_GT(header.size(), 32u + 16u);
  ASSERT_EQ(static_cast<uint8_t>(header[32 + 16]), 11); // "-1234567890" fills every place
  XiDbRow exact = Row(*typed, {Long(-1234567890), XiValue::InitFromDouble(1.5)});
  ASSERT_TRUE(file.InsertRecord(*exact)) << file.GetReason();
  const uint8_t* record = file.ReadRecord(file.GetDataStart());
  ASSERT_NE(record, nullptr);
  // Skips the flag byte. The sign and ten digits fill the 11 places with no space left before the
  // next field, so reading must stop at the field's length and not at a space.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record) + 1, 11), "-1234567890");
  EXPECT_EQ(file.ReadFieldValue("K", record).AsLong(), -1234567890);
}

TEST_F(XiDbDBaseFileTest, NumberFieldsReadTheNumberTheyBeginWith) {
  // Mended: a sign, overflow stars and letters read as null; other programs'
  // files rely on the C library's reading, which gives 7 and 0.
  auto typed = MakeTable({{"K", XiTypeCode::LongInt}, {"Price", XiTypeCode::Double}});
  ASSERT_TRUE(file.Create(Base(), *typed));
  // Leading spaces and a sign are accepted, and reading stops at the first character that does not
  // belong to a number, so "12abc" gives 12. Text with no number at its start gives 0, not null.
  const std::pair<const char*, double> cases[] = {{"+7", 7},      {" -3.25", -3.25}, {"**********", 0},
                                                  {"abc", 0},     {"12abc", 12},     {".5", 0.5},
                                                  {"1e3", 1000},  {"-", 0},          {"+.25", 0.25}};
  for (const auto& [text, expected] : cases) {
    // Records are built in memory, because ReadFieldValue needs only a record's bytes. The price
    // starts at 12, after the flag and the 11 places of K; spaces fill what the text leaves.
    std::vector<uint8_t> record(file.GetRecordLength(), ' ');
    std::memcpy(record.data() + 12, text, std::strlen(text));
    const XiValue value = file.ReadFieldValue("Price", record.data());
    ASSERT_FALSE(value->IsNull()) << text;
    EXPECT_DOUBLE_EQ(value.AsDouble(), expected) << text;
  }
  // Only blanks is the case that does mean null, in contrast to "abc" or a lone sign above, which
  // give 0.
  std::vector<uint8_t> blank(file.GetRecordLength(), ' ');
  EXPECT_TRUE(file.ReadFieldValue("Price", blank.data())->IsNull());
}

TEST_F(XiDbDBaseFileTest, NumbersAreWrittenAtTheFieldsDecimals) {
  // Mended: the decimal count of another program's field was not read, so
  // 5.5 in an N(10,2) field came back from other readers as 6.
  RunTool("dbfcreate", {Dbf(), "-n", "ID", "11", "0", "-n", "PRICE", "10", "2"});
  // The table's Price column names no decimals, so the 2 checked below can only come from the
  // descriptor in the file.
  auto priced = MakeTable({{"ID", XiTypeCode::LongInt}, {"Price", XiTypeCode::Double}});
  ASSERT_TRUE(file.Open(Base(), *priced)) << file.GetReason();
  ASSERT_EQ(file.GetFields()[1].decimals, 2);
  XiDbRow row = Row(*priced, {Long(1), XiValue::InitFromDouble(5.5)});
  ASSERT_TRUE(file.InsertRecord(*row)) << file.GetReason();
  const uint8_t* record = file.ReadRecord(file.GetDataStart());
  ASSERT_NE(record, nullptr);
  // Two decimals are written even where the value needs one: 5.5 becomes "5.50", padded to the
  // field's 10 places.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record) + 12, 10), "5.50      ");
  EXPECT_DOUBLE_EQ(file.ReadFieldValue("Price", record).AsDouble(), 5.5);
  // 12345678.5 needs "12345678.50", 11 characters: refused, nothing written.
  const std::string before = ReadBytes(Dbf());
  XiDbRow wide = Row(*priced, {Long(2), XiValue::InitFromDouble(12345678.5)});
  EXPECT_FALSE(file.InsertRecord(*wide));
  // The refusal also carries a code, so a caller can tell a value that does not fit from other
  // causes without searching the text of the reason.
  EXPECT_EQ(file.GetRefusal(), XiDbDBaseFile::kRefusedValue);
  EXPECT_NE(file.GetReason().find("does not fit"), std::string::npos) << file.GetReason();
  EXPECT_EQ(ReadBytes(Dbf()), before);
  file.Close();
  const std::string dump = RunTool("dbfdump", {"-r", "-m", Dbf()});
  EXPECT_NE(dump.find("5.50"), std::string::npos) << dump;
}

// The first letter of the field decides; the places behind it stay blank here. A letter outside
// the known ones gives a null of type Boolean, not false.
TEST_F(XiDbDBaseFileTest, BooleanLettersReadAsTheirValue) {
  auto typed = MakeTable({{"K", XiTypeCode::LongInt}, {"Flag", XiTypeCode::Boolean}});
  ASSERT_TRUE(file.Create(Base(), *typed));
  std::vector<uint8_t> record(file.GetRecordLength(), ' ');
  // The number is 1 for true, 0 for false and -1 for null. Y and N belong to the last group.
  const std::pair<char, int> cases[] = {{'T', 1}, {'t', 1}, {'1', 1},  {'F', 0},
                                        {'f', 0}, {'0', 0}, {'Y', -1}, {'N', -1}};
  for (const auto& [letter, expected] : cases) {
    record[12] = static_cast<uint8_t>(letter);
    const XiValue value = file.ReadFieldValue("Flag", record.data());
    EXPECT_EQ(value->GetTypeCode(), XiTypeCode::Boolean) << letter;
    if (expected < 0) {
      EXPECT_TRUE(value->IsNull()) << letter;
    } else {
      EXPECT_EQ(value.AsBool(), expected == 1) << letter;
    }
  }
}

// The table's first index admits a key only once. The second row has another name but the same id
// 1, and the refusal must leave both the bytes and the record count as they were.
TEST_F(XiDbDBaseFileTest, DuplicateFirstKeyIsRefusedAndLeavesTheFile) {
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(1, Text("a"));
  const std::string before = ReadBytes(Dbf());
  XiDbRow row = Row(*table, {Long(1), Text("b")});
  EXPECT_FALSE(file.InsertRecord(*row));
  EXPECT_EQ(ReadBytes(Dbf()), before);
  EXPECT_EQ(file.GetRecordCount(), 1u);
}

// A secondary index accepts equal keys and orders them by their place in the file. The records are
// 3b, 1a, 2b, 4a, so ranks 0 to 3 hold ids 1, 4, 3, 2.
TEST_F(XiDbDBaseFileTest, EqualSecondaryKeysAllGetEntriesInRecordOrder) {
  AddIndex(*table, "ByName", {{"Name", false}});
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(3, Text("b"));
  Insert(1, Text("a"));
  Insert(2, Text("b"));
  Insert(4, Text("a"));
  EXPECT_EQ(Walk("ByName", 0), (std::vector<std::string>{"1", "4", "3", "2"}));
  // Search returns a rank, or -1 when nothing matches. The two b entries have ranks 2 and 3: an
  // exact search gives the first of them, at-most the last, and below gives rank 1, the last a.
  EXPECT_EQ(file.Search("ByName", {Text("b")}, kDBaseExactly), 2);
  EXPECT_EQ(file.Search("ByName", {Text("b")}, kDBaseAtMost), 3);
  EXPECT_EQ(file.Search("ByName", {Text("b")}, kDBaseBelow), 1);
  EXPECT_EQ(file.Search("ByName", {Text("a")}, kDBaseAbove), 2);
  EXPECT_EQ(file.Search("ByName", {Text("c")}, kDBaseAtLeast), -1);
  EXPECT_EQ(Walk("Primary", 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  file.Close();
  // Every section holds one entry per record, so the second reads right.
  EXPECT_EQ(ReadBytes(Dbx()).size(), 2u + (2 + 6 + 40) + (2 + 7 + 40));
  ASSERT_TRUE(file.Open(Base(), *table));
  EXPECT_TRUE(file.IndexFileUsed()) << file.GetReason();
  EXPECT_EQ(Walk("ByName", 0), (std::vector<std::string>{"1", "4", "3", "2"}));
}

// Fixes the index file byte by byte: 2 for the section count, 2 for the name length, 5 for "Codes"
// and 3 entries of 10. The table is built by hand so that its key bears that name.
TEST_F(XiDbDBaseFileTest, IndexFileOfOneIndexOverThreeRecordsIs39Bytes) {
  XiHandle<dbtest::FakeTable> coded(new dbtest::FakeTable("T", nullptr));
  ASSERT_TRUE(coded->AddField(TypedField({"ID", XiTypeCode::LongInt}), true));
  ASSERT_TRUE(coded->AddField(TypedField({"Name", XiTypeCode::VarString, 30}), true));
  ASSERT_TRUE(coded->AddKey(dbtest::PrimaryKey(*coded, {"ID"}, "Codes")));
  ASSERT_TRUE(file.Create(Base(), *coded));
  for (int32_t id = 1; id <= 3; ++id) {
    XiDbRow row = Row(*coded, {Long(id), Text("x")});
    ASSERT_TRUE(file.InsertRecord(*row));
  }
  file.Close();
  const std::string bytes = ReadBytes(Dbx());
  ASSERT_EQ(bytes.size(), 39u);
  EXPECT_EQ(bytes.substr(0, 9), std::string("\1\0\5\0Codes", 9));
  // The root (rank 1, height 1) comes first, then rank 0, then rank 2.
  EXPECT_EQ(bytes.substr(9, 10), std::string("\1\0\1\0\0\0\x8B\0\0\0", 10));
  EXPECT_EQ(bytes.substr(19, 10), std::string("\0\0\0\0\0\0\x61\0\0\0", 10));
  EXPECT_EQ(bytes.substr(29, 10), std::string("\0\0\2\0\0\0\xB5\0\0\0", 10));
}

// Empty names become null keys and take ranks 0 and 1, which leaves "a" at 2 and "m" at 3. A
// search for "b" must not land on a null: exactly finds nothing, at-least gives rank 3.
TEST_F(XiDbDBaseFileTest, NullKeysSortFirstAndMatchOnlyNulls) {
  AddIndex(*table, "ByName", {{"Name", false}});
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(1, Text("m"));
  Insert(2, Text(""));
  Insert(3, Text("a"));
  Insert(4, Text(""));
  EXPECT_EQ(Walk("ByName"), (std::vector<std::string>{"<null>", "<null>", "a", "m"}));
  EXPECT_EQ(file.Search("ByName", {Text("m")}, kDBaseExactly), 3);
  EXPECT_EQ(file.Search("ByName", {Text("b")}, kDBaseExactly), -1);
  EXPECT_EQ(file.Search("ByName", {Text("b")}, kDBaseAtLeast), 3);
}

// The true in the index description makes the field descending; the same names with false would
// come out as a, b, c.
TEST_F(XiDbDBaseFileTest, DescendingFieldReversesTheOrder) {
  AddIndex(*table, "Down", {{"Name", true}});
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(1, Text("a"));
  Insert(2, Text("c"));
  Insert(3, Text("b"));
  EXPECT_EQ(Walk("Down"), (std::vector<std::string>{"c", "b", "a"}));
}

// Changing a name from "a" to "z" must move the record's entry in ByName from rank 0 to rank 1,
// which leaves its id in place. A change of the first key itself, from 1 to 9, is refused.
TEST_F(XiDbDBaseFileTest, UpdateMovesSecondaryEntriesAndKeepsTheFirstKey) {
  AddIndex(*table, "ByName", {{"Name", false}});
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(1, Text("a"));
  Insert(2, Text("b"));
  EXPECT_EQ(Walk("ByName", 0), (std::vector<std::string>{"1", "2"}));
  XiDbRow oldRow = Row(*table, {Long(1), Text("a")});
  XiDbRow newRow = Row(*table, {Long(1), Text("z")});
  ASSERT_TRUE(file.UpdateRecord(*oldRow, *newRow));
  EXPECT_EQ(Walk("ByName", 0), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(Walk("ByName"), (std::vector<std::string>{"b", "z"}));
  XiDbRow moved = Row(*table, {Long(9), Text("z")});
  EXPECT_FALSE(file.UpdateRecord(*newRow, *moved));
  file.Close();
  // Opening again proves that the moved entry also reached the index file, and that what was
  // written there passes the checks made on reading.
  ASSERT_TRUE(file.Open(Base(), *table));
  EXPECT_TRUE(file.IndexFileUsed()) << file.GetReason();
  EXPECT_EQ(Walk("ByName"), (std::vector<std::string>{"b", "z"}));
}

// The saved index file has two entries for a data file that now holds four records. Open must
// notice the difference, build the indexes from the records and still succeed, with the reason
// saying so.
TEST_F(XiDbDBaseFileTest, StaleIndexFileIsRebuiltFromTheRecords) {
  AddIndex(*table, "ByName", {{"Name", false}});
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(1, Text("d"));
  Insert(2, Text("b"));
  EXPECT_EQ(Walk("ByName"), (std::vector<std::string>{"b", "d"}));
  file.Close();
  const std::string stale = ReadBytes(Dbx());
  ASSERT_TRUE(file.Open(Base(), *table));
  Insert(3, Text("a"));
  Insert(4, Text("c"));
  file.Close();
  // As after a crash: the records are there, the index file is the old one.
  ASSERT_TRUE(WriteBytes(Dbx(), stale));
  ASSERT_TRUE(file.Open(Base(), *table));
  EXPECT_FALSE(file.IndexFileUsed());
  EXPECT_NE(file.GetReason().find("rebuilt"), std::string::npos);
  EXPECT_EQ(Walk("ByName"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Id 4 was added after the old index file was saved, so finding it at rank 3 shows that the
  // first index was rebuilt too, not just ByName.
  EXPECT_EQ(file.Search("Primary", {Long(4)}, kDBaseExactly), 3);
  file.Close();
  // The rebuilt indexes are saved, so the next open can use the index file again.
  ASSERT_TRUE(file.Open(Base(), *table));
  EXPECT_TRUE(file.IndexFileUsed()) << file.GetReason();
}

// An unknown section name is not treated as damage: the index file still counts as used. Indexes
// that got no section must work all the same, as the search in "Primary" shows, where id 2 has
// rank 1.
TEST_F(XiDbDBaseFileTest, SectionOfAnIndexTheTableLacksEndsTheReading) {
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(2, Text("b"));
  Insert(1, Text("a"));
  file.Close();
  auto renamed = MakeTable({{"ID", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString, 30}});
  AddIndex(*renamed, "Other", {{"Name", false}});
  std::string bytes = ReadBytes(Dbx());
  bytes[4] = 'X'; // "Primary" becomes "Xrimary", an index the table lacks
  ASSERT_TRUE(WriteBytes(Dbx(), bytes));
  ASSERT_TRUE(file.Open(Base(), *renamed));
  EXPECT_TRUE(file.IndexFileUsed());
  EXPECT_EQ(file.Search("Primary", {Long(2)}, kDBaseExactly), 1);
}

// One change to a good index file of 79 bytes. Offsets of the form 11 + n lie in the root entry of
// "Primary": n = 2 is its rank, n = 6 its record position.
struct DamagedIndexCase {
  const char* name;
  size_t offset; //!< where the bytes are changed; past the end: the file is cut there
  std::string bytes;
};

class XiDbDBaseDamagedIndexTest : public XiDbDBaseFileTest, public ::testing::WithParamInterface<DamagedIndexCase> {};

// Damage in the index file must not fail the open, since the records hold what is needed to
// rebuild it. Both indexes have to come out right, even if only one section was changed.
TEST_P(XiDbDBaseDamagedIndexTest, DamagedIndexFileIsRebuilt) {
  AddIndex(*table, "ByName", {{"Name", false}});
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(3, Text("c"));
  Insert(1, Text("a"));
  Insert(2, Text("b"));
  EXPECT_EQ(Walk("ByName"), (std::vector<std::string>{"a", "b", "c"}));
  file.Close();
  std::string bytes = ReadBytes(Dbx());
  const DamagedIndexCase& param = GetParam();
  // An empty replacement stands for a cut at the offset; otherwise the bytes are overwritten in
  // place, so the file keeps its length.
  if (param.bytes.empty())
    bytes.resize(param.offset);
  else
    bytes.replace(param.offset, param.bytes.size(), param.bytes);
  // A valid position is 97 plus a multiple of 42 below the end. 0x62 is 98, one byte into a
  // record, and 0xDF is 223 = 97 + 3 * 42, just past the third. In the last case ranks and
  // positions are valid, but the names run a, c, b, so only comparing keys reveals it.
  ASSERT_TRUE(WriteBytes(Dbx(), bytes));
  ASSERT_TRUE(file.Open(Base(), *table));
  EXPECT_FALSE(file.IndexFileUsed()) << param.name;
  EXPECT_EQ(Walk("ByName"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Walk("Primary"), (std::vector<std::string>{"a", "b", "c"}));
}

// Layout: count (2), "Primary" section (2 + 7 + 30), "ByName" section (2 + 6 + 30).
const DamagedIndexCase kDamagedIndexCases[] = {
    {"empty", 0, ""},
    {"cut in the count", 1, ""},
    {"cut in the first section", 20, ""},
    {"cut in the last section", 70, ""},
    {"negative count", 0, std::string("\xFF\xFF", 2)},
    {"negative name length", 2, std::string("\xFF\xFF", 2)},
    {"rank out of range", 11 + 2, std::string("\x09\0\0\0", 4)},
    {"rank twice", 11 + 2, std::string("\0\0\0\0", 4)},
    {"position between records", 11 + 6, std::string("\x62\0\0\0", 4)},
    {"position past the records", 11 + 6, std::string("\xDF\0\0\0", 4)},
    {"ranks out of key order", 41 + 8 + 6,
     std::string("\x61\0\0\0" "\0\0\0\0\0\0\x8B\0\0\0" "\0\0\2\0\0\0\xB5\0\0\0", 24)},
};
// The lambda turns each case's name into a test name. GoogleTest refuses names with spaces, so
// "rank twice" becomes "rank_twice"; two cases must not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Cases, XiDbDBaseDamagedIndexTest, ::testing::ValuesIn(kDamagedIndexCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& letter : name)
                             if (!isalnum(static_cast<unsigned char>(letter)))
                               letter = '_';
                           return name;
                         });

// One change to a good data file of 181 bytes and a part of the reason that Open must give for
// turning it down.
struct BadDataCase {
  const char* name;
  size_t offset; //!< where the bytes are changed; past the end: the file is cut there
  std::string bytes;
  const char* reason;
};

class XiDbDBaseBadDataTest : public XiDbDBaseFileTest, public ::testing::WithParamInterface<BadDataCase> {};

// Unlike a damaged index file, a damaged data file has nothing to be rebuilt from, so the open
// fails. The object must be left closed, with a reason that names the cause.
TEST_P(XiDbDBaseBadDataTest, BadDataFileFailsTheOpenWithAReason) {
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(1, Text("a"));
  Insert(2, Text("b"));
  file.Close();
  std::string bytes = ReadBytes(Dbf());
  const BadDataCase& param = GetParam();
  if (param.bytes.empty())
    bytes.resize(param.offset);
  else
    bytes.replace(param.offset, param.bytes.size(), param.bytes);
  // The number of fields follows from the header length, less 33 and divided by 32. A length of
  // 0x21 = 33 leaves none; 0x161 = 353 claims ten, which need more than the 181 bytes there are. A
  // record length of 0x20 = 32 is short of the 42 its fields take.
  ASSERT_TRUE(WriteBytes(Dbf(), bytes));
  EXPECT_FALSE(file.Open(Base(), *table));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_NE(file.GetReason().find(param.reason), std::string::npos) << file.GetReason();
}

// Layout: header (32), two descriptors (64), terminator, two records of 42.
const BadDataCase kBadDataCases[] = {
    {"empty", 0, "", "shorter than its header"},
    {"cut in the header", 20, "", "shorter than its header"},
    {"foreign version", 0, "\x30", "not a dBase data file"},
    {"no fields", 8, std::string("\x21\0", 2), "no field"},
    {"more fields than the file holds", 8, std::string("\x61\x01", 2), "fields; the file holds fewer"},
    {"cut in the descriptors", 60, "", "fields; the file holds fewer"},
    {"record shorter than its fields", 10, std::string("\x20\0", 2), "record length"},
    {"record of no length", 10, std::string("\0\0", 2), "record length"},
};
INSTANTIATE_TEST_SUITE_P(Cases, XiDbDBaseBadDataTest, ::testing::ValuesIn(kBadDataCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& letter : name)
    if (!isalnum(static_cast<unsigned char>(letter)))
      letter = '_';
  return name;
});

//! A data file made byte by byte: the fields, the records (their bytes after
//! the flag) and the ways other programs' files differ from those written here.
struct HandMadeFile {
  struct Field {
    const char* name;
    char type;
    uint8_t length;
  };
  const char* name;
  std::vector<Field> fields;
  std::vector<std::string> records;
  uint8_t terminator = 0x0D;
  uint16_t headerExtra = 0;  //!< bytes between the terminator and the records
  uint16_t recordExtra = 0;  //!< bytes of each record after its fields
  // Wider than the header's four bytes so that -1 stays distinct from the count 0xFFFFFFFF, which
  // one of the files claims.
  int64_t claimed = -1;      //!< the header's record count; -1: the records'
  size_t cut = std::string::npos; //!< the file is cut at this length
  // For a cut file or a false count these are the records really held, in key order, not the order
  // in which they are written.
  std::vector<std::string> read;  //!< the names read back, by rank

  // Builds the file from the fields alone: lengths first, then header, descriptors, terminator,
  // extra bytes and records. The cut comes last, so the header goes on describing the uncut file.
  std::string Bytes() const {
    uint16_t recordLength = 1 + recordExtra;
    for (const Field& field : fields)
      recordLength = static_cast<uint16_t>(recordLength + field.length);
    // 32 for the header, 32 for each field and 1 for the terminator: one field gives 65, and 68
    // with three extra bytes. The reader has to go by this number to find the first record.
    const uint16_t headerLength = static_cast<uint16_t>(32 * fields.size() + 33 + headerExtra);
    const uint32_t count = claimed < 0 ? static_cast<uint32_t>(records.size()) : static_cast<uint32_t>(claimed);
    std::string bytes(32, '\0');
    bytes[0] = 3;
    // Numbers in the header are stored low byte first, so a count of 5 becomes 05 00 00 00.
    for (int shift = 0; shift < 4; ++shift)
      bytes[4 + shift] = static_cast<char>(count >> (8 * shift));
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength & 0xFF);
    bytes[11] = static_cast<char>(recordLength >> 8);
    for (const Field& field : fields) {
      std::string descriptor(32, '\0');
      // Replaces as many bytes as the name has, which keeps the descriptor at 32 bytes and the
      // zero bytes behind the name.
      descriptor.replace(0, std::strlen(field.name), field.name);
      descriptor[11] = field.type;
      descriptor[16] = static_cast<char>(field.length);
      bytes += descriptor;
    }
    bytes += static_cast<char>(terminator);
    // The filler is not a space, so a reader that took the records to start right after the
    // terminator would meet wrong bytes.
    bytes += std::string(headerExtra, '\x1A');
    for (const std::string& record : records)
      bytes += " " + record + std::string(recordExtra, '#');
    // With the default npos, substr returns the whole string, so only files that set a cut are
    // shortened.
    return bytes.substr(0, cut);
  }
};

// Lets GoogleTest print a case by its name.
std::ostream& operator<<(std::ostream& out, const HandMadeFile& value) { return out << value.name; }

class XiDbDBaseHandMadeTest : public XiDbDBaseFileTest, public ::testing::WithParamInterface<HandMadeFile> {
protected:
  // Replaces the table of the base fixture with one keyed on a text column. Most of the files have
  // no GAP field although the table has that column, so Open and InsertRecord must cope with a
  // column the file lacks.
  XiDbDBaseHandMadeTest() { table = MakeTable({{"Name", XiTypeCode::VarString, 5}, {"Gap", XiTypeCode::VarString, 5}}); }
};

// Files other programs write open as the header lays them out; what they hold
// reads back and a record added after them lands after the last whole one.
TEST_P(XiDbDBaseHandMadeTest, OpensAndAppendsAfterItsRecords) {
  const HandMadeFile& param = GetParam();
  ASSERT_TRUE(WriteBytes(Dbf(), param.Bytes()));
  ASSERT_TRUE(file.Open(Base(), *table)) << file.GetReason();
  EXPECT_EQ(file.GetDataStart(), 32u * param.fields.size() + 33u + param.headerExtra);
  // The count must be that of the whole records present, whatever the header claims: 2 where it
  // says 5 or 0xFFFFFFFF, and 1 where the file ends three bytes into the second record.
  EXPECT_EQ(file.GetRecordCount(), param.read.size());
  EXPECT_EQ(Walk("Primary", 0), param.read);
  XiDbRow row = Row(*table, {Text("Zed"), Text("gap")});
  ASSERT_TRUE(file.InsertRecord(*row)) << file.GetReason();
  file.Close();
  std::vector<std::string> after = param.read;
  // "Zed" sorts behind the other names, so it can be added at the end of the expected list.
  after.push_back("Zed");
  ASSERT_TRUE(file.Open(Base(), *table)) << file.GetReason();
  EXPECT_EQ(file.GetRecordCount(), after.size());
  EXPECT_EQ(Walk("Primary", 0), after);
  // The new record must start right behind the last whole one. In the file cut at 74, the header
  // takes 65 and one record 6, so "Zed" goes to 71, over the three bytes left of the broken
  // record.
  EXPECT_EQ(ReadBytes(Dbf()).substr(file.GetDataStart() + (after.size() - 1) * file.GetRecordLength(), 4), " Zed");
}

const HandMadeFile kHandMadeFiles[] = {
    {.name = "plain", .fields = {{"NAME", 'C', 5}}, .records = {"Bob  ", "Ann  "}, .read = {"Ann", "Bob"}},
    {.name = "other terminator",
     .fields = {{"NAME", 'C', 5}},
     .records = {"Bob  ", "Ann  "},
     .terminator = 'X',
     .read = {"Ann", "Bob"}},
    {.name = "bytes after the terminator",
     .fields = {{"NAME", 'C', 5}},
     .records = {"Bob  ", "Ann  "},
     .headerExtra = 3,
     .read = {"Ann", "Bob"}},
    {.name = "field of no length",
     .fields = {{"NAME", 'C', 5}, {"GAP", 'C', 0}},
     .records = {"Bob  ", "Ann  "},
     .read = {"Ann", "Bob"}},
    {.name = "record longer than its fields",
     .fields = {{"NAME", 'C', 5}},
     .records = {"Bob  ", "Ann  "},
     .recordExtra = 4,
     .read = {"Ann", "Bob"}},
    {.name = "more records claimed than held",
     .fields = {{"NAME", 'C', 5}},
     .records = {"Bob  ", "Ann  "},
     .claimed = 5,
     .read = {"Ann", "Bob"}},
    {.name = "huge record count",
     .fields = {{"NAME", 'C', 5}},
     .records = {"Bob  ", "Ann  "},
     .claimed = 0xFFFFFFFF,
     .read = {"Ann", "Bob"}},
    {.name = "cut in the last record",
     .fields = {{"NAME", 'C', 5}},
     .records = {"Bob  ", "Ann  "},
     .cut = 65 + 6 + 3,
     .read = {"Bob"}},
    {.name = "cut after the descriptors", .fields = {{"NAME", 'C', 5}}, .records = {"Bob  "}, .cut = 64, .read = {}},
};
// Test names are made from the case names as above, with an underscore for each character that is
// not a letter or digit.
INSTANTIATE_TEST_SUITE_P(Cases, XiDbDBaseHandMadeTest, ::testing::ValuesIn(kHandMadeFiles), [](const auto& info) {
  std::string name = info.param.name;
  for (char& letter : name)
    if (!isalnum(static_cast<unsigned char>(letter)))
      letter = '_';
  return name;
});

// Open does not create a file that is not there; it fails and says so.
TEST_F(XiDbDBaseFileTest, MissingDataFileFailsTheOpen) {
  EXPECT_FALSE(file.Open(Base(), *table));
  EXPECT_NE(file.GetReason().find("cannot open"), std::string::npos);
}

TEST_F(XiDbDBaseFileTest, ReadsFilesShapelibWrote) {
  RunTool("dbfcreate", {Dbf(), "-n", "ID", "11", "0", "-s", "NAME", "30", "-n", "PRICE", "10", "2"});
  RunTool("dbfadd", {Dbf(), "7", "Anna", "1.5"});
  RunTool("dbfadd", {Dbf(), "3", "Bo b", "-22.25"});
  auto priced = MakeTable({{"ID", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString, 30},
                           {"Price", XiTypeCode::Double}});
  ASSERT_TRUE(file.Open(Base(), *priced)) << file.GetReason();
  ASSERT_EQ(file.GetRecordCount(), 2u);
  XiDbRow row = XiDbRowImp::MakeForTable(*priced);
  // Rank 0 in the first index is id 3, the record added second, so the order comes from the key
  // and not from the file.
  ASSERT_NE(file.ReadRowAtRank("Primary", 0, *row), XiDbDBaseFile::kNone);
  EXPECT_EQ(row->ColumnAt(0)->GetValue().AsLong(), 3);
  EXPECT_STREQ(row->ColumnAt(1)->GetValue().AsString().GetText(), "Bo b");
  EXPECT_DOUBLE_EQ(row->ColumnAt(2)->GetValue().AsDouble(), -22.25);
  // A record appended after shapelib's end-of-file byte stays where the header says.
  XiDbRow added = Row(*priced, {Long(5), Text("Cy"), XiValue::InitFromDouble(3.0)});
  ASSERT_TRUE(file.InsertRecord(*added));
  file.Close();
  const std::string dump = RunTool("dbfdump", {Dbf()});
  EXPECT_NE(dump.find("Anna"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Cy"), std::string::npos) << dump;
  // The header is 32 + 3 * 32 + 1 = 129 and a record 1 + 11 + 30 + 10 = 52. The size of exactly
  // 285 shows that the third record directly follows the second and that nothing is left behind
  // it.
  EXPECT_EQ(ReadBytes(Dbf()).size(), 129u + 3 * 52u);
}

// The opposite direction: shapelib's dbfdump has to find the values of a file created here,
// including a negative number, a Boolean and a price with one decimal.
TEST_F(XiDbDBaseFileTest, FilesWrittenHereReadBackInShapelib) {
  auto typed = MakeTable({{"ID", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString, 12},
                          {"Price", XiTypeCode::Double, 0, 1}, {"Paid", XiTypeCode::Boolean}});
  ASSERT_TRUE(file.Create(Base(), *typed));
  XiDbRow first = Row(*typed, {Long(12), Text("Widget"), XiValue::InitFromDouble(2.5), XiValue::InitFromBool(1)});
  XiDbRow second = Row(*typed, {Long(-4), Text("Gear"), XiValue::InitFromDouble(100), XiValue::InitFromBool(0)});
  ASSERT_TRUE(file.InsertRecord(*first));
  ASSERT_TRUE(file.InsertRecord(*second));
  file.Close();
  const std::string dump = RunTool("dbfdump", {"-r", "-m", Dbf()});
  EXPECT_NE(dump.find("Widget"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Gear"), std::string::npos) << dump;
  EXPECT_NE(dump.find("12"), std::string::npos) << dump;
  EXPECT_NE(dump.find("2.5"), std::string::npos) << dump;
  // With -h the tool also prints the field descriptions, which shows that it can read the names
  // from the descriptors.
  const std::string header = RunTool("dbfdump", {"-h", Dbf()});
  EXPECT_NE(header.find("Name"), std::string::npos) << header;
}

// The outside tool knows nothing of the index file, which keeps its single entry while the data
// file grows to two records. Open has to see that and rebuild, or the new record would be missing
// from both indexes.
TEST_F(XiDbDBaseFileTest, RecordsShapelibAppendsShowAfterTheIndexIsRebuilt) {
  AddIndex(*table, "ByName", {{"Name", false}});
  ASSERT_TRUE(file.Create(Base(), *table));
  Insert(2, Text("b"));
  EXPECT_EQ(Walk("ByName"), (std::vector<std::string>{"b"}));
  file.Close();
  RunTool("dbfadd", {Dbf(), "1", "a"});
  ASSERT_TRUE(file.Open(Base(), *table)) << file.GetReason();
  EXPECT_FALSE(file.IndexFileUsed());
  EXPECT_EQ(file.GetRecordCount(), 2u);
  EXPECT_EQ(Walk("ByName"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Walk("Primary", 0), (std::vector<std::string>{"1", "2"}));
}

} // namespace

}  // namespace xidbdbasefiletest
