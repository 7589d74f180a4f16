// The registry actions over the client's own registry in a temporary folder:
// paths split at "/", roots in their own letters, texts and integers kept
// apart, keys made on request, deletes of keys and values, and each failure
// in the script's last error; a damaged file is reported and left alone.
#include "client/browser/actions/system/XiBrActionRegistry.h"

#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "host/services/XinRegistry.h"
#include "script/tests/ExprTestNodes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace xibractionregistrytest {

namespace {

using Read = XiBrActionRegistryReadImp;
using Write = XiBrActionRegistryWriteImp;
using Delete = XiBrActionRegistryDeleteImp;

// A path, the segment that is split off and what must be left in the path afterwards.
struct SplitCase {
  const char* path;
  const char* segment;
  const char* rest;
};

// One leading slash is skipped, then the segment runs to the next slash, which is consumed. So
// "/A/B" gives "A" and leaves "B", while "//A" gives an empty segment and leaves "A". A backslash
// does not separate here: "A\B/C" gives "A\B".
const SplitCase kSplitCases[] = {
    {"HKEY_USERS/A/B", "HKEY_USERS", "A/B"}, {"/A/B", "A", "B"}, {"A", "A", ""},   {"", "", ""},
    {"/", "", ""},                           {"//A", "", "A"},    {"A//B", "A", "/B"}, {"A/", "A", ""},
    {"A\\B/C", "A\\B", "C"},
};

class XiBrActionRegistrySplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(XiBrActionRegistrySplitTest, TakesTheFirstSegment) {
  // SplitFirstSegment shortens its argument in place, so the path must be a variable that is
  // looked at again after the call.
  XiString path(GetParam().path);
  EXPECT_STREQ(Read::SplitFirstSegment(path).GetText(), GetParam().segment);
  EXPECT_STREQ(path.GetText(), GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Paths, XiBrActionRegistrySplitTest, ::testing::ValuesIn(kSplitCases));

class XiBrActionRegistryTest : public bractiontest::ChildActionTest {
protected:
  void SetUp() override {
    ChildActionTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    // Set before any action runs, so that the tests read and write only files in the temporary
    // folder.
    XinRegistryFolderSet(folder_.path());
  }
  void TearDown() override {
    // The setting outlives the fixture, so it is taken back before folder_ deletes the directory
    // it names.
    XinRegistryFolderSet(QString());
    ChildActionTest::TearDown();
  }
  //! Write's answer, or -1 for a null result.
  int Written(const char* path, const char* name, const XiExpr& value, int32_t kind, bool create) {
    bractiontest::ActionElement element(Write::kId);
    element.Expr(Read::kKeyPathId, Text(path));
    // A null name, a null value, a kind of 0 and a false create each leave their property out of
    // the statement, so a test can tell an absent property from one that is given.
    if (name)
      element.Expr(Read::kValueNameId, Text(name));
    if (value)
      element.Expr(Write::kValueId, value);
    if (kind)
      element.Keyword(Read::kKindId, kind);
    if (create)
      element.Bool(Write::kCreateKeysId, true);
    return Answered(Bound(element));
  }
  int Deleted(const char* path) {
    bractiontest::ActionElement element(Delete::kId);
    element.Expr(Read::kKeyPathId, Text(path));
    return Answered(Bound(element));
  }
  int Answered(const XiResAction& action) {
    // Starts as true, so a result the action never wrote reads as 1 and cannot pass for a refusal.
    const XiValue result = XiValue::InitFromBool(1);
    // The status must be Normal even when the registry refuses: a failure shows in the result and
    // in the last error, not in the status.
    EXPECT_EQ(action->Execute(*root_, result), XiResActionStatus::Normal);
    return result->IsNull() ? -1 : int(result.AsBool());
  }
  //! Read's result as text, "(null)" for a null result.
  std::string ReadBack(const char* path, const char* name, int32_t kind = 0) {
    bractiontest::ActionElement element(Read::kId);
    element.Expr(Read::kKeyPathId, Text(path));
    if (name)
      element.Expr(Read::kValueNameId, Text(name));
    if (kind)
      element.Keyword(Read::kKindId, kind);
    const XiResAction action = Bound(element);
    // The start text shows up in a comparison if the action leaves its result untouched.
    const XiValue result = XiValue::InitFromText("before");
    EXPECT_EQ(action->Execute(*root_, result), XiResActionStatus::Normal);
    return result->IsNull() ? "(null)" : result.AsString().GetText();
  }
  //! The script's last error, "code:message", then cleared.
  std::string LastError() {
    // Cleared after reading, so the next call to LastError cannot report an error of an earlier
    // action.
    const std::string text = std::to_string(lastError_->GetCode()) + ":" + lastError_->GetMessage().GetText();
    lastError_->Clear();
    return text;
  }
  // Each root is kept in a file of its own, named after the root.
  QString FileOf(const char* root) const { return folder_.filePath(QString(root) + ".registry"); }

