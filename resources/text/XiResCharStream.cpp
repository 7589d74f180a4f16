#include "resources/text/XiResCharStream.h"

#include "core/XiNumberText.h"
#include "core/XiStringTableList.h"
#include "resources/text/XiResCharClass.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

XI_DEFINE_IDENTITY(XiResCharStreamImp)

using namespace XiResCharClass;

namespace {

//! Characters of a name at most; the rest of a longer name begins the next token.
constexpr int32_t kMaxNameLength = 255;

//! FNV-1a over a name's characters, which picks its slot among the names read.
constexpr uint32_t kNameHashStart = 2166136261U;
constexpr uint32_t NameHashStep(uint32_t hash, int32_t character) {
  return (hash ^ static_cast<uint32_t>(character)) * 16777619U;
}

struct Keyword {
  const char* name;
  int32_t length;
  XiResTokenKind kind;
  XiResOperatorCode code; //!< for operator keywords
  bool flag;              //!< for TRUE and FALSE
};

// Keywords are recognised whatever the case of their letters.
constexpr Keyword kKeywords[] = {
    {"AND", 3, XiResTokenKind::Operator, XiResOperatorCode::And, false},
    {"CONVERTTOVARIABLE", 17, XiResTokenKind::Operator, XiResOperatorCode::ConvertToVariable, false},
    {"EXACTLY", 7, XiResTokenKind::Operator, XiResOperatorCode::Exactly, false},
    {"LIKE", 4, XiResTokenKind::Operator, XiResOperatorCode::Like, false},
    {"NOT", 3, XiResTokenKind::Operator, XiResOperatorCode::Not, false},
    {"OR", 2, XiResTokenKind::Operator, XiResOperatorCode::Or, false},
    {"FALSE", 5, XiResTokenKind::Boolean, XiResOperatorCode::Scope, false},
    {"TRUE", 4, XiResTokenKind::Boolean, XiResOperatorCode::Scope, true},
};

const Keyword* FindKeyword(const char* name, int32_t length) {
  for (const Keyword& keyword : kKeywords) {
    if (keyword.length == length && EqualsIgnoringCase(name, keyword.name))
      return &keyword;
  }
  return nullptr;
}

//! The value of digits with at most one "." and no exponent, where it can
//! be worked out directly: at most 15 digits make an exact integer, a power
//! of ten up to 10^15 is exact too, and one division of the two, correctly
//! rounded, gives the double nearest the decimal, which is what strtod gives.
//! False for any other text.
bool ReadPlainDecimal(const std::string& text, double& value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr int32_t kMaxDigits = 15;
  uint64_t mantissa = 0;
  int32_t digits = 0;
  int32_t decimals = 0;
  bool point = false;
  for (const char character : text) {
    if (character == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(static_cast<unsigned char>(character)) || ++digits > kMaxDigits)
      return false;
    mantissa = mantissa * 10 + static_cast<uint64_t>(character - '0');
    decimals += point ? 1 : 0;
  }
  if (digits == 0)
    return false;
  value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
  return true;
}

} // namespace

XiResCharStreamImp::XiResCharStreamImp(const XiError& errorSink, XiImp* owner)
    : current_(new XiResTokenImp), symbols_(new XiResSymbolTableImp(XiString())), errorSink_(errorSink),
      owner_(owner) {
  if (errorSink_.IsNullHandle())
    errorSink_ = XiError(new XiErrorImp);
  conditions_.reserve(10);
}

XiResCharStreamImp::~XiResCharStreamImp() = default;

XiString XiResCharStreamImp::GetSourceName() const { return XiString(); }

bool XiResCharStreamImp::GetToken() { return NextToken(false); }

void XiResCharStreamImp::UngetToken() { PushToken(current_); }

XiResErrorReference XiResCharStreamImp::MakeErrorReference() {
  return XiResErrorReference(new XiResErrorReferenceImp);
}

XiResOffset XiResCharStreamImp::GetPosition() { return XiResOffset(); }

namespace {

bool SameText(const XiString& one, const XiString& other) {
  return one.GetText() == other.GetText() || one.Equals(other);
}

} // namespace

