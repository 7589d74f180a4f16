// The bold radio button's size rule: the text in the bold variant of the
// control's font, with the margins of each kind of size.
#include "framework/controls/XiButton.h"

#include "framework/control/XiDrawContext.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiFont.h"

#include <gtest/gtest.h>

namespace {

TEST(XiBoldRadioSizeTest, EachSizeTakesTheMarginsOfItsKind) {
  XiFrameworkTestHost host;
  const XiHandle<XiRadioButtonImp> radio(new XiRadioButtonImp(4, XiString("Choice"), XiRect()));
  radio->SetBoldStyle(true);
  radio->marginH[0] = 4;
  radio->marginH[1] = 1;
  radio->marginH[2] = 10;
  radio->marginV[0] = 2;
  radio->marginV[1] = 0;
  radio->marginV[2] = 5;
  radio->CalcSize(XiHandle<XiWindowImp>());
  const XiFont font = radio->GetFont();
  XiFont bold;
  XiFont::Get(&bold, font->GetFamily(), font->GetSize(), 1, font->IsItalic(), font->IsUnderline());
  const int32_t text = XiFontTextWidth(bold, "Choice", -1);
  int32_t leading = 0, ascent = 0, descent = 0;
  xi_font_metrics(bold, &leading, &ascent, &descent);
  ASSERT_GT(text, 0);
  EXPECT_EQ(radio->preferredWidth, text + 8 + 3);
  EXPECT_EQ(radio->minWidth, text + 2 + 3);
  EXPECT_EQ(radio->maxWidth, text + 20 + 3);
  EXPECT_EQ(radio->preferredHeight, ascent + descent + 4 + 4);
  EXPECT_EQ(radio->minHeight, ascent + descent + 0 + 4);
  EXPECT_EQ(radio->maxHeight, ascent + descent + 10 + 4);
}

} // namespace
