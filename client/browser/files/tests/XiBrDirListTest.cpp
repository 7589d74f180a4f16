// The folder, drive and file lists in an open window over a temporary
// folder made the current directory: what each lists, choosing a folder or a
// drive, the file list's patterns, dates and shared table, the watch that
// marks the window's context, and the SetDirectory action telling every open
// window that the current directory changed.
#include "client/browser/actions/files/XiBrActionDirectories.h"
#include "client/browser/files/XiBrFileList.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "host/services/XinChangeNotification.h"
#include "xi/lm/LmRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace XiBrDirListTest {

namespace {

using listtest::Rows;

//! The window definition: a Window with the three lists, a Field, and the statement SetDirectory.
const XiResCompositeProperty& Definition() {
  // Built on the first call and kept until the program ends, so the tests share one tree and must
  // not change it.
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty& statements = listtest::TestStatements();
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const auto place = &listtest::AddPlacement;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    // SetDirectory hangs on the root, beside the window and not inside it, so a text consisting of
    // that one statement can be parsed with the same definition.
    value(top, "SetDirectory", XiBrActionSetDirectoryImp::kId, XiResKind::Expression);
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    // The three lists get the same set of properties, so the body of an element can be used under
    // any of the three names; the lines-per-row cases below swap only the element name.
    for (const auto& [name, kind] : {std::pair{"DirList", XiBrDirListImp::kKindId},
                                     std::pair{"DriveList", XiBrDriveListImp::kKindId},
                                     std::pair{"FileList", XiBrFileListImp::kKindId}}) {
      const XiResCompositeProperty list = composite(window, name, kind);
      value(list, "TableName", XiBrFileSystemListImp::kTableNameId, XiResKind::Name);
      place(list);
      value(list, "PatternA", XiBrFileListImp::kPatternAId, XiResKind::Expression);
      value(list, "PatternB", XiBrFileListImp::kPatternBId, XiResKind::Expression);
      value(list, "Dates", XiBrFileListImp::kWithDatesId, XiResKind::Bool);
      // The id is known here so that the text can be parsed, while the list itself does not know
      // it: a text with Stray( 1 ) gets one reported error and is read to its end.
      value(list, "Stray", 3999, XiResKind::Short);
      value(list, "RecordName", 3350, XiResKind::Name);
      value(composite(list, "Arguments", 3499), "Key", 3495, XiResKind::Expression);
      (void)composite(list, "Chosen", 3211)->AddInclude(statements, 0);
      const XiResCompositeProperty column = composite(list, "Column", 3123);
      value(column, "Id", 1050, XiResKind::Short);
      value(column, "Value", 3022, XiResKind::Expression);
    }
    return top;
  }();
  return root;
}

