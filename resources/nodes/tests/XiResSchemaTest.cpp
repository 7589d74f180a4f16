/*
 * Exercises the schema tree: composites that hold children and include other composites, keyword
 * properties, and the flags and texts shared by all definitions. Most tests build a small tree
 * through AddChild and AddInclude, which hand out positions, and then check what lookups,
 * collecting and renumbering make of it. Included children are reached through the including
 * composite but stay owned by their own one, so a position depends on where the search starts.
 * Later tests cover includes asked for before their target exists, cycles, copying, class
 * identity, catalogue names and pooled storage.
 */
#include "resources/nodes/XiResSchema.h"

#include "core/XiErrorGroup.h"
#include "resources/tests/ResTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xiresschematest {

namespace {

XiResProperty Simple(const char* name, int32_t id, XiResKind kind = XiResKind::String) {
  return XiResProperty(new XiResPropertyImp(name, id, kind));
}

XiResCompositeProperty Composite(const char* name, int32_t id) {
  return XiResCompositeProperty(new XiResCompositePropertyImp(name, id));
}

XiResKeyword Keyword(const char* name, int32_t number) {
  return XiResKeyword(new XiResKeywordImp(name, number));
}

std::vector<std::string> Names(const XiResPropertyList& list) {
  std::vector<std::string> names;
  // SlotAt gives a pointer to the slot and the slot holds a handle, hence the two steps to reach
  // the definition.
  for (int32_t index = 0; index < list.Count(); ++index)
    names.emplace_back((*list.SlotAt(index))->GetName().GetText());
  return names;
}

// A schema root holding A and B; A has own children at 1 and 3 and includes
// B (three children) at position 2.
class IncludeSchema : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(root->AddChild(b, false));
    ASSERT_TRUE(root->AddChild(a, false));
    ASSERT_TRUE(b->AddChild(b1, false));
    ASSERT_TRUE(b->AddChild(b2, false));
    ASSERT_TRUE(b->AddChild(b3, false));
    ASSERT_TRUE(a->AddChild(a1, false));
    // Position 0 asks for the next free position, here 2. The include uses up one position however
    // many children B has, so Third gets 3 and the next is 4.
    ASSERT_TRUE(a->AddInclude(b, 0));
    ASSERT_TRUE(a->AddChild(a3, false));
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp()};
  XiResCompositeProperty a = Composite("A", 100);
  XiResCompositeProperty b = Composite("B", 200);
  XiResProperty a1 = Simple("First", 101);
  XiResProperty a3 = Simple("Third", 103);
  XiResProperty b1 = Simple("Inner1", 201);
  XiResProperty b2 = Simple("Inner2", 202);
  XiResProperty b3 = Simple("Inner3", 203);
};

TEST_F(IncludeSchema, PositionsFollowTheOrderOfAdding) {
  EXPECT_EQ(a1->GetPosition(), 1);
  EXPECT_EQ(a3->GetPosition(), 3);
  EXPECT_EQ(a->GetNextPosition(), 4);
}

TEST_F(IncludeSchema, RenumberSpreadsAnIncludeOverItsChildren) {
  // Called on the root, yet it renumbers the children of A below it. The include starts at 2 and
  // now takes one position for each of its three children, 2 to 4, which pushes Third from 3 to 5.
  root->Renumber();
  struct Case {
    const char* name;
    int32_t position;
  };
  for (const Case& c : {Case{"First", 1}, Case{"Inner1", 2}, Case{"Inner2", 3}, Case{"Inner3", 4},
                        Case{"Third", 5}}) {
    // The start value differs from every expected position, so a lookup that succeeds without
    // writing the position is noticed.
    int32_t position = -7;
    EXPECT_TRUE(a->FindChild(c.name, &position)) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
  }
  // A counts its two own children and the three of B. The root counts its direct children A and B
  // and does not go down into them.
  EXPECT_EQ(a->CountChildren(), 5);
  EXPECT_EQ(root->CountChildren(), 2);
}

