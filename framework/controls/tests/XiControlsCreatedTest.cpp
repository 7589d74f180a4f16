// The framework controls in a created window over the real interface layer:
// setters that switch to the XI objects, a native scroll bar with its
// companion text, and a box that lays created controls out.
#include "framework/controls/XiBox.h"
#include "framework/controls/XiButton.h"
#include "framework/controls/XiField.h"
#include "framework/controls/XiScrollBar.h"
#include "framework/controls/XiText.h"

#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiObject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class XiControlsCreatedTest : public ::testing::Test {
protected:
  // Only the objects are made here. The tests add their controls to the interface afterwards and
  // then call Create, which gives those controls their XI objects or native windows.
  void MakeWindow() {
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100));
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
  }
  // Tells whether the code is in the host's list at all, not which call raised it or how often.
  bool Raised(int32_t code) const {
    const auto& raised = XiFrameworkTestHost::Raised();
    return std::find(raised.begin(), raised.end(), code) != raised.end();
  }
  // Also runs for a test that made no window or closed it itself, hence the three checks. The pump
  // comes last, so that messages left by the closing are handled while the window and interface
  // are still held.
  void TearDown() override {
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }

  XiFrameworkTestHost host_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
};

TEST_F(XiControlsCreatedTest, ButtonSettersGoThroughTheInterfaceLayerOnceCreated) {
  MakeWindow();
  const XiHandle<XiCheckBoxImp> box(new XiCheckBoxImp(3, XiString("Check"), XiRect(8, 8, 24, 100)));
  box->SetNative(false);
  // Set before creation, so it is stored in the definition; the check after Create shows that the
  // value reached the XI object.
  box->SetChecked(true);
  itf_->AddChild(XiControl(box.Get()));
  ASSERT_TRUE(window_->Create());
  ASSERT_NE(box->GetXiObject(), nullptr);
  EXPECT_TRUE(box->IsChecked());
  box->SetChecked(false);
  EXPECT_FALSE(box->IsChecked());
  box->SetCancel(true);
  // The setters split in two once the object exists: the checked state and the mnemonic are
  // changed on it, while cancel and the button look raise a code. The type stays at 1 after the
  // refused look.
  EXPECT_TRUE(Raised(18151));
  box->SetButtonLook(true);
  EXPECT_TRUE(Raised(18154));
  EXPECT_EQ(box->ButtonType(), 1);
  box->SetMnemonic('h');
  EXPECT_EQ(box->GetXiObject()->v.btn->mnemonic, 'h');
}

TEST_F(XiControlsCreatedTest, AFieldOfAFormRefusesDefinitionSettersOnceCreated) {
  MakeWindow();
  const XiHandle<XiFormImp> form(new XiFormImp(20));
  const XiHandle<XiFieldImp> field(new XiFieldImp(21, XiPoint(XinPoint{8, 8}), 80, 20));
  form->AddChild(XiControl(field.Get()));
  itf_->AddChild(XiControl(form.Get()));
  ASSERT_TRUE(window_->Create());
  ASSERT_NE(field->GetXiObject(), nullptr);
  // Setting the text still works on a created field, unlike the frame style and the height below,
  // which raise their codes.
  field->SetText(XiString("hello"));
  int32_t start = -1, end = -1;
  EXPECT_TRUE(field->GetSelection(start, end));
  field->SetFrameStyle(2);
  EXPECT_TRUE(Raised(18142));
  field->SetHeight(3);
  EXPECT_TRUE(Raised(18147));
  field->CalcSize(XiHandle<XiWindowImp>(window_.Get()));
  EXPECT_GT(field->GetLineHeight(), 0);
  // The three lines count in the measure although the setter raised a code. With a line height of
  // 16 and a frame allowance of 6 the result would be 54.
  EXPECT_EQ(field->preferredHeight, 3 * field->GetLineHeight() + field->GetFrameAllowance());
}

