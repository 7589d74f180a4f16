// Push buttons, radio buttons, check boxes and button containers before
// creation: the definition setters, mnemonics, captions, the size rules from
// the pinned fonts and the layout rule of each kind.
#include "framework/controls/XiButton.h"

#include "framework/controls/XiText.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiDefs.h"
#include "framework/control/XiDrawContext.h"
#include "xi/XiFont.h"
#include "xi/XiObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The cast is right only for controls built on a button definition; captions and containers have
// other definition types and are cast where they are used.
XI_BUTTON_DEF* Def(const XiControlImp& control) {
  return static_cast<XI_BUTTON_DEF*>(control.GetDefinition()->v);
}

struct FontMetrics {
  int32_t ascent = 0, descent = 0;
};

// The leading is read because the call reports it, then dropped: the button heights below are
// built from ascent and descent alone.
FontMetrics Metrics(const XiFont& font) {
  int32_t leading = 0;
  FontMetrics m;
  xi_font_metrics(font, &leading, &m.ascent, &m.descent);
  return m;
}

class XiButtonTest : public ::testing::Test {
protected:
  bool Raised(int32_t code) const {
    const auto& raised = XiFrameworkTestHost::Raised();
    return std::find(raised.begin(), raised.end(), code) != raised.end();
  }
  XiFrameworkTestHost host_;
};

TEST_F(XiButtonTest, ThePushButtonSizeIsTheTextWithMarginsAndFrame) {
  const XiHandle<XiButtonImp> button(new XiButtonImp(10, XiString("Save"), XiRect()));
  button->CalcSize(XiHandle<XiWindowImp>());
  const XiFont font = button->GetFont();
  const int32_t text = XiFontTextWidth(font, "Save", -1);
  const FontMetrics m = Metrics(font);
  ASSERT_GT(text, 0);
  // The margins add 8 across and 4 down, and the frame adds 6 both ways. With ascent 10 and
  // descent 3 the height is 13 + 4 + 6 = 23.
  EXPECT_EQ(button->preferredWidth, text + 8 + 6);
  EXPECT_EQ(button->maxWidth, text + 8 + 6);
  EXPECT_EQ(button->preferredHeight, m.ascent + m.descent + 4 + 6);

  button->SetFlat(1);
  button->CalcSize(XiHandle<XiWindowImp>());
  // A flat button has no frame, so the 6 goes and the margins stay.
  EXPECT_EQ(button->preferredWidth, text + 8);
  button->SetFlat(7);
  EXPECT_TRUE(button->IsFlat()) << "values other than 0 and 1 change nothing";
}

TEST_F(XiButtonTest, AFlatButtonIsGrownByTwoAndAFillingLayoutIsNotClamped) {
  const XiHandle<XiButtonImp> button(new XiButtonImp(10, XiString("Go"), XiRect()));
  button->maxWidth = 40;
  button->maxHeight = 20;
  button->SetHorizontalAnchor(2);
  button->Layout(XiRect(0, 0, 30, 100), false);
  // The cell is 100 wide and the button at most 40. Anchor 2 centres it: (100 - 40) / 2 = 30, so
  // it ends at 70. Down the cell it starts at the top and stops at its maximum of 20.
  EXPECT_EQ(button->GetLayoutRect().left, 30);
  EXPECT_EQ(button->GetLayoutRect().right, 70);
  EXPECT_EQ(button->GetLayoutRect().bottom, 20);
  button->Layout(XiRect(0, 0, 30, 100), true);
  // With the flag true the maximum of 40 is passed over and the button takes the full width.
  EXPECT_EQ(button->GetLayoutRect().right, 100);
  button->SetFlat(1);
  button->Layout(XiRect(10, 10, 30, 100), true);
  // The flat button grows by 2 on each side, so top 10 becomes 8 and right 100 becomes 102.
  EXPECT_EQ(button->GetLayoutRect().top, 8);
  EXPECT_EQ(button->GetLayoutRect().right, 102);
}

TEST_F(XiButtonTest, SettingTheTextTakesItsMnemonicIntoTheDefinition) {
  const XiHandle<XiButtonImp> button(new XiButtonImp(10, XiString("x"), XiRect()));
  button->SetText(XiString("Ca~ncel"));
  // The control gives back the text as it was set, while the definition holds the bare text and
  // the mnemonic apart. No 'n' comes before the marker, so the occurrence is 1.
  EXPECT_STREQ(button->GetText().GetText(), "Ca~ncel");
  EXPECT_STREQ(Def(*button)->text, "Cancel");
  EXPECT_EQ(Def(*button)->mnemonic, 'n');
  EXPECT_EQ(Def(*button)->mnemonic_instance, 1);
}

