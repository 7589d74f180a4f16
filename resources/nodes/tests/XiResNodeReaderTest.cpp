/*
 * Checks the reader that walks a node tree and hands out its elements one at a time, with typed
 * access to the current one. The fixtures build small trees, put a reader over them and compare
 * the names it delivers, writing "end" for a false answer. Such an answer closes one list and not
 * the whole walk: after a composite is delivered the next call enters it, and after its end the
 * walk goes on with its sibling. Reports go to an error group shared by the readers of a test,
 * whose entries are compared as code, colon and text.
 */
#include "resources/nodes/XiResource.h"

#include "resources/nodes/XiErrorReference.h"
#include "resources/tests/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace xiresnodereadertest {

namespace {

using namespace restest;

//! A tree A, B { B1, B2 }, D under a root, with a reader over it that
//! reports into a group.
class XiResNodeReaderWalk : public ::testing::Test {
protected:
  // Declares the properties in the schema and then adds nodes for them, filling B's node before it
  // joins the tree. The checks are EXPECT and not ASSERT because gtest's ASSERT macros return from
  // the function, which a constructor does not allow.
  XiResNodeReaderWalk() {
    AddTo(schema, a);
    AddTo(schema, b);
    AddTo(b, b1);
    AddTo(b, b2);
    AddTo(schema, d);
    EXPECT_TRUE(tree->AddChild(Node(a, XiValue::InitFromText("first")), true));
    const XiResNode bNode = Node(b);
    EXPECT_TRUE(bNode->AddChild(Node(b1, XiValue::InitFromLong(1)), true));
    EXPECT_TRUE(bNode->AddChild(Node(b2, XiValue::InitFromLong(2)), true));
    EXPECT_TRUE(tree->AddChild(bNode, true));
    EXPECT_TRUE(tree->AddChild(Node(d, XiValue::InitFromLong(4)), true));
  }

  //! Walks past the root's end, entering every composite.
  void WalkToEnd() {
    // A full walk takes seven steps: A, B, B1, B2, end, D, end. The bound of 20 leaves room for
    // that and stops a reader that would never close the root from hanging the test.
    for (int32_t guard = 0; guard < 20 && reader->GetOpen(); ++guard)
      (void)reader->Next();
  }

  //! "name" for a delivered element, "end" for a false answer.
  std::string Step() { return reader->Next() ? reader->GetPropertyName().GetText() : "end"; }

