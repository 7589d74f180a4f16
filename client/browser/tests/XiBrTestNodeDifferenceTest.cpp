// The test recorder's difference records over trees read from the text form:
// the deep copy of a node tree, and each kind of difference applied to the
// expected tree, compared with the tree the text of the wanted result gives.
#include "client/browser/XiBrTestNodeDifference.h"

#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrTestNodeDifferenceTest {

namespace {

//! Window { Title Field { Id Text } Group { Field } }.
const XiResCompositeProperty& Definition() {
  // Built once, on first use, and shared by every test, so nodes from separate reads point at the
  // same definition objects and those pointers can be compared.
  static const XiResCompositeProperty root = [] {
    auto value = [](const XiResCompositeProperty& owner, const char* name, int32_t id, XiResKind kind) {
      const XiResProperty property(new XiResPropertyImp(name, id, kind));
      // Both helpers mark what they add as multiple: the sample trees need it for Field, which
      // stands three times in one window.
      property->SetMultiple(true);
      (void)owner->AddChild(property, true);
    };
    auto composite = [](const XiResCompositeProperty& owner, const char* name, int32_t id) {
      const XiResCompositeProperty property(new XiResCompositePropertyImp(name, id));
      property->SetMultiple(true);
      (void)owner->AddChild(property, true);
      return property;
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = composite(top, "Window", 4000);
    value(window, "Title", 1572, XiResKind::String);
    // This one property is added twice, to Window here and to Group below, so a Field in either
    // place has the same definition and an insertion can go to either parent.
    const XiResCompositeProperty field = composite(window, "Field", 3122);
    value(field, "Id", 1050, XiResKind::Short);
    value(field, "Text", 1065, XiResKind::String);
    (void)composite(window, "Group", 3200)->AddChild(field, true);
    top->Renumber(); // children stand in the definition's order
    return top;
  }();
  return root;
}

//! Reads trees in the text form with the expression parser installed.
class NodeTreeTest : public actiontest::ActionTest {
protected:
  //! The window node of the text.
  XiResNode Read(const std::string& text) {
    // The text must hold exactly one window. ASSERT macros cannot stand in a function that returns
    // a value, so a bad text is recorded as a failure and the reading goes on.
    const XiResource reader = ParseText(Definition(), text.c_str());
    const XiResNode root = reader->GetRoot();
    EXPECT_TRUE(root && root->ChildCount() == 1) << text;
    EXPECT_TRUE(ReadErrors().empty()) << text << ": " << (ReadErrors().empty() ? "" : ReadErrors()[0].message);
    // After a failed expectation the caller gets a null node, so ChildAt(0) is not asked of a root
    // that is null or has no child.
    return root && root->ChildCount() == 1 ? root->ChildAt(0) : XiResNode();
  }
};

// Both sides of a comparison pass through this same writer, so the spacing of the literals above
// and below does not matter.
std::string Text(const XiResNode& node) { return node->ToText(0, 0).GetText(); }

using XiBrTestNodeDifferenceCopyTest = NodeTreeTest;
using XiBrTestNodeDifferenceValueTest = NodeTreeTest;
using XiBrTestNodeDifferenceRecordTest = NodeTreeTest;

// The children count from 0: Title is 0, the Fields with Id 1, 2 and 3 are 1 to 3, and Group is 4.
// The expected indexes in the apply cases rest on this order.
constexpr const char* kExpected =
    "Window { Title( \"Old\" ) Field { Id( 1 ) } Field { Id( 2 ) } Field { Id( 3 ) } Group { } }";
// Here Title is 0, the Fields are 1 and 2, and Group is 3, one lower than in the expected window
// because there is one Field fewer.
constexpr const char* kActual =
    "Window { Title( \"New\" ) Field { Id( 1 ) Text( \"one\" ) } Field { Id( 9 ) } Group { Field { Id( 5 ) } } }";

TEST_F(XiBrTestNodeDifferenceCopyTest, ALeafCopiesItsDefinitionPositionAndValueAndHasNoParent) {
  const XiResNode window = Read(kExpected);
  const XiResNode title = window->ChildAt(0);
  ASSERT_EQ(title->GetKind(), XiResKind::String);
  const XiResNode copy = XiBrTestNodeDifference::CopyNodeTree(title);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), title.Get());
  EXPECT_EQ(copy->GetDefinition().Get(), title->GetDefinition().Get()) << "the definition is shared";
  EXPECT_EQ(copy->GetPosition(), title->GetPosition());
  EXPECT_STREQ(copy->GetValue().AsString().GetText(), "Old");
  EXPECT_EQ(copy->ChildCount(), 0);
  EXPECT_FALSE(copy->GetParent());
  // The change is written into the copy's value object instead of giving the copy a new one; if
  // both nodes shared that object, the title would read "Changed" too.
  copy->GetValue()->CopyFrom(*XiValue::InitFromText("Changed"));
  EXPECT_STREQ(title->GetValue().AsString().GetText(), "Old") << "the value is a copy";
}

