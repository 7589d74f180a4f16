// Resource source files on disk: one file object per absolute path, include
// paths, resource infos and their includes, loading, saving through a whole
// replacement, reloading, outside changes seen by the watch and resolved by
// the question, and write failures that keep the buffer's text.
#include "editor/resfiles/tests/ResFileTestSupport.h"

#include "editor/resfiles/XiResIncludeScan.h"
#include "host/services/XinChangeNotification.h"

#include <QDir>
#include <chrono>

#include <filesystem>
#include <thread>

namespace xiresfiletest {

using resfiletest::OpenedResource;
using resfiletest::RecordingFileClient;
using resfiletest::ResFileTest;

using XiResFileTest = ResFileTest;

//! Waits at most the time for the condition, which another thread makes true.
template <class Condition>
bool WaitFor(Condition condition, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The condition is tested before the clock, so a time of 0 still gives it one try, and it gets a
  // last try after the final sleep. The wait can overrun the limit by about one 10 ms sleep.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

//! The change-notification thread has taken every queued watch and watches a folder.
bool Watched() {
  // An empty queue alone would also hold with no folder being watched, so a count above zero is
  // required as well.
  return !XinChangeNotificationPending() && XinChangeNotificationFolderCount() > 0;
}

TEST_F(XiResFileTest, OneFileObjectPerAbsolutePathAndDistinctCaseStaysDistinct) {
  Write("a.res", "Title( \"a\" )\n");
  Write("A.res", "Title( \"A\" )\n");
  const XiResFile first = list->FindOrCreateFile(XiString(Path("a.res").c_str()), nullptr);
  // The same file spelled with a "." step. The path has to be normalised before the lookup, or
  // this would make a second object for one file.
  const XiResFile again = list->FindOrCreateFile(XiString((Path("") + "/./a.res").c_str()), nullptr);
  const XiResFile upper = list->FindOrCreateFile(XiString(Path("A.res").c_str()), nullptr);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.Get(), again.Get());
  EXPECT_NE(first.Get(), upper.Get());
  // Three lookups made two objects: the "./" spelling added none, the upper-case name added one.
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(std::string(first->GetFileName().GetText()), "a.res");
  EXPECT_EQ(std::string(first->GetDirectory().GetText()), Path("") + "/");
  // An empty name gives a null handle instead of an object for the folder.
  EXPECT_FALSE(list->FindOrCreateFile(XiString(), nullptr));
}

TEST_F(XiResFileTest, IncludePathEntriesAreTriedInTurnAndAOneCharacterEntryCountsAsEmpty) {
  QDir(folder.path()).mkpath("inc");
  Write("inc/part.res", "Width( 1 )\n");
  // Both ";" and "," separate entries here. The list splits into ".", a folder that does not
  // exist, and "inc", so the lookup has to pass over two entries before it finds part.res in the
  // third.
  const XiResFileList withPath(new XiResFileListImp(XiString((".;" + Path("none") + "," + Path("inc")).c_str())));
  EXPECT_EQ(std::string(withPath->ResolveIncludePath(XiString("part.res")).GetText()), Path("inc") + "/part.res");
  EXPECT_TRUE(withPath->ResolveIncludePath(XiString("missing.res")).IsEmpty());
  // Beside the including file comes before the include path.
  Write("part.res", "Width( 2 )\n");
  EXPECT_EQ(std::string(withPath->ResolveIncludePath(XiString("part.res"), XiString(folder.path().toLocal8Bit().constData())).GetText()),
            Path("") + "/part.res");
}

TEST_F(XiResFileTest, InfosRegisterWithTheirFileAndUnregisterWhenTheyDie) {
  const std::string path = Write("main.res", "Title( \"x\" )\n");
  XiResResourceInfo one(new XiResResourceInfoImp(XiString("One"), window, XiString(path.c_str()), *list));
  const XiResResourceInfo two(new XiResResourceInfoImp(XiString("Two"), window, XiString(path.c_str()), *list));
  ASSERT_EQ(one->GetFile().Get(), two->GetFile().Get());
  const XiResFile file = one->GetFile();
  EXPECT_EQ(file->GetResourceInfoCount(), 2);
  // Adding an info that the constructor already registered succeeds without a second entry. A
  // duplicate would leave the count at 2 once the other info is gone.
  EXPECT_TRUE(file->AddResourceInfo(two.Get()));
  // Assigning an empty handle drops the last reference, and the dying info takes itself off the
  // file's list. The file therefore must not keep its infos alive, or the count would stay at 2.
  one = XiResResourceInfo();
  EXPECT_EQ(file->GetResourceInfoCount(), 1);
  EXPECT_EQ(file->GetResourceInfo(0), two.Get());
  // Asking for an index past the end, here 0 with no includes, gives a null handle.
  EXPECT_FALSE(two->GetIncludedFile(0));
}

TEST_F(XiResFileTest, IncludedFilesAreRecordedOnceAndUnregisteredWithTheInfo) {
  const std::string partPath = Write("part.res", "Width( 1 )\n");
  const std::string path = Write("main.res", "Title( \"x\" )\n");
  XiResResourceInfo info(new XiResResourceInfoImp(XiString("Main"), window, XiString(path.c_str()), *list));
  const XiResFile part = list->FindOrCreateFile(XiString(partPath.c_str()), nullptr);
  info->AddIncludedFile(part);
  info->AddIncludedFile(part);
  EXPECT_EQ(info->GetIncludedCount(), 1);
  EXPECT_EQ(part->GetResourceInfoCount(), 1);
  info->RemoveIncludedFile(part);
  EXPECT_EQ(info->GetIncludedCount(), 0);
  EXPECT_EQ(part->GetResourceInfoCount(), 0);
  // Added again so that the info dies with an include still recorded. Its end has to unregister it
  // from the included file too, not just from its own.
  info->AddIncludedFile(part);
  info = XiResResourceInfo();
  EXPECT_EQ(part->GetResourceInfoCount(), 0);
}

TEST_F(XiResFileTest, TheIncludeScanRunsDirectivesAtLineStartsOnly) {
  Write("first.res", "Width( 1 )\n");
  Write("second.res", "Height( 2 )\n");
  Write("late.res", "Height( 3 )\n");
  const std::string path =
      Write("main.res", "#include \"first.res\"\nTitle( \"x\" ) #include \"late.res\"\n/* #include \"late.res\" */\n"
                        "#include \"missing.res\"\n#include \"second.res\"\n#include \"first.res\"\n");
  const XiResResourceInfo info =
      XiResScanIncludes(XiString(path.c_str()), XiString(folder.path().toLocal8Bit().constData()), sink, list);
  // late.res exists on disk, so running either of its directives would raise the count to 3. One
  // follows a Title on its line and the other sits in a comment. The second include of first.res
  // adds nothing, which leaves first.res and second.res.
  ASSERT_EQ(info->GetIncludedCount(), 2);
  EXPECT_EQ(std::string(info->GetIncludedFile(0)->GetFileName().GetText()), "first.res");
  EXPECT_EQ(std::string(info->GetIncludedFile(1)->GetFileName().GetText()), "second.res");
  // The include that opens nothing is reported; the scan goes on after it.
  EXPECT_EQ(Codes(sink), (std::vector<int32_t>{109}));
}

TEST_F(XiResFileTest, OpenLoadsTheTextWatchesTheFileAndTellsClientsOfChanges) {
  const std::string path = Write("main.res", "Title( \"x\" )\n");
  const OpenedResource opened = Open(path);
  ASSERT_NE(opened.buffer, nullptr);
  EXPECT_EQ(Text(*opened.buffer), "Title( \"x\" )\n");
  EXPECT_TRUE(opened.file->IsWatched());
  // The 12 characters of the Title statement and its line feed make 13 bytes.
  EXPECT_EQ(opened.file->GetSize(), 13);
  const XiHandle<RecordingFileClient> client(new RecordingFileClient());
  opened.file->AddFileClient(XiResFileClient(client.Get()));
  // A second handle to the same client. One edit must still count as one change below, so clients
  // are told apart by the object and not by the handle.
  opened.file->AddFileClient(XiResFileClient(client.Get()));
  ASSERT_TRUE(opened.buffer->InsertText(XiString("Width( 3 )\n"), 0, true));
  EXPECT_EQ(client->changed, 1);
  EXPECT_TRUE(opened.file->SelectResource(XiString("Main")));
  EXPECT_FALSE(opened.file->SelectResource(XiString("Other")));
  // One removal is enough although the client was added twice. The modified flag then changes from
  // true to false and the count has to stay at 1.
  opened.file->RemoveFileClient(XiResFileClient(client.Get()));
  opened.buffer->SetModified(false);
  EXPECT_EQ(client->changed, 1);
}

TEST_F(XiResFileTest, SaveWritesTheWholeTextAndReloadDropsUnsavedEdits) {
  const std::string path = Write("main.res", "Width( 1 )\n");
  const OpenedResource opened = Open(path);
  const XiHandle<RecordingFileClient> client(new RecordingFileClient());
  opened.file->AddFileClient(XiResFileClient(client.Get()));
  ASSERT_TRUE(opened.buffer->InsertText(XiString("Height( 2 )\n"), 0, true));
  EXPECT_TRUE(opened.file->Save(sink, false));
  EXPECT_EQ(Read(path), "Height( 2 )\nWidth( 1 )\n");
  EXPECT_FALSE(opened.buffer->IsModified());
  EXPECT_EQ(client->refreshed, 1);
  ASSERT_TRUE(opened.buffer->InsertText(XiString("Title( \"t\" )\n"), 0, true));
  opened.file->Reload();
  EXPECT_EQ(Text(*opened.buffer), "Height( 2 )\nWidth( 1 )\n");
  // Shape does not follow the order of the text: Height comes first in the file, yet Width is
  // listed first. The reload has to bring the tree under the root in line with the file as well as
  // the buffer.
  EXPECT_EQ(Shape(opened.root), "Width(1) Height(2)");
  EXPECT_EQ(client->refreshed, 2);
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResFileTest, AnOutsideChangeIsSeenByTheWatchAndKeptFromBeingOverwrittenUnasked) {
  const std::string path = Write("main.res", "Width( 1 )\n");
  const OpenedResource opened = Open(path);
  ASSERT_TRUE(opened.buffer->InsertText(XiString("Height( 2 )\n"), 0, true));
  // The notification thread takes the folder up on its own time: once nothing waits for it, the
  // file's watch is armed (a count above none can be an earlier test's watch still queued for removal).
  ASSERT_TRUE(WaitFor(Watched, 5000));
  Write("main.res", "Width( 77 )\nTitle( \"outside\" )\n");
  // Polled because the change is noticed on the notification thread, some time after the write
  // returns.
  EXPECT_TRUE(WaitFor([&] { return opened.file->HasExternalChange(); }, 5000));
  // Reload chosen: the outside text is taken and the edit dropped.
  answer = 0;
  // The answer is set beforehand because the question is put during the save. The result is true
  // although the edit was not written: it means the save was settled, not that the buffer reached
  // the disk.
  EXPECT_TRUE(opened.file->Save(sink, false));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(Text(*opened.buffer), "Width( 77 )\nTitle( \"outside\" )\n");
  EXPECT_EQ(Shape(opened.root), "Title(\"outside\") Width(77)");
  // Overwrite chosen: the edit is written over the outside text.
  ASSERT_TRUE(opened.buffer->InsertText(XiString("Height( 5 )\n"), 0, true));
  Write("main.res", "Width( 8 )\n");
  answer = 1;
  // Nothing waits for the watch after the second outside write, so the save has to find the change
  // by itself, whether or not a notification has arrived.
  EXPECT_TRUE(opened.file->Save(sink, false));
  EXPECT_EQ(questions.size(), 2u);
  // The buffer still held the text reloaded earlier, so Width is 77 and the outside value 8 is
  // gone.
  EXPECT_EQ(Read(path), "Height( 5 )\nWidth( 77 )\nTitle( \"outside\" )\n");
  EXPECT_FALSE(opened.file->HasExternalChange());
}

TEST_F(XiResFileTest, AWatchWhoseFileDisappearedIsDroppedAndASaveWritesTheFileAgain) {
  const std::string path = Write("main.res", "Width( 1 )\n");
  const OpenedResource opened = Open(path);
  ASSERT_TRUE(WaitFor(Watched, 5000));
  std::filesystem::remove(path);
  EXPECT_TRUE(WaitFor([&] { return !opened.file->IsWatched(); }, 5000));
  // The buffer has no edits here, yet the save must write: an unmodified buffer is no reason to
  // skip a file that is gone. The save also sets the watch anew, and the disappearance raises no
  // question.
  EXPECT_TRUE(opened.file->Save(sink, false));
  EXPECT_EQ(Read(path), "Width( 1 )\n");
  EXPECT_TRUE(opened.file->IsWatched());
  EXPECT_TRUE(questions.empty());
}

TEST_F(XiResFileTest, AFailedWriteIsReportedAndTheEditsStay) {
  QDir(folder.path()).mkpath("sub");
  const std::string path = Write("sub/main.res", "Width( 1 )\n");
  const OpenedResource opened = Open(path);
  ASSERT_TRUE(opened.buffer->InsertText(XiString("Height( 2 )\n"), 0, true));
  // The file lives in a subfolder so that its folder can be removed while the test's own folder
  // stays. The save does not create the folder again, so the write fails.
  std::filesystem::remove_all(Path("sub"));
  EXPECT_FALSE(opened.file->Save(sink, false));
  // The braces make a vector of one element, 106. Parentheses would make 106 zeros.
  EXPECT_EQ(Codes(sink), std::vector<int32_t>{106});
  EXPECT_TRUE(opened.buffer->IsModified());
  EXPECT_EQ(Text(*opened.buffer), "Height( 2 )\nWidth( 1 )\n");
}

TEST_F(XiResFileTest, AWriteThatFailsWhereTheFolderStillExistsSetsNoWatchAndTellsNoClient) {
  const std::string path = Write("main.res", "Width( 1 )\n");
  const OpenedResource opened = Open(path);
  const XiHandle<RecordingFileClient> client(new RecordingFileClient());
  opened.file->AddFileClient(XiResFileClient(client.Get()));
  ASSERT_TRUE(opened.file->IsWatched());
  ASSERT_TRUE(opened.buffer->InsertText(XiString("Height( 2 )\n"), 0, true));
  // A folder where the file was: it can be watched, never written.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(opened.file->Save(sink, true));
  EXPECT_EQ(Codes(sink), std::vector<int32_t>{106});
  // The watch was set before the save, and this path could be watched again as a folder. A false
  // here shows that a failed write leaves the file unwatched instead of arming a new watch.
  EXPECT_FALSE(opened.file->IsWatched());
  // A successful save refreshes the clients once; a failed one must not.
  EXPECT_EQ(client->refreshed, 0);
  EXPECT_TRUE(opened.buffer->IsModified());
}

//! A file without any write permission, as a read-only file is.
void MakeReadOnly(const std::string& path) {
  // The remove option takes just these three bits away. Without it the call would replace the
  // whole mode with them, and the file would lose its read permission.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

TEST_F(XiResFileTest, SavingAReadOnlyFileAsksAndMakingItWritableSavesTheEdits) {
  const std::string path = Write("main.res", "Width( 1 )\n");
  MakeReadOnly(path);
  const OpenedResource opened = Open(path);
  EXPECT_TRUE(opened.file->IsReadOnly());
  ASSERT_TRUE(opened.buffer->InsertText(XiString("Height( 2 )\n"), 0, true));
  // The answers are numbered differently from the outside-change question: here 0 makes the file
  // writable and 1 reloads, while there 0 reloads and 1 overwrites.
  answer = 0;
  EXPECT_TRUE(opened.file->Save(sink, false));
  // An assertion that ends the test, because the next lines index the first question.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find(opened.file->GetFullPath().GetText()), std::string::npos) << questions[0];
  EXPECT_NE(questions[0].find("read-only"), std::string::npos) << questions[0];
  EXPECT_EQ(Read(path), "Height( 2 )\nWidth( 1 )\n");
  EXPECT_FALSE(opened.file->IsReadOnly());
  // The permission is changed on the disk too, not just in the file object's own flag.
  EXPECT_NE(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_FALSE(opened.buffer->IsModified());
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResFileTest, SavingAReadOnlyFileAndChoosingReloadDropsTheEditsAndWritesNothing) {
  const std::string path = Write("main.res", "Width( 1 )\n");
  MakeReadOnly(path);
  const OpenedResource opened = Open(path);
  ASSERT_TRUE(opened.buffer->InsertText(XiString("Height( 2 )\n"), 0, true));
  answer = 1;
  // True again without a write: choosing the reload settles the save, and the file keeps its
  // read-only state.
  EXPECT_TRUE(opened.file->Save(sink, false));
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(Read(path), "Width( 1 )\n");
  EXPECT_EQ(Text(*opened.buffer), "Width( 1 )\n");
  EXPECT_EQ(Shape(opened.root), "Width(1)");
  EXPECT_TRUE(opened.file->IsReadOnly());
}

TEST_F(XiResFileTest, AMissingFileOpensEmptyAndReloadWithoutBufferDoesNothing) {
  const XiResFile unopened = list->FindOrCreateFile(XiString(Path("none.res").c_str()), nullptr);
  // The file object exists but was not opened, so it has no buffer. The reload must return without
  // creating one.
  unopened->Reload();
  EXPECT_FALSE(unopened->GetEditBuffer());
  const OpenedResource opened = Open(Path("missing.res"));
  // A missing file still gets a buffer, of length 0, so there is something to edit. With nothing
  // on disk, no watch is set.
  ASSERT_NE(opened.buffer, nullptr);
  EXPECT_EQ(opened.buffer->GetLength(), 0);
  EXPECT_FALSE(opened.file->IsWatched());
}

} // namespace xiresfiletest
