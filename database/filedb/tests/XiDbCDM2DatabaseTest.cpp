// The file database object: create, open, close and reopen with the lock
// file, the table directory and the information table; identity, version
// and path checks; foreign and damaged files; two objects on one database;
// file sets; stored versions; transactions; both builds.
#include "database/filedb/XiDbCDM2Database.h"

#include "core/tests/XiErrorRecorder.h"
#include "database/filedb/XiDbFileDbInternal.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/model/XiDbKinds.h"
#include "database/store/CdmStore.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace xidbcdm2databasetest {

namespace {

using namespace filedbtest;

class XiDbCDM2DatabaseTest : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  //! Creates the database of the name (version 1) and closes it again.
  bool Created(const char* name) {
    // The name goes into the information record; the files are "shop.*" whatever the name is. The
    // handle is gone on return, so a test can open the files with another object.
    XiHandle<XiDbCDM2DatabaseImp> database = Make(name);
    return database->Create(Location(), "", "", "") && database->Close(false);
  }
};

TEST_F(XiDbCDM2DatabaseTest, CreateMakesDirectoryInfoTableAndLockThatCloseReleases) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  // A creation counts as a schema change; opening the same files again below does not.
  EXPECT_TRUE(database->IsSchemaChanged());
  for (const char* name : {"shop.def", "shop.idx", "shop.dat", "shop.inf", "shop.lck"})
    EXPECT_TRUE(QFile::exists(File(name))) << name;
  // The lock file must not be readable by the group or by others.
  EXPECT_EQ(QFileInfo(File("shop.lck")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
  // The databases share one current store, so a direct question about table numbers needs this
  // database's store in place first.
  database->MakeCurrent();
  EXPECT_EQ(database->FindTableNumber("CorvelDbInfo"), 2);
  EXPECT_TRUE(database->Close(false));
  EXPECT_FALSE(QFile::exists(File("shop.lck")));
  ASSERT_TRUE(database->Open(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  // The version comes from the information record that the creation wrote.
  EXPECT_STREQ(database->GetStoredVersion().GetText(), "1");
  EXPECT_FALSE(database->IsSchemaChanged());
  EXPECT_TRUE(database->Close(false));
}

TEST_F(XiDbCDM2DatabaseTest, CreateRefusesAnExistingDatabase) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*database, {"Ann"}));
  EXPECT_TRUE(database->Close(false));
  XiHandle<XiDbCDM2DatabaseImp> again = Make();
  // The refusal must come before anything is written: the same object then opens the files and
  // still finds Ann.
  EXPECT_FALSE(again->Create(Location(), "", "", ""));
  EXPECT_EQ(again->GetErrorRef()->GetCode(), xidb::kCodeOpen);
  ASSERT_TRUE(again->Open(Location(), "", "", ""));
  EXPECT_EQ(Names(*again), (std::vector<std::string>{"1:Ann"}));
}

TEST_F(XiDbCDM2DatabaseTest, SecondObjectIsLockedOutAndTheFirstGoesOn) {
  XiHandle<XiDbCDM2DatabaseImp> first = Make();
  ASSERT_TRUE(first->Create(Location(), "", "", ""));
  XiHandle<XiDbCDM2DatabaseImp> second = Make();
  EXPECT_FALSE(second->Open(Location(), "", "", ""));
  EXPECT_EQ(dbtest::ErrorLine(second->GetErrorRef()), "111: 2149 Shop");
  // The failed open must not remove a lock file that belongs to the first object.
  EXPECT_TRUE(QFile::exists(File("shop.lck")));
  ASSERT_TRUE(AddCustomers(*first, {"Ann", "Bob"}));
  EXPECT_TRUE(first->Close(false));
  // Closing the first object frees the lock, and the second one, refused before, can be used
  // without being made anew.
  ASSERT_TRUE(second->Open(Location(), "", "", "")) << dbtest::ErrorLine(second->GetErrorRef());
  EXPECT_EQ(Names(*second), (std::vector<std::string>{"1:Ann", "2:Bob"}));
}

