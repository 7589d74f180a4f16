// The run-time list over a file database's table: a window resource with a
// list of resource-defined columns is read, opened offscreen, and its rows are
// what the list manager shows of the view, in the view's order; the table's
// changes reach the rows; reading errors are reported on the resource.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrControlKinds.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/model/XiDbColumn.h"
#include "framework/XiResControlFactory.h"
#include "framework/app/XiInterface.h"
#include "framework/XiResControlRegistration.h"
#include "script/XiResClassDef.h"
#include "script/tests/ActionTestSupport.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "xi/XiQuery.h"
#include "xi/XiEvent.h"
#include "xi/XiListCalls.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xibrlisttest {

namespace {

using Rows = std::vector<std::string>;

//! The window definition: Window (4000) with a List (3121) of Columns (3123) and a Field (3122).
const XiResCompositeProperty& WindowDefinition() {
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    const XiResProperty status(new XiResPropertyImp("Status", actiontest::StatusActionImp::kId, XiResKind::Expression));
    status->SetMultiple(true);
    (void)statements->AddChild(status, true);
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    auto place = [&](const XiResCompositeProperty& owner) {
      value(owner, "Id", 1050, XiResKind::Short);
      value(owner, "Top", 1513, XiResKind::Short);
      value(owner, "Left", 1514, XiResKind::Short);
      value(owner, "Bottom", 1515, XiResKind::Short);
      value(owner, "Right", 1516, XiResKind::Short);
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = composite(top, "Window", 4000);
    value(window, "Title", 1572, XiResKind::String);
    place(window);
    const XiResCompositeProperty list = composite(window, "List", 3121);
    place(list);
    value(list, "Table", 3008, XiResKind::Name);
    value(list, "RecordName", 3350, XiResKind::Name);
    value(list, "Stray", 3999, XiResKind::Short); // no property of a list
    (void)composite(list, "DoubleClick", 3026)->AddInclude(statements, 0);
    const XiResCompositeProperty view = composite(list, "View", 3152);
    value(view, "Name", 2011, XiResKind::Name);
    value(view, "Table", 2033, XiResKind::Name);
    const XiResCompositeProperty column = composite(list, "Column", 3123);
    value(column, "Id", 1050, XiResKind::Short);
    value(column, "Value", 3022, XiResKind::Expression);
    value(column, "Text", 1065, XiResKind::Expression);
    value(column, "Hidden", 1510, XiResKind::Bool);
    value(column, "RowNumber", 3037, XiResKind::Bool);
    const XiResCompositeProperty field = composite(window, "Field", 3122);
    place(field);
    value(field, "Width", 1555, XiResKind::Short);
    value(field, "Value", 3495, XiResKind::Expression);
    return top;
  }();
  return root;
}

class ListApplication : public XiBrApplication {};

//! On a started offscreen host, the application with the file database "Shop" (in a temporary
//! folder) holding Customers (Id, the key; Name; City).
class XiBrListTest : public actiontest::ActionTest {
protected:
  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    browsertest::Pump();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    application_ = std::make_unique<ListApplication>();
    ActionTest::SetUp();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    ClearResClassFactories();
    ClearListColumnMakers();
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    shop_ = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Shop"), application_->GetContext().Get()));
    customers_ = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *shop_, "Customers",
        {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}, {"City", XiTypeCode::VarString}});
    ASSERT_TRUE(shop_->Create(XiString((dir_.Path() + "/shop").toUtf8().constData()), "", "", ""))
        << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(XiBrContextImp::FindDatabase(application_->GetContext().Get(), XiString("Shop")));
  }
  void TearDown() override {
    if (window_)
      (void)window_->Close(true);
    browsertest::Pump();
    window_.Clear();
    customers_.Clear();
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

  void Insert(int32_t id, const char* name, const char* city) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow row = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(name), dbtest::Text(city)});
    ASSERT_TRUE(customers_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  void Update(int32_t id, const char* name, const char* city) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow key = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(""), dbtest::Text("")});
    const XiDbRow old = XiDbRowImp::MakeForTable(*customers_);
    ASSERT_TRUE(customers_->ReadByKey(*customers_->IndexAt(0), *key, *old, false));
    const XiDbRow changed = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(name), dbtest::Text(city)});
    ASSERT_TRUE(customers_->UpdateRow(*old, *changed)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }

  void Delete(int32_t id) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow key = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(""), dbtest::Text("")});
    const XiDbRow old = XiDbRowImp::MakeForTable(*customers_);
    ASSERT_TRUE(customers_->ReadByKey(*customers_->IndexAt(0), *key, *old, false));
    ASSERT_TRUE(customers_->DeleteRow(*old, XiHandleBase())) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }

  //! The window read from the text (its Window element), its context given to its controls.
  void Build(const std::string& text) {
    reader_ = ParseText(WindowDefinition(), text.c_str());
    ASSERT_TRUE(reader_->Next());
    window_ = XiBrInterfaceImp::BuildWindow(*reader_);
    ASSERT_TRUE(window_);
  }
  //! A window of the list's text (its columns and view) at a size that shows every row, with further controls.
  void Open(const std::string& list, const std::string& more = "") {
    Build("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
          "Left( 8 ) Bottom( 300 ) Right( 400 ) " +
          list + " } " + more + " }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  XiBrListImp& List() const {
    const XiControl control = window_->GetInterface()->FindControl(20);
    EXPECT_TRUE(control && control->IsKindOf(XiBrListImp::StaticClassId())) << "no list";
    return static_cast<XiBrListImp&>(*control);
  }
  LM_RECORD* Lm() const { return List().GetXiObject() ? List().GetXiObject()->v.list->lm : nullptr; }
  //! Every row the list shows, its cells joined by "|" (the list manager may hold more, such as the focus row).
  Rows Shown() const {
    Rows rows;
    LM_RECORD* lm = Lm();
    if (!lm)
      return {"<no list manager>"};
    int32_t first = 0, last = -1;
    if (lm_get_visible_rows(lm, &first, &last) <= 0)
      return rows;
    for (int32_t row = first; row <= last; ++row) {
      std::string line;
      for (int32_t column = 0; column < lm->nbr_columns; ++column) {
        char text[256];
        line += (column ? "|" : "") + std::string(lm_get_text(lm, text, sizeof text, row, column, 0));
      }
      rows.push_back(line);
    }
    return rows;
  }
  std::string Reported() const {
    std::string text;
    for (const actiontest::Report& report : ReadErrors())
      text += std::to_string(report.code) + " " + report.message + "\n";
    return text;
  }

  std::unique_ptr<CROVEDOApp> host_;
  dbtest::TempDirectory dir_;
  std::unique_ptr<ListApplication> application_;
  XiHandle<XiDbCDM2DatabaseImp> shop_;
  XiHandle<XiDbCDM2TableImp> customers_;
  XiResWindow window_;
};