TEST_F(XiControlsCreatedTest, AScrollBarGetsANativeWindowAndShowsItsRangeInItsCompanion) {
  MakeWindow();
  const XiHandle<XiScrollBarImp> bar(new XiScrollBarImp(30, XiRect(40, 8, 56, 200), true));
  const XiHandle<XiTextImp> companion(new XiTextImp(31, XiRect(60, 8, 76, 100), "range"));
  bar->SetCompanion(XiControl(companion.Get()));
  itf_->AddChild(XiControl(bar.Get()));
  itf_->AddChild(XiControl(companion.Get()));
  ASSERT_TRUE(window_->Create());
  ASSERT_NE(bar->GetNativeBar(), nullptr);
  // The bar has put its range in place of the companion's first text, "range".
  EXPECT_STREQ(companion->GetText().GetText(), "0-100");

  XiControlEvent thumb;
  thumb.kind = 7;
  // Action 5 carries its own position, which is taken as it is. Action 4 carries none and moves by
  // the page of 10, so 42 becomes 52.
  thumb.scrollAction = 5;
  thumb.scrollPosition = 42;
  bar->OnNativeControl(thumb);
  EXPECT_EQ(bar->GetPosition(), 42);
  XiControlEvent page;
  page.kind = 7;
  page.scrollAction = 4;
  bar->OnNativeControl(page);
  EXPECT_EQ(bar->GetPosition(), 52);

  companion->SetMnemonic('r');
  EXPECT_EQ(companion->GetXiObject()->v.text->mnemonic, 'r');
  // The position of 52 lies outside the new range and is brought back to 30, and the companion is
  // written again.
  bar->SetRange(0, 30);
  EXPECT_EQ(bar->GetPosition(), 30) << "the position is kept inside the new range";
  EXPECT_STREQ(companion->GetText().GetText(), "0-30");
}

TEST_F(XiControlsCreatedTest, TypingIntoASliderFieldMovesItsBarAtOnceInsideTheRange) {
  MakeWindow();
  const XiHandle<XiScrollBarImp> bar(new XiScrollBarImp(32, XiRect(40, 8, 56, 200), true));
  const XiHandle<XiFormImp> form(new XiFormImp(33));
  const XiHandle<XiFieldImp> field(new XiFieldImp(34, XiPoint(XinPoint{8, 8}), 80, 20));
  form->AddChild(XiControl(field.Get()));
  itf_->AddChild(XiControl(form.Get()));
  itf_->AddChild(XiControl(bar.Get()));
  const XiHandle<XiSliderImp> slider(new XiSliderImp(35));
  slider->SetValueField(field);
  // The slider joins a field and a bar that are made and added on their own; it is not itself a
  // child of the interface, so the test calls its OnChanged directly.
  slider->SetScrollBar(bar);
  ASSERT_TRUE(window_->Create());
  ASSERT_NE(bar->GetNativeBar(), nullptr);

  struct Typed {
    const char* text;
    int32_t position;
  };
  // The number is read from the front of the text: " 7z" gives 7 and "x" gives 0. Values outside
  // the range of 0 to 100 are cut to its ends, so "250" gives 100 and "-3" gives 0.
  for (const Typed& typed : {Typed{"250", 100}, Typed{"50", 50}, Typed{"-3", 0}, Typed{"x", 0}, Typed{" 7z", 7}}) {
    field->SetText(XiString(typed.text));
    slider->OnChanged(XiControl(field.Get()));
    EXPECT_EQ(bar->GetPosition(), typed.position) << typed.text;
    EXPECT_STREQ(field->GetText().GetText(), typed.text) << "the typed text is not rewritten";
  }

  XiControlEvent line;
  line.kind = 7;
  // Goes on from the 7 left by the last typed text: action 2 adds one, action 1 takes one off,
  // twice here, and action 3 takes off a page, 6 - 10, which stops at 0.
  line.scrollAction = 2;
  bar->OnNativeControl(line);
  EXPECT_EQ(bar->GetPosition(), 8);
  line.scrollAction = 1;
  bar->OnNativeControl(line);
  bar->OnNativeControl(line);
  EXPECT_EQ(bar->GetPosition(), 6);
  line.scrollAction = 3;
  bar->OnNativeControl(line);
  EXPECT_EQ(bar->GetPosition(), 0) << "page up from 6 with page 10";
}

