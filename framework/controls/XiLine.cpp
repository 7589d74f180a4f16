/*
 * Builds a line definition and fits it into a layout: CalcSize asks for a thickness of 2 across
 * the line, and Layout then collapses the cell to one edge. Both read vertical_, so a created line
 * has to be laid out again when its direction changes.
 */
#include "framework/controls/XiLine.h"

#include "framework/app/XiInterface.h"
#include "framework/controls/XiControlsLayout.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"

XI_DEFINE_IDENTITY(XiLineImp)

XiLineImp::XiLineImp(int32_t id, const XiPoint& start, const XiPoint& end) : XiControlImp(nullptr) {
  SetDefinition(xi_add_line_def(nullptr, id, &start, &end, XI_ATR_VISIBLE, 0, 0, 1));
}

void XiLineImp::SetLineOption(bool on) {
  XI_OBJ_DEF* def = GetDefinition();
  if (GetXiObject() || !def) {
    xi_controls::Warn(18132, this);
    return;
  }
  static_cast<XI_LINE_DEF*>(def->v)->well = on ? 1 : 0;
}

void XiLineImp::SetVertical(int32_t vertical) {
  vertical_ = vertical;
  if (!GetXiObject())
    return;
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    itf->FitToWindow();
}

void XiLineImp::CalcSize(const XiHandle<XiWindowImp>&) {
  if (vertical_)
    xi_controls::SetAllSizes(*this, 2, 0);
  else
    xi_controls::SetAllSizes(*this, 0, 2);
}

void XiLineImp::Layout(const XiRect& rect, bool) {
  XiRect placed = xi_controls::ClampToMaximum(*this, rect);
  // A vertical line in a cell from left 10 to right 12 gets 10 for both.
  if (vertical_)
    placed.right = placed.left;
  else
    placed.bottom = placed.top;
  SetLayoutRect(placed);
}
