// The ad hoc import and export over the shop (a file database) and its
// Customer table (Id, Name, Score): text files in the test's own folder loaded
// into IESourceFile and IEMemoryImport, IEMemoryImport imported into Customer
// with refused rows kept with their error, Customer exported delimited and in
// fixed columns in the order of the export field list, and the failures each
// run reports in its error box (or, loading, shows nowhere).
#include "client/browser/actions/files/XiBrActionAdHocImportExport.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "client/browser/XiBrProgressBar.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "host/native/XinFocus.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "platform/XinAutomationRegistry.h"
#include "spreadsheet/XiSheetApplication.h"
#include "spreadsheet/XiSheetFiles.h"
#include "spreadsheet/tests/SheetTestSupport.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace XiBrActionAdHocImportExportTest {

namespace {

using Action = XiBrActionAdHocImportExportImp;
using Lines = std::vector<std::string>;

// The domain gets its type code before the field's value type is built from it, so the field is of
// the wanted type from the start.
XiDbField MakeField(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The values of a row joined by "|", a null value as "-".
std::string Joined(const XiDbRowImp& row, int32_t from = 0) {
  // The bar goes before a column when it lies past the starting column, not past column 0, so a
  // line that skips columns has no bar in front: the row "1|error|1|Dup" taken from column 2 gives
  // "1|Dup". An empty text shows as nothing between its bars, which tells it from a null value's
  // "-".
  std::string line;
  for (int32_t column = from; column < row.GetColumnCount(); ++column) {
    const XiValue value = row.ColumnAt(column)->GetValue();
    line += (column > from ? "|" : "") + (value->IsNull() ? std::string("-") : value->ToString().GetText());
  }
  return line;
}

// Adds to the shop the two work tables the transfer reads: one record per export field, and one
// per link of a source column to a target field. Both start empty, so a test that needs an order
// of fields or associations states it itself through ExportField and Associate.
class AdHocTransferTest : public dbactiontest::DatabaseActionTest {
protected:
  // The base set-up and the shop come first because AddTable builds on database_. The tests count
  // on Ann having Id 1 and Bob having Id 2.
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    OpenShop({"Ann", "Bob"});
    fieldList_ = AddTable("IECorvelTableField2", {{"Id", XiTypeCode::LongInt}, {"TableName", XiTypeCode::VarString},
                                                  {"Position", XiTypeCode::LongInt}, {"FieldName", XiTypeCode::VarString},
                                                  {"Heading", XiTypeCode::VarString}, {"Picture", XiTypeCode::VarString},
                                                  {"Width", XiTypeCode::LongInt}},
                          {"Id"});
    associations_ = AddTable("IECorvelTableField3", {{"DatabaseName", XiTypeCode::VarString}, {"TableName", XiTypeCode::VarString},
                                                     {"Index", XiTypeCode::LongInt}, {"FieldName", XiTypeCode::VarString}},
                             {"DatabaseName", "TableName", "Index", "FieldName"});
  }
  // The fixture's own handles are let go before the base tears the shop down, so that by then they
  // hold no table of it.
  void TearDown() override {
    fieldList_.Clear();
    associations_.Clear();
    dbactiontest::DatabaseActionTest::TearDown();
  }

  // Builds a table from outside in: fields, then the key over them, then the table into the
  // database. The handle returned and the database refer to the same table, so rows a test stores
  // through the handle are the ones an action finds by the table's name.
  XiHandle<XiDbMemoryTableImp> AddTable(const char* name, std::initializer_list<std::pair<const char*, XiTypeCode>> fields,
                                        std::initializer_list<const char*> keyFields) {
    const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), database_.Get()));
    for (const auto& [field, code] : fields)
      EXPECT_TRUE(table->AddField(MakeField(field, code), true));
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    // The key fields are looked up by name in the new table, so its fields have to be added before
    // this loop runs.
    for (const char* field : keyFields)
      key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(field), false)));
    EXPECT_TRUE(table->AddKey(key));
    EXPECT_TRUE(database_->AddTable(XiDbTable(table.Get())));
    return table;
  }
  // Stores a row in a transaction of its own, so none may be open when this is called. The values
  // follow the order of the table's fields. An ASSERT that fails here leaves the helper alone: the
  // test is marked as failed but its body goes on.
  void Insert(XiDbTableImp& table, std::vector<XiValue> values) {
    ASSERT_TRUE(database_->BeginTransaction(false));
    EXPECT_TRUE(table.InsertRow(*dbtest::Row(table, std::move(values)), true))
        << table.GetErrorRef()->GetMessage().GetText();
    ASSERT_TRUE(database_->CommitTransaction(false));
  }
  //! An export field: its place in the order, the field's name and its width.
  void ExportField(int32_t position, const char* field, int32_t width) {
    // The position is used twice, as the record's Id and as its Position. Since Id is the key, two
    // fields of one test need different positions. Heading and picture are left empty.
    Insert(*fieldList_, {dbtest::Long(position), dbtest::Text("Customer"), dbtest::Long(position), dbtest::Text(field),
                         dbtest::Text(""), dbtest::Text(""), dbtest::Long(width)});
  }
  // All four values form the key, so a field may be associated with several source columns, as
  // long as the index differs. The index counts source columns from 1.
  void Associate(const char* database, const char* table, int32_t index, const char* field) {
    Insert(*associations_, {dbtest::Text(database), dbtest::Text(table), dbtest::Long(index), dbtest::Text(field)});
  }

  std::string Path(const char* name) const { return (shop_.dir.path() + "/").toStdString() + name; }
  // Binary mode keeps line ends as the test wrote them. The stream is a temporary that closes at
  // the end of its statement, so the file is complete on disk before its path is returned.
  std::string WriteFile(const char* name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  // Read in binary, so that a test can tell CR LF from a bare line feed. A file that is missing or
  // cannot be opened gives an empty text, the same as an empty file.
  std::string ReadFile(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  //! The action of the id with the arguments, made and bound in the window.
  XiResAction Make(int32_t id, std::vector<XiResNode> arguments) {
    return MakeBound(defs_.Composite(id, std::move(arguments)));
  }
  XiResNode TextArgument(int32_t id, const std::string& text) { return ExprNode(id, ::Text(text.c_str())); }
  XiResNode NumberArgument(int32_t id, int32_t number) { return ExprNode(id, ::Long(number)); }
  //! The common arguments of a run over a file.
  std::vector<XiResNode> Over(const std::string& file, std::vector<XiResNode> more) {
    more.push_back(TextArgument(Action::kFileId, file));
    return more;
  }

  //! The records of the work table of the name, Rec first; empty when it is missing.
  Lines Records(const char* name, int32_t from = 0) const {
    Lines lines;
    const XiDbTable table = database_->FindTable(XiString(name));
    auto* memory = table ? static_cast<XiDbMemoryTableImp*>(table.Get()) : nullptr;
    for (int32_t position = 0; memory && position < memory->GetRecordCount(); ++position)
      lines.push_back(Joined(*memory->RecordAt(position), from));
    return lines;
  }
  // One entry per error box shown since the test began. The list is not emptied between runs, so a
  // test with several runs expects the boxes of them all.
  Lines Errors() const { return shop_.application.shownErrors; }

  XiHandle<XiDbMemoryTableImp> fieldList_;
  XiHandle<XiDbMemoryTableImp> associations_;
};

// ---- loading the source file table (mode 2)

TEST_F(AdHocTransferTest, ADelimitedFileLoadsIntoTheSourceTableColumnByColumn) {
  // Three things in one file: a delimiter inside quotes, which must not split "a,b"; lines ended
  // by CR LF; and a last line with neither an end nor all its columns. That last line is still
  // stored, with null in the two columns it lacks, and Rec counts from 0.
  const std::string file = WriteFile("in.txt", "1,\"a,b\",2\r\nx,y,z\r\nlast");
  const XiResAction load = Make(Action::kLoadSourceId, Over(file, {NumberArgument(Action::kDelimitedId, 1),
                                                                   TextArgument(Action::kDelimitersId, ",")}));
  EXPECT_TRUE(Run(load));
  EXPECT_EQ(Records("IESourceFile"), (Lines{"0|1|a,b|2", "1|x|y|z", "2|last|-|-"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AdHocTransferTest, ANarrowerSourceKeepsTheWiderColumnsEmptyAndFixedColumnsAreFoundInTheFile) {
  // The first load gives the table three columns besides Rec. The second finds two and must leave
  // the third in place, with null in it.
  EXPECT_TRUE(Run(Make(Action::kLoadSourceId, Over(WriteFile("wide.txt", "a,b,c\n"),
                                                   {NumberArgument(Action::kDelimitedId, 1),
                                                    TextArgument(Action::kDelimitersId, ",")}))));
  // Without the delimited argument the columns are found by position. Positions 2 and 3 are blank
  // in both lines and part the columns, while position 5 is blank in the second line but holds the
  // "d" of "cd" in the first, so "y z" stays one value.
  EXPECT_TRUE(Run(Make(Action::kLoadSourceId, Over(WriteFile("fixed.txt", "ab  cd\nx   y z\n"), {}))));
  EXPECT_EQ(Records("IESourceFile"), (Lines{"0|ab|cd|-", "1|x|y z|-"}));
}

TEST_F(AdHocTransferTest, KeptAssociationsLoseOnlyThoseOfOtherTablesDatabasesOrMissingColumns) {
  // Five associations, of which two fit a load of the two-column file into Customer of Shop. Index
  // 3 lies past the file's last column, "Shop.Customer" is not the table's name as associations
  // keep it, and "Other" is another database. The target is given as "Shop.Customer" all the same,
  // so the run has to split the database off before it compares.
  Associate("Shop", "Customer", 1, "Name");
  Associate("Shop", "Customer", 3, "Id");
  Associate("Shop", "Shop.Customer", 1, "Name");
  Associate("Other", "Customer", 2, "Score");
  Associate("Shop", "Customer", 2, "Score");
  const XiResAction load =
      Make(Action::kLoadSourceId, Over(WriteFile("two.txt", "a;b\n"), {NumberArgument(Action::kDelimitedId, 1),
                                                                        TextArgument(Action::kDelimitersId, ";"),
                                                                        TextArgument(Action::kTargetId, "Shop.Customer"),
                                                                        NumberArgument(Action::kKeepAssociationsId, 1)}));
  EXPECT_TRUE(Run(load));
  EXPECT_EQ(Records("IECorvelTableField3"), (Lines{"Shop|Customer|1|Name", "Shop|Customer|2|Score"}))
      << "kept: this database and table, a source column there is";
  // The same load without the argument to keep them empties the associations, the two fitting ones
  // included. A test that loads the source table first must therefore make its associations again
  // afterwards.
  const XiResAction clearing = Make(Action::kLoadSourceId, Over(WriteFile("one.txt", "a\n"), {}));
  EXPECT_TRUE(Run(clearing));
  EXPECT_TRUE(Records("IECorvelTableField3").empty());
}

// 33000 lines go past 32767, the largest signed 16-bit number. Each line holds its own number, so
// the record number and the value must agree; in 16 bits the last record would be numbered 32999 -
// 65536 = -32537.
TEST_F(AdHocTransferTest, RecordsPastThirtyTwoThousandKeepTheirNumbers) {
  std::string text;
  for (int line = 0; line < 33000; ++line)
    text += std::to_string(line) + "\n";
  EXPECT_TRUE(Run(Make(Action::kLoadSourceId, Over(WriteFile("many.txt", text), {NumberArgument(Action::kDelimitedId, 1)}))));
  const Lines records = Records("IESourceFile");
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_EQ(records.size(), 33000u);
  EXPECT_EQ(records.back(), "32999|32999");
}

TEST_F(AdHocTransferTest, AFieldTooLongFailsTheLoadSilentlyKeepingTheRecordsBefore) {
  // The good line stands before the long one, so the test sees that the failure does not undo what
  // was already stored. The field of 2048 characters is the one that fails.
  const std::string file = WriteFile("long.txt", "short\n" + std::string(2048, 'x') + "\n");
  EXPECT_FALSE(Run(Make(Action::kLoadSourceId, Over(file, {NumberArgument(Action::kDelimitedId, 1)}))));
  EXPECT_EQ(Records("IESourceFile"), Lines{"0|short"});
  EXPECT_TRUE(Errors().empty()) << "loads show nothing";
}

TEST_F(AdHocTransferTest, ASourceOfMoreThan256ColumnsIsRefusedBeforeTheTableWidens) {
  // Both runs take this list; Over adds the file to a copy.
  const std::vector<XiResNode> delimited = {NumberArgument(Action::kDelimitedId, 1), TextArgument(Action::kDelimitersId, ",")};
  // Delimiters part columns, so 255 commas make 256 columns, the most that is taken, and 256
  // commas make 257.
  EXPECT_TRUE(Run(Make(Action::kLoadSourceId, Over(WriteFile("most.txt", std::string(255, ',') + "\n"), delimited))));
  EXPECT_FALSE(Run(Make(Action::kLoadSourceId, Over(WriteFile("more.txt", std::string(256, ',') + "\n"), delimited))));
  const XiDbTable table = database_->FindTable(XiString("IESourceFile"));
  ASSERT_TRUE(table);
  // Counted after the refused load: 257 fields are those of the first load, so the refusal came
  // before a column was added.
  EXPECT_EQ(table->GetFieldCount(), 257) << "Rec and 256 columns";
}

TEST_F(AdHocTransferTest, FirstAndLastRecordAndTheMostRecordsChooseTheLinesStored) {
  // First and last record count lines from 1, so 2 to 4 asks for b, c and d. The maximum of 3
  // counts the skipped "head" as well and is reached after c, which keeps d out. Rec is the line's
  // place in the file counted from 0, hence 1 for b rather than 0.
  const XiResAction load = Make(Action::kLoadSourceId,
                                Over(WriteFile("lines.txt", "head\nb\nc\nd\ne\n"),
                                     {NumberArgument(Action::kDelimitedId, 1), NumberArgument(Action::kFirstRecordId, 2),
                                      NumberArgument(Action::kLastRecordId, 4), NumberArgument(Action::kMaxRecordsId, 3)}));
  EXPECT_TRUE(Run(load));
  EXPECT_EQ(Records("IESourceFile"), (Lines{"1|b", "2|c"}));
}

// ---- loading the import table (mode 1) and importing it (mode 3)

class AdHocImportTest : public AdHocTransferTest {
protected:
  // Source column 1 goes to Id and column 2 to Name. Score stays unassociated and a third source
  // column has nowhere to go, which several tests rely on.
  void SetUp() override {
    AdHocTransferTest::SetUp();
    Associate("Shop", "Customer", 1, "Id");
    Associate("Shop", "Customer", 2, "Name");
  }
  XiResAction LoadImport(const std::string& file, const char* target = "Customer") {
    return Make(Action::kLoadImportId, Over(file, {NumberArgument(Action::kDelimitedId, 1),
                                                   TextArgument(Action::kDelimitersId, ","),
                                                   TextArgument(Action::kTargetId, target)}));
  }
  // The rows come from IEMemoryImport, which a load must have filled before. The file is still
  // named because the run opens it too, and fails when it is missing.
  XiResAction Import(const std::string& file, const char* target = "Customer") {
    return Make(Action::kImportId, Over(file, {TextArgument(Action::kTargetId, target)}));
  }
};

TEST_F(AdHocImportTest, TheAssociatedColumnsLoadAndImportAndRefusedRowsStayWithTheTablesError) {
  // One line per case: a row with a column too many, a row whose Id 1 is already Ann's, a row
  // without a name, and a plain row. The second is to be refused, the others stored.
  const std::string file = WriteFile("customers.txt", "3,Cid,ignored\n1,Dup\n4\n5,Dee\n");
  // The actions live on, as in a window's script: IEMemoryImport goes with either of them.
  XiResAction load = LoadImport(file);
  EXPECT_TRUE(Run(load));
  // The fields are Rec, Error and then the associated ones. Error is null after the load; the
  // import fills it for a refused row.
  EXPECT_EQ(Records("IEMemoryImport"), (Lines{"0|-|3|Cid", "1|-|1|Dup", "2|-|4|-", "3|-|5|Dee"}))
      << "a short line leaves the rest of its record empty";
  XiResAction import = Import(file);
  // A row refused by the table does not fail the run or open an error box. The row stays in
  // IEMemoryImport with its error, and the rows after it are still imported.
  EXPECT_TRUE(Run(import));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "", "Dee"}));
  const XiDbTable memory = database_->FindTable(XiString("IEMemoryImport"));
  ASSERT_TRUE(memory);
  ASSERT_EQ(memory->GetRecordCount(), 1);
  // Rows that were imported have left IEMemoryImport, so the refused one, loaded as record 1, now
  // stands at position 0.
  const XiDbRow left = static_cast<XiDbMemoryTableImp&>(*memory).RecordAt(0);
  // Starts at column 2 to pass over Rec and Error.
  EXPECT_EQ(Joined(*left, 2), "1|Dup");
  EXPECT_FALSE(left->ColumnAt(1)->GetValue()->ToString().IsEmpty()) << "the refused row keeps the table's error";
  EXPECT_TRUE(Errors().empty());
  // Clearing one action is enough to drop the table, although the import is still alive. A test
  // that reads IEMemoryImport must therefore keep both actions in variables until it has done so;
  // an action made inside the call to Run would take the table with it.
  load.Clear();
  EXPECT_FALSE(database_->FindTable(XiString("IEMemoryImport"))) << "an action that used it takes it along";
  import.Clear();
}

TEST_F(AdHocImportTest, AnImportWithoutLoadedRecordsOrWithoutTheTargetTableIsReported) {
  const std::string file = WriteFile("any.txt", "x\n");
  // The target exists and the file opens, so what stops this run is that nothing was loaded. Two
  // messages result, joined in one entry; the unknown table of the next run gives a single message
  // in a second entry.
  EXPECT_FALSE(Run(Import(file)));
  EXPECT_FALSE(Run(Make(Action::kImportId, Over(file, {TextArgument(Action::kTargetId, "Nowhere")}))));
  EXPECT_EQ(Errors(), (Lines{"IMPORT ERROR:  Corvel field asociations have not been made..\r\n"
                             "IMPORT ERROR:  Importing was not completed..\r\n",
                             "IMPORT ERROR:  Unable to find table Nowhere.\r\n"}))
      << "the messages of one run share one box";
}

TEST_F(AdHocImportTest, ALoadWithoutAssociationsOrOverTooManyColumnsFailsAndShowsNothing) {
  // The associations are still there for this run, so the 257 columns alone make it fail. They are
  // removed only afterwards, for a file that would otherwise load.
  EXPECT_FALSE(Run(LoadImport(WriteFile("wide.txt", std::string(256, ',') + "\n"))));
  associations_->RemoveAllRows();
  EXPECT_FALSE(Run(LoadImport(WriteFile("plain.txt", "1,a\n"))));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AdHocImportTest, AMissingSourceFileIsReportedWithTheSystemsText) {
  const std::string missing = Path("none.txt");
  // Nothing was loaded either, yet the box holds just the message about the file: the file is
  // opened before the loaded records are looked for, and the run ends there. The tail of the
  // message is the system's own wording for a missing file.
  EXPECT_FALSE(Run(Import(missing)));
  EXPECT_EQ(Errors(), Lines{"IMPORT ERROR:  Unable to open " + missing + ".  No such file or directory.\r\n"});
}

TEST_F(AdHocImportTest, TheImportedRowsShowInTheListOverTheTargetTableWithTheirUnmappedFieldsEmpty) {
  const XiHandle<XiBrListImp> list(new XiBrListImp(XiHandle<XiImp>(window_.Get())));
  list->SetId(40);
  list->SetView(XiDbView(new XiDbViewImp(*Customers())), XiResErrorReference());
  // The import names the list by its id 40, so the list has to be a child of the window the action
  // is bound in.
  window_->AddChild(XiControl(list.Get()));
  // Walks the list's own view rather than the table, so it gives what the list would show. One row
  // group serves as both the place to start from and the place to fill, which means values of the
  // record before could linger in it.
  const auto shown = [&list, this] {
    Lines rows;
    XiDbRowGroup row(new XiDbRowGroupImp(*Customers()));
    for (bool more = list->GetView()->First(row); more; more = list->GetView()->Next(row, row))
      rows.push_back(Joined(*row->GetMainRow()));
    return rows;
  };
  ASSERT_TRUE(database_->BeginTransaction(false));
  // Gus has the score 9 and the imported rows have none. If an import or the view reused a row
  // without clearing it, that 9 would turn up in Cid's or Dee's line.
  const XiDbRow scored = dbtest::Row(*Customers(), {dbtest::Long(7), dbtest::Text("Gus"), dbtest::Long(9)});
  EXPECT_TRUE(Customers()->InsertRow(*scored, false));
  ASSERT_TRUE(database_->CommitTransaction(false));
  // The call does the showing as well as the counting: it moves the view over Ann, Bob and Gus
  // before the import, which is the state the test needs.
  ASSERT_EQ(shown().size(), 3u) << "the list has shown the table before the import";
  const std::string file = WriteFile("listed.txt", "3,Cid\n4,Dee\n");
  XiResAction load = LoadImport(file);
  EXPECT_TRUE(Run(load));
  XiResAction import = Make(Action::kImportId, Over(file, {TextArgument(Action::kTargetId, "Customer"),
                                                           NumberArgument(Action::kListControlId, 40)}));
  EXPECT_TRUE(Run(import));
  const Lines rows = shown();
  EXPECT_EQ(rows.size(), 5u);
  // Looked up by value, as the place of the new rows in the view is not what is tested.
  EXPECT_NE(std::find(rows.begin(), rows.end(), "3|Cid|-"), rows.end()) << "no score taken from a record shown before";
  EXPECT_NE(std::find(rows.begin(), rows.end(), "4|Dee|-"), rows.end());
  EXPECT_TRUE(Records("IEMemoryImport").empty());
  EXPECT_TRUE(Errors().empty()) << "a list over the target table is no mismatch";
}

TEST_F(AdHocImportTest, TwoAssociationsOfOneFieldFillOneColumnWithTheLaterSourceColumn) {
  // Name now has source columns 2 and 3. The target still gets one Name column, and for the line
  // "3,Cid,Cy" it holds "Cy", since the later source column overwrites the earlier.
  Associate("Shop", "Customer", 3, "Name");
  const std::string file = WriteFile("twice.txt", "3,Cid,Cy\n4,Dee,Dy\n");
  XiResAction load = LoadImport(file);
  ASSERT_TRUE(Run(load));
  const XiDbTable memory = database_->FindTable(XiString("IEMemoryImport"));
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->GetFieldCount(), 4) << "Rec, Error, Id and one Name";
  EXPECT_EQ(Records("IEMemoryImport"), (Lines{"0|-|3|Cy", "1|-|4|Dy"})) << "the third column wins";
  XiResAction import = Import(file);
  EXPECT_TRUE(Run(import));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "Cy", "Dy"}));
  EXPECT_TRUE(Errors().empty());
}

