// Accepted differences: records applied to their saved trees, each changed
// tree written back to its file once, a record applied twice or never found
// reported, and trees that cannot be written kept for another save.
#include "client/browser/actions/tests/ModalBoxSupport.h"
#include "recorder/tests/NodeTreeSupport.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

using nodetreetest::NodeTreeTest;
using nodetreetest::ParseTree;
using nodetreetest::ReadTree;

// The tests drive the recorder through one path: CompareNodes files a numbered record for each
// difference, ReplaceNode applies a record to the saved tree in memory, and SaveReplacements
// writes the changed trees out. The helpers supply both ends of it: a saved tree with a matching
// file on disk, and the numbers to hand to ReplaceNode.
class ReplacementTest : public NodeTreeTest {
protected:
  //! The tree of the text, written into the file and read back from it, as a checkpoint's is.
  XiResNode SavedTree(const std::string& name, const std::string& text) {
    // The file is written first, so tree and file start out equal and a later change to either one
    // shows.
    Write(name, text);
    return ReadTree(Path(name), nodetreetest::StateDefinition());
  }
  std::string Contents(const std::string& name) const {
    // A file that cannot be opened gives a text no test expects, so it cannot pass for an empty
    // file.
    QFile file(QString::fromStdString(Path(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
  }
  //! The NodeInfo numbers of the rows, in order.
  std::vector<int32_t> Records() const {
    std::vector<int32_t> numbers;
    // Error message rows are collected too, so the numbers must be taken before a test provokes a
    // message.
    for (const nodetreetest::ErrorRow& row : ErrorRows())
      numbers.push_back(row.nodeInfo);
    return numbers;
  }
};

TEST_F(ReplacementTest, AcceptedDifferencesOfOneTreeAreWrittenToItsFileOnceAndCompareEqualAfter) {
  StartSuite();
  const std::string text = "Caption( \"old\" )\nItem( \"gone\" )\nWindow {\n Name( \"A\" )\n}\n";
  const XiResNode saved = SavedTree("state.win", text);
  // Window "A" is the same in both trees and must give no record. The new window "B" counts once,
  // although it brings a Name and a Title with it.
  const XiResNode current = ParseTree("Caption( \"new\" )\nWindow {\n Name( \"A\" )\n}\nWindow {\n Name( \"B\" )\n"
                                      " Title( \"t\" )\n}\n");
  ASSERT_TRUE(saved && current);
  recorder_->CompareNodes(saved, current, XiString(), XiString(Path("state.win").c_str()));
  const std::vector<int32_t> records = Records();
  ASSERT_EQ(records.size(), 3U); // the value, the deleted item, the inserted window
  // Applying a record uses it up, so the count falls from 3 to 0. The loop runs over the copied
  // numbers, not over the recorder's own list.
  for (const int32_t record : records)
    recorder_->ReplaceNode(record);
  EXPECT_EQ(recorder_->GetNodeInfoCount(), 0);
  // Three records share one root, so they make a single entry and the file is written a single
  // time.
  ASSERT_EQ(recorder_->GetReplacements().size(), 1U);
  // The pointers are compared: the entry holds the very tree that was passed to CompareNodes, not
  // a copy.
  EXPECT_EQ(recorder_->GetReplacements()[0].root.Get(), saved.Get());
  // The saved tree took the current state in memory; the file is written only by the save.
  EXPECT_STREQ(saved->FindChildById(1572)->GetValue()->ToString().GetText(), "new");
  EXPECT_FALSE(saved->FindChildById(2026));
  EXPECT_EQ(Contents("state.win"), text);
  recorder_->SaveReplacements(true);
  EXPECT_TRUE(recorder_->GetReplacements().empty());
  // Reading the file back checks the text that was written, where the tree in memory would only
  // show the replacement.
  const XiResNode reread = ReadTree(Path("state.win"), nodetreetest::StateDefinition());
  ASSERT_TRUE(reread) << Contents("state.win");
  // Rows of the first comparison stay in the table after their records are applied. Only growth
  // beyond this count would mean a new difference.
  const size_t before = ErrorRows().size();
  recorder_->CompareNodes(reread, current, XiString(), XiString(Path("state.win").c_str()));
  EXPECT_EQ(ErrorRows().size(), before) << Contents("state.win");
  // Nothing is left to write: a second save leaves the file as it is.
  Write("state.win", "Caption( \"by hand\" )\n");
  recorder_->SaveReplacements(true);
  EXPECT_EQ(Contents("state.win"), "Caption( \"by hand\" )\n");
}

TEST_F(ReplacementTest, EachTreeGoesToItsOwnFileAndUnacceptedOnesStay) {
  StartSuite();
  const XiResNode first = SavedTree("first.win", "Caption( \"1\" )\n");
  const XiResNode second = SavedTree("second.win", "Caption( \"2\" )\n");
  const XiResNode third = SavedTree("third.win", "Caption( \"3\" )\n");
  const XiResNode current = ParseTree("Caption( \"now\" )\n");
  ASSERT_TRUE(first && second && third && current);
  // The name passed with each tree is the file its changes will be saved to.
  for (const auto& [tree, name] : {std::pair{first, "first.win"}, std::pair{second, "second.win"},
                                   std::pair{third, "third.win"}})
    recorder_->CompareNodes(tree, current, XiString(), XiString(Path(name).c_str()));
  const std::vector<int32_t> records = Records();
  ASSERT_EQ(records.size(), 3U);
  // Applied in the order second, first, so that entry 0 below must be second.win: the list follows
  // the acceptances, not the comparisons.
  recorder_->ReplaceNode(records[1]);
  recorder_->ReplaceNode(records[0]);
  ASSERT_EQ(recorder_->GetReplacements().size(), 2U);
  EXPECT_STREQ(recorder_->GetReplacements()[0].name.GetText(), Path("second.win").c_str());
  recorder_->SaveReplacements(true);
  for (const char* name : {"first.win", "second.win"}) {
    const XiResNode reread = ReadTree(Path(name), nodetreetest::StateDefinition());
    ASSERT_TRUE(reread) << name;
    EXPECT_STREQ(reread->FindChildById(1572)->GetValue()->ToString().GetText(), "now") << Contents(name);
  }
  // The third tree was compared but its record never applied, so the save leaves its file alone
  // and the record can still be found.
  EXPECT_EQ(Contents("third.win"), "Caption( \"3\" )\n");
  EXPECT_NE(recorder_->FindNodeInfo(records[2]), nullptr);
}

TEST_F(ReplacementTest, SavingWithoutWritingDropsTheChangedTreesAndWritesNothingLater) {
  StartSuite();
  const XiResNode saved = SavedTree("state.win", "Caption( \"old\" )\n");
  ASSERT_TRUE(saved);
  recorder_->CompareNodes(saved, ParseTree("Caption( \"new\" )\n"), XiString(), XiString(Path("state.win").c_str()));
  ASSERT_EQ(Records().size(), 1U);
  recorder_->ReplaceNode(Records()[0]);
  recorder_->SaveReplacements(false);
  EXPECT_TRUE(recorder_->GetReplacements().empty());
  // The second save asks for writing. The file would change here if the first one had merely put
  // the tree off instead of dropping it.
  recorder_->SaveReplacements(true);
  EXPECT_EQ(Contents("state.win"), "Caption( \"old\" )\n");
}

TEST_F(ReplacementTest, ARecordAppliedTwiceOrUnknownIsReportedUnattendedAsAReplayError) {
  StartSuite();
  const XiResNode saved = SavedTree("state.win", "Item( \"gone\" )\n");
  ASSERT_TRUE(saved);
  // Comparing with an empty tree leaves one difference, the deleted item.
  recorder_->CompareNodes(saved, ParseTree(""), XiString(), XiString(Path("state.win").c_str()));
  ASSERT_EQ(Records().size(), 1U);
  const int32_t record = Records()[0];
  // This has to come before the refused calls: attended, an unknown record opens a modal box
  // instead of adding a row.
  recorder_->SetUnattended(true);
  recorder_->ReplaceNode(record);
  EXPECT_EQ(saved->ChildCount(), 0);
  recorder_->ReplaceNode(record);
  // The call before names a record already used up, this one a number never given out. Both must
  // be refused in the same way.
  recorder_->ReplaceNode(record + 100);
  const std::vector<nodetreetest::ErrorRow> rows = ErrorRows();
  // Row 0 is the difference itself, which outlives its record; rows 1 and 2 are the two refusals.
  // The loop therefore starts at 1.
  ASSERT_EQ(rows.size(), 3U);
  for (size_t at = 1; at < rows.size(); ++at) {
    EXPECT_EQ(rows[at].type, XiBrTestRecorderImp::kErrorMessage);
    EXPECT_NE(rows[at].message.find("not known"), std::string::npos) << rows[at].message;
  }
  EXPECT_EQ(recorder_->GetReplacements().size(), 1U); // the refused calls change nothing
}

TEST_F(ReplacementTest, AttendedAnUnknownRecordIsShownAsANote) {
  StartSuite();
  std::string shown;
  // The handler is set up before ReplaceNode because the box is modal: the call returns only once
  // the box is closed. If the text field is not found, shown stays empty and the check below
  // fails.
  bractiontest::OnNextModal([&shown](QWidget* box) {
    if (auto* text = box->findChild<QPlainTextEdit*>(QStringLiteral("1002")))
      shown = text->toPlainText().toStdString();
    // Return closes the box, which lets ReplaceNode come back. The key goes to the focused child,
    // or to the box itself when no child has the focus.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    (void)QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
  });
  // No comparison has run in this test, so no number can be known.
  recorder_->ReplaceNode(7);
  EXPECT_NE(shown.find("not known"), std::string::npos) << shown;
  // Attended, the message goes to the box alone and leaves no row.
  EXPECT_TRUE(ErrorRows().empty());
}

TEST_F(ReplacementTest, ATreeThatCannotBeWrittenIsReportedAndKeptForAnotherSave) {
  StartSuite();
  const XiResNode saved = SavedTree("state.win", "Caption( \"old\" )\n");
  ASSERT_TRUE(saved);
  // The tree is read from one path and saved to another. The missing folder makes the write fail
  // while the comparison still works.
  const std::string unreachable = Path("no such folder/state.win");
  recorder_->CompareNodes(saved, ParseTree("Caption( \"new\" )\n"), XiString(), XiString(unreachable.c_str()));
  ASSERT_EQ(Records().size(), 1U);
  recorder_->ReplaceNode(Records()[0]);
  recorder_->SetUnattended(true);
  recorder_->SaveReplacements(true);
  ASSERT_EQ(recorder_->GetReplacements().size(), 1U);
  const std::vector<nodetreetest::ErrorRow> rows = ErrorRows();
  // One row for the difference and one for the failed write, whose message must name the path.
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[1].type, XiBrTestRecorderImp::kErrorMessage);
  EXPECT_NE(rows[1].message.find(unreachable), std::string::npos) << rows[1].message;
  // Once the folder exists the kept tree is written.
  ASSERT_TRUE(QDir(folder_.path()).mkdir("no such folder"));
  // ReplaceNode is not called again: the entry kept from the failed save is enough for the retry.
  recorder_->SaveReplacements(true);
  EXPECT_TRUE(recorder_->GetReplacements().empty());
  const XiResNode reread = ReadTree(unreachable, nodetreetest::StateDefinition());
  ASSERT_TRUE(reread);
  EXPECT_STREQ(reread->FindChildById(1572)->GetValue()->ToString().GetText(), "new");
}

TEST_F(ReplacementTest, APlaybackDropsTheRecordsAndTreesOfTheLastOneAndItsNumbersNameNothingAfter) {
  StartSuite();
  const XiResNode saved = SavedTree("state.win", "Caption( \"old\" )\nItem( \"gone\" )\n");
  ASSERT_TRUE(saved);
  recorder_->CompareNodes(saved, ParseTree("Caption( \"new\" )\n"), XiString(), XiString(Path("state.win").c_str()));
  const std::vector<int32_t> records = Records();
  ASSERT_EQ(records.size(), 2U);
  // Only the first of two records is applied, so the playback finds both kinds of leftovers: one
  // open record and one changed tree not yet saved.
  recorder_->ReplaceNode(records[0]);
  ASSERT_EQ(recorder_->GetReplacements().size(), 1U);
  const XiBrTestTable& cycles = recorder_->GetTables().cycles;
  // A copy of the current cycle row with its references set to "None" gives StartPlayback nothing
  // to play.
  const XiDbRow none = cycles.NewRowLike(*cycles.Row());
  for (int32_t column : {XiBrTestSuiteTables::kCycleTestItemID, XiBrTestSuiteTables::kCycleTestCycleID,
                         XiBrTestSuiteTables::kCycleTestClassID, XiBrTestSuiteTables::kCycleApplicationID,
                         XiBrTestSuiteTables::kCycleBuildID})
    ASSERT_TRUE(cycles.Set(*none, column, "None"));
  // The playback is refused, yet the old records and trees are gone afterwards: the clearing does
  // not depend on a successful start.
  EXPECT_FALSE(recorder_->StartPlayback(*none));
  EXPECT_EQ(recorder_->GetNodeInfoCount(), 0);
  EXPECT_TRUE(recorder_->GetReplacements().empty());
  // A new difference takes a number of its own: the old row's number stays unknown.
  recorder_->CompareNodes(saved, ParseTree("Caption( \"newer\" )\nItem( \"gone\" )\n"), XiString(),
                          XiString(Path("state.win").c_str()));
  // The saved tree still carries the accepted "new" in memory and still has its item, so comparing
  // it with "newer" differs in the caption alone. A count of 1 also shows that the two old rows
  // were cleared.
  ASSERT_EQ(Records().size(), 1U);
  EXPECT_EQ(recorder_->FindNodeInfo(records[1]), nullptr);
  EXPECT_NE(Records()[0], records[1]);
  recorder_->SaveReplacements(true);
  // The accepted caption lives on in memory only. Its entry was dropped before any save, so the
  // file keeps the original text.
  EXPECT_EQ(Contents("state.win"), "Caption( \"old\" )\nItem( \"gone\" )\n");
}

} // namespace
