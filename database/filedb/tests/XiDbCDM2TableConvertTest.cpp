// A file table's conversion steps: rebuilding its records into a new layout,
// dropping it and renaming it, in both builds.
#include "database/filedb/XiDbConversion.h"
#include "database/filedb/tests/FileDbTestSupport.h"

#include "database/model/XiDbDomain.h"
#include "database/store/CdmStore.h"

#include <string>

#include <type_traits>

namespace xidbcdm2tableconverttest {

namespace {

using namespace filedbtest;

//! Refuses one text, or every value; with a reason the rejection is told in its error object.
class RefusingValidation : public XiDbValidateDefImp {
public:
  RefusingValidation(const char* refused, const char* reason) : refused_(refused), reason_(reason) {}
  void Describe(XiString& text) const override { text = "Refusing"; }
  // Returning false means rejection, true acceptance. With refused_ "Bob", the value "Ann" is
  // accepted and "Bob" falls through to the rejection. With a null refused_ the comparison is
  // skipped, so every value is rejected.
  bool ValidateValue(XiValue& value) override {
    // The null test must come first, because a std::string may not be built from a null pointer.
    // Building the string also makes this a comparison of characters, not of addresses.
    if (refused_ && value->ToString().GetText() != std::string(refused_))
      return true;
    // The report changes what a caller can read about the rejection, not its result: false is
    // returned with or without a reason.
    if (reason_)
      (void)GetErrorRef()->Report(1, reason_);
    return false;
  }

private:
  const char* refused_; //!< null: every value
  const char* reason_;  //!< null: no error is told
};

// The field must exist in the table and its type must be a domain, since neither the lookup nor
// the cast is checked here. Tests call this before the step runs, so that the rebuild meets the
// validation.
void Refuse(XiDbTableImp& table, const char* field, const char* refused, const char* reason) {
  auto& domain = static_cast<XiDbDomainImp&>(*table.FindField(field)->GetType());
  domain.SetValidation(XiDbValidateDef(new RefusingValidation(refused, reason)));
}

// Holds what the tests of both builds share: a stored Customer table with three records, makers
// for the target definition and the step, and readers that check the stored result. Database and
// Table vary together, which is why inherited members are reached through Base or this.
template <class Database, class Table>
class ConvertFixture : public FileDbFixture<Database, Table> {
protected:
  using Base = FileDbFixture<Database, Table>;

  void SetUp() override {
    database = Base::Make();
    ASSERT_TRUE(database->Create(Base::Location(), "", "", ""));
    ASSERT_TRUE(Base::AddCustomers(*database, {"Ann", "Bob", "Cid"}));
  }
  Table& Customers() { return Base::TableOf(*database, "Customer"); }
  //! A table of the new definition, not in the database's list, with a primary key on Id.
  XiHandle<Table> NewTable(const char* name, std::vector<FieldShape> fields, bool numbered = true) {
    XiHandle<Table> table(new Table(name, database.Get()));
    for (const FieldShape& field : fields)
      EXPECT_TRUE(table->AddField(TypedField(field), true));
    // The first field given becomes the primary key, so the list must not be empty.
    XiDbKey key = dbtest::PrimaryKey(*table, {fields.front().name});
    // A sequential key suits a number that the database counts up. A table keyed by a text, such
    // as Name, has to pass false.
    key->SetSequential(numbered);
    EXPECT_TRUE(table->AddKey(key));
    return table;
  }
  // Both row buffers are made for their own table's layout. The field list stays empty: fields of
  // the same name, such as Id and Name, are carried over without an entry, and a test adds entries
  // for those that are added, filled from another field or converted.
  XiDbCvtTableImp Step(int32_t kind, Table& target) {
    XiDbCvtTableImp step;
    step.kind = kind;
    step.oldTable = XiDbTable(&Customers());
    step.newTable = XiDbTable(&target);
    step.oldRow = XiDbRowImp::MakeForTable(Customers());
    step.newRow = XiDbRowImp::MakeForTable(target);
    return step;
  }
  //! Every row of the table by key 1 to 9, its columns joined by ":".
  std::vector<std::string> Rows(Table& table) {
    std::vector<std::string> rows;
    for (int32_t id = 1; id < 10; ++id) {
      XiDbRow key = XiDbRowImp::MakeForTable(table);
      // The key value goes into column 0 as a long, so this reader suits tables whose first column
      // is a numeric key.
      key->ColumnAt(0)->GetVariable()->SetValue(Long(id));
      XiDbRow found = XiDbRowImp::MakeForTable(table);
      // A missing key adds nothing to the result, so an empty table gives an empty list and gaps
      // between keys do not show.
      if (!table.ReadByKey(*table.IndexAt(0), *key, *found, false))
        continue;
      std::string row;
      for (int32_t column = 0; column < found->GetColumnCount(); ++column)
        row += (column ? ":" : "") + At(*found, column);
      rows.push_back(row);
    }
    return rows;
  }
  // Gives the number under which the directory holds the name, or 0 when it has no such entry, as
  // the drop and rename tests expect. Take the number before applying a step, because afterwards
  // the name may lead to another table or to none.
  int16_t Number(const char* name) {
    database->MakeCurrent();
    return database->FindTableNumber(name);
  }
  bool OldTableEmpty(int16_t number) {
    database->MakeCurrent();
    // Looks for the first index entry under the table's number. Going by number still works once
    // the name has been dropped or given to the rebuilt table.
    return !cdm::cdm_current_store()->Indexes().First(number, cdm::kCompositeBase, nullptr);
  }

