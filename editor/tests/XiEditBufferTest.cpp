/*
 * Checks an edit buffer that spells its document as a linked list of descriptors, each naming a
 * stretch of the stored text or of the add buffer. Loading fills the stored text; insertions
 * append bytes to the add buffer and link or extend a descriptor, while deletions only trim or
 * unlink, so the history can still name the old bytes. The tests look at both sides: the text read
 * back and the exact pieces, run and notices behind it. Several descriptor lists can spell the
 * same document, and edits must reach all of them. Files, streams, clients and the level generator
 * are tested towards the end.
 */
#include "editor/XiEditBuffer.h"

#include "core/XiError.h"
#include "editor/tests/EditBufferTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace XiEditBufferTest {

using namespace std::string_literals;

using edittest::Piece;
using edittest::PiecesOf;
using edittest::TextOf;

class EditBufferTest : public ::testing::Test {
protected:
  // Reset() gives the buffer its first list, so a test can insert without loading anything.
  EditBufferTest() : handle(buffer = new edittest::RecordingBuffer()) { buffer->Reset(); }

  // Valid only while a list is selected: after the current list is removed, GetCurrentList() is
  // null until another is selected.
  XiDescriptorListInfo& List() { return *buffer->GetCurrentList(); }
  std::vector<Piece> Pieces() { return PiecesOf(List()); }
  // Compares the text and its length, then has the helper check the lists themselves, so a wrong
  // link shows even where the text reads right.
  void Expect(const std::string& text) {
    EXPECT_EQ(TextOf(*buffer), text);
    EXPECT_EQ(buffer->GetLength(), static_cast<int32_t>(text.size()));
    edittest::ExpectSoundLists(*buffer);
  }

  edittest::RecordingBuffer* buffer;
  XiEditBuffer handle;
};

TEST_F(EditBufferTest, AnEmptyBufferHasOnlyTheHead) {
  EXPECT_EQ(buffer->GetLength(), 0);
  EXPECT_EQ(buffer->CountNewlines(), 0);
  EXPECT_EQ(buffer->GetText(0, 0), "");
  EXPECT_EQ(List().GetFirst(), nullptr);
  EXPECT_EQ(buffer->GetCurrentListName(), "");
  EXPECT_FALSE(buffer->IsModified());
  EXPECT_EQ(buffer->GetAddCapacity(), 1000);
}

TEST_F(EditBufferTest, TypingAtOnePlaceExtendsOneRun) {
  ASSERT_TRUE(Load(*buffer, "hello world"));
  // Each position is the run's end at that moment, 5, 6 and 7, which is what lets the three
  // characters share one descriptor.
  for (int32_t index = 0; index < 3; ++index)
    ASSERT_TRUE(buffer->InsertChar("abc"[index], 5 + index));
  Expect("helloabc world");
  // The stored text cut in two with the run between them.
  EXPECT_EQ(Pieces(), (std::vector<Piece>{{XiEditKind::Stored, 0, 5}, {XiEditKind::Added, 0, 3}, {XiEditKind::Stored, 5, 6}}));
  EXPECT_EQ(buffer->GetInsertionRun(), List().GetFirst()->GetNext());
  EXPECT_EQ(List().GetRunStart(), 5);
  // Typing elsewhere starts a new run behind the used add buffer.
  ASSERT_TRUE(buffer->InsertChar('Z', 0));
  Expect("Zhelloabc world");
  EXPECT_EQ(Pieces().front(), (Piece{XiEditKind::Added, 3, 1}));
  EXPECT_EQ(buffer->GetAddUsed(), 4);
  EXPECT_TRUE(buffer->IsModified());
}

TEST_F(EditBufferTest, EachInsertionNamesTheDescriptorsAroundIt) {
  ASSERT_TRUE(Load(*buffer, "abcdef"));
  XiEditDescriptor* stored = List().GetFirst();
  ASSERT_TRUE(buffer->InsertChar('x', 2)); // inside the stored descriptor
  ASSERT_EQ(buffer->notices.size(), 1u);
  XiEditDescriptor* front = List().GetFirst();
  EXPECT_EQ(buffer->notices[0].first, front);
  // The position is where the first named descriptor starts, not where the character went: 0 here,
  // although 'x' was inserted at 2.
  EXPECT_EQ(buffer->notices[0].position, 0);
  EXPECT_EQ(buffer->notices[0].last, stored); // the old object keeps the back part
  EXPECT_EQ(stored->GetOffset(), 2);
  ASSERT_TRUE(buffer->InsertChar('y', 3)); // continuing the run
  XiEditDescriptor* run = buffer->GetInsertionRun();
  // 'x' fills position 2, so 3 is the run's end. Nothing is cut, and the run is named on both
  // sides with its own start.
  EXPECT_EQ(buffer->notices[1].first, run);
  EXPECT_EQ(buffer->notices[1].position, 2);
  EXPECT_EQ(buffer->notices[1].last, run);
  ASSERT_TRUE(buffer->InsertChar('z', 8)); // at the end
  EXPECT_EQ(buffer->notices[2].first, buffer->GetInsertionRun());
  EXPECT_EQ(buffer->notices[2].position, 8);
  Expect("abxycdefz");
}

