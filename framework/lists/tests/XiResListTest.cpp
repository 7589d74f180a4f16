// Lists and columns read from resource nodes: each property applied in the
// node's order through the setters, keywords of the column pairs, columns
// made by the column makers and the column reference that follows them.
#include "framework/resdef/XiResList.h"

#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "script/tests/ResourceTreeSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using resourcetree::Tree;

// SetUp registers the column maker under this number, so a list that meets an element opened with
// it builds a column. ReadColumn uses the same number for its node but makes the column itself.
constexpr int32_t kColumnElement = 3999;

// Has the shape RegisterMakeInfo takes, which is why it accepts two handles it does not use.
// MakeResRead receives a new column together with the callback that hands the reader's current
// property to that column.
XiControl& MakeTestColumn(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResColumnImp(),
                     [&reader](XiResColumnImp& column) { return column.ApplyProperty(reader); });
}

// Holds one list, one reader and one recording sink per test. GoogleTest builds a new fixture for
// each test, so settings and reports do not carry over between tests, while two reads within one
// test work on the same list.
class XiResListTest : public ::testing::Test {
protected:
  void SetUp() override {
    resdeftest::InstallResourceServices();
    // The registration goes into a factory list outside the fixture, so it outlives the test
    // object unless TearDown clears it.
    RegisterMakeInfo(XiResFactoryList::Columns, kColumnElement, MakeTestColumn);
  }
  void TearDown() override { ClearResFactoryList(XiResFactoryList::Columns); }
  //! Reads the root's first element into a new list; the answers of ApplyProperty in order.
  std::vector<bool> ReadList(const Tree& root) {
    // A new reader is made on each call, so a test may read a second tree into the list it already
    // filled. Next has to step onto the root's first element before its contents can be entered.
    resource_ = XiResource(new XiResourceImp(root.Node(), sink_));
    EXPECT_TRUE(resource_->Next());
    std::vector<bool> answers;
    // An element that cannot be entered yields no answers at all, which then fails the comparison
    // with the expected vector instead of passing unnoticed.
    if (!resource_->ExpectComposite())
      return answers;
    // One answer is stored per direct child of the element. A whole column element therefore
    // counts once, however many properties it has inside: a width and two columns give three
    // answers.
    while (resource_->Next())
      answers.push_back(list_->ApplyProperty(*resource_, XiHandle<XiImp>(), XiHandle<XiImp>()));
    return answers;
  }
  //! Reads the root's first element into a new column.
  XiHandle<XiResColumnImp> ReadColumn(const Tree& root) {
    resource_ = XiResource(new XiResourceImp(root.Node(), sink_));
    EXPECT_TRUE(resource_->Next());
    XiHandle<XiResColumnImp> column(new XiResColumnImp());
    // The answers of ApplyProperty go to ReadResElement and are not returned here, so the column
    // tests judge by the column's settings and by the reports in the sink.
    ReadResElement(*resource_, [&] { return column->ApplyProperty(*resource_); });
    return column;
  }

  XiFrameworkTestHost host_;
  // The raw pointer is kept to look at the recorded reports, while the handle declared next is
  // what the reader gets. Members are initialized in the order of declaration, so this line has to
  // stay above sink_.
  resdeftest::RecordingSink* sinkImp_ = new resdeftest::RecordingSink();
  XiError sink_{sinkImp_};
  XiResource resource_;
  // Created once with the fixture and not by ReadList, which lets a test set up the list before
  // reading, or add columns to it with a second read.
  XiHandle<XiResListImp> list_{new XiResListImp()};
};

