/*
 * Runs a block of actions once per element, with an optional progress window and a transaction
 * around the run, and applies this to the records of a database view. The base class owns the
 * loop: Execute calls First, then the body, then Next until it fails, and ends with Finish, while
 * the derived class supplies these steps. For records, Bind must come first, since it creates the
 * row groups and the loop context through which the body sees the current record. First locks the
 * view and starts the transaction; Finish commits or rolls back and restores the view.
 */
#include "client/browser/actions/XiBrActionIterate.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/XiBrRowArgument.h"
#include "client/browser/XiBrProgressBar.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbViewList.h"

#include <algorithm>
#include <memory>

XI_DEFINE_IDENTITY(XiBrActionBaseIterateImp)
XI_DEFINE_IDENTITY(XiBrActionRecordsIterateImp)

namespace {

//! The steps the progress window shows: about a hundred over the whole run, so that it does not
//! repaint for every element.
constexpr int32_t kProgressSteps = 100;

//! Clears the pointer to the run's progress window when the run ends, however it ends.
class RunningProgress {
public:
  // The slot is the action's own member and gets a bare pointer; this object owns the window.
  // Without a window the slot is set to null.
  RunningProgress(XiBrProgressBarImp*& slot, std::unique_ptr<XiBrProgressBarImp> progress)
      : slot_(slot), progress_(std::move(progress)) {
    slot_ = progress_.get();
  }
  // The body of a destructor runs before the members are destroyed, so the slot is null before the
  // window goes.
  ~RunningProgress() { slot_ = nullptr; }
  RunningProgress(const RunningProgress&) = delete;
  RunningProgress& operator=(const RunningProgress&) = delete;
  XiBrProgressBarImp* Get() const { return progress_.get(); }

private:
  XiBrProgressBarImp*& slot_;
  std::unique_ptr<XiBrProgressBarImp> progress_;
};

} // namespace

// ---- the loop

XiBrActionBaseIterateImp::XiBrActionBaseIterateImp(bool showProgress) : showProgress_(showProgress ? 1 : 0) {
  SetResultType(BooleanResultType());
}

// The body is cloned, so the copies do not share statements. Loop context, progress pointer and
// transaction state are not taken over: a copy has to be bound before it runs.
XiBrActionBaseIterateImp::XiBrActionBaseIterateImp(const XiBrActionBaseIterateImp& other)
    : XiResActionImp(other), showProgress_(other.showProgress_), suspendChecks_(other.suspendChecks_),
      body_(other.body_.CloneGroup()), title_(other.title_), notifyAtOnce_(other.notifyAtOnce_) {}

XiBrActionBaseIterateImp::~XiBrActionBaseIterateImp() = default;

