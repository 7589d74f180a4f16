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

// The tests share three pieces of state: pick_ is the record to copy from, result_ the row that
// writes go through, and window_ the open browse window. A test opens the window, sets pick_,
// fills the column list and then runs a writing action. result_ stays null here until
// DeclareResult is called.
class XiBrBrowseRecordsTest : public browsetest::BrowseTest {
protected:
  void SetUp() override {
    BrowseTest::SetUp();
    project_->Add("Browse", browsetest::kBrowseWindow);
    // The record source "Pick": Customers with Orders joined.
    pick_ = XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp(XiString("Pick"), customers_.Get()))));
    // The order of the access rows matters: Customers is given to the constructor and has index 0,
    // Orders is added here and gets index 1. Pick addresses them by these numbers.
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
  // Values go into the columns from index 0 upwards. The list may be shorter than the row, whose
  // remaining columns then keep what they had, but it must not be longer.
  static void SetValues(const XiDbRow& row, std::initializer_list<XiValue> values) {
    int32_t column = 0;
    for (const XiValue& value : values)
      row->ColumnAt(column++)->GetValue()->CopyFrom(*value);
  }
  // Sets the row buffers and stores no record. The customer id also goes into the second Orders
  // column, so that both rows agree: Pick(2, "Bob", "Cork", 70) gives 2/Bob/Cork and 9/2/70, where
  // 9 is the order's own id.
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
  // The column list's own table has one record per result column, and the text after the last
  // slash is its value: "0/1/Name/10/null" gives "null". A record with no slash would be kept
  // whole, because npos + 1 wraps to 0. A value with a slash in it is cut to the part behind it.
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
  // Clearing keeps both records and leaves empty texts in them, not nulls. The unknown name
  // Nowhere would be reported if it were looked up.
  EXPECT_EQ(Values(), (Rows{"", ""}));
  EXPECT_EQ(Reported(), "") << "clearing binds no record source";
}

TEST_F(XiBrBrowseRecordsTest, InsertWritesTheMainTablesValuesThroughBrowserResult) {
  DeclareResult();
  // With no Show entry all six columns of both tables are in the list, so the Orders values 9, 4
  // and 12 are filled too. The check on orders_ shows that they go no further.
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
  // Both rows start as the stored record 2/Bob/Cork, so the new name and city can come only from
  // the column list filled below.
  SetValues(result_->GetSavedRow(), {dbtest::Long(2), dbtest::Text("Bob"), dbtest::Text("Cork")});
  SetValues(result_->GetRow(), {dbtest::Long(2), dbtest::Text("Bob"), dbtest::Text("Cork")});
  Pick(2, "Bobby", "Kerry", 0);
  (void)RunIn("BrowserFillCol { Source( Pick ) }", context);
  EXPECT_TRUE(RunIn("BrowserUpdate { }", context)) << Reported() << Shown();
  EXPECT_EQ(listtest::Records(XiDbTable(customers_.Get())), (Rows{"1/Ann/Bonn", "2/Bobby/Kerry", "3/Cid/Avignon"}));
  // The column list still holds 2/Bobby/Kerry while the row now stands for record 3. Cid's record
  // is the one that goes, so the delete follows BrowserResult's row and not the values in the
  // list.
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
  // Binding and running are kept apart so that the report and the null column list can be checked
  // as results of the binding alone. Control 20 exists, but it is a plain list.
  const XiResAction fill = Bound("BrowserFillCol { List( 20 ) Source( Pick ) }", plain->GetContext());
  EXPECT_NE(Reported().find("3038 20"), std::string::npos) << Reported();
  EXPECT_EQ(static_cast<XiBrActionBrowserFillColImp&>(*fill).GetColumnList(), nullptr);
  (void)Run(fill, plain->GetContext());
  // BrowserResult is declared now so that the lack of a column list is the one thing left to make
  // the insert fail.
  DeclareResult();
  EXPECT_FALSE(RunIn("BrowserInsert { }", plain->GetContext())) << "no column list: nothing written";
  EXPECT_EQ(listtest::Records(XiDbTable(customers_.Get())).size(), 3U);
}

