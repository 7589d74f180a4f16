// The browser graph in a window read from resources, over a file database's
// table: its properties as read and refused, its binding to the view and the
// window's context, its fills from the view's rows (series, single series,
// gap filling and the checks that stop a fill), the colours and texts handed
// to the graphs, and its refills when the table's rows or the window's values
// change; drawn offscreen.
#include "client/browser/graphs/tests/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrgraphtest {

namespace {

using graphtest::Points;

// Adds nothing to the shared graph fixture. A type of its own gives these tests their own suite
// name and serves as the base of the parameterized and change fixtures below.
class XiBrGraphTest : public graphtest::GraphFixture {};

// ---- reading

//! What a read property left in the graph.
enum class Field { Type, PointStyle, PieStyle, Angle, Step, FollowsHeight, FollowsWidth, MinWidth, NaturalHeight };

// One property text and the single value it must leave. The field picks the getter that the test
// calls, and yes/no answers are expected as 1 or 0, so that all cases fit one integer column.
struct ReadCase {
  const char* name;
  const char* properties;
  Field field;
  int32_t expected;
  const char* message; //!< the message number reported, "" for none
};

// Refused values are expected to leave the field's default, 0 or for PieStyle 2, next to the
// reported number. PieStyle( K3526 ) also gives 2, so only its empty message tells it from a
// refusal. The point style is counted from K3530, so K3533 gives 3. The other keywords follow no
// such rule here: K3543 gives type 7 and K3553 gives 4, while the pie styles K3526, K3527 and
// K3528 give 2, 0 and 1.
const ReadCase kReadCases[] = {
    {"TheTypeKeywordSelectsItsGraphType", "Type( K3543 )", Field::Type, 7, ""},
    {"TheLastTypeKeywordIsTheCandle", "Type( K3566 )", Field::Type, 26, ""},
    {"AKeywordOutOfOrderInTheTypeTableIsTaken", "Type( K3553 )", Field::Type, 4, ""},
    {"AKeywordInsideTheTypeRangeButNoTypeIsRefused", "Type( K3551 )", Field::Type, 0, "#602"},
    {"ThePointStyleIsTheKeywordsOffset", "PointStyle( K3533 )", Field::PointStyle, 3, ""},
    {"APointStyleOutsideItsKeywordsIsRefused", "PointStyle( K3537 )", Field::PointStyle, 0, "#602"},
    {"PieStyleNonePullsNothingOut", "PieStyle( K3526 )", Field::PieStyle, 2, ""},
    {"PieStyleFirstPullsTheFirstSliceOut", "PieStyle( K3527 )", Field::PieStyle, 0, ""},
    {"PieStyleEveryPullsEverySliceOut", "PieStyle( K3528 )", Field::PieStyle, 1, ""},
    {"AnotherPieStyleIsRefusedAndTheDefaultStays", "PieStyle( K3530 )", Field::PieStyle, 2, "#602"},
    {"TheStartAngleIsTaken", "Angle( 90 )", Field::Angle, 90, ""},
    {"AStepIsTaken", "Step( 5 )", Field::Step, 5, ""},
    {"AStepOfZeroIsRefusedAndGapFillingStaysOff", "Step( 0 )", Field::Step, 0, "#3270"},
    {"ANegativeStepIsRefusedAndGapFillingStaysOff", "Step( -2 )", Field::Step, 0, "#3270"},
    {"WithoutTheFixedFlagsTheGraphFollowsTheWindowsHeight", "", Field::FollowsHeight, 1, ""},
    {"AFixedHeightStopsFollowingTheWindowsHeight", "FixedHeight( True )", Field::FollowsHeight, 0, ""},
    {"AFixedWidthStopsFollowingTheWindowsWidth", "FixedWidth( True )", Field::FollowsWidth, 0, ""},
    {"TheMinimumWidthDefaultsTo150", "", Field::MinWidth, 150, ""},
    {"ASizeHintIsTaken", "NaturalHeight( 321 )", Field::NaturalHeight, 321, ""},
    {"AStrayPropertyIsReportedAsUnexpected", "Stray( 1 )", Field::Type, 0, "618 Stray in Graph"},
};

class XiBrGraphReadTest : public XiBrGraphTest, public ::testing::WithParamInterface<ReadCase> {};

// Only builds the window and does not open it, so the values checked are those left by reading
// alone, before anything is bound or filled.
TEST_P(XiBrGraphReadTest, FieldAsRead) {
  Build(GetParam().properties);
  const XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  // No case expects -1, so a field added to the enum but not to the switch fails its cases instead
  // of passing by chance.
  int32_t read = -1;
  switch (GetParam().field) {
  case Field::Type: read = graph->GetGraphType(); break;
  case Field::PointStyle: read = graph->GetPointStyle(); break;
  case Field::PieStyle: read = graph->GetPieStyle(); break;
  case Field::Angle: read = graph->GetStartAngle(); break;
  case Field::Step: read = graph->GetXStep(); break;
  case Field::FollowsHeight: read = graph->FollowsWindowHeight() ? 1 : 0; break;
  case Field::FollowsWidth: read = graph->FollowsWindowWidth() ? 1 : 0; break;
  case Field::MinWidth: read = graph->minWidth; break;
  case Field::NaturalHeight: read = graph->preferredHeight; break;
  }
  EXPECT_EQ(read, GetParam().expected);
  const std::string reports = ReadReports();
  // An empty message demands that nothing at all was reported. A given one is only searched for,
  // so it may stand anywhere in the report text.
  if (*GetParam().message == 0)
    EXPECT_EQ(reports, "");
  else
    EXPECT_NE(reports.find(GetParam().message), std::string::npos) << reports;
}

// The case names become part of the test names, so GoogleTest needs them unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Properties, XiBrGraphReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a refused keyword, whose field falls back to its default, the refused file name stays in
// the graph although 602 is reported.
TEST_F(XiBrGraphTest, ALogoFileThatIsNotFoundIsReportedAndItsNameKept) {
  Build("Logo( \"no-such-logo.bmp\" )");
  ASSERT_NE(Graph(), nullptr);
  EXPECT_STREQ(Graph()->GetLogoFileName().GetText(), "no-such-logo.bmp");
  EXPECT_NE(ReadReports().find("#602"), std::string::npos) << ReadReports();
}

TEST_F(XiBrGraphTest, APaletteEntryFillsTheEntriesBeforeItWithNullsAndALaterOneReplacesIt) {
  // Index( 5 ) as the first entry makes the list six long, with nulls at 0 to 4. The second entry
  // names the same index and takes its place, which its colour 65280 shows. Index( 1 ) comes last
  // on purpose: it must fill a null slot that already exists, without moving entry 5 or changing
  // the count.
  Build("Palette { Color( 255 ) Index( 5 ) } Palette { Color( 65280 ) Index( 5 ) } Palette { Color( 1 ) Index( 1 ) }");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(ReadReports(), "");
  ASSERT_EQ(graph->PaletteEntryCount(), 6);
  for (int32_t index : {0, 2, 3, 4})
    EXPECT_EQ(graph->PaletteEntryAt(index), nullptr) << index;
  ASSERT_NE(graph->PaletteEntryAt(5), nullptr);
  EXPECT_EQ(graph->PaletteEntryAt(5)->GetSourceExpression()->GetTextInStyle(XiExprStyle::Script), XiString("65280"));
  EXPECT_NE(graph->PaletteEntryAt(1), nullptr);
}

TEST_F(XiBrGraphTest, APaletteEntryWithoutAnIndexOrWithANegativeOneIsRefused) {
  // The third entry separates two outcomes: an unknown child is reported but its entry is still
  // taken at index 0, while a missing or negative index loses the whole entry.
  Build("Palette { Color( 255 ) } Palette { Color( 255 ) Index( -1 ) } Palette { Stray( 2 ) Index( 0 ) }");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->PaletteEntryCount(), 1); // only the third, whose stray child is reported
  const std::string reports = ReadReports();
  size_t refused = 0;
  // All reports stand in one text, so each search starts one character after the last hit. The
  // count has to be exactly two, one for the entry without an index and one for the negative
  // index.
  for (size_t at = reports.find("#602"); at != std::string::npos; at = reports.find("#602", at + 1))
    ++refused;
  EXPECT_EQ(refused, 2u) << reports;
  EXPECT_NE(reports.find("618 Stray in Palette"), std::string::npos) << reports;
}

