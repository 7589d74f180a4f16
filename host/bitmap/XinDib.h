// Device-independent bitmaps held in one block: a packed DIB is the
// information header, the colour table and the pixel rows, in that order (the
// clipboard's bitmap form). Bitmap files add a 14-byte file header in front.
//
//   file header (14 bytes, little-endian)
//     0  2  type        "BM" (0x4D42)
//     2  4  size        bytes of the whole file
//     6  4  reserved
//     10 4  bits offset where the pixel rows start (0: right after the table)
//   information header (40 bytes)
//     0  4  size        40 (an old-style core header is 12 bytes)
//     4  4  width       pixels
//     8  4  height      pixels; negative for rows stored top-down
//     12 2  planes      1
//     14 2  bit count   1, 4, 8, 16, 24 or 32
//     16 4  compression 0 none; 100 the program's own run-length coding
//     20 4  image size  bytes of the pixel rows (0: computed)
//     24 8  resolution
//     32 4  colours used
//     36 4  colours important (compression 100: the coded length)
//   core header (12 bytes): size, width (2), height (2), planes (2), bit count (2);
//   its colour entries are 3 bytes (blue, green, red), those of an information
//   header 4 (blue, green, red, 0). Rows are padded to 4 bytes.
//
// Every size taken from a header is checked against the bytes present.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

inline constexpr uint32_t kDibFileHeaderSize = 14;
inline constexpr uint32_t kDibInfoHeaderSize = 40;
inline constexpr uint32_t kDibCoreHeaderSize = 12;
inline constexpr uint32_t kDibCompressionNone = 0;
inline constexpr uint32_t kDibCompressionProgram = 100;
//! Images above this many pixels are refused.
inline constexpr uint64_t kDibMaxPixels = uint64_t(1) << 26;

//! The fields of an information or core header.
struct XinDibHeader {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bit_count = 0;
  uint32_t compression = 0;
  uint32_t image_size = 0;
  uint32_t colors_used = 0;
  uint32_t colors_important = 0;
};

uint16_t DibRead16(const QByteArray& bytes, qsizetype at);
uint32_t DibRead32(const QByteArray& bytes, qsizetype at);
void DibWrite16(QByteArray& bytes, qsizetype at, uint16_t value);
void DibWrite32(QByteArray& bytes, qsizetype at, uint32_t value);

//! Reads the header at the start of a packed DIB; empty when it is too short or of an unknown kind.
std::optional<XinDibHeader> DibHeaderRead(const QByteArray& packed, qsizetype at = 0);
//! Colour-table entries: the used count of an information header, else by bits per pixel (1/4/8; 0 otherwise).
uint32_t DibColorCount(const XinDibHeader& header);
//! Bytes of the colour table: entries times 4 (information header) or 3 (core header).
uint32_t DibPaletteSize(const XinDibHeader& header);
//! Offset of the pixel bits in a packed DIB: header size plus table size.
uint32_t DibBits(const XinDibHeader& header);
//! Bytes of one row, a multiple of 4.
uint32_t DibRowBytes(int32_t width, uint16_t planes, uint16_t bit_count);
//! The image size a header stands for: its own, or rows times the height.
std::optional<uint32_t> DibImageSize(const XinDibHeader& header);
//! The palette of a packed DIB whose used-colour count is not 0; empty otherwise.
std::vector<QColor> DibCreatePalette(const QByteArray& packed);
//! Reads a bitmap file into a packed DIB; empty on any failure.
std::optional<QByteArray> DibReadFile(const QString& path);
//! The image of an uncompressed packed DIB; null when it is malformed.
QImage DibToImage(const QByteArray& packed);
//! Whether the bytes hold a whole packed DIB: an information header and every byte of colours and bits it counts.
bool DibIsWhole(const void* bytes, int64_t size);
//! An image as a packed 24- or 32-bit DIB (bottom-up).
QByteArray DibFromImage(const QImage& image);