// Reads seven properties of different kinds from one node, to show that they work side by side;
// the table of list properties further down tries them singly.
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
  // One true for each of the seven properties, in the node's order; a refused property would show
  // as false at its place.
  EXPECT_EQ(answers, std::vector<bool>(7, true));
  const XI_LIST_DEF* def = list_->ListDef();
  EXPECT_EQ(def->height, 6);
  EXPECT_EQ(def->list_option_1, 1);
  EXPECT_EQ(def->list_options_5[2], 0) << "1608 is stored negated";
  EXPECT_EQ(list_->GetFixedColumns(), 2);
  EXPECT_EQ(def->color_8, 0x123456);
  // Property 1795 gave the list the additional id 44, and a search for that id has to end at the
  // list itself and not at a child.
  EXPECT_EQ(list_->FindControl(44).Get(), list_.Get());
  EXPECT_EQ(def->vertical_scroll_bar, 0);
  EXPECT_TRUE(sinkImp_->reports.empty());
}

TEST_F(XiResListTest, AWidthBeforeTheColumnsChangesNoneOfThemAndAPositionReferenceFollowsTheColumns) {
  // Asks for the column at position 3 before any column exists. The false marks the number as a
  // position and not as a column id.
  list_->SetColumnReference(3, false);
  Tree root = Tree::Root();
  Tree node = root.Open(1601);
  // The width stands ahead of both columns in the node. Properties are applied as they are met, so
  // there is no column yet for it to reach.
  node.Short(1554, 12);
  node.Open(kColumnElement).Short(1050, 51);
  node.Open(kColumnElement).Short(1050, 52);
  const std::vector<bool> answers = ReadList(root);
  EXPECT_EQ(answers, std::vector<bool>(3, true));
  ASSERT_EQ(list_->ChildCount(), 2);
  // This refers to the column object and not to a slot in the list, so it stays valid when the
  // second read adds another child.
  const auto& first = static_cast<XiColumnImp&>(*list_->GetChild(0));
  // A width of 12 is stored as 13, as the last read of this test and the WidthInCharacters case
  // show. Any other value here means that the early width did not reach the column.
  EXPECT_NE(first.ColumnDef()->text_size, 13);
  // With two columns there is nothing at position 3, so the reference stays a position.
  EXPECT_EQ(list_->GetColumnReference(), 3);
  EXPECT_FALSE(list_->ColumnReferenceIsId());

  Tree more = Tree::Root();
  Tree again = more.Open(1601);
  // This column lands behind the two from the first read and so takes position 3, the one the
  // reference was waiting for.
  again.Open(kColumnElement).Short(1050, 53);
  // Here the width follows a column, and it applies to the columns the list holds by then,
  // including those from the earlier read.
  again.Short(1554, 12);
  (void)ReadList(more);
  ASSERT_EQ(list_->ChildCount(), 3);
  // The position has been replaced by the id of the column found there: 3 as a position became 53
  // as an id. Positions count from 1, since the child at index 2 reports position 3.
  EXPECT_EQ(list_->GetColumnReference(), 53);
  EXPECT_TRUE(list_->ColumnReferenceIsId());
  EXPECT_EQ(first.ColumnDef()->text_size, 13) << "a width after the columns reaches them";
  EXPECT_EQ(static_cast<XiColumnImp&>(*list_->GetChild(2)).GetPosition(), 3);
}

// Property 4321 is not one the list knows. The refusal shows in the answer false; this test does
// not look at the sink.
TEST_F(XiResListTest, AnUnknownPropertyIsRefused) {
  Tree root = Tree::Root();
  root.Open(1601).Short(4321, 1);
  EXPECT_EQ(ReadList(root), std::vector<bool>{false});
}

// One keyword given to one property of a new column, with what the column holds afterwards and
// whether a report is expected.
struct KeywordCase {
  int32_t property, keyword;
  int16_t first, second; //!< the pair in the definition, or the stored value in first
  bool reported;
};

// Property 1551 turns 1559 into (1, 0), 1621 into (0, 1) and 1558 into (0, 0). The foreign keyword
// 1600 also leaves (0, 0), so only the reported flag tells it from the valid 1558. For 1693 the
// single stored value is in first, and second is not looked at.
const KeywordCase kKeywords[] = {
    {1551, 1559, 1, 0, false}, {1551, 1621, 0, 1, false}, {1551, 1558, 0, 0, false},
    {1551, 1600, 0, 0, true},  {1693, 1695, 2, 0, false}, {1693, 1696, 1, 0, false},
    {1693, 1513, 0, 0, true},  {1742, 1743, 1, 0, false}, {1742, 1515, 0, 1, false},
};

