// The preprocessor of the character stream: directive lines (#define, #undef,
// #include and the conditionals) and the expansion of #define symbols where
// their names are used.
#include "resources/text/XiResCharStream.h"

#include "resources/text/XiResCharClass.h"

#include <algorithm>
#include <vector>

using namespace XiResCharClass;

namespace {

bool IsComma(const XiResToken& token) {
  return token->GetKind() == XiResTokenKind::Operator && token->GetOperator() == XiResOperatorCode::Comma;
}

enum class Directive { Unknown, Ifdef, Ifndef, If, Include, Define, Else, Elif, Endif, Undef };

struct DirectiveName {
  char first;       //!< the name's first character, compared exactly
  char second;      //!< its second character, compared exactly; 0 for any
  const char* name; //!< the whole name, compared ignoring case
  Directive directive;
};

// A directive is chosen by its first characters, which must be lowercase, and
// then by its whole name in any case: "#ifDef" is #ifdef, "#IFDEF" is unknown.
constexpr DirectiveName kDirectives[] = {
    {'i', 'f', "ifdef", Directive::Ifdef},     {'i', 'f', "ifndef", Directive::Ifndef},
    {'i', 'f', "if", Directive::If},           {'i', 'n', "include", Directive::Include},
    {'d', 0, "define", Directive::Define},     {'e', 'l', "else", Directive::Else},
    {'e', 'l', "elif", Directive::Elif},       {'e', 'n', "endif", Directive::Endif},
    {'u', 0, "undef", Directive::Undef},
};

Directive ChooseDirective(const char* name) {
  for (const DirectiveName& entry : kDirectives) {
    if (name[0] != entry.first || (entry.second != 0 && name[1] != entry.second))
      continue;
    if (EqualsIgnoringCase(name, entry.name))
      return entry.directive;
  }
  return Directive::Unknown;
}

} // namespace

bool XiResCharStreamImp::IsSkipping() const {
  return static_cast<int32_t>(condition_) > static_cast<int32_t>(XiResCondition::ElseTaken);
}

bool XiResCharStreamImp::PopCondition() {
  if (conditions_.empty())
    return false;
  condition_ = conditions_.back();
  conditions_.pop_back();
  return true;
}

XiResCondition XiResCharStreamImp::OuterCondition() const {
  return conditions_.empty() ? XiResCondition::None : conditions_.back();
}

bool XiResCharStreamImp::ReadDirectiveName() {
  NewCurrentToken();
  int32_t c = GetChar(false);
  while (c != kNewline && IsWhiteSpace(c))
    c = GetChar(false);
  const bool nameStart = IsLetter(c) || IsDigit(c) || c == '_';
  PushBack(c);
  if (!nameStart) {
    Report(109, 560, nullptr);
    return false;
  }
  ReadIdentifierOrKeyword(true, false);
  if (current_->GetKind() != XiResTokenKind::Identifier) {
    Report(109, 560, nullptr);
    return false;
  }
  return true;
}

void XiResCharStreamImp::SkipRestOfLine() {
  while (NextToken(true)) {
  }
}

void XiResCharStreamImp::HandleDirective() {
  if (!ReadDirectiveName()) {
    Report(109, 557, nullptr, current_->GetText().GetText());
    SkipRestOfLine();
    NewCurrentToken();
    OnDirectiveFailed();
    return;
  }
  const XiString name = current_->GetText();
  bool ok = true;
  bool refused = false;
  bool failed = false;
  switch (ChooseDirective(name.GetText())) {
  case Directive::Ifdef: ok = IfdefDirective(false); break;
  case Directive::Ifndef: ok = IfdefDirective(true); break;
  case Directive::If: ok = IfDirective(); break;
  case Directive::Include: ok = IncludeDirective(failed); break;
  case Directive::Define: ok = DefineDirective(refused); break;
  case Directive::Else: ElseDirective(); break;
  case Directive::Elif: ok = ElifDirective(); break;
  case Directive::Endif: EndifDirective(); break;
  case Directive::Undef: ok = UndefDirective(); break;
  case Directive::Unknown:
    // Unknown directives are reported also inside skipped branches.
    Report(109, 557, nullptr, name.GetText());
    ok = false;
    break;
  }
  NewCurrentToken();
  if (ok && NextToken(true)) {
    Report(109, 581, nullptr);
    ok = false;
  }
  // The line end stays pushed back, so the next line starts as a line.
  SkipRestOfLine();
  NewCurrentToken();
  if (refused)
    OnSymbolRedefined();
  else if (ok && !failed)
    OnDirectiveDone();
  else
    OnDirectiveFailed();
}