TEST_F(EditBufferTest, DescriptorsPointAtTheirTextAndKnowWhenItIsBlank) {
  ASSERT_TRUE(Load(*buffer, " \t\r\n"));
  const XiEditDescriptor* stored = List().GetFirst();
  EXPECT_EQ(stored->GetTextPointer(*buffer), buffer->TextOf(XiEditKind::Stored));
  // Space, tab, carriage return and line feed all count as blank.
  EXPECT_TRUE(stored->IsBlank(*buffer));
  ASSERT_TRUE(buffer->InsertText(XiString("a b"), 4, false));
  const XiEditDescriptor* added = stored->GetNext();
  // The pointer leads into the buffer's text, so the length has to be given with it.
  EXPECT_EQ(std::string(added->GetTextPointer(*buffer), 3), "a b");
  EXPECT_FALSE(added->IsBlank(*buffer));
  EXPECT_EQ(added->GetForeColor(), XiEditDescriptor::kColorNotSet);
  EXPECT_FALSE(added->HasBackColor());
  EXPECT_FALSE(added->IsEmphasized());
}

TEST_F(EditBufferTest, InsertingAtTheEndAndIntoAnEmptyBufferLinksTheRun) {
  ASSERT_TRUE(buffer->InsertText(XiString("ab"), 0, false));
  EXPECT_EQ(List().GetFirst(), buffer->GetInsertionRun());
  ASSERT_TRUE(Load(*buffer, "xyz"));
  ASSERT_TRUE(buffer->InsertText(XiString("12"), 3, false));
  Expect("xyz12");
  // The added piece has offset 0 again although "ab" was typed before the load: loading starts the
  // add buffer anew.
  EXPECT_EQ(Pieces(), (std::vector<Piece>{{XiEditKind::Stored, 0, 3}, {XiEditKind::Added, 0, 2}}));
  // A separate text never continues the run.
  ASSERT_TRUE(buffer->InsertText(XiString("3"), 5, true));
  EXPECT_EQ(Pieces().size(), 3u);
  ASSERT_TRUE(buffer->AppendText(XiString("4")));
  Expect("xyz1234");
  EXPECT_EQ(Pieces().size(), 4u);
}

TEST_F(EditBufferTest, ADeletionAcrossDescriptorsTrimsBothEndsAndRemovesTheMiddle) {
  ASSERT_TRUE(Load(*buffer, "0123456789"));
  ASSERT_TRUE(buffer->InsertText(XiString("AB"), 3, false));
  ASSERT_TRUE(buffer->InsertText(XiString("CD"), 8, true));
  Expect("012AB345CD6789");
  buffer->BeginChangeGroup();
  // Takes positions 2 to 11: "2", "AB", "345", "CD" and "67", ten characters from five
  // descriptors, of which the first and last are only trimmed.
  ASSERT_TRUE(buffer->Delete(2, 10, true));
  buffer->EndChangeGroup();
  Expect("0189");
  const XiEditChangeGroup& group = buffer->GetGroup(buffer->GetGroupCount() - 1);
  ASSERT_EQ(group->Count(), 5);
  for (int32_t index = 0; index < group->Count(); ++index) {
    EXPECT_EQ(group->ChangeAt(index)->GetOperation(), XiEditChangeImp::Operation::Delete);
    // All five changes carry position 2, because each removal moves the next stretch up to the
    // same place.
    EXPECT_EQ(group->ChangeAt(index)->GetPosition(), 2);
  }
  EXPECT_EQ(group->ChangeAt(0)->GetKind(), XiEditKind::Stored);
  EXPECT_EQ(group->ChangeAt(0)->GetOffset(), 2);
  EXPECT_EQ(group->ChangeAt(0)->GetLength(), 1);
  EXPECT_EQ(group->ChangeAt(4)->GetOffset(), 6);
  EXPECT_EQ(group->ChangeAt(4)->GetLength(), 2);
}

