// An iterator over a snapshot of a control's children: plain pointers taken
// when it is made, so later changes to the children do not show in it. The
// children stay alive through their parent's references.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class XiControlImp;

class XiControlIterImp : public XiImp {
  XI_ROOT_IDENTITY(XiControlIterImp)
public:
  explicit XiControlIterImp(const XiHandle<XiControlImp>& control);
  ~XiControlIterImp() override = default;

  //! Position 0; true when there is a child.
  bool First();
  bool IsValid() const;
  XiControlImp* Current() const;
  //! One step on while not past the end; true while a child remains.
  bool Next();
  //! At position 0: to the end and false; else one step back and true.
  bool Previous();
  //! Takes the current child out of the snapshot and removes it from its parent; false at the end.
  bool DeleteCurrent();

  int32_t Count() const { return int32_t(children_.size()); }
  XiControlImp* At(int32_t index) const { return children_[size_t(index)]; }

private:
  std::vector<XiControlImp*> children_;
  int32_t position_ = 0;
};
