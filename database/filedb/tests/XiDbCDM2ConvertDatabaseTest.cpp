// The conversion of a file set of the older file format: the conversion
// library is a stand-in here that serves an old file set held in memory, and
// the test checks what the conversion makes of it on disk, how it names its
// backup and new set, and that every failure leaves the original database.
#include "database/filedb/XiDbConversion.h"
#include "database/filedb/XiDbOldFormatLibrary.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/store/CdmFieldValue.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xidbcdm2convertdatabasetest {

namespace {

using namespace filedbtest;

//! An old file set as the library would read it: the directory and each table's records in key order.
struct OldFileSet {
  // The fields hold encoded bytes, one string per field. The number is what Current() hands out
  // and ReadRecord() looks up; it is not the record's position in its table.
  struct Record {
    int32_t number = 0;
    std::vector<std::string> fields;
  };
  // First() and Next() walk a table's vector as it stands, whatever key they are asked for, so
  // records have to be added in key order.
  std::map<int32_t, std::vector<Record>> tables;
  std::vector<std::pair<std::string, int16_t>> directory; //!< record i: name and table number
  // False makes Open() answer 0 even when the files are in place.
  bool opens = true;
  bool closes = true;
  std::string opened; //!< the base the conversion opened
  // Both counts must agree once a conversion has ended, whether it succeeded or failed.
  int32_t vectorsMade = 0;
  int32_t vectorsFreed = 0;

  void AddTable(const char* name, int16_t number) {
    directory.emplace_back(name, number);
    (void)tables[number];
  }
  void AddRecord(int16_t table, std::vector<XiValue> values) {
    Record record;
    // Numbers start at 10, so the first two records are 10 and 11. A position passed by mistake as
    // a record number, such as 0 or 1, finds nothing in ReadRecord().
    record.number = static_cast<int32_t>(tables[table].size()) + 10;
    for (const XiValue& value : values) {
      CdmVec* vector = cdm_vec_new(1, 1);
      EXPECT_EQ(cdm::EncodeFieldValue(*value, vector), 1);
      // The bytes are copied with an explicit length, since encoded values may contain zero bytes,
      // and before the vector that owns them is freed.
      record.fields.emplace_back(reinterpret_cast<const char*>(vector->data), cdm_vec_bytes(vector));
      cdm_vec_free(vector);
    }
    tables[table].push_back(record);
  }
  //! The identity record and the Customer table (table 5) of a Shop of the version.
  static OldFileSet Shop(const char* name, const char* version, std::vector<const char*> customers) {
    // The information table has to come first: the NoInformationTable case renames directory[0],
    // and table 2 is where its record is looked for. The ids count up from 1, so {"Carl", "Dora"}
    // gives the rows (1, Carl) and (2, Dora) with the record numbers 10 and 11.
    OldFileSet set;
    set.AddTable("CorvelDbInfo", 2);
    set.AddRecord(2, {Text(name), Text(version)});
    set.AddTable("Customer", 5);
    int32_t id = 0;
    for (const char* customer : customers)
      set.AddRecord(5, {Long(++id), Text(customer)});
    set.AddTable("Unknown", 6);
    set.AddRecord(6, {Long(1)});
    return set;
  }
};

// Serves one OldFileSet through the library's interface. The set is shared with the test, which
// can still read the opened base and the vector counts after the conversion has destroyed the
// library.
class StandInLibrary : public XiDbOldFormatLibrary {
public:
  explicit StandInLibrary(std::shared_ptr<OldFileSet> set) : set_(std::move(set)) {}

