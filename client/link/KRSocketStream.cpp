#include "client/link/KRSocketStream.h"

#include "client/link/KRSocketOutput.h"
#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/binary/XiResBinaryRecord.h"

#include <QIODevice>

#include <algorithm>
#include <cctype>

XI_DEFINE_IDENTITY(KRSocketStreamImp)

namespace {

constexpr int32_t kEndOfList = -1;
constexpr int32_t kBadInputCode = 101;
constexpr int32_t kCompactDateDigits = 8;
constexpr int32_t kCompactTimeDigits = 9;
constexpr int32_t kCompactDateTimeDigits = 17;
//! The highest expression tag.
constexpr int32_t kLastTag = static_cast<int32_t>(XiResExprTag::DateTime);
//! An argument of a call by name is at least a text count and a tag.
constexpr qint64 kMinArgumentBytes = 8;

bool AllDigits(const XiString& text) {
  const char* cursor = text.GetText();
  return std::all_of(cursor, cursor + text.GetLength(),
                     [](char character) { return std::isdigit(static_cast<unsigned char>(character)); });
}

bool IsKnownKind(int32_t kind) {
  return kind >= static_cast<int32_t>(XiResKind::TextOnly) &&
         kind <= static_cast<int32_t>(XiResKind::Binary);
}

} // namespace

KRSocketStreamImp::KRSocketStreamImp(const QByteArray& payload, const XiError& sink)
    : XiResStreamImp(sink), payload_(payload), stream_(payload_),
      reference_(new XiResErrorReferenceImp()) {
  PrepareLinkStream(stream_);
}

bool KRSocketStreamImp::IsSourceText() const { return false; }

XiResErrorReference KRSocketStreamImp::MakeReference() { return reference_; }

// ------------------------------------------------------------------ elements

bool KRSocketStreamImp::ReadNode(const XiResBaseProperty&, const XiResVariableContext&,
                                 XiResNode& node) {
  return ReadElement(node);
}

bool KRSocketStreamImp::ReadElement(XiResNode& node) {
  node.Clear();
  if (failed_)
    return false;
  int32_t id = 0;
  if (!ReadInt(id))
    return false;
  if (id == kEndOfList) {
    LeaveLevel();
    return false;
  }
  int32_t kind = 0;
  if (!ReadInt(kind))
    return false;
  // Without its kind the payload's length is unknown, and so is everything after it.
  if (!IsKnownKind(kind))
    return Fail("an element of an unknown kind");
  if (!CountItem())
    return false;
  const auto resourceKind = static_cast<XiResKind>(kind);
  if (resourceKind == XiResKind::Composite && !EnterLevel())
    return false;
  const XiResBaseProperty definition(new XiResPropertyImp(XiString(), id, resourceKind));
  const XiResNode read = XiResNodeImp::Create(definition, counter_++, false);
  read->SetErrorReference(reference_);
  if (!ReadPayload(resourceKind, read))
    return false;
  node = read;
  return true;
}

bool KRSocketStreamImp::ReadPayload(XiResKind kind, const XiResNode& node) {
  // SetValue converts into the node's own type, which the kind made.
  switch (kind) {
  case XiResKind::TextOnly: {
    XiString dropped;
    return ReadText(dropped);
  }
  case XiResKind::Composite: return true;
  case XiResKind::Name:
  case XiResKind::String: {
    XiString text;
    if (!ReadText(text))
      return false;
    (void)node->SetValue(XiValue::InitFromString(text)); // a text node takes any text
    return true;
  }
  case XiResKind::Keyword:
  case XiResKind::Short: {
    int16_t number = 0;
    if (!ReadShort(number))
      return false;
    (void)node->SetValue(XiValue::InitFromShort(number));
    return true;
  }
  case XiResKind::Long: {
    int32_t number = 0;
    if (!ReadInt(number))
      return false;
    (void)node->SetValue(XiValue::InitFromLong(number));
    return true;
  }
  case XiResKind::Double: {
    double number = 0;
    if (!ReadDouble(number))
      return false;
    (void)node->SetValue(XiValue::InitFromDouble(number));
    return true;
  }
  case XiResKind::Bool: {
    bool flag = false;
    if (!ReadBool(flag))
      return false;
    (void)node->SetValue(XiValue::InitFromBool(flag ? 1 : 0));
    return true;
  }
  case XiResKind::Expression: {
    XiExpr expression;
    if (!ReadTokenTree(expression))
      return false;
    if (!expression) {
      node->GetDefinition()->SetExpressionMayBeEmpty(true);
      return true;
    }
    (void)node->SetExpression(expression); // a kind-9 node always takes it
    return true;
  }
  case XiResKind::Binary: {
    int32_t size = 0;
    if (!ReadInt(size))
      return false;
    if (size < 0 || size > Remaining())
      return Fail("a binary count beyond the bytes that arrived");
    const XiBlob blob(new XiBlobImp());
    if (size > 0) {
      blob->Resize(size);
      if (stream_.readRawData(reinterpret_cast<char*>(blob->GetData()), size) != size)
        return Fail("a binary value cut short");
    }
    (void)node->SetBinary(blob); // a kind-10 node always takes it
    return true;
  }
  }
  return Fail("an element of an unknown kind");
}

