// Pie graphs drawn into a real framework window on the offscreen host: the
// set-up codes, the slice angles and shares, names cut to the label room,
// zero and single slices, pulled-out slices, and pixel probes of the slice
// colours on the flat pie and on the top face and front wall of the 3-D pie.
#include "graphs/kinds/XiBgPieGraph.h"

#include "graphs/XiBgDraw.h"
#include "graphs/kinds/XiBgKinds.h"
#include "graphs/tests/XiBgGraphTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace xibgpiegraphtest {

namespace {

constexpr uint32_t kGrey = 0x808080u, kBlue = 0x0000FFu, kRed = 0xFF0000u, kYellow = 0xFFFF00u;
// The wall shades that belong to grey and blue, the first two slice colours; they appear on the
// front of the 3-D pie.
constexpr uint32_t kDarkGrey = 0x404040u, kNavy = 0x000080u;

//! One point per name and value, each name its own slice.
XiBgDataSet Slices(const std::vector<std::pair<const char*, double>>& slices) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (const auto& [name, value] : slices) {
    XiBgDataPoint point(new XiBgDataPointImp);
    point->SetTextLabel(name, value, name);
    set->AddPoint(point);
  }
  return set;
}

// Equal values make quarter slices of 90 degrees and 25 percent, so the expected middles fall on
// odd multiples of 45 degrees.
XiBgDataSet Four() { return Slices({{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}}); }

class XiBgPieGraphTest : public XiBgWindowTest {
protected:
  // Takes the common base, so flat and 3-D pies share it. The default style 2 leaves the slices in
  // place; tests of the pulled-out slice pass style 0.
  int32_t SetUpPie(XiBgPieLikeImp& pie, const XiBgDataSet& set, int32_t angle = 0, int32_t style = 2) {
    return pie.Setup(Window(), XiRect(0, 0, 300, 400), set, angle, "ZZ9", style, "", 1, "", 1, 0);
  }
  void Paint(XiBgPieLikeImp& pie) {
    Clear();
    pie.Draw(Window());
  }
  //! The pixel at a fraction of the flat pie's radius along the angle (counter-clockwise from 3 o'clock).
  uint32_t FlatAt(const XiBgPieGraphImp& pie, double degrees, double fraction = 0.5) {
    // The row is subtracted because rows grow downwards while the angle turns counter-clockwise. A
    // fraction below 1 keeps the probe off the rim.
    const double a = degrees * M_PI / 180;
    return Pixel(pie.center.h + int32_t(std::cos(a) * pie.radius * fraction),
                 pie.center.v - int32_t(std::sin(a) * pie.radius * fraction));
  }
  //! The pixel at half the 3-D pie's top ellipse along the screen angle (clockwise from 3 o'clock).
  uint32_t TopAt(const XiBg3DPieGraphImp& pie, double degrees) {
    // The row is added here, so the angle turns clockwise and 90 is the front. A quarter of the
    // full width or height is half of the ellipse's radius.
    const double a = degrees * M_PI / 180;
    return Pixel(pie.center.h + int32_t(std::cos(a) * pie.pieWidth / 4),
                 pie.center.v + int32_t(std::sin(a) * pie.pieHeight / 4));
  }
};

struct SetupCase {
  const char* name;
  bool threeD;
  std::vector<std::pair<const char*, double>> slices;
  int32_t angle;
  int32_t code;
};

// The start angle may run from 0 to 359, so both sides of each limit are tried. Two points of one
// name are a shape mismatch, since a slice takes a single point.
const SetupCase kSetups[] = {
    {"Flat", false, {{"A", 1}, {"B", 2}}, 0, kBgDone},
    {"ThreeD", true, {{"A", 1}, {"B", 2}}, 359, kBgDone},
    {"AngleOf360", false, {{"A", 1}, {"B", 2}}, 360, kBgBadStartAngle},
    {"NegativeAngle", true, {{"A", 1}, {"B", 2}}, -1, kBgBadStartAngle},
    {"NoPoints", false, {}, 0, kBgNoPoints},
    {"NoPoints3D", true, {}, 0, kBgNoPoints},
    {"NeighboursOfOneName", false, {{"A", 1}, {"A", 2}}, 0, kBgShapeMismatch},
    {"NeighboursOfOneName3D", true, {{"A", 1}, {"B", 2}, {"B", 3}}, 0, kBgShapeMismatch},
    // The data set keeps the points of one name together, so equal names always meet.
    {"EqualNamesApart", true, {{"A", 1}, {"B", 2}, {"A", 3}}, 0, kBgShapeMismatch},
};

