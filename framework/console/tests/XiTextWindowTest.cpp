// The console text window: its ring of lines, holding and releasing, style
// markers, scrolling by percentages, and keeping or destroying the window.
#include "framework/console/XiTextWindow.h"

#include "framework/tests/XiFrameworkTestHost.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the windows a test makes and takes them down afterwards. Tests drive the console by
// handing events straight to TextWindowEvent and then read the live record, so a record reference
// must not be used once its console is destroyed.
class XiTextWindowTest : public ::testing::Test {
protected:
  // The forced form is needed because a plain destroy only hides a kept console. Windows no longer
  // in the console list are passed by.
  void TearDown() override {
    for (XinWindow* window : made_)
      TextWindowForceDestroy(window);
    XiFrameworkTestHost::Pump();
  }
  // Makes a top-level console 200 high and 300 wide that is destroyed on close, unless keep turns
  // that into hiding. A capacity of -1 means no limit, and bars switches both scroll bars
  // together.
  XinWindow* Make(int32_t capacity, int16_t keep = 0, int16_t bars = 1) {
    const XinRect rect{10, 10, 210, 310};
    XinWindow* window = TextWindowCreate("Console", nullptr, capacity, nullptr, &rect, 1, bars, bars, keep);
    if (window)
      made_.push_back(window);
    XiFrameworkTestHost::Pump();
    return window;
  }
  //! Delivers the paint event between the window's draw begin and end; false when drawing cannot begin.
  static bool Paint(XinWindow* window, XinEvent& paint) {
    if (!XinWindowDrawBegin(window))
      return false;
    TextWindowEvent(window, &paint);
    XinWindowDrawEnd(window);
    return true;
  }
  // Actions are given as plain numbers: 1 and 2 step back and forward, 3 and 4 page back and
  // forward, and 5 sets the thumb to the percentage in position.
  static XinEvent Scroll(int32_t type, int32_t action, int16_t position = 0) {
    XinEvent event{};
    event.type = type;
    event.scroll.action = action;
    event.scroll.position = position;
    return event;
  }

  // Declared before the window list and destroyed after TearDown has run, so the host is still
  // there when the windows are taken down.
  XiFrameworkTestHost host_;
  std::vector<XinWindow*> made_;
};

TEST_F(XiTextWindowTest, AFullRingDropsItsOldestLineAndTheOthersKeepTheirPlaces) {
  XinWindow* window = Make(3);
  ASSERT_NE(window, nullptr);
  const XiTextWindowRecord& record = *TextWindowRecordGet(window);
  for (const char* text : {"one", "two", "three"})
    TextWindowAddLine(window, text, nullptr);
  ASSERT_EQ(record.lines.size(), 3u);
  const int32_t h = record.lineHeight;
  // The fourth line is placed at 3h before anything moves: tops 0, h, 2h and 3h lose only the
  // first, so the text height is 4h although three lines remain.
  TextWindowAddLine(window, "four", nullptr);
  ASSERT_EQ(record.lines.size(), 3u);
  EXPECT_EQ(record.lines.front().text, "two");
  EXPECT_EQ(record.lines.front().top, h) << "the space of the dropped line stays empty";
  EXPECT_EQ(record.lines.back().top, 3 * h);
  EXPECT_EQ(record.textHeight, 4 * h);
}

// 500 lines go in and none may be dropped, since -1 skips the capacity check.
TEST_F(XiTextWindowTest, AnUnlimitedConsoleKeepsEveryLine) {
  XinWindow* window = Make(-1);
  for (int i = 0; i < 500; ++i)
    TextWindowAddLine(window, "line", nullptr);
  EXPECT_EQ(TextWindowRecordGet(window)->lines.size(), 500u);
}

TEST_F(XiTextWindowTest, TheViewFollowsTheBottomAndReleaseShowsTheFirstLineAgain) {
  XinWindow* window = Make(-1);
  const XiTextWindowRecord& record = *TextWindowRecordGet(window);
  ASSERT_GT(record.visibleHeight, 0);
  TextWindowHold(window);
  // Five lines more than fit, so the text is taller than the view whatever the font: a view of 180
  // with lines of 16 gives 11 + 5 = 16 lines, 256 pixels.
  const int32_t lines = record.visibleHeight / record.lineHeight + 5;
  for (int i = 0; i < lines; ++i)
    TextWindowAddLine(window, "held", nullptr);
  EXPECT_GT(record.vOffset, 0) << "the view moved along while held";
  TextWindowRelease(window);
  EXPECT_EQ(record.hold, 0);
  EXPECT_EQ(record.vOffset, 0);
  // The 1 selects the vertical bar of the console's own window.
  EXPECT_EQ(XinScrollBarPositionGet(window, 1), 0);
}

