// A walk over a window's controls, for the actions and lists that look for a
// control wherever it stands: on the window itself or inside a form, a
// section or any other control that holds children.
#pragma once

#include "framework/control/XiControl.h"
#include "framework/controls/XiGroup.h"

//! Every control of the tree, each parent before its children. A group's children are its members,
//! which stand in the tree beside it and are visited there: the walk does not go into a group (one
//! that names itself as a member would never end).
template <class Visit>
void XiBrVisitControlTree(XiControlImp& control, Visit visit) {
  visit(control);
  if (control.IsKindOf(XiGroupImp::StaticClassId()))
    return;
  for (int32_t index = 0; index < control.ChildCount(); ++index)
    if (const XiControl child = control.GetChild(index))
      XiBrVisitControlTree(*child, visit);
}