class XiBgPieSetupTest : public XiBgPieGraphTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(XiBgPieSetupTest, AnswersTheCodeOfItsSetUp) {
  XiBgPieGraphImp flat(&owner_);
  XiBg3DPieGraphImp threeD(&owner_);
  // The cast gives both branches one type, so the reference binds to one of the two pies and no
  // copy is made.
  XiBgPieLikeImp& pie = GetParam().threeD ? static_cast<XiBgPieLikeImp&>(threeD) : flat;
  EXPECT_EQ(SetUpPie(pie, Slices(GetParam().slices), GetParam().angle), GetParam().code);
  if (GetParam().code == kBgBadStartAngle) {
    EXPECT_EQ(pie.startAngle, 0) << "nothing is stored";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBgPieSetupTest, ::testing::ValuesIn(kSetups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBgPieGraphTest, FlatSlicesRunClockwiseFromTwelveInDataOrder) {
  XiBgPieGraphImp pie(&owner_);
  ASSERT_EQ(SetUpPie(pie, Four()), kBgDone);
  ASSERT_EQ(pie.Slices().size(), 4u);
  // The list holds the last point first.
  const double mids[] = {135, 225, 315, 45};
  // The first point runs clockwise from 90 down to 0, with its middle at 45, and sits at index 3;
  // the last one, between 180 and 90, sits at index 0.
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(pie.Slices()[k].midAngle, mids[k]) << k;
    EXPECT_STREQ(pie.Slices()[k].percentText.GetText(), "25.00 %");
  }
  const XiBgPieSlice& first = pie.Slices()[3];
  // Within a slice the angles go counter-clockwise, so the end of the first slice, not its start,
  // is at 12 o'clock.
  EXPECT_EQ(first.endPoint.h, pie.RimPoint(90).h);
  // The pie's own factor for pi leaves the rim a pixel short of the radius at 12 o'clock.
  EXPECT_NEAR(first.endPoint.v, pie.center.v - pie.radius, 1) << "the first slice ends at 12 o'clock";
  Paint(pie);
  // The colours follow the order of the data, not the reversed list: the first point takes palette
  // colour 0 although it is the last entry.
  EXPECT_EQ(FlatAt(pie, 45), kGrey);
  EXPECT_EQ(FlatAt(pie, 315), kBlue);
  EXPECT_EQ(FlatAt(pie, 225), kRed);
  EXPECT_EQ(FlatAt(pie, 135), kYellow);
}

TEST_F(XiBgPieGraphTest, AStartAngleOfNinetyBeginsAtThreeOClock) {
  XiBgPieGraphImp pie(&owner_);
  ASSERT_EQ(SetUpPie(pie, Four(), 90), kBgDone);
  // Turning the start by 90 degrees clockwise moves the first middle from 45 to -45, which is held
  // as 315.
  EXPECT_DOUBLE_EQ(pie.Slices()[3].midAngle, 315);
  Paint(pie);
  EXPECT_EQ(FlatAt(pie, 315), kGrey);
}

TEST_F(XiBgPieGraphTest, AZeroValueKeepsItsColourIndexButGetsNoSliceOrTexts) {
  XiBgPieGraphImp pie(&owner_);
  ASSERT_EQ(SetUpPie(pie, Slices({{"A", 1}, {"B", 0}, {"C", 1}})), kBgDone);
  // Index 1 is the middle point in either direction. The entry stays in the list, marked as not
  // drawn, so the indexes of its neighbours do not shift.
  EXPECT_EQ(pie.Slices()[1].drawn, 0);
  EXPECT_EQ(pie.Slices()[1].percentText.GetLength(), 0);
  Paint(pie);
  EXPECT_EQ(FlatAt(pie, 0), kGrey);
  EXPECT_EQ(FlatAt(pie, 180), kRed) << "the third point keeps palette colour 2";
}

TEST_F(XiBgPieGraphTest, ASinglePointIsAWholeCircleThatIsNeverPulledOut) {
  XiBgPieGraphImp pie(&owner_);
  // Style 0 would pull the first slice out, so the unmoved box below shows that a single slice is
  // exempt.
  ASSERT_EQ(SetUpPie(pie, Slices({{"A", 5}}), 0, 0), kBgDone);
  ASSERT_EQ(pie.Slices().size(), 1u);
  EXPECT_EQ(pie.Slices()[0].box.top, pie.center.v - pie.radius);
  Paint(pie);
  // Probes close to the rim on four sides, where a missing part of the circle or a shifted one
  // would show.
  for (double a : {0.0, 90.0, 180.0, 270.0})
    EXPECT_EQ(FlatAt(pie, a, 0.9), kGrey) << a;
}

TEST_F(XiBgPieGraphTest, TheFirstSliceIsPulledOutAlongItsMiddle) {
  XiBgPieGraphImp pie(&owner_);
  ASSERT_EQ(SetUpPie(pie, Four(), 0, 0), kBgDone);
  const XiBgPieSlice& first = pie.Slices()[3];
  // Uses the same degree factor as the pie, slightly more than M_PI / 180, because another factor
  // could cut to a different pixel. With a radius of 100 the shift is 0.707 * 10, cut to 7.
  const int32_t d = int32_t(std::cos(45 * 0.01746031746031746) * pie.radius * 0.1);
  // A shift of zero would make the moved and the unmoved box equal, and the test would prove
  // nothing.
  EXPECT_GT(d, 0);
  EXPECT_EQ(first.box.left, pie.center.h - pie.radius + d);
  EXPECT_EQ(pie.Slices()[0].box.left, pie.center.h - pie.radius) << "the others stay";
}

// The values 1 and -1 add up to 0, by which no share can be divided. Setup still answers kBgDone;
// the mismatch code comes from ComputeSlices itself, and the list stays empty.
TEST_F(XiBgPieGraphTest, ANonPositiveTotalDrawsNoSlices) {
  XiBgPieGraphImp pie(&owner_);
  ASSERT_EQ(SetUpPie(pie, Slices({{"A", 1}, {"B", -1}})), kBgDone);
  EXPECT_TRUE(pie.Slices().empty());
  EXPECT_EQ(pie.ComputeSlices(), kBgShapeMismatch);
  Paint(pie);
  EXPECT_EQ(FlatAt(pie, 0), 0xFFFFFFu);
}

// Differs from the series graphs, where a single category reserves no legend band.
TEST_F(XiBgPieGraphTest, ThePieLegendIsDrawnForASingleSlice) {
  XiBgPieGraphImp pie(&owner_);
  ASSERT_EQ(SetUpPie(pie, Slices({{"A", 5}})), kBgDone);
  Paint(pie);
  EXPECT_EQ(Pixel(pie.plotLeft + 10, pie.legendTop + 6), kGrey);
  EXPECT_NE(Pixel(pie.plotLeft + 10, pie.xTitleTop - 5), kGrey) << "the box stops five pixels above the X title";
}

TEST_F(XiBgPieGraphTest, NamesAreCutToTheWidthOfFiveWs) {
  XiBgPieGraphImp pie(&owner_);
  ASSERT_EQ(SetUpPie(pie, Slices({{"Wonderfully long name", 1}, {"ab", 1}})), kBgDone);
  // The long name is the first point, hence index 1 in the reversed list of two.
  const XiString& cut = pie.Slices()[1].labelText;
  // The full name has 21 characters, so a shorter text has been cut, and at least one character
  // must remain.
  EXPECT_LT(cut.GetLength(), 21);
  EXPECT_GE(cut.GetLength(), 1);
  // Searching backwards from position 0 can match there alone, so this tests whether the name
  // starts with the cut text.
  EXPECT_EQ(std::string("Wonderfully long name").rfind(cut.GetText(), 0), 0u) << "a leading part";
  EXPECT_LE(GraphTextWidth(pie.labelFont, cut), GraphTextWidth(pie.labelFont, "WWWWW"));
  EXPECT_STREQ(pie.Slices()[0].labelText.GetText(), "ab");
}

TEST_F(XiBgPieGraphTest, APrintCopyKeepsItsStyleAndStartAngle) {
  XiBg3DPieGraphImp pie(&owner_);
  // Style and angle differ from the helper's defaults of 2 and 0, so a copy that fell back to
  // those would be noticed.
  ASSERT_EQ(SetUpPie(pie, Four(), 45, 1), kBgDone);
  const XiBgObject copy = XiBgCopyGraph(pie);
  ASSERT_TRUE(copy);
  const auto& copied = static_cast<const XiBg3DPieGraphImp&>(*copy);
  EXPECT_EQ(copied.pieStyle, 1);
  EXPECT_EQ(copied.startAngle, 45);
}

TEST_F(XiBgPieGraphTest, ThreeDSlicesHoldTheBackAndFrontDirections) {
  XiBg3DPieGraphImp pie(&owner_);
  ASSERT_EQ(SetUpPie(pie, Four()), kBgDone);
  ASSERT_EQ(pie.Slices().size(), 4u);
  // Unlike the flat pie, the list is in data order and the angles grow clockwise from -90, which
  // is 12 o'clock.
  const double mids[] = {-45, 45, 135, 225};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(pie.Slices()[k].midAngle, mids[k]) << k;
    EXPECT_DOUBLE_EQ(pie.Slices()[k].sweep, 90);
  }
  // The back is at 270 degrees and the front at 90, both on a border between slices here. The
  // slice that ends there is chosen: index 3 covers 180 to 270 and index 1 covers 0 to 90.
  EXPECT_EQ(pie.backSlice, 3);
  EXPECT_EQ(pie.frontSlice, 1);
  // The depth is a fifth of the height of disc and wall together: of 100 rows, 20 are wall and 80
  // disc.
  EXPECT_EQ(pie.pieDepth, (pie.pieHeight + pie.pieDepth) / 5);
  EXPECT_EQ(pie.Slices()[0].startPoint.v, pie.center.v - pie.pieHeight / 2) << "the first slice starts at 12";
  Paint(pie);
  EXPECT_EQ(TopAt(pie, -45), kGrey);
  EXPECT_EQ(TopAt(pie, 45), kBlue);
  EXPECT_EQ(TopAt(pie, 135), kRed);
  EXPECT_EQ(TopAt(pie, 225), kYellow);
  // Below the rim at 6 o'clock lies the second slice's wall, in its shade colour.
  const int32_t wallRow = pie.center.v + pie.pieHeight / 2 + pie.pieDepth / 2;
  // Ten columns right of the centre, to stay clear of the border with the third slice at 6
  // o'clock.
  EXPECT_EQ(Pixel(pie.center.h + 10, wallRow), kNavy);
}

