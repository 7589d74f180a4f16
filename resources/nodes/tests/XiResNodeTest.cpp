/*
 * Checks the nodes of a resource tree: how children are ordered and numbered, how values, source
 * texts, expressions and binary data are kept, and how changes are announced, written and
 * compared. A fixture supplies a small schema and helpers that make nodes for it, while recording
 * clients and writers note what they are told so that it can be compared entry by entry. Two
 * orders run through the tests: siblings stand sorted by position, and each also carries a number
 * that gives its arrival. An owned child points back to its parent without keeping it alive, so
 * that pointer must be cleared on removal and when the parent goes.
 */
#include "resources/nodes/XiResNode.h"

#include "core/XiErrorGroup.h"
#include "resources/tests/ResTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace xiresnodetest {

namespace {

using restest::RecordingClient;
using restest::RecordingWriter;

XiResProperty Simple(const char* name, int32_t id, XiResKind kind) {
  return XiResProperty(new XiResPropertyImp(name, id, kind));
}

// A small schema: a window with one property of every kind and a repeatable item.
class NodeSchema : public ::testing::Test {
protected:
  // Caption belongs to both the window and the item, so a mark set on this one definition counts
  // in both. Its label mark gives an item its value text, and the item's multiple mark lets a
  // parent hold several of them. Tests that need other marks set them on these shared objects.
  void SetUp() override {
    caption->SetLabel(true);
    item->SetMultiple(true);
    // Normal is added first, with the value 1. The order matters, because the default of a keyword
    // node is expected to be Normal even when a keyword with the value 0 is added later.
    ASSERT_TRUE(mode->AddKeyword(XiResKeyword(new XiResKeywordImp("Normal", 1))));
    ASSERT_TRUE(mode->AddKeyword(XiResKeyword(new XiResKeywordImp("Hidden", 2))));
    for (const XiResBaseProperty& child :
         {XiResBaseProperty(caption), XiResBaseProperty(count), XiResBaseProperty(small),
          XiResBaseProperty(ratio), XiResBaseProperty(visible), XiResBaseProperty(name),
          XiResBaseProperty(mode), XiResBaseProperty(script), XiResBaseProperty(data),
          XiResBaseProperty(flag), XiResBaseProperty(item)})
      ASSERT_TRUE(window->AddChild(child, false));
    ASSERT_TRUE(item->AddChild(caption, false));
  }

  // A negative position stands for the definition's own, so 0 can still be asked for explicitly.
  XiResNode Make(const XiResBaseProperty& definition, int32_t position = -1, bool isRoot = false) {
    return XiResNodeImp::Create(definition, position < 0 ? definition->GetPosition() : position, isRoot);
  }
  // The value is checked with EXPECT because ASSERT cannot be used in a function that returns
  // something. A test that goes on with a refused value fails here already.
  XiResNode MakeValue(const XiResBaseProperty& definition, const XiValue& value) {
    XiResNode node = Make(definition);
    EXPECT_TRUE(node->SetValue(value));
    return node;
  }
  XiResNode Root() { return Make(window, 0, true); }

