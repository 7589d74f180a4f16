#include "resources/text/XiResExprSyntax.h"

#include "core/XiOperatorText.h"
#include "core/XiValue.h"
#include "resources/text/XiResCharClass.h"
#include "resources/text/XiResCharStream.h"
#include "resources/nodes/XiResNode.h"
#include "resources/text/XiResParse.h"
#include "resources/nodes/XiResource.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Code = XiResOperatorCode;
using Op = XiExprOperator;

constexpr int32_t CodeOf(Code code) { return static_cast<int32_t>(code); }

constexpr XiResOperatorEntry kOperatorTable[kResOperatorCodeCount] = {
    {Op::Scope, 0, false, false},             // 0  ::
    {Op::Index, 1, false, false},             // 1  [
    {Op::None, 15, false, false},             // 2  ]
    {Op::Member, 1, false, false},            // 3  .
    {Op::PostIncrement, 1, false, true},      // 4  ++ after an operand
    {Op::PostDecrement, 1, false, true},      // 5  -- after an operand
    {Op::PreIncrement, 2, true, true},        // 6  ++
    {Op::PreDecrement, 2, true, true},        // 7  --
    {Op::Plus, 2, true, true},                // 8  + before an operand
    {Op::Minus, 2, true, true},               // 9  - before an operand
    {Op::Not, 2, true, true},                 // 10 ! NOT
    {Op::Complement, 2, true, true},          // 11 ~
    {Op::ConvertToVariable, 2, true, true},   // 12 CONVERTTOVARIABLE
    {Op::Times, 3, false, false},             // 13 *
    {Op::Divide, 3, false, false},            // 14 /
    {Op::Modulo, 3, false, false},            // 15 %
    {Op::Add, 4, false, false},               // 16 +
    {Op::Subtract, 4, false, false},          // 17 -
    {Op::ShiftLeft, 5, false, false},         // 18 <<
    {Op::ShiftRight, 5, false, false},        // 19 >>
    {Op::Less, 6, false, false},              // 20 <
    {Op::LessOrEqual, 6, false, false},       // 21 <=
    {Op::Greater, 6, false, false},           // 22 >
    {Op::GreaterOrEqual, 6, false, false},    // 23 >=
    {Op::Equal, 7, false, false},             // 24 ==
    {Op::NotEqual, 7, false, false},          // 25 !=
    {Op::Like, 7, false, false},              // 26 LIKE
    {Op::Exactly, 7, false, false},           // 27 EXACTLY
    {Op::BitAnd, 8, false, false},            // 28 &
    {Op::BitXor, 9, false, false},            // 29 ^
    {Op::BitOr, 10, false, false},            // 30 |
    {Op::And, 11, false, false},              // 31 && AND
    {Op::Or, 12, false, false},               // 32 || OR
    {Op::Conditional, 13, true, false},       // 33 ?
    {Op::Conditional, 13, true, false},       // 34 :
    {Op::Assign, 14, true, false},            // 35 =
    {Op::TimesAssign, 14, true, false},       // 36 *=
    {Op::DivideAssign, 14, true, false},      // 37 /=
    {Op::ModuloAssign, 14, true, false},      // 38 %=
    {Op::AddAssign, 14, true, false},         // 39 +=
    {Op::SubtractAssign, 14, true, false},    // 40 -=
    {Op::ShiftLeftAssign, 14, true, false},   // 41 <<=
    {Op::ShiftRightAssign, 14, true, false},  // 42 >>=
    {Op::BitAndAssign, 14, true, false},      // 43 &=
    {Op::BitXorAssign, 14, true, false},      // 44 ^=
    {Op::BitOrAssign, 14, true, false},       // 45 |=
    {Op::None, 15, false, false},             // 46 ( on the stack
    {Op::None, 15, false, false},             // 47 ,
};

//! How each code is written; named in messages about the markers, which have
//! no operator text of their own.
constexpr const char* kOperatorSpelling[kResOperatorCodeCount] = {
    "::", "[",  "]",  ".",  "++", "--", "++", "--", "+",  "-",   "!",   "~",  "CONVERTTOVARIABLE",
    "*",  "/",  "%",  "+",  "-",  "<<", ">>", "<",  "<=", ">",   ">=",  "==", "!=",
    "LIKE", "EXACTLY", "&", "^", "|", "&&", "||", "?", ":", "=", "*=", "/=", "%=", "+=", "-=",
    "<<=", ">>=", "&=", "^=", "|=", "(", ","};