//! A target table whose key the table numbers itself, and the associations of one import into it.
struct NumberedImport {
  const char* name;
  // Source column, counted from 1, and the field it goes to.
  std::vector<std::pair<int32_t, const char*>> associations;
  Lines stored; //!< the target's records after the import, Id first
};

class AdHocNumberedImport : public AdHocImportTest, public ::testing::WithParamInterface<NumberedImport> {
protected:
  void SetUp() override {
    AdHocImportTest::SetUp();
    // The base associates columns with Customer; these go, so that the associations in the table
    // are those of the case for Ticket.
    associations_->RemoveAllRows();
    tickets_ = AddTable("Ticket", {{"Id", XiTypeCode::LongInt}, {"Note", XiTypeCode::VarString}}, {"Id"});
    // Key 0 is the one AddTable made over Id. Being sequential, it hands out numbers to rows that
    // come without one.
    tickets_->KeyAt(0)->SetSequential(true);
  }
  void TearDown() override {
    // Let go before the base tears down the database that holds the table.
    tickets_.Clear();
    AdHocImportTest::TearDown();
  }

  XiHandle<XiDbMemoryTableImp> tickets_;
};

// Both cases read the lines "7,a" and "9,b". With column 1 associated the keys 7 and 9 are stored
// as they come; without it the first column is ignored and the table numbers the rows 1 and 2.
const NumberedImport kNumberedImports[] = {
    {"TheImportedKeysAreKept", {{1, "Id"}, {2, "Note"}}, {"7|a", "9|b"}},
    {"WithoutTheKeyFieldTheTableNumbersTheRows", {{2, "Note"}}, {"1|a", "2|b"}},
};