TEST_F(XiControlsCreatedTest, ASliderMovesItsScrollBarFromTheFieldAndShowsTheBarInTheField) {
  MakeWindow();
  const XiHandle<XiFormImp> form(new XiFormImp(40));
  const XiHandle<XiFieldImp> field(new XiFieldImp(41, XiPoint(XinPoint{8, 8}), 40, 10));
  form->AddChild(XiControl(field.Get()));
  const XiHandle<XiScrollBarImp> bar(new XiScrollBarImp(42, XiRect(40, 8, 56, 200), true));
  const XiHandle<XiSliderImp> slider(new XiSliderImp(43));
  slider->SetValueField(field);
  slider->SetScrollBar(bar);
  itf_->AddChild(XiControl(form.Get()));
  itf_->AddChild(XiControl(bar.Get()));
  ASSERT_TRUE(window_->Create());

  field->SetText(XiString("250"));
  slider->OnChanged(XiControl(field.Get()));
  EXPECT_EQ(bar->GetPosition(), 100);
  // Setting the value from code writes the corrected number back into the field, so -5 shows as
  // "0". Typing does not do that.
  slider->SetValue(-5);
  EXPECT_EQ(bar->GetPosition(), 0);
  EXPECT_STREQ(field->GetText().GetText(), "0");

  XiControlEvent thumb;
  thumb.kind = 7;
  thumb.scrollAction = 6;
  thumb.scrollPosition = 17;
  // The event goes to the bar, which takes position 17 and has the slider show it in the field.
  // The result is false here because a slider is attached.
  EXPECT_FALSE(bar->OnNativeControl(thumb)) << "the slider answers for its scroll bar";
  EXPECT_STREQ(field->GetText().GetText(), "17");
  EXPECT_EQ(slider->GetValue(), 17);
}

TEST_F(XiControlsCreatedTest, ABoxMovesCreatedControlsToTheirCells) {
  MakeWindow();
  const XiHandle<XiButtonImp> a(new XiButtonImp(50, XiString("One"), XiRect(8, 8, 24, 80)));
  const XiHandle<XiButtonImp> b(new XiButtonImp(51, XiString("Two"), XiRect(8, 90, 24, 160)));
  itf_->AddChild(XiControl(a.Get()));
  itf_->AddChild(XiControl(b.Get()));
  ASSERT_TRUE(window_->Create());
  // The row is made after creation and is not added to the interface; it only places controls that
  // already exist.
  const XiHandle<XiBoxImp> row(new XiBoxImp(0, true));
  row->AddChild(XiControl(a.Get()));
  row->AddChild(XiControl(b.Get()));
  row->CalcSize(XiHandle<XiWindowImp>(window_.Get()));
  ASSERT_GT(row->preferredWidth, 0);
  // Given exactly its preferred width, the row scales nothing: a first button of 40 would lie at 5
  // and the second at 5 + 40 + 10 = 55.
  row->Layout(XiRect(0, 0, 100, row->preferredWidth), false);
  // Layout works out the cells; this call moves the created controls into them, so GetRect is read
  // after it.
  row->ApplyRect();
  EXPECT_EQ(a->GetRect().left, 5);
  EXPECT_EQ(a->GetRect().Width(), a->preferredWidth);
  EXPECT_EQ(b->GetRect().left, 5 + a->preferredWidth + 10);
  EXPECT_EQ(a->GetRect().Height(), a->maxHeight) << "a button is not stretched past its maximum";
}

} // namespace
