// The opener of a report's Qt preview. The report commands show a preview
// through XiRwOpenPreview, which runs the opener installed at the client's
// start-up (the full preview dialog lives in a layer above the reports, so
// the reports cannot name it) and, while none is installed, the list preview
// of this folder (RWListPreview). Both run modally and return when the
// preview is closed.
#pragma once

#include "reports/engine/XiRwReport.h"

class QWidget;

//! Shows a modal preview of the loaded report over the parent (or none).
using XiRwPreviewOpener = void (*)(const XiRwReport& report, QWidget* parent);

//! Installs the opener; null brings the list preview back.
void XiRwSetPreviewOpener(XiRwPreviewOpener opener);
//! The installed opener; null while none is.
XiRwPreviewOpener XiRwGetPreviewOpener();
//! Shows the report's preview through the installed opener or the list preview.
void XiRwOpenPreview(const XiRwReport& report, QWidget* parent);
