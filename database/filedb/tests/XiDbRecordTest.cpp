// Records of queries: stored records read once and copied afresh, memory,
// null and merge records, and the two comparisons of record entries.
#include "database/filedb/XiDbRecord.h"

#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/model/XiDbColumn.h"
#include "database/store/CdmFieldValue.h"
#include "database/store/CdmStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xidbrecordtest {

namespace {

using namespace filedbtest;

// Each test gets its own fixture object, and so a new database with Ann under id 1 and Bob under
// id 2. Tests may therefore rename or overwrite these records without undoing it.
class XiDbRecordTest : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  XiDbRecordTest() {
    database = Make();
    EXPECT_TRUE(database->Create(Location(), "", "", ""));
    EXPECT_TRUE(AddCustomers(*database, {"Ann", "Bob"}));
    customers = XiHandle<XiDbFileTableImp>(&TableOf(*database, "Customer"));
  }

  //! The record number of the customer with the id.
  int32_t RecordOf(int32_t id) {
    // The lookup goes by primary key, so the second value just fills the name column of the key
    // row. An id that isn't found fails the EXPECT but doesn't stop the test.
    int32_t record = -1;
    EXPECT_TRUE(customers->FindRecordNumberByPrimaryKey(*Row(*customers, {Long(id), Text("")}), &record));
    return record;
  }
  // Builds a query record over the customer's stored record without reading its fields. The table
  // position is the table's place in a join: the same stored row can be made to stand at position
  // 0 in one part and at position 1 in another.
  XiDbRecord Stored(int32_t id, std::vector<int32_t> columns, int32_t tablePosition = 0) {
    XiTypedArray<XiDbArrayPosition> wanted(10);
    for (int32_t column : columns)
      wanted.Append(XiDbArrayPosition(new XiDbArrayPositionImp(tablePosition, column)));
    return XiDbRecord(new XiDbCDMRecordImp(customers, tablePosition, RecordOf(id), wanted));
  }
  static std::string ValueText(const XiVariable& variable) {
    // Keeps two outcomes apart: "none" means the record has no variable for that position, "null"
    // means it has one whose value is null.
    if (!variable)
      return "none";
    const XiValue value = variable->GetValue();
    return value->IsNull() ? "null" : value->ToString().GetText();
  }
  // Changes the name through the table itself, in its own transaction. The result of the update is
  // returned after the commit, so a caller has to check it as well.
  bool Rename(int32_t id, const char* name) {
    EXPECT_TRUE(database->BeginTransaction(false));
    XiDbRow old = Row(*customers, {Long(id), Text("")});
    XiDbRow renamed = Row(*customers, {Long(id), Text(name)});
    const bool done = customers->UpdateRow(*old, *renamed);
    EXPECT_TRUE(database->CommitTransaction(true));
    return done;
  }

  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbFileTableImp> customers;
};

// The two ways out of a stored record differ: a field variable shows what was read first, a copy
// to a row group shows what is stored now.
TEST_F(XiDbRecordTest, StoredRecordKeepsItsFirstReadAndCopiesTheCurrentValues) {
  XiDbRecord record = Stored(2, {0, 1});
  // Building the record looks up its number but loads no values; the first GetFieldVariable below
  // does that.
  EXPECT_FALSE(static_cast<XiDbCDMRecordImp&>(*record).IsLoaded());
  EXPECT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(0, 1))), "Bob");
  EXPECT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(0, 0))), "2");
  // The record stands at table position 0, so it has no answer for position 1, even though column
  // 1 was wanted.
  EXPECT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(1, 1))), "none");
  ASSERT_TRUE(Rename(2, "Robert"));
  // The rename doesn't reach values already loaded: the variable still says Bob, while the copy
  // below finds Robert under the same record number.
  EXPECT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(0, 1))), "Bob");
  XiDbRowGroup group(new XiDbRowGroupImp(*customers));
  record->CopyToRowGroup(*group);
  EXPECT_EQ(At(*group->GetMainRow(), 1), "Robert");
  EXPECT_EQ(At(*group->GetMainRow(), 0), "2");
}

