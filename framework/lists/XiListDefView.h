// The definition block a list or a column reads its sizes from: its own
// definition before creation, else a copy that the interface layer makes of
// the created object (freed again when the view ends).
#pragma once

#include "framework/control/XiControl.h"
#include "xi/XiDefs.h"

#include <cstdint>

//! Puts the font into a definition's font slot (a font of its own, made on first use); an empty
//! font keeps the current one.
inline void XiSetDefinitionFont(XiFont*& slot, const XiFont& font) {
  if (!font)
    return;
  if (slot)
    *slot = font;
  else
    slot = new XiFont(font);
}

template <typename Block> class XiListDefView {
public:
  XiListDefView(const XiControlImp& control, int32_t type) {
    XI_OBJ_DEF* def = control.GetDefinition();
    if (!control.GetXiObject() && def && def->type == type) {
      block_ = static_cast<Block*>(def->v);
      return;
    }
    XI_OBJ* object = control.GetXiObject();
    if (!object)
      return;
    copy_ = type == XIT_COLUMN ? xi_column_def_from_object(object) : xi_def_from_object(object);
    block_ = copy_ && copy_->type == type ? static_cast<Block*>(copy_->v) : nullptr;
  }
  ~XiListDefView() {
    if (copy_)
      xi_def_free(copy_);
  }
  XiListDefView(const XiListDefView&) = delete;
  XiListDefView& operator=(const XiListDefView&) = delete;
  const Block* operator->() const { return block_ ? block_ : &empty_; }
  const Block& operator*() const { return block_ ? *block_ : empty_; }

private:
  XI_OBJ_DEF* copy_ = nullptr;
  Block* block_ = nullptr;
  Block empty_{};
};