TEST_F(XiDbCDM2DatabaseTest, StaleLockFileDoesNotBlock) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  EXPECT_TRUE(database->Close(false));
  // A lock file that nobody holds, as a process that died would leave it; the mere existence of
  // the file must not count as a lock.
  ASSERT_TRUE(WriteBytes(File("shop.lck"), ""));
  EXPECT_TRUE(database->Open(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
}

TEST_F(XiDbCDM2DatabaseTest, PathOf245CharactersOpensAnd246IsRefusedWithoutLock) {
  const std::string folder = dir.Path().toStdString() + "/";
  // Pads the name so that the whole path, folder included, has exactly the wanted length. The
  // folder itself must be shorter than that length.
  const auto nameOf = [&](size_t length) { return folder + std::string(length - folder.size(), 'a'); };
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  EXPECT_FALSE(database->Create(XiString(nameOf(246).c_str()), "", "", ""));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "211: 2178 " + nameOf(246));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(nameOf(246) + ".lck")));
  // The length is checked before any file is made, so neither a lock nor a part of the set is
  // left.
  EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(database->CopyFiles(XiString(nameOf(246).c_str()), Location("copy")));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "211: 2178 " + nameOf(246));
  // The extension is taken off before the path is measured and reported: 250 characters go in, and
  // the error names the 246 that remain.
  EXPECT_FALSE(database->ReadStoredVersion(XiString((nameOf(246) + ".dat").c_str())));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "211: 2178 " + nameOf(246));
  // The limit applies to the base name; with their extensions the files of this set have paths of
  // 249 characters.
  EXPECT_TRUE(database->Create(XiString(nameOf(245).c_str()), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
}

TEST_F(XiDbCDM2DatabaseTest, TrailingExtensionOpensTheSameFileSet) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*database, {"Ann"}));
  EXPECT_TRUE(database->Close(false));
  // The extension is dropped, so "shop.idx" leads to the base "shop" and not to a set named
  // "shop.idx.dat".
  ASSERT_TRUE(database->Open(Location("shop.idx"), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann"}));
}

TEST_F(XiDbCDM2DatabaseTest, InformationRecordOfAnotherDatabaseIsRefusedUnlessChecksAreOff) {
  ASSERT_TRUE(Created("Shop"));
  const auto before = Snapshot(dir.Path());
  XiHandle<XiDbCDM2DatabaseImp> other = Make("Other");
  EXPECT_FALSE(other->Open(Location(), "", "", ""));
  // The stored name comes first in the message, then the expected one.
  EXPECT_EQ(dbtest::ErrorLine(other->GetErrorRef()), "210: 2136 " + std::string(Location().GetText()) + " Shop Other");
  EXPECT_FALSE(QFile::exists(File("shop.lck")));
  EXPECT_EQ(Snapshot(dir.Path()), before);
  // True turns the checks off, so the same object now opens the foreign files.
  other->SetCheckOption(true);
  EXPECT_TRUE(other->Open(Location(), "", "", "")) << dbtest::ErrorLine(other->GetErrorRef());
}

TEST_F(XiDbCDM2DatabaseTest, AliasOpensUnderTheSchemaName) {
  ASSERT_TRUE(Created("Shop"));
  XiHandle<XiDbCDM2DatabaseImp> alias = Make("Branch");
  // The information record is compared with the definition name, Shop, and not with the object's
  // own name, Branch.
  alias->SetDefinitionName("Shop");
  EXPECT_TRUE(alias->Open(Location(), "", "", "")) << dbtest::ErrorLine(alias->GetErrorRef());
}

TEST_F(XiDbCDM2DatabaseTest, OtherVersionIsRefusedWithCode212) {
  ASSERT_TRUE(Created("Shop"));
  const auto before = Snapshot(dir.Path());
  XiHandle<XiDbCDM2DatabaseImp> newer = Make("Shop", "2");
  EXPECT_FALSE(newer->Open(Location(), "", "", ""));
  EXPECT_EQ(Snapshot(dir.Path()), before);
  // The message ends with the stored version and then the expected one.
  EXPECT_EQ(dbtest::ErrorLine(newer->GetErrorRef()), "212: 2101 " + std::string(Location().GetText()) + " 1 2");
  // The stored version can be read although the open failed, which tells a caller what it would
  // have to convert from.
  EXPECT_STREQ(newer->GetStoredVersion().GetText(), "1");
  EXPECT_FALSE(QFile::exists(File("shop.lck")));
}

// One file of a good set is replaced by these bytes before the open.
struct DamagedCase {
  const char* name;
  const char* file;   //!< the file overwritten
  std::string bytes;  //!< its new bytes
  const char* error;  //!< code and message number
};

// Contents with zero bytes are built with an explicit length; a string made from the literal alone
// would end at the first zero. A file too short for its header gives another code, 210, than one
// with foreign contents, 213.
const DamagedCase kDamaged[] = {
    {"ForeignIndexFile", "shop.idx", std::string(4096, 'x'), "213: 2121"},
    {"ForeignDefinitionFile", "shop.def", std::string("\x0c\0\0\0", 4) + std::string(100, '\0'), "213: 2121"},
    {"ShortIndexHeader", "shop.idx", std::string("\x0b\0\0\0", 4), "210: 2027"},
};

class XiDbCDM2DamagedTest : public XiDbCDM2DatabaseTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(XiDbCDM2DamagedTest, IsRefusedAndLosesNothing) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*database, {"Ann"}));
  EXPECT_TRUE(database->Close(false));
  ASSERT_TRUE(WriteBytes(File(GetParam().file), GetParam().bytes));
  // Taken after the damage, so the later comparison shows that the refused open neither repaired
  // nor rewrote a file.
  const auto before = Snapshot(dir.Path());
  EXPECT_FALSE(database->Open(Location(), "", "", ""));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), std::string(GetParam().error) + " " + Location().GetText());
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Files, XiDbCDM2DamagedTest, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiDbCDM2DatabaseTest, MissingDatabaseFailsWith2027AndLeavesNothing) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  EXPECT_FALSE(database->Open(Location(), "", "", ""));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "210: 2027 " + std::string(Location().GetText()));
  // Opening must not create files on the way to finding out that there are none, and the lock file
  // has to go again as well.
  EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::Files).isEmpty());
}

TEST_F(XiDbCDM2DatabaseTest, DirectoryTableOfAnotherShapeIsRefused) {
  // A store whose table 1 is no directory: the information table cannot be found or made in it.
  ASSERT_EQ(cdm::cdm_open_store(1, Location().GetText()), 1);
  const uint8_t header[4] = {1, 0, 0, 0};
  const uint8_t types[2] = {2, 0x04};
  ASSERT_EQ(cdm::cdm_current_store()->Tables().CreateTableEx(header, types), 1);
  // The store has to be closed before the database object opens the same files.
  ASSERT_EQ(cdm::cdm_close_store(), 1);
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  EXPECT_FALSE(database->Open(Location(), "", "", ""));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 210);
  EXPECT_FALSE(QFile::exists(File("shop.lck")));
}

