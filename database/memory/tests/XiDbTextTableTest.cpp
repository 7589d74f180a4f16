// Text tables: rows loaded from their comma-separated file on first use and
// written back, byte for byte, on close; missing, unreadable and malformed
// files and rows the format cannot hold.
#include "database/memory/XiDbTextTable.h"

#include "core/XiDateTime.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbKinds.h"
#include "database/model/tests/DbStoreSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace xidbtexttabletest {

namespace {

using namespace dbtest;

// Each test gets its own temporary folder and database. The members are built in declaration order
// before the constructor body calls Make, and go in reverse order, so the table is released before
// the database and the folder last.
class XiDbTextTableTest : public ::testing::Test {
protected:
  XiDbTextTableTest() { Make(); }

  //! A table of Id (LongInt, the key), Name (VarString) and Qty (LongInt) over the file.
  void Make() {
    // The path is handed over here, so a test that changes it must call Make again to get a table
    // on the new file. Nothing is read yet, which lets tests write the file after the fixture is
    // built.
    table = XiHandle<XiDbTextTableImp>(new XiDbTextTableImp("Stock", database.Get(), XiString(path.c_str())));
    EXPECT_TRUE(table->AddField(Field("Id"), true));
    EXPECT_TRUE(table->AddField(Field("Name", XiTypeCode::VarString), true));
    EXPECT_TRUE(table->AddField(Field("Qty"), true));
    EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {"Id"})));
  }
  XiDbRow Row(int32_t id, const char* name, int32_t qty) {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromString(XiString(name)));
    row->ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromLong(qty));
    return row;
  }
  // Runs the insert in a transaction of its own and commits even when the row is refused, so the
  // result tells only whether InsertRow took the row.
  bool Insert(int32_t id, const char* name, int32_t qty) {
    EXPECT_TRUE(database->BeginTransaction(false));
    const bool inserted = table->InsertRow(*Row(id, name, qty), true);
    EXPECT_TRUE(database->CommitTransaction(true));
    return inserted;
  }
  std::string Records() {
    std::string text;
    // Asking for the count is a use of the table, so this loads the file when the table is not
    // open. Calling Records after CloseStorage therefore shows what was stored, not what was in
    // memory.
    for (int32_t index = 0; index < table->GetRecordCount(); ++index)
      text += (text.empty() ? "" : " ") + Describe(*table->RecordAt(index));
    return text;
  }
  // Must run before the first use of the table, which reads the file only once while open. A
  // failed ASSERT here leaves just this helper; the calling test goes on.
  void WriteFile(const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    // Opened without the Text flag, here and in ReadFile, so Qt translates no line ends and the
    // tests can tell LF from CrLf.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  QByteArray ReadFile() {
    QFile file(QString::fromStdString(path));
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
  }

  MessageTexts texts;
  QTemporaryDir folder;
  // The initializer uses the folder, which must therefore stay declared above it.
  std::string path = QDir(folder.path()).filePath("stock.txt").toStdString();
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbTextTableImp> table;
};

