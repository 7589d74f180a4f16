// One writer of records and expression tokens for every message stream that
// carries records of the binary form's layout (XiResBinaryRecord.h): the Qt
// link's payload stream and the archive stream of the socket-thread link. They
// share what a record of each kind holds and which field of an expression item
// each token carries; they differ in how a primitive is encoded and in the
// width of a record head, a tag, an operator or an argument count. Those are
// the Primitives'.
//
// Primitives provide:
//
//   WriteHead(int32_t id, XiResKind kind)   a record's head
//   WriteEnd()                              what closes a child list
//   WriteText(const char*, int64_t)         a text in the form's own encoding
//   WriteInt16(int16_t)                     keyword, short, token 2
//   WriteInt32(int32_t)                     long, a blob's count, token 3
//   WriteFloat(float)                       token 4
//   WriteDouble(double)                     double, token 5
//   WriteBool(bool)                         bool, token 6
//   WriteRaw(const void*, int32_t)          a blob's bytes
//   WriteTag(uint8_t)                       a token's tag
//   WriteOperator(int8_t)                   the operator of tokens 7 to 9
//   WriteArgumentCount(int32_t) -> bool     token 10's count; false when it does not fit
//   kEmptyArgumentAllowed                   whether an argument without an expression
//                                           goes out as token 13 (else: refused)
#pragma once

#include "core/XiBlob.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiString.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/binary/XiResLittleEndian.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResOutput.h"
#include "resources/nodes/XiResSchema.h"

#include <cstdint>

namespace xirecord {

//! A binary-form text item starts with its 16-bit length.
inline constexpr int32_t kTextPrefix = 2;

//! Whether the tag's item is a text (its 16-bit length, then its bytes).
inline bool IsTextItem(uint8_t tag) {
  switch (static_cast<XiResExprTag>(tag)) {
  case XiResExprTag::Identifier:
  case XiResExprTag::String:
  case XiResExprTag::Call:
  case XiResExprTag::Date:
  case XiResExprTag::Time:
  case XiResExprTag::DateTime: return true;
  default: return false;
  }
}

//! The item field each tag needs, checked before the tag goes out.
inline int32_t ItemFieldSize(uint8_t tag) {
  if (IsTextItem(tag))
    return kTextPrefix;
  switch (static_cast<XiResExprTag>(tag)) {
  case XiResExprTag::Short: return 2;
  case XiResExprTag::Long:
  case XiResExprTag::Float: return 4;
  case XiResExprTag::Double: return 8;
  case XiResExprTag::Bool:
  case XiResExprTag::Unary:
  case XiResExprTag::Binary:
  case XiResExprTag::Ternary: return 1;
  default: return 0;
  }
}

} // namespace xirecord

//! A node writer that writes every record through its Primitives.
template <class Primitives>
class XiResRecordWriter : public XiResOutputImp {
public:
  XiResRecordWriter(Primitives out, const XiError& sink) : XiResOutputImp(sink), out_(out) {}

