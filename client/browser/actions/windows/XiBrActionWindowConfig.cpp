/*
 * Carries a window's state between the browser and a configuration project, one resource per
 * window title. Both actions take the same path: Execute asks TargetInterface for the window,
 * opens the project with OpenConfiguration, then either applies the window's resource or writes
 * it. The writing class derives from the reading one and shares its element reading, binding,
 * target choice and opening; only Make, Execute and Clone are its own. The result is set to false
 * first and to true only at the end, so an early return answers false.
 */
#include "client/browser/actions/windows/XiBrActionWindowConfig.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/lists/XiBrCell.h"
#include "client/browser/XiBrWindow.h"
#include "platform/XinHost.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <QFileInfo>

#include <utility>

XI_DEFINE_IDENTITY(XiBrActionReadConfigImp)
XI_DEFINE_IDENTITY(XiBrActionWriteConfigImp)

namespace brwindowconfig {

//! The window's sides that a saved state begins with.
constexpr std::pair<const char*, int32_t> kSides[] = {{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}};

//! The definition a window's state is written with: its four sides as short numbers (a writer finds
//! them only among named children); what the controls write brings definitions of its own.
XiResBaseProperty StateDefinition() {
  const XiResCompositeProperty root(new XiResCompositePropertyImp("Configuration", -1));
  for (const auto& [name, id] : kSides)
    (void)root->AddChild(XiResProperty(new XiResPropertyImp(name, id, XiResKind::Short)), true);
  return XiResBaseProperty(root.Get());
}

//! The name given as it stands when it has an extension, else the binary project's.
XiString BinaryFileName(const XiString& name) {
  // The suffix is taken from the last path part, so a dot in a folder name does not count:
  // "setup.d/main" becomes "setup.d/main.krb", while "main.cfg" stays as it is.
  if (!QFileInfo(name.ToQString()).suffix().isEmpty())
    return name;
  XiString path = name;
  path.Append(XiString(".krb"));
  return path;
}

//! The project's error goes to the application's normal sink, then everything collected is shown.
void ShowProjectError(const XiResProjectImp& project) {
  // Without an application there is neither a sink to report to nor anything to show the error.
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  (void)project.GetErrorSink()->ReportTo(application->GetNormalErrorSink());
  (void)application->FlushCollectedErrors();
}

} // namespace brwindowconfig

// ---- ReadConfig

XiBrActionReadConfigImp::XiBrActionReadConfigImp() { SetResultType(BooleanResultType()); }

// The fields are copied by hand, and Clone of both actions ends here. A new field must be added to
// this list too, or a clone would silently carry its default value.
XiBrActionReadConfigImp::XiBrActionReadConfigImp(const XiBrActionReadConfigImp& other)
    : XiResActionImp(other), file_(other.file_), useParent_(other.useParent_), size_(other.size_),
      position_(other.position_), controls_(other.controls_) {}

// The handle owns the action while its element is read. An element that ReadElement turns down
// still gives an action, one with the default switches and no file name.
XiResAction XiBrActionReadConfigImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionReadConfigImp> action(new XiBrActionReadConfigImp());
  action->ReadElement(reader);
  return XiResAction(action.Get());
}

