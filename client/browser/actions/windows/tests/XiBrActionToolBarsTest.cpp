// The tool bar actions on a started host's main frame: tool bars shown and
// hidden by name, lists of them set visible, buttons enabled and checked by
// command id (a radio group keeps one checked), the saved layout restored,
// and the customisation opened after the current event.
#include "client/browser/actions/windows/XiBrActionToolBars.h"

#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "host/frame/CMainFrame.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/menus/XinToolBars.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "platform/XinHost.h"
#include "script/tests/ExprTestNodes.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace xibractiontoolbarstest {

namespace {

using State = XiBrActionToolBarStateImp;
using Show = XiBrActionToolBarShowImp;
using VisibleSet = XiBrActionToolBarsVisibleSetImp;
using Button = XiBrActionToolBarButtonImp;

// Builds actions from elements made in code, not from parsed text, and runs them outside any
// window on a host with two bars: "Standard" with one plain button, "Tools" with two radio
// buttons.
class XiBrActionToolBarsTest : public bractiontest::ChildActionTest {
protected:
  void SetUp() override {
    ChildActionTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    // The picture that the buttons load by name from this same folder; it has to be written before
    // the first one is added.
    QImage image(16, 15, QImage::Format_RGB32);
    image.fill(qRgb(0x40, 0x80, 0xC0));
    ASSERT_TRUE(image.save(folder_.filePath(QStringLiteral("tool.png"))));
    host_ = browsertest::StartHost();
    ASSERT_TRUE(host_);
    XinHost().starting = 1; // made during start-up: the bars belong to the saved layout
    Make("Standard");
    Make("Tools");
    XinHost().starting = 0;
    // The order matters to the tests: command 71 becomes the first action on the bar and 72 the
    // second.
    Add("Tools", 71, kXinButtonRadio);
    Add("Tools", 72, kXinButtonRadio);
    Add("Standard", 70, kXinButtonPlain);
  }
  // The bars are freed before the host is stopped, while the main frame that shows them is still
  // there.
  void TearDown() override {
    for (XinToolBar* toolbar : made_)
      XinToolBarFree(toolbar);
    browsertest::StopHost(host_);
    ChildActionTest::TearDown();
  }
  void Make(const char* name) {
    XinToolBar* toolbar = XinToolBarCreate(name, 1, 1, 0, 0, 0);
    ASSERT_NE(toolbar, nullptr);
    made_.push_back(toolbar);
  }
  void Add(const char* name, int32_t command, int32_t kind) {
    ASSERT_EQ(XinToolBarButtonAdd(XinToolBarGet(name), command, kind, "tool.png", nullptr,
                                  folder_.path().toLocal8Bit().constData(), "Tip", "Prompt", 0, 1, 0),
              1);
  }
  CXinFrameToolbars& Frame() { return *XinFrameToolbars(XinHost().main_frame); }
  bool Hidden(const char* name) { return Frame().GetToolbar(name)->bar->isHidden(); }
  // Executes in the root context, with no browser window around it, then pumps so that the frame
  // has caught up before the test looks at it.
  void Run(const XiResAction& action) {
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal);
    browsertest::Pump();
  }
  // A null expression adds no visible argument at all, which is how the default is tested. Each
  // name becomes an element of its own under the same id.
  XiResAction VisibleSetOf(const XiExpr& visible, std::vector<const char*> names) {
    bractiontest::ActionElement element(VisibleSet::kId);
    if (visible)
      element.Expr(VisibleSet::kVisibleId, visible);
    for (const char* name : names)
      element.Expr(VisibleSet::kNameId, Text(name));
    return Bound(element);
  }

  QTemporaryDir folder_;
  std::unique_ptr<CROVEDOApp> host_;
  std::vector<XinToolBar*> made_;
};

TEST_F(XiBrActionToolBarsTest, ABarIsShownAndHiddenByItsName) {
  // The name is given in lower case and still finds "Tools".
  Run(ReadOwn(Show::kHideId, Text("tools")));
  EXPECT_TRUE(Hidden("Tools"));
  EXPECT_FALSE(Hidden("Standard"));
  Run(ReadOwn(Show::kShowId, Text("Tools")));
  EXPECT_FALSE(Hidden("Tools"));
  EXPECT_EQ(XinToolBarGet("Tools")->owner, XinMainWindowGet()) << "outside a window the frame shows it";
  // A name that matches no bar is passed over without an error.
  Run(ReadOwn(Show::kHideId, Text("Nowhere")));
  EXPECT_TRUE(ReadErrors().empty());
  Run(ReadOwn(Show::kHideId, XiExpr())); // no name: nothing is hidden
  EXPECT_FALSE(Hidden("Tools"));
}

TEST_F(XiBrActionToolBarsTest, AListOfBarsIsHiddenWithoutAVisibleArgument) {
  const XiResAction hide = VisibleSetOf(XiExpr(), {"Standard", "Tools"});
  // The names have to survive cloning: the copy must hold both of them, not just the last.
  EXPECT_EQ(static_cast<VisibleSet&>(*hide->Clone()).GetNameCount(), 2U);
  Run(hide);
  EXPECT_TRUE(Hidden("Standard"));
  EXPECT_TRUE(Hidden("Tools"));
  // Only the listed bars are set; "Standard" stays hidden because it is not named, not because
  // showing one bar hides the others.
  Run(VisibleSetOf(Long(1), {"Tools"}));
  EXPECT_FALSE(Hidden("Tools"));
  EXPECT_TRUE(Hidden("Standard"));
}

