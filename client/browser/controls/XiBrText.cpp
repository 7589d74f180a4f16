/*
 * Connects a static text's caption, tooltip and colours to expressions in three stages. Reading
 * stores each argument and shows a constant one straight away, binding gives the stored arguments
 * the context, and the hook then turns an opening into OnRefresh and changed variables into
 * OnValueChanged. Both of those evaluate the arguments against the context found for the control
 * and pass the results to the framework's text.
 */
#include "client/browser/controls/XiBrText.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrTextImp)
XI_DEFINE_IDENTITY(XiBrTextHookImp)
static_assert(sizeof(XiBrTextHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

void XiBrTextImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrTextImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                             const XiHandle<XiImp>& itf) {
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
  return XiBrMakeReadingChildren(result, reader, new XiBrTextImp(),
                                 [&](XiBrTextImp& text) { return text.ReadProperty(reader, scope); });
}

bool XiBrTextImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case xi_br_props::kText:
    XiBrReadConstantArgument(reader, text_, *scope, [this](const XiString& text) { ShowText(text); });
    return true;
  case xi_br_props::kToolTip:
    XiBrReadConstantArgument(reader, toolTip_, *scope, [this](const XiString& text) { ShowToolTip(text); });
    return true;
  // Colours are tried first: a property that XiBrReadColor takes never reaches the framework's
  // reader, and one it declines falls through to it.
  default: return XiBrReadColor(reader, colors_) || XiResTextImp::ReadProperty(reader);
  }
}

XiHandle<XiHookImp> XiBrTextImp::MakeHook(XiClassId hookClass) {
  // Only a request for exactly the browser's hook class gets the run-time hook; other hook classes
  // are left to the framework's text.
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrTextHookImp(this));
  return XiResTextImp::MakeHook(hookClass);
}

void XiBrTextImp::SetColor(int32_t part, XiColor color) {
  XiBrDropColor(colors_, part);
  XiResTextImp::SetColor(part, color);
}

void XiBrTextImp::ApplyColors(XiExprContextImp& context) {
  // The framework's setter: applying an expression's colour keeps the expression.
  XiBrApplyColors(colors_, context, [this](int32_t part, XiColor color) { XiResTextImp::SetColor(part, color); });
}

void XiBrTextImp::OnBind(XiBrContextImp& context) {
  XiBrBindArgument(text_, context);
  XiBrBindArgument(toolTip_, context);
  XiBrBindColors(colors_, context);
}

void XiBrTextImp::OnRefresh() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  XiBrShowArgument(text_, *context, true, [this](const XiString& text) { ShowText(text); });
  XiBrShowArgument(toolTip_, *context, true, [this](const XiString& text) { ShowToolTip(text); });
  // Has to run before the constants are dropped below, or a constant colour would be gone before
  // it reached its part.
  ApplyColors(*context);
  XiBrDropConstantColors(colors_); // a constant colour is applied once
}

void XiBrTextImp::ShowValues() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  XiBrShowArgument(text_, *context, false, [this](const XiString& text) { ShowText(text); });
  XiBrShowArgument(toolTip_, *context, false, [this](const XiString& text) { ShowToolTip(text); });
  ApplyColors(*context);
}

void XiBrTextImp::OnValueChanged(const XiVariableList& changes) {
  XiBrContextImp* context = XiBrContextOf(*this);
  // One dependency is enough to show everything again: a change that touches only the tooltip's
  // expression also re-evaluates the caption and the colours. The context is tested first because
  // the three checks dereference it.
  if (context && (XiBrDependsOn(text_, changes, *context) || XiBrDependsOn(toolTip_, changes, *context) ||
                  XiBrColorsDependOn(colors_, changes, *context)))
    ShowValues();
}

void XiBrTextImp::OnWriteState(XiResElementWriter& writer) { XiBrWriteState(writer, kTypeId, *this, text_, [] {}); }
