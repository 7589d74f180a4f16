// The ids in use among the controls of an interface (or a menu, or a list of
// the layers above), kept as disjoint, never adjacent ranges of low..high in
// ascending order, and the next free id that TakeNextId hands out. Every list
// of the program starts with next free id 1.
#pragma once

#include "core/XiImp.h"

#include <cstdint>
#include <vector>

class XiIdListImp : public XiImp {
  XI_ROOT_IDENTITY(XiIdListImp)
public:
  explicit XiIdListImp(int32_t firstFree);
  XiIdListImp(const XiIdListImp& other) = default;
  ~XiIdListImp() override = default;

  //! Marks the id used; false when it already is. Adjacent ranges merge.
  bool MarkUsed(int32_t id);
  //! Frees the id; false when it was not used. The next free id never moves back.
  bool Release(int32_t id);
  //! The next free id, marked used.
  int32_t TakeNextId();
  void SetNextAtLeast(int32_t value);

  int32_t NextFree() const { return nextFree_; }
  struct Range {
    int32_t low;
    int32_t high;
  };
  const std::vector<Range>& Ranges() const { return ranges_; }

private:
  std::vector<Range> ranges_;
  int32_t nextFree_;
};