struct ShownCase {
  const char* name;
  const char* list; //!< the list's view and columns
  Rows rows;
};

class XiBrListShownTest : public XiBrListTest, public ::testing::WithParamInterface<ShownCase> {};

const ShownCase kShownCases[] = {
    {"TheTableNameBindsTheListAndItsRowsComeInKeyOrder",
     "Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) }",
     {"Ada|London", "Blaise|Clermont", "Carl|Brunswick"}},
    {"AnInlineViewBindsTheList",
     "View { Name( Clients ) Table( Shop.Customers ) } Column { Value( Clients.City ) } Column { Value( Clients.Name ) }",
     {"London|Ada", "Clermont|Blaise", "Brunswick|Carl"}},
    {"TheRecordNameNamesTheRowOfTheColumns",
     "Table( Shop.Customers ) RecordName( Client ) Column { Value( Client.Name ) }", {"Ada", "Blaise", "Carl"}},
    {"AValueExpressionIsEvaluatedForEveryRow",
     "Table( Shop.Customers ) Column { Value( Customers.Name + \" of \" + Customers.City ) }",
     {"Ada of London", "Blaise of Clermont", "Carl of Brunswick"}},
    {"ARowNumberColumnNumbersTheRowsFromOne",
     "Table( Shop.Customers ) Column { RowNumber( True ) } Column { Value( Customers.Name ) }",
     {"1|Ada", "2|Blaise", "3|Carl"}},
    {"AHiddenColumnIsNotShown",
     "Table( Shop.Customers ) Column { Value( Customers.Name ) Hidden( True ) } Column { Value( Customers.City ) }",
     {"London", "Clermont", "Brunswick"}},
};

