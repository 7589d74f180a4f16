// The schema conversion of an ODBC database against the MariaDB test server:
// the current definition's version written to the version row (a value with
// quotes goes in as it stands), read back by the next open; stored tables
// altered in place (columns dropped, renamed and added, indexes and foreign
// keys made again, tables renamed and dropped) with their records kept; a
// change that cannot be made in place refused before anything runs; and a
// conversion that stopped half way resumed by the next one.
#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbForeignKey.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/sql/XiDbODBCDialect.h"
#include "database/odbc/XiDbODBCTable.h"

#include "database/model/tests/DbStoreSupport.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/tests/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xidbodbcconversiontest {

namespace {

// Keeps what the conversion reports, in the order it arrives, so a test can compare whole
// sequences with one expectation. It never asks for cancelling, and the step size is dropped
// because no test looks at it.
class Progress : public XiDbProgressBarImp {
public:
  bool IsCancelled() override { return false; }
  void SetPosition(int32_t position) override { positions.push_back(position); }
  void SetStep(int32_t) override {}
  void SetMaximum(int32_t maximum) override { maximums.push_back(maximum); }
  void SetText(const XiString& text) override { texts.emplace_back(text.GetText()); }
  std::vector<int32_t> positions;
  std::vector<int32_t> maximums;
  std::vector<std::string> texts;
};

// Builds a field over an unnamed domain of its own. A length of 0 means that none was asked for,
// and the domain then keeps the length its type code gives it.
XiDbField TypedField(const char* name, XiTypeCode code, int32_t length = 0, bool allowNull = true) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  if (length > 0)
    domain->SetLength(length);
  XiDbField field(new XiDbFieldImp(name, XiValueType(domain.Get())));
  field->SetAllowNull(allowNull);
  return field;
}

// The defaults let a case name just what matters: {"Id", XiTypeCode::LongInt} is a field without a
// length of its own that allows null.
struct FieldShape {
  const char* name;
  XiTypeCode code;
  int32_t length = 0;
  bool allowNull = true;
};

//! A table of the fields with the first as its key and one index per name given (over the field of that name
//! after "By").
XiHandle<XiDbODBCTableImp> MakeTable(XiDbODBCDatabaseImp& database, const char* name,
                                     const std::vector<FieldShape>& fields, const std::vector<const char*>& indexes,
                                     bool unique = false) {
  // The fields go in first because the key and the indexes look them up by name in this table. The
  // checks are EXPECT ones since gtest's ASSERT macros need a function that returns void, so a
  // refused field shows as a failure and the building goes on.
  XiHandle<XiDbODBCTableImp> table(new XiDbODBCTableImp(&database));
  table->SetName(name);
  for (const FieldShape& field : fields)
    EXPECT_TRUE(table->AddField(TypedField(field.name, field.code, field.length, field.allowNull), true));
  // Needs at least one field in the list, as front() of an empty vector is undefined.
  EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {fields.front().name})));
  for (const char* index : indexes) {
    XiDbIndex made(new XiDbIndexImp(index, unique));
    // Skips the two letters of "By": "ByTitle" + 2 points at "Title". An index name must therefore
    // start with two letters to skip, followed by the exact name of a field added above.
    made->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(index + 2), false)));
    EXPECT_TRUE(table->AddIndex(made));
  }
  EXPECT_TRUE(database.AddTable(XiDbTable(table.Get())));
  return table;
}

// Kinds as the tests use them: 0 has the same name on both sides with another type, 1 has a source
// alone (dropped), 2 a target alone (added), 3 both sides with different names (renamed). A side
// whose name is null stays empty and its table is not touched, so that table may be null as well.
XiDbCvtFieldImp FieldChange(int32_t kind, XiDbTableImp* from, const char* source, XiDbTableImp* to,
                            const char* target) {
  XiDbCvtFieldImp change;
  change.kind = kind;
  if (source)
    change.source = XiDbField(from->FindField(source));
  if (target)
    change.target = XiDbField(to->FindField(target));
  return change;
}

