// Search access rows: read from their definitions through a foreign key or
// field pairs, with the link as script text, as the two sides of an IN
// subquery and as positions.
#include "database/access/XiDbSearchAccessRow.h"

#include "database/access/tests/DbAccessSupport.h"
#include "database/model/XiDbContext.h"
#include "database/views/tests/DbViewSupport.h"

#include <gtest/gtest.h>

namespace {

using dbtest::Definitions;
using dbtest::Entries;
using dbviewtest::CountingTable;

// Every test starts from one master row, Ord over Orders, and reads its search row from a
// definition composed in the test; what the reading reports gathers in sink.
class XiDbSearchAccessRowTest : public ::testing::Test {
protected:
  XiDbSearchAccessRowTest() {
    EXPECT_TRUE(database->AddTable(XiDbTable(orders.Get())));
    EXPECT_TRUE(database->AddTable(XiDbTable(lines.Get())));
    context->AddDatabase(*database);
    XiDbForeignKey key(new XiDbForeignKeyImp("Order", nullptr));
    key->SetOwningTable(lines.Get());
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(lines->FindField("OrderId"), false)));
    key->SetReferencedTable(orders.Get());
    EXPECT_TRUE(lines->AddForeignKey(key));
  }
  // The children are read in the order given, so a test decides whether the table (2033) is known
  // when a key or field pair arrives. The group's first row, Ord, becomes the master.
  XiHandle<XiDbSearchAccessRowImp> Read(std::vector<XiResNode> children) {
    const XiResource reader = defs.ReaderOn(defs.Composite(2200, children), XiError(sink.Get()));
    return XiHandle<XiDbSearchAccessRowImp>(new XiDbSearchAccessRowImp(group->AccessRowAt(0), *reader, context.Get()));
  }
  XiResNode Pair(const char* own, const char* master) {
    return defs.Composite(2203, {defs.Name(2201, own), defs.Name(2202, master)});
  }

  dbtest::MessageTexts texts;
  Definitions defs;
  XiErrorGroup sink = dbtest::NewGroup();
  // Declaration order is construction order: both tables take the database's pointer and the group
  // takes Orders, so each must stand below what it uses.
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiDbContext context{new XiDbContextImp()};
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Code", "Nr"}, 1, database.Get())};
  XiHandle<CountingTable> lines{new CountingTable("Lines", {"LineId", "OrderId", "Code", "Nr"}, 1, database.Get())};
  XiDbRowGroup group{new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp("Ord", orders.Get())))};
};

TEST_F(XiDbSearchAccessRowTest, AForeignKeyPairsItsFieldsWithTheReferencedTablesIndex) {
  // The key was registered as "Order" and is found as "order", so the lookup ignores case.
  const auto row = Read({defs.Name(2033, "Lines"), defs.Name(2011, "Lin"), defs.Name(2042, "order")});
  EXPECT_EQ(row->GetTable(), lines.Get());
  EXPECT_STREQ(row->GetName().GetText(), "Lin");
  ASSERT_TRUE(row->GetForeignKey());
  ASSERT_EQ(row->OwnFieldCount(), 1);
  // Nothing in the definition or the key names Id; the key lists only OrderId, and its partner
  // comes from the referenced table.
  EXPECT_STREQ(row->MasterFieldAt(0)->GetName().GetText(), "Id");
  EXPECT_TRUE(row->IsSearchRow());
  EXPECT_EQ(row->GetMaster().Get(), group->AccessRowAt(0).Get());
  // Reading gives the row its master but does not enter it among the master's dependents.
  EXPECT_FALSE(group->AccessRowAt(0)->ContainsDependent(row.Get()));
  EXPECT_STREQ(row->GetRestrictionText().GetText(), "Ord.Id == Lin.OrderId");
  EXPECT_STREQ(row->GetSearchText().GetText(), "\"OrderId\""); // one field: no row value
  EXPECT_STREQ(row->GetSearchConditionText().GetText(), "\"Ord\".\"Id\"");
  // The table cannot take searches: reported, and kept.
  const std::vector<std::string> lines = Entries(sink);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 13), "101: 2173 Lin");
}

TEST_F(XiDbSearchAccessRowTest, AQuoteCharacterInsideAFieldNameIsDoubled) {
  XiHandle<CountingTable> quoted{new CountingTable("Notes", {"NoteId", "Co\"de; x"}, 1, database.Get())};
  ASSERT_TRUE(database->AddTable(XiDbTable(quoted.Get())));
  const auto row = Read({defs.Name(2033, "Notes"), Pair("Co\"de; x", "Code")});
  // Without the doubling, the quote after Co would end the identifier early and leave de; x
  // outside it as SQL text.
  EXPECT_STREQ(row->GetSearchText().GetText(), "\"Co\"\"de; x\"");
  EXPECT_STREQ(row->GetSearchConditionText().GetText(), "\"Ord\".\"Code\"");
}