  MessageTexts texts;
  XiErrorGroup sink = NewGroup();
  XiResCompositeProperty schema{new XiResCompositePropertyImp(XiString("Form"), 1)};
  XiResBaseProperty a = Simple("A", 10, XiResKind::String);
  XiResCompositeProperty b = Composite("B", 11);
  XiResBaseProperty b1 = Simple("B1", 12, XiResKind::Short);
  XiResBaseProperty b2 = Simple("B2", 13, XiResKind::Short);
  XiResBaseProperty d = Simple("D", 14, XiResKind::Long);
  XiResNode tree = XiResNodeImp::Create(schema, 1, true);
  // Members are initialized in the order they are declared, so the tree and the group must stand
  // above the reader. The reader is made while the tree is still empty, as the constructor's body
  // adds the children; it has to find them when it is first moved.
  XiResource reader{new XiResourceImp(tree, sink)};
};

TEST_F(XiResNodeReaderWalk, DeliversCompositeThenItsChildrenThenGoesOn) {
  // The inner loop uses up B's children and the false answer that closes B, so the outer loop's
  // next call goes on with D. If the end of B were not answered separately, the outer loop would
  // stop or D would be taken for a child of B.
  std::vector<std::string> walk;
  while (reader->Next()) {
    walk.push_back(reader->GetPropertyName().GetText());
    if (reader->IsComposite()) {
      while (reader->Next())
        walk.push_back(reader->GetPropertyName().GetText());
      walk.push_back("end");
    }
  }
  walk.push_back("end");
  EXPECT_EQ(walk, (std::vector<std::string>{"A", "B", "B1", "B2", "end", "D", "end"}));
  // After the root's end no element is current, but the last element is the root that was just
  // closed. Messages written in this state take their name from it.
  EXPECT_FALSE(reader->GetCurrent());
  EXPECT_EQ(reader->GetLast().Get(), tree.Get());
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResNodeReaderWalk, NextAfterTheRootsEndReportsNothingOpen) {
  // The false answer that closes the root is a regular end and reports nothing. The call after it
  // has no open list to move in, and that one is entered as 621.
  WalkToEnd();
  EXPECT_EQ(sink->EntryCount(), 0);
  EXPECT_FALSE(reader->Next());
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 621"}));
}

TEST_F(XiResNodeReaderWalk, UnexpectedCompositeIsSteppedOver) {
  ASSERT_EQ(Step(), "A");
  ASSERT_EQ(Step(), "B");
  // Reporting an unexpected composite also steps over its content, so B1 and B2 are never
  // delivered and no end is answered for B. The message names the element and the composite it
  // stands in, here B and Form.
  EXPECT_TRUE(reader->ReportUnexpectedProperty());
  EXPECT_EQ(Step(), "D");
  EXPECT_EQ(Step(), "end");
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 618 B Form"}));
}

TEST_F(XiResNodeReaderWalk, UnexpectedValueDoesNotSkipItsSibling) {
  ASSERT_EQ(Step(), "A");
  // A simple value has no content to step over. The report must leave the walk where it is, or the
  // sibling B would be lost; B is then entered as usual.
  EXPECT_TRUE(reader->ReportUnexpectedProperty());
  EXPECT_EQ(Step(), "B");
  EXPECT_EQ(Step(), "B1");
}

TEST_F(XiResNodeReaderWalk, SkipRestEndsTheOpenList) {
  ASSERT_EQ(Step(), "A");
  ASSERT_EQ(Step(), "B");
  ASSERT_EQ(Step(), "B1");
  // SkipRest passes over B2 but leaves the end of the list to be answered. The caller's loop over
  // B therefore still gets its one false answer before D arrives from the outer list.
  reader->SkipRest();
  EXPECT_FALSE(reader->GetCurrent());
  EXPECT_EQ(Step(), "end");
  EXPECT_EQ(Step(), "D");
}

TEST_F(XiResNodeReaderWalk, WrongKindReportsNameAndCompositeReportsNotAValue) {
  ASSERT_EQ(Step(), "A");
  // A typed read never fails hard: it enters a report and returns the type's empty value, here 0.
  // A value of another kind gives 625, a composite, which has no value at all, gives 619.
  EXPECT_EQ(reader->GetShort(), 0);
  ASSERT_EQ(Step(), "B");
  EXPECT_EQ(reader->GetShort(), 0);
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 625 A", "101: 619 B"}));
}

TEST_F(XiResNodeReaderWalk, ExpectOperationsWithoutCurrentElementUseLastElement) {
  WalkToEnd();
  // With no current element the messages name the last one, the closed root Form. The three
  // entries come from ExpectValue, ExpectComposite and GetLong in that order; GetPropertyId
  // answers 0 without a report.
  EXPECT_FALSE(reader->ExpectValue());
  EXPECT_FALSE(reader->ExpectComposite());
  EXPECT_EQ(reader->GetLong(), 0);
  EXPECT_EQ(reader->GetPropertyId(), 0);
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 619 Form", "101: 600 Form", "101: 619 Form"}));
}

TEST_F(XiResNodeReaderWalk, ReportsCarryThePlaceOfTheLastElement) {
  ASSERT_EQ(Step(), "A");
  // The place is set on the node after it was delivered, so the reader has to look it up when it
  // reports and not when it moves.
  reader->GetCurrent()->SetErrorReference(
      XiResErrorReference(new XiResFileReferenceImp("form.krr", 12, XiString())));
  EXPECT_TRUE(reader->ReportError("Bad"));
  EXPECT_TRUE(reader->ReportInvalidValue());
  // The error made here wraps the group: it puts the element's place in front of the message and
  // passes the caller's own code on, so the last entry starts with 7 and not with 101.
  const XiError place = reader->MakeError();
  EXPECT_TRUE(place->IsKindOf(XiErrorReferenceImp::StaticClassId()));
  EXPECT_TRUE(place->Report(7, "Also"));
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{
                               "101: Error in line 12 of file form.krr: Bad",
                               "101: Error in line 12 of file form.krr: 602 \"first\" A",
                               "7: Error in line 12 of file form.krr: Also"}));
  EXPECT_TRUE(reader->GetOrigin());
}

