/*
 * Runs the real plug-in library against the host and compares the window calls and message boxes
 * it causes with the expected ones. Most behaviour is held in a table of page cases: variables are
 * set, a page is shown, buttons are clicked, and then the recorded calls, the final control states
 * and the warning are checked. Separate tests send messages, pages and dialogs that must be
 * ignored. The last group opens a private copy of the library to test how it takes its interface
 * table.
 */
#include "installer/host/SetupHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>

namespace {

using Variables = std::vector<std::pair<const char*, const char*>>;

const char* const kWarning = "Please enter the database file to copy/attach";
// The sets describe final states, where order does not matter. The order in which the plug-in
// touches a group is checked through the strings kCopy and kServer further down.
const std::set<int> kCopyGroup = {67, 68, 63};
const std::set<int> kServerGroup = {60, 62, 69, 70, 71, 72, 66};
const std::set<int> kClientControls = {63, 61, 65};

std::set<int> Union(const std::set<int>& a, const std::set<int>& b) {
  std::set<int> all = a;
  all.insert(b.begin(), b.end());
  return all;
}

//! The calls in order as words and ids, consecutive calls of one kind merged:
//! "disable 64 61; hide 67 68 63".
std::string DescribeCalls(const std::vector<WindowCall>& calls) {
  std::string text;
  const char* lastWord = nullptr;
  for (const WindowCall& call : calls) {
    bool enable = call.function == WindowCall::Function::Enable;
    const char* word = enable ? (call.on ? "enable" : "disable") : (call.on ? "show" : "hide");
    // A word is written only when it differs from the last one, so hiding the copy group and then
    // the server group reads as one run, "hide 67 68 63 60 62 69 70 71 72 66". With no calls the
    // text stays empty, which is what the tests for inaction compare with.
    if (word != lastWord)
      text += std::string(text.empty() ? "" : "; ") + word;
    text += " " + std::to_string(call.controlId);
    lastWord = word;
  }
  return text;
}

void SetVariables(SetupHost& host, const Variables& variables) {
  // Adds to what the host already holds. An empty value is stored too, but the plug-in is told
  // that such a variable has no value.
  for (const auto& [name, value] : variables)
    host.SetVariable(name, value);
}

//! Every control of the page is enabled and visible unless listed.
void ExpectControlStates(const WizardPage& page, const std::set<int>& disabled,
                         const std::set<int>& hidden) {
  for (int id : page.ControlIds()) {
    EXPECT_EQ(page.IsControlEnabled(id), !disabled.count(id)) << "enabled state of control " << id;
    EXPECT_EQ(page.IsControlVisible(id), !hidden.count(id)) << "visibility of control " << id;
  }
}

//! Each control's enabled and visible state, in the page's order.
std::vector<std::pair<bool, bool>> ControlStates(const WizardPage& page) {
  std::vector<std::pair<bool, bool>> states;
  for (int id : page.ControlIds())
    states.emplace_back(page.IsControlEnabled(id), page.IsControlVisible(id));
  return states;
}

void ExpectNoWarning(const HostWindows& windows) { EXPECT_TRUE(windows.MessageBoxes().empty()); }

class PluginTest : public ::testing::Test {
protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(host.LoadPlugin(FENLATHE_LIBRARY_PATH, &error)) << error.toStdString();
    // A warning shown for real would wait for someone to press OK and hang the test.
    host.Windows().SetRecordMessageBoxes(true);
  }

  SetupHost host;
};

// One run on one page. The two lists of variables allow a value to change between WM_INITDIALOG
// and the clicks, which shows whether the plug-in reads it again or remembers it.
struct PageCase {
  const char* name;
  PageLayout (*layout)();
  Variables atInit;          //!< Set before WM_INITDIALOG.
  Variables beforeCommands;  //!< Set after WM_INITDIALOG, before the clicks.
  std::vector<int> clicks;   //!< Buttons clicked after WM_INITDIALOG.
  std::string calls;         //!< Every enable, disable, show and hide call, in order.
  std::set<int> disabled;    //!< Controls disabled at the end; all others enabled.
  std::set<int> hidden;      //!< Controls hidden at the end; all others visible.
  bool warns;

