// Run-time menus read from "MenuBar" resources in the text form: tags from
// the window's first id, item states given by constant expressions at once
// and by the others as rules, commands run by tag in the menu's context,
// menu groups, merging, tool-bar buttons and the reader's messages.
#include "client/browser/XiBrMenu.h"

#include "client/browser/tests/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using menutest::MenuFixture;

// Adds a short way to run commands to the shared menu fixture. Tests read a menu first, then
// declare the globals its expressions name, and call Bind before they run commands or apply rules.
class XiBrMenuTest : public MenuFixture {
protected:
  // The result tells whether an action was found for the tag; a tag without one gives false.
  bool Run(int32_t tag) { return menu->RunCommand(tag, Scope()); }
};

// Tags are handed out in reading order, a parent before its children: File takes 32768, its three
// children 32769 to 32771, the outer separator 32772 and Edit 32773. The next free tag is
// therefore 32774.
TEST_F(XiBrMenuTest, TagsFollowTheWindowsFirstIdAndSeparatorsTakeOneToo) {
  ReadMenu("Item {\n Text( \"&File\" )\n Item {\n  Text( \"&Open\" )\n }\n Separator { }\n"
           " Item {\n  Text( \"E&xit\" )\n }\n}\nSeparator { }\nItem {\n Text( \"&Edit\" )\n}\n");
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(menu->GetNative()->count, 3);
  const XinMenuItem& file = Item(0);
  EXPECT_EQ(file.command, 32768);
  EXPECT_STREQ(file.text, "&File");
  ASSERT_EQ(file.child_count, 3);
  EXPECT_EQ(file.children[0].command, 32769);
  EXPECT_EQ(file.children[1].command, 32770);
  EXPECT_EQ(file.children[1].separator, 1);
  EXPECT_EQ(file.children[2].command, 32771);
  EXPECT_EQ(Item(1).separator, 1);
  EXPECT_EQ(Item(1).command, 32772);
  EXPECT_EQ(Item(2).command, 32773);
  EXPECT_EQ(menu->Ids().NextFree(), 32774);
}

// An expression such as 1 == 1 needs no variable and sets the state while the menu is read. Those
// that use mark have to wait for a context, so the second item, tag 32769, gets four rules in the
// order of its lines: text, second text, check and disable.
TEST_F(XiBrMenuTest, ConstantStatesApplyAtOnceAndTheOthersBecomeRules) {
  ReadMenu("Var( mark )\nItem {\n Text( \"Plain\" )\n Disabled( 1 == 1 )\n Checked( 1 == 1 )\n Checkable( True )\n}\n"
           "Item {\n Text( mark )\n SecondText( mark )\n Checked( mark == 1 )\n Disabled( mark == 2 )\n}\n");
  EXPECT_EQ(Errors(), "");
  EXPECT_STREQ(Item(0).text, "Plain");
  EXPECT_EQ(Item(0).enabled, 0);
  EXPECT_EQ(Item(0).checked, 1);
  ASSERT_EQ(menu->RuleCount(), 4) << "the constant states add no rule";
  EXPECT_TRUE(menu->RuleAt(0)->IsKindOf(XiBrMenuTextExprImp::StaticClassId()));
  // Both texts use the same rule class; the number tells them apart, 0 for the first text and 1
  // for the second.
  EXPECT_EQ(static_cast<XiBrMenuTextExprImp&>(*menu->RuleAt(0)).GetWhich(), 0);
  EXPECT_EQ(static_cast<XiBrMenuTextExprImp&>(*menu->RuleAt(1)).GetWhich(), 1);
  EXPECT_TRUE(menu->RuleAt(2)->IsKindOf(XiBrMenuCheckExprImp::StaticClassId()));
  EXPECT_TRUE(menu->RuleAt(3)->IsKindOf(XiBrMenuDisableExprImp::StaticClassId()));
  for (int32_t index = 0; index < menu->RuleCount(); ++index)
    EXPECT_EQ(static_cast<XiBrMenuExprRuleImp&>(*menu->RuleAt(index)).GetTag(), 32769) << index;
}