bool KRSocketStreamImp::ReadChildren(const XiResNode& node) {
  for (;;) {
    XiResNode child;
    if (!ReadElement(child))
      return !failed_;
    (void)node->AddChild(child, true); // a node just read is nobody's child yet
    if (child->GetKind() == XiResKind::Composite && !ReadChildren(child))
      return false;
  }
}

// --------------------------------------------------------------- expressions

XiExpr KRSocketStreamImp::ReadExpression(const XiResVariableContext&, const XiResBaseProperty&) {
  XiExpr expression;
  if (!ReadTokenTree(expression))
    expression.Clear();
  return expression;
}

bool KRSocketStreamImp::ReadTokenTree(XiExpr& expression) {
  expression.Clear();
  if (failed_ || !EnterLevel())
    return false;
  int32_t tag = 0;
  const bool read = ReadInt(tag) && CountItem() && ReadTagged(tag, expression);
  LeaveLevel();
  if (!read)
    expression.Clear();
  return read;
}

bool KRSocketStreamImp::ReadTagged(int32_t tag, XiExpr& expression) {
  // An unknown tag's fields cannot be told apart from what follows them.
  if (tag < 0 || tag > kLastTag)
    return Fail("an expression of an unknown kind");
  const auto kind = static_cast<XiResExprTag>(tag);
  switch (kind) {
  case XiResExprTag::Identifier:
  case XiResExprTag::String: {
    XiString text;
    if (!ReadText(text))
      return false;
    expression = MakeExprTextToken(kind, text);
    return true;
  }
  case XiResExprTag::Short: {
    int16_t number = 0;
    if (!ReadShort(number))
      return false;
    expression = XiExprFactory::MakeLiteral(XiValue::InitFromShort(number));
    return true;
  }
  case XiResExprTag::Long: {
    int32_t number = 0;
    if (!ReadInt(number))
      return false;
    expression = XiExprFactory::MakeLiteral(XiValue::InitFromLong(number));
    return true;
  }
  case XiResExprTag::Float:
  case XiResExprTag::Double: {
    // The stream's float is a double since Qt 4.6: both tags carry 8 bytes.
    double number = 0;
    if (!ReadDouble(number))
      return false;
    expression = XiExprFactory::MakeLiteral(XiValue::InitFromDouble(number));
    return true;
  }
  case XiResExprTag::Bool: {
    bool flag = false;
    if (!ReadBool(flag))
      return false;
    expression = XiExprFactory::MakeLiteral(XiValue::InitFromBool(flag ? 1 : 0));
    return true;
  }
  case XiResExprTag::Unary:
  case XiResExprTag::Binary:
  case XiResExprTag::Ternary: {
    XiExprOperator op = XiExprOperator::None;
    XiExpr operands[3];
    if (!ReadOperator(op) || !ReadOperands(operands, ExprTokenOperandCount(kind)))
      return false;
    expression = MakeExprOperatorToken(kind, op, operands);
    return true;
  }
  case XiResExprTag::Call: return ReadCall(expression);
  case XiResExprTag::InlineCall: return ReadInlineCall(expression);
  case XiResExprTag::NullString:
    expression = MakeExprNullStringToken();
    return true;
  case XiResExprTag::Empty: return true;
  case XiResExprTag::Date: return ReadCompactLiteral(kCompactDateDigits, expression);
  case XiResExprTag::Time: return ReadCompactLiteral(kCompactTimeDigits, expression);
  case XiResExprTag::DateTime: return ReadCompactLiteral(kCompactDateTimeDigits, expression);
  }
  return Fail("an expression of an unknown kind");
}

bool KRSocketStreamImp::ReadOperator(XiExprOperator& op) {
  int32_t code = 0;
  if (!ReadInt(code))
    return false;
  // Nodes look their operator up in tables of kExprOperatorCount rows.
  if (code < 0 || code >= kExprOperatorCount)
    return Fail("an unknown operator");
  op = static_cast<XiExprOperator>(code);
  return true;
}

