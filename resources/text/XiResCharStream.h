// The character stream: the base of every reader of the text form.
//
// A subclass supplies characters (ReadRawChar) and, where it can, included
// inputs and positions; this class turns them into tokens. Reading runs in
// three layers:
//
//   ReadRawChar  the subclass's bytes, 0-255, -1 at the end; a subclass may
//                also offer the bytes ahead (OfferWindow), read without a call
//   GetChar      two characters of pushback; removes comments (a block comment
//                reads as one space, a line comment as one newline) and joins
//                lines ending in a backslash; the end of an included input
//                reads as a newline and continues with the including input
//   NextToken    operators, literals, names and keywords; a "#" that begins a
//                line runs a directive (HandleDirective); names of #define
//                symbols are replaced by their bodies (ExpandSymbol); tokens
//                of skipped conditional branches are dropped
//
// Pending tokens form a stack: the last one is returned next. UngetToken and
// the macro expansion push onto it. Every message of the tokenizer, the
// preprocessor and the parser goes through the stream's error reference
// (MakeErrorReference) to its error sink; lexical and preprocessor errors
// carry the code 109.
//
// The stream also carries the state of the text-form parser (nesting depth,
// the halted flag, the expression parser's operands and operators); the
// parser's operations are declared here and defined with the parser.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/text/XiIntStack.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResOrigin.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/text/XiResSymbolTable.h"
#include "resources/text/XiResToken.h"
#include "resources/nodes/XiResVariableContext.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

//! States of the preprocessor's conditionals; 4 and above skip their tokens.
enum class XiResCondition : int32_t {
  None = 0,          //!< no conditional open, or the enclosing level's state after #endif
  IfdefTaken = 1,    //!< #ifdef or #ifndef whose test held
  IfTaken = 2,       //!< #if or #elif whose expression was true
  ElseTaken = 3,     //!< #else after branches that were all skipped
  IfdefSkipped = 4,  //!< #ifdef or #ifndef whose test failed
  IfSkipped = 5,     //!< #if (and any following #elif) false so far
  ElseSkipped = 6,   //!< #else after a taken branch
  ElifSkipped = 7,   //!< #elif after a taken branch, or inside a skipped level
  NestedSkipped = 8, //!< a conditional opened inside a skipped level
};

class XiResCharStreamImp : public XiImp {
  XI_ROOT_IDENTITY(XiResCharStreamImp)
public:
  //! Nested macro expansions and the symbols expanding at once, at most.
  static constexpr int32_t kMaxExpansionDepth = 256;
  //! Pending tokens at most; an expansion that would pass it is refused.
  static constexpr int32_t kMaxPendingTokens = 1 << 20;
  //! Tokens one use of a symbol may produce through all the expansions it
  //! leads to: symbols that each use the one before twice double their
  //! output per symbol, and forty of them would never end.
  static constexpr int64_t kMaxExpansionTokens = 1 << 16;

  //! An empty symbol table, the first pushback place holding a newline (so the
  //! first line starts as every other line does), nothing else read. An empty
  //! sink is replaced by a private error object.
  XiResCharStreamImp(const XiError& errorSink, XiImp* owner);
  ~XiResCharStreamImp() override;
  XiResCharStreamImp(const XiResCharStreamImp&) = delete;
  XiResCharStreamImp& operator=(const XiResCharStreamImp&) = delete;

  // Virtual operations, in slot order after the three of XiImp.
  //! True while the subclass has input.
  virtual bool IsOpen() const = 0;
  //! The name of the input; empty here.
  virtual XiString GetSourceName() const;
  //! The next byte of the input (0-255), or -1 at its end.
  virtual int32_t ReadRawChar() = 0;
  //! NextToken without stopping at line ends.
  virtual bool GetToken();
  //! Pushes the current token on the pending tokens; it is returned next.
  virtual void UngetToken();
  //! Switches the input to an included file; false when it cannot.
  virtual bool OpenInclude(const XiString& fileName) = 0;
  //! At the end of an included input, continues with the one that included it;
  //! false when there is none.
  virtual bool ResumeOuterInput() = 0;
  //! Where the stream stands, for messages; here a reference without a place.
  virtual XiResErrorReference MakeErrorReference();
  //! The position reading can later return to; empty here.
  virtual XiResOffset GetPosition();
  //! Returns to a position GetPosition gave; false here.
  virtual bool SetPosition(const XiResOffset& offset);
  //! Hooks for readers that follow the reading; they do nothing here.
  virtual void OnDirectiveFailed();
  virtual void OnDirectiveDone();
  virtual void OnSymbolRedefined();
  virtual void OnCommentSkipped();
  virtual void OnPropertyStarted(const XiResNode& node);
  virtual void OnCompositeClosed();
  virtual void OnPropertyFinished();
  virtual void OnExpressionStart();
  virtual void OnExpressionEnd();
  virtual void OnMacroExpanded();
  virtual void OnTokenStart();
  //! Makes the next token current. False at the end of the input, at a line
  //! end when stopAtNewline is set, when the stream is not open, and after a
  //! lexical error that ends the reading.
  virtual bool NextToken(bool stopAtNewline);
  //! Reads and executes one directive line; the "#" has been read.
  virtual void HandleDirective();
  //! Reads one property under the composite definition (the text-form parser).
  //! True with gotProperty set: node holds the property read; true without it:
  //! the composite or the input ended; false: an error, reported.
  virtual bool ParseResource(const XiResBaseProperty& definition, const XiResVariableContext& context,
                             XiResNode& node, bool& gotProperty, bool keepOffset);