// Gives each test an empty temporary folder as the current directory. The current directory
// belongs to the whole process, so tests of this fixture cannot share a process with other threads
// that rely on it, and the earlier one has to be put back afterwards.
class XiBrDirListFixture : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    previous_ = QDir::currentPath();
    // The tests compare this path as text with QDir::currentPath() and with the directory a list
    // shows. If the temporary folder is reached through a symbolic link, the unresolved path would
    // name the same folder and still compare unequal.
    root_ = QDir(folder_.path()).canonicalPath();
    ASSERT_TRUE(QDir::setCurrent(root_));
    AddVariable("Chosen", XiValue::InitFromText("(none)"));
    // Both patterns are variables, so a test can change a filter while the window is open. Left as
    // they are, an empty A and "*.*" in B keep every plain file.
    AddVariable("PatternA", XiValue::InitFromText(""));
    AddVariable("PatternB", XiValue::InitFromText("*.*"));
    // The count is shared by all tests of the process; without the reset, a test expecting one
    // execution would also see those of earlier tests.
    actiontest::StatusActionImp::Executions() = 0;
  }
  // Leaves the temporary folder before it goes: folder_ is removed by its destructor, which runs
  // after TearDown, and the process would otherwise be left standing in a deleted directory.
  void TearDown() override {
    (void)QDir::setCurrent(previous_);
    ListTest::TearDown();
  }

  // mkpath also makes missing parents, so "inner/deep" yields two folders, and it succeeds when
  // the folder exists already. A failed assertion here ends only this helper; the test is marked
  // as failed but goes on.
  void MakeFolder(const char* name) const { ASSERT_TRUE(QDir(root_).mkpath(QString::fromUtf8(name))); }
  // Opening for writing creates an empty file, closed when the QFile goes out of scope. Missing
  // folders are not made: "sub" has to exist before "sub/two.txt".
  void MakeFile(const char* name) const {
    QFile file(QDir(root_).filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  //! A window holding the elements given (each with an Id of its own), opened.
  void OpenWith(const std::string& controls) {
    Build(Definition(), "Window { Title( \"Files\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) " + controls + " }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  // Id and position are written ahead of the body, so nothing in the body can be the element's
  // first child. A test that needs a certain first child writes the element out by hand.
  static std::string Placed(const char* element, int32_t id, const std::string& body) {
    return std::string(element) + " { Id( " + std::to_string(id) + " ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) " +
           body + " }";
  }
  // The class given must be that of the element carrying the Id, since the kind check only reports
  // a mismatch to the test and does not choose the cast.
  template <class List> List& ListOf(int32_t id) const {
    const XiControl control = window_->GetInterface()->FindControl(id);
    EXPECT_TRUE(control && control->IsKindOf(List::StaticClassId())) << "no list " << id;
    return static_cast<List&>(*control);
  }
  std::string Variable(const char* name) const {
    const XiResVariable variable = application_->GetContext()->FindVariable(XiString(name));
    // A text of its own for an unknown variable keeps a misspelt name from looking like an empty
    // value.
    return variable ? std::string(variable->GetValue().AsString().GetText()) : "<missing>";
  }
  //! The first column of the table's records, in key order.
  static Rows Names(const XiDbTable& table, int32_t column = 0) {
    Rows names;
    for (const std::string& record : listtest::Records(table)) {
      // A record is its fields joined by '/'. For column 1 of "x/b.txt/null/null" one pass cuts
      // the text to "b.txt/null/null", and the part before the next '/' is "b.txt". In the last
      // column no '/' is found and the whole rest is taken. A field that itself holds a '/' would
      // shift the columns after it.
      std::string rest = record;
      for (int32_t skip = 0; skip < column; ++skip)
        rest = rest.substr(rest.find('/') + 1);
      names.push_back(rest.substr(0, rest.find('/')));
    }
    return names;
  }
  //! Sorted as the list's text is: the table's key order.
  static Rows Sorted(Rows rows) {
    // Strings compare byte by byte, so capitals come before small letters: ".", "..", "Data",
    // "beta", "data".
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  //! The visible row whose first cell shows the text; -1 when none.
  int32_t RowShowing(const std::string& text) const {
    // The result is the row number ChooseRow takes. It holds only for the rows shown now, so look
    // it up again once the list has been read anew.
    const Rows shown = Shown();
    for (size_t row = 0; row < shown.size(); ++row)
      if (shown[row] == text)
        return static_cast<int32_t>(row);
    return -1;
  }
  static bool AwaitForced(const XiBrDirListImp& list) {
    // Waits at most 250 times 20 ms, about five seconds, and stops as soon as the flag is up. The
    // flag is set on the watch's thread, so sleeping here does not hold it back.
    for (int32_t round = 0; round < 250 && !list.IsRefreshForced(); ++round)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return list.IsRefreshForced();
  }

  dbtest::InstalledTexts texts_{{{501, "Name"}}};
  QTemporaryDir folder_;
  QString previous_;
  QString root_;
};

// The name filter ------------------------------------------------------------------------

struct FilterCase {
  const char* name;
  const char* file;
  // Pattern A takes part with its extension only, pattern B with a base name and an extension. An
  // empty part asks for nothing, so three empty parts let any name through.
  const char* extA;
  const char* baseB;
  const char* extB;
  bool passes;
};

// A base of "*" needs at least one character and takes no dot: with extension "txt", "report.txt"
// passes, while "archive.tar.txt" and ".txt" fail. "ab*" likewise wants something after "ab", so
// "ab.x" fails and "abc.x" passes. Extensions are compared without regard to case.
const FilterCase kFilterCases[] = {
    {"AStarAndAnExtensionKeepAMatchingName", "report.txt", "", "*", "txt", true},
    {"TheExtensionMatchesInAnyCase", "REPORT.TXT", "", "*", "txt", true},
    {"ANameWithTwoDotsFailsAStarDotExtension", "archive.tar.txt", "", "*", "txt", false},
    {"ANameBeginningWithADotFailsAStar", ".txt", "", "*", "txt", false},
    {"PatternAAsABareExtension", "notes.Md", "md", "", "", true},
    {"PatternAFailsAnotherExtension", "notes.txt", "md", "", "", false},
    {"SomeCharactersAndAStarNeedMoreCharacters", "ab.x", "", "ab*", "", false},
    {"SomeCharactersAndAStarTakeTheRest", "abc.x", "", "ab*", "", true},
    {"AQuestionMarkIsExactlyOneCharacter", "a1c", "", "a?c", "", true},
    {"AQuestionMarkIsNotTwoCharacters", "a12c", "", "a?c", "", false},
    {"NoFilterPassesANameWithoutExtension", "Makefile", "", "", "", true},
    {"AnExtensionFilterFailsANameWithoutOne", "Makefile", "txt", "", "", false},
};

class XiBrFileNameFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(XiBrFileNameFilterTest, Filters) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(xibrfiles::PassesNameFilter(c.file, c.extA, c.baseB, c.extB), c.passes);
}

// The case's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Names, XiBrFileNameFilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The directory list ---------------------------------------------------------------------

TEST_F(XiBrDirListFixture, TheDirectoryListShowsTheSubDirectoriesKeyedWithCase) {
  // The two spellings are two folders only on a case-sensitive file system; elsewhere the second
  // call would find the first folder and the list would be one row short.
  MakeFolder("Data");
  MakeFolder("data");
  MakeFolder("beta");
  MakeFile("plain.txt");
  OpenWith(Placed("DirList", 20, "Column { Id( 31 ) Value( Directories.Name ) }"));
  ASSERT_EQ(Reported(), "");
  auto& list = ListOf<XiBrDirListImp>(20);
  ASSERT_TRUE(list.GetTable());
  EXPECT_STREQ(list.GetTable()->GetName().GetText(), "Directories");
  EXPECT_EQ(Names(list.GetTable()), Sorted({".", "..", "Data", "beta", "data"})) << "both spellings stay";
  EXPECT_EQ(Shown().size(), 5u);
  EXPECT_EQ(list.GetShownDirectory().GetText(), root_.toStdString());
  EXPECT_TRUE(list.IsWatching());
}

TEST_F(XiBrDirListFixture, TheFirstChildNamesTheTableAndALaterNameChangesNothing) {
  // Written without Placed because TableName has to be the first child to name the table. The
  // column's expression uses Folders, so it also depends on the first name being the one that
  // counts.
  OpenWith("DirList { TableName( Folders ) Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) TableName( Other ) "
           "Column { Id( 31 ) Value( Folders.Name ) } Stray( 1 ) }");
  auto& list = ListOf<XiBrDirListImp>(20);
  EXPECT_STREQ(list.GetTable()->GetName().GetText(), "Folders");
  EXPECT_EQ(Reported(), "101 String #618\n") << "the unknown property is reported, reading goes on";
  EXPECT_EQ(Names(list.GetTable()), Sorted({".", ".."}));
}

TEST_F(XiBrDirListFixture, ChoosingParentMakesItCurrentStoresTheNameAndTheCheckReadsIt) {
  MakeFolder("inner/deep");
  MakeFolder("sibling");
  // Starting one level down keeps the step to ".." inside the temporary folder; from root_ it
  // would lead out to a directory whose contents the test does not control.
  ASSERT_TRUE(QDir::setCurrent(root_ + "/inner"));
  OpenWith(Placed("DirList", 20, "Arguments { Key( Chosen ) } Chosen { Status( 0 ) } "
                                 "Column { Id( 31 ) Value( Directories.Name ) }"));
  ASSERT_EQ(Reported(), "");
  auto& list = ListOf<XiBrDirListImp>(20);
  EXPECT_EQ(Names(list.GetTable()), Sorted({".", "..", "deep"}));
  EXPECT_EQ(Variable("Chosen"), "(none)") << "no row is preselected from the arguments";
  const int32_t parent = RowShowing("..");
  ASSERT_GE(parent, 0);
  // ChooseRow returns false here although the folder does change, and also when it cannot change.
  // The outcome is therefore read from the current directory, the variable and the action count.
  EXPECT_FALSE(list.ChooseRow(parent));
  EXPECT_EQ(QDir::currentPath(), root_);
  EXPECT_EQ(Variable("Chosen"), "..");
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1) << "the choose actions ran";
  EXPECT_TRUE(list.IsRefreshForced());
  // Taking the mark also clears it, so this can be asked only once for each change.
  EXPECT_TRUE(list.GetContext()->TakeRefreshPending()) << "the window's context is marked";
  // No variable is passed as changed; the forced flag alone makes the list read again, and reading
  // takes the flag down.
  list.CheckChange(XiVariableList());
  EXPECT_FALSE(list.IsRefreshForced());
  EXPECT_EQ(Names(list.GetTable()), Sorted({".", "..", "inner", "sibling"}));
  EXPECT_EQ(Shown().size(), 4u);
}

TEST_F(XiBrDirListFixture, AFolderThatCannotBeMadeCurrentLeavesEverythingAsItWas) {
  MakeFolder("gone");
  OpenWith(Placed("DirList", 20, "Arguments { Key( Chosen ) } Column { Id( 31 ) Value( Directories.Name ) }"));
  auto& list = ListOf<XiBrDirListImp>(20);
  const int32_t row = RowShowing("gone");
  ASSERT_GE(row, 0);
  // The row was looked up first and the folder is removed afterwards, so the list still shows a
  // name that no longer exists and choosing it has to fail. The pending mark is then taken, so
  // that a mark seen after the choice could come only from the choice.
  ASSERT_TRUE(QDir(root_).rmdir("gone"));
  (void)list.GetContext()->TakeRefreshPending();
  EXPECT_FALSE(list.ChooseRow(row));
  EXPECT_EQ(QDir::currentPath(), root_);
  EXPECT_EQ(Variable("Chosen"), "(none)");
  EXPECT_FALSE(list.GetContext()->TakeRefreshPending());
}

TEST_F(XiBrDirListFixture, AFolderMadeOnDiskForcesTheRefreshOfTheNextPass) {
  OpenWith(Placed("DirList", 20, "Column { Id( 31 ) Value( Directories.Name ) }"));
  auto& list = ListOf<XiBrDirListImp>(20);
  ASSERT_TRUE(list.IsWatching());
  (void)list.GetContext()->TakeRefreshPending();
  // The watch is armed on the change-notification thread: a folder made before it watches would
  // not be seen. A count above none can be an earlier test's watch still queued for removal.
  for (int32_t round = 0; round < 250 && XinChangeNotificationPending(); ++round)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(XinChangeNotificationPending());
  MakeFolder("arrived");
  ASSERT_TRUE(AwaitForced(list));
  EXPECT_EQ(Names(list.GetTable()), Sorted({".", ".."})) << "nothing is read on the watch's thread";
  // The refresh pass visits the marked context although none of its values changed.
  application_->Refresh();
  EXPECT_EQ(Names(list.GetTable()), Sorted({".", "..", "arrived"})) << "the refresh pass read the folder";
  EXPECT_FALSE(list.IsRefreshForced());
  // The mark is kept for the class and not for one list. Left standing, it would carry over into
  // whatever asks for it next.
  EXPECT_FALSE(XiBrFileSystemListImp::TakeWatchedChange()) << "the pass took the mark";
}

// The drive list -------------------------------------------------------------------------

TEST_F(XiBrDirListFixture, TheDriveListShowsTheDrivesAndADriveWithoutMediumChangesNothing) {
  OpenWith(Placed("DriveList", 20, "Arguments { Key( Chosen ) } Chosen { Status( 0 ) } "
                                   "Column { Id( 31 ) Value( Drives.Name ) }"));
  auto& list = ListOf<XiBrDriveListImp>(20);
  EXPECT_STREQ(list.GetTable()->GetName().GetText(), "Drives");
  EXPECT_EQ(Names(list.GetTable()), Rows({"A:", "C:"}));
  const int32_t floppy = RowShowing("A:");
  ASSERT_GE(floppy, 0);
  // A failed change of drive stops before the arguments and the actions, so the variable keeps
  // "(none)" and the count stays 0.
  EXPECT_FALSE(list.ChooseRow(floppy));
  EXPECT_EQ(QDir::currentPath(), root_);
  EXPECT_EQ(Variable("Chosen"), "(none)");
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 0) << "neither arguments nor actions";
  // Success is not measured by a different current directory: choosing C: leaves the path as it
  // was, yet stores the name and runs the actions once.
  const int32_t system = RowShowing("C:");
  ASSERT_GE(system, 0);
  (void)list.ChooseRow(system);
  EXPECT_EQ(QDir::currentPath(), root_) << "drive C: keeps its own current directory";
  EXPECT_EQ(Variable("Chosen"), "C:");
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
}

// The file list --------------------------------------------------------------------------

TEST_F(XiBrDirListFixture, TheFileListKeepsThePlainFilesThatPassBothPatterns) {
  for (const char* name : {"b.txt", "A.TXT", "c.md", "two.dots.txt", ".txt", "plain"})
    MakeFile(name);
  // A folder whose name would pass "*.txt" shows that folders stay out of the file list whatever
  // the pattern says.
  MakeFolder("folder.txt");
  // PatternA and PatternB inside the parentheses are variables, not literal patterns; the list
  // evaluates them when it is filled. That is why the steps below change a variable and then call
  // RefillList.
  OpenWith(Placed("FileList", 20, "PatternB( PatternB ) PatternA( PatternA ) "
                                  "Column { Id( 31 ) Value( file_list.file_name ) }"));
  auto& list = ListOf<XiBrFileListImp>(20);
  ASSERT_EQ(Reported(), "");
  ASSERT_TRUE(list.GetTable());
  EXPECT_STREQ(list.GetTable()->GetName().GetText(), "file_list");
  // Column 1 is the file name, column 2 the date and the last one "selected"; the column numbers
  // passed to Names depend on this order.
  EXPECT_EQ(list.GetTable()->GetFieldCount(), 4);
  EXPECT_EQ(Sorted(Names(list.GetTable(), 1)), Sorted({"b.txt", "A.TXT", "c.md", "two.dots.txt", ".txt", "plain"}))
      << "\"*.*\" passes every plain file";
  EXPECT_EQ(Names(list.GetTable(), 2), Rows(6, "null")) << "no dates without 3471";
  EXPECT_TRUE(XiBrContextImp::GetFirstDatabase(list.GetContext())->FindTable(XiString("file_list")))
      << "scripts reach the table by its name";
  // Of the six files only "b.txt" and "A.TXT" remain: "two.dots.txt" has a dot in its base, ".txt"
  // has no base, and the other two lack the extension.
  application_->GetContext()->FindVariable(XiString("PatternB"))->GetValue()->CopyFrom(*XiValue::InitFromText("*.txt"));
  list.RefillList();
  EXPECT_EQ(Sorted(Names(list.GetTable(), 1)), Sorted({"b.txt", "A.TXT"}));
  // A file must pass both patterns, so B is emptied before A is set; with "*.txt" still in B,
  // "c.md" would be dropped as well.
  application_->GetContext()->FindVariable(XiString("PatternB"))->GetValue()->CopyFrom(*XiValue::InitFromText(""));
  application_->GetContext()->FindVariable(XiString("PatternA"))->GetValue()->CopyFrom(*XiValue::InitFromText("*.md"));
  list.RefillList();
  EXPECT_EQ(Names(list.GetTable(), 1), Rows({"c.md"}));
  application_->GetContext()->FindVariable(XiString("PatternA"))->GetValue()->CopyFrom(*XiValue::InitFromText("*.none"));
  list.RefillList();
  EXPECT_TRUE(Names(list.GetTable(), 1).empty()) << "a pattern that matches nothing: an empty listing";
  EXPECT_TRUE(Shown().empty());
}

TEST_F(XiBrDirListFixture, NamesThatAreNotValidTextAreLeftOutAndTheOthersListed) {
  // Latin-1 bytes, no valid UTF-8: made (and removed) past any text conversion.
  const std::string base = QFile::encodeName(root_).toStdString();
  // A hexadecimal escape runs on through every hex digit that follows. Here 'j' and '.' end it; a
  // letter from a to f in their place would become part of the escape.
  const std::string folder = base + "/d\xe9j\xe0", file = base + "/f\xe9.txt";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  std::ofstream(file) << "1";
  MakeFolder("kept");
  MakeFile("kept.txt");
  OpenWith(Placed("DirList", 20, "Column { Id( 31 ) Value( Directories.Name ) }") + " " +
           Placed("FileList", 21, "PatternB( PatternB ) Column { Id( 32 ) Value( file_list.file_name ) }"));
  EXPECT_EQ(Names(ListOf<XiBrDirListImp>(20).GetTable()), Sorted({".", "..", "kept"}));
  EXPECT_EQ(Names(ListOf<XiBrFileListImp>(21).GetTable(), 1), Rows({"kept.txt"}));
  // These are the folder list's three rows; the file list's single row is not counted among them.
  EXPECT_EQ(Shown().size(), 3u);
  EXPECT_EQ(::rmdir(folder.c_str()), 0);
  EXPECT_EQ(::unlink(file.c_str()), 0);
}

TEST_F(XiBrDirListFixture, DatesAreFilledOnlyWithTheFlag) {
  MakeFile("one.txt");
  OpenWith(Placed("FileList", 20, "Dates( True ) Column { Id( 31 ) Value( file_list.file_name ) }"));
  const Rows records = listtest::Records(ListOf<XiBrFileListImp>(20).GetTable());
  ASSERT_EQ(records.size(), 1u);
  // The date and "selected" are the last two fields. Without the flag a record ends in
  // "null/null"; with it the date stands before the final "/null", so the pair cannot occur.
  EXPECT_EQ(records[0].find("null/null"), std::string::npos) << records[0] << ": the date is filled";
  EXPECT_NE(records[0].find("/null"), std::string::npos) << records[0] << ": \"selected\" stays null";
}

TEST_F(XiBrDirListFixture, ASecondListSharesTheTableAndANewFolderForgetsTheChoice) {
  MakeFile("one.txt");
  MakeFolder("sub");
  MakeFile("sub/two.txt");
  // RecordName gives the second list a record of its own over the same table, which is why its
  // column reads Second.file_name while the first list's reads file_list.file_name.
  OpenWith(Placed("FileList", 20, "Column { Id( 31 ) Value( file_list.file_name ) }") + " " +
           Placed("FileList", 21, "RecordName( Second ) Arguments { Key( Chosen ) } "
                                   "Column { Id( 32 ) Value( Second.file_name ) }"));
  ASSERT_EQ(Reported(), "");
  auto& first = ListOf<XiBrFileListImp>(20);
  auto& second = ListOf<XiBrFileListImp>(21);
  EXPECT_EQ(first.GetTable().Get(), second.GetTable().Get()) << "the second list finds the first one's table";
  EXPECT_EQ(Names(first.GetTable(), 1), Rows({"one.txt"}));
  EXPECT_EQ(Variable("Chosen"), "(none)");
  second.CheckChange(XiVariableList());
  EXPECT_EQ(Variable("Chosen"), "(none)") << "the same folder and patterns: nothing is read, the choice stays";
  // The directory is changed past the lists, and only the second one is then asked to check. The
  // first list's table is the one examined, so the new rows can have arrived only through the
  // shared table.
  ASSERT_TRUE(QDir::setCurrent(root_ + "/sub"));
  second.CheckChange(XiVariableList());
  EXPECT_EQ(Names(first.GetTable(), 1), Rows({"two.txt"})) << "the shared table holds the new folder's files";
  // The value itself is looked at, since Variable() returns text and would not tell a null value
  // from an empty one.
  const XiResVariable chosen = application_->GetContext()->FindVariable(XiString("Chosen"));
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen->GetValue()->IsNull()) << "the chosen file is forgotten";
}

