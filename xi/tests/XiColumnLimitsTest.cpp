// A column definition's least and greatest width: converted like its width and kept by the list
// manager, which holds the column within them where a user drags the heading's edge and where the
// program sets the column's pixel width.
#include "xi/XiList.h"

#include "host/native/XinFocus.h"
#include "xi/XiDefs.h"
#include "xi/XiInterface.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/lm/LmRecord.h"
#include "xi/tests/XiTestHost.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>

namespace xicolumnlimitstest {

namespace {

constexpr int32_t kLimitsListCid = 30, kLimitsColumnCid = 31;

//! How a case's widths are counted.
enum class LimitUnits { Pixels, FormUnits, Characters };

struct ColumnLimitsCase {
  const char* name;
  LimitUnits units;
  int16_t width, width_2, width_3; //!< the definition's widths, in its units
  int16_t min, max;                //!< the expected limits in those units; 0: none
};

std::ostream& operator<<(std::ostream& out, const ColumnLimitsCase& c) {
  return out << c.name;
}

class XiColumnLimitsTest : public ::testing::TestWithParam<ColumnLimitsCase> {
protected:
  void SetUp() override { xi_pref_defaults_restore(); }
  void TearDown() override { XiTestHost::Close(itf_); }

  //! An interface with list 30 at pixels (10, 10), as wide as its one column 31 of the case.
  XI_OBJ* MakeList(const ColumnLimitsCase& c) {
    static const XinRect kWindow{20, 20, 420, 620};
    xi_set_pref(XI_PREF_CHAR_WIDTHS, c.units == LimitUnits::Characters ? 1 : 0);
    XI_OBJ_DEF* def = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Limits", 0);
    auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
    itf->type_set = 1;
    itf->border_type = 3;
    XI_OBJ_DEF* list = xi_add_list_def(def, kLimitsListCid, 0, 0, 0, XI_ATR_VISIBLE | XI_ATR_ENABLED, 0, 0, 0, 0,
                                       0, kLimitsListCid);
    auto* data = static_cast<XI_LIST_DEF*>(list->v);
    data->pixel_v = 10;
    data->pixel_h = 10;
    data->pixel_height = 150;
    XI_OBJ_DEF* column =
        xi_add_column_def(list, kLimitsColumnCid, XI_ATR_VISIBLE | XI_ATR_ENABLED, 10, 0, 10, "Heading");
    auto* columnDef = static_cast<XI_COLUMN_DEF*>(column->v);
    columnDef->width = c.units == LimitUnits::Pixels ? 0 : c.width;
    columnDef->pixel_width = c.units == LimitUnits::Pixels ? c.width : 0;
    columnDef->width_2 = c.width_2;
    columnDef->width_3 = c.width_3;
    itf_ = XiTestHost::CreateFrom(def);
    return itf_ ? xi_get_obj(itf_, kLimitsListCid) : nullptr;
  }

  //! A width of the case in pixels.
  int32_t Pixels(const ColumnLimitsCase& c, int32_t width) const {
    const int32_t fu = xi_itf_data(itf_)->fu_width;
    switch (c.units) {
    case LimitUnits::Characters:
      return width * fu;
    case LimitUnits::FormUnits:
      return width * fu / 8;
    case LimitUnits::Pixels:
      break;
    }
    return width;
  }

  QWidget* Input() { return XinInputWidget(xi_get_window(itf_)); }

  //! Drags the column's right heading edge to window pixel h.
  void DragEdgeTo(LM_RECORD* lm, int32_t h) {
    const LM_COLUMN_RECORD* record = lm->columns[0];
    const int32_t edge = lm->left + record->x + record->width + int32_t(xi_get_pref(15));
    const int32_t v = (lm->top + lm->rows_top) / 2;
    QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, v));
    QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(h, v));
    XiTestHost::Pump();
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
};

TEST_P(XiColumnLimitsTest, TheColumnStaysWithinItsLimits) {
  const ColumnLimitsCase& c = GetParam();
  XI_OBJ* list = MakeList(c);
  ASSERT_NE(list, nullptr);
  LM_RECORD* lm = list->v.list->lm;
  ASSERT_NE(lm, nullptr);
  ASSERT_EQ(lm->nbr_columns, 1);
  const int32_t min = Pixels(c, c.min), max = Pixels(c, c.max);
  EXPECT_EQ(lm->columns[0]->width, Pixels(c, c.width));
  EXPECT_EQ(lm->columns[0]->min_width, min);
  EXPECT_EQ(lm->columns[0]->max_width, max);

  XI_OBJ* column = xi_get_obj(itf_, kLimitsColumnCid);
  ASSERT_NE(column, nullptr);
  xi_column_set_pixel_width(column, 5);
  EXPECT_EQ(lm->columns[0]->width, min ? min : 5);
  xi_column_set_pixel_width(column, 300);
  EXPECT_EQ(lm->columns[0]->width, max ? max : 300);

  xi_column_set_pixel_width(column, Pixels(c, c.width));
  lm->mouse.columns_resizable = 1;
  DragEdgeTo(lm, lm->left + 5);
  EXPECT_EQ(lm->columns[0]->width, min ? min : 16); // 16 pixels when the column has no least width
  DragEdgeTo(lm, lm->left + 320);
  if (max)
    EXPECT_EQ(lm->columns[0]->width, max);
  else
    EXPECT_GT(lm->columns[0]->width, 250); // follows the pointer
}

const ColumnLimitsCase kColumnLimitsCases[] = {
    {"PixelMinimum", LimitUnits::Pixels, 60, 40, 0, 40, 0},
    {"PixelMaximum", LimitUnits::Pixels, 60, 0, 80, 0, 80},
    {"PixelNone", LimitUnits::Pixels, 60, 0, 0, 0, 0},
    {"FrameworkNegativeMaximum", LimitUnits::Pixels, 60, 20, -6, 20, 0},
    {"FormUnits", LimitUnits::FormUnits, 80, 40, 120, 40, 120},
    {"Characters", LimitUnits::Characters, 8, 4, 14, 4, 14},
};

INSTANTIATE_TEST_SUITE_P(Widths, XiColumnLimitsTest, ::testing::ValuesIn(kColumnLimitsCases),
                         [](const ::testing::TestParamInfo<ColumnLimitsCase>& info) { return info.param.name; });

} // namespace

} // namespace xicolumnlimitstest