// The table has one read buffer, which searches also write to. A record that took the buffer for
// its own after an earlier read would copy the search key instead of the customer.
TEST_F(XiDbRecordTest, ACopyReadsTheRecordAgainAfterTheTableWroteItsBufferForASearch) {
  XiDbRecord record = Stored(1, {0});
  ASSERT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(0, 0))), "1");
  // A search for a key no record has writes the key into the buffer and reads nothing.
  XiDbRow found = Row(*customers, {Long(0), Text("")});
  // The fixture holds ids 1 and 2, so 99 is sure to miss. Had it hit, a read of that record would
  // have filled the buffer and the case wouldn't be tested.
  EXPECT_FALSE(customers->ReadByKey(*customers->IndexAt(0), *Row(*customers, {Long(99), Text("")}), *found, false));
  XiDbRowGroup group(new XiDbRowGroupImp(*customers));
  record->CopyToRowGroup(*group);
  EXPECT_EQ(At(*group->GetMainRow(), 0), "1");
  // Column 1 wasn't among the wanted columns, yet the copy fills it: the wanted list limits field
  // variables, not copies of the whole record.
  EXPECT_EQ(At(*group->GetMainRow(), 1), "Ann");
}

// Here the stored bytes change while the table object isn't told, so the table can't know that its
// buffer is out of date. The copy has to go back to the store.
TEST_F(XiDbRecordTest, ACopyReadsTheRecordAgainAfterTheStoreChangedItBesideTheTable) {
  const int32_t number = RecordOf(1);
  XiDbRecord record = Stored(1, {1});
  ASSERT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(0, 1))), "Ann");
  // Another table object over the same stored table writes through the store, not this buffer.
  CdmVec* name = cdm_vec_new(1, 16);
  ASSERT_TRUE(name && cdm::EncodeText("Zed", 4, name));
  // The entries follow the field order. The null pointer for field 0 leaves the id as it is, so
  // the record can still be found by its key afterwards.
  CdmVec* const values[] = {nullptr, name};
  // The next line works on whichever store is current, so this database has to be made current
  // first.
  customers->MakeDatabaseCurrent();
  EXPECT_EQ(cdm::cdm_current_store()->Tables().UpdateRecord(customers->GetTableNumber(), number, values), 1);
  cdm_vec_free(name);
  XiDbRowGroup group(new XiDbRowGroupImp(*customers));
  record->CopyToRowGroup(*group);
  EXPECT_EQ(At(*group->GetMainRow(), 1), "Zed");
}

// Both records read through the same table buffer, so reading Bob replaces Ann there. Copying
// first, second and first again shows that neither relies on being the last one read.
TEST_F(XiDbRecordTest, ACopyAfterAnotherRecordWasReadGivesItsOwnValues) {
  XiDbRecord first = Stored(1, {1});
  XiDbRecord second = Stored(2, {1});
  ASSERT_EQ(ValueText(first->GetFieldVariable(XiDbArrayPositionImp(0, 1))), "Ann");
  ASSERT_EQ(ValueText(second->GetFieldVariable(XiDbArrayPositionImp(0, 1))), "Bob");
  XiDbRowGroup group(new XiDbRowGroupImp(*customers));
  first->CopyToRowGroup(*group);
  EXPECT_EQ(At(*group->GetMainRow(), 1), "Ann");
  second->CopyToRowGroup(*group);
  EXPECT_EQ(At(*group->GetMainRow(), 1), "Bob");
  first->CopyToRowGroup(*group);
  EXPECT_EQ(At(*group->GetMainRow(), 1), "Ann");
}