void XiResCharStreamImp::GiveReference(const XiResNode& node, const XiResErrorReference& reference) {
  if (!reference || !reference->IsKindOf(XiResFileReferenceImp::StaticClassId())) {
    node->SetErrorReference(reference);
    return;
  }
  const auto& file = static_cast<const XiResFileReferenceImp&>(*reference);
  const auto* shared = static_cast<const XiResFileReferenceImp*>(lineReference_.Get());
  if (!shared || !SameText(shared->GetFileName(), file.GetFileName()) ||
      !SameText(shared->GetResourceName(), file.GetResourceName()))
    lineReference_ = reference;
  node->SetLineReference(lineReference_, file.GetLine());
}

void XiResCharStreamImp::GiveCapturedText(const XiResNode& node, int32_t length) {
  length = std::min(length, GetCapturedLength());
  if (length <= 0) {
    node->SetText(XiString());
    return;
  }
  node->SetText(sourceTexts_, captured_.data(), length);
}

bool XiResCharStreamImp::SetPosition(const XiResOffset& offset) { return false; }

void XiResCharStreamImp::OnDirectiveFailed() {}
void XiResCharStreamImp::OnDirectiveDone() {}
void XiResCharStreamImp::OnSymbolRedefined() {}
void XiResCharStreamImp::OnCommentSkipped() {}
void XiResCharStreamImp::OnPropertyStarted(const XiResNode& node) {}
void XiResCharStreamImp::OnCompositeClosed() {}
void XiResCharStreamImp::OnPropertyFinished() {}
void XiResCharStreamImp::OnExpressionStart() {}
void XiResCharStreamImp::OnExpressionEnd() {}
void XiResCharStreamImp::OnMacroExpanded() {}
void XiResCharStreamImp::OnTokenStart() {}

// Characters.

int32_t XiResCharStreamImp::ReadChar(bool raw) {
  for (;;) {
    int32_t c = pushback_[0];
    if (c != kEnd) {
      // A character from the pushback is never taken as the start of a comment.
      pushback_[0] = pushback_[1];
      pushback_[1] = kEnd;
    } else {
      c = NextRaw();
      if (!raw && c == '/') {
        const int32_t next = NextRaw();
        if (next == '*') {
          SkipBlockComment();
          OnCommentSkipped();
          c = ' ';
        } else if (next == '/') {
          SkipLineComment();
          OnCommentSkipped();
          c = kNewline;
        } else {
          pushback_[0] = next;
        }
      } else if (!raw && c == '\\') {
        const int32_t next = NextRaw();
        if (next == kNewline)
          continue; // a line ending in a backslash goes on with the next one
        pushback_[0] = next;
      }
      // The end of an included input reads as a line end of the including one.
      // A raw read stops there, so no literal runs on from one file into another.
      if (c == kEnd && !raw && ResumeOuterInput()) {
        pushback_[0] = kNewline;
        continue;
      }
    }
    if (capture_ && c != kEnd)
      captured_.push_back(static_cast<char>(c));
    return c;
  }
}

void XiResCharStreamImp::SkipBlockComment() {
  // A comment left open runs silently to the end of the input: only a comment
  // token (a slash that came back from the pushback) reports an open end.
  int32_t previous = 0;
  for (;;) {
    const int32_t c = NextRaw();
    if (c == kEnd || (previous == '*' && c == '/'))
      return;
    previous = c;
  }
}

void XiResCharStreamImp::SkipLineComment() {
  int32_t c = NextRaw();
  while (c != kEnd && c != kNewline)
    c = NextRaw();
}

void XiResCharStreamImp::PushBack(int32_t character) {
  if (character == kEnd)
    return;
  pushback_[1] = pushback_[0];
  pushback_[0] = character;
  if (capture_ && !captured_.empty())
    captured_.pop_back();
}

int32_t XiResCharStreamImp::Peek(bool raw) {
  if (pushback_[0] != kEnd)
    return pushback_[0];
  const int32_t c = GetChar(raw);
  PushBack(c);
  return c;
}

// Tokens.

void XiResCharStreamImp::NewCurrentToken() {
  // A token nobody else holds is used again; one that is shared stays as it
  // is, kept as the spare, and the spare takes its place once its holders
  // have let it go (a literal value holds the token it was read as a while).
  if (current_.IsSet() && current_->ReferenceCount() == 1) {
    current_->Reset();
    return;
  }
  if (spare_.IsSet() && spare_->ReferenceCount() == 1) {
    spare_->Reset();
    std::swap(current_, spare_);
    return;
  }
  spare_ = current_;
  current_ = XiResToken(new XiResTokenImp);
}