// The global is declared after reading but before Bind, which is when the expressions look for
// their names. With mark at 1 the item is checked and enabled; with 2 it is unchecked and greyed.
TEST_F(XiBrMenuTest, RulesFollowTheVariablesOfTheContextWhenAppliedToTheMenu) {
  ReadMenu("Item {\n Text( \"Marked\" )\n Checkable( True )\n Checked( mark == 1 )\n Disabled( mark == 2 )\n}\n");
  DeclareGlobal("mark", 1);
  menu->Bind(Scope());
  menu->ApplyRulesToMenu();
  EXPECT_EQ(Item(0).checked, 1);
  EXPECT_EQ(Item(0).enabled, 1);
  application->GetContext()->FindVariable("mark")->SetValue(XiValue::InitFromLong(2));
  // Applying again is enough after a change of value: the bound expressions read the variable
  // anew, without a second Bind.
  menu->ApplyRulesToMenu();
  EXPECT_EQ(Item(0).checked, 0);
  EXPECT_EQ(Item(0).enabled, 0);
  EXPECT_EQ(Errors(), "");
}

// The second text stays null until a rule sets it, as the item without such a rule shows. The
// number 3 arrives as the text "3", and a later application replaces it with "4".
TEST_F(XiBrMenuTest, TheSecondTextRuleSetsTheItemsSecondTextInTheMenuObject) {
  ReadMenu("Item {\n Text( \"Marked\" )\n SecondText( mark )\n}\nItem {\n Text( \"Plain\" )\n}\n");
  EXPECT_EQ(Errors(), "");
  DeclareGlobal("mark", 3);
  menu->Bind(Scope());
  menu->ApplyRulesToMenu();
  ASSERT_NE(Item(0).text2, nullptr);
  EXPECT_STREQ(Item(0).text2, "3");
  EXPECT_STREQ(Item(0).text, "Marked") << "the first text stays";
  EXPECT_EQ(Item(1).text2, nullptr) << "another item is no target";
  application->GetContext()->FindVariable("mark")->SetValue(XiValue::InitFromLong(4));
  menu->ApplyRulesToMenu();
  EXPECT_STREQ(Item(0).text2, "4");
}

// Text( shown ) is read before Tag( 100 ), so its rule is first made under the automatic tag and
// must move to 100 with the item. Otherwise the rule would look for a tag that no item has any
// more.
TEST_F(XiBrMenuTest, AnItemsOwnTagReadAfterItsRulesTakesThemAlong) {
  ReadMenu("Var( shown )\nItem {\n Text( shown )\n Tag( 100 )\n Group( 4 )\n Actions {\n  Do( shown = 5 )\n }\n}\n");
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Item(0).command, 100);
  ASSERT_EQ(menu->RuleCount(), 1);
  EXPECT_EQ(static_cast<XiBrMenuExprRuleImp&>(*menu->RuleAt(0)).GetTag(), 100);
  menu->Bind(Scope());
  // The action sets the menu's own variable to 5, which the moved rule then writes as the item's
  // text.
  EXPECT_TRUE(Run(100));
  menu->ApplyRulesToMenu();
  EXPECT_STREQ(Item(0).text, "5");
  EXPECT_EQ(menu->Groups().At(0)->TagAt(0), 100);
}

TEST_F(XiBrMenuTest, ARuleWhoseExpressionDoesNotBindDoesNothing) {
  ReadMenu("Item {\n Text( \"Kept\" )\n Checkable( True )\n Checked( nowhere == 1 )\n}\n");
  menu->Bind(Scope());
  const auto& rule = static_cast<XiBrMenuExprRuleImp&>(*menu->RuleAt(0));
  EXPECT_FALSE(rule.GetArgument().GetExpression()) << "a failed binding drops the expression";
  // The mark is set by hand so that a rule doing nothing can be told from one that evaluates to
  // false, which would reset it to 0.
  Item(0).checked = 1;
  menu->ApplyRulesToMenu();
  EXPECT_EQ(Item(0).checked, 1);
}