TEST_F(XiDbRecordTest, ACopyOfSomeColumnsDecodesOnlyThoseOfItsTablePosition) {
  XiDbRowGroup group(new XiDbRowGroupImp(*customers));
  // The values 7 and "kept" are marks: a column that the copy touches loses its mark, and one it
  // leaves alone still shows it.
  group->GetMainRow()->ColumnAt(0)->GetVariable()->SetValue(Long(7));
  group->GetMainRow()->ColumnAt(1)->GetVariable()->SetValue(Text("kept"));
  // One position names the id column, one belongs to another table, and one has a column number
  // far past id and name. The last two must be passed over without harm to the row.
  const std::vector<XiDbArrayPosition> idOnly = {XiDbArrayPosition(new XiDbArrayPositionImp(0, 0)),
                                                 XiDbArrayPosition(new XiDbArrayPositionImp(1, 1)),
                                                 XiDbArrayPosition(new XiDbArrayPositionImp(0, 9))};
  // The record wanted column 1 but is asked to copy column 0. The list given to the copy decides,
  // so the id becomes 2 and the name stays "kept".
  Stored(2, {1})->CopyColumnsToRowGroup(*group, idOnly);
  EXPECT_EQ(At(*group->GetMainRow(), 0), "2");
  EXPECT_EQ(At(*group->GetMainRow(), 1), "kept");
  // A merge record passes the columns to its parts; a part of another table position copies none.
  XiDbRecord merged(new XiDbMergeRecordImp(Stored(1, {0}, 1), Stored(1, {0})));
  // The left part stands at table position 1 and copies nothing for position 0; the right part
  // supplies Ann. The id remains 2 from the copy before, since column 0 isn't in this list.
  merged->CopyColumnsToRowGroup(*group, std::vector<XiDbArrayPosition>{XiDbArrayPosition(new XiDbArrayPositionImp(0, 1))});
  EXPECT_EQ(At(*group->GetMainRow(), 0), "2");
  EXPECT_EQ(At(*group->GetMainRow(), 1), "Ann");
  // Records that hold their values copy them all.
  XiDbRecord memory(new XiDbMemoryRecordImp(*Row(*customers, {Long(9), Text("Mem")})));
  // The list names the id alone, but a memory record doesn't look at it and overwrites the name
  // too.
  memory->CopyColumnsToRowGroup(*group, idOnly);
  EXPECT_EQ(At(*group->GetMainRow(), 1), "Mem");
}

//! Stored bytes of a text field and the value a read gives for them.
struct XiDbRecordStoredText {
  const char* name;
  std::string bytes; //!< the field's bytes as stored, a NUL included where there is one
  // Needed beside the text, because a null value and an empty one both give an empty text.
  bool null;
  std::string text;
};

