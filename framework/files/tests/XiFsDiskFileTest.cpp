// The disk back end: open modes, queries, copies (the system's copy and the
// generic one, with a full disk), directory listings and the open-files list.
#include "framework/files/XiFsDiskFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test works in a temporary directory of its own and starts with the disk scheme registered.
// The registry outlives a single test, so TearDown empties it again.
class XiFsDiskFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X's in place, so the pattern must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/krcorvel-disk.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    XiFsDiskFileImp::RegisterScheme();
  }
  void TearDown() override {
    std::error_code ignored;
    // Removing entries needs write permission on their directory, so the owner's rights are
    // restored first. The error_code overloads do not throw for file system errors, which matters
    // when SetUp stopped early and dir_ is empty.
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
    XiFsClearSchemes();
  }
  std::string PathOf(const char* name) const { return (dir_ / name).string(); }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes it, so
  // the bytes can be read by the time Put returns.
  void Put(const char* name, const std::string& bytes) const { std::ofstream(PathOf(name), std::ios::binary) << bytes; }
  std::string Get(const char* name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    // Stream-buffer iterators keep blanks and line ends. A file that cannot be opened gives an
    // empty string, so Get alone cannot tell a missing file from an empty one.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Goes through the scheme lookup instead of constructing a disk file: a path without a colon
  // resolves to "file".
  XiFsFile File(const char* name) const { return XiFsCreateFile(XiString(PathOf(name).c_str())); }

  fs::path dir_;
};

TEST_F(XiFsDiskFileTest, BareAndDriveLetterNamesAreDiskNames) {
  EXPECT_STREQ(XiFsCreateFile(XiString("plain.txt"))->GetScheme().GetText(), "file");
  // One letter before the colon is a drive, so the whole name stays in the path.
  EXPECT_STREQ(XiFsCreateFile(XiString("c:/a"))->GetPath().GetText(), "c:/a");
  EXPECT_FALSE(XiFsCreateFile(XiString("ftp://host/a"))); // not registered here
}

TEST_F(XiFsDiskFileTest, OpenModesFollowTheFirstBit) {
  Put("a.txt", "abc");
  const XiFsFile file = File("a.txt");
  ASSERT_TRUE(file->Open(kFsRead | kFsWrite)); // read wins: nothing is truncated
  EXPECT_FALSE(file->Open(kFsRead));            // already open
  EXPECT_EQ(file->ReadChar(), 'a');
  // The write is refused because reading won in Open, although kFsWrite was given too.
  EXPECT_EQ(file->Write("x", 1), 0u);
  EXPECT_TRUE(file->Close());
  EXPECT_FALSE(file->Close());
  EXPECT_EQ(Get("a.txt"), "abc");
  EXPECT_EQ(file->HasError(), -1);

  ASSERT_TRUE(file->Open(kFsAppend)); // appends and reads
  EXPECT_EQ(file->WriteString("de"), 2u);
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(Get("a.txt"), "abcde");
  EXPECT_FALSE(file->Open(kFsBinary)); // binary alone names no direction
  // The refused Open left the file closed, so Read has to return 0 before it touches the null
  // buffer.
  EXPECT_EQ(file->Read(nullptr, 1), 0u);
  EXPECT_EQ(file->ReadChar(), -1);
}

TEST_F(XiFsDiskFileTest, QueriesReadThePathsStatus) {
  Put("a.txt", "12345");
  const XiFsFile file = File("a.txt");
  EXPECT_TRUE(file->Exists());
  EXPECT_EQ(file->GetSize(), 5);
  EXPECT_FALSE(file->IsDirectory());
  EXPECT_FALSE(file->IsReadOnly());
  file->SetReadOnly(true);
  if (geteuid() != 0) { // the superuser may write anything
    EXPECT_TRUE(file->IsReadOnly());
  }
  file->SetReadOnly(false);
  EXPECT_FALSE(file->IsReadOnly());
  EXPECT_TRUE(XiFsCreateFile(XiString(dir_.c_str()))->IsDirectory());

  const XiFsFile missing = File("missing");
  EXPECT_FALSE(missing->Exists());
  // A missing path counts as read-only, so IsReadOnly says nothing about existence.
  EXPECT_TRUE(missing->IsReadOnly());
  EXPECT_EQ(missing->GetSize(), -1);

  ASSERT_TRUE(file->Rename(XiString(PathOf("b.txt").c_str())));
  EXPECT_STREQ(file->GetPath().GetText(), PathOf("a.txt").c_str()); // the old path stays
  EXPECT_FALSE(file->Exists());
  // The first handle still names a.txt, so the renamed file needs a new one.
  EXPECT_TRUE(File("b.txt")->Delete());
  EXPECT_FALSE(File("b.txt")->Delete());
}

