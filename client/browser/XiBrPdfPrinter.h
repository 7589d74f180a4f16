// The PDF printer: a printer name under which printing writes a PDF file.
// The native print layer runs the start routine (XiBrPdfSetupRun) in place
// of making a job for that printer, and the end routine (XiBrPdfDriverReset)
// when that job goes. The driver is this program's own PDF writer: the job
// settings (output file and orientation) are those configured beforehand,
// else the user chooses the output file. The state is process-wide.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "host/native/XinPrint.h"

#include <cstdint>
#include <vector>

//! The printer name before the application definition names another.
inline constexpr const char* kXiBrPdfPrinterName = "Kestravane PDF Generator";

//! Starts the driver unless it runs; true when it runs.
bool XiBrPdfDriverLoad();
//! Ends the driver and forgets its job settings.
void XiBrPdfDriverUnload();
bool XiBrPdfDriverLoaded();
//! Sets the driver up for the next jobs: the output file (a name without
//! folder is one of the current folder) and the orientation; the job for it,
//! which the caller destroys (null, reported with code 106, when the file
//! cannot be written).
XinPrintJob* XiBrPdfDriverConfigure(const XiString& file, int32_t landscape, const XiError& sink);
//! Takes the job settings back out of the driver.
void XiBrPdfDriverReset();
//! The start routine of the PDF printer: a PDF job with the configured
//! settings, else with the output file the user chooses; null (status 1)
//! when the user cancels.
XinPrintJob* XiBrPdfSetupRun(XinPrintRecord* record);
//! The output file and orientation configured; empty without settings.
const XiString& XiBrPdfOutputFile();
int32_t XiBrPdfLandscape();

//! The PDF printer's name (the application definition may replace it; empty after the end).
const XiString& XiBrPdfPrinterName();
void XiBrPdfPrinterNameSet(const XiString& name);
//! Registers the name with the native print layer with the two routines.
void XiBrPdfPrinterRegister(const XiString& name);
//! The names registered, in order.
const std::vector<XiString>& XiBrPdfRegisteredNames();
//! Removes every registered name from the native print layer.
void XiBrPdfPrinterNamesRelease();

//! When the PDF printer's driver runs, ends it (at the end of the run).
void ReleasePdfPrinterLibrary();
