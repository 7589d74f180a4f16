// The matrix list in a real offscreen window over the file database "Shop":
// the customers are the rows, the months (a second table) the columns, and
// the sales (keyed by customer, month and year, with foreign keys onto both)
// the cells. The definition's faults, the data columns made from the months
// and kept in step with them, the cells read from and written back to the
// sales, the clear key, the shared column width (also from a column the
// mouse resizes), the cells' check actions, a refused move into another
// cell and the cells that show an expression.
#include "client/browser/lists/matrix/XiBrMatrixColumn.h"
#include "client/browser/lists/XiBrSyncListSet.h"
#include "client/browser/lists/tests/MatrixTestSupport.h"
#include "core/XiStringTableList.h"
#include "framework/lists/XiListDefView.h"
#include "host/native/XinApp.h"
#include "host/native/XinFocus.h"
#include "resources/project/XiResProject.h"
#include "xi/XiListCalls.h"
#include "xi/XiText.h"
#include "xi/lm/LmMouse.h"

#include <QTest>

#include <functional>

namespace XiBrMatrixListTest {

using listtest::Rows;

//! The catalogue texts of the matrix list's messages, "<number> <arguments>".
class MatrixTexts : public XiStringTableBase {
public:
  // The message number leads each text, so a test can search the reported text for it. The
  // arguments follow, as in "3134 Year" for a key field that nothing supplies. A number not listed
  // here gives an empty text.
  XiString Lookup(int32_t id) override {
    switch (id) {
    case 602: return XiString("602 %s %s");
    case 2091: return XiString("2091");
    case 3134: return XiString("3134 %s");
    case 3135: return XiString("3135");
    case 3121: return XiString("3121");
    default: return XiString();
    }
  }
};

//! The window definition: Window (4000) with a Matrix (3620).
const XiResCompositeProperty& MatrixDefinition() {
  // Built once, at the first call, and then shared by the tests of this program, so no test may
  // change the tree. The names are the words the window texts use and the numbers are the property
  // ids. An id can serve under several parents with another name: 1065 is Text under the rows and
  // Heading under the columns.
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty& statements = listtest::TestStatements();
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    const XiResCompositeProperty matrix = composite(window, "Matrix", 3620);
    listtest::AddPlacement(matrix);
    value(matrix, "RowTitle", 3615, XiResKind::Expression);
    value(matrix, "SharedWidth", 3759, XiResKind::Bool);
    value(matrix, "Fixed", 1611, XiResKind::Short);
    (void)composite(matrix, "CellStored", 3295)->AddInclude(statements, 0);
    (void)composite(matrix, "CellCurrent", 3296)->AddInclude(statements, 0);
    const XiResCompositeProperty rows = composite(matrix, "Rows", 3616);
    value(rows, "Table", 2033, XiResKind::Name);
    const XiResCompositeProperty rowOwn = composite(rows, "Own", 3619);
    value(rowOwn, "Value", 3022, XiResKind::Expression);
    value(rowOwn, "Text", 1065, XiResKind::Expression);
    value(rowOwn, "CellMenu", 3641, XiResKind::Name);
    const XiResCompositeProperty columns = composite(matrix, "Columns", 3617);
    value(columns, "Table", 2033, XiResKind::Name);
    const XiResCompositeProperty columnOwn = composite(columns, "Own", 3619);
    value(columnOwn, "Heading", 1065, XiResKind::Expression);
    value(columnOwn, "Tooltip", 1754, XiResKind::Expression);
    value(columnOwn, "ReadOnly", 1548, XiResKind::Expression);
    value(columnOwn, "HeadingMenu", 3627, XiResKind::Name);
    const XiResCompositeProperty cells = composite(matrix, "Cells", 3618);
    value(cells, "Table", 2033, XiResKind::Name);
    value(cells, "Condition", 3614, XiResKind::Expression);
    value(cells, "RowKey", 3612, XiResKind::Name);
    value(cells, "ColumnKey", 3613, XiResKind::Name);
    value(cells, "RecordName", 3664, XiResKind::Name);
    value(cells, "KeyName", 3923, XiResKind::Name);
    const XiResCompositeProperty cell = composite(cells, "Cell", 3123);
    value(cell, "Value", 3022, XiResKind::Expression);
    value(cell, "EmptyIsNull", 3330, XiResKind::Bool);
    const XiResCompositeProperty icon = composite(cell, "ValueIcon", 3036);
    value(icon, "Icon", 3027, XiResKind::Short);
    value(icon, "Value", 3028, XiResKind::Expression);
    const XiResCompositeProperty check = composite(cell, "Validation", 3139);
    (void)composite(check, "Actions", 3294)->AddInclude(statements, 0);
    value(check, "OldValue", 3500, XiResKind::Expression);
    // Known to this tree so that a window text can hold it, but not to the cell definition, which
    // reports it as unexpected (618). The case AStrayCellPropertyIsUnexpected relies on it.
    value(cell, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty rule = composite(matrix, "WhenRows", 3180);
    value(rule, "Control", 3004, XiResKind::Short);
    // A list and the sets of synchronised lists, as the list tests' windows have them.
    const XiResBaseProperty listWindow = listtest::WindowDefinition()->FindChildById(4000, nullptr);
    // The sub-definitions come from the list tests' window, so that a window text here can put a
    // plain list and a SyncLists element beside the matrix.
    for (const int32_t id : {3121, 3866, 3122})
      (void)window->AddChild(static_cast<XiResCompositePropertyImp&>(*listWindow).FindChildById(id, nullptr), true);
    return top;
  }();
  return root;
}

//! The application's null key without a setting of its own.
constexpr int32_t kF5 = 335;
// These fragments end in a blank so that tests can join them with each other and with further
// properties of the matrix.
constexpr const char* kRows = "Rows { Table( Shop.Customers ) Own { Value( Customers.Name ) } } ";
constexpr const char* kColumns = "Columns { Table( Shop.Months ) Own { Heading( Months.Name ) } } ";
// Together the parts supply the whole key of a sale: Buyer gives the customer from the row, Period
// the month from the column, and the condition the year 2026. The cell of customer 1 and month 1
// therefore reads the sale 1/1/2026.
constexpr const char* kCells = "Cells { Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) "
                               "Condition( Sales.Year = 2026 ) Cell { Value( Sales.Amount ) } } ";

// The helpers below change the tables directly, as another user of the database would, while
// Enter, Key and Type go through the window. Sales() reads the table and Shown() the list, so a
// test can tell what was stored from what is displayed.
class XiBrMatrixListTest : public matrixtest::MatrixTest {
protected:
  XiBrMatrixListTest() : MatrixTest({"Customer", "Month", "Year", "Amount"}) {}
  void SetUp() override {
    MatrixTest::SetUp();
    // The catalogue takes ownership of the table. It is added before a test builds its window,
    // because definition faults are reported while the window is being built and opened.
    XiStringTableList::Catalogue().Add(std::make_unique<MatrixTexts>());
  }
  //! Ada and Blaise; January and March; Ada sold 10 in January 2026 and 99 in January 2025.
  void Fill() {
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    InsertMonth(1, "Jan");
    InsertMonth(3, "Mar");
    InsertSale(1, 1, 2026, 10);
    // Same customer and month as the sale before, with another year only. A list that left the
    // condition out of the key could show 99 where 10 is expected.
    InsertSale(1, 1, 2025, 99);
  }
  void InsertMonth(int32_t id, const char* name) {
    Write([&] {
      const XiDbRow row = dbtest::Row(*months_, {dbtest::Long(id), dbtest::Text(name)});
      return months_->InsertRow(*row, false);
    });
  }
  // The customer and the month must be stored already, because the sales have foreign keys onto
  // both; Fill keeps that order. Customer, month and year together must be new, as they form the
  // key.
  void InsertSale(int32_t customer, int32_t month, int32_t year, int32_t amount) {
    Write([&] {
      const XiDbRow row = dbtest::Row(
          *sales_, {dbtest::Long(customer), dbtest::Long(month), dbtest::Long(year), dbtest::Long(amount)});
      return sales_->InsertRow(*row, false);
    });
  }
  //! The month's record (by its key) changed or removed through the table.
  void ChangeMonth(int32_t id, int32_t newId, const char* name) {
    Write([&] {
      // The update needs the record as it is stored, so it is read by the old key first. Passing a
      // different newId moves the record to another key; passing the same one changes the name
      // alone.
      const XiDbRow old = ReadMonth(id);
      const XiDbRow changed = dbtest::Row(*months_, {dbtest::Long(newId), dbtest::Text(name)});
      // A month that is not stored gives an empty handle; the test before the call keeps it from
      // being dereferenced and makes the write return false.
      return old && months_->UpdateRow(*old, *changed);
    });
  }
  void DeleteMonth(int32_t id) {
    Write([&] {
      const XiDbRow old = ReadMonth(id);
      return old && months_->DeleteRow(*old, XiHandleBase());
    });
  }
  // Reads through the table's first index. The key row carries the id and a blank name, since the
  // name is no part of the key; the stored name arrives in the second row. The result is an empty
  // handle when no such month exists.
  XiDbRow ReadMonth(int32_t id) {
    const XiDbRow key = dbtest::Row(*months_, {dbtest::Long(id), dbtest::Text("")});
    const XiDbRow row = XiDbRowImp::MakeForTable(*months_);
    return months_->ReadByKey(*months_->IndexAt(0), *key, *row, false) ? row : XiDbRow();
  }
  void DeleteSale(int32_t customer, int32_t month, int32_t year) {
    Write([&] {
      // The amount 0 merely fills the row: the read goes by customer, month and year. The row that
      // is then deleted is the one read, with its stored amount, and a sale that does not exist
      // makes the write return false.
      const XiDbRow key = dbtest::Row(
          *sales_, {dbtest::Long(customer), dbtest::Long(month), dbtest::Long(year), dbtest::Long(0)});
      const XiDbRow row = XiDbRowImp::MakeForTable(*sales_);
      return sales_->ReadByKey(*sales_->IndexAt(0), *key, *row, false) && sales_->DeleteRow(*row, XiHandleBase());
    });
  }
  // The first text goes inside the Matrix element, the second after it, beside the matrix in the
  // window. A failed assertion here returns from this helper alone, and the calling test goes on.
  void OpenMatrix(const std::string& list, const std::string& more = "") {
    Build(MatrixDefinition(), "Window { Title( \"Sales\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 700 ) "
                              "Matrix { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 660 ) " +
                                  list + " } " + more + " }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  //! The headings of the list's columns, joined by "|".
  std::string Headings() const {
    std::string headings;
    // Child 0 is the row-heading column and the data columns follow, so two months give
    // "Name|Jan|Mar". The cast relies on the matrix having columns as its only children.
    for (int32_t index = 0; index < Matrix().ChildCount(); ++index) {
      const XiControl child = Matrix().GetChild(index);
      headings += (index ? "|" : "") + std::string(static_cast<XiBrAbstractColumnImp&>(*child).GetHeading().GetText());
    }
    return headings;
  }
  // One text for each stored sale, its fields joined by "/", such as "1/1/2026/10". They come in
  // key order, which is why 2025 stands before 2026 although Fill inserts them the other way
  // round.
  Rows Sales() const { return listtest::Records(XiDbTable(sales_.Get())); }

  //! The focus into the cell through the interface layer.
  void Enter(int32_t row, int32_t column) {
    // Rows count from 0 and column 0 is the row heading, so data columns start at 1: with Fill's
    // data, (1, 2) is Blaise in March. Moving the focus also leaves the previous cell, which
    // stores what was typed there; many tests call Enter for that effect alone.
    ASSERT_TRUE(Matrix().FocusCell(row, column));
    browsertest::Pump();
    ASSERT_TRUE(FocusIsCell(row, column));
  }
  bool FocusIsCell(int32_t row, int32_t column) const {
    const XiControl focus = window_->GetInterface()->GetFocusControl();
    // The class is checked before the casts, because the focus may be on another kind of control.
    // No focus at all gives false.
    return focus && focus->IsKindOf(XiCellImp::StaticClassId()) &&
           static_cast<XiCellImp&>(*focus).GetRowNumber() == row &&
           static_cast<XiCellImp&>(*focus).GetColumnNumber() == column;
  }
  // Sends the key as a character event to the native window, so it takes the path of a real
  // keystroke. The pump lets its effects finish before the next key or check.
  void Key(int32_t code) const {
    XinEvent native{};
    native.type = XinEventChar;
    native.key.key = static_cast<int16_t>(code);
    xi_event(window_->GetNativeWindow(), &native);
    browsertest::Pump();
  }
  // Sends one key event for each character. The cast to unsigned char keeps a character above 127
  // from turning into a negative code where char is signed.
  void Type(const char* keys) const {
    for (const char* key = keys; *key; ++key)
      Key(static_cast<unsigned char>(*key));
  }
  //! Selects the whole text of the focus cell, so that typing replaces it.
  void SelectAll() const {
    const XiControl focus = window_->GetInterface()->GetFocusControl();
    ASSERT_TRUE(focus);
    // The end position lies far beyond the short texts typed here, so the selection covers the
    // whole text whatever its length.
    xi_set_sel(focus->GetXiObject(), 0, 32000);
  }
};

// ---- the definition

struct DefinitionCase {
  const char* name;
  const char* cells;    //!< the cells definition's children
  const char* reported; //!< a message number the definition reports ("" for none)
  // Whether the list holds the foreign key after reading the definition. A fault in one key leaves
  // the other in place: with RowKey( Nobody ) and ColumnKey( Period ) only the column key is held.
  bool rowKey, columnKey;
  // The index the cells are read by. The cases expect 0, the primary key, also where KeyName gives
  // an unknown name.
  int32_t keyIndex;
};

// The order inside each text matters, since key names are resolved against the table read so far:
// RowKey( Buyer ) ahead of Table( Shop.Sales ) has nothing to be looked up in and gives 2091. In
// the 3135 case the cell's value is Sales.Year, which is part of the sales' key.
const DefinitionCase kDefinitionCases[] = {
    {"AWholeDefinitionReportsNothing",
     "Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) Condition( Sales.Year = 2026 )", "", true, true, 0},
    {"ForeignKeysBeforeTheTableAreReported", "RowKey( Buyer ) ColumnKey( Period ) Table( Shop.Sales )", "2091",
     false, false, 0},
    {"AnUnknownForeignKeyIsReported", "Table( Shop.Sales ) RowKey( Nobody ) ColumnKey( Period )", "2029 Nobody",
     false, true, 0},
    {"AnUnknownTableIsReported", "Table( Shop.Nowhere ) RowKey( Buyer )", "2029 Shop.Nowhere", false, false, 0},
    {"AnUnknownKeyNameReadsByThePrimaryKey", "Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) KeyName( Odd )",
     "602", true, true, 0},
    {"AKeyNameBeforeTheTableIsReported", "KeyName( Primary ) Table( Shop.Sales )", "2091", false, false, 0},
    {"AKeyFieldShownInTheCellsIsReported", "Table( Shop.Sales ) RowKey( Buyer ) Cell { Value( Sales.Year ) }",
     "3135", true, false, 0},
    {"AStrayCellPropertyIsUnexpected", "Table( Shop.Sales ) Cell { Stray( 2 ) }", "618", false, false, 0},
};

class XiBrMatrixDefinitionTest : public XiBrMatrixListTest, public ::testing::WithParamInterface<DefinitionCase> {};

TEST_P(XiBrMatrixDefinitionTest, FaultsAreReportedAndTheListStillOpens) {
  const DefinitionCase& given = GetParam();
  OpenMatrix(std::string(kRows) + kColumns + "Cells { " + given.cells + " }");
  const std::string reported = Reported();
  // A case with a number needs that number somewhere in the report; a case with an empty text
  // needs the report to be empty, so an unexpected message fails it too.
  if (*given.reported)
    EXPECT_NE(reported.find(given.reported), std::string::npos) << reported;
  else
    EXPECT_EQ(reported, "");
  EXPECT_EQ(bool(Matrix().GetRowKey()), given.rowKey);
  EXPECT_EQ(bool(Matrix().GetColumnKey()), given.columnKey);
  EXPECT_EQ(Matrix().GetCellsKeyIndex(), given.keyIndex);
}

// The case's name becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there and wants each name once, so a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, XiBrMatrixDefinitionTest, ::testing::ValuesIn(kDefinitionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrMatrixListTest, ACellRecordMadeCurrentWithoutCellsRunsTheCellCurrentActionsInTheWindow) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + "CellCurrent { Status( 0 ) }");
  // Without a Cells element there is no record set for the cells, and the call below has to run
  // the actions without one.
  ASSERT_FALSE(Matrix().GetCellsRowGroup());
  // The counter is shared by the tests and may have moved while the window opened, so it is set to
  // zero just before the call that is measured.
  actiontest::StatusActionImp::Executions() = 0;
  Matrix().MakeCellRecordCurrent();
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
}

TEST_F(XiBrMatrixListTest, AMatrixAndAPlainListInOneSetOfSynchronisedColumnsAreReported) {
  Fill();
  Build(MatrixDefinition(),
        std::string("Window { Title( \"Sales\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 700 ) "
                    "Matrix { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 200 ) Right( 660 ) ") +
            kRows + kColumns + kCells +
            "} List { Id( 21 ) Top( 210 ) Left( 8 ) Bottom( 390 ) Right( 660 ) Table( Shop.Customers ) "
            "Column { Value( Customers.Name ) } } SyncLists { List( 20 ) List( 21 ) Columns( True ) } }");
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  XiString kinds, counts;
  // The texts are fetched by their message numbers, so the comparison holds whatever the wording
  // is.
  GetString(kinds, XiBrSyncListSetImp::kMsgListKinds);
  GetString(counts, XiBrSyncListSetImp::kMsgColumnCounts);
  const std::string reported = Reported();
  // Both faults are present here: the lists are of different kinds, and the matrix has three
  // columns (Name, Jan, Mar) against one in the plain list. Only the fault of the kinds may be
  // reported.
  EXPECT_NE(reported.find("109 " + std::string(kinds.GetText())), std::string::npos) << reported;
  EXPECT_EQ(reported.find(counts.GetText()), std::string::npos) << "the kinds are checked first: " << reported;
  const auto& itf = static_cast<XiBrInterfaceImp&>(*window_->GetInterface());
  // The set stays in the window although it was reported, so its index 0 can be asked below.
  ASSERT_EQ(itf.GetSyncSetCount(), 1);
  EXPECT_EQ(itf.SyncSetAt(0).GetColumnCount(), 0) << "the set keeps no columns in step";
}

TEST_F(XiBrMatrixListTest, ForeignKeysBeforeTheTableAreEachReported) {
  OpenMatrix(std::string(kRows) + kColumns + "Cells { RowKey( Buyer ) ColumnKey( Period ) Table( Shop.Sales ) }");
  const std::string reported = Reported();
  const size_t first = reported.find("2091");
  ASSERT_NE(first, std::string::npos) << reported;
  // The second search starts four characters after the first hit, just past the digits of "2091",
  // so it can only find another report.
  EXPECT_NE(reported.find("2091", first + 4), std::string::npos) << "one report for each key: " << reported;
}

TEST_F(XiBrMatrixListTest, ASecondTableMakesFreshCellsRows) {
  // Buyer and Period are foreign keys of the sales. They resolve without a report only if the
  // second Table has replaced the months, and both record sets, the one read and the one edited,
  // must then stand on the sales.
  OpenMatrix(std::string(kRows) + kColumns +
             "Cells { Table( Shop.Months ) Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) "
             "Condition( Sales.Year = 2026 ) }");
  EXPECT_EQ(Reported(), "");
  ASSERT_TRUE(Matrix().GetCellsTable() && Matrix().GetCellsRowGroup() && Matrix().GetCellsEditRows());
  EXPECT_STREQ(Matrix().GetCellsTable()->GetName().GetText(), "Sales");
  EXPECT_EQ(Matrix().GetCellsRowGroup()->GetMainTable(), sales_.Get());
  EXPECT_EQ(Matrix().GetCellsEditRows()->GetMainTable(), sales_.Get());
}

TEST_F(XiBrMatrixListTest, TheCurrentCellsRecordIsKnownToTheWindowByItsName) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  ASSERT_EQ(Reported(), "");
  ASSERT_TRUE(Matrix().GetContext() && Matrix().GetCellsRowGroup());
  // The definition gives no RecordName, so the record set goes by the name of its table. The check
  // below wants the very same record set, not another one over that table.
  const XiDbRowGroup known = Matrix().GetContext()->FindRowGroupByName(XiString("Sales"));
  EXPECT_EQ(known.Get(), Matrix().GetCellsRowGroup().Get());
}

TEST_F(XiBrMatrixListTest, TheFixedColumnsAreOneUnlessGiven) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  EXPECT_EQ(Matrix().GetFixedColumnCount(), 1);
  EXPECT_EQ(Matrix().GetFixedColumns(), 1);
  // The first window is closed and its handle cleared before the second one is built, as both are
  // held in window_.
  window_->Close(true);
  window_.Clear();
  OpenMatrix(std::string(kRows) + kColumns + kCells + "Fixed( 2 )");
  EXPECT_EQ(Matrix().GetFixedColumnCount(), 2);
}

