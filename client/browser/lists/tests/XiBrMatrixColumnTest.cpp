// The matrix list's data columns: their cells drawn with the cell
// properties' items (colours, fonts, bitmaps), tested on the cell's own
// record of the cells table, and a context click on their headings.
// Customers are the rows, months the columns, sales the cells.
#include "client/browser/lists/matrix/XiBrMatrixColumn.h"
#include "client/browser/lists/tests/MatrixTestSupport.h"
#include "resources/project/XiResProject.h"
#include "xi/XiListCalls.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/XiIntCellImp.h"

#include <tuple>
#include <vector>

namespace XiBrMatrixColumnTest {

//! Window (4000) with a Matrix (3620) whose cells have colour items (3045).
const XiResCompositeProperty& ColouredMatrixDefinition() {
  // The tree is built once, on the first call, and shared by the tests that open a coloured
  // matrix, so it must stay unchanged after that.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty matrix = matrixtest::AddPlacedMatrix(top);
    value(matrix, "Menu", 3627, XiResKind::Name);
    const XiResCompositeProperty rows = composite(matrix, "Rows", 3616);
    value(rows, "Table", 2033, XiResKind::Name);
    value(composite(rows, "Own", 3619), "Value", 3022, XiResKind::Expression);
    const XiResCompositeProperty columns = composite(matrix, "Columns", 3617);
    value(columns, "Table", 2033, XiResKind::Name);
    const XiResCompositeProperty columnOwn = composite(columns, "Own", 3619);
    value(columnOwn, "Heading", 1065, XiResKind::Expression);
    // The heading's menu has the same number, 3627, as the menu of the whole matrix. Only its
    // place in the column's own part marks it as the heading's, and the heading click tests rely
    // on the two being kept apart.
    value(columnOwn, "HeadingMenu", 3627, XiResKind::Name);
    const XiResCompositeProperty cells = composite(matrix, "Cells", 3618);
    value(cells, "Table", 2033, XiResKind::Name);
    value(cells, "RowKey", 3612, XiResKind::Name);
    value(cells, "ColumnKey", 3613, XiResKind::Name);
    const XiResCompositeProperty cell = composite(cells, "Cell", 3123);
    value(cell, "Value", 3022, XiResKind::Expression);
    const XiResCompositeProperty color = composite(cell, "Color", 3045);
    value(color, "Condition", 3022, XiResKind::Expression);
    value(color, "Fore", 3046, XiResKind::Expression);
    value(color, "Back", 3208, XiResKind::Expression);
    return top;
  }();
  return root;
}

// The fixture fills the three tables, opens a matrix over them and asks it for single cells. The
// template and heading click tests build on it and reuse the same customers, months and sales.
class XiBrMatrixColumnTest : public matrixtest::MatrixTest {
protected:
  XiBrMatrixColumnTest() : MatrixTest({"Customer", "Month", "Amount"}) {}

