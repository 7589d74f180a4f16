/*
 * Enables or greys menu items, menu groups and controls of a window by rule. A rule's constructor
 * reads its element child by child and collects the targets through ReadTarget; ApplyToWindow then
 * settles one state, fixed or evaluated, and hands it to the targets in turn. A target holds just
 * an id and looks up its menu or control at each Apply, so a control that is not found is passed
 * over without a report.
 */
#include "client/browser/XiBrEnableRules.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrMenu.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/lists/XiColumn.h"
#include "framework/menus/XiMenu.h"

XI_DEFINE_IDENTITY(XiBrEnableItemImp)
XI_DEFINE_IDENTITY(XiBrEnableMenuItemImp)
XI_DEFINE_IDENTITY(XiBrEnableMenuGroupImp)
XI_DEFINE_IDENTITY(XiBrEnableControlImp)
XI_DEFINE_IDENTITY(XiBrEnableImp)
XI_DEFINE_IDENTITY(XiBrFixedEnableImp)
XI_DEFINE_IDENTITY(XiBrExprEnableImp)

namespace {

//! Whether the focus control is the control, a cell of it (a list) or a cell
//! of the list that owns it (a column).
bool HoldsFocus(XiInterfaceImp& itf, XiControlImp& control) {
  const XiControl focus = itf.GetFocusControl();
  if (!focus)
    return false;
  if (focus.Get() == &control)
    return true;
  if (!focus->IsKindOf(XiCellImp::StaticClassId()))
    return false;
  const XiControl list = static_cast<XiCellImp&>(*focus).GetListHandle();
  if (!list)
    return false;
  if (list.Get() == &control)
    return true;
  // A focused cell leads to its list, not to its column, so a column counts as holding the focus
  // whichever cell of that list has it.
  return control.IsKindOf(XiColumnImp::StaticClassId()) && control.GetParent().Get() == list.Get();
}

} // namespace

// Targets.

void XiBrEnableMenuItemImp::Apply(XiWindowImp* window, bool enabled) {
  if (XiMenuImp* menu = XiBrFindWindowMenu(window))
    (void)menu->EnableItem(window, id_, enabled);
  else if (window)
    window->EnableMenuItem(id_, enabled);
}

void XiBrEnableMenuGroupImp::Apply(XiWindowImp* window, bool enabled) {
  XiBrApplication* application = XiBrApplication::Instance();
  // A declared group goes through the application alone, so this path also works with a null
  // window.
  if (application && application->IsMenuGroupDeclared(id_)) {
    application->UpdateMenuEnabling(id_, enabled);
    return;
  }
  XiMenuImp* menu = XiBrFindWindowMenu(window);
  if (menu && menu->IsKindOf(XiBrMenuImp::StaticClassId()))
    static_cast<XiBrMenuImp*>(menu)->SetGroupEnabled(window, id_, enabled);
}

void XiBrEnableControlImp::Apply(XiWindowImp* window, bool enabled) {
  const XiHandle<XiInterfaceImp> itf = window ? window->GetInterface() : XiHandle<XiInterfaceImp>();
  if (!itf)
    return;
  const XiControl control = itf->FindControl(id_);
  if (!control)
    return;
  // No disabled control keeps the keyboard focus; enabling never moves it.
  if (!enabled && !itf->IsFocusChanging() && HoldsFocus(*itf, *control))
    (void)itf->SetFocus(0);
  // Tested after the focus step, so a control that is already disabled still gives up the focus.
  if (control->IsEnabled() == enabled)
    return;
  control->SetEnabled(enabled);
  // A hidden control takes the new state but is not painted.
  if (control->IsShown())
    control->Redraw(control->GetRect());
}

// Rules.

void XiBrEnableImp::ApplyToTargets(XiWindowImp* window, bool enabled) {
  for (const XiBrEnableItem& target : targets_)
    target->Apply(window, enabled);
}

bool XiBrEnableImp::ReadTarget(XiResNodeReader& reader, XiMenuImp* menu) {
  switch (reader.GetPropertyId()) {
  case kMenuTagId: {
    // Without a menu the tag cannot be checked and is accepted. A tag the menu lacks still returns
    // true, so that the caller does not report it a second time as an unexpected property.
    const int32_t tag = reader.GetShort();
    if (menu && !menu->FindItem(tag))
      (void)reader.ReportInvalidValue();
    else
      targets_.emplace_back(new XiBrEnableMenuItemImp(tag));
    return true;
  }
  case kControlId: targets_.emplace_back(new XiBrEnableControlImp(reader.GetShort())); return true;
  case kMenuGroupId: targets_.emplace_back(new XiBrEnableMenuGroupImp(reader.GetShort())); return true;
  default: return false;
  }
}

XiBrFixedEnableImp::XiBrFixedEnableImp(XiResNodeReader& reader, XiMenuImp* menu, bool enabled)
    : enabled_(enabled ? 1 : 0) {
  // An element that is not composite leaves the rule without targets, and applying it then changes
  // nothing.
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadTarget(reader, menu))
      (void)reader.ReportUnexpectedProperty();
  }
}

void XiBrFixedEnableImp::ApplyToWindow(XiWindowImp& window, XiExprContextImp&) {
  ApplyToTargets(&window, enabled_ != 0);
}

XiBrExprEnableImp::XiBrExprEnableImp(XiResNodeReader& reader, XiMenuImp* menu) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    // The condition ids are tested before the targets because ReadTarget does not know them and
    // they would be reported as unexpected.
    if (id == kConditionId || id == kOtherConditionId)
      condition_.ReadFrom(reader);
    else if (!ReadTarget(reader, menu))
      (void)reader.ReportUnexpectedProperty();
  }
}

void XiBrExprEnableImp::ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) {
  const XiValue value = EvaluateArgument(condition_, context);
  if (value)
    ApplyToTargets(&window, value.AsBool());
}
