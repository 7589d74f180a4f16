// The progress window of long database operations, made offscreen on a
// started host: positions show only at a new multiple of the step or at the
// maximum, the percentage follows the maximum, equal texts change nothing,
// "Cancel" sets the cancelled flag and keeps the window, a progress bar
// without cancelling has no button, and the window closes with the progress.
#include "client/browser/XiBrProgressBar.h"

#include "client/browser/XiBrInterface.h"
#include "client/browser/tests/BrowserApplicationSuite.h"
#include "framework/app/XiInterface.h"
#include "framework/widgets/XiProgressBar.h"
#include "host/native/XinGeometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using browsertest::Pump;

class XiBrProgressBarOffscreenTest : public browsertest::BrowserApplicationSuite {
protected:
  // The test body's local progress objects are already destroyed when this runs, so the pump comes
  // after their windows were told to close.
  void TearDown() override { Pump(); }
  // Reads a control's text back from the window by its id and copies it into a string, so that
  // comparisons look at characters and not at pointers.
  static std::string Text(const XiBrProgressBarImp& progress, int32_t id) {
    return progress.GetWindow().GetControlText(id).GetText();
  }

};

//! Positions given one after the other and what the window then shows.
struct PositionCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  int32_t step;
  int32_t maximum;
  // Passed to SetPosition in this order; only what the window shows after the last one is checked.
  std::vector<int32_t> positions;
  const char* count;
  const char* percent;
};

// The percentage is position times 100 over maximum: 50 of 200 gives 25. For 30000000 the product
// is 3000000000, more than a signed 32-bit integer holds, so the calculation needs a wider type
// from position 21474837 on. With step 10 and maximum 25, position 25 is no multiple of 10 and
// shows only because it is the maximum.
const PositionCase kPositionCases[] = {
    {"InsideTheFirstStepNothingShows", 10, 100, {1, 5, 9}, "0", "0%"},
    {"ANewMultipleOfTheStepShows", 10, 100, {1, 9, 10}, "10", "10%"},
    {"InsideALaterStepNothingMoreShows", 10, 100, {10, 15}, "10", "10%"},
    {"TheMaximumAlwaysShows", 10, 25, {20, 25}, "25", "100%"},
    {"APercentageOfTheMaximum", 1, 200, {50}, "50", "25%"},
    {"BeyondTheMaximumIsAHundredPercent", 1, 200, {300}, "300", "100%"},
    {"PositionsPastTwentyOneMillionKeepTheirPercentage", 1, 60000000, {30000000}, "30000000", "50%"},
    {"AStepOfZeroIsRefused", 0, 100, {5}, "5", "5%"},
    {"ANegativeStepIsRefused", -10, 100, {7}, "7", "7%"},
};

class XiBrProgressBarPositionTest : public XiBrProgressBarOffscreenTest,
                                    public ::testing::WithParamInterface<PositionCase> {};

TEST_P(XiBrProgressBarPositionTest, TheWindowShowsWhatTheStepLets) {
  const PositionCase& test = GetParam();
  XiBrProgressBarImp progress(XiString("Import"), false, 20, 30);
  ASSERT_TRUE(progress.GetWindow().IsCreated());
  // Step and maximum go in before the first position, since they decide whether a position shows
  // and what percentage it gives.
  progress.SetStep(test.step);
  progress.SetMaximum(test.maximum);
  for (const int32_t position : test.positions)
    progress.SetPosition(position);
  EXPECT_EQ(Text(progress, XiBrBarWindowImp::kPositionId), test.count);
  EXPECT_EQ(Text(progress, XiBrBarWindowImp::kPercentId), test.percent);
  // A position beyond the maximum, such as 300 of 200, must not raise the maximum.
  EXPECT_EQ(progress.GetMaximum(), test.maximum);
}