constexpr int32_t kCodeCount = kResOperatorCodeCount;
static_assert(sizeof(kOperatorSpelling) / sizeof(kOperatorSpelling[0]) == kCodeCount);

constexpr int32_t kAfterName = kResExprAfterName;
constexpr int32_t kComplete = kResExprOperandComplete;
constexpr int32_t kExpected = kResExprOperandExpected;

//! Levels a call adds above its value: a member access of its object, the
//! call node, its argument node and the argument's own node.
constexpr int32_t kCallLevels = 4;
//! The operand text message 631 quotes, at most.
constexpr int32_t kQuotedOperandLength = 51;

const char* const kTooDeepText = "Expression nested too deeply.";

//! What the parser knows of an operand beside its node: how many levels its
//! tree has and, for an identifier, its name. Identifiers are known by how
//! they were made, which is the class test the joining of names needs.
struct OperandInfo {
  int32_t depth = 1;
  bool identifier = false;
  XiString name;
};

OperandInfo AtDepth(int32_t depth) {
  OperandInfo info;
  info.depth = depth;
  return info;
}

OperandInfo NameInfo(const XiString& name) {
  OperandInfo info;
  info.identifier = true;
  info.name = name;
  return info;
}

//! The working state of one expression being read: the operand facts,
//! parallel to the stream's operands, and whether the expression must fail.
struct ExprFrame {
  std::vector<OperandInfo> infos;
  bool tooDeep = false;  //!< message 730 reported; the expression yields nothing
  bool broken = false;   //!< a node could not be made (no node maker installed)
};

// The reading of one expression may start the reading of another on the same
// stream (a call's value, a #if line met inside an expression), always on the
// thread that reads; the innermost one's frame is the active one.
thread_local ExprFrame* activeFrame = nullptr;
thread_local int32_t activeNesting = 0;
//! The deepest expression finished since the current call began its value.
thread_local int32_t finishedDepth = 0;

//! The frame the operands are described in; the stream's operand list decides
//! its length, so an operation called outside a parse still finds facts for
//! every operand (plain one-level operands).
ExprFrame& CurrentFrame(XiResCharStreamImp& stream) {
  thread_local ExprFrame detached;
  ExprFrame& frame = activeFrame ? *activeFrame : detached;
  frame.infos.resize(static_cast<size_t>(stream.Operands().Count()));
  return frame;
}

//! Saves the parser's working state of the enclosing reading and gives this
//! reading empty lists; the destructor puts the enclosing state back, so that
//! a nested reading never disturbs the one around it.
class SavedExprState {
public:
  explicit SavedExprState(XiResCharStreamImp& stream)
      : stream_(stream), operands_(std::move(stream.Operands())), state_(stream.GetExprState()),
        outerFrame_(activeFrame) {
    // A fresh list with the first growth step: the outer one may have grown
    // its step while gathering a long chain.
    stream.Operands() = XiTypedArray<XiExpr>(10);
    operators_.Swap(stream.Operators());
    activeFrame = &frame_;
    ++activeNesting;
  }
  ~SavedExprState() {
    --activeNesting;
    activeFrame = outerFrame_;
    stream_.Operands() = std::move(operands_);
    stream_.Operators().Swap(operators_);
    stream_.SetExprState(state_);
  }
  SavedExprState(const SavedExprState&) = delete;
  SavedExprState& operator=(const SavedExprState&) = delete;

  ExprFrame& Frame() { return frame_; }

private:
  XiResCharStreamImp& stream_;
  XiTypedArray<XiExpr> operands_;
  XiIntStack operators_;
  int32_t state_;
  ExprFrame* outerFrame_;
  ExprFrame frame_;
};

void AppendOperand(XiResCharStreamImp& stream, ExprFrame& frame, const XiExpr& operand, OperandInfo info) {
  stream.PushOperand(operand);
  frame.infos.push_back(std::move(info));
}

//! Removes the last operand; the caller makes sure there is one.
XiExpr TakeLastOperand(XiResCharStreamImp& stream, ExprFrame& frame, OperandInfo& info) {
  XiTypedArray<XiExpr>& operands = stream.Operands();
  const int32_t last = operands.Count() - 1;
  XiExpr operand = *operands.SlotAt(last);
  operands.RemoveAt(last);
  info = std::move(frame.infos.back());
  frame.infos.pop_back();
  return operand;
}