  XiResCompositeProperty window{new XiResCompositePropertyImp("Window", 100)};
  XiResProperty caption = Simple("Caption", 2, XiResKind::String);
  XiResProperty count = Simple("Count", 6, XiResKind::Long);
  XiResProperty small = Simple("Small", 5, XiResKind::Short);
  XiResProperty ratio = Simple("Ratio", 7, XiResKind::Double);
  XiResProperty visible = Simple("Visible", 8, XiResKind::Bool);
  XiResProperty name = Simple("Name", 12, XiResKind::Name);
  XiResKeywordProperty mode{new XiResKeywordPropertyImp("Mode", 3)};
  XiResProperty script = Simple("Script", 9, XiResKind::Expression);
  XiResProperty data = Simple("Data", 10, XiResKind::Binary);
  XiResProperty flag = Simple("Flag", 11, XiResKind::TextOnly);
  XiResCompositeProperty item{new XiResCompositePropertyImp("Item", 20)};
};

TEST_F(NodeSchema, EachKindGetsItsValueType) {
  struct Case {
    XiResBaseProperty definition;
    bool hasValue;
    XiTypeCode code;
  };
  // String and name both hold a VarString, and a keyword holds its number as a LongInt.
  // Expression, binary, text-only and composite nodes have no value at all; for them the last
  // column is a filler that is not looked at.
  const Case cases[] = {{caption, true, XiTypeCode::VarString}, {name, true, XiTypeCode::VarString},
                        {mode, true, XiTypeCode::LongInt},      {count, true, XiTypeCode::LongInt},
                        {small, true, XiTypeCode::ShortInt},    {ratio, true, XiTypeCode::Double},
                        {visible, true, XiTypeCode::Boolean},   {script, false, XiTypeCode::String},
                        {data, false, XiTypeCode::String},      {flag, false, XiTypeCode::String},
                        {window, false, XiTypeCode::String}};
  for (const Case& c : cases) {
    const XiResNode node = Make(c.definition);
    ASSERT_EQ(node->GetValue().IsSet(), c.hasValue) << c.definition->GetName();
    if (c.hasValue) {
      EXPECT_EQ(node->GetValue()->GetTypeCode(), c.code) << c.definition->GetName();
    }
  }
  EXPECT_FALSE(XiResNodeImp::Create(XiResBaseProperty(), 1, false)) << "no node without a definition";
}

//! Nodes made with one reader's types share one type object per code, keep
//! it when a value of another type is stored, and still convert to it; nodes
//! made without get one each.
TEST_F(NodeSchema, NodesOfOneReadingShareTheirValueTypes) {
  XiResNodeTypes types;
  const XiResNode first = XiResNodeImp::Create(count, 1, false, &types);
  const XiResNode second = XiResNodeImp::Create(count, 2, false, &types);
  const XiResNode text = XiResNodeImp::Create(caption, 3, false, &types);
  EXPECT_EQ(first->GetValue()->GetType().Get(), second->GetValue()->GetType().Get());
  EXPECT_EQ(first->GetValue()->GetType().Get(), types.Of(XiTypeCode::LongInt).Get());
  EXPECT_EQ(text->GetValue()->GetType().Get(), types.Of(XiTypeCode::VarString).Get());
  // The text is converted into the type the node was made with, so the type object stays the same
  // and the text "42" reads back as 42. Only the type is shared: the second node still has its own
  // value and reads as 0.
  ASSERT_TRUE(first->SetValue(XiValue::InitFromText("42")));
  EXPECT_EQ(first->GetValue()->GetType().Get(), types.Of(XiTypeCode::LongInt).Get());
  EXPECT_EQ(first->GetValue().AsLong(), 42);
  EXPECT_EQ(second->GetValue().AsLong(), 0);
  EXPECT_NE(Make(count)->GetValue()->GetType().Get(), Make(count)->GetValue()->GetType().Get());
}

TEST_F(NodeSchema, ChildrenSortByPositionAndNumberByArrival) {
  const XiResNode root = Root();
  std::vector<XiResNode> arrivals;
  // The positions 3, 1, 2, 1 arrive with the values 10, 11, 12, 13. Sorted, they give the arrivals
  // 1, 3, 2, 0, where the two children at position 1 keep the order they came in. The numbers stay
  // those of the arrival.
  for (int32_t position : {3, 1, 2, 1}) {
    arrivals.push_back(Make(count, position));
    // The node is already in the vector, so its size is one more than the index: the first gets 10
    // + 1 - 1 = 10.
    ASSERT_TRUE(arrivals.back()->SetValue(XiValue::InitFromLong(10 + static_cast<int32_t>(arrivals.size()) - 1)));
    ASSERT_TRUE(root->AddChild(arrivals.back(), true));
  }
  ASSERT_EQ(root->ChildCount(), 4);
  const XiResNode expectedOrder[] = {arrivals[1], arrivals[3], arrivals[2], arrivals[0]};
  const uint16_t expectedNumbers[] = {1, 3, 2, 0};
  for (int32_t index = 0; index < 4; ++index) {
    EXPECT_EQ(root->ChildAt(index).Get(), expectedOrder[index].Get()) << index;
    EXPECT_EQ(root->ChildAt(index)->GetNumber(), expectedNumbers[index]) << index;
    EXPECT_EQ(root->ChildAt(index)->GetParentPointer(), root.Get());
  }
  EXPECT_EQ(root->GetNextNumber(), 4);

  // The last argument of Write picks the order. False writes the children as they stand in the
  // array, true by their numbers, which gives back the order they were added in.
  const XiHandle<RecordingWriter> byPosition(new RecordingWriter());
  ASSERT_TRUE(root->Write(XiResOutput(byPosition.Get()), false, false));
  EXPECT_EQ(byPosition->lines, (std::vector<std::string>{"Long Count 11", "Long Count 13", "Long Count 12",
                                                         "Long Count 10"}));
  const XiHandle<RecordingWriter> byNumber(new RecordingWriter());
  ASSERT_TRUE(root->Write(XiResOutput(byNumber.Get()), false, true));
  EXPECT_EQ(byNumber->lines, (std::vector<std::string>{"Long Count 10", "Long Count 11", "Long Count 12",
                                                       "Long Count 13"}));
}

TEST_F(NodeSchema, RemovingAChildClosesTheGapInTheNumbers) {
  const XiResNode root = Root();
  std::vector<XiResNode> children;
  for (int32_t index = 0; index < 4; ++index) {
    children.push_back(Make(count, 1));
    ASSERT_TRUE(root->AddChild(children.back(), true));
  }
  // The child with number 1 goes, so 2 becomes 1, 3 becomes 2 and the next number drops from 4 to
  // 3. The numbers must stay dense, since FindChildByNumber and the next AddChild rely on them.
  ASSERT_TRUE(root->RemoveChild(children[1]));
  EXPECT_EQ(children[0]->GetNumber(), 0);
  EXPECT_EQ(children[2]->GetNumber(), 1);
  EXPECT_EQ(children[3]->GetNumber(), 2);
  EXPECT_EQ(root->GetNextNumber(), 3);
  EXPECT_EQ(children[1]->GetParentPointer(), nullptr);
  // The node is no longer a child, so a second removal is refused and must leave the numbers
  // alone.
  EXPECT_FALSE(root->RemoveChild(children[1]));
  EXPECT_EQ(root->FindChildByNumber(1).Get(), children[2].Get());
  EXPECT_FALSE(root->FindChildByNumber(3)) << "numbers from the count on find nothing";
}

TEST_F(NodeSchema, IndexOfChildFollowsEveryMoveOfTheSiblings) {
  const XiResNode root = Root();
  const XiResNode other = Root();
  std::vector<XiResNode> children;
  for (int32_t index = 0; index < 4; ++index) {
    children.push_back(Make(count, 1));
    ASSERT_TRUE(root->AddChild(children.back(), true));
  }
  // A node that stands in both parents at different places.
  ASSERT_TRUE(other->AddChild(Make(count, 1), true));
  // Added without ownership, the node keeps root as its parent but also stands in other, at index
  // 1 there and at index 2 in root. A place remembered for one parent must therefore not be taken
  // as the answer for the other.
  ASSERT_TRUE(other->AddChild(children[2], false));
  EXPECT_EQ(other->IndexOfChild(children[2]), 1);
  EXPECT_EQ(root->IndexOfChild(children[2]), 2);
  // Inserting in front and removing shift every later sibling.
  const XiResNode front = Make(count, 1);
  // The insertion at the front moves each child up by one. After children[0] and the front node
  // are removed, the rest stand one lower than at the start: children[1] to children[3] at 0 to 2.
  // The place in the other parent does not change.
  ASSERT_TRUE(root->InsertAt(0, front, true));
  for (int32_t index = 0; index < 4; ++index)
    EXPECT_EQ(root->IndexOfChild(children[index]), index + 1);
  ASSERT_TRUE(root->RemoveChild(children[0]));
  ASSERT_TRUE(root->RemoveChild(front));
  EXPECT_EQ(root->IndexOfChild(children[0]), -1);
  for (int32_t index = 1; index < 4; ++index)
    EXPECT_EQ(root->IndexOfChild(children[index]), index - 1);
  EXPECT_EQ(other->IndexOfChild(children[2]), 1);
}

TEST_F(NodeSchema, AddChildRefusesDuplicatesAndCycles) {
  const XiResNode root = Root();
  const XiResNode inner = Make(item);
  const XiResNode leaf = Make(caption);
  ASSERT_TRUE(root->AddChild(inner, true));
  ASSERT_TRUE(inner->AddChild(leaf, true));
  // With root above inner and inner above leaf, each refused call would put a node under a parent
  // a second time, under itself or under one of its descendants. A loop would make walks endless
  // and let the handles keep each other alive. All three ways of inserting have to check this.
  EXPECT_FALSE(root->AddChild(inner, true));
  EXPECT_FALSE(inner->AddChild(inner, true));
  EXPECT_FALSE(leaf->AddChild(root, true));
  EXPECT_FALSE(leaf->InsertAt(0, inner, true));
  EXPECT_FALSE(leaf->InsertWithNumber(0, root, true, false));
  EXPECT_FALSE(root->AddChild(XiResNode(), true));
  EXPECT_TRUE(root->Contains(leaf));
  EXPECT_FALSE(inner->Contains(root));
  EXPECT_EQ(leaf->GetRoot().Get(), root.Get());
  EXPECT_EQ(leaf->GetParent().Get(), inner.Get());
}

// One insertion into children at the positions 1, 2, 2, 3. The index is the place asked for,
// landsAt the place expected, with -1 when the node is refused.
struct InsertCase {
  const char* what;
  int32_t index;
  int32_t position;
  bool result;
  int32_t landsAt;
};

TEST_F(NodeSchema, InsertAtTakesTheIndexAsAHintWithinThePositions) {
  // A node at position 2 may stand at index 1 to 3 here. Asked for 0 it goes to 1, asked for 4 it
  // goes to 3, and 2 is taken as it is. For position 1 the index -1 means the last child, which is
  // too late, so the node lands behind the first. Index 5 is past the count of 4 and is refused
  // instead of being moved.
  const InsertCase cases[] = {
      {"before the first equal when the hint is too early", 0, 2, true, 1},
      {"after the last smaller when the hint is too late", 4, 2, true, 3},
      {"at the hint between equals", 2, 2, true, 2},
      {"appended when the last position is not greater", 4, 5, true, 4},
      {"a negative index means the last child", -1, 1, true, 1},
      {"beyond the count", 5, 2, false, -1},
  };
  for (const InsertCase& c : cases) {
    // Each case starts with a new tree, since an accepted node would shift the places the next
    // case counts on.
    const XiResNode root = Root();
    for (int32_t position : {1, 2, 2, 3})
      ASSERT_TRUE(root->AddChild(Make(count, position), true));
    const XiResNode node = Make(count, c.position);
    // The node is inserted without ownership. It still takes the next number, 4, but gets no
    // parent pointer.
    EXPECT_EQ(root->InsertAt(c.index, node, false), c.result) << c.what;
    EXPECT_EQ(root->IndexOfChild(node), c.landsAt) << c.what;
    if (c.result) {
      EXPECT_EQ(node->GetNumber(), 4) << "numbered even without ownership: " << c.what;
      EXPECT_EQ(node->GetParentPointer(), nullptr) << c.what;
    }
  }
}

TEST_F(NodeSchema, InsertAtIntoAnEmptyNodeAppends) {
  const XiResNode root = Root();
  const XiResNode node = Make(count, 4);
  // There is no last child for -1 to mean, so the node simply becomes the first one.
  EXPECT_TRUE(root->InsertAt(-1, node, true));
  EXPECT_EQ(root->IndexOfChild(node), 0);
  EXPECT_EQ(node->GetParentPointer(), root.Get());
}

TEST_F(NodeSchema, InsertAfterPlacesBehindThePreviousChild) {
  const XiResNode root = Root();
  const XiResNode first = Make(count, 1);
  const XiResNode second = Make(count, 1);
  ASSERT_TRUE(root->AddChild(first, true));
  ASSERT_TRUE(root->AddChild(second, true));
  const XiResNode middle = Make(count, 1);
  // All the nodes share position 1, so the previous child alone decides the place. An unset
  // previous child means the front, whereas one that belongs to no parent here is an error and
  // nothing is inserted.
  EXPECT_TRUE(root->InsertAfter(first, middle, true));
  EXPECT_EQ(root->IndexOfChild(middle), 1);
  const XiResNode front = Make(count, 1);
  EXPECT_TRUE(root->InsertAfter(XiResNode(), front, true));
  EXPECT_EQ(root->IndexOfChild(front), 0);
  EXPECT_FALSE(root->InsertAfter(Make(count, 1), Make(count, 1), true)) << "previous is not a child";
}

TEST_F(NodeSchema, InsertWithNumberMakesRoomInTheNumbers) {
  const XiResNode root = Root();
  std::vector<XiResNode> children;
  for (int32_t index = 0; index < 3; ++index) {
    children.push_back(Make(count, 1));
    ASSERT_TRUE(root->AddChild(children.back(), true));
  }
  const XiResNode inserted = Make(count, 1);
  // The number 1 is already in use, so the children numbered 1 and 2 move up to 2 and 3. Child 0
  // keeps its number. Without this shift two siblings would share a number and a walk by number
  // would miss one.
  ASSERT_TRUE(root->InsertWithNumber(1, inserted, true, false));
  EXPECT_EQ(root->IndexOfChild(inserted), 1) << "after the equal-position children numbered below 1";
  EXPECT_EQ(inserted->GetNumber(), 1);
  EXPECT_EQ(children[0]->GetNumber(), 0);
  EXPECT_EQ(children[1]->GetNumber(), 2);
  EXPECT_EQ(children[2]->GetNumber(), 3);
  // The next owned child gets a number nobody has.
  const XiResNode later = Make(count, 1);
  ASSERT_TRUE(root->AddChild(later, true));
  EXPECT_EQ(later->GetNumber(), 4);

  const XiResNode added = Make(count, 0);
  // Five children are there with the numbers 0 to 4, so 200 is cut to 5 and no gap arises. With
  // the last argument true the place comes from the position, and 0 is smaller than the others' 1,
  // so the node goes to the front.
  ASSERT_TRUE(root->InsertWithNumber(200, added, true, true));
  EXPECT_EQ(root->IndexOfChild(added), 0) << "by-add places by position";
  EXPECT_EQ(added->GetNumber(), 5) << "the number is cut to the child count";
  // The node is a child already, so it is refused whatever number is given.
  EXPECT_FALSE(root->InsertWithNumber(0, added, true, false));
}

TEST_F(NodeSchema, SetValueConvertsAndAnnouncesOnlyRealChanges) {
  const XiResNode node = Make(count);
  const XiHandle<RecordingClient> client(new RecordingClient());
  node->AddClient(XiResNodeClient(client.Get()));
  ASSERT_TRUE(node->SetValue(XiValue::InitFromText("12")));
  EXPECT_EQ(node->GetValue().AsLong(), 12);
  ASSERT_EQ(client->told.size(), 1u);
  node->SetText("twelve");
  ASSERT_EQ(client->told.size(), 2u);
  // 12.0 is converted to a LongInt first and then compared with the stored 12. They are equal, so
  // no client is told and the source text "twelve" stays. Comparing before converting would
  // announce a change that is none.
  EXPECT_TRUE(node->SetValue(XiValue::InitFromDouble(12.0)));
  EXPECT_EQ(client->told.size(), 2u) << "an equal value after conversion posts nothing";
  EXPECT_STREQ(node->GetText().GetText(), "twelve");
  // A real change does three things: it stores 13, tells the client and drops the source text,
  // which no longer describes the value. GetText then falls back to the value's own text.
  EXPECT_TRUE(node->SetValue(XiValue::InitFromLong(13)));
  EXPECT_EQ(client->told.size(), 3u);
  EXPECT_FALSE(node->HasText());
  EXPECT_STREQ(node->GetText().GetText(), "13");
  const XiResNode shortNode = MakeValue(small, XiValue::InitFromLong(5));
  // The failed conversion must leave the node as it was, so the old value 5 is still there
  // afterwards.
  EXPECT_FALSE(shortNode->SetValue(XiValue::InitFromLong(70000))) << "out of the ShortInt range";
  EXPECT_EQ(shortNode->GetValue().AsLong(), 5);
  EXPECT_FALSE(MakeValue(visible, XiValue::InitFromBool(1))->SetValue(XiValue::InitFromDouble(1.0)))
      << "no conversion from Double to Boolean";
  EXPECT_FALSE(Make(flag)->SetValue(XiValue::InitFromLong(1))) << "a node without value";
  EXPECT_FALSE(node->SetValue(XiValue()));
}

// A value set into a node just made, which nobody watches, takes the short
// way (no converted copy, no comparison); a watched node the whole one. Both
// must leave the same value, and only the watched one posts.
TEST_F(NodeSchema, AFirstValueIsTheSameUnwatchedAndWatched) {
  struct Case {
    XiResBaseProperty definition;
    XiValue value;
  };
  // The cases mix values that already have the node's type with others that need converting, such
  // as the text "0x10" for a LongInt or the number 12 for a string.
  const Case cases[] = {
      {caption, XiValue::InitFromText("Title")},  {name, XiValue::InitFromText("")},
      {count, XiValue::InitFromLong(-5)},         {count, XiValue::InitFromText("0x10")},
      {small, XiValue::InitFromShort(3)},         {small, XiValue::InitFromLong(4)},
      {mode, XiValue::InitFromLong(2)},           {ratio, XiValue::InitFromDouble(0.5)},
      {visible, XiValue::InitFromBool(1)},        {caption, XiValue::InitFromLong(12)},
  };
  for (const Case& c : cases) {
    const std::string label = c.definition->GetName().GetText() + std::string(" ") +
                              c.value->ToString().GetText();
    const XiResNode quiet = Make(c.definition);
    // A source text is set on both nodes beforehand so that the test can see the new value drop
    // it. The watched node gets its client after that, so the one notice counted below is the
    // value's.
    quiet->SetText("as read");
    const XiResNode watched = Make(c.definition);
    watched->SetText("as read");
    const XiHandle<RecordingClient> client(new RecordingClient());
    watched->AddClient(XiResNodeClient(client.Get()));
    client->told.clear();
    ASSERT_TRUE(quiet->SetValue(c.value)) << label;
    ASSERT_TRUE(watched->SetValue(c.value)) << label;
    EXPECT_EQ(client->told.size(), 1u) << label;
    const XiValue& mine = quiet->GetValue();
    const XiValue& theirs = watched->GetValue();
    // Comparing the values alone would not show a difference in type, null state or size, so these
    // are checked on their own first.
    EXPECT_EQ(mine->GetTypeCode(), theirs->GetTypeCode()) << label;
    EXPECT_EQ(mine->IsNull(), theirs->IsNull()) << label;
    EXPECT_EQ(mine->GetSize(), theirs->GetSize()) << label;
    EXPECT_EQ(mine->Compare(*theirs, kNullsFirst), 0) << label;
    EXPECT_FALSE(quiet->HasText()) << label << ": the text read goes with the change";
    EXPECT_STREQ(quiet->GetText().GetText(), watched->GetText().GetText()) << label;
    EXPECT_NE(mine.Get(), c.value.Get()) << label << ": the node keeps a value of its own";
  }
}

TEST_F(NodeSchema, ReadValuesGoStraightOnlyIntoANodeJustMade) {
  const XiResNode text = Make(caption);
  // The length is passed along, so the text need not be terminated in the buffer it was read from.
  // The stored size is 6: five characters and the closing zero.
  ASSERT_TRUE(text->SetReadText("Title", 5));
  EXPECT_STREQ(text->GetValue()->GetText(), "Title");
  EXPECT_EQ(text->GetValue()->GetSize(), 6);
  EXPECT_FALSE(text->SetReadText("Other", 5)) << "the node has its value already";
  EXPECT_STREQ(text->GetValue()->GetText(), "Title");

  const int32_t number = 42;
  const XiResNode counted = Make(count);
  // The direct way does no conversion, so the kind of what was read must match the node's type
  // exactly. A refusal changes nothing, and the caller can still use SetValue, which converts.
  EXPECT_FALSE(counted->SetReadText("42", 2)) << "a text needs converting into a LongInt";
  const int16_t small16 = 42;
  EXPECT_FALSE(counted->SetReadNumber(XiTypeCode::ShortInt, &small16)) << "so does a ShortInt";
  ASSERT_TRUE(counted->SetReadNumber(XiTypeCode::LongInt, &number));
  EXPECT_EQ(counted->GetValue().AsLong(), 42);
  EXPECT_FALSE(Make(script)->SetReadText("x", 1)) << "an expression node holds no value";
  EXPECT_FALSE(Make(flag)->SetReadNumber(XiTypeCode::LongInt, &number)) << "nor does a text-only one";

  const XiResNode watched = Make(count);
  const XiHandle<RecordingClient> client(new RecordingClient());
  // A client rules the direct way out, because it stores without telling anyone. The refused node
  // keeps its null value and its client hears nothing.
  watched->AddClient(XiResNodeClient(client.Get()));
  EXPECT_FALSE(watched->SetReadNumber(XiTypeCode::LongInt, &number)) << "a watched node is told by SetValue";
  EXPECT_TRUE(watched->GetValue()->IsNull());
  EXPECT_TRUE(client->told.empty());

  const XiResNode root = Root();
  const XiHandle<RecordingClient> rootClient(new RecordingClient());
  root->AddClient(XiResNodeClient(rootClient.Get()));
  const XiResNode child = Make(caption);
  // It is not enough to look at the node's own clients: a change of the child would also be told
  // to a client of its parent. The notice of the addition is cleared first, so the list shows the
  // refused call alone.
  ASSERT_TRUE(root->AddChild(child, true));
  rootClient->told.clear();
  EXPECT_FALSE(child->SetReadText("x", 1)) << "a notice would reach the parent's client";
  EXPECT_TRUE(rootClient->told.empty());
}

//! A node made at position 3 with its value against one made there and given
//! the value afterwards: the same place and value. False when there is no
//! value to look at further (no node made, or none given).
bool ExpectMadeAsGiven(const XiResNode& made, const XiResNode& given, const std::string& label) {
  if (!made) {
    ADD_FAILURE() << label << ": no node made";
    return false;
  }
  EXPECT_EQ(made->GetPosition(), 3) << label;
  EXPECT_FALSE(made->IsRoot()) << label;
  EXPECT_EQ(made->GetValue().IsSet(), given->GetValue().IsSet()) << label;
  // For kinds that hold no value the comparison stops here, as there is nothing to look into. The
  // caller takes false as a sign to skip its own checks of the value.
  if (!given->GetValue())
    return false;
  EXPECT_EQ(made->GetValue()->GetType().Get(), given->GetValue()->GetType().Get()) << label;
  EXPECT_EQ(made->GetValue()->IsNull(), given->GetValue()->IsNull()) << label;
  EXPECT_EQ(made->GetValue()->Compare(*given->GetValue(), kNullsFirst), 0) << label;
  return true;
}

TEST_F(NodeSchema, ANodeMadeWithItsTextIsTheNodeGivenItsTextAfterwards) {
  XiResNodeTypes types;
  struct Case {
    XiResBaseProperty definition;
    std::string text;
  };
  // The cases cover a plain and an empty text, one that converts to a number, one that does not
  // ("x" for a Short) and a kind that holds no value. Whether the text fits or not, making the
  // node with it must end like setting it afterwards, so the result of SetValue is not looked at.
  const Case cases[] = {{caption, "Title"}, {name, ""}, {count, "42"}, {small, "x"}, {script, "1"}};
  for (const Case& c : cases) {
    const char* label = c.definition->GetName().GetText();
    const XiResNode made = XiResNodeImp::CreateWithText(c.definition, 3, types, c.text.data(), c.text.size());
    const XiResNode given = XiResNodeImp::Create(c.definition, 3, false, &types);
    (void)given->SetValue(XiValue::InitFromText(c.text.c_str()));
    if (!ExpectMadeAsGiven(made, given, label))
      continue;
    EXPECT_EQ(made->GetValue()->GetSize(), given->GetValue()->GetSize()) << label;
  }
  EXPECT_FALSE(XiResNodeImp::CreateWithText(XiResBaseProperty(), 1, types, "a", 1));

  // The hook captures nothing and hands its finding out through a static. That is reset before
  // use, because a static keeps its content when the tests are run repeatedly in one process.
  static XiString seen;
  seen = XiString();
  const XiResNodeHook saved = XiResNodeImp::GetNodeHook();
  XiResNodeImp::SetNodeHook([](const XiResNode& node) { seen = node->GetValue().AsString(); });
  (void)XiResNodeImp::CreateWithText(caption, 1, types, "hooked", 6);
  // The hook belongs to the class and not to a node. If it were left in place, it would run for
  // each node made by later tests.
  XiResNodeImp::SetNodeHook(saved);
  EXPECT_STREQ(seen.GetText(), "hooked") << "the hook sees the value";
}

TEST_F(NodeSchema, ANodeMadeWithItsLongIsTheNodeReadWithItAfterwards) {
  XiResNodeTypes types;
  struct Case {
    XiResBaseProperty definition;
    int32_t number;
  };
  // The numbers reach for the edges: INT32_MIN for a Long, 70000 for a Short that cannot hold it,
  // and kinds that need a conversion, like Double, String and Bool. Script and flag hold no value
  // and end in the helper.
  const Case cases[] = {{count, 42},   {count, INT32_MIN}, {small, 5},  {small, 70000},
                        {ratio, -3},   {caption, 12},      {mode, 2},   {visible, 1},
                        {script, 1},   {flag, 9}};
  for (const Case& c : cases) {
    const std::string label = std::string(c.definition->GetName().GetText()) + " " + std::to_string(c.number);
    const XiResNode made = XiResNodeImp::CreateWithLong(c.definition, 3, types, c.number);
    const XiResNode given = XiResNodeImp::Create(c.definition, 3, false, &types);
    // The way a reader goes: the direct store first, and the converting SetValue when it refuses.
    // The node made in one step must match whichever of the two applied.
    if (!given->SetReadNumber(XiTypeCode::LongInt, &c.number))
      (void)given->SetValue(XiValue::InitFromLong(c.number));
    if (!ExpectMadeAsGiven(made, given, label))
      continue;
    EXPECT_STREQ(made->GetValueText().GetText(), given->GetValueText().GetText()) << label;
  }
  EXPECT_FALSE(XiResNodeImp::CreateWithLong(XiResBaseProperty(), 1, types, 1));

  static int32_t seen = 0;
  seen = 0;
  const XiResNodeHook saved = XiResNodeImp::GetNodeHook();
  XiResNodeImp::SetNodeHook([](const XiResNode& node) { seen = node->GetValue().AsLong(); });
  (void)XiResNodeImp::CreateWithLong(count, 1, types, 77);
  XiResNodeImp::SetNodeHook(saved);
  EXPECT_EQ(seen, 77) << "the hook sees the value";
}

TEST_F(NodeSchema, ThePreviousValueIsThereWhileTheNoticeIsDelivered) {
  const XiResNode node = MakeValue(count, XiValue::InitFromLong(1));
  const XiHandle<RecordingClient> client(new RecordingClient());
  int32_t seen = 0;
  // The client looks at the node while it is being told. At that moment GetValue already gives the
  // new value and GetPreviousValue still the old one; once all is delivered the old value is let
  // go.
  client->onNotice = [&seen](const XiResNode& at, const XiResNodeUpdate&) {
    seen = at->GetPreviousValue().AsLong();
  };
  node->AddClient(XiResNodeClient(client.Get()));
  ASSERT_TRUE(node->SetValue(XiValue::InitFromLong(2)));
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(node->GetPreviousValue());
}

TEST_F(NodeSchema, SetTextAnnouncesOnlyADifferentText) {
  const XiResNode node = Make(caption);
  const XiHandle<RecordingClient> client(new RecordingClient());
  node->AddClient(XiResNodeClient(client.Get()));
  node->SetText("1 + 2");
  node->SetText("1 + 2");
  EXPECT_EQ(client->told.size(), 1u);
  node->SetText("1 + 3");
  EXPECT_EQ(client->told.size(), 2u);
}

TEST_F(NodeSchema, SetExpressionOnlyForExpressionsAndOnlyWhenItDiffers) {
  const XiResNode node = Make(script);
  const XiHandle<RecordingClient> client(new RecordingClient());
  node->AddClient(XiResNodeClient(client.Get()));
  EXPECT_FALSE(Make(caption)->SetExpression(restest::Name("x")));
  // Clearing an expression that is not there is accepted but is no change, so nobody is told.
  // Clearing one that exists, further down, is a change and brings the second notice.
  EXPECT_TRUE(node->SetExpression(XiExpr()));
  EXPECT_TRUE(client->told.empty()) << "empty for empty";
  EXPECT_TRUE(node->SetExpression(restest::Name("x")));
  EXPECT_EQ(client->told.size(), 1u);
  // This is a new object with the same content. Expressions are compared by structure and not by
  // pointer, so it counts as equal.
  EXPECT_TRUE(node->SetExpression(restest::Name("x")));
  EXPECT_EQ(client->told.size(), 1u) << "structurally equal";
  EXPECT_TRUE(node->SetExpression(XiExpr()));
  EXPECT_EQ(client->told.size(), 2u);
  EXPECT_FALSE(node->GetExpression());
}

TEST_F(NodeSchema, SetBinaryOnlyForBinaryAndAlwaysAnnounced) {
  const XiResNode node = Make(data);
  const XiHandle<RecordingClient> client(new RecordingClient());
  node->AddClient(XiResNodeClient(client.Get()));
  const XiBlob blob(new XiBlobImp(3, "abc"));
  EXPECT_FALSE(Make(count)->SetBinary(blob));
  EXPECT_TRUE(node->SetBinary(blob));
  // The very same blob is set twice and both calls are announced: binary data is not compared, so
  // a client must not take a notice as proof of a difference.
  EXPECT_TRUE(node->SetBinary(blob));
  EXPECT_EQ(client->told.size(), 2u);
  EXPECT_EQ(node->GetBinary().Get(), blob.Get());
}

TEST_F(NodeSchema, ValueTexts) {
  restest::CatalogueTexts texts({{530, "Yes"}, {531, "No"}});
  const XiResNode composite = Make(item);
  // The count is added before the caption, yet the item's value text is "Title": the child whose
  // definition is marked as label is used and not the first one.
  ASSERT_TRUE(composite->AddChild(MakeValue(count, XiValue::InitFromLong(4)), true));
  ASSERT_TRUE(composite->AddChild(MakeValue(caption, XiValue::InitFromText("Title")), true));
  XiResNode expression = Make(script);
  ASSERT_TRUE(expression->SetExpression(restest::Name("total")));
  struct Case {
    const char* what;
    XiResNode node;
    const char* value;
    const char* quoted;
  };
  // Strings are quoted in both forms, and quotes inside them are left as they are. Names, keywords
  // and expressions are never quoted, numbers only in the quoted form. A truth value takes its
  // plain text from the catalogue but a fixed TRUE or FALSE when quoted, which does not depend on
  // the language. A composite's label is missing from the quoted form.
  const Case cases[] = {
      {"string", MakeValue(caption, XiValue::InitFromText("a \"b\"")), "\"a \"b\"\"", "\"a \"b\"\""},
      {"empty string", Make(caption), "\"\"", "\"\""},
      {"name", MakeValue(name, XiValue::InitFromText("Main")), "Main", "Main"},
      {"keyword", MakeValue(mode, XiValue::InitFromLong(2)), "Hidden", "Hidden"},
      {"unknown keyword", MakeValue(mode, XiValue::InitFromLong(9)), "", ""},
      {"short", MakeValue(small, XiValue::InitFromLong(-5)), "-5", "\"-5\""},
      {"long", MakeValue(count, XiValue::InitFromLong(70000)), "70000", "\"70000\""},
      {"true", MakeValue(visible, XiValue::InitFromBool(1)), "Yes", "\"TRUE\""},
      {"false", MakeValue(visible, XiValue::InitFromBool(0)), "No", "\"FALSE\""},
      {"expression", expression, "total", "total"},
      {"no expression", Make(script), "", ""},
      {"text only", Make(flag), "", ""},
      {"binary", Make(data), "", "\"\""},
      {"composite with a label", composite, "\"Title\"", "\"\""},
      {"composite without label", Make(item), "", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.node->GetValueText().GetText(), c.value) << c.what;
    EXPECT_STREQ(c.node->GetQuotedValueText().GetText(), c.quoted) << c.what;
  }
}

TEST_F(NodeSchema, ABoolWithoutCatalogueTextsShowsTheMessageNumber) {
  // The tables are shared between tests, so they are emptied here and not merely assumed to be
  // empty. The message number then stands in for the missing word.
  ClearStringTables();
  EXPECT_STREQ(MakeValue(visible, XiValue::InitFromBool(1))->GetValueText().GetText(), "String #530");
}

TEST_F(NodeSchema, ToTextOnLinesOrOnOneLine) {
  const XiResNode root = Root();
  const XiResNode composite = Make(item);
  ASSERT_TRUE(root->AddChild(composite, true));
  ASSERT_TRUE(composite->AddChild(MakeValue(caption, XiValue::InitFromText("x")), true));
  ASSERT_TRUE(composite->AddChild(Make(flag), true));
  // A first argument of 1 puts each element on a line of its own, two spaces deeper per level; 0
  // joins them with single spaces. The root shows its children without its own name and braces,
  // while a composite shows both.
  EXPECT_STREQ(root->ToText(1, 0).GetText(), "\n  Item {\n    Caption( \"x\" )\n    Flag()\n  }");
  EXPECT_STREQ(root->ToText(0, 0).GetText(), " Item { Caption( \"x\" ) Flag() }");
  EXPECT_STREQ(composite->ToText(1, 0).GetText(), "Item {\n  Caption( \"x\" )\n  Flag()\n}");
}

TEST_F(NodeSchema, ToTextNamesAnUnnamedDefinitionByItsIdAndShowsIdZeroAsAComment) {
  const XiResNode unnamed = MakeValue(Simple("", 17, XiResKind::Long), XiValue::InitFromLong(5));
  EXPECT_STREQ(unnamed->ToText(0, 0).GetText(), "PROP17( 5 )");
  const XiResNode comment = MakeValue(Simple("", 0, XiResKind::String), XiValue::InitFromText("note"));
  // The start depth 3 is not visible, because a text of one line gets no indentation in front of
  // it. The depth matters for the lines that follow a first one.
  EXPECT_STREQ(comment->ToText(1, 3).GetText(), "/* \"note\" */");
}

TEST_F(NodeSchema, ARootIsEnclosedOnlyWhenAskedTo) {
  const XiResNode root = Root();
  ASSERT_TRUE(root->AddChild(MakeValue(count, XiValue::InitFromLong(1)), true));
  const XiHandle<RecordingWriter> bare(new RecordingWriter());
  ASSERT_TRUE(root->Write(XiResOutput(bare.Get()), false, false));
  EXPECT_EQ(bare->lines, (std::vector<std::string>{"Long Count 1"}));
  const XiHandle<RecordingWriter> enclosed(new RecordingWriter());
  // The second argument asks for the root's own begin and end. The root alone needs it, since its
  // content is usually placed in a frame that already exists.
  ASSERT_TRUE(root->Write(XiResOutput(enclosed.Get()), true, false));
  EXPECT_EQ(enclosed->lines, (std::vector<std::string>{"Begin Window", "Long Count 1", "End"}));
}

TEST_F(NodeSchema, SourceTextGoesToTextWritersAndValuesToValueWriters) {
  const XiResNode node = MakeValue(caption, XiValue::InitFromText("three"));
  node->SetText("1 + 2");
  // The writer's constructor argument says whether it takes values. A text writer gets the source
  // text "1 + 2" through the operation for names, so it is not put in quotes; a value writer gets
  // the evaluated "three" as a string.
  const XiHandle<RecordingWriter> text(new RecordingWriter(false));
  ASSERT_TRUE(node->Write(XiResOutput(text.Get()), false, false));
  const XiHandle<RecordingWriter> binary(new RecordingWriter(true));
  ASSERT_TRUE(node->Write(XiResOutput(binary.Get()), false, false));
  EXPECT_EQ(text->lines, (std::vector<std::string>{"Name Caption 1 + 2"}));
  EXPECT_EQ(binary->lines, (std::vector<std::string>{"String Caption three"}));

  // The id kResRawTextId sends the text through the raw operation: it is written as it stands,
  // line break included, and without the property's name.
  const XiResNode raw = Make(Simple("Comment", kResRawTextId, XiResKind::String));
  raw->SetText("// built\n");
  const XiHandle<RecordingWriter> rawWriter(new RecordingWriter(false));
  ASSERT_TRUE(raw->Write(XiResOutput(rawWriter.Get()), false, false));
  EXPECT_EQ(rawWriter->lines, (std::vector<std::string>{"Raw // built\n"}));
}

TEST_F(NodeSchema, EachKindWritesThroughItsOwnOperation) {
  // Script and Do are both of the kind Expression. What makes the second a statement is its id,
  // kResStatementId, and not its kind or its content.
  XiResNode expression = Make(script);
  ASSERT_TRUE(expression->SetExpression(restest::Name("x")));
  XiResNode statement = Make(Simple("Do", kResStatementId, XiResKind::Expression));
  ASSERT_TRUE(statement->SetExpression(restest::Name("run")));
  XiResNode binary = Make(data);
  ASSERT_TRUE(binary->SetBinary(XiBlob(new XiBlobImp(2, "ab"))));
  struct Case {
    XiResNode node;
    const char* line;
  };
  const Case cases[] = {
      {Make(flag), "Name Flag"},
      {MakeValue(name, XiValue::InitFromText("Main")), "Name Name Main"},
      {MakeValue(mode, XiValue::InitFromLong(65538)), "Keyword Mode 2"},
      {MakeValue(caption, XiValue::InitFromText("t")), "String Caption t"},
      {MakeValue(small, XiValue::InitFromLong(-3)), "Short Small -3"},
      {MakeValue(count, XiValue::InitFromLong(-70000)), "Long Count -70000"},
      {MakeValue(ratio, XiValue::InitFromDouble(0.5)), "Double Ratio 0.500000"},
      {MakeValue(visible, XiValue::InitFromBool(1)), "Bool Visible 1"},
      {expression, "Expression Script x"},
      {Make(script), "Expression Script (none)"},
      {statement, "Statement Do run"},
      {binary, "Binary Data 2"},
  };
  for (const Case& c : cases) {
    const XiHandle<RecordingWriter> writer(new RecordingWriter());
    EXPECT_TRUE(c.node->Write(XiResOutput(writer.Get()), false, false)) << c.line;
    EXPECT_EQ(writer->lines, (std::vector<std::string>{c.line}));
  }
  const XiHandle<RecordingWriter> writer(new RecordingWriter());
  // The cast makes a kind that the node has no operation for. The write skips it and still
  // succeeds, so one such element does not stop the tree around it from being written.
  EXPECT_TRUE(Make(Simple("Future", 77, static_cast<XiResKind>(12)))->Write(XiResOutput(writer.Get()), false, false));
  EXPECT_TRUE(writer->lines.empty()) << "an unknown kind writes nothing";
}

TEST_F(NodeSchema, AFailingWriteStopsTheWalk) {
  const XiResNode root = Root();
  const XiResNode composite = Make(item);
  ASSERT_TRUE(root->AddChild(composite, true));
  ASSERT_TRUE(composite->AddChild(MakeValue(caption, XiValue::InitFromText("a")), true));
  ASSERT_TRUE(root->AddChild(MakeValue(count, XiValue::InitFromLong(1)), true));
  // A full write takes four calls: begin and end of the item, its caption and the count. The
  // writer records the failing call as well, so the number of lines equals failAt and shows that
  // nothing was written after it.
  for (int32_t failAt : {1, 2, 3}) {
    const XiHandle<RecordingWriter> writer(new RecordingWriter());
    writer->failAt = failAt;
    EXPECT_FALSE(root->Write(XiResOutput(writer.Get()), false, false)) << failAt;
    EXPECT_EQ(writer->lines.size(), static_cast<size_t>(failAt)) << failAt;
  }
  EXPECT_FALSE(root->Write(XiResOutput(), false, false));
}

TEST_F(NodeSchema, EqualsComparesKindsNamesAndContentButNotBinaryData) {
  XiResNode firstData = Make(data);
  ASSERT_TRUE(firstData->SetBinary(XiBlob(new XiBlobImp(1, "a"))));
  XiResNode secondData = Make(data);
  ASSERT_TRUE(secondData->SetBinary(XiBlob(new XiBlobImp(2, "bc"))));
  // The two blobs differ in length and content, yet the nodes are equal: equality looks at binary
  // nodes' kind and definition and leaves the data out.
  EXPECT_TRUE(firstData->Equals(secondData));

  EXPECT_TRUE(MakeValue(count, XiValue::InitFromLong(3))->Equals(MakeValue(count, XiValue::InitFromLong(3))));
  EXPECT_FALSE(MakeValue(count, XiValue::InitFromLong(3))->Equals(MakeValue(count, XiValue::InitFromLong(4))));
  EXPECT_TRUE(Make(count)->Equals(Make(count))) << "two nulls";
  EXPECT_FALSE(MakeValue(count, XiValue::InitFromLong(3))->Equals(MakeValue(small, XiValue::InitFromLong(3))))
      << "kinds differ";
  // Names decide when both definitions have one: Count and Total differ although both have the id
  // 6. If one has no name the ids are compared, so the unnamed 6 equals Count and the unnamed 60
  // does not.
  const XiResProperty unnamedCount = Simple("", 6, XiResKind::Long);
  EXPECT_TRUE(MakeValue(count, XiValue::InitFromLong(3))->Equals(MakeValue(unnamedCount, XiValue::InitFromLong(3))));
  const XiResProperty otherName = Simple("Total", 6, XiResKind::Long);
  EXPECT_FALSE(MakeValue(count, XiValue::InitFromLong(3))->Equals(MakeValue(otherName, XiValue::InitFromLong(3))));
  const XiResProperty unnamedOtherId = Simple("", 60, XiResKind::Long);
  EXPECT_FALSE(
      MakeValue(count, XiValue::InitFromLong(3))->Equals(MakeValue(unnamedOtherId, XiValue::InitFromLong(3))));

  XiResNode firstScript = Make(script);
  ASSERT_TRUE(firstScript->SetExpression(restest::Name("a")));
  XiResNode sameScript = Make(script);
  ASSERT_TRUE(sameScript->SetExpression(restest::Name("a")));
  EXPECT_TRUE(firstScript->Equals(sameScript));
  EXPECT_FALSE(firstScript->Equals(Make(script)));

  const XiResNode left = Make(item);
  const XiResNode right = Make(item);
  ASSERT_TRUE(left->AddChild(MakeValue(caption, XiValue::InitFromText("x")), true));
  ASSERT_TRUE(right->AddChild(MakeValue(caption, XiValue::InitFromText("x")), true));
  EXPECT_TRUE(left->Equals(right));
  // One more child on one side is enough to make composites unequal, even though the children they
  // share are the same.
  ASSERT_TRUE(right->AddChild(Make(flag), true));
  EXPECT_FALSE(left->Equals(right));
  EXPECT_FALSE(left->Equals(XiResNode()));
}

TEST_F(NodeSchema, CanAddToRefusesASecondNodeOfADefinitionThatDoesNotRepeat) {
  const XiResNode root = Root();
  const XiResNode first = Make(caption);
  EXPECT_TRUE(first->CanAddTo(root));
  ASSERT_TRUE(root->AddChild(first, true));
  // The check goes by the definition object. This node shares its caption definition with the
  // child already there and is refused, while a property made anew with the same name and id
  // passes, as the last line shows.
  EXPECT_FALSE(Make(caption)->CanAddTo(root));
  ASSERT_TRUE(root->AddChild(Make(item), true));
  EXPECT_TRUE(Make(item)->CanAddTo(root)) << "multiple";
  EXPECT_TRUE(Make(Simple("Caption", 2, XiResKind::String))->CanAddTo(root)) << "another definition object";
}

class RequiredSchema : public NodeSchema {
protected:
  // The base must run first, because it builds the schema that is marked here. Caption is shared,
  // so it becomes required in the window and in the item alike, and an added item needs a caption
  // of its own.
  void SetUp() override {
    NodeSchema::SetUp();
    caption->SetRequired(true);
    count->SetRequired(true);
    item->SetRequired(true);
  }
};

TEST_F(RequiredSchema, CheckRequiredReportsEachMissingProperty) {
  restest::CatalogueTexts texts({{626, "%s missing in %s"}});
  const XiResNode node = Make(window);
  // With the count present, caption and item remain missing. The check does not stop at the first
  // of them: it makes one entry for each, in the order of the schema, and answers false at the
  // end.
  ASSERT_TRUE(node->AddChild(Make(count), true));
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  EXPECT_FALSE(node->CheckRequired(sink, XiResStream()));
  ASSERT_EQ(sink->EntryCount(), 2);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 101);
  EXPECT_STREQ(sink->EntryAt(0)->GetMessage().GetText(), "Caption missing in Window");
  EXPECT_STREQ(sink->EntryAt(1)->GetMessage().GetText(), "Item missing in Window");
  EXPECT_TRUE(Make(count)->CheckRequired(sink, XiResStream())) << "only composites have required children";
}