INSTANTIATE_TEST_SUITE_P(Positions, XiBrProgressBarPositionTest, ::testing::ValuesIn(kPositionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrProgressBarOffscreenTest, TextsAndTitleReachTheWindow) {
  XiBrProgressBarImp progress(XiString("Convert Database"), true, false, false);
  ASSERT_TRUE(progress.GetWindow().IsCreated());
  // Asks the host's own window, so the constructor's title must have travelled past the wrapper
  // object.
  EXPECT_STREQ(XinWindowTitleGet(progress.GetWindow().GetNativeWindow()), "Convert Database");
  progress.SetText(XiString("Customers"));
  progress.SetDetail(XiString("record 3"));
  progress.SetTitle(XiString("Converting"));
  EXPECT_EQ(Text(progress, XiBrBarWindowImp::kMessageId), "Customers");
  EXPECT_EQ(Text(progress, XiBrBarWindowImp::kDetailId), "record 3");
  EXPECT_STREQ(XinWindowTitleGet(progress.GetWindow().GetNativeWindow()), "Converting");
  // The same text again is no change.
  EXPECT_FALSE(progress.GetWindow().SetControlText(XiBrBarWindowImp::kMessageId, XiString("Customers")));
}

TEST_F(XiBrProgressBarOffscreenTest, ARefusedStepKeepsTheStepBefore) {
  XiBrProgressBarImp progress(XiString("Import"), false, 0, 0);
  progress.SetStep(1000);
  progress.SetStep(0);
  progress.SetStep(-1);
  EXPECT_EQ(progress.GetStep(), 1000);
  // The maximum lies far above 999, so the next position cannot show merely for being the maximum.
  // With the step still 1000, 999 is short of the first multiple and "0" stays; a step reset by
  // the refused calls would let it through.
  progress.SetMaximum(1000000);
  progress.SetPosition(999);
  EXPECT_EQ(Text(progress, XiBrBarWindowImp::kPositionId), "0");
}

TEST_F(XiBrProgressBarOffscreenTest, TheOperationReachesTheWindowThroughItsInterface) {
  // Held and destroyed through the base class, as a database operation would hold it, so the
  // setters below reach the window only by virtual calls.
  std::unique_ptr<XiDbProgressBarImp> progress(new XiBrProgressBarImp(XiString("Import"), false, 0, 0));
  // Refers into the progress object and is valid only while that lives. The downcast is sound
  // because the object was created as this type one line above.
  const auto& window = static_cast<XiBrProgressBarImp&>(*progress).GetWindow();
  progress->SetTitle(XiString("Exporting"));
  progress->SetText(XiString("Orders"));
  progress->SetDetail(XiString("record 12"));
  EXPECT_STREQ(XinWindowTitleGet(window.GetNativeWindow()), "Exporting");
  EXPECT_EQ(std::string(window.GetControlText(XiBrBarWindowImp::kMessageId).GetText()), "Orders");
  EXPECT_EQ(std::string(window.GetControlText(XiBrBarWindowImp::kDetailId).GetText()), "record 12");
}

TEST_F(XiBrProgressBarOffscreenTest, CancelSetsTheFlagAndKeepsTheWindow) {
  XiBrProgressBarImp progress(XiString("Export"), false, 0, 0);
  const XiControl cancel = progress.GetWindow().GetInterface()->FindControl(XiBrBarWindowImp::kCancelId);
  ASSERT_TRUE(cancel);
  EXPECT_FALSE(progress.IsCancelled());
  // Hands the button straight to the window's handler in place of a mouse click; true means the
  // window took it.
  EXPECT_TRUE(progress.GetWindow().OnButton(cancel));
  // Pumping before the checks gives a close that was merely queued the chance to happen, so
  // IsClosed below would reveal it.
  Pump();
  EXPECT_TRUE(progress.IsCancelled());
  EXPECT_FALSE(progress.GetWindow().IsClosed());
}

TEST_F(XiBrProgressBarOffscreenTest, WithoutCancellingThereIsNoButton) {
  XiBrProgressBarImp progress(XiString("Convert Database"), true, false, false);
  EXPECT_FALSE(progress.GetWindow().GetInterface()->FindControl(XiBrBarWindowImp::kCancelId));
  EXPECT_FALSE(progress.IsCancelled());
}

TEST_F(XiBrProgressBarOffscreenTest, TheWindowsInterfaceIsABrowserInterfaceWithTheDefinitionOptionOff) {
  XiBrProgressBarImp progress(XiString("Import"), false, 0, 0);
  const XiHandle<XiInterfaceImp>& itf = progress.GetWindow().GetInterface();
  // Stops the test unless the class matches, because the static_cast below does no check of its
  // own.
  ASSERT_TRUE(itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()));
  EXPECT_EQ(static_cast<const XiBrInterfaceImp&>(*itf).GetOption(1584), 0) << "a browser interface starts with it on";
  EXPECT_TRUE(progress.GetWindow().IsCreated());
}

TEST_F(XiBrProgressBarOffscreenTest, TheWindowClosesWithTheProgress) {
  XiWindow window;
  {
    XiBrProgressBarImp progress(XiString("Import"), false, 0, 0);
    // This handle outlives the inner block, so the window object can still be asked for its state
    // once the progress is gone.
    window = XiWindow(&progress.GetWindow());
    ASSERT_TRUE(window->IsCreated());
  }
  Pump();
  EXPECT_TRUE(window->IsClosed());
}

} // namespace
