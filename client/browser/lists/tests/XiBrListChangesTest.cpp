// A list follows the changes stored to its table: inserted and deleted rows
// are patched into the loaded rows, and a change another party stores to
// the record the user is editing is merged into the user's edits, the user
// being asked (a real question box, answered by a click) where both changed
// a value differently.
#include "client/browser/lists/tests/ListTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace XiBrListChangesTest {

using listtest::Rows;

constexpr char kList[] = "Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) }";

using listtest::ClickOnNextQuestion;

class XiBrListChangesTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    Insert(1, "Ann", "Bern");
    Insert(2, "Bob", "Zug");
  }
  //! The user's edit of the current row, not yet stored.
  void Edit(const char* field, const char* text) {
    const XiDbRow row = List().GetCurrentRowGroup()->GetMainRow();
    row->FindColumn(XiString(field))->GetValue()->CopyFrom(*XiValue::InitFromText(text));
  }
  std::string Current(const char* field) const {
    return List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString(field))->GetValue().AsString().GetText();
  }
};

TEST_F(XiBrListChangesTest, InsertedAndDeletedRecordsArePatchedIntoTheRows) {
  Open(kList);
  ASSERT_EQ(Shown(), (Rows{"Ann|Bern", "Bob|Zug"}));
  Insert(3, "Abe", "Thun");
  EXPECT_EQ(Shown(), (Rows{"Ann|Bern", "Bob|Zug", "Abe|Thun"}));
  Delete(2);
  EXPECT_EQ(Shown(), (Rows{"Ann|Bern", "Abe|Thun"}));
  EXPECT_EQ(CurrentName(), "Ann");
}

TEST_F(XiBrListChangesTest, AColumnOnlyTheOtherPartyChangedIsTakenOverAndTheUsersEditsStay) {
  Open(kList);
  ASSERT_EQ(CurrentName(), "Ann");
  Edit("City", "Mine");
  Update(1, "Anna", "Bern");
  EXPECT_EQ(Current("Name"), "Anna");
  EXPECT_EQ(Current("City"), "Mine");
  EXPECT_TRUE(List().GetCurrentRowGroup()->HasChanges()); // the edit is still to be stored
  Edit("City", "Same");
  Update(1, "Anna", "Same"); // both made it the same: nothing to ask
  EXPECT_EQ(Current("City"), "Same");
}

TEST_F(XiBrListChangesTest, WhenBothChangedAValueTheUserChooses) {
  Open(kList);
  Edit("City", "Mine");
  QString buttons;
  ClickOnNextQuestion(QStringLiteral("Take"), &buttons);
  Update(1, "Ann", "Theirs");
  EXPECT_TRUE(buttons.contains(QStringLiteral("Keep"))) << buttons.toStdString();
  EXPECT_EQ(Current("City"), "Theirs");
  Edit("City", "Mine again");
  ClickOnNextQuestion(QStringLiteral("Keep"), nullptr);
  Update(1, "Ann", "Theirs again");
  EXPECT_EQ(Current("City"), "Mine again");
}

TEST_F(XiBrListChangesTest, AChangeOfAnotherRecordLeavesTheEditsAlone) {
  Open(kList);
  Edit("City", "Mine");
  Update(2, "Bobby", "Zug");
  EXPECT_EQ(Current("City"), "Mine");
  EXPECT_EQ(Shown(), (Rows{"Ann|Bern", "Bobby|Zug"}));
}

TEST_F(XiBrListChangesTest, AHiddenListHearsNoChangesAndReadsTheViewWhenShownAgain) {
  Open(kList);
  List().SetShown(false);
  Insert(3, "Abe", "Thun");
  Delete(1);
  EXPECT_EQ(Shown(), (Rows{"Ann|Bern", "Bob|Zug"})); // nothing reached it
  List().SetShown(true);
  EXPECT_EQ(Shown(), (Rows{"Bob|Zug", "Abe|Thun"}));
  Insert(4, "Dee", "Chur"); // connected again
  EXPECT_EQ(Shown(), (Rows{"Bob|Zug", "Abe|Thun", "Dee|Chur"}));
}

} // namespace XiBrListChangesTest
