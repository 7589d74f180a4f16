// DatabaseWriteProtect in open windows on the offscreen host: the fields of
// every open window over the protected database (a field of the window and
// one of a form in it) become read-only at once and writable again when the
// protection is lifted; a run that asks for the state the database already
// has refreshes no control.
#include "client/browser/actions/database/XiBrActionDatabaseRegistry.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "database/model/tests/DbTestSupport.h"
#include "script/tests/ExprTestNodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace XiBrActionWriteProtectRefreshTest {

namespace {

using WriteProtect = XiBrActionDatabaseWriteProtectImp;

constexpr const char* kCustomersWindow =
    "Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) }"
    " Form { Field { Id( 7 ) Value( Customers.City ) } } }";

class XiBrActionWriteProtectRefreshTest : public controlstest::ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterBrowserActions();
  }
  void TearDown() override {
    for (const XiResWindow& other : others_)
      (void)other->Close(true);
    others_.clear();
    SetActionGroupFactory(nullptr);
    ControlsTest::TearDown();
  }
  //! The customers' window opened again; the one before stays open beside it.
  void OpenAnother() {
    if (window)
      others_.push_back(window);
    Open(kCustomersWindow);
  }
  //! Runs DatabaseWriteProtect of the shop with the flag in the window's context.
  void Protect(bool flag) {
    const XiResNode protect = XiResNodeImp::Create(defs_.Def(WriteProtect::kProtectId, XiResKind::Expression), 0, false);
    ASSERT_TRUE(protect->SetExpression(Bool(flag)));
    reader_ = defs_.ReaderOn(defs_.Composite(WriteProtect::kId, {defs_.Name(WriteProtect::kDatabaseId, "Shop"), protect}),
                             readErrors_);
    const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(&Interface().GetContext()));
    ASSERT_TRUE(action);
    action->Bind(Interface().GetContext());
    EXPECT_TRUE(ReadErrors().empty());
    EXPECT_EQ(action->Execute(Interface().GetContext(), XiValue()), XiResActionStatus::Normal);
  }
  static XiBrFieldImp& FieldIn(const XiResWindow& owner, int32_t id) {
    const XiControl control = owner->GetInterface()->FindControl(id);
    EXPECT_TRUE(control && control->IsKindOf(XiBrFieldImp::StaticClassId())) << "no field " << id;
    return static_cast<XiBrFieldImp&>(*control);
  }
  //! Whether each field of every open customers' window is read-only, the first window first.
  std::vector<bool> ReadOnly() {
    std::vector<bool> states;
    std::vector<XiResWindow> all = others_;
    all.push_back(window);
    for (const XiResWindow& owner : all)
      for (const int32_t id : {6, 7})
        states.push_back(FieldIn(owner, id).IsReadOnly());
    return states;
  }

  dbtest::Definitions defs_;
  std::vector<XiResWindow> others_;
};

TEST_F(XiBrActionWriteProtectRefreshTest, EveryFieldOfEveryOpenWindowFollowsTheProtectionAtOnce) {
  Open(kCustomersWindow);
  OpenAnother();
  EXPECT_EQ(ReadOnly(), std::vector<bool>(4, false));
  Protect(true);
  EXPECT_TRUE(shop->IsWriteProtected());
  EXPECT_EQ(ReadOnly(), std::vector<bool>(4, true));
  Protect(false);
  EXPECT_FALSE(shop->IsWriteProtected());
  EXPECT_EQ(ReadOnly(), std::vector<bool>(4, false));
}

TEST_F(XiBrActionWriteProtectRefreshTest, AskingForTheStateTheDatabaseHasRefreshesNoControl) {
  Open(kCustomersWindow);
  shop->SetWriteProtected(true); // behind the windows' back: nothing refreshes them
  Protect(true);
  EXPECT_EQ(ReadOnly(), std::vector<bool>(2, false)) << "the flag did not change, so no field was refreshed";
  Protect(false);
  EXPECT_EQ(ReadOnly(), std::vector<bool>(2, false));
}

} // namespace

} // namespace XiBrActionWriteProtectRefreshTest
