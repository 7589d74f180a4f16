/*
 * Checks how the cache finds, loads, shares and releases images, and which image an icon file
 * yields, using files assembled byte by byte. The fixture gives each test a new cache whose
 * program and current folders lie below a temporary directory, so a test puts a file in place and
 * then asks for it by name. The file hook is set on the class, not on one cache, so it would carry
 * over into later tests if TearDown did not clear it. The icon tests at the end call the reader
 * directly on bytes in memory.
 */
#include "host/bitmap/XinBitmapCache.h"

#include "host/bitmap/XinBitmapCodec.h"
#include "host/bitmap/XinDib.h"
#include "host/tests/XinTestHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a 4 x 4 24-bit bitmap file: rows of 12 bytes, 54 + 48 = 102 bytes in all. Every pixel
// byte is the fill, so each pixel is a grey and neither row order nor channel order affects a
// test.
QByteArray SmallBitmap(char fill) {
  const uint32_t rowBytes = DibRowBytes(4, 1, 24);
  QByteArray file(qsizetype(54 + rowBytes * 4), fill);
  // The constructor filled the header too; it is zeroed so that fields not written below, such as
  // compression and colours used, read as 0.
  file.replace(0, 54, QByteArray(54, '\0'));
  DibWrite16(file, 0, 0x4D42);
  DibWrite32(file, 2, uint32_t(file.size()));
  DibWrite32(file, 10, 54);
  DibWrite32(file, 14, 40);
  DibWrite32(file, 18, 4);
  DibWrite32(file, 22, 4);
  DibWrite16(file, 26, 1);
  DibWrite16(file, 28, 24);
  return file;
}

// The folder is made first because QFile does not create one. A failed ASSERT leaves only this
// helper, not the calling test. The file closes on return, so the bytes are on disk before the
// cache looks.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class XinBitmapCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // One folder is given without a closing slash and the other with one; the tests expect paths
    // with single slashes from both.
    cache_.SetProgramFolder(dir_.filePath(QStringLiteral("program")));
    cache_.SetCurrentFolder(dir_.filePath(QStringLiteral("current")) + QStringLiteral("/"));
  }
  void TearDown() override { XinBitmapCache::SetFileHook(nullptr); }

  QTemporaryDir dir_;
  XinBitmapCache cache_;
};

TEST_F(XinBitmapCacheTest, SameNameTwiceGivesOneImageThatNeedsTwoReleases) {
  Write(dir_.filePath(QStringLiteral("current/a.bmp")), SmallBitmap('\x20'));
  XinCachedImage* first = cache_.Load(QStringLiteral("a.bmp"), kXinCacheBitmap, 0, false);
  XinCachedImage* second = cache_.Load(QStringLiteral("A.BMP"), kXinCacheBitmap, 0, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->uses, 2);
  // QColor built from a QRgb ignores alpha, so only the colour is compared.
  EXPECT_EQ(QColor(first->image.pixel(0, 0)), QColor(0x20, 0x20, 0x20));
  EXPECT_TRUE(cache_.Release(first));
  EXPECT_EQ(cache_.Count(), 1);
  EXPECT_TRUE(cache_.Release(first));
  EXPECT_EQ(cache_.Count(), 0);
  // The entry went with the second release, so this pointer is no longer one the cache holds and
  // has to be answered with false.
  EXPECT_FALSE(cache_.Release(first));
}

TEST_F(XinBitmapCacheTest, OtherLoadFlagsMakeAnotherEntry) {
  Write(dir_.filePath(QStringLiteral("current/a.bmp")), SmallBitmap('\x20'));
  XinCachedImage* plain = cache_.Load(QStringLiteral("a.bmp"), kXinCacheBitmap, 0, false);
  XinCachedImage* mapped = cache_.Load(QStringLiteral("a.bmp"), kXinCacheBitmap, kXinLoadMap3DColors, false);
  EXPECT_NE(plain, mapped);
  EXPECT_EQ(cache_.Count(), 2);
}

TEST_F(XinBitmapCacheTest, LocateTriesNameProgramThenCurrentFolder) {
  Write(dir_.filePath(QStringLiteral("program/b.bmp")), SmallBitmap('\x01'));
  Write(dir_.filePath(QStringLiteral("current/b.bmp")), SmallBitmap('\x02'));
  // Both folders hold the name, so the result shows that the program folder wins.
  EXPECT_EQ(cache_.Locate(QStringLiteral("b.bmp"), false, false), dir_.filePath(QStringLiteral("program/b.bmp")));
  EXPECT_TRUE(cache_.Locate(QStringLiteral("missing.bmp"), true, false).isEmpty());
}

