#include "xi/lm/LmDraw.h"

#include "host/native/XinBitmapWindow.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiBitmap.h"
#include "xi/XiFont.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmRecord.h"
#include "xi/tests/XiTestApplication.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int32_t kEmpty = 0x00FF00;

//! A list manager drawing into a white bitmap window of 200 x 120.
class LmDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    XiTestApplication();
    xi_pref_defaults_restore();
    window_ = XinBitmapWindowCreate(200, 120);
    parent_ = XiTreeAlloc(8, nullptr);
    setup_.top = 4;
    setup_.left = 4;
    setup_.height = 100;
    setup_.fixed_height = 1;
    setup_.attrib = 0x41;
    setup_.colors[6] = kEmpty;
    setup_.colors[7] = 0x0000FF;
    XiFont::Get(&setup_.font, 3, 9, 0, 0, 0);
  }
  void TearDown() override {
    lm_delete(lm_);
    XiTreeFree(parent_);
    XinBitmapWindowDestroy(window_);
  }
  void Make() { lm_ = lm_create(window_, &setup_, parent_); }
  //! A column of the width and heading at the position, with the fields the tests do not vary.
  static LM_COLUMN_SETUP Column(int16_t width, const char* heading, int16_t position = 0) {
    LM_COLUMN_SETUP column{};
    column.width = width;
    column.buffer_size = 8;
    column.heading = heading;
    column.position = position;
    return column;
  }
  QRgb At(int x, int y) const { return window_->bitmap->image.pixel(x, y) & 0xFFFFFF; }
  bool InkIn(int left, int top, int right, int bottom, QRgb background) const {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) != background)
          return true;
    return false;
  }

  XinWindow* window_ = nullptr;
  void* parent_ = nullptr;
  LM_SETUP setup_{};
  LM_RECORD* lm_ = nullptr;
};

TEST_F(LmDrawTest, AListWithoutColumnsShowsItsFrameAndAnEmptyHeadingBand) {
  setup_.pixel_width = 100; // as wide as its visible part: a list of no columns is otherwise 4 pixels wide
  Make();
  lm_paint(lm_, 0);
  EXPECT_EQ(At(lm_->left, lm_->top), 0x000000u);     // the frame
  EXPECT_EQ(At(lm_->left + 1, lm_->top + 1), 0x000000u);
  EXPECT_EQ(At(lm_->left + 50, lm_->top + 3), uint32_t(kEmpty)); // the heading band
}

TEST_F(LmDrawTest, AHeadingOfTwoLinesIsDrawnAsACentredBlock) {
  setup_.min_heading_height = 40;
  Make();
  LM_COLUMN_SETUP column = Column(80, "Top\nBottom");
  lm_create_column(lm_, &column);
  lm_paint(lm_, 0);
  const QRgb face = QRgb(xi_get_pref(XI_PREF_COLOR_CTRL)) & 0xFFFFFF;
  const int32_t middle = (lm_->top + 2 + lm_->heading_bottom) / 2;
  const int32_t left = lm_->left + lm_->columns[0]->x + 1, right = left + 70;
  EXPECT_TRUE(InkIn(left, lm_->top + 3, right, middle, face));
  EXPECT_TRUE(InkIn(left, middle, right, lm_->heading_bottom - 1, face));
  // Two separators after the last column.
  const int32_t edge = lm_->left + lm_->columns[0]->x + 80;
  EXPECT_EQ(At(edge, middle), 0x0000FFu);
  EXPECT_EQ(At(edge + 1, middle), 0x0000FFu);
}

// A heading stands on the button face only when its column has the enabled bit: a column of no
// attributes, or only visible, shows its heading in the disabled colours.
TEST_F(LmDrawTest, OnlyAColumnWithItsEnabledBitHasAnEnabledHeading) {
  constexpr int32_t kDisabledBack = 0x123456;
  struct {
    int32_t attrib;
    bool enabled;
  } const cases[] = {{0, false}, {0x40, false}, {0x01, true}, {0x41, true}};
  const QRgb face = QRgb(xi_get_pref(XI_PREF_COLOR_CTRL)) & 0xFFFFFF;
  for (const auto& c : cases) {
    lm_delete(lm_);
    Make();
    lm_->colors[3] = kDisabledBack;
    LM_COLUMN_SETUP column = Column(60, "A");
    column.attrib = c.attrib;
    lm_create_column(lm_, &column);
    lm_paint(lm_, 0);
    const int32_t h = lm_->left + lm_->columns[0]->x + 50, v = (lm_->top + 2 + lm_->heading_bottom) / 2;
    EXPECT_EQ(At(h, v), c.enabled ? face : QRgb(kDisabledBack)) << "attributes " << c.attrib;
  }
}

