/*
 * Carries out the steps that several run-time controls have in common, as free functions that keep
 * no state of their own. Most start from the control, find its browser interface and through it
 * the evaluation context, and fall back to a neutral answer when there is none. Arguments are
 * bound first; a failed bind empties the argument, which the later functions take as nothing to
 * do. The bound column found from a binding's name then feeds the record merge.
 */
#include "client/browser/controls/XiBrRunTime.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "core/XiResElementWriter.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "framework/app/XiFrameworkState.h"
#include "framework/app/XiInterface.h"
#include "xi/XiEvent.h"

#include <cctype>
#include <cstring>

namespace {

//! Pixels inside the control's top-left corner at which a menu asked for by key opens.
constexpr int32_t kKeyMenuInset = 5;

//! The binding's name in the script's form, as read: binding may have rewritten the working expression.
XiString ScriptText(const XiResActionArgument& binding) {
  // An argument emptied by a failed bind gives an empty name, which callers treat as unbound.
  const XiExpr& expression = binding.GetSourceExpression();
  return binding.GetExpression() && expression ? expression->GetTextInStyle(XiExprStyle::Script) : XiString();
}

} // namespace

// The range test must come first, because std::isprint is defined only for unsigned char values
// and EOF. The key code 335, for example, is refused before it gets there.
bool XiBrIsPrintableKey(int32_t code) { return code > 0 && code < 256 && std::isprint(code); }

int32_t XiBrNullKey() {
  constexpr int32_t kF5 = 335; // the setting's own default
  const XiBrApplication* application = XiBrApplication::Instance();
  return application ? application->GetDefinitionSettings().fieldKeyCode : kF5;
}

bool XiBrTypingLimit() {
  const XiBrApplication* application = XiBrApplication::Instance();
  return application && application->GetTypingLimit();
}

bool XiBrFieldBeepsOnError() {
  const XiBrApplication* application = XiBrApplication::Instance();
  return !application || application->GetFieldBeepsOnError();
}

bool XiBrCellBeepsOnError() {
  const XiBrApplication* application = XiBrApplication::Instance();
  return application && application->GetCellBeepsOnError();
}

// Walks the chain to its tail, so it relies on new windows being linked in at the end. The pointer
// is not held and serves for comparing before and after a press.
const XiWindowImp* XiBrLastOpenedWindow() {
  const XiWindowImp* last = XiFramework().firstWindow.Get();
  while (last && last->GetNextWindow())
    last = last->GetNextWindow().Get();
  return last;
}

void XiBrSendKey(XinWindow* window, const XiCharEvent& event) {
  XinEvent native{};
  native.type = XinEventChar;
  native.key.key = static_cast<int16_t>(event.code);
  native.key.shift = event.shift;
  native.key.control = event.control;
  native.key.alt = event.alt;
  xi_event(window, &native);
}