// Joins the fixture with the parameter interface, so that TEST_P can use ReadColumn and the sink.
class XiResColumnKeywordTest : public XiResListTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(XiResColumnKeywordTest, KeywordsSetTheirKindAndOthersAreReported) {
  const KeywordCase& c = GetParam();
  Tree root = Tree::Root();
  root.Open(kColumnElement).Keyword(c.property, c.keyword);
  const XiHandle<XiResColumnImp> column = ReadColumn(root);
  const XI_COLUMN_DEF* def = column->ColumnDef();
  // Chooses the fields by property, since the three properties store their results in different
  // places. A row for a fourth property would fall into the last branch and be compared with the
  // fields of 1742.
  if (c.property == 1551) {
    EXPECT_EQ(def->column_options[2], c.first);
    EXPECT_EQ(def->column_options[3], c.second);
  } else if (c.property == 1693) {
    EXPECT_EQ(column->GetHeadingBitmapPlacement(), c.first);
  } else {
    EXPECT_EQ(def->column_flags[3], c.first);
    EXPECT_EQ(def->column_flags[4], c.second);
  }
  // The whole list of messages is compared, so a report for a valid keyword fails the test just as
  // a missing or doubled one does for a foreign keyword.
  EXPECT_EQ(sinkImp_->Messages(), c.reported ? std::vector<int32_t>{602} : std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Keywords, XiResColumnKeywordTest, ::testing::ValuesIn(kKeywords));

TEST_F(XiResListTest, AColumnWidthIsClampedByTheLimitsReadBeforeIt) {
  Tree root = Tree::Root();
  // The order is the point here. The maximum of 30 pixels is read before the width and holds it at
  // 30; the minimum of 60 comes after the width and does not raise it again.
  root.Open(kColumnElement).Short(1857, 30).Short(1555, 50).Short(1858, 60).Bool(1666, true).Bool(1618, true);
  const XiHandle<XiResColumnImp> column = ReadColumn(root);
  EXPECT_EQ(column->ColumnDef()->width, 30);
  // The number from the node is kept unclamped as the preferred characters. The maximum of 75
  // characters is one and a half times that 50.
  EXPECT_EQ(column->PreferredCharacters(), 50);
  EXPECT_EQ(column->MaximumCharacters(), 75);
  EXPECT_EQ(column->MinimumPixels(), 60);
  EXPECT_TRUE(column->IsMultiLine());
  // Property 1618 sets attribute 0x4000 on a plain column; the next test shows the column kind for
  // which it does not.
  EXPECT_NE(column->GetAttributes() & 0x4000, 0);
  EXPECT_TRUE(sinkImp_->reports.empty());
}

//! A column that draws an adornment in its cells.
class AdornedColumnImp : public XiResColumnImp {
public:
  // The kind is set in the constructor, so it is already in place when the first property is read.
  AdornedColumnImp() { SetAdornmentKind(1); }
};

// Repeats the steps of ReadColumn because that helper makes a plain XiResColumnImp, and the
// adornment has to be there before property 1618 is applied.
TEST_F(XiResListTest, AnAdornedColumnIgnoresProperty1618) {
  Tree root = Tree::Root();
  root.Open(kColumnElement).Bool(1618, true);
  resource_ = XiResource(new XiResourceImp(root.Node(), sink_));
  ASSERT_TRUE(resource_->Next());
  const XiHandle<AdornedColumnImp> column(new AdornedColumnImp());
  ReadResElement(*resource_, [&] { return column->ApplyProperty(*resource_); });
  EXPECT_EQ(column->GetAttributes() & 0x4000, 0);
}

// ---- the property tables ----

//! How a case's value is given in the node.
enum class Given { Bool, Short, Long, Expression };

//! A property, its value and what the control it was read into shows of it.
template <class Control> struct PropertyCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and has to be unique within its table.
  const char* name;
  int32_t property;
  Given given;
  // Holds the value for all four kinds: a Bool case counts nonzero as true, and a Short case has
  // to fit into 16 bits because AddValue narrows it.
  int32_t value;
  // A plain function pointer, so the lambdas in the tables cannot capture anything and have to
  // return exactly int32_t. That is why many of them cast the field they read.
  int32_t (*read)(Control& control);
  // What read returns, which need not equal value. A masked attribute gives its bit, such as 0x200
  // and not 1.
  int32_t expected;
};
using ListPropertyCase = PropertyCase<XiResListImp>;
using ColumnPropertyCase = PropertyCase<XiResColumnImp>;