// Besides the keys, the test wants IEMemoryImport empty: a row refused over its key would be left
// there.
TEST_P(AdHocNumberedImport, StoresTheKeysOfTheImportOrItsOwn) {
  for (const auto& [index, field] : GetParam().associations)
    Associate("Shop", "Ticket", index, field);
  const std::string file = WriteFile("tickets.txt", "7,a\n9,b\n");
  XiResAction load = LoadImport(file, "Ticket");
  ASSERT_TRUE(Run(load));
  XiResAction import = Import(file, "Ticket");
  EXPECT_TRUE(Run(import));
  EXPECT_EQ(Records("Ticket"), GetParam().stored);
  EXPECT_TRUE(Records("IEMemoryImport").empty());
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, AdHocNumberedImport, ::testing::ValuesIn(kNumberedImports),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- runs on a started host: the progress window

//! The import fixture on a started offscreen host, so that the progress window is made and shown.
class AdHocProgressTest : public AdHocImportTest {
protected:
  // The host starts before any test's application is made, which would otherwise take its start.
  static void SetUpTestSuite() { host_ = browsertest::StartHost(); }
  static void TearDownTestSuite() { browsertest::StopHost(host_); }
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without its
    // host.
    ASSERT_TRUE(host_) << "the offscreen host did not start";
    browsertest::Pump();
    AdHocImportTest::SetUp();
  }
  void TearDown() override {
    // The timer goes first. Its callback refers to an action that was local to the test body and
    // is gone by now, so it must not fire once events are handled again.
    timer_.reset();
    AdHocImportTest::TearDown();
    browsertest::Pump();
  }
  //! Presses "Cancel" of the action's shown progress window from a timer, once it shows the position.
  void CancelAt(const XiResAction& action, int32_t position) {
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(0);
    QObject::connect(timer_.get(), &QTimer::timeout, [this, &action, position] {
      // Null as long as the run has no progress window. The callback then simply waits for its
      // next turn.
      XiBrProgressBarImp* progress = static_cast<const Action&>(*action).GetTransfer().GetProgress();
      if (!progress || progress->GetPosition() < position)
        return;
      // Stopped before the checks, so that the button is pressed once and a failed check is not
      // repeated at every turn. The ASSERTs below leave the callback, not the test.
      timer_->stop();
      ASSERT_TRUE(progress->GetWindow().GetNativeWindow()) << "the progress window shows nowhere";
      const XiControl cancel = progress->GetWindow().GetInterface()->FindControl(XiBrBarWindowImp::kCancelId);
      ASSERT_TRUE(cancel) << "the progress window has no Cancel button";
      EXPECT_TRUE(progress->GetWindow().OnButton(cancel));
    });
    timer_->start();
  }

  // Shared by all tests of a suite; each test gets its own application and shop on it.
  static inline std::unique_ptr<CROVEDOApp> host_;
  // A member rather than a local of CancelAt, because it has to live through the run that follows.
  // A test may drop it before a run that is to finish.
  std::unique_ptr<QTimer> timer_;
};