  // The base is noted before success is decided, so it is known for a failed open too. Asking for
  // the ".dat" file on disk means that the conversion must have put the old set at this base
  // before it opens the library.
  int32_t Open(int32_t, const char* base) override {
    set_->opened = base;
    return set_->opens && QFile::exists(QString(base) + ".dat") ? 1 : 0;
  }
  // The cursor points into the map of tables. It stays valid while ReadRecord() runs, because
  // adding an entry to a std::map moves no other entry. A missing table and an empty one both
  // answer 0.
  int32_t First(int32_t table, int32_t key) override {
    const auto found = set_->tables.find(table);
    cursor_ = found == set_->tables.end() ? nullptr : &found->second;
    table_ = table;
    key_ = key;
    position_ = 0;
    return cursor_ && !cursor_->empty() ? 1 : 0;
  }
  // The position moves before the test: with two records the first call reaches 1 and answers 1,
  // the second reaches 2 and answers 0. Without a table nothing moves.
  int32_t Next() override { return cursor_ && ++position_ < cursor_->size() ? 1 : 0; }
  // May be called only after First() or Next() answered 1; the cursor and the position are used
  // unchecked.
  int32_t Current(int32_t* table, int32_t* key, int32_t* record) override {
    *table = table_;
    *key = key_;
    *record = (*cursor_)[position_].number;
    return 1;
  }
  // Table 1 is the directory, whose records are made up here from the name list; the records of
  // other tables are found by their number. The caller must supply one vector per field. Answers 0
  // for a record that is not there.
  int32_t ReadRecord(int32_t table, int32_t record, CdmVec** values) override {
    std::vector<std::string> fields;
    if (table == 1) {
      if (record < 0 || record >= static_cast<int32_t>(set_->directory.size()))
        return 0;
      const auto& [name, number] = set_->directory[static_cast<size_t>(record)];
      // A directory record is the name with its closing zero byte and the table number in two
      // bytes, low byte first: table 5 becomes 05 00, and 300 would become 2C 01.
      fields = {name + std::string(1, '\0'), std::string{static_cast<char>(number & 0xFF), static_cast<char>(number >> 8)}};
    } else {
      for (const OldFileSet::Record& stored : set_->tables[table])
        if (stored.number == record)
          fields = stored.fields;
      // A stored record whose fields were cleared counts as unreadable too, which the
      // UnreadableRecord case relies on.
      if (fields.empty())
        return 0;
    }
    for (size_t index = 0; index < fields.size(); ++index) {
      // The vectors may still hold the previous record; without the reset the new bytes would be
      // added behind the old ones.
      values[index]->count = 0;
      EXPECT_EQ(cdm_vec_append(values[index], static_cast<int32_t>(fields[index].size()), fields[index].data()), 1);
    }
    return 1;
  }
  // Appends the directory position of the name, which is the record number that ReadRecord() takes
  // for table 1. An unknown name answers 0 and leaves the vector as it was.
  int32_t SearchName(const char* name, CdmVec* out) override {
    for (size_t index = 0; index < set_->directory.size(); ++index) {
      if (set_->directory[index].first != name)
        continue;
      const auto record = static_cast<int32_t>(index);
      return cdm_vec_append(out, 1, &record);
    }
    return 0;
  }
  int32_t Close() override { return set_->closes ? 1 : 0; }
  CdmVec* NewVector(int32_t elementSize) override {
    ++set_->vectorsMade;
    return cdm_vec_new(elementSize, 0);
  }
  void FreeVector(CdmVec* vector) override {
    ++set_->vectorsFreed;
    cdm_vec_free(vector);
  }

private:
  std::shared_ptr<OldFileSet> set_;
  const std::vector<OldFileSet::Record>* cursor_ = nullptr;
  int32_t table_ = 0;
  int32_t key_ = 0;
  size_t position_ = 0;
};

// Records what the conversion reports and can ask it to stop at a chosen position.
class Progress : public XiDbProgressBarImp {
public:
  // With cancelAt 1 the answer is still false after position 0 and turns true once position 1 is
  // reported. The default of -1 never cancels, and the check for an empty list has to precede
  // back().
  bool IsCancelled() override { return cancelAt >= 0 && !positions.empty() && positions.back() >= cancelAt; }
  void SetPosition(int32_t position) override { positions.push_back(position); }
  void SetStep(int32_t) override {}
  void SetMaximum(int32_t value) override { maximum = value; }
  void SetText(const XiString&) override {}

