// The zip and unzip actions in a temporary current folder: archives they
// write are read back with Python's zipfile, and archives Python writes are
// unpacked by them, among them ones whose entries climb out of the
// destination ("../evil.txt", absolute names), which are refused whole. Also
// the choice of what is packed (files, an Array variable, a ready item list),
// patterns with "*.*" over names without a dot, folder names kept or dropped,
// overwriting, deleting the packed files, the code variable, the messages of
// reading and binding, a clone, and the client query.
#include "client/browser/actions/files/XiBrActionZip.h"

#include "client/browser/actions/tests/FileActionSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace xibractionziptest {

namespace {

//! The statements of the zip actions (their ids as the actions register them).
const XiResCompositeProperty& ZipStatements() {
  // The tree is built on the first call and shared by all tests after that, so a test must not
  // change it.
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty statements(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty unzip = browsertest::AddCompositeProperty(statements, "FilesUnzip", 3194);
    for (const auto& [name, id] : {std::pair{"Archive", 1046}, std::pair{"Code", 1092}, std::pair{"KeepNames", 1093},
                                   std::pair{"Destination", 1094}, std::pair{"Overwrite", 1095}})
      fileactiontest::AddExpression(unzip, name, id);
    const XiResCompositeProperty zip = browsertest::AddCompositeProperty(statements, "FilesZip", 3195);
    for (const auto& [name, id] :
         {std::pair{"Archive", 1046}, std::pair{"Code", 1092}, std::pair{"KeepNames", 1093},
          std::pair{"ItemList", 1096}, std::pair{"Delete", 1097}, std::pair{"File", 1098},
          std::pair{"Array", 1099}, std::pair{"Recurse", 1100}})
      fileactiontest::AddExpression(zip, name, id);
    (void)browsertest::AddCompositeProperty(statements, "IsClient", 4008);
    return statements;
  }();
  return root;
}

//! The output of a command, read whole.
std::string Output(const std::string& command) {
  // A command that cannot be started gives an empty text, the same as one that prints nothing.
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return text;
  std::array<char, 4096> buffer{};
  // The text is appended with the length fread gave, since the buffer is not terminated and the
  // output may be longer than one buffer.
  for (size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    text.append(buffer.data(), got);
  (void)pclose(pipe);
  return text;
}

//! Runs Python's zipfile (Debian's python3, which has the modules) on a short script.
std::string Python(const std::string& script) {
  // The script stands between single quotes of the shell, so it may use double quotes only for its
  // Python strings. Error output is joined to the normal output, so a traceback shows up in the
  // text the tests compare.
  return Output("/usr/bin/python3 -c '" + script + "' 2>&1");
}

//! The entry names of an archive, as Python's zipfile reads them, each with its compression.
std::set<std::string> Entries(const std::string& archive) {
  // Python prints one line per entry, the stored name and the compression number, where 8 is
  // deflated: "a.txt 8".
  const std::string listing = Python("import zipfile\nfor i in zipfile.ZipFile(\"" + archive +
                                     "\").infolist(): print(i.filename + \" \" + str(i.compress_type))");
  std::set<std::string> entries;
  size_t start = 0;
  // Each line is taken up to its newline. For "a.txt 8\nb 8\n" the first end is 7 and the next
  // start 8, then end is 11 and the search from 12 stops. Being a set, the result does not depend
  // on the order in the archive, and equal lines count once.
  for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1)
    entries.insert(listing.substr(start, end - start));
  return entries;
}

// The fixture runs statements as an application would: the text is read to an action, bound to the
// context and executed. What happened is then seen through the Boolean answer, the variable Code,
// the collected messages and the files in the temporary folder.
class XiBrActionZipTest : public fileactiontest::FileActionTest {
protected:
  void SetUp() override {
    FileActionTest::SetUp();
    // The code starts at -1, so a test can tell an action that stored 0 from one that never
    // touched the variable.
    AddVariable("Code", XiValue::InitFromLong(-1));
    // This variable is deliberately no array; it serves the test that names it in an Array
    // argument.
    AddVariable("Plain", XiValue::InitFromLong(0));
    // The element type and the length are set before the value is made from the type, which gives
    // Names four text elements, indexes 0 to 3.
    XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
    type->SetElementType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
    type->SetLength(4);
    AddVariable("Names", XiValue::InitOfType(type));
  }

