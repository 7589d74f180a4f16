// Test helpers for the error sinks: a sink that records every report it gets
// and can refuse one, and a fixture that installs a fresh one as global sink.
#pragma once

#include "core/XiError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace errortest {

struct Received {
  int32_t code;
  std::string message;
  bool operator==(const Received&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, const Received& received) {
  return stream << received.code << " '" << received.message << "'";
}

//! Records each report; answers false to report number `refuse` (1-based; 0: none).
class RecordingSinkImp : public XiErrorImp {
public:
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    received.push_back({code, message.GetText()});
    return static_cast<int32_t>(received.size()) != refuse;
  }
  std::vector<Received> received;
  int32_t refuse = 0;
};

//! Installs a fresh recording sink as the global sink and removes it again.
class GlobalSinkTest : public ::testing::Test {
protected:
  void SetUp() override { XiErrorImp::SetGlobalSink(global); }
  void TearDown() override { XiErrorImp::SetGlobalSink(XiError()); }

  RecordingSinkImp* globalSink = new RecordingSinkImp;
  XiError global{globalSink};
};

} // namespace errortest
