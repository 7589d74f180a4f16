// Script objects: member layout, holders and destruction, the cycle check,
// comparison, assignment between classes and copying with and without copy
// constructors.
#include "script/XiResObject.h"

#include "script/tests/ClassTestSupport.h"

#include <gtest/gtest.h>

namespace xiresobjecttest {

namespace {

using namespace classtest;

std::vector<std::string> MemberNames(const XiResScriptObjectImp& object) {
  std::vector<std::string> names;
  for (int32_t index = 0; index < object.GetMembers()->GetVariableCount(); ++index)
    names.push_back(object.GetMembers()->GetVariableAt(index)->GetName().GetText());
  return names;
}

class ObjectTest : public ClassTest {
protected:
  //! The Nodes defined, then an array variable "nodes" of the count of constructed Nodes.
  XiResScriptVariable ConstructedNodes(int32_t count) {
    DefineNodes();
    const XiValueType arrayType = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
    arrayType->SetElementType(ClassNamed("Node").MakeObjectType());
    arrayType->SetLength(count);
    const XiResScriptVariable nodes(new XiResScriptVariableImp("nodes", arrayType));
    const XiValue array = nodes->GetValue();
    for (int32_t index = 0; index < count; ++index)
      ScriptObjectOf(array->GetArrayElement(index))->Construct(XiExpr(), XiString());
    return nodes;
  }
  //! ConstructedNodes, each holding the next in its member "other".
  XiResScriptVariable LinkedNodes(int32_t count) {
    const XiResScriptVariable nodes = ConstructedNodes(count);
    const XiValue array = nodes->GetValue();
    for (int32_t index = 0; index + 1 < count; ++index)
      Link(*ScriptObjectOf(array->GetArrayElement(index)), "other", array->GetArrayElement(index + 1));
    return nodes;
  }
  //! Node { Node other } with a counting destructor, and Leaf { x }.
  void DefineNodes() {
    ClassBuilder classes;
    classes.Open("Node").ObjectMember("other", "Node").Member("x").Destructor().Close();
    Define(classes);
    ASSERT_TRUE(ReadErrors().empty()) << ReadMessages().front();
  }
  //! Drops the root variable's hold on its object, as clearing the variable does.
  void Release(const char* name) { root_->FindVariable(name)->Clear(); }
};

TEST_F(ObjectTest, MembersOfTheDerivedClassComeFirstAndTheRootClassOwnsTheScope) {
  ClassBuilder classes;
  classes.Open("B").Member("x").Close().Open("D", "B").Member("y").Member("z").Close();
  Define(classes);
  XiResScriptObjectImp& object = Hold("d", "D");
  EXPECT_EQ(MemberNames(object), (std::vector<std::string>{"y", "z", "x"}));
  EXPECT_EQ(object.GetMembers()->GetOwnerClass(), &ClassNamed("B"));
  EXPECT_EQ(object.GetClass(), &ClassNamed("D"));
  EXPECT_EQ(object.GetClassMemberScope(), ClassNamed("D").GetMemberScope().Get());
  EXPECT_TRUE(object.FindMember("X"));
  EXPECT_FALSE(object.FindMember("w"));
  // Fresh members every time: objects never share a member variable.
  XiResScriptObjectImp& other = Hold("e", "D");
  EXPECT_NE(object.FindMember("x").Get(), other.FindMember("x").Get());
}

TEST_F(ObjectTest, TheLastHolderDestroysOnceAndClearsTheMembers) {
  DefineNodes();
  XiResScriptObjectImp& object = Hold("a", "Node");
  XiResScriptObjectImp& member = Hold("b", "Node");
  Link(object, "other", ValueNamed("b"));
  EXPECT_EQ(object.GetHolderCount(), 1);
  EXPECT_EQ(member.GetHolderCount(), 2);

  Release("a");
  EXPECT_EQ(ValueOf("destroyed"), 1);
  EXPECT_EQ(object.GetHolderCount(), 0);
  EXPECT_FALSE(object.IsDestroyed()); // only a cycle check marks objects destroyed
  EXPECT_EQ(member.GetHolderCount(), 1); // the cleared member let go of it
  object.ReleaseHolder(); // a further release destroys nothing more
  EXPECT_EQ(ValueOf("destroyed"), 1);
  EXPECT_EQ(object.GetHolderCount(), 0);
}

TEST_F(ObjectTest, TwoObjectsHoldingOnlyEachOtherAreDestroyed) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  XiResScriptObjectImp& b = Hold("b", "Node");
  Link(a, "other", ValueNamed("b"));
  Link(b, "other", ValueNamed("a"));
  ASSERT_EQ(a.GetHolderCount(), 2);
  ASSERT_EQ(b.GetHolderCount(), 2);

  Release("b"); // a still held from outside, and a reaches b
  EXPECT_EQ(ValueOf("destroyed"), 0);
  EXPECT_EQ(b.GetHolderCount(), 1);

