// DropRecordsIterate over the records of the current drop (two customers
// dragged and accepted for the shop's Customers): the body runs once for each,
// shown in the named row "Pick" with its values saved, so that DatabaseDelete
// in the body deletes that record; the run is one transaction that an abort
// takes back. Without a drop, or with a row of another table, the run does
// nothing and the refusal is kept for the script.
#include "client/browser/actions/database/XiBrActionDropRecordsIterate.h"
#include "client/browser/actions/tests/RowIterateTestSupport.h"
#include "client/browser/controls/XiBrDragRows.h"

namespace XiBrActionDropRecordsIterateTest {

namespace {

using Iterate = XiBrActionDropRecordsIterateImp;

class DropRecordsIterateTest : public rowiteratetest::RowIterateTest {
protected:
  void SetUp() override {
    RowIterateTest::SetUp();
    SetLastScriptError(XiError(new XiErrorImp()));
    InsertCustomers();
    Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  }
  void TearDown() override {
    XiBrDropInfoImp::ClearCurrentDrop();
    SetLastScriptError(XiError());
    RowIterateTest::TearDown();
  }
  //! The customers of the ids dragged and accepted for Customers: the current drop.
  void Drop(std::initializer_list<int32_t> ids) {
    XiBrDragRowSet set{XiDbTable(customers_.Get())};
    for (const int32_t id : ids) {
      const XiDbRow key = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(""), dbtest::Text("")});
      const XiDbRow row = XiDbRowImp::MakeForTable(*customers_);
      ASSERT_TRUE(customers_->ReadByKey(*customers_->IndexAt(0), *key, *row, false));
      set.AddRow(*row);
    }
    std::vector<uint8_t> container;
    XiString text;
    ASSERT_TRUE(set.MakeMessage(XiError(new XiErrorImp()), container, text));
    const std::vector<uint8_t> message = XiBrFrameDragData(container);
    XiBrDropInfoImp::SetCurrentDrop(XiDbTable(customers_.Get()), message);
  }
  //! DropRecordsIterate with the row "Pick" and the body, made and bound in the window.
  XiResAction Loop(std::vector<XiResNode> body) {
    return MakeBound(
        defs_.Composite(Iterate::kId, {defs_.Name(Iterate::kRowId, "Pick"), defs_.Composite(Iterate::kBodyId, body)}));
  }
  //! The code the script's last error holds; 0 for none.
  static int32_t LastCode() {
    const XiError last = GetLastScriptError();
    return last && last->HasError() ? last->GetCode() : 0;
  }
  static std::string LastMessage() {
    const XiError last = GetLastScriptError();
    return last && last->HasError() ? last->GetMessage().GetText() : "";
  }
};

TEST_F(DropRecordsIterateTest, TheBodyRunsOncePerDroppedRecordAndWritesIt) {
  DeclarePick(*customers_);
  Drop({2, 4});
  const XiResAction loop = Loop(Remove());
  ASSERT_TRUE(loop);
  EXPECT_EQ(Reported(), "");
  EXPECT_FALSE(static_cast<Iterate&>(*loop).ShowsProgress());
  EXPECT_EQ(RunLoop(loop), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 3, 5})) << "each dropped record was deleted in its turn";
  EXPECT_FALSE(shop_->IsInTransaction(false)) << "the run's transaction ended";
  EXPECT_EQ(LastCode(), 0);
}

TEST_F(DropRecordsIterateTest, AnAbortTakesTheRunsWritesBack) {
  DeclarePick(*customers_);
  Drop({1, 2});
  std::vector<XiResNode> body = Remove();
  body.push_back(Status(XiResActionStatus::Abort));
  EXPECT_EQ(RunLoop(Loop(body)).first, XiResActionStatus::Abort);
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(shop_->IsInTransaction(false));
}

struct RefusalCase {
  const char* name;
  bool drop;
  bool otherTable;
  int32_t message;
};

class DropRecordsRefusalTest : public DropRecordsIterateTest, public ::testing::WithParamInterface<RefusalCase> {};

const RefusalCase kRefusalCases[] = {
    {"WithoutADrop", false, false, Iterate::kMsgNoDrop},
    {"ARowOfAnotherTable", true, true, Iterate::kMsgOtherTable},
};

TEST_P(DropRecordsRefusalTest, RunsNothingAndKeepsTheRefusalForTheScript) {
  DeclarePick(GetParam().otherTable ? *towns_ : *customers_);
  if (GetParam().drop)
    Drop({1});
  const XiResAction loop = Loop(Remove());
  ASSERT_TRUE(loop);
  (void)RunLoop(loop);
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(LastCode(), 106);
  XiString text;
  EXPECT_EQ(LastMessage(), GetString(text, GetParam().message, "Towns", "Customers").GetText());
  EXPECT_FALSE(shop_->IsInTransaction(false));
}

INSTANTIATE_TEST_SUITE_P(Drops, DropRecordsRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DropRecordsIterateTest, ACopyIsUnboundUntilItsOwnBindAndRunsAlike) {
  DeclarePick(*customers_);
  Drop({5});
  const XiResAction copy = Loop(Remove())->Clone();
  EXPECT_FALSE(static_cast<Iterate&>(*copy).GetRow().GetRowSource());
  copy->Bind(Itf().GetContext());
  EXPECT_EQ(RunLoop(copy), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 2, 3, 4}));
}

} // namespace

} // namespace XiBrActionDropRecordsIterateTest
