// The browser hook: the protocol through which the run-time layer reaches the
// run-time controls of a window's tree with notices that the framework itself
// knows nothing about. A control makes its hook on request (MakeHook with
// XiBrHookImp::StaticClassId()); a control that makes none takes part in no
// notice, and neither do the controls inside it. The base hook passes every
// walking operation on to the hooks of the control's children, in child
// order, so that one call on the interface's hook walks the whole tree; a
// kind's hook overrides the operations its control answers and calls the
// control's handler.
//
// The operations, in slot order, with who sends each:
//   GetValue          a button container, collecting its radio buttons' values
//   WantsLeaveCheck   the interface, asking its focus control for an unsaved edit
//   FindRow           the interface and lists (first non-empty answer)
//   StoreValue        a chosen radio button, to its container's hook
//   Bind              the window once it is set up, and a control made at run time
//   Open              the window right after Bind; a running parent to a new child
//   PassDown          nobody: it only passes down
//   Refresh           a change of the window's values (the change list)
//   CheckRowConflict  another update stored the record a control shows
//   Activate          the interface, to its focus control (an accepted selection)
//   SaveState         the interface saving the window layout
//   RestoreState      the interface restoring the window layout
//   ChangeFormat      the action that changes a display format
//   RecordLoaded      a record was loaded into a row (only the interface answers)
//   WriteDescription  the interface and lists writing the window's contents out
//   SetContext        the window's constructor: the interface's evaluation context
//   Command           the browser window's command notice (lists)
//
// A hook holds a plain pointer to its control: it lives only for the request
// that made it and is never stored. The walk holds each child by a counted
// handle while its hook runs, works on a snapshot of the children taken when it
// starts (a child added meanwhile is not visited), skips a child that an earlier
// action removed, and stops when an action tore its own control down (the
// window was closed). Hooks come from a pool: a walk makes one per child.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiVariableList.h"
#include "database/views/XiDbView.h"
#include "framework/control/XiControl.h"
#include "resources/nodes/XiResource.h"

#include <cstddef>

class XiBrContextImp;
class XiDbRowImp;
class XiResElementWriter;

class XiBrHookImp : public XiHookImp {
  XI_CHAINED_IDENTITY(XiBrHookImp, XiHookImp)
public:
  //! The size of a pooled block: the largest kind hook fits.
  static constexpr size_t kPooledBytes = 48;

  explicit XiBrHookImp(XiControlImp* control) : control_(control) {}
  ~XiBrHookImp() override = default;

  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  //! The control's own value (a radio button's); empty here.
  virtual XiValue GetValue() { return XiValue(); }
  //! Whether the control holds an edit that its leave check must see; false here.
  virtual bool WantsLeaveCheck() { return false; }
  //! The first child's answer; empty here without one. The base walks the children rather than
  //! answering empty, so that a list inside a group, a form or a tab page is found by its view's name
  //! as one placed directly in the window is: the interface asks its own hook, and the walk reaches every
  //! run-time control of the tree in child order.
  virtual XiDbView FindRow(const XiString& name);
  //! A value a child chose, for the control to store; nothing here.
  virtual void StoreValue(const XiValue&) {}
  virtual void Bind(XiBrContextImp& context);
  virtual void Open();
  virtual void PassDown();
  virtual void Refresh(const XiVariableList& changes);
  //! True when any child objects to the record's new stored state; every child is asked.
  virtual bool CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored);
  //! An accepted selection of another window's context; nothing here.
  virtual void Activate(XiBrContextImp&) {}
  virtual void SaveState(XiResElementWriter& writer);
  virtual void RestoreState(XiResNodeReader& reader, int32_t options);
  virtual void ChangeFormat(const XiHandle<XiImp>& format);
  //! A record was loaded into a row of the window; nothing here.
  virtual void RecordLoaded() {}
  virtual void WriteDescription(XiResElementWriter& writer);
  virtual void SetContext(XiBrContextImp& context);
  //! The window's command notice; true when the control took the command (false here).
  virtual bool Command(int32_t) { return false; }

  XiControlImp* GetControl() const { return control_; }

  //! The control's browser hook; empty when the control makes none.
  static XiHandle<XiBrHookImp> Of(XiControlImp& control);

private:
  //! Calls the operation on the hook of every child that has one (see the top of the file).
  template <class Call>
  void ForEachChild(Call call) const;

  XiControlImp* control_;
};
using XiBrHook = XiHandle<XiBrHookImp>;

//! The hook of one kind of control: its control, typed.
template <class Control>
class XiBrKindHookImp : public XiBrHookImp {
public:
  explicit XiBrKindHookImp(Control* control) : XiBrHookImp(control) {}

protected:
  Control& Owner() const { return static_cast<Control&>(*GetControl()); }
};
