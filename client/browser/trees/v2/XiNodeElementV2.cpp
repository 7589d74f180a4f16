#include "client/browser/trees/v2/XiNodeElementV2.h"

#include "client/browser/trees/v2/XiBrTreeDisplayNode.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "host/native/XinSystem.h"

XI_DEFINE_IDENTITY(XiNodeElementV2Imp)
XI_DEFINE_IDENTITY(XiNodeTextElementV2Imp)
XI_DEFINE_IDENTITY(XiNodeExpandBoxElementV2Imp)
XI_DEFINE_IDENTITY(XiNodeBitmapElementV2Imp)
XI_DEFINE_IDENTITY(XiNodeButtonElementV2Imp)

namespace {

// System colours of the platform layer.
constexpr int32_t kButtonFace = 2;
constexpr int32_t kButtonHighlight = 3;
constexpr int32_t kButtonShadow = 4;
constexpr int32_t kGreyText = 6;

XiColor SystemColor(int32_t index) { return XiColor(static_cast<uint32_t>(XinColorSystemGet(index))); }

XiPoint Point(int32_t h, int32_t v) {
  XiPoint point;
  point.Init(h, v);
  return point;
}

void SolidPen(XiDrawContext& dc, XiColor color, int16_t width) {
  XiPen pen;
  pen.Init(color, 1, width);
  dc.SetPen(pen);
}

void HollowBrush(XiDrawContext& dc, XiColor color) {
  XiBrush brush;
  brush.Init(color, 0);
  dc.SetBrush(brush);
}

void Line(XiDrawContext& dc, int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
  dc.DrawLine(Point(h1, v1), Point(h2, v2), 0);
}

//! Leading + ascent and the whole height of the font.
void FontHeights(const XiFont& font, int32_t& aboveBaseline, int32_t& height) {
  int32_t leading = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  if (font)
    font->GetMetrics(&leading, &ascent, &descent);
  aboveBaseline = leading + ascent;
  height = leading + ascent + descent;
}

int32_t WidthOf(const XiFont& font, const XiString& text) {
  return font ? std::max(0, XiFontTextWidth(font, text.GetText(), -1)) : 0;
}

} // namespace

// ---- the base

bool XiNodeElementV2Imp::MouseUp(XiBrTreeDisplayNodeImp*, const XiPoint&) { return false; }

bool XiNodeElementV2Imp::MouseDown() { return false; }

bool XiNodeElementV2Imp::DoubleClick() { return false; }

bool XiNodeElementV2Imp::SetPressed(bool) { return false; }

XiBrTreeV2Imp* XiNodeElementV2Imp::Tree() const { return owner_ ? owner_->GetNode()->GetTree() : nullptr; }

// ---- the text

XiNodeTextElementV2Imp::XiNodeTextElementV2Imp(XiBrTreeDisplayNodeImp* owner, XiBrTreeScriptNodeV2Imp& node)
    : XiNodeElementV2Imp(owner), text_(node.GetText()), font_(node.GetFont()), foreColor_(node.GetTextColor()),
      backColor_(node.GetBackColor()) {}

void XiNodeTextElementV2Imp::Measure(XiDrawContext& dc) {
  dc.SetFont(font_);
  int32_t height = 0;
  FontHeights(font_, baseline_, height);
  SetSize(WidthOf(font_, text_), height);
}

void XiNodeTextElementV2Imp::SetText(const XiString& text) {
  text_ = text;
  if (GetWidth() == -1)
    return;
  XiDrawContext dc;
  Measure(dc);
}

void XiNodeTextElementV2Imp::Draw(XiDrawContext& dc, const XiPoint& origin) {
  dc.SetTextOpaque(true);
  if (selected_) {
    dc.SetTextForeColor(backColor_);
    dc.SetTextBackColor(foreColor_);
  } else {
    dc.SetTextBackColor(backColor_);
    dc.SetTextForeColor(greyed_ ? SystemColor(kGreyText) : foreColor_);
  }
  dc.SetFont(font_);
  dc.DrawText(font_, Point(origin.h, origin.v + baseline_), text_.GetText(), -1);
}

bool XiNodeTextElementV2Imp::MouseDown() {
  XiBrTreeV2Imp* tree = Tree();
  if (tree && tree->GetTextClickToggles() && GetOwner())
    GetOwner()->SetExpanded(!GetOwner()->IsExpanded(), true);
  if (tree)
    tree->SetCapturedElement(XiNodeElementV2(this));
  pressed_ = 1;
  return false;
}

bool XiNodeTextElementV2Imp::MouseUp(XiBrTreeDisplayNodeImp* row, const XiPoint&) {
  const bool run = pressed_ && row && row == GetOwner();
  pressed_ = 0;
  if (run)
    (void)row->RunTextClick();
  return false;
}

// ---- the expand box

XiNodeExpandBoxElementV2Imp::XiNodeExpandBoxElementV2Imp(XiBrTreeDisplayNodeImp* owner) : XiNodeElementV2Imp(owner) {
  SetSize(kWidth, kHeight);
}

