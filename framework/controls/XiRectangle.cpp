/*
 * Wraps an XI rectangle that can frame one content control. Sizes travel outwards and rectangles
 * inwards: CalcSize adds frame and margin to the content's sizes, and Layout takes the same
 * amounts off before it places the content. The style and bitmap are read from the live object
 * once there is one, otherwise from the definition.
 */
#include "framework/controls/XiRectangle.h"

#include "framework/app/XiInterface.h"
#include "framework/control/XiBitmap.h"
#include "framework/controls/XiControlsLayout.h"
#include "xi/XiBitmap.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"
#include "xi/ctl/XiSetters.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiRectangleImp)

namespace {

constexpr int32_t kStyleAfterCreation = 18131;

//! What a style adds to each dimension, and what the layout takes off each side besides the margin.
struct StyleFrame {
  // The frame covers both sides, so it must stay twice the inset. Style 3 with margin 4 adds 4 + 8
  // = 12 in CalcSize, and Layout takes 4 + 2 = 6 off each side.
  int32_t frame, inset;
};

StyleFrame FrameOf(int32_t style) {
  if (style >= 0 && style <= 2)
    return {2, 1};
  if (style == 3 || style == 4)
    return {4, 2};
  return {0, 0};
}

} // namespace

XiRectangleImp::XiRectangleImp(int32_t id, const XiRect& rect)
    : XiControlImp(xi_add_rect_def(nullptr, id, &rect, XI_ATR_VISIBLE, 0, 0)) {
  if (XI_RECT_DEF* def = RectDef())
    def->draw_style = 1;
}

XI_RECT_DEF* XiRectangleImp::RectDef() const {
  XI_OBJ_DEF* def = GetDefinition();
  return def ? static_cast<XI_RECT_DEF*>(def->v) : nullptr;
}

// With neither object nor definition the result is 6, for which FrameOf adds nothing.
int32_t XiRectangleImp::Style() const {
  if (XI_OBJ* object = GetXiObject())
    return object->v.rect->style;
  const XI_RECT_DEF* def = RectDef();
  return def ? def->draw_style : 6;
}

void XiRectangleImp::SetContent(const XiControl& content) {
  content_ = content;
  if (content_)
    content_->SetInBox(true);
}

void XiRectangleImp::SetStyleFlag(bool on) {
  XI_RECT_DEF* def = RectDef();
  if (GetXiObject() || !def) {
    xi_controls::Warn(kStyleAfterCreation, this);
    return;
  }
  def->draw_style = on ? 1 : 2;
}

void XiRectangleImp::SetStyle(int32_t style) {
  XI_RECT_DEF* def = RectDef();
  if (GetXiObject() || !def) {
    xi_controls::Warn(kStyleAfterCreation, this);
    return;
  }
  if (style >= 0 && style <= 6)
    def->draw_style = style;
}

void XiRectangleImp::SetPixelRect(const XiRect& rect) {
  if (GetXiObject()) {
    SetRect(rect, true);
    return;
  }
  if (XI_RECT_DEF* def = RectDef())
    def->pixel_rect = rect;
}

void XiRectangleImp::SetBitmap(const XiHandle<XiBitmapImp>& bitmap) {
  XI_BITMAP* record = bitmap ? bitmap->GetXiBitmap() : nullptr;
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_bitmap(object, record);
    // CalcSize depends on the bitmap's size, so a new bitmap calls for a new layout.
    if (const XiHandle<XiInterfaceImp> itf = GetInterface())
      itf->FitToWindow();
    return;
  }
  XI_RECT_DEF* def = RectDef();
  if (!def)
    return;
  // Copied before the old bitmap is destroyed, so the call also works when record is the one the
  // definition already holds. The definition keeps its own copy; an empty handle leaves it without
  // a bitmap.
  XI_BITMAP* copy = record ? xi_bitmap_copy(record) : nullptr;
  if (def->bitmap)
    xi_bitmap_destroy(def->bitmap);
  def->bitmap = copy;
}

void XiRectangleImp::Redraw(const XiRect& rect) {
  // The rectangle comes first, so that the content is drawn over it.
  XiControlImp::Redraw(rect);
  if (content_)
    content_->Redraw(rect);
}

void XiRectangleImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  const int32_t f = FrameOf(Style()).frame;
  if (content_) {
    content_->CalcSize(reference);
    const int32_t extra = f + 2 * margin_;
    preferredWidth = content_->preferredWidth + extra;
    minWidth = content_->minWidth + extra;
    // A maximum of 0 means no limit and has to stay 0: with style 1 and margin 4, adding the extra
    // 10 would turn it into a limit of 10.
    maxWidth = content_->maxWidth == 0 ? 0 : content_->maxWidth + extra;
    preferredHeight = content_->preferredHeight + extra;
    minHeight = content_->minHeight + extra;
    maxHeight = content_->maxHeight == 0 ? 0 : content_->maxHeight + extra;
  } else {
    xi_controls::SetAllSizes(*this, f + 1, f + 1);
  }
  XI_BITMAP* bitmap = nullptr;
  if (XI_OBJ* object = GetXiObject())
    bitmap = object->v.rect->bitmap;
  else if (const XI_RECT_DEF* def = RectDef())
    bitmap = def->bitmap;
  if (!bitmap)
    return;
  int16_t bw = 0, bh = 0;
  xi_bitmap_size_get(bitmap, &bw, &bh);
  // Only ever enlarges a size, and leaves an unlimited maximum alone. The bitmap is given the
  // frame but not the margin: one 32 wide under style 1 needs at least 34.
  const auto raise = [](int32_t& value, int32_t least, bool maximum) {
    if (maximum && value == 0)
      return;
    value = std::max(value, least);
  };
  raise(preferredWidth, bw + f, false);
  raise(minWidth, bw + f, false);
  raise(maxWidth, bw + f, true);
  raise(preferredHeight, bh + f, false);
  raise(minHeight, bh + f, false);
  raise(maxHeight, bh + f, true);
}

void XiRectangleImp::Layout(const XiRect& rect, bool) {
  const XiRect placed = xi_controls::ClampToMaximum(*this, rect);
  SetLayoutRect(placed);
  if (content_)
    content_->Layout(placed.Inflated(-(margin_ + FrameOf(Style()).inset)), false);
}

void XiRectangleImp::ApplyRect() {
  XiControlImp::ApplyRect();
  if (content_)
    content_->ApplyRect();
}

// The rectangle itself is no tab stop; without content it reports -1.
int32_t XiRectangleImp::GetTabStopId() {
  return content_ ? content_->GetTabStopId() : -1;
}

// Without content the id passes through unchanged, so the chain skips the rectangle.
int32_t XiRectangleImp::ChainTabStop(int32_t nextId) {
  return content_ ? content_->ChainTabStop(nextId) : nextId;
}

void XiRectangleImp::SetVisible(bool visible) {
  if (HasAttribute(XI_ATR_VISIBLE) == visible)
    return;
  XiControlImp::SetVisible(visible);
  if (content_)
    content_->SetShown(visible);
}