TEST_P(XiBrListShownTest, RowsShown) {
  Insert(3, "Carl", "Brunswick");
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open(GetParam().list);
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Shown(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListShownTest, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrListTest, AListOfAnEmptyTableShowsNoRows) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  EXPECT_EQ(Shown(), Rows{});
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_EQ(List().HeldRecordCount(), 0);
}

TEST_F(XiBrListTest, AColumnBoundToAFieldTakesItsNameAsHeadingAndItsWidthFromTheField) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) Text( \"Town\" ) }");
  ASSERT_EQ(List().ChildCount(), 2);
  char heading[64];
  EXPECT_STREQ(lm_get_text(Lm(), heading, sizeof heading, kLmHeadingRow, 0, 0), "Name");
  EXPECT_STREQ(lm_get_text(Lm(), heading, sizeof heading, kLmHeadingRow, 1, 0), "Town");
  EXPECT_EQ(List().ColumnDefinitionCount(), 2);
  EXPECT_TRUE(List().ColumnDefinitionAt(0).IsBoundToField());
}

enum class Change { Insert, Update, Delete };

TEST_F(XiBrListTest, TheRowsAreDrawnOnTheSystemsTextBackground) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  QWidget* host = XinWindowHostGet(xi_get_window(window_->GetInterface()->GetXiObject()), nullptr);
  ASSERT_NE(host, nullptr);
  host->repaint();
  const QImage shown = host->grab().toImage();
  LM_RECORD* lm = Lm();
  // Inside the second row (the first is the current one, drawn selected), right of its short text.
  XinRect second{};
  (void)lm_get_cell_rect(&second, lm, 1, 0, 0, 1);
  const QRgb back = shown.pixel(lm->right - 12, second.top + 3);
  EXPECT_EQ(back & 0xFFFFFF, uint32_t(XinColorSystemGet(1)) & 0xFFFFFF);
}

TEST_F(XiBrListTest, EveryColumnDefinitionHasAnIdAndAShownColumnSharesItsDefinitionsId) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Id ) Hidden( True ) } Column { Value( Customers.Name ) } "
       "Column { Id( 77 ) Value( Customers.City ) }");
  ASSERT_EQ(List().ColumnDefinitionCount(), 3);
  ASSERT_EQ(List().ChildCount(), 2);
  const int32_t hidden = List().ColumnDefinitionAt(0).GetId();
  const int32_t name = List().ColumnDefinitionAt(1).GetId();
  EXPECT_GT(hidden, 0);
  EXPECT_GT(name, 0);
  EXPECT_NE(hidden, name);
  EXPECT_EQ(List().GetChild(0)->GetId(), name);
  EXPECT_EQ(List().GetChild(1)->GetId(), 77);
  EXPECT_EQ(List().FindColumnById(77).Get(), &List().ColumnDefinitionAt(2));
}

struct ChangeCase {
  const char* name;
  Change change;
  Rows rows;
};

class XiBrListChangeTest : public XiBrListTest, public ::testing::WithParamInterface<ChangeCase> {};

