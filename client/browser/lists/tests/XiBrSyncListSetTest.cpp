// Synchronised list sets over two or three lists of one window on the file
// database: the sets are read from the window resource and bound with it, a
// column resized in one list resizes the column at its position in the
// others, a horizontal scroll moves the others' left column, lists kept in
// step are linked before they are created, and pending resyncs run once per
// set; sets that cannot work are reported and dropped.
#include "client/browser/lists/XiBrSyncListSet.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "core/XiStringTableList.h"
#include "host/native/XinFocus.h"
#include "xi/XiListCalls.h"

#include <cstdlib>

#include <QTest>

namespace XiBrSyncListSetTest {

namespace {

// The columns of list 20 in the tests that need just two: 31 shows the name, 32 the city.
constexpr const char* kFirstColumns = "Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Name ) } "
                                      "Column { Id( 32 ) Value( Customers.City ) }";

//! A further list (21) of the columns below the first; its record is named L21 in place of Customers.
std::string SecondList(std::string columns, int32_t id = 21) {
  const std::string name = "L" + std::to_string(id);
  // The nine letters of "Customers" are replaced and the dot stays, so with id 21 "Customers.City"
  // becomes "L21.City". The table name in "Shop.Customers )" is followed by a space, not a dot,
  // and is left alone. The search resumes at the place of the replacement, which is enough to go
  // forward because the new name does not contain the searched text.
  for (size_t at = columns.find("Customers."); at != std::string::npos; at = columns.find("Customers.", at))
    columns.replace(at, 9, name);
  return "List { Id( " + std::to_string(id) + " ) Top( 305 ) Left( 8 ) Bottom( 395 ) Right( 400 ) RecordName( " +
         name + " ) " + columns + " } ";
}

// Builds one report in the form that Reported() returns: code, space, message text, line end. A
// test can thus compare the whole output and notice a further report as well.
std::string Message(int32_t code, int32_t id, int32_t argument = 0) {
  XiString text;
  return std::to_string(code) + " " + std::string(GetString(text, id, static_cast<int>(argument)).GetText()) + "\n";
}

class SyncListSetTest : public listtest::ListTest {
protected:
  //! Lists 20 (columns 31 to 33) and 21 (41 to 43) over Id, Name and City, in a set that syncs columns.
  void OpenThreeColumnSet() {
    // The failing assertion below leaves only this helper, not the test that called it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, so that they do not go on with a window
    // that is not as expected.
    Open("Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Id ) } Column { Id( 32 ) Value( Customers.Name ) } "
         "Column { Id( 33 ) Value( Customers.City ) }",
         SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Id ) } Column { Id( 42 ) Value( "
                    "Customers.Name ) } Column { Id( 43 ) Value( Customers.City ) }") +
             "SyncLists { List( 20 ) List( 21 ) Columns( True ) }");
    ASSERT_EQ(Reported(), "");
  }
  XiBrInterfaceImp& Itf() const { return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()); }
  XiBrListImp& ListOf(int32_t id) const {
    const XiControl control = Itf().FindControl(id);
    EXPECT_TRUE(control && control->IsKindOf(XiBrListImp::StaticClassId())) << "no list " << id;
    return static_cast<XiBrListImp&>(*control);
  }
  //! The width in pixels of the list's shown column of the id; -1 when it shows none.
  int32_t WidthOf(int32_t list, int32_t column) const {
    // A list's children are its shown columns, so a hidden column is not found here even though
    // the list has a definition for it.
    const XiControl child = ListOf(list).FindChildById(column);
    return child ? static_cast<XiBrAbstractColumnImp&>(*child).GetPixelWidth() : -1;
  }
  //! Gives the list's shown column of the id a width in pixels without telling the interface.
  void GiveWidth(int32_t list, int32_t column, int32_t pixels) const {
    // The column must be shown, as the result of the search is used unchecked. Since no event is
    // sent, the lists differ afterwards until a resync is requested and processed.
    static_cast<XiBrAbstractColumnImp&>(*ListOf(list).FindChildById(column)).SetPixelWidth(pixels);
  }
  //! The column's resize as the interface layer reports it (width in units, then pixels); true when accepted.
  bool Resize(int32_t list, int32_t column, int32_t width) const {
    const XiControl child = ListOf(list).FindChildById(column);
    EXPECT_TRUE(child) << "no column " << column;
    // The same number serves as width in units and in pixels. The answer tells who sizes the
    // column: false means that a sync set took the event, true that it is left to the list.
    XiColumnEvent event{width, width};
    return child->OnColumnEvent(child, event);
  }
};

