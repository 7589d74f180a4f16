// The section-open report line ("Open Section"): a block of lines up to its
// close line that runs at most once, when its filter holds (or is absent) and
// each of its required child queries has a record. A nested section counts
// as an output level. In the run's open blocks a dummy query stands for it.
// The binary record and the text elements 5011 (required children alone)
// and 5045 hold its filter, required children and nested flag.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "reports/engine/XiRwExpr.h"
#include "reports/engine/XiRwQuery.h"
#include "reports/engine/XiRwReportLine.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <vector>

class XiRwReportQueryOpenImp;

class XiRwReportSectionOpenImp : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(XiRwReportSectionOpenImp, XiRwReportLineImp)
public:
  enum Property : int32_t { kFilter = 0, kRequiredChildren = 1, kNested = 2 };

  explicit XiRwReportSectionOpenImp(XiRwReportLineGroupImp* owner) : XiRwReportLineImp(owner, kSectionOpen) {}
  //! A line with the settings of the element 5011 or 5045 under the reader; nested unless it says otherwise.
  XiRwReportSectionOpenImp(XiRwReportLineGroupImp* owner, XiResNodeReader& reader);
  //! The settings copied; the run's filter and children empty.
  XiRwReportSectionOpenImp(const XiRwReportSectionOpenImp& other)
      : XiRwReportLineImp(other), filterText_(other.filterText_), requiredChildren_(other.requiredChildren_),
        nested_(other.nested_) {}

  XiString GetCaption() const override { return XiString("Open Section"); }
  XiRwReportLine Clone() const override { return XiRwReportLine(new XiRwReportSectionOpenImp(*this)); }
  //! Names its block, finds its required children and parses its filter.
  bool Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext& context) override;
  //! Opens its block under a dummy query.
  bool Execute(const XiRwReportConsumer& consumer) override;
  bool ReadBinary(std::istream& in) override;
  bool WriteBinary(std::ostream& out) const override;
  bool WriteText(XiResElementWriter& writer) const override;
  //! 0 the filter text, 1 the required children (String values), 2 the nested flag (Boolean).
  XiValue GetProperty(int32_t index) const override;
  void SetProperty(int32_t index, const XiValue& value) override;

  //! Every required child query has a first record.
  bool RequiredChildrenHaveData(const XiRwReportConsumer& consumer);
  //! "OpenSection." and the line's position.
  XiString GetBlockName() const;
  //! The names between the commas, trimmed of blanks, empty ones dropped;
  //! after each comma the rest runs only to the character at position 9999
  //! of the text before that cut.
  static void SplitRequiredNames(const XiString& text, XiStringArray& names);
  //! The last position of a text that a cut at a comma keeps.
  static constexpr int32_t kLastKeptPosition = 9999;

  const XiString& GetRequiredChildren() const { return requiredChildren_; }
  const XiString& GetFilterText() const { return filterText_; }
  const XiRwExpr& GetFilterExpression() const { return filterExpr_; }
  bool IsNested() const { return nested_ != 0; }
  const std::vector<XiRwReportQueryOpenImp*>& GetRequiredQueries() const { return requiredQueries_; }

private:
  bool Fail(int32_t message);

  XiString filterText_;
  XiRwExpr filterExpr_;
  XiString requiredChildren_;
  XiStringArray requiredNames_{10};
  std::vector<XiRwReportQueryOpenImp*> requiredQueries_; //!< not counted: lines of the same group
  uint8_t nested_ = 1;
};

//! The one-pass query of a section line: one pass, the first time it is
//! asked, when the condition (shared with the line) holds and the required
//! children have data; always the last.
class XiRwQueryDummyImp : public XiRwQueryImp {
  XI_CHAINED_IDENTITY(XiRwQueryDummyImp, XiRwQueryImp)
public:
  XiRwQueryDummyImp(XiRwReportSectionOpenImp* section, const XiRwExpr& filter)
      : XiRwQueryImp(section), section_(section), filter_(filter) {}
  bool Fetch(const XiRwReportConsumer& consumer) override;
  bool IsLast(const XiRwReportConsumer&) override { return true; }
  bool IsNested() const override { return section_ && section_->IsNested(); }

private:
  XiRwReportSectionOpenImp* section_; //!< not counted: the group holds the line
  XiRwExpr filter_;
  uint8_t run_ = 0;
};