TEST_F(XiTextWindowTest, AConsoleWhoseLinesDoNotFillTheViewIgnoresVerticalScrolling) {
  XinWindow* window = Make(-1);
  TextWindowAddLine(window, "only", nullptr);
  // With one short line the scroll range is negative, so both the line step and the 90 percent
  // thumb must leave the offset at 0.
  XinEvent down = Scroll(XinEventVScroll, 2);
  TextWindowEvent(window, &down);
  XinEvent thumb = Scroll(XinEventVScroll, 5, 90);
  TextWindowEvent(window, &thumb);
  EXPECT_EQ(TextWindowRecordGet(window)->vOffset, 0);
}

TEST_F(XiTextWindowTest, ThumbPositionsArePercentagesRoundedDownToWholeLines) {
  XinWindow* window = Make(-1);
  XiTextWindowRecord& record = *TextWindowRecordGet(window);
  for (int i = 0; i < 100; ++i)
    TextWindowAddLine(window, "line", nullptr);
  // Adding lines moved the view down; releasing brings it back to the top even though no hold was
  // set.
  TextWindowRelease(window);
  const int32_t range = record.textHeight - record.visibleHeight;
  XinEvent thumb = Scroll(XinEventVScroll, 5, 50);
  TextWindowEvent(window, &thumb);
  // The three checks pin the offset to the last whole line at or before the middle. With 100 lines
  // of 16 and a view of 180, the range is 1420, half is 710, and the offset becomes 704, which
  // lies above 694 and not beyond 710.
  EXPECT_EQ(record.vOffset % record.lineHeight, 0);
  EXPECT_LE(record.vOffset, range / 2);
  EXPECT_GT(record.vOffset, range / 2 - record.lineHeight);
  const int32_t before = record.vOffset;
  XinEvent down = Scroll(XinEventVScroll, 2);
  TextWindowEvent(window, &down);
  EXPECT_EQ(record.vOffset, before + record.lineHeight);
  XinEvent end = Scroll(XinEventVScroll, 4);
  // Far more pages than the text has, so the result depends on the clamp and not on the size of a
  // page.
  for (int i = 0; i < 200; ++i)
    TextWindowEvent(window, &end);
  EXPECT_EQ(record.vOffset, range) << "kept within the range";
  EXPECT_EQ(XinScrollBarPositionGet(window, 1), 100);
  XinEvent right = Scroll(XinEventHScroll, 2);
  TextWindowEvent(window, &right);
  EXPECT_EQ(record.hOffset, record.averageWidth);
  // A page back is ten characters while the view is only one character in, so the clamp has to
  // stop it at 0.
  XinEvent left = Scroll(XinEventHScroll, 3);
  TextWindowEvent(window, &left);
  EXPECT_EQ(record.hOffset, 0);
}

TEST_F(XiTextWindowTest, PagesStepByTenCharactersAcrossAndByTheVisibleHeightDown) {
  XinWindow* window = Make(-1);
  XiTextWindowRecord& record = *TextWindowRecordGet(window);
  for (int i = 0; i < 100; ++i)
    TextWindowAddLine(window, "line", nullptr);
  TextWindowRelease(window);
  // Repeats the console's own measurement, integer division included, so the two values agree
  // exactly.
  EXPECT_EQ(record.averageWidth,
            XinFontTextWidthGet(record.font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52) / 52);
  EXPECT_EQ(record.textWidth, 120 * record.averageWidth);
  XinEvent pageRight = Scroll(XinEventHScroll, 4);
  TextWindowEvent(window, &pageRight);
  EXPECT_EQ(record.hOffset, 10 * record.averageWidth);
  const int32_t range = record.textWidth - record.visibleWidth;
  // Without a range above zero the horizontal offset would be reset to 0 and the thumb check below
  // would prove nothing.
  ASSERT_GT(range, 0);
  XinEvent thumb = Scroll(XinEventHScroll, 5, 50);
  TextWindowEvent(window, &thumb);
  EXPECT_EQ(record.hOffset, range * 50 / 100) << "across, the thumb is not rounded to whole characters";
  XinEvent pageDown = Scroll(XinEventVScroll, 4);
  TextWindowEvent(window, &pageDown);
  EXPECT_EQ(record.vOffset, record.visibleHeight) << "the client height less the horizontal bar";
  XinEvent pageUp = Scroll(XinEventVScroll, 3);
  TextWindowEvent(window, &pageUp);
  EXPECT_EQ(record.vOffset, 0);
}