TEST_F(XiBrBrowseRecordsTest, AColumnListMadeInASectionIsFoundByTheRecordActions) {
  // Browse now stands for a window with the result list 30 and an empty section but no control 31.
  // ControlCreate makes that control inside the section, so it is not a direct child of the
  // window.
  project_->Add("Browse", "Window { Title( \"Browse\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 600 ) "
                          "BrowserList { Id( 30 ) Top( 8 ) Left( 8 ) Bottom( 200 ) Right( 500 ) } "
                          "Section { Name( \"Edit\" ) Layer( 1 ) } }");
  XiExprContextImp& context = OpenBrowse();
  // Read in the window's scope: the control is made for the window.
  reader_ = ParseText(browsetest::StatementsRoot(),
                      "ControlCreate { Section( \"Edit\" ) BrowserColumns { Id( 31 ) Top( 210 ) Left( 8 ) "
                      "Bottom( 380 ) Right( 500 ) Table( BrowseColumns ) } }");
  ASSERT_TRUE(reader_->Next());
  const XiResAction create = FindActionMaker(*reader_, XiResVariableContext(&window_->GetContext()));
  ASSERT_TRUE(create) << Reported();
  create->Bind(context);
  (void)Run(create, context);
  const XiControl made = window_->GetInterface()->FindControl(31);
  ASSERT_TRUE(made) << Reported();
  ASSERT_TRUE(made->GetParent() && made->GetParent()->IsKindOf(XiBrSectionImp::StaticClassId()));
  // The made list starts without the window's result columns: what counts is that the action finds it
  // (BrowserInsert and BrowserUpdate find theirs the same way).
  const XiResAction fill = Bound("BrowserFillCol { Source( Pick ) }", context);
  // The column list is looked up while binding, so the fill is bound after the creating action has
  // run and need not run itself. It names no list, and the search has to reach into the section.
  EXPECT_EQ(static_cast<XiBrActionBrowserFillColImp&>(*fill).GetColumnList(), made.Get()) << Reported();
}

//! The record actions over Visits (Id, Day a date, Seen a date and time): the date picture of FillCol.
class XiBrBrowseDatesTest : public XiBrBrowseRecordsTest {
protected:
  // Visits joins the same shop_ database as the base tables and must exist before SetUp builds a
  // view and rows over it. It starts empty.
  void AddTables() override {
    XiBrBrowseRecordsTest::AddTables();
    visits_ = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *shop_, "Visits", {{"Id", XiTypeCode::LongInt}, {"Day", XiTypeCode::Date}, {"Seen", XiTypeCode::DateTime}});
  }
  void SetUp() override {
    XiBrBrowseRecordsTest::SetUp();
    days_ = XiDbView(new XiDbViewImp(*visits_));
    days_->SetName(XiString("Days"));
    ASSERT_TRUE(days_->Bind(XiResVariableContext(application_->GetContext().Get())));
    application_->GetContext()->AddViewEntry(days_);
    stay_ = XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp(XiString("Stay"), visits_.Get()))));
    application_->GetContext()->DeclareVariable(stay_, XiDbView(), nullptr, XiError(), XiResAction());
    // This puts BrowserResult over Visits, so a test of this fixture does not call DeclareResult,
    // which would make one over Customers.
    result_ = XiDbAccessRow(new XiDbAccessRowImp(XiString("BrowserResult"), visits_.Get()));
    application_->GetContext()->DeclareVariable(XiDbRowGroup(new XiDbRowGroupImp(result_)), XiDbView(), nullptr,
                                                XiError(), XiResAction());
    // The record to copy: visit 7 on Christmas Eve, seen at half past ten.
    SetValues(stay_->AccessRowAt(0)->GetRow(),
              {dbtest::Long(7), MomentOf(XiTypeCode::Date, 2026, 12, 24, 0, 0),
               MomentOf(XiTypeCode::DateTime, 2026, 12, 24, 10, 30)});
  }
  // visits_ goes last because stay_, days_ and also result_, which the parent's TearDown clears,
  // were made over that table.
  void TearDown() override {
    stay_.Clear();
    days_.Clear();
    XiBrBrowseRecordsTest::TearDown();
    visits_.Clear();
  }
  // The parts make a date and time first, which is then copied into a value of the wanted type and
  // converted by that copy. Callers pass 0 for the hour and minute of a Date.
  static XiValue MomentOf(XiTypeCode code, int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute) {
    XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(code));
    value->CopyFrom(*XiValue::InitFromDateTime(XiDateTime::InitFromParts(year, month, day, hour, minute, 0, 0)));
    return value;
  }
  XiExprContextImp& OpenDays() {
    EXPECT_TRUE(Run("BrowserWindow { Name( Browse ) Source( Days ) }")) << Reported();
    window_ = OpenWindowNamed("Browse");
    EXPECT_NE(window_, nullptr);
    return window_->GetContext();
  }

  XiHandle<XiDbCDM2TableImp> visits_;
  XiDbView days_;
  XiDbRowGroup stay_;
};

//! A FillCol statement's date picture and the values it leaves in the column list (Id, Day, Seen).
struct DateCase {
  const char* name;
  const char* format; //!< the DateFormat property, or "" for none
  // An empty text, here or in seen, means that the value must equal what a fill without a picture
  // leaves.
  const char* day;
  const char* seen;
};

