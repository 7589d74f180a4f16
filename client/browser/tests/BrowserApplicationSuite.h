// A test suite on one started offscreen host with one browser application
// object for the whole suite (the host's start and end touch program-wide
// state), the interface layer's preferences restored at its end.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/tests/BrowserHostSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace browsertest {

class BrowserApplicationSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    host_ = StartHost();
    ASSERT_NE(host_, nullptr);
    application_ = new XiBrApplication();
    Pump();
  }
  static void TearDownTestSuite() {
    StopHost(host_);
    delete application_;
    application_ = nullptr;
    xi_pref_defaults_restore();
  }

  static inline std::unique_ptr<CROVEDOApp> host_;
  static inline XiBrApplication* application_ = nullptr;
};

} // namespace browsertest
