// The file-list view: view definitions with the elements of files, folders
// and drives read into views over a private table "Files", bound to a path
// expression of their context, following that expression and the directory's
// changes on disk through a real watch.
#include "client/browser/files/XiBrFileListView.h"
#include "client/browser/XiBrWatchedFile.h"

#include "database/model/XiDbContext.h"
#include "host/services/XinChangeNotification.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/views/tests/ViewDefinitionBuilder.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"
#include "script/tests/ActionTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace XiBrFileListViewTest {

namespace {

using NameList = std::vector<std::string>;

using Builder = dbviewtest::DefinitionBuilder;

// Leaves an empty file, cutting an existing one to nothing. A failed assertion returns from this
// helper only, and the calling test runs on.
void WriteFile(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

//! Counts the whole-table notices the view passes on.
class ChangeCounter : public XiDbClientImp {
  XI_ROOT_IDENTITY(ChangeCounter)
public:
  // The table and the row are ignored; the tests only need to know how often a notice came
  // through.
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) override { ++changes; }
  int32_t changes = 0;
};

XI_DEFINE_IDENTITY(ChangeCounter)

class XiBrFileListViewFixture : public ::testing::Test {
protected:
  // The resolver and the view kinds must be in place before a definition is read. The variable
  // gets its value in SetUp, because a fatal assertion on the temporary folder cannot stand in a
  // constructor.
  XiBrFileListViewFixture() {
    XiResExprParserImp::InstallAsNameResolver();
    XiBrFileListViewImp::RegisterKinds();
    folderVariable = new actiontest::TestVariable("Folder", XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
    EXPECT_TRUE(context->AddVariable(XiResVariable(folderVariable)));
  }
  ~XiBrFileListViewFixture() override {
    // Makers and resolver live outside the fixture, so both are taken back to keep them from
    // reaching later tests.
    ClearViewMakers();
    SetNameResolverMaker(nullptr);
  }
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    SetFolder(folder.path());
  }

  // Changes the variable's value in place and tells no view about it. A bound view follows only
  // when RefreshIfAffected is called with the variable in its list.
  void SetFolder(const QString& path) {
    folderVariable->GetValue()->CopyFrom(*XiValue::InitFromText(path.toLocal8Bit().constData()));
  }
  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  //! "2145 { 2011 Listing <element> { 2227 Folder 2228 flag } <more> }".
  XiDbView Create(int32_t element, bool withPath = true, bool includeDirectories = false,
                  const char* unknownName = nullptr) {
    Builder definition;
    definition.Open(XiDbViewImp::kDefinitionId).Named(XiDbViewImp::kNameId, "Listing");
    // Drives are written as a bare flag instead of a block, so withPath and includeDirectories
    // have no effect for them.
    if (element == XiBrFileListViewImp::kDrivesId) {
      definition.Flag(element, true);
    } else {
      definition.Open(element);
      if (withPath)
        definition.Expression(XiBrFileListViewImp::kPathId, XiExprIdentifierImp::Make("Folder"));
      definition.Flag(XiBrFileListViewImp::kIncludeDirectoriesId, includeDirectories).Close(element);
    }
    // The table property comes after the element, when the view's kind is already settled, so the
    // message about it is the one of that kind.
    if (unknownName)
      definition.Named(XiDbViewImp::kTableId, unknownName);
    definition.Close(XiDbViewImp::kDefinitionId);
    const XiResource reader = definition.Reader(XiError(sink.Get()));
    return XiDbViewImp::CreateFromProperties(*reader, context.Get(), nullptr);
  }
  // Binding evaluates the path expression against the fixture's context, so the folder must be set
  // before this call. The result of Bind is dropped; tests look at the path, the rows and the
  // watch instead.
  XiHandle<XiBrFileListViewImp> Bound(const XiDbView& view) {
    EXPECT_TRUE(view->IsKindOf(XiBrFileListViewImp::StaticClassId()));
    XiHandle<XiBrFileListViewImp> listing(static_cast<XiBrFileListViewImp*>(view.Get()));
    (void)listing->Bind(XiResVariableContext(context.Get()));
    return listing;
  }
  static NameList Names(XiDbViewImp& view) {
    NameList names;
    XiDbRowGroup target;
    // The same group is both the position to go on from and the target, so each step starts at the
    // row found last.
    for (bool found = view.First(target); found; found = view.Next(target, target))
      names.push_back(target->GetMainRow()->ColumnAt(0)->GetValue()->ToString().GetText());
    return names;
  }
  //! Waits at most five seconds until the change-notification thread has taken every queued
  //! watch and watches that many folders (the count alone can be met while this test's watch
  //! still waits beside an earlier test's removal).
  static bool AwaitWatches(int32_t count) {
    const auto settled = [count] {
      return !XinChangeNotificationPending() && XinChangeNotificationFolderCount() == count;
    };
    // 250 rounds of 20 milliseconds make the five seconds. The state is asked once more after the
    // loop, so a thread that settles during the last sleep still counts.
    for (int32_t round = 0; round < 250 && !settled(); ++round)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return settled();
  }
  //! Waits at most five seconds for the watch to report a change.
  static bool AwaitChange(const XiBrFileListViewImp& view) {
    for (int32_t round = 0; round < 250 && !view.IsChangedOnDisk(); ++round)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return view.IsChangedOnDisk();
  }
  // Says that the variable was touched, not that its value differs; the view has to compare the
  // path itself.
  XiVariableList FolderChanged() const {
    XiVariableList changes;
    changes.Append(XiVariable(folderVariable));
    return changes;
  }