TEST_F(XiDbCDM2DatabaseTest, InformationTableWithoutItsRecordIsRefusedWith2097) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  // The calls below go to whichever store is current, so it must be this database's.
  database->MakeCurrent();
  cdm::Store* store = cdm::cdm_current_store();
  int32_t record = 0;
  // Table 2 holds the information record. The first index entry leads to its record number, which
  // the deletion needs.
  ASSERT_TRUE(store->Indexes().First(2, 0, nullptr));
  ASSERT_EQ(store->Indexes().CurrentEntry(nullptr, nullptr, nullptr, &record), 1);
  ASSERT_EQ(store->Tables().DeleteRecord(2, record, nullptr), 1);
  EXPECT_TRUE(database->Close(false));
  // The table is still there but empty. The open must report this instead of writing a new record,
  // which would give the files an identity they do not have.
  EXPECT_FALSE(database->Open(Location(), "", "", ""));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "210: 2097 " + std::string(Location().GetText()));
  EXPECT_FALSE(QFile::exists(File("shop.lck")));
}

TEST_F(XiDbCDM2DatabaseTest, KeyTooLongForAnIndexEntryFailsTheOpen) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  (void)MakeTable<XiDbCDM2TableImp>(*database, "Codes", {{"Code", XiTypeCode::String, 300}});
  // The 300 characters of the key do not fit into an index entry. This shows only when the tables
  // are set up, after the lock was taken, so the failure has to release the lock again.
  EXPECT_FALSE(database->Create(Location(), "", "", ""));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "215: 2142 Codes");
  EXPECT_FALSE(QFile::exists(File("shop.lck")));
}

TEST_F(XiDbCDM2DatabaseTest, NestedRollbackTakesBackItsOwnLevel) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(customers.InsertRow(*Row(customers, {NullLong(), Text("Ann")}), false));
  // Opens level 2 inside level 1; the rollback takes back Bob, who was added on level 2, and
  // leaves Ann to the outer level.
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(customers.InsertRow(*Row(customers, {NullLong(), Text("Bob")}), false));
  EXPECT_TRUE(database->RollbackTransaction());
  EXPECT_EQ(database->GetTransactionLevel(), 1);
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann"}));
  // Ends the outer level, so that Ann reaches the files and is found after reopening.
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_TRUE(database->Close(false));
  ASSERT_TRUE(database->Open(Location(), "", "", ""));
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann"}));
}

// File sets -------------------------------------------------------------------------------

struct StripCase {
  const char* path;
  const char* stripped;
};

// The comparison heeds case, so ".DAT" stays. A bare ".dat" stays too, since nothing would be left
// of the name, and ".lck" is not an extension of the file set.
const StripCase kStrip[] = {{"Shop.dat", "Shop"}, {"Shop.DAT", "Shop.DAT"}, {".dat", ".dat"}, {"a.def", "a"},
                            {"a.idx", "a"},       {"a.inf", "a"},         {"a.lck", "a.lck"}, {"Shop", "Shop"}};

class XiDbCDM2StripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(XiDbCDM2StripTest, StripsOnlyTheFourExtensions) {
  EXPECT_STREQ(XiDbFileDatabaseImp::StripFileSetExtension(GetParam().path).GetText(), GetParam().stripped);
}

INSTANTIATE_TEST_SUITE_P(Paths, XiDbCDM2StripTest, ::testing::ValuesIn(kStrip));

TEST_F(XiDbCDM2DatabaseTest, UniqueNamesFindTheFirstGap) {
  // The numbers 0000 and 0002 are taken, so 0001 is the first free one.
  for (const char* name : {"Cust0000.dat", "Cust0002.dat"})
    ASSERT_TRUE(WriteBytes(File(name), "x"));
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  const std::string prefix = dir.Path().toStdString() + "/Cust";
  EXPECT_EQ(std::string(database->MakeUniqueFileName(prefix.c_str(), false).GetText()), prefix + "0001");
  // Gives 0001 again: finding a name creates no file and reserves nothing.
  EXPECT_EQ(std::string(database->MakeTableFileName(prefix.c_str(), 2).GetText()), prefix + "0001");
  EXPECT_TRUE(QFile::exists(File("Cust0000.dat")));
  // With true the search does not pass over an existing set: it takes 0000 and removes the files
  // there. Other numbers, such as 0002, are left alone.
  EXPECT_EQ(std::string(database->MakeUniqueFileName(prefix.c_str(), true).GetText()), prefix + "0000");
  EXPECT_FALSE(QFile::exists(File("Cust0000.dat")));
  EXPECT_TRUE(QFile::exists(File("Cust0002.dat")));
  XiString big;
  // The precision is a minimum number of digits, so a fifth digit is kept and not cut off.
  EXPECT_STREQ(big.Format("%s%.4d", "Cust", 12345).GetText(), "Cust12345");
}

