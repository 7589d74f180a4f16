// The run-time list over a file database's table: a window resource with a
// list of resource-defined columns is read, opened offscreen, and its rows are
// what the list manager shows of the view, in the view's order; the table's
// changes reach the rows; reading errors are reported on the resource.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "resources/nodes/XiErrorReference.h"
#include "resources/tests/ResTestSupport.h"

namespace xibrlisttest {

namespace {

using listtest::Rows;

// The suite of the plain tests and the base of the parameterised ones below, so they share one way
// to fill, open and read the list.
class XiBrListTest : public listtest::ListTest {};

struct ShownCase {
  const char* name;
  const char* list; //!< the list's view and columns
  // One text per row, with the cells joined by "|" in the order of the shown columns.
  Rows rows;
};

class XiBrListShownTest : public XiBrListTest, public ::testing::WithParamInterface<ShownCase> {};

// The columns follow the resource, not the table: the inline view puts City before Name and the
// rows read "London|Ada". Value expressions use the view's name, or the record name where one is
// given, to reach the row.
const ShownCase kShownCases[] = {
    {"TheTableNameBindsTheListAndItsRowsComeInKeyOrder",
     "Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) }",
     {"Ada|London", "Blaise|Clermont", "Carl|Brunswick"}},
    {"AnInlineViewBindsTheList",
     "View { Name( Clients ) Table( Shop.Customers ) } Column { Value( Clients.City ) } Column { Value( Clients.Name ) }",
     {"London|Ada", "Clermont|Blaise", "Brunswick|Carl"}},
    {"TheRecordNameNamesTheRowOfTheColumns",
     "Table( Shop.Customers ) RecordName( Client ) Column { Value( Client.Name ) }", {"Ada", "Blaise", "Carl"}},
    {"AValueExpressionIsEvaluatedForEveryRow",
     "Table( Shop.Customers ) Column { Value( Customers.Name + \" of \" + Customers.City ) }",
     {"Ada of London", "Blaise of Clermont", "Carl of Brunswick"}},
    {"ARowNumberColumnNumbersTheRowsFromOne",
     "Table( Shop.Customers ) Column { RowNumber( True ) } Column { Value( Customers.Name ) }",
     {"1|Ada", "2|Blaise", "3|Carl"}},
    {"AHiddenColumnIsNotShown",
     "Table( Shop.Customers ) Column { Value( Customers.Name ) Hidden( True ) } Column { Value( Customers.City ) }",
     {"London", "Clermont", "Brunswick"}},
};

// The records go in as 3, 1, 2, so the expected order can only come from the key and not from the
// order of insertion.
TEST_P(XiBrListShownTest, RowsShown) {
  Insert(3, "Carl", "Brunswick");
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open(GetParam().list);
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Shown(), GetParam().rows);
}

// The case names become part of the test names, for which GoogleTest accepts letters, digits and
// underscores; they must also be unique in the suite.
INSTANTIATE_TEST_SUITE_P(Lists, XiBrListShownTest, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A list keeps its column definitions apart from the columns it shows. FindColumnById finds the
// definition and FindChildById the shown column of the same id, so removing the latter leaves the
// definition to make a new column from.
TEST_F(XiBrListTest, AColumnAddedToAnOpenListShowsItsCells) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Name ) } Column { Id( 32 ) Value( Customers.City ) }");
  const XiHandle<XiBrColumnImp> definition = List().FindColumnById(32);
  ASSERT_TRUE(definition);
  XiBrListImp::RemoveShownColumn(List().FindChildById(32));
  ASSERT_EQ(Shown(), (Rows{"Ada", "Blaise"}));
  // A clone is added, not the definition itself, so the list keeps its definition separate from
  // the column shown.
  List().AddChild(XiControl(definition->Clone().Get()));
  browsertest::Pump();
  EXPECT_EQ(Shown(), (Rows{"Ada|London", "Blaise|Clermont"}));
}

// Without records the list holds none either: no rows on the screen, a row count of zero and no
// record kept for drawing.
TEST_F(XiBrListTest, AListOfAnEmptyTableShowsNoRows) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  EXPECT_EQ(Shown(), Rows{});
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_EQ(List().HeldRecordCount(), 0);
}

