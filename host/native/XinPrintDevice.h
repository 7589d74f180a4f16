// The print device behind a print job: a printer (its print dialog's
// printer) or a PDF file. Both offer a painter for the page being drawn, the
// page's size and resolution in device pixels, and page starts and ends, so
// that the page loop and the print window work alike for paper and PDF.
//
// A printer's document starts with its first page (the painter begins on the
// printer); a PDF document is begun when it is opened and its first page
// exists from the start (page counter -1 until that page is started).
#pragma once

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cstdint>
#include <memory>

struct XinPrintDevice {
  int32_t page = 0;           //!< 0 for a printer; -1 for a PDF document before its first page
  int32_t screen_width = 0;   //!< the print window's record of the screen width
  int32_t printer_width = 0;  //!< and of the printer's horizontal resolution
  QString pdf_file;           //!< the PDF file's name; empty for a printer
  std::unique_ptr<QPdfWriter> pdf;      //!< the PDF document, null for a printer and after a failed opening
  std::unique_ptr<QPrinter> printer;    //!< the printer, null for a PDF document
  std::unique_ptr<QPainter> painter;    //!< the device context: open while a document is
};

//! Opens a printer device (null file name) or a PDF document; an opening
//! failure leaves a device without a document and, when asked, an allocated error text.
XinPrintDevice* XinPrintDeviceOpen(const char* pdf_file, char** error);
void XinPrintDeviceDestroy(XinPrintDevice* device);
bool XinPrintDeviceIsOpen(const XinPrintDevice* device);
//! The painter of the page being drawn, or null (a printer before its document starts).
QPainter* XinPrintDeviceDC(XinPrintDevice* device);
//! Starts a printer's document on its painter (StartDoc); true when it began.
bool XinPrintDeviceDocumentStart(XinPrintDevice* device, const QString& name);
void XinPrintDeviceMetrics(const XinPrintDevice* device, int32_t* height, int32_t* width, int32_t* dpi_y,
                           int32_t* dpi_x);
bool XinPrintDeviceStartPage(XinPrintDevice* device);
bool XinPrintDeviceEndPage(XinPrintDevice* device);
void XinPrintDeviceEndDocument(XinPrintDevice* device);
void XinPrintDeviceAbort(XinPrintDevice* device);