TEST_F(EditBufferTest, DeletingTheWholeRunKeepsItForTheNextInsertion) {
  ASSERT_TRUE(Load(*buffer, "abcdef"));
  ASSERT_TRUE(buffer->InsertText(XiString("XY"), 2, false));
  XiEditDescriptor* run = buffer->GetInsertionRun();
  ASSERT_TRUE(buffer->Delete(2, 2, false));
  Expect("abcdef");
  // -1 says that the run is not in the text. The descriptor object survives all the same and is
  // linked in again by the next insertion.
  EXPECT_EQ(List().GetRunStart(), -1);
  EXPECT_EQ(buffer->GetInsertionRun(), run);
  EXPECT_EQ(buffer->emptied, 1);
  ASSERT_TRUE(buffer->InsertChar('Q', 5));
  Expect("abcdeQf");
  EXPECT_EQ(buffer->GetInsertionRun(), run);
  EXPECT_EQ(run->GetOffset(), 2); // behind the deleted bytes, which stay as they were
  EXPECT_EQ(List().GetRunStart(), 5);
}

TEST_F(EditBufferTest, TypingOnAfterTheRunLostItsTailNeverOverwritesTheDeletedBytes) {
  ASSERT_TRUE(buffer->InsertText(XiString("abcd"), 0, false));
  ASSERT_TRUE(buffer->Delete(2, 2, true)); // "cd" goes; the history names add-buffer bytes 2 and 3
  // Position 2 is the run's end in the text, but its bytes end at offset 2 while the add buffer is
  // used up to 4. Extending the run in place would write over the 'c' that undo needs, so 'x' goes
  // to byte 4.
  ASSERT_TRUE(buffer->InsertChar('x', 2));
  Expect("abx");
  EXPECT_EQ(std::string(buffer->TextOf(XiEditKind::Added), 5), "abcdx");
  // The first undo takes 'x' out, the second brings "cd" back from bytes 2 and 3.
  ASSERT_TRUE(buffer->Undo());
  ASSERT_TRUE(buffer->Undo());
  Expect("abcd");
}

TEST_F(EditBufferTest, LoadingGivesOneStoredDescriptorOrNone) {
  ASSERT_TRUE(Load(*buffer, ""));
  Expect("");
  // An empty document has no descriptor at all, not one of width 0.
  EXPECT_EQ(List().GetFirst(), nullptr);
  // The s suffix keeps the bytes behind the embedded zero; a plain literal would end the string
  // there.
  const std::string bytes = "line one\r\nline \x80\xE9\xFF two\n\0end"s;
  ASSERT_TRUE(Load(*buffer, bytes));
  Expect(bytes);
  EXPECT_EQ(Pieces(), (std::vector<Piece>{{XiEditKind::Stored, 0, static_cast<int32_t>(bytes.size())}}));
  EXPECT_EQ(buffer->CountNewlines(), 2);
  EXPECT_EQ(buffer->GetChar(8), '\r'); // a carriage return stays a byte of its own
  // Position 16 follows ten bytes of the first line, "line " and 0x80. The cast is needed because
  // a signed char would give a negative value for 0xE9.
  EXPECT_EQ(static_cast<unsigned char>(buffer->GetChar(16)), 0xE9u);
  EXPECT_FALSE(buffer->IsModified());
}

TEST_F(EditBufferTest, LoadingStartsANewAddBufferAndDropsTheOtherListsAndTheHistory) {
  ASSERT_TRUE(buffer->InsertText(XiString(std::string(2500, 'a').c_str()), 0, false));
  EXPECT_EQ(buffer->GetAddCapacity(), 3000);
  ASSERT_TRUE(buffer->SelectDescriptorList(1, XiString("second")));
  ASSERT_TRUE(Load(*buffer, "new"));
  EXPECT_EQ(buffer->GetAddCapacity(), 1000);
  EXPECT_EQ(buffer->GetAddUsed(), 0);
  // Only the list that was current survives the load, at its own index and under its own name;
  // index 0 is left null.
  EXPECT_EQ(buffer->GetList(0), nullptr);
  EXPECT_EQ(buffer->GetCurrentListName(), "second");
  EXPECT_EQ(buffer->GetGroupCount(), 0);
  EXPECT_FALSE(buffer->Undo()); // nothing names stretches of the old texts any more
  Expect("new");
}