TEST_F(XiBrActionToolBarsTest, ButtonsAreEnabledByDefaultAndUncheckedByDefault) {
  bractiontest::ActionElement disable(Button::kEnableId);
  disable.Short(Button::kCommandId, 70).Bool(Button::kEnabledId, false);
  Run(Bound(disable));
  EXPECT_EQ(XinToolBarGet("Standard")->buttons[0].enabled, 0);
  bractiontest::ActionElement enable(Button::kEnableId);
  // No enabled argument is given. The button was disabled just before, so the change from 0 to 1
  // shows that the default enables.
  enable.Short(Button::kCommandId, 70);
  Run(Bound(enable));
  EXPECT_EQ(XinToolBarGet("Standard")->buttons[0].enabled, 1);

  bractiontest::ActionElement check(Button::kCheckId);
  check.Short(Button::kCommandId, 71).Bool(Button::kCheckedId, true);
  Run(Bound(check));
  bractiontest::ActionElement other(Button::kCheckId);
  other.Short(Button::kCommandId, 72).Bool(Button::kCheckedId, true);
  Run(Bound(other));
  const XinToolBar* tools = XinToolBarGet("Tools");
  // Read from the Qt actions on the frame: index 1 is command 72 and index 0 is 71, which loses
  // its check when 72 gets one.
  EXPECT_TRUE(Frame().GetToolbar("Tools")->bar->actions()[1]->isChecked());
  EXPECT_FALSE(Frame().GetToolbar("Tools")->bar->actions()[0]->isChecked()) << "one of a radio group";
  bractiontest::ActionElement uncheck(Button::kCheckId);
  // Without a checked argument the flag is false, the opposite of the enabling action's default.
  // The radio button can be unchecked this way although no other takes its place.
  uncheck.Short(Button::kCommandId, 72);
  const XiResAction unchecking = Bound(uncheck);
  EXPECT_FALSE(static_cast<Button&>(*unchecking).GetFlag());
  Run(unchecking);
  EXPECT_FALSE(Frame().GetToolbar("Tools")->bar->actions()[1]->isChecked());
  EXPECT_NE(tools, nullptr);
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionToolBarsTest, TheSavedLayoutIsRestoredWithOrWithoutDockingWindows) {
  Run(ReadOwn(Show::kHideId, Text("Tools")));
  // Saved while "Tools" is hidden and then shown again, so the bar can only be hidden below if the
  // saved layout was really applied.
  XinDockStateSave();
  Run(ReadOwn(Show::kShowId, Text("Tools")));
  Run(ReadOwn(State::kLoadStateId, XiExpr()));
  EXPECT_TRUE(Hidden("Tools"));
  // Shown once more, so that the second load is tested by itself and not by what the first left
  // behind.
  Run(ReadOwn(Show::kShowId, Text("Tools")));
  Run(ReadOwn(State::kDockingLoadStateId, XiExpr()));
  EXPECT_TRUE(Hidden("Tools")) << "no hidden docking window: the bar layout all the same";
}

TEST_F(XiBrActionToolBarsTest, TheCustomisationOpensAfterTheCurrentEvent) {
  const XiResAction configure = ReadOwn(State::kConfigureId, XiExpr());
  ASSERT_TRUE(configure);
  // Executed directly and not through Run, which would pump the events and so open the dialog
  // before the next check.
  EXPECT_EQ(configure->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the action returns at once";
  const auto title = std::make_shared<QString>(); // the timer may outlive the test when no dialog comes
  // The timer has no parent and deletes itself once it has met the dialog. It must be running
  // before Pump, as the dialog opens and has to be closed in there.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // The shared pointer is captured by value, so the text stays alive as long as the connection
  // does.
  QObject::connect(timer, &QTimer::timeout, [title, timer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    // Stopped before the dialog is rejected, so no further tick looks for another one.
    timer->stop();
    timer->deleteLater();
    *title = dialog->windowTitle();
    dialog->reject();
  });
  timer->start();
  browsertest::Pump();
  EXPECT_EQ(*title, QStringLiteral("Customize"));
}

// Uses no fixture and starts no host: the reset clears the state that earlier tests may have left.
// The functions are called directly, and each must return without a frame to work on.
TEST(XiBrActionToolBarsNoFrameTest, EveryActionDoesNothingWithoutAMainFrame) {
  XinHostReset();
  XinToolBarShowFor("Tools", 1, nullptr);
  XinToolBarControlEnable(70, 0);
  XinToolBarButtonCheck(70, 1);
  XinToolBarConfigure();
  XinToolBarStateLoad();
  XinDockStateLoad(nullptr);
  EXPECT_EQ(XinToolBarGet("Tools"), nullptr);
}

} // namespace

} // namespace xibractiontoolbarstest
