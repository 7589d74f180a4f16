// The application object: the start-up record, the program folder, the font
// fitted to a design size, the quit command and the iterator over the chain
// of open windows.
#include "framework/app/XiApplication.h"

#include "framework/app/XiFrameworkState.h"
#include "framework/app/XiInterface.h"
#include "host/native/XinGeometry.h"
#include "framework/app/XiWindow.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiFont.h"
#include "host/native/XinHostState.h"
#include "host/native/XinFonts.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct PathCase {
  const char* path;
  const char* folder;
};

// The expected folder stops short of the separator, so "D:\\apps\\tool.exe" gives "D:\\apps" with
// no trailing backslash. A path without a separator comes back whole. A colon counts as a
// separator too, which is why "C:tool.exe" gives just "C".
const PathCase kPaths[] = {
    {"D:\\apps\\tool.exe", "D:\\apps"},
    {"tool", "tool"},
    {"/usr/bin/krcorvel", "/usr/bin"},
    {"C:tool.exe", "C"},
};

class XiApplicationPathTest : public ::testing::TestWithParam<PathCase> {
protected:
  XiFrameworkTestHost host_;
};

TEST_P(XiApplicationPathTest, TheProgramFolderEndsBeforeTheLastSeparator) {
  char path[64];
  // argv needs writable characters, so the literal is copied. A path of 64 characters or more
  // would be cut here and then fail the GetProgramPath comparison.
  std::snprintf(path, sizeof path, "%s", GetParam().path);
  char* argv[] = {path, nullptr};
  XinSystemSetup setup{};
  setup.argc = 1;
  setup.argv = argv;
  XiProjectSettings settings;
  settings.title = "Project title";
  host_.Application().PrepareSystemSetup(&setup, XiString("Name"), settings, false);
  EXPECT_EQ(XiString(GetParam().path), host_.Application().GetProgramPath());
  EXPECT_EQ(XiString(GetParam().folder), host_.Application().GetProgramDirectory());
  // At this stage the record carries the settings' title and not the name passed beside it; the
  // two differ so that a mix-up shows.
  EXPECT_STREQ(setup.title, "Project title");
  EXPECT_EQ(setup.event_handler, &XiApplication::TaskWindowEvent);
}

INSTANTIATE_TEST_SUITE_P(Paths, XiApplicationPathTest, ::testing::ValuesIn(kPaths));

TEST(XiApplicationStartTest, TheRecordsTitleOutlivesTheStartupTitle) {
  XiFrameworkTestHost host;
  char path[] = "krcorvel";
  char* argv[] = {path, nullptr};
  XinSystemSetup setup{};
  setup.argc = 1;
  setup.argv = argv;
  XiProjectSettings settings;
  settings.title = "Project title";
  host.Application().PrepareSystemSetup(&setup, XiString("Name"), settings, false);
  ASSERT_TRUE(host.Application().OnTaskCreate());
  // The dialogs read the caption from the record after the begin freed its copy.
  ASSERT_NE(setup.title, nullptr);
  // OnTaskCreate has switched the record from "Project title" to "Name", and the pointer must
  // still be readable after the call returns.
  EXPECT_STREQ(setup.title, "Name");
}

class XiApplicationTest : public ::testing::Test {
protected:
  // Every window gets an interface of its own. The check on Create is an EXPECT because gtest's
  // ASSERT macros need a function returning void, so a failed creation is reported and the test
  // goes on.
  XiHandle<XiTestWindowImp> Open(const char* title) {
    XiHandle<XiTestWindowImp> window(
        new XiTestWindowImp(XiHandle<XiInterfaceImp>(new XiTestInterfaceImp(100))));
    window->SetTitle(XiString(title));
    EXPECT_TRUE(window->Create());
    return window;
  }
  // Tests keep their windows in locals of the test body, so those handles are released before this
  // host is destroyed.
  XiFrameworkTestHost host_;
};

TEST_F(XiApplicationTest, TheConstructorSetsThePreferencesAndTheDefaultFont) {
  EXPECT_EQ(XiApplication::Instance(), &host_.Application());
  EXPECT_EQ(xi_get_pref(XI_PREF_3D_LOOK), 1);
  EXPECT_EQ(xi_get_pref(XI_PREF_NATIVE_BUTTONS), 0);
  XiFont font;
  XiFont::GetDefault(&font);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetSize(), 9);
  EXPECT_FALSE(font->IsBold());
}

