// The buttons of a tool bar: a control of a tool bar carries a command tag,
// two texts (tooltip and status-bar prompt) and its shown, enabled and checked
// switches; a button adds two bitmap names, the folder list they are searched
// in, and its kind (4 push button, 5 radio button, 6 check box, 12 separator).
// A button is added to a native tool bar by AddTo.
#pragma once

#include "core/XiImp.h"
#include "core/XiString.h"
#include "host/menus/XinToolBars.h"

#include <cstdint>

class XiToolBarControlImp : public XiImp {
  XI_ROOT_IDENTITY(XiToolBarControlImp)
public:
  //! Adds the control to the native tool bar; the base adds nothing and warns.
  virtual bool AddTo(XinToolBar* toolBar);

  int32_t tag = -1; //!< -1: none yet
  XiString firstText, secondText;
  bool shown = true, enabled = true, checked = false;
};

class XiToolBarButtonImp : public XiToolBarControlImp {
  XI_CHAINED_IDENTITY(XiToolBarButtonImp, XiToolBarControlImp)
public:
  //! A push button whose bitmaps are searched in the application's folder list (its name).
  XiToolBarButtonImp();
  //! Both bitmaps get the one name.
  XiToolBarButtonImp(const XiString& bitmap, int32_t tag, int32_t kind);

  //! A push, radio or check button without a first bitmap name is not added.
  bool AddTo(XinToolBar* toolBar) override;

  XiString firstBitmap, secondBitmap;
  XiString searchList;
  int32_t kind = kXinButtonPlain;
};
