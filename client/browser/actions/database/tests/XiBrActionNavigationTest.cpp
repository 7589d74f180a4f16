// The navigation actions over the shop's customers (a file database): the
// current row "Customer" moves to the first, next, previous and last record,
// shows it with its values saved, stays where it is at either end, and is
// cleared by First on an empty table; a row name that is not known is
// reported once, when the action is bound.
#include "client/browser/actions/database/XiBrActionNavigation.h"
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"

namespace XiBrActionNavigationTest {

namespace {

// An action moves the shared Customer row, and the tests read the result from that row: the
// current values through Shown, the saved copy through Saved. Move builds and binds a new action
// on each call, so an unknown row name is reported there and not during a run. Where a move starts
// is decided by the key the row holds at that moment, which lets separately built actions continue
// from one another.
class XiBrActionNavigationTest : public dbactiontest::DatabaseActionTest {
protected:
  XiResAction Move(int32_t id, const char* row = "Customer") { return MakeBound(defs_.Name(id, row)); }
  std::string Shown() const {
    const XiValue name = ColumnValue("Name");
    // A null check comes first so that a cleared column can be told from one holding empty text.
    return name->IsNull() ? std::string("(null)") : std::string(name.AsString().GetText());
  }
  std::string Saved() const {
    const XiDbRow& saved = group_->AccessRowAt(0)->GetSavedRow();
    return saved ? std::string(saved->FindColumn(XiString("Name"))->GetValue().AsString().GetText()) : "(none)";
  }
};

TEST_F(XiBrActionNavigationTest, TheRowWalksTheRecordsAndStaysAtEitherEnd) {
  OpenShop({"Ann", "Bob", "Cid"});
  // All four actions are bound before the first move, so each has to work from the row as it
  // stands when it runs.
  const XiResAction first = Move(XiBrActionFirstImp::kId);
  const XiResAction next = Move(XiBrActionNextImp::kId);
  const XiResAction prev = Move(XiBrActionPrevImp::kId);
  const XiResAction last = Move(XiBrActionLastImp::kId);
  EXPECT_TRUE(Run(first));
  EXPECT_EQ(Shown(), "Ann");
  EXPECT_EQ(Saved(), "Ann") << "the record shown counts as unchanged";
  EXPECT_TRUE(Run(next));
  EXPECT_EQ(Shown(), "Bob");
  EXPECT_TRUE(Run(next));
  EXPECT_FALSE(Run(next)) << "no record after the last";
  EXPECT_EQ(Shown(), "Cid");
  // The refused Next did not step past the end: one Prev from Cid gives Bob, not Cid again.
  EXPECT_TRUE(Run(prev));
  EXPECT_EQ(Shown(), "Bob");
  EXPECT_TRUE(Run(last));
  EXPECT_EQ(Shown(), "Cid");
  EXPECT_TRUE(Run(first));
  EXPECT_FALSE(Run(prev)) << "no record before the first";
  EXPECT_EQ(Shown(), "Ann");
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionNavigationTest, NextStartsFromTheRecordTheRowShows) {
  OpenShop({"Ann", "Bob", "Cid"});
  ASSERT_TRUE(Run(Move(XiBrActionLastImp::kId)));
  SetColumn("Id", XiValue::InitFromLong(1)); // the row shows Ann's key now
  // Counting from Cid, the record Last had shown, Next would find nothing and return false.
  // Counting from key 1 it finds Bob.
  EXPECT_TRUE(Run(Move(XiBrActionNextImp::kId)));
  EXPECT_EQ(Shown(), "Bob");
}

TEST_F(XiBrActionNavigationTest, FirstOnAnEmptyTableClearsTheRow) {
  OpenShop({});
  // Typing a value first gives First something to clear; otherwise the null expected below would
  // have been there from the start.
  SetColumn("Name", XiValue::InitFromText("typed"));
  EXPECT_FALSE(Run(Move(XiBrActionFirstImp::kId)));
  EXPECT_EQ(Shown(), "(null)");
  EXPECT_FALSE(Run(Move(XiBrActionLastImp::kId)));
}

TEST_F(XiBrActionNavigationTest, AnUnknownRowIsReportedOnceAndNeverMoves) {
  OpenShop({"Ann"});
  const XiResAction first = Move(XiBrActionFirstImp::kId, "Nobody");
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_NE(ReadErrors()[0].message.find("2029 Nobody"), std::string::npos) << ReadErrors()[0].message;
  // Two runs, because the count checked after them must still be 1: running an unbound move adds
  // no report.
  EXPECT_FALSE(Run(first));
  EXPECT_FALSE(Run(first));
  EXPECT_EQ(ReadErrors().size(), 1u);
  // With no row to work on, the action has no view either.
  EXPECT_FALSE(static_cast<const XiBrActionFirstImp&>(*first).GetView());
}

TEST_F(XiBrActionNavigationTest, AFocusThatRefusesItsInputStopsEveryMove) {
  OpenShop({"Ann", "Bob", "Cid"});
  ASSERT_TRUE(Run(Move(XiBrActionFirstImp::kId)));
  focus_->letsGo = false;
  for (const int32_t id : {XiBrActionFirstImp::kId, XiBrActionLastImp::kId, XiBrActionNextImp::kId,
                           XiBrActionPrevImp::kId}) {
    EXPECT_FALSE(Run(Move(id))) << id;
    EXPECT_EQ(Shown(), "Ann") << id << ": nothing moved";
  }
  // One check comes from the First that succeeded before the focus refused, and four from the
  // refused moves, so each move asks exactly once.
  EXPECT_EQ(focus_->checks, 5);
}

TEST_F(XiBrActionNavigationTest, WithoutAResultValueTheRowStillMoves) {
  OpenShop({"Ann", "Bob"});
  const XiResAction last = Move(XiBrActionLastImp::kId);
  // Execute is called directly here to pass an empty XiValue as the result, which the action must
  // tolerate.
  EXPECT_EQ(last->Execute(window_->GetContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Shown(), "Bob");
}

TEST_F(XiBrActionNavigationTest, ACopyIsUnboundButSharesTheView) {
  OpenShop({"Ann", "Bob"});
  const XiResAction next = Move(XiBrActionNextImp::kId);
  const XiResAction copy = next->Clone();
  // The kind is asserted before the static_cast below, which would be undefined on another type.
  ASSERT_TRUE(copy->IsKindOf(XiBrActionNextImp::StaticClassId()));
  const auto& moved = static_cast<const XiBrActionFirstImp&>(*copy);
  EXPECT_FALSE(moved.GetRow().GetRowSource()) << "the row is looked up again";
  EXPECT_EQ(moved.GetView().Get(), static_cast<const XiBrActionFirstImp&>(*next).GetView().Get());
  // Puts the row on Ann, so that a single step by the copy has to end on Bob.
  ASSERT_TRUE(Run(Move(XiBrActionFirstImp::kId)));
  EXPECT_TRUE(Run(copy)) << "a run binds the row afresh";
  EXPECT_EQ(Shown(), "Bob");
}

} // namespace

} // namespace XiBrActionNavigationTest