TEST_F(SyncListSetTest, AResizedColumnResizesTheColumnAtItsPositionInEveryList) {
  // The second list has its columns in the opposite order, so that a match by content would give
  // other results than a match by position: 32 shows the city and pairs with 42, which shows the
  // name.
  Open(kFirstColumns, SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.City ) } "
                                 "Column { Id( 42 ) Value( Customers.Name ) }") +
                          "SyncLists { List( 20 ) List( 21 ) Columns( True ) }");
  EXPECT_EQ(Reported(), "");
  ASSERT_EQ(Itf().GetSyncSetCount(), 1);
  EXPECT_EQ(Itf().SyncSetAt(0).GetColumnCount(), 2);
  EXPECT_FALSE(Resize(20, 32, 144)) << "the set sizes the columns itself";
  EXPECT_EQ(WidthOf(20, 32), 144);
  EXPECT_EQ(WidthOf(21, 42), 144);
  EXPECT_NE(WidthOf(21, 41), 144);
  // The other direction: 41 is the first column of its list, so 31 takes 88 while 32 keeps the 144
  // from the earlier resize.
  EXPECT_FALSE(Resize(21, 41, 88));
  EXPECT_EQ(WidthOf(20, 31), 88);
  EXPECT_EQ(WidthOf(20, 32), 144);
}

TEST_F(SyncListSetTest, TheFirstListGivesItsShownColumnsToTheOthersWhenBound) {
  // The order inside SyncLists decides which list leads, not the order in the window. List 22 is
  // named first and shows only its second column, so list 20 has to hide 31, and list 21 has to
  // hide 41 and show 42, the reverse of what its definition says.
  Open(kFirstColumns, SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Name ) } "
                                 "Column { Id( 42 ) Value( Customers.City ) Hidden( True ) }") +
                          SecondList("Table( Shop.Customers ) Column { Id( 51 ) Value( Customers.Name ) Hidden( True ) } "
                                     "Column { Id( 52 ) Value( Customers.City ) }",
                                     22) +
                          "SyncLists { List( 22 ) List( 20 ) List( 21 ) Columns( True ) }");
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(ListOf(20).ChildCount(), 1) << "the first list's hidden column is hidden";
  EXPECT_FALSE(ListOf(20).FindChildById(31));
  EXPECT_EQ(ListOf(21).ChildCount(), 1);
  EXPECT_FALSE(ListOf(21).FindChildById(41));
  EXPECT_EQ(WidthOf(21, 42), WidthOf(22, 52)) << "the column shown anew takes the first list's width";
}

TEST_F(SyncListSetTest, AColumnOfAnotherListOrUnknownIdChangesNothing) {
  Open(kFirstColumns, SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.City ) } "
                                 "Column { Id( 42 ) Value( Customers.Name ) }") +
                          SecondList("Table( Shop.Customers ) Column { Id( 51 ) Value( Customers.City ) }", 22) +
                          "SyncLists { List( 20 ) List( 21 ) Columns( True ) }");
  // The widths are noted before the events, as the test knows no fixed starting width to compare
  // with.
  const int32_t first = WidthOf(20, 31), second = WidthOf(21, 41);
  // 99 is no column of list 20, so its set cannot find a position for it. The event is passed on,
  // and the answer stays true.
  EXPECT_EQ(Itf().OnColumnSized(ListOf(20), 99, 144), true) << "no set took it";
  EXPECT_TRUE(Resize(22, 51, 144)) << "a list of no set sizes its column itself";
  EXPECT_EQ(WidthOf(20, 31), first);
  EXPECT_EQ(WidthOf(21, 41), second);
}