TEST_F(XiDbCDM2DatabaseTest, CopyRemoveAndRenameFileSets) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*database, {"Ann"}));
  EXPECT_TRUE(database->Close(false));
  EXPECT_TRUE(database->CopyFiles(Location("shop.dat"), Location("copy")));
  // Skipping four characters leaves the extension: "copy.def" is compared with "shop.def".
  for (const char* name : {"copy.def", "copy.idx", "copy.dat", "copy.inf"})
    EXPECT_EQ(ReadBytes(File(name)), ReadBytes(File((std::string("shop") + (name + 4)).c_str()))) << name;
  // Renaming onto an existing set fails on ".def", and the source's ".def" becomes read-only.
  EXPECT_FALSE(database->RenameFiles(Location("copy"), Location("shop")));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 211);
  EXPECT_TRUE(filedb::IsReadOnly(File("copy.def").toStdString()));
  // The read-only ".def" stops the removal before the other files are touched, so the set stays
  // whole.
  EXPECT_FALSE(database->RemoveFiles(Location("copy")));
  EXPECT_TRUE(QFile::exists(File("copy.dat")));
  // The rename and the removal below need a writable ".def" again.
  ASSERT_TRUE(QFile::setPermissions(File("copy.def"), QFile::ReadOwner | QFile::WriteOwner));
  // The earlier failure came from the existing target and the read-only file; with a free name and
  // a writable file the same set can be moved.
  EXPECT_TRUE(database->RenameFiles(Location("copy"), Location("moved")));
  EXPECT_TRUE(database->RemoveFiles(Location("moved")));
  for (const char* name : {"copy.def", "moved.def", "moved.idx", "moved.dat", "moved.inf"})
    EXPECT_FALSE(QFile::exists(File(name))) << name;
  EXPECT_TRUE(database->Open(Location(), "", "", ""));
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann"}));
}

TEST_F(XiDbCDM2DatabaseTest, CopyOfASetWithoutIndexCopiesNothing) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  EXPECT_TRUE(database->Close(false));
  ASSERT_TRUE(QFile::remove(File("shop.idx")));
  // The set is checked for completeness before the first file is copied, so not even "copy.def"
  // appears.
  EXPECT_FALSE(database->CopyFiles(Location(), Location("copy")));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "210: 2097 " + std::string(Location().GetText()));
  EXPECT_FALSE(QFile::exists(File("copy.def")));
}

TEST_F(XiDbCDM2DatabaseTest, FailedCopyRetriesThenRemovesWhatItCopied) {
  // The waits are shared by all file databases. Short ones keep the test quick; the usual five add
  // up to 71110.
  XiDbFileDatabaseImp::CopyRetryWaits() = {1, 1, 1, 1, 1};
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  EXPECT_TRUE(database->Close(false));
  // The folder "missing" does not exist, so each attempt fails at the target.
  const std::string target = dir.Path().toStdString() + "/missing/copy";
  EXPECT_FALSE(database->CopyFiles(Location(), target.c_str()));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()),
            "211: 2174 " + std::string(Location().GetText()) + " " + target);
  // Puts the usual waits back for the tests that follow.
  XiDbFileDatabaseImp::CopyRetryWaits() = {10, 100, 1000, 10000, 60000};
}

TEST_F(XiDbCDM2DatabaseTest, EveryFailedCopyAttemptReachesTheGlobalSink) {
  // Three attempts at a missing source: each is told to the global sink, and
  // the database keeps the last one.
  XiDbFileDatabaseImp::CopyRetryWaits() = {1, 1};
  auto* recorder = new errortest::RecordingSinkImp;
  XiErrorImp::SetGlobalSink(XiError(recorder));
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  const std::string source = dir.Path().toStdString() + "/absent.def";
  const bool copied = database->CopyFileWithRetry(source, dir.Path().toStdString() + "/copy.def");
  // The reports are copied while the sink is still installed; the recorder is not used after the
  // sink has been replaced.
  const std::vector<errortest::Received> received = recorder->received;
  XiErrorImp::SetGlobalSink(XiError());
  XiDbFileDatabaseImp::CopyRetryWaits() = {10, 100, 1000, 10000, 60000};
  EXPECT_FALSE(copied);
  const std::string message = database->GetErrorRef()->GetMessage().GetText();
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 211);
  // Only the beginning is compared, as the message goes on after the path. A result of 0 from
  // rfind() with start 0 means that the message begins with this text.
  EXPECT_EQ(message.rfind("2211 " + source + " ", 0), 0u) << message;
  // Three attempts, then the database's own report.
  EXPECT_EQ(received, std::vector<errortest::Received>(4, errortest::Received{211, message}));
}

TEST_F(XiDbCDM2DatabaseTest, ACopySourceThatOpensButCannotBeReadIsReportedAsTheSource) {
  // Mended: a folder opens as a file here and fails its first read, which was reported as the target's failure (2212).
  XiDbFileDatabaseImp::CopyRetryWaits() = {};
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  // The source is the temporary folder itself, which can be opened but not read as a file.
  const std::string source = dir.Path().toStdString();
  const bool copied = database->CopyFileWithRetry(source, source + "/copy.def");
  XiDbFileDatabaseImp::CopyRetryWaits() = {10, 100, 1000, 10000, 60000};
  EXPECT_FALSE(copied);
  // Number 2211 names the source and carries the system's error for reading a folder.
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "211: 2211 " + source + " " + std::to_string(EISDIR));
}

