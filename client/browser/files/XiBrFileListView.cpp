/*
 * Turns a view definition into a view over a private file table and keeps path, table and
 * directory watch in step. Reading an element collects its options and then builds database, table
 * and row group; Bind evaluates the path, hands it to the table and starts the watch. Later,
 * RefreshIfAffected moves table and watch together, while EnsureOpen brings just the table up to
 * date before rows are read. The watch carries a bare pointer to the view, so it has to end before
 * the view does and before another watch replaces it.
 */
#include "client/browser/files/XiBrFileListView.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrWatchedFile.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbMessages.h"
#include "host/native/XinApp.h"
#include "host/services/XinChangeNotification.h"

XI_DEFINE_IDENTITY(XiBrFileListViewImp)

namespace {

//! File names, folder names, attributes, sizes and last writes.
constexpr int32_t kWatchFilter = 1 | 2 | 4 | 8 | 16;

// A maker receives just the definition, so the kind is fixed by the template argument: 0 for
// files, 1 for directories, 2 for drives.
template <int32_t Kind> XiDbView MakeView(XiDbViewImp& definition) {
  return XiDbView(new XiBrFileListViewImp(definition, Kind));
}

} // namespace

void XiBrFileListViewImp::RegisterKinds() {
  // The three makers are registered together, so finding the first one stands for all of them.
  if (HasViewMaker(kFilesId))
    return;
  RegisterViewMaker(kFilesId, &MakeView<0>);
  RegisterViewMaker(kDirectoriesId, &MakeView<1>);
  RegisterViewMaker(kDrivesId, &MakeView<2>);
}

XiBrFileListViewImp::XiBrFileListViewImp(const XiDbViewImp& definition, int32_t kind)
    : XiDbViewImp(definition), kind_(kind) {}

XiBrFileListViewImp::~XiBrFileListViewImp() {
  // The watch ends first: its callback writes into this object, which must not happen once the
  // members are being destroyed.
  EndWatch();
  // The view's client leaves the tables of its row group while the table it holds is still there.
  if (clientRegistered_ && rowGroup_)
    rowGroup_->RemoveClient(client_.Get());
  clientRegistered_ = 0;
}

// Reading --------------------------------------------------------------------------------

bool XiBrFileListViewImp::ReadProperty(XiResNodeReader& reader, XiExprContextImp* context,
                                       XiDbDatabaseImp* database) {
  // An unknown property also ends in true, after it was reported and passed over, so the reader
  // can go on behind it.
  switch (reader.GetPropertyId()) {
  case kNameId:
  case kConditionId:
  case kSortOrderId:
  case kAliasId:
  case kFilterId: return XiDbViewImp::ReadProperty(reader, context, database);
  case kFilesId:
  case kDirectoriesId:
    // The children come before the table, because MakeTable copies includeDirectories_ into it.
    ReadChildren(reader);
    MakeTable(context);
    return true;
  case kDrivesId:
    xidb::PassOver(reader);
    MakeTable(context);
    return true;
  default: ReportUnknown(reader); return true;
  }
}

void XiBrFileListViewImp::ReadChildren(XiResNodeReader& reader) {
  if (!reader.IsComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kPathId: pathArgument_.ReadFrom(reader); break;
    case kIncludeDirectoriesId: includeDirectories_ = reader.GetBool(); break;
    default:
      (void)reader.ReportUnexpectedProperty();
      xidb::PassOver(reader);
      break;
    }
  }
}

void XiBrFileListViewImp::MakeTable(XiExprContextImp* context) {
  database_ = XiDbDatabase(new XiDbDatabaseImp());
  table_ = XiHandle<XiBrFileTableImp>(new XiBrFileTableImp("Files", database_.Get(), kind_));
  table_->SetIncludeDirectories(includeDirectories_);
  rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*table_));
  // The kind test makes the downcast valid; with another kind of context the row group's context
  // does not get this parent.
  if (context && context->IsKindOf(XiResVariableContextImp::StaticClassId()))
    rowGroup_->GetContext().SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(context)));
  // A view without a name takes the table's, "Files"; a named view keeps its own and gives it to
  // the main row of the row group.
  if (name_.IsEmpty())
    name_ = table_->GetName();
  else
    rowGroup_->RenameMainRow(name_);
}

void XiBrFileListViewImp::ReportUnknown(XiResNodeReader& reader) const {
  // The message by name directly follows the one by id: for directories 2192 takes the id and 2193
  // the name. New messages must keep these pairs together.
  const int32_t byId = kind_ == 1 ? kMsgUnknownDirectoriesProperty
                       : kind_ == 2 ? kMsgUnknownDrivesProperty
                                    : kMsgUnknownFilesProperty;
  const XiString name = reader.GetPropertyName();
  if (name.IsEmpty())
    (void)reader.ReportError(xidb::Message(byId, reader.GetPropertyId()));
  else
    (void)reader.ReportError(xidb::Message(byId + 1, name.GetText()));
  xidb::PassOver(reader);
}

// Binding and watching -------------------------------------------------------------------

bool XiBrFileListViewImp::EvaluatePath(XiExprContextImp& context, XiString& text) {
  // False means that there is no expression; a null value still gives true, with empty text. Bind
  // depends on the difference: without an expression it lists ".", while a null path lists nothing
  // and is not watched.
  if (!pathArgument_.GetExpression())
    return false;
  const XiValue value = pathArgument_.Evaluate(context, false);
  text = value && !value->IsNull() ? value->ToString() : XiString();
  return true;
}

