// The text report file form: a resource text file whose one top element, the
// report element, holds the report's settings and then one element per line,
// read and written through the resource model against the report schema. The
// schema's element names come from the message catalogue (the project's
// "ReportStrings" string resource) and are built once per process.
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResSchema.h"

#include <istream>

class XiRwReportImp;

namespace xirwtextform {

//! The messages of the text form with their default texts.
inline constexpr int32_t kNoReportStringsMessage = 3248;
inline constexpr int32_t kCannotReadMessage = 3249;

//! The root definition of the report schema, built on the first call; empty
//! (and tried again on the next call) when the project lacks its names.
XiResCompositeProperty GetReportSchema();
//! Writes the report to the file in the text form; false when a line or the
//! file refused (an existing file is then left as it was).
bool WriteTextForm(const XiRwReportImp& report, const XiString& fileName);
//! Reads a report file of either form: the binary form from the stream when
//! it opens with the binary magic, else the text form from the path. On
//! failure the report is cleared.
bool ReadReportFile(XiRwReportImp& report, const XiString& path, std::istream& in);
//! Takes one child of the report element: a setting, or a line element.
bool ReadReportSetting(XiRwReportImp& report, XiResNodeReader& reader);

} // namespace xirwtextform
