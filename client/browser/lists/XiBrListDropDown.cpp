// The settings of a list built in code rather than read from a resource: the
// drop-down selection window gives its list the pick actions, the type-ahead
// column and the key values it opens on, then ends the list's reading.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrContext.h"

void XiBrListImp::SetPickActions(const XiResActionGroup& group) {
  if (group)
    defaultActions_ = group.CloneGroup();
}

void XiBrListImp::SetSearchColumn(int32_t value, bool isId) {
  if (isId)
    SetSearchColumnId(value);
  else
    searchColumnPosition_ = value; // known by id when the list assigns its ids
}

void XiBrListImp::AttachToInterface(const XiError& errorSink) {
  readingScope_.Clear();
  (void)SetUpRowSources(errorSink);
}

void XiBrListImp::AddKeyValue(const XiResActionArgument& argument) {
  AddPreselectionKey(argument);
  preselectByKey_ = view_ && view_->GetKeyFieldCount() == static_cast<int32_t>(preselectionKeys_.size()) ? 1 : 0;
}