  // GoogleTest calls this to print the parameter by its name.
  friend void PrintTo(const PageCase& testCase, std::ostream* out) { *out << testCase.name; }
};

//! `more`, after the two variables that leave both groups of the database page alone at
//! WM_INITDIALOG.
Variables Quiet(Variables more = {}) {
  // Both must be set, because an unset variable acts like 0 here and hides its group, as the first
  // page case shows. The extra pairs come last, so one with the same name would win.
  Variables variables = {{"<CopyDB>", "1"}, {"<ExistingSQLDriver>", "1"}};
  variables.insert(variables.end(), more.begin(), more.end());
  return variables;
}

const std::string kCopy = "67 68 63";
const std::string kServer = "60 62 69 70 71 72 66";

// In ServerGroupHiddenThenShownAgain, Quiet leaves the copy group alone, InstallSQLServer at 1
// hides the seven server controls and CreateDB at 1 then shows them again. Nothing ends up hidden,
// so only the text of the calls proves that both steps ran, and in that order. With
// ExistingSQLDriver at 0 the group is hidden as well, but there CreateDB does not bring it back.
// The value 2 counts as neither 0 nor 1 and triggers nothing.
const PageCase kPageCases[] = {
    // Database page, WM_INITDIALOG.
    {"NothingSetHidesBothGroups", DatabasePageLayout, {}, {}, {},
     "hide " + kCopy + " " + kServer, {}, Union(kCopyGroup, kServerGroup), false},
    {"ExistingProductsDisableTheirButtons", DatabasePageLayout,
     Quiet({{"<TessmoorExists>", "1"}, {"<MSDEExists>", "1"}}), {}, {},
     "disable 64 61", {64, 61}, {}, false},
    {"ValuesOtherThanOneOrZeroChangeNothing", DatabasePageLayout,
     {{"<TessmoorExists>", "2"}, {"<MSDEExists>", "-1"}, {"<CopyDB>", "2"},
      {"<InstallSQLServer>", "2"}, {"<ExistingSQLDriver>", "2"}, {"<CreateDB>", "1"}},
     {}, {}, "", {}, {}, false},
    {"CopyGroupHiddenServerGroupShown", DatabasePageLayout,
     {{"<CopyDB>", "0"}, {"<InstallSQLServer>", "0"}, {"<ExistingSQLDriver>", "1"},
      {"<CreateDB>", "1"}},
     {}, {}, "hide " + kCopy + "; show " + kServer, {}, kCopyGroup, false},
    {"ServerGroupHiddenThenShownAgain", DatabasePageLayout,
     Quiet({{"<InstallSQLServer>", "1"}, {"<CreateDB>", "1"}}), {}, {},
     "hide " + kServer + "; show " + kServer, {}, {}, false},
    {"InstallingSqlServerHidesServerGroup", DatabasePageLayout,
     Quiet({{"<InstallSQLServer>", "1"}}), {}, {}, "hide " + kServer, {},
     kServerGroup, false},
    {"NoSqlDriverHidesServerGroupEvenWhenCreating", DatabasePageLayout,
     {{"<CopyDB>", "1"}, {"<ExistingSQLDriver>", "0"}, {"<CreateDB>", "1"}}, {}, {},
     "hide " + kServer, {}, kServerGroup, false},

    // Database page, commands.
    {"CopyButtonShowsCopyGroup", DatabasePageLayout, Quiet(), {}, {65},
     "show " + kCopy, {}, {}, false},
    {"CopyButtonWhileCopyDbZeroShowsNothing", DatabasePageLayout,
     {{"<CopyDB>", "0"}, {"<ExistingSQLDriver>", "1"}}, {}, {65}, "hide " + kCopy, {},
     kCopyGroup, false},
    {"CopyButtonReadsCopyDbAgain", DatabasePageLayout,
     {{"<CopyDB>", "0"}, {"<ExistingSQLDriver>", "1"}}, {{"<CopyDB>", "1"}}, {65},
     "hide " + kCopy + "; show " + kCopy, {}, {}, false},
    {"CreateNewButtonWhileCopyDbOneHidesNothing", DatabasePageLayout, Quiet(), {},
     {64}, "", {}, {}, false},
    {"CreateNewButtonHidesCopyGroup", DatabasePageLayout, Quiet(),
     {{"<CopyDB>", "0"}}, {64}, "hide " + kCopy, {}, kCopyGroup, false},
    {"ExistingServerButtonShowsServerGroup", DatabasePageLayout,
     {{"<CopyDB>", "1"}, {"<ExistingSQLDriver>", "0"}}, {}, {73},
     "hide " + kServer + "; show " + kServer, {}, {}, false},
    {"InstallMsdeButtonHidesServerGroup", DatabasePageLayout, Quiet(), {}, {61},
     "hide " + kServer, {}, kServerGroup, false},
    {"ServerButtonsAlternate", DatabasePageLayout, Quiet(), {}, {61, 73, 61},
     "hide " + kServer + "; show " + kServer + "; hide " + kServer, {}, kServerGroup,
     false},
    {"OtherButtonsChangeNothing", DatabasePageLayout, Quiet(), {}, {66, 63, 12}, "",
     {}, {}, false},

    // Database page, going on.
    {"NextWithoutDatabaseFileWarns", DatabasePageLayout,
     Quiet({{"<CreateNewDb>", "0"}}), {}, {1}, "", {}, {}, true},
    {"NextWithEmptyDatabaseFileWarns", DatabasePageLayout,
     Quiet({{"<CreateNewDb>", "0"}, {"<CopyDbFile>", ""}}), {}, {1}, "", {}, {}, true},
    {"NextWithoutCreateNewDbWarns", DatabasePageLayout, Quiet(), {}, {1}, "", {}, {},
     true},
    {"NextWithDatabaseFileDoesNotWarn", DatabasePageLayout,
     Quiet({{"<CreateNewDb>", "0"}, {"<CopyDbFile>", "/srv/corvel/app.db"}}), {}, {1},
     "", {}, {}, false},
    {"NextCreatingNewDatabaseDoesNotWarn", DatabasePageLayout,
     Quiet({{"<CreateNewDb>", "1"}}), {}, {1}, "", {}, {}, false},
    {"NextCreatingNewDatabaseWithFileDoesNotWarn", DatabasePageLayout,
     Quiet({{"<CreateNewDb>", "1"}, {"<CopyDbFile>", "/srv/corvel/app.db"}}), {}, {1},
     "", {}, {}, false},
    {"NextReadsVariablesAgain", DatabasePageLayout, Quiet({{"<CreateNewDb>", "1"}}),
     {{"<CreateNewDb>", "0"}}, {1}, "", {}, {}, true},

    // Source page.
    {"SourcePathEnablesItsControl", SourcePageLayout, {{"<SESourcePath>", "/media/cdrom"}}, {},
     {}, "enable 58", {}, {}, false},
    {"NoSourcePathKeepsItsControlDisabled", SourcePageLayout, {{"<SESourcePath>", ""}}, {}, {},
     "", {58}, {}, false},
    {"SourcePageIgnoresClicks", SourcePageLayout, {{"<SESourcePath>", "/media/cdrom"}}, {},
     {58, 1, 12}, "enable 58", {}, {}, false},

    // Setup-type page.
    {"ServerHidesClientControls", SetupTypePageLayout, {{"<Server>", "1"}}, {}, {},
     "hide 63 61 65", {}, kClientControls, false},
    {"SuVersionHidesClientControls", SetupTypePageLayout, {{"<SUVersion>", "1"}}, {}, {},
     "hide 63 61 65", {}, kClientControls, false},
    {"ServerOutranksClient", SetupTypePageLayout,
     {{"<Server>", "1"}, {"<SUVersion>", "1"}, {"<Client>", "1"}}, {}, {}, "hide 63 61 65", {},
     kClientControls, false},
    {"ClientShowsClientControls", SetupTypePageLayout,
     {{"<Server>", "0"}, {"<SUVersion>", "0"}, {"<Client>", "1"}}, {}, {}, "show 63 61 65", {},
     {}, false},
    {"NothingSetChangesNothing", SetupTypePageLayout,
     {{"<Server>", "0"}, {"<SUVersion>", "0"}, {"<Client>", "0"}}, {}, {}, "", {}, {}, false},
    {"SetupTypePageIgnoresClicks", SetupTypePageLayout, {{"<Client>", "1"}}, {}, {63, 61, 65},
     "show 63 61 65", {}, {}, false},
};

