/*
 * Turns script actions on tool bars and docking windows into calls on the native tool bar layer.
 * The state and button actions have all they need once read, while the two that show or hide bars
 * by name keep argument expressions, which Bind ties to a context and Execute evaluates on each
 * run. Execute returns Normal on every path, whatever the native call did.
 */
#include "client/browser/actions/windows/XiBrActionToolBars.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "host/menus/XinToolBars.h"

XI_DEFINE_IDENTITY(XiBrActionToolBarStateImp)
XI_DEFINE_IDENTITY(XiBrActionToolBarShowImp)
XI_DEFINE_IDENTITY(XiBrActionToolBarsVisibleSetImp)
XI_DEFINE_IDENTITY(XiBrActionToolBarButtonImp)

namespace {

//! The native windows of the open docking windows (kinds 4 and 5) that are hidden now.
std::vector<XinWindow*> HiddenDockingWindows() {
  // Raw pointers, not held: the list is meant for use at once, before a window can close.
  std::vector<XinWindow*> windows;
  XiApplicationWindowIter iter;
  for (bool more = iter.First(); more; more = iter.Next()) {
    XiWindowImp* window = iter.Current();
    // The interface is asked for its kind below and the native window is what gets stored, so a
    // window lacking either is passed over.
    if (!window || !window->GetInterface() || !window->GetNativeWindow())
      continue;
    const int32_t kind = window->GetInterface()->GetWindowKind();
    // A hidden window of kind 5 is taken; a visible one of kind 4, or a hidden one of any other
    // kind, is not.
    if ((kind == 4 || kind == 5) && !window->IsVisible())
      windows.push_back(window->GetNativeWindow());
  }
  return windows;
}

} // namespace

// ---- ToolBarConfigure, ToolBarLoadState, DockingWindowLoadState

XiResAction XiBrActionToolBarStateImp::MakeConfigure(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionToolBarStateImp(kConfigureId));
}

XiResAction XiBrActionToolBarStateImp::MakeLoadState(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionToolBarStateImp(kLoadStateId));
}

XiResAction XiBrActionToolBarStateImp::MakeDockingLoadState(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionToolBarStateImp(kDockingLoadStateId));
}

XiResActionStatus XiBrActionToolBarStateImp::Execute(XiExprContextImp&, const XiValue&) {
  switch (id_) {
  case kConfigureId: XinToolBarConfigure(); break;
  case kLoadStateId: XinToolBarStateLoad(); break;
  default: {
    std::vector<XinWindow*> windows = HiddenDockingWindows();
    if (windows.empty()) {
      XinDockStateLoad(nullptr); // the bar layout is reloaded all the same
      break;
    }
    // No count is passed, so a null entry marks the end: two hidden windows give an array of
    // three. The array belongs to the local vector and is gone after this case.
    windows.push_back(nullptr);
    XinDockStateLoad(windows.data());
    break;
  }
  }
  return XiResActionStatus::Normal;
}

// ---- ToolBarShow

XiBrActionToolBarShowImp::XiBrActionToolBarShowImp(XiResNodeReader& reader, bool show) : show_(show ? 1 : 0) {
  // The element's value is the name itself, with no properties to walk; show or hide comes from
  // the maker, not from the resource.
  name_.ReadFrom(reader);
}

XiResAction XiBrActionToolBarShowImp::MakeShow(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionToolBarShowImp(reader, true));
}

XiResAction XiBrActionToolBarShowImp::MakeHide(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionToolBarShowImp(reader, false));
}

void XiBrActionToolBarShowImp::Bind(XiExprContextImp& context) { BindOptionalArgument(name_, context); }

XiResActionStatus XiBrActionToolBarShowImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Without a name nothing is called. The evaluated text is a temporary that lasts until the
  // native call returns, so its pointer must not be stored for later use.
  if (name_.GetExpression())
    XinToolBarShowFor(brdbaction::EvaluateText(name_, context).GetText(), show_,
                      brdbaction::RunningOrMainWindow(context));
  return XiResActionStatus::Normal;
}

// ---- ToolBarsVisibleSet

XiBrActionToolBarsVisibleSetImp::XiBrActionToolBarsVisibleSetImp(XiResNodeReader& reader) {
  // An element that is not composite leaves no names, and Execute then has nothing to loop over.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kVisibleId: visible_.ReadFrom(reader); break;
    case kNameId:
      // Each name property adds an entry, so repeats are kept in reading order. Allocating them
      // separately keeps an argument's address fixed while the vector grows.
      names_.push_back(std::make_unique<XiResActionArgument>());
      names_.back()->ReadFrom(reader);
      break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// Written out because a vector of unique_ptr cannot be copied by default, and Clone depends on
// this constructor.
XiBrActionToolBarsVisibleSetImp::XiBrActionToolBarsVisibleSetImp(const XiBrActionToolBarsVisibleSetImp& other)
    : XiResActionImp(other), visible_(other.visible_) {
  names_.reserve(other.names_.size());
  for (const auto& name : other.names_)
    names_.push_back(std::make_unique<XiResActionArgument>(*name));
}

XiResAction XiBrActionToolBarsVisibleSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionToolBarsVisibleSetImp(reader));
}

void XiBrActionToolBarsVisibleSetImp::Bind(XiExprContextImp& context) {
  if (visible_.GetSourceExpression())
    (void)visible_.Bind(context); // a failure keeps the argument, which then gives no value
  for (const auto& name : names_)
    BindOptionalArgument(*name, context);
}

XiResActionStatus XiBrActionToolBarsVisibleSetImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Evaluated once for all the names, so they are shown or hidden together. An absent expression
  // and one that yields no value both mean hide.
  bool visible = false;
  if (visible_.GetExpression()) {
    const XiValue value = visible_.Evaluate(context, false);
    visible = value && value.AsBool();
  }
  XinWindow* owner = brdbaction::RunningOrMainWindow(context);
  for (const auto& name : names_)
    XinToolBarShowFor(brdbaction::EvaluateText(*name, context).GetText(), visible ? 1 : 0, owner);
  return XiResActionStatus::Normal;
}

// ---- ToolBarControlEnable and ToolBarButtonCheck

XiBrActionToolBarButtonImp::XiBrActionToolBarButtonImp(XiResNodeReader& reader, bool check)
    : check_(check), flag_(check ? 0 : 1) {
  // The flag already has its default by now, 1 for enable and 0 for check, so leaving early still
  // gives a defined state, with command 0.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  // Only the flag of the action being read is accepted: 3019 inside an enable element, or 3460
  // inside a check element, is reported as unexpected.
  const int32_t flagId = check ? kCheckedId : kEnabledId;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kCommandId)
      command_ = reader.GetShort();
    else if (id == flagId)
      flag_ = reader.GetBool() ? 1 : 0;
    else
      (void)reader.ReportUnexpectedProperty();
  }
}

XiResAction XiBrActionToolBarButtonImp::MakeEnable(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionToolBarButtonImp(reader, false));
}

XiResAction XiBrActionToolBarButtonImp::MakeCheck(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionToolBarButtonImp(reader, true));
}

// Needs no context, since command and flag were fixed when read; that is also why Bind is empty
// for this class.
XiResActionStatus XiBrActionToolBarButtonImp::Execute(XiExprContextImp&, const XiValue&) {
  if (check_)
    XinToolBarButtonCheck(command_, flag_);
  else
    XinToolBarControlEnable(command_, flag_);
  return XiResActionStatus::Normal;
}
