// The browser's master-detail processing in a running application offscreen:
// the rule made through the integrity registry under 2127 shows its walk in a
// progress window with "Cancel" titled as the rule says, and an order's change
// updates its lines through it.
#include "client/browser/XiBrIntegrityProcess.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "client/browser/XiBrProgressBar.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/tests/DbTestSupport.h"
#include "script/XiResExprParser.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrIntegrityProcessTest {

namespace {

using namespace dbtest;

// Keeps two memory tables, Orders and Lines, in one database for the tests. The integrity makers
// are cleared both before and after each test, so only the kind registered in SetUp can be made
// here and it doesn't carry over into later tests.
class XiBrIntegrityProcessTest : public controlactiontest::ControlActionTest {
protected:
  void SetUp() override {
    ControlActionTest::SetUp();
    XiResExprParserImp::InstallAsNameResolver();
    ClearIntegrityMakers();
    XiBrIntegrityProcessImp::Register();
    orders = Table("Orders", {"Id", "Total"});
    lines = Table("Lines", {"Id", "OrderId", "Amount"});
  }
  // A test may end with its transaction still open, on success or at a failed assertion, so the
  // rollback is made here and its result ignored. The tables were built on the plain database
  // pointer, so their handles go before the database's.
  void TearDown() override {
    if (database->IsInTransaction(false))
      (void)database->RollbackTransaction();
    lines.Clear();
    orders.Clear();
    database.Clear();
    ClearIntegrityMakers();
    ControlActionTest::TearDown();
  }
  // The first field becomes the primary key, so the list must not be empty. The order of the
  // fields fixes the column positions that Put and Amounts rely on.
  XiDbTable Table(const char* name, std::vector<const char*> fields) {
    const XiDbTable table(new XiDbMemoryTableImp(name, database.Get()));
    for (const char* field : fields)
      EXPECT_TRUE(table->AddField(Field(field), true));
    EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {fields.front()})));
    EXPECT_TRUE(database->AddTable(table));
    table->SetErrorObject(XiError(new XiErrorImp()));
    return table;
  }
  XiResNode Expression(int32_t id, const XiExpr& expression) {
    XiResNode node = XiResNodeImp::Create(defs.Def(id, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(expression));
    return node;
  }
  static XiExpr Name(const char* name) { return XiExprFactory::MakeIdentifier(name); }
  // Values go in by column position: {10, 1, 3} for Lines gives Id 10, OrderId 1 and Amount 3.
  // There must be no more values than the table has columns.
  bool Put(XiDbTableImp& table, std::vector<int32_t> values) {
    const XiDbRow row = XiDbRowImp::MakeForTable(table);
    for (size_t index = 0; index < values.size(); ++index)
      (void)row->ColumnAt(static_cast<int32_t>(index))->GetValue().CopyFrom(XiValue::InitFromLong(values[index]));
    return table.InsertRow(*row, true);
  }
  // Walks Lines through a range with an empty expression and joins the third column, Amount, with
  // spaces, so amounts 3 and 4 read "3 4". A table without rows gives an empty string.
  std::string Amounts() {
    const XiDbRowGroup group(new XiDbRowGroupImp(*lines));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = lines->MakeRange(*arguments);
    std::string text;
    const XiDbRow row = XiDbRowImp::MakeForTable(*lines);
    for (bool found = range->First(*row); found; found = range->Next(*row))
      text += (text.empty() ? "" : " ") + std::to_string(row->ColumnAt(2)->GetValue().AsLong());
    return text;
  }

  Definitions defs;
  XiErrorGroup sink = NewGroup();
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiDbTable orders;
  XiDbTable lines;
};

TEST_F(XiBrIntegrityProcessTest, OrderChangeUpdatesItsLinesUnderAProgressWindow) {
  // The rule joins Lines to Orders by OrderId and names Orders.Total as the new value of Amount.
  // The last text is the one the progress window must show as its title.
  const XiResNode element = defs.Composite(
      XiBrIntegrityProcessImp::kId,
      {defs.Name(2033, "Lines"), Expression(2076, Name("Lines.OrderId").MakeEqual(Name("Orders.Id"))),
       defs.Composite(2114, {defs.Name(2026, "Amount"), Expression(2102, Name("Orders.Total"))}),
       defs.Text(2125, "Updating lines")});
  const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
  ASSERT_TRUE(orders->ReadProperty(*reader, nullptr));
  EXPECT_EQ(sink->EntryCount(), 0);
  // The kind is asserted first because the static_cast below is valid only for this class.
  ASSERT_TRUE(orders->GetIntegrityCheck()->IsKindOf(XiBrIntegrityProcessImp::StaticClassId()));
  auto& rule = static_cast<XiBrIntegrityProcessImp&>(*orders->GetIntegrityCheck());
  const std::unique_ptr<XiDbProgressBarImp> progress = rule.MakeProgress();
  auto* window = dynamic_cast<XiBrProgressBarImp*>(progress.get());
  ASSERT_TRUE(window);
  EXPECT_STREQ(window->GetTitle().GetText(), "Updating lines");
  EXPECT_FALSE(window->IsCancelled());

  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Put(*orders, {1, 0}));
  ASSERT_TRUE(Put(*lines, {10, 1, 3}));
  ASSERT_TRUE(Put(*lines, {11, 1, 4}));
  // The row before the change repeats the stored order, Id 1 and Total 0. The copy differs only in
  // Total, 9, so both lines of order 1, with amounts 3 and 4, must end at 9.
  const XiDbRow before = XiDbRowImp::MakeForTable(*orders);
  (void)before->ColumnAt(0)->GetValue().CopyFrom(XiValue::InitFromLong(1));
  (void)before->ColumnAt(1)->GetValue().CopyFrom(XiValue::InitFromLong(0));
  const XiDbRow after = XiDbRowImp::MakeCopyWithValues(*before);
  (void)after->ColumnAt(1)->GetValue().CopyFrom(XiValue::InitFromLong(9));
  ASSERT_TRUE(orders->UpdateRow(*before, *after));
  EXPECT_EQ(Amounts(), "9 9");
}

} // namespace

} // namespace XiBrIntegrityProcessTest
