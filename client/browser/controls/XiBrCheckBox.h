// The run-time check box: a resource check box bound to a value, a script
// variable or a database field (property 3495), with the values that stand
// for its two states (3019 checked, 3020 unchecked; without them the LongInt
// 1 and 0 are stored, and truth and falsehood are read). It shows the bound
// value as checked or unchecked, stores the value of the new state when the
// user toggles it and then runs its actions (3294), follows changes of the
// value, merges a record that another update stored, and is enabled for
// input only while both the program (SetEnabled) and the data (the bound
// field's database is not write-protected; inside a button container, the
// container's editability) allow it. Other properties: 1065 text (folded to
// a constant at load), 1754 tooltip (a constant as read is shown at load),
// 1506 the resource gives the check state (then stored into the binding when
// the window opens), 3627 context-menu name. A box whose resource gives no
// style takes the process-wide default style.
#pragma once

#include "client/browser/XiBrButtonStyles.h"
#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResControls.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrCheckBoxImp : public XiResCheckBoxImp {
  XI_CHAINED_IDENTITY(XiBrCheckBoxImp, XiResCheckBoxImp)
public:
  static constexpr int32_t kTypeId = 3116;
  static constexpr int32_t kCheckedValueId = 3019;
  static constexpr int32_t kUncheckedValueId = 3020;
  static constexpr int32_t kCheckedId = 1506;
  //! The style keyword of a box whose resource gives none, unless the application's settings replace it.
  static constexpr int32_t kStartStyle = XiBrButtonStyles::kStart;

  XiBrCheckBoxImp() = default;
  ~XiBrCheckBoxImp() override = default;

  //! Enters the maker under the type id among a container's buttons and in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf, const XiResVariableContext& scope);
  //! Replaces the process-wide default style keyword (the application's setting 3016).
  static void SetDefaultStyle(int32_t keyword) { XiBrButtonStyles::checkBox = keyword; }
  static int32_t GetDefaultStyle() { return XiBrButtonStyles::checkBox; }

  //! Sets the check state and stores the value of that state into the binding (when there is one).
  void SetCheckedAndStore(bool checked);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! What the program asks; the data may still keep the box disabled.
  void SetEnabled(bool enabled) override;
  bool ShowPopupMenu() override;
  void OnButton(const XiControl& control) override;
  void OnContextClick(XiPointEvent& event) override;
  void UpdateEditable() override;

  // ---- the hook's operations
  void OnBind(XiBrContextImp& context);
  void OnRefresh();
  void ShowBoundValue();
  void OnValueChanged(const XiVariableList& changes);
  bool OnRecordChanged(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored);
  void OnWriteState(XiResElementWriter& writer);

  int32_t GetColumnIndex() const { return column_; }
  bool IsWritable() const { return writable_ != 0; }

protected:
  //! Toggles the box as the user did and stores the new state; true when it is now checked.
  bool ToggleAndStore();
  //! The actions of a toggle, in the interface's context; the status is not looked at.
  void RunActions();

private:
  void ShowText(const XiString& text) { SetText(text); }
  void ShowToolTip(const XiString& text) { SetToolTip(text); }

  XiResActionArgument text_;
  XiResActionGroup actions_;
  XiResActionArgument binding_;
  int32_t column_ = -1;
  XiResActionArgument checkedExpression_;
  XiValue checkedValue_;
  XiResActionArgument uncheckedExpression_;
  XiValue uncheckedValue_;
  uint8_t checkGiven_ = 0;
  uint8_t writable_ = 1;
  uint8_t enabledWanted_ = 1;
  XiString menuName_;
  XiResActionArgument toolTip_;
};

//! The hook of check boxes and detail buttons.
class XiBrCheckBoxHookImp : public XiBrKindHookImp<XiBrCheckBoxImp> {
  XI_CHAINED_IDENTITY(XiBrCheckBoxHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().OnBind(context); }
  void Open() override { Owner().OnRefresh(); }
  void Refresh(const XiVariableList& changes) override { Owner().OnValueChanged(changes); }
  bool CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) override {
    return Owner().OnRecordChanged(current, read, stored);
  }
  void WriteDescription(XiResElementWriter& writer) override { Owner().OnWriteState(writer); }
};
