// Fields and forms before creation: the size rule in character widths and
// lines, whole lines in the layout, the field button, the buffer size and the
// definition setters.
#include "framework/controls/XiField.h"

#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinFonts.h"
#include "host/native/XinSystem.h"
#include "xi/XiDefs.h"
#include "xi/XiFont.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace xifieldtest {

namespace {

XI_FIELD_DEF* Def(const XiControlImp& control) {
  return static_cast<XI_FIELD_DEF*>(control.GetDefinition()->v);
}

class XiFieldTest : public ::testing::Test {
protected:
  XiHandle<XiFieldImp> Field() {
    return XiHandle<XiFieldImp>(new XiFieldImp(30, XiPoint(XinPoint{8, 16}), 80, 20));
  }
  static void Measure(const XiHandle<XiFieldImp>& field) { field->CalcSize(XiHandle<XiWindowImp>()); }
  static int32_t Average(XiFieldImp& field) {
    const XiFont font = field.GetFont();
    return XinFontAverageWidthGet(font ? font->GetNativeFont() : nullptr);
  }
  bool Raised(int32_t code) const {
    const auto& raised = XiFrameworkTestHost::Raised();
    return std::find(raised.begin(), raised.end(), code) != raised.end();
  }
  XiFrameworkTestHost host_;
};

TEST_F(XiFieldTest, ANewFieldIsOneCharacterWideAndOneLineHigh) {
  const auto field = Field();
  Measure(field);
  const int32_t average = Average(*field);
  ASSERT_GT(average, 0);
  // Frame style 1 is set at construction: 4 + 2.
  EXPECT_EQ(field->GetFrameAllowance(), 6);
  const int32_t preferred = average + 6;
  EXPECT_EQ(field->preferredWidth, preferred);
  EXPECT_EQ(field->minWidth, preferred / 2);
  EXPECT_EQ(field->maxWidth, preferred + preferred / 2);
  EXPECT_EQ(field->preferredHeight, field->GetLineHeight() + 6);
  EXPECT_EQ(field->maxHeight, field->GetLineHeight() + 6);
}

TEST_F(XiFieldTest, ANewFieldHasTheWindowBackAndTheDefaultTextColour) {
  // The back colour (and the focus back colour) is the system colour 1, the text colour the
  // native default: a field is not drawn as a black box.
  const auto field = Field();
  const XI_FIELD_DEF* def = Def(*field);
  EXPECT_EQ(def->color_1, XinColorSystemGet(1));
  EXPECT_EQ(def->color_6, XinColorSystemGet(1));
  EXPECT_EQ(def->color_2, static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(def->color_4, XinColorSystemGet(2));
}

TEST_F(XiFieldTest, CharacterCountsRowsAndPixelWidthsSetTheSizes) {
  const auto field = Field();
  field->SetFrameStyle(0);
  field->SetDefaultWidthChars(10);
  field->SetHeight(3);
  field->SetMaximumRows(0);
  Measure(field);
  const int32_t average = Average(*field);
  EXPECT_EQ(field->preferredWidth, 10 * average + 4);
  EXPECT_EQ(field->minWidth, 5 * average + 4);
  EXPECT_EQ(field->maxWidth, 15 * average + 4);
  EXPECT_EQ(field->preferredHeight, 3 * field->GetLineHeight() + 4);
  EXPECT_EQ(field->minHeight, field->GetLineHeight() + 4);
  EXPECT_EQ(field->maxHeight, 0);

  field->SetPixelWidth(100);
  field->SetMinimumPixelWidth(50);
  field->SetMaximumPixelWidth(200);
  Measure(field);
  EXPECT_EQ(field->preferredWidth, 104);
  EXPECT_EQ(field->minWidth, 54);
  EXPECT_EQ(field->maxWidth, 204);
  EXPECT_EQ(Def(*field)->pixel_width, 100);
}

TEST_F(XiFieldTest, TheLayoutKeepsWholeLinesByTheVerticalAlignment) {
  const auto field = Field();
  field->SetFrameStyle(0);
  field->SetMaximumRows(0);
  Measure(field);
  const int32_t line = field->GetLineHeight();
  ASSERT_GT(line, 0);
  const int32_t offered = 2 * line + 4 + line - 3;
  const int32_t kept = 2 * line + 4;
  struct Case {
    int32_t anchor, top;
  };
  for (const Case c : {Case{0, 0}, Case{1, offered - kept}, Case{2, (offered - kept) / 2}}) {
    field->SetVerticalAnchor(c.anchor);
    field->Layout(XiRect(0, 0, offered, 100), false);
    EXPECT_EQ(field->GetLayoutRect().top, c.top) << c.anchor;
    EXPECT_EQ(field->GetLayoutRect().Height(), kept) << c.anchor;
  }
}

TEST_F(XiFieldTest, AButtonBesideTheFieldTakesItsWidthAndGapFromTheRight) {
  const auto field = Field();
  Measure(field);
  const int32_t plain = field->preferredWidth;
  field->SetButton(2);
  field->SetButtonInside(false);
  field->SetButtonWidth(16);
  field->SetButtonGap(4);
  Measure(field);
  EXPECT_EQ(field->preferredWidth, plain + 19);
  field->maxWidth = 0;
  field->Layout(XiRect(0, 0, field->preferredHeight, 200), false);
  EXPECT_EQ(field->GetLayoutRect().right, 200 - 19);
  EXPECT_EQ(field->GetButtonIcon(), 1026);
  EXPECT_FALSE(field->HasButtonSecondFlag());
}

TEST_F(XiFieldTest, AButtonInsideWithoutAWidthIsOneLineWide) {
  const auto field = Field();
  Measure(field);
  const int32_t plain = field->preferredWidth;
  field->SetButton(1);
  field->SetButtonInside(true);
  Measure(field);
  EXPECT_EQ(Def(*field)->button_width, field->GetLineHeight());
  EXPECT_EQ(field->preferredWidth, plain + field->GetLineHeight());
  EXPECT_TRUE(field->HasButtonSecondFlag());
}

TEST_F(XiFieldTest, BufferSizesOutOfRangeWarnAndAreClamped) {
  const auto field = Field();
  field->SetBufferSize(0);
  EXPECT_TRUE(Raised(18245));
  EXPECT_EQ(field->GetRequestedBufferSize(), 1);
  EXPECT_EQ(Def(*field)->buffer_size, 2);
  field->SetBufferSize(40000);
  EXPECT_EQ(field->GetRequestedBufferSize(), 32766);
  EXPECT_EQ(Def(*field)->buffer_size, 32767);
  field->SetBufferSize(50);
  EXPECT_EQ(Def(*field)->buffer_size, 51);
}

TEST_F(XiFieldTest, SetWidthClearsTheRectangleOfAOneLineField) {
  const auto field = Field();
  field->SetHeight(8);
  EXPECT_EQ(Def(*field)->field_rect.bottom, 8 + 8);
  field->SetWidth(120);
  EXPECT_EQ(Def(*field)->width, 120);
  EXPECT_EQ(Def(*field)->field_rect.bottom, 0);
  EXPECT_EQ(Def(*field)->field_rect.right, 0);
  field->SetHeight(24);
  field->SetWidth(60);
  EXPECT_EQ(Def(*field)->field_rect.top, 8);
  EXPECT_EQ(Def(*field)->field_rect.bottom, 8 + 24);
  EXPECT_EQ(Def(*field)->field_rect.right, 16 + 60);
}

TEST_F(XiFieldTest, SelectionsRefuseBeforeCreationAndTheSecondaryIdFindsTheField) {
  const auto field = Field();
  int32_t start = 0, end = 0;
  EXPECT_FALSE(field->GetSelection(start, end));
  EXPECT_TRUE(Raised(18140));
  field->SetSelection(0, 1);
  EXPECT_TRUE(Raised(18145));
  field->SetSecondaryId(99);
  EXPECT_EQ(field->FindPart(99).Get(), field.Get());
}

TEST_F(XiFieldTest, AFormSetsTheBufferSizeOfItsFieldsAndIsAContainerStop) {
  const XiHandle<XiFormImp> form(new XiFormImp(40));
  const auto field = Field();
  form->AddChild(XiControl(field.Get()));
  form->SetBufferSize(10);
  EXPECT_EQ(field->GetRequestedBufferSize(), 10);
  EXPECT_EQ(form->GetTabKind(), 1);
  form->SetShown(false);
  EXPECT_FALSE(field->IsShown());
}

} // namespace

}  // namespace xifieldtest