TEST_F(IncludeSchema, FindChildIgnoresCase) {
  int32_t position = 0;
  const XiResBaseProperty found = a->FindChild("tHIRD", &position);
  EXPECT_EQ(found.Get(), a3.Get());
  // Without a Renumber, Third still has the position it got when it was added.
  EXPECT_EQ(position, 3);
  // The position is optional: a null pointer is accepted when the caller wants the child alone.
  EXPECT_EQ(a->FindChild("inner2", nullptr).Get(), b2.Get());
}

TEST_F(IncludeSchema, FindChildByIdThroughAnIncludeGivesThePositionSeenFromOutside) {
  int32_t position = 0;
  EXPECT_EQ(a->FindChildById(203, &position).Get(), b3.Get());
  // The include stands at 2 and Inner3 is third in B, so from A it is at 2 + 3 - 1 = 4. B's own
  // numbering starts at 1, which is why one is taken off.
  EXPECT_EQ(position, 2 + 3 - 1);
  EXPECT_EQ(a->FindChildById(103, &position).Get(), a3.Get());
  // Before Renumber, positions may overlap: Inner2 works out as 2 + 2 - 1 = 3, the same as Third.
  // Code that needs distinct positions has to renumber first.
  EXPECT_EQ(position, 3);
}

TEST_F(IncludeSchema, ALookupThatFailsLeavesThePositionAlone) {
  int32_t position = 42;
  EXPECT_FALSE(a->FindChild("Nothing", &position));
  EXPECT_FALSE(a->FindChildById(999, &position));
  // The caller has to look at the returned handle, since the position still holds whatever was
  // there before the failed lookup.
  EXPECT_EQ(position, 42);
}

TEST_F(IncludeSchema, ContainsOnlyItselfItsIncludesAndItsOwnChildren) {
  EXPECT_TRUE(a->Contains(a));
  EXPECT_TRUE(a->Contains(b));
  EXPECT_TRUE(a->Contains(a1));
  // Contains stops at the include itself, whereas FindChild goes on into its children: A finds
  // Inner1 by name but does not contain it.
  EXPECT_FALSE(a->Contains(b1));
  EXPECT_FALSE(a->Contains(XiResBaseProperty()));
  // Another definition with an own child's name is not that child.
  EXPECT_FALSE(a->Contains(Simple("First", 101)));
}

TEST_F(IncludeSchema, CollectChildrenPutsAnOwnChildInTheIncludedChildsPlace) {
  // Same name as B's second child but another id, so the identity check at the end can tell which
  // of the two was collected.
  const XiResProperty ownInner2 = Simple("Inner2", 150);
  ASSERT_TRUE(a->AddChild(ownInner2, false));
  XiResPropertyList list(10);
  a->CollectChildren(list);
  // Children from includes come first and own children after them, so the list is not in position
  // order: First has position 1 but stands fourth. The own Inner2 keeps the second place that B's
  // Inner2 would have had and is not listed again at the end.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Inner1", "Inner2", "Inner3", "First", "Third"}));
  EXPECT_EQ(list.SlotAt(1)->Get(), ownInner2.Get());
}

TEST_F(IncludeSchema, CollectRequiredChildrenKeepsOnlyRequiredOnes) {
  // One required child comes through the include and one is A's own, so both sources of the walk
  // are covered; the included one is again listed first.
  b2->SetRequired(true);
  a3->SetRequired(true);
  XiResPropertyList list(10);
  a->CollectRequiredChildren(list);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Inner2", "Third"}));
}

TEST(XiResSchema, IncludeNumber44IsPassedUpOnlyFromAnUnnumberedComposite) {
  const XiResCompositeProperty target = Composite("Target", 1);
  const XiResCompositeProperty unnumbered(new XiResCompositePropertyImp());
  unnumbered->SetNumber44(7);
  const XiResCompositeProperty numbered = Composite("Numbered", 5);
  numbered->SetNumber44(9);
  // This include takes position 1 and leaves 2 as the next. Its 9 is not passed up, so the target
  // keeps the -1 it started with.
  ASSERT_TRUE(target->AddInclude(numbered, 0));
  EXPECT_EQ(target->GetNumber44(), -1);
  ASSERT_TRUE(target->AddInclude(unnumbered, 4));
  EXPECT_EQ(target->GetNumber44(), 7);
  // A given position is used as it is and does not move the next one.
  EXPECT_EQ(target->GetNextPosition(), 2);
  // An empty handle is refused with false instead of being stored as an include.
  EXPECT_FALSE(target->AddInclude(XiResCompositeProperty(), 0));
}

