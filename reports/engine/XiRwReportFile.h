// The report's file operations: open a report file found along the search
// path or chosen in the file dialog, save it under its name or a new one,
// start a new report, and ask whether unsaved changes should be saved. A file
// is written in the form the report's text-form flag names, through a
// temporary file that replaces the old one only once it is whole, and read in
// whichever form it holds. Every operation restores the current directory
// before it returns.
#pragma once

#include "core/XiString.h"

#include <cstdint>

class XiRwReportImp;

namespace xirwfile {

inline constexpr int32_t kNotFoundMessage = 803;
inline constexpr int32_t kNoDirectoryMessage = 804;
inline constexpr int32_t kWriteFailedMessage = 812;

//! The answers of AskToSave.
enum SaveAnswer : int16_t { kSave = 0, kDiscard = 1, kCancel = 2 };

SaveAnswer AskToSave(const XiRwReportImp& report);
//! Clears the report after asking to save changes; false when kept.
bool NewReport(XiRwReportImp& report);
//! Writes the report to the file in the directory; an empty name asks for one.
bool Save(XiRwReportImp& report, const XiString& directory, const XiString& fileName);
//! Asks for a name in the save dialog ("unknown.rpt" proposed), then saves.
bool SaveAs(XiRwReportImp& report, const XiString& directory, const XiString& fileName);
//! Opens the file from the directory or the next entry of the search path
//! that holds it; an old binary file is saved again in the current form.
bool Open(XiRwReportImp& report, const XiString& directory, const XiString& fileName);
//! Asks for a file in the open dialog, then opens it.
bool OpenWithDialog(XiRwReportImp& report);
//! The line width in hundredths of an inch that fits the default page (A4,
//! or Letter where the locale measures in US units) within the margins.
uint16_t DefaultPageLineWidth(const XiRwReportImp& report);

} // namespace xirwfile