TEST_F(XiBrDirListFixture, ChoosingARowEndsThePendingRowPressWhetherOrNotTheFolderChanges) {
  MakeFolder("kept");
  MakeFolder("gone");
  OpenWith(Placed("DirList", 20, "Column { Id( 31 ) Value( Directories.Name ) }"));
  auto& list = ListOf<XiBrDirListImp>(20);
  LM_RECORD* lm = Lm();
  ASSERT_NE(lm, nullptr);
  // Puts the list's record into the state of a row press still under way. With each flag set to 1
  // the sum below is 3, and it returns to 0 only when all three have been cleared.
  const auto press = [lm] {
    lm->track.press_watch = 1;
    lm->track.deferred_click = 1;
    lm->track.row_select_pending = 1;
  };
  const auto pending = [lm] {
    return lm->track.press_watch + lm->track.deferred_click + lm->track.row_select_pending;
  };
  const int32_t gone = RowShowing("gone");
  ASSERT_GE(gone, 0);
  // The folder goes while its row is still shown, which gives the failing choice; "kept" gives the
  // succeeding one, with the flags set anew in between.
  ASSERT_TRUE(QDir(root_).rmdir("gone"));
  press();
  EXPECT_FALSE(list.ChooseRow(gone));
  EXPECT_EQ(pending(), 0) << "a folder that cannot be made current still ends the press";
  EXPECT_EQ(QDir::currentPath(), root_);
  const int32_t kept = RowShowing("kept");
  ASSERT_GE(kept, 0);
  press();
  EXPECT_FALSE(list.ChooseRow(kept));
  EXPECT_EQ(pending(), 0);
  EXPECT_EQ(QDir::currentPath(), root_ + "/kept");
}