void XiNodeExpandBoxElementV2Imp::Draw(XiDrawContext& dc, const XiPoint& origin) {
  const int32_t h = origin.h + 1;
  const int32_t v = origin.v + 1;
  const int32_t middle = v + 4;
  HollowBrush(dc, XiColor(0u));
  XiBrTreeV2Imp* tree = Tree();
  XiColor color(XiColor::kDefault);
  if (tree && GetOwner() && GetOwner()->IsFocused())
    color = tree->GetFocusBoxColor();
  else if (tree && disabled_)
    color = tree->GetDisabledBoxColor();
  else if (tree)
    color = tree->GetLineColor();
  SolidPen(dc, color, 1);
  if (!ShowsBox()) {
    Line(dc, h + 5, middle, h + 12, middle);
    return;
  }
  dc.Draw3dRect(XiRect(v, h, v + 9, h + 9), 0, color);
  Line(dc, h + 2, middle, h + 7, middle);
  if (!expanded_)
    Line(dc, h + 4, middle - 2, h + 4, middle + 3);
  Line(dc, h + 9, middle, h + 12, middle);
}

bool XiNodeExpandBoxElementV2Imp::MouseDown() {
  if (!hasChildren_ || !GetOwner())
    return false;
  GetOwner()->SetExpanded(!expanded_, true);
  return true;
}

void XiNodeExpandBoxElementV2Imp::DrawConnectors(XiDrawContext& dc, int32_t x, int32_t top, int32_t innerHeight,
                                                 bool lineBelow, bool lineFromAbove, XiColor color) const {
  if (!lineFromAbove && !lineBelow)
    return;
  SolidPen(dc, color, 1);
  const int32_t h = x + 5;
  if (!ShowsBox()) {
    const int32_t from = lineFromAbove ? top - 2 : top + 1 + (innerHeight - kHeight + 8) / 2;
    const int32_t to = lineBelow ? top + 4 + innerHeight : top + 2 + (innerHeight - kHeight + 8) / 2;
    Line(dc, h, from, h, to);
    return;
  }
  if (lineFromAbove)
    Line(dc, h, top - 2, h, top + 2 + (innerHeight - kHeight - 1) / 2);
  if (lineBelow)
    Line(dc, h, top + 9 + (innerHeight - kHeight - 1) / 2, h, top + 3 + innerHeight);
}

// ---- the bitmap

void XiNodeBitmapElementV2Imp::Measure(XiDrawContext&) {
  if (!bitmap_) {
    SetSize(0, 0);
    return;
  }
  SetSize(bitmap_->GetWidth(), bitmap_->GetHeight());
}

void XiNodeBitmapElementV2Imp::Draw(XiDrawContext& dc, const XiPoint& origin) {
  if (!bitmap_)
    return;
  dc.DrawBitmap(bitmap_, XiRect(origin.v, origin.h, origin.v + GetHeight(), origin.h + GetWidth()));
}

bool XiNodeBitmapElementV2Imp::SetBitmap(const XiBitmap& bitmap) {
  if (bitmap.Get() == bitmap_.Get())
    return false;
  bitmap_ = bitmap;
  XiDrawContext dc;
  Measure(dc);
  return true;
}

// ---- the button

// The caption draws in the node's button font (its own font when the button block names one) so that it is used.
XiNodeButtonElementV2Imp::XiNodeButtonElementV2Imp(XiBrTreeDisplayNodeImp* owner, XiBrTreeScriptNodeV2Imp& node)
    : XiNodeElementV2Imp(owner), caption_(node.GetButtonText()), font_(node.GetButtonFont()) {}

void XiNodeButtonElementV2Imp::Measure(XiDrawContext& dc) {
  dc.SetFont(font_);
  int32_t aboveBaseline = 0;
  int32_t height = 0;
  FontHeights(font_, aboveBaseline, height);
  textTop_ = aboveBaseline + 3;
  SetSize(WidthOf(font_, caption_) + 11, height + 7);
}

void XiNodeButtonElementV2Imp::Draw(XiDrawContext& dc, const XiPoint& origin) {
  const XiRect r(origin.v, origin.h, origin.v + GetHeight(), origin.h + GetWidth());
  HollowBrush(dc, SystemColor(kButtonFace));
  if (pressed_) {
    SolidPen(dc, SystemColor(kButtonShadow), 1);
    dc.Draw3dRect(XiRect(r.top + 1, r.left + 1, r.bottom, r.right), 1, SystemColor(kButtonShadow));
  } else {
    SolidPen(dc, SystemColor(kButtonHighlight), 2);
    dc.Draw3dRect(XiRect(r.top + 1, r.left + 1, r.bottom - 1, r.right - 1), 2, SystemColor(kButtonShadow));
  }
  const int32_t shift = pressed_ ? 1 : 0;
  dc.SetTextOpaque(false);
  dc.SetTextForeColor(GetOwner() ? GetOwner()->GetNode()->GetTextColor() : XiColor(0u));
  dc.SetFont(font_);
  dc.DrawText(font_, Point(origin.h + 5 + shift, origin.v + textTop_ + shift), caption_.GetText(), -1);
}

bool XiNodeButtonElementV2Imp::MouseDown() {
  if (XiBrTreeV2Imp* tree = Tree())
    tree->SetCapturedElement(XiNodeElementV2(this));
  pressed_ = 1;
  return true;
}

bool XiNodeButtonElementV2Imp::MouseUp(XiBrTreeDisplayNodeImp* row, const XiPoint&) {
  const bool run = pressed_ && row && row == GetOwner();
  pressed_ = 0;
  if (run)
    row->RunButton();
  return run;
}

bool XiNodeButtonElementV2Imp::SetPressed(bool pressed) {
  if ((pressed_ != 0) == pressed)
    return false;
  pressed_ = pressed ? 1 : 0;
  return true;
}
