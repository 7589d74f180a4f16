// Lists and columns read from resource nodes: each property applied in the
// node's order through the setters, keywords of the column pairs, columns
// made by the column makers and the column reference that follows them.
#include "framework/lists/XiResList.h"

#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "script/tests/ResourceTreeSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using resourcetree::Tree;

constexpr int32_t kColumnElement = 3999;

XiControl& MakeTestColumn(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResColumnImp(),
                     [&reader](XiResColumnImp& column) { return column.ApplyProperty(reader); });
}

class XiResListTest : public ::testing::Test {
protected:
  void SetUp() override {
    resdeftest::InstallResourceServices();
    RegisterMakeInfo(XiResFactoryList::Columns, kColumnElement, MakeTestColumn);
  }
  void TearDown() override { ClearResFactoryList(XiResFactoryList::Columns); }
  //! Reads the root's first element into a new list; the answers of ApplyProperty in order.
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
  //! Reads the root's first element into a new column.
  XiHandle<XiResColumnImp> ReadColumn(const Tree& root) {
    resource_ = XiResource(new XiResourceImp(root.Node(), sink_));
    EXPECT_TRUE(resource_->Next());
    XiHandle<XiResColumnImp> column(new XiResColumnImp());
    ReadResElement(*resource_, [&] { return column->ApplyProperty(*resource_); });
    return column;
  }

  XiFrameworkTestHost host_;
  resdeftest::RecordingSink* sinkImp_ = new resdeftest::RecordingSink();
  XiError sink_{sinkImp_};
  XiResource resource_;
  XiHandle<XiResListImp> list_{new XiResListImp()};
};

TEST_F(XiResListTest, ListPropertiesReachTheDefinition) {
  Tree root = Tree::Root();
  root.Open(1601)
      .Short(1556, 6)
      .Bool(1602, true)
      .Bool(1608, true)
      .Short(1611, 2)
      .Long(1750, 0x123456)
      .Short(1795, 44)
      .Bool(1604, false);
  const std::vector<bool> answers = ReadList(root);
  EXPECT_EQ(answers, std::vector<bool>(7, true));
  const XI_LIST_DEF* def = list_->ListDef();
  EXPECT_EQ(def->height, 6);
  EXPECT_EQ(def->list_option_1, 1);
  EXPECT_EQ(def->list_options_5[2], 0) << "1608 is stored negated";
  EXPECT_EQ(list_->GetFixedColumns(), 2);
  EXPECT_EQ(def->color_8, 0x123456);
  EXPECT_EQ(list_->FindControl(44).Get(), list_.Get());
  EXPECT_EQ(def->vertical_scroll_bar, 0);
  EXPECT_TRUE(sinkImp_->reports.empty());
}

TEST_F(XiResListTest, AWidthBeforeTheColumnsChangesNoneOfThemAndAPositionReferenceFollowsTheColumns) {
  list_->SetColumnReference(3, false);
  Tree root = Tree::Root();
  Tree node = root.Open(1601);
  node.Short(1554, 12);
  node.Open(kColumnElement).Short(1050, 51);
  node.Open(kColumnElement).Short(1050, 52);
  const std::vector<bool> answers = ReadList(root);
  EXPECT_EQ(answers, std::vector<bool>(3, true));
  ASSERT_EQ(list_->ChildCount(), 2);
  const auto& first = static_cast<XiColumnImp&>(*list_->GetChild(0));
  EXPECT_NE(first.ColumnDef()->text_size, 13);
  EXPECT_EQ(list_->GetColumnReference(), 3);
  EXPECT_FALSE(list_->ColumnReferenceIsId());

  Tree more = Tree::Root();
  Tree again = more.Open(1601);
  again.Open(kColumnElement).Short(1050, 53);
  again.Short(1554, 12);
  (void)ReadList(more);
  ASSERT_EQ(list_->ChildCount(), 3);
  EXPECT_EQ(list_->GetColumnReference(), 53);
  EXPECT_TRUE(list_->ColumnReferenceIsId());
  EXPECT_EQ(first.ColumnDef()->text_size, 13) << "a width after the columns reaches them";
  EXPECT_EQ(static_cast<XiColumnImp&>(*list_->GetChild(2)).GetPosition(), 3);
}

TEST_F(XiResListTest, AnUnknownPropertyIsRefused) {
  Tree root = Tree::Root();
  root.Open(1601).Short(4321, 1);
  EXPECT_EQ(ReadList(root), std::vector<bool>{false});
}

struct KeywordCase {
  int32_t property, keyword;
  int16_t first, second; //!< the pair in the definition, or the stored value in first
  bool reported;
};

const KeywordCase kKeywords[] = {
    {1551, 1559, 1, 0, false}, {1551, 1621, 0, 1, false}, {1551, 1558, 0, 0, false},
    {1551, 1600, 0, 0, true},  {1693, 1695, 2, 0, false}, {1693, 1696, 1, 0, false},
    {1693, 1513, 0, 0, true},  {1742, 1743, 1, 0, false}, {1742, 1515, 0, 1, false},
};

class XiResColumnKeywordTest : public XiResListTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(XiResColumnKeywordTest, KeywordsSetTheirKindAndOthersAreReported) {
  const KeywordCase& c = GetParam();
  Tree root = Tree::Root();
  root.Open(kColumnElement).Keyword(c.property, c.keyword);
  const XiHandle<XiResColumnImp> column = ReadColumn(root);
  const XI_COLUMN_DEF* def = column->ColumnDef();
  if (c.property == 1551) {
    EXPECT_EQ(def->column_options[2], c.first);
    EXPECT_EQ(def->column_options[3], c.second);
  } else if (c.property == 1693) {
    EXPECT_EQ(column->GetHeadingBitmapPlacement(), c.first);
  } else {
    EXPECT_EQ(def->column_flags[3], c.first);
    EXPECT_EQ(def->column_flags[4], c.second);
  }
  EXPECT_EQ(sinkImp_->Messages(), c.reported ? std::vector<int32_t>{602} : std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Keywords, XiResColumnKeywordTest, ::testing::ValuesIn(kKeywords));

TEST_F(XiResListTest, AColumnWidthIsClampedByTheLimitsReadBeforeIt) {
  Tree root = Tree::Root();
  root.Open(kColumnElement).Short(1857, 30).Short(1555, 50).Short(1858, 60).Bool(1666, true).Bool(1618, true);
  const XiHandle<XiResColumnImp> column = ReadColumn(root);
  EXPECT_EQ(column->ColumnDef()->width, 30);
  EXPECT_EQ(column->PreferredCharacters(), 50);
  EXPECT_EQ(column->MaximumCharacters(), 75);
  EXPECT_EQ(column->MinimumPixels(), 60);
  EXPECT_TRUE(column->IsMultiLine());
  EXPECT_NE(column->GetAttributes() & 0x4000, 0);
  EXPECT_TRUE(sinkImp_->reports.empty());
}

//! A column that draws an adornment in its cells.
class AdornedColumnImp : public XiResColumnImp {
public:
  AdornedColumnImp() { SetAdornmentKind(1); }
};

TEST_F(XiResListTest, AnAdornedColumnIgnoresProperty1618) {
  Tree root = Tree::Root();
  root.Open(kColumnElement).Bool(1618, true);
  resource_ = XiResource(new XiResourceImp(root.Node(), sink_));
  ASSERT_TRUE(resource_->Next());
  const XiHandle<AdornedColumnImp> column(new AdornedColumnImp());
  ReadResElement(*resource_, [&] { return column->ApplyProperty(*resource_); });
  EXPECT_EQ(column->GetAttributes() & 0x4000, 0);
}

} // namespace