// Lines per row: a folder or file list none of whose columns is multi-line (a browser column never is,
// as read) is set to one line per row once read; the drive list is left as the list base leaves it.
struct LinesCase {
  const char* name;
  const char* element;
  int32_t lines; //!< the list definition's lines per row once read
};

const LinesCase kLinesCases[] = {
    {"TheFolderListKeepsOneLine", "DirList", 1},
    {"TheFileListKeepsOneLine", "FileList", 1},
    {"TheDriveListIsLeftAsTheBaseLeavesIt", "DriveList", 0},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already derives from.
class XiBrFileSystemListLinesTest : public XiBrDirListFixture, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(XiBrFileSystemListLinesTest, LinesPerRow) {
  // Build is used without opening the window, so the list definition still holds exactly what
  // reading put there.
  Build(Definition(), "Window { Title( \"Files\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) " +
                          Placed(GetParam().element, 20, "Column { Id( 31 ) }") + " }");
  const XiControl control = window_->GetInterface()->FindControl(20);
  ASSERT_TRUE(control && control->IsKindOf(XiBrFileSystemListImp::StaticClassId()));
  // The cast goes to the base class the three lists share, so one test body serves every case.
  auto& list = static_cast<XiBrFileSystemListImp&>(*control);
  ASSERT_NE(list.ListDef(), nullptr) << "read, not yet created";
  EXPECT_EQ(list.ListDef()->list_value_5, GetParam().lines);
  EXPECT_EQ(Reported(), "");
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrFileSystemListLinesTest, ::testing::ValuesIn(kLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The SetDirectory action reaching the open windows --------------------------------------

TEST_F(XiBrDirListFixture, SetDirectoryTellsTheOpenWindowsListsAtOnce) {
  MakeFolder("next/child");
  MakeFile("next/inside.txt");
  MakeFile("outside.txt");
  OpenWith(Placed("DirList", 20, "Column { Id( 31 ) Value( Directories.Name ) }") + " " +
           Placed("FileList", 21, "Column { Id( 32 ) Value( file_list.file_name ) }"));
  auto& folders = ListOf<XiBrDirListImp>(20);
  auto& files = ListOf<XiBrFileListImp>(21);
  EXPECT_EQ(Names(files.GetTable(), 1), Rows({"outside.txt"}));
  // The text holds only the statement, found directly under the root. The reader must be moved
  // onto it with Next before Make can read it, and the action is bound to the context before it is
  // executed.
  reader_ = ParseText(Definition(), "SetDirectory( \"next\" )");
  ASSERT_TRUE(reader_->Next());
  const XiResAction action = XiBrActionSetDirectoryImp::Make(*reader_, XiResVariableContext(application_->GetContext().Get()));
  ASSERT_TRUE(action);
  action->Bind(*application_->GetContext());
  // Starts as false, so a true value afterwards can come only from the action.
  const XiValue result = XiValue::InitFromBool(0);
  (void)action->Execute(*application_->GetContext(), result);
  EXPECT_TRUE(result.AsBool());
  EXPECT_EQ(QDir::currentPath(), root_ + "/next");
  // Neither CheckChange nor Refresh is called between the action and these checks, so the new rows
  // have to be there by the time Execute returns.
  EXPECT_EQ(Names(folders.GetTable()), Sorted({".", "..", "child"})) << "read without a refresh pass";
  EXPECT_EQ(Names(files.GetTable(), 1), Rows({"inside.txt"}));
  EXPECT_EQ(folders.GetShownDirectory().GetText(), (root_ + "/next").toStdString());
}

} // namespace

} // namespace XiBrDirListTest