void XiResCharStreamImp::PushToken(const XiResToken& token) { pending_.Append(token); }

void XiResCharStreamImp::TakePending() {
  const int32_t index = pending_.Count() - 1;
  current_ = *pending_.SlotAt(index);
  pending_.RemoveAt(index);
  while (!expansions_.empty() && expansions_.back().base > index)
    expansions_.pop_back();
}

bool XiResCharStreamImp::IsBeingExpanded(const XiString& name) const {
  for (const Expansion& expansion : expansions_) {
    if (expansion.name.Equals(name))
      return true;
  }
  return false;
}

void XiResCharStreamImp::ResetTokenizer() {
  pending_.RemoveAll();
  expansions_.clear();
  pushback_[0] = kEnd;
  pushback_[1] = kEnd;
  conditions_.clear();
  condition_ = XiResCondition::None;
}

bool XiResCharStreamImp::NextToken(bool stopAtNewline) {
  if (!IsOpen())
    return false;
  while (pending_.Count() > 0) {
    TakePending();
    if (current_->GetKind() != XiResTokenKind::Identifier || !ExpandSymbol(stopAtNewline, current_->GetText()))
      return true;
  }
  // Every pending token has been read, so no expansion is under way any more.
  expansions_.clear();
  OnTokenStart();
  lineStart_ = false;
  NewCurrentToken();
  while (current_->GetKind() == XiResTokenKind::None) {
    int32_t c = GetChar(false);
    for (; IsWhiteSpace(c); c = GetChar(false)) {
      if (c != kNewline)
        continue;
      if (stopAtNewline) {
        PushBack(c);
        return false;
      }
      lineStart_ = true;
    }
    if (c == kEnd)
      return false;
    if (!ReadTokenFrom(c, stopAtNewline))
      return false;
    // A token of a skipped branch is dropped after it was read in full, so
    // lexical errors in skipped lines are still reported.
    if (!stopAtNewline && IsSkipping())
      NewCurrentToken();
  }
  return true;
}

bool XiResCharStreamImp::ReadTokenFrom(int32_t c, bool stopAtNewline) {
  switch (c) {
  case '(':
    current_->SetKind(XiResTokenKind::OpenParen);
    return true;
  case ')':
    current_->SetKind(XiResTokenKind::CloseParen);
    return true;
  case '{':
    current_->SetKind(XiResTokenKind::OpenBrace);
    return true;
  case '}':
    current_->SetKind(XiResTokenKind::CloseBrace);
    return true;
  case '"':
    return ReadStringLiteral();
  case '\'':
    return ReadCharLiteral();
  case '#':
    if (lineStart_) {
      HandleDirective();
      return true;
    }
    Report(109, 554, "Illegal character 0x%x ('%c')", c, c);
    return true;
  case '.':
    if (IsDigit(Peek(false)))
      return ReadNumber(c);
    current_->MakeOperator(XiResOperatorCode::Dot);
    return true;
  case '!': case '%': case '&': case '*': case '+': case '-': case '/': case ':': case '<':
  case '=': case '>': case '^': case '|': case '~': case '?': case '[': case ']': case ',':
    ReadOperator(c);
    return true;
  default:
    break;
  }
  if (IsLetter(c) || c == '_') {
    ReadIdentifierOrKeyword(stopAtNewline, true, c);
    return true;
  }
  if (IsDigit(c))
    return ReadNumber(c);
  Report(109, 554, "Illegal character 0x%x ('%c')", c, c);
  return true;
}