bool XiResCharStreamImp::IfdefDirective(bool negate) {
  // Without a name the level is still opened, skipped, so that its #else and
  // #endif still pair with it.
  const bool named = ReadDirectiveName();
  const bool skipping = IsSkipping();
  PushCondition();
  if (skipping) {
    condition_ = XiResCondition::NestedSkipped;
    return named;
  }
  const bool defined = named && symbols_->Lookup(current_->GetText()).IsSet();
  condition_ = named && defined != negate ? XiResCondition::IfdefTaken : XiResCondition::IfdefSkipped;
  return named;
}

void XiResCharStreamImp::ElseDirective() {
  switch (condition_) {
  case XiResCondition::IfdefTaken:
  case XiResCondition::IfTaken:
  case XiResCondition::ElifSkipped:
  case XiResCondition::NestedSkipped:
    condition_ = XiResCondition::ElseSkipped;
    return;
  case XiResCondition::IfdefSkipped:
  case XiResCondition::IfSkipped:
    condition_ = XiResCondition::ElseTaken;
    return;
  default:
    Report(109, 564, nullptr);
    return;
  }
}

void XiResCharStreamImp::EndifDirective() {
  if (!PopCondition())
    Report(109, 565, nullptr);
}

bool XiResCharStreamImp::UndefDirective() {
  if (IsSkipping() || !ReadDirectiveName())
    return false;
  (void)symbols_->Undefine(current_->GetText()); // undefining an unknown name is no error
  return true;
}

bool XiResCharStreamImp::DefineDirective(bool& refused) {
  // The line is read as written: neither the name nor the body is expanded.
  noExpansion_ = true;
  const bool ok = DefineSymbol(refused);
  noExpansion_ = false;
  return ok;
}

bool XiResCharStreamImp::DefineSymbol(bool& refused) {
  if (IsSkipping() || !ReadDirectiveName())
    return false;
  const XiResSymbol symbol(new XiResSymbolImp(current_->GetText()));
  bool ok = true;
  // Only a parenthesis right after the name opens a parameter list.
  const int32_t c = GetChar(false);
  if (c == '(') {
    ok = ReadParameters(*symbol);
    if (symbol->ParameterCount() == 0)
      symbol->AddParameter(XiString()); // "F()" stays function-like
  } else {
    PushBack(c);
  }
  while (NextToken(true))
    symbol->AppendBodyToken(current_);
  if (!symbols_->Define(symbol)) {
    Report(109, 561, nullptr, symbol->GetName().GetText());
    refused = true;
  }
  return ok;
}

bool XiResCharStreamImp::ReadParameters(XiResSymbolImp& symbol) {
  for (;;) {
    if (!NextToken(true) || current_->GetKind() != XiResTokenKind::Identifier) {
      Report(109, 560, nullptr);
      return false;
    }
    symbol.AddParameter(current_->GetText());
    if (!NextToken(true)) {
      Report(109, 562, nullptr);
      return false;
    }
    if (current_->GetKind() == XiResTokenKind::CloseParen)
      return true;
    if (!IsComma(current_)) {
      Report(109, 562, nullptr);
      return false;
    }
  }
}

XiExpr XiResCharStreamImp::ReadConditionExpression() {
  const XiResVariableContext scope(new XiResVariableContextImp);
  return ParseExpressionBody(scope, true, true, XiString());
}

bool XiResCharStreamImp::EvaluateCondition(const XiExpr& expression, bool& value) {
  const XiExpr folded = expression->Normalize();
  if (folded.IsNullHandle() || !folded->IsConstant()) {
    Report(101, 563, nullptr);
    return false;
  }
  const XiExprContext context(new XiExprContextImp(1));
  value = folded->Evaluate(*context).AsBool();
  return true;
}

bool XiResCharStreamImp::IfDirective() {
  // A level is opened even for a condition that cannot be read, skipped, so
  // that its #else and #endif still pair with it.
  bool ok = true;
  bool value = false;
  if (!NextToken(true)) {
    Report(109, 563, nullptr);
    ok = false;
  } else {
    const XiExpr expression = ReadConditionExpression();
    if (expression.IsSet() && !IsSkipping())
      ok = EvaluateCondition(expression, value);
  }
  const bool skipping = IsSkipping();
  PushCondition();
  if (skipping)
    condition_ = XiResCondition::NestedSkipped;
  else
    condition_ = value ? XiResCondition::IfTaken : XiResCondition::IfSkipped;
  return ok;
}