// PluginTest is already a GoogleTest fixture, so only the parameter interface is added to it.
class PageCaseTest : public PluginTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageCaseTest, SetsControlsAndWarns) {
  const PageCase& testCase = GetParam();
  SetVariables(host, testCase.atInit);
  // ShowPage itself sends WM_INITDIALOG, so the first variables must be in place before it and the
  // second ones set after it.
  WizardPage* page = host.ShowPage(testCase.layout());
  SetVariables(host, testCase.beforeCommands);
  // The page is outside the wizard, so clicks on 1 and 12 do not replace it and the page pointer
  // stays valid.
  for (int controlId : testCase.clicks)
    host.Click(controlId);

  EXPECT_EQ(DescribeCalls(host.Windows().Calls()), testCase.calls);
  ExpectControlStates(*page, testCase.disabled, testCase.hidden);
  if (!testCase.warns) {
    ExpectNoWarning(host.Windows());
    return;
  }
  MessageBoxRecord expected{kWarning, "Message", MB_OK, true};
  // Stops the test here when there is no record, since front() needs one.
  ASSERT_EQ(host.Windows().MessageBoxes().size(), 1u);
  EXPECT_EQ(host.Windows().MessageBoxes().front(), expected);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Pages, PageCaseTest, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! Variables that make every page act at WM_INITDIALOG and at every handled command.
const Variables kEverythingActs = {
    {"<TessmoorExists>", "1"}, {"<MSDEExists>", "1"}, {"<CopyDB>", "0"},
    {"<CreateNewDb>", "0"},    {"<SESourcePath>", "/media/cdrom"}, {"<Server>", "1"},
};

TEST_F(PluginTest, OtherMessagesChangeNothing) {
  SetVariables(host, kEverythingActs);
  // Includes the direct neighbours of the two handled messages, to catch a range test where an
  // exact one is needed. The parameters below include button ids that would act if the message
  // were WM_COMMAND.
  const uint32_t messages[] = {0, 7, WM_INITDIALOG - 1, WM_COMMAND + 1, 0x0400, 0xFFFFFFFF};
  const uint32_t parameters[] = {0, 1, 64, 65, 73, 61, 0xFFFFFFFF};
  for (auto layout : {DatabasePageLayout, SourcePageLayout, SetupTypePageLayout}) {
    (void)host.ShowPage(layout());
    // With these variables the page's own WM_INITDIALOG already makes calls, which must not count
    // against the messages sent next.
    host.Windows().ClearRecords();
    for (uint32_t message : messages) {
      for (uint32_t parameter : parameters)
        EXPECT_EQ(host.SendMessage(message, parameter, parameter), 0);
    }
    EXPECT_EQ(DescribeCalls(host.Windows().Calls()), "") << "page " << host.CurrentPage()->PageId();
    ExpectNoWarning(host.Windows());
  }
}

TEST_F(PluginTest, CommandsOtherThanClicksChangeNothing) {
  SetVariables(host, kEverythingActs);
  (void)host.ShowPage(DatabasePageLayout());
  host.Windows().ClearRecords();
  // With CopyDB at 1 a real click on 65 would show the copy group, and 61, 73 and 1 would act as
  // well. Silence therefore shows that the notification code is checked.
  host.SetVariable("<CopyDB>", "1");
  const uint32_t notifications[] = {1, 0x0300, 0xFFFF};
  for (uint32_t notification : notifications) {
    // The code goes in the high half and the id in the low half: code 1 with button 65 gives 65536
    // + 65 = 65601.
    for (uint32_t controlId : {1u, 61u, 64u, 65u, 73u})
      EXPECT_EQ(host.SendMessage(WM_COMMAND, notification << 16 | controlId, 0), 0);
  }
  EXPECT_EQ(DescribeCalls(host.Windows().Calls()), "");
  ExpectNoWarning(host.Windows());
}

TEST_F(PluginTest, OtherPagesChangeNothing) {
  SetVariables(host, kEverythingActs);
  // 8 lies between the ids of the setup-type and source pages, and 53 and 55 lie on either side of
  // the database page's 54. The controls are those of the database page, so acting on the wrong id
  // would be recorded.
  for (int pageId : {0, -1, 8, 53, 55, 0x7FFFFFFF}) {
    PageLayout layout = DatabasePageLayout();
    layout.pageId = pageId;
    (void)host.ShowPage(layout);
    for (int controlId : {65, 73, 61, 1})
      host.Click(controlId);
    EXPECT_EQ(DescribeCalls(host.Windows().Calls()), "") << "page " << pageId;
    ExpectNoWarning(host.Windows());
  }
}

TEST_F(PluginTest, SkipsControlsThePageLacks) {
  PageLayout layout = DatabasePageLayout();
  // 67 and 60 come first in their groups, and 64 is the button that TessmoorExists disables. The
  // plug-in must get past a control it cannot find and still handle the rest, so the expected text
  // is the usual one without these ids.
  std::erase_if(layout.controls, [](const ControlLayout& control) {
    return control.id == 64 || control.id == 67 || control.id == 60;
  });
  SetVariables(host, {{"<TessmoorExists>", "1"}, {"<CopyDB>", "0"}, {"<ExistingSQLDriver>", "0"}});
  WizardPage* page = host.ShowPage(layout);
  // BN_CLICKED is 0, so the bare id 73 is a click on that button.
  EXPECT_EQ(host.SendMessage(WM_COMMAND, 73, 0), 0);

  EXPECT_EQ(DescribeCalls(host.Windows().Calls()),
            "hide 68 63 62 69 70 71 72 66; show 62 69 70 71 72 66");
  ExpectControlStates(*page, {}, {68, 63});
}

TEST_F(PluginTest, UnknownDialogChangesNothing) {
  // Opening a path that is already loaded yields the same library, so this object shares the table
  // that the fixture's host handed over, and AdvancedEntry need not be called again. Its entry is
  // called directly because the host would pass the real page's handle.
  FenlatheLibrary library;
  QString error;
  ASSERT_TRUE(library.Load(FENLATHE_LIBRARY_PATH, &error)) << error.toStdString();
  SetVariables(host, kEverythingActs);
  (void)host.ShowPage(DatabasePageLayout());
  host.Windows().ClearRecords();
  auto states = ControlStates(*host.CurrentPage());

  // The second handle is a number the registry has not given out, since it counts up from 1.
  for (HWND dialog : {HWND(nullptr), reinterpret_cast<HWND>(uintptr_t{0x7FFF0001})}) {
    EXPECT_EQ(library.OnMessage()(dialog, WM_INITDIALOG, 0, 0, kDatabasePage), 0);
    EXPECT_EQ(library.OnMessage()(dialog, WM_COMMAND, 73, 0, kDatabasePage), 0);
  }
  EXPECT_EQ(DescribeCalls(host.Windows().Calls()), "");
  EXPECT_EQ(ControlStates(*host.CurrentPage()), states);

  // A missing owner still gets its warning: the box is the setup program's to place.
  EXPECT_EQ(library.OnMessage()(nullptr, WM_COMMAND, 1, 0, kDatabasePage), 0);
  ASSERT_EQ(host.Windows().MessageBoxes().size(), 1u);
  EXPECT_FALSE(host.Windows().MessageBoxes().front().ownerKnown);
}

// The plug-in's table is library-wide state, so these tests each open their own copy of the
// library: a copy at another path is a separate library with a state of its own.
class FreshPluginTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QString copy = QDir(folder.path()).filePath("libFenlatheCopy.so");
    ASSERT_TRUE(QFile::copy(FENLATHE_LIBRARY_PATH, copy));
    QString error;
    ASSERT_TRUE(library.Load(copy, &error)) << error.toStdString();
    host.Windows().SetRecordMessageBoxes(true);
    // These variables would make both messages of SendMessages act if the plug-in had a working
    // table. The host has no plug-in, so showing the page sends nothing and the records start
    // empty.
    SetVariables(host, kEverythingActs);
    (void)host.ShowPage(SetupTypePageLayout());
  }

  //! Sends WM_INITDIALOG to the setup-type page and a click on "Next >" to the database page.
  void SendMessages() {
    EXPECT_EQ(library.OnMessage()(host.PageHandle(), WM_INITDIALOG, 0, 0, kSetupTypePage), 0);
    // The page shown is still the setup-type page. The warning depends on the page id and the
    // variables, not on any control, so the mismatch does not matter.
    EXPECT_EQ(library.OnMessage()(host.PageHandle(), WM_COMMAND, 1, 0, kDatabasePage), 0);
  }

  void ExpectNothingDone() {
    EXPECT_EQ(DescribeCalls(host.Windows().Calls()), "");
    ExpectNoWarning(host.Windows());
    ExpectControlStates(*host.CurrentPage(), {}, {});
  }

  // Members are destroyed in reverse order, so the library is closed before the folder holding its
  // file is removed.
  QTemporaryDir folder;
  FenlatheLibrary library;
  SetupHost host;  // never given the copy: the tests call its entries themselves
};

