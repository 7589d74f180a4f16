// Golden pictures: the values and grid of flat and 3-D bar graphs, drawn
// without texts so that only the layout and the drawing rules decide the
// pixels, compared whole with pictures made by this build. With
// KR_GRAPHS_GOLDEN_OUT set to a folder the pictures are also written there.
#include "graphs/kinds/XiBgBarGraph.h"

#include "graphs/tests/XiBgGraphTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class XiBgGoldenTest : public XiBgWindowTest {
protected:
  //! Draws the graph's grid and values on white and compares them with the named golden picture.
  void ExpectGolden(XiBgBarLikeImp& graph, const char* name) {
    graph.SetGridHidden(Window(), 0, true);
    Clear();
    graph.DrawGrid(Window());
    graph.DrawValues(Window());
    const QImage drawn = Surface().convertToFormat(QImage::Format_RGB32);
    const QByteArray out = qgetenv("KR_GRAPHS_GOLDEN_OUT");
    if (!out.isEmpty())
      drawn.save(QString::fromUtf8(out + "/" + name));
    const QImage golden = QImage(QString(KR_TEST_DATA_DIR "/") + name).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << name;
    ASSERT_EQ(golden.size(), drawn.size());
    int32_t differing = 0;
    for (int32_t v = 0; v < drawn.height(); ++v)
      for (int32_t h = 0; h < drawn.width(); ++h)
        differing += (drawn.pixel(h, v) & 0xFFFFFFu) != (golden.pixel(h, v) & 0xFFFFFFu);
    EXPECT_EQ(differing, 0) << name;
  }
};

TEST_F(XiBgGoldenTest, FlatBarsOfMixedSigns) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestDataSet({12, -5, 30, 7, -18, 22}), 0, "ZZ9",
                        "", "", 0, 1, 0),
            kBgDone);
  ExpectGolden(graph, "bars-flat-mixed.png");
}

TEST_F(XiBgGoldenTest, ThreeDimensionalBarsAllUpAndAllDown) {
  XiBg3DBarGraphImp up(&owner_);
  ASSERT_EQ(up.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestDataSet({12, 0.5, 30, 7, 18, 22}), 0, "ZZ9", "", "",
                     0, 1, 0),
            kBgDone);
  ExpectGolden(up, "bars-3d-up.png");
  XiBg3DBarGraphImp down(&owner_);
  ASSERT_EQ(down.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestDataSet({-12, -3, -30}), 0, "ZZ9", "", "", 0, 1,
                       0),
            kBgDone);
  ExpectGolden(down, "bars-3d-down.png");
}

TEST_F(XiBgGoldenTest, ThreeDimensionalBarsOfMixedSignsAtZoom200) {
  XiBg3DBarGraphImp graph(&owner_);
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestDataSet({12, -5, 30, -18}), 0, "ZZ9", "", "", 0,
                        1, 0),
            kBgDone);
  ASSERT_EQ(graph.Zoom(Window(), 3), kBgDone);
  ExpectGolden(graph, "bars-3d-mixed-200.png");
}

} // namespace