  Release("a");
  EXPECT_EQ(ValueOf("destroyed"), 2);
  EXPECT_TRUE(a.IsDestroyed());
  EXPECT_EQ(a.GetHolderCount(), 0);
  EXPECT_EQ(b.GetHolderCount(), 0);
  // The collected object has fresh default members.
  EXPECT_FALSE(ScriptObjectOf(Member(a, "other")));
  // Walks skip a destroyed object until it is constructed again.
  EXPECT_FALSE(a.Walk(XiResObjectWalk::Count));
  a.Construct(XiExpr(), XiString());
  EXPECT_FALSE(a.IsDestroyed());
}

TEST_F(ObjectTest, AnOutsideHolderKeepsTheCycleAlive) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  XiResScriptObjectImp& b = Hold("b", "Node");
  XiResScriptObjectImp& c = Hold("c", "Node");
  Link(a, "other", ValueNamed("b"));
  Link(b, "other", ValueNamed("a"));
  Link(c, "other", ValueNamed("a"));
  Release("a");
  Release("b");
  EXPECT_EQ(ValueOf("destroyed"), 0);
  EXPECT_EQ(a.GetHolderCount(), 2);
  EXPECT_EQ(b.GetHolderCount(), 1);

  Release("c"); // c goes, and with it the last outside holder of the pair
  EXPECT_EQ(ValueOf("destroyed"), 3);
  EXPECT_EQ(c.GetHolderCount(), 0);
}

TEST_F(ObjectTest, AnObjectHoldingItselfIsDestroyed) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  Link(a, "other", ValueNamed("a"));
  ASSERT_EQ(a.GetHolderCount(), 2);
  Release("a");
  EXPECT_EQ(ValueOf("destroyed"), 1);
  EXPECT_TRUE(a.IsDestroyed());
}

TEST_F(ObjectTest, ReleasingAnArrayOfLinkedObjectsDestroysEveryOne) {
  constexpr int32_t kCount = 50;
  const XiResScriptVariable nodes = LinkedNodes(kCount);
  const XiValue array = nodes->GetValue();
  std::vector<XiResScriptObjectImp*> objects;
  for (int32_t index = 0; index < kCount; ++index)
    objects.push_back(ScriptObjectOf(array->GetArrayElement(index)));
  nodes->Clear();
  EXPECT_EQ(ValueOf("destroyed"), kCount);
  for (const XiResScriptObjectImp* object : objects)
    EXPECT_EQ(object->GetHolderCount(), 0);
}

// After the release the array's elements go last first, so each object's
// last handle is the member of the one before it: the first one's going frees
// the whole chain, which must not take a stack frame per object.
TEST_F(ObjectTest, ALongArrayOfLinkedObjectsIsReleasedAndFreed) {
  constexpr int32_t kCount = 20000;
  XiResScriptVariable nodes = LinkedNodes(kCount);
  XiValue array = nodes->GetValue();
  nodes->Clear();
  EXPECT_EQ(ValueOf("destroyed"), kCount);
  const XiValueObject last = array->GetArrayElement(kCount - 1)->GetObjectValue();
  EXPECT_EQ(ScriptObjectOf(array->GetArrayElement(kCount - 1))->GetHolderCount(), 0);
  nodes = XiResScriptVariable();
  array = XiValue();
  EXPECT_EQ(last->ReferenceCount(), 1) << "every other handle went with the chain";
}

// A chain of Link objects, each holding the next in "next" and, in a comb, a
// leaf of its own in "side", is let go of everywhere but at its head; then the
// head goes. The destructors run depth first, members in their order: the
// chain from its head to its end, then the leaves from the last one back, each
// object once. A destructor ORs into "gap" where its object's x, its expected
// place, differs from the count of destructors run before it.
struct ChainShape {
  const char* name;
  int32_t length;
  bool sides;
};

//! Link { Link next; Link side; x } with a destructor that checks its place.
class LinkTest : public ObjectTest {
protected:
  void DefineLinks() {
    Declare("gap", 0);
    ClassBuilder classes;
    classes.Open("Link")
        .ObjectMember("next", "Link")
        .ObjectMember("side", "Link")
        .Member("x")
        .DestructorRunning({Binary(XiExprOperator::BitOrAssign, Id("gap"),
                                   Binary(XiExprOperator::BitXor, Id("x"), Id("destroyed"))),
                            Increment("destroyed")})
        .Close();
    Define(classes);
    ASSERT_TRUE(ReadErrors().empty()) << ReadMessages().front();
  }
  //! An array variable of the count of constructed Links whose x runs from first by step.
  XiResScriptVariable Links(const char* name, int32_t count, int32_t first, int32_t step) {
    const XiValueType arrayType = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
    arrayType->SetElementType(ClassNamed("Link").MakeObjectType());
    arrayType->SetLength(count);
    const XiResScriptVariable links(new XiResScriptVariableImp(name, arrayType));
    for (int32_t index = 0; index < count; ++index) {
      XiResScriptObjectImp& link = *ScriptObjectOf(links->GetValue()->GetArrayElement(index));
      link.Construct(XiExpr(), XiString());
      Member(link, "x")->CopyFrom(*XiValue::InitFromLong(first + step * index));
    }
    return links;
  }
  static XiResScriptObjectImp& At(const XiResScriptVariable& links, int32_t index) {
    return *ScriptObjectOf(links->GetValue()->GetArrayElement(index));
  }
  //! The holders of the first count objects of the links, together.
  static int32_t HoldersOf(const XiResScriptVariable& links, int32_t count) {
    int32_t held = 0;
    for (int32_t index = 0; index < count; ++index)
      held += At(links, index).GetHolderCount();
    return held;
  }
};