TEST_F(AdHocProgressTest, ACancelStopsTheImportReportsItAndKeepsTheRestToImportLater) {
  const std::string file = WriteFile("cancel.txt", "3,Cid\n4,Dee\n5,Eve\n6,Fay\n");
  XiResAction load = LoadImport(file);
  EXPECT_TRUE(Run(load));
  XiResAction import = Import(file);
  // Position 2 of four records: Cid and Dee are stored, Eve and Fay are not reached.
  CancelAt(import, 2);
  EXPECT_FALSE(Run(import));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dee"}));
  // The two left keep their record numbers 2 and 3 and have no error, which sets them apart from
  // refused rows and lets a later import take them.
  EXPECT_EQ(Records("IEMemoryImport"), (Lines{"2|-|5|Eve", "3|-|6|Fay"})) << "the records not reached stay as loaded";
  EXPECT_EQ(Errors(), Lines{"IMPORT ERROR:  Importing was not completed..\r\n"});
  // Without the timer nothing presses Cancel, so the same action can run again and finish with the
  // two records left.
  timer_.reset();
  EXPECT_TRUE(Run(import));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"}));
  EXPECT_TRUE(Records("IEMemoryImport").empty());
}

TEST_F(AdHocProgressTest, ACancelledLoadFailsSilentlyKeepingTheRecordsStoredBefore) {
  std::string text;
  // The file comes to 20 + 270 + 1600 = 1890 bytes for lines of one, two and three digits. The
  // position 1000 asked for below is more than the 500 lines but lies within those bytes.
  for (int line = 0; line < 500; ++line)
    text += std::to_string(line) + "\n";
  const XiResAction load =
      Make(Action::kLoadSourceId, Over(WriteFile("long.txt", text), {NumberArgument(Action::kDelimitedId, 1)}));
  CancelAt(load, 1000);
  EXPECT_FALSE(Run(load));
  const Lines records = Records("IESourceFile");
  EXPECT_FALSE(records.empty());
  // Where exactly the press lands depends on when events are handled, so the test asks for some
  // records but not all.
  EXPECT_LT(records.size(), 500u);
  // Each record must carry its own number twice, which shows that the kept part is the beginning
  // of the file without gaps.
  for (size_t record = 0; record < records.size(); ++record)
    EXPECT_EQ(records[record], std::to_string(record) + "|" + std::to_string(record));
  EXPECT_TRUE(Errors().empty()) << "loads show nothing";
}

TEST_F(AdHocProgressTest, TheEndOfARunGivesTheActiveWindowTheArrowCursor) {
  XinRect rect{10, 10, 110, 210};
  XinWindowDef def;
  // Zeroed first, so the members not set below have a defined value.
  std::memset(&def, 0, sizeof def);
  def.kind = XinDefDocument;
  def.border = 3;
  def.rect = &rect;
  def.title = "Window";
  def.visible = 1;
  def.enabled = 1;
  def.caption = 1;
  def.handler = [](XinWindow*, XinEvent*) {};
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  // Gives the new window the focus, so that there is an active window whose cursor can be watched.
  XinWindowFocusSet(window);
  browsertest::Pump();
  XinWindow* active = XinActiveWindowGet();
  ASSERT_TRUE(active);
  XinWindowCursorSet(active, 1);
  // Makes sure the cursor is not an arrow before the run. Without this the last check could pass
  // with nothing having changed it.
  ASSERT_EQ(active->cursor.shape(), Qt::IBeamCursor);
  // A run that fails at once on a missing file, so the cursor is shown to be set on the failing
  // path too.
  EXPECT_FALSE(Run(Import(Path("none.txt"))));
  // Asked for again instead of reusing the pointer from before, as the run may have changed which
  // window is active.
  XinWindow* after = XinActiveWindowGet();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->cursor.shape(), Qt::ArrowCursor);
  XinWindowDestroy(window);
}

// ---- the export (mode 4)

class AdHocExportTest : public AdHocTransferTest {
protected:
  XiResAction Export(const std::string& file, std::vector<XiResNode> more) {
    more.push_back(TextArgument(Action::kTargetId, "Customer"));
    return Make(Action::kExportId, Over(file, std::move(more)));
  }
};