TEST_F(XiBrTestNodeDifferenceCopyTest, ACompositeCopiesItsChildrenInOrderUnderTheCopy) {
  const XiResNode window = Read(kExpected);
  const XiResNode copy = XiBrTestNodeDifference::CopyNodeTree(window);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Text(copy), Text(window));
  ASSERT_EQ(copy->ChildCount(), window->ChildCount());
  // Equal text would also come from a copy that merely pointed at the old children, so each child
  // must be a new node whose parent is the copy.
  for (int32_t index = 0; index < copy->ChildCount(); ++index) {
    EXPECT_NE(copy->ChildAt(index).Get(), window->ChildAt(index).Get());
    EXPECT_EQ(copy->ChildAt(index)->GetParent().Get(), copy.Get()) << index;
  }
  EXPECT_FALSE(copy->GetParent());
  // A null node copies to a null node.
  EXPECT_FALSE(XiBrTestNodeDifference::CopyNodeTree(XiResNode()));
}

//! Which nodes a record names: child indexes into the expected and actual windows (-1 none; a second
//! index steps into that child).
struct ApplyCase {
  // This becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores, as GoogleTest demands.
  const char* name;
  int32_t expectedParent; //!< -1 the window itself
  int32_t expectedChild;  //!< child of the expected parent; -1 none
  bool detachChild;       //!< the expected child is removed before the record applies
  // A third value, -3, names a window read from "Window { }": a parent that is there but has no
  // children, unlike -2, where there is no parent at all.
  int32_t actualParent;   //!< -1 the window, -2 none
  int32_t actualChild;    //!< child of the actual parent; -1 none
  const char* after;      //!< the expected window afterwards
};

// The nodes that are present settle what a record does. An expected child without an actual parent
// is removed; two children pass the value across; an actual child alone is inserted; two parents
// without children named replace the whole child list. An expected child whose actual parent is
// given without an actual child changes nothing. "Last" in the insertion case means last among the
// Fields: Id 9 comes after Id 3 but before Group, as the definition orders them.
const ApplyCase kApplyCases[] = {
    {"ARemovalTakesTheExpectedChildAway", -1, 2, false, -2, -1,
     "Window { Title( \"Old\" ) Field { Id( 1 ) } Field { Id( 3 ) } Group { } }"},
    {"ARemovalOfANodeNoLongerThereChangesNothing", -1, 2, true, -2, -1,
     "Window { Title( \"Old\" ) Field { Id( 1 ) } Field { Id( 3 ) } Group { } }"},
    {"AValueTakesTheActualValue", -1, 0, false, -1, 0,
     "Window { Title( \"New\" ) Field { Id( 1 ) } Field { Id( 2 ) } Field { Id( 3 ) } Group { } }"},
    {"AnInsertionAddsACopyLast", -1, -1, false, -1, 2,
     "Window { Title( \"Old\" ) Field { Id( 1 ) } Field { Id( 2 ) } Field { Id( 3 ) } Field { Id( 9 ) } Group { } }"},
    {"AnInsertionIntoAParentWithoutChildrenMakesTheOnlyChild", 4, -1, false, 3, 0,
     "Window { Title( \"Old\" ) Field { Id( 1 ) } Field { Id( 2 ) } Field { Id( 3 ) } Group { Field { Id( 5 ) } } }"},
    {"AChildListTakesCopiesOfTheActualChildren", 1, -1, false, 1, -1,
     "Window { Title( \"Old\" ) Field { Id( 1 ) Text( \"one\" ) } Field { Id( 2 ) } Field { Id( 3 ) } Group { } }"},
    {"AChildListFromAParentWithoutChildrenEmptiesTheExpectedOne", 1, -1, false, -3, -1,
     "Window { Title( \"Old\" ) Field { } Field { Id( 2 ) } Field { Id( 3 ) } Group { } }"},
    {"AValueWithoutAnActualChildChangesNothing", -1, 0, false, -1, -1, kExpected},
};