  //! Ada and Blaise, January and March; Ada sold 10 in January and 3 in March, Blaise 7 in March.
  void Fill() {
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Write([&] {
      // The months' ids are 1 and 3, not 1 and 2, so a sale has to find its column by key and not
      // by counting: a sale in month 3 belongs in the list's column 2. If the first insert fails,
      // the second is not tried and the write answers false.
      return months_->InsertRow(*dbtest::Row(*months_, {dbtest::Long(1), dbtest::Text("Jan")}), false) &&
             months_->InsertRow(*dbtest::Row(*months_, {dbtest::Long(3), dbtest::Text("Mar")}), false);
    });
    // Blaise gets no sale in January, which leaves one cell of the grid without a record for the
    // tests to look at.
    for (const auto& [customer, month, amount] : {std::tuple{1, 1, 10}, {1, 3, 3}, {2, 3, 7}}) {
      Write([&] {
        const XiDbRow row =
            dbtest::Row(*sales_, {dbtest::Long(customer), dbtest::Long(month), dbtest::Long(amount)});
        return sales_->InsertRow(*row, false);
      });
    }
  }
  // The three texts go to different places: cell becomes the content of the cell definition, list
  // stands among the matrix's own properties before Rows, and column follows the heading in the
  // column template. The last two may be empty.
  void OpenMatrix(const std::string& cell, const std::string& list = "", const std::string& column = "") {
    Build(ColouredMatrixDefinition(),
          "Window { Title( \"Sales\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 700 ) "
          "Matrix { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 660 ) " + list +
              " Rows { Table( Shop.Customers ) Own { Value( Customers.Name ) } } "
              "Columns { Table( Shop.Months ) Own { Heading( Months.Name ) " + column + " } } "
              "Cells { Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) Cell { " +
              cell + " } } } }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  //! The request the matrix answers for the cell of the visible row and the list's column.
  XiCellRequest Cell(int32_t row, int32_t column) const {
    // The matrix is asked directly, without drawing. Rows count from 0. Column 0 holds the
    // customers' names, so January is column 1 and March column 2, one more than their index in
    // DataColumns().
    XiCellRequest request;
    request.row = row;
    request.column = uint16_t(column);
    request.maximumLength = 99;
    Matrix().OnCellRequest(XiControl(&Matrix()), request);
    return request;
  }
};

//! The colours every cell of the list asks for: row, column, its text, foreground and background.
struct CellColour {
  int32_t row, column;
  const char* text;
  // A colour of 0 is expected where no item holds, and also where the item that holds does not
  // give that colour.
  uint32_t fore, back;
};

// A case need not list all cells, only those it checks; the second one leaves out Blaise's
// January.
struct ColourCase {
  const char* name;
  const char* cell; //!< the cells definition's children
  std::vector<CellColour> expected;
};

// In the first case 10 and 7 are above 5 and coloured, 3 is not, and the cell without a sale stays
// empty and uncoloured. The second case shows the doubled amount but tests the stored one: Ada's
// March shows 6 and is coloured because 3 is below 5, which 6 would not be.
const ColourCase kColourCases[] = {
    {"AColourItemHoldsOnTheCellsOwnSale",
     "Value( Sales.Amount ) Color { Condition( Sales.Amount > 5 ) Fore( 255 ) Back( 65280 ) }",
     {{0, 1, "10", 255, 65280}, {0, 2, "3", 0, 0}, {1, 1, "", 0, 0}, {1, 2, "7", 255, 65280}}},
    {"AnExpressionColumnTestsItsItemsOnTheCellsSaleToo",
     "Value( Sales.Amount * 2 ) Color { Condition( Sales.Amount < 5 ) Fore( 128 ) }",
     {{0, 1, "20", 0, 0}, {0, 2, "6", 128, 0}, {1, 2, "14", 0, 0}}},
};

class XiBrMatrixCellColourTest : public XiBrMatrixColumnTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(XiBrMatrixCellColourTest, TheFirstItemThatHoldsOnTheCellsRecordColoursTheCell) {
  Fill();
  OpenMatrix(GetParam().cell);
  ASSERT_EQ(Reported(), "");
  // Two data columns, one for each month, are needed before the column numbers of the cases mean
  // anything, so the test stops here if there are not two.
  ASSERT_EQ(Matrix().DataColumns().size(), 2u);
  for (const CellColour& expected : GetParam().expected) {
    const XiCellRequest request = Cell(expected.row, expected.column);
    EXPECT_EQ(std::string(request.text.GetText()), expected.text) << expected.row << "/" << expected.column;
    EXPECT_EQ(request.color.Value(), expected.fore) << expected.row << "/" << expected.column;
    EXPECT_EQ(request.backColor.Value(), expected.back) << expected.row << "/" << expected.column;
  }
}

// The case's name becomes part of the test's name, which GoogleTest allows to hold only letters,
// digits and underscores and which must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, XiBrMatrixCellColourTest, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrMatrixColumnTest, AColourItemReadingAWindowValueAsksForItsCellsAgainWhenItChanges) {
  Fill();
  // The variable must be in the application's context before the matrix opens, because the
  // colour's condition names it.
  const XiResVariable limit(new XiResScriptVariableImp(XiString("Limit"), XiValue::InitFromLong(5)));
  ASSERT_TRUE(application_->GetContext()->AddVariable(limit, true));
  OpenMatrix("Value( Sales.Amount ) Color { Condition( Sales.Amount > Limit ) Fore( 255 ) }");
  ASSERT_EQ(Reported(), "");
  // The colours the list shows: Ada's January (10), Ada's March (3), Blaise's March (7).
  const auto shownColours = [&] {
    // The colours are read from the list manager's own cells and not by Cell(). A direct request
    // would work the colour out anew each time and so hide a cell that was never asked for again
    // after the change.
    LM_RECORD* lm = Matrix().GetXiObject()->v.list->lm;
    std::vector<int32_t> colours;
    for (const auto& [row, column] : {std::pair{0, 1}, {0, 2}, {1, 2}}) {
      char text[64];
      (void)lm_get_text(lm, text, sizeof text, row, column, 0); // asks for the cell when it must
      // The colour is read only after the text, since fetching the text is what fills the cell.
      colours.push_back(lm->rows->CellAt(row, column)->fore_color);
    }
    return colours;
  };
  // With the limit at 5, the sales of 10 and 7 are coloured. This first reading also makes the
  // list hold all three cells, so the second reading depends on their being asked for again.
  EXPECT_EQ(shownColours(), (std::vector<int32_t>{255, 0, 255}));
  XiValue value = limit->GetValue();
  // Copying into the fetched value changes the variable itself. The change list then names the
  // variable to the window's Refresh().
  value.CopyFrom(XiValue::InitFromLong(8));
  XiVariableList changes;
  changes.Append(XiVariable(limit.Get()));
  static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).Refresh(changes);
  browsertest::Pump();
  // Of 10, 3 and 7 only 10 is above 8, so Blaise's March loses its colour while the other two stay
  // as they were.
  EXPECT_EQ(shownColours(), (std::vector<int32_t>{255, 0, 0}));
}

