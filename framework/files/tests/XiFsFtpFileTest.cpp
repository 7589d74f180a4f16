// The FTP back end against the private FTP server of the tests (scripts/ftp-server,
// started by scripts/test): transfers, queries, copies and listings.
#include "framework/files/XiFsDiskFile.h"
#include "framework/files/XiFsFtpFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// getenv gives null for an unset name, which a std::string must not be built from. Unset and empty
// variables look alike to the callers.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The tests see the server's folder from two sides: over FTP through base_, and directly on disk
// through root_. What one side writes can therefore be checked through the other.
class XiFsFtpFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = Environment("KR_FTP_ROOT");
    const std::string port = Environment("KR_FTP_PORT");
    // An unset variable gives an empty file name; the stream then fails to open, password stays
    // empty and the assertion below reports it.
    std::ifstream passwordFile(Environment("KR_FTP_PASSWORD_FILE"));
    std::string password;
    std::getline(passwordFile, password);
    // A missing server fails the test instead of skipping it.
    ASSERT_FALSE(port.empty() || root_.empty() || password.empty())
        << "no FTP server: start one with eval \"$(scripts/ftp-server)\" (scripts/test does)";
    base_ = "ftp://" + Environment("KR_FTP_USER") + ":" + password + "@127.0.0.1:" + port;
    char pattern[] = "/tmp/krcorvel-ftplocal.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    local_ = pattern;
    // The test's name keeps the tests apart on the shared server; with seed 7 the folder could be
    // "t7_QueriesAskTheServer".
    folder_ = "t" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(root_ / folder_);
    XiFsDiskFileImp::RegisterScheme();
    XiFsFtpFileImp::RegisterScheme();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(local_, ignored);
    // SetUp may have stopped before both were set. With an empty folder_ the path below would be
    // the server's root itself, and all of it would be removed.
    if (!root_.empty() && !folder_.empty())
      fs::remove_all(root_ / folder_, ignored);
    XiFsClearSchemes();
  }
  std::string Url(const std::string& name) const { return base_ + "/" + folder_ + "/" + name; }
  XiFsFile Remote(const std::string& name) const { return XiFsCreateFile(XiString(Url(name).c_str())); }
  XiFsFile Local(const std::string& name) const { return XiFsCreateFile(XiString((local_ / name).c_str())); }
  // Writes straight to the server's disk, so preparing a test does not depend on the FTP code it
  // checks.
  void PutRemote(const std::string& name, const std::string& bytes) const {
    std::ofstream(root_ / folder_ / name, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string RemoteBytes(const std::string& name) const { return Read(root_ / folder_ / name); }

  std::string base_;
  fs::path root_;
  fs::path local_;
  std::string folder_;
};

TEST_F(XiFsFtpFileTest, ReadsAndWritesWholeFiles) {
  std::string bytes(100000, 'a');
  // As a signed char this byte is -1, the value ReadChar gives at the end. It has to come back as
  // 255.
  bytes[5] = static_cast<char>(255);
  PutRemote("in.bin", bytes);
  const XiFsFile in = Remote("in.bin");
  EXPECT_STREQ(in->GetPath().GetText(), ""); // nothing asked yet
  EXPECT_FALSE(in->Open(kFsAppend));
  ASSERT_TRUE(in->Open(kFsRead | kFsBinary));
  EXPECT_EQ(("/" + folder_ + "/in.bin"), in->GetPath().GetText());
  std::string got(5, '\0');
  // Takes bytes 0 to 4, so the ReadChar that follows meets the special byte at index 5.
  EXPECT_EQ(in->Read(got.data(), 5), 5u);
  EXPECT_EQ(in->ReadChar(), 255); // not the end
  // Only 6 of the 100000 bytes were read: closing in the middle of a download still counts as
  // success.
  EXPECT_TRUE(in->Close());
  EXPECT_FALSE(in->Close());

  const XiFsFile out = Remote("out.bin");
  ASSERT_TRUE(out->Open(kFsWrite | kFsBinary));
  EXPECT_EQ(out->Write(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
  EXPECT_EQ(out->Read(got.data(), 1), 0u);
  // The upload is finished by Close, so its result is checked before the server's copy is
  // compared.
  ASSERT_TRUE(out->Close());
  EXPECT_EQ(RemoteBytes("out.bin"), bytes);
  EXPECT_FALSE(Remote("missing")->Open(kFsRead));
}

TEST_F(XiFsFtpFileTest, QueriesAskTheServer) {
  PutRemote("a.txt", "12345");
  fs::create_directories(root_ / folder_ / "sub");
  EXPECT_TRUE(Remote("a.txt")->Exists());
  EXPECT_EQ(Remote("a.txt")->GetSize(), 5);
  EXPECT_FALSE(Remote("a.txt")->IsDirectory());
  EXPECT_TRUE(Remote("sub")->IsDirectory());
  EXPECT_TRUE(Remote("sub")->Exists());
  EXPECT_FALSE(Remote("missing")->Exists());
  // The server answered that there is no such file, which gives -1; a server that cannot be
  // reached gives 0 instead.
  EXPECT_EQ(Remote("missing")->GetSize(), -1);

  const XiFsFile file = Remote("a.txt");
  // Rename takes a path on the server, not a URL.
  ASSERT_TRUE(file->Rename(XiString(("/" + folder_ + "/b.txt").c_str())));
  EXPECT_FALSE(Remote("a.txt")->Exists());
  EXPECT_EQ(RemoteBytes("b.txt"), "12345");
  EXPECT_TRUE(Remote("b.txt")->Delete());
  EXPECT_FALSE(Remote("b.txt")->Delete());
}

TEST_F(XiFsFtpFileTest, AServerThatDoesNotAnswerGivesZeroForTheSize) {
  // Nothing is expected to listen on port 1 of the local machine, so the connection is refused at
  // once and no timeout is needed.
  const XiFsFile file = XiFsCreateFile(XiString("ftp://nobody:x@127.0.0.1:1/a.txt"));
  EXPECT_EQ(file->GetSize(), 0);
  EXPECT_FALSE(file->Exists());
  EXPECT_FALSE(file->Open(kFsRead));
}

TEST_F(XiFsFtpFileTest, ARefusedLoginGivesZeroForTheSize) {
  PutRemote("a.txt", "12345");
  const std::string port = Environment("KR_FTP_PORT");
  const std::string url =
      "ftp://" + Environment("KR_FTP_USER") + ":wrong@127.0.0.1:" + port + "/" + folder_ + "/a.txt";
  // The file exists with 5 bytes, so the 0 comes from the refused login and not from a missing
  // file.
  EXPECT_EQ(XiFsCreateFile(XiString(url.c_str()))->GetSize(), 0);
}

TEST_F(XiFsFtpFileTest, DeletingAnOpenFileClosesIt) {
  PutRemote("a.txt", "abc");
  const XiFsFile file = Remote("a.txt");
  // The file is left open, so Delete has to end the running transfer before it can send its own
  // command.
  ASSERT_TRUE(file->Open(kFsRead));
  EXPECT_TRUE(file->Delete());
  EXPECT_EQ(file->Read(nullptr, 0), 0u);
  EXPECT_EQ(file->ReadChar(), -1);      // no longer open
  EXPECT_FALSE(file->Close());           // nothing left to close
  // Delete removed the file on the server, so it is put back before the same object opens it
  // again.
  PutRemote("a.txt", "again");
  EXPECT_TRUE(file->Open(kFsRead));      // and it opens anew
  EXPECT_TRUE(file->Close());
}

TEST_F(XiFsFtpFileTest, CopiesBetweenDiskAndServer) {
  std::ofstream(local_ / "up.txt") << "uploaded";
  EXPECT_TRUE(Remote("up.txt")->CopyFrom(Local("up.txt"), false));
  EXPECT_EQ(RemoteBytes("up.txt"), "uploaded");
  EXPECT_FALSE(Remote("up.txt")->CopyFrom(Local("up.txt"), false)); // exists

  std::ofstream(local_ / "down.txt") << "old";
  EXPECT_FALSE(Local("down.txt")->CopyFrom(Remote("up.txt"), false));
  EXPECT_EQ(Read(local_ / "down.txt"), "old");
  EXPECT_TRUE(Local("down.txt")->CopyFrom(Remote("up.txt"), true));
  EXPECT_EQ(Read(local_ / "down.txt"), "uploaded");

  // A copy with the server on both sides is refused even when overwriting is allowed, and the next
  // check makes sure no empty target was created.
  EXPECT_FALSE(Remote("other.txt")->CopyFrom(Remote("up.txt"), true)); // FTP to FTP
  EXPECT_FALSE(Remote("other.txt")->Exists());
}

TEST_F(XiFsFtpFileTest, AFailedDownloadLeavesTheDestinationAsItWas) {
  std::ofstream(local_ / "kept.txt") << "old";
  EXPECT_FALSE(Local("kept.txt")->CopyFrom(Remote("missing.txt"), true));
  EXPECT_EQ(Read(local_ / "kept.txt"), "old");
  EXPECT_FALSE(Local("absent.txt")->CopyFrom(Remote("missing.txt"), true));
  EXPECT_FALSE(fs::exists(local_ / "absent.txt"));
  // Nothing of the attempts is left beside them.
  std::vector<std::string> names;
  // Lists the whole local folder, so a temporary file left by either failed download would show up
  // under whatever name it had.
  for (const auto& entry : fs::directory_iterator(local_))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"kept.txt"});
}

TEST_F(XiFsFtpFileTest, DirectoriesAreMadeListedAndRemoved) {
  const XiFsDir dir = XiFsCreateDir(XiString(Url("made").c_str()));
  ASSERT_TRUE(dir->Create());
  EXPECT_FALSE(dir->Create());
  PutRemote("made/x.txt", "1234");
  fs::create_directories(root_ / folder_ / "made" / "inner");
  std::vector<std::string> names;
  for (const XiFsDirEntry* entry = dir->First(); entry; entry = dir->Next()) {
    names.emplace_back(entry->GetName().GetText());
    if (names.back() == "x.txt") {
      EXPECT_EQ(entry->GetSize(), 4);
    }
    if (names.back() == "inner") {
      EXPECT_EQ(entry->GetAttributes(), XiFsDirEntry::kDirectoryAttribute);
    }
  }
  std::sort(names.begin(), names.end());
  // Unlike the disk listing, this one leaves out "." and "..".
  EXPECT_EQ(names, (std::vector<std::string>{"inner", "x.txt"}));
  EXPECT_FALSE(dir->Remove()); // not empty
  // The folder is emptied on the server's disk, so the next Remove differs from the refused one
  // only in finding nothing inside.
  fs::remove_all(root_ / folder_ / "made" / "inner");
  fs::remove(root_ / folder_ / "made" / "x.txt");
  EXPECT_TRUE(dir->Remove());
  EXPECT_EQ(XiFsCreateDir(XiString(Url("x.txt").c_str()))->GetCount(), 0); // a file lists nothing
}

// The parser works on plain text, so this test uses no fixture and needs no server.
TEST(XiFsFtpListingTest, MalformedLinesAreSkippedAndNamesKeepTheirBlanks) {
  // The entries for the folder itself and its parent, the line without facts and the line with an
  // empty name are dropped, which leaves three. Fact names and types match in any case, a bare
  // line feed also ends a line, and the last line needs no ending.
  const std::vector<XiFsDirEntry> entries = XiFsFtpParseListing(
      "type=cdir; .\r\ntype=pdir; ..\r\nno facts here\r\ntype=file;size=12; \r\n"
      "Type=Dir;Modify=1; in ner\r\nsize=4294967295;type=file; big\nmytype=dir;size=-5; odd");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[0].GetName().GetText(), "in ner");
  EXPECT_EQ(entries[0].GetAttributes(), XiFsDirEntry::kDirectoryAttribute);
  // 4294967295 is 2^32 - 1, which reads as -1 in a signed 32-bit size.
  EXPECT_EQ(entries[1].GetSize(), -1); // the low 32 bits
  // Fact names must be compared whole: a search for "type=dir" inside the line would make this
  // entry a folder.
  EXPECT_EQ(entries[2].GetAttributes(), 0); // "mytype" is no type
  EXPECT_EQ(entries[2].GetSize(), -5);
}

TEST_F(XiFsFtpFileTest, ALineBreakInANameNeverReachesTheServer) {
  PutRemote("a.txt", "abc");
  // CR LF ends an FTP command, so this name sent as it stands would deliver a second command that
  // deletes a.txt. Delete has to refuse the name before sending it.
  EXPECT_FALSE(Remote("a.txt\r\nDELE a.txt")->Delete());
  EXPECT_EQ(RemoteBytes("a.txt"), "abc");
}

} // namespace
