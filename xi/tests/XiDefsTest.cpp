/*
 * Checks the definitions from which interfaces are built: how builders link them to a parent, how
 * their rectangles and fonts are worked out before any object exists, and how objects are turned
 * back into definitions. Builders report misuse to an error handler, and the fixture's handler
 * collects the codes for the tests to compare. Expected sizes are computed from the default font's
 * measured width and height, so they hold for whatever font the host supplies. A test frees just
 * the top definition of a tree, which takes the children with it.
 */
#include "xi/XiDefs.h"

#include "host/native/XinApp.h"
#include "xi/XiBitmap.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/tests/XiTestHost.h"

#include <gtest/gtest.h>

namespace xidefstest {

namespace {

// Global because the error handler is a plain function without a context argument. SetUp() empties
// it for each test.
std::vector<int32_t> g_raised;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  return 0;
}

//! A host to measure fonts on, the default font's form-unit sizes and a recording error handler.
class XiDefsTest : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    xi_init_once();
    XiFont font;
    XiFont::GetDefault(&font);
    width_ = xi_font_width(font);
    height_ = xi_font_height(font);
    ASSERT_GT(width_, 0);
    ASSERT_GT(height_, 6);
    g_raised.clear();
    // Installed last, after the list was emptied, so the list holds what the test itself raises.
    XinErrorHandlerSet(Record);
  }
  void TearDown() override {
    XinErrorHandlerSet(nullptr);
    xi_pref_defaults_restore();
  }
  // Eight form units are one font width, cut to 16 bits as in the conversions under test. With a
  // width of 6, 80 units are 60 pixels.
  int32_t H(int32_t fu) const { return int32_t(int16_t(fu * width_ / 8)); }
  int32_t V(int32_t fu) const { return int32_t(int16_t(fu * height_ / 8)); }

  XiTestHost host_;
  int32_t width_ = 0, height_ = 0;
};

TEST_F(XiDefsTest, ElevenChildrenGrowTheArrayByTensAndKeepTheirOrder) {
  XI_OBJ_DEF* itf = xi_create_itf_def(1, nullptr, nullptr, "title", 0);
  XI_OBJ_DEF* first = xi_add_rect_def(itf, 10, nullptr, 0, 0, 0);
  // Remembered to see whether the array moves. It must not be read once the eleventh child is
  // added, since growing may replace the block.
  XI_OBJ_DEF** array = itf->children;
  for (int32_t cid = 11; cid < 20; ++cid)
    xi_add_rect_def(itf, cid, nullptr, 0, 0, 0);
  EXPECT_EQ(itf->children, array); // ten fit the first block
  xi_add_rect_def(itf, 20, nullptr, 0, 0, 0);
  ASSERT_EQ(itf->child_count, 11);
  EXPECT_EQ(itf->children[0], first);
  for (int16_t i = 0; i < 11; ++i)
    EXPECT_EQ(itf->children[i]->cid, 10 + i);
  xi_def_free(itf);
}

// Without a parent no tree owns the definition, so the caller has to free it.
TEST_F(XiDefsTest, ABuilderWithoutParentMakesATopLevelDefinition) {
  XI_OBJ_DEF* button = xi_add_button_def(nullptr, 7, nullptr, XI_ATR_VISIBLE, "OK", 7);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->parent, nullptr);
  EXPECT_STREQ(static_cast<XI_BUTTON_DEF*>(button->v)->text, "OK");
  xi_def_free(button);
}

TEST_F(XiDefsTest, TheInterfaceDefinitionKeepsItsTitleAndCopiesItsRectangle) {
  static const char kTitle[] = "Window";
  XinRect rect{1, 2, 3, 4};
  XI_OBJ_DEF* def = xi_create_itf_def(3, nullptr, &rect, kTitle, 99);
  const auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
  // Compares the addresses: the title is kept as a pointer, so the text must live as long as the
  // definition. The rectangle, in contrast, is copied and may be a local variable.
  EXPECT_EQ(itf->title, kTitle);
  ASSERT_NE(itf->rect, nullptr);
  EXPECT_NE(itf->rect, &rect);
  EXPECT_EQ(itf->rect->right, 4);
  EXPECT_EQ(def->user_data, 99);
  EXPECT_EQ(itf->system_menu, 1);
  EXPECT_EQ(itf->visible, 1);
  EXPECT_EQ(itf->enabled, 1);
  ASSERT_NE(itf->font, nullptr);
  // The definition has a font holder from the start, but the holder is empty until a font is
  // assigned. Code may therefore assign through the pointer without allocating.
  EXPECT_FALSE(*itf->font);
  xi_def_free(def);
}

struct WrongParentCase {
  const char* name;
  int32_t code;
  // A lambda without captures converts to this plain function pointer, so the table can hold a
  // different builder call in every row.
  XI_OBJ_DEF* (*build)(XI_OBJ_DEF* wrong);
};

