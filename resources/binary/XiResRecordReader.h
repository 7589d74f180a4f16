// One reader of record values and expression tokens for every stream that
// carries records of the binary form's layout (XiResBinaryRecord.h): the
// binary project form, the Qt link's payload stream and the archive stream of
// the socket-thread link. They share what a record of each kind holds and what
// each token tag is followed by; they differ in how a primitive is encoded and
// in a few places where their layouts part (the width of a tag or a count,
// what follows tag 12, the inline call). Those are the Source's.
//
// A Source provides, each answering false after bad input (which it reports
// and after which it reads nothing more):
//
//   ReadText(XiString&)             a text in the form's own encoding
//   ReadTextInto(const XiResNode&)  optional: a text straight into the node's
//                                   value, as SetValue of XiValue::InitFromString
//                                   of ReadText's text
//   ReadShort(int16_t&)             keyword, short, token 2
//   ReadLong(int32_t&)              long, token 3
//   ReadDouble(double&)             double, token 5
//   ReadFloat(double&)              token 4, widened
//   ReadBool(bool&)                 bool, token 6
//   ReadBlob(XiBlob&)               binary: the count and the bytes, the count checked
//   ReadExpression(XiExpr&)         one whole token tree (the source keeps the depth)
//   ReadOperatorCode(int32_t&)      the operator of tokens 7 to 9
//   ReadArgumentCount(int32_t&)     token 10's count, checked against what is left (0: none)
//   ReadNullString()                the fields of token 12
//   ReadInlineCall(XiExpr&)         token 11
//   AcceptCompact(digits, text)     the form's own checks of a date or time literal
//   UnknownTag()                    what a tag outside 0 to 16 gives
//   Fail(const char* what)          bad input: reports it, answers false
#pragma once

#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace xirecord {

inline constexpr int32_t kCompactDateDigits = 8;
inline constexpr int32_t kCompactTimeDigits = 9;
inline constexpr int32_t kCompactDateTimeDigits = 17;
//! The highest expression tag.
inline constexpr int32_t kLastTag = static_cast<int32_t>(XiResExprTag::DateTime);

inline bool AllDigits(const XiString& text) {
  const char* cursor = text.GetText();
  return std::all_of(cursor, cursor + text.GetLength(),
                     [](char character) { return std::isdigit(static_cast<unsigned char>(character)); });
}

//! Whether the kind is one of 0 to 10.
inline bool IsKnownKind(int32_t kind) {
  return kind >= static_cast<int32_t>(XiResKind::TextOnly) && kind <= static_cast<int32_t>(XiResKind::Binary);
}

} // namespace xirecord

//! Reads the value of a record of a known kind into its node (a composite has
//! none). A value that does not convert into the node's type leaves the node
//! as it was, as with every reader.
template <class Source>
bool XiResReadRecordValue(Source& source, XiResKind kind, const XiResNode& node) {
  switch (kind) {
  case XiResKind::TextOnly: {
    XiString dropped;
    return source.ReadText(dropped);
  }
  case XiResKind::Composite: return true;
  case XiResKind::Name:
  case XiResKind::String: {
    if constexpr (requires { source.ReadTextInto(node); }) {
      return source.ReadTextInto(node);
    }
    XiString text;
    if (!source.ReadText(text))
      return false;
    (void)node->SetValue(XiValue::InitFromString(text));
    return true;
  }
  case XiResKind::Keyword:
  case XiResKind::Short: {
    int16_t number = 0;
    if (!source.ReadShort(number))
      return false;
    if (!node->SetReadNumber(XiTypeCode::ShortInt, &number))
      (void)node->SetValue(XiValue::InitFromShort(number));
    return true;
  }
  case XiResKind::Long: {
    int32_t number = 0;
    if (!source.ReadLong(number))
      return false;
    if (!node->SetReadNumber(XiTypeCode::LongInt, &number))
      (void)node->SetValue(XiValue::InitFromLong(number));
    return true;
  }
  case XiResKind::Double: {
    double number = 0;
    if (!source.ReadDouble(number))
      return false;
    if (!node->SetReadNumber(XiTypeCode::Double, &number))
      (void)node->SetValue(XiValue::InitFromDouble(number));
    return true;
  }
  case XiResKind::Bool: {
    bool flag = false;
    if (!source.ReadBool(flag))
      return false;
    const uint8_t stored = flag ? 1 : 0;
    if (!node->SetReadNumber(XiTypeCode::Boolean, &stored))
      (void)node->SetValue(XiValue::InitFromBool(stored));
    return true;
  }
  case XiResKind::Expression: {
    XiExpr expression;
    if (!source.ReadExpression(expression))
      return false;
    if (!expression)
      node->GetDefinition()->SetExpressionMayBeEmpty(true);
    (void)node->SetExpression(expression); // a kind-9 node always takes it
    return true;
  }
  case XiResKind::Binary: {
    XiBlob blob;
    if (!source.ReadBlob(blob))
      return false;
    (void)node->SetBinary(blob); // a kind-10 node always takes it
    return true;
  }
  }
  return source.Fail("an element of an unknown kind");
}