TEST_F(LmDrawTest, AScrollingListFillsTheSpaceRightOfItsLastColumn) {
  setup_.pixel_width = 150;
  Make();
  LM_COLUMN_SETUP column = Column(40, "A");
  lm_create_column(lm_, &column);
  lm_paint(lm_, 0);
  EXPECT_EQ(At(lm_->left + 120, lm_->top + 20), uint32_t(kEmpty));
  EXPECT_EQ(At(lm_->left + 120, lm_->rows_area_bottom - 3), uint32_t(kEmpty));
}

TEST_F(LmDrawTest, AColumnCutAtTheVisibleRightDrawsNoHeadingRightOfTheList) {
  setup_.pixel_width = 100;
  Make();
  LM_COLUMN_SETUP first = Column(60, "A"), second = Column(60, "B", 1);
  lm_create_column(lm_, &first);
  lm_create_column(lm_, &second); // it ends at 2 + 60 + 5 + 60, past the visible 100
  ASSERT_EQ(lm_->last_visible_column, 0);
  lm_paint(lm_, 0);
  const int32_t frame = lm_->left + 4 + lm_->pixel_width; // right of the frame's outer line
  EXPECT_FALSE(InkIn(frame, 0, 200, lm_->heading_bottom + 1, 0xFFFFFF))
      << "the heading of the cut column (its separator) is drawn beyond the list";
  EXPECT_EQ(At(lm_->visible_right, lm_->top + 4), 0x000000u) << "the frame stays";
}

constexpr QRgb kPicture = 0xC01020;
constexpr int32_t kHeadingWidth = 120;

//! A heading's contents by its layout: where its picture sits and where its text is written.
struct HeadingCase {
  const char* name;
  int16_t layout;
  bool bitmap;          //!< a 10 x 8 bitmap, else a 32 x 32 icon
  int32_t attrib;       //!< column attributes (0x01 enabled, 0x11 enabled and right-justified)
  int16_t centred;      //!< the column centres its heading
  int32_t picture_h;    //!< the picture's left relative to the heading's left
  int32_t picture_v;    //!< and its top relative to the heading's top
  int32_t text_from, text_to; //!< where the text's ink must lie, relative to the heading's left (equal: no text)
};

class LmHeadingCases : public LmDrawTest, public ::testing::WithParamInterface<HeadingCase> {
protected:
  void TearDown() override {
    LmDrawTest::TearDown();
    xi_bitmap_destroy(bitmap_);
  }
  XI_BITMAP* Bitmap() {
    bitmap_ = xi_bitmap_create(nullptr, nullptr, XI_BITMAP_NO_FILL, 0);
    bitmap_->bitmap = new XinBitmap{};
    bitmap_->bitmap->image = QImage(10, 8, QImage::Format_RGB32);
    bitmap_->bitmap->image.fill(QColor::fromRgb(kPicture));
    return bitmap_;
  }
  //! The program's icon (resource 128) becomes a 32 x 32 square of the picture colour.
  void Icon() {
    ASSERT_TRUE(folder_.isValid());
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor::fromRgb(kPicture));
    const QString path = folder_.filePath(QStringLiteral("heading.ico"));
    ASSERT_TRUE(icon.save(path, "ICO"));
    XinAppIconSet(path.toLocal8Bit().constData());
  }

  XI_BITMAP* bitmap_ = nullptr;
  QTemporaryDir folder_;
};

