// The in-process spreadsheet application, registered in the automation
// registry as "Excel.Application", since the ad hoc import and export drives
// a spreadsheet through that name. It answers only what that transfer calls:
//
//   Application  Visible, SheetsInNewWorkbook (get, put), Workbooks,
//                ActiveWorkbook (get), Quit (method)
//   Workbooks    Add (method: a new workbook; the template -4167 asks for one
//                worksheet, any other for SheetsInNewWorkbook), Open (method:
//                reads the file, see XiSheetFiles.h)
//   Workbook     ActiveSheet (get), SaveAs (method: the path and a file
//                format, which is ignored: the file is always xlsx)
//   Worksheet    UsedRange, Cells (get: ranges)
//   Range        Rows, Columns (get: the same cells counted by rows or by
//                columns), Count (get, a 32-bit integer), Item (get: the cell
//                at a row and a column counted from 1 within the range),
//                Value (get, put; one cell), Font (get)
//   Font         Bold (get, put)
//
// A cell's value is VT_EMPTY, VT_R8, VT_BSTR, VT_BOOL or VT_DATE. The newest
// opened or added workbook is the active one; a workbook's first sheet is its
// active sheet. A sheet without any cell has no used range: UsedRange fails.
// Every failure is an automation exception with its description; after Quit
// the application refuses every call but Quit.
#pragma once

#include "platform/XinAutomation.h"

namespace xisheet {

inline constexpr const char* kApplicationProgId = "Excel.Application";
inline constexpr const char* kApplicationClassId = "{3C5E8A41-7D2B-4F19-A6E0-9B84D1C2F357}";

//! A new application with one reference for the caller.
XinDispatch* NewApplication();
//! Registers the application's class under its ProgID in the automation registry.
void RegisterApplication();

} // namespace xisheet
