/*
 * Checks macro symbols and the table that holds them by name. A symbol starts locked, and the
 * table refuses a second definition of a locked name, so replacing one takes UnlockAll or Undefine
 * first. Reference counts show that the table shares its symbols and lets go of them when they are
 * undefined or the table dies.
 */
#include "resources/text/XiResSymbolTable.h"

#include <gtest/gtest.h>

namespace {

// The single body token carries a number that tells two definitions of the same name apart.
XiResSymbol MakeSymbol(const char* name, int32_t bodyNumber) {
  XiResSymbol symbol(new XiResSymbolImp(name));
  XiResToken token(new XiResTokenImp);
  token->SetKind(XiResTokenKind::Integer);
  token->SetLong(bodyNumber);
  symbol->AppendBodyToken(token);
  return symbol;
}

// Needs a symbol with at least one body token that holds a number, as MakeSymbol builds it.
int32_t BodyNumber(const XiResSymbol& symbol) { return symbol->GetBodyToken(0)->GetValue().AsLong(); }

TEST(XiResSymbol, StartsLockedWithoutParametersOrBody) {
  XiResSymbol symbol(new XiResSymbolImp("A"));
  EXPECT_STREQ(symbol->GetName().GetText(), "A");
  EXPECT_TRUE(symbol->IsLocked());
  EXPECT_EQ(symbol->ParameterCount(), 0);
  EXPECT_FALSE(symbol->IsFunctionLike());
  EXPECT_EQ(symbol->BodyTokenCount(), 0);
  symbol->Unlock();
  EXPECT_FALSE(symbol->IsLocked());
}

TEST(XiResSymbol, KeepsParametersAndSharesBodyTokens) {
  XiResSymbol symbol(new XiResSymbolImp("F"));
  symbol->AddParameter("x");
  symbol->AddParameter("");
  XiResToken token(new XiResTokenImp);
  symbol->AppendBodyToken(token);
  EXPECT_TRUE(symbol->IsFunctionLike());
  ASSERT_EQ(symbol->ParameterCount(), 2);
  EXPECT_STREQ(symbol->GetParameter(0).GetText(), "x");
  EXPECT_TRUE(symbol->GetParameter(1).IsEmpty());
  ASSERT_EQ(symbol->BodyTokenCount(), 1);
  EXPECT_EQ(symbol->GetBodyToken(0).Get(), token.Get());
  // One reference is the local handle, the other the symbol's body, which keeps the same token and
  // not a copy.
  EXPECT_EQ(token->ReferenceCount(), 2);
}

TEST(XiResSymbolTable, RefusesASecondDefinitionOfALockedName) {
  XiResSymbolTable table(new XiResSymbolTableImp(""));
  ASSERT_TRUE(table->Define(MakeSymbol("A", 1)));
  // The refused call must leave the first definition in place, so body number 1 and a count of one
  // follow.
  EXPECT_FALSE(table->Define(MakeSymbol("A", 2)));
  ASSERT_TRUE(table->Lookup("A"));
  EXPECT_EQ(BodyNumber(table->Lookup("A")), 1);
  EXPECT_EQ(table->Count(), 1);
}

TEST(XiResSymbolTable, ReplacesASymbolAfterUnlockAll) {
  XiResSymbolTable table(new XiResSymbolTableImp(""));
  ASSERT_TRUE(table->Define(MakeSymbol("A", 1)));
  table->UnlockAll();
  EXPECT_FALSE(table->Lookup("A")->IsLocked());
  ASSERT_TRUE(table->Define(MakeSymbol("A", 2)));
  EXPECT_EQ(BodyNumber(table->Lookup("A")), 2);
  // The replacement is a new symbol and so starts locked; a further definition of A would need
  // another unlock.
  EXPECT_TRUE(table->Lookup("A")->IsLocked());
  EXPECT_EQ(table->Count(), 1);
}

TEST(XiResSymbolTable, ComparesNamesCaseSensitively) {
  XiResSymbolTable table(new XiResSymbolTableImp(""));
  ASSERT_TRUE(table->Define(MakeSymbol("A", 1)));
  EXPECT_FALSE(table->Lookup("a"));
  ASSERT_TRUE(table->Define(MakeSymbol("a", 2)));
  EXPECT_EQ(BodyNumber(table->Lookup("A")), 1);
  EXPECT_EQ(BodyNumber(table->Lookup("a")), 2);
  // A longer name that starts with a defined one must not match.
  EXPECT_FALSE(table->Lookup("AA"));
}

TEST(XiResSymbolTable, UndefineReleasesAndAllowsANewDefinition) {
  XiResSymbolTable table(new XiResSymbolTableImp("T"));
  EXPECT_FALSE(table->Undefine("A"));
  XiResSymbol first = MakeSymbol("A", 1);
  ASSERT_TRUE(table->Define(first));
  // One reference is held here and one by the table; Undefine drops the table's, which brings the
  // count back to 1.
  EXPECT_EQ(first->ReferenceCount(), 2);
  EXPECT_TRUE(table->Undefine("A"));
  EXPECT_EQ(first->ReferenceCount(), 1);
  EXPECT_FALSE(table->Lookup("A"));
  EXPECT_TRUE(table->Define(MakeSymbol("A", 3)));
  EXPECT_EQ(BodyNumber(table->Lookup("A")), 3);
}

TEST(XiResSymbolTable, DestructionReleasesEverySymbol) {
  XiResSymbol kept = MakeSymbol("K", 1);
  {
    // The inner block ends the table's life before the last check, while kept still holds its own
    // reference.
    XiResSymbolTable table(new XiResSymbolTableImp(""));
    ASSERT_TRUE(table->Define(kept));
    ASSERT_TRUE(table->Define(MakeSymbol("L", 2)));
    EXPECT_EQ(kept->ReferenceCount(), 2);
  }
  EXPECT_EQ(kept->ReferenceCount(), 1);
}

TEST(XiResSymbolTable, RefusesAnEmptyHandle) {
  XiResSymbolTable table(new XiResSymbolTableImp(""));
  EXPECT_FALSE(table->Define(XiResSymbol()));
  EXPECT_EQ(table->Count(), 0);
}

TEST(XiResSymbolTable, AnswersKindTestsForItsOwnClassOnly) {
  XiResSymbolTable table(new XiResSymbolTableImp("named"));
  EXPECT_STREQ(table->GetName().GetText(), "named");
  EXPECT_TRUE(table->IsKindOf(XiResSymbolTableImp::StaticClassId()));
  EXPECT_FALSE(table->IsKindOf(XiResSymbolImp::StaticClassId()));
}

} // namespace
