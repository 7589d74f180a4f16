/*
 * Checks what a resource makes of the records a stream gives it: the tree, the reported errors and
 * the element it stands on afterwards. The fixture's Read scripts a stream and constructs the
 * resource, and that constructor reads everything, so the tests look only at the outcome, with
 * Shape for the tree and Entries for the messages. Text input is checked for repeated and missing
 * elements, binary input is not. The last tests cover unusual input without scripted records: a
 * stream that gives no element, an existing tree, and no stream or definition at all.
 */
#include "resources/nodes/XiResource.h"

#include "resources/tests/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xiresourcetest {

namespace {

using namespace restest;

//! A form schema (A, B { B1, B2 required }, Include, D) and helpers that read
//! scripted records into a resource.
class XiResourceRead : public ::testing::Test {
protected:
  // Links the definitions the member initialisers have made. Only b2 is marked required and only
  // many repeatable, and the expected 626 and 627 messages depend on that. Position 7 lets a test
  // see that the root takes its position from the definition.
  XiResourceRead() {
    form->SetPosition(7);
    AddTo(form, a);
    AddTo(form, b);
    AddTo(b, b1);
    AddTo(b, b2);
    AddTo(form, include);
    AddTo(form, d);
    AddTo(form, many);
    b2->SetRequired(true);
    many->SetMultiple(true);
  }

  // The line is the one error messages name, so tests give each record its own to show which
  // record was blamed.
  static Record At(const XiResBaseProperty& definition, int32_t line,
                   const XiValue& value = XiValue()) {
    return Record{Node(definition, value), line};
  }
  // A record without a node ends the list being read: the open composite, or the top level when
  // none is open.
  static Record End() { return Record{}; }

  // The stream stays in the fixture's member so that a test can inspect it after the read; a
  // second call replaces it.
  XiResource Read(std::vector<Record> records, bool sourceText, XiResProjectImp* owner = nullptr) {
    stream = XiResStream(new ScriptedStream(std::move(records), sourceText, sink));
    return XiResource(new XiResourceImp(stream, form, XiResVariableContext(), sink, owner, true, true));
  }

  //! The tree as "A B{B1 B2} D", children in list order.
  static std::string Shape(const XiResNode& node) {
    std::string shape;
    for (int32_t index = 0; index < node->ChildCount(); ++index) {
      const XiResNode child = node->ChildAt(index);
      if (!shape.empty())
        shape += ' ';
      shape += child->GetDefinition()->GetName().GetText();
      // A composite gets its braces even without children, so an empty one shows as "B{}" and
      // cannot pass for a simple element.
      if (child->GetKind() == XiResKind::Composite)
        shape += '{' + Shape(child) + '}';
    }
    return shape;
  }

