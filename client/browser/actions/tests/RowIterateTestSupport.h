// The fixture of the iterating actions that show each element in a named row:
// the browser actions registered over the list fixture's shop, a table "Towns"
// beside Customers, the row "Pick" over a table in the window's context, the
// action made from its element and bound in the window, a body that deletes
// the record in Pick, and the ids stored in Customers.
#pragma once

#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "database/model/tests/DbTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace rowiteratetest {

class RowIterateTest : public listtest::ListTest {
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
  XiBrInterfaceImp& Itf() const { return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()); }
  //! Five customers, Ada to Emmy with the ids 1 to 5.
  void InsertCustomers() {
    const char* names[] = {"Ada", "Blaise", "Carl", "Dora", "Emmy"};
    for (int32_t id = 1; id <= 5; ++id)
      Insert(id, names[id - 1], "Town");
  }
  //! The row "Pick" over the table, known in the window's context.
  void DeclarePick(XiDbTableImp& table) {
    pick_ = XiDbRowGroup(new XiDbRowGroupImp(table));
    pick_->RenameMainRow(XiString("Pick"));
    pick_->SaveOriginalValues();
    Itf().GetContext().DeclareVariable(pick_, XiDbView(), nullptr, XiError(), XiResAction());
  }
  //! The action of the element, made and bound in the window.
  XiResAction MakeBound(const XiResNode& element) {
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

} // namespace rowiteratetest
