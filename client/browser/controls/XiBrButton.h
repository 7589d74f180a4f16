// The run-time push button: the resource button that runs the project's
// actions when the user presses it, keeps its text and tooltip in step with
// the expressions the resource gives for them, opens its named context menu
// and takes part in drag and drop. Properties (besides the resource button's):
// 3294 actions, 1065 text, 1754 tooltip, 3627 context-menu name, 3687 drag
// and drop. A text or tooltip that folds to a constant is shown at load and
// never evaluated again.
#pragma once

#include "client/browser/controls/XiBrDropInfo.h"
#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResControls.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrButtonImp : public XiResButtonImp {
  XI_CHAINED_IDENTITY(XiBrButtonImp, XiResButtonImp)
public:
  static constexpr int32_t kTypeId = 3115;

  XiBrButtonImp() = default;
  ~XiBrButtonImp() override = default;

  //! Enters the maker under the type id among a container's buttons and in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! One property; false when neither the button nor its base takes it.
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The context menu asked for by key.
  bool ShowPopupMenu() override;
  void OnButton(const XiControl& control) override;
  void OnContextClick(XiPointEvent& event) override;
  bool OnDragOver(XiDragEvent& event) override;
  bool OnDrop(XiDragEvent& event) override;
  //! The drag left the window: what it carried is no longer the current drop.
  void OnDragLeave() override;

  // ---- the hook's operations
  void OnBind(XiBrContextImp& context);
  void OnRefresh();
  void OnValueChanged(const XiVariableList& changes);
  void OnWriteState(XiResElementWriter& writer);

private:
  void ShowText(const XiString& text) { SetText(text); }
  void ShowToolTip(const XiString& text) { SetToolTip(text); }

  XiResActionArgument text_;
  XiResActionGroup actions_;
  XiString menuName_;
  XiBrDropInfo drop_;
  XiResActionArgument toolTip_;
};

class XiBrButtonHookImp : public XiBrKindHookImp<XiBrButtonImp> {
  XI_CHAINED_IDENTITY(XiBrButtonHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().OnBind(context); }
  void Open() override { Owner().OnRefresh(); }
  void Refresh(const XiVariableList& changes) override { Owner().OnValueChanged(changes); }
  void WriteDescription(XiResElementWriter& writer) override { Owner().OnWriteState(writer); }
};
