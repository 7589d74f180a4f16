/*
 * Writes data-dependent state into menu items, either straight into a menu object or through the
 * window that shows it. The three expression rules share one path: Bind prepares the argument,
 * then each Apply call evaluates it afresh, stops when no value comes back, and otherwise sets one
 * property of the item with the rule's tag. The no-record rule has no expression; it looks its
 * table up by name on each call and tests for a first record.
 */
#include "client/browser/XiBrMenuRules.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/XiBrMenu.h"
#include "client/browser/XiBrWindow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/views/XiDbView.h"
#include "framework/app/XiWindow.h"
#include "framework/menus/XiMenu.h"
#include "host/native/XinGeometry.h"

XI_DEFINE_IDENTITY(XiBrChangeImp)
XI_DEFINE_IDENTITY(XiBrMenuExprRuleImp)
XI_DEFINE_IDENTITY(XiBrMenuTextExprImp)
XI_DEFINE_IDENTITY(XiBrMenuCheckExprImp)
XI_DEFINE_IDENTITY(XiBrMenuDisableExprImp)
XI_DEFINE_IDENTITY(XiBrMenuChangeNoRecordImp)

XiMenuImp* XiBrFindWindowMenu(const XiWindowImp* window) {
  // A browser window answers from its own menu set even when that is null, so the application's
  // menu bar never stands in for it. The kind test must come first, because the static_cast itself
  // checks nothing.
  if (window && window->IsKindOf(XiBrWindowImp::StaticClassId()))
    return static_cast<const XiBrWindowImp*>(window)->GetMenuSet().Get();
  // Testing for a missing native window first keeps such a window from matching a main window that
  // is null too.
  if (!window || !window->GetNativeWindow() || window->GetNativeWindow() != XinMainWindowGet())
    return nullptr;
  XiBrApplication* application = XiBrApplication::Instance();
  return application && application->GetMenuBar() ? application->GetMenuBar().Get() : nullptr;
}

void XiBrChangeImp::BindArgument(XiResActionArgument& argument, XiExprContextImp& context) {
  // An argument without a source expression is left as it is. After a failed binding, the empty
  // expression set here is what EvaluateArgument finds, so the failure needs no flag of its own.
  if (argument.GetSourceExpression() && !argument.Bind(context))
    argument.SetExpression(XiExpr());
}

XiValue XiBrChangeImp::EvaluateArgument(XiResActionArgument& argument, XiExprContextImp& context) {
  if (!argument.GetExpression())
    return XiValue();
  return argument.Evaluate(context, false);
}

// Expression rules.

XiBrMenuExprRuleImp::XiBrMenuExprRuleImp(int32_t tag, const XiResActionArgument& argument)
    : tag_(tag), argument_(argument) {}

// The copy constructors of the derived rules, and so their Clone methods, run through here.
XiBrMenuExprRuleImp::XiBrMenuExprRuleImp(const XiBrMenuExprRuleImp& other)
    : XiBrChangeImp(other), tag_(other.tag_), argument_(other.argument_) {}

void XiBrMenuExprRuleImp::Bind(XiExprContextImp& context) {
  BindArgument(argument_, context);
}

XiBrMenuTextExprImp::XiBrMenuTextExprImp(int32_t tag, const XiResActionArgument& text, int32_t which)
    : XiBrMenuExprRuleImp(tag, text), which_(which) {}

void XiBrMenuTextExprImp::ApplyToMenu(XiMenuImp& menu, XiExprContextImp& context) {
  const XiValue value = Evaluate(context);
  // Without a value the item keeps its present text; it is not blanked.
  if (!value)
    return;
  const XiMenuItem item = menu.FindItem(tag_);
  if (!item)
    return;
  if (which_ == 0)
    item->SetText(value.AsString());
  else
    item->SetSecondText(value.AsString());
}

void XiBrMenuTextExprImp::ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) {
  const XiValue value = Evaluate(context);
  if (!value)
    return;
  if (which_ == 0)
    window.SetMenuItemText(tag_, value.AsString());
  else
    window.SetMenuItemSecondText(tag_, value.AsString());
}

void XiBrMenuCheckExprImp::ApplyToMenu(XiMenuImp& menu, XiExprContextImp& context) {
  const XiValue value = Evaluate(context);
  // The lookup is skipped without a value, so the one test below covers both a missing value and a
  // tag the menu lacks.
  const XiMenuItem item = value ? menu.FindItem(tag_) : XiMenuItem();
  if (item)
    item->SetChecked(value.AsBool());
}

void XiBrMenuCheckExprImp::ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) {
  const XiValue value = Evaluate(context);
  if (value)
    window.CheckMenuItem(tag_, value.AsBool());
}

void XiBrMenuDisableExprImp::ApplyToMenu(XiMenuImp& menu, XiExprContextImp& context) {
  const XiValue value = Evaluate(context);
  const XiMenuItem item = value ? menu.FindItem(tag_) : XiMenuItem();
  // The condition means disabled but the item takes enabled, hence the negation: true gives
  // SetEnabled(false).
  if (item)
    item->SetEnabled(!value.AsBool());
}

void XiBrMenuDisableExprImp::ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) {
  const XiValue value = Evaluate(context);
  if (value)
    window.EnableMenuItem(tag_, !value.AsBool());
}

// The no-record rule.

XiBrMenuChangeNoRecordImp::XiBrMenuChangeNoRecordImp(XiResNodeReader& reader, XiMenuImp* menu) {
  // On this early return the rule keeps tag -1 and an empty table name.
  if (!reader.ExpectComposite())
    return;
  // The properties may come in either order, and a repeated one overwrites the earlier. A reported
  // problem does not end the loop.
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kTagId:
      tag_ = reader.GetShort();
      if (menu && !menu->FindItem(tag_))
        (void)reader.ReportInvalidValue();
      break;
    case kTableId: tableName_ = reader.GetName(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

bool XiBrMenuChangeNoRecordImp::TableHasRecord(XiExprContextImp& context) const {
  const XiDbTable table =
      XiBrContextImp::ResolveDottedName(&context, tableName_, GetGlobalScopeHandle().Get());
  if (!table || !table->IsOpen())
    return false;
  // Made anew at every refresh: the rule keeps nothing, so a table the name finds differently now, or
  // one closed and opened again, is read as it is.
  const XiDbView view(new XiDbViewImp(*table));
  // Only the success of First counts; the row group is there for the call and goes when the method
  // returns.
  XiDbRowGroup rows(new XiDbRowGroupImp(*table));
  return view->First(rows);
}

void XiBrMenuChangeNoRecordImp::ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) {
  const bool enabled = TableHasRecord(context);
  if (XiMenuImp* menu = XiBrFindWindowMenu(&window))
    (void)menu->EnableItem(&window, tag_, enabled);
  else
    window.EnableMenuItem(tag_, enabled);
}