class ChainRelease : public LinkTest, public ::testing::WithParamInterface<ChainShape> {};

TEST_P(ChainRelease, RunsEveryDestructorOnceDepthFirstWithoutAFramePerObject) {
  const ChainShape shape = GetParam();
  const int32_t length = shape.length;
  DefineLinks();
  const XiResScriptVariable chain = Links("chain", length, 0, 1);
  const XiResScriptVariable sides = Links("sides", shape.sides ? length : 0, 2 * length - 1, -1);
  for (int32_t index = 0; index < length; ++index) {
    if (index + 1 < length)
      Link(At(chain, index), "next", chain->GetValue()->GetArrayElement(index + 1));
    if (shape.sides)
      Link(At(chain, index), "side", sides->GetValue()->GetArrayElement(index));
  }
  for (int32_t index = shape.sides ? length - 1 : -1; index >= 0; --index)
    At(sides, index).ReleaseHolder();
  for (int32_t index = length - 1; index > 0; --index)
    At(chain, index).ReleaseHolder();
  ASSERT_EQ(ValueOf("destroyed"), 0);

  At(chain, 0).ReleaseHolder();
  const int32_t objects = shape.sides ? 2 * length : length;
  EXPECT_EQ(ValueOf("destroyed"), objects);
  EXPECT_EQ(ValueOf("gap"), 0) << "a destructor ran out of its place";
  EXPECT_EQ(HoldersOf(chain, length) + (shape.sides ? HoldersOf(sides, length) : 0), 0);
}

// Two objects holding each other, the second at the head of a long chain: the
// cycle check that releasing them runs walks the whole chain, which must take
// no stack frame per object, and collects everything once nothing outside holds it.
TEST_F(ChainRelease, ACycleAtTheHeadOfALongChainIsCollected) {
  constexpr int32_t kLength = 100000;
  DefineLinks();
  const XiResScriptVariable chain = Links("chain", kLength, 0, 0);
  for (int32_t index = 0; index + 1 < kLength; ++index)
    Link(At(chain, index), "next", chain->GetValue()->GetArrayElement(index + 1));
  Link(At(chain, 1), "side", chain->GetValue()->GetArrayElement(0));
  for (int32_t index = 2; index < kLength; ++index)
    At(chain, index).ReleaseHolder();
  At(chain, 0).ReleaseHolder(); // the second still holds the first
  ASSERT_EQ(ValueOf("destroyed"), 0);

  At(chain, 1).ReleaseHolder();
  EXPECT_EQ(ValueOf("destroyed"), kLength);
  EXPECT_EQ(HoldersOf(chain, kLength), 0);
}

// Two objects holding each other, the first at the head of a long chain whose
// every object the array still holds: each of them is held from outside, yet
// none leads back to the pair, so the check that the head's release runs
// must look through the chain once, not once per object held from outside.
TEST_F(ChainRelease, ACycleHeadingAChainHeldFromOutsideIsCollectedAlone) {
  constexpr int32_t kLength = 100000;
  DefineLinks();
  const XiResScriptVariable chain = Links("chain", kLength, 0, 1);
  for (int32_t index = 2; index + 1 < kLength; ++index)
    Link(At(chain, index), "next", chain->GetValue()->GetArrayElement(index + 1));
  Link(At(chain, 0), "next", chain->GetValue()->GetArrayElement(2));
  Link(At(chain, 0), "side", chain->GetValue()->GetArrayElement(1));
  Link(At(chain, 1), "side", chain->GetValue()->GetArrayElement(0));
  At(chain, 1).ReleaseHolder();
  ASSERT_EQ(ValueOf("destroyed"), 0);

  At(chain, 0).ReleaseHolder();
  EXPECT_EQ(ValueOf("destroyed"), 2);
  EXPECT_EQ(ValueOf("gap"), 0) << "a destructor ran out of its place";
  EXPECT_EQ(At(chain, 0).GetHolderCount() + At(chain, 1).GetHolderCount(), 0);
  for (int32_t index = 2; index < kLength; ++index) // the array, and the object before it past the head
    ASSERT_EQ(At(chain, index).GetHolderCount(), index == 2 ? 1 : 2) << index;
}

// A ring of Links, each holding the next in "next", let go of by clearing
// the array that holds them all, with or without a keeper held by a root
// variable that holds one of them from outside. Without a keeper the ring
// goes with the array: the last element's cycle check finds it, and the
// destructors run from the last element round the ring. With one the ring
// stays until the keeper goes, and then runs from the keeper round the ring
// from the object it held. Each release must cost about the same, whatever
// the length of the ring.
struct RingShape {
  const char* name;
  int32_t length;
  int32_t kept; //!< the index of the object the keeper holds, or -1 for none
};

