// The self-drawn list and its columns read from resource nodes: list flags,
// numbers and colours, columns made from column elements (hidden ones
// included), keywords, expressions and the reports of properties not taken.
#include "framework/resdef/XiResListV2.h"

#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "script/tests/ResourceTreeSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace XiResListV2Test {

using resourcetree::Tree;

constexpr int32_t kColumn = 1637;

class XiResListV2Test : public ::testing::Test {
protected:
  void SetUp() override { resdeftest::InstallResourceServices(); }
  //! Reads the root's first element into the list; the answers of ApplyProperty in order.
  std::vector<bool> ReadList(const Tree& root) {
    resource_ = XiResource(new XiResourceImp(root.Node(), sink_));
    EXPECT_TRUE(resource_->Next());
    std::vector<bool> answers;
    if (!resource_->ExpectComposite())
      return answers;
    while (resource_->Next())
      answers.push_back(list_->ApplyProperty(*resource_, XiHandle<XiImp>(), XiHandle<XiImp>()));
    return answers;
  }
  //! Reads the root's first element as a column.
  XiHandle<XiResColumnV2Imp> ReadColumn(const Tree& root) {
    resource_ = XiResource(new XiResourceImp(root.Node(), sink_));
    EXPECT_TRUE(resource_->Next());
    return XiHandle<XiResColumnV2Imp>(new XiResColumnV2Imp(*resource_, XiHandle<XiImp>(), XiHandle<XiImp>()));
  }

  XiFrameworkTestHost host_;
  resdeftest::RecordingSink* sinkImp_ = new resdeftest::RecordingSink();
  XiError sink_{sinkImp_};
  XiResource resource_;
  XiHandle<XiResListV2Imp> list_{new XiResListV2Imp()};
};

TEST_F(XiResListV2Test, ListPropertiesSetTheirFields) {
  Tree root = Tree::Root();
  root.Open(1601)
      .Bool(1602, true)
      .Bool(1604, true)
      .Bool(1603, true)
      .Short(1611, 7)
      .Short(1737, 3)
      .Bool(1738, true)
      .Long(1750, 0x123456)
      .Long(1785, 0x00FF00)
      .Short(1795, 44);
  EXPECT_EQ(ReadList(root), std::vector<bool>(9, true));
  EXPECT_TRUE(list_->headingsHidden);
  EXPECT_TRUE(list_->verticalScrollBar);
  EXPECT_EQ(list_->reservedFlag[6], 1);
  EXPECT_EQ(list_->reservedFlag[2], 1) << "untouched settings keep their initial values";
  EXPECT_EQ(list_->reservedValue[10], 7);
  EXPECT_EQ(list_->wrappedLineLimit, 3);
  EXPECT_TRUE(list_->noSelectionColours);
  EXPECT_EQ(list_->reservedColour[1].Value(), 0x123456u);
  EXPECT_EQ(list_->selectedTextColour.Value(), 0x00FF00u);
  EXPECT_EQ(list_->reservedValue[22], 44);
  EXPECT_TRUE(sinkImp_->reports.empty());
}

TEST_F(XiResListV2Test, BothFollowFlagsComeOnTogetherAndGoOffOneByOne) {
  Tree root = Tree::Root();
  root.Open(1601).Bool(1615, true).Bool(1690, false);
  (void)ReadList(root);
  EXPECT_FALSE(list_->followBottom);
  EXPECT_TRUE(list_->followRight);
}

TEST_F(XiResListV2Test, AHorizontalBarSizeBuildsTheBar) {
  Tree root = Tree::Root();
  root.Open(1601).Short(1731, 16).Short(1732, 4);
  (void)ReadList(root);
  EXPECT_EQ(list_->horizontalScrollBar, 16);
  EXPECT_EQ(list_->reservedValue[25], 4);
}

