// The drawable parts of a hierarchy node's line: a text, a bitmap, a push
// button (used through its text-labelled form) and the expand box that opens
// and closes the node. Each measures itself, draws at the point its node
// gives, and reacts to the presses, releases, drags and double clicks that
// the node hands down.
//
// An element is measured again only after something that changes its size:
// its text, its bitmap, or the control's font (the node marks it). Scrolling
// and repainting reuse the last measure.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiEventRecords.h"
#include "framework/control/XiGeometry.h"
#include "xi/XiFont.h"

#include <cstdint>

class XiHierControlImp;
class XiHierNodeImp;
class XiResActionImp;
class XiWindowImp;

class XiNodeElementImp : public XiImp {
  XI_ROOT_IDENTITY(XiNodeElementImp)
public:
  ~XiNodeElementImp() override = default;

  virtual void SetText(const XiString&) {}
  virtual void SetBitmap(const XiBitmap&) {}
  //! Sets height and width for the next layout.
  virtual void Measure(const XiHandle<XiWindowImp>& window, const XiRect& pane) = 0;
  //! Draws with the top-left corner at the window point; the window's clip is already the pane.
  virtual void Draw(const XiHandle<XiWindowImp>& window, const XiPoint& topLeft, const XiRect& clip,
                    bool selected) = 0;
  virtual void Place(const XiHandle<XiWindowImp>&, const XiPoint&, const XiRect&, bool) {}
  virtual void BeginEdit() {}
  virtual void EndEdit() {}
  virtual void MouseUp(XiHierControlImp&, XiHierNodeImp&, bool, XiMouseEvent&) {}
  //! Takes the keyboard focus away from whatever element of the control holds it.
  virtual void MouseDown(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event);
  //! Tells the control that the element was double-clicked.
  virtual void DoubleClick(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event);
  virtual bool MouseDrag(XiHierControlImp&, XiHierNodeImp&, bool, XiMouseEvent&) { return false; }
  virtual bool KeyInput(XiCharEvent&) { return true; }
  virtual bool TakeFocus(XiHierNodeImp*) { return false; }
  virtual bool GiveUpFocus(XiHierNodeImp*) { return false; }
  virtual bool MouseInput(XiMouseEvent&) { return true; }
  virtual bool IdleInput(int32_t) { return false; }
  virtual void Command(XiHierControlImp&, int32_t) {}
  virtual void Activate(XiHierControlImp&, XiHierNodeImp&) {}
  //! A notice from the native control of the element that holds the keyboard focus; the answer
  //! goes back to the window as the control's.
  virtual bool ControlNotice(XiControlEvent&) { return true; }

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }
  void SetSize(int32_t height, int32_t width) {
    height_ = height;
    width_ = width;
  }
  int32_t GetHeight() const { return height_; }
  int32_t GetWidth() const { return width_; }
  //! Whether the next layout must measure the element.
  bool NeedsMeasure() const { return measureDirty_; }
  void SetNeedsMeasure(bool needs) { measureDirty_ = needs; }

private:
  int32_t height_ = 0;
  int32_t width_ = 0;
  bool enabled_ = true;
  bool measureDirty_ = true;
};

class XiNodeTextElementImp : public XiNodeElementImp {
  XI_CHAINED_IDENTITY(XiNodeTextElementImp, XiNodeElementImp)
public:
  XiNodeTextElementImp(XiHierNodeImp* node, const XiString& text, const XiFont& font);

  void SetText(const XiString& text) override;
  void Measure(const XiHandle<XiWindowImp>& window, const XiRect& pane) override;
  void Draw(const XiHandle<XiWindowImp>& window, const XiPoint& topLeft, const XiRect& clip, bool selected) override;
  //! Activates the element on a left press when the control toggles on text clicks.
  void MouseDown(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event) override;
  //! Toggles the node's expansion and reveals the branch.
  void Activate(XiHierControlImp& control, XiHierNodeImp& node) override;
  virtual void SetBackColor(XiColor color);
  virtual void SetForeColor(XiColor color) { foreColor_ = color; }