TEST(XiResSchema, ADuplicateChildNameReplacesTheEarlierChild) {
  const XiResCompositeProperty composite = Composite("C", 1);
  const XiResProperty first = Simple("Caption", 10);
  const XiResProperty second = Simple("CAPTION", 11);
  ASSERT_TRUE(composite->AddChild(first, false));
  ASSERT_TRUE(composite->AddChild(second, false));
  EXPECT_EQ(composite->FindChild("caption", nullptr).Get(), second.Get());
  // The replacement gets the next position, 2, and not the 1 of the child it replaces, so position
  // 1 is left without a child. Names are compared without regard to case, which makes CAPTION a
  // duplicate of Caption.
  EXPECT_EQ(second->GetPosition(), 2);
  XiResPropertyList list(10);
  composite->CollectChildren(list);
  EXPECT_EQ(list.Count(), 1);
}

//! A composite of many children answers lookups from the children it found
//! lately: each name, in any case of its letters, must still give its own
//! child and position, a name it does not hold nothing, and a child that
//! replaced another of its name must be found from then on.
TEST(XiResSchema, ManyChildrenAreFoundByNameAgainAndAgain) {
  const XiResCompositeProperty composite = Composite("Row", 1);
  std::vector<XiResProperty> children;
  for (int32_t index = 0; index < 40; ++index) {
    children.push_back(Simple(("Field" + std::to_string(index)).c_str(), 100 + index));
    // Positions start at 1, so the child at index 0 gets 1 and the one at index 39 gets 40.
    ASSERT_TRUE(composite->AddChild(children.back(), false));
  }
  for (int32_t round = 0; round < 3; ++round) {
    for (int32_t index = 0; index < 40; ++index) {
      // Each round spells the names in another way: Field0, then FIELD0, then field0. The later
      // rounds ask for children that were already found under a different spelling.
      const std::string name = (round == 1 ? "FIELD" : round == 2 ? "field" : "Field") + std::to_string(index);
      int32_t position = 0;
      EXPECT_EQ(composite->FindChild(name.c_str(), &position).Get(), children[static_cast<size_t>(index)].Get()) << name;
      EXPECT_EQ(position, index + 1) << name;
    }
    // Field40 is one past the last child and Field is the beginning of every name; both must fail,
    // because a match needs the whole name. Asking in each round checks that earlier successful
    // lookups do not change this.
    EXPECT_FALSE(composite->FindChild("Field40", nullptr));
    EXPECT_FALSE(composite->FindChild("Field", nullptr));
  }
  // Field7 has been looked up three times by now, so a remembered result would still point to the
  // old child if adding did not replace it. Field8 is checked to show that its neighbour is
  // unaffected.
  const XiResProperty replacement = Simple("FIELD7", 200);
  ASSERT_TRUE(composite->AddChild(replacement, false));
  EXPECT_EQ(composite->FindChild("Field7", nullptr).Get(), replacement.Get());
  EXPECT_EQ(composite->FindChild("Field8", nullptr).Get(), children[8].Get());
}

TEST(XiResSchema, AlternativesShareOnePosition) {
  const XiResCompositeProperty composite = Composite("C", 1);
  const XiResProperty x = Simple("X", 10);
  const XiResProperty y = Simple("Y", 11);
  const XiResProperty z = Simple("Z", 12);
  ASSERT_TRUE(composite->AddChild(x, true));
  ASSERT_TRUE(composite->AddChild(y, true));
  // Adding an alternative does not move the next position on, so whoever adds the group must do so
  // once it is complete. Without this step Z would get position 1 as well.
  composite->SetNextPosition(composite->GetNextPosition() + 1);
  ASSERT_TRUE(composite->AddChild(z, false));
  EXPECT_EQ(x->GetPosition(), 1);
  EXPECT_EQ(y->GetPosition(), 1);
  EXPECT_EQ(z->GetPosition(), 2);
  // Alternatives count one each.
  EXPECT_EQ(composite->CountChildren(), 3);
}

