/*
 * Drives the edit buffer's change history and checks the text, the group counts and the calls made
 * to a recording editor. Edits made between BeginChangeGroup and EndChangeGroup are filed as one
 * group, and Undo and Redo step over whole groups. Saving marks a position in that history, and
 * the modified flag tells whether the undo position has left it. Where a text is loaded first,
 * Reset follows, so that the history starts empty and group indexes count from the test's own
 * actions. The last test leaves the buffer out and feeds changes straight to a group to pin down
 * the joining rule.
 */
#include "editor/XiEditBuffer.h"

#include "editor/tests/EditBufferTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace XiEditUndoTest {

using edittest::TextOf;
using Operation = XiEditChangeImp::Operation;

class EditUndoTest : public ::testing::Test {
protected:
  EditUndoTest() : buffer(new XiEditBufferImp()) {
    buffer->Reset();
    buffer->SetEditor(&editor);
  }
  // Detaches the recorder before the members are destroyed, so that the buffer is not left with a
  // pointer to an editor that is gone.
  ~EditUndoTest() override { buffer->SetEditor(nullptr); }

  // One user action: a group around the edit.
  template <class Edit>
  void Action(Edit edit) {
    // An ASSERT that fails inside the edit returns from the lambda only, so the group is still
    // closed and the depth goes back to what it was.
    buffer->BeginChangeGroup();
    edit();
    buffer->EndChangeGroup();
  }
  // Files one group per character. The position grows with the index, so "abc" at 0 is inserted at
  // 0, 1 and 2 and can be undone letter by letter.
  void Type(const std::string& text, int32_t position) {
    for (size_t index = 0; index < text.size(); ++index)
      Action([&] { ASSERT_TRUE(buffer->InsertChar(text[index], position + static_cast<int32_t>(index))); });
  }
  // The written text is dropped; what the tests need is the side effect that the present undo
  // position becomes the saved one.
  void Save() {
    std::ostringstream stream;
    ASSERT_TRUE(buffer->SaveFile(stream));
  }

  edittest::RecordingEditor editor;
  XiEditBuffer buffer;
};

TEST_F(EditUndoTest, EachTypedCharacterIsAGroupUndoneAndRedoneWithTheCaret) {
  Type("abc", 0);
  EXPECT_EQ(buffer->GetGroupCount(), 3);
  ASSERT_TRUE(buffer->Undo());
  EXPECT_EQ(TextOf(*buffer), "ab");
  // The calls were not cleared after the typing, so the exact match also shows that InsertChar
  // reported nothing. The caret goes to 2, where the "c" was taken out; the redo puts it at 3,
  // behind the letter.
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"layout", "caret 2", "repaint"}));
  editor.calls.clear();
  ASSERT_TRUE(buffer->Redo());
  EXPECT_EQ(TextOf(*buffer), "abc");
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"layout", "caret 3", "repaint"}));
  EXPECT_EQ(buffer->GetAddUsed(), 3); // redone from the add buffer, nothing written again
  edittest::ExpectSoundLists(*buffer);
}

TEST_F(EditUndoTest, TypingInOneActionIsOneChange) {
  // Each insert starts where the last one ended, both in the document and in the add buffer, so
  // the four join into one change of length 4.
  Action([&] {
    for (int32_t index = 0; index < 4; ++index)
      ASSERT_TRUE(buffer->InsertChar("wxyz"[index], index));
  });
  ASSERT_EQ(buffer->GetGroupCount(), 1);
  const XiEditChangeGroup& group = buffer->GetGroup(0);
  ASSERT_EQ(group->Count(), 1);
  EXPECT_EQ(group->ChangeAt(0)->GetLength(), 4);
  ASSERT_TRUE(buffer->Undo());
  EXPECT_EQ(TextOf(*buffer), "");
}

TEST_F(EditUndoTest, UndoingADeletionOverTwoTextsRestoresTheirOrder) {
  ASSERT_TRUE(edittest::Load(*buffer, "stored"));
  buffer->Reset();
  Action([&] { ASSERT_TRUE(buffer->InsertText(XiString("ADD"), 6, false)); });
  Action([&] { ASSERT_TRUE(buffer->Delete(4, 4, true)); }); // "ed" of the stored text, "AD" added
  EXPECT_EQ(TextOf(*buffer), "storD");
  const XiEditChangeGroup& group = buffer->GetGroup(1);
  // The deleted stretch crosses from the stored text into the add buffer, and one change can name
  // only one of them. Both are at position 4, because "AD" moves up to 4 once "ed" is gone.
  ASSERT_EQ(group->Count(), 2);
  EXPECT_EQ(group->ChangeAt(0)->GetKind(), XiEditKind::Stored);
  EXPECT_EQ(group->ChangeAt(1)->GetKind(), XiEditKind::Added);
  EXPECT_EQ(group->ChangeAt(0)->GetPosition(), 4);
  EXPECT_EQ(group->ChangeAt(1)->GetPosition(), 4);
  // Undo has to take the changes backwards: "AD" at 4 gives "storADD", then "ed" at 4 gives
  // "storedADD". In recorded order the result would be "storADedD".
  ASSERT_TRUE(buffer->Undo());
  EXPECT_EQ(TextOf(*buffer), "storedADD");
  EXPECT_EQ(editor.calls.at(1), "caret 6"); // behind the first re-inserted stretch
  ASSERT_TRUE(buffer->Redo());
  EXPECT_EQ(TextOf(*buffer), "storD");
  edittest::ExpectSoundLists(*buffer);
}