TEST_F(AdHocExportTest, DelimitedTextFieldsAreQuotedWithANamesRowAndAmbiguousTextsNoted) {
  ASSERT_TRUE(database_->BeginTransaction(false));
  // Two values for three fields: Score is left out. The comma in the name is the delimiter of this
  // export, so the line reads correctly only because the text is quoted.
  EXPECT_TRUE(Customers()->InsertRow(*dbtest::Row(*Customers(), {dbtest::Long(3), dbtest::Text("Smith, J")}), false));
  ASSERT_TRUE(database_->CommitTransaction(false));
  ExportField(1, "Id", 0);
  ExportField(2, "Name", 0);
  // Customer has no field of this name. It is passed over: neither the names row nor the records
  // have a third column.
  ExportField(3, "Nothing", 0);
  dbactiontest::InstallTexts({{XiBrAdHocTransfer::kMsgAmbiguousText, "Check the texts."}});
  XiBrTestControllerImp::Event note;
  note.dialog = XiBrTestControllerImp::Dialog::Note;
  // Two notes are prepared though one is expected. Were a second one shown it would use up the
  // second event, so the one event left over proves that there was a single note.
  shop_.application.controller->AddEvent(note);
  shop_.application.controller->AddEvent(note);
  const std::string file = Path("out.txt");
  EXPECT_TRUE(Run(Export(file, {NumberArgument(Action::kDelimitedId, 1), TextArgument(Action::kDelimitersId, ","),
                                NumberArgument(Action::kQuoteModeId, 1), NumberArgument(Action::kNamesRowId, 1)})));
  // Quote mode 1 puts quotes around texts and names but not around the numbers of Id.
  EXPECT_EQ(ReadFile(file), "\"Id\",\"Name\"\r\n1,\"Ann\"\r\n2,\"Bob\"\r\n3,\"Smith, J\"\r\n");
  EXPECT_EQ(shop_.application.controller->GetEvents().size(), 1u) << "one note for the export";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AdHocExportTest, FixedColumnsTakeTheWidthOfTheirOwnFieldListRecordQuotedAndCut) {
  // The order is Name before Id, the reverse of the table's, so a width taken by the table's order
  // would show at once.
  ExportField(1, "Name", 5);
  ExportField(2, "Id", 2);
  const std::string file = Path("fixed.txt");
  EXPECT_TRUE(Run(Export(file, {NumberArgument(Action::kMaxFieldLengthId, 4)})));
  // Name is 5 wide but the greatest field length cuts it to 4, so "Ann" is padded by one blank and
  // not two; Id has its 2. With no quote mode given both fields are quoted, the number too, and
  // nothing stands between them.
  EXPECT_EQ(ReadFile(file), "\"Ann \"\"1 \"\r\n\"Bob \"\"2 \"\r\n");
}

TEST_F(AdHocExportTest, ALineFeedInAValueBreaksTheLineAsCrLfAndAWidthOfZeroWritesAnEmptyField) {
  ASSERT_TRUE(database_->BeginTransaction(false));
  EXPECT_TRUE(Customers()->InsertRow(*dbtest::Row(*Customers(), {dbtest::Long(3), dbtest::Text("Two\nLines")}), false));
  ASSERT_TRUE(database_->CommitTransaction(false));
  ExportField(1, "Name", 0);
  const std::string delimited = Path("lines.txt");
  // The width of 0 has no effect on a delimited export. Quote mode 2 writes the texts bare, so the
  // line feed inside "Two\nLines" becomes a line end like those between records.
  EXPECT_TRUE(Run(Export(delimited, {NumberArgument(Action::kDelimitedId, 1), NumberArgument(Action::kQuoteModeId, 2),
                                     NumberArgument(Action::kListControlId, 77)})));
  EXPECT_EQ(ReadFile(delimited), "Ann\r\nBob\r\nTwo\r\nLines\r\n") << "an id that names no list is passed over";
  const std::string fixed = Path("empty.txt");
  EXPECT_TRUE(Run(Export(fixed, {})));
  // In fixed columns the width of 0 does count: each of the three records is an empty pair of
  // quotes.
  EXPECT_EQ(ReadFile(fixed), "\"\"\r\n\"\"\r\n\"\"\r\n");
}

TEST_F(AdHocExportTest, AListShowingAnotherTableIsReportedAndTheWholeTableExported) {
  ExportField(1, "Id", 0);
  const XiHandle<XiBrListImp> list(new XiBrListImp(XiHandle<XiImp>(window_.Get())));
  list->SetId(40);
  // The list shows the field list table while the export is of Customer, which is the mismatch to
  // be reported.
  list->SetView(XiDbView(new XiDbViewImp(*fieldList_)), XiResErrorReference());
  window_->AddChild(XiControl(list.Get()));
  const std::string file = Path("list.txt");
  // The mismatch is reported without failing the run. The list is then left aside and both
  // customers are written.
  EXPECT_TRUE(Run(Export(file, {NumberArgument(Action::kDelimitedId, 1), NumberArgument(Action::kQuoteModeId, 2),
                                NumberArgument(Action::kListControlId, 40)})));
  EXPECT_EQ(ReadFile(file), "1\r\n2\r\n");
  EXPECT_EQ(Errors(), Lines{"EXPORT ERROR:  Table name and view base table don't match Customer.\r\n"});
}

TEST_F(AdHocExportTest, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysYes) {
  ExportField(1, "Id", 0);
  const std::string file = WriteFile("old.txt", "old");
  const std::vector<XiResNode> delimited = {NumberArgument(Action::kDelimitedId, 1),
                                            NumberArgument(Action::kQuoteModeId, 2)};
  // The answers are button numbers counted from 0 in "&Yes|&No", so 1 is No and 0 is Yes.
  shop_.application.Answer({1});
  // Declining fails the run and leaves the old bytes as they were, but it counts as the user's
  // choice and opens no error box.
  EXPECT_FALSE(Run(Export(file, delimited)));
  EXPECT_EQ(ReadFile(file), "old");
  shop_.application.Answer({0});
  EXPECT_TRUE(Run(Export(file, delimited)));
  EXPECT_EQ(ReadFile(file), "1\r\n2\r\n");
  ASSERT_EQ(shop_.application.questions.size(), 2u);
  EXPECT_EQ(shop_.application.questions[0], "&Yes|&No||" + file + " already exists.  Would you like to overwrite it?");
  EXPECT_TRUE(Errors().empty()) << "a declined question shows nothing";
}

// One refused run. An empty file, target or format means that the argument is left out altogether,
// not passed as an empty text.
struct RefusalCase {
  const char* name;
  // The action's id, which also decides whether the run is an export or a load.
  int32_t id;
  const char* file;   //!< "" for none
  const char* target; //!< "" for none
  const char* format; //!< "" for none
  // The text of the single box, or "" when none may appear, as for a load.
  const char* shown;
};

// No case fills the export field list, so the last one, whose file, table and format are all in
// order, gets as far as the missing fields. The unknown table is reported as such although its
// fields are missing as well: the table is looked for first.
const RefusalCase kRefusals[] = {
    {"NoFile", Action::kExportId, "", "Customer", "", "EXPORT ERROR:  File name not specified..\r\n"},
    {"NoTable", Action::kExportId, "x.txt", "", "", "EXPORT ERROR:  Corvel table not specified..\r\n"},
    {"NoTableLoadingShowsNothing", Action::kLoadImportId, "x.txt", "", "", ""},
    {"Odbc", Action::kExportId, "x.txt", "Customer", "ODBC", "EXPORT ERROR:  ODBC format not yet supported..\r\n"},
    {"ExcelNotRegistered", Action::kExportId, "x.txt", "Customer", "Excel",
     "EXPORT ERROR:  Unable to start Excel automation..\r\n"},
    {"UnknownTable", Action::kExportId, "x.txt", "Nope", "", "EXPORT ERROR:  Unable to find table Nope.\r\n"},
    {"NoFieldsSelected", Action::kExportId, "x.txt", "Customer", "",
     "EXPORT ERROR:  Corvel fields have not been selected..\r\n"},
};