TEST_F(XiApplicationTest, WithoutADesignSizeTheFontStays) {
  XiFont before;
  XiFont::GetDefault(&before);
  EXPECT_TRUE(host_.Application().OnTaskCreate());
  XiFont after;
  XiFont::GetDefault(&after);
  // Comparing the implementation pointers shows that the default font object itself was kept;
  // comparing sizes would also accept an equal replacement.
  EXPECT_EQ(after.GetImp(), before.GetImp());
  EXPECT_EQ(host_.Application().GetFontScale(), 1.0);
}

TEST_F(XiApplicationTest, ADesignSizeTooLargeForTheScreenShrinksTheFontUntilTheFloor) {
  // No font size makes a design this tall fit, so the search runs down to its smallest size,
  // raises 18099 and leaves that smaller font as the default.
  host_.Application().SetDesignHeight(100000);
  host_.Application().FitFontToDesignSize();
  const auto& raised = XiFrameworkTestHost::Raised();
  EXPECT_NE(std::find(raised.begin(), raised.end(), 18099), raised.end());
  XiFont after;
  XiFont::GetDefault(&after);
  EXPECT_LT(after->GetSize(), 9);
  // The scale is the final size over the starting size of 9, so a font of 6 points would give
  // about 0.67. Dividing by 9.0 keeps the fraction.
  EXPECT_DOUBLE_EQ(host_.Application().GetFontScale(), after->GetSize() / 9.0);
}

TEST_F(XiApplicationTest, ADesignSizeThatFitsKeepsTheFont) {
  // By the rule average width * design / 8, a design width of 8 needs only one average character
  // width.
  host_.Application().SetDesignWidth(8);
  host_.Application().SetDesignHeight(8);
  host_.Application().FitFontToDesignSize();
  XiFont after;
  XiFont::GetDefault(&after);
  EXPECT_EQ(after->GetSize(), 9);
  EXPECT_EQ(host_.Application().GetFontScale(), 1.0);
}

TEST_F(XiApplicationTest, TheWidthCheckPassesAtExactlyTheAvailableWidth) {
  // Usable width: the screen's client rectangle less the main window's frame.
  XinRect screen{}, client{}, outer{};
  XinWindowRectGet(XinScreenWindowGet(), &screen);
  XinWindowRectGet(XinMainWindowGet(), &client);
  XinWindowOuterRectGet(XinMainWindowGet(), &outer);
  const int32_t available =
      (screen.right - screen.left) - ((client.left - outer.left) + (outer.right - client.right));
  XiFont font;
  XiFont::GetDefault(&font);
  XinWindowFontMap(XinMainWindowGet(), font->GetNativeFont());
  int32_t leading = 0, ascent = 0, descent = 0, width = 0;
  xi_font_measure(font, &leading, &ascent, &descent, &width);
  // The width is the divisor of the next calculation, so a zero must stop the test here.
  ASSERT_GT(width, 0);
  // The largest design width whose average width * design / 8 is still at most the usable width.
  const int32_t fitting = (available * 8 + 7) / width;
  // The 7 added above allows for the division by 8 rounding down. With 1000 usable and an average
  // width of 6, 8007 / 6 gives 1334; 1334 * 6 / 8 is 1000 and fits, while 1335 would give 1001.
  const int32_t design = fitting * width / 8 <= available ? fitting : fitting - 1;
  host_.Application().SetDesignWidth(design);
  host_.Application().FitFontToDesignSize();
  XiFont after;
  XiFont::GetDefault(&after);
  EXPECT_EQ(after->GetSize(), 9) << "average width * design width / 8 at most the usable width fits";
  // Eight more design units add exactly one average character width, which is certain to overshoot
  // at 9 points. In the example above, 1342 * 6 / 8 is 1006 against 1000.
  host_.Application().SetDesignWidth(design + 8);
  host_.Application().FitFontToDesignSize();
  XiFont::GetDefault(&after);
  EXPECT_EQ(after->GetSize(), 8) << "one point smaller is the next candidate";
  EXPECT_DOUBLE_EQ(host_.Application().GetFontScale(), 8.0 / 9.0);
}

TEST_F(XiApplicationTest, TheQuitCommandClosesEveryWindowFirst) {
  const auto window = Open("Open");
  XiMenuEvent quit{32009, 0, 0};
  host_.Application().OnMenuCommand(quit);
  // Closing may leave queued work behind, so the queue is run before the window's state is read.
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(host_.Application().quitQueries, 1);
  EXPECT_TRUE(window->IsClosed());
  XiMenuEvent other{32010, 0, 0};
  host_.Application().OnMenuCommand(other);
  EXPECT_EQ(host_.Application().quitQueries, 1) << "other commands do nothing";
}

