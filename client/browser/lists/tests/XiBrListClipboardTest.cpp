// The list's clipboard, type-ahead and sorting, through the host: the copy and
// paste commands as the window's edit commands, the clipboard read back and
// written through the host's text block, typed keys through the list manager's
// search, the records read back from the file database.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "client/browser/XiBrDelta.h"
#include "host/frame/XinWCore.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinFocus.h"

#include <QTest>

namespace XiBrListClipboardTest {

namespace {

using listtest::Rows;

// The host's own edit commands, which the window's core turns into the list's 32028 and 32029.
constexpr int32_t kHostCopy = 57634;
constexpr int32_t kHostPaste = 57637;

// The list tests refer to these columns by id or by position. Column 21 shows the key, which
// pastes leave alone, and columns 22 and 23 can be sorted. A shown row therefore reads
// "2|Bea|Bonn", and a text pasted over whole rows needs its first cell for the key.
constexpr const char* kColumns = "Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Id ) } "
                                 "Column { Id( 22 ) Value( Customers.Name ) Sortable( TRUE ) } "
                                 "Column { Id( 23 ) Value( Customers.City ) Sortable( TRUE ) }";

//! Orders (Id, the key; Qty, a number) beside Customers.
class ListClipboardTest : public listtest::ListTest {
protected:
  void AddTables() override {
    // Orders serves the paste of a number that does not convert, Visits the paste of a date out of
    // range. Both keep their key in the first column, so a pasted line starts with a filler cell
    // for it.
    orders_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Orders",
                                                      {{"Id", XiTypeCode::LongInt}, {"Qty", XiTypeCode::LongInt}});
    visits_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Visits",
                                                      {{"Id", XiTypeCode::LongInt}, {"Day", XiTypeCode::Date}});
  }
  void SetUp() override {
    ListTest::SetUp();
    // What the list reports to the application is kept by the test instead of shown in a box.
    application_->SetErrorSink(readErrors_);
  }
  void TearDown() override {
    // An empty XiError takes the fixture's sink off the application again before the base fixture
    // is torn down.
    application_->SetErrorSink(XiError());
    // The table handles are members and would live until the fixture object is destroyed, which is
    // after TearDown. They are let go here, before the base fixture takes its part down.
    orders_.Clear();
    visits_.Clear();
    ListTest::TearDown();
  }
  void Fill() { InsertCustomers(3); }
  Rows Records() const { return listtest::Records(XiDbTable(customers_.Get())); }
  XiBrInterfaceImp& Itf() const { return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()); }
  //! Selects only these of the loaded rows (row selection: every column of them).
  void SelectRows(std::initializer_list<int32_t> rows) {
    // Each row is set one way or the other, so an earlier selection does not linger. With three
    // rows, {0, 2} sets true, false, true, and an empty list deselects them all.
    for (int32_t row = 0; row < List().GetRowCount(); ++row)
      List().SetRowSelected(row, std::find(rows.begin(), rows.end(), row) != rows.end());
  }
  //! What was reported since the last call.
  std::string Reported() {
    std::string text;
    const std::vector<actiontest::Report>& reports = ReadErrors();
    // seen_ moves forward over the reports and is not set back, so a report is returned once. A
    // test with several pastes can check each one by itself, and a second call with nothing new
    // gives "".
    for (; seen_ < reports.size(); ++seen_)
      text += std::to_string(reports[seen_].code) + " " + reports[seen_].message + "\n";
    return text;
  }
  //! The edit command as the host's menu or accelerator gives it to the window.
  void HostCommand(int32_t command) {
    XinWCore* core = XinWCoreOf(Input());
    // A failed ASSERT in a helper leaves the helper and not the test, so the test goes on without
    // the command having been given.
    ASSERT_NE(core, nullptr);
    (void)core->OnCommand(command);
    browsertest::Pump();
  }
  QWidget* Input() const { return XinInputWidget(xi_get_window(window_->GetInterface()->GetXiObject())); }
  static std::string Clipboard() {
    int32_t size = 0;
    // The block belongs to the caller and is freed below, so its text is copied first, by the size
    // returned. No block gives the empty string.
    auto* text = static_cast<char*>(XinClipboardGet(0, &size, nullptr, 0));
    std::string copy = text ? std::string(text, size_t(size)) : std::string();
    XinMemoryFree(text);
    return copy;
  }
  static void PutClipboard(const std::string& text) {
    // The size counts the closing zero as well: "kept" is handed over as 5 bytes. Clipboard() is
    // still expected to give back the four characters.
    XinClipboardPut(0, int32_t(text.size()) + 1, text.c_str());
  }
  std::string CurrentName() const {
    const XiDbRow row = List().GetCurrentRowGroup() ? List().GetCurrentRowGroup()->GetMainRow() : XiDbRow();
    return row ? row->ColumnAt(1)->GetValue().AsString().GetText() : "<none>";
  }
  XiBrColumnImp& Column(int32_t id) const {
    // The id must be one the opened definition gives with Id( ), such as 22 or 23 of kColumns.
    const XiControl column = List().FindChildById(id);
    EXPECT_TRUE(column);
    return static_cast<XiBrColumnImp&>(*column);
  }

  XiHandle<XiDbCDM2TableImp> orders_;
  XiHandle<XiDbCDM2TableImp> visits_;
  // Index of the first report that Reported() has not returned yet.
  size_t seen_ = 0;
};

