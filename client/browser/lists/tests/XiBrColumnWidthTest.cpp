// A browser column's width reaches its interface in pixels: a column the
// user drags wider on its heading's border, or one given a width by code (in
// the list's width units), tells its interface the new pixel width, and the
// lists kept in step with it take that width, whether the interface counts
// widths in characters or not; a width its resource gives outlasts its field's.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "host/native/XinFocus.h"
#include "xi/XiListCalls.h"
#include "xi/XiPrefs.h"
#include "xi/lm/LmMouse.h"

#include <QTest>

#include <utility>

namespace XiBrColumnWidthTest {

namespace {

//! Lists 20 (columns 31 and 32) and 21 (41 and 42) over Name and City, their columns kept in step.
constexpr const char* kFirstList = "Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Name ) } "
                                   "Column { Id( 32 ) Value( Customers.City ) }";
constexpr const char* kSecondListAndSet =
    "List { Id( 21 ) Top( 305 ) Left( 8 ) Bottom( 395 ) Right( 400 ) RecordName( L21 ) Table( Shop.Customers ) "
    "Column { Id( 41 ) Value( L21.Name ) } Column { Id( 42 ) Value( L21.City ) } } "
    "SyncLists { List( 20 ) List( 21 ) Columns( True ) }";

class XiBrColumnWidthTest : public listtest::ListTest {
protected:
  void TearDown() override {
    xi_set_pref(XI_PREF_CHAR_WIDTHS, 0);
    ListTest::TearDown();
  }
  void OpenSyncedLists() {
    Insert(1, "Ada", "London");
    Open(kFirstList, kSecondListAndSet);
    ASSERT_EQ(Reported(), "");
  }
  XiBrColumnImp& ShownColumn(int32_t list, int32_t id) const {
    const XiControl control = window_->GetInterface()->FindControl(list);
    const bool isList = control && control->IsKindOf(XiBrListImp::StaticClassId());
    const XiControl child = isList ? static_cast<XiBrListImp&>(*control).FindChildById(id) : XiControl();
    EXPECT_TRUE(child && child->IsKindOf(XiBrColumnImp::StaticClassId())) << "no column " << id;
    return static_cast<XiBrColumnImp&>(*child);
  }
  //! Drags the right border of the first list's column at the index by the pixels, as the user would.
  void DragBorder(int32_t column, int32_t pixels) {
    LM_RECORD* lm = Lm();
    ASSERT_NE(lm, nullptr);
    lm->mouse.columns_resizable = 1;
    XinRect heading{};
    xi_column_heading_rect(List().GetChild(column)->GetXiObject(), &heading);
    const int32_t offset = lm->left; // the list manager takes points from its left edge
    const int32_t v = (heading.top + heading.bottom) / 2;
    int32_t border = -1;
    for (int32_t h = heading.right - 8; h <= heading.right + 8 && border < 0; ++h) {
      XinEvent probe{};
      probe.type = XinEventMouseDown;
      probe.mouse.h = int16_t(h - offset);
      probe.mouse.v = int16_t(v);
      int32_t hit = -1;
      if (lm_column_border_hit(lm, &probe, &hit) && hit == column)
        border = h;
    }
    ASSERT_GE(border, 0) << "no border at the heading's edge " << heading.right;
    QWidget* input = XinInputWidget(xi_get_window(window_->GetInterface()->GetXiObject()));
    ASSERT_NE(input, nullptr);
    QTest::mousePress(input, Qt::LeftButton, {}, QPoint(border, v));
    QTest::mouseMove(input, QPoint(border + pixels / 2, v));
    QTest::mouseMove(input, QPoint(border + pixels, v));
    QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(border + pixels, v));
    browsertest::Pump();
  }
};

//! Whether the interface counts widths in characters (the resize event's first width is then in characters).
class XiBrColumnDragTest : public XiBrColumnWidthTest, public ::testing::WithParamInterface<bool> {};

TEST_P(XiBrColumnDragTest, AColumnTheUserDragsWiderGivesItsPixelWidthToTheListsInStep) {
  xi_set_pref(XI_PREF_CHAR_WIDTHS, GetParam() ? 1 : 0);
  OpenSyncedLists();
  // Narrow columns, set without telling anybody, leave the name column's border in view.
  const std::pair<int32_t, int32_t> columns[] = {{20, 31}, {20, 32}, {21, 41}, {21, 42}};
  for (const auto& [list, column] : columns)
    ShownColumn(list, column).SetPixelWidth(100);
  browsertest::Pump();
  XiBrColumnImp& name = ShownColumn(20, 31);
  ASSERT_EQ(name.GetPixelWidth(), 100);
  DragBorder(0, 40);
  EXPECT_GE(name.GetPixelWidth(), 130) << "the drag widens the name column by about 40 pixels";
  EXPECT_EQ(ShownColumn(21, 41).GetPixelWidth(), name.GetPixelWidth()) << "the column in step takes its pixels";
  EXPECT_EQ(ShownColumn(21, 42).GetPixelWidth(), 100) << "the other column keeps its width";
}

INSTANTIATE_TEST_SUITE_P(Widths, XiBrColumnDragTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InCharacters" : "InUnits";
                         });

