// An event binding: an action group run for an event of a control, with an
// optional variable that receives the event's number (as a ShortInt) before
// the actions run. The actions run with a Boolean result that starts true;
// an abort, or a return with a false result, refuses what the event asked.
// A binding without actions lets everything go and assigns nothing.
//
// Resource: a composite with 3294 the actions and 3495 the variable; any
// other child is reported as unexpected (618).
#pragma once

#include "client/browser/controls/XiBrLeaveCheck.h"

#include <cstdint>

class XiBrEventBinding {
public:
  //! The event: the control it concerns and its number.
  using Event = XiBrLeaveCheck::LeaveEvent;

  //! Reads the composite the reader stands on; the actions are read in the scope.
  void ReadFrom(XiResNodeReader& reader, const XiResVariableContext& scope) { check_.ConstructFromNode(reader, scope); }
  void Bind(XiExprContextImp& context) { check_.Bind(context); }
  //! Whether the event may go on (see the top of the file).
  bool Run(const Event& event, XiExprContextImp& context) { return check_.Run(event, context); }

private:
  XiBrLeaveCheck check_;
};
