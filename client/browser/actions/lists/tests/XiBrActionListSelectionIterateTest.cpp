// ListSelectionIterate over a list of the shop's customers that keeps its
// selection in a table: the body runs once for every selected row, shown in
// the named row "Pick" with its values saved, so that DatabaseDelete in the
// body deletes that record; the run is one transaction that an abort takes
// back. A list without a selection table and a row of another table are
// reported when the action is bound, and a run then finds nothing to do.
#include "client/browser/actions/lists/XiBrActionListSelectionIterate.h"
#include "client/browser/actions/tests/RowIterateTestSupport.h"

namespace XiBrActionListSelectionIterateTest {

namespace {

using Iterate = XiBrActionListSelectionIterateImp;

class ListSelectionIterateTest : public rowiteratetest::RowIterateTest {
protected:
  //! Five customers in a list that keeps its selection in a table (or not), the row "Pick" over the table.
  void OpenList(bool inTable, XiDbTableImp* pickTable = nullptr) {
    InsertCustomers();
    Open(std::string(inTable ? "SelectionInTable( True ) " : "") +
         "Table( Shop.Customers ) Column { Value( Customers.Name ) }");
    ASSERT_EQ(Reported(), "");
    DeclarePick(pickTable ? *pickTable : *customers_);
  }
  //! The rows clicked with the add flag: they join the selection.
  void Select(std::initializer_list<int32_t> rows) {
    for (const int32_t row : rows)
      (void)List().SelectRow(row, XiRowClick{true, false, true, false});
  }
  //! ListSelectionIterate over the list 20 with the row "Pick" and the body, made and bound in the window.
  XiResAction Loop(std::vector<XiResNode> body) {
    return MakeBound(defs_.Composite(
        Iterate::kId, {defs_.Short(XiBrListArgument::kListId, 20), defs_.Name(Iterate::kRowId, "Pick"),
                       defs_.Composite(Iterate::kBodyId, body)}));
  }
};

TEST_F(ListSelectionIterateTest, TheBodyRunsOncePerSelectedRowAndWritesIt) {
  OpenList(true);
  Select({1, 3});
  const XiResAction loop = Loop(Remove());
  ASSERT_TRUE(loop);
  EXPECT_EQ(Reported(), "");
  EXPECT_FALSE(static_cast<Iterate&>(*loop).ShowsProgress());
  EXPECT_EQ(RunLoop(loop), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 3, 5})) << "each selected record was deleted in its turn";
  EXPECT_FALSE(shop_->IsInTransaction(false)) << "the run's transaction ended";
}

TEST_F(ListSelectionIterateTest, AnAbortTakesTheRunsWritesBack) {
  OpenList(true);
  Select({0, 1});
  std::vector<XiResNode> body = Remove();
  body.push_back(Status(XiResActionStatus::Abort));
  EXPECT_EQ(RunLoop(Loop(body)).first, XiResActionStatus::Abort);
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(shop_->IsInTransaction(false));
}

TEST_F(ListSelectionIterateTest, AnEmptySelectionRunsNothingAndGivesTrue) {
  OpenList(true);
  EXPECT_EQ(RunLoop(Loop(Remove())), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(ListSelectionIterateTest, AListWithoutASelectionTableIsReportedAndRunsNothing) {
  OpenList(false);
  const XiResAction loop = Loop(Remove());
  ASSERT_TRUE(loop);
  EXPECT_NE(Reported().find("3095"), std::string::npos) << Reported();
  EXPECT_EQ(RunLoop(loop), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(ListSelectionIterateTest, ARowOfAnotherTableIsReported) {
  OpenList(true, towns_.Get());
  (void)Loop(Remove());
  EXPECT_NE(Reported().find("3096"), std::string::npos) << Reported();
}

TEST_F(ListSelectionIterateTest, ACopyIsUnboundUntilItsOwnBind) {
  OpenList(true);
  Select({4});
  const XiResAction loop = Loop(Remove());
  const XiResAction copy = loop->Clone();
  EXPECT_EQ(static_cast<Iterate&>(*copy).GetList(), nullptr);
  copy->Bind(Itf().GetContext());
  EXPECT_EQ(static_cast<Iterate&>(*copy).GetList(), &List());
  EXPECT_EQ(RunLoop(copy), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 2, 3, 4}));
}

} // namespace

} // namespace XiBrActionListSelectionIterateTest