void XiResCharStreamImp::ReadOperator(int32_t c) {
  using Op = XiResOperatorCode;
  // Consumes the next character when it is the expected one.
  auto next = [this](int32_t expected) {
    if (Peek(false) != expected)
      return false;
    (void)GetChar(false);
    return true;
  };
  Op code = Op::Comma;
  switch (c) {
  case '!': code = next('=') ? Op::NotEqual : Op::Not; break;
  case '%': code = next('=') ? Op::ModuloAssign : Op::Modulo; break;
  case '&': code = next('&') ? Op::And : next('=') ? Op::BitAndAssign : Op::BitAnd; break;
  case '*': code = next('=') ? Op::TimesAssign : Op::Times; break;
  case '+': code = next('+') ? Op::Increment : next('=') ? Op::PlusAssign : Op::Plus; break;
  case '-': code = next('-') ? Op::Decrement : next('=') ? Op::MinusAssign : Op::Minus; break;
  case '/': {
    if (next('=')) {
      code = Op::DivideAssign;
      break;
    }
    const int32_t second = Peek(false);
    if (second == '/' || second == '*') {
      (void)GetChar(false);
      ReadCommentToken(second);
      return;
    }
    code = Op::Divide;
    break;
  }
  case ':': code = next(':') ? Op::Scope : Op::Colon; break;
  case '<':
    code = next('=') ? Op::LessOrEqual : next('<') ? (next('=') ? Op::ShiftLeftAssign : Op::ShiftLeft) : Op::Less;
    break;
  case '=': code = next('=') ? Op::Equal : Op::Assign; break;
  case '>':
    code = next('=') ? Op::GreaterOrEqual
                     : next('>') ? (next('=') ? Op::ShiftRightAssign : Op::ShiftRight) : Op::Greater;
    break;
  case '^': code = next('=') ? Op::BitXorAssign : Op::BitXor; break;
  case '|': code = next('|') ? Op::Or : next('=') ? Op::BitOrAssign : Op::BitOr; break;
  case '~': code = Op::Complement; break;
  case '?': code = Op::Question; break;
  case '[': code = Op::OpenBracket; break;
  case ']': code = Op::CloseBracket; break;
  default: break; // ','
  }
  current_->MakeOperator(code);
}

void XiResCharStreamImp::ReadCommentToken(int32_t second) {
  XiString text;
  if (second == '/') {
    int32_t c = GetChar(true);
    for (; c != kEnd && c != kNewline && c != '\r'; c = GetChar(true))
      text.AppendChar(static_cast<char>(c));
    PushBack(c);
  } else {
    for (int32_t c = GetChar(true);; c = GetChar(true)) {
      if (c == kEnd) {
        Report(109, 577, nullptr);
        break;
      }
      if (c == '*' && Peek(true) == '/') {
        (void)GetChar(true);
        break;
      }
      text.AppendChar(static_cast<char>(c));
    }
  }
  current_->SetKind(XiResTokenKind::Comment);
  current_->SetString(text);
}

int32_t XiResCharStreamImp::ReadEscapedChar() { return ReadEscapedFrom(GetChar(true)); }

int32_t XiResCharStreamImp::ReadEscapedFrom(int32_t c) {
  if (c != '\\')
    return c;
  c = GetChar(true);
  switch (c) {
  case 'a': return 7;
  case 'b': return 8;
  case 'f': return 12;
  case 'n': return 10;
  case 'r': return 13;
  case 't': return 9;
  case 'v': return 11;
  case kEnd: return 0;
  default: break;
  }
  if (!IsOctalDigit(c))
    return c;
  int32_t value = c - '0';
  for (int32_t digits = 1; digits < 3 && IsOctalDigit(Peek(true)); ++digits)
    value = value * 8 + (GetChar(true) - '0');
  return value & 0xFF;
}

bool XiResCharStreamImp::ReadCharLiteral() {
  const int32_t c = ReadEscapedChar();
  if (Peek(false) != '\'') {
    Report(109, 666, nullptr);
    return false;
  }
  (void)GetChar(false);
  current_->SetKind(XiResTokenKind::Integer);
  current_->SetLong(static_cast<int8_t>(static_cast<uint8_t>(c)));
  return true;
}

bool XiResCharStreamImp::ReadStringLiteral() {
  XiString text;
  for (int32_t c = GetChar(true); c != '"'; c = GetChar(true)) {
    // The plain characters that follow in the window, none an escape or the
    // closing quote, are taken in one step: read raw, each gives itself.
    if (pushback_[0] == kEnd && c != kEnd && c != '\\') {
      const uint8_t* run = windowNext_;
      while (run != windowEnd_ && *run != '"' && *run != '\\')
        ++run;
      if (run != windowNext_) {
        text.AppendChar(static_cast<char>(c));
        if (capture_)
          captured_.append(reinterpret_cast<const char*>(windowNext_), static_cast<size_t>(run - windowNext_));
        for (; windowNext_ != run; ++windowNext_)
          text.AppendChar(static_cast<char>(*windowNext_));
        continue;
      }
    }
    if (c == kEnd) {
      Report(109, 710, nullptr);
      return false;
    }
    text.AppendChar(static_cast<char>(ReadEscapedFrom(c)));
  }
  current_->SetKind(XiResTokenKind::String);
  current_->SetString(text);
  return true;
}

