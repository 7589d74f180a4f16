// The program's own run-length coding of bitmap bits (compression 100) and
// the loader of bitmap files handed over in memory.
//
// Coded bits are a sequence of
//   run      count c (2..255), byte b     c copies of b
//   literal  0, length n (1..255), n bytes copied as they stand
// The coded length stands in the header's colours-important field; the file
// header's size field keeps the uncompressed size.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

//! Load flag that maps the 3-D grey 0xC0C0C0 to the button-face colour.
inline constexpr uint32_t kXinLoadMap3DColors = 0x1000;

//! Codes bits; empty when the coding would not be shorter than the input.
QByteArray XinBitmapCodeBits(const QByteArray& bits);
//! Decodes bits into exactly `size` bytes; empty when the codes are malformed.
QByteArray XinBitmapDecodeBits(const QByteArray& coded, uint32_t size);

//! Compresses a bitmap file with compression 0 and a 40-byte header; other
//! compressions come back unchanged, a file that is no bitmap or has a core
//! header gives an empty result (refused).
QByteArray XinBitmapCompress(const QByteArray& file);
//! Expands a packed DIB of compression 100 into compression 0; empty on malformed input.
QByteArray XinBitmapDecompress(const QByteArray& packed);
//! Turns a bitmap file with a 12-byte core header into one with a 40-byte
//! header; a file with a 40-byte header comes back unchanged; empty otherwise.
QByteArray XinBitmapConvertCoreHeader(const QByteArray& file);
//! Loads a bitmap held in memory (a bitmap file, or any format the image
//! readers know); null on malformed input.
QImage XinBitmapLoadFromMemory(const QByteArray& file, uint32_t load_flags, QRgb button_face);