  const XiString& GetText() const { return text_; }
  XiColor GetBackColor() const { return backColor_; }
  XiColor GetForeColor() const { return foreColor_; }
  int32_t GetBaseline() const { return baseline_; }

private:
  XiHierNodeImp* node_;
  XiString text_;
  XiFont font_;
  XiColor foreColor_;
  XiColor backColor_;
  bool backColorSet_ = false;
  int32_t baseline_ = 0;
};

class XiNodeBitmapElementImp : public XiNodeElementImp {
  XI_CHAINED_IDENTITY(XiNodeBitmapElementImp, XiNodeElementImp)
public:
  explicit XiNodeBitmapElementImp(const XiBitmap& bitmap);

  //! Takes the bitmap's size; without a bitmap the element is 0 x 0.
  void SetBitmap(const XiBitmap& bitmap) override;
  void Measure(const XiHandle<XiWindowImp>&, const XiRect&) override { SetNeedsMeasure(false); }
  void Draw(const XiHandle<XiWindowImp>& window, const XiPoint& topLeft, const XiRect& clip, bool selected) override;

private:
  XiBitmap bitmap_;
};

class XiNodeButtonElementImp : public XiNodeElementImp {
  XI_CHAINED_IDENTITY(XiNodeButtonElementImp, XiNodeElementImp)
public:
  XiNodeButtonElementImp(int32_t height, int32_t width);
  ~XiNodeButtonElementImp() override;

  void Measure(const XiHandle<XiWindowImp>&, const XiRect&) override { SetNeedsMeasure(false); }
  void Draw(const XiHandle<XiWindowImp>& window, const XiPoint& topLeft, const XiRect& clip, bool selected) override;
  void MouseDown(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event) override;
  void DoubleClick(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event) override;
  //! The button pops out while the pointer is outside it and sinks again inside.
  bool MouseDrag(XiHierControlImp& control, XiHierNodeImp& node, bool inside, XiMouseEvent& event) override;
  //! A left click that ends inside and is not the second of a double click activates.
  void MouseUp(XiHierControlImp& control, XiHierNodeImp& node, bool inside, XiMouseEvent& event) override;
  //! Runs the action in the interface's action context; the status is not looked at.
  void Activate(XiHierControlImp& control, XiHierNodeImp& node) override;

  void SetAction(const XiHandle<XiResActionImp>& action);
  bool IsPressed() const { return pressed_; }

private:
  bool pressed_ = false;
  XiHandle<XiResActionImp> action_;
  bool doubleClicked_ = false;
  bool ignoreRelease_ = false;
};

class XiNodeTextButtonElementImp : public XiNodeButtonElementImp {
  XI_CHAINED_IDENTITY(XiNodeTextButtonElementImp, XiNodeButtonElementImp)
public:
  XiNodeTextButtonElementImp(const XiString& text, const XiFont& font);

  void SetText(const XiString& text) override;
  void Measure(const XiHandle<XiWindowImp>& window, const XiRect& pane) override;
  void Draw(const XiHandle<XiWindowImp>& window, const XiPoint& topLeft, const XiRect& clip, bool selected) override;

  int32_t GetBaseline() const { return baseline_; }

private:
  XiString text_;
  XiFont font_;
  XiColor textColor_{XiColor::kDefault};
  int32_t baseline_ = 0;
};

class XiNodeExpandBoxElementImp : public XiNodeElementImp {
  XI_CHAINED_IDENTITY(XiNodeExpandBoxElementImp, XiNodeElementImp)
public:
  explicit XiNodeExpandBoxElementImp(XiHierNodeImp* node);

  void Measure(const XiHandle<XiWindowImp>&, const XiRect&) override { SetNeedsMeasure(false); }
  //! A plus for a collapsed node, a minus for an expanded one; nothing without children.
  void Draw(const XiHandle<XiWindowImp>& window, const XiPoint& topLeft, const XiRect& clip, bool selected) override;
  //! Toggles on the left press when the node has children.
  void MouseDown(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event) override;
  void Activate(XiHierControlImp& control, XiHierNodeImp& node) override;

  void SetHasChildren(bool has) { hasChildren_ = has; }
  bool HasChildren() const { return hasChildren_; }

private:
  XiHierNodeImp* node_;
  bool hasChildren_ = false;
};