TEST_F(XiResNodeReaderWalk, MakeErrorWithoutPlaceIsTheSink) {
  ASSERT_EQ(Step(), "A");
  // Without a place on the element there is nothing to put in front, so the group itself comes
  // back and no wrapper is made. The test compares the pointers.
  EXPECT_EQ(reader->MakeError().Get(), sink.Get());
}

TEST(XiResNodeReader, UnnamedDefinitionIsCalledNumberInMessages) {
  MessageTexts texts;
  const XiErrorGroup sink = NewGroup();
  const XiResNode tree = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 1, true);
  // The property has an empty name, so its id 77 stands in for it in names, labels and messages.
  // The root's definition is made without arguments and shows up the same way, as number -1, where
  // the report names the parent.
  ASSERT_TRUE(tree->AddChild(Node(Simple("", 77, XiResKind::String), XiValue::InitFromText("x")), true));
  XiResource reader(new XiResourceImp(tree, sink));
  ASSERT_TRUE(reader->Next());
  EXPECT_EQ(reader->GetPropertyName(), "number 77");
  EXPECT_EQ(reader->GetPropertyLabel(), "number 77");
  EXPECT_EQ(reader->GetLong(), 0);
  EXPECT_TRUE(reader->ReportUnexpectedProperty());
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 625 number 77", "101: 618 number 77 number -1"}));
}

//! One typed accessor read on an element of each kind.
struct AccessorCase {
  const char* name;
  XiResKind kind;                                  //!< the accessor's own kind
  std::function<std::string(XiResourceImp&)> read; //!< the value read, as text
  std::string expected;                            //!< on an element of its kind
  std::string fallback;                            //!< on an element of another kind
};

// gtest finds this overload through the argument's namespace and uses it when it prints a
// parameter. Without it the struct would be shown as raw bytes.
void PrintTo(const AccessorCase& test, std::ostream* out) { *out << test.name; }


// Runs one accessor on an element of its own kind and on one of another kind. Each call of
// ReaderOn replaces the member tree, so the test finishes with one reader before it asks for the
// next; the group is kept and collects the reports of both.
class XiResNodeReaderAccessor : public ::testing::TestWithParam<AccessorCase> {
protected:
  //! A reader on one element of the kind holding the value.
  XiResource ReaderOn(XiResKind kind, const XiValue& value) {
    // A keyword property has a class of its own, so the general helper cannot make it. Its element
    // is named K, the others V.
    XiResBaseProperty definition = kind == XiResKind::Keyword
                                       ? XiResBaseProperty(new XiResKeywordPropertyImp(XiString("K"), 5))
                                       : Simple("V", 5, kind);
    tree = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 1, true);
    const XiResNode node = Node(definition);
    // The result is dropped because the same value is offered to each kind, also to Binary, whose
    // content is the blob of three bytes set below.
    if (value)
      (void)node->SetValue(value);
    if (kind == XiResKind::Binary)
      (void)node->SetBinary(XiBlob(new XiBlobImp(3, "abc")));
    EXPECT_TRUE(tree->AddChild(node, true));
    XiResource reader(new XiResourceImp(tree, sink));
    EXPECT_TRUE(reader->Next());
    return reader;
  }

  MessageTexts texts;
  XiErrorGroup sink = NewGroup();
  XiResNode tree;
};

TEST_P(XiResNodeReaderAccessor, ReadsItsKindAndRefusesAnother) {
  const AccessorCase& test = GetParam();
  // The number 65 serves for all the kinds: stored, it becomes the text "65", the keyword value
  // 65, the double 65.000000 or the truth value true. A successful read must leave the group
  // empty, so the later comparison sees the refusal alone.
  XiResource own = ReaderOn(test.kind, XiValue::InitFromLong(65));
  EXPECT_EQ(test.read(*own), test.expected);
  EXPECT_EQ(sink->EntryCount(), 0);

  // Long is the foreign kind, except for the Long accessor itself, which gets Short. The kind must
  // match exactly: GetShort refuses a Long element although 65 would fit, and GetLong refuses a
  // Short. As the foreign kind is never Keyword, the element in the message is always V.
  const XiResKind other = test.kind == XiResKind::Long ? XiResKind::Short : XiResKind::Long;
  XiResource wrong = ReaderOn(other, XiValue::InitFromLong(65));
  EXPECT_EQ(test.read(*wrong), test.fallback);
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 625 V"}));
}