TEST_F(XiBrListTest, AColumnBoundToAFieldTakesItsNameAsHeadingAndItsWidthFromTheField) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) Text( \"Town\" ) }");
  ASSERT_EQ(List().ChildCount(), 2);
  // The buffer serves both calls, so each heading is compared before the next one overwrites it.
  // The first column has no Text and takes the field's name; the second gives its own and shows
  // "Town" instead of City.
  char heading[64];
  EXPECT_STREQ(lm_get_text(Lm(), heading, sizeof heading, kLmHeadingRow, 0, 0), "Name");
  EXPECT_STREQ(lm_get_text(Lm(), heading, sizeof heading, kLmHeadingRow, 1, 0), "Town");
  EXPECT_EQ(List().ColumnDefinitionCount(), 2);
  EXPECT_TRUE(List().ColumnDefinitionAt(0).IsBoundToField());
}

enum class Change { Insert, Update, Delete };

// This test looks at the drawn pixels: it paints the window offscreen, takes a picture of it and
// compares one point of a row with the system colour.
TEST_F(XiBrListTest, TheRowsAreDrawnOnTheSystemsTextBackground) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  QWidget* host = XinWindowHostGet(xi_get_window(window_->GetInterface()->GetXiObject()), nullptr);
  ASSERT_NE(host, nullptr);
  host->repaint();
  const QImage shown = host->grab().toImage();
  LM_RECORD* lm = Lm();
  // Inside the second row (the first is the current one, drawn selected), right of its short text.
  XinRect second{};
  (void)lm_get_cell_rect(&second, lm, 1, 0, 0, 1);
  // The point lies 12 pixels in from the list's right edge and 3 below the row's top, away from
  // the text at the left, so it hits the background.
  const QRgb back = shown.pixel(lm->right - 12, second.top + 3);
  // The mask drops the top byte, which holds the alpha value in a QRgb, so just red, green and
  // blue are compared.
  EXPECT_EQ(back & 0xFFFFFF, uint32_t(XinColorSystemGet(1)) & 0xFFFFFF);
}

// The hidden column has a definition but no shown column, which makes three definitions and two
// children and shifts the indexes: child 0 belongs to definition 1. Columns without an Id get one
// that is positive and not shared; the given 77 is kept.
TEST_F(XiBrListTest, EveryColumnDefinitionHasAnIdAndAShownColumnSharesItsDefinitionsId) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Id ) Hidden( True ) } Column { Value( Customers.Name ) } "
       "Column { Id( 77 ) Value( Customers.City ) }");
  ASSERT_EQ(List().ColumnDefinitionCount(), 3);
  ASSERT_EQ(List().ChildCount(), 2);
  const int32_t hidden = List().ColumnDefinitionAt(0).GetId();
  const int32_t name = List().ColumnDefinitionAt(1).GetId();
  EXPECT_GT(hidden, 0);
  EXPECT_GT(name, 0);
  EXPECT_NE(hidden, name);
  EXPECT_EQ(List().GetChild(0)->GetId(), name);
  EXPECT_EQ(List().GetChild(1)->GetId(), 77);
  // Addresses are compared, so the lookup has to return the list's own definition and not a copy
  // of it.
  EXPECT_EQ(List().FindColumnById(77).Get(), &List().ColumnDefinitionAt(2));
}

// One change to the table and the rows the list should show after it.
struct ChangeCase {
  const char* name;
  Change change;
  Rows rows;
};

class XiBrListChangeTest : public XiBrListTest, public ::testing::WithParamInterface<ChangeCase> {};

// Each case starts from Ada and Blaise. The deletion takes id 1, the row at the top, so the list
// loses the record its rows start from and has to find a new first one.
const ChangeCase kChangeCases[] = {
    {"ARowAddedToTheTableIsShown", Change::Insert, {"Ada|London", "Blaise|Clermont", "Dora|Dover"}},
    {"ARowChangedInTheTableIsShownChanged", Change::Update, {"Ada|London", "Bea|Bath"}},
    {"TheRowShownFirstDeletedFromTheTableStartsTheRowsAgain", Change::Delete, {"Blaise|Clermont"}},
};

