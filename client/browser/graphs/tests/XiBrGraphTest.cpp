// The browser graph in a window read from resources, over a file database's
// table: its properties as read and refused, its binding to the view and the
// window's context, its fills from the view's rows (series, single series,
// gap filling and the checks that stop a fill), the colours and texts handed
// to the graphs, and its refills when the table's rows or the window's values
// change; drawn offscreen.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrControlKinds.h"
#include "client/browser/graphs/XiBrGraph.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/app/XiInterface.h"
#include "host/native/XinNativeWindows.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResClassDef.h"
#include "script/tests/ActionTestSupport.h"
#include "xi/XiQuery.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xibrgraphtest {

namespace {

using Points = std::vector<std::string>;

struct Value {
  const char* name;
  int32_t id;
  XiResKind kind;
};

//! The graph's value properties as the tests' text names them.
const Value kGraphValues[] = {
    {"Id", 1050, XiResKind::Short},          {"Top", 1513, XiResKind::Short},
    {"Left", 1514, XiResKind::Short},        {"Bottom", 1515, XiResKind::Short},
    {"Right", 1516, XiResKind::Short},       {"NaturalWidth", 1731, XiResKind::Short},
    {"NaturalHeight", 1732, XiResKind::Short}, {"MinWidth", 1892, XiResKind::Short},
    {"MaxWidth", 1893, XiResKind::Short},    {"MinHeight", 1894, XiResKind::Short},
    {"MaxHeight", 1895, XiResKind::Short},   {"FixedHeight", 3519, XiResKind::Bool},
    {"FixedWidth", 3520, XiResKind::Bool},   {"Title", 3061, XiResKind::Expression},
    {"Subtitle", 3577, XiResKind::Expression}, {"XTitle", 3516, XiResKind::Expression},
    {"YTitle", 3517, XiResKind::Expression}, {"Grid", 3518, XiResKind::Expression},
    {"Values", 3567, XiResKind::Expression}, {"Corner", 3521, XiResKind::Expression},
    {"Picture", 3522, XiResKind::Expression}, {"DatePicture", 3384, XiResKind::Expression},
    {"Percent", 3529, XiResKind::Expression}, {"Amounts", 3572, XiResKind::Expression},
    {"X", 3550, XiResKind::Expression},      {"Y", 3551, XiResKind::Expression},
    {"Label", 3552, XiResKind::Expression},  {"Open", 3573, XiResKind::Expression},
    {"Close", 3574, XiResKind::Expression},  {"High", 3575, XiResKind::Expression},
    {"Low", 3576, XiResKind::Expression},    {"Background", 3423, XiResKind::Expression},
    {"AxisColor", 3512, XiResKind::Expression}, {"GridColor", 3513, XiResKind::Expression},
    {"TextColor", 3514, XiResKind::Expression}, {"OutlineColor", 3515, XiResKind::Expression},
    {"Stripe1", 3588, XiResKind::Expression}, {"Stripe2", 3589, XiResKind::Expression},
    {"FixedMin", 2994, XiResKind::Expression}, {"FixedMax", 2995, XiResKind::Expression},
    {"XMin", 3956, XiResKind::Expression},   {"XMax", 3957, XiResKind::Expression},
    {"Angle", 3524, XiResKind::Short},       {"Step", 3958, XiResKind::Short},
    {"Logo", 3452, XiResKind::String},       {"Stray", 3999, XiResKind::Short},
};

//! A keyword property whose keywords are named K3526 to K3566 after their numbers.
XiResKeywordProperty KeywordProperty(const char* name, int32_t id) {
  const XiResKeywordProperty property(new XiResKeywordPropertyImp(name, id));
  for (int32_t number = 3526; number <= 3566; ++number) {
    const std::string word = "K" + std::to_string(number);
    (void)property->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString(word.c_str()), number)));
  }
  property->SetMultiple(true);
  return property;
}

