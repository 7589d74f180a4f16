#include "core/XiError.h"

#include "core/XiStartup.h"

XI_DEFINE_IDENTITY(XiErrorImp)

namespace {

// The global sink's object, holding one reference. Constant-initialised, so it
// is empty before any start-up initialiser runs; never destroyed by the
// runtime, so a report made while the process ends finds it empty, not gone.
constinit XiErrorImp* globalSink = nullptr;
constinit bool globalSinkExitStepAdded = false;

void ReleaseGlobalSink() {
  XiErrorImp* old = globalSink;
  globalSink = nullptr;
  XiImp::Release(old);
}

} // namespace

int32_t XiErrorImp::GetCode() const { return code_; }

XiString XiErrorImp::GetMessage() const { return message_; }

bool XiErrorImp::Report(int32_t code, const XiString& message) {
  Store(code, message);
  ForwardToGlobalSink(this, code, message);
  return true;
}

void XiErrorImp::Clear() {
  code_ = 0;
  message_ = XiString();
}

bool XiErrorImp::ReportTo(const XiError& sink) {
  // Held for the call: the sink's Report may drop the caller's handle.
  const XiError target = sink;
  if (target.IsNullHandle())
    return false;
  // Copies: the sink may be this object, or change it through the global sink.
  const int32_t code = code_;
  const XiString message = message_;
  return target->Report(code, message);
}

void XiErrorImp::Store(int32_t code, const XiString& message) {
  code_ = code;
  message_ = message;
}

void XiErrorImp::ForwardToGlobalSink(const XiErrorImp* except, int32_t code,
                                     const XiString& message) {
  if (!globalSink || globalSink == except)
    return;
  // Held for the call, so a sink replaced during its own report outlives it.
  const XiError sink(globalSink);
  (void)sink->Report(code, message); // the global sink's answer is not the reporter's
}

void XiErrorImp::SetGlobalSink(const XiError& sink) {
  if (!globalSinkExitStepAdded)
    globalSinkExitStepAdded = XiStartup::AddExitStep(&ReleaseGlobalSink);
  XiErrorImp* incoming = sink.Get();
  XiImp::AddRef(incoming);
  XiErrorImp* old = globalSink;
  globalSink = incoming;
  XiImp::Release(old);
}

XiError XiErrorImp::GetGlobalSink() { return XiError(globalSink); }