bool XiResCharStreamImp::ElifDirective() {
  // The expression is read as in a kept branch, so that its symbols expand.
  // An #elif that fails (no expression, or one that is not constant) leaves
  // the state as it was: after a taken branch its lines stay in that branch.
  const XiResCondition saved = condition_;
  condition_ = XiResCondition::None;
  if (!NextToken(true)) {
    condition_ = saved;
    Report(109, 563, nullptr);
    return false;
  }
  const XiExpr expression = ReadConditionExpression();
  condition_ = saved;
  if (expression.IsNullHandle())
    return true;
  const int32_t outer = static_cast<int32_t>(OuterCondition());
  if (outer >= static_cast<int32_t>(XiResCondition::IfdefSkipped)) {
    if (condition_ == XiResCondition::ElifSkipped || condition_ == XiResCondition::NestedSkipped)
      condition_ = XiResCondition::ElifSkipped;
    else
      Report(109, 578, nullptr);
    return true;
  }
  bool value = false;
  if (!EvaluateCondition(expression, value))
    return false;
  switch (condition_) {
  case XiResCondition::IfTaken:
    condition_ = XiResCondition::ElifSkipped;
    break;
  case XiResCondition::IfSkipped:
    if (value)
      condition_ = XiResCondition::IfTaken;
    break;
  case XiResCondition::ElifSkipped:
    break;
  default:
    Report(109, 578, nullptr);
    break;
  }
  return true;
}

bool XiResCharStreamImp::IncludeDirective(bool& failed) {
  if (!NextToken(true)) {
    Report(109, 579, nullptr);
    return false;
  }
  if (current_->GetKind() != XiResTokenKind::String) {
    Report(109, 580, nullptr);
    return false;
  }
  if (IsSkipping())
    return true;
  const XiString fileName = current_->GetText();
  if (NextToken(true)) {
    Report(109, 581, nullptr);
    return false;
  }
  (void)GetChar(false); // the line end: the included input starts with a line of its own
  if (!OpenInclude(fileName)) {
    Report(109, 575, nullptr, fileName.GetText());
    failed = true;
  }
  PushBack(kNewline);
  return true;
}

// Macro expansion.

bool XiResCharStreamImp::ExpandSymbol(bool stopAtNewline, const XiString& name) {
  if (IsSkipping() || symbols_->Count() == 0)
    return false;
  const XiResSymbol symbol = symbols_->Lookup(name);
  // A symbol met again inside its own expansion stays a plain name, so that
  // "#define A A" or two symbols naming each other cannot expand for ever.
  if (symbol.IsNullHandle() || IsBeingExpanded(name))
    return false;
  if (expansionDepth_ >= kMaxExpansionDepth ||
      static_cast<int32_t>(expansions_.size()) >= kMaxExpansionDepth) {
    Report(109, 553, "Macro expansion nested too deeply at \"%s\".", name.GetText());
    return false;
  }
  ++expansionDepth_;
  if (symbol->IsFunctionLike())
    ExpandFunctionLike(symbol, stopAtNewline);
  else
    (void)PushExpansion(symbol, nullptr); // refused expansions were reported
  --expansionDepth_;
  if (pending_.Count() > 0)
    OnMacroExpanded();
  return true;
}

void XiResCharStreamImp::ExpandFunctionLike(const XiResSymbol& symbol, bool stopAtNewline) {
  if (!NextToken(stopAtNewline)) {
    Report(109, 550, nullptr);
    return;
  }
  if (current_->GetKind() != XiResTokenKind::OpenParen) {
    Report(109, 550, nullptr);
    UngetToken(); // the token after the name belongs to the text, not to the use
    return;
  }
  const XiResSymbolTable arguments(new XiResSymbolTableImp(XiString()));
  if (ReadArguments(symbol, stopAtNewline, *arguments))
    (void)PushExpansion(symbol, arguments.Get()); // refused expansions were reported
}

bool XiResCharStreamImp::ReadArguments(const XiResSymbol& symbol, bool stopAtNewline,
                                       XiResSymbolTableImp& arguments) {
  // A symbol written "F()" has one empty-named parameter and wants no argument.
  const int32_t wanted = symbol->GetParameter(0).IsEmpty() ? 0 : symbol->ParameterCount();
  for (int32_t index = 0; index < symbol->ParameterCount(); ++index) {
    const XiResSymbol argument(new XiResSymbolImp(symbol->GetParameter(index)));
    const ArgumentEnd end = ReadArgument(*argument, stopAtNewline);
    if (end == ArgumentEnd::Input) {
      Report(109, 551, nullptr);
      return false;
    }
    (void)arguments.Define(argument); // a repeated parameter name keeps its first argument
    if (end == ArgumentEnd::CloseParen) {
      if (index + 1 < wanted) {
        Report(109, 551, nullptr);
        return false;
      }
      return true;
    }
  }
  Report(109, 552, nullptr);
  return false;
}

