// The drag-and-drop definition of a run-time control (property 3687): what
// may be dropped on the control and what a drop does. The control reads it
// from its resource, binds it with the control's other expressions and asks
// it whenever something is dragged over it or dropped on it. Until drop
// targets are read, a definition accepts nothing, so the control answers
// every drag with "no" and a drop changes nothing.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "framework/control/XiEventRecords.h"
#include "resources/nodes/XiResource.h"

class XiExprContextImp;

class XiBrDropInfoImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrDropInfoImp)
public:
  //! Reads the definition at the reader's current element (its contents are stepped over).
  XiBrDropInfoImp(XiResNodeReader& reader, const XiResVariableContext& scope);
  ~XiBrDropInfoImp() override = default;

  void Bind(XiExprContextImp& context);
  //! Whether the dragged item may be dropped at the event's point.
  bool DragOver(XiDragEvent& event, XiExprContextImp& context);
  //! Performs the drop of the dragged item.
  void Drop(XiDragEvent& event, XiExprContextImp& context);
};
using XiBrDropInfo = XiHandle<XiBrDropInfoImp>;