// A stream whose elements all lie on line 7 of w.krp.
class LineStream : public XiResStreamImp {
  XI_ROOT_IDENTITY(LineStream)
public:
  bool ReadNode(const XiResBaseProperty&, const XiResVariableContext&, XiResNode&) override { return false; }
  // Makes a new reference on each call; the handle returned is its owner.
  XiResErrorReference MakeReference() override {
    return XiResErrorReference(new XiResFileReferenceImp("w.krp", 7, ""));
  }
};
XI_DEFINE_IDENTITY(LineStream)

TEST_F(RequiredSchema, CheckRequiredWithAStreamGivesThePlace) {
  restest::CatalogueTexts texts({{626, "%s missing in %s"}});
  const XiResNode node = Make(item);
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  // The catalogue holds nothing but message 626, so the sentence that gives the place comes in its
  // built-in wording, with the 626 text set in as its message.
  EXPECT_FALSE(node->CheckRequired(sink, XiResStream(new LineStream())));
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_STREQ(sink->EntryAt(0)->GetMessage().GetText(), "Error in line 7 of file w.krp: Caption missing in Item");
  ASSERT_TRUE(node->AddChild(Make(caption), true));
  EXPECT_TRUE(node->CheckRequired(sink, XiResStream(new LineStream())));
}

