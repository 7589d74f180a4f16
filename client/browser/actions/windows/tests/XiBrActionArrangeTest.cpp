// The arrangement actions on document windows of a started host: tiling in
// the keyword's direction, minimising the windows that allow it and restoring
// them; the main frame's state and title; keywords read from the element.
#include "client/browser/actions/windows/XiBrActionArrange.h"

#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "platform/XinHost.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/tests/ExprTestNodes.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace xibractionarrangetest {

namespace {

using Tile = XiBrActionTileWindowImp;
using State = XiBrActionApplicationStateSetImp;
using Command = XiBrActionFrameCommandImp;

// The tests look at frames only, so the windows get a handler that lets every event pass
// unanswered.
void IgnoreEvent(XinWindow*, XinEvent*) {}

// Gives each test a started host with two document windows that differ in one point: the first may
// be minimised, the second may not.
class XiBrActionArrangeTest : public bractiontest::ElementActionTest {
protected:
  void SetUp() override {
    ElementActionTest::SetUp();
    host_ = browsertest::StartHost();
    ASSERT_TRUE(host_);
    for (int index = 0; index < 2; ++index) {
      XinRect rect{10, 10, 110, 210};
      XinWindowDef def;
      // Clears the fields that are not set below, so the definition holds no stray values.
      std::memset(&def, 0, sizeof def);
      def.kind = XinDefDocument;
      def.border = 3;
      // The definition only points at the rectangle, which ends with this round of the loop, so
      // both serve just the one create call.
      def.rect = &rect;
      def.title = "Window";
      def.visible = 1;
      def.enabled = 1;
      def.caption = 1;
      def.close_box = 1;
      def.minimize_box = int16_t(index == 0); // the second one may not be minimised
      def.handler = &IgnoreEvent;
      ASSERT_TRUE(XinWindowCreate(&windows_[index], &def));
    }
    // Lets Qt deliver the events that creating the windows left pending, before a test looks at
    // the frames.
    QCoreApplication::processEvents();
  }
  // GoogleTest calls this even after a failed assertion in SetUp, so a window may still be null.
  // The windows go before the host that they live in.
  void TearDown() override {
    for (XinWindow* window : windows_)
      if (window)
        XinWindowDestroy(window);
    browsertest::StopHost(host_);
    ElementActionTest::TearDown();
  }
  // The cast holds for document windows only; the main frame is reached as a plain QWidget in its
  // own test.
  QMdiSubWindow* Frame(int index) { return static_cast<QMdiSubWindow*>(XinHostFrameOf(windows_[index])); }
  // Only the Keyword kind uses the keyword. The other kinds pass the expression on, and an empty
  // one stands for an element without content.
  XiResAction Read(int32_t id, XiResKind kind, int32_t keyword, const XiExpr& expression = XiExpr()) {
    return kind == XiResKind::Keyword ? ReadKeyword(id, keyword) : ReadOwn(id, expression);
  }
  // A failed assertion here leaves only this helper, and the test goes on. Pending events are
  // handled at the end so that the frames have moved before they are checked.
  void Run(const XiResAction& action) {
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<CROVEDOApp> host_;
  XinWindow* windows_[2] = {};
};

TEST_F(XiBrActionArrangeTest, TileFollowsItsKeywordAndCascadeStaggers) {
  // Tiling horizontally puts the windows one above the other: same x, different y. The vertical
  // keyword below swaps the two.
  Run(Read(Tile::kId, XiResKind::Keyword, Tile::kHorizontalKeyword));
  EXPECT_EQ(Frame(0)->x(), Frame(1)->x());
  EXPECT_NE(Frame(0)->y(), Frame(1)->y());
  Run(Read(Tile::kId, XiResKind::Keyword, Tile::kVerticalKeyword));
  EXPECT_NE(Frame(0)->x(), Frame(1)->x());
  EXPECT_EQ(Frame(0)->y(), Frame(1)->y());
  Run(Read(Command::kCascadeId, XiResKind::Composite, 0));
  // Arranging the icons right after the cascade must leave the two open windows apart.
  Run(Read(Command::kArrangeIconsId, XiResKind::Composite, 0));
  EXPECT_NE(Frame(0)->pos(), Frame(1)->pos());
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionArrangeTest, AnUnknownTileKeywordIsReportedAndTilesVertically) {
  const XiResAction action = Read(Tile::kId, XiResKind::Keyword, 4711);
  ASSERT_TRUE(action);
  EXPECT_EQ(ReadErrors().size(), 1U);
  // The direction is asked of a clone, which shows that Clone carries it along.
  EXPECT_FALSE(static_cast<Tile&>(*action->Clone()).IsHorizontal());
  EXPECT_FALSE(action->IsKindOf(XiResActionImp::StaticClassId()));
}

TEST_F(XiBrActionArrangeTest, MinimizeSparesTheWindowThatMayNotAndRestoreBringsBack) {
  Run(Read(Command::kMinimizeId, XiResKind::Composite, 0));
  EXPECT_TRUE(Frame(0)->isMinimized());
  EXPECT_FALSE(Frame(1)->isMinimized());
  // Run on the state the first half left, with one window minimised, so there is something to
  // bring back.
  Run(Read(Command::kRestoreId, XiResKind::Composite, 0));
  EXPECT_FALSE(Frame(0)->isMinimized());
}

TEST_F(XiBrActionArrangeTest, TheMainFrameTakesTheStateAndTheTitle) {
  QWidget* frame = XinHostFrameOf(XinMainWindowGet());
  ASSERT_NE(frame, nullptr);
  Run(Read(State::kId, XiResKind::Keyword, State::kMinimisedKeyword));
  EXPECT_TRUE(frame->isMinimized());
  Run(Read(State::kId, XiResKind::Keyword, State::kNormalKeyword));
  EXPECT_FALSE(frame->isMinimized());
  const XiResAction unknown = Read(State::kId, XiResKind::Keyword, 4711);
  // An unknown keyword is kept as "unchanged", so running the action below leaves the frame in the
  // normal state set just before.
  EXPECT_EQ(static_cast<State&>(*unknown).GetWindowState(), State::kUnchanged);
  EXPECT_TRUE(ReadErrors().empty()) << "another state keyword is not reported";
  Run(unknown);
  EXPECT_FALSE(frame->isMinimized());

  Run(Read(XiBrActionSetTaskWindowTitleImp::kId, XiResKind::Expression, 0, Text("Ledger")));
  EXPECT_STREQ(XinWindowTitleGet(XinMainWindowGet()), "Ledger");
  Run(Read(XiBrActionSetTaskWindowTitleImp::kId, XiResKind::Composite, 0));
  EXPECT_STREQ(XinWindowTitleGet(XinMainWindowGet()), "Ledger") << "no title, no change";
  // An empty text is a title like any other and clears the old one, while the element without an
  // expression above changed nothing.
  Run(Read(XiBrActionSetTaskWindowTitleImp::kId, XiResKind::Expression, 0, Text("")));
  EXPECT_STREQ(XinWindowTitleGet(XinMainWindowGet()), "");
}

TEST_F(XiBrActionArrangeTest, WaitCursorTurnsTheWaitCursorOn) {
  Run(Read(Command::kWaitCursorId, XiResKind::Composite, 0));
  // The host application is tested first, so a missing one fails the check instead of crashing the
  // test.
  EXPECT_TRUE(XinHostApplicationGet() && XinHostApplicationGet()->IsWaitCursorShown());
}

} // namespace

} // namespace xibractionarrangetest
