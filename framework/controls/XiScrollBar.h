// The scroll-bar control: a native scroll-bar window that the framework
// creates and moves itself, in the place of a hidden XI rectangle. It keeps
// an integer range with line and page steps and can show its range as text
// in a companion control. The slider joins a scroll bar and a value field:
// moving the bar writes the value into the field, typing moves the bar.
#pragma once

#include "framework/controls/XiRectangle.h"

class XiFieldImp;

class XiScrollBarImp : public XiRectangleImp {
  XI_CHAINED_IDENTITY(XiScrollBarImp, XiRectangleImp)
public:
  XiScrollBarImp(int32_t id, const XiRect& rect, bool horizontal);
  ~XiScrollBarImp() override;

  void SetPosition(int32_t position);
  int32_t GetPosition() const;
  void SetCompanion(const XiControl& companion) { companion_ = companion; }
  //! The bar's direction, read when its native window is made.
  void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
  void SetLineStep(int32_t step) { lineStep_ = step; }
  //! An explicit page step, which a new range then keeps.
  void SetPageStep(int32_t step);
  int32_t GetMinimum() const { return minimum_; }
  int32_t GetMaximum() const { return maximum_; }
  int32_t GetLineStep() const { return lineStep_; }
  int32_t GetPageStep() const { return pageStep_; }
  XinWindow* GetNativeBar() const { return native_; }

  bool IsShown() const override;
  bool IsEnabled() override;
  void SetEnabled(bool enabled) override;
  void SetRect(const XiRect& rect, bool redraw) override;
  void Remove() override;
  bool OnNativeControl(XiControlEvent& event) override;
  void OnXi46(const XiRect& rect) override;
  void SetVisible(bool visible) override;
  void AttachXiObject(XI_OBJ* object) override;
  //! A minimum above the maximum becomes the maximum.
  virtual void SetRange(int32_t minimum, int32_t maximum);

private:
  XinWindow* native_ = nullptr;
  bool horizontal_;
  bool visible_ = true;
  bool enabled_ = true;
  int32_t minimum_ = 0, maximum_ = 100, pageStep_ = 10, lineStep_ = 1;
  bool pageFixed_ = false;
  XiControl companion_;
};

class XiSliderImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiSliderImp, XiControlImp)
public:
  explicit XiSliderImp(int32_t id);

  void SetValueField(const XiHandle<XiFieldImp>& field);
  void SetScrollBar(const XiHandle<XiScrollBarImp>& bar);
  const XiHandle<XiFieldImp>& GetValueField() const { return field_; }
  const XiHandle<XiScrollBarImp>& GetScrollBar() const { return bar_; }
  int32_t GetValue();
  int32_t GetMinimum() const;
  int32_t GetMaximum() const;
  //! The field shows the value as entered, and its focus-leave is raised for the owner to see.
  void ShowValue(int32_t value);

  bool IsShown() const override;
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;
  void OnChanged(const XiControl& control) override;
  bool OnNativeControl(XiControlEvent& event) override;
  void SetVisible(bool visible) override;
  virtual void SetValue(int32_t value);
  virtual void SetRange(int32_t minimum, int32_t maximum);

private:
  int32_t FieldValue();
  XiHandle<XiFieldImp> field_;
  XiHandle<XiScrollBarImp> bar_;
  bool shown_ = true;
};
