// The file table: the entries of a real folder read afresh at each opening of
// a cursor, with their status, by kind (files, folders, drives); writes
// through the table leave the disk alone.
#include "client/browser/files/XiBrFileTable.h"

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/tests/DbStoreSupport.h"
#include "database/model/tests/DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace XiBrFileTableTest {

namespace {

// The file is closed when this function returns, so the table then sees its full size. A failed
// assertion ends only this helper, not the test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

//! Counts the whole-table announcements the table makes.
class RefreshCounter : public XiDbClientImp {
  XI_ROOT_IDENTITY(RefreshCounter)
public:
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) override { ++refreshes; }
  int32_t refreshes = 0;
};

XI_DEFINE_IDENTITY(RefreshCounter)

class XiBrFileTableFixture : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  // The kind is fixed at construction and decides the columns, while path and directories setting
  // are given afterwards and count when a cursor opens. The table gets a plain pointer to the
  // fixture's database, which outlives the tables the tests make.
  XiHandle<XiBrFileTableImp> Table(int32_t kind, const QString& path, bool includeDirectories = false) {
    XiHandle<XiBrFileTableImp> table(new XiBrFileTableImp("Files", database.Get(), kind));
    table->SetPath(XiString(path.toLocal8Bit().constData()));
    table->SetIncludeDirectories(includeDirectories);
    return table;
  }
  //! The rows of a new cursor, as "name/columns..." in cursor order.
  static std::vector<std::string> Rows(XiBrFileTableImp& table, const XiExpr& condition = XiExpr()) {
    const XiDbRowGroup group(new XiDbRowGroupImp(table));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(condition, group));
    // MakeRange already opens the cursor, so the folder is read at this point. The range is a
    // temporary that lasts until Walk has returned.
    return Walk(table, *table.MakeRange(*arguments));
  }
  // Walks without opening again: First goes back to the start of the entries already read, so one
  // range can be walked repeatedly with the same result. A single row is refilled at each step and
  // must be described before the next one.
  static std::vector<std::string> Walk(XiBrFileTableImp& table, XiDbRangeImp& range) {
    std::vector<std::string> rows;
    const XiDbRow row = XiDbRowImp::MakeForTable(table);
    for (bool found = range.First(*row); found; found = range.Next(*row))
      rows.push_back(dbtest::Describe(*row));
    return rows;
  }
  //! Only the names of the rows.
  static std::vector<std::string> Names(XiBrFileTableImp& table) {
    std::vector<std::string> names;
    // The name ends at the first slash, a character no file name can hold: "b.txt/..." becomes
    // "b.txt". A row without a slash is kept whole.
    for (const std::string& row : Rows(table))
      names.push_back(row.substr(0, row.find('/')));
    return names;
  }
  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  dbtest::MessageTexts texts;
  QTemporaryDir folder;
  XiDbDatabase database{new XiDbDatabaseImp()};
};

using NameList = std::vector<std::string>;

TEST_F(XiBrFileTableFixture, FilesAndFoldersHaveTheSevenColumnsAndTheKeyPrimaryOnName) {
  const XiHandle<XiBrFileTableImp> table = Table(0, folder.path());
  // The order matters as well as the names, because the other tests reach the values by position,
  // such as 3 for the size and 2 for the directory flag.
  const char* columns[] = {"Name", "ModificationTime", "Directory", "Size", "AccessTime", "CreateTime", "ReadOnly"};
  ASSERT_EQ(table->GetFieldCount(), 7);
  for (int32_t index = 0; index < 7; ++index)
    EXPECT_STREQ(table->FieldAt(index)->GetName().GetText(), columns[index]);
  // The pointers are compared, so two equal but separate types would fail.
  EXPECT_EQ(table->FieldAt(1)->GetType().Get(), table->FieldAt(5)->GetType().Get()) << "one shared time domain";
  ASSERT_TRUE(table->GetPrimaryKey());
  EXPECT_STREQ(table->GetPrimaryKey()->GetName().GetText(), "Primary");
  EXPECT_EQ(table->GetPrimaryKey()->FieldCount(), 1);
  EXPECT_EQ(table->GetPrimaryKey()->FieldAt(0)->GetPosition(), 0);
}

TEST_F(XiBrFileTableFixture, DrivesHaveOnlyTheNameAndOtherKindsNoColumns) {
  const XiHandle<XiBrFileTableImp> drives = Table(2, QString());
  EXPECT_EQ(drives->GetFieldCount(), 1);
  const NameList names = Names(*drives);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "A:");
  // A kind outside 0 to 2 is accepted and gives a table without columns, key or rows, even though
  // the folder exists.
  const XiHandle<XiBrFileTableImp> none = Table(7, folder.path());
  EXPECT_EQ(none->GetFieldCount(), 0);
  EXPECT_FALSE(none->GetPrimaryKey());
  EXPECT_TRUE(Rows(*none).empty());
}

