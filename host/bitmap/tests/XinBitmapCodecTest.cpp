/*
 * Checks the run-length coding, the loading of bitmap bytes and the DIB helpers. Most tests take a
 * well-formed file from BitmapFile, overwrite a few fields or bytes, and compare the resulting
 * image or expect an empty answer. Offsets written into a file are 14 higher than in the header
 * itself: compression is at 30, colours used at 46 and the coded length at 50. Functions that take
 * a packed DIB get the file without its first 14 bytes. Two parameterized suites run one body over
 * tables of pixel depths and of malformed files.
 */
#include "host/bitmap/XinBitmapCodec.h"

#include "host/bitmap/XinDib.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A bitmap file of the given size and bit count, rows filled by a callback.
QByteArray BitmapFile(int32_t width, int32_t height, uint16_t bits, uint32_t colors, char fill = '\x11') {
  const uint32_t rowBytes = DibRowBytes(width, 1, bits);
  // The table is as long as the caller says, whatever the bit count: 4 colours at 8 bits give 16
  // bytes. With 0 colours there is no table and the used count stays 0.
  const uint32_t tableSize = colors * 4;
  // A negative height is stored as it is, but the rows are counted by its magnitude.
  const uint32_t imageSize = rowBytes * uint32_t(height < 0 ? -height : height);
  QByteArray file(qsizetype(kDibFileHeaderSize + kDibInfoHeaderSize + tableSize + imageSize), '\0');
  DibWrite16(file, 0, 0x4D42);
  DibWrite32(file, 2, uint32_t(file.size()));
  DibWrite32(file, 10, kDibFileHeaderSize + kDibInfoHeaderSize + tableSize);
  DibWrite32(file, 14, kDibInfoHeaderSize);
  DibWrite32(file, 18, uint32_t(width));
  DibWrite32(file, 22, uint32_t(height));
  DibWrite16(file, 26, 1);
  DibWrite16(file, 28, bits);
  DibWrite32(file, 34, imageSize);
  DibWrite32(file, 46, colors);
  // Entry 1 is the light grey 0xC0C0C0 that the 3D colour mapping replaces; the others are greys
  // equal to their index.
  for (uint32_t index = 0; index < colors; ++index)
    DibWrite32(file, qsizetype(54 + index * 4), index == 1 ? 0xC0C0C0 : index * 0x010101);
  // The fill covers row padding as well as pixels.
  for (qsizetype at = 54 + tableSize; at < file.size(); ++at)
    file[at] = fill;
  return file;
}

TEST(XinBitmapCodecTest, RunOf300EqualBytesIsTwoRuns) {
  const QByteArray coded = XinBitmapCodeBits(QByteArray(300, 'b'));
  // A run is a count byte and a value: 300 = 255 + 45, and 45 is 0x2D. The literals are split
  // because "b" is a hex digit and would be read as part of the escape.
  EXPECT_EQ(coded, QByteArray("\xFF" "b" "\x2D" "b", 4));
  EXPECT_EQ(XinBitmapDecodeBits(coded, 300), QByteArray(300, 'b'));
}

TEST(XinBitmapCodecTest, LiteralStretchesEndBeforeAnEqualPair) {
  const QByteArray bits("abcdde", 6);
  // The long runs on both sides make the whole shorter when coded; without them the coder could
  // give up and return nothing. The round trip is checked, 40 + 6 + 40 = 86 bytes, not the codes
  // themselves.
  const QByteArray coded = XinBitmapCodeBits(QByteArray(40, 'z') + bits + QByteArray(40, 'z'));
  ASSERT_FALSE(coded.isEmpty());
  EXPECT_EQ(XinBitmapDecodeBits(coded, 86), QByteArray(40, 'z') + bits + QByteArray(40, 'z'));
}

TEST(XinBitmapCodecTest, CodingThatWouldNotBeShorterIsAbandoned) {
  QByteArray noise;
  for (int index = 0; index < 64; ++index)
    noise.append(char(index));
  // 64 different bytes hold no run, and an empty result is how the coder says that it gave up.
  EXPECT_TRUE(XinBitmapCodeBits(noise).isEmpty());
  const QByteArray file = BitmapFile(16, 4, 8, 0);
  QByteArray noisy = file;
  for (qsizetype at = 54 + 1024; at < noisy.size(); ++at)
    noisy[at] = char(at * 7);
  // 8 bits with no colours used: the table is 256 entries by the bit count.
  EXPECT_EQ(XinBitmapCompress(noisy), noisy);
}