  // Characters.
  //! The next character or -1. Raw reading keeps comments and backslash-newline
  //! pairs, and stops at the end of an included input instead of going on in
  //! the including one.
  int32_t GetChar(bool raw) {
    // Inline for the common case: a byte of the window that starts no comment
    // and no line join, with nothing pushed back.
    if (pushback_[0] == -1 && windowNext_ != windowEnd_ && *windowNext_ != '/' && *windowNext_ != '\\') {
      const int32_t c = *windowNext_++;
      if (capture_)
        captured_.push_back(static_cast<char>(c));
      return c;
    }
    return ReadChar(raw);
  }
  //! Pushes a character back (two deep; a third drops the oldest). Pushing -1
  //! back does nothing: reading on gives the end again.
  void PushBack(int32_t character);
  //! The next character, left unread.
  int32_t Peek(bool raw);

  // Tokens.
  const XiResToken& GetCurrentToken() const { return current_; }
  int32_t PendingCount() const { return pending_.Count(); }
  //! Empties the pending tokens, the pushback and the conditionals.
  void ResetTokenizer();
  //! Replaces a #define symbol's name by its body (pushed on the pending
  //! tokens). True when the name was handled as a symbol (its use is consumed,
  //! also after messages 550 to 552); false when it is no symbol, the
  //! preprocessor is skipping, the symbol is already being expanded (its name
  //! then stays a plain identifier) or expansions nest too deeply (message 553).
  bool ExpandSymbol(bool stopAtNewline, const XiString& name);
  //! The operand the current token stands for; empty when it is none.
  XiExpr TokenToOperand();

  // Reading for the parser.
  //! Calls ParseResource until it answers true or the stream is halted; the
  //! node read, or empty.
  XiResNode ReadResource(const XiResBaseProperty& definition, const XiResVariableContext& context,
                         bool keepOffset);
  //! Parses an expression starting at the current token; empty after an error.
  XiExpr ParseExpression(const XiResVariableContext& scope, const XiString& leadingName, bool endAtInputEnd);
  //! ParseExpression of a property's value (no leading name, ending at its
  //! ")"). A value that is one literal token directly closed by ")" is not
  //! made into an expression: literal receives the token, whose value is what
  //! the literal's expression would evaluate to, the expression is empty and
  //! the ")" is current, with the same hooks called and the same messages given.
  XiExpr ParseValueExpression(const XiResVariableContext& scope, XiResToken& literal);

  // The preprocessor.
  bool IsSkipping() const;
  XiResCondition GetCondition() const { return condition_; }
  int32_t ConditionDepth() const { return static_cast<int32_t>(conditions_.size()); }
  void PushCondition() { conditions_.push_back(condition_); }
  //! False when no state is saved.
  bool PopCondition();
  //! The state saved by the innermost open conditional; None without one.
  XiResCondition OuterCondition() const;
  //! Reads the identifier after a directive or the name of a symbol (never
  //! expanded) into the current token; message 560 when there is none.
  bool ReadDirectiveName();
  bool DefineDirective(bool& refused);
  bool IfDirective();
  bool ElifDirective();
  bool IncludeDirective(bool& failed);
  const XiResSymbolTable& GetSymbols() const { return symbols_; }
  //! Reads and defines the symbols in the table from now on (an empty handle keeps the one held).
  void SetSymbols(const XiResSymbolTable& table) {
    if (table)
      symbols_ = table;
  }

