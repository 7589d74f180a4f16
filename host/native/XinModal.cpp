/*
 * Combines the host's count of running modal loops with Qt's own modal dialogs.
 */
#include "host/native/XinModal.h"

#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"

#include <QApplication>

bool XinModalActive() {
  return XinHost().modal_depth > 0 || QApplication::activeModalWidget() != nullptr;
}

void XinEndSessionAllow() {
  XinAppQuitAllow();
}