// ---- the template's heading expressions and the cells' expression

//! Window (4000) with a Matrix (3620) whose column template has a tooltip (1754) and heading bitmap rules (3606).
const XiResCompositeProperty& HeadingRulesMatrixDefinition() {
  // Rows, columns and keys are laid out as in the coloured matrix. The column template has a
  // tooltip and a picture rule here in place of the heading menu, and the cell has nothing but its
  // value.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty matrix = matrixtest::AddPlacedMatrix(top);
    const XiResCompositeProperty rows = composite(matrix, "Rows", 3616);
    value(rows, "Table", 2033, XiResKind::Name);
    value(composite(rows, "Own", 3619), "Value", 3022, XiResKind::Expression);
    const XiResCompositeProperty columns = composite(matrix, "Columns", 3617);
    value(columns, "Table", 2033, XiResKind::Name);
    const XiResCompositeProperty columnOwn = composite(columns, "Own", 3619);
    value(columnOwn, "Heading", 1065, XiResKind::Expression);
    value(columnOwn, "Tooltip", 1754, XiResKind::Expression);
    value(composite(columnOwn, "Picture", 3606), "Condition", 3022, XiResKind::Expression);
    const XiResCompositeProperty cells = composite(matrix, "Cells", 3618);
    value(cells, "Table", 2033, XiResKind::Name);
    value(cells, "RowKey", 3612, XiResKind::Name);
    value(cells, "ColumnKey", 3613, XiResKind::Name);
    value(composite(cells, "Cell", 3123), "Value", 3022, XiResKind::Expression);
    return top;
  }();
  return root;
}