TEST_F(EditUndoTest, DeletingForwardAndBackwardOverOneStretchIsOneChange) {
  ASSERT_TRUE(edittest::Load(*buffer, "0123456789"));
  buffer->Reset();
  // The deletions take "5", "6", "4" and "3". The forward one extends the change at its end, the
  // backspaces move its start down from 5 to 3, which leaves position 3, offset 3 and length 4.
  Action([&] {
    ASSERT_TRUE(buffer->Delete(5, 1, true)); // forward delete, twice
    ASSERT_TRUE(buffer->Delete(5, 1, true));
    ASSERT_TRUE(buffer->Delete(4, 1, true)); // backspace, twice
    ASSERT_TRUE(buffer->Delete(3, 1, true));
  });
  EXPECT_EQ(TextOf(*buffer), "012789");
  const XiEditChangeGroup& group = buffer->GetGroup(0);
  ASSERT_EQ(group->Count(), 1);
  EXPECT_EQ(group->ChangeAt(0)->GetOperation(), Operation::Delete);
  EXPECT_EQ(group->ChangeAt(0)->GetPosition(), 3);
  EXPECT_EQ(group->ChangeAt(0)->GetOffset(), 3);
  EXPECT_EQ(group->ChangeAt(0)->GetLength(), 4);
  ASSERT_TRUE(buffer->Undo());
  EXPECT_EQ(TextOf(*buffer), "0123456789");
}

// Replacing every "a" by "b" in one action (a replace-all): a deletion and an
// insert per place. Adjacent places continue the first insert in the document
// and in the add buffer, but with a deletion between them they stay separate
// changes, so that undo takes each back in its own place.
struct Replacement {
  // Used as the suffix of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* text;
  // Places in the original text. They stay right during the loop because each step takes out one
  // character and puts one in.
  std::vector<int32_t> positions;
  const char* replaced;
};

const Replacement kReplacements[] = {
    {"adjacent", "xaay", {1, 2}, "xbby"},
    {"separate", "a--a", {0, 3}, "b--b"},
    {"three_in_a_row", "aaa", {0, 1, 2}, "bbb"},
};

class EditUndoReplaceTest : public EditUndoTest, public ::testing::WithParamInterface<Replacement> {};

TEST_P(EditUndoReplaceTest, UndoesEachReplacementInItsPlace) {
  const Replacement& replacement = GetParam();
  ASSERT_TRUE(edittest::Load(*buffer, replacement.text));
  buffer->Reset();
  Action([&] {
    for (int32_t position : replacement.positions) {
      ASSERT_TRUE(buffer->Delete(position, 1, true));
      ASSERT_TRUE(buffer->InsertText(XiString("b"), position, true));
    }
  });
  EXPECT_EQ(TextOf(*buffer), replacement.replaced);
  const XiEditChangeGroup& group = buffer->GetGroup(0);
  // Counts the insert changes, each comparison adding 0 or 1. For "aaa" three are expected; had
  // the adjacent inserts been joined over the deletions between them, there would be one.
  size_t inserts = 0;
  for (int32_t index = 0; index < group->Count(); ++index)
    inserts += group->ChangeAt(index)->GetOperation() == Operation::Insert;
  EXPECT_EQ(inserts, replacement.positions.size());
  ASSERT_TRUE(buffer->Undo());
  EXPECT_EQ(TextOf(*buffer), replacement.text);
  ASSERT_TRUE(buffer->Redo());
  EXPECT_EQ(TextOf(*buffer), replacement.replaced);
}

INSTANTIATE_TEST_SUITE_P(ReplaceAll, EditUndoReplaceTest, ::testing::ValuesIn(kReplacements),
                         [](const auto& info) { return std::string(info.param.name); });

