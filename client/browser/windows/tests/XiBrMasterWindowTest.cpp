// Master and detail windows on windows the project serves, opened offscreen:
// a master opens the details its resource lists as soon as it is created,
// closes them with itself and refuses a normal close that a detail refuses,
// hides them while it is minimized, keeps one shown detail in single-detail
// mode, and a detail's close script runs in the detail's own context; a
// Detail action outside a master opens nothing, CloseDetail closes a detail
// by name, and a detail whose master went finds it gone.
#include "client/browser/actions/windows/XiBrActionWindow.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "framework/controls/XiButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrmasterwindowtest {

namespace {

using windowtest::WindowProject;

// The fixture makes its own project the application's main one, serving "Items" as a plain window
// and "Notes" as a master window, so both kinds of resource are opened as details. OpenMaster puts
// the test's master text in under "Orders" and opens it, and RunIn then runs further statements
// against that window.
class XiBrMasterWindowTest : public windowtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Kept as a plain pointer so that tests can add resources later; it is also handed to the
    // application inside a handle and is not deleted here.
    project_ = new WindowProject();
    windowtest::MainProjectSetter::Set(*application_, XiResProject(project_));
    project_->Add("Items", XiBrWindowImp::kElementId, "Window { }");
    project_->Add("Notes", XiBrMasterWindowImp::kElementId, "Window { }");
  }
  void TearDown() override {
    // Windows close first, while the project that served them is still the main one; the base
    // teardown comes last because its setup ran first.
    CloseOpenWindows();
    windowtest::MainProjectSetter::Set(*application_, XiResProject());
    WindowTest::TearDown();
  }
  //! Opens the master of the resource text through a MasterWindow action.
  XiBrMasterWindow OpenMaster(const std::string& text) {
    project_->Add("Orders", XiBrMasterWindowImp::kElementId, text);
    const XiResAction action = ReadStatement("OpenMaster { Name( Orders ) }");
    action->Bind(*application_->GetContext());
    // Starting from false means that a true result can only have been written by the action.
    const XiValue result = XiValue::InitFromBool(0);
    (void)action->Execute(*application_->GetContext(), result);
    browsertest::Pump();
    EXPECT_TRUE(result.AsBool());
    // A failed expectation does not leave the helper: when no window is found, the null pointer
    // passes through the cast and the handle returned is empty.
    XiBrWindowImp* master = OpenWindowNamed("Orders");
    EXPECT_TRUE(master && master->IsKindOf(XiBrMasterWindowImp::StaticClassId()));
    return XiBrMasterWindow(static_cast<XiBrMasterWindowImp*>(master));
  }
  //! Runs the statement in the window's context with a Boolean result; the result.
  bool RunIn(XiBrWindowImp& window, const char* statement) {
    // Binding and running use the same window context, and that context decides which master a
    // Detail statement adds to; a plain window's context gives none.
    const XiResAction action = ReadStatement(statement);
    action->Bind(window.GetContext());
    const XiValue result = XiValue::InitFromBool(0);
    (void)action->Execute(window.GetContext(), result);
    browsertest::Pump();
    return result.AsBool();
  }
  // The cast is unchecked, so the index must be below GetDetailCount() and the window at it must
  // really be a detail window.
  static XiBrDetailWindowImp& DetailOf(const XiBrMasterWindowImp& master, int32_t index) {
    return static_cast<XiBrDetailWindowImp&>(*master.DetailAt(index));
  }

  WindowProject* project_ = nullptr;
};

TEST_F(XiBrMasterWindowTest, TheListedDetailsOpenWithTheMasterAndCloseWithIt) {
  const XiBrMasterWindow master = OpenMaster("Window { DetailWindow { Name( Items ) } DetailWindow { Name( Notes ) } }");
  ASSERT_TRUE(master);
  // Details keep the order of the resource, so "Items" is at 0 and "Notes" at 1.
  ASSERT_EQ(master->GetDetailCount(), 2);
  EXPECT_STREQ(master->DetailAt(0)->GetTitle().GetText(), "Items");
  EXPECT_EQ(DetailOf(*master, 1).GetMaster(), master.Get());
  // The name is looked up without regard to case: "NOTES" finds the window opened as "Notes".
  EXPECT_EQ(master->FindDetail(XiString("NOTES")).Get(), master->DetailAt(1).Get());
  // Handles are taken before the close, because the master's list is empty afterwards and DetailAt
  // could no longer reach the two windows.
  const XiWindow items = master->DetailAt(0);
  const XiWindow notes = master->DetailAt(1);
  ASSERT_TRUE(master->Close(false));
  browsertest::Pump();
  EXPECT_TRUE(items->IsClosed());
  EXPECT_TRUE(notes->IsClosed());
  EXPECT_EQ(master->GetDetailCount(), 0);
}

