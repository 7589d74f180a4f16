// The report's output commands and their messages: print through the print
// dialog (or the text export when printing to a file was chosen), preview in
// a preview window, export to a text file, and write a PDF file chosen in the
// save dialog. The report's HandleRequest and RunReportFile run them.
#pragma once

#include <cstdint>

class XiRwReportImp;
class XiWindowImp;

namespace xirwcommands {

//! The PDF output could not be set up (no text of the cause).
inline constexpr int32_t kPdfFailedMessage = 781;
//! The PDF output could not be set up, with the cause.
inline constexpr int32_t kPdfFailedBecauseMessage = 782;
//! The chosen PDF file exists and cannot be written.
inline constexpr int32_t kPdfNotWritableMessage = 783;
//! The error code of print and PDF commands.
inline constexpr int32_t kOutputErrorCode = 106;
inline constexpr const char* kPdfDialogTitle = "Save report as...";
inline constexpr const char* kPdfProposedName = "report.pdf";

//! The print dialog, then the print consumer (or the text export to a file).
void Print(XiRwReportImp& report);
//! A check run, then a preview window the report runs into; the window is
//! disabled for input meanwhile.
void Preview(XiRwReportImp& report, XiWindowImp* window);
//! The text export, which asks for its file.
void Export(XiRwReportImp& report);
//! The save dialog (again while the chosen file cannot be written), then the
//! report printed into that PDF file.
void WritePdf(XiRwReportImp& report);

} // namespace xirwcommands
