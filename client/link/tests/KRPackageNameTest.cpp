// File names of a package as the server sends them: only names that stay
// inside the package's folder pass.
#include "client/link/KRPackageName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  const char* label;
  // A std::string with its own length, because NulByte has a zero in the middle.
  std::string name;
  bool safe;
};

// Both slashes separate steps, and ".." counts only as a whole step: "a..b.txt" passes, while
// "docs/.." fails although it leads no further than the package folder itself.
const NameCase kNames[] = {
    {"Plain", "a.txt", true},
    {"Nested", "docs/a.txt", true},
    {"NestedBackslash", "docs\\a.txt", true},
    {"DotsInsideAName", "a..b.txt", true},
    {"CurrentFolderStep", "./a.txt", true},
    {"Empty", "", false},
    {"Absolute", "/etc/passwd", false},
    {"AbsoluteBackslash", "\\windows\\win.ini", false},
    {"ParentFirst", "../evil.txt", false},
    {"ParentInside", "docs/../../evil.txt", false},
    {"ParentBackslash", "docs\\..\\..\\evil.txt", false},
    {"ParentMixed", "docs/..\\evil.txt", false},
    {"ParentAlone", "..", false},
    {"ParentLast", "docs/..", false},
    {"DriveLetter", "C:evil.txt", false},
    {"DrivePath", "c:\\evil.txt", false},
    {"NulByte", std::string("a.txt\0../../evil", 16), false},
};

class KRPackageNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(KRPackageNameTest, OnlyNamesInsideThePackagePass) {
  const NameCase& test = GetParam();
  // The size is passed along so that all 16 bytes of NulByte go in. From the pointer alone
  // QByteArray would stop at the zero and test "a.txt", which is a good name.
  const XiString name(QByteArray(test.name.data(), static_cast<qsizetype>(test.name.size())));
  EXPECT_EQ(KRIsSafePackageName(name), test.safe);
}

// The labels become parts of test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Names, KRPackageNameTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