TEST_F(XiDbCDM2DatabaseTest, WorkingCopyReplacesTheOriginalOnlyAtClose) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  EXPECT_TRUE(database->Close(false));
  const QString saved = QDir::currentPath();
  // A working copy is made in the current folder, so the test moves there; otherwise the copy
  // would end up wherever the tests were started.
  ASSERT_TRUE(QDir::setCurrent(dir.Path()));
  database->SetWorkOnCopy(true);
  ASSERT_TRUE(database->Open(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_TRUE(QFile::exists(File("shop.lck"))); // named after the database, not the copy
  ASSERT_TRUE(AddCustomers(*database, {"Ann"}));
  XiHandle<XiDbCDM2DatabaseImp> reader = Make();
  // The lock covers the original while its copy is in use, so nobody can change the files that the
  // close will replace.
  EXPECT_FALSE(reader->Open(Location(), "", "", ""));
  EXPECT_TRUE(database->Close(false)) << dbtest::ErrorLine(database->GetErrorRef());
  // The pattern heeds case: it finds a working copy "Shop0000.*" but not the original "shop.*". An
  // empty list means that no copy is left.
  EXPECT_EQ(QDir(dir.Path(), "Shop*", QDir::Name, QDir::Files | QDir::CaseSensitive).entryList(), QStringList());
  EXPECT_TRUE(reader->Open(Location(), "", "", "")) << dbtest::ErrorLine(reader->GetErrorRef());
  // Ann was added to the working copy alone, so finding her here shows that the close brought it
  // back.
  EXPECT_EQ(Names(*reader), (std::vector<std::string>{"1:Ann"}));
  EXPECT_TRUE(reader->Close(false));
  (void)QDir::setCurrent(saved);
}

//! The files of the folder whose names start with "Shop" or end in ".lck", sorted.
QStringList WorkingFiles(const QString& folder) {
  // Case counts in these patterns, so the original "shop.dat" is left out while "shop.lck" is
  // listed.
  return QDir(folder, QString(), QDir::Name, QDir::Files | QDir::CaseSensitive).entryList({"Shop*", "*.lck"});
}

TEST_F(XiDbCDM2DatabaseTest, AnOpenRemovesTheWorkingCopyAKilledOwnerLeftAndTakesItsName) {
  ASSERT_TRUE(Created("Shop"));
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.Path()));
  // The owner opens a working copy and ends without closing anything, as a killed process does.
  const pid_t owner = ::fork();
  if (owner == 0) {
    // The child leaves through _exit(), which runs no destructors, so its working copy and lock
    // file stay on disk while the lock itself ends with the process.
    XiHandle<XiDbCDM2DatabaseImp> killed = Make();
    killed->SetWorkOnCopy(true);
    ::_exit(killed->Open(Location(), "", "", "") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(owner, &status, 0), owner);
  // Status 0 says that the child did open its copy; otherwise there would be nothing left behind
  // to test.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFile::exists(File("Shop0000.dat")) && QFile::exists(File("shop.lck")));
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  database->SetWorkOnCopy(true);
  ASSERT_TRUE(database->Open(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  // The dead owner's set was removed first, so the numbering starts again at 0000 and does not
  // move on to 0001.
  EXPECT_STREQ(database->GetOpenedLocation().GetText(), "Shop0000");
  EXPECT_EQ(WorkingFiles(dir.Path()), (QStringList{"Shop0000.dat", "Shop0000.def", "Shop0000.idx", "Shop0000.inf",
                                                   "shop.lck"}));
  // An owner that runs keeps its copy: a second open is locked out and removes only its own.
  XiHandle<XiDbCDM2DatabaseImp> second = Make();
  second->SetWorkOnCopy(true);
  EXPECT_FALSE(second->Open(Location(), "", "", ""));
  EXPECT_TRUE(QFile::exists(File("Shop0000.dat")));
  // Gives up the working copy without bringing it back, and removes the lock file.
  EXPECT_TRUE(database->CloseDiscard(false));
  EXPECT_EQ(WorkingFiles(dir.Path()), QStringList());
  // Whatever a left lock file names, only a numbered set of the database's prefix in its folder goes.
  ASSERT_TRUE(QDir(dir.Path()).mkdir("other"));
  // Names close to a working copy's that must survive: without the prefix, with two digits instead
  // of four, with a character after the digits, and in another folder.
  const std::vector<std::string> kept{"keep", "Shop12", "Shop0007x", "other/Shop0000"};
  for (const std::string& name : kept)
    ASSERT_TRUE(WriteBytes(File((name + ".dat").c_str()), "x"));
  for (const std::string name : {"keep", "../keep", "Shop12", "Shop0007x", "other/Shop0000", "other/../Shop0000"}) {
    // A lock file holds the path of its owner's working copy. Here it is written by hand, so the
    // open reads each of these paths as if a dead owner had left it.
    ASSERT_TRUE(WriteBytes(File("shop.lck"), dir.Path().toStdString() + "/" + name));
    ASSERT_TRUE(database->Open(Location(), "", "", "")) << name;
    EXPECT_STREQ(database->GetOpenedLocation().GetText(), "Shop0000") << name;
    // Removes this round's copy and lock file, so each name starts from the same state.
    EXPECT_TRUE(database->CloseDiscard(false));
  }
  for (const std::string& name : kept)
    EXPECT_TRUE(QFile::exists(File((name + ".dat").c_str()))) << name;
  (void)QDir::setCurrent(saved);
}

//! The target of a database listing: it keeps the rows it is given.
class ListTable : public dbtest::FakeTable {
public:
  ListTable() : dbtest::FakeTable("List", nullptr) {
    EXPECT_TRUE(AddField(TypedField({"Name", XiTypeCode::VarString}), true));
    EXPECT_TRUE(AddField(TypedField({"Changed", XiTypeCode::DateTime}), true));
  }
  bool EmptyTable() override {
    rows.clear();
    return true;
  }
  bool DriverInsert(XiDbRowImp& row, bool) override {
    // Marks a row without a change date, so the expected plain names also show that each listed
    // database has one.
    rows.push_back(At(row, 0) + (At(row, 1) == "null" ? " undated" : ""));
    return true;
  }
  // A row from before, which the listing has to clear by calling EmptyTable().
  std::vector<std::string> rows{"left over"};
};

TEST_F(XiDbCDM2DatabaseTest, ListingFindsTheDatabasesOfTheSchemaInTheCurrentFolder) {
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.Path()));
  ASSERT_TRUE(Created("Shop"));
  XiHandle<XiDbCDM2DatabaseImp> other = Make("Other");
  // Its files are in the same folder, but their information record names another database, so the
  // listing must leave them out.
  ASSERT_TRUE(other->Create(Location("other"), "", "", "") && other->Close(false));
  ASSERT_EQ(cdm::cdm_open_store(1, "bare"), 1); // a file set without information table
  ASSERT_EQ(cdm::cdm_close_store(), 1);
  const auto before = Snapshot(dir.Path());
  XiHandle<XiDbCDM2DatabaseImp> database = Make("Shop");
  XiHandle<ListTable> list(new ListTable());
  EXPECT_TRUE(database->ListTables(*list));
  // A set without an information table says nothing about its database and is listed; "other" is
  // missing, and so is the row left over from before.
  EXPECT_EQ(list->rows, (std::vector<std::string>{"bare", "shop"}));
  // Looking into the files for the listing must not change them or leave a lock file.
  EXPECT_EQ(Snapshot(dir.Path()), before);
  (void)QDir::setCurrent(saved);
}