TEST_F(EditBufferTest, TheAddBufferGrowsInStepsOfAThousand) {
  ASSERT_TRUE(buffer->InsertText(XiString(std::string(995, 'a').c_str()), 0, false));
  EXPECT_EQ(buffer->GetAddCapacity(), 1000);
  // 995 and 5 fill the thousand exactly, and the buffer has grown already: it does not wait until
  // a byte fails to fit.
  ASSERT_TRUE(buffer->InsertText(XiString("bcdef"), 995, false));
  EXPECT_EQ(buffer->GetAddCapacity(), 2000);
  Expect(std::string(995, 'a') + "bcdef");
}

TEST_F(EditBufferTest, SelectingANewListBuildsItWithAdjacentStretchesJoined) {
  ASSERT_TRUE(Load(*buffer, "abcdef"));
  ASSERT_TRUE(buffer->InsertChar('X', 3));
  // Taking 'X' out does not rejoin the halves: the current list keeps (0, 3) and (3, 3) as two
  // pieces. Only building a list merges them.
  ASSERT_TRUE(buffer->Delete(3, 1, false)); // "abc" and "def" are adjacent stretches again
  EXPECT_EQ(Pieces().size(), 2u);
  ASSERT_TRUE(buffer->SelectDescriptorList(1, XiString("second")));
  EXPECT_EQ(buffer->GetListCount(), 2);
  EXPECT_EQ(buffer->GetCurrentListName(), "second");
  EXPECT_EQ(Pieces(), (std::vector<Piece>{{XiEditKind::Stored, 0, 6}}));
  EXPECT_EQ(List().GetRunStart(), -1);
  // The new list's run starts behind the used byte of the deleted 'X', which the history may still
  // name.
  EXPECT_EQ(buffer->GetInsertionRun()->GetOffset(), 1);
  XiDescriptorListInfo* second = buffer->GetCurrentList();
  // The same index and name select the existing list again, without building another.
  ASSERT_TRUE(buffer->SelectDescriptorList(1, XiString("second")));
  EXPECT_EQ(buffer->GetCurrentList(), second);
  // Edits reach every list.
  ASSERT_TRUE(buffer->InsertText(XiString("12"), 2, false));
  Expect("ab12cdef");
  ASSERT_TRUE(buffer->SelectDescriptorList(0, XiString("")));
  Expect("ab12cdef");
  // Another name at a taken index replaces the list there.
  ASSERT_TRUE(buffer->SelectDescriptorList(1, XiString("third")));
  EXPECT_EQ(buffer->GetCurrentListName(), "third");
  Expect("ab12cdef");
  // An index behind the last makes the table longer; the places skipped on the way hold null.
  ASSERT_TRUE(buffer->SelectDescriptorList(4, XiString("far")));
  EXPECT_EQ(buffer->GetListCount(), 5);
  EXPECT_EQ(buffer->GetList(3), nullptr);
  Expect("ab12cdef");
}

TEST_F(EditBufferTest, RemovingListsLeavesTheOthersAndAnEmptyDocumentAfterTheLast) {
  ASSERT_TRUE(Load(*buffer, "text"));
  ASSERT_TRUE(buffer->SelectDescriptorList(1, XiString("second")));
  // Removing the current list leaves none selected, even though list 0 still exists. Edits are
  // refused and reads come back empty until a list is selected.
  buffer->RemoveDescriptorList(1);
  EXPECT_EQ(buffer->GetCurrentList(), nullptr);
  EXPECT_FALSE(buffer->InsertChar('a', 0)); // no current list: refused
  EXPECT_EQ(buffer->GetText(0, 4), "");
  // An index without a list is ignored.
  buffer->RemoveDescriptorList(7);
  EXPECT_EQ(buffer->GetListCount(), 1);
  ASSERT_TRUE(buffer->SelectDescriptorList(0, XiString("")));
  Expect("text");
  buffer->RemoveDescriptorList(0);
  EXPECT_EQ(buffer->GetLength(), 0);
  // With the last list gone there is nothing to select; Reset() makes the buffer usable again, as
  // the insertion below shows.
  buffer->Reset();
  Expect("");
  ASSERT_TRUE(buffer->InsertChar('a', 0));
  Expect("a");
}

