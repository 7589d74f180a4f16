// The list's change rules and its filling options: the empty-list rules its
// element defines follow whether the view holds rows (applied when the list
// opens, after a record is inserted or deleted and after every refill), and
// two options say how a refill places the rows.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrChangeEmptyList.h"

bool XiBrListImp::ReadChangeRuleProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kEmptyRuleId:
  case kNotEmptyRuleId:
    changeRules_.emplace_back(new XiBrChangeEmptyListImp(reader, view_, reader.GetPropertyId() == kEmptyRuleId));
    return true;
  case kDefaultActionsId: XiResActionGroup::Create(defaultActions_, reader, readingScope_); return true;
  case kNoPositionKeepingId: noPositionKeeping_ = reader.GetBool() ? 1 : 0; return true;
  case kFirstRowCurrentId: firstRowCurrent_ = reader.GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

void XiBrListImp::UpdateChangeRules() {
  if (!isOpen_ || !context_ || changeRules_.empty())
    return;
  XiBrInterfaceImp* itf = GetBrInterface();
  XiWindowImp* window = itf ? itf->GetWindow() : nullptr;
  if (!window)
    return;
  for (const XiBrChange& rule : changeRules_)
    rule->ApplyToWindow(*window, *context_);
}