// ---- opening and the data columns

TEST_F(XiBrMatrixListTest, EveryMonthBecomesAColumnWhoseCellsShowTheSales) {
  Fill();
  OpenMatrix(std::string("RowTitle( \"Customer\" ) ") + kRows + kColumns + kCells);
  EXPECT_EQ(Reported(), "");
  // The first heading is the RowTitle given above; without one it is the heading of the row field,
  // "Name", as other tests expect.
  EXPECT_EQ(Headings(), "Customer|Jan|Mar");
  // Ada's January 2025 is not shown: the condition fixes the year.
  EXPECT_EQ(Shown(), (Rows{"Ada|10|", "Blaise||"}));
  // The row-heading column takes no focus, so the cells a user can enter start at column 1. It has
  // to be child 0, since the tests count columns from there.
  ASSERT_TRUE(Matrix().GetRowColumn());
  EXPECT_EQ(Matrix().GetChild(0).Get(), Matrix().GetRowColumn());
  EXPECT_TRUE(Matrix().GetRowColumn()->HasAttribute(XiBrColumnImp::kNoFocusAttribute));
}

TEST_F(XiBrMatrixListTest, AnEmptyColumnsViewLeavesTheRowHeadingsAlone) {
  Insert(1, "Ada", "London");
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  // Without months only the row-heading column is left, so each shown row is the bare heading
  // without a bar.
  EXPECT_EQ(Matrix().ChildCount(), 1);
  EXPECT_EQ(Shown(), (Rows{"Ada"}));
}