const AccessorCase kXiResNodeReaderAccessorCases[] = {
    AccessorCase{"String", XiResKind::String,
                 [](XiResourceImp& r) { return std::string(r.GetString().GetText()); }, "65", ""},
    AccessorCase{"Name", XiResKind::Name,
                 [](XiResourceImp& r) { return std::string(r.GetName().GetText()); }, "65", ""},
    AccessorCase{"Keyword", XiResKind::Keyword,
                 [](XiResourceImp& r) { return std::to_string(r.GetKeyword()); }, "65", "0"},
    AccessorCase{"Short", XiResKind::Short,
                 [](XiResourceImp& r) { return std::to_string(r.GetShort()); }, "65", "0"},
    AccessorCase{"Long", XiResKind::Long,
                 [](XiResourceImp& r) { return std::to_string(r.GetLong()); }, "65", "0"},
    AccessorCase{"Double", XiResKind::Double,
                 [](XiResourceImp& r) { return std::to_string(r.GetDouble()); }, "65.000000",
                 "0.000000"},
    AccessorCase{"Bool", XiResKind::Bool,
                 [](XiResourceImp& r) { return std::string(r.GetBool() ? "true" : "false"); },
                 "true", "false"},
    AccessorCase{"Binary", XiResKind::Binary,
                 [](XiResourceImp& r) {
                   // An unset handle means that no data was delivered. Writing it as "none" keeps
                   // it apart from an empty blob, which would give "0".
                   const XiBlob blob = r.GetBinary();
                   return blob ? std::to_string(blob->GetSize()) : std::string("none");
                 },
                 "3", "none"}};

// The case names become part of the test names, so gtest requires them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, XiResNodeReaderAccessor,
    ::testing::ValuesIn(kXiResNodeReaderAccessorCases),
    [](const ::testing::TestParamInfo<AccessorCase>& info) { return info.param.name; });

// Puts a single node under a fresh root and moves the reader onto it. The makers member must live
// as long as expressions are built, since the tests look at the leaves these makers produce.
class XiResNodeReaderExpression : public ::testing::Test {
protected:
  XiResource ReaderOn(const XiResNode& node) {
    tree = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 1, true);
    EXPECT_TRUE(tree->AddChild(node, true));
    XiResource reader(new XiResourceImp(tree, sink));
    EXPECT_TRUE(reader->Next());
    return reader;
  }

  FakeExprMakers makers;
  MessageTexts texts;
  XiErrorGroup sink = NewGroup();
  XiResNode tree;
};

TEST_F(XiResNodeReaderExpression, NameBecomesIdentifierAndValueLiteral) {
  XiResource names = ReaderOn(Node(Simple("N", 2, XiResKind::Name), XiValue::InitFromText("Total")));
  const XiExpr identifier = names->GetExpression();
  ASSERT_TRUE(identifier);
  // The cast holds because the fixture's makers built this leaf. An element of another origin,
  // such as an expression stored in a node, must not be cast this way.
  EXPECT_EQ(static_cast<const FakeLeaf*>(identifier.Get())->GetName(), "Total");

  XiResource longs = ReaderOn(Node(Simple("L", 3, XiResKind::Long), XiValue::InitFromLong(8)));
  const XiExpr literal = longs->GetExpression();
  ASSERT_TRUE(literal);
  EXPECT_EQ(static_cast<const FakeLeaf*>(literal.Get())->GetValue().AsLong(), 8);
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResNodeReaderExpression, ExpressionElementGivesItsOwnExpression) {
  const XiResNode node = Node(Simple("E", 4, XiResKind::Expression));
  const XiExpr expression = Identifier("x");
  ASSERT_TRUE(node->SetExpression(expression));
  XiResource reader = ReaderOn(node);
  // The stored expression is handed out as it is, the same object and not a rebuilt one, so the
  // pointers are equal.
  EXPECT_EQ(reader->GetExpression().Get(), expression.Get());
}