  // Operations of the text-form parser, defined with it.
  bool ReadPropertyValue(const XiResNode& node, const XiResVariableContext& context,
                         const XiResErrorReference& reference);
  //! As above; a text whose definition may be an expression and that is written
  //! as one replaces the node by an expression node of the same name and id.
  bool ReadPropertyValue(XiResNode& node, const XiResVariableContext& context,
                         const XiResErrorReference& reference);
  XiExpr ParseNamedArguments(const XiResVariableContext& context, const XiString& callName);
  void SkipPropertyValue();
  void SkipToCloser(XiResTokenKind closer);
  //! Parses from the current token to the ")" closing its level (left current)
  //! or, with endAtInputEnd, to the end of the input; with preprocessor set it
  //! reads in directive mode and knows "defined".
  //! With taken set, the expression began with that token and the current
  //! token is the one read after it.
  XiExpr ParseExpressionBody(const XiResVariableContext& context, bool preprocessor, bool endAtInputEnd,
                             const XiString& leadingName, const XiResToken& taken = XiResToken());
  XiExpr ParseCall(const XiResVariableContext& context, const XiString& name, XiResTokenKind opening);
  bool ReduceOperators(int32_t& code, const XiString& leadingName);

  // State kept for the parser.
  const XiError& GetErrorSink() const { return errorSink_; }
  //! The value types the nodes read from this stream share.
  XiResNodeTypes& NodeTypes() { return nodeTypes_; }
  //! Gives the node the reference: a file reference as the one this stream's
  //! nodes of the same file and resource share, with the reference's line.
  void GiveReference(const XiResNode& node, const XiResErrorReference& reference);
  //! Gives the node the first length captured characters as its source text,
  //! kept in the store this stream's nodes share.
  void GiveCapturedText(const XiResNode& node, int32_t length);
  XiImp* GetOwner() const { return owner_; }
  bool IsCapturing() const { return capture_; }
  void SetCapture(bool flag) { capture_ = flag; }
  XiString GetCapturedText() const { return XiString(captured_.c_str()); }
  //! The length of GetCapturedText: the captured characters before a zero byte.
  int32_t GetCapturedLength() const { return static_cast<int32_t>(std::strlen(captured_.c_str())); }
  //! The first length characters of GetCapturedText (at most its length).
  XiString GetCapturedText(int32_t length);
  void ClearCapturedText() { captured_.clear(); }
  int32_t GetExprState() const { return exprState_; }
  void SetExprState(int32_t state) { exprState_ = state; }
  XiTypedArray<XiExpr>& Operands() { return operands_; }
  //! Appends to the operands, doubling their block when it is full, so that
  //! many pending operands are gathered in linear time.
  void PushOperand(const XiExpr& operand) { operands_.Push(operand); }
  XiIntStack& Operators() { return operators_; }
  int32_t GetDepth() const { return depth_; }
  void SetDepth(int32_t depth) { depth_ = depth; }
  bool IsHalted() const { return halted_; }
  void SetHalted(bool flag) { halted_ = flag; }
  bool IsLineStart() const { return lineStart_; }

  //! Formats message id (the catalogue's text, else the default text, else
  //! "String #id") with the arguments, prefixes the place through the error
  //! reference and reports it to the error sink with the code.
  void Report(int32_t code, int32_t id, const char* defaultText, ...);
  void ReportAt(const XiResErrorReference& reference, int32_t code, int32_t id, const char* defaultText,
                ...);

protected:
  //! Bytes a subclass hands out ahead, read here without a call to
  //! ReadRawChar: each is what ReadRawChar would give next, and reading one
  //! has no effect but moving on. ReadRawChar is called when they run out. A
  //! subclass that offers bytes takes the window back (TakeWindow) before it
  //! reads, moves or switches its input, or tells where it stands.
  void OfferWindow(const uint8_t* begin, const uint8_t* end) {
    windowNext_ = begin;
    windowEnd_ = end;
  }
  //! The first byte of the window not read yet (null when none was offered);
  //! the window is closed.
  const uint8_t* TakeWindow() {
    const uint8_t* next = windowNext_;
    windowNext_ = nullptr;
    windowEnd_ = nullptr;
    return next;
  }

private:
  //! GetChar in full.
  int32_t ReadChar(bool raw);
  //! The next raw byte: from the window while it lasts, else from the subclass.
  int32_t NextRaw() { return windowNext_ != windowEnd_ ? *windowNext_++ : ReadRawChar(); }

  //! A symbol whose body is being read from the pending tokens: its tokens lie
  //! at and above base.
  struct Expansion {
    XiString name;
    int32_t base;
  };

  void NewCurrentToken();
  //! Removes the top pending token and makes it current, ending the
  //! expansions whose tokens have all been read.
  void TakePending();
  bool IsBeingExpanded(const XiString& name) const;
  void PushToken(const XiResToken& token);

