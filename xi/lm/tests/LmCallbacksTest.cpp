/*
 * Follows data that reaches a list's cells by two routes: bitmaps set directly with
 * lm_set_cell_bitmap, and texts pulled from the source by lm_cell_request. The bitmap tests watch
 * ref_count around each call, and one also reads the drawn pixels. The editor test changes the
 * source behind the list, requests the cell, then compares the cell, its live editor and the
 * editor after a redraw flush.
 */
#include "xi/lm/LmCallbacks.h"

#include "host/native/XinBitmaps.h"
#include "xi/XiBitmap.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRedraw.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"
#include "xi/te/TxtRecord.h"

#include <QColor>

#include <string>

namespace {

using lmtest::ListFixture;
using lmtest::Source;

constexpr QRgb kPicture = 0xC01020;

class LmCellBitmapTest : public ListFixture {
protected:
  //! A record over a 10 x 8 native bitmap of the picture colour, with the caller's one use.
  static XI_BITMAP* Picture() {
    XI_BITMAP* bitmap = xi_bitmap_create(nullptr, nullptr, XI_BITMAP_NO_FILL, 0);
    bitmap->bitmap = new XinBitmap{};
    bitmap->bitmap->image = QImage(10, 8, QImage::Format_RGB32);
    bitmap->bitmap->image.fill(QColor::fromRgb(kPicture));
    return bitmap;
  }
};

TEST_F(LmCellBitmapTest, TheCellKeepsDrawingTheBitmapAfterTheCallerDropsItsUse) {
  Build();
  XI_BITMAP* bitmap = Picture();
  lm_set_cell_bitmap(Lm(), bitmap, 1, 0);
  EXPECT_EQ(bitmap->ref_count, 2) << "the cell holds a use of its own";
  // Dropping the caller's use before drawing means the pixels read below depend on the cell's use
  // alone.
  xi_bitmap_destroy(bitmap);
  XinRect rect{};
  ASSERT_NE(lm_get_cell_rect(&rect, Lm(), 1, 0, 0, 1), nullptr);
  const QImage shown = Shown();
  EXPECT_EQ(shown.pixel(rect.left + 2, rect.top + 2) & 0xFFFFFF, kPicture);
  // The last pixel of the 10 x 8 image, at offsets 9 and 7, shows that it is not cut short.
  EXPECT_EQ(shown.pixel(rect.left + 9, rect.top + 7) & 0xFFFFFF, kPicture);
}

TEST_F(LmCellBitmapTest, ANewBitmapOrNoneDropsTheUseOfTheOldOne) {
  Build();
  XI_BITMAP* first = Picture();
  XI_BITMAP* second = Picture();
  lm_set_cell_bitmap(Lm(), first, 0, 1);
  lm_set_cell_bitmap(Lm(), second, 0, 1);
  EXPECT_EQ(first->ref_count, 1);
  EXPECT_EQ(second->ref_count, 2);
  lm_set_cell_bitmap(Lm(), nullptr, 0, 1);
  EXPECT_EQ(second->ref_count, 1);
  EXPECT_EQ(Lm()->rows->CellAt(0, 1)->bitmap, nullptr);
  // The cell's uses are gone by now, so these calls give up the one use left on each record.
  xi_bitmap_destroy(first);
  xi_bitmap_destroy(second);
}

//! A cell request for the focus cell while its editor is live, answered with a new text.
class LmEditedCellRequestTest : public ListFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(LmEditedCellRequestTest, TheLiveEditorShowsTheAnsweredText) {
  Build();
  (void)Shown();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  XI_TEXT* editor = lm_focus_editor(Lm());
  ASSERT_NE(editor, nullptr);
  ASSERT_STREQ(editor->text, "R1C0");
  // Changing the source alone updates nothing; the request below fetches the new text.
  Source::Get().texts[0][0] = GetParam();
  lm_cell_request(Lm(), LM_CELL, 0, 0);
  EXPECT_STREQ(Lm()->rows->CellAt(0, 0)->Text(), GetParam());
  EXPECT_STREQ(editor->text, GetParam());
  lm_redraw_flush(Lm(), 0);
  // The editor is looked up again, so the check does not rely on the flush keeping the same
  // record.
  EXPECT_STREQ(lm_focus_editor(Lm())->text, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, LmEditedCellRequestTest, ::testing::Values("", "Given"),
                         [](const auto& info) { return info.index == 0 ? std::string("Cleared") : "Replaced"; });

} // namespace