  //! The statement read in the application's context.
  XiResAction ReadZipStatement(const std::string& text) {
    // The reader is held in a member and outlives this call. Next must move it to the statement
    // before an action can be made from it.
    reader_ = ParseText(ZipStatements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    return FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  }
  //! The statement read, bound and run with a Boolean result, answered.
  bool Zip(const std::string& text) {
    const XiResAction action = ReadZipStatement(text);
    EXPECT_TRUE(action) << text;
    // A statement that gave no action fails the test and answers false instead of being run.
    return action && RunBound(action);
  }
  // Binds first and executes second; the action needs its expressions bound before they are
  // evaluated. The status is expected to be Normal even when packing fails, because a failure is
  // told by the Boolean and the code and does not stop the script. The result starts as false, so
  // a true answer was written by the action.
  bool RunBound(const XiResAction& action) {
    action->Bind(*application_->GetContext());
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(*application_->GetContext(), result), XiResActionStatus::Normal);
    return result.AsBool();
  }
  //! An archive written by Python's zipfile: each pair an entry name and its bytes.
  void PythonArchive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string script = "import zipfile\nz = zipfile.ZipFile(\"" + PathOf(name) + "\", \"w\")\n";
    // Names and bytes are pasted into Python string literals as they are, so a backslash in them
    // is an escape for Python and must be doubled.
    for (const auto& [entry, bytes] : entries)
      script += "z.writestr(\"" + entry + "\", \"" + bytes + "\")\n";
    script += "z.close()\n";
    // A script that succeeds prints nothing, so any output is an error and is shown by the
    // comparison. The assertion is a fatal one, which is possible only in a function returning
    // void.
    ASSERT_EQ(Python(script), "");
  }
  //! Every message read or reported so far, one after the other.
  std::string Messages() const {
    // Messages of reading come before those of actions. The tests search this text for a message
    // number.
    std::string all;
    for (const auto& report : ReadErrors())
      all += report.message + "\n";
    for (const auto& report : ActionErrors())
      all += report.message + "\n";
    return all;
  }
  // Writes into the element of the variable's own value, so the action sees the name when it
  // evaluates Names. The index must lie in 0 to 3.
  void SetName(int32_t index, const char* text) {
    const XiValue names = application_->GetContext()->FindVariable(XiString("Names"))->GetValue();
    (void)names->GetArrayElement(index).CopyFrom(XiValue::InitFromText(text));
  }
};

TEST_F(XiBrActionZipTest, FilesArePackedFlatAndUnpackedAgain) {
  Write("a.txt", "first");
  Write("b", "second without a dot");
  ASSERT_TRUE(Zip("FilesZip { Archive( \"out.zip\" ) Code( Code ) File( \"a.txt\" ) File( \"b\" ) }"));
  EXPECT_EQ(Number("Code"), 0);
  EXPECT_EQ(Entries(PathOf("out.zip")), (std::set<std::string>{"a.txt 8", "b 8"})) << "deflated, names only";

  // The folder dest does not exist yet; unpacking has to create it.
  ASSERT_TRUE(Zip("FilesUnzip { Archive( \"out.zip\" ) Code( Code ) Destination( \"dest\" ) }"));
  EXPECT_EQ(Number("Code"), 0);
  EXPECT_EQ(Contents("dest/a.txt"), "first");
  EXPECT_EQ(Contents("dest/b"), "second without a dot");
}

TEST_F(XiBrActionZipTest, APatternRecursesAndKeptNamesAreTheFullPathsBelowTheRoot) {
  // The folder sub holds a name without a dot, so the pattern has to go down a level and still
  // match README.
  ASSERT_TRUE(QDir(dir_.path()).mkpath("tree/sub"));
  Write("tree/one.txt", "1");
  Write("tree/sub/README", "2");
  ASSERT_TRUE(Zip("FilesZip { Archive( \"tree.zip\" ) File( \"tree\\\\*.*\" ) Recurse( true ) KeepNames( true ) }"));
  // Kept names are stored without the leading slash, as entries of an archive are relative: a
  // folder /tmp/x/tree gives the entry tmp/x/tree/one.txt.
  const std::string root = PathOf("tree").substr(1);
  EXPECT_EQ(Entries(PathOf("tree.zip")), (std::set<std::string>{root + "/one.txt 8", root + "/sub/README 8"}));

  // With KeepNames the stored path is built again below the destination; the second unpacking,
  // without it, uses just the last part of each name, so README lands directly in flat.
  ASSERT_TRUE(Zip("FilesUnzip { Archive( \"tree.zip\" ) Destination( \"kept\" ) KeepNames( true ) }"));
  EXPECT_EQ(Contents("kept/" + root + "/sub/README"), "2");
  ASSERT_TRUE(Zip("FilesUnzip { Archive( \"tree.zip\" ) Destination( \"flat\" ) }"));
  EXPECT_EQ(Contents("flat/README"), "2");
  EXPECT_EQ(Contents("flat/one.txt"), "1");
}