// Gives each test a database of its own on the server. The code under test works through its own
// connection, while `admin` is a second one that looks at the catalog tables directly, so the
// expectations do not rest on what the tested classes believe they did.
class OdbcConversionTest : public ::testing::Test {
protected:
  // Each step needs the one before it: a valid server to connect to, a connection to create the
  // database with. A failed ASSERT leaves this method, and gtest then skips the test body.
  void SetUp() override {
    ASSERT_TRUE(server.IsValid());
    admin = std::make_unique<odbctest::Session>(server);
    ASSERT_TRUE(admin->IsConnected());
    catalog = odbctest::FreshDatabaseName();
    ASSERT_TRUE(admin->Run("CREATE DATABASE `" + catalog + "`"));
  }
  // gtest calls this even after a failed SetUp, hence the tests for a missing or unconnected
  // session. IF EXISTS covers a database that was never created, and the result is ignored because
  // the test's outcome is already settled.
  void TearDown() override {
    if (admin && admin->IsConnected())
      (void)admin->Run("DROP DATABASE IF EXISTS `" + catalog + "`");
  }

  bool Open(XiDbODBCDatabaseImp& database) {
    return database.Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(), catalog.c_str());
  }
  // One row is the settled state. While a conversion is unfinished there are two, the old version
  // first and the new one after it, so the order by id matters to the expectations.
  std::vector<std::string> Versions() {
    return admin->Column("SELECT version FROM `" + catalog + "`.KestravaneInformation ORDER BY id");
  }
  // Sorted by name and including the two system tables, so an expected list has to hold the whole
  // content of the database, and a table left over or lost shows up.
  std::vector<std::string> Tables() {
    return admin->Column("SELECT table_name FROM information_schema.tables WHERE table_schema = '" + catalog +
                         "' ORDER BY table_name");
  }
  // Sorted by position, not by name, so that the expectations also check where a column stands in
  // the table.
  std::vector<std::string> Columns(const char* table) {
    return admin->Column("SELECT column_name FROM information_schema.columns WHERE table_schema = '" + catalog +
                         "' AND table_name = '" + table + "' ORDER BY ordinal_position");
  }
  std::string ErrorLine(const XiDbDatabaseImp& database) { return dbtest::ErrorLine(database.GetErrorRef()); }

  odbctest::MessageTexts messages;
  // Filled from the environment before SetUp runs; SetUp refuses to go on when it is not valid. It
  // is declared before the session made from it, so it is destroyed after that session.
  odbctest::Server server = odbctest::Server::FromEnvironment();
  odbctest::Maker maker;
  std::unique_ptr<odbctest::Session> admin;
  std::string catalog;
};

TEST_F(OdbcConversionTest, WrittenVersionIsWhatTheNextOpenReadsBack) {
  // Opening the new, empty database writes the version of the definition that opened it, which is
  // why a later open with another version has something to disagree with.
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  ASSERT_TRUE(Open(*older)) << ErrorLine(*older);
  // The C++ text stands for five characters: 2, a quote, 0, a blank and a backslash. The quote and
  // the backslash are the two characters that MariaDB's literals treat specially, so both must
  // come back unchanged.
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2'0 \\"});
  XiDbConversionImp conversion;
  Progress progress;
  // A conversion without steps changes nothing but the version row. The progress bar then gets the
  // single position 0.
  ASSERT_TRUE(older->WriteDbInfo(&conversion, current.Get(), &progress)) << ErrorLine(*older);
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{0}));
  EXPECT_EQ(Versions(), (std::vector<std::string>{"2'0 \\"}));
  ASSERT_TRUE(older->Close(false));

  ASSERT_TRUE(Open(*current)) << ErrorLine(*current);
  EXPECT_STREQ(current->GetStoredVersion().GetText(), "2'0 \\");
  ASSERT_TRUE(current->Close(false));
  // The reverse case: a definition of version 1.0 meets the newer stored version. The open fails,
  // and the error line names the data source, then the stored version, then the version of the
  // definition.
  XiHandle<XiDbODBCDatabaseImp> stale = maker.Make({"Orders", "1.0"});
  EXPECT_FALSE(Open(*stale));
  EXPECT_EQ(ErrorLine(*stale), "212: 2101 " + server.dataSource + " 2'0 \\ 1.0");
}

