/*
 * Checks how a sort order treats repeated positions, what it shares with a copy, and when it
 * counts as a prefix of another order. Order() adds the keys one by one through AddColumn, so the
 * rule for repeated positions applies to every order built here.
 */
#include "database/model/XiDbSortOrder.h"

#include <gtest/gtest.h>

namespace {

struct Key {
  int32_t row;
  int32_t column;
  bool descending;
};

XiDbSortOrder Order(std::initializer_list<Key> keys) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  for (const Key& key : keys)
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(key.row, key.column, key.descending)));
  return order;
}

TEST(XiDbSortOrderTest, APositionAlreadyPresentKeepsItsFirstDirection) {
  // Both keys name position (0, 2), so the second is dropped together with its descending flag.
  const XiDbSortOrder order = Order({{0, 2, false}, {0, 2, true}});
  ASSERT_EQ(order->ColumnCount(), 1);
  EXPECT_FALSE(order->ColumnAt(0)->IsDescending());
}

TEST(XiDbSortOrderTest, PositionsDifferingInTheAccessRowAreBothKept) {
  const XiDbSortOrder order = Order({{0, 2, false}, {1, 2, false}});
  ASSERT_EQ(order->ColumnCount(), 2);
  EXPECT_EQ(order->ColumnAt(1)->GetPosition()->GetRowIndex(), 1);
  EXPECT_EQ(order->ColumnAt(1)->GetPosition()->GetColumnIndex(), 2);
}

TEST(XiDbSortOrderTest, ACopySharesItsOrderColumns) {
  const XiDbSortOrder order = Order({{0, 1, false}});
  const XiDbSortOrder copy(new XiDbSortOrderImp(*order));
  // The rename comes after the copy was made and still shows there, because both orders hold the
  // same column object.
  order->ColumnAt(0)->SetName("Total");
  ASSERT_EQ(copy->ColumnCount(), 1);
  EXPECT_STREQ(copy->ColumnAt(0)->GetName().GetText(), "Total");
  EXPECT_EQ(copy->ColumnAt(0).Get(), order->ColumnAt(0).Get());
}

struct PrefixCase {
  const char* name;
  std::initializer_list<Key> other;
  bool expected;
};

// Each order is held against (0, 0) ascending, (0, 1) descending. OtherDirection differs only in
// the second flag, and OtherRow only in the second row index.
const PrefixCase kPrefixCases[] = {
    {"Longer", {{0, 0, false}, {0, 1, true}, {0, 2, false}}, true},
    {"Same", {{0, 0, false}, {0, 1, true}}, true},
    {"OtherDirection", {{0, 0, false}, {0, 1, false}, {0, 2, false}}, false},
    {"Shorter", {{0, 0, false}}, false},
    {"OtherRow", {{0, 0, false}, {1, 1, true}}, false},
};

class XiDbSortOrderPrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(XiDbSortOrderPrefixTest, ComparesColumnByColumn) {
  const XiDbSortOrder order = Order({{0, 0, false}, {0, 1, true}});
  EXPECT_EQ(order->IsPrefixOf(Order(GetParam().other).Get()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiDbSortOrderPrefixTest, ::testing::ValuesIn(kPrefixCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XiDbSortOrderTest, EmptyOrdersAndEmptyHandles) {
  const XiDbSortOrder empty = Order({});
  // A null order has no prefix, not even the empty one, although an empty order is a prefix of
  // every real order tried below.
  EXPECT_FALSE(empty->IsPrefixOf(nullptr));
  EXPECT_TRUE(empty->IsPrefixOf(Order({}).Get()));
  EXPECT_TRUE(empty->IsPrefixOf(Order({{0, 3, true}}).Get()));
  EXPECT_FALSE(Order({{0, 3, true}})->IsPrefixOf(empty.Get()));
}

} // namespace
