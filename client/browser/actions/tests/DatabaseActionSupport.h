// What the tests of the database actions share: the browser's actions
// registered over the application of the application tests, whose context
// database is the shop (a file database, kind 1, in a temporary current
// folder); a window whose context has the current row "Customer" over the
// shop's Customer table, and whose focus may refuse to leave; and action nodes
// built element by element.
#pragma once

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "client/browser/application/tests/ApplicationTestSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbUnresolved.h"
#include "database/model/XiDbTable.h"
#include "core/XiStringTableList.h"
#include "script/actions/XiResActionRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dbactiontest {

//! Catalogue texts of the given messages (others answer empty), for the reports a test checks.
class CatalogueTexts : public XiStringTableBase {
public:
  explicit CatalogueTexts(std::map<int32_t, const char*> texts) : texts_(std::move(texts)) {}
  XiString Lookup(int32_t id) override {
    const auto found = texts_.find(id);
    return found == texts_.end() ? XiString() : XiString(found->second);
  }

private:
  std::map<int32_t, const char*> texts_;
};

inline void InstallTexts(std::map<int32_t, const char*> texts) {
  XiStringTableList::Catalogue().Add(std::make_unique<CatalogueTexts>(std::move(texts)));
}

//! The application tests' fixture used as a part: its set-up and tear-down run from the action
//! test's own.
class ShopSetting : public apptest::ApplicationFixture {
public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  using apptest::ApplicationFixture::AddCustomers;
  using apptest::ApplicationFixture::application;
  using apptest::ApplicationFixture::Customers;
  using apptest::ApplicationFixture::DefineShop;
  using apptest::ApplicationFixture::dir;
  using apptest::ApplicationFixture::Location;
  using apptest::ApplicationFixture::Open;
  using apptest::ApplicationFixture::project;
  using apptest::ApplicationFixture::shown;
  using apptest::ApplicationFixture::sink;
};

//! A window whose focus control lets the focus go, or refuses as the test says; it counts the checks.
class LeaveCheckInterface : public XiBrInterfaceImp {
public:
  bool CheckPendingInput() override {
    ++checks;
    return letsGo;
  }
  bool letsGo = true;
  int32_t checks = 0;
};

class DatabaseActionTest : public bractiontest::BrowserActionTest {
protected:
  void SetUp() override {
    bractiontest::BrowserActionTest::SetUp();
    shop_.Start();
    database_ = shop_.DefineShop("2", true, false);
    focus_ = new LeaveCheckInterface();
    window_ = XiHandle<XiBrInterfaceImp>(focus_);
  }
  void TearDown() override {
    group_.Clear();
    window_.Clear();
    focus_ = nullptr;
    database_.Clear();
    shop_.Stop();
    bractiontest::BrowserActionTest::TearDown();
  }

  //! The shop opened (created when missing) with the customers of the names, and the window's
  //! current row "Customer" over its Customer table.
  void OpenShop(std::vector<const char*> names) {
    ASSERT_TRUE(shop_.Open(database_, XiBrApplication::kOpenOrCreate))
        << database_->GetErrorRef()->GetMessage().GetText();
    if (!names.empty())
      ShopSetting::AddCustomers(*database_, names);
    group_ = XiDbRowGroup(new XiDbRowGroupImp(*Customers()));
    group_->RenameMainRow(XiString("Customer"));
    group_->SaveOriginalValues();
    window_->GetContext().DeclareVariable(group_, XiDbView(), nullptr, XiError(), XiResAction());
  }
  XiDbTable Customers() const { return database_->FindTable(XiString("Customer")); }
  //! "Remote": a placeholder database (kind keyword 3849) over a schema of one table "Note".
  void DefineRemote() {
    if (!FindDatabaseKind(XiBrDatabaseDefinition::kKindUnresolved))
      RegisterUnresolvedDatabaseKind(XiBrDatabaseDefinition::kKindUnresolved);
    dbtest::Definitions& defs = shop_.project->definitions;
    shop_.project->Put("Remote", defs.Composite(3000, {defs.Name(2011, "Remote"), defs.Text(XiDbDatabaseImp::kVersionId, "1"),
                                                      defs.Composite(2033, {defs.Name(2011, "Note"), dbtest::FieldElement(defs, "Id"),
                                                                            dbtest::KeyElement(defs, {"Id"})})}));
    const XiResNode element = defs.Composite(3000, {defs.Name(XiBrDatabaseDefinition::kNameId, "Remote"),
                                                    defs.Keyword(XiBrDatabaseDefinition::kKindId, 3849)});
    const XiResource reader = defs.ReaderOn(element, XiError(shop_.sink.Get()));
    shop_.application.GetContext()->AddDatabaseDefinition(*reader);
  }
  XiDbDatabase Remote() const { return XiBrContextImp::FindDatabase(&window_->GetContext(), XiString("Remote")); }
  std::vector<std::string> StoredNames() const { return ShopSetting::Customers(*database_); }

  XiResNode ExprNode(int32_t id, const XiExpr& expression) {
    XiResNode node = XiResNodeImp::Create(defs_.Def(id, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(expression));
    return node;
  }
  //! The action of the element made in the window's context.
  XiResAction Make(const XiResNode& element) {
    reader_ = defs_.ReaderOn(element, readErrors_);
    return FindActionMaker(*reader_, XiResVariableContext(&window_->GetContext()));
  }
  //! Made and bound in the window.
  XiResAction MakeBound(const XiResNode& element) {
    const XiResAction action = Make(element);
    if (action)
      action->Bind(window_->GetContext());
    return action;
  }
  //! Runs the action in the window; its Boolean result (the result starts as the opposite of
  //! what a refusal gives, so that a missed copy shows).
  bool Run(const XiResAction& action) {
    EXPECT_TRUE(action);
    if (!action)
      return false;
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(window_->GetContext(), result), XiResActionStatus::Normal);
    return result.AsBool();
  }
  //! The value of the column of the current row of Customer.
  XiValue ColumnValue(const char* column) const {
    return group_->GetMainRow()->FindColumn(XiString(column))->GetValue();
  }
  void SetColumn(const char* column, const XiValue& value) {
    (void)group_->GetMainRow()->FindColumn(XiString(column))->GetValue()->CopyFrom(*value);
  }

  ShopSetting shop_;
  dbtest::Definitions defs_;
  XiDbDatabase database_;
  XiHandle<XiBrInterfaceImp> window_;
  LeaveCheckInterface* focus_ = nullptr; //!< the window's own leave check
  XiDbRowGroup group_;
};

} // namespace dbactiontest