TEST_F(RequiredSchema, AddMissingRequiredFillsInDefaultsDownTheTree) {
  const XiResNode node = Make(window);
  node->AddMissingRequired();
  ASSERT_EQ(node->ChildCount(), 3);
  // The three children are the required definitions in the schema's order: caption, count, item.
  // Optional ones are not added. The count gets a real 0 and not a null, so it counts as given.
  EXPECT_STREQ(node->ChildAt(0)->GetValue().AsString().GetText(), "default_value");
  EXPECT_EQ(node->ChildAt(0)->GetPosition(), caption->GetPosition());
  EXPECT_FALSE(node->ChildAt(1)->GetValue()->IsNull());
  EXPECT_EQ(node->ChildAt(1)->GetValue().AsLong(), 0);
  const XiResNode added = node->ChildAt(2);
  EXPECT_EQ(added->GetDefinition().Get(), item.Get());
  ASSERT_EQ(added->ChildCount(), 1) << "the added item completes its own required caption";
  EXPECT_EQ(added->ChildAt(0)->GetDefinition().Get(), caption.Get());
  EXPECT_TRUE(node->CheckRequired(XiError(new XiErrorImp()), XiResStream()));
  // A second run finds all of them in place. This makes the call harmless to repeat on a tree that
  // is already complete.
  node->AddMissingRequired();
  EXPECT_EQ(node->ChildCount(), 3) << "nothing is missing any more";
}

