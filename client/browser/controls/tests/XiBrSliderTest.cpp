// The run-time slider in a window: the nested run-time field bound to a
// variable and placed beside the slider, the follower placed in the
// interface, and the follower rescaled in proportion (without overflow or
// early truncation, an old value of 0 counting as 1) along the whole chain
// when the slider's value changes by SetValue, by typing and by scrolling.
#include "client/browser/controls/tests/BoundControlsSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace XiBrSliderTest {

using boundtest::BoundControlsTest;

constexpr const char* kChain =
    "Window { Slider { Id( 20 ) ScrollBar { Id( 21 ) Top( 1 ) Left( 1 ) Bottom( 2 ) Right( 20 ) Maximum( 1000 ) }"
    " Field { Id( 22 ) Top( 3 ) Left( 1 ) Width( 10 ) Value( Choice ) }"
    " Slider { Id( 30 ) ScrollBar { Id( 31 ) Top( 4 ) Left( 1 ) Bottom( 5 ) Right( 20 ) Maximum( 100 ) }"
    " Field { Id( 32 ) Top( 6 ) Left( 1 ) Width( 10 ) }"
    " Slider { Id( 40 ) ScrollBar { Id( 41 ) Top( 7 ) Left( 1 ) Bottom( 8 ) Right( 20 ) Maximum( 100 ) } } } } }";

class XiBrSliderTest : public BoundControlsTest {
protected:
  XiBrSliderImp& Slider(int32_t id) const { return ControlOf<XiBrSliderImp>(id); }
  //! Minimum, maximum and value of the slider.
  std::vector<int32_t> Scale(int32_t id) const {
    XiBrSliderImp& slider = Slider(id);
    return {slider.GetMinimum(), slider.GetMaximum(), slider.GetValue()};
  }
  //! The slider at `value` with its follower (30) at range 0 to `maximum` and at `at`; the last follower at 0 to 100, 50.
  void Place(int32_t value, int32_t maximum, int32_t at) {
    Slider(20).XiSliderImp::SetValue(value); // without rescaling
    Slider(30).SetRange(0, maximum);
    Slider(30).XiSliderImp::SetValue(at);
    Slider(40).SetRange(0, 100);
    Slider(40).XiSliderImp::SetValue(50);
  }
};

TEST_F(XiBrSliderTest, TheNestedFieldIsARunTimeFieldBoundBesideTheSlider) {
  SetVariable("Choice", "7");
  Open(kChain);
  XiBrSliderImp& slider = Slider(20);
  ASSERT_TRUE(slider.GetValueField());
  EXPECT_TRUE(slider.GetValueField()->IsKindOf(XiBrFieldImp::StaticClassId()));
  EXPECT_EQ(FieldOf(22).GetParent().Get(), &Interface());
  EXPECT_STREQ(FieldOf(22).GetText().GetText(), "7");
  EXPECT_EQ(slider.GetValue(), 7); // opening pushed the field's text into the scroll bar
  ASSERT_TRUE(slider.GetFollower());
  EXPECT_EQ(slider.GetFollower().Get(), &Slider(30));
  EXPECT_EQ(Slider(30).GetParent().Get(), &Interface());
}

TEST_F(XiBrSliderTest, DoublingTheValueDoublesTheFollowersRangeAndValue) {
  Open(kChain);
  Place(10, 100, 40);
  Slider(20).SetValue(20);
  EXPECT_EQ(Scale(30), (std::vector<int32_t>{0, 200, 80}));
  EXPECT_EQ(Scale(40), (std::vector<int32_t>{0, 200, 100})); // the chain: 80 / 40 of 0 to 100 at 50
}

TEST_F(XiBrSliderTest, TheRescalingMultipliesBeforeItDivides) {
  Open(kChain);
  Place(3, 10, 2);
  Slider(20).SetValue(4);
  EXPECT_EQ(Scale(30), (std::vector<int32_t>{0, 13, 2})); // 10 x 4 / 3 and 2 x 4 / 3
}

TEST_F(XiBrSliderTest, LimitsBelowTheOldValueDoNotCollapse) {
  Open(kChain);
  Place(100, 50, 30);
  Slider(20).SetValue(200);
  EXPECT_EQ(Scale(30), (std::vector<int32_t>{0, 100, 60}));
}

TEST_F(XiBrSliderTest, AnOldValueOfZeroCountsAsOne) {
  Open(kChain);
  Place(0, 10, 4);
  Slider(20).SetValue(5);
  EXPECT_EQ(Scale(30), (std::vector<int32_t>{0, 50, 20}));
}

TEST_F(XiBrSliderTest, ALargeProductIsClampedNotWrapped) {
  Open("Window { Slider { Id( 20 ) ScrollBar { Id( 21 ) Top( 1 ) Left( 1 ) Bottom( 2 ) Right( 20 ) Maximum( 30000 ) }"
       " Slider { Id( 30 ) Field { Id( 32 ) Top( 6 ) Left( 1 ) Width( 12 ) } } } }");
  Slider(20).XiSliderImp::SetValue(1);
  FieldOf(32).SetText(XiString("50000"));
  Slider(20).SetValue(30000); // 50000 x 30000 does not fit 32 bits
  EXPECT_STREQ(FieldOf(32).GetText().GetText(), "1500000000");
  Slider(20).XiSliderImp::SetValue(1);
  Slider(20).SetValue(2);
  EXPECT_STREQ(FieldOf(32).GetText().GetText(), "2147483647");
}

TEST_F(XiBrSliderTest, TypingInTheFieldRescalesTheFollower) {
  Open(kChain);
  Place(10, 100, 40);
  FieldOf(22).SetText(XiString("  +30xyz"));
  Slider(20).OnChanged(XiControl(&FieldOf(22)));
  EXPECT_EQ(Slider(20).GetValue(), 30);
  EXPECT_EQ(Scale(30), (std::vector<int32_t>{0, 300, 120}));
}

TEST_F(XiBrSliderTest, ScrollingRescalesTheFollowerAndOtherNoticesDoNot) {
  Open(kChain);
  Place(10, 100, 40);
  Slider(20).GetScrollBar()->SetPosition(5);
  XiControlEvent other;
  other.kind = 13;
  EXPECT_TRUE(Slider(20).OnNativeControl(other));
  EXPECT_EQ(Scale(30), (std::vector<int32_t>{0, 100, 40}));
  XiControlEvent scroll;
  scroll.kind = 7;
  EXPECT_FALSE(Slider(20).OnNativeControl(scroll));
  EXPECT_STREQ(FieldOf(22).GetText().GetText(), "5");
  EXPECT_EQ(Scale(30), (std::vector<int32_t>{0, 50, 20}));
}

TEST_F(XiBrSliderTest, ASliderWithoutAFieldLeavesScrollNoticesAlone) {
  Open(kChain);
  XiControlEvent scroll;
  scroll.kind = 7;
  EXPECT_FALSE(Slider(40).OnNativeControl(scroll));
  EXPECT_FALSE(Slider(40).GetFollower());
  EXPECT_EQ(Scale(40), (std::vector<int32_t>{0, 0, 0})); // opening at 0 scaled the chain by 0
  Slider(40).SetRange(0, 100);
  Slider(40).SetValue(30); // no follower: nothing to rescale
  EXPECT_EQ(Slider(40).GetValue(), 30);
}

TEST_F(XiBrSliderTest, UnknownPropertiesAreReported) {
  Read("Window { Slider { Id( 20 ) Bogus( 1 ) } }", boundtest::WindowDefinition());
  EXPECT_EQ(Reported("618 "), 1);
}

} // namespace XiBrSliderTest
