/*
 * Checks the alternate file name, loading by full path and by short name, and the null answers for
 * missing things, against a fixture library whose path the build supplies.
 */
#include "platform/XinSharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kFixture = KR_FFI_FIXTURE;

//! The fixture's path without the "lib" prefix and the ".so" suffix.
std::string FixtureStem() {
  // Without a slash, npos + 1 wraps to 0: the directory is then empty and the file part is the
  // whole path.
  const std::string::size_type slash = kFixture.rfind('/');
  const std::string directory = kFixture.substr(0, slash + 1);
  std::string file = kFixture.substr(slash + 1);
  // Drops three characters at each end: "libname.so" has ten, so substr(3, 4) leaves "name".
  file = file.substr(3, file.size() - 3 - 3);
  return directory + file;
}

TEST(XinSharedLibrary, AlternateNamePutsPrefixOnTheFilePart) {
  const struct {
    const char* name;
    const char* alternate;
  } cases[] = {
      {"name", "libname.so"},
      {"dir/name", "dir/libname.so"},
      {"/a/b/c", "/a/b/libc.so"},
  };
  for (const auto& entry : cases)
    EXPECT_EQ(XinSharedLibraryAlternateName(entry.name), entry.alternate) << entry.name;
}

TEST(XinSharedLibrary, LoadsByPathAndByTheShortName) {
  void* byPath = XinSharedLibraryLoad(kFixture);
  ASSERT_NE(byPath, nullptr);
  // No file has the stem's name as it stands, so this load succeeds through the alternate form.
  void* byStem = XinSharedLibraryLoad(FixtureStem());
  EXPECT_EQ(byStem, byPath); // the same library, loaded once
  EXPECT_NE(XinSharedLibraryFind(byPath, "fx_add_long"), nullptr);
}

TEST(XinSharedLibrary, MissingLibraryOrEntryGivesNull) {
  EXPECT_EQ(XinSharedLibraryLoad("/nonexistent/dir/nolib.so"), nullptr);
  EXPECT_EQ(XinSharedLibraryLoad(""), nullptr);
  void* library = XinSharedLibraryLoad(kFixture);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(XinSharedLibraryFind(library, "fx_no_such_entry"), nullptr);
  EXPECT_EQ(XinSharedLibraryFind(library, ""), nullptr);
  EXPECT_EQ(XinSharedLibraryFind(nullptr, "fx_add_long"), nullptr);
}

} // namespace