// False means the property is not one of the loop's own; the caller then decides whether to report
// it.
bool XiBrActionBaseIterateImp::ReadBaseChild(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kBodyId: XiResActionGroup::Create(body_, reader, scope); return true;
  case kTitleId: title_.ReadFrom(reader); return true;
  case kShowProgressId: showProgress_ = reader.GetBool() ? 1 : 0; return true;
  case kNotifyAtOnceId: notifyAtOnce_ = reader.GetBool() ? 1 : 0; return true;
  case kSuspendChecksId: suspendChecks_ = reader.GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

void XiBrActionBaseIterateImp::Bind(XiExprContextImp& context) {
  auto* scope = dynamic_cast<XiResVariableContextImp*>(&context);
  // With no loop context set beforehand, the loop runs directly in the caller's context. One
  // prepared by a derived class is placed between the two instead: the body's scope has the loop
  // context as parent, and that has the caller's.
  if (!loopContext_) {
    loopContext_ = XiResVariableContext(scope);
  } else if (scope && loopContext_.Get() != scope) {
    loopContext_->SetParent(XiResVariableContext(scope));
    if (body_) {
      if (const XiResVariableContext bodyScope = body_->GetScope())
        bodyScope->SetParent(loopContext_);
    }
  }
  XiExprContextImp& loop = loopContext_ ? static_cast<XiExprContextImp&>(*loopContext_) : context;
  BindOptionalArgument(title_, loop);
  body_.BindIfSet(loop);
}

bool XiBrActionBaseIterateImp::BeginRunTransaction(XiDbDatabaseImp& database) {
  // On failure transactionOpen_ stays unset, so the later EndRunTransaction neither commits nor
  // rolls back.
  if (!database.BeginTransaction(notifyAtOnce_ == 0)) {
    brdbaction::RecordHeld(database.GetErrorRef());
    return false;
  }
  transactionOpen_ = 1;
  return true;
}

// A null database means a walk without a transaction. False has two causes, a transaction that did
// not begin or a view with no first record; only the former sets the failure mark that Execute
// reads.
bool XiBrActionBaseIterateImp::BeginWalk(XiDbDatabaseImp* database, XiDbViewImp& view, XiDbRowGroup& working) {
  if (database && !BeginRunTransaction(*database)) {
    SetStartFailed();
    return false;
  }
  return view.First(working);
}

void XiBrActionBaseIterateImp::ShowInRow(const XiDbRowGroup& working, XiBrRowArgument& row) {
  if (working && working->AccessRowCount() > 0)
    row.AssignAccessRow(*working->AccessRowAt(0));
}

bool XiBrActionBaseIterateImp::StepShownInRow(const XiDbView& view, XiDbRowGroup& working, XiBrRowArgument& row) {
  // The same group is both starting point and destination, so the walk advances in place.
  if (!view || !working || !view->Next(working, working))
    return false;
  ShowInRow(working, row);
  return true;
}

void XiBrActionBaseIterateImp::EndRunTransaction(XiDbDatabaseImp* database, bool cancelled) {
  if (!transactionOpen_)
    return;
  // Cleared before the database is touched, so a second call does nothing.
  transactionOpen_ = 0;
  if (!database)
    return;
  if (cancelled)
    (void)database->RollbackTransaction();
  else
    (void)database->CommitTransaction(true);
}

XiResActionStatus XiBrActionBaseIterateImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!body_) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  XiExprContextImp& loop = loopContext_ ? static_cast<XiExprContextImp&>(*loopContext_) : context;
  bool retitle = false;
  std::unique_ptr<XiBrProgressBarImp> window;
  if (showProgress_) {
    // Only a title whose expression can change is evaluated again for each element.
    retitle = title_.GetExpression() && !title_.GetExpression()->IsConstant();
    window = std::make_unique<XiBrProgressBarImp>(brdbaction::EvaluateText(title_, loop), false, 0, 0);
  }
  // Declared ahead of the early returns below, so that each of them clears progress_ as well.
  const RunningProgress progress(progress_, std::move(window));
  brdbaction::BeginWait();
  // Refused before First, so there is no transaction or lock to undo and Finish is not needed.
  if (!brdbaction::AcceptFocusInput(context)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  startFailed_ = 0;
  // Finish is needed even here, as First may already have locked the view, switched off checks or
  // opened the transaction. An empty view ends this way with the result true.
  if (!First()) {
    Finish(false);
    // A run whose transaction could not begin did nothing: true would report a failure as success.
    StoreBooleanResult(result, startFailed_ == 0);
    return XiResActionStatus::Normal;
  }
  if (XiBrProgressBarImp* bar = progress.Get()) {
    const int32_t count = Count();
    bar->SetDetail(secondText_);
    bar->SetPosition(0);
    bar->SetMessage(firstText_);
    bar->SetMaximum(count);
    // With 250 records the step is 250 / 100 = 2; with 40 the division gives 0, which max raises
    // to 1.
    bar->SetStep(std::max(1, count / kProgressSteps));
  }
  bool ok = true;
  int32_t counter = 0;
  for (;;) {
    if (XiBrProgressBarImp* bar = progress.Get()) {
      bar->SetPosition(++counter);
      if (retitle)
        bar->SetTitle(brdbaction::EvaluateText(title_, loop));
    }
    // The first element is already in place, so the body runs before Next is asked.
    const XiResActionStatus status = body_->Execute(loop, result);
    if (status == XiResActionStatus::Break || status == XiResActionStatus::Abort ||
        status == XiResActionStatus::Return) {
      // Only Abort rolls back; Break and Return keep what was written. Break becomes Normal so
      // that it ends this loop and not the block around it. No Boolean is stored on this path, so
      // the result stays as the body left it.
      Finish(status == XiResActionStatus::Abort);
      return status == XiResActionStatus::Break ? XiResActionStatus::Normal : status;
    }
    // Checked after the body, so the current element is completed before a cancel ends the run. A
    // cancel during the last element still gives false.
    if (progress.Get() && progress.Get()->IsCancelled()) {
      ok = false;
      break;
    }
    if (!Next())
      break;
  }
  Finish(progress.Get() && progress.Get()->IsCancelled());
  StoreBooleanResult(result, ok);
  return XiResActionStatus::Normal;
}