  QTemporaryDir folder_;
};

TEST_F(XiBrActionRegistryTest, TextsAndIntegersAreWrittenAndReadBackInTheirKinds) {
  EXPECT_EQ(Written("HKEY_CURRENT_USER/Software/X", "V", Text("hello"), Read::kTextKeyword, true), 1);
  // No create flag is needed, because the write before it made the key.
  EXPECT_EQ(Written("HKEY_CURRENT_USER/Software/X", "N", Long(-5), 0, false), 1) << "no kind: an integer";
  EXPECT_EQ(ReadBack("HKEY_CURRENT_USER/Software/X", "V", Read::kTextKeyword), "hello");
  EXPECT_EQ(ReadBack("/HKEY_CURRENT_USER/software/x", "v", Read::kTextKeyword), "hello")
      << "one leading slash; names without case";
  EXPECT_EQ(ReadBack("HKEY_CURRENT_USER/Software/X", "N", Read::kIntegerKeyword), "-5");
  // Without a kind the value is read as an integer, which is why the text V fails below when it is
  // read that way.
  EXPECT_EQ(ReadBack("HKEY_CURRENT_USER/Software/X", "N"), "-5");
  EXPECT_EQ(lastError_->GetCode(), 0);

  // The kinds are not converted into each other: the integer N is no text. The message names only
  // the last key of the path, "X".
  EXPECT_EQ(ReadBack("HKEY_CURRENT_USER/Software/X", "N", Read::kTextKeyword), "(null)");
  EXPECT_EQ(LastError(), "106:The registry value \"N\" cannot be read in \"X\".");
  EXPECT_EQ(ReadBack("HKEY_CURRENT_USER/Software/X", "V"), "(null)") << "a text read as an integer";
  EXPECT_EQ(LastError(), "106:The registry value \"V\" cannot be read in \"X\".");
}

TEST_F(XiBrActionRegistryTest, ARootPathAndAnEmptyNameNameTheRootsAndTheKeysOwnValues) {
  // A root is always there, so a value can be written into it without the create flag.
  EXPECT_EQ(Written("HKEY_USERS", "Top", Long(3), 0, false), 1);
  EXPECT_EQ(ReadBack("HKEY_USERS", "Top"), "3");
  // A name left out and an empty name both reach the key's own value. An empty text is a value too
  // and must not come back as null.
  EXPECT_EQ(Written("HKEY_LOCAL_MACHINE/K", nullptr, Text(""), Read::kTextKeyword, true), 1);
  EXPECT_EQ(ReadBack("HKEY_LOCAL_MACHINE/K", nullptr, Read::kTextKeyword), "");
  EXPECT_EQ(ReadBack("HKEY_LOCAL_MACHINE/K", "", Read::kTextKeyword), "");
  EXPECT_TRUE(QFile::exists(FileOf("HKEY_USERS")));
  EXPECT_TRUE(QFile::exists(FileOf("HKEY_LOCAL_MACHINE")));
  // Only a root that was written gets a file.
  EXPECT_FALSE(QFile::exists(FileOf("HKEY_CURRENT_USER")));
}

TEST_F(XiBrActionRegistryTest, ARootInOtherLettersIsUnknown) {
  EXPECT_EQ(ReadBack("hkey_current_user/Software", "V"), "(null)");
  EXPECT_EQ(LastError(), "106:The registry root \"hkey_current_user\" is not known.");
  // The create flag makes keys but no roots.
  EXPECT_EQ(Written("HKEY_NOWHERE/A", "V", Long(1), 0, true), 0);
  EXPECT_EQ(LastError(), "106:The registry root \"HKEY_NOWHERE\" is not known.");
  EXPECT_EQ(Deleted("Elsewhere/A"), 0);
  EXPECT_EQ(LastError(), "106:The registry root \"Elsewhere\" is not known.");
}

TEST_F(XiBrActionRegistryTest, WithoutCreateAMissingKeyIsNamedWithItsParent) {
  // The path is opened key by key from the root, and the error names the first key that is missing
  // with its parent. Nothing below A is tried.
  EXPECT_EQ(Written("HKEY_CURRENT_USER/A/B/C", "V", Long(1), 0, false), 0);
  EXPECT_EQ(LastError(), "106:The registry key \"A\" cannot be opened in \"HKEY_CURRENT_USER\".");
  // A segment that holds a backslash names two nested keys, so this makes A, B and C; the read
  // below finds the same key with the separators swapped.
  EXPECT_EQ(Written("HKEY_CURRENT_USER/A\\B/C", "V", Long(1), 0, true), 1) << "a backslash nests keys";
  EXPECT_EQ(ReadBack("HKEY_CURRENT_USER/A/B\\C", "V"), "1");
  EXPECT_EQ(ReadBack("HKEY_CURRENT_USER/A/X/C", "V"), "(null)");
  EXPECT_EQ(LastError(), "106:The registry key \"X\" cannot be opened in \"A\".");
  // B was made on the way to C, so here the key opens and the value is what the error names.
  EXPECT_EQ(ReadBack("HKEY_CURRENT_USER/A/B", "Missing"), "(null)");
  EXPECT_EQ(LastError(), "106:The registry value \"Missing\" cannot be read in \"B\".");
}

TEST_F(XiBrActionRegistryTest, AbsentArgumentsGiveANullResultAndNoError) {
  bractiontest::ActionElement read(Read::kId);
  read.Expr(Read::kValueNameId, Text("V"));
  EXPECT_EQ(Answered(Bound(read)), -1);
  bractiontest::ActionElement write(Write::kId);
  // A key path without a value to write: the action stops before it touches the registry, so the
  // root gets no file either.
  write.Expr(Read::kKeyPathId, Text("HKEY_USERS"));
  EXPECT_EQ(Answered(Bound(write)), -1) << "no value to write";
  bractiontest::ActionElement remove(Delete::kId);
  // Without a path the delete answers false, where read and write give a null result.
  EXPECT_EQ(Answered(Bound(remove)), 0);
  EXPECT_EQ(lastError_->GetCode(), 0);
  EXPECT_FALSE(QFile::exists(FileOf("HKEY_USERS")));
}

// The limit lies in reading alone: a text of 1000 bytes is written without complaint, but only up
// to 999 bytes come back.
TEST_F(XiBrActionRegistryTest, ATextOfAThousandBytesIsTooLongToRead) {
  const std::string fits(999, 'a');
  const std::string tooLong(1000, 'a');
  EXPECT_EQ(Written("HKEY_USERS/K", "Fits", Text(fits.c_str()), Read::kTextKeyword, true), 1);
  EXPECT_EQ(Written("HKEY_USERS/K", "Long", Text(tooLong.c_str()), Read::kTextKeyword, true), 1);
  EXPECT_EQ(ReadBack("HKEY_USERS/K", "Fits", Read::kTextKeyword), fits);
  EXPECT_EQ(ReadBack("HKEY_USERS/K", "Long", Read::kTextKeyword), "(null)");
  EXPECT_EQ(LastError(), "106:The registry value \"Long\" cannot be read in \"K\".");
}

struct DeleteCase {
  const char* path;
  int answer;
  const char* gone; //!< the key or value that is gone afterwards, as "key:path" or "value:path|name"
};

// The last segment names a key or a value in the key before it, and empty segments are passed
// over, so "A///B/V" is V in A\B. A key goes together with its values, but not while it has a key
// below it. Top lies directly in the root and is not deleted.
const DeleteCase kDeleteCases[] = {
    {"HKEY_USERS/A/B", 1, "key:A\\B"},       {"HKEY_USERS/A/V", 1, "value:A|V"},
    {"HKEY_USERS/A/B/", 1, "key:A\\B"},      {"HKEY_USERS/A/Missing", 0, ""},
    {"HKEY_USERS/Nowhere/B", 0, ""},         {"HKEY_USERS/A/Nowhere/B", 0, ""},
    {"HKEY_USERS/Top", 0, ""},               {"HKEY_USERS/A", 0, ""}, // it still has B below it
    {"HKEY_USERS/A///B/V", 1, "value:A\\B|V"}, {"HKEY_USERS/A//B", 1, "key:A\\B"},
};

class XiBrActionRegistryDeleteTest : public XiBrActionRegistryTest,
                                     public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(XiBrActionRegistryDeleteTest, DeletesTheKeyOrTheValueThePathNames) {
  // Every case starts from the same tree: Top = 1 in the root, V = 2 in A and V = 3 in A\B.
  ASSERT_EQ(Written("HKEY_USERS", "Top", Long(1), 0, false), 1);
  ASSERT_EQ(Written("HKEY_USERS/A", "V", Long(2), 0, true), 1);
  ASSERT_EQ(Written("HKEY_USERS/A/B", "V", Long(3), 0, true), 1);
  EXPECT_EQ(Deleted(GetParam().path), GetParam().answer);
  // A delete that finds nothing answers 0 without setting the script's last error.
  EXPECT_EQ(lastError_->GetCode(), 0);

  const std::string gone = GetParam().gone;
  // The outcome is read from the registry itself rather than through the read action, so a fault
  // there cannot hide a wrong delete.
  const XinRegistryKey root{XinRegistryRoot::Users, {}};
  XinRegistryKey key;
  XinRegistryValue value;
  EXPECT_EQ(XinRegistryValueRead(root, "Top", &value) == XinRegistryStatus::Ok, true);
  const bool keyGone = gone == "key:A\\B";
  EXPECT_EQ(XinRegistryKeyOpen(root, "A\\B", &key) == XinRegistryStatus::Ok, !keyGone);
  XinRegistryKey a;
  // A survives in every case, since no path in the table may remove it.
  ASSERT_EQ(XinRegistryKeyOpen(root, "A", &a), XinRegistryStatus::Ok);
  EXPECT_EQ(XinRegistryValueRead(a, "V", &value) == XinRegistryStatus::Ok, gone != "value:A|V");
  // If B is gone, key was never opened and must not be read through.
  if (!keyGone) {
    EXPECT_EQ(XinRegistryValueRead(key, "V", &value) == XinRegistryStatus::Ok, gone != "value:A\\B|V");
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, XiBrActionRegistryDeleteTest, ::testing::ValuesIn(kDeleteCases));

TEST_F(XiBrActionRegistryTest, ADamagedFileIsReportedAndLeftAsItIs) {
  // The third line promises an integer but holds a word, which is the line the error must name.
  const QByteArray damaged = "krcorvel-registry 1\nkey A\nint V twelve\n";
  QFile file(FileOf("HKEY_CURRENT_USER"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(damaged), damaged.size());
  file.close();
  EXPECT_EQ(ReadBack("HKEY_CURRENT_USER/A", "V"), "(null)");
  const std::string error = LastError();
  EXPECT_NE(error.find("106:The registry file"), std::string::npos) << error;
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  // Even a write with the create flag must refuse, because saving would replace what can no longer
  // be read.
  EXPECT_EQ(Written("HKEY_CURRENT_USER/A", "V", Long(1), 0, true), 0);
  EXPECT_NE(LastError().find("it is left as it is"), std::string::npos);
  EXPECT_EQ(Deleted("HKEY_CURRENT_USER/A"), 0);
  EXPECT_NE(LastError().find("cannot be read"), std::string::npos);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compared byte by byte after a read, a write and a delete have all been refused.
  EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(XiBrActionRegistryTest, TheKindKeywordIsCheckedAndTheClassesAreKnown) {
  bractiontest::ActionElement element(Write::kId);
  // The unknown keyword is dropped and the kind stays 0, as if none were given; the properties
  // after it are still read.
  element.Expr(Read::kKeyPathId, Text("HKEY_USERS")).Keyword(Read::kKindId, 4711).Bool(Write::kCreateKeysId, true);
  element.Expr(4712, Text("stray"));
  const XiResAction action = Bound(element);
  EXPECT_EQ(ReadErrors().size(), 2U) << "the keyword and the stray child";
  const XiResAction copy = action->Clone();
  EXPECT_EQ(static_cast<Write&>(*copy).GetValueKind(), 0);
  EXPECT_TRUE(static_cast<Write&>(*copy).CreatesKeys());
  // Write is derived from Read and so passes for its kind; Delete, checked below, does not.
  EXPECT_TRUE(copy->IsKindOf(Read::StaticClassId()));
  EXPECT_EQ(copy->GetResultTypeCode(), 6);

  bractiontest::ActionElement remove(Delete::kId);
  const XiResAction deleter = Bound(remove);
  EXPECT_FALSE(deleter->IsKindOf(Read::StaticClassId()));
  EXPECT_EQ(deleter->GetResultTypeCode(), 6);
  bractiontest::ActionElement read(Read::kId);
  // Read has a result type of its own, while Write and Delete share one.
  EXPECT_EQ(Bound(read)->GetResultTypeCode(), 1);
}

} // namespace

} // namespace xibractionregistrytest