// Widens a 16-bit field to the int32_t the table needs. A member pointer cannot name one element
// of an array, so those cases read the definition directly.
int32_t ListField(XiResListImp& list, int16_t XI_LIST_DEF::*field) {
  return list.ListDef()->*field;
}

// Rows run singly, each on a new list. Properties 1608 and 1609 are stored negated: false gives 1
// for the first and true gives 0 for the second. Property 1665 sets two places, and its row adds
// them up, so 2 means that both were set.
const ListPropertyCase kListProperties[] = {
    {"Attribute200", 1600, Given::Bool, 1, [](XiResListImp& l) { return l.GetAttributes() & 0x200; }, 0x200},
    {"Attribute400", 1601, Given::Bool, 1, [](XiResListImp& l) { return l.GetAttributes() & 0x400; }, 0x400},
    {"HeadingsHidden", 1602, Given::Bool, 1,
     [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::list_option_1); }, 1},
    {"SingleRow", 1603, Given::Bool, 1, [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::vscroll_inside); }, 1},
    {"NoScrollBar", 1604, Given::Bool, 0,
     [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::vertical_scroll_bar); }, 0},
    {"Option1605", 1605, Given::Bool, 1, [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::list_option_3); }, 1},
    {"Option1606", 1606, Given::Bool, 1, [](XiResListImp& l) { return int32_t(l.ListDef()->list_options_2[0]); }, 1},
    {"Option1607", 1607, Given::Bool, 1, [](XiResListImp& l) { return int32_t(l.ListDef()->list_options_2[1]); }, 1},
    {"Option1608Negated", 1608, Given::Bool, 0,
     [](XiResListImp& l) { return int32_t(l.ListDef()->list_options_5[2]); }, 1},
    {"Option1609Negated", 1609, Given::Bool, 1,
     [](XiResListImp& l) { return int32_t(l.ListDef()->list_options_5[3]); }, 0},
    {"Option1610", 1610, Given::Bool, 1, [](XiResListImp& l) { return int32_t(l.ListDef()->list_options_6[0]); }, 1},
    {"ResizeWithWindow", 1615, Given::Bool, 1,
     [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::fill_window); }, 1},
    {"Option1640", 1640, Given::Bool, 1, [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::list_flag_1); }, 1},
    {"Option1665", 1665, Given::Bool, 1,
     [](XiResListImp& l) { return int32_t(l.ListDef()->list_flags_3[0] + l.GetOption1665()); }, 2},
    {"Option1726", 1726, Given::Bool, 1, [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::list_option_9); }, 1},
    {"NoSelectionColours", 1738, Given::Bool, 1,
     [](XiResListImp& l) { return int32_t(l.ListDef()->list_flags_3[2]); }, 1},
    {"Option1739", 1739, Given::Bool, 1, [](XiResListImp& l) { return int32_t(l.ListDef()->list_flags_3[6]); }, 1},
    {"Option1778", 1778, Given::Bool, 1, [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::list_option_7); }, 1},
    {"MarkedRecordMode", 1784, Given::Bool, 1,
     [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::list_flag_2); }, 1},
    {"Option1796", 1796, Given::Bool, 1, [](XiResListImp& l) { return int32_t(l.ListDef()->list_options_6[1]); }, 1},
    {"Option1827", 1827, Given::Bool, 1, [](XiResListImp& l) { return int32_t(l.ListDef()->list_flags_3[1]); }, 1},
    {"Option1831", 1831, Given::Bool, 1, [](XiResListImp& l) { return int32_t(l.ListDef()->list_options_8[1]); }, 1},
    {"Width", 1555, Given::Short, 30, [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::width); }, 30},
    {"Height", 1556, Given::Short, 7, [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::height); }, 7},
    {"FixedColumns", 1611, Given::Short, 2, [](XiResListImp& l) { return l.GetFixedColumns(); }, 2},
    {"MinimumRowHeight", 1612, Given::Short, 21,
     [](XiResListImp& l) { return int32_t(l.ListDef()->list_options_5[0]); }, 21},
    {"HeadingHeight", 1613, Given::Short, 23,
     [](XiResListImp& l) { return int32_t(l.ListDef()->list_options_5[1]); }, 23},
    {"PixelWidth", 1731, Given::Short, 300,
     [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::pixel_width); }, 300},
    {"PixelHeight", 1732, Given::Short, 120,
     [](XiResListImp& l) { return ListField(l, &XI_LIST_DEF::pixel_height); }, 120},
    {"LinesPerRow", 1737, Given::Short, 3, [](XiResListImp& l) { return l.ListDef()->list_value_5; }, 3},
    {"AlternateId", 1795, Given::Short, 77, [](XiResListImp& l) { return l.GetAlternateId(); }, 77},
    {"Colour1641", 1641, Given::Long, 0x102030, [](XiResListImp& l) { return l.ListDef()->list_value_3; }, 0x102030},
    {"Colour1750", 1750, Given::Long, 0x112233, [](XiResListImp& l) { return l.ListDef()->color_8; }, 0x112233},
    {"Colour1779", 1779, Given::Long, 0x445566, [](XiResListImp& l) { return l.ListDef()->list_value_4; }, 0x445566},
    {"SelectedText", 1785, Given::Long, 0x778899, [](XiResListImp& l) { return l.ListDef()->color_9; }, 0x778899},
    {"SelectedBack", 1786, Given::Expression, 0x0a0b0c,
     [](XiResListImp& l) { return l.ListDef()->color_10; }, 0x0a0b0c},
};

