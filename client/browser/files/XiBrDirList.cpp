/*
 * Fills lists with directory or drive names and makes the chosen name the process's current
 * directory. While a definition is read, its first child triggers the building of a one-column
 * memory table and a view over it. The directory list fills that table at opening and again when a
 * change check finds the current directory different or a reread forced, while the drive list
 * fills it once, as it is built. A watch callback and a directory choice both only set the forced
 * flag and ask for a refresh pass. The rows are replaced later, when that pass comes back through
 * the hook.
 */
#include "client/browser/files/XiBrDirList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrWatchedFile.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbMessages.h"
#include "framework/XiResControlFactory.h"
#include "host/native/XinApp.h"
#include "host/services/XinChangeNotification.h"
#include "host/services/XinFiles.h"
#include "xi/lm/LmMouse.h"

#include <string>
#include <vector>

XI_DEFINE_IDENTITY(XiBrFileSystemListImp)
XI_DEFINE_IDENTITY(XiBrDirListImp)
XI_DEFINE_IDENTITY(XiBrDriveListImp)

namespace {

//! The catalogue message that names the column of the directory and drive lists.
constexpr int32_t kMsgNameColumn = 501;
//! Changes of file names, directory names and last-write times.
constexpr int32_t kDirectoryWatchFilter = 1 | 2 | 16;

//! The hook of the three lists: the window's opening and change check reach the list's own operations.
class XiBrFileSystemListHookImp : public XiBrListHookImp {
public:
  explicit XiBrFileSystemListHookImp(XiBrFileSystemListImp* list) : XiBrListHookImp(list), owner_(list) {}
  void Open() override { owner_->OpenList(); }
  void Refresh(const XiVariableList& changes) override {
    // The list base's own refresh comes first, so a refill started by the change check is not
    // followed by it.
    XiBrListHookImp::Refresh(changes);
    owner_->CheckChange(changes);
  }

private:
  XiBrFileSystemListImp* owner_;
};

//! The names of the listing the request asks for, copied out of the process's one file list.
std::vector<std::string> ListNames(const XinFileListSpec& request) {
  std::vector<std::string> names;
  if (const XinFileList* list = XinFileListGet(&request))
    for (int32_t index = 0; index < list->count; ++index)
      names.emplace_back(list->names[index]);
  // The list belongs to the process, so the names are copied before it is freed. The free runs as
  // well when no list was returned, and the result is then an empty vector.
  XinFileListFree();
  return names;
}

} // namespace

XiString CurrentDirectoryText() {
  char buffer[kXinFolderBufferSize];
  return XinDirectoryCurrentGet(buffer) ? XiString(buffer) : XiString();
}

// The shared part ------------------------------------------------------------------------

XiBrFileSystemListImp::XiBrFileSystemListImp(const XiHandle<XiImp>& itf, const char* tableName)
    : XiBrListImp(itf), tableName_(tableName) {
  // The class is tested before the cast. For any other interface the pointer stays null and
  // HoldTable does nothing.
  if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    interface_ = static_cast<XiBrInterfaceImp*>(itf.Get());
}

XiBrFileSystemListImp::~XiBrFileSystemListImp() {
  // The registration carries this object's raw address, so it is removed before any member is
  // destroyed.
  EndWatch();
  LeaveViewAtDestruction();
}

XiControl& XiBrFileSystemListImp::MakeList(XiControl& result, XiResNodeReader& reader, XiBrFileSystemListImp* made,
                                           const XiHandle<XiImp>& itf, const OwnPropertyReader& own,
                                           const std::function<void()>& afterReading) {
  bool first = true;
  // The table is built when the first child arrives, because later children may refer to its view.
  // With 3340 as the first child the table takes that name. With 3340 second, the table already
  // exists under the constructor's name, such as "Directories", and the name is skipped.
  return MakeReading(result, reader, made, itf, [&](XiResNodeReader& child) {
    const bool naming = child.GetPropertyId() == kTableNameId;
    if (first) {
      first = false;
      if (naming)
        made->tableName_ = child.GetName();
      made->BuildTable(child.GetOrigin());
    }
    if (naming)
      return true; // a later name is accepted and changes nothing
    // Without a reader of its own the list declines the child by returning false.
    return own && own(child);
  }, afterReading);
}

XiDbTable XiBrFileSystemListImp::MakeNameTable(const XiString& name, const XiValueType& domain, bool caseInsensitive) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(name, nullptr, caseInsensitive));
  const XiDbField field(new XiDbFieldImp(xidb::Message(kMsgNameColumn), domain));
  (void)table->AddField(field, false);
  // The key refers to the field, so the field joins the table first.
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(field, false)));
  (void)table->AddKey(key);
  return XiDbTable(table.Get());
}

void XiBrFileSystemListImp::EndPendingRowPress() {
  if (LM_RECORD* lm = ListManagerOf(*this))
    lm_mouse_pending_clear(lm);
}

void XiBrFileSystemListImp::HoldTable() {
  // The window's context knows the list's rows until the interface goes: the table must outlive the list.
  if (interface_ && table_)
    interface_->HoldTable(table_);
}