TEST_F(OdbcConversionTest, ChangedTypeIsRefusedBeforeAnythingRuns) {
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  // The tables are added before Open because opening is what creates them in the empty database.
  XiHandle<XiDbODBCTableImp> items = MakeTable(*older, "Items", {{"Id", XiTypeCode::LongInt}, {"Gone", XiTypeCode::LongInt}}, {});
  XiHandle<XiDbODBCTableImp> dropped = MakeTable(*older, "Dropped", {{"Id", XiTypeCode::LongInt}}, {});
  ASSERT_TRUE(Open(*older)) << ErrorLine(*older);
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2.0"});
  XiHandle<XiDbODBCTableImp> next =
      MakeTable(*current, "Items", {{"Id", XiTypeCode::LongInt}, {"Gone", XiTypeCode::VarString, 10}}, {});
  XiDbConversionImp conversion;
  XiDbCvtTableImp drop;
  // The drop is possible by itself and comes first in the conversion. If the steps were run one by
  // one, Dropped would be gone by the time the second step is refused; finding it in the table
  // list below shows that all steps are checked first.
  drop.kind = XiDbCvtTableImp::kDrop;
  drop.oldTable = XiDbTable(dropped.Get());
  conversion.AddStep(drop);
  // The kind is left at its default, which is the change of a table in place.
  XiDbCvtTableImp step;
  step.oldTable = XiDbTable(items.Get());
  step.newTable = XiDbTable(next.Get());
  step.fields.push_back(FieldChange(0, items.Get(), "Gone", next.Get(), "Gone"));
  conversion.AddStep(step);
  EXPECT_FALSE(older->WriteDbInfo(&conversion, current.Get(), nullptr));
  // The reason names the field and then the table. The version row is still the single 1.0, so a
  // refusal does not leave the mark of an unfinished conversion.
  EXPECT_EQ(ErrorLine(*older), "210: 2170 2168 Gone Items");
  EXPECT_EQ(Versions(), (std::vector<std::string>{"1.0"}));
  EXPECT_EQ(Tables(), (std::vector<std::string>{"Dropped", "Items", "KestravaneInformation", "KestravaneSequence"}));
  EXPECT_TRUE(older->Close(false));
}

// An engine that cannot rename tables refuses the rename with its reason, and
// the first refused table's reason is the one reported.
TEST_F(OdbcConversionTest, RenameAnEngineCannotMakeIsRefusedWithItsReason) {
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  XiHandle<XiDbODBCTableImp> items = MakeTable(*older, "Items", {{"Id", XiTypeCode::LongInt}}, {});
  XiHandle<XiDbODBCTableImp> other =
      MakeTable(*older, "Other", {{"Id", XiTypeCode::LongInt}, {"Gone", XiTypeCode::LongInt}}, {});
  ASSERT_TRUE(Open(*older)) << ErrorLine(*older);
  // Switched after Open, so the tables were created in the real server's dialect and just the
  // conversion takes the engine for Access. No statement in Access's dialect reaches the server,
  // since the conversion is refused first.
  older->SetDialect(kOdbcAccess);
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2.0"});
  XiHandle<XiDbODBCTableImp> goods = MakeTable(*current, "Goods", {{"Id", XiTypeCode::LongInt}}, {});
  XiHandle<XiDbODBCTableImp> next =
      MakeTable(*current, "Other", {{"Id", XiTypeCode::LongInt}, {"Gone", XiTypeCode::VarString, 10}}, {});
  XiDbCvtTableImp rename;
  rename.kind = XiDbCvtTableImp::kRename;
  rename.oldTable = XiDbTable(items.Get());
  rename.newTable = XiDbTable(goods.Get());
  XiDbCvtTableImp step;
  step.oldTable = XiDbTable(other.Get());
  step.newTable = XiDbTable(next.Get());
  step.fields.push_back(FieldChange(0, other.Get(), "Gone", next.Get(), "Gone"));
  XiDbConversionImp conversion;
  // Both steps are refusable, and the one for Other is added first. The expected error still names
  // Items with the rename's reason, so the order of adding the steps does not decide which reason
  // is reported here.
  conversion.AddStep(step);
  conversion.AddStep(rename);
  EXPECT_FALSE(older->WriteDbInfo(&conversion, current.Get(), nullptr));
  EXPECT_EQ(ErrorLine(*older), "210: 2170 2166 Items");
  EXPECT_EQ(Versions(), (std::vector<std::string>{"1.0"}));
  EXPECT_EQ(Tables(), (std::vector<std::string>{"Items", "KestravaneInformation", "KestravaneSequence", "Other"}));

  // Puts the dialect back to the one the server speaks before the database is closed.
  older->SetDialect(kOdbcMySql);
  EXPECT_TRUE(older->Close(false));
}