TEST_F(XiBrColumnWidthTest, AWidthSetByCodeReachesTheListsInStepInPixels) {
  OpenSyncedLists();
  ASSERT_TRUE(Lm() && Lm()->char_width > 0);
  // Widths given in units count 8 a character; the list's characters are char_width pixels wide.
  const int32_t pixels = 123 * Lm()->char_width / 8;
  ASSERT_NE(pixels, 123) << "the units must differ from pixels for this test to tell them apart";
  ShownColumn(20, 32).SetWidth(123);
  EXPECT_EQ(ShownColumn(20, 32).GetPixelWidth(), pixels);
  EXPECT_EQ(ShownColumn(21, 42).GetPixelWidth(), pixels) << "the interface heard the width in pixels";
  ShownColumn(21, 41).SetWidth(80);
  EXPECT_EQ(ShownColumn(20, 31).GetPixelWidth(), ShownColumn(21, 41).GetPixelWidth()) << "from either list";
  EXPECT_EQ(ShownColumn(20, 32).GetPixelWidth(), pixels);
}

TEST_F(XiBrColumnWidthTest, ADefinitionGivenAWidthTellsNobody) {
  OpenSyncedLists();
  const int32_t shown = ShownColumn(21, 42).GetPixelWidth();
  XiBrColumnImp& definition = List().ColumnDefinitionAt(1);
  ASSERT_EQ(definition.GetId(), 32);
  definition.SetWidth(shown + 50);
  EXPECT_EQ(definition.GetPixelWidth(), shown + 50);
  EXPECT_EQ(ShownColumn(21, 42).GetPixelWidth(), shown) << "a definition is not shown in the interface";
}

// A column bound to a field takes the field's width unless its resource gives one: the resource's
// width stays through the binding, as wide as the same width on a column of an expression.
TEST_F(XiBrColumnWidthTest, AWidthTheResourceGivesOutlastsBindingTheColumnToItsField) {
  Insert(1, "Ada", "London");
  Open("Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Name ) Width( 100 ) } "
       "Column { Id( 32 ) Value( Customers.Id * 2 ) Width( 100 ) } Column { Id( 33 ) Value( Customers.Name ) }");
  ASSERT_EQ(Reported(), "");
  const int32_t given = ShownColumn(20, 32).GetPixelWidth();
  ASSERT_NE(given, ShownColumn(20, 33).GetPixelWidth()) << "the width given must differ from the field's";
  EXPECT_EQ(ShownColumn(20, 31).GetPixelWidth(), given) << "the field's width replaced the resource's";
}

TEST_F(XiBrColumnWidthTest, AColumnNotYetCreatedKeepsItsWidthWithinItsBounds) {
  OpenSyncedLists();
  XiBrColumnImp& definition = List().ColumnDefinitionAt(0);
  definition.SetMinimumWidth(40);
  definition.SetMaximumWidth(200);
  definition.SetWidth(10);
  EXPECT_EQ(definition.GetPixelWidth(), 40);
  definition.SetWidth(500);
  EXPECT_EQ(definition.GetPixelWidth(), 200);
  definition.SetWidth(96);
  EXPECT_EQ(definition.GetPixelWidth(), 96);
}

} // namespace

} // namespace XiBrColumnWidthTest