TEST_F(RequiredSchema, ARequirementLoopEnds) {
  const XiResCompositeProperty loop(new XiResCompositePropertyImp("Loop", 30));
  loop->SetRequired(true);
  // The property requires itself, so filling in what is missing would go on for ever. The expected
  // result is that the node stays empty and not that it gets one level.
  ASSERT_TRUE(loop->AddChild(loop, false));
  const XiResNode node = Make(loop);
  node->AddMissingRequired();
  EXPECT_EQ(node->ChildCount(), 0);
  // The composite holds itself as its own child: let it go.
  ASSERT_TRUE(loop->AddChild(Simple("Loop", 31, XiResKind::Long), false));
}

TEST_F(NodeSchema, DefaultValuesByKind) {
  // Zeroth has the value 0 but is added last. The default is still Normal, so it comes from the
  // order of the keywords and not from the number 0.
  ASSERT_TRUE(mode->AddKeyword(XiResKeyword(new XiResKeywordImp("Zeroth", 0))));
  // The makers are one set shared by the program, and this is a reference to it, so the assignment
  // below takes effect at once. The copy is put back at the end, or later tests would build their
  // identifiers with this function.
  XiExprNodeMakers& makers = XiExprFactory::Makers();
  const XiExprNodeMakers saved = makers;
  makers.identifier = [](const XiString& text) { return XiExpr(new restest::NameExpr(text.GetText())); };
  struct Case {
    XiResBaseProperty definition;
    const char* text;
  };
  for (const Case& c : {Case{caption, "\"default_value\""}, Case{name, "default_value"}, Case{mode, "Normal"},
                        Case{small, "0"}, Case{count, "0"}, Case{ratio, "0.000000"}, Case{script, "default_value"},
                        Case{flag, ""}}) {
    const XiResNode node = Make(c.definition);
    node->SetDefaultValue();
    EXPECT_STREQ(node->GetValueText().GetText(), c.text) << c.definition->GetName();
  }
  // Truth values are checked apart from the table because their text depends on the catalogue. The
  // default is a stored false, which is not the same as a null.
  const XiResNode boolean = Make(visible);
  boolean->SetDefaultValue();
  EXPECT_FALSE(boolean->GetValue()->IsNull());
  EXPECT_FALSE(boolean->GetValue().AsBool());
  makers = saved;
}

