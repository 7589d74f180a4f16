// What the browser tests share: an error sink that keeps every report as a line "code: text".
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace browsertest {

class ReportLines : public XiErrorImp {
public:
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    lines.push_back(std::to_string(code) + ": " + message.GetText());
    return true;
  }
  std::vector<std::string> lines;
};

} // namespace browsertest