class XiBrTestNodeDifferenceApplyTest : public NodeTreeTest, public ::testing::WithParamInterface<ApplyCase> {};

// Each case reads fresh trees, builds one record, applies it and compares the whole expected
// window, so a change in the wrong place fails as well.
TEST_P(XiBrTestNodeDifferenceApplyTest, Applies) {
  const ApplyCase& c = GetParam();
  const XiResNode expected = Read(kExpected);
  const XiResNode actual = Read(kActual);
  const XiResNode empty = Read("Window { }");
  const XiResNode expectedParent = c.expectedParent < 0 ? expected : expected->ChildAt(c.expectedParent);
  const XiResNode actualParent = c.actualParent == -1   ? actual
                                 : c.actualParent == -2 ? XiResNode()
                                 : c.actualParent == -3 ? empty
                                                        : actual->ChildAt(c.actualParent);
  // The child is looked up while it is still in its parent; the detaching cases remove it only
  // after the record has been built.
  const XiResNode expectedChild = c.expectedChild < 0 ? XiResNode() : expectedParent->ChildAt(c.expectedChild);
  const XiResNode actualChild = c.actualChild < 0 ? XiResNode() : actualParent->ChildAt(c.actualChild);
  const XiBrTestNodeDifference record(expectedParent, expectedChild, c.expectedChild, actualParent, actualChild, -1,
                                      XiString("Checkpoint"));
  EXPECT_EQ(record.root.Get(), expected->GetRoot().Get()) << "the root of the expected tree";
  // The handles keep the removed node alive, but its former parent no longer lists it. Index 2 now
  // means the Field with Id 3, so a record that removed by index alone would take the wrong one.
  if (c.detachChild) {
    ASSERT_TRUE(expectedParent->RemoveChild(expectedChild));
  }
  // Taken before the record applies, to show that nodes are copied out of the actual tree and not
  // moved: a moved node would be missing from the later text.
  const std::string actualBefore = Text(actual);
  record.Apply();
  EXPECT_EQ(Text(expected), Text(Read(c.after)));
  EXPECT_EQ(Text(actual), actualBefore) << "the actual tree stays as it was";
  EXPECT_EQ(record.root.Get(), expected->GetRoot().Get());
  EXPECT_STREQ(record.name.GetText(), "Checkpoint");
}

INSTANTIATE_TEST_SUITE_P(Kinds, XiBrTestNodeDifferenceApplyTest, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrTestNodeDifferenceValueTest, AValueIsConvertedToTheExpectedChildsType) {
  const XiResNode expected = Read("Window { Field { Id( 1 ) } }");
  const XiResNode actual = Read("Window { Field { Text( \"42\" ) } }");
  // Id is a Short and the actual Text a String, so "42" has to arrive as the number 42. The handle
  // is taken before the record applies and read afterwards, which shows that the node keeps its
  // place and only its value changes.
  const XiResNode expectedId = expected->ChildAt(0)->ChildAt(0);
  const XiBrTestNodeDifference record(expected->ChildAt(0), expectedId, 0, actual->ChildAt(0),
                                      actual->ChildAt(0)->ChildAt(0), -1, XiString("Checkpoint"));
  record.Apply();
  EXPECT_EQ(expectedId->GetValue().AsLong(), 42);
  EXPECT_EQ(Text(expected), Text(Read("Window { Field { Id( 42 ) } }")));
}

TEST_F(XiBrTestNodeDifferenceRecordTest, ARecordWithoutAnExpectedParentChangesNothing) {
  const XiResNode actual = Read(kActual);
  const XiBrTestNodeDifference record(XiResNode(), XiResNode(), -1, actual, XiResNode(), -1, XiString("None"));
  // The root is found through the expected parent; without one it stays null, and applying the
  // record must still do no harm.
  EXPECT_FALSE(record.root);
  record.Apply();
  const XiBrTestChangedTree changed(actual->GetRoot(), XiString("Saved"));
  // Unlike a copied node tree, the changed tree refers to the very root it was given.
  EXPECT_EQ(changed.root.Get(), actual->GetRoot().Get());
  EXPECT_STREQ(changed.name.GetText(), "Saved");
}

} // namespace

} // namespace XiBrTestNodeDifferenceTest