TEST_F(XiFsDiskFileTest, DiskCopiesKeepAnExistingTargetUnlessAskedToOverwrite) {
  Put("a", "first");
  Put("b", "second");
  // Without the overwrite flag an existing target makes the copy fail, and both files must keep
  // their bytes.
  EXPECT_FALSE(File("b")->CopyFrom(File("a"), false));
  EXPECT_EQ(Get("b"), "second");
  EXPECT_EQ(Get("a"), "first");
  EXPECT_TRUE(File("b")->CopyFrom(File("a"), true));
  EXPECT_EQ(Get("b"), "first");
  EXPECT_TRUE(File("c")->CopyFrom(File("a"), false));
  EXPECT_EQ(Get("c"), "first");
  EXPECT_FALSE(File("d")->CopyFrom(File("missing"), true));
}

//! A source of another scheme that gives a fixed number of bytes.
class ChunkSource : public XiFsFileImp {
public:
  explicit ChunkSource(size_t size) : left_(size) {}
  bool Open(int32_t) override { return true; }
  bool Close() override { return true; }
  XiString GetPath() override { return "chunks"; }
  int32_t ReadChar() override { return -1; }
  uint32_t Write(const void*, uint32_t) override { return 0; }
  // Gives what is left, up to count, and 0 once nothing is left, which ends a copy loop. For
  // example, 200000 bytes asked for in pieces of 65536 come as three full pieces, then 3392, then
  // 0.
  uint32_t Read(void* buffer, uint32_t count) override {
    const auto taken = static_cast<uint32_t>(std::min<size_t>(count, left_));
    std::memset(buffer, 'z', taken);
    left_ -= taken;
    return taken;
  }
  bool Rename(const XiString&) override { return false; }
  bool Delete() override { return false; }
  int32_t HasError() override { return 0; }
  bool Exists() override { return true; }
  bool IsReadOnly() override { return true; }
  bool IsDirectory() override { return false; }
  bool SetReadOnly(bool) override { return false; }
  // The size is given as unknown, so a copy has to go by what Read returns.
  int32_t GetSize() override { return -1; }
  XiString GetScheme() override { return "chunks"; }

private:
  // Bytes still to give. Open does not reset it, so one source serves one copy.
  size_t left_;
};

TEST_F(XiFsDiskFileTest, ADiskCopyThatFailsPartWayLeavesNoPartialTarget) {
  // 1048576 bytes, sixteen times the limit set below, so the copy breaks off after it has begun.
  // The file must be written before the limit applies.
  Put("big.bin", std::string(1 << 20, 'x'));
  Put("kept.bin", "old");
  // Files may grow to 64 KiB only while the copies run; the signal of a longer write is
  // ignored, so the write itself fails as on a full disk.
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  struct rlimit small = before;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The three results are stored and checked later: an ASSERT here would leave the function before
  // the process-wide limit and signal handler are restored.
  const bool copied = File("part.bin")->CopyFrom(File("big.bin"), false);
  const bool kept = File("kept.bin")->CopyFrom(File("big.bin"), false);
  // Overwriting is allowed here, but the source does not exist, so the old target has to survive
  // the failure.
  const bool missing = File("kept.bin")->CopyFrom(File("missing.bin"), true);
  (void)setrlimit(RLIMIT_FSIZE, &before);
  (void)std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(copied);
  EXPECT_FALSE(fs::exists(PathOf("part.bin")));
  EXPECT_FALSE(kept);
  EXPECT_FALSE(missing);
  EXPECT_EQ(Get("kept.bin"), "old") << "a target the copy never touched stays";
}

TEST_F(XiFsDiskFileTest, TheGenericCopyFromAnotherSchemeRunsTheChunkLoop) {
  ASSERT_TRUE(File("copy")->CopyFrom(XiFsFile(new ChunkSource(200000)), false));
  // Comparing the whole content shows a lost or repeated chunk as well as a wrong length.
  EXPECT_EQ(Get("copy"), std::string(200000, 'z'));
}