void XiBrFileSystemListImp::EmptyTable() {
  // The handle can hold any kind of table, and RemoveAllRows belongs to the memory table, hence
  // the test before the cast.
  if (table_ && table_->IsKindOf(XiDbMemoryTableImp::StaticClassId()))
    static_cast<XiDbMemoryTableImp&>(*table_).RemoveAllRows();
}

void XiBrFileSystemListImp::InsertName(const char* name) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*table_);
  row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromString(XiString(name)));
  (void)table_->InsertRow(*row, false);
}

bool XiBrFileSystemListImp::NameOfRow(int32_t row, XiString& name) const {
  // Each link from visible row to record, position and main row may be missing. On false the
  // caller's name is left as it was.
  const XiBrListRow* record = RecordAtRow(row);
  const XiDbRow main = record && record->position ? record->position->GetMainRow() : XiDbRow();
  if (!main || main->GetColumnCount() == 0)
    return false;
  name = main->ColumnAt(0)->GetValue().AsString();
  return true;
}

void XiBrFileSystemListImp::MarkContextForRefresh() {
  if (XiBrContextImp* context = GetContext())
    context->SetRefreshPending();
}

void XiBrFileSystemListImp::WatchShownDirectory(int32_t filter) {
  // The old registration ends first, so a list holds at most one watch. An empty directory text
  // then leaves it with none.
  EndWatch();
  if (!shownDirectory_.IsEmpty())
    watch_ = XinChangeNotificationCreate(shownDirectory_.GetText(), 0, XinChangeFilterMap(filter),
                                         reinterpret_cast<intptr_t>(this), &XiBrFileSystemListImp::OnWatchedChange);
}

void XiBrFileSystemListImp::EndWatch() {
  if (!watch_)
    return;
  XinChangeNotificationRemove(watch_);
  // Clearing the pointer makes a second call harmless, as when the destructor runs after a watch
  // was already ended.
  watch_ = nullptr;
}

std::atomic<bool>& XiBrFileSystemListImp::WatchedChange() { return XiBrDirectoryChangeSeen(); }

// Reading and clearing are one atomic step, so a change reported in between is not lost.
bool XiBrFileSystemListImp::TakeWatchedChange() { return WatchedChange().exchange(false); }

void XiBrFileSystemListImp::OnWatchedChange(XinChangeNotificationImp*, intptr_t data) {
  // The list's window may be gone while the list lives on: the context is not touched from here.
  reinterpret_cast<XiBrFileSystemListImp*>(data)->refreshForced_.store(true);
  // Set after the list's own forced flag and before the event is posted, so the pass that the
  // event wakes finds both flags up.
  WatchedChange().store(true);
  XinMainWindowUserEventPost();
}

bool XiBrFileSystemListImp::ChooseRow(int32_t row) {
  const XiBrListRow* record = RecordAtRow(row);
  XiBrContextImp* context = GetContext();
  if (!record || !record->position || !context)
    return false;
  std::vector<XiResActionArgument>& arguments = GetPreselectionKeys();
  size_t next = 0;
  // Arguments are paired with columns by position, and children that are not columns use up no
  // argument. The walk ends when either side runs out: three columns and two arguments fill the
  // two from the first two columns.
  for (int32_t index = 0; index < ChildCount() && next < arguments.size(); ++index) {
    const XiControl child = GetChild(index);
    if (!child || !child->IsKindOf(XiBrColumnImp::StaticClassId()))
      continue;
    const auto& column = static_cast<XiBrColumnImp&>(*child);
    const XiDbColumn field = column.GetFieldPosition() ? record->position->GetColumn(*column.GetFieldPosition())
                                                       : XiDbColumn();
    if (field)
      (void)arguments[next].EvaluateInto(*context, field->GetValue());
    // A column without a field still uses up its argument, which keeps its old value. This keeps
    // the later pairs aligned.
    ++next;
  }
  (void)linkActions_.ExecuteIfSet(*context, XiValue());
  return false;
}

XiHandle<XiHookImp> XiBrFileSystemListImp::MakeHook(XiClassId hookClass) {
  // Only a request for the browser hook class gets the hook that leads back to this list.
  if (hookClass == XiBrHookImp::StaticClassId())
    return XiHandle<XiHookImp>(new XiBrFileSystemListHookImp(this));
  return XiBrListImp::MakeHook(hookClass);
}

void XiBrFileSystemListImp::OnSecondClick(const XiControl& control) {
  XiBrListImp::OnSecondClick(control);
  // The call is virtual, so a directory or drive list applies its own choice here.
  if (control && control->IsKindOf(XiCellImp::StaticClassId()))
    (void)ChooseRow(static_cast<XiCellImp&>(*control).GetRowNumber());
}

// The directory list ---------------------------------------------------------------------

XiBrDirListImp::XiBrDirListImp(const XiHandle<XiImp>& itf) : XiBrFileSystemListImp(itf, "Directories") {}

void XiBrDirListImp::Register() { RegisterResClassFactory(kKindId, &Make); }