TEST_F(XiBrMasterWindowTest, ADetailThatRefusesMakesTheMasterRefuseANormalClose) {
  // This takes the place of the "Items" that SetUp added; its close script returns 0, which is how
  // the detail refuses.
  project_->Add("Items", XiBrWindowImp::kElementId, "Window { CloseActions { Return( 0 ) } }");
  const XiBrMasterWindow master = OpenMaster("Window { DetailWindow { Name( Items ) } }");
  ASSERT_EQ(master->GetDetailCount(), 1);
  EXPECT_FALSE(master->Close(false));
  EXPECT_FALSE(master->DetailAt(0)->IsClosed());
  // Held for the check after the forced close, which takes the detail out of the master's reach.
  const XiWindow detail = master->DetailAt(0);
  EXPECT_TRUE(master->Close(true)) << "a forced close takes the details along";
  browsertest::Pump();
  EXPECT_TRUE(detail->IsClosed());
}

TEST_F(XiBrMasterWindowTest, MinimizingHidesTheDetailsAndRestoringShowsThemAgain) {
  const XiBrMasterWindow master = OpenMaster("Window { DetailWindow { Name( Items ) } DetailWindow { Name( Notes ) } }");
  ASSERT_EQ(master->GetDetailCount(), 2);
  master->DetailAt(1)->Show(false); // hidden by a script: shown again on restore
  // The two events differ only in their third number, 1 here and 0 below, while the size stays 300
  // by 200; hiding therefore follows the window's state and not its size.
  XiSizeEvent minimized{300, 200, 1, 0};
  (void)master->OnSize(minimized);
  EXPECT_FALSE(master->DetailAt(0)->IsVisible());
  EXPECT_FALSE(master->DetailAt(1)->IsVisible());
  XiSizeEvent restored{300, 200, 0, 0};
  (void)master->OnSize(restored);
  EXPECT_TRUE(master->DetailAt(0)->IsVisible());
  EXPECT_TRUE(master->DetailAt(1)->IsVisible());
  master->Show(false);
  EXPECT_FALSE(master->DetailAt(0)->IsVisible()) << "the details follow the master's visibility";
}

TEST_F(XiBrMasterWindowTest, InSingleDetailModeASecondDetailClosesTheShownOne) {
  const XiBrMasterWindow master = OpenMaster("Window { SingleDetail( True ) DetailWindow { Name( Items ) } }");
  ASSERT_EQ(master->GetDetailCount(), 1);
  // Keeps the first detail reachable once the master has dropped it for the second one.
  const XiWindow first = master->DetailAt(0);
  EXPECT_TRUE(RunIn(*master, "Detail { Name( Notes ) }"));
  EXPECT_TRUE(first->IsClosed());
  // One detail was open, one opens and the shown one closes, so the count is 1 again.
  ASSERT_EQ(master->GetDetailCount(), 1);
  EXPECT_STREQ(master->DetailAt(0)->GetTitle().GetText(), "Notes");
  // Only a shown detail is closed to make room: with "Notes" hidden, "Items" opens beside it and
  // the count goes from 1 to 2.
  master->DetailAt(0)->Show(false);
  EXPECT_TRUE(RunIn(*master, "Detail { Name( Items ) }"));
  EXPECT_EQ(master->GetDetailCount(), 2) << "a hidden detail stays open";
}

TEST_F(XiBrMasterWindowTest, ADetailsCloseScriptRunsInItsOwnContext) {
  const XiBrMasterWindow master = OpenMaster("Window { }");
  // The script adds to the variable instead of setting it, so a final 1 shows a single run and a
  // second run would give 2.
  EXPECT_TRUE(RunIn(*master, "Detail { Name( Items ) OnClose { Do( Count = Count + 1 ) } }"));
  ASSERT_EQ(master->GetDetailCount(), 1);
  XiBrDetailWindowImp& detail = DetailOf(*master, 0);
  EXPECT_TRUE(detail.GetCloseScript());
  // The reference above owns nothing; this handle keeps the detail alive after its master lets go
  // of it, for the IsDetached() check at the end.
  const XiWindow keep(&detail);
  ASSERT_TRUE(detail.Close(false));
  browsertest::Pump();
  EXPECT_EQ(Number("Count"), 1);
  EXPECT_EQ(master->GetDetailCount(), 0) << "a closed detail leaves its master";
  EXPECT_TRUE(detail.IsDetached());
}

