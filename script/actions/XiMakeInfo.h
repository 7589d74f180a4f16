// Maker records: the entries of the registries that turn a numeric keyword id
// into an object, such as the action registry (XiResActionRegistry.h) and the
// built-in class kinds. The base holds the id; each derived record adds its
// maker function.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <cstdint>

class XiMakeInfoImp : public XiImp {
  XI_ROOT_IDENTITY(XiMakeInfoImp)
public:
  explicit XiMakeInfoImp(int32_t id) : id_(id) {}
  ~XiMakeInfoImp() override = default;

  int32_t GetId() const { return id_; }

private:
  int32_t id_; //!< the keyword id the record is registered under
};

using XiMakeInfo = XiHandle<XiMakeInfoImp>;