XiControl& XiBrDirListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                const XiHandle<XiImp>& itf) {
  auto* made = new XiBrDirListImp(itf);
  // An empty result means that no list came out of the reading, so the new object is touched only
  // when the result holds one.
  if (MakeList(result, reader, made, itf, OwnPropertyReader()))
    made->KeepOneLinePerRow();
  return result;
}

void XiBrDirListImp::BuildTable(const XiResErrorReference& origin) {
  // Names are keyed with case: "Data" and "data" are two directories.
  const XiValueType domain(new XiDbDomainImp(XiString("Name"), XiTypeCode::VarString, 0));
  table_ = MakeNameTable(tableName_, domain, false);
  // Handed over as soon as the table exists, before the view is built on it.
  HoldTable();
  SetView(XiDbView(new XiDbViewImp(*table_)), origin);
}

void XiBrDirListImp::ReadDirectory() {
  if (!table_)
    return;
  const XiString current = CurrentDirectoryText();
  // With "C:/a" shown and "C:/a" current, nothing is read unless the forced flag is set. An
  // unforced check therefore costs one comparison.
  if (!refreshForced_.load() && current.Compare(shownDirectory_, 0) == 0)
    return;
  // Cleared before the listing is taken: a change reported during the reading sets it again, and
  // the next check reads once more.
  refreshForced_.store(false);
  const XinFileListSpec request{"", 0, 1, 0};
  const std::vector<std::string> names = ListNames(request);
  EmptyTable();
  for (const std::string& name : names)
    InsertName(name.c_str());
  // Set before the watch is renewed, because the watch takes its path from this member.
  shownDirectory_ = CurrentDirectoryText();
  WatchShownDirectory(kDirectoryWatchFilter);
}

void XiBrDirListImp::OpenList() {
  // The rows are in the table before the base opens the list over it.
  ReadDirectory();
  XiBrFileSystemListImp::OpenList();
}

void XiBrDirListImp::RefillList() {
  // Refreshing the view or scrolling may lead back here. A nested call returns at once, so the
  // rows are not replaced in the middle of a refill.
  if (busy_)
    return;
  busy_ = true;
  ReadDirectory();
  // Emptying the table tells no client, so the view has to be refreshed explicitly.
  if (GetView())
    GetView()->Refresh();
  // A list not created yet shows no rows to scroll back: it is not asked (which would only warn).
  if (IsCreated())
    Scroll(kRestart);
  XiBrFileSystemListImp::RefillList();
  busy_ = false;
}

void XiBrDirListImp::CheckChange(const XiVariableList&) {
  if (refreshForced_.load() || CurrentDirectoryText().Compare(shownDirectory_, 0) != 0)
    RefillList();
}

bool XiBrDirListImp::ChooseRow(int32_t row) {
  (void)ChangeToRow(row);
  EndPendingRowPress();
  return false;
}

bool XiBrDirListImp::ChangeToRow(int32_t row) {
  XiString name;
  // The name is taken before the link actions run, so the choice does not depend on what they do
  // to the rows.
  if (!NameOfRow(row, name))
    return false;
  XiBrContextImp* context = GetContext();
  // The actions run before the directory changes.
  if (context)
    (void)linkActions_.ExecuteIfSet(*context, XiValue());
  if (!XinDirectoryCurrentSet(name.GetText()))
    return false;
  // Forces the next check to read even if the path text compares equal to the one shown.
  refreshForced_.store(true);
  std::vector<XiResActionArgument>& arguments = GetPreselectionKeys();
  if (!arguments.empty() && context)
    (void)arguments.front().EvaluateInto(*context, XiValue::InitFromString(name));
  MarkContextForRefresh();
  return true;
}

// The drive list -------------------------------------------------------------------------

XiBrDriveListImp::XiBrDriveListImp(const XiHandle<XiImp>& itf) : XiBrFileSystemListImp(itf, "Drives") {}

void XiBrDriveListImp::Register() { RegisterResClassFactory(kKindId, &Make); }

XiControl& XiBrDriveListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                  const XiHandle<XiImp>& itf) {
  return MakeList(result, reader, new XiBrDriveListImp(itf), itf, OwnPropertyReader());
}

void XiBrDriveListImp::BuildTable(const XiResErrorReference& origin) {
  const XiValueType domain(new XiDbDomainImp(XiString("Name"), kDriveNameLength));
  table_ = MakeNameTable(tableName_, domain, false);
  HoldTable();
  SetView(XiDbView(new XiDbViewImp(*table_)), origin);
  // The rows are inserted here and nowhere else, so a drive added later does not appear in a list
  // already made.
  const XinFileListSpec request{nullptr, 0, 0, 1};
  for (const std::string& name : ListNames(request))
    InsertName(name.c_str());
}

bool XiBrDriveListImp::ChooseRow(int32_t row) {
  XiString name;
  // The drive becomes current before the shared choice runs, so the link actions already see the
  // new current directory. The directory list does this the other way round.
  if (!NameOfRow(row, name) || !XinDirectoryCurrentSet(name.GetText()))
    return false;
  return XiBrFileSystemListImp::ChooseRow(row);
}
