// The report schema's element names for programs that read or write report
// files without a project: "Rnnn" for each name number of the schema (850 to
// 918, and 521 for a column's text), no other text.
#pragma once

#include "core/XiString.h"
#include "core/XiStringTableList.h"

#include <cstdint>
#include <string>

namespace rwtest {

class ReportNames : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    if (id != 521 && (id < 850 || id > 918))
      return XiString();
    return XiString(("R" + std::to_string(id)).c_str());
  }
};

} // namespace rwtest
