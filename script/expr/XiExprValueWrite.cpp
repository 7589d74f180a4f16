// The literal's record of the binary form: a tag by the value's type code,
// then the value (XiResBinaryRecord.h).
#include "script/expr/XiExprValue.h"

#include "core/XiDateTime.h"
#include "core/XiValueType.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResOutput.h"

namespace {

//! Types without a record form (Array, Object, Binary) are reported and refused.
bool RefuseType(XiResOutputImp& output, XiTypeCode code) {
  XiString message;
  message.Format("A literal of type code %d has no form in the binary form.", CodeIndex(code));
  ReportRecordError(output.GetErrorSink(), message);
  return false;
}

//! A date whose year has more than four digits (or is negative) would be
//! stored as another date: it is reported and refused.
bool RefuseDate(XiResOutputImp& output, const XiDateTime& dateTime) {
  XiString message;
  message.Format("The date %s lies outside the years 0 to 9999 that the binary form can hold.",
                 dateTime->ToCompactText().GetText());
  ReportRecordError(output.GetErrorSink(), message);
  return false;
}

bool WriteText(XiResOutputImp& output, XiResExprTag tag, const XiString& text) {
  XiResRecordBytes item;
  if (!item.AppendText(text, output.GetErrorSink()))
    return false;
  return WriteExprRecordItem(output, tag, item);
}

} // namespace

bool XiExprValueImp::Write(XiResOutputImp& output) const {
  // A literal without a value object reads back as the null text, as a null value does.
  if (!value_ || value_->IsNull())
    return WriteText(output, XiResExprTag::NullString, XiString("NULL"));
  const XiTypeCode code = value_->GetTypeCode();
  XiResRecordBytes item;
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return WriteText(output, XiResExprTag::String, value_.AsString());
  case XiTypeCode::ShortInt:
    item.AppendInt16(value_.AsShort());
    return WriteExprRecordItem(output, XiResExprTag::Short, item);
  case XiTypeCode::LongInt:
    item.AppendInt32(value_.AsLong());
    return WriteExprRecordItem(output, XiResExprTag::Long, item);
  case XiTypeCode::Float:
    item.AppendFloat(value_.AsFloat());
    return WriteExprRecordItem(output, XiResExprTag::Float, item);
  case XiTypeCode::Double:
  case XiTypeCode::Numeric:
    // AsDouble undoes a Numeric's scaling: the record holds the number itself.
    item.AppendDouble(value_.AsDouble());
    return WriteExprRecordItem(output, XiResExprTag::Double, item);
  case XiTypeCode::Boolean:
    item.AppendByte(value_.AsBool() ? 1 : 0);
    return WriteExprRecordItem(output, XiResExprTag::Bool, item);
  case XiTypeCode::Date: {
    const XiDateTime dateTime = value_.AsDateTime();
    if (!dateTime->CompactDateFits())
      return RefuseDate(output, dateTime);
    return WriteText(output, XiResExprTag::Date, dateTime->ToCompactDate());
  }
  case XiTypeCode::Time:
    return WriteText(output, XiResExprTag::Time, value_.AsDateTime()->ToCompactTime());
  case XiTypeCode::DateTime: {
    // Always all 17 digits, even for a value that lacks its date or its time.
    const XiDateTime dateTime = value_.AsDateTime();
    if (!dateTime->CompactDateFits())
      return RefuseDate(output, dateTime);
    return WriteText(output, XiResExprTag::DateTime,
                     dateTime->ToCompactDate() + dateTime->ToCompactTime());
  }
  default: return RefuseType(output, code);
  }
}