  //! True: nodes are written from their values.
  bool WritesValuesOnly() const override { return true; }
  //! Nothing to write; true.
  bool WriteInclude(const XiString&) override { return true; }
  bool BeginComposite(const XiResBaseProperty& definition) override {
    out_.WriteHead(definition->GetId(), XiResKind::Composite);
    return true;
  }
  //! What closes a child list (and, after the root's children, the message).
  bool EndComposite() override {
    out_.WriteEnd();
    return true;
  }
  bool WriteName(const XiResBaseProperty& definition, const XiString& text) override {
    return WriteTextRecord(definition, XiResKind::Name, text);
  }
  bool WriteString(const XiResBaseProperty& definition, const XiString& text) override {
    return WriteTextRecord(definition, XiResKind::String, text);
  }
  bool WriteKeyword(const XiResBaseProperty& definition, int16_t number) override {
    return WriteValueRecord(definition, XiResKind::Keyword, &Primitives::WriteInt16, number);
  }
  bool WriteShort(const XiResBaseProperty& definition, int16_t number) override {
    return WriteValueRecord(definition, XiResKind::Short, &Primitives::WriteInt16, number);
  }
  bool WriteLong(const XiResBaseProperty& definition, int32_t number) override {
    return WriteValueRecord(definition, XiResKind::Long, &Primitives::WriteInt32, number);
  }
  bool WriteDouble(const XiResBaseProperty& definition, double number) override {
    return WriteValueRecord(definition, XiResKind::Double, &Primitives::WriteDouble, number);
  }
  bool WriteBool(const XiResBaseProperty& definition, bool flag) override {
    return WriteValueRecord(definition, XiResKind::Bool, &Primitives::WriteBool, flag);
  }
  //! The count, then the bytes; an empty blob is the count 0.
  bool WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) override {
    const int32_t size = blob ? blob->GetSize() : 0;
    out_.WriteHead(definition->GetId(), XiResKind::Binary);
    out_.WriteInt32(size);
    if (size > 0)
      out_.WriteRaw(blob->GetData(), size);
    return true;
  }
  //! Id, 9, then the tokens; an empty expression is token 13 alone. The
  //! answer is the expression's own write.
  bool WriteExpression(const XiResBaseProperty& definition, const XiExpr& expression) override {
    out_.WriteHead(definition->GetId(), XiResKind::Expression);
    return WriteExprOperand(*this, expression);
  }
  //! As WriteExpression.
  bool WriteStatement(const XiResBaseProperty& definition, const XiExpr& expression) override {
    return WriteExpression(definition, expression);
  }
  //! One token from a binary-form item: the tag, then its field. False,
  //! nothing written, for an item too short for its tag.
  bool WriteExprItem(uint8_t tag, int32_t count, const void* bytes) override {
    if (count < 0 || (count > 0 && !bytes))
      return false;
    if (count < xirecord::ItemFieldSize(tag))
      return false;
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    out_.WriteTag(tag);
    if (xirecord::IsTextItem(tag)) {
      out_.WriteText(reinterpret_cast<const char*>(data + xirecord::kTextPrefix), count - xirecord::kTextPrefix);
      return true;
    }
    switch (static_cast<XiResExprTag>(tag)) {
    case XiResExprTag::Short: out_.WriteInt16(XiResLittleEndian<int16_t>(data)); break;
    case XiResExprTag::Long: out_.WriteInt32(XiResLittleEndian<int32_t>(data)); break;
    case XiResExprTag::Float: out_.WriteFloat(XiResLittleEndian<float>(data)); break;
    case XiResExprTag::Double: out_.WriteDouble(XiResLittleEndian<double>(data)); break;
    case XiResExprTag::Bool: out_.WriteBool(data[0] != 0); break;
    case XiResExprTag::Unary:
    case XiResExprTag::Binary:
    case XiResExprTag::Ternary: out_.WriteOperator(static_cast<int8_t>(data[0])); break;
    default: break; // 11, 12, 13 and unknown tags carry nothing here
    }
    return true;
  }
  //! The count, then per argument its name and its expression; false when the
  //! count does not fit, or at the first argument whose expression fails (or,
  //! where the form has no empty argument, is missing).
  bool WriteExprList(const XiResNode& arguments) override {
    if (!arguments)
      return false;
    const int32_t count = arguments->ChildCount();
    if (!out_.WriteArgumentCount(count))
      return false;
    for (int32_t index = 0; index < count; ++index) {
      const XiResNode argument = arguments->ChildAt(index);
      WriteText(argument->GetDefinition()->GetName());
      const XiExpr expression = argument->GetExpression();
      if (!Primitives::kEmptyArgumentAllowed && !expression)
        return false;
      if (!WriteExprOperand(*this, expression))
        return false;
    }
    return true;
  }
  //! Source text has no place in a message: false.
  bool WriteRawText(const XiString&) override { return false; }

private:
  void WriteText(const XiString& text) { out_.WriteText(text.GetText(), text.GetLength()); }
  //! The record's head, then its value through one primitive.
  template <class Value>
  bool WriteValueRecord(const XiResBaseProperty& definition, XiResKind kind, void (Primitives::*write)(Value),
                        Value value) {
    out_.WriteHead(definition->GetId(), kind);
    (out_.*write)(value);
    return true;
  }
  bool WriteTextRecord(const XiResBaseProperty& definition, XiResKind kind, const XiString& text) {
    out_.WriteHead(definition->GetId(), kind);
    WriteText(text);
    return true;
  }

  Primitives out_;
};