TEST_F(XiDbTextTableTest, AMissingFileIsAnEmptyTableAndAnUnchangedCloseWritesNothing) {
  // The count makes the table try its file; finding none still leaves it open, unlike the
  // unreadable path tested further down.
  EXPECT_EQ(table->GetRecordCount(), 0);
  EXPECT_TRUE(table->IsOpen());
  EXPECT_TRUE(table->CloseStorage());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(XiDbTextTableTest, RowsAreWrittenInKeyOrderWithCrLfAndReadBack) {
  // Key 2 goes in before key 1, so the expected file shows the order of the key and not that of
  // insertion.
  EXPECT_TRUE(Insert(2, "b, with comma", 20));
  EXPECT_TRUE(Insert(1, "", -1));
  EXPECT_TRUE(table->IsModified());
  EXPECT_TRUE(table->CloseStorage());
  EXPECT_EQ(ReadFile(), QByteArray("1,\"\",-1\r\n2,\"b, with comma\",20\r\n"));
  EXPECT_FALSE(table->IsOpen());
  // Reads the closed table again from its file. The comma inside the quotes stays part of the
  // name, and the empty name comes back as empty text, not as null.
  EXPECT_EQ(Records(), "1//-1 2/b, with comma/20");
  EXPECT_FALSE(table->IsModified());
}

TEST_F(XiDbTextTableTest, LinesEndWithLfOrCrLfAndTheLastNeedsNoEnd) {
  WriteFile("1,\"a\",10\n2,\"b\",20\r\n3,\"c\",30");
  EXPECT_EQ(Records(), "1/a/10 2/b/20 3/c/30");
  // Mixed line ends alone do not mark the table as changed, so closing it now would leave the
  // file's bytes as they are.
  EXPECT_FALSE(table->IsModified());
}

TEST_F(XiDbTextTableTest, AnEmptyNumberReadsAsNoValue) {
  // Two quotes with nothing between them are an empty text, while nothing at all after the last
  // comma is null.
  WriteFile("1,\"\",\r\n");
  EXPECT_EQ(Records(), "1//null");
}

TEST_F(XiDbTextTableTest, MalformedLinesAndRepeatedKeysLeaveTheRestRead) {
  // The second line repeats key 1 and adds no row. In the third the name lacks quotes, and in the
  // fourth an x follows the closing quote: both rows keep their key, but the name and the quantity
  // after it stay null. The blank line gives no row.
  WriteFile("1,\"a\",10\r\n1,\"again\",11\r\n2,b,20\r\n3,\"c\"x,30\r\n\r\n4,\"d\",40\r\n");
  // The repeated key is refused; a malformed line keeps the fields before the fault.
  EXPECT_EQ(Records(), "1/a/10 2/null/null 3/null/null 4/d/40");
  EXPECT_EQ(ReadFile().left(8), QByteArray("1,\"a\",10"));
}

TEST_F(XiDbTextTableTest, ARowTheFormatCannotHoldIsRefused) {
  // A quote within the text, and below it a line break, are refused at insertion, so the fault
  // shows at once and not when the file is written.
  EXPECT_FALSE(Insert(1, "say \"hi\"", 1));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), XiDbTextTableImp::kCodeNotWritten);
  EXPECT_FALSE(Insert(2, "two\nlines", 1));
  EXPECT_EQ(table->GetRecordCount(), 0);
  // The transactions around the refused rows were committed, yet they leave no change to write.
  EXPECT_FALSE(table->IsModified());
}

TEST_F(XiDbTextTableTest, AFileThatCannotBeReadIsReportedAndKept) {
  // A directory at the path exists but cannot be read as a file, which is an error and not an
  // empty table. The table stays closed.
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path))); // exists, but no file to read
  EXPECT_EQ(table->GetRecordCount(), 0);
  EXPECT_EQ(table->GetErrorRef()->GetCode(), XiDbTextTableImp::kCodeNoFile);
  EXPECT_FALSE(table->IsOpen());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isDir());
}

TEST_F(XiDbTextTableTest, AFailedWriteKeepsTheRowsAndTheOldFile) {
  WriteFile("1,\"a\",10\r\n");
  EXPECT_TRUE(Insert(2, "b", 20));
  table = XiHandle<XiDbTextTableImp>(); // the first table goes; its rows were not written
  const std::string kept = path;
  // The folder named missing is never created, so reading finds no file and gives an empty table,
  // while writing on close has nowhere to put one.
  path = QDir(folder.path()).filePath("missing/stock.txt").toStdString();
  Make();
  EXPECT_TRUE(Insert(3, "c", 30));
  EXPECT_FALSE(table->CloseStorage());
  EXPECT_EQ(table->GetErrorRef()->GetCode(), XiDbTextTableImp::kCodeNotWritten);
  // The change is still pending after the failed close, and the row can still be read.
  EXPECT_TRUE(table->IsModified());
  EXPECT_EQ(Records(), "3/c/30");
  // ReadFile follows the path member, so it is set back to look at the first file, which never
  // received row 2.
  path = kept;
  EXPECT_EQ(ReadFile(), QByteArray("1,\"a\",10\r\n"));
}