TEST_F(XiBrMatrixListTest, AColumnTemplateGivesEachColumnItsOwnHeadingAndTooltip) {
  Fill();
  OpenMatrix(std::string(kRows) +
             "Columns { Table( Shop.Months ) Own { Heading( Months.Name + \"!\" ) Tooltip( \"Month \" + "
             "Months.Name ) } } " +
             kCells);
  EXPECT_EQ(Headings(), "Name|Jan!|Mar!") << "the row heading is its field's";
  const std::vector<XiBrMatrixColumnImp*> columns = Matrix().DataColumns();
  ASSERT_EQ(columns.size(), 2u);
  XiExprContextImp& record = Matrix().GetColumnsRecord()->GetContext();
  // The template evaluates its expressions on the columns' record, so that record is first set to
  // the month of the wanted column. Index 1 is March, as the data columns are counted without the
  // row heading.
  Matrix().GetColumnsRecord()->SetMainRowValues(*columns[1]->GetKeyRow());
  EXPECT_STREQ(Matrix().GetColumnTemplate()->EvaluateTooltip(record).GetText(), "Month Mar");
}

TEST_F(XiBrMatrixListTest, TheColumnsFollowTheMonthsTable) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  InsertMonth(2, "Feb");
  // The view orders by the month's key: 2 goes between January (1) and March (3), not at the end
  // where it was inserted.
  EXPECT_EQ(Headings(), "Name|Jan|Feb|Mar") << "a new month goes where the view orders it";
  InsertMonth(4, "Apr");
  EXPECT_EQ(Headings(), "Name|Jan|Feb|Mar|Apr");
  // The data columns leave out the row heading, so March has index 2 here while it stands fourth
  // among the headings.
  const XiBrMatrixColumnImp* march = Matrix().DataColumns()[2];
  // The key stays 3 and only the name changes, so the column object must survive. The pointer
  // comparison shows this; equal headings alone would not.
  ChangeMonth(3, 3, "March");
  EXPECT_EQ(Headings(), "Name|Jan|Feb|March|Apr");
  EXPECT_EQ(Matrix().DataColumns()[2], march) << "a heading change keeps the column";
  // The key goes from 3 to 5, behind April (4). The column is made anew, so the pointer kept in
  // march must not be used from here on.
  ChangeMonth(3, 5, "May");
  EXPECT_EQ(Headings(), "Name|Jan|Feb|Apr|May") << "a key change makes the column again at its place";
  DeleteMonth(2);
  EXPECT_EQ(Headings(), "Name|Jan|Apr|May");
  // Three months are left, so each row has three bars: "Ada|10||" is January with 10, then empty
  // cells for April and May.
  EXPECT_EQ(Shown(), (Rows{"Ada|10||", "Blaise|||"}));
}

