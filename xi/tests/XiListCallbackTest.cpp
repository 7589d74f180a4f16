// The list's callbacks as XI events: a character typed into the edited cell
// names the list's current cell without taking a record of the cell ring, and
// a keyboard move into a cell leaves the list's current cell on the focus
// cell's row, also when the move is refused.
#include "xi/XiList.h"

#include "xi/XiEvent.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/lm/tests/LmListFixture.h"
#include "xi/tests/XiTestHost.h"

#include <gtest/gtest.h>

#include <utility>

namespace xilistcallbacktest {

namespace {

class XiListCallbackTest : public lmtest::ListFixture {
protected:
  XI_CELL_PART CurrentCell() {
    XI_LIST_DATA* data = List()->v.list;
    return data->cell_ring[data->current_cell].v.cell;
  }
};

TEST_F(XiListCallbackTest, TypedCharactersNameTheFocusCellAndTakeNoRingRecord) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  XI_OBJ* kept = XiTestHost::Cell(List(), 2, 1); // a cell the application holds on to
  XiTestHost::Recorded().clear();
  Type("abcdefg"); // more characters than the ring has records
  int32_t characters = 0;
  for (const XiRecordedEvent& seen : XiTestHost::Recorded()) {
    if (seen.event.type != XIE_CHAR_CELL)
      continue;
    ++characters;
    EXPECT_EQ(seen.event.object.obj, xi_get_focus(itf_)) << "character " << characters;
  }
  EXPECT_EQ(characters, 7);
  EXPECT_EQ(kept->v.cell.row, 2);
  EXPECT_EQ(kept->v.cell.column, 1);
}

TEST_F(XiListCallbackTest, ARefusedMoveLeavesTheCurrentCellOnTheFocusRow) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  lmtest::Source::Get().extra = [](XI_EVENT* event) {
    if (event->type == XIE_OFF_CELL)
      event->refused = 1;
  };
  Key(Qt::Key_Down);
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  EXPECT_EQ(CurrentCell().row, 0) << "the refused target's row";
  EXPECT_EQ(CurrentCell().column, 0);
}

} // namespace

} // namespace xilistcallbacktest