  // Each text starts with its own number, so a test can tell from an entry which message was
  // reported.
  dbtest::InstalledTexts texts{{{2190, "2190 %d"}, {2191, "2191 %s"}, {2192, "2192 %d"},
                                {2193, "2193 %s"}, {2194, "2194 %d"}, {2195, "2195 %s"}}};
  XiErrorGroup sink = dbtest::NewGroup();
  QTemporaryDir folder;
  XiDbContext context{new XiDbContextImp()};
  actiontest::TestVariable* folderVariable = nullptr; //!< held by the context
};

TEST_F(XiBrFileListViewFixture, EachElementMakesAViewOfItsKindOverAPrivateTableFiles) {
  const std::pair<int32_t, int32_t> kinds[] = {{XiBrFileListViewImp::kFilesId, 0},
                                                {XiBrFileListViewImp::kDirectoriesId, 1},
                                                {XiBrFileListViewImp::kDrivesId, 2}};
  for (const auto& [element, kind] : kinds) {
    const XiHandle<XiBrFileListViewImp> view = Bound(Create(element));
    EXPECT_EQ(view->GetKind(), kind);
    ASSERT_TRUE(view->GetTable());
    EXPECT_STREQ(view->GetTable()->GetName().GetText(), "Files");
    EXPECT_EQ(view->GetTable()->GetKind(), kind);
    EXPECT_NE(view->GetTable()->GetDatabase(), nullptr);
    // Kinds 0 and 1 must be watching right after Bind, kind 2 must not.
    EXPECT_EQ(view->IsWatching(), kind != 2) << "the drives have no folder to watch";
  }
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiBrFileListViewFixture, TheViewListsTheFolderThePathExpressionNames) {
  WriteFile(Path("a.txt"));
  ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
  const XiHandle<XiBrFileListViewImp> files = Bound(Create(XiBrFileListViewImp::kFilesId));
  EXPECT_STREQ(files->GetPath().GetText(), folder.path().toLocal8Bit().constData());
  EXPECT_EQ(Names(*files), (NameList{"a.txt"}));
  // With directories included, the files view also lists "." and "..", so a folder holding one
  // file and one subfolder gives four rows.
  const XiHandle<XiBrFileListViewImp> both = Bound(Create(XiBrFileListViewImp::kFilesId, true, true));
  EXPECT_EQ(Names(*both), (NameList{".", "..", "a.txt", "sub"}));
  const XiHandle<XiBrFileListViewImp> folders = Bound(Create(XiBrFileListViewImp::kDirectoriesId));
  EXPECT_EQ(Names(*folders), (NameList{".", "..", "sub"}));
  // The handle returned by Bound is a temporary that lives to the end of this statement, which
  // keeps the view alive while its names are gathered.
  const NameList drives = Names(*Bound(Create(XiBrFileListViewImp::kDrivesId)));
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front(), "A:");
}