TEST_P(LmHeadingCases, TheLayoutPlacesThePictureAndTheText) {
  const HeadingCase& c = GetParam();
  setup_.min_heading_height = 40;
  Make();
  LM_COLUMN_SETUP column{};
  column.width = kHeadingWidth;
  column.buffer_size = 8;
  column.heading = "Abc";
  column.attrib = c.attrib;
  column.heading_layout = c.layout;
  column.center_heading = c.centred;
  column.icon_left = 50;
  column.icon_top = 3;
  if (c.bitmap)
    column.bitmap = Bitmap();
  else if (c.picture_h >= 0) {
    Icon();
    column.icon_rid = 128;
  }
  lm_create_column(lm_, &column);
  lm_paint(lm_, 0);
  const int32_t left = lm_->left + lm_->columns[0]->x, top = lm_->top + 2, bottom = lm_->heading_bottom;
  const QRgb face = QRgb(xi_get_pref(XI_PREF_COLOR_CTRL)) & 0xFFFFFF;
  const int32_t width = c.bitmap ? 10 : 32, height = c.bitmap ? 8 : 32;
  if (c.picture_h >= 0) {
    EXPECT_EQ(At(left + c.picture_h + 1, top + c.picture_v + 1), kPicture);
    EXPECT_EQ(At(left + c.picture_h + width - 1, top + c.picture_v + height - 1), kPicture);
    EXPECT_NE(At(left + c.picture_h - 1, top + c.picture_v + 1), kPicture) << "the picture starts where placed";
  }
  // The text's ink lies in its range and nowhere else in the heading outside the picture.
  auto inkOutsidePicture = [&](int32_t from, int32_t to) {
    for (int32_t y = top + 1; y < bottom - 1; ++y)
      for (int32_t x = left + from; x < left + to; ++x) {
        const bool inPicture = c.picture_h >= 0 && x >= left + c.picture_h && x < left + c.picture_h + width &&
                               y >= top + c.picture_v && y < top + c.picture_v + height;
        if (!inPicture && At(x, y) != face)
          return true;
      }
    return false;
  };
  if (c.text_from < c.text_to) {
    EXPECT_TRUE(inkOutsidePicture(c.text_from, c.text_to));
  }
  EXPECT_FALSE(inkOutsidePicture(1, c.text_from)) << "ink before the text's range";
  EXPECT_FALSE(inkOutsidePicture(std::max(c.text_from, c.text_to), kHeadingWidth - 1)) << "ink after it";
}

