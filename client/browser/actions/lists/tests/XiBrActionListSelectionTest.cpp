// ListSelectionFill and ListSelectAllRows on a running list over the shop's
// Customers: a fill copies the first or last selected row over the others, or
// the first or last column of each selected row over its other columns, and
// without a selection or a source changes nothing; ListSelectAllRows puts every
// record of the view into the table of selected rows, also those the list has
// not loaded, marks every loaded row, and does nothing while the focus field
// refuses to be left.
#include "client/browser/actions/lists/XiBrActionListSelection.h"

#include "client/browser/controls/XiBrField.h"
#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrActionListSelectionTest {

using listtest::Rows;

// Builds the grammar for the two statements once and shares it between all tests. Run parses a
// script with it, makes the action the statement's id calls for, binds it to the window's context
// and executes it. Before that a test opens the list and sets its selection through SelectRows;
// afterwards it compares the stored records, the table of selected rows and the rows the list
// marks. The actions' result values are not looked at here, so these three views and the reported
// errors carry the whole check.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty fill = browsertest::AddCompositeProperty(top, "ListSelectionFill",
                                                                          XiBrActionListSelectionFillImp::kId);
    browsertest::AddValueProperty(fill, "List", XiBrListArgument::kListId, XiResKind::Short);
    const XiResKeywordProperty mode(new XiResKeywordPropertyImp("From", XiBrActionListSelectionFillImp::kModeId));
    // "Odd" is a keyword to the grammar but its number is none of the action's four, so a script
    // can hand the action a source it does not know.
    for (const auto& [keyword, number] : {std::pair{"FirstRow", XiBrActionListSelectionFillImp::kFirstRowKeyword},
                                          {"LastRow", XiBrActionListSelectionFillImp::kLastRowKeyword},
                                          {"LastColumn", XiBrActionListSelectionFillImp::kLastColumnKeyword},
                                          {"FirstColumn", XiBrActionListSelectionFillImp::kFirstColumnKeyword},
                                          {"Odd", 3999}})
      (void)mode->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
    (void)fill->AddChild(mode, true);
    // This statement has no braces: its single value is the id of the list, as in
    // ListSelectAllRows( 20 ).
    const XiResProperty all(
        new XiResPropertyImp("ListSelectAllRows", XiBrActionListSelectAllRowsImp::kId, XiResKind::Short));
    all->SetMultiple(true);
    (void)top->AddChild(all, true);
    return top;
  }();
  return root;
}

class XiBrActionListSelectionTest : public listtest::ListTest {
protected:
  // The base class goes first, since application_ must be there before the sink is set.
  void SetUp() override {
    ListTest::SetUp();
    application_->SetErrorSink(readErrors_); // what the list reports is kept, not shown
  }
  void TearDown() override {
    // The sink is taken off the application before the base class takes the fixture down.
    application_->SetErrorSink(XiError());
    ListTest::TearDown();
  }
  //! The customers' list (its selection in a table) of Name and City, and a field over a number.
  void OpenCustomers(int32_t count) {
    const char* names[] = {"Ada", "Blaise", "Carl", "Dora", "Emmy"};
    const char* cities[] = {"London", "Clermont", "Brunswick", "Berlin", "Erlangen"};
    // Ids run from 1 and the arrays from 0. The test on id keeps the index within the five
    // entries; with a count of 60, records 6 to 60 all become "Many/Town".
    for (int32_t id = 1; id <= count; ++id)
      Insert(id, id <= 5 ? names[id - 1] : "Many", id <= 5 ? cities[id - 1] : "Town");
    // The variable is added before the window opens because field 30 shows it. Its value is a
    // number, which is what lets a test give the field a text it refuses.
    AddVariable("count", XiValue::InitFromLong(7));
    Open("Table( Shop.Customers ) SelectionInTable( TRUE ) Column { Value( Customers.Name ) } "
         "Column { Value( Customers.City ) }",
         "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) Value( count ) }");
  }
  // Returns nothing because the ASSERT macros need a void function. A failed one ends only this
  // function; the calling test goes on.
  void Run(const std::string& text) {
    reader_ = ParseText(Statements(), text.c_str());
    ASSERT_TRUE(reader_->Next()) << text;
    auto& context = static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext();
    const XiResVariableContext scope(&context);
    const XiResAction action = reader_->GetPropertyId() == XiBrActionListSelectionFillImp::kId
                                   ? XiBrActionListSelectionFillImp::Make(*reader_, scope)
                                   : XiBrActionListSelectAllRowsImp::Make(*reader_, scope);
    ASSERT_TRUE(action);
    action->Bind(context);
    EXPECT_EQ(action->Execute(context, XiValue()), XiResActionStatus::Normal);
    browsertest::Pump();
  }
  // Sets every loaded row one way or the other, so a call replaces the earlier selection and
  // SelectRows({}) clears it. Rows count from 0.
  void SelectRows(std::initializer_list<int32_t> rows) {
    for (int32_t row = 0; row < List().GetRowCount(); ++row)
      List().SetRowSelected(row, std::find(rows.begin(), rows.end(), row) != rows.end());
  }
  // Reads the customers' table and not the list, so it shows what a fill has stored.
  Rows Records() const { return listtest::Records(XiDbTable(customers_.Get())); }
  Rows SelectedIds() const {
    Rows ids;
    for (const std::string& record : listtest::Records(List().GetSelectionTable()))
      ids.push_back(record.substr(0, record.find('/')));
    return ids;
  }
  // Counts only loaded rows, while SelectedIds reads the selection table. For a view longer than
  // the loaded part the two numbers differ.
  int32_t MarkedRows() const {
    int32_t marked = 0;
    for (int32_t row = 0; row < List().GetRowCount(); ++row)
      marked += List().IsRowSelected(row) ? 1 : 0;
    return marked;
  }
};