TEST_F(EditBufferTest, CompactJoinsTheCurrentListsStretches) {
  ASSERT_TRUE(buffer->InsertText(XiString("abc"), 0, false));
  ASSERT_TRUE(buffer->InsertText(XiString("def"), 3, true));
  ASSERT_TRUE(buffer->InsertText(XiString("ghi"), 6, true));
  EXPECT_EQ(Pieces().size(), 3u);
  buffer->Compact();
  // The three pieces touch both in the document and in the add buffer, at offsets 0, 3 and 6, so
  // one piece of nine can stand for them.
  EXPECT_EQ(Pieces(), (std::vector<Piece>{{XiEditKind::Added, 0, 9}}));
  Expect("abcdefghi");
  ASSERT_TRUE(buffer->InsertChar('!', 9));
  Expect("abcdefghi!");
}

TEST_F(EditBufferTest, SplitAtCutsTheHoldingDescriptor) {
  ASSERT_TRUE(Load(*buffer, "abcdef"));
  const size_t before = buffer->notices.size();
  XiEditDescriptor* front = buffer->SplitAt(2);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->GetLength(), 2);
  EXPECT_EQ(Pieces(), (std::vector<Piece>{{XiEditKind::Stored, 0, 2}, {XiEditKind::Stored, 2, 4}}));
  // Position 6 is the end of the text, where no descriptor holds a character to cut at.
  EXPECT_EQ(buffer->SplitAt(6), nullptr);
  EXPECT_EQ(buffer->SplitAt(-1), nullptr);
  Expect("abcdef");
  EXPECT_EQ(buffer->notices.size(), before); // nothing notified
}

TEST_F(EditBufferTest, LocateGivesThePredecessorsOfAPosition) {
  ASSERT_TRUE(Load(*buffer, "abc"));
  ASSERT_TRUE(buffer->InsertText(XiString("XY"), 3, false));
  // The record is no descriptor of the document: its link on a level leads to the predecessor on
  // that level, and its width there is the distance from the text's start to that predecessor.
  // Position 4 lies in "XY", so level 0 leads to the stored descriptor.
  XiEditDescriptor* record = buffer->Locate(4);
  ASSERT_NE(record, nullptr);
  XiEditDescriptor* before = record->GetForward(0);
  EXPECT_EQ(before, List().GetFirst());
  EXPECT_EQ(record->GetWidth(0), 0);
  EXPECT_EQ(before->GetNext(), buffer->GetInsertionRun());
  // 0 up to the stored descriptor plus its own width of 3 gives 3, where "XY" begins.
  EXPECT_EQ(record->GetWidth(0) + before->GetWidth(0), 3); // the located descriptor's start
  // At the end of the text the predecessor is the last descriptor, with nothing behind it.
  EXPECT_EQ(buffer->Locate(5)->GetForward(0)->GetNext(), nullptr);
}

TEST_F(EditBufferTest, InsertPieceAtTheRunsStartKeepsTheRunWhereItIs) {
  ASSERT_TRUE(Load(*buffer, "0123456789"));
  ASSERT_TRUE(buffer->InsertText(XiString("abc"), 4, false));
  // Puts the stored "01" in front of the run, whose start moves from 4 to 6. Were the start left
  // at 4, typing at 9 would no longer count as the run's end.
  ASSERT_TRUE(buffer->InsertPiece(4, 2, XiEditKind::Stored, 0));
  Expect("012301abc456789");
  EXPECT_EQ(List().GetRunStart(), 6);
  ASSERT_TRUE(buffer->InsertChar('d', 9)); // typing on at the run's end
  Expect("012301abcd456789");
  // Cuts the run behind its 'a' and puts the stored '9' between, so "bcd" covers 8 to 10 and
  // typing goes on at 11.
  ASSERT_TRUE(buffer->InsertPiece(7, 1, XiEditKind::Stored, 9)); // inside the run
  Expect("012301a9bcd456789");
  ASSERT_TRUE(buffer->InsertChar('e', 11));
  Expect("012301a9bcde456789");
  // Refused because the stretch must lie within its text: offset 8 and length 3 pass the ten
  // stored bytes, the next names an add-buffer byte not yet written, and the last names no known
  // kind.
  EXPECT_FALSE(buffer->InsertPiece(0, 3, XiEditKind::Stored, 8));
  EXPECT_FALSE(buffer->InsertPiece(0, 1, XiEditKind::Added, buffer->GetAddUsed()));
  EXPECT_FALSE(buffer->InsertPiece(0, 1, static_cast<XiEditKind>(7), 0));
}

// Positions and lengths outside the text: refused with false (or clamped), the
// document unchanged.
struct BadEdit {
  const char* name;
  int32_t position;
  int32_t length;
};

