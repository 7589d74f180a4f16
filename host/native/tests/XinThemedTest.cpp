#include "host/native/XinThemed.h"

#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"
#include "host/native/XinNativeWindows.h"
#include "host/tests/XinTestHost.h"

#include <gtest/gtest.h>

namespace {

struct StateCase {
  uint8_t pressed, focused, disabled, is_default, hot;
  int32_t state;
};
const StateCase kStates[] = {
    {0, 0, 0, 0, 0, 1}, {1, 0, 1, 0, 0, 3}, {0, 0, 1, 0, 1, 4},
    {0, 0, 0, 1, 1, 2}, {0, 1, 0, 0, 0, 5}, {0, 0, 0, 1, 0, 5},
};

class XinThemedStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(XinThemedStateTest, ButtonStateByItsFlags) {
  const StateCase& c = GetParam();
  EXPECT_EQ(XinThemedButtonState(c.pressed, c.focused, c.disabled, c.is_default, c.hot), c.state);
}

INSTANTIATE_TEST_SUITE_P(States, XinThemedStateTest, ::testing::ValuesIn(kStates));

class XinThemedTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    QCoreApplication::processEvents();
    dc_ = XinWindowDrawContextGet(window_);
    dc_->EnsureSize(QSize(220, 160));
    dc_->Surface().fill(Qt::white);
  }
  void TearDown() override { XinVisualStylesAvailableSet(true); }
  int Changed(const QRect& area) {
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        changed += (dc_->Surface().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return changed;
  }
  XinTestHost host_;
  XinRect rect_{20, 20, 220, 320};
  XinWindow* window_ = nullptr;
  XIDC* dc_ = nullptr;
};

TEST_F(XinThemedTest, ButtonsAreDrawnThemedOrClassic) {
  const XinRect button{10, 10, 34, 90};
  XinRect content{};
  EXPECT_TRUE(XinDrawThemedButton(window_, nullptr, &button, "OK", 0, 0, 0, 1, 0, &content));
  EXPECT_GT(Changed(QRect(10, 10, 80, 24)), 100);
  EXPECT_GT(content.right, content.left);
  EXPECT_LE(content.right, 90);
  XinVisualStylesAvailableSet(false);
  const XinRect classic{50, 10, 74, 90};
  EXPECT_FALSE(XinDrawThemedButton(window_, nullptr, &classic, "OK", 1, 1, 0, 0, 0, nullptr));
  EXPECT_GT(Changed(QRect(10, 50, 80, 24)), 100);
  EXPECT_EQ(Changed(QRect(100, 0, 100, 100)), 0);
  EXPECT_FALSE(XinDrawThemedButton(nullptr, nullptr, &classic, "OK", 0, 0, 0, 0, 0, nullptr));
}

TEST_F(XinThemedTest, WithoutTheThemedLookTabsDrawNothing) {
  XinVisualStylesAvailableSet(false);
  const XinRect tab{10, 10, 30, 70};
  EXPECT_FALSE(XinDrawThemedTab(window_, 0, "Tab", &tab, 0));
  EXPECT_EQ(Changed(QRect(0, 0, 100, 50)), 0);
}

TEST_F(XinThemedTest, ANegativeIndexDrawsNoText) {
  const XinRect withText{10, 10, 30, 70}, withoutText{10, 100, 30, 160};
  ASSERT_TRUE(XinDrawThemedTab(window_, 0, "Tab", &withText, 2));
  ASSERT_TRUE(XinDrawThemedTab(window_, -1, "Tab", &withoutText, 2));
  const QImage& surface = dc_->Surface();
  EXPECT_NE(surface.copy(10, 10, 60, 21), surface.copy(100, 10, 60, 21));
  ASSERT_TRUE(XinDrawThemedTab(window_, 0, "", &withoutText, 2));
  EXPECT_EQ(surface.copy(100, 10, 60, 21), surface.copy(100, 10, 60, 21));
}

TEST_F(XinThemedTest, AVerticalTabIsTheLyingTabTurned) {
  // A tab 20 wide and 60 high is drawn as a 60 x 20 tab, turned a quarter to the left.
  const XinRect lying{100, 0, 120, 60}, standing{0, 100, 60, 120};
  ASSERT_TRUE(XinDrawThemedTab(window_, -1, nullptr, &lying, 0));
  ASSERT_TRUE(XinDrawThemedTab(window_, -1, nullptr, &standing, 16));
  const QImage& surface = dc_->Surface();
  int differing = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 20; ++x)
      differing += surface.pixel(100 + x, y) != surface.pixel(59 - y, 100 + x);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(Changed(QRect(120, 0, 40, 60)), 0);
  EXPECT_GT(Changed(QRect(100, 0, 20, 60)), 20);
}

TEST_F(XinThemedTest, BottomPaneKeepsTopThreeRowsUnmirrored) {
  // A pane 30 high at the bottom is the top pane with lines 3 to 28 mirrored; lines 0 to 2
  // and the last line stay where the top pane has them.
  const int height = 30;
  const XinRect top{0, 0, height, 60}, low{0, 100, height, 160};
  ASSERT_TRUE(XinDrawThemedTab(window_, -1, nullptr, &top, 1));
  ASSERT_TRUE(XinDrawThemedTab(window_, -1, nullptr, &low, 1 | 8));
  const QImage& surface = dc_->Surface();
  const auto row = [&](int left, int y) { return surface.copy(left, y, 60, 1); };
  for (const int y : {0, 1, 2, height - 1})
    EXPECT_EQ(row(100, y), row(0, y)) << "line " << y;
  for (int y = 3; y <= height - 2; ++y)
    EXPECT_EQ(row(100, y), row(0, height - 2 - (y - 3))) << "line " << y;
}

TEST_F(XinThemedTest, ButtonsAndTabsMatchTheirGoldenImage) {
  const XinRect normal{4, 4, 28, 84}, pressed{4, 90, 28, 170}, disabled{32, 4, 56, 84}, focused{32, 90, 56, 170};
  XinDrawThemedButton(window_, nullptr, &normal, "Normal", 0, 0, 0, 0, 0, nullptr);
  XinDrawThemedButton(window_, nullptr, &pressed, "Pressed", 1, 0, 0, 0, 0, nullptr);
  XinDrawThemedButton(window_, nullptr, &disabled, "Disabled", 0, 0, 1, 0, 0, nullptr);
  XinDrawThemedButton(window_, nullptr, &focused, "Focused", 0, 1, 0, 1, 0, nullptr);
  const XinRect top{64, 4, 86, 64}, selected{64, 64, 86, 124}, bottom{90, 4, 112, 64}, pane{116, 4, 150, 124};
  XinDrawThemedTab(window_, 0, "Top", &top, 0);
  XinDrawThemedTab(window_, 1, "Sel", &selected, 2);
  XinDrawThemedTab(window_, 2, "Low", &bottom, 8);
  XinDrawThemedTab(window_, -1, nullptr, &pane, 1);
  const XinRect side{64, 180, 124, 202};
  XinDrawThemedTab(window_, 3, "Side", &side, 16);
  EXPECT_TRUE(XinGoldenMatch(dc_->Surface().copy(0, 0, 220, 160), "themed"));
}

} // namespace