TEST_F(OdbcConversionTest, AddedFieldBeforeAKeptOneIsRefused) {
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  XiHandle<XiDbODBCTableImp> items = MakeTable(*older, "Items", {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::String, 10}}, {});
  ASSERT_TRUE(Open(*older)) << ErrorLine(*older);
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2.0"});
  // Added stands between Id and Name here. The fixture further down has its Added after all kept
  // fields, and there the same kind of change goes through.
  XiHandle<XiDbODBCTableImp> next = MakeTable(
      *current, "Items",
      {{"Id", XiTypeCode::LongInt}, {"Added", XiTypeCode::LongInt}, {"Name", XiTypeCode::String, 10}}, {});
  XiDbConversionImp conversion;
  XiDbCvtTableImp step;
  step.oldTable = XiDbTable(items.Get());
  step.newTable = XiDbTable(next.Get());
  // Just the new field is listed. Id and Name are the same in both versions, and unchanged fields
  // need no entry in a step.
  step.fields.push_back(FieldChange(2, nullptr, nullptr, next.Get(), "Added"));
  conversion.AddStep(step);
  EXPECT_FALSE(older->WriteDbInfo(&conversion, current.Get(), nullptr));
  EXPECT_EQ(ErrorLine(*older), "210: 2170 2169 Added Items");
  EXPECT_EQ(Columns("Items"), (std::vector<std::string>{"Id", "Name"}));
  EXPECT_TRUE(older->Close(false));
}

// Starts from a stored version 1.0 that holds records and has a ready conversion to 2.0. Tests may
// run that conversion as it is, or take `step` and the tables and build their own from them.
class OdbcAlterTest : public OdbcConversionTest {
protected:
  void SetUp() override {
    OdbcConversionTest::SetUp();
    if (HasFatalFailure()) // no server: the base has failed the test, and left nothing to use
      return;
    older = maker.Make({"Orders", "1.0"});
    // Owners is made before Items because the foreign key of Items refers to the table object, and
    // the key has to be in the definition before Open creates the tables.
    owners = MakeTable(*older, "Owners", {{"Id", XiTypeCode::LongInt}}, {});
    items = MakeTable(*older, "Items",
                      {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::String, 10}, {"Gone", XiTypeCode::LongInt},
                       {"Owner", XiTypeCode::LongInt}},
                      {"ByName"});
    AddOwnerKey(*items, *owners);
    ASSERT_TRUE(Open(*older)) << ErrorLine(*older);
    // The owner with the id 7 goes in before the items, as both of them refer to it and the server
    // checks the foreign key on every insert.
    ASSERT_TRUE(admin->Run("INSERT INTO `" + catalog + "`.Owners VALUES (7)"));
    ASSERT_TRUE(admin->Run("INSERT INTO `" + catalog + "`.Items VALUES (1, 'one', 10, 7), (2, 'two', 20, 7)"));
    current = maker.Make({"Orders", "2.0"});
    nextOwners = MakeTable(*current, "Owners", {{"Id", XiTypeCode::LongInt}}, {});
    // Version 2.0 is built completely, with an Owners of its own: its foreign key must point into
    // its own database's tables, not into those of the older one.
    next = NewItems(*current, *nextOwners, unique);
    step = ItemsStep(*items, *next);
    conversion.AddStep(step);
  }
  // Both databases are closed before the base drops the catalog they are connected to. The handles
  // are empty when SetUp stopped early, and the result of Close is ignored since a test may have
  // closed its database already.
  void TearDown() override {
    if (older)
      (void)older->Close(false);
    if (current)
      (void)current->Close(false);
    OdbcConversionTest::TearDown();
  }
  // The table must have a field named Owner. On the server the key also brings an index of the
  // same name, which is why the lists of indexes below contain ToOwner although no test adds such
  // an index.
  static void AddOwnerKey(XiDbTableImp& table, XiDbTableImp& referenced) {
    XiDbForeignKey key(new XiDbForeignKeyImp("ToOwner", &referenced));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table.FindField("Owner"), false)));
    EXPECT_TRUE(table.AddForeignKey(key));
  }
  //! The Items of version 2.0: Title (indexed, unique when asked) for Name, Added new, Gone dropped,
  //! its owner key to `itsOwners`.
  static XiHandle<XiDbODBCTableImp> NewItems(XiDbODBCDatabaseImp& database, XiDbTableImp& itsOwners,
                                             bool uniqueTitles) {
    // Added does not allow null and comes last. Records that exist already need a value for it,
    // and the tests expect 0 there.
    XiHandle<XiDbODBCTableImp> made =
        MakeTable(database, "Items",
                  {{"Id", XiTypeCode::LongInt}, {"Title", XiTypeCode::String, 10}, {"Owner", XiTypeCode::LongInt},
                   {"Added", XiTypeCode::LongInt, 0, false}},
                  {"ByTitle"}, uniqueTitles);
    AddOwnerKey(*made, itsOwners);
    return made;
  }
  //! The step from the old Items to the new: Gone dropped, Name kept as Title, Added made.
  static XiDbCvtTableImp ItemsStep(XiDbTableImp& from, XiDbTableImp& to) {
    // The order of the entries matters to the resuming test, which replaces entry 0 (Gone) and
    // entry 1 (Name to Title) by position and keeps entry 2. Id and Owner stay as they are and
    // have no entry.
    XiDbCvtTableImp made;
    made.oldTable = XiDbTable(&from);
    made.newTable = XiDbTable(&to);
    made.fields.push_back(FieldChange(1, &from, "Gone", nullptr, nullptr));
    made.fields.push_back(FieldChange(3, &from, "Name", &to, "Title"));
    made.fields.push_back(FieldChange(2, nullptr, nullptr, &to, "Added"));
    return made;
  }
  // The statistics view has a row for each column of an index, so DISTINCT keeps an index over
  // several columns from being listed twice. The primary key appears under the name PRIMARY.
  std::vector<std::string> Indexes(const char* table) {
    return admin->Column("SELECT DISTINCT index_name FROM information_schema.statistics WHERE table_schema = '" +
                         catalog + "' AND table_name = '" + table + "' ORDER BY index_name");
  }
  std::vector<std::string> ForeignKeys(const char* table) {
    return admin->Column("SELECT constraint_name FROM information_schema.referential_constraints WHERE "
                         "constraint_schema = '" + catalog + "' AND table_name = '" + table + "'");
  }

  bool unique = false;
  XiHandle<XiDbODBCDatabaseImp> older;
  XiHandle<XiDbODBCDatabaseImp> current;
  XiHandle<XiDbODBCTableImp> owners;
  XiHandle<XiDbODBCTableImp> items;
  XiHandle<XiDbODBCTableImp> nextOwners;
  XiHandle<XiDbODBCTableImp> next;
  XiDbCvtTableImp step;
  XiDbConversionImp conversion;
};