TEST_F(XiBrMatrixListTest, ColumnsThatComeOrGoApplyTheListsChangeRulesAgainAtTheNextRefresh) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells + "WhenRows { Control( 30 ) }",
             "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) }");
  const XiControl field = window_->GetInterface()->FindControl(30);
  ASSERT_TRUE(field);
  // This refresh applies the rules due from opening, so that the state read next is the rule's
  // settled verdict.
  application_->Refresh();
  const bool ruled = field->IsEnabled();
  // The field is set against the rule's verdict: a rule applied again sets it back.
  const auto setBackAfter = [&](const std::function<void()>& change) {
    // The field can only return to the verdict if the refresh applies the rule again. If the rule
    // is not applied, the field keeps the opposite state and the lambda returns false.
    field->SetEnabled(!ruled);
    change();
    application_->Refresh();
    return field->IsEnabled() == ruled;
  };
  EXPECT_TRUE(setBackAfter([&] { InsertMonth(2, "Feb"); })) << "a column added";
  EXPECT_TRUE(setBackAfter([&] { DeleteMonth(2); })) << "a column deleted";
  EXPECT_TRUE(setBackAfter([&] { Matrix().ResyncColumns(); })) << "the columns resynchronised";
  // The counterpart of the three checks above: it shows that a refresh alone does not set the
  // field back, so the column changes did.
  EXPECT_FALSE(setBackAfter([] {})) << "nothing changed: the rules are not applied again";
}

TEST_F(XiBrMatrixListTest, ARefreshOfTheMonthsKeepsTheColumnsStillThere) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  const XiBrMatrixColumnImp* january = Matrix().DataColumns()[0];
  Matrix().GetColumnsView()->SetFilter(XiExpr()); // nothing filtered: every month stays
  Matrix().ResyncColumns();
  EXPECT_EQ(Headings(), "Name|Jan|Mar");
  // The same object is expected, not just a column with the same heading, so a resynchronisation
  // that rebuilt the columns would fail here.
  EXPECT_EQ(Matrix().DataColumns()[0], january);
}

// ---- the cells key

TEST_F(XiBrMatrixListTest, AKeyFieldNoForeignKeyNorConditionSuppliesIsReported) {
  Fill();
  // No condition is given: Buyer supplies Customer and Period supplies Month, which leaves Year as
  // the key field to report.
  OpenMatrix(std::string(kRows) + kColumns +
             "Cells { Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) Cell { Value( Sales.Amount ) } }");
  EXPECT_NE(Reported().find("3134 Year"), std::string::npos) << Reported();
}

TEST_F(XiBrMatrixListTest, AConditionThatIsNoConjunctionOfEqualitiesSuppliesNothing) {
  // A comparison with ">" names no single year, so it cannot fill the key field, even though 2026
  // is the one stored year above 2025.
  Fill();
  OpenMatrix(std::string(kRows) + kColumns +
             "Cells { Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) "
             "Condition( Sales.Year > 2025 ) Cell { Value( Sales.Amount ) } }");
  EXPECT_NE(Reported().find("3134 Year"), std::string::npos) << Reported();
}

TEST_F(XiBrMatrixListTest, TheEqualitiesBeforeAnUnusablePartOfTheConditionStillSupplyTheKey) {
  Fill();
  // The condition is taken part by part: Year == 2025 fills the key field, and the comparison of
  // the amount adds nothing to the key. The cell of Ada and January thus reads the sale of 2025
  // and shows 99 instead of 10.
  OpenMatrix(std::string(kRows) + kColumns +
             "Cells { Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) "
             "Condition( Sales.Year == 2025 AND Sales.Amount > 0 ) Cell { Value( Sales.Amount ) } }");
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Shown(), (Rows{"Ada|99|", "Blaise||"}));
}

// ---- the cells client

TEST_F(XiBrMatrixListTest, CellsFollowTheSalesStoredElsewhere) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  // Customer 2 is row 1 and month 3 is column 2, so the 7 has to appear as the last cell of
  // Blaise's row without the list being opened again.
  InsertSale(2, 3, 2026, 7);
  EXPECT_EQ(Shown(), (Rows{"Ada|10|", "Blaise||7"}));
  // Customer and month match a cell, but the year 2025 does not match the condition's 2026, so the
  // new sale belongs to no cell.
  InsertSale(2, 1, 2025, 5);
  EXPECT_EQ(Shown(), (Rows{"Ada|10|", "Blaise||7"})) << "another year's sale changes no cell";
  DeleteSale(1, 1, 2026);
  EXPECT_EQ(Shown(), (Rows{"Ada||", "Blaise||7"}));
}

// ---- editing

TEST_F(XiBrMatrixListTest, TypingIntoAnEmptyCellInsertsItsSale) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  Enter(1, 2);
  Type("42");
  // Leaving the cell is what stores it. The new sale's key is put together from the row (2), the
  // column (3) and the condition (2026), with 42 as the amount.
  Enter(0, 2);
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/10", "2/3/2026/42"})) << Reported();
  EXPECT_EQ(Shown(), (Rows{"Ada|10|", "Blaise||42"}));
}

TEST_F(XiBrMatrixListTest, TypingIntoACellWithASaleUpdatesIt) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  Enter(0, 1);
  // The cell already shows 10; with its text selected, the typed 11 replaces it instead of being
  // added to it.
  SelectAll();
  Type("11");
  Enter(1, 1);
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/11"})) << Reported();
  EXPECT_EQ(Shown(), (Rows{"Ada|11|", "Blaise||"}));
}

TEST_F(XiBrMatrixListTest, LeavingAnUnchangedCellStoresNothingAndRunsTheStoredActions) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells + "CellStored { Status( 0 ) } CellCurrent { Status( 0 ) }");
  Enter(0, 1);
  // Set to zero after the first Enter, so the cell-current actions of that move are not counted.
  actiontest::StatusActionImp::Executions() = 0;
  Enter(1, 1);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 2) << "the cell-stored actions, then the next cell's current";
  // A move within the same row counts like one between rows: one run for the cell left and one for
  // the cell entered, so two moves make 4.
  Enter(1, 2);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 4);
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/10"}));
}

TEST_F(XiBrMatrixListTest, EnteringAndLeavingARowLeavesTheRowRecordAlone) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  // The record is compared by its address before and after, so replacing it by an equal one would
  // be noticed as well.
  XiBrListRow* const before = Matrix().GetCurrentRecord();
  for (const int32_t row : {0, 1}) {
    // The row handlers are called directly, without moving the focus. Both have to allow the move
    // while the customer's record stays as it is.
    EXPECT_TRUE(Matrix().OnRowEnter(row));
    EXPECT_EQ(Matrix().GetCurrentRecord(), before) << "row " << row << " is not made current";
    EXPECT_TRUE(Matrix().OnRowLeave(row));
  }
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/10"})) << Reported();
  EXPECT_EQ(Shown(), (Rows{"Ada|10|", "Blaise||"}));
}

TEST_F(XiBrMatrixListTest, AnUpdateOfASaleRemovedMeanwhileInsertsItAgain) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  Enter(0, 1);
  // The sale goes while its cell holds the focus. An update would find no record, so the store has
  // to fall back on an insert under the same key, 1/1/2026.
  DeleteSale(1, 1, 2026);
  SelectAll();
  Type("12");
  Enter(1, 1);
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/12"})) << Reported();
}

TEST_F(XiBrMatrixListTest, TheClearKeyStoresNullIntoTheCellsSale) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  Enter(0, 1);
  // The key takes effect at once, without leaving the cell. The sale stays in the table with a
  // null amount and is not deleted.
  Key(kF5);
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/null"}));
  Enter(1, 1);
  Key(kF5);
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/null"})) << "a cell without a sale has nothing to clear";
  EXPECT_EQ(Shown(), (Rows{"Ada||", "Blaise||"}));
}

