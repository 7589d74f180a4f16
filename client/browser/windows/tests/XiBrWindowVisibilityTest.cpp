// The visibility actions on real windows read from resources and opened
// offscreen: ShowWindow and HideWindow act on the first open window of the
// name only and keep its content, WindowsVisibleSet sets the named windows or
// the running one and changes nothing without a value, AllWindowsCloseExcept
// spares every window of the names and ends with false at the first refusal.
#include "client/browser/actions/windows/XiBrActionVisibility.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrwindowvisibilitytest {

namespace {

class XiBrWindowVisibilityTest : public windowtest::WindowTest {
protected:
  //! The visible flags of the windows opened by the test, in order.
  std::vector<bool> Visible() const {
    std::vector<bool> flags;
    for (const XiBrWindow& window : windows_)
      flags.push_back(window->IsVisible());
    return flags;
  }
  std::vector<bool> Closed() const {
    std::vector<bool> flags;
    for (const XiBrWindow& window : windows_)
      flags.push_back(window->IsClosed());
    return flags;
  }
};

TEST_F(XiBrWindowVisibilityTest, HideAndShowActOnTheFirstWindowOfTheNameAndKeepItsContent) {
  const XiBrWindow first = OpenWindow("Orders", "Window { Field { Id( 6 ) Value( Said ) } }");
  (void)OpenWindow("ORDERS", "Window { }");
  const XiResAction hide(new XiBrActionHideWindowImp(XiString("orders")));
  EXPECT_EQ(hide->Execute(*application_->GetContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Visible(), (std::vector<bool>{false, true}));
  EXPECT_FALSE(first->IsClosed()) << "a hidden window stays open";
  const XiResAction show(new XiBrActionShowWindowImp(XiString("Orders")));
  (void)show->Execute(*application_->GetContext(), XiValue());
  EXPECT_EQ(Visible(), (std::vector<bool>{true, true}));
  EXPECT_TRUE(first->GetInterface()->FindControl(6)) << "its controls are still there";
  const XiResAction nobody(new XiBrActionShowWindowImp(XiString("Clients")));
  EXPECT_EQ(nobody->Execute(*application_->GetContext(), XiValue()), XiResActionStatus::Normal);
}

//! The WindowsVisibleSet statement and the visible flags of the windows Orders, Items and the running one after it.
struct VisibleCase {
  const char* name;
  const char* statement;
  std::vector<bool> visible;
};

const VisibleCase kVisibleCases[] = {
    {"NamedWindowsAreHidden", "WindowsVisibleSet { Visible( 0 ) Window( Orders ) Window( items ) }", {false, false, true}},
    {"WithoutNamesTheRunningWindow", "WindowsVisibleSet { Visible( 0 ) }", {true, true, false}},
    {"AnUnknownNameIsSkipped", "WindowsVisibleSet { Visible( 0 ) Window( Clients ) Window( Items ) }", {true, false, true}},
    {"NoValueChangesNothing", "WindowsVisibleSet { Window( Orders ) }", {true, true, true}},
};

class XiBrWindowsVisibleSetTest : public XiBrWindowVisibilityTest, public ::testing::WithParamInterface<VisibleCase> {};

TEST_P(XiBrWindowsVisibleSetTest, TheNamedWindowsOrTheRunningOneTakeTheVisibility) {
  const VisibleCase& test = GetParam();
  (void)OpenWindow("Orders", "Window { }");
  (void)OpenWindow("Items", "Window { }");
  const XiBrWindow running = OpenWindow("Running", "Window { }");
  const XiResAction action = ReadStatement(test.statement);
  ASSERT_TRUE(action);
  action->Bind(running->GetContext());
  EXPECT_EQ(action->Execute(running->GetContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Visible(), test.visible);
  EXPECT_TRUE(ReadErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Statements, XiBrWindowsVisibleSetTest, ::testing::ValuesIn(kVisibleCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! The windows open (a name, whether it refuses to close), the names spared, the answer and what is closed after.
struct ExceptCase {
  const char* name;
  std::vector<std::pair<std::string, bool>> open;
  const char* statement;
  bool closedAll;
  std::vector<bool> closed;
};

const ExceptCase kExceptCases[] = {
    {"WithoutNamesEveryWindowCloses", {{"Orders", false}, {"Items", false}}, "AllWindowsCloseExcept { }", true,
     {true, true}},
    {"EveryWindowOfANameIsSpared", {{"Orders", false}, {"Items", false}, {"orders", false}},
     "AllWindowsCloseExcept { Name( \"Orders\" ) }", true, {false, true, false}},
    {"SeveralNames", {{"Orders", false}, {"Items", false}, {"Stock", false}},
     "AllWindowsCloseExcept { Name( \"Stock\" ) Name( \"Items\" ) }", true, {true, false, false}},
    {"ARefusalStopsTheRest", {{"Orders", false}, {"Items", true}, {"Stock", false}}, "AllWindowsCloseExcept { }", false,
     {true, false, false}},
};

class XiBrAllWindowsCloseExceptTest : public XiBrWindowVisibilityTest,
                                      public ::testing::WithParamInterface<ExceptCase> {};

TEST_P(XiBrAllWindowsCloseExceptTest, EveryOtherWindowIsAskedToCloseInChainOrder) {
  const ExceptCase& test = GetParam();
  for (const auto& [name, refuses] : test.open)
    (void)OpenWindow(name, refuses ? "Window { CloseActions { Return( 0 ) } }" : "Window { }");
  const XiResAction action = ReadStatement(test.statement);
  ASSERT_TRUE(action);
  action->Bind(*application_->GetContext());
  const XiValue result = XiValue::InitFromBool(test.closedAll ? 0 : 1);
  EXPECT_EQ(action->Execute(*application_->GetContext(), result), XiResActionStatus::Normal);
  browsertest::Pump();
  EXPECT_EQ(result.AsBool(), test.closedAll);
  EXPECT_EQ(Closed(), test.closed);
}

INSTANTIATE_TEST_SUITE_P(Statements, XiBrAllWindowsCloseExceptTest, ::testing::ValuesIn(kExceptCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace xibrwindowvisibilitytest