//! Adds the case's value to the node as its kind says.
void AddValue(Tree& node, int32_t property, Given given, int32_t value) {
  // Builds the node through the call that matches the kind, because the kind is stored with the
  // value. Expression wraps the number in a literal, so the property is read by way of an
  // expression and not as a plain number.
  switch (given) {
  case Given::Bool: node.Bool(property, value != 0); break;
  case Given::Short: node.Short(property, int16_t(value)); break;
  case Given::Long: node.Long(property, value); break;
  case Given::Expression: node.Expression(property, XiExprFactory::MakeLiteral(XiValue::InitFromLong(value))); break;
  }
}

class XiResListPropertyTest : public XiResListTest, public ::testing::WithParamInterface<ListPropertyCase> {};

TEST_P(XiResListPropertyTest, EachListPropertyReachesItsSetting) {
  const ListPropertyCase& c = GetParam();
  Tree root = Tree::Root();
  Tree node = root.Open(1601);
  AddValue(node, c.property, c.given, c.value);
  // The node holds a single property, so exactly one true is expected. This catches a property
  // that is refused even if the setting happens to have the expected value already.
  EXPECT_EQ(ReadList(root), std::vector<bool>{true});
  EXPECT_EQ(c.read(*list_), c.expected);
  EXPECT_TRUE(sinkImp_->reports.empty());
}

