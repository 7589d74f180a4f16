/*
 * Checks how bitmap records are counted, placed, tiled, stretched and clipped, by drawing them and
 * reading the pixels back. The fixture writes a small image file and opens a 60 x 40 window; a
 * test makes a record from the file, sets its placement fields and draws it into a rectangle. The
 * one odd pixel in the image's corner marks where a drawn copy begins, so finding or counting that
 * colour shows where the copies lie. Records belong to the test that made them: the fixture cleans
 * up just the window and the folder.
 */
#include "xi/XiBitmap.h"

#include "host/frame/XIDC.h"
#include "host/native/XinBitmapWindow.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinWindowRecord.h"
#include "xi/tests/XiTestApplication.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The three colours carry full alpha because At() sets it in every pixel it returns.
constexpr QRgb kCorner = 0xFFFF0000; // the bitmap's top-left pixel
constexpr QRgb kBody = 0xFF0000FF;
constexpr QRgb kBackground = 0xFF00FF00;

//! A bitmap window to draw into and a 10 x 10 bitmap file with a red top-left pixel.
class XiBitmapTest : public ::testing::Test {
protected:
  void SetUp() override {
    XiTestApplication();
    ASSERT_TRUE(folder_.isValid());
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(kBody);
    image.setPixel(0, 0, kCorner);
    // PNG is lossless, so the single corner pixel keeps its exact colour. A format that blends
    // neighbours would break the comparisons with kCorner.
    ASSERT_TRUE(image.save(folder_.filePath(QStringLiteral("tile.png"))));
    window_ = XinBitmapWindowCreate(60, 40);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    XinBitmapWindowDestroy(window_);
    QCoreApplication::sendPostedEvents();
  }
  XI_BITMAP* Make(int32_t mode) {
    // Held in a variable so that the path bytes stay alive during the call below.
    const QByteArray folder = folder_.path().toLocal8Bit();
    return xi_bitmap_create("tile.png", folder.constData(), mode, 1);
  }
  QRgb At(int x, int y) const { return window_->bitmap->image.pixel(x, y) | 0xFF000000; }
  // Scans the whole window, not just the drawn rectangle, so a match also proves that nothing was
  // painted outside it.
  int Count(QRgb colour) const {
    int count = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x)
        count += At(x, y) == colour;
    return count;
  }

  QTemporaryDir folder_;
  XinWindow* window_ = nullptr;
};

TEST_F(XiBitmapTest, TwoCopiesNeedThreeDestroys) {
  XI_BITMAP* bitmap = Make(XI_BITMAP_NORMAL);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->transparent_color, -1);
  EXPECT_EQ(bitmap->ref_count, 1);
  // A copy is the same record with one more use. The count goes 1, 2, 3 with the two copies and
  // back to 1 after two destroys, which is why the record can still be read before the third.
  EXPECT_EQ(xi_bitmap_copy(bitmap), bitmap);
  xi_bitmap_copy(bitmap);
  xi_bitmap_destroy(bitmap);
  xi_bitmap_destroy(bitmap);
  EXPECT_EQ(bitmap->ref_count, 1);
  // Taken just before the last destroy and compared as a difference, so other entries in the cache
  // do not matter.
  const int32_t cached = XinBitmapCacheGet().Count();
  xi_bitmap_destroy(bitmap);
  EXPECT_EQ(XinBitmapCacheGet().Count(), cached - 1);
  EXPECT_EQ(xi_bitmap_copy(nullptr), nullptr);
  xi_bitmap_destroy(nullptr);
}

TEST_F(XiBitmapTest, ANameThatCannotBeLoadedGivesNoRecord) {
  EXPECT_EQ(xi_bitmap_create("missing.png", nullptr, XI_BITMAP_NORMAL, 1), nullptr);
  // A null name is no failure: it gives a record without a native bitmap, whereas a file that
  // cannot be loaded gives no record at all.
  XI_BITMAP* none = xi_bitmap_create(nullptr, nullptr, XI_BITMAP_TILE, 0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->bitmap, nullptr);
  xi_bitmap_destroy(none);
}

TEST_F(XiBitmapTest, WithoutANativeBitmapOnlyTheBackgroundIsFilled) {
  XI_BITMAP* none = xi_bitmap_create(nullptr, nullptr, XI_BITMAP_TILE, 0);
  none->background_color = 0x00FF00;
  // Top 5, left 5, bottom 25, right 45: 20 rows of 40 pixels, 800 in all.
  const XinRect rect{5, 5, 25, 45};
  xi_bitmap_draw(none, window_, &rect, nullptr, 0);
  EXPECT_EQ(Count(kBackground), 20 * 40);
  xi_bitmap_destroy(none);
}

TEST_F(XiBitmapTest, ACentredBitmapLargerThanItsRectangleIsCutAtRightAndBottom) {
  XI_BITMAP* bitmap = Make(XI_BITMAP_NORMAL);
  bitmap->hcenter = bitmap->vcenter = 1;
  bitmap->background_color = 0x00FF00;
  const XinRect rect{0, 0, 6, 6};
  xi_bitmap_draw(bitmap, window_, &rect, nullptr, 0);
  // Offsets (6 - 10) / 2 = -2: the bitmap starts two pixels above and left, and ends at the rectangle.
  EXPECT_EQ(At(0, 0), kBody);
  // With the offset of -2, window pixel (5, 5) shows bitmap pixel (7, 7), and (0, 0) shows (2, 2).
  // The red corner falls outside, so both are in the body colour.
  EXPECT_EQ(At(5, 5), kBody);
  EXPECT_NE(At(6, 0), kBody);
  EXPECT_NE(At(0, 6), kBody);
  xi_bitmap_destroy(bitmap);
}