TEST_F(XiBrFileTableFixture, PlainFilesComeWithTheirStatusSortedByNameWithCase) {
  WriteFile(Path("b.txt"), "12345");
  WriteFile(Path("Data"), "");
  // Differs from the file before it only in case, so the test needs a file system that keeps the
  // two apart.
  WriteFile(Path("data"), "xy");
  ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
  const XiHandle<XiBrFileTableImp> table = Table(0, folder.path());
  const std::vector<std::string> rows = Rows(*table);
  ASSERT_EQ(rows.size(), 3u) << "the folder is left out, both names that differ in case are kept";
  EXPECT_EQ(rows[0].substr(0, 5), "Data/");
  EXPECT_EQ(rows[1].substr(0, 6), "b.txt/");
  // Names sort by character code, not alphabetically: "D" is 68, "b" is 98 and "d" is 100, which
  // puts "Data" first and "data" last.
  EXPECT_EQ(Names(*table), (NameList{"Data", "b.txt", "data"}));

  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = table->MakeRange(*arguments);
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  ASSERT_TRUE(range->First(*row));
  // First gave "Data", so this step reaches "b.txt", whose five bytes are the size expected below.
  ASSERT_TRUE(range->Next(*row));
  EXPECT_STREQ(row->ColumnAt(0)->GetValue()->ToString().GetText(), "b.txt");
  EXPECT_EQ(row->ColumnAt(3)->GetValue().AsLong(), 5);
  EXPECT_FALSE(row->ColumnAt(2)->GetValue().AsBool());
  EXPECT_FALSE(row->ColumnAt(6)->GetValue().AsBool());
  const XiDateTime modified = row->ColumnAt(1)->GetValue().AsDateTime();
  ASSERT_TRUE(modified);
  // The times are kept in whole seconds.
  EXPECT_EQ(modified->GetMillisecond(), 0);
  EXPECT_GE(modified->GetYear(), 2020);
  EXPECT_FALSE(row->ColumnAt(4)->GetValue()->IsNull());
  EXPECT_EQ(range->Count(false), 3);
}

TEST_F(XiBrFileTableFixture, NamesThatAreNotValidTextAreListedByTheirBytes) {
  // Latin-1 and a lone continuation byte: no valid UTF-8, still names the folder holds.
  const std::string latin = "caf\xe9.txt", stray = "\x80odd";
  // The folder's path is taken as bytes too, so that the odd names can be joined to it without
  // passing through a text conversion.
  const std::string base = QFile::encodeName(folder.path()).toStdString();
  for (const std::string& name : {latin, stray})
    std::ofstream(base + "/" + name) << "1"; // the bytes as they are, past any text conversion
  WriteFile(Path("plain.txt"), "22");
  const XiHandle<XiBrFileTableImp> table = Table(0, folder.path());
  const std::vector<std::string> rows = Rows(*table);
  ASSERT_EQ(rows.size(), 3u);
  const NameList names = Names(*table);
  // Names are searched for instead of compared as a list, so the test does not settle where bytes
  // above 127 sort.
  EXPECT_NE(std::find(names.begin(), names.end(), "plain.txt"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), latin), names.end()) << "the name keeps its bytes";
  for (const std::string& name : {latin, stray})
    EXPECT_EQ(::unlink((base + "/" + name).c_str()), 0); // the temporary folder's removal could not name them
}

TEST_F(XiBrFileTableFixture, FoldersJoinTheFilesWhenAskedAndStandAloneForKindOne) {
  WriteFile(Path("file"), "x");
  ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
  const XiHandle<XiBrFileTableImp> both = Table(0, folder.path(), true);
  EXPECT_EQ(Names(*both), (NameList{".", "..", "file", "sub"}));
  // Both sides must agree for each row: the directory flag is TRUE exactly when the name does not
  // start with "file". Searching backwards from position 0 can match only at the very start.
  for (const std::string& row : Rows(*both))
    EXPECT_EQ(row.find("/TRUE/") != std::string::npos, row.rfind("file", 0) != 0) << row;
  const XiHandle<XiBrFileTableImp> folders = Table(1, folder.path());
  EXPECT_EQ(Names(*folders), (NameList{".", "..", "sub"}));
  // Kind 0 without directories leaves out "." and ".." too, so an empty folder gives no rows,
  // while kind 1 still lists those two.
  EXPECT_TRUE(Rows(*Table(0, Path("sub"))).empty()) << "an empty folder has no files";
  EXPECT_EQ(Names(*Table(1, Path("sub"))), (NameList{".", ".."}));
}

TEST_F(XiBrFileTableFixture, AFolderOfTheParentIsListedByARelativePath) {
  ASSERT_TRUE(QDir(folder.path()).mkpath("sub/inner"));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Path("sub/inner")));
  // From "sub/inner" the path ".." means "sub", whose only subfolder is "inner". The listing must
  // be read before the current folder is put back.
  EXPECT_EQ(Names(*Table(1, "..")), (NameList{".", "..", "inner"}));
  EXPECT_TRUE(QDir::setCurrent(before));
}