// The codes differ by builder, except that the rectangle and the self-drawn definition share
// 20111.
const WrongParentCase kWrongParents[] = {
    {"form", 20101, [](XI_OBJ_DEF* p) { return xi_add_form_def(p, 1, 1); }},
    {"list", 20102, [](XI_OBJ_DEF* p) { return xi_add_list_def(p, 1, 0, 0, 10, 0, 0, 0, 0, 0, 0, 1); }},
    {"column", 20103, [](XI_OBJ_DEF* p) { return xi_add_column_def(p, 1, 0, 0, 5, 5, "h"); }},
    {"field", 20104, [](XI_OBJ_DEF* p) { return xi_add_field_def(p, 1, 0, 0, 10, 0, 1, 10, 0, 0, 0, 0, 0); }},
    {"container", 20105, [](XI_OBJ_DEF* p) { return xi_add_container_def(p, 1, nullptr, 0, 1, 0); }},
    {"button", 20106, [](XI_OBJ_DEF* p) { return xi_add_button_def(p, 1, nullptr, 0, "b", 1); }},
    {"text", 20107, [](XI_OBJ_DEF* p) { return xi_add_text_def(p, 1, nullptr, 0, "t"); }},
    {"line", 20108, [](XI_OBJ_DEF* p) { return xi_add_line_def(p, 1, nullptr, nullptr, 0, 0, 0, 0); }},
    {"group", 20110, [](XI_OBJ_DEF* p) {
       // One member is passed so that the wrong parent is the only thing to complain about; an
       // empty group raises an error of its own.
       const int32_t members[] = {1};
       return xi_add_group_def(p, 1, 1, members);
     }},
    {"rect", 20111, [](XI_OBJ_DEF* p) { return xi_add_rect_def(p, 1, nullptr, 0, 0, 0); }},
    {"self-drawn", 20111, [](XI_OBJ_DEF* p) { return xi_add_self_drawn_def(p, 1, nullptr, 0); }},
};

class XiDefsWrongParentTest : public XiDefsTest, public ::testing::WithParamInterface<WrongParentCase> {};