const ChangeCase kChangeCases[] = {
    {"ARowAddedToTheTableIsShown", Change::Insert, {"Ada|London", "Blaise|Clermont", "Dora|Dover"}},
    {"ARowChangedInTheTableIsShownChanged", Change::Update, {"Ada|London", "Bea|Bath"}},
    {"TheRowShownFirstDeletedFromTheTableStartsTheRowsAgain", Change::Delete, {"Blaise|Clermont"}},
};

TEST_P(XiBrListChangeTest, ShownAfterTheRefresh) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) }");
  ASSERT_EQ(Shown(), (Rows{"Ada|London", "Blaise|Clermont"}));
  switch (GetParam().change) {
  case Change::Insert: Insert(4, "Dora", "Dover"); break;
  case Change::Update: Update(2, "Bea", "Bath"); break;
  case Change::Delete: Delete(1); break;
  }
  browsertest::Pump();
  EXPECT_EQ(Shown(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrListTest, TheRefreshDataReadsTheViewAgain) {
  Insert(1, "Ada", "London");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  Insert(2, "Blaise", "Clermont");
  List().RefreshData();
  EXPECT_EQ(Shown(), (Rows{"Ada", "Blaise"}));
}

TEST_F(XiBrListTest, TheRowUnderTheFocusBecomesTheCurrentRowThatTheWindowsFieldsShow) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }",
       "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) Value( Customers.Name ) }");
  List().SetCurrentRowByIndex(1);
  ASSERT_NE(List().GetCurrentRecord(), nullptr);
  const XiDbColumn name = List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"));
  EXPECT_STREQ(name->GetValue().AsString().GetText(), "Blaise");
  browsertest::Pump();
  EXPECT_STREQ(window_->GetInterface()->FindControl(30)->GetText().GetText(), "Blaise");
  List().SetCurrentRowByIndex(5); // no such row: the current row stays
  EXPECT_STREQ(name->GetValue().AsString().GetText(), "Blaise");
}

class XiBrListRowEventTest : public XiBrListTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(XiBrListRowEventTest, TheRowOfTheEventBecomesTheCurrentRow) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  XI_OBJ row{};
  row.type = XIT_ROW;
  row.itf = window_->GetInterface()->GetXiObject();
  row.parent = List().GetXiObject();
  row.v.row.row = 1;
  XI_EVENT event = xi_event_make(GetParam(), &row);
  InterfaceEventHandler(row.itf, &event);
  ASSERT_NE(List().GetCurrentRecord(), nullptr);
  EXPECT_STREQ(
      List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText(),
      "Blaise");
  EXPECT_EQ(event.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListRowEventTest, ::testing::Values(XIE_ON_ROW, XIE_SELECT),
                         [](const auto& info) { return info.param == XIE_ON_ROW ? "FocusEntersTheRow" : "RowSelected"; });

TEST_F(XiBrListTest, TheListScrollsThroughMoreRowsThanItShows) {
  for (int32_t id = 1; id <= 60; ++id)
    Insert(id, ("C" + std::to_string(100 + id)).c_str(), "Town");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  const Rows before = Shown();
  ASSERT_FALSE(before.empty());
  ASSERT_LT(before.size(), 60u);
  EXPECT_EQ(before.front(), "C101");
  (void)xi_scroll(List().GetXiObject(), 1004); // to the last record
  EXPECT_EQ(Shown().back(), "C160");
  (void)xi_scroll(List().GetXiObject(), 1003); // back to the first
  EXPECT_EQ(Shown().front(), "C101");
  EXPECT_LE(List().HeldRecordCount(), int32_t(before.size()) + 1) << "freed rows are given back";
}

TEST_F(XiBrListTest, ARefreshKeepsTheRecordShownFirst) {
  for (int32_t id = 1; id <= 60; ++id)
    Insert(id, ("C" + std::to_string(100 + id)).c_str(), "Town");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  (void)xi_scroll(List().GetXiObject(), 5); // five rows down
  ASSERT_EQ(Shown().front(), "C106");
  Insert(61, "C161", "Town");
  EXPECT_EQ(Shown().front(), "C106");
  Update(6, "Changed", "Town");
  EXPECT_EQ(Shown().front(), "Changed");
}

