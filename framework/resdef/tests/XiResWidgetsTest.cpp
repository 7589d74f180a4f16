// The resource-defined variants of the further controls read from window
// resources written in the text form: each takes its own properties, and
// the kinds that take only some of the common ones report the rest.
#include "framework/resdef/XiResWidgets.h"

#include "framework/XiResControlRegistration.h"
#include "framework/controls/XiGroup.h"
#include "framework/resdef/XiResWindow.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "framework/widgets/XiFolderTabs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using resdeftest::RecordingSink;

// Members are built in the order declared and destroyed in reverse, so the host outlives the
// window and the resource. sinkImp_ must stay ahead of sink_, which is initialised from it; the
// raw pointer is kept to read the reports back.
class ResWidgetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The console test adds a factory of its own, so the table is cleared and the standard kinds
    // registered again before each test.
    ClearResClassFactories();
    RegisterControlKinds();
  }
  XiResInterfaceImp& Read(const std::string& text) {
    // Resource and window are members so that both live on after the call. The returned interface
    // belongs to window_, and a second Read replaces it.
    resource_ = resdeftest::ReadText(text, sink_);
    window_ = BuildResWindowFrom(*resource_);
    return window_->ResInterface();
  }
  // Finds a child by its position on the interface and checks its kind before the cast. EXPECT is
  // used because ASSERT needs a function returning void.
  template <class Control>
  Control& ChildAs(int32_t index) {
    const XiControl child = window_->ResInterface().GetChild(index);
    EXPECT_TRUE(child && child->IsKindOf(Control::StaticClassId())) << "child " << index;
    return static_cast<Control&>(*child);
  }
  const RecordingSink& Sink() const { return *sinkImp_; }

  XiFrameworkTestHost host_;
  RecordingSink* sinkImp_ = new RecordingSink();
  XiError sink_{sinkImp_};
  XiResource resource_;
  XiResWindow window_;
};

TEST_F(ResWidgetsTest, AnIconTakesItsIconIdAndIsHiddenAsTold) {
  Read("Window { Icon { Id( 3 ) IconId( 1026 ) Hidden( True ) } }");
  // The streamed part is evaluated on failure alone, when there is at least one report, so front()
  // never meets an empty list.
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  auto& icon = ChildAs<XiResIconImp>(0);
  EXPECT_EQ(icon.GetIconId(), 1026);
  EXPECT_FALSE(icon.IsShown());
}

TEST_F(ResWidgetsTest, AnAnimationWhoseVideoIsNotFoundReportsItAndKeepsReading) {
  Read("Window { Animation { Id( 4 ) Video( \"no-such-clip.avi\" ) Repeat( True ) KeepAspect( False ) } }");
  // The missing file costs one report. Id stands before Video in the text and must survive it.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{602});
  EXPECT_EQ(ChildAs<XiResAnimationImp>(0).GetId(), 4);
}

TEST_F(ResWidgetsTest, AnActiveXContainerTakesItsProgramId) {
  Read("Window { ActiveX { Id( 5 ) ProgId( \"Some.Control\" ) } }");
  EXPECT_STREQ(ChildAs<XiResActiveXImp>(0).GetProgId().GetText(), "Some.Control");
}

TEST_F(ResWidgetsTest, FolderTabsMakeTheirTabsWithPages) {
  Read("Window { Tabs { Id( 6 ) TabFlag( True ) Tab { Id( 61 ) Tip( \"First\" ) Column { Button { Id( 62 ) } } }"
       " Tab { Id( 63 ) Disabled( True ) Title( \"x\" ) } } }");
  // Title in the second tab causes the report, while Tip, Disabled and Id are taken by the tabs
  // without one.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{618}) << "a tab takes no common property";
  // Controls read inside the tabs join the interface before the tabs do, so the tabs are looked up
  // as the last child, not at 0.
  const XiControl tabs = window_->ResInterface().GetChild(window_->ResInterface().ChildCount() - 1);
  ASSERT_TRUE(tabs->IsKindOf(XiResFolderTabsImp::StaticClassId()));
  const auto& folder = static_cast<const XiResFolderTabsImp&>(*tabs);
  ASSERT_EQ(folder.TabCount(), 2);
  EXPECT_EQ(folder.TabAt(0)->GetId(), 61);
  EXPECT_STREQ(folder.TabAt(0)->GetTipText().GetText(), "First");
  EXPECT_FALSE(folder.TabAt(1)->IsEnabled());
}

