// The run-time boxes and layered boxes in a window: their controls are made by
// the interface (a labelled field joins a box as its label-and-field box),
// box properties still apply, the direction flag follows the type, layers are boxes (a child that is not is reported once), and the
// window's hook walk reaches a control in a box once.
#include "client/browser/controls/XiBrBox.h"
#include "client/browser/controls/tests/BoundControlsSupport.h"

#include <gtest/gtest.h>

namespace XiBrBoxTest {

using Log = std::vector<std::string>;

//! Window (4000) with Box (1884), VBox (1885) and LayeredBoxes (1898), boxes holding
//! texts, fields with labels and boxes, and layers of both box types.
const XiResCompositeProperty& Definition() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    const auto fill = [&](const XiResCompositeProperty& holder, bool controls) {
      value(holder, "Id", 1050, XiResKind::Short);
      value(holder, "Spacing", 1880, XiResKind::Short);
      value(holder, "Bogus", 1999, XiResKind::Short);
      const XiResCompositeProperty text = composite(holder, "Text", 3000);
      value(text, "Id", 1050, XiResKind::Short);
      value(text, "Text", 1065, XiResKind::Expression);
      if (!controls)
        return;
      const XiResCompositeProperty field = composite(holder, "Field", 3122);
      value(field, "Id", 1050, XiResKind::Short);
      value(composite(field, "Label", 1562), "Text", 1065, XiResKind::String);
    };
    const XiResCompositeProperty box = composite(window, "Box", XiBrBoxImp::kSetTypeId);
    fill(box, true);
    fill(composite(box, "VBox", XiBrBoxImp::kClearTypeId), true);
    fill(composite(window, "VBox", XiBrBoxImp::kClearTypeId), true);
    const XiResCompositeProperty layered = composite(window, "LayeredBoxes", XiBrLayeredBoxesImp::kTypeId);
    fill(layered, false);
    fill(composite(layered, "Box", XiBrBoxImp::kSetTypeId), true);
    fill(composite(layered, "VBox", XiBrBoxImp::kClearTypeId), true);
    return top;
  }();
  return root;
}

class XiBrBoxTest : public boundtest::BoundControlsTest {
protected:
  void RegisterKinds() override {
    BoundControlsTest::RegisterKinds();
    XiBrBoxImp::RegisterSet();
    XiBrBoxImp::RegisterClear();
    XiBrLayeredBoxesImp::Register();
  }
  void Open(const std::string& text) { (void)OpenWindow(text, "Paris", Definition()); }
  //! The interface's child of the kind, by its position among those of the kind.
  template <class Kind>
  Kind& Child(int32_t index) const {
    const XiControl itf(window->GetInterface().Get());
    for (int32_t i = 0, seen = 0; i < itf->ChildCount(); ++i) {
      const XiControl child = itf->GetChild(i);
      if (child && child->IsKindOf(Kind::StaticClassId()) && seen++ == index)
        return static_cast<Kind&>(*child);
    }
    ADD_FAILURE() << "no child " << index;
    return *static_cast<Kind*>(nullptr);
  }
};

TEST_F(XiBrBoxTest, ABoxHoldsItsControlsAndALabelledFieldAsItsLabelBox) {
  Open("Window { Box { Id( 3 ) Spacing( 4 ) Text { Id( 5 ) Text( \"A\" ) } Field { Id( 6 ) Label { Text( \"L\" ) } }"
       " VBox { Text { Id( 8 ) } } } }");
  // The inner box is made, and placed in the interface, before the outer one.
  auto& box = Child<XiBrBoxImp>(1);
  EXPECT_TRUE(box.IsHorizontal());
  EXPECT_EQ(box.GetPreferredSpacing(), 4);
  ASSERT_EQ(box.ChildCount(), 3);
  EXPECT_EQ(box.GetChild(0).Get(), &ControlOf<XiBrTextImp>(5));
  const XiControl labelled = box.GetChild(1);
  ASSERT_TRUE(labelled && labelled->IsKindOf(XiBoxImp::StaticClassId()));
  EXPECT_FALSE(labelled->IsKindOf(XiBrBoxImp::StaticClassId()));
  ASSERT_TRUE(box.GetChild(2) && box.GetChild(2)->IsKindOf(XiBrBoxImp::StaticClassId()));
  EXPECT_FALSE(static_cast<XiBoxImp&>(*box.GetChild(2)).IsHorizontal());
  // Every control also stands in the interface's tree, where the walk finds it once.
  EXPECT_EQ(State(), (Log{"begin 3000", "begin 1050", "value 5", "begin 1065", "value A", "end 3000", "begin 3122",
                          "begin 1050", "value 6", "begin 1562", "value L", "end 3122",
                          "begin 3000", "begin 1050", "value 8", "begin 1065", "value ", "end 3000"}));
}

TEST_F(XiBrBoxTest, BoxesMakeNoHookSoTheirControlsAreWalkedFromTheInterfaceOnly) {
  Open("Window { VBox { Text { Id( 5 ) Text( \"A\" ) } } }");
  EXPECT_FALSE(XiBrHookImp::Of(Child<XiBrBoxImp>(0)));
  ASSERT_EQ(Child<XiBrBoxImp>(0).ChildCount(), 1);
  EXPECT_EQ(State(), (Log{"begin 3000", "begin 1050", "value 5", "begin 1065", "value A", "end 3000"}));
}

TEST_F(XiBrBoxTest, LayersAreBoxesOfTheirTypesDirection) {
  Open("Window { LayeredBoxes { Id( 9 ) VBox { Text { Id( 5 ) } } Box { } Text { } Bogus( 1 ) } }");
  EXPECT_EQ(Reported("618 "), 2); // the text and the bogus value
  auto& layered = Child<XiBrLayeredBoxesImp>(0);
  EXPECT_FALSE(XiBrHookImp::Of(layered));
  ASSERT_EQ(layered.LayerCount(), 2);
  EXPECT_FALSE(layered.LayerAt(0)->IsHorizontal());
  EXPECT_TRUE(layered.LayerAt(1)->IsHorizontal());
  EXPECT_TRUE(layered.LayerAt(0)->IsKindOf(XiBrBoxImp::StaticClassId()));
}

} // namespace XiBrBoxTest