// The depth runs 1, 2, 1, 0, and the group is filed only when it gets back to 0. One undo
// therefore takes back both "a" and "bc".
TEST_F(EditUndoTest, NestedGroupsFoldIntoTheOutermost) {
  buffer->BeginChangeGroup();
  ASSERT_TRUE(buffer->InsertChar('a', 0));
  buffer->BeginChangeGroup();
  ASSERT_TRUE(buffer->InsertText(XiString("bc"), 1, true));
  buffer->EndChangeGroup();
  EXPECT_EQ(buffer->GetGroupCount(), 0);
  EXPECT_EQ(buffer->GetGroupDepth(), 1);
  EXPECT_FALSE(buffer->Undo()); // not while a group is recorded
  buffer->EndChangeGroup();
  EXPECT_EQ(buffer->GetGroupCount(), 1);
  buffer->EndChangeGroup(); // unbalanced: nothing
  EXPECT_EQ(buffer->GetGroupDepth(), 0);
  ASSERT_TRUE(buffer->Undo());
  EXPECT_EQ(TextOf(*buffer), "");
}

TEST_F(EditUndoTest, AnEditWithoutAGroupIsAGroupOfItsOwn) {
  ASSERT_TRUE(buffer->InsertText(XiString("one"), 0, false));
  ASSERT_TRUE(buffer->Delete(0, 1, true));
  // The text is "ne!" here with two groups filed. The undo puts the "o" back at 0 and leaves the
  // unrecorded "!" standing, which gives "one!".
  ASSERT_TRUE(buffer->AppendText(XiString("!"))); // records only inside a group
  EXPECT_EQ(buffer->GetGroupCount(), 2);
  ASSERT_TRUE(buffer->Undo());
  EXPECT_EQ(TextOf(*buffer), "one!");
}

TEST_F(EditUndoTest, AGroupWithoutChangesKeepsTheHistory) {
  Type("ab", 0);
  ASSERT_TRUE(buffer->Undo());
  Action([] {});
  // Deleting nothing succeeds but records no change. An empty group must not be filed, since
  // filing one would cut off the undone "b" that the redo below needs.
  Action([&] { ASSERT_TRUE(buffer->Delete(1, 0, true)); });
  EXPECT_EQ(buffer->GetGroupCount(), 2);
  ASSERT_TRUE(buffer->Redo()); // the redo history is still there
  EXPECT_EQ(TextOf(*buffer), "ab");
}

TEST_F(EditUndoTest, UndoAndRedoAtTheEndsOfTheHistoryChangeNothing) {
  EXPECT_FALSE(buffer->Undo());
  Type("a", 0);
  EXPECT_FALSE(buffer->Redo());
  editor.calls.clear();
  ASSERT_TRUE(buffer->Undo());
  EXPECT_FALSE(buffer->Undo());
  // Three calls are those of the one undo that worked; the refused one must not reach the editor.
  EXPECT_EQ(editor.calls.size(), 3u);
  EXPECT_EQ(TextOf(*buffer), "");
}

TEST_F(EditUndoTest, UndoingBackToTheSavedStateClearsTheModifiedFlag) {
  Type("ab", 0);
  Save();
  Type("c", 2);
  EXPECT_TRUE(buffer->IsModified());
  ASSERT_TRUE(buffer->Undo());
  EXPECT_FALSE(buffer->IsModified());
  ASSERT_TRUE(buffer->Undo());
  EXPECT_TRUE(buffer->IsModified());
  ASSERT_TRUE(buffer->Redo());
  EXPECT_FALSE(buffer->IsModified());
  // Back to the loaded state.
  ASSERT_TRUE(buffer->Undo());
  // The undo position is 0 now, but the save was made at 2, so the empty text counts as modified.
  ASSERT_TRUE(buffer->Undo());
  EXPECT_TRUE(buffer->IsModified());
}

TEST_F(EditUndoTest, AnEditAfterUndoingPastTheSaveMakesTheSavedStateUnreachable) {
  Type("abc", 0);
  Save();
  EXPECT_EQ(buffer->GetSavedPosition(), 3);
  ASSERT_TRUE(buffer->Undo());
  ASSERT_TRUE(buffer->Undo());
  // Two undos brought the position from 3 to 1. The new edit drops the groups of "b" and "c", and
  // the saved position 3 goes with them, leaving the groups of "a" and "x".
  Type("x", 1);
  EXPECT_EQ(buffer->GetSavedPosition(), -1);
  EXPECT_EQ(buffer->GetGroupCount(), 2);
  // Both loops end when the call returns false at the end of the history. Every position in
  // between must count as modified, as none matches the file.
  while (buffer->Undo())
    EXPECT_TRUE(buffer->IsModified());
  while (buffer->Redo())
    EXPECT_TRUE(buffer->IsModified());
}

