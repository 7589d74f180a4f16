#include "reports/engine/XiRwReportQueryOpen.h"

#include "reports/designer/XiRwReportLineGroup.h"
#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwTextElements.h"

XI_DEFINE_IDENTITY(XiRwQueryOpenKeysImp)
XI_DEFINE_IDENTITY(XiRwReportQueryOpenImp)

namespace {

XiRwQueryOpenKeys& SharedRowSlot() {
  static XiRwQueryOpenKeys row;
  return row;
}

const XiRwQueryOpenKeys& SharedRowBuiltOnce() {
  XiRwQueryOpenKeys& row = SharedRowSlot();
  if (!row)
    row = XiRwQueryOpenKeys(new XiRwQueryOpenKeysImp());
  return row;
}

//! A query name is one word: the dots of a dotted table name are dropped.
XiString WithoutDots(const XiString& name) {
  XiString kept;
  for (const char* at = name.GetText(); *at; ++at) {
    if (*at != '.')
      kept.AppendChar(*at);
  }
  return kept;
}

} // namespace

XiRwQueryOpenKeysImp::XiRwQueryOpenKeysImp() {
  for (const char* key : {"TableName", "IndexName", "QueryName", "FilterFlag", "FilterString", "SetName",
                          "ForceOutputFlag", "RequiredChildren", "StyleFlag", "GroupBy", "SortBy", "Aggregates",
                          "ViewString", "TemplateName", "Suffix", "Prefix"})
    keys_.Append(XiString(key));
}

XiRwReportQueryOpenImp::XiRwReportQueryOpenImp(XiRwReportLineGroupImp* owner)
    : XiRwReportLineImp(owner, kQueryOpen), sharedRow_(SharedRowBuiltOnce()) {}

XiRwReportQueryOpenImp::XiRwReportQueryOpenImp(XiRwReportLineGroupImp* owner, XiResNodeReader& reader)
    : XiRwReportQueryOpenImp(owner) {
  ReadElement(reader);
}

void XiRwReportQueryOpenImp::ReleaseSharedRow() { SharedRowSlot().Clear(); }

const XiRwQueryOpenKeys& XiRwReportQueryOpenImp::PeekSharedRow() { return SharedRowSlot(); }

void XiRwReportQueryOpenImp::ReadElement(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case 5014: tableName_ = reader.GetString(); break;
    case 5015: indexName_ = reader.GetString(); break;
    case 5016: queryName_ = WithoutDots(reader.GetString()); break;
    case 5017: filterString_ = reader.GetString(); break;
    case 5018:
      setName_ = reader.GetString();
      filterFlag_ = 0;
      break;
    case 5019: forceOutput_ = reader.GetBool() ? 1 : 0; break;
    case 5020: requiredChildren_ = reader.GetString(); break;
    case 5021: groupBy_ = reader.GetString(); style_ = 1; break;
    case 5022: sortBy_ = reader.GetString(); style_ = 1; break;
    case 5023: aggregates_ = reader.GetString(); style_ = 1; break;
    case 5046: viewString_ = reader.GetString(); style_ = 2; break;
    case 5053: templateName_ = reader.GetString(); style_ = 3; break;
    case 5054: suffix_ = reader.GetString(); break;
    case 5058: prefix_ = reader.GetString(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

bool XiRwReportQueryOpenImp::Prepare(const XiRwReportConsumer&, const XiResVariableContext&) {
  if (GetOwner())
    GetOwner()->GetOpenNames().Append(queryName_);
  return true;
}

bool XiRwReportQueryOpenImp::ReadBinary(std::istream& in) {
  using namespace xirwbinary;
  XiString filterOrSet;
  uint8_t usesSet = 0;
  uint8_t force = 0;
  uint8_t style = 0;
  if (!ReadZeroEnded(in, tableName_) || !ReadZeroEnded(in, indexName_) || !ReadZeroEnded(in, queryName_) ||
      !ReadZeroEnded(in, filterOrSet) || !ReadByte(in, usesSet) || !ReadByte(in, force) ||
      !ReadZeroEnded(in, requiredChildren_) || !ReadByte(in, style) || !ReadZeroEnded(in, groupBy_) ||
      !ReadZeroEnded(in, sortBy_) || !ReadZeroEnded(in, aggregates_) || !ReadZeroEnded(in, viewString_) ||
      !ReadZeroEnded(in, templateName_) || !ReadZeroEnded(in, suffix_) || !ReadZeroEnded(in, prefix_))
    return false;
  filterFlag_ = usesSet == 0 ? 1 : 0;
  (filterFlag_ ? filterString_ : setName_) = filterOrSet;
  if (force != 0)
    forceOutput_ = 1;
  if (style != 0)
    style_ = static_cast<int8_t>(style);
  return !Failed(in);
}

bool XiRwReportQueryOpenImp::WriteBinary(std::ostream& out) const {
  using namespace xirwbinary;
  WriteInt16(out, static_cast<int16_t>(GetKind()));
  WriteZeroEnded(out, tableName_);
  WriteZeroEnded(out, indexName_);
  WriteZeroEnded(out, queryName_);
  WriteZeroEnded(out, filterFlag_ ? filterString_ : setName_);
  WriteByte(out, filterFlag_ ? 0 : 1);
  WriteByte(out, forceOutput_);
  WriteZeroEnded(out, requiredChildren_);
  WriteByte(out, static_cast<uint8_t>(style_));
  for (const XiString* text : {&groupBy_, &sortBy_, &aggregates_, &viewString_, &templateName_, &suffix_, &prefix_})
    WriteZeroEnded(out, *text);
  return !Failed(out);
}

bool XiRwReportQueryOpenImp::WriteText(XiResElementWriter& writer) const {
  using namespace xirwtext;
  if (!writer.BeginById(5012) || !WriteTextElement(writer, 5014, tableName_) ||
      !WriteTextIfSet(writer, 5015, indexName_) || !WriteTextIfSet(writer, 5016, queryName_))
    return false;
  if (!(filterFlag_ ? WriteTextIfSet(writer, 5017, filterString_) : WriteTextIfSet(writer, 5018, setName_)))
    return false;
  if (forceOutput_ && !WriteFlagElement(writer, 5019, true))
    return false;
  const std::pair<int32_t, const XiString*> rest[] = {{5020, &requiredChildren_}, {5021, &groupBy_},
                                                      {5022, &sortBy_},           {5023, &aggregates_},
                                                      {5046, &viewString_},       {5053, &templateName_},
                                                      {5054, &suffix_},           {5058, &prefix_}};
  for (const auto& [id, text] : rest) {
    if (!WriteTextIfSet(writer, id, *text))
      return false;
  }
  return writer.End(5012);
}