TEST_F(XiResNodeReaderExpression, MissingExpressionIsReportedUnlessAllowed) {
  XiResource strict = ReaderOn(Node(Simple("E", 4, XiResKind::Expression)));
  EXPECT_FALSE(strict->GetExpression());
  // The strict property reports 689 for its missing expression. The lenient one returns the same
  // empty handle silently, which is why the count in the shared group stays at 1.
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 689"}));

  const XiResBaseProperty lenient = Simple("E", 4, XiResKind::Expression);
  lenient->SetExpressionMayBeEmpty(true);
  XiResource allowed = ReaderOn(Node(lenient));
  EXPECT_FALSE(allowed->GetExpression());
  EXPECT_EQ(sink->EntryCount(), 1);
}

TEST_F(XiResNodeReaderExpression, KeywordAndBinaryAreNotExpressions) {
  // A keyword's value could be read as a number, but it is not turned into a literal: the reader
  // refuses it with 625, the report used for a wrong kind.
  XiResource keyword = ReaderOn(Node(XiResBaseProperty(new XiResKeywordPropertyImp(XiString("K"), 5))));
  EXPECT_FALSE(keyword->GetExpression());
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 625 K"}));
}

//! Builds a flat list under a root from (definition, value) pairs.
class XiResNodeReaderList : public ::testing::Test {
protected:
  XiResNode Add(const XiResNode& parent, const XiResBaseProperty& definition,
                const XiValue& value = XiValue()) {
    const XiResNode node = Node(definition, value);
    EXPECT_TRUE(parent->AddChild(node, true));
    return node;
  }
  // Writes one entry for each step. A false answer with a list still open only closes an inner
  // composite, so the loop ends when the answer is false and nothing is open. The bound of 20
  // steps also limits how large a tree this helper can check.
  std::vector<std::string> Walk(bool byNumber) {
    XiResource reader(new XiResourceImp(tree, sink));
    std::vector<std::string> walk;
    for (int32_t guard = 0; guard < 20; ++guard) {
      const bool more = byNumber ? reader->NextByPosition() : reader->Next();
      walk.push_back(more ? reader->GetPropertyName().GetText() : "end");
      if (!more && !reader->GetOpen())
        break;
    }
    return walk;
  }

  MessageTexts texts;
  XiErrorGroup sink = NewGroup();
  XiResNode tree = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 1, true);
};

TEST_F(XiResNodeReaderList, TransparentElementsChildrenStandInItsPlace) {
  Add(tree, Simple("X", 1, XiResKind::Long));
  // The transparent composite is not delivered itself, but its children are, and its end is still
  // answered: T1, T2, end. A simple element with the same id, S, has no children to offer and
  // vanishes without a trace.
  const XiResNode transparent = Add(tree, Composite("T", XiResourceImp::kTransparentId));
  Add(transparent, Simple("T1", 2, XiResKind::Long));
  Add(transparent, Simple("T2", 3, XiResKind::Long));
  Add(tree, Simple("Y", 4, XiResKind::Long));
  Add(tree, Simple("S", XiResourceImp::kTransparentId, XiResKind::Long));
  Add(tree, Simple("Z", 5, XiResKind::Long));
  EXPECT_EQ(Walk(false), (std::vector<std::string>{"X", "T1", "T2", "end", "Y", "Z", "end"}));
}

TEST_F(XiResNodeReaderList, HintListIsNeverDelivered) {
  Add(tree, Simple("X", 1, XiResKind::Long));
  // The hint list is left out together with its content. Neither its name, nor H, nor an end for
  // it appears, so a caller cannot tell that it was there.
  const XiResNode hints = Add(tree, Composite("Hints", XiResourceImp::kHintListId));
  Add(hints, Simple("H", 2, XiResKind::Long));
  EXPECT_EQ(Walk(false), (std::vector<std::string>{"X", "end"}));
}

TEST_F(XiResNodeReaderList, HintListInTheMiddleIsSkipped) {
  Add(tree, Composite("Hints", XiResourceImp::kHintListId));
  Add(tree, Simple("X", 1, XiResKind::Long));
  EXPECT_EQ(Walk(false), (std::vector<std::string>{"X", "end"}));
}