  //! One step of NextToken on the character c; false when the reading ends.
  bool ReadTokenFrom(int32_t c, bool stopAtNewline);
  void ReadOperator(int32_t c);
  void ReadCommentToken(int32_t second);
  bool ReadCharLiteral();
  bool ReadStringLiteral();
  int32_t ReadEscapedChar();
  //! The character a literal's c stands for, reading the rest of an escape.
  int32_t ReadEscapedFrom(int32_t c);
  //! The number whose first character (a digit or ".") is c, already read.
  bool ReadNumber(int32_t c);
  //! Appends the digits that follow in the window to the text, read in one
  //! step: no digit starts a comment or joins a line.
  void TakeDigits(std::string& text);
  //! A name; first is its first character when already read, else kEnd.
  void ReadIdentifierOrKeyword(bool stopAtNewline, bool allowExpansion, int32_t first = -1);
  void SkipBlockComment();
  void SkipLineComment();
  //! The name as a string, shared with the last name of the same text read
  //! into its slot (picked by the hash of its characters): a resource
  //! repeats few names many times.
  XiString InternName(const char* name, int32_t length, uint32_t hash);

  //! How the reading of one macro argument ended.
  enum class ArgumentEnd { CloseParen, Comma, Input };
  void ExpandFunctionLike(const XiResSymbol& symbol, bool stopAtNewline);
  bool ReadArguments(const XiResSymbol& symbol, bool stopAtNewline, XiResSymbolTableImp& arguments);
  ArgumentEnd ReadArgument(XiResSymbolImp& argument, bool stopAtNewline);
  //! Pushes the body, with the arguments in place of the parameters; false
  //! (message 553) when it would pass the pending-token limit, or, for a use
  //! outside every expansion, when what it leads to passes the token bound.
  bool PushExpansion(const XiResSymbol& symbol, const XiResSymbolTableImp* arguments);
  //! The tokens the use's expansions would push, the symbols in path (those
  //! expanding) staying plain names; counting stops soon after the bound.
  int64_t CountExpansion(const XiResSymbol& symbol, const XiResSymbolTableImp* arguments,
                         std::vector<XiString>& path) const;
  void SkipRestOfLine();
  bool DefineSymbol(bool& refused);
  bool ReadParameters(XiResSymbolImp& symbol);
  bool IfdefDirective(bool negate);
  void ElseDirective();
  void EndifDirective();
  bool UndefDirective();
  //! Reads the #if or #elif expression; empty when the parser reported an error.
  XiExpr ReadConditionExpression();
  //! Folds and evaluates a condition; false (message 563, code 101) when not constant.
  bool EvaluateCondition(const XiExpr& expression, bool& value);
  void ReportV(const XiResErrorReference& reference, int32_t code, int32_t id, const char* defaultText,
               va_list arguments);

  const uint8_t* windowNext_ = nullptr;
  const uint8_t* windowEnd_ = nullptr;
  XiResNodeTypes nodeTypes_; //!< the value types of the nodes this stream reads
  XiResSourceTexts sourceTexts_; //!< the source texts of the nodes this stream reads
  XiResErrorReference lineReference_; //!< the file reference its nodes share
  XiResToken current_;
  XiResToken spare_; //!< a token that was current, used again once nobody else holds it
  XiResTokenList pending_{10};
  int32_t pushback_[2] = {10, -1};
  bool lineStart_ = false;
  XiResSymbolTable symbols_;
  XiError errorSink_;
  bool capture_ = false;
  std::string captured_; //!< unshared, so a pushback can take its last character off
  XiImp* owner_;
  XiResCondition condition_ = XiResCondition::None;
  std::vector<XiResCondition> conditions_;
  bool noExpansion_ = false;
  int32_t exprState_ = 0;
  //! The operand list: growth step 10, and twice the count once that is full.
  class OperandArray : public XiTypedArray<XiExpr> {
  public:
    OperandArray() : XiTypedArray<XiExpr>(10) {}
    void Push(const XiExpr& operand) {
      const int32_t count = Count();
      if (count >= GrowthStep() && count % GrowthStep() == 0)
        (void)SetCapacity(count * 2); // always possible: twice the count exceeds both limits
      Append(operand);
    }
  };
  OperandArray operands_;
  XiIntStack operators_;
  int32_t depth_ = 0;
  bool halted_ = false;
  std::vector<Expansion> expansions_; //!< innermost last
  int32_t expansionDepth_ = 0;        //!< ExpandSymbol calls under way
  int64_t expandedTokens_ = 0;        //!< tokens the expansion under way has produced
  static constexpr uint32_t kNameSlots = 64;
  std::array<XiString, kNameSlots> names_; //!< names read, by a hash of their text
};

using XiResCharStream = XiHandle<XiResCharStreamImp>;
