// What the browser graph's tests share: the window definition (a Window with
// a Graph and its composites, the graph's keywords named K3526 to K3566 after
// their numbers) and a fixture on a started offscreen host with the file
// database "Shop" holding Sales and Prices, windows read from a graph's text,
// the points of the last fill and the reports of reading and of the
// application.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/registration/XiBrControlKinds.h"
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

namespace graphtest {

using Points = std::vector<std::string>;

// One row of the schema table: the word the tests write, the property id it stands for, and the
// kind of value the reader expects. WindowDefinition hands these three to AddValueProperty.
struct Value {
  const char* name;
  int32_t id;
  XiResKind kind;
};

//! The graph's value properties as the tests' text names them.
inline const Value kGraphValues[] = {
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
inline XiResKeywordProperty KeywordProperty(const char* name, int32_t id) {
  const XiResKeywordProperty property(new XiResKeywordPropertyImp(name, id));
  // Both bounds are included, which gives 41 words. Type, PointStyle and PieStyle all get this
  // full range, so the schema accepts any of the words for each of them, and telling them apart is
  // left to the graph.
  for (int32_t number = 3526; number <= 3566; ++number) {
    const std::string word = "K" + std::to_string(number);
    (void)property->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString(word.c_str()), number)));
  }
  property->SetMultiple(true);
  return property;
}

//! The window definition: Window (4000) with a Graph (3511) and its composites.
inline const XiResCompositeProperty& WindowDefinition() {
  // Built on the first call and shared by every later one in the process, so a test must not add
  // properties to it: they would stay for the tests that follow.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    // The reader is given this outer node and not the window itself, because the text to parse
    // begins with the word Window, which must be found among the root's children.
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = composite(top, "Window", 4000);
    value(window, "Title", 1572, XiResKind::String);
    // Borrows the names from the graph's table by position: 1513 takes entry 1 (Top) and 1516
    // entry 4 (Right). This holds only while Id stays at entry 0 and the four sides follow it in
    // id order, so new rows belong further down.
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
    // The composite and the Color inside it carry the same id, 3046. What an id means depends on
    // the composite around it.
    const XiResCompositeProperty palette = composite(graph, "Palette", 3046);
    value(palette, "Color", 3046, XiResKind::Expression);
    value(palette, "Index", 3579, XiResKind::Short);
    value(palette, "Stray", 3999, XiResKind::Short);
    // Value and Values reuse the ids of the graph's own Y (3551) and Values (3567), here read for
    // one series.
    const XiResCompositeProperty series = composite(graph, "Series", 3578);
    value(series, "Name", 3024, XiResKind::String);
    value(series, "Value", 3551, XiResKind::Expression);
    value(series, "Values", 3567, XiResKind::Expression);
    return top;
  }();
  return root;
}

// Adds nothing to its base. It is the type MakeApplication returns, so a test can derive from it
// and override what it needs.
class GraphApplication : public XiBrApplication {};