TEST(XiResSchema, APendingIncludeIsResolvedWhenItsCompositeIsAdded) {
  const XiResCompositeProperty root(new XiResCompositePropertyImp());
  const XiResCompositeProperty requester = Composite("Window", 1);
  ASSERT_TRUE(root->AddChild(requester, false));
  const XiError sink(new XiErrorImp());
  // The root keeps the request until a child of that name is added to it. The last argument is the
  // position the include will take in the requester.
  root->AddPendingInclude(requester, "Common", sink, 3);
  root->AddPendingInclude(requester, "Other", sink, 4);

  // Child lookup ignores case but the matching of pending includes does not, so adding "common"
  // resolves nothing.
  const XiResCompositeProperty lowerCase = Composite("common", 2);
  ASSERT_TRUE(root->AddChild(lowerCase, false));
  EXPECT_EQ(root->PendingIncludeCount(), 2) << "pending names match case-sensitively";

  const XiResCompositeProperty common = Composite("Common", 3);
  ASSERT_TRUE(common->AddChild(Simple("Font", 30), false));
  ASSERT_TRUE(root->AddChild(common, false));
  EXPECT_EQ(root->PendingIncludeCount(), 1);
  int32_t position = 0;
  EXPECT_TRUE(requester->FindChild("Font", &position));
  // The include was asked for at 3 and Font is first in Common, which gives 3 + 1 - 1 = 3.
  EXPECT_EQ(position, 3);
}

TEST(XiResSchema, UnresolvedIncludesAreReportedOnceEach) {
  // The report builds its messages from text 604, so the catalogue has to hold it before
  // ReportPendingIncludes runs. The first %s takes the name asked for, the second the name of the
  // requester.
  restest::CatalogueTexts texts({{604, "Include %s of %s not found"}});
  const XiResCompositeProperty root(new XiResCompositePropertyImp());
  const XiResCompositeProperty requester = Composite("Window", 1);
  const XiErrorGroup group(new XiErrorGroupImp(0));
  root->AddPendingInclude(requester, "Missing", group, 0);
  // A simple definition of the asked name cannot be included: it stays pending.
  root->AddPendingInclude(requester, "Plain", group, 0);
  ASSERT_TRUE(root->AddChild(Simple("Plain", 7), false));
  EXPECT_EQ(requester->IncludeCount(), 0);

  EXPECT_TRUE(root->ReportPendingIncludes());
  ASSERT_EQ(group->EntryCount(), 2);
  // The entry carries the error code 101, which is a different number from the text id 604 of its
  // message.
  EXPECT_EQ(group->EntryAt(0)->GetCode(), 101);
  EXPECT_STREQ(group->EntryAt(0)->GetMessage().GetText(), "Include Missing of Window not found");
  EXPECT_STREQ(group->EntryAt(1)->GetMessage().GetText(), "Include Plain of Window not found");
  // Reporting uses the pending requests up: true means something was reported, and a second call
  // finds nothing and adds no entries.
  EXPECT_FALSE(root->ReportPendingIncludes());
  EXPECT_EQ(group->EntryCount(), 2);
}

