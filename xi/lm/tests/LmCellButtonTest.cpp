#include "xi/lm/LmDraw.h"

#include "host/native/XinBitmaps.h"
#include "host/native/XinSystem.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"

#include <QImage>

#include <string>

namespace {

using lmtest::ListFixture;
using lmtest::Source;

constexpr uint32_t kBlack = 0x000000;

//! The side buttons and bitmaps of the cells of column 1, read back as pixels of the shown list.
class LmCellButtonTest : public ListFixture {
protected:
  void TearDown() override {
    ListFixture::TearDown();
    delete bitmap_;
  }
  //! Every cell of column 1 answers with a side button at the left end.
  static void GiveButtons() {
    Source::Get().extra = [](XI_EVENT* event) {
      if (event->type != XIE_CELL_REQUEST || event->object.list.column != 1)
        return;
      event->object.list.callback->v.cell.button = 1;
      event->object.list.callback->v.cell.button_side = 1;
    };
  }
  //! Every cell of column 1 answers with a 6 x 4 bitmap, shown in place of its text.
  void GiveBitmaps() {
    bitmap_ = new XinBitmap{};
    bitmap_->image = QImage(6, 4, QImage::Format_RGB32);
    bitmap_->image.fill(QColor::fromRgb(0xC01020));
    XinBitmap* given = bitmap_;
    Source::Get().extra = [given](XI_EVENT* event) {
      if (event->type == XIE_CELL_REQUEST && event->object.list.column == 1)
        event->object.list.callback->v.cell.bitmap = given;
    };
  }
  static uint32_t Pixel(const QImage& image, int32_t h, int32_t v) { return image.pixel(h, v) & 0xFFFFFF; }

  XinBitmap* bitmap_ = nullptr;
};

//! Where the outline of a side button at the left end stands, by how the list frames its focus.
struct SideButtonCase {
  const char* name;
  int16_t frame_focus_row;
  int16_t focus_column_lines;
  int32_t top;    //!< the outline's top below the row's top
  int32_t left;   //!< the outline's left right of the cell's left
  int32_t side;   //!< the outline's width less the row pitch
};

class LmSideButtonCases : public LmCellButtonTest, public ::testing::WithParamInterface<SideButtonCase> {};

TEST_P(LmSideButtonCases, ASideButtonIsASquareOfTheRowPitchPlacedAsTheListFramesItsFocus) {
  const SideButtonCase& c = GetParam();
  GiveButtons();
  Build();
  LM_RECORD* lm = Lm();
  lm->frame_focus_row = c.frame_focus_row;
  lm->focus_column_lines = c.focus_column_lines;
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1); // away from the focus row and the focus column
  const int32_t middle = cell.top + lm->row_pitch / 2;
  const int32_t left = cell.left + c.left, right = left + lm->row_pitch + c.side - 1;
  EXPECT_EQ(Pixel(shown, left, middle), kBlack) << "the outline's left";
  EXPECT_EQ(Pixel(shown, right, middle), kBlack) << "the outline's right";
  EXPECT_EQ(Pixel(shown, left + 4, cell.top + c.top), kBlack) << "the outline's top";
  // A square: the outline's sides run as far down as the button is wide.
  EXPECT_EQ(Pixel(shown, left, cell.top + c.top + lm->row_pitch + c.side - 2), kBlack) << "the outline's left at its foot";
  if (c.left > 0) {
    EXPECT_NE(Pixel(shown, cell.left, middle), kBlack) << "nothing at the cell's own edge";
  }
  if (c.top > 0) {
    EXPECT_NE(Pixel(shown, left + 4, cell.top), kBlack) << "nothing at the row's top";
  }
}

const SideButtonCase kSideButtons[] = {
    {"Plain", 0, 0, 0, 0, 0},
    {"SmallerWhenTheFocusRowIsFramed", 1, 0, 2, 0, -2},
    {"InFromTheEdgeWhenTheFocusColumnIsFramed", 0, 1, 0, 2, 0},
};
INSTANTIATE_TEST_SUITE_P(SideButtons, LmSideButtonCases, ::testing::ValuesIn(kSideButtons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmCellButtonTest, ACellBitmapStandsOverItsRowsColour) {
  constexpr uint32_t kRowColour = 0x2040A0;
  GiveBitmaps();
  Build();
  Lm()->rows->RowAt(2)->row_color = int32_t(kRowColour);
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  EXPECT_EQ(Pixel(shown, cell.left + 10, cell.top + 2), kRowColour);
  EXPECT_EQ(Pixel(shown, CellRect(3, 1).left + 10, CellRect(3, 1).top + 2), uint32_t(Lm()->colors[1]))
      << "a row without a colour shows the list's back colour";
}

TEST_F(LmCellButtonTest, ACellBitmapOfABevelledColumnStandsOverTheButtonFace) {
  GiveBitmaps();
  Build();
  Lm()->columns[1]->cell_look = 1;
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  EXPECT_EQ(Pixel(shown, cell.left + 10, cell.top + 2), uint32_t(XinColorSystemGet(2)) & 0xFFFFFFu);
}

} // namespace
