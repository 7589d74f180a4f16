// The row actions over the shop's customers (a file database): the window's
// current row "Customer" is cleared, reverted and asked whether it changed;
// a second row "Other" takes over Customer's record with and without refresh;
// a focus control that refuses to be left does not stop the row from
// changing; a row name that is not known is reported once, when bound.
#include "client/browser/actions/database/XiBrActionRows.h"
#include "client/browser/actions/system/XiBrActionTextScan.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"

namespace XiBrActionRowsTest {

// Clear, revert and the change test all work on two versions of a row: the current values and a
// saved copy that says what counts as unchanged. OpenWithSavedRow must come first, since it opens
// the shop and gives Customer that copy. DeclareOther adds the second row for assigning and
// comparing, and leaving it out is how a test gets an unknown target. Actions are bound when they
// are built, so reports of unknown rows are counted before or between runs.
class XiBrActionRowsTest : public dbactiontest::DatabaseActionTest {
protected:
  //! The shop with Ann and Bob; Customer keeps a saved copy, shows Bob and counts as unchanged.
  void OpenWithSavedRow() {
    OpenShop({"Ann", "Bob"});
    // The saved row has to exist before SaveOriginalValues can fill it. The values 2 and Bob are
    // set in between, so they become the unchanged state.
    group_->EnsureSavedRows();
    SetColumn("Id", XiValue::InitFromLong(2));
    SetColumn("Name", XiValue::InitFromText("Bob"));
    group_->SaveOriginalValues();
  }
  //! A second current row "Other" over the customers, with a saved copy.
  void DeclareOther() {
    // Other is left without values, so it differs from Customer until a row is assigned to it.
    other_ = XiDbRowGroup(new XiDbRowGroupImp(*Customers()));
    other_->RenameMainRow(XiString("Other"));
    other_->EnsureSavedRows();
    other_->SaveOriginalValues();
    window_->GetContext().DeclareVariable(other_, XiDbView(), nullptr, XiError(), XiResAction());
  }
  // One action class serves clear, revert and the change test; the id of the node selects which of
  // them runs.
  XiResAction RowAction(int32_t id, const char* row = "Customer") { return MakeBound(defs_.Name(id, row)); }
  bool IsChanged(const char* row = "Customer") { return Run(RowAction(XiBrActionRowImp::kIsChangedId, row)); }
  // Customer is the source and Other the target. If Other has not been declared, the report is
  // made inside this call, as the action is bound.
  XiResAction AssignRow(bool refresh) {
    return MakeBound(defs_.Composite(XiBrActionAssignRowImp::kId,
                                     {defs_.Name(XiBrActionAssignRowImp::kSourceId, "Customer"),
                                      defs_.Name(XiBrActionAssignRowImp::kTargetId, "Other"),
                                      defs_.Bool(XiBrActionAssignRowImp::kRefreshId, refresh)}));
  }
  // Takes any row, so the same reading serves Customer and Other, and shows a null column as
  // "(null)" rather than as empty text.
  static std::string Text(const XiDbRow& row, const char* column) {
    const XiValue value = row->FindColumn(XiString(column))->GetValue();
    return value->IsNull() ? std::string("(null)") : std::string(value.AsString().GetText());
  }
  std::string Shown(const char* column = "Name") const { return Text(group_->GetMainRow(), column); }