// Count is the child of File, hence tag 32769. Its two steps run in order, so own receives count
// after the increase: 1 on the first run and 2 on the second. The first variable is a global, the
// other belongs to the menu's context.
TEST_F(XiBrMenuTest, ACommandRunsTheActionsOfItsTagInTheMenusContext) {
  ReadMenu("Var( own )\nItem {\n Text( \"&File\" )\n Item {\n  Text( \"Count\" )\n"
           "  Actions {\n   Do( count = count + 1 )\n   Do( own = count )\n  }\n }\n}\n");
  DeclareGlobal("count", 0);
  menu->Bind(Scope());
  ASSERT_EQ(menu->ActionCount(), 1);
  EXPECT_EQ(menu->ActionAt(0)->GetTag(), 32769);
  EXPECT_TRUE(Run(32769));
  EXPECT_TRUE(Run(32769));
  EXPECT_EQ(GlobalValue("count"), 2);
  EXPECT_EQ(menu->GetContext()->FindVariable("own")->GetValue().AsLong(), 2);
  EXPECT_EQ(XiBrMenuImp::CurrentMenu().Get(), menu.Get());
  EXPECT_EQ(Errors(), "");
}

// The only item has tag 32768, so 32769 lies just past the last tag given and 1 far below the
// first. Neither may run the item's action.
TEST_F(XiBrMenuTest, AnUnknownTagRunsNothing) {
  ReadMenu("Item {\n Text( \"Count\" )\n Actions {\n  Do( count = count + 1 )\n }\n}\n");
  DeclareGlobal("count", 0);
  menu->Bind(Scope());
  EXPECT_FALSE(Run(32769));
  EXPECT_FALSE(Run(1));
  EXPECT_EQ(GlobalValue("count"), 0);
  EXPECT_EQ(XiBrMenuImp::CurrentMenu().Get(), menu.Get()) << "the menu is the current one all the same";
  XiBrMenuImp::ClearCurrentMenu(menu);
  EXPECT_TRUE(XiBrMenuImp::CurrentMenu()) << "only an empty handle clears it";
  XiBrMenuImp::ClearCurrentMenu(XiBrMenu());
  EXPECT_FALSE(XiBrMenuImp::CurrentMenu());
}

// The item has no actions, yet running its tag makes the menu current. The current menu is static,
// so without the release at the end of the application its handle would keep the menu alive.
TEST_F(XiBrMenuTest, TheApplicationsEndReleasesTheMenuThatRanTheLastCommand) {
  ReadMenu("Item {\n Text( \"Count\" )\n}\n");
  menu->Bind(Scope());
  (void)Run(32768);
  ASSERT_EQ(XiBrMenuImp::CurrentMenu().Get(), menu.Get());
  (void)application->End();
  EXPECT_FALSE(XiBrMenuImp::CurrentMenu());
}

// Both actions stay in the list under tag 32768, and a command takes the first that matches. The
// count therefore ends at 10, not 20.
TEST_F(XiBrMenuTest, ASecondActionOnATagIsReportedAndTheFirstRuns) {
  ReadMenu("Item {\n Text( \"Twice\" )\n Actions {\n  Do( count = 10 )\n }\n"
           " Actions {\n  Do( count = 20 )\n }\n}\n");
  EXPECT_NE(Errors().find("A second action for the menu tag 32768."), std::string::npos) << Errors();
  DeclareGlobal("count", 0);
  menu->Bind(Scope());
  ASSERT_EQ(menu->ActionCount(), 2) << "the second action is kept";
  EXPECT_TRUE(Run(32768));
  EXPECT_EQ(GlobalValue("count"), 10);
}

// One unknown child stands at the top level and one inside an item, and each gives exactly one
// entry. The text after the inner one must still be read.
TEST_F(XiBrMenuTest, ChildrenThatNoReaderKnowsAreReportedAndReadingGoesOn) {
  ReadMenu("Unknown( 1 )\nItem {\n Unknown( 2 )\n Text( \"After\" )\n}\n");
  EXPECT_EQ(application->GetCollectedErrors()->EntryCount(), 2) << Errors();
  EXPECT_NE(Errors().find("#618"), std::string::npos) << Errors();
  ASSERT_EQ(menu->GetNative()->count, 1);
  EXPECT_STREQ(Item(0).text, "After");
}

TEST_F(XiBrMenuTest, AViewDefinitionBecomesAViewOfTheMenusContext) {
  // Over a catalogue table of the application's system database.
  ReadMenu("Item {\n Text( \"File\" )\n}\nView {\n Name( Recent )\n Table( VARivaza.DatabaseSchemas )\n}\n");
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(menu->GetContext()->GetViewCount(), 1);
  EXPECT_TRUE(menu->GetContext()->FindView(XiString("Recent")));
}