  std::vector<int32_t> positions;
  int32_t maximum = 0;
  int32_t cancelAt = -1;
};

class XiDbCDM2ConvertDatabaseTest : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  // The loader is static and holds the served set, so it would otherwise reach into the next test.
  ~XiDbCDM2ConvertDatabaseTest() override { XiDbOldFormatLibrary::SetLoader({}); }

  //! The stand-in serves set from now on.
  std::shared_ptr<OldFileSet> Serve(OldFileSet set) {
    // Each library the loader makes works on this one set, so its counts add up over several
    // loads. The caller's own set is not touched afterwards.
    auto shared = std::make_shared<OldFileSet>(std::move(set));
    XiDbOldFormatLibrary::SetLoader([shared] { return std::make_unique<StandInLibrary>(shared); });
    return shared;
  }
  //! A closed database of the version at base holding the customer Ann: the files to convert.
  void MakeFiles(const char* base, const char* version = "1") {
    XiHandle<XiDbCDM2DatabaseImp> made = Make("Shop", version);
    ASSERT_TRUE(made->Create(Location(base), "", "", ""));
    ASSERT_TRUE(AddCustomers(*made, {"Ann"}));
    ASSERT_TRUE(made->Close(true));
  }
  std::string Path(const char* base = "shop") const { return Location(base).GetText(); }
};

