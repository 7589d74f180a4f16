// Server files through the file layer's scheme "server" against the test
// server: reading in 4096-byte blocks with read-ahead, writing, the queries,
// folders and their listings; blocks and listings that do not fit, and paths
// that would leave the server's folder, are refused.
#include "client/netdb/tests/NetworkTestSupport.h"

#include "client/netdb/XiFsServerFile.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace xifsserverfiletest {

namespace {

using nettest::NetworkFixture;

constexpr int32_t kRead = 4753;
constexpr int32_t kClose = 4752;

class XiFsServerFileTest : public NetworkFixture {
protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    XiFsServerFileImp::RegisterScheme();
  }
  void TearDown() override {
    // The registered schemes outlive a test, so they are cleared here before the next one starts.
    XiFsClearSchemes();
    NetworkFixture::TearDown();
  }

  //! A file of the server's folder with count bytes 0, 1, ... 255, 0, ...
  QByteArray Put(const QString& name, int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    for (int index = 0; index < count; ++index)
      bytes[index] = static_cast<char>(index % 256);
    QFile file(files.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when it goes out of scope at the return, so the bytes are on disk before
    // the server is asked for them.
    file.write(bytes);
    return bytes;
  }

  static XiFsFile Server(const char* path) { return XiFsCreateFile(XiString(path)); }
};

TEST_F(XiFsServerFileTest, ReadsBlockByBlockWithReadAhead) {
  Link();
  const QByteArray bytes = Put("data.bin", 10000);
  const XiFsFile file = Server("server://data.bin");
  ASSERT_TRUE(file);
  EXPECT_STREQ(file->GetScheme().GetText(), "server");
  EXPECT_STREQ(file->GetPath().GetText(), "data.bin");
  ASSERT_TRUE(file->Open(kFsRead | kFsBinary));
  char buffer[10000];
  // A read of 0 bytes returns at once and does not fetch a block.
  EXPECT_EQ(file->Read(buffer, 0), 0u);
  EXPECT_EQ(server.CountRequests(kRead), 0);
  // Fetches the first 4096 bytes and hands out 100 of them, leaving 3996 for the next call.
  EXPECT_EQ(file->Read(buffer, 100), 100u);
  // The 3,996 buffered bytes first, then one more block.
  EXPECT_EQ(file->Read(buffer + 100, 5000), 5000u);
  EXPECT_EQ(server.CountRequests(kRead), 2);
  // One call asks for one block at most.
  EXPECT_EQ(file->Read(buffer + 5100, 4900), 3092u + 1808u);
  EXPECT_EQ(server.CountRequests(kRead), 3);
  char tail[10];
  EXPECT_EQ(file->Read(tail, sizeof tail), 0u);
  EXPECT_EQ(QByteArray(buffer, 10000), bytes);
  EXPECT_TRUE(file->Close());
  // A second close reports failure and sends nothing, so the server counts one.
  EXPECT_FALSE(file->Close());
  EXPECT_EQ(server.CountRequests(kClose), 1);
  EXPECT_EQ(server.OpenFileCount(), 0);
}

TEST_F(XiFsServerFileTest, DestroyingAnOpenFileClosesItOnTheServerAndAClosedOneSendsNothing) {
  Link();
  Put("data.bin", 10);
  {
    const XiFsFile file = Server("server://data.bin");
    ASSERT_TRUE(file->Open(kFsRead));
    EXPECT_EQ(server.OpenFileCount(), 1);
  }
  EXPECT_EQ(server.CountRequests(kClose), 1);
  EXPECT_EQ(server.OpenFileCount(), 0);
  {
    const XiFsFile file = Server("server://data.bin");
    ASSERT_TRUE(file->Open(kFsRead));
    EXPECT_TRUE(file->Close());
  }
  // One request came from the destructor in the first block and one from Close in the second;
  // destroying the closed file added none.
  EXPECT_EQ(server.CountRequests(kClose), 2);
}

TEST_F(XiFsServerFileTest, ReadCharGivesEveryByteAndMinusOneOnlyAtTheEnd) {
  Link();
  Put("bytes.bin", 256);
  const XiFsFile file = Server("server://bytes.bin");
  ASSERT_TRUE(file->Open(kFsRead));
  for (int expected = 0; expected < 256; ++expected)
    ASSERT_EQ(file->ReadChar(), expected);
  EXPECT_EQ(file->ReadChar(), -1);
}

TEST_F(XiFsServerFileTest, AReopenedFileReadsNothingOfTheOldBlock) {
  Link();
  Put("data.bin", 5000);
  const XiFsFile file = Server("server://data.bin");
  char buffer[100];
  ASSERT_TRUE(file->Open(kFsRead));
  // Leaves 4086 bytes in the buffer. If they survived the close, the next read would give byte 10
  // without a request, not byte 0 with a second one.
  ASSERT_EQ(file->Read(buffer, 10), 10u);
  ASSERT_TRUE(file->Close());
  ASSERT_TRUE(file->Open(kFsRead));
  ASSERT_EQ(file->Read(buffer, 1), 1u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(server.CountRequests(kRead), 2);
}

TEST_F(XiFsServerFileTest, TheGenericCopyWritesAServerFileAndReadsItBack) {
  Link();
  const QByteArray bytes = Put("source.bin", 70000);
  const XiFsFile target = Server("server://copy.bin");
  // 70000 bytes take 18 blocks of 4096, the last one part-filled. The false forbids overwriting,
  // which is why the same call fails once the copy exists.
  ASSERT_TRUE(target->CopyFrom(Server("server://source.bin"), false));
  QFile copy(files.filePath("copy.bin"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), bytes);
  EXPECT_EQ(target->GetSize(), 70000);
  EXPECT_FALSE(target->CopyFrom(Server("server://source.bin"), false)); // it exists now
}

TEST_F(XiFsServerFileTest, QueriesRenameDeleteAndReadOnly) {
  Link();
  Put("a.txt", 3);
  const XiFsFile file = Server("server://a.txt");
  EXPECT_TRUE(file->Exists());
  EXPECT_FALSE(file->IsDirectory());
  EXPECT_FALSE(file->IsReadOnly());
  EXPECT_TRUE(file->SetReadOnly(true));
  EXPECT_TRUE(file->IsReadOnly());
  EXPECT_TRUE(file->SetReadOnly(false));
  EXPECT_TRUE(file->Rename(XiString("b.txt")));
  // The object keeps its old path after the rename, so the moved file has to be reached through a
  // new one.
  EXPECT_FALSE(file->Exists());
  const XiFsFile moved = Server("server://b.txt");
  EXPECT_EQ(moved->GetSize(), 3);
  EXPECT_TRUE(moved->Delete());
  EXPECT_FALSE(moved->Exists());
  // The size of a missing file is -1, and asking for it does not count as an error.
  EXPECT_EQ(moved->GetSize(), -1);
  EXPECT_EQ(moved->HasError(), 0);
}

TEST_F(XiFsServerFileTest, FoldersAreMadeListedAndRemoved) {
  Link();
  const XiFsDir folder = XiFsCreateDir(XiString("server://sub"));
  ASSERT_TRUE(folder);
  ASSERT_TRUE(folder->Create());
  Put("sub/one.txt", 11);
  // Made on disk, not by a request, to give the listing a folder beside the file.
  ASSERT_TRUE(QDir(files.path()).mkpath("sub/inner"));
  EXPECT_EQ(folder->GetCount(), 2);
  const XiFsDirEntry* inner = folder->First();
  ASSERT_NE(inner, nullptr);
  EXPECT_STREQ(inner->GetName().GetText(), "inner");
  EXPECT_EQ(inner->GetAttributes(), XiFsDirEntry::kDirectoryAttribute);
  const XiFsDirEntry* one = folder->Next();
  ASSERT_NE(one, nullptr);
  EXPECT_STREQ(one->GetName().GetText(), "one.txt");
  EXPECT_EQ(one->GetSize(), 11);
  EXPECT_GT(one->GetTime(), 0);
  EXPECT_EQ(folder->Next(), nullptr);
  // A second pass lists the folder again, not on top of the first.
  EXPECT_NE(folder->First(), nullptr);
  EXPECT_EQ(folder->GetCount(), 2);
  EXPECT_FALSE(folder->Remove()); // not empty
  ASSERT_TRUE(QDir(files.filePath("sub")).removeRecursively());
  // The folder is already gone from the disk, so there is nothing to remove and the call fails
  // again.
  EXPECT_FALSE(folder->Remove());
}

struct RefusedPath {
  const char* name;
};

class XiFsServerFileRefusedPaths : public XiFsServerFileTest, public ::testing::WithParamInterface<RefusedPath> {};

// The paths try a leading parent step, an absolute path, a drive letter and backslashes. In
// "sub/../../outside.txt" the first step only returns to the server's folder and the second one
// leaves it.
const RefusedPath kRefusedPaths[] = {{"server://../outside.txt"}, {"server://sub/../../outside.txt"},
                                     {"server:///etc/hostname"}, {"server://c:/outside.txt"},
                                     {"server://sub\\..\\..\\outside.txt"}};

TEST_P(XiFsServerFileRefusedPaths, PathsThatLeaveTheServersFolderAreRefused) {
  Link();
  const XiFsFile file = Server(GetParam().name);
  // The object is made even for such a path; the refusal comes when it is used.
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->Open(kFsWrite));
  EXPECT_FALSE(file->Exists());
  EXPECT_EQ(server.OpenFileCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, XiFsServerFileRefusedPaths, ::testing::ValuesIn(kRefusedPaths));

TEST_F(XiFsServerFileTest, ABlockLargerThanTheBufferIsRefused) {
  options.data.fileBlockSize = 10000;
  Link();
  Put("big.bin", 20000);
  const XiFsFile file = Server("server://big.bin");
  ASSERT_TRUE(file->Open(kFsRead));
  char buffer[20000];
  // The server sends 10000 bytes where the file's buffer takes 4096. The block is dropped whole,
  // so the read gives 0 bytes and sets the error, although the caller's buffer had room.
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(file->HasError(), 1);
}

TEST_F(XiFsServerFileTest, WithoutALinkNothingIsSent) {
  MakeDatabase(); // no application at all
  // Made directly, without going through the scheme. Each call has to cope with the missing link
  // by itself.
  XiFsServerFileImp file(XiString("a.txt"));
  char byte = 0;
  EXPECT_FALSE(file.Open(kFsRead));
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(file.Write(&byte, 1), 0u);
  EXPECT_FALSE(file.Exists());
  // Without a link the size is 0, unlike the -1 for a file the server does not have.
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_FALSE(file.Close());
}

// ---- the listing block

//! A listing entry; the length written is the name's unless one is given.
constexpr int32_t kNameLength = INT32_MIN;
// The head has 20 bytes: the folder flag at 0, the size at 4, the time at 8 and the name's length
// at 16, in little-endian order. The name follows without an end mark, so a false length leads the
// reader astray.
QByteArray Entry(bool directory, int32_t size, int64_t time, const QByteArray& name, int32_t length = kNameLength) {
  QByteArray bytes(20, '\0');
  bytes[0] = directory ? 1 : 0;
  qToLittleEndian<qint32>(size, bytes.data() + 4);
  qToLittleEndian<qint64>(time, bytes.data() + 8);
  qToLittleEndian<qint32>(length == kNameLength ? static_cast<int32_t>(name.size()) : length, bytes.data() + 16);
  return bytes + name;
}

// The count is written as given and need not match the entries, which lets the cases below claim
// more than they hold.
QByteArray Block(uint32_t count, const QByteArray& entries) {
  QByteArray bytes(4, '\0');
  qToLittleEndian<quint32>(count, bytes.data());
  return bytes + entries;
}

struct ListingCase {
  const char* what;
  QByteArray block;
  std::vector<std::string> names;
};

class XiFsServerListing : public ::testing::TestWithParam<ListingCase> {};

// Entries read before a bad one are kept: "b" claims 1000 bytes that are not there, so the result
// is "a" alone. A huge count ends with the block, and 7 bytes are too few for a head of 20. The
// name with a zero byte is given its length of 4, as it would otherwise be cut to "n".
const ListingCase kListingCases[] = {
    {"well formed", Block(2, Entry(true, 0, 5, "dir") + Entry(false, 9, 6, "file.txt")), {"dir", "file.txt"}},
    {"count 0", Block(0, QByteArray()), {}},
    {"shorter than its count", Block(0x7fffffff, Entry(false, 1, 1, "a")), {"a"}},
    {"a name past the end", Block(2, Entry(false, 1, 1, "a") + Entry(false, 1, 1, "b", 1000)), {"a"}},
    {"a negative name length", Block(1, Entry(false, 1, 1, "a", -5)), {}},
    {"a cut entry head", Block(2, Entry(false, 1, 1, "a") + QByteArray(7, 'x')), {"a"}},
    {"a block without its count", QByteArray(2, '\0'), {}},
    {"names that are no bare names",
     Block(6, Entry(true, 0, 0, "..") + Entry(true, 0, 0, ".") + Entry(false, 0, 0, "/etc") + Entry(false, 0, 0, "a/b") +
                  Entry(false, 0, 0, "c:x") + Entry(false, 0, 0, QByteArray("n\0ul", 4))),
     {}},
};

TEST_P(XiFsServerListing, EntriesMustLieInsideTheBlock) {
  const ListingCase& listing = GetParam();
  const auto entries = XiFsServerDirImp::ParseListing(reinterpret_cast<const uint8_t*>(listing.block.constData()),
                                                      static_cast<size_t>(listing.block.size()));
  std::vector<std::string> names;
  for (const auto& entry : entries)
    names.push_back(entry->GetName().GetText());
  EXPECT_EQ(names, listing.names) << listing.what;
}

INSTANTIATE_TEST_SUITE_P(Blocks, XiFsServerListing, ::testing::ValuesIn(kListingCases));

TEST(XiFsServerListingFields, FlagSizeAndTimeAreTaken) {
  // The time needs 33 bits, so a reader that took 32 would lose its top digit.
  const QByteArray block = Block(1, Entry(true, 1234, 0x123456789LL, "x"));
  const auto entries =
      XiFsServerDirImp::ParseListing(reinterpret_cast<const uint8_t*>(block.constData()), static_cast<size_t>(block.size()));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]->GetAttributes(), XiFsDirEntry::kDirectoryAttribute);
  EXPECT_EQ(entries[0]->GetSize(), 1234);
  EXPECT_EQ(entries[0]->GetTime(), 0x123456789LL);
}

} // namespace

}  // namespace xifsserverfiletest
