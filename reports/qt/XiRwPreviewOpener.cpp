#include "reports/qt/XiRwPreviewOpener.h"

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
  RWListPreview preview(report, parent);
  (void)preview.exec();
}
