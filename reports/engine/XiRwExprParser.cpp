#include "reports/engine/XiRwExprParser.h"

#include "reports/designer/XiRwReportLineGroup.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwReport.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

//! Nesting deeper than this is refused rather than recursed into.
constexpr int32_t kMaxDepth = 30;

enum class TokenKind { End, Number, Text, Name, Operator, Open, Close, Dot, Bad };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  int32_t op = 0;
  uint16_t start = 0;
};

class Parser {
public:
  Parser(const XiString& text, XiRwReportImp* report) : text_(text.GetText()), report_(report) {}

  XiRwExpr Parse() {
    XiRwExpr root = ParseLogical(0);
    if (IsReportExpressionError(root))
      return root;
    const Token rest = Read();
    if (rest.kind != TokenKind::End)
      return Error(rest.start, "Expression syntax");
    return root;
  }

private:
  XiRwExpr Error(uint16_t position, const char* message) {
    XiRwExpr out;
    return XiRwExpr::MakeError(out, position, XiString(message));
  }

  void SkipBlanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
      ++at_;
  }

  uint16_t Here() {
    SkipBlanks();
    return static_cast<uint16_t>(at_);
  }

  Token Read() {
    if (pushed_) {
      pushed_ = false;
      return back_;
    }
    Token token;
    token.start = Here();
    if (at_ >= text_.size())
      return token;
    const char c = text_[at_];
    if (std::isdigit(static_cast<unsigned char>(c)))
      return ReadNumber(token);
    if (c == '"')
      return ReadText(token);
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
      return ReadName(token);
    return ReadOperator(token);
  }

  void PushBack(const Token& token) {
    back_ = token;
    pushed_ = true;
  }

  Token ReadNumber(Token& token) {
    const size_t begin = at_;
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.'))
      ++at_;
    token.kind = TokenKind::Number;
    token.text = text_.substr(begin, at_ - begin);
    return token;
  }

  Token ReadText(Token& token) {
    ++at_;
    for (; at_ < text_.size() && text_[at_] != '"'; ++at_) {
      if (text_[at_] == '\\' && at_ + 1 < text_.size())
        ++at_;
      token.text += text_[at_];
    }
    if (at_ >= text_.size()) {
      token.kind = TokenKind::Bad;
      return token;
    }
    ++at_;
    token.kind = TokenKind::Text;
    return token;
  }

  Token ReadName(Token& token) {
    const size_t begin = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
      ++at_;
    token.text = text_.substr(begin, at_ - begin);
    token.kind = TokenKind::Name;
    if (XiString(token.text.c_str()).CompareText("LIKE", 1) == 0) {
      token.kind = TokenKind::Operator;
      token.op = kRwLike;
    }
    return token;
  }

  Token ReadOperator(Token& token) {
    static const struct {
      const char* text;
      int32_t op;
    } kOperators[] = {{"&&", kRwAnd}, {"||", kRwOr},   {"!=", kRwNotEqual},      {"<>", kRwNotEqual},
                      {"<=", kRwLessOrEqual},          {">=", kRwGreaterOrEqual}, {"==", kRwEqual},
                      {"=", kRwEqual}, {"<", kRwLess}, {">", kRwGreater},         {"!", kRwNot},
                      {"+", kRwAdd},   {"-", kRwSubtract},                        {"*", kRwMultiply},
                      {"/", kRwDivide}};
    const char c = text_[at_];
    if (c == '(' || c == ')' || c == '.') {
      ++at_;
      token.kind = c == '(' ? TokenKind::Open : c == ')' ? TokenKind::Close : TokenKind::Dot;
      return token;
    }
    for (const auto& each : kOperators) {
      if (text_.compare(at_, std::char_traits<char>::length(each.text), each.text) == 0) {
        at_ += std::char_traits<char>::length(each.text);
        token.kind = TokenKind::Operator;
        token.op = each.op;
        return token;
      }
    }
    token.kind = TokenKind::Bad;
    return token;
  }

  //! One level of left-to-right binary operators over the next level.
  template <class Next, class Accepts>
  XiRwExpr ParseChain(int32_t depth, Next next, Accepts accepts) {
    if (depth > kMaxDepth)
      return Error(Here(), "Expression too complex");
    XiRwExpr left = (this->*next)(depth + 1);
    for (;;) {
      if (IsReportExpressionError(left))
        return left;
      const Token token = Read();
      if (token.kind != TokenKind::Operator || !accepts(token.op)) {
        PushBack(token);
        return left;
      }
      const XiRwExpr right = (this->*next)(depth + 1);
      if (IsReportExpressionError(right))
        return right;
      XiRwExpr made;
      left = XiRwExpr::MakeBinary(made, left, token.op, right, Here());
    }
  }

  XiRwExpr ParseLogical(int32_t depth) {
    return ParseChain(depth, &Parser::ParseComparison, [](int32_t op) { return op == kRwAnd || op == kRwOr; });
  }
  XiRwExpr ParseComparison(int32_t depth) {
    return ParseChain(depth, &Parser::ParseAdditive,
                      [](int32_t op) { return (op >= kRwEqual && op <= kRwGreater) || op == kRwLike; });
  }
  XiRwExpr ParseAdditive(int32_t depth) {
    return ParseChain(depth, &Parser::ParseMultiplicative,
                      [](int32_t op) { return op == kRwAdd || op == kRwSubtract; });
  }
  XiRwExpr ParseMultiplicative(int32_t depth) {
    return ParseChain(depth, &Parser::ParsePrimary, [](int32_t op) { return op == kRwMultiply || op == kRwDivide; });
  }

  XiRwExpr ParsePrimary(int32_t depth) {
    if (depth > kMaxDepth)
      return Error(Here(), "Expression too complex");
    const Token token = Read();
    XiRwExpr out;
    switch (token.kind) {
    case TokenKind::Number: return XiRwExpr::MakeConstant(out, std::strtod(token.text.c_str(), nullptr), token.start);
    case TokenKind::Text: return XiRwExpr::MakeConstant(out, XiString(token.text.c_str()), token.start);
    case TokenKind::Open: {
      XiRwExpr inner = ParseLogical(depth + 1);
      if (IsReportExpressionError(inner))
        return inner;
      const Token close = Read();
      return close.kind == TokenKind::Close ? inner : Error(close.start, "Expected closing )");
    }
    case TokenKind::Operator: {
      if (token.op != kRwSubtract && token.op != kRwNot)
        break;
      const XiRwExpr operand = ParsePrimary(depth + 1);
      if (IsReportExpressionError(operand))
        return operand;
      return XiRwExpr::MakeUnary(out, operand, token.op == kRwNot ? kRwNot : kRwNegate, Here());
    }
    case TokenKind::Name: return ParseName(token);
    default: break;
    }
    return Error(token.start, "Malformed expression");
  }

  XiRwExpr ParseName(const Token& name) {
    XiRwExpr out;
    const XiString word(name.text.c_str());
    if (word.CompareText("TRUE", 1) == 0 || word.CompareText("FALSE", 1) == 0)
      return XiRwExpr::MakeConstant(out, word.CompareText("TRUE", 1) == 0, name.start);
    if (word.CompareText("NULL", 1) == 0)
      return out = XiRwExpr(new XiRwExprValueImp(name.start));
    const Token dot = Read();
    if (dot.kind != TokenKind::Dot) {
      PushBack(dot);
      XiString message;
      message.Format("Unknown variable: %s.  Expected ( or .", word.GetText());
      return XiRwExpr::MakeError(out, Here(), message);
    }
    const Token column = Read();
    if (column.kind != TokenKind::Name)
      return Error(column.start, "Expected column name");
    return MakeColumn(word, XiString(column.text.c_str()), column.start);
  }

  //! The column of the query's current row.
  XiRwExpr MakeColumn(const XiString& query, const XiString& column, uint16_t position) {
    XiRwExpr out;
    const XiDbRow row = report_ ? report_->FindQueryRow(query) : XiDbRow();
    const XiDbColumnImp* found = row ? row->FindColumn(column) : nullptr;
    if (!found) {
      XiString message;
      message.Format("Unknown variable: %s.%s", query.GetText(), column.GetText());
      return XiRwExpr::MakeError(out, Here(), message);
    }
    return XiRwExpr::MakeColumn(out, row->GetColumn(found->GetIndex()), query, position);
  }

  std::string text_;
  XiRwReportImp* report_;
  size_t at_ = 0;
  Token back_;
  bool pushed_ = false;
};

} // namespace

bool IsReportExpressionError(const XiRwExpr& expression) {
  return !expression || expression->IsKindOf(XiRwExprErrorImp::StaticClassId()) ||
         expression->GetTypeCode() == kRwNoType;
}

XiRwExpr ParseReportExpression(const XiString& text, XiRwReportImp* report, const XiRwReportConsumer&,
                               int16_t) {
  return Parser(text, report).Parse();
}