TEST_F(XiApplicationTest, AQuitThatAWindowRefusesKeepsItOpen) {
  const auto window = Open("Stubborn");
  const XiHandle<XiTestNativeImp> native(new XiTestNativeImp(0));
  window->GetInterface()->AddChild(XiControl(native.Get()));
  // A window asks its controls that take native events whether it may close, so this single
  // refusal is enough to make QueryQuit answer false.
  native->allowClose = false;
  EXPECT_FALSE(host_.Application().QueryQuit());
  EXPECT_FALSE(window->IsClosed());
  // Close(false) asks the same control again, so the refusal has to be lifted before the window
  // can be cleaned up.
  native->allowClose = true;
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
}

TEST_F(XiApplicationTest, TheTaskWindowPassesItsEventsToTheApplicationFirst) {
  struct Seeing : XiTestFrameworkApplication {
    int32_t seen = 0, characters = 0;
    void OnTaskEvent(XinWindow*, XinEvent&) override { ++seen; }
    bool OnTaskChar(XiCharEvent& event) override {
      characters += event.code;
      return false;
    }
  };
  // This application is built while the fixture's own still exists. TaskWindowEvent is static and
  // takes no application, so the counts below show that it reaches the newer one.
  Seeing* seeing = new Seeing();
  XinEvent character{};
  character.type = XinEventChar;
  character.key.key = 'q';
  XiApplication::TaskWindowEvent(nullptr, &character);
  EXPECT_EQ(seeing->seen, 1);
  // The codes are summed, so a character delivered twice would give double the value and fail.
  EXPECT_EQ(seeing->characters, 'q');
  // The checks above are EXPECTs, which do not leave the test, so the object is deleted even when
  // one of them fails.
  delete seeing;
}

TEST_F(XiApplicationTest, ACloseRequestWhileAModalLoopRunsOnlyBeeps) {
  XinEvent close{};
  close.type = XinEventClose;
  // This state belongs to the host and not to the test, so it is set only around the one call and
  // put back to 0 before anything else runs.
  XinHost().modal_depth = 1;
  XiApplication::TaskWindowEvent(XinMainWindowGet(), &close);
  XinHost().modal_depth = 0;
  EXPECT_EQ(host_.Application().quitQueries, 0) << "nobody was asked to quit";
}

TEST_F(XiApplicationTest, ADeferredCloseClosesTheInterfacesWindow) {
  const auto window = Open("Deferred");
  // The operation is given the interface, not the window, and the result is looked for only after
  // the pump because the closing may run later than Execute.
  const XiOperation close(new XiOperationWindowCloseImp(window->GetInterface(), false));
  close->Execute();
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(window->IsClosed());
}

TEST_F(XiApplicationTest, TheWindowIteratorWalksTheChainBothWays) {
  const auto first = Open("A");
  const auto second = Open("B");
  const auto third = Open("C");
  XiApplicationWindowIter iter;
  iter.Init();
  EXPECT_TRUE(iter.IsFirst());
  EXPECT_FALSE(iter.IsLast());
  EXPECT_TRUE(iter.Next());
  EXPECT_EQ(iter.Current(), second.Get());
  EXPECT_TRUE(iter.Last());
  EXPECT_EQ(iter.Current(), third.Get());
  EXPECT_TRUE(iter.IsLast());
  EXPECT_TRUE(iter.Previous());
  EXPECT_EQ(iter.Current(), second.Get());
  EXPECT_TRUE(iter.First());
  // Stepping back from the first window fails and also moves the iterator to the empty position,
  // where Current is null.
  EXPECT_FALSE(iter.Previous()) << "nothing before the first window";
  EXPECT_EQ(iter.Current(), nullptr);
  // The empty position is not symmetric: Previous enters the chain again at its last window, while
  // Next stays empty, as the two calls below show.
  EXPECT_TRUE(iter.Previous()) << "from the empty position to the last window";
  EXPECT_EQ(iter.Current(), third.Get());
  EXPECT_FALSE(iter.Next());
  EXPECT_FALSE(iter.Next()) << "an empty position stays empty";
  EXPECT_TRUE(XiWindowImp::CloseAllWindows(nullptr));
  XiFrameworkTestHost::Pump();
  // The three local handles still hold their window objects, so an empty walk shows that the
  // windows left the chain and not merely that they were freed.
  EXPECT_FALSE(iter.First());
  EXPECT_FALSE(iter.Last());
}

} // namespace
