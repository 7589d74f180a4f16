/*
 * Carries out script actions that make sounds, drive an animation control, read or set a window's
 * rectangle, select a list's columns, or visit the open windows in turn. A static maker builds the
 * action while its resource element is read; Bind then ties any argument expressions to a context,
 * and Execute does the work. Execute returns Normal on every path, so a missing window, control or
 * list does not show in the status. The actions that visit windows share one helper, which
 * finishes its walk before any window is touched.
 */
#include "client/browser/actions/windows/XiBrActionSoundWindow.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiStringTableList.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiControlIter.h"
#include "framework/lists/XiColumn.h"
#include "framework/widgets/XiAnimation.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "host/services/XinFiles.h"

#include <vector>

XI_DEFINE_IDENTITY(XiBrActionPlainImp)
XI_DEFINE_IDENTITY(XiBrActionSoundPlayImp)
XI_DEFINE_IDENTITY(XiBrActionAnimationImp)
XI_DEFINE_IDENTITY(XiBrActionWindowRectangleImp)
XI_DEFINE_IDENTITY(XiBrActionListSelectAllImp)
XI_DEFINE_IDENTITY(XiBrActionUserEventPostImp)

namespace {

//! The open windows, held, in the order of the application's chain: what runs for one may close another.
std::vector<XiHandle<XiWindowImp>> OpenWindows() {
  // Handles rather than raw pointers, so a window closed during the caller's loop stays a valid
  // object until the vector goes. The iterator is finished by then and cannot be upset by the
  // closing.
  std::vector<XiHandle<XiWindowImp>> windows;
  XiApplicationWindowIter iter;
  for (bool more = iter.First(); more; more = iter.Next())
    if (XiWindowImp* window = iter.Current())
      windows.emplace_back(window);
  return windows;
}

} // namespace

// ---- Beep, SoundStop, AllWindowsFocusUpdate, AllWindowsPendingChangesCheck

XiResAction XiBrActionPlainImp::MakeBeep(XiResNodeReader& reader, const XiResVariableContext&) {
  // The element has no value to keep; the id passed on here is all that tells the four actions
  // apart in Execute.
  SkipActionElement(reader);
  return XiResAction(new XiBrActionPlainImp(kBeepId));
}

XiResAction XiBrActionPlainImp::MakeSoundStop(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionPlainImp(kSoundStopId));
}

XiResAction XiBrActionPlainImp::MakeFocusUpdate(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionPlainImp(kFocusUpdateId));
}

XiResAction XiBrActionPlainImp::MakePendingChanges(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionPlainImp(kPendingChangesId));
}

XiResActionStatus XiBrActionPlainImp::Execute(XiExprContextImp&, const XiValue&) {
  switch (id_) {
  case kBeepId: XinBeep(); break;
  case kSoundStopId: XinSoundStop(); break;
  case kFocusUpdateId:
    for (const XiHandle<XiWindowImp>& window : OpenWindows()) {
      // Asked for at each turn and not collected beforehand, because the work done for an earlier
      // window may have left this one without an interface. The handle keeps the interface alive
      // during the call.
      const XiHandle<XiInterfaceImp> itf = window->GetInterface();
      if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
        (void)static_cast<XiBrInterfaceImp&>(*itf).CheckFocusLeave(); // a refusal does not stop the walk
    }
    break;
  // Pending changes is the default branch, so an id other than the three named above would also
  // end up here.
  default:
    for (const XiHandle<XiWindowImp>& window : OpenWindows()) {
      const XiHandle<XiInterfaceImp> itf = window->GetInterface();
      // static_cast checks nothing at run time; the class test before it is what keeps interfaces
      // of other kinds out.
      if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
        static_cast<XiBrInterfaceImp&>(*itf).RunPendingChangesGroup();
    }
    break;
  }
  return XiResActionStatus::Normal;
}

// ---- SoundPlay

XiBrActionSoundPlayImp::XiBrActionSoundPlayImp(XiResNodeReader& reader) {
  // An element that is not composite leaves the name empty and repeat off, and Execute then plays
  // nothing.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFileId: {
      file_ = reader.GetString();
      // The file is looked up in the main project's folders now, so a missing one is known when read.
      if (XiBrApplication* application = XiBrApplication::Instance())
        XinFileSearchFolderSet(application->GetProjectSearchPath().GetText());
      // Only whether a path comes back matters here. The returned text belongs to this code and
      // must be freed; Execute later passes on the name as it was read, not this path.
      char* located = XinFileLocate(file_.GetText(), 1);
      if (located)
        XinMemoryFree(located);
      else
        (void)reader.ReportInvalidValue();
      break;
    }
    case kRepeatId: repeat_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiResAction XiBrActionSoundPlayImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionSoundPlayImp(reader));
}

