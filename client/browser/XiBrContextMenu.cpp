// The browser context's names as a menu: its current rows' access rows with
// their fields and its plain variables, for the report designer's fields dock.
#include "client/browser/XiBrContext.h"

#include "client/browser/XiBrContextRow.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbTable.h"
#include "framework/menus/XiMenu.h"

#include <memory>
#include <vector>

namespace {

using Entries = std::vector<std::unique_ptr<XiMenuItemImp>>;

std::unique_ptr<XiMenuItemImp> MakeItem(const XiString& text, const XiString& secondText, int32_t& next) {
  return std::make_unique<XiMenuItemImp>(text, secondText, next++, true, false, false);
}

//! Appends the entries from the first on; past limit - 1 of them the rest go
//! into a continuation sub-menu of the name, inserted as the menu's first entry.
//! A continuation is made only when entries are left for it (a full level
//! gets no empty sub-menu), so it takes its number after all the entries.
void AppendLevel(XiMenuItemImp& menu, const Entries& entries, size_t first, const char* more, int32_t& next,
                 int32_t limit) {
  const size_t room = limit > 1 ? static_cast<size_t>(limit - 1) : 1;
  const size_t end = entries.size() - first > room ? first + room : entries.size();
  for (size_t at = first; at < end; ++at)
    (void)menu.InsertSubItem(*entries[at], -1);
  if (end == entries.size())
    return;
  const std::unique_ptr<XiMenuItemImp> continuation = MakeItem(XiString(more), XiString(), next);
  AppendLevel(*continuation, entries, end, more, next, limit);
  (void)menu.InsertSubItem(*continuation, 0);
}

//! The sub-menu of the access row: its table's field names.
std::unique_ptr<XiMenuItemImp> RowMenu(const XiDbAccessRowImp& row, int32_t& next, int32_t limit) {
  std::unique_ptr<XiMenuItemImp> menu = MakeItem(row.GetName(), XiString(), next);
  Entries fields;
  if (const XiDbTableImp* table = row.GetTable()) {
    for (int32_t at = 0; at < table->GetFieldCount(); ++at) {
      const XiDbFieldImp* field = table->FieldAt(at);
      XiString path;
      (void)path.Format("%s.%s", row.GetName().GetText(), field->GetName().GetText());
      fields.push_back(MakeItem(field->GetName(), path, next));
    }
  }
  AppendLevel(*menu, fields, 0, "More Fields", next, limit);
  return menu;
}

//! Arrays and objects are no single value an expression can name. An
//! open-typed variable holds one value of whatever type it was given, so its
//! name goes in like any other; so does a variable not given a value yet.
bool IsPlain(const XiValue& value) {
  if (!value)
    return true;
  const XiTypeCode code = value->GetTypeCode();
  return code != XiTypeCode::Array && code != XiTypeCode::Object;
}

} // namespace

bool XiBrContextImp::BuildVariablesMenu(XiMenuItemImp& menu, int32_t& next, int32_t limit) const {
  Entries entries;
  for (const std::unique_ptr<XiBrContextRow>& row : rows_) {
    if (!row->rowGroup)
      continue;
    for (int32_t at = 0; at < row->rowGroup->AccessRowCount(); ++at) {
      if (const XiDbAccessRow& accessRow = row->rowGroup->AccessRowAt(at))
        entries.push_back(RowMenu(*accessRow, next, limit));
    }
  }
  for (int32_t at = 0; at < GetVariableCount(); ++at) {
    const XiResVariable variable = GetVariableAt(at);
    if (variable && IsPlain(variable->GetValue()))
      entries.push_back(MakeItem(variable->GetName(), variable->GetName(), next));
  }
  AppendLevel(menu, entries, 0, "More Variables", next, limit);
  return !entries.empty();
}
