/*
 * Describes a message by its reference, stores the result in the base object and reports it on
 * from there, so the target receives the prefixed text; Clear empties both in that order.
 */
#include "resources/nodes/XiErrorReference.h"

XI_DEFINE_IDENTITY(XiErrorReferenceImp)

XiErrorReferenceImp::XiErrorReferenceImp(const XiError& target, const XiResErrorReference& reference)
    : target_(target), reference_(reference) {}

bool XiErrorReferenceImp::Report(int32_t code, const XiString& message) {
  const XiString described = reference_ ? reference_->Describe(message) : message;
  (void)XiErrorImp::Report(code, described); // the base report always answers true
  if (!target_)
    return true;
  return ReportTo(target_);
}

void XiErrorReferenceImp::Clear() {
  XiErrorImp::Clear();
  if (target_)
    target_->Clear();
}