// The text has five characters, so 5 is still a valid place to insert and 6 is the first that is
// not. At 0x7FFFFFFF a range check that added the length to the position would overflow.
const BadEdit kBadInserts[] = {
    {"before the start", -1, 1}, {"past the end", 6, 1}, {"far past the end", 0x7FFFFFFF, 1},
    {"the lowest position", static_cast<int32_t>(0x80000000), 1},
};

class EditBufferBadInsertTest : public EditBufferTest, public ::testing::WithParamInterface<BadEdit> {};

TEST_P(EditBufferBadInsertTest, IsRefused) {
  ASSERT_TRUE(Load(*buffer, "abcde"));
  const BadEdit& edit = GetParam();
  EXPECT_FALSE(buffer->InsertChar('x', edit.position));
  EXPECT_FALSE(buffer->InsertText(XiString("xy"), edit.position, false));
  EXPECT_FALSE(buffer->InsertPiece(edit.position, edit.length, XiEditKind::Stored, 0));
  EXPECT_FALSE(buffer->Delete(edit.position, edit.length, true));
  EXPECT_EQ(buffer->SplitAt(edit.position), nullptr);
  EXPECT_EQ(buffer->GetChar(edit.position), '\0');
  Expect("abcde");
  EXPECT_FALSE(buffer->IsModified());
  // A refused edit must not leave an empty group behind either, as that would be an undo step that
  // does nothing.
  EXPECT_EQ(buffer->GetGroupCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, EditBufferBadInsertTest, ::testing::ValuesIn(kBadInserts),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // GoogleTest takes only letters, digits and underscores in parameter
                           // names, so the spaces have to go.
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(EditBufferTest, LengthsAndRangesAreClampedToTheText) {
  ASSERT_TRUE(Load(*buffer, "abcdef"));
  // A negative length is refused, while one that is too long is cut to what is there.
  EXPECT_FALSE(buffer->Delete(2, -1, true));
  EXPECT_EQ(buffer->GetText(-5, 3), "abc");
  EXPECT_EQ(buffer->GetText(4, 100), "ef");
  // A range whose end lies before its start reads as empty.
  EXPECT_EQ(buffer->GetText(5, 2), "");
  EXPECT_EQ(buffer->GetChar(6), '\0');
  // Succeeds without removing anything, and no group is recorded, so there is nothing to undo.
  ASSERT_TRUE(buffer->Delete(6, 3, true)); // nothing behind the end
  EXPECT_EQ(buffer->GetGroupCount(), 0);
  // Takes the two characters left. Position plus length does not fit in 32 bits, so the clamp
  // cannot rest on a plain sum.
  ASSERT_TRUE(buffer->Delete(4, 0x7FFFFFFF, true));
  Expect("abcd");
  EXPECT_FALSE(buffer->SelectDescriptorList(-1, XiString("x")));
  EXPECT_FALSE(buffer->SelectDescriptorList(XiEditBufferImp::kMaxLists, XiString("x")));
  EXPECT_TRUE(buffer->InsertText(XiString(""), 2, false)); // nothing to insert
  Expect("abcd");
}

TEST_F(EditBufferTest, AnUnreadableFileLoadsNothingAndReports) {
  ASSERT_TRUE(Load(*buffer, "kept"));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  XiError sink(new XiErrorImp());
  const XiString missing(QDir(folder.path()).filePath("missing.txt"));
  EXPECT_FALSE(buffer->LoadFile(missing, false, sink));
  EXPECT_TRUE(sink.HasError());
  EXPECT_NE(std::string(sink->GetMessage().GetText()).find("missing.txt"), std::string::npos);
  Expect("kept");
  // Without this the first error would still be set and the folder's failure would go unproved.
  sink->Clear();
  EXPECT_FALSE(buffer->LoadFile(XiString(folder.path()), false, sink)); // a folder
  EXPECT_TRUE(sink.HasError());
  Expect("kept");
  std::istringstream broken("text");
  // The stream holds text but reports a read error; the load must fail and leave the document as
  // it was.
  broken.setstate(std::ios::badbit);
  EXPECT_FALSE(buffer->LoadFile(broken, false));
  Expect("kept");
}

TEST_F(EditBufferTest, LoadsAndSavesFilesByteForByte) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = QDir(folder.path()).filePath("text.txt");
  // The twelve characters and the literal's closing zero make 13, so the file ends in a zero byte
  // that has to survive loading and saving too.
  const QByteArray bytes("one\r\ntwo \xE4\xF6\n", 13);
  {
    // The inner scope closes the file, which writes it out before LoadFile reads it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  XiError sink(new XiErrorImp());
  ASSERT_TRUE(buffer->LoadFile(XiString(path), true, sink));
  EXPECT_FALSE(sink.HasError());
  Expect(bytes.toStdString());
  ASSERT_EQ(buffer->notices.size(), 1u);
  EXPECT_EQ(buffer->notices[0].first, List().GetFirst());
  ASSERT_TRUE(buffer->InsertText(XiString("zero\n"), 0, false));
  std::ostringstream saved;
  ASSERT_TRUE(buffer->SaveFile(saved));
  EXPECT_EQ(saved.str(), "zero\n" + bytes.toStdString());
  EXPECT_FALSE(buffer->IsModified());
  // The load began a new history, so the insertion is its first group and the save is noted at
  // position 1.
  EXPECT_EQ(buffer->GetSavedPosition(), 1);
  const QString empty = QDir(folder.path()).filePath("empty.txt");
  {
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(buffer->LoadFile(XiString(empty), false, sink));
  Expect("");
}

// A stream that takes a few bytes and then refuses.
class ShortBuffer : public std::streambuf {
protected:
  // No put area is set, so every character written arrives here. Three are taken; the end-of-file
  // result after that makes the ostream report failure.
  int_type overflow(int_type character) override {
    if (taken_ >= 3 || traits_type::eq_int_type(character, traits_type::eof()))
      return traits_type::eof();
    ++taken_;
    return character;
  }

private:
  int taken_ = 0;
};

TEST_F(EditBufferTest, ASaveThatCannotWriteEverythingFailsAndChangesNothing) {
  ASSERT_TRUE(buffer->InsertText(XiString("abcdef"), 0, false));
  ShortBuffer shortBuffer;
  std::ostream stream(&shortBuffer);
  // Six characters meet a stream that takes three. The document must stay modified, or the user's
  // text would pass for saved.
  EXPECT_FALSE(buffer->SaveFile(stream));
  EXPECT_TRUE(buffer->IsModified());
  EXPECT_EQ(buffer->GetSavedPosition(), 0);
}

TEST_F(EditBufferTest, AStreamWithoutAnEndIsReadInChunks) {
  // A streambuf that cannot seek, like a pipe's.
  class Pipe : public std::streambuf {
  public:
    // The get area points into the member, not the parameter, which has been moved from. Seeking
    // is not overridden, so the base class refuses it and the length cannot be asked for in
    // advance.
    explicit Pipe(std::string text) : text_(std::move(text)) { setg(text_.data(), text_.data(), text_.data() + text_.size()); }

  private:
    std::string text_;
  };
  Pipe pipe(std::string(40000, 'p') + "\n");
  std::istream stream(&pipe);
  ASSERT_TRUE(buffer->LoadFile(stream, false));
  EXPECT_EQ(buffer->GetLength(), 40001);
  EXPECT_EQ(buffer->CountNewlines(), 1);
}

// Keeps the arguments of each notification in order and counts the calls for the buffer's end.
class CountingClient : public XiEditBufferClientImp {
  XI_ROOT_IDENTITY(CountingClient)
public:
  void OnBufferNotify(int32_t kind, int32_t position, int32_t inserted, int32_t removed) override {
    notices.push_back({kind, position, inserted, removed});
  }
  void Detach() override {}
  void OnBufferDestroyed() override { ++destroyed; }

  std::vector<std::vector<int32_t>> notices;
  int32_t destroyed = 0;
};
XI_DEFINE_IDENTITY(CountingClient)

TEST(EditBufferClientsTest, ClientsAreToldInOrderAndAtTheEnd) {
  // These handles keep both clients alive past the inner scope, so what they recorded can be read
  // after the buffer is gone.
  XiHandle<CountingClient> first(new CountingClient()), second(new CountingClient());
  {
    XiEditBuffer buffer(new XiEditBufferImp());
    buffer->Reset();
    buffer->AddClient(XiEditBufferClient(first.Get()));
    buffer->AddClient(XiEditBufferClient(second.Get()));
    buffer->NotifyClients(1, 2, 3, 4);
    buffer->RemoveClient(XiEditBufferClient(first.Get()));
    buffer->RemoveClient(XiEditBufferClient(first.Get())); // absent: nothing
    buffer->NotifyClients(5, 6, 7, 8);
    EXPECT_EQ(buffer->GetClientCount(), 1);
  }
  EXPECT_EQ(first->notices, (std::vector<std::vector<int32_t>>{{1, 2, 3, 4}}));
  EXPECT_EQ(second->notices, (std::vector<std::vector<int32_t>>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
  // The first client was removed before the buffer died, so only the second hears of the end.
  EXPECT_EQ(first->destroyed, 0);
  EXPECT_EQ(second->destroyed, 1);
}

TEST_F(EditBufferTest, SuspendedNotificationsSkipTheHookExceptForPieces) {
  ASSERT_TRUE(Load(*buffer, "abc"));
  buffer->SetNotificationsSuspended(true);
  ASSERT_TRUE(buffer->InsertChar('x', 1));
  ASSERT_TRUE(buffer->Delete(0, 1, false));
  EXPECT_TRUE(buffer->notices.empty());
  // A piece calls the hook even while notifications are suspended, so this is the single notice;
  // the insertion and the deletion before it left none.
  ASSERT_TRUE(buffer->InsertPiece(0, 1, XiEditKind::Stored, 0));
  EXPECT_EQ(buffer->notices.size(), 1u);
  buffer->SetNotificationsSuspended(false);
  ASSERT_TRUE(buffer->InsertChar('y', 0));
  EXPECT_EQ(buffer->notices.size(), 2u);
  Expect("yaxbc");
}

TEST_F(EditBufferTest, TheEditorTakesTheReadOnlyFlag) {
  edittest::RecordingEditor editor;
  buffer->SetEditorReadOnly(true); // none attached: nothing
  buffer->SetEditor(&editor);
  EXPECT_EQ(buffer->GetEditor(), &editor);
  buffer->SetEditorReadOnly(true);
  buffer->SetEditorReadOnly(false);
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"read-only", "writable"}));
  // The local editor dies before the fixture's buffer, so the pointer has to be cleared here.
  buffer->SetEditor(nullptr);
}

TEST(EditLevelGeneratorTest, LevelsAreRepeatableAndHalveLevelByLevel) {
  XiEditLevelGenerator one(7), two(7);
  // Levels run from 1 to 16 and serve as indexes; slot 0 stays unused.
  std::vector<int32_t> counts(17, 0);
  for (int32_t draw = 0; draw < 64000; ++draw) {
    const int16_t level = one.NextLevel();
    ASSERT_EQ(level, two.NextLevel());
    ASSERT_GE(level, 1);
    ASSERT_LE(level, 16);
    ++counts[static_cast<size_t>(level)];
  }
  // Half of the 64000 draws should give level 1, a quarter level 2 and an eighth level 3. The
  // bounds are wide against chance, and the fixed seed gives the same counts on every run.
  EXPECT_NEAR(counts[1], 32000, 1000);
  EXPECT_NEAR(counts[2], 16000, 800);
  EXPECT_NEAR(counts[3], 8000, 600);
  // Seeding again must forget the 64000 draws made so far and match a generator that has just been
  // built.
  one.Seed(7);
  XiEditLevelGenerator three(7);
  for (int32_t draw = 0; draw < 100; ++draw)
    ASSERT_EQ(one.NextLevel(), three.NextLevel());
}

TEST(EditBufferSeedTest, TheSameSeedCutsTheSameLevelsAndOthersTheSameText) {
  auto build = [](uint64_t seed) {
    XiEditBuffer buffer(new XiEditBufferImp());
    // Seeding comes before the first insertion, so the levels gathered below all follow from this
    // seed.
    buffer->SeedLevels(seed);
    buffer->Reset();
    // The positions jump about and often cut a piece: the second is 7 % 3 = 1, in the middle of
    // the first "ab". The flag keeps each insertion a descriptor of its own.
    for (int32_t index = 0; index < 200; ++index)
      EXPECT_TRUE(buffer->InsertText(XiString("ab"), (index * 7) % (buffer->GetLength() + 1), true));
    std::vector<int16_t> levels;
    for (const XiEditDescriptor* walk = buffer->GetCurrentList()->GetFirst(); walk; walk = walk->GetNext())
      levels.push_back(walk->GetLevels());
    return std::make_pair(edittest::TextOf(*buffer), levels);
  };
  EXPECT_EQ(build(1), build(1));
  // The levels shape only the links used for searching, so another seed changes them but never the
  // text.
  EXPECT_EQ(build(1).first, build(2).first);
  EXPECT_NE(build(1).second, build(2).second);
}

} // namespace XiEditBufferTest