TEST_F(XiDbCDM2DatabaseTest, NameWithoutFolderPutsTheLockIntoTheOpeningFolder) {
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.Path()));
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create("shop", "", "", ""));
  EXPECT_TRUE(database->Close(false));
  ASSERT_TRUE(database->Open("shop", "", "", ""));
  // The lock path is completed with the current folder, so it goes on naming the same file if the
  // process changes folders later.
  EXPECT_EQ(database->GetLockPath(), dir.Path().toStdString() + "/shop.lck");
  EXPECT_TRUE(QFile::exists(File("shop.lck")));
  EXPECT_TRUE(database->Close(false));
  (void)QDir::setCurrent(saved);
}

// Stored versions -------------------------------------------------------------------------

TEST_F(XiDbCDM2DatabaseTest, StoredVersionIsReadWithoutWritingAnything) {
  XiHandle<XiDbCDM2DatabaseImp> open = Make("Shop", "7");
  ASSERT_TRUE(open->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*open, {"Ann"}));
  const auto before = Snapshot(dir.Path());
  // Version 8 differs from the stored 7, which would refuse an open but does not matter for
  // reading the version.
  XiHandle<XiDbCDM2DatabaseImp> probe = Make("Shop", "8");
  XiString path = Location("shop.dat");
  // Works while another object has the database open and locked, and changes no file, as the
  // snapshots show.
  EXPECT_TRUE(probe->ReadDbInfo(&path, nullptr, nullptr)) << dbtest::ErrorLine(probe->GetErrorRef());
  EXPECT_STREQ(probe->GetStoredVersion().GetText(), "7");
  EXPECT_EQ(Snapshot(dir.Path()), before);
  // The open database goes on in its own file set.
  ASSERT_TRUE(AddCustomers(*open, {"Bob"}));
  EXPECT_EQ(Names(*open), (std::vector<std::string>{"1:Ann", "2:Bob"}));
  XiHandle<XiDbCDM2DatabaseImp> stranger = Make("Other");
  // The name is still checked, so the version of another database is not given out.
  EXPECT_FALSE(stranger->ReadStoredVersion(Location()));
  EXPECT_EQ(stranger->GetErrorRef()->GetCode(), 210);
  EXPECT_FALSE(probe->ReadStoredVersion(Location("nothing")));
  EXPECT_EQ(probe->GetErrorRef()->GetCode(), 210);
}

// Transactions ----------------------------------------------------------------------------

TEST_F(XiDbCDM2DatabaseTest, TransactionOnAClosedDatabaseIsRefused) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  // Without an open store there is nothing to begin a transaction on; the call reports this
  // instead of failing later.
  EXPECT_FALSE(database->BeginDriverTransaction(false));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "210: 2122");
}

TEST_F(XiDbCDM2DatabaseTest, RollbackTakesBackInsertsUpdatesAndDeletesKeepingKeys) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*database, {"Ann", "Bob", "Cid"}));
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  ASSERT_TRUE(database->BeginTransaction(false));
  XiDbRow bob = Row(customers, {Long(2), Text("Bob")});
  ASSERT_TRUE(customers.DeleteRow(*bob, XiHandleBase()));
  XiDbRow cid = Row(customers, {Long(3), Text("Cid")});
  XiDbRow renamed = Row(customers, {Long(3), Text("Cyd")});
  ASSERT_TRUE(customers.UpdateRow(*cid, *renamed));
  // A null Id asks for the next number. The highest is 3, so Dan gets 4, which the insert writes
  // back into the row.
  XiDbRow dan = Row(customers, {NullLong(), Text("Dan")});
  ASSERT_TRUE(customers.InsertRow(*dan, false));
  EXPECT_EQ(At(*dan, 0), "4");
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann", "3:Cyd", "4:Dan"}));
  EXPECT_TRUE(database->RollbackTransaction()) << dbtest::ErrorLine(database->GetErrorRef());
  // Bob is back under his old key 2 and not under a new number, and Cid has his former name.
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann", "2:Bob", "3:Cid"}));
  EXPECT_TRUE(database->Close(false));
  ASSERT_TRUE(database->Open(Location(), "", "", ""));
  // Read from the reopened files, so the rollback holds on disk and not just in memory.
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann", "2:Bob", "3:Cid"}));
  EXPECT_EQ(customers.GetRecordCount(), 3);
}