TEST_F(XiResListV2Test, ColumnElementsBecomeColumnsAndAHiddenOneIsNotShown) {
  Tree root = Tree::Root();
  Tree node = root.Open(1601);
  node.Open(kColumn).Short(1050, 51).Short(1731, 80).Value(1065, XiResKind::String, XiValue::InitFromText("Town"));
  node.Open(kColumn).Short(1050, 52).Bool(1510, true);
  node.Open(kColumn).Short(1050, 53).Bool(1504, true).Bool(1619, false).Bool(1666, true);
  EXPECT_EQ(ReadList(root), std::vector<bool>(3, true));
  ASSERT_EQ(list_->ColumnCount(), 3);
  ASSERT_EQ(list_->VisibleColumnCount(), 2);
  EXPECT_EQ(list_->ColumnAt(0)->id, 51);
  EXPECT_EQ(list_->ColumnAt(0)->width, 80);
  EXPECT_STREQ(list_->ColumnAt(0)->heading.GetText(), "Town");
  EXPECT_EQ(list_->VisibleColumnAt(1)->id, 53);
  EXPECT_FALSE(list_->VisibleColumnAt(1)->active);
  EXPECT_FALSE(list_->VisibleColumnAt(1)->centredHeading);
  EXPECT_TRUE(list_->VisibleColumnAt(1)->wordWrap);
  EXPECT_TRUE(sinkImp_->reports.empty());
}

struct KeywordCase {
  int32_t property, keyword, value;
  bool reported;
};

const KeywordCase kKeywords[] = {
    {1742, 1743, 2, false}, {1742, 1515, 1, false}, {1742, 1694, 0, true},
    {1551, 1621, 2, false}, {1622, 1559, 1, false}, {1693, 1715, 3, false},
    {1852, 1695, 2, false}, {1852, 1558, 0, true},
};

class XiResColumnV2KeywordTest : public XiResListV2Test, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(XiResColumnV2KeywordTest, KeywordsSetTheirChoiceAndOthersAreReported) {
  const KeywordCase& c = GetParam();
  Tree root = Tree::Root();
  root.Open(kColumn).Keyword(c.property, c.keyword);
  const XiHandle<XiResColumnV2Imp> column = ReadColumn(root);
  int32_t value = -1;
  switch (c.property) {
  case 1742: value = column->verticalAlignment; break;
  case 1551: value = column->choice[1]; break;
  case 1622: value = column->choice[2]; break;
  case 1693: value = column->choice[0]; break;
  default: value = column->choice[3]; break;
  }
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(sinkImp_->Has(602), c.reported);
}

INSTANTIATE_TEST_SUITE_P(Keywords, XiResColumnV2KeywordTest, ::testing::ValuesIn(kKeywords));

TEST_F(XiResListV2Test, AColumnPropertyNotTakenIsReportedAndTheRestIsRead) {
  Tree root = Tree::Root();
  root.Open(kColumn).Short(1050, 9).Short(4321, 1).Short(1858, 12).Bool(1545, false).Short(1555, 3);
  const XiHandle<XiResColumnV2Imp> column = ReadColumn(root);
  EXPECT_EQ(column->id, 9);
  EXPECT_EQ(column->setting[3], 12);
  EXPECT_FALSE(column->selectOnEdit);
  EXPECT_EQ(column->setting[1], 3);
  EXPECT_EQ(column->setting[2], 3);
  EXPECT_EQ(sinkImp_->Messages(), std::vector<int32_t>{602});
}

TEST_F(XiResListV2Test, AColumnThatIsNotACompositeIsReported) {
  Tree root = Tree::Root();
  root.Short(kColumn, 1);
  const XiHandle<XiResColumnV2Imp> column = ReadColumn(root);
  EXPECT_EQ(column->id, 0);
  EXPECT_TRUE(sinkImp_->Has(600));
}

TEST_F(XiResListV2Test, ExpressionColoursAreEvaluatedOnce) {
  Tree root = Tree::Root();
  root.Open(1601).Value(1786, XiResKind::Long, XiValue::InitFromLong(0x00FF00));
  (void)ReadList(root);
  EXPECT_EQ(list_->selectedBackColour.Value(), 0x00FF00u);
}

TEST_F(XiResListV2Test, AnExpressionThatDoesNotBindKeepsTheColour) {
  Tree root = Tree::Root();
  root.Open(1601).Name(1786, "NoSuchVariable");
  (void)ReadList(root);
  EXPECT_EQ(list_->selectedBackColour.Value(), XiColor::kDefault);
}

TEST_F(XiResListV2Test, UnknownListPropertiesGoToTheCommonControlProperties) {
  Tree root = Tree::Root();
  root.Open(1601).Short(1050, 33).Short(4321, 1);
  EXPECT_EQ(ReadList(root), (std::vector<bool>{true, false}));
  EXPECT_EQ(list_->GetId(), 33);
}

} // namespace XiResListV2Test
