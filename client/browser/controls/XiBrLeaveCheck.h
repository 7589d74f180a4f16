// The leave check of a control whose value may be refused (a list cell
// through its column, a data-entry field, a group): an action group that
// runs when the user leaves the control and decides whether the focus may
// go, with an optional variable that receives the leave code meanwhile.
//
// Resource: a composite with 3294 the actions and 3495 the variable.
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrLeaveCheck {
public:
  //! What caused the leave, and its code (12, 15 or 16 for a field's leave sequences).
  struct LeaveEvent {
    XiHandle<XiImp> cause;
    int32_t code = 0;
  };

  XiBrLeaveCheck() = default;
  //! An unbound copy of the other's actions and variable (a copied column's).
  XiBrLeaveCheck(const XiBrLeaveCheck& other);
  XiBrLeaveCheck& operator=(const XiBrLeaveCheck&) = delete;

  //! Reads the composite the reader stands on; the actions are read in the scope.
  void ConstructFromNode(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context);
  //! Whether the focus may leave: true without actions; else the actions decide
  //! (abort keeps the focus, return gives the result, anything else lets it go).
  bool Run(const LeaveEvent& event, XiExprContextImp& context);

  bool HasActions() const { return static_cast<bool>(actions_); }

private:
  XiResActionGroup actions_;
  uint8_t hasVariable_ = 0;
  XiResActionArgument variable_;
};

//! Runs the actions with a result that starts true and answers whether the focus
//! may go: abort keeps it, return gives the result, anything else lets it go.
bool XiBrActionsLetGo(const XiResActionGroup& actions, XiExprContextImp& context);
