/*
 * Runs database imports and exports for scripts: it reads the action's element, finds the
 * definition resource it names, runs that against the application's context database and stores
 * whether this succeeded. The export derives from the import and shares its Execute, the
 * evaluation of names and the search for the definition, but has a Run and window settings of its
 * own. Execute opens an error scope around Run, and Run has to flush the errors collected
 * meanwhile, or clear them where the script's error actions take their place.
 */
#include "client/browser/actions/files/XiBrActionImportExport.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/XiBrProgressBar.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "impexp/XiDbDefinitionSet.h"
#include "impexp/XiDbExport.h"
#include "impexp/XiDbImport.h"
#include "resources/project/XiResProject.h"

#include <memory>
#include <vector>

XI_DEFINE_IDENTITY(XiBrActionImportImp)
XI_DEFINE_IDENTITY(XiBrActionExportImp)

namespace {

// Turns GetString's output parameter into a return value, so that a text can be built inside a
// call.
XiString Catalogue(int32_t id, const char* first, const char* second) {
  XiString text;
  GetString(text, id, first, second);
  return text;
}

//! The progress window the settings ask for, or none.
std::unique_ptr<XiBrProgressBarImp> MakeProgress(bool show, bool cancel, int32_t top, int32_t left,
                                                 const char* title) {
  // Null is a regular answer: the callers pass the bare pointer on, and the run then gets no
  // progress window.
  if (!show)
    return nullptr;
  // The window takes the opposite of the cancel setting, hence the negation.
  return std::make_unique<XiBrProgressBarImp>(XiString(title), !cancel, top, left);
}

} // namespace

// ---- import

XiBrActionImportImp::XiBrActionImportImp() { SetResultType(BooleanResultType()); }

// The error actions are cloned as a group, while the other members are simply copied; the clone's
// handler can then be bound apart from the original's.
XiBrActionImportImp::XiBrActionImportImp(const XiBrActionImportImp& other)
    : XiResActionImp(other), resourceName_(other.resourceName_), resourceExpression_(other.resourceExpression_),
      definitionName_(other.definitionName_), definitionExpression_(other.definitionExpression_),
      fileName_(other.fileName_), onErrors_(other.onErrors_.CloneGroup()), cancelButton_(other.cancelButton_),
      showProgress_(other.showProgress_), windowTop_(other.windowTop_), windowLeft_(other.windowLeft_),
      mode_(other.mode_) {}

XiResAction XiBrActionImportImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionImportImp> action(new XiBrActionImportImp());
  action->ReadNode(reader, scope);
  return XiResAction(action.Get());
}

// An element that is not composite leaves the action with its defaults. ReadProperty answers
// whether it knew the id, and only an unknown one is reported here.
void XiBrActionImportImp::ReadNode(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadProperty(reader, scope))
      (void)reader.ReportUnexpectedProperty();
  }
}

// Called when an expression arrives, with the fixed name read so far; an empty name means there is
// no clash. The expression is read all the same, and Names later prefers the fixed name.
void XiBrActionImportImp::ReportTwice(XiResNodeReader& reader, const XiString& name, const char* what) {
  if (name.IsEmpty())
    return;
  (void)reader.MakeError()->Report(kCodeTwice, Catalogue(kMsgTwice, what, what));
}

bool XiBrActionImportImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kResourceNameId: resourceName_ = reader.GetName(); return true;
  case kResourceExpressionId:
    ReportTwice(reader, resourceName_, "Resource");
    resourceExpression_.ReadFrom(reader);
    return true;
  case kDefinitionNameId: definitionName_ = reader.GetName(); return true;
  case kDefinitionExpressionId:
    ReportTwice(reader, definitionName_, "Definition");
    definitionExpression_.ReadFrom(reader);
    return true;
  case kFileId: fileName_.ReadFrom(reader); return true;
  case kOnErrorsId: XiResActionGroup::Create(onErrors_, reader, scope); return true;
  case kCancelButtonId: cancelButton_ = reader.GetBool() ? 1 : 0; return true;
  case kShowProgressId: showProgress_ = reader.GetBool() ? 1 : 0; return true;
  case kWindowTopId: windowTop_ = reader.GetShort(); return true;
  case kWindowLeftId: windowLeft_ = reader.GetShort(); return true;
  // The same settings may come as direct children or inside a window element. Both ways fill the
  // same fields, so the one read last wins.
  case kWindowId: ReadWindow(reader, cancelButton_, windowTop_, windowLeft_); return true;
  case kModeId: mode_.ReadFrom(reader); return true;
  default: return false;
  }
}

