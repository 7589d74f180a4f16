// The columns of a run-time list over a file database's table: what the
// column reads from its resource (cell button, value-list icons, colour,
// font and bitmap items, alternating and new-row colours, second text, sort
// fields, validation block) and how it fills each cell request that the list
// manager makes, read here from the request itself.
#include "client/browser/controls/tests/RunTimeControlsSupport.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "database/model/XiDbDomain.h"
#include "dbrules/XiDbValidateDefPicture.h"

namespace XiBrColumnTest {

namespace {

using listtest::Rows;

//! The three customers in key order: 1 Ada of London, 2 Blaise of Clermont, 3 Carl of Brunswick.
class XiBrColumnTest : public listtest::ListTest {
protected:
  // The rows are stored before the list opens, so visible row n shows the customer with Id n + 1.
  // Reported errors are left for the caller to check, because some tests open columns that are
  // meant to report one.
  void OpenShop(const std::string& columns) {
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Insert(3, "Carl", "Brunswick");
    Open("Table( Shop.Customers ) " + columns);
  }
  // The index counts the shown columns, not the definitions: a hidden column has no place here.
  // This overload also hides the fixture's Shown() without arguments, which returns the rows as
  // text.
  XiBrColumnImp& Shown(int32_t index) const {
    const XiControl child = List().GetChild(index);
    EXPECT_TRUE(child && child->IsKindOf(XiBrColumnImp::StaticClassId())) << "no column " << index;
    return static_cast<XiBrColumnImp&>(*child);
  }
  //! A point event a little inside the cell of the visible row and the list's column.
  XiPointEvent InCell(int32_t row, int32_t column) const {
    XinRect cell{};
    (void)lm_get_cell_rect(&cell, Lm(), row, column, 0, 1);
    XiPointEvent event;
    // Four pixels right and three down from the corner keep the point off the cell's edge.
    event.point.h = cell.left + 4;
    event.point.v = cell.top + 3;
    return event;
  }
  //! The request the list answers for the visible row and the shown column, with the list's flags.
  XiCellRequest Cell(int32_t row, int32_t column, bool textWanted = false, bool newRowLine = false) const {
    XiCellRequest request;
    request.row = row;
    request.column = uint16_t(column);
    // 99 is the length on offer. A column may lower it, so a test can tell whether the column set
    // a length or left it alone.
    request.maximumLength = 99;
    request.textWanted = textWanted ? 1 : 0;
    request.newRowLine = newRowLine ? 1 : 0;
    // The request enters through the list, as one from the list manager does, and the list passes
    // it to the record and column it names. The answer comes back in the same structure.
    List().OnCellRequest(XiControl(&List()), request);
    return request;
  }
};

//! What a cell request answers, and the expected answer.
struct CellCase {
  // Also becomes the name of the generated test, so it must be unique and made of letters and
  // digits.
  const char* name;
  const char* columns;
  // Counted from zero, so row 1 is Blaise with Id 2.
  int32_t row;
  std::string text;
  uint32_t color;     //!< the text colour, 0 when the column sets none
  uint32_t backColor; //!< 0 when the column sets none
  int32_t iconId;     //!< the cell's icon id, 0 for none
  int32_t buttonIconId;
  // Asks for the text beside a value icon; without it a matching icon replaces the text.
  bool textWanted;
};

class XiBrColumnCellTest : public XiBrColumnTest, public ::testing::WithParamInterface<CellCase> {};

// The conditions are evaluated for the row: Id > 1 fails on row 0 (Id 1) and holds on row 1 (Id
// 2). An item without a condition holds for every row, so in the case of two colour items the
// first one wins and the second's back colour 2 is not used. Computed values follow the row too:
// Id * 10 on row 2 is 30, and Id * 100 on row 1 is 200. In the picture ZZ9.99 the places a Z
// leaves unfilled become blanks, so 2 is shown as "  2.00".
const CellCase kCellCases[] = {
    {"AColourItemColoursTheRowsForWhichItsConditionHolds",
     "Column { Value( Customers.Name ) Color { Condition( Customers.Id > 1 ) Fore( 255 ) Back( 65280 ) } }", 1,
     "Blaise", 255, 65280, 0, 0, false},
    {"AColourItemLeavesTheOtherRows",
     "Column { Value( Customers.Name ) Color { Condition( Customers.Id > 1 ) Fore( 255 ) Back( 65280 ) } }", 0, "Ada",
     0, 0, 0, 0, false},
    {"OnlyTheFirstColourItemThatHoldsApplies",
     "Column { Value( Customers.Name ) Color { Fore( 255 ) } Color { Fore( 1 ) Back( 2 ) } }", 0, "Ada", 255, 0, 0, 0,
     false},
    {"AColourMayBeComputedFromTheRow", "Column { Value( Customers.Name ) Color { Back( Customers.Id * 10 ) } }", 2,
     "Carl", 0, 30, 0, 0, false},
    {"AMatchingValueIconShowsTheIconAlone",
     "Column { Value( Customers.City ) ValueIcon { Icon( 5 ) Value( \"London\" ) } }", 0, "", 0, 0, 5, 0, false},
    {"AMatchingValueIconShowsTheTextBesideItWhenTheListAsks",
     "Column { Value( Customers.City ) ValueIcon { Icon( 5 ) Value( \"London\" ) } }", 0, "London", 0, 0, 5, 0, true},
    {"AValueWithoutAnIconShowsItsText",
     "Column { Value( Customers.City ) ValueIcon { Icon( 5 ) Value( \"London\" ) } }", 1, "Clermont", 0, 0, 0, 0,
     false},
    {"WithAFullButtonTheValueIconGoesToTheButton",
     "Column { Value( Customers.City ) Button { Kind( Full ) } ValueIcon { Icon( 5 ) Value( \"London\" ) } }", 0, "", 0,
     0, 0, 5, false},
    {"AButtonIconAboveZeroIsTheButtonsIcon", "Column { Value( Customers.Name ) Button { Kind( Plain ) Icon( 8 ) } }",
     0, "Ada", 0, 0, 0, 8, false},
    {"AButtonIconOfZeroShowsNoImage", "Column { Value( Customers.Name ) Button { Kind( Plain ) Icon( 0 ) } }", 0, "Ada",
     0, 0, 0, 0, false},
    {"AnExpressionBitmapShowsItsIconWhereItsConditionHolds",
     "Column { Value( Customers.Name ) ExpressionBitmap { Icon( 9 ) Condition( Customers.Id == 2 ) } }", 1, "Blaise", 0,
     0, 9, 0, false},
    {"AnExpressionBitmapShowsNothingElsewhere",
     "Column { Value( Customers.Name ) ExpressionBitmap { Icon( 9 ) Condition( Customers.Id == 2 ) } }", 2, "Carl", 0,
     0, 0, 0, false},
    {"ARecordOfUnknownIndexTakesTheOddRowsColour",
     "Column { Value( Customers.Name ) EvenRows( 100 ) OddRows( 200 ) }", 0, "Ada", 0, 200, 0, 0, false},
    {"AnUnboundExpressionShowsItsValue", "Column { Value( Customers.Id * 100 ) }", 1, "200", 0, 0, 0, 0, false},
    {"APictureShowsTheValueLaidIntoIt", "Column { Value( Customers.Id ) Picture( \"ZZ9.99\" ) }", 1, "  2.00", 0, 0,
     0, 0, false},
};

// The report is checked before the cell, so a column text that was not understood fails there and
// not as a puzzling difference in colour or icon.
TEST_P(XiBrColumnCellTest, Filled) {
  const CellCase& c = GetParam();
  OpenShop(c.columns);
  ASSERT_EQ(Reported(), "");
  const XiCellRequest request = Cell(c.row, 0, c.textWanted);
  EXPECT_EQ(std::string(request.text.GetText()), c.text);
  EXPECT_EQ(request.color.Value(), c.color);
  EXPECT_EQ(request.backColor.Value(), c.backColor);
  // The request has two icon places: word for the cell itself and secondWord for its button. A
  // value icon moves from the first to the second when the button is a full one.
  EXPECT_EQ(request.word, c.iconId);
  EXPECT_EQ(request.secondWord, c.buttonIconId);
}

// A new entry in the table is enough to add a test, named after the entry.
INSTANTIATE_TEST_SUITE_P(Columns, XiBrColumnCellTest, ::testing::ValuesIn(kCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ButtonCase {
  // The keyword is both pasted into the column's text and used as the test's name.
  const char* kind;
  int32_t answer;
};

class XiBrColumnButtonKindTest : public XiBrColumnTest, public ::testing::WithParamInterface<ButtonCase> {};

// The cell button's keywords give the kinds 1, 2 and 3 in this order.
const ButtonCase kButtonCases[] = {{"Plain", 1}, {"Side", 2}, {"Full", 3}};

TEST_P(XiBrColumnButtonKindTest, TheRequestCarriesTheKindAndTheFlag) {
  OpenShop(std::string("Column { Value( Customers.Name ) Button { Kind( ") + GetParam().kind + " ) Flag( False ) } }");
  EXPECT_EQ(Reported(), "");
  const XiCellRequest request = Cell(0, 0);
  // The kind travels in the request's alignment member. The number has to agree with
  // GetButtonKind, so the order of the keywords is part of the contract.
  EXPECT_EQ(request.alignment, GetParam().answer);
  EXPECT_EQ(request.flag, 0);
  EXPECT_EQ(Shown(0).GetButtonKind(), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Columns, XiBrColumnButtonKindTest, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.kind); });

struct ReadingCase {
  const char* name;
  const char* columns;
  // Searched for as plain text, so the number must not occur in the report for another reason.
  const char* reported; //!< a part of the reported text, reported once
};

class XiBrColumnReadingTest : public XiBrColumnTest, public ::testing::WithParamInterface<ReadingCase> {};

// Each entry holds one mistake that is reported while the column lives on. In the validation block
// reading stops at the first stray child, so the second one adds no further report.
const ReadingCase kReadingCases[] = {
    {"AnUnknownButtonKindIsAnInvalidValue", "Column { Value( Customers.Name ) Button { Kind( Odd ) } }", "602"},
    {"AStrayButtonSettingIsUnexpected", "Column { Value( Customers.Name ) Button { Stray( 1 ) } }", "618"},
    {"AValidationBlockEndsAtItsFirstStrayChild",
     "Column { Value( Customers.Name ) Validation { Stray( 1 ) Stray( 2 ) OldValue( x ) } }", "618"},
    {"ASortFieldTheViewDoesNotHoldIsReported", "Column { Value( Customers.Name ) SortField( Customers.Age ) }",
     "2028"},
    {"AnUnknownTypeNameIsAnInvalidValue", "Column { Value( Customers.Name ) Type( NoSuchDomain ) }", "602"},
    {"ACellButtonOnAColumnWhoseCellsTakeNoFocusIsReported",
     "Column { Value( Customers.Name ) NoFocus( True ) Button { Kind( Plain ) } }", "779"},
};

TEST_P(XiBrColumnReadingTest, Reported) {
  OpenShop(GetParam().columns);
  const std::string reported = Reported();
  const size_t at = reported.find(GetParam().reported);
  EXPECT_NE(at, std::string::npos) << reported;
  // Searches again just behind the first find. If nothing was found, npos + 1 wraps to 0 and the
  // search repeats from the start without a find, so only the expectation above fails.
  EXPECT_EQ(reported.find(GetParam().reported, at + 1), std::string::npos) << "reported once: " << reported;
  // The column stays and shows its values.
  EXPECT_EQ(std::string(Cell(0, 0).text.GetText()), "Ada");
}

INSTANTIATE_TEST_SUITE_P(Columns, XiBrColumnReadingTest, ::testing::ValuesIn(kReadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrColumnTest, AColumnTakesTheFrameworkColumnsOwnProperties) {
  OpenShop("Column { Value( Customers.Name ) NoFocus( True ) Width( 12 ) } Column { Value( Customers.City ) }");
  EXPECT_EQ(Reported(), "") << "no property of the framework column is unexpected";
  // The property sets one attribute bit; the second column, which does not name the property, must
  // keep it clear.
  EXPECT_TRUE(Shown(0).HasAttribute(0x4000)) << "its cells take no focus";
  EXPECT_FALSE(Shown(1).HasAttribute(0x4000));
}

TEST_F(XiBrColumnTest, AHeadingGivesTheWidthOnlyToAColumnGivenNone) {
  OpenShop("Column { Value( Customers.Id * 2 ) Width( 20 ) } Column { Value( Customers.Id * 3 ) Width( 20 ) "
           "Text( \"Ab\" ) } Column { Value( Customers.Id * 4 ) Text( \"Ab\" ) }");
  ASSERT_EQ(Reported(), "");
  // Guards the three array accesses that follow.
  ASSERT_GE(Lm()->nbr_columns, 3);
  EXPECT_EQ(Lm()->columns[1]->width, Lm()->columns[0]->width) << "the width given stays";
  // The heading "Ab" has two characters, so the column without a width of its own becomes 16
  // pixels wide. The second column has the same heading but keeps its given width of 20, as wide
  // as the first column without a heading.
  EXPECT_EQ(Lm()->columns[2]->width, 2 * 8) << "eight pixels a heading character";
}

TEST_F(XiBrColumnTest, ASortFieldOfTheViewMakesASortableColumn) {
  // Sortable alone is not enough. An expression is not bound to a field, even when it uses one
  // such as Customers.Id, so the column needs a sort field to have something to sort by.
  OpenShop("Column { Value( Customers.Id * 2 ) Sortable( True ) SortField( Customers.Name ) } "
           "Column { Value( Customers.Id * 3 ) Sortable( True ) }");
  EXPECT_EQ(Reported(), "");
  EXPECT_TRUE(Shown(0).IsSortable());
  EXPECT_EQ(Shown(0).SortFieldCount(), 1);
  EXPECT_FALSE(Shown(1).IsSortable()) << "nothing to sort by";
}

TEST_F(XiBrColumnTest, TheCellButtonRunsItsActionsInTheListsContext) {
  OpenShop("Column { Value( Customers.Name ) Button { Kind( Side ) Keys( True ) Actions { Status( 0 ) } } }");
  EXPECT_TRUE(Shown(0).ButtonKeysPressIt());
  // The counter is static and shared by all tests that run the action, so only the difference
  // counts, not its value.
  const int32_t before = actiontest::StatusActionImp::Executions();
  Shown(0).RunButtonAction();
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), before + 1);
}

TEST_F(XiBrColumnTest, AValidationBlockGivesTheActionsAndTheOldValuesVariable) {
  // EmptyIsNull is set to False so that the last expectation tells whether an empty text is kept
  // as text instead of being stored as null.
  OpenShop("Column { Value( Customers.Name ) EmptyIsNull( False ) Validation { Actions { Status( 0 ) } OldValue( x ) } }");
  EXPECT_TRUE(Shown(0).HasValidationActions());
  EXPECT_TRUE(Shown(0).HasValueVariable());
  EXPECT_FALSE(Shown(0).EmptyTextStoresNull());
}

TEST_F(XiBrColumnTest, AShownCopySharesItsDefinitionsItems) {
  OpenShop("Column { Value( Customers.Name ) Color { Fore( 255 ) } Font { Definition { Size( 12 ) } } "
           "ValueIcon { Icon( 1 ) } }");
  // The list holds a definition and, apart from it, the shown column made from it.
  XiBrColumnImp& definition = List().ColumnDefinitionAt(0);
  ASSERT_EQ(Shown(0).ColorItemCount(), 1);
  // Compares addresses: both columns hold the same item, not equal copies, so a change to an item
  // made through one is seen through the other.
  EXPECT_EQ(Shown(0).ColorItemAt(0).Get(), definition.ColorItemAt(0).Get());
  EXPECT_EQ(Shown(0).FontItemCount(), 1);
  EXPECT_EQ(Shown(0).ValueListCount(), 1);
}

TEST_F(XiBrColumnTest, AFontItemThatHoldsGivesTheCellItsFont) {
  OpenShop("Column { Value( Customers.Name ) Font { Condition( Customers.Id == 1 ) Definition { Size( 14 ) } } }");
  // The condition Id == 1 holds for row 0 only, so row 1 must leave the flag clear and keep the
  // list's font.
  EXPECT_EQ(Cell(0, 0).fontGiven, 1);
  EXPECT_EQ(Cell(1, 0).fontGiven, 0);
}

TEST_F(XiBrColumnTest, TheEvenRowColourGoesToRecordsOfEvenIndex) {
  OpenShop("Column { Value( Customers.Name ) EvenRows( 100 ) OddRows( 200 ) }");
  for (int32_t row = 0; row < 3; ++row) {
    XiBrListRow* record = List().RecordAtRow(row);
    ASSERT_NE(record, nullptr);
    // The index is set by hand because a record whose index is not known takes the odd rows'
    // colour, whatever row it stands in. Counting starts at 0: rows 0 and 2 get 100, row 1 gets
    // 200.
    record->index = row;
    EXPECT_EQ(Cell(row, 0).backColor.Value(), row % 2 == 0 ? 100u : 200u) << row;
  }
}

TEST_F(XiBrColumnTest, TheNewRowLineShowsItsTextAndColourEvenInABoundColumn) {
  OpenShop("Column { Value( Customers.Name ) NewRowText( \"<new>\" ) NewRowBack( 77 ) }");
  // Row 0 is Ada's record, yet the flag for the new-row line makes the column answer with its own
  // text in place of the bound value.
  const XiCellRequest request = Cell(0, 0, false, true);
  EXPECT_EQ(std::string(request.text.GetText()), "<new>");
  EXPECT_EQ(request.backColor.Value(), 77u);
}

TEST_F(XiBrColumnTest, TheSecondTextIsEvaluatedForTheRow) {
  OpenShop("Column { Value( Customers.Name ) SecondText( Customers.City ) }");
  // The second text comes from the same record as the cell: row 2 is Carl of Brunswick.
  EXPECT_EQ(std::string(Cell(2, 0).secondText.GetText()), "Brunswick");
}

TEST_F(XiBrColumnTest, ATextOfVariableLengthSetsTheRequestsLength) {
  OpenShop("Column { Value( Customers.Name ) } Column { Value( Customers.Id ) }");
  // The six characters of the value replace the 99 on offer, because the length of such a text
  // varies from row to row.
  EXPECT_EQ(Cell(1, 0).maximumLength, 6) << "Blaise";
  EXPECT_EQ(Cell(1, 1).maximumLength, 99) << "a LongInt field keeps the offered length";
}

TEST_F(XiBrColumnTest, ADefinitionThatIsNotOpenAnswersNothing) {
  OpenShop("Column { Value( Customers.Name ) Color { Fore( 255 ) } }");
  XiCellRequest request;
  // Goes to the definition itself, since a request through the list is answered by the shown
  // column.
  List().ColumnDefinitionAt(0).FillCell(request, *List().RecordAtRow(0));
  EXPECT_EQ(std::string(request.text.GetText()), "");
  // The colour item has no condition, so an open column would have answered 255 here.
  EXPECT_EQ(request.color.Value(), 0u);
}

//! A column that counts its redraws.
class RedrawCountingColumn : public XiBrColumnImp {
public:
  // Counts the call and passes it on, so the column still behaves like its base class.
  void Redraw(const XiRect& rect) override {
    ++redraws;
    XiBrColumnImp::Redraw(rect);
  }
  int32_t redraws = 0;
};

// A column that is not open cannot answer a cell, but it remembers that it was asked and makes up
// for it with a redraw when it opens. Two columns differ only in whether they were asked, and this
// shows that the redraw depends on the request and not on opening.
TEST_F(XiBrColumnTest, ACellAskedForBeforeOpeningIsAnsweredByOneRedrawAtOpening) {
  OpenShop("Column { Value( Customers.Name ) }");
  const XiHandle<RedrawCountingColumn> asked(new RedrawCountingColumn());
  const XiHandle<RedrawCountingColumn> unasked(new RedrawCountingColumn());
  // Gives the column its list without opening it.
  asked->SetList(&List());
  unasked->SetList(&List());
  XiCellRequest request;
  // A marker text: had the column touched the request, even to clear it, the marker would be gone.
  request.text = XiString("offered");
  asked->FillCell(request, *List().RecordAtRow(0));
  EXPECT_STREQ(request.text.GetText(), "offered") << "the request stays as the list made it";
  asked->Open();
  unasked->Open();
  EXPECT_EQ(asked->redraws, 1);
  EXPECT_EQ(unasked->redraws, 0) << "no cell was asked for before opening";
  // The second opening finds the debt paid, so the count stays at 1.
  asked->Open();
  EXPECT_EQ(asked->redraws, 1) << "the redraw is owed once";
}

TEST_F(XiBrColumnTest, StoringIntoTheCurrentRecordStoresIntoTheCurrentRow) {
  OpenShop("Column { Value( Customers.Name ) }");
  // The row has to be current before the value is stored, because only then does the record stand
  // for the current row as well.
  List().SetCurrentRowByIndex(1);
  XiBrListRow* record = List().GetCurrentRecord();
  ASSERT_NE(record, nullptr);
  Shown(0).StoreValue(*record, XiValue::InitFromText("Zed"));
  // The value lives in two places, the list's record, from which the cell is filled, and the
  // current row group. Both are read back, as a store into only one would let the display and the
  // data drift apart.
  EXPECT_EQ(std::string(Cell(1, 0).text.GetText()), "Zed");
  const XiDbColumn current = List().GetCurrentRowGroup()->GetColumn(*Shown(0).GetFieldPosition());
  EXPECT_EQ(std::string(current->GetValue().AsString().GetText()), "Zed");
}

TEST_F(XiBrColumnTest, ACellMenuOrTheListsAnswersTheContextMenuKey) {
  // The first column has a menu of its own. The second has none, so its key press is answered by
  // the list's menu.
  OpenShop("PopupMenu( ListMenu ) Column { Value( Customers.Name ) CellMenu( CellMenu ) HeadingMenu( HeadMenu ) } "
           "Column { Value( Customers.City ) }");
  EXPECT_EQ(std::string(Shown(0).GetCellMenuName().GetText()), "CellMenu");
  EXPECT_EQ(std::string(Shown(0).GetHeadingMenuName().GetText()), "HeadMenu");
  EXPECT_EQ(std::string(List().GetPopupMenuName().GetText()), "ListMenu");
  EXPECT_TRUE(Shown(0).ShowPopupMenu());
  EXPECT_TRUE(Shown(1).ShowPopupMenu()) << "the list's menu";
}

TEST_F(XiBrColumnTest, AListWithoutAMenuAnswersAsItsInterface) {
  OpenShop("Column { Value( Customers.Name ) }");
  // The answer is compared with the interface's own, whatever that is: a column without a menu
  // passes the key to the list, and a list without one passes it to the interface.
  EXPECT_EQ(List().ShowPopupMenu(), window_->GetInterface()->ShowPopupMenu());
  EXPECT_EQ(Shown(0).ShowPopupMenu(), window_->GetInterface()->ShowPopupMenu());
}

TEST_F(XiBrColumnTest, ATemplateGivenByAVariableLaysTheValuesOutAgainWhenTheVariableChanges) {
  // The plain pointer is kept so that the value can be changed later; the variable itself is
  // handed to the application's context before the list opens, where the column's template finds
  // it.
  auto* mask = new actiontest::TestVariable("Mask", TypeOfCode(XiTypeCode::VarString));
  mask->SetValue(XiValue::InitFromText("A-AAAAA"));
  ASSERT_TRUE(application_->GetContext()->AddVariable(XiResVariable(mask)));
  OpenShop("Column { Value( Customers.Name ) Template( Mask ) } Column { Value( Customers.City ) }");
  ASSERT_EQ(Reported(), "");
  // Copied at once into a string of its own, because the request it comes from is a temporary.
  const std::string before = Cell(1, 0).text.GetText();
  mask->SetValue(XiValue::InitFromText("AA-AAAA"));
  // Names the variables that changed; changing the value alone is not what lays the cells out
  // again.
  XiVariableList changes;
  changes.Append(XiVariable(mask));
  static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).Refresh(changes);
  const std::string after = Cell(1, 0).text.GetText();
  // Each A takes one letter and the dash is put in between. A-AAAAA splits the six letters of
  // Blaise one and five, and AA-AAAA splits them two and four.
  EXPECT_EQ(before, "B-laise");
  EXPECT_EQ(after, "Bl-aise") << "the column's template follows its variable";
}

TEST_F(XiBrColumnTest, AHeadingOfAVariableIsSetAtOpeningAndAgainWhenTheVariableChanges) {
  auto* title = new actiontest::TestVariable("Title", TypeOfCode(XiTypeCode::VarString));
  title->SetValue(XiValue::InitFromText("Before"));
  ASSERT_TRUE(application_->GetContext()->AddVariable(XiResVariable(title)));
  // One heading comes from a variable and one is a constant, so the refresh must change the first
  // and leave the second as it is.
  OpenShop("Column { Value( Customers.Name ) Text( Title ) } Column { Value( Customers.City ) Text( \"Town\" ) }");
  EXPECT_EQ(Reported(), "");
  EXPECT_STREQ(Shown(0).GetHeading().GetText(), "Before");
  EXPECT_STREQ(Shown(1).GetHeading().GetText(), "Town");
  title->SetValue(XiValue::InitFromText("After"));
  XiVariableList changes;
  changes.Append(XiVariable(title));
  // The refresh enters at the window's interface and has to reach the column from there.
  static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).Refresh(changes);
  EXPECT_STREQ(Shown(0).GetHeading().GetText(), "After");
  EXPECT_STREQ(Shown(1).GetHeading().GetText(), "Town");
}