//! On a started offscreen host, the application with the file database "Shop" (in a temporary
//! folder) holding Sales (Id, the key; Month; Region; Amount), and a window with a graph (id 30).
class GraphFixture : public actiontest::ActionTest {
protected:
  //! The application the fixture starts (a test may make one that keeps what its boxes show).
  virtual std::unique_ptr<GraphApplication> MakeApplication() { return std::make_unique<GraphApplication>(); }
  // The order matters: the host comes first, the application before the base set-up and the
  // database, and the control kinds before any text is read. A failing ASSERT returns from here at
  // once, yet TearDown still runs, which is why TearDown tests window_ and shop_ before using
  // them.
  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    browsertest::Pump();
    // These lists are static and outlive the fixture, so they are emptied here and again in
    // TearDown. Names stored by one test then do not reach the next.
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    application_ = MakeApplication();
    application_->SetErrorSink(appErrors_);
    ActionTest::SetUp();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    // Emptied before registering, so that the makers in force are the ones entered by the two
    // calls below, whatever ran earlier in the process.
    ClearResClassFactories();
    ClearListColumnMakers();
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    // The database is made on the application's context, so the application must exist by now and
    // must outlive shop_. TearDown keeps to that by clearing shop_ before it resets application_.
    shop_ = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Shop"), application_->GetContext().Get()));
    // Insert and Delete fill their rows by position, so a change to these columns or their order
    // must be repeated there. The same holds for Prices and InsertPrice.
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
  // Takes things down in the reverse order of their use: window, tables, database, application,
  // and the host last, since widgets need the running host.
  void TearDown() override {
    if (window_)
      (void)window_->Close(true);
    // Pumped while window_ still holds the closed window, so that whatever Close left pending runs
    // before the handle lets go.
    browsertest::Pump();
    window_.Clear();
    sales_.Clear();
    prices_.Clear();
    // The database is not open when SetUp stopped before or at Create.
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

  // Adds one Sales row in a transaction of its own, so it is committed before the next step. A
  // failed ASSERT leaves this helper only, not the test that called it.
  void Insert(int32_t id, int32_t month, const char* region, double amount) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow row = dbtest::Row(
        *sales_, {dbtest::Long(id), dbtest::Long(month), dbtest::Text(region), XiValue::InitFromDouble(amount)});
    ASSERT_TRUE(sales_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  // The day is a day of January 2026, taken at midnight: 5 gives 5 January 2026, 00:00. A date as
  // X together with High and Low is what makes the fill produce candles.
  void InsertPrice(int32_t id, int32_t day, double high, double low) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow row = dbtest::Row(*prices_, {dbtest::Long(id),
                                               XiValue::InitFromDateTime(XiDateTime::InitFromParts(2026, 1, day, 0, 0, 0, 0)),
                                               XiValue::InitFromDouble(high), XiValue::InitFromDouble(low)});
    ASSERT_TRUE(prices_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  // Deletes in two steps: the stored row is read through the table's first index, then that row is
  // passed to DeleteRow. An id that is not there fails the test at the read.
  void Delete(int32_t id) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    // Id is the key, so the other three values are mere fillers that give the row its full width.
    const XiDbRow key = dbtest::Row(*sales_, {dbtest::Long(id), dbtest::Long(0), dbtest::Text(""),
                                              XiValue::InitFromDouble(0)});
    const XiDbRow old = XiDbRowImp::MakeForTable(*sales_);
    ASSERT_TRUE(sales_->ReadByKey(*sales_->IndexAt(0), *key, *old, false));
    ASSERT_TRUE(sales_->DeleteRow(*old, XiHandleBase())) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }

  //! The window read from the graph's properties, not yet opened.
  void Build(const std::string& graph) {
    // The argument is spliced in behind the id, so "Step( 1 )" becomes Graph { Id( 30 ) Step( 1 )
    // }. It may hold composites such as View or Series too. The 30 must match the id that Graph()
    // looks for.
    const std::string text = "Window { Title( \"Sales\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) Graph { "
                             "Id( 30 ) " +
                             graph + " } }";
    reader_ = ParseText(WindowDefinition(), text.c_str());
    // Moves the reader onto the window's node, from which BuildWindow reads.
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
    // Needs a built window. The class check comes before the cast, so an id held by another kind
    // of control gives null and not a wrong pointer.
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
    // Needs the graph to exist. A null data set, as when the fill was refused before MakeGraph,
    // yields an empty list.
    const XiBgDataSet& set = Graph()->GetFilledDataSet();
    for (int32_t index = 0; set && index < set->GetCount(); ++index) {
      const XiBgDataPointImp& point = *set->GetPoint(index);
      // An empty text label falls back to the number, so a text point without text shows its
      // number as well.
      const std::string label = point.LabelText().IsEmpty() ? std::to_string(point.LabelNumber())
                                                            : std::string(point.LabelText().GetText());
      // The value is cut towards zero: month 3 with an amount of 12.7 in series A reads "3:12:A",
      // and a gap at month 4 reads "4:-:A". Tests that depend on decimals must look at the point
      // itself.
      const std::string value = point.GetNoValue() ? "-" : std::to_string(int32_t(point.Value()));
      points.push_back(label + ":" + value + ":" + point.CategoryName().GetText());
    }
    return points;
  }
  //! The messages reported while reading and by the application, each "code text".
  std::string Reported(const std::vector<actiontest::Report>& reports) const {
    // One line per report, each ended by a line break, so no reports compare equal to an empty
    // string.
    std::string text;
    for (const actiontest::Report& report : reports)
      text += std::to_string(report.code) + " " + report.message + "\n";
    return text;
  }
  std::string ReadReports() const { return Reported(ReadErrors()); }
  // Refusals of the fill, such as an X order that does not suit the step, arrive here under code
  // 106, apart from what ReadReports gives.
  std::string AppReports() const { return Reported(appErrorsImp_->reports); }
  //! The window's surface as the host draws it now.
  QImage Shown() const {
    QWidget* host = XinWindowHostGet(xi_get_window(window_->GetInterface()->GetXiObject()), nullptr);
    if (!host)
      return QImage();
    // Paints at once and does not wait for the event loop, so changes just made are in the
    // picture. Without a host the result is a null image, in which CountOf finds 0 pixels.
    host->repaint();
    return host->grab().toImage();
  }
  // Compares without the alpha byte: 0xFF0000 matches an opaque red pixel, stored as 0xFFFF0000.
  // The colour passed in must leave its top byte zero, or it matches no pixel.
  static int32_t CountOf(const QImage& image, uint32_t rgb) {
    int32_t count = 0;
    for (int32_t v = 0; v < image.height(); ++v)
      for (int32_t h = 0; h < image.width(); ++h)
        count += (image.pixel(h, v) & 0xFFFFFFu) == rgb ? 1 : 0;
    return count;
  }

  std::unique_ptr<CROVEDOApp> host_;
  dbtest::TempDirectory dir_;
  // Kept as a plain pointer to read the reports back, while appErrors_ holds the object. It must
  // stay declared before appErrors_, whose initialiser uses it.
  actiontest::RecordingSinkImp* appErrorsImp_ = new actiontest::RecordingSinkImp();
  XiError appErrors_{appErrorsImp_};
  std::unique_ptr<GraphApplication> application_;
  XiHandle<XiDbCDM2DatabaseImp> shop_;
  XiHandle<XiDbCDM2TableImp> sales_;
  XiHandle<XiDbCDM2TableImp> prices_;
  // Null until Build. Being declared last, it is also the first member destroyed.
  XiResWindow window_;
};

} // namespace graphtest