class AdHocRefusal : public AdHocExportTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AdHocRefusal, IsShownAndWritesNothing) {
  const RefusalCase& refusal = GetParam();
  if (std::strcmp(refusal.format, "Excel") == 0)
    ClearAutomationRegistry(); // no spreadsheet application to start
  std::vector<XiResNode> arguments;
  if (*refusal.file)
    arguments.push_back(TextArgument(Action::kFileId, Path(refusal.file)));
  if (*refusal.target)
    arguments.push_back(TextArgument(Action::kTargetId, refusal.target));
  if (*refusal.format)
    arguments.push_back(TextArgument(Action::kFormatId, refusal.format));
  const XiResAction action = Make(refusal.id, std::move(arguments));
  ASSERT_TRUE(action);
  // Starts out true, so a false afterwards can only have been written by the action.
  const XiValue result = XiValue::InitFromBool(1);
  // A refusal is still a normal end for the action. That it failed is told by the result value
  // alone.
  EXPECT_EQ(action->Execute(window_->GetContext(), result), XiResActionStatus::Normal);
  EXPECT_FALSE(result.AsBool());
  // An empty text stands for no box at all, not for a box with nothing in it.
  EXPECT_EQ(Errors(), *refusal.shown ? Lines{refusal.shown} : Lines{});
}

