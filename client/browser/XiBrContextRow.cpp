/*
 * Binds and executes the change action of one row entry, comparing the group's modified state with
 * the remembered one.
 */
#include "client/browser/XiBrContextRow.h"

#include "client/browser/XiBrContext.h"

XiBrContextRow::~XiBrContextRow() {
  changeAction.Clear();
  client.Clear();
  view.Clear();
  rowGroup.Clear();
}

void XiBrContextRow::Bind(XiBrContextImp& context) {
  if (changeAction)
    changeAction->Bind(context);
}

bool XiBrContextRow::RunChangeAction(XiBrContextImp& context) {
  if (!changeAction || !rowGroup)
    return false;
  const uint8_t modified = rowGroup->HasChanges() ? 1 : 0;
  if (modified == lastModified)
    return false;
  // Stored before the action executes, so a nested check during it sees no flip. A first edit (0
  // to 1) runs it, a second (1 to 1) does not, and a return to 0 runs it again.
  lastModified = modified;
  (void)changeAction->Execute(context, XiValue()); // the change action's status decides nothing here
  return true;
}

XiString XiBrContextRow::MainName() const {
  const XiDbAccessRow main = MainAccessRow();
  return main ? main->GetName() : XiString();
}

XiDbAccessRow XiBrContextRow::MainAccessRow() const {
  return rowGroup && rowGroup->AccessRowCount() > 0 ? rowGroup->AccessRowAt(0) : XiDbAccessRow();
}
