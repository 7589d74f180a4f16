// The list's upkeep of its loaded rows without a refill: a row inserted where
// the view orders it, a changed row redrawn in place or moved, a deleted row
// removed, and the row numbers kept consecutive; the halving search that
// finds a loaded row (an unorderable comparison ends it); the preselected
// row's removal moving the current row, and the current row's insert making
// its new record current.
#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrListUpkeepTest {

namespace {

using listtest::Rows;

// The first column shows the row number, so each line compared reads as number and name, for
// example "3|Carl". One comparison thus checks the order, the names and the numbering together.
constexpr const char* kColumns =
    "Table( Shop.Customers ) Column { RowNumber( True ) } Column { Value( Customers.Name ) }";

// The tests call the list's upkeep methods themselves, with rows that are built but never stored
// in the table. What shows afterwards therefore comes from the upkeep and not from reading the
// table again.
class ListUpkeepTest : public listtest::ListTest {
protected:
  //! Ids 10 to 50 by tens: Ada, Blaise, Carl, Dora, Emmy.
  void Fill() {
    // The ids leave gaps of ten, so a test can place a row between two others, such as 25 between
    // Blaise (20) and Carl (30).
    const char* names[] = {"Ada", "Blaise", "Carl", "Dora", "Emmy"};
    for (int32_t id = 1; id <= 5; ++id)
      Insert(id * 10, names[id - 1], "Town");
  }
  // The values stand in the order of the table's fields, and the town is the one Fill() stores, so
  // a row built here differs from a stored one in id and name only.
  XiDbRow Row(int32_t id, const char* name) const {
    return dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(name), dbtest::Text("Town")});
  }
  XiDbRowGroup Position(int32_t id, const char* name) const {
    // The searched values go into a new row group made from the view's, so that the view's own row
    // group keeps its values.
    const XiDbRowGroup position(new XiDbRowGroupImp(*List().GetView()->GetRowGroup()));
    position->SetMainRowValues(*Row(id, name));
    return position;
  }
  //! The shown rows after the list manager has drawn.
  Rows Drawn() {
    browsertest::Pump();
    return Shown();
  }
};

TEST_F(ListUpkeepTest, TheHalvingFindsALoadedRowOrWhereItWouldStand) {
  Fill();
  Open(kColumns);
  int32_t index = -1;
  // No row has the index -1, so the checks below also show that the search wrote its result.
  int64_t compares = 0;
  EXPECT_TRUE(List().FindVisibleRecord(Position(40, "Dora"), index, &compares));
  EXPECT_EQ(index, 3);
  // Halving five rows takes at most three comparisons, where reading them from the top would take
  // four to reach index 3.
  EXPECT_LE(compares, 3);
  EXPECT_FALSE(List().FindVisibleRecord(Position(25, "Bea"), index));
  // A miss gives the insert position: 25 belongs between 20 at index 1 and 30 at index 2. An id
  // after all the others, like 99 below, gives 5, one past the last row.
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(List().FindVisibleRecord(Position(99, "Zed"), index));
  EXPECT_EQ(index, 5);
}

// The same position is searched twice. Dora is loaded both times, so only the update lock can
// account for the first miss.
TEST_F(ListUpkeepTest, ASearchWhileTheViewCannotOrderEndsNotFound) {
  Fill();
  Open(kColumns);
  List().GetView()->SetUpdateLock(true);
  int32_t index = -1;
  EXPECT_FALSE(List().FindVisibleRecord(Position(40, "Dora"), index));
  List().GetView()->SetUpdateLock(false);
  EXPECT_TRUE(List().FindVisibleRecord(Position(40, "Dora"), index));
}

TEST_F(ListUpkeepTest, AnInsertedRowJoinsWhereTheViewOrdersItAndTheRowsAreNumberedAgain) {
  Fill();
  Open(kColumns);
  // Bea's 25 lies between 20 and 30, so she takes number 3, and Carl, Dora and Emmy go from 3, 4
  // and 5 to 4, 5 and 6.
  List().AppendInsertedRow(*Row(25, "Bea"));
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Blaise", "3|Bea", "4|Carl", "5|Dora", "6|Emmy"}));
}

TEST_F(ListUpkeepTest, AnInsertedRowEqualToALoadedOneMakesNoRecord) {
  Fill();
  Open(kColumns);
  const int32_t held = List().HeldRecordCount();
  List().AppendInsertedRow(*Row(30, "Carl"));
  EXPECT_EQ(List().HeldRecordCount(), held);
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Blaise", "3|Carl", "4|Dora", "5|Emmy"}));
}

// The current row given new values and stored as a new record: that record becomes current. A record
// another party inserts leaves the current row where it is.
TEST_F(ListUpkeepTest, AnInsertedRowThatTheCurrentRowHoldsBecomesCurrent) {
  Fill();
  Open(kColumns);
  ASSERT_EQ(CurrentName(), "Ada");
  List().AppendInsertedRow(*Row(25, "Bea"));
  EXPECT_EQ(CurrentName(), "Ada") << "an insert of another record moved the current row";
  // This gives the current row the values of 35 while its record is still Ada's. The insert below
  // is recognised by these values; the insert of 25 above matched nothing in the current row and
  // left it alone.
  List().GetCurrentRowGroup()->SetMainRowValues(*Row(35, "Cleo"));
  List().AppendInsertedRow(*Row(35, "Cleo"));
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Blaise", "3|Bea", "4|Carl", "5|Cleo", "6|Dora", "7|Emmy"}));
  // In the order of ids 10, 20, 25, 30, 35, Cleo stands at index 4 and is numbered 5.
  EXPECT_EQ(List().GetCurrentRecord(), List().RecordAtRow(4)) << "the inserted record is not the current one";
  EXPECT_EQ(CurrentName(), "Cleo");
  EXPECT_FALSE(List().GetCurrentRowGroup()->HasChanges()) << "the stored values are the saved ones";
}

