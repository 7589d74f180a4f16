// The field filter over the file database: a whole filter text becomes a
// view's filter, an empty one removes it, a text that does not parse keeps the
// old one, and the faults of the node are reported while reading and binding.
#include "client/browser/browse/tests/BrowseTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace xibrfieldfiltertest {

namespace {

// Each test puts a filter text into the variable Typed, runs a newly bound FieldFilter in the
// context of the window Plain and reads the outcome from the row count of People, which is 3 while
// no filter is set. SetUp has to create the variable and open the window first, because the action
// names the one and runs in the other.
class XiBrFieldFilterTest : public browsetest::BrowseTest {
protected:
  void SetUp() override {
    BrowseTest::SetUp();
    AddVariable("Typed", XiValue::InitFromText(""));
    project_->Add("Plain", "Window { Title( \"Plain\" ) }");
    ASSERT_TRUE(Run("OpenWindow { Name( Plain ) }"));
    window_ = OpenWindowNamed("Plain");
    ASSERT_NE(window_, nullptr);
  }
  // Copies into the value the variable already has, so the new text takes effect when an action
  // naming Typed next runs; nothing is filtered here.
  void Type(const char* text) {
    application_->GetContext()->FindVariable(XiString("Typed"))->GetValue()->CopyFrom(*XiValue::InitFromText(text));
  }
  // Binds and runs in the same window context; the result is the action's own answer, which is
  // false for a text that does not parse.
  bool Filter(const std::string& more = "") {
    return Run(Bound("FieldFilter { View( People ) Text( Typed ) " + more + " }", window_->GetContext()),
               window_->GetContext());
  }
  int32_t Count() const { return people_->GetRowCount(); }

  XiBrWindowImp* window_ = nullptr;
};

TEST_F(XiBrFieldFilterTest, TheTextFiltersTheViewAndAnEmptyTextRemovesTheFilter) {
  // Bob (2, Cork) meets the first half and Ann (1, Bonn) the second, so two of the three rows
  // stay.
  Type("Customers.City == \"Cork\" || Customers.Id == 1");
  EXPECT_TRUE(Filter());
  EXPECT_EQ(Count(), 2);
  Type("");
  EXPECT_TRUE(Filter());
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Shown(), "");
}

TEST_F(XiBrFieldFilterTest, TheTextMayNameARowByItsLabel) {
  ASSERT_TRUE(people_->GetRowGroup() && people_->GetRowGroup()->AccessRowCount() > 0);
  people_->GetRowGroup()->AccessRowAt(0)->SetLabel(XiString("Buyer"));
  // The label replaces the table's name in the text: the row is addressed as Buyer, not as
  // Customers.
  Type("Buyer.Id == 1");
  EXPECT_TRUE(Filter());
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Shown(), "");
}

TEST_F(XiBrFieldFilterTest, ATextThatDoesNotParseKeepsTheFilter) {
  // A filter has to be in place before the bad text: Id > 1 leaves 2 rows, while a removed filter
  // would show 3, so the count tells keeping from removing.
  Type("Customers.Id > 1");
  EXPECT_TRUE(Filter());
  Type("Customers.Id >");
  EXPECT_FALSE(Filter());
  EXPECT_EQ(Count(), 2) << "the old filter stays";
  EXPECT_NE(Shown(), "") << "the error is shown";
}

// Binding alone is enough to get these reports, so no action is run. The text searched for joins
// the message number with the offending name where there is one, as in 2029 for the view Nobody.
TEST_F(XiBrFieldFilterTest, TheNodesFaultsAreReported) {
  (void)Bound("FieldFilter { View( Nobody ) Text( Typed ) }", window_->GetContext());
  EXPECT_NE(Reported().find("2029 Nobody"), std::string::npos) << Reported();
  (void)Bound("FieldFilter { View( People ) ViewName( Other ) }", window_->GetContext());
  EXPECT_NE(Reported().find("3079"), std::string::npos) << Reported();
  (void)Bound("FieldFilter { View( People ) Tables { Table( Nowhere ) Text( Typed ) } }", window_->GetContext());
  EXPECT_NE(Reported().find("2115 Nowhere"), std::string::npos) << Reported();
}

TEST_F(XiBrFieldFilterTest, OutsideAWindowNothingHappens) {
  Type("Customers.Id > 1");
  // Bound without a window's context and run in the application's. Had the text reached the view,
  // Id > 1 would have left 2 rows instead of 3.
  const XiResAction action = Bound("FieldFilter { View( People ) Text( Typed ) }");
  (void)Run(action, *application_->GetContext());
  EXPECT_EQ(Count(), 3);
}

TEST_F(XiBrFieldFilterTest, AFilterFieldShowsTheViewsFilterAndFollowsIt) {
  project_->Add("Filtered", "Window { Title( \"Filtered\" ) FilterField { Id( 60 ) Top( 8 ) Left( 8 ) Width( 300 ) "
                            "View( People ) } }");
  ASSERT_TRUE(Run("OpenWindow { Name( Filtered ) }")) << Reported() << Shown();
  XiBrWindowImp* filtered = OpenWindowNamed("Filtered");
  auto* field = ControlOf<XiBrFieldFilterImp>(filtered, 60);
  ASSERT_NE(field, nullptr);
  // The field holds the very view object that FieldFilter changes, which is why the later Filter()
  // calls show up in its text although they never name the field.
  EXPECT_EQ(field->GetView().Get(), people_.Get());
  EXPECT_STREQ(field->GetText().GetText(), "") << "a view without filter";
  Type("Customers.Id > 1");
  EXPECT_TRUE(Filter());
  // Looks for a fragment, so the test does not depend on how the view writes out the rest of its
  // filter.
  EXPECT_NE(std::string(field->GetText().GetText()).find("Id > 1"), std::string::npos)
      << field->GetText().GetText();
  Type("");
  EXPECT_TRUE(Filter());
  EXPECT_STREQ(field->GetText().GetText(), "");
}

TEST_F(XiBrFieldFilterTest, AFilterFieldOfAnUnknownViewIsReported) {
  project_->Add("Filtered", "Window { Title( \"Filtered\" ) FilterField { Id( 60 ) Top( 8 ) Left( 8 ) Width( 300 ) "
                            "View( Nobody ) ViewName( Other ) } }");
  (void)Run("OpenWindow { Name( Filtered ) }");
  // The field gives both View and ViewName, the same pairing that makes the action report 3079;
  // whether the window opens does not matter here.
  EXPECT_NE(Reported().find("3079"), std::string::npos) << Reported();
}

} // namespace

} // namespace xibrfieldfiltertest