struct SplitCase {
  const char* name;
  const char* text;
  // The number SplitLines returns: the cells in each line, 0 for an empty text, or -1 once a line
  // has another number of cells than the lines before it.
  int32_t cells;
  // The lines left in the vector. For an uneven text these are the ones before the line that
  // differs: "a\tb\nc" leaves "a\tb".
  Rows lines;
};

// A line's cells are its tabs plus one, so an empty line in the middle counts as one cell and
// matches its neighbours "a" and "b", whereas "\t" is a line of two empty cells.
const SplitCase kSplitCases[] = {
    {"TwoLinesOfTwo", "a\tb\nc\td", 2, {"a\tb", "c\td"}},
    {"CarriageReturnsAreDropped", "a\tb\r\nc\td\r\n", 2, {"a\tb", "c\td"}},
    {"AFinalLineFeedOpensNoLine", "a\n", 1, {"a"}},
    {"EmptyText", "", 0, {}},
    {"UnevenLines", "a\tb\nc", -1, {"a\tb"}},
    {"EmptyCellsCount", "\t\n\t", 2, {"\t", "\t"}},
    {"AnEmptyLineInside", "a\n\nb", 1, {"a", "", "b"}},
};

// SplitLines is static and works on the text alone, so these cases need neither a window nor a
// database.
class ListSplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ListSplitLinesTest, LinesAndCellCount) {
  std::vector<XiString> lines;
  EXPECT_EQ(XiBrListImp::SplitLines(XiString(GetParam().text), lines), GetParam().cells);
  Rows texts;
  for (const XiString& line : lines)
    texts.emplace_back(line.GetText());
  EXPECT_EQ(texts, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, ListSplitLinesTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Four tabs make five cells, the empty ones at both ends included. A paste matches cells to
// columns by position, so dropping an empty cell would move the later texts one column to the
// left.
TEST(ListSplitCellsTest, EmptyCellsAreKept) {
  std::vector<XiString> cells;
  XiBrListImp::SplitCells(XiString("\ta\t\tb\t"), cells);
  Rows texts;
  for (const XiString& cell : cells)
    texts.emplace_back(cell.GetText());
  EXPECT_EQ(texts, (Rows{"", "a", "", "b", ""}));
}

TEST_F(ListClipboardTest, CopyingTwoRowsPutsTwoTabSeparatedLinesOnTheClipboard) {
  Fill();
  Open(kColumns);
  SelectRows({0, 2});
  HostCommand(kHostCopy);
  // The row between the two selected ones is left out, and no line feed follows the last line. The
  // key is copied like any other column.
  EXPECT_EQ(Clipboard(), "1\tAda\tLondon\n3\tCarl\tBrunswick");
  EXPECT_EQ(List().CopySelectionAsText(XiBrListImp::CopyMode::LastRow).GetText(), std::string("3\tCarl\tBrunswick"));
  // The column modes still cover both selected rows, one cell a line, while LastRow above keeps
  // the columns and drops the first row.
  EXPECT_EQ(List().CopySelectionAsText(XiBrListImp::CopyMode::FirstColumn).GetText(), std::string("1\n3"));
  EXPECT_EQ(List().CopySelectionAsText(XiBrListImp::CopyMode::LastColumn).GetText(),
            std::string("London\nBrunswick"));
}

TEST_F(ListClipboardTest, WithoutASelectionNothingIsCopied) {
  Fill();
  Open(kColumns);
  // A known text is put there first, so that a clipboard left alone can be told from one that was
  // emptied.
  PutClipboard("kept");
  SelectRows({});
  HostCommand(kHostCopy);
  EXPECT_EQ(Clipboard(), "kept");
}

TEST_F(ListClipboardTest, PastedLinesWriteTheSelectedRecordsButNotTheirKeysAndUndoAsOne) {
  Fill();
  Open(kColumns);
  SelectRows({0, 1});
  // The cells 9 and 8 fall on the key column. They are used up there without being written, which
  // is why Ann goes to the Name and the records stay 1 and 2. The carriage returns must not end up
  // in the City.
  PutClipboard("9\tAnn\tAachen\r\n8\tBea\tBonn\r\n");
  HostCommand(kHostPaste);
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Records(), (Rows{"1/Ann/Aachen", "2/Bea/Bonn", "3/Carl/Brunswick"}));
  EXPECT_EQ(Shown()[1], "2|Bea|Bonn");
  // Two records were written, yet they count as one change, so the single undo below has to bring
  // both back.
  ASSERT_EQ(Itf().ChangeCount(), 1);
  XiMenuEvent undo{XiInterfaceImp::kUndo};
  Itf().OnMenuCommand(XiControl(), undo);
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
}

TEST_F(ListClipboardTest, ACopiedSelectionPastesBackUnchangedAfterAnEdit) {
  Fill();
  Open(kColumns);
  SelectRows({1});
  HostCommand(kHostCopy);
  const std::string copied = Clipboard();
  // The record is changed between copy and paste; otherwise the last check would hold even if the
  // paste wrote nothing.
  Update(2, "Other", "Elsewhere");
  browsertest::Pump();
  SelectRows({1});
  HostCommand(kHostPaste);
  EXPECT_EQ(copied, "2\tBlaise\tClermont");
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
}

// A block is repeated over the selection when its cells divide the selected columns and its lines
// divide the selected rows. Here the selection is three by three, so two of either is refused with
// 3120 and one cell fits.
TEST_F(ListClipboardTest, OneCellFillsEverySelectedCellAndABlockThatDoesNotDivideIsRefused) {
  Fill();
  Open(kColumns);
  SelectRows({0, 1, 2});
  List().PasteText(XiString("x\ty"));
  EXPECT_EQ(Reported(), "106 String #3120\n") << "two cells do not divide three columns";
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
  // One cell a line would divide the three columns, so this refusal comes from the rows alone.
  List().PasteText(XiString("a\nb"));
  EXPECT_EQ(Reported(), "106 String #3120\n") << "two lines do not divide three rows";
  List().PasteText(XiString("Same"));
  EXPECT_EQ(Reported(), "");
  // The single cell reaches the key column too, but the keys 1, 2 and 3 stay.
  EXPECT_EQ(Records(), (Rows{"1/Same/Same", "2/Same/Same", "3/Same/Same"}));
}

// A text to paste that the list must report. The name becomes part of the test's name; the date
// cases further down use the same type.
struct BadPaste {
  const char* name;
  const char* text;
};

// SplitLines gives 0 for the first text and -1 for the second. The first line of "a\tb\tc\nd" fits
// the three columns, so it is the second line that gets the text refused.
const BadPaste kBadPastes[] = {{"Empty", ""}, {"Uneven", "a\tb\tc\nd"}};

class ListBadPasteTest : public ListClipboardTest, public ::testing::WithParamInterface<BadPaste> {};

TEST_P(ListBadPasteTest, IsRefusedAndWritesNothing) {
  Fill();
  Open(kColumns);
  SelectRows({0});
  List().PasteText(XiString(GetParam().text));
  // A malformed text is reported with 3119, a well-formed one that does not fit the selection with
  // 3120.
  EXPECT_EQ(Reported(), "106 String #3119\n");
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
  // A refused paste must not leave an empty step behind for undo.
  EXPECT_EQ(Itf().ChangeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, ListBadPasteTest, ::testing::ValuesIn(kBadPastes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListClipboardTest, ANumberCellThatDoesNotConvertIsReportedAndKeepsItsValue) {
  // The records begin as 1/10 and 2/20, so a quantity that was written differs from one that was
  // kept.
  for (int32_t id = 1; id <= 2; ++id) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    ASSERT_TRUE(orders_->InsertRow(*dbtest::Row(*orders_, {dbtest::Long(id), dbtest::Long(10 * id)}), false));
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  Open("Table( Shop.Orders ) Column { Value( Orders.Id ) } Column { Value( Orders.Qty ) }");
  SelectRows({0, 1});
  // The zeros are fillers for the key column. The first line turns 10 into 7. In the second, "12x"
  // is not taken as 12: it is reported, and record 2 keeps its 20, while the first line's write
  // stands.
  List().PasteText(XiString("0\t7\n0\t12x"));
  EXPECT_EQ(Reported(), "106 String #602: \"12x\"\n");
  EXPECT_EQ(listtest::Records(XiDbTable(orders_.Get())), (Rows{"1/7", "2/20"}));
  EXPECT_EQ(Itf().ChangeCount(), 1) << "only the written record is in the undo step";
}

class ListOutOfRangeDatePasteTest : public ListClipboardTest, public ::testing::WithParamInterface<BadPaste> {};

TEST_P(ListOutOfRangeDatePasteTest, IsReportedAndKeepsTheCellsDate) {
  ASSERT_TRUE(shop_->BeginTransaction(false));
  // The row is inserted with its key alone, so the Day begins as null and the paste below is what
  // gives it a date.
  ASSERT_TRUE(visits_->InsertRow(*dbtest::Row(*visits_, {dbtest::Long(1)}), false));
  ASSERT_TRUE(shop_->CommitTransaction(true));
  Open("Table( Shop.Visits ) Column { Value( Visits.Id ) } Column { Value( Visits.Day ) }");
  SelectRows({0});
  // A date in range goes in first. If the cell were still null, the last check could not tell a
  // kept date from one that was cleared.
  List().PasteText(XiString("0\t2026-01-15"));
  ASSERT_EQ(Reported(), "");
  // The record is compared with itself before and after, so the test does not depend on how a date
  // is written out.
  const Rows before = listtest::Records(XiDbTable(visits_.Get()));
  ASSERT_NE(before, (Rows{"1/null"})) << "a date in range is stored";
  List().PasteText(XiString((std::string("0\t") + GetParam().text).c_str()));
  // The message quotes the cell as it was pasted.
  EXPECT_EQ(Reported(), std::string("106 String #602: \"") + GetParam().text + "\"\n");
  EXPECT_EQ(listtest::Records(XiDbTable(visits_.Get())), before);
}

// Each text has the form of three numbers joined by hyphens, so what fails is the range of a part:
// a day its month lacks, a month above twelve, or zeros.
const BadPaste kOutOfRangeDates[] = {{"ThirtiethOfFebruary", "2026-02-30"},
                                     {"MonthThirteen", "2026-13-45"},
                                     {"DayZero", "2026-00-00"},
                                     {"AllZero", "0-0-0"}};

INSTANTIATE_TEST_SUITE_P(Texts, ListOutOfRangeDatePasteTest, ::testing::ValuesIn(kOutOfRangeDates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListClipboardTest, AnEmptyCellStoresNullOnlyWhereTheColumnSaysSo) {
  Fill();
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) } "
       "Column { Value( Customers.City ) EmptyIsNull( FALSE ) }");
  SelectRows({0});
  // One tab makes two empty cells, one for each column of this list. The Name, which says nothing
  // about empty texts, becomes null; the City, with EmptyIsNull( FALSE ), becomes the empty text.
  // The record then reads "1/null/".
  List().PasteText(XiString("\t"));
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Records(), (Rows{"1/null/", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
}

// Two ways for a column to refuse a paste: by its definition, or by being disabled once the list
// is open.
struct KeptColumnCase {
  const char* name;
  const char* nameColumn; //!< the Name column between the key and the City
  bool disabled;          //!< the Name column is disabled before the paste
};

const KeptColumnCase kKeptColumns[] = {
    {"ReadOnly", "Column { Id( 22 ) Value( Customers.Name ) ReadOnly( True ) }", false},
    {"Disabled", "Column { Id( 22 ) Value( Customers.Name ) }", true},
};

class ListKeptColumnPasteTest : public ListClipboardTest, public ::testing::WithParamInterface<KeptColumnCase> {};

TEST_P(ListKeptColumnPasteTest, KeepsTheKeyAndTheColumnAndTheNextColumnTakesTheNextText) {
  Fill();
  Open((std::string("Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Id ) } ") + GetParam().nameColumn +
        " Column { Id( 23 ) Value( Customers.City ) }")
           .c_str());
  // This is done after Open because the definition used in that case says nothing about the column
  // being disabled.
  if (GetParam().disabled)
    Column(22).SetEnabled(false);
  SelectRows({0});
  // Cells go to columns by position, and a column that is not written still uses up its cell: 9
  // falls on the key, Ann on the kept Name and Aachen on the City. If kept columns were passed
  // over, the City would get the wrong text.
  List().PasteText(XiString("9\tAnn\tAachen"));
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Records(), (Rows{"1/Ada/Aachen", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
}

INSTANTIATE_TEST_SUITE_P(Columns, ListKeptColumnPasteTest, ::testing::ValuesIn(kKeptColumns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListClipboardTest, OneLineOfTwoCellsRepeatsAcrossFourColumnsOfEveryRow) {
  Fill();
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) } "
       "Column { Value( Customers.Name ) } Column { Value( Customers.City ) }");
  SelectRows({0, 1});
  // Two cells divide four columns, so the line is laid out as N, C, N, C, and one line serves both
  // rows. Name and City are each shown twice, and both copies get the same text, so the order of
  // writing does not matter.
  List().PasteText(XiString("N\tC"));
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Records(), (Rows{"1/N/C", "2/N/C", "3/Carl/Brunswick"}));
}

TEST_F(ListClipboardTest, ATransactionOfTheCallerIsNotEndedByAPasteWhoseBeginFails) {
  Fill();
  Open(kColumns);
  SelectRows({0});
  // The caller's transaction is open before the paste, so the paste cannot begin one of its own.
  // It must still write into the open one and leave the commit to the caller.
  ASSERT_TRUE(shop_->BeginTransaction(false));
  List().PasteText(XiString("0\tAnn\tAachen"));
  EXPECT_TRUE(shop_->IsInTransaction(false)) << "the caller's transaction is still open";
  ASSERT_TRUE(shop_->CommitTransaction(true));
  EXPECT_EQ(Records(), (Rows{"1/Ann/Aachen", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
}

// ---- type-ahead

TEST_F(ListClipboardTest, TypedKeysMakeTheFirstRecordThatBeginsWithThemCurrent) {
  Fill();
  // Emmy comes after Carl by name. For "caz" she is the next record in order, so a search that
  // took the nearest record without comparing its beginning would move from Carl to her.
  Insert(4, "Emmy", "Erlangen");
  Open(kColumns);
  List().SortByColumn(Column(22), false); // type-ahead finds its record in the list's order
  List().SetSearchColumnId(22);
  Lm()->row_select_mode = 1; // the list manager takes typed characters as search text
  QWidget* input = Input();
  ASSERT_NE(input, nullptr);
  input->activateWindow();
  input->setFocus();
  QTest::keyClicks(input, "ca");
  browsertest::Pump();
  EXPECT_EQ(CurrentName(), "Carl");
  // The typed "ca" is held in capitals, while a text given straight to OnSearchText is kept as it
  // came, as "ca" and "bl" show in the tests below.
  EXPECT_EQ(List().GetTypeAheadText().GetText(), std::string("CA"));
  QTest::keyClick(input, Qt::Key_Z);
  browsertest::Pump();
  EXPECT_EQ(CurrentName(), "Carl") << "a text no record begins with changes nothing";
  EXPECT_EQ(List().GetTypeAheadText().GetText(), std::string("CA"));
}

TEST_F(ListClipboardTest, AnEmptySearchTextGoesBackToTheFirstRow) {
  Fill();
  Open(kColumns);
  List().SortByColumn(Column(22), false);
  List().SetSearchColumnId(22);
  // The search first moves away from the first row, so that the return to Ada can be seen.
  EXPECT_FALSE(List().OnSearchText(XiString("bl"), false));
  EXPECT_EQ(CurrentName(), "Blaise");
  EXPECT_FALSE(List().OnSearchText(XiString(""), false));
  EXPECT_EQ(CurrentName(), "Ada");
  EXPECT_TRUE(List().IsRowSelected(0));
}

TEST_F(ListClipboardTest, ASearchTextWithItsFlagSetIsKeptWithoutSearching) {
  Fill();
  Open(kColumns);
  List().SortByColumn(Column(22), false);
  List().SetSearchColumnId(22);
  ASSERT_FALSE(List().OnSearchText(XiString("bl"), false));
  ASSERT_EQ(CurrentName(), "Blaise");
  // With the flag set the text is stored and nothing else happens: "ca" would have found Carl, but
  // Blaise stays current.
  EXPECT_FALSE(List().OnSearchText(XiString("ca"), true));
  EXPECT_EQ(CurrentName(), "Blaise") << "no record is looked for";
  EXPECT_STREQ(List().GetTypeAheadText().GetText(), "ca");
  EXPECT_FALSE(List().OnSearchText(XiString("zz"), true)) << "not even one no record begins with";
  EXPECT_STREQ(List().GetTypeAheadText().GetText(), "zz");
}

// One failed search: how the list is set up, what is searched for, and what OnSearchText must
// answer.
struct SearchAnswerCase {
  const char* name;
  bool typeAhead; //!< the list searches as the user types
  bool noRecord;  //!< the view finds no record for the text (its update lock is set)
  const char* text;
  bool answer;
};

class ListSearchAnswerTest : public ListClipboardTest, public ::testing::WithParamInterface<SearchAnswerCase> {};

TEST_P(ListSearchAnswerTest, AFailedSearchAnswersByTypeAheadAndKeepsTheCurrentRecord) {
  Fill();
  // The variable is added before the list is opened, since the definition names it as the
  // type-ahead's target.
  AddVariable("Typed", XiValue::InitFromString(XiString("")));
  Open(std::string(GetParam().typeAhead ? "TypeAhead { Target( Typed ) } " : "") + kColumns);
  ASSERT_EQ(List().IsTypeAheadEnabled(), GetParam().typeAhead);
  List().SortByColumn(Column(22), false);
  List().SetSearchColumnId(22);
  // A search that succeeds sets the state to be kept: Blaise as the current record and "bl" as the
  // text.
  ASSERT_FALSE(List().OnSearchText(XiString("bl"), false));
  ASSERT_EQ(CurrentName(), "Blaise");
  List().GetView()->SetUpdateLock(GetParam().noRecord);
  // Carl is in the table, so it is the lock that hides him. "Bz" sorts between Blaise and Carl, so
  // without the lock the view does find a record, Carl, but one that does not begin with the text.
  EXPECT_EQ(List().OnSearchText(XiString(GetParam().text), false), GetParam().answer);
  // The lock is taken off before the current record is looked at.
  List().GetView()->SetUpdateLock(false);
  EXPECT_EQ(CurrentName(), "Blaise");
  EXPECT_STREQ(List().GetTypeAheadText().GetText(), "bl");
}

// No record for the text answers whether type-ahead is off; a record that does not begin with the text
// answers whether it is on.
const SearchAnswerCase kSearchAnswers[] = {
    {"NoRecordWithoutTypeAhead", false, true, "Carl", true},
    {"NoRecordWithTypeAhead", true, true, "Carl", false},
    {"ARecordNotBeginningWithTheTextWithoutTypeAhead", false, false, "Bz", false},
    {"ARecordNotBeginningWithTheTextWithTypeAhead", true, false, "Bz", true},
};

INSTANTIATE_TEST_SUITE_P(Searches, ListSearchAnswerTest, ::testing::ValuesIn(kSearchAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListClipboardTest, CaseIsFoldedInTheClipboardsCharacterSet) {
  // The escape ends at the m because that is no hexadecimal digit. A name going on with a letter
  // from a to f would need its literal split after the escape.
  Insert(1, "\xC9mile", "Paris"); // Emile with an acute E in Windows-1252
  Open(kColumns);
  List().SortByColumn(Column(22), false);
  List().SetSearchColumnId(22);
  // The accented letter is typed in lower case and stored in upper case. Folding the letters A to
  // Z alone would not match the two.
  EXPECT_FALSE(List().OnSearchText(XiString("\xE9mi"), false));
  EXPECT_EQ(CurrentName(), "\xC9mile");
}

// ---- sorting

TEST_F(ListClipboardTest, SortingByAThenBThenADescendingKeepsTheLaterColumnsAsFurtherKeys) {
  Insert(1, "Ada", "Berlin");
  Insert(2, "Ada", "Aachen");
  Insert(3, "Carl", "Aachen");
  Open(kColumns);
  List().SortByColumn(Column(22), false);
  List().SortByColumn(Column(23), false);
  // The sort keys go from Name, to City then Name, to Name descending then City. A column sorted
  // again moves to the front instead of appearing twice, and the others keep their direction.
  List().SortByColumn(Column(22), true);
  const XiDbSortOrder& order = List().GetView()->GetSortOrder();
  ASSERT_GE(order->ColumnCount(), 2) << "the view may add its key as the last";
  EXPECT_TRUE(order->ColumnAt(0)->IsDescending());
  EXPECT_FALSE(order->ColumnAt(1)->IsDescending());
  // Carl comes first by descending name. The two Adas are equal there, so the City, still
  // ascending, puts Aachen before Berlin.
  EXPECT_EQ(Shown(), (Rows{"3|Carl|Aachen", "2|Ada|Aachen", "1|Ada|Berlin"}));
}

} // namespace

} // namespace XiBrListClipboardTest