TEST(XinBitmapCodecTest, CompressedFileLoadsLikeTheOriginal) {
  // The rows are 96 * 8 = 768 equal bytes, which a few runs of up to 255 cover.
  const QByteArray file = BitmapFile(32, 8, 24, 0, '\x40');
  const QByteArray packed = XinBitmapCompress(file);
  ASSERT_LT(packed.size(), file.size());
  EXPECT_EQ(DibRead32(packed, 14 + 16), kDibCompressionProgram);
  EXPECT_EQ(DibRead32(packed, 2), uint32_t(file.size())); // the file header keeps the uncompressed size
  const QImage original = XinBitmapLoadFromMemory(file, 0, qRgb(0xC0, 0xC0, 0xC0));
  const QImage loaded = XinBitmapLoadFromMemory(packed, 0, qRgb(0xC0, 0xC0, 0xC0));
  ASSERT_FALSE(original.isNull());
  EXPECT_EQ(loaded, original);
  EXPECT_EQ(QColor(loaded.pixel(0, 0)), QColor(0x40, 0x40, 0x40));
  // Decompressing takes a packed DIB, so the file header is dropped. DibToImage reads only
  // uncompressed bits, so the match below also shows that the header was set back.
  const QByteArray plain = XinBitmapDecompress(packed.mid(14));
  ASSERT_FALSE(plain.isEmpty());
  EXPECT_EQ(DibToImage(plain), original);
}

TEST(XinBitmapCodecTest, MapThreeDColoursReplacesTheGrey) {
  // Every pixel byte is 1, so the whole image shows table entry 1.
  const QByteArray file = BitmapFile(4, 2, 8, 4, '\x01');
  const QImage mapped = XinBitmapLoadFromMemory(file, kXinLoadMap3DColors, qRgb(0xD4, 0xD0, 0xC8));
  // The same replacement colour is passed, but without the flag the grey must stay.
  const QImage plain = XinBitmapLoadFromMemory(file, 0, qRgb(0xD4, 0xD0, 0xC8));
  EXPECT_EQ(QColor(mapped.pixel(0, 0)), QColor(0xD4, 0xD0, 0xC8));
  EXPECT_EQ(QColor(plain.pixel(0, 0)), QColor(0xC0, 0xC0, 0xC0));
}

TEST(XinBitmapCodecTest, TopDownRowsLoadUpright) {
  // One 24-bit pixel takes 3 bytes, padded to a row of 4; the second row therefore starts at 58
  // and stays black.
  QByteArray file = BitmapFile(1, -2, 24, 0, '\0');
  file[54] = char(0xFF); // first stored row: blue, the top row of a top-down image
  const QImage image = XinBitmapLoadFromMemory(file, 0, 0);
  ASSERT_EQ(image.height(), 2);
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0, 0, 0xFF));
  EXPECT_EQ(QColor(image.pixel(0, 1)), QColor(0, 0, 0));
}

// 16-bit (5-5-5) and 32-bit (blue, green, red, unused) pixels of a 3 by 2
// bottom-up image: the top row is stored second, after the bottom row's padding.
struct DepthCase {
  const char* name;
  uint16_t bits;
  // Pixel bytes as stored, without padding: 6 of the 8 bytes in a 16-bit row, all 12 in a 32-bit
  // row.
  std::vector<uint8_t> bottomRow;
  std::vector<uint8_t> topRow;
  QRgb bottom[3];
  QRgb top[3];
};

// The 16-bit words are little-endian: 00 7C is 0x7C00, red 31 of 31, so 255. 10 42 is 0x4210, 16
// in each channel, and 16 * 255 / 31 cut to a whole number is 131; a conversion that repeats the
// high bits would give 132. In the 32-bit case one unused byte is 0xFF and must not change the
// colour.
const DepthCase kDepths[] = {
    {"Sixteen",
     16,
     {0x1F, 0x00, 0x00, 0x00, 0x00, 0x00},
     {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x42},
     {qRgb(0, 0, 255), qRgb(0, 0, 0), qRgb(0, 0, 0)},
     {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(131, 131, 131)}},
    {"ThirtyTwo",
     32,
     {0x00, 0xFF, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x10, 0x20, 0x30, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00},
     {qRgb(0, 255, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)},
     {qRgb(0x30, 0x20, 0x10), qRgb(255, 0, 0), qRgb(0, 0, 255)}},
};

class XinDibDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(XinDibDepthTest, DecodesEveryPixelOfEachRow) {
  const DepthCase& depth = GetParam();
  QByteArray file = BitmapFile(3, 2, depth.bits, 0, '\0');
  const uint32_t rowBytes = DibRowBytes(3, 1, depth.bits);
  // With no colours used, neither 16 nor 32 bits has a table, so the rows follow the headers
  // directly. The top row starts one padded row later, 8 or 12 bytes on.
  const qsizetype bitsAt = kDibFileHeaderSize + kDibInfoHeaderSize;
  for (size_t at = 0; at < depth.bottomRow.size(); ++at)
    file[bitsAt + qsizetype(at)] = char(depth.bottomRow[at]);
  for (size_t at = 0; at < depth.topRow.size(); ++at)
    file[bitsAt + rowBytes + qsizetype(at)] = char(depth.topRow[at]);
  const QImage image = DibToImage(file.mid(kDibFileHeaderSize));
  ASSERT_EQ(image.size(), QSize(3, 2));
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(QColor(image.pixel(x, 0)), QColor(depth.top[x])) << "top " << x;
    EXPECT_EQ(QColor(image.pixel(x, 1)), QColor(depth.bottom[x])) << "bottom " << x;
  }
}

// The name becomes part of the test's name, where only letters, digits and underscores are
// allowed.
INSTANTIATE_TEST_SUITE_P(Depths, XinDibDepthTest, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string(info.param.name); });

// Hostile headers: each must give a clear failure and touch nothing outside the bytes given.
struct HostileCase {
  const char* name;
  // The table holds only function pointers; the bytes are built when a test runs, not during
  // static initialization.
  QByteArray (*make)();
};

const HostileCase kHostile[] = {
    {"ThirtyTwoBitWithoutColours", [] {
       // Only 6 of the 64 pixel bytes are left.
       QByteArray file = BitmapFile(4, 4, 32, 0);
       return file.left(60); // no table by the bit count, bits cut short
     }},
    {"SixteenBitHugeColourCount", [] {
       // 0x40000000 entries of 4 bytes are exactly 2 to the power 32, which wraps to 0 in 32 bits
       // and would look like an empty table.
       QByteArray file = BitmapFile(4, 4, 16, 0);
       DibWrite32(file, 46, 0x40000000);
       return file;
     }},
    {"HeightOfMinimumInteger", [] {
       // The smallest 32-bit integer has no positive counterpart, so the usual negation of a
       // top-down height would overflow.
       QByteArray file = BitmapFile(4, 4, 24, 0);
       DibWrite32(file, 22, 0x80000000);
       return file;
     }},
    {"HugeWidth", [] {
       // The bits of one row do not fit in 32 bits, and four such rows are about 8.6 billion
       // pixels, far above kDibMaxPixels.
       QByteArray file = BitmapFile(4, 4, 24, 0);
       DibWrite32(file, 18, 0x7FFFFFFF);
       return file;
     }},
    {"RunPastTheImage", [] {
       QByteArray file = BitmapFile(4, 1, 24, 0);
       // The image is one row of 12 bytes, and the single run asks for 255.
       QByteArray coded("\xFF\x01", 2);
       file = file.left(54) + coded;
       DibWrite32(file, 30, kDibCompressionProgram);
       DibWrite32(file, 50, 2);
       return file;
     }},
    {"CodedLengthPastTheFile", [] {
       // Six bytes follow the headers, while the coded length claims 100.
       QByteArray file = BitmapFile(8, 8, 24, 0);
       file = file.left(60);
       DibWrite32(file, 30, kDibCompressionProgram);
       DibWrite32(file, 50, 100);
       return file;
     }},
    {"LiteralPastTheCodes", [] {
       QByteArray file = BitmapFile(8, 8, 24, 0);
       // A zero byte opens a literal stretch, here of 0x50 = 80 bytes, of which two are present.
       // The image takes 192 bytes, so a check against the output size alone would not stop it.
       // The length is given because the codes begin with a zero byte.
       file = file.left(54) + QByteArray("\x00\x50\x01\x02", 4);
       DibWrite32(file, 30, kDibCompressionProgram);
       DibWrite32(file, 50, 4);
       return file;
     }},
    {"BitsOffsetPastTheFile", [] {
       QByteArray file = BitmapFile(4, 4, 24, 0);
       // Adding the 48 image bytes to this offset passes the largest signed 32-bit number.
       DibWrite32(file, 10, 0x7FFFFFF0);
       return file;
     }},
    {"CoreHeaderIsRefused", [] {
       QByteArray file = BitmapFile(4, 4, 24, 0);
       // Loading does not accept a core header; such a file goes through
       // XinBitmapConvertCoreHeader first.
       DibWrite32(file, 14, kDibCoreHeaderSize);
       return file;
     }},
    {"AbsurdBitCount", [] {
       QByteArray file = BitmapFile(247, 4, 24, 0);
       // 0x2018 is 8216 bits per pixel, though its low byte alone reads as 24. The image has 247 *
       // 65544 = 16,189,368 pixels, which is below kDibMaxPixels, so the pixel limit does not
       // catch it, yet its rows would come to over 16 billion bytes.
       DibWrite16(file, 28, 0x2018);
       DibWrite32(file, 22, 0x10008);
       DibWrite32(file, 30, kDibCompressionProgram);
       DibWrite32(file, 50, 4);
       return file;
     }},
    {"TruncatedHeader", [] { return BitmapFile(4, 4, 24, 0).left(30); }},
};

class XinBitmapHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(XinBitmapHostileTest, LoadingFailsCleanly) {
  const QByteArray file = GetParam().make();
  EXPECT_TRUE(XinBitmapLoadFromMemory(file, 0, 0).isNull());
  // Cases that are not in the program's coding must come back empty too. BitsOffsetPastTheFile,
  // for one, is damaged only in the dropped file header, so what arrives here is an intact but
  // uncoded DIB.
  EXPECT_TRUE(XinBitmapDecompress(file.mid(14)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Hostile, XinBitmapHostileTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XinBitmapCodecTest, FilesWithTheLargerHeadersLoad) {
  for (const uint32_t headerSize : {108u, 124u}) {
    const QByteArray plain = BitmapFile(2, 2, 24, 0);
    // The extra header bytes go between the first 40 and the pixels, so the bits offset and header
    // size below must grow with them.
    QByteArray file = plain.left(54) + QByteArray(qsizetype(headerSize - kDibInfoHeaderSize), '\0') + plain.mid(54);
    DibWrite32(file, 2, uint32_t(file.size()));
    DibWrite32(file, 10, kDibFileHeaderSize + headerSize);
    DibWrite32(file, 14, headerSize);
    const QImage image = XinBitmapLoadFromMemory(file, 0, 0);
    ASSERT_FALSE(image.isNull()) << headerSize;
    EXPECT_EQ(image.size(), QSize(2, 2));
    // The mask drops the alpha byte.
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x111111u) << headerSize;
  }
}

TEST(XinBitmapCodecTest, CoreHeaderFileConvertsToAnInformationHeader) {
  // A 2 x 1 8-bit image with a two-entry 3-byte table.
  QByteArray core(14 + 12 + 2 * 3 + 4, '\0');
  // Core header fields are 16-bit words: width 2, height 1, one plane and 1 bit per pixel. The
  // 3-byte entries lie at 26 and 29, the row at 32. File size and bits offset are left 0, so the
  // conversion has to work them out.
  DibWrite16(core, 0, 0x4D42);
  DibWrite32(core, 14, kDibCoreHeaderSize);
  DibWrite16(core, 18, 2);
  DibWrite16(core, 20, 1);
  DibWrite16(core, 22, 1);
  DibWrite16(core, 24, 1);
  core[26] = char(0xFF); // entry 0 blue
  core[29 + 2] = char(0xFF); // entry 1 red
  core[32] = char(0x80); // the row: pixel 0 is entry 1
  // A 1-bit image has two entries by its bit count.
  const QByteArray wide = XinBitmapConvertCoreHeader(core);
  ASSERT_FALSE(wide.isEmpty());
  EXPECT_EQ(DibRead32(wide, 14), kDibInfoHeaderSize);
  // Two entries grow from 3 to 4 bytes each, so the row now starts at 62.
  EXPECT_EQ(DibRead32(wide, 10), uint32_t(14 + 40 + 8));
  EXPECT_EQ(DibRead32(wide, 2), uint32_t(wide.size()));
  const QImage image = XinBitmapLoadFromMemory(wide, 0, 0);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0xFF, 0, 0));
  EXPECT_EQ(QColor(image.pixel(1, 0)), QColor(0, 0, 0xFF));
  // A file that already has an information header comes back unchanged.
  EXPECT_EQ(XinBitmapConvertCoreHeader(wide), wide);
  EXPECT_TRUE(XinBitmapConvertCoreHeader(QByteArray("nope")).isEmpty());
}