// A and B include each other and A also includes itself. A walk that did not notice composites it
// is already in would not return at all, so several calls here matter for ending as much as for
// their result.
TEST(XiResSchema, IncludeCyclesEndEveryWalk) {
  const XiResCompositeProperty a = Composite("A", 1);
  const XiResCompositeProperty b = Composite("B", 2);
  ASSERT_TRUE(a->AddChild(Simple("OwnA", 10), false));
  ASSERT_TRUE(b->AddChild(Simple("OwnB", 20), false));
  ASSERT_TRUE(a->AddInclude(b, 0));
  ASSERT_TRUE(b->AddInclude(a, 0));
  ASSERT_TRUE(a->AddInclude(a, 0));
  // A name that exists nowhere forces the lookup through the whole ring, since no match can end it
  // early.
  EXPECT_FALSE(a->FindChild("Nothing", nullptr));
  EXPECT_FALSE(a->FindChildById(99, nullptr));
  EXPECT_TRUE(a->FindChild("OwnB", nullptr));
  // OwnA and OwnB count once each, although A can be reached again through B and through itself.
  EXPECT_EQ(a->CountChildren(), 2);
  XiResPropertyList list(10);
  a->CollectChildren(list);
  EXPECT_EQ(list.Count(), 2);
  a->Renumber();
}

TEST(XiResSchema, AnIncludedCompositeThatGoesLeavesTheIncludes) {
  const XiResCompositeProperty a = Composite("A", 1);
  XiResCompositeProperty b = Composite("B", 2);
  ASSERT_TRUE(b->AddChild(Simple("Inner", 20), false));
  ASSERT_TRUE(a->AddInclude(b, 0));
  // Including the same composite twice makes two entries, and both have to disappear together with
  // it.
  ASSERT_TRUE(a->AddInclude(b, 0));
  EXPECT_TRUE(a->FindChild("Inner", nullptr));
  // This handle is the last one to B, since an include does not keep its target alive. Clearing it
  // ends B, and A must lose its entries at that moment or later lookups would follow a pointer to
  // a destroyed composite.
  b.Clear();
  EXPECT_EQ(a->IncludeCount(), 0);
  EXPECT_FALSE(a->FindChild("Inner", nullptr));
  EXPECT_EQ(a->CountChildren(), 0);
}

TEST(XiResSchema, KeywordsKeepTheFirstOfOneNameAndTheFirstAddedAsDefault) {
  const XiResKeywordProperty property(new XiResKeywordPropertyImp("Align", 40));
  // With no keywords yet the default number is 0, which is also a number a real keyword may have.
  EXPECT_EQ(property->GetDefaultKeywordNumber(), 0);
  EXPECT_TRUE(property->AddKeyword(Keyword("Right", 3)));
  EXPECT_TRUE(property->AddKeyword(Keyword("Left", 1)));
  // For keywords the earlier one stays and the later is refused, the reverse of children, where a
  // later child of the same name replaces the earlier. Left therefore still answers 1 below, not
  // 9.
  EXPECT_FALSE(property->AddKeyword(Keyword("LEFT", 9)));
  EXPECT_TRUE(property->AddKeyword(Keyword("Centre", 2)));
  EXPECT_FALSE(property->AddKeyword(XiResKeyword()));
  EXPECT_EQ(property->GetKind(), XiResKind::Keyword);
  // Right was added first and gives the default 3, even though Centre and Left come before it in
  // name order.
  EXPECT_EQ(property->GetDefaultKeywordNumber(), 3);
  EXPECT_EQ(property->GetKeywordNumber("left"), 1);
  EXPECT_STREQ(property->GetKeywordName(2).GetText(), "Centre");
  EXPECT_EQ(property->FindKeyword("cENTRE")->GetId(), 2);
  EXPECT_FALSE(property->FindKeyword("Middle"));
}

TEST(XiResSchema, AnUnknownKeywordNameAnswersZeroLikeAKeywordNumberedZero) {
  const XiResKeywordProperty property(new XiResKeywordPropertyImp("Mode", 41));
  ASSERT_TRUE(property->AddKeyword(Keyword("Off", 0)));
  ASSERT_TRUE(property->AddKeyword(Keyword("On", 1)));
  // A result of 0 does not tell an unknown name from Off. FindKeyword does, because it gives an
  // empty handle for a name that is not there.
  EXPECT_EQ(property->GetKeywordNumber("Unknown"), 0);
  EXPECT_EQ(property->GetKeywordNumber("Off"), 0);
  EXPECT_TRUE(property->GetKeywordName(7).IsEmpty());
}