TEST_F(SyncListSetTest, ASetThatDoesNotSyncColumnsStopsColumnEventsButPassesTheLeftColumnOn) {
  const std::string four = "Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Id ) } Column { Id( 42 ) "
                           "Value( Customers.Name ) } Column { Id( 43 ) Value( Customers.City ) } Column { Id( 44 ) "
                           "Value( Customers.Name ) }";
  // Both sets hold the same two lists, but only the second has Columns( True ). The order matters:
  // column events are offered to the first set before the second.
  Open("Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Id ) } Column { Id( 32 ) Value( Customers.Name ) } "
       "Column { Id( 33 ) Value( Customers.City ) } Column { Id( 34 ) Value( Customers.Name ) }",
       SecondList(four) + "SyncLists { List( 20 ) List( 21 ) } SyncLists { List( 20 ) List( 21 ) Columns( True ) }");
  EXPECT_EQ(Reported(), "");
  ASSERT_EQ(Itf().GetSyncSetCount(), 2);
  const int32_t before = WidthOf(21, 42);
  // False although no column of list 21 changes: the first set ends the event without syncing
  // columns, so the second set does not get to resize 42.
  EXPECT_FALSE(Resize(20, 32, 150)) << "the first set takes the event";
  EXPECT_EQ(WidthOf(21, 42), before);
  // The left column is set first and the event is raised after it, with no field filled in here.
  // Position 2 is the third column, counted from zero.
  ListOf(20).SetLeftColumn(2);
  XiFortyEightEvent scrolled;
  ListOf(20).OnXi48(scrolled);
  EXPECT_EQ(ListOf(21).GetLeftColumn(), 2) << "the second set took the scroll";
}

TEST_F(SyncListSetTest, AScrolledListMovesTheOthersAndAListWithFewerColumnsStays) {
  Open("Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Id ) } Column { Id( 32 ) Value( Customers.Name ) } "
       "Column { Id( 33 ) Value( Customers.City ) }",
       SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Id ) } Column { Id( 42 ) Value( "
                  "Customers.Name ) } Column { Id( 43 ) Value( Customers.City ) }") +
           SecondList("Table( Shop.Customers ) Column { Id( 51 ) Value( Customers.Id ) } Column { Id( 52 ) Value( "
                      "Customers.City ) }",
                      22) +
           "SyncLists { List( 20 ) List( 21 ) List( 22 ) Columns( True ) }");
  // List 22 has two columns where the others have three. That is reported once, but the set stays
  // in use, as the scroll below shows.
  EXPECT_EQ(Reported(), Message(XiBrSyncListSetImp::kColumnErrorCode, XiBrSyncListSetImp::kMsgColumnCounts));
  ListOf(20).SetLeftColumn(2);
  XiFortyEightEvent scrolled;
  ListOf(20).OnXi48(scrolled);
  EXPECT_EQ(ListOf(21).GetLeftColumn(), 2);
  // Position 2 does not exist in a list with the columns 0 and 1, so this list keeps its left
  // column while list 21 moves.
  EXPECT_EQ(ListOf(22).GetLeftColumn(), 0);
  EXPECT_NE(WidthOf(22, 52), 0);
}

TEST_F(SyncListSetTest, ListsWithOtherColumnCountsReportAndKeepTheirWidths) {
  Open(kFirstColumns, SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Id ) }") +
                          "SyncLists { List( 20 ) List( 21 ) Columns( True ) }");
  EXPECT_EQ(Reported(), Message(XiBrSyncListSetImp::kColumnErrorCode, XiBrSyncListSetImp::kMsgColumnCounts));
  // The set is still there, only its column table is empty. This differs from a set with too few
  // lists, which is removed.
  EXPECT_EQ(Itf().SyncSetAt(0).GetColumnCount(), 0);
  const int32_t before = WidthOf(21, 41);
  // Compare the set without Columns( True ) in the test above, which answers false: here the event
  // goes on to the list, which may size its own column.
  EXPECT_TRUE(Resize(20, 31, 150)) << "a set without a column table finds no column and passes it on";
  EXPECT_EQ(WidthOf(21, 41), before);
}

