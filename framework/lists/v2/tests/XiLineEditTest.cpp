// The in-place line editor over a created window: caret moves and the
// selection with Left, Right and Shift, ignored keys, typing that inserts at
// the caret and replaces exactly the selection, activation and drawing with
// the selection's colours by pixel.
#include "framework/lists/v2/XiLineEdit.h"

#include "framework/control/XiDrawContext.h"
#include "framework/lists/v2/tests/XiListV2TestSupport.h"

#include <gtest/gtest.h>

namespace XiLineEditTest {

// Drives one line editor directly with key events over a created window and reads back its text,
// caret, selection and pixels. Each test starts from the text "abcdef" with the caret at 0 and
// nothing selected, so the expected positions can be counted from there. Rectangles are given as
// top, left, bottom, right, while pixels are read as horizontal, then vertical.
const XiRect kEditRect(20, 20, 40, 200);

class XiLineEditTest : public XiListV2Test {
protected:
  // The window must exist before the editor is built on its handle. The two colours share no
  // channel, so a pixel shows at once whether they were swapped.
  void SetUp() override {
    MakeWindow();
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
    XiFont::GetDefault(&font_);
    editor_ = XiLineEdit(new XiLineEditImp(XiHandle<XiWindowImp>(window_.Get()), kEditRect, font_));
    editor_->SetText("abcdef");
    editor_->SetTextColor(XiColor(0x0000FFu));
    editor_->SetBackColor(XiColor(0xFFFF00u));
  }
  // KeyPressed is expected to give false for each key, whether it moved the caret, typed a
  // character or was ignored.
  void Press(int32_t code, bool shift = false, int32_t times = 1) {
    for (int32_t i = 0; i < times; ++i)
      EXPECT_FALSE(editor_->KeyPressed(Key(code, shift)));
  }
  // With nothing selected both ends read -1, not an empty range at the caret.
  void ExpectSelection(int32_t start, int32_t end) {
    EXPECT_EQ(editor_->GetSelectionStart(), start);
    EXPECT_EQ(editor_->GetSelectionEnd(), end);
  }

