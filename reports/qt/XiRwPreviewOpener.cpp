#include "reports/qt/XiRwPreviewOpener.h"

#include "host/services/XinModalDialog.h"
#include "reports/qt/RWListPreview.h"

namespace {

XiRwPreviewOpener& Installed() {
  static XiRwPreviewOpener opener = nullptr;
  return opener;
}

} // namespace

void XiRwSetPreviewOpener(XiRwPreviewOpener opener) { Installed() = opener; }

XiRwPreviewOpener XiRwGetPreviewOpener() { return Installed(); }

void XiRwOpenPreview(const XiRwReport& report, QWidget* parent) {
  if (const XiRwPreviewOpener opener = Installed()) {
    opener(report, parent);
    return;
  }
  // The preview belongs to its parent: a parent that goes while it runs ends it.
  XinModalDialog<RWListPreview> preview(report, parent);
  (void)preview.Exec();
}