// ---- the shared width

TEST_F(XiBrMatrixListTest, ASharedWidthGoesToEveryDataColumn) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells + "SharedWidth( True )");
  const int32_t headingWidth = Matrix().GetRowColumn()->GetWidth();
  const std::vector<XiBrMatrixColumnImp*> columns = Matrix().DataColumns();
  ASSERT_EQ(columns.size(), 2u);
  columns[0]->SetWidth(120);
  // The second argument is the column the width comes from. The checks compare with the width the
  // column reports and not with 120, since a column may keep a slightly different width from the
  // one it was given.
  Matrix().ApplySharedWidth(columns[0]->GetWidth(), columns[0]);
  EXPECT_EQ(columns[1]->GetWidth(), columns[0]->GetWidth());
  EXPECT_EQ(Matrix().GetRowColumn()->GetWidth(), headingWidth);
}

} // namespace XiBrMatrixListTest

namespace XiBrMatrixListTest {

// ---- the configuration

class XiBrMatrixConfigTest : public XiBrMatrixListTest {
protected:
  // An empty root element to write into; the same tree can afterwards be read back through Read or
  // listed by Elements.
  static XiResNodeWriter NewTree() { return XiResNodeWriter(XiResBaseProperty(new XiResCompositePropertyImp())); }
  //! Reads the tree's configuration element into the list; what it reports goes to reported_.
  void Read(const XiResNodeWriter& tree) {
    const XiError sink(new XiErrorImp());
    const XiResource reader(new XiResourceImp(tree.GetRoot(), sink));
    // Moves from the root to the configuration element, where ReadConfig expects the reader to
    // stand.
    ASSERT_TRUE(reader->Next());
    Matrix().ReadConfig(*reader, XiBrListImp::ConfigOptions{});
    // Each call replaces the previous result: the error's number and text, or an empty text if
    // nothing was reported.
    reported_ = sink->HasError() ? std::to_string(sink->GetCode()) + " " + sink->GetMessage().GetText() : "";
  }
  //! The element ids of the tree's configuration, nested ones in braces.
  static std::string Elements(const XiResNodeWriter& tree) {
    const XiResource reader(new XiResourceImp(tree.GetRoot(), XiError(new XiErrorImp())));
    std::string text;
    Walk(*reader, text);
    return text;
  }
  // Each id is followed by a blank, and a composite has its children in braces, as in "3170{1050
  // 3945{1555 } } ". The recursion uses the same reader: Next ends the inner loop at the end of
  // the nested element, and the outer loop then goes on with the next sibling.
  static void Walk(XiResourceImp& reader, std::string& text) {
    while (reader.Next()) {
      text += std::to_string(reader.GetPropertyId());
      if (reader.IsComposite()) {
        text += "{";
        Walk(reader, text);
        text += "}";
      }
      text += " ";
    }
  }
  std::string reported_;
};

TEST_F(XiBrMatrixConfigTest, WithoutASharedWidthOnlyTheRowHeadingWidthIsWritten) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  XiResNodeWriter written = NewTree();
  Matrix().WriteConfig(written);
  EXPECT_EQ(Elements(written), "3170{1050 3945{1555 } } ");
  // A data-column width read with the shared width off changes nothing.
  XiBrMatrixColumnImp& january = *Matrix().DataColumns()[0];
  const int32_t width = january.GetWidth();
  // A hand-made configuration with a shared width 40 wider than the present one, so that applying
  // it by mistake would show. Only the two composites are ended; the width between them is a plain
  // value.
  XiResNodeWriter given = NewTree();
  (void)given.Begin(XiBrListImp::kConfigId, XiResKind::Composite);
  (void)given.Begin(XiBrMatrixListImp::kConfigSharedWidthId, XiResKind::Composite);
  (void)given.Begin(XiBrMatrixListImp::kConfigWidthId, XiResKind::Short);
  (void)given.AddValue(XiValue::InitFromShort(int16_t(width + 40)));
  (void)given.End(XiBrMatrixListImp::kConfigSharedWidthId);
  (void)given.End(XiBrListImp::kConfigId);
  Read(given);
  EXPECT_EQ(reported_, "");
  EXPECT_EQ(january.GetWidth(), width);
}

TEST_F(XiBrMatrixConfigTest, TheWidthsComeBackAsWritten) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells + "SharedWidth( True )");
  XiBrMatrixRowColumnImp& heading = *Matrix().GetRowColumn();
  const std::vector<XiBrMatrixColumnImp*> columns = Matrix().DataColumns();
  // Both widths are moved away from where opening left them, so the test cannot pass on default
  // values.
  heading.SetWidth(heading.GetWidth() + 16);
  // No source column is named, so every data column takes the width. The results are read back
  // afterwards because a column may adjust the width it is given.
  Matrix().ApplySharedWidth(columns[1]->GetWidth() + 24, nullptr);
  const int32_t headingWidth = heading.GetWidth();
  const int32_t dataWidth = columns[0]->GetWidth();
  XiResNodeWriter written = NewTree();
  Matrix().WriteConfig(written);
  // With the shared width on, a second element, 3944, follows the row heading's and holds the one
  // width of all data columns.
  EXPECT_EQ(Elements(written), "3170{1050 3945{1555 } 3944{1555 } } ");
  // Both widths are changed again before reading, as otherwise a Read that did nothing would pass.
  heading.SetWidth(headingWidth + 30);
  Matrix().ApplySharedWidth(dataWidth + 30, nullptr);
  Read(written);
  EXPECT_EQ(reported_, "");
  EXPECT_EQ(heading.GetWidth(), headingWidth);
  EXPECT_EQ(columns[0]->GetWidth(), dataWidth);
  EXPECT_EQ(columns[1]->GetWidth(), dataWidth);
}

TEST_F(XiBrMatrixConfigTest, AListWithoutDataColumnsWritesNoSharedWidth) {
  Insert(1, "Ada", "London");
  // The shared width is on, but without months there is no data column to take a width from, so
  // the element 3944 is left out.
  OpenMatrix(std::string(kRows) + kColumns + kCells + "SharedWidth( True )");
  XiResNodeWriter written = NewTree();
  Matrix().WriteConfig(written);
  EXPECT_EQ(Elements(written), "3170{1050 3945{1555 } } ");
}

TEST_F(XiBrMatrixConfigTest, UnexpectedElementsAreReportedAndTheRestApplied) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  XiBrMatrixRowColumnImp& heading = *Matrix().GetRowColumn();
  heading.SetWidth(heading.GetWidth() + 20);
  // The width is read back first and then moved away by 40, so the configuration asks for a value
  // the column can hold exactly and has to change it to get there.
  const int32_t width = heading.GetWidth(); // as the column keeps it
  heading.SetWidth(width + 40);
  // The fixed-columns element comes first on purpose: the row heading's width after it shows that
  // reading goes on past an element it does not expect.
  XiResNodeWriter given = NewTree();
  (void)given.Begin(XiBrListImp::kConfigId, XiResKind::Composite);
  (void)given.Begin(XiBrListImp::kConfigFixedColumnsId, XiResKind::Short);
  (void)given.AddValue(XiValue::InitFromShort(2));
  (void)given.Begin(XiBrMatrixListImp::kConfigRowColumnId, XiResKind::Composite);
  (void)given.Begin(XiBrMatrixListImp::kConfigWidthId, XiResKind::Short);
  (void)given.AddValue(XiValue::InitFromShort(int16_t(width)));
  (void)given.End(XiBrMatrixListImp::kConfigRowColumnId);
  (void)given.End(XiBrListImp::kConfigId);
  Read(given);
  EXPECT_NE(reported_.find("618"), std::string::npos) << reported_;
  EXPECT_EQ(heading.GetWidth(), width);
  EXPECT_EQ(Matrix().GetFixedColumns(), 1) << "the fixed columns are no part of a matrix list's configuration";
}

} // namespace XiBrMatrixListTest

