// What the run-time push button, radio button and button container share:
// the interface and evaluation context a control runs in, the reading of
// expression properties that fold to constants at load, the binding, showing
// and re-showing of expression arguments, the actions of a user event, the
// context menu, the bound field (its column and whether its database may be
// written) and the merge of a record that another update stored.
//
// Resource properties these controls read (besides their bases'): 3294 the
// actions of the control's event, 1065 text, 1754 tooltip, 3627 context-menu
// name, 3687 drag-and-drop definition, 3495 the value the control is bound to.
#pragma once

#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiVariableList.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiControl.h"
#include "framework/resdef/XiResControls.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrContextImp;
class XiBrInterfaceImp;
class XiDbRowImp;
class XiResElementWriter;

namespace xi_br_props {
inline constexpr int32_t kActions = 3294;
inline constexpr int32_t kText = 1065;
inline constexpr int32_t kToolTip = 1754;
inline constexpr int32_t kPopupMenu = 3627;
inline constexpr int32_t kDragAndDrop = 3687;
inline constexpr int32_t kBinding = 3495;
inline constexpr int32_t kId = 1050;
} // namespace xi_br_props

//! Whether a key that presses a control's button is one: a printable character.
bool XiBrIsPrintableKey(int32_t code);
//! The key that sets a nullable field or cell to null: the application definition's setting, F5
//! without an application.
int32_t XiBrNullKey();
//! Whether a field limits typing when its definition does not say: the application definition's
//! setting, off without an application.
bool XiBrTypingLimit();
//! Whether a data-entry field beeps when it refuses what was typed: the application definition's
//! setting, on without an application.
bool XiBrFieldBeepsOnError();
//! Whether a list cell beeps when it refuses what was typed: the application definition's setting,
//! off without an application.
bool XiBrCellBeepsOnError();
//! Runs the press of a control's button (in the native window `own`) for a typed key. When the press
//! opened another window, the key is typed there (a space only pressed the button) and the answer is
//! true: the control takes the key no further.
template <class Press>
bool XiBrPressOpensWindow(XinWindow* own, const XiCharEvent& event, Press press);

//! The browser interface the control sits in; null before it is placed in one.
XiBrInterfaceImp* XiBrInterfaceOf(XiControlImp& control);
//! That interface's evaluation context; null without one.
XiBrContextImp* XiBrContextOf(XiControlImp& control);

//! Reads an expression property; one that folds to a constant is evaluated
//! at once in the scope, shown through `show` and the argument emptied.
template <class Show>
void XiBrReadFoldedArgument(XiResNodeReader& reader, XiResActionArgument& argument, XiExprContextImp& scope,
                            Show show) {
  argument.ReadFrom(reader);
  const XiExpr& expression = argument.GetExpression();
  if (!expression)
    return;
  const XiExpr folded = expression->Normalize();
  if (!folded || !folded->IsConstant())
    return;
  const XiValue value = folded->Evaluate(scope);
  if (value)
    show(value.AsString());
  argument.SetExpression(XiExpr());
}

//! Reads an expression property; one that is a constant as read (no folding)
//! is evaluated at once in the scope, shown through `show` and the argument emptied.
template <class Show>
void XiBrReadConstantArgument(XiResNodeReader& reader, XiResActionArgument& argument, XiExprContextImp& scope,
                              Show show) {
  argument.ReadFrom(reader);
  const XiExpr& expression = argument.GetSourceExpression();
  if (!expression || !expression->IsConstant())
    return;
  const XiValue value = expression->Evaluate(scope);
  if (value)
    show(value.AsString());
  argument.SetExpression(XiExpr());
}

//! Binds an argument that holds an expression; a failed bind empties it.
void XiBrBindArgument(XiResActionArgument& argument, XiExprContextImp& context);
//! Evaluates an argument that holds an expression and shows a value it yields;
//! with dropConstant an argument whose expression as read is a constant is emptied afterwards.
template <class Show>
void XiBrShowArgument(XiResActionArgument& argument, XiExprContextImp& context, bool dropConstant, Show show) {
  if (!argument.GetExpression())
    return;
  const XiValue value = argument.Evaluate(context, false);
  if (value)
    show(value.AsString());
  const XiExpr& source = argument.GetSourceExpression();
  if (dropConstant && source && source->IsConstant())
    argument.SetExpression(XiExpr());
}
//! Whether an argument holding an expression depends on the changes.
bool XiBrDependsOn(const XiResActionArgument& argument, const XiVariableList& changes, XiBrContextImp& context);

//! Runs the control's event actions in its interface's context with the
//! control as the interface's event control. False when the actions took the
//! control out of its window (removed it, or closed the window): the caller
//! must not touch it any more.
bool XiBrRunEventActions(XiControlImp& control, const XiResActionGroup& actions, bool setEventControl);

//! The context menu of the name at the point (keyboard: point empty, taken 5
//! pixels inside the control's top-left corner); false when the name is empty.
bool XiBrShowContextMenu(XiControlImp& control, const XiString& name, const XiPoint* point);
//! The context menu asked for by key: the named one, else the interface's own.
bool XiBrShowKeyMenu(XiControlImp& control, const XiString& name);