TEST_F(XiBrMasterWindowTest, TheMastersDetailButtonFollowsItsDetailClosedAndOpenedAgain) {
  const XiBrMasterWindow master = OpenMaster(
      "Window { DetailButton { Id( 6 ) Top( 1 ) Left( 1 ) Bottom( 3 ) Right( 10 ) DetailWindow( Items ) } }");
  const XiControl control = master->GetInterface()->FindControl(6);
  // The kind is checked before the unchecked cast to a button below.
  ASSERT_TRUE(control && control->IsKindOf(XiButtonImp::StaticClassId()));
  XiButtonImp& button = static_cast<XiButtonImp&>(*control);
  // The master lists no DetailWindow, so naming "Items" on the button alone opens nothing.
  EXPECT_FALSE(button.IsChecked());
  EXPECT_TRUE(RunIn(*master, "Detail { Name( Items ) }"));
  ASSERT_EQ(master->GetDetailCount(), 1);
  EXPECT_TRUE(button.IsChecked()) << "the open detail checks it";
  const XiWindow detail = master->DetailAt(0);
  // The detail is closed by itself, not through the master, and the button must still hear of it.
  ASSERT_TRUE(detail->Close(false));
  browsertest::Pump();
  EXPECT_FALSE(button.IsChecked()) << "the closed detail unchecks it";
  EXPECT_TRUE(RunIn(*master, "Detail { Name( Items ) }"));
  EXPECT_TRUE(button.IsChecked()) << "opened again, it is checked again";
}

TEST_F(XiBrMasterWindowTest, TheMasterMarksItsOwnDetailButtonsAsItAddsAndRemovesADetail) {
  const XiBrMasterWindow master = OpenMaster(
      "Window { DetailButton { Id( 6 ) Top( 1 ) Left( 1 ) Bottom( 3 ) Right( 10 ) DetailWindow( Items ) } }");
  const XiControl control = master->GetInterface()->FindControl(6);
  ASSERT_TRUE(control && control->IsKindOf(XiButtonImp::StaticClassId()));
  XiButtonImp& button = static_cast<XiButtonImp&>(*control);
  EXPECT_EQ(master->BrInterface().GetDetailButtonCount(), 1) << "the button is one of its interface's";
  ASSERT_TRUE(RunIn(*master, "Detail { Name( Items ) }"));
  ASSERT_EQ(master->GetDetailCount(), 1);
  // This handle keeps the detail alive between leaving the master and being added again.
  const XiWindow detail = master->DetailAt(0);
  ASSERT_TRUE(button.IsChecked());
  // The window stays open: only the master's own marks reach the button.
  master->RemoveDetail(detail.Get());
  EXPECT_FALSE(button.IsChecked()) << "a detail that leaves its master is marked closed there";
  master->AddDetail(detail);
  EXPECT_TRUE(button.IsChecked()) << "and marked open when it is added again";
}

TEST_F(XiBrMasterWindowTest, CloseDetailClosesTheDetailOfTheName) {
  const XiBrMasterWindow master = OpenMaster("Window { DetailWindow { Name( Items ) } DetailWindow { Name( Notes ) } }");
  (void)RunIn(*master, "CloseDetail( items )");
  // The statement says "items" and the window is "Items", so closing by name ignores case as well.
  ASSERT_EQ(master->GetDetailCount(), 1);
  EXPECT_STREQ(master->DetailAt(0)->GetTitle().GetText(), "Notes");
  (void)RunIn(*master, "CloseDetail( Nobody )");
  // A name that no detail has leaves the remaining detail alone.
  EXPECT_EQ(master->GetDetailCount(), 1);
}

TEST_F(XiBrMasterWindowTest, ADetailActionOutsideAMasterOpensNothing) {
  const XiBrWindow plain = OpenWindow("Plain", "Window { }");
  EXPECT_FALSE(RunIn(*plain, "Detail { Name( Items ) }"));
  // A false result alone could hide a window opened on its own, so the open windows are searched
  // too.
  EXPECT_EQ(OpenWindowNamed("Items"), nullptr);
}

TEST_F(XiBrMasterWindowTest, ADetailWhoseMasterWentFindsItGone) {
  const XiBrMasterWindow master = OpenMaster("Window { DetailWindow { Name( Items ) } }");
  ASSERT_EQ(master->GetDetailCount(), 1);
  // Keeps the detail alive past its master, so that it can still be asked for a master and must
  // answer with null, not with a stale pointer.
  const XiHandle<XiBrDetailWindowImp, XiWindow> detail(&DetailOf(*master, 0));
  ASSERT_TRUE(master->Close(true));
  browsertest::Pump();
  EXPECT_EQ(detail->GetMaster(), nullptr);
  EXPECT_TRUE(detail->IsClosed());
}

} // namespace

} // namespace xibrmasterwindowtest
