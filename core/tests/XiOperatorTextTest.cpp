/*
 * Checks the lookup of operator texts by style and operator code in an opening and a closing
 * table. The installed tables are shared state: the fixture sets them before each of its tests and
 * takes them out afterwards, so the last test finds none. A style or code out of range, or a null
 * cell, gives the empty text.
 */
#include "core/XiOperatorText.h"

#include <gtest/gtest.h>

namespace {

XiOperatorTextTable MakeOpening() {
  // Rows not filled below keep null pointers, unlike the closing table, where they hold empty
  // texts.
  XiOperatorTextTable table{};
  table[1] = {"[", "[", "[", "["};
  table[22] = {"==", "=", "=", " equal to "};
  table[25] = {" EXACTLY ", " EXACTLY ", " LIKE ", " exactly like "};
  table[45] = {"ConvertToVariable", "ConvertToVariable", "ConvertToVariable", "ConvertToVariable"};
  return table;
}

XiOperatorTextTable MakeClosing() {
  XiOperatorTextTable table{};
  for (auto& row : table)
    row = {"", "", "", ""};
  table[1] = {"]", "]", "]", "]"};
  table[31] = {"?", "?", "?", "?"};
  return table;
}

// Installed by address, so they live as long as the program.
const XiOperatorTextTable opening = MakeOpening();
const XiOperatorTextTable closing = MakeClosing();

class XiOperatorText : public ::testing::Test {
protected:
  void SetUp() override { InstallOperatorTextTables(&opening, &closing); }
  void TearDown() override { InstallOperatorTextTables(nullptr, nullptr); }
};

TEST_F(XiOperatorText, StylesReadTheirColumns) {
  struct Case {
    int32_t style;
    const char* text;
  };
  // Style 4 gives the text that columns 0 and 1 share in this row; 5 and -1 are no styles and give
  // nothing.
  const Case cases[] = {{0, " EXACTLY "}, {1, " EXACTLY "}, {2, " LIKE "}, {3, " exactly like "},
                        {4, " EXACTLY "}, {5, ""},          {-1, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(GetOperatorText(c.style, 25), c.text) << c.style;
  EXPECT_EQ(GetOperatorText(1, 22), "=");
  EXPECT_EQ(GetOperatorText(3, 22), " equal to ");
}

TEST_F(XiOperatorText, ClosingTexts) {
  EXPECT_EQ(GetOperatorClosingText(0, 1), "]");
  EXPECT_EQ(GetOperatorClosingText(3, 31), "?");
  EXPECT_EQ(GetOperatorClosingText(0, 22), "");
  EXPECT_EQ(GetOperatorClosingText(7, 1), "");
}

TEST_F(XiOperatorText, CodesOutsideTheTablesAndNullCellsAreEmpty) {
  EXPECT_EQ(GetOperatorText(0, -1), "");
  EXPECT_EQ(GetOperatorText(0, 46), "");
  EXPECT_EQ(GetOperatorText(0, 1000000), "");
  EXPECT_EQ(GetOperatorText(0, 5), ""); // a null cell
  EXPECT_EQ(GetOperatorText(0, 45), "ConvertToVariable");
}

// Doesn't use the fixture, so it depends on the tables having been taken out again.
TEST(XiOperatorTextUninstalled, EveryTextIsEmpty) {
  EXPECT_EQ(GetOperatorText(0, 22), "");
  EXPECT_EQ(GetOperatorClosingText(0, 1), "");
}

} // namespace