void XiResCharStreamImp::TakeDigits(std::string& text) {
  if (pushback_[0] != kEnd)
    return;
  const uint8_t* run = windowNext_;
  while (run != windowEnd_ && IsDigit(*run))
    ++run;
  if (run == windowNext_)
    return;
  text.append(reinterpret_cast<const char*>(windowNext_), static_cast<size_t>(run - windowNext_));
  if (capture_)
    captured_.append(reinterpret_cast<const char*>(windowNext_), static_cast<size_t>(run - windowNext_));
  windowNext_ = run;
}

bool XiResCharStreamImp::ReadNumber(int32_t c) {
  // The digits are gathered locally: the token keeps the number, not its text.
  std::string text;
  int32_t base = 10;
  bool real = false;
  if (c == '0') {
    text.push_back('0');
    c = GetChar(false);
    if (c == 'x' || c == 'X') {
      base = 16;
      text.push_back(static_cast<char>(c));
      while (IsHexDigit(Peek(false)))
        text.push_back(static_cast<char>(GetChar(false)));
      c = GetChar(false);
    } else {
      base = 8;
      for (; IsOctalDigit(c); c = GetChar(false))
        text.push_back(static_cast<char>(c));
      const bool badDigit = c == '8' || c == '9';
      for (; IsDigit(c); c = GetChar(false))
        text.push_back(static_cast<char>(c));
      real = c == '.' || c == 'e' || c == 'E';
      if (badDigit && !real) {
        Report(109, 667, nullptr, text.c_str());
        PushBack(c);
        return false;
      }
    }
  } else {
    for (; IsDigit(c); c = GetChar(false)) {
      text.push_back(static_cast<char>(c));
      TakeDigits(text);
    }
    real = c == '.' || c == 'e' || c == 'E';
  }
  if (real) {
    if (c == '.') {
      text.push_back('.');
      c = GetChar(false);
    }
    // Digits and one exponent letter; there is no sign after the exponent.
    bool exponent = false;
    for (; c != kEnd; c = GetChar(false)) {
      if ((c == 'e' || c == 'E') && !exponent)
        exponent = true;
      else if (!IsDigit(c))
        break;
      text.push_back(static_cast<char>(c));
      TakeDigits(text);
    }
    PushBack(c);
    current_->SetKind(XiResTokenKind::Real);
    double number = 0;
    if (!ReadPlainDecimal(text, number))
      number = ReadDoubleText(text.c_str());
    current_->SetDouble(number);
    return true;
  }
  // An L suffix is consumed and changes nothing.
  if (c != 'L' && c != 'l')
    PushBack(c);
  const char* digits = text.c_str() + (base == 16 ? 2 : 0);
  uint32_t value = 0; // wraps as 32-bit two's complement
  for (; *digits; ++digits)
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(DigitValue(*digits));
  current_->SetKind(XiResTokenKind::Integer);
  current_->SetLong(static_cast<int32_t>(value));
  return true;
}

void XiResCharStreamImp::ReadIdentifierOrKeyword(bool stopAtNewline, bool allowExpansion, int32_t first) {
  char name[kMaxNameLength + 1];
  int32_t length = 0;
  uint32_t hash = kNameHashStart;
  if (first != kEnd) {
    name[length++] = static_cast<char>(first);
    hash = NameHashStep(hash, first);
  }
  while (length < kMaxNameLength) {
    // The name characters that follow in the window are taken in one step:
    // none starts a comment or joins a line, so each reads as itself.
    if (pushback_[0] == kEnd) {
      const uint8_t* run = windowNext_;
      const uint8_t* const stop = run + std::min<std::ptrdiff_t>(windowEnd_ - run, kMaxNameLength - length);
      for (; run != stop && IsNameChar(*run); ++run) {
        name[length++] = static_cast<char>(*run);
        hash = NameHashStep(hash, *run);
      }
      if (capture_ && run != windowNext_)
        captured_.append(reinterpret_cast<const char*>(windowNext_), static_cast<size_t>(run - windowNext_));
      windowNext_ = run;
      if (length == kMaxNameLength)
        break;
    }
    const int32_t c = GetChar(false);
    if (!IsNameChar(c)) {
      PushBack(c);
      break;
    }
    name[length++] = static_cast<char>(c);
    hash = NameHashStep(hash, c);
  }
  name[length] = '\0';
  if (const Keyword* keyword = FindKeyword(name, length)) {
    current_->SetKind(keyword->kind);
    if (keyword->kind == XiResTokenKind::Operator)
      current_->SetOperator(keyword->code);
    else
      current_->SetBool(keyword->flag);
    return;
  }
  const XiString text = InternName(name, length, hash);
  if (allowExpansion && !noExpansion_ && ExpandSymbol(stopAtNewline, text)) {
    // The first token of the expansion becomes current; after an empty one
    // the reading goes on with a fresh token, not with the last token of the
    // symbol's use.
    if (pending_.Count() > 0)
      (void)NextToken(stopAtNewline);
    else
      NewCurrentToken();
    return;
  }
  current_->SetKind(XiResTokenKind::Identifier);
  current_->SetString(text);
}

