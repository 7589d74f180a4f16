/*
 * Builds the little-endian bytes of records and expression items, and makes expression nodes from
 * tokens already read. For writing, values are appended in field order to one byte vector, which
 * WriteExprRecordItem passes to the output with its tag and size. For reading,
 * ExprTokenOperandCount tells how many operands to gather before MakeExprOperatorToken combines
 * them.
 */
#include "resources/binary/XiResBinaryRecord.h"

#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResOutput.h"

#include <bit>

void XiResRecordBytes::AppendInt16(int16_t value) {
  // Shifting the unsigned copy brings in no sign bits: -2 becomes 0xFFFE and is stored as FE FF.
  const auto bits = static_cast<uint16_t>(value);
  bytes_.push_back(static_cast<uint8_t>(bits & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(bits >> 8));
}

void XiResRecordBytes::AppendInt32(int32_t value) { AppendUInt32(static_cast<uint32_t>(value)); }

void XiResRecordBytes::AppendUInt32(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes_.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

void XiResRecordBytes::AppendFloat(float value) { AppendUInt32(std::bit_cast<uint32_t>(value)); }

void XiResRecordBytes::AppendDouble(double value) {
  // The bit pattern is stored, not a converted number: 1.0 is 0x3FF0000000000000, so its last two
  // bytes are F0 3F.
  const auto bits = std::bit_cast<uint64_t>(value);
  for (int shift = 0; shift < 64; shift += 8)
    bytes_.push_back(static_cast<uint8_t>((bits >> shift) & 0xFF));
}

bool XiResRecordBytes::AppendText(const XiString& text, const XiError& sink) {
  const int32_t length = text.GetLength();
  // Checked before the first append, so a refused text leaves no stray length behind; below, the
  // cast to 16 bits loses nothing.
  if (length > kResMaxRecordText) {
    XiString message;
    message.Format("A text of %d bytes is longer than the binary form can hold (%d).", length,
                   kResMaxRecordText);
    ReportRecordError(sink, message);
    return false;
  }
  AppendInt16(static_cast<int16_t>(length));
  AppendRaw(reinterpret_cast<const uint8_t*>(text.GetText()), static_cast<uint32_t>(length));
  return true;
}

void XiResRecordBytes::AppendRaw(const uint8_t* bytes, uint32_t count) {
  if (count > 0)
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void ReportRecordError(const XiError& sink, const XiString& message) {
  if (sink)
    (void)sink->Report(kResRecordErrorCode, message); // the caller stops either way
}

bool WriteExprRecordItem(XiResOutputImp& output, XiResExprTag tag, const XiResRecordBytes& item) {
  return output.WriteExprItem(static_cast<uint8_t>(tag), static_cast<int32_t>(item.Size()),
                              item.Data());
}

bool WriteExprOperand(XiResOutputImp& output, const XiExpr& operand) {
  // A missing operand still needs an item of its own: in prefix order a reader would otherwise
  // take the next item for it.
  if (!operand)
    return WriteExprRecordItem(output, XiResExprTag::Empty, XiResRecordBytes());
  return operand->Write(output);
}

XiExpr MakeExprTextToken(XiResExprTag tag, const XiString& text) {
  if (tag == XiResExprTag::Identifier)
    return XiExprFactory::MakeIdentifier(text);
  return XiExprFactory::MakeLiteral(XiValue::InitFromString(text));
}

int32_t ExprTokenOperandCount(XiResExprTag tag) {
  switch (tag) {
  case XiResExprTag::Unary: return 1;
  case XiResExprTag::Binary: return 2;
  case XiResExprTag::Ternary: return 3;
  default: return 0;
  }
}

XiExpr MakeExprOperatorToken(XiResExprTag tag, XiExprOperator op, XiExpr* operands) {
  switch (tag) {
  case XiResExprTag::Unary:
    return op == XiExprOperator::ConvertToVariable ? XiExprFactory::MakeConvertToVariable(operands[0])
                                                   : XiExprFactory::MakeUnary(op, operands[0]);
  case XiResExprTag::Binary: return XiExprFactory::MakeBinary(op, operands[0], operands[1]);
  // Every tag other than Unary and Binary lands here, so the array must then hold three operands.
  default: return XiExprFactory::MakeTernary(op, operands[0], operands[1], operands[2]);
  }
}

XiExpr MakeExprNullStringToken() {
  return XiExprFactory::MakeLiteral(
      XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString), false));
}