// ---- the view argument

void XiBrViewArgument::ReadFromNode(XiResNodeReader& reader) {
  // Only the name is kept here. The error object is made while the reader is still at hand,
  // because Bind may report much later.
  name_ = reader.GetName();
  errorReference_ = reader.MakeError();
}

void XiBrViewArgument::Bind(XiExprContextImp& context, bool report) {
  if (name_.IsEmpty())
    return;
  // The search goes from the innermost context outwards and stops at the first match, so an inner
  // view hides an outer one of the same name. The views of the opening action filter are tried
  // last.
  for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope && !view_;
       scope = XiBrContextImp::FromContext(scope->GetParent()))
    view_ = scope->FindRowByName(name_);
  if (!view_) {
    const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
    if (const XiDbViewListImp* filter = itf ? itf->GetOpeningActionFilter() : nullptr)
      view_ = filter->FindByName(name_);
  }
  if (!view_ && report) {
    XiString text;
    ReportError(GetString(text, kMsgNoView, name_.GetText()));
  }
}

void XiBrViewArgument::ReportError(const XiString& text) const {
  if (errorReference_)
    (void)errorReference_->Report(kScriptReadErrorCode, text);
}

// ---- RecordsIterate

XiBrActionRecordsIterateImp::XiBrActionRecordsIterateImp(XiResNodeReader& reader, const XiResVariableContext& scope)
    : XiBrActionBaseIterateImp(true) {
  // The base starts with progress on, so the window appears unless the element turns it off.
  if (reader.ExpectComposite()) {
    while (reader.Next())
      ReadChild(reader, scope);
  }
  // The view opens its range in one mode only and is not open yet: releasing the lock
  // leaves no range to rebuild.
  if (showProgress_ && view_)
    view_->SetUpdateLock(false);
  // Finish puts the lock back to this state after each run: held for a view read here with
  // progress off, released otherwise. A view given by name is still null at this point and so
  // counts as released.
  lockedOutsideRuns_ = view_ && !showProgress_ ? 1 : 0;
}

XiBrActionRecordsIterateImp::XiBrActionRecordsIterateImp(const XiBrActionRecordsIterateImp& other)
    : XiBrActionBaseIterateImp(other), viewReference_(other.viewReference_), reference_(other.reference_),
      iterationFlag_(other.iterationFlag_), lockedOutsideRuns_(other.lockedOutsideRuns_) {
  // A view of the action's own is duplicated, so that two copies do not move the same one. A view
  // given by name stays null here, and Bind fetches it through the reference.
  if (other.view_ && !other.viewReference_)
    view_ = XiDbView(new XiDbViewImp(*other.view_));
}

XiResAction XiBrActionRecordsIterateImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionRecordsIterateImp(reader, scope));
}

bool XiBrActionRecordsIterateImp::TakesView(XiResNodeReader& reader) {
  // Both are tested because a view given by name leaves view_ null until Bind. The first one given
  // stays; a further one is reported and ignored.
  if (!view_ && !viewReference_)
    return true;
  XiString text;
  (void)reader.ReportError(GetString(text, kMsgSecondView));
  return false;
}

void XiBrActionRecordsIterateImp::ReadChild(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kTableId: {
    if (!TakesView(reader))
      return;
    const XiDbTable table =
        XiBrContextImp::ResolveDottedName(scope.Get(), reader.GetName(), GetGlobalScopeHandle().Get());
    if (!table) {
      (void)reader.ReportInvalidValue();
      return;
    }
    view_ = XiDbView(new XiDbViewImp(*table));
    // A new view holds back no row update, so none is there to pass to its row group.
    view_->SetUpdateLock(true);
    return;
  }
  case kViewId:
    if (!TakesView(reader))
      return;
    view_ = XiDbViewImp::CreateFromProperties(reader, scope.Get(), nullptr);
    if (view_)
      view_->SetUpdateLock(true);
    return;
  case kViewNameId:
    if (!TakesView(reader))
      return;
    reference_.ReadFromNode(reader);
    viewReference_ = 1;
    return;
  case kIterationFlagId:
    // Kept with the action only: the view walks its records one way, with no mode for it to choose.
    iterationFlag_ = reader.GetBool() ? 1 : 0;
    return;
  default:
    if (!ReadBaseChild(reader, scope))
      (void)reader.ReportUnexpectedProperty();
    return;
  }
}