INSTANTIATE_TEST_SUITE_P(Runs, AdHocRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(AdHocExportTest, ACloneRunsOnItsOwnAndTheDelimitersOfAnImportTurnAtSignsIntoSpaces) {
  const XiResAction import =
      Make(Action::kImportId, Over(WriteFile("a.txt", "x\n"), {TextArgument(Action::kDelimitersId, "@;"),
                                                                 TextArgument(Action::kTargetId, "Customer")}));
  // Cloned before either action has run and bound on its own. Nothing was loaded, so its run
  // fails, but by then it has read its arguments, which is what the test is after.
  const XiResAction copy = import->Clone();
  copy->Bind(window_->GetContext());
  EXPECT_FALSE(Run(copy));
  const auto& copied = static_cast<const Action&>(*copy);
  // The "@" of "@;" has become a blank. The original still has the single blank it starts with, so
  // arguments are read when an action runs and the clone shares no settings with it.
  EXPECT_EQ(std::string(copied.GetTransfer().GetSettings().delimiters.GetText()), " ;");
  EXPECT_EQ(std::string(static_cast<const Action&>(*import).GetTransfer().GetSettings().delimiters.GetText()), " ")
      << "the original has not run";
}

// ---- the spreadsheet format

//! The calls an automation object and the objects it gives receive, as lines
//! "<object> <kind> <member>(<type> <value>, ...)", the objects named after
//! the member that gave them (a cell after its row and column). A call may be
//! made to fail, or its result replaced, by its line.
struct CallLog {
  std::vector<std::string> lines;
  // The call on this line returns the result given here and does not reach the real object.
  std::map<std::string, XinResult> failures;
  std::map<std::string, uint16_t> replacements; //!< the line's result becomes an empty cell of this type
};

// Names the type along with the value, because the tests check which type a caller passes, I2 or
// I4 for instance. A true value reads "BOOL -1", as automation stores it. Types without a case
// show their number and no value.
std::string Argument(const XinVariant& cell) {
  switch (cell.vt) {
  case kVtBool: return "BOOL " + std::to_string(cell.boolVal);
  case kVtI2: return "I2 " + std::to_string(cell.iVal);
  case kVtI4: return "I4 " + std::to_string(cell.lVal);
  case kVtBstr: return "BSTR " + QString::fromUtf16(cell.bstrVal).toStdString();
  default: return "VT " + std::to_string(cell.vt);
  }
}

// Stands in front of a real automation object, logs each call and passes it on. Objects that a
// call returns are wrapped in turn, so wrapping the application is enough to see the calls on its
// workbooks, sheets and cells.
class Recorder : public XinDispatch {
public:
  // Takes over the caller's reference to the inner object: none is added here, and the destructor
  // releases it.
  Recorder(XinDispatch* inner, std::string name, std::shared_ptr<CallLog> log)
      : inner_(inner), name_(std::move(name)), log_(std::move(log)) {}
  XinResult GetIDsOfNames(const char16_t* name, uint32_t locale, int32_t* id) override {
    // Invoke is given just the id, so the name is noted here under its id. A member has to be
    // looked up through the same recorder before it is called, or its line would lack the name.
    const XinResult status = inner_->GetIDsOfNames(name, locale, id);
    if (!XinFailed(status))
      members_[*id] = QString::fromUtf16(name).toStdString();
    return status;
  }
  XinResult Invoke(int32_t id, uint32_t locale, uint16_t flags, XinDispParams* params, XinVariant* result,
                   XinExcepInfo* exception, uint32_t* argumentError) override {
    const std::string member = members_[id];
    std::string line = name_ + (flags == kXinPropertyGet ? " get " : flags == kXinPropertyPut ? " put " : " method ") +
                       member + "(";
    // Automation passes arguments last first, so counting down puts them back in the order they
    // were written.
    for (uint32_t index = params->cArgs; index > 0; --index)
      line += Argument(params->rgvarg[index - 1]) + (index > 1 ? ", " : "");
    line += ")";
    // Logged before the call is made, so a call that fails is in the log too.
    log_->lines.push_back(line);
    if (const auto failing = log_->failures.find(line); failing != log_->failures.end())
      return failing->second;
    const XinResult status = inner_->Invoke(id, locale, flags, params, result, exception, argumentError);
    if (XinFailed(status) || !result)
      return status;
    if (const auto replaced = log_->replacements.find(line); replaced != log_->replacements.end()) {
      // The old value is freed before the type is overwritten. The cell then holds a number other
      // than 0, so when null is stored for it the type must have decided that.
      VariantClear(result);
      result->vt = replaced->second;
      result->dblVal = 1;
    }
    // The new recorder takes over the reference the result held, and the caller gets the recorder
    // in its place. The log stays the same one.
    if (result->vt == kVtDispatch && result->pdispVal) {
      std::string name = member;
      // Item takes row and column, and arguments lie in reverse, so the row is at 1 and the column
      // at 0. Both are read as I2, the type the expected lines show.
      if (member == "Item")
        name = "Cell(" + std::to_string(params->rgvarg[1].iVal) + "," + std::to_string(params->rgvarg[0].iVal) + ")";
      result->pdispVal = new Recorder(result->pdispVal, name, log_);
    }
    return status;
  }

protected:
  // Protected, so that a recorder cannot be deleted from outside and goes through its reference
  // count. It gives back the inner object's reference.
  ~Recorder() override { inner_->Release(); }

private:
  XinDispatch* inner_;
  std::string name_;
  std::shared_ptr<CallLog> log_;
  // Names by id for this object alone; every recorder learns its own.
  std::map<int32_t, std::string> members_;
};

//! The transfer fixture with the spreadsheet application registered behind a recorder.
class AdHocSpreadsheetTest : public AdHocImportTest {
protected:
  void SetUp() override {
    AdHocImportTest::SetUp();
    XinAutomationClass entry;
    entry.progId = xisheet::kApplicationProgId;
    entry.classId = xisheet::kApplicationClassId;
    // The creator holds its own share of the log, so recorders can go on writing whatever becomes
    // of the fixture's member. The new application's reference passes to the recorder.
    entry.creator = [log = log_]() -> XinDispatch* { return new Recorder(xisheet::NewApplication(), "Application", log); };
    RegisterAutomationClass(entry);
  }
  void TearDown() override {
    // The registry is not part of the fixture; emptying it keeps this entry from the tests that
    // follow.
    ClearAutomationRegistry();
    AdHocImportTest::TearDown();
  }
  //! A workbook of the rows (texts, and numbers where a text reads as one), made with xlwt.
  std::string MakeXls(const char* name, const std::string& rows) {
    const std::string path = Path(name);
    std::string output;
    EXPECT_TRUE(sheettest::RunPython(
        "import sys, datetime, xlwt\n"
        "book = xlwt.Workbook()\n"
        "sheet = book.add_sheet('Data')\n"
        "rows = " + rows + "\n"
        "for r, row in enumerate(rows):\n"
        "    for c, value in enumerate(row):\n"
        "        if isinstance(value, datetime.datetime):\n"
        "            sheet.write(r, c, value, xlwt.easyxf(num_format_str='YYYY-MM-DD HH:MM:SS'))\n"
        "        elif value is not None:\n"
        "            sheet.write(r, c, value)\n"
        "book.save(sys.argv[1])\n",
        path, &output))
        << output;
    return path;
  }
  XiResAction LoadSource(const std::string& file, std::vector<XiResNode> more = {}) {
    more.push_back(TextArgument(Action::kFormatId, "Excel"));
    return Make(Action::kLoadSourceId, Over(file, std::move(more)));
  }
  //! The log's lines from the first that starts with the text.
  Lines From(const std::string& start) const {
    const auto first = std::find_if(log_->lines.begin(), log_->lines.end(),
                                    [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
    return Lines(first, log_->lines.end());
  }

  // Made with the fixture, before SetUp hands it to the creator.
  std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
};

TEST_F(AdHocSpreadsheetTest, ALoadOpensTheWorkbookCountsReadsEveryCellThroughTwoCallsAndQuits) {
  const std::string file = MakeXls("in.xls", "[['Ann', 2.5, datetime.datetime(2024, 2, 29, 13, 30)], ['Bob', 3, True]]");
  EXPECT_TRUE(Run(LoadSource(file)));
  // The Cells object is fetched once and then used for all cells, and the counts of columns and
  // rows are taken before the first cell is read.
  const Lines expected = {
      "Application put Visible(BOOL 0)",
      "Application get Workbooks()",
      "Workbooks method Open(BSTR " + file + ")",
      "Application get Workbooks()",
      "Application get ActiveWorkbook()",
      "ActiveWorkbook get ActiveSheet()",
      "ActiveSheet get UsedRange()",
      "UsedRange get Columns()",
      "Columns get Count()",
      "ActiveSheet get UsedRange()",
      "UsedRange get Rows()",
      "Rows get Count()",
      "ActiveSheet get Cells()",
      "Cells get Item(I2 1, I2 1)",
      "Cell(1,1) get Value()",
      "Cells get Item(I2 1, I2 2)",
      "Cell(1,2) get Value()",
  };
  ASSERT_GE(log_->lines.size(), expected.size());
  EXPECT_EQ(Lines(log_->lines.begin(), log_->lines.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
  // The 17 lines above include 4 for the first two cells. Without them 13 remain; with 12 for the
  // six cells and 1 for Quit that makes 26.
  EXPECT_EQ(log_->lines.size(), expected.size() - 4 + 12 + 1) << "two calls for each of six cells, then Quit";
  EXPECT_EQ(log_->lines.back(), "Application method Quit()");
  // The expected date is built through the same value type, so the test does not depend on how
  // dates are written.
  const std::string date = XiValue::InitFromDateTime(XiDateTime::InitFromParts(2024, 2, 29, 13, 30, 0, 0))->ToString().GetText();
  // freexl reads the truth value of an xls cell as a number.
  EXPECT_EQ(Records("IESourceFile"), (Lines{"0|Ann|2.500000|" + date, "1|Bob|3.000000|1.000000"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AdHocSpreadsheetTest, EmptyFailedCurrencyAndErrorCellsStoreNullInTheirOwnColumns) {
  const std::string file = MakeXls("holes.xls", "[['a', 'b', 'c'], ['d', None, 'f'], ['g', 'h', 'i']]");
  // Five ways to null: a cell that cannot be fetched, one never written, one whose value raises an
  // exception, and two with types that are not stored. Record 2 loses all its columns, right after
  // a record holding "d" and "f", so a value left over from that one would show.
  log_->failures["Cells get Item(I2 1, I2 2)"] = kXinFail;
  log_->failures["Cell(3,1) get Value()"] = kXinException;
  log_->replacements["Cell(3,2) get Value()"] = 6;  // currency
  log_->replacements["Cell(3,3) get Value()"] = kVtError;
  EXPECT_TRUE(Run(LoadSource(file)));
  EXPECT_EQ(Records("IESourceFile"), (Lines{"0|a|-|c", "1|d|-|f", "2|-|-|-"}))
      << "no value of the record before stays, no cell moves left";
}

TEST_F(AdHocSpreadsheetTest, FirstAndLastRecordChooseTheRowsAndTheImportTableTakesTheAssociatedColumns) {
  const std::string file = MakeXls("rows.xls", "[['r1', 'x'], ['r2', 'x'], ['r3', 'x'], ['r4', 'x'], ['r5', 'x'], ['r6', 'x']]");
  // Rows count from 1, so 3 to 5 are r3, r4 and r5. Unlike the load of a text file, Rec numbers
  // the stored records from 0, not the rows of the sheet.
  EXPECT_TRUE(Run(LoadSource(file, {NumberArgument(Action::kFirstRecordId, 3), NumberArgument(Action::kLastRecordId, 5)})));
  EXPECT_EQ(Records("IESourceFile"), (Lines{"0|r3|x", "1|r4|x", "2|r5|x"}));
  Associate("Shop", "Customer", 1, "Id"); // the load above cleared the associations
  Associate("Shop", "Customer", 2, "Name");
  const std::string customers = MakeXls("customers.xls", "[[3, 'Cid'], [4, 'Dee']]");
  const XiResAction load = Make(Action::kLoadImportId, Over(customers, {TextArgument(Action::kFormatId, "Excel"),
                                                                       TextArgument(Action::kTargetId, "Customer"),
                                                                       NumberArgument(Action::kMaxRecordsId, 1)}));
  EXPECT_TRUE(Run(load));
  // The maximum of 1 leaves out Dee. The number cell arrives as 3.000000 in the import table, and
  // the import below still stores Cid under it.
  EXPECT_EQ(Records("IEMemoryImport"), (Lines{"0|-|3.000000|Cid"}));
  XiResAction import = Make(Action::kImportId, Over(customers, {TextArgument(Action::kFormatId, "Excel"),
                                                                TextArgument(Action::kTargetId, "Customer")}));
  EXPECT_TRUE(Run(import));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
  EXPECT_EQ(log_->lines.back(), "Application method Quit()") << "the import opens the workbook and quits too";
}

TEST_F(AdHocSpreadsheetTest, ATextCellIsCutAt1023Characters) {
  // 2000 characters are cut to 1023 and the load succeeds, whereas an overlong field of a text
  // file makes the load fail.
  EXPECT_TRUE(Run(LoadSource(MakeXls("long.xls", "[['x' * 2000]]"))));
  const Lines records = Records("IESourceFile");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], "0|" + std::string(1023, 'x'));
}

TEST_F(AdHocSpreadsheetTest, AnExportWritesTheNamesInBoldThenTheRecordsAndSavesAnXlsxWorkbook) {
  ExportField(1, "Id", 0);
  ExportField(2, "Name", 0);
  const std::string file = Path("out.xls");
  EXPECT_TRUE(Run(Make(Action::kExportId, Over(file, {TextArgument(Action::kFormatId, "Excel"),
                                                      TextArgument(Action::kTargetId, "Customer"),
                                                      NumberArgument(Action::kNamesRowId, 1),
                                                      NumberArgument(Action::kMaxFieldLengthId, 2)}))));
  // The names take sheet row 1 and the records start in row 2. The greatest length of 2 cuts the
  // names as well, "Name" to "Na". Bold is set for the names alone, and the Id goes out as text,
  // not as a number.
  const Lines start = {
      "Application put Visible(BOOL 0)",
      "Application put SheetsInNewWorkbook(I4 1)",
      "Application get Workbooks()",
      "Workbooks method Add(I2 -4167)",
      "Application get ActiveWorkbook()",
      "ActiveWorkbook get ActiveSheet()",
      "ActiveSheet get Cells()",
      "Cells get Item(I2 1, I2 1)",
      "Cell(1,1) get Font()",
      "Font put Bold(BOOL -1)",
      "Cell(1,1) put Value(BSTR Id)",
      "Cells get Item(I2 1, I2 2)",
      "Cell(1,2) get Font()",
      "Font put Bold(BOOL -1)",
      "Cell(1,2) put Value(BSTR Na)",
      "Cells get Item(I2 2, I2 1)",
      "Cell(2,1) put Value(BSTR 1)",
  };
  ASSERT_GE(log_->lines.size(), start.size());
  EXPECT_EQ(Lines(log_->lines.begin(), log_->lines.begin() + static_cast<std::ptrdiff_t>(start.size())), start);
  EXPECT_EQ(From("ActiveWorkbook method SaveAs"),
            (Lines{"ActiveWorkbook method SaveAs(BSTR " + file + ", I4 -4143)", "Application method Quit()"}));
  // Reads the saved file back, since the log shows what was asked for and not what reached the
  // disk.
  xisheet::Book book;
  std::string error;
  ASSERT_TRUE(xisheet::ReadWorkbook(file, book, error)) << error;
  ASSERT_EQ(book.sheets.size(), 1u);
  const xisheet::Sheet& sheet = book.sheets[0];
  Lines cells;
  // LastRow and LastColumn are the last used places, hence the "<=". A missing cell would show as
  // "-".
  for (int32_t row = 0; row <= sheet.LastRow(); ++row)
    for (int32_t column = 0; column <= sheet.LastColumn(); ++column)
      cells.push_back(sheet.Find(row, column) ? sheet.Find(row, column)->text : "-");
  EXPECT_EQ(cells, (Lines{"Id", "Na", "1", "An", "2", "Bo"}));
  EXPECT_TRUE(Errors().empty());
}

//! A workbook that cannot be read and what the run then shows.
struct BadWorkbook {
  const char* name;
  int32_t id;
  const char* file;
  const char* bytes; //!< null: no file
  // Given apart because the bytes may contain zeros, at which a text built from the pointer alone
  // would end.
  size_t size;       //!< of the bytes
  const char* shown;
};

// The same kind of fault is silent for a load and shown for an import. An import that cannot open
// its workbook reports the same text as one that cannot start the application.
const BadWorkbook kBadWorkbooks[] = {
    {"MissingLoadShowsNothing", Action::kLoadSourceId, "none.xlsx", nullptr, 0, ""},
    {"DamagedLoadShowsNothing", Action::kLoadSourceId, "bad.xlsx", "PK\3\4 no zip", 12, ""},
    {"MissingImport", Action::kImportId, "none.xlsx", nullptr, 0, "IMPORT ERROR:  Unable to start Excel automation..\r\n"},
    {"PasswordImport", Action::kImportId, "locked.xlsx",
     "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 41,
     "IMPORT ERROR:  Unable to start Excel automation..\r\n"},
};

class AdHocBadWorkbook : public AdHocSpreadsheetTest, public ::testing::WithParamInterface<BadWorkbook> {};

TEST_P(AdHocBadWorkbook, FailsStoresNothingAndQuits) {
  const BadWorkbook& bad = GetParam();
  if (bad.bytes)
    WriteFile(bad.file, std::string(bad.bytes, bad.size));
  // A target is passed in every case, though the source loads do not need one to fail as expected.
  EXPECT_FALSE(Run(Make(bad.id, Over(Path(bad.file), {TextArgument(Action::kFormatId, "Excel"),
                                                      TextArgument(Action::kTargetId, "Customer")}))));
  EXPECT_TRUE(Records("IESourceFile").empty());
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(Errors(), *bad.shown ? Lines{bad.shown} : Lines{});
  // Even for a missing file the application was started first, so it has to be quit on this path
  // as well.
  ASSERT_FALSE(log_->lines.empty());
  EXPECT_EQ(log_->lines.back(), "Application method Quit()");
}

INSTANTIATE_TEST_SUITE_P(Files, AdHocBadWorkbook, ::testing::ValuesIn(kBadWorkbooks),
                         [](const ::testing::TestParamInfo<BadWorkbook>& info) { return std::string(info.param.name); });

TEST_F(AdHocSpreadsheetTest, ASheetWithoutAUsedRangeOrPast32767RowsLoadsNothing) {
  // A single None writes no cell, which leaves the sheet without a used range.
  const std::string empty = MakeXls("empty.xls", "[[None]]");
  EXPECT_FALSE(Run(LoadSource(empty)));
  EXPECT_TRUE(Errors().empty()) << "a load shows nothing of its own";
  std::string lines;
  // 32768 rows, one more than the sheet may have.
  for (int row = 0; row < 32768; ++row)
    lines += "x\n";
  EXPECT_FALSE(Run(LoadSource(WriteFile("long.csv", lines))));
  EXPECT_TRUE(Records("IESourceFile").empty());
  // The row limit is shown although this run is a load. It is the one box of the test, as the
  // empty sheet gave none.
  EXPECT_EQ(Errors(), Lines{"IMPORT ERROR:  The sheet has more than 32767 rows.\r\n"});
  EXPECT_EQ(log_->lines.back(), "Application method Quit()");
}

TEST_F(AdHocSpreadsheetTest, AnExportOfMoreRowsThanASheetTakesIsRefusedBeforeAnyCellAndSavesNothing) {
  ASSERT_TRUE(database_->BeginTransaction(false));
  // Ids 3 to 32767 together with Ann and Bob make 32767 records, exactly as many as a sheet takes.
  // One transaction covers them all.
  for (int32_t id = 3; id <= 32767; ++id)
    ASSERT_TRUE(Customers()->InsertRow(*dbtest::Row(*Customers(), {dbtest::Long(id), dbtest::Text("C")}), false));
  ASSERT_TRUE(database_->CommitTransaction(false));
  ExportField(1, "Id", 0);
  const std::string file = Path("big.xlsx");
  const auto exporting = [&](bool names) {
    std::vector<XiResNode> arguments = {TextArgument(Action::kFormatId, "Excel"), TextArgument(Action::kTargetId, "Customer")};
    if (names)
      arguments.push_back(NumberArgument(Action::kNamesRowId, 1));
    return Make(Action::kExportId, Over(file, std::move(arguments)));
  };
  // The names row brings the total to 32768, one too many, so the same records pass or fail by
  // this argument alone.
  EXPECT_FALSE(Run(exporting(true))) << "32,767 records and the names row";
  EXPECT_EQ(Errors(), Lines{"EXPORT ERROR:  The sheet has more than 32767 rows.\r\n"
                            "EXPORT ERROR:  Exporting was not completed..\r\n"});
  // Quit comes right after the sheet is fetched: no cell was touched and SaveAs never called.
  EXPECT_EQ(From("ActiveWorkbook get ActiveSheet()"), (Lines{"ActiveWorkbook get ActiveSheet()", "Application method Quit()"}));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
  // Emptied so that the search below finds lines of the second run only.
  log_->lines.clear();
  EXPECT_TRUE(Run(exporting(false))) << "32,767 records fill the sheet";
  // The four are Item and Value for the last cell, then SaveAs and Quit.
  EXPECT_EQ(From("Cells get Item(I2 32767, I2 1)").size(), 4u) << "the last cell, SaveAs and Quit";
  EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
}

//! The progress fixture with the spreadsheet application registered.
class AdHocSpreadsheetProgressTest : public AdHocProgressTest {
protected:
  void SetUp() override {
    AdHocProgressTest::SetUp();
    // Registers the application itself, without a recorder, so there is no call log in these
    // tests.
    xisheet::RegisterApplication();
  }
  void TearDown() override {
    ClearAutomationRegistry();
    AdHocProgressTest::TearDown();
  }
};

TEST_F(AdHocSpreadsheetProgressTest, ACancelledSheetLoadKeepsTheRowsStoredBeforeAndQuits) {
  std::string lines;
  for (int row = 0; row < 500; ++row)
    lines += std::to_string(row) + "\n";
  const XiResAction load =
      Make(Action::kLoadSourceId, Over(WriteFile("rows.csv", lines), {TextArgument(Action::kFormatId, "Excel")}));
  // Here the position goes by rows: at 100 at least 100 records are stored, which the check below
  // relies on.
  CancelAt(load, 100);
  EXPECT_FALSE(Run(load));
  const Lines records = Records("IESourceFile");
  EXPECT_GE(records.size(), 100u);
  EXPECT_LT(records.size(), 500u);
  for (size_t record = 0; record < records.size(); ++record)
    EXPECT_EQ(records[record], std::to_string(record) + "|" + std::to_string(record) + ".000000");
  // With no log to look for Quit in, the transfer is asked whether it still holds the application.
  EXPECT_FALSE(static_cast<const Action&>(*load).GetTransfer().HasSpreadsheet()) << "the application quit";
  EXPECT_TRUE(Errors().empty());
}

} // namespace

} // namespace XiBrActionAdHocImportExportTest