TEST_F(XiTextWindowTest, AKeptConsoleOnlyHidesUntilForced) {
  const int32_t before = TextWindowCount();
  XinWindow* window = Make(-1, 1);
  EXPECT_EQ(TextWindowCount(), before + 1);
  // Because of the keep flag the console remains listed, which is why its record can still be
  // found.
  TextWindowDestroy(window);
  EXPECT_NE(TextWindowRecordGet(window), nullptr);
  XinEvent close{};
  close.type = XinEventClose;
  // Make asks for destruction on close, so this event does reach TextWindowDestroy, and there the
  // keep flag wins.
  TextWindowEvent(window, &close);
  EXPECT_NE(TextWindowRecordGet(window), nullptr) << "a close of a kept console hides it";
  TextWindowForceDestroy(window);
  // The window is gone, so its pointer is dropped before TearDown walks the list.
  made_.clear();
  EXPECT_EQ(TextWindowCount(), before);
  // The window is no console any more: every function passes it by.
  TextWindowAddLine(window, "gone", nullptr);
  TextWindowHold(window);
  EXPECT_EQ(TextWindowRecordGet(window), nullptr);
}

TEST_F(XiTextWindowTest, ACloseDestroysAConsoleThatAsksForIt) {
  const int32_t before = TextWindowCount();
  XinWindow* window = Make(-1);
  XinEvent close{};
  close.type = XinEventClose;
  // Without the keep flag the same close event frees the record and takes the window off the list.
  TextWindowEvent(window, &close);
  made_.clear();
  EXPECT_EQ(TextWindowCount(), before);
  XiFrameworkTestHost::Pump();
}

TEST_F(XiTextWindowTest, ClosingAllConsolesDestroysTheKeptOnesEvenWhenHiddenAndLeavesTheOthers) {
  const int32_t before = TextWindowCount();
  XinWindow* shown = Make(-1, 1);
  XinWindow* hidden = Make(-1, 1);
  XinWindow* plain = Make(-1, 0);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(hidden, nullptr);
  ASSERT_NE(plain, nullptr);
  // Hiding one of the kept consoles first shows that CloseAllConsoles goes by the keep flag and
  // not by whether the window is visible.
  TextWindowDestroy(hidden);
  ASSERT_NE(TextWindowRecordGet(hidden), nullptr) << "a kept console only hid";
  CloseAllConsoles();
  // Only the plain console is still alive and left for TearDown.
  made_ = {plain};
  EXPECT_EQ(TextWindowRecordGet(shown), nullptr);
  EXPECT_EQ(TextWindowRecordGet(hidden), nullptr);
  EXPECT_NE(TextWindowRecordGet(plain), nullptr) << "a console of a control goes with its control";
  EXPECT_EQ(TextWindowCount(), before + 1);
  // The plain console is still listed but has no keep flag, so the count must not change.
  CloseAllConsoles();
  EXPECT_EQ(TextWindowCount(), before + 1) << "a second call finds nothing to close";
}

TEST_F(XiTextWindowTest, ALineInAFontOfItsOwnTakesThatFontsHeight) {
  XinWindow* window = Make(-1);
  XinFont* big = XinFontCreate();
  // Sized up so that the line's height has to come from its own font and not from the window's.
  XinFontSizeSet(big, 30);
  TextWindowAddLine(window, "normal", nullptr);
  TextWindowAddLine(window, "big", big);
  const XiTextWindowRecord& record = *TextWindowRecordGet(window);
  const XiTextLine& line = record.lines.back();
  ASSERT_NE(line.font, nullptr);
  EXPECT_NE(line.font, big) << "the line keeps a copy";
  EXPECT_GT(line.height, record.lineHeight);
  EXPECT_EQ(line.height, line.leading + line.ascent + line.descent);
  // The second line starts where the normal one ends, so its top is the window's line height and
  // not its own.
  EXPECT_EQ(line.top, record.lineHeight);
  // The test destroys its own font; the console later frees only the copy.
  XinFontDestroy(big);
}

