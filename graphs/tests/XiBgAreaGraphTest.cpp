// Area graphs drawn into a real framework window on the offscreen host: the
// infos of stacked and overlapping areas, the value range over the sums, the
// bands of stacked areas, overlapping areas closed to the plot's bottom, a
// point without value left out of the outline, and the area with points made
// through the graph control.
#include "graphs/kinds/XiBgAreaGraph.h"

#include "graphs/kinds/XiBgKinds.h"
#include "graphs/tests/XiBgGraphTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace xibgareagraphtest {

namespace {

// Checks area graphs by their stored infos and by single pixels of what they paint. The fixture's
// tests set a graph up through SetUpArea, whose mode is 0 for stacked and 1 for overlapping areas,
// then read the infos or paint and probe. A probe needs the set-up first, because it turns values
// into rows through the graph's own scale. The last test goes through the graph control instead,
// with a host of its own.
constexpr uint32_t kGrey = 0x808080u, kBlue = 0x0000FFu;

std::vector<double> Infos(const XiBgAreaGraphImp& graph) {
  std::vector<double> values;
  for (int32_t i = 0; i < graph.areaInfos.Count(); ++i)
    values.push_back((*graph.areaInfos.SlotAt(i))->value);
  return values;
}

class XiBgAreaGraphTest : public XiBgWindowTest {
protected:
  int32_t SetUpArea(XiBgAreaGraphImp& graph, const XiBgDataSet& set, int32_t mode) {
    return graph.Setup(Window(), XiRect(0, 0, 300, 400), set, 0, "ZZ9", mode, "", "", 1, 0);
  }
  void Paint(XiBgObjectImp& graph) {
    Clear();
    graph.Draw(Window());
  }
  //! The pixel in the middle of visible position j halfway between the rows of two values.
  uint32_t Between(const XiBgAreaGraphImp& graph, int32_t j, double low, double high) {
    // Averaging the two rows keeps the probe clear of both outlines: values 10 and 20 give the row
    // of about 15.
    return Pixel(graph.CategoryX(j) + graph.categoryWidth / 2, (graph.ValueToY(low) + graph.ValueToY(high)) / 2);
  }
};

TEST_F(XiBgAreaGraphTest, StackedInfosHoldTheRunningSumsAndTheRangeCoversThem) {
  XiBgAreaGraphImp graph(&owner_);
  ASSERT_EQ(SetUpArea(graph, XiBgTestSeries({{"X", {1, 2}}, {"Y", {3, 4}}}), 0), kBgDone);
  // Stacked infos add the same position of the earlier category: 1 + 3 = 4 and 2 + 4 = 6. The
  // range follows these sums, while mode 1 keeps the plain values and so ends at 4.
  EXPECT_EQ(Infos(graph), (std::vector<double>{1, 2, 4, 6}));
  EXPECT_EQ(graph.dataMax, 6);
  ASSERT_EQ(SetUpArea(graph, XiBgTestSeries({{"X", {1, 2}}, {"Y", {3, 4}}}), 1), kBgDone);
  EXPECT_EQ(Infos(graph), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(graph.dataMax, 4);
}

TEST_F(XiBgAreaGraphTest, AMisfitKeepsTheInfosMadeSoFar) {
  XiBgAreaGraphImp graph(&owner_);
  // X sets the length at two points, which Y with one point misses.
  EXPECT_EQ(SetUpArea(graph, XiBgTestSeries({{"X", {1, 2}}, {"Y", {3}}, {"Z", {4}}}), 0), kBgShapeMismatch);
  EXPECT_EQ(Infos(graph).size(), 4u);
  EXPECT_EQ(SetUpArea(graph, XiBgTestSeries({{"X", {1}}}), 0), kBgTooFewPoints);
}

TEST_F(XiBgAreaGraphTest, AStackedBandLiesBetweenTheFirstLineAndTheSumLine) {
  XiBgAreaGraphImp graph(&owner_);
  ASSERT_EQ(SetUpArea(graph, XiBgTestSeries({{"X", {10, 10, 10}}, {"Y", {10, 10, 10}}}), 0), kBgDone);
  Paint(graph);
  EXPECT_EQ(Between(graph, 0, 0, 10), kGrey);
  EXPECT_EQ(Between(graph, 0, 10, 20), kBlue);
}

TEST_F(XiBgAreaGraphTest, OverlappingAreasAreClosedToTheBottomAndPaintOverEachOther) {
  XiBgAreaGraphImp graph(&owner_);
  ASSERT_EQ(SetUpArea(graph, XiBgTestSeries({{"X", {10, 10, 10}}, {"Y", {5, 5, 5}}}), 1), kBgDone);
  Paint(graph);
  // Y is painted after X and reaches only 5, so it hides X's lower half; painted in the other
  // order, X would cover Y completely.
  EXPECT_EQ(Between(graph, 0, 0, 5), kBlue);
  EXPECT_EQ(Between(graph, 0, 5, 10), kGrey);
  EXPECT_EQ(Pixel(graph.plotLeft + 3, graph.plotBottom - 2), kBlue) << "closed at the plot's left";
}

TEST_F(XiBgAreaGraphTest, APointWithoutValueIsLeftOutOfTheOutline) {
  XiBgDataSet set = XiBgTestSeries({{"X", {10, 40, 10}}});
  set->GetPoint(1)->SetNoValue();
  XiBgAreaGraphImp graph(&owner_);
  ASSERT_EQ(SetUpArea(graph, set, 1), kBgDone);
  EXPECT_EQ(graph.dataMax, 40) << "its stored value still takes part in the range";
  Paint(graph);
  // The outline runs straight from 10 to 10 past position 1. Drawn as 0, the point would leave
  // this pixel bare; drawn as 40, it would turn the next one, at value 30, grey.
  EXPECT_EQ(Pixel(graph.CategoryX(1), (graph.ValueToY(0) + graph.ValueToY(10)) / 2), kGrey);
  EXPECT_NE(Pixel(graph.CategoryX(1), (graph.ValueToY(20) + graph.ValueToY(40)) / 2), kGrey);
}

TEST_F(XiBgAreaGraphTest, APrintCopyKeepsTheAreaMode) {
  XiBgAreaGraphImp graph(&owner_);
  ASSERT_EQ(SetUpArea(graph, XiBgTestSeries({{"X", {1, 2}}}), 1), kBgDone);
  const XiBgObject copy = XiBgCopyGraph(graph);
  ASSERT_TRUE(copy);
  const auto& copied = static_cast<const XiBgAreaGraphImp&>(*copy);
  EXPECT_EQ(copied.areaMode, 1);
  // The settings travel with the copy, but the infos derived from the data do not.
  EXPECT_EQ(copied.areaInfos.Count(), 0);
}

TEST(XiBgAreaWithPointsTest, TheAreaWithPointsTypeDrawsPointsOverOverlappingAreas) {
  // Declared before the scene, so that it is destroyed after it.
  XiFrameworkTestHost host;
  XiBgTestControlScene scene;
  ASSERT_TRUE(scene.created);
  XiBgSetupArgs args;
  args.dataSet = XiBgTestSeries({{"X", {10, 30, 20}}});
  args.valuePicture = "ZZ9";
  // Type 25 stands for a pair of graphs, not for a single kind: an area graph in mode 1 and a
  // point graph as the second one, whose own axes are switched off.
  ASSERT_EQ(scene.control->MakeGraphOfType(25, args), kBgDone);
  const auto& area = static_cast<const XiBgAreaGraphImp&>(*scene.control->GetGraph());
  EXPECT_EQ(area.GetKind(), kBgKindArea);
  EXPECT_EQ(area.areaMode, 1);
  ASSERT_TRUE(scene.control->GetSecondGraph());
  EXPECT_EQ(scene.control->GetSecondGraph()->GetKind(), kBgKindPoint);
  EXPECT_EQ(scene.control->GetSecondGraph()->showAxes, 0);
}

} // namespace

} // namespace xibgareagraphtest
