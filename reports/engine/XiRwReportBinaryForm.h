// The binary report file form: the magic "ZJRT", a three-digit version, the
// report-wide settings and the line list, little-endian with no padding.
// Every version up to 200 is read, the fields a version lacks keeping their
// defaults; version 200 is always written.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

class XiRwReportImp;

namespace xirwbinaryform {

//! The four bytes that open a binary report file.
inline constexpr char kMagic[4] = {'Z', 'J', 'R', 'T'};
//! The version this program writes and the newest it reads.
inline constexpr uint16_t kCurrentVersion = 200;
//! Catalogue messages of the reader: not a report file, a newer version.
inline constexpr int32_t kBadMagicMessage = 801;
inline constexpr int32_t kNewerVersionMessage = 802;

//! Writes the whole form; true when every write succeeded.
bool WriteBinaryForm(const XiRwReportImp& report, std::ostream& out);
//! Reads the whole form from the start of the file; on failure the report
//! is cleared (its start and end lines alone) and false is answered.
bool ReadBinaryForm(XiRwReportImp& report, std::istream& in);
//! Skips the block of old versions: a signed 16-bit count, then that many
//! bytes (none for 0 or less); false when the stream fails or ends first.
bool SkipLegacyBlock(std::istream& in);

} // namespace xirwbinaryform