TEST_F(XiButtonTest, TheDefinitionSettersWriteTheirValues) {
  const XiHandle<XiButtonImp> button(new XiButtonImp(10, XiString("x"), XiRect(1, 2, 3, 4)));
  EXPECT_EQ(Def(*button)->button_type, 0);
  // A new button is its own tab stop: the stop's id is that of the button.
  EXPECT_EQ(Def(*button)->tab_cid, 10);
  button->SetDefault(true);
  button->SetCancel(true);
  button->SetChecked(true);
  button->SetIcon(7);
  button->SetDownIcon(8);
  button->SetNative(true);
  button->SetDrawOption(1);
  button->SetAlternateText(XiString("alt"));
  EXPECT_EQ(Def(*button)->default_button, 1);
  EXPECT_EQ(Def(*button)->cancel_button, 1);
  EXPECT_TRUE(button->IsChecked());
  EXPECT_EQ(Def(*button)->icon_rid, 7);
  EXPECT_EQ(Def(*button)->down_icon_rid, 8);
  // The native switch is kept as a drawing mode, 2 when on and 1 when off, as the last check
  // shows.
  EXPECT_EQ(Def(*button)->draw_mode, 2);
  // The draw option ends up in right_box and the alternate text in tooltip_text, so look for them
  // under those names in the definition.
  EXPECT_EQ(Def(*button)->right_box, 1);
  EXPECT_STREQ(Def(*button)->tooltip_text, "alt");
  button->SetNative(false);
  EXPECT_EQ(Def(*button)->draw_mode, 1);
}

TEST_F(XiButtonTest, ButtonsAreOfOneKindOnlyWithTypeStyleAndDrawOptionAlike) {
  const XiHandle<XiRadioButtonImp> a(new XiRadioButtonImp(1, XiString("a"), XiRect()));
  const XiHandle<XiRadioButtonImp> b(new XiRadioButtonImp(2, XiString("b"), XiRect()));
  const XiHandle<XiCheckBoxImp> c(new XiCheckBoxImp(3, XiString("c"), XiRect()));
  EXPECT_TRUE(a->IsSameKind(*b));
  EXPECT_FALSE(a->IsSameKind(*c));
  b->SetButtonLook(true);
  // The look changes the type code itself: a radio button becomes 5 with the button look and 3
  // with the bold style, and a check box becomes 4. Kinds are compared by that code, so two radio
  // buttons of different look are not alike.
  EXPECT_EQ(b->ButtonType(), 5);
  EXPECT_FALSE(a->IsSameKind(*b));
  a->SetBoldStyle(true);
  EXPECT_EQ(a->ButtonType(), 3);
  c->SetButtonLook(true);
  EXPECT_EQ(c->ButtonType(), 4);
}

TEST_F(XiButtonTest, ACheckBoxIsMeasuredFromOurOwnBoxMetrics) {
  const XiHandle<XiCheckBoxImp> box(new XiCheckBoxImp(4, XiString("Remember"), XiRect()));
  const XiFont font = box->GetFont();
  const int32_t text = XiFontTextWidth(font, "Remember", -1);
  const FontMetrics m = Metrics(font);
  box->CalcSize(XiHandle<XiWindowImp>());
  // The height is one text line plus 1, but at least 14. With ascent 12 and descent 4 it is 17,
  // and the box then takes (17 - 4) * 3 / 2 + 2 = 21 pixels beside the text, the half being cut
  // off by the integer division.
  const int32_t drawnHeight = std::max(m.ascent + m.descent + 1, 14);
  EXPECT_EQ(box->preferredHeight, drawnHeight);
  EXPECT_EQ(box->preferredWidth, text + ((drawnHeight - 4) * 3) / 2 + 2);

  box->SetNative(true);
  box->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(box->preferredHeight, std::max(m.ascent + m.descent + 1, 13));
  // The native box does not grow with the font: a fixed 16 and the width of one space are added to
  // the text.
  EXPECT_EQ(box->preferredWidth, text + XiFontTextWidth(font, " ", -1) + 16);
  EXPECT_EQ(box->minWidth, box->maxWidth);
}

