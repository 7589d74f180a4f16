/*
 * Checks the menu records through their plain functions: turning key codes into accelerators, and
 * inserting, removing, copying and searching items. A table-driven test adds one accelerator per
 * row and compares the stored fields. The record tests build items with a small helper, insert
 * them and look at the arrays directly. Insertion copies, so a test frees its own items as well as
 * the menu that holds the copies.
 */
#include "host/menus/XinMenus.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The first five fields go to the call under test, the rest are what it must store. Control and
// alt have no expected value because they must come back unchanged; shift has one because a key
// code can imply it.
struct AcceleratorCase {
  const char* name;
  int16_t key, control, alt, shift;
  int16_t wantKey, wantVirtual, wantShift;
};

// Function keys run in step: 331 gives 0x70, so 354, 23 further on, gives 0x87. A character
// without modifiers is stored as itself and not virtual, while the same 'a' with control becomes
// the virtual key 'A'. Code 315 sets shift although the row passes 0.
constexpr AcceleratorCase kAcceleratorCases[] = {
    {"ControlF1", 331, 1, 0, 0, 0x70, 1, 0},
    {"F24", 354, 0, 0, 0, 0x87, 1, 0},
    {"PlainCharacter", 'a', 0, 0, 0, 'a', 0, 0},
    {"ControlLetterIsItsKey", 'a', 1, 0, 0, 'A', 1, 0},
    {"AltDigit", '7', 0, 1, 0, '7', 1, 0},
    {"ShiftedDigitIsItsDigitKey", '!', 1, 0, 1, '1', 1, 1},
    {"ControlPlusIsTheEqualsKey", '+', 1, 0, 0, 0xBB, 1, 0},
    {"Delete", 127, 0, 0, 0, 0x2E, 1, 0},
    {"Up", 301, 0, 0, 0, 0x26, 1, 0},
    {"Left", 304, 1, 0, 0, 0x25, 1, 0},
    {"HomeBoth", 309, 0, 0, 0, 0x24, 1, 0},
    {"EndBoth", 310, 0, 0, 0, 0x23, 1, 0},
    {"Insert", 312, 0, 0, 1, 0x2D, 1, 1},
    {"BackTabIsShiftTab", 315, 0, 0, 0, 0x09, 1, 1},
    {"PageUp", 305, 0, 0, 0, 0x21, 1, 0},
    {"PageDown", 306, 0, 0, 0, 0x22, 1, 0},
    {"Home", 307, 0, 0, 0, 0x24, 1, 0},
    {"End", 308, 0, 0, 0, 0x23, 1, 0},
    {"Help", 316, 0, 0, 0, 0x2F, 1, 0},
    {"Escape", 317, 0, 0, 0, 0x1B, 1, 0},
    {"Numpad0", 318, 0, 0, 0, 0x60, 1, 0},
    {"F1", 331, 0, 0, 0, 0x70, 1, 0},
    {"Multiply", 372, 0, 0, 0, 0x6A, 1, 0},
    {"Subtract", 373, 0, 0, 0, 0x6D, 1, 0},
    {"Add", 374, 0, 0, 0, 0x6B, 1, 0},
    {"Numpad9", 327, 0, 0, 0, 0x69, 1, 0},
    {"Divide", 375, 0, 0, 0, 0x6F, 1, 0},
};

class XinAcceleratorKeyTest : public ::testing::TestWithParam<AcceleratorCase> {};

