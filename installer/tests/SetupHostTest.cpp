/*
 * Tests SetupHost from its interface table up to a full wizard run. The table's two entries take
 * just a variable's name and answer from the SetupHost that is alive, so a test sets variables on
 * the host before calling them. WizardTest loads the plugin library and clicks through the
 * database, source and setup type pages, watching page ids, control states and recorded message
 * boxes.
 */
#include "installer/host/SetupHost.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The result can be called only for kHasValueSlot and kValueSlot; the other slots are null.
InstallVariableFunction Entry(int slot) {
  return reinterpret_cast<InstallVariableFunction>(SetupHost::InterfaceTable()[slot]);
}

struct VariableCase {
  std::optional<const char*> stored;  //!< The variable's text; none when it is not set.
  int32_t hasValue;
  int32_t value;

  friend void PrintTo(const VariableCase& testCase, std::ostream* out) {
    *out << (testCase.stored ? '"' + std::string(*testCase.stored) + '"' : "not set");
  }
};

class VariableEntryTest : public ::testing::TestWithParam<VariableCase> {};

TEST_P(VariableEntryTest, AnswersFromTheHostsVariables) {
  SetupHost host;
  if (GetParam().stored)
    host.SetVariable("<CopyDB>", *GetParam().stored);
  host.SetVariable("<Other>", "5");
  EXPECT_EQ(Entry(kHasValueSlot)("<CopyDB>"), GetParam().hasValue);
  EXPECT_EQ(Entry(kValueSlot)("<CopyDB>"), GetParam().value);
}

// Text that is not a number still counts as a value, but its number is 0, and so is that of a
// number too large for 32 bits: "abc" gives 1 and 0, and so does 99999999999, which is above
// 2147483647. Spaces around the digits are ignored.
const VariableCase kVariableEntryCases[] = {
    VariableCase{std::nullopt, 0, 0}, VariableCase{"", 0, 0},
    VariableCase{"1", 1, 1}, VariableCase{"0", 1, 0},
    VariableCase{" 1 ", 1, 1}, VariableCase{"-3", 1, -3},
    VariableCase{"42", 1, 42}, VariableCase{"abc", 1, 0},
    VariableCase{"/srv/app.db", 1, 0},
    VariableCase{"99999999999", 1, 0}};

INSTANTIATE_TEST_SUITE_P(Values, VariableEntryTest,
                         ::testing::ValuesIn(kVariableEntryCases));

TEST(SetupHost, EntriesAnswerZeroWithoutHostOrName) {
  {
    SetupHost host;
    host.SetVariable("<CopyDB>", "1");
    EXPECT_EQ(Entry(kHasValueSlot)(nullptr), 0);
    EXPECT_EQ(Entry(kValueSlot)(nullptr), 0);
  }
  EXPECT_EQ(Entry(kHasValueSlot)("<CopyDB>"), 0);
  EXPECT_EQ(Entry(kValueSlot)("<CopyDB>"), 0);
}

TEST(SetupHost, TableHoldsOnlyTheTwoEntries) {
  for (int slot = 0; slot < kUsedSlotCount; ++slot) {
    bool used = slot == kHasValueSlot || slot == kValueSlot;
    EXPECT_EQ(SetupHost::InterfaceTable()[slot] != nullptr, used) << "slot " << slot;
  }
}

TEST(SetupHost, RefusesLibrariesItCannotUse) {
  const QString paths[] = {"", "/nonexistent/libFenlathe.so", FENLATHE_HOST_LIBRARY_PATH};
  for (const QString& path : paths) {
    SetupHost host;
    QString error;
    EXPECT_FALSE(host.LoadPlugin(path, &error)) << path.toStdString();
    EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    EXPECT_FALSE(host.HasPlugin());
    EXPECT_FALSE(host.LoadPlugin(path, nullptr));

    // After a refused load the host can still be used: the page, the click and the message leave
    // no window calls, and SendMessage answers 0.
    host.SetVariable("<CopyDB>", "0");
    (void)host.ShowPage(DatabasePageLayout());
    host.Click(65);
    EXPECT_EQ(host.SendMessage(WM_INITDIALOG, 0, 0), 0);
    EXPECT_TRUE(host.Windows().Calls().empty());
  }
}

