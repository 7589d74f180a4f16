/*
 * Turns resource values into the records of the binary form and appends them to one chain of the
 * block container. Scalar and text values are assembled in memory with their header and go out as
 * one record; composites, binaries and expressions spread over several writes. A composite is a
 * header without payload, then its children, then an end record, so BeginComposite and
 * EndComposite have to be paired by the caller. An expression record is likewise a bare header,
 * and its content follows through WriteExprItem and WriteExprList. Every method answers false on
 * failure, and the caller must then stop, since later records would follow an incomplete one.
 */
#include "resources/binary/XiResOutputBinary.h"

#include "resources/nodes/XiResNode.h"

XI_DEFINE_IDENTITY(XiResOutputBinaryImp)

namespace {

// The 5 bytes before every payload: the id in four, then the kind in one.
XiResRecordBytes Header(uint32_t id, XiResKind kind) {
  XiResRecordBytes header;
  header.AppendUInt32(id);
  header.AppendByte(static_cast<uint8_t>(kind));
  return header;
}

} // namespace

XiResOutputBinaryImp::XiResOutputBinaryImp(const XiResBinaryBlock& chain, const XiError& sink)
    : XiResOutputImp(sink), chain_(chain) {}

bool XiResOutputBinaryImp::WritesValuesOnly() const { return true; }

// Answers true without writing, so an include leaves no record and the caller carries on.
bool XiResOutputBinaryImp::WriteInclude(const XiString&) { return true; }

// Without a chain every write fails here, so the other methods need no check of their own.
bool XiResOutputBinaryImp::Put(const uint8_t* bytes, uint32_t count) {
  if (!chain_)
    return false;
  return chain_->Write(bytes, count);
}

// Header and payload are joined before the write: a Short makes one write of 5 + 2 = 7 bytes.
bool XiResOutputBinaryImp::WriteRecord(const XiResBaseProperty& definition, XiResKind kind,
                                       const XiResRecordBytes& payload) {
  XiResRecordBytes record = Header(static_cast<uint32_t>(definition->GetId()), kind);
  record.AppendRaw(payload.Data(), payload.Size());
  return Put(record);
}

// The text is converted first, so one that AppendText refuses leaves no header behind in the
// chain.
bool XiResOutputBinaryImp::WriteTextRecord(const XiResBaseProperty& definition, XiResKind kind,
                                           const XiString& text) {
  XiResRecordBytes payload;
  if (!payload.AppendText(text, GetErrorSink()))
    return false;
  return WriteRecord(definition, kind, payload);
}

bool XiResOutputBinaryImp::BeginComposite(const XiResBaseProperty& definition) {
  return WriteRecord(definition, XiResKind::Composite, XiResRecordBytes());
}

// The end record is told apart by its id alone; its kind is that of any composite, and it has no
// payload.
bool XiResOutputBinaryImp::EndComposite() { return Put(Header(kResEndRecordId, XiResKind::Composite)); }

bool XiResOutputBinaryImp::WriteName(const XiResBaseProperty& definition, const XiString& text) {
  return WriteTextRecord(definition, XiResKind::Name, text);
}

bool XiResOutputBinaryImp::WriteString(const XiResBaseProperty& definition, const XiString& text) {
  return WriteTextRecord(definition, XiResKind::String, text);
}

bool XiResOutputBinaryImp::WriteKeyword(const XiResBaseProperty& definition, int16_t number) {
  XiResRecordBytes payload;
  payload.AppendInt16(number);
  return WriteRecord(definition, XiResKind::Keyword, payload);
}

bool XiResOutputBinaryImp::WriteShort(const XiResBaseProperty& definition, int16_t number) {
  XiResRecordBytes payload;
  payload.AppendInt16(number);
  return WriteRecord(definition, XiResKind::Short, payload);
}

bool XiResOutputBinaryImp::WriteLong(const XiResBaseProperty& definition, int32_t number) {
  XiResRecordBytes payload;
  payload.AppendInt32(number);
  return WriteRecord(definition, XiResKind::Long, payload);
}

bool XiResOutputBinaryImp::WriteDouble(const XiResBaseProperty& definition, double number) {
  XiResRecordBytes payload;
  payload.AppendDouble(number);
  return WriteRecord(definition, XiResKind::Double, payload);
}

