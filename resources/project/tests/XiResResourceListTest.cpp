/*
 * Checks that the list's name index agrees with the order of its entries through appending,
 * staging, renaming, removal and clearing. Lookups ignore case and return the lowest position
 * holding the name, or -1; duplicates are allowed unless the caller asks for new names only. A
 * staged entry is filled in through the reference from Stage, and then ListStaged adds or refuses
 * it, or DropStaged discards it.
 */
#include "resources/project/XiResResourceList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::unique_ptr<ResourceEntry> Entry(const char* name, bool stringTable = false) {
  auto entry = std::make_unique<ResourceEntry>(stringTable);
  entry->name = XiString(name);
  return entry;
}

// "FORM1" is spelled exactly like entry 2 but still gives 0, because position decides and not the
// closer spelling. "Form" gives -1, as a prefix is no match.
TEST(XiResResourceListTest, FindsTheFirstEntryIgnoringCase) {
  XiResResourceList list;
  list.Append(Entry("Form1"));
  list.Append(Entry("Menu"));
  list.Append(Entry("FORM1", true));
  const struct {
    const char* name;
    int32_t index;
  } cases[] = {{"form1", 0}, {"FORM1", 0}, {"menu", 1}, {"Form", -1}, {"", -1}};
  for (const auto& row : cases)
    EXPECT_EQ(list.IndexOf(XiString(row.name)), row.index) << row.name;
  EXPECT_EQ(list.Find(XiString("fOrM1")), &list.At(0));
}

TEST(XiResResourceListTest, NamesEqualIgnoringCaseFindEachOtherWhateverTheirLetters) {
  // Every pair the case-blind comparison calls equal must meet in the index,
  // Latin-1 letters included; other pairs must not.
  XiResResourceList list;
  // The names differ after their first byte, so a probe with a changed first byte can match no
  // name but the one it came from.
  const char* const names[] = {"\xC4rger", "caf\xE9", "x_1", "Zz", "\xFF"};
  for (const char* name : names)
    list.Append(Entry(name));
  int32_t index = 0;
  for (const char* name : names) {
    // Byte 0 is left out because it would end the C string and make the probe empty.
    for (int byte = 1; byte < 256; ++byte) {
      std::string changed(name);
      changed[0] = static_cast<char>(byte);
      const XiString probe(changed.c_str());
      // Compare with 1 ignores case and serves as the reference. If the index folded letters
      // differently, for example leaving out the pair \xC4 and \xE4, equal names would miss each
      // other.
      const bool same = probe.Compare(XiString(name), 1) == 0;
      const int32_t found = list.IndexOf(probe);
      if (same) {
        EXPECT_EQ(found, index) << changed;
      } else {
        EXPECT_NE(found, index) << changed;
      }
    }
    ++index;
  }
}

TEST(XiResResourceListTest, ContainsExactlyCountsLetterCase) {
  XiResResourceList list;
  list.Append(Entry("Form1"));
  list.Append(Entry("FORM1"));
  EXPECT_TRUE(list.ContainsExactly(XiString("FORM1")));
  EXPECT_TRUE(list.ContainsExactly(XiString("Form1")));
  EXPECT_FALSE(list.ContainsExactly(XiString("form1")));
}

// After the first removal the list is A, b, C, so "B" must now lead to the second spelling at 1
// and "C" must move down to 2. Removing b as well leaves A, C: "B" is gone and "C" is at 1.
TEST(XiResResourceListTest, RemovalKeepsTheIndexInStep) {
  XiResResourceList list;
  list.Append(Entry("A"));
  list.Append(Entry("B"));
  list.Append(Entry("b"));
  list.Append(Entry("C"));
  list.RemoveAt(1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf(XiString("B")), 1);
  EXPECT_EQ(list.At(1).name.Compare(XiString("b"), 0), 0);
  EXPECT_EQ(list.IndexOf(XiString("c")), 2);
  list.RemoveAt(1);
  EXPECT_EQ(list.IndexOf(XiString("B")), -1);
  EXPECT_EQ(list.IndexOf(XiString("C")), 1);
}

// Renaming entry 0 creates a duplicate of entry 1. The lower position wins, so "new" gives 0
// although entry 1 had the name first.
TEST(XiResResourceListTest, RenameMovesTheEntryToItsNewName) {
  XiResResourceList list;
  list.Append(Entry("Old"));
  list.Append(Entry("New"));
  list.Rename(0, XiString("NEW"));
  EXPECT_EQ(list.IndexOf(XiString("old")), -1);
  EXPECT_EQ(list.IndexOf(XiString("new")), 0);
}

//! Stages an entry of the name and lists it only while the name is new.
bool ListNew(XiResResourceList& list, const std::string& name, int32_t offset = 0) {
  ResourceEntry& entry = list.Stage(false);
  entry.name = XiString(name.c_str());
  entry.offset = offset;
  return list.ListStaged(true);
}

