// Groups of ids, layered boxes that show one layer at a time and sections
// whose members are shown and enabled together.
#include "framework/controls/XiGroup.h"

#include "framework/controls/XiBox.h"
#include "framework/controls/XiField.h"
#include "framework/controls/XiText.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

//! A box with a fixed size in place of its children's.
class SizedBoxImp : public XiBoxImp {
public:
  SizedBoxImp(int32_t width, int32_t height, int32_t maxHeight) : XiBoxImp(0, true), w_(width), h_(height), m_(maxHeight) {}
  void CalcSize(const XiHandle<XiWindowImp>&) override {
    preferredWidth = minWidth = w_;
    preferredHeight = minHeight = h_;
    maxWidth = 0;
    maxHeight = m_;
  }

private:
  int32_t w_, h_, m_;
};

class XiGroupTest : public ::testing::Test {
protected:
  XiFrameworkTestHost host_;
};

TEST_F(XiGroupTest, ANewGroupHasNoMembersAndRecordsTheIdsAdded) {
  const XiHandle<XiGroupImp> group(new XiGroupImp(50));
  EXPECT_EQ(group->ChildCount(), 0);
  EXPECT_EQ(group->MemberId(0), -1);
  group->AddMember(7);
  group->AddChild(XiControl(new XiSpaceHolderImp(8)));
  EXPECT_EQ(group->ChildCount(), 2);
  EXPECT_EQ(group->MemberId(0), 7);
  EXPECT_EQ(group->MemberId(1), 8);
  EXPECT_EQ(group->FindControl(50).Get(), group.Get());
  EXPECT_FALSE(group->FindControl(7));
  EXPECT_FALSE(group->GetChild(0)) << "without a parent no member is found";
}

TEST_F(XiGroupTest, AGroupFindsItsMembersThroughItsParentAnywhereBelowIt) {
  const XiHandle<XiTestInterfaceImp> itf(new XiTestInterfaceImp(100));
  const XiHandle<XiFormImp> form(new XiFormImp(20));
  const XiControl member(new XiFieldImp(8, XiPoint(), 10, 10));
  const XiHandle<XiGroupImp> group(new XiGroupImp(50));
  form->AddChild(member);
  itf->AddChild(XiControl(form.Get()));
  itf->AddChild(XiControl(group.Get()));
  group->AddMember(8);
  group->AddMember(99);
  ASSERT_EQ(group->GetParent().Get(), static_cast<XiControlImp*>(itf.Get()));
  EXPECT_EQ(group->GetChild(0).Get(), member.Get()) << "a member in another part of the window";
  EXPECT_FALSE(group->GetChild(1)) << "an id that is not in the window";
  EXPECT_FALSE(group->GetChild(2)) << "past the member count";
  EXPECT_FALSE(group->FindPart(8)) << "the members are not searched";
  EXPECT_EQ(form->ChildCount(), 1) << "the group holds no member";
}

TEST_F(XiGroupTest, TheFirstLayerIsShownAndShowingAnotherHidesTheRest) {
  const XiHandle<XiLayeredBoxesImp> stack(new XiLayeredBoxesImp(60));
  std::vector<XiHandle<XiBoxImp>> boxes;
  for (int i = 0; i < 3; ++i) {
    boxes.emplace_back(new XiBoxImp(0, true));
    stack->AddLayer(boxes.back());
  }
  EXPECT_TRUE(boxes[0]->IsShown());
  EXPECT_FALSE(boxes[1]->IsShown());
  EXPECT_FALSE(boxes[2]->IsShown());
  boxes[2]->SetShown(true);
  EXPECT_TRUE(boxes[2]->IsShown());
  EXPECT_FALSE(boxes[0]->IsShown());
  EXPECT_TRUE(boxes[0]->IsInBox());
  EXPECT_EQ(stack->LayerAt(2).Get(), boxes[2].Get());
  EXPECT_FALSE(stack->LayerAt(3));
}

TEST_F(XiGroupTest, TheStackIsAsLargeAsItsLargestLayer) {
  const XiHandle<XiLayeredBoxesImp> stack(new XiLayeredBoxesImp(60));
  const XiHandle<XiBoxImp> a(new SizedBoxImp(40, 30, 100)), b(new SizedBoxImp(20, 50, 0));
  stack->AddLayer(a);
  stack->AddLayer(b);
  stack->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(stack->preferredWidth, 40);
  EXPECT_EQ(stack->preferredHeight, 50);
  EXPECT_EQ(stack->maxHeight, 0);

  const XiHandle<XiLayeredBoxesImp> bounded(new XiLayeredBoxesImp(61));
  const XiHandle<XiBoxImp> c(new SizedBoxImp(10, 10, 100)), d(new SizedBoxImp(10, 10, 120));
  bounded->AddLayer(c);
  bounded->AddLayer(d);
  bounded->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(bounded->maxHeight, 120);
}

TEST_F(XiGroupTest, DisablingASectionDisablesEveryMemberEachTime) {
  const XiHandle<XiSectionImp> section(new XiSectionImp(70));
  const XiControl a(new XiSpaceHolderImp(71)), b(new XiSpaceHolderImp(72));
  section->AddChild(a);
  section->AddChild(b);
  section->AddChild(XiControl());
  EXPECT_EQ(section->ChildCount(), 2);
  section->SetEnabled(false);
  b->SetEnabled(true);
  section->SetEnabled(false);
  EXPECT_FALSE(a->IsEnabled());
  EXPECT_FALSE(b->IsEnabled());
  EXPECT_FALSE(section->IsEnabled());
  section->SetVisible(false);
  EXPECT_FALSE(a->IsShown());
  section->RemoveMember(a.Get());
  EXPECT_EQ(section->ChildCount(), 1);
  EXPECT_EQ(section->GetChild(0).Get(), b.Get());
}

} // namespace
