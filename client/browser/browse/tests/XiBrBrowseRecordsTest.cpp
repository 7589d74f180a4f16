// The record actions of a browse window over the file database: BrowserFillCol
// fills the column list's values from a record source (a joined access row's
// columns too) and clears them; BrowserInsert, BrowserUpdate and BrowserDelete
// write through "BrowserResult", the main table's values only, and write
// nothing without it.
#include "client/browser/browse/tests/BrowseTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace xibrbrowserecordstest {

namespace {

using browsetest::Rows;

class XiBrBrowseRecordsTest : public browsetest::BrowseTest {
protected:
  void SetUp() override {
    BrowseTest::SetUp();
    project_->Add("Browse", browsetest::kBrowseWindow);
    // The record source "Pick": Customers with Orders joined.
    pick_ = XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp(XiString("Pick"), customers_.Get()))));
    ASSERT_TRUE(pick_->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp(XiString("Orders"), orders_.Get())), XiError()));
    application_->GetContext()->DeclareVariable(pick_, XiDbView(), nullptr, XiError(), XiResAction());
  }
  void TearDown() override {
    pick_.Clear();
    result_.Clear();
    BrowseTest::TearDown();
  }
  //! The access row "BrowserResult" over Customers among the application's rows.
  void DeclareResult() {
    result_ = XiDbAccessRow(new XiDbAccessRowImp(XiString("BrowserResult"), customers_.Get()));
    application_->GetContext()->DeclareVariable(XiDbRowGroup(new XiDbRowGroupImp(result_)), XiDbView(), nullptr,
                                                XiError(), XiResAction());
  }
  static void SetValues(const XiDbRow& row, std::initializer_list<XiValue> values) {
    int32_t column = 0;
    for (const XiValue& value : values)
      row->ColumnAt(column++)->GetValue()->CopyFrom(*value);
  }
  void Pick(int32_t id, const char* name, const char* city, int32_t total) {
    SetValues(pick_->AccessRowAt(0)->GetRow(), {dbtest::Long(id), dbtest::Text(name), dbtest::Text(city)});
    SetValues(pick_->AccessRowAt(1)->GetRow(), {dbtest::Long(9), dbtest::Long(id), dbtest::Long(total)});
  }
  //! The browse window over the source, open; its context.
  XiExprContextImp& OpenBrowse(const std::string& entries = "") {
    EXPECT_TRUE(Run("BrowserWindow { Name( Browse ) Source( Clients ) " + entries + " }")) << Reported();
    window_ = OpenWindowNamed("Browse");
    EXPECT_NE(window_, nullptr);
    return window_->GetContext();
  }
  Rows Values() const {
    auto* columns = ControlOf<XiBrBrowserColumnListImp>(window_, 31);
    if (!columns)
      return {"<no column list>"};
    Rows values;
    for (const std::string& record : listtest::Records(XiDbTable(columns->GetView()->GetRowGroup()->GetMainTable())))
      values.push_back(record.substr(record.rfind('/') + 1));
    return values;
  }
  bool RunIn(const std::string& statement, XiExprContextImp& context) { return Run(Bound(statement, context), context); }

  XiDbRowGroup pick_;
  XiDbAccessRow result_;
  XiBrWindowImp* window_ = nullptr;
};

TEST_F(XiBrBrowseRecordsTest, FillColFillsTheValuesJoinedColumnsTooAndClears) {
  XiExprContextImp& context = OpenBrowse("Table( Orders ) Show( Name ) Show( Orders.Total )");
  Pick(2, "Bob", "Cork", 70);
  (void)RunIn("BrowserFillCol { Source( Pick ) }", context);
  EXPECT_EQ(Values(), (Rows{"Bob", "70"}));
  (void)RunIn("BrowserFillCol { Clear( True ) Source( Nowhere ) }", context);
  EXPECT_EQ(Values(), (Rows{"", ""}));
  EXPECT_EQ(Reported(), "") << "clearing binds no record source";
}

