/*
 * Reads a context menu from its resource, binds it and runs its preparation when it opens. Reading
 * fills the value target and the open actions, Bind ties both to the menu's own context, and Open
 * then uses them, so Bind has to come before Open.
 */
#include "client/browser/XiBrPopupMenu.h"

#include "framework/resdef/XiResProperties.h"

XI_DEFINE_IDENTITY(XiBrPopupMenuImp)

XiBrPopupMenuImp::XiBrPopupMenuImp(const XiString& name, XiResNodeReader& reader,
                                   const XiResVariableContext& parent, int32_t firstId)
    : XiBrMenuImp(name) {
  Ids().SetNextAtLeast(firstId);
  GetContext()->SetParent(parent);
  ReadResChildren(reader, [&] {
    if (!ReadPopupChild(reader))
      (void)reader.ReportUnexpectedProperty();
  });
}

XiBrPopupMenuImp::XiBrPopupMenuImp(const XiBrPopupMenuImp& other) : XiBrMenuImp(other) {
  valueTarget_.InitCopy(other.valueTarget_);
}

// Takes the two properties added here and passes the rest to the inherited ReadChild; a false
// answer makes the constructor report the property.
bool XiBrPopupMenuImp::ReadPopupChild(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kOpenActionsId: XiResActionGroup::Create(openActions_, reader, GetScope()); return true;
  case kValueTargetId: valueTarget_.ReadFrom(reader); return true;
  default: return ReadChild(reader);
  }
}

void XiBrPopupMenuImp::Bind(const XiResVariableContext& parent) {
  XiBrMenuImp::Bind(parent);
  // A target that does not bind is skipped when the menu opens; its binding reported why.
  if (valueTarget_.GetSourceExpression() && !valueTarget_.Bind(*GetContext()))
    valueTarget_.SetExpression(XiExpr());
  openActions_.BindIfSet(*GetContext());
}

// The target is set before the actions run, so they can already read the value.
void XiBrPopupMenuImp::Open(int32_t value) {
  if (valueTarget_.GetExpression())
    (void)valueTarget_.EvaluateInto(*GetContext(), XiValue::InitFromLong(value));
  // The open actions prepare the menu; nobody can refuse its opening.
  (void)openActions_.ExecuteIfSet(*GetContext(), XiValue::InitFromBool(1));
}