// The changes are made to the table and the list is not told of them by the test. Once the pending
// events have run, the rows have to show the new state.
TEST_P(XiBrListChangeTest, ShownAfterTheRefresh) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) }");
  ASSERT_EQ(Shown(), (Rows{"Ada|London", "Blaise|Clermont"}));
  switch (GetParam().change) {
  case Change::Insert: Insert(4, "Dora", "Dover"); break;
  case Change::Update: Update(2, "Bea", "Bath"); break;
  case Change::Delete: Delete(1); break;
  }
  browsertest::Pump();
  EXPECT_EQ(Shown(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the list is asked outright to read its view again, and the test does not pump events itself
// before it looks at the rows.
TEST_F(XiBrListTest, TheRefreshDataReadsTheViewAgain) {
  Insert(1, "Ada", "London");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  Insert(2, "Blaise", "Clermont");
  List().RefreshData();
  EXPECT_EQ(Shown(), (Rows{"Ada", "Blaise"}));
}

// Field 30 stands outside the list and is bound to the same name, Customers.Name, so it shows
// whatever record is current in the list. Moving the current row has to reach it.
TEST_F(XiBrListTest, TheRowUnderTheFocusBecomesTheCurrentRowThatTheWindowsFieldsShow) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }",
       "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) Value( Customers.Name ) }");
  List().SetCurrentRowByIndex(1);
  ASSERT_NE(List().GetCurrentRecord(), nullptr);
  // The column belongs to the current row group and is used again after the second call, so it
  // would show a change of the current row there as well.
  const XiDbColumn name = List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"));
  EXPECT_STREQ(name->GetValue().AsString().GetText(), "Blaise");
  browsertest::Pump();
  EXPECT_STREQ(window_->GetInterface()->FindControl(30)->GetText().GetText(), "Blaise");
  List().SetCurrentRowByIndex(5); // no such row: the current row stays
  EXPECT_STREQ(name->GetValue().AsString().GetText(), "Blaise");
}

class XiBrListRowEventTest : public XiBrListTest, public ::testing::WithParamInterface<int32_t> {};

// Both events, the focus entering a row and the selection of a row, have to make the event's row
// current. The event is built by hand and given straight to the interface's handler, without mouse
// or keyboard.
TEST_P(XiBrListRowEventTest, TheRowOfTheEventBecomesTheCurrentRow) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  // The object names a row by its type, its interface, the list as its parent and the index 1,
  // which is Blaise. The rest stays zero.
  XI_OBJ row{};
  row.type = XIT_ROW;
  row.itf = window_->GetInterface()->GetXiObject();
  row.parent = List().GetXiObject();
  row.v.row.row = 1;
  XI_EVENT event = xi_event_make(GetParam(), &row);
  InterfaceEventHandler(row.itf, &event);
  ASSERT_NE(List().GetCurrentRecord(), nullptr);
  EXPECT_STREQ(
      List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText(),
      "Blaise");
  // The handler must not refuse the event, or the move to the row would not go through.
  EXPECT_EQ(event.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListRowEventTest, ::testing::Values(XIE_ON_ROW, XIE_SELECT),
                         [](const auto& info) { return info.param == XIE_ON_ROW ? "FocusEntersTheRow" : "RowSelected"; });

// Ids 1 to 60 give the names C101 to C160, so a name tells its record's place: id 1 is C101 and
// the last one is C160.
TEST_F(XiBrListTest, TheListScrollsThroughMoreRowsThanItShows) {
  for (int32_t id = 1; id <= 60; ++id)
    Insert(id, ("C" + std::to_string(100 + id)).c_str(), "Town");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  const Rows before = Shown();
  ASSERT_FALSE(before.empty());
  // The rest of the test needs rows outside the window; if all 60 fitted, scrolling would move
  // nothing.
  ASSERT_LT(before.size(), 60u);
  EXPECT_EQ(before.front(), "C101");
  (void)xi_scroll(List().GetXiObject(), 1004); // to the last record
  EXPECT_EQ(Shown().back(), "C160");
  (void)xi_scroll(List().GetXiObject(), 1003); // back to the first
  EXPECT_EQ(Shown().front(), "C101");
  // After a trip to the end and back the list may hold at most one record more than it showed at
  // first. Without giving rows back, the count would grow with the distance scrolled.
  EXPECT_LE(List().HeldRecordCount(), int32_t(before.size()) + 1) << "freed rows are given back";
}

