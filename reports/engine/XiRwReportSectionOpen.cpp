/*
 * Runs a block of report lines once per opening, when its filter holds and its required child
 * queries yield a record. Prepare turns the comma list of child names into line pointers and the
 * filter text into an expression; Execute opens the block under a one-pass query. That query's
 * Fetch tests the filter, then calls back into the section line, which probes the children.
 * Prepare has to come before Execute, since without it the block would open with no filter and no
 * required children.
 */
#include "reports/engine/XiRwReportSectionOpen.h"

#include "core/XiStringTableList.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwExprParser.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwTextElements.h"

#include <string>

XI_DEFINE_IDENTITY(XiRwReportSectionOpenImp)
XI_DEFINE_IDENTITY(XiRwQueryDummyImp)

XiRwReportSectionOpenImp::XiRwReportSectionOpenImp(XiRwReportLineGroupImp* owner, XiResNodeReader& reader)
    : XiRwReportSectionOpenImp(owner) {
  // Element 5011 is a plain string of names, so there is no composite to step into; the filter
  // stays empty and the section stays nested.
  if (reader.GetPropertyId() == 5011) {
    requiredChildren_ = reader.GetString();
    return;
  }
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case 5017: filterText_ = reader.GetString(); break;
    case 5020: requiredChildren_ = reader.GetString(); break;
    case 5055: nested_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiString XiRwReportSectionOpenImp::GetBlockName() const {
  XiString name;
  return name.Format("OpenSection.%d", static_cast<int>(IndexInGroup()));
}

XiValue XiRwReportSectionOpenImp::GetProperty(int32_t index) const {
  switch (index) {
  case kFilter: return XiValue::InitFromString(filterText_);
  case kRequiredChildren: return XiValue::InitFromString(requiredChildren_);
  case kNested: return XiValue::InitFromBool(nested_);
  default: return XiValue();
  }
}

void XiRwReportSectionOpenImp::SetProperty(int32_t index, const XiValue& value) {
  if (!value)
    return;
  switch (index) {
  case kFilter: filterText_ = value.AsString(); break;
  case kRequiredChildren: requiredChildren_ = value.AsString(); break;
  case kNested: nested_ = value.AsBool() ? 1 : 0; break;
  default: break;
  }
}

bool XiRwReportSectionOpenImp::Fail(int32_t message) {
  SetErrorText(CatalogueText(message));
  return false;
}

void XiRwReportSectionOpenImp::SplitRequiredNames(const XiString& text, XiStringArray& names) {
  names.RemoveAll();
  std::string rest(text.GetText(), static_cast<size_t>(text.GetLength()));
  for (;;) {
    const size_t comma = rest.find(',');
    const XiString name = XiRwReportQueryOpenImp::TrimBlanks(XiString(rest.substr(0, comma).c_str()));
    if (!name.IsEmpty())
      names.Append(name);
    if (comma == std::string::npos)
      return;
    // The count last - comma keeps positions comma + 1 to 9999: a comma at 3 leaves 9996
    // characters, 4 to 9999. The rest is then at most 9999 long, so only the first cut can lose
    // text.
    const auto last = static_cast<size_t>(kLastKeptPosition);
    rest = comma < last ? rest.substr(comma + 1, last - comma) : std::string();
  }
}

bool XiRwReportSectionOpenImp::Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext&) {
  XiRwReportLineGroupImp* group = GetOwner();
  if (group)
    group->GetOpenNames().Append(GetBlockName());
  SplitRequiredNames(requiredChildren_, requiredNames_);
  requiredQueries_.clear();
  for (int32_t item = 0; group && item < requiredNames_.Count(); ++item) {
    if (const int32_t message = XiRwReportQueryOpenImp::FindRequiredChild(*this, *requiredNames_.SlotAt(item),
                                                                          requiredQueries_, nullptr))
      return Fail(message);
  }
  // Drops the expression of an earlier Prepare; left empty, it means no condition to Fetch.
  filterExpr_.Clear();
  if (filterText_.IsEmpty())
    return true;
  filterExpr_ = ParseReportExpression(filterText_, GetReport(), consumer, IndexInGroup());
  if (IsReportExpressionError(filterExpr_)) {
    XiString message;
    if (filterExpr_)
      filterExpr_->GetErrorText(message);
    SetErrorText(message);
    return false;
  }
  int32_t position = 0;
  XiString message;
  if (CheckAggregates(filterExpr_, position, message))
    return true;
  SetErrorText(message);
  return false;
}

bool XiRwReportSectionOpenImp::Execute(const XiRwReportConsumer& consumer) {
  if (XiRwReportLineGroupImp* group = GetOwner())
    group->GetOpenNames().Append(GetBlockName());
  if (XiRwReportImp* report = GetReport())
    report->OpenBlock(XiRwQuery(new XiRwQueryDummyImp(this, filterExpr_)), consumer);
  return XiRwReportLineImp::Execute(consumer);
}

bool XiRwReportSectionOpenImp::RequiredChildrenHaveData(const XiRwReportConsumer& consumer) {
  // A child gets a query of its own just for this test, dropped after one Fetch; a child whose
  // query cannot be made counts as having no data.
  for (XiRwReportQueryOpenImp* child : requiredQueries_) {
    const XiRwQuery query = child->MakeQuery(consumer);
    if (!query || !query->Fetch(consumer))
      return false;
  }
  return true;
}

bool XiRwQueryDummyImp::Fetch(const XiRwReportConsumer& consumer) {
  if (run_)
    return false;
  // Set before the tests, so a false filter or a child without data uses up the one pass as well.
  run_ = 1;
  if (filter_) {
    XiValue value;
    filter_->Evaluate(value, 1);
    if (!value.AsBool())
      return false;
  }
  // Reached only when the filter holds, so a false filter spares the child queries.
  return !section_ || section_->RequiredChildrenHaveData(consumer);
}

bool XiRwReportSectionOpenImp::ReadBinary(std::istream& in) {
  using namespace xirwbinary;
  // Fields the version lacks keep the new line's values.
  const XiRwReportImp* report = GetReport();
  const uint16_t version = report ? report->GetVersion() : XiRwReportImp::kDefaultVersion;
  // Locals take the values first, so a failed field read returns with the line unchanged. Version
  // 110, for example, reads the children and leaves the filter and nested flag alone.
  XiString required = requiredChildren_;
  XiString filter = filterText_;
  uint8_t nested = nested_;
  if ((version >= 105 && !ReadZeroEnded(in, required)) || (version >= 111 && !ReadZeroEnded(in, filter)) ||
      (version >= 115 && !ReadByte(in, nested)))
    return false;
  requiredChildren_ = required;
  filterText_ = filter;
  nested_ = nested != 0 ? 1 : 0;
  return !Failed(in);
}

bool XiRwReportSectionOpenImp::WriteBinary(std::ostream& out) const {
  using namespace xirwbinary;
  // ReadBinary does not read the kind, so its caller must have taken it from the stream already.
  WriteInt16(out, static_cast<int16_t>(GetKind()));
  WriteZeroEnded(out, requiredChildren_);
  WriteZeroEnded(out, filterText_);
  WriteByte(out, nested_);
  return !Failed(out);
}

bool XiRwReportSectionOpenImp::WriteText(XiResElementWriter& writer) const {
  using namespace xirwtext;
  // The nested flag is written only when false, as an element without 5055 reads back as nested.
  return writer.BeginById(5045) && WriteTextIfSet(writer, 5020, requiredChildren_) &&
         WriteTextIfSet(writer, 5017, filterText_) && (nested_ || WriteFlagElement(writer, 5055, false)) &&
         writer.End(5045);
}
