// The run-time static text: a resource text whose caption (1065), tooltip
// (1754), foreground (1525, part 0) and background (1526, part 1) colours may
// be expressions over variables and fields. They are evaluated when the
// window opens and again when something they refer to changes. A caption or
// tooltip that is a constant as read is shown at load and never evaluated
// again; a constant colour is applied when the window opens, once; a colour
// set from outside (a script) replaces its expression for good. The text
// takes no input and runs no actions.
#pragma once

#include "client/browser/controls/XiBrColorArguments.h"
#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResControls.h"

#include <cstdint>

class XiBrTextImp : public XiResTextImp {
  XI_CHAINED_IDENTITY(XiBrTextImp, XiResTextImp)
public:
  static constexpr int32_t kTypeId = 3000;

  XiBrTextImp() = default;
  ~XiBrTextImp() override = default;

  //! Enters the maker under the type id in the main list only.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The part's colour expression goes, then the colour is set.
  void SetColor(int32_t part, XiColor color) override;
  //! Evaluates the colour expressions and sets their parts.
  void ApplyColors(XiExprContextImp& context);

  // ---- the hook's operations
  void OnBind(XiBrContextImp& context);
  void OnRefresh();
  //! The caption, the tooltip and the colours again; nothing is emptied.
  void ShowValues();
  void OnValueChanged(const XiVariableList& changes);
  void OnWriteState(XiResElementWriter& writer);

private:
  void ShowText(const XiString& text) { SetText(text); }
  void ShowToolTip(const XiString& text) { SetToolTip(text); }

  XiResActionArgument text_;
  XiResActionArgument toolTip_;
  XiBrColorArguments<2> colors_{{{1525, 0, {}}, {1526, 1, {}}}};
};

class XiBrTextHookImp : public XiBrKindHookImp<XiBrTextImp> {
  XI_CHAINED_IDENTITY(XiBrTextHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().OnBind(context); }
  void Open() override { Owner().OnRefresh(); }
  void Refresh(const XiVariableList& changes) override { Owner().OnValueChanged(changes); }
  void WriteDescription(XiResElementWriter& writer) override { Owner().OnWriteState(writer); }
};
