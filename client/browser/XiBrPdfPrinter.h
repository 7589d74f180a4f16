// The PDF printer: a printer name under which printing writes a PDF file.
// The native print layer runs the start routine (XiBrPdfSetupRun) in place
// of making a job for that printer, and the end routine (XiBrPdfDriverReset)
// when that job goes. The start routine asks the user for the output file and
// the orientation in the project's "PDFPrinterSetup" window and sets the
// driver up for them.
//
// The driver is the PDF printer's interface library, loaded from the absolute
// path that the setting KRCORVEL_PDF_DRIVER gives (a bare or relative name is
// refused: the working folder holds files fetched from the server) and kept
// loaded until the end of the run. Its seven entry points:
//
//   intptr_t DriverInit(const char* printer)       once a load; 0 is a failure
//   void DriverEnd(intptr_t driver)                when the library goes
//   SetDefaultDirectory                            never called; must be there
//   void SetDefaultFileName(intptr_t, const char*) the output path, "" to reset
//   void SetFileNameOptions(intptr_t, int32_t)     3 to configure, 0 to reset
//   void SetOrientation(intptr_t, int32_t)         1 portrait, 2 landscape
//   void SetDefaultConfig(intptr_t)                last call of either
//
// Without the setting the program's own PDF writer is the driver. Either way
// the jobs themselves are written by the program's PDF writer into the
// configured file in the configured orientation. The state is process-wide;
// main thread only.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "host/native/XinPrint.h"

#include <cstdint>
#include <vector>

//! The printer name before the application definition names another.
inline constexpr const char* kXiBrPdfPrinterName = "Kestravane PDF Generator";
//! The setting that names the driver's interface library by its absolute path.
inline constexpr const char* kXiBrPdfDriverSetting = "KRCORVEL_PDF_DRIVER";

//! Starts the driver unless it runs; true when it runs.
bool XiBrPdfDriverLoad();
//! Ends the driver, gives its library back and forgets its job settings.
void XiBrPdfDriverUnload();
bool XiBrPdfDriverLoaded();
//! Sets the driver up for the next jobs: the output file (a name without
//! folder or drive is one of the current folder) and the orientation; the job
//! for it, which the caller destroys. Null, reported with code 106 and message
//! 3280 to the sink, when the driver cannot start or the file cannot be written.
XinPrintJob* XiBrPdfDriverConfigure(const XiString& file, int32_t landscape, const XiError& sink);
//! Takes the job settings back out of the driver.
void XiBrPdfDriverReset();
//! The start routine of the PDF printer: the set-up window's answers
//! configure the driver and give the job; null (status 1) when the user gives
//! no output file or the window cannot be read (its errors shown).
XinPrintJob* XiBrPdfSetupRun(XinPrintRecord* record);
//! The set-up window's callback, once for each of its variables on a normal close.
void XiBrPdfSetupAnswer(intptr_t data, const XiString& name, const XiValue& value);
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