TEST_F(XinBitmapCacheTest, SearchListFromTheLastEntryBelowTheAlternateFolder) {
  Write(dir_.filePath(QStringLiteral("alt/one/c.bmp")), SmallBitmap('\x01'));
  Write(dir_.filePath(QStringLiteral("alt/two/c.bmp")), SmallBitmap('\x02'));
  Write(dir_.filePath(QStringLiteral("current/three/d.bmp")), SmallBitmap('\x03'));
  cache_.SetAlternateFolder(dir_.filePath(QStringLiteral("alt")));
  // The blank, the closing backslash and the blank after it must all be trimmed for the second
  // entry to name the folder "two".
  cache_.SetSearchList(QStringLiteral("one; two\\ ;three"));
  // Both "one" and "two" hold c.bmp; getting the one from "two" shows that later entries are tried
  // first.
  EXPECT_EQ(cache_.Locate(QStringLiteral("c.bmp"), true, false), dir_.filePath(QStringLiteral("alt/two/c.bmp")));
  // Not found below the alternate folder: tried once more below the current one.
  EXPECT_EQ(cache_.Locate(QStringLiteral("d.bmp"), true, false),
            dir_.filePath(QStringLiteral("current/three/d.bmp")));
  // With the second argument false the search list is not used, and c.bmp lies only in its
  // folders.
  EXPECT_TRUE(cache_.Locate(QStringLiteral("c.bmp"), false, false).isEmpty());
}

TEST_F(XinBitmapCacheTest, AbsoluteSearchEntryIsUsedWithoutTheAlternateFolder) {
  Write(dir_.filePath(QStringLiteral("abs/e.bmp")), SmallBitmap('\x05'));
  cache_.SetAlternateFolder(dir_.filePath(QStringLiteral("alt")));
  cache_.SetSearchList(dir_.filePath(QStringLiteral("abs")));
  EXPECT_EQ(cache_.Locate(QStringLiteral("e.bmp"), true, false), dir_.filePath(QStringLiteral("abs/e.bmp")));
}

TEST_F(XinBitmapCacheTest, WindowsStyleNamesAreFoundWithoutRegardToCase) {
  Write(dir_.filePath(QStringLiteral("current/img/Combo2.bmp")), SmallBitmap('\x07'));
  // The result carries the spelling on disk, not the one asked for.
  EXPECT_EQ(cache_.Locate(QStringLiteral("IMG\\COMBO2.BMP"), false, false),
            dir_.filePath(QStringLiteral("current/img/Combo2.bmp")));
}

TEST_F(XinBitmapCacheTest, FilterRefusesTheFile) {
  Write(dir_.filePath(QStringLiteral("current/f.bmp")), SmallBitmap('\x01'));
  int64_t seen = 0;
  // The lambda captures nothing; its only way to report the size is the data pointer, which Load
  // passes through from its last argument.
  auto refuse = [](void* data, int64_t size) -> int32_t {
    *static_cast<int64_t*>(data) = size;
    return 0;
  };
  EXPECT_EQ(cache_.Load(QStringLiteral("f.bmp"), kXinCacheBitmap, 0, false, refuse, &seen), nullptr);
  // The filter sees the whole file, 102 bytes, not the 88 left without the file header.
  EXPECT_EQ(seen, SmallBitmap('\x01').size());
}

TEST_F(XinBitmapCacheTest, FileHookBytesComeFirstAndMayBeCompressed) {
  XinBitmapCache::SetFileHook([](const QString& name) -> std::optional<QByteArray> {
    if (name != QLatin1String("hooked.bmp"))
      return std::nullopt;
    const QByteArray packed = XinBitmapCompress(SmallBitmap('\x33'));
    // Offset 30 is the compression field (14 + 16). XinBitmapCompress may hand back its input
    // unchanged, so this makes sure that coded bytes really reach the cache.
    EXPECT_EQ(DibRead32(packed, 30), kDibCompressionProgram);
    return packed;
  });
  // No such file exists on disk; with the third argument true the hook's name itself is the
  // location.
  EXPECT_EQ(cache_.Locate(QStringLiteral("hooked.bmp"), false, true), QStringLiteral("hooked.bmp"));
  XinCachedImage* image = cache_.Load(QStringLiteral("hooked.bmp"), kXinCacheBitmap, 0, false);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(QColor(image->image.pixel(3, 3)), QColor(0x33, 0x33, 0x33));
}

TEST_F(XinBitmapCacheTest, BuiltInBitmapsNeedNoFile) {
  XinCachedImage* graying = cache_.Load(QStringLiteral("GRAYING_BMP"), kXinCacheBitmap, 0, false);
  ASSERT_NE(graying, nullptr);
  EXPECT_EQ(graying->image.size(), QSize(8, 8));
  EXPECT_NE(cache_.Load(QStringLiteral("combo.bmp"), kXinCacheBitmap, 0, false), nullptr);
}

