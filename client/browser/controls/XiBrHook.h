// The browser hook: the protocol through which a window reaches the run-time
// controls of its tree. A control makes its hook on request (MakeHook with
// XiBrHookImp::StaticClassId()); the base hook passes every operation on to
// the hooks of the control's children, in child order, so that one call on
// the interface's hook walks the whole tree. Controls that answer an
// operation themselves (fields, forms, the interface) derive their own hook.
// A hook holds a plain pointer to its control: it lives only for the call.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "core/XiVariableList.h"
#include "database/views/XiDbView.h"
#include "framework/control/XiControl.h"

class XiBrContextImp;
class XiDbRowImp;

class XiBrHookImp : public XiHookImp {
  XI_CHAINED_IDENTITY(XiBrHookImp, XiHookImp)
public:
  explicit XiBrHookImp(XiControlImp* control) : control_(control) {}
  ~XiBrHookImp() override = default;

  //! Whether the control holds an edit that its leave check must see; false here.
  virtual bool WantsLeaveCheck() { return false; }
  //! The first child's answer; empty here without one.
  virtual XiDbView FindRow(const XiString& name);
  virtual void Bind(XiBrContextImp& context);
  virtual void Open();
  virtual void Refresh(const XiVariableList& changes);
  //! An accepted selection of another window's context; nothing here.
  virtual void Activate(XiBrContextImp&) {}
  virtual void SetContext(XiBrContextImp& context);
  //! True when any child objects to the record's new stored state.
  virtual bool CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored);

  XiControlImp* GetControl() const { return control_; }

  //! The control's browser hook; empty when the control makes none.
  static XiHandle<XiBrHookImp> Of(XiControlImp& control);

private:
  //! Calls the operation on the hook of every child that has one.
  template <class Call>
  void ForEachChild(Call call) const;

  XiControlImp* control_;
};
using XiBrHook = XiHandle<XiBrHookImp>;
