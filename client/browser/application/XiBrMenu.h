// The application's run-time menu bar as the application uses it: it runs
// the command of an id, enables and disables its menu groups, and brings its
// items up to date for a window. Building a menu bar from a "MenuBar"
// resource belongs to the menu resources; this base holds no items, so every
// command id is unknown to it and runs nothing.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <cstdint>

class XiExprContextImp;
class XiWindowImp;

class XiBrMenuImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrMenuImp)
public:
  XiBrMenuImp() = default;
  //! Runs the action of the item with the id in the menu's scope below the
  //! context; false when no item has the id.
  virtual bool RunCommand(int32_t command, XiExprContextImp& context) { return false; }
  //! Enables or disables the items of a menu group.
  virtual void EnableGroup(int32_t group, bool enable) {}
  //! Brings enabling and check marks up to date for the window.
  virtual void UpdateForWindow(XiWindowImp& window) {}
  //! Shows the menu bar on the window.
  virtual void AttachToWindow(XiWindowImp& window) {}
};
using XiBrMenu = XiHandle<XiBrMenuImp>;