class RingRelease : public LinkTest, public ::testing::WithParamInterface<RingShape> {
protected:
  //! The place in the order of destruction of the ring's object at the index.
  static int32_t Place(const RingShape& shape, int32_t index) {
    if (shape.kept < 0)
      return (index + 1) % shape.length;
    return 1 + (index - shape.kept + shape.length) % shape.length;
  }
};

TEST_P(RingRelease, RunsEveryDestructorOnceInRingOrder) {
  const RingShape shape = GetParam();
  DefineLinks();
  const XiResScriptVariable ring = Links("ring", shape.length, 0, 0);
  for (int32_t index = 0; index < shape.length; ++index) {
    Link(At(ring, index), "next", ring->GetValue()->GetArrayElement((index + 1) % shape.length));
    Member(At(ring, index), "x")->CopyFrom(*XiValue::InitFromLong(Place(shape, index)));
  }
  if (shape.kept >= 0)
    Link(Hold("keeper", "Link"), "next", ring->GetValue()->GetArrayElement(shape.kept));
  ring->Clear();
  if (shape.kept >= 0) {
    ASSERT_EQ(ValueOf("destroyed"), 0) << "the keeper still holds the ring";
    Release("keeper");
  }
  const int32_t objects = shape.length + (shape.kept >= 0 ? 1 : 0);
  EXPECT_EQ(ValueOf("destroyed"), objects);
  EXPECT_EQ(ValueOf("gap"), 0) << "a destructor ran out of its place";
  EXPECT_EQ(HoldersOf(ring, shape.length), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RingRelease,
                         ::testing::Values(RingShape{"Short", 9, -1}, RingShape{"ShortKept", 9, 4},
                                           RingShape{"Long", 100000, -1}, RingShape{"LongKept", 100000, 50000},
                                           RingShape{"LongKeptAtTheEnd", 100000, 99999}),
                         [](const ::testing::TestParamInfo<RingShape>& info) { return std::string(info.param.name); });

// A ring of Links laid out in its array in either direction, and with the
// object that the last element lets go of held by an earlier element too:
// clearing the array destroys the ring once, from that object round the
// ring, however the walk's order and the array's order differ. The twice
// held object's first element took the place of a Link of its own, which
// went first.
struct RingLayout {
  const char* name;
  int32_t length;
  int32_t step; //!< +1: each element's next is the element after it; -1: the one before
  bool twice;   //!< one element more, holding the object the first (+1) or last (-1) holds
};

class RingLayoutRelease : public LinkTest, public ::testing::WithParamInterface<RingLayout> {
protected:
  //! The element whose object the last element's release destroys first.
  static int32_t Start(const RingLayout& layout) {
    if (!layout.twice)
      return layout.length - 1;
    return layout.step > 0 ? 0 : layout.length - 1;
  }
  //! The place in the order of destruction of the ring's object at the index.
  static int32_t Place(const RingLayout& layout, int32_t index) {
    const int32_t length = layout.length;
    const int32_t steps = ((index - Start(layout)) * layout.step % length + length) % length;
    return steps + (layout.twice ? 1 : 0);
  }
};

TEST_P(RingLayoutRelease, DestroysTheRingOnceFromTheLastElementsObject) {
  const RingLayout layout = GetParam();
  const int32_t length = layout.length;
  DefineLinks();
  const XiResScriptVariable ring = Links("ring", length + (layout.twice ? 1 : 0), 0, 0);
  const XiValue array = ring->GetValue();
  for (int32_t index = 0; index < length; ++index) {
    Link(At(ring, index), "next", array->GetArrayElement((index + layout.step + length) % length));
    Member(At(ring, index), "x")->CopyFrom(*XiValue::InitFromLong(Place(layout, index)));
  }
  if (layout.twice) {
    ShareObjectValue(*array->GetArrayElement(length), *array->GetArrayElement(Start(layout)));
    ASSERT_EQ(ValueOf("destroyed"), 1) << "the Link the element held went";
    ASSERT_EQ(At(ring, Start(layout)).GetHolderCount(), 3);
  }
  ring->Clear();
  EXPECT_EQ(ValueOf("destroyed"), length + (layout.twice ? 1 : 0));
  EXPECT_EQ(ValueOf("gap"), 0) << "a destructor ran out of its place";
  EXPECT_EQ(HoldersOf(ring, length), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RingLayoutRelease,
                         ::testing::Values(RingLayout{"Backward", 9, -1, false}, RingLayout{"ForwardTwice", 9, 1, true},
                                           RingLayout{"BackwardTwice", 9, -1, true},
                                           RingLayout{"LongBackward", 100000, -1, false},
                                           RingLayout{"LongForwardTwice", 100000, 1, true}),
                         [](const ::testing::TestParamInfo<RingLayout>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Shapes, ChainRelease,
                         ::testing::Values(ChainShape{"Pair", 2, false}, ChainShape{"LongChain", 100000, false},
                                           ChainShape{"Comb", 1000, true}),
                         [](const ::testing::TestParamInfo<ChainShape>& info) { return std::string(info.param.name); });

TEST_F(ObjectTest, AnObjectProvenOnNoCycleIsCheckedAgainOnceItJoinsOne) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  XiResScriptObjectImp& b = Hold("b", "Node");
  Link(a, "other", ValueNamed("b"));
  b.AddHolder();
  b.ReleaseHolder(); // a failed check: b lies on no cycle
  EXPECT_EQ(b.GetHolderCount(), 2);

  Link(b, "other", ValueNamed("a")); // now it does
  Release("a");
  EXPECT_EQ(ValueOf("destroyed"), 0);
  Release("b");
  EXPECT_EQ(ValueOf("destroyed"), 2);
}

// A ring of linked nodes closed by one last sharing, at lengths within and
// past what the sharing looks through before it takes a cycle as closed:
// every node is destroyed once the array lets them go.
class ObjectRing : public ObjectTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ObjectRing, IsCollectedOnceItsLastOutsideHolderGoes) {
  const int32_t count = GetParam();
  const XiResScriptVariable nodes = LinkedNodes(count);
  const XiValue array = nodes->GetValue();
  std::vector<XiResScriptObjectImp*> objects;
  for (int32_t index = 0; index < count; ++index)
    objects.push_back(ScriptObjectOf(array->GetArrayElement(index)));
  Link(*objects.back(), "other", array->GetArrayElement(0));
  ASSERT_EQ(objects.front()->GetHolderCount(), 2);
  nodes->Clear();
  EXPECT_EQ(ValueOf("destroyed"), count);
  for (const XiResScriptObjectImp* object : objects)
    EXPECT_EQ(object->GetHolderCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ObjectRing, ::testing::Values(1, 2, 3, 7, 8, 9, 40));

TEST_F(ObjectTest, AnObjectHeldInAnArrayMemberOfItsOwnIsCollected) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  const XiValueType arrayType = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
  arrayType->SetElementType(ClassNamed("Node").MakeObjectType());
  arrayType->SetLength(3);
  const XiResScriptVariable many(new XiResScriptVariableImp("many", arrayType));
  ASSERT_TRUE(a.AddMember(XiResVariable(many.Get())));
  ShareObjectValue(*many->GetValue()->GetArrayElement(2), *ValueNamed("a"));
  ASSERT_EQ(a.GetHolderCount(), 2);
  Release("a");
  EXPECT_EQ(ValueOf("destroyed"), 1);
  EXPECT_TRUE(a.IsDestroyed());
  EXPECT_EQ(a.GetHolderCount(), 0);
}

//! A built-in member: every read of its value is counted.
class ReadCountingMember : public XiResScriptVariableImp {
public:
  ReadCountingMember(int32_t& reads)
      : XiResScriptVariableImp("counted", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)), reads_(reads) {}
  XiValue GetValue() const override {
    ++reads_;
    return XiResScriptVariableImp::GetValue();
  }

private:
  int32_t& reads_;
};