XiResCharStreamImp::ArgumentEnd XiResCharStreamImp::ReadArgument(XiResSymbolImp& argument,
                                                                 bool stopAtNewline) {
  int32_t nesting = 0;
  while (NextToken(stopAtNewline)) {
    const XiResTokenKind kind = current_->GetKind();
    if (kind == XiResTokenKind::OpenParen) {
      ++nesting;
    } else if (kind == XiResTokenKind::CloseParen) {
      if (nesting == 0)
        return ArgumentEnd::CloseParen;
      --nesting;
    } else if (nesting == 0 && IsComma(current_)) {
      return ArgumentEnd::Comma;
    }
    argument.AppendBodyToken(current_);
  }
  return ArgumentEnd::Input;
}

int64_t XiResCharStreamImp::CountExpansion(const XiResSymbol& symbol,
                                           const XiResSymbolTableImp* arguments,
                                           std::vector<XiString>& path) const {
  // The tokens each expansion pushes, as PushExpansion counts them: the body
  // with the arguments in place, then what each of its names expands to
  // where it names a symbol without parameters that is not expanding. Uses
  // of symbols with parameters count as their names; their expansions are
  // bounded as they happen.
  int64_t count = 0;
  if (static_cast<int32_t>(path.size()) >= kMaxExpansionDepth)
    return count;
  path.push_back(symbol->GetName());
  for (int32_t index = 0; index < symbol->BodyTokenCount() && count <= kMaxExpansionTokens; ++index) {
    const XiResToken& token = symbol->GetBodyToken(index);
    const XiResSymbol argument = arguments && token->GetKind() == XiResTokenKind::Identifier
                                     ? arguments->Lookup(token->GetText())
                                     : XiResSymbol();
    const int32_t parts = argument ? argument->BodyTokenCount() : 1;
    for (int32_t part = 0; part < parts && count <= kMaxExpansionTokens; ++part) {
      const XiResToken& pushed = argument ? argument->GetBodyToken(part) : token;
      ++count;
      if (pushed->GetKind() != XiResTokenKind::Identifier)
        continue;
      const XiResSymbol named = symbols_->Lookup(pushed->GetText());
      const auto expanding = [&pushed](const XiString& name) { return name.Equals(pushed->GetText()); };
      if (named && !named->IsFunctionLike() && std::none_of(path.begin(), path.end(), expanding))
        count += CountExpansion(named, nullptr, path);
    }
  }
  path.pop_back();
  return count;
}

bool XiResCharStreamImp::PushExpansion(const XiResSymbol& symbol, const XiResSymbolTableImp* arguments) {
  auto argumentFor = [arguments](const XiResToken& token) {
    if (!arguments || token->GetKind() != XiResTokenKind::Identifier)
      return XiResSymbol();
    return arguments->Lookup(token->GetText());
  };
  int64_t total = pending_.Count();
  for (int32_t index = 0; index < symbol->BodyTokenCount(); ++index) {
    const XiResSymbol argument = argumentFor(symbol->GetBodyToken(index));
    total += argument ? argument->BodyTokenCount() : 1;
  }
  if (total > kMaxPendingTokens) {
    Report(109, 553, "Macro expansion nested too deeply at \"%s\".", symbol->GetName().GetText());
    return false;
  }
  // A use outside every expansion starts a new count. What it leads to is
  // counted before any of it is read: a runaway use is reported before its
  // tokens reach the reader, which would report each of them and could fill
  // the sink before the bound is reached.
  if (expansions_.empty()) {
    expandedTokens_ = 0;
    std::vector<XiString> path;
    if (CountExpansion(symbol, arguments, path) > kMaxExpansionTokens) {
      Report(109, 553, "Macro expansion produces too many tokens at \"%s\".",
             symbol->GetName().GetText());
      return false;
    }
  }
  expandedTokens_ += total - pending_.Count();
  if (expandedTokens_ > kMaxExpansionTokens) {
    Report(109, 553, "Macro expansion produces too many tokens at \"%s\".",
           symbol->GetName().GetText());
    // The rest of the runaway expansion is dropped with it.
    const int32_t outer = expansions_.empty() ? pending_.Count() : expansions_.front().base;
    while (pending_.Count() > outer)
      pending_.RemoveAt(pending_.Count() - 1);
    expansions_.clear();
    return false;
  }
  const int32_t base = pending_.Count();
  // The last token goes first, so the body is read in its order.
  for (int32_t index = symbol->BodyTokenCount() - 1; index >= 0; --index) {
    const XiResToken& token = symbol->GetBodyToken(index);
    const XiResSymbol argument = argumentFor(token);
    if (argument.IsNullHandle()) {
      PushToken(token);
      continue;
    }
    for (int32_t part = argument->BodyTokenCount() - 1; part >= 0; --part)
      PushToken(argument->GetBodyToken(part));
  }
  if (pending_.Count() > base)
    expansions_.push_back(Expansion{symbol->GetName(), base});
  return true;
}