TEST_P(XinAcceleratorKeyTest, TranslatesTheKeyCode) {
  const AcceleratorCase& c = GetParam();
  XinMenuItem* item = XinMenuItemCreate("&Item", nullptr);
  XinMenuItemAcceleratorAdd(item, c.key, c.control, c.alt, c.shift);
  // Stops the test before the array is indexed if nothing was added.
  ASSERT_EQ(item->accelerator_count, 1);
  const XinMenuAccelerator& accelerator = item->accelerators[0];
  EXPECT_EQ(accelerator.key, c.wantKey);
  EXPECT_EQ(accelerator.virtual_, c.wantVirtual);
  EXPECT_EQ(accelerator.shift, c.wantShift);
  EXPECT_EQ(accelerator.control, c.control);
  EXPECT_EQ(accelerator.alt, c.alt);
  XinMenuItemFree(item);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, XinAcceleratorKeyTest, ::testing::ValuesIn(kAcceleratorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The caller owns the result and must release it with XinMenuItemFree, even after inserting it
// somewhere.
XinMenuItem* Item(int32_t command, const char* text) {
  XinMenuItem* item = XinMenuItemCreate(text, nullptr);
  item->command = command;
  item->enabled = 1;
  return item;
}

TEST(XinMenuRecordTest, InsertAtCountAppendsAndPastCountFails) {
  XinMenu* menu = XinMenuCreate("Main");
  XinMenuItem* first = Item(1, "&Open");
  XinMenuItem* second = Item(2, "&Save");
  ASSERT_NE(XinMenuItemInsert(menu, 0, first), nullptr);
  // One entry is present, so index 1 would append and index 2 is past the end. The refused insert
  // adds nothing: the count of 3 below comes from the three successful ones.
  EXPECT_EQ(XinMenuItemInsert(menu, 2, second), nullptr);
  ASSERT_NE(XinMenuItemInsert(menu, 1, second), nullptr);
  ASSERT_NE(XinMenuItemInsert(menu, 0, second), nullptr);
  ASSERT_EQ(menu->count, 3);
  EXPECT_EQ(menu->items[0].command, 2);
  EXPECT_EQ(menu->items[1].command, 1);
  EXPECT_EQ(menu->items[2].command, 2);
  // The menu holds copies: the caller's item keeps its own text.
  EXPECT_NE(menu->items[1].text, first->text);
  EXPECT_STREQ(menu->items[1].text, "&Open");
  XinMenuItemFree(first);
  XinMenuItemFree(second);
  XinMenuFree(menu);
}

TEST(XinMenuRecordTest, EmptyTitleCountsAsNone) {
  XinMenu* menu = XinMenuCreate("");
  EXPECT_EQ(menu->title, nullptr);
  XinMenuFree(menu);
  XinMenuFree(nullptr);
}

TEST(XinMenuRecordTest, RemoveShiftsLaterEntriesAndRejectsBadIndex) {
  XinMenu* menu = XinMenuCreate(nullptr);
  for (int32_t command = 1; command <= 3; ++command) {
    XinMenuItem* item = Item(command, "x");
    XinMenuItemInsert(menu, menu->count, item);
    XinMenuItemFree(item);
  }
  // This copies only the struct, so its pointers still name the entry's blocks after the removal.
  // It has to be taken first, because removal moves entry 3 into this slot.
  XinMenuItem taken = menu->items[1];
  // With three entries, index 3 is valid for an insert but not for a removal.
  EXPECT_EQ(XinMenuItemRemove(menu, 3), 0);
  EXPECT_EQ(XinMenuItemRemove(menu, -1), 0);
  EXPECT_EQ(XinMenuItemRemove(menu, 1), 1);
  ASSERT_EQ(menu->count, 2);
  EXPECT_EQ(menu->items[1].command, 3);
  XinMenuItemsFree(1, &taken); // the removed entry's blocks are the caller's
  XinMenuFree(menu);
}

TEST(XinMenuRecordTest, DeepCopyIsIndependentAndFindsNestedCommands) {
  XinMenu* menu = XinMenuCreate("Bar");
  XinMenuItem* file = Item(0, "&File");
  XinMenuItem* open = Item(100, "&Open");
  XinMenuItemAcceleratorAdd(open, 'o', 1, 0, 0);
  // The child goes in before its parent is inserted, since the menu gets a copy and would not see
  // children added to the caller's item later.
  XinMenuChildInsert(file, 0, open);
  XinMenuItemInsert(menu, 0, file);
  XinMenuItemFree(open);
  XinMenuItemFree(file);

  XinMenu* copy = XinMenuCopy(menu);
  XinMenuItem* found = XinMenuItemFindByCommand(copy->items, copy->count, 100);
  ASSERT_NE(found, nullptr);
  // Both trees hold command 100 one level down; different addresses show that the copy has its own
  // child array.
  EXPECT_NE(found, XinMenuItemFindByCommand(menu->items, menu->count, 100));
  ASSERT_EQ(found->accelerator_count, 1);
  EXPECT_NE(found->accelerators, menu->items[0].children[0].accelerators);
  XinMenuItemTextSet(found, "&Open...");
  EXPECT_STREQ(menu->items[0].children[0].text, "&Open");
  EXPECT_EQ(XinMenuItemFindByCommand(copy->items, copy->count, 999), nullptr);
  XinMenuFree(copy);
  XinMenuFree(menu);
}

TEST(XinMenuRecordTest, ChildRemoveFreesAndEmptiesTheArray) {
  XinMenuItem* parent = Item(0, "&Edit");
  XinMenuItem* child = Item(5, "&Cut");
  XinMenuChildInsert(parent, 0, child);
  EXPECT_EQ(XinMenuChildInsert(parent, 2, child), nullptr);
  EXPECT_EQ(XinMenuChildRemove(parent, 1), 0);
  EXPECT_EQ(XinMenuChildRemove(parent, 0), 1);
  EXPECT_EQ(parent->child_count, 0);
  // Removing the last child must also reset the pointer, not just the count.
  EXPECT_EQ(parent->children, nullptr);
  XinMenuItemText2Set(parent, "second");
  EXPECT_STREQ(parent->text2, "second");
  XinMenuItemText2Set(parent, nullptr);
  EXPECT_EQ(parent->text2, nullptr);
  XinMenuItemFree(child);
  XinMenuItemFree(parent);
}

} // namespace