struct BadPathCase {
  const char* name;
  const char* path; //!< inside the folder; null: the empty path
};

constexpr BadPathCase kBadPaths[] = {
    {"Missing", "missing"},
    {"AFile", "plain"},
    {"BelowAFile", "plain/below"},
    {"Empty", nullptr},
};

class XiBrFileTableBadPathTest : public XiBrFileTableFixture, public ::testing::WithParamInterface<BadPathCase> {};

TEST_P(XiBrFileTableBadPathTest, APathThatIsNoFolderGivesNoRowsAndLeavesTheCurrentFolder) {
  // Made for every case, though only two paths use it: one names the file itself, the other goes
  // on below it as if it were a folder.
  WriteFile(Path("plain"), "x");
  const QString before = QDir::currentPath();
  // The empty path goes around Path(), which would put the temporary folder in front and so name a
  // real folder.
  const QString path = GetParam().path ? Path(GetParam().path) : QString();
  // Directories are asked for with both kinds, so a stray "." or ".." would show up as a row.
  for (const int32_t kind : {0, 1})
    EXPECT_TRUE(Rows(*Table(kind, path, true)).empty());
  // Listing must not move the process to another folder, not even when the path turns out to be
  // unusable.
  EXPECT_EQ(QDir::currentPath(), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, XiBrFileTableBadPathTest, ::testing::ValuesIn(kBadPaths),
                         [](const ::testing::TestParamInfo<BadPathCase>& info) { return std::string(info.param.name); });

TEST_F(XiBrFileTableFixture, EveryOpeningListsAfreshAndANewPathCountsAtTheNextOpening) {
  ASSERT_TRUE(QDir(folder.path()).mkdir("other"));
  WriteFile(Path("one"), "");
  WriteFile(Path("other/elsewhere"), "");
  const XiHandle<XiBrFileTableImp> table = Table(0, folder.path());
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = table->MakeRange(*arguments);
  // Written after the cursor was opened, so the first walk still finds only "one"; "other" is a
  // folder and is left out of kind 0.
  WriteFile(Path("two"), "");
  EXPECT_EQ(Walk(*table, *range).size(), 1u) << "the entries are those of the opening";
  range->Open(*arguments);
  EXPECT_EQ(Walk(*table, *range).size(), 2u);
  table->SetPath(XiString(Path("other").toLocal8Bit().constData()));
  // The new path alone changes nothing for an open cursor: it keeps "one" and "two" until the next
  // Open, which then finds just "elsewhere".
  EXPECT_EQ(Walk(*table, *range).size(), 2u);
  range->Open(*arguments);
  const std::vector<std::string> rows = Walk(*table, *range);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].rfind("elsewhere/", 0), 0u);
}

TEST_F(XiBrFileTableFixture, TheConditionPicksTheRows) {
  WriteFile(Path("small"), "x");
  WriteFile(Path("large"), "xxxxxxxx");
  const XiHandle<XiBrFileTableImp> table = Table(0, folder.path());
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  // The expression refers to the size column of this group's main row, so the same group has to go
  // into the arguments for the condition to see the row being read.
  const XiExpr size = group->GetMainRow()->GetColumn(3).MakeVariableExpression();
  const XiDbRangeArguments arguments(
      new XiDbRangeArgumentsImp(size.MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(4))), group));
  const XiDbRange range = table->MakeRange(*arguments);
  const std::vector<std::string> rows = Walk(*table, *range);
  // The sizes are 1 and 8, and only 8 is greater than 4, so "large" is the one row left.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].rfind("large/", 0), 0u);
  EXPECT_EQ(range->Count(false), 2) << "the count does not apply the condition";
}

TEST_F(XiBrFileTableFixture, WritesSucceedChangeNothingOnDiskAndAnnounceTheWholeTable) {
  WriteFile(Path("kept"), "x");
  const XiHandle<XiBrFileTableImp> table = Table(0, folder.path());
  const XiHandle<RefreshCounter> counter(new RefreshCounter());
  // Registered with an empty row and an empty condition, so the client is tied to the whole table
  // and not to certain rows.
  table->AddClient(XiDbClient(counter.Get()), XiDbRow(), XiExpr(), kChangeRefresh);
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromText("invented"));
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(table->InsertRow(*row, false));
  EXPECT_TRUE(table->DeleteRow(*row, XiHandleBase()));
  EXPECT_TRUE(database->CommitTransaction(true));
  // One announcement for each of the two writes is the least expected; more are allowed, so the
  // test does not depend on what the commit adds.
  EXPECT_GE(counter->refreshes, 2);
  EXPECT_EQ(Names(*table), (NameList{"kept"}));
  EXPECT_FALSE(QFile::exists(Path("invented")));
  // The counter goes out of scope before the table does, so it has to leave the table's clients
  // first.
  table->RemoveClient(counter.Get());
}

} // namespace

} // namespace XiBrFileTableTest
