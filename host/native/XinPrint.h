// Printing: the print settings record, the choice of a printer (with or
// without the print dialog) that yields a print job, the registry of named
// print drivers that stand in for a printer, the print window a job is
// drawn on, the page loop with its abort dialog, and the end or abort of the
// document. Main thread only; the page starts and ends let waiting events
// through, so the abort dialog's Cancel is seen.
//
// The page loop, as the print engine drives it:
//
//   job = XinPrintRecordCreate(&record)      (or a driver's, or XinPrintFileJobCreate)
//   window = XinPrintWindowCreate(job, name)
//   while pages: XinPrintPageStart(job, &window)
//                while ((rect = XinPrintBandNext())) draw the page into window
//                XinPrintPageEnd(job)
//   XinPrintWindowDestroy(window)            (ends, or aborts after XinPrintJobAbortMark)
//   XinPrintRecordDestroy(job)
#pragma once

#include "host/contract/XinContract.h"
#include "host/native/XinPrintDevice.h"

#include <cstdint>

class QDialog;

struct XinPrintJob {
  XinPrintDevice* device = nullptr;
  intptr_t driver_data = 0; //!< the data word of the driver that made it
  void (*finish)() = nullptr; //!< the end routine of the printer that made it, run when the job goes
};

void XinPrintRecordInit(XinPrintRecord* record);
XinPrintJob* XinPrintRecordCreate(XinPrintRecord* record);
XinPrintJob* XinPrintFileJobCreate(int32_t* size, const char* file, char** error);
void XinPrintRecordDestroy(XinPrintJob* job);
int16_t XinPrintJobValid(XinPrintJob* job);
void XinPrintPageSizeGet(XinPrintJob* job, int32_t* height, int32_t* width, int32_t* dpi_y, int32_t* dpi_x);
intptr_t XinPrintJobRun(intptr_t (*callback)(intptr_t data), intptr_t data);
XinWindow* XinPrintWindowCreate(XinPrintJob* job, const char* document);
void XinPrintJobAbortMark(XinWindow* window);
void XinPrintWindowDestroy(XinWindow* window);
int16_t XinPrintPageStart(XinPrintJob* job, XinWindow** window);
XinRect* XinPrintBandNext();
int16_t XinPrintPageEnd(XinPrintJob* job);
void XinPrintDriverRegister(const char* name, XinPrintDriverFactory factory, intptr_t data);
void XinPrintDriversClear();
//! A printer whose printing runs the two routines around the job: a job made
//! for the printer's name goes to the start routine instead (its answer, a job
//! or null, is the creation's), and the end routine runs when that job goes.
void XinRegisterPdfPrinter(const char* name, XinPrintDriverFactory start, void (*end)());
//! Deletes every printer that XinRegisterPdfPrinter registered.
void XinReleasePrinterNames();

//! The hidden pop-up host of print and bitmap windows ("Print Window"), a
//! native window of kind 2 with the print window's event function; null when it cannot be made.
XinWindow* XinPrintHostCreate();
//! The abort dialog of the document being printed (text 1005 and Cancel), or null.
QDialog* XinPrintAbortDialog();
//! The abort flag the abort dialog's Cancel sets.
bool XinPrintAborted();