class XiBrMatrixTemplateTest : public XiBrMatrixColumnTest {
protected:
  // Here own is the whole content of the column template, heading included, whereas OpenMatrix()
  // writes the heading itself and takes only additions to it.
  void OpenRules(const std::string& own, const std::string& cell) {
    Build(HeadingRulesMatrixDefinition(),
          "Window { Title( \"Sales\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 700 ) "
          "Matrix { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 660 ) "
          "Rows { Table( Shop.Customers ) Own { Value( Customers.Name ) } } "
          "Columns { Table( Shop.Months ) Own { " + own + " } } "
          "Cells { Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) Cell { " + cell + " } } } }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
};

TEST_F(XiBrMatrixTemplateTest, TheHeadingThenTheBitmapRulesThenTheTooltipAreBound) {
  Fill();
  // Each of the three names is unknown, so binding each expression leaves a report that contains
  // its name. The places of the names in the collected text then give the order of binding.
  OpenRules("Heading( FirstUnknown ) Picture { Condition( SecondUnknown ) } Tooltip( ThirdUnknown )",
            "Value( Sales.Amount )");
  const std::string reported = Reported();
  const size_t heading = reported.find("FirstUnknown");
  const size_t rule = reported.find("SecondUnknown");
  const size_t tooltip = reported.find("ThirdUnknown");
  // All three must be found before their places are compared: npos is the largest size_t, so a
  // missing tooltip report would otherwise pass as the last one.
  ASSERT_NE(heading, std::string::npos) << reported;
  ASSERT_NE(rule, std::string::npos) << reported;
  ASSERT_NE(tooltip, std::string::npos) << reported;
  EXPECT_LT(heading, rule) << reported;
  EXPECT_LT(rule, tooltip) << reported;
}

TEST_F(XiBrMatrixTemplateTest, AnExpressionOfTheCellsIsEvaluatedOncePerCell) {
  Fill();
  AddVariable("Asked", XiValue::InitFromLong(0));
  // Each evaluation adds 1 to Asked, and the factor 0 keeps that out of the amount: Ada's January
  // stays 10 + 0 * 1 = 10.
  OpenRules("Heading( Months.Name )", "Value( Sales.Amount + 0 * ( Asked += 1 ) )");
  ASSERT_EQ(Reported(), "");
  ASSERT_EQ(Matrix().DataColumns().size(), 2u);
  const XiResVariable asked = application_->GetContext()->FindVariable(XiString("Asked"));
  ASSERT_TRUE(asked);
  XiValue count = asked->GetValue();
  // Opening and drawing the matrix may already have evaluated cells, so the count is set back to 0
  // just before the one request it is meant to measure.
  count.CopyFrom(XiValue::InitFromLong(0));
  const XiCellRequest request = Cell(0, 1);
  EXPECT_EQ(std::string(request.text.GetText()), "10");
  // Reading the expression once for the text and again for anything else would give 2 here.
  EXPECT_EQ(asked->GetValue().AsLong(), 1);
}

// ---- a context click on a data column's heading

struct HeadingClickCase {
  const char* name;
  const char* column;   //!< the column template's own properties added
  int32_t menus;        //!< the pop-up menus asked for
  // 1 is January, where the focus starts, and 2 is March, whose heading is clicked. A value of 1
  // therefore means that the click did not move the focus.
  int32_t focusColumn;  //!< the column of row 0 that holds the focus after the click
};

// The focus starts in January's cell of row 0; the click is on March's heading.
const HeadingClickCase kHeadingClickCases[] = {
    {"WithoutAHeadingMenuNothingHappens", "", 0, 1},
    {"TheHeadingMenuAloneIsAskedForAfterTheFocusMoved", "HeadingMenu( Months )", 1, 2},
};

class XiBrMatrixHeadingClickTest : public XiBrMatrixColumnTest,
                                   public ::testing::WithParamInterface<HeadingClickCase> {
protected:
  // While these tests run, the application reports into readErrors_; TearDown() sets an empty sink
  // again before the base fixture is taken down.
  void SetUp() override {
    XiBrMatrixColumnTest::SetUp();
    application_->SetErrorSink(readErrors_);
  }
  void TearDown() override {
    application_->SetErrorSink(XiError());
    XiBrMatrixColumnTest::TearDown();
  }
};

TEST_P(XiBrMatrixHeadingClickTest, OnlyTheColumnsOwnMenuIsShown) {
  const XiResProject project(new matrixtest::MenuCountingProject(XiError(new XiErrorImp())));
  // The counting project is put in use before the matrix opens, so a menu asked for by the click
  // is counted there.
  application_->UseProject(project);
  Fill();
  // The matrix has a menu of its own in both cases. If a heading without a menu fell back on it,
  // the first case would count one menu instead of none.
  OpenMatrix("Value( Sales.Amount )", "Menu( ListMenu )", GetParam().column);
  ASSERT_EQ(Matrix().DataColumns().size(), 2u);
  // The focus is put in Ada's January and the pending messages are handled before the click, so a
  // later change of focus can only come from the click.
  ASSERT_TRUE(Matrix().FocusCell(0, 1));
  browsertest::Pump();
  // March is the second data column, index 1 here, but column 2 in the list, which is the number
  // the focus check uses.
  XiBrMatrixColumnImp& march = *Matrix().DataColumns()[1];
  XiPointEvent event = matrixtest::AtHeading(march);
  march.OnContextClick(event);
  browsertest::Pump();
  EXPECT_EQ(static_cast<matrixtest::MenuCountingProject&>(*project).menusAsked, GetParam().menus);
  const XiControl focus = window_->GetInterface()->GetFocusControl();
  // The control's class is checked first and fatally, because the cast below is valid only for a
  // cell.
  ASSERT_TRUE(focus && focus->IsKindOf(XiCellImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiCellImp&>(*focus).GetColumnNumber(), GetParam().focusColumn);
}

// This is a plain test on the parameterised fixture: it runs once and has no case, so it must not
// call GetParam().
TEST_F(XiBrMatrixHeadingClickTest, ThePendingWorkIsDoneAfterTheFocusMovedAndBeforeTheMenu) {
  const XiResProject project(new matrixtest::MenuCountingProject(XiError(new XiErrorImp())));
  auto& menus = static_cast<matrixtest::MenuCountingProject&>(*project);
  // The project is given the application's refresh counter, so that refreshesAtMenu can show how
  // far the count had come when the menu was asked for.
  menus.refreshes = &application_->refreshes;
  application_->UseProject(project);
  Fill();
  OpenMatrix("Value( Sales.Amount )", "", "HeadingMenu( Months )");
  ASSERT_EQ(Matrix().DataColumns().size(), 2u);
  ASSERT_TRUE(Matrix().FocusCell(0, 1));
  browsertest::Pump();
  XiBrMatrixColumnImp& march = *Matrix().DataColumns()[1];
  XiPointEvent event = matrixtest::AtHeading(march);
  // The count is taken after the opening and the focusing have been handled, so their refreshes
  // are not mistaken for the click's.
  const int32_t before = application_->refreshes;
  march.OnContextClick(event);
  // No messages are pumped after the click, so the menu has to be asked for within
  // OnContextClick() itself.
  ASSERT_EQ(menus.menusAsked, 1);
  // A higher count at the menu means at least one refresh ran between the click and the menu; one
  // that came only afterwards would leave the two equal.
  EXPECT_GT(menus.refreshesAtMenu, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrMatrixHeadingClickTest, ::testing::ValuesIn(kHeadingClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace XiBrMatrixColumnTest
