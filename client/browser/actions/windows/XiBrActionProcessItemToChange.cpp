#include "client/browser/actions/windows/XiBrActionProcessItemToChange.h"

#include "client/browser/XiBrBeep.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/controls/XiBrButtonContainer.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/controls/XiBrFolderTabs.h"
#include "client/browser/controls/XiBrRadioButton.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/controls/XiField.h"
#include "framework/lists/XiList.h"
#include "xi/ctl/XiFocus.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

XI_DEFINE_IDENTITY(XiBrActionProcessItemToChangeImp)

namespace {

//! Past the blanks (spaces only: a tab is an ordinary character).
const char* SkipBlanks(const char* text) {
  while (*text == ' ')
    ++text;
  return text;
}

//! The run of digits at the position, read and passed; 0 when no digit stands there. A run
//! too long for a number stays at the largest one.
int32_t ReadNumber(const char*& text) {
  int64_t number = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    number = std::min<int64_t>(number * 10 + (*text - '0'), std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(number);
}

//! Whether anything but blanks follows.
bool Trailing(const char* text) { return *SkipBlanks(text) != '\0'; }

//! Radio button n (from 1) of the container chosen as a click would; false when there is no
//! such child, it is no radio button or it is disabled.
bool PressRadioButton(XiControlImp& container, int32_t number) {
  if (number < 1 || number > container.ChildCount())
    return false;
  const XiControl button = container.GetChild(number - 1);
  if (!button || !button->IsKindOf(XiBrRadioButtonImp::StaticClassId()) || !button->IsEnabled())
    return false;
  button->OnButton(button);
  return true;
}

//! The focus range of the interface from the first to the last id, leading back to the return id;
//! false, nothing recorded, when the first object cannot take the focus.
bool SetFocusRange(XiInterfaceImp& itf, int32_t first, int32_t last, int32_t back) {
  XI_OBJ* object = itf.GetXiObject();
  return object && xi_enter_nav_set(object, first, last, back) != 0;
}

} // namespace

XiControl FindByItemNumber(XiControlImp& root, int32_t number) {
  if (number < 0)
    return XiControl(); // -1 stands for no number
  for (int32_t index = 0; index < root.ChildCount(); ++index) {
    const XiControl child = root.GetChild(index);
    if (!child)
      continue;
    if (child->IsKindOf(XiFieldImp::StaticClassId()) && static_cast<XiFieldImp&>(*child).GetItemNumber() == number)
      return child;
    if (child->IsKindOf(XiListImp::StaticClassId())) {
      if (static_cast<XiListImp&>(*child).GetAlternateId() == number)
        return child;
      continue; // a list's columns carry no item numbers
    }
    if (const XiControl found = FindByItemNumber(*child, number))
      return found;
  }
  return XiControl();
}

XiBrActionProcessItemToChangeImp::XiBrActionProcessItemToChangeImp() { SetResultType(BooleanResultType()); }

XiBrActionProcessItemToChangeImp::XiBrActionProcessItemToChangeImp(const XiBrActionProcessItemToChangeImp& other)
    : XiResActionImp(other), commandField_(other.commandField_), choiceControl_(other.choiceControl_),
      closeAllowed_(other.closeAllowed_) {}

XiResAction XiBrActionProcessItemToChangeImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionProcessItemToChangeImp> action(new XiBrActionProcessItemToChangeImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kCommandFieldId: action->commandField_.ReadFrom(reader); break;
    case kChoiceControlId: action->choiceControl_.ReadFrom(reader); break;
    case kCloseAllowedId: action->closeAllowed_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionProcessItemToChangeImp::Bind(XiExprContextImp& context) {
  commandField_.Bind(context);
  choiceControl_.Bind(context);
}

XiResActionStatus XiBrActionProcessItemToChangeImp::Execute(XiExprContextImp& context, const XiValue& result) {
  StoreBooleanResult(result, false);
  const XiControl running(XiBrContextImp::FindForContext(&context).Get());
  const XiControl field = commandField_.FindControl(running, context);
  const XiHandle<XiInterfaceImp> itf = field ? field->GetInterface() : XiHandle<XiInterfaceImp>();
  // The text is kept while the actions it starts may change the field.
  const XiString text = field ? field->GetText() : XiString();
  const char* start = SkipBlanks(text.GetText());
  if (!field || !*start) {
    XiBrBeep();
    return XiResActionStatus::Normal;
  }
  if (*start == '-')
    return Close(*field, itf, start + 1, result);
  if (!itf) {
    XiBrBeep();
    return XiResActionStatus::Normal;
  }
  const XiControl focus = itf->GetFocusControl();
  if (*start == '.') {
    const XiControl choice = choiceControl_.FindControl(running, context);
    if (choice)
      Choose(*choice, itf, focus, start + 1, result);
    else
      XiBrBeep();
  } else {
    FocusRange(itf, focus, start, result);
  }
  return XiResActionStatus::Normal;
}

XiResActionStatus XiBrActionProcessItemToChangeImp::Close(XiControlImp& commandField, const XiHandle<XiInterfaceImp>& itf,
                                                          const char* rest, const XiValue& result) {
  // The minus belongs to the field's own leaving: no close, no beep.
  if (commandField.IsKindOf(XiBrFieldImp::StaticClassId()) &&
      static_cast<XiBrFieldImp&>(commandField).GetExitReason() == kFieldOwnLeave)
    return XiResActionStatus::Normal;
  if (!closeAllowed_ || Trailing(rest)) {
    XiBrBeep();
    return XiResActionStatus::Normal;
  }
  if (itf) {
    // While the focus is moving the window cannot go: the operation waits until it has moved.
    if (itf->IsFocusChanging())
      itf->PostOperation(XiOperation(new XiOperationWindowCloseImp(itf, false)));
    else if (const XiHandle<XiWindowImp> window = itf->GetOwnerWindow())
      (void)window->Close(false); // the window may refuse
  }
  StoreBooleanResult(result, true);
  return XiResActionStatus::Return;
}

void XiBrActionProcessItemToChangeImp::Choose(XiControlImp& choice, const XiHandle<XiInterfaceImp>& itf,
                                              const XiControl& focus, const char* rest, const XiValue& result) {
  const bool tabs = choice.IsKindOf(XiBrFolderTabsImp::StaticClassId());
  if (!tabs && !choice.IsKindOf(XiBrButtonContainerImp::StaticClassId())) {
    XiBrBeep();
    return;
  }
  const char* position = SkipBlanks(rest);
  if (!*position) {
    XiBrBeep();
    return;
  }
  const int32_t number = ReadNumber(position);
  if (Trailing(position)) {
    XiBrBeep();
    return;
  }
  bool chosen = false;
  if (number != 0)
    chosen = tabs ? static_cast<XiBrFolderTabsImp&>(choice).SelectTabNumber(number) : PressRadioButton(choice, number);
  // The focus stays where it was, also when the choice was made while it was leaving.
  if (focus)
    (void)SetFocusRange(*itf, focus->GetId(), focus->GetId(), focus->GetId());
  StoreBooleanResult(result, chosen);
}

void XiBrActionProcessItemToChangeImp::FocusRange(const XiHandle<XiInterfaceImp>& itf, XiControl focus,
                                                  const char* text, const XiValue& result) {
  int32_t low = ReadNumber(text);
  int32_t high = low;
  text = SkipBlanks(text);
  if (*text) {
    if (*text != '-') {
      XiBrBeep();
      return;
    }
    text = SkipBlanks(text + 1);
    high = ReadNumber(text);
    if (Trailing(text)) {
      XiBrBeep();
      return;
    }
  }
  if (high < low)
    std::swap(low, high);
  const XiControl first = FindByItemNumber(*itf, low);
  const XiControl last = low == high ? first : FindByItemNumber(*itf, high);
  if (!first || !last) {
    XiBrBeep();
    return;
  }
  if (!focus)
    focus = last;
  // While the focus is moving, the range redirects the move under way to the first item. A first
  // item that cannot take the focus is not asked to: the interface layer would warn in a box.
  const XI_OBJ* object = first->GetXiObject();
  if (!itf->IsFocusChanging() && object && xi_obj_focusable(object))
    (void)first->SetFocus(0);
  StoreBooleanResult(result, SetFocusRange(*itf, first->GetId(), last->GetId(), focus->GetId()));
}