TEST_F(XiBgPieGraphTest, ASingleThreeDSliceIsAWholeDiscWithAWholeFrontWall) {
  XiBg3DPieGraphImp pie(&owner_);
  ASSERT_EQ(SetUpPie(pie, Slices({{"A", 3}})), kBgDone);
  Paint(pie);
  const int32_t wallRow = pie.center.v + pie.pieHeight / 2 + pie.pieDepth / 2;
  // The rim is higher away from the centre, but the row still meets the wall. With a height of 80
  // and a depth of 20, the wall at a quarter of the width spans about 35 to 55 rows below the
  // centre, and the probe is at 50.
  for (int32_t dx : {-pie.pieWidth / 4, 0, pie.pieWidth / 4})
    EXPECT_EQ(Pixel(pie.center.h + dx, wallRow), kDarkGrey) << dx;
  // The edge columns of the wall are filled without leaving the ellipse's arc cosine domain.
  EXPECT_EQ(Pixel(pie.center.h - pie.pieWidth / 2 + 2, pie.center.v + pie.pieDepth / 2), kDarkGrey);
}

TEST_F(XiBgPieGraphTest, APieTooSmallToDrawShowsTheMessageAndNoSlices) {
  XiBgPieGraphImp pie(&owner_);
  // Setup accepts the small rectangle with kBgDone, so the caller cannot tell from the code that
  // no slices will be drawn.
  ASSERT_EQ(pie.Setup(Window(), XiRect(0, 0, 90, 90), Four(), 0, "ZZ9", 2, "", 1, "", 1, 0), kBgDone);
  EXPECT_LT(pie.radius, 50);
  Paint(pie);
  EXPECT_NE(FlatAt(pie, 45), kGrey);
}

} // namespace

} // namespace xibgpiegraphtest