bool KRSocketStreamImp::ReadOperands(XiExpr* operands, int32_t count) {
  for (int32_t index = 0; index < count; ++index) {
    if (!ReadTokenTree(operands[index]))
      return false;
  }
  return true;
}

bool KRSocketStreamImp::ReadCall(XiExpr& expression) {
  XiString name;
  int32_t count = 0;
  if (!ReadText(name) || !ReadInt(count))
    return false;
  if (count < 0 || count > Remaining() / kMinArgumentBytes)
    return Fail("an argument count beyond the bytes that arrived");
  // The argument node: a composite definition named after the function, with
  // one kind-9 definition per argument, numbered from 1.
  const XiResCompositeProperty callDefinition(new XiResCompositePropertyImp(name, kEndOfList));
  const XiResNode call = XiResNodeImp::Create(callDefinition, callDefinition->GetPosition(), false);
  for (int32_t index = 0; index < count; ++index) {
    XiString argumentName;
    XiExpr argument;
    if (!ReadText(argumentName) || !ReadTokenTree(argument))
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

bool KRSocketStreamImp::ReadInlineCall(XiExpr& expression) {
  XiResNode node;
  if (!ReadElement(node))
    return failed_ ? false : Fail("a call without its element");
  if (node->GetKind() == XiResKind::Composite && !ReadChildren(node))
    return false;
  expression = XiExprFactory::MakeCallByName(XiString(), node, true);
  return true;
}

bool KRSocketStreamImp::ReadCompactLiteral(int32_t digits, XiExpr& expression) {
  XiString text;
  if (!ReadText(text))
    return false;
  if (text.GetLength() != digits || !AllDigits(text))
    return Fail("a date or time literal without its digits");
  const XiDateTime dateTime(new XiDateTimeImp());
  switch (digits) {
  case kCompactDateDigits: (void)dateTime->SetDateFromCompact(text.GetText()); break;
  case kCompactTimeDigits: (void)dateTime->SetTimeFromCompact(text.GetText()); break;
  default: (void)dateTime->SetFromCompact(text.GetText()); break;
  } // each succeeds: the length and the digits were checked
  expression = XiExprFactory::MakeLiteral(XiValue::InitFromDateTime(dateTime));
  return true;
}

// ---------------------------------------------------------------- primitives

qint64 KRSocketStreamImp::Remaining() const { return payload_.size() - stream_.device()->pos(); }

bool KRSocketStreamImp::Checked() {
  if (stream_.status() == QDataStream::Ok)
    return true;
  return Fail("a message cut short");
}

bool KRSocketStreamImp::ReadInt(int32_t& value) {
  qint32 number = 0;
  stream_ >> number;
  value = number;
  return Checked();
}

bool KRSocketStreamImp::ReadShort(int16_t& value) {
  qint16 number = 0;
  stream_ >> number;
  value = number;
  return Checked();
}

bool KRSocketStreamImp::ReadDouble(double& value) {
  stream_ >> value;
  return Checked();
}

bool KRSocketStreamImp::ReadBool(bool& value) {
  stream_ >> value;
  return Checked();
}

bool KRSocketStreamImp::ReadText(XiString& text) {
  quint32 count = 0;
  stream_ >> count;
  if (!Checked())
    return false;
  text = XiString();
  if (count == 0)
    return true; // the null text
  if (count > static_cast<quint64>(Remaining()))
    return Fail("a text count beyond the bytes that arrived");
  QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
  if (stream_.readRawData(bytes.data(), static_cast<int>(count)) != static_cast<int>(count))
    return Fail("a text cut short");
  // The count includes the closing NUL; the text ends at the first NUL, as a C text does.
  const qsizetype end = bytes.indexOf('\0');
  bytes.truncate(end < 0 ? bytes.size() : end);
  text = XiString(bytes);
  return true;
}

// ------------------------------------------------------------------ state

bool KRSocketStreamImp::EnterLevel() {
  if (depth_ >= kMaxDepth)
    return Fail("nesting deeper than a message may go");
  ++depth_;
  return true;
}

bool KRSocketStreamImp::CountItem() {
  if (++items_ > kMaxItems)
    return Fail("more elements than a message may hold");
  return true;
}

void KRSocketStreamImp::LeaveLevel() {
  if (depth_ > 0)
    --depth_;
}

bool KRSocketStreamImp::Fail(const char* what) {
  if (failed_)
    return false;
  failed_ = true;
  XiString message;
  message.Format("The server sent an invalid message: %s.", what);
  if (GetErrorSink())
    (void)GetErrorSink()->Report(kBadInputCode, message); // reading has ended either way
  return false;
}
