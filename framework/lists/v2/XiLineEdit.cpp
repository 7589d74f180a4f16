/*
 * Edits one line of text inside a rectangle of a window and paints both text and caret itself.
 * KeyPressed moves the caret, stretches or drops the selection, or puts a character in. These
 * steps share the caret index with its pixel offset, and an anchor with a range whose end index is
 * not part of it; -1 stands for no selection. The caret reaches the screen only while the editor
 * is active.
 */
#include "framework/lists/v2/XiLineEdit.h"

#include "framework/app/XiWindow.h"
#include "framework/lists/v2/XiListV2Draw.h"
#include "host/native/XinFocus.h"

#include <algorithm>
#include <string>
#include <utility>

XI_DEFINE_IDENTITY(XiLineEditImp)

namespace {

constexpr int32_t kFirstPrintable = 32;
constexpr int32_t kLastPrintable = 126;

} // namespace

XiLineEditImp::XiLineEditImp(const XiHandle<XiWindowImp>& window, const XiRect& rect, const XiFont& font)
    : rect_(rect), font_(font), window_(window.Get()) {}

int32_t XiLineEditImp::PrefixWidth(int32_t characters) const {
  const int32_t shown = std::min(characters, text_.GetLength());
  return shown > 0 ? XiFontTextWidth(font_, text_.GetText(), shown) : 0;
}

// The caret.

void XiLineEditImp::ShowCaret() {
  // Worked out on first use and then kept, from ascent and descent without the leading.
  if (caretHeight_ == 0 && font_) {
    int32_t leading = 0, ascent = 0, descent = 0;
    font_->GetMetrics(&leading, &ascent, &descent);
    caretHeight_ = ascent + descent;
  }
  if (caretShown_)
    HideCaret();
  caretShown_ = 1;
  if (!active_)
    return;
  XiDrawContext context;
  context.InitFromObject(window_);
  XinWindow* native = context.GetNativeWindow();
  if (!native)
    return;
  const XiRect clip = context.ToWindow(rect_);
  XinWindowCaretOn(native, clip.left + caretOffset_, clip.top + caretHeight_, caretHeight_, 1, &clip);
}

void XiLineEditImp::HideCaret() {
  if (!caretShown_ || !active_)
    return;
  caretShown_ = 0;
  XiDrawContext context;
  context.InitFromObject(window_);
  if (XinWindow* native = context.GetNativeWindow())
    XinWindowCaretOff(native);
}

void XiLineEditImp::MoveCaret(int32_t index) {
  if (index == caret_)
    return;
  caret_ = index;
  caretOffset_ = PrefixWidth(index);
}

bool XiLineEditImp::Activate() {
  active_ = 1;
  ShowCaret();
  return true;
}

bool XiLineEditImp::Deactivate() {
  // Has to come before active_ is cleared, because HideCaret does nothing for an inactive editor
  // and the caret would stay on the screen.
  HideCaret();
  active_ = 0;
  return true;
}

// The selection.

void XiLineEditImp::SelectToward(int32_t index, int32_t proposedAnchor) {
  // The proposed anchor counts only when no selection exists; later calls keep the first one.
  // Shift+Right from caret 2 gives anchor 2 and the range 2 to 3; Shift+Left then returns to index
  // 2, meets the anchor and clears the selection.
  if (anchor_ == -1) {
    if (proposedAnchor == index)
      return;
    anchor_ = proposedAnchor;
  }
  if (index == anchor_) {
    ClearSelection();
    return;
  }
  selectionStart_ = std::min(index, anchor_);
  selectionEnd_ = std::max(index, anchor_);
  Repaint();
}

void XiLineEditImp::ClearSelection() {
  if (!HasSelection())
    return;
  anchor_ = selectionStart_ = selectionEnd_ = -1;
  Repaint();
}

void XiLineEditImp::SelectAll() {
  // Drops the old anchor so that the proposed 0 is taken. With empty text both ends are 0 and
  // nothing gets selected.
  ClearSelection();
  SelectToward(text_.GetLength(), 0);
}

// Keys.

bool XiLineEditImp::KeyPressed(const XiCharEvent& event) {
  const bool shift = event.shift != 0;
  if (event.code == XinKeyRight)
    KeyRight(shift);
  else if (event.code == XinKeyLeft)
    KeyLeft(shift);
  else if (event.code >= kFirstPrintable && event.code <= kLastPrintable)
    Type(char(event.code));
  return false;
}

void XiLineEditImp::KeyRight(bool shift) {
  if (caret_ >= text_.GetLength() && (shift || !HasSelection()))
    return;
  const int32_t old = caret_;
  // Without Shift, an existing selection collapses to its end and the caret does not go one
  // further.
  MoveCaret(!shift && HasSelection() ? selectionEnd_ : caret_ + 1);
  if (shift)
    SelectToward(caret_, old);
  else
    ClearSelection();
  ShowCaret();
}

void XiLineEditImp::KeyLeft(bool shift) {
  if (caret_ == 0 && (shift || !HasSelection()))
    return;
  const int32_t old = caret_;
  MoveCaret(!shift && HasSelection() ? selectionStart_ : caret_ - 1);
  if (shift)
    SelectToward(caret_, old);
  else
    ClearSelection();
  ShowCaret();
}

void XiLineEditImp::Type(char character) {
  std::string text(text_.GetText(), size_t(text_.GetLength()));
  if (HasSelection()) {
    // SetText can shorten the text without touching the selection, so both ends are cut to the
    // present length.
    const size_t start = size_t(std::min(selectionStart_, int32_t(text.size())));
    const size_t end = size_t(std::min(selectionEnd_, int32_t(text.size())));
    text.erase(start, end - start);
    caret_ = int32_t(start);
    anchor_ = selectionStart_ = selectionEnd_ = -1;
  }
  const size_t at = std::min(size_t(std::max(caret_, 0)), text.size());
  text.insert(at, 1, character);
  text_ = XiString(text.c_str());
  // Set directly and not through MoveCaret, which skips an unchanged index, whereas here the text
  // before the caret may differ and the offset has to be measured again. Typing x over the range 1
  // to 3 of "abcd" gives "axd" and caret 2.
  caret_ = int32_t(at) + 1;
  caretOffset_ = PrefixWidth(caret_);
  Repaint();
}

// Painting.

void XiLineEditImp::Repaint() {
  Draw();
}

void XiLineEditImp::Draw() {
  XiDrawContext context;
  context.InitFromObject(window_);
  if (!context.GetNativeWindow())
    return;
  const XiRect remembered = context.GetClipRect();
  if (!remembered.IsAllZero()) {
    const XiRect common = rect_.Intersect(remembered);
    if (common.Width() <= 0 || common.Height() <= 0)
      return;
  }
  context.SetFont(font_);
  // Takes the caret down before the background is filled; ShowCaret at the end puts it back over
  // the new text.
  HideCaret();
  XiColor text = textColor_, back = backColor_;
  if (HasSelection() && firstShown_ >= selectionStart_ && firstShown_ < selectionEnd_)
    std::swap(text, back);
  context.SetTextForeColor(text);
  context.SetTextBackColor(back);
  context.SetTextOpaque(true);
  xilistv2::Fill(context, rect_, backColor_);
  const int32_t length = text_.GetLength() - std::min(firstShown_, text_.GetLength());
  if (length > 0)
    context.DrawTextInRect(font_, rect_, XiDrawContext::kLeft, 0, text_.GetText() + firstShown_, length);
  context.SetClipRect(remembered);
  ShowCaret();
}