namespace XiBrMatrixListTest {

// ---- pasting and failed stores

class XiBrMatrixPasteTest : public XiBrMatrixListTest {
protected:
  void SetUp() override {
    XiBrMatrixListTest::SetUp();
    // What the list reports to the application is kept by the test instead of shown in a box.
    application_->SetErrorSink(readErrors_);
    Fill();
    // February makes three data columns, so in these tests column 2 is February and March is
    // column 3.
    InsertMonth(2, "Feb");
    OpenMatrix(std::string(kRows) + kColumns + kCells);
  }
  // A test may end early while the sales are cut off from their database, so the link is restored
  // here in any case. The sink is taken from the application before the base class clears up.
  void TearDown() override {
    if (sales_)
      sales_->SetDatabase(shop_.Get());
    application_->SetErrorSink(XiError());
    XiBrMatrixListTest::TearDown();
  }
  //! Selects only the loaded row (every column of it).
  void SelectRow(int32_t selected) {
    for (int32_t row = 0; row < Matrix().GetRowCount(); ++row)
      Matrix().SetRowSelected(row, row == selected);
  }
};

TEST_F(XiBrMatrixPasteTest, ALineRepeatsOverTheSelectedColumns) {
  SelectRow(1);
  // Four columns: the row heading takes the first text and keeps its own.
  Matrix().PasteText(XiString("5\t6"));
  // Two texts over four columns repeat as 5, 6, 5, 6. The row heading uses up the first 5 without
  // storing it, which leaves 6 for January, 5 for February and 6 for March.
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/10", "2/1/2026/6", "2/2/2026/5", "2/3/2026/6"})) << Reported();
  EXPECT_EQ(Shown(), (Rows{"Ada|10||", "Blaise|6|5|6"}));
}

TEST_F(XiBrMatrixPasteTest, AnEmptyTextMakesNoRecordAndEmptiesAStoredOne) {
  SelectRow(0);
  // Four texts: "x" falls on the row heading and the three empty ones on the months. January has a
  // sale, whose amount becomes null; February and March have none, and no record is made for them.
  Matrix().PasteText(XiString("x\t\t\t"));
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/null"})) << Reported();
}

TEST_F(XiBrMatrixPasteTest, ACellsTableWithoutADatabaseIsReportedAndTakesNothing) {
  SelectRow(1);
  sales_->SetDatabase(nullptr);
  Matrix().PasteText(XiString("5\t6"));
  // The database is put back before the sales are read for the check, since that reading goes
  // through the same table.
  sales_->SetDatabase(shop_.Get());
  EXPECT_NE(Reported().find("204"), std::string::npos) << Reported();
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/10"}));
}

TEST_F(XiBrMatrixPasteTest, AFailedStoreKeepsTheFocusAndTheTypedText) {
  Enter(1, 2);
  Type("42");
  // Without its database the table cannot store, so leaving the cell below has to fail.
  sales_->SetDatabase(nullptr);
  (void)Matrix().FocusCell(0, 2);
  browsertest::Pump();
  EXPECT_TRUE(FocusIsCell(1, 2)) << "the focus stays in the cell whose store failed";
  EXPECT_NE(Reported().find("204"), std::string::npos) << Reported();
  sales_->SetDatabase(shop_.Get());
  char text[64];
  // The text is asked from the list manager itself, for row 1 and column 2, to show that the typed
  // 42 is still in the cell and not just in a copy elsewhere.
  EXPECT_STREQ(lm_get_text(Lm(), text, sizeof text, 1, 2, 0), "42");
  // The same move as before now succeeds without typing again. Column 2 is February in this
  // fixture, hence the key 2/2/2026.
  Enter(0, 2);
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/10", "2/2/2026/42"})) << "stored once it can be";
}

} // namespace XiBrMatrixListTest

namespace XiBrMatrixListTest {

// ---- changes of the window's values

TEST_F(XiBrMatrixListTest, TheHeadingsAndTheTitleFollowTheVariablesTheyRead) {
  Fill();
  const XiResVariable suffix(new XiResScriptVariableImp(XiString("Suffix"), XiValue::InitFromText("!")));
  // The variable must be known to the application before the window opens, because the heading
  // expressions name it.
  ASSERT_TRUE(application_->GetContext()->AddVariable(suffix, true));
  OpenMatrix(std::string("RowTitle( \"Who\" + Suffix ) ") + kRows +
             "Columns { Table( Shop.Months ) Own { Heading( Months.Name + Suffix ) } } " + kCells);
  EXPECT_EQ(Headings(), "Who!|Jan!|Mar!");
  const XiBrMatrixColumnImp* march = Matrix().DataColumns()[1];
  XiValue value = suffix->GetValue();
  // The value obtained above shares its content with the variable, so copying into it changes the
  // variable. Nobody is told by that: the expressions are evaluated again because the Refresh
  // below lists the variable as changed.
  value.CopyFrom(XiValue::InitFromText("?"));
  XiVariableList changes;
  changes.Append(XiVariable(suffix.Get()));
  static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).Refresh(changes);
  browsertest::Pump();
  EXPECT_EQ(Headings(), "Who?|Jan?|Mar?");
  // The headings are evaluated again in place; the column objects stay the same.
  EXPECT_EQ(Matrix().DataColumns()[1], march) << "the columns stay";
  EXPECT_EQ(Shown(), (Rows{"Ada|10|", "Blaise||"}));
}

} // namespace XiBrMatrixListTest

namespace XiBrMatrixListTest {

// ---- the row headings' menu

class XiBrMatrixRowMenuTest : public XiBrMatrixListTest {
protected:
  void SetUp() override {
    XiBrMatrixListTest::SetUp();
    // Reports to the application are collected in readErrors_, where Reported() can find them;
    // TearDown takes the sink away again before the base class ends.
    application_->SetErrorSink(readErrors_);
  }
  void TearDown() override {
    application_->SetErrorSink(XiError());
    XiBrMatrixListTest::TearDown();
  }
  //! A context click in the middle of the row heading of the loaded row.
  void ClickRowHeading(int32_t row) {
    XinRect rect{};
    (void)lm_get_cell_rect(&rect, Lm(), row, 0, 0, 1);
    XiPointEvent event = matrixtest::EventAtMiddle(rect);
    // The handler is called directly with a point in the middle of the cell, so the test does not
    // depend on native mouse delivery. Row 0 is the first loaded row.
    Matrix().GetRowColumn()->OnContextClick(event);
    browsertest::Pump();
  }
  //! A context click in the middle of the data column's heading.
  static void ClickHeading(XiBrMatrixColumnImp& column) {
    XiPointEvent event = matrixtest::AtHeading(column);
    column.OnContextClick(event);
    browsertest::Pump();
  }
  //! The matrix over the months, whose headings have a menu.
  void OpenWithHeadingMenus() {
    OpenMatrix(std::string(kRows) + "Columns { Table( Shop.Months ) Own { Heading( Months.Name ) HeadingMenu( Menu ) } } " +
               kCells);
  }
  static constexpr const char* kMenuRows =
      "Rows { Table( Shop.Customers ) Own { Value( Customers.Name ) CellMenu( RowMenu ) } } ";
};

TEST_F(XiBrMatrixRowMenuTest, AClickedRowHeadingTakesTheFocusIntoTheSameDataColumnOfItsRow) {
  Fill();
  OpenMatrix(std::string(kMenuRows) + kColumns + kCells);
  // The focus starts in the other row. The row heading itself takes no focus, so the click has to
  // keep column 2 and change the row from 1 to 0.
  Enter(1, 2);
  ClickRowHeading(0);
  EXPECT_TRUE(FocusIsCell(0, 2)) << "the focus cell's column, in the clicked row";
  EXPECT_EQ(Reported(), "");
}

TEST_F(XiBrMatrixRowMenuTest, WithoutAFocusableDataColumnTheClickIsReported) {
  // A customer but no months: the list has a row to click and no data column that could take the
  // focus, which gives 3121.
  Insert(1, "Ada", "London");
  OpenMatrix(std::string(kMenuRows) + kColumns + kCells);
  ClickRowHeading(0);
  EXPECT_NE(Reported().find("3121"), std::string::npos) << Reported();
}

TEST_F(XiBrMatrixRowMenuTest, ThePendingWorkIsDoneAfterTheFocusMovedAndBeforeTheCellMenu) {
  const XiResProject project(new matrixtest::MenuCountingProject(XiError(new XiErrorImp())));
  auto& menus = static_cast<matrixtest::MenuCountingProject&>(*project);
  // The project gets the address of the application's refresh counter, so that it can note the
  // count at the moment a menu is asked for.
  menus.refreshes = &application_->refreshes;
  application_->UseProject(project);
  Fill();
  OpenMatrix(std::string(kMenuRows) + kColumns + kCells);
  Enter(1, 2);
  const int32_t before = application_->refreshes;
  ClickRowHeading(0);
  ASSERT_TRUE(FocusIsCell(0, 2));
  ASSERT_EQ(menus.menusAsked, 1);
  // The count noted when the menu was asked for is higher than before the click, so a refresh ran
  // in between. Comparing after the click alone would not show the order.
  EXPECT_GT(menus.refreshesAtMenu, before);
}

} // namespace XiBrMatrixListTest

