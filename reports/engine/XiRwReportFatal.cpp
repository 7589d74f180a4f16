#include "reports/engine/XiRwReportFatal.h"

#include "host/services/XinDialogs.h"

#include <cstdio>
#include <cstdlib>

namespace {

void ShowFatalAndEnd(const XiString& text) {
  // The dialog ends the process when the host frame is up; without one the
  // text goes to the standard error and the process ends all the same.
  XinDialogFatal("%s", text.GetText());
  std::fprintf(stderr, "%s\n", text.GetText());
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

XiRwFatalHandler& InstalledHandler() {
  static XiRwFatalHandler handler = &ShowFatalAndEnd;
  return handler;
}

} // namespace

void XiRwReportFatalError(const XiString& text) { InstalledHandler()(text); }

XiRwFatalHandler SetReportFatalHandler(XiRwFatalHandler handler) {
  XiRwFatalHandler old = InstalledHandler();
  InstalledHandler() = handler ? handler : &ShowFatalAndEnd;
  return old;
}