//! The window definition: Window (4000) with a Graph (3511) and its composites.
const XiResCompositeProperty& WindowDefinition() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = composite(top, "Window", 4000);
    value(window, "Title", 1572, XiResKind::String);
    for (int32_t id = 1513; id <= 1516; ++id)
      value(window, kGraphValues[id - 1512].name, id, XiResKind::Short);
    const XiResCompositeProperty graph = composite(window, "Graph", 3511);
    for (const Value& entry : kGraphValues)
      value(graph, entry.name, entry.id, entry.kind);
    (void)graph->AddChild(KeywordProperty("Type", 3309), true);
    (void)graph->AddChild(KeywordProperty("PointStyle", 3523), true);
    (void)graph->AddChild(KeywordProperty("PieStyle", 3525), true);
    const XiResCompositeProperty view = composite(graph, "View", 3152);
    value(view, "Name", 2011, XiResKind::Name);
    value(view, "Table", 2033, XiResKind::Name);
    value(view, "Condition", 2076, XiResKind::Expression);
    const XiResCompositeProperty order = composite(view, "SortOrder", 2077);
    value(order, "Field", 2026, XiResKind::Name);
    const XiResCompositeProperty palette = composite(graph, "Palette", 3046);
    value(palette, "Color", 3046, XiResKind::Expression);
    value(palette, "Index", 3579, XiResKind::Short);
    value(palette, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty series = composite(graph, "Series", 3578);
    value(series, "Name", 3024, XiResKind::String);
    value(series, "Value", 3551, XiResKind::Expression);
    value(series, "Values", 3567, XiResKind::Expression);
    return top;
  }();
  return root;
}

class GraphApplication : public XiBrApplication {};

