// The refresh over the open windows, on a started offscreen host: a browser
// window's interface applies the changes only when its context or the
// application's changed, and the operations posted to it run with every
// refresh; a window that is no browser window, or one that closed, is passed
// over.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"

#include "client/browser/tests/BrowserApplicationSuite.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "script/tests/ActionTestSupport.h"

#include <string>

#include <gtest/gtest.h>

namespace xibrapplicationwindowrefreshtest {

namespace {

using browsertest::Pump;

//! A browser interface that counts the change lists it is handed.
class CountingInterface : public XiBrInterfaceImp {
public:
  void Refresh(const XiVariableList& changes) override {
    ++applied;
    XiBrInterfaceImp::Refresh(changes);
  }
  int applied = 0;
};

class XiBrApplicationWindowRefreshTest : public browsertest::BrowserApplicationSuite {
protected:
  void TearDown() override {
    for (const XiHandle<XiWindowImp>& window : {browser_, plain_}) {
      if (window && !window->IsClosed())
        (void)window->Close(true);
    }
    Pump();
  }
  static XiHandle<XiWindowImp> Open(const XiHandle<XiInterfaceImp>& itf) {
    itf->SetTitle(XiString("refreshed"));
    XiHandle<XiWindowImp> window(new XiWindowImp(itf));
    EXPECT_TRUE(window->Create());
    Pump();
    EXPECT_TRUE(window->IsCreated());
    return window;
  }

  XiHandle<CountingInterface> counting_{new CountingInterface()};
  XiHandle<XiWindowImp> browser_ = Open(XiHandle<XiInterfaceImp>(counting_.Get()));
  XiHandle<XiWindowImp> plain_ = Open(XiHandle<XiInterfaceImp>(new XiInterfaceImp(1)));
};

TEST_F(XiBrApplicationWindowRefreshTest, AnUnchangedWindowAppliesNothingAndItsPostedOperationsRun) {
  application_->Refresh(); // the contexts take their first look
  const int before = counting_->applied;
  int browserRuns = 0;
  int plainRuns = 0;
  counting_->PostOperation(XiOperation(new browsertest::CountedOperation(&browserRuns)));
  plain_->GetInterface()->PostOperation(XiOperation(new browsertest::CountedOperation(&plainRuns)));
  application_->Refresh();
  EXPECT_EQ(counting_->applied, before);
  EXPECT_EQ(browserRuns, 1);
  EXPECT_EQ(plainRuns, 0) << "a window that is no browser window is left to its own events";
  application_->Refresh();
  EXPECT_EQ(browserRuns, 1) << "an operation runs once";
}

TEST_F(XiBrApplicationWindowRefreshTest, AClosedWindowIsPassedOver) {
  int runs = 0;
  counting_->PostOperation(XiOperation(new browsertest::CountedOperation(&runs)));
  ASSERT_TRUE(browser_->Close(true));
  Pump();
  const int before = counting_->applied;
  application_->Refresh();
  EXPECT_EQ(counting_->applied, before);
  EXPECT_EQ(runs, 0);
}

//! Where a variable lives, whether it changes before the refresh, and whether the window then applies a list.
struct ChangeCase {
  const char* name;
  bool inWindow;
  bool changes;
  int applied;
};

const ChangeCase kChangeCases[] = {
    {"AWindowVariableThatChangedIsApplied", true, true, 1},
    {"AnApplicationVariableThatChangedIsApplied", false, true, 1},
    {"AnUnchangedWindowVariableAppliesNothing", true, false, 0},
    {"AnUnchangedApplicationVariableAppliesNothing", false, false, 0},
};

class XiBrApplicationWindowChangeTest : public XiBrApplicationWindowRefreshTest,
                                        public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(XiBrApplicationWindowChangeTest, TheWindowAppliesTheChangesOfItsContextOrTheApplications) {
  const ChangeCase& test = GetParam();
  // Named after the case: the application's context lives for the whole suite.
  auto* variable = new actiontest::TestVariable(test.name, TypeOfCode(XiTypeCode::LongInt));
  variable->SetValue(XiValue::InitFromLong(1));
  XiBrContextImp& context = test.inWindow ? counting_->GetContext() : *application_->GetContext();
  ASSERT_TRUE(context.AddVariable(XiResVariable(variable)));
  application_->Refresh(); // the contexts take their first look
  const int before = counting_->applied;
  if (test.changes)
    variable->SetValue(XiValue::InitFromLong(2));
  application_->Refresh();
  EXPECT_EQ(counting_->applied - before, test.applied);
}

INSTANTIATE_TEST_SUITE_P(Variables, XiBrApplicationWindowChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

}  // namespace xibrapplicationwindowrefreshtest