TEST_F(XiDbCDM2DatabaseTest, RollbackWhoseUndoFailsAnswersFalse) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  ASSERT_TRUE(database->BeginTransaction(false));
  XiDbRow ann = Row(customers, {NullLong(), Text("Ann")});
  ASSERT_TRUE(customers.InsertRow(*ann, false));
  // The driver's delete does not tell the transaction. Its undo of the insert then looks for a row
  // that is gone, and the rollback must report that.
  ASSERT_TRUE(customers.DriverDelete(*ann)); // gone behind the transaction's back
  EXPECT_FALSE(database->RollbackTransaction());
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "209: 2030");
}

TEST_F(XiDbCDM2DatabaseTest, TwoDatabasesTakeTurnsInTheStore) {
  XiHandle<XiDbCDM2DatabaseImp> shop = Make("Shop");
  // The other build of the file database, with a table of the same name and layout, works in the
  // same process.
  XiHandle<XiDbCDMDatabaseImp> depot(new XiDbCDMDatabaseImp("Depot", context.Get()));
  depot->SetVersion("1");
  (void)MakeTable<XiDbCDMTableImp>(*depot, "Customer",
                                   {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}}, true);
  ASSERT_TRUE(shop->Create(Location("shop"), "", "", ""));
  ASSERT_TRUE(depot->Create(Location("depot"), "", "", ""));
  ASSERT_TRUE(AddCustomers(*shop, {"Ann"}));
  auto& depotCustomers = static_cast<XiDbCDMTableImp&>(*depot->FindTable("Customer"));
  // The transaction in Depot falls between two inserts into Shop, so each database has to make its
  // own store current again before it works.
  ASSERT_TRUE(depot->BeginTransaction(false));
  XiDbRow row = Row(depotCustomers, {NullLong(), Text("Zed")});
  ASSERT_TRUE(depotCustomers.InsertRow(*row, false));
  ASSERT_TRUE(depot->CommitTransaction(true));
  ASSERT_TRUE(AddCustomers(*shop, {"Bob"}));
  EXPECT_EQ(Names(*shop), (std::vector<std::string>{"1:Ann", "2:Bob"}));
  EXPECT_EQ(depotCustomers.GetRecordCount(), 1);
  // Each count must come from its own files: one row in Depot, two in Shop.
  EXPECT_EQ(TableOf(*shop, "Customer").GetRecordCount(), 2);
}

TEST_F(XiDbCDM2DatabaseTest, DatabasesOfOneBuildReadTheirOwnFilesInTurnAndAfterOpeningOthers) {
  XiHandle<XiDbCDM2DatabaseImp> shop = Make("Shop");
  // The same schema name as the first object, so nothing but the location tells the two databases
  // apart.
  XiHandle<XiDbCDM2DatabaseImp> outlet = Make("Shop");
  ASSERT_TRUE(shop->Create(Location("one"), "", "", ""));
  ASSERT_TRUE(outlet->Create(Location("two"), "", "", ""));
  ASSERT_TRUE(AddCustomers(*shop, {"Ann", "Bob"}));
  ASSERT_TRUE(AddCustomers(*outlet, {"Zed"}));
  // Reading in turn makes each object follow the other one three times; rows left in memory from
  // the other store would show up here.
  for (int turn = 0; turn < 3; ++turn) {
    EXPECT_EQ(Names(*shop), (std::vector<std::string>{"1:Ann", "2:Bob"})) << turn;
    EXPECT_EQ(Names(*outlet), (std::vector<std::string>{"1:Zed"})) << turn;
  }
  // Each opens the other's files: the store either read last is no longer its own.
  ASSERT_TRUE(shop->Close(false));
  // Both have to be closed before they swap files, since a set still open is locked.
  ASSERT_TRUE(outlet->Close(false));
  ASSERT_TRUE(shop->Open(Location("two"), "", "", "")) << dbtest::ErrorLine(shop->GetErrorRef());
  EXPECT_EQ(Names(*shop), (std::vector<std::string>{"1:Zed"}));
  ASSERT_TRUE(outlet->Open(Location("one"), "", "", "")) << dbtest::ErrorLine(outlet->GetErrorRef());
  EXPECT_EQ(Names(*outlet), (std::vector<std::string>{"1:Ann", "2:Bob"}));
  EXPECT_EQ(Names(*shop), (std::vector<std::string>{"1:Zed"}));
  // Gets the number 2, as the files in "two" hold one customer. A number kept from the former
  // files would have given 3.
  ASSERT_TRUE(AddCustomers(*shop, {"Yul"}));
  EXPECT_EQ(Names(*outlet), (std::vector<std::string>{"1:Ann", "2:Bob"}));
  EXPECT_EQ(Names(*shop), (std::vector<std::string>{"1:Zed", "2:Yul"}));
}

// Kinds and definitions -------------------------------------------------------------------

class XiDbCDM2KindTest : public XiDbCDM2DatabaseTest, public ::testing::WithParamInterface<int32_t> {
protected:
  // The registry of kinds is shared by the whole process. It is cleared before both builds are
  // registered and again at the end, so no registration is left for other tests.
  XiDbCDM2KindTest() {
    ClearDatabaseKinds();
    XiDbCDM2DatabaseImp::Register();
    XiDbCDMDatabaseImp::Register();
  }
  ~XiDbCDM2KindTest() override { ClearDatabaseKinds(); }

