// The section-open report line ("Open Section"): a named block of lines whose
// required children, filter and nesting the binary record and the text
// elements 5011 (required children alone) and 5045 hold. Running the section
// arrives with the report queries.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "reports/engine/XiRwReportLine.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiRwReportSectionOpenImp : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(XiRwReportSectionOpenImp, XiRwReportLineImp)
public:
  explicit XiRwReportSectionOpenImp(XiRwReportLineGroupImp* owner) : XiRwReportLineImp(owner, kSectionOpen) {}
  //! A line with the settings of the element 5011 or 5045 under the reader.
  XiRwReportSectionOpenImp(XiRwReportLineGroupImp* owner, XiResNodeReader& reader);

  XiString GetCaption() const override { return XiString("Open Section"); }
  XiRwReportLine Clone() const override { return XiRwReportLine(new XiRwReportSectionOpenImp(*this)); }
  //! Names its block on the group's stack of open blocks for the close line.
  bool Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext& context) override;
  bool ReadBinary(std::istream& in) override;
  bool WriteBinary(std::ostream& out) const override;
  bool WriteText(XiResElementWriter& writer) const override;

  const XiString& GetRequiredChildren() const { return requiredChildren_; }
  const XiString& GetFilterText() const { return filterText_; }
  bool IsNested() const { return nested_ != 0; }

private:
  XiString requiredChildren_;
  XiString filterText_;
  uint8_t nested_ = 1;
};
