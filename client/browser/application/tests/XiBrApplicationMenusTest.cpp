// The application's menu bar, the title suffix of browser windows and the
// analysis window of a conversion.
#include "client/browser/application/AnalysisWindow.h"
#include "client/browser/application/tests/ApplicationTestSupport.h"

#include "framework/app/XiInterface.h"

namespace xibrapplicationmenustest {

namespace {

using namespace apptest;

// Sends menu commands through the application with and without a menu bar, formats title suffixes
// under both switches, and builds an analysis window without running it. The command and suffix
// tests use the fixture's application, where Refresh only counts and RecordingMenu keeps each
// command; the window test needs no fixture. A suffix can show a file name only if the resource
// was listed in the project beforehand.
class XiBrApplicationMenusTest : public ApplicationFixture {};

TEST_F(XiBrApplicationMenusTest, AMenuCommandRunsInTheMenuBarAndThenRefreshes) {
  application.RunMenuCommand(7);
  EXPECT_EQ(application.refreshes, 1); // also without a menu bar
  XiHandle<RecordingMenu> menu(new RecordingMenu());
  application.SetMenuBar(XiBrMenu(menu.Get()));
  application.SetMenuBar(XiBrMenu()); // an empty handle keeps the menu bar
  EXPECT_EQ(application.GetMenuBar().Get(), menu.Get());
  XiMenuEvent quit;
  quit.tag = 32009; // the framework's quit command is the menu bar's business too
  // The event's tag arrives as the command number, and the count going from 1 to 2 shows one
  // refresh per command and none for setting a menu bar.
  application.OnMenuCommand(quit);
  EXPECT_EQ(menu->commands, (std::vector<int32_t>{32009}));
  EXPECT_EQ(application.refreshes, 2);
  EXPECT_FALSE(application.IsQuitRequested());
}

struct SuffixCase {
  const char* name;
  bool names;
  bool files;
  const char* resource;
  const char* suffix;
};

// The file part comes from the project's listing. Orders is not listed, so its file switch falls
// back to the plain name, and with both switches the dash goes too.
const SuffixCase kSuffixCases[] = {
    {"NeitherSwitch", false, false, "Customers", ""},
    {"NamesOnly", true, false, "Customers", " [Customers]"},
    {"FilesOnly", false, true, "Customers", " [customers.res]"},
    {"Both", true, true, "Customers", " [Customers-customers.res]"},
    {"BothWithTheFileUnknown", true, true, "Orders", " [Orders]"},
    {"FilesOnlyWithTheFileUnknown", false, true, "Orders", " [Orders]"},
};

class XiBrTitleSuffixTest : public ApplicationFixture, public ::testing::WithParamInterface<SuffixCase> {};

TEST_P(XiBrTitleSuffixTest, TheSuffixFollowsTheSwitches) {
  // Listed directly and not through Put, which would make the file name "Customers.res"; the lower
  // case tells file and resource name apart.
  ASSERT_TRUE(project->AddResourceById(XiString("Customers"), XiString("customers.res"), 3113, false, XiString(),
                                       XiString()));
  application.SetTitleSwitches(GetParam().names, GetParam().files);
  EXPECT_STREQ(application.FormatTitleSuffix(XiString(GetParam().resource)).GetText(), GetParam().suffix);
}

INSTANTIATE_TEST_SUITE_P(Switches, XiBrTitleSuffixTest, ::testing::ValuesIn(kSuffixCases),
                         [](const ::testing::TestParamInfo<SuffixCase>& info) { return info.param.name; });

TEST(AnalysisWindowTest, HoldsTheTextFieldAndTheTwoButtons) {
  const XiHandle<AnalysisWindowImp> window(new AnalysisWindowImp(XiString("Table Customer: converted")));
  const XiHandle<XiInterfaceImp>& itf = window->GetInterface();
  ASSERT_TRUE(itf);
  EXPECT_EQ(itf->GetWindowOption(), 3);
  for (const int32_t id : {AnalysisWindowImp::kFormId, AnalysisWindowImp::kTextId, AnalysisWindowImp::kButtonsId,
                           AnalysisWindowImp::kContinueId, AnalysisWindowImp::kCancelId})
    EXPECT_TRUE(itf->FindControl(id)) << id;
  EXPECT_STREQ(itf->FindControl(AnalysisWindowImp::kContinueId)->GetText().GetText(), "Continue");
  EXPECT_STREQ(itf->FindControl(AnalysisWindowImp::kCancelId)->GetText().GetText(), "Cancel");
  // Before any button is pressed the window already counts as cancelled.
  EXPECT_TRUE(window->IsCancelled());
  EXPECT_STREQ(window->GetText().GetText(), "Table Customer: converted");
}

} // namespace

}  // namespace xibrapplicationmenustest
