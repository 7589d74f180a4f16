// The console control in a created window: its text window inside the
// control's rectangle, batches of lines, and console scroll bars that bind
// themselves whichever is attached first.
#include "framework/widgets/XiConsole.h"

#include "framework/console/XiTextWindow.h"
#include "framework/tests/XiFrameworkTestWindow.h"
#include "host/native/XinGeometry.h"

#include <gtest/gtest.h>

namespace {

// Drives a console control inside a created window and checks it through the record of its text
// window rather than through the control. The helpers only attach controls to the interface; the
// text window is there after window_->Create(), so its record is fetched after that call and read
// again after each write, hold or scroll. For the bars the path is reversed: a scroll event given
// to a bar must appear as an offset in that record.
class XiConsoleTest : public XiFrameworkWindowTest {
protected:
  XiHandle<XiConsoleImp> AddConsole() {
    XiHandle<XiConsoleImp> console(new XiConsoleImp(10, XiRect(0, 0, 100, 200)));
    // The order is top, left, bottom, right, so the control is 300 wide and 200 high, the sizes
    // the tests calculate with.
    console->SetPixelRect(XiRect(20, 20, 220, 320));
    itf_->AddChild(XiControl(console.Get()));
    return console;
  }
  XiHandle<XiConsoleScrollImp> AddBar(const XiHandle<XiConsoleImp>& console, int32_t id, bool horizontal) {
    XiHandle<XiConsoleScrollImp> bar(new XiConsoleScrollImp(id, XiRect(0, 0, 10, 10), horizontal, console));
    // The bar already holds the console from its constructor; telling the console of the bar here
    // links both before the bar is attached.
    if (horizontal)
      console->SetHorizontalBar(bar.Get());
    else
      console->SetVerticalBar(bar.Get());
    itf_->AddChild(XiControl(bar.Get()));
    return bar;
  }
};

TEST_F(XiConsoleTest, TheTextWindowSitsInsideTheInsetAndTakesTheLines) {
  MakeWindow();
  const XiHandle<XiConsoleImp> console = AddConsole();
  console->SetTitle(XiString("Output"));
  ASSERT_TRUE(window_->Create());
  XinWindow* text = console->GetTextWindow();
  ASSERT_NE(text, nullptr);
  XinRect client{};
  ASSERT_NE(XinWindowRectGet(text, &client), nullptr);
  // The inset takes 16 in all off the width and off the height: 300 x 200 leaves 284 x 184.
  EXPECT_EQ(client.right - client.left, 300 - 16);
  EXPECT_EQ(client.bottom - client.top, 200 - 16);
  console->WriteLine(XiString("first"));
  console->WriteLine(XiString("second"));
  const XiTextWindowRecord* record = TextWindowRecordGet(text);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->lines.size(), 2u);
  EXPECT_EQ(record->lines.back().text, "second");
  EXPECT_EQ(record->capacity, -1);
  EXPECT_EQ(record->closeDestroys, 1);
}

TEST_F(XiConsoleTest, AConsoleHiddenAtAttachmentCoversItsWholeRectangle) {
  MakeWindow();
  const XiHandle<XiConsoleImp> console = AddConsole();
  console->ShowBeforeCreation(false);
  EXPECT_FALSE(console->IsShown());
  ASSERT_TRUE(window_->Create());
  XinRect client{};
  ASSERT_NE(XinWindowRectGet(console->GetTextWindow(), &client), nullptr);
  // A console hidden at creation loses nothing to the inset: 300, not 284.
  EXPECT_EQ(client.right - client.left, 300);
  console->ShowBeforeCreation(true);
  EXPECT_FALSE(console->IsShown()) << "after creation it changes nothing";
}

TEST_F(XiConsoleTest, LinesOfABatchAppearTogetherWithTheFirstLineAtTheTop) {
  MakeWindow();
  const XiHandle<XiConsoleImp> console = AddConsole();
  ASSERT_TRUE(window_->Create());
  // The reference stays on the live record, so the hold flag can be read through it before and
  // after the release.
  const XiTextWindowRecord& record = *TextWindowRecordGet(console->GetTextWindow());
  console->HoldOutput();
  for (int i = 0; i < 60; ++i)
    console->WriteLine(XiString("batch"));
  EXPECT_EQ(record.hold, 1);
  console->ReleaseOutput();
  EXPECT_EQ(record.hold, 0);
  EXPECT_EQ(record.vOffset, 0);
  EXPECT_EQ(record.lines.size(), 60u);
}

TEST_F(XiConsoleTest, WithoutATextWindowOutputChangesNothing) {
  const XiHandle<XiConsoleImp> console(new XiConsoleImp(10, XiRect(0, 0, 100, 200)));
  // No window is created here, so each of these calls has to cope with a null text window.
  console->HoldOutput();
  console->WriteLine(XiString("lost"));
  console->ReleaseOutput();
  console->AttachScrollBars();
  EXPECT_EQ(console->GetTextWindow(), nullptr);
}

TEST_F(XiConsoleTest, ScrollBarsBindWhicheverIsAttachedFirst) {
  MakeWindow();
  // The vertical bar is attached before the console, the horizontal one after it.
  XiHandle<XiConsoleImp> console(new XiConsoleImp(10, XiRect(0, 0, 100, 200)));
  console->SetPixelRect(XiRect(20, 20, 220, 320));
  const XiHandle<XiConsoleScrollImp> vertical = AddBar(console, 11, false);
  itf_->AddChild(XiControl(console.Get()));
  const XiHandle<XiConsoleScrollImp> horizontal = AddBar(console, 12, true);
  ASSERT_TRUE(window_->Create());
  const XiTextWindowRecord& record = *TextWindowRecordGet(console->GetTextWindow());
  EXPECT_EQ(record.vBar, vertical->GetNativeBar());
  EXPECT_EQ(record.hBar, horizontal->GetNativeBar());
  EXPECT_TRUE(vertical->IsKindOf(XiScrollBarImp::StaticClassId()));
  // A hundred lines give the page down room to move. The release leaves the offset at 0, as in the
  // batch test, so one page ends exactly at visibleHeight.
  for (int i = 0; i < 100; ++i)
    console->WriteLine(XiString("line"));
  console->ReleaseOutput();
  XiControlEvent down{};
  down.scrollAction = 4;
  (void)vertical->OnNativeControl(down);
  EXPECT_EQ(record.vOffset, record.visibleHeight) << "a page down of the text window";
  XiControlEvent right{};
  // Action 2 is one step to the right, which moves the text by averageWidth.
  right.scrollAction = 2;
  (void)horizontal->OnNativeControl(right);
  EXPECT_EQ(record.hOffset, record.averageWidth);
}

} // namespace