//! The call by name of token 10: its name, the count, then per argument its
//! name and its tree. The argument node is a composite definition named after
//! the function with one kind-9 definition per argument, numbered from 1.
template <class Source>
bool XiResReadCallToken(Source& source, XiExpr& expression) {
  XiString name;
  int32_t count = 0;
  if (!source.ReadText(name) || !source.ReadArgumentCount(count))
    return false;
  const XiResCompositeProperty callDefinition(
      new XiResCompositePropertyImp(name, static_cast<int32_t>(kResEndRecordId)));
  const XiResNode call = XiResNodeImp::Create(callDefinition, callDefinition->GetPosition(), false);
  for (int32_t index = 0; index < count; ++index) {
    XiString argumentName;
    XiExpr argument;
    if (!source.ReadText(argumentName) || !source.ReadExpression(argument))
      return false;
    const XiResBaseProperty argumentDefinition(
        new XiResPropertyImp(argumentName, index + 1, XiResKind::Expression));
    (void)callDefinition->AddChild(argumentDefinition, false); // refuses only an empty handle
    const XiResNode node = XiResNodeImp::Create(argumentDefinition, argumentDefinition->GetPosition(), false);
    (void)node->SetExpression(argument);
    (void)call->AddChild(node, true);
  }
  expression = XiExprFactory::MakeCallByName(name, call, false);
  return true;
}

//! A date, time or date-time literal of exactly its digits.
template <class Source>
bool XiResReadCompactToken(Source& source, int32_t digits, XiExpr& expression) {
  XiString text;
  if (!source.ReadText(text))
    return false;
  if (text.GetLength() != digits || !xirecord::AllDigits(text))
    return source.Fail("a date or time literal without its digits");
  if (!source.AcceptCompact(digits, text))
    return false;
  const XiDateTime dateTime(new XiDateTimeImp());
  switch (digits) {
  case xirecord::kCompactDateDigits: (void)dateTime->SetDateFromCompact(text.GetText()); break;
  case xirecord::kCompactTimeDigits: (void)dateTime->SetTimeFromCompact(text.GetText()); break;
  default: (void)dateTime->SetFromCompact(text.GetText()); break;
  } // each succeeds: the length and the digits were checked
  expression = XiExprFactory::MakeLiteral(XiValue::InitFromDateTime(dateTime));
  return true;
}

//! The fields of a token whose tag was read, and the node they make.
template <class Source>
bool XiResReadToken(Source& source, int32_t tag, XiExpr& expression) {
  expression.Clear();
  // An unknown tag's fields cannot be told apart from what follows them.
  if (tag < 0 || tag > xirecord::kLastTag)
    return source.UnknownTag();
  const auto kind = static_cast<XiResExprTag>(tag);
  switch (kind) {
  case XiResExprTag::Identifier:
  case XiResExprTag::String: {
    XiString text;
    if (!source.ReadText(text))
      return false;
    expression = MakeExprTextToken(kind, text);
    return true;
  }
  case XiResExprTag::Short: {
    int16_t number = 0;
    if (!source.ReadShort(number))
      return false;
    expression = XiExprFactory::MakeLiteral(XiValue::InitFromShort(number));
    return true;
  }
  case XiResExprTag::Long: {
    int32_t number = 0;
    if (!source.ReadLong(number))
      return false;
    expression = XiExprFactory::MakeLiteral(XiValue::InitFromLong(number));
    return true;
  }
  case XiResExprTag::Float:
  case XiResExprTag::Double: {
    double number = 0;
    if (!(kind == XiResExprTag::Float ? source.ReadFloat(number) : source.ReadDouble(number)))
      return false;
    expression = XiExprFactory::MakeLiteral(XiValue::InitFromDouble(number));
    return true;
  }
  case XiResExprTag::Bool: {
    bool flag = false;
    if (!source.ReadBool(flag))
      return false;
    expression = XiExprFactory::MakeLiteral(XiValue::InitFromBool(flag ? 1 : 0));
    return true;
  }
  case XiResExprTag::Unary:
  case XiResExprTag::Binary:
  case XiResExprTag::Ternary: {
    int32_t code = 0;
    if (!source.ReadOperatorCode(code))
      return false;
    // Nodes look their operator up in tables of kExprOperatorCount rows.
    if (code < 0 || code >= kExprOperatorCount)
      return source.Fail("an unknown operator");
    XiExpr operands[3];
    for (int32_t index = 0; index < ExprTokenOperandCount(kind); ++index) {
      if (!source.ReadExpression(operands[index]))
        return false;
    }
    expression = MakeExprOperatorToken(kind, static_cast<XiExprOperator>(code), operands);
    return true;
  }
  case XiResExprTag::Call: return XiResReadCallToken(source, expression);
  case XiResExprTag::InlineCall: return source.ReadInlineCall(expression);
  case XiResExprTag::NullString:
    if (!source.ReadNullString())
      return false;
    expression = MakeExprNullStringToken();
    return true;
  case XiResExprTag::Empty: return true;
  case XiResExprTag::Date: return XiResReadCompactToken(source, xirecord::kCompactDateDigits, expression);
  case XiResExprTag::Time: return XiResReadCompactToken(source, xirecord::kCompactTimeDigits, expression);
  case XiResExprTag::DateTime:
    return XiResReadCompactToken(source, xirecord::kCompactDateTimeDigits, expression);
  }
  return source.UnknownTag();
}
