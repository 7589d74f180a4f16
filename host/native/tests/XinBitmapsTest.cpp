/*
 * Checks bitmaps, icons, the palette, the clipboard and drag data with real files in a temporary
 * folder and the application's clipboard. The tests share one small picture, which goes out
 * through a call and is compared by pixels when it comes back. The bitmap cache and the clipboard
 * outlive a single test, so cache counts are compared with each other and not with fixed numbers.
 * What the clipboard hands out belongs to the caller: text is freed with XinMemoryFree, a picture
 * with XinBitmapDestroy.
 */
#include "host/native/XinBitmaps.h"

#include "host/bitmap/XinDib.h"
#include "host/native/XinApp.h"
#include "host/tests/XinTestHost.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class XinBitmapsTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinTestApplication();
    // A fatal failure in SetUp keeps the test body from running, so the tests can take the folder
    // and the picture as given.
    ASSERT_TRUE(folder_.isValid());
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(0x10, 0x20, 0x30));
    // Red at the top left and blue at the bottom right: rows in the wrong order or red and blue
    // exchanged would show in either pixel.
    image.setPixel(0, 0, qRgb(0xFF, 0, 0));
    image.setPixel(5, 3, qRgb(0, 0, 0xFF));
    ASSERT_TRUE(image.save(folder_.filePath("picture.png")));
    image_ = image;
  }
  QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }
  // The bytes are a temporary: constData() holds until the end of the call it is passed to and
  // must not be kept.
  QByteArray Local(const char* name) const { return Path(name).toLocal8Bit(); }

  QTemporaryDir folder_;
  QImage image_;
};