bool XiBrFileListViewImp::Bind(const XiResVariableContext& context) {
  const bool bound = XiDbViewImp::Bind(context);
  if (kind_ != 2 && table_) {
    // The path is bound in the row group's context where there is one, as RefreshIfAffected and
    // EnsureOpen evaluate it there later.
    XiExprContextImp& scope = rowGroup_ ? static_cast<XiExprContextImp&>(rowGroup_->GetContext())
                                        : static_cast<XiExprContextImp&>(*context);
    pathArgument_.SetErrorSink(XiError());
    if (!pathArgument_.GetSourceExpression() || !pathArgument_.Bind(scope) || !EvaluatePath(scope, path_)) {
      pathArgument_.SetExpression(XiExpr());
      path_ = XiString(".");
    }
    table_->SetPath(path_);
  }
  boundContext_ = context.Get();
  // Watch overwrites watch_, so the registration of an earlier Bind has to be removed first;
  // otherwise it would go on calling back with no pointer left to end it.
  EndWatch();
  Watch();
  return bound;
}

void XiBrFileListViewImp::Watch() {
  // The drives have no directory to watch.
  if (kind_ == 2 || path_.IsEmpty())
    return;
  watch_ = XinChangeNotificationCreate(path_.GetText(), 0, XinChangeFilterMap(kWatchFilter),
                                       reinterpret_cast<intptr_t>(this), &XiBrFileListViewImp::OnDirectoryChanged);
}

void XiBrFileListViewImp::EndWatch() {
  if (!watch_)
    return;
  XinChangeNotificationRemove(watch_);
  watch_ = nullptr;
}

void XiBrFileListViewImp::OnDirectoryChanged(XinChangeNotificationImp* registration, intptr_t data) {
  // Stored before the event is posted, so that the pass the event sets off finds the flag.
  reinterpret_cast<XiBrFileListViewImp*>(data)->changedOnDisk_.store(true);
  // The refresh pass checks the views only of a context it finds marked. The view's context may be gone
  // by the time the pass runs, so it is not touched from this thread: every window counts as marked.
  XiBrDirectoryChangeSeen().store(true);
  XinMainWindowUserEventPost();
}

// Changes --------------------------------------------------------------------------------

bool XiBrFileListViewImp::RefreshIfAffected(const XiVariableList& changes, XiExprContextImp& context) {
  // Keeps the view alive while clients react to the change. A view with no references gets no
  // handle, since dropping the sole reference on return could end it.
  const XiDbView hold(ReferenceCount() > 0 ? this : nullptr);
  bool changed = false;
  XiString text;
  if (kind_ != 2 && table_ && pathArgument_.GetExpression() && pathArgument_.DependsOn(changes, context, nullptr) != 0 &&
      rowGroup_ && EvaluatePath(rowGroup_->GetContext(), text) && text.Compare(path_, 0) != 0) {
    // Paths compare with case: two folders that differ only in case are two folders.
    path_ = text;
    table_->SetPath(path_);
    // Watch reads path_, so the new path must be stored by now.
    EndWatch();
    Watch();
    changed = true;
  }
  // Reading and clearing are one step: a change reported just after it sets the flag again and is
  // kept for the next pass.
  if (changedOnDisk_.exchange(false)) {
    changed = true;
    if (XiBrApplication* application = XiBrApplication::Instance())
      application->RequestRefresh();
  }
  // The base is asked in either case. Refresh follows here just when the base answered false, so a
  // change that both noticed does not lead to a second one.
  const bool base = XiDbViewImp::RefreshIfAffected(changes, context);
  if (!base && changed)
    Refresh();
  if (changed)
    NotifyChanged(table_.Get(), false);
  return base || changed;
}

void XiBrFileListViewImp::EnsureOpen() {
  XiString text;
  // Compared with the table's path, not with path_, which is left alone because it names the
  // watched directory. Were it updated here, RefreshIfAffected would find no difference and leave
  // the watch on the old directory.
  if (kind_ != 2 && table_ && rowGroup_ && pathArgument_.GetExpression() &&
      EvaluatePath(rowGroup_->GetContext(), text) && text.Compare(table_->GetPath(), 0) != 0)
    table_->SetPath(text);
  XiDbViewImp::EnsureOpen();
}

// Copies ---------------------------------------------------------------------------------

void XiBrFileListViewImp::CopyDefinitionTo(XiDbViewImp& target, const XiString& prefix, const XiString& suffix) {
  XiDbViewImp::CopyDefinitionTo(target, prefix, suffix);
  if (!target.IsKindOf(StaticClassId()))
    return;
  auto& copy = static_cast<XiBrFileListViewImp&>(target);
  copy.kind_ = kind_;
  // Database and table are shared with the copy, not duplicated, so a path set through one view
  // reaches the table that both use.
  copy.database_ = database_;
  copy.table_ = table_;
  copy.pathArgument_.InitCopy(pathArgument_);
  copy.includeDirectories_ = includeDirectories_;
}

// The copy starts without a path of its own and without a watch; its own Bind supplies both.
XiDbView XiBrFileListViewImp::Clone(const XiString& prefix, const XiString& suffix) {
  const XiDbView copy(new XiBrFileListViewImp());
  CopyDefinitionTo(*copy, prefix, suffix);
  return copy;
}
