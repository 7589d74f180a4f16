#include "client/browser/XiBrErrorDialog.h"

#include "host/services/XinDialogs.h"

bool XiBrErrorDialogImp::Report(int32_t code, const XiString& message) {
  (void)XiErrorImp::Report(code, message);
  return XinDialogAsk("Cancel", "Continue", nullptr, "%s", message.GetText()) != 0;
}
