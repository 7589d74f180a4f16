// An object list handing out one of its objects into a member of another
// object: a cycle closed so is still collected once nothing outside holds it.
#include "script/lists/XiResObjectList.h"
#include "script/XiResObject.h"

#include "script/tests/ClassTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xiresobjectlistcycletest {

namespace {

using namespace classtest;

// A ring of Nodes n0 -> n1 -> ... -> n(k-1), each linked to the next by a
// sharing; the last is closed back on n0 by the list's GetObject into its
// member. The last node is proven on no cycle first (a release that leaves
// it held), so only the closing sharing can tell the cycle check otherwise.
class ObjectListCycle : public ClassTest, public ::testing::WithParamInterface<int32_t> {
protected:
  void SetUp() override {
    ClassTest::SetUp();
    ClassBuilder classes;
    classes.Open("Node").ObjectMember("other", "Node").Destructor().Close();
    Define(classes);
    ASSERT_TRUE(ReadErrors().empty()) << ReadMessages().front();
  }
  static std::string NodeName(int32_t index) { return "n" + std::to_string(index); }
  XiValue NodeValue(int32_t index) const { return ValueNamed(NodeName(index).c_str()); }
};

TEST_P(ObjectListCycle, ARingClosedByGetObjectIsCollected) {
  const int32_t count = GetParam();
  std::vector<XiResScriptObjectImp*> nodes;
  for (int32_t index = 0; index < count; ++index)
    nodes.push_back(&Hold(NodeName(index).c_str(), "Node"));
  for (int32_t index = 0; index + 1 < count; ++index)
    Link(*nodes[index], "other", NodeValue(index + 1));
  XiResScriptObjectImp& last = *nodes.back();
  last.AddHolder();
  last.ReleaseHolder();

  const XiHandle<XiResObjectListClassDefImp> listClass(new XiResObjectListClassDefImp());
  const XiValueObject listObject = listClass->CreateInstance();
  auto& list = static_cast<XiResObjectListObjectImp&>(*listObject);
  list.Add(NodeValue(0));
  ASSERT_TRUE(list.GetObject(0, Member(last, "other")));
  ASSERT_EQ(ScriptObjectOf(Member(last, "other")), nodes.front());
  list.Clear();
  ASSERT_EQ(nodes.front()->GetHolderCount(), 2); // its variable and the ring

  for (int32_t index = 0; index < count; ++index)
    root_->FindVariable(NodeName(index).c_str())->Clear();
  EXPECT_EQ(ValueOf("destroyed"), count);
  for (const XiResScriptObjectImp* node : nodes)
    EXPECT_EQ(node->GetHolderCount(), 0);
}

// Rings within and past what a sharing looks through before it takes a
// cycle as closed.
INSTANTIATE_TEST_SUITE_P(Lengths, ObjectListCycle, ::testing::Values(1, 2, 3, 9));

} // namespace

} // namespace xiresobjectlistcycletest