//! Removes the last count operands.
void DropOperands(XiResCharStreamImp& stream, ExprFrame& frame, int32_t count) {
  XiTypedArray<XiExpr>& operands = stream.Operands();
  for (int32_t index = 0; index < count; ++index) {
    operands.RemoveAt(operands.Count() - 1);
    frame.infos.pop_back();
  }
}

//! Appends a node made over operands whose deepest tree has depth - 1 levels.
//! Past the depth limit (message 730, once) or when no node could be made,
//! the fallback operand stands in, so that the operand count stays right
//! while the rest of the expression is read; the expression then fails.
void AppendNode(XiResCharStreamImp& stream, ExprFrame& frame, const XiExpr& node, int32_t depth,
                const XiExpr& fallback) {
  if (depth > kMaxExpressionDepth && !frame.tooDeep) {
    frame.tooDeep = true;
    stream.Report(101, kMsgExprTooDeep, kTooDeepText);
  }
  if (!node)
    frame.broken = true;
  if (frame.tooDeep || !node) {
    AppendOperand(stream, frame, fallback, AtDepth(std::min(depth - 1, kMaxExpressionDepth)));
    return;
  }
  AppendOperand(stream, frame, node, AtDepth(depth));
}

XiString OperatorText(int32_t code) {
  const XiResOperatorEntry& entry = GetResOperatorEntry(code);
  XiString text = GetOperatorText(0, ExprOperatorIndex(entry.nodeOperator));
  if (entry.nodeOperator == Op::None || text.IsEmpty())
    text = XiString(kOperatorSpelling[code]);
  return text;
}

XiExpr BooleanLiteral(bool flag) { return XiExprFactory::MakeLiteral(XiValue::InitFromBool(flag ? 1 : 0)); }

bool IsSymbol(const XiResCharStreamImp& stream, const XiString& name) {
  return stream.GetSymbols()->Lookup(name).IsSet();
}

bool IsDefinedName(const OperandInfo& info) { return info.identifier && info.name.EqualsText("defined"); }

//! The reading of one expression: step 2 of the token loop, one handler per
//! kind of token. The reduction of operators is the stream's ReduceOperators.
class ExprReader {
public:
  ExprReader(XiResCharStreamImp& stream, ExprFrame& frame, const XiResVariableContext& context,
             bool preprocessor, const XiString& leadingName)
      : stream_(stream), frame_(frame), context_(context), preprocessor_(preprocessor),
        leadingName_(leadingName) {}

  //! Handles the current token; level is the parenthesis level.
  void Take(int32_t& level);
  //! Reads the next token: within the line in preprocessor mode.
  bool Next() { return preprocessor_ ? stream_.NextToken(true) : stream_.GetToken(); }
  //! Skips to the ")" that closes the current level, or to the end.
  void SkipLevel();

private:
  void TakeOperator();
  void TakeOpenParen(int32_t& level);
  void TakeOpenBrace();
  void TakeOperand();
  void TakeExtraOperand();
  //! The call whose name is the last operand, now followed by the opening token.
  void TakeCall(const XiString& name, XiResTokenKind opening);
  //! In preprocessor mode, defined NAME whose name follows directly in the
  //! input: read it unexpanded, as #ifdef reads its name. False when the word
  //! is not followed by a name there.
  bool TakeDefinedName();
  void AppendDefined(const XiString& name);

  int32_t State() const { return stream_.GetExprState(); }
  const XiResTokenImp& Token() const { return *stream_.GetCurrentToken(); }

  XiResCharStreamImp& stream_;
  ExprFrame& frame_;
  const XiResVariableContext& context_;
  bool preprocessor_;
  const XiString& leadingName_;
};

void ExprReader::Take(int32_t& level) {
  switch (Token().GetKind()) {
  case XiResTokenKind::Operator:
    TakeOperator();
    return;
  case XiResTokenKind::OpenParen:
    TakeOpenParen(level);
    return;
  case XiResTokenKind::CloseParen: {
    int32_t code = CodeOf(Code::OpenParen);
    // The ")" ends its level whether or not an operand preceded it.
    (void)stream_.ReduceOperators(code, leadingName_);
    --level;
    return;
  }
  case XiResTokenKind::OpenBrace:
    TakeOpenBrace();
    return;
  case XiResTokenKind::CloseBrace:
    stream_.Report(101, kMsgUnexpectedBrace, nullptr);
    return;
  case XiResTokenKind::None:
    // No token was read before the expression (an empty text): nothing to take.
    return;
  default:
    if (State() == kExpected)
      TakeOperand();
    else
      TakeExtraOperand();
    return;
  }
}

