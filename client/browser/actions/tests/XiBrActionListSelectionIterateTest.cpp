// ListSelectionIterate over a list of the shop's customers that keeps its
// selection in a table: the body runs once for every selected row, shown in
// the named row "Pick" with its values saved, so that DatabaseDelete in the
// body deletes that record; the run is one transaction that an abort takes
// back. A list without a selection table and a row of another table are
// reported when the action is bound, and a run then finds nothing to do.
#include "client/browser/actions/XiBrActionListSelectionIterate.h"
#include "client/browser/actions/XiBrActionRecords.h"
#include "client/browser/actions/XiBrActionRegistration.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "database/model/tests/DbTestSupport.h"

namespace XiBrActionListSelectionIterateTest {

namespace {

using listtest::Rows;
using Iterate = XiBrActionListSelectionIterateImp;

class ListSelectionIterateTest : public listtest::ListTest {
protected:
  void SetUp() override {
    listtest::ListTest::SetUp();
    RegisterBrowserActions();
  }
  void AddTables() override {
    towns_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Towns", {{"Id", XiTypeCode::LongInt}});
  }
  void TearDown() override {
    actionReader_.Clear();
    pick_.Clear();
    towns_.Clear();
    SetActionGroupFactory(nullptr);
    ListTest::TearDown();
  }
  //! Five customers in a list that keeps its selection in a table (or not), the row "Pick" over the table.
  void OpenList(bool inTable, XiDbTableImp* pickTable = nullptr) {
    const char* names[] = {"Ada", "Blaise", "Carl", "Dora", "Emmy"};
    for (int32_t id = 1; id <= 5; ++id)
      Insert(id, names[id - 1], "Town");
    Open(std::string(inTable ? "SelectionInTable( True ) " : "") +
         "Table( Shop.Customers ) Column { Value( Customers.Name ) }");
    ASSERT_EQ(Reported(), "");
    pick_ = XiDbRowGroup(new XiDbRowGroupImp(pickTable ? *pickTable : *customers_));
    pick_->RenameMainRow(XiString("Pick"));
    pick_->SaveOriginalValues();
    Itf().GetContext().DeclareVariable(pick_, XiDbView(), nullptr, XiError(), XiResAction());
  }
  XiBrInterfaceImp& Itf() const { return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()); }
  //! The rows clicked with the add flag: they join the selection.
  void Select(std::initializer_list<int32_t> rows) {
    for (const int32_t row : rows)
      (void)List().SelectRow(row, XiRowClick{true, false, true, false});
  }
  //! ListSelectionIterate over the list 20 with the row "Pick" and the body, made and bound in the window.
  XiResAction Loop(std::vector<XiResNode> body) {
    const XiResNode element = defs_.Composite(
        Iterate::kId, {defs_.Short(XiBrListArgument::kListId, 20), defs_.Name(Iterate::kRowId, "Pick"),
                       defs_.Composite(Iterate::kBodyId, body)});
    actionReader_ = defs_.ReaderOn(element, readErrors_);
    const XiResAction action = FindActionMaker(*actionReader_, XiResVariableContext(&Itf().GetContext()));
    if (action)
      action->Bind(Itf().GetContext());
    return action;
  }
  std::vector<XiResNode> Remove() { return {defs_.Name(XiBrActionDatabaseDeleteImp::kId, "Pick")}; }
  XiResNode Status(XiResActionStatus status) {
    XiResNode node = XiResNodeImp::Create(defs_.Def(actiontest::StatusActionImp::kId, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(Long(static_cast<int32_t>(status))));
    return node;
  }
  std::pair<XiResActionStatus, bool> RunLoop(const XiResAction& action) {
    const XiValue result = XiValue::InitFromBool(0);
    const XiResActionStatus status = action->Execute(Itf().GetContext(), result);
    return {status, result.AsBool()};
  }
  //! The ids stored in Customers.
  std::vector<int32_t> StoredIds() const {
    std::vector<int32_t> ids;
    for (const std::string& record : listtest::Records(XiDbTable(customers_.Get())))
      ids.push_back(std::stoi(record));
    return ids;
  }

  dbtest::Definitions defs_;
  XiResource actionReader_;
  XiHandle<XiDbCDM2TableImp> towns_;
  XiDbRowGroup pick_;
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