// The record is 24 December 2026, seen at 10:30. A picture without a time part drops the 10:30
// from Seen, and one with it writes 00:00 for Day. In the last case the name Nowhere cannot be
// bound, and the fill goes on without a picture.
const DateCase kDateCases[] = {
    {"APictureWritesDatesAndTimesByIt", "DateFormat( \"DD.MM.YYYY\" )", "24.12.2026", "24.12.2026"},
    {"APictureWithTheTimeOfDay", "DateFormat( \"YYYY-MM-DD HH:mm\" )", "2026-12-24 00:00", "2026-12-24 10:30"},
    {"AnEmptyPictureCopiesTheValues", "DateFormat( \"\" )", "", ""},
    {"APictureThatDoesNotBindIsDropped", "DateFormat( Nowhere )", "", ""},
};

class XiBrBrowseDateFormatTest : public XiBrBrowseDatesTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(XiBrBrowseDateFormatTest, FillColWritesDatesThroughItsPicture) {
  XiExprContextImp& context = OpenDays();
  (void)RunIn("BrowserFillCol { Source( Stay ) }", context);
  // The fill without a picture gives the reference texts, so the cases with an empty expectation
  // do not depend on how a date is written by default.
  const Rows plain = Values();
  ASSERT_EQ(plain.size(), 3U);
  (void)RunIn(std::string("BrowserFillCol { Source( Stay ) ") + GetParam().format + " }", context);
  const Rows values = Values();
  ASSERT_EQ(values.size(), 3U);
  EXPECT_EQ(values[0], "7");
  // Without a picture the values are copied as values, as a FillCol without one copies them.
  EXPECT_EQ(values[1], *GetParam().day ? GetParam().day : plain[1]);
  // The star tests the first character, which is zero for an empty text and so selects the plain
  // copy.
  EXPECT_EQ(values[2], *GetParam().seen ? GetParam().seen : plain[2]);
}

INSTANTIATE_TEST_SUITE_P(Dates, XiBrBrowseDateFormatTest, ::testing::ValuesIn(kDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrBrowseDatesTest, ANullDateIsCopiedAsNullThroughAPicture) {
  XiExprContextImp& context = OpenDays();
  // Index 1 is Day. A null has no parts to write by the picture, so it must arrive as null and not
  // as an empty text, while Seen in the same fill is still formatted.
  stay_->AccessRowAt(0)->GetRow()->ColumnAt(1)->GetValue()->SetNull(true);
  (void)RunIn("BrowserFillCol { Source( Stay ) DateFormat( \"DD.MM.YYYY\" ) }", context);
  EXPECT_EQ(Values(), (Rows{"7", "null", "24.12.2026"}));
}

TEST_F(XiBrBrowseDatesTest, InsertAndUpdateReadTheDatesFilledByThePictureBack) {
  XiExprContextImp& context = OpenDays();
  (void)RunIn("BrowserFillCol { Source( Stay ) DateFormat( \"YYYY-MM-DD\" ) }", context);
  EXPECT_EQ(Values(), (Rows{"7", "2026-12-24", "2026-12-24"}));
  EXPECT_TRUE(RunIn("BrowserInsert { }", context)) << Reported() << Shown();
  const std::string christmasEve = MomentOf(XiTypeCode::Date, 2026, 12, 24, 0, 0).AsString().GetText();
  EXPECT_EQ(listtest::Records(XiDbTable(visits_.Get())), Rows{"7/" + christmasEve + "/null"})
      << "the day reads back; a text without the time of day is no date and time";
  // Through the picture the values convert by, the day and the time of day both read back.
  for (const XiDbRow& row : {result_->GetSavedRow(), result_->GetRow()}) {
    // Brings both rows to the record just inserted, 7 with its day and a null Seen, so that the
    // update starts from what is stored. SetValues gets two values here, which is why the third
    // column is set to null on its own.
    SetValues(row, {dbtest::Long(7), MomentOf(XiTypeCode::Date, 2026, 12, 24, 0, 0)});
    row->ColumnAt(2)->GetValue()->SetNull(true);
  }
  SetValues(stay_->AccessRowAt(0)->GetRow(),
            {dbtest::Long(7), MomentOf(XiTypeCode::Date, 2027, 1, 2, 0, 0), MomentOf(XiTypeCode::DateTime, 2027, 1, 2, 8, 15)});
  (void)RunIn("BrowserFillCol { Source( Stay ) DateFormat( \"YYYY-MM-DD HH:mm:ss.SSS\" ) }", context);
  EXPECT_EQ(Values(), (Rows{"7", "2027-01-02 00:00:00.000", "2027-01-02 08:15:00.000"}));
  EXPECT_TRUE(RunIn("BrowserUpdate { }", context)) << Reported() << Shown();
  const std::string day = MomentOf(XiTypeCode::Date, 2027, 1, 2, 0, 0).AsString().GetText();
  const std::string seen = MomentOf(XiTypeCode::DateTime, 2027, 1, 2, 8, 15).AsString().GetText();
  EXPECT_EQ(listtest::Records(XiDbTable(visits_.Get())), Rows{"7/" + day + "/" + seen});
}

} // namespace

} // namespace xibrbrowserecordstest