// Objects proven on no cycle are released without a cycle check, so clearing
// their array plans nothing: no walk reads their members before the releases,
// which read each built-in member once to let go of what it holds.
TEST_F(ObjectTest, ReleasingAnArrayOfObjectsOnNoCycleWalksNoMember) {
  constexpr int32_t kCount = 20;
  const XiResScriptVariable nodes = ConstructedNodes(kCount);
  const XiValue array = nodes->GetValue();
  int32_t reads = 0;
  for (int32_t index = 0; index < kCount; ++index)
    ASSERT_TRUE(ScriptObjectOf(array->GetArrayElement(index))->AddMember(XiResVariable(new ReadCountingMember(reads))));
  reads = 0;
  nodes->Clear();
  EXPECT_EQ(ValueOf("destroyed"), kCount);
  EXPECT_EQ(reads, kCount);
}

// A ring of objects released by clearing its array is read twice: by the
// plan, whose walk from the last object finds every other one reached by a
// later one and, in the same pass, proves the cycle and counts the references
// within it for the last object's cycle check, and by the releases that let
// go of the members. Reading it once more per walk made long rings cost more
// per object.
TEST_F(ObjectTest, ReleasingARingOfObjectsReadsEachMemberTwice) {
  constexpr int32_t kCount = 20;
  const XiResScriptVariable nodes = LinkedNodes(kCount);
  const XiValue array = nodes->GetValue();
  int32_t reads = 0;
  for (int32_t index = 0; index < kCount; ++index)
    ASSERT_TRUE(ScriptObjectOf(array->GetArrayElement(index))->AddMember(XiResVariable(new ReadCountingMember(reads))));
  Link(*ScriptObjectOf(array->GetArrayElement(kCount - 1)), "other", array->GetArrayElement(0));
  reads = 0;
  nodes->Clear();
  EXPECT_EQ(ValueOf("destroyed"), kCount);
  EXPECT_EQ(reads, 2 * kCount);
  for (int32_t index = 0; index < kCount; ++index)
    EXPECT_EQ(ScriptObjectOf(array->GetArrayElement(index))->GetHolderCount(), 0) << index;
}

