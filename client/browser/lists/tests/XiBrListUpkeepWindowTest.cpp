// The upkeep of the loaded rows as the file database reports changes: a
// record stored below the rows the list manager holds makes no record and
// leaves the rows and their numbers alone; one stored among them joins them
// without the list reading its rows again.
#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrListUpkeepWindowTest {

namespace {

using listtest::Rows;

class ListUpkeepWindowTest : public listtest::ListTest {
protected:
  void Fill() {
    for (int32_t id = 10; id <= 600; id += 10)
      Insert(id, ("C" + std::to_string(1000 + id)).c_str(), "Town");
    Open("Table( Shop.Customers ) Column { RowNumber( True ) } Column { Value( Customers.Name ) }");
  }
  //! The record number the list manager holds for the first row shown: a refill gives new numbers.
  int32_t FirstRecordNumber() { return List().GetRowRecord(std::max(0, List().GetFirstVisibleRow())); }
};

TEST_F(ListUpkeepWindowTest, ARecordStoredBelowTheHeldRowsMakesNoRecord) {
  Fill();
  const Rows before = Shown();
  ASSERT_LT(before.size(), 60u);
  const int32_t held = List().HeldRecordCount();
  const int32_t first = FirstRecordNumber();
  Insert(595, "C1595", "Town");
  browsertest::Pump();
  EXPECT_EQ(List().HeldRecordCount(), held);
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(FirstRecordNumber(), first) << "the rows were not read again";
}

TEST_F(ListUpkeepWindowTest, ARecordStoredAmongTheRowsJoinsThemWithoutAReread) {
  Fill();
  const int32_t first = FirstRecordNumber();
  Insert(15, "C1015", "Town");
  browsertest::Pump();
  const Rows shown = Shown();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(Rows(shown.begin(), shown.begin() + 3), (Rows{"1|C1010", "2|C1015", "3|C1020"}));
  EXPECT_EQ(FirstRecordNumber(), first) << "the rows were not read again";
}

} // namespace

} // namespace XiBrListUpkeepWindowTest