TEST_F(ListUpkeepTest, AChangeInPlaceRedrawsTheRowAndTheCurrentRowFollowsItsRecord) {
  Fill();
  Open(kColumns);
  ASSERT_EQ(CurrentName(), "Ada");
  // The id stays 30, so the row keeps its place and only its name is drawn anew.
  List().UpdateChangedRow(*Row(30, "Carl"), *Row(30, "Carla"));
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Blaise", "3|Carla", "4|Dora", "5|Emmy"}));
  List().UpdateChangedRow(*Row(10, "Ada"), *Row(10, "Adele"));
  // Nothing is pumped since the change, so the current row has to take the new name within
  // UpdateChangedRow itself.
  EXPECT_STREQ(List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText(),
               "Adele");
  EXPECT_FALSE(List().GetCurrentRowGroup()->HasChanges()) << "the stored values are the saved ones";
}

TEST_F(ListUpkeepTest, AChangeOfTheOrderMovesTheRow) {
  Fill();
  Open(kColumns);
  // The id goes from 20 to 45, between Dora (40) and Emmy (50). Blaise moves from number 2 to 4,
  // and Carl and Dora each move up one.
  List().UpdateChangedRow(*Row(20, "Blaise"), *Row(45, "Blaise"));
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Carl", "3|Dora", "4|Blaise", "5|Emmy"}));
}

TEST_F(ListUpkeepTest, AChangeOfARowNotLoadedChangesNothing) {
  Fill();
  Open(kColumns);
  // An id of 36 would sort between Carl and Dora, so taking the new values for an insert would
  // show a sixth row.
  List().UpdateChangedRow(*Row(35, "Nobody"), *Row(36, "Somebody"));
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Blaise", "3|Carl", "4|Dora", "5|Emmy"}));
}

TEST_F(ListUpkeepTest, ADeletedRowGoesAndTheRowsAfterItAreNumberedOneLess) {
  Fill();
  Open(kColumns);
  List().RemoveDeletedRow(*Row(30, "Carl"));
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Blaise", "3|Dora", "4|Emmy"}));
  EXPECT_EQ(CurrentName(), "Ada") << "without preselection keys a deletion leaves the current row";
}

// Without a preselection no neighbour takes over: the current row group stays, but its values
// become null.
TEST_F(ListUpkeepTest, DeletingTheCurrentRecordEmptiesTheCurrentRow) {
  Fill();
  Open(kColumns);
  List().RemoveDeletedRow(*Row(10, "Ada"));
  EXPECT_TRUE(List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue()->IsNull());
}

TEST_F(ListUpkeepTest, RemovingThePreselectedRowMakesTheRowAtItsPlaceCurrent) {
  Fill();
  // The variable has to exist before the window opens, since the preselection's key names it.
  AddVariable("Wanted", XiValue::InitFromLong(30));
  Open(std::string(kColumns) + " Preselection { Key( Wanted ) }");
  List().SetCurrentRowByIndex(2);
  ASSERT_EQ(CurrentName(), "Carl");
  List().RemoveVisibleRecord(2);
  // Dora stood at index 3 and moves up to index 2, the place of the removed row.
  EXPECT_EQ(CurrentName(), "Dora");
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Blaise", "3|Dora", "4|Emmy"}));
}

TEST_F(ListUpkeepTest, RemovingARowThatIsNotPreselectedLeavesTheCurrentRow) {
  Fill();
  AddVariable("Wanted", XiValue::InitFromLong(30));
  Open(std::string(kColumns) + " Preselection { Key( Wanted ) }");
  ASSERT_EQ(CurrentName(), "Carl") << "the preselected row is current at open";
  List().SetCurrentRowByIndex(0);
  ASSERT_EQ(CurrentName(), "Ada");
  // Index 1 is Blaise, neither the preselected row (Carl) nor the current one (Ada).
  List().RemoveVisibleRecord(1);
  EXPECT_EQ(CurrentName(), "Ada");
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Carl", "3|Dora", "4|Emmy"})) << "the rows after it are numbered one less";
}

TEST_F(ListUpkeepTest, RemovingTheOnlyRowWhenPreselectedResetsTheCurrentRow) {
  Insert(10, "Ada", "Town");
  AddVariable("Wanted", XiValue::InitFromLong(10));
  Open(std::string(kColumns) + " Preselection { Key( Wanted ) }");
  ASSERT_EQ(CurrentName(), "Ada");
  List().RemoveVisibleRecord(0);
  // No row is left to take the place, so there is no current record and the row group's values are
  // null.
  EXPECT_EQ(List().GetCurrentRecord(), nullptr);
  EXPECT_TRUE(List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue()->IsNull());
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(ListUpkeepTest, ShiftedNumbersStartAtTheIndex) {
  Fill();
  Open(kColumns);
  // Index 3 is Dora, so 4 and 5 become 14 and 15 while the rows before keep their numbers.
  // Renumbering goes by position from 1 and undoes the shift.
  List().ShiftRowNumbers(3, 10);
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Blaise", "3|Carl", "14|Dora", "15|Emmy"}));
  List().RenumberVisibleRecords();
  EXPECT_EQ(Drawn(), (Rows{"1|Ada", "2|Blaise", "3|Carl", "4|Dora", "5|Emmy"}));
}

} // namespace

} // namespace XiBrListUpkeepTest
