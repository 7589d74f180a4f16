// Menus and tool bars read from menu definitions written in the text form:
// items take their tags from the window's id list when the definition gives
// none, tool bars are made with the values read before their name, and bad
// buttons are reported by message number while the menu is still built.
#include "framework/resdef/XiResMenu.h"

#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/menus/XinToolBars.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using resdeftest::RecordingSink;

// Read builds a menu from text, and the tests then look at the native records behind it and at the
// message numbers in the sink. Each test has a sink and an id list of its own, so numbers handed
// out in one test do not shift those of another.
class ResMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    sinkImp_ = new RecordingSink();
    sink_ = XiError(sinkImp_);
  }
  // The menu is read in its constructor, so its items and tool bars can be checked as soon as this
  // returns. A second call replaces both resource and menu, which ends the use of references from
  // the first.
  XiResMenuImp& Read(const std::string& text) {
    resource_ = resdeftest::ReadText(text, sink_, resdeftest::MenuSchema());
    menu_ = XiHandle<XiResMenuImp>(new XiResMenuImp(XiString("Main"), *resource_, ids_));
    return *menu_;
  }
  const RecordingSink& Sink() const { return *sinkImp_; }
  // Reaches top-level items only and checks no bounds: index must be below the native count.
  // Nested items are found through children.
  XinMenuItem& Item(int32_t index) { return menu_->GetNative()->items[index]; }

  XiFrameworkTestHost host_;
  RecordingSink* sinkImp_ = nullptr;
  XiError sink_;
  XiResource resource_;
  // Numbering starts at 1. The list is declared before menu_, which is built with it, and so is
  // destroyed after the menu.
  XiIdListImp ids_{1};
  XiHandle<XiResMenuImp> menu_;
};