TEST_F(NodeSchema, TheNodeHookSeesEveryNewNodeAndScopesLinkWhileItIsSet) {
  static int32_t calls = 0;
  calls = 0;
  const XiResNodeHook saved = XiResNodeImp::GetNodeHook();
  XiResNodeImp::SetNodeHook([](const XiResNode& node) {
    ++calls;
    const XiResNode copy = node; // a handle made and dropped must not destroy the node
    (void)copy;
  });
  const XiResNode root = Root();
  const XiResVariableContext outer(new XiResVariableContextImp());
  root->SetScope(outer);
  const XiResNode composite = Make(item);
  const XiResNode inner = Make(caption);
  const XiResVariableContext innerScope(new XiResVariableContextImp());
  inner->SetScope(innerScope);
  // The item has no scope and no parent yet, so the caption's scope finds nothing to link to. When
  // the item joins the root, the whole subtree is looked at and the inner scope is linked past the
  // item to the root's.
  ASSERT_TRUE(composite->AddChild(inner, true));
  EXPECT_EQ(innerScope->GetParent(), nullptr) << "no scope above yet";
  ASSERT_TRUE(root->AddChild(composite, true));
  EXPECT_EQ(innerScope->GetParent(), outer.Get());
  // Root, item and caption were made while the hook was set. Handles, scopes and adding children
  // do not count.
  EXPECT_EQ(calls, 3);
  XiResNodeImp::SetNodeHook(saved);

  // Removal must cut the link even without the hook. Scopes point to their parent without holding
  // it, and the pointer would otherwise stay after the root's scope is gone.
  ASSERT_TRUE(root->RemoveChild(composite));
  EXPECT_EQ(innerScope->GetParent(), nullptr) << "unlinked on removal, hook or not";
  ASSERT_TRUE(root->AddChild(composite, true));
  EXPECT_EQ(innerScope->GetParent(), nullptr) << "without the hook nothing is linked";
  // Clearing starts at the root and goes down, so the caption's scope two levels below is dropped
  // too.
  root->ClearScopes();
  EXPECT_FALSE(root->GetScope());
  EXPECT_FALSE(inner->GetScope());
}