TEST_P(XiDefsWrongParentTest, RaisesTheBuildersErrorAndAddsNothing) {
  // A line definition is no parent of anything.
  XI_OBJ_DEF* wrong = xi_add_line_def(nullptr, 50, nullptr, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(GetParam().build(wrong), nullptr) << GetParam().name;
  // Compares the whole list, so a second error raised on the way would fail the test too.
  EXPECT_EQ(g_raised, std::vector<int32_t>{GetParam().code}) << GetParam().name;
  EXPECT_EQ(wrong->child_count, 0);
  xi_def_free(wrong);
}

INSTANTIATE_TEST_SUITE_P(Builders, XiDefsWrongParentTest, ::testing::ValuesIn(kWrongParents));

TEST_F(XiDefsTest, ABufferSizeBelowOneAndAnEmptyGroupAreRefused) {
  XI_OBJ_DEF* itf = xi_create_itf_def(1, nullptr, nullptr, nullptr, 0);
  XI_OBJ_DEF* form = xi_add_form_def(itf, 2, 2);
  // The buffer size of 0 makes the builder return null and leave the form without a child.
  EXPECT_EQ(xi_add_field_def(form, 3, 0, 0, 10, 0, 3, 0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(form->child_count, 0);
  // An empty group is treated differently: error 20109 is raised, but the definition is still
  // made, with a null member list.
  XI_OBJ_DEF* group = xi_add_group_def(itf, 4, 0, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(static_cast<XI_GROUP_DEF*>(group->v)->members, nullptr);
  EXPECT_EQ(g_raised, (std::vector<int32_t>{20112, 20109}));
  xi_def_free(itf);
}

TEST_F(XiDefsTest, AButtonWithoutRectangleIsTheEmptyHeightHigh) {
  XI_OBJ_DEF* button = xi_add_button_def(nullptr, 1, nullptr, 0, "b", 1);
  XinRect rect{};
  ASSERT_NE(xi_get_def_rect(button, &rect), nullptr);
  EXPECT_EQ(rect.bottom - rect.top, 12);
  // The height is read from the preference at each measurement, so the existing definition gives
  // 20 without being rebuilt.
  xi_set_pref(XI_PREF_EMPTY_HEIGHT, 20);
  xi_get_def_rect(button, &rect);
  EXPECT_EQ(rect.bottom - rect.top, 20);
  xi_def_free(button);
}

TEST_F(XiDefsTest, AFieldRectangleOverridesPositionAndWidth) {
  XI_OBJ_DEF* form = xi_add_form_def(nullptr, 1, 1);
  XI_OBJ_DEF* field = xi_add_field_def(form, 2, 80, 80, 400, XI_ATR_VISIBLE, 2, 10, 0, 0, 0, 0, 0);
  auto* data = static_cast<XI_FIELD_DEF*>(field->v);
  XinRect rect{};
  xi_get_def_rect(field, &rect);
  EXPECT_EQ(rect.top, V(80));
  EXPECT_EQ(rect.left, H(80));
  EXPECT_EQ(rect.bottom, V(80) + V(8));
  // A field measured from its position and width gets 4 extra pixels on the right, added after
  // scaling, and is 8 form units high.
  EXPECT_EQ(rect.right, H(80) + H(400) + 4);
  // Once set, this rectangle wins over position and width. Its edges are only scaled, without the
  // 4 extra pixels.
  data->field_rect = XinRect{8, 16, 24, 96};
  xi_get_def_rect(field, &rect);
  EXPECT_EQ(rect.top, V(8));
  EXPECT_EQ(rect.left, H(16));
  EXPECT_EQ(rect.bottom, V(24));
  EXPECT_EQ(rect.right, H(96));
  xi_def_free(form);
}

TEST_F(XiDefsTest, AnInterfaceStartsAtTheOriginAndGrowsByItsMargins) {
  XI_OBJ_DEF* itf = xi_create_itf_def(1, nullptr, nullptr, nullptr, 0);
  // Begins at 80 in both directions, yet the interface's rectangle must still start at 0.
  XinRect text{80, 80, 160, 240};
  xi_add_text_def(itf, 2, &text, XI_ATR_VISIBLE, "x");
  const int32_t members[] = {2};
  xi_add_group_def(itf, 3, 1, members);
  XinRect rect{};
  ASSERT_NE(xi_get_def_rect(itf, &rect), nullptr);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  // The margins are 4 form units below and 16 to the right. With a font of 8 x 16 pixels the
  // bottom is 320 + 8 = 328 and the right edge 240 + 16 = 256.
  EXPECT_EQ(rect.bottom, V(160) + height_ * 4 / 8);
  EXPECT_EQ(rect.right, H(240) + width_ * 16 / 8);
  XinRect group{1, 1, 1, 1};
  // A group only names other objects and has no rectangle of its own, so the call returns null.
  EXPECT_EQ(xi_get_def_rect(itf->children[1], &group), nullptr);
  xi_def_free(itf);
}

TEST_F(XiDefsTest, ALineIsMeasuredFromItsFormUnitPointsOnly) {
  XinPoint from{0, 0}, to{0, 0};
  XI_OBJ_DEF* line = xi_add_line_def(nullptr, 1, &from, &to, 0, 0, 0, 0);
  auto* data = static_cast<XI_LINE_DEF*>(line->v);
  // The pixel points are set while both form-unit points are zero, and the measured rectangle must
  // stay all zero.
  data->pixel_point1 = XinPoint{5, 5};
  data->pixel_point2 = XinPoint{50, 90};
  XinRect rect{};
  xi_get_def_rect(line, &rect);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.bottom, 0);
  EXPECT_EQ(rect.right, 0);
  // The first point is the lower right one, so the result shows that the edges are put in order:
  // top and left come from the second point.
  data->point1 = XinPoint{40, 80};
  data->point2 = XinPoint{8, 16};
  xi_get_def_rect(line, &rect);
  EXPECT_EQ(rect.top, V(8));
  EXPECT_EQ(rect.left, H(16));
  EXPECT_EQ(rect.bottom, V(40));
  EXPECT_EQ(rect.right, H(80));
  xi_def_free(line);
}

TEST_F(XiDefsTest, AnUnknownTypeHasNoRectangle) {
  XI_OBJ_DEF* def = xi_add_rect_def(nullptr, 1, nullptr, 0, 0, 0);
  // Changed only to reach the branch for types that cannot be measured, which raises 20019.
  def->type = XIT_CELL;
  XinRect rect{};
  xi_get_def_rect(def, &rect);
  EXPECT_EQ(g_raised, std::vector<int32_t>{20019});
  // The original type is put back so that xi_def_free treats the definition as what it was built
  // as.
  def->type = XIT_RECT;
  xi_def_free(def);
}

TEST_F(XiDefsTest, AButtonMnemonicIsMarkedInItsLabel) {
  xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
  XinRect rect{10, 10, 40, 100};
  XI_OBJ_DEF* def = xi_create_itf_def(1, XiTestHost::Handler, &rect, "x", 0);
  XI_OBJ_DEF* button = xi_add_button_def(def, 2, nullptr, XI_ATR_VISIBLE, "Save as", 2);
  auto* data = static_cast<XI_BUTTON_DEF*>(button->v);
  data->mnemonic = 'a';
  // Asks for the second 'a' of the label. The first is in "Save", so the mark goes before "as".
  data->mnemonic_instance = 2;
  XI_OBJ* itf = xi_create(nullptr, def);
  xi_def_free(def);
  ASSERT_NE(itf, nullptr);
  XI_OBJ* made = xi_get_obj(itf, 2);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->v.btn->text, "Save &as");
  xi_delete(itf);
  XiTestHost::Pump();
}

TEST_F(XiDefsTest, ARebuiltDefinitionMakesTheSameObjectAndFreesOnlyItsOwnBitmapUses) {
  xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
  XinRect rect{10, 10, 200, 300};
  XI_OBJ_DEF* def = xi_create_itf_def(1, XiTestHost::Handler, &rect, "x", 0);
  XinRect button{8, 8, 24, 80};
  XI_OBJ_DEF* buttonDef = xi_add_button_def(def, 2, &button, XI_ATR_VISIBLE | XI_ATR_ENABLED, "Go", 2);
  XI_BITMAP* bitmap = xi_bitmap_create(nullptr, nullptr, XI_BITMAP_NORMAL, 0);
  static_cast<XI_BUTTON_DEF*>(buttonDef->v)->bitmap = bitmap; // the definition holds the first use
  XiFont bold;
  XiFont::Get(&bold, 2, 12, 1, 0, 0);
  *static_cast<XI_BUTTON_DEF*>(buttonDef->v)->font = bold;
  XI_OBJ* itf = xi_create(nullptr, def);
  xi_def_free(def);
  ASSERT_NE(itf, nullptr);
  // Creating the object added a use and made it 2; freeing the definition gave its own use back.
  EXPECT_EQ(bitmap->ref_count, 1); // the object's
  XI_OBJ* original = xi_get_obj(itf, 2);
  XI_OBJ_DEF* rebuilt = xi_def_from_object(original);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->parent, nullptr);
  EXPECT_EQ(bitmap->ref_count, 2);
  // The original still lives in the same interface under number 2, so the copy needs its own.
  rebuilt->cid = 3;
  XI_OBJ* copy = xi_create(itf, rebuilt);
  ASSERT_NE(copy, nullptr);
  // One use each for the original object, the rebuilt definition and the copy.
  EXPECT_EQ(bitmap->ref_count, 3);
  // The rectangle went from pixels into a definition and back, so equal edges show that nothing
  // was lost or scaled twice.
  EXPECT_EQ(copy->v.btn->rect.top, original->v.btn->rect.top);
  EXPECT_EQ(copy->v.btn->rect.right, original->v.btn->rect.right);
  EXPECT_STREQ(copy->v.btn->text, "Go");
  // Compares the inner pointers, so both must share the same font and not merely look alike.
  EXPECT_EQ(copy->v.btn->font->GetImp(), bold.GetImp());
  EXPECT_EQ(copy->v.btn->attrib, original->v.btn->attrib);
  xi_def_free(rebuilt);
  // Freeing the rebuilt definition gives back one use. Giving back more would leave the two
  // objects with a bitmap that could be destroyed under them.
  EXPECT_EQ(bitmap->ref_count, 2);
  xi_delete(copy);
  EXPECT_EQ(bitmap->ref_count, 1);
  // The last use goes with the interface, so bitmap must not be read after this.
  xi_delete(itf);
  XiTestHost::Pump();
}

TEST_F(XiDefsTest, TheFontOfADefinitionComesFromItselfOrItsAncestors) {
  XI_OBJ_DEF* itf = xi_create_itf_def(1, nullptr, nullptr, nullptr, 0);
  XI_OBJ_DEF* form = xi_add_form_def(itf, 2, 2);
  XI_OBJ_DEF* field = xi_add_field_def(form, 3, 0, 0, 10, 0, 3, 10, 0, 0, 0, 0, 0);
  // The three fonts requested differ from one another, so the result shows which definition it
  // came from.
  XiFont big, own, got, fallback;
  XiFont::Get(&big, 1, 20, 0, 0, 0);
  XiFont::Get(&own, 2, 8, 0, 1, 0);
  XiFont::GetDefault(&fallback);
  // Field, form and interface all have empty holders here, so the search ends at the default font.
  xi_def_font(&got, field);
  EXPECT_EQ(got.GetImp(), fallback.GetImp());
  *static_cast<XI_INTERFACE_DEF*>(itf->v)->font = big;
  // Neither the field nor the form has a font, so the search climbs past both to the interface.
  xi_def_font(&got, field);
  EXPECT_EQ(got.GetImp(), big.GetImp());
  *static_cast<XI_FIELD_DEF*>(field->v)->font = own;
  // The field's own font now wins, although the interface's font is still set.
  xi_def_font(&got, field);
  EXPECT_EQ(got.GetImp(), own.GetImp());
  xi_def_font(&got, nullptr);
  EXPECT_EQ(got.GetImp(), fallback.GetImp());
  xi_def_free(itf);
}

} // namespace

}  // namespace xidefstest
