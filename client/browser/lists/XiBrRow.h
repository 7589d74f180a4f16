// The row of a run-time list: the short-lived control that the list makes for
// every event of one of its rows. A click on a row first offers itself to the
// clicked column, which may step the cell's value through its value list and
// take the click; otherwise the focus moves into the row, and the click goes
// on to the list's double-click handling (a double click) or to its
// selection. Entering and leaving a row reach the list through the row's
// owner (the list), which makes the row current and stores it when it is left.
#pragma once

#include "framework/lists/XiColumn.h"

class XiBrListImp;

class XiBrRowImp : public XiRowImp {
  XI_CHAINED_IDENTITY(XiBrRowImp, XiRowImp)
public:
  explicit XiBrRowImp(const XI_OBJ& row) : XiRowImp(row) {}
  ~XiBrRowImp() override = default;

  //! A click on the row itself is the row's; any other control's goes to the owner.
  bool OnRowSelect(const XiControl& control, XiRowSelectEvent& event) override;
  //! The click: the clicked column's value step, the focus into the row, then the double-click handling
  //! or the selection. The answer goes back to the list manager (false: it changes nothing of its own).
  bool OnClick(const XiRowSelectEvent& event);

private:
  XiBrListImp* List() const;
};