TEST_F(NodeSchema, DestroyingANodeTellsItsClientsAndFreesItsChildren) {
  XiResNode root = Root();
  const XiResNode child = Make(caption);
  ASSERT_TRUE(root->AddChild(child, true));
  const XiHandle<RecordingClient> client(new RecordingClient());
  root->AddClient(XiResNodeClient(client.Get()));
  // This was the only handle to the root, so the node is destroyed here. The child lives on
  // through the test's own handle and must not keep a pointer to the parent that is gone.
  root.Clear();
  EXPECT_EQ(client->destroyedCalls, 1);
  EXPECT_EQ(child->GetParentPointer(), nullptr);
  EXPECT_FALSE(child->GetParent());
}

TEST_F(NodeSchema, DeleteEmptiesTheNodeAndTakesItFromItsParent) {
  const XiResNode root = Root();
  const XiResNode composite = Make(item);
  const XiResNode leaf = Make(caption);
  ASSERT_TRUE(root->AddChild(composite, true));
  ASSERT_TRUE(composite->AddChild(leaf, true));
  const XiHandle<RecordingClient> client(new RecordingClient());
  root->AddClient(XiResNodeClient(client.Get()));
  // The node is emptied before it leaves its parent. The client on the root therefore hears of
  // both steps: first the leaf going from the item, then the item going from the root. In the
  // other order the first change would no longer reach it.
  composite->Delete();
  EXPECT_EQ(composite->ChildCount(), 0);
  EXPECT_EQ(leaf->GetParentPointer(), nullptr);
  EXPECT_EQ(root->ChildCount(), 0);
  ASSERT_EQ(client->told.size(), 2u);
  EXPECT_EQ(client->told[0], (restest::Told{root.Get(), 3, 2, leaf.Get(), composite.Get(), composite.Get()}));
  EXPECT_EQ(client->told[1], (restest::Told{root.Get(), 2, 2, composite.Get(), root.Get(), composite.Get()}));

  const XiHandle<RecordingClient> rootClient(new RecordingClient());
  root->AddClient(XiResNodeClient(rootClient.Get()));
  // The root has no children left and no parent to leave. It still sends one notice, about itself
  // and with a null parent, so that its clients learn of the deletion.
  root->Delete();
  ASSERT_EQ(rootClient->told.size(), 1u);
  EXPECT_EQ(rootClient->told[0], (restest::Told{root.Get(), 2, 2, root.Get(), nullptr, root.Get()}));
}

TEST_F(NodeSchema, FindChildByIdTakesTheFirstInArrayOrder) {
  const XiResNode root = Root();
  const XiResNode first = Make(item);
  const XiResNode second = Make(item);
  ASSERT_TRUE(root->AddChild(first, true));
  ASSERT_TRUE(root->AddChild(second, true));
  // Both items have the same id and position, so the one added first stands first and is found. An
  // id that no child has gives an unset handle.
  EXPECT_EQ(root->FindChildById(20).Get(), first.Get());
  EXPECT_FALSE(root->FindChildById(21));
}

} // namespace