void ExprReader::TakeOperator() {
  int32_t code = CodeOf(Token().GetOperator());
  if (code < 0 || code >= kCodeCount)
    return;
  if (stream_.ReduceOperators(code, leadingName_))
    stream_.Operators().Push(code);
}

void ExprReader::TakeOpenParen(int32_t& level) {
  if (State() == kComplete) {
    stream_.Report(101, kMsgParenAfterOperand, nullptr);
    return;
  }
  if (State() == kExpected) {
    ++level;
    stream_.Operators().Push(CodeOf(Code::OpenParen));
    return;
  }
  if (stream_.Operands().Count() == 0) {
    stream_.Report(101, kMsgNoOperand, nullptr);
    return;
  }
  OperandInfo info;
  const XiExpr name = TakeLastOperand(stream_, frame_, info);
  if (preprocessor_ && IsDefinedName(info)) {
    if (!stream_.ReadDirectiveName())
      return;
    AppendDefined(Token().GetText());
    if (!stream_.NextToken(true) || Token().GetKind() != XiResTokenKind::CloseParen)
      stream_.Report(101, kMsgMissingOperand, nullptr);
    return;
  }
  TakeCall(info.identifier ? info.name : name->GetTextInStyle(XiExprStyle::Script), XiResTokenKind::OpenParen);
}

void ExprReader::TakeOpenBrace() {
  if (State() != kAfterName) {
    stream_.Report(101, kMsgBraceNotAfterName, nullptr);
    return;
  }
  // Joins a pending a::b or a .b into the one name the call is made of.
  int32_t code = CodeOf(Code::OpenBracket);
  (void)stream_.ReduceOperators(code, leadingName_);
  if (stream_.Operands().Count() == 0) {
    stream_.Report(101, kMsgNoOperand, nullptr);
    return;
  }
  OperandInfo info;
  const XiExpr name = TakeLastOperand(stream_, frame_, info);
  TakeCall(info.identifier ? info.name : name->GetTextInStyle(XiExprStyle::Script), XiResTokenKind::OpenBrace);
}

void ExprReader::TakeCall(const XiString& name, XiResTokenKind opening) {
  const int32_t outerDepth = std::exchange(finishedDepth, 0);
  const XiExpr call = stream_.ParseCall(context_, name, opening);
  const int32_t depth = finishedDepth + kCallLevels;
  finishedDepth = outerDepth;
  // Whatever the call's value left, the call is a complete operand.
  stream_.SetExprState(kComplete);
  if (call)
    AppendNode(stream_, frame_, call, depth, call);
}

void ExprReader::TakeOperand() {
  if (preprocessor_ && Token().GetKind() == XiResTokenKind::Identifier && Token().GetText().EqualsText("defined") &&
      TakeDefinedName())
    return;
  const XiExpr operand = stream_.TokenToOperand();
  if (!operand) {
    stream_.Report(101, kMsgNoOperand, nullptr);
    return;
  }
  // TokenToOperand leaves the state "after a name" for identifiers alone.
  AppendOperand(stream_, frame_, operand, State() == kAfterName ? NameInfo(Token().GetText()) : OperandInfo());
}