const HeadingCase kHeadings[] = {
    {"TextOnly", 0, false, 0x01, 0, -1, 0, 1, 40},
    {"RightJustifiedText", 0, false, 0x11, 0, -1, 0, 70, kHeadingWidth - 1},
    {"CentredText", 0, false, 0x11, 1, -1, 0, 35, 85},
    {"BitmapAtTheOffsetsWithoutText", 0, true, 0x01, 0, 50, 3, 1, 1},
    {"BitmapAtTheOffsetsAndText", 3, true, 0x01, 0, 50, 3, 1, 40},
    {"BitmapAtTheLeftEndTextAfterIt", 1, true, 0x01, 0, 0, 0, 10, 50},
    {"BitmapAtTheRightEndTextBeforeIt", 2, true, 0x11, 0, kHeadingWidth - 10, 0, 60, kHeadingWidth - 10},
    {"IconAtTheRightEndTakes32Pixels", 2, false, 0x11, 0, kHeadingWidth - 32, 0, 40, kHeadingWidth - 32},
    {"IconAtTheOffsets", 0, false, 0x01, 0, 50, 3, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Layouts, LmHeadingCases, ::testing::ValuesIn(kHeadings),
                         [](const auto& info) { return std::string(info.param.name); });

//! A heading drawn by its column's 3-D look, selected or not: which edges are lit.
struct HeadingLookCase {
  const char* name;
  int16_t look;
  bool selected;
  bool lit_top_left; //!< the light bevel at the top and left, the shadow at the bottom and right
};

class LmHeadingLookCases : public LmDrawTest, public ::testing::WithParamInterface<HeadingLookCase> {};

TEST_P(LmHeadingLookCases, A3DHeadingIsBevelledByTheColumnsLookAndFlippedWhenSelected) {
  const HeadingLookCase& c = GetParam();
  setup_.min_heading_height = 30;
  Make();
  LM_COLUMN_SETUP column{};
  column.width = 80;
  column.buffer_size = 8;
  column.heading = "";
  column.attrib = c.selected ? 0x1001 : 0x01;
  column.cell_look = c.look;
  lm_create_column(lm_, &column);
  lm_paint(lm_, 0);
  const int32_t left = lm_->left + lm_->columns[0]->x, top = lm_->top + 2;
  const int32_t right = left + 80, bottom = lm_->heading_bottom;
  const QRgb light = QRgb(xi_get_pref(XI_PREF_COLOR_LIGHT)) & 0xFFFFFF;
  const QRgb dark = QRgb(xi_get_pref(XI_PREF_COLOR_DARK)) & 0xFFFFFF;
  const int32_t middle = (top + bottom) / 2;
  EXPECT_EQ(At(left, middle), c.lit_top_left ? light : dark);
  EXPECT_EQ(At(left + 20, top), c.lit_top_left ? light : dark);
  EXPECT_EQ(At(right - 1, middle), c.lit_top_left ? dark : light);
  EXPECT_EQ(At(left + 20, bottom - 1), c.lit_top_left ? dark : light);
}

const HeadingLookCase kHeadingLooks[] = {
    {"Raised", 1, false, true},
    {"Sunk", 2, false, false},
    {"RaisedSelected", 1, true, false},
    {"SunkSelected", 2, true, true},
};
INSTANTIATE_TEST_SUITE_P(HeadingLooks, LmHeadingLookCases, ::testing::ValuesIn(kHeadingLooks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmDrawTest, AFlatSelectedHeadingIsFilledWithItsTextColour) {
  Make();
  lm_->colors[0] = 0x402000;
  LM_COLUMN_SETUP column{};
  column.width = 80;
  column.buffer_size = 8;
  column.heading = "";
  column.attrib = 0x1001;
  lm_create_column(lm_, &column);
  lm_paint(lm_, 0);
  EXPECT_EQ(At(lm_->left + lm_->columns[0]->x + 1, (lm_->top + 2 + lm_->heading_bottom) / 2), 0x402000u);
}

// The first and last pixel rows in the rectangle that differ from the background; {-1, -1} without ink.
std::pair<int, int> HeadingInkRows(const QImage& image, int left, int top, int right, int bottom, QRgb background) {
  std::pair<int, int> rows{-1, -1};
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != background) {
        if (rows.first < 0)
          rows.first = y;
        rows.second = y;
        break;
      }
  return rows;
}

// A one-line heading stands where a cell text would in the same room: a flat heading's text area is the
// heading less a pixel on each side, its baseline the cells' centred one (a pixel above the exact middle).
TEST_F(LmDrawTest, AOneLineHeadingHasTheCellsCentredBaseline) {
  for (const int16_t height : {int16_t(24), int16_t(31), int16_t(40)}) {
    setup_.min_heading_height = height;
    lm_delete(lm_);
    Make();
    lm_->colors[0] = 0x000000;
    LM_COLUMN_SETUP column = Column(80, "H");
    column.attrib = 0x01;
    lm_create_column(lm_, &column);
    lm_paint(lm_, 0);
    const QRgb face = QRgb(xi_get_pref(XI_PREF_COLOR_CTRL)) & 0xFFFFFF;
    const int left = lm_->left + lm_->columns[0]->x + 1;
    const auto drawn =
        HeadingInkRows(window_->bitmap->image, left, lm_->top + 2, left + 60, lm_->heading_bottom, face);

    XinFont* font = (*lm_->font)->GetNativeFont();
    int32_t leading = 0, ascent = 0, descent = 0;
    XinFontMetricsGet(font, &leading, &ascent, &descent);
    XinWindow* reference = XinBitmapWindowCreate(200, 120);
    XinWindowFontMap(reference, font);
    XinWindowTextForeColorSet(reference, 0x000000);
    XinWindowTextOpaqueSet(reference, 0);
    const int32_t baseline = lm_cell_text_baseline(lm_->top + 3, lm_->heading_bottom - 1, leading, ascent, descent);
    XinWindowTextDraw(reference, font, 20, baseline, "H", -1);
    const auto expected = HeadingInkRows(reference->bitmap->image, 0, 0, 200, 120, 0xFFFFFF);
    XinBitmapWindowDestroy(reference);

    ASSERT_GE(expected.first, 0);
    EXPECT_EQ(drawn, expected) << "minimum heading height " << height;
  }
}

// A cell text centred vertically: its baseline at top + leading + ascent + (height - leading - ascent -
// descent) / 2 - 1, also when the text is taller than its room (it then stands above the top).
TEST(LmCellTextBaseline, CentresTheTextBetweenTopAndBottom) {
  struct {
    int32_t top, bottom, leading, ascent, descent, baseline;
  } const cases[] = {
      {10, 30, 2, 12, 4, 24}, // 2 pixels to spare
      {10, 40, 2, 12, 4, 29}, // 12 to spare: 6 above, less the pixel up
      {10, 28, 2, 12, 4, 23}, // a text that just fits
      {10, 24, 2, 12, 4, 21}, // 4 pixels too tall: 2 above the top, less the pixel up
  };
  for (const auto& c : cases)
    EXPECT_EQ(lm_cell_text_baseline(c.top, c.bottom, c.leading, c.ascent, c.descent), c.baseline)
        << c.top << ".." << c.bottom;
}

} // namespace
