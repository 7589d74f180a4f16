// Graph data: points grouped by category in the order of their first point, the
// initial values of points and categories.
#include "graphs/XiBgDataSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text label is the value printed as text and serves only to fill the argument; the tests tell
// points apart by value and category. Each call makes a new point, so no two entries of a set
// share one.
XiBgDataPoint MakePoint(const char* category, double value) {
  XiBgDataPoint point(new XiBgDataPointImp);
  point->SetTextLabel(XiString(std::to_string(value).c_str()), value, category);
  return point;
}

// Reads the categories back through GetPoint in index order, so the result shows how the set
// grouped its points and not the order in which they were added.
std::vector<std::string> Names(const XiBgDataSetImp& set) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < set.GetCount(); ++i)
    names.emplace_back(set.GetPoint(i)->CategoryName().GetText());
  return names;
}

TEST(XiBgDataSetTest, PointsOfACategoryStandTogetherInTheOrderOfTheirFirstPoint) {
  XiBgDataSet set(new XiBgDataSetImp);
  const char* order[] = {"North", "South", "North", "West", "South"};
  // The loop index is the value, so it records the arrival: North 0, South 1, North 2, West 3,
  // South 4. Grouped, the values stand as 0, 2, 1, 4, 3, which is why index 1 holds 2 and index 3
  // holds 4.
  for (int32_t i = 0; i < 5; ++i)
    set->AddPoint(MakePoint(order[i], i));
  EXPECT_EQ(Names(*set), (std::vector<std::string>{"North", "North", "South", "South", "West"}));
  EXPECT_EQ(set->GetPoint(1)->Value(), 2) << "points of a category keep the order in which they came";
  EXPECT_EQ(set->GetPoint(3)->Value(), 4);
}

TEST(XiBgDataSetTest, NamesThatDifferInCaseAreDifferentCategories) {
  XiBgDataSet set(new XiBgDataSetImp);
  set->AddPoint(MakePoint("a", 1));
  set->AddPoint(MakePoint("A", 2));
  // This point must pass "A" to join the first "a". If case were ignored, all three would be one
  // category in order of arrival and the names would read a, A, a.
  set->AddPoint(MakePoint("a", 3));
  EXPECT_EQ(Names(*set), (std::vector<std::string>{"a", "a", "A"}));
}

TEST(XiBgDataSetTest, AddingAfterReadingKeepsTheOrder) {
  XiBgDataSet set(new XiBgDataSetImp);
  set->AddPoint(MakePoint("x", 1));
  set->AddPoint(MakePoint("y", 2));
  // The read between the additions is the point of the test: an order settled by a read must still
  // take in points that come later.
  EXPECT_EQ(set->GetPoint(1)->Value(), 2);
  set->AddPoint(MakePoint("x", 3));
  EXPECT_EQ(set->GetCount(), 3);
  // The new "x" moves in before "y", which goes from index 1 to 2. An index is therefore good only
  // until the next AddPoint.
  EXPECT_EQ(set->GetPoint(1)->Value(), 3);
  EXPECT_EQ(set->GetPoint(2)->Value(), 2);
}

TEST(XiBgDataSetTest, ManySeriesAreFiledWithoutRescanning) {
  XiBgDataSet set(new XiBgDataSetImp);
  // The series arrive interleaved, so nearly every point belongs in a group other than its
  // predecessor's. Afterwards series s fills the indexes from s * 20000 to s * 20000 + 19999:
  // 19999 is the last "0", 20000 is the first "1" with row 0.
  for (int32_t row = 0; row < 20000; ++row)
    for (int32_t series = 0; series < 5; ++series)
      set->AddPoint(MakePoint(std::to_string(series).c_str(), row));
  ASSERT_EQ(set->GetCount(), 100000);
  EXPECT_STREQ(set->GetPoint(19999)->CategoryName().GetText(), "0");
  EXPECT_EQ(set->GetPoint(20000)->Value(), 0);
  EXPECT_STREQ(set->GetPoint(99999)->CategoryName().GetText(), "4");
}

TEST(XiBgDataPointTest, ANewPointHoldsTheInitialValues) {
  XiBgDataPointImp point;
  XiString label, name;
  // Starts at a value other than the expected 0, so the check proves that GetTextLabel wrote it.
  double value = -1;
  point.GetTextLabel(label, value, name);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(label.IsEmpty());
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_FALSE(point.LabelDate());
  EXPECT_EQ(point.GetNoValue(), 0);
  EXPECT_EQ(point.GetShowValue(), 1);
  point.SetNoValue();
  EXPECT_EQ(point.GetNoValue(), 1);
}

TEST(XiBgDataPointTest, EachSetterKeepsTheOtherLabelsAndTheCandleKeepsTheValue) {
  XiBgDataPointImp point;
  point.SetTextLabel("Jan", 5, "s");
  // Value and category are shared by the label setters and are replaced by 6 and "t"; the text
  // "Jan" belongs to the text label alone and stays.
  point.SetNumberLabel(7, 6, "t");
  XiString text, name;
  double value = 0;
  point.GetTextLabel(text, value, name);
  EXPECT_STREQ(text.GetText(), "Jan");
  EXPECT_EQ(value, 6);
  EXPECT_STREQ(name.GetText(), "t");
  // The four numbers go in as open, high, low, close. They are stored apart from the point's
  // value, which stays 6 and does not become the close of 2.
  point.SetCandle(XiHandle<XiDateTimeImp>(), 1, 4, 0.5, 2, "c");
  XiHandle<XiDateTimeImp> date;
  double open, high, low, close;
  point.GetCandle(date, open, high, low, close, name);
  EXPECT_EQ(open, 1);
  EXPECT_EQ(high, 4);
  EXPECT_EQ(low, 0.5);
  EXPECT_EQ(close, 2);
  EXPECT_EQ(point.Value(), 6);
}

TEST(XiBgCategoryTest, ANewCategoryHasNoColourSet) {
  XiBgCategoryImp category;
  XiString name;
  XiColor color;
  int32_t count = -1;
  category.Get(name, color, count);
  // The initial colour has a bit above the 24 bits of red, green and blue, so it cannot be
  // mistaken for black, which is 0.
  EXPECT_EQ(color.Value(), 0x80000000u);
  category.Set("North", XiColor(0x0000FFu), 3);
  category.Get(name, color, count);
  EXPECT_STREQ(name.GetText(), "North");
  EXPECT_EQ(color.Value(), 0x0000FFu);
  EXPECT_EQ(count, 3);
}

} // namespace