// The pointer does not keep the interface alive. Callers that run something able to close the
// window take their own handle first.
XiBrInterfaceImp* XiBrInterfaceOf(XiControlImp& control) {
  const XiHandle<XiInterfaceImp> itf = control.GetInterface();
  if (!itf || !itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    return nullptr;
  return static_cast<XiBrInterfaceImp*>(itf.Get());
}

XiBrContextImp* XiBrContextOf(XiControlImp& control) {
  XiBrInterfaceImp* itf = XiBrInterfaceOf(control);
  return itf ? &itf->GetContext() : nullptr;
}

// Emptying the argument lets the later checks of GetExpression() skip it, so an unbound expression
// is never evaluated.
void XiBrBindArgument(XiResActionArgument& argument, XiExprContextImp& context) {
  if (argument.GetSourceExpression() && !argument.Bind(context))
    argument.SetExpression(XiExpr());
}

bool XiBrDependsOn(const XiResActionArgument& argument, const XiVariableList& changes, XiBrContextImp& context) {
  return argument.GetExpression() && argument.DependsOn(changes, context, &context) != 0;
}

bool XiBrRunEventActions(XiControlImp& control, const XiResActionGroup& actions, bool setEventControl) {
  // Held for the run: the actions may take the control out of its window and drop its last other handle.
  const XiControl hold(&control);
  XiBrInterfaceImp* itf = actions ? XiBrInterfaceOf(control) : nullptr;
  if (itf) {
    // Keeps the interface alive while an action closes its window; it is still used after Execute.
    const XiBrInterface keep(itf);
    if (setEventControl)
      itf->SetEventControl(hold);
    // The group stops at its first non-zero status itself; errors went to the application's sink.
    (void)actions->Execute(itf->GetContext(), XiValue());
    // Cleared so that the interface does not go on naming this control, or holding it, once the
    // event is over.
    if (setEventControl)
      itf->SetEventControl(XiControl());
  }
  // A removed control has lost its definition or object; a closed window tore its controls down.
  return !control.IsTornDown() && (control.GetXiObject() || control.GetDefinition());
}

// True means the control has a menu name, not that a menu appeared: it is also the answer when the
// control sits in no browser interface.
bool XiBrShowContextMenu(XiControlImp& control, const XiString& name, const XiPoint* point) {
  if (name.IsEmpty())
    return false;
  XiPoint at;
  if (point) {
    at = *point;
  } else {
    // For a control at left 100, top 40 the menu opens at 105, 45.
    const XiRect rect = control.GetRect();
    at.h = rect.left + kKeyMenuInset;
    at.v = rect.top + kKeyMenuInset;
  }
  if (XiBrInterfaceImp* itf = XiBrInterfaceOf(control)) {
    const XiBrInterface keep(itf);
    (void)itf->ShowPopupMenu(name, at, control.GetId()); // the request is the control's answer
  }
  return true;
}

bool XiBrShowKeyMenu(XiControlImp& control, const XiString& name) {
  if (XiBrShowContextMenu(control, name, nullptr))
    return true;
  const XiHandle<XiInterfaceImp> itf = control.GetInterface();
  return itf && itf->ShowPopupMenu();
}

XiResVariableContext XiBrReadingScope(const XiHandle<XiImp>& itf) { return XiBrInterfaceImp::ReadingScopeFor(itf); }

// Gives -1 both for a binding without a name and for a name that resolves to no column.
int32_t XiBrBoundColumn(const XiResActionArgument& binding, XiBrContextImp& context) {
  const XiString path = ScriptText(binding);
  if (path.IsEmpty())
    return -1;
  const XiDbColumn column = context.ResolveFieldPath(path);
  return column ? column->GetIndex() : -1;
}

// A failed lookup does not reset a column found earlier, so callers start from -1 to recognise a
// control that was never bound to a field.
void XiBrFindBoundColumn(const XiResActionArgument& binding, XiBrContextImp& context, int32_t& column) {
  const int32_t found = XiBrBoundColumn(binding, context);
  if (found != -1)
    column = found;
}

bool XiBrBoundEditable(const XiResActionArgument& binding, XiBrContextImp& context, bool previous) {
  const XiString path = ScriptText(binding);
  const char* dot = path.IsEmpty() ? nullptr : std::strchr(path.GetText(), '.');
  // A name with no dot, or with nothing before it, names no row, so the previous state stands.
  if (!dot || dot == path.GetText())
    return previous;
  const XiDbAccessRow row = context.FindFieldByName(path.Mid(0, static_cast<int32_t>(dot - path.GetText()) - 1));
  if (!row || !row->GetTable())
    return previous;
  const XiDbDatabaseImp* database = row->GetTable()->GetDatabase();
  // A table without a database counts as writable. From here on the previous state no longer
  // matters.
  return !(database && database->IsWriteProtected());
}

// Compares three versions: read is the row as first fetched, stored what the other update wrote,
// and bound the value shown now. With read 5 and stored 7, a bound 5 becomes 7 (kFollow), a bound
// 6 is a conflict, and a bound 7 already agrees.
XiBrMergeResult XiBrMergeValues(XiResActionArgument& binding, int32_t column, XiDbRowImp& current,
                                XiDbRowImp& read, XiDbRowImp& stored, XiBrContextImp& context) {
  if (column < 0 || !binding.GetExpression())
    return XiBrMergeResult::kNothing;
  const XiValue bound = binding.Evaluate(context, false);
  // Only the control that shows this very row's value takes part (compared by identity).
  if (!bound || column >= current.GetColumnCount() || bound.Get() != current.ColumnAt(column)->GetValue().Get())
    return XiBrMergeResult::kNothing;
  if (column >= read.GetColumnCount() || column >= stored.GetColumnCount())
    return XiBrMergeResult::kNothing;
  const XiValue earlier = read.ColumnAt(column)->GetValue();
  const XiValue latest = stored.ColumnAt(column)->GetValue();
  // If the other update left this column alone, the user's edit stands and there is nothing to
  // merge.
  if (!earlier || !latest || earlier->Compare(*latest, kNullsFirst) == 0)
    return XiBrMergeResult::kNothing;
  if (earlier->Compare(*bound, kNullsFirst) == 0) {
    // bound is the current row's own value object, so this copy changes the row itself.
    bound->CopyFrom(*latest);
    earlier->CopyFrom(*latest);
    return XiBrMergeResult::kFollow;
  }
  // Decided before the read version is brought up to date. After that copy, merging the same
  // stored row again finds no difference and reports no second conflict.
  const bool conflict = latest->Compare(*bound, kNullsFirst) != 0;
  earlier->CopyFrom(*latest);
  return conflict ? XiBrMergeResult::kConflict : XiBrMergeResult::kNothing;
}

// Leaves the type's element open so that the caller can add its own parts; XiBrWriteStateEnd must
// follow with the same type id.
void XiBrWriteStateHead(XiResElementWriter& writer, int32_t typeId, XiControlImp& control,
                        XiResActionArgument& text) {
  // A writer that refuses an element leaves it out; the control has nothing to add to that.
  (void)writer.BeginById(typeId);
  (void)writer.BeginById(xi_br_props::kId);
  (void)writer.AddValue(XiValue::InitFromLong(control.GetId()));
  (void)writer.BeginById(xi_br_props::kText);
  // An expression that yields nothing leaves the text element without a value; the shown text is
  // not used in its place.
  XiBrContextImp* context = XiBrContextOf(control);
  const XiValue value = text.GetExpression() && context ? text.Evaluate(*context, false)
                                                        : XiValue::InitFromString(control.GetText());
  if (value)
    (void)writer.AddValue(value);
}

void XiBrWriteStateEnd(XiResElementWriter& writer, int32_t typeId) { (void)writer.End(typeId); }