TEST_F(XiBrGraphTest, TwoSeriesOfTheSameNameAreBothKeptInResourceOrder) {
  Build("Series { Name( \"North\" ) Value( 1 ) } Series { Name( \"North\" ) Value( 2 ) }");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->SeriesCount(), 2);
  EXPECT_STREQ(graph->SeriesAt(0).name.GetText(), "North");
  EXPECT_STREQ(graph->SeriesAt(1).name.GetText(), "North");
  // The second value proves that the name is no key: had the second series been merged into the
  // first or dropped, its value 2 would not stand at index 1.
  EXPECT_EQ(graph->SeriesAt(1).valueArg.GetSourceExpression()->GetTextInStyle(XiExprStyle::Script), XiString("2"));
}

TEST_F(XiBrGraphTest, AViewIsMadeWithARowGroupOfItsOwnAndEnteredInTheWindowsContext) {
  Build("View { Name( S ) Table( Shop.Sales ) }");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->GetView());
  ASSERT_TRUE(graph->GetRowGroup());
  EXPECT_NE(graph->GetRowGroup().Get(), graph->GetView()->GetRowGroup().Get());
  bool entered = false;
  // The context may hold other views, so the entries are searched for this very object. The
  // earlier result comes first in the "or", so that a later entry that differs cannot undo a
  // match.
  for (int32_t index = 0; index < WindowContext().GetViewEntryCount(); ++index)
    entered = entered || WindowContext().ViewEntryAt(index).GetView().Get() == graph->GetView().Get();
  EXPECT_TRUE(entered);
  EXPECT_FALSE(graph->GetClient()); // bound only when the window opens
}