TEST_F(XiBrColumnTest, AColumnOfAWriteProtectedDatabaseStaysReadOnly) {
  // The protection is set before the list opens, so the column meets it from the start.
  shop_->SetWriteProtected(true);
  OpenShop("Column { Value( Customers.Name ) ReadOnly( False ) } Column { Value( Customers.Id * 2 ) }");
  // The protection outweighs the column's own ReadOnly( False ).
  EXPECT_TRUE(Shown(0).IsReadOnly());
  Shown(0).SetReadOnly(false);
  EXPECT_TRUE(Shown(0).IsReadOnly()) << "asking for writing does not lift the protection";
  EXPECT_FALSE(Shown(1).IsReadOnly()) << "an expression of no row is not protected";
}

TEST_F(XiBrColumnTest, TheReadOnlyStateFollowsItsExpression) {
  OpenShop("Column { Value( Customers.Name ) ReadOnly( True ) } Column { Value( Customers.City ) }");
  EXPECT_TRUE(Shown(0).IsReadOnly());
  EXPECT_FALSE(Shown(1).IsReadOnly());
  // In a database open to writing the call does lift the read-only state, unlike on a protected
  // one.
  Shown(0).SetReadOnly(false);
  EXPECT_FALSE(Shown(0).IsReadOnly());
}

