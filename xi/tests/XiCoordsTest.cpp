/*
 * Checks the conversions between form units, pixels, interface positions and window positions,
 * then the scrolling that changes their offsets. The conversion tests fill in an interface record
 * by hand and register it, so each expected number follows from a few known sizes. The scroll
 * tests build a real interface, send it control, key and paint events, and read the positions kept
 * in its record. Rectangle helpers are checked on plain values without any interface.
 */
#include "xi/XiCoords.h"

#include "host/native/XinGeometry.h"

#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/tests/XiTestHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

//! An interface record of known form-unit sizes registered for a stand-in window: the
//! conversions read only the record.
class XiCoordsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Whatever is not set below is zero, so a conversion cannot pick up stray values.
    std::memset(&object_, 0, sizeof object_);
    std::memset(&data_, 0, sizeof data_);
    object_.type = XIT_ITF;
    // The interface object names itself as its interface, and its data hangs on v.itf.
    object_.itf = &object_;
    object_.v.itf = &data_;
    // Eight form units make one font cell: across, one unit is 8 / 8 = 1 pixel; down, it is 16 / 8
    // = 2 pixels.
    data_.fu_width = 8;
    data_.fu_height = 16;
    // Positions from 20 down and 30 across onwards belong to the scrolled part, which is moved by
    // 100 and 50.
    data_.fixed_v = 20;
    data_.fixed_h = 30;
    data_.scroll_v = 100;
    data_.scroll_h = 50;
    xi_itf_register(Window(), &object_);
  }
  // The record is a member of the fixture, so its registration must not outlive the test.
  void TearDown() override { xi_itf_unregister(Window()); }
  // The address of marker_ serves only as a key for the registration. There is no window behind
  // it, so code called with it must not read through the pointer.
  XinWindow* Window() { return reinterpret_cast<XinWindow*>(&marker_); }

  int marker_ = 0;
  XI_OBJ object_;
  XI_ITF_DATA data_;
};

struct Conversion {
  int32_t v, h;       // in
  int32_t pv, ph;     // pixels of the form units
  int32_t fv, fh;     // form units of the pixels
};

// Row two: 7 units down are 7 * 16 / 8 = 14 pixels, and 7 pixels are 3.5 units, cut to 3. For -7
// the result is -3, so the cut goes towards zero. In the last row 40000 does not fit 16 bits and
// becomes 40000 - 65536 = -25536.
const Conversion kConversions[] = {
    {8, 8, 16, 8, 4, 8},
    {7, 7, 14, 7, 3, 7},
    {-7, -7, -14, -7, -3, -7},
    {0, 0, 0, 0, 0, 0},
    {20000, 40000, int32_t(int16_t(40000)), int32_t(int16_t(40000)), 10000, int32_t(int16_t(40000))},
};

class XiConversionTest : public XiCoordsTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(XiConversionTest, ScalesByTheInterfaceSizesAndCutsTo16Bits) {
  const Conversion& c = GetParam();
  XinPoint point{c.v, c.h};
  xi_fu_to_pixel(&object_, &point, 1);
  EXPECT_EQ(point.v, c.pv);
  EXPECT_EQ(point.h, c.ph);
  // The conversion changes the point in place, so it is set again: both directions start from the
  // same input, and this is no round trip.
  point = XinPoint{c.v, c.h};
  xi_pixel_to_fu(&object_, &point, 1);
  EXPECT_EQ(point.v, c.fv);
  EXPECT_EQ(point.h, c.fh);
}

INSTANTIATE_TEST_SUITE_P(Points, XiConversionTest, ::testing::ValuesIn(kConversions));

struct Rounding {
  int32_t in, out;
};

// 12 lies halfway between 8 and 16 and goes to 16, while 11 goes to 8. In the same way -4 goes to
// -8, away from zero, and -3 to 0.
const Rounding kRoundings[] = {{0, 0}, {3, 0}, {4, 8}, {13, 16}, {12, 16}, {11, 8}, {-3, 0}, {-4, -8}, {-13, -16}};

class XiRoundTest : public ::testing::TestWithParam<Rounding> {};