struct DroppedCase {
  const char* name;
  const char* sets;
  int32_t missingId; //!< a list id the window does not have; 0 for none
  int32_t readReports; //!< 3219 reported on the reader
};

class SyncListSetDroppedTest : public SyncListSetTest, public ::testing::WithParamInterface<DroppedCase> {};

// The reader counts the lists as written, the binding counts those found in the window. A single
// list therefore fails both checks and gives two reports. With 20 and 77 the reader sees two lists
// and is content; the binding then drops 77, is left with one list and reports once. The stray
// property adds no list, so that row behaves like the first.
const DroppedCase kDroppedCases[] = {
    {"OneListIsReportedWhenReadAndWhenBound", "SyncLists { List( 20 ) Columns( True ) }", 0, 1},
    {"AMissingListIsDroppedAndLeavesTooFew", "SyncLists { List( 20 ) List( 77 ) Columns( True ) }", 77, 0},
    {"AnUnknownPropertyIsReportedAndSkipped", "SyncLists { List( 20 ) Stray( 1 ) }", 0, 1},
};

TEST_P(SyncListSetDroppedTest, TheSetIsDropped) {
  Open(kFirstColumns, GetParam().sets);
  const std::string reported = Reported();
  XiString text;
  const std::string tooFew = GetString(text, XiBrSyncListSetImp::kMsgTooFewLists).GetText();
  size_t count = 0;
  // Counts how often the message occurs in the reports; moving on by one character after each hit
  // keeps the loop from finding the same one again.
  for (size_t at = reported.find(tooFew); at != std::string::npos; at = reported.find(tooFew, at + 1))
    ++count;
  // The one added is the report made at binding, which each row causes whatever the reader has
  // said.
  EXPECT_EQ(count, size_t(GetParam().readReports + 1)) << reported;
  if (GetParam().missingId) {
    // The missing id has a report of its own, beside the one about too few lists.
    EXPECT_NE(reported.find(Message(101, XiBrListArgument::kMsgNoSuchControl, GetParam().missingId)), std::string::npos)
        << reported;
  }
  EXPECT_EQ(Itf().GetSyncSetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, SyncListSetDroppedTest, ::testing::ValuesIn(kDroppedCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! The ids of the list's shown columns in order, joined by ",".
std::string ShownIds(const XiBrListImp& list) {
  std::string ids;
  // The order of the children is the order on the screen, so the text shows moves as well as
  // columns shown or hidden.
  for (int32_t index = 0; index < list.ChildCount(); ++index)
    ids += (index ? "," : "") + std::to_string(list.GetChild(index)->GetId());
  return ids;
}

TEST_F(SyncListSetTest, AColumnShownAnewWhenBoundTakesItsPlaceAmongTheShownColumns) {
  // Column 42 starts hidden, but list 20 leads and shows all three of its columns. So 42 is shown
  // when the set is bound and has to go to position 1; appending it would give "41,43,42".
  Open("Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Id ) } Column { Id( 32 ) Value( Customers.Name ) } "
       "Column { Id( 33 ) Value( Customers.City ) }",
       SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Id ) } Column { Id( 42 ) Value( "
                  "Customers.Name ) Hidden( True ) } Column { Id( 43 ) Value( Customers.City ) }") +
           "SyncLists { List( 20 ) List( 21 ) Columns( True ) }");
  ASSERT_EQ(Reported(), "");
  EXPECT_EQ(ShownIds(ListOf(20)), "31,32,33");
  EXPECT_EQ(ShownIds(ListOf(21)), "41,42,43") << "the second column, not the last";
}

TEST_F(SyncListSetTest, AColumnTheUserDragsByItsHeadingMovesInTheOtherLists) {
  ASSERT_NO_FATAL_FAILURE(OpenThreeColumnSet());
  // Dragging a heading depends on this setting of the list manager, so it is switched on before
  // the mouse is used.
  Lm()->mouse.columns_movable = 1;
  XinRect second{}, first{};
  xi_column_heading_rect(ListOf(20).FindChildById(32)->GetXiObject(), &second);
  xi_column_heading_rect(ListOf(20).FindChildById(31)->GetXiObject(), &first);
  QWidget* input = XinInputWidget(xi_get_window(Itf().GetXiObject()));
  ASSERT_NE(input, nullptr);
  const QPoint from(second.left + 20, (second.top + second.bottom) / 2); // the heading's start is in view
  // The drop point lies two pixels inside the heading of column 31, at the height of the press, so
  // that column 32 lands in front of it.
  const QPoint onto(first.left + 2, from.y());
  QTest::mousePress(input, Qt::LeftButton, {}, from);
  // A short move comes before the one onto the target, so the drag passes through a point between
  // press and drop as a real one would.
  QTest::mouseMove(input, QPoint(from.x() - 10, from.y()));
  QTest::mouseMove(input, onto);
  QTest::mouseRelease(input, Qt::LeftButton, {}, onto);
  browsertest::Pump();
  EXPECT_EQ(ShownIds(ListOf(20)), "32,31,33");
  EXPECT_EQ(ShownIds(ListOf(21)), "42,41,43") << "the set's other list follows the move";
}

TEST_F(SyncListSetTest, AMovedOrRemovedColumnIsMovedOrRemovedInTheOtherLists) {
  ASSERT_NO_FATAL_FAILURE(OpenThreeColumnSet());
  XiListEvent moved{0, 2, 1}; // the third column goes first
  // The event moves the column in the other lists only. List 20 moves its own column in the next
  // step, so both calls are needed before the two orders can be compared.
  EXPECT_TRUE(ListOf(20).OnListEvent39(XiControl(&ListOf(20)), moved));
  static_cast<XiColumnImp&>(*ListOf(20).FindChildById(33)).MoveTo(0, false); // what the list manager does next
  EXPECT_EQ(ShownIds(ListOf(20)), "33,31,32");
  EXPECT_EQ(ShownIds(ListOf(21)), "43,41,42");
  // The call names the column by its id in list 20; its partner in list 21 is 41, so "43,41,42"
  // becomes "43,42". List 20 itself is not changed by it.
  Itf().SyncColumnRemoved(ListOf(20), 31); // the list's column 31 was dragged off its heading
  EXPECT_EQ(ShownIds(ListOf(21)), "43,42");
}

TEST_F(SyncListSetTest, AColumnAddedBackToAnOpenListIsShownAgainInTheOtherLists) {
  ASSERT_NO_FATAL_FAILURE(OpenThreeColumnSet());
  const XiControl removed = ListOf(20).FindChildById(32);
  ASSERT_TRUE(removed);
  // Taking the column out of its own list does not by itself stand for the whole removal: the set
  // is told in a second call, and that call removes 42 from list 21.
  XiBrListImp::RemoveShownColumn(removed);
  Itf().SyncColumnRemoved(ListOf(20), 32);
  ASSERT_EQ(ShownIds(ListOf(21)), "41,43");
  // The user shows the column again (as the list configuration does): a copy of its definition.
  const XiHandle<XiBrColumnImp> definition = ListOf(20).FindColumnById(32);
  ASSERT_TRUE(definition);
  ListOf(20).AddChild(XiControl(definition->Clone().Get()));
  browsertest::Pump();
  EXPECT_NE(ShownIds(ListOf(20)).find("32"), std::string::npos);
  const std::string other = ShownIds(ListOf(21));
  EXPECT_NE(other.find("42"), std::string::npos) << other;
  // Checks for three ids of two digits without fixing their order: "41,42,43" has eight
  // characters, and so has any other order of the three.
  EXPECT_EQ(other.size(), std::string("41,42,43").size()) << other;
  Itf().RequestSync(ListOf(20));
  Itf().ProcessPendingSyncs();
  // A resync whose lists still differ would ask again and leave a count of 1, so zero shows that
  // the columns match.
  EXPECT_EQ(Itf().GetPendingSyncCount(), 0) << "the lists agree again: no resync is owed";
}

TEST_F(SyncListSetTest, ListsKeptInStepAreLinkedToTheListBefore) {
  // The set has Rows( True ) but not Columns( True ). Two columns against one are therefore no
  // reason for a report here, while the same counts are reported when columns are synced.
  Open(kFirstColumns, SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.City ) }") +
                          "SyncLists { List( 20 ) List( 21 ) Rows( True ) }");
  EXPECT_EQ(Reported(), "");
  ASSERT_TRUE(ListOf(21).GetXiObject());
  // The link goes backwards: the later list names the earlier one as its partner, and the first
  // list of the set has none, shown by 0.
  EXPECT_EQ(ListOf(21).GetXiObject()->v.list->lm->partner_list, 20);
  EXPECT_EQ(ListOf(20).GetXiObject()->v.list->lm->partner_list, 0);
}