TEST_F(XiDbCDM2ConvertDatabaseTest, TheOldFileSetIsRewrittenInTheCurrentFormatAndItsBackupStaysBesideIt) {
  MakeFiles("shop");
  const auto original = Snapshot(dir.Path());
  // The original files hold Ann; Carl and Dora can come only from the library.
  const auto set = Serve(OldFileSet::Shop("Shop", "1", {"Carl", "Dora"}));
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  Progress progress;
  ASSERT_TRUE(database->ConvertDatabase(Location(), &progress, "", "", nullptr))
      << dbtest::ErrorLine(database->GetErrorRef());
  // The library reads the backup, not the original base: the old set had to be at "shopOld" before
  // the new one could take the name "shop".
  EXPECT_EQ(set->opened, Path("shopOld"));
  EXPECT_EQ(set->vectorsMade, set->vectorsFreed);
  EXPECT_EQ(progress.maximum, 2);
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_FALSE(database->IsOpen());
  const auto after = Snapshot(dir.Path());
  // The backup must match the original byte for byte, and no file of the numbered set may be left
  // over.
  for (const char* extension : {".def", ".inf", ".dat", ".idx"}) {
    EXPECT_EQ(after.at(std::string("shopOld") + extension), original.at(std::string("shop") + extension));
    EXPECT_FALSE(after.contains(std::string("shop0000") + extension));
  }
  ASSERT_TRUE(database->Open(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Carl", "2:Dora"}));
  EXPECT_EQ(TableOf(*database, "Orders").GetRecordCount(), 0); // unknown to the old directory: empty
  EXPECT_TRUE(database->CheckFiles());
}

// "shop" is also the beginning of "shopper", so handling files by a name pattern instead of by
// exact names would mix the two sets.
TEST_F(XiDbCDM2ConvertDatabaseTest, DatabasesSharingAPrefixKeepTheirOwnBackupsInTheirFolder) {
  MakeFiles("shop");
  MakeFiles("shopper");
  const auto original = Snapshot(dir.Path());
  (void)Serve(OldFileSet::Shop("Shop", "1", {"Carl"}));
  XiHandle<XiDbCDM2DatabaseImp> first = Make();
  ASSERT_TRUE(first->ConvertDatabase(Location("shop"), nullptr, "", "", nullptr));
  XiHandle<XiDbCDM2DatabaseImp> second = Make();
  ASSERT_TRUE(second->ConvertDatabase(Location("shopper"), nullptr, "", "", nullptr));
  const auto after = Snapshot(dir.Path());
  EXPECT_EQ(after.at("shopOld.dat"), original.at("shop.dat"));
  EXPECT_EQ(after.at("shopperOld.dat"), original.at("shopper.dat"));
  EXPECT_EQ(after.size(), 16u); // two converted sets and two backups, nothing else
}

// One way to make a conversion fail, with the error line it must leave.
struct FailureCase {
  const char* name;
  std::function<void(OldFileSet&, Progress&)> damage;
  const char* error; //!< %s: the database's path; "0: " when none is reported
};

// UnreadableRecord empties Dora's record, which comes after a readable one, and DuplicateKey adds
// a third row that repeats Carl's id 1; both fail after reading has begun. In the version case 7
// is the stored version and 1 the expected one. Cancelling and a failing close return false
// without an error.
const FailureCase kFailures[] = {
    {"OpenFails", [](OldFileSet& set, Progress&) { set.opens = false; }, "210: 2097 %s"},
    {"NoInformationRecord", [](OldFileSet& set, Progress&) { set.tables[2].clear(); }, "210: 2097 %s"},
    {"NoInformationTable", [](OldFileSet& set, Progress&) { set.directory[0].first = "Other"; }, "210: 2097 %s"},
    {"AnotherDatabase", [](OldFileSet& set, Progress&) { set = OldFileSet::Shop("Bank", "1", {"Carl"}); },
     "210: 2136 %s Bank Shop"},
    {"VersionWithoutDefinition", [](OldFileSet& set, Progress&) { set = OldFileSet::Shop("Shop", "7", {"Carl"}); },
     "212: 2101 %s 7 1"},
    {"UnreadableRecord", [](OldFileSet& set, Progress&) { set.tables[5][1].fields.clear(); }, "210: 2097 %s"},
    {"DuplicateKey", [](OldFileSet& set, Progress&) { set.AddRecord(5, {Long(1), Text("Twin")}); }, "204: 2053"},
    {"Cancelled", [](OldFileSet&, Progress& progress) { progress.cancelAt = 1; }, "0: "},
    {"CloseFails", [](OldFileSet& set, Progress&) { set.closes = false; }, "0: "},
};

class XiDbCDM2ConvertDatabaseFailureTest : public XiDbCDM2ConvertDatabaseTest,
                                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(XiDbCDM2ConvertDatabaseFailureTest, AFailedConversionLeavesOnlyTheOriginalWhichStillOpens) {
  MakeFiles("shop");
  const auto before = Snapshot(dir.Path());
  OldFileSet set = OldFileSet::Shop("Shop", "1", {"Carl", "Dora"});
  Progress progress;
  // The damage has to come before Serve(), which gets a copy of the set; later changes to this one
  // would not reach the library.
  GetParam().damage(set, progress);
  const auto served = Serve(set);
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  EXPECT_FALSE(database->ConvertDatabase(Location(), &progress, "", "", nullptr));
  XiString expected;
  expected.Format(GetParam().error, Path().c_str());
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), expected.GetText());
  EXPECT_EQ(served->vectorsMade, served->vectorsFreed);
  // Equal snapshots show that the original has its name and bytes back and that no backup, partial
  // set or lock file remains.
  EXPECT_EQ(Snapshot(dir.Path()), before);
  ASSERT_TRUE(database->Open(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  // Ann proves that these are the original rows; a converted set would list Carl.
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann"}));
}

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, XiDbCDM2ConvertDatabaseFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiDbCDM2ConvertDatabaseTest, AnOlderStoredVersionIsRewrittenWithItsDefinitionAndThenConvertedToTheCurrentOne) {
  MakeFiles("shop", "2");
  (void)Serve(OldFileSet::Shop("Shop", "1", {"Carl", "Dora"}));
  // Version 2 gains a Score; the definitions give version 1's tables.
  XiHandle<XiDbCDM2DatabaseImp> current(new XiDbCDM2DatabaseImp("Shop", context.Get()));
  current->SetVersion("2");
  (void)MakeTable<XiDbCDM2TableImp>(
      *current, "Customer",
      {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}, {"Score", XiTypeCode::LongInt}}, true);
  XiHandle<XiDbCDM2DatabaseImp> versionOne = Make("Shop", "1");
  // The stored version 1 selects the first definition. The entry for version 9 matches nothing and
  // must not be taken.
  XiDbConversionDefListImp definitions;
  definitions.Add({XiString("1"), XiDbDatabase(versionOne.Get())});
  definitions.Add({XiString("9"), XiDbDatabase(Make("Shop", "9").Get())});
  ASSERT_TRUE(current->ConvertDatabase(Location(), nullptr, "", "", &definitions))
      << dbtest::ErrorLine(current->GetErrorRef());
  // The conversion uses this definition to write the set but must not leave it open, as the same
  // object opens the files below.
  EXPECT_FALSE(versionOne->IsOpen());

  // The rewritten set holds version 1: the current definition refuses it until converted.
  EXPECT_FALSE(current->Open(Location(), "", "", ""));
  EXPECT_EQ(dbtest::ErrorLine(current->GetErrorRef()), "212: 2101 " + Path() + " 1 2");
  ASSERT_TRUE(versionOne->Open(Location(), "", "", "")) << dbtest::ErrorLine(versionOne->GetErrorRef());
  // Each row is made for its own table, because the new one has a third field that the old one
  // lacks.
  XiDbCvtTableImp step;
  step.oldTable = versionOne->FindTable("Customer");
  step.newTable = current->FindTable("Customer");
  step.oldRow = XiDbRowImp::MakeForTable(*step.oldTable);
  step.newRow = XiDbRowImp::MakeForTable(*step.newTable);
  XiDbConversionImp conversion;
  conversion.AddStep(step);
  ASSERT_TRUE(versionOne->ApplySchemaConversion(conversion, *current, nullptr))
      << dbtest::ErrorLine(versionOne->GetErrorRef());
  // The old definition has to give up the files before the current one can open the same location.
  ASSERT_TRUE(versionOne->Close(true));

  ASSERT_TRUE(current->Open(Location(), "", "", "")) << dbtest::ErrorLine(current->GetErrorRef());
  XiDbCDM2TableImp& customers = TableOf(*current, "Customer");
  // The index finds the row by its Id alone: the key row has an empty name, yet Dora is found.
  XiDbRow key = Row(customers, {Long(2), Text(""), NullLong()});
  XiDbRow found = XiDbRowImp::MakeForTable(customers);
  ASSERT_TRUE(customers.ReadByKey(*customers.IndexAt(0), *key, *found, false));
  // Field 2 is Score, which version 1 never stored, so it arrives as null.
  EXPECT_EQ(At(*found, 1) + ":" + At(*found, 2), "Dora:null");
  EXPECT_TRUE(current->CheckFiles());
}