namespace XiBrMatrixListTest {

// ---- value lists

TEST_F(XiBrMatrixListTest, AClickedCellStepsThroughTheValueListAndStoresEachValue) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns +
             "Cells { Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) Condition( Sales.Year = 2026 ) "
             "Cell { Value( Sales.Amount ) ValueIcon { Icon( 1 ) Value( 1 ) } ValueIcon { Icon( 2 ) Value( 2 ) } "
             "ValueIcon { Icon( 3 ) Value( 3 ) } } } CellStored { Status( 0 ) }");
  // March of row 1, Blaise, has no sale yet, so the first step has to insert one and the later
  // steps update it.
  XiBrMatrixColumnImp& march = *Matrix().DataColumns()[1];
  actiontest::StatusActionImp::Executions() = 0;
  Rows amounts;
  for (int32_t step = 0; step < 4; ++step) {
    EXPECT_FALSE(march.StepValue(1, Matrix().RecordAtRow(1), true)) << "the click is taken";
    // The last sale in key order is the stepped one, as 2/3/2026 is the highest key in the table.
    amounts.push_back(Sales().back());
  }
  // The list holds 1, 2 and 3, so the fourth step wraps round to 1.
  EXPECT_EQ(amounts, (Rows{"2/3/2026/1", "2/3/2026/2", "2/3/2026/3", "2/3/2026/1"})) << Reported();
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 4) << "the cell-stored actions after every step";
  // The result is the other way round from what one might expect: false means the click was used
  // up, true that it was left for others.
  EXPECT_TRUE(march.StepValue(1, Matrix().RecordAtRow(1), false)) << "not enabled: nothing done";
}

} // namespace XiBrMatrixListTest

namespace XiBrMatrixListTest {

TEST_F(XiBrMatrixRowMenuTest, AClickedDataColumnHeadingTakesTheFocusIntoThatColumnOfTheFocusRow) {
  Fill();
  OpenWithHeadingMenus();
  // The focus is in January of row 1. A click on March's heading carries no row of its own, so the
  // focus row is kept and only the column changes, from 1 to 2.
  Enter(1, 1);
  XiBrMatrixColumnImp& march = *Matrix().DataColumns()[1];
  ClickHeading(march);
  EXPECT_TRUE(FocusIsCell(1, 2)) << "the focus row, in the clicked column";
}

struct HeadingMenuCase {
  const char* name;
  int32_t focusColumn; //!< the column of row 1 that holds the focus
  int32_t attribute;   //!< the attribute given to March's column
  bool on;             //!< set or cleared
  int32_t menus;       //!< the pop-up menus asked for
};

// The first case puts the focus into March itself and clears an attribute that would bar it, so
// the menu is shown. The others put the focus into January and make March unable to take it, which
// must keep both the menu away and the focus where it is.
const HeadingMenuCase kHeadingMenuCases[] = {
    {"TheColumnHoldingTheFocusShowsItsMenu", 2, XiBrColumnImp::kNoFocusAttribute, false, 1},
    {"AColumnWhoseCellsTakeNoFocusShowsNoMenu", 1, XiBrColumnImp::kNoFocusAttribute, true, 0},
    {"ADisabledColumnShowsNoMenu", 1, XI_ATR_ENABLED, false, 0},
};

class XiBrMatrixHeadingMenuTest : public XiBrMatrixRowMenuTest,
                                  public ::testing::WithParamInterface<HeadingMenuCase> {};

TEST_P(XiBrMatrixHeadingMenuTest, AClickedHeadingShowsTheMenuOnlyWhereTheColumnCanHoldTheFocus) {
  const XiResProject project(new matrixtest::MenuCountingProject(XiError(new XiErrorImp())));
  // The counting project has to be in use before the window is built and the heading clicked,
  // since it is the one asked for the menu.
  application_->UseProject(project);
  Fill();
  OpenWithHeadingMenus();
  Enter(1, GetParam().focusColumn);
  XiBrMatrixColumnImp& march = *Matrix().DataColumns()[1];
  // Changed after the window has opened, on the one column, so the column's own state at the time
  // of the click decides.
  march.SetAttribute(GetParam().attribute, GetParam().on);
  ClickHeading(march);
  EXPECT_EQ(static_cast<matrixtest::MenuCountingProject&>(*project).menusAsked, GetParam().menus);
  EXPECT_TRUE(FocusIsCell(1, GetParam().focusColumn)) << "the focus stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrMatrixHeadingMenuTest, ::testing::ValuesIn(kHeadingMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace XiBrMatrixListTest

namespace XiBrMatrixListTest {

// ---- the cells' check actions, expressions and a real resize

constexpr const char* kCellsOf = "Cells { Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) "
                                 "Condition( Sales.Year = 2026 ) Cell { ";

struct CheckCase {
  const char* name;
  int32_t status;   //!< the status the check actions end with
  bool stored;      //!< whether leaving the cell stores the typed value
};

// The two cases type the same text and differ only in the status the actions end with: 3 aborts
// and refuses the edit, 0 lets it through.
const CheckCase kCheckCases[] = {
    {"AnAbortingCheckKeepsTheFocusAndTheText", 3, false},
    {"ACheckThatEndsNormallyLetsTheValueBeStored", 0, true},
};

class XiBrMatrixCheckTest : public XiBrMatrixListTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(XiBrMatrixCheckTest, TheCheckActionsDecideWhetherTheEditIsAccepted) {
  Fill();
  // kCellsOf ends inside the open Cell element, so the text added here closes four levels:
  // Actions, Validation, Cell and Cells.
  OpenMatrix(std::string(kRows) + kColumns + kCellsOf + "Value( Sales.Amount ) Validation { Actions { Status( " +
             std::to_string(GetParam().status) + " ) } } } }");
  ASSERT_EQ(Reported(), "");
  Enter(0, 1);
  SelectAll();
  Type("11");
  // FocusCell is called directly, not through Enter, because Enter asserts that the move succeeds
  // and one of the cases needs it to be refused.
  const bool left = Matrix().FocusCell(1, 1);
  browsertest::Pump();
  EXPECT_EQ(left, GetParam().stored);
  if (GetParam().stored) {
    EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/11"}));
    return;
  }
  EXPECT_TRUE(FocusIsCell(0, 1)) << "the refused edit keeps the focus";
  // The refused text must still stand in the edit control, so the user can correct it; 10 would
  // mean that the stored value had been put back.
  EXPECT_STREQ(window_->GetInterface()->GetFocusControl()->GetText().GetText(), "11");
  EXPECT_EQ(Sales(), (Rows{"1/1/2025/99", "1/1/2026/10"})) << "nothing is stored";
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrMatrixCheckTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrMatrixListTest, AnExpressionColumnShowsItsValueOnEachCellsSale) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCellsOf + "Value( Sales.Amount * 2 ) } }");
  ASSERT_EQ(Reported(), "");
  ASSERT_FALSE(Matrix().DataColumns().empty());
  // The value is a calculation on the sale and no plain field, so the column has to ask for its
  // result: 10 * 2 gives 20, and the blank sale 0 * 2 gives 0.
  EXPECT_TRUE(Matrix().DataColumns()[0]->ShowsExpression());
  // A cell without a sale evaluates it on the blank sale.
  EXPECT_EQ(Shown(), (Rows{"Ada|20|0", "Blaise|0|0"}));
  InsertSale(2, 3, 2026, 7);
  // The inserted 7 has to arrive as 14 in Blaise's March cell.
  EXPECT_EQ(Shown(), (Rows{"Ada|20|0", "Blaise|0|14"})) << "a stored sale asks for its cell again";
}

TEST_F(XiBrMatrixListTest, AnExpressionReadingAWindowValueAsksForItsCellsAgainWhenItChanges) {
  Fill();
  const XiResVariable factor(new XiResScriptVariableImp(XiString("Factor"), XiValue::InitFromLong(2)));
  ASSERT_TRUE(application_->GetContext()->AddVariable(factor, true));
  OpenMatrix(std::string(kRows) + kColumns + kCellsOf + "Value( Sales.Amount * Factor ) } }");
  ASSERT_EQ(Reported(), "");
  EXPECT_EQ(Shown(), (Rows{"Ada|20|0", "Blaise|0|0"}));
  XiValue value = factor->GetValue();
  // Changes the variable through its shared value; the Refresh below announces it. No sale has
  // changed, so only the factor can turn Ada's cell from 10 * 2 = 20 into 10 * 3 = 30.
  value.CopyFrom(XiValue::InitFromLong(3));
  XiVariableList changes;
  changes.Append(XiVariable(factor.Get()));
  static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).Refresh(changes);
  browsertest::Pump();
  EXPECT_EQ(Shown(), (Rows{"Ada|30|0", "Blaise|0|0"}));
}