// Each case is written straight into the store and read in two ways: through a record, and by
// decoding the table's buffer into a new value. Both must agree in type, state, size, text and in
// the bytes they encode to.
TEST_F(XiDbRecordTest, StoredTextFieldReadsAsTheValueDecodingIntoAFreshValueGives) {
  const std::string longText(1000, 'x');
  // Literals with a NUL inside need their length given, since a string built from the bare literal
  // would stop at the first NUL: "Ann\0" with length 4 keeps four bytes, without it three.
  const std::vector<XiDbRecordStoredText> cases = {
      {"text", std::string("Ann\0", 4), false, "Ann"},
      {"empty", std::string("\0", 1), false, ""},
      {"null marker", std::string("\x7F\0", 2), true, ""},
      {"no bytes", std::string(), true, ""},
      {"trailing blanks", std::string("Bob   \0", 7), false, "Bob   "},
      {"zero-filled room", std::string("Al\0\0\0\0\0\0\0\0", 10), false, "Al"},
      {"full length without a NUL", "Full", false, "Full"},
      {"long", longText + '\0', false, longText},
  };
  const int32_t number = RecordOf(1);
  const XiValueType type = customers->FieldAt(1)->GetType();
  for (const XiDbRecordStoredText& stored : cases) {
    SCOPED_TRACE(stored.name);
    CdmVec* name = cdm_vec_new(1, 16);
    ASSERT_TRUE(name);
    // The case without bytes skips the append, so that an empty vector is what gets stored.
    ASSERT_TRUE(stored.bytes.empty() ||
                cdm_vec_append(name, static_cast<int32_t>(stored.bytes.size()), stored.bytes.data()));
    CdmVec* const values[] = {nullptr, name};
    customers->MakeDatabaseCurrent();
    EXPECT_EQ(cdm::cdm_current_store()->Tables().UpdateRecord(customers->GetTableNumber(), number, values), 1);
    cdm_vec_free(name);
    // A new record is needed in each round, because a record keeps the values of its first read
    // and would go on showing the previous case.
    XiDbRecord record = Stored(1, {1});
    const XiValue read = static_cast<XiDbCDMRecordImp&>(*record).GetFieldValue(XiDbArrayPositionImp(0, 1));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->IsNull(), stored.null);
    EXPECT_EQ(std::string(read->GetText()), stored.text);
    // The value a fresh value of the field's type holds once the same bytes are decoded into it.
    ASSERT_TRUE(customers->ReadRecord(number));
    XiValue decoded = XiValue::InitOfType(type);
    // The value starts as null, so a case with text passes only if decoding clears that state.
    decoded->SetNull(true);
    cdm::DecodeFieldValue(1, customers->GetReadBuffer(), *decoded, "");
    // Compares the type objects themselves, not just their codes: the value must carry the field's
    // own type.
    EXPECT_EQ(read->GetType().Get(), type.Get());
    EXPECT_EQ(read->GetTypeCode(), decoded->GetTypeCode());
    EXPECT_EQ(read->IsNull(), decoded->IsNull());
    EXPECT_EQ(read->IsSet(), decoded->IsSet());
    EXPECT_EQ(read->GetSize(), decoded->GetSize());
    EXPECT_EQ(std::string(read->GetText()), std::string(decoded->GetText()));
    // Stored again, both give the same bytes.
    CdmVec* again = cdm_vec_new(1, 16);
    CdmVec* expected = cdm_vec_new(1, 16);
    ASSERT_TRUE(again && expected);
    EXPECT_TRUE(cdm::EncodeFieldValue(*read, again));
    EXPECT_TRUE(cdm::EncodeFieldValue(*decoded, expected));
    // The strings are built from data and count, so NUL bytes and any difference in length are
    // compared too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again->data), static_cast<size_t>(again->count)),
              std::string(reinterpret_cast<const char*>(expected->data), static_cast<size_t>(expected->count)));
    cdm_vec_free(again);
    cdm_vec_free(expected);
  }
}

//! A table of codes with a String field of six characters.
class XiDbRecordFixedTextTest : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  XiDbRecordFixedTextTest() {
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Codes", context.Get()));
    database->SetVersion("1");
    codes = MakeTable<XiDbCDM2TableImp>(*database, "Code", {{"Id", XiTypeCode::LongInt}, {"Code", XiTypeCode::String, 6}});
    EXPECT_TRUE(database->Create(Location("codes"), "", "", ""));
    EXPECT_TRUE(database->BeginTransaction(false));
    EXPECT_TRUE(codes->InsertRow(*Row(*codes, {Long(1), Text("A")}), false));
    EXPECT_TRUE(database->CommitTransaction(true));
    // The record number is looked up once and kept; the cases overwrite the name-like field of
    // this one record, never its id.
    EXPECT_TRUE(codes->FindRecordNumberByPrimaryKey(*Row(*codes, {Long(1), Text("")}), &record));
  }
  // This body runs before the members and the base fixture are destroyed, so the database is
  // closed while everything it was opened with still exists.
  ~XiDbRecordFixedTextTest() override {
    if (database->IsOpen()) {
      EXPECT_TRUE(database->Close(true));
    }
  }

  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> codes;
  int32_t record = -1;
};

