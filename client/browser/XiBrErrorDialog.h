// The error sink that shows each reported error at once in a dialog with the
// buttons "Cancel" and "Continue"; a report answers false when the user
// chooses "Cancel" (the request to stop).
#pragma once

#include "core/XiError.h"

class XiBrErrorDialogImp : public XiErrorImp {
public:
  XiBrErrorDialogImp() = default;
  ~XiBrErrorDialogImp() override = default;

  bool Report(int32_t code, const XiString& message) override;
};
