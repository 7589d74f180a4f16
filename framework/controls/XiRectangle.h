// A framed rectangle over an XI rectangle definition. It can show a bitmap
// and frame one content control, which it places inside its frame and passes
// layout, redraw, tab order and visibility to (the content is not a child).
#pragma once

#include "framework/control/XiControl.h"

struct XI_RECT_DEF;

class XiRectangleImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiRectangleImp, XiControlImp)
public:
  //! Visible and not enabled, colours 0 and 0, style 1, margin 4.
  XiRectangleImp(int32_t id, const XiRect& rect);

  //! The framed control; it is marked as placed by a container.
  void SetContent(const XiControl& content);
  const XiControl& GetContent() const { return content_; }
  //! Definition only: style 1 when true, 2 when false.
  void SetStyleFlag(bool on);
  //! Definition only: styles 0 to 6; other values change nothing.
  void SetStyle(int32_t style);
  void SetPixelRect(const XiRect& rect);
  void SetMargin(int32_t margin) { margin_ = margin; }
  int32_t Style() const;

  void SetBitmap(const XiHandle<XiBitmapImp>& bitmap) override;
  void Redraw(const XiRect& rect) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  void ApplyRect() override;
  int32_t GetTabStopId() override;
  int32_t ChainTabStop(int32_t nextId) override;
  void SetVisible(bool visible) override;

private:
  XI_RECT_DEF* RectDef() const;
  int32_t margin_ = 4;
  XiControl content_;
};