//! The id shown in the first column of the list's first shown row; 0 when it shows no row.
int32_t FirstShownId(const XiBrListImp& list) {
  // A list that has not been created has no list manager record and counts as showing no row.
  // Otherwise the text of the first visible row in column 0 is read as a number, so the list's
  // first column must show the Id.
  LM_RECORD* lm = list.GetXiObject() ? list.GetXiObject()->v.list->lm : nullptr;
  int32_t first = 0, last = -1;
  if (!lm || lm_get_visible_rows(lm, &first, &last) <= 0)
    return 0;
  char text[64];
  return std::atoi(lm_get_text(lm, text, sizeof text, first, 0, 0));
}

TEST_F(SyncListSetTest, ListsKeptInStepShowTheSameFirstRowThroughScrollingAndARefill) {
  // With 200 rows none of the scrolls below comes near the end of the table, where a list could
  // not move by the full amount.
  for (int32_t id = 1; id <= 200; ++id)
    Insert(id, ("C" + std::to_string(id)).c_str(), "Town");
  Open("Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Id ) }",
       SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Id ) }") +
           "SyncLists { List( 20 ) List( 21 ) Rows( True ) }");
  ASSERT_EQ(Reported(), "");
  // Neither list has the focus, so each refill keeps the record shown first.
  ASSERT_TRUE(window_->GetInterface()->SetFocus(0));
  XI_OBJ* scrolled = ListOf(21).GetXiObject();
  ASSERT_TRUE(scrolled);
  // Down, back up past where it started, far down (one scroll moves at most ten rows) and one back: the
  // partner follows every step.
  const struct {
    int32_t rows;
    int32_t first; //!< the id the scrolled list shows first afterwards
  } kSteps[] = {{10, 11}, {10, 21}, {-3, 18}, {-7, 11}, {25, 21}, {-1, 20}};
  for (const auto& step : kSteps) {
    (void)xi_scroll(scrolled, step.rows);
    EXPECT_EQ(FirstShownId(ListOf(21)), step.first) << "after scrolling by " << step.rows;
    EXPECT_EQ(FirstShownId(ListOf(20)), step.first) << "the partner, after scrolling by " << step.rows;
  }
  // A change of the table refills both lists; each keeps its first row, and the next scroll keeps them in step.
  Update(20, "Changed", "Town");
  browsertest::Pump();
  EXPECT_EQ(FirstShownId(ListOf(21)), 20);
  EXPECT_EQ(FirstShownId(ListOf(20)), 20);
  (void)xi_scroll(scrolled, 4);
  // Four rows down from 20. A partner that had lost its place in the refill would not arrive at 24
  // with the scrolled list.
  EXPECT_EQ(FirstShownId(ListOf(21)), 24);
  EXPECT_EQ(FirstShownId(ListOf(20)), 24) << "in step after the refill";
}