  dbtest::Definitions defs;
  XiErrorGroup sink = dbtest::NewGroup();
};

TEST_P(XiDbCDM2KindTest, DefinitionMakesTheBuildsTablesAndOpens) {
  // A definition as it is read from resources: the database Stock with one table T of the fields
  // Id and Qty, keyed by Id.
  const XiResNode table = defs.Composite(2033, {defs.Name(2011, "T"), dbtest::FieldElement(defs, "Id"),
                                                dbtest::FieldElement(defs, "Qty"), dbtest::KeyElement(defs, {"Id"})});
  const XiResource reader =
      defs.ReaderOn(defs.Composite(3000, {defs.Name(2011, "Stock"), table}), XiError(sink.Get()));
  // The kind number alone decides which build's database class is made; the definition is the same
  // for both.
  const XiDbDatabase made = MakeDatabase(GetParam(), *reader, context.Get(), 0, "");
  ASSERT_TRUE(made);
  const bool buildTwo = GetParam() == XiDbCDM2DatabaseImp::kKind;
  EXPECT_TRUE(made->IsKindOf(buildTwo ? XiDbCDM2DatabaseImp::StaticClassId() : XiDbCDMDatabaseImp::StaticClassId()));
  // Neither build may pass for the other, although they share their file database base.
  EXPECT_FALSE(made->IsKindOf(buildTwo ? XiDbCDMDatabaseImp::StaticClassId() : XiDbCDM2DatabaseImp::StaticClassId()));
  ASSERT_EQ(made->GetTableCount(), 1);
  EXPECT_TRUE(made->TableAt(0)->IsKindOf(buildTwo ? XiDbCDM2TableImp::StaticClassId()
                                                  : XiDbCDMTableImp::StaticClassId()));
  EXPECT_EQ(made->TableAt(0)->HasQueryEngine(), buildTwo);
  ASSERT_TRUE(made->Create(Location("stock"), "", "", "")) << dbtest::ErrorLine(made->GetErrorRef());
  XiDbTableImp& stock = *made->TableAt(0);
  ASSERT_TRUE(made->BeginTransaction(false));
  // The keys are inserted out of order, so the index has to take entries before existing ones.
  for (int32_t id : {3, 1, 2}) {
    XiDbRow row = Row(stock, {Long(id), Long(id * 10)});
    ASSERT_TRUE(stock.InsertRow(*row, false)) << dbtest::ErrorLine(stock.GetErrorRef());
  }
  ASSERT_TRUE(made->CommitTransaction(true));
  EXPECT_EQ(stock.GetRecordCount(), 3);
  // Build two keeps a row count of its own, 3 after the three inserts; the other build has none
  // and answers -1.
  EXPECT_EQ(static_cast<XiDbFileTableImp&>(stock).GetCachedCount(), buildTwo ? 3 : -1);
  EXPECT_TRUE(made->Close(false));
  ASSERT_TRUE(made->Open(Location("stock"), "", "", ""));
  // The count has to be right after reopening too, when it can only come from the files.
  EXPECT_EQ(stock.GetRecordCount(), 3);
  EXPECT_TRUE(static_cast<XiDbFileDatabaseImp&>(*made).CheckDefinitions(XiError(sink.Get())));
}

// The two kind numbers, so the whole test runs once for each build.
INSTANTIATE_TEST_SUITE_P(Builds, XiDbCDM2KindTest, ::testing::Values(1, 9));

} // namespace

// File check and compress -------------------------------------------------------------------

TEST_F(XiDbCDM2DatabaseTest, CheckAndCompressNeedAnOpenDatabase) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  // Neither call has files to work on before a database has been opened or created.
  EXPECT_FALSE(database->CheckFiles());
  EXPECT_FALSE(database->Compress());
}

TEST_F(XiDbCDM2DatabaseTest, CompressKeepsTheRowsAndTheFilesCheck) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*database, {"Ann", "Bob", "Cid", "Dan"}));
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  ASSERT_TRUE(database->BeginTransaction(false));
  XiDbRow bob = Row(customers, {Long(2), Text("Bob")});
  // The deleted row leaves unused space in the files, which gives the compression something to
  // take out.
  ASSERT_TRUE(customers.DeleteRow(*bob, XiHandleBase()));
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_TRUE(database->CheckFiles());
  EXPECT_TRUE(database->Compress());
  EXPECT_TRUE(database->CheckFiles());
  // Neither an error list nor the temporary file may remain beside the set.
  EXPECT_FALSE(QFile::exists(File("shop.err")));
  EXPECT_FALSE(QFile::exists(File("shop.tmp")));
  // Compressing keeps the keys: the gap at 2 stays, and the rows after it are not renumbered.
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann", "3:Cid", "4:Dan"}));
  // Inserting still works in the compressed files without reopening them. Eve gets 5, the number
  // after the highest one, and not the free 2.
  ASSERT_TRUE(AddCustomers(*database, {"Eve"}));
  EXPECT_TRUE(database->Close(false));
  ASSERT_TRUE(database->Open(Location(), "", "", ""));
  EXPECT_TRUE(database->CheckFiles());
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann", "3:Cid", "4:Dan", "5:Eve"}));
}

}  // namespace xidbcdm2databasetest