// An icon file of `count` 16 x 16 24-bit images, each filled with its own grey.
QByteArray IconFile(uint16_t count) {
  QByteArray file(qsizetype(6 + 16 * count), '\0');
  DibWrite16(file, 2, 1);
  DibWrite16(file, 4, count);
  const uint32_t rowBytes = DibRowBytes(16, 1, 24);
  for (uint16_t index = 0; index < count; ++index) {
    // One image is 40 + 48 * 16 + 4 * 16 = 872 bytes. The fill also covers the mask rows, but
    // fills from 0x20 up to 0x26 leave the top bit clear, so pixel 0 is not masked out.
    QByteArray data(qsizetype(40 + rowBytes * 16 + 4 * 16), char(0x20 + index));
    data.replace(0, 40, QByteArray(40, '\0'));
    DibWrite32(data, 0, 40);
    DibWrite32(data, 4, 16);
    // An icon's header counts colour rows and mask rows together, so 16 becomes 32.
    DibWrite32(data, 8, 32);
    DibWrite16(data, 12, 1);
    DibWrite16(data, 14, 24);
    const qsizetype entry = 6 + 16 * index;
    file[entry] = 16, file[entry + 1] = 16;
    DibWrite32(file, entry + 8, uint32_t(data.size()));
    // The offset is the file's size before the data is appended: 6 + 16 * 7 = 118 for the first of
    // seven images.
    DibWrite32(file, entry + 12, uint32_t(file.size()));
    file += data;
  }
  return file;
}

TEST_F(XinBitmapCacheTest, AnIconFileOnDiskMayHoldMoreImagesThanOneInMemory) {
  XinTestApplication(); // the icon's pixmap needs the application
  const QByteArray seven = IconFile(7);
  Write(dir_.filePath(QStringLiteral("current/seven.ico")), seven);
  XinCachedImage* icon = cache_.Load(QStringLiteral("seven.ico"), kXinCacheIcon, 0, false);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->from_memory, 0);
  EXPECT_EQ(QColor(icon->icon.pixmap(16, 16).toImage().pixel(0, 0)), QColor(0x20, 0x20, 0x20));
  XinBitmapCache::SetFileHook([](const QString& name) -> std::optional<QByteArray> {
    return name == QLatin1String("hooked.ico") ? std::optional<QByteArray>(IconFile(7)) : std::nullopt;
  });
  // The same seven images are refused when they come from the hook. The new name keeps the entry
  // cached above from answering.
  EXPECT_EQ(cache_.Load(QStringLiteral("hooked.ico"), kXinCacheIcon, 0, false), nullptr);
}

TEST(XinIconTest, IconFileWithSevenImagesIsRefused) {
  QByteArray file(6 + 16 * 7, '\0');
  DibWrite16(file, 2, 1);
  DibWrite16(file, 4, 7);
  EXPECT_TRUE(XinIconImageFromFile(file, kXinMemoryIconImages).isNull());
}

TEST(XinIconTest, SixteenBySixteenImageIsChosen) {
  // Two images: 32 x 32 first, then 16 x 16; each a 24-bit DIB with its mask rows.
  auto dib = [](int size, char fill) {
    const uint32_t rowBytes = DibRowBytes(size, 1, 24);
    QByteArray data(qsizetype(40 + rowBytes * size + 4 * size), fill);
    data.replace(0, 40, QByteArray(40, '\0'));
    DibWrite32(data, 0, 40);
    DibWrite32(data, 4, uint32_t(size));
    DibWrite32(data, 8, uint32_t(size * 2));
    DibWrite16(data, 12, 1);
    DibWrite16(data, 14, 24);
    return data;
  };
  const QByteArray big = dib(32, '\x10'), small = dib(16, '\x60');
  QByteArray file(6 + 32, '\0');
  DibWrite16(file, 2, 1);
  DibWrite16(file, 4, 2);
  file[6] = 32, file[7] = 32;
  // Only the sizes are filled in; both offset words stay 0. The images follow the directory in
  // entry order, so the small one starts at 38 + 3240 = 3278.
  DibWrite32(file, 6 + 8, uint32_t(big.size()));
  file[22] = 16, file[23] = 16;
  DibWrite32(file, 22 + 8, uint32_t(small.size()));
  file += big + small;
  const QImage image = XinIconImageFromFile(file, kXinMemoryIconImages);
  ASSERT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0x60, 0x60, 0x60));
}

} // namespace
