/*
 * Writes a report's settings and lines as one binary stream and reads such a stream back into a
 * report. Both directions go through the fields in the same order, so a change on one side needs
 * its match on the other. The version is stored in the report before the rest is read, because it
 * decides which settings follow. The lines come last, through the report's line group.
 */
#include "reports/engine/XiRwReportBinaryForm.h"

#include "core/XiStringTableList.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwReport.h"
#include "resources/project/XiResWaitCursor.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace xirwbinaryform {

namespace {

//! The leading decimal digits of the three version characters; 0 for none.
uint16_t ParseVersion(const char (&digits)[3]) {
  uint16_t version = 0;
  for (const char each : digits) {
    if (each < '0' || each > '9')
      break;
    version = static_cast<uint16_t>(version * 10 + (each - '0'));
  }
  return version;
}

//! The header after the version; false when the stream fails.
bool ReadSettings(XiRwReportImp& report, std::istream& in) {
  using namespace xirwbinary;
  // The version decides which fields the stream holds: from 103 the two database names, from 113
  // the export density, and below 109 a counted block to skip. Version 110 thus has the names, but
  // neither density nor block.
  const uint16_t version = report.GetVersion();
  XiString directory;
  XiString name;
  if (version >= 103 && (!ReadZeroEnded(in, directory) || !ReadZeroEnded(in, name)))
    return false;
  uint16_t width = 0;
  int16_t option = 0;
  if (!ReadUInt16(in, width) || !ReadInt16(in, option))
    return false;
  int32_t cpi = report.GetExportCpi();
  if (version >= 113 && !ReadInt32(in, cpi))
    return false;
  if (version < 109 && !SkipLegacyBlock(in))
    return false;
  // The report is changed only once every field has been read, so a failure above stores none of
  // them.
  if (version >= 103)
    report.SetDatabaseNames(directory, name);
  report.SetLineWidth(width);
  // Only the low byte counts: 1 sets the option, 256 does not.
  report.SetDesignerOption((option & 0xFF) != 0);
  report.SetExportCpi(cpi);
  return true;
}

} // namespace

bool SkipLegacyBlock(std::istream& in) {
  int16_t count = 0;
  if (!xirwbinary::ReadInt16(in, count))
    return false;
  if (count <= 0)
    return true;
  // A count past the bytes left ends the stream and fails the read.
  in.ignore(count);
  // Running out of bytes makes ignore set the end-of-file bit alone, so the count is compared too:
  // 10 wanted with 4 left answers false.
  return !xirwbinary::Failed(in) && in.gcount() == count;
}

bool WriteBinaryForm(const XiRwReportImp& report, std::ostream& out) {
  using namespace xirwbinary;
  out.write(kMagic, sizeof kMagic);
  char version[8];
  std::snprintf(version, sizeof version, "%03u", static_cast<unsigned>(kCurrentVersion));
  out.write(version, 3);
  WriteZeroEnded(out, report.GetDatabaseDirectory());
  WriteZeroEnded(out, report.GetDatabaseName());
  WriteInt16(out, static_cast<int16_t>(report.GetLineWidth()));
  WriteInt16(out, report.GetDesignerOption() ? 1 : 0);
  WriteInt32(out, report.GetExportCpi());
  if (Failed(out) || !report.LineGroup().WriteBinary(out))
    return false;
  return !Failed(out);
}

bool ReadBinaryForm(XiRwReportImp& report, std::istream& in) {
  using namespace xirwbinary;
  XiResRunWaitCursorHook();
  char magic[4];
  if (!ReadBytes(in, magic, 4) || std::memcmp(magic, kMagic, 4) != 0) {
    XiRwReportImp::ReportErrorMessage(CatalogueText(kBadMagicMessage));
    return false;
  }
  char digits[3] = {0, 0, 0};
  const bool versionRead = ReadBytes(in, digits, 3);
  report.SetVersion(ParseVersion(digits));
  if (!versionRead) {
    report.ClearReport();
    return false;
  }
  if (report.GetVersion() > kCurrentVersion) {
    XiRwReportImp::ReportErrorMessage(CatalogueText(kNewerVersionMessage));
    return false;
  }
  const bool read = ReadSettings(report, in) && report.LineGroup().ReadBinary(in);
  if (!read)
    report.ClearReport();
  report.SetTextForm(false);
  return read;
}

} // namespace xirwbinaryform