TEST_F(XiDbRecordFixedTextTest, StoredFixedTextReadsAsTheValueDecodingIntoAFreshValueGives) {
  // The field takes six characters: the ten letters of "Abcdefghij" read back as "Abcdef". Blanks
  // up to the full length stay, and bytes above 0x7F come back unchanged.
  const std::vector<XiDbRecordStoredText> cases = {
      {"text", std::string("Ann\0\0\0\0", 7), false, "Ann"},
      {"empty", std::string("\0", 1), false, ""},
      {"null marker", std::string("\x7F\0", 2), true, ""},
      {"no bytes", std::string(), true, ""},
      {"trailing blanks", std::string("Bo    \0", 7), false, "Bo    "},
      {"stored characters as they are", std::string("\xE9t\xE9\0", 4), false, "\xE9t\xE9"},
      {"longer than the field", std::string("Abcdefghij\0", 11), false, "Abcdef"},
      {"full length without a NUL", "Full", false, "Full"},
  };
  const XiValueType type = codes->FieldAt(1)->GetType();
  ASSERT_EQ(type->GetTypeCode(), XiTypeCode::String);
  for (const XiDbRecordStoredText& stored : cases) {
    SCOPED_TRACE(stored.name);
    CdmVec* code = cdm_vec_new(1, 16);
    ASSERT_TRUE(code);
    ASSERT_TRUE(stored.bytes.empty() ||
                cdm_vec_append(code, static_cast<int32_t>(stored.bytes.size()), stored.bytes.data()));
    CdmVec* const values[] = {nullptr, code};
    codes->MakeDatabaseCurrent();
    EXPECT_EQ(cdm::cdm_current_store()->Tables().UpdateRecord(codes->GetTableNumber(), record, values), 1);
    cdm_vec_free(code);
    XiTypedArray<XiDbArrayPosition> wanted(10);
    wanted.Append(XiDbArrayPosition(new XiDbArrayPositionImp(0, 1)));
    // Reads the record number directly, without a lookup by key, and is built anew for each case
    // so that it holds no values from the one before.
    XiDbCDMRecordImp read(XiHandle<XiDbFileTableImp>(codes.Get()), 0, record, wanted);
    const XiValue value = read.GetFieldValue(XiDbArrayPositionImp(0, 1));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->IsNull(), stored.null);
    EXPECT_EQ(std::string(value->GetText()), stored.text);
    // The comparison value is decoded from the table's buffer, which must hold this record at that
    // moment.
    ASSERT_TRUE(codes->ReadRecord(record));
    XiValue decoded = XiValue::InitOfType(type);
    decoded->SetNull(true);
    cdm::DecodeFieldValue(1, codes->GetReadBuffer(), *decoded, "");
    EXPECT_EQ(value->GetType().Get(), type.Get());
    EXPECT_EQ(value->GetTypeCode(), decoded->GetTypeCode());
    EXPECT_EQ(value->IsNull(), decoded->IsNull());
    EXPECT_EQ(value->IsSet(), decoded->IsSet());
    EXPECT_EQ(value->GetSize(), decoded->GetSize());
    EXPECT_EQ(std::string(value->GetText()), std::string(decoded->GetText()));
  }
}

// A column left out of the wanted list has no variable at all, although the stored record has a
// value for it. That is "none", not "null".
TEST_F(XiDbRecordTest, ColumnThatWasNotWantedHasNoVariable) {
  XiDbRecord record = Stored(1, {1});
  EXPECT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(0, 0))), "none");
  EXPECT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(0, 1))), "Ann");
}

TEST_F(XiDbRecordTest, NullRecordGivesFreshNullVariablesAndNullsItsRow) {
  XiDbRecord record(new XiDbNullRecordImp(0));
  // Two calls for the same position must give two variables, so that a value set in one can't show
  // up in the other.
  const XiVariable first = record->GetFieldVariable(XiDbArrayPositionImp(0, 1));
  const XiVariable second = record->GetFieldVariable(XiDbArrayPositionImp(0, 1));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(ValueText(first), "null");
  EXPECT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(1, 0))), "none");
  XiDbRowGroup group(new XiDbRowGroupImp(*customers));
  // A value is put in first, since otherwise a copy that did nothing could pass for one that sets
  // the row to null.
  group->GetMainRow()->ColumnAt(1)->GetVariable()->SetValue(Text("x"));
  record->CopyToRowGroup(*group);
  EXPECT_EQ(At(*group->GetMainRow(), 1), "null");
}