TEST_F(XiBrMatrixListTest, TheRowHeadingColumnIsDefinedInTheSecondMode) {
  Fill();
  // Built, not opened: the columns still hold their definitions.
  Build(MatrixDefinition(), "Window { Matrix { Id( 20 ) " + std::string(kRows) + kColumns + kCells + " } }");
  ASSERT_TRUE(Matrix().GetRowColumn());
  const XI_COLUMN_DEF* definition = Matrix().GetRowColumn()->ColumnDef();
  // Both definitions are asserted before their options are read, since a column may hold none.
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->column_options[2], 0);
  EXPECT_EQ(definition->column_options[3], 1);
  ASSERT_TRUE(Matrix().GetColumnTemplate() && Matrix().GetColumnTemplate()->ColumnDef());
  EXPECT_EQ(Matrix().GetColumnTemplate()->ColumnDef()->column_options[3], 0) << "the data columns keep the first";
}

TEST_F(XiBrMatrixListTest, AColumnTheUserResizesGivesItsWidthToTheOtherDataColumns) {
  Fill();
  OpenMatrix(std::string(kRows) + kColumns + kCells + "SharedWidth( True )");
  LM_RECORD* lm = Lm();
  ASSERT_NE(lm, nullptr);
  // Switched on directly in the list manager, so that the drag below is accepted as a resize.
  lm->mouse.columns_resizable = 1;
  const std::vector<XiBrMatrixColumnImp*> columns = Matrix().DataColumns();
  ASSERT_EQ(columns.size(), 2u);
  // Narrow row headings leave both months in view.
  Matrix().GetRowColumn()->SetWidth(100);
  browsertest::Pump();
  const int32_t headingWidth = Matrix().GetRowColumn()->GetWidth();
  const int32_t before = columns[0]->GetWidth();
  XinRect heading{};
  xi_column_heading_rect(columns[0]->GetXiObject(), &heading);
  // The list manager takes a point from its left edge (nothing is scrolled yet).
  const int32_t offset = lm->left;
  const int32_t v = (heading.top + heading.bottom) / 2;
  int32_t border = -1;
  // Looks for the border within 8 pixels on either side of the heading's right edge and stops at
  // the first hit. Column 1 is January; a hit on another column's border does not count. border
  // stays in window coordinates for the mouse events, while the probe has the list's left edge
  // taken off.
  for (int32_t h = heading.right - 8; h <= heading.right + 8 && border < 0; ++h) {
    XinEvent probe{};
    probe.type = XinEventMouseDown;
    probe.mouse.h = int16_t(h - offset);
    probe.mouse.v = int16_t(v);
    int32_t column = -1;
    if (lm_column_border_hit(lm, &probe, &column) && column == 1)
      border = h;
  }
  ASSERT_GE(border, 0) << "no border at January's heading edge " << heading.right;
  QWidget* input = XinInputWidget(xi_get_window(window_->GetInterface()->GetXiObject()));
  ASSERT_NE(input, nullptr);
  // A press on the border, two moves and a release make up a whole drag of 40 pixels to the right,
  // sent to the widget that receives the window's input.
  QTest::mousePress(input, Qt::LeftButton, {}, QPoint(border, v));
  QTest::mouseMove(input, QPoint(border + 20, v));
  QTest::mouseMove(input, QPoint(border + 40, v));
  QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(border + 40, v));
  browsertest::Pump();
  // Asks for a wider column and not for exactly 40 pixels more, as a column may adjust its width.
  // March is then compared with the width January really has.
  EXPECT_GT(columns[0]->GetWidth(), before) << "the drag widens January";
  EXPECT_EQ(columns[1]->GetWidth(), columns[0]->GetWidth()) << "March takes January's width";
  EXPECT_EQ(Matrix().GetRowColumn()->GetWidth(), headingWidth) << "the row headings keep theirs";
}

} // namespace XiBrMatrixListTest

namespace XiBrMatrixListTest {

// ---- a refused move into another cell

//! Owns the matrix list while armed: every focus-enter travelling up from the list's cells is refused.
class RefusingOwnerImp : public XiControlImp {
  XI_CHAINED_IDENTITY(RefusingOwnerImp, XiControlImp)
public:
  RefusingOwnerImp() : XiControlImp(nullptr) {}
  // Refuses whatever control asks and counts the request, so that a test can tell a refusal by
  // this owner from a move that failed earlier.
  bool OnFocusEnter(const XiControl&) override {
    ++refused;
    return false;
  }
  int32_t refused = 0;
};

XI_DEFINE_IDENTITY(RefusingOwnerImp)

struct RefusedMoveCase {
  const char* name;
  int32_t row, from, to; //!< the row, the cell's column that keeps the focus, the refused cell's column
  // What the table and the list hold at the end. In the first case Ada's January sale goes from 10
  // to 11, while the empty March cell she was refused gets no sale.
  Rows sales, shown;     //!< after typing 11 into the cell that kept the focus and leaving it
};

// The owner refuses every focus-enter of the list, a row's too: the moves stay in one row, so that
// the refused focus-enter is the other cell's.
const RefusedMoveCase kRefusedMoveCases[] = {
    {"FromASaleIntoAnEmptyCell", 0, 1, 2, {"1/1/2025/99", "1/1/2026/11", "2/3/2026/7"}, {"Ada|11|", "Blaise||7"}},
    {"FromAnEmptyCellIntoASale", 1, 1, 2, {"1/1/2025/99", "1/1/2026/10", "2/1/2026/11", "2/3/2026/7"},
     {"Ada|10|", "Blaise|11|7"}},
    {"FromASaleIntoAnEmptyCellOfTheSecondRow", 1, 2, 1, {"1/1/2025/99", "1/1/2026/10", "2/3/2026/11"},
     {"Ada|10|", "Blaise||11"}},
};

class XiBrMatrixRefusedMoveTest : public XiBrMatrixListTest,
                                  public ::testing::WithParamInterface<RefusedMoveCase> {};

TEST_P(XiBrMatrixRefusedMoveTest, TypingIntoTheCellThatKeptTheFocusIsStoredIntoItsOwnSale) {
  const RefusedMoveCase& move = GetParam();
  Fill();
  InsertSale(2, 3, 2026, 7);
  OpenMatrix(std::string(kRows) + kColumns + kCells);
  Enter(move.row, move.from);
  // The handle keeps the owner alive until the end of the test, past the point where the list lets
  // go of it.
  const XiHandle<RefusingOwnerImp> owner(new RefusingOwnerImp());
  Matrix().SetOwner(XiControl(owner.Get()));
  (void)Matrix().FocusCell(move.row, move.to);
  browsertest::Pump();
  // The owner is taken away before the next Enter, which would be refused as well otherwise.
  Matrix().SetOwner(XiControl());
  // Guards the rest of the test: without a counted refusal, the focus could have stayed for some
  // other reason and the checks would show nothing.
  ASSERT_GT(owner->refused, 0) << "the move reached the other cell's focus-enter";
  ASSERT_TRUE(FocusIsCell(move.row, move.from)) << "the refused move keeps the focus";
  SelectAll();
  Type("11");
  // Leaves for the other row, 1 - 0 or 1 - 1, in the same column, and so stores the typed 11.
  Enter(1 - move.row, move.from);
  // In the second case the focus stays in Blaise's empty January cell after a refused move onto
  // March's sale of 7. The 11 has to become a new sale 2/1/2026; a list still holding the refused
  // cell's record would overwrite the 7 instead.
  EXPECT_EQ(Sales(), move.sales) << Reported();
  EXPECT_EQ(Shown(), move.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrMatrixRefusedMoveTest, ::testing::ValuesIn(kRefusedMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace XiBrMatrixListTest
