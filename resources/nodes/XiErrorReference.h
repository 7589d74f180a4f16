// The error object that prefixes every message reported through it with the
// place of a resource element, then passes the error on to its target sink.
// The node reader makes one over its sink for each element it reads.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "resources/nodes/XiResErrorReference.h"

#include <cstdint>

class XiErrorReferenceImp : public XiErrorImp {
  XI_ROOT_IDENTITY(XiErrorReferenceImp)
public:
  XiErrorReferenceImp(const XiError& target, const XiResErrorReference& reference);
  ~XiErrorReferenceImp() override = default;

  //! Stores and forwards the described message like any error object, then
  //! reports it on to the target; answers the target's answer (true without one).
  bool Report(int32_t code, const XiString& message) override;
  //! Clears this object and the target.
  void Clear() override;

  const XiError& GetTarget() const { return target_; }
  const XiResErrorReference& GetReference() const { return reference_; }

private:
  XiError target_;                 //!< where the errors go
  XiResErrorReference reference_;  //!< the place prefixed to every message
};

using XiErrorReference = XiHandle<XiErrorReferenceImp, XiError>;