//! A table of Id (LongInt, the key), Day (Date) and At (DateTime) over the file.
class XiDbTextTableDatesTest : public XiDbTextTableTest {
protected:
  XiDbTextTableDatesTest() {
    // The base constructor has already made the Stock table on this path; replacing it is harmless
    // because no test has used it yet.
    table = XiHandle<XiDbTextTableImp>(new XiDbTextTableImp("Visits", database.Get(), XiString(path.c_str())));
    EXPECT_TRUE(table->AddField(Field("Id"), true));
    EXPECT_TRUE(table->AddField(Field("Day", XiTypeCode::Date), true));
    EXPECT_TRUE(table->AddField(Field("At", XiTypeCode::DateTime), true));
    EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {"Id"})));
  }
  //! Inserts the row; its Day and At values.
  std::pair<XiValue, XiValue> InsertDates(int32_t id, const XiDateTime& day, const XiDateTime& at) {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromDateTime(day));
    row->ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromDateTime(at));
    EXPECT_TRUE(database->BeginTransaction(false));
    EXPECT_TRUE(table->InsertRow(*row, true));
    EXPECT_TRUE(database->CommitTransaction(true));
    // Taken from the row after the insert, so the tests compare with what the typed columns held
    // and not with the arguments. They are copies because the row is local.
    return {XiValue::InitCopy(*row->ColumnAt(1)->GetValue()), XiValue::InitCopy(*row->ColumnAt(2)->GetValue())};
  }
  XiValue ValueAt(int32_t record, int32_t column) { return table->RecordAt(record)->ColumnAt(column)->GetValue(); }
};

TEST_F(XiDbTextTableDatesTest, DatesAndDateTimesAreWrittenQuotedAsTheirTextsAndReadBack) {
  const auto [day, at] = InsertDates(1, XiDateTime::InitFromParts(2026, 12, 30, -1, -1, -1, -1),
                                     XiDateTime::InitFromParts(2026, 12, 30, 18, 45, 7, 250));
  EXPECT_TRUE(table->CloseStorage());
  // Built from the values' own texts, so the test checks quoting and layout without fixing a date
  // format.
  const std::string line =
      std::string("1,\"") + day.AsString().GetText() + "\",\"" + at.AsString().GetText() + "\"\r\n";
  EXPECT_EQ(ReadFile(), QByteArray(line.c_str()));
  // Loads the file again after the close, so the values compared below have been through their
  // texts.
  ASSERT_EQ(table->GetRecordCount(), 1);
  EXPECT_EQ(ValueAt(0, 1)->GetTypeCode(), XiTypeCode::Date);
  EXPECT_EQ(ValueAt(0, 1)->Compare(*day, 1), 0) << ValueAt(0, 1).AsString().GetText();
  EXPECT_EQ(ValueAt(0, 2)->Compare(*at, 1), 0) << ValueAt(0, 2).AsString().GetText();
  EXPECT_FALSE(table->IsModified());
}

TEST_F(XiDbTextTableDatesTest, EmptyDatesStayEmpty) {
  WriteFile("2,\"\",\"\"\r\n");
  // Loads the file first; the insert below then makes the table modified, so that closing really
  // rewrites the row with the empty dates.
  ASSERT_EQ(table->GetRecordCount(), 1);
  (void)InsertDates(3, XiDateTime::InitFromParts(2026, 1, 2, -1, -1, -1, -1),
                    XiDateTime::InitFromParts(2026, 1, 2, 3, 4, 5, 0));
  EXPECT_TRUE(table->CloseStorage());
  // Key 3 sorts after key 2, so the first nine bytes are the whole line of the empty dates with
  // its line end.
  EXPECT_EQ(ReadFile().left(9), QByteArray("2,\"\",\"\"\r\n"));
}