XiResActionStatus XiBrActionSoundPlayImp::Execute(XiExprContextImp&, const XiValue&) {
  if (!file_.IsEmpty())
    XinSoundPlay(file_.GetText(), repeat_);
  return XiResActionStatus::Normal;
}

// ---- AnimationPlay and AnimationStop

XiBrActionAnimationImp::XiBrActionAnimationImp(XiResNodeReader& reader, bool play)
    : error_(reader.MakeError()), play_(play) {
  // Stop's element is the control id itself, while Play's is a composite of properties, so the two
  // are read differently and Stop leaves the file and repeat at their defaults.
  if (!play) {
    control_ = reader.GetShort();
    return;
  }
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kControlId: control_ = reader.GetShort(); break;
    case kRepeatId: repeat_ = reader.GetBool() ? 1 : 0; break;
    case kFileId: file_ = reader.GetString(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiResAction XiBrActionAnimationImp::MakePlay(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionAnimationImp(reader, true));
}

XiResAction XiBrActionAnimationImp::MakeStop(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionAnimationImp(reader, false));
}

// The reader is not kept, so error_ was made from it in the constructor and the failures found
// here, at run time, are reported through it. Without an interface the action ends with no report.
XiResActionStatus XiBrActionAnimationImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf)
    return XiResActionStatus::Normal;
  const XiControl control = itf->FindControl(control_);
  XiString text;
  if (!control) {
    (void)error_->Report(kScriptReadErrorCode, GetString(text, kMsgNoControl, static_cast<int>(control_)));
    return XiResActionStatus::Normal;
  }
  // Must precede the cast below: the id comes from the resource and may belong to a control of
  // another class.
  if (!control->IsKindOf(XiAnimationImp::StaticClassId())) {
    (void)error_->Report(kScriptReadErrorCode, GetString(text, kMsgNotAnimation, static_cast<int>(control_)));
    return XiResActionStatus::Normal;
  }
  auto& animation = static_cast<XiAnimationImp&>(*control);
  if (!play_) {
    animation.Play(false);
    return XiResActionStatus::Normal;
  }
  // The file goes in before the repeat flag because SetRepeat is what sets the clip playing; the
  // other way round, the previous clip would start first.
  animation.SetFileName(file_); // also when empty: the clip already open plays
  animation.SetRepeat(repeat_ != 0); // plays when the control has its window
  return XiResActionStatus::Normal;
}

// ---- WindowRectangleGet and WindowRectangleSet

XiBrActionWindowRectangleImp::XiBrActionWindowRectangleImp(XiResNodeReader& reader, bool set) : set_(set) {
  // Index order is top, left, bottom, right, and both value arrays in Execute rely on it: id 1513
  // fills sides_[0], which is matched with values[0].
  ReadArguments(reader, {{kSideIds[0], &sides_[0]},
                         {kSideIds[1], &sides_[1]},
                         {kSideIds[2], &sides_[2]},
                         {kSideIds[3], &sides_[3]}});
}

XiResAction XiBrActionWindowRectangleImp::MakeGet(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionWindowRectangleImp(reader, false));
}

XiResAction XiBrActionWindowRectangleImp::MakeSet(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionWindowRectangleImp(reader, true));
}

void XiBrActionWindowRectangleImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument& side : sides_)
    BindOptionalArgument(side, context);
}