TEST_F(XiDbSearchAccessRowTest, SeveralFieldsCompareAsARowValue) {
  const auto row = Read({defs.Name(2033, "Lines"), Pair("Code", "Code"), Pair("Nr", "Nr")});
  // No 2011 is given here, so the row takes its table's name.
  EXPECT_STREQ(row->GetName().GetText(), "Lines");
  EXPECT_STREQ(row->GetRestrictionText().GetText(), "Ord.Code == Lines.Code && Ord.Nr == Lines.Nr");
  // Field by field, so that ('1', '23') never equals ('12', '3').
  EXPECT_STREQ(row->GetSearchText().GetText(), "\"Code\", \"Nr\"");
  // Only the master's side gets parentheses, as in ("Ord"."Code", "Ord"."Nr") IN (SELECT "Code",
  // "Nr" ...); the subquery's select list stays bare.
  EXPECT_STREQ(row->GetSearchConditionText().GetText(), "(\"Ord\".\"Code\", \"Ord\".\"Nr\")");
  XiTypedArray<XiDbArrayPosition> masterPositions(10);
  XiTypedArray<XiDbArrayPosition> ownPositions(10);
  // The numbers 0 and 2 are the row indexes written into the master's and the row's own positions.
  // Slot 1 of both arrays is the Nr pair: column 2 in Orders (Id, Code, Nr) but column 3 in Lines
  // (LineId, OrderId, Code, Nr).
  row->CollectSearchPositions(0, masterPositions, 2, ownPositions);
  ASSERT_EQ(masterPositions.Count(), 2);
  EXPECT_EQ((*masterPositions.SlotAt(1))->GetColumnIndex(), 2);
  ASSERT_EQ(ownPositions.Count(), 2);
  EXPECT_EQ((*ownPositions.SlotAt(0))->GetRowIndex(), 2);
  EXPECT_EQ((*ownPositions.SlotAt(1))->GetColumnIndex(), 3);
}

TEST_F(XiDbSearchAccessRowTest, UnknownNamesAreReportedAndThePairsStopAtTheShorterList) {
  const auto row = Read({defs.Name(2042, "Order"), defs.Name(2033, "Nowhere"), defs.Name(2033, "Lines"),
                         Pair("Code", "Code"), Pair("Cod", "Nr"), defs.Long(2300, 1)});
  EXPECT_FALSE(row->GetForeignKey()); // 2042 before the table is skipped
  // Lines has no field Cod, so the second pair adds nothing on the own side while its master field
  // Nr is still added. That leaves 1 against 2, and only index 0 has both halves to compare.
  EXPECT_EQ(row->OwnFieldCount(), 1);
  EXPECT_EQ(row->MasterFieldCount(), 2);
  EXPECT_STREQ(row->GetRestrictionText().GetText(), "Ord.Code == Lines.Code");
  std::vector<std::string> codes;
  for (const std::string& line : Entries(sink))
    codes.push_back(line.substr(0, 8));
  // Eight characters keep just three digits of a four-digit code, so 2173 shows as 217. The
  // skipped 2042 leaves no entry of its own.
  EXPECT_EQ(codes, (std::vector<std::string>{"101: 602", "101: 217", "101: 602", "101: 618"}));
}

TEST_F(XiDbSearchAccessRowTest, ACopyKeepsThePairsAndFollowsTheNewMaster) {
  const auto row = Read({defs.Name(2033, "Lines"), defs.Name(2042, "Order")});
  // The row has to belong to the group, since copying the group is what copies the row and gives
  // it its new master.
  ASSERT_TRUE(group->AddAccessRow(XiDbAccessRow(row.Get()), XiError()));
  const XiDbRowGroup copy(new XiDbRowGroupImp(*group));
  ASSERT_EQ(copy->AccessRowCount(), 2);
  auto& copied = static_cast<XiDbSearchAccessRowImp&>(*copy->AccessRowAt(1));
  EXPECT_EQ(copied.GetMaster().Get(), copy->AccessRowAt(0).Get());
  // Fields and key are the same objects in both rows; only the master is replaced, by the copied
  // group's own first row.
  EXPECT_EQ(copied.OwnFieldAt(0).Get(), row->OwnFieldAt(0).Get());
  EXPECT_EQ(copied.GetForeignKey().Get(), row->GetForeignKey().Get());
}

} // namespace