// Sharing an object into a member of another object that it does not reach
// closes no cycle: the chain is released without a cycle check, and an
// object still held from outside stays.
TEST_F(ObjectTest, AChainOfSharedObjectsKeepsWhatIsStillHeld) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  XiResScriptObjectImp& b = Hold("b", "Node");
  XiResScriptObjectImp& c = Hold("c", "Node");
  Link(a, "other", ValueNamed("b"));
  Link(b, "other", ValueNamed("c"));
  Release("b");
  EXPECT_EQ(ValueOf("destroyed"), 0);
  Release("a");
  EXPECT_EQ(ValueOf("destroyed"), 2);
  EXPECT_EQ(b.GetHolderCount(), 0);
  EXPECT_EQ(c.GetHolderCount(), 1);
  Release("c");
  EXPECT_EQ(ValueOf("destroyed"), 3);
}

TEST_F(ObjectTest, AClassWithAMemberOfItsOwnClassHasAFiniteSize) {
  DefineNodes();
  EXPECT_EQ(ClassNamed("Node").GetInstanceSize(), 4); // x; the inner Node counts nothing
}

TEST_F(ObjectTest, UncountedObjectsAreNeverReleased) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  ClassNamed("Node").SetObjectsUncounted();
  a.ReleaseHolder();
  a.ReleaseHolder();
  EXPECT_EQ(a.GetHolderCount(), 1);
  EXPECT_EQ(ValueOf("destroyed"), 0);
  EXPECT_FALSE(XiResScriptHooks::CountsHolders(&ClassNamed("Node")));
}

TEST_F(ObjectTest, AdjustingHoldersPassesThroughMembersOnceEach) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  XiResScriptObjectImp& b = Hold("b", "Node");
  Link(a, "other", ValueNamed("b"));
  Link(b, "other", ValueNamed("a"));
  a.AdjustHolders(true);
  EXPECT_EQ(a.GetHolderCount(), 3);
  EXPECT_EQ(b.GetHolderCount(), 3);
  a.AdjustHolders(false);
  EXPECT_EQ(a.GetHolderCount(), 2);
  EXPECT_EQ(b.GetHolderCount(), 2);
}

TEST_F(ObjectTest, SharingMovesOneHolderFromTheOldObjectToTheNew) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  XiResScriptObjectImp& b = Hold("b", "Node");
  const XiValueObject keep(&b); // the variable's handle goes with the sharing
  ShareObjectValue(*ValueNamed("b"), *ValueNamed("a"));
  EXPECT_EQ(ScriptObjectOf(ValueNamed("b")), &a);
  EXPECT_EQ(a.GetHolderCount(), 2);
  EXPECT_EQ(b.GetHolderCount(), 0);
  EXPECT_EQ(ValueOf("destroyed"), 1);
  ShareObjectValue(*ValueNamed("b"), *ValueNamed("a")); // the same object: nothing changes
  EXPECT_EQ(a.GetHolderCount(), 2);
  ShareObjectValue(*ValueNamed("b"), *XiValue::InitFromLong(3)); // not an Object value
  EXPECT_EQ(ScriptObjectOf(ValueNamed("b")), &a);
}

TEST_F(ObjectTest, ComparisonIsMemberByMemberWithinOneClass) {
  ClassBuilder classes;
  classes.Open("P").Member("x").Close().Open("Q").Member("x").Close();
  Define(classes);
  XiResScriptObjectImp& p1 = Hold("p1", "P");
  XiResScriptObjectImp& p2 = Hold("p2", "P");
  XiResScriptObjectImp& q = Hold("q", "Q");
  Member(p1, "x")->CopyFrom(*XiValue::InitFromLong(1));
  Member(p2, "x")->CopyFrom(*XiValue::InitFromLong(1));
  EXPECT_EQ(p1.Compare(p2, kNullsFirst), 0);
  Member(p2, "x")->CopyFrom(*XiValue::InitFromLong(5));
  EXPECT_EQ(p1.Compare(p2, kNullsFirst), -1);
  EXPECT_EQ(p2.Compare(p1, kNullsFirst), 1);
  EXPECT_EQ(p1.Compare(q, kNullsFirst), kNotComparable);
}

TEST_F(ObjectTest, ComparingObjectsInACycleEnds) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  XiResScriptObjectImp& b = Hold("b", "Node");
  Link(a, "other", ValueNamed("b"));
  Link(b, "other", ValueNamed("a"));
  EXPECT_EQ(a.Compare(b, kNullsFirst), 0);
}