// The second item belongs to both groups. Enabling is written straight to the items, and the last
// call wins: disabling 5 greys the first two, then enabling 6 brings the second back although
// group 5 was never enabled again.
TEST_F(XiBrMenuTest, GroupsEnableAndDisableTheirItemsTogether) {
  ReadMenu("Item {\n Text( \"A\" )\n Group( 5 )\n}\nItem {\n Text( \"B\" )\n Group( 5 )\n Group( 6 )\n}\n"
           "Item {\n Text( \"C\" )\n Group( 6 )\n}\n");
  ASSERT_EQ(menu->Groups().Count(), 2);
  EXPECT_EQ(menu->Groups().At(0)->TagCount(), 2);
  menu->SetGroupEnabled(nullptr, 5, false);
  EXPECT_EQ(Item(0).enabled, 0);
  EXPECT_EQ(Item(1).enabled, 0);
  EXPECT_EQ(Item(2).enabled, 1);
  menu->SetGroupEnabled(nullptr, 6, true);
  EXPECT_EQ(Item(1).enabled, 1);
  menu->SetGroupEnabled(nullptr, 9, false);
  EXPECT_EQ(menu->Groups().Count(), 3) << "an unknown group is made, empty";
  EXPECT_EQ(menu->Groups().At(2)->TagCount(), 0);
  EXPECT_EQ(Item(0).enabled, 0);
  EXPECT_EQ(Item(2).enabled, 1);
}

// An index outside 0 to count - 1 gives -1 instead of failing. In the list, FindOrAdd and AddTag
// make a missing group, while Remove of an id that is not there changes nothing.
TEST(XiBrMenuGroupTest, TagsOutsideTheGroupAreMinusOne) {
  XiBrMenuGroupImp group(4);
  group.AddTag(11);
  group.AddTag(12);
  EXPECT_EQ(group.TagAt(-1), -1);
  EXPECT_EQ(group.TagAt(0), 11);
  EXPECT_EQ(group.TagAt(1), 12);
  EXPECT_EQ(group.TagAt(2), -1);
  XiBrMenuGroupList list;
  EXPECT_EQ(list.FindOrAdd(4)->GetId(), 4);
  list.AddTag(4, 7);
  list.AddTag(8, 9);
  // The list's group 4 is its own object, not the one built above, so its first tag is 7 and not
  // 11.
  EXPECT_EQ(list.FindOrAdd(4)->TagAt(0), 7);
  list.Remove(4);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0)->GetId(), 8);
  list.Remove(4);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(XiBrMenuTest, MergingAppendsTheOthersItemsActionsAndGroupTagsAfterItsOwn) {
  ReadMenu("Item {\n Text( \"Own\" )\n Group( 1 )\n Actions {\n  Do( count = 1 )\n }\n}\n");
  // Reads the same resource a second time, so the two menus share both the tag 32768 and the group
  // id 1.
  const XiResource reader =
      application->GetMainProject()->GetResource(XiString("Main"), 3010, XiString("MenuBar"), true);
  // The other menu's first tag is this menu's too: this menu's own action stays the one that runs.
  const XiBrMenu other(new XiBrMenuImp(XiString("Other"), *reader, Scope(), XiBrMenuImp::kWindowFirstId));
  other->GetNative()->items[0].text[0] = 'O';
  DeclareGlobal("count", 0);
  menu->MergeFrom(*other);
  ASSERT_EQ(menu->GetNative()->count, 2);
  EXPECT_EQ(menu->ActionCount(), 2);
  // Groups are joined by id and tags are not checked for duplicates: the one group now holds 32768
  // twice.
  EXPECT_EQ(menu->Groups().Count(), 1);
  EXPECT_EQ(menu->Groups().At(0)->TagCount(), 2);
  menu->Bind(Scope());
  EXPECT_TRUE(Run(32768));
  EXPECT_EQ(GlobalValue("count"), 1);
}

