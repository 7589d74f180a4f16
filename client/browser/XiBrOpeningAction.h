// What a window's interface, and the controls in it, ask of the action that opened the window:
// its accept script, the window's name, the list control it offers and the views of its filter.
// The window-opening actions (Window, MasterWindow, Detail and the browse windows' actions) are
// its kinds; the interface finds one behind its opening action with a dynamic_cast, so that the
// core does not depend on the actions above it.
#pragma once

#include "core/XiString.h"
#include "database/views/XiDbView.h"

#include <cstdint>

class XiControlImp;
class XiDbViewListImp;

class XiBrOpeningAction {
public:
  //! Runs the accept group in the caller's context: false when it refused.
  virtual bool RunAcceptScript() = 0;
  //! The name of the window the action opens.
  virtual const XiString& GetWindowName() const = 0;
  //! The list control the action offers the opened window; null when none.
  virtual XiControlImp* GetListControl() const = 0;
  //! The views of the action's filter.
  virtual const XiDbViewListImp& GetFilterViews() const = 0;
  //! The filter's view at the index; without views the list's view for index 0; else empty.
  virtual XiDbView GetFilterView(int32_t index) const = 0;
  //! How many views GetFilterView gives.
  virtual int32_t GetFilterViewCount() const = 0;

protected:
  ~XiBrOpeningAction() = default;
};
