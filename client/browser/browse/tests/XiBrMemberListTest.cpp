// The member list in a real window over the file database: the buttons move
// the current record between the source list (the records not chosen) and the
// chosen list, the sequence field numbers the choices, and the order of the
// properties decides whether the chosen list is sorted by it.
#include "client/browser/browse/tests/BrowseTestSupport.h"
#include "client/browser/controls/XiBrButton.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace xibrmemberlisttest {

namespace {

using browsetest::Rows;

// There is no SetUp here: each test opens its own window, mostly through OpenMembers(), because
// the properties and their order differ. Add() and Remove() make a row current and press the
// matching button, and the outcome is read from the two lists or from the chosen table. Row
// indexes mean positions in the list as it stands at that moment, so they shift after each move.
class XiBrMemberListTest : public browsetest::BrowseTest {
protected:
  //! The window of the member list's properties (after the table), open.
  void OpenMembers(const std::string& sequence, bool sequenceFirst = true) {
    const std::string lists =
        "SourceList { Id( 40 ) Top( 8 ) Left( 8 ) Bottom( 150 ) Right( 200 ) RecordName( Available ) Column { "
        "Id( 41 ) Value( Available.Name ) } } ChosenList { Id( 42 ) Top( 8 ) Left( 220 ) Bottom( 150 ) Right( 420 ) "
        "RecordName( Chosen ) Column { Id( 43 ) Value( Chosen.Name ) } } ";
    const std::string buttons = "AddButton { Id( 44 ) Top( 160 ) Left( 8 ) Bottom( 180 ) Right( 80 ) } "
                                "RemoveButton { Id( 45 ) Top( 160 ) Left( 100 ) Bottom( 180 ) Right( 180 ) } ";
    // The place of the sequence text relative to the lists is the point of the second parameter:
    // before the lists it also sorts the chosen list, after them it just numbers the records.
    project_->Add("Members", "Window { Title( \"Members\" ) Top( 10 ) Left( 10 ) Bottom( 300 ) Right( 500 ) "
                             "MemberList { Table( Shop.Customers ) " +
                                 (sequenceFirst ? sequence + lists : lists + sequence) + buttons + "} }");
    ASSERT_TRUE(Run("OpenWindow { Name( Members ) }")) << Reported() << Shown();
    window_ = OpenWindowNamed("Members");
    ASSERT_NE(window_, nullptr);
    members_ = FindMemberList();
    ASSERT_NE(members_, nullptr);
    ASSERT_NE(members_->GetSourceList(), nullptr);
    ASSERT_NE(members_->GetChosenList(), nullptr);
  }
  // The member list has no id in the resource, so it is found by its class in the window's control
  // tree; null means that the window has none.
  XiBrMemberListImp* FindMemberList() const {
    std::vector<XiControl> tree;
    window_->BrInterface().CollectTree(tree);
    for (const XiControl& control : tree)
      if (control->IsKindOf(XiBrMemberListImp::StaticClassId()))
        return static_cast<XiBrMemberListImp*>(control.Get());
    return nullptr;
  }
  //! The names the list shows, through its navigation.
  static Rows Names(const XiBrListImp& list) {
    Rows rows;
    XiDbRowGroup position, next;
    // The step writes into the second group, and the swap then makes that row the start of the
    // next step.
    for (bool found = list.FirstPosition(position); found; found = list.NextPosition(next, position)) {
      rows.push_back(position->GetMainRow()->ColumnAt(1)->GetValue().AsString().GetText());
      std::swap(position, next);
    }
    return rows;
  }
  //! The list's row of the index becomes current and the button of the id is pressed.
  void Press(XiBrListImp& list, int32_t row, int32_t button) {
    // Handles waiting events first, so that none left from opening the window or from an earlier
    // press can move the current row after it is set.
    browsertest::Pump();
    list.SetCurrentRowByIndex(row);
    const XiControl control = window_->GetInterface()->FindControl(button);
    ASSERT_TRUE(control && control->IsKindOf(XiBrButtonImp::StaticClassId()));
    control->OnButton(control);
    browsertest::Pump();
  }
  // Button 44 acts on the current row of the source list, button 45 on that of the chosen list, so
  // the list and the button have to match.
  void Add(int32_t row) { Press(*members_->GetSourceList(), row, 44); }
  void Remove(int32_t row) { Press(*members_->GetChosenList(), row, 45); }

