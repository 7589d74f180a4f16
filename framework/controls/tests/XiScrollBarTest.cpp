// Scroll bars before creation (range, page and line steps) and the slider's
// exchange between its value field and its scroll bar.
#include "framework/controls/XiScrollBar.h"

#include "framework/controls/XiField.h"
#include "framework/tests/XiFrameworkTestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

//! A value field that keeps its text itself, and counts the focus-leave events raised on it.
class TextFieldImp : public XiFieldImp {
public:
  TextFieldImp() : XiFieldImp(0, XiPoint(), 10, 10) {}
  XiString GetText() override { return XiString(text.c_str()); }
  void SetText(const XiString& value) override { text = value.GetText(); }
  bool OnFocusLeave(XiFocusLeaveEvent& event) override {
    ++leaves;
    return XiFieldImp::OnFocusLeave(event);
  }
  std::string text;
  int leaves = 0;
};

class XiScrollBarTest : public ::testing::Test {
protected:
  XiFrameworkTestHost host_;
};

struct RangeCase {
  int32_t minimum, maximum;
  int32_t wantMinimum, wantMaximum, wantPage;
};

const RangeCase kRangeCases[] = {
    {0, 5, 0, 5, 1},
    {0, 0, 0, 0, 0},
    {10, 3, 3, 3, 0},
    {0, 1000, 0, 1000, 100},
    {-50, 50, -50, 50, 10},
    {-2147483647, 2147483646, -2147483647, 2147483646, 429496730},
};

class XiScrollBarRangeTest : public XiScrollBarTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(XiScrollBarRangeTest, TheRangeSetsThePageToATenthUnlessItIsFixed) {
  const RangeCase& c = GetParam();
  const XiHandle<XiScrollBarImp> bar(new XiScrollBarImp(5, XiRect(0, 0, 16, 100), true));
  bar->SetRange(c.minimum, c.maximum);
  EXPECT_EQ(bar->GetMinimum(), c.wantMinimum);
  EXPECT_EQ(bar->GetMaximum(), c.wantMaximum);
  EXPECT_EQ(bar->GetPageStep(), c.wantPage);
  bar->SetPageStep(25);
  bar->SetRange(0, 1000);
  EXPECT_EQ(bar->GetPageStep(), 25);
}

INSTANTIATE_TEST_SUITE_P(Ranges, XiScrollBarRangeTest, ::testing::ValuesIn(kRangeCases));

TEST_F(XiScrollBarTest, ANewScrollBarHasTheDefaultRangeAndSteps) {
  const XiHandle<XiScrollBarImp> bar(new XiScrollBarImp(5, XiRect(), false));
  EXPECT_EQ(bar->GetMinimum(), 0);
  EXPECT_EQ(bar->GetMaximum(), 100);
  EXPECT_EQ(bar->GetPageStep(), 10);
  EXPECT_EQ(bar->GetLineStep(), 1);
  EXPECT_TRUE(bar->IsShown());
  EXPECT_TRUE(bar->IsEnabled());
  EXPECT_EQ(bar->GetNativeBar(), nullptr);
  bar->SetEnabled(false);
  EXPECT_FALSE(bar->IsEnabled());
}

TEST_F(XiScrollBarTest, LeavingTheFieldClampsTheTextToTheRangeAndKeepsAValueInside) {
  const XiHandle<XiSliderImp> slider(new XiSliderImp(6));
  const XiHandle<TextFieldImp> field(new TextFieldImp());
  const XiHandle<XiScrollBarImp> bar(new XiScrollBarImp(7, XiRect(), true));
  slider->SetValueField(XiHandle<XiFieldImp>(field.Get()));
  slider->SetScrollBar(bar);
  field->text = "250";
  XiFocusLeaveEvent event;
  event.control = XiControl(field.Get());
  EXPECT_TRUE(field->OnFocusLeave(event));
  EXPECT_EQ(field->text, "100");
  field->text = "-7";
  field->OnFocusLeave(event);
  EXPECT_EQ(field->text, "0");
  field->text = " 50";
  field->OnFocusLeave(event);
  EXPECT_EQ(field->text, " 50");
  field->text = "abc";
  field->OnFocusLeave(event);
  EXPECT_EQ(field->text, "abc") << "no digits read as 0, inside the range";
}

TEST_F(XiScrollBarTest, SetValueWithoutAScrollBarShowsTheValueUnclamped) {
  const XiHandle<XiSliderImp> slider(new XiSliderImp(6));
  const XiHandle<TextFieldImp> field(new TextFieldImp());
  slider->SetValueField(XiHandle<XiFieldImp>(field.Get()));
  slider->SetValue(-5);
  EXPECT_EQ(field->text, "-5");
  EXPECT_EQ(field->leaves, 1);
  EXPECT_EQ(slider->GetValue(), -5);
  EXPECT_EQ(slider->GetMinimum(), 0);
}

TEST_F(XiScrollBarTest, SetValueWithAScrollBarClampsToItsRange) {
  const XiHandle<XiSliderImp> slider(new XiSliderImp(6));
  const XiHandle<TextFieldImp> field(new TextFieldImp());
  const XiHandle<XiScrollBarImp> bar(new XiScrollBarImp(7, XiRect(), true));
  bar->SetRange(10, 20);
  slider->SetValueField(XiHandle<XiFieldImp>(field.Get()));
  slider->SetScrollBar(bar);
  slider->SetValue(-5);
  EXPECT_EQ(field->text, "10");
  slider->SetValue(99);
  EXPECT_EQ(field->text, "20");
  EXPECT_EQ(slider->GetMaximum(), 20);
}

TEST_F(XiScrollBarTest, AScrollEventOfTheBarIsShownInTheFieldAndAnsweredFalse) {
  const XiHandle<XiSliderImp> slider(new XiSliderImp(6));
  const XiHandle<TextFieldImp> field(new TextFieldImp());
  slider->SetValueField(XiHandle<XiFieldImp>(field.Get()));
  XiControlEvent event;
  event.kind = 7;
  EXPECT_FALSE(slider->OnNativeControl(event));
  EXPECT_EQ(field->text, "0");
  event.kind = 13;
  EXPECT_TRUE(slider->OnNativeControl(event));
}

} // namespace