TEST_F(OdbcAlterTest, TableLosesGainsAndRenamesColumnsAndGetsItsNewIndexKeepingItsRecords) {
  Progress progress;
  ASSERT_TRUE(older->WriteDbInfo(&conversion, current.Get(), &progress)) << ErrorLine(*older);
  EXPECT_EQ(Columns("Items"), (std::vector<std::string>{"Id", "Title", "Owner", "Added"}));
  EXPECT_EQ(Indexes("Items"), (std::vector<std::string>{"ByTitle", "PRIMARY", "ToOwner"}));
  EXPECT_EQ(ForeignKeys("Items"), (std::vector<std::string>{"ToOwner"}));
  // The column Gone had 10 and 20, and neither is left. CONCAT gives null as soon as one part is
  // null, so the text "1 one 7 0" also shows that Added was filled with a real 0.
  EXPECT_EQ(admin->Column("SELECT CONCAT(Id, ' ', Title, ' ', Owner, ' ', Added) FROM `" + catalog +
                          "`.Items ORDER BY Id"),
            (std::vector<std::string>{"1 one 7 0", "2 two 7 0"}));
  // One step gives a maximum of 1, the table's name as the text, and the positions 0 at the start
  // and 1 when the step is done.
  EXPECT_EQ(progress.maximums, (std::vector<int32_t>{1}));
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"Items"}));
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Versions(), (std::vector<std::string>{"2.0"}));
  ASSERT_TRUE(older->Close(false));
  ASSERT_TRUE(Open(*current)) << ErrorLine(*current);
  EXPECT_FALSE(current->IsResumingConversion());
  EXPECT_EQ(next->GetRecordCount(), 2);
}