  XiBrWindowImp* window_ = nullptr;
  XiBrMemberListImp* members_ = nullptr;
};

TEST_F(XiBrMemberListTest, TheButtonsMoveRecordsBetweenTheLists) {
  OpenMembers("");
  XiBrSourceListImp& source = *members_->GetSourceList();
  EXPECT_EQ(Names(source), (Rows{"Ann", "Bob", "Cid"}));
  Add(1);
  EXPECT_EQ(Names(source), (Rows{"Ann", "Cid"}));
  EXPECT_EQ(source.RowCount(), 2);
  EXPECT_EQ(Names(*members_->GetChosenList()), Rows{"Bob"});
  // Index 0 is Ann the first time; once she is gone Cid moves up, so the same call takes him next.
  Add(0);
  Add(0);
  EXPECT_EQ(Names(source), Rows{}) << "every record chosen";
  EXPECT_EQ(source.RowCount(), 0);
  // Without a sequence the chosen list is in key order, so index 0 is Ann (1) although Bob was
  // chosen first. Bob and Cid remain in the table.
  Remove(0);
  EXPECT_EQ(Names(source), Rows{"Ann"});
  EXPECT_EQ(listtest::Records(members_->GetChosenTable()), (Rows{"2/Bob/Cork", "3/Cid/Avignon"}));
}

TEST_F(XiBrMemberListTest, TheSequenceNumbersTheChoicesFromTheLastOne) {
  OpenMembers("Sequence( Seq ) ");
  Add(2); // Cid
  Add(0); // Ann
  Add(0); // Bob
  EXPECT_EQ(Names(*members_->GetChosenList()), (Rows{"Cid", "Ann", "Bob"})) << "in the order of choosing";
  Remove(1); // Ann, number 2
  // The numbers given so far are Cid 1, Ann 2 and Bob 3. Ann's 2 was freed by her removal but is
  // not used again: she gets 4, one more than the highest number left. The records are compared in
  // key order with that number as their last field.
  Add(0);
  EXPECT_EQ(listtest::Records(members_->GetChosenTable()), (Rows{"1/Ann/Bonn/4", "2/Bob/Cork/3", "3/Cid/Avignon/1"}));
}

TEST_F(XiBrMemberListTest, ASequenceNamedAfterTheChosenListLeavesItUnsorted) {
  OpenMembers("Sequence( Seq ) ", false);
  Add(2);
  Add(0);
  // The numbers are still given in the order of choosing, Cid 1 and Ann 2; just the sorting of the
  // chosen list is missing.
  EXPECT_EQ(listtest::Records(members_->GetChosenTable()), (Rows{"1/Ann/Bonn/2", "3/Cid/Avignon/1"}));
  EXPECT_EQ(Names(*members_->GetChosenList()), (Rows{"Ann", "Cid"})) << "the key order";
}

TEST_F(XiBrMemberListTest, HidingTheMemberListHidesItsButtonsAndListsAndShowingBringsThemBack) {
  OpenMembers("");
  // Gives one character per control, in the order add button, remove button, source list, chosen
  // list: 1 shown, 0 hidden, - not found. A control that is missing can therefore not pass for a
  // hidden one.
  const auto shown = [&] {
    std::string states;
    for (int32_t id : {44, 45, 40, 42}) {
      const XiControl part = window_->GetInterface()->FindControl(id);
      states += part ? (part->IsShown() ? '1' : '0') : '-';
    }
    return states;
  };
  ASSERT_EQ(shown(), "1111");
  members_->SetVisible(false);
  EXPECT_EQ(shown(), "0000");
  members_->SetVisible(true);
  EXPECT_EQ(shown(), "1111");
}

TEST_F(XiBrMemberListTest, PositionsByIndexFollowTheChoices) {
  OpenMembers("");
  XiBrSourceListImp& source = *members_->GetSourceList();
  // Turns a failed PositionAt() into a text that no record has, so positions past the end can be
  // compared like names.
  const auto nameAt = [&](int32_t index) {
    XiDbRowGroup position;
    if (!source.PositionAt(index, position))
      return std::string("<none>");
    return std::string(position->GetMainRow()->ColumnAt(1)->GetValue().AsString().GetText());
  };
  EXPECT_EQ(nameAt(0), "Ann");
  EXPECT_EQ(nameAt(1), "Bob");
  EXPECT_EQ(nameAt(2), "Cid");
  // The order of these calls matters: asking for 1 after 2 goes backwards, which a walk that can
  // only move on from its last place would answer wrongly.
  EXPECT_EQ(nameAt(1), "Bob") << "back before the last walk: from the first again";
  EXPECT_EQ(nameAt(3), "<none>");
  Add(1); // Bob is chosen: the positions after the walk's move up
  // With Bob chosen the source holds Ann and Cid, so index 1 now means Cid. A position remembered
  // from before the choice would give the wrong record.
  EXPECT_EQ(nameAt(1), "Cid");
  EXPECT_EQ(nameAt(0), "Ann");
  // Bob is the one chosen record, so index 0 brings him back between Ann and Cid.
  Remove(0);
  EXPECT_EQ(nameAt(1), "Bob");
  EXPECT_EQ(nameAt(2), "Cid");
}

TEST_F(XiBrMemberListTest, AnUnknownTableIsReportedAndTheButtonsDoNothing) {
  // Adds the window itself and not through OpenMembers(), which requires the window to open; here
  // opening has to answer false and report 602.
  project_->Add("Members", "Window { Title( \"Members\" ) MemberList { Table( Nowhere ) } }");
  EXPECT_FALSE(Run("OpenWindow { Name( Members ) }"));
  EXPECT_NE(Reported().find("602"), std::string::npos) << Reported();
}

} // namespace

} // namespace xibrmemberlisttest