// The clone has its own items but shares the group objects, so the merge reads from the group it
// appends to. The number of tags has to be fixed before appending, or the walk would never end: 2
// tags become 4.
TEST_F(XiBrMenuTest, MergingACopyIntoItsMenuAddsTheSharedGroupsTagsOnce) {
  ReadMenu("Item {\n Text( \"A\" )\n Group( 1 )\n}\nItem {\n Text( \"B\" )\n Group( 1 )\n}\n");
  const XiBrMenu copy = menu->Clone();
  ASSERT_EQ(copy->Groups().At(0).Get(), menu->Groups().At(0).Get()) << "a copy shares the group objects";
  copy->MergeFrom(*menu);
  EXPECT_EQ(menu->Groups().At(0)->TagCount(), 4);
  EXPECT_EQ(copy->GetNative()->count, 4);
  // Merging a menu into itself meets the same case for the items as well: its 2 items become 4 and
  // the group's 4 tags become 8.
  menu->MergeFrom(*menu);
  EXPECT_EQ(menu->Groups().At(0)->TagCount(), 8);
  EXPECT_EQ(menu->GetNative()->count, 4);
}

// The tag 32768 already has an action, so the new one takes its place and the count stays 1. Bind
// follows the exchange so that the action taken over is bound with the menu.
TEST_F(XiBrMenuTest, AReplacedActionIsTheOneThatRuns) {
  ReadMenu("Item {\n Text( \"One\" )\n Actions {\n  Do( count = 1 )\n }\n}\n");
  DeclareGlobal("count", 0);
  const XiResource reader =
      application->GetMainProject()->GetResource(XiString("Main"), 3010, XiString("MenuBar"), true);
  const XiBrMenu other(new XiBrMenuImp(XiString("Other"), *reader, Scope(), XiBrMenuImp::kWindowFirstId));
  menu->AddOrReplaceAction(XiBrMenuAction(new XiBrMenuActionImp(32768, other->ActionAt(0)->GetGroup())));
  EXPECT_EQ(menu->ActionCount(), 1);
  menu->Bind(Scope());
  EXPECT_TRUE(Run(32768));
  EXPECT_EQ(GlobalValue("count"), 1);
}

// Actions and rules are copied as new objects, unlike the groups. The copy is bound for itself
// before it runs, although the original was bound before cloning.
TEST_F(XiBrMenuTest, AClonedMenuRunsItsOwnCopyOfTheActionsOnceBound) {
  ReadMenu("Var( own )\nItem {\n Text( \"Count\" )\n Checkable( True )\n Checked( own == 1 )\n"
           " Actions {\n  Do( own = own + 1 )\n }\n}\n");
  menu->Bind(Scope());
  const XiBrMenu copy = menu->Clone();
  ASSERT_EQ(copy->ActionCount(), 1);
  EXPECT_NE(copy->ActionAt(0)->GetGroup().Get(), menu->ActionAt(0)->GetGroup().Get());
  EXPECT_NE(copy->RuleAt(0).Get(), menu->RuleAt(0).Get());
  copy->Bind(Scope());
  menu->GetContext()->FindVariable("own")->SetValue(XiValue::InitFromLong(0));
  EXPECT_TRUE(copy->RunCommand(32768, Scope()));
  // The copy's action and the copy's rule must meet in the same variable: one run brings own to 1,
  // which makes own == 1 true and sets the mark.
  copy->ApplyRulesToMenu();
  EXPECT_EQ(copy->GetNative()->items[0].checked, 1);
  EXPECT_EQ(copy->Ids().NextFree(), menu->Ids().NextFree());
}

// The menu item takes 32768, so the first button, which names no tag, gets 32769 to tie its
// actions to. The second button's tag of zero is reported, and the first button's action still
// works.
TEST_F(XiBrMenuTest, ToolBarButtonsWithoutATagTakeOneForTheirActionsAndATagOfZeroIsReported) {
  ReadMenu("Item {\n Text( \"File\" )\n}\nToolBar {\n Name( \"Tools\" )\n Button {\n  Actions {\n"
           "   Do( count = 5 )\n  }\n }\n Button {\n  Tag( 0 )\n }\n}\n");
  EXPECT_NE(Errors().find("760"), std::string::npos) << Errors();
  ASSERT_EQ(menu->ActionCount(), 1);
  EXPECT_EQ(menu->ActionAt(0)->GetTag(), 32769) << "the button took the next tag for its actions";
  DeclareGlobal("count", 0);
  menu->Bind(Scope());
  EXPECT_TRUE(Run(32769));
  EXPECT_EQ(GlobalValue("count"), 5);
}

} // namespace