//! The shop holds orders beside the customers.
class SyncListSetTablesTest : public SyncListSetTest {
protected:
  void AddTables() override {
    orders_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Orders", {{"Id", XiTypeCode::LongInt}});
  }
  void TearDown() override {
    // The table was made on the shop that the base class holds, so its handle is released before
    // the base takes its own things down.
    orders_.Clear();
    SyncListSetTest::TearDown();
  }
  XiHandle<XiDbCDM2TableImp> orders_;
};

TEST_F(SyncListSetTablesTest, ListsKeptInStepOverAnotherTableAreReported) {
  // This list is written out in full because it reads Orders, while SecondList only renames the
  // record of columns written for Customers.
  Open(kFirstColumns, "List { Id( 21 ) Top( 305 ) Left( 8 ) Bottom( 395 ) Right( 400 ) Table( Shop.Orders ) "
                      "Column { Id( 41 ) Value( Orders.Id ) } } SyncLists { List( 20 ) List( 21 ) Rows( True ) }");
  // The report names list 21, the one that does not fit the list before it, and not the first list
  // of the set.
  EXPECT_EQ(Reported(), Message(101, XiBrSyncListSetImp::kMsgOtherTable, 21));
}

// Lists kept in step show one filter: both none, or filters that compare equal.
struct FilterCase {
  const char* name;
  const char* first;  //!< the first list's view filter, or empty
  const char* second; //!< the second list's
  bool reported;
};