// The targets come by reference because the export keeps its window settings in other fields and
// calls this with those.
void XiBrActionImportImp::ReadWindow(XiResNodeReader& reader, uint8_t& cancel, int32_t& top, int32_t& left) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kCancelButtonId: cancel = reader.GetBool() ? 1 : 0; break;
    case kWindowTopId: top = reader.GetShort(); break;
    case kWindowLeftId: left = reader.GetShort(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// Names given as plain text need no binding; only the expressions and the error actions do.
void XiBrActionImportImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&fileName_, &resourceExpression_, &definitionExpression_, &mode_})
    BindOptionalArgument(*argument, context);
  onErrors_.BindIfSet(context);
}

// 0 means an unknown word, which Run treats as an error. A missing mode argument also ends as 0 in
// Run, but is accepted there, so the two cases must be told apart before this call.
int32_t XiBrActionImportImp::WriteModeOf(const XiString& text) {
  if (text.EqualsText("InsertOnly"))
    return 1;
  if (text.EqualsText("InsertOrUpdate"))
    return 2;
  if (text.EqualsText("Merge"))
    return 3;
  return 0;
}

// A fixed name wins over its expression. With constantResourceOnly set, a resource expression that
// is not constant is left unevaluated and resource stays empty; the definition name is evaluated
// in either case.
void XiBrActionImportImp::Names(XiExprContextImp& context, XiString& resource, XiString& definition,
                                bool constantResourceOnly) {
  resource = resourceName_;
  const XiExpr& expression = resourceExpression_.GetExpression();
  if (resource.IsEmpty() && expression && (!constantResourceOnly || expression->IsConstant()))
    resource = brdbaction::EvaluateText(resourceExpression_, context);
  definition = definitionName_;
  if (definition.IsEmpty())
    definition = brdbaction::EvaluateText(definitionExpression_, context);
}

// Looks first by both names in the application's context, then in the project by resource name and
// type. The second step does not use the definition name and cannot work without a resource name.
XiResource XiBrActionImportImp::FindDefinition(XiBrApplication& application, const XiString& resource,
                                               const XiString& definition, int32_t type) {
  XiResource found = FindDefinitionResource(resource, definition, application.GetContext().Get());
  if (found)
    return found;
  const XiResProject project = application.FindProjectForName(XiString());
  if (!project || resource.IsEmpty())
    return XiResource();
  // The type and its text go together; a third resource type would need a text of its own here.
  return project->GetResource(resource, type, XiString(type == kImportResourceType ? "DatabaseImport"
                                                                                   : "DatabaseExport"),
                              true);
}

XiString XiBrActionImportImp::FileName(XiExprContextImp& context) {
  return brdbaction::EvaluateText(fileName_, context);
}

// Serves the export as well, whose own Run is reached through the call below. Without an
// application nothing runs and the result is false. A failure shows only in the result, as the
// status is Normal in every case.
XiResActionStatus XiBrActionImportImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiBrApplication* application = XiBrApplication::Instance();
  bool ok = false;
  if (application) {
    // The scope closes on every way out: later errors never collect unseen.
    const XiBrErrorScope scope(application);
    ok = Run(*application, context);
  }
  // The value behind the handle is overwritten in place, so the caller's result changes; the cast
  // removes only the const of the handle.
  if (result)
    const_cast<XiValue&>(result)->CopyFrom(*XiValue::InitFromBool(ok ? 1 : 0));
  return XiResActionStatus::Normal;
}