TEST_F(OdbcAlterTest, ConversionStoppedHalfWayResumesWithTheNextOne) {
  // A unique index over titles that are not unique stops the conversion
  // after the columns changed.
  XiHandle<XiDbODBCDatabaseImp> strict = maker.Make({"Orders", "2.0"});
  XiHandle<XiDbODBCTableImp> strictOwners = MakeTable(*strict, "Owners", {{"Id", XiTypeCode::LongInt}}, {});
  // Asks for a unique ByTitle, unlike the fixture's own version 2.0. That index is what cannot be
  // made in the first attempt.
  XiHandle<XiDbODBCTableImp> strictItems = NewItems(*strict, *strictOwners, true);
  XiDbConversionImp stopping;
  XiDbCvtTableImp strictStep = ItemsStep(*items, *strictItems);
  stopping.AddStep(strictStep);
  // Gives both records the same title, so the columns can still be changed, but the unique index
  // over them fails.
  ASSERT_TRUE(admin->Run("UPDATE `" + catalog + "`.Items SET Name = 'same'"));
  EXPECT_FALSE(older->WriteDbInfo(&stopping, strict.Get(), nullptr));
  EXPECT_NE(ErrorLine(*older).find("206: "), std::string::npos) << ErrorLine(*older);
  // The column changes made before the failure stay in the table. The second version row is the
  // trace of the unfinished conversion, and it is kept until a later one finishes.
  EXPECT_EQ(Columns("Items"), (std::vector<std::string>{"Id", "Title", "Owner", "Added"}));
  EXPECT_EQ(Versions(), (std::vector<std::string>{"1.0", "2.0"}));
  ASSERT_TRUE(older->Close(false));

  // The stored version stays 1.0, so the current database still refuses to open.
  EXPECT_FALSE(Open(*strict));
  // The older schema's database opens over the half-converted table, and the
  // conversion, run again once the titles differ, finishes.
  ASSERT_TRUE(admin->Run("UPDATE `" + catalog + "`.Items SET Title = CONCAT('t', Id)"));
  // A fresh set of version 1.0 objects, as a new run of a program would have. They describe
  // columns that the stored Items no longer has, and opening accepts that because of the
  // unfinished conversion.
  XiHandle<XiDbODBCDatabaseImp> again = maker.Make({"Orders", "1.0"});
  XiHandle<XiDbODBCTableImp> againOwners = MakeTable(*again, "Owners", {{"Id", XiTypeCode::LongInt}}, {});
  XiHandle<XiDbODBCTableImp> againItems = MakeTable(*again, "Items",
                                                    {{"Id", XiTypeCode::LongInt},
                                                     {"Name", XiTypeCode::String, 10},
                                                     {"Gone", XiTypeCode::LongInt},
                                                     {"Owner", XiTypeCode::LongInt}},
                                                    {"ByName"});
  AddOwnerKey(*againItems, *againOwners);
  ASSERT_TRUE(Open(*again)) << ErrorLine(*again);
  EXPECT_TRUE(again->IsResumingConversion());
  EXPECT_TRUE(againOwners->IsReady());
  EXPECT_FALSE(againItems->IsReady()); // its old columns are gone: nothing reads it
  EXPECT_EQ(againItems->GetRecordCount(), -1);
  // The step still points at the tables of the closed database, so the old table and the sources
  // of Gone and Name are exchanged for the new objects. Entry 2, Added, has a target alone and
  // needs no change.
  strictStep.oldTable = XiDbTable(againItems.Get());
  strictStep.fields[0] = FieldChange(1, againItems.Get(), "Gone", nullptr, nullptr);
  strictStep.fields[1] = FieldChange(3, againItems.Get(), "Name", strictItems.Get(), "Title");
  XiDbConversionImp resumed;
  resumed.AddStep(strictStep);
  // Gone, Name and Added were dealt with in the first attempt, so the second must pass over
  // finished work and make what is lacking. With the titles now t1 and t2, the unique index can be
  // made.
  ASSERT_TRUE(again->WriteDbInfo(&resumed, strict.Get(), nullptr)) << ErrorLine(*again);
  EXPECT_FALSE(again->IsResumingConversion());
  EXPECT_EQ(Columns("Items"), (std::vector<std::string>{"Id", "Title", "Owner", "Added"}));
  EXPECT_EQ(Indexes("Items"), (std::vector<std::string>{"ByTitle", "PRIMARY", "ToOwner"}));
  // Back to a single row, which ends the unfinished state: the strict database, refused above, now
  // opens and finds both records.
  EXPECT_EQ(Versions(), (std::vector<std::string>{"2.0"}));
  ASSERT_TRUE(again->Close(false));
  ASSERT_TRUE(Open(*strict)) << ErrorLine(*strict);
  EXPECT_FALSE(strict->IsResumingConversion());
  EXPECT_EQ(strictItems->GetRecordCount(), 2);
  EXPECT_TRUE(strict->Close(false));
}

