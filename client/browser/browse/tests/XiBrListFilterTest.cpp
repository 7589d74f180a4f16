// The list filter: the typed texts rewritten into script syntax by the column's
// type, and, in a real browse window over the file database, the texts of the
// column list filtering the result table (with its fixed condition) and a
// further view, a bad text reported once while the other columns still apply,
// and a text still being typed into the column list taken before the filter.
#include "client/browser/browse/tests/BrowseTestSupport.h"

#include "xi/XiEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace xibrlistfiltertest {

namespace {

using browsetest::Rows;

// One rewriting case. The name becomes part of the generated test's name, so it must be unique and
// consist of letters and digits; the type decides whether leading zeros are dropped.
struct NormalizeCase {
  const char* name;
  const char* text;
  XiTypeCode type;
  const char* normalized;
};

// In "x007 = 010" the zeros after x belong to a name and stay, the lone = is doubled and 010
// becomes 10, giving "x007 == 10". A number keeps at least one digit when it is made of zeros, so
// "000" gives "0", yet "0.5" gives ".5" because the fraction still follows. Quoted parts pass
// through untouched.
const NormalizeCase kNormalizeCases[] = {
    {"ALoneEqualsDoubles", "=5", XiTypeCode::LongInt, "==5"},
    {"LessOrEqualStays", "<=5", XiTypeCode::LongInt, "<=5"},
    {"GreaterOrEqualStays", ">=5", XiTypeCode::LongInt, ">=5"},
    {"NotEqualStays", "!=5", XiTypeCode::LongInt, "!=5"},
    {"DoubleEqualsStays", "==5", XiTypeCode::LongInt, "==5"},
    {"LeadingZerosGoOnNumbers", "007", XiTypeCode::LongInt, "7"},
    {"APointKeepsItsFraction", "0.5", XiTypeCode::Double, ".5"},
    {"ZerosOnlyStayOneZero", "000", XiTypeCode::ShortInt, "0"},
    {"TextsKeepTheirZeros", "007", XiTypeCode::String, "007"},
    {"DatesKeepTheirZeros", "=01.02.2003", XiTypeCode::Date, "==01.02.2003"},
    {"NamesKeepTheirDigits", "x007 = 010", XiTypeCode::LongInt, "x007 == 10"},
    {"AQuotedPartStays", "=\"a=007\"", XiTypeCode::LongInt, "==\"a=007\""},
    {"AnEscapedQuoteDoesNotEndIt", "\"a\\\"=0\" = 01", XiTypeCode::LongInt, "\"a\\\"=0\" == 1"},
    {"AnUnterminatedQuoteRunsToTheEnd", "\"=007", XiTypeCode::LongInt, "\"=007"},
    {"OtherCharactersStay", "\xe9=5", XiTypeCode::LongInt, "\xe9==5"},
};

class XiBrNormalizeFilterTextTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(XiBrNormalizeFilterTextTest, TheTextIsRewritten) {
  EXPECT_STREQ(NormalizeFilterText(XiString(GetParam().text), GetParam().type).GetText(), GetParam().normalized);
}

INSTANTIATE_TEST_SUITE_P(Filters, XiBrNormalizeFilterTextTest, ::testing::ValuesIn(kNormalizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens the browse window over People and keeps its result list (30) and column list (31). Type()
// stores a text in the column list's table, Filter() turns the stored texts into conditions on the
// result list, and Names() reads back what that list then shows. Texts stay stored between
// Filter() calls, so a test that needs a column free again has to empty its text.
class XiBrListFilterTest : public browsetest::BrowseTest {
protected:
  void SetUp() override { OpenBrowse(browsetest::kBrowseWindow); }
  //! The browse window of the resource text opened over People, its result list and its column list.
  void OpenBrowse(const char* resource) {
    // The base setup is called here and not in SetUp(), so that a derived fixture can open a
    // different resource and still run it once.
    BrowseTest::SetUp();
    project_->Add("Browse", resource);
    // The fixed condition Id < 3 lets Ann (1) and Bob (2) through and keeps Cid (3) out of the
    // results below.
    ASSERT_TRUE(Run("BrowserWindow { Name( Browse ) Source( People ) Condition( Customers.Id < 3 ) Filter( People ) }"))
        << Reported();
    window_ = OpenWindowNamed("Browse");
    ASSERT_NE(window_, nullptr);
    result_ = ControlOf<XiBrBrowserListImp>(window_, 30);
    columns_ = ControlOf<XiBrBrowserColumnListImp>(window_, 31);
    ASSERT_TRUE(result_ && columns_);
  }
  //! The filter text of the result column of the id (10 Id, 11 Name, 12 City).
  void Type(int32_t id, const char* text) {
    XiDbTableImp& table = *columns_->GetView()->GetRowGroup()->GetMainTable();
    // The key row needs just the id field filled, since the record is looked up through the
    // table's first index.
    const XiDbRow key = XiDbRowImp::MakeForTable(table);
    key->ColumnAt(XiBrBrowserColumnListImp::kIdField)->GetValue()->CopyFrom(*XiValue::InitFromShort(int16_t(id)));
    const XiDbRow old = XiDbRowImp::MakeForTable(table);
    ASSERT_TRUE(table.ReadByKey(*table.IndexAt(0), *key, *old, false));
    // Starts from the stored values so that the other fields of the record survive the update,
    // which takes both the old and the new row.
    const XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*old);
    changed->ColumnAt(XiBrBrowserColumnListImp::kValueField)->GetValue()->CopyFrom(*XiValue::InitFromText(text));
    // Remembers whether the transaction was begun here: one that was already open must not be
    // committed by this helper, and a table without a database has none.
    const bool began = table.GetDatabase() && table.GetDatabase()->BeginTransaction(false);
    EXPECT_TRUE(table.UpdateRow(*old, *changed));
    if (began)
      (void)table.GetDatabase()->CommitTransaction(true);
    // The record was changed behind the list's back, so the list has to read its rows again.
    columns_->RefreshData();
  }
  // Takes the texts from list 31 and filters list 30; further properties of the action, such as
  // Inherit( True ), go in through the argument.
  bool Filter(const std::string& more = "") {
    return Run(Bound("ListFilter { Columns( 31 ) Target( 30 ) " + more + " }", window_->GetContext()),
               window_->GetContext());
  }
  static Rows Names(const XiBrListImp& list) {
    Rows rows;
    // NextPosition reads from one group and writes into the other. Swapping them makes the row
    // just found the start of the next step and frees the older group for reuse.
    XiDbRowGroup position, next;
    for (bool found = list.FirstPosition(position); found; found = list.NextPosition(next, position)) {
      rows.push_back(position->GetMainRow()->ColumnAt(1)->GetValue().AsString().GetText());
      std::swap(position, next);
    }
    return rows;
  }

  XiBrWindowImp* window_ = nullptr;
  XiBrBrowserListImp* result_ = nullptr;
  XiBrBrowserColumnListImp* columns_ = nullptr;
};

TEST_F(XiBrListFilterTest, EmptyTextsLeaveTheFixedConditionAlone) {
  // The result list stays empty until the first ListFilter runs; running it with no texts is what
  // fills the list under the fixed condition.
  EXPECT_EQ(Names(*result_), Rows{});
  EXPECT_TRUE(Filter());
  EXPECT_EQ(Names(*result_), (Rows{"Ann", "Bob"}));
  EXPECT_EQ(Shown(), "");
}

TEST_F(XiBrListFilterTest, TheTextsOfSeveralColumnsAllApply) {
  Type(11, "B*");
  EXPECT_TRUE(Filter());
  EXPECT_EQ(Names(*result_), Rows{"Bob"});
  EXPECT_TRUE(result_->FindColumnById(11)->GetFilterCondition());
  Type(10, "=1");
  EXPECT_TRUE(Filter());
  // Bob matches B* but has the id 2, and Ann has the id 1 but the wrong name. An empty result
  // therefore shows that the conditions are joined by and, not by or.
  EXPECT_EQ(Names(*result_), Rows{}) << "Name B* and Id 1";
  Type(11, "");
  EXPECT_TRUE(Filter());
  // The text =1 of the Id column is still stored, so emptying the Name text leaves Ann alone and
  // not both rows.
  EXPECT_EQ(Names(*result_), Rows{"Ann"});
  EXPECT_FALSE(result_->FindColumnById(11)->GetFilterCondition()) << "an emptied text clears the column's condition";
}

TEST_F(XiBrListFilterTest, TheColumnsOfALabelledRowAreNamedByTheLabelAndStillFilter) {
  const XiDbRowGroup group = result_->GetRowGroup();
  ASSERT_TRUE(group && group->AccessRowCount() > 0);
  // Conditions now have to address the row as Person; Bob being found with nothing shown as an
  // error proves that the generated text does so.
  group->AccessRowAt(0)->SetLabel(XiString("Person"));
  Type(11, "B*");
  EXPECT_TRUE(Filter());
  EXPECT_EQ(Names(*result_), Rows{"Bob"});
  EXPECT_EQ(Shown(), "");
}

TEST_F(XiBrListFilterTest, ABadTextIsReportedOnceAndTheOthersStillApply) {
  // An opened bracket with nothing behind it is no condition. The message 3052 names the column by
  // its heading Id, the action still answers true, and A* on the Name column does its work.
  Type(10, "=(");
  Type(11, "A*");
  EXPECT_TRUE(Filter());
  EXPECT_EQ(Names(*result_), Rows{"Ann"});
  const std::string shown = Shown();
  EXPECT_NE(shown.find("3052 Id"), std::string::npos) << shown;
  // The column with the bad text is left without a condition, so nothing half-parsed takes part in
  // the filter.
  EXPECT_FALSE(result_->FindColumnById(10)->GetFilterCondition());
}

TEST_F(XiBrListFilterTest, TheOpenersViewTakesTheCombinedFilter) {
  Type(12, "C*");
  EXPECT_TRUE(Filter("Inherit( True )"));
  EXPECT_EQ(Reported() + Shown(), "");
  // The group is built from the view's own row group, so it has the rows and columns that First()
  // fills.
  XiDbRowGroup first(new XiDbRowGroupImp(*people_->GetRowGroup()));
  ASSERT_TRUE(people_->First(first));
  // C* fits Cork but neither Bonn nor Avignon, which leaves Bob as the single row of People.
  EXPECT_STREQ(first->GetMainRow()->ColumnAt(1)->GetValue().AsString().GetText(), "Bob");
  EXPECT_EQ(people_->GetRowCount(), 1);
}

//! The browse window whose column list shows each column's heading and filter text.
constexpr const char* kEditedBrowseWindow =
    "Window { Title( \"Browse\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 600 ) "
    "BrowserList { Id( 30 ) Top( 8 ) Left( 8 ) Bottom( 200 ) Right( 500 ) } "
    "BrowserColumns { Id( 31 ) Top( 210 ) Left( 8 ) Bottom( 380 ) Right( 500 ) Table( BrowseColumns ) "
    "Column { Id( 41 ) Value( BrowseColumns.Heading ) } Column { Id( 42 ) Value( BrowseColumns.Text ) } } }";

// Runs on a window whose column list has visible cells, so that a filter text can be typed by
// keyboard instead of being written into the table by Type().
class XiBrListFilterEditTest : public XiBrListFilterTest {
protected:
  // Calls OpenBrowse() directly; going through the parent's SetUp() would also open its standard
  // window.
  void SetUp() override { OpenBrowse(kEditedBrowseWindow); }
  //! The keys typed into the window, where the focus cell takes them.
  void TypeKeys(const char* keys) const {
    for (const char* key = keys; *key; ++key) {
      XinEvent native{};
      native.type = XinEventChar;
      // The cast to unsigned char comes first because a plain char may be signed, and a character
      // above 127 would otherwise arrive as a negative key.
      native.key.key = static_cast<int16_t>(static_cast<unsigned char>(*key));
      xi_event(window_->GetNativeWindow(), &native);
      // Handles pending events after each key, so the cell has taken one character before the next
      // is sent.
      browsertest::Pump();
    }
  }
};

TEST_F(XiBrListFilterEditTest, AFilterTextStillBeingTypedInTheColumnListApplies) {
  // Both indexes count from zero: row 1 is the column with the id 11, after Id in row 0, and cell
  // 1 is the Text column beside the heading.
  ASSERT_TRUE(columns_->FocusCell(1, 1)) << "the Name column's filter text";
  browsertest::Pump();
  TypeKeys("B*");
  // The focus has not left the cell and nothing was saved by the test, so the action itself must
  // take over the pending text before it reads the table.
  EXPECT_TRUE(Filter());
  EXPECT_EQ(Names(*result_), Rows{"Bob"});
  EXPECT_EQ(Reported() + Shown(), "");
}

TEST_F(XiBrListFilterTest, AListThatIsNoColumnListIsReported) {
  (void)Bound("ListFilter { Columns( 30 ) Target( 30 ) }", window_->GetContext());
  // List 30 is the result list. Binding checks the kind of the control, not just that the id
  // exists, and reports 3042 with that id.
  EXPECT_NE(Reported().find("3042 30"), std::string::npos) << Reported();
}

} // namespace

} // namespace xibrlistfiltertest
