// Pop-up menus read from "PopupMenu" resources in the text form: the caller's
// integer reaches the variable the value target names before the open
// actions run, their rules change the menu object itself, and a clone keeps
// the value target without the open actions.
#include "client/browser/XiBrPopupMenu.h"

#include "client/browser/tests/MenuTestSupport.h"

#include <gtest/gtest.h>

namespace {

using menutest::MenuFixture;

class XiBrPopupMenuTest : public MenuFixture {};

// The rule on Delete is false for every caller value but 7, and seen comes out as the caller's
// value plus one only when the value was stored before the open action ran: Open(42) gives 43,
// while the old 0 would give 1.
constexpr const char* kOpening = "Value( caller )\nOnOpen {\n Do( seen = caller + 1 )\n}\n"
                                 "Item {\n Text( \"Delete\" )\n Disabled( caller == 7 )\n}\n";

TEST_F(XiBrPopupMenuTest, TheOpenActionsSeeTheCallersValue) {
  ReadPopup(kOpening, 1);
  EXPECT_EQ(Errors(), "");
  DeclareGlobal("caller", 0);
  DeclareGlobal("seen", 0);
  popup->Bind(Scope());
  popup->Open(42);
  EXPECT_EQ(GlobalValue("caller"), 42);
  EXPECT_EQ(GlobalValue("seen"), 43);
}

TEST_F(XiBrPopupMenuTest, ItsRulesChangeTheMenuObject) {
  ReadPopup(kOpening, 1);
  DeclareGlobal("caller", 0);
  DeclareGlobal("seen", 0);
  popup->Bind(Scope());
  // Opening with 7 greys the item and opening with 8 enables it again, so the rules have to be
  // worked out afresh for each opening and must set the state both ways.
  popup->Open(7);
  popup->ApplyRulesToMenu();
  EXPECT_EQ(popup->GetNative()->items[0].enabled, 0);
  popup->Open(8);
  popup->ApplyRulesToMenu();
  EXPECT_EQ(popup->GetNative()->items[0].enabled, 1);
}

TEST_F(XiBrPopupMenuTest, AMenuWithoutValueTargetAndOpenActionsIsAPlainMenu) {
  ReadPopup("Item {\n Text( \"Count\" )\n Actions {\n  Do( count = count + 1 )\n }\n}\n", 1);
  DeclareGlobal("count", 0);
  popup->Bind(Scope());
  popup->Open(3);
  EXPECT_EQ(GlobalValue("count"), 0);
  // 32768 is the tag of the first item when the menu is read with first id 1, as kFirstIdCases
  // shows. Opening left count at 0; only the command runs the item's actions.
  EXPECT_TRUE(popup->RunCommand(32768, Scope()));
  EXPECT_EQ(GlobalValue("count"), 1);
}

TEST_F(XiBrPopupMenuTest, ATargetThatDoesNotBindIsSkippedAndTheOpenActionsStillRun) {
  ReadPopup("Value( nowhere )\nOnOpen {\n Do( seen = 5 )\n}\n", 1);
  DeclareGlobal("seen", 0);
  popup->Bind(Scope());
  popup->Open(3);
  EXPECT_EQ(GlobalValue("seen"), 5);
}

TEST_F(XiBrPopupMenuTest, ACloneKeepsTheValueTargetButRunsNoOpenActions) {
  ReadPopup(kOpening, 1);
  DeclareGlobal("caller", 0);
  DeclareGlobal("seen", 0);
  const XiBrMenu copy = popup->Clone();
  // Clone hands back a plain menu handle, so the cast is needed to reach the value target and
  // Open. The reference owns nothing; copy has to stay in scope as long as clone is used.
  auto& clone = static_cast<XiBrPopupMenuImp&>(*copy);
  EXPECT_TRUE(clone.GetValueTarget().GetSourceExpression());
  EXPECT_FALSE(clone.GetOpenActions());
  clone.Bind(Scope());
  clone.Open(9);
  EXPECT_EQ(GlobalValue("caller"), 9);
  EXPECT_EQ(GlobalValue("seen"), 0);
}

struct FirstIdCase {
  const char* name;
  int32_t firstId;
  int32_t firstTag;
};

// The tag is the larger of the given id and 32768: 1 gives 32768, 40000 stays 40000.
const FirstIdCase kFirstIdCases[] = {
    {"BelowTheWindowIdsKeepsThem", 1, 32768},
    {"AboveTheWindowIdsRaisesThem", 40000, 40000},
};

class XiBrPopupMenuFirstIdTest : public MenuFixture, public ::testing::WithParamInterface<FirstIdCase> {};

TEST_P(XiBrPopupMenuFirstIdTest, TheTagsStartAtTheLargerId) {
  ReadPopup("Item {\n Text( \"First\" )\n}\n", GetParam().firstId);
  EXPECT_EQ(popup->GetNative()->items[0].command, GetParam().firstTag);
}

INSTANTIATE_TEST_SUITE_P(Ids, XiBrPopupMenuFirstIdTest, ::testing::ValuesIn(kFirstIdCases),
                         [](const ::testing::TestParamInfo<FirstIdCase>& info) { return info.param.name; });

} // namespace