// The same checks for the other build, whose database and table classes are separate.
class XiDbCDMConvertDatabaseTest : public FileDbFixture<XiDbCDMDatabaseImp, XiDbCDMTableImp> {
protected:
  ~XiDbCDMConvertDatabaseTest() override { XiDbOldFormatLibrary::SetLoader({}); }
};

TEST_F(XiDbCDMConvertDatabaseTest, BuildOneRewritesTheOldFileSetWithItsOwnTables) {
  XiHandle<XiDbCDMDatabaseImp> made = Make();
  ASSERT_TRUE(made->Create(Location(), "", "", ""));
  ASSERT_TRUE(made->Close(true));
  // The files just made hold no customer, so Carl in the result must come from the served set.
  auto set = std::make_shared<OldFileSet>(OldFileSet::Shop("Shop", "1", {"Carl"}));
  XiDbOldFormatLibrary::SetLoader([set] { return std::make_unique<StandInLibrary>(set); });
  XiHandle<XiDbCDMDatabaseImp> database = Make();
  ASSERT_TRUE(database->ConvertDatabase(Location(), nullptr, "", "", nullptr))
      << dbtest::ErrorLine(database->GetErrorRef());
  ASSERT_TRUE(database->Open(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Carl"}));
  EXPECT_TRUE(QFile::exists(File("shopOld.dat")));
}

} // namespace

}  // namespace xidbcdm2convertdatabasetest