TEST_F(XiBrBrowseRecordsTest, InsertWritesTheMainTablesValuesThroughBrowserResult) {
  DeclareResult();
  XiExprContextImp& context = OpenBrowse("Table( Orders )");
  Pick(4, "Dan", "Derry", 12);
  (void)RunIn("BrowserFillCol { Source( Pick ) }", context);
  EXPECT_TRUE(RunIn("BrowserInsert { }", context)) << Reported() << Shown();
  EXPECT_EQ(listtest::Records(XiDbTable(customers_.Get())), (Rows{"1/Ann/Bonn", "2/Bob/Cork", "3/Cid/Avignon", "4/Dan/Derry"}));
  EXPECT_EQ(listtest::Records(XiDbTable(orders_.Get())), Rows{}) << "the joined columns are not written";
}

TEST_F(XiBrBrowseRecordsTest, UpdateAndDeleteWriteTheStoredRecordOfBrowserResult) {
  DeclareResult();
  XiExprContextImp& context = OpenBrowse();
  SetValues(result_->GetSavedRow(), {dbtest::Long(2), dbtest::Text("Bob"), dbtest::Text("Cork")});
  SetValues(result_->GetRow(), {dbtest::Long(2), dbtest::Text("Bob"), dbtest::Text("Cork")});
  Pick(2, "Bobby", "Kerry", 0);
  (void)RunIn("BrowserFillCol { Source( Pick ) }", context);
  EXPECT_TRUE(RunIn("BrowserUpdate { }", context)) << Reported() << Shown();
  EXPECT_EQ(listtest::Records(XiDbTable(customers_.Get())), (Rows{"1/Ann/Bonn", "2/Bobby/Kerry", "3/Cid/Avignon"}));
  for (const XiDbRow& row : {result_->GetSavedRow(), result_->GetRow()})
    SetValues(row, {dbtest::Long(3), dbtest::Text("Cid"), dbtest::Text("Avignon")});
  EXPECT_TRUE(RunIn("BrowserDelete { }", context)) << Reported() << Shown();
  EXPECT_EQ(listtest::Records(XiDbTable(customers_.Get())), (Rows{"1/Ann/Bonn", "2/Bobby/Kerry"}));
}

TEST_F(XiBrBrowseRecordsTest, WithoutBrowserResultNothingIsWritten) {
  XiExprContextImp& context = OpenBrowse();
  Pick(4, "Dan", "Derry", 0);
  (void)RunIn("BrowserFillCol { Source( Pick ) }", context);
  for (const char* statement : {"BrowserInsert { }", "BrowserUpdate { }", "BrowserDelete { }"})
    EXPECT_FALSE(RunIn(statement, context)) << statement;
  EXPECT_NE(Reported().find("101 "), std::string::npos);
  EXPECT_NE(Reported().find("2029 BrowserResult"), std::string::npos) << Reported();
  EXPECT_EQ(listtest::Records(XiDbTable(customers_.Get())).size(), 3U);
}

TEST_F(XiBrBrowseRecordsTest, AColumnListOfAnotherKindIsReportedAndNothingIsFilled) {
  project_->Add("Plain", "Window { Title( \"Plain\" ) List { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 200 ) "
                         "Right( 300 ) Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) } } }");
  ASSERT_TRUE(Run("OpenWindow { Name( Plain ) }")) << Reported();
  XiBrWindowImp* plain = OpenWindowNamed("Plain");
  ASSERT_NE(plain, nullptr);
  const XiResAction fill = Bound("BrowserFillCol { List( 20 ) Source( Pick ) }", plain->GetContext());
  EXPECT_NE(Reported().find("3038 20"), std::string::npos) << Reported();
  EXPECT_EQ(static_cast<XiBrActionBrowserFillColImp&>(*fill).GetColumnList(), nullptr);
  (void)Run(fill, plain->GetContext());
  DeclareResult();
  EXPECT_FALSE(RunIn("BrowserInsert { }", plain->GetContext())) << "no column list: nothing written";
  EXPECT_EQ(listtest::Records(XiDbTable(customers_.Get())).size(), 3U);
}

} // namespace

} // namespace xibrbrowserecordstest
