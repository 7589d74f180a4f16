// The run-time button container: the resource container of a group of
// buttons (as a rule radio buttons) that can be bound to a variable or a
// database field (property 3495). Bound, it checks the button whose own value
// equals the bound value, stores the value of the button the user chooses,
// follows changes of the bound value, merges a record that another update
// stored, and tells its buttons whether the field's database may be written.
// Every other notice goes on to its buttons.
#pragma once

#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResControls.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrButtonContainerImp : public XiResButtonContainerImp {
  XI_CHAINED_IDENTITY(XiBrButtonContainerImp, XiResButtonContainerImp)
public:
  static constexpr int32_t kTypeId = 3114;

  XiBrButtonContainerImp() = default;
  ~XiBrButtonContainerImp() override = default;

  //! Enters the maker under the type id in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! A child added to a created container is refreshed at once.
  void AddChild(const XiControl& child) override;
  void UpdateEditable() override;

  // ---- the hook's operations
  void OnBind(XiBrContextImp& context);
  void OnRefresh();
  //! Checks the button whose value equals the bound value; a null value unchecks them all.
  void ShowBoundValue();
  void OnValueChanged(const XiVariableList& changes);
  void OnStoreValue(const XiValue& value);
  bool OnRecordChanged(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored);

  int32_t GetColumnIndex() const { return column_; }
  bool IsEditable() const { return editable_ != 0; }

private:
  XiResActionArgument binding_;
  int32_t column_ = -1;
  uint8_t editable_ = 1;
};

class XiBrButtonContainerHookImp : public XiBrKindHookImp<XiBrButtonContainerImp> {
  XI_CHAINED_IDENTITY(XiBrButtonContainerHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void StoreValue(const XiValue& value) override { Owner().OnStoreValue(value); }
  void Bind(XiBrContextImp& context) override { Owner().OnBind(context); }
  void Open() override { Owner().OnRefresh(); }
  void Refresh(const XiVariableList& changes) override { Owner().OnValueChanged(changes); }
  //! The container's own merge, then its buttons'; both always run.
  bool CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) override;
};
