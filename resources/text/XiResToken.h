// Tokens of the text form: what the character stream hands to the preprocessor
// and the parser. A token is a kind, an optional value (the text of a name or
// a string, the number of a literal) and, for operators, the operator code.
// Tokens are shared: the current token, the pending tokens of a stream and the
// bodies of #define symbols may hold the same object.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"

#include <cstdint>

//! What a token is; the value a kind carries is noted on each line.
enum class XiResTokenKind : int32_t {
  None = 0,        //!< nothing read yet; no value
  Identifier = 1,  //!< a name as written (VarString); also directive names
  String = 2,      //!< a string literal after escapes (VarString)
  Integer = 3,     //!< an integer or character literal (LongInt)
  Literal = 4,     //!< never made by the tokenizer; an operand like a literal
  Real = 5,        //!< a floating-point literal (Double)
  Boolean = 6,     //!< TRUE or FALSE (Boolean)
  OpenParen = 7,   //!< "("
  CloseParen = 8,  //!< ")"
  OpenBrace = 9,   //!< "{"
  CloseBrace = 10, //!< "}"
  Operator = 11,   //!< an operator; see the operator code
  Comment = 12,    //!< a comment that reached the tokenizer (VarString)
};

//! Operator codes of operator tokens. The expression parser indexes its
//! operator table with them; the codes it makes itself are marked.
enum class XiResOperatorCode : int32_t {
  Scope = 0,              //!< "::"
  OpenBracket = 1,        //!< "["
  CloseBracket = 2,       //!< "]"
  Dot = 3,                //!< "."
  PostIncrement = 4,      //!< made by the parser: "++" after an operand
  PostDecrement = 5,      //!< made by the parser: "--" after an operand
  Increment = 6,          //!< "++"
  Decrement = 7,          //!< "--"
  UnaryPlus = 8,          //!< made by the parser: "+" before an operand
  UnaryMinus = 9,         //!< made by the parser: "-" before an operand
  Not = 10,               //!< "!" and NOT
  Complement = 11,        //!< "~"
  ConvertToVariable = 12, //!< CONVERTTOVARIABLE
  Times = 13,             //!< "*"
  Divide = 14,            //!< "/"
  Modulo = 15,            //!< "%"
  Plus = 16,              //!< "+"
  Minus = 17,             //!< "-"
  ShiftLeft = 18,         //!< "<<"
  ShiftRight = 19,        //!< ">>"
  Less = 20,              //!< "<"
  LessOrEqual = 21,       //!< "<="
  Greater = 22,           //!< ">"
  GreaterOrEqual = 23,    //!< ">="
  Equal = 24,             //!< "=="
  NotEqual = 25,          //!< "!="
  Like = 26,              //!< LIKE
  Exactly = 27,           //!< EXACTLY
  BitAnd = 28,            //!< "&"
  BitXor = 29,            //!< "^"
  BitOr = 30,             //!< "|"
  And = 31,               //!< "&&" and AND
  Or = 32,                //!< "||" and OR
  Question = 33,          //!< "?"
  Colon = 34,             //!< ":"
  Assign = 35,            //!< "="
  TimesAssign = 36,       //!< "*="
  DivideAssign = 37,      //!< "/="
  ModuloAssign = 38,      //!< "%="
  PlusAssign = 39,        //!< "+="
  MinusAssign = 40,       //!< "-="
  ShiftLeftAssign = 41,   //!< "<<="
  ShiftRightAssign = 42,  //!< ">>="
  BitAndAssign = 43,      //!< "&="
  BitXorAssign = 44,      //!< "^="
  BitOrAssign = 45,       //!< "|="
  OpenParen = 46,         //!< made by the parser: an open parenthesis on its stack
  Comma = 47,             //!< ","
};

class XiResTokenImp : public XiImp {
  XI_ROOT_IDENTITY(XiResTokenImp)
public:
  //! Kind None, no value.
  XiResTokenImp() = default;
  ~XiResTokenImp() override = default;

  XiResTokenKind GetKind() const { return kind_; }
  void SetKind(XiResTokenKind kind) { kind_ = kind; }
  //! Meaningful only for kind Operator.
  XiResOperatorCode GetOperator() const { return operator_; }
  void SetOperator(XiResOperatorCode code) { operator_ = code; }
  //! Sets kind Operator and the code together.
  void MakeOperator(XiResOperatorCode code) {
    kind_ = XiResTokenKind::Operator;
    operator_ = code;
  }

  //! The value (shared, not copied); empty for the kinds without one. A token
  //! makes its value on the first call: most names are never asked for one,
  //! and a literal stored straight into a node needs none.
  const XiValue& GetValue() const {
    if (held_ != Held::None && value_.IsNullHandle())
      MakeValue();
    return value_;
  }
  //! The value's text; the empty text when the token has no value.
  XiString GetText() const;
  //! While the token holds a number or a text whose value is not made yet
  //! (nobody shares it): that number or text, which is what the value would
  //! hold. False otherwise, nothing given.
  bool PeekLong(int32_t& number) const;
  bool PeekDouble(double& number) const;
  bool PeekText(const XiString*& text) const;

  // Each replaces the value with a new one; none changes the kind.
  void SetLong(int32_t number);
  void SetString(const XiString& text);
  void SetDouble(double number);
  void SetBool(bool flag);

  //! Back to a fresh token: kind None, no value.
  void Reset();

private:
  //! What the token holds for the value it makes on demand.
  enum class Held : uint8_t { None, Text, Long, Double, Bool };
  void MakeValue() const;
  void Hold(Held held);

  XiResTokenKind kind_ = XiResTokenKind::None;
  mutable XiValue value_;
  XiString text_;        //!< the text SetString gave, while held_ is Text
  union {
    int32_t long_ = 0;   //!< while held_ is Long
    double double_;      //!< while held_ is Double
    bool flag_;          //!< while held_ is Bool
  };
  Held held_ = Held::None;
  XiResOperatorCode operator_ = XiResOperatorCode::Scope;
};

using XiResToken = XiHandle<XiResTokenImp>;
//! A list of tokens that doubles its block when full: a macro expansion can push
//! many thousands of tokens, and growing by a fixed step would copy the whole
//! list on every step.
class XiResTokenList : public XiTypedArray<XiResToken> {
public:
  explicit XiResTokenList(int32_t initialSlots) : XiTypedArray<XiResToken>(initialSlots), initial_(step_) {}

  void Append(const XiResToken& token) {
    if (count_ > 0 && count_ == step_ && count_ <= INT32_MAX / 2)
      (void)SetCapacity(count_ * 2); // a bigger block than the count is always accepted
    XiTypedArray<XiResToken>::Append(token);
  }
  //! Releases every token and starts again from the first block size.
  void RemoveAll() {
    XiTypedArray<XiResToken>::RemoveAll();
    step_ = initial_;
  }

private:
  int32_t initial_;
};