// The switches keep their defaults unless their property appears, and a repeated one takes the
// last value. An unexpected property is reported, but reading goes on with the next.
void XiBrActionReadConfigImp::ReadElement(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFileId: file_.ReadFrom(reader); break;
    case kUseParentId: useParent_ = reader.GetBool() ? 1 : 0; break;
    case kSizeId: size_ = reader.GetBool() ? 1 : 0; break;
    case kPositionId: position_ = reader.GetBool() ? 1 : 0; break;
    case kControlsId: controls_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// An element without a file name is dealt with at run time: OpenConfiguration then finds no
// expression and returns an empty project.
void XiBrActionReadConfigImp::Bind(XiExprContextImp& context) { BindOptionalArgument(file_, context); }

// The name is tried as it stands first, for reading and writing alike; only in write mode does a
// second try create the project under BinaryFileName's name. Both tries share one error object, so
// what is judged at the end is the last try.
XiResProject XiBrActionReadConfigImp::OpenConfiguration(XiExprContextImp& context, bool write) {
  if (!file_.GetExpression())
    return XiResProject();
  const XiValue value = file_.Evaluate(context, false);
  // A missing or null value counts as an empty name, which ends the action quietly: no file is
  // tried and no error reported.
  const XiString name = value && !value->IsNull() ? value.AsString() : XiString();
  if (name.IsEmpty())
    return XiResProject();
  const XiError error(new XiErrorImp());
  const XiResVariableContext scope(static_cast<XiResVariableContextImp*>(&context));
  XiResProject project(new XiResProjectImp(name, error, XiString(), XiString(), scope, write, true, false));
  // The constructor hands back an object even when opening failed, so the error object alone tells
  // success. The handle is emptied here to let the later tests ask the project only.
  if (error->HasError())
    project = XiResProject();
  if (!project && write) {
    // The first try's error must go, or HasError would condemn a project that the second try
    // created without trouble.
    error->Clear();
    project = XiResProject(new XiResProjectImp(brwindowconfig::BinaryFileName(name), error, XiString(), XiString(),
                                               XiString(), XiString(), 1));
    if (error->HasError())
      project = XiResProject();
  }
  if (!project && error->GetCode() != kNotFoundCode)
    ReportActionError(error->GetCode(), error->GetMessage());
  return project;
}

XiBrInterfaceImp* XiBrActionReadConfigImp::TargetInterface(XiExprContextImp& context) const {
  XiBrInterfaceImp* itf = XiBrContextImp::FindForContext(&context).Get();
  if (!itf)
    return nullptr;
  // The running interface is asked before the parent switch is looked at, so a refusal there also
  // stops an action that is meant for the opener's window.
  if (!itf->CheckFocusLeave())
    return nullptr;
  if (!useParent_)
    return itf;
  // Each step up may find nothing: no browser window, no parent, or a parent that is not a browser
  // window. The result is then null and Execute answers false.
  XiBrWindowImp* window = XiBrWindowOf(itf->GetWindow());
  XiWindowImp* parent = window ? window->GetParentWindow().Get() : nullptr;
  XiBrWindowImp* opener = parent ? XiBrWindowOf(parent) : nullptr;
  return opener ? &opener->BrInterface() : nullptr;
}

// The title is the key in the file, so a state saved under one title is not looked up once the
// window bears another. An interface without a window gives an empty name, which both actions
// refuse.
XiString XiBrActionReadConfigImp::WindowName(XiBrInterfaceImp& itf) {
  XiWindowImp* window = itf.GetWindow();
  return window ? window->GetTitle() : XiString();
}

XiResActionStatus XiBrActionReadConfigImp::Execute(XiExprContextImp& context, const XiValue& result) {
  StoreBooleanResult(result, false);
  XiBrApplication* application = XiBrApplication::Instance();
  XiBrErrorScope scope(application);
  XiBrInterfaceImp* itf = TargetInterface(context);
  if (!itf || WindowName(*itf).IsEmpty())
    return XiResActionStatus::Normal;
  const XiResProject project = OpenConfiguration(context, false);
  if (!project) {
    if (application)
      (void)application->FlushCollectedErrors();
    return XiResActionStatus::Normal;
  }
  // An empty resource means the project opened but holds no usable state under this title, and
  // unlike a file not found that is shown.
  const XiResource resource = project->GetResource(WindowName(*itf), 0, XiString(), true);
  if (!resource) {
    brwindowconfig::ShowProjectError(*project);
    return XiResActionStatus::Normal;
  }
  XinBeginWaitCursor();
  // No cell is being edited while the configuration applies: the focus waits on the interface.
  XiControl cellOwner;
  const XiControl focus = itf->GetFocusControl();
  // Only a cell loses the focus, and only when no focus change is already under way. Its parent is
  // remembered instead of the cell itself and gets the focus after RestoreState; in other cases
  // cellOwner stays empty and the focus is left alone.
  if (focus && focus->IsKindOf(XiBrCellImp::StaticClassId()) && !itf->IsFocusChanging()) {
    cellOwner = focus->GetParent();
    (void)itf->SetFocus(0);
  }
  XiBrInterfaceImp::StateOptions options;
  options.size = size_;
  options.position = position_;
  options.controls = controls_;
  // The call is made even with all three switches off, and the action then still answers true.
  itf->RestoreState(*resource, options);
  if (cellOwner)
    (void)cellOwner->SetFocus(0);
  StoreBooleanResult(result, true);
  // A file read with errors still gave the window's state: what it reported is not shown.
  if (project->GetErrorSink()->HasError() && application)
    application->GetCurrentErrorSink()->Clear();
  return XiResActionStatus::Normal;
}

// ---- WriteConfig

XiResAction XiBrActionWriteConfigImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The base's Make would create a reading action, so this class has its own; the element is read
  // by the inherited ReadElement.
  const XiHandle<XiBrActionWriteConfigImp> action(new XiBrActionWriteConfigImp());
  action->ReadElement(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionWriteConfigImp::Execute(XiExprContextImp& context, const XiValue& result) {
  StoreBooleanResult(result, false);
  XiBrApplication* application = XiBrApplication::Instance();
  XiBrErrorScope scope(application);
  XiBrInterfaceImp* itf = TargetInterface(context);
  // A window without a name has no resource to keep its state under.
  if (!itf || WindowName(*itf).IsEmpty())
    return XiResActionStatus::Normal;
  const XiResProject project = OpenConfiguration(context, true);
  if (!project)
    return XiResActionStatus::Normal;
  XinBeginWaitCursor();
  XiResNodeWriter writer(brwindowconfig::StateDefinition());
  // The state is gathered completely in the writer before the project is changed.
  itf->SaveState(writer);
  const XiString name = WindowName(*itf);
  // A negative index means the window has no resource yet, so an entry is added first. An existing
  // entry is kept and only its content is replaced below.
  if (project->IndexOfResource(name) < 0) {
    if (!project->AddResource(name, XiString(), XiString(), false, XiString(), XiString())) {
      brwindowconfig::ShowProjectError(*project);
      return XiResActionStatus::Normal;
    }
  }
  // The descriptor is written too: the file then lists the window's resource when it is opened again.
  if (!project->WriteResource(name, writer.GetRoot(), XiString(), false) || !project->Save()) {
    // Reached when either step failed. Save is not tried after a failed WriteResource, so this
    // action does not save a project whose resource could not be written.
    brwindowconfig::ShowProjectError(*project);
    return XiResActionStatus::Normal;
  }
  StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}
