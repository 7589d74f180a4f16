// Helpers shared by the units of the import and export layer.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <vector>

class XiResVariableContextImp;

namespace xiimpexp {

//! The item the first record of the reader's current element id makes, into
//! result; false when no record has the id or its maker made nothing.
template <class Record, class Item, class Parent>
bool MakeFromList(const std::vector<XiHandle<Record>>& list, XiHandle<Item>& result, XiResNodeReader& reader,
                  Parent* parent, XiResVariableContextImp* context) {
  const int32_t id = reader.GetPropertyId();
  for (const XiHandle<Record>& record : list) {
    if (record->GetId() != id)
      continue;
    result = record->GetMaker()(reader, parent, context);
    return static_cast<bool>(result);
  }
  return false;
}

//! The catalogue text of the message with its arguments.
template <class... Arguments>
XiString Message(int32_t id, Arguments... arguments) {
  XiString text;
  GetString(text, id, arguments...);
  return text;
}

//! Reports the catalogue text through the reader at the element last read.
template <class... Arguments>
void ReportMessage(XiResNodeReader& reader, int32_t id, Arguments... arguments) {
  (void)reader.ReportError(Message(id, arguments...));
}

} // namespace xiimpexp