TEST_F(XiBrFileListViewFixture, WithoutAPathTheViewListsTheCurrentFolder) {
  ASSERT_TRUE(QDir(folder.path()).mkdir("inner"));
  // The current folder belongs to the whole process, so it is remembered here and put back at the
  // end. The view keeps the relative path ".", so its rows are read before that.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  const XiHandle<XiBrFileListViewImp> view = Bound(Create(XiBrFileListViewImp::kDirectoriesId, false));
  EXPECT_STREQ(view->GetPath().GetText(), ".");
  EXPECT_EQ(Names(*view), (NameList{".", "..", "inner"}));
  EXPECT_TRUE(QDir::setCurrent(before));
}

TEST_F(XiBrFileListViewFixture, AMissingFolderGivesAnEmptyView) {
  // The variable names a folder that is never made. Directories are asked for as well, to show
  // that not even "." and ".." appear.
  SetFolder(Path("missing"));
  EXPECT_TRUE(Names(*Bound(Create(XiBrFileListViewImp::kFilesId, true, true))).empty());
}

TEST_F(XiBrFileListViewFixture, UnknownPropertiesAreReportedByKindAndReadingGoesOn) {
  // The view is not bound here: the message must already come while the definition is read.
  const XiDbView files = Create(XiBrFileListViewImp::kFilesId, true, false, "Orders");
  EXPECT_TRUE(files->IsKindOf(XiBrFileListViewImp::StaticClassId()));
  EXPECT_STREQ(files->GetName().GetText(), "Listing");
  std::vector<std::string> entries = dbtest::Entries(sink);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].find("2191 "), std::string::npos) << entries[0];
  // Emptied so that the single entry expected next can only belong to the drives view.
  sink->Clear();
  (void)Create(XiBrFileListViewImp::kDrivesId, true, false, "Orders");
  entries = dbtest::Entries(sink);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].find("2195 "), std::string::npos) << entries[0];
}

TEST_F(XiBrFileListViewFixture, AFileMadeInTheWatchedFolderRefreshesTheViewOnTheMainThread) {
  WriteFile(Path("first"));
  const XiHandle<XiBrFileListViewImp> view = Bound(Create(XiBrFileListViewImp::kFilesId));
  const XiHandle<ChangeCounter> counter(new ChangeCounter());
  view->AddClient(XiDbClient(counter.Get()));
  EXPECT_EQ(Names(*view), (NameList{"first"}));
  // The change must not be made before the thread has taken the watch, or it could pass unseen and
  // the wait below would run out.
  ASSERT_TRUE(AwaitWatches(1));
  // Written beside the folder and moved in: one change of the folder, where writing it there
  // would change it twice (made, then written) and the second could come after the refresh.
  QTemporaryDir beside;
  ASSERT_TRUE(beside.isValid());
  // The flag is shared by all watches, so it is lowered first; finding it raised afterwards then
  // points to a change made from here on.
  XiBrDirectoryChangeSeen().store(false);
  WriteFile(beside.filePath("second"));
  ASSERT_TRUE(QFile::rename(beside.filePath("second"), Path("second")));
  ASSERT_TRUE(AwaitChange(*view));
  EXPECT_TRUE(XiBrDirectoryChangeSeen().exchange(false)) << "the next refresh pass lets the view's window check it";
  EXPECT_EQ(Names(*view), (NameList{"first"})) << "nothing is read before the main thread asks";
  // The variable list is empty, so only the change on disk can make this true. The call also
  // clears the mark and passes exactly one notice to the client.
  EXPECT_TRUE(view->RefreshIfAffected(XiVariableList(), *context));
  EXPECT_FALSE(view->IsChangedOnDisk());
  EXPECT_EQ(counter->changes, 1);
  EXPECT_EQ(Names(*view), (NameList{"first", "second"}));
  EXPECT_FALSE(view->RefreshIfAffected(XiVariableList(), *context)) << "no change since";
  // The counter is destroyed before the view, being declared after it, so it is taken off the
  // view's clients first.
  view->RemoveClient(counter.Get());
}