TEST_F(XiBrActionZipTest, WithoutRecursionAPatternTakesTheFolderItselfOnly) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("tree/sub"));
  Write("tree/one.txt", "1");
  Write("tree/sub/two.txt", "2");
  // The file two.txt would match the pattern too, so its absence shows that sub was not entered.
  ASSERT_TRUE(Zip("FilesZip { Archive( \"tree.zip\" ) File( \"tree/*.txt\" ) }"));
  EXPECT_EQ(Entries(PathOf("tree.zip")), (std::set<std::string>{"one.txt 8"}));
}

TEST_F(XiBrActionZipTest, WithoutADestinationTheCurrentFolderReceivesTheFiles) {
  // The entry d/e.txt is expected as e.txt, because its folder is dropped when KeepNames is not
  // given.
  PythonArchive("p.zip", {{"d/e.txt", "from python"}, {"f", "no dot"}});
  ASSERT_TRUE(Zip("FilesUnzip { Archive( \"p.zip\" ) }"));
  EXPECT_EQ(Contents("e.txt"), "from python");
  EXPECT_EQ(Contents("f"), "no dot");
}

TEST_F(XiBrActionZipTest, AnExistingFileIsKeptUnlessOverwritingIsAsked) {
  PythonArchive("p.zip", {{"a.txt", "new"}});
  Write("a.txt", "old");
  // Skipping a file that exists is no failure: the action still answers true.
  ASSERT_TRUE(Zip("FilesUnzip { Archive( \"p.zip\" ) }"));
  EXPECT_EQ(Contents("a.txt"), "old");
  ASSERT_TRUE(Zip("FilesUnzip { Archive( \"p.zip\" ) Overwrite( true ) }"));
  EXPECT_EQ(Contents("a.txt"), "new");
}

// One entry name that must make the whole archive be refused; the name of the case becomes the end
// of the test's name.
struct UnsafeCase {
  const char* name;
  const char* entry;
};

// The entries pass through a Python literal. The four backslashes of BackslashParent are two in
// the script and one in the archive, so the stored name is ..\evil.txt, a climb only where a
// backslash counts as a separator.
const UnsafeCase kUnsafeCases[] = {
    {"Parent", "../evil.txt"},
    {"Absolute", "/tmp/evil.txt"},
    {"DeepParent", "a/../../evil.txt"},
    {"BackslashParent", "..\\\\evil.txt"},
    {"Drive", "C:evil.txt"},
};