//! On a started offscreen host, the application with the file database "Shop" (in a temporary
//! folder) holding Sales (Id, the key; Month; Region; Amount), and a window with a graph (id 30).
class XiBrGraphTest : public actiontest::ActionTest {
protected:
  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    browsertest::Pump();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    application_ = std::make_unique<GraphApplication>();
    application_->SetErrorSink(appErrors_);
    ActionTest::SetUp();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    ClearResClassFactories();
    ClearListColumnMakers();
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    shop_ = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Shop"), application_->GetContext().Get()));
    sales_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Sales",
                                                     {{"Id", XiTypeCode::LongInt},
                                                      {"Month", XiTypeCode::LongInt},
                                                      {"Region", XiTypeCode::VarString},
                                                      {"Amount", XiTypeCode::Double}});
    prices_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Prices",
                                                      {{"Id", XiTypeCode::LongInt},
                                                       {"Day", XiTypeCode::DateTime},
                                                       {"High", XiTypeCode::Double},
                                                       {"Low", XiTypeCode::Double}});
    ASSERT_TRUE(shop_->Create(XiString((dir_.Path() + "/shop").toUtf8().constData()), "", "", ""))
        << dbtest::ErrorLine(shop_->GetErrorRef());
  }
  void TearDown() override {
    if (window_)
      (void)window_->Close(true);
    browsertest::Pump();
    window_.Clear();
    sales_.Clear();
    prices_.Clear();
    if (shop_ && shop_->IsOpen())
      (void)shop_->Close(false);
    shop_.Clear();
    application_.reset();
    ClearResClassFactories();
    ClearListColumnMakers();
    ActionTest::TearDown();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    browsertest::StopHost(host_);
  }

  void Insert(int32_t id, int32_t month, const char* region, double amount) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow row = dbtest::Row(
        *sales_, {dbtest::Long(id), dbtest::Long(month), dbtest::Text(region), XiValue::InitFromDouble(amount)});
    ASSERT_TRUE(sales_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  void InsertPrice(int32_t id, int32_t day, double high, double low) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow row = dbtest::Row(*prices_, {dbtest::Long(id),
                                               XiValue::InitFromDateTime(XiDateTime::InitFromParts(2026, 1, day, 0, 0, 0, 0)),
                                               XiValue::InitFromDouble(high), XiValue::InitFromDouble(low)});
    ASSERT_TRUE(prices_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  void Delete(int32_t id) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow key = dbtest::Row(*sales_, {dbtest::Long(id), dbtest::Long(0), dbtest::Text(""),
                                              XiValue::InitFromDouble(0)});
    const XiDbRow old = XiDbRowImp::MakeForTable(*sales_);
    ASSERT_TRUE(sales_->ReadByKey(*sales_->IndexAt(0), *key, *old, false));
    ASSERT_TRUE(sales_->DeleteRow(*old, XiHandleBase())) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }

  //! The window read from the graph's properties, not yet opened.
  void Build(const std::string& graph) {
    const std::string text = "Window { Title( \"Sales\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) Graph { "
                             "Id( 30 ) " +
                             graph + " } }";
    reader_ = ParseText(WindowDefinition(), text.c_str());
    ASSERT_TRUE(reader_->Next());
    window_ = XiBrInterfaceImp::BuildWindow(*reader_);
    ASSERT_TRUE(window_);
  }
  //! The window of the graph's properties, opened (bound and filled).
  void Open(const std::string& graph) {
    Build(graph);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  //! The graph of the window, found by its id.
  XiBrGraphImp* Graph() const {
    const XiControl control = window_->GetInterface()->FindControl(30);
    if (!control || !control->IsKindOf(XiBrGraphImp::StaticClassId()))
      return nullptr;
    return static_cast<XiBrGraphImp*>(control.Get());
  }
  XiBrContextImp& WindowContext() const {
    return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext();
  }
  //! Every point of the last fill: label, value and category, "-" marking a point without value.
  Points Filled() const {
    Points points;
    const XiBgDataSet& set = Graph()->GetFilledDataSet();
    for (int32_t index = 0; set && index < set->GetCount(); ++index) {
      const XiBgDataPointImp& point = *set->GetPoint(index);
      const std::string label = point.LabelText().IsEmpty() ? std::to_string(point.LabelNumber())
                                                            : std::string(point.LabelText().GetText());
      const std::string value = point.GetNoValue() ? "-" : std::to_string(int32_t(point.Value()));
      points.push_back(label + ":" + value + ":" + point.CategoryName().GetText());
    }
    return points;
  }
  //! The messages reported while reading and by the application, each "code text".
  std::string Reported(const std::vector<actiontest::Report>& reports) const {
    std::string text;
    for (const actiontest::Report& report : reports)
      text += std::to_string(report.code) + " " + report.message + "\n";
    return text;
  }
  std::string ReadReports() const { return Reported(ReadErrors()); }
  std::string AppReports() const { return Reported(appErrorsImp_->reports); }
  //! The window's surface as the host draws it now.
  QImage Shown() const {
    QWidget* host = XinWindowHostGet(xi_get_window(window_->GetInterface()->GetXiObject()), nullptr);
    if (!host)
      return QImage();
    host->repaint();
    return host->grab().toImage();
  }
  static int32_t CountOf(const QImage& image, uint32_t rgb) {
    int32_t count = 0;
    for (int32_t v = 0; v < image.height(); ++v)
      for (int32_t h = 0; h < image.width(); ++h)
        count += (image.pixel(h, v) & 0xFFFFFFu) == rgb ? 1 : 0;
    return count;
  }

  std::unique_ptr<CROVEDOApp> host_;
  dbtest::TempDirectory dir_;
  actiontest::RecordingSinkImp* appErrorsImp_ = new actiontest::RecordingSinkImp();
  XiError appErrors_{appErrorsImp_};
  std::unique_ptr<GraphApplication> application_;
  XiHandle<XiDbCDM2DatabaseImp> shop_;
  XiHandle<XiDbCDM2TableImp> sales_;
  XiHandle<XiDbCDM2TableImp> prices_;
  XiResWindow window_;
};

// ---- reading

//! What a read property left in the graph.
enum class Field { Type, PointStyle, PieStyle, Angle, Step, FollowsHeight, FollowsWidth, MinWidth, NaturalHeight };

struct ReadCase {
  const char* name;
  const char* properties;
  Field field;
  int32_t expected;
  const char* message; //!< the message number reported, "" for none
};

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

TEST_P(XiBrGraphReadTest, FieldAsRead) {
  Build(GetParam().properties);
  const XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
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
  if (*GetParam().message == 0)
    EXPECT_EQ(reports, "");
  else
    EXPECT_NE(reports.find(GetParam().message), std::string::npos) << reports;
}

INSTANTIATE_TEST_SUITE_P(Properties, XiBrGraphReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrGraphTest, ALogoFileThatIsNotFoundIsReportedAndItsNameKept) {
  Build("Logo( \"no-such-logo.bmp\" )");
  ASSERT_NE(Graph(), nullptr);
  EXPECT_STREQ(Graph()->GetLogoFileName().GetText(), "no-such-logo.bmp");
  EXPECT_NE(ReadReports().find("#602"), std::string::npos) << ReadReports();
}

TEST_F(XiBrGraphTest, APaletteEntryFillsTheEntriesBeforeItWithNullsAndALaterOneReplacesIt) {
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
  Build("Palette { Color( 255 ) } Palette { Color( 255 ) Index( -1 ) } Palette { Stray( 2 ) Index( 0 ) }");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->PaletteEntryCount(), 1); // only the third, whose stray child is reported
  const std::string reports = ReadReports();
  size_t refused = 0;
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
  Open("Title( \"Nothing\" + \" here\" ) Type( K3543 ) Background( 255 * 256 )");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_FALSE(graph->GetClient());
  ASSERT_TRUE(graph->GetFilledDataSet());
  EXPECT_EQ(Filled(), Points{});
  EXPECT_FALSE(graph->GetGraph()); // a bar graph of no points is not made
  EXPECT_EQ(graph->GetBackgroundColor().Value(), 0x00FF00u);
  EXPECT_EQ(AppReports(), "");
}