// The place is kept by record and not by row number. The list first shows C106, id 6, and neither
// a record added at the end nor a change to id 6 itself may move it.
TEST_F(XiBrListTest, ARefreshKeepsTheRecordShownFirst) {
  for (int32_t id = 1; id <= 60; ++id)
    Insert(id, ("C" + std::to_string(100 + id)).c_str(), "Town");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  // Without the focus in the list the record shown first keeps the place (with it, the current record does).
  ASSERT_TRUE(window_->GetInterface()->SetFocus(0));
  ASSERT_FALSE(List().HasFocusInList());
  (void)xi_scroll(List().GetXiObject(), 5); // five rows down
  ASSERT_EQ(Shown().front(), "C106");
  Insert(61, "C161", "Town");
  EXPECT_EQ(Shown().front(), "C106");
  // The update changes the name of the top record but not its key, so the same record stays first
  // and shows its new text.
  Update(6, "Changed", "Town");
  EXPECT_EQ(Shown().front(), "Changed");
}

// The click is a second one inside a cell, in row 1 and column 0. The current row has to be
// Blaise, and the DoubleClick statement has to run exactly once.
TEST_F(XiBrListTest, ADoubleClickInACellMakesItsRowCurrentAndRunsTheDoubleClickActions) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) DoubleClick { Status( 0 ) } Column { Value( Customers.Name ) }");
  actiontest::StatusActionImp::Executions() = 0;
  SecondClickInCell(1, 0);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  ASSERT_NE(List().GetCurrentRecord(), nullptr);
  EXPECT_STREQ(
      List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText(),
      "Blaise");
}

// OnButton is called directly with the list as its control. The counter is cleared after opening,
// so the run counted is the one from this call.
TEST_F(XiBrListTest, ActivatingTheListRunsItsActivateActions) {
  Insert(1, "Ada", "London");
  Open("Table( Shop.Customers ) Activate { Status( 0 ) } Column { Value( Customers.Name ) }");
  ASSERT_EQ(Reported(), "");
  actiontest::StatusActionImp::Executions() = 0;
  List().OnButton(XiControl(&List()));
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
}

// The window is only built at first. A request to show the list again that comes before opening is
// kept and takes effect when the window opens; it must not show a list that does not exist on the
// screen yet.
TEST_F(XiBrListTest, AListShownAgainBeforeItOpensIsShownWhenItOpens) {
  Build("Window { Title( \"Customers\" ) List { Id( 20 ) Table( Shop.Customers ) } }");
  List().BeginUpdate();
  EXPECT_FALSE(List().IsShown());
  List().EndUpdate();
  EXPECT_FALSE(List().IsShown()) << "not before the list is open";
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  EXPECT_TRUE(List().IsShown());
  // From here the list is open but hidden by choice. EndUpdate has to bring back the state from
  // before BeginUpdate, and not show the list in every case.
  List().SetShown(false);
  List().BeginUpdate();
  List().EndUpdate();
  EXPECT_FALSE(List().IsShown()) << "a hidden list stays hidden";
}

struct ReadingCase {
  const char* name;
  const char* list;
  const char* reported; //!< a part of the reported text
};

class XiBrListReadingTest : public XiBrListTest, public ::testing::WithParamInterface<ReadingCase> {};

// The numbers are looked for as text in the report. An inline view without a table gives the same
// number as a list with neither, and it must be given once, not by the view and the list in turn.
const ReadingCase kReadingCases[] = {
    {"AnElementThatIsNoListPropertyIsUnexpected", "Table( Shop.Customers ) Stray( 4 )", "618"},
    {"AListWithoutATableOrViewIsReported", "Column { Value( Customers.Name ) }", "2038"},
    {"ATableThatIsNotFoundIsAnInvalidValue", "Table( Shop.Suppliers )", "602"},
    {"ASecondTableIsReported", "Table( Shop.Customers ) Table( Shop.Customers )", "3050"},
    {"AnInlineViewWithoutATableIsReportedOnce", "View { Name( Clients ) }", "2038"},
    {"AColumnOfAnUnknownNameIsReportedOnce", "Table( Shop.Customers ) Column { Value( Nobody.Name ) }", "644"},
};