TEST_F(XiBrColumnTest, AColourItemsBackColourIsPaintedBehindTheCell) {
  OpenShop("Column { Value( Customers.Name ) Color { Condition( Customers.Id == 3 ) Back( 16711680 ) } }");
  QWidget* host = XinWindowHostGet(xi_get_window(window_->GetInterface()->GetXiObject()), nullptr);
  ASSERT_NE(host, nullptr);
  // Paints the window now, so that the picture taken next shows the opened list.
  host->repaint();
  const QImage shown = host->grab().toImage();
  LM_RECORD* lm = Lm();
  // Right of the short texts of the second row (plain) and the third (coloured), inside the list's
  // right edge (the column reaches past it); the first row is the current one, drawn selected.
  XinRect plain{}, coloured{};
  (void)lm_get_cell_rect(&plain, lm, 1, 0, 0, 1);
  (void)lm_get_cell_rect(&coloured, lm, 2, 0, 0, 1);
  // Samples twelve pixels left of the list's edge and three below the cell's top, where the short
  // names do not reach.
  const QRgb plainBack = shown.pixel(lm->right - 12, plain.top + 3);
  const QRgb colouredBack = shown.pixel(lm->right - 12, coloured.top + 3);
  // The mask drops the alpha byte, which the list's colours do not carry.
  EXPECT_EQ(plainBack & 0xFFFFFF, uint32_t(XinColorSystemGet(1)) & 0xFFFFFF);
  // 16711680 is 0xFF0000 in hexadecimal, the back colour given in the column's text.
  EXPECT_EQ(colouredBack & 0xFFFFFF, 0xFF0000u);
}