TEST_F(XiTextWindowTest, BoldAndNormalSegmentsAreDrawnSideBySideWithoutTheirMarkers) {
  // Made without scroll bars, so nothing is taken off the width or height of the view.
  XinWindow* window = Make(-1, 0, 0);
  TextWindowAddLine(window, "{b}WWWW{n}WWWW", nullptr);
  const XiTextWindowRecord& record = *TextWindowRecordGet(window);
  XIDC* dc = XinWindowDrawContextGet(window);
  ASSERT_NE(dc, nullptr);
  // The zeroed update rectangle is empty, which makes the console paint its whole client area.
  XinEvent paint{};
  paint.type = XinEventUpdate;
  ASSERT_TRUE(Paint(window, paint));
  const QImage& surface = dc->Surface();
  // The dark columns of the line: from x = 8 to the end of both words.
  XinFont* bold = nullptr;
  // Builds a bold font the same way the console does, so the measured width tells where the first
  // word ends and the second begins.
  XinFontCopy(&bold, record.font);
  XinFontBoldSet(bold, 1);
  XinWindowFontMap(window, bold);
  const int32_t boldWidth = XinFontTextWidthGet(bold, "WWWW", 4);
  const int32_t normalWidth = XinFontTextWidthGet(record.font, "WWWW", 4);
  XinFontDestroy(bold);
  // Looks at the blue byte alone: the grey face has 0xC0 there and dark text falls below 0x60.
  auto dark = [&](int x, int y) { return (surface.pixel(x, y) & 0xFF) < 0x60; };
  // Inside the frame the window's outline draws: the text of the first line only.
  int32_t last = -1, boldInk = 0, normalInk = 0;
  for (int x = 2; x < 300; ++x)
    for (int y = 1; y < record.lineHeight; ++y) {
      if (!dark(x, y))
        continue;
      last = x;
      (x < 8 + boldWidth ? boldInk : normalInk) += 1;
    }
  ASSERT_GT(last, 8);
  // Drawn markers would add the width of six more characters and push the last dark column well
  // past the three pixels allowed.
  EXPECT_NEAR(last, 8 + boldWidth + normalWidth, 3) << "no marker was drawn";
  EXPECT_GT(boldInk, normalInk) << "the first word in the bold copy, the second in the normal one";
  EXPECT_EQ(surface.pixel(4, 4) & 0xFFFFFF, uint32_t(kXiTextWindowBackground));
}

TEST_F(XiTextWindowTest, APaintOfOneBandLeavesTheOtherLinesAsTheyWere) {
  XinWindow* window = Make(-1, 0, 0);
  for (const char* text : {"first line", "second line", "third line"})
    TextWindowAddLine(window, text, nullptr);
  const XiTextWindowRecord& record = *TextWindowRecordGet(window);
  XIDC* dc = XinWindowDrawContextGet(window);
  ASSERT_NE(dc, nullptr);
  XinEvent paint{};
  paint.type = XinEventUpdate;
  ASSERT_TRUE(Paint(window, paint));
  const QImage whole = dc->Surface().copy();
  // White differs from the console's grey, so any spot the second paint fills can be told from one
  // it leaves alone.
  dc->Surface().fill(Qt::white);
  // The band covers exactly the second line, from one line height to two.
  paint.update = XinUpdatePayload{-1, record.lineHeight, 0, 2 * record.lineHeight, record.visibleWidth};
  ASSERT_TRUE(Paint(window, paint));
  const QImage& band = dc->Surface();
  for (int x = 0; x < 200; ++x) {
    EXPECT_EQ(band.pixel(x, record.lineHeight + 2), whole.pixel(x, record.lineHeight + 2)) << x;
    // Only pixels that were plain face are compared. The first line lies within the drawing
    // margin, so its text may be drawn again even though its background is not filled.
    if ((whole.pixel(x, 2) & 0xFFFFFF) == uint32_t(kXiTextWindowBackground)) {
      EXPECT_EQ(band.pixel(x, 2) & 0xFFFFFF, 0xFFFFFFu) << "the first line's face was not filled at " << x;
    }
  }
}

struct SegmentCase {
  const char* text;
  std::vector<std::pair<std::string, bool>> segments;
};
// The cases cover a leading marker, which leaves an empty first segment; an unknown letter, which
// keeps bold on; braces around a digit, nothing or two letters, which stay as text; and a marker
// cut off by the end of the line.
const SegmentCase kSegmentCases[] = {
    {"plain", {{"plain", false}}},
    {"{b}Bold{n}plain", {{"", false}, {"Bold", true}, {"plain", false}}},
    {"a{b}b{x}c", {{"a", false}, {"b", true}, {"c", true}}},
    {"{1}not{}a{bb}", {{"{1}not{}a{bb}", false}}},
    {"end{b", {{"end{b", false}}},
};

class XiTextSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

// The segment count is asserted first because the loop indexes the expected list by position.
TEST_P(XiTextSegmentTest, MarkersOfThreeCharactersSplitTheLine) {
  const auto segments = TextWindowSegments(GetParam().text);
  ASSERT_EQ(segments.size(), GetParam().segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i].text, GetParam().segments[i].first) << i;
    EXPECT_EQ(segments[i].bold, GetParam().segments[i].second) << i;
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, XiTextSegmentTest, ::testing::ValuesIn(kSegmentCases));

TEST(XiTextSegmentLimitTest, TwentySegmentsAtMostAndTheRestStaysInTheLast) {
  std::string text;
  // The first marker closes an empty segment, and 19 markers bring the count to 20. The other 25 -
  // 19 = 6 stay as text after the last x.
  for (int i = 0; i < 25; ++i)
    text += "{b}x";
  const auto segments = TextWindowSegments(text);
  ASSERT_EQ(segments.size(), 20u);
  EXPECT_EQ(segments.back().text, "x{b}x{b}x{b}x{b}x{b}x{b}x");
}

} // namespace