TEST_F(OdbcAlterTest, AddedTablesAreMadeAndAReferencedOneBeforeTheTableThatNamesIt) {
  XiHandle<XiDbODBCTableImp> makers =
      MakeTable(*current, "Makers", {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::String, 10}}, {"ByName"});
  XiHandle<XiDbODBCTableImp> notes = MakeTable(*current, "Notes", {{"Id", XiTypeCode::LongInt}}, {});
  // Added to the end of the fixture's table, behind Added, since a new field may not stand before
  // a kept one. The step needs an entry of its own for it, which follows below.
  ASSERT_TRUE(next->AddField(TypedField("Maker", XiTypeCode::LongInt), true));
  XiDbForeignKey byMaker(new XiDbForeignKeyImp("ToMaker", makers.Get()));
  byMaker->AddField(XiDbIndexField(new XiDbIndexFieldImp(next->FindField("Maker"), false)));
  ASSERT_TRUE(next->AddForeignKey(byMaker));
  XiDbConversionImp adding;
  step.fields.push_back(FieldChange(2, nullptr, nullptr, next.Get(), "Maker"));
  // Items goes in before the two new tables although its new key refers to Makers. The conversion
  // therefore has to create Makers first by itself, as the server refuses a key to a table that
  // does not exist.
  adding.AddStep(step);
  for (XiDbODBCTableImp* added : {makers.Get(), notes.Get()}) {
    XiDbCvtTableImp made;
    made.kind = XiDbCvtTableImp::kAdded;
    made.newTable = XiDbTable(added);
    adding.AddStep(made);
  }
  // The current database does not list them: as the application's conversion builds it, they are new.
  XiHandle<XiDbODBCDatabaseImp> listing = maker.Make({"Orders", "2.0"});
  ASSERT_TRUE(older->WriteDbInfo(&adding, listing.Get(), nullptr)) << ErrorLine(*older);
  EXPECT_EQ(Tables(), (std::vector<std::string>{"Items", "KestravaneInformation", "KestravaneSequence", "Makers",
                                                "Notes", "Owners"}));
  EXPECT_EQ(Indexes("Makers"), (std::vector<std::string>{"ByName", "PRIMARY"}));
  EXPECT_EQ(ForeignKeys("Items"), (std::vector<std::string>{"ToMaker", "ToOwner"}));
  EXPECT_FALSE(makers->IsReady()); // made through the older database: read when its own database opens
  ASSERT_TRUE(older->Close(false));
  ASSERT_TRUE(Open(*current)) << ErrorLine(*current);
  EXPECT_EQ(makers->GetRecordCount(), 0);
}

TEST_F(OdbcAlterTest, RenamedTableAndDroppedTable) {
  XiDbConversionImp renames;
  // Goods is described with Id alone while Items has four columns. The rename step carries no
  // field changes, and both records are still counted afterwards.
  XiHandle<XiDbODBCTableImp> renamed = MakeTable(*current, "Goods", {{"Id", XiTypeCode::LongInt}}, {});
  XiDbCvtTableImp rename;
  rename.kind = XiDbCvtTableImp::kRename;
  rename.oldTable = XiDbTable(items.Get());
  rename.newTable = XiDbTable(renamed.Get());
  renames.AddStep(rename);
  // The server does not drop a table that a foreign key refers to, and Items, under its new name,
  // would still refer to Owners. The key is taken away directly because neither step does so.
  ASSERT_TRUE(admin->Run("ALTER TABLE `" + catalog + "`.Items DROP FOREIGN KEY ToOwner"));
  XiDbCvtTableImp drop;
  drop.kind = XiDbCvtTableImp::kDrop;
  drop.oldTable = XiDbTable(owners.Get());
  renames.AddStep(drop);
  ASSERT_TRUE(older->WriteDbInfo(&renames, current.Get(), nullptr)) << ErrorLine(*older);
  EXPECT_EQ(Tables(), (std::vector<std::string>{"Goods", "KestravaneInformation", "KestravaneSequence"}));
  // The old table's object follows the rename, so it goes on naming a table that exists.
  EXPECT_STREQ(items->GetName().GetText(), "Goods");
  EXPECT_EQ(admin->Column("SELECT COUNT(*) FROM `" + catalog + "`.Goods"), (std::vector<std::string>{"2"}));
}