bool XiResOutputBinaryImp::WriteBool(const XiResBaseProperty& definition, bool flag) {
  XiResRecordBytes payload;
  payload.AppendByte(flag ? 1 : 0);
  return WriteRecord(definition, XiResKind::Bool, payload);
}

bool XiResOutputBinaryImp::WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) {
  // A null blob is written like an empty one: length 0 and no second write. A blob of 3 bytes
  // gives a write of 5 + 4 bytes, then one of 3.
  const int32_t size = blob ? blob->GetSize() : 0;
  XiResRecordBytes payload;
  payload.AppendUInt32(static_cast<uint32_t>(size));
  // The bytes go in a write of their own rather than through a copy; the
  // reader takes them in pieces no larger than this write.
  if (!WriteRecord(definition, XiResKind::Binary, payload))
    return false;
  return size == 0 || Put(blob->GetData(), static_cast<uint32_t>(size));
}

bool XiResOutputBinaryImp::WriteExpression(const XiResBaseProperty& definition,
                                           const XiExpr& expression) {
  if (!WriteRecord(definition, XiResKind::Expression, XiResRecordBytes()))
    return false;
  return WriteExprOperand(*this, expression);
}

// Stored under the Expression kind, so the record itself does not tell a statement from an
// expression.
bool XiResOutputBinaryImp::WriteStatement(const XiResBaseProperty& definition,
                                          const XiExpr& expression) {
  return WriteExpression(definition, expression);
}

// A tag may stand alone: count 0 with null bytes writes one byte. A negative count is refused
// before the cast to unsigned could turn it into a huge length.
bool XiResOutputBinaryImp::WriteExprItem(uint8_t tag, int32_t count, const void* bytes) {
  if (count < 0 || (count > 0 && !bytes))
    return false;
  XiResRecordBytes item;
  item.AppendByte(tag);
  item.AppendRaw(static_cast<const uint8_t*>(bytes), static_cast<uint32_t>(count));
  return Put(item);
}

// Writes the count, then for each argument its name followed by its expression. Null arguments are
// refused; an empty list still writes its count of 0.
bool XiResOutputBinaryImp::WriteExprList(const XiResNode& arguments) {
  if (!arguments || !CanWriteArguments(*arguments))
    return false;
  const int32_t count = arguments->ChildCount();
  XiResRecordBytes head;
  // The narrowing relies on CanWriteArguments having held the count to kResMaxRecordArguments.
  head.AppendInt16(static_cast<int16_t>(count));
  if (!Put(head))
    return false;
  for (int32_t index = 0; index < count; ++index) {
    const XiResNode argument = arguments->ChildAt(index);
    XiResRecordBytes name;
    if (!name.AppendText(argument->GetDefinition()->GetName(), GetErrorSink()) || !Put(name))
      return false;
    if (!argument->GetExpression()->Write(*this))
      return false;
  }
  return true;
}

// Checks this list's own arguments only, not calls nested in their expressions. WriteExprList
// depends on it to use each argument's expression without a null check.
bool XiResOutputBinaryImp::CanWriteArguments(const XiResNodeImp& arguments) const {
  const int32_t count = arguments.ChildCount();
  XiString message;
  if (count > kResMaxRecordArguments) {
    message.Format("A call with %d arguments has more than the binary form can hold (%d).", count,
                   kResMaxRecordArguments);
    ReportRecordError(GetErrorSink(), message);
    return false;
  }
  // Checked before anything is written, so a refused list leaves no part of itself.
  for (int32_t index = 0; index < count; ++index) {
    const XiResNode argument = arguments.ChildAt(index);
    const XiString& name = argument->GetDefinition()->GetName();
    if (!argument->GetExpression()) {
      message.Format("The argument %s of a call has no expression to write.", name.GetText());
      ReportRecordError(GetErrorSink(), message);
      return false;
    }
    if (name.GetLength() > kResMaxRecordText) {
      message.Format("An argument name of %d bytes is longer than the binary form can hold (%d).",
                     name.GetLength(), kResMaxRecordText);
      ReportRecordError(GetErrorSink(), message);
      return false;
    }
  }
  return true;
}

// Refused, as the form holds values and has no record for source text.
bool XiResOutputBinaryImp::WriteRawText(const XiString&) { return false; }