TEST_F(XinBitmapsTest, ABitmapLoadedTwiceIsOneHandleReleasedTwice) {
  XinBitmap* first = XinBitmapLoad(Local("picture.png").constData(), nullptr, 1, nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  XinBitmap* second = XinBitmapLoad(Local("picture.png").constData(), nullptr, 1, nullptr, nullptr);
  EXPECT_EQ(first, second);
  // Both loads share one cache entry. The first destroy leaves the count as it is and the image
  // readable; the second takes the entry out.
  const int32_t cached = XinBitmapCacheGet().Count();
  XinBitmapDestroy(first);
  EXPECT_EQ(XinBitmapCacheGet().Count(), cached);
  EXPECT_EQ(second->image.pixel(0, 0), qRgb(0xFF, 0, 0));
  XinBitmapDestroy(second);
  EXPECT_EQ(XinBitmapCacheGet().Count(), cached - 1);
  EXPECT_EQ(XinBitmapLoad(Local("missing.png").constData(), nullptr, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(XinBitmapLoad(nullptr, nullptr, 1, nullptr, nullptr), nullptr);
}

TEST_F(XinBitmapsTest, TheSearchFolderFindsAPlainName) {
  XinBitmap* bitmap = XinBitmapLoad("picture.png", folder_.path().toLocal8Bit().constData(), 1, nullptr, nullptr);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->image.size(), QSize(6, 4));
  XinBitmapDestroy(bitmap);
  // The cache is shared between tests, so its search list is reset before this test's folder goes
  // away.
  XinBitmapCacheGet().SetSearchList(QString());
}

TEST_F(XinBitmapsTest, DibFormGoesAndComesBack) {
  XinBitmap bitmap{image_, nullptr};
  int16_t width = 0, height = 0;
  // A 40-byte header and 4 rows of 20 bytes make 120.
  const int32_t size = XinBitmapDibSizeGet(&bitmap, &width, &height);
  EXPECT_EQ(width, 6);
  EXPECT_EQ(height, 4);
  EXPECT_EQ(size, 40 + 20 * 4); // rows of 18 bytes padded to 20
  // One byte too few, 119 of 120, and the write does nothing: the filler is still there
  // afterwards.
  std::vector<char> small(size_t(size - 1), 'x');
  XinBitmapDibWrite(&bitmap, size - 1, small.data());
  EXPECT_EQ(small[0], 'x');
  std::vector<char> dib(static_cast<size_t>(size));
  XinBitmapDibWrite(&bitmap, size, dib.data());
  XinBitmap* back = XinBitmapFromDib(0, dib.data());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->image.pixel(0, 0), qRgb(0xFF, 0, 0));
  EXPECT_EQ(back->image.pixel(5, 3), qRgb(0, 0, 0xFF));
  XinBitmapDestroy(back);
  // A null bitmap gives size 0 and also clears the width, which still held 6 from the call above.
  EXPECT_EQ(XinBitmapDibSizeGet(nullptr, &width, &height), 0);
  EXPECT_EQ(width, 0);
}

TEST_F(XinBitmapsTest, SaveWritesBmpItselfAndOtherFormatsThroughTheImageClass) {
  XinBitmap bitmap{image_, nullptr};
  ASSERT_TRUE(XinBitmapSave(&bitmap, Local("out.Bmp").constData(), 96));
  QFile file(Path("out.Bmp"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The file header's 14 bytes and the info header's 40 make 54, which the reads below rely on.
  // Offset 2 holds the file size, offset 10 the start of the pixels, and 14 + 24 the pixels per
  // metre across.
  ASSERT_GE(bytes.size(), 54);
  EXPECT_EQ(bytes.left(2), QByteArray("BM"));
  EXPECT_EQ(DibRead32(bytes, 2), uint32_t(bytes.size()));
  EXPECT_EQ(DibRead32(bytes, 10), 54u);
  EXPECT_EQ(DibRead32(bytes, 14 + 24), 3779u); // 96 x 39.3696, truncated
  const QImage read(Path("out.Bmp"), "BMP");
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.pixel(5, 3), qRgb(0, 0, 0xFF));
  ASSERT_TRUE(XinBitmapSave(&bitmap, Local("out.png").constData(), 0));
  EXPECT_EQ(QImage(Path("out.png")).pixel(0, 0), qRgb(0xFF, 0, 0));
  EXPECT_FALSE(XinBitmapSave(&bitmap, Local("no/such/folder/out.bmp").constData(), 0));
  EXPECT_FALSE(XinBitmapSave(nullptr, Local("x.bmp").constData(), 0));
}

// The device can be opened, but writing to it fails for lack of space. As file output is buffered,
// the failure may first show when the buffer is flushed, so an answer based on the open alone
// would be wrong.
TEST_F(XinBitmapsTest, ABmpThatCannotBeWrittenWholeIsNotSaved) {
  // A device that takes no bytes: the file opens, but the bitmap never reaches it.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), Path("full.bmp")));
  XinBitmap bitmap{image_, nullptr};
  EXPECT_FALSE(XinBitmapSave(&bitmap, Local("full.bmp").constData(), 0));
}

TEST_F(XinBitmapsTest, PaletteComesFromTheColourTable) {
  QImage indexed(4, 4, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(1, 2, 3), qRgb(0xFF, 0x80, 0x00)});
  indexed.fill(1);
  ASSERT_TRUE(indexed.save(Path("palette.bmp"), "BMP"));
  XinAppPaletteLoad(Local("palette.bmp").constData());
  // At least two and not exactly two, because an 8-bit BMP may carry a longer colour table than
  // the image was given.
  ASSERT_GE(XinAppPaletteGet().size(), 2u);
  EXPECT_EQ(XinAppPaletteGet()[0], QColor(1, 2, 3));
  EXPECT_EQ(XinAppPaletteGet()[1], QColor(0xFF, 0x80, 0x00));
}

TEST_F(XinBitmapsTest, IconsLoadThroughTheCacheAndBecomeTheDefaultWindowIcon) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(qRgb(0, 0x80, 0));
  ASSERT_TRUE(icon.save(Path("app.ico"), "ICO"));
  XinIcon* first = XinIconLoad(Local("app.ico").constData());
  ASSERT_NE(first, nullptr);
  // The same path gives the same pointer, so callers share one icon.
  EXPECT_EQ(XinIconLoad(Local("app.ico").constData()), first);
  XinAppIconSet(Local("app.ico").constData());
  EXPECT_EQ(XinAppIconGet().pixmap(16, 16).toImage().pixel(8, 8), qRgb(0, 0x80, 0));
  EXPECT_EQ(XinIconLoad(Local("none.ico").constData()), nullptr);
}

