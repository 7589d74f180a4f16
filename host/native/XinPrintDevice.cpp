/*
 * Opens, draws on and closes either a printer or a PDF document through one QPainter held by the
 * device. A PDF begins its painter on opening; a printer waits for the document start and gives
 * out no drawing context before it. The first page start of a PDF takes the page that already
 * exists, and later ones add a page. Ending a document leaves an inactive painter, which is how
 * destruction tells a finished document from one it must abort.
 */
#include "host/native/XinPrintDevice.h"

#include "host/native/XinApp.h"

#include <QFile>
#include <QPageLayout>

#include <cstdio>
#include <cstring>

namespace {

// The copy comes from XinMemoryAlloc and passes to the caller through the error argument. The
// extra byte takes the NUL that QByteArray keeps behind its data.
char* ErrorText(const QByteArray& text) {
  auto* copy = static_cast<char*>(XinMemoryAlloc(size_t(text.size()) + 1));
  if (copy)
    std::memcpy(copy, text.constData(), size_t(text.size()) + 1);
  return copy;
}

//! The page a device draws on, in device pixels.
QRect PageOf(const XinPrintDevice* device) {
  if (device->pdf)
    return QRect(0, 0, device->pdf->width(), device->pdf->height());
  if (device->printer)
    return device->printer->pageLayout().paintRectPixels(device->printer->resolution());
  return QRect();
}

} // namespace

XinPrintDevice* XinPrintDeviceOpen(const char* pdf_file, char** error) {
  auto* device = new XinPrintDevice;
  if (error)
    *error = nullptr;
  if (!pdf_file) {
    device->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return device;
  }
  device->pdf_file = QString::fromLocal8Bit(pdf_file);
  device->pdf = std::make_unique<QPdfWriter>(device->pdf_file);
  // Set before the painter begins, so that PageOf counts the page at 1200 pixels to the inch;
  // without margins that is the whole sheet.
  device->pdf->setResolution(1200);
  device->pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
  device->painter = std::make_unique<QPainter>();
  if (!device->painter->begin(device->pdf.get())) {
    if (error) {
      char text[501];
      std::snprintf(text, sizeof text, "Error opening file '%s' for writing, %s", pdf_file,
                    "the file cannot be written");
      *error = ErrorText(text);
    }
    // The painter goes before the writer it was to paint on. The device is still returned, and
    // XinPrintDeviceIsOpen answers false for it.
    device->painter.reset();
    device->pdf.reset();
    return device;
  }
  device->page = -1;
  return device;
}

void XinPrintDeviceDestroy(XinPrintDevice* device) {
  if (!device)
    return;
  // A document left open is given up, not written.
  if (device->painter && device->painter->isActive())
    XinPrintDeviceAbort(device);
  // Members are destroyed in reverse order of declaration, so the painter, declared last, goes
  // before its printer or writer.
  delete device;
}

bool XinPrintDeviceIsOpen(const XinPrintDevice* device) {
  return device && (device->pdf || device->printer);
}

QPainter* XinPrintDeviceDC(XinPrintDevice* device) {
  if (!device || !device->painter || !device->painter->isActive())
    return nullptr;
  return device->painter.get();
}

bool XinPrintDeviceDocumentStart(XinPrintDevice* device, const QString& name) {
  if (!device || !device->printer)
    return false;
  device->printer->setDocName(name);
  device->painter = std::make_unique<QPainter>();
  return device->painter->begin(device->printer.get());
}

void XinPrintDeviceMetrics(const XinPrintDevice* device, int32_t* height, int32_t* width, int32_t* dpi_y,
                           int32_t* dpi_x) {
  // The outputs keep the caller's values when there is nothing to measure.
  if (!device || (!device->pdf && !device->printer))
    return;
  const QRect page = PageOf(device);
  const QPaintDevice* paint = device->pdf ? static_cast<const QPaintDevice*>(device->pdf.get())
                                          : static_cast<const QPaintDevice*>(device->printer.get());
  if (height)
    *height = page.height();
  if (width)
    *width = page.width();
  if (dpi_y)
    *dpi_y = paint->logicalDpiY();
  if (dpi_x)
    *dpi_x = paint->logicalDpiX();
}

bool XinPrintDeviceStartPage(XinPrintDevice* device) {
  if (!device)
    return false;
  if (device->pdf) {
    // The first page exists from the document's beginning.
    if (device->page == -1) {
      device->page = 0;
      return true;
    }
    return device->pdf->newPage();
  }
  if (!device->printer || !XinPrintDeviceDC(device))
    return false;
  // The printer's first page began with its document.
  return device->page == 0 ? true : device->printer->newPage();
}

bool XinPrintDeviceEndPage(XinPrintDevice* device) {
  // The next page start or the end of the document closes the page.
  return XinPrintDeviceDC(device) != nullptr || (device && device->pdf);
}

void XinPrintDeviceEndDocument(XinPrintDevice* device) {
  if (device && device->painter && device->painter->isActive())
    device->painter->end();
}

void XinPrintDeviceAbort(XinPrintDevice* device) {
  if (!device)
    return;
  if (device->printer) {
    // The abort comes while the painter is still active; ending the painter first would complete
    // the document and let it print.
    device->printer->abort();
    if (device->painter && device->painter->isActive())
      device->painter->end();
    return;
  }
  if (device->painter && device->painter->isActive())
    device->painter->end();
  // An aborted document leaves no file behind.
  if (!device->pdf_file.isEmpty())
    QFile::remove(device->pdf_file);
}