  XiHandle<Database> database;
};

// A typed suite passes one type to a test, so database and table class travel as a pair and are
// taken apart here.
template <class Pair>
class XiDbTableConvertTest : public ConvertFixture<typename Pair::first_type, typename Pair::second_type> {};

using Builds = ::testing::Types<std::pair<XiDbCDM2DatabaseImp, XiDbCDM2TableImp>,
                                std::pair<XiDbCDMDatabaseImp, XiDbCDMTableImp>>;
TYPED_TEST_SUITE(XiDbTableConvertTest, Builds);

TYPED_TEST(XiDbTableConvertTest, RebuildMovesEveryRecordIntoTheNewLayoutKeepingCounterKeys) {
  auto target = this->NewTable("Customer", {{"Id", XiTypeCode::LongInt},
                                            {"Name", XiTypeCode::VarString},
                                            {"Score", XiTypeCode::LongInt},
                                            {"Label", XiTypeCode::VarString}});
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kRebuild, *target);
  // Score is added without an expression; Label is filled from the old Name.
  step.fields.push_back({2, XiDbField(), target->FindField("Score"), XiExpr(), {}});
  // The entry names an old field but no expression, so the old value is copied: Ann appears under
  // Name and again under Label, giving "1:Ann:null:Ann".
  step.fields.push_back({3, this->Customers().FindField("Name"), target->FindField("Label"), XiExpr(), {}});
  const int16_t old = this->Number("Customer");
  ASSERT_TRUE(this->Customers().ApplyConversionStep(step)) << dbtest::ErrorLine(this->Customers().GetErrorRef());
  EXPECT_EQ(this->Rows(*target),
            (std::vector<std::string>{"1:Ann:null:Ann", "2:Bob:null:Bob", "3:Cid:null:Cid"}));
  // The rebuilt table gets a number of its own, so old and new records stay apart while they are
  // being moved.
  EXPECT_NE(this->Number("Customer"), old);
  EXPECT_EQ(this->Number("Customer"), target->GetTableNumber());
  EXPECT_TRUE(this->OldTableEmpty(old));
}

TYPED_TEST(XiDbTableConvertTest, ACounterKeyTheConversionAddsNumbersTheRecordsAndTheConversionCompletes) {
  auto target = this->NewTable("Customer", {{"Nr", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}});
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kRebuild, *target);
  // Nr has neither an old field nor an expression, which left Score null in the test above. As a
  // sequential key it is counted instead: 1, 2, 3.
  step.fields.push_back({2, XiDbField(), target->FindField("Nr"), XiExpr(), {}});
  const int16_t old = this->Number("Customer");
  ASSERT_TRUE(this->Customers().ApplyConversionStep(step)) << dbtest::ErrorLine(this->Customers().GetErrorRef());
  EXPECT_EQ(this->Rows(*target), (std::vector<std::string>{"1:Ann", "2:Bob", "3:Cid"}));
  EXPECT_TRUE(this->OldTableEmpty(old));
}

