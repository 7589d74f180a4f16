#include "host/services/XinToolTips.h"

#include "host/frame/XinWCore.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>

namespace {

class XinToolTipsTest : public ::testing::Test {
protected:
  XinWindow* Main() { return XinMainWindowGet(); }
  XinTestHost host_;
};

TEST_F(XinToolTipsTest, LongTextShowsItsFirst80CharactersAndTheCallersTextStays) {
  std::string text(100, 'a');
  text[79] = 'Z';
  const std::string before = text;
  const XinRect rect{10, 20, 30, 60};
  EXPECT_EQ(XinWindowTooltipAdd(Main(), 7, &rect, text.c_str()), 1);
  EXPECT_EQ(text, before);
  const std::string shown = XinWindowTooltipAt(Main(), 15, 25);
  EXPECT_EQ(shown.size(), 80u);
  EXPECT_EQ(shown.back(), 'Z');
}

TEST_F(XinToolTipsTest, ToolTipEventShowsTheToolUnderTheMouse) {
  const XinRect rect{0, 0, 40, 40};
  ASSERT_EQ(XinWindowTooltipAdd(Main(), 1, &rect, "Save the record"), 1);
  QWidget* surface = Main()->core->Surface();
  QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), surface->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(surface, &event);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Save the record"));
  QToolTip::hideText();
}

TEST_F(XinToolTipsTest, UpdateMovesAndRenamesAndRemoveForgets) {
  const XinRect first{0, 0, 10, 10};
  const XinRect second{50, 50, 60, 60};
  XinWindowTooltipAdd(Main(), 3, &first, "old");
  XinWindowTooltipUpdate(Main(), 3, &second, "new");
  EXPECT_STREQ(XinWindowTooltipAt(Main(), 5, 5), "");
  EXPECT_STREQ(XinWindowTooltipAt(Main(), 55, 55), "new");
  EXPECT_STREQ(XinWindowTooltipAt(Main(), 60, 60), ""); // the right and bottom edges are outside
  XinWindowTooltipRemove(Main(), 3);
  EXPECT_STREQ(XinWindowTooltipAt(Main(), 55, 55), "");
}

TEST_F(XinToolTipsTest, TheScreenWindowHasNoTooltipControl) {
  const XinRect rect{0, 0, 10, 10};
  EXPECT_EQ(XinWindowTooltipAdd(XinHost().screen_window, 1, &rect, "x"), 0);
  EXPECT_EQ(XinWindowTooltipAdd(nullptr, 1, &rect, "x"), 0);
  XinWindowTooltipRemove(XinHost().screen_window, 1);
}

} // namespace
