// The simple controls: mnemonic markers, texts, space holders, rectangles
// framing a content control, and lines.
#include "framework/controls/XiLine.h"
#include "framework/controls/XiRectangle.h"
#include "framework/controls/XiText.h"

#include "framework/control/XiBitmap.h"
#include "framework/controls/XiButton.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinBitmaps.h"
#include "xi/XiBitmap.h"
#include "xi/XiDefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct MnemonicCase {
  const char* text;
  bool found;
  char character;
  int16_t occurrence;
  const char* rest;
};

const MnemonicCase kMnemonicCases[] = {
    {"Ne~xt", true, 'x', 1, "Next"},
    {"Fi~le", true, 'l', 1, "File"},
    {"Lo~ol", true, 'o', 2, "Lool"},
    {"End~", false, 0, 0, "End~"},
    {"A&b~c", true, 'c', 1, "A&bc"},
    {"~Open ~now", true, 'O', 1, "Open ~now"},
    {"Save &as", true, 'a', 2, "Save as"},
    {"plain", false, 0, 0, "plain"},
};

class ParseMnemonicTest : public ::testing::TestWithParam<MnemonicCase> {};

TEST_P(ParseMnemonicTest, FindsTheFirstMarkerAndCountsTheOccurrence) {
  const MnemonicCase& c = GetParam();
  std::string text = c.text;
  char character = 0;
  int16_t occurrence = 0;
  EXPECT_EQ(ParseMnemonic(text, character, occurrence), c.found);
  EXPECT_EQ(text, c.rest);
  if (c.found) {
    EXPECT_EQ(character, c.character);
    EXPECT_EQ(occurrence, c.occurrence);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseMnemonicTest, ::testing::ValuesIn(kMnemonicCases));

//! A black picture of the size, as a framework bitmap over a native one.
XiBitmap Picture(int32_t width, int32_t height) {
  const int32_t row = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> dib(40 + static_cast<size_t>(row * height), 0);
  const int32_t header[] = {40, width, height};
  std::memcpy(dib.data(), header, sizeof header);
  dib[12] = 1;  // planes
  dib[14] = 24; // bits per pixel
  XI_BITMAP* record = xi_bitmap_create(nullptr, nullptr, 0, 0);
  record->bitmap = XinBitmapFromDib(0, dib.data());
  const XiBitmap bitmap(new XiBitmapImp(record));
  xi_bitmap_destroy(record);
  return bitmap;
}

class XiSimpleControlsTest : public ::testing::Test {
protected:
  XiFrameworkTestHost host_;
};

TEST_F(XiSimpleControlsTest, AnEmptyTextIsStillOnePixelWide) {
  const XiHandle<XiTextImp> text(new XiTextImp(1, XiRect(), ""));
  text->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(text->preferredWidth, 1);
  EXPECT_EQ(text->maxWidth, 1);
  EXPECT_GT(text->preferredHeight, 2);
}

TEST_F(XiSimpleControlsTest, MnemonicParsingIsOnlyOnWhenEnabled) {
  const XiHandle<XiTextImp> plain(new XiTextImp(1, XiRect(), ""));
  plain->SetText(XiString("Fish & chips"));
  const auto* plainDef = static_cast<XI_TEXT_DEF*>(plain->GetDefinition()->v);
  EXPECT_STREQ(plainDef->text, "Fish & chips");
  EXPECT_EQ(plainDef->mnemonic, 0);

  const XiHandle<XiTextImp> label(new XiTextImp(2, XiRect(), ""));
  label->EnableMnemonic();
  label->SetText(XiString("&Name"));
  const auto* labelDef = static_cast<XI_TEXT_DEF*>(label->GetDefinition()->v);
  EXPECT_STREQ(labelDef->text, "Name");
  EXPECT_EQ(labelDef->mnemonic, 'N');
  EXPECT_EQ(labelDef->mnemonic_instance, 1);
  EXPECT_STREQ(label->GetText().GetText(), "&Name");
}

TEST_F(XiSimpleControlsTest, ASpaceHolderIsOnePixelAndKeepsNoRectangle) {
  const XiHandle<XiSpaceHolderImp> space(new XiSpaceHolderImp(3));
  space->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(space->preferredWidth, 1);
  EXPECT_EQ(space->maxHeight, 1);
  space->Layout(XiRect(0, 0, 50, 50), false);
  EXPECT_TRUE(space->GetLayoutRect().IsAllZero());
}

TEST_F(XiSimpleControlsTest, ARectangleWithoutContentIsItsFramePlusOne) {
  const XiHandle<XiRectangleImp> rect(new XiRectangleImp(4, XiRect()));
  rect->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(rect->preferredWidth, 3);
  EXPECT_EQ(rect->maxHeight, 3);
  rect->SetStyle(9);
  EXPECT_EQ(rect->Style(), 1) << "styles out of range change nothing";
  rect->SetStyleFlag(false);
  EXPECT_EQ(rect->Style(), 2);
}

TEST_F(XiSimpleControlsTest, ABitmapRaisesEverySizeOfARectangleAndSizesAButton) {
  const XiBitmap picture = Picture(32, 20);
  const XiHandle<XiRectangleImp> rect(new XiRectangleImp(4, XiRect()));
  rect->SetBitmap(picture);
  rect->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(rect->preferredWidth, 34);
  EXPECT_EQ(rect->minHeight, 22);
  EXPECT_EQ(rect->maxWidth, 34) << "a maximum that is not 0 is raised as well";
  EXPECT_EQ(rect->maxHeight, 22);

  const XiHandle<XiButtonImp> button(new XiButtonImp(5, XiString("Picture"), XiRect()));
  button->SetBitmap(picture);
  button->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(button->preferredWidth, 32 + 6);
  EXPECT_EQ(button->maxHeight, 20 + 6);
  button->Layout(XiRect(10, 10, 36, 48), false);
  EXPECT_EQ(button->GetLayoutRect().top, 8) << "a button with a picture grows by 2 on every side";
}

TEST_F(XiSimpleControlsTest, AStyleThreeRectanglePlacesItsContentSixPixelsIn) {
  const XiHandle<XiRectangleImp> rect(new XiRectangleImp(4, XiRect()));
  rect->SetStyle(3);
  const XiHandle<XiSpaceHolderImp> content(new XiSpaceHolderImp(5));
  content->preferredWidth = 100;
  rect->SetContent(XiControl(content.Get()));
  rect->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(rect->preferredWidth, 100 + 4 + 8);
  EXPECT_EQ(rect->maxHeight, 1 + 4 + 8);

  const XiHandle<XiLineImp> line(new XiLineImp(6, XiPoint(), XiPoint()));
  line->SetVertical(1);
  rect->SetContent(XiControl(line.Get()));
  EXPECT_TRUE(line->IsInBox());
  rect->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(rect->preferredWidth, 2 + 4 + 8);
  EXPECT_EQ(rect->maxHeight, 0) << "an unlimited content leaves the rectangle unlimited";
  rect->Layout(XiRect(0, 0, 60, 40), false);
  EXPECT_EQ(line->GetLayoutRect().top, 6);
  EXPECT_EQ(line->GetLayoutRect().left, 6);
  EXPECT_EQ(line->GetLayoutRect().bottom, 54);
}

TEST_F(XiSimpleControlsTest, AVerticalLineLiesOnTheLeftEdge) {
  const XiHandle<XiLineImp> line(new XiLineImp(6, XiPoint(), XiPoint()));
  line->SetVertical(1);
  line->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(line->preferredWidth, 2);
  EXPECT_EQ(line->maxHeight, 0);
  line->Layout(XiRect(10, 20, 60, 30), false);
  EXPECT_EQ(line->GetLayoutRect().left, 20);
  EXPECT_EQ(line->GetLayoutRect().right, 20);
  EXPECT_EQ(line->GetLayoutRect().Height(), 50);
  line->SetLineOption(false);
  EXPECT_EQ(static_cast<XI_LINE_DEF*>(line->GetDefinition()->v)->well, 0);
}

} // namespace