TYPED_TEST(XiDbTableConvertTest, GivenExpressionsFillConvertedAndAddedFields) {
  auto target = this->NewTable("Customer", {{"Id", XiTypeCode::LongInt},
                                            {"Name", XiTypeCode::VarString},
                                            {"Score", XiTypeCode::LongInt}});
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kRebuild, *target);
  // Name is converted by a constant; Score is added with an initial text that converts to a number.
  step.fields.push_back({0, this->Customers().FindField("Name"), target->FindField("Name"),
                         XiExpr::MakeLiteral(Text("someone")), {}});
  // The literal is a text while Score is a long, so the value has to be converted before it is
  // stored.
  step.fields.push_back({2, XiDbField(), target->FindField("Score"), XiExpr::MakeLiteral(Text("42")), {}});
  ASSERT_TRUE(this->Customers().ApplyConversionStep(step)) << dbtest::ErrorLine(this->Customers().GetErrorRef());
  EXPECT_EQ(this->Rows(*target), (std::vector<std::string>{"1:someone:42", "2:someone:42", "3:someone:42"}));
}

TYPED_TEST(XiDbTableConvertTest, RebuildOfAnEmptyTableMakesTheNewStoredTable) {
  ASSERT_TRUE(this->database->BeginTransaction(false));
  for (int32_t id = 1; id <= 3; ++id) {
    // This row serves as the search key, so its empty name does not matter. The record read into
    // found is the one deleted.
    XiDbRow row = Row(this->Customers(), {Long(id), Text("")});
    XiDbRow found = XiDbRowImp::MakeForTable(this->Customers());
    ASSERT_TRUE(this->Customers().ReadByKey(*this->Customers().IndexAt(0), *row, *found, false));
    ASSERT_TRUE(this->Customers().DeleteRow(*found, XiHandleBase()));
  }
  ASSERT_TRUE(this->database->CommitTransaction(true));
  auto target = this->NewTable("Customer", {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}});
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kRebuild, *target);
  ASSERT_TRUE(this->Customers().ApplyConversionStep(step));
  // No record is moved here, so the directory entry has to come from the step itself and not from
  // a first insert.
  EXPECT_EQ(this->Number("Customer"), target->GetTableNumber());
  EXPECT_TRUE(this->Rows(*target).empty());
}

TYPED_TEST(XiDbTableConvertTest, DropDeletesTheRecordsAndTheDirectoryEntry) {
  auto target = this->NewTable("Customer", {{"Id", XiTypeCode::LongInt}});
  const int16_t old = this->Number("Customer");
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kDrop, *target);
  ASSERT_TRUE(this->Customers().ApplyConversionStep(step));
  EXPECT_EQ(this->Number("Customer"), 0);
  EXPECT_TRUE(this->OldTableEmpty(old));
}

TYPED_TEST(XiDbTableConvertTest, RenameMovesTheNameAndKeepsTheRecords) {
  auto target = this->NewTable("Client", {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}});
  const int16_t old = this->Number("Customer");
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kRename, *target);
  ASSERT_TRUE(this->Customers().ApplyConversionStep(step));
  EXPECT_EQ(this->Number("Customer"), 0);
  // The number is unchanged, so the records need not be moved, and the new definition reads them
  // where they are.
  EXPECT_EQ(this->Number("Client"), old);
  EXPECT_EQ(this->Rows(*target), (std::vector<std::string>{"1:Ann", "2:Bob", "3:Cid"}));
}

TYPED_TEST(XiDbTableConvertTest, OtherKindsNeedNothingFromTheStoredTable) {
  auto target = this->NewTable("Customer", {{"Id", XiTypeCode::LongInt}});
  const int16_t old = this->Number("Customer");
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kAdded, *target);
  ASSERT_TRUE(this->Customers().ApplyConversionStep(step));
  EXPECT_EQ(this->Number("Customer"), old);
  EXPECT_EQ(this->Rows(this->Customers()).size(), 3u);
}

