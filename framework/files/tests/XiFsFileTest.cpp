// The file layer: names split into scheme and rest, makers found by scheme,
// and the generic copy between two files of any back ends.
#include "framework/files/XiFsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// One name with the scheme and the rest that splitting it must give.
struct SplitCase {
  const char* name;
  const char* scheme;
  const char* rest;
};

class XiFsSplitUrlTest : public ::testing::TestWithParam<SplitCase> {};

// A single letter before the colon is a drive, and the name stays whole under "file". A longer
// prefix needs two slashes or two backslashes after the colon; without them the scheme is
// "invalid" and the rest is the full name.
const SplitCase kSplitCases[] = {
    {"ftp://host/dir/a.txt", "ftp", "host/dir/a.txt"}, {"server:\\\\dir\\a.txt", "server", "dir\\a.txt"},
    {"c:/a", "file", "c:/a"},                           {"plain.txt", "file", "plain.txt"},
    {"abc:def", "invalid", "abc:def"},                  {"ftp:x", "invalid", "ftp:x"},
};

TEST_P(XiFsSplitUrlTest, SplitsAtTheFirstColon) {
  XiString scheme;
  XiString rest;
  XiFsSplitUrl(XiString(GetParam().name), scheme, rest);
  EXPECT_STREQ(scheme.GetText(), GetParam().scheme);
  EXPECT_STREQ(rest.GetText(), GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Names, XiFsSplitUrlTest, ::testing::ValuesIn(kSplitCases));

//! A file in memory: what was written, read back from the start.
class MemoryFile : public XiFsFileImp {
public:
  explicit MemoryFile(const XiString& path) : path_(path) {}
  // Going back to the start on each Open lets the same source be copied several times.
  bool Open(int32_t mode) override {
    open_ = true;
    if (mode & kFsWrite)
      bytes.clear();
    position_ = 0;
    return openable;
  }
  bool Close() override {
    const bool was = open_;
    open_ = false;
    return was;
  }
  XiString GetPath() override { return path_; }
  int32_t ReadChar() override { return -1; }
  uint32_t Write(const void* data, uint32_t count) override {
    bytes.append(static_cast<const char*>(data), count);
    return count;
  }
  uint32_t Read(void* buffer, uint32_t count) override {
    // Limited to the bytes after position_, so the last piece is short and the next call gives 0,
    // which ends the copy.
    const auto taken = static_cast<uint32_t>(std::min<size_t>(count, bytes.size() - position_));
    std::memcpy(buffer, bytes.data() + position_, taken);
    position_ += taken;
    return taken;
  }
  bool Rename(const XiString&) override { return false; }
  bool Delete() override { return false; }
  int32_t HasError() override { return 0; }
  // An empty file counts as absent, so a new target accepts a copy without the overwrite flag.
  bool Exists() override { return !bytes.empty(); }
  bool IsReadOnly() override { return false; }
  bool IsDirectory() override { return false; }
  bool SetReadOnly(bool) override { return false; }
  int32_t GetSize() override { return static_cast<int32_t>(bytes.size()); }
  XiString GetScheme() override { return "memory"; }

  std::string bytes;
  // Cleared by a test to make Open fail.
  bool openable = true;

private:
  XiString path_;
  bool open_ = false;
  size_t position_ = 0;
};

class XiFsFileTest : public ::testing::Test {
protected:
  // The makers are kept outside the fixture and would otherwise reach the next test.
  void TearDown() override { XiFsClearSchemes(); }
};

TEST_F(XiFsFileTest, MakersAreFoundByTheirSchemeWithCase) {
  XiFsRegisterFileScheme("memory", [](const XiString& rest) { return XiFsFile(new MemoryFile(rest)); });
  const XiFsFile file = XiFsCreateFile(XiString("memory://a/b"));
  ASSERT_TRUE(file);
  EXPECT_STREQ(file->GetPath().GetText(), "a/b");
  EXPECT_FALSE(XiFsCreateFile(XiString("MEMORY://a")));
  // Without the two slashes the name splits to "invalid", for which no maker is registered.
  EXPECT_FALSE(XiFsCreateFile(XiString("memory:a")));
  EXPECT_FALSE(XiFsCreateDir(XiString("memory://a"))); // no folder maker
  EXPECT_FALSE(XiFsCreateFile(XiString("other://a")));
}

TEST_F(XiFsFileTest, TheGenericCopyMovesEveryChunkAndKeepsAnExistingTarget) {
  // The typed handle gives access to bytes and openable. The handles made from source.Get() below
  // share this object and do not end its life.
  XiHandle<MemoryFile> source(new MemoryFile("source"));
  source->bytes.assign(150000, 'x');
  // A different last byte shows whether the final, shorter chunk arrived in its place.
  source->bytes[149999] = 'y';
  XiHandle<MemoryFile> target(new MemoryFile("target"));
  ASSERT_TRUE(target->CopyFrom(XiFsFile(source.Get()), false));
  EXPECT_EQ(target->bytes, source->bytes);
  // The target now holds bytes and therefore exists, so the same call that worked above is
  // refused.
  EXPECT_FALSE(target->CopyFrom(XiFsFile(source.Get()), false));
  EXPECT_TRUE(target->CopyFrom(XiFsFile(source.Get()), true));
  source->openable = false;
  EXPECT_FALSE(target->CopyFrom(XiFsFile(source.Get()), true));
}

} // namespace