TEST_F(ResMenuTest, ItemsWithoutATagTakeTheNextFreeIdAndEqualTagsAreBothKept) {
  // The tags come out as 3, 1, 3: the item without one takes 1 from the list, and the repeated 3
  // is neither reported nor changed.
  Read("Menu { Item { Text( \"&File\" ) Tag( 3 ) } Item { Text( \"&Edit\" ) } Item { Text( \"Again\" ) Tag( 3 ) } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  ASSERT_EQ(menu_->GetNative()->count, 3);
  EXPECT_STREQ(Item(0).text, "&File");
  EXPECT_EQ(Item(0).command, 3);
  EXPECT_EQ(Item(1).command, 1) << "the first free id of the list";
  EXPECT_EQ(Item(2).command, 3);
}

TEST_F(ResMenuTest, SubItemsSeparatorsAndAcceleratorsAreRead) {
  Read("Menu { Item { Text( \"&File\" ) Tag( 10 ) Item { Text( \"&Open\" ) Tag( 11 ) Disabled( True )"
       " Accelerator { Key( 79 ) Control( True ) } Accelerator { Key( 0 ) } } Separator { }"
       " Item { Text( \"E&xit\" ) Tag( 12 ) Checked( True ) } } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  XinMenuItem& file = Item(0);
  // The braces put Open, the separator and Exit inside File, so a separator counts as a child and
  // Exit is children[2], not a second top-level item.
  ASSERT_EQ(file.child_count, 3);
  EXPECT_EQ(file.children[0].enabled, 0);
  EXPECT_EQ(file.children[0].accelerator_count, 1) << "a key code of 0 adds nothing";
  EXPECT_EQ(file.children[0].accelerators[0].control, 1);
  EXPECT_EQ(file.children[1].separator, 1);
  EXPECT_EQ(file.children[2].checked, 1);
  // FindItem also searches below the top level, and the item it returns refers to the native
  // record itself, not to a copy.
  EXPECT_EQ(menu_->FindItem(11)->GetNative(), &file.children[0]);
}

TEST_F(ResMenuTest, AnUnknownChildIsReportedAndTheMenuIsStillBuilt) {
  Read("Menu { Unknown( 1 ) Item { Text( \"One\" ) Unknown( 2 ) } }");
  // One report comes from the menu's own level and one from inside the item. Each drops just the
  // unknown child, so the item "One" is still added.
  EXPECT_EQ(Sink().Messages(), (std::vector<int32_t>{618, 618}));
  EXPECT_EQ(menu_->GetNative()->count, 1);
}

TEST_F(ResMenuTest, DockSidesTopAndRightGiveNineAndNoneGivesTheNativeDefault) {
  Read("Menu { Bar { DockSides( Top ) DockSides( Right ) StartSide( Left ) Name( \"ResBarA\" ) }"
       " Bar { Name( \"ResBarB\" ) } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  ASSERT_EQ(menu_->ToolBarCount(), 2);
  // Sides are bits, and a repeated DockSides adds to the earlier one: two sides give 8 + 1 = 9.
  // The second bar names no side and does not inherit those of the first.
  EXPECT_EQ(menu_->ToolBarAt(0)->position, 9);
  EXPECT_EQ(menu_->ToolBarAt(0)->placement[0], 4);
  EXPECT_EQ(menu_->ToolBarAt(1)->position, 16) << "-1 reaches the native layer, which takes it as 16";
}

TEST_F(ResMenuTest, ValuesAfterTheNameHaveNoEffectOnThatBar) {
  // Name is what makes the bar, with the values read up to then. DockSides( Bottom ) comes too
  // late for this one, and its 2 stays behind in the menu.
  Read("Menu { Bar { Name( \"ResBarC\" ) DockSides( Bottom ) } }");
  EXPECT_EQ(menu_->ToolBarAt(0)->position, 16);
  EXPECT_EQ(menu_->GetDockSides(), 2) << "kept for a bar named later";
}

TEST_F(ResMenuTest, ARefusedNameIsReportedAndTheBarGetsNoButtons) {
  // A bar name already in use is refused, so the tests here each use names of their own.
  Read("Menu { Bar { Name( \"ResBarD\" ) } Bar { Name( \"ResBarD\" ) PushButton { Tag( 40 ) Bitmap1( \"x\" ) } } }");
  EXPECT_EQ(Sink().Messages(), (std::vector<int32_t>{602, 602}));
  ASSERT_EQ(menu_->ToolBarCount(), 1);
  // The one bar left is the first ResBarD. The push button that followed the refused name must not
  // land on it.
  EXPECT_EQ(menu_->ToolBarAt(0)->button_count, 0);
}

TEST_F(ResMenuTest, AButtonWithTagZeroIsAnErrorAndAPushButtonWithoutBitmapIsNotAdded) {
  Read("Menu { Bar { Name( \"ResBarE\" ) PushButton { Tag( 0 ) } PushButton { Tag( 41 ) } Separator { } } }");
  // Only the tag 0 is reported. The button with tag 41 lacks a bitmap and is left out without a
  // message, while the separator takes a place in the button count.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{760});
  EXPECT_EQ(menu_->ToolBarAt(0)->button_count, 1) << "only the separator";
}

TEST_F(ResMenuTest, AButtonBitmapNamedWithAnotherLetterCaseIsFound) {
  QTemporaryDir folder;
  ASSERT_TRUE(resdeftest::WriteResBitmap(folder, "tool.bmp", 16, 16, Qt::red));
  // Only the file name differs in letter case from the file on disk; the folder part is spelled as
  // it is.
  const std::string name = folder.path().toStdString() + "/TOOL.BMP";
  Read("Menu { Bar { Name( \"ResBarF\" ) CheckButton { Bitmap1( \"" + name + "\" ) Tip( \"Bold\" ) } } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  EXPECT_EQ(menu_->ToolBarAt(0)->button_count, 1);
  // Tool bar buttons draw from the same id list as menu items, so the first one without a tag gets
  // 1 here.
  EXPECT_EQ(menu_->ToolBarAt(0)->buttons[0].command, 1) << "a button without a tag takes the next free id";
}

} // namespace