TEST_F(XiResNodeReaderList, ByPositionFollowsArrivalAndDeliversTransparent) {
  // Next follows the sorted order, positions 1, 3, 5, and lets the transparent group's child stand
  // in its place. NextByPosition follows the arrival numbers, Late 0, Group 1, Early 2, and does
  // deliver the group. Both answer an end for the group.
  const XiResBaseProperty late = Simple("Late", 1, XiResKind::Long);
  late->SetPosition(5);
  const XiResBaseProperty early = Simple("Early", 2, XiResKind::Long);
  early->SetPosition(1);
  const XiResCompositeProperty group = Composite("Group", XiResourceImp::kTransparentId);
  group->SetPosition(3);
  Add(tree, late);
  const XiResNode groupNode = Add(tree, group);
  Add(groupNode, Simple("Inner", 4, XiResKind::Long));
  Add(tree, early);
  EXPECT_EQ(Walk(false), (std::vector<std::string>{"Early", "Inner", "end", "Late", "end"}));
  EXPECT_EQ(Walk(true),
            (std::vector<std::string>{"Late", "Group", "Inner", "end", "Early", "end"}));
}

// Leaving a composite, the walk goes on with the composite's next sibling at
// every depth, counting places in the list or arrival numbers as it walks.
TEST_F(XiResNodeReaderList, LeavingACompositeGoesOnAfterItAtEveryDepth) {
  // At the top the two walks differ: sorted, the positions 1, 3, 5 give Early, Middle, Late, while
  // the arrival is Late, Early, Middle. The empty composite inside Early yields two ends in a row,
  // one for itself and one for Early.
  const XiResCompositeProperty late = Composite("Late", 1);
  late->SetPosition(5);
  const XiResCompositeProperty early = Composite("Early", 2);
  early->SetPosition(1);
  const XiResBaseProperty middle = Simple("Middle", 3, XiResKind::Long);
  middle->SetPosition(3);
  const XiResNode lateNode = Add(tree, late);
  const XiResNode inner = Add(lateNode, Composite("Inner", 4));
  Add(inner, Simple("Deep", 5, XiResKind::Long));
  Add(lateNode, Simple("After", 6, XiResKind::Long));
  const XiResNode earlyNode = Add(tree, early);
  Add(earlyNode, Composite("Empty", 7));
  Add(tree, middle);
  EXPECT_EQ(Walk(false), (std::vector<std::string>{"Early", "Empty", "end", "end", "Middle", "Late",
                                                   "Inner", "Deep", "end", "After", "end", "end"}));
  EXPECT_EQ(Walk(true), (std::vector<std::string>{"Late", "Inner", "Deep", "end", "After", "end",
                                                  "Early", "Empty", "end", "end", "Middle", "end"}));
  EXPECT_EQ(sink->EntryCount(), 0);
}