// No management objects are installed: a SQL Server change that statements
// cannot make is refused with its reason before anything runs.
TEST_F(OdbcConversionTest, SqlServerChangeThatStatementsCannotMakeIsRefusedWithItsReason) {
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  XiHandle<XiDbODBCTableImp> items =
      MakeTable(*older, "Items", {{"Id", XiTypeCode::LongInt}, {"Gone", XiTypeCode::LongInt}}, {});
  XiHandle<XiDbODBCTableImp> dropped = MakeTable(*older, "Dropped", {{"Id", XiTypeCode::LongInt}}, {});
  ASSERT_TRUE(Open(*older)) << ErrorLine(*older);
  // As in the Access case, the tables are created in the server's own dialect and the switch
  // affects the check of the conversion alone.
  older->SetDialect(kOdbcSqlServer);
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2.0"});
  XiHandle<XiDbODBCTableImp> next =
      MakeTable(*current, "Items", {{"Id", XiTypeCode::LongInt}, {"Gone", XiTypeCode::VarString, 10}}, {});
  XiDbCvtTableImp drop;
  drop.kind = XiDbCvtTableImp::kDrop;
  drop.oldTable = XiDbTable(dropped.Get());
  XiDbCvtTableImp step;
  step.oldTable = XiDbTable(items.Get());
  step.newTable = XiDbTable(next.Get());
  step.fields.push_back(FieldChange(0, items.Get(), "Gone", next.Get(), "Gone"));
  XiDbConversionImp refused;
  refused.AddStep(drop);
  refused.AddStep(step);
  EXPECT_FALSE(older->WriteDbInfo(&refused, current.Get(), nullptr));
  // Gives the same reason as the refusal under the MySQL dialect, and the drop that stands first
  // in the conversion has not run.
  EXPECT_EQ(ErrorLine(*older), "210: 2170 2168 Gone Items");
  EXPECT_EQ(Tables(), (std::vector<std::string>{"Dropped", "Items", "KestravaneInformation", "KestravaneSequence"}));

  older->SetDialect(kOdbcMySql);
  EXPECT_TRUE(older->Close(false));
}

TEST_F(OdbcConversionTest, TableThatFailsWithoutAReasonIsReportedAsNotConverted) {
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  XiHandle<XiDbODBCTableImp> items = MakeTable(*older, "Items", {{"Id", XiTypeCode::LongInt}}, {});
  ASSERT_TRUE(Open(*older)) << ErrorLine(*older);
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2.0"});
  // This gets past the checks made beforehand and fails while running. The two version rows below
  // show the difference: a refusal leaves 1.0 alone, whereas this failure comes after the new
  // version was written.
  XiDbCvtTableImp rename; // a rename that names no new table
  rename.kind = XiDbCvtTableImp::kRename;
  rename.oldTable = XiDbTable(items.Get());
  XiDbConversionImp conversion;
  conversion.AddStep(rename);
  EXPECT_FALSE(older->WriteDbInfo(&conversion, current.Get(), nullptr));
  EXPECT_EQ(ErrorLine(*older), "210: 2165");
  EXPECT_EQ(Versions(), (std::vector<std::string>{"1.0", "2.0"}));
  EXPECT_TRUE(older->Close(false));
}

TEST_F(OdbcConversionTest, ClosedDatabaseWritesNothing) {
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make({"Orders", "1.0"});
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make({"Orders", "2.0"});
  XiDbConversionImp conversion;
  // Neither database has been opened, so there is no connection to write through. The call has to
  // fail with an error of its own and not touch the server.
  EXPECT_FALSE(older->WriteDbInfo(&conversion, current.Get(), nullptr));
  EXPECT_EQ(ErrorLine(*older), "210: 2122");
}

} // namespace

}  // namespace xidbodbcconversiontest
