// A list follows the changes stored to its table: inserted and deleted rows
// are patched into the loaded rows, a table read again empties the selection
// and refills the list (owed instead while the focus moves), and a change
// another party stores to the record the user is editing is merged into the
// user's edits, the user being asked (a real question box, answered by a click
// or dismissed) where both changed a value differently.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "xi/XiInterface.h"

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
  //! Dismisses the next question box with Esc.
  static void EscapeNextQuestion() {
    auto* timer = new QTimer(QApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog)
        return;
      timer->stop();
      timer->deleteLater();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    timer->start();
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

TEST_F(XiBrListChangesTest, TheQuestionOffersTheStoredValueFirstAndADismissedOneKeepsTheEdit) {
  Open(kList);
  Edit("City", "Mine");
  QString buttons;
  ClickOnNextQuestion(QStringLiteral("Take"), &buttons);
  Update(1, "Ann", "Theirs");
  EXPECT_TRUE(buttons.startsWith(QStringLiteral("Take"))) << buttons.toStdString();
  EXPECT_EQ(Current("City"), "Theirs");
  Edit("City", "Mine again");
  EscapeNextQuestion();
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

//! The list keeps its selection in a table, Bob selected; the interface's focus code may be moving the focus
//! to the interface.
class ListRereadTest : public XiBrListChangesTest {
protected:
  void TearDown() override {
    if (data_)
      data_->focus_busy = 0;
    XiBrListChangesTest::TearDown();
  }
  void OpenSelecting() {
    Open(std::string("SelectionInTable( True ) ") + kList);
    XiDbRowGroup position;
    ASSERT_TRUE(List().PositionAt(1, position));
    ASSERT_TRUE(List().SelectRecord(position, true));
    ASSERT_EQ(List().GetSelectionTable()->GetRecordCount(), 1);
  }
  void MoveFocusAway() {
    XI_OBJ* itf = window_->GetInterface()->GetXiObject();
    data_ = xi_itf_data(itf);
    ASSERT_NE(data_, nullptr);
    data_->focus_busy = 1;
    data_->focus_busy_obj = itf;
  }

  XI_ITF_DATA* data_ = nullptr;
};

struct RereadCase {
  const char* name;
  bool focusMoving;
  bool owed;        //!< the refill is owed, the window's context marked for its next pass
  int32_t selected; //!< the records left in the selection table
};

const RereadCase kRereadCases[] = {
    {"RefillsAtOnceWithTheSelectionEmptied", false, false, 0},
    {"WhileTheFocusMovesIsOwedAndTheSelectionStays", true, true, 1},
};

class ListRereadCaseTest : public ListRereadTest, public ::testing::WithParamInterface<RereadCase> {};

TEST_P(ListRereadCaseTest, ATableReadAgain) {
  OpenSelecting();
  (void)Context().TakeRefreshPending();
  if (GetParam().focusMoving)
    MoveFocusAway();
  List().GetView()->NotifyChanged(customers_.Get(), false);
  EXPECT_EQ(List().IsRefreshPending(), GetParam().owed);
  EXPECT_EQ(Context().TakeRefreshPending(), GetParam().owed);
  EXPECT_EQ(List().GetSelectionTable()->GetRecordCount(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListRereadCaseTest, ::testing::ValuesIn(kRereadCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace XiBrListChangesTest
