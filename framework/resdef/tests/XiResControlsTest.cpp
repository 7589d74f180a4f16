// Resource-defined controls read from node trees as the binary form hands
// them out (values where the text form has expressions), and the kinds that
// no list registers: the hierarchy control's insets and the process-wide
// switch that turns field labels off.
#include "framework/resdef/XiResControls.h"

#include "framework/resdef/XiResField.h"
#include "framework/resdef/XiResWidgets.h"
#include "framework/resdef/XiResWindow.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "script/tests/ResourceTreeSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using resourcetree::Tree;

// Each test builds a small node tree, calls Reader and hands the result to a maker or to
// ReadResElement. Problems met while reading collect as reports in the sink, so an empty list
// means that every child was understood.
class ResControlsTest : public ::testing::Test {
protected:
  void SetUp() override { resdeftest::InstallResourceServices(); }
  //! A reader standing on the root's first element.
  XiResNodeReader& Reader(const Tree& root) {
    // Assigning the new resource lets go of the one from an earlier call, so a reference returned
    // before must not be used after the next Reader call.
    resource_ = XiResource(new XiResourceImp(root.Node(), sink_));
    // A fatal ASSERT cannot be used here, because it returns without a value and this method
    // returns a reference.
    EXPECT_TRUE(resource_->Next());
    return *resource_;
  }

  XiFrameworkTestHost host_;
  // Declared before sink_, which is initialised from it: members are built in the order of their
  // declaration. The handle holds the sink, and this plain pointer only serves to look at the
  // reports.
  resdeftest::RecordingSink* sinkImp_ = new resdeftest::RecordingSink();
  XiError sink_{sinkImp_};
  XiResource resource_;
};

TEST_F(ResControlsTest, AValueTextIsTakenAsALiteral) {
  Tree root = Tree::Root();
  // 1050 carries the control's id and 1065 its text. The text arrives as a ready value instead of
  // an expression and must come out unchanged.
  root.Open(3115).Short(1050, 4).Value(1065, XiResKind::String, XiValue::InitFromText("Save"));
  XiControl button;
  (void)MakeResButton(button, Reader(root), XiHandle<XiImp>(), XiHandle<XiImp>());
  ASSERT_TRUE(button);
  EXPECT_STREQ(button->GetText().GetText(), "Save");
  EXPECT_TRUE(sinkImp_->reports.empty());
}

TEST_F(ResControlsTest, AScrollBarCaptionIsATextOfTheInterfaceAndTheBarsCompanion) {
  const XiHandle<XiResInterfaceImp> itf(new XiResInterfaceImp());
  Tree root = Tree::Root();
  Tree bar = root.Open(1604);
  // 1599 gives the minimum and 1598 the maximum, so this bar runs from 5 to 40. Its own id is 3,
  // which tells it apart from the caption's id 4 below.
  bar.Short(1050, 3).Keyword(1540, 1542).Short(1599, 5).Short(1598, 40);
  // 1065 occurs on two levels: the outer one opens the caption as an element with an id of its
  // own, the inner one holds the caption's text.
  bar.Open(1065).Short(1050, 4).Value(1065, XiResKind::String, XiValue::InitFromText("Zoom"));
  XiControl made;
  (void)MakeResScrollBar(made, Reader(root), XiHandle<XiImp>(itf.Get()), XiHandle<XiImp>(itf.Get()));
  // The streamed part of a gtest check is evaluated only when the check fails, so front() is not
  // called on an empty list.
  EXPECT_TRUE(sinkImp_->reports.empty()) << sinkImp_->reports.front();
  const auto& scrollBar = static_cast<const XiResScrollBarImp&>(*made);
  EXPECT_EQ(scrollBar.GetMinimum(), 5);
  EXPECT_EQ(scrollBar.GetMaximum(), 40);
  // The maker adds just the caption to the interface. The bar itself is handed back in made, and
  // placing it is left to the caller.
  ASSERT_EQ(itf->ChildCount(), 1);
  EXPECT_STREQ(itf->GetChild(0)->GetText().GetText(), "Zoom");
  EXPECT_EQ(itf->GetChild(0)->GetId(), 4);
}

