#include "reports/engine/XiRwReportDetail.h"

#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwTextElements.h"

#include <string>

XI_DEFINE_IDENTITY(XiRwReportColumnImp)
XI_DEFINE_IDENTITY(XiRwReportDetailImp)

namespace {

//! The text element of each detail kind.
int32_t DetailElementId(int16_t detailKind) {
  switch (detailKind) {
  case XiRwReportDetailImp::kPageHeader: return 5024;
  case XiRwReportDetailImp::kPageFooter: return 5025;
  default: return 5013;
  }
}

} // namespace

bool XiRwReportColumnImp::ReadBinary(std::istream& in) {
  using namespace xirwbinary;
  int16_t width = 0;
  int16_t alignment = 0;
  if (!ReadZeroEnded(in, text_) || !ReadInt16(in, width) || !ReadInt16(in, alignment))
    return false;
  width_ = width;
  alignment_ = alignment;
  return true;
}

bool XiRwReportColumnImp::WriteBinary(std::ostream& out) const {
  using namespace xirwbinary;
  WriteZeroEnded(out, text_);
  WriteInt16(out, width_);
  WriteInt16(out, static_cast<int16_t>(alignment_));
  return !Failed(out);
}

void XiRwReportColumnImp::ReadElement(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case 5038: text_ = reader.GetString(); break;
    case 5039: width_ = static_cast<int16_t>(reader.GetShort()); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

bool XiRwReportColumnImp::WriteText(XiResElementWriter& writer) const {
  using namespace xirwtext;
  return writer.BeginById(5027) && WriteTextElement(writer, 5038, text_) &&
         WriteNumberElement(writer, 5039, width_) && writer.End(5027);
}

XiRwReportDetailImp::XiRwReportDetailImp(XiRwReportLineGroupImp* owner, int32_t detailKind,
                                         XiResNodeReader& reader)
    : XiRwReportDetailImp(owner, detailKind) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (reader.GetPropertyId() != 5027) {
      (void)reader.ReportUnexpectedProperty();
      continue;
    }
    const XiRwReportColumn column(new XiRwReportColumnImp());
    column->ReadElement(reader);
    columns_.Append(column);
  }
}

XiRwReportDetailImp::XiRwReportDetailImp(const XiRwReportDetailImp& other)
    : XiRwReportLineImp(other), detailKind_(other.detailKind_), fontFamily_(other.fontFamily_),
      pointSize_(other.pointSize_), styleBits_(other.styleBits_) {
  for (int32_t index = 0; index < other.columns_.Count(); ++index) {
    const XiRwReportColumnImp& column = **other.columns_.SlotAt(index);
    columns_.Append(XiRwReportColumn(
        new XiRwReportColumnImp(column.GetText(), column.GetWidth(), column.GetAlignment())));
  }
}

XiRwReportLine XiRwReportDetailImp::Clone() const { return XiRwReportLine(new XiRwReportDetailImp(*this)); }

bool XiRwReportDetailImp::Execute(const XiRwReportConsumer& consumer) {
  XiRwReportImp* report = GetReport();
  const XiRwOutputLine line(new XiRwOutputLineImp(detailKind_, report ? report->GetNestingLevel() : 0));
  for (int32_t index = 0; index < columns_.Count(); ++index)
    line->AppendColumn((*columns_.SlotAt(index))->GetText());
  if (!consumer || !consumer->ConsumeLine(line))
    return false;
  return XiRwReportLineImp::Execute(consumer);
}

XiString XiRwReportDetailImp::GetCaption() const {
  switch (detailKind_) {
  case kPageHeader: return XiString("Page Header");
  case kPageFooter: return XiString("Page Footer");
  default: return XiString("Detail");
  }
}

bool XiRwReportDetailImp::ReadBinary(std::istream& in) {
  using namespace xirwbinary;
  int16_t nameSize = 0;
  if (!ReadInt16(in, nameSize) || nameSize < 1)
    return false;
  std::string name(static_cast<size_t>(nameSize), '\0');
  int32_t pointSize = 0;
  int32_t styleBits = 0;
  int16_t count = 0;
  if (!ReadBytes(in, name.data(), nameSize) || !ReadInt32(in, pointSize) || !ReadInt32(in, styleBits) ||
      !ReadInt16(in, count) || count < 0)
    return false;
  XiTypedArray<XiRwReportColumn> columns(10);
  for (int16_t index = 0; index < count; ++index) {
    const XiRwReportColumn column(new XiRwReportColumnImp());
    if (!column->ReadBinary(in))
      return false;
    columns.Append(column);
  }
  fontFamily_ = XiString(name.c_str());
  pointSize_ = pointSize;
  styleBits_ = styleBits & 7;
  columns_ = std::move(columns);
  return !Failed(in);
}

bool XiRwReportDetailImp::WriteBinary(std::ostream& out) const {
  using namespace xirwbinary;
  WriteInt16(out, static_cast<int16_t>(GetKind()));
  WriteInt16(out, detailKind_);
  WriteInt16(out, static_cast<int16_t>(fontFamily_.GetLength() + 1));
  WriteZeroEnded(out, fontFamily_);
  WriteInt32(out, pointSize_);
  WriteInt32(out, styleBits_);
  WriteInt16(out, static_cast<int16_t>(columns_.Count()));
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    if (!(*columns_.SlotAt(index))->WriteBinary(out))
      return false;
  }
  return !Failed(out);
}

bool XiRwReportDetailImp::WriteText(XiResElementWriter& writer) const {
  const int32_t id = DetailElementId(detailKind_);
  if (!writer.BeginById(id))
    return false;
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    if (!(*columns_.SlotAt(index))->WriteText(writer))
      return false;
  }
  return writer.End(id);
}