TEST_F(XiBrColumnTest, AColumnDescribesItsIdHeadingAndWhatItShows) {
  OpenShop("Column { Id( 41 ) Value( Customers.Name ) Text( \"Who\" ) } Column { Id( 42 ) RowNumber( True ) } "
           "Column { Id( 43 ) Value( Customers.Id * 2 ) }");
  using Log = std::vector<std::string>;
  // Each entry is a property's id followed by its value, in the order written. What differs is the
  // end: a bound column names its field without the table, a row-number column writes 3037 instead
  // of 3022, and an expression column writes the expression's source text. A column without a
  // heading still writes an empty one.
  const Log expected[] = {
      {"begin 1050", "value 41", "begin 1758", "value TRUE", "begin 1065", "value Who",
       "begin 3022", "value Name"},
      {"begin 1050", "value 42", "begin 1758", "value TRUE", "begin 1065", "value ",
       "begin 3037", "value TRUE"},
      {"begin 1050", "value 43", "begin 1758", "value TRUE", "begin 1065", "value ",
       "begin 3022", "value Customers.Id * 2"},
  };
  for (int32_t index = 0; index < 3; ++index) {
    // A new writer for each column keeps the logs from running together.
    runtimetest::LoggingWriter writer;
    EXPECT_TRUE(Shown(index).WriteDescription(writer));
    EXPECT_EQ(writer.log, expected[index]) << index;
  }
}

