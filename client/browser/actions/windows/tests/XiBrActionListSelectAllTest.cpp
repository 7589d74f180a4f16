// ListSelectAll on a running list over the shop's Customers: every column is
// selected down to the list manager, a cell of the list being edited hands the
// focus to the list, a focus elsewhere stays, and an id that names no list is
// reported when the action is bound.
#include "client/browser/actions/windows/XiBrActionSoundWindow.h"

#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrActionListSelectAllTest {

constexpr int32_t kOtherList = 21;
constexpr int32_t kField = 30;

//! The statement of the action, by the id it registers under.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResProperty definition(
        new XiResPropertyImp("ListSelectAll", XiBrActionListSelectAllImp::kId, XiResKind::Short));
    definition->SetMultiple(true);
    (void)top->AddChild(definition, true);
    return top;
  }();
  return root;
}

class XiBrActionListSelectAllTest : public listtest::ListTest {
protected:
  //! The customers' list (id 20), a second list over them and a field.
  void OpenCustomers() {
    InsertCustomers(2);
    OpenBesideOthers("Table( Shop.Customers ) Column { Value( Customers.Name ) } "
                     "Column { Value( Customers.City ) }");
  }
  //! The action read from the text, bound and run in the window's context.
  void Run(const char* text) {
    reader_ = ParseText(Statements(), text);
    ASSERT_TRUE(reader_->Next()) << text;
    auto& context = static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext();
    const XiResAction action = XiBrActionListSelectAllImp::Make(*reader_, XiResVariableContext(&context));
    ASSERT_TRUE(action);
    action->Bind(context);
    EXPECT_EQ(action->Execute(context, XiValue()), XiResActionStatus::Normal);
    browsertest::Pump();
  }
  //! Per column of the list of the id: whether the control and the list manager hold it selected.
  std::vector<std::pair<bool, bool>> Selected(int32_t id = 20) const {
    std::vector<std::pair<bool, bool>> columns;
    const XiControl list = window_->GetInterface()->FindControl(id);
    LM_RECORD* lm = list->GetXiObject()->v.list->lm;
    for (int32_t index = 0; index < list->ChildCount(); ++index)
      columns.emplace_back((list->GetChild(index)->GetAttributes() & XI_ATR_SELECTED) != 0,
                           (lm_get_attrib(lm, LM_COLUMN, index, 0) & XI_ATR_SELECTED) != 0);
    return columns;
  }
  XiControl Focus() const { return window_->GetInterface()->GetFocusControl(); }
  bool FocusIsCellOf(int32_t id) const {
    const XiControl focus = Focus();
    return focus && focus->IsKindOf(XiCellImp::StaticClassId()) && focus->GetParent()->GetId() == id;
  }
  void EnterCell(int32_t id) {
    auto& list = static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(id));
    ASSERT_TRUE(list.FocusCell(1, 0));
    browsertest::Pump();
    ASSERT_TRUE(FocusIsCellOf(id));
  }
};

using Columns = std::vector<std::pair<bool, bool>>;

TEST_F(XiBrActionListSelectAllTest, EveryColumnIsSelectedAndACellOfTheListGivesTheFocusToIt) {
  OpenCustomers();
  ASSERT_EQ(Selected(), (Columns{{false, false}, {false, false}}));
  EnterCell(20);
  Run("ListSelectAll( 20 )");
  EXPECT_EQ(Selected(), (Columns{{true, true}, {true, true}})) << "the list manager selects the columns too";
  ASSERT_TRUE(Focus());
  EXPECT_EQ(Focus()->GetId(), 20) << "no cell of the list is being edited";
  EXPECT_EQ(Selected(kOtherList), (Columns{{false, false}}));

  EnterCell(20);
  Run("ListSelectAll( 20 )");
  EXPECT_EQ(Selected(), (Columns{{true, true}, {true, true}})) << "selected columns stay selected";
  ASSERT_TRUE(Focus());
  EXPECT_EQ(Focus()->GetId(), 20) << "the focus still leaves the cell";
  EXPECT_EQ(Reported(), "");
}

TEST_F(XiBrActionListSelectAllTest, AFocusInAnotherListOrAFieldStays) {
  OpenCustomers();
  EnterCell(kOtherList);
  Run("ListSelectAll( 20 )");
  EXPECT_EQ(Selected(), (Columns{{true, true}, {true, true}}));
  EXPECT_TRUE(FocusIsCellOf(kOtherList)) << "a cell of another list keeps the focus";

  ASSERT_TRUE(window_->GetInterface()->FindControl(kField)->SetFocus(0));
  browsertest::Pump();
  Run("ListSelectAll( 21 )");
  EXPECT_EQ(Selected(kOtherList), (Columns{{true, true}}));
  ASSERT_TRUE(Focus());
  EXPECT_EQ(Focus()->GetId(), kField);
  EXPECT_EQ(Reported(), "");
}

TEST_F(XiBrActionListSelectAllTest, AnIdOfNoListIsReportedWhenBoundAndSelectsNothing) {
  OpenCustomers();
  Run("ListSelectAll( 30 )");
  Run("ListSelectAll( 77 )");
  ASSERT_EQ(ReadErrors().size(), 2U) << Reported();
  EXPECT_EQ(ReadErrors()[0].code, 101) << "a field is no list";
  EXPECT_EQ(ReadErrors()[1].code, 101) << "no control of the id";
  EXPECT_EQ(Selected(), (Columns{{false, false}, {false, false}}));
  EXPECT_EQ(Selected(kOtherList), (Columns{{false, false}}));
}

} // namespace XiBrActionListSelectAllTest