TEST_F(XiDbTextTableTest, ADefinitionOfTheKindNamesItsFileAndAddsItsRowsToTheFile) {
  WriteFile("1,10\n");
  // Registers the kind so that FindTableKind can return its maker below.
  XiDbTextTableImp::RegisterKind();
  Definitions defs;
  XiErrorGroup sink = NewGroup();
  const XiDbContext context(new XiDbContextImp());
  const XiResource reader = defs.ReaderOn(
      defs.Composite(XiDbTextTableImp::kKindId,
                     {defs.Name(2011, "Stock"), FieldElement(defs, "Id"), FieldElement(defs, "Qty"),
                      KeyElement(defs, {"Id"}), defs.Name(XiDbTextTableImp::kFileNameId, path.c_str()),
                      defs.Composite(XiDbMemoryTableImp::kRowId,
                                     {defs.Long(XiDbMemoryTableImp::kRowValueId, 2),
                                      defs.Long(XiDbMemoryTableImp::kRowValueId, 20)})}),
      XiError(sink.Get()));
  const XiDbTableMaker maker = FindTableKind(XiDbTextTableImp::kKindId);
  ASSERT_NE(maker, nullptr);
  const XiDbTable made = maker(*reader, database.Get(), context.Get());
  // Clears the registered kinds before the check of the made table, which would end the test early
  // and leave them to later tests.
  ClearTableKinds();
  ASSERT_TRUE(made);
  EXPECT_EQ(sink->EntryCount(), 0);
  auto& text = static_cast<XiDbTextTableImp&>(*made);
  EXPECT_EQ(text.GetName(), "Stock");
  // One row comes from the file and one, 2 and 20, from the definition.
  EXPECT_EQ(text.GetRecordCount(), 2);
  // The definition's row is not in the file yet, so it counts as a change; the close then writes
  // both rows, the first now with CrLf.
  EXPECT_TRUE(text.IsModified());
  EXPECT_TRUE(text.CloseStorage());
  EXPECT_EQ(ReadFile(), QByteArray("1,10\r\n2,20\r\n"));
}

TEST_F(XiDbTextTableTest, TheCaseFlagOfADefinitionMakesTheFilesKeysIgnoreCase) {
  // With case ignored, ABC repeats the key abc and is refused like any other duplicate, so the
  // first spelling and its quantity 1 remain.
  WriteFile("\"abc\",1\n\"ABC\",2\n\"abd\",3\n");
  XiDbTextTableImp::RegisterKind();
  Definitions defs;
  XiErrorGroup sink = NewGroup();
  const XiDbContext context(new XiDbContextImp());
  const XiResource reader = defs.ReaderOn(
      defs.Composite(XiDbTextTableImp::kKindId,
                     {defs.Name(2011, "Names"), FieldElement(defs, "Name", 2009), FieldElement(defs, "Qty"),
                      KeyElement(defs, {"Name"}), defs.Name(XiDbTextTableImp::kFileNameId, path.c_str()),
                      defs.Bool(XiDbMemoryTableImp::kCaseInsensitiveId, true)}),
      XiError(sink.Get()));
  const XiDbTableMaker maker = FindTableKind(XiDbTextTableImp::kKindId);
  ASSERT_NE(maker, nullptr);
  const XiDbTable made = maker(*reader, database.Get(), context.Get());
  ClearTableKinds();
  ASSERT_TRUE(made);
  // The ranges of a text table compare with case; its lists follow the flag.
  EXPECT_TRUE(made->IsCaseSensitive());
  auto& text = static_cast<XiDbTextTableImp&>(*made);
  ASSERT_EQ(text.GetRecordCount(), 2);
  EXPECT_EQ(Describe(*text.RecordAt(0)), "abc/1");
  EXPECT_EQ(Describe(*text.RecordAt(1)), "abd/3");
}

} // namespace

}  // namespace xidbtexttabletest