void XiBrActionRecordsIterateImp::Bind(XiExprContextImp& context) {
  if (!view_ && viewReference_) {
    reference_.Bind(context, true);
    view_ = reference_.GetView();
  }
  // Without a row group the base Bind is not reached and current_ stays null, which makes First
  // return false.
  const XiDbRowGroup group = view_ ? view_->GetRowGroup() : XiDbRowGroup();
  if (group) {
    if (auto* scope = dynamic_cast<XiResVariableContextImp*>(&context))
      (void)view_->Bind(XiResVariableContext(scope));
    // Two copies of the row group: the view walks with working_, while the body sees current_.
    // What the body writes into its record therefore cannot disturb the position from which Next
    // continues.
    working_ = XiDbRowGroup(new XiDbRowGroupImp(*group));
    current_ = XiDbRowGroup(new XiDbRowGroupImp(*group));
    // The loop context has to exist before the base Bind, which hangs it under the caller's
    // context and binds title and body in it.
    const XiHandle<XiBrContextImp> loop(new XiBrContextImp());
    loop->DeclareVariable(current_, XiDbView(), nullptr, XiError(), XiResAction());
    loopContext_ = XiResVariableContext(loop.Get());
    XiBrActionBaseIterateImp::Bind(context);
    XiString text;
    secondText_ = GetString(text, kMsgRecords);
    if (XiDbTableImp* table = group->GetMainTable())
      firstText_ = table->GetName();
  }
  if (!view_)
    showProgress_ = 0;
}

XiDbTableImp* XiBrActionRecordsIterateImp::MainTable() const {
  const XiDbRowGroup group = view_ ? view_->GetRowGroup() : XiDbRowGroup();
  return group ? group->GetMainTable() : nullptr;
}

XiDbDatabaseImp* XiBrActionRecordsIterateImp::MainDatabase() const {
  XiDbTableImp* table = MainTable();
  return table ? table->GetDatabase() : nullptr;
}

int32_t XiBrActionRecordsIterateImp::Count() { return view_ ? view_->GetRowCount() : 0; }

void XiBrActionRecordsIterateImp::ShowWorkingRecord() {
  current_->CopyValuesFrom(*working_);
  // The fetched values become the originals, so that differences found later are the body's own
  // changes.
  current_->SaveOriginalValues();
}

bool XiBrActionRecordsIterateImp::First() {
  if (!view_ || !current_)
    return false;
  // Refreshed before the lock is taken, so that the run starts from the current records.
  view_->Refresh();
  // The run walks the records as they stood at its start: the body's own writes (a deleted
  // record, a changed sort value) do not move it.
  view_->SetUpdateLock(true);
  // Suspended checks let the body write records whose references are not stored yet.
  if (XiDbTableImp* table = MainTable(); table && suspendChecks_)
    table->SetCheckForeignKeys(false);
  if (!BeginWalk(MainDatabase(), *view_, working_))
    return false;
  ShowWorkingRecord();
  return true;
}

bool XiBrActionRecordsIterateImp::Next() {
  // Continues from working_, not from current_, which the body may have altered.
  if (!view_->Next(working_, working_))
    return false;
  ShowWorkingRecord();
  return true;
}

void XiBrActionRecordsIterateImp::Finish(bool cancelled) {
  // The checks are on after every run, whatever the flag said.
  if (XiDbTableImp* table = MainTable())
    table->SetCheckForeignKeys(true);
  // The transaction ends before the view is unlocked and refreshed, so the refresh meets the
  // records as committed or rolled back.
  EndRunTransaction(MainDatabase(), cancelled);
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  if (view_) {
    view_->SetUpdateLock(lockedOutsideRuns_ != 0);
    view_->Refresh();
  }
}