TEST_F(XiBitmapTest, APlacedBitmapGetsTheBandsAroundItFilled) {
  XI_BITMAP* bitmap = Make(XI_BITMAP_NORMAL);
  bitmap->hoffset = 4;
  bitmap->voffset = 3;
  bitmap->background_color = 0x00FF00;
  const XinRect rect{0, 0, 20, 30};
  xi_bitmap_draw(bitmap, window_, &rect, nullptr, 0);
  EXPECT_EQ(At(4, 3), kCorner);
  // The bitmap covers columns 4 to 13 and rows 3 to 12. The background gets the other 600 - 100 =
  // 500 pixels, with no gap and no overlap.
  EXPECT_EQ(Count(kBackground), 20 * 30 - 100);
  xi_bitmap_destroy(bitmap);
  // Without fill only the bitmap is drawn.
  bitmap = Make(XI_BITMAP_NO_FILL);
  const XinRect other{0, 40, 20, 60};
  xi_bitmap_draw(bitmap, window_, &other, nullptr, 0);
  EXPECT_EQ(At(40, 0), kCorner);
  // Inside the rectangle but past the bitmap, which ends at column 49 and row 9, so the window's
  // white remains.
  EXPECT_EQ(At(55, 15), 0xFFFFFFFF);
  xi_bitmap_destroy(bitmap);
}

TEST_F(XiBitmapTest, TilingCutsTheLastColumnAndRow) {
  XI_BITMAP* bitmap = Make(XI_BITMAP_TILE);
  const XinRect rect{0, 0, 15, 25};
  xi_bitmap_draw(bitmap, window_, &rect, nullptr, 0);
  // Six tiles: three across (the last 5 wide) and two down (the second 5 high).
  EXPECT_EQ(Count(kCorner), 6);
  for (const QPoint corner : {QPoint(0, 0), QPoint(10, 0), QPoint(20, 0), QPoint(0, 10), QPoint(10, 10), QPoint(20, 10)})
    EXPECT_EQ(At(corner.x(), corner.y()), kCorner);
  // Column 25 and row 15 are the first ones outside, since right and bottom are excluded.
  EXPECT_EQ(At(25, 0), 0xFFFFFFFF);
  EXPECT_EQ(At(0, 15), 0xFFFFFFFF);
  xi_bitmap_destroy(bitmap);
}

TEST_F(XiBitmapTest, TilesOutsideTheClipAreSkipped) {
  XI_BITMAP* bitmap = Make(XI_BITMAP_TILE);
  // The clip is 15 wide and 10 high. The tile at column 10 overlaps it only in part and must still
  // be drawn; the tile at column 20 and the row of tiles at 10 do not touch it.
  const XinRect rect{0, 0, 30, 30}, clip{0, 0, 10, 15};
  xi_bitmap_draw(bitmap, window_, &rect, &clip, 0);
  EXPECT_EQ(At(0, 0), kCorner);
  EXPECT_EQ(At(10, 0), kCorner);
  EXPECT_EQ(At(20, 0), 0xFFFFFFFF);
  EXPECT_EQ(At(0, 10), 0xFFFFFFFF);
  xi_bitmap_destroy(bitmap);
}

TEST_F(XiBitmapTest, StretchingFillsTheRectangle) {
  XI_BITMAP* bitmap = Make(XI_BITMAP_RESIZE);
  const XinRect rect{0, 0, 40, 60};
  xi_bitmap_draw(bitmap, window_, &rect, nullptr, 0);
  // Each bitmap pixel becomes 6 wide and 4 high, so (5, 3) is the last window pixel of the red
  // corner.
  EXPECT_EQ(At(5, 3), kCorner);
  EXPECT_EQ(At(59, 39), kBody);
  int16_t width = 0, height = 0;
  // Still reports the image's own size after it was drawn stretched.
  xi_bitmap_size_get(bitmap, &width, &height);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 10);
  xi_bitmap_destroy(bitmap);
}

} // namespace

namespace {

TEST_F(XiBitmapTest, StretchedAndCentredBitmapsDependOnTheWindowSize) {
  EXPECT_FALSE(xi_bitmap_depends_on_size(nullptr));
  XI_BITMAP* stretched = Make(XI_BITMAP_RESIZE);
  XI_BITMAP* placed = Make(XI_BITMAP_NORMAL);
  XI_BITMAP* tiled = Make(XI_BITMAP_TILE);
  ASSERT_NE(stretched, nullptr);
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(tiled, nullptr);
  EXPECT_TRUE(xi_bitmap_depends_on_size(stretched));
  EXPECT_FALSE(xi_bitmap_depends_on_size(placed));
  // The same record changes its answer: with fixed offsets it is independent of the size, with
  // centring it is not. A tiled record ignores the centring flag.
  placed->vcenter = 1;
  EXPECT_TRUE(xi_bitmap_depends_on_size(placed));
  tiled->hcenter = 1;
  EXPECT_FALSE(xi_bitmap_depends_on_size(tiled));
  XI_BITMAP* empty = xi_bitmap_create(nullptr, nullptr, XI_BITMAP_RESIZE, 0);
  EXPECT_FALSE(xi_bitmap_depends_on_size(empty)); // no image
  for (XI_BITMAP* bitmap : {stretched, placed, tiled, empty})
    xi_bitmap_destroy(bitmap);
}

} // namespace