TEST(XiResSchema, KeywordNamesInNameOrderWithoutHiddenOnes) {
  const XiResKeywordProperty property(new XiResKeywordPropertyImp("Mode", 41));
  const XiResKeyword secret = Keyword("secret", 5);
  // Hidden keywords can still be added; they are left out when the names are collected, so four
  // added give three names.
  secret->SetHidden(true);
  for (const XiResKeyword& keyword : {Keyword("beta", 2), Keyword("Alpha", 1), secret, Keyword("GAMMA", 3)})
    ASSERT_TRUE(property->AddKeyword(keyword));
  XiStringArray names(10);
  property->CollectKeywordNames(names);
  ASSERT_EQ(names.Count(), 3);
  // The order ignores case. By plain character codes GAMMA would come before beta.
  EXPECT_STREQ(names.SlotAt(0)->GetText(), "Alpha");
  EXPECT_STREQ(names.SlotAt(1)->GetText(), "beta");
  EXPECT_STREQ(names.SlotAt(2)->GetText(), "GAMMA");
  // The same number twice: the first in name order names it.
  ASSERT_TRUE(property->AddKeyword(Keyword("Aardvark", 2)));
  // Aardvark was added last but sorts before beta, which also has number 2. Adding a keyword can
  // thus change the name that an existing number gives.
  EXPECT_STREQ(property->GetKeywordName(2).GetText(), "Aardvark");
}

TEST(XiResSchema, CopyBaseCopiesAllButTheSecondTextAndTheImplicitFlag) {
  // Each value set here differs from the default, so a field that the copy leaves out shows up in
  // the checks.
  const XiResProperty source = Simple("Source", 12, XiResKind::Long);
  source->SetText("second");
  source->SetHidden(true);
  source->SetMultiple(true);
  source->SetRequired(true);
  source->SetOption21(true);
  source->SetLabel(true);
  source->SetPosition(6);
  source->SetText32("thirty-two");
  source->SetOption35(true);
  source->SetImplicit(true);
  source->SetNumber44(44);
  // The source is a simple property and the copy a composite: what they share is the base part.
  // Kind, children and next position come from the new object, hence Composite, 0 and 1.
  const XiResCompositeProperty copy(new XiResCompositePropertyImp(*source));
  EXPECT_STREQ(copy->GetName().GetText(), "Source");
  EXPECT_EQ(copy->GetId(), 12);
  EXPECT_TRUE(copy->IsHidden());
  EXPECT_TRUE(copy->IsMultiple());
  EXPECT_TRUE(copy->IsRequired());
  EXPECT_TRUE(copy->GetOption21());
  EXPECT_TRUE(copy->IsLabel());
  EXPECT_EQ(copy->GetPosition(), 6);
  EXPECT_STREQ(copy->GetText32().GetText(), "thirty-two");
  EXPECT_TRUE(copy->GetOption35());
  EXPECT_EQ(copy->GetNumber44(), 44);
  EXPECT_TRUE(copy->GetText().IsEmpty());
  EXPECT_FALSE(copy->IsImplicit());
  EXPECT_EQ(copy->GetKind(), XiResKind::Composite);
  EXPECT_EQ(copy->CountChildren(), 0);
  EXPECT_EQ(copy->GetNextPosition(), 1);
}

TEST(XiResSchema, ASimplePropertyAnswersTheBaseOperations) {
  const XiResProperty property = Simple("Value", 5, XiResKind::Expression);
  EXPECT_EQ(property->GetKind(), XiResKind::Expression);
  // Operations that a simple property has no use for can still be called through it; they refuse
  // with false, an empty handle or 0, so callers need not check the kind first.
  EXPECT_FALSE(property->AddChild(Simple("X", 6), false));
  EXPECT_FALSE(property->AddKeyword(Keyword("K", 1)));
  EXPECT_FALSE(property->FindChild("X", nullptr));
  EXPECT_EQ(property->CountChildren(), 0);
  EXPECT_FALSE(property->IsExpressionMayBeEmpty());
  property->SetExpressionMayBeEmpty(true);
  EXPECT_TRUE(property->IsExpressionMayBeEmpty());
  const XiResProperty unnamed(new XiResPropertyImp());
  EXPECT_TRUE(unnamed->GetName().IsEmpty());
  // An unnamed property has id -1, so 0 stays distinguishable from "no id".
  EXPECT_EQ(unnamed->GetId(), -1);
  EXPECT_EQ(unnamed->GetKind(), XiResKind::TextOnly);
}