TYPED_TEST(XiDbTableConvertTest, ARecordEqualToOneAlreadyMovedIsDroppedOnlyByBuildTwo) {
  ASSERT_TRUE(this->AddCustomers(*this->database, {"Ann"}));
  // With Name as the key, the first and the fourth customer, both Ann, become the same record.
  auto target = this->NewTable("Customer", {{"Name", XiTypeCode::VarString}}, false);
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kRebuild, *target);
  const int16_t old = this->Number("Customer");
  // The build decides the expected result: true for build two, which gives up the duplicate, and
  // false for the other, which stops with an error.
  const bool buildTwo = std::is_same_v<typename TypeParam::second_type, XiDbCDM2TableImp>;
  EXPECT_EQ(this->Customers().ApplyConversionStep(step), buildTwo);
  if (buildTwo) {
    EXPECT_TRUE(this->OldTableEmpty(old));
    return;
  }
  // The record that could not move stays in the old stored table.
  EXPECT_TRUE(this->Customers().GetErrorRef()->HasError());
  EXPECT_FALSE(this->OldTableEmpty(old));
}

TYPED_TEST(XiDbTableConvertTest, AValueItsDomainRejectsEndsTheRebuildWithTheRecordsNotYetMovedLeftBehind) {
  auto target = this->NewTable("Customer", {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}});
  Refuse(*target, "Name", "Bob", "no Bob here");
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kRebuild, *target);
  const int16_t old = this->Number("Customer");
  EXPECT_FALSE(this->Customers().ApplyConversionStep(step));
  EXPECT_EQ(dbtest::ErrorLine(this->Customers().GetErrorRef()), "204: 2139 Customer Name no Bob here");
  // Ann was moved before Bob was rejected, and Cid was never reached. What was moved stays in the
  // new table, although the step failed.
  EXPECT_EQ(this->Rows(*target), (std::vector<std::string>{"1:Ann"}));
  EXPECT_FALSE(this->OldTableEmpty(old));
  // The changes are closed: the database takes further work.
  EXPECT_TRUE(this->database->BeginTransaction(false));
  EXPECT_TRUE(this->database->CommitTransaction(true));
}

TYPED_TEST(XiDbTableConvertTest, ARejectionWithoutAReasonFailsSilentlyAndNullsOfANullStartingTypeAreNotChecked) {
  auto target = this->NewTable("Customer", {{"Id", XiTypeCode::LongInt},
                                            {"Name", XiTypeCode::VarString},
                                            {"Score", XiTypeCode::LongInt}});
  // This validation would reject any value it was asked about. The rebuild succeeds because Score
  // is null in every record and is not checked.
  Refuse(*target, "Score", nullptr, "never");
  XiDbCvtTableImp step = this->Step(XiDbCvtTableImp::kRebuild, *target);
  step.fields.push_back({2, XiDbField(), target->FindField("Score"), XiExpr(), {}});
  ASSERT_TRUE(this->Customers().ApplyConversionStep(step)) << dbtest::ErrorLine(this->Customers().GetErrorRef());
  EXPECT_EQ(this->Rows(*target).size(), 3u);

  auto next = this->NewTable("Customer", {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}});
  Refuse(*next, "Id", nullptr, nullptr);
  XiDbCvtTableImp again = this->Step(XiDbCvtTableImp::kRebuild, *next);
  // Step takes Customer's listed definition as the old side. The records now lie in target, so the
  // old table and its row buffer must be replaced together to keep the layouts matched.
  again.oldTable = XiDbTable(target.Get());
  again.oldRow = XiDbRowImp::MakeForTable(*target);
  EXPECT_FALSE(target->ApplyConversionStep(again));
  // Without a reason no error is set, so a caller must go by the returned false and not by
  // HasError.
  EXPECT_FALSE(target->GetErrorRef()->HasError());
}

} // namespace

}  // namespace xidbcdm2tableconverttest