// A filter on one side only counts as a difference in both directions. In the fourth row each list
// has a filter object of its own with the same text, and these must compare equal; in the third
// only the constant differs, 1 against 2.
const FilterCase kFilterCases[] = {
    {"OnlyTheFirstFiltered", "Filter( Limit > 1 )", "", true},
    {"OnlyTheSecondFiltered", "", "Filter( Limit > 1 )", true},
    {"OtherFilters", "Filter( Limit > 1 )", "Filter( Limit > 2 )", true},
    {"EqualFilters", "Filter( Limit > 1 )", "Filter( Limit > 1 )", false},
    {"NoFilters", "", "", false},
};

class SyncListSetFilterTest : public SyncListSetTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SyncListSetFilterTest, ListsKeptInStepWithOtherFiltersAreReported) {
  // A variable of the application that both lists' filters can name alike.
  auto* limit = new actiontest::TestVariable("Limit", TypeOfCode(XiTypeCode::LongInt));
  limit->SetValue(XiValue::InitFromLong(0));
  // The variable has to exist before the window is opened, as the filters read with it name Limit.
  // Its value 0 makes each filter false, which does not matter: the filters are compared, not the
  // rows.
  ASSERT_TRUE(application_->GetContext()->AddVariable(XiResVariable(limit)));
  // Each list gets a view with its own name, Clients or Others, and its column refers to the
  // record by that name.
  const auto view = [](const char* name, const char* filter) {
    return std::string("View { Name( ") + name + " ) Table( Shop.Customers ) " + filter + " } ";
  };
  Open(view("Clients", GetParam().first) + "Column { Id( 31 ) Value( Clients.Name ) }",
       "List { Id( 21 ) Top( 305 ) Left( 8 ) Bottom( 395 ) Right( 400 ) " + view("Others", GetParam().second) +
           "Column { Id( 41 ) Value( Others.Name ) } } SyncLists { List( 20 ) List( 21 ) Rows( True ) }");
  EXPECT_EQ(Reported(), GetParam().reported ? Message(101, XiBrSyncListSetImp::kMsgOtherFilter, 21) : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncListSetFilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST_F(SyncListSetTest, PendingResyncsRunOncePerSetAndAskAgainForAListThatDiffers) {
  Open(kFirstColumns, SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.City ) } "
                                 "Column { Id( 42 ) Value( Customers.Name ) }") +
                          "SyncLists { List( 20 ) List( 21 ) Columns( True ) }");
  // The width is changed without an event, so list 21 knows nothing of it until the resync runs.
  GiveWidth(20, 31, 128);
  Itf().RequestSync(ListOf(20));
  Itf().RequestSync(ListOf(20));
  Itf().RequestSync(ListOf(21));
  // Three requests, but two pending: a list that asks again while it is still waiting is not
  // entered twice.
  EXPECT_EQ(Itf().GetPendingSyncCount(), 2);
  Itf().ProcessPendingSyncs();
  EXPECT_EQ(Itf().GetPendingSyncCount(), 0);
  EXPECT_EQ(WidthOf(21, 41), 128);
  // List 21 now shows one column against two in list 20, and no set was told. The resync cannot
  // bring them together and leaves one new request behind. ProcessPendingSyncs returns with it
  // still pending instead of trying again in the same call.
  ListOf(21).FindChildById(42)->Remove();
  Itf().RequestSync(ListOf(20));
  Itf().ProcessPendingSyncs();
  EXPECT_EQ(Itf().GetPendingSyncCount(), 1) << "the list whose columns differ asks again";
}