TEST_F(ResControlsTest, ANegativeHierarchyInsetIsReportedAndKeepsTheInset) {
  Tree root = Tree::Root();
  // 1686 sets inset 0 and 1689 inset 3. The first 1686 stores 6, the second brings -1, which is
  // reported as 729 and leaves the 6 in place. Reading then goes on, so the 3 and the toggle
  // option still arrive.
  root.Open(3106).Short(1686, 6).Short(1686, -1).Short(1689, 3).Bool(1826, true);
  XiResNodeReader& reader = Reader(root);
  const XiHandle<XiResHierControlImp> tree(new XiResHierControlImp());
  ReadResElement(reader, [&] { return tree->ReadProperty(reader); });
  EXPECT_EQ(sinkImp_->Messages(), std::vector<int32_t>{729});
  EXPECT_EQ(tree->GetMargin(0), 6);
  EXPECT_EQ(tree->GetMargin(3), 3);
  EXPECT_TRUE(tree->TogglesOnTextClick());
}

TEST_F(ResControlsTest, WithLabelsTurnedOffNoLabelIsMadeAndTheRecordStays) {
  // The parent outlives the field, as the interface outlives its controls.
  const XiControl parent(new XiFormImp(0));
  Tree root = Tree::Root();
  Tree field = root.Open(3122);
  field.Short(1050, 2);
  // 1562 is the field's label. Reading it only fills a record with the text "Town"; the label
  // control is made later by MakeLabel.
  field.Open(1562).Value(1065, XiResKind::String, XiValue::InitFromText("Town"));
  XiControl made;
  (void)MakeResField(made, Reader(root), XiHandle<XiImp>(), XiHandle<XiImp>());
  auto& resField = static_cast<XiResFieldImp&>(*made);
  // The switch is static and holds for the whole process. It is turned on again before the first
  // check, since an ASSERT that fails in between would leave labels off for the tests that follow.
  XiResFieldImp::SetMakeLabels(false);
  resField.MakeLabel(parent);
  XiResFieldImp::SetMakeLabels(true);
  EXPECT_FALSE(resField.IsLabelMade());
  // A skipped label must not use up the record, because the second MakeLabel call below builds the
  // label from it.
  ASSERT_NE(resField.GetLabelRecord(), nullptr);
  EXPECT_STREQ(resField.GetLabelRecord()->text.GetText(), "Town");
  resField.MakeLabel(parent);
  EXPECT_TRUE(resField.IsLabelMade());
  EXPECT_EQ(resField.GetLabelRecord(), nullptr) << "freed once the label is made";
}

TEST_F(ResControlsTest, AShortcutEntrysLargeBitmapStandsInForAMissingSmallOne) {
  QTemporaryDir folder;
  ASSERT_TRUE(resdeftest::WriteResBitmap(folder, "large.bmp", 16, 16, Qt::yellow));
  ASSERT_TRUE(resdeftest::WriteResBitmap(folder, "small.bmp", 16, 16, Qt::yellow));
  const std::string large = folder.path().toStdString() + "/large.bmp";
  const std::string small = folder.path().toStdString() + "/small.bmp";
  struct Case {
    bool smallFirst, smallAfter;
  };
  // The three cases are: no small bitmap, small after large, and small before large. In the last
  // one the large bitmap must not overwrite the small one already read.
  for (const Case& given : {Case{false, false}, Case{false, true}, Case{true, false}}) {
    Tree root = Tree::Root();
    Tree entry = root.Open(3870);
    if (given.smallFirst)
      entry.Open(1771).Value(1697, XiResKind::String, XiValue::InitFromText(small.c_str()));
    entry.Open(1772).Value(1697, XiResKind::String, XiValue::InitFromText(large.c_str()));
    if (given.smallAfter)
      entry.Open(1771).Value(1697, XiResKind::String, XiValue::InitFromText(small.c_str()));
    XiResNodeReader& reader = Reader(root);
    const XiHandle<XiResShortcutBarEntryImp> made(new XiResShortcutBarEntryImp());
    ReadResElement(reader, [&] { return made->ReadProperty(reader); });
    ASSERT_TRUE(made->largeBitmap && made->smallBitmap);
    // Both files hold the same size and colour, so comparing pictures would prove nothing.
    // Comparing the pointers shows whether the entry shares one bitmap object for both sizes.
    const bool smallIsLarge = made->smallBitmap.Get() == made->largeBitmap.Get();
    EXPECT_EQ(smallIsLarge, !given.smallFirst && !given.smallAfter);
  }
  EXPECT_TRUE(sinkImp_->reports.empty()) << sinkImp_->reports.front();
}

} // namespace
