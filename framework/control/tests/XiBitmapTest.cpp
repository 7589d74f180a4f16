// Framework bitmaps over a record of the interface layer: the settings that
// reach the record, and the record held until its last holder goes.
#include "framework/control/XiBitmap.h"

#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiBitmap.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(XiBitmapTest, AModelThatTheRecordDoesNotKnowIsKeptHereAndZeroThere) {
  XI_BITMAP* record = xi_bitmap_create(nullptr, nullptr, 1, 1);
  ASSERT_NE(record, nullptr);
  const XiBitmap bitmap(new XiBitmapImp(record));
  xi_bitmap_destroy(record);
  bitmap->SetMode(7);
  EXPECT_EQ(bitmap->GetMode(), 7);
  EXPECT_EQ(record->mode, 0);
  bitmap->SetMode(2);
  EXPECT_EQ(record->mode, 2);
  bitmap->SetOffsetH(3);
  bitmap->SetCenterV(true);
  bitmap->SetTransparentColor(XiColor(0x00FF00FFu));
  EXPECT_EQ(record->hoffset, 3);
  EXPECT_EQ(record->vcenter, 1);
  EXPECT_EQ(record->transparent_color, 0x00FF00FF);
}

TEST(XiBitmapTest, TwoObjectsOverOneRecordHoldItUntilBothGo) {
  XI_BITMAP* record = xi_bitmap_create(nullptr, nullptr, 0, 1);
  ASSERT_NE(record, nullptr);
  {
    const XiBitmap first(new XiBitmapImp(record));
    {
      const XiBitmap second(new XiBitmapImp(record));
      EXPECT_EQ(record->ref_count, 3);
    }
    EXPECT_EQ(record->ref_count, 2);
  }
  EXPECT_EQ(record->ref_count, 1);
  xi_bitmap_destroy(record);
}

TEST(XiBitmapTest, WithoutARecordTheSettingsAnswerThemselves) {
  const XiBitmap bitmap(new XiBitmapImp(XiString("name"), XiString("file"), 1));
  EXPECT_EQ(bitmap->GetBackgroundColor().Value(), 0u);
  bitmap->SetBackgroundColor(XiColor(0x00ABCDEFu));
  EXPECT_EQ(bitmap->GetBackgroundColor().Value(), 0x00ABCDEFu);
  EXPECT_EQ(bitmap->GetWidth(), 0);
  EXPECT_EQ(bitmap->GetXiBitmap(), nullptr);
}

// Only a stretched bitmap or a placed one that is centred is drawn anew when
// the window changes its size; a tiled one starts at the top-left corner.
TEST(XiBitmapTest, TheDrawingDependsOnTheWindowSizeWhenStretchedOrCentred) {
  XiFrameworkTestApplication();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("back.png"))));
  const QByteArray path = folder.path().toLocal8Bit();
  const struct {
    int32_t mode;
    bool centred;
    bool depends;
  } cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {2, false, false}, {2, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode * 10 + (c.centred ? 1 : 0));
    XI_BITMAP* record = xi_bitmap_create("back.png", path.constData(), c.mode, 1);
    ASSERT_NE(record, nullptr);
    const XiBitmap bitmap(new XiBitmapImp(record));
    xi_bitmap_destroy(record);
    bitmap->SetMode(c.mode);
    bitmap->SetCenterH(c.centred);
    EXPECT_EQ(bitmap->DependsOnWindowSize(), c.depends);
  }
  EXPECT_FALSE(XiBitmapImp(XiString("back"), XiString("back.png"), 1).DependsOnWindowSize()); // no record
}

} // namespace