// The third argument replaces the running number in the test name by the case's name, giving for
// example Table/XiResListPropertyTest.EachListPropertyReachesItsSetting/Height.
INSTANTIATE_TEST_SUITE_P(Table, XiResListPropertyTest, ::testing::ValuesIn(kListProperties),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases ending in Off pass false and expect the masked bit to be clear.
// NotRightAlignedStaysEnabled looks at 0x11 and expects 0x01, so clearing the alignment bit must
// leave bit 0x01 alone. A width of 12 characters is stored as 13.
const ColumnPropertyCase kColumnProperties[] = {
    {"Value1538", 1538, Given::Short, 5, [](XiResColumnImp& c) { return int32_t(c.ColumnDef()->column_option_2); }, 5},
    {"Value1539", 1539, Given::Short, 6, [](XiResColumnImp& c) { return int32_t(c.ColumnDef()->column_option_3); }, 6},
    {"Attribute4Off", 1545, Given::Bool, 0, [](XiResColumnImp& c) { return c.GetAttributes() & 0x4; }, 0},
    {"Attribute8Off", 1546, Given::Bool, 0, [](XiResColumnImp& c) { return c.GetAttributes() & 0x8; }, 0},
    {"RightAligned", 1547, Given::Bool, 1, [](XiResColumnImp& c) { return c.GetAttributes() & 0x10; }, 0x10},
    {"NotRightAlignedStaysEnabled", 1547, Given::Bool, 0,
     [](XiResColumnImp& c) { return c.GetAttributes() & 0x11; }, 0x01},
    {"Option1548", 1548, Given::Expression, 1, [](XiResColumnImp& c) { return c.GetAttributes() & 0x100; }, 0x100},
    {"Attribute800", 1549, Given::Bool, 1, [](XiResColumnImp& c) { return c.GetAttributes() & 0x800; }, 0x800},
    {"WidthInCharacters", 1554, Given::Short, 12,
     [](XiResColumnImp& c) { return int32_t(c.ColumnDef()->text_size); }, 13},
    {"Attribute80Off", 1568, Given::Bool, 0, [](XiResColumnImp& c) { return c.GetAttributes() & 0x80; }, 0},
    {"Icon", 1570, Given::Short, 901, [](XiResColumnImp& c) { return c.ColumnDef()->icon_rid; }, 901},
    {"Attribute1000", 1616, Given::Bool, 1, [](XiResColumnImp& c) { return c.GetAttributes() & 0x1000; }, 0x1000},
    {"Attribute8000", 1617, Given::Bool, 1, [](XiResColumnImp& c) { return c.GetAttributes() & 0x8000; }, 0x8000},
    {"HeadingNotCentred", 1619, Given::Bool, 0,
     [](XiResColumnImp& c) { return int32_t(c.ColumnDef()->column_option_1); }, 0},
    {"Option1620", 1620, Given::Bool, 1, [](XiResColumnImp& c) { return int32_t(c.ColumnDef()->column_flags[0]); }, 1},
    {"Colour1653", 1653, Given::Expression, 0x223344,
     [](XiResColumnImp& c) { return c.ColumnDef()->column_value_2; }, 0x223344},
    {"Colour1654", 1654, Given::Expression, 0x556677,
     [](XiResColumnImp& c) { return c.ColumnDef()->column_value_1; }, 0x556677},
    {"Option1657", 1657, Given::Bool, 1, [](XiResColumnImp& c) { return int32_t(c.GetOption1657()); }, 1},
    {"MultiLine", 1666, Given::Bool, 1, [](XiResColumnImp& c) { return int32_t(c.ColumnDef()->column_flags[5]); }, 1},
    {"PixelWidth", 1731, Given::Short, 90, [](XiResColumnImp& c) { return int32_t(c.ColumnDef()->pixel_width); }, 90},
    {"Option1740", 1740, Given::Bool, 1, [](XiResColumnImp& c) { return int32_t(c.ColumnDef()->column_flags[6]); }, 1},
    {"Option1741", 1741, Given::Bool, 1, [](XiResColumnImp& c) { return int32_t(c.ColumnDef()->column_flags[8]); }, 1},
    {"MaximumWidth", 1857, Given::Short, 150, [](XiResColumnImp& c) { return c.MaximumPixels(); }, 150},
    {"MinimumWidth", 1858, Given::Short, 40, [](XiResColumnImp& c) { return c.MinimumPixels(); }, 40},
};

class XiResColumnPropertyTest : public XiResListTest, public ::testing::WithParamInterface<ColumnPropertyCase> {};

TEST_P(XiResColumnPropertyTest, EachColumnPropertyReachesItsSetting) {
  const ColumnPropertyCase& c = GetParam();
  Tree root = Tree::Root();
  Tree node = root.Open(kColumnElement);
  AddValue(node, c.property, c.given, c.value);
  // ReadColumn returns no answers, so a refused property shows here through the setting that did
  // not change or through a report.
  const XiHandle<XiResColumnImp> column = ReadColumn(root);
  EXPECT_EQ(c.read(*column), c.expected);
  EXPECT_TRUE(sinkImp_->reports.empty());
}

// The prefix Table may be used again, since the full test name also contains the suite's name.
INSTANTIATE_TEST_SUITE_P(Table, XiResColumnPropertyTest, ::testing::ValuesIn(kColumnProperties),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty expression is accepted, yet nothing is stored for it. The SelectedBack case gives the
// same property 1786 a literal and sees it arrive, so the 0 here comes from the missing value.
TEST_F(XiResListTest, AnEmptyExpressionLeavesTheColourAndTheFlagAsTheyWere) {
  Tree root = Tree::Root();
  root.Open(1601).Expression(1786, XiExpr());
  EXPECT_EQ(ReadList(root), std::vector<bool>{true});
  EXPECT_EQ(list_->ListDef()->color_10, 0);
  Tree columnRoot = Tree::Root();
  // Covers both uses of an expression in a column: 1548 switches an attribute bit and 1653 sets a
  // colour.
  columnRoot.Open(kColumnElement).Expression(1548, XiExpr()).Expression(1653, XiExpr());
  const XiHandle<XiResColumnImp> column = ReadColumn(columnRoot);
  EXPECT_EQ(column->GetAttributes() & 0x100, 0);
  EXPECT_EQ(column->ColumnDef()->column_value_2, 0);
}

TEST_F(XiResListTest, ABitmapThatCannotBeFoundKeepsTheListWithoutOne) {
  Tree root = Tree::Root();
  root.Open(1601).Open(1918).Value(1697, XiResKind::String, XiValue::InitFromText("no-such-bitmap.bmp"));
  // The bitmap element is one property of the list and is answered with true although the bitmap
  // cannot be loaded. The failure shows only in the sink, and the list goes on without a bitmap.
  EXPECT_EQ(ReadList(root), std::vector<bool>{true});
  EXPECT_EQ(list_->ListDef()->list_bitmap, nullptr);
  EXPECT_EQ(sinkImp_->Messages(), std::vector<int32_t>{602});
}

TEST_F(XiResListTest, AKeywordOutsideTheListsOfThePairAndTheOption1852IsReported) {
  Tree root = Tree::Root();
  // The valid keyword 1715 comes before the foreign 1513, so that a value is there to be kept:
  // 1715 stores 3, and 1513 must neither change nor reset it.
  root.Open(kColumnElement).Keyword(1622, 1558).Keyword(1852, 1715).Keyword(1852, 1513);
  const XiHandle<XiResColumnImp> column = ReadColumn(root);
  EXPECT_EQ(column->ColumnDef()->column_options[0], 0);
  EXPECT_EQ(column->ColumnDef()->column_options[1], 0) << "keyword 1558 gives the pair (0, 0)";
  EXPECT_EQ(column->GetOption1852(), 3) << "the unknown keyword keeps the value before it";
  // Three keywords were read and one was reported. The other two, 1558 for 1622 and 1715 for 1852,
  // are therefore accepted without a message.
  EXPECT_EQ(sinkImp_->Messages(), std::vector<int32_t>{602});
}

} // namespace