TEST_F(XiBrColumnTest, AFieldWhoseDomainHasAPictureShowsItsValuesThroughIt) {
  const XiHandle<XiDbValidateDefPictureImp> picture(new XiDbValidateDefPictureImp());
  picture->SetText(XiString("ZZ9.99"));
  // The field's type must be a domain for this cast. The validation is put into the domain, not
  // the column, and before the list opens.
  auto& domain = static_cast<XiDbDomainImp&>(*customers_->FindField(XiString("Id"))->GetType());
  domain.SetValidation(XiDbValidateDef(picture.Get()));
  OpenShop("Column { Value( Customers.Id ) } Column { Value( Customers.Name ) }");
  // The column names no picture of its own, yet 2 is laid out through the domain's.
  EXPECT_STREQ(Cell(1, 0).text.GetText(), "  2.00");
  // The column hands out the domain's own validation object, not a copy of it.
  EXPECT_EQ(Shown(0).GetDisplayValidation().Get(), picture.Get());
  EXPECT_FALSE(Shown(1).GetDisplayValidation()) << "a domain without a validation gives none";
  Shown(0).ChangeFormat(XiDbValidateFormat());
  // No editor was set by the test; the change of format makes one, for which the column needs a
  // validation. The second column has none and stays without an editor.
  EXPECT_TRUE(Shown(0).GetCurrentEditor()) << "made from the validation for the new format";
  Shown(1).ChangeFormat(XiDbValidateFormat());
  EXPECT_FALSE(Shown(1).GetCurrentEditor());
}