// Some of these errors arise while the resource is read and others when its expressions are bound,
// so the report is examined after opening, when both steps are done.
TEST_P(XiBrListReadingTest, Reported) {
  Insert(1, "Ada", "London");
  Build(std::string("Window { Title( \"Customers\" ) List { Id( 20 ) ") + GetParam().list + " } }");
  // The window's expressions are bound when it opens.
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  const std::string reported = Reported();
  const size_t at = reported.find(GetParam().reported);
  EXPECT_NE(at, std::string::npos) << reported;
  // The search goes on one character after the first find. If nothing was found, at + 1 wraps
  // round to 0 and the search covers the whole text again without a find, so only the check above
  // fails.
  EXPECT_EQ(reported.find(GetParam().reported, at + 1), std::string::npos) << "reported once: " << reported;
  // The list stays in the window and opens; what it can show it shows.
  EXPECT_TRUE(List().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListReadingTest, ::testing::ValuesIn(kReadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list makes its current row known to the window under the table's name, which is how other
// controls find it. Taking the view away has to remove that entry too, or the window would keep a
// row whose list no longer has it.
TEST_F(XiBrListTest, AListLeftWithoutAViewDropsItsCurrentRowFromTheWindow) {
  Insert(1, "Ada", "London");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  const XiBrContextImp& context = static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext();
  ASSERT_TRUE(context.FindRowGroupByName(XiString("Customers"))) << "the list's current row is known to the window";
  List().SetView(XiDbView(), XiResErrorReference());
  EXPECT_FALSE(List().GetCurrentRowGroup());
  EXPECT_FALSE(context.FindRowGroupByName(XiString("Customers"))) << "no current row of a list without a view";
  EXPECT_EQ(Reported(), "");
}

TEST_F(XiBrListTest, ErrorsInTheCurrentRowNameTheListsResourceAndStillReachTheRowsSink) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  ASSERT_TRUE(List().GetCurrentRowGroup());
  XiExprContextImp& scope = List().GetCurrentRowGroup()->GetContext();
  const XiExprErrorSink sink = scope.GetErrorSink();
  // The kind is asserted before the cast below, as static_cast does not check the object's type at
  // run time.
  ASSERT_TRUE(sink->IsKindOf(XiErrorReferenceImp::StaticClassId())) << "the row's errors name no resource";
  const XiErrorReferenceImp& named = static_cast<const XiErrorReferenceImp&>(*sink);
  EXPECT_TRUE(named.GetReference());
  ASSERT_TRUE(named.GetTarget());
  // Reported through the wrapping sink and then read from its target: the code 101 arriving there
  // shows that the wrapper adds the resource and still passes the error on.
  EXPECT_TRUE(sink->Report(101, XiString("Bad value")));
  EXPECT_EQ(named.GetTarget()->GetCode(), 101) << "the sink the row reported into before still hears it";
}

struct IdCase {
  const char* name;
  const char* columns;
  // Compared for equality with everything the duplicates function collects, so an empty text means
  // that no duplicate may be reported.
  const char* reported; //!< the duplicate-id message, or empty
};

class XiBrListIdTest : public XiBrListTest, public ::testing::WithParamInterface<IdCase> {};

// The first three cases set a hidden column against another hidden one, the list itself, whose id
// is 20, and a shown column. In the last one a shown column and its own definition have the same
// id, which is no duplicate.
const IdCase kIdCases[] = {
    {"TwoHiddenColumnsOfOneId",
     "Column { Id( 40 ) Value( Customers.Name ) Hidden( True ) } Column { Id( 40 ) Value( Customers.City ) Hidden( True ) } "
     "Column { Value( Customers.Id ) }",
     "short 40"},
    {"AHiddenColumnOfTheListsId",
     "Column { Id( 20 ) Value( Customers.Name ) Hidden( True ) } Column { Value( Customers.City ) }", "short 20"},
    {"AHiddenColumnOfAShownColumnsId",
     "Column { Id( 40 ) Value( Customers.Name ) Hidden( True ) } Column { Id( 40 ) Value( Customers.City ) }",
     "short 40"},
    {"AShownColumnSharesItsDefinitionsId",
     "Column { Id( 40 ) Value( Customers.Name ) } Column { Id( 41 ) Value( Customers.City ) Hidden( True ) }", ""},
};

TEST_P(XiBrListIdTest, DuplicateIdsOfColumnDefinitionsAreReported) {
  // Both forms of the duplicate message get the same short text, so the test need not know which
  // one is used, and the number after "short" is the id.
  const restest::CatalogueTexts texts({{XiBrInterfaceImp::kMsgDuplicateId, "short %d"},
                                       {XiBrInterfaceImp::kMsgDuplicateIdNamed, "short %d"}});
  const XiHandle<actiontest::RecordingSinkImp> sink(new actiontest::RecordingSinkImp());
  // Set before the resource is built, so the sink hears reports from reading as well as from
  // opening.
  application_->SetErrorSink(XiError(sink.Get()));
  // Picks out the messages that begin with "short " and joins them without a separator. An id
  // reported twice would give "short 40short 40" and fail the comparison, so the check also covers
  // that it is reported once.
  const auto duplicates = [&sink] {
    std::string reported;
    for (const actiontest::Report& report : sink->reports)
      if (report.message.rfind("short ", 0) == 0)
        reported += report.message;
    return reported;
  };
  Build("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
        "Left( 8 ) Bottom( 300 ) Right( 400 ) Table( Shop.Customers ) " +
        std::string(GetParam().columns) + " } }");
  const bool opened = XiBrInterfaceImp::OpenWindow(window_);
  browsertest::Pump();
  EXPECT_EQ(duplicates(), GetParam().reported);
  // The cases with a duplicate end here, as does a window that did not open. What follows is for
  // the last case, whose hidden column has the id 41.
  if (*GetParam().reported || !opened)
    return;
  // The hidden column shown now takes its id without being reported.
  const XiHandle<XiBrColumnImp> hidden = List().FindColumnById(41);
  ASSERT_TRUE(hidden);
  // Shows a copy of the hidden column after the others. The copy has its definition's id, so 41
  // now occurs twice in the list, and the last check wants no report for that.
  List().ShowColumnCopyLast(*hidden);
  browsertest::Pump();
  EXPECT_TRUE(List().FindChildById(41));
  EXPECT_EQ(duplicates(), "");
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListIdTest, ::testing::ValuesIn(kIdCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LinesCase {
  const char* name;
  const char* list;
  // Read from the list definition before the list is created, so it shows what reading the columns
  // has set.
  int32_t lines; //!< the list definition's lines per row once read
};

class XiBrListLinesTest : public XiBrListTest, public ::testing::WithParamInterface<LinesCase> {};

// The second case has a multi-line column, but a hidden one: it must not set a number of lines,
// and the value stays 0, against 1 for a list with no such column.
const LinesCase kLinesCases[] = {
    {"NoMultiLineColumnKeepsOneLine", "Column { Value( Customers.Name ) } Column { Value( Customers.City ) }", 1},
    {"AHiddenMultiLineColumnLeavesTheLines",
     "Column { Value( Customers.Name ) } Column { Value( Customers.City ) MultiLine( TRUE ) Hidden( TRUE ) }", 0},
};

// The window is built and not opened, because the value under test is in the definition from which
// the list is created later.
TEST_P(XiBrListLinesTest, LinesPerRow) {
  Build(std::string("Window { Title( \"Customers\" ) List { Id( 20 ) Table( Shop.Customers ) ") + GetParam().list +
        " } }");
  ASSERT_NE(List().ListDef(), nullptr) << "read, not yet created";
  EXPECT_EQ(List().ListDef()->list_value_5, GetParam().lines);
  EXPECT_EQ(Reported(), "");
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListLinesTest, ::testing::ValuesIn(kLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The width is the character count of the longest line, not of the whole text: "abc\nabcd" gives
// 4. A line break at the end adds an empty line, which changes nothing, so "abcde\nab\n" gives 5.
TEST(XiBrColumnTextWidthTest, TheLongestLineCounts) {
  EXPECT_EQ(XiBrColumnImp::TextWidth(XiString("")), 0);
  EXPECT_EQ(XiBrColumnImp::TextWidth(XiString("abc\nabcd")), 4);
  EXPECT_EQ(XiBrColumnImp::TextWidth(XiString("abcde\nab\n")), 5);
}

} // namespace

}  // namespace xibrlisttest