TEST_F(ObjectTest, AssigningADerivedObjectMakesTheTargetAdoptItsClass) {
  ClassBuilder classes;
  classes.Open("B").Member("x").Close().Open("D", "B").Member("y").Close();
  Define(classes);
  XiResScriptObjectImp& base = Hold("b", "B");
  XiResScriptObjectImp& derived = Hold("d", "D");
  Member(derived, "x")->CopyFrom(*XiValue::InitFromLong(7));
  Member(derived, "y")->CopyFrom(*XiValue::InitFromLong(8));
  base.AssignFrom(*ValueNamed("d"));
  EXPECT_EQ(base.GetClass(), derived.GetClass());
  EXPECT_EQ(MemberNames(base), (std::vector<std::string>{"y", "x"}));
  EXPECT_EQ(XiValue(Member(base, "x")).AsLong(), 7);
  EXPECT_EQ(XiValue(Member(base, "y")).AsLong(), 8);
  EXPECT_EQ(base.GetBusyMarker(), 0u);
  EXPECT_EQ(derived.GetBusyMarker(), 0u);
}

TEST_F(ObjectTest, CopyingWithoutCopyConstructorsIsDeep) {
  ClassBuilder classes;
  classes.Open("Inner").Member("v").Close().Open("Outer").ObjectMember("inner", "Inner").Member("n").Close();
  Define(classes);
  XiResScriptObjectImp& source = Hold("s", "Outer");
  XiResScriptObjectImp& inner = Hold("i", "Inner");
  Member(inner, "v")->CopyFrom(*XiValue::InitFromLong(4));
  Link(source, "inner", ValueNamed("i"));
  Member(source, "n")->CopyFrom(*XiValue::InitFromLong(9));

  const XiValueObject copy = ClassNamed("Outer").CreateInstance();
  XiResScriptObjectImp& target = *AsScriptObject(copy.Get());
  target.CopyFrom(&ClassNamed("Outer"), ValueNamed("s"), true);
  EXPECT_EQ(target.GetHolderCount(), 1);
  EXPECT_EQ(XiValue(Member(target, "n")).AsLong(), 9);
  XiResScriptObjectImp* copiedInner = ScriptObjectOf(Member(target, "inner"));
  ASSERT_NE(copiedInner, nullptr);
  EXPECT_NE(copiedInner, &inner); // a copy, not the same object
  EXPECT_EQ(XiValue(Member(*copiedInner, "v")).AsLong(), 4);
  EXPECT_EQ(copiedInner->GetHolderCount(), 1);
  EXPECT_EQ(ValueOf("copied"), 0);
}

TEST_F(ObjectTest, CopyingACycleEnds) {
  DefineNodes();
  XiResScriptObjectImp& a = Hold("a", "Node");
  XiResScriptObjectImp& b = Hold("b", "Node");
  Link(a, "other", ValueNamed("b"));
  Link(b, "other", ValueNamed("a"));
  const XiValueObject copy = ClassNamed("Node").CreateInstance();
  XiResScriptObjectImp& target = *AsScriptObject(copy.Get());
  target.CopyFrom(&ClassNamed("Node"), ValueNamed("a"), true);
  XiResScriptObjectImp* copiedB = ScriptObjectOf(Member(target, "other"));
  ASSERT_NE(copiedB, nullptr);
  EXPECT_FALSE(ScriptObjectOf(Member(*copiedB, "other"))); // the way back was refused
  EXPECT_EQ(a.GetBusyMarker(), 0u);
  EXPECT_EQ(b.GetBusyMarker(), 0u);
}

TEST_F(ObjectTest, ACopyConstructorAloneCopiesItsLevel) {
  ClassBuilder classes;
  classes.Open("C").Member("x").CopyConstructor("C", true).Close();
  Define(classes);
  ASSERT_TRUE(ReadErrors().empty()) << ReadMessages().front();
  XiResScriptObjectImp& source = Hold("s", "C");
  Member(source, "x")->CopyFrom(*XiValue::InitFromLong(6));
  const XiValueObject copy = ClassNamed("C").CreateInstance();
  XiResScriptObjectImp& target = *AsScriptObject(copy.Get());
  target.CopyFrom(&ClassNamed("C"), ValueNamed("s"), true);
  EXPECT_EQ(ValueOf("copied"), 1);
  EXPECT_NE(XiValue(Member(target, "x")).AsLong(), 6); // no member-wise copy besides
  EXPECT_EQ(target.GetHolderCount(), 1);
}

TEST_F(ObjectTest, CloneMakesFreshMembersOfTheSameClass) {
  ClassBuilder classes;
  classes.Open("P").Member("x").Close();
  Define(classes);
  XiResScriptObjectImp& p = Hold("p", "P");
  Member(p, "x")->CopyFrom(*XiValue::InitFromLong(1));
  const XiValueObject clone = p.CloneObject();
  XiResScriptObjectImp* copy = AsScriptObject(clone.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetClass(), p.GetClass());
  EXPECT_TRUE(Member(*copy, "x")->IsNull());
  EXPECT_EQ(copy->GetHolderCount(), 0);
}

//! An application's object class derived from the script object class.
class DerivedScriptObject : public XiResScriptObjectImp {
  XI_CHAINED_IDENTITY(DerivedScriptObject, XiResScriptObjectImp)
public:
  using XiResScriptObjectImp::XiResScriptObjectImp;
};
XI_DEFINE_IDENTITY(DerivedScriptObject)