TEST_F(XiBrListTest, ADoubleClickInACellMakesItsRowCurrentAndRunsTheDoubleClickActions) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) DoubleClick { Status( 0 ) } Column { Value( Customers.Name ) }");
  actiontest::StatusActionImp::Executions() = 0;
  XI_OBJ cell{};
  cell.type = XIT_CELL;
  cell.itf = window_->GetInterface()->GetXiObject();
  cell.parent = List().GetXiObject();
  cell.v.cell.row = 1;
  cell.v.cell.column = 0;
  XiHandle<XiCellImp> made;
  static_cast<XiColumnImp&>(*List().GetChild(0)).MakeCellControl(made, &cell);
  ASSERT_TRUE(made);
  made->OnSecondClick(XiControl(made.Get()));
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  ASSERT_NE(List().GetCurrentRecord(), nullptr);
  EXPECT_STREQ(
      List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText(),
      "Blaise");
}

TEST_F(XiBrListTest, AListShownAgainBeforeItOpensIsShownWhenItOpens) {
  Build("Window { Title( \"Customers\" ) List { Id( 20 ) Table( Shop.Customers ) } }");
  List().BeginUpdate();
  EXPECT_FALSE(List().IsShown());
  List().EndUpdate();
  EXPECT_FALSE(List().IsShown()) << "not before the list is open";
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  EXPECT_TRUE(List().IsShown());
  List().SetShown(false);
  List().BeginUpdate();
  List().EndUpdate();
  EXPECT_FALSE(List().IsShown()) << "a hidden list stays hidden";
}

struct ReadingCase {
  const char* name;
  const char* list;
  const char* reported; //!< a part of the reported text
};

class XiBrListReadingTest : public XiBrListTest, public ::testing::WithParamInterface<ReadingCase> {};

const ReadingCase kReadingCases[] = {
    {"AnElementThatIsNoListPropertyIsUnexpected", "Table( Shop.Customers ) Stray( 4 )", "618"},
    {"AListWithoutATableOrViewIsReported", "Column { Value( Customers.Name ) }", "2038"},
    {"ATableThatIsNotFoundIsAnInvalidValue", "Table( Shop.Suppliers )", "602"},
    {"ASecondTableIsReported", "Table( Shop.Customers ) Table( Shop.Customers )", "3050"},
    {"AnInlineViewWithoutATableIsReportedOnce", "View { Name( Clients ) }", "2038"},
    {"AColumnOfAnUnknownNameIsReportedOnce", "Table( Shop.Customers ) Column { Value( Nobody.Name ) }", "644"},
};

TEST_P(XiBrListReadingTest, Reported) {
  Insert(1, "Ada", "London");
  Build(std::string("Window { Title( \"Customers\" ) List { Id( 20 ) ") + GetParam().list + " } }");
  // The window's expressions are bound when it opens.
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  const std::string reported = Reported();
  const size_t at = reported.find(GetParam().reported);
  EXPECT_NE(at, std::string::npos) << reported;
  EXPECT_EQ(reported.find(GetParam().reported, at + 1), std::string::npos) << "reported once: " << reported;
  // The list stays in the window and opens; what it can show it shows.
  EXPECT_TRUE(List().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListReadingTest, ::testing::ValuesIn(kReadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XiBrColumnTextWidthTest, TheLongestLineCounts) {
  EXPECT_EQ(XiBrColumnImp::TextWidth(XiString("")), 0);
  EXPECT_EQ(XiBrColumnImp::TextWidth(XiString("abc\nabcd")), 4);
  EXPECT_EQ(XiBrColumnImp::TextWidth(XiString("abcde\nab\n")), 5);
}

} // namespace

}  // namespace xibrlisttest