bool ExprReader::TakeDefinedName() {
  // Only characters can be read unexpanded: a "defined" that came from a
  // symbol's body is followed by pending tokens, read as they are.
  if (stream_.PendingCount() > 0)
    return false;
  int32_t c = stream_.GetChar(false);
  while (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r')
    c = stream_.GetChar(false);
  stream_.PushBack(c);
  if (!XiResCharClass::IsLetter(c) && !XiResCharClass::IsDigit(c) && c != '_')
    return false;
  if (stream_.ReadDirectiveName())
    AppendDefined(Token().GetText());
  return true;
}

void ExprReader::AppendDefined(const XiString& name) {
  stream_.SetExprState(kComplete);
  AppendOperand(stream_, frame_, BooleanLiteral(IsSymbol(stream_, name)), OperandInfo{});
}

void ExprReader::TakeExtraOperand() {
  if (stream_.Operands().Count() == 0) {
    stream_.Report(101, kMsgNoOperand, nullptr);
    return;
  }
  if (preprocessor_ && IsDefinedName(frame_.infos.back())) {
    DropOperands(stream_, frame_, 1);
    AppendDefined(Token().GetText());
    return;
  }
  const XiExpr extra = stream_.TokenToOperand();
  stream_.SetExprState(kComplete);
  if (!extra) {
    stream_.Report(101, kMsgNoOperand, nullptr);
    return;
  }
  const XiString text = extra->GetTextInStyle(XiExprStyle::Script).Mid(0, kQuotedOperandLength - 1);
  stream_.Report(101, kMsgUnexpectedOperand, nullptr, text.GetText());
}

void ExprReader::SkipLevel() {
  int32_t level = 1;
  for (;;) {
    const XiResTokenKind kind = Token().GetKind();
    if (kind == XiResTokenKind::OpenParen)
      ++level;
    else if (kind == XiResTokenKind::CloseParen && --level == 0)
      return;
    if (!Next())
      return;
  }
}

//! One reduction step: builds the node of the stacked operator t from the last
//! operands. False when the operands or the "?" are missing (the caller ends).
bool BuildNode(XiResCharStreamImp& stream, ExprFrame& frame, int32_t stacked, const XiResOperatorEntry& entry) {
  XiTypedArray<XiExpr>& operands = stream.Operands();
  const int32_t count = operands.Count();
  const auto operand = [&](int32_t fromEnd) { return *operands.SlotAt(count - fromEnd); };
  const auto depthOf = [&](int32_t fromEnd) { return frame.infos[static_cast<size_t>(count - fromEnd)].depth; };

  if (stacked == CodeOf(Code::Colon)) {
    XiIntStack& operators = stream.Operators();
    if (operators.IsEmpty() || operators.Top() != CodeOf(Code::Question)) {
      stream.Report(101, kMsgColonWithoutQuestion, nullptr);
      return false;
    }
    (void)operators.Pop();
    if (count < 3)
      return false;
    const XiExpr condition = operand(3);
    const XiExpr node = XiExprFactory::MakeTernary(Op::Conditional, condition, operand(2), operand(1));
    const int32_t depth = 1 + std::max({depthOf(3), depthOf(2), depthOf(1)});
    DropOperands(stream, frame, 3);
    AppendNode(stream, frame, node, depth, condition);
    return true;
  }
  if (entry.unary) {
    if (count < 1)
      return false;
    const XiExpr last = operand(1);
    const XiExpr node = entry.nodeOperator == Op::ConvertToVariable
                            ? XiExprFactory::MakeConvertToVariable(last)
                            : XiExprFactory::MakeUnary(entry.nodeOperator, last);
    const int32_t depth = 1 + depthOf(1);
    DropOperands(stream, frame, 1);
    AppendNode(stream, frame, node, depth, last);
    return true;
  }
  if (count < 2)
    return false;
  const OperandInfo& leftInfo = frame.infos[static_cast<size_t>(count - 2)];
  const OperandInfo& rightInfo = frame.infos[static_cast<size_t>(count - 1)];
  const bool joinsNames = entry.nodeOperator == Op::Member || entry.nodeOperator == Op::Scope;
  if (joinsNames && leftInfo.identifier && rightInfo.identifier) {
    XiString name = leftInfo.name;
    name.AppendText(entry.nodeOperator == Op::Member ? "." : "::");
    name.Append(rightInfo.name);
    DropOperands(stream, frame, 2);
    const XiExpr identifier = XiExprFactory::MakeIdentifier(name);
    if (!identifier)
      frame.broken = true;
    AppendOperand(stream, frame, identifier ? identifier : XiExprFactory::MakeLiteral(XiValue()),
                  NameInfo(name));
    return true;
  }
  if (entry.nodeOperator == Op::Scope) {
    stream.Report(101, kMsgMisplacedOperator, nullptr, OperatorText(stacked).GetText());
    return false;
  }
  const XiExpr left = operand(2);
  const XiExpr node = XiExprFactory::MakeBinary(entry.nodeOperator, left, operand(1));
  const int32_t depth = 1 + std::max(depthOf(2), depthOf(1));
  DropOperands(stream, frame, 2);
  AppendNode(stream, frame, node, depth, left);
  return true;
}

} // namespace

const XiResOperatorEntry& GetResOperatorEntry(int32_t code) { return kOperatorTable[code]; }

