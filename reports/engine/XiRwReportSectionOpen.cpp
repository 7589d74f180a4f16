#include "reports/engine/XiRwReportSectionOpen.h"

#include "reports/designer/XiRwReportLineGroup.h"
#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwTextElements.h"

XI_DEFINE_IDENTITY(XiRwReportSectionOpenImp)

XiRwReportSectionOpenImp::XiRwReportSectionOpenImp(XiRwReportLineGroupImp* owner, XiResNodeReader& reader)
    : XiRwReportSectionOpenImp(owner) {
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

bool XiRwReportSectionOpenImp::Prepare(const XiRwReportConsumer&, const XiResVariableContext&) {
  if (GetOwner())
    GetOwner()->GetOpenNames().Append(XiString());
  return true;
}

bool XiRwReportSectionOpenImp::ReadBinary(std::istream& in) {
  using namespace xirwbinary;
  uint8_t nested = 0;
  if (!ReadZeroEnded(in, requiredChildren_) || !ReadZeroEnded(in, filterText_) || !ReadByte(in, nested))
    return false;
  nested_ = nested != 0 ? 1 : 0;
  return !Failed(in);
}

bool XiRwReportSectionOpenImp::WriteBinary(std::ostream& out) const {
  using namespace xirwbinary;
  WriteInt16(out, static_cast<int16_t>(GetKind()));
  WriteZeroEnded(out, requiredChildren_);
  WriteZeroEnded(out, filterText_);
  WriteByte(out, nested_);
  return !Failed(out);
}

bool XiRwReportSectionOpenImp::WriteText(XiResElementWriter& writer) const {
  using namespace xirwtext;
  return writer.BeginById(5045) && WriteTextIfSet(writer, 5020, requiredChildren_) &&
         WriteTextIfSet(writer, 5017, filterText_) && (nested_ || WriteFlagElement(writer, 5055, false)) &&
         writer.End(5045);
}
