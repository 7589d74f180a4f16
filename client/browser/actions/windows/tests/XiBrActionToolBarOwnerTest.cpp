// A tool bar that belongs to one window, shown and hidden by the tool-bar
// actions run in browser windows: the window that shows it becomes its
// owner, and only a hide run in that window takes it away.
#include "client/browser/actions/windows/XiBrActionToolBars.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "host/frame/CMainFrame.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/menus/XinToolBars.h"
#include "platform/XinHost.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>

namespace XiBrActionToolBarOwnerTest {

using Show = XiBrActionToolBarShowImp;

//! ToolBarShow and ToolBarHide, each the bar's name as its own expression.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    for (const auto& [name, id] : {std::pair{"ToolBarShow", Show::kShowId}, std::pair{"ToolBarHide", Show::kHideId}}) {
      const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::Expression));
      definition->SetMultiple(true);
      (void)top->AddChild(definition, true);
    }
    return top;
  }();
  return root;
}

// The base class gives windows and statements to run in them; this fixture adds one tool bar,
// named "Window", which the test shows and hides from different contexts.
class XiBrActionToolBarOwnerTest : public controlactiontest::ControlActionTest {
protected:
  void SetUp() override {
    ControlActionTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    // User settings go to the temporary folder, so a saved layout neither comes from nor reaches
    // the real ones. The path only affects QSettings objects made afterwards, hence its place
    // before the bar.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    bar_ = XinToolBarCreate("Window", 1, 1, 0, 0, 1);
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    // The bar is null when SetUp stopped early; otherwise it is freed before the base fixture is
    // torn down.
    if (bar_)
      XinToolBarFree(bar_);
    ControlActionTest::TearDown();
  }
  void RunIn(const XiBrWindow& window, const std::string& text) {
    EXPECT_EQ(RunStatementIn(Statements(), window->GetContext(), text), XiResActionStatus::Normal);
  }
  void RunOutside(const std::string& text) {
    EXPECT_EQ(RunStatementIn(Statements(), *application_->GetContext(), text), XiResActionStatus::Normal);
  }
  // isHidden() tells whether the bar itself was hidden, whereas isVisible() would also depend on
  // the windows around it being shown.
  static bool Hidden() { return XinFrameToolbars(XinHost().main_frame)->GetToolbar("Window")->bar->isHidden(); }

  QTemporaryDir folder_;
  XinToolBar* bar_ = nullptr;
};

TEST_F(XiBrActionToolBarOwnerTest, OnlyTheWindowThatShowedTheBarHidesIt) {
  const XiBrWindow first = OpenWindow("First", "Window { }");
  const XiBrWindow second = OpenWindow("Second", "Window { }");
  RunIn(first, "ToolBarShow( \"Window\" )");
  ASSERT_FALSE(Hidden());
  EXPECT_EQ(XinToolBarGet("Window")->owner, first->GetNativeWindow());

  RunIn(second, "ToolBarHide( \"Window\" )");
  EXPECT_FALSE(Hidden()) << "another window's hide leaves it";
  // The name in lower case is no reason for the bar to stay: the same spelling hides it when the
  // owner uses it next.
  RunOutside("ToolBarHide( \"window\" )");
  EXPECT_FALSE(Hidden()) << "so does one run outside any window";
  RunIn(first, "ToolBarHide( \"window\" )");
  EXPECT_TRUE(Hidden()) << "its owner hides it";

  // The bar was hidden by its first owner, and showing it from the second window moves the
  // ownership. From then on the first window's hide has no effect.
  RunIn(second, "ToolBarShow( \"Window\" )");
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(XinToolBarGet("Window")->owner, second->GetNativeWindow()) << "showing it again hands it over";
  RunIn(first, "ToolBarHide( \"Window\" )");
  EXPECT_FALSE(Hidden());
  RunIn(second, "ToolBarHide( \"Window\" )");
  EXPECT_TRUE(Hidden());
  EXPECT_TRUE(ReadErrors().empty());
}

} // namespace XiBrActionToolBarOwnerTest