TEST_F(XiFsDiskFileTest, AFullDiskFailsTheGenericCopyAndLeavesNoPartialTarget) {
  // Writes to this Linux device fail with "no space left", so no real disk has to be filled.
  ASSERT_TRUE(fs::exists("/dev/full"));
  // A disk file whose writes all fail as on a full disk.
  class FullFile : public XiFsDiskFileImp {
  public:
    FullFile() : XiFsDiskFileImp("/dev/full") {}
    // Records the clean-up call instead of passing it on, since the base class would try to delete
    // the device itself.
    bool Delete() override {
      deleted = true;
      return true;
    }
    // Makes the target look absent before the copy, as a file that the copy itself creates would.
    bool Exists() override { return false; }
    bool deleted = false;
  };
  XiHandle<FullFile> target(new FullFile);
  EXPECT_FALSE(target->CopyFrom(XiFsFile(new ChunkSource(200000)), true));
  EXPECT_TRUE(target->deleted);
}

TEST_F(XiFsDiskFileTest, DirectoriesListFoldersFirstAndKeepTheCurrentDirectory) {
  Put("f1", "abc");
  const XiFsDir sub = XiFsCreateDir(XiString(PathOf("sub").c_str()));
  ASSERT_TRUE(sub->Create());
  EXPECT_FALSE(sub->Create());
  const fs::path before = fs::current_path();
  const XiFsDir dir = XiFsCreateDir(XiString(dir_.c_str()));
  std::vector<std::string> names;
  bool foldersDone = false;
  // The loop starts with Next and no First: a new directory object reads its listing on the first
  // call.
  for (const XiFsDirEntry* entry = dir->Next(); entry; entry = dir->Next()) {
    names.emplace_back(entry->GetName().GetText());
    const bool folder = entry->GetAttributes() == XiFsDirEntry::kDirectoryAttribute;
    EXPECT_FALSE(folder && foldersDone) << "a folder after a file";
    // Once a file has been seen this stays true, so a later folder fails the check above.
    foldersDone = foldersDone || !folder;
    if (names.back() == "f1") {
      EXPECT_EQ(entry->GetSize(), 3);
      EXPECT_GT(entry->GetTime(), 0);
    }
  }
  EXPECT_EQ(fs::current_path(), before);
  // Only folders before files is promised. The order inside each group is not, so the names are
  // sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "f1", "sub"}));
  EXPECT_EQ(dir->Next(), nullptr); // until First reads again
  EXPECT_NE(dir->First(), nullptr);
  // Four entries: the two made here plus "." and "..", which the disk listing includes.
  EXPECT_EQ(dir->GetCount(), 4);
  EXPECT_TRUE(sub->Remove());
  EXPECT_EQ(XiFsCreateDir(XiString(PathOf("missing").c_str()))->GetCount(), 0);
}

TEST_F(XiFsDiskFileTest, RegisteringFilesAgainKeepsTheFolderMaker) {
  // Replaces the file maker that SetUp registered under the same scheme; the folder maker stored
  // beside it must survive.
  XiFsRegisterFileScheme("file", [](const XiString&) { return XiFsFile(new ChunkSource(1)); });
  EXPECT_STREQ(XiFsCreateFile(XiString("a"))->GetScheme().GetText(), "chunks");
  EXPECT_TRUE(XiFsCreateDir(XiString("a")));
}

TEST_F(XiFsDiskFileTest, TheOpenFilesListClosesEveryFileAtTheEnd) {
  const XiFsFile a = File("a");
  const XiFsFile b = File("b");
  ASSERT_TRUE(a->Open(kFsWrite));
  ASSERT_TRUE(b->Open(kFsWrite));
  XiFsOpenFiles::Add(a);
  XiFsOpenFiles::Add(b);
  EXPECT_TRUE(XiFsOpenFiles::Contains(b));
  XiFsOpenFiles::Remove(b);
  XiFsOpenFiles::Remove(b); // absent: nothing
  EXPECT_FALSE(XiFsOpenFiles::Contains(b));
  // Only a is still in the list, so a is closed and b is left alone.
  XiFsOpenFiles::CloseAll();
  EXPECT_FALSE(XiFsOpenFiles::Contains(a));
  EXPECT_FALSE(a->Close()); // closed already
  // Remove takes a file off the list without closing it, so b is still open here.
  EXPECT_TRUE(b->Close());
}

} // namespace