TEST_F(XiBrColumnTest, ARightClickOnACellWithACellMenuMakesItsRowCurrent) {
  OpenShop("Column { Value( Customers.Name ) CellMenu( Cells ) } Column { Value( Customers.City ) }");
  // Starts from row 0, so that a move to row 2 can be seen.
  List().SetCurrentRowByIndex(0);
  XiPointEvent event = InCell(2, 1);
  Shown(1).OnContextClick(event); // no cell menu: the list's click, which moves nothing
  EXPECT_EQ(List().GetCurrentRecord(), List().RecordAtRow(0));
  event = InCell(2, 0);
  Shown(0).OnContextClick(event);
  EXPECT_EQ(List().GetCurrentRecord(), List().RecordAtRow(2));
  // The point now lies below the three rows. Such a click finds no row, so the current one stays
  // as the last click left it.
  event.point.v += 200; // below the last row
  Shown(0).OnContextClick(event);
  EXPECT_EQ(List().GetCurrentRecord(), List().RecordAtRow(2));
}

TEST_F(XiBrColumnTest, ARightClickOnAnotherRowMovesTheFocusIntoItsCellBeforeTheMenu) {
  OpenShop("Column { Value( Customers.Name ) CellMenu( Cells ) } Column { Value( Customers.City ) }");
  List().SetCurrentRowByIndex(0);
  XiPointEvent event = InCell(2, 0);
  // The focus is moved before the menu, so what the menu starts acts on the clicked cell and not
  // on the one that had the focus before.
  Shown(0).OnContextClick(event);
  const XiControl focus = window_->GetInterface()->GetFocusControl();
  // The kind is checked before the cast below relies on it.
  ASSERT_TRUE(focus && focus->IsKindOf(XiCellImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiCellImp&>(*focus).GetRowNumber(), 2);
  // The focused cell must belong to this list, which is told by the parent's id.
  EXPECT_EQ(focus->GetParent()->GetId(), List().GetId());
  EXPECT_EQ(List().GetCurrentRecord(), List().RecordAtRow(2));
}

// ---- the column's hook

TEST_F(XiBrColumnTest, AColumnsHookBindsOpensAndRefreshesItsColumnAlone) {
  auto* title = new actiontest::TestVariable("Title", TypeOfCode(XiTypeCode::VarString));
  title->SetValue(XiValue::InitFromText("Before"));
  ASSERT_TRUE(application_->GetContext()->AddVariable(XiResVariable(title)));
  OpenShop("Column { Id( 41 ) Value( Customers.Name ) Text( Title ) Color { Fore( 255 ) } Hidden( True ) } "
           "Column { Id( 42 ) Value( Customers.City ) }");
  ASSERT_EQ(Reported(), "");
  // Only the second column is shown, so Shown(0) below is the city's column.
  ASSERT_EQ(List().ChildCount(), 1) << "the first column is not shown";
  // A copy of the column's definition starts unbound: the list has not bound or opened it.
  const XiHandle<XiBrColumnImp> definition = List().FindColumnById(41);
  ASSERT_TRUE(definition);
  // The copy is not among the list's children, so whatever happens to it next comes through its
  // hook alone.
  const XiHandle<XiBrColumnImp> copy = definition->Clone();
  ASSERT_FALSE(copy->IsOpened());
  const XiBrHook hook = XiBrHookImp::Of(*copy);
  ASSERT_TRUE(hook);
  EXPECT_TRUE(hook->IsKindOf(XiBrColumnHookImp::StaticClassId()));
  EXPECT_TRUE(hook->IsKindOf(XiBrHookImp::StaticClassId()));
  // Binding comes before opening: the heading is an expression over the variable Title, which has
  // to be found in the context before its value can be read.
  hook->Bind(*List().GetContext());
  hook->Open();
  EXPECT_TRUE(copy->IsOpened());
  EXPECT_STREQ(copy->GetHeading().GetText(), "Before");
  title->SetValue(XiValue::InitFromText("After"));
  XiVariableList changes;
  changes.Append(XiVariable(title));
  // Only the copy's hook hears of the change; the window's refresh is not used.
  hook->Refresh(changes);
  EXPECT_STREQ(copy->GetHeading().GetText(), "After");
  // This column was given no text, so its heading is the name of its field.
  EXPECT_STREQ(Shown(0).GetHeading().GetText(), "City") << "the shown column heard nothing";
  // Bound in the list's row scope: the copy's colour item holds for the rows.
  List().AddChild(XiControl(copy.Get()));
  browsertest::Pump();
  ASSERT_EQ(List().ChildCount(), 2);
  // The added copy is the second child, hence column 1. Its colour item has no condition and
  // applies to the first row as well.
  EXPECT_EQ(Cell(0, 1).color.Value(), 255u);
  EXPECT_STREQ(Cell(0, 1).text.GetText(), "Ada");
}

TEST_F(XiBrColumnTest, ANewDisplayFormatReachesTheColumnsThroughTheWindowsHook) {
  const XiHandle<XiDbValidateDefPictureImp> picture(new XiDbValidateDefPictureImp());
  picture->SetText(XiString("ZZ9.99"));
  auto& domain = static_cast<XiDbDomainImp&>(*customers_->FindField(XiString("Id"))->GetType());
  // The validation must be in the domain before the list opens for the column to edit through it.
  domain.SetValidation(XiDbValidateDef(picture.Get()));
  OpenShop("Column { Value( Customers.Id ) } Column { Value( Customers.Name ) }");
  const XiBrHook windowHook = XiBrHookImp::Of(*window_->GetInterface());
  ASSERT_TRUE(windowHook);
  // No cell is edited: a column makes its editor from its validation for the new format.
  Shown(0).SetCurrentEditor(XiDbValidate());
  Shown(1).SetCurrentEditor(XiDbValidate());
  // The hook takes any object, so the columns must tell by its kind whether it is a format. A
  // picture definition is not one.
  windowHook->ChangeFormat(XiHandle<XiImp>(new XiDbValidateDefPictureImp()));
  EXPECT_FALSE(Shown(0).GetCurrentEditor()) << "a format of another kind changes nothing";
  // The format enters at the window's hook and passes down to each column, where only the one with
  // a validation makes an editor.
  windowHook->ChangeFormat(XiHandle<XiImp>(new XiDbValidateFormatImp()));
  EXPECT_TRUE(Shown(0).GetCurrentEditor()) << "the column of the picture's field takes the format";
  EXPECT_FALSE(Shown(1).GetCurrentEditor()) << "a column without a validation has no editor to format";
}

TEST_F(XiBrColumnTest, AColumnsHookWritesTheColumnsDescription) {
  OpenShop("Column { Id( 41 ) Value( Customers.Name ) Text( \"Who\" ) }");
  runtimetest::LoggingWriter direct;
  ASSERT_TRUE(Shown(0).WriteDescription(direct));
  runtimetest::LoggingWriter hooked;
  const XiBrHook hook = XiBrHookImp::Of(Shown(0));
  ASSERT_TRUE(hook);
  // Writes through the hook what the column wrote directly; the two logs must agree entry by
  // entry.
  hook->WriteDescription(hooked);
  EXPECT_EQ(hooked.log, direct.log);
  // Two empty logs would be equal as well, so the comparison alone would prove nothing.
  EXPECT_FALSE(hooked.log.empty());
}

//! Notes(Id, Mood) whose Mood is of a domain with two colour rules: red on green for "sad", blue for any other text.
class XiBrColumnDomainColourTest : public XiBrColumnTest {
protected:
  void AddTables() override {
    // The property tree tells the reader which names the domain's text may use and of what kind
    // each value is. It is built once, by a lambda called on the spot, and kept for all tests of
    // this class.
    static const XiResCompositeProperty definition = [] {
      const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
      const XiResCompositeProperty domain = browsertest::AddCompositeProperty(top, "Domain", 2010);
      browsertest::AddValueProperty(domain, "Name", 2011, XiResKind::Name);
      browsertest::AddValueProperty(domain, "Length", 2013, XiResKind::Short);
      const XiResCompositeProperty rule = browsertest::AddCompositeProperty(domain, "ColourRule", 2233);
      // Without this the domain's text could not give the second ColourRule.
      rule->SetMultiple(true);
      browsertest::AddValueProperty(rule, "Condition", 2234, XiResKind::Expression);
      browsertest::AddValueProperty(rule, "Text", 2235, XiResKind::Expression);
      browsertest::AddValueProperty(rule, "Back", 2236, XiResKind::Expression);
      return top;
    }();
    const XiResource reader = ParseText(definition, "Domain { Name( Mood ) Length( 20 ) ColourRule { Condition( Mood "
                                                    "== \"sad\" ) Text( 255 ) Back( 65280 ) } ColourRule { "
                                                    "Condition( Mood != \"\" ) Text( 16711680 ) } }");
    // Moves the reader onto the domain, which ReadFrom expects to find there.
    ASSERT_TRUE(reader->Next());
    const XiDbDomain mood = XiDbDomainImp::ReadFrom(*reader);
    ASSERT_TRUE(mood);
    notes_ = XiHandle<XiDbCDM2TableImp>(new XiDbCDM2TableImp("Notes", shop_.Get()));
    ASSERT_TRUE(notes_->AddField(dbtest::TypedField({"Id", XiTypeCode::LongInt}), true));
    // The field gets the domain as its type, and this is the way by which the rules reach a column
    // bound to the field.
    ASSERT_TRUE(notes_->AddField(XiDbField(new XiDbFieldImp("Mood", XiValueType(mood.Get()))), true));
    ASSERT_TRUE(notes_->AddKey(dbtest::PrimaryKey(*notes_, {"Id"})));
    ASSERT_TRUE(shop_->AddTable(XiDbTable(notes_.Get())));
  }
  // The table was made with a plain pointer to the database, so the fixture lets go of it before
  // the base tears down the rest.
  void TearDown() override {
    notes_.Clear();
    XiBrColumnTest::TearDown();
  }
  // Each note is stored in a transaction of its own and committed, so it is in the table before
  // the list opens.
  void AddNote(int32_t id, const char* mood) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow row = dbtest::Row(*notes_, {dbtest::Long(id), dbtest::Text(mood)});
    ASSERT_TRUE(notes_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }

  XiHandle<XiDbCDM2TableImp> notes_;
};

TEST_F(XiBrColumnDomainColourTest, TheDomainsColourRulesColourTheCellsOfAColumnWithoutItsOwnItems) {
  AddNote(1, "sad");
  AddNote(2, "glad");
  AddNote(3, "");
  // The first column relies on the domain's rules; the second has a colour item of its own, though
  // its field has no rules to compete with.
  Open("Table( Shop.Notes ) Column { Value( Notes.Mood ) } "
       "Column { Value( Notes.Id ) Color { Condition( Notes.Id > 0 ) Fore( 99 ) } }");
  ASSERT_EQ(Reported(), "");
  EXPECT_EQ(Shown(0).ColorItemCount(), 2) << "one item per rule";
  // The text "sad" meets both conditions, as it is also not empty, and the first rule wins with
  // 255 on 65280. "glad" meets only the second, which gives a text colour but no back colour. The
  // empty text meets neither, so both stay 0.
  const struct {
    int32_t row;
    uint32_t text, back;
  } cases[] = {{0, 255, 65280}, {1, 16711680, 0}, {2, 0, 0}};
  for (const auto& expected : cases) {
    const XiCellRequest cell = Cell(expected.row, 0);
    EXPECT_EQ(cell.color.Value(), expected.text) << "row " << expected.row;
    EXPECT_EQ(cell.backColor.Value(), expected.back) << "row " << expected.row;
  }
  EXPECT_EQ(Shown(1).ColorItemCount(), 1) << "a column of its own items takes no rules";
}

} // namespace

} // namespace XiBrColumnTest