namespace {

// Source texts kept in a reading's store read, compare, write and clear like
// texts given as strings.
TEST_F(NodeSchema, AKeptSourceTextActsAsAGivenOne) {
  // The store stands above the nodes, so it is destroyed after them. A node can hold a text that
  // lies in the store, which must not go first.
  XiResSourceTexts store;
  const XiResNode root = Root();
  const XiResNode node = MakeValue(caption, XiValue::InitFromText("three"));
  ASSERT_TRUE(root->AddChild(node, true));
  // The handle is kept because RemoveClient needs the same client at the end. The reference to its
  // list stays valid as long as this handle does.
  const XiResNodeClient client(new RecordingClient);
  root->AddClient(client);
  auto& told = static_cast<RecordingClient*>(client.Get())->told;

  // Only the first 6 characters belong to the text, " 1 + 2"; the rest of the buffer is not part
  // of it. The length replaces a terminating zero, so a text can be taken out of the middle of
  // what is being read.
  node->SetText(store, " 1 + 2 )", 6);
  EXPECT_TRUE(node->HasText());
  ASSERT_EQ(told.size(), 1u);
  node->SetText(store, " 1 + 2", 6); // the same text changes nothing
  node->SetText(XiString(" 1 + 2"));
  EXPECT_EQ(told.size(), 1u);
  EXPECT_TRUE(node->GetText().EqualsText(" 1 + 2"));
  const XiHandle<RecordingWriter> writer(new RecordingWriter(false));
  ASSERT_TRUE(node->Write(XiResOutput(writer.Get()), false, false));
  // There are two spaces because the writer sets one and the text starts with its own. Source text
  // is kept exactly, without trimming.
  EXPECT_EQ(writer->lines, (std::vector<std::string>{"Name Caption  1 + 2"}));
  EXPECT_TRUE(node->GetSourceText().EqualsText(" 1 + 2"));
  EXPECT_TRUE(node->GetSourceText().EqualsText(" 1 + 2")); // now the node's own string

  const XiResNode other = MakeValue(caption, XiValue::InitFromText("four"));
  other->SetText(store, "4", 1);
  // The longer text replaces the shorter one in the same node, so the node must follow the new
  // place and length and not write over the old one.
  other->SetText(store, "2 * 2", 5);
  EXPECT_TRUE(other->GetSourceText().EqualsText("2 * 2"));
  ASSERT_TRUE(other->SetValue(XiValue::InitFromText("five"))); // a new value drops the text
  EXPECT_FALSE(other->HasText());
  EXPECT_TRUE(other->GetText().Equals(other->GetValueText()));

  // One character more than the store takes as a single text. The node must still keep the whole
  // of it, so the limit is not visible to a caller.
  const std::string longer(XiResSourceTexts::kLongestText + 1, 'a');
  other->SetText(store, longer.data(), static_cast<int32_t>(longer.size()));
  EXPECT_EQ(other->GetSourceText().GetLength(), XiResSourceTexts::kLongestText + 1);
  root->RemoveClient(client);
}

// Nodes that share one file reference answer references with lines of their
// own, each made once; a reference of another kind is the node's own.
TEST_F(NodeSchema, ASharedFileReferenceAnswersTheNodesOwnLine) {
  const XiResErrorReference shared(new XiResFileReferenceImp("form.res", 3, "Form"));
  const XiResNode onItsLine = Make(caption);
  const XiResNode below = Make(count);
  onItsLine->SetLineReference(shared, 3);
  below->SetLineReference(shared, 12);

  EXPECT_EQ(onItsLine->GetErrorReference().Get(), shared.Get());
  const XiResErrorReference made = below->GetErrorReference();
  ASSERT_TRUE(made);
  EXPECT_NE(made.Get(), shared.Get());
  EXPECT_EQ(below->GetErrorReference().Get(), made.Get());
  // The cast relies on the reference being made from a file reference. File and resource name are
  // taken over from the shared one; the line alone is the node's.
  const auto& file = static_cast<const XiResFileReferenceImp&>(*made);
  EXPECT_EQ(file.GetLine(), 12);
  EXPECT_TRUE(file.GetFileName().EqualsText("form.res"));
  EXPECT_TRUE(file.GetResourceName().EqualsText("Form"));

  const XiResNode above = Make(ratio);
  above->SetLineReference(shared, -3); // any line, as file references take it
  EXPECT_EQ(static_cast<const XiResFileReferenceImp&>(*above->GetErrorReference()).GetLine(), -3);

  const XiResErrorReference binary(new XiResBinaryReferenceImp("project.krb"));
  // A binary reference has no line, so the 4 has nothing to replace and the object is used as it
  // is.
  below->SetLineReference(binary, 4);
  EXPECT_EQ(below->GetErrorReference().Get(), binary.Get());
  below->SetLineReference(shared, 7);
  below->SetErrorReference(binary); // a reference set later is the node's own
  EXPECT_EQ(below->GetErrorReference().Get(), binary.Get());
}

} // namespace

namespace {

// Children past several growths of the child array keep their order and
// numbers through inserts at the front and in the middle and removals, and
// a destroyed parent leaves them without a parent.
TEST_F(NodeSchema, ManyChildrenKeepTheirOrderThroughGrowthAndRemoval) {
  XiResNode root = Root();
  std::vector<XiResNode> expected;
  for (int32_t index = 0; index < 40; ++index) {
    const XiResNode node = Make(item);
    // All nodes have the same position, so the index is taken exactly. Every third one goes to the
    // front, the others into the middle, which makes the array move its elements in different ways
    // while it grows.
    ASSERT_TRUE(root->InsertAt(index % 3 == 0 ? 0 : root->ChildCount() / 2, node, true));
    // Does the same to a plain vector as a model. The middle is computed from the size before the
    // insertion, as it is for the node above.
    expected.insert(expected.begin() + (index % 3 == 0 ? 0 : static_cast<int32_t>(expected.size()) / 2), node);
  }
  // The model is not changed while removing, so its indices stay good. Of the 40 children 14 go,
  // those at 0, 3 and so on up to 39, and 26 remain.
  for (size_t index = 0; index < expected.size(); index += 3)
    ASSERT_TRUE(root->RemoveChild(expected[index]));
  std::vector<XiResNode> kept;
  for (size_t index = 0; index < expected.size(); ++index)
    if (index % 3 != 0)
      kept.push_back(expected[index]);
  ASSERT_EQ(root->ChildCount(), static_cast<int32_t>(kept.size()));
  std::vector<int32_t> numbers;
  for (int32_t index = 0; index < root->ChildCount(); ++index) {
    EXPECT_EQ(root->ChildAt(index).Get(), kept[static_cast<size_t>(index)].Get()) << index;
    // The numbers follow the arrival and not the place in the array, so they are collected and
    // sorted before they are checked for gaps.
    numbers.push_back(root->ChildAt(index)->GetNumber());
  }
  std::sort(numbers.begin(), numbers.end());
  for (size_t index = 0; index < numbers.size(); ++index)
    EXPECT_EQ(numbers[index], static_cast<int32_t>(index)); // dense from 0 again

  EXPECT_EQ(kept.front()->GetParentPointer(), root.Get());
  root.Clear(); // the last handle: the parent goes
  for (const XiResNode& child : kept)
    EXPECT_EQ(child->GetParentPointer(), nullptr);
}


// A read composite gives back its array's spare room; the children stay in
// order, and the array grows again for children added later.
TEST_F(NodeSchema, FittedChildrenKeepTheirOrderAndTakeMoreLater) {
  XiResNode root = Root();
  root->FitChildren(); // nothing to fit
  EXPECT_EQ(root->ChildCount(), 0);
  std::vector<XiResNode> expected;
  // Each round starts with an array that was fitted to its content, so the first child added has
  // no spare room and forces it to grow. The order must survive the shrinking as well as the
  // growing. The loop's count hides the fixture's property of that name.
  for (int32_t count : {1, 5, 9, 17}) {
    while (static_cast<int32_t>(expected.size()) < count) {
      expected.push_back(Make(item));
      ASSERT_TRUE(root->AddChild(expected.back(), true));
    }
    root->FitChildren();
    root->FitChildren(); // fitted already
    ASSERT_EQ(root->ChildCount(), count);
    for (int32_t index = 0; index < count; ++index)
      EXPECT_EQ(root->ChildAt(index).Get(), expected[static_cast<size_t>(index)].Get()) << count;
    EXPECT_EQ(root->IndexOfChild(expected.back()), count - 1);
  }
  for (const XiResNode& child : expected)
    ASSERT_TRUE(root->RemoveChild(child));
  root->FitChildren(); // an emptied array goes
  EXPECT_EQ(root->ChildCount(), 0);
  const XiResNode again = Make(item);
  ASSERT_TRUE(root->AddChild(again, true));
  // The node has to work like a new one after its array was given up: the next child makes an
  // array again and gets its parent pointer.
  EXPECT_EQ(root->ChildAt(0).Get(), again.Get());
  EXPECT_EQ(again->GetParentPointer(), root.Get());
}

// One slot holds a node's value or its expression: neither shows through the
// other's getter, whatever is set.
TEST_F(NodeSchema, AnExpressionNodeHasNoValueAndAValueNodeNoExpression) {
  const XiResNode expression = Make(script);
  ASSERT_TRUE(expression->SetExpression(restest::Name("x")));
  ASSERT_TRUE(expression->GetExpression());
  EXPECT_FALSE(expression->GetValue());
  // If the number were stored here it would overwrite the expression. The refusal must therefore
  // come before anything in the slot is touched.
  EXPECT_FALSE(expression->SetValue(XiValue::InitFromLong(3)));
  EXPECT_TRUE(expression->GetExpression());
  for (const XiResBaseProperty& definition :
       {XiResBaseProperty(count), XiResBaseProperty(caption), XiResBaseProperty(window),
        XiResBaseProperty(data), XiResBaseProperty(flag)}) {
    const XiResNode node = Make(definition);
    // The default gives the count and the caption a value, so the slot is in use when the
    // expression is offered. The other three kinds are tried as well, as none of them may take
    // one.
    node->SetDefaultValue();
    EXPECT_FALSE(node->SetExpression(restest::Name("x"))) << definition->GetName();
    EXPECT_FALSE(node->GetExpression()) << definition->GetName();
  }
}

// The figures a tree of many elements is held in: a node and its value.
TEST(XiResNodeSize, ANodeAndAValueStayWithinTheirBytes) {
  // The bounds are upper limits and not exact sizes, so other layouts may stay below them. A new
  // member in either class counts once for each element of a tree and can make this test fail.
  EXPECT_LE(sizeof(XiResNodeImp), 96u);
  EXPECT_LE(sizeof(XiValueImp), 48u);
}

} // namespace

}  // namespace xiresnodetest