// Everything that can fail without touching data comes first: names, definition and the reading of
// it. The progress window is made only when the mode is known to be good as well.
bool XiBrActionImportImp::Run(XiBrApplication& application, XiExprContextImp& context) {
  XiString resource;
  XiString definitionName;
  Names(context, resource, definitionName, false);
  const XiResource definition = FindDefinition(application, resource, definitionName, kImportResourceType);
  if (!definition || !fileName_.GetExpression()) {
    (void)application.FlushCollectedErrors();
    return false;
  }
  // Cleared so that the HasError test below answers for this definition alone; an error left from
  // earlier would otherwise stop the import.
  const XiError& normal = application.GetNormalErrorSink();
  if (normal)
    normal->Clear();
  // The definition reports into the collecting group: its items there, what its reader reports after it.
  const XiError collecting(application.GetCollectedErrors().Get());
  const XiHandle<XiDbImportImp> run(new XiDbImportImp(application.GetContextDatabase(), XiDbImportExportChecker(),
                                                      *definition, XiResVariableContext(application.GetContext().Get()),
                                                      collecting));
  const XiError& reading = definition->GetErrorSink();
  // The sink may be the collecting group itself; clearing it would then lose the very errors to be
  // shown. A separate sink is emptied once its errors are handed over, so that the next import
  // does not report them again.
  if (reading && reading.Get() != collecting.Get() && reading->HasError()) {
    (void)reading->ReportTo(collecting);
    reading->Clear();
  }
  (void)application.FlushCollectedErrors();
  // Tested after the flush, so that errors collected while the definition was read can count too.
  if (normal && normal->HasError())
    return false;
  brdbaction::BeginWait();
  run->SetErrorObject(collecting);
  int32_t mode = 0;
  // "Merge" gives 3 and goes on, while a word such as "Append" gives 0, is recorded with its text
  // and ends the import before a window appears. Without the argument the mode stays 0 and the run
  // gets that.
  if (mode_.GetExpression()) {
    const XiString text = brdbaction::EvaluateText(mode_, context);
    mode = WriteModeOf(text);
    if (mode == 0) {
      brdbaction::Record(kCodeBadMode, Catalogue(kMsgBadMode, text.GetText(), ""));
      (void)application.FlushCollectedErrors();
      return false;
    }
  }
  // Owned here until Run returns, so the window object also outlives the script's error actions
  // below.
  const std::unique_ptr<XiBrProgressBarImp> progress =
      MakeProgress(showProgress_ != 0, cancelButton_ != 0, windowTop_, windowLeft_, "Import Records");
  const bool ok = run->Run(definitionName, FileName(context), progress.get(), mode);
  // Done whether or not the import succeeded, and before the error actions run, so that they meet
  // the synchronised state.
  application.SyncDatabaseState();
  // The script's error actions take the place of the messages: the collected errors are cleared,
  // not flushed. The error count decides, not ok, so a run that answers true but counted errors
  // starts them too.
  if (run->GetErrorCount() != 0 && onErrors_) {
    collecting->Clear();
    (void)onErrors_.ExecuteIfSet(context, XiValue());
  } else {
    (void)application.FlushCollectedErrors();
  }
  return ok;
}

// ---- export

XiBrActionExportImp::XiBrActionExportImp(const XiBrActionExportImp& other)
    : XiBrActionImportImp(other), filter_(other.filter_), exportCancelButton_(other.exportCancelButton_),
      exportShowProgress_(other.exportShowProgress_), exportWindowTop_(other.exportWindowTop_),
      exportWindowLeft_(other.exportWindowLeft_), format_(other.format_) {}

XiResAction XiBrActionExportImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionExportImp> action(new XiBrActionExportImp());
  if (!reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    // The export's own ids must be tried first. The import's reader also knows cancel button,
    // progress and window, and would put them into fields that the export's Run does not read.
    if (!action->ReadExportProperty(reader, scope) && !action->ReadProperty(reader, scope))
      (void)reader.ReportUnexpectedProperty();
  }
  return XiResAction(action.Get());
}