TEST_F(XiBrFileListViewFixture, ANewValueOfThePathSwitchesTheFolderAndTheWatchEvenByCaseOnly) {
  ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
  // This needs a file system that tells case apart; elsewhere the second folder could not be made
  // and the test would stop here.
  ASSERT_TRUE(QDir(folder.path()).mkdir("Sub"));
  WriteFile(Path("sub/lower"));
  WriteFile(Path("Sub/upper"));
  SetFolder(Path("sub"));
  const XiHandle<XiBrFileListViewImp> view = Bound(Create(XiBrFileListViewImp::kFilesId));
  EXPECT_EQ(Names(*view), (NameList{"lower"}));
  // The variable is in the list but its value is unchanged, so nothing is read again and the
  // result is false.
  EXPECT_FALSE(view->RefreshIfAffected(FolderChanged(), *context)) << "the same path";
  SetFolder(Path("Sub"));
  EXPECT_TRUE(view->RefreshIfAffected(FolderChanged(), *context));
  EXPECT_STREQ(view->GetPath().GetText(), Path("Sub").toLocal8Bit().constData());
  EXPECT_EQ(Names(*view), (NameList{"upper"}));
  // The watch follows: a change in the new folder is seen once the thread has
  // taken the new registration, which the folder count does not show here.
  ASSERT_FALSE(view->IsChangedOnDisk());
  // The file is written again in every round, as a write made before the new watch is in place
  // goes unseen. 100 rounds of 50 milliseconds wait at least five seconds before giving up.
  for (int32_t round = 0; round < 100 && !view->IsChangedOnDisk(); ++round) {
    WriteFile(Path("Sub/later"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(view->IsChangedOnDisk());
  EXPECT_TRUE(view->RefreshIfAffected(XiVariableList(), *context));
  // However many rounds were needed, they wrote the same file, so exactly one name has been added.
  EXPECT_EQ(Names(*view), (NameList{"later", "upper"}));
}

TEST_F(XiBrFileListViewFixture, AClonedViewSharesTheTableAndLeavesTheOriginalAlone) {
  WriteFile(Path("only"));
  const XiHandle<XiBrFileListViewImp> view = Bound(Create(XiBrFileListViewImp::kFilesId, true, true));
  // The first argument is put before the view's name, so "Copy" and "Listing" give "CopyListing".
  const XiDbView clone = view->Clone(XiString("Copy"), XiString());
  ASSERT_TRUE(clone->IsKindOf(XiBrFileListViewImp::StaticClassId()));
  const auto& copy = static_cast<const XiBrFileListViewImp&>(*clone);
  EXPECT_EQ(copy.GetKind(), 0);
  // Handles are compared by the object they point to: the clone must use the very same table, not
  // an equal one.
  EXPECT_EQ(copy.GetTable().Get(), view->GetTable().Get());
  EXPECT_EQ(copy.GetDatabase().Get(), view->GetDatabase().Get());
  EXPECT_TRUE(copy.GetIncludeDirectories());
  EXPECT_TRUE(copy.GetPathArgument().GetSourceExpression());
  EXPECT_STREQ(clone->GetName().GetText(), "CopyListing");
  EXPECT_STREQ(view->GetName().GetText(), "Listing");
  EXPECT_TRUE(view->IsWatching());
}

} // namespace

} // namespace XiBrFileListViewTest
