// The part of a browser window's interface that the browser context sees:
// the owner of a window's context. The browser layer's window interface
// derives it; the context calls only these operations.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

class XiBrContextImp;

class XiBrInterfaceImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrInterfaceImp)
public:
  ~XiBrInterfaceImp() override = default;

  //! Whether the focused control's pending input is acceptable; true here.
  virtual bool CheckPendingInput() { return true; }
  //! Runs the interface's change action when its context has modified rows.
  virtual void RunPendingChangeAction() {}
  //! Whether the interface refreshes its controls after a copy into it.
  virtual bool HasCopyRefreshHandler() const { return false; }
  //! Brings the controls up to date after a copy into the window.
  virtual void CopyRefresh() {}
};

using XiBrInterface = XiHandle<XiBrInterfaceImp>;