// ---- binding

TEST_F(XiBrGraphTest, BindingAgainKeepsOneDataClientInTheView) {
  Open("View { Name( S ) Table( Shop.Sales ) } Y( S.Amount )");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->GetClient());
  const XiDbView view = graph->GetView();
  // The count is taken after opening has already bound the graph once, so the two further binds
  // must leave it as it is. The view may have clients of other kinds, which is why the graph's own
  // kind is counted separately below.
  const int32_t clients = view->GetClientCount();
  graph->BindToContext(WindowContext());
  graph->BindToContext(WindowContext());
  EXPECT_EQ(view->GetClientCount(), clients);
  int32_t mine = 0;
  for (int32_t index = 0; index < view->GetClientCount(); ++index)
    mine += view->ClientAt(index)->IsKindOf(XiBrGraphClientImp::StaticClassId()) ? 1 : 0;
  EXPECT_EQ(mine, 1);
}

TEST_F(XiBrGraphTest, AGraphWithoutAViewBindsWithoutAClientAndIsFilledFromNoRows) {
  // Without a view there are no rows, but constant expressions are still evaluated: 255 * 256 is
  // 65280, which is the green 0x00FF00 expected below.
  Open("Title( \"Nothing\" + \" here\" ) Type( K3543 ) Background( 255 * 256 )");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_FALSE(graph->GetClient());
  // An empty data set is not the same as none. Here the fill ran and found no rows, whereas a
  // refused fill leaves no data set at all.
  ASSERT_TRUE(graph->GetFilledDataSet());
  EXPECT_EQ(Filled(), Points{});
  EXPECT_FALSE(graph->GetGraph()); // a bar graph of no points is not made
  EXPECT_EQ(graph->GetBackgroundColor().Value(), 0x00FF00u);
  EXPECT_EQ(AppReports(), "");
}

TEST_F(XiBrGraphTest, AnArgumentThatDoesNotBindCountsAsAbsent) {
  // The rows are needed for the graph to be made, so that the title can be looked at. The unknown
  // name costs only the argument that uses it, whose text is then empty.
  Insert(1, 3, "North", 10);
  Insert(2, 1, "South", 20);
  Open("View { Name( S ) Table( Shop.Sales ) } Y( S.Amount ) XTitle( NoSuchName )");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->GetGraph());
  EXPECT_STREQ(graph->GetGraph()->xAxisTitle.GetText(), "");
}

// ---- filling

