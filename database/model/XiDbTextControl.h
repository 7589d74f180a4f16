// The text of an edited value as a validator sees it: the one interface
// through which a validation definition's validator reads and changes the
// text of a data-entry field or a list cell, so that one validator serves both.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>

class XiDbTextControlImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbTextControlImp)
public:
  ~XiDbTextControlImp() override = default;

  virtual void GetText(XiString& text) = 0;
  //! False, the bounds untouched, when the control has no selection to give (not made yet).
  virtual bool GetSelection(int32_t& start, int32_t& end) = 0;
  //! Whether the user may edit the text.
  virtual bool GetEditFlag() = 0;
  virtual void SetText(const XiString& text) = 0;
  virtual void SetSelection(int32_t start, int32_t end) = 0;
  //! True marks the text as typed (it is stored when the control is left); false changes nothing.
  virtual void SetModified(bool flag) = 0;
  virtual void SetTextSize(int32_t characters) = 0;
};
using XiDbTextControl = XiHandle<XiDbTextControlImp>;