TEST_F(XinBitmapsTest, TextGoesOnTheClipboardWithItsNul) {
  // The size 3 leaves the NUL out and the block still gets it, four bytes in all. The size 4
  // further down counts the NUL already and no second one is added.
  XinClipboardPut(0, 3, "abc");
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->data(QLatin1String(kXinTextBlockMime)), QByteArray("abc", 4));
  EXPECT_EQ(mime->text(), QLatin1String("abc"));
  XinClipboardPut(0, 4, "abc");
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QLatin1String(kXinTextBlockMime)), QByteArray("abc", 4));
  ASSERT_TRUE(XinClipboardFormatAvailable(0));
  // Starts at -1 so that a call that leaves the size alone is noticed. The size given back, 3,
  // does not count the NUL.
  int32_t size = -1;
  char* text = static_cast<char*>(XinClipboardGet(0, &size, nullptr, 0));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(size, 3);
  XinMemoryFree(text);
  // Another program's text arrives as Windows-1252 bytes.
  QGuiApplication::clipboard()->setText(QStringLiteral("caf\u00e9 \u2022"));
  // U+00E9 becomes the byte E9 and the bullet U+2022 the byte 95, which Latin-1 could not give.
  text = static_cast<char*>(XinClipboardGet(0, &size, nullptr, 0));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "caf\xE9 \x95");
  XinMemoryFree(text);
  // A size of zero puts nothing and the earlier text is gone too, so the read gives null and size
  // 0.
  XinClipboardPut(0, 0, "abc");
  EXPECT_FALSE(XinClipboardFormatAvailable(0));
  EXPECT_EQ(XinClipboardGet(0, &size, nullptr, 0), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(XinClipboardFormatAvailable(7));
}

TEST_F(XinBitmapsTest, PicturesPassTheCheckCallback) {
  XinBitmap bitmap{image_, nullptr};
  XinClipboardPut(1, 1, &bitmap);
  ASSERT_TRUE(XinClipboardFormatAvailable(1));
  static int32_t asked = 0;
  // It accepts when data is 7, the last argument of XinClipboardGet, and refuses otherwise. The
  // callback is a plain function pointer, so the lambda captures nothing and asked has to be
  // static.
  auto refuse = [](const XinClipboardCheckRecord* record) -> int16_t {
    asked = record->image_size;
    return record->data == 7 ? 1 : 0;
  };
  int32_t size = 0;
  EXPECT_EQ(XinClipboardGet(1, &size, refuse, 1), nullptr);
  // The size reported to the callback is that of the pixels alone: 4 rows of 20 bytes, without the
  // 40-byte header.
  EXPECT_EQ(asked, 80);
  auto* back = static_cast<XinBitmap*>(XinClipboardGet(1, &size, refuse, 7));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->image.pixel(5, 3), qRgb(0, 0, 0xFF));
  XinBitmapDestroy(back);
}

TEST_F(XinBitmapsTest, ThePrivateFormatIsReportedButNeverHandedOut) {
  auto* mime = new QMimeData;
  // A four-byte size, low byte first, and then the data. The length 6 is passed because the zero
  // bytes would end a plain string early.
  mime->setData(QLatin1String(kXinPrivateFormatMime), QByteArray("\x02\0\0\0hi", 6));
  // The clipboard takes ownership of the mime data, so it is not deleted here, unlike the drag
  // data in the next test.
  QGuiApplication::clipboard()->setMimeData(mime);
  EXPECT_TRUE(XinClipboardFormatAvailable(2));
  int32_t size = -1;
  EXPECT_EQ(XinClipboardGet(2, &size, nullptr, 0), nullptr);
  EXPECT_EQ(size, 0);
  // Putting the private format puts nothing: the clipboard is emptied.
  XinClipboardPut(2, 2, "hi");
  EXPECT_FALSE(XinClipboardFormatAvailable(2));
}

TEST_F(XinBitmapsTest, DragsOfferTheSizedPrivateBlockAndTheText) {
  EXPECT_FALSE(XinDragStart(nullptr, 0, nullptr, 0));
  EXPECT_FALSE(XinDragStart("x", 0, "y", 0));
  QMimeData* mime = XinDragDataMake("data", 4, "text", 4);
  ASSERT_NE(mime, nullptr);
  // The size 4 in four bytes, then the four data bytes: 8 in all.
  EXPECT_EQ(mime->data(QLatin1String(kXinPrivateFormatMime)), QByteArray("\x04\0\0\0data", 8));
  EXPECT_EQ(mime->text(), QLatin1String("text"));
  delete mime;
  mime = XinDragDataMake(nullptr, 0, "only", 4);
  ASSERT_NE(mime, nullptr);
  // Without private data the format is left out altogether; there is no block of size zero.
  EXPECT_FALSE(mime->hasFormat(QLatin1String(kXinPrivateFormatMime)));
  delete mime;
}

} // namespace
