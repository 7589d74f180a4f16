// The console control: a console text window placed inside a window, inset
// from the control's rectangle, to which lines of text are written; batches
// of lines are bracketed so that the window repaints once. Up to two console
// scroll bars pass their events straight to the text window; whichever of the
// console and a bar is attached last binds them, so the order of creation does
// not matter.
#pragma once

#include "framework/controls/XiScrollBar.h"
#include "framework/controls/XiSelfDrawn.h"
#include "xi/XiFont.h"

class XiConsoleScrollImp;

class XiConsoleImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiConsoleImp, XiSelfDrawnImp)
public:
  XiConsoleImp(int32_t id, const XiRect& rect);
  ~XiConsoleImp() override;

  void SetFont(const XiFont& font) override;
  void AttachXiObject(XI_OBJ* object) override;

  void SetTitle(const XiString& title) { title_ = title; }
  void SetInset(int32_t pixels) { inset_ = pixels; }
  //! Only before the XI object exists: the control base's visibility.
  void ShowBeforeCreation(bool show);
  void WriteLine(const XiString& text);
  void HoldOutput();
  //! The window repaints whole and shows its first line again.
  void ReleaseOutput();
  //! Hands the bars whose XI objects exist to the text window.
  void AttachScrollBars();
  void SetHorizontalBar(XiConsoleScrollImp* bar) { horizontalBar_ = bar; }
  void SetVerticalBar(XiConsoleScrollImp* bar) { verticalBar_ = bar; }

  XinWindow* GetTextWindow() const { return textWindow_; }
  int32_t GetInset() const { return inset_; }

private:
  XiString title_;
  XiFont font_;
  int32_t inset_ = 8;
  XiConsoleScrollImp* horizontalBar_ = nullptr;
  XiConsoleScrollImp* verticalBar_ = nullptr;
  XinWindow* textWindow_ = nullptr;
};

class XiConsoleScrollImp : public XiScrollBarImp {
  XI_CHAINED_IDENTITY(XiConsoleScrollImp, XiScrollBarImp)
public:
  XiConsoleScrollImp(int32_t id, const XiRect& rect, bool horizontal, const XiHandle<XiConsoleImp>& console);

  //! The bar's scroll event goes to the console's text window as its own scroll event, then to the base.
  bool OnNativeControl(XiControlEvent& event) override;
  void AttachXiObject(XI_OBJ* object) override;

private:
  bool horizontal_;
  XiHandle<XiConsoleImp> console_;
};
