/*
 * Runs actions that change how windows look: the colours of a control, the application's menu bar
 * and the switches for window titles. The colour action works on the interface of the running
 * script and evaluates its arguments on execution. The others read a fixed name or switch from the
 * resource when they are built and act on the one application object, so they ignore the script's
 * context. Without a control or an application to act on, they change nothing and let the script
 * go on.
 */
#include "client/browser/actions/windows/XiBrActionColors.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/XiBrMenu.h"
#include "client/browser/XiBrTestController.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiGeometry.h"
#include "host/native/XinGeometry.h"

XI_DEFINE_IDENTITY(XiBrActionSetColorImp)
XI_DEFINE_IDENTITY(XiBrActionShowWinImp)
XI_DEFINE_IDENTITY(XiBrActionSetMenuBarImp)

// ---- SetColor

XiBrActionSetColorImp::XiBrActionSetColorImp(XiResNodeReader& reader) {
  // An element that is not composite leaves all arguments absent, and executing such an action
  // sets no colour.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kControlId) {
      control_.ReadFrom(reader);
      continue;
    }
    // The position in kParts is also the index into colors_, so both arrays must keep the same
    // order. Property 1752 is found at index 5 and fills colors_[5], which is later set as part 8.
    size_t slot = 0;
    while (slot < kParts.size() && kParts[slot].first != id)
      ++slot;
    if (slot < kParts.size())
      colors_[slot].ReadFrom(reader);
    else
      (void)reader.ReportUnexpectedProperty();
  }
}

XiResAction XiBrActionSetColorImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionSetColorImp(reader));
}

void XiBrActionSetColorImp::Bind(XiExprContextImp& context) {
  // The control's id may be an expression too, so it is bound along with the colours.
  control_.Bind(context);
  for (XiResActionArgument& color : colors_)
    BindOptionalArgument(color, context);
}

XiResActionStatus XiBrActionSetColorImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // The search for the control starts at the running interface; without one there is nothing to
  // search.
  const XiControl control = itf ? control_.FindControl(XiControl(itf.Get()), context) : XiControl();
  if (!control)
    return XiResActionStatus::Normal;
  for (size_t slot = 0; slot < kParts.size(); ++slot) {
    // A colour that was not given leaves its part as it is, unlike one that is given but has no
    // value.
    if (!colors_[slot].GetExpression())
      continue;
    const XiValue value = colors_[slot].Evaluate(context, false);
    // A missing or null value counts as 0, which is black in 0xRRGGBB.
    const int32_t packed = value && !value->IsNull() ? value.AsLong() : 0;
    control->SetColor(kParts[slot].second, XiColor(static_cast<uint32_t>(packed)));
  }
  return XiResActionStatus::Normal;
}

// ---- SetMenuBar

XiBrActionSetMenuBarImp::XiBrActionSetMenuBarImp(XiResNodeReader& reader) : name_(reader.GetName()) {
  SetResultType(BooleanResultType());
}

XiResAction XiBrActionSetMenuBarImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionSetMenuBarImp(reader));
}

XiResActionStatus XiBrActionSetMenuBarImp::Execute(XiExprContextImp&, const XiValue& result) {
  // False is stored up front so that the early returns need not set it; only the full path
  // replaces it with true.
  StoreBooleanResult(result, false);
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return XiResActionStatus::Normal;
  const XiBrErrorScope scope(application);
  // The project is looked up by the same name that then selects the resource in it; no project is
  // treated like no resource.
  const XiResProject project = application->FindProjectForName(name_);
  static constexpr int32_t kKinds[] = {kMenuBarKind, kSecondMenuBarKind};
  // A missing resource, or one of another kind, is reported by the project into the application's sink it
  // was opened with, which shows it (or the flush does); the script's own sink would keep it unseen.
  const XiResource resource =
      project ? project->GetResourceOfTypes(name_, kKinds, XiString("MenuBar"), true) : XiResource();
  // Flushing here brings out the collected report before leaving, and the present menu bar is not
  // touched.
  if (!resource) {
    (void)application->FlushCollectedErrors();
    return XiResActionStatus::Normal;
  }
  application->WatchResourceFiles(resource, project);
  // The menu is built and bound in the application's context and not in that of the calling
  // script, since it belongs to the application from here on.
  const XiResVariableContext applicationScope(application->GetContext().Get());
  const XiBrMenu menu(new XiBrMenuImp(name_, *resource, applicationScope, XiBrMenuImp::kWindowFirstId));
  // The test suite's menu, the application's global one, stays on every menu bar.
  const bool withGlobalMenu = application->IsTestMode() && application->GetTestSuiteMenuBar();
  // Merging comes before Bind, so that the merged entries are part of the menu when it is bound.
  if (withGlobalMenu)
    menu->MergeFrom(*application->GetTestSuiteMenuBar());
  menu->Bind(applicationScope);
  // Setting the new bar on the main window replaces the native menus built for the old one.
  application->SetMenuBar(menu);
  // The recorder's commands come with the global menu: they then show what the recorder's state allows.
  if (withGlobalMenu) {
    // This must follow SetMenuBar: the recorder's state has to be applied to the menus now in
    // place, not to those just replaced.
    const XiWindow mainWindow = XiWindowImp::ForNative(XinMainWindowGet());
    application->GetTestController()->UpdateMenu(mainWindow.Get(), *menu);
  }
  StoreBooleanResult(result, true);
  (void)application->FlushCollectedErrors();
  return XiResActionStatus::Normal;
}

// ---- ShowWinName and ShowWinFile

XiBrActionShowWinImp::XiBrActionShowWinImp(XiResNodeReader& reader, bool file)
    : on_(reader.GetBool() ? 1 : 0), file_(file ? 1 : 0) {}

// Both title actions share one class. The factory chosen fixes which switch is meant, while the
// element's value says on or off.
XiResAction XiBrActionShowWinImp::MakeName(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionShowWinImp(reader, false));
}

XiResAction XiBrActionShowWinImp::MakeFile(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionShowWinImp(reader, true));
}

XiResActionStatus XiBrActionShowWinImp::Execute(XiExprContextImp&, const XiValue&) {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return XiResActionStatus::Normal;
  // Only one of the two switches is changed; the other keeps its setting, so name and file can be
  // shown separately or together.
  if (file_)
    application->SetShowWindowFile(on_ != 0);
  else
    application->SetShowWindowName(on_ != 0);
  return XiResActionStatus::Normal;
}