// Composites nested deeper than the walk keeps inline: each level is left
// for the sibling after it, both ways of walking.
TEST_F(XiResNodeReaderList, DeepNestingIsLeftLevelByLevel) {
  // Six levels need 19 steps: six names down, one end for the innermost composite, then six pairs
  // of sibling and end. That fits Walk's bound of 20; a seventh level would need 22 and be cut
  // off.
  constexpr int32_t kDepth = 6;
  XiResNode open = tree;
  std::vector<std::string> down;
  std::vector<std::string> up;
  for (int32_t level = 0; level < kDepth; ++level) {
    const std::string name = "Level" + std::to_string(level);
    const std::string after = "After" + std::to_string(level);
    const XiResNode parent = open;
    open = Add(parent, Composite(name.c_str(), 2 * level + 1));
    Add(parent, Simple(after.c_str(), 2 * level + 2, XiResKind::Long));
    down.push_back(name);
    // The walk comes up from the deepest level, so each new pair goes to the front: After5, end,
    // After4, end and so on down to After0, end.
    up.insert(up.begin(), {after, "end"});
  }
  down.push_back("end");
  down.insert(down.end(), up.begin(), up.end());
  EXPECT_EQ(Walk(false), down);
  EXPECT_EQ(Walk(true), down);
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResNodeReaderList, LongListOfCompositesIsWalkedWhole) {
  constexpr int32_t kCount = 5000;
  // All 5000 entries share these two definitions, so the nodes alone tell one entry from another.
  // The loop below is written out because Walk stops after 20 steps.
  const XiResCompositeProperty entry = Composite("Entry", 1);
  const XiResBaseProperty value = Simple("Value", 2, XiResKind::Long);
  for (int32_t index = 0; index < kCount; ++index)
    Add(Add(tree, entry), value, XiValue::InitFromLong(index));
  XiResource reader(new XiResourceImp(tree, sink));
  int32_t next = 0;
  int32_t ends = 0;
  bool inOrder = true;
  while (reader->Next()) {
    if (!reader->IsComposite())
      inOrder = inOrder && reader->GetLong() == next++;
    else if (!reader->Next() || reader->GetLong() != next++ || reader->Next())
      inOrder = false;
    else
      ++ends;
  }
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next, kCount);
  EXPECT_EQ(ends, kCount);
  EXPECT_FALSE(reader->GetOpen());
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResNodeReaderList, TakeLeadingRemovesOnlyMatchingFirstElement) {
  Add(tree, Simple("Status", 4581, XiResKind::Long), XiValue::InitFromLong(3));
  Add(tree, Simple("Text", 3855, XiResKind::String), XiValue::InitFromText("hello"));
  XiResource reply(new XiResourceImp(tree, sink));
  // TakeLeading looks at the first child alone. Text has the id 3855 but stands second, so it is
  // left in place and the default comes back. Once Status has been taken, Text is first and the
  // same call succeeds.
  EXPECT_EQ(reply->TakeLeadingString(3855), "");
  EXPECT_EQ(tree->ChildCount(), 2);
  EXPECT_EQ(reply->TakeLeadingLong(4581), 3);
  EXPECT_EQ(tree->ChildCount(), 1);
  EXPECT_EQ(reply->TakeLeadingString(3855), "hello");
  EXPECT_EQ(tree->ChildCount(), 0);
  EXPECT_EQ(reply->TakeLeadingLong(4581), 0);
  EXPECT_EQ(reply->TakeLeadingString(3855), "");
}

TEST_F(XiResNodeReaderList, TakeLeadingOfElementWithoutValueGivesDefault) {
  Add(tree, Composite("Reply", 4581));
  XiResource reply(new XiResourceImp(tree, sink));
  // The id matches, so the composite is removed although it has no value to give. The result 0
  // therefore does not tell whether an element was taken.
  EXPECT_EQ(reply->TakeLeadingLong(4581), 0);
  EXPECT_EQ(tree->ChildCount(), 0);
}

TEST_F(XiResNodeReaderList, CurrentOriginIsTheElementsOrigin) {
  const XiResNode node = Add(tree, Simple("X", 1, XiResKind::Long));
  const XiResOffset origin(new XiResOffsetTextImp(40));
  node->SetOrigin(origin);
  XiResource reader(new XiResourceImp(tree, sink));
  // Before the first Next there is no current element and so no origin. Afterwards the node's own
  // origin object is handed out.
  EXPECT_FALSE(reader->GetCurrentOrigin());
  ASSERT_TRUE(reader->Next());
  EXPECT_EQ(reader->GetCurrentOrigin().Get(), origin.Get());
}

TEST(XiResNodeReader, EmptyResourceEndsAtOnceAndNeverCrashes) {
  const XiErrorGroup sink = NewGroup();
  // An unset node is accepted as a resource. Both ways of moving end at once, and reading or
  // taking a value gives the type's default.
  XiResource reader(new XiResourceImp(XiResNode(), sink));
  EXPECT_FALSE(reader->Next());
  EXPECT_FALSE(reader->NextByPosition());
  EXPECT_EQ(reader->GetString(), "");
  EXPECT_EQ(reader->TakeLeadingLong(1), 0);
  (void)reader->ReportUnexpectedProperty();
  EXPECT_FALSE(reader->GetOrigin());
  EXPECT_EQ(sink->GetCode(), 101);
}

} // namespace

}  // namespace xiresnodereadertest