  MessageTexts texts;
  XiErrorGroup sink = NewGroup();
  XiResStream stream;
  XiResCompositeProperty form = Composite("Form", 1);
  XiResBaseProperty a = Simple("A", 10, XiResKind::String);
  XiResCompositeProperty b = Composite("B", 11);
  XiResBaseProperty b1 = Simple("B1", 12, XiResKind::Short);
  XiResBaseProperty b2 = Simple("B2", 13, XiResKind::Short);
  XiResBaseProperty include = Simple("Include", XiResourceImp::kIncludeId, XiResKind::Name);
  XiResBaseProperty d = Simple("D", 14, XiResKind::Long);
  XiResBaseProperty many = Simple("Many", 15, XiResKind::Long);
};

TEST_F(XiResourceRead, BuildsTheTreeAndStandsBeforeItsFirstElement) {
  XiResource resource = Read({At(a, 1), At(b, 2), At(b1, 3), At(b2, 4), End(), At(d, 6), End()}, true);
  const XiResNode& root = resource->GetRoot();
  EXPECT_TRUE(root->IsRoot());
  EXPECT_EQ(root->GetPosition(), 7);
  EXPECT_TRUE(root->GetErrorReference());
  EXPECT_EQ(resource->GetSourceName(), "a.krr");
  EXPECT_EQ(Shape(root), "A B{B1 B2} D");
  EXPECT_EQ(static_cast<ScriptedStream*>(stream.Get())->finished, 1);
  // The resource stands on the root, before the first child. If reading left it on the last
  // element, the Next below would not arrive at A.
  EXPECT_EQ(resource->GetOpen().Get(), root.Get());
  EXPECT_EQ(resource->GetCurrent().Get(), root.Get());
  EXPECT_EQ(sink->EntryCount(), 0);
  ASSERT_TRUE(resource->Next());
  EXPECT_EQ(resource->GetPropertyName(), "A");
}

TEST_F(XiResourceRead, RepeatedOnceOnlyElementIsReportedAtItsPlaceAndFirstKept) {
  XiResource resource = Read({At(a, 1, XiValue::InitFromText("first")), At(many, 2), At(many, 3),
                              At(a, 4, XiValue::InitFromText("second")), At(d, 5)},
                             true);
  // D was read last but stands before both Many, which matches the order the definitions were
  // added to form, not the order of reading.
  EXPECT_EQ(Shape(resource->GetRoot()), "A D Many Many");
  EXPECT_EQ(resource->GetRoot()->ChildAt(0)->GetValue().AsString(), "first");
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: Error in line 4 of file a.krr: 627 A Form"}));
}

TEST_F(XiResourceRead, RepeatedCompositeIsLeftOutWithItsContentConsumed) {
  // The second B must be read up to its own End even though it is dropped. Otherwise its B1 and B2
  // would land in Form, and its End would close the top level before D.
  XiResource resource = Read({At(b, 1), At(b1, 2), At(b2, 3), End(), At(b, 5), At(b1, 6), At(b2, 7),
                              End(), At(d, 9)},
                             true);
  EXPECT_EQ(Shape(resource->GetRoot()), "B{B1 B2} D");
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: Error in line 5 of file a.krr: 627 B Form"}));
}

TEST_F(XiResourceRead, BinaryStreamKeepsRepetitionsAndIsNotChecked) {
  XiResource resource = Read({At(a, 1), At(a, 2), At(b, 3), At(b1, 4), End(), At(d, 6)}, false);
  // The same input as text would give two errors: the second A is a repetition, and B lacks its
  // required B2.
  EXPECT_EQ(Shape(resource->GetRoot()), "A A B{B1} D");
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResourceRead, CompositeMissingRequiredChildIsReportedAndDropped) {
  XiResource resource = Read({At(a, 1), At(b, 2), At(b1, 3), End(), At(d, 5)}, true);
  EXPECT_EQ(Shape(resource->GetRoot()), "A D");
  // The line is 3, where B1 was the last element read, not 2, where B opens: the lack shows only
  // once B ends.
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: Error in line 3 of file a.krr: 626 B2 B"}));
}

TEST_F(XiResourceRead, WithoutCheckTheRootsOwnRequiredChildrenAreNotChecked) {
  const XiResBaseProperty required = AddTo(form, Simple("Needed", 16, XiResKind::Long));
  required->SetRequired(true);
  stream = XiResStream(new ScriptedStream({At(a, 1)}, true, sink));
  XiResource unchecked(new XiResourceImp(stream, form, XiResVariableContext(), sink, nullptr, false, true));
  EXPECT_EQ(sink->EntryCount(), 0);
  // The first resource has used up its stream, so the second needs a new one with the same record.
  stream = XiResStream(new ScriptedStream({At(a, 1)}, true, sink));
  XiResource checked(new XiResourceImp(stream, form, XiResVariableContext(), sink, nullptr, true, true));
  // Unlike a nested composite, which is dropped when a required child is missing, the root is kept
  // with what was read.
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: Error in line 1 of file a.krr: 626 Needed Form"}));
  EXPECT_EQ(Shape(checked->GetRoot()), "A");
}

TEST_F(XiResourceRead, IncludeAddsTheIncludedElementsWithStreamPositions) {
  const XiErrorGroup projectSink = NewGroup();
  FakeProject project(projectSink);
  const XiResNode common = XiResNodeImp::Create(form, 1, true);
  ASSERT_TRUE(common->AddChild(Node(many, XiValue::InitFromLong(1)), true));
  ASSERT_TRUE(common->AddChild(Node(many, XiValue::InitFromLong(2)), true));
  // The key is the text the Include element carries as its value.
  project.resources["common"] = common;
  XiResource resource = Read({At(a, 1), At(include, 2, XiValue::InitFromText("common"))}, true, &project);

  const XiResNode& root = resource->GetRoot();
  // The Include element itself leaves no node; the children of common stand in the tree instead.
  EXPECT_EQ(Shape(root), "A Many Many");
  EXPECT_EQ(root->ChildAt(1)->GetPosition(), 100);
  EXPECT_EQ(root->ChildAt(2)->GetPosition(), 101);
  EXPECT_EQ(root->ChildAt(2)->GetParentPointer(), root.Get());
  // The project must have its own sink again after the read, whatever it used while the include
  // was handled.
  EXPECT_EQ(project.GetErrorSink().Get(), projectSink.Get());
  EXPECT_EQ(projectSink->EntryCount(), 0);
}

TEST_F(XiResourceRead, MissingIncludeAddsNothingAndReadingGoesOn) {
  const XiErrorGroup projectSink = NewGroup();
  FakeProject project(projectSink);
  XiResource resource =
      Read({At(include, 1, XiValue::InitFromText("absent")), At(d, 2)}, true, &project);
  EXPECT_EQ(Shape(resource->GetRoot()), "D");
  // The failed lookup is reported to the project's sink, while the resource's own sink stays
  // empty.
  EXPECT_EQ(Entries(projectSink), (std::vector<std::string>{"103: Cannot find resource 'absent'"}));
  EXPECT_EQ(project.GetErrorSink().Get(), projectSink.Get());
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResourceRead, IncludeWithoutOwnerOrPermissionIsAnOrdinaryElement) {
  // An include is followed only with an owner that allows it. This read has no owner; the one
  // below has an owner that refuses. Both keep the element as a plain node.
  XiResource alone = Read({At(include, 1, XiValue::InitFromText("common"))}, true);
  EXPECT_EQ(Shape(alone->GetRoot()), "Include");

  FakeProject project(NewGroup());
  project.SetIncludesAllowed(false);
  XiResource refused = Read({At(include, 1, XiValue::InitFromText("common"))}, true, &project);
  EXPECT_EQ(Shape(refused->GetRoot()), "Include");
}

//! A lenient stream at the end of its input: true, but no element.
class EndlessStream : public XiResStreamImp {
public:
  bool ReadNode(const XiResBaseProperty&, const XiResVariableContext&, XiResNode& node) override {
    node.Clear();
    // True for 999 calls, then false, so a reader that trusts the answer alone fails the test's
    // count instead of looping forever.
    return ++calls < 1000;
  }
  int32_t calls = 0;
};

TEST_F(XiResourceRead, StreamAnsweringTrueWithoutElementEndsTheList) {
  // The raw pointer is kept only to read the call count; it stays valid because the handle below
  // outlives its last use.
  auto* endless = new EndlessStream;
  const XiResStream lenient(endless);
  XiResource resource(new XiResourceImp(lenient, form, XiResVariableContext(), sink, nullptr, true, true));
  EXPECT_EQ(endless->calls, 1);
  EXPECT_EQ(resource->GetRoot()->ChildCount(), 0);
}

TEST(XiResource, OverExistingTreeStandsAtItsRoot) {
  const XiResNode root = XiResNodeImp::Create(Composite("Msg", 1), 1, true);
  XiResource resource(new XiResourceImp(root, XiError()));
  EXPECT_EQ(resource->GetRoot().Get(), root.Get());
  EXPECT_EQ(resource->GetLast().Get(), root.Get());
  EXPECT_TRUE(resource->GetSourceName().IsEmpty());
  EXPECT_FALSE(resource->Next());
}

TEST(XiResource, WithoutStreamOrDefinitionYieldsEmptyResource) {
  // A definition alone is enough for a root, which then has no children. Without a definition
  // there is no root at all, so GetRoot can give an empty handle.
  XiResource noStream(new XiResourceImp(XiResStream(), Composite("F", 1), XiResVariableContext(),
                                        XiError(), nullptr, true, true));
  EXPECT_TRUE(noStream->GetRoot());
  EXPECT_EQ(noStream->GetRoot()->ChildCount(), 0);
  XiResource noDefinition(new XiResourceImp(XiResStream(), XiResBaseProperty(), XiResVariableContext(),
                                            XiError(), nullptr, true, true));
  EXPECT_FALSE(noDefinition->GetRoot());
}

} // namespace

}  // namespace xiresourcetest