TEST_F(XiButtonTest, ANativeRadioButtonHasTheNarrowerBox) {
  const XiHandle<XiRadioButtonImp> radio(new XiRadioButtonImp(4, XiString("One"), XiRect()));
  radio->SetNative(true);
  radio->CalcSize(XiHandle<XiWindowImp>());
  const XiFont font = radio->GetFont();
  const FontMetrics m = Metrics(font);
  // The same rule as for the native check box with smaller constants: 15 in place of 16 across,
  // and a least height of 12 in place of 13.
  EXPECT_EQ(radio->preferredWidth, XiFontTextWidth(font, "One", -1) + XiFontTextWidth(font, " ", -1) + 15);
  EXPECT_EQ(radio->preferredHeight, std::max(m.ascent + m.descent + 1, 12));
}

TEST_F(XiButtonTest, ACheckBoxCaptionTakesTheTextAndLeavesTheBoxWithout) {
  const XiHandle<XiButtonContainerImp> parent(new XiButtonContainerImp(20, XiRect(), 0));
  const XiHandle<XiCheckBoxImp> box(new XiCheckBoxImp(4, XiString("&Bold"), XiRect(0, 0, 10, 40)));
  box->CreateLabel(XiControl(parent.Get()));
  ASSERT_TRUE(box->GetCaption());
  // The text has moved to the caption, so the check box itself holds an empty one. The marker was
  // taken out on the way and became the caption's mnemonic.
  EXPECT_STREQ(Def(*box)->text, "");
  XI_OBJ_DEF* captionDef = box->GetCaption()->GetDefinition();
  const auto* text = static_cast<XI_TEXT_DEF*>(captionDef->v);
  EXPECT_STREQ(text->text, "Bold");
  EXPECT_EQ(text->mnemonic, 'B');
  // The two definitions point at each other, the caption at its button and the button at its
  // label.
  EXPECT_EQ(text->button_def, box->GetDefinition());
  EXPECT_EQ(Def(*box)->label_def, captionDef);
  box->SetText(XiString("Italic"));
  // Read through the pointer taken before the change, so the new text has to arrive in the same
  // caption definition.
  EXPECT_STREQ(text->text, "Italic");
  EXPECT_STREQ(Def(*box)->text, "");
}

TEST_F(XiButtonTest, ARadioButtonKeepsItsTextBesideItsCaption) {
  const XiHandle<XiButtonContainerImp> parent(new XiButtonContainerImp(20, XiRect(), 0));
  const XiHandle<XiRadioButtonImp> radio(new XiRadioButtonImp(4, XiString("Left"), XiRect(0, 0, 10, 40)));
  radio->CreateLabel(XiControl(parent.Get()));
  ASSERT_TRUE(radio->GetCaption());
  // Unlike the check box, the radio button does not empty its own text when it gets a caption.
  EXPECT_STREQ(Def(*radio)->text, "Left");
  // The caption is a control of its own, so the button has to pass the state on for the two to
  // agree.
  radio->SetAttribute(XI_ATR_ENABLED, false);
  EXPECT_FALSE(radio->GetCaption()->IsEnabled());
}

TEST_F(XiButtonTest, ContainerSettersWriteTheDefinitionAndPassStatesToTheButtons) {
  const XiHandle<XiButtonContainerImp> container(new XiButtonContainerImp(20, XiRect(0, 0, 40, 100), 0));
  container->SetOrientation(2);
  container->SetButtonWidth(30);
  container->SetButtonHeight(12);
  container->SetPacked(true);
  const auto* def = static_cast<XI_CONTAINER_DEF*>(container->GetDefinition()->v);
  EXPECT_EQ(def->orientation, 2);
  EXPECT_EQ(def->button_width, 30);
  EXPECT_EQ(def->button_height, 12);
  EXPECT_EQ(def->packed, 1);
  EXPECT_EQ(container->GetTabKind(), 1);
  const XiControl radio(new XiRadioButtonImp(21, XiString("a"), XiRect()));
  // The button joins before the states change, so the checks below show that the container passes
  // each change on to it.
  container->AddChild(radio);
  container->SetEnabled(false);
  EXPECT_FALSE(radio->IsEnabled());
  container->SetShown(false);
  EXPECT_FALSE(radio->IsShown());
}

TEST_F(XiButtonTest, ACheckBoxIsFoundByItsSecondaryId) {
  const XiHandle<XiCheckBoxImp> box(new XiCheckBoxImp(4, XiString("x"), XiRect()));
  box->SetSecondaryId(77);
  // The check box answers for the second id with itself; there is no separate part.
  EXPECT_EQ(box->FindPart(77).Get(), box.Get());
}

} // namespace