//! An object class of its own beside the script objects.
class OtherObject : public XiValueObjectImp {
public:
  int32_t CompareObject(const XiValueObjectImp&, int32_t) const override { return 0; }
  void CopyFromValue(const XiValueImp&) override {}
  XiValueObject CloneObject() const override { return XiValueObject(new OtherObject()); }
  void AdjustHolds(bool) override {}
};

TEST_F(ObjectTest, AScriptObjectIsKnownByItsClassAndByTheClassesDerivedFromIt) {
  ClassBuilder classes;
  classes.Open("P").Member("x").Close();
  Define(classes);
  XiResScriptObjectImp& p = Hold("p", "P");
  EXPECT_EQ(AsScriptObject(&p), &p);
  const XiValueObject derived(new DerivedScriptObject(&ClassNamed("P")));
  EXPECT_EQ(AsScriptObject(derived.Get()), derived.Get());
  const XiValueObject other(new OtherObject());
  EXPECT_EQ(AsScriptObject(other.Get()), nullptr);
  EXPECT_EQ(AsScriptObject(nullptr), nullptr);
}

TEST_F(ObjectTest, CollectChangedListsTheMembersThatDiffer) {
  ClassBuilder classes;
  classes.Open("P").Member("x").Member("y").Close();
  Define(classes);
  XiResScriptObjectImp& p = Hold("p", "P");
  XiResScriptObjectImp& q = Hold("q", "P");
  for (XiResScriptObjectImp* object : {&p, &q}) {
    Member(*object, "x")->CopyFrom(*XiValue::InitFromLong(1));
    Member(*object, "y")->CopyFrom(*XiValue::InitFromLong(2));
  }
  XiVariableList list;
  EXPECT_FALSE(p.CollectChanged(list, q));
  Member(q, "y")->CopyFrom(*XiValue::InitFromLong(3));
  EXPECT_TRUE(p.CollectChanged(list, q));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(std::string(list.At(0)->GetName().GetText()), "y");
}

// Temporaries ------------------------------------------------------------------------

//! A context that records the object member scopes it is handed.
class ScopeRecorder : public XiExprContextImp {
public:
  ScopeRecorder() : XiExprContextImp(1) {}
  void ReceiveObjectScope(XiResVariableContextImp& scope) override { received.push_back(&scope); }
  std::vector<XiResVariableContextImp*> received;
};

class TemporaryTest : public ObjectTest {
protected:
  XiResScriptVariable Temporary(const XiValueType& type, bool withSecond) {
    return XiResScriptVariableImp::InitForType(XiExprContext(first_.Get()), type, parent_,
                                               withSecond ? XiExprContext(second_.Get()) : XiExprContext());
  }

  XiHandle<ScopeRecorder> first_{new ScopeRecorder()};
  XiHandle<ScopeRecorder> second_{new ScopeRecorder()};
  XiResVariableContext parent_{new XiResVariableContextImp()};
};

TEST_F(TemporaryTest, AScalarTemporaryIsAnUnnamedNullOfTheType) {
  const XiResScriptVariable temporary = Temporary(TypeOfCode(XiTypeCode::LongInt), true);
  EXPECT_TRUE(temporary->GetName().IsEmpty());
  ASSERT_TRUE(temporary->GetValue());
  EXPECT_EQ(temporary->GetValue()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_TRUE(temporary->GetValue()->IsNull());
  EXPECT_FALSE(temporary->IsClassTyped());
  EXPECT_TRUE(first_->received.empty());
  EXPECT_TRUE(second_->received.empty());
}

TEST_F(TemporaryTest, AnObjectTemporaryHandsItsNewObjectsScopeToTheContexts) {
  ClassBuilder classes;
  classes.Open("Leaf").Member("x").Close();
  Define(classes);
  const XiValueType leafType = ClassNamed("Leaf").MakeObjectType();
  const XiResScriptVariable temporary = Temporary(leafType, true);
  EXPECT_TRUE(temporary->GetName().IsEmpty());
  XiResScriptObjectImp* object = ScriptObjectOf(temporary->GetValue());
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetClass(), &ClassNamed("Leaf"));
  ASSERT_TRUE(object->FindMember("x"));
  XiResVariableContextImp* members = object->GetMembers().Get();
  EXPECT_EQ(members->GetParent(), parent_.Get());
  EXPECT_EQ(first_->received, std::vector<XiResVariableContextImp*>{members});
  EXPECT_EQ(second_->received, std::vector<XiResVariableContextImp*>{members});

  // Without a second context only the first is handed the scope; every
  // temporary has an object of its own.
  const XiResScriptVariable other = Temporary(leafType, false);
  XiResScriptObjectImp* otherObject = ScriptObjectOf(other->GetValue());
  ASSERT_TRUE(otherObject);
  EXPECT_NE(otherObject, object);
  EXPECT_EQ(first_->received.size(), 2u);
  EXPECT_EQ(second_->received.size(), 1u);
}

} // namespace

}  // namespace xiresobjecttest