bool XiBrActionExportImp::ReadExportProperty(XiResNodeReader& reader, const XiResVariableContext&) {
  switch (reader.GetPropertyId()) {
  case kCancelButtonId: exportCancelButton_ = reader.GetBool() ? 1 : 0; return true;
  case kShowProgressId: exportShowProgress_ = reader.GetBool() ? 1 : 0; return true;
  case kInheritId: filter_.SetInherit(reader.GetBool()); return true;
  case kFilterId:
  case kFilterNameId: filter_.ReadFromNode(reader); return true;
  case kWindowId: ReadWindow(reader, exportCancelButton_, exportWindowTop_, exportWindowLeft_); return true;
  case kFormatId:
    // A wrong keyword is reported here and the format stays as it was. The property still counts
    // as known, or the caller would report it a second time as unexpected.
    switch (reader.GetKeyword()) {
    case kTextFormat: format_ = 0; break;
    case kTabFormat: format_ = 1; break;
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  default: return false;
  }
}

void XiBrActionExportImp::Bind(XiExprContextImp& context) {
  XiBrActionImportImp::Bind(context);
  filter_.Bind(context);
}

bool XiBrActionExportImp::Run(XiBrApplication& application, XiExprContextImp& context) {
  XiString resource;
  XiString definitionName;
  // The export takes the resource only from a fixed name or a constant expression. Otherwise the
  // name stays empty, the search is skipped and the result is false.
  Names(context, resource, definitionName, true);
  const XiResource definition = resource.IsEmpty() ? XiResource()
                                                   : FindDefinition(application, resource, definitionName,
                                                                    kExportResourceType);
  if (!definition || !fileName_.GetExpression()) {
    (void)application.FlushCollectedErrors();
    return false;
  }
  // The views go back to the scopes that enclosed their rows before the run.
  std::vector<std::pair<XiDbView, XiResVariableContextImp*>> enclosing;
  for (int32_t index = 0; index < filter_.GetViewCount(); ++index) {
    const XiDbView view = filter_.GetView(index);
    const XiDbRowGroup rows = view ? view->GetRowGroup() : XiDbRowGroup();
    // A view without a row group has no enclosing scope to put back and is left out.
    if (rows)
      enclosing.emplace_back(view, rows->GetContext().GetParent());
  }
  // When the context is itself a variable scope, the export works inside it; otherwise the cast
  // gives null and the application's context is used.
  XiResVariableContextImp* scope = dynamic_cast<XiResVariableContextImp*>(&context);
  const XiHandle<XiDbExportImp> run(new XiDbExportImp(application.GetContextDatabase(), XiDbImportExportChecker(),
                                                      *definition,
                                                      XiResVariableContext(scope ? scope : application.GetContext().Get()),
                                                      filter_.GetViewList()));
  const XiError& normal = application.GetNormalErrorSink();
  if (normal)
    normal->Clear();
  (void)application.FlushCollectedErrors();
  bool ok = false;
  // An error at this point skips the run instead of returning, because the scopes saved above have
  // to be put back on this path too.
  if (!normal || !normal->HasError()) {
    brdbaction::BeginWait();
    // The export gathers its errors in a group of its own, which is handed to the definition's
    // sink before the last flush.
    const XiError errors(new XiErrorGroupImp(0));
    run->SetErrorObject(errors);
    const std::unique_ptr<XiBrProgressBarImp> progress = MakeProgress(
        exportShowProgress_ != 0, exportCancelButton_ != 0, exportWindowTop_, exportWindowLeft_, "Export Records");
    ok = run->Run(definitionName, FileName(context), progress.get(), format_);
    if (definition->GetErrorSink())
      (void)errors->ReportTo(definition->GetErrorSink());
    (void)application.FlushCollectedErrors();
  }
  for (const auto& [view, parent] : enclosing) {
    // The row group is asked for again, not remembered from before the run, so a view that no
    // longer has one is passed over.
    if (const XiDbRowGroup rows = view->GetRowGroup())
      rows->GetContext().SetParent(parent);
  }
  return ok;
}