class WizardTest : public ::testing::Test {
protected:
  void SetUp() override {
    QString error;
    // A failed assertion here makes GoogleTest skip the test body, so no wizard test runs without
    // the plugin.
    ASSERT_TRUE(host.LoadPlugin(FENLATHE_LIBRARY_PATH, &error)) << error.toStdString();
    host.Windows().SetRecordMessageBoxes(true);
    host.SetFinishedHandler([this] { finished = true; });
  }

  int PageId() const { return host.CurrentPage() ? host.CurrentPage()->PageId() : -1; }

  void ClickWidget(int controlId) {
    // The cast is unchecked, so controlId must name a button. ASSERT_NE leaves this helper but not
    // the test that called it. click() goes through the widget itself, where host.Click starts at
    // the host.
    auto* button = static_cast<QAbstractButton*>(host.CurrentPage()->Control(controlId));
    ASSERT_NE(button, nullptr) << "control " << controlId;
    button->click();
  }

  SetupHost host;
  bool finished = false;
};

TEST_F(WizardTest, WalksThroughThePagesBothWays) {
  // With these three set no page warns, which the empty message box list at the end confirms.
  host.SetVariable("<CreateNewDb>", "1");
  host.SetVariable("<SESourcePath>", "/media/cdrom");
  host.SetVariable("<Client>", "1");
  host.StartWizard();
  EXPECT_EQ(PageId(), kDatabasePage);
  host.Click(kNextControl);
  EXPECT_EQ(PageId(), kSourcePage);
  EXPECT_TRUE(host.CurrentPage()->IsControlEnabled(58));
  host.Click(kBackControl);
  EXPECT_EQ(PageId(), kDatabasePage);
  host.Click(kBackControl);
  EXPECT_EQ(PageId(), kDatabasePage);
  host.Click(kNextControl);
  host.Click(kNextControl);
  EXPECT_EQ(PageId(), kSetupTypePage);
  EXPECT_FALSE(finished);
  host.Click(kNextControl);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(host.Windows().MessageBoxes().empty());
}

TEST_F(WizardTest, WarnsAndStillGoesOn) {
  host.SetVariable("<CreateNewDb>", "0");
  host.StartWizard();
  host.Click(kNextControl);
  EXPECT_EQ(host.Windows().MessageBoxes().size(), 1u);
  EXPECT_EQ(PageId(), kSourcePage);
}

TEST_F(WizardTest, ClicksOnThePagesButtonsReachThePlugin) {
  host.SetVariable("<CopyDB>", "0");
  host.SetVariable("<ExistingSQLDriver>", "1");
  host.SetVariable("<CreateNewDb>", "1");
  host.StartWizard();
  // This pointer is good only until the wizard leaves the page, so it is not used after the Next
  // click below.
  WizardPage* page = host.CurrentPage();
  EXPECT_FALSE(page->IsControlVisible(68));

  host.SetVariable("<CopyDB>", "1");
  ClickWidget(65);
  EXPECT_TRUE(page->IsControlVisible(68));
  ClickWidget(61);
  EXPECT_FALSE(page->IsControlVisible(62));

  // Leaving a page from its own button, then the next one, frees both pages safely.
  ClickWidget(kNextControl);
  EXPECT_EQ(PageId(), kSourcePage);
  ClickWidget(kNextControl);
  EXPECT_EQ(PageId(), kSetupTypePage);
}

TEST_F(WizardTest, ClickOnAControlThePageLacksSendsNothing) {
  host.StartWizard();
  // Drops whatever starting the wizard recorded, so that the check below sees just what the clicks
  // cause.
  host.Windows().ClearRecords();
  host.SetVariable("<CopyDB>", "0");
  // 0x10040 has 64 in its low 16 bits, so a lookup made after cutting the id to 16 bits could take
  // it for another control.
  for (int controlId : {-1, 0, 999, 0x10040})
    host.Click(controlId);
  EXPECT_TRUE(host.Windows().Calls().empty());
  EXPECT_EQ(PageId(), kDatabasePage);
}

} // namespace
