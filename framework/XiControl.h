// The base of the framework's controls, as far as the resource-defined
// controls use it: a control has a place (a rectangle, all zero until it is
// given one) and a font.
//
// Colours are one 32-bit word 0x00RRGGBB; a long integer of a definition is
// taken as that word unchanged.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "host/contract/XinContract.h"
#include "xi/XiFont.h"

#include <cstdint>

//! A colour word 0x00RRGGBB (values with the high bit set name system colours).
using XiColor = uint32_t;

class XiControlImp : public XiImp {
  XI_ROOT_IDENTITY(XiControlImp)
public:
  //! A control at the rectangle (top, left, bottom, right) with the default font.
  explicit XiControlImp(const XinRect& rectangle);
  ~XiControlImp() override = default;

  //! Gives the control its font.
  virtual void SetFont(const XiFont& font);

  const XiFont& GetFont() const { return font_; }
  const XinRect& GetRectangle() const { return rectangle_; }

private:
  XinRect rectangle_;
  XiFont font_;
};

using XiControl = XiHandle<XiControlImp>;