XiResActionStatus XiBrActionWindowRectangleImp::Execute(XiExprContextImp& context, const XiValue&) {
  XinWindow* window = brdbaction::RunningOrMainWindow(context);
  if (!window)
    return XiResActionStatus::Normal; // no window at all: nothing to read or set
  if (set_) {
    // All four are checked before one is evaluated, so with top, left and bottom but no right, the
    // action ends without running any of the expressions.
    for (const XiResActionArgument& side : sides_)
      if (!side.GetExpression())
        return XiResActionStatus::Normal;
    int32_t values[4] = {};
    for (size_t index = 0; index < sides_.size(); ++index) {
      // A side that is present but yields no value counts as 0: 10, 20, no value, 400 gives the
      // rectangle 10, 20, 0, 400.
      const XiValue value = sides_[index].Evaluate(context, false);
      values[index] = value ? value.AsInt() : 0;
    }
    // The braces fill XinRect's fields by position, so this order has to agree with the order in
    // which they are declared.
    const XinRect rect{values[0], values[1], values[2], values[3]}; // as given: no translation
    XinWindowRectSet(window, &rect);
    return XiResActionStatus::Normal;
  }
  // Zeroed first because the result of the read is ignored; should it write nothing, zeros go into
  // the translation. Set has no such translation step.
  XinRect rect{};
  (void)XinWindowRectGet(window, &rect);
  XinWindowRectTranslate(window, XinWindowFrameGet(window), &rect);
  const int32_t values[4] = {rect.top, rect.left, rect.bottom, rect.right};
  // Sides left out are skipped, so a script may ask for just one: with only bottom given, index 2
  // receives rect.bottom and nothing else is stored.
  for (size_t index = 0; index < sides_.size(); ++index)
    if (sides_[index].GetExpression() && sides_[index].IsValid())
      (void)sides_[index].EvaluateInto(context, XiValue::InitFromLong(values[index]));
  return XiResActionStatus::Normal;
}

// ---- ListSelectAll

XiBrActionListSelectAllImp::XiBrActionListSelectAllImp(XiResNodeReader& reader) { list_.ReadFromNode(reader); }

XiResAction XiBrActionListSelectAllImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionListSelectAllImp(reader));
}

void XiBrActionListSelectAllImp::Bind(XiExprContextImp& context) {
  // Execute takes no context for the list, so it has to be resolved here first. The handle from
  // FindForContext is a temporary that lives until this call returns, which covers the raw pointer
  // passed.
  list_.Bind(XiBrContextImp::FindForContext(&context).Get());
}

XiResActionStatus XiBrActionListSelectAllImp::Execute(XiExprContextImp&, const XiValue&) {
  XiControlImp* list = list_.GetList();
  if (!list)
    return XiResActionStatus::Normal;
  XiControlIterImp columns{XiControl(list)};
  for (bool more = columns.First(); more; more = columns.Next()) {
    XiControlImp* column = columns.Current();
    const int32_t attributes = column->GetAttributes();
    // Columns already selected are not set again, and the other attribute bits survive: 3 becomes
    // 4099, while 4099 is left alone.
    if (!(attributes & kSelectedAttribute))
      column->SetAttributes(attributes | kSelectedAttribute);
  }
  // A cell of this list being edited gives the focus to the list itself.
  const XiHandle<XiInterfaceImp> itf = list->GetInterface();
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  // The parent test limits this to cells of this very list; a cell of another list keeps the
  // focus.
  if (focus && focus->IsKindOf(XiCellImp::StaticClassId()) && focus->GetParent().Get() == list)
    (void)list->SetFocus(0);
  return XiResActionStatus::Normal;
}

// ---- UserEventPost

XiBrActionUserEventPostImp::XiBrActionUserEventPostImp(XiResNodeReader& reader) {
  ReadArguments(reader, {{kEventId, &event_}, {kTextId, &text_}});
}

XiResAction XiBrActionUserEventPostImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionUserEventPostImp(reader));
}

void XiBrActionUserEventPostImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(event_, context);
  BindOptionalArgument(text_, context);
}

XiResActionStatus XiBrActionUserEventPostImp::Execute(XiExprContextImp& context, const XiValue&) {
  // The event number is required, the text is not.
  if (!event_.GetExpression())
    return XiResActionStatus::Normal;
  // Text and number are evaluated once, before the walk, so every window is offered the same pair
  // even if a handler changes the variables behind them.
  const XiString text = brdbaction::EvaluateText(text_, context);
  const XiValue number = event_.Evaluate(context, false);
  // An expression that yields no value still posts, as event 0.
  const int32_t event = number ? number.AsInt() : 0;
  // The loop has no early exit: one window handling the event does not keep it from the next. The
  // vector lives as long as the loop and holds the windows meanwhile.
  for (const XiHandle<XiWindowImp>& window : OpenWindows())
    if (window->IsKindOf(XiBrWindowImp::StaticClassId()))
      static_cast<XiBrWindowImp&>(*window).HandleUserEvent(event, text);
  return XiResActionStatus::Normal;
}