TEST_F(ResWidgetsTest, ABoxOfTheFolderTabsBecomesALayerBesideTheTabsPages) {
  Read("Window { Tabs { Id( 6 ) Tab { Id( 61 ) Column { Button { Id( 62 ) } } } Column { Button { Id( 64 ) } } } }");
  const XiControl tabs = window_->ResInterface().GetChild(window_->ResInterface().ChildCount() - 1);
  ASSERT_TRUE(tabs->IsKindOf(XiResFolderTabsImp::StaticClassId()));
  const auto& folder = static_cast<const XiResFolderTabsImp&>(*tabs);
  const XiHandle<XiLayeredBoxesImp>& pages = folder.GetPages();
  ASSERT_TRUE(pages);
  // One layer comes from tab 61 and one from the Column that stands directly in Tabs.
  ASSERT_EQ(pages->LayerCount(), 2);
  // Compares the addresses: the layer must be the very object the tab calls its page, not an equal
  // box.
  EXPECT_EQ(pages->LayerAt(0).Get(), folder.TabAt(0)->GetPage().Get()) << "the tab's page stays under the tabs";
  EXPECT_TRUE(pages->LayerAt(1)->IsInBox());
  EXPECT_TRUE(pages->LayerAt(0)->IsShown());
  EXPECT_FALSE(pages->LayerAt(1)->IsShown()) << "one layer shows at a time";
}

TEST_F(ResWidgetsTest, AShortcutBarTakesOnlyItsOwnAndThePlaceProperties) {
  Read("Window { Shortcuts { Id( 7 ) Name( \"Places\" ) FillHeight( True ) Top( 4 ) Disabled( True ) } }");
  // Disabled is the one property refused here; Name, FillHeight and Top pass without a report.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{618});
  EXPECT_EQ(ChildAs<XiResShortcutBarImp>(0).GetId(), 7);
}

TEST_F(ResWidgetsTest, AnImageKeepsItsSizesAndLimits) {
  Read("Window { Image { Id( 8 ) PixelWidth( 100 ) PixelHeight( 60 ) KeepAspect( False ) } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  const auto& image = ChildAs<XiResImageImp>(0);
  // The limits are half and double the given size: 100 wide gives 50 to 200, and 60 high gives 30
  // to 120.
  EXPECT_EQ(image.preferredWidth, 100);
  EXPECT_EQ(image.minWidth, 50);
  EXPECT_EQ(image.maxWidth, 200);
  EXPECT_EQ(image.minHeight, 30);
  EXPECT_EQ(image.maxHeight, 120);
}

TEST_F(ResWidgetsTest, AConsoleTakesTheIdAndTheSidesAndReportsTheRest) {
  // 3999 is the id of Console in the window schema. The factory has to be registered after SetUp,
  // which clears the table, and before Read, which makes the controls.
  RegisterResClassFactory(3999, &MakeResConsole);
  Read("Window { Console { Id( 9 ) Top( 8 ) Left( 8 ) Bottom( 80 ) Right( 200 ) Inset( 4 ) VerticalBar( 91 )"
       " Title( \"Log\" ) HelpKey( \"x\" ) } }");
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{618});
  // The number given to VerticalBar becomes the id of a separate control. That bar joins first, so
  // it has index 0 and the console index 1.
  ASSERT_EQ(window_->ResInterface().ChildCount(), 2) << "the vertical bar joins the interface";
  EXPECT_EQ(window_->ResInterface().GetChild(0)->GetId(), 91);
  auto& console = ChildAs<XiResConsoleImp>(1);
  EXPECT_EQ(console.GetInset(), 4);
  EXPECT_EQ(console.GetId(), 9);
}

} // namespace