TEST_F(XiDbRecordTest, MemoryRecordAnswersPositionZeroFromItsOwnRow) {
  XiDbRow row = Row(*customers, {Long(9), Text("Mem")});
  XiDbRecord record(new XiDbMemoryRecordImp(*row));
  // The record took a copy of the row when it was built, so this later change mustn't reach it.
  row->ColumnAt(1)->GetVariable()->SetValue(Text("changed"));
  EXPECT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(0, 1))), "Mem");
  EXPECT_EQ(ValueText(record->GetFieldVariable(XiDbArrayPositionImp(1, 1))), "none");
  XiDbRowGroup group(new XiDbRowGroupImp(*customers));
  record->CopyToRowGroup(*group);
  EXPECT_EQ(At(*group->GetMainRow(), 0), "9");
}

// A merge record asks its left part, then its right. With Ann at table position 0 and Bob at 1,
// each part answers for its own position, and position 2 gets no variable from either.
TEST_F(XiDbRecordTest, MergeRecordAsksTheLeftPartFirst) {
  XiDbRecord left = Stored(1, {0, 1});
  XiDbRecord right = Stored(2, {0, 1}, 1);
  XiDbRecord merged(new XiDbMergeRecordImp(left, right));
  EXPECT_EQ(ValueText(merged->GetFieldVariable(XiDbArrayPositionImp(0, 1))), "Ann");
  EXPECT_EQ(ValueText(merged->GetFieldVariable(XiDbArrayPositionImp(1, 1))), "Bob");
  EXPECT_EQ(ValueText(merged->GetFieldVariable(XiDbArrayPositionImp(2, 1))), "none");
  // Both parts stand at table position 0 here. The null variable of the left part counts as an
  // answer, so the right part with Bob isn't asked.
  XiDbRecord both(new XiDbMergeRecordImp(XiDbRecord(new XiDbNullRecordImp(0)), Stored(2, {1})));
  EXPECT_EQ(ValueText(both->GetFieldVariable(XiDbArrayPositionImp(0, 1))), "null");
}

TEST_F(XiDbRecordTest, EntriesCompareTextsWithoutCaseThenByCaseNullsFirstAndDescendingReversed) {
  // The id is the same in all these records, so the order can come from the name alone.
  const auto memory = [&](const XiValue& name) {
    return XiDbRecord(new XiDbMemoryRecordImp(*Row(*customers, {Long(1), name})));
  };
  XiDbSortOrder byName(new XiDbSortOrderImp());
  byName->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  XiDbSortOrder byNameDown(new XiDbSortOrderImp());
  byNameDown->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
  // A text value set to null, to be told apart from the texts in the ordering below.
  XiValue none = Text("");
  none->SetNull(true);
  const XiDbRecordEntry abc{memory(Text("abc")), byName};
  const XiDbRecordEntry upper{memory(Text("ABC")), byName};
  const XiDbRecordEntry abd{memory(Text("abd")), byName};
  const XiDbRecordEntry null{memory(none), byName};
  EXPECT_GT(CompareEntries(abc, upper), 0); // letter case only breaks the tie
  EXPECT_LT(CompareEntries(upper, abc), 0);
  EXPECT_LT(CompareEntries(abc, abd), 0);
  EXPECT_LT(CompareEntries(upper, abd), 0);
  EXPECT_LT(CompareEntries(null, abc), 0);
  // The two entries carry opposite orders, and the one on the left decides: "abc" comes before
  // "abd" ascending, so descending gives a result above zero.
  EXPECT_GT(CompareEntries(XiDbRecordEntry{abc.first, byNameDown}, abd), 0);
  XiDbRow key = Row(*customers, {Long(1), Text("x")});
  // A row can stand in for the second entry; the sort order then comes from the entry alone.
  EXPECT_EQ(CompareWithRow(XiDbRecordEntry{memory(Text("x")), byName}, *key), 0);
  EXPECT_TRUE(!XiDbRecordEntry::Empty().first && !XiDbRecordEntry::Empty().second);
}

} // namespace

}  // namespace xidbrecordtest