//! Stands for the status statement of the enter-row actions: notes how many resyncs its window still owes.
class PendingProbeImp : public actiontest::StatusActionImp {
public:
  PendingProbeImp() : StatusActionImp(XiResActionStatus()) {}
  static XiResAction Make(XiResNodeReader&, const XiResVariableContext&) { return XiResAction(new PendingProbeImp()); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& value) override {
    const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
    // The count is taken before the base class executes the action, so it shows what was owed when
    // the action began. It is -1 when the context leads to no window.
    Owed() = itf ? itf->GetPendingSyncCount() : -1;
    return StatusActionImp::Execute(context, value);
  }
  // Overridden so that a copy of the action is a probe too; a plain status action would not note
  // the count.
  XiResAction Clone() const override { return XiResAction(new PendingProbeImp(*this)); }
  // The count is static because the reader creates the action through Make, and the test holds no
  // pointer to that object.
  static int32_t& Owed() {
    static int32_t owed = -1;
    return owed;
  }
};

TEST_F(SyncListSetTest, EnteringARowDoesThePendingWorkBeforeTheEnterRowActions) {
  // The maker is replaced before the window is opened, because the Status statement becomes an
  // action while the window is read.
  ReplaceActionMaker(actiontest::StatusActionImp::kId, &PendingProbeImp::Make);
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open(std::string(kFirstColumns) + " EnterRow { Status( 0 ) }",
       SecondList("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.City ) } "
                  "Column { Id( 42 ) Value( Customers.Name ) }") +
           "SyncLists { List( 20 ) List( 21 ) Columns( True ) }");
  ASSERT_EQ(Reported(), "");
  GiveWidth(20, 31, 128);
  Itf().RequestSync(ListOf(20));
  ASSERT_EQ(Itf().GetPendingSyncCount(), 1);
  // Both counters are reset after opening, so that what they show below comes from the one
  // OnRowEnter call.
  PendingProbeImp::Owed() = -1;
  actiontest::StatusActionImp::Executions() = 0;
  EXPECT_TRUE(ListOf(20).OnRowEnter(1));
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  EXPECT_EQ(PendingProbeImp::Owed(), 0) << "the resync ran before the actions";
  EXPECT_EQ(WidthOf(21, 41), 128);
  // Without enter-row actions nothing is done on their behalf.
  GiveWidth(21, 41, 96);
  Itf().RequestSync(ListOf(21));
  // EnterRow was written for list 20 only. Entering a row of list 21 therefore leaves its request
  // waiting, and the count stays at 1.
  EXPECT_TRUE(ListOf(21).OnRowEnter(1));
  EXPECT_EQ(Itf().GetPendingSyncCount(), 1);
}

} // namespace

} // namespace XiBrSyncListSetTest
