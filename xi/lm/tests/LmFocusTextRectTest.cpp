#include "xi/lm/LmFocus.h"

#include "host/native/XinBitmaps.h"
#include "xi/XiList.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"
#include "xi/te/TxtRecord.h"

#include <QImage>

#include <string>

namespace {

using lmtest::ListFixture;
using lmtest::Source;

constexpr int32_t kBitmapWidth = 6;

//! What the cells of column 1 answer beside their text, and how the list frames its focus.
struct TextRectCase {
  const char* name;
  int16_t bitmap_side;     //!< 0 no bitmap, 1 at the left end, 2 at the right end
  int16_t button;          //!< 0 none, 1 a side button at the left end, 2 at the right end
  int16_t frame_focus_row; //!< side buttons are 2 pixels smaller
  int16_t focus_column_lines; //!< side buttons stand 2 pixels in from their end
  int32_t left_room;       //!< pixels taken from the left of the inset cell, beyond the row pitch for buttons
  int32_t right_room;
};

//! The focus cell's editor placed in the cell of column 1 on row 2.
class LmFocusTextRect : public ListFixture, public ::testing::WithParamInterface<TextRectCase> {
protected:
  void TearDown() override {
    ListFixture::TearDown();
    delete bitmap_;
  }
  void Answer(const TextRectCase& c) {
    bitmap_ = new XinBitmap{};
    bitmap_->image = QImage(kBitmapWidth, 4, QImage::Format_RGB32);
    bitmap_->image.fill(Qt::red);
    XinBitmap* given = c.bitmap_side ? bitmap_ : nullptr;
    const int16_t button = c.button;
    Source::Get().extra = [given, button](XI_EVENT* event) {
      if (event->type != XIE_CELL_REQUEST || event->object.list.column != 1)
        return;
      LmCellRequestData& cell = event->object.list.callback->v.cell;
      cell.bitmap = given;
      cell.button = button ? 1 : 0;
      cell.button_side = button == 1 ? 1 : 0;
    };
  }

  XinBitmap* bitmap_ = nullptr;
};

TEST_P(LmFocusTextRect, TheEditorLeavesRoomForTheCellsBitmapAndButton) {
  const TextRectCase& c = GetParam();
  Answer(c);
  Build();
  LM_RECORD* lm = Lm();
  lm->columns[1]->bitmap_side = c.bitmap_side;
  lm->frame_focus_row = c.frame_focus_row;
  lm->focus_column_lines = c.focus_column_lines;
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  cell->v.cell = XI_CELL_PART{2, 1, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  ASSERT_EQ(lm_edit_state(lm), LM_EDIT_LIVE);
  XI_TEXT* editor = lm_focus_editor(lm);
  ASSERT_NE(editor, nullptr);
  // The cell inset by preference 15 at the sides, in window pixels.
  const int32_t margin = int32_t(xi_get_pref(15));
  const int32_t left = lm->left + lm->columns[1]->x + margin;
  const int32_t right = lm->left + lm->columns[1]->x + lm->columns[1]->width + margin;
  const int32_t pitch = lm->row_pitch;
  EXPECT_EQ(editor->rect.left, left + c.left_room + (c.button == 1 ? pitch : 0));
  EXPECT_EQ(editor->rect.right, right - c.right_room - (c.button == 2 ? pitch : 0));
  EXPECT_EQ(editor->rect.top, lm->rows_area_top + lm->rows->RowAt(2)->top + 1);
}

const TextRectCase kTextRects[] = {
    {"Plain", 0, 0, 0, 0, 0, 0},
    {"BitmapAtTheLeft", 1, 0, 0, 0, kBitmapWidth, 0},
    {"BitmapAtTheRight", 2, 0, 0, 0, 0, kBitmapWidth},
    {"ButtonAtTheLeft", 0, 1, 0, 0, 0, 0},
    {"SmallerButtonOfAFramedFocusRow", 0, 2, 1, 0, 0, -2},
    {"ButtonInFromAFramedFocusColumn", 0, 1, 0, 1, 2, 0},
    {"BitmapAndButton", 1, 1, 0, 0, kBitmapWidth, 0},
};
INSTANTIATE_TEST_SUITE_P(TextRect, LmFocusTextRect, ::testing::ValuesIn(kTextRects),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