TEST_F(XiBrGraphTest, AnArgumentThatDoesNotBindCountsAsAbsent) {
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
  const char* name;
  const char* properties;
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
  Open("View { Name( S ) Table( Shop.Sales ) SortOrder { Field( S.Month ) } } X( S.Month ) Y( S.Amount ) Step( 1 )");
  EXPECT_EQ(AppReports(), "");
  EXPECT_EQ(Filled(), (Points{"1:10:", "1:20:", "2:30:"}));
}

TEST_F(XiBrGraphTest, AMinimumFarBelowTheDataStopsAtTheCapAndIsReported) {
  Insert(1, 1, "North", 10);
  Open("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Step( 1 ) XMin( -200000 )");
  EXPECT_NE(AppReports().find("106 String #3270"), std::string::npos) << AppReports();
  const Points points = Filled();
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.size(), size_t(XiBrGraphImp::kMaxGapPoints) + 1); // the capped gaps and the row
  EXPECT_EQ(points.back(), "1:10:");
}

struct RefusedCase {
  const char* name;
  const char* properties;
  const char* message;
};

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
  Open("View { Name( S ) Table( Shop.Sales ) } Y( S.Amount ) Label( S.Region ) Type( K3540 )");
  XiBrGraphImp* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(Filled().size(), 3u);
  EXPECT_FALSE(graph->GetGraph());
}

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
  EXPECT_GT(CountOf(shown, 0x00FF00u), 1000);
  EXPECT_GT(CountOf(shown, 0xFF0000u), 100);
}

//! Each point's day of January, its high and low, "-" marking a point without value.
Points Candles(const XiBgDataSet& set) {
  Points points;
  for (int32_t index = 0; set && index < set->GetCount(); ++index) {
    XiHandle<XiDateTimeImp> day;
    double open = 0, high = 0, low = 0, close = 0;
    XiString category;
    set->GetPoint(index)->GetCandle(day, open, high, low, close, category);
    const std::string shown = set->GetPoint(index)->GetNoValue() ? "-" : std::to_string(int32_t(high)) + "/" +
                                                                            std::to_string(int32_t(low));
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
    variable->SetValue(value);
    XiVariableList changes;
    changes.Append(XiVariable(variable));
    Graph()->OnChange(changes);
  }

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
  Change(limit_, XiValue::InitFromLong(20));
  EXPECT_EQ(Filled(), (Points{"2:40:"}));
  Change(limit_, XiValue::InitFromLong(5));
  EXPECT_EQ(Filled(), (Points{"1:10:", "2:40:"}));
}

TEST_F(XiBrGraphChangeTest, AGraphWithoutAViewEvaluatesInTheWindowsContext) {
  OpenWith("Background( Limit )");
  ASSERT_NE(Graph(), nullptr);
  Change(limit_, XiValue::InitFromLong(0x123456));
  EXPECT_EQ(Graph()->GetBackgroundColor().Value(), 0x123456u);
}

TEST_F(XiBrGraphChangeTest, ABoundThatNeedsTheContextIsNotUsedForGaps) {
  Insert(1, 3, "North", 10);
  Insert(2, 1, "South", 20);
  OpenWith("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Step( 1 ) XMax( Limit )");
  ASSERT_NE(Graph(), nullptr);
  Change(limit_, XiValue::InitFromLong(4));
  EXPECT_EQ(AppReports(), "");
  EXPECT_EQ(Filled(), (Points{"1:10:", "2:20:"}));
}

TEST_F(XiBrGraphChangeTest, AnItemOnlyASeriesValueUsesDoesNotRefreshTheGraph) {
  Insert(1, 3, "North", 10);
  OpenWith("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Series { Name( \"A\" ) Value( S.Amount + Limit ) }");
  ASSERT_NE(Graph(), nullptr);
  const XiBgDataSet before = Graph()->GetFilledDataSet();
  Change(limit_, XiValue::InitFromLong(100));
  EXPECT_EQ(Graph()->GetFilledDataSet().Get(), before.Get());
}

TEST_F(XiBrGraphChangeTest, AnItemASeriesShowValuesUsesRefreshesTheGraph) {
  Insert(1, 3, "North", 10);
  OpenWith("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Series { Name( \"A\" ) Value( S.Amount ) "
           "Values( Limit > 0 ) }");
  ASSERT_NE(Graph(), nullptr);
  Change(limit_, XiValue::InitFromLong(0));
  ASSERT_TRUE(Graph()->GetFilledDataSet());
  ASSERT_EQ(Graph()->GetFilledDataSet()->GetCount(), 1);
  EXPECT_EQ(Graph()->GetFilledDataSet()->GetPoint(0)->GetShowValue(), 0);
}

} // namespace

} // namespace xibrgraphtest