TEST(XinDibTest, ColourCountsAndRowBytes) {
  XinDibHeader header;
  header.size = kDibInfoHeaderSize;
  header.bit_count = 8;
  EXPECT_EQ(DibColorCount(header), 256u);
  header.bit_count = 24;
  EXPECT_EQ(DibColorCount(header), 0u);
  header.colors_used = 5;
  // A used count that is set wins over the 0 that 24 bits would give.
  EXPECT_EQ(DibColorCount(header), 5u);
  EXPECT_EQ(DibPaletteSize(header), 20u);
  header.size = kDibCoreHeaderSize;
  header.bit_count = 4;
  // The used count is still 5 but does not count for a core header: 4 bits give 16 entries of 3
  // bytes.
  EXPECT_EQ(DibPaletteSize(header), 48u);
  // 72 bits are 9 bytes, padded to 12; the 33 bits below need 5 bytes, padded to 8.
  EXPECT_EQ(DibRowBytes(3, 1, 24), 12u);
  EXPECT_EQ(DibRowBytes(33, 1, 1), 8u);
}

TEST(XinDibTest, ReadFileFillsTheColourCountAndRefusesShortFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("eight.bmp"));
  QByteArray file = BitmapFile(4, 2, 8, 256);
  // The table keeps its 256 entries but the count says 0, so DibReadFile has to fill it in from
  // the bit count.
  DibWrite32(file, 46, 0);
  {
    // The block closes the file, so that all bytes are written before DibReadFile opens it.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
  }
  const std::optional<QByteArray> packed = DibReadFile(path);
  ASSERT_TRUE(packed.has_value());
  EXPECT_EQ(DibRead32(*packed, 32), 256u);
  EXPECT_TRUE(DibCreatePalette(*packed).size() == 256u);
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Three of the eight pixel bytes are cut off.
    out.write(file.left(file.size() - 3));
  }
  EXPECT_FALSE(DibReadFile(path).has_value());
  QByteArray noPalette = BitmapFile(4, 2, 24, 0);
  EXPECT_TRUE(DibCreatePalette(noPalette.mid(14)).empty());
}

} // namespace

TEST(XinDibTest, ReadFileGivesATrueColourFileNoTableComputesItsImageSizeAndRefusesCoreHeaders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("true.bmp"));
  // True only when every byte was taken; the file closes when the lambda returns, before the next
  // read.
  const auto write = [&path](const QByteArray& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
  };
  QByteArray file = BitmapFile(3, 2, 24, 0);
  DibWrite32(file, 34, 0); // no image size: ((24 * 3 + 31) & ~31) / 8 * 2 = 24 bytes
  ASSERT_TRUE(write(file));
  const std::optional<QByteArray> packed = DibReadFile(path);
  ASSERT_TRUE(packed.has_value());
  EXPECT_EQ(DibRead32(*packed, 32), 0u);
  EXPECT_EQ(DibRead32(*packed, 20), 24u);
  EXPECT_EQ(packed->size(), 40 + 24);
  DibWrite32(file, 14, kDibCoreHeaderSize);
  ASSERT_TRUE(write(file));
  EXPECT_FALSE(DibReadFile(path).has_value());
}

TEST(XinDibTest, AWholeDibHoldsEveryByteItsHeaderCounts) {
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(qRgb(0x10, 0x20, 0x30));
  const QByteArray packed = DibFromImage(image);
  // More than 40 bytes means that rows follow the header, so the cut made below falls into pixel
  // data.
  ASSERT_GT(packed.size(), 40);
  EXPECT_TRUE(DibIsWhole(packed.constData(), packed.size()));
  EXPECT_FALSE(DibIsWhole(packed.constData(), packed.size() - 1)) << "one byte of the last row missing";
  EXPECT_FALSE(DibIsWhole(packed.constData(), 39)) << "a cut header";
  EXPECT_FALSE(DibIsWhole(nullptr, 100));
  QByteArray core = packed;
  // A packed DIB has no file header, so its size field is at offset 0.
  DibWrite32(core, 0, 12); // a core header is no information header
  EXPECT_FALSE(DibIsWhole(core.constData(), core.size()));
}
