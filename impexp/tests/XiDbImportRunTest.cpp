// Import runs over a memory table: files with CR LF, Ctrl-Z, quotes and
// escapes read into rows; the write modes against stored keys; failed records
// in the error tables and the error limit; unknown definitions and files;
// empty lines; the second pass over record-set links and its progress.
#include "database/views/XiDbView.h"
#include "impexp/XiDbImport.h"
#include "impexp/XiDbImportRecord.h"
#include "impexp/tests/ImportTestSupport.h"
#include "script/tests/ActionTestSupport.h"

namespace XiDbImportRunTest {

namespace {

using namespace importtest;
using dbtest::Entries;

// Definitions are built from the inside out: fields go into a record, records into a definition,
// definitions into the root that MakeRun reads. Errors from reading the definition land in sink
// and errors of the run itself in errors, so most tests look at sink before they start the run.
class ImportRunFixture : public ImportFixture {
protected:
  // The items come by value, so putting the name in front does not change the caller's list.
  XiResNode Definition(const char* name, std::vector<XiResNode> items) {
    items.insert(items.begin(), defs.Name(2011, name));
    return defs.Composite(2093, items);
  }
  // Both insertions go to the front, so the table name, put in last, comes first, then the
  // keyword, then the items.
  XiResNode Record(std::vector<XiResNode> items, const char* table = "People") {
    items.insert(items.begin(), defs.Keyword(2087, 2089));
    items.insert(items.begin(), defs.Name(2033, table));
    return defs.Composite(2099, items);
  }
  //! One line a person: Id, Name (quoted), Born (day/month/year), Qty.
  XiResNode PeopleLines(std::vector<XiResNode> more = {}) {
    std::vector<XiResNode> fields = {Field("Id"), Field("Name", {defs.Bool(2082, true)}),
                                     Field("Born", {defs.Text(2085, "dd/MM/yyyy")}), Field("Qty")};
    fields.insert(fields.end(), more.begin(), more.end());
    return Definition("People", {defs.Composite(2104, {Record(fields)})});
  }
  XiHandle<XiDbImportImp> MakeRun(const std::vector<XiResNode>& elements) {
    const XiResNode root = defs.Composite(2093, elements);
    const XiResource reader(new XiResourceImp(root, XiError(sink.Get())));
    XiHandle<XiDbImportImp> run(new XiDbImportImp(database, XiDbImportExportChecker(), *reader,
                                                  XiResVariableContext(context.Get())));
    // Set only after construction, by which time the definition has been read and its problems
    // have gone to sink.
    run->SetErrorObject(XiError(errors.Get()));
    return run;
  }
  // The file is written anew at the same path for each run, so a test can give one run object
  // several contents in turn.
  bool Run(XiDbImportImp& run, const std::string& bytes, int32_t mode, XiDbProgressBarImp* progress = nullptr,
           const char* definition = "People") {
    EXPECT_TRUE(dbtest::WriteBytes(QString::fromStdString(Path()), bytes));
    return run.Run(XiString(definition), XiString(Path().c_str()), progress, mode);
  }
  //! Every row of the table as its values joined by "|", in key order.
  static Lines Rows(XiDbTableImp* table) {
    Lines rows;
    if (!table)
      return rows;
    const XiDbView view(new XiDbViewImp(*table));
    XiDbRowGroup current;
    // The same group is both the place to go on from and the place for the next row.
    for (bool found = view->First(current); found; found = view->Next(current, current)) {
      const XiDbRow row = current->GetMainRow();
      std::string text;
      for (int32_t index = 0; index < row->GetColumnCount(); ++index) {
        const XiValue value = row->ColumnAt(index)->GetValue();
        text += (index ? "|" : "") + std::string(value->IsNull() ? "-" : value.AsString().GetText());
      }
      rows.push_back(text);
    }
    return rows;
  }
  Lines People() { return Rows(people.Get()); }
  // The table is looked up by name on each call, so the result reflects what the database holds at
  // that moment.
  Lines LogRows() { return Rows(database->FindTable(XiString("ImportErrors")).Get()); }
  Lines ValueRows() { return Rows(database->FindTable(XiString("ImportErrorValues")).Get()); }
  void Store(int32_t id, const char* name, int32_t qty) {
    // The row is stored and committed before the run starts, so that the run meets it as existing
    // data.
    EXPECT_TRUE(database->BeginTransaction(false));
    const XiDbRow row = dbtest::Row(*people, {dbtest::Long(id), dbtest::Text(name)});
    // The row is built from its first two values only; Qty is column 4 and is set on its own.
    row->ColumnAt(4)->GetValue()->CopyFrom(*XiValue::InitFromLong(qty));
    EXPECT_TRUE(people->InsertRow(*row, true));
    EXPECT_TRUE(database->CommitTransaction(true));
  }
  std::string Frame(int32_t line, const std::string& text) const {
    return std::to_string(line) + " " + Path() + ": " + text;
  }
};

TEST_F(ImportRunFixture, ATextFileWithCrLfQuotesEscapesAndCtrlZBecomesRows) {
  const XiHandle<XiDbImportImp> run = MakeRun({PeopleLines()});
  EXPECT_EQ(Entries(sink), Lines{});
  exporttest::Progress progress;
  const std::string file = "1,\"Ada, the first\",10/12/1815,3\r\n"
                           "2, Bo\\tB ,01/01/2000,\r\n"
                           "3,\"Cy \\\"C\\\"\",,7\r\n"
                           "\x1a" "4,never,,\r\n";
  EXPECT_TRUE(Run(*run, file, 0, &progress));
  // The fourth column is null in each row because no field of the definition names it.
  EXPECT_EQ(People(), (Lines{"1|Ada, the first|1815-12-10 00:00:00.000|-|3",
                        "2|Bo\tB|2000-01-01 00:00:00.000|-|-", "3|Cy \"C\"|-|-|7"}));
  EXPECT_EQ(Entries(errors), Lines{});
  EXPECT_EQ(progress.title, "People");
  EXPECT_EQ(progress.status, "Reading");
  EXPECT_EQ(LogRows(), Lines{});
}

TEST_F(ImportRunFixture, AnUnknownDefinitionOrFileIsReported) {
  const XiHandle<XiDbImportImp> run = MakeRun({PeopleLines()});
  EXPECT_FALSE(Run(*run, "1\n", 0, nullptr, "Nobody"));
  EXPECT_EQ(Entries(errors), (Lines{"101: 2021 Nobody"}));
  // Cleared so that the second check sees the error of the missing file alone.
  errors->Clear();
  const std::string missing = Path("none.txt");
  // The definition is asked for as "people" and the error is still about the file, so definition
  // names are found without regard to case.
  EXPECT_FALSE(run->Run(XiString("people"), XiString(missing.c_str()), nullptr, 0));
  EXPECT_EQ(Entries(errors), (Lines{"102: 1 : 2027 " + missing}));
}

struct ModeCase {
  const char* name;
  int32_t mode;
  bool ownMerge;   //!< the record's own mode is merge
  bool updateOnly;
  Lines rows;
  size_t logged;
};

// The stored row is 1, Ada, Qty 5, and the file brings "1,Changed" and "2,New". Mode 1 refuses the
// first line and logs it, 2 replaces the whole row so that Qty becomes null, and 3 changes Name
// and keeps the 5. Mode 0 leaves the choice to the record's own mode, and without one it works
// like 1.
const ModeCase kModes[] = {
    {"InsertOnlyRefusesAStoredKey", 1, false, false, {"1|Ada|-|-|5", "2|New|-|-|-"}, 1},
    {"InsertOrUpdateReplacesTheStoredRow", 2, false, false, {"1|Changed|-|-|-", "2|New|-|-|-"}, 0},
    {"MergeReplacesOnlyTheRecordsColumns", 3, false, false, {"1|Changed|-|-|5", "2|New|-|-|-"}, 0},
    {"MergeUnderUpdateOnlyInsertsNothing", 3, false, true, {"1|Changed|-|-|5"}, 1},
    {"TheRecordsOwnModeWithoutARunMode", 0, true, false, {"1|Changed|-|-|5", "2|New|-|-|-"}, 0},
    {"TheRunsModeBeforeTheRecordsOwn", 1, true, false, {"1|Ada|-|-|5", "2|New|-|-|-"}, 1},
    {"TheDefaultModeIsInsertOnly", 0, false, false, {"1|Ada|-|-|5", "2|New|-|-|-"}, 1},
};

class ImportModeTest : public ImportRunFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ImportModeTest, TheWriteModeDecidesHowAStoredKeyIsMet) {
  const ModeCase& c = GetParam();
  Store(1, "Ada", 5);
  std::vector<XiResNode> items = {Field("Id"), Field("Name")};
  if (c.ownMerge)
    items.push_back(defs.Keyword(2213, 2215));
  if (c.updateOnly)
    items.push_back(Expression(2131, Literal(XiValue::InitFromBool(1))));
  const XiHandle<XiDbImportImp> run = MakeRun({Definition("People", {defs.Composite(2104, {Record(items)})})});
  EXPECT_EQ(Entries(sink), Lines{});
  // The run succeeds even where a record is refused: a logged record counts as an error but does
  // not end the run below the limit.
  EXPECT_TRUE(Run(*run, "1,Changed\n2,New\n", c.mode));
  EXPECT_EQ(People(), c.rows);
  EXPECT_EQ(LogRows().size(), c.logged);
  // Key 2 is not stored, so under update-only its record is logged with its line number instead of
  // being inserted.
  if (c.updateOnly) {
    EXPECT_EQ(LogRows(), (Lines{"1|" + Frame(2, "2089") + "|Shop.People"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ImportModeTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST_F(ImportRunFixture, FailedRecordsAreLoggedWithTheirColumnsAndTheLimitStopsTheRun) {
  const XiHandle<XiDbImportImp> run =
      MakeRun({Expression(2095, Literal(XiValue::InitFromLong(2))), PeopleLines()});
  EXPECT_EQ(run->GetErrorLimit(), 2);
  const std::string file = "1,Ada,,1\n,NoId,,2\n3,Bad date,31/31/2000,3\n4,Never,,4\n";
  EXPECT_FALSE(Run(*run, file, 1));
  // Stopping at the limit does not take back the records stored before it.
  EXPECT_EQ(People(), (Lines{"1|Ada|-|-|1"}));
  EXPECT_EQ(LogRows(), (Lines{"1|" + Frame(2, "2159 Id") + "|Shop.People",
                              "2|" + Frame(3, "2092 31/31/2000 Born") + "|Shop.People"}));
  const Lines values = ValueRows();
  // Two refused records with five columns each give ten rows, ordered by record and then by column
  // name: Born, Id, Member, Name, Qty. So index 3 is the Name of the first record and 9 the Qty of
  // the second. The size is asserted because the lines below index into the list.
  ASSERT_EQ(values.size(), 10u);
  // The third part is the text as read. It is empty here and not "-", so a missing text is logged
  // as an empty one and not as null.
  EXPECT_EQ(values[0], "1|Born||Born");
  EXPECT_EQ(values[1], "1|Id||Id");
  EXPECT_EQ(values[3], "1|Name|NoId|Name");
  EXPECT_EQ(values[9], "2|Qty|3|Qty");
  EXPECT_EQ(run->GetErrorCount(), 2);
  // The count is never reset: the same run refuses another pass.
  EXPECT_FALSE(Run(*run, "5,Late,,5\n", 1));
  EXPECT_EQ(People().size(), 1u);
}

struct LimitCase {
  int32_t given;
  int32_t limit;
};

// Zero and negative limits fall back to 25, while 1 is the smallest limit that is taken as given.
const LimitCase kLimits[] = {{0, 25}, {-3, 25}, {1, 1}, {40, 40}};

class ImportLimitTest : public ImportRunFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ImportLimitTest, ALimitBelowOneIs25) {
  const XiHandle<XiDbImportImp> run =
      MakeRun({Expression(2095, Literal(XiValue::InitFromLong(GetParam().given))), PeopleLines()});
  // No file is read here: the limit expression is already evaluated once the run has been made.
  EXPECT_EQ(run->GetErrorLimit(), GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(Limits, ImportLimitTest, ::testing::ValuesIn(kLimits));

TEST_F(ImportRunFixture, AnEmptyLineStoresNothingAndALineOfEmptyFieldsNeedsItsKey) {
  const XiHandle<XiDbImportImp> run = MakeRun({PeopleLines()});
  EXPECT_TRUE(Run(*run, "1,Ada,,\n\n,,,\n2,Bo,,\n", 1));
  EXPECT_EQ(People(), (Lines{"1|Ada|-|-|-", "2|Bo|-|-|-"}));
  EXPECT_EQ(LogRows(), (Lines{"1|" + Frame(3, "2159 Id") + "|Shop.People"}));
}

TEST_F(ImportRunFixture, ANewRunEmptiesTheErrorTablesOfTheLastOne) {
  const XiHandle<XiDbImportImp> first = MakeRun({PeopleLines()});
  EXPECT_TRUE(Run(*first, ",x,,\n", 1));
  EXPECT_EQ(LogRows().size(), 1u);
  // Making the run is enough to empty the tables; Run is not called on it. The log of a run must
  // therefore be read before the next one is made.
  const XiHandle<XiDbImportImp> second = MakeRun({PeopleLines()});
  EXPECT_EQ(LogRows(), Lines{});
  EXPECT_EQ(ValueRows(), Lines{});
  // The second run finds the tables already there and must not add the foreign key once more.
  EXPECT_EQ(database->FindTable(XiString("ImportErrorValues"))->GetForeignKeyCount(), 1);
}

// The outer record has no field of its own, only a record inside. An empty line then gives 2158,
// whereas a record with fields passes over an empty line silently.
TEST_F(ImportRunFixture, ARecordWithRecordsInsideThatReadsNothingIsLogged) {
  const XiHandle<XiDbImportImp> run =
      MakeRun({Definition("People", {defs.Composite(2104, {Record({Record({Field("Id")})})})})});
  EXPECT_EQ(Entries(sink), Lines{});
  EXPECT_TRUE(Run(*run, "\n", 1));
  EXPECT_EQ(LogRows(), (Lines{"1|" + Frame(1, "2158") + "|Shop.People"}));
  EXPECT_EQ(People(), Lines{});
}

//! Sets the result to true and answers Return: the record's action list accepts the record.
class AcceptActionImp : public XiResActionImp {
public:
  //! Above the flow statements' ids: the makers are registered in ascending order.
  static constexpr int32_t kId = 1031;
  static XiResAction Make(XiResNodeReader&, const XiResVariableContext&) { return XiResAction(new AcceptActionImp()); }
  // The handle is const but the value it refers to is shared with the caller, so writing into that
  // value is how the answer gets back. Without a result object only the Return status is given.
  XiResActionStatus Execute(XiExprContextImp&, const XiValue& result) override {
    if (result)
      const_cast<XiValue&>(result)->CopyFrom(*XiValue::InitFromBool(1));
    return XiResActionStatus::Return;
  }
  XiResAction Clone() const override { return XiResAction(new AcceptActionImp()); }
};

//! The record's action list (2205) run over the flow statements with the plain group factory, as
//! the script runtime installs them.
class ImportActionListFixture : public ImportRunFixture,
                                public ::testing::WithParamInterface<std::pair<const char*, bool>> {
protected:
  // The makers are shared by the whole program, so what earlier tests registered is cleared first.
  // The flow actions must come before the accepting one, whose id is higher.
  ImportActionListFixture() {
    ClearActionMakers();
    actiontest::RegisterFlowActions();
    RegisterActionMaker(AcceptActionImp::kId, &AcceptActionImp::Make);
    SetActionGroupFactory(nullptr);
  }
  // Cleared again so that no later test finds these makers.
  ~ImportActionListFixture() override { ClearActionMakers(); }

  //! The action of the case's name: a status action of its number, or the accepting action.
  XiResNode Action(const char* name) {
    const std::string text(name);
    if (text == "Accept")
      return defs.Composite(AcceptActionImp::kId, {});
    // Any name other than Accept has to be a number, because stoi throws on other text.
    return Expression(actiontest::StatusActionImp::kId, Literal(XiValue::InitFromLong(std::stoi(text))));
  }
};

TEST_P(ImportActionListFixture, OnlyAReturnWithAFalseResultRejectsTheRecord) {
  const auto& [action, stored] = GetParam();
  const XiResNode actions = defs.Composite(XiDbImportRecordImp::kActionsId, {Action(action)});
  const XiHandle<XiDbImportImp> run =
      MakeRun({Definition("People", {defs.Composite(2104, {Record({Field("Id"), Field("Name"), actions})})})});
  EXPECT_EQ(Entries(sink), Lines{});
  // Both records may be rejected and the run still succeeds, since two errors are below the
  // default limit of 25.
  EXPECT_TRUE(Run(*run, "1,Ada\n2,Bo\n", 1));
  if (stored) {
    EXPECT_EQ(People(), (Lines{"1|Ada|-|-|-", "2|Bo|-|-|-"}));
    EXPECT_EQ(LogRows(), Lines{});
    return;
  }
  EXPECT_EQ(People(), Lines{});
  // The rejection is a new error of its own, not framed by the record's line.
  EXPECT_EQ(LogRows(), (Lines{"1|2124|Shop.People", "2|2124|Shop.People"}));
  EXPECT_EQ(ValueRows().size(), 10u) << "every column of each refused record is logged";
  // A rejection by the action list counts toward the error limit just like a record that could not
  // be read.
  EXPECT_EQ(run->GetErrorCount(), 2);
}

// The result starts as false, so a plain Return rejects. Any status other than Return lets the
// record through, whatever the result holds.
const std::pair<const char*, bool> kActionLists[] = {
    {"4", false},    // Return, the result left false: rejected
    {"Accept", true}, // Return with a true result
    {"0", true},     // the list ran to its end
    {"3", true},     // an abort is another status
};

INSTANTIATE_TEST_SUITE_P(ActionLists, ImportActionListFixture, ::testing::ValuesIn(kActionLists));

//! Pets belong to people: the owner of a pet is the person whose Id is its Owner.
class OwnerSet : public XiDbSetImp {
public:
  OwnerSet(XiDbTableImp* people, XiDbTableImp* pets) : XiDbSetImp(XiString("Owns"), people, pets) {}
  // The person row serves as key and as result: the pet's Owner is copied into its Id, and the
  // read by the first index then fills the same row. The answer is false when nobody has that Id.
  bool FindOwner(XiDbRowImp& pet, XiDbRowImp& person) override {
    person.ColumnAt(0)->GetValue()->CopyFrom(*pet.ColumnAt(1)->GetValue());
    return GetFirstTable()->ReadByKey(*GetFirstTable()->IndexAt(0), person, person, false);
  }
};

class ImportSetFixture : public ImportRunFixture {
protected:
  // The fields must be there before the key that names Id, and both tables before the set that
  // joins them. Only person 1 is stored, so owner 1 can be found and owner 2 cannot.
  ImportSetFixture() {
    EXPECT_TRUE(pets->AddField(dbtest::TypedField({"Id", XiTypeCode::LongInt}), true));
    EXPECT_TRUE(pets->AddField(dbtest::TypedField({"Owner", XiTypeCode::LongInt}), true));
    EXPECT_TRUE(pets->AddKey(dbtest::PrimaryKey(*pets, {"Id"})));
    // The database and the fixture's handle share the same table object, so the tests can read the
    // imported pets through the handle.
    EXPECT_TRUE(database->AddTable(XiDbTable(pets.Get())));
    EXPECT_TRUE(database->AddSet(XiDbSet(new OwnerSet(people.Get(), pets.Get()))));
    Store(1, "Ada", 0);
  }
  // Set up before the constructor's body runs and after the base fixture, whose database it needs.
  XiHandle<XiDbMemoryTableImp> pets{new XiDbMemoryTableImp("Pets", database.Get())};
};

TEST_F(ImportSetFixture, ASecondPassChecksTheLinksAndRunsTheSecondHalfOfTheBar) {
  const XiHandle<XiDbImportImp> run = MakeRun({Definition(
      "People", {defs.Composite(2104, {Record({Field("Id"), Field("Owner", {defs.Name(2064, "Owns")})}, "Pets")})})});
  EXPECT_EQ(Entries(sink), Lines{});
  exporttest::Progress progress;
  EXPECT_TRUE(Run(*run, "10,1\n11,2\n", 1, &progress));
  // Pet 11 is stored although its owner does not exist: the link is checked only after the rows
  // are in, and the broken one is logged without removing the row.
  EXPECT_EQ(Rows(pets.Get()), (Lines{"10|1", "11|2"}));
  EXPECT_EQ(LogRows(), (Lines{"1|" + Frame(2, "2013 2 People") + "|Shop.Pets"}));
  // The file has 10 bytes and is counted twice, once for each pass. Reading moves the bar through
  // 4, 5, 9 and 10, and the second pass repeats these steps from 10 on, as 14, 15, 19 and 20.
  EXPECT_EQ(progress.range, 20);
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 4, 5, 9, 10, 14, 15, 19, 20}));
}

TEST_F(ImportRunFixture, KeepKeysStoresTheGivenKeyAndSetsNumberingAgain) {
  const XiHandle<XiDbImportImp> run =
      MakeRun({Definition("People", {defs.Composite(2104, {Record({Field("Id"), defs.Bool(2138, true)})})})});
  // Switched off beforehand, so that the true found afterwards must have been set by the run. It
  // also shows that the run does not put back the earlier setting.
  people->SetNumberKeysOnInsert(false);
  EXPECT_TRUE(Run(*run, "7\n", 1));
  EXPECT_EQ(People(), (Lines{"7|-|-|-|-"}));
  EXPECT_TRUE(people->GetNumberKeysOnInsert());
}

TEST_F(ImportRunFixture, SuspendedTableChecksAreSetAgainAfterEachRecord) {
  const XiHandle<XiDbImportImp> run =
      MakeRun({Definition("People", {defs.Composite(2104, {Record({Field("Id"), defs.Bool(2136, true)})})})});
  // As with the key numbering, the flag starts as false and has to be true at the end, which a run
  // that merely restored the old state would not give.
  people->SetCheckForeignKeys(false);
  EXPECT_TRUE(Run(*run, "7\n8\n", 1));
  EXPECT_EQ(People(), (Lines{"7|-|-|-|-", "8|-|-|-|-"}));
  EXPECT_TRUE(people->GetCheckForeignKeys());
}

TEST_F(ImportRunFixture, AnUnknownWriteModeKeywordIsReportedWhileReading) {
  (void)MakeRun({Definition("People", {defs.Composite(2104, {Record({Field("Id"), defs.Keyword(2213, 4711)})})})});
  // The run is made and dropped at once; the error has to come from reading the definition, as no
  // file is imported.
  EXPECT_EQ(Entries(sink).size(), 1u);
}

TEST_F(ImportRunFixture, ARecordWithoutTableIsReportedWhileReading) {
  const XiHandle<XiDbImportImp> run =
      MakeRun({Definition("People", {defs.Composite(2104, {defs.Composite(2099, {Field("Total")})})})});
  // The field's target is a script variable, which needs no table, so the missing table is the
  // only error.
  EXPECT_EQ(Entries(sink), (Lines{"101: 2005"}));
  // A record without a table does not stop the run, which still reads the line and succeeds.
  EXPECT_TRUE(Run(*run, "5\n", 1));
}

} // namespace

} // namespace XiDbImportRunTest
