// Points, rectangles, colours and the drawing tools: the native layouts and
// the rectangle rules (edges included, touching rectangles meet in nothing).
#include "framework/control/XiGeometry.h"

#include <gtest/gtest.h>

namespace {

// Checks the plain value types that drawing is built on: how points, rectangles, colours and tools
// store their parts, and what the rectangle operations yield. At and the XiRect constructor take
// the vertical part before the horizontal one, while XiPoint::Init takes the horizontal first, so
// At swaps its arguments on the way. Expected rectangles therefore read top, left, bottom, right.
// No window or host is needed.
XiPoint At(int32_t v, int32_t h) {
  XiPoint point;
  point.Init(h, v);
  return point;
}

TEST(XiGeometryTest, PointInitTakesHorizontalFirstAndStoresVerticalFirst) {
  const XiPoint point = At(20, 10);
  EXPECT_EQ(point.v, 20);
  EXPECT_EQ(point.h, 10);
  EXPECT_EQ(reinterpret_cast<const int32_t*>(&point)[0], 20) << "v comes first, as in the native record";
  const XiPoint sum = point.Add(At(1, 2));
  EXPECT_EQ(sum.v, 21);
  EXPECT_EQ(sum.h, 12);
  const XiPoint difference = point.Sub(At(1, 2));
  EXPECT_EQ(difference.v, 19);
  EXPECT_EQ(difference.h, 8);
}

TEST(XiGeometryTest, RectangleFromTwoPointsIsTheSameInEitherOrder) {
  XiRect forward, backward;
  // Neither point is the top-left corner, so low and high must be picked for each axis: 5 and 30
  // vertically, 10 and 40 horizontally.
  forward.InitFromPoints(At(5, 40), At(30, 10));
  backward.InitFromPoints(At(30, 10), At(5, 40));
  EXPECT_TRUE(forward.Equals(backward));
  EXPECT_TRUE(forward.Equals(XiRect(5, 10, 30, 40)));
}

struct ContainsCase {
  int32_t v, h;
  bool inside;
};

class XiRectContainsTest : public ::testing::TestWithParam<ContainsCase> {};

// The four corners come first, then the middle, then one point a single unit outside each of the
// four edges.
const ContainsCase kContainsCases[] = {
    {10, 20, true},  {10, 40, true},  {30, 20, true},  {30, 40, true}, {20, 30, true},
    {9, 30, false},  {31, 30, false}, {20, 19, false}, {20, 41, false},
};

TEST_P(XiRectContainsTest, EdgesBelongToTheRectangle) {
  const ContainsCase& c = GetParam();
  EXPECT_EQ(XiRect(10, 20, 30, 40).ContainsPoint(At(c.v, c.h)), c.inside) << c.v << ", " << c.h;
}

INSTANTIATE_TEST_SUITE_P(Edges, XiRectContainsTest, ::testing::ValuesIn(kContainsCases));

TEST(XiGeometryTest, RectanglesThatOnlyTouchMeetInTheEmptyRectangleAtTheFirstCorner) {
  const XiRect first(10, 10, 20, 20), touching(20, 10, 30, 20);
  // The two share only the edge at vertical 20. The result is not that edge but a rectangle
  // without size at the first one's own corner, 10, 10.
  EXPECT_TRUE(first.Intersect(touching).Equals(XiRect(10, 10, 10, 10)));
  EXPECT_TRUE(first.Intersect(XiRect(15, 15, 40, 40)).Equals(XiRect(15, 15, 20, 20)));
  // The union takes the smaller low and the larger high on each axis: 10 and 5, then 40 and 20.
  EXPECT_TRUE(first.Union(XiRect(15, 5, 40, 12)).Equals(XiRect(10, 5, 40, 20)));
}

TEST(XiGeometryTest, OffsetsMoveBothCorners) {
  XiRect rect(1, 2, 3, 4);
  EXPECT_TRUE(rect.Offsetted(At(10, 20)).Equals(XiRect(11, 22, 13, 24)));
  // Starts again from 1, 2, 3, 4, which shows that Offsetted returned a new rectangle; only Offset
  // changes rect itself.
  EXPECT_TRUE(rect.OffsetBack(At(1, 2)).Equals(XiRect(0, 0, 2, 2)));
  rect.Offset(At(1, 1));
  EXPECT_TRUE(rect.Equals(XiRect(2, 3, 4, 5)));
  // Each edge moves out by 2, so the height and the width both grow by 4.
  EXPECT_TRUE(rect.Inflated(2).Equals(XiRect(0, 1, 6, 7)));
  EXPECT_TRUE(rect.NotEquals(XiRect(2, 3, 4, 6)));
}

TEST(XiGeometryTest, ColourComponentsGoBlueFirst) {
  // The arguments are blue, green, red, and blue is the lowest byte: 16, 32, 48 are 0x10, 0x20,
  // 0x30 and pack to 0x302010.
  const XiColor color(uint8_t(16), uint8_t(32), uint8_t(48));
  EXPECT_EQ(color.Red(), 48);
  EXPECT_EQ(color.Green(), 32);
  EXPECT_EQ(color.Blue(), 16);
  EXPECT_EQ(color.Value(), 0x302010u);
}

TEST(XiGeometryTest, DrawToolsStartAsTheNativeDefault) {
  const XiDrawTools tools;
  EXPECT_EQ(tools.pen.width, 1);
  EXPECT_EQ(tools.pen.pattern, 1);
  EXPECT_EQ(uint32_t(tools.pen.color), XiColor::kDefault);
  EXPECT_EQ(tools.brush.pattern, 1);
  EXPECT_EQ(uint32_t(tools.brush.color), XiColor::kDefault);
  EXPECT_EQ(tools.draw_mode, 0);
  EXPECT_EQ(uint32_t(tools.fore_color), XiColor::kDefault);
  EXPECT_EQ(tools.back_color, 0x00FFFFFF);
  EXPECT_EQ(tools.opaque, 0);
  XiPen pen;
  pen.Init(XiColor(0x123456u), 2, 3);
  XiBrush brush;
  brush.Init(XiColor(0x654321u), 4);
  XiDrawTools set;
  set.Init(pen, brush, 2);
  EXPECT_EQ(set.GetPen().GetColor().Value(), 0x123456u);
  EXPECT_EQ(set.GetPen().width, 3);
  EXPECT_EQ(set.GetBrush().GetColor().Value(), 0x654321u);
  EXPECT_EQ(set.draw_mode, 2);
}

} // namespace
