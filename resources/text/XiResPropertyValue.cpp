// The value of a property of the text form, Name( value ): read by the kind
// of the property's definition and stored in its node.
//
//   kind 0          nothing: the value must be ")" at once
//   kinds 1, 10     the one token inside is passed over
//   kind 2 name     an identifier, or a string holding a plain name
//   kind 3 keyword  an identifier naming one of the definition's keywords
//   kinds 4 to 8    a constant expression (kind 4 beginning with a string)
//   kind 4 whose definition may be an expression: any other expression is
//                   kept as one, in a node of kind 9 with the same name and id
//   kind 9          any expression, stored unevaluated; may be empty
//
// Every message has the code 101 and is formatted through the error reference
// of the place where the value began.
#include "core/XiValue.h"
#include "resources/text/XiResCharClass.h"
#include "resources/text/XiResCharStream.h"
#include "resources/nodes/XiResNode.h"

namespace {

constexpr int32_t kMsgNameExpected = 607;
constexpr int32_t kMsgNotConstant = 608;
constexpr int32_t kMsgStringExpected = 609;
constexpr int32_t kMsgEndInProperty = 611;
constexpr int32_t kMsgCloseExpected = 614;
constexpr int32_t kMsgValueRefused = 623;
constexpr int32_t kMsgNoSuchKeyword = 624;
constexpr int32_t kMsgStringRefused = 680;

const char* const kEndInPropertyText = "End of file with property incomplete";

//! One value being read: the stream, the node and where the value began.
class ValueReader {
public:
  //! Replace, when given, is the caller's handle of the node, which a text
  //! written as an expression may replace.
  ValueReader(XiResCharStreamImp& stream, const XiResNode& node, XiResNode* replace,
              const XiResVariableContext& context, const XiResErrorReference& reference)
      : stream_(stream), node_(node), replace_(replace), context_(context), reference_(reference) {}

  bool Read();

private:
  bool ReadNothing();
  bool ReadName();
  bool ReadKeyword();
  bool ReadConstant(XiResKind kind);
  bool ReadExpression();
  //! Stores a constant's value in the node (converted to its kind).
  bool StoreConstant(const XiValue& value, bool isString);
  //! StoreConstant of the literal's value; a number or text of the node's own
  //! type goes straight into a node just read, with no value made between.
  bool StoreLiteral(const XiResTokenImp& literal, bool isString);
  //! True when the node may be replaced by one holding an expression.
  bool TextMayBeExpression() const {
    return replace_ && node_->GetKind() == XiResKind::String && node_->GetDefinition()->IsTextMayBeExpression();
  }
  //! Replaces the node by an expression node of the same name and id.
  bool KeepAsExpression(const XiExpr& expression);
  //! The next token must be the closing ")".
  bool Close();
  //! Skips up to the matching ")" unless the current token is one already.
  void SkipUnlessClosed();

  void Report(int32_t id, const char* defaultText = nullptr) {
    stream_.ReportAt(reference_, 101, id, defaultText, PropertyName());
  }
  const char* PropertyName() const { return node_->GetDefinition()->GetName().GetText(); }
  const XiResTokenImp& Token() const { return *stream_.GetCurrentToken(); }

