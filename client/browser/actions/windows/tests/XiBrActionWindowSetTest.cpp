// The window set actions on windows opened offscreen: CloseAllWindows asks
// every window in chain order and stops at the first refusal, SetFrontWindow
// activates the running window, AllWindowsUpdate brings the windows in step
// with changed data, NativeWindowGet answers -1 where the platform has no
// window ids.
#include "client/browser/actions/windows/XiBrActionWindowSet.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "host/native/XinFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace xibractionwindowsettest {

namespace {

// Adds a snapshot of the closed flags, in the order of windows_, so one comparison covers both
// which windows closed and which stayed open.
class XiBrActionWindowSetTest : public controlactiontest::ControlActionTest {
protected:
  std::vector<bool> Closed() const {
    std::vector<bool> flags;
    for (const XiBrWindow& window : windows_)
      flags.push_back(window->IsClosed());
    return flags;
  }
};

//! The windows open (whether each refuses to close), the answer and what is closed after.
struct CloseAllCase {
  const char* name;
  std::vector<bool> refuses;
  bool closedAll;
  std::vector<bool> closed;
};

// In the second case W0 closes, W1 refuses and W2 is never reached, which gives {true, false,
// false} and the answer false.
const CloseAllCase kCloseAllCases[] = {
    {"EveryWindowCloses", {false, false, false}, true, {true, true, true}},
    {"ARefusalKeepsTheLaterWindowsOpen", {false, true, false}, false, {true, false, false}},
    {"TheFirstRefusingStopsAtOnce", {true, false}, false, {false, false}},
};

class XiBrActionCloseAllWindowsTest : public XiBrActionWindowSetTest,
                                      public ::testing::WithParamInterface<CloseAllCase> {};

TEST_P(XiBrActionCloseAllWindowsTest, EveryWindowButTheMainOneIsAskedInChainOrder) {
  const CloseAllCase& test = GetParam();
  // A window refuses by returning 0 from its CloseActions; the others have no close actions at
  // all.
  for (size_t i = 0; i < test.refuses.size(); ++i)
    (void)OpenWindow("W" + std::to_string(i), test.refuses[i] ? "Window { CloseActions { Return( 0 ) } }" : "Window { }");
  // The result starts as the opposite of the expected answer, so the action has to write it in
  // every case.
  const XiValue result = XiValue::InitFromBool(test.closedAll ? 0 : 1);
  // The statement runs in the window opened last, which in the first case is itself closed by the
  // action.
  EXPECT_EQ(RunIn(windows_.back(), "CloseAllWindows { }", result), XiResActionStatus::Normal);
  EXPECT_EQ(result.AsBool(), test.closedAll);
  EXPECT_EQ(Closed(), test.closed);
}

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Statements, XiBrActionCloseAllWindowsTest, ::testing::ValuesIn(kCloseAllCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionWindowSetTest, SetFrontWindowActivatesTheRunningWindow) {
  const XiBrWindow orders = OpenWindow("Orders", "Window { }");
  const XiBrWindow items = OpenWindow("Items", "Window { }");
  // The window opened last is active at first; without this check the later one could pass with no
  // change made.
  ASSERT_EQ(XinActiveWindowGet(), items->GetNativeWindow());
  EXPECT_EQ(RunIn(orders, "SetFrontWindow { }"), XiResActionStatus::Normal);
  EXPECT_EQ(XinActiveWindowGet(), orders->GetNativeWindow());
  EXPECT_EQ(RunOutside("SetFrontWindow { }", XiValue()), XiResActionStatus::Normal) << "outside any window";
}

TEST_F(XiBrActionWindowSetTest, AllWindowsUpdateShowsChangedData) {
  // The field shows the variable Said, which is changed only after the window is open, so the new
  // text has to come from the update.
  const XiBrWindow window = OpenWindow("Orders", "Window { Field { Id( 6 ) Top( 1 ) Left( 1 ) Width( 10 ) Value( Said ) } }");
  (void)application_->GetContext()->FindVariable(XiString("Said"))->SetValue(XiValue::InitFromText("changed"));
  EXPECT_EQ(RunIn(window, "AllWindowsUpdate { }"), XiResActionStatus::Normal);
  EXPECT_EQ(ControlOf(window, 6)->GetText().GetText(), std::string("changed"));
}

TEST_F(XiBrActionWindowSetTest, NativeWindowGetAnswersMinusOneOffscreen) {
  const XiBrWindow window = OpenWindow("Orders", "Window { }");
  // Starting at 5 shows that -1 was written by the action.
  const XiValue number = XiValue::InitFromLong(5);
  (void)RunIn(window, "NativeWindowGet { }", number);
  EXPECT_EQ(number.AsLong(), -1);
  // A result holding text receives the same answer as the text "-1".
  const XiValue text = XiValue::InitFromText("");
  (void)RunOutside("NativeWindowGet { }", text);
  EXPECT_EQ(text.AsString().GetText(), std::string("-1"));
  EXPECT_EQ(XiBrActionNativeWindowGetImp::HandleOf(nullptr), -1);
}

} // namespace

} // namespace xibractionwindowsettest