struct FillCase {
  // A row of the fill table: the graph's properties as written in the resource and the points they
  // must give, with exact order and number.
  const char* name;
  const char* properties;
  // Each text is x, value and category, with "-" for a gap point. Points of one category stand
  // together: with Label( S.Region ) rows 1 and 5 (North) come before row 2 (South). With Step( 2
  // ) and XMax( 8 ) over x 1, 2 and 5, the next x expected after 1 is 3. Row 2 lies below it and
  // is an ordinary point, 3 becomes a gap point, 5 is met by its row, 7 is added after the last
  // row, and 9 would pass the maximum.
  Points points;
};

//! Over the rows (Id, Month, Region, Amount): (1, 3, North, 10), (2, 1, South, 20), (5, 2, North, 30).
const FillCase kFillCases[] = {
    {"ASingleSeriesGivesAPointPerRowNamedByItsLabel",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Label( S.Region )",
     {"1:10:North", "5:30:North", "2:20:South"}},
    {"WithoutAValueExpressionThePointsAreZero", "View { Name( S ) Table( Shop.Sales ) } X( S.Id )",
     {"1:0:", "2:0:", "5:0:"}},
    {"TheViewsSortOrderIsTheOrderOfThePoints",
     "View { Name( S ) Table( Shop.Sales ) SortOrder { Field( S.Month ) } } X( S.Month ) Y( S.Amount )",
     {"1:20:", "2:30:", "3:10:"}},
    {"TwoSeriesGiveTwoPointsPerRowGroupedBySeries",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Series { Name( \"Amount\" ) Value( S.Amount ) } "
     "Series { Name( \"Twice\" ) Value( S.Amount * 2 ) }",
     {"1:10:Amount", "2:20:Amount", "5:30:Amount", "1:20:Twice", "2:40:Twice", "5:60:Twice"}},
    {"ASeriesWithoutAValueGivesZeroes",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Series { Name( \"None\" ) }",
     {"1:0:None", "2:0:None", "5:0:None"}},
    {"GapFillingAddsPointsWithoutValueBetweenTheRows",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Step( 1 )",
     {"1:10:", "2:20:", "3:-:", "4:-:", "5:30:"}},
    {"ConstantBoundsAddGapPointsBeforeTheFirstAndAfterTheLastRow",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Step( 1 ) XMin( 0 ) XMax( 7 )",
     {"0:-:", "1:10:", "2:20:", "3:-:", "4:-:", "5:30:", "6:-:", "7:-:"}},
    {"AStepOfTwoFillsEveryOtherX",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Step( 2 ) XMax( 8 )",
     {"1:10:", "2:20:", "3:-:", "5:30:", "7:-:"}},
    {"EverySeriesGetsItsOwnGapPoints",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Step( 1 ) Series { Name( \"A\" ) Value( S.Amount ) } "
     "Series { Name( \"B\" ) Value( 1 ) }",
     {"1:10:A", "2:20:A", "3:-:A", "4:-:A", "5:30:A", "1:1:B", "2:1:B", "3:-:B", "4:-:B", "5:1:B"}},
    {"AMinimumAboveTheFirstXIsNotUsed",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Step( 1 ) XMin( 4 )",
     {"1:10:", "2:20:", "3:-:", "4:-:", "5:30:"}},
    {"HighAndLowWithANumericXGiveOrdinaryPoints",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) High( S.Amount ) Low( 0 )",
     {"1:10:", "2:20:", "5:30:"}},
};

class XiBrGraphFillTest : public XiBrGraphTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(XiBrGraphFillTest, PointsFilled) {
  // The rows go in before the window opens, so the points come from the first fill alone and not
  // from a refill. The Id leaves out 3 and 4, which gives the gap cases something to fill.
  Insert(1, 3, "North", 10);
  Insert(2, 1, "South", 20);
  Insert(5, 2, "North", 30);
  Open(GetParam().properties);
  ASSERT_NE(Graph(), nullptr);
  EXPECT_EQ(ReadReports(), "");
  EXPECT_EQ(AppReports(), "");
  EXPECT_EQ(Filled(), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Fills, XiBrGraphFillTest, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrGraphTest, ARepeatedXBelowTheNextExpectedGivesAnOrdinaryPointAndNoGap) {
  Insert(1, 1, "North", 10);
  Insert(2, 1, "South", 20);
  Insert(3, 2, "North", 30);
  // After month 1 the step expects 2, so the second row of month 1 lies below it and is added as
  // it is. The row of month 2 then meets the expected x, and no gap point appears. The sort order
  // by S.Month is required, as gap filling over X( S.Month ) in key order is refused.
  Open("View { Name( S ) Table( Shop.Sales ) SortOrder { Field( S.Month ) } } X( S.Month ) Y( S.Amount ) Step( 1 )");
  EXPECT_EQ(AppReports(), "");
  EXPECT_EQ(Filled(), (Points{"1:10:", "1:20:", "2:30:"}));
}

TEST_F(XiBrGraphTest, AMinimumFarBelowTheDataStopsAtTheCapAndIsReported) {
  Insert(1, 1, "North", 10);
  // With step 1 the gaps from -200000 up to 0 would be 200,001 points before the only row, at x 1.
  // The fill stops adding them at kMaxGapPoints and reports it, but still goes on to the row,
  // which therefore has to be the last point.
  Open("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Step( 1 ) XMin( -200000 )");
  EXPECT_NE(AppReports().find("106 String #3270"), std::string::npos) << AppReports();
  const Points points = Filled();
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.size(), size_t(XiBrGraphImp::kMaxGapPoints) + 1); // the capped gaps and the row
  EXPECT_EQ(points.back(), "1:10:");
}

// The message is compared with the whole report text, line end included, so a case also fails when
// a second report follows the first.
struct RefusedCase {
  const char* name;
  const char* properties;
  const char* message;
};

// Number 3269 stands for values whose kinds do not match, 3268 for a view that is not ordered by
// the X column. The text X of the first case is not in key order either, yet only 3269 is
// expected: the kinds are checked first and the first failure ends the fill. S.Id + 0 has the same
// values as S.Id but is an expression and not a column, so it cannot be matched with the view's
// order.
const RefusedCase kRefusedCases[] = {
    {"GapFillingOverTextXIsInconsistent",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Region ) Y( S.Amount ) Step( 1 )", "106 String #3269\n"},
    {"AnXMinimumOfAnotherKindIsInconsistent",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) XMin( \"a\" )", "106 String #3269\n"},
    {"AnXMaximumOfAnotherKindIsInconsistent",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) XMax( \"z\" )", "106 String #3269\n"},
    {"AFixedMinimumOfAnotherKindThanTheValuesIsInconsistent",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) FixedMin( \"low\" )", "106 String #3269\n"},
    {"GapFillingOverAViewInKeyOrderNotByXIsRefused",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Month ) Y( S.Amount ) Step( 1 )", "106 String #3268\n"},
    {"GapFillingOverAViewSortedByAnotherColumnIsRefused",
     "View { Name( S ) Table( Shop.Sales ) SortOrder { Field( S.Region ) } } X( S.Id ) Y( S.Amount ) Step( 1 )",
     "106 String #3268\n"},
    {"GapFillingOverAnExpressionThatNamesNoColumnIsRefused",
     "View { Name( S ) Table( Shop.Sales ) } X( S.Id + 0 ) Y( S.Amount ) Step( 1 )", "106 String #3268\n"},
};

class XiBrGraphRefusedTest : public XiBrGraphTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(XiBrGraphRefusedTest, ReportedAndTheOldGraphKept) {
  Insert(1, 3, "North", 10);
  // The added type is one that makes a bar graph from a filled set, so the missing graph below is
  // due to the refusal. This is the first fill, with no earlier graph or data set to keep, so both
  // must still be empty.
  Open(std::string(GetParam().properties) + " Type( K3543 )");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(AppReports(), GetParam().message);
  EXPECT_FALSE(graph->GetGraph());
  EXPECT_FALSE(graph->GetFilledDataSet());
}

INSTANTIATE_TEST_SUITE_P(Fills, XiBrGraphRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrGraphTest, APieOfRepeatedLabelsIsNotMadeTheViewMustAggregate) {
  Insert(1, 3, "North", 10);
  Insert(2, 1, "South", 20);
  Insert(5, 2, "North", 30);
  // North occurs in two rows, so two slices would share one label. The fill itself succeeds with
  // three points; it is the making of the pie that is turned down.
  Open("View { Name( S ) Table( Shop.Sales ) } Y( S.Amount ) Label( S.Region ) Type( K3540 )");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(Filled().size(), 3u);
  EXPECT_FALSE(graph->GetGraph());
}

// The counterpart of the case before: two rows with two different labels, so each slice has a
// label of its own and the pie is made.
TEST_F(XiBrGraphTest, APieOfOneRowPerLabelIsMade) {
  Insert(1, 3, "North", 10);
  Insert(2, 1, "South", 20);
  Open("View { Name( S ) Table( Shop.Sales ) } Label( S.Region ) Y( S.Amount ) Type( K3540 )");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->GetGraph());
  EXPECT_EQ(graph->GetGraph()->GetKind(), kBgKindPie);
}

TEST_F(XiBrGraphTest, TextsFlagsColoursAndThePaletteGoToTheNewGraph) {
  Insert(1, 3, "North", 10);
  Insert(2, 1, "South", 20);
  // Colours are plain numbers read as 0xRRGGBB: 16711680 is 0xFF0000 and 65280 is 0x00FF00. The
  // palette entry at 20 leaves the indexes 1 to 19 without an entry, and handing the palette over
  // must pass such nulls without a report.
  Open("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Type( K3543 ) Subtitle( \"Second\" ) "
       "XTitle( \"Id\" ) YTitle( \"Amount\" ) Corner( \"c\" ) Grid( True ) FixedMin( 0 ) FixedMax( 50 ) "
       "AxisColor( 1 ) GridColor( 2 ) TextColor( 3 ) OutlineColor( 4 ) Stripe1( 5 ) Stripe2( 6 ) "
       "Background( 65280 ) Palette { Color( 16711680 ) Index( 0 ) } Palette { Color( 255 ) Index( 20 ) }");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->GetGraph());
  const XiBgObjectImp& made = *graph->GetGraph();
  EXPECT_EQ(made.titleCount, 2); // the subtitle alone counts as two title lines
  EXPECT_STREQ(made.title.GetText(), "");
  EXPECT_STREQ(made.subtitle.GetText(), "Second");
  EXPECT_STREQ(made.xAxisTitle.GetText(), "Id");
  EXPECT_STREQ(made.yAxisTitle.GetText(), "Amount");
  EXPECT_EQ(made.axisColor.Value(), 1u);
  EXPECT_EQ(made.gridColor.Value(), 2u);
  EXPECT_EQ(made.textColor.Value(), 3u);
  EXPECT_EQ(made.outlineColor.Value(), 4u);
  EXPECT_EQ(made.stripeColor1.Value(), 5u);
  EXPECT_EQ(made.stripeColor2.Value(), 6u);
  EXPECT_EQ(made.palette[0].Value(), 0xFF0000u);
  EXPECT_EQ(graph->GetBackgroundColor().Value(), 0x00FF00u);
  EXPECT_EQ(AppReports(), "");
  // Drawn: the background and the first series' bars in their colours.
  const QImage shown = Shown();
  // Lower bounds instead of exact counts, because the layout of axes, texts and bars decides how
  // many pixels of each colour remain visible.
  EXPECT_GT(CountOf(shown, 0x00FF00u), 1000);
  EXPECT_GT(CountOf(shown, 0xFF0000u), 100);
}

//! Each point's day of January, its high and low, "-" marking a point without value.
Points Candles(const XiBgDataSet& set) {
  Points points;
  // An empty handle ends the loop before its first step, so a graph that was never filled gives an
  // empty list.
  for (int32_t index = 0; set && index < set->GetCount(); ++index) {
    XiHandle<XiDateTimeImp> day;
    double open = 0, high = 0, low = 0, close = 0;
    XiString category;
    set->GetPoint(index)->GetCandle(day, open, high, low, close, category);
    const std::string shown = set->GetPoint(index)->GetNoValue() ? "-" : std::to_string(int32_t(high)) + "/" +
                                                                            std::to_string(int32_t(low));
    // A point without a date shows as day 0, which no real day can be mistaken for. High and low
    // are cut to whole numbers; open and close are fetched because the call hands them out, but
    // are not shown.
    points.push_back(std::to_string(day ? day->GetDay() : 0) + ":" + shown + ":" + category.GetText());
  }
  return points;
}

TEST_F(XiBrGraphTest, HighAndLowOverADateXGiveACandlePerRow) {
  InsertPrice(1, 5, 12, 8);
  InsertPrice(2, 6, 15, 11);
  Open("View { Name( P ) Table( Shop.Prices ) } X( P.Day ) High( P.High ) Low( P.Low ) Label( \"Pit\" ) "
       "Type( K3566 )");
  ASSERT_NE(Graph(), nullptr);
  EXPECT_EQ(AppReports(), "");
  EXPECT_EQ(Candles(Graph()->GetFilledDataSet()), (Points{"5:12/8:Pit", "6:15/11:Pit"}));
  ASSERT_TRUE(Graph()->GetGraph());
  EXPECT_EQ(Graph()->GetGraph()->GetKind(), kBgKindCandle);
}

TEST_F(XiBrGraphTest, GapFillingOverADateXAddsTheMissingDays) {
  // Over dates a step of 1 is one day, so between the 5th and the 8th the 6th and 7th are added
  // without values. The sort order names the X column, as gap filling demands.
  InsertPrice(1, 5, 12, 8);
  InsertPrice(2, 8, 15, 11);
  Open("View { Name( P ) Table( Shop.Prices ) SortOrder { Field( P.Day ) } } X( P.Day ) High( P.High ) "
       "Low( P.Low ) Step( 1 )");
  ASSERT_NE(Graph(), nullptr);
  EXPECT_EQ(AppReports(), "");
  EXPECT_EQ(Candles(Graph()->GetFilledDataSet()), (Points{"5:12/8:", "6:-:", "7:-:", "8:15/11:"}));
}

// ---- changes

TEST_F(XiBrGraphTest, RowsAddedToAndDeletedFromTheTableRefillTheGraph) {
  Insert(1, 3, "North", 10);
  Open("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Type( K3543 ) "
       "Palette { Color( 16711680 ) Index( 0 ) }");
  ASSERT_NE(Graph(), nullptr);
  EXPECT_EQ(Filled(), (Points{"1:10:"}));
  // Has to be counted before the second row goes in. Palette entry 0 paints the bars red, so the
  // growth in red pixels shows that the refilled graph was also drawn again.
  const int32_t before = CountOf(Shown(), 0xFF0000u);
  Insert(2, 1, "South", 40);
  browsertest::Pump();
  EXPECT_EQ(Filled(), (Points{"1:10:", "2:40:"}));
  EXPECT_GT(CountOf(Shown(), 0xFF0000u), before); // a second bar, taller than the first
  Delete(1);
  browsertest::Pump();
  EXPECT_EQ(Filled(), (Points{"2:40:"}));
}

//! A window whose context holds the text variable Heading and the LongInt variable Limit.
class XiBrGraphChangeTest : public XiBrGraphTest {
protected:
  // Stands in for Open because the variables must be in the context before the window opens: that
  // is when the graph binds, and an argument naming an unknown variable would count as absent for
  // good.
  void OpenWith(const std::string& graph) {
    Build(graph);
    heading_ = new actiontest::TestVariable("Heading", XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
    limit_ = new actiontest::TestVariable("Limit", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
    ASSERT_TRUE(WindowContext().AddVariable(XiResVariable(heading_)));
    ASSERT_TRUE(WindowContext().AddVariable(XiResVariable(limit_)));
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  //! Sets a variable and tells the graph of the change.
  void Change(actiontest::TestVariable* variable, const XiValue& value) {
    // The value is set before the graph is told, as the graph evaluates its arguments inside
    // OnChange. The tests look at the result straight after this call, without pumping events.
    variable->SetValue(value);
    XiVariableList changes;
    changes.Append(XiVariable(variable));
    Graph()->OnChange(changes);
  }

  // Plain pointers for Change() to use. They are null until OpenWith() has run, and rely on the
  // window's context to keep the variables alive.
  actiontest::TestVariable* heading_ = nullptr;
  actiontest::TestVariable* limit_ = nullptr;
};

TEST_F(XiBrGraphChangeTest, AChangeOfAnItemTheTitleUsesRefreshesTheGraph) {
  Insert(1, 3, "North", 10);
  Insert(2, 1, "South", 20);
  OpenWith("View { Name( S ) Table( Shop.Sales ) } Y( S.Amount ) Title( Heading ) Type( K3543 )");
  ASSERT_NE(Graph(), nullptr);
  Change(heading_, XiValue::InitFromText("Sales by month"));
  ASSERT_TRUE(Graph()->GetGraph());
  EXPECT_STREQ(Graph()->GetGraph()->title.GetText(), "Sales by month");
}

TEST_F(XiBrGraphChangeTest, AChangeOfAnItemTheViewsConditionUsesRefillsFromTheRequery) {
  Insert(1, 3, "North", 10);
  Insert(2, 1, "South", 40);
  OpenWith("View { Name( S ) Table( Shop.Sales ) Condition( S.Amount > Limit ) } X( S.Id ) Y( S.Amount )");
  ASSERT_NE(Graph(), nullptr);
  // A limit of 20 lets only the amount 40 through. Lowering it to 5 afterwards has to bring back
  // the row with 10, which works only if the view is queried again; narrowing the points already
  // held could not restore it.
  Change(limit_, XiValue::InitFromLong(20));
  EXPECT_EQ(Filled(), (Points{"2:40:"}));
  Change(limit_, XiValue::InitFromLong(5));
  EXPECT_EQ(Filled(), (Points{"1:10:", "2:40:"}));
}

TEST_F(XiBrGraphChangeTest, AGraphWithoutAViewEvaluatesInTheWindowsContext) {
  OpenWith("Background( Limit )");
  ASSERT_NE(Graph(), nullptr);
  // There is no view whose rows could supply a context, so the changed value has to reach the
  // background through the window's own.
  Change(limit_, XiValue::InitFromLong(0x123456));
  EXPECT_EQ(Graph()->GetBackgroundColor().Value(), 0x123456u);
}

TEST_F(XiBrGraphChangeTest, ABoundThatNeedsTheContextIsNotUsedForGaps) {
  Insert(1, 3, "North", 10);
  Insert(2, 1, "South", 20);
  OpenWith("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Step( 1 ) XMax( Limit )");
  ASSERT_NE(Graph(), nullptr);
  // As a constant, a maximum of 4 would add the gap points 3 and 4 after the last row. A bound
  // read from a variable is passed over without a report, so only the two rows remain.
  Change(limit_, XiValue::InitFromLong(4));
  EXPECT_EQ(AppReports(), "");
  EXPECT_EQ(Filled(), (Points{"1:10:", "2:20:"}));
}

TEST_F(XiBrGraphChangeTest, AnItemOnlyASeriesValueUsesDoesNotRefreshTheGraph) {
  Insert(1, 3, "North", 10);
  OpenWith("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Series { Name( \"A\" ) Value( S.Amount + Limit ) }");
  ASSERT_NE(Graph(), nullptr);
  // The handle keeps the old data set alive, so a newly made one cannot lie at the same address,
  // and equal pointers really mean that no refill took place.
  const XiBgDataSet before = Graph()->GetFilledDataSet();
  Change(limit_, XiValue::InitFromLong(100));
  EXPECT_EQ(Graph()->GetFilledDataSet().Get(), before.Get());
}

TEST_F(XiBrGraphChangeTest, AnItemASeriesShowValuesUsesRefreshesTheGraph) {
  Insert(1, 3, "North", 10);
  OpenWith("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Series { Name( \"A\" ) Value( S.Amount ) "
           "Values( Limit > 0 ) }");
  ASSERT_NE(Graph(), nullptr);
  // Unlike a variable used in the series' Value, one used in Values does refresh the graph: with 0
  // the condition Limit > 0 is false, and the refilled point carries a show flag of 0.
  Change(limit_, XiValue::InitFromLong(0));
  ASSERT_TRUE(Graph()->GetFilledDataSet());
  ASSERT_EQ(Graph()->GetFilledDataSet()->GetCount(), 1);
  EXPECT_EQ(Graph()->GetFilledDataSet()->GetPoint(0)->GetShowValue(), 0);
}

} // namespace

} // namespace xibrgraphtest
