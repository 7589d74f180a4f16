// The run-time radio button: a resource radio button with a value of its own
// (property 3019, an expression). Bound to a variable or field itself (3495),
// or sitting in a bound container, it shows itself checked when the binding
// holds its value; chosen by the user it checks itself, stores its value into
// its binding, hands the value to its container and runs its actions (3294).
// It is enabled for input only while both the program (SetEnabled) and the
// data (the bound field's database is not write-protected) allow it. Other
// properties: 1065 text, 1754 tooltip (both folded to constants at load),
// 1506 the resource sets the check state itself, 3627 context-menu name.
#pragma once

#include "client/browser/XiBrButtonStyles.h"
#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResControls.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrRadioButtonImp : public XiResRadioButtonImp {
  XI_CHAINED_IDENTITY(XiBrRadioButtonImp, XiResRadioButtonImp)
public:
  static constexpr int32_t kTypeId = 3124;
  static constexpr int32_t kValueId = 3019;
  static constexpr int32_t kCheckedId = 1506;
  //! The style keyword of a radio button whose resource gives none, unless the settings replace it.
  static constexpr int32_t kStartStyle = XiBrButtonStyles::kStart;

  XiBrRadioButtonImp() = default;
  ~XiBrRadioButtonImp() override = default;

  //! Enters the maker under the type id among a container's buttons and in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf, const XiResVariableContext& scope);
  //! Replaces the process-wide default style keyword.
  static void SetDefaultStyle(int32_t keyword) { XiBrButtonStyles::radioButton = keyword; }
  static int32_t GetDefaultStyle() { return XiBrButtonStyles::radioButton; }

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! What the program asks; the data may still keep the button disabled.
  void SetEnabled(bool enabled) override;
  bool ShowPopupMenu() override;
  void OnButton(const XiControl& control) override;
  void OnContextClick(XiPointEvent& event) override;
  void UpdateEditable() override;

  // ---- the hook's operations
  XiValue OnGetValue() const { return value_; }
  void OnBind(XiBrContextImp& context);
  void OnRefresh();
  void ShowBoundValue();
  void OnValueChanged(const XiVariableList& changes);
  bool OnRecordChanged(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored);
  void OnWriteState(XiResElementWriter& writer);

  int32_t GetColumnIndex() const { return column_; }
  bool IsInputAllowed() const { return inputAllowed_ != 0; }

private:
  void ShowText(const XiString& text) { SetText(text); }
  void ShowToolTip(const XiString& text) { SetToolTip(text); }

  XiResActionArgument text_;
  XiResActionGroup actions_;
  XiResActionArgument valueExpression_;
  XiValue value_;
  XiString menuName_;
  uint8_t inputRequested_ = 1;
  uint8_t checkGiven_ = 0;
  XiResActionArgument toolTip_;
  XiResActionArgument binding_;
  int32_t column_ = -1;
  uint8_t inputAllowed_ = 1;
};

class XiBrRadioButtonHookImp : public XiBrKindHookImp<XiBrRadioButtonImp> {
  XI_CHAINED_IDENTITY(XiBrRadioButtonHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  XiValue GetValue() override { return Owner().OnGetValue(); }
  void Bind(XiBrContextImp& context) override { Owner().OnBind(context); }
  void Open() override { Owner().OnRefresh(); }
  void Refresh(const XiVariableList& changes) override { Owner().OnValueChanged(changes); }
  bool CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) override {
    return Owner().OnRecordChanged(current, read, stored);
  }
  void WriteDescription(XiResElementWriter& writer) override { Owner().OnWriteState(writer); }
};