TEST_F(FreshPluginTest, MessagesBeforeAdvancedEntryChangeNothing) {
  SendMessages();
  ExpectNothingDone();
}

TEST_F(FreshPluginTest, NullTableIsRefusedAndLeavesNoTable) {
  // The valid table comes first, so the test also shows that the refused null call drops it: if it
  // were kept, the messages would hide controls and warn.
  EXPECT_EQ(library.AdvancedEntry()(SetupHost::InterfaceTable()), 1);
  EXPECT_EQ(library.AdvancedEntry()(nullptr), 0);
  SendMessages();
  ExpectNothingDone();
}

TEST_F(FreshPluginTest, TableWithoutVariableEntriesChangesNothing) {
  // The table is accepted although its slots are null, so the plug-in has to check an entry before
  // it calls it.
  std::array<SetupFunction, kUsedSlotCount> empty{};
  EXPECT_EQ(library.AdvancedEntry()(empty.data()), 1);
  SendMessages();
  ExpectNothingDone();
}

// Serves as both entries, so every variable has a value and that value is 1.
int32_t WINAPI AlwaysOne(const char*) { return 1; }

TEST_F(FreshPluginTest, SecondAdvancedEntryReplacesTable) {
  std::array<SetupFunction, kUsedSlotCount> ones{};
  ones[kHasValueSlot] = reinterpret_cast<SetupFunction>(&AlwaysOne);
  ones[kValueSlot] = reinterpret_cast<SetupFunction>(&AlwaysOne);
  EXPECT_EQ(library.AdvancedEntry()(ones.data()), 1);
  EXPECT_EQ(library.OnMessage()(host.PageHandle(), WM_INITDIALOG, 0, 0, kSetupTypePage), 0);
  // Server and Client both read 1 here, and Server wins, so the controls are hidden.
  EXPECT_EQ(DescribeCalls(host.Windows().Calls()), "hide 63 61 65");

  // The host's own table now answers 0 for Server and 1 for Client, which shows the controls. Had
  // the first table stayed in use, they would be hidden once more.
  host.SetVariable("<Server>", "0");
  host.SetVariable("<Client>", "1");
  EXPECT_EQ(library.AdvancedEntry()(SetupHost::InterfaceTable()), 1);
  host.Windows().ClearRecords();
  EXPECT_EQ(library.OnMessage()(host.PageHandle(), WM_INITDIALOG, 0, 0, kSetupTypePage), 0);
  EXPECT_EQ(DescribeCalls(host.Windows().Calls()), "show 63 61 65");
}

} // namespace