TEST(XiResSchema, EveryClassAnswersForItsOwnIdOnly) {
  const XiResBaseProperty composite = Composite("C", 1);
  EXPECT_TRUE(composite->IsKindOf(XiResCompositePropertyImp::StaticClassId()));
  // Definitions compare the exact class id, so asking for the base class gives false even though
  // the composite derives from it. Origins differ here: they answer for their base as well.
  EXPECT_FALSE(composite->IsKindOf(XiResBasePropertyImp::StaticClassId()));
  EXPECT_FALSE(composite->IsKindOf(XiResKeywordImp::StaticClassId()));
  EXPECT_TRUE(XiResCompositeProperty::Cast(composite));
  EXPECT_FALSE(XiResKeywordProperty::Cast(composite));
}

TEST(XiResSchema, NamesFromTextIdsComeFromTheCatalogue) {
  restest::CatalogueTexts texts({{3001, "Caption"}, {3002, "100%"}});
  // A number in the place of the name is a text id to look up. The second number is the keyword's
  // own, so this one is called Caption and has id 4.
  const XiResKeyword keyword(new XiResKeywordImp(3001, 4));
  EXPECT_STREQ(keyword->GetName().GetText(), "Caption");
  EXPECT_EQ(keyword->GetId(), 4);
  // A catalogue text is a name here, never a format.
  const XiResProperty property(new XiResPropertyImp(3002, 8, XiResKind::Short));
  EXPECT_STREQ(property->GetName().GetText(), "100%");
}

TEST(XiResSchema, DefinitionsComeFromTheirOwnPools) {
  // These four objects stay alive to the end of the test, so each pool has at least one block
  // handed out when InUse is asked.
  const XiResProperty simple = Simple("S", 1);
  const XiResCompositeProperty composite = Composite("C", 2);
  const XiResKeywordProperty keywords(new XiResKeywordPropertyImp("K", 3));
  const XiResKeyword keyword = Keyword("W", 4);
  struct Case {
    BlockPool* pool;
    int32_t blocks;
    size_t size;
  };
  // The block count is part of the pool's type, so it must be the same as the one the class itself
  // uses; another count would name a different type.
  for (const Case& c : {Case{XiPooled<XiResPropertyImp, 200>::Pool(), 200, sizeof(XiResPropertyImp)},
                        Case{XiPooled<XiResCompositePropertyImp, 200>::Pool(), 200,
                             sizeof(XiResCompositePropertyImp)},
                        Case{XiPooled<XiResKeywordPropertyImp, 50>::Pool(), 50, sizeof(XiResKeywordPropertyImp)},
                        Case{XiPooled<XiResKeywordImp, 50>::Pool(), 50, sizeof(XiResKeywordImp)}}) {
    ASSERT_NE(c.pool, nullptr);
    EXPECT_EQ(c.pool->BlockSize(), c.size);
    EXPECT_TRUE(c.pool->InUse());
    const int32_t fitting = static_cast<int32_t>(BlockPool::kMaxChunkBytes / c.size);
    // A chunk holds the wanted number of blocks unless they would exceed the size limit; then it
    // holds as many whole blocks as fit. With an assumed limit of 1000 bytes and blocks of 300,
    // that would be 3.
    EXPECT_EQ(c.pool->BlocksPerChunk(), c.blocks * c.size > BlockPool::kMaxChunkBytes ? fitting : c.blocks);
  }
}

} // namespace

}  // namespace xiresschematest