  // Empty unless the test calls DeclareOther.
  XiDbRowGroup other_;
};

TEST_F(XiBrActionRowsTest, ClearRevertAndIsChangedFollowTheSavedCopy) {
  OpenWithSavedRow();
  EXPECT_FALSE(IsChanged());
  SetColumn("Name", XiValue::InitFromText("Robert"));
  EXPECT_TRUE(IsChanged()) << "one column differs from the saved copy";
  Run(RowAction(XiBrActionRowImp::kRevertId));
  EXPECT_EQ(Shown(), "Bob");
  EXPECT_FALSE(IsChanged()) << "reverted";

  Run(RowAction(XiBrActionRowImp::kClearId));
  EXPECT_EQ(Shown(), "(null)");
  EXPECT_EQ(Shown("Id"), "(null)");
  EXPECT_FALSE(IsChanged()) << "a cleared row counts as unchanged";
  SetColumn("Name", XiValue::InitFromText("Cid"));
  EXPECT_TRUE(IsChanged());
  // Clearing also emptied the saved copy. If it had kept the old one, this revert would bring Bob
  // back instead of null.
  Run(RowAction(XiBrActionRowImp::kRevertId));
  EXPECT_EQ(Shown(), "(null)") << "back to the cleared values";
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionRowsTest, AFocusThatRefusesStillLetsTheRowChange) {
  OpenWithSavedRow();
  focus_->letsGo = false;
  SetColumn("Name", XiValue::InitFromText("Robert"));
  Run(RowAction(XiBrActionRowImp::kRevertId));
  EXPECT_EQ(Shown(), "Bob");
  Run(RowAction(XiBrActionRowImp::kClearId));
  EXPECT_EQ(Shown(), "(null)");
  // One check from the revert and one from the clear. Unlike the navigation moves, these actions
  // ask the focus but carry on when it refuses.
  EXPECT_EQ(focus_->checks, 2) << "the focus control was asked each time";
  (void)IsChanged();
  EXPECT_EQ(focus_->checks, 2) << "asking whether the row changed leaves the focus alone";
}

TEST_F(XiBrActionRowsTest, AssignRowWithRefreshLeavesTheTargetUnchanged) {
  OpenWithSavedRow();
  DeclareOther();
  // Without refresh only the current values of Other become 2 and Bob; its saved copy stays empty,
  // so the row counts as changed.
  Run(AssignRow(false));
  EXPECT_EQ(Text(other_->GetMainRow(), "Name"), "Bob");
  EXPECT_TRUE(IsChanged("Other")) << "the saved copy still holds the old values";
  // Customer gets different values, so the second assignment can be told from the first.
  SetColumn("Id", XiValue::InitFromLong(1));
  SetColumn("Name", XiValue::InitFromText("Ann"));
  Run(AssignRow(true));
  EXPECT_EQ(Text(other_->GetMainRow(), "Name"), "Ann");
  EXPECT_EQ(Text(other_->GetMainRow(), "Id"), "1");
  EXPECT_FALSE(IsChanged("Other")) << "refresh makes the values the saved ones";
  EXPECT_EQ(Shown(), "Ann") << "the source stays as it was";
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionRowsTest, UnknownRowsAreReportedWhenBoundAndDoNothing) {
  OpenWithSavedRow();
  const XiResAction clear = RowAction(XiBrActionRowImp::kClearId, "Nobody");
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_NE(ReadErrors()[0].message.find("Nobody"), std::string::npos) << ReadErrors()[0].message;
  Run(clear);
  EXPECT_EQ(Shown(), "Bob");
  // This call builds and binds another action on the unknown row, which adds a second report.
  EXPECT_FALSE(IsChanged("Nobody"));
  const XiResAction assign = AssignRow(true); // "Other" was never declared
  // The three reports are one from the clear, one from the change test and one from the
  // assignment. The assignment adds just one because its source, Customer, is known.
  EXPECT_EQ(ReadErrors().size(), 3u);
  Run(assign);
  EXPECT_EQ(Shown(), "Bob");
}

TEST_F(XiBrActionRowsTest, ACopyIsUnboundAndBindsAgain) {
  OpenWithSavedRow();
  const XiResAction clear = RowAction(XiBrActionRowImp::kClearId);
  const XiResAction copy = clear->Clone();
  // This action does not look its row up during a run, so an unbound copy leaves the row alone
  // until Bind is called.
  Run(copy);
  EXPECT_EQ(Shown(), "Bob") << "the copy was not bound";
  copy->Bind(window_->GetContext());
  Run(copy);
  EXPECT_EQ(Shown(), "(null)");
  // The copy must keep the id, since that is what makes it a clear and not a revert.
  EXPECT_EQ(static_cast<const XiBrActionRowImp&>(*copy).GetId(), XiBrActionRowImp::kClearId);
}

TEST_F(XiBrActionRowsTest, CompareRowsTellsWhetherEveryColumnHoldsTheSameValue) {
  OpenWithSavedRow();
  DeclareOther();
  auto compare = [&](const char* first, const char* second) {
    return Run(MakeBound(defs_.Composite(XiBrActionCompareRowsImp::kId,
                                         {defs_.Name(XiBrActionCompareRowsImp::kFirstId, first),
                                          defs_.Name(XiBrActionCompareRowsImp::kSecondId, second)})));
  };
  EXPECT_TRUE(compare("Customer", "Customer"));
  // Customer holds 2 and Bob while the columns of Other are still unset.
  EXPECT_FALSE(compare("Customer", "Other"));
  Run(AssignRow(false));
  EXPECT_TRUE(compare("Customer", "Other"));
  SetColumn("Name", XiValue::InitFromText("Robert"));
  // The rows are named in the opposite order this time, so a difference is also found with
  // Customer as the second row.
  EXPECT_FALSE(compare("Other", "Customer")) << "one column differs";
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_FALSE(compare("Customer", "Nobody")) << "an unbound row";
  EXPECT_EQ(ReadErrors().size(), 1u);
}

} // namespace XiBrActionRowsTest