  XiResCharStreamImp& stream_;
  const XiResNode& node_;
  XiResNode* replace_;
  const XiResVariableContext& context_;
  const XiResErrorReference& reference_;
};

//! A letter or "_", then letters, digits or "_": a name a string may hold.
bool HasIdentifierForm(const XiString& text) {
  const char* character = text.GetText();
  const auto first = static_cast<unsigned char>(*character);
  if (!XiResCharClass::IsLetter(first) && first != '_')
    return false;
  for (++character; *character; ++character) {
    const auto c = static_cast<unsigned char>(*character);
    if (!XiResCharClass::IsLetter(c) && !XiResCharClass::IsDigit(c) && c != '_')
      return false;
  }
  return true;
}

bool ValueReader::Read() {
  const XiResKind kind = node_->GetKind();
  switch (kind) {
  case XiResKind::TextOnly:
    return ReadNothing();
  case XiResKind::Name:
    return ReadName();
  case XiResKind::Keyword:
    return ReadKeyword();
  case XiResKind::String:
  case XiResKind::Short:
  case XiResKind::Long:
  case XiResKind::Double:
  case XiResKind::Bool:
    return ReadConstant(kind);
  case XiResKind::Expression:
    return ReadExpression();
  default:
    // Composites and binary data carry no value in this form.
    return Close();
  }
}

bool ValueReader::ReadNothing() {
  if (Token().GetKind() == XiResTokenKind::CloseParen)
    return true;
  stream_.ReportAt(reference_, 101, kMsgCloseExpected, nullptr);
  stream_.SkipToCloser(XiResTokenKind::CloseParen);
  return false;
}

bool ValueReader::ReadName() {
  const XiResTokenKind kind = Token().GetKind();
  const bool accepted = kind == XiResTokenKind::Identifier ||
                        (kind == XiResTokenKind::String && HasIdentifierForm(Token().GetText()));
  if (!accepted) {
    Report(kMsgNameExpected);
    SkipUnlessClosed();
    return false;
  }
  // A text always converts to the node's text value.
  (void)node_->SetValue(Token().GetValue());
  return Close();
}

bool ValueReader::ReadKeyword() {
  if (Token().GetKind() != XiResTokenKind::Identifier) {
    Report(kMsgNameExpected);
    SkipUnlessClosed();
    return false;
  }
  const XiString word = Token().GetText();
  const XiResKeyword keyword = node_->GetDefinition()->FindKeyword(word);
  if (!keyword) {
    stream_.ReportAt(reference_, 101, kMsgNoSuchKeyword, nullptr, word.GetText(), PropertyName());
    stream_.SkipToCloser(XiResTokenKind::CloseParen);
    return false;
  }
  // A number always converts to the node's number value.
  (void)node_->SetValue(XiValue::InitFromLong(keyword->GetId()));
  return Close();
}

bool ValueReader::ReadConstant(XiResKind kind) {
  const bool isString = kind == XiResKind::String;
  const bool mayBeExpression = TextMayBeExpression();
  if (isString && Token().GetKind() != XiResTokenKind::String &&
      (!mayBeExpression || Token().GetKind() == XiResTokenKind::CloseParen)) {
    Report(kMsgStringExpected);
    SkipUnlessClosed();
    return false;
  }
  XiResToken literal;
  const XiExpr expression = stream_.ParseValueExpression(context_, literal);
  if (literal)
    return StoreLiteral(*literal, isString);
  if (!expression)
    return false;
  const XiExpr folded = expression->Normalize();
  if (mayBeExpression && (!folded || !folded->IsConstant()))
    return KeepAsExpression(expression);
  if (!folded || !folded->IsConstant()) {
    Report(isString ? kMsgStringExpected : kMsgNotConstant);
    return false;
  }
  const XiExprContext evaluation = context_ ? XiExprContext(context_.Get()) : XiExprContext(new XiExprContextImp(1));
  return StoreConstant(folded->Evaluate(*evaluation), isString);
}

bool ValueReader::StoreConstant(const XiValue& value, bool isString) {
  if (!value || !node_->SetValue(value)) {
    Report(isString ? kMsgStringRefused : kMsgValueRefused);
    return false;
  }
  return true;
}

bool ValueReader::StoreLiteral(const XiResTokenImp& literal, bool isString) {
  int32_t longNumber = 0;
  double doubleNumber = 0;
  const XiString* text = nullptr;
  switch (node_->GetKind()) {
  case XiResKind::Long:
    if (literal.PeekLong(longNumber) && node_->SetReadNumber(XiTypeCode::LongInt, &longNumber))
      return true;
    break;
  case XiResKind::Double:
    if (literal.PeekDouble(doubleNumber) && node_->SetReadNumber(XiTypeCode::Double, &doubleNumber))
      return true;
    break;
  case XiResKind::String:
    // A held text has no zero byte: one with a zero has its value made already.
    if (literal.PeekText(text) &&
        node_->SetReadText(text->GetText(), static_cast<size_t>(text->GetLength())))
      return true;
    break;
  default:
    break;
  }
  return StoreConstant(literal.GetValue(), isString);
}

bool ValueReader::ReadExpression() {
  XiExpr expression;
  // A failed parse leaves the expression empty; the parser has reported why.
  if (Token().GetKind() != XiResTokenKind::CloseParen)
    expression = stream_.ParseExpression(context_, XiString(), false);
  // Only a node of another kind refuses an expression.
  (void)node_->SetExpression(expression);
  return true;
}

bool ValueReader::KeepAsExpression(const XiExpr& expression) {
  const XiResBaseProperty& definition = node_->GetDefinition();
  const XiResBaseProperty expressionDefinition(
      new XiResPropertyImp(definition->GetName(), definition->GetId(), XiResKind::Expression));
  const XiResNode replacement = XiResNodeImp::Create(expressionDefinition, node_->GetPosition(), false);
  replacement->SetOrigin(node_->GetOrigin());
  replacement->SetErrorReference(node_->GetErrorReference());
  (void)replacement->SetExpression(expression); // a kind-9 node always takes it
  *replace_ = replacement;
  return true;
}

bool ValueReader::Close() {
  if (!stream_.GetToken()) {
    stream_.ReportAt(reference_, 101, kMsgEndInProperty, kEndInPropertyText);
    return false;
  }
  if (Token().GetKind() == XiResTokenKind::CloseParen)
    return true;
  stream_.ReportAt(reference_, 101, kMsgCloseExpected, nullptr);
  return false;
}

void ValueReader::SkipUnlessClosed() {
  if (Token().GetKind() != XiResTokenKind::CloseParen)
    stream_.SkipToCloser(XiResTokenKind::CloseParen);
}

} // namespace

bool XiResCharStreamImp::ReadPropertyValue(const XiResNode& node, const XiResVariableContext& context,
                                           const XiResErrorReference& reference) {
  return ValueReader(*this, node, nullptr, context, reference).Read();
}

bool XiResCharStreamImp::ReadPropertyValue(XiResNode& node, const XiResVariableContext& context,
                                           const XiResErrorReference& reference) {
  // The reader works on its own handle: the caller's may be replaced.
  const XiResNode current = node;
  return ValueReader(*this, current, &node, context, reference).Read();
}
