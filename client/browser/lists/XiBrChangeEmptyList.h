// The empty-list rule: an enabling rule that a list owns (list properties
// 3179 and 3180). It enables or greys its targets (menu items, controls, menu
// groups) by whether the list's view holds rows: with whenEmpty the targets
// are enabled while the view is empty, else while it holds a row. Without a
// view the targets keep their state. Main thread only.
#pragma once

#include "client/browser/XiBrEnableRules.h"
#include "database/views/XiDbView.h"

class XiBrChangeEmptyListImp : public XiBrEnableImp {
  XI_CHAINED_IDENTITY(XiBrChangeEmptyListImp, XiBrEnableImp)
public:
  //! Reads the rule's element (the reader stands on it): its targets; view is the list's view now.
  XiBrChangeEmptyListImp(XiResNodeReader& reader, const XiDbView& view, bool whenEmpty);
  XiBrChangeEmptyListImp(const XiBrChangeEmptyListImp& other) = default;
  void ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) override;
  XiBrChange Clone() const override { return XiBrChange(new XiBrChangeEmptyListImp(*this)); }
  //! The list changed its view: the rule watches the new one.
  void SetView(const XiHandle<XiDbViewImp>& view) override { view_ = view; }
  bool EnablesWhenEmpty() const { return whenEmpty_ != 0; }
  const XiDbView& GetView() const { return view_; }

private:
  uint8_t whenEmpty_;
  XiDbView view_;
};
