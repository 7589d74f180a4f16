// The browser interface following the tables its rows show: another update
// of a shown record merges into the rows (the user's edits stay), a deleted
// record leaves the rows or closes the window, a reloaded table is read again
// record by record.
#include "client/browser/XiBrInterface.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrHook.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRange.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiWindow.h"

#include <algorithm>

namespace {

//! The changes the interface follows: updates, deletions and reloads.
constexpr int32_t kFollowedChanges = 2 | 4 | 8;

void ShowNote(int32_t id) {
  XiApplication* application = XiApplication::Instance();
  if (!application)
    return;
  XiString text;
  application->ShowNote("%s", GetString(text, id).GetText());
}

bool HasNullKeyColumn(const XiDbRowImp& row, const XiDbKeyImp& key) {
  const XiDbIndexFieldList& fields = key.GetFields();
  for (int32_t index = 0; index < fields.Count(); ++index) {
    const XiDbField field = (*fields.SlotAt(index))->GetField();
    const XiDbColumnImp* column = field ? row.FindColumn(field->GetName()) : nullptr;
    if (!column || !column->GetValue() || column->GetValue()->IsNull())
      return true;
  }
  return false;
}

} // namespace

//! The data client of the tables whose records the interface's rows show.
class XiBrInterfaceClientImp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiBrInterfaceClientImp)
public:
  explicit XiBrInterfaceClientImp(XiBrInterfaceImp* itf) : itf_(itf) {}

  void RowUpdated(XiDbTableImp& table, XiDbRowImp& old, XiDbRowImp& stored) override {
    itf_->OnRowUpdated(table, old, stored);
  }
  void RowDeleted(XiDbTableImp& table, XiDbRowImp& old) override { itf_->OnRowDeleted(table, old); }
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp*) override { itf_->OnTableReloaded(table); }

private:
  XiBrInterfaceImp* itf_; //!< not counted: the interface removes the client before it goes
};
XI_DEFINE_IDENTITY(XiBrInterfaceClientImp)

void XiBrInterfaceImp::NoteOwnRows(int32_t firstEntry) {
  for (int32_t entry = firstEntry; entry < context_->GetRowCount(); ++entry) {
    const XiBrContextRow& row = context_->RowAt(entry);
    // A row that a view feeds follows its view (the view's own clients reposition it).
    if (row.view || row.calculated || !row.rowGroup)
      continue;
    for (int32_t index = 0; index < row.rowGroup->AccessRowCount(); ++index)
      ownRows_.push_back(row.rowGroup->AccessRowAt(index));
  }
}

void XiBrInterfaceImp::WatchTables() {
  if (!client_)
    client_ = XiDbClient(new XiBrInterfaceClientImp(this));
  for (const XiDbAccessRow& accessRow : ownRows_) {
    XiDbTableImp* table = accessRow->GetTable();
    if (!table || std::find_if(watched_.begin(), watched_.end(),
                               [table](const XiDbTable& known) { return known.Get() == table; }) != watched_.end())
      continue;
    // A condition that always holds keeps every change the interface follows, and lets the
    // table leave out the deletes made on the interface's own behalf (its change origin).
    table->AddClient(client_, XiDbRow(), XiExpr::MakeLiteral(XiValue::InitFromBool(1)), kFollowedChanges);
    watched_.push_back(XiDbTable(table));
  }
}

void XiBrInterfaceImp::UnwatchTables() {
  for (const XiDbTable& table : watched_)
    table->RemoveClient(client_.Get());
  watched_.clear();
}

bool XiBrInterfaceImp::MergeRecord(XiDbAccessRowImp& accessRow, XiDbRowImp& stored) {
  XiDbRowImp& current = *accessRow.GetRow();
  XiDbRowImp& saved = *accessRow.GetSavedRow();
  const XiBrHook hook = XiBrHookImp::Of(*this);
  const bool conflict = hook && hook->CheckRowConflict(current, saved, stored);
  const int32_t count = std::min({saved.GetColumnCount(), current.GetColumnCount(), stored.GetColumnCount()});
  for (int32_t index = 0; index < count; ++index) {
    const XiValue now = current.ColumnAt(index)->GetValue();
    const XiValue before = saved.ColumnAt(index)->GetValue();
    const XiValue after = stored.ColumnAt(index)->GetValue();
    if (!now || !before || !after)
      continue;
    // A column the user left alone follows the record; the saved row always does.
    if (now->Compare(*before, kNullsFirst) == 0)
      now->CopyFrom(*after);
    before->CopyFrom(*after);
  }
  return conflict;
}

template <class Visit>
void XiBrInterfaceImp::ForEachTableRow(const XiDbTableImp& table, Visit visit) {
  // A visit may close the window: the rows are held meanwhile.
  const std::vector<XiDbAccessRow> rows = ownRows_;
  for (const XiDbAccessRow& accessRow : rows) {
    if (accessRow->GetTable() == &table && accessRow->GetSavedRow() && accessRow->GetRow())
      visit(*accessRow);
  }
}

bool XiBrInterfaceImp::DropDeletedRecord(XiDbAccessRowImp& accessRow) {
  if (!accessRow.GetClearOnVanish())
    return false;
  accessRow.GetRow()->Clear();
  accessRow.GetSavedRow()->Clear();
  return true;
}

void XiBrInterfaceImp::OnRowUpdated(XiDbTableImp& table, XiDbRowImp& old, XiDbRowImp& stored) {
  const XiDbKey key = table.GetPrimaryKey();
  if (!key)
    return;
  bool warn = false;
  ForEachTableRow(table, [&](XiDbAccessRowImp& accessRow) {
    if (accessRow.GetSavedRow()->CompareBySortOrder(key->GetFields(), old) == 0)
      warn = MergeRecord(accessRow, stored) || warn;
  });
  if (warn)
    ShowNote(kMsgRecordConflict);
}

void XiBrInterfaceImp::OnRowDeleted(XiDbTableImp& table, XiDbRowImp& old) {
  const XiDbKey key = table.GetPrimaryKey();
  if (!key)
    return;
  bool lost = false;
  ForEachTableRow(table, [&](XiDbAccessRowImp& accessRow) {
    if (accessRow.GetSavedRow()->CompareBySortOrder(key->GetFields(), old) == 0 && !DropDeletedRecord(accessRow))
      lost = true;
  });
  if (lost)
    CloseForDeletedRecord();
}

void XiBrInterfaceImp::OnTableReloaded(XiDbTableImp& table) {
  const XiDbKey key = table.GetPrimaryKey();
  if (!key || table.GetIndexCount() == 0)
    return;
  const XiHandle<XiBrInterfaceImp> keep(this);
  const XiDbRow fresh = XiDbRowImp::MakeForTable(table);
  bool warn = false;
  bool lost = false;
  ForEachTableRow(table, [&](XiDbAccessRowImp& accessRow) {
    XiDbRowImp& saved = *accessRow.GetSavedRow();
    if (table.ReadByKey(*table.IndexAt(0), saved, *fresh, false)) {
      warn = MergeRecord(accessRow, *fresh) || warn;
      return;
    }
    // A row whose key is not complete was never stored: it stays as it is.
    if (!HasNullKeyColumn(saved, *key) && !DropDeletedRecord(accessRow))
      lost = true;
  });
  if (lost && !IsTornDown())
    CloseForDeletedRecord();
  else if (warn)
    ShowNote(kMsgRecordConflict);
}

void XiBrInterfaceImp::CloseForDeletedRecord() {
  ShowNote(kMsgRecordDeleted);
  if (XiWindowImp* window = GetWindow())
    (void)window->Close(false);
}
