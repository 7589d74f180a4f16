// Error objects, which double as the error sinks that callers pass down to code
// that may fail, and the process-wide global error sink.
//
// An XiErrorImp keeps the last error reported to it: a signed 32-bit code and
// a message. Every report is also forwarded to the global error sink, unless
// the object is that sink itself, so a sink installed there (the error log)
// sees every error of the program. Sink classes derive from XiErrorImp, keep
// its virtual operations in this order and run the base Report first:
//
//   destructor, ClassId, IsKindOf, GetCode, GetMessage, Report, Clear, ReportTo
//
// Report answers true when the reporter may go on and false when the sink
// refused the error or asks the reporter to stop; code that replays errors
// stops at the first false. Every error class answers IsKindOf for its own id
// only: a subclass does not answer for XiErrorImp.
//
// Error objects live on the general heap and are shared through XiError handles.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>

class XiError;

class XiErrorImp : public XiImp {
  XI_ROOT_IDENTITY(XiErrorImp)
public:
  //! Code 0, empty message.
  XiErrorImp() = default;
  ~XiErrorImp() override = default;

  virtual int32_t GetCode() const;
  //! A copy of the message.
  virtual XiString GetMessage() const;
  //! Stores the code and the message, forwards them to the global sink unless
  //! this object is that sink (its answer is not this reporter's), and answers true.
  virtual bool Report(int32_t code, const XiString& message);
  //! Code 0 and an empty message; the global sink is not told.
  virtual void Clear();
  //! Reports the stored code and message into the sink and gives its answer;
  //! false for an empty sink, which takes nothing.
  virtual bool ReportTo(const XiError& sink);

  //! True when GetCode gives a non-zero code.
  bool HasError() const { return GetCode() != 0; }

  //! Installs the global error sink; the new object gains its reference before
  //! the old one is released. The global sink is released when the process ends.
  static void SetGlobalSink(const XiError& sink);
  //! The global error sink; empty until one is installed.
  static XiError GetGlobalSink();

protected:
  //! Sends an error to the global sink unless that sink is `except`.
  static void ForwardToGlobalSink(const XiErrorImp* except, int32_t code, const XiString& message);

private:
  // A group fills its own entries without reporting through them (Store).
  friend class XiErrorGroupImp;

  void Store(int32_t code, const XiString& message);

  XiString message_;
  int32_t code_ = 0;
};

//! The counted handle of an error object (or of any sink class).
class XiError : public XiHandle<XiErrorImp> {
public:
  using XiHandle<XiErrorImp>::XiHandle;
  XiError() noexcept = default;
  XiError(const XiHandle<XiErrorImp>& other) noexcept : XiHandle<XiErrorImp>(other) {}

  //! The object's HasError; the handle must hold an object.
  bool HasError() const { return Get()->HasError(); }
};