TEST(XiResResourceListTest, ListingANewEntryRefusesANameThereAlreadyIgnoringCase) {
  // The same steps run with an index that starts small and with one reserved beyond the 2000
  // names.
  for (const size_t reserved : {size_t{0}, size_t{3000}}) {
    XiResResourceList list;
    list.Reserve(reserved);
    // Past the first table's size the index grows while names are added.
    for (int32_t i = 0; i < 2000; ++i)
      ASSERT_TRUE(ListNew(list, "Res" + std::to_string(i), i)) << i;
    // The offset -1 marks the refused entry; it would show up at position 1999 if the listed one
    // were overwritten.
    EXPECT_FALSE(ListNew(list, "RES1999", -1));
    EXPECT_EQ(list.Count(), 2000);
    EXPECT_EQ(list.At(1999).offset, 1999); // the refused entry left the listed one as it was
    // A removed entry's name is free again, and its slot may be taken.
    list.RemoveAt(5);
    EXPECT_EQ(list.IndexOf(XiString("Res5")), -1);
    EXPECT_TRUE(ListNew(list, "res5"));
    // Removal left 1999 entries, so the name comes back at the end, at 1999, not at its old place.
    // "Res6" has moved from 6 to 5.
    EXPECT_EQ(list.IndexOf(XiString("RES5")), 1999);
    EXPECT_EQ(list.IndexOf(XiString("Res6")), 5);
    EXPECT_EQ(list.Count(), 2000);
    // Samples names across the whole index. Positions after the removed entry have shifted by one,
    // so being found is all that is asked.
    for (int32_t i = 0; i < 2000; i += 131)
      EXPECT_GE(list.IndexOf(XiString(("res" + std::to_string(i)).c_str())), 0) << i;
  }
}

TEST(XiResResourceListTest, AStagedEntryCountsOnlyOnceListed) {
  XiResResourceList list;
  list.Append(Entry("Form"));
  // A staged entry is no entry yet: not counted, not found.
  ResourceEntry& staged = list.Stage(false);
  staged.name = XiString("Menu");
  staged.offset = 12;
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.IndexOf(XiString("menu")), -1);
  ASSERT_TRUE(list.ListStaged(true));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(XiString("MENU")), 1);
  EXPECT_EQ(list.At(1).offset, 12);
  // Listed only while new: a name there already ignoring case is dropped.
  list.Stage(false).name = XiString("FORM");
  EXPECT_FALSE(list.ListStaged(true));
  EXPECT_EQ(list.Count(), 2);
  // Listed as Append would: a second entry of the name goes last, the first still found first.
  ResourceEntry& table = list.Stage(true);
  table.name = XiString("form");
  ASSERT_TRUE(list.ListStaged(false));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf(XiString("form")), 0);
  EXPECT_EQ(list.At(2).isStringTable, 1);
  list.Stage(false).name = XiString("Dropped");
  list.DropStaged();
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf(XiString("dropped")), -1);
  // Without "Form" the list is Menu, form. The duplicate that was hidden behind the first entry
  // must now be found, at 1.
  list.RemoveAt(0);
  EXPECT_EQ(list.IndexOf(XiString("form")), 1);
}

// Both entries are filled in completely before they are listed, so the refusal comes after
// "second" has been written. That text must not reach the listed entry, whose name differs only in
// case.
TEST(XiResResourceListTest, ARefusedEntryLeavesTheListedOneWhole) {
  XiResResourceList list;
  ResourceEntry& entry = list.Stage(false);
  entry.name = XiString("Form");
  entry.comment = XiString("first");
  ASSERT_TRUE(list.ListStaged(true));
  ResourceEntry& again = list.Stage(false);
  again.name = XiString("FORM");
  again.comment = XiString("second");
  EXPECT_FALSE(list.ListStaged(true));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0).comment.Compare(XiString("first"), 0), 0);
  EXPECT_EQ(list.IndexOf(XiString("form")), 0);
}

TEST(XiResResourceListTest, ManyEntriesAreAllFoundByName) {
  XiResResourceList list;
  for (int32_t i = 0; i < 10000; ++i)
    list.Append(Entry(("Res" + std::to_string(i)).c_str()));
  // Steps of 997 probe eleven names from Res0 to Res9970, in another case than they were added.
  for (int32_t i = 0; i < 10000; i += 997)
    EXPECT_EQ(list.IndexOf(XiString(("RES" + std::to_string(i)).c_str())), i);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Clearing must empty the index too; a name left in it would point at an entry that no longer
  // exists.
  EXPECT_EQ(list.IndexOf(XiString("Res0")), -1);
}

} // namespace
