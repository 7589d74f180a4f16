// Tracked pointers: they follow their target when it is replaced and become
// null when it dies.
#include "database/model/XiDbTrackedPointer.h"

#include <gtest/gtest.h>

namespace {

class Target : public XiDynamicObject<Target> {};

// Assigning the target a cell already holds is not a no-op. The cell is unlinked and appended
// again, so the order first, second becomes second, first while the count stays 2.
TEST(XiDbTrackedPointerTest, AssigningTheSameTargetMovesTheCellToTheEnd) {
  Target target;
  TrackedPointer<Target> first(&target);
  TrackedPointer<Target> second(&target);
  first.Assign(&target);
  ASSERT_EQ(target.TrackedCount(), 2);
  EXPECT_EQ(target.TrackedAt(0), &second);
  EXPECT_EQ(target.TrackedAt(1), &first);
}

TEST(XiDbTrackedPointerTest, NullStaysNull) {
  TrackedPointer<Target> cell;
  cell.Assign(nullptr);
  EXPECT_TRUE(cell.IsNull());
}

TEST(XiDbTrackedPointerTest, DyingTargetNullsEveryCellAndCopies) {
  TrackedPointer<Target> first;
  TrackedPointer<Target> copy;
  {
    Target target;
    first.Assign(&target);
    // The copy enters the target's list as a cell of its own. Without that, the dying target could
    // not reach it to null it.
    copy = first;
    EXPECT_EQ(target.TrackedCount(), 2);
  }
  EXPECT_TRUE(first.IsNull());
  EXPECT_TRUE(copy.IsNull());
}

TEST(XiDbTrackedPointerTest, RedirectMovesEveryCellInOrder) {
  Target old;
  Target replacement;
  TrackedPointer<Target> first(&old);
  TrackedPointer<Target> second(&old);
  // This cell takes index 0 of the replacement's list, so the two moved cells must land behind it
  // at 1 and 2, in their old order.
  TrackedPointer<Target> already(&replacement);
  old.RedirectAll(&replacement);
  EXPECT_EQ(old.TrackedCount(), 0);
  EXPECT_EQ(first.Get(), &replacement);
  EXPECT_EQ(second.Get(), &replacement);
  ASSERT_EQ(replacement.TrackedCount(), 3);
  EXPECT_EQ(replacement.TrackedAt(1), &first);
  EXPECT_EQ(replacement.TrackedAt(2), &second);
}

TEST(XiDbTrackedPointerTest, RedirectOfAnEmptyListOrToItselfDoesNothing) {
  Target target;
  Target other;
  target.RedirectAll(&other);
  EXPECT_EQ(other.TrackedCount(), 0);
  TrackedPointer<Target> cell(&target);
  // Redirecting to itself must neither lose the cell nor list it twice.
  target.RedirectAll(&target);
  EXPECT_EQ(cell.Get(), &target);
  EXPECT_EQ(target.TrackedCount(), 1);
}

TEST(XiDbTrackedPointerTest, CellLeavesTheListWhenDestroyed) {
  Target target;
  { TrackedPointer<Target> cell(&target); }
  EXPECT_EQ(target.TrackedCount(), 0);
}

} // namespace
