// An observer of an edit buffer. The buffer holds a counted handle on each
// client; a client holds a plain pointer back, which OnBufferDestroyed and
// Detach let go of.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <cstdint>

class XiEditBufferClientImp : public XiImp {
public:
  //! Called by the buffer's NotifyClients with its own arguments.
  virtual void OnBufferNotify(int32_t kind, int32_t position, int32_t insertedLength,
                              int32_t removedLength) = 0;
  //! Lets go of the buffer; the buffer itself never calls it.
  virtual void Detach() = 0;
  //! Called by the buffer's destructor.
  virtual void OnBufferDestroyed() = 0;
};

using XiEditBufferClient = XiHandle<XiEditBufferClientImp>;
