// The two error sinks of the run-time layer that show each reported error at
// once: the note (XiBrErrorNoteImp) shows it and always lets the work go on;
// the dialog (XiBrErrorDialogImp) asks "Continue" or "Cancel" and a report
// answers false when the user chose anything but "Continue" (the request to
// stop). Both keep the last code and message and forward them to the global
// sink unless they are that sink. The message is always shown through the
// "%s" format, never as a format of its own, so per cent signs show as typed.
#pragma once

#include "core/XiError.h"

#include <cstdint>

class XiBrErrorNoteImp : public XiErrorImp {
  XI_CHAINED_IDENTITY(XiBrErrorNoteImp, XiErrorImp)
public:
  XiBrErrorNoteImp() = default;
  //! Shares the message and copies the code.
  XiBrErrorNoteImp(const XiBrErrorNoteImp& other) = default;
  ~XiBrErrorNoteImp() override = default;

  bool Report(int32_t code, const XiString& message) override;
  virtual XiError Clone() const;
};

class XiBrErrorDialogImp : public XiErrorImp {
  XI_CHAINED_IDENTITY(XiBrErrorDialogImp, XiErrorImp)
public:
  //! Catalogue ids of the button labels.
  static constexpr int32_t kMsgContinue = 3004;
  static constexpr int32_t kMsgCancel = 2036;

  XiBrErrorDialogImp() = default;
  //! Shares the message and copies the code.
  XiBrErrorDialogImp(const XiBrErrorDialogImp& other) = default;
  ~XiBrErrorDialogImp() override = default;

  bool Report(int32_t code, const XiString& message) override;
  void Clear() override;
  virtual XiError Clone() const;
};
