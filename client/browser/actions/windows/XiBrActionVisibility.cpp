#include "client/browser/actions/windows/XiBrActionVisibility.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "framework/app/XiWindow.h"

XI_DEFINE_IDENTITY(XiBrActionShowWindowImp)
XI_DEFINE_IDENTITY(XiBrActionHideWindowImp)
XI_DEFINE_IDENTITY(XiBrActionWindowsVisibleSetImp)
XI_DEFINE_IDENTITY(XiBrActionAllWindowsCloseExceptImp)

XiResAction XiBrActionShowWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionShowWindowImp(reader.GetName()));
}

void XiBrActionShowWindowImp::SetVisible(bool visible) const {
  if (const XiWindow window = XiWindowImp::FindByTitle(name_))
    window->Show(visible);
}

XiResActionStatus XiBrActionShowWindowImp::Execute(XiExprContextImp&, const XiValue&) {
  SetVisible(true);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionHideWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionHideWindowImp(reader.GetName()));
}

XiResActionStatus XiBrActionHideWindowImp::Execute(XiExprContextImp&, const XiValue&) {
  SetVisible(false);
  return XiResActionStatus::Normal;
}

XiBrActionWindowsVisibleSetImp::XiBrActionWindowsVisibleSetImp(const XiBrActionWindowsVisibleSetImp& other)
    : XiResActionImp(other), visible_(other.visible_), names_(other.names_) {}

XiResAction XiBrActionWindowsVisibleSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionWindowsVisibleSetImp> action(new XiBrActionWindowsVisibleSetImp());
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kVisibleId: action->visible_.ReadFrom(reader); break;
      case kWindowId: action->names_.push_back(reader.GetName()); break;
      default: (void)reader.ReportUnexpectedProperty(); break;
      }
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionWindowsVisibleSetImp::Bind(XiExprContextImp& context) {
  // A visibility that does not bind stays as it is: it then gives no value and changes nothing.
  if (visible_.GetSourceExpression())
    (void)visible_.Bind(context);
}

XiResActionStatus XiBrActionWindowsVisibleSetImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiValue value = visible_.GetExpression() ? visible_.Evaluate(context, false) : XiValue();
  if (!value)
    return XiResActionStatus::Normal;
  const bool visible = value.AsBool();
  if (names_.empty()) {
    const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
    if (XiWindowImp* window = itf ? itf->GetWindow() : nullptr)
      window->Show(visible);
    return XiResActionStatus::Normal;
  }
  for (const XiString& name : names_)
    if (const XiWindow window = XiWindowImp::FindByTitle(name))
      window->Show(visible);
  return XiResActionStatus::Normal;
}

XiBrActionAllWindowsCloseExceptImp::XiBrActionAllWindowsCloseExceptImp() { SetResultType(BooleanResultType()); }

XiBrActionAllWindowsCloseExceptImp::XiBrActionAllWindowsCloseExceptImp(const XiBrActionAllWindowsCloseExceptImp& other)
    : XiResActionImp(other) {
  for (const auto& name : other.names_)
    names_.push_back(std::make_unique<XiResActionArgument>(*name));
}

XiResAction XiBrActionAllWindowsCloseExceptImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionAllWindowsCloseExceptImp> action(new XiBrActionAllWindowsCloseExceptImp());
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      if (reader.GetPropertyId() != kNameId) {
        (void)reader.ReportUnexpectedProperty();
        continue;
      }
      auto name = std::make_unique<XiResActionArgument>();
      name->ReadFrom(reader);
      action->names_.push_back(std::move(name));
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionAllWindowsCloseExceptImp::Bind(XiExprContextImp& context) {
  for (const auto& name : names_)
    BindOptionalArgument(*name, context);
}

XiResActionStatus XiBrActionAllWindowsCloseExceptImp::Execute(XiExprContextImp& context, const XiValue& result) {
  std::vector<XiWindow> spared;
  for (const auto& argument : names_) {
    if (!argument->IsValid())
      continue;
    const XiValue value = argument->Evaluate(context, false);
    if (!value)
      continue;
    const XiString name = value.AsString();
    for (int32_t occurrence = 1;; ++occurrence) {
      const XiWindow window = XiWindowImp::FindByTitleN(name, occurrence);
      if (!window)
        break;
      spared.push_back(window);
    }
  }
  StoreBooleanResult(result, XiWindowImp::CloseAllWindowsExcept(spared));
  return XiResActionStatus::Normal;
}
