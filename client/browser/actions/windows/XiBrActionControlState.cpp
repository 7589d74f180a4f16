/*
 * Script actions that ask whether controls of the running window are enabled or shown, or that
 * show and hide them. Make reads the ids from the resource element, Bind prepares them, and
 * Execute looks up the window from its context on each run and resolves the ids there. The
 * single-control actions share one lookup, except that hiding also needs the window itself to move
 * the focus. The action for several controls handles the controls first and then the entries and
 * sections of the window's shortcut bars.
 */
#include "client/browser/actions/windows/XiBrActionControlState.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "framework/control/XiControlIter.h"
#include "framework/widgets/XiShortcutBar.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrActionControlStateImp)
XI_DEFINE_IDENTITY(XiBrActionControlIsEnabledImp)
XI_DEFINE_IDENTITY(XiBrActionControlIsVisibleImp)
XI_DEFINE_IDENTITY(XiBrActionControlShowImp)
XI_DEFINE_IDENTITY(XiBrActionControlHideImp)
XI_DEFINE_IDENTITY(XiBrActionControlsVisibleSetImp)

XiControl XiBrActionControlStateImp::FindControl(XiExprContextImp& context) {
  // The window comes from the context of this run and is not kept from reading, so a clone acts on
  // the window whose context it is given.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return control_.FindControl(XiControl(itf.Get()), context);
}

// Set on construction, so the result type is known before the first run.
XiBrActionControlIsEnabledImp::XiBrActionControlIsEnabledImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionControlIsEnabledImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionControlIsEnabledImp>(reader);
}

XiResActionStatus XiBrActionControlIsEnabledImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiControl control = FindControl(context);
  // The result is stored in either case, so false can mean disabled as well as not found.
  StoreBooleanResult(result, control && control->IsEnabled());
  return XiResActionStatus::Normal;
}

XiBrActionControlIsVisibleImp::XiBrActionControlIsVisibleImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionControlIsVisibleImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionControlIsVisibleImp>(reader);
}

XiResActionStatus XiBrActionControlIsVisibleImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiControl control = FindControl(context);
  // As with the enabled test, false covers both a control that is not shown and one that was not
  // found.
  StoreBooleanResult(result, control && control->IsShown());
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionControlShowImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionControlShowImp>(reader);
}

XiResActionStatus XiBrActionControlShowImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (const XiControl control = FindControl(context))
    control->SetShown(true);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionControlHideImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionControlHideImp>(reader);
}

XiResActionStatus XiBrActionControlHideImp::Execute(XiExprContextImp& context, const XiValue&) {
  // The shared FindControl is not used here because the interface is needed again below for the
  // focus.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf)
    return XiResActionStatus::Normal;
  const XiControl control = control_.FindControl(XiControl(itf.Get()), context);
  if (!control)
    return XiResActionStatus::Normal;
  // A hidden control keeps no focus; a focus control that refuses to let go keeps it shown.
  const XiControl focus = itf->GetFocusControl();
  // The parent test covers a focused field inside its form: with the focus in a field F whose
  // parent is form G, hiding either F or G moves the focus first. Only this one level is compared.
  const bool holdsFocus = focus && (focus.Get() == control.Get() || focus->GetParent().Get() == control.Get());
  // SetFocus(0) must come before SetShown(false), since it can refuse and the control then has to
  // stay as it was.
  if (holdsFocus && !itf->SetFocus(0))
    return XiResActionStatus::Normal;
  control->SetShown(false);
  return XiResActionStatus::Normal;
}

// ---- ControlsVisibleSet

XiBrActionControlsVisibleSetImp::XiBrActionControlsVisibleSetImp(const XiBrActionControlsVisibleSetImp& other)
    : XiResActionImp(other), visible_(other.visible_) {
  // The arguments are held by unique_ptr, so each one is copied into a new object and binding the
  // clone does not touch the original.
  for (const auto& control : other.controls_)
    controls_.push_back(std::make_unique<XiBrValueArgument>(*control));
  Copy(other.entries_, entries_);
  Copy(other.sections_, sections_);
}

// Appends to the target, which is empty because the copy constructor is the caller.
void XiBrActionControlsVisibleSetImp::Copy(const Arguments& from, Arguments& to) {
  for (const auto& argument : from)
    to.push_back(std::make_unique<XiResActionArgument>(*argument));
}

XiResAction XiBrActionControlsVisibleSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionControlsVisibleSetImp> action(new XiBrActionControlsVisibleSetImp());
  // An element without children gives an action without ids, which runs without changing anything.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kControlId: {
      auto control = std::make_unique<XiBrValueArgument>();
      control->ReadFrom(reader);
      action->controls_.push_back(std::move(control));
      break;
    }
    case kVisibleId: action->visible_.ReadFrom(reader); break;
    case kEntryId:
    case kSectionId: {
      // The property id is asked for again after ReadFrom to choose the list, so the reader must
      // still stand on the same element then.
      auto id = std::make_unique<XiResActionArgument>();
      id->ReadFrom(reader);
      (reader.GetPropertyId() == kEntryId ? action->entries_ : action->sections_).push_back(std::move(id));
      break;
    }
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionControlsVisibleSetImp::BindAll(Arguments& arguments, XiExprContextImp& context) {
  // The predicate does the binding itself. An argument without a source expression is dropped
  // untried, and what is erased here is also missing from later binds and from clones made
  // afterwards.
  std::erase_if(arguments, [&](const auto& argument) { return !argument->GetSourceExpression() || !argument->Bind(context); });
}

void XiBrActionControlsVisibleSetImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(visible_, context);
  // Unlike entry and section ids, a control id stays in the list whatever its binding gives;
  // Execute deals with it when it looks for the control.
  for (const auto& control : controls_)
    control->Bind(context);
  BindAll(entries_, context);
  BindAll(sections_, context);
}

XiResActionStatus XiBrActionControlsVisibleSetImp::Execute(XiExprContextImp& context, const XiValue&) {
  // A visibility that is missing or has no value counts as false, so the named controls are
  // hidden.
  const XiValue value = visible_.GetExpression() ? visible_.Evaluate(context, false) : XiValue();
  const bool visible = value && value.AsBool();
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // Controls are changed one by one and nothing is taken back. With ids 5, 9 and 12 where 9 is
  // missing, 5 is changed, while 12 and the shortcuts are not.
  for (const auto& argument : controls_) {
    const XiControl control = argument->FindControl(XiControl(itf.Get()), context);
    if (!control)
      return XiResActionStatus::Normal;
    // An id that leads to a window rather than a control inside it is passed over without ending
    // the run.
    if (!control->IsKindOf(XiInterfaceImp::StaticClassId()))
      control->SetShown(visible);
  }
  if (itf && (!entries_.empty() || !sections_.empty()))
    SetShortcutsVisible(*itf, context, visible);
  return XiResActionStatus::Normal;
}

namespace {

//! The integer values of the arguments, in order (those without a value left out).
std::vector<int32_t> Ids(const std::vector<std::unique_ptr<XiResActionArgument>>& arguments,
                         XiExprContextImp& context) {
  std::vector<int32_t> ids;
  for (const auto& argument : arguments)
    if (const XiValue value = argument->Evaluate(context, false))
      ids.push_back(value.AsInt());
  return ids;
}

} // namespace

void XiBrActionControlsVisibleSetImp::SetShortcutsVisible(XiControlImp& itf, XiExprContextImp& context,
                                                          bool visible) {
  // Both lists are evaluated once, before the walk, and shrink as ids are found; the walk ends as
  // soon as both are empty. Example: for entries 4 and 7, a first bar with 4 takes that id, and a
  // second bar with 4 and 7 has only its 7 changed. Ids left over at the end are not reported.
  std::vector<int32_t> entries = Ids(entries_, context);
  std::vector<int32_t> sections = Ids(sections_, context);
  XiControlIterImp iter{XiControl(&itf)};
  for (bool more = iter.First(); more && !(entries.empty() && sections.empty()); more = iter.Next()) {
    XiControlImp* child = iter.Current();
    if (!child->IsKindOf(XiShortcutBarImp::StaticClassId()))
      continue;
    auto& bar = static_cast<XiShortcutBarImp&>(*child);
    // An id acts on the first bar that has it.
    std::erase_if(entries, [&](int32_t id) {
      // The predicate changes the entry and answers whether it was found. If the id is listed
      // twice, both copies are used up on the same bar.
      const XiHandle<XiShortcutBarEntryImp> entry = bar.FindEntry(id);
      if (entry)
        entry->SetShown(visible);
      return static_cast<bool>(entry);
    });
    // Sections follow the same rule but have their own list, so an entry and a section may carry
    // the same number.
    std::erase_if(sections, [&](int32_t id) {
      const XiHandle<XiShortcutBarSectionImp> section = bar.FindSection(id);
      if (section)
        section->SetShown(visible);
      return static_cast<bool>(section);
    });
  }
}