TEST_F(EditUndoTest, ResetEmptiesTheHistory) {
  Type("ab", 0);
  buffer->BeginChangeGroup();
  // Called with a group still open, so the reset has to drop the open group and its depth as well
  // as the filed ones.
  buffer->Reset();
  EXPECT_EQ(buffer->GetGroupCount(), 0);
  EXPECT_EQ(buffer->GetGroupDepth(), 0);
  EXPECT_FALSE(buffer->GetOpenGroup());
  EXPECT_EQ(buffer->GetUndoPosition(), 0);
  EXPECT_EQ(buffer->GetSavedPosition(), 0);
  EXPECT_FALSE(buffer->IsModified());
  EXPECT_EQ(TextOf(*buffer), "ab"); // the descriptors stay
}

TEST_F(EditUndoTest, UndoReachesEveryList) {
  ASSERT_TRUE(edittest::Load(*buffer, "base"));
  buffer->Reset();
  ASSERT_TRUE(buffer->SelectDescriptorList(1, XiString("other")));
  Action([&] { ASSERT_TRUE(buffer->InsertText(XiString("XY"), 2, false)); });
  Action([&] { ASSERT_TRUE(buffer->Delete(0, 3, true)); });
  // The edits made "baXYse" and then "Yse" while list 1 was selected. List 0 is checked after both
  // undos and again after a redo, which must change it too although it was not selected during the
  // edits.
  ASSERT_TRUE(buffer->Undo());
  ASSERT_TRUE(buffer->Undo());
  EXPECT_EQ(TextOf(*buffer), "base");
  ASSERT_TRUE(buffer->SelectDescriptorList(0, XiString("")));
  EXPECT_EQ(TextOf(*buffer), "base");
  ASSERT_TRUE(buffer->Redo());
  EXPECT_EQ(TextOf(*buffer), "baXYse");
  edittest::ExpectSoundLists(*buffer);
}

TEST(EditChangeTest, ChangesJoinOnlyWhenTheyContinueOneAnother) {
  struct Case {
    Operation operation;
    int32_t position, length, offset;
    XiEditKind kind;
    bool joins;
  };
  // The last filed change: an insert of 3 at position 10 from add-buffer offset 20,
  // or a deletion of 3 at position 10 of add-buffer offset 20.
  const Case cases[] = {
      {Operation::Insert, 13, 2, 23, XiEditKind::Added, true},   // typing on
      {Operation::Insert, 12, 2, 23, XiEditKind::Added, false},  // elsewhere in the document
      {Operation::Insert, 13, 2, 24, XiEditKind::Added, false},  // elsewhere in the add buffer
      {Operation::Insert, 13, 2, 23, XiEditKind::Stored, false}, // the other text
      {Operation::Delete, 13, 2, 23, XiEditKind::Added, false},  // the other operation
  };
  // A deletion joins in two ways: at the same position with the offset right behind the stretch
  // (20 + 3 = 23), or ending where the stretch begins (8 + 2 = 10 and 18 + 2 = 20). The last two
  // rows each break one half of the rule: 17 + 2 is 19, and position 11 is not 10.
  const Case deletions[] = {
      {Operation::Delete, 10, 2, 23, XiEditKind::Added, true},  // forward delete
      {Operation::Delete, 8, 2, 18, XiEditKind::Added, true},   // backspace
      {Operation::Delete, 8, 2, 17, XiEditKind::Added, false},
      {Operation::Delete, 11, 2, 23, XiEditKind::Added, false},
  };
  for (const Case& next : cases) {
    XiEditChangeGroup group(new XiEditChangeGroupImp());
    group->AddChange(XiEditChange(new XiEditChangeImp(Operation::Insert, 10, 3, XiEditKind::Added, 20)));
    group->AddChange(XiEditChange(new XiEditChangeImp(next.operation, next.position, next.length, next.kind, next.offset)));
    EXPECT_EQ(group->Count(), next.joins ? 1 : 2) << next.position << " " << next.offset;
    if (next.joins) {
      EXPECT_EQ(group->ChangeAt(0)->GetLength(), 5);
    }
  }
  for (const Case& next : deletions) {
    XiEditChangeGroup group(new XiEditChangeGroupImp());
    group->AddChange(XiEditChange(new XiEditChangeImp(Operation::Delete, 10, 3, XiEditKind::Added, 20)));
    group->AddChange(XiEditChange(new XiEditChangeImp(next.operation, next.position, next.length, next.kind, next.offset)));
    ASSERT_EQ(group->Count(), next.joins ? 1 : 2) << next.position << " " << next.offset;
    if (!next.joins)
      continue;
    EXPECT_EQ(group->ChangeAt(0)->GetLength(), 5);
    // Only a backspace moves the start of the joined change; a forward delete keeps 10 and 20 and
    // just makes it longer.
    EXPECT_EQ(group->ChangeAt(0)->GetPosition(), next.position < 10 ? 8 : 10);
    EXPECT_EQ(group->ChangeAt(0)->GetOffset(), next.position < 10 ? 18 : 20);
  }
}

} // namespace XiEditUndoTest