bool ShouldReduce(const XiResOperatorEntry& stacked, const XiResOperatorEntry& incoming) {
  if (incoming.precedence != stacked.precedence)
    return incoming.precedence > stacked.precedence;
  return !stacked.rightAssociative;
}

XiExpr XiResCharStreamImp::ParseValueExpression(const XiResVariableContext& scope, XiResToken& literal) {
  literal = XiResToken();
  const XiResTokenKind kind = current_->GetKind();
  const bool plainLiteral = kind == XiResTokenKind::String || kind == XiResTokenKind::Integer ||
                            kind == XiResTokenKind::Real || kind == XiResTokenKind::Boolean;
  // Without a literal maker the expression path fails; too deep a nesting
  // gives its message there.
  if (!plainLiteral || !XiExprFactory::Makers().literal || activeNesting >= kMaxExpressionNesting)
    return ParseExpression(scope, XiString(), false);
  OnExpressionStart();
  const XiResToken taken = current_;
  XiExpr expression;
  if (!GetToken()) {
    Report(101, kMsgExprIncomplete, nullptr);
  } else if (current_->GetKind() == XiResTokenKind::CloseParen) {
    // A literal evaluates to the value it was made of; its tree is one level.
    literal = taken;
    finishedDepth = std::max(finishedDepth, 1);
  } else {
    expression = ParseExpressionBody(scope, false, false, XiString(), taken);
  }
  OnExpressionEnd();
  return expression;
}

XiExpr XiResCharStreamImp::ParseExpressionBody(const XiResVariableContext& context, bool preprocessor,
                                               bool endAtInputEnd, const XiString& leadingName,
                                               const XiResToken& taken) {
  if (activeNesting >= kMaxExpressionNesting) {
    Report(101, kMsgExprTooDeep, kTooDeepText);
    ExprFrame unused;
    ExprReader(*this, unused, context, preprocessor, leadingName).SkipLevel();
    return XiExpr();
  }
  SavedExprState saved(*this);
  ExprFrame& frame = saved.Frame();
  ExprReader reader(*this, frame, context, preprocessor, leadingName);
  exprState_ = kExpected;
  // The token already read after the first one, taken next instead of reading.
  XiResToken next;
  if (taken) {
    next = current_;
    current_ = taken;
  }
  int32_t level = 1;
  for (;;) {
    reader.Take(level);
    if (level <= 0)
      break;
    if (next) {
      current_ = next;
      next = XiResToken();
      continue;
    }
    if (!reader.Next()) {
      if (!endAtInputEnd) {
        Report(101, kMsgExprIncomplete, nullptr);
        return XiExpr();
      }
      int32_t code = CodeOf(Code::OpenParen);
      // The end of the input closes the expression as a ")" would.
      (void)ReduceOperators(code, leadingName);
      break;
    }
  }
  if (operands_.Count() != 1 || frame.broken) {
    Report(101, kMsgExprIncomplete, nullptr);
    return XiExpr();
  }
  if (frame.tooDeep)
    return XiExpr();
  finishedDepth = std::max(finishedDepth, frame.infos.front().depth);
  return *operands_.SlotAt(0);
}