  XiFont font_;
  XiLineEdit editor_;
};

// Two steps select 0 to 2 from the anchor 0. One step back leaves 0 to 1, and the next brings the
// caret onto the anchor, which drops both selection and anchor.
TEST_F(XiLineEditTest, ShiftRightSelectsFromTheAnchorAndShiftLeftShrinksThenClears) {
  Press(XinKeyRight, true, 2);
  ExpectSelection(0, 2);
  EXPECT_EQ(editor_->GetAnchor(), 0);
  Press(XinKeyLeft, true);
  ExpectSelection(0, 1);
  Press(XinKeyLeft, true);
  ExpectSelection(-1, -1);
  EXPECT_EQ(editor_->GetAnchor(), -1);
  EXPECT_EQ(editor_->GetCaret(), 0);
}

TEST_F(XiLineEditTest, RightAtTheEndDoesNothingUnlessThereIsASelection) {
  Press(XinKeyRight, false, 6);
  EXPECT_EQ(editor_->GetCaret(), 6);
  const int32_t offset = editor_->GetCaretOffset();
  EXPECT_GT(offset, 0);
  Press(XinKeyRight);
  EXPECT_EQ(editor_->GetCaret(), 6);
  EXPECT_EQ(editor_->GetCaretOffset(), offset);
  // Selecting backwards from 6 still reports the lower end first. The plain Right then goes to the
  // selection's end, 6, not one step on from 4 to 5.
  Press(XinKeyLeft, true, 2);
  ExpectSelection(4, 6);
  Press(XinKeyRight);
  EXPECT_EQ(editor_->GetCaret(), 6);
  ExpectSelection(-1, -1);
}

// The caret stands at 4 after selecting, so a plain Left jumps to 2 instead of stepping to 3. Five
// more presses from 2 stop at 0.
TEST_F(XiLineEditTest, LeftWithASelectionPutsTheCaretAtItsStart) {
  Press(XinKeyRight, false, 2);
  Press(XinKeyRight, true, 2);
  ExpectSelection(2, 4);
  Press(XinKeyLeft);
  EXPECT_EQ(editor_->GetCaret(), 2);
  ExpectSelection(-1, -1);
  Press(XinKeyLeft, false, 5);
  EXPECT_EQ(editor_->GetCaret(), 0);
  EXPECT_EQ(editor_->GetCaretOffset(), 0);
}

TEST_F(XiLineEditTest, KeysThatAreNotPrintableAreIgnored) {
  for (int32_t code : {int32_t(XinKeyUp), int32_t(XinKeyDown), int32_t(XinKeyDelete), int32_t(XinKeyBackspace), 200, 31})
    Press(code);
  EXPECT_STREQ(editor_->GetText().GetText(), "abcdef");
  EXPECT_EQ(editor_->GetCaret(), 0);
}

TEST_F(XiLineEditTest, TypingInsertsAtTheCaretAndReplacesExactlyTheSelection) {
  Press('x');
  EXPECT_STREQ(editor_->GetText().GetText(), "xabcdef");
  EXPECT_EQ(editor_->GetCaret(), 1);
  Press(XinKeyRight, false, 1);
  // In "xabcdef" the range 2 to 4 covers "bc", so typing leaves "xa", "Y" and "def", with the
  // caret behind the new letter at 3.
  Press(XinKeyRight, true, 2);
  ExpectSelection(2, 4);
  Press('Y');
  EXPECT_STREQ(editor_->GetText().GetText(), "xaYdef");
  EXPECT_EQ(editor_->GetCaret(), 3);
  ExpectSelection(-1, -1);
  EXPECT_EQ(editor_->GetCaretOffset(), XiFontTextWidth(font_, "xaY", 3));
}

TEST_F(XiLineEditTest, SelectAllThenTypingReplacesTheWholeText) {
  editor_->SelectAll();
  ExpectSelection(0, 6);
  EXPECT_EQ(editor_->GetCaret(), 0) << "the caret stays where it was";
  Press('z');
  EXPECT_STREQ(editor_->GetText().GetText(), "z");
  EXPECT_EQ(editor_->GetCaret(), 1);
}

TEST_F(XiLineEditTest, ActivationPutsTheCaretUpAndDeactivationTakesItDown) {
  EXPECT_TRUE(editor_->Activate());
  EXPECT_TRUE(editor_->IsActive());
  EXPECT_TRUE(editor_->IsCaretShown());
  EXPECT_TRUE(editor_->Deactivate());
  EXPECT_FALSE(editor_->IsActive());
  EXPECT_FALSE(editor_->IsCaretShown());
  // The editor is already inactive here, and mouse events still report true.
  XiMouseEvent mouse;
  EXPECT_TRUE(editor_->OnMouseDown(mouse));
  EXPECT_TRUE(editor_->OnMouseMove(mouse));
}

TEST_F(XiLineEditTest, ASelectionFromTheFirstCharacterIsDrawnWithTheColoursSwapped) {
  // Underscores leave the upper part of their cells empty, so pixel (21, 21) shows the background
  // and not a glyph.
  editor_->SetText("___");
  XIDC* dc = WhiteSurface();
  ASSERT_NE(dc, nullptr);
  editor_->Draw();
  EXPECT_EQ(Pixel(dc, 21, 21), 0xFFFF00u) << "unselected: the back colour behind the text";
  EXPECT_EQ(Pixel(dc, 190, 30), 0xFFFF00u);
  EXPECT_EQ(Pixel(dc, 10, 10), 0xFFFFFFu) << "nothing outside the rectangle";
  // No Draw follows: SelectAll itself must repaint for the next pixels to change.
  editor_->SelectAll();
  EXPECT_EQ(Pixel(dc, 21, 21), 0x0000FFu) << "selected: the text colour behind the text";
  EXPECT_EQ(Pixel(dc, 190, 30), 0xFFFF00u) << "the rest of the rectangle keeps the back colour";
}

} // namespace XiLineEditTest