// A source keyword and the whole table expected after the fill, so that writes to rows outside the
// selection would show too.
struct FillCase {
  const char* name;
  const char* from;
  Rows records;
};

// The tests select rows 1 to 3, which are the records 2 to 4; records 1 and 5 must come out
// unchanged. With FirstRow, record 2 gives "Blaise/Clermont" to records 3 and 4. With LastColumn,
// record 3 turns from "Carl/Brunswick" into "Brunswick/Brunswick". The ids stay because the list
// has no column for them.
const FillCase kFillCases[] = {
    {"FirstRowDown", "FirstRow",
     {"1/Ada/London", "2/Blaise/Clermont", "3/Blaise/Clermont", "4/Blaise/Clermont", "5/Emmy/Erlangen"}},
    {"LastRowUp", "LastRow", {"1/Ada/London", "2/Dora/Berlin", "3/Dora/Berlin", "4/Dora/Berlin", "5/Emmy/Erlangen"}},
    {"FirstColumnAcross", "FirstColumn",
     {"1/Ada/London", "2/Blaise/Blaise", "3/Carl/Carl", "4/Dora/Dora", "5/Emmy/Erlangen"}},
    {"LastColumnAcross", "LastColumn",
     {"1/Ada/London", "2/Clermont/Clermont", "3/Brunswick/Brunswick", "4/Berlin/Berlin", "5/Emmy/Erlangen"}},
};

class XiBrActionListSelectionFillTest : public XiBrActionListSelectionTest,
                                        public ::testing::WithParamInterface<FillCase> {};

TEST_P(XiBrActionListSelectionFillTest, FillsTheSelectionFromItsSource) {
  OpenCustomers(5);
  SelectRows({1, 2, 3});
  Run(std::string("ListSelectionFill { List( 20 ) From( ") + GetParam().from + " ) }");
  EXPECT_EQ(Records(), GetParam().records);
  EXPECT_EQ(Reported(), "");
}

INSTANTIATE_TEST_SUITE_P(Sources, XiBrActionListSelectionFillTest, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionListSelectionTest, WithoutASelectionOrASourceNothingIsFilled) {
  OpenCustomers(3);
  const Rows before = Records();
  SelectRows({});
  Run("ListSelectionFill { List( 20 ) From( FirstRow ) }");
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(Reported(), "") << "an empty selection is no fault";
  // Two rows with different values are selected, so a fill from any of the sources would change a
  // record in the runs below.
  SelectRows({0, 1});
  Run("ListSelectionFill { List( 20 ) }");
  EXPECT_EQ(Records(), before) << "no source, no fill";
  Run("ListSelectionFill { List( 20 ) From( Odd ) }");
  EXPECT_EQ(Records(), before);
  // The count covers all three runs, so the fill without From added no report of its own.
  ASSERT_EQ(ReadErrors().size(), 1u) << "an unknown keyword is reported when read: " << Reported();
  EXPECT_EQ(ReadErrors()[0].code, 101);
}

TEST_F(XiBrActionListSelectionTest, SelectAllRowsTakesEveryRecordOfTheViewAlsoThoseNotLoaded) {
  OpenCustomers(60);
  // Without this the test would prove nothing about records that are not loaded, should the list
  // ever load all 60.
  ASSERT_LT(List().GetRowCount(), 60) << "the list loads only part of the view";
  Run("ListSelectAllRows( 20 )");
  EXPECT_EQ(SelectedIds().size(), 60u);
  EXPECT_EQ(MarkedRows(), List().GetRowCount()) << "every loaded row shows selected";
  Run("ListSelectAllRows( 20 )");
  EXPECT_EQ(SelectedIds().size(), 60u) << "a second run selects each record once";
  EXPECT_EQ(Reported(), "");
}

TEST_F(XiBrActionListSelectionTest, SelectAllRowsDoesNothingWhileTheFocusFieldRefusesToBeLeft) {
  OpenCustomers(3);
  auto& field = static_cast<XiBrFieldImp&>(*window_->GetInterface()->FindControl(30));
  // The field must have the focus before its text changes, since it is the focus field that can
  // hold the action back.
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  field.SetText(XiString("lots")); // no number
  // SetText is followed by the change notice, so that the field takes the new text for an edit
  // still to be accepted.
  field.OnChanged(XiControl(&field));
  // Taken before the run and compared after it, so the test does not depend on whether the list
  // marks a row when it opens.
  const int32_t marked = MarkedRows();
  Run("ListSelectAllRows( 20 )");
  EXPECT_EQ(SelectedIds(), Rows{});
  EXPECT_EQ(MarkedRows(), marked);
}

} // namespace XiBrActionListSelectionTest