class XiBrActionUnzipUnsafeTest : public XiBrActionZipTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(XiBrActionUnzipUnsafeTest, TheArchiveIsRefusedAndNothingIsWritten) {
  // The harmless entry comes first. If names were checked one by one while writing, good.txt would
  // already be on disk when the bad entry is met; its absence shows that every name is checked
  // before the first write.
  PythonArchive("bad.zip", {{"good.txt", "fine"}, {GetParam().entry, "escaped"}});
  // The destination lies two levels deep so that a climb would still land in the temporary folder,
  // where it can be seen: both ../evil.txt and a/../../evil.txt lead to dest/evil.txt.
  ASSERT_TRUE(QDir(dir_.path()).mkpath("dest/inner"));
  EXPECT_FALSE(Zip("FilesUnzip { Archive( \"bad.zip\" ) Code( Code ) Destination( \"dest/inner\" ) KeepNames( true ) "
                   "Overwrite( true ) }"));
  EXPECT_EQ(Number("Code"), brzipkit::kUnsafeEntry);
  EXPECT_FALSE(Exists("dest/inner/good.txt"));
  EXPECT_FALSE(Exists("dest/evil.txt"));
  EXPECT_FALSE(Exists("evil.txt"));
  // An empty listing also rules out files written under odd literal names, such as one with a
  // backslash or a colon in it.
  EXPECT_EQ(QDir(QString::fromStdString(PathOf("dest/inner"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList());
}

// The suffix comes from the case name, which must hold letters, digits or underscores only, as the
// test framework demands, and must be unique in the list.
INSTANTIATE_TEST_SUITE_P(Names, XiBrActionUnzipUnsafeTest, ::testing::ValuesIn(kUnsafeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is no archive and a file that does not exist give the same code. The destination is
// not even created, so opening has to come before any folder is made.
TEST_F(XiBrActionZipTest, ACorruptOrMissingArchiveAnswersFalseWithTheCode) {
  Write("junk.zip", "this is no zip archive at all");
  EXPECT_FALSE(Zip("FilesUnzip { Archive( \"junk.zip\" ) Code( Code ) Destination( \"dest\" ) }"));
  EXPECT_EQ(Number("Code"), brzipkit::kCannotOpen);
  EXPECT_FALSE(Exists("dest"));
  EXPECT_FALSE(Zip("FilesUnzip { Archive( \"missing.zip\" ) Code( Code ) }"));
  EXPECT_EQ(Number("Code"), brzipkit::kCannotOpen);
}

TEST_F(XiBrActionZipTest, TheArrayVariableGivesTheNamesUpToTheFirstEmptyOne) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    Write(name, name);
  SetName(0, "a.txt");
  SetName(1, "b.txt");
  // Element 2 stays empty, so the list ends there and c.txt at index 3 is not packed, although the
  // file exists.
  SetName(3, "c.txt");
  ASSERT_TRUE(Zip("FilesZip { Archive( \"n.zip\" ) Code( Code ) Array( Names ) }")) << Messages() << Number("Code");
  EXPECT_EQ(Entries(PathOf("n.zip")), (std::set<std::string>{"a.txt 8", "b.txt 8"}));
}

// The wrong type is found only at binding, and the action still runs afterwards. It therefore
// overwrites the code, unlike a statement that names nothing to pack.
TEST_F(XiBrActionZipTest, ANonArrayVariableIsReportedAtBindingAndPacksNothing) {
  Write("a.txt", "a");
  EXPECT_FALSE(Zip("FilesZip { Archive( \"n.zip\" ) Code( Code ) Array( Plain ) }"));
  EXPECT_NE(Messages().find("3294"), std::string::npos) << Messages();
  EXPECT_EQ(Number("Code"), brzipkit::kNothingToDo) << "the kit is called with an empty list";
  EXPECT_FALSE(Exists("n.zip"));
}

TEST_F(XiBrActionZipTest, NothingToPackIsReportedOnReadingAndLeavesTheCodeAlone) {
  EXPECT_FALSE(Zip("FilesZip { Archive( \"n.zip\" ) Code( Code ) }"));
  EXPECT_NE(Messages().find("3293"), std::string::npos) << Messages();
  // The code keeps its starting value, which shows that the run ended before anything was stored
  // in it.
  EXPECT_EQ(Number("Code"), -1);
  EXPECT_FALSE(Exists("n.zip"));
}

TEST_F(XiBrActionZipTest, AFileThatCannotBeBoundIsDroppedAndTheOthersArePacked) {
  Write("a.txt", "a");
  Write("c.txt", "c");
  // One bad File argument does not spoil the statement: it is left out and the answer is still
  // true.
  ASSERT_TRUE(Zip("FilesZip { Archive( \"n.zip\" ) File( \"a.txt\" ) File( NoSuchVariable ) File( \"c.txt\" ) }"));
  EXPECT_EQ(Entries(PathOf("n.zip")), (std::set<std::string>{"a.txt 8", "c.txt 8"}));
}

TEST_F(XiBrActionZipTest, FileArgumentsWinOverTheItemListAndTheItemListIsTakenAsItIs) {
  for (const char* name : {"a.txt", "b.txt", "c d.txt"})
    Write(name, name);
  ASSERT_TRUE(Zip("FilesZip { Archive( \"one.zip\" ) File( \"a.txt\" ) ItemList( \"b.txt\" ) }"));
  EXPECT_EQ(Entries(PathOf("one.zip")), (std::set<std::string>{"a.txt 8"}));
  // After C++ and the statement's own quoting the list reads b.txt "c d.txt": names are separated
  // by blanks, and one that contains a blank stands in quotes.
  ASSERT_TRUE(Zip("FilesZip { Archive( \"two.zip\" ) ItemList( \"b.txt \\\"c d.txt\\\"\" ) }"));
  EXPECT_EQ(Entries(PathOf("two.zip")), (std::set<std::string>{"b.txt 8", "c d.txt 8"}));
}

TEST_F(XiBrActionZipTest, PackedFilesAreDeletedOnlyWhenAskedAndAMissingFileGivesACode) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  ASSERT_TRUE(Zip("FilesZip { Archive( \"n.zip\" ) File( \"a.txt\" ) }"));
  EXPECT_TRUE(Exists("a.txt"));
  // The archive from the step before exists already, so this run has to add to it and keep a.txt.
  // The file b.txt goes away once it is packed.
  ASSERT_TRUE(Zip("FilesZip { Archive( \"n.zip\" ) File( \"b.txt\" ) Delete( true ) }"));
  EXPECT_FALSE(Exists("b.txt"));
  EXPECT_EQ(Entries(PathOf("n.zip")), (std::set<std::string>{"a.txt 8", "b.txt 8"})) << "added to the archive";
  EXPECT_FALSE(Zip("FilesZip { Archive( \"m.zip\" ) Code( Code ) File( \"missing.txt\" ) }"));
  EXPECT_EQ(Number("Code"), brzipkit::kNothingToDo);
}

TEST_F(XiBrActionZipTest, APatternOverTheArchivesFolderNeitherPacksNorDeletesTheArchive) {
  Write("a.txt", "a");
  ASSERT_TRUE(Zip("FilesZip { Archive( \"all.zip\" ) File( \"a.txt\" ) }"));
  Write("b", "b");
  // The pattern matches all.zip as well. The archive must be left out of its own list, or Delete
  // would remove it together with the packed files.
  ASSERT_TRUE(Zip("FilesZip { Archive( \"all.zip\" ) File( \"*.*\" ) Delete( true ) }"));
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_FALSE(Exists("b"));
  EXPECT_EQ(Entries(PathOf("all.zip")), (std::set<std::string>{"a.txt 8", "b 8"}));
}

TEST_F(XiBrActionZipTest, AClonePacksAndUnpacksLikeItsOriginal) {
  Write("a.txt", "a");
  const XiResAction zip = ReadZipStatement("FilesZip { Archive( \"n.zip\" ) Code( Code ) File( \"a.txt\" ) }");
  ASSERT_TRUE(zip);
  // The original is neither bound nor run, so the clone must carry over the arguments as they were
  // read and bind them itself.
  ASSERT_TRUE(RunBound(zip->Clone()));
  EXPECT_EQ(Entries(PathOf("n.zip")), (std::set<std::string>{"a.txt 8"}));
  const XiResAction unzip = ReadZipStatement("FilesUnzip { Archive( \"n.zip\" ) Destination( \"d\" ) }");
  ASSERT_TRUE(unzip);
  ASSERT_TRUE(RunBound(unzip->Clone()));
  EXPECT_EQ(Contents("d/a.txt"), "a");
}

TEST_F(XiBrActionZipTest, TheTestApplicationIsNoClientOfAServer) {
  // The result starts as true here, so the false expected below must have been written by the
  // action; RunBound would start from false and prove nothing.
  const XiValue result = XiValue::InitFromBool(1);
  const XiResAction action = ReadZipStatement("IsClient { }");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->Execute(*application_->GetContext(), result), XiResActionStatus::Normal);
  EXPECT_FALSE(result.AsBool());
}

// One name as a script may give it and the path it must become.
struct PathCase {
  const char* name;
  const char* text;
  const char* below; //!< the expected path below the current folder, or an absolute one
};

// These texts go straight to the function, not through a statement, so two backslashes in the
// source are a single one in the name. In sub/./x/../q.txt the single dot vanishes and the double
// dot takes x back, leaving sub/q.txt. The pattern shows that wildcards pass through unchanged.
const PathCase kPathCases[] = {
    {"Backslashes", "a\\b.txt", "a/b.txt"},
    {"DotsTakenBack", "sub/./x/../q.txt", "sub/q.txt"},
    {"Absolute", "/x/./y/../z", "/x/z"},
    {"Pattern", "tree\\*.*", "tree/*.*"},
};

class XiBrActionZipPathTest : public XiBrActionZipTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(XiBrActionZipPathTest, ANameBecomesAnAbsolutePath) {
  const std::string below = GetParam().below;
  // A relative name is expected below the temporary folder, which is the current one while the
  // test runs; an expected path that starts with a slash is compared as it stands.
  EXPECT_EQ(ZipActionAbsolutePath(XiString(GetParam().text)), below[0] == '/' ? below : PathOf(below));
}

INSTANTIATE_TEST_SUITE_P(Names, XiBrActionZipPathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace xibractionziptest
