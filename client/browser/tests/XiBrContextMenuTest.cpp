// The browser context's names as a menu for the report designer's fields
// dock: the access rows of its current rows with their fields, then its plain
// variables, numbered in order and continued in sub-menus past the limit.
#include "client/browser/XiBrContext.h"

#include "client/app/tests/AppTestSupport.h"
#include "client/browser/XiBrApplication.h"
#include "framework/menus/XiMenu.h"
#include "reports/engine/XiRwReportEnvironment.h"
#include "script/XiResClassDef.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrContextMenuTest {

//! The item's sub-items as "text(second text)#number[sub-items]".
std::string MenuText(const XiMenuItem& item) {
  // Prints the item's children but not the item itself, and calls itself for each child's own
  // children. A row with one field reads "Items#100[Number(Items.Number)#101]".
  std::string text;
  for (XiMenuIterImp entries(item); entries.IsValid(); (void)entries.Next()) {
    const XinMenuItem& native = *entries.Current()->GetNative();
    text += text.empty() ? "" : " ";
    text += native.text ? native.text : "";
    // The second text is what the item inserts. An item that only opens a sub-menu has none, so it
    // is shown without brackets.
    if (native.text2 && *native.text2)
      text += std::string("(") + native.text2 + ")";
    text += "#" + std::to_string(native.command);
    const std::string children = MenuText(entries.Current());
    if (!children.empty())
      text += "[" + children + "]";
  }
  return text;
}

class XiBrContextMenuTest : public ::testing::Test {
protected:
  void SetUp() override { XiResScriptClassDefImp::Install(); } // row objects show their fields
  void AddLong(const char* name) { AddOfType(name, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)); }
  void AddOfType(const char* name, const XiValueType& type) {
    EXPECT_TRUE(context.AddVariable(XiResVariable(new XiResScriptVariableImp(XiString(name), type))));
  }
  // Each call gives a fresh parent item. Its own texts and number never show up in the results,
  // because MenuText starts with the children.
  XiMenuItem Menu() const {
    return XiMenuItem(new XiMenuItemImp(XiString("Global Variables"), XiString(), 100, true, false, false));
  }

  // The order of these members matters: the context is taken from the application, and the orders
  // database is built in that context.
  XiBrApplication application;
  XiBrContextImp& context = *application.GetContext();
  apptest::OrdersDatabase orders{context};
};

TEST_F(XiBrContextMenuTest, RowsComeWithTheirFieldsThenThePlainVariables) {
  context.AddTableRow(orders.table.Get(), nullptr);
  AddLong("Count");
  const XiMenuItem menu = Menu();
  int32_t next = 100;
  EXPECT_TRUE(context.BuildVariablesMenu(*menu, next, 500));
  // The row's own variable holds its object: no plain variable.
  EXPECT_EQ(MenuText(menu), "Items#100[Number(Items.Number)#101 Label(Items.Label)#102] Count(Count)#103");
  // The counter is left at the first unused number: the row took 100, its two fields 101 and 102,
  // and the variable 103.
  EXPECT_EQ(next, 104);
}

TEST_F(XiBrContextMenuTest, EveryVariableButArraysAndObjectsInsertsItsName) {
  AddOfType("Anything", XiValueTypeImp::InitOfCode(XiTypeCode::Open));
  XiValueType list = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
  list->SetElementType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  list->SetLength(2);
  AddOfType("List", list);
  AddOfType("Thing", XiValueTypeImp::InitOfCode(XiTypeCode::Object));
  AddLong("Count");
  const XiMenuItem menu = Menu();
  int32_t next = 100;
  EXPECT_TRUE(context.BuildVariablesMenu(*menu, next, 500));
  EXPECT_EQ(MenuText(menu), "Anything(Anything)#100 Count(Count)#101");
}

TEST_F(XiBrContextMenuTest, AContextWithoutRowsOrVariablesAddsNothing) {
  const XiMenuItem menu = Menu();
  int32_t next = 100;
  // With nothing to offer the call returns false and uses up no number, so a caller can tell an
  // empty menu from a filled one.
  EXPECT_FALSE(context.BuildVariablesMenu(*menu, next, 500));
  EXPECT_EQ(MenuText(menu), "");
  EXPECT_EQ(next, 100);
}

TEST_F(XiBrContextMenuTest, PastTheLimitALevelGoesOnInAFirstSubMenu) {
  context.AddTableRow(orders.table.Get(), nullptr);
  for (const char* name : {"v1", "v2", "v3", "v4"})
    AddLong(name);
  const XiMenuItem menu = Menu();
  int32_t next = 1;
  EXPECT_TRUE(context.BuildVariablesMenu(*menu, next, 3));
  // A level holds three entries, its continuation included: "More Variables", Items and v1, then
  // "More Variables", v2 and v3, then v4 alone. The entries are numbered first, 1 to 7, and the
  // continuations afterwards from the outside in, 8 and 9, though each stands first in its level.
  EXPECT_EQ(MenuText(menu), "More Variables#8[More Variables#9[v4(v4)#7] v2(v2)#5 v3(v3)#6] "
                            "Items#1[Number(Items.Number)#2 Label(Items.Label)#3] v1(v1)#4");
  const XiMenuItem fields = Menu();
  next = 1;
  EXPECT_TRUE(context.BuildVariablesMenu(*fields, next, 2));
  EXPECT_EQ(MenuText(fields).substr(0, 14), "More Variables");
  // The limit holds for a row's fields as well. With two entries allowed, Number shares the level
  // with "More Fields", which takes Label and gets number 4, right after the fields' 2 and 3.
  EXPECT_NE(MenuText(fields).find("Items#1[More Fields#4[Label(Items.Label)#3] Number(Items.Number)#2]"),
            std::string::npos)
      << MenuText(fields);
}

TEST_F(XiBrContextMenuTest, TheReportEnvironmentAnswersForTheBrowserContextAlone) {
  AddLong("Count");
  XiRwReportEnvironment& environment = *GetReportEnvironment();
  const XiMenuItem menu = Menu();
  int32_t next = 100;
  EXPECT_TRUE(environment.BuildVariablesMenu(false, *menu, next, 500));
  EXPECT_EQ(MenuText(menu), "Count(Count)#100");
  const XiMenuItem designer = Menu();
  // The same context answers false and adds nothing when the first argument is true, so the
  // designer's menu stays empty although "Count" exists.
  EXPECT_FALSE(environment.BuildVariablesMenu(true, *designer, next, 500));
  EXPECT_EQ(MenuText(designer), "");
}

} // namespace XiBrContextMenuTest