XiString XiResCharStreamImp::InternName(const char* name, int32_t length, uint32_t hash) {
  XiString& slot = names_[hash % kNameSlots];
  if (slot.GetLength() != length || std::memcmp(slot.GetText(), name, static_cast<size_t>(length)) != 0)
    slot = XiString(name);
  return slot;
}

XiExpr XiResCharStreamImp::TokenToOperand() {
  switch (current_->GetKind()) {
  case XiResTokenKind::Identifier: {
    const XiString name = current_->GetText();
    if (EqualsIgnoringCase(name.GetText(), "NULL")) {
      XiValue value = XiValue::InitFromText("");
      value->SetNull(true);
      exprState_ = 1;
      return XiExprFactory::MakeLiteral(value);
    }
    exprState_ = 0;
    return XiExprFactory::MakeIdentifier(name);
  }
  case XiResTokenKind::String:
  case XiResTokenKind::Integer:
  case XiResTokenKind::Literal:
  case XiResTokenKind::Real:
  case XiResTokenKind::Boolean:
    exprState_ = 1;
    return XiExprFactory::MakeLiteral(current_->GetValue());
  default:
    return XiExpr();
  }
}

XiString XiResCharStreamImp::GetCapturedText(int32_t length) {
  if (length >= GetCapturedLength())
    return GetCapturedText();
  if (length <= 0)
    return XiString();
  // Cut for the copy and mended at once: the captured text stays as it is.
  const char kept = captured_[static_cast<size_t>(length)];
  captured_[static_cast<size_t>(length)] = '\0';
  XiString text(captured_.c_str());
  captured_[static_cast<size_t>(length)] = kept;
  return text;
}

// Reading for the parser.

XiResNode XiResCharStreamImp::ReadResource(const XiResBaseProperty& definition,
                                           const XiResVariableContext& context, bool keepOffset) {
  for (;;) {
    XiResNode node;
    bool gotProperty = false;
    if (ParseResource(definition, context, node, gotProperty, keepOffset))
      return gotProperty ? node : XiResNode();
    if (halted_)
      return XiResNode();
  }
}

XiExpr XiResCharStreamImp::ParseExpression(const XiResVariableContext& scope, const XiString& leadingName,
                                           bool endAtInputEnd) {
  OnExpressionStart();
  XiExpr expression = ParseExpressionBody(scope, false, endAtInputEnd, leadingName);
  OnExpressionEnd();
  return expression;
}

// Messages.

void XiResCharStreamImp::Report(int32_t code, int32_t id, const char* defaultText, ...) {
  va_list arguments;
  va_start(arguments, defaultText);
  ReportV(MakeErrorReference(), code, id, defaultText, arguments);
  va_end(arguments);
}

void XiResCharStreamImp::ReportAt(const XiResErrorReference& reference, int32_t code, int32_t id,
                                  const char* defaultText, ...) {
  va_list arguments;
  va_start(arguments, defaultText);
  ReportV(reference, code, id, defaultText, arguments);
  va_end(arguments);
}

void XiResCharStreamImp::ReportV(const XiResErrorReference& reference, int32_t code, int32_t id,
                                 const char* defaultText, va_list arguments) {
  const XiString format = XiStringTableList::Catalogue().Lookup(id);
  XiString text;
  if (!format.IsEmpty())
    text.FormatV(format.GetText(), arguments);
  else if (defaultText)
    text.FormatV(defaultText, arguments);
  else
    text.Format("String #%d", id);
  const XiString message = reference.IsSet() ? reference->Describe(text) : text;
  // The sink's answer does not change how reading goes on.
  (void)errorSink_->Report(code, message);
}
