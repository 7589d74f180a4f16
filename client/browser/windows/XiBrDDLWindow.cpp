#include "client/browser/windows/XiBrDDLWindow.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/XiBrInternalWindow.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRow.h"

XI_DEFINE_IDENTITY(XiBrDDLWindowImp)

namespace {

constexpr const char* kSelection = "Selection";
//! The window's list of the entries, and its column shown first for entries with a first number.
constexpr int32_t kListId = 100;
constexpr int32_t kFrontColumnId = 4;

} // namespace

XiBrDDLWindowImp::XiBrDDLWindowImp(const XiWindow& parent, const XiString& name, const XiResAction& opening,
                                   const XiResAction& closeScript, const XiString& currentValue)
    : XiBrWindowImp(parent, name, opening, closeScript), currentValue_(currentValue) {}

XiBrDDLWindowImp::~XiBrDDLWindowImp() = default;

void XiBrDDLWindowImp::BringFrontColumnForward() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const XiControl control = itf ? itf->FindControl(kListId) : XiControl();
  if (!control || !control->IsKindOf(XiBrListImp::StaticClassId()))
    return;
  auto& list = static_cast<XiBrListImp&>(*control);
  const XiHandle<XiBrColumnImp> front = list.FindColumnById(kFrontColumnId);
  if (!front || list.FindChildById(kFrontColumnId))
    return; // no such column, or it shows already
  // The ids of the shown columns are free again for the copies that come back behind the front column.
  const std::vector<int32_t> shown = list.RemoveAllChildren();
  list.ShowColumnCopyLast(*front);
  for (const int32_t id : shown) {
    if (const XiHandle<XiBrColumnImp> definition = list.FindColumnById(id))
      list.ShowColumnCopyLast(*definition);
  }
}

void XiBrDDLWindowImp::AddEntry(const XiString& text, int32_t first, int32_t second) {
  entries_.push_back(Entry{text, first, second});
  if (first != 0)
    BringFrontColumnForward();
  if (filled_) {
    WriteRows(entries_.size() - 1);
    return;
  }
  if (text.Equals(currentValue_))
    valueListed_ = 1;
}

void XiBrDDLWindowImp::SetSelectionCallback(intptr_t data, SelectionCallback callback) {
  data_ = data;
  callback_ = callback;
}

bool XiBrDDLWindowImp::InsertRow(XiDbTableImp& table, const Entry& entry) {
  const XiDbRow row = XiDbRowImp::MakeForTable(table);
  const int32_t columns = row->GetColumnCount();
  if (columns > 0)
    row->ColumnAt(0)->GetValue().CopyFrom(XiValue::InitFromString(entry.text));
  if (columns > 1)
    row->ColumnAt(1)->GetValue().CopyFrom(XiValue::InitFromLong(entry.first));
  if (columns > 2)
    row->ColumnAt(2)->GetValue().CopyFrom(XiValue::InitFromLong(entry.second));
  return table.InsertRow(*row, false);
}

void XiBrDDLWindowImp::WriteRows(size_t from) {
  if (BrInterface().GetTableCount() == 0)
    return;
  XiDbTableImp& table = *BrInterface().GetTableAt(0);
  XiDbDatabaseImp* database = table.GetDatabase();
  // Tables take rows only inside a transaction: a later entry gets one of its own too.
  if (!database || !database->BeginTransaction(false))
    return;
  for (size_t i = from; i < entries_.size(); ++i)
    (void)InsertRow(table, entries_[i]);
  (void)database->CommitTransaction(true);
}

void XiBrDDLWindowImp::OnCreated() {
  XiBrApplication* application = XiBrApplication::Instance();
  const XiBrErrorScope scope(application);
  if (BrInterface().GetTableCount() > 0)
    for (const Entry& entry : entries_)
      if (entry.text.Equals(currentValue_))
        valueListed_ = 1;
  WriteRows(0);
  filled_ = 1;
  if (valueListed_)
    if (const XiResVariable selection = GetContext().FindVariable(XiString(kSelection)))
      (void)selection->SetValue(XiValue::InitFromString(currentValue_));
  XiBrWindowImp::OnCreated();
  if (application)
    (void)application->FlushCollectedErrors();
}

void XiBrDDLWindowImp::OnClose() {
  XiBrWindowImp::OnClose();
  // Reported before the window goes: a caller that forgets the window when its close
  // clients hear of the close has taken the choice by then.
  if (WasForcedClose() || !callback_)
    return;
  XiValue selection;
  if (XiBrReadWindowValue(*this, XiString(kSelection), &selection))
    callback_(data_, selection.AsString());
}