TEST_P(XiRoundTest, GoesToTheNearestEighthHalvesAwayFromZero) {
  EXPECT_EQ(xi_fu_round(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Values, XiRoundTest, ::testing::ValuesIn(kRoundings));

TEST_F(XiCoordsTest, APointOnTheFixedBoundaryScrollsAndOneBeforeItStays) {
  // The boundary itself belongs to the scrolled part: 20 - 100 = -80 and 30 - 50 = -20.
  XinPoint on{20, 30};
  xi_itf_to_window_point(Window(), &on);
  EXPECT_EQ(on.v, -80);
  EXPECT_EQ(on.h, -20);
  // One row above the line, so the point stays whole: its column is not scrolled either, although
  // 30 is on the boundary.
  XinPoint before{19, 30};
  xi_itf_to_window_point(Window(), &before);
  EXPECT_EQ(before.v, 19);
  EXPECT_EQ(before.h, 30);
  XinPoint back{0, 0};
  xi_window_to_itf_point(Window(), &back);
  EXPECT_EQ(back.v, 0);
  // The way back adds the offsets: 40 + 100 = 140 and 60 + 50 = 110. The point (0, 0) above lies
  // in the fixed part and is not changed.
  XinPoint far{40, 60};
  xi_window_to_itf_point(Window(), &far);
  EXPECT_EQ(far.v, 140);
  EXPECT_EQ(far.h, 110);
  int32_t h = 0, v = 0;
  // The horizontal offset comes first here, whereas points and rectangles put the vertical value
  // first.
  xi_scroll_offsets_get(Window(), &h, &v);
  EXPECT_EQ(h, 50);
  EXPECT_EQ(v, 100);
}

TEST_F(XiCoordsTest, ARectangleFollowsItsTopLeftCorner) {
  // The bottom at 60 is beyond the fixed line, but only the corner decides, so the rectangle is
  // neither moved nor stretched.
  XinRect rect{10, 40, 60, 90};
  xi_itf_to_window_rect(Window(), &rect);
  EXPECT_EQ(rect.top, 10); // the corner lies above the fixed line: nothing moves
  // Here the corner is past both lines, so all four edges move and the size is kept: 25 - 100 =
  // -75, 60 - 100 = -40, 40 - 50 = -10, 90 - 50 = 40.
  XinRect beyond{25, 40, 60, 90};
  xi_itf_to_window_rect(Window(), &beyond);
  EXPECT_EQ(beyond.top, -75);
  EXPECT_EQ(beyond.left, -10);
  EXPECT_EQ(beyond.bottom, -40);
  EXPECT_EQ(beyond.right, 40);
}

TEST_F(XiCoordsTest, AWindowWithoutInterfaceIsLeftAlone) {
  int other = 0;
  XinPoint point{50, 50};
  xi_itf_to_window_point(reinterpret_cast<XinWindow*>(&other), &point);
  EXPECT_EQ(point.v, 50);
  // Starting from 7 shows that the call writes zeros for an unknown window and does not just leave
  // the values alone.
  int32_t h = 7, v = 7;
  xi_scroll_offsets_get(reinterpret_cast<XinWindow*>(&other), &h, &v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
}

TEST(XiRectTest, OperationsKeepTheirEdgeRules) {
  XinRect rect{10, 20, 30, 40};
  EXPECT_TRUE(xi_rect_contains(rect, 10, 20));
  EXPECT_FALSE(xi_rect_contains(rect, 30, 20));
  EXPECT_FALSE(xi_rect_contains(rect, 10, 40));
  // Zero height is enough to be empty, and in the next line so is zero width.
  EXPECT_TRUE(xi_rect_empty(XinRect{5, 5, 5, 9}));
  EXPECT_TRUE(xi_rect_empty(XinRect{5, 9, 6, 9}));
  EXPECT_FALSE(xi_rect_empty(rect));
  // Each edge moves out by 2, giving {8, 18, 32, 42}. The offset below takes the horizontal step
  // first, so left becomes 19 and top 7.
  xi_rect_grow(&rect, 2);
  EXPECT_EQ(rect.top, 8);
  EXPECT_EQ(rect.right, 42);
  xi_rect_offset(&rect, 1, -1);
  EXPECT_EQ(rect.left, 19);
  EXPECT_EQ(rect.top, 7);
  XinRect both{};
  EXPECT_TRUE(xi_rect_intersect(&both, XinRect{0, 0, 10, 10}, XinRect{5, 5, 20, 20}));
  EXPECT_EQ(both.top, 5);
  EXPECT_EQ(both.right, 10);
  // The two only touch at row 10, which the first excludes, so they share no pixel. The result
  // pointer may be null when just the answer is wanted.
  EXPECT_FALSE(xi_rect_intersect(nullptr, XinRect{0, 0, 10, 10}, XinRect{10, 0, 20, 10}));
}

//! A scrollable interface on the started host.
class XiScrollTest : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    static const XinRect kWindow{20, 20, 220, 320};
    XI_OBJ_DEF* def = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Scroll", 0);
    auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
    itf->type_set = 1;
    itf->border_type = 3;
    itf->scrollable = 1;
    itf->vertical_scroll_bar = 1;
    itf->horizontal_scroll_bar = 1;
    // Far outside the window of 200 x 300 pixels, so that there is something to scroll to in both
    // directions.
    XinRect far{800, 2000, 816, 2100};
    xi_add_rect_def(def, 5, &far, XI_ATR_VISIBLE, 0, 0);
    itf_ = XiTestHost::CreateFrom(def);
  }
  void TearDown() override { XiTestHost::Close(itf_); }
  // Sends the event a drag of the vertical bar's thumb would give, with the position not yet
  // rounded to the grid.
  void Thumb(int16_t position) {
    XinEvent event{};
    event.type = XinEventControl;
    event.control.id = int16_t(kXiItfVScrollCid);
    event.control.action = 5;
    event.control.position = position;
    xi_event(xi_get_window(itf_), &event);
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
};

TEST_F(XiScrollTest, TheThumbScrollsToTheGridAndTellsTheHandlerBeforeAndAfter) {
  ASSERT_NE(itf_, nullptr);
  XI_ITF_DATA* data = xi_itf_data(itf_);
  ASSERT_NE(data->vscroll_bar, nullptr);
  ASSERT_GT(data->extent_v, data->visible_v);
  // Drops what was recorded while the interface was created, so the list holds only this scroll.
  XiTestHost::Recorded().clear();
  // 13 is rounded to the nearest multiple of 8, which is 16. The pixel offset must come from the
  // rounded position.
  Thumb(13);
  EXPECT_EQ(data->pos_v, 16);
  XinPoint pixels{16, 0};
  xi_fu_to_pixel(itf_, &pixels, 1);
  EXPECT_EQ(data->scroll_v, pixels.v);
  std::vector<int16_t> flags;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    if (recorded.event.type == XIE_VIR_PAN) {
      // The handler is called twice for one scroll, with before set to 1 and then to 0, and both
      // calls carry the same distance.
      flags.push_back(recorded.event.scroll.before);
      EXPECT_EQ(recorded.event.scroll.dv, pixels.v);
    }
  EXPECT_EQ(flags, (std::vector<int16_t>{1, 0}));
  Thumb(-3);
  EXPECT_EQ(data->pos_v, 0);
  EXPECT_EQ(data->scroll_v, 0);
}

TEST_F(XiScrollTest, ArrowKeysAreDroppedWhileAScrollRepaintIsDue) {
  ASSERT_NE(itf_, nullptr);
  const XinRect area{0, 0, 100, 100};
  xi_scroll_rect(xi_get_window(itf_), &area, 0, 8);
  ASSERT_TRUE(xi_scroll_pending());
  XinEvent key{};
  key.type = XinEventChar;
  key.key.key = XinKeyDown;
  // Cleared so that the dropped key can be told from one that was handled.
  xi_itf_data(itf_)->last_key = 0;
  xi_event(xi_get_window(itf_), &key);
  EXPECT_EQ(xi_itf_data(itf_)->last_key, 0);
  XinEvent paint{};
  paint.type = XinEventUpdate;
  xi_event(xi_get_window(itf_), &paint); // the repaint clears the mark
  EXPECT_FALSE(xi_scroll_pending());
  // The same key gets through now, so it was the pending repaint that held it back.
  xi_event(xi_get_window(itf_), &key);
  EXPECT_EQ(xi_itf_data(itf_)->last_key, XinKeyDown);
}

TEST_F(XiScrollTest, AnObjectScrolledIntoViewComesInWithItsMargin) {
  ASSERT_NE(itf_, nullptr);
  XI_ITF_DATA* data = xi_itf_data(itf_);
  xi_itf_scroll_into_view(xi_get_obj(itf_, 5));
  EXPECT_GT(data->pos_v, 0);
  EXPECT_GT(data->pos_h, 0);
  XinRect rect{};
  xi_get_rect(xi_get_obj(itf_, 5), &rect);
  // xi_get_rect gives interface positions. They must be moved by the new scroll offsets before
  // they can be compared with the window's edges.
  xi_itf_to_window_rect(data->window, &rect);
  XinRect window{};
  XinWindowRectGet(data->window, &window);
  EXPECT_LE(rect.bottom, window.bottom);
  EXPECT_GE(rect.top, 0);
}

} // namespace

namespace {

TEST_F(XiScrollTest, TheVisiblePartStopsAtTheScrollBars) {
  ASSERT_NE(itf_, nullptr);
  XinWindow* window = xi_get_window(itf_);
  XinRect client{};
  XinWindowRectGet(window, &client);
  // The rectangle is cut in place. It reaches 50 pixels past the window, yet must end where the
  // vertical bar begins, not at the window's edge.
  XinRect wide{10, 10, 20, client.right + 50};
  ASSERT_TRUE(xi_visible_rect(window, &wide));
  EXPECT_EQ(wide.right, client.right - int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)));
  XinRect tall{10, 10, client.bottom + 50, 20};
  ASSERT_TRUE(xi_visible_rect(window, &tall));
  EXPECT_EQ(tall.bottom, client.bottom - int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)));
  // Starts at the first column outside the window, so nothing of it is visible and the answer is
  // false, as it is for an empty rectangle.
  XinRect beyond{10, client.right, 20, client.right + 10};
  EXPECT_FALSE(xi_visible_rect(window, &beyond));
  XinRect empty{};
  EXPECT_FALSE(xi_visible_rect(window, &empty));
}

} // namespace
