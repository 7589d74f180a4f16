/*
 * Builds a two-level menu, access rows with their fields and then the variables, from one shared
 * id counter. BuildInsertMenu runs a chain for the top menu and one for each row's submenu; each
 * chain needs Finish at its end, or its continuations are lost with it.
 */
#include "client/browser/XiBrInsertMenu.h"

#include "client/browser/XiBrContext.h"

void XiBrMenuChain::Append(std::unique_ptr<XiBrMenuItem> item) {
  current_->items.push_back(std::move(item));
  // With limit 4 the third item fills the menu: the fourth goes into the continuation, which later
  // takes the remaining place. A limit below 2 never splits.
  if (static_cast<int32_t>(current_->items.size()) != limit_ - 1)
    return;
  std::unique_ptr<XiBrMenuItem> next = Make(XiString(continuation_), XiString(), counter_);
  XiBrMenuItem* nextMenu = next.get();
  continuations_.emplace_back(current_, std::move(next));
  current_ = nextMenu;
}

void XiBrMenuChain::Finish() {
  // The stored menu pointers stay valid, since moving a unique_ptr leaves the item where it is.
  for (auto& [continued, item] : continuations_)
    continued->items.insert(continued->items.begin(), std::move(item));
  continuations_.clear();
}

bool XiBrContextImp::BuildInsertMenu(XiBrMenuItem& menu, int32_t& counter, int32_t limit) {
  bool result = false;
  XiBrMenuChain top(menu, "More Variables", counter, limit);
  for (const auto& row : rows_) {
    if (!row->rowGroup)
      continue;
    for (int32_t index = 0; index < row->rowGroup->AccessRowCount(); ++index) {
      const XiDbAccessRowImp& accessRow = *row->rowGroup->AccessRowAt(index);
      result = true;
      std::unique_ptr<XiBrMenuItem> submenu = XiBrMenuChain::Make(accessRow.GetName(), XiString(), counter);
      XiBrMenuChain fields(*submenu, "More Fields", counter, limit);
      XiDbTableImp* table = accessRow.GetTable();
      for (int32_t field = 0; table && field < table->GetFieldCount(); ++field) {
        const XiString& name = table->FieldAt(field)->GetName();
        XiString text(accessRow.GetName());
        text += ".";
        text += name;
        fields.Append(XiBrMenuChain::Make(name, text, counter));
      }
      fields.Finish();
      top.Append(std::move(submenu));
    }
  }
  // The call stands before "|| result", so that an earlier true does not skip the variable.
  for (int32_t index = 0; index < GetVariableCount(); ++index)
    result = AddVariableMenuItem(*GetVariableAt(index), top, counter) || result;
  top.Finish();
  return result;
}

bool XiBrContextImp::AddVariableMenuItem(const XiResVariableImp& variable, XiBrMenuChain& menu, int32_t& counter) {
  const XiValue value = variable.GetValue();
  // A variable without a value counts as a string and is offered.
  const XiTypeCode code = value ? value->GetTypeCode() : XiTypeCode::String;
  if (code == XiTypeCode::Array || code == XiTypeCode::Object)
    return false;
  menu.Append(XiBrMenuChain::Make(variable.GetName(), variable.GetName(), counter));
  return true;
}
