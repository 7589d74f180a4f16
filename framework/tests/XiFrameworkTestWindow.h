// The fixture of tests that need one window: a framework host, a test
// interface (id 100, 300 x 400) and its test window, made on request and
// closed after each case, the event queue emptied.
#pragma once

#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"

#include <gtest/gtest.h>

class XiFrameworkWindowTest : public ::testing::Test {
protected:
  void MakeWindow() {
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100, 300, 400));
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
  }
  void TearDown() override {
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }

  XiFrameworkTestHost host_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
};