//! A maker's body for kinds whose element need not be composite: the control
//! held first, every child the reader gives read through `read` (618 for a
//! refused one), the control put into `result`.
template <class Control, class Read>
XiControl& XiBrMakeReadingChildren(XiControl& result, XiResNodeReader& reader, Control* made, Read read) {
  const XiHandle<Control, XiControl> control(made);
  while (reader.Next()) {
    if (!read(*control))
      (void)reader.ReportUnexpectedProperty();
  }
  result = XiControl(control.Get());
  return result;
}

//! The scope in which a control read for the interface reads its action groups.
XiResVariableContext XiBrReadingScope(const XiHandle<XiImp>& itf);
//! The maker's body of a check box or radio button: read, then the default
//! style applied when the resource gave none.
template <class Button>
XiControl& XiBrMakeStyledButton(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& itf,
                                int32_t defaultStyle) {
  const XiResVariableContext scope = XiBrReadingScope(itf);
  MakeResRead(result, reader, new Button(), [&](Button& button) { return button.ReadProperty(reader, itf, scope); });
  auto* button = static_cast<Button*>(result.Get());
  if (button && !button->IsStyleGiven())
    (void)button->ApplyStyle(defaultStyle, itf); // a keyword of no style changes nothing
  return result;
}

//! The column index of the field the binding names in the context's current rows; -1 for none.
int32_t XiBrBoundColumn(const XiResActionArgument& binding, XiBrContextImp& context);
//! The bound field's column into `column`, which keeps its value when no field is found.
void XiBrFindBoundColumn(const XiResActionArgument& binding, XiBrContextImp& context, int32_t& column);
//! Whether the bound field's database may be written: unchanged (the
//! previous state) unless the binding names a field of a table that is found.
bool XiBrBoundEditable(const XiResActionArgument& binding, XiBrContextImp& context, bool previous);

//! The merge of a record that another update stored, for a control bound to
//! the column of the rows: true for a conflict (the user's value differs from
//! both versions). When the control still shows the earlier version it takes
//! the stored one and `reshow` runs.
template <class Reshow>
bool XiBrMergeBoundValue(XiResActionArgument& binding, int32_t column, XiDbRowImp& current, XiDbRowImp& read,
                         XiDbRowImp& stored, XiBrContextImp* context, Reshow reshow);
//! The shared steps of that merge: kFollow when the control took the stored value.
enum class XiBrMergeResult { kNothing, kFollow, kConflict };
XiBrMergeResult XiBrMergeValues(XiResActionArgument& binding, int32_t column, XiDbRowImp& current,
                                XiDbRowImp& read, XiDbRowImp& stored, XiBrContextImp& context);

template <class Reshow>
bool XiBrMergeBoundValue(XiResActionArgument& binding, int32_t column, XiDbRowImp& current, XiDbRowImp& read,
                         XiDbRowImp& stored, XiBrContextImp* context, Reshow reshow) {
  if (!context)
    return false;
  const XiBrMergeResult result = XiBrMergeValues(binding, column, current, read, stored, *context);
  if (result == XiBrMergeResult::kFollow)
    reshow();
  return result == XiBrMergeResult::kConflict;
}

//! The state element of a control: its type, 1050 its id, 1065 its text (the
//! text argument's value when it holds an expression, else the shown text),
//! then `extra`, then the element's end.
template <class Extra>
void XiBrWriteState(XiResElementWriter& writer, int32_t typeId, XiControlImp& control,
                    XiResActionArgument& text, Extra extra);
void XiBrWriteStateHead(XiResElementWriter& writer, int32_t typeId, XiControlImp& control,
                        XiResActionArgument& text);
void XiBrWriteStateEnd(XiResElementWriter& writer, int32_t typeId);

template <class Extra>
void XiBrWriteState(XiResElementWriter& writer, int32_t typeId, XiControlImp& control,
                    XiResActionArgument& text, Extra extra) {
  XiBrWriteStateHead(writer, typeId, control, text);
  extra();
  XiBrWriteStateEnd(writer, typeId);
}

// ---- the key that presses a button

//! The window of the framework's chain that was opened last; null without one.
const XiWindowImp* XiBrLastOpenedWindow();
//! The key as a character event of the window.
void XiBrSendKey(XinWindow* window, const XiCharEvent& event);

template <class Press>
bool XiBrPressOpensWindow(XinWindow* own, const XiCharEvent& event, Press press) {
  // The window opened last, not the active one: activation follows a new window later on some platforms.
  const XiWindowImp* before = XiBrLastOpenedWindow();
  press();
  const XiWindowImp* opened = XiBrLastOpenedWindow();
  if (!opened || opened == before || !opened->GetNativeWindow() || opened->GetNativeWindow() == own)
    return false;
  if (event.code != ' ')
    XiBrSendKey(opened->GetNativeWindow(), event);
  return true;
}
