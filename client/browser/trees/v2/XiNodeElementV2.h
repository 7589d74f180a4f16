// The parts of one row of the self-drawn tree, left to right: the expand box
// (always first: the plus/minus box with the stub of the tree lines, 15 x 11),
// bitmaps, the node's text and an optional push button. The row measures,
// places and draws them and passes the mouse to the one under the pointer.
#pragma once

#include "client/browser/trees/v2/XiBrTreeScriptNodeV2.h"
#include "framework/control/XiDrawContext.h"

class XiNodeElementV2Imp : public XiImp {
  XI_ROOT_IDENTITY(XiNodeElementV2Imp)
public:
  explicit XiNodeElementV2Imp(XiBrTreeDisplayNodeImp* owner) : owner_(owner) {}
  ~XiNodeElementV2Imp() override = default;

  //! Paints the element with its top-left corner at the origin.
  virtual void Draw(XiDrawContext& dc, const XiPoint& origin) = 0;
  //! Sets the width and the height.
  virtual void Measure(XiDrawContext& dc) = 0;
  //! True: handled, the row must be redrawn.
  virtual bool MouseUp(XiBrTreeDisplayNodeImp* row, const XiPoint& point);
  virtual bool MouseDown();
  virtual bool DoubleClick();
  //! The pointer moved into or out of the element that holds the mouse; whether the look changed.
  virtual bool SetPressed(bool pressed);

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  XiBrTreeDisplayNodeImp* GetOwner() const { return owner_; }

protected:
  //! The tree of the owner row; null without one.
  XiBrTreeV2Imp* Tree() const;
  void SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }

private:
  int32_t width_ = -1;
  int32_t height_ = -1;
  XiBrTreeDisplayNodeImp* owner_ = nullptr;
};
using XiNodeElementV2 = XiHandle<XiNodeElementV2Imp>;

class XiNodeTextElementV2Imp : public XiNodeElementV2Imp {
  XI_CHAINED_IDENTITY(XiNodeTextElementV2Imp, XiNodeElementV2Imp)
public:
  //! The node's text, font and colours (the node stands on the row).
  XiNodeTextElementV2Imp(XiBrTreeDisplayNodeImp* owner, XiBrTreeScriptNodeV2Imp& node);
  void Draw(XiDrawContext& dc, const XiPoint& origin) override;
  void Measure(XiDrawContext& dc) override;
  bool MouseUp(XiBrTreeDisplayNodeImp* row, const XiPoint& point) override;
  bool MouseDown() override;

  //! Stores the text; an element measured before is measured again at once.
  void SetText(const XiString& text);
  void SetForeColor(XiColor color) { foreColor_ = color; }
  void SetBackColor(XiColor color) { backColor_ = color; }
  void SetSelected(bool selected) { selected_ = selected ? 1 : 0; }
  void SetGreyed(bool greyed) { greyed_ = greyed ? 1 : 0; }
  const XiString& GetText() const { return text_; }
  XiColor GetForeColor() const { return foreColor_; }
  XiColor GetBackColor() const { return backColor_; }
  bool IsSelected() const { return selected_ != 0; }
  bool IsGreyed() const { return greyed_ != 0; }
  bool IsPressed() const { return pressed_ != 0; }
  int32_t GetBaseline() const { return baseline_; }

private:
  XiString text_;
  XiFont font_;
  int32_t baseline_ = 0;
  XiColor foreColor_;
  XiColor backColor_;
  uint8_t selected_ = 0;
  uint8_t greyed_ = 0;
  uint8_t pressed_ = 0;
};

class XiNodeExpandBoxElementV2Imp : public XiNodeElementV2Imp {
  XI_CHAINED_IDENTITY(XiNodeExpandBoxElementV2Imp, XiNodeElementV2Imp)
public:
  static constexpr int32_t kHeight = 11;
  static constexpr int32_t kWidth = kHeight + 4;

  explicit XiNodeExpandBoxElementV2Imp(XiBrTreeDisplayNodeImp* owner);
  void Draw(XiDrawContext& dc, const XiPoint& origin) override;
  void Measure(XiDrawContext&) override {}
  //! With children: the owner row's expansion is inverted (true); otherwise false.
  bool MouseDown() override;
  bool DoubleClick() override { return MouseDown(); }
  //! The vertical tree lines through the box column of a row, at x + 5.
  void DrawConnectors(XiDrawContext& dc, int32_t x, int32_t top, int32_t innerHeight, bool lineBelow,
                      bool lineFromAbove, XiColor color) const;

  void SetHasChildren(bool flag) { hasChildren_ = flag ? 1 : 0; }
  void SetExpanded(bool flag) { expanded_ = flag ? 1 : 0; }
  void SetDisabled(bool flag) { disabled_ = flag ? 1 : 0; }
  bool HasChildren() const { return hasChildren_ != 0; }
  bool IsExpanded() const { return expanded_ != 0; }
  bool IsDisabled() const { return disabled_ != 0; }

private:
  //! A box is drawn: children, not disabled.
  bool ShowsBox() const { return hasChildren_ && !disabled_; }

  uint8_t hasChildren_ = 1;
  uint8_t expanded_ = 0;
  uint8_t disabled_ = 0;
};

class XiNodeBitmapElementV2Imp : public XiNodeElementV2Imp {
  XI_CHAINED_IDENTITY(XiNodeBitmapElementV2Imp, XiNodeElementV2Imp)
public:
  XiNodeBitmapElementV2Imp(XiBrTreeDisplayNodeImp* owner, const XiBitmap& bitmap)
      : XiNodeElementV2Imp(owner), bitmap_(bitmap) {}
  void Draw(XiDrawContext& dc, const XiPoint& origin) override;
  void Measure(XiDrawContext& dc) override;
  //! A different bitmap is stored and measured (true); the same one changes nothing (false).
  bool SetBitmap(const XiBitmap& bitmap);
  const XiBitmap& GetBitmap() const { return bitmap_; }

private:
  XiBitmap bitmap_;
};

class XiNodeButtonElementV2Imp : public XiNodeElementV2Imp {
  XI_CHAINED_IDENTITY(XiNodeButtonElementV2Imp, XiNodeElementV2Imp)
public:
  //! The node's font and button caption.
  XiNodeButtonElementV2Imp(XiBrTreeDisplayNodeImp* owner, XiBrTreeScriptNodeV2Imp& node);
  void Draw(XiDrawContext& dc, const XiPoint& origin) override;
  void Measure(XiDrawContext& dc) override;
  //! Released over its own row while pressed: the row's button actions run (true).
  bool MouseUp(XiBrTreeDisplayNodeImp* row, const XiPoint& point) override;
  bool MouseDown() override;
  bool SetPressed(bool pressed) override;

  const XiString& GetCaption() const { return caption_; }
  bool IsPressed() const { return pressed_ != 0; }
  int32_t GetTextTop() const { return textTop_; }

private:
  XiString caption_;
  XiFont font_;
  uint8_t pressed_ = 0;
  int32_t textTop_ = 0;
};