bool XiResCharStreamImp::ReduceOperators(int32_t& code, const XiString& leadingName) {
  ExprFrame& frame = CurrentFrame(*this);
  if (exprState_ == kExpected) {
    if (code == CodeOf(Code::Plus))
      code = CodeOf(Code::UnaryPlus);
    else if (code == CodeOf(Code::Minus))
      code = CodeOf(Code::UnaryMinus);
  }
  const XiResOperatorEntry* entry = &GetResOperatorEntry(code);
  if (exprState_ == kExpected && !entry->unary && !leadingName.IsEmpty()) {
    AppendOperand(*this, frame, XiExprFactory::MakeIdentifier(leadingName), NameInfo(leadingName));
    exprState_ = kAfterName;
  }
  if (exprState_ != kExpected) {
    if (code == CodeOf(Code::OpenParen)) {
      exprState_ = kComplete;
    } else if (!entry->unary) {
      exprState_ = kExpected;
    } else if (!entry->rightAssociative) {
      exprState_ = kComplete;
    } else if (code == CodeOf(Code::Increment) || code == CodeOf(Code::Decrement)) {
      code = code == CodeOf(Code::Increment) ? CodeOf(Code::PostIncrement) : CodeOf(Code::PostDecrement);
      entry = &GetResOperatorEntry(code);
    } else {
      Report(101, kMsgMisplacedOperator, nullptr, OperatorText(code).GetText());
      return false;
    }
  } else if (!(entry->unary && entry->rightAssociative)) {
    if (code == CodeOf(Code::OpenParen))
      Report(101, kMsgMissingOperand, nullptr);
    else
      Report(101, kMsgMisplacedOperator, nullptr, OperatorText(code).GetText());
    return false;
  }

  while (!operators_.IsEmpty()) {
    const int32_t stacked = operators_.Top();
    const XiResOperatorEntry& stackedEntry = GetResOperatorEntry(stacked);
    if (stacked == CodeOf(Code::OpenBracket) && code != CodeOf(Code::CloseBracket))
      return true;
    if (code == CodeOf(Code::Colon) && stacked == CodeOf(Code::Question))
      return true;
    if (!ShouldReduce(stackedEntry, *entry))
      return true;
    (void)operators_.Pop();
    if (stackedEntry.nodeOperator == Op::None) {
      if (code == CodeOf(Code::OpenParen))
        return true;
      continue;
    }
    if (!BuildNode(*this, frame, stacked, stackedEntry))
      return false;
    if (stackedEntry.nodeOperator == Op::Index) {
      exprState_ = kComplete;
      return false;
    }
  }
  return true;
}

namespace {

//! The call of an action definition written with "(": the value, read as the
//! definition's kind prescribes, is the call's one argument.
XiExpr CallWithValue(XiResCharStreamImp& stream, const XiResVariableContext& context,
                     const XiResBaseProperty& action, const XiString& name) {
  if (action->GetKind() == XiResKind::Composite) {
    stream.Report(101, kMsgCallNotAllowed, nullptr);
    return XiExpr();
  }
  const XiResNode node = XiResNodeImp::Create(action, 1, false);
  const XiResErrorReference reference = stream.MakeErrorReference();
  node->SetErrorReference(reference);
  if (!stream.GetToken()) {
    stream.Report(101, kMsgExprIncomplete, nullptr);
    return XiExpr();
  }
  if (!stream.ReadPropertyValue(node, context, reference))
    return XiExpr();
  return XiExprFactory::MakeCallByName(name, node, true);
}

//! The call of a composite action definition written with "{": the block is
//! read as a resource of that definition, from this same stream.
XiExpr CallWithBlock(XiResCharStreamImp& stream, const XiResVariableContext& context,
                     const XiResBaseProperty& action, const XiString& name) {
  if (action->GetKind() != XiResKind::Composite) {
    stream.Report(101, kMsgBlockNotAllowed, nullptr);
    return XiExpr();
  }
  // The block's "}" closes this level in the property parser.
  stream.SetDepth(stream.GetDepth() + 1);
  const XiResStream parse(new XiResParseImp(XiResCharStream(&stream), stream.GetErrorSink(), false));
  const XiResource resource(
      new XiResourceImp(parse, action, context, stream.GetErrorSink(), nullptr, true, false));
  return XiExprFactory::MakeCallByName(name, resource->GetRoot(), true);
}

} // namespace

XiExpr XiResCharStreamImp::ParseCall(const XiResVariableContext& context, const XiString& name,
                                     XiResTokenKind opening) {
  // A dotted name calls a member of an object: it is never an action
  // definition, and only an action definition says how a value in
  // parentheses is read.
  XiString callName = name;
  XiString objectName;
  XiResBaseProperty action;
  const char* text = name.GetText();
  if (const char* dot = std::strrchr(text, '.')) {
    objectName = name.Mid(0, static_cast<int32_t>(dot - text) - 1);
    callName = XiString(dot + 1);
  } else if (context) {
    action = context->FindActionDefinition(callName);
  }

  XiExpr call;
  if (action) {
    call = opening == XiResTokenKind::OpenBrace ? CallWithBlock(*this, context, action, callName)
                                                : CallWithValue(*this, context, action, callName);
  } else if (opening == XiResTokenKind::OpenBrace) {
    call = ParseNamedArguments(context, callName);
  } else {
    Report(101, kMsgCallNotAllowed, nullptr);
    SkipToCloser(XiResTokenKind::CloseParen);
  }
  if (!call || objectName.IsEmpty())
    return call;
  return XiExprFactory::MakeBinary(XiExprOperator::Member, XiExprFactory::MakeIdentifier(objectName), call);
}
